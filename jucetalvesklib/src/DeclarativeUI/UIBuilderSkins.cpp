/*
 * Scans a folder for XML files that describe skins, picks the current one from a stored preference
 * and publishes it to the builder as a string constant. UIBuilder::LoadSkins drives the work: it
 * resets the shared state, has ReadSkins build the sorted list, then hands that list and the
 * preference to SelectSkin. The list and the current name live in mShared, while ReadSkins and
 * SelectSkin work on their arguments alone.
 */
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderSkins.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <rapidxml/rapidxml.hpp>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderNames.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
constexpr const char* kSkinConstant = "__SKIN__";

int ReadSyntaxVersion(const rapidxml::xml_node<char>& inRoot)
{
    const auto* attribute = inRoot.first_attribute("syntax_version");
    if (attribute == nullptr)
        return 1;
    try
    {
        // std::stoi reads the leading number, so "2" and "2.1" both give 2. Text without a number,
        // or a number too large for int, throws and counts as version 1, like a missing attribute.
        return std::stoi(attribute->value());
    }
    catch (const std::exception&)
    {
        return 1;
    }
}
} // namespace

std::vector<SkinRecord> ReadSkins(const std::string& inFolder, int inSyntaxVersion)
{
    std::vector<SkinRecord> skins;
    std::error_code error;
    if (!std::filesystem::is_directory(inFolder, error))
        return skins;
    TLOG("gui", eLogInfo, "Found skin folder: " << inFolder);

    std::set<std::string> subskins;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder, error))
    {
        if (!entry.is_regular_file(error) || entry.path().extension() != ".xml")
            continue;
        const std::string fileName = entry.path().filename().string();
        std::string text;
        if (Platform::ReadRegularFile(entry.path().string(), Platform::kMaxSettingsFileBytes, text) !=
            Platform::FileReadStatus::eRead)
            throw CException("template-xml-file: File " + fileName + " not found", kUIBuilderSource, 1511);
        // rapidxml parses in place and needs a zero-terminated, writable buffer. The document's
        // names and values point into text, so text must outlive document and stay unchanged while
        // nodes are read.
        text.push_back('\0');
        rapidxml::xml_document<char> document;
        try
        {
            document.parse<0>(text.data());
        }
        catch (const rapidxml::parse_error& e)
        {
            TLOG("gui", eLogError, "Skin file " << fileName << " skipped: " << e.what());
            continue;
        }
        const auto* root = document.first_node();
        if (root == nullptr || ReadSyntaxVersion(*root) != inSyntaxVersion)
            continue;
        const auto* skin = root->first_node("skin");
        if (skin == nullptr)
            continue;
        SkinRecord record;
        record.mName = entry.path().stem().string();
        const auto* display = skin->first_attribute("display-name");
        record.mDisplayName = display != nullptr ? std::string(display->value()) : record.mName;
        for (const auto* sub = skin->first_node("subskin"); sub != nullptr;
             sub = sub->next_sibling("subskin"))
        {
            const auto* file = sub->first_attribute("filename");
            if (file == nullptr)
                throw CException("Missing attribut filename which is mandatory for subskin",
                                 kUIBuilderSource, 3395);
            // Each subskin's file goes into the set, but mFile is overwritten, so with two
            // subskins "a" and "b" both are hidden later and mFile ends as "b".
            subskins.insert(file->value());
            record.mFile = file->value();
        }
        skins.push_back(std::move(record));
    }
    // Removal waits until the whole folder is read, because directory order is unspecified and a
    // subskin may come before the skin that names it. The "filename" value is compared as written
    // with the name without extension: "dark_small" removes the record of dark_small.xml.
    std::erase_if(skins, [&](const SkinRecord& inSkin) { return subskins.count(inSkin.mName) != 0; });
    std::sort(skins.begin(), skins.end(),
              [](const SkinRecord& inA, const SkinRecord& inB) { return inA.mName < inB.mName; });
    return skins;
}

std::optional<std::string> SelectSkin(const std::vector<SkinRecord>& inSkins,
                                      const std::optional<std::string>& inStored, int inSlot)
{
    if (!inStored)
        return std::nullopt;
    const auto found = std::find_if(inSkins.begin(), inSkins.end(), [&](const SkinRecord& inSkin)
                                    { return inSkin.mName == *inStored || inSkin.mFile == *inStored; });
    // A match through mFile still returns the record's own name: with mName "dark" and mFile
    // "dark_small", a stored "dark_small" gives "dark".
    if (found != inSkins.end())
        return found->mName;
    if (inSlot == 0)
        throw CException("[UIBuilder] Default value for __SKIN__ macro is not a valid skin (" +
                             *inStored + ")",
                         kUIBuilderSource, 3433);
    return inSkins.size() == 1 ? inSkins.front().mName : std::string();
}

void UIBuilder::LoadSkins()
{
    // Cleared before anything can return or throw, so a reload that finds no folder leaves no skin
    // or constant from the previous load.
    mShared.mCurrentSkin.clear();
    mShared.mSkins.clear();
    mShared.RemoveStringConstant(kSkinConstant);
    std::string folder;
    if (!Resources::GetInstance()->FindFile(GetSkinsFolder(), folder, false))
        return;
    mShared.mSkins = ReadSkins((std::filesystem::path(folder) / GetSkinsFolder()).string(),
                               mShared.GetSyntaxVersion());
    std::optional<std::string> stored;
    std::string value;
    if (mPreferences != nullptr && mPreferences->GetTextPreference(kSkinConstant, value, 0))
        stored = value;
    // This tests whether a value is present, not whether it is empty: an empty name from
    // SelectSkin still defines the constant. Without preferences or a stored value, the list is
    // filled but the constant stays undefined.
    if (const std::optional<std::string> skin = SelectSkin(mShared.mSkins, stored, mShared.mSlotIndex))
    {
        mShared.mCurrentSkin = *skin;
        mShared.AddStringConstant(kSkinConstant, *skin, true);
    }
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
