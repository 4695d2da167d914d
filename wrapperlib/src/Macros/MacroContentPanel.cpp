/*
 * Shows the edited macro's destinations as clickable entries with min, max and envelope widgets,
 * and turns clicks and keys into mapping changes. MappingManagerMacroSource answers the panel's
 * questions from the mapping manager, the controller and the preset manager, and passes edits back
 * to them. InitAfterAllGUILoaded must find the widgets before Refresh or UpdateMacroKnobs do
 * anything. From then on Refresh rereads the entries, rebinds the widgets and keeps the entries in
 * mShown, which the mouse handlers use to find the parameter of a gesture.
 */
#include "wrapperlib/src/Macros/MacroContentPanel.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/SlotMappings.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"

namespace Talvesk::WrapperLib
{
namespace UI = JuceTalveskLib::DeclarativeUI;
using JuceTalveskLib::Button;
using JuceTalveskLib::ISlider;

namespace
{
// Points a knob of the panel at a mapping parameter and shows its value; no knob, nothing.
void BindKnob(ISlider* ioKnob, int32_t inParamId)
{
    if (ioKnob == nullptr)
        return;
    ioKnob->SetParamIdAtIdx(0, inParamId);
    ioKnob->UpdateAllParams();
}

constexpr const char* kSource = "wrapperlib/src/Macros/MacroContentPanel";
} // namespace

void MappingManagerMacroSource::SetPanel(IMacroPanel* inPanel)
{
    mManager.SetMacroPanel(inPanel);
}

int32_t MappingManagerMacroSource::GetCurrentMappingPage()
{
    return mManager.mSelectedSlot;
}

std::vector<IMacroContentSource::Entry> MappingManagerMacroSource::GetCurrentMacroEntries(bool& outHasMacro)
{
    return GetMacroEntriesOfPage(GetCurrentMappingPage(), outHasMacro);
}

std::vector<IMacroContentSource::Entry> MappingManagerMacroSource::GetMacroEntriesOfPage(int32_t inPage,
                                                                                        bool& outHasMacro)
{
    // outHasMacro separates two empty results: false means that the page or macro is invalid or
    // has no family, true with no entries means a family without mappings. Callers stop only on
    // false.
    outHasMacro = false;
    const int32_t page = inPage;
    const int32_t macro = mManager.GetEditedMacroIndex();
    if (page < 0 || page >= static_cast<int32_t>(ParamMappingMgr::kSlotCount) || macro < 0)
        return {};
    // A copy: the manager hands its records out read-only.
    SlotMappings record = mManager.GetSlotMappings(static_cast<uint32_t>(page));
    // The family points into the local record, so the record has to outlive the loop below.
    // Entries are filled by value and stay valid after the return.
    const MappingFamily* family = mManager.FindMacroFamily(record, static_cast<uint32_t>(macro));
    if (family == nullptr)
        return {};
    outHasMacro = true;
    std::vector<Entry> entries;
    for (size_t i = 0; i < family->mMappingParamIds.size(); ++i)
    {
        const int32_t key = family->mMappingParamIds[i];
        const auto info = record.mMappingParams.find(key);
        // A key without a record in mMappingParams is still looked up, with kTargetSlotAny in
        // place of a stored target slot, so the entry keeps its position in the list.
        const int32_t target =
            mManager.GetMappedTarget(key, info == record.mMappingParams.end() ? kTargetSlotAny : info->second.mTargetSlot);
        Entry entry;
        entry.mParamId = target;
        // The slot is the whole number of strides in the target id: an id of two strides plus 5
        // gives slot 2. A negative target, meaning nothing is mapped, is put in slot 0 so that it
        // never yields a negative slot.
        entry.mSlot = target < 0 ? 0 : target / static_cast<int32_t>(kSlotParamIdStride);
        entry.mName = mManager.GetMappedParamName(target, false);
        // The id lists run parallel to mMappingParamIds but may be shorter; a missing element
        // becomes -1 instead of a read past the end.
        entry.mMinParamId = i < family->mMinValueIds.size() ? family->mMinValueIds[i] : -1;
        entry.mMaxParamId = i < family->mMaxValueIds.size() ? family->mMaxValueIds[i] : -1;
        entry.mMacroViewParamId = i < family->mTotalValueIds.size() ? family->mTotalValueIds[i] : -1;
        if (i < family->mEnvelopes.size())
            entry.mEnvelope = family->mEnvelopes[i];
        entries.push_back(entry);
    }
    return entries;
}

std::vector<IMacroContentSource::MacroParams> MappingManagerMacroSource::GetMacroParams(int32_t inPage)
{
    if (inPage < 0 || inPage >= static_cast<int32_t>(ParamMappingMgr::kSlotCount))
        return {};
    const SlotMappings& record = mManager.GetSlotMappings(static_cast<uint32_t>(inPage));
    std::vector<MacroParams> params(record.mMacroIds.size());
    for (size_t m = 0; m < params.size(); ++m)
    {
        params[m].mMacroId = record.mMacroIds[m];
        // Macros without a matching name id still get an element, with -1 as second id, so the
        // result's index stays the macro index.
        params[m].mSecondId = m < record.mMacroNameIds.size() ? record.mMacroNameIds[m] : -1;
    }
    return params;
}

int32_t MappingManagerMacroSource::GetCurrentMacro()
{
    return mManager.GetEditedMacroIndex();
}

bool MappingManagerMacroSource::IsMacroMapped(uint32_t inMacro)
{
    return mManager.IsMacroMapped(inMacro);
}

bool MappingManagerMacroSource::IsMidiLearnOn()
{
    return MainSlotValue("MIDI Assign") > 0.f;
}

void MappingManagerMacroSource::SetHighlightedParam(int32_t inParamId)
{
    mManager.AnnounceMacroAssignment(inParamId, false);
}

bool MappingManagerMacroSource::ShowsPartPrefix()
{
    const JuceTalveskLib::IPresetManager* presets = mManager.GetController().GetPresetManager();
    if (presets == nullptr)
        return false;
    const JuceTalveskLib::PresetData& current = presets->GetCurrentPreset();
    return current.mId.mMode == JuceTalveskLib::kModeMulti && current.mPartIds.size() >= 2;
}

// Looks the parameter up by name in slot 0's instrument. The -1 for an unknown name falls below
// the thresholds of the callers: MIDI learn (above 0) and add-destination mode (0.5 or more) read
// as off, and GetSelectedParam reports no selection.
float MappingManagerMacroSource::MainSlotValue(const char* inName) const
{
    IParamManager& params = mManager.GetController();
    const auto [id, found] = GetParamIdFromNameForInstrument(params.GetInstrumentOfSlot(0), inName);
    return found ? params.GetParamFloatValue(GlobalParamId(0, id)) : -1.f;
}

int32_t MappingManagerMacroSource::GetSelectedParam()
{
    const float value = MainSlotValue("CurrentMapAssignTargetParamId");
    return value < 0.f ? -1 : static_cast<int32_t>(value);
}

int32_t MappingManagerMacroSource::GetEditPage()
{
    // Without a preset manager the edit page reads as 0, the main page, which makes Refresh switch
    // mapping mode off on any other mapping page.
    const JuceTalveskLib::IPresetManager* presets = mManager.GetController().GetPresetManager();
    return presets != nullptr ? presets->GetCurrentPart() : 0;
}

void MappingManagerMacroSource::RecordEditPage(int32_t inPage)
{
    if (JuceTalveskLib::IPresetManager* presets = mManager.GetController().GetPresetManager())
        presets->SetCurrentPart(inPage);
}

bool MappingManagerMacroSource::IsAddDestinationMode()
{
    return MainSlotValue("MapAssignModeOn") >= 0.5f;
}

void MappingManagerMacroSource::BeginAddDestination()
{
    mManager.SetMappingModeParam(true);
    mManager.SetSelectedMappingParam(-1);
}

// Unlike LeaveAddDestination, this leaves the selected mapping as it is, so Refresh can end the
// mode without dropping the user's selection.
void MappingManagerMacroSource::SwitchMappingModeOff()
{
    mManager.SetMappingModeParam(false);
}

void MappingManagerMacroSource::LeaveAddDestination()
{
    mManager.SetMappingModeParam(false);
    mManager.SetSelectedMappingParam(-1);
}

void MappingManagerMacroSource::SelectMapping(int32_t inEntry)
{
    mManager.SetSelectedMappingParam(inEntry);
}

// Removes a destination by setting the target of that entry to -1. The page and macro are checked
// again here because the manager's selection can differ from what the panel last drew; when either
// is out of range nothing is changed and no edit is reported.
void MappingManagerMacroSource::DeleteEntry(int32_t inEntry)
{
    const int32_t page = GetCurrentMappingPage();
    const int32_t macro = mManager.GetEditedMacroIndex();
    if (page < 0 || page >= static_cast<int32_t>(ParamMappingMgr::kSlotCount) || macro < 0)
        return;
    const SlotMappings& record = mManager.GetSlotMappings(static_cast<uint32_t>(page));
    if (static_cast<size_t>(macro) >= record.mMacroIds.size())
        return;
    mManager.SetMapping(record.mMacroIds[static_cast<size_t>(macro)], -1, inEntry);
    if (JuceTalveskLib::IPresetManager* presets = mManager.GetController().GetPresetManager())
        presets->NotifyPresetEdited(0, page, -1);
}

void MappingManagerMacroSource::BeginGesture(int32_t inParamId, uint32_t inSource)
{
    mManager.GetController().BeginEdit(inSource, static_cast<uint32_t>(inParamId));
}

void MappingManagerMacroSource::EndGesture(int32_t inParamId, uint32_t inSource)
{
    mManager.GetController().EndEdit(inSource, static_cast<uint32_t>(inParamId));
}

MacroContentPanel::MacroContentPanel(const std::string& inName, IMacroContentSource& inSource)
    : UI::SmartComponent(inName), UI::ISmartComponentListener(inName + "_Listener"), mSource(inSource)
{
    RegisterSignal<void()>("OpenMacroPanel", &mOpenMacroPanel);
    RegisterSignal<void()>("CloseMacroPanel", &mCloseMacroPanel);
    RegisterSignal<void(int)>("OpenEditViewPanel", &mOpenEditView);
    RegisterSlot<void()>("QuitAssignMode", UI::SlotFunction<void()>([this] { QuitAssignMode(); }));
    setWantsKeyboardFocus(true);
    // Attaching comes last, once the signals and the slot are registered. A Refresh or
    // UpdateMacroKnobs arriving before InitAfterAllGUILoaded returns at once because mInitialised
    // is still false.
    mSource.SetPanel(this);
}

// The delegated constructor binds mSource to the object inSource points at. Moving the pointer
// into mOwnedSource afterwards does not move that object, so the reference stays valid.
MacroContentPanel::MacroContentPanel(const std::string& inName, std::unique_ptr<IMacroContentSource> inSource)
    : MacroContentPanel(inName, *inSource)
{
    mOwnedSource = std::move(inSource);
}

MacroContentPanel::~MacroContentPanel()
{
    // Detaching first keeps the manager from calling a panel that is being torn down. An owned
    // source still exists here, since members are destroyed only after this body has run.
    mSource.SetPanel(nullptr);
    for (const EntryWidgets& entry : mEntries)
        if (entry.mContainer != nullptr)
            entry.mContainer->RemoveListener(this);
    if (mAddDestination != nullptr)
        mAddDestination->RemoveListener(this);
}

// Registers on the editor and on each component below it, because a mouse press may land on any
// inner part. EnvelopeEntryOf later maps the pressed component back to its entry.
void MacroContentPanel::ListenToEnvelope(UI::SmartComponent& ioComponent)
{
    ioComponent.AddListener(this);
    for (size_t i = 0; i < ioComponent.GetChildCount(); ++i)
        if (UI::SmartComponent* child = ioComponent.GetChildAt(i))
            ListenToEnvelope(*child);
}

void MacroContentPanel::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    // The cached pointers are dropped first, so a repeated call does not append a second set of
    // entries and macros.
    mEntries.clear();
    mMacros.clear();
    mAnchor = -1;
    bool hasMacro = false;
    const std::vector<IMacroContentSource::Entry> entries = mSource.GetCurrentMacroEntries(hasMacro);
    // Returning here leaves mInitialised as it was. On a first call without a macro it stays
    // false, and Refresh and UpdateMacroKnobs keep doing nothing.
    if (!hasMacro)
        return;
    for (size_t k = 1; k <= entries.size(); ++k)
    {
        const std::string n = std::to_string(k);
        EntryWidgets widgets;
        // The entry widgets are mandatory: a missing one, or one of the wrong type, throws with
        // the member's name. Later code can therefore dereference mContainer without a check.
        const auto require = [](auto* inWidget, const char* inName)
        {
            if (inWidget == nullptr)
                throw CException(std::string("Error in MacroContentPanel ") + inName, kSource, 0);
            return inWidget;
        };
        widgets.mContainer =
            require(dynamic_cast<Button*>(GetChild("Macro Container " + n, false)), "mButton");
        widgets.mMin = require(
            dynamic_cast<ISlider*>(widgets.mContainer->GetChild("Macro Min " + n + " Knob", false)),
            "mMinSlider");
        widgets.mMax = require(
            dynamic_cast<ISlider*>(widgets.mContainer->GetChild("Macro Max " + n + " Knob", false)),
            "mMaxSlider");
        widgets.mMacroView =
            require(dynamic_cast<ISlider*>(GetChild("Macro Envelope " + n + " Macro View", true)),
                    "mMacroViewSlider");
        widgets.mEnvelope = require(GetChild("Macro Envelope " + n + " Editor", true), "mMacroEnv");
        // This cast may give null, unlike the required widgets above. BindEntryWidgets then binds
        // the three knobs and skips the envelope.
        widgets.mEnvelopeBinding = dynamic_cast<UI::IViewControlled*>(widgets.mEnvelope);
        widgets.mContainer->AddListener(this);
        ListenToEnvelope(*widgets.mEnvelope);
        mEntries.push_back(widgets);
    }
    const auto found = ioShared.mComponents.find("macroPanel");
    if (found == ioShared.mComponents.end() || found->second == nullptr)
        throw CException("Error in MacroContentPanel parent", kSource, 0);
    UI::SmartComponent& macroPanel = *found->second;
    // The macro widgets are optional. A name that is not registered, or that belongs to something
    // other than a slider, gives null, which BindKnob and EnableMacro accept.
    const auto shared = [&ioShared](const std::string& inName) -> ISlider*
    {
        const auto registered = ioShared.mComponents.find(inName);
        return registered == ioShared.mComponents.end()
                   ? nullptr
                   : dynamic_cast<ISlider*>(registered->second);
    };
    // One set of macro widgets is made for each macro in page 0's record. Widget names count from
    // 1 while mMacros counts from 0, so "Macro 1 Knob" is mMacros[0].
    const size_t macroCount = mSource.GetMacroParams(0).size();
    for (size_t m = 1; m <= macroCount; ++m)
    {
        const std::string n = std::to_string(m);
        MacroWidgets widgets;
        widgets.mToolbar = shared("Toolbar_Macros " + n + " Slider");
        widgets.mInfo = shared("Info Macro " + n + " Knob");
        widgets.mKnob = dynamic_cast<ISlider*>(macroPanel.GetChild("Macro " + n + " Knob", true));
        widgets.mNameBox = macroPanel.GetChild("Macro " + n + " Name", true);
        mMacros.push_back(widgets);
    }
    mAddDestination =
        dynamic_cast<Button*>(macroPanel.GetChild("Panel Macro Add Destination", true));
    if (mAddDestination == nullptr)
        throw CException("Error in MacroContentPanel mAddDestination", kSource, 0);
    mAddDestination->AddListener(this);
    mInitialised = true;
    UpdateSelection();
}

