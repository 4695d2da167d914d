/*
 * Builds preset popup menus as menu models and turns a chosen item number back into a preset. An
 * item's id is its one-based position in mEntries, so each builder that adds an item also adds an
 * entry, and the two must stay in step. BuildMenu empties that table, picks the instrument from
 * the current preset and then lists packs or types; the branches end in AddPresetsToMenu, which
 * queries the browser controller. TakeChoice stores the chosen entry in mSelected, from which
 * later menus take their ticks.
 */
#include "jucetalvesklib/src/Preset/PresetPopupMenu.h"

#include "basictools/text/TextHelpers.h"

#include <algorithm>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "constants/PresetVocabulary.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kGui = "gui";
constexpr const char* kNoBrowserController = "The preset Browser Controller hasn't been created yet";

// The pieces of inText between inSeparator, empty ones dropped.
std::vector<std::string> SplitNonEmpty(const std::string& inText, char inSeparator)
{
    return SplitString(inText, std::string_view(&inSeparator, 1), false);
}

std::string PlusToBlank(std::string inText)
{
    std::replace(inText.begin(), inText.end(), '+', ' ');
    return inText;
}

// Searches nested submenus too, but does not enter a disabled one. Separators do not count as
// items.
bool HasEnabledItem(const MenuModel& inMenu)
{
    for (const MenuItem& item : inMenu.mItems)
    {
        if (item.mKind == MenuItem::Kind::kItem && item.mEnabled)
            return true;
        if (item.mKind == MenuItem::Kind::kSubMenu && item.mEnabled)
        {
            MenuModel sub;
            sub.mItems = item.mSubItems;
            if (HasEnabledItem(sub))
                return true;
        }
    }
    return false;
}

// Leaves out branches that offer nothing to choose. The submenu was built before this call, so
// entries it added stay in mEntries even when it is dropped; the ids after it remain valid.
void AddIfEnabled(MenuModel& ioMenu, const std::string& inLabel, const MenuModel& inSubMenu, bool inTicked)
{
    if (HasEnabledItem(inSubMenu))
        ioMenu.AddSubMenu(inLabel, inSubMenu, inTicked);
}

bool IsEffectInstrument(int32_t inInstrument)
{
    // The qualified name matters: an unqualified call would find this wrapper first and recurse
    // without end.
    return Talvesk::IsEffectInstrument(static_cast<uint32_t>(inInstrument));
}
} // namespace

// The menu registers itself as a listener and holds the manager by reference until its destructor
// unregisters it, so the manager has to outlive the menu.
PresetPopupMenu::PresetPopupMenu(IPresetManager& inPresetManager, int32_t inListMode,
                                 bool inShowMultiChildren)
    : mPresetManager(inPresetManager), mListMode(inListMode), mShowMultiChildren(inShowMultiChildren)
{
    mPresetManager.AddListener(this);
}

PresetPopupMenu::~PresetPopupMenu()
{
    mPresetManager.RemoveListener(this);
}

// Entries are separated by ';', an entry's values follow its name after '[', and the part after
// '|' lists default values. "Bass[Dry[Wet;Pad|Soft;Hard" gives Bass the values Dry and Wet, while
// Pad, which has none of its own, gets Soft and Hard.
std::vector<PresetPopupMenu::Characteristic>
PresetPopupMenu::ParseShownCharacteristics(const std::string& inText)
{
    const std::vector<std::string> halves = SplitNonEmpty(inText, '|');
    std::vector<Characteristic> shown;
    if (halves.empty())
        return shown;
    const std::vector<std::string> defaults =
        halves.size() > 1 ? SplitNonEmpty(halves[1], ';') : std::vector<std::string>{};
    for (const std::string& entry : SplitNonEmpty(halves[0], ';'))
    {
        std::vector<std::string> pieces = SplitNonEmpty(entry, '[');
        // An entry made only of '[' characters has no name and is skipped.
        if (pieces.empty())
            continue;
        Characteristic characteristic{pieces.front(), {pieces.begin() + 1, pieces.end()}};
        if (characteristic.mValues.empty())
            characteristic.mValues = defaults;
        shown.push_back(std::move(characteristic));
    }
    return shown;
}

void PresetPopupMenu::SetDisplayOptions(bool inShowSubtypes, const std::string& inShownCharacteristics,
                                        bool inPreserveTypeOrder)
{
    mShowSubtypes = inShowSubtypes;
    mPreserveTypeOrder = inPreserveTypeOrder;
    mShownCharacteristics = ParseShownCharacteristics(inShownCharacteristics);
}

