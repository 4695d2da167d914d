// The column classes of the preset browser: what the banks, types, subtypes, characteristics,
// instruments and sound designers columns do differently from the base column.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

// The part of a name after its last space (the whole name without one).
std::string LastWord(const std::string& inName)
{
    // "Left Styles" gives "Styles", and a name that ends in a space gives an empty string.
    const size_t space = inName.rfind(' ');
    return space == std::string::npos ? inName : inName.substr(space + 1);
}

// Reads the digits at the start and ignores the rest: "12ab" gives 12. Text without a leading
// number gives 0, as does null, which is how a database NULL arrives in the row callbacks.
int32_t LeadingNumber(const char* inText)
{
    return inText ? static_cast<int32_t>(std::strtol(inText, nullptr, 10)) : 0;
}
} // namespace

// --- Banks -----------------------------------------------------------------------------------

SqlStatement PacksController::BuildListQuery(const std::string& inJoins,
                                             const SqlStatement& inWhere,
                                             const std::string& inAlias,
                                             const SqlStatement& inExtraColumns,
                                             const std::string& inPrefix)
{
    // The text ends without a semicolon, so that the statement can be nested in another one. The
    // alias p is written out for the name, so the joins must define it whatever inAlias is.
    SqlStatement query(inPrefix);
    query << "SELECT DISTINCT p.name AS packname ";
    query.Append(inExtraColumns);
    query << " FROM Preset_Id pi " << inJoins;
    query.Append(inWhere);
    // The comparison yields 0 or 1, and ascending order puts 1 last, so the factory bank closes
    // the list. The other banks go by falling factory value, then by name regardless of case.
    query << " ORDER BY packname = '" << kFactoryBankName << "' ASC, LOWER(" << inAlias
          << ".factory) DESC, LOWER(p.name) ASC";
    return query;
}

void PacksController::LoadItems(const SqlStatement& inQuery, bool inPruneSelection)
{
    // The product map is refilled before the base load, so a view that asks for images during that
    // load meets the new products and not those of the former list.
    mPackProducts.clear();
    if (mOwner != nullptr)
    {
        // The list query goes whole into IN (...), which accepts a single result column. The bank
        // names it yields select the rows that carry a product number and an icons folder.
        SqlStatement products("SELECT DISTINCT pp.name, pp.product_id, pp.icons_folder FROM "
                              "Purchasable_Packs pp  WHERE pp.name IN (");
        products.Append(inQuery) << ");";
        mOwner->GetModel().GetDatabase().execute(products,
                                                 [&](int inColumns, char** inValues, char**)
                                                 {
                                                     if (inColumns < 3)
                                                         return 0;
                                                     if (inValues[0] && inValues[1])
                                                         mPackProducts[inValues[0]] =
                                                             LeadingNumber(inValues[1]);
                                                     // One folder serves all banks: the last row that has
                                                     // one wins, and the former value stays when no row
                                                     // brings any.
                                                     if (inValues[2])
                                                         mIconsFolder = inValues[2];
                                                     return 0;
                                                 });
    }
    SmartFilledController::LoadItems(inQuery, inPruneSelection);
}

// Before the usual lookup by name, brings the icon of a purchasable bank to where that lookup can
// find it. For a bank "Foo" with product 42, 42.png in the icons folder is copied to Foo.png in
// the image folder of each view that has a path prefix.
std::string PacksController::GetItemImage(const std::string& inName)
{
    const auto product = mPackProducts.find(inName);
    // The bank name becomes a file name: one that is not a single component is not copied.
    if (product != mPackProducts.end() && !mIconsFolder.empty() &&
        IsSingleFileNameComponent(inName))
    {
        const fs::path source = fs::path(mIconsFolder) / (std::to_string(product->second) + ".png");
        for (IFilterColumnView* view : mViews)
        {
            if (view == nullptr)
                continue;
            const std::string prefix = view->GetImagePathPrefix();
            std::error_code error;
            // With an error code argument the filesystem calls report failure instead of throwing,
            // so a missing or unreadable source just means no copy.
            if (prefix.empty() || !fs::is_regular_file(source, error))
                continue;
            const fs::path destination =
                fs::path(TalveskImageManager::GetInstance()->GetImageFullPath(prefix)) /
                (inName + ".png");
            // An icon that is already there stays, even if the source has changed since.
            // skip_existing covers a file that appears between this test and the copy.
            if (fs::exists(destination, error))
                continue;
            fs::copy_file(source, destination, fs::copy_options::skip_existing, error);
            // A failed copy is logged and no more; the base lookup below still runs and decides
            // what is shown.
            if (error)
                TLOG("preset", eLogWarning,
                     "Bank icon " << source.string() << " not copied: " << error.message());
        }
    }
    return SmartFilledController::GetItemImage(inName);
}

