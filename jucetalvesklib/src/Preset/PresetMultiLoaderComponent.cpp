/*
 * Drives a row of voices, pairing a preset loader with optional buttons and a group label, and
 * keeps them in step with a preset manager. Construction registers the signals and slots,
 * UpdateAfterChildrenLoading then finds the voices' widgets by name, and InitAfterAllGUILoaded
 * finds the popups and does the first refresh, so the three must run in that order. When the
 * current preset changes, the voices take their ids from it and are sorted into groups by preset
 * name. Clicks and loader signals go the other way: they change a voice or its whole group, write
 * the ids back through the manager, and announce the active group by signal. mActiveGroup and the
 * voices' mGroup and mId are the state that nearly all the methods share.
 */
#include "jucetalvesklib/src/Preset/PresetMultiLoaderComponent.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <unordered_set>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/DialogVocabulary.h"
#include "constants/PresetLoaderNames.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetParamWrapper.h"
#include "jucetalvesklib/src/Preset/PresetLoaderComponent.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kGui = "gui";
constexpr const char* kSource = "jucetalvesklib/src/Preset/PresetMultiLoaderComponent";

// Prints the number as passed: 2 gives " (2)". The leading space belongs to the suffix, so it goes
// too when AssignVoiceToGroup cuts a suffix off again.
std::string GroupSuffix(int32_t inGroup)
{
    return " (" + std::to_string(inGroup) + ")";
}

// An empty ending counts as no match. AssignVoiceToGroup relies on this for a voice without an
// added suffix, and MarkVoiceModified for an empty modified mark.
bool EndsWith(const std::string& inText, const std::string& inEnd)
{
    // The size test must come before the compare: with a text shorter than the ending, the
    // unsigned subtraction would wrap round to a huge position.
    return !inEnd.empty() && inText.size() >= inEnd.size() &&
           inText.compare(inText.size() - inEnd.size(), inEnd.size(), inEnd) == 0;
}
} // namespace

PresetMultiLoaderComponent::PresetMultiLoaderComponent(const std::string& inName, IPresetManager& inPresetManager,
                                                       int32_t inSlot,
                                                       const PresetMultiLoaderAttributes& inAttributes)
    : UI::SmartComponent(inName),
      UI::ISmartComponentListener(inName + "_Listener"),
      PresetMultiLoaderAttributes(inAttributes),
      mPresetManager(inPresetManager),
      mSlot(inSlot)
{
    // From here on the manager holds a pointer to this object, which the destructor takes back.
    mPresetManager.AddListener(this);
    RegisterSignal<void(int, int)>("Children_State_Changed", &mChildrenStateChanged);
    RegisterSignal<void(const std::string&)>("CurrentGroupChanged_PresetName", &mGroupPresetName);
    RegisterSignal<void(const std::string&)>("CurrentGroupChanged_Id", &mGroupId);
    RegisterSignal<void(int)>("SingleWasReset", &mSingleWasReset);
    // The string is the name of a loader, not of a preset. LoadPresetOnGroup finds the voice by it
    // and asks that loader which preset it shows.
    RegisterSlot<void(const std::string&)>(
        "presetchanged", UI::SlotFunction<void(const std::string&)>([this](const std::string& inLoader)
                                                                   { LoadPresetOnGroup(inLoader); }));
    // The manager is told first because MarkVoiceModified reads the manager's modified mark.
    RegisterSlot<void(int)>("presetmodified", UI::SlotFunction<void(int)>(
                                                  [this](int inVoice)
                                                  {
                                                      mPresetManager.NotifyPresetEdited(0, inVoice, -1);
                                                      MarkVoiceModified(inVoice);
                                                  }));
    // The text that comes with the signal is ignored here and in the next slot; only the direction
    // matters.
    RegisterSlot<void(const std::string&)>(
        "EditPreviousGroup",
        UI::SlotFunction<void(const std::string&)>([this](const std::string&) { SelectRelativeGroup(-1); }));
    RegisterSlot<void(const std::string&)>(
        "EditNextGroup",
        UI::SlotFunction<void(const std::string&)>([this](const std::string&) { SelectRelativeGroup(1); }));
    // The signal carries the name first and the voice second, while RenameVoice takes them the
    // other way round. The voice index is zero-based.
    RegisterSlot<void(const std::string&, int)>(
        "SetSingleName", UI::SlotFunction<void(const std::string&, int)>(
                             [this](const std::string& inNewName, int inVoice) { RenameVoice(inVoice, inNewName); }));
}

// Withdraws the pointers to this object that were handed to the widgets, the manager and the save
// popup, so that none of them calls it after its end.
PresetMultiLoaderComponent::~PresetMultiLoaderComponent()
{
    for (const Voice& voice : mVoices)
    {
        // The casts give the list one element type, since the buttons are Button pointers and the
        // group label is a plain SmartComponent. Null entries are widgets the layout did not
        // define.
        for (UI::SmartComponent* widget : {static_cast<UI::SmartComponent*>(voice.mNext),
                                           static_cast<UI::SmartComponent*>(voice.mPrevious),
                                           static_cast<UI::SmartComponent*>(voice.mSave),
                                           static_cast<UI::SmartComponent*>(voice.mReset),
                                           static_cast<UI::SmartComponent*>(voice.mSingle), voice.mGroupLabel})
            if (widget != nullptr)
                widget->RemoveListener(this);
    }
    mPresetManager.RemoveListener(this);
    // OpenSavePopup hands this object to the popup as its listener, and the popup is a shared
    // component found through SShared, not owned here.
    if (mSavePopup != nullptr)
        mSavePopup->ForgetListener(this);
}