void MacroContentPanel::UpdateSelection()
{
    // During MIDI learn every macro is enabled, mapped or not, so that an unmapped one can be
    // reached too.
    const bool learning = mSource.IsMidiLearnOn();
    for (size_t m = 0; m < mMacros.size(); ++m)
        EnableMacro(m, learning || mSource.IsMacroMapped(static_cast<uint32_t>(m)));
    // A hidden panel skips the refresh; ShowingChanged does it when the panel appears.
    if (isShowing())
        Refresh();
}

void MacroContentPanel::EnableMacro(size_t inMacro, bool inOn)
{
    if (inMacro >= mMacros.size())
        return;
    if (mMacros[inMacro].mKnob != nullptr)
        mMacros[inMacro].mKnob->setEnabled(inOn);
    if (mMacros[inMacro].mNameBox != nullptr)
        mMacros[inMacro].mNameBox->setEnabled(inOn);
}

void MacroContentPanel::BindEntryWidgets(EntryWidgets& ioWidgets, const IMacroContentSource::Entry& inEntry)
{
    const std::pair<ISlider*, int32_t> knobs[] = {
        {ioWidgets.mMin, inEntry.mMinParamId},
        {ioWidgets.mMax, inEntry.mMaxParamId},
        {ioWidgets.mMacroView, inEntry.mMacroViewParamId}};
    for (const auto& [knob, id] : knobs)
        BindKnob(knob, id);
    UI::IViewControlled* envelope = ioWidgets.mEnvelopeBinding;
    if (envelope == nullptr)
        return;
    const EnvelopeControlIds& ids = inEntry.mEnvelope;
    // Points are bound in X/Y pairs, so only as many as both lists hold are used: 5 X ids and 4 Y
    // ids give 4 points.
    const uint32_t points = std::min(ids.mPointXCount, ids.mPointYCount);
    for (uint32_t j = 0; j < points; ++j)
    {
        envelope->SetParamIdAtIdx(static_cast<int32_t>(2 * j), ids.mPointX[j]);
        envelope->SetParamIdAtIdx(static_cast<int32_t>(2 * j + 1), ids.mPointY[j]);
    }
    // The envelope id takes the index right after the pairs. With 3 points the pairs fill indices
    // 0 to 5 and the envelope id goes to 6, so this index moves with the number of points.
    envelope->SetParamIdAtIdx(static_cast<int32_t>(2 * points), ids.mEnvelopeId);
    envelope->UpdateAllParams();
}

