/*
 * Reads the tag rows from the preset database into memory and carries out tag edits through
 * TagFile. Edits go to the tag's file first, and what is on screen is refreshed afterwards. A
 * change to the set or naming of tags reloads the entries, posts a view rebuild and updates the
 * browse tree, while a change to a tag's presets can refresh just the preset list. Exceptions
 * thrown during an edit are logged and turned into a false result, so callers check the return
 * value.
 */
#include "jucetalvesklib/src/UserPresets/TagsModel.h"

#include <juce_events/juce_events.h>

#include "basictools/log/CLog.h"
#include "constants/PluginMainConstants.h"
#include "jucetalvesklib/src/Json/TagFile.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
TagsModel::TagsModel(PresetBrowserController& inController) : mController(inController) {}

// Replaces the whole list, so indexes from IndexOf and references into the entries are stale
// afterwards. Changing the edit mode has no effect on the entries until this runs again.
void TagsModel::Reload()
{
    mEntries.clear();
    std::string statement =
        "SELECT DISTINCT t.name, t.display_name, t.color, t.show_in_menu FROM Tags_V2 t ";
    if (!mEditMode)
        statement += "WHERE t.show_in_menu = 1 ";
    statement += "ORDER BY t.idx";
    mController.GetModel().GetDatabase().execute(
        statement,
        [&](int inColumns, char** inValues, char**)
        {
            if (inColumns < 4)
                return 0;
            // A NULL column becomes empty text, because building a std::string from a null pointer
            // is undefined. A NULL show_in_menu therefore goes through atoi as 0 and gives
            // showInMenu false.
            const auto text = [&](int inColumn)
            { return inValues[inColumn] ? inValues[inColumn] : ""; };
            mEntries.push_back({text(0), text(1), text(2), std::atoi(text(3)) != 0});
            return 0;
        });
}

std::optional<size_t> TagsModel::IndexOf(const std::string& inName) const
{
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].name == inName)
            return i;
    return std::nullopt;
}

// The liked entry is answered before the lookup, so it needs no row in the list. A tag hidden from
// the menu is not loaded outside edit mode, so its display name comes back empty even while it is
// current.
std::string TagsModel::GetCurrentDisplayName() const
{
    if (mCurrentTagName == PluginMainConstants::kLikedTagName)
        return std::string(PluginMainConstants::kLikedTagName);
    if (const auto index = IndexOf(mCurrentTagName); index && !mCurrentTagName.empty())
        return mEntries[*index].displayName;
    return {};
}

void TagsModel::PostViewRebuild(bool inRecreateItems)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    // The queued call can outlive the model, so it holds a weak token and touches this only after
    // checking it. mView is read when the call runs, so a view detached in the meantime is not
    // called.
    std::weak_ptr<int> alive = mAliveToken;
    juce::MessageManager::callAsync(
        [this, alive, inRecreateItems]
        {
            if (!alive.expired() && mView)
                mView->Rebuild(inRecreateItems);
        });
}

void TagsModel::AfterTagsChanged()
{
    Reload();
    PostViewRebuild(true);
    // The browser's favourites entries (the hardware browse tree) list the tags of the menu.
    mController.AddFavoritesBranch();
}

// In other browse modes the preset list does not depend on the tag's contents, so no refresh is
// requested.
void TagsModel::RefreshTagPresetsInBrowser()
{
    if (mController.GetBrowseMode() == kTagsBrowseMode)
        mController.RefreshPresetList(true, true);
}

bool TagsModel::AddPresetsToTag(const std::vector<std::string>& inPaths, const TagEntry& inTag)
{
    try
    {
        TagFile file(inTag.name, mController);
        // Taken before the presets are added, since the record is compared again after saving.
        // Going from false to true means the menu gained a tag and the entries are reloaded; a tag
        // already shown skips that.
        const bool shownBefore = file.GetRecord().show_in_menu;
        for (const std::string& path : inPaths)
            file.AddPreset(path);
        const bool saved = file.Save(true);
        if (!shownBefore && file.GetRecord().show_in_menu)
            AfterTagsChanged();
        RefreshTagPresetsInBrowser();
        return saved;
    }
    catch (const std::exception& inError)
    {
        TLOG("GUI", eLogError, "Tag " << inTag.name << " not changed: " << inError.what());
    }
    return false;
}

bool TagsModel::RemovePresetsFromTag(const std::vector<std::string>& inPaths, const TagEntry& inTag)
{
    try
    {
        TagFile file(inTag.name, mController);
        for (const std::string& path : inPaths)
            file.RemovePreset(path);
        const bool saved = file.Save(true);
        RefreshTagPresetsInBrowser();
        return saved;
    }
    catch (const std::exception& inError)
    {
        TLOG("GUI", eLogError, "Tag " << inTag.name << " not changed: " << inError.what());
    }
    return false;
}

// Unlike adding and removing, this does not refresh the browser's preset list; that is left to the
// caller.
bool TagsModel::ReplacePresetInTag(const std::string& inOldPath, const std::string& inNewPath,
                                   const TagEntry& inTag)
{
    try
    {
        TagFile file(inTag.name, mController);
        file.ReplacePresetPath(inOldPath, inNewPath);
        return file.Save(true);
    }
    catch (const std::exception& inError)
    {
        TLOG("GUI", eLogError, "Tag " << inTag.name << " not changed: " << inError.what());
    }
    return false;
}

// Changes only the display name: the file is opened by inTag.name, so a current tag stored by name
// stays valid. An unchanged name succeeds without writing. On failure outError holds the text for
// the user; on success it is left untouched.
bool TagsModel::RenameTag(const TagEntry& inTag, const std::string& inOldDisplayName,
                          const std::string& inNewDisplayName, std::string& outError)
{
    if (inOldDisplayName == inNewDisplayName)
        return true;
    PresetBrowserModel& model = mController.GetModel();
    if (model.GetTagNameFromDisplayName(inOldDisplayName).empty())
        return outError = "This tag does not exist", false;
    if (!model.GetTagNameFromDisplayName(inNewDisplayName).empty())
        return outError = "This tag already exists", false;
    if (const int32_t code = ValidateName(inNewDisplayName); code != 0)
        return outError = GetNameValidationErrorMessage(code, GetTagWord()), false;
    try
    {
        TagFile file(inTag.name, mController);
        if (!file.SetDisplayName(inNewDisplayName) || !file.Save(false))
            return outError = "The tag could not be renamed.", false;
    }
    catch (const std::exception& inError)
    {
        TLOG("GUI", eLogError, "Tag " << inTag.name << " not renamed: " << inError.what());
        return outError = "The tag could not be renamed.", false;
    }
    AfterTagsChanged();
    return true;
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
