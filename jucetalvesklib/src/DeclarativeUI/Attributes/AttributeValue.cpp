#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// The number as refusal texts show it: bool as 0 or 1, integers in decimal, doubles fixed.
std::string NumberText(const AttributeValue::Storage& inValue)
{
    switch (inValue.index())
    {
    case 0:
        return std::get<bool>(inValue) ? "1" : "0";
    case 1:
        return std::to_string(std::get<int64_t>(inValue));
    case 2:
        return std::to_string(std::get<uint64_t>(inValue));
    default:
        return FormatFixed6(std::get<double>(inValue));
    }
}

[[noreturn]] void ThrowDoesNotFit(const std::string& inValue, const char* inTarget)
{
    throw std::out_of_range("Attribute value '" + inValue + "' doesn't fit in " + inTarget + ".");
}
} // namespace

std::string FormatFixed6(double inValue)
{
    if (std::isnan(inValue))
        return std::signbit(inValue) ? "-nan" : "nan";
    if (std::isinf(inValue))
        return inValue < 0 ? "-inf" : "inf";
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof(text), inValue, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

std::string FormatArgb(juce::Colour inColour)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(inColour.getARGB()));
    return text;
}

AttributeType AttributeValue::Type() const
{
    switch (mValue.index())
    {
    case 0:
        return AttributeType::Bool;
    case 1:
        return AttributeType::Int;
    case 2:
        return AttributeType::UInt;
    case 3:
        return AttributeType::Double;
    case 4:
    case 5:
        return AttributeType::String;
    default:
        return AttributeType::Colour;
    }
}

bool AttributeValue::AsBool() const
{
    switch (mValue.index())
    {
    case 0:
        return std::get<bool>(mValue);
    case 1:
        return std::get<int64_t>(mValue) != 0;
    case 2:
        return std::get<uint64_t>(mValue) != 0;
    case 3:
    {
        const double value = std::get<double>(mValue);
        return !std::isnan(value) && value != 0.0;
    }
    case 4:
    case 5:
        throw std::invalid_argument("std::string attribute '" + AsString() +
                                    "' can't convert to bool.");
    default:
        throw std::invalid_argument("Colour attribute '" + FormatArgb(std::get<juce::Colour>(mValue)) +
                                    "' can't convert to bool");
    }
}

int64_t AttributeValue::AsInt64() const
{
    switch (mValue.index())
    {
    case 0:
        return std::get<bool>(mValue) ? 1 : 0;
    case 1:
        return std::get<int64_t>(mValue);
    case 2:
    {
        const uint64_t value = std::get<uint64_t>(mValue);
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            ThrowDoesNotFit(NumberText(mValue), "an int64");
        return static_cast<int64_t>(value);
    }
    case 3:
    {
        const double value = std::get<double>(mValue);
        if (!(value >= -kTwoTo63 && value < kTwoTo63))
            ThrowDoesNotFit(NumberText(mValue), "an int64");
        return static_cast<int64_t>(value);
    }
    case 4:
    case 5:
        throw std::invalid_argument("std::string attribute '" + AsString() +
                                    "' can't implicitly convert to int. Use ToInt()");
    default:
        throw std::invalid_argument("Colour attribute '" + FormatArgb(std::get<juce::Colour>(mValue)) +
                                    "' can't convert to int");
    }
}

uint64_t AttributeValue::AsUInt64() const
{
    switch (mValue.index())
    {
    case 0:
        return std::get<bool>(mValue) ? 1 : 0;
    case 1:
    {
        const int64_t value = std::get<int64_t>(mValue);
        if (value < 0)
            ThrowDoesNotFit(NumberText(mValue), "an uint64");
        return static_cast<uint64_t>(value);
    }
    case 2:
        return std::get<uint64_t>(mValue);
    case 3:
    {
        const double value = std::get<double>(mValue);
        if (!(value >= 0.0 && value < kTwoTo64))
            ThrowDoesNotFit(NumberText(mValue), "an uint64");
        return static_cast<uint64_t>(value);
    }
    case 4:
    case 5:
        throw std::invalid_argument("std::string attribute '" + AsString() +
                                    "' can't implicitly convert to unsigned. Use ToUnsigned()");
    default:
        throw std::invalid_argument("Colour attribute '" + FormatArgb(std::get<juce::Colour>(mValue)) +
                                    "' can't convert to int");
    }
}

int32_t AttributeValue::AsInt() const
{
    const int64_t value = AsInt64();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        ThrowDoesNotFit(std::to_string(value), "an int");
    return static_cast<int32_t>(value);
}

uint32_t AttributeValue::AsUnsigned() const
{
    const uint64_t value = AsUInt64();
    if (value > std::numeric_limits<uint32_t>::max())
        ThrowDoesNotFit(std::to_string(value), "an unsigned");
    return static_cast<uint32_t>(value);
}

double AttributeValue::AsDouble() const
{
    switch (mValue.index())
    {
    case 0:
        return std::get<bool>(mValue) ? 1.0 : 0.0;
    case 1:
        return static_cast<double>(std::get<int64_t>(mValue));
    case 2:
        return static_cast<double>(std::get<uint64_t>(mValue));
    case 3:
        return std::get<double>(mValue);
    case 4:
    case 5:
        throw std::invalid_argument("std::string attribute '" + AsString() +
                                    "' can't implicitly convert to double. Use ToDouble()");
    default:
        throw std::invalid_argument("Colour attribute '" + FormatArgb(std::get<juce::Colour>(mValue)) +
                                    "' can't convert to double");
    }
}

float AttributeValue::AsFloat() const
{
    const double value = AsDouble();
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (!(value >= -kMax && value <= kMax))
        ThrowDoesNotFit(FormatFixed6(value), "a float");
    return static_cast<float>(value);
}

const std::string& AttributeValue::AsString() const
{
    switch (mValue.index())
    {
    case 4:
        return std::get<std::string>(mValue);
    case 5:
        return *std::get<const std::string*>(mValue);
    case 6:
        throw std::invalid_argument("Colour attribute '" + FormatArgb(std::get<juce::Colour>(mValue)) +
                                    "' can't implicitly convert to string. Use ToString().");
    default:
        throw std::invalid_argument("Number attribute '" + NumberText(mValue) +
                                    "' can't implicitly convert to string. Use ToString().");
    }
}

juce::Colour AttributeValue::AsColour() const
{
    switch (mValue.index())
    {
    case 4:
    case 5:
        throw std::invalid_argument("std::string attribute '" + AsString() +
                                    "' can't implicitly convert to Colour. Use ToColour()");
    case 6:
        return std::get<juce::Colour>(mValue);
    default:
        throw std::invalid_argument("Number attribute '" + NumberText(mValue) +
                                    "' can't convert to juce::Colour.");
    }
}

bool AttributeValue::operator==(const AttributeValue& inOther) const
{
    switch (mValue.index())
    {
    case 0:
        return std::get<bool>(mValue) == inOther.AsBool();
    case 1:
        return std::get<int64_t>(mValue) == inOther.AsInt64();
    case 2:
        return std::get<uint64_t>(mValue) == inOther.AsUInt64();
    case 3:
        return std::get<double>(mValue) == inOther.AsDouble();
    case 4:
    case 5:
        return AsStringView() == inOther.AsStringView();
    default:
        return std::get<juce::Colour>(mValue).getARGB() == inOther.AsColour().getARGB();
    }
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