void MacroContentPanel::BindMacroWidgets(int32_t inPage)
{
    const std::vector<IMacroContentSource::MacroParams> params = mSource.GetMacroParams(inPage);
    // Stops at the shorter list, so a page with fewer macros than page 0 leaves the remaining
    // widgets bound to their earlier parameters.
    for (size_t m = 0; m < mMacros.size() && m < params.size(); ++m)
    {
        const std::pair<ISlider*, int32_t> knobs[] = {{mMacros[m].mToolbar, params[m].mMacroId},
                                                      {mMacros[m].mInfo, params[m].mSecondId}};
        for (const auto& [knob, id] : knobs)
            BindKnob(knob, id);
    }
}

void MacroContentPanel::UpdateMacroKnobs(int32_t inPage)
{
    // Only the page on display matters; a reload of another page must not rebind the visible
    // knobs.
    if (!mInitialised || inPage != mSource.GetCurrentMappingPage())
        return;
    // The entry widgets were made from page 0's record.
    bool hasMacro = false;
    const std::vector<IMacroContentSource::Entry> entries = mSource.GetMacroEntriesOfPage(0, hasMacro);
    for (size_t i = 0; hasMacro && i < mEntries.size() && i < entries.size(); ++i)
        BindEntryWidgets(mEntries[i], entries[i]);
    BindMacroWidgets(inPage);
}

