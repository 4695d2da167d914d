/*
 * Turns colour texts from the GUI description into juce::Colour values and keeps a table of named
 * interface colours. EvaluateColour is the centre: it sends a text to the mix or alpha-percent
 * helper, and these come back to it or to FindColourConstant for their parts; what remains is
 * tried as a constant and then as a literal. The constants come from the BasicShared passed in, so
 * evaluating a text neither reads nor changes the named table. That table gets its keys in the
 * constructor, and SetColour can only replace the values behind them. ParseHexColour follows
 * looser rules of its own and shares just the digit helpers.
 */
#include "jucetalvesklib/src/graphics/AColour.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/TextHelpers.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Alpha 0 with full red, green and blue. It serves as a table entry and also as the result of
// ParseHexColour for unusable text, so that function's callers can't tell a failure from a written
// "00ffffff".
constexpr juce::uint32 kTransparentWhite = 0x00FFFFFFu;

bool IsHexDigit(char inChar)
{
    return (inChar >= '0' && inChar <= '9') || (inChar >= 'a' && inChar <= 'f') ||
           (inChar >= 'A' && inChar <= 'F');
}

// Needs a character that IsHexDigit accepted, as nothing is checked here. The tests rely on the
// ASCII order of digits, then capitals, then small letters: 'b' passes the first two and gives 98
// - 97 + 10 = 11.
uint32_t HexValue(char inChar)
{
    if (inChar <= '9')
        return static_cast<uint32_t>(inChar - '0');
    if (inChar <= 'F')
        return static_cast<uint32_t>(inChar - 'A' + 10);
    return static_cast<uint32_t>(inChar - 'a' + 10);
}

// A float read from the start of inText as the C library would (leading blanks skipped,
// trailing text ignored), but always with "." as the decimal mark.
std::optional<float> LeadingFloat(std::string_view inText)
{
    size_t start = 0;
    while (start < inText.size() && std::isspace(static_cast<unsigned char>(inText[start])))
        ++start;
    // The sign is taken by hand because std::from_chars does not accept a leading "+".
    bool negative = false;
    if (start < inText.size() && (inText[start] == '+' || inText[start] == '-'))
    {
        negative = inText[start] == '-';
        ++start;
    }
    float value = 0.0f;
    const char* first = inText.data() + start;
    const auto result = std::from_chars(first, inText.data() + inText.size(), value);
    // No number at all gives nullopt, which lets callers tell "abc" from "0". Trailing text is no
    // error: "50%" gives 50.
    if (result.ec == std::errc::invalid_argument || result.ptr == first)
        return std::nullopt;
    return negative ? -value : value;
}

// References of known constants expanded; an unknown one leaves the text as written.
std::string ExpandKnown(const std::string& inText, const BasicShared& inShared)
{
    if (!inShared.IsConstantSubstitution())
        return GetConstantValue(inText, inShared.mStringConstants);
    try
    {
        return ReplaceConstantsInString(inText, inShared.mStringConstants);
    }
    catch (const CException&)
    {
        return inText;
    }
}

// Both colours go back through EvaluateColour, so they may be constants, alpha forms or literals.
// The amount is the share of the second colour: 0 gives the first, 1 the second.
juce::Colour EvaluateMix(const std::string& inText, const BasicShared& inShared)
{
    // The groups are greedy, so the last two commas split the arguments:
    // "mix(mix(a,b,0.5),c,0.25)" gives "mix(a,b,0.5)", "c" and "0.25". The amount must follow its
    // comma directly and end at the bracket; a blank there makes the text malformed. The regex is
    // static because compiling one is slow.
    static const std::regex sMix(R"(mix\((.*),(.*),([+-]?([0-9]*[.])?[0-9]+)\))",
                                 std::regex::ECMAScript);
    std::smatch match;
    if (!std::regex_match(inText, match, sMix))
        THROW_EXCEPTION("Attribute color malformed "
                        << inText << ". Expecting color formated as mix(colorA,colorB,amountOfB).");
    const juce::Colour a = AColour::EvaluateColour(match[1].str(), inShared);
    const juce::Colour b = AColour::EvaluateColour(match[2].str(), inShared);
    float amount = LeadingFloat(match[3].str()).value_or(0.0f);
    // The pattern admits a sign and numbers above 1, so "-0.5" becomes 0 and "3" becomes 1 instead
    // of being refused.
    if (!(amount >= 0.0f))
        amount = 0.0f;
    if (amount > 1.0f)
        amount = 1.0f;
    return a.interpolatedWith(b, amount);
}

