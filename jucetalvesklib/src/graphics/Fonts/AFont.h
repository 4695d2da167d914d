#pragma once
// The process-wide font provider: turns a name of the GUI description into a juce::Font. A
// name is either a typeface installed on the system or a file of the resources' "fonts" folder,
// which is read once. Every font handed out stays cached under the name it was asked for, and
// the name is remembered for its typeface, so that an attribute read back gives the name that
// was written. The letter case of the font files it opens is checked while the check is on.
// The installed typefaces are scanned on the first question that needs them, not when the
// provider is made: an instance that never draws text never pays for the scan.
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "basictools/singleton/CSingleton.h"
#include "jucetalvesklib/src/graphics/CaseChecker.h"

namespace Talvesk::JuceTalveskLib
{
class AFont : public CSingleton<AFont>, public CaseChecker
{
public:
    // The font of that name (case-sensitive). A name that is no system typeface is loaded from
    // "fonts/<name>"; a missing or unreadable file throws CException. A file that gives no
    // typeface logs once and yields the default font, until this provider is released.
    juce::Font GetFont(const std::string& inName);
    // Also lets go of the system typefaces kept for the look and feel.
    ~AFont() override;
    // The name under which a font of this typeface was first asked for, else its typeface name.
    std::string GetFontName(const juce::Font& inFont) const;
    // The typeface of "fonts/<name>", or null when the file holds no usable font. Missing or
    // unopenable files throw CException.
    juce::Typeface::Ptr LoadFont(const std::string& inName);

    bool IsSystemFont(const std::string& inName) const;
    // Whether the installed typefaces have been scanned yet.
    bool AreSystemFontsRead() const { return mSystemFontsRead.load(); }

private:
    friend class CSingleton<AFont>;
    AFont() = default;

    // The installed typeface names and the toolkit's three default names, scanned once.
    const juce::StringArray& SystemFontNames() const;

    std::map<std::string, juce::Font> mFontCache;
    mutable std::once_flag mSystemFontsOnce;
    mutable juce::StringArray mSystemFontNames;
    mutable std::atomic<bool> mSystemFontsRead{false};
    std::unordered_map<std::string, std::string> mRegisteredNames;
    // Names whose file gave no typeface; not read again.
    std::set<std::string> mFailedNames;
};
} // namespace Talvesk::JuceTalveskLib
