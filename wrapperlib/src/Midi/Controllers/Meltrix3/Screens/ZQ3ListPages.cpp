/*
 * Fills and drives three list pages. On the filter page an encoder turn or click goes to the
 * manager; the mode and selection follow when a filter description arrives, through OnFilterInfo,
 * SetFilteringModeFromString and UpdateScreenContent. The playlist page passes the chosen row
 * number to the manager, and the more menu runs the action stored in the row. Rows are rebuilt
 * while the list is hidden, and a display call for the new rows comes after it is shown again.
 */
#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3ListPages.h"

#include <algorithm>
#include <cctype>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/Controllers/MidiControllerBrowser.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"

namespace Talvesk::WrapperLib
{
namespace
{
// kSubtypes has no fixed title; UpdateScreenContent uses the selected type's name for it instead.
const char* FilterModeTitle(int32_t inMode)
{
    switch (inMode)
    {
    case ZQ3BrowseFiltersScreen::kTypes: return "TYPES";
    case ZQ3BrowseFiltersScreen::kInstruments: return "INSTRUMENTS";
    case ZQ3BrowseFiltersScreen::kGenres: return "GENRES";
    case ZQ3BrowseFiltersScreen::kBanks: return "BANKS";
    default: return "";
    }
}

// Hides a list while its rows are rebuilt and shows it again however the rebuild ends.
template <typename List> struct HiddenWhileRebuilt
{
    explicit HiddenWhileRebuilt(List& ioList) : mList(ioList) { mList.SetShown(false); }
    ~HiddenWhileRebuilt() { mList.SetShown(true); }
    List& mList;
};
} // namespace

// --- Filters --------------------------------------------------------------------------------

ZQ3BrowseFiltersScreen::ZQ3BrowseFiltersScreen(std::string inName, OutputHWManager& inManager)
    : ZQ3ListView(std::move(inName), "TYPES", inManager)
{
    // Both handlers capture this; the scoped connections cut them off when the page is destroyed.
    mShownConnection = ShownSignal().connect(
        [this] { GuardedCall(GetName(), "Shown", [this] { UpdateScreenContent(false); }); });
    mFilterConnection = GetBrowser().FilterDescription().connect(
        [this](const FilterInfo& inInfo)
        { GuardedCall(GetName(), "filter description", [&] { OnFilterInfo(inInfo); }); });
}

std::optional<std::vector<std::string>> ZQ3BrowseFiltersScreen::GetFilterValues() const
{
    if (mMode < kTypes || mMode > kBanks)
        return std::nullopt;
    return GetManager().GetHost().GetFilterValues(mMode, mSelectedType);
}

void ZQ3BrowseFiltersScreen::SetFilteringModeFromString(const std::string& inText)
{
    if (inText.empty())
        return;
    // Fixed names are tried first, whatever the current mode. Other text counts as a type name,
    // and only while the types are listed: "Bass" there becomes the selected type and opens its
    // subtypes, provided the host lists it. In subtype mode other text is ignored without a log
    // entry, and in the remaining modes it is logged and refused.
    int32_t mode = mMode;
    if (inText == "Types")
        mode = kTypes;
    else if (inText == "Genres" || inText == "Characteristics")
        mode = kGenres;
    else if (inText == "Instruments")
        mode = kInstruments;
    else if (inText == "Sound Banks")
        mode = kBanks;
    else if (mMode == kTypes)
    {
        const std::optional<std::vector<std::string>> types =
            GetManager().GetHost().GetFilterValues(kTypes, {});
        if (!types || std::find(types->begin(), types->end(), inText) == types->end())
        {
            TLOG("controllers", eLogError,
                 "Cannot set filtering mode to " << inText << ": unknown type");
            return;
        }
        TLOG("controllers", eLogDebug, "Setting selected type: " << inText);
        mSelectedType = inText;
        mode = kSubtypes;
    }
    else if (mMode == kSubtypes)
        return;
    else
    {
        TLOG("controllers", eLogError, "Cannot set filtering mode to " << inText << ": unknown mode");
        return;
    }
    // A repeated category ends here, so the rows are not rebuilt for each new value.
    if (mode == mMode)
        return;
    const int32_t old = mMode;
    mMode = mode;
    UpdateScreenContent(true);
    // A mode change asks OnFilterInfo to bring back the remembered value, except on the way from
    // subtypes back to types.
    if (!(old == kSubtypes && mode == kTypes))
        GetManager().SetFilterRestorePending(true);
}

void ZQ3BrowseFiltersScreen::UpdateScreenContent(bool inDisplay)
{
    auto& list = GetList();
    list.SetTitle(mMode == kSubtypes ? mSelectedType : FilterModeTitle(mMode));
    {
        const HiddenWhileRebuilt<List> hidden(list);
        const size_t selection = list.GetSelection();
        // The text is copied because ClearItems below removes the rows it comes from.
        const std::string remembered =
            selection < list.GetRows().size() ? list.GetRows()[selection].mText : std::string();
        list.ClearItems();
        list.SetSideIcon(mMode == kSubtypes ? std::optional(ZQ3Format::TypeIcon(mSelectedType))
                                            : std::nullopt);
        const bool hadRows = mHasRows;
        bool added = false;
        // A missing value list counts as an empty one. Empty values get no row, so row numbers can
        // lag behind the host's positions: with {"", "Bass"}, "Bass" is row 0 but value 1.
        for (const std::string& value : GetFilterValues().value_or(std::vector<std::string>{}))
        {
            if (value.empty())
                continue;
            std::optional<ZQ3Format::Icon> icon;
            if (mMode == kTypes)
                icon = ZQ3Format::TypeIcon(value);
            else if (mMode == kInstruments)
                icon = ZQ3Format::InstrumentIcon(
                    GetInstrumentIdFromName(GetCatalogueInstrumentName(value)));
            list.AppendItem({value, {}, icon});
            added = true;
            // SetSelected searches the rows added so far, so it must follow AppendItem. hadRows is
            // the state before this rebuild; a list that had no rows has nothing to reselect.
            if (hadRows && value == remembered)
                SetSelected(value);
        }
        mHasRows = added;
    }
    if (inDisplay)
        Display(false);
}

// Without rows a two-line message stands in for the list, and a back press then resets the
// browser's state in HandleEvent.
void ZQ3BrowseFiltersScreen::DisplayImpl()
{
    if (mHasRows)
    {
        GetList().FullRefresh();
        return;
    }
    ZQ3Format::Message message(ZQ3Format::kMsgNoResults);
    ZQ3Format::AddLine(message, 0, {"No presets found", 0xFF000000, true});
    ZQ3Format::AddLine(message, 3, {"CLEAR BROWSING FILTERS", 0, false});
    SendSysex(message.Build());
}

void ZQ3BrowseFiltersScreen::SetSelected(const std::string& inName)
{
    if (inName.empty())
        return;
    // The first row with that text wins; when none matches, the selection stays as it was.
    const auto& rows = GetList().GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].mText == inName)
        {
            GetList().Select(i);
            return;
        }
    TLOG("controllers", eLogError, "Filter " << inName << " not found in list view");
}