// The part before the slash must name a colour constant, directly or through a string constant.
// Literals are not tried here, so "#ff8000/50" throws unless a constant has that very name.
juce::Colour EvaluateAlphaSuffix(const std::string& inText, const BasicShared& inShared)
{
    const std::vector<std::string> pieces = SplitString(inText, "/", false);
    if (pieces.size() != 2)
        THROW_EXCEPTION("Attribute color malformed "
                        << inText << ". Expecting color formated as COLOR_NAME/alpha_value.");
    std::optional<juce::Colour> colour = AColour::FindColourConstant(pieces[0], inShared);
    if (!colour)
        colour = AColour::FindColourConstant(ExpandKnown(pieces[0], inShared), inShared);
    if (!colour)
        THROW_EXCEPTION(pieces[0] << " is not a valid color constant name.");
    const std::optional<float> percent = LeadingFloat(pieces[1]);
    // Text such as "BG/x" ends here with std::invalid_argument, which is not a CException, so a
    // handler for CException alone does not catch it.
    if (!percent)
        throw std::invalid_argument("invalid stof argument");
    float clamped = *percent;
    // Written as a negated comparison so that NaN, which std::from_chars can read from "nan", also
    // becomes 0.
    if (!(clamped >= 0.0f))
        clamped = 0.0f;
    if (clamped > 100.0f)
        clamped = 100.0f;
    // The percentage scales the alpha the constant already has and does not replace it: alpha 128
    // with "/50" gives 128 * 50 * 0.01 = 64.
    const float alpha = static_cast<float>(colour->getAlpha()) * clamped * 0.01f;
    // Halves go to the even neighbour (the default rounding mode).
    const long rounded = std::min(std::lrint(alpha), 255L);
    return colour->withAlpha(static_cast<juce::uint8>(rounded));
}
} // namespace

// These keys are the whole set of names for the life of the object.
// BaseLookAndFeel::SetDefaultColours looks several of them up by literal text, so a key renamed
// here alone would turn the matching widget colour red.
AColour::AColour()
{
    mColours = {
        {"combobox-text", juce::Colour(0xFFFFFFFFu)},
        {"combobox-bg", juce::Colour(0xFF050505u)},
        {"popupmenu-bg", juce::Colour(0xFF2E3033u)},
        {"popupmenu-active-bg", juce::Colour(0xFF1B1C1Fu)},
        {"popupmenu-text", juce::Colour(0xFFF0F0F0u)},
        {"popupmenu-active-text", juce::Colour(0xFFFFFFFFu)},
        {"popupmenu-separator-color", juce::Colour(0xFFF0F0F0u)},
        {"popupmenu-header-color", juce::Colour(0xFFF0F0F0u)},
        {"scrollbar-bg", juce::Colour(kTransparentWhite)},
        {"scrollbar-thumb", juce::Colour(0xFF878584u)},
        {"label-passive", juce::Colour(0xFF7AACDEu)},
        {"label-active-blue", juce::Colour(0xFFBFDFFFu)},
        {"label-active-orange", juce::Colour(0xFFFF9900u)},
        {"bg-darkblue", juce::Colour(0xFF0F1D2Au)},
        {"spark-darkgrey", juce::Colour(0xFF1A1A1Au)},
        {"spark-grey", juce::Colour(0xFFD1D1D1u)},
        {"spark-blue", juce::Colour(0xFF008FF7u)},
        {"sc-default-text", juce::Colour(0xFF000000u)},
        {"sc-hover", juce::Colour(kTransparentWhite)},
        {"window-bg", juce::Colour(0xFF27272Du)},
        {"window-title-text", juce::Colour(0xFFB3B3B3u)},
        {"window-title-text-inactive", juce::Colour(0xFFB3B3B3u)},
        {"window-title-bg", juce::Colour(0xFF111015u)},
    };
}

