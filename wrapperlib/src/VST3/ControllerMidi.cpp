/*
 * Turns MIDI controller, program change and RPN/NRPN values that a VST3 host delivers as parameter
 * changes into parameter edits, preset selection or new MIDI-learn assignments. The host first
 * asks GetMidiControllerAssignment which parameter stands for a controller; values for those
 * helper parameters then arrive in SetParamNormalized, which decodes them back to channel and
 * controller and passes them on to RPN parsing, playlist and song selection, learn capture or
 * HandleLearnedController. Assignments live in the MidiConfigManager base, and PublishAssignments
 * copies them into a sequence-guarded table that GetMidiAssignment reads without a lock. Takeover
 * state is split into two rows, 0 for HandleLearnedController and 1 for ApplyTakeover, so each
 * path catches parameters on its own. The learn switch and the learn target are themselves
 * parameters, reached by name through Slot0Id.
 */
#include "wrapperlib/src/VST3/ControllerMidi.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VST3/HostDetection.h"
#include "jucetalvesklib/src/Midi/MidiAssignmentRecord.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

namespace Talvesk::WrapperLib
{
namespace
{

constexpr const char* kBrowserMissing = "The preset Browser Controller hasn't been created yet";
// Ids with this top bit set are refused as MIDI-learn targets and are not offered to the mapping
// manager in SetLastSelectedParameterId.
constexpr uint32_t kInternalBit = 0x80000000u;
constexpr uint32_t kSlotStride = 1000000;
// The takeover modes as plain int32_t, the form in which the assignments carry them, so they
// compare without a cast at each use.
constexpr int32_t kHookMode = static_cast<int32_t>(TakeoverMode::kHook);
constexpr int32_t kLegacyRelativeMode = static_cast<int32_t>(TakeoverMode::kLegacyRelative);
constexpr int32_t kKnobMode = static_cast<int32_t>(TakeoverMode::kKnob);
constexpr int kHostKindBitwig = 10;
constexpr int kHostFamilyLive = 1;

// Process-wide, never cleared: the hardware sends absolute positions or toggles whoever owns
// the instance that sees them.
std::mutex gDecoderMutex;
// Hold gDecoderMutex for as long as the returned reference is used: the map is shared by all
// instances in the process, and the function itself takes no lock.
std::map<uint32_t, float>& AbsoluteKnobValues()
{
    static std::map<uint32_t, float> values;
    return values;
}
std::map<uint32_t, int>& ButtonToggles()
{
    static std::map<uint32_t, int> toggles;
    return toggles;
}

// The match is exact. Under another name, DecodeEncoderStep reads the value as a relative step
// around the centre instead of comparing it with the last position.
bool IsAbsoluteKnobController(const std::string& inName)
{
    return inName == "Generic MIDI Controller" || inName == "Generic 9 Knobs" ||
           inName == "Generic 9 Knobs + 9 Faders";
}
} // namespace

ControllerMidi::ControllerMidi(IMidiInputHost& inHost) : mHost(inHost) {}

// Empty when the name has no parameter. Callers compare an id directly with the result, and an
// empty optional equals no id, so a missing parameter simply never matches.
std::optional<uint32_t> ControllerMidi::Slot0Id(std::string_view inName) const
{
    return mHost.FindSlot0ParamId(inName);
}

// Without an output manager the name is empty, which matches none of the device names the decoders
// compare with, so they take their general path.
std::string ControllerMidi::CurrentControllerName()
{
    OutputMidiManager* output = mHost.GetOutputMidiManager();
    return output != nullptr ? output->GetCurrentControllerName() : std::string();
}

// Throws only when there is a preset manager but no browser controller yet. Without a preset
// manager it returns normally, so passing this check does not prove that a browser controller
// exists.
void ControllerMidi::RequireBrowserController()
{
    if (mHost.HasPresetManager() && !mHost.HasPresetBrowserController())
        throw std::runtime_error(kBrowserMissing);
}

Steinberg::tresult ControllerMidi::GetMidiControllerAssignment(int32_t inBusIndex,
                                                               int16_t inChannel,
                                                               int16_t inController,
                                                               Steinberg::Vst::ParamID& outId)
{
    const int32_t channel = inChannel;
    const int32_t controller = inController;
    const std::optional<uint32_t> firstHelper = mHost.GetFirstMidiHelperId();
    // The mapping is run as a function of the first helper id so it can be asked twice with
    // different bases; that is how the code below tells a helper from a real parameter.
    const auto mapAt = [&](uint32_t inFirstHelper)
    {
        return MapMidiController(mSettings, mHost.GetControllerParamMap(), mHost.GetMpeParamMap(),
                                 inFirstHelper, inBusIndex, channel, controller);
    };
    const auto mapped = mapAt(firstHelper.value_or(0));
    // Example: with first helper 1000 an answer of 1005 becomes 1006 when asked with 1001, so it
    // is a helper; an answer of 42 stays 42 and is a mapped parameter. If the second query has no
    // answer, value_or(*mapped) makes it count as a mapped parameter.
    if (!mapped)
        return Steinberg::kResultFalse;
    // A helper answer moves with the first helper; a mapped parameter does not.
    const bool helper = *mapped != mapAt(firstHelper.value_or(0) + 1).value_or(*mapped);
    if (!helper)
    {
        outId = *mapped;
        return Steinberg::kResultOk;
    }
    // Without helper parameters there is nothing the host could set.
    if (!firstHelper)
        return Steinberg::kResultFalse;
    // outId is written before the check below, which can still answer kResultFalse, so only the
    // result tells the caller whether the id counts.
    outId = *mapped;
    TLOG("midi", eLogDebug,
         "get midi assignment : cc " << controller << ", chan " << channel << ", tag " << outId
                                     << "\n");

    // Learned controllers of some instruments are handled by the controller alone: the host
    // must not record them as automation of the helper.
    IParamManager& params = mHost.GetParamManager();
    const uint32_t instrument = params.GetInstrumentOfSlot(0);
    if (mHost.HasPresetManager() && (instrument == 1 || instrument == 50 || instrument == 60) &&
        !mHost.GetPresetManagerExtraFlag())
    {
        // A negative id means the controller is unassigned and must be ruled out before the cast
        // to unsigned. While learn is active the helper stays on offer, because SetParamNormalized
        // reaches CaptureMidiLearn through a helper value.
        const int32_t assigned = GetCurrentMidiConfig(false).GetMidiCCParamId(controller, channel);
        if (assigned >= 0 && static_cast<uint32_t>(assigned) < kSlotStride && !IsMidiLearnActive())
        {
            const ParameterDescriptor& d = params.GetDescriptor(static_cast<uint32_t>(assigned));
            if ((d.mMappingFlags & kMappingMappable) == 0 && d.HasFlag(kParamSavedInPreset))
                return Steinberg::kResultFalse;
        }
    }
    return Steinberg::kResultOk;
}

// Takes two kinds of id. An id that does not decode as a helper is a program change or an ordinary
// parameter and is finished inside the first block; a helper id is decoded to channel and
// controller and goes through the MIDI steps below it. kResultOk also covers values that were
// deliberately ignored.
Steinberg::tresult ControllerMidi::SetParamNormalized(Steinberg::Vst::ParamID inId, double inValue)
{
    if (mHost.IsPresetLoading())
    {
        TLOG("parameters", eLogInfo, "Preset is loading : do not process host event.");
        return Steinberg::kResultFalse;
    }
    TLOG("parameters", eLogInfo, "Controller::setParamNormalized(cc:" << inId << ") " << inValue);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(inValue >= 0.0 && inValue <= 1.0))
        return Steinberg::kResultFalse;

