/*
 * Turns the conversion file into two lookup tables and uses them to name a browser row's images
 * and icon. One function finds the path, the next reads the file at that path into an
 * MCBItemNames, and the naming functions look a row's key up in those tables. Nothing is kept
 * between calls, and a key without an entry can still serve as the name itself, so a row needs no
 * line in the file.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBItemConversion.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <exception>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "basictools/strings/PathUtils.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
constexpr const char* kItemLogCategory = "gui";
} // namespace

std::string ResolveConversionFilePath(const std::string& inText, const std::string& inSharedFolder,
                                      Resources& inResources)
{
    std::string path = inText;
    if (!inSharedFolder.empty())
    {
        const std::string shared = ToNativeSeparators(inSharedFolder);
        // The second constant serves as a prefix, so a separator is added when it is missing:
        // "/a/shared" and "/a/shared/" both give "/a/shared/orv8_images/".
        const std::string folder = shared.empty() || shared.back() == '/' ? shared : shared + "/";
        const ConstantTable variables = {{"__SHARED__", shared},
                                         {"IMG_SHARED_PATH_ORV8", folder + "orv8_images/"}};
        path = GetConstantValue(inText, variables);
    }
    // A text changed by the substitution is returned without a check that the file exists. A text
    // without a known constant goes on to the resource lookup, even when the shared folder is
    // known.
    if (path != inText)
        return path;
    std::string folder;
    if (inResources.FindFile(inText, folder, false))
        return folder + inText;
    return inText;
}

void ReadItemConversionFile(const std::string& inPath, MCBItemNames& ioNames)
{
    const std::string path = ToNativeSeparators(inPath);
    std::string text;
    if (Platform::ReadRegularFile(path, Platform::kMaxSettingsFileBytes, text) !=
        Platform::FileReadStatus::eRead)
        return;
    try
    {
        size_t start = 0;
        std::vector<std::string> fields;
        while (start < text.size())
        {
            // The last line may lack its line feed; it then ends with the text.
            size_t end = text.find('\n', start);
            const size_t next = end == std::string::npos ? text.size() : end + 1;
            if (end == std::string::npos)
                end = text.size();
            if (end > start && text[end - 1] == '\r')
                --end;
            std::string line = text.substr(start, end - start);
            // Advanced before the line is examined, because the "continue" below would otherwise
            // repeat the same line forever.
            start = next;
            // Nothing follows a final ";".
            if (!line.empty() && line.back() == ';')
                line.pop_back();
            // Adjacent separators give empty fields. With one final ";" already dropped, "a;b;"
            // has two fields and is ignored, while "a;b;;" has three and lists "a" with an empty
            // icon.
            boost::algorithm::split(fields, line, boost::algorithm::is_any_of(";"));
            if (fields.size() < 3 || fields[0].empty())
                continue;
            // emplace leaves an existing key alone, which is what makes the first line of a key
            // win.
            ioNames.mImageNames.emplace(fields[0], fields[1]);
            ioNames.mIconNames.emplace(fields[0], fields[2]);
        }
    }
    catch (const std::exception&)
    {
        TLOG(kItemLogCategory, eLogError, "The item conversion file is not valid " << inPath);
    }
}

std::string LowerItemName(std::string_view inName)
{
    std::string lower(inName);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string ItemImageBase(const MCBItemNames& inNames, const std::string& inKey)
{
    const auto it = inNames.mImageNames.find(inKey);
    return it != inNames.mImageNames.end() && !it->second.empty() ? it->second : inKey;
}

std::string ItemIconName(const MCBItemNames& inNames, const std::string& inKey,
                         bool inUseDefaultFactoryIcon, bool inIsFactory)
{
    const auto it = inNames.mIconNames.find(inKey);
    if (it != inNames.mIconNames.end() && !it->second.empty())
        return it->second;
    // A key listed with an empty icon does not get here with the end iterator, so it takes the key
    // as its icon even for a factory item.
    if (it == inNames.mIconNames.end() && inUseDefaultFactoryIcon && inIsFactory)
        return "talvesk";
    return inKey;
}

std::vector<MCBStateImage> ItemStateImages(const std::string& inFolder, const std::string& inBase,
                                           const std::string& inExtension)
{
    // With "img", "piano" and ".png", the hover-off role gets "img/piano_hover_off.png" and falls
    // back to "img/piano_off.png".
    const std::string prefix = inFolder + "/" + inBase + "_";
    const auto file = [&](const char* inState) { return prefix + inState + inExtension; };
    return {
        {"img-off", file("off"), ""},
        {"img-hover-off", file("hover_off"), file("off")},
        {"img-on", file("on"), ""},
        {"img-hover-on", file("hover_on"), file("on")},
        {"img-pre-selected", file("pre_selected"), file("on")},
    };
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