juce::Colour AColour::GetColour(const std::string& inName)
{
    const auto it = mColours.find(inName);
    if (it != mColours.end())
        return it->second;
    // Painting asks again and again: one line per name is enough.
    if (mReportedMissing.insert(inName).second)
        TLOG("gui", eLogError, "Colour " << inName << " not found.");
    return juce::Colour(0xFFFF0000u);
}

void AColour::SetColour(const std::string& inName, juce::Colour inColour)
{
    const auto it = mColours.find(inName);
    if (it == mColours.end())
        THROW_EXCEPTION("Colour " << inName << " not defined.");
    it->second = inColour;
}

// Toolkit names are tried first, then "white", then hexadecimal. The hexadecimal part must be
// digits to the end and exactly 6 or 8 long, so "#fff" and "#" both give nullopt.
std::optional<juce::Colour> AColour::ParseColourString(std::string_view inText)
{
    const juce::Colour white(0xFFFFFFFFu);
    // Colour names are ASCII; the toolkit's lower-casing reads past the end of malformed UTF-8.
    const bool ascii =
        std::all_of(inText.begin(), inText.end(),
                    [](char inChar) { return static_cast<unsigned char>(inChar) < 0x80; });
    // White stands for "not found" in this lookup, so a white result proves nothing and the name
    // "white" needs its own test below.
    const juce::Colour named =
        ascii ? juce::Colours::findColourForName(
                    juce::String::fromUTF8(inText.data(), static_cast<int>(inText.size())), white)
              : white;
    if (named != white)
        return named;
    if (inText == "white")
        return white;
    std::string_view digits = inText;
    if (digits.starts_with('#'))
        digits.remove_prefix(1);
    else if (digits.size() >= 2 && (digits.starts_with("0x") || digits.starts_with("0X")))
        digits.remove_prefix(2);
    for (const char c : digits)
        if (!IsHexDigit(c))
            return std::nullopt;
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    uint32_t value = 0;
    for (const char c : digits)
        value = (value << 4) | HexValue(c);
    // Six digits carry no alpha and are made opaque: "#ff8000" becomes 0xFFFF8000. With eight
    // digits the first two are the alpha, so "#80ff8000" keeps 0x80.
    if (digits.size() == 6)
        value |= 0xFF000000u;
    return juce::Colour(value);
}

juce::Colour AColour::ParseColourStringOrThrow(std::string_view inText)
{
    const std::optional<juce::Colour> colour = ParseColourString(inText);
    if (!colour)
        THROW_EXCEPTION("Attribute color malformed " << inText);
    return *colour;
}

// Just one outer pair of marks is removed, and the rest must match a constant exactly. For
// "${BG}", 5 characters long, substr(2, 2) leaves "BG"; for "{BG}", 4 long, substr(1, 2) does. The
// size tests keep the subtraction from wrapping below zero.
std::optional<juce::Colour> AColour::FindColourConstant(std::string_view inName,
                                                        const BasicShared& inShared)
{
    std::string_view name = inName;
    if (name.size() >= 2 && name.starts_with("${") && name.ends_with('}'))
        name = name.substr(2, name.size() - 3);
    else if (name.size() >= 2 && name.starts_with('{') && name.ends_with('}'))
        name = name.substr(1, name.size() - 2);
    const auto it = inShared.mColourConstants.find(std::string(name));
    if (it == inShared.mColourConstants.end())
        return std::nullopt;
    return it->second;
}