void MacroContentPanel::Refresh()
{
    // mRefreshSuppressed is set while DeleteEntries works, so a refresh requested in the middle of
    // a deletion does not rebuild the entries or their toggles.
    if (!mInitialised || mRefreshSuppressed)
        return;
    mAnchor = -1;
    // Announces -1 before the loop announces each mapped parameter in turn, so the highlighting
    // starts from no parameter even when the macro has no destinations left.
    mSource.SetHighlightedParam(-1);
    const bool prefix = mSource.ShowsPartPrefix();
    bool hasMacro = false;
    mShown = mSource.GetCurrentMacroEntries(hasMacro);
    if (!hasMacro)
    {
        for (EntryWidgets& entry : mEntries)
            entry.mContainer->setVisible(false);
        return;
    }
    // A part's mapping page while the edit view shows the main page: nothing there to assign.
    if (mSource.GetCurrentMappingPage() != 0 && mSource.GetEditPage() == 0)
        mSource.SwitchMappingModeOff();
    const int32_t selected = mSource.GetSelectedParam();
    bool anyVisible = false;
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        Button& container = *mEntries[i].mContainer;
        // There can be more widgets than entries. A surplus widget gets a default entry, is not
        // rebound and ends with an empty label, which hides its container.
        const IMacroContentSource::Entry entry = i < mShown.size() ? mShown[i] : IMacroContentSource::Entry{};
        if (i < mShown.size())
            BindEntryWidgets(mEntries[i], entry);
        std::string label = entry.mParamId == -1 ? std::string() : entry.mName;
        // Parameters of the main slot never carry a part prefix.
        if (!label.empty() && prefix && entry.mSlot > 0)
            label = "P" + std::to_string(entry.mSlot) + " " + label;
        container.SetText(label);
        container.repaint();
        container.setVisible(!label.empty());
        anyVisible = anyVisible || !label.empty();
        // Sets each toggle from the selected parameter, so a refresh replaces a multiple selection
        // made by clicks. The test against -1 keeps an unmapped entry from matching when nothing
        // is selected, as both ids are then -1.
        container.SetToggleState(!label.empty() && entry.mParamId != -1 && entry.mParamId == selected);
        if (entry.mParamId != -1)
            mSource.SetHighlightedParam(entry.mParamId);
    }
    BindMacroWidgets(mSource.GetCurrentMappingPage());
    // MIDI learn keeps an unmapped macro's knob usable, as UpdateSelection does.
    const int32_t current = mSource.GetCurrentMacro();
    // The current macro's knob and name box follow the result of the loop: they stay enabled while
    // at least one destination has a label to show.
    if (current >= 0)
        EnableMacro(static_cast<size_t>(current), anyVisible || mSource.IsMidiLearnOn());
}