std::vector<std::string> PacksController::HomeItems() const
{
    // A library of the factory bank alone shows no banks on the home page.
    if (mItems.size() == 1 && mItems.front() == kFactoryBankName)
        return {};
    return mItems;
}

void PacksController::RefreshViews()
{
    // The column views get the full bank list, while the home view gets HomeItems, which may be
    // empty for the same data.
    for (IFilterColumnView* view : mViews)
        if (view != nullptr)
        {
            view->SetItems(mItems, false, true);
            view->UpdateSelectionLook();
        }
    if (mHomeView != nullptr)
        mHomeView->SetItems(HomeItems(), false, true);
}

void PacksController::SetHomeView(IFilterColumnView* inView)
{
    mHomeView = inView;
    // The view is filled at once instead of waiting for the next refresh. Null detaches the home
    // view, and RefreshViews then skips it.
    if (mHomeView != nullptr)
        mHomeView->SetItems(HomeItems(), false, true);
}

// --- Types -----------------------------------------------------------------------------------

void FilterTypesController::SortItems(std::vector<std::string>& ioNames)
{
    ioNames = PresetVocabulary::OrderTypeColumn(ioNames);
}

void FilterTypesController::RefreshViews()
{
    SmartFilledController::RefreshViews();
    // The shared subtype views list the subtypes of the chosen types, so a change in this column
    // makes their contents stale too.
    if (mOwner != nullptr)
        mOwner->GetSubtypesColumn().RefreshViews();
}

void FilterTypesController::OnSelectionReplaced()
{
    if (mOwner == nullptr)
        return;
    FilterSubtypesController& subtypes = mOwner->GetSubtypesColumn();
    // Subtypes chosen under the former types would otherwise keep filtering through
    // BuildWhereFragment, and the old index would point into another type's list.
    subtypes.ClearSelection(false);
    subtypes.SetCurrentIndex(0, false);
}

// Gives the chosen types that still filter as a whole. With Bass and Pad chosen, and Acid of Bass
// chosen as a subtype, only Pad is left, so the filter becomes "Pad or Acid" and not all of Bass.
std::vector<std::string> FilterTypesController::TypesWithoutChosenSubtype() const
{
    std::vector<std::string> types = GetSelectedItems();
    if (mOwner == nullptr || types.empty())
        return types;
    const FilterSubtypesController& subtypes = mOwner->GetSubtypesColumn();
    // The types of the chosen subtypes by the database, read only for a type the column does not
    // list yet: it is filled when the browser first shows, and a filter set before (from the
    // toolbar or a controller) narrows all the same.
    std::optional<std::set<std::string>> stored;
    // A type one of whose subtypes is chosen filters on that subtype only.
    std::erase_if(types,
                  [&](const std::string& inType)
                  {
                      const std::vector<std::string> listed = subtypes.SubtypesOfType(inType);
                      // An empty list means that the column does not know the type: a known one
                      // has at least one subtype, because the map entry is created together with
                      // its first name.
                      if (listed.empty())
                      {
                          // The database is asked at most once per call, however many types need
                          // the answer.
                          if (!stored)
                              stored = subtypes.TypesOfSelectedSubtypes();
                          return stored->count(inType) != 0;
                      }
                      // In "All" mode that entry stands first in the list, so when it is selected
                      // the loop stops there and keeps the type whole, even if single subtypes are
                      // selected as well.
                      for (const std::string& subtype : listed)
                          if (subtypes.IsSelected(subtype))
                              return !(subtypes.IsAllItemMode() && subtype == kAllItemName);
                      return false;
                  });
    return types;
}

