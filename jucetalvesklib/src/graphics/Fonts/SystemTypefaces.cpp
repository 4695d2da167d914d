#include "jucetalvesklib/src/graphics/Fonts/SystemTypefaces.h"

#include "basictools/platform/CheckedFileRead.h"
#include "jucetalvesklib/src/graphics/Fonts/LazyKerningTypeface.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace Talvesk::JuceTalveskLib::SystemTypefaces
{
namespace
{
// Each glyph sampled costs the toolkit's typeface a kerning look-up against every character
// of the font, so two: a pair kerned both ways in nearly every Latin font.
constexpr const char* kSample = "AV";
constexpr const char* kSampleReversed = "VA";
constexpr size_t kMaxFontFileBytes = size_t{64} << 20;
constexpr size_t kMaxConfigFileBytes = size_t{1} << 20;

using Typefaces = std::map<std::pair<juce::String, juce::String>, juce::Typeface::Ptr>;

// The cache's parts are constant-initialised and never destroyed themselves, so that Clear works
// at any moment of the module's unload or the process's exit: the font provider clears it from
// its destructor, which may run before or after this file's other statics are gone.
struct Cache
{
    std::mutex lock;
    // Name and style to the lazy typeface, or null where the toolkit's is the one to use; made on
    // the first lookup, deleted by Clear.
    Typefaces* typefaces = nullptr;
    // The configuration FontFile matches against, made on the first lookup; one reference.
    FcConfig* config = nullptr;
};
static_assert(std::is_trivially_destructible_v<Cache>);
constinit Cache gCache;

Cache& TheCache()
{
    return gCache;
}

// Whatever is still kept when the module's statics go (no provider cleared it) goes with them.
struct ClearAtUnload
{
    ~ClearAtUnload() { Clear(); }
} gClearAtUnload;

// fontconfig keeps the configuration its first lookup builds for the rest of the process. Were
// the library unloaded with this module (a host that loads it alone), that configuration would
// be lost memory on every load of the plug-in: keep the library loaded once it is used.
void KeepFontconfigLoaded()
{
    static const bool kept = []
    {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&FcFontMatch), &info) == 0 || info.dli_fname == nullptr)
            return false;
        return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();
    (void)kept;
}

// The toolkit reads the system configuration's font folders itself, from the first of these
// files it can parse, unless its own variable names them.
constexpr const char* kConfigFiles[] = {"/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf",
                                        "/usr/local/etc/fonts/fonts.conf",
                                        "/usr/share/defaults/fonts/fonts.conf"};

// A configuration of only the folders the toolkit scans and the system's cache folders. The
// system's default configuration, with its rule files, costs more to build than every other
// step of the editor's first typeface; its rules alias, prefer and reject families, while the
// name asked for here is already a face's own and the face found is compared with it anyway.
FcConfig* MakeConfig()
{
    std::unique_ptr<juce::XmlElement> system;
    for (const char* path : kConfigFiles)
    {
        std::string text;
        if (Platform::ReadRegularFile(path, kMaxConfigFileBytes, text) != Platform::FileReadStatus::eRead)
            continue;
        system = juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
        if (system != nullptr)
            break;
    }
    juce::XmlElement config("fontconfig");
    juce::StringArray paths;
    paths.addTokens(juce::SystemStats::getEnvironmentVariable("JUCE_FONT_PATH", {}), ";,", "");
    paths.removeEmptyStrings(true);
    for (const juce::String& path : paths)
        config.createNewChildElement("dir")->addTextElement(path);
    if (system != nullptr)
        for (const juce::XmlElement* element : system->getChildIterator())
            if ((paths.isEmpty() && element->hasTagName("dir")) || element->hasTagName("cachedir"))
                config.addChildElement(new juce::XmlElement(*element));
    if (config.getChildByName("dir") == nullptr)
        config.createNewChildElement("dir")->addTextElement("/usr/X11R6/lib/X11/fonts");

    FcConfig* made = FcConfigCreate();
    if (made == nullptr)
        return nullptr;
    const juce::String text = config.toString(juce::XmlElement::TextFormat().withoutHeader());
    if (FcConfigParseAndLoadFromMemory(made, reinterpret_cast<const FcChar8*>(text.toRawUTF8()),
                                       FcFalse) == FcFalse ||
        FcConfigBuildFonts(made) == FcFalse)
    {
        FcConfigDestroy(made);
        return nullptr;
    }
    return made;
}

