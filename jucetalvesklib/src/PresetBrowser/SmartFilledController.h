#pragma once
// The preset browser's filter columns: banks, types, subtypes, characteristics, instruments,
// sound designers and artists. A column knows the lookup table and the Preset_Id column of its
// items; it lists its items under the current filter, keeps them with the selected items and the
// matching items (those that still lead to presets under the whole filter), gives its condition
// to the result query and keeps its views up to date.
//
// Item names come from preset files: every statement binds them, none pastes them. Members of
// the browser controller, their owner. Message thread.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/SqlStatement.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SmartComponent;
}
class PresetBrowserController;
class IFilterColumnView;

struct SmartFilledControllerConfig
{
    std::string mTableName;
    // The Preset_Id column that holds the item's key, without alias.
    std::string mPresetColumn;
    std::string mDisplayName;
    std::string mTableAlias;
    // An optional extra condition on the lookup table (program text, never outside input).
    std::string mConditionColumn;
    std::string mConditionValue;
    // 0 " = ", 1 " != ".
    int32_t mConditionOperator = 0;
    bool mSorted = true;
    bool mMultiSelect = false;
};

// The item a column offers in "All" mode.
inline constexpr const char* kAllItemName = "All";

class SmartFilledController
{
public:
    SmartFilledController() = default;
    virtual ~SmartFilledController();
    SmartFilledController(const SmartFilledController&) = delete;
    SmartFilledController& operator=(const SmartFilledController&) = delete;

    // --- Virtual operations ------------------------------------------------------------------
    // Stores the configuration and the owner; reads the items' descriptions.
    virtual void Init(const SmartFilledControllerConfig& inConfig,
                      PresetBrowserController* inOwner);
    // Forgets a view that goes away.
    virtual void DetachView(IFilterColumnView* /*inView*/) {}
    virtual void DetachAllViews();
    // The statement listing the column's items: inPrefix, the select of the item column and
    // inExtraColumns, " FROM Preset_Id pi ", inJoins, inWhere (empty or from " WHERE ").
    virtual SqlStatement BuildListQuery(const std::string& inJoins, const SqlStatement& inWhere,
                                        const std::string& inAlias,
                                        const SqlStatement& inExtraColumns,
                                        const std::string& inPrefix);
    virtual void LoadItems(const SqlStatement& inQuery, bool inPruneSelection);
    // Stable, ignoring case, when the column is sorted.
    virtual void SortItems(std::vector<std::string>& ioNames);
    virtual std::string GetItemImage(const std::string& inName);
    // After a click: whether the filter panel stays open (multiple choice or Ctrl held).
    virtual void OnItemClicked(bool inClosePanel, bool inCtrlHeld);
    virtual void ShowItemDescription(const std::string& inItemText, int32_t inCentreX,
                                     int32_t inCentreY);
    virtual void ClearSelection(bool inNotify) { SetSelectedItems({}, inNotify); }
    virtual void RefreshViews();
    virtual void NotifySelectionChanged();
    virtual void SetCurrentIndex(int32_t inIndex, bool inHighlight);
    virtual void ToggleCurrentItem();
    virtual std::vector<int32_t> GetEnabledIndices();
    virtual std::vector<std::string> GetEnabledItems();
    virtual std::vector<int32_t> GetMatchingIndices();
    virtual int32_t GetNextEnabledIndex(int32_t inCurrent, int32_t inStep, bool inUnitStep);
    virtual std::string GetItemAt(int32_t inIndex);
    virtual void OnSelectionReplaced() {}
    virtual int32_t IndexOfItem(const std::string& inName);
    // The column's condition for the preset query (empty when it does not filter); may add
    // the joins it needs.
    virtual void BuildWhereFragment(const std::string& inSeparator, SqlStatement& outFragment,
                                    std::string& ioJoins);
    // Key and item name of every row of the column's table that can be listed: what a preset's
    // key in that table stands for in the column.
    virtual SqlStatement BuildKeyNameQuery() const;

    // --- Other operations --------------------------------------------------------------------
    void AddView(IFilterColumnView* inView);
    virtual void SetHomeView(IFilterColumnView* inView);
    // The selection rule of a click: in a single-choice column a plain click replaces the
    // choice, an additive one adds; a click on a chosen item removes it.
    void ToggleItem(const std::string& inName, bool inAdditive, bool inNotify);
    void SetSelectedItems(const std::vector<std::string>& inNames, bool inNotify);
    std::vector<std::string> GetSelectedItems() const;
    bool IsSelected(const std::string& inName) const { return mSelectedItems.count(inName) != 0; }
    void SetMatchingItems(const std::vector<std::string>& inNames);
    void SetMatchingNames(const std::set<std::string>& inNames);
    bool IsMatching(const std::string& inName) const { return mMatchingItems.count(inName) != 0; }
    bool IsItemEnabled(const std::string& inName, bool inAcceptEmpty) const;
    void SetEnabled(bool inEnabled);
    void SetAllItemMode(bool inShow, bool inHideInList);
    // "(column=k1<sep>column=k2)" from the keys of the names; nothing for no key.
    void BuildKeyFragment(const std::string& inSeparator, SqlStatement& ioFragment,
                          const std::vector<std::string>& inNames);
    // The keys of the rows of the column's table that the names (empty ones left out) stand
    // for, as BuildKeyFragment tests them.
    std::vector<int64_t> LookUpKeys(const std::vector<std::string>& inNames);

