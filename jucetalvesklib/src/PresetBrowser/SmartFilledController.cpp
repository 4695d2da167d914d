/*
 * Holds the state of one filter column, namely its item names in list order, the selected set and
 * the matching set, and pushes it to the attached column views. Names are loaded by a query and
 * sorted, and all of them count as matching until a narrower set is given. A toggle changes the
 * selected set, refreshes the views and then tells the owner, whose preset list can be narrowed by
 * the key fragment built from the selection. The views are held as bare pointers and must be
 * detached before they are destroyed. Without an owner, nothing is read from the database.
 */
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/ColumnDescriptions.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
bool InList(const std::vector<std::string>& inList, int32_t inIndex)
{
    // The sign test comes first because callers cast the index to size_t afterwards; -1, used for
    // no item, must fail here.
    return inIndex >= 0 && inIndex < static_cast<int32_t>(inList.size());
}

// Character by character after upper-casing: "bass" equals "Bass", a prefix sorts first.
bool LessIgnoringCase(const std::string& inA, const std::string& inB)
{
    return std::lexicographical_compare(inA.begin(), inA.end(), inB.begin(), inB.end(),
                                        [](char inX, char inY)
                                        {
                                            // toupper is undefined for negative values, which a
                                            // plain char can hold for non-ASCII bytes, hence the
                                            // casts.
                                            return std::toupper(static_cast<unsigned char>(inX)) <
                                                   std::toupper(static_cast<unsigned char>(inY));
                                        });
}
} // namespace

SmartFilledController::~SmartFilledController()
{
    mOwner = nullptr;
}

void SmartFilledController::Init(const SmartFilledControllerConfig& inConfig,
                                 PresetBrowserController* inOwner)
{
    // A caller may pass the controller's own mConfig to initialise again; the copy is then
    // skipped.
    if (&inConfig != &mConfig)
        mConfig = inConfig;
    mOwner = inOwner;
    if (mOwner == nullptr)
        return;
    Database& database = mOwner->GetModel().GetDatabase();
    // Descriptions already read by an open scope save a query per column. Nothing is cleared
    // first, so a second Init adds to the descriptions already held.
    if (const auto* read = ColumnDescriptionsScope::Find(database, mConfig.mDisplayName))
    {
        mDescriptions.insert(read->begin(), read->end());
        return;
    }
    SqlStatement statement("SELECT name, description FROM Descriptions WHERE table_display_name=");
    statement.Bind(mConfig.mDisplayName);
    database.execute(statement,
                     [&](int inColumns, char** inValues, char**)
                     {
                         // A NULL database value arrives as a null pointer, from which no string
                         // can be built, so such rows are skipped.
                         if (inColumns >= 2 && inValues[0] && inValues[1])
                             mDescriptions.emplace(inValues[0], inValues[1]);
                         return 0;
                     });
}

// Only forgets the pointers. The views are not told, so their own link to this controller is left
// as it was.
void SmartFilledController::DetachAllViews()
{
    mViews.clear();
    mHomeView = nullptr;
}

// With empty prefix and extra columns, alias "t" and name column "name", this gives "SELECT
// DISTINCT t.name  FROM Preset_Id pi " followed by the joins and the where part. Extra columns
// land straight after the name, so they must bring their own leading comma.
SqlStatement SmartFilledController::BuildListQuery(const std::string& inJoins,
                                                   const SqlStatement& inWhere,
                                                   const std::string& inAlias,
                                                   const SqlStatement& inExtraColumns,
                                                   const std::string& inPrefix)
{
    SqlStatement query(inPrefix);
    query << "SELECT DISTINCT " << inAlias << "." << NameColumn() << " ";
    query.Append(inExtraColumns);
    query << " FROM Preset_Id pi " << inJoins;
    query.Append(inWhere);
    if (!mConfig.mConditionColumn.empty())
    {
        // inWhere must contain its own WHERE keyword, since the condition joins it with AND. An OR
        // at its top level needs parentheses, because AND binds tighter. Operator 0 compares for
        // equality and 1 for inequality; for other values nothing is written between column and
        // value.
        query << (inWhere.IsEmpty() ? " WHERE " : " AND ") << inAlias << "."
              << mConfig.mConditionColumn
              << (mConfig.mConditionOperator == 0   ? " = "
                  : mConfig.mConditionOperator == 1 ? " != "
                                                    : "")
              << mConfig.mConditionValue;
    }
    return query;
}