// Reads the attributes from the node, with its style node as a second source. The number of
// children is required; the two texts are optional.
PresetMultiLoaderAttributes PresetMultiLoaderComponent::ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                                                       UI::SShared& ioShared)
{
    const auto* style = ioShared.GetStyleNode(&inNode);
    PresetMultiLoaderAttributes attributes;
    attributes.mNbChild = XMLUtils::GetRequiredIntAttribute("nb-child", &inNode, style, ioShared.mDoubleConstants,
                                                            "presetmultiloader", INT_MAX);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    // This text only fills in the question asked before a reset, for example "reset this single?".
    attributes.mSingleType =
        read.Text(PresetLoaderNames::kSingleTypeAttributeName).value_or("single");
    // An empty name is meaningful: ResetVoice then resets the voice's parameters instead of
    // loading a preset.
    attributes.mResetPresetName =
        read.Text(PresetLoaderNames::kResetPresetNameAttributeName).value_or("");
    return attributes;
}

std::unique_ptr<UI::SmartComponent> PresetMultiLoaderComponent::CreateWidget(UI::WidgetRequest& ioRequest)
{
    // The component keeps the manager by reference for its whole life, so a missing one has to be
    // refused before construction.
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    if (manager == nullptr)
        throw CException("presetmultiloader " + ioRequest.mTitle + ": no preset manager", kSource, 0);
    const PresetMultiLoaderAttributes attributes = ReadAttributes(ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return std::make_unique<PresetMultiLoaderComponent>(ioRequest.mTitle, *manager,
                                                        ioRequest.mBuilder.GetSlotIndex(), attributes);
}

// Builds mVoices from child widgets found by name. The buttons and the group label may be missing;
// the loader and its signal may not, and their absence throws.
void PresetMultiLoaderComponent::UpdateAfterChildrenLoading()
{
    // A second call must not run the loop again, or the voices would be listed twice and their
    // listeners and signal connections added twice.
    if (!mVoices.empty())
        return;
    for (int32_t i = 0; i < mNbChild; ++i)
    {
        // Widget names count from 1 and voice indexes from 0: with two children, the names ending
        // in 1 and 2 become voices 0 and 1.
        const std::string n = std::to_string(i + 1);
        // A child that is missing or is not a Button gives null, which the rest of the class reads
        // as "this voice has no such button".
        const auto button = [&](const std::string& inName)
        { return dynamic_cast<Button*>(GetChild(inName + n, true)); };
        Voice voice;
        voice.mIndex = i;
        voice.mSingle = button("PresetMultiLoader_Button_Single");
        voice.mPrevious = button("PresetMultiLoader_Button_previous");
        voice.mNext = button("PresetMultiLoader_Button_next");
        voice.mSave = button("PresetMultiLoader_Button_save");
        voice.mReset = button("PresetMultiLoader_Button_reset");
        voice.mGroupLabel = GetChild("PresetMultiLoader_SC_Group" + n, true);
        voice.mLoader = dynamic_cast<PresetLoaderComponent*>(GetChild("PresetMultiLoader_Preset_Single" + n, true));
        for (UI::SmartComponent* widget : {static_cast<UI::SmartComponent*>(voice.mSingle),
                                           static_cast<UI::SmartComponent*>(voice.mPrevious),
                                           static_cast<UI::SmartComponent*>(voice.mNext),
                                           static_cast<UI::SmartComponent*>(voice.mSave),
                                           static_cast<UI::SmartComponent*>(voice.mReset), voice.mGroupLabel})
            if (widget != nullptr)
                widget->AddListener(this);
        // The other methods use mLoader without a null test. This throw is what allows that, as a
        // voice is added to mVoices only after it.
        if (voice.mLoader == nullptr)
            throw CException("The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single" + n,
                             kSource, 0);
        voice.mLoader->GetMenu().SetShowBrowserResults(false);
        UI::SignalSlotEntry changed;
        // The pointer form of any_cast gives null instead of throwing when the signal has another
        // signature, so a missing signal and a mistyped one end in the same error below. The
        // result points to the stored signal pointer, hence the double indirection.
        auto* const* signal = voice.mLoader->GetSignal("ComponentChanged", changed)
                                  ? boost::any_cast<UI::Signal<void(const std::string&)>*>(&changed.mValue)
                                  : nullptr;
        if (signal == nullptr)
            throw CException("Cannot connect signal ComponentChanged from PresetLoaderComponent to slot "
                             "presetchanged from PresetMultiLoaderComponent",
                             kSource, 0);
        // A preset chosen in this loader reaches its whole group through this connection.
        mConnections.emplace_back((*signal)->connect([this](const std::string& inLoader) { LoadPresetOnGroup(inLoader); }));
        mVoices.push_back(voice);
    }
}

// Needs the voices from UpdateAfterChildrenLoading, because the buttons they have decide which
// popups are required. A layout without Reset or Save buttons does not have to define the matching
// popup.
void PresetMultiLoaderComponent::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    const bool resets = std::any_of(mVoices.begin(), mVoices.end(),
                                    [](const Voice& inVoice) { return inVoice.mReset != nullptr; });
    if (resets)
        mMessagePopup = &ioShared.GetRequiredComponentAs<Widgets::IMessagePopup>(
            DialogVocabulary::kMessagePopupName, "PresetMultiLoaderComponent",
            "Required if you have Reset buttons.");
    const bool saves = std::any_of(mVoices.begin(), mVoices.end(),
                                   [](const Voice& inVoice) { return inVoice.mSave != nullptr; });
    if (saves)
        mSavePopup = &ioShared.GetRequiredComponentAs<PresetSavePopup>(
            "PresetSavePopup", "PresetMultiLoaderComponent", "Required if you have Save buttons.");
    // The first fill of the panel; until now the loaders, groups and labels have not been matched
    // to the current preset.
    OnCurrentPresetChanged();
}

// Gives the preset the loader shows, which is not read from the voice's mId. An index outside the
// row gives a default id.
PresetDataId PresetMultiLoaderComponent::GetVoicePresetId(int32_t inVoice) const
{
    if (inVoice < 0 || static_cast<size_t>(inVoice) >= mVoices.size())
        return {};
    return mVoices[static_cast<size_t>(inVoice)].mLoader->GetShownPreset();
}

