#pragma once
// The in-memory list of the colour tags that the tags list shows, the tag chosen in the browser
// ("Liked" for the favourites entry), the edit mode in which every tag is listed, and the tag
// operations of the browser's menus. Message thread; refreshes of the attached view are posted
// and run only while the model exists.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
class PresetBrowserController;
}

namespace Talvesk::JuceTalveskLib::UserPresets
{
struct TagEntry
{
    std::string name;
    std::string displayName;
    std::string colour;
    bool showInMenu = false;
    bool operator==(const TagEntry&) const = default;
};

// The tags list as the model drives it.
class ITagsView
{
public:
    virtual ~ITagsView() = default;
    // A full rebuild with inRecreateItems, else a refresh of the existing rows.
    virtual void Rebuild(bool inRecreateItems) = 0;
};

class TagsModel
{
public:
    // The browser mode that lists the presets of the chosen tag.
    static constexpr int32_t kTagsBrowseMode = 2;

    explicit TagsModel(PresetBrowserController& inController);

    void Reload();
    // Reload, and the attached view rebuilt later.
    void ReloadAndRebuildView()
    {
        Reload();
        RebuildViewLater(true);
    }
    // The attached view rebuilt on the message thread (while this model exists).
    void RebuildViewLater(bool inRecreateItems) { PostViewRebuild(inRecreateItems); }
    std::optional<size_t> IndexOf(const std::string& inName) const;
    std::string GetCurrentDisplayName() const;
    // Each edits the tag's file and saves it with its database pass; false when it was not
    // saved.
    bool AddPresetsToTag(const std::vector<std::string>& inPaths, const TagEntry& inTag);
    bool RemovePresetsFromTag(const std::vector<std::string>& inPaths, const TagEntry& inTag);
    bool ReplacePresetInTag(const std::string& inOldPath, const std::string& inNewPath,
                            const TagEntry& inTag);
    bool RenameTag(const TagEntry& inTag, const std::string& inOldDisplayName,
                   const std::string& inNewDisplayName, std::string& outError);
    static std::string GetTagWord() { return "Tag"; }

    const std::vector<TagEntry>& GetEntries() const { return mEntries; }
    bool IsEditMode() const { return mEditMode; }
    void SetEditMode(bool inEditMode) { mEditMode = inEditMode; }
    void SetView(ITagsView* inView) { mView = inView; }
    ITagsView* GetView() const { return mView; }
    const std::string& GetCurrentTagName() const { return mCurrentTagName; }
    void SetCurrentTagName(const std::string& inName) { mCurrentTagName = inName; }

private:
    void PostViewRebuild(bool inRecreateItems);
    void AfterTagsChanged();
    void RefreshTagPresetsInBrowser();

    bool mEditMode = false;
    PresetBrowserController& mController;
    ITagsView* mView = nullptr;
    std::vector<TagEntry> mEntries;
    std::string mCurrentTagName;
    std::shared_ptr<int> mAliveToken = std::make_shared<int>(0);
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