void SmartFilledController::LoadItemNames(const SqlStatement& inQuery)
{
    mItems.clear();
    // The all item is added before the owner check, so a controller without an owner can still
    // list that one entry.
    if (mAllItemMode && !mAllItemHidden)
        mItems.emplace_back(kAllItemName);
    if (mOwner == nullptr)
        return;
    mOwner->GetModel().GetDatabase().execute(inQuery,
                                             [&](int inColumns, char** inValues, char**)
                                             {
                                                 if (inColumns >= 1 && inValues[0])
                                                     mItems.emplace_back(inValues[0]);
                                                 return 0;
                                             });
}

// Replaces the list and counts every loaded item as matching, which also refreshes the views.
// Pruning comes last and neither refreshes the views nor notifies the owner, so a caller that
// relies on the reduced selection must do that itself.
void SmartFilledController::LoadItems(const SqlStatement& inQuery, bool inPruneSelection)
{
    LoadItemNames(inQuery);
    SortItems(mItems);
    SetMatchingItems(mItems);
    // With items {A, B} and selection {B, C}, C is dropped and B stays. erase returns the
    // following iterator, so the loop advances by itself only when a name is kept.
    if (inPruneSelection)
        for (auto selected = mSelectedItems.begin(); selected != mSelectedItems.end();)
            selected = std::find(mItems.begin(), mItems.end(), *selected) == mItems.end()
                           ? mSelectedItems.erase(selected)
                           : std::next(selected);
}

void SmartFilledController::SortItems(std::vector<std::string>& ioNames)
{
    // Unsorted columns keep the order of the query. The stable sort also keeps that order between
    // names differing only in case.
    if (mConfig.mSorted)
        std::stable_sort(ioNames.begin(), ioNames.end(), LessIgnoringCase);
}

// The first view that gives a non-empty path for the normal, non-hover state wins. The home view
// is not asked.
std::string SmartFilledController::GetItemImage(const std::string& inName)
{
    for (IFilterColumnView* view : mViews)
        if (view != nullptr)
            if (std::string path = view->GetItemImagePath(inName, false); !path.empty())
                return path;
    return {};
}

void SmartFilledController::OnItemClicked(bool inClosePanel, bool inCtrlHeld)
{
    IPresetBrowserView* browser = mOwner ? mOwner->GetBrowserView() : nullptr;
    if (browser == nullptr)
        return;
    // While several items can be chosen the panels stay open, even if inClosePanel is set; only a
    // plain single choice may close them.
    if (mConfig.mMultiSelect || inCtrlHeld)
    {
        browser->EmitShowHideResultButton(true);
        return;
    }
    if (inClosePanel)
        browser->CloseFilterPanels();
    browser->EmitShowHideResultButton(false);
}

void SmartFilledController::ShowItemDescription(const std::string& inItemText, int32_t inCentreX,
                                                int32_t inCentreY)
{
    IPresetBrowserView* browser = mOwner ? mOwner->GetBrowserView() : nullptr;
    if (browser == nullptr)
        return;
    // Both the description and the image are looked up by the catalogue name, not by the item's
    // text. A missing description is passed on as an empty string and the call is still made.
    const std::string name = GetCatalogueInstrumentName(inItemText);
    const auto description = mDescriptions.find(name);
    browser->ShowItemDescription(inCentreX, inCentreY, name,
                                 description == mDescriptions.end() ? std::string()
                                                                    : description->second,
                                 GetItemImage(name));
}

// Does not reach the home view; RefreshViews serves that one separately. The flags ask the views
// not to record the change and to clear what they had recorded.
void SmartFilledController::SetItemsOfViews(const std::vector<std::string>& inItems)
{
    for (IFilterColumnView* view : mViews)
        if (view != nullptr)
            view->SetItems(inItems, false, true);
}

void SmartFilledController::RefreshViews()
{
    SetItemsOfViews(mItems);
    if (mHomeView != nullptr)
        mHomeView->SetItems(mItems, false, true);
}

void SmartFilledController::NotifySelectionChanged()
{
    if (mOwner != nullptr)
        mOwner->RefreshPresetListNow();
}

