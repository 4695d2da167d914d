/*
 * Computes the value of an expression in one left-to-right pass, with one method for each level of
 * precedence. Control goes from Evaluate down through or, and, equality, relational, additive and
 * multiplicative to ParseUnary, which reads an operand or, after a parenthesis, starts again at
 * ParseOr. The levels share mPosition: a level that sees no operator of its own returns without
 * moving past that character, so its caller can test it. Operators of one level group from the
 * left. Truth values are the numbers 1 and 0, and errors leave through Fail, which throws.
 */
#include "basictools/math/expression/ArithmeticExpression.h"

#include "basictools/exception/CException.h"

#include <algorithm>
#include <cmath>

namespace Talvesk
{
namespace
{
bool IsTrue(double inValue)
{
    // NaN fails both comparisons and so counts as false, which a test against zero with != would
    // not give.
    return inValue < 0.0 || inValue > 0.0;
}

double FromBool(bool inValue)
{
    return inValue ? 1.0 : 0.0;
}

bool IsDigit(char inChar)
{
    return inChar >= '0' && inChar <= '9';
}

// Characters that end a variable name.
bool IsNameDelimiter(char inChar)
{
    // '^', 'm', 'M' and the letters of word operators are not listed, so they need a blank before
    // them after a variable: "x ^ 2" is a power, while "x^2" is looked up as one name.
    switch (inChar)
    {
    case ' ':
    case '(':
    case ')':
    case '*':
    case '/':
    case '\\':
    case '%':
    case '+':
    case '-':
    case '<':
    case '>':
    case '=':
    case '!':
    case '&':
    case '|':
    case '$':
    case '{':
        return true;
    default:
        return false;
    }
}
} // namespace

const double* ExpressionVariables::Find(std::string_view inName) const
{
    if (mMap)
    {
        // The tables are keyed by std::string, so the view is copied for the search. The pointer
        // returned goes into the caller's table and lasts only as long as the entry.
        auto it = mMap->find(std::string(inName));
        return it == mMap->end() ? nullptr : &it->second;
    }
    if (mHashMap)
    {
        auto it = mHashMap->find(std::string(inName));
        return it == mHashMap->end() ? nullptr : &it->second;
    }
    return nullptr;
}

ArithmeticExpression::ArithmeticExpression(std::string_view inText, ExpressionVariables inVariables)
    : mText(inText), mVariables(inVariables)
{
}

double ArithmeticExpression::Evaluate(std::string_view inText, ExpressionVariables inVariables)
{
    ArithmeticExpression parser(inText, inVariables);
    const double value = parser.ParseOr();
    // ParseOr stops without error at the first character it cannot use, so this check for the end
    // is what refuses "2 x" or "2)".
    parser.SkipBlanks();
    if (!parser.AtEnd())
        parser.Fail("Unknown character or missing operator");
    return value;
}

void ArithmeticExpression::SkipBlanks()
{
    // Only the space counts as blank; a tab is taken as an ordinary character.
    while (mPosition < mText.size() && mText[mPosition] == ' ')
        ++mPosition;
}

std::string ArithmeticExpression::FormatParseError(const std::string& inMessage) const
{
    std::string text = inMessage;
    text += " in expression:\n";
    text += mText;
    text += '\n';
    // One space for each character before mPosition puts the caret under the failing one: two
    // spaces for "2 x". This lines up for a text on a single line.
    text.append(std::min(mPosition, mText.size()), ' ');
    text += "^\n";
    return text;
}

void ArithmeticExpression::Fail(const std::string& inMessage) const
{
    THROW_EXCEPTION(FormatParseError(inMessage));
}

void ArithmeticExpression::ExpectToken(std::string_view inToken)
{
    const size_t start = mPosition;
    for (char expected : inToken)
    {
        // Blanks are skipped before each character, so "a n d" and "= =" are accepted too.
        SkipBlanks();
        if (AtEnd() || Peek() != expected)
        {
            // The message quotes the part that matched: "1e3" stops at '3' and reports 'e', with
            // 'eq' as the suggestion.
            const std::string_view found =
                mPosition > start ? mText.substr(start, mPosition - start) : mText.substr(start, 1);
            Fail("Unknown operator '" + std::string(found) + "', did you mean '" +
                 std::string(inToken) + "' ?");
        }
        ++mPosition;
    }
}

double ArithmeticExpression::ParseOr()
{
    double value = ParseAnd();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            return value;
        const char c = Peek();
        if (c == 'o')
            ExpectToken("or");
        else if (c == '|')
            ExpectToken("||");
        else
            return value;
        // The right side is parsed even when the left already decides, because parsing is what
        // moves mPosition. There is no short circuit: an unknown name in "1 or x" still fails.
        const double right = ParseAnd();
        value = FromBool(IsTrue(value) || IsTrue(right));
    }
}