void FilterTypesController::BuildWhereFragment(const std::string& inSeparator,
                                               SqlStatement& outFragment, std::string& ioJoins)
{
    outFragment = SqlStatement();
    BuildKeyFragment(inSeparator, outFragment, TypesWithoutChosenSubtype());
    if (mOwner == nullptr)
        return;
    SqlStatement sub;
    // Subtypes are joined by OR whatever separator the types use.
    mOwner->GetSubtypesColumn().BuildWhereFragment(" OR ", sub, ioJoins);
    // Both fragments must be wrapped in one pair of parentheses, since the code cuts the last
    // character of the first and the first character of the second without looking. The result is
    // a single group that a caller can combine with other conditions.
    if (!outFragment.IsEmpty() && !sub.IsEmpty())
    {
        // "(a OR b)" and "(c)" become "(a OR b OR c)".
        SqlStatement merged(outFragment.Text().substr(0, outFragment.Text().size() - 1));
        // Text() carries no bound values, so they are added again by hand, those of the types
        // first: parameters are matched to their placeholders by position.
        merged.AppendParams(outFragment);
        merged << " OR ";
        SqlStatement tail(sub.Text().substr(1));
        tail.AppendParams(sub);
        merged.Append(tail);
        outFragment = merged;
    }
    else if (outFragment.IsEmpty())
        outFragment = sub;
}

// --- Subtypes --------------------------------------------------------------------------------

void FilterSubtypesController::LoadItems(const SqlStatement& inQuery, bool inPruneSelection)
{
    // The base load fills the flat list. The lists by type come from a second run of the same
    // query, and RefreshViews closes the method because the views show those lists, which are
    // complete only then.
    SmartFilledController::LoadItems(inQuery, inPruneSelection);
    mSubtypesByType.clear();
    if (mOwner != nullptr)
    {
        SqlStatement byType = inQuery;
        // Adds the type name as the second column: "SELECT x FROM Preset_Id pi" becomes "SELECT x
        // , t.name  FROM Preset_Id pi". This hangs on the exact text of the marker and on an alias
        // t in the joins. If the marker is not found the query runs unchanged, and the callback
        // skips rows of a single column.
        const size_t from = byType.Text().find(" FROM Preset_Id pi");
        if (from != std::string::npos)
            byType.InsertText(from, " , t.name ");
        mOwner->GetModel().GetDatabase().execute(
            byType,
            [&](int inColumns, char** inValues, char**)
            {
                if (inColumns < 2 || !inValues[0] || !inValues[1])
                    return 0;
                const std::string type = inValues[1];
                // The entries are searched one by one, which keeps the types in the order in which
                // the rows first name them.
                auto entry =
                    std::find_if(mSubtypesByType.begin(), mSubtypesByType.end(),
                                 [&](const auto& inEntry) { return inEntry.first == type; });
                if (entry == mSubtypesByType.end())
                    entry = mSubtypesByType.insert(mSubtypesByType.end(), {type, {}});
                entry->second.emplace_back(inValues[0]);
                return 0;
            });
    }
    for (auto& [type, names] : mSubtypesByType)
        SortItems(names);
    RefreshViews();
}

// An unknown type gives an empty list without the "All" entry, even in "All" mode.
// TypesWithoutChosenSubtype relies on this to tell unlisted types from listed ones.
std::vector<std::string> FilterSubtypesController::SubtypesOfType(const std::string& inType) const
{
    for (const auto& [type, names] : mSubtypesByType)
        if (type == inType)
        {
            std::vector<std::string> list = names;
            if (mAllItemMode)
                list.insert(list.begin(), kAllItemName);
            return list;
        }
    return {};
}

