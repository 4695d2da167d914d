#pragma once
// The MIDI output: the controller definitions (from the controllers preference file, its
// includes and the user's own file), which one is current and the output port it writes to.
// Parameter changes that the current definition watches become its actions; a 1 ms timer on
// the message thread sends them through the sender of the action's kind and protocol version.
// The audio thread's only part is pushing into two lock-free rings that the manager's own
// thread ("OutputMidiMgr") drains; writes to the port from the two threads are serialised by a
// spin flag.
//
// Ports are opened through the maker's shared-port library when it can be loaded, else through
// JUCE's own MIDI outputs (logged, and the controller is asked for the missing-files notice).
#include "wrapperlib/src/Midi/IMidiOutputPort.h"
#include "wrapperlib/src/Midi/IMidiOutputPortFactory.h"
#include "wrapperlib/src/Midi/IOutputMidiHost.h"
#include "wrapperlib/src/Midi/OutputMidiController.h"
#include "wrapperlib/src/Midi/OutputMidiSenders.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/TalveskProcessor/DeferredReport.h"
#include "wrapperlib/src/TalveskProcessor/SpscRing.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
class MidiConfigManager;
class MidiAssignmentConfig;

// One engine value for the MIDI output, copied whole through its ring.
struct AudioParamPacket
{
    int32_t mParamId = 0;
    uint32_t mReserved = 0;
    float mValue = 0.0f;
    int32_t mExtra = 0; // MIDI channel of a note, the note of a polyphonic pressure, else 0
};
static_assert(sizeof(AudioParamPacket) == 16);

class OutputMidiManager : public IParamListener, public juce::Timer
{
public:
    using ParamNameResolver = std::function<int32_t(const std::string&)>;
    using Node = rapidxml::xml_node<char>;
    using DeviceList = std::vector<std::string>;
    using StateListener = std::function<void(int32_t)>;

    // Results of SetCurrentController and SetMidiOutput.
    static constexpr int32_t kPortFailed = 0;
    static constexpr int32_t kPortOpened = 1;
    static constexpr int32_t kNoPortToOpen = 2;
    // Items each audio ring holds.
    static constexpr size_t kRingCapacity = 512;
    // A value turned on the hardware is not sent back to it for this long.
    static constexpr int64_t kCcEchoWindowNs = 50'000'000;

    // Test seams; empty members take the real services.
    struct Options
    {
        // Builds the shared-port factory: null when the library is absent, a throw when it
        // cannot be used.
        using SharedPortFactoryMaker =
            std::function<std::unique_ptr<IMidiOutputPortFactory>(StateListener)>;
        SharedPortFactoryMaker mMakeSharedPortFactory;
        // The names of the available MIDI output devices, in the factory's index order.
        std::function<DeviceList()> mListOutputDevices;
        // Steady-clock nanoseconds.
        std::function<int64_t()> mClock;
        // The user's own controllers file, read when it exists.
        std::string mUserControllersFile;
    };

    // inHost may be null (no controller core). Starts the output thread.
    explicit OutputMidiManager(std::unique_ptr<IOutputMidiHost> inHost, Options inOptions = {});
    ~OutputMidiManager() override;
    OutputMidiManager(const OutputMidiManager&) = delete;
    OutputMidiManager& operator=(const OutputMidiManager&) = delete;

    // --- Definitions ------------------------------------------------------------------------
    // The controller names of a controllers file: its default controller first, then every
    // controller, then the names its includes bring (and, with inWithDefaultAndUserFile, the
    // user's own file) that are not listed yet. Unreadable file: logged, empty.
    static std::vector<std::string> ParseControllerNames(const std::string& inPath,
                                                         bool inWithDefaultAndUserFile,
                                                         const std::string& inUserFile = {});
    // Reads the definitions of a file. Any refusal empties the definitions, is logged and is
    // thrown on as a CException.
    bool LoadMIDIControllersFile(const std::string& inPath, const ParamNameResolver& inResolver);
    // True when the root has at least one controller and the load ran to its end; then the
    // remembered (else the default) controller is selected when called on the message thread.
    virtual bool LoadMIDIControllers(const Node* inRoot, const std::string& inPath,
                                     const ParamNameResolver& inResolver);
    // On the message thread: SetCurrentController of the named definition with the available
    // devices; elsewhere nothing (false).
    bool SelectControllerOnMessageThread(const std::string& inName);

    const std::vector<OutputMidiController>& GetControllers() const { return mControllers; }
    const OutputMidiStandaloneOptions& GetStandaloneOptions() const { return mStandalone; }
    // The first definition of that name, else a default definition (no name, ports, actions).
    const OutputMidiController& GetControllerByName(const std::string& inName) const;
    const std::string& GetCurrentControllerName() const { return mCurrentControllerName; }
    const OutputMidiController& GetCurrentController() const
    {
        return GetControllerByName(mCurrentControllerName);
    }