void PresetMultiLoaderComponent::OpenSavePopup(int32_t inVoice)
{
    // The popup answers later through PopupSaveOk, which is not told the voice, so the index is
    // remembered here. SaveVoicePreset uses it as well.
    mSavedVoice = inVoice;
    if (mSavePopup == nullptr)
        return;
    mSavePopup->SetPresetToSave(GetVoicePresetId(inVoice), this, inVoice + 1);
    mSavePopup->Show();
}

// Turns the state of one voice into a preset of its own and saves it under the id chosen in the
// popup. The steps edit one record in place, so their order matters.
void PresetMultiLoaderComponent::PopupSaveOk(const PresetDataId& inId, bool)
{
    const int32_t voice = mSavedVoice;
    if (voice < 0 || static_cast<size_t>(voice) >= mVoices.size())
        return;
    const int32_t part = mPresetManager.GetEditedPart();
    // The edited part can be negative; clamping it to 0 keeps the cast from turning -1 into
    // 4294967295.
    const auto slot = static_cast<uint32_t>(std::max(part, 0));
    IPresetParamWrapper& wrapper = mPresetManager.RequirePresetParamWrapper();
    PresetData record = wrapper.GetChildState(voice, slot);
    // The test is on the raw part, not on the clamped slot, so a part of -1 also takes this
    // branch, with slot 0.
    if (part != 0)
    {
        record.mId.mInstrumentId = static_cast<uint32_t>(GetProductInstrumentId());
        record.mPartIds.clear();
        record.mPartChildIds.clear();
        record.ConvertSolvarraSlotToPluginSingle(slot, false);
    }
    // This id and the mode set below hold only until inId replaces the whole id, so the saved
    // preset carries the mode that inId brings.
    record.mId = GetVoicePresetId(voice);
    // A single has its sound in child 0: for voice 2 the source is child 2 and the destination
    // child 0.
    record.ConvertPresetChildXToChildY(static_cast<uint32_t>(voice), 0);
    record.mId.mMode = kModeSingle;
    record.mPartIds.clear();
    record.mPartChildIds.clear();
    record.mId = inId;
    SaveVoicePreset(record);
    // Runs whether or not the save worked, so the voices, groups and labels match the manager's
    // current preset again.
    OnCurrentPresetChanged();
}

// Saves the record and, if that worked, loads it onto the group of the remembered voice.
// mSavedVoice must be a valid index, which PopupSaveOk has checked.
void PresetMultiLoaderComponent::SaveVoicePreset(PresetData& ioRecord)
{
    // A preset without a name or a pack is dropped silently: no file, no log line.
    if (ioRecord.mId.mName.empty() || ioRecord.mId.mPack.empty())
        return;
    IPresetParamWrapper& wrapper = mPresetManager.RequirePresetParamWrapper();
    wrapper.StampInstrumentVersions(ioRecord);
    const IPresetManager::SaveResult saved =
        mPresetManager.SavePresetFileAndUpdatePresetList(ioRecord, 0, false, false);
    if (!saved.mOk)
    {
        TLOG(kGui, eLogError, "PresetMultiLoaderComponent : could not save " << ioRecord.mId.ToString());
        return;
    }
    Voice& voice = mVoices[static_cast<size_t>(mSavedVoice)];
    // The loader must show the new id before LoadPresetOnGroup runs, because that method takes the
    // preset to load from the loader.
    voice.mLoader->SelectPreset(ioRecord.mId, false);
    voice.mLoader->repaint();
    LoadPresetOnGroup(voice.mLoader->getName().toStdString());
}

// mSlot counts parts from 1, and 0 means the current preset itself. With four parts, slot 2 gives
// mPartIds[1], while slot 0 or slot 5 gives the current preset's own id.
PresetDataId PresetMultiLoaderComponent::GetEditedPresetId() const
{
    const PresetData& current = mPresetManager.GetCurrentPreset();
    if (mSlot > 0 && static_cast<size_t>(mSlot) <= current.mPartIds.size())
        return current.mPartIds[static_cast<size_t>(mSlot - 1)];
    return current.mId;
}

// Uses the same slot rule as GetEditedPresetId. For slot 2 the result is the child list of part
// index 1; for slot 0 the parts of the current preset are themselves the children. The list is a
// copy, so it has to be read again after a change.
std::vector<PresetDataId> PresetMultiLoaderComponent::GetEditedChildren() const
{
    const PresetData& current = mPresetManager.GetCurrentPreset();
    if (mSlot > 0 && static_cast<size_t>(mSlot) <= current.mPartChildIds.size())
        return current.mPartChildIds[static_cast<size_t>(mSlot - 1)];
    return current.mPartIds;
}

void PresetMultiLoaderComponent::OnPresetManagerChanged()
{
    TLOG(kGui, eLogNotice, "PresetMultiLoaderComponent : the preset manager has changed ");
    OnCurrentPresetChanged();
}

// IPresetChildEditor is an optional side of the manager. A manager without it gives false, and a
// preset without children then leaves the panel disabled.
bool PresetMultiLoaderComponent::IsPresetItsOwnVoice() const
{
    const auto* editor = dynamic_cast<const IPresetChildEditor*>(&mPresetManager);
    return editor != nullptr && editor->IsPresetItsOwnVoice(mSlot);
}

void PresetMultiLoaderComponent::OnCurrentPresetEdited(PresetDataId, int32_t inPart, int32_t inChild)
{
    // Edits of other parts belong to other panels. A child of -1 stands for the preset as a whole
    // and matters here only when the preset is its own voice.
    if (inPart != mSlot)
        return;
    if (inChild != -1)
        MarkVoiceModified(inChild);
    else if (IsPresetItsOwnVoice())
        // Every voice shows the edited preset itself: one group.
        MarkVoiceModified(0);
}