    IParamManager& params = mHost.GetParamManager();
    const std::optional<uint32_t> firstHelper = mHost.GetFirstMidiHelperId();
    const std::optional<MidiHelperTarget> target =
        firstHelper ? DecodeMidiHelperParam(*firstHelper, inId) : std::nullopt;
    const float value = static_cast<float>(inValue);

    if (!target)
    {
        // Comes before the ordinary parameter path because a program change arrives under a plain
        // parameter id. When it declines, for instance on a channel mismatch, the value goes on as
        // a normal parameter change.
        if (ProgramChangeToPreset(inId, value, mSettings.mMidiChannelIndex))
            return Steinberg::kResultOk;
        // Host automation of a parameter also marks the helpers of the controllers learned to it.
        // The -1 lies outside the 0 to 1 a host value may have, so it cannot be mistaken for a
        // controller position. This happens before the equality and gesture tests, so it also
        // applies to values those tests ignore.
        if (firstHelper)
            for (const auto& [controller, channel] :
                 GetControllersAssignedToParam(static_cast<int32_t>(inId), false, false))
            {
                // Pairs outside the helper grid have no helper parameter, and computing an id from
                // them could land on some other parameter.
                if (controller < 0 || controller >= kMidiHelperControllers || channel < 0 ||
                    channel >= kMidiHelperChannels)
                    continue;
                TLOG("midi", eLogInfo,
                     "Talvesk::WrapperLib::ControllerMidi::SetParamNormalized["
                         << __LINE__ << "] Unassigned param id " << inId << " cc " << controller
                         << " chan " << channel);
                params.SetParamValue(ChangeSource::kHostAutomation,
                                     MidiHelperParamId(*firstHelper, channel, controller),
                                     ParamValue(-1.0f));
            }
        // The comparison is made in float, after the host's double was narrowed, so a value echoed
        // back by the host matches what is stored and sets nothing again.
        if (value == params.GetParamFloatValue(inId))
        {
            TLOG("parameters", eLogInfo,
                 " setParamNormalized " << inId << "] IGNORED (equal value) " << inValue);
            return Steinberg::kResultOk;
        }
        // While the user holds the control, the host's value must not pull it away; the host still
        // gets kResultOk.
        if (mHost.IsParamInEditGesture(inId))
        {
            TLOG("parameters", eLogInfo,
                 " setParamNormalized " << inId << "] IGNORED (param under edition) " << inValue);
            return Steinberg::kResultOk;
        }
        // The parameter manager is updated only if the host side accepted the value, which keeps
        // the two in step.
        if (mHost.SetHostParameterNormalized(inId, inValue))
            params.SetParamValue(ChangeSource::kHostAutomation, inId, ParamValue(value));
        return Steinberg::kResultOk;
    }

    RequireBrowserController();
    if (mHost.HasPresetBrowserController())
        mHost.NotifyBrowserMidiInput();
    // The helper takes on the raw controller value, with kNeverNotify, before the message is
    // interpreted; HandleLearnedController may set it back to the centre afterwards.
    if (BaseParameter* helper = params.FindParamObject(inId, false))
    {
        helper->SetNormalizedValue(value);
        helper->SetValue(ParamValue(value), 0, BaseParameter::kNeverNotify);
    }
    const int32_t channel = target->mChannel;
    const int32_t controller = target->mController;

