#pragma once
// The controller's reactions to changes of its named internal parameters: the one place where
// such a change becomes controller behaviour (MIDI learn mode, the on-screen keyboard notes, the
// host's MIDI channel, takeover mode, multi-core rendering, latency reports, ...). The rows are
// tested in a fixed order; a matching row either returns or falls through to the common tail.
// Rows that belong to the hardware, editor and standalone sides and the MPE update are hooks of
// the host, so that each side keeps its own code.
//
// Identifiers are those of slot 0, looked up by name once (ResolveIds) rather than per change.
// Message thread; the learn and multi-core flags are read from other threads too.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Talvesk::WrapperLib
{
class IParamManager;
class NKSHostNotifier;
class ParameterDescriptor;
class RemoteController;

// Component restart flags of the host interface.
enum ReactionRestartFlag : int32_t
{
    kRestartLatencyChanged = 1 << 3,
    kRestartMidiCCAssignmentChanged = 1 << 5,
};

// What a row of another side did with a change.
enum class ReactionRowOutcome
{
    kNotMatched, // not that side's parameter: the next rows are tested
    kReturn,     // handled; nothing more
    kTail,       // handled; the common tail runs
};

class IInternalParamReactionsHost
{
public:
    virtual ~IInternalParamReactionsHost() = default;

    virtual IParamManager& GetParams() = 0;
    // An internal parameter of slot 0 by name; nothing when the instrument has none.
    virtual std::optional<uint32_t> FindSlot0ParamId(const std::string& inName) const = 0;
    // The host's component handler (no handler: nothing).
    virtual void RestartComponent(int32_t inFlags) = 0;
    // Either may be null.
    virtual NKSHostNotifier* GetNksHostNotifier() = 0;
    virtual RemoteController* GetRemoteController() = 0;
    // The MIDI output manager exists and its current controller definition has the flag.
    virtual bool CurrentControllerHasFlag(const std::string& inFlag) const = 0;
    // The preset browser controller's shift flag; false without a preset manager. Throws
    // std::runtime_error "The preset Browser Controller hasn't been created yet" when a preset
    // manager exists without one.
    virtual bool GetBrowserShiftFlag() = 0;
    // Tells the browser controller the controller lock mode (nothing without one).
    virtual void ShowControllerLockMode(int32_t /*inMode*/) {}

    // The rows of the standalone link, the MIDI controller choice, accessibility, the editor's
    // render settings and the hardware buttons, tested after "MIDI Channel".
    virtual ReactionRowOutcome HandleSideRow(uint32_t /*inParamId*/, const ParamValue& /*inValue*/,
                                             uint32_t /*inChangeSource*/)
    {
        return ReactionRowOutcome::kNotMatched;
    }
    // The MPE settings the host's MIDI mapping reads; true when a stored setting changed.
    virtual bool UpdateMpeSettings(uint32_t /*inParamId*/) { return false; }
    // The streamed preview plays or stops (nothing without a preview player).
    virtual void SetPreviewPlaying(bool /*inPlay*/) {}
    // The tail row after the preview (the hardware's soft connect); true when it matched.
    virtual bool HandleLateRow(uint32_t /*inParamId*/, const ParamValue& /*inValue*/,
                               uint32_t /*inChangeSource*/)
    {
        return false;
    }
    // Note activity: the preset browser flashes its MIDI indicator (nothing without one).
    virtual void FlashBrowserMidiIndicator() {}
    // The NKS key colours for a parameter that no row took.
    virtual void UpdateNksKeyColours(uint32_t /*inParamId*/) {}
    // The sides look their own names up again with the reactions.
    virtual void OnIdsResolved() {}
};

class InternalParamReactions
{
public:
    static constexpr uint32_t kKeyboardNoteCount = 128;

    explicit InternalParamReactions(IInternalParamReactionsHost& ioHost);

    // Looks the named parameters up again (after slot 0's parameters were registered).
    void ResolveIds();

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource);

    // "Mono" 1 when both are mono, "MonoInput" and "MonoOutput" 1 or 0, all with change source
    // 3; true when any of the three exists.
    bool SetMonoBuses(bool inMonoInput, bool inMonoOutput);
    // On: 100/127, off: 0, with change source 2 inside an edit gesture. A note already at 0
    // is left alone unless inOn or inForce.
    void PlayKeyboardNote(int32_t inNote, bool inOn, bool inForce);
    // Tells the browser controller and sets "MIDI Controller Lock" (1 for mode 2, else 0).
    void SetControllerLockMode(int32_t inMode);

    bool IsMidiLearnActive() const { return mMidiLearnActive.load(); }
    int32_t GetMidiChannelIndex() const { return mMidiChannelIndex; }
    int32_t GetMidiTakeoverMode() const { return mMidiTakeoverMode; }
    bool IsMultiCoreEnabled() const { return mMultiCoreEnabled.load(); }
    bool GetLatencyFlag() const { return mLatencyFlag; }

    // int(n * value) clamped to 0 .. n - 1 over the descriptor's n items; 0 without items.
    static int32_t ItemIndex(const ParameterDescriptor& inDescriptor, float inValue);

private:
    struct Ids
    {
        std::optional<uint32_t> mMidiAssign, mMidiController, mKeyboardNote1, mBrowseFilter,
            mBrowsePreset, mValidateFilter, mValidatePreset, mMidiChannel, mTakeoverMode,
            mMultiCore, mLatencyUpdated, mUrlAudioStreamerPlay, mMidiEvent, mMidiControllerLock,
            mMono, mMonoInput, mMonoOutput;
    };

    static bool Is(const std::optional<uint32_t>& inId, uint32_t inParamId)
    {
        return inId && *inId == inParamId;
    }
    uint32_t RemapBrowsing(uint32_t inParamId);
    // The steps of ParamChangedNotification; a step that answers true handled the change.
    bool PassesMidiLearnGate(uint32_t inParamId, const ParamValue& inValue);
    bool HandleKeyboardNote(uint32_t inParamId, const ParamValue& inValue, uint32_t inChangeSource);
    bool HandleMidiChannel(uint32_t inParamId, const ParamValue& inValue);
    void UpdateTakeoverMode(uint32_t inParamId, const ParamValue& inValue);
    void RunTail(uint32_t inParamId, const ParamValue& inValue, uint32_t inChangeSource);

    IInternalParamReactionsHost& mHost;
    Ids mIds;
    std::atomic<bool> mMidiLearnActive{false};
    int32_t mMidiChannelIndex = 0;
    int32_t mMidiTakeoverMode = 0;
    std::atomic<bool> mMultiCoreEnabled{false};
    bool mLatencyFlag = false;
};
} // namespace Talvesk::WrapperLib