// Full refresh from the manager: new ids for the voices, then the groups, then the signals. Groups
// chosen by hand are lost here unless the preset names still tell them apart.
void PresetMultiLoaderComponent::OnCurrentPresetChanged()
{
    const PresetDataId edited = GetEditedPresetId();
    TLOG(kGui, eLogNotice, "PresetMultiLoaderComponent : the current preset has changed " << edited.ToString());
    const std::vector<PresetDataId> children = GetEditedChildren();
    // Without children the panel has no voice to edit, unless the preset is its own voice: the
    // product's presets are singles, and its preset bar loads, steps through and saves them here.
    const int32_t shown = children.empty() && !IsPresetItsOwnVoice() ? 0 : 1;
    for (Voice& voice : mVoices)
    {
        // Voices beyond the child list show the edited preset. With four voices and two children,
        // voices 0 and 1 get their child and voices 2 and 3 the edited id.
        voice.mId = static_cast<size_t>(voice.mIndex) < children.size() ? children[static_cast<size_t>(voice.mIndex)]
                                                                         : edited;
        // The suffix described the old id; kept, it could later be cut from a name that merely
        // ends the same way.
        voice.mAddedSuffix.clear();
        voice.mLoader->SelectPreset(voice.mId, false);
        voice.mLoader->setEnabled(shown != 0);
        // mSingle is not in this list, so its visibility stays as it was.
        for (UI::SmartComponent* widget : {static_cast<UI::SmartComponent*>(voice.mNext),
                                           static_cast<UI::SmartComponent*>(voice.mPrevious),
                                           static_cast<UI::SmartComponent*>(voice.mSave),
                                           static_cast<UI::SmartComponent*>(voice.mReset), voice.mGroupLabel})
            if (widget != nullptr)
                widget->SetVisibleFromValue(shown);
    }
    // Grouping compares the names in mId, so it has to follow the loop above, and the signals need
    // the active group it sets.
    RebuildGroups();
    SendSingleStateChanged();
}

// Groups count from 0 inside and from 1 on the label: group 0 reads "1".
void PresetMultiLoaderComponent::ShowGroup(Voice& ioVoice)
{
    if (ioVoice.mGroupLabel == nullptr)
        return;
    ioVoice.mGroupLabel->SetText(std::to_string(ioVoice.mGroup + 1));
    ioVoice.mGroupLabel->repaint();
}

void PresetMultiLoaderComponent::ShowVoicePreset(Voice& ioVoice, const PresetDataId& inId)
{
    ioVoice.mLoader->SelectPreset(inId, false);
}

// In a multi, voices with the same preset name form a group, numbered in order of first
// appearance: names A, B, A, C give groups 0, 1, 0, 2. Only the name counts, not the pack. In
// other modes all voices are in group 0.
void PresetMultiLoaderComponent::RebuildGroups()
{
    mActiveGroup = -1;
    const bool multi = GetEditedPresetId().mMode == kModeMulti;
    // Holds the first voice of a group at the position equal to its group number. The pointers
    // stay valid because mVoices does not grow or shrink in the loop.
    std::vector<const Voice*> representatives;
    for (Voice& voice : mVoices)
    {
        if (!multi)
            voice.mGroup = 0;
        else
        {
            // A voice without a group label has nowhere to show a shared group, so it starts a new
            // one even if its name is already present.
            const auto same = voice.mGroupLabel == nullptr
                                  ? representatives.end()
                                  : std::find_if(representatives.begin(), representatives.end(),
                                                 [&](const Voice* inRep) { return inRep->mId.mName == voice.mId.mName; });
            if (same != representatives.end())
                voice.mGroup = static_cast<int32_t>(same - representatives.begin());
            else
            {
                voice.mGroup = static_cast<int32_t>(representatives.size());
                representatives.push_back(&voice);
            }
        }
        ShowGroup(voice);
    }
    // The active group goes back to that of the first voice; it stays -1 only when there are no
    // voices.
    if (!mVoices.empty())
        mActiveGroup = mVoices.front().mGroup;
}

// Returns one entry for each voice, indexed by group number. With groups 0, 1, 0, 2 the entries
// are voices 0, 1 and 3, and position 3 keeps a default Voice, which callers recognise by an index
// and group of -1. The entries are copies, so later changes to mVoices do not show in them.
std::vector<PresetMultiLoaderComponent::Voice> PresetMultiLoaderComponent::GetGroupRepresentatives() const
{
    Reps reps(mVoices.size());
    for (const Voice& voice : mVoices)
    {
        const bool known = std::any_of(reps.begin(), reps.end(),
                                       [&](const Voice& inRep) { return inRep.mGroup == voice.mGroup; });
        if (!known)
        {
            if (voice.mGroup >= 0 && static_cast<size_t>(voice.mGroup) < reps.size())
                reps[static_cast<size_t>(voice.mGroup)] = voice;
        }
        else if (voice.mSingle != nullptr && voice.mSingle->GetToggleState() && voice.mGroup >= 0 &&
                 static_cast<size_t>(voice.mGroup) < reps.size())
            reps[static_cast<size_t>(voice.mGroup)].mSingle = voice.mSingle;
    }
    return reps;
}

// Tells listeners which voices are being edited, then the name and one-based number of the active
// group. With groups 0, 1, 0, 2 and group 0 active, a multi sends 1, 0, 1, 0. In other modes only
// voice 0 gets 1, although all share group 0.
void PresetMultiLoaderComponent::SendSingleStateChanged()
{
    TLOG(kGui, eLogNotice, "PresetMultiLoaderComponent : send single state changed ");
    const bool multi = GetEditedPresetId().mMode == kModeMulti;
    for (const Voice& voice : mVoices)
        mChildrenStateChanged(voice.mIndex, multi ? (voice.mGroup == mActiveGroup ? 1 : 0) : (voice.mIndex == 0 ? 1 : 0));
    const auto active = std::find_if(mVoices.begin(), mVoices.end(),
                                     [&](const Voice& inVoice) { return inVoice.mGroup == mActiveGroup; });
    // With no voice in the active group, the name and number are not sent and listeners keep the
    // last ones.
    if (active == mVoices.end())
        return;
    mGroupPresetName(active->mId.mName + mPresetManager.GetModifiedMark());
    mGroupId(std::to_string(active->mGroup + 1));
}

