/*
 * Provides a typeface for fonts with a kerning table while looking up only the pairs that text
 * needs. The data is opened twice: the original bytes in FreeType for kerning, and a copy with the
 * table hidden as the inner toolkit typeface for outlines and widths. Glyphs join the custom
 * typeface on first use, together with their pairs against the characters already tried. That
 * record of tried characters, mTried, is read and changed under mLock.
 */
#include "jucetalvesklib/src/graphics/Fonts/LazyKerningTypeface.h"

#include <cstdint>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr size_t kHeaderBytes = 12;
constexpr size_t kEntryBytes = 16;
constexpr char kKernTag[4] = {'k', 'e', 'r', 'n'};
// FreeType finds a table by comparing the tags of the directory one by one and does not check
// the directory's checksums: under another tag the kerning table is simply not there.
constexpr char kHiddenTag[4] = {'x', 'k', 'r', 'n'};
// No size is set on the face, so glyphs are loaded in font units; the result only tells whether an
// outline exists.
constexpr FT_Int32 kLoadFlags =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;

// Font files store numbers with the high byte first, whatever the platform: bytes 00 01 00 00 give
// 0x00010000.
uint32_t ReadU32(const unsigned char* inAt)
{
    return (uint32_t{inAt[0]} << 24) | (uint32_t{inAt[1]} << 16) | (uint32_t{inAt[2]} << 8) |
           uint32_t{inAt[3]};
}

// The bytes with the one 'kern' table renamed, or empty when the font is no single sfnt font
// with exactly one such table.
std::vector<char> WithoutKerningTable(const void* inData, size_t inSize)
{
    const auto* bytes = static_cast<const unsigned char*>(inData);
    if (inSize < kHeaderBytes)
        return {};
    const uint32_t version = ReadU32(bytes);
    if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ && version != 0x74727565u /* true */)
        return {};
    const size_t tables = (size_t{bytes[4]} << 8) | size_t{bytes[5]};
    // Covers the whole directory before the loop reads from it: 10 tables need 12 + 10 * 16 = 172
    // bytes.
    if (inSize < kHeaderBytes + tables * kEntryBytes)
        return {};
    size_t kernEntry = 0;
    int kernTables = 0;
    for (size_t i = 0; i < tables; ++i)
    {
        const unsigned char* entry = bytes + kHeaderBytes + i * kEntryBytes;
        // Renaming would give such a font two entries with the same tag, so it is declined.
        if (std::memcmp(entry, kHiddenTag, 4) == 0)
            return {};
        if (std::memcmp(entry, kKernTag, 4) == 0)
        {
            // Kept as an offset, since the rename is made in the copy and not in the caller's
            // data. The entry at index 3 starts at 12 + 3 * 16 = 60.
            kernEntry = kHeaderBytes + i * kEntryBytes;
            ++kernTables;
        }
    }
    if (kernTables != 1)
        return {};
    // Copied as char, which is one block move; from unsigned char it is a loop over the bytes.
    const auto* text = static_cast<const char*>(inData);
    std::vector<char> copy(text, text + inSize);
    std::memcpy(copy.data() + kernEntry, kHiddenTag, 4);
    return copy;
}

bool HasKerning(FT_Library inLibrary, const std::vector<char>& inBytes)
{
    FT_Face face = nullptr;
    const bool opened = FT_New_Memory_Face(inLibrary, reinterpret_cast<const FT_Byte*>(inBytes.data()),
                                           static_cast<FT_Long>(inBytes.size()), 0, &face) == 0 &&
                        face != nullptr;
    const bool kerning = opened && FT_HAS_KERNING(face);
    if (face != nullptr)
        FT_Done_Face(face);
    return kerning;
}
} // namespace

juce::Typeface::Ptr LazyKerningTypeface::Create(const void* inData, size_t inSize, const juce::String& inName,
                                                const juce::String& inStyle)
{
    juce::ReferenceCountedObjectPtr<LazyKerningTypeface> typeface(new LazyKerningTypeface());
    if (!typeface->Open(inData, inSize, inName, inStyle))
        return nullptr;
    // Takes its own reference before the local pointer gives up its one; on the failure path
    // above, the local pointer deletes the half-opened object.
    return juce::Typeface::Ptr(typeface.get());
}

