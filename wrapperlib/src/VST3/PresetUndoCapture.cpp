/*
 * Turns a whole preset load into one undo step, and names or groups certain parameter changes.
 * BeginPresetUndoCapture switches the undo system off and snapshots the state before the load;
 * EndPresetUndoCapture snapshots the state after it, puts the undo system back and adds a single
 * change holding both. A begun capture must finish through the end or abandon call, because
 * closing it is what restores the undo system. GroupSpecialUndoChanges works apart from the
 * capture and looks at single changes in the resynthesis and sequencer instruments.
 */
#include "wrapperlib/src/VST3/PresetUndoCapture.h"

#include <array>
#include <memory>
#include <string_view>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/Params/UndoableChanges.h"
#include "wrapperlib/src/Presets/PresetManager.h"

namespace Talvesk::WrapperLib
{
// Empty when there is no preset manager or when the browser is of another type than
// PresetBrowserController.
std::string IPresetUndoCaptureHost::GetCurrentPlaylistEntryName()
{
    PresetManager* manager = GetPresetManager();
    if (manager == nullptr)
        return {};
    // Throws the browser error when there is none.
    JuceTalveskLib::IPresetBrowserController& browser = manager->GetPresetBrowserController();
    if (auto* controller = dynamic_cast<JuceTalveskLib::PresetBrowserController*>(&browser))
        return controller->GetCurrentPlaylistEntryName();
    return {};
}

PresetUndoCapture::PresetUndoCapture(UndoSystem& ioUndo, IPresetUndoCaptureHost& ioHost)
    : mUndo(ioUndo), mHost(ioHost)
{
}

// A second call while a capture is open does nothing, so nested loads keep the outermost "before"
// state and the enabled setting saved with it.
void PresetUndoCapture::BeginPresetUndoCapture(int32_t inKind)
{
    if (mCaptureOpen || mUndo.IsApplying() || mHost.IsRestoringState() || !mHost.IsInitialized() ||
        !mRecording)
        return;
    PresetManager* manager = mHost.GetPresetManager();
    if (manager == nullptr)
        return;
    // Read before the switch-off below, so that an undo system that was already disabled stays
    // disabled after the capture.
    mSavedEnabled = mUndo.IsEnabled();
    // The values a load sets are one step, not one step each.
    mUndo.SetEnabled(false);
    // Set before anything that can throw: CloseCapture restores the enabled setting only while
    // this is true.
    mCaptureOpen = true;
    try
    {
        mKind = inKind;
        // Settling comes before the snapshot, so the "before" state includes whatever it changes.
        mHost.SettleCurrentPreset();
        mBefore = manager->GetCurrentState();
        mBeforeModified = manager->IsModified();
        mBeforeEntryName = mHost.GetCurrentPlaylistEntryName();
    }
    catch (...)
    {
        // Without this the undo system would stay disabled for good.
        CloseCapture();
        throw;
    }
}

// The order of the checks matters: recording off and state restore are handled before the test for
// an open capture. Each way out with a capture open goes through CloseCapture.
void PresetUndoCapture::EndPresetUndoCapture()
{
    if (!mRecording)
    {
        // Recording went off during the load: the undo system must not stay disabled.
        CloseCapture();
        return;
    }
    // The host's project load replaces whatever the history led to.
    if (mHost.IsRestoringState() || !mHost.IsInitialized())
    {
        CloseCapture();
        // Reached without an open capture as well, so a load during a state restore empties the
        // history even if its begin call was turned away.
        mUndo.Clear();
        return;
    }
    if (!mCaptureOpen)
        return;
    PresetManager* manager = mHost.GetPresetManager();
    if (mUndo.IsApplying() || manager == nullptr)
    {
        // A load that an undo or redo itself runs is not a new step.
        CloseCapture();
        return;
    }
    std::string afterName;
    JuceTalveskLib::PresetData after;
    try
    {
        afterName = mHost.GetCurrentPlaylistEntryName();
        // The whole state, so that a redo reloads the values and not only the identity.
        after = manager->GetCurrentState();
    }
    catch (...)
    {
        CloseCapture();
        throw;
    }
    const bool afterModified = manager->IsModified();
    // The members are moved or copied out first because CloseCapture resets them. Closing then
    // comes before AddChange, so the step is added under the enabled setting from before the load
    // and not under the capture's switch-off.
    JuceTalveskLib::PresetData before = std::move(mBefore);
    const int32_t kind = mKind;
    const bool beforeModified = mBeforeModified;
    std::string beforeName = std::move(mBeforeEntryName);
    CloseCapture();
    mUndo.AddChange(std::make_unique<PresetUndoableChange>(
        std::string(), *manager, std::move(before), std::move(after), beforeModified, afterModified,
        kind, std::move(beforeName), std::move(afterName)));
}

void PresetUndoCapture::AbandonPresetUndoCapture()
{
    CloseCapture();
}

// May be called with no capture open: the enabled setting is then left alone and only the fields
// return to their defaults.
void PresetUndoCapture::CloseCapture()
{
    if (mCaptureOpen)
        mUndo.SetEnabled(mSavedEnabled);
    mCaptureOpen = false;
    mSavedEnabled = true;
    mKind = 0;
    mBefore = JuceTalveskLib::PresetData();
    mBeforeModified = false;
    mBeforeEntryName.clear();
}

// Returns false in one case only, a step value written by the engine that would open a step of its
// own. Other changes return true, some after naming the next step or opening or closing a
// transaction.
bool PresetUndoCapture::GroupSpecialUndoChanges(uint32_t inChangeSource, uint32_t inParamId,
                                                const ParamValue& inValue)
{
    if (!mRecording)
        return true;
    // The top bit is masked off before the division, so 2000037 gives slot 2 with or without it.
    // Slots 0 to 2 go on.
    const uint32_t slot = (inParamId & 0x7fffffffu) / 1000000u;
    if (inParamId == 0xFFFFFFFFu || slot >= 3)
        return true;
    IParamManager& params = mHost.GetParams();
    const uint32_t instrument = params.GetInstrumentOfSlot(slot);
    if (instrument != kResynthesisInstrumentId && instrument != kSequencerInstrumentId)
        return true;
    const std::string& name = params.GetDescriptor(inParamId).mName;
    const auto floatAbove = [&inValue](float inLimit)
    { return inValue.IsFloat() && inValue.GetFloat() > inLimit; };

    if (instrument == kResynthesisInstrumentId)
    {
        for (int voice = 1; voice <= 10; ++voice)
        {
            const std::string prefix = "Voice" + std::to_string(voice);
            if (name == prefix + "_Drussel_Voice_Analyse" && inValue.IsFloat() &&
                inValue.GetFloat() == 1.f)
            {
                // The transaction stays open after this call returns, so the changes that follow
                // can join it until a wavetable path arrives in a later call.
                mUndo.BeginTransaction("Track " + std::to_string(voice) + " Convert To Synthesis",
                                       true);
                mSpecialTransaction = true;
                return true;
            }
            // The flag limits this to a transaction opened above; at other times a path change
            // passes as an ordinary one.
            if (mSpecialTransaction && name == prefix + "_WavetableVoicePath")
            {
                mUndo.EndTransaction(false);
                mSpecialTransaction = false;
                return true;
            }
        }
        return true;
    }

    if (name.rfind("ArpSeq_", 0) != 0)
        return true;
    if (name == "ArpSeq_Randomize")
    {
        // Only a value above 0.5 names the step, so a trigger falling back to 0 does not announce
        // a second name.
        if (floatAbove(0.5f))
            mUndo.SetNextChangeName("Sequencer Regen");
        return true;
    }
    if (name == "ArpSeq_Apply")
    {
        if (floatAbove(0.5f))
            mUndo.SetNextChangeName("Sequencer Apply Random Values");
        return true;
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kNamedSteps{{
        {"ArpSeq_GeneratePitch", "Pitch Random Generation"},
        {"ArpSeq_GenerateOnOff", "OnOff Random Generation"},
        {"ArpSeq_GenerateOctave", "Octave Random Generation"},
        {"ArpSeq_GenerateVelocity", "Velocity Random Generation"},
        {"ArpSeq_GenerateGateLength", "Gate Length Random Generation"},
        {"ArpSeq_GenerateSlide", "Slide Random Generation"},
        {"ArpSeq_ClearPitch", "Sequencer Reset Pitch"},
    }};
    // Whole names are compared here and the value is not looked at, unlike the two triggers above.
    for (const auto& [param, stepName] : kNamedSteps)
        if (name == param)
        {
            mUndo.SetNextChangeName(std::string(stepName));
            return true;
        }
    static constexpr std::array<std::string_view, 7> kStepValuePrefixes{
        "ArpSeq_Pitch", "ArpSeq_Octave",     "ArpSeq_Velocity", "ArpSeq_TrigProba",
        "ArpSeq_OnOff", "ArpSeq_GateLength", "ArpSeq_Slide"};
    // Prefixes are enough here, so "ArpSeq_Pitch3" matches "ArpSeq_Pitch" while
    // "ArpSeq_GeneratePitch" does not. An engine write is let through when a name has been
    // announced or when it would join a transaction already running, which keeps generated values
    // with the step that caused them.
    for (const std::string_view prefix : kStepValuePrefixes)
        if (name.rfind(prefix, 0) == 0)
        {
            // Step values the engine writes back are not steps of their own.
            if (inChangeSource == ChangeSource::kEngine && !mUndo.HasAnnouncedName() &&
                mUndo.WouldStartNewTransaction())
                return false;
            return true;
        }
    return true;
}

void PresetUndoCapture::SetUndoRecording(bool inOn, bool inClear)
{
    // An open capture is not closed here; the next EndPresetUndoCapture sees the flag and does it.
    // Switching off without inClear keeps the existing history.
    mRecording = inOn;
    if (!inOn && inClear)
        mUndo.Clear();
}
} // namespace Talvesk::WrapperLib
