#pragma once
// The ZQ3 controller's screen messages: a one-byte message identifier followed by numbered
// fields (bytes, 14-bit numbers, colours, texts), every byte 7-bit so that the body travels
// inside a System Exclusive message framed by the controller definition's display action.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Talvesk::WrapperLib::ZQ3Format
{
using Bytes = std::vector<uint8_t>;
// An icon code of the controller; always sent as a byte field.
using Icon = uint16_t;

inline constexpr Icon kIconSettings = 66;
inline constexpr Icon kIconDelete = 70;
inline constexpr Icon kIconEdit = 77;
inline constexpr Icon kIconBelowZero = 81;
inline constexpr Icon kIconZero = 82;
inline constexpr Icon kIconAboveZero = 83;

// One field value; the kind decides its encoding.
struct ByteValue
{
    uint8_t mValue = 0;
};
struct Word14Value
{
    uint16_t mValue = 0;
};
// 32-bit ARGB; alpha is not sent.
struct ColourValue
{
    uint32_t mArgb = 0;
};
// Texts are kept by the message, so a temporary text may be set.
struct TextValue
{
    std::string mText;
};
using FieldValue = std::variant<ByteValue, Word14Value, ColourValue, TextValue>;

// One encoded colour component: trunc(c * f + 1) & 0x7F in single precision, f being about
// 126/255, so that no component is ever 0.
uint8_t EncodeColourComponent(uint8_t inComponent);

class Message
{
public:
    explicit Message(uint16_t inIdentifier) : mIdentifier(inIdentifier) {}

    // Setting an identifier twice keeps the last value.
    Message& Set(uint8_t inField, FieldValue inValue);
    Message& SetByte(uint8_t inField, uint8_t inValue) { return Set(inField, ByteValue{inValue}); }
    Message& Set14(uint8_t inField, uint16_t inValue) { return Set(inField, Word14Value{inValue}); }
    Message& SetColour(uint8_t inField, uint32_t inArgb)
    {
        return Set(inField, ColourValue{inArgb});
    }
    Message& SetText(uint8_t inField, std::string_view inText)
    {
        return Set(inField, TextValue{std::string(inText)});
    }
    Message& SetPrefix(Bytes inPrefix);

    uint16_t GetIdentifier() const { return mIdentifier; }
    bool Has(uint8_t inField) const { return mFields.count(inField) != 0; }

    // The identifier's low byte, the prefix, then each field in ascending order: its number,
    // its value bytes and a closing 0x00.
    Bytes Build() const;

private:
    uint16_t mIdentifier;
    Bytes mPrefix;
    std::map<uint8_t, FieldValue> mFields;
};

// One line of a two-line screen.
struct TextLine
{
    std::string mText;
    uint32_t mColour = 0;
    bool mHasColour = false;

    bool operator==(const TextLine&) const = default;
};

// Field k the text, k + 1 whether it has a colour, k + 2 the colour (only when it has one).
Message& AddLine(Message& ioMessage, uint8_t inFirstField, const TextLine& inLine);

// The preset type's icon (exact names), 15 for any other type.
Icon TypeIcon(std::string_view inType);
// The icon of an instrument of the catalogue; none for index 0, 59 for one without its own.
std::optional<Icon> InstrumentIcon(int64_t inIndex);

// Message identifiers.
enum MessageId : uint16_t
{
    kMsgTwoLines = 12,
    kMsgNoResults = 13,
    kMsgParamLines = 14,
    kMsgLeftIcon = 16,
    kMsgTwoIcons = 17,
    kMsgListTitle = 20,
    kMsgListAppend = 21,
    kMsgListPrepend = 22,
    kMsgPopupTwoLines = 24,
    kMsgPartPopup = 27,
    kMsgParamPopup = 28,
    kMsgParamPopupAbsolute = 29,
    kMsgListTitleIcons = 40,
};
} // namespace Talvesk::WrapperLib::ZQ3Format