    // --- Ports and selection (message thread) -------------------------------------------------
    bool UsesSharedPorts() const { return mUsesSharedPorts; }
    IMidiOutputPortFactory* GetPortFactory() { return mPortFactory.get(); }
    // The open port of the current controller; null when none.
    IMidiOutputPort* GetOutputPort() { return mOutputPort.get(); }
    // The output device chosen at the last selection (for the port notice).
    const std::string& GetSelectedDeviceName() const { return mSelectedDeviceName; }
    DeviceList GetAvailableOutputDevices() const;
    // While one is alive, the output devices are listed once and that list is given again: a
    // start asks for it several times within one pass of the message thread.
    class DeviceListHold
    {
    public:
        explicit DeviceListHold(OutputMidiManager& inOwner);
        ~DeviceListHold();
        DeviceListHold(const DeviceListHold&) = delete;
        DeviceListHold& operator=(const DeviceListHold&) = delete;

    private:
        OutputMidiManager& mOwner;
    };

    // Makes a controller current: the previous one's close actions, its port, the new one's
    // init actions. Empty device names pick the devices its port names match (the current
    // devices are kept when the current controller is selected again). kPortOpened,
    // kPortFailed, or kNoPortToOpen.
    virtual int32_t SetCurrentController(const OutputMidiController& inController,
                                         const DeviceList& inDevices,
                                         std::string& ioInputDeviceName,
                                         std::string& ioOutputDeviceName);
    // Opens the port at inIndex of the device list (below 0: none) and runs the init actions.
    virtual int32_t SetMidiOutput(const OutputMidiController& inController,
                                  const std::string& inInputDeviceName,
                                  const std::string& inOutputDeviceName, int32_t inIndex);
    // Opens the output device of that name for the current controller (keeping its input
    // device) and runs its init actions; false when no such device exists or it fails to open.
    bool SetMidiOutputPort(const std::string& inPortName);
    // The first controller one of whose input names matches the device, made current.
    bool SelectControllerForInputDevice(const std::string& inInputDeviceName);
    // A copy of each controller for each of its output names that an available device matches.
    void FindControllersForDevices(std::vector<OutputMidiController>& outControllers) const;

    // --- Sending (message thread) --------------------------------------------------------------
    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inOrigin) override;
    void timerCallback() override;
    virtual void DispatchAction(const OutputMidiAction& inAction, const ParamValue& inValue);
    virtual void RunInitActions(const OutputMidiController& inController);
    virtual void RunCloseActions(const OutputMidiController& inController);
    // The current values of the parameters the current controller shows.
    void SendCurrentValues();
    // Binds the current controller's control actions to the parameters the user's current MIDI
    // configuration assigns to their control numbers (inControl -1: every control).
    void UpdateControlActions(MidiConfigManager& ioConfigs, int32_t inControl);
    // Adds an "rpn" (or "nrpn") action for every assignment of the configuration sent by
    // action whose parameter the controller has no action for yet.
    void AddRpnActionsFromMidiConfig(OutputMidiController& ioController,
                                     const MidiAssignmentConfig& inConfig, bool inIsNrpn);
    // The definition of that name to edit; null when none.
    OutputMidiController* FindController(const std::string& inName);
    // Listens to every parameter an action of any definition watches.
    void ListenToActionParams();
    const std::set<int32_t>& GetListenedParamIds() const { return mListenedParamIds; }
    // The instance goes: the current controller's close actions, then nothing is sent again.
    void Release();
    // The MIDI-learn selection was cleared: nothing the output shows depends on it.
    virtual void OnMidiLearnSelectionCleared() {}

    virtual bool IsOutsideCcEchoWindow(const OutputMidiAction& inAction) const;
    virtual bool IsChangeIgnored(uint32_t inOrigin) const;
    OutputMidiPatchIds GetPatchIds() const
    {
        return {mCurrentPatchIdSetValues, mCurrentPatchIdGlobal};
    }
    size_t GetPendingChangeCount() const { return mPendingChanges.size(); }

    // --- Audio thread (lock-free, no allocation) ----------------------------------------------
    bool AddParameterPacketOnAudioMidiOutputQueue(const AudioParamPacket& inPacket);
    bool AddMidiNoteOnAudioMidiOutputQueue(int32_t inNote, int32_t inVelocity, bool inOn,
                                           int32_t inPart, int32_t inChannel);
    // Any thread: All Notes Off on a channel, sent by the output thread.
    bool SendAllNotesOffOnAudioMidiOutputQueue(int32_t inChannel);
    // After a block: wakes the output thread when a ring holds anything.
    void WakeOutputThreadIfPending();
    // Whether the current definition takes the MIDI played ("midiforward" other than "0").
    bool IsForwardEnabled() const
    {
        return GetForwardMode() != static_cast<int32_t>(MidiForwardMode::kNone);
    }
    int32_t GetForwardMode() const { return mForwardMode.load(std::memory_order_relaxed); }
    // Message thread: logs what the audio thread could not queue since the last call.
    void ReportAudioQueueOverflows();

    // --- Output thread ----------------------------------------------------------------------
    void DrainParameterRing();
    void MIDIForward();