    if (MidiRPN::IsRpnController(controller))
    {
        TLOG("midi", eLogDebug,
             "setParamNormalized: midi cc " << controller << " chan " << channel << " val "
                                            << inValue);
        // Feed gathers the message over several controllers and yields one only when it is
        // complete. A byte that completes nothing falls through to learn and
        // HandleLearnedController, so these controllers can still be learned like others.
        const auto message = mRpn.Feed(controller, channel, MidiByteFromNormalized(inValue));
        if (message)
        {
            // Starts as an invalid id, since NrpnToParameter writes its outputs only on success.
            Steinberg::Vst::ParamID id = 0xFFFFFFFFu;
            ParamValue result;
            if (NrpnToParameter(id, result, *message) && id != 0xFFFFFFFFu)
            {
                params.SetParamValue(ChangeSource::kNrpn, id, result);
                return Steinberg::kResultOk;
            }
            return Steinberg::kResultFalse;
        }
    }
    else
    {
        TLOG("midi", eLogInfo,
             "setParamNormalized: midi cc " << controller << " chan " << channel << " val "
                                            << inValue);
        // Controllers 0 and 32 are the bank select MSB and LSB. This block returns on every path,
        // so neither of them gets as far as learn or a learned assignment.
        if (controller == 0 || controller == 32)
        {
            const bool playlist = controller == 0;
            TLOG("midi", eLogNotice,
                 (playlist ? "Midi message catch to select a playlist "
                           : "Midi message catch to select a song ")
                     << controller << " chan " << channel << " val " << inValue);
            // The setting is 0 for every channel, otherwise a channel counted from 1, while
            // channel here counts from 0: setting 3 accepts channel 2.
            if (mSettings.mMidiChannelIndex != 0 && mSettings.mMidiChannelIndex != channel + 1)
                return Steinberg::kResultOk;
            if (!mHost.HasPresetManager())
                return Steinberg::kResultOk;
            mHost.RecordPresetUsageEvent(playlist ? "CC MSB" : "CC LSB");
            RequireBrowserController();
            const int32_t index = MidiByteFromNormalized(inValue);
            if (playlist)
                mHost.SelectPlaylistAt(index);
            else
                mHost.SelectSongAt(index);
            return Steinberg::kResultOk;
        }
    }

    // Capture runs first and the return follows while learn is active, so the movement that
    // teaches a controller does not also move the parameter it was just given to.
    CaptureMidiLearn(controller, channel);
    if (IsMidiLearnActive())
        return Steinberg::kResultOk;
    return HandleLearnedController(inId, controller, channel, inValue);
}

// Applies one controller value to the parameter learned for it, either as an absolute position
// filtered by takeover or as a relative step from the current value. An unassigned controller is
// not an error and gives kResultOk; a parameter that is missing or does not hold a float gives
// kResultFalse.
Steinberg::tresult ControllerMidi::HandleLearnedController(uint32_t inHelperId,
                                                           int32_t inController, int32_t inChannel,
                                                           double inValue)
{
    IParamManager& params = mHost.GetParamManager();
    // Carries out the reset that ResetMidiHelperTables asked for. Row 0 is used on this thread, so
    // it is cleared here rather than by the requesting thread, and the exchange consumes the
    // request so that it runs once.
    if (mMessageRowResetPending.exchange(false, std::memory_order_acq_rel))
        ResetTakeoverStates(0);
    const MidiControllerAssignment a = GetControllerAssignment(inController, inChannel, true);
    if (!a.mFound || a.mParamId < 0)
    {
        if (!MidiRPN::IsRpnController(inController))
            TLOG("midi", eLogInfo, " Param midi " << inHelperId << " not assigned");
        return Steinberg::kResultOk;
    }
    const auto id = static_cast<uint32_t>(a.mParamId);
    // An absent browse parameter gives an empty optional and cannot match.
    if (id == Slot0Id("Browse Preset") || id == Slot0Id("Browse Filter"))
        if (BaseParameter* helper = params.FindParamObject(inHelperId, false))
        {
            // Browsing knobs step from the centre each time.
            helper->SetNormalizedValue(0.5f);
            helper->SetValue(ParamValue(0.5f), 0, BaseParameter::kNeverNotify);
        }

    const auto value = static_cast<float>(inValue);
    float target = AbsoluteMidiTarget(value, a.mMin, a.mMax);
    // In legacy relative mode the takeover step rewrites target itself and its yes or no is
    // dropped. The block further down skips this mode, so the stored state advances once per
    // message.
    if (a.mTakeover == kLegacyRelativeMode)
        ApplyMidiTakeover(0, inController, inChannel, a.mTakeover, target, target);

    const BaseParameter* param = params.FindParamObject(id, false);
    if (param == nullptr || !param->GetValue().IsFloat())
        return Steinberg::kResultFalse;
    const float current = param->GetValue().GetFloat();
    float applied = target;
    bool apply = true;
    if (!a.mIsRelative)
    {
        if (a.mTakeover != kLegacyRelativeMode)
        {
            // applied starts at the current value because the takeover step reads it and may
            // change it; the result says whether the parameter may move yet.
            applied = current;
            apply = ApplyMidiTakeover(0, inController, inChannel, a.mTakeover, target, applied);
            // Sent whether or not takeover lets the value through, so the position of the physical
            // control can be followed before it catches the parameter. Without takeover, a target
            // equal to the current value sends nothing.
            if (a.mTakeover != 0 || target != current)
                params.SetParamValue(ChangeSource::kNotifyOnly, id, ParamValue(target));
        }
    }
    else
        applied = RelativeMidiTarget(value, a.mMin, a.mMax, current);

    if (apply && !(a.mOnlyIfChanged && applied == current))
        params.SetParamValue(ChangeSource::kMidiLearned, id, ParamValue(applied));

    OutputMidiManager* output = mHost.GetOutputMidiManager();
    if (output != nullptr && output->GetCurrentController().HasFlag(kControllerDisplayValues))
    {
        mHost.RefreshValuePopups();
        // When takeover holds the value back, the hardware shows the parameter's current value and
        // is told that nothing was applied.
        mHost.ShowHardwareParamValue(id, apply ? applied : current, inController,
                                     a.mTakeover == kKnobMode, apply);
    }
    return Steinberg::kResultOk;
}