// Type and subtype are deliberately not part of this comparison, whereas IsSelected does look at
// the type.
bool IsSameMenuPreset(const PresetDataId& inA, const PresetDataId& inB)
{
    return inA.mName == inB.mName && inA.mPack == inB.mPack && inA.mIsFactory == inB.mIsFactory &&
           inA.mInstrumentId == inB.mInstrumentId && inA.mMode == inB.mMode;
}

// Throws std::runtime_error when there is no browser controller or when it does not implement the
// query interface. Both kinds of menu go through here, so building either one can throw.
IPresetMenuQueries& PresetPopupMenu::Queries() const
{
    if (!mPresetManager.HasPresetBrowserController())
        throw std::runtime_error(kNoBrowserController);
    auto* queries = dynamic_cast<IPresetMenuQueries*>(&mPresetManager.GetPresetBrowserController());
    if (queries == nullptr)
        throw std::runtime_error("The preset Browser Controller answers no preset queries");
    return *queries;
}

void PresetPopupMenu::ChooseInstrument()
{
    const PresetData& current = mPresetManager.GetCurrentPreset();
    PresetDataId id = current.mId;
    const uint32_t instrument = id.mInstrumentId;
    const int32_t part = mPresetManager.GetEditedPart();
    // For these three instruments the menu follows the part being edited. Parts count from 1, so
    // part 1 reads index 0; a part outside the list keeps the preset's own identity.
    if ((instrument == 1 || instrument == 50 || instrument == 60) && part >= 1 &&
        part <= static_cast<int32_t>(current.mPartIds.size()))
        id = current.mPartIds[static_cast<size_t>(part - 1)];
    // An identity without an instrument lists presets of any instrument.
    mInstrument = id.mInstrumentId == 0 ? kAnyInstrument : static_cast<int32_t>(id.mInstrumentId);
    mPresetModeFilter = mInstrument == 26 ? 1 : 2;
}

// The table is cleared first, so ids from an earlier menu must not be used after this call. The
// instrument comes next because the builders read mInstrument and mPresetModeFilter. An empty pack
// with factory filter 2 means no restriction.
MenuModel PresetPopupMenu::BuildMenu(MenuKind inKind)
{
    mEntries.clear();
    ChooseInstrument();
    return inKind == MenuKind::kPack ? BuildPackMenu() : BuildTypesMenu({}, 2);
}

void PresetPopupMenu::ShowPopupMenu(MenuKind inKind, juce::Component& inOwner,
                                    std::function<void(int32_t)> inDone)
{
    MenuModel menu = BuildMenu(inKind);
    menu.mTarget = mTarget;
    // The callback uses this object and its entry table when the choice arrives, so the object
    // must still exist then and the table must not have been rebuilt. inDone receives 0 when
    // nothing was chosen.
    ModalUi::ShowMenu(menu, inOwner,
                      [this, done = std::move(inDone)](int32_t inChoice)
                      {
                          const int32_t result = TakeChoice(inChoice);
                          if (done)
                              done(result);
                      });
}

// Id 1 is entry 0. An id of 0 or less, or one past the table, returns 0 and leaves the previous
// selection in place.
int32_t PresetPopupMenu::TakeChoice(int32_t inItemId)
{
    if (inItemId <= 0)
        return 0;
    if (static_cast<size_t>(inItemId) > mEntries.size())
    {
        TLOG_AT(kGui, eLogError, "could not find the preset from index " << inItemId);
        return 0;
    }
    mSelected = mEntries[static_cast<size_t>(inItemId - 1)];
    TLOG(kGui, eLogNotice,
         "presetselected on popupmenu : Name [ " << mSelected.mId.mName << " ] - Pack [ "
                                                 << mSelected.mId.mPack << " ] - Idx [ "
                                                 << mSelected.mPart << " ]");
    return inItemId;
}

// Each pack holds a complete types menu, and all of them share mEntries, so ids run on from one
// submenu to the next. A preset found both under "All Packs" and under its own pack has a separate
// id in each place.
MenuModel PresetPopupMenu::BuildPackMenu()
{
    CTiming timing("Popup Menu : Pack", eLogInfo, "timing");
    IPresetMenuQueries& queries = Queries();
    const std::vector<std::string> factory = queries.GetBankNames(0, mPresetModeFilter, mInstrument);
    const std::vector<std::string> user = queries.GetBankNames(1, mPresetModeFilter, mInstrument);
    MenuModel menu;
    AddIfEnabled(menu, "All Packs", BuildTypesMenu({}, 2), false);
    menu.AddSeparator();
    // A factory pack and a user pack may have the same name, so the tick depends on the factory
    // flag as well.
    for (const std::string& pack : factory)
        AddIfEnabled(menu, pack, BuildTypesMenu(pack, 0),
                     pack == mSelected.mId.mPack && mSelected.mId.mIsFactory);
    menu.AddSeparator();
    for (const std::string& pack : user)
        AddIfEnabled(menu, pack, BuildTypesMenu(pack, 1),
                     pack == mSelected.mId.mPack && !mSelected.mId.mIsFactory);
    return menu;
}