std::vector<int32_t> MacroContentPanel::GetToggledEntries() const
{
    std::vector<int32_t> toggled;
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].mContainer->GetToggleState())
            toggled.push_back(static_cast<int32_t>(i));
    return toggled;
}

// Deletes entry by entry with refreshes held back, then refreshes once. The entry indices were
// collected before the first deletion, and a refresh in between would reset the toggles they came
// from.
void MacroContentPanel::DeleteEntries(const std::vector<int32_t>& inEntries)
{
    for (const int32_t entry : inEntries)
    {
        mRefreshSuppressed = true;
        // The selection is cleared before the entry goes, so it does not name a mapping that is
        // being removed.
        mSource.SelectMapping(-1);
        mSource.DeleteEntry(entry);
        mRefreshSuppressed = false;
    }
    Refresh();
}

void MacroContentPanel::DeleteToggledEntries()
{
    DeleteEntries(GetToggledEntries());
}

void MacroContentPanel::QuitAssignMode()
{
    if (mAddDestination != nullptr && mAddDestination->GetToggleState())
        mAddDestination->SetToggleState(false);
    mSource.LeaveAddDestination();
    Refresh();
}

void MacroContentPanel::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    if (&inComponent == mAddDestination)
    {
        // The mode parameter decides, not the button's toggle, because the mode can also end
        // elsewhere, for example in Refresh.
        if (mSource.IsAddDestinationMode())
        {
            if (mAddDestination->GetToggleState())
                mAddDestination->SetToggleState(false);
            mSource.LeaveAddDestination();
        }
        else
        {
            const int32_t page = mSource.GetCurrentMappingPage();
            // The page is recorded before the mode starts because the Refresh below compares the
            // two. On mapping page 2 with the edit page still at 0, it would switch the new mode
            // off again.
            mSource.RecordEditPage(page);
            mOpenEditView(page);
            mSource.BeginAddDestination();
        }
        Refresh();
        return;
    }
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        if (&inComponent != mEntries[i].mContainer)
            continue;
        if (inEvent.mods.isRightButtonDown())
        {
            JuceTalveskLib::MenuModel menu;
            menu.AddItem(kDeleteItem, "Delete");
            menu.mTarget = mEntries[i].mContainer;
            // The toggle is read before the menu opens and decides what "Delete" covers: a toggled
            // entry takes all toggled entries with it, an untoggled one goes alone and leaves the
            // others.
            const bool toggled = mEntries[i].mContainer->GetToggleState();
            JuceTalveskLib::ModalUi::ShowMenu(menu, *this,
                                              [this, i, toggled](int32_t inChoice)
                                              {
                                                  if (inChoice != kDeleteItem)
                                                      return;
                                                  TLOG("gui", eLogInfo, "Right-Click - Delete Mapping " << (i + 1));
                                                  if (toggled)
                                                      DeleteToggledEntries();
                                                  else
                                                      DeleteEntries({static_cast<int32_t>(i)});
                                              });
            return;
        }
        ClickContainer(i, inEvent.mods);
        return;
    }
}