// True means the message is used up, even when there is no preset manager to act on it. False
// means it is not a program change for us, and SetParamNormalized then treats it as an ordinary
// parameter.
bool ControllerMidi::ProgramChangeToPreset(uint32_t inId, float inValue, int32_t inChannelSetting)
{
    IParamManager& params = mHost.GetParamManager();
    if ((params.GetDescriptor(inId).mHostFlags & kHostProgramChange) != kHostProgramChange)
        return false;
    const std::optional<uint32_t> first = Slot0Id("VST_ProgramChange_0");
    if (!first || inId < *first)
        return false;
    // The program change parameters have consecutive ids, one per channel: if the first is 500, id
    // 502 is channel 2 and passes with a channel setting of 0 or 3.
    const auto channel = static_cast<int32_t>(inId - *first);
    TLOG("midi", eLogNotice,
         "Program Change message catch to select a preset chan " << channel << " val " << inValue);
    const int32_t program = MidiByteFromNormalized(static_cast<double>(inValue));
    if (inChannelSetting != 0 && inChannelSetting != channel + 1)
        return false;
    if (!mHost.HasPresetManager())
        return true;
    mHost.RecordPresetUsageEvent("CC Program Change");
    RequireBrowserController();
    mHost.SelectPresetOfLiveSongAt(program);
    return true;
}

// Turns a complete RPN or NRPN message into a parameter id and a normalized value. Both outputs
// are written only at the end, so a false return leaves the caller's values untouched.
bool ControllerMidi::NrpnToParameter(Steinberg::Vst::ParamID& outId, ParamValue& outValue,
                                     const MidiRPN::Message& inMessage)
{
    const auto assigned =
        GetRpnAssignment(inMessage.mNumber, inMessage.mChannel, inMessage.mIsNrpn);
    if (!assigned || *assigned < 0)
        return false;
    const auto id = static_cast<uint32_t>(*assigned);
    float normalized = 0.0f;
    switch (mHost.GetNrpnValueMode())
    {
    case 0:
    {
        // Anything above 14 bits would break the sign conversion below. Examples: 4096 gives 0.5,
        // 12288 gives 1.5 - 2 = -0.5, and 16383 gives just under 0.
        if (inMessage.mValue > 0x3FFF)
            return false;
        // A two's-complement 14-bit number scaled to -1..1.
        float v = inMessage.mValue < 8192 ? static_cast<float>(inMessage.mValue) / 8192.0f
                                          : static_cast<float>(inMessage.mValue) / 8192.0f - 2.0f;
        const ParameterDescriptor& d = mHost.GetParamManager().GetDescriptor(id);
        // A zero scale factor would divide by zero, so such a parameter cannot be set in this
        // mode.
        if (d.mRpnScaleFactor == 0.0f)
            return false;
        v /= d.mRpnScaleFactor;
        // The mapping may run downwards, with its minimum above its maximum, so the limits are
        // sorted first. A value outside them is refused rather than clamped, and the negated test
        // refuses NaN as well.
        const float lo = std::min(d.mMapping.GetMin(), d.mMapping.GetMax());
        const float hi = std::max(d.mMapping.GetMin(), d.mMapping.GetMax());
        if (!(v >= lo && v <= hi))
            return false;
        normalized = d.mMapping.ToNormalized(v);
        break;
    }
    case 1:
        // The factor is 1/16383, so 16383 gives 1 and 8192 gives about 0.50003. The min absorbs
        // rounding and larger values.
        normalized = std::min(static_cast<float>(inMessage.mValue) * 0.00006103888f, 1.0f);
        break;
    default:
        return false;
    }
    TLOG("midi", eLogNotice,
         "midi " << (inMessage.mIsNrpn ? "NRPN " : "RPN ") << inMessage.mNumber << " val "
                 << normalized);
    outId = id;
    outValue = ParamValue(normalized);
    return true;
}

void ControllerMidi::CaptureMidiLearn(int32_t inController, int32_t inChannel)
{
    const int32_t id = GetMidiLearnTargetParamId();
    if (id == -1 || !IsMidiLearnActive() || !IsControllerLearnable(inController, inChannel))
        return;
    // A control that is being turned sends many values. Once it is the parameter's single
    // assignment there is nothing to change, and returning here avoids a new record and a host
    // restart for each of them.
    const auto assigned = GetControllersAssignedToParam(id, false, false);
    if (assigned.size() == 1 && assigned.front() == std::make_pair(inController, inChannel))
        return;
    // A controller drives one parameter, so its former owner is released first. That step passes
    // inNotify false and the new assignment true: moving controller 74 from parameter 10 to 20
    // asks the host to re-read its assignments once, not twice.
    const int32_t previous = GetControllerParamForCC(inController, inChannel, false);
    if (previous != -1 && previous != id)
        SetMIDICCAssigned(previous, -1, -1, false, false);
    SetMIDICCAssigned(id, inController, inChannel, false, true);
}

int32_t ControllerMidi::GetControllerParamForCC(int32_t inController, int32_t inChannel,
                                                bool inFallback) const
{
    return GetCurrentMidiConfig(inFallback).GetMidiCCParamId(inController, inChannel);
}

bool ControllerMidi::SetMIDICCAssigned(int32_t inParamId, int32_t inController, int32_t inChannel,
                                       bool inFallback)
{
    return SetMIDICCAssigned(inParamId, inController, inChannel, inFallback, true);
}

