/*
 * Turns a type code or a mapping name into a curve held by value. CreateMappingFromName splits off
 * the base name, looks it up in two tables and hands the code it finds to CreateMapping, which
 * alone picks the curve class. Names in the first table skip ParseArguments; the others go through
 * it and so receive its defaults or its exception. No state is kept between calls.
 */
#include "basictools/math/mapping/PotardMappingUtils.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include "basictools/exception/CException.h"

namespace Talvesk::MappingTools::PotardMappingUtils
{
PotardMappingVariant CreateMapping(PotardMappingType inType, float inA, float inB)
{
    // Curves without shape arguments ignore inA and inB. The others get them as they are, and an
    // exception from a curve's constructor, as with type 15, passes through to the caller.
    switch (inType)
    {
    case 0:
    case 1:
        return LinearPotardMapping{};
    case 2:
        return PolynomialPotardMapping{inA};
    case 3:
        return InvPolynomialPotardMapping{inA};
    case 4:
        return ExponentialPotardMapping{inA};
    case 5:
        return BipolarExpPotardMapping{inA};
    case 6:
        return BipolarPolynomialPotardMapping{inA};
    case 7:
        return BipolarVariableCenterInvPowPotardMapping{inA, inB};
    case 8:
        return ExponentialPotardMapping{kPotARate, kPotAScale};
    case 9:
        return EnveloppeTimeMapping{};
    case 10:
        return MixerTimeMapping{};
    case 11:
        return VuMeterMapping{};
    case 12:
        return HarmonicMapping{inA};
    case 13:
        return ReversePotardMapping{};
    case 14:
        return PiecewiseLinearPotardMapping{inA};
    case 15:
        return InversePotardMapping{inA, inB};
    case 16:
        return SemiToneToFreqMapping{inA, inB};
    default:
        THROW_EXCEPTION("Potard Mapping not found.");
    }
}

std::string StripArguments(const std::string& inName)
{
    const std::size_t open = inName.rfind('(');
    return open == std::string::npos ? inName : inName.substr(0, open);
}

namespace
{
// The longest decimal number at the start of the text (after white space), as strtof reads it
// but without the hexadecimal, infinity and NaN forms. False when there are no digits or the
// number does not fit a float.
bool ReadFloat(const std::string& inText, float& outValue)
{
    const char* begin = inText.data();
    const char* const end = begin + inText.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-'))
    {
        negative = *begin == '-';
        ++begin;
    }
    const char* digits = begin;
    if (digits != end && *digits == '.')
        ++digits;
    // from_chars takes neither leading white space nor a plus sign, so both are consumed above.
    // Requiring a digit here, after at most one point, turns away a second sign as well as inf and
    // nan.
    if (digits == end || !std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    float value = 0.f;
    const std::from_chars_result result =
        std::from_chars(begin, end, value, std::chars_format::general);
    // Text after the number is ignored: "3abc" reads as 3 and "0x10" as 0. A number out of range
    // ends here with outValue untouched.
    if (result.ec != std::errc{})
        return false;
    outValue = negative ? -value : value;
    return true;
}

[[noreturn]] void ThrowMalformed(const std::string& inName)
{
    THROW_EXCEPTION("Not well formed mapping tag "
                    << inName
                    << " - Expected: Type(Order,Center), where order is a float and type can be "
                       "X,InvX,Exp,BipolarExp,BipolarX");
}
} // namespace

void ParseArguments(const std::string& inName, float& outA, float& outB)
{
    const std::size_t open = inName.rfind('(');
    if (open == std::string::npos)
    {
        outA = 1.f;
        outB = 0.5f;
        return;
    }
    // The last character is taken to be the closing parenthesis.
    const std::string arguments = open + 1 < inName.size()
                                      ? inName.substr(open + 1, inName.size() - open - 2)
                                      : std::string();
    float a = 0.f;
    float b = 0.5f;
    // The last comma divides the text, so "2,0.3" gives a = 2 and b = 0.3. An empty part has no
    // digits and is rejected.
    const std::size_t comma = arguments.rfind(',');
    if (comma != std::string::npos)
    {
        if (!ReadFloat(arguments.substr(0, comma), a) || !ReadFloat(arguments.substr(comma + 1), b))
            ThrowMalformed(inName);
    }
    else if (!ReadFloat(arguments, a))
    {
        ThrowMalformed(inName);
    }
    // Written only after the reads have succeeded, so a throw leaves the caller's variables as
    // they were.
    outA = a;
    outB = b;
}

PotardMappingVariant CreateMappingFromName(const std::string& inName)
{
    struct NamedType
    {
        const char* mName;
        PotardMappingType mType;
    };
    static constexpr NamedType kWithoutArguments[] = {
        {"PotA", 8}, {"EnveloppeTime", 9}, {"MixerTime", 10}, {"VuMeter", 11}};
    static constexpr NamedType kWithArguments[] = {
        {"linear", 0},    {"reverse", 13},
        {"X", 2},         {"InvX", 3},
        {"Exp", 4},       {"BipolarExp", 5},
        {"BipolarX", 6},  {"BipolarVariableCenterInvPow", 7},
        {"Harmonic", 12}, {"PiecewiseLinear", 14},
        {"Inverse", 15},  {"StToFreq", 16}};

    const std::string base = StripArguments(inName);
    // Matched before any argument is read, so whatever follows "(" in these names has no effect.
    for (const NamedType& named : kWithoutArguments)
    {
        if (base == named.mName)
            return CreateMapping(named.mType, 0.f, 0.f);
    }
    float a = 1.f;
    float b = 0.5f;
    // Runs before the second lookup, so a malformed argument part is reported even when the name
    // is unknown, and "linear(" without a number throws too.
    ParseArguments(inName, a, b);
    for (const NamedType& named : kWithArguments)
    {
        if (base == named.mName)
            return CreateMapping(named.mType, a, b);
    }
    THROW_EXCEPTION("Potard Mapping not found " << inName);
}
} // namespace Talvesk::MappingTools::PotardMappingUtils
