#include "jucetalvesklib/src/graphics/Fonts/SystemTypefaces.h"

#include "basictools/platform/CheckedFileRead.h"
#include "jucetalvesklib/src/graphics/Fonts/LazyKerningTypeface.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Talvesk::JuceTalveskLib::SystemTypefaces
{
namespace
{
// Capitals and lower case, round and straight, and three kerned pairs.
constexpr const char* kSample = "AVag";
constexpr size_t kMaxFontFileBytes = size_t{64} << 20;

struct Cache
{
    std::mutex lock;
    // Name and style to the lazy typeface, or null where the toolkit's is the one to use.
    std::map<std::pair<juce::String, juce::String>, juce::Typeface::Ptr> typefaces;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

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

// The file fontconfig picks for the name and style, or empty unless it is a file's first face.
std::string FontFile(const juce::String& inName, const juce::String& inStyle)
{
    KeepFontconfigLoaded();
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(inName.toRawUTF8()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(inStyle.toRawUTF8()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    int index = -1;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch && index == 0 && path != nullptr)
        file = reinterpret_cast<const char*>(path);
    if (match != nullptr)
        FcPatternDestroy(match);
    return file;
}

bool SameFace(juce::Typeface& inLazy, juce::Typeface& inToolkit)
{
    if (inLazy.getName() != inToolkit.getName() || inLazy.getStyle() != inToolkit.getStyle() ||
        inLazy.getAscent() != inToolkit.getAscent() || inLazy.getDescent() != inToolkit.getDescent() ||
        inLazy.getStringWidth(kSample) != inToolkit.getStringWidth(kSample))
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

juce::Typeface::Ptr Lazy(const juce::Typeface::Ptr& inToolkit)
{
    if (inToolkit == nullptr || dynamic_cast<LazyKerningTypeface*>(inToolkit.get()) != nullptr ||
        inToolkit->getName().isEmpty())
        return inToolkit;
    Cache& cache = TheCache();
    const std::pair<juce::String, juce::String> key{inToolkit->getName(), inToolkit->getStyle()};
    {
        const std::lock_guard<std::mutex> lock(cache.lock);
        const auto found = cache.typefaces.find(key);
        if (found != cache.typefaces.end())
            return found->second != nullptr ? found->second : inToolkit;
    }
    // Opened unlocked: the toolkit's typeface may ask for its fallback font, which comes back here.
    juce::Typeface::Ptr lazy = Open(inToolkit);
    const std::lock_guard<std::mutex> lock(cache.lock);
    const auto [kept, added] = cache.typefaces.try_emplace(key, lazy);
    return kept->second != nullptr ? kept->second : inToolkit;
}

void Clear()
{
    Cache& cache = TheCache();
    std::map<std::pair<juce::String, juce::String>, juce::Typeface::Ptr> released;
    {
        const std::lock_guard<std::mutex> lock(cache.lock);
        released.swap(cache.typefaces);
    }
}
} // namespace Talvesk::JuceTalveskLib::SystemTypefaces
