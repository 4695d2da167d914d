/*
 * Turns a message's fields into the 7-bit bytes sent to the controller, and maps preset types and
 * instruments to icon codes. Setters only store values, in a map sorted by field number; Build
 * then writes the identifier, the prefix and each field, and AppendValue picks the encoding from
 * the value's kind. The icon lookups are independent of messages and read constant tables.
 */
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Format.h"

#include <array>
#include <bit>
#include <utility>

namespace Talvesk::WrapperLib::ZQ3Format
{
namespace
{
constexpr Icon kTypeWithoutIcon = 15;
constexpr Icon kInstrumentWithoutIcon = 59;
// Valid indices are 0 to 104; InstrumentIcon checks against this before it reads the table.
constexpr int64_t kCatalogueSize = 105;

void AppendValue(Bytes& ioBytes, const FieldValue& inValue)
{
    // One overload for each alternative of FieldValue; std::visit does not compile if a new kind
    // is added without one.
    struct Visitor
    {
        Bytes& mBytes;
        void operator()(const ByteValue& inByte) const
        {
            mBytes.push_back(static_cast<uint8_t>(inByte.mValue & 0x7F));
        }
        void operator()(const Word14Value& inWord) const
        {
            // High seven bits first: 300 is sent as 2, 44. Bits above the fourteenth are dropped.
            mBytes.push_back(static_cast<uint8_t>((inWord.mValue >> 7) & 0x7F));
            mBytes.push_back(static_cast<uint8_t>(inWord.mValue & 0x7F));
        }
        void operator()(const ColourValue& inColour) const
        {
            // Red, green, blue; starting at shift 16 skips alpha. 0xFFFF792F becomes 127, 60, 24.
            for (const int shift : {16, 8, 0})
                mBytes.push_back(
                    EncodeColourComponent(static_cast<uint8_t>((inColour.mArgb >> shift) & 0xFF)));
        }
        void operator()(const TextValue& inText) const
        {
            // The inner cast makes the char unsigned before masking. Bytes above 127 lose their
            // top bit, so only ASCII text arrives unchanged.
            for (const char c : inText.mText)
                mBytes.push_back(static_cast<uint8_t>(static_cast<uint8_t>(c) & 0x7F));
        }
    };
    std::visit(Visitor{ioBytes}, inValue);
}

// Catalogue index -> icon; 0 where the index has no entry of its own.
constexpr std::array<Icon, kCatalogueSize> MakeInstrumentIcons()
{
    // Value-initialised, so an index without an entry reads 0. No entry may use icon 0, because
    // InstrumentIcon takes 0 as "none of its own".
    std::array<Icon, kCatalogueSize> icons{};
    // Each pair is icon first, catalogue index second. Several indices may share an icon, as 16,
    // 28 and 73 share 44, but an index listed twice would keep the later icon.
    const std::pair<Icon, int> entries[] = {
        {16, 5},  {17, 87}, {18, 1},  {18, 60}, {19, 84}, {20, 82}, {21, 77}, {22, 78},
        {23, 86}, {24, 18}, {24, 38}, {25, 27}, {26, 26}, {27, 92}, {28, 4},  {28, 72},
        {29, 37}, {30, 23}, {31, 25}, {32, 53}, {33, 14}, {34, 57}, {35, 7},  {35, 58},
        {36, 70}, {37, 13}, {38, 35}, {39, 3},  {39, 94}, {40, 66}, {41, 91}, {42, 2},
        {43, 51}, {44, 16}, {44, 28}, {44, 73}, {45, 22}, {46, 68}, {47, 75}, {48, 6},
        {49, 8},  {50, 69}, {51, 65}, {52, 12}, {53, 17}, {53, 59}, {54, 15}, {55, 36},
        {56, 11}, {57, 52}, {58, 9},  {58, 88}, {87, 96}, {88, 97},
    };
    // Runs at compile time, so an index outside the table stops the build instead of writing out
    // of bounds.
    for (const auto& [icon, index] : entries)
        icons[static_cast<size_t>(index)] = icon;
    return icons;
}
constexpr std::array<Icon, kCatalogueSize> kInstrumentIcons = MakeInstrumentIcons();
} // namespace

uint8_t EncodeColourComponent(uint8_t inComponent)
{
    // The factor's exact bit pattern, so that 0, 128 and 255 give 1, 64 and 127.
    const float factor = std::bit_cast<float>(uint32_t{0x3EFCFCFE});
    // The later cast drops the fraction: 200 gives about 98.82 + 1 = 99.82, sent as 99.
    const float scaled = static_cast<float>(inComponent) * factor + 1.0f;
    return static_cast<uint8_t>(static_cast<uint32_t>(scaled) & 0x7F);
}

Message& Message::Set(uint8_t inField, FieldValue inValue)
{
    mFields.insert_or_assign(inField, std::move(inValue));
    return *this;
}

Message& Message::SetPrefix(Bytes inPrefix)
{
    mPrefix = std::move(inPrefix);
    return *this;
}

Bytes Message::Build() const
{
    Bytes bytes;
    // Only an estimate that saves reallocations; longer texts simply make the vector grow.
    bytes.reserve(8 + mPrefix.size() + mFields.size() * 8);
    // Unlike the prefix and field bytes, this one is not masked to seven bits, so identifiers must
    // stay below 128.
    bytes.push_back(static_cast<uint8_t>(mIdentifier & 0xFF));
    for (const uint8_t byte : mPrefix)
        bytes.push_back(static_cast<uint8_t>(byte & 0x7F));
    for (const auto& [field, value] : mFields)
    {
        // For example, field 2 holding the byte 1 is written as 02 01 00.
        bytes.push_back(static_cast<uint8_t>(field & 0x7F));
        AppendValue(bytes, value);
        bytes.push_back(0x00);
    }
    return bytes;
}

// A line takes up three field numbers even without a colour, so a second line must start at
// inFirstField + 3 or later.
Message& AddLine(Message& ioMessage, uint8_t inFirstField, const TextLine& inLine)
{
    ioMessage.SetText(inFirstField, inLine.mText);
    ioMessage.SetByte(static_cast<uint8_t>(inFirstField + 1), inLine.mHasColour ? 1 : 0);
    if (inLine.mHasColour)
        ioMessage.SetColour(static_cast<uint8_t>(inFirstField + 2), inLine.mColour);
    return ioMessage;
}

Icon TypeIcon(std::string_view inType)
{
    // The position plus one is the icon code, "Drums" giving 3, so inserting or reordering names
    // changes the codes of those after them.
    static constexpr std::string_view kTypes[] = {
        "Bass",  "Brass & Winds", "Drums",    "Electric Piano", "Keys",    "Lead",     "Organ",
        "Pad",   "Piano",         "Sequence", "Sound Effects",  "Strings", "Template", "Vocal",
    };
    for (size_t i = 0; i < std::size(kTypes); ++i)
        if (kTypes[i] == inType)
            return static_cast<Icon>(i + 1);
    return kTypeWithoutIcon;
}

std::optional<Icon> InstrumentIcon(int64_t inIndex)
{
    // Index 0 means no icon at all, which differs from an instrument that lacks its own: 0 gives
    // nullopt, 10 gives 59 and 96 gives 87.
    if (inIndex == 0)
        return std::nullopt;
    // Must come before the cast to size_t, which would turn a negative index into a huge one.
    if (inIndex < 0 || inIndex >= kCatalogueSize)
        return kInstrumentWithoutIcon;
    const Icon icon = kInstrumentIcons[static_cast<size_t>(inIndex)];
    return icon != 0 ? icon : kInstrumentWithoutIcon;
}
} // namespace Talvesk::WrapperLib::ZQ3Format