juce::Colour AColour::EvaluateColour(const std::string& inText, const BasicShared& inShared)
{
    if (inText.empty())
        THROW_EXCEPTION("Attribute color empty");
    // Tested before the slash because an argument may hold one, as in "mix(BG/50,FG,0.5)". The
    // test looks anywhere in the text, so a constant whose name contains "mix" is not reached by
    // that name here.
    if (inText.find("mix") != std::string::npos)
        return EvaluateMix(inText, inShared);
    if (inText.find('/') != std::string::npos)
        return EvaluateAlphaSuffix(inText, inShared);
    // Constants come before literals, so a constant named "red" hides the toolkit's red.
    if (const auto constant = FindColourConstant(inText, inShared))
        return *constant;
    // Covers a string constant whose value is in turn the name of a colour constant.
    if (const auto expanded = FindColourConstant(ExpandKnown(inText, inShared), inShared))
        return *expanded;
    if (const auto literal = ParseColourString(inText))
        return *literal;
    // Last resort for a string constant that holds a literal such as "#ff8000". The expanded text
    // is only parsed as a literal, so a mix or alpha form inside a string constant is not
    // evaluated here.
    return ParseColourStringOrThrow(inShared.ExpandConstants(inText));
}

juce::Colour AColour::GetColourFromAttribute(const Attribute* inAttribute,
                                             const BasicShared& inShared)
{
    if (!inAttribute)
        THROW_EXCEPTION("Attribute color empty - should be tested before calling function");
    // The length is passed along because rapidxml can be set to leave its strings without a
    // terminating zero.
    return EvaluateColour(std::string(inAttribute->value(), inAttribute->value_size()), inShared);
}

juce::Colour GetRequiredColourAttribute(std::string_view inName, const AColour::Node* inNode,
                                        const AColour::Node* inStyleNode,
                                        const BasicShared& inShared, std::string_view inContext)
{
    // The Reader does the lookup in the node and its style node; this function only turns an empty
    // result into an error and leaves out the prefix when the context is empty.
    const std::optional<juce::Colour> colour =
        DrawableXml::Reader(inNode, inStyleNode, inShared).Colour(inName);
    if (!colour)
        THROW_EXCEPTION((inContext.empty() ? std::string() : std::string(inContext) + ": ")
                        << "Attribute (" << inName << ") required not defined");
    return *colour;
}

juce::Colour GetColourAttribute(std::string_view inName, const AColour::Node* inNode,
                                const AColour::Node* inStyleNode, juce::Colour inDefault,
                                const BasicShared& inShared)
{
    return DrawableXml::Reader(inNode, inStyleNode, inShared).Colour(inName).value_or(inDefault);
}

// Unlike ParseColourString this knows neither names nor "#", so "#ff8000" gives transparent white,
// and it adds no alpha: "ff8000" becomes 0x00FF8000.
juce::Colour ParseHexColour(std::string_view inText)
{
    size_t position = 0;
    while (position < inText.size() && std::isspace(static_cast<unsigned char>(inText[position])))
        ++position;
    // The prefix is skipped only when a digit follows it. In "0xg" the leading 0 is itself the
    // number and reading stops at the x, giving 0.
    if (inText.size() - position >= 3 && inText[position] == '0' &&
        (inText[position + 1] == 'x' || inText[position + 1] == 'X') &&
        IsHexDigit(inText[position + 2]))
        position += 2;
    if (position >= inText.size() || !IsHexDigit(inText[position]))
        return juce::Colour(kTransparentWhite);
    uint64_t value = 0;
    for (; position < inText.size() && IsHexDigit(inText[position]); ++position)
    {
        value = (value << 4) | HexValue(inText[position]);
        // Checked after each digit, so the 64-bit value never comes near overflowing. Leading
        // zeros don't count towards the limit: "00000000ff" is still 255.
        if (value > 0xFFFFFFFFull)
            return juce::Colour(kTransparentWhite);
    }
    return juce::Colour(static_cast<juce::uint32>(value));
}
} // namespace Talvesk::JuceTalveskLib