// A voice without a Single button cannot be switched off, so it counts as usable.
bool PresetMultiLoaderComponent::IsUsable(const Voice& inVoice)
{
    return inVoice.mSingle == nullptr || inVoice.mSingle->GetToggleState();
}

// Returns a position in inReps, not a voice index. The wanted group is kept while it is usable;
// otherwise the search moves forward from it, or from the start if the group has no
// representative.
int32_t PresetMultiLoaderComponent::FindUsableGroup(const Reps& inReps, int32_t inGroup) const
{
    int32_t representative = -1;
    for (size_t i = 0; i < inReps.size(); ++i)
    {
        if (inReps[i].mGroup != inGroup || inGroup < 0)
            continue;
        if (representative < 0)
            representative = static_cast<int32_t>(i);
        if (IsUsable(inReps[i]))
            return static_cast<int32_t>(i);
    }
    TLOG(kGui, eLogNotice,
         "PresetMultiLoaderComponent : No enabled voice with current group id - we have to change the active one's");
    return FindNextUsableGroup(inReps, representative, 1);
}

// Walks round the representatives in one direction, passing over free positions and switched-off
// groups. If nothing else is usable it returns inFrom, so the active group stays, or -1 when there
// was no starting position.
int32_t PresetMultiLoaderComponent::FindNextUsableGroup(const Reps& inReps, int32_t inFrom, int32_t inDirection) const
{
    const auto count = static_cast<int32_t>(inReps.size());
    // -1 stands for "no group to leave" and matches no candidate, as the test below has already
    // ruled out entries of group -1.
    const int32_t fromGroup = inFrom >= 0 ? inReps[static_cast<size_t>(inFrom)].mGroup : -1;
    for (int32_t step = 1; step <= count; ++step)
    {
        // From the end: every position once; from a position: every other position once.
        const int32_t start = inFrom >= 0 ? inFrom : (inDirection > 0 ? -1 : count);
        // In C++ the remainder of a negative number is not positive, hence the added count. With
        // four entries, going back from 0 gives -1, then 3; going forward from 3 gives 4, then 0.
        // Without a start, -1 leads to 0 going forward and 4 leads to 3 going back.
        const int32_t i = ((start + inDirection * step) % count + count) % count;
        if (inFrom >= 0 && i == inFrom)
            break;
        const Voice& rep = inReps[static_cast<size_t>(i)];
        if (rep.mGroup != -1 && rep.mGroup != fromGroup && IsUsable(rep))
            return i;
    }
    if (inFrom < 0)
    {
        TLOG(kGui, eLogNotice, "PresetMultiLoaderComponent : No free group - dont change the active one's");
        return -1;
    }
    return inFrom;
}

// A direction of 0 keeps the active group if it is still usable; otherwise the sign picks the
// neighbour. The signals go out even if the group turns out to be the same.
void PresetMultiLoaderComponent::SelectRelativeGroup(int32_t inDirection)
{
    const Reps reps = GetGroupRepresentatives();
    int32_t found = -1;
    if (inDirection == 0)
        found = FindUsableGroup(reps, mActiveGroup);
    else
    {
        // Stays -1 when the active group has no representative; the search then starts from an end
        // of the list.
        int32_t active = -1;
        for (size_t i = 0; i < reps.size() && active < 0; ++i)
            if (reps[i].mGroup == mActiveGroup && mActiveGroup >= 0)
                active = static_cast<int32_t>(i);
        found = FindNextUsableGroup(reps, active, inDirection > 0 ? 1 : -1);
    }
    if (found < 0)
        return;
    mActiveGroup = reps[static_cast<size_t>(found)].mGroup;
    SendSingleStateChanged();
}

// Loads what the named loader shows into all the voices of its group: with groups 0, 1, 0, 2, a
// choice on voice 2 also loads voice 0. Returns false if the loader is unknown, if a complete
// multi was chosen, or if the load failed.
bool PresetMultiLoaderComponent::LoadPresetOnGroup(const std::string& inLoaderName)
{
    const auto voice = std::find_if(mVoices.begin(), mVoices.end(), [&](const Voice& inVoice)
                                    { return inVoice.mLoader->getName().toStdString() == inLoaderName; });
    if (voice == mVoices.end())
        return false;
    const int32_t group = voice->mGroup;
    // A copy, since the loop and the failure path below change what the loaders show.
    const PresetDataId preset = voice->mLoader->GetShownPreset();
    const int32_t part = voice->mLoader->GetShownPart();
    // A multi is accepted only together with the part to take from it; -1 means no part was
    // chosen.
    if (preset.mMode == kModeMulti && part == -1)
    {
        TLOG(kGui, eLogError, "Cannot copy a complete multi into a part of a multi");
        return false;
    }
    auto* editor = dynamic_cast<IPresetChildEditor*>(&mPresetManager);
    WrapperLib::IUndoSystem* undo = Undo();
    // Joins a transaction that is already open and opens one only if there is none, so only the
    // call that opened it closes it. The whole group is then a single undo step.
    const bool transaction = undo != nullptr && !undo->IsTransactionOpen();
    if (transaction)
        undo->BeginTransaction("Group " + std::to_string(group + 1) + " Load : " + preset.mName, false);
    const bool ownVoice = IsPresetItsOwnVoice();
    bool failed = false;
    for (Voice& member : mVoices)
    {
        if (member.mGroup != group)
            continue;
        if (editor == nullptr)
            TLOG(kGui, eLogError, "PresetMultiLoaderComponent : the preset manager loads no child presets");
        else if (!editor->LoadChildPreset(preset, part, member.mIndex) && ownVoice)
        {
            failed = true;
            break;
        }
        ShowVoicePreset(member, preset);
        member.mId = preset;
        member.mAddedSuffix.clear();
    }
    if (failed)
    {
        // The current preset stayed: the voices show it again.
        TLOG(kGui, eLogError, "PresetMultiLoaderComponent : could not load " << preset.ToString());
        // StepVoicePreset passes over the presets in this list, so repeated steps do not stop at
        // the same one. The search keeps it free of duplicates.
        if (std::find(mUnloadable.begin(), mUnloadable.end(), preset) == mUnloadable.end())
            mUnloadable.push_back(preset);
        OnCurrentPresetChanged();
    }
    else
    {
        // A preset that loads after an earlier failure can be reached by stepping again.
        std::erase(mUnloadable, preset);
        // The ids are stored and the edit reported before the signals go out, because the
        // announced name includes the manager's modified mark.
        StoreChildrenInPreset();
        SendSingleStateChanged();
    }
    // Reached after success and after failure; the early returns above all come before the
    // transaction is opened.
    if (transaction)
        undo->EndTransaction(false);
    return !failed;
}

