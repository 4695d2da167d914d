/*
 * Serialises each font table into its own Writer, collects the results in a map keyed by table
 * tag, then writes a directory and the padded tables into one file. Glyph ids tie the tables
 * together: the position in the sorted glyph list plus one is the id, and glyf, loca, hmtx and
 * cmap must agree on it. Font files are big-endian, so multi-byte values go through Writer, which
 * puts the high byte first whatever the host's byte order.
 */
#include "testsupport/src/StandInFont.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Talvesk::Test
{
namespace
{
class Writer
{
public:
    void U8(uint32_t inValue) { mBytes.push_back(static_cast<uint8_t>(inValue)); }
    void U16(uint32_t inValue)
    {
        U8(inValue >> 8);
        U8(inValue);
    }
    // Masking the converted value keeps its two's complement low half: -200 is written as 0xFF38.
    void S16(int32_t inValue) { U16(static_cast<uint32_t>(inValue) & 0xFFFFu); }
    void U32(uint32_t inValue)
    {
        U16(inValue >> 16);
        U16(inValue);
    }
    void Zeros(size_t inCount) { mBytes.insert(mBytes.end(), inCount, 0); }
    void Bytes(const std::vector<uint8_t>& inBytes)
    {
        mBytes.insert(mBytes.end(), inBytes.begin(), inBytes.end());
    }
    void Pad4()
    {
        while (mBytes.size() % 4 != 0)
            U8(0);
    }
    size_t Size() const { return mBytes.size(); }
    std::vector<uint8_t>& Data() { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

// Adds the bytes up as big-endian 32-bit words, wrapping on overflow. A short last word is filled
// with zeros, the same bytes Pad4 appends in the file, so the sum holds for the padded table too.
uint32_t Checksum(const std::vector<uint8_t>& inBytes)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < inBytes.size(); i += 4)
    {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < inBytes.size() ? inBytes[i + k] : 0u);
        sum += word;
    }
    return sum;
}

// The largest power of two not above inCount, and its exponent.
std::pair<uint32_t, uint32_t> PowerBelow(uint32_t inCount)
{
    uint32_t power = 1;
    uint32_t exponent = 0;
    while (power * 2 <= inCount)
    {
        power *= 2;
        ++exponent;
    }
    return {power, exponent};
}
} // namespace