// The index is stored unchecked, so -1 can stand for no item and users of mCurrentIndex must test
// the range. All attached views get the highlight, but only the first one scrolls.
void SmartFilledController::SetCurrentIndex(int32_t inIndex, bool inHighlight)
{
    mCurrentIndex = inIndex;
    for (IFilterColumnView* view : mViews)
        if (view != nullptr)
            view->SetHighlightedIndex(inIndex, inHighlight);
    if (!mViews.empty() && mViews.front() != nullptr)
        mViews.front()->ScrollToItem(inIndex);
}

void SmartFilledController::ToggleCurrentItem()
{
    if (!InList(mItems, mCurrentIndex))
        return;
    // Copied rather than referenced, so the name stays valid should mItems change during the
    // toggle.
    const std::string name = mItems[static_cast<size_t>(mCurrentIndex)];
    // Not additive, so a single-choice column replaces its selection. Without notification the
    // preset list is not refreshed from here, though the active filters are.
    ToggleItem(name, false, false);
    for (IFilterColumnView* view : mViews)
        if (view != nullptr)
            view->RefreshItem(mCurrentIndex);
    if (mHomeView != nullptr)
        mHomeView->RefreshItem(mCurrentIndex);
}

// Selected items count as enabled even when they do not match, so this can return more than
// GetMatchingIndices does.
std::vector<int32_t>
SmartFilledController::EnabledIndicesIn(const std::vector<std::string>& inList) const
{
    std::vector<int32_t> indices;
    for (size_t i = 0; i < inList.size(); ++i)
        if (IsItemEnabled(inList[i], mAcceptEmptyName))
            indices.push_back(static_cast<int32_t>(i));
    return indices;
}

std::vector<int32_t> SmartFilledController::GetEnabledIndices()
{
    return EnabledIndicesIn(mItems);
}

std::vector<std::string> SmartFilledController::GetEnabledItems()
{
    std::vector<std::string> names;
    for (const int32_t index : GetEnabledIndices())
        names.push_back(mItems[static_cast<size_t>(index)]);
    return names;
}

std::vector<int32_t> SmartFilledController::GetMatchingIndices()
{
    std::vector<int32_t> indices;
    if (mOwner == nullptr)
        return indices;
    for (size_t i = 0; i < mItems.size(); ++i)
        if (IsMatching(mItems[i]))
            indices.push_back(static_cast<int32_t>(i));
    return indices;
}

// Walks from the cursor in steps until it meets an enabled item. With five items of which 0 and 3
// are enabled, a step of 1 from 0 tries 1 and 2 and returns 3; from 3 it runs past 4 and off the
// list, so 3 is returned again.
int32_t SmartFilledController::NextEnabledIndexIn(const std::vector<std::string>& inList,
                                                  int32_t inCurrent, int32_t inStep,
                                                  bool inUnitStep) const
{
    if (inStep == 0 || inList.empty())
        return inCurrent;
    // A unit step keeps only the direction: -4 becomes -1, so no enabled neighbour is jumped over.
    const int32_t step = inUnitStep ? std::clamp(inStep, -1, 1) : inStep;
    int32_t candidate = inCurrent + step;
    while (InList(inList, candidate) && candidate != inCurrent)
    {
        const std::string& name = inList[static_cast<size_t>(candidate)];
        // The all item is a valid stop even if the enabled test rejects it.
        if (IsItemEnabled(name, mAcceptEmptyName) || (mAllItemMode && name == kAllItemName))
            break;
        candidate += step;
    }
    // A cursor outside the list, such as -1, gets an empty name, which counts as disabled unless
    // mAcceptEmptyName is set.
    const std::string currentName =
        InList(inList, inCurrent) ? inList[static_cast<size_t>(inCurrent)] : std::string();
    // From a disabled cursor the walk may end at the edge of the list: with five items, cursor 2
    // and step 10, candidate 12 is clamped to 4. That edge item need not be enabled.
    if (InList(inList, candidate) || !IsItemEnabled(currentName, mAcceptEmptyName))
        return std::clamp(candidate, 0, static_cast<int32_t>(inList.size()) - 1);
    // The cursor stays on an enabled item rather than leave the list.
    return inCurrent;
}

int32_t SmartFilledController::GetNextEnabledIndex(int32_t inCurrent, int32_t inStep,
                                                   bool inUnitStep)
{
    return NextEnabledIndexIn(mItems, inCurrent, inStep, inUnitStep);
}

// Returns an empty string outside the list, which a caller cannot tell from an item whose name is
// empty.
std::string SmartFilledController::GetItemAt(int32_t inIndex)
{
    return InList(mItems, inIndex) ? mItems[static_cast<size_t>(inIndex)] : std::string();
}

