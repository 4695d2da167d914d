#pragma once
// The popup menus that pick a preset without opening the browser: the Pack menu (all packs, each
// factory pack, each user pack, each split by type) and the Types menu (all presets, the
// browser's current results, one submenu per type, subtype or characteristic). Item id k stands
// for entry k-1 of the entry table, so a choice turns back into a preset identity and a part.
// The database answers come from the browser controller through IPresetMenuQueries. Message
// thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib
{
// A preset query with every filter the menus use; empty texts and lists filter nothing.
struct PresetMenuFilter
{
    int32_t mModeFilter = 2;
    int32_t mInstrument = 105;
    std::string mPack;
    // 0 factory, 1 user, 2 both.
    int32_t mFactoryFilter = 2;
    std::string mType;
    std::string mSubtype;
    // Every one required.
    std::vector<std::string> mCharacteristics;
};

// The preset database's answers behind the menus, as the browser controller gives them.
class IPresetMenuQueries
{
public:
    virtual ~IPresetMenuQueries() = default;
    // inKind: 0 factory packs, 1 user packs.
    virtual std::vector<std::string> GetBankNames(int32_t inKind, int32_t inModeFilter,
                                                  int32_t inInstrument) = 0;
    virtual std::vector<std::string> GetPresetTypeNames(int32_t inModeFilter, const std::string& inPack,
                                                        int32_t inFactoryFilter,
                                                        int32_t inInstrument) = 0;
    virtual std::vector<PresetDataId> GetPresets(int32_t inModeFilter, int32_t inInstrument) = 0;
    virtual std::vector<PresetDataId> GetFilteredPresets(const PresetMenuFilter& inFilter) = 0;
    // The browser's current result list.
    virtual std::vector<PresetDataId> GetCurrentResults() = 0;
    // The selected items of the browser's types and subtypes filters.
    virtual std::vector<std::string> GetSelectedTypes() = 0;
    virtual std::vector<std::string> GetSelectedSubtypes() = 0;
    virtual int32_t GetBrowsingMode() = 0;
    virtual bool HasActiveFilters() = 0;
};

// Whether two identities name the same preset of the menus: its name, bank, factory flag,
// instrument and mode. The database's records carry less than a preset file's identity.
bool IsSameMenuPreset(const PresetDataId& inA, const PresetDataId& inB);

class PresetPopupMenu : public IPresetManager::IListener
{
public:
    enum class MenuKind : int32_t
    {
        kPack = 0,
        kTypes = 1,
    };
    // List modes.
    static constexpr int32_t kListSingle = 0;
    static constexpr int32_t kListMulti = 1;
    static constexpr int32_t kListAll = 2;
    // No instrument filter.
    static constexpr int32_t kAnyInstrument = 105;

    struct Entry
    {
        PresetDataId mId;
        int32_t mPart = 0;
    };
    struct Characteristic
    {
        std::string mName;
        std::vector<std::string> mValues;
    };

    PresetPopupMenu(IPresetManager& inPresetManager, int32_t inListMode, bool inShowMultiChildren);
    ~PresetPopupMenu() override;
    PresetPopupMenu(const PresetPopupMenu&) = delete;
    PresetPopupMenu& operator=(const PresetPopupMenu&) = delete;

    // inShownCharacteristics: "Name[Value[Value;Name|Default;Default".
    void SetDisplayOptions(bool inShowSubtypes, const std::string& inShownCharacteristics,
                           bool inPreserveTypeOrder);
    static std::vector<Characteristic> ParseShownCharacteristics(const std::string& inText);

    // Refills the entry table and returns the menu of inKind. Throws std::runtime_error without
    // a browser controller that answers preset queries.
    MenuModel BuildMenu(MenuKind inKind);
    // Builds and shows the menu for inOwner; inDone gets TakeChoice's answer unless inOwner is
    // gone by then.
    void ShowPopupMenu(MenuKind inKind, juce::Component& inOwner, std::function<void(int32_t)> inDone);
    // The answer to a shown menu: inItemId with its entry selected, 0 when nothing valid was
    // chosen (dismissed, or an id beyond the entry table: logged, the selection kept).
    int32_t TakeChoice(int32_t inItemId);

    const Entry& GetSelected() const { return mSelected; }
    void SetSelected(const Entry& inSelected) { mSelected = inSelected; }
    const std::vector<Entry>& GetEntries() const { return mEntries; }
    int32_t GetBrowserResultsCount() const { return mBrowserResultsCount; }
    int32_t GetAllPresetsCount() const { return mAllPresetsCount; }
    int32_t GetInstrument() const { return mInstrument; }
    int32_t GetListMode() const { return mListMode; }
    bool GetShowMultiChildren() const { return mShowMultiChildren; }
    int32_t GetPresetModeFilter() const { return mPresetModeFilter; }
    void SetShowBrowserResults(bool inShow) { mShowBrowserResults = inShow; }
    void SetTarget(juce::Component* inTarget) { mTarget = inTarget; }
    // Types whose subtypes are listed in place of the type.
    std::vector<std::string> mSubtypeTypes;

    // IPresetManager::IListener.
    void OnPresetManagerChanged() override { mEntries.clear(); }
    // The entries list the library, not the current preset.
    void OnCurrentPresetChanged() override {}

private:
    struct TypeEntry
    {
        bool mTicked = false;
        std::string mSubtype;
        std::string mType;
        std::string mLabel;
    };

    IPresetMenuQueries& Queries() const;
    void ChooseInstrument();
    MenuModel BuildPackMenu();
    MenuModel BuildTypesMenu(const std::string& inPack, int32_t inFactoryFilter);
    MenuModel AddPresetsToMenu(const std::string& inPack, int32_t inFactoryFilter,
                               const std::string& inType, const std::string& inSubtype,
                               const std::vector<std::string>& inCharacteristics);
    MenuModel AddPresetItems(const std::vector<PresetDataId>& inPresets);
    MenuModel AddBrowserResultItems();
    bool IsSelected(const PresetDataId& inId) const;

    IPresetManager& mPresetManager;
    int32_t mListMode;
    bool mShowMultiChildren;
    int32_t mInstrument = 60;
    int32_t mPresetModeFilter = 2;
    bool mShowBrowserResults = true;
    bool mShowSubtypes = false;
    std::vector<Characteristic> mShownCharacteristics;
    bool mPreserveTypeOrder = false;
    Entry mSelected;
    std::vector<Entry> mEntries;
    int32_t mBrowserResultsCount = 0;
    int32_t mAllPresetsCount = 0;
    juce::Component* mTarget = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