// Asks the database and not mSubtypesByType, so it also works before the column has been filled.
std::set<std::string> FilterSubtypesController::TypesOfSelectedSubtypes() const
{
    std::set<std::string> types;
    // "All" chosen keeps every type whole.
    if (mOwner == nullptr || (mAllItemMode && IsSelected(kAllItemName)))
        return types;
    std::vector<std::string> names;
    for (const std::string& name : mSelectedItems)
        if (!name.empty())
            names.push_back(name);
    if (names.empty())
        return types;
    // A subtype name that occurs under several types brings in all of them. The names are bound as
    // parameters, so quotes in them do no harm to the statement.
    SqlStatement query("SELECT DISTINCT t.name FROM Subtypes_V2 st JOIN Types_V2 t ON t.key_id = "
                       "st.type_key WHERE st.name IN (");
    query.BindList(names) << ")";
    mOwner->GetModel().GetDatabase().execute(query,
                                             [&](int inColumns, char** inValues, char**)
                                             {
                                                 if (inColumns >= 1 && inValues[0])
                                                     types.insert(inValues[0]);
                                                 return 0;
                                             });
    return types;
}

// Keeps one view per type. A different view registered before is taken out of its parent, while
// registering the same view again just renews the entry and its items.
void FilterSubtypesController::RegisterTypeView(const std::string& inType,
                                                IFilterColumnView* inView)
{
    const auto old = std::find_if(mTypeViews.begin(), mTypeViews.end(),
                                  [&](const auto& inEntry) { return inEntry.first == inType; });
    if (old != mTypeViews.end())
    {
        if (old->second != nullptr && old->second != inView)
            old->second->RemoveFromParent();
        mTypeViews.erase(old);
    }
    mTypeViews.emplace_back(inType, inView);
    if (inView != nullptr)
        inView->SetItems(SubtypesOfType(inType), false, true);
}

void FilterSubtypesController::DetachView(IFilterColumnView* inView)
{
    for (auto& [type, view] : mTypeViews)
        if (view == inView)
        {
            // The entry stays with a null view instead of being erased, which is why the loops
            // over mTypeViews test for null.
            view = nullptr;
            return;
        }
}

void FilterSubtypesController::RefreshViews()
{
    if (mOwner == nullptr)
        return;
    // A type's own view is refilled for the types that the types column lists now; a view of a
    // type that is no longer listed keeps its last items.
    const FilterTypesController& types = mOwner->GetTypesColumn();
    for (const std::string& type : types.GetItems())
        for (const auto& [name, view] : mTypeViews)
            if (name == type && view != nullptr)
                view->SetItems(SubtypesOfType(type), false, true);
    // The shared views list the subtypes of the chosen types and of the chosen subtypes' types.
    std::vector<std::string> shownTypes = types.GetSelectedItems();
    // A subtype can be chosen while its type is not. With Pad chosen as a type and Acid of Bass as
    // a subtype, the views show the subtypes of Pad and then those of Bass. The search in
    // shownTypes keeps a type from being added twice.
    for (const std::string& subtype : GetSelectedItems())
    {
        const auto [found, type] = FindTypeOfSubtype(kOwnInstrumentKey, subtype);
        if (found && std::find(shownTypes.begin(), shownTypes.end(), type) == shownTypes.end())
            shownTypes.push_back(type);
    }
    std::vector<std::string> shown;
    for (const std::string& type : shownTypes)
    {
        const std::vector<std::string> list = SubtypesOfType(type);
        shown.insert(shown.end(), list.begin(), list.end());
    }
    SetItemsOfViews(shown);
}

// With several types chosen the first in the set's order counts; an empty string means that there
// is none.
std::string FilterSubtypesController::SelectedType() const
{
    if (mOwner == nullptr)
        return {};
    const auto& selected = mOwner->GetTypesColumn().GetSelectedSet();
    return selected.empty() ? std::string() : *selected.begin();
}

// The list that indices refer to: the subtypes of the selected type, or the whole column without
// one. The result may refer to ioStorage, so the caller must keep that alive as long as the list
// is used. The whole column is returned without a copy.
const std::vector<std::string>&
FilterSubtypesController::NavigationList(std::vector<std::string>& ioStorage) const
{
    const std::string type = SelectedType();
    if (type.empty())
        return mItems;
    ioStorage = SubtypesOfType(type);
    return ioStorage;
}