// Writes the voices' ids into the edited preset's children and reports the preset as edited.
// Callers must have set mId first.
void PresetMultiLoaderComponent::StoreChildrenInPreset()
{
    // The preset chosen for its own voice was loaded as it is: nothing to store, not modified.
    if (GetEditedChildren().empty() && IsPresetItsOwnVoice())
        return;
    if (auto* editor = dynamic_cast<IPresetChildEditor*>(&mPresetManager))
    {
        const size_t children = GetEditedChildren().size();
        for (const Voice& voice : mVoices)
            if (static_cast<size_t>(voice.mIndex) < children)
                editor->SetEditedChild(mSlot, voice.mIndex, voice.mId);
    }
    // The edit is reported even when the manager has no child editor and no id was written.
    mPresetManager.NotifyPresetEdited(0, mPresetManager.GetEditedPart(), -1);
}

// Marks the voice and the rest of its group, and announces the marked name if that group is the
// active one.
void PresetMultiLoaderComponent::MarkVoiceModified(int32_t inVoice)
{
    if (inVoice < 0 || static_cast<size_t>(inVoice) >= mVoices.size())
        return;
    const Voice& voice = mVoices[static_cast<size_t>(inVoice)];
    const std::string mark = mPresetManager.GetModifiedMark();
    // Has to be read before the loop below, which marks the loaders. Only a one-character mark can
    // be recognised; with any other length the name is sent again at each edit.
    const bool wasMarked = mark.size() == 1 && EndsWith(voice.mLoader->GetText(), mark);
    for (Voice& member : mVoices)
        if (member.mIndex == inVoice || member.mGroup == voice.mGroup)
            member.mLoader->MarkPresetModified();
    // Sent when the mark first appears, so a run of edits such as a turning knob does not repeat
    // the same name.
    if (!wasMarked && voice.mGroup == mActiveGroup)
        mGroupPresetName(voice.mId.mName + mark);
}

// Moves a voice to a zero-based group. A free position makes a new group, and an occupied one
// makes the voice a copy of that group's first voice.
void PresetMultiLoaderComponent::AssignVoiceToGroup(int32_t inVoice, int32_t inTarget)
{
    // A dismissed menu (-1) changes nothing and leaves no undo step.
    if (inVoice < 0 || static_cast<size_t>(inVoice) >= mVoices.size() || inTarget < 0)
        return;
    const int32_t current = mVoices[static_cast<size_t>(inVoice)].mGroup;
    // Taken before the move, so the target entry shows the group as it was without this voice's
    // change.
    const Reps reps = GetGroupRepresentatives();
    if (static_cast<size_t>(inTarget) >= reps.size())
        return;
    // Undo and redo call this same method; the IsApplying test keeps those calls from recording
    // further steps. The lambdas hold the indexes by value because they run later.
    if (WrapperLib::IUndoSystem* undo = Undo(); undo != nullptr && !undo->IsApplying())
        undo->PushLambdaChange(
            [this, inVoice, inTarget]
            {
                AssignVoiceToGroup(inVoice, inTarget);
                return true;
            },
            [this, inVoice, current]
            {
                AssignVoiceToGroup(inVoice, current);
                return true;
            },
            "Assign Voice " + std::to_string(inVoice + 1) + " to Group : " + std::to_string(current + 1) +
                " --> " + std::to_string(inTarget + 1));
    Voice& voice = mVoices[static_cast<size_t>(inVoice)];
    const Voice& target = reps[static_cast<size_t>(inTarget)];
    TLOG(kGui, eLogNotice, "Assign Voice to group " << target.mGroup << " not yet assigned");
    // Must be set before the search for a shared name below: the voice itself then lies in
    // inTarget and does not count as another user of its name.
    voice.mGroup = inTarget;
    ShowGroup(voice);
    if (target.mIndex == -1)
    {
        // RebuildGroups groups by name, so a name also used elsewhere would merge the voices again
        // at the next refresh. A name no other group uses already keeps the voice apart and stays
        // as it is.
        const bool shared = std::any_of(mVoices.begin(), mVoices.end(), [&](const Voice& inOther)
                                        { return inOther.mId.mName == voice.mId.mName && inOther.mGroup != inTarget; });
        if (!shared)
            return;
        // Only the suffix this panel added is taken off, whatever its length.
        std::string name = voice.mId.mName;
        // Suppose a voice took "Pad (1)" and its suffix " (1)" from another, and now moves to free
        // group 3. The old suffix is cut, giving "Pad (3)" and not "Pad (1) (3)".
        if (EndsWith(name, voice.mAddedSuffix))
            name.resize(name.size() - voice.mAddedSuffix.size());
        voice.mAddedSuffix = GroupSuffix(inTarget);
        voice.mId.mName = name + voice.mAddedSuffix;
        TLOG(kGui, eLogNotice, "Update Preset Name on voice " << voice.mIndex << " to " << voice.mId.mName);
        ShowVoicePreset(voice, voice.mId);
        StoreChildrenInPreset();
        return;
    }
    const int32_t source = target.mIndex;
    TLOG(kGui, eLogNotice, "Copy voice " << source << " to " << inVoice << " onto group " << target.mGroup);
    voice.mId = mVoices[static_cast<size_t>(source)].mId;
    // The suffix goes along with the id, so that a later move can still cut it from the copied
    // name.
    voice.mAddedSuffix = mVoices[static_cast<size_t>(source)].mAddedSuffix;
    ShowVoicePreset(voice, voice.mId);
    StoreChildrenInPreset();
    SendSingleStateChanged();
    if (auto* editor = dynamic_cast<IPresetChildEditor*>(&mPresetManager))
        editor->CopyChildParameters(source, inVoice);
}