MenuModel PresetPopupMenu::BuildTypesMenu(const std::string& inPack, int32_t inFactoryFilter)
{
    CTiming timing("Popup Menu : Types", eLogInfo, "timing");
    IPresetMenuQueries& queries = Queries();
    std::vector<std::string> types =
        queries.GetPresetTypeNames(mPresetModeFilter, inPack, inFactoryFilter, mInstrument);
    const std::vector<std::string> selectedTypes = queries.GetSelectedTypes();
    const std::vector<std::string> selectedSubtypes = queries.GetSelectedSubtypes();
    const int32_t mode = queries.GetBrowsingMode();
    // When the browser is narrowed, the tick belongs to "Filter", and neither the top "All
    // Presets" nor a type or subtype gets one.
    const bool narrowed = mode == 2 || mode == 1 || queries.HasActiveFilters();

    MenuModel menu;
    AddIfEnabled(menu, "All Presets", AddPresetsToMenu(inPack, inFactoryFilter, {}, {}, {}),
                 selectedTypes.empty() && !narrowed);
    mAllPresetsCount = static_cast<int32_t>(mEntries.size());
    if (mShowBrowserResults)
    {
        const size_t before = mEntries.size();
        AddIfEnabled(menu, "Filter", AddBrowserResultItems(), narrowed);
        mBrowserResultsCount = static_cast<int32_t>(mEntries.size() - before);
    }
    menu.AddSeparator();

    // Without configured characteristics the menu is arranged by type or subtype; otherwise each
    // characteristic gets a branch, built further below.
    if (mShownCharacteristics.empty())
    {
        const PresetVocabulary::TypeSubtypeMap& table =
            PresetVocabulary::GetTypeSubtypes(IsEffectInstrument(mInstrument));
        std::vector<TypeEntry> entries;
        const auto subtypeEntry = [&](const std::string& inType, const std::string& inSubtype)
        {
            // The browser's selection only decides whether a tick may appear at all; which entry
            // gets it depends on the subtype of the last chosen preset.
            const std::vector<std::string>& filter = mShowSubtypes ? selectedSubtypes : selectedTypes;
            const bool ticked = !narrowed && !filter.empty() && inSubtype == mSelected.mId.mSubtype;
            entries.push_back({ticked, inSubtype, inType, inSubtype});
        };
        if (mShowSubtypes)
        {
            for (const std::string& type : types)
                if (const auto found = table.find(type); found != table.end())
                    for (const std::string& subtype : found->second)
                        subtypeEntry(type, subtype);
        }
        else
        {
            // Types named in mSubtypeTypes are shown as their subtypes. One that is missing from
            // the table is passed over here and still appears as a plain type below.
            for (const std::string& type : mSubtypeTypes)
            {
                const auto found = table.find(type);
                const auto listed = std::find(types.begin(), types.end(), type);
                if (found == table.end() || listed == types.end())
                    continue;
                for (const std::string& subtype : found->second)
                    subtypeEntry(type, subtype);
                // Removed so that the loop below does not list the type a second time beside its
                // subtypes.
                types.erase(listed);
            }
            for (const std::string& type : types)
                entries.push_back({!narrowed && !selectedTypes.empty() && type == mSelected.mId.mType,
                                   {}, type, type});
        }
        // Entries with equal labels keep their order, because the sort is stable.
        if (!mPreserveTypeOrder)
            std::stable_sort(entries.begin(), entries.end(),
                             [](const TypeEntry& inA, const TypeEntry& inB) { return inA.mLabel < inB.mLabel; });
        // The submenus are built only after sorting, since ids are handed out as presets are added
        // and so follow the order shown.
        for (const TypeEntry& entry : entries)
            AddIfEnabled(menu, entry.mLabel,
                         AddPresetsToMenu(inPack, inFactoryFilter, entry.mType, entry.mSubtype, {}),
                         entry.mTicked);
        return menu;
    }

    for (const Characteristic& characteristic : mShownCharacteristics)
    {
        // A '+' joins several characteristics: the name "Warm+Wide" with the value "Slow+Soft"
        // queries for Warm, Wide, Slow and Soft, and the value is labelled "Slow Soft".
        const std::vector<std::string> names = SplitNonEmpty(characteristic.mName, '+');
        MenuModel sub;
        if (characteristic.mValues.empty())
            sub = AddPresetsToMenu(inPack, inFactoryFilter, {}, {}, names);
        else
        {
            AddIfEnabled(sub, "All Presets", AddPresetsToMenu(inPack, inFactoryFilter, {}, {}, names),
                         selectedTypes.empty());
            for (const std::string& value : characteristic.mValues)
            {
                // Each value starts from a new copy of the names, so the pieces of one value do
                // not carry over to the next.
                std::vector<std::string> required = names;
                for (const std::string& piece : SplitNonEmpty(value, '+'))
                    required.push_back(piece);
                AddIfEnabled(sub, PlusToBlank(value),
                             AddPresetsToMenu(inPack, inFactoryFilter, {}, {}, required), false);
            }
        }
        AddIfEnabled(menu, PlusToBlank(characteristic.mName), sub, false);
    }
    return menu;
}