// The configuration, with a reference of the caller's own, or null.
FcConfig* TheConfig()
{
    Cache& cache = TheCache();
    const std::lock_guard<std::mutex> lock(cache.lock);
    if (cache.config == nullptr)
        cache.config = MakeConfig();
    return cache.config != nullptr ? FcConfigReference(cache.config) : nullptr;
}

} // namespace

bool SameFace(juce::Typeface& inLazy, juce::Typeface& inToolkit)
{
    if (inLazy.getName() != inToolkit.getName() || inLazy.getStyle() != inToolkit.getStyle() ||
        inLazy.getAscent() != inToolkit.getAscent() || inLazy.getDescent() != inToolkit.getDescent() ||
        inLazy.getStringWidth(kSample) != inToolkit.getStringWidth(kSample) ||
        inLazy.getStringWidth(kSampleReversed) != inToolkit.getStringWidth(kSampleReversed))
        return false;
    for (const char* c = kSample; *c != '\0'; ++c)
    {
        juce::Path lazy, toolkit;
        if (!inLazy.getOutlineForGlyph(*c, lazy) || !inToolkit.getOutlineForGlyph(*c, toolkit) ||
            !(lazy == toolkit) || lazy.isEmpty() ||
            inLazy.getStringWidth(juce::String::charToString(*c)) !=
                inToolkit.getStringWidth(juce::String::charToString(*c)))
            return false;
    }
    return true;
}

namespace
{
juce::Typeface::Ptr Open(const juce::Typeface::Ptr& inToolkit)
{
    const std::string file = FontFile(inToolkit->getName(), inToolkit->getStyle());
    if (file.empty())
        return nullptr;
    std::string bytes;
    if (Platform::ReadRegularFile(file, kMaxFontFileBytes, bytes) != Platform::FileReadStatus::eRead ||
        bytes.empty())
        return nullptr;
    juce::Typeface::Ptr lazy =
        LazyKerningTypeface::Create(bytes.data(), bytes.size(), inToolkit->getName(), inToolkit->getStyle());
    if (lazy == nullptr || !SameFace(*lazy, *inToolkit))
        return nullptr;
    return lazy;
}
} // namespace

std::string FontFile(const juce::String& inName, const juce::String& inStyle)
{
    KeepFontconfigLoaded();
    FcConfig* config = TheConfig();
    if (config == nullptr)
        return {};
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
    {
        FcConfigDestroy(config);
        return {};
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(inName.toRawUTF8()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(inStyle.toRawUTF8()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    int index = -1;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch && index == 0 && path != nullptr)
        file = reinterpret_cast<const char*>(path);
    // The match's texts may live in the configuration's caches.
    if (match != nullptr)
        FcPatternDestroy(match);
    FcConfigDestroy(config);
    return file;
}

juce::Typeface::Ptr Lazy(const juce::Typeface::Ptr& inToolkit)
{
    if (inToolkit == nullptr || dynamic_cast<LazyKerningTypeface*>(inToolkit.get()) != nullptr ||
        inToolkit->getName().isEmpty())
        return inToolkit;
    Cache& cache = TheCache();
    const std::pair<juce::String, juce::String> key{inToolkit->getName(), inToolkit->getStyle()};
    {
        const std::lock_guard<std::mutex> lock(cache.lock);
        if (cache.typefaces != nullptr)
        {
            const auto found = cache.typefaces->find(key);
            if (found != cache.typefaces->end())
                return found->second != nullptr ? found->second : inToolkit;
        }
    }
    // Opened unlocked: the toolkit's typeface may ask for its fallback font, which comes back here.
    juce::Typeface::Ptr lazy = Open(inToolkit);
    const std::lock_guard<std::mutex> lock(cache.lock);
    if (cache.typefaces == nullptr)
        cache.typefaces = new Typefaces();
    const auto [kept, added] = cache.typefaces->try_emplace(key, lazy);
    return kept->second != nullptr ? kept->second : inToolkit;
}

void Clear()
{
    Cache& cache = TheCache();
    std::unique_ptr<Typefaces> released;
    FcConfig* config = nullptr;
    {
        const std::lock_guard<std::mutex> lock(cache.lock);
        released.reset(std::exchange(cache.typefaces, nullptr));
        std::swap(config, cache.config);
    }
    if (config != nullptr)
        FcConfigDestroy(config);
}
} // namespace Talvesk::JuceTalveskLib::SystemTypefaces
