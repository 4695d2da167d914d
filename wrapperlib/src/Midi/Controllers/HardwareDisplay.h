#pragma once
// What the hardware controller manager writes into "Hardware Display": the payload forms the
// controller definitions' display actions turn into System Exclusive messages, the events it
// hands to a SysEx browser, and the name hash of the SysEx UI descriptions.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Talvesk::WrapperLib
{
// 64-bit djb2: start 5381, hash * 33 plus each byte taken as a signed char, modulo 2^64.
constexpr uint64_t Djb2Hash(std::string_view inText)
{
    uint64_t hash = 5381u;
    for (const char c : inText)
        hash = hash * 33u + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
    return hash;
}

// Line number to text, in ascending line order.
using DisplayLines = std::map<int32_t, std::string>;
// Field number to the field's bytes (a number field is one byte).
using MessageFields = std::map<int32_t, std::string>;

// Line form: per line, its number byte, the text and a zero byte; lines 1 and 2 keep their first
// 16 bytes, other lines go whole.
std::string MakeLinePayload(const DisplayLines& inLines);
// Message form: the type byte, then per field its number byte, its bytes and a zero byte.
std::string MakeMessagePayload(uint8_t inType, const MessageFields& inFields);
// Header message: type 1, field 1 the code byte, field 2 the text.
std::string MakeHeaderMessage(uint8_t inCode, const std::string& inText);
// One byte holding inValue.
std::string ByteField(uint8_t inValue);

// inText cut to inWidth characters, (inWidth - length) / 2 blanks before it and one blank after
// it when the difference is odd.
std::string CentreText(std::string_view inText, size_t inWidth);

// The three payloads of one screen, in sending order; an empty block is not sent.
struct ScreenBlocks
{
    std::string mScreen;
    std::string mHeader;
    std::string mButtons;

    bool operator==(const ScreenBlocks&) const = default;
};

// An event offered to a SysEx browser. Texts are views into strings the sender keeps alive for
// the dispatch.
struct HardwareEvent
{
    enum Kind : int32_t
    {
        kScreenButton = 1,
        kBrowseTurn = 2,
        kBrowseClick = 3,
        kBackButton = 4,
        kParamChange = 5,
        kSplitPoint = 6,
        kPartTransposition = 7,
        kSoftConnect = 8,
    };

    // An event of inKind with its index and value; the other fields default.
    static HardwareEvent Of(Kind inKind, int32_t inIndex = 0, int32_t inValue = 0)
    {
        HardwareEvent event;
        event.mKind = inKind;
        event.mIndex = inIndex;
        event.mValue = inValue;
        return event;
    }

    Kind mKind = kSoftConnect;
    // kScreenButton: button index; kBrowseTurn: steps; kPartTransposition: part.
    int32_t mIndex = 0;
    // kPartTransposition: value.
    int32_t mValue = 0;
    // kBrowseTurn: amount.
    float mAmount = 0.f;
    // Pressed, absolute, split on or transposition, by kind.
    bool mFlag = false;
    // kParamChange: value 0..127; kSplitPoint: note.
    uint8_t mByte = 0;
    std::string_view mName;
    std::string_view mText;
};

// The two display codes of a preset type (filter entries, preset type); 0 for an unknown name.
uint16_t GetCategoryCode(std::string_view inTypeName, bool inFirst);
} // namespace Talvesk::WrapperLib