bool LazyKerningTypeface::Open(const void* inData, size_t inSize, const juce::String& inName,
                               const juce::String& inStyle)
{
    const std::vector<char> hidden = WithoutKerningTable(inData, inSize);
    if (hidden.empty() || FT_Init_FreeType(&mLibrary) != 0)
        return false;
    // FT_New_Memory_Face does not copy the data, so mBytes must stay unchanged for as long as
    // mFace is open.
    mBytes.assign(static_cast<const char*>(inData), static_cast<const char*>(inData) + inSize);
    if (FT_New_Memory_Face(mLibrary, reinterpret_cast<const FT_Byte*>(mBytes.data()),
                           static_cast<FT_Long>(mBytes.size()), 0, &mFace) != 0 ||
        mFace == nullptr || !FT_HAS_KERNING(mFace) || mFace->num_charmaps == 0 ||
        mFace->ascender - mFace->descender == 0)
        return false;
    // If FreeType still reports kerning for the renamed copy, hiding the table achieved nothing,
    // and Open declines the font.
    if (HasKerning(mLibrary, hidden))
        return false;
    // The divisor in Kerning, hence the zero check above. Ascender 800 and descender -200 give
    // 1000, so a kerning of -50 units becomes -0.05 of the font height.
    mHeight = static_cast<float>(mFace->ascender - mFace->descender);

    mInner = juce::Typeface::createSystemTypefaceFor(hidden.data(), hidden.size());
    if (mInner == nullptr || mInner->getName().isEmpty())
        return false;
    setCharacteristics(inName.isEmpty() ? mInner->getName() : inName,
                       inStyle.isEmpty() ? mInner->getStyle() : inStyle, mInner->getAscent(), L' ');
    return true;
}

LazyKerningTypeface::~LazyKerningTypeface()
{
    // Either handle may be null when Open stopped early. mBytes is still alive here, as members
    // are destroyed after this body.
    if (mFace != nullptr)
        FT_Done_Face(mFace);
    if (mLibrary != nullptr)
        FT_Done_FreeType(mLibrary);
}

float LazyKerningTypeface::Kerning(unsigned inLeft, unsigned inRight) const
{
    FT_Vector kerning{};
    if (FT_Get_Kerning(mFace, inLeft, inRight, FT_KERNING_UNSCALED, &kerning) != 0 || kerning.x == 0)
        return 0.0f;
    return static_cast<float>(kerning.x) / mHeight;
}

bool LazyKerningTypeface::loadGlyphIfPossible(juce::juce_wchar inCharacter)
{
    const std::lock_guard<std::mutex> lock(mLock);
    return LoadLocked(inCharacter);
}

bool LazyKerningTypeface::LoadLocked(juce::juce_wchar inCharacter)
{
    // The entry is made before loading, so a character that fails is not tried again, and the
    // first loop below also meets the character itself.
    const auto [found, isNew] = mTried.try_emplace(inCharacter);
    if (!isNew)
        return found->second.loaded;
    const auto index = static_cast<unsigned>(FT_Get_Char_Index(mFace, static_cast<FT_ULong>(inCharacter)));
    found->second.glyphIndex = index;

    // The inner typeface answers from the fallback typeface for a glyph it cannot load, so
    // whether there is one is asked of FreeType.
    juce::Path outline;
    // The order matters: FT_Load_Glyph fills the glyph slot whose format is tested next.
    const bool loaded = FT_Load_Glyph(mFace, index, kLoadFlags) == 0 &&
                        mFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
                        mInner->getOutlineForGlyph(static_cast<int>(inCharacter), outline);
    if (loaded)
    {
        addGlyph(inCharacter, outline, mInner->getStringWidth(juce::String::charToString(inCharacter)));
        found->second.loaded = true;
        // Every pair (this, tried) including (this, this); glyph 0 is never a right-hand side.
        for (const auto& [other, tried] : mTried)
            if (tried.glyphIndex != 0)
                addKerningPair(inCharacter, other, Kerning(index, tried.glyphIndex));
    }
    // Adds the reverse pairs, with this character on the right. It needs only a glyph index, so it
    // runs even if loading failed, but the left glyph must be loaded because the pair is stored
    // with it. For "A" then "V", loading V adds (V, A) and (V, V) above and (A, V) here.
    if (index != 0)
        for (const auto& [other, tried] : mTried)
            if (tried.loaded && other != inCharacter)
                addKerningPair(other, inCharacter, Kerning(tried.glyphIndex, index));
    return loaded;
}

void LazyKerningTypeface::TryAll(const juce::String& inText)
{
    const std::lock_guard<std::mutex> lock(mLock);
    for (auto t = inText.getCharPointer(); !t.isEmpty();)
    {
        const juce::juce_wchar c = t.getAndAdvance();
        if (mTried.count(c) == 0)
            LoadLocked(c);
    }
}

float LazyKerningTypeface::getStringWidth(const juce::String& inText)
{
    // All characters are loaded before measuring, because the base class takes the spacing after
    // "A" in "AV" before it reaches V, and the pair would be missed the first time. TryAll has
    // released mLock by then; the base class may call loadGlyphIfPossible, which locks the same
    // non-recursive mutex.
    TryAll(inText);
    return juce::CustomTypeface::getStringWidth(inText);
}

void LazyKerningTypeface::getGlyphPositions(const juce::String& inText, juce::Array<int>& outGlyphs,
                                            juce::Array<float>& outOffsets)
{
    // Same preparation as in getStringWidth, so that positions and widths include the same
    // kerning.
    TryAll(inText);
    juce::CustomTypeface::getGlyphPositions(inText, outGlyphs, outOffsets);
}
} // namespace Talvesk::JuceTalveskLib