// Applies one click to the selection. A plain click clears the other entries, Ctrl or Command
// keeps them, and Shift also fills the range from the anchor. Without Shift the clicked
// container's toggle is only read here, so it must already hold its state after the click.
void MacroContentPanel::ClickContainer(size_t inIndex, const juce::ModifierKeys& inModifiers)
{
    const bool shift = inModifiers.isShiftDown();
    const bool extending = shift || inModifiers.isCtrlDown() || inModifiers.isCommandDown();
    const auto clicked = static_cast<int32_t>(inIndex);
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        Button& container = *mEntries[i].mContainer;
        if (i == inIndex)
        {
            if (shift)
                container.SetToggleState(true);
            if (container.GetToggleState())
            {
                if (isShowing())
                    grabKeyboardFocus();
                // The source is given the entry's index, or -1 when the click left the entry off.
                // Only the clicked entry is passed on, even when several are toggled.
                mSource.SelectMapping(clicked);
            }
            else
                mSource.SelectMapping(-1);
        }
        else if (!extending)
            container.SetToggleState(false);
    }
    const std::vector<int32_t> toggled = GetToggledEntries();
    // A single toggled entry becomes the anchor for later Shift clicks. With several, the anchor
    // stays while it is still toggled; otherwise it moves to the clicked entry.
    if (toggled.size() == 1)
        mAnchor = toggled.front();
    else if (toggled.size() > 1 && extending)
    {
        if (std::find(toggled.begin(), toggled.end(), mAnchor) == toggled.end())
            mAnchor = clicked;
        if (shift && mEntries[inIndex].mContainer->GetToggleState())
        {
            // Everything from the anchor to the click is switched on and the rest off. With anchor
            // 1, a Shift click on 4 gives 1 to 4; a further Shift click on 2 shrinks that to 1 and
            // 2, because the anchor has not moved.
            const int32_t low = std::min(mAnchor, clicked);
            const int32_t high = std::max(mAnchor, clicked);
            for (size_t i = 0; i < mEntries.size(); ++i)
            {
                const auto index = static_cast<int32_t>(i);
                mEntries[i].mContainer->SetToggleState(index >= low && index <= high);
            }
        }
    }
}