    const SmartFilledControllerConfig& GetConfig() const { return mConfig; }
    PresetBrowserController* GetOwner() const { return mOwner; }
    const std::vector<IFilterColumnView*>& GetViews() const { return mViews; }
    IFilterColumnView* GetHomeView() const { return mHomeView; }
    const std::vector<std::string>& GetItems() const { return mItems; }
    const std::set<std::string>& GetSelectedSet() const { return mSelectedItems; }
    const std::set<std::string>& GetMatchingSet() const { return mMatchingItems; }
    const std::map<std::string, std::string>& GetDescriptions() const { return mDescriptions; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    bool IsColumnUsed() const { return mColumnUsed; }
    void SetColumnUsed(bool inUsed) { mColumnUsed = inUsed; }
    bool IsEnabled() const { return mEnabled; }
    bool IsTrackingMatching() const { return mTrackMatching; }
    void SetTrackMatching(bool inTrack) { mTrackMatching = inTrack; }
    bool IsAllItemMode() const { return mAllItemMode; }
    bool IsAllItemHidden() const { return mAllItemHidden; }
    void SetUseDisplayName(bool inUse) { mUseDisplayName = inUse; }
    void SetAcceptEmptyName(bool inAccept) { mAcceptEmptyName = inAccept; }
    bool GetAcceptEmptyName() const { return mAcceptEmptyName; }

protected:
    // "display_name" or "name".
    std::string NameColumn() const { return mUseDisplayName ? "display_name" : "name"; }
    // The rules of the enabled indices and the cursor on a list of names.
    std::vector<int32_t> EnabledIndicesIn(const std::vector<std::string>& inList) const;
    int32_t NextEnabledIndexIn(const std::vector<std::string>& inList, int32_t inCurrent,
                               int32_t inStep, bool inUnitStep) const;
    // The base list load: "All" first when shown, the first column of every row.
    void LoadItemNames(const SqlStatement& inQuery);
    void SetItemsOfViews(const std::vector<std::string>& inItems);

    PresetBrowserController* mOwner = nullptr;
    std::vector<IFilterColumnView*> mViews;
    IFilterColumnView* mHomeView = nullptr;
    SmartFilledControllerConfig mConfig;
    bool mColumnUsed = true;
    bool mEnabled = true;
    bool mTrackMatching = true;
    bool mAcceptEmptyName = true;
    bool mAllItemMode = false;
    bool mAllItemHidden = false;
    int32_t mCurrentIndex = -1;
    bool mUseDisplayName = false;
    std::vector<std::string> mItems;
    std::set<std::string> mSelectedItems;
    std::set<std::string> mMatchingItems;
    std::map<std::string, std::string> mDescriptions;
};

// The bank columns: "Factory" last, factory banks before user banks, each by lower-case name;
// bank icons kept under product ids copied to images named after the bank.
class PacksController : public SmartFilledController
{
public:
    SqlStatement BuildListQuery(const std::string& inJoins, const SqlStatement& inWhere,
                                const std::string& inAlias, const SqlStatement& inExtraColumns,
                                const std::string& inPrefix) override;
    void LoadItems(const SqlStatement& inQuery, bool inPruneSelection) override;
    std::string GetItemImage(const std::string& inName) override;
    void RefreshViews() override;
    void SetHomeView(IFilterColumnView* inView) override;
    const std::map<std::string, int32_t>& GetPackProducts() const { return mPackProducts; }
    const std::string& GetIconsFolder() const { return mIconsFolder; }

private:
    std::vector<std::string> HomeItems() const;

    std::map<std::string, int32_t> mPackProducts;
    std::string mIconsFolder;
};

// The types column: a fixed order, other names left out; its condition takes the subtypes'.
class FilterTypesController : public SmartFilledController
{
public:
    void SortItems(std::vector<std::string>& ioNames) override;
    void RefreshViews() override;
    void OnSelectionReplaced() override;
    void BuildWhereFragment(const std::string& inSeparator, SqlStatement& outFragment,
                            std::string& ioJoins) override;
    // The selected types the condition tests by type: those without a chosen subtype.
    std::vector<std::string> TypesWithoutChosenSubtype() const;
};

// The subtypes column: subtypes grouped under their types, one view per type.
class FilterSubtypesController : public SmartFilledController
{
public:
    void LoadItems(const SqlStatement& inQuery, bool inPruneSelection) override;
    void DetachView(IFilterColumnView* inView) override;
    void RefreshViews() override;
    void SetCurrentIndex(int32_t inIndex, bool inHighlight) override;
    std::vector<int32_t> GetEnabledIndices() override;
    std::vector<std::string> GetEnabledItems() override;
    int32_t GetNextEnabledIndex(int32_t inCurrent, int32_t inStep, bool inUnitStep) override;
    std::string GetItemAt(int32_t inIndex) override;