void ZQ3BrowseFiltersScreen::OnFilterInfo(const FilterInfo& inInfo)
{
    // The mode has to be settled first, because this call may rebuild the rows and request a
    // restore that is then carried out further down.
    SetFilteringModeFromString(inInfo.mCategory);
    OutputHWManager& manager = GetManager();
    if (manager.IsFilterRestorePending())
    {
        // Cleared before OnBrowseFilter runs, so a description that comes back during that call
        // does not start a second restore.
        manager.SetFilterRestorePending(false);
        const std::string value = manager.GetRememberedFilterValue();
        if (!value.empty() && value != inInfo.mValue)
        {
            SetSelected(value);
            // The index is the position in the host's values, not the row number, since the rows
            // leave out empty values. A value that is not found leaves it at 0.
            int32_t index = 0;
            if (const auto values = GetFilterValues())
            {
                const auto it = std::find(values->begin(), values->end(), value);
                if (it != values->end())
                    index = static_cast<int32_t>(it - values->begin());
            }
            manager.OnBrowseFilter(index, 0.0f, 0);
            return;
        }
    }
    SetSelected(inInfo.mValue);
}

bool ZQ3BrowseFiltersScreen::HandleEvent(const HardwareEvent& inEvent)
{
    OutputHWManager& manager = GetManager();
    switch (inEvent.mKind)
    {
    case HardwareEvent::kBrowseTurn:
        // Unlike in the base class, the list's selection is not moved here; it is set when a
        // filter description comes in.
        manager.OnBrowseFilter(inEvent.mIndex, inEvent.mAmount, 1);
        return true;
    case HardwareEvent::kBrowseClick:
    {
        manager.OnValidateFilterButton(inEvent.mFlag);
        const auto& rows = GetList().GetRows();
        const size_t selection = GetList().GetSelection();
        // Subtype rows are not remembered, only those of the other lists, and only while the last
        // category is not kFilterCategoryCount.
        if (mMode != kSubtypes && selection < rows.size() && !rows[selection].mText.empty() &&
            manager.GetLastFilterCategory() != OutputHWManager::kFilterCategoryCount)
            manager.SetRememberedFilterValue(rows[selection].mText);
        return true;
    }
    case HardwareEvent::kBackButton:
        if (!inEvent.mFlag)
            return false;
        if (!mHasRows)
        {
            GetBrowser().SetState(0, true);
            GetBrowser().UndoState();
            return true;
        }
        // A true result means the manager has dealt with the step back. Otherwise the preset list
        // is refreshed and the event is still reported as unhandled.
        if (manager.ResetFilterNavigation())
            return true;
        manager.GetHost().RefreshPresetList();
        return false;
    default: return false;
    }
}