private:
    int32_t mDeviceListHolds = 0;
    mutable std::optional<DeviceList> mHeldDevices;
    struct PendingChange
    {
        int32_t mParamId;
        ParamValue mValue;
    };
    // Delivers the shared-port library's modes on the message thread.
    class ModeRelay : public juce::AsyncUpdater
    {
    public:
        explicit ModeRelay(OutputMidiManager& inOwner) : mOwner(inOwner) {}
        ~ModeRelay() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        std::atomic<int32_t> mMode{-1};

    private:
        OutputMidiManager& mOwner;
    };

    void ReadControllers(const Node* inRoot, const std::string& inPath,
                         const ParamNameResolver& inResolver);
    void ReadControllersOfFile(const std::string& inPath, const std::string& inMessagePath,
                               const ParamNameResolver& inResolver);
    void ReadActions(const Node* inElement, OutputMidiController& ioController,
                     const std::string& inPath, const ParamNameResolver& inResolver);
    void ApplyChangeRule(OutputMidiAction& ioAction, int32_t inParamId, const ParamValue& inValue,
                         uint32_t inOrigin);
    bool ApplySendRule(const OutputMidiAction& inAction, const ParamValue& inValue);
    OutputMidiController& CurrentControllerForEdit();
    OutputMidiAction* FindControlActionOfParam(OutputMidiController& ioController,
                                               int32_t inParamId);
    void Listen(int32_t inParamId);
    void ReplacePort(std::unique_ptr<IMidiOutputPort> inPort);
    // Holds mPortLock: the message thread and the output thread never write to the port at
    // the same time, and the port is replaced only between their writes.
    class PortHold
    {
    public:
        explicit PortHold(OutputMidiManager& inOwner);
        ~PortHold() { mOwner.mPortLock.store(0, std::memory_order_release); }
        PortHold(const PortHold&) = delete;
        PortHold& operator=(const PortHold&) = delete;

    private:
        OutputMidiManager& mOwner;
    };
    int64_t Now() const;
    void Wake();
    void WaitAndSendQueueDataToOutput();
    // Calls into the controller core that may throw: logged, never passed on.
    template <typename Call> void TellHost(const char* inWhat, Call&& inCall);

    std::unique_ptr<IOutputMidiHost> mHost;
    Options mOptions;
    std::vector<OutputMidiController> mControllers;
    OutputMidiController mEmptyController;
    OutputMidiStandaloneOptions mStandalone;
    std::string mCurrentControllerName;
    ModeRelay mModeRelay{*this};
    std::unique_ptr<IMidiOutputPortFactory> mPortFactory;
    std::unique_ptr<IMidiOutputPort> mOutputPort;
    bool mUsesSharedPorts = false;
    bool mReleased = false;

    std::set<int32_t> mListenedParamIds;
    std::atomic<int32_t> mForwardMode{0};
    std::unordered_map<int32_t, ParamValue> mLastSentValues;
    std::vector<PendingChange> mPendingChanges;
    int32_t mCurrentPatchIdSetValues = 0;
    int32_t mCurrentPatchIdGlobal = 0;

    SpscRing<AudioParamPacket, kRingCapacity> mParamRing;
    SpscRing<uint32_t, kRingCapacity> mNoteRing;
    // Channels (bit n: channel n) waiting for their All Notes Off.
    std::atomic<uint32_t> mAllNotesOff{0};
    DeferredReport mParamRingOverflow;
    DeferredReport mNoteRingOverflow;
    std::atomic<int32_t> mPortLock{0};
    std::atomic<bool> mStop{false};
    // Non-zero while work waits for the output thread, which sleeps on it.
    std::atomic<uint32_t> mWake{0};
    std::thread mOutputThread;

    std::string mSelectedDeviceName;
    std::string mInputDeviceName;
    std::string mOutputDeviceName;
};
} // namespace Talvesk::WrapperLib