    // The type's subtypes, "All" first in "All" mode; empty for a type not listed.
    std::vector<std::string> SubtypesOfType(const std::string& inType) const;
    // The types that the chosen subtypes belong to in the database; none while "All" is chosen.
    std::set<std::string> TypesOfSelectedSubtypes() const;
    void RegisterTypeView(const std::string& inType, IFilterColumnView* inView);
    const std::vector<std::pair<std::string, std::vector<std::string>>>& GetSubtypesByType() const
    {
        return mSubtypesByType;
    }

private:
    // The first selected type of the types column; empty without one.
    std::string SelectedType() const;
    const std::vector<std::string>& NavigationList(std::vector<std::string>& ioStorage) const;

    std::vector<std::pair<std::string, IFilterColumnView*>> mTypeViews;
    std::vector<std::pair<std::string, std::vector<std::string>>> mSubtypesByType;
};

// The characteristics column: characteristics by their type, one view per type; a preset must
// hold every selected characteristic.
class FilterCharacteristicsController : public SmartFilledController
{
public:
    SqlStatement BuildListQuery(const std::string& inJoins, const SqlStatement& inWhere,
                                const std::string& inAlias, const SqlStatement& inExtraColumns,
                                const std::string& inPrefix) override;
    void LoadItems(const SqlStatement& inQuery, bool inPruneSelection) override;
    void DetachAllViews() override;
    void RefreshViews() override;
    void SetCurrentIndex(int32_t inIndex, bool inHighlight) override;
    std::vector<int32_t> GetEnabledIndices() override;
    std::vector<std::string> GetEnabledItems() override;
    int32_t GetNextEnabledIndex(int32_t inCurrent, int32_t inStep, bool inUnitStep) override;
    std::string GetItemAt(int32_t inIndex) override;
    int32_t IndexOfItem(const std::string& inName) override;
    void BuildWhereFragment(const std::string& inSeparator, SqlStatement& outFragment,
                            std::string& ioJoins) override;
    SqlStatement BuildKeyNameQuery() const override;
    // The keys of the selected characteristics that can be listed (those with a type).
    std::vector<int64_t> SelectedKeys() const;

    void RegisterTypeView(const std::string& inName, IFilterColumnView* inView);
    std::vector<std::string> CharacteristicsOfType(const std::string& inType) const;
    const std::map<std::string, std::vector<std::string>>& GetCharacteristicsByType() const
    {
        return mCharacteristicsByType;
    }
    void SetCurrentType(std::string inType) { mCurrentType = std::move(inType); }
    const std::string& GetCurrentType() const { return mCurrentType; }

private:
    // The list of the part of inName after its last space.
    std::vector<std::string> ListOfTypeView(const std::string& inName) const;

    std::vector<std::pair<std::string, IFilterColumnView*>> mTypeViews;
    std::map<std::string, std::vector<std::string>> mCharacteristicsByType;
    std::string mCurrentType;
};

// The instruments column (the instrument's variations by display name); "Multi" alone selects
// the multi presets of the host product.
class FilterVariationsController : public SmartFilledController
{
public:
    SqlStatement BuildListQuery(const std::string& inJoins, const SqlStatement& inWhere,
                                const std::string& inAlias, const SqlStatement& inExtraColumns,
                                const std::string& inPrefix) override;
    std::string GetItemImage(const std::string& inName) override;
    void BuildWhereFragment(const std::string& inSeparator, SqlStatement& outFragment,
                            std::string& ioJoins) override;
    // "Multi" alone: the host product's multi presets (their variation of this name, an
    // instrument in both parts) instead of variations.
    bool IsMultiSelection() const;
    static std::string MultiVariationName();
};

// The sound designers column: by the number of presets in the whole database, designers with
// fewer than 15 left out.
class FilterDesignersController : public SmartFilledController
{
public:
    static constexpr int32_t kMinimumPresets = 15;

    void LoadItems(const SqlStatement& inQuery, bool inPruneSelection) override;
    void SortItems(std::vector<std::string>& ioNames) override;
    const std::vector<std::pair<std::string, int32_t>>& GetDesignerCounts() const
    {
        return mDesignerCounts;
    }

private:
    std::vector<std::pair<std::string, int32_t>> mDesignerCounts;
};

// Appends to ioList every child component that inComponent's child list holds, in list order,
// skipping records without a component.
void CollectChildComponents(DeclarativeUI::SmartComponent& inComponent,
                            std::vector<DeclarativeUI::SmartComponent*>& ioList);
} // namespace Talvesk::JuceTalveskLib