// Stores the assignment in the base class, then announces it through a parameter and, if asked, to
// the host. A controller of -1 removes the parameter's assignment. When the base refuses the
// change, nothing is announced.
bool ControllerMidi::SetMIDICCAssigned(int32_t inParamId, int32_t inController, int32_t inChannel,
                                       bool inFallback, bool inNotify)
{
    if (!MidiConfigManager::SetMIDICCAssigned(inParamId, inController, inChannel, inFallback))
        return false;
    MidiAssignmentRecord record = MidiAssignmentRecord::Unassigned(inParamId, inFallback);
    if (inController != -1)
    {
        // Read back from the configuration instead of taken from the arguments, so the record
        // carries the range and mode actually stored.
        const MidiAssignmentConfig& config = GetCurrentMidiConfig(inFallback);
        record.mParamId = config.GetMidiCCParamId(inController, inChannel);
        record.mController = inController;
        record.mChannel = inChannel;
        record.mMinimum = config.GetMidiCCMin(inController, inChannel);
        record.mMaximum = config.GetMidiCCMax(inController, inChannel);
        record.mModeFlag = config.GetMidiCCTakeover(inController, inChannel) == kHookMode;
        record.mFallback = inFallback;
    }
    if (const auto changedId = Slot0Id("ParamIdMidiAssignmentChanged"))
    {
        const auto bytes = record.Encode();
        mHost.GetParamManager().SetParamValue(ChangeSource::kProgram, *changedId,
                                              ParamValue::FromData(bytes.data(), bytes.size()));
    }
    // Comes last because a host answers this restart flag by calling GetMidiControllerAssignment
    // again, which must already see the new configuration. A plain host of the Live family is not
    // asked to restart.
    if (inNotify && !(GetHostFamily(mHost.GetHostKind()) == kHostFamilyLive && mHost.IsPlainHost()))
        mHost.RestartComponent(kMidiCCAssignmentChanged);
    return true;
}

// Gives -1, 0 or 1 for one encoder message. Devices that send absolute positions are compared with
// the last value seen for the same id; for others the distance from the centre gives the
// direction.
ControllerMidi::Step ControllerMidi::DecodeEncoderStep(uint32_t inId, float inValue)
{
    Step result;
    if (IsAbsoluteKnobController(CurrentControllerName()))
    {
        std::lock_guard<std::mutex> lock(gDecoderMutex);
        auto& values = AbsoluteKnobValues();
        const auto found = values.find(inId);
        // The first value for an id has nothing to compare with and gives no step. After 0.40, a
        // 0.45 gives 1. An unchanged value steps by the half it lies in, so a knob resting at its
        // end stop, repeating 1.0, keeps stepping up.
        if (found != values.end())
        {
            const float last = found->second;
            if (inValue > last)
                result.mStep = 1;
            else if (inValue < last)
                result.mStep = -1;
            else
                result.mStep = inValue > 0.5f ? 1 : -1;
        }
        values[inId] = inValue;
        return result;
    }
    // The centre is what this method writes back after a step, so it must not count as a movement
    // itself.
    if (inValue == kMidiRelativeCentre || inValue == 0.0f)
        return result;
    // Byte 64 is no movement: 65 gives 1 and 60 gives -4, which AccumulateEncoderStep cuts to -1.
    const int32_t delta = MidiByteFromNormalized(static_cast<double>(inValue)) - 64;
    // Puts the parameter back to the centre, so the next message is again measured from there.
    mHost.GetParamManager().SetParamValue(ChangeSource::kProgram, inId,
                                          ParamValue(kMidiRelativeCentre));
    result.mStep = AccumulateEncoderStep(delta).mStep;
    return result;
}

// Keeps only the direction of a movement, not its speed. The accumulator is one per instance and
// not per encoder id, so turns of different encoders add up in it.
ControllerMidi::Step ControllerMidi::AccumulateEncoderStep(int32_t inDelta)
{
    Step result;
    const int32_t delta = std::clamp(inDelta, -1, 1);
    if (CurrentControllerName() != "Brisklet mkII")
    {
        result.mStep = delta;
        return result;
    }
    // A change of direction drops the partial turn: after three detents up (0.6) one detent down
    // gives -0.2, not 0.4.
    if ((delta > 0 && mEncoderAccumulator < 0.0f) || (delta < 0 && mEncoderAccumulator > 0.0f))
        mEncoderAccumulator = 0.0f;
    mEncoderAccumulator += static_cast<float>(delta) * 0.2f;
    // Five detents make one step; allow for the float sum of five fifths.
    if (std::fabs(mEncoderAccumulator) >= 0.9999f)
    {
        result.mStep = static_cast<int32_t>(std::lround(mEncoderAccumulator));
        mEncoderAccumulator = 0.0f;
    }
    return result;
}

// For this device and host pairing the incoming value is ignored and each message flips a stored
// state: 1, then 0, then 1 again. All other pairings pass the value through.
float ControllerMidi::DecodeButtonValue(uint32_t inId, float inValue)
{
    if (CurrentControllerName() != "Wistral" || mHost.GetHostKind() != kHostKindBitwig)
        return inValue;
    std::lock_guard<std::mutex> lock(gDecoderMutex);
    auto& toggles = ButtonToggles();
    const auto found = toggles.find(inId);
    if (found == toggles.end() || found->second == 0)
    {
        toggles[inId] = 1;
        return 1.0f;
    }
    found->second = 0;
    return 0.0f;
}

// Moves a parameter by a relative amount in units of 1/127 of its range, kept within 0 to 1. An id
// of -1 means no parameter.
void ControllerMidi::ApplyRelativeStep(int32_t inId, float inValue, float inDelta)
{
    if (inId == -1)
        return;
    IParamManager& params = mHost.GetParamManager();
    const auto id = static_cast<uint32_t>(inId);
    float step = (inValue + inDelta) * 0.007874016f;
    const BaseParameter* param = params.FindParamObject(id, false);
    const size_t items = param != nullptr ? param->GetItemCount() : 0;
    // A parameter with a list of items moves by at least one of them, or small steps would never
    // reach the next: with 5 items a step of 1/127 is raised to 0.2.
    if (items > 0)
    {
        const float one = 1.0f / static_cast<float>(items);
        step = inValue > 0.0f ? std::max(step, one) : std::min(step, -one);
    }
    const float next = std::clamp(params.GetParamFloatValue(id) + step, 0.0f, 1.0f);
    params.SetParamValue(ChangeSource::kProgram, id, ParamValue(next));
}