// Renames all the voices of the group together, which keeps them in one group at the next refresh
// by name.
void PresetMultiLoaderComponent::RenameVoice(int32_t inVoice, const std::string& inName)
{
    if (inVoice < 0 || static_cast<size_t>(inVoice) >= mVoices.size())
        return;
    const Voice& voice = mVoices[static_cast<size_t>(inVoice)];
    // A copy is needed for the undo step, since the loop below changes the shown name.
    const std::string old = voice.mLoader->GetShownPreset().mName;
    // The whole group is one step: undoing it renames every voice back.
    if (WrapperLib::IUndoSystem* undo = Undo(); undo != nullptr && !undo->IsApplying() && old != inName)
        undo->PushLambdaChange(
            [this, inVoice, inName]
            {
                RenameVoice(inVoice, inName);
                return true;
            },
            [this, inVoice, old]
            {
                RenameVoice(inVoice, old);
                return true;
            },
            "Single " + std::to_string(inVoice + 1) + " rename : " + old + " --> " + inName);
    const int32_t group = voice.mGroup;
    for (Voice& member : mVoices)
    {
        if (member.mGroup != group)
            continue;
        PresetDataId renamed = member.mId;
        renamed.mName = inName;
        mPresetManager.RenamePart(renamed, mSlot, member.mIndex);
        member.mId.mName = inName;
        // The name is now the user's own, so an ending such as " (2)" is part of it and must not
        // be cut by a later move.
        member.mAddedSuffix.clear();
        // Read again after RenamePart, so the loader shows the id that the preset holds now. A
        // voice without a child entry shows its own id.
        const std::vector<PresetDataId> children = GetEditedChildren();
        ShowVoicePreset(member, static_cast<size_t>(member.mIndex) < children.size() ? children[static_cast<size_t>(member.mIndex)]
                                                                           : member.mId);
        member.mLoader->MarkPresetModified();
    }
}

// Loads the previous or next preset of the loader's menu onto the voice's group, with no wrap at
// either end. Presets that fail are passed over until one loads or the list ends.
void PresetMultiLoaderComponent::StepVoicePreset(int32_t inVoice, int32_t inDirection)
{
    if (inVoice < 0 || static_cast<size_t>(inVoice) >= mVoices.size() || inDirection == 0)
        return;
    Voice& voice = mVoices[static_cast<size_t>(inVoice)];
    PresetPopupMenu& menu = voice.mLoader->GetMenu();
    // Stepping may come before the menu was ever opened, and there would be nothing to walk
    // through.
    if (menu.GetEntries().empty())
        menu.BuildMenu(PresetPopupMenu::MenuKind::kPack);
    // The menu's table lists a preset once in "All Presets", then again in its pack's and type's
    // sections: the walk is the first occurrence of each, which is the "All Presets" order.
    std::vector<PresetPopupMenu::Entry> walk;
    {
        std::unordered_set<std::string> seen;
        for (const PresetPopupMenu::Entry& entry : menu.GetEntries())
        {
            const PresetDataId& id = entry.mId;
            // The separator keeps fields from running together: name "A" with pack "BC" and name
            // "AB" with pack "C" would otherwise share a key. The part is included because a multi
            // can be listed once per part.
            const std::string key = id.mName + '\x1f' + id.mPack + '\x1f' + (id.mIsFactory ? "f" : "u") +
                                    '\x1f' + std::to_string(id.mInstrumentId) + '\x1f' + std::to_string(id.mMode) +
                                    '\x1f' + std::to_string(entry.mPart);
            if (seen.insert(key).second)
                walk.push_back(entry);
        }
    }
    // A copy: each try below shows another preset.
    const PresetDataId shown = voice.mLoader->GetShownPreset();
    // In a list of singles a multi appears as its parts, so the shown id matches several entries
    // in a row.
    const bool splitMulti = menu.GetListMode() == PresetPopupMenu::kListSingle && shown.mMode == kModeMulti;
    const int32_t lastPart = GetSlotCount(menu.GetInstrument()) - 1;
    const auto match = std::find_if(walk.begin(), walk.end(),
                                    [&](const PresetPopupMenu::Entry& inEntry)
                                    {
                                        if (!IsSameMenuPreset(inEntry.mId, shown))
                                            return false;
                                        if (!splitMulti)
                                            return true;
                                        // Starts from the edge in the direction of travel: with
                                        // four parts, going forward starts at part 3 and going
                                        // back at part 0, so the first step already leaves the
                                        // multi.
                                        return inEntry.mPart == (inDirection < 0 ? 0 : lastPart);
                                    });
    // A shown preset that the menu does not list gives no position to step from, so nothing
    // happens.
    if (match == walk.end())
        return;
    const size_t count = walk.size();
    const size_t index = static_cast<size_t>(match - walk.begin());
    // Previous on the first entry and next on the last do nothing; a preset that failed to load
    // is passed by.
    for (size_t step = 1; inDirection > 0 ? index + step < count : step <= index; ++step)
    {
        const size_t at = inDirection > 0 ? index + step : index - step;
        const PresetPopupMenu::Entry& next = walk[at];
        if (next.mId == shown ||
            std::find(mUnloadable.begin(), mUnloadable.end(), next.mId) != mUnloadable.end())
            continue;
        // Menu and loader must show the candidate first, because LoadPresetOnGroup reads the
        // preset from the loader.
        menu.SetSelected({next.mId, 0});
        voice.mLoader->SelectPreset(next.mId, false);
        if (LoadPresetOnGroup(voice.mLoader->getName().toStdString()))
            return;
    }
}