bool MacroContentPanel::keyPressed(const juce::KeyPress& inKey)
{
    if (inKey.isKeyCode(juce::KeyPress::deleteKey) || inKey.isKeyCode(juce::KeyPress::backspaceKey))
    {
        DeleteToggledEntries();
        return true;
    }
    const juce::juce_wchar character = inKey.getTextCharacter();
    const bool isA = character == 'a' || character == 'A' || inKey.getKeyCode() == 'A' || inKey.getKeyCode() == 'a';
    if (isA && inKey.getModifiers().isCommandDown())
    {
        if (mEntries.empty())
            return true;
        // The first entry decides for all: if it is off, Command+A toggles every entry on; if it
        // is on, every entry goes off. With no entries the key still counts as handled.
        const bool on = !mEntries.front().mContainer->GetToggleState();
        for (EntryWidgets& entry : mEntries)
            entry.mContainer->SetToggleState(on);
        return true;
    }
    return false;
}

namespace
{
// Whether inTarget is inRoot or one of its components, at any depth.
bool Holds(UI::SmartComponent& inRoot, const juce::Component* inTarget)
{
    if (&inRoot == inTarget)
        return true;
    for (size_t i = 0; i < inRoot.GetChildCount(); ++i)
        if (UI::SmartComponent* child = inRoot.GetChildAt(i); child != nullptr && Holds(*child, inTarget))
            return true;
    return false;
}
} // namespace