int32_t SmartFilledController::IndexOfItem(const std::string& inName)
{
    // The match is exact, including case, and the first of equal names is returned.
    const auto found = std::find(mItems.begin(), mItems.end(), inName);
    return found == mItems.end() ? -1 : static_cast<int32_t>(found - mItems.begin());
}

SqlStatement SmartFilledController::BuildKeyNameQuery() const
{
    SqlStatement query("SELECT key_id, " + NameColumn() + " FROM " + mConfig.mTableName);
    if (!mConfig.mConditionColumn.empty())
        query << " WHERE " << mConfig.mConditionColumn
              << (mConfig.mConditionOperator == 0   ? " = "
                  : mConfig.mConditionOperator == 1 ? " != "
                                                    : "")
              << mConfig.mConditionValue;
    return query;
}

void SmartFilledController::BuildWhereFragment(const std::string& inSeparator,
                                               SqlStatement& outFragment, std::string& /*ioJoins*/)
{
    // The output is reset first, so an empty selection leaves an empty fragment, meaning no
    // restriction from this column.
    outFragment = SqlStatement();
    if (!mSelectedItems.empty())
        BuildKeyFragment(inSeparator, outFragment, GetSelectedItems());
}

// With separator " OR ", preset column "col" and keys 3 and 7 the result is "(col=3 OR col=7)".
// ioFragment must be empty on entry: the first key opens the parenthesis only then, while the
// closing one is added to whatever is there. If no key is found it stays empty.
void SmartFilledController::BuildKeyFragment(const std::string& inSeparator,
                                             SqlStatement& ioFragment,
                                             const std::vector<std::string>& inNames)
{
    for (const int64_t key : LookUpKeys(inNames))
        ioFragment << (ioFragment.IsEmpty() ? "(" : inSeparator) << mConfig.mPresetColumn << "="
                   << std::to_string(key);
    if (!ioFragment.IsEmpty())
        ioFragment << ")";
}

// Keys come back in database order, not in the order of the names, and names without a row simply
// give no key. Their number can therefore differ from the number of names.
std::vector<int64_t> SmartFilledController::LookUpKeys(const std::vector<std::string>& inNames)
{
    std::vector<std::string> names;
    for (const std::string& name : inNames)
        if (!name.empty())
            names.push_back(name);
    std::vector<int64_t> keys;
    // Returning here also avoids building an IN list with nothing in it.
    if (names.empty() || mOwner == nullptr)
        return keys;
    SqlStatement query("SELECT key_id FROM " + mConfig.mTableName + " WHERE " + NameColumn() +
                       " IN (");
    query.BindList(names) << ")";
    if (!mConfig.mConditionColumn.empty())
        query << " AND " << mConfig.mConditionColumn << " = " << mConfig.mConditionValue;
    std::vector<std::string> found;
    mOwner->GetModel().GetDatabase().execute(query,
                                             [&](int inColumns, char** inValues, char**)
                                             {
                                                 if (inColumns != 1)
                                                     return 1;
                                                 if (inValues[0])
                                                     found.emplace_back(inValues[0]);
                                                 return 0;
                                             });
    for (const std::string& text : found)
    {
        int64_t value = 0;
        // Keys of the database are numbers; anything else never reaches a statement.
        if (ParseKeyText(text, value))
            keys.push_back(value);
    }
    return keys;
}

void SmartFilledController::AddView(IFilterColumnView* inView)
{
    // Adding a view twice has no effect, so each view is refreshed once per change. A new view
    // receives the current items at once.
    if (inView == nullptr || std::find(mViews.begin(), mViews.end(), inView) != mViews.end())
        return;
    mViews.push_back(inView);
    inView->SetItems(mItems, false, true);
}

void SmartFilledController::SetHomeView(IFilterColumnView* inView)
{
    mHomeView = inView;
    if (mHomeView != nullptr)
        mHomeView->SetItems(mItems, false, true);
}