// --- Playlists ------------------------------------------------------------------------------

ZQ3PlaylistView::ZQ3PlaylistView(std::string inName, OutputHWManager& inManager)
    : ZQ3ListView(std::move(inName), "Playlists", inManager)
{
    // Nothing is sent before the page is built and displayed.
    const HiddenWhileRebuilt<List> hidden(GetList());
    for (std::string& name : inManager.GetHost().GetPlaylistNames())
        GetList().AppendItem({std::move(name), {}, std::nullopt});
}

bool ZQ3PlaylistView::SelectElement(size_t inRow)
{
    // The row number serves as the playlist index, so the rows must keep the order of the host's
    // names.
    GetManager().SetActivePlaylist(inRow);
    return true;
}

// --- More menu ------------------------------------------------------------------------------

ZQ3MoreMenu::ZQ3MoreMenu(std::string inName, OutputHWManager& inManager, bool inIsMulti)
    : ZQ3ListView(std::move(inName), "Edit preset", inManager), mIsMulti(inIsMulti)
{
    UpdateTitle();
    RegisterSlot<void(int)>("SetIsMulti",
                            [this](int inValue)
                            {
                                GuardedCall(GetName(), "SetIsMulti",
                                            [&]
                                            {
                                                // A change missed while the page is hidden is no
                                                // loss: the Shown handler works mIsMulti out again
                                                // from the loaded preset.
                                                if (!IsEffectivelyVisible())
                                                    return;
                                                mIsMulti = inValue > 0;
                                                UpdateScreenContent(true);
                                            });
                            });
    mPresetShownConnection = GetBrowser().PresetShown().connect(
        [this]
        {
            GuardedCall(GetName(), "preset shown",
                        [this]
                        {
                            if (IsEffectivelyVisible())
                                UpdateTitle();
                        });
        });
    mShownConnection = ShownSignal().connect(
        [this]
        {
            GuardedCall(GetName(), "Shown",
                        [this]
                        {
                            const JuceTalveskLib::PresetData* loaded =
                                GetManager().GetHost().GetCurrentPreset();
                            mIsMulti = loaded != nullptr && IsTwoPartMulti(*loaded);
                            UpdateScreenContent(true);
                            UpdateTitle();
                        });
        });
    UpdateScreenContent(true);
}

void ZQ3MoreMenu::UpdateTitle()
{
    const JuceTalveskLib::PresetData* loaded = GetManager().GetHost().GetCurrentPreset();
    std::string title = loaded != nullptr ? loaded->mId.mName : std::string();
    // The lambda takes an unsigned char because toupper is undefined for negative values, which
    // bytes above 127 can give where char is signed.
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c)
                   { return static_cast<char>(std::toupper(c)); });
    GetList().SetTitle(std::move(title));
    Display(false);
}

void ZQ3MoreMenu::UpdateScreenContent(bool /*inDisplay*/)
{
    UpdateTitle();
    auto& list = GetList();
    {
        const HiddenWhileRebuilt<List> hidden(list);
        list.ClearItems();
        MidiControllerBrowser& browser = GetBrowser();
        // Wraps a plain action into the bool-returning payload that SelectElement runs, so each of
        // these entries reports success. The actions hold the browser by reference and must not
        // outlive it.
        const auto add = [&list](const char* inText, std::function<void()> inAction)
        {
            list.AppendItem({inText,
                             [action = std::move(inAction)]
                             {
                                 action();
                                 return true;
                             },
                             std::nullopt});
        };
        add("EDIT PRESET", [&browser] { browser.NavigationHook5(); });
        // A two-part preset gets four entries, any other three.
        if (mIsMulti)
        {
            add("REPLACE PARTS", [&browser] { browser.SetHotswappedSlot(1); });
            add("REMOVE PART 2", [&browser] { browser.NavigationHook3(); });
        }
        else
            add("ADD PART 2", [&browser] { browser.SetHotswappedSlot(2); });
        add("KEYBOARD SETTINGS", [&browser] { browser.NavigationHook4(); });
    }
    // The constructor also runs this method, so the last display waits until the page is built.
    // inDisplay plays no part.
    if (IsBuilt())
        Display(false);
}

bool ZQ3MoreMenu::SelectElement(size_t inRow)
{
    const auto& rows = GetList().GetRows();
    if (inRow >= rows.size())
        return false;
    TLOG("controllers", eLogDebug, "Selected element " << inRow << " => " << rows[inRow].mText);
    // A copy: the action may rebuild the rows.
    const std::function<bool()> action = rows[inRow].mPayload;
    // A row without an action counts as not activated.
    return action ? action() : false;
}
} // namespace Talvesk::WrapperLib