MenuModel PresetPopupMenu::AddPresetsToMenu(const std::string& inPack, int32_t inFactoryFilter,
                                            const std::string& inType, const std::string& inSubtype,
                                            const std::vector<std::string>& inCharacteristics)
{
    IPresetMenuQueries& queries = Queries();
    // Factory filter 2 and empty texts restrict nothing; if no argument narrows the list, the
    // plain query for mode and instrument is used.
    const bool filtered = !inPack.empty() || inFactoryFilter != 2 || !inType.empty() ||
                          !inSubtype.empty() || !inCharacteristics.empty();
    std::vector<PresetDataId> presets =
        filtered ? queries.GetFilteredPresets({mPresetModeFilter, mInstrument, inPack, inFactoryFilter,
                                               inType, inSubtype, inCharacteristics})
                 : queries.GetPresets(mPresetModeFilter, mInstrument);
    // Hidden presets are removed before ids are handed out, so they take up no entry.
    presets.erase(std::remove_if(presets.begin(), presets.end(),
                                 [](const PresetDataId& inId) { return inId.mIsHiddenInBrowser; }),
                  presets.end());
    return AddPresetItems(presets);
}

bool PresetPopupMenu::IsSelected(const PresetDataId& inId) const
{
    return inId.mType == mSelected.mId.mType && inId.mName == mSelected.mId.mName &&
           inId.mPack == mSelected.mId.mPack;
}

MenuModel PresetPopupMenu::AddPresetItems(const std::vector<PresetDataId>& inPresets)
{
    // The reservation covers the case where every preset is listed once per part: ten presets with
    // two parts make room for 20 entries. A slot count below 1 is treated as 1.
    const int32_t parts = std::max(GetSlotCount(mInstrument), 1);
    mEntries.reserve(mEntries.size() + std::max<size_t>(inPresets.size() * static_cast<size_t>(parts), 1));
    MenuModel menu;
    for (const PresetDataId& preset : inPresets)
    {
        // Read from the table in each round, because one preset may have added no entry, one or
        // several.
        const auto nextId = static_cast<int32_t>(mEntries.size()) + 1;
        if (preset.mName.empty())
        {
            // The id is used up, so later ids still match the entry table.
            mEntries.push_back({preset, 0});
            continue;
        }
        const bool multi = preset.mMode == kModeMulti;
        // Only the single list treats multis specially; in any other list mode they are ordinary
        // items.
        if (mListMode != kListSingle || !multi)
        {
            menu.AddItem(nextId, preset.mName, IsSelected(preset));
            mEntries.push_back({preset, 0});
            continue;
        }
        // A multi left out here adds neither an item nor an entry, so the next preset takes its
        // id.
        if (!mShowMultiChildren)
            continue;
        MenuModel children;
        // Parts count from 0 here, and the entry records which part was picked so that TakeChoice
        // can hand it on in mSelected.
        for (int32_t part = 0; part < GetSlotCount(mInstrument); ++part)
        {
            const auto id = static_cast<int32_t>(mEntries.size()) + 1;
            children.AddItem(id, GetSlotPrefixAndPartName(part, mInstrument).second,
                             preset.mName == mSelected.mId.mName && part == mSelected.mPart);
            mEntries.push_back({preset, part});
        }
        menu.AddSubMenu(preset.mName, children, preset.mName == mSelected.mId.mName);
    }
    return menu;
}

// Lists what the browser currently shows. The part value -1 sets these entries apart from those of
// AddPresetItems, which store 0 or higher. A nameless result gets no item but still uses up its
// id.
MenuModel PresetPopupMenu::AddBrowserResultItems()
{
    MenuModel menu;
    for (const PresetDataId& preset : Queries().GetCurrentResults())
    {
        const auto id = static_cast<int32_t>(mEntries.size()) + 1;
        if (!preset.mName.empty())
            menu.AddItem(id, preset.mName, IsSelected(preset));
        mEntries.push_back({preset, -1});
    }
    return menu;
}
} // namespace Talvesk::JuceTalveskLib
