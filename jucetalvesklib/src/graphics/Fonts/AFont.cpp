/*
 * Resolves a font name to a juce::Font and keeps the result for the next request. GetFont tries
 * its cache, then the system typefaces, and last a file through LoadFont. LoadFont checks the
 * bytes with FreeType before building a typeface from them, and prefers LazyKerningTypeface for
 * fonts with a kerning table. A file that gives no typeface is remembered as failed, whereas a
 * missing or unreadable one throws before anything is recorded, so the next request tries it
 * again.
 */
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Fonts/LazyKerningTypeface.h"
#include "jucetalvesklib/src/graphics/Fonts/SystemTypefaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kLoadFontSource = "Talvesk::JuceTalveskLib::AFont::LoadFont";
constexpr float kDefaultHeight = 14.0f;
// 64 * 2^20 = 67,108,864 bytes, the limit handed to the file read.
constexpr size_t kMaxFontFileBytes = size_t{64} << 20;

// The toolkit's in-memory loader trusts its data: bytes that are no font, or a font without a
// character map, crash it. They are checked here first; outKerning tells whether the font has a
// kerning table.
bool IsUsableFont(const std::vector<char>& inBytes, bool& outKerning)
{
    outKerning = false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool usable =
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(inBytes.data()),
                           static_cast<FT_Long>(inBytes.size()), 0, &face) == 0 &&
        face != nullptr && face->num_charmaps > 0;
    // The usable test comes first because the macro dereferences the face, which may be null.
    outKerning = usable && FT_HAS_KERNING(face);
    // The face goes before the library: FT_Done_FreeType also destroys the faces still open in it,
    // and releasing one afterwards would touch freed memory.
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return usable;
}
} // namespace

AFont::~AFont()
{
    SystemTypefaces::Clear();
}

const juce::StringArray& AFont::SystemFontNames() const
{
    std::call_once(mSystemFontsOnce,
                   [this]
                   {
                       mSystemFontNames = juce::Font::findAllTypefaceNames();
                       // The toolkit's default names are placeholders, not installed typefaces, so
                       // the scan does not return them. Without these three entries, asking for
                       // one would send GetFont looking for a file of that name.
                       mSystemFontNames.add(juce::Font::getDefaultSansSerifFontName());
                       mSystemFontNames.add(juce::Font::getDefaultSerifFontName());
                       mSystemFontNames.add(juce::Font::getDefaultMonospacedFontName());
                       // Stored last, so AreSystemFontsRead gives true only once the list is
                       // complete.
                       mSystemFontsRead.store(true);
                   });
    return mSystemFontNames;
}

bool AFont::IsSystemFont(const std::string& inName) const
{
    // StringArray::contains compares case-sensitively unless asked otherwise.
    return SystemFontNames().contains(juce::String::fromUTF8(inName.c_str()));
}

juce::Font AFont::GetFont(const std::string& inName)
{
    const auto cached = mFontCache.find(inName);
    if (cached != mFontCache.end())
        return cached->second;

    juce::Font font(kDefaultHeight);
    if (!IsSystemFont(inName))
    {
        // A failed name is not in mFontCache; this test is what keeps its file from being read and
        // logged again.
        if (mFailedNames.count(inName) != 0)
            return font;
        TLOG("gui", eLogInfo, "Font " << inName << " not available on the system");
        const juce::Typeface::Ptr typeface = LoadFont(inName);
        if (typeface == nullptr)
        {
            TLOG("gui", eLogError, "Font " << inName << " could not be loaded.");
            mFailedNames.insert(inName);
            return font;
        }
        font = juce::Font(typeface);
        font.setHeight(kDefaultHeight);
    }
    else
    {
        font.setTypefaceName(juce::String::fromUTF8(inName.c_str()));
    }

    // emplace keeps the first entry. If two files carry the same typeface name, GetFontName gives
    // the name of the one asked for first for both.
    mRegisteredNames.emplace(font.getTypefaceName().toStdString(), inName);
    mFontCache.emplace(inName, font);
    return font;
}

std::string AFont::GetFontName(const juce::Font& inFont) const
{
    const std::string typeface = inFont.getTypefaceName().toStdString();
    const auto found = mRegisteredNames.find(typeface);
    return found != mRegisteredNames.end() ? found->second : typeface;
}

juce::Typeface::Ptr AFont::LoadFont(const std::string& inName)
{
    const std::string relative = "fonts/" + inName;
    std::string folder;
    if (!Resources::GetInstance()->FindFile(relative, folder, false))
        throw CException("Font " + inName + " not existing on folder fonts/", kLoadFontSource, __LINE__);
    // Joined without a separator, so a non-empty folder has to end with one.
    const std::string path = folder + relative;
    Check(path);

    std::string text;
    const Platform::FileReadStatus status = Platform::ReadRegularFile(path, kMaxFontFileBytes, text);
    if (status != Platform::FileReadStatus::eRead)
        throw CException("Failed to open file " + path + " (" + Platform::FileReadStatusText(status) + ")",
                         kLoadFontSource, __LINE__);
    const std::vector<char> bytes(text.begin(), text.end());
    bool kerning = false;
    if (bytes.empty() || !IsUsableFont(bytes, kerning))
        return nullptr;
    // A font with a kerning table would have the toolkit scan it whole for each glyph loaded.
    juce::Typeface::Ptr typeface =
        kerning ? LazyKerningTypeface::Create(bytes.data(), bytes.size()) : nullptr;
    // Reached with null for a font without kerning and for one that LazyKerningTypeface declines;
    // the toolkit's own loader takes both.
    if (typeface == nullptr)
        typeface = juce::Typeface::createSystemTypefaceFor(bytes.data(), bytes.size());
    // A file that is no font still gives a typeface object, one without a name or glyphs.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;
    return typeface;
}
} // namespace Talvesk::JuceTalveskLib