// In a single-choice column with A selected, toggling B gives {B}, or {A, B} when additive;
// toggling A again gives an empty selection. Views are refreshed before the owner is told, and the
// active filters are refreshed even when inNotify is false.
void SmartFilledController::ToggleItem(const std::string& inName, bool inAdditive, bool inNotify)
{
    if (IsSelected(inName))
        mSelectedItems.erase(inName);
    else
    {
        if (!mConfig.mMultiSelect && !inAdditive)
        {
            mSelectedItems.clear();
            // Runs while the selection is empty, before the new name goes in.
            OnSelectionReplaced();
        }
        mSelectedItems.insert(inName);
        // Only choosing an item is counted, not removing it.
        if (mOwner != nullptr)
            mOwner->GetPresetManager().AddStatsEventContent("Filter", mConfig.mDisplayName,
                                                            nlohmann::json(inName), 1);
    }
    RefreshViews();
    if (inNotify)
        NotifySelectionChanged();
    if (mOwner != nullptr)
        mOwner->RefreshActiveFilters();
}

void SmartFilledController::SetSelectedItems(const std::vector<std::string>& inNames, bool inNotify)
{
    // Clearing an empty selection does nothing, so no refresh or notification follows.
    if (inNames.empty() && mSelectedItems.empty())
        return;
    mSelectedItems = std::set<std::string>(inNames.begin(), inNames.end());
    // Choosing the all item means no filter: {all item, Bass} becomes an empty selection, not a
    // selection of two.
    if (mAllItemMode && mSelectedItems.count(kAllItemName) != 0)
        mSelectedItems.clear();
    RefreshViews();
    if (inNotify)
        NotifySelectionChanged();
}

std::vector<std::string> SmartFilledController::GetSelectedItems() const
{
    // The names come in the set's sorted order, not in the order they were chosen.
    return {mSelectedItems.begin(), mSelectedItems.end()};
}

void SmartFilledController::SetMatchingItems(const std::vector<std::string>& inNames)
{
    SetMatchingNames(std::set<std::string>(inNames.begin(), inNames.end()));
}

void SmartFilledController::SetMatchingNames(const std::set<std::string>& inNames)
{
    mMatchingItems = inNames;
    // The given names replace the old set, so the all item has to be put back each time or it
    // would stop matching.
    if (mAllItemMode && !mAllItemHidden)
        mMatchingItems.insert(kAllItemName);
    RefreshViews();
}

bool SmartFilledController::IsItemEnabled(const std::string& inName, bool inAcceptEmpty) const
{
    if (inName.empty() && !inAcceptEmpty)
        return false;
    // Selection is tested before mEnabled, so a chosen item stays enabled in a disabled column and
    // can still be toggled off.
    if (IsSelected(inName))
        return true;
    if (!mEnabled)
        return false;
    return IsMatching(inName);
}

void SmartFilledController::SetEnabled(bool inEnabled)
{
    mEnabled = inEnabled;
    std::vector<IFilterColumnView*> views = mViews;
    // The home view joins a local copy, so mViews is unchanged; it may be null, which the loop
    // skips.
    views.push_back(mHomeView);
    for (IFilterColumnView* view : views)
    {
        if (view == nullptr || !view->IsUpdatable())
            continue;
        view->SetVisibleFromValue(inEnabled ? 1 : 0);
        // A disabled column with a selection stays shown but hides its disabled items, leaving the
        // chosen ones. Without a selection the whole column is hidden.
        view->SetShown(inEnabled || !mSelectedItems.empty());
        view->SetHideDisabledItems(!inEnabled && !mSelectedItems.empty());
    }
}

void SmartFilledController::SetAllItemMode(bool inShow, bool inHideInList)
{
    // Only a change of inShow has an effect; calling again with just a different inHideInList
    // leaves everything as it is.
    if (inShow == mAllItemMode)
        return;
    if (!inShow || inHideInList)
    {
        // The front item is checked by name because the list may not contain the all item, and a
        // real item must not be removed instead.
        if (!mItems.empty() && mItems.front() == kAllItemName)
            mItems.erase(mItems.begin());
        mMatchingItems.erase(kAllItemName);
    }
    else
    {
        mItems.insert(mItems.begin(), kAllItemName);
        mMatchingItems.insert(kAllItemName);
    }
    mAllItemMode = inShow;
    mAllItemHidden = inHideInList;
    RefreshViews();
}

// Appends direct children only, without descending further, and keeps what ioList already holds.
void CollectChildComponents(DeclarativeUI::SmartComponent& inComponent,
                            std::vector<DeclarativeUI::SmartComponent*>& ioList)
{
    for (size_t i = 0; i < inComponent.GetChildCount(); ++i)
        if (DeclarativeUI::SmartComponent* child = inComponent.GetChildAt(i))
            ioList.push_back(child);
}
} // namespace Talvesk::JuceTalveskLib