void FilterSubtypesController::SetCurrentIndex(int32_t inIndex, bool inHighlight)
{
    SmartFilledController::SetCurrentIndex(inIndex, inHighlight);
    const std::string type = SelectedType();
    // The index counts within the selected type's list, so it makes sense in that type's view and
    // in no other type view.
    for (const auto& [name, view] : mTypeViews)
        if (!type.empty() && name == type && view != nullptr)
            view->SetHighlightedIndex(inIndex, inHighlight);
}

std::vector<int32_t> FilterSubtypesController::GetEnabledIndices()
{
    if (mOwner == nullptr)
        return {};
    std::vector<std::string> storage;
    return EnabledIndicesIn(NavigationList(storage));
}

std::vector<std::string> FilterSubtypesController::GetEnabledItems()
{
    std::vector<std::string> storage;
    // The indices and the names must come from the same list, or a position would pick the wrong
    // name; hence one list for both steps.
    const std::vector<std::string>& list = NavigationList(storage);
    std::vector<std::string> names;
    for (const int32_t index : EnabledIndicesIn(list))
        names.push_back(list[static_cast<size_t>(index)]);
    return names;
}

int32_t FilterSubtypesController::GetNextEnabledIndex(int32_t inCurrent, int32_t inStep,
                                                      bool inUnitStep)
{
    std::vector<std::string> storage;
    return NextEnabledIndexIn(NavigationList(storage), inCurrent, inStep, inUnitStep);
}

std::string FilterSubtypesController::GetItemAt(int32_t inIndex)
{
    if (SelectedType().empty())
        return SmartFilledController::GetItemAt(inIndex);
    std::vector<std::string> storage;
    const std::vector<std::string>& list = NavigationList(storage);
    // The empty list must leave here, because std::clamp is undefined when its upper bound, -1 in
    // that case, lies below the lower one.
    if (list.empty())
        return {};
    // An index outside the list goes to the nearest end: in a list of 5, index 9 gives the last
    // entry and -2 the first.
    return list[static_cast<size_t>(std::clamp(inIndex, 0, static_cast<int32_t>(list.size()) - 1))];
}

// --- Characteristics -------------------------------------------------------------------------

SqlStatement FilterCharacteristicsController::BuildListQuery(const std::string& inJoins,
                                                             const SqlStatement& inWhere,
                                                             const std::string& inAlias,
                                                             const SqlStatement& inExtraColumns,
                                                             const std::string& inPrefix)
{
    // The inner SELECT finds the presets that pass the filters, and the outer one collects the
    // characteristics those presets carry. The joins and conditions thus stay with the inner alias
    // pi. The outer columns are the characteristic's name and then its type, the order in which
    // LoadItems reads them.
    SqlStatement query(inPrefix);
    query << "SELECT DISTINCT " << inAlias
          << ".name, ct.name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey ";
    query.Append(inExtraColumns);
    query << " FROM Preset_Id pi " << inJoins;
    query.Append(inWhere);
    query << ") AS res JOIN Preset_Characteristics pc ON res.pKey = pc.preset_key JOIN "
             "Characteristics "
          << inAlias << " ON pc.characteristic_key = " << inAlias
          << ".key_id JOIN Characteristics_Types ct ON ct.key_id = " << inAlias << ".type_key ";
    return query;
}

void FilterCharacteristicsController::LoadItems(const SqlStatement& inQuery,
                                                bool /*inPruneSelection*/)
{
    // This load replaces the base one instead of extending it. The flat list keeps the order of
    // the rows, and just the lists by type are sorted.
    mItems.clear();
    if (mAllItemMode && !mAllItemHidden)
        mItems.emplace_back(kAllItemName);
    mCharacteristicsByType.clear();
    if (mOwner != nullptr)
        mOwner->GetModel().GetDatabase().execute(
            inQuery,
            [&](int inColumns, char** inValues, char**)
            {
                if (inColumns < 1 || !inValues[0])
                    return 0;
                mItems.emplace_back(inValues[0]);
                // A row without a type name still enters the flat list, but belongs to no type
                // list.
                if (inColumns >= 2 && inValues[1])
                    mCharacteristicsByType[inValues[1]].emplace_back(inValues[0]);
                return 0;
            });
    for (auto& [type, names] : mCharacteristicsByType)
        SortItems(names);
    // The selection stays: every chosen characteristic keeps filtering.
    SetMatchingItems(mItems);
}

