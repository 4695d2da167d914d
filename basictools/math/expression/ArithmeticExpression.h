#pragma once
// Evaluator of the small arithmetic and logical expressions found in XML attribute values.
// It is a recursive-descent parser that computes the value while it reads: no syntax tree, no
// caching, no state between calls. Names are variables looked up in a table the caller passes.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Talvesk
{
// The two variable table types callers hold; both behave the same.
using ExpressionVariableMap = std::map<std::string, double>;
using ExpressionVariableHashMap = std::unordered_map<std::string, double>;

// Non-owning view of either table type (or of no table at all).
class ExpressionVariables
{
public:
    ExpressionVariables() = default;
    ExpressionVariables(const ExpressionVariableMap& inMap) : mMap(&inMap) {}
    ExpressionVariables(const ExpressionVariableHashMap& inMap) : mHashMap(&inMap) {}

    // Value of the variable, or null when the table does not hold the name.
    const double* Find(std::string_view inName) const;

private:
    const ExpressionVariableMap* mMap = nullptr;
    const ExpressionVariableHashMap* mHashMap = nullptr;
};

class ArithmeticExpression
{
public:
    // Value of the whole text; throws CException (message with a caret line) on any error.
    static double Evaluate(std::string_view inText, ExpressionVariables inVariables = {});

    // Nesting of parentheses and unary operators beyond this depth is refused, so that a
    // hostile text cannot exhaust the stack.
    static constexpr int kMaxNestingDepth = 128;

private:
    ArithmeticExpression(std::string_view inText, ExpressionVariables inVariables);

    double ParseOr();
    double ParseAnd();
    double ParseEquality();
    double ParseRelational();
    double ParseAdditive();
    double ParseMultiplicative();
    double ParseUnary();
    double ParseNumber();
    double ParseConstant();
    // Length of the name that starts at the current position, and the name itself.
    size_t ScanName(std::string_view& outName) const;
    void ExpectToken(std::string_view inToken);

    void SkipBlanks();
    bool AtEnd() const { return mPosition >= mText.size(); }
    char Peek() const { return mText[mPosition]; }
    [[noreturn]] void Fail(const std::string& inMessage) const;
    std::string FormatParseError(const std::string& inMessage) const;

    std::string_view mText;
    ExpressionVariables mVariables;
    size_t mPosition = 0;
    int mDepth = 0;
};
} // namespace Talvesk