double ArithmeticExpression::ParseAnd()
{
    // Binds tighter than or: "1 or 0 and 0" is 1 or (0 and 0), hence 1.
    double value = ParseEquality();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            return value;
        const char c = Peek();
        if (c == 'a')
            ExpectToken("and");
        else if (c == '&')
            ExpectToken("&&");
        else
            return value;
        const double right = ParseEquality();
        value = FromBool(IsTrue(value) && IsTrue(right));
    }
}

double ArithmeticExpression::ParseEquality()
{
    double value = ParseRelational();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            return value;
        bool equal = true;
        switch (Peek())
        {
        case '=':
            ExpectToken("==");
            break;
        case 'e':
            ExpectToken("eq");
            break;
        case '!':
            ExpectToken("!=");
            equal = false;
            break;
        case 'n':
            ExpectToken("ne");
            equal = false;
            break;
        default:
            return value;
        }
        const double right = ParseRelational();
        // "Neither less nor greater" rather than ==, so that the comparison is defined the same
        // way as the relational level.
        const bool same = !(value < right) && !(value > right);
        // A chain goes on with the 0 or 1 of the step before: "2 == 2 == 2" compares 1 with 2 and
        // gives 0.
        value = FromBool(equal ? same : !same);
    }
}

double ArithmeticExpression::ParseRelational()
{
    double value = ParseAdditive();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            return value;
        const char c = Peek();
        if (c != '<' && c != '>' && c != 'l' && c != 'g')
            return value;
        // One character is enough for '<' and '>', whereas 'l' and 'g' need a second letter, 't'
        // or 'e'. Blanks may stand between the two.
        ++mPosition;
        bool less = (c == '<' || c == 'l');
        bool orEqual = false;
        SkipBlanks();
        if (c == 'l' || c == 'g')
        {
            // '\0' stands for the end of the text, where Peek must not be called; the message then
            // quotes one letter only.
            const char next = AtEnd() ? '\0' : Peek();
            if (next != 'e' && next != 't')
            {
                std::string found(1, c);
                if (next != '\0')
                    found += next;
                Fail("Unknown operator '" + found + "', did you mean " +
                     (c == 'l' ? "'lt' or 'le'" : "'gt' or 'ge'") + " ?");
            }
            ++mPosition;
            orEqual = (next == 'e');
        }
        else if (!AtEnd() && Peek() == '=')
        {
            ++mPosition;
            orEqual = true;
        }
        const double right = ParseAdditive();
        if (less)
            value = FromBool(orEqual ? value <= right : value < right);
        else
            value = FromBool(orEqual ? value >= right : value > right);
    }
}

double ArithmeticExpression::ParseAdditive()
{
    double value = ParseMultiplicative();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            return value;
        const char c = Peek();
        if (c != '+' && c != '-')
            return value;
        ++mPosition;
        // Taking one multiplicative term and looping groups from the left: 10 - 4 - 3 is 3.
        const double right = ParseMultiplicative();
        value = (c == '+') ? value + right : value - right;
    }
}

double ArithmeticExpression::ParseMultiplicative()
{
    // '^' shares this level with '*': 2 * 3 ^ 2 is 36 and 2 ^ 3 ^ 2 is 64. A sign belongs to the
    // operand, so -2 ^ 2 is 4.
    double value = ParseUnary();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            return value;
        const char c = Peek();
        switch (c)
        {
        case '*':
        case '/':
        case '%':
        case '^':
        case '\\':
        case 'm':
        case 'M':
            break;
        default:
            return value;
        }
        ++mPosition;
        const double right = ParseUnary();
        switch (c)
        {
        case '*':
            value = value * right;
            break;
        case '/':
            // A zero divisor raises no error: with IEEE doubles 1 / 0 gives infinity and 0 / 0
            // gives NaN.
            value = value / right;
            break;
        case '%':
            // fmod keeps the sign of the left side while '\\' rounds down: for -7 and 2 they give
            // -1 and -4.
            value = std::fmod(value, right);
            break;
        case '^':
            value = std::pow(value, right);
            break;
        case '\\':
            value = std::floor(value / right);
            break;
        case 'm':
            value = std::min(value, right);
            break;
        default:
            value = std::max(value, right);
            break;
        }
    }
}