std::vector<std::string>
FilterCharacteristicsController::ListOfTypeView(const std::string& inName) const
{
    // The last word of the view's name selects the type, so a view registered as "Left Styles"
    // shows the characteristics of type "Styles".
    const auto found = mCharacteristicsByType.find(LastWord(inName));
    return found == mCharacteristicsByType.end() ? std::vector<std::string>() : found->second;
}

void FilterCharacteristicsController::RegisterTypeView(const std::string& inName,
                                                       IFilterColumnView* inView)
{
    if (inView == nullptr)
        return;
    // Replaces an entry only when both the registered name and the view's own name agree, so
    // several views with different view names can show the same type side by side.
    const auto old = std::find_if(mTypeViews.begin(), mTypeViews.end(),
                                  [&](const auto& inEntry)
                                  {
                                      return inEntry.first == inName && inEntry.second &&
                                             inEntry.second->GetViewName() == inView->GetViewName();
                                  });
    if (old != mTypeViews.end())
    {
        // The search accepts no null view, so old->second can be used here without a test.
        if (old->second != inView)
            old->second->RemoveFromParent();
        mTypeViews.erase(old);
    }
    mTypeViews.emplace_back(inName, inView);
    inView->SetItems(ListOfTypeView(inName), false, true);
}

// Takes the exact type name, unlike ListOfTypeView, which goes by the last word.
std::vector<std::string>
FilterCharacteristicsController::CharacteristicsOfType(const std::string& inType) const
{
    const auto found = mCharacteristicsByType.find(inType);
    return found == mCharacteristicsByType.end() ? std::vector<std::string>() : found->second;
}

void FilterCharacteristicsController::DetachAllViews()
{
    SmartFilledController::DetachAllViews();
    // These pointers are kept apart from the base class's own view list and must be dropped as
    // well, or a later refresh would reach views that have been detached.
    mTypeViews.clear();
}

void FilterCharacteristicsController::RefreshViews()
{
    for (const auto& [type, names] : mCharacteristicsByType)
        for (const auto& [name, view] : mTypeViews)
            if (name == type && view != nullptr)
                view->SetItems(ListOfTypeView(type), false, true);
}

void FilterCharacteristicsController::SetCurrentIndex(int32_t inIndex, bool inHighlight)
{
    SmartFilledController::SetCurrentIndex(inIndex, inHighlight);
    // The index counts within the list of mCurrentType, so views of other types are left alone.
    for (const auto& [name, view] : mTypeViews)
        if (name == mCurrentType && view != nullptr)
            view->SetHighlightedIndex(inIndex, inHighlight);
}