// Returns the index of the entry whose editor contains the component, or -1. If editor 2 lies
// inside editor 0, a component in editor 2 first matches 0 and then 2, which replaces it because
// editor 0 holds editor 2. With the nesting reversed, the first match stays.
int32_t MacroContentPanel::EnvelopeEntryOf(juce::Component* inComponent) const
{
    // The nearest editor: an editor inside another entry's editor wins over the outer one.
    int32_t found = -1;
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].mEnvelope != nullptr && Holds(*mEntries[i].mEnvelope, inComponent) &&
            (found < 0 || Holds(*mEntries[static_cast<size_t>(found)].mEnvelope, mEntries[i].mEnvelope)))
            found = static_cast<int32_t>(i);
    return found;
}

void MacroContentPanel::OnMouseDown(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    const int32_t entry = EnvelopeEntryOf(&inComponent);
    // mShown can be shorter than mEntries, so a press in a surplus editor starts no gesture.
    if (entry < 0 || static_cast<size_t>(entry) >= mShown.size())
        return;
    // The id is remembered rather than looked up again on release: a Refresh during the drag can
    // change mShown, and the end of the gesture must name the parameter it began with.
    mGestureParam = mShown[static_cast<size_t>(entry)].mMinParamId;
    if (mGestureParam != -1)
        mSource.BeginGesture(mGestureParam, kGestureSource);
}

void MacroContentPanel::OnMouseUp(UI::SmartComponent&, const juce::MouseEvent&)
{
    // Ignores a release that no gesture preceded, so EndGesture is not sent without its
    // BeginGesture.
    if (mGestureParam == -1)
        return;
    mSource.EndGesture(mGestureParam, kGestureSource);
    mGestureParam = -1;
}

void MacroContentPanel::OnDeleted(UI::SmartComponent& inComponent)
{
    if (&inComponent == mAddDestination)
        mAddDestination = nullptr;
    // The deleted component may be any one the panel listens to, or the parent of others, so all
    // the cached widgets are dropped together. The loops in Refresh, the click handlers and the
    // destructor then run over empty lists and touch no dead pointer.
    mEntries.clear();
    mMacros.clear();
    mShown.clear();
    mAnchor = -1;
    mGestureParam = -1;
}

void MacroContentPanel::ShowingChanged(bool inShowing)
{
    UI::SmartComponent::ShowingChanged(inShowing);
    if (inShowing)
    {
        // Catches up on changes that UpdateSelection did not draw while the panel was hidden.
        Refresh();
        return;
    }
    // Hidden while adding a destination: the mode ends with the panel.
    if (mAddDestination != nullptr && mAddDestination->GetToggleState())
        mAddDestination->SetToggleState(false);
    // The mode is tested apart from the button, since it can be on while the button is untoggled
    // or gone.
    if (mSource.IsAddDestinationMode())
        mSource.LeaveAddDestination();
}
} // namespace Talvesk::WrapperLib
