#pragma once
// The value of one named attribute of a component or drawable, as getters hand it out and
// setters take it. Conversions are checked: a kind that does not convert throws
// std::invalid_argument, a number that does not fit throws std::out_of_range, each with a text
// that names the value. Strings are never parsed here; texts become typed values through an
// attribute's parser or the caller's own reading.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <string_view>
#include <variant>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// The kind of an attribute; owned and referenced texts are both String.
enum class AttributeType : int32_t
{
    Bool = 0,
    Int = 1,
    UInt = 2,
    Double = 3,
    String = 4,
    Colour = 5,
};

class AttributeValue
{
public:
    // Alternatives in this order; index 5 refers to a string owned elsewhere, which must outlive
    // the value.
    using Storage = std::variant<bool, int64_t, uint64_t, double, std::string, const std::string*,
                                 juce::Colour>;

    AttributeValue() : mValue(false) {}
    AttributeValue(bool inValue) : mValue(inValue) {}
    AttributeValue(int32_t inValue) : mValue(static_cast<int64_t>(inValue)) {}
    AttributeValue(int64_t inValue) : mValue(inValue) {}
    AttributeValue(uint32_t inValue) : mValue(static_cast<uint64_t>(inValue)) {}
    AttributeValue(uint64_t inValue) : mValue(inValue) {}
    AttributeValue(float inValue) : mValue(static_cast<double>(inValue)) {}
    AttributeValue(double inValue) : mValue(inValue) {}
    AttributeValue(std::string inValue) : mValue(std::move(inValue)) {}
    AttributeValue(const char* inValue) : mValue(std::string(inValue)) {}
    // Refers to inValue without copying it.
    AttributeValue(const std::string* inValue) : mValue(inValue) {}
    AttributeValue(juce::Colour inValue) : mValue(inValue) {}

    static AttributeValue Reference(const std::string& inValue) { return AttributeValue(&inValue); }

    size_t Index() const { return mValue.index(); }
    AttributeType Type() const;
    bool IsString() const { return Type() == AttributeType::String; }
    const Storage& Get() const { return mValue; }

    bool AsBool() const;
    int64_t AsInt64() const;
    uint64_t AsUInt64() const;
    int32_t AsInt() const;
    uint32_t AsUnsigned() const;
    double AsDouble() const;
    float AsFloat() const;
    const std::string& AsString() const;
    std::string_view AsStringView() const { return AsString(); }
    juce::Colour AsColour() const;
    // The value as a member of kind V would hold it (bool, int32_t, float, colour or text).
    template <class V>
    V As() const
    {
        if constexpr (std::is_same_v<V, bool>)
            return AsBool();
        else if constexpr (std::is_same_v<V, int32_t>)
            return AsInt();
        else if constexpr (std::is_same_v<V, float>)
            return AsFloat();
        else if constexpr (std::is_same_v<V, juce::Colour>)
            return AsColour();
        else
        {
            static_assert(std::is_same_v<V, std::string>, "unsupported attribute value type");
            return AsString();
        }
    }

    // inOther converted to this value's kind and compared; a conversion refusal propagates.
    bool operator==(const AttributeValue& inOther) const;

private:
    Storage mValue;
};

// Six-decimal text of a number, whatever the process's numeric locale.
std::string FormatFixed6(double inValue);
// Eight upper-case hexadecimal digits, alpha first.
std::string FormatArgb(juce::Colour inColour);
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