std::vector<int32_t> FilterCharacteristicsController::GetEnabledIndices()
{
    // A type's list holds just what the last query returned, so all its positions count as
    // enabled: 3 names give 0, 1 and 2. Without a list for the current type the base column
    // answers for the flat list.
    const std::vector<std::string> list = CharacteristicsOfType(mCurrentType);
    if (list.empty())
        return SmartFilledController::GetEnabledIndices();
    std::vector<int32_t> indices(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        indices[i] = static_cast<int32_t>(i);
    return indices;
}

std::vector<std::string> FilterCharacteristicsController::GetEnabledItems()
{
    const std::vector<std::string> list = CharacteristicsOfType(mCurrentType);
    if (list.empty())
        return SmartFilledController::GetEnabledItems();
    std::vector<std::string> names;
    for (const std::string& name : list)
        if (IsMatching(name))
            names.push_back(name);
    return names;
}

int32_t FilterCharacteristicsController::GetNextEnabledIndex(int32_t inCurrent, int32_t inStep,
                                                             bool inUnitStep)
{
    const std::vector<std::string> list = CharacteristicsOfType(mCurrentType);
    return NextEnabledIndexIn(list.empty() ? mItems : list, inCurrent, inStep, inUnitStep);
}

std::string FilterCharacteristicsController::GetItemAt(int32_t inIndex)
{
    const std::vector<std::string> list = CharacteristicsOfType(mCurrentType);
    // An index outside the current type's list is not clamped here but handed to the base column,
    // which looks in its own items.
    if (inIndex >= 0 && inIndex < static_cast<int32_t>(list.size()))
        return list[static_cast<size_t>(inIndex)];
    return SmartFilledController::GetItemAt(inIndex);
}

// The position counts among the enabled items, not in the full list. A name that is not found
// gives 0, the same as the first item, so the result cannot tell whether the name is there.
int32_t FilterCharacteristicsController::IndexOfItem(const std::string& inName)
{
    const std::vector<std::string> enabled = GetEnabledItems();
    const auto found = std::find(enabled.begin(), enabled.end(), inName);
    return found == enabled.end() ? 0 : static_cast<int32_t>(found - enabled.begin());
}

void FilterCharacteristicsController::BuildWhereFragment(const std::string& /*inSeparator*/,
                                                         SqlStatement& outFragment,
                                                         std::string& /*ioJoins*/)
{
    outFragment = SqlStatement();
    if (mSelectedItems.empty())
        return;
    // The presets are found from the characteristics (their index), not by a pass over every
    // preset; a used column wants every selected characteristic, an unused one any.
    outFragment << "pi.key_id IN (SELECT pc0.preset_key FROM Preset_Characteristics pc0 WHERE "
                   "pc0.characteristic_key IN (SELECT c0.key_id FROM Characteristics c0 JOIN "
                   "Characteristics_Types ct0 ON c0.type_key = ct0.key_id WHERE c0.name IN (";
    // The two parentheses close the name list and the characteristic subquery but leave the preset
    // subquery open, so that GROUP BY can still be added to it; the last one below closes it.
    outFragment.BindList(GetSelectedItems()) << "))";
    // A preset has each characteristic once, and the selected names are distinct.
    if (mColumnUsed)
        outFragment << " GROUP BY pc0.preset_key HAVING COUNT(*) = "
                    << std::to_string(mSelectedItems.size());
    outFragment << ")";
}

// The keys come in the order of the database, not of the selection. A name without a match or a
// key that does not parse is left out, so there can be fewer keys than selected names.
std::vector<int64_t> FilterCharacteristicsController::SelectedKeys() const
{
    std::vector<int64_t> keys;
    if (mSelectedItems.empty() || mOwner == nullptr)
        return keys;
    SqlStatement query("SELECT c0.key_id FROM Characteristics c0 JOIN Characteristics_Types ct0 "
                       "ON c0.type_key = ct0.key_id WHERE c0.name IN (");
    query.BindList(GetSelectedItems()) << ")";
    mOwner->GetModel().GetDatabase().execute(query,
                                             [&](int inColumns, char** inValues, char**)
                                             {
                                                 int64_t key = 0;
                                                 if (inColumns >= 1 && inValues[0] &&
                                                     ParseKeyText(inValues[0], key))
                                                     keys.push_back(key);
                                                 return 0;
                                             });
    return keys;
}

SqlStatement FilterCharacteristicsController::BuildKeyNameQuery() const
{
    // Characteristics without a type are never listed.
    return SqlStatement("SELECT c.key_id, c.name FROM Characteristics c JOIN "
                        "Characteristics_Types ct ON ct.key_id = c.type_key");
}

// --- Instruments -----------------------------------------------------------------------------

SqlStatement FilterVariationsController::BuildListQuery(const std::string& inJoins,
                                                        const SqlStatement& inWhere,
                                                        const std::string& inAlias,
                                                        const SqlStatement& inExtraColumns,
                                                        const std::string& inPrefix)
{
    // Lists instruments by display name, so variations that share one appear as a single entry.
    SqlStatement query(inPrefix);
    query << "SELECT DISTINCT " << inAlias << ".display_name as name0 ";
    query.Append(inExtraColumns);
    query << " FROM Preset_Id pi " << inJoins;
    query.Append(inWhere);
    // Instruments another one supersedes bring no entries.
    std::vector<int64_t> superseded;
    // The map leads from a superseded instrument to its successor; the keys alone are needed here.
    for (const auto& [key, successor] : PresetVocabulary::GetInstrumentSuccession())
        superseded.push_back(key);
    // The condition extends inWhere when there is one and opens the clause otherwise, so inWhere
    // must bring its own WHERE. Keys 3 and 7 give "NOT IN (3,7)". With no superseded instruments
    // the list is empty, which SQLite accepts and which excludes nothing. The keys are integers,
    // so they are written into the text without binding.
    query << (inWhere.IsEmpty() ? " WHERE " : " AND ") << "pi.instrument_key NOT IN (";
    for (size_t i = 0; i < superseded.size(); ++i)
        query << (i == 0 ? "" : ",") << std::to_string(superseded[i]);
    query << ")";
    return query;
}

std::string FilterVariationsController::GetItemImage(const std::string& inName)
{
    // The column lists display names, while images are looked up by the catalogue name, so the
    // name is translated first.
    return SmartFilledController::GetItemImage(GetCatalogueInstrumentName(inName));
}

void FilterVariationsController::BuildWhereFragment(const std::string& inSeparator,
                                                    SqlStatement& outFragment, std::string& ioJoins)
{
    // The base call runs even for the multi selection, whose fragment then replaces the base one:
    // joins that the base adds to ioJoins stay, and the alias v must come from the joins.
    SmartFilledController::BuildWhereFragment(inSeparator, outFragment, ioJoins);
    if (IsMultiSelection())
    {
        // The multi presets: the host product's variation with an instrument in both parts.
        outFragment = SqlStatement("(v.name=");
        outFragment.Bind(MultiVariationName())
            << " AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)";
    }
}

bool FilterVariationsController::IsMultiSelection() const
{
    // Holds only when "Multi" is the sole choice. Together with other instruments it is handled by
    // the base fragment like any other name.
    return mSelectedItems.size() == 1 && *mSelectedItems.begin() == "Multi";
}

std::string FilterVariationsController::MultiVariationName()
{
    return GetCatalogueName(static_cast<int32_t>(kSolvarraInstrumentId));
}

// --- Sound designers -------------------------------------------------------------------------

void FilterDesignersController::LoadItems(const SqlStatement& inQuery, bool inPruneSelection)
{
    // The counts are read before the base load because SortItems orders and drops names by them.
    // They cover the whole library and not the current filter, so a designer's place does not
    // shift as filters change.
    mDesignerCounts.clear();
    if (mOwner != nullptr)
        mOwner->GetModel().GetDatabase().execute(
            "SELECT sd.name, count(pi.key_id) FROM Sound_Designers sd JOIN Preset_Id pi ON "
            "pi.sound_designer = sd.key_id GROUP BY sd.name ORDER BY count(pi.key_id) DESC;",
            [&](int inColumns, char** inValues, char**)
            {
                if (inColumns >= 2 && inValues[0] && inValues[1])
                    mDesignerCounts.emplace_back(inValues[0], LeadingNumber(inValues[1]));
                return 0;
            });
    SmartFilledController::LoadItems(inQuery, inPruneSelection);
}

// Drops names as well as ordering them: a designer with fewer than kMinimumPresets presets
// vanishes from the list. If A has enough presets, B too few and Z no count at all, the names B,
// Z, A become A, Z.
void FilterDesignersController::SortItems(std::vector<std::string>& ioNames)
{
    std::vector<std::string> ordered;
    // mDesignerCounts is already sorted by falling preset count, so walking it gives that order
    // without another sort.
    for (const auto& [name, count] : mDesignerCounts)
        if (count >= kMinimumPresets &&
            std::find(ioNames.begin(), ioNames.end(), name) != ioNames.end())
            ordered.push_back(name);
    // Names without a count cannot be ranked, so they follow at the end in the order they came in.
    // Counted designers below the minimum are found in mDesignerCounts and therefore do not slip
    // back in here.
    for (const std::string& name : ioNames)
        if (std::none_of(mDesignerCounts.begin(), mDesignerCounts.end(),
                         [&](const auto& inCount) { return inCount.first == name; }))
            ordered.push_back(name);
    ioNames = std::move(ordered);
}
} // namespace Talvesk::JuceTalveskLib