// Handles a control being touched in the editor, according to the active mode: mapping assignment,
// parameter transfer or MIDI learn. Mapping mode continues into the learn part after offering the
// parameter, while transfer mode ends here for a transfer target.
void ControllerMidi::SetLastSelectedParameterId(int32_t inId, bool inDeselect, bool inToggleLearn)
{
    IParamManager& params = mHost.GetParamManager();
    const auto id = static_cast<uint32_t>(inId);
    // Touching the learn switch while learn is on clears the current target instead of making the
    // switch itself a target. The -1 test comes first because the cast turns -1 into the largest
    // id.
    if (inId != -1 && id == Slot0Id("MIDI Assign") && IsMidiLearnActive())
    {
        ResetLastSelectedParameterId();
        if (OutputMidiManager* output = mHost.GetOutputMidiManager())
            output->OnMidiLearnSelectionCleared();
        return;
    }
    const ParameterDescriptor& d = params.GetDescriptor(id);
    if (mHost.IsMappingAssignMode())
    {
        if (inId != -1 && id == Slot0Id("MapAssignModeOn"))
            return;
        if (inId != -1 && (id & kInternalBit) == 0 && (d.mHostFlags & kHostAutomatable) != 0)
            mHost.OfferParamToMappingManager(id);
    }
    else if (mHost.IsParamTransferMode() && d.HasFlag(kParamTransferTarget))
    {
        mHost.TransferParam(inDeselect ? -1 : inId);
        return;
    }
    if (!d.HasFlag(kParamMidiAssignable))
        return;
    if ((id & kInternalBit) != 0)
    {
        TLOG("midi", eLogError,
             "SetLastSelectedParameterId::Framework does not allow to perform MIDI assignment "
             "on a internal parameter "
                 << d.mName);
        return;
    }
    // With inToggleLearn, selecting a parameter also starts learn and deselecting ends it. Once
    // learn reads as off the next check returns, so that kind of deselect keeps the assignment; a
    // deselect without the toggle, during learn, removes it.
    if (inToggleLearn)
    {
        if (!inDeselect && !IsMidiLearnActive())
            SetMidiLearnActive(true);
        else if (inDeselect && IsMidiLearnActive())
            SetMidiLearnActive(false);
    }
    if (!IsMidiLearnActive())
        return;
    if (!inDeselect)
        SetMidiLearnTargetParamId(inId, false);
    else
        SetMIDICCAssigned(inId, -1, -1, false, true);
}

void ControllerMidi::ResetLastSelectedParameterId()
{
    SetMidiLearnTargetParamId(-1, false);
}

bool ControllerMidi::SetMidiChannelIndex(int32_t inIndex)
{
    if (inIndex == mSettings.mMidiChannelIndex)
        return false;
    mSettings.mMidiChannelIndex = inIndex;
    return true;
}

// True only when a setting really changed, so the caller can tell whether anything needs
// refreshing. An unknown name and an unchanged value both give false.
bool ControllerMidi::UpdateMpeSetting(std::string_view inName, float inValue)
{
    const auto update = [](auto& ioField, auto inNew)
    {
        if (ioField == inNew)
            return false;
        ioField = inNew;
        return true;
    };
    if (inName == "MPE_Enabled")
        return update(mSettings.mMpeEnabled, inValue >= 0.5f);
    // A switch between the two ends of the channel range, counted from 0. Exactly 0.5 still
    // selects channel 0, whereas it already turns MPE_Enabled on.
    if (inName == "MPE_GlobalChannel")
        return update(mSettings.mMpeGlobalChannel, inValue > 0.5f ? 15 : 0);
    // The value is cut down to a whole controller number: 0.62 gives 74, and 1.0 gives 120, which
    // the clamp brings to 119.
    if (inName == "MPE_SlideCC")
        return update(mSettings.mMpeSlideCC,
                      std::clamp(static_cast<int32_t>(inValue * 120.0f), 0, 119));
    // Gives 1 to 15 channels: 0.5 gives 7 + 1 = 8, and 1.0 gives 15, clamped to 14, plus 1.
    if (inName == "MPE_NoteChannelsNb")
        return update(mSettings.mMpeNoteChannels,
                      std::clamp(static_cast<int32_t>(inValue * 15.0f), 0, 14) + 1);
    return false;
}

namespace
{
// The maximum is stored XORed with these bits and the target plus one, so an all-zero record reads
// as no target (-1) with the range 0 to 1.
constexpr uint32_t kOneBits = 0x3F800000u; // the bits of 1.0f

// Lets plain fields be shared between threads. While the writer may be storing, another thread
// must read them through this too, as a plain read would be a data race.
template <typename T> std::atomic_ref<T> Shared(T& ioValue)
{
    return std::atomic_ref<T>(ioValue);
}
} // namespace