double ArithmeticExpression::ParseUnary()
{
    // Every recursive form passes through here, so bounding the depth here bounds the stack.
    struct NestingGuard
    {
        explicit NestingGuard(ArithmeticExpression& inParser) : mParser(inParser)
        {
            // 128 open levels are accepted and the next one fails. The check comes before the
            // increment because a constructor that throws gets no destructor call to undo it.
            if (mParser.mDepth >= kMaxNestingDepth)
                mParser.Fail("Expression nested too deeply");
            ++mParser.mDepth;
        }
        ~NestingGuard() { --mParser.mDepth; }
        ArithmeticExpression& mParser;
    };

    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            Fail("Unexpected end");
        const char c = Peek();
        if (c == '+')
        {
            // A leading plus only loops, so it uses no stack and no nesting depth.
            ++mPosition;
            continue;
        }
        if (c == '!')
        {
            ++mPosition;
            NestingGuard guard(*this);
            // The operand is one unary form, not a whole expression: "!0 == 0" is (!0) == 0, hence
            // 0.
            return FromBool(!IsTrue(ParseUnary()));
        }
        if (c == '-')
        {
            ++mPosition;
            NestingGuard guard(*this);
            return -ParseUnary();
        }
        if (c == '(')
        {
            ++mPosition;
            NestingGuard guard(*this);
            const double value = ParseOr();
            SkipBlanks();
            if (AtEnd() || Peek() != ')')
                Fail("Mismatched parentheses");
            ++mPosition;
            return value;
        }
        if (IsDigit(c) || c == '.')
            return ParseNumber();
        // Tested before names, since a name would end at '(' and be looked up as "count". The
        // items are not evaluated; the commas up to the first ')' are counted, so "count(a,b,c)"
        // is 3, "count()" is 0 and "count( )" is 1.
        constexpr std::string_view kCount = "count(";
        if (mText.substr(mPosition).starts_with(kCount))
        {
            mPosition += kCount.size();
            const size_t close = mText.find(')', mPosition);
            if (close == std::string_view::npos)
                Fail("Mismatched parentheses for count().");
            const std::string_view inside = mText.substr(mPosition, close - mPosition);
            mPosition = close + 1;
            if (inside.empty())
                return 0.0;
            return static_cast<double>(std::count(inside.begin(), inside.end(), ',') + 1);
        }
        return ParseConstant();
    }
}

double ArithmeticExpression::ParseNumber()
{
    // Blanks may stand between digits, so "1 000" is 1000. "12.5" goes 1, 12, then 5 * 0.1 is
    // added. There is no exponent form, and a lone '.' gives 0.
    double value = 0.0;
    SkipBlanks();
    while (!AtEnd() && IsDigit(Peek()))
    {
        value = value * 10.0 + (Peek() - '0');
        ++mPosition;
        SkipBlanks();
    }
    if (!AtEnd() && Peek() == '.')
    {
        ++mPosition;
        double scale = 0.1;
        SkipBlanks();
        while (!AtEnd() && IsDigit(Peek()))
        {
            value += (Peek() - '0') * scale;
            scale *= 0.1;
            ++mPosition;
            SkipBlanks();
        }
    }
    return value;
}

size_t ArithmeticExpression::ScanName(std::string_view& outName) const
{
    const std::string_view rest = mText.substr(mPosition);
    if (rest.starts_with("${"))
    {
        // "${a b}" gives the name "a b" and a length of 6, so inside braces a name may hold blanks
        // and operators. Without a '}' the whole rest is the name.
        const size_t close = rest.find('}', 2);
        if (close == std::string_view::npos)
        {
            outName = rest.substr(2);
            return rest.size();
        }
        outName = rest.substr(2, close - 2);
        return close + 1;
    }
    size_t end = 0;
    while (end < rest.size())
    {
        const char c = rest[end];
        if (!IsNameDelimiter(c))
        {
            ++end;
            continue;
        }
        if (c != '$' && c != '{')
            break;
        // A braced group stays part of the name.
        const size_t close = rest.find('}', end + 1);
        // The scan jumps to the '}', which is no delimiter and is taken on the next turn:
        // "gain${ch}+1" yields the name "gain${ch}". With no '}' only the '$' or '{' itself is
        // taken.
        end = (close == std::string_view::npos) ? end + 1 : close;
    }
    outName = rest.substr(0, end);
    return end;
}

double ArithmeticExpression::ParseConstant()
{
    std::string_view name;
    const size_t length = ScanName(name);
    // A delimiter where an operand should start, as in "2 * )", yields an empty name.
    if (name.empty())
        Fail("Missing operand");
    const double* value = mVariables.Find(name);
    if (!value)
        Fail("Unknown constant: " + std::string(name));
    // Advanced only after the lookup, so that the caret of an unknown constant stands under its
    // first character.
    mPosition += length;
    return *value;
}
} // namespace Talvesk