std::vector<uint8_t> MakeStandInFont(const std::string& inFamily,
                                     const std::vector<StandInGlyph>& inGlyphs)
{
    // Works on a sorted copy because a format 4 character map needs its segments in ascending code
    // order.
    std::vector<StandInGlyph> glyphs = inGlyphs;
    std::sort(glyphs.begin(), glyphs.end(), [](const StandInGlyph& inA, const StandInGlyph& inB)
              { return inA.mCodePoint < inB.mCodePoint; });
    // Glyph 0 is the empty missing-glyph.
    const auto count = static_cast<uint32_t>(glyphs.size() + 1);
    std::map<std::string, std::vector<uint8_t>> tables;

    Writer glyf;
    // The two leading zeros make glyph 0 start and end at 0, which is how an outline without data
    // is expressed. Each later entry is the end of one glyph and the start of the next.
    std::vector<uint32_t> offsets{0};
    offsets.push_back(0);
    for (const StandInGlyph& g : glyphs)
    {
        glyf.S16(1);
        glyf.S16(g.mLeft);
        glyf.S16(g.mBottom);
        glyf.S16(g.mRight);
        glyf.S16(g.mTop);
        glyf.U16(3);
        glyf.U16(0);
        // These flags mark an on-curve point whose x and y deltas are full 16-bit values. All x
        // deltas come before the y deltas: left 100 and right 900 give 100, 0, 800, 0, which is x
        // = 100, 100, 900, 900.
        for (int i = 0; i < 4; ++i)
            glyf.U8(0x01);
        // Clockwise: bottom-left, top-left, top-right, bottom-right, as deltas.
        glyf.S16(g.mLeft);
        glyf.S16(0);
        glyf.S16(g.mRight - g.mLeft);
        glyf.S16(0);
        glyf.S16(g.mBottom);
        glyf.S16(g.mTop - g.mBottom);
        glyf.S16(0);
        glyf.S16(g.mBottom - g.mTop);
        offsets.push_back(static_cast<uint32_t>(glyf.Size()));
    }
    tables["glyf"] = glyf.Data();

    Writer loca;
    // Short offsets are stored halved, which loses nothing because every rectangle takes 34 bytes.
    // The largest storable offset is 131070 bytes, so the format holds 3855 rectangles.
    for (const uint32_t offset : offsets)
        loca.U16(offset / 2);
    tables["loca"] = loca.Data();

    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    for (const StandInGlyph& g : glyphs)
    {
        xMin = std::min(xMin, g.mLeft);
        yMin = std::min(yMin, g.mBottom);
        xMax = std::max(xMax, g.mRight);
        yMax = std::max(yMax, g.mTop);
    }
    Writer head;
    head.U32(0x00010000u);
    head.U32(0x00010000u);
    head.U32(0);
    head.U32(0x5F0F3CF5u);
    head.U16(0x000B);
    head.U16(1000);
    head.Zeros(16);
    head.S16(xMin);
    head.S16(yMin);
    head.S16(xMax);
    head.S16(yMax);
    head.U16(0);
    head.U16(8);
    head.S16(2);
    // Index format 0 announces the halved 16-bit offsets of loca; the two must change together.
    head.S16(0);
    head.S16(0);
    tables["head"] = head.Data();

    Writer hhea;
    hhea.U32(0x00010000u);
    hhea.S16(800);
    hhea.S16(-200);
    hhea.S16(0);
    hhea.U16(1000);
    hhea.S16(0);
    hhea.S16(0);
    hhea.S16(xMax);
    hhea.S16(1);
    hhea.S16(0);
    hhea.S16(0);
    hhea.Zeros(8);
    hhea.S16(0);
    // Every glyph, including glyph 0, has a full advance and bearing pair in hmtx, so this equals
    // the glyph count.
    hhea.U16(count);
    tables["hhea"] = hhea.Data();

    Writer maxp;
    maxp.U32(0x00010000u);
    maxp.U16(count);
    maxp.U16(4);
    maxp.U16(1);
    maxp.Zeros(4);
    maxp.U16(2);
    maxp.Zeros(16);
    tables["maxp"] = maxp.Data();

    Writer hmtx;
    hmtx.U16(1000);
    hmtx.S16(0);
    for (const StandInGlyph& g : glyphs)
    {
        hmtx.U16(1000);
        hmtx.S16(g.mLeft);
    }
    tables["hmtx"] = hmtx.Data();

    // One segment per glyph, then the closing 0xFFFF segment.
    const auto segments = static_cast<uint32_t>(glyphs.size() + 1);
    const auto [segmentPower, segmentExponent] = PowerBelow(segments);
    Writer cmap;
    cmap.U16(0);
    cmap.U16(1);
    cmap.U16(3);
    cmap.U16(1);
    cmap.U32(12);
    cmap.U16(4);
    // 14 bytes of header, 2 of padding and four 16-bit values per segment: one glyph makes two
    // segments and 32 bytes.
    cmap.U16(16 + 8 * segments);
    cmap.U16(0);
    cmap.U16(2 * segments);
    cmap.U16(2 * segmentPower);
    cmap.U16(segmentExponent);
    cmap.U16(2 * segments - 2 * segmentPower);
    for (const StandInGlyph& g : glyphs)
        cmap.U16(g.mCodePoint);
    cmap.U16(0xFFFF);
    cmap.U16(0);
    for (const StandInGlyph& g : glyphs)
        cmap.U16(g.mCodePoint);
    cmap.U16(0xFFFF);
    // A reader adds this delta to the code modulo 65536 to get the glyph id. For 0xE001 as the
    // first glyph it is 0x2000, and the sum 0x10001 wraps to 1. The closing segment's delta of 1
    // takes 0xFFFF to glyph 0.
    for (size_t i = 0; i < glyphs.size(); ++i)
        cmap.U16((static_cast<uint32_t>(i + 1) - glyphs[i].mCodePoint) & 0xFFFFu);
    cmap.U16(1);
    for (uint32_t i = 0; i < segments; ++i)
        cmap.U16(0);
    tables["cmap"] = cmap.Data();

    const std::pair<uint16_t, std::string> names[] = {
        {1, inFamily}, {2, "Regular"}, {4, inFamily}, {6, inFamily}};
    Writer strings;
    Writer name;
    name.U16(0);
    name.U16(static_cast<uint32_t>(std::size(names)));
    name.U16(static_cast<uint32_t>(6 + 12 * std::size(names)));
    for (const auto& [id, text] : names)
    {
        name.U16(3);
        name.U16(1);
        name.U16(0x0409);
        name.U16(id);
        name.U16(static_cast<uint32_t>(2 * text.size()));
        // Taken before the text is appended, so it is where this name starts within the string
        // storage.
        name.U16(static_cast<uint32_t>(strings.Size()));
        for (const char c : text)
            strings.U16(static_cast<uint8_t>(c));
    }
    name.Bytes(strings.Data());
    tables["name"] = name.Data();

    Writer post;
    post.U32(0x00030000u);
    post.Zeros(28);
    tables["post"] = post.Data();

    const auto tableCount = static_cast<uint32_t>(tables.size());
    const auto [tablePower, tableExponent] = PowerBelow(tableCount);
    Writer file;
    file.U32(0x00010000u);
    file.U16(tableCount);
    file.U16(16 * tablePower);
    file.U16(tableExponent);
    file.U16(16 * tableCount - 16 * tablePower);
    // The first table follows the directory: nine tables put it at 12 + 144 = 156. The map
    // iterates in ascending tag order, as the directory requires, and both loops below share that
    // order, so the offsets match the bytes.
    auto offset = static_cast<uint32_t>(12 + 16 * tableCount);
    for (const auto& [tag, bytes] : tables)
    {
        for (const char c : tag)
            file.U8(static_cast<uint8_t>(c));
        file.U32(Checksum(bytes));
        file.U32(offset);
        file.U32(static_cast<uint32_t>(bytes.size()));
        // Advances by the padded size while the directory keeps the true one: the 54 bytes of head
        // occupy 56.
        offset += static_cast<uint32_t>((bytes.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, bytes] : tables)
    {
        file.Bytes(bytes);
        file.Pad4();
    }
    // Data returns a reference, so without the move the whole buffer would be copied.
    return std::move(file.Data());
}
} // namespace Talvesk::Test