// Reads one record without a lock, using its sequence number: odd while PublishAssignments is
// writing, even when the record is whole. Controllers or channels out of range, including negative
// numbers cast to unsigned, give the default "not assigned" result.
MidiAssignment ControllerMidi::GetMidiAssignment(uint32_t inController, uint32_t inChannel) const
{
    MidiAssignment result;
    if (inController >= static_cast<uint32_t>(kMidiHelperControllers) ||
        inChannel >= static_cast<uint32_t>(kMidiHelperChannels))
        return result;
    // The same key layout as in PublishAssignments: the controllers of channel 0 first, then those
    // of channel 1, and so on.
    PublishedAssignment& p =
        mPublished[inController + inChannel * static_cast<uint32_t>(kMidiHelperControllers)];
    // A few tries; a table being rewritten right now reads as "not assigned" for this block.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const uint32_t before = Shared(p.mSequence).load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        MidiAssignment read;
        read.mTarget = Shared(p.mTargetPlusOne).load(std::memory_order_relaxed) - 1;
        read.mFound = Shared(p.mFound).load(std::memory_order_relaxed);
        read.mMinimum = Shared(p.mMinimum).load(std::memory_order_relaxed);
        read.mMaximum = std::bit_cast<float>(Shared(p.mMaximumBits).load(std::memory_order_relaxed) ^
                                             kOneBits);
        read.mTakeoverMode = Shared(p.mTakeover).load(std::memory_order_relaxed);
        read.mRelative = Shared(p.mRelative).load(std::memory_order_relaxed);
        // Keeps the field reads above ahead of the second look at the sequence. If that was 4
        // before and is now 5 or 6, the fields may mix two records and are read again.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (Shared(p.mSequence).load(std::memory_order_relaxed) == before)
            return read;
    }
    return result;
}

// Uses takeover row 1, apart from row 0 of HandleLearnedController, so the two threads do not
// touch each other's catch state.
bool ControllerMidi::ApplyTakeover(uint32_t inController, uint32_t inChannel, int32_t inMode,
                                   float inScaled, float& ioCurrent)
{
    return ApplyMidiTakeover(1, static_cast<int32_t>(inController), static_cast<int32_t>(inChannel),
                             inMode, inScaled, ioCurrent);
}

// Call it on the thread that uses ApplyTakeover: row 1 is cleared directly, while row 0 is only
// flagged and gets cleared by the next HandleLearnedController.
void ControllerMidi::ResetMidiHelperTables()
{
    // The transport started: every control catches its parameter again, on both threads.
    ResetTakeoverStates(1);
    mMessageRowResetPending.store(true, std::memory_order_release);
}

// Brings the lock-free table up to date with the active configurations, rewriting only records
// that differ. Unbound keys share one record and are handled as a set, which spares comparing the
// whole table on each change.
void ControllerMidi::PublishAssignments()
{
    static_assert(kMidiHelperControllers == MidiAssignmentConfig::kNbControllersPerChannel &&
                  kMidiHelperChannels * kMidiHelperControllers == kControllerAssignmentCount);
    const auto recordOf = [](const MidiControllerAssignment& a)
    {
        return PublishedAssignment{0,           a.mParamId + 1, a.mMin,
                                   std::bit_cast<uint32_t>(a.mMax) ^ kOneBits,
                                   a.mTakeover, a.mFound,       a.mIsRelative};
    };
    // The minimum is compared by its bits, so a NaN equals itself and is not published again each
    // time. The sequence is left out because it is not part of the assignment.
    const auto same = [](const PublishedAssignment& inA, const PublishedAssignment& inB)
    {
        return inA.mTargetPlusOne == inB.mTargetPlusOne &&
               std::bit_cast<uint32_t>(inA.mMinimum) == std::bit_cast<uint32_t>(inB.mMinimum) &&
               inA.mMaximumBits == inB.mMaximumBits && inA.mTakeover == inB.mTakeover &&
               inA.mFound == inB.mFound && inA.mRelative == inB.mRelative;
    };
    const auto publish = [this, &same](size_t inKey, const PublishedAssignment& inNext)
    {
        PublishedAssignment& p = mPublished[inKey];
        // This thread alone writes the table: what it holds is read without a race.
        if (same(inNext, p))
            return;
        // The sequence goes from, say, 4 to 5 before the fields change and to 6 after. The release
        // fence keeps the field stores behind the odd number, and the final release store makes
        // them visible before the even one; reordering these steps would let a reader accept a
        // half-written record.
        const uint32_t sequence = p.mSequence;
        Shared(p.mSequence).store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        Shared(p.mTargetPlusOne).store(inNext.mTargetPlusOne, std::memory_order_relaxed);
        Shared(p.mFound).store(inNext.mFound, std::memory_order_relaxed);
        Shared(p.mMinimum).store(inNext.mMinimum, std::memory_order_relaxed);
        Shared(p.mMaximumBits).store(inNext.mMaximumBits, std::memory_order_relaxed);
        Shared(p.mTakeover).store(inNext.mTakeover, std::memory_order_relaxed);
        Shared(p.mRelative).store(inNext.mRelative, std::memory_order_relaxed);
        Shared(p.mSequence).store(sequence + 2, std::memory_order_release);
    };
    VisitControllerAssignmentsSplit(
        true,
        [&](const MidiControllerAssignment& inUnbound, const ControllerKeys& inKeys)
        {
            // Keys known to hold the unbound record already are not read again.
            const PublishedAssignment next = recordOf(inUnbound);
            // A different unbound record makes every key marked as holding the old one stale, so
            // all the marks are dropped and those keys are written again.
            if (!same(next, mUnboundRecord))
            {
                mUnboundRecord = next;
                mHoldsUnbound.reset();
            }
            const ControllerKeys stale = inKeys & ~mHoldsUnbound;
            if (stale.any())
                for (size_t key = 0; key < stale.size(); ++key)
                    if (stale[key])
                        publish(key, next);
            mHoldsUnbound |= inKeys;
        },
        [&](int32_t inKey, const MidiControllerAssignment& inAssignment)
        {
            const auto key = static_cast<size_t>(inKey);
            publish(key, recordOf(inAssignment));
            // The key now holds a real assignment. Without clearing its mark, a later removal
            // would be skipped as already unbound and readers would go on using the old
            // assignment.
            mHoldsUnbound.reset(key);
        });
}