// Only asks; the reset itself happens in the callback of row 0. The exception for a missing popup
// is caught and logged by onSmartComponentClicked.
void PresetMultiLoaderComponent::AskResetVoice(int32_t inVoice)
{
    if (mMessagePopup == nullptr)
        throw std::runtime_error(
            "PresetMultiLoaderComponent: MessagePopup not found. (Required if you have Reset buttons)");
    const std::string message = "Are you sure you want to reset this " + mSingleType + "?";
    // The information kind.
    mMessagePopup->SetType(6);
    mMessagePopup->SetMessageText(message);
    mMessagePopup->SetMessageTextVisible(true);
    mMessagePopup->FitToMessage(message);
    mMessagePopup->SetRowText(0, "Reset");
    mMessagePopup->SetRowVisible(0, true);
    // The voice index is captured by value, as the answer comes after this method has returned.
    mMessagePopup->SetRowCallback(0, [this, inVoice] { return ResetVoice(inVoice); }, true);
    mMessagePopup->SetRowText(1, "Cancel");
    mMessagePopup->SetRowVisible(1, true);
    mMessagePopup->SetRowCallback(1, [] { return true; }, true);
    mMessagePopup->Show();
}

// Returns true in all cases, an invalid index included, like the callback of the Cancel row.
bool PresetMultiLoaderComponent::ResetVoice(int32_t inVoice)
{
    if (inVoice < 0 || static_cast<size_t>(inVoice) >= mVoices.size())
        return true;
    Voice& voice = mVoices[static_cast<size_t>(inVoice)];
    voice.mLoader->SelectPreset({}, false);
    auto* editor = dynamic_cast<IPresetChildEditor*>(&mPresetManager);
    // Two ways to reset: load the named preset from the "Factory" pack, or, without a name, reset
    // the child's parameters directly.
    if (!mResetPresetName.empty())
    {
        PresetDataId reset(mResetPresetName, "Factory");
        // The reset preset is looked up for the instrument the voice has now.
        reset.mInstrumentId = voice.mId.mInstrumentId;
        if (editor != nullptr)
            editor->LoadChildPreset(reset, 0, inVoice);
        // Read after the load, so the voice takes the id that the preset really holds for it,
        // whether or not the load went through.
        const std::vector<PresetDataId> children = GetEditedChildren();
        if (static_cast<size_t>(inVoice) < children.size())
        {
            voice.mId = children[static_cast<size_t>(inVoice)];
            ShowVoicePreset(voice, voice.mId);
        }
    }
    else
    {
        const int32_t part = mPresetManager.GetEditedPart();
        // Brackets the parameter reset as a preset load for the same slot; the closing call must
        // use the same clamped part. ResetChildParameters gets the part unclamped.
        mPresetManager.SetPresetLoading(true, static_cast<uint32_t>(std::max(part, 0)));
        if (editor != nullptr)
            editor->ResetChildParameters(part, inVoice);
        mPresetManager.SetPresetLoading(false, static_cast<uint32_t>(std::max(part, 0)));
    }
    voice.mAddedSuffix.clear();
    mSingleWasReset(inVoice);
    StoreChildrenInPreset();
    SendSingleStateChanged();
    return true;
}

// Item ids are the group position plus 1, and the click handler subtracts 1 again. With groups 0,
// 1, 0, 2 the groups get ids 1 to 3 and "Create New group" gets 4.
MenuModel PresetMultiLoaderComponent::BuildAssignMenu() const
{
    const Reps reps = GetGroupRepresentatives();
    MenuModel menu;
    menu.AddHeader("Assign To");
    int32_t firstFree = -1;
    for (size_t j = 0; j < reps.size(); ++j)
    {
        if (reps[j].mGroup == -1)
        {
            if (firstFree < 0)
                firstFree = static_cast<int32_t>(j);
            continue;
        }
        menu.AddItem(static_cast<int32_t>(j) + 1, "G" + std::to_string(j + 1) + ": " + reps[j].mId.mName);
    }
    menu.AddSeparator();
    // When all positions are taken, firstFree is still -1 and the id is 0. That comes back as
    // target -1, which AssignVoiceToGroup ignores.
    menu.AddItem(firstFree + 1, "Create New group");
    return menu;
}

// Finds the voice and the button by comparing addresses; widgets that are null cannot match.
// Exceptions from the actions end here as a log line and do not reach the event loop.
void PresetMultiLoaderComponent::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    try
    {
        for (const Voice& voice : mVoices)
        {
            const int32_t index = voice.mIndex;
            if (&inComponent == voice.mSingle)
            {
                // The click may have switched off the last enabled button of the active group. The
                // search then moves on to another usable group, or keeps the active one if there
                // is none.
                const Reps reps = GetGroupRepresentatives();
                const int32_t found = FindUsableGroup(reps, mActiveGroup);
                if (found >= 0)
                    mActiveGroup = reps[static_cast<size_t>(found)].mGroup;
                SendSingleStateChanged();
                return;
            }
            if (&inComponent == voice.mGroupLabel)
            {
                MenuModel menu = BuildAssignMenu();
                menu.mTarget = voice.mGroupLabel;
                // The callback gets a copy of the index, since the loop's voice reference is gone
                // by the time a later choice arrives.
                ModalUi::ShowMenu(menu, *this,
                                  [this, index](int32_t inResult) { AssignVoiceToGroup(index, inResult - 1); });
                return;
            }
            if (&inComponent == voice.mReset)
            {
                AskResetVoice(index);
                return;
            }
            if (&inComponent == voice.mSave)
            {
                OpenSavePopup(index);
                return;
            }
            if (&inComponent == voice.mPrevious || &inComponent == voice.mNext)
            {
                StepVoicePreset(index, &inComponent == voice.mPrevious ? -1 : 1);
                return;
            }
        }
    }
    catch (const std::exception& inError)
    {
        TLOG(kGui, eLogError, "PresetMultiLoaderComponent " << getName() << ": " << inError.what());
    }
}

// Makes the "presetmultiloader" tag known to the UI builder, with CreateWidget as its factory. The
// result tells whether the registration was accepted.
bool RegisterPresetMultiLoaderWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"presetmultiloader", {}, 0, &PresetMultiLoaderComponent::CreateWidget});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
