#pragma once
// A typeface of an in-memory TrueType/OpenType font whose kerning is read pair by pair. The
// toolkit's own typeface of such a font, on loading a glyph, looks up its kerning against every
// character of the font, which is most of the cost of drawing the first text. This one loads
// outlines and advances from a toolkit typeface of the same font with its 'kern' table hidden,
// and adds only the pairs between the glyphs actually loaded, with the amounts the toolkit would
// give: text measures, lays out and draws the same.
#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace Talvesk::JuceTalveskLib
{
class LazyKerningTypeface : public juce::CustomTypeface
{
public:
    // The typeface of the font in these bytes, or null unless they hold a single sfnt font with
    // a 'kern' table (then the toolkit's typeface is the one to use). A name or style given
    // replaces the font's own.
    static juce::Typeface::Ptr Create(const void* inData, size_t inSize, const juce::String& inName = {},
                                      const juce::String& inStyle = {});
    ~LazyKerningTypeface() override;

    float getStringWidth(const juce::String& inText) override;
    void getGlyphPositions(const juce::String& inText, juce::Array<int>& outGlyphs,
                           juce::Array<float>& outOffsets) override;

protected:
    bool loadGlyphIfPossible(juce::juce_wchar inCharacter) override;

private:
    struct Tried
    {
        unsigned glyphIndex = 0;
        bool loaded = false;
    };

    LazyKerningTypeface() = default;
    bool Open(const void* inData, size_t inSize, const juce::String& inName, const juce::String& inStyle);
    bool LoadLocked(juce::juce_wchar inCharacter);
    // The kerning of a pair of glyph numbers of the original font, in units of the font height.
    float Kerning(unsigned inLeft, unsigned inRight) const;
    // Tries every character of the text not tried yet, so that the pairs the base class reads
    // are all in place before it reads them.
    void TryAll(const juce::String& inText);

    std::vector<char> mBytes;
    FT_LibraryRec_* mLibrary = nullptr;
    FT_FaceRec_* mFace = nullptr;
    float mHeight = 1.0f;
    juce::Typeface::Ptr mInner;
    std::unordered_map<juce::juce_wchar, Tried> mTried;
    std::mutex mLock;
};
} // namespace Talvesk::JuceTalveskLib