void ControllerMidi::OnActiveConfigurationsChanged()
{
    // Under a hold the change is only remembered, so a batch of configuration changes leads to one
    // publication when the hold ends.
    if (mPublishHolds > 0)
    {
        mPublishPending = true;
        return;
    }
    PublishAssignments();
}

ControllerMidi::ScopedPublishHold::ScopedPublishHold(ControllerMidi& inMidi) : mMidi(inMidi)
{
    ++mMidi.mPublishHolds;
}

// Holds nest: only the end of the outermost one publishes, and only if a change came in meanwhile.
ControllerMidi::ScopedPublishHold::~ScopedPublishHold()
{
    if (--mMidi.mPublishHolds > 0 || !mMidi.mPublishPending)
        return;
    mMidi.mPublishPending = false;
    mMidi.PublishAssignments();
}

bool ControllerMidi::IsAftertouchController(int32_t inController) const
{
    // The namespace must be spelled out, here and in the next two methods where names coincide: a
    // bare name would find the member first, and it would call itself.
    return WrapperLib::IsAftertouchController(inController);
}

bool ControllerMidi::IsPitchBendController(int32_t inController) const
{
    return WrapperLib::IsPitchBendController(inController);
}

bool ControllerMidi::CheckMidiAssignmentLimits(int32_t inChannels,
                                               int32_t inControllersPerChannel) const
{
    return WrapperLib::IsController130OnChannel16(inChannels, inControllersPerChannel);
}

void ControllerMidi::SetMidiLearnActive(bool inOn)
{
    if (const auto id = Slot0Id("MIDI Assign"))
        mHost.GetParamManager().SetParamValue(ChangeSource::kProgram, *id,
                                              ParamValue(inOn ? 1.0f : 0.0f));
}

// The target id is kept in a parameter as a float, with -1 for none. A missing parameter and data
// that is not 4 bytes long also count as no target.
int32_t ControllerMidi::GetMidiLearnTargetParamId()
{
    const auto id = Slot0Id("CurrentParamIdSelectedForMidiCCAssignment");
    if (!id)
        return -1;
    const BaseParameter* param = mHost.GetParamManager().FindParamObject(*id, false);
    if (param == nullptr)
        return -1;
    const ParamValue& value = param->GetValue();
    if (value.IsData() && value.GetSize() != 4)
    {
        TLOG("midi", eLogDebug,
             "GetMidiLearnTargetParamId - current id selected has a size which is different of "
             "4");
        return -1;
    }
    const float selected = value.GetFloat();
    // NaN and infinity are caught here because converting them to an integer is undefined
    // behaviour.
    if (selected == -1.0f || !std::isfinite(selected))
        return -1;
    return static_cast<int32_t>(selected);
}

// The new target is stored before the listeners hear of it, so one that asks for the target gets
// the new id. Without the parameter nothing is stored and nobody is told.
void ControllerMidi::SetMidiLearnTargetParamId(int32_t inParamId, bool inFlag)
{
    const auto id = Slot0Id("CurrentParamIdSelectedForMidiCCAssignment");
    if (!id)
        return;
    mHost.GetParamManager().SetParamValue(
        2, *id, ParamValue(inParamId == -1 ? -1.0f : static_cast<float>(inParamId)));
    // Walks a copy of the list, so a listener may add or remove listeners from its callback
    // without upsetting the loop.
    for (IListener* listener : std::vector<IListener*>(GetListeners()))
        listener->OnMidiLearnTargetChanged(inParamId, inFlag);
}

// Gives 1 for on, 0 for off and -1 when the learn switch parameter does not exist.
int32_t ControllerMidi::GetMidiLearnState() const
{
    const auto id = Slot0Id("MIDI Assign");
    if (!id)
        return -1;
    const BaseParameter* param = mHost.GetParamManager().FindParamObject(*id, false);
    if (param == nullptr)
        return -1;
    return param->GetValue().GetFloat() >= 0.5f ? 1 : 0;
}

// Unlike the other lookups by name, which treat a missing parameter as nothing to do, this one
// throws, as it has no id to return.
int32_t ControllerMidi::GetMidiAssignmentParamId() const
{
    const auto id = Slot0Id("ParamIdMidiAssignmentChanged");
    if (!id)
        throw std::out_of_range(
            "ParamInterface for reserved internal ParamIdMidiAssignmentChanged not found");
    return static_cast<int32_t>(*id);
}

std::string ControllerMidi::GetParamName(int32_t inParamId) const
{
    return mHost.GetParamManager().GetDescriptor(static_cast<uint32_t>(inParamId)).mName;
}

void ControllerMidi::RemoveMidiConfig(const MidiConfigId& inId)
{
    // The learn target is cleared first, so learn does not keep a parameter selected across the
    // removal.
    ResetLastSelectedParameterId();
    MidiConfigManager::RemoveMidiConfig(inId);
}

void ControllerMidi::NotifyMidiConfigChanged()
{
    MidiConfigManager::NotifyMidiConfigChanged();
    // The -1 stands in for a controller number, as no single controller changed;
    // NotifyMidiAssignmentChanged passes the one concerned.
    if (OutputMidiManager* output = mHost.GetOutputMidiManager())
        output->UpdateControlActions(*this, -1);
}

void ControllerMidi::NotifyMidiAssignmentChanged(int32_t inParamId, int32_t inController,
                                                 int32_t inChannel, float inMin, float inMax,
                                                 bool inFallback)
{
    MidiConfigManager::NotifyMidiAssignmentChanged(inParamId, inController, inChannel, inMin, inMax,
                                                   inFallback);
    if (OutputMidiManager* output = mHost.GetOutputMidiManager())
        output->UpdateControlActions(*this, inController);
}
} // namespace Talvesk::WrapperLib
