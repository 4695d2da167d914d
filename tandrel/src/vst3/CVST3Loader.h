#pragma once
// The host side of one hosted VST3 instance: it creates the processor and the controller from the
// factory, initialises and connects them, prepares buses, events and parameter queues, runs the
// processor for the render callback, and plays the host roles the plug-in calls back (host
// application, component handler, unit handler). Its timer hands the values the processor put out
// to the controller every 50 ms, so the editor follows.
//
// Threads: Process and everything it calls run on the render thread without locks; the component
// handler's calls come from the plug-in's UI thread; the timer has a thread of its own; the rest
// runs on the AAX host's threads. What crosses goes through the transfers and the MIDI-parameter
// ring. A change of buses or of the processing set-up while the instance renders waits until the
// block running has returned (the owner's processing hold).
//
// AAX blocks longer than the processing set-up's most samples are processed in pieces of at most
// that many samples, each with its events, parameter points and time.
#include "tandrel/src/vst3/CHandleMidi.h"
#include "tandrel/src/vst3/ParameterTransfer.h"
#include "tandrel/src/vst3/PlatformTimer.h"

#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Tandrel
{
class CFakeHostVST3;
class Tandrel_Parameters;
struct Tandrel_AlgContext;

class CVST3Loader final : public Steinberg::Vst::IHostApplication,
                          public Steinberg::Vst::IComponentHandler,
                          public Steinberg::Vst::IUnitHandler,
                          public ITimerCallback
{
public:
    // The most samples a piece of a block has.
    static constexpr int32_t kMaxBlockSize = 256;
    static constexpr int32_t kEventCapacity = 2048;
    static constexpr int32_t kMidiChannels = 16;
    static constexpr int32_t kMidiTableSize = 130; // controllers 0-127, aftertouch, pitch bend
    static constexpr std::chrono::milliseconds kTimerPeriod{50};

    // Runs the whole start-up; what failed shows as missing interfaces.
    CVST3Loader(Steinberg::IPluginFactory* inFactory, const Steinberg::TUID inClassId,
                Tandrel_Parameters& inOwner, CFakeHostVST3& inFakeHost);
    ~CVST3Loader() override;
    CVST3Loader(const CVST3Loader&) = delete;
    CVST3Loader& operator=(const CVST3Loader&) = delete;

    // Deactivates, sets the processor up for real-time or offline processing, activates.
    bool setupProcessing(bool inOffline);
    // Arranges the buses for a mono AAX input (one mono input bus, a mono or stereo output bus)
    // and takes the matching channel layout; an active plug-in is set up again afterwards.
    void ArrangeMonoInput(bool inStereoOutput);

    // Render thread: one block of the AAX host.
    void Process(Tandrel_AlgContext& ioContext);

    Steinberg::Vst::IAudioProcessor* Processor() const { return mProcessor; }
    Steinberg::Vst::IComponent* Component() const { return mComponent; }
    Steinberg::Vst::IEditController* Controller() const { return mController; }
    ParameterTransfer& InputTransfer() { return mInputTransfer; }
    int32_t BypassParameterId() const { return mBypassId; }
    const std::string& BypassParameterText() const { return mBypassText; }
    int32_t ChannelLayout() const { return mChannelLayout.load(std::memory_order_relaxed); }
    // The next block drops the parameter changes gathered for it.
    void RaiseStateLoaded() { mStateLoaded.store(true, std::memory_order_release); }

    // The parameter a controller number of a channel is mapped to (-1: none); the program-change
    // parameter of a channel (-1: none). Any thread.
    int32_t MappedParameter(int32_t inChannel, int32_t inEntry) const;
    int32_t ProgramChangeParameter(int32_t inChannel) const;
    // The step count of that parameter, read at the scan (0: none).
    int32_t ProgramChangeSteps(int32_t inChannel) const;
    bool HasMidiTables() const { return mMidiTables != nullptr; }
    bool HasInputEvents() const { return mInputEvents != nullptr; }
    // What CHandleMidi could not deliver, counted on the render thread, logged by onTimer.
    CHandleMidi::Counters& MidiCounters() { return mMidiCounters; }

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 outName) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID inCid, Steinberg::TUID inIid,
                                                 void** outObj) override;
    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID inId) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID inId,
                                              Steinberg::Vst::ParamValue inValue) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID inId) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 inFlags) override;
    // IUnitHandler
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override;
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID,
                                                          Steinberg::int32) override;
    // FUnknown: the loader is owned by its fake host, not reference counted.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    // ITimerCallback: hands the processor's output values to the controller.
    void onTimer() override;

private:
    struct Bus
    {
        enum Kind
        {
            kMain,
            kAux,
            kOther
        } mKind = kOther;
        int32_t mChannels = 0;
    };

    void ScanParameters();
    void PrepareBuses();
    void BuildMidiTables();
    void ReportLatency();
    // One piece of a block: inFrames samples from inStart of the AAX buffers.
    void ProcessPiece(Tandrel_AlgContext& ioContext, int32_t inStart, int32_t inFrames,
                      bool inWholeBlock);
    void SetUpContext(const Tandrel_AlgContext& inContext);
    void LogMidiCounters();

    Tandrel_Parameters& mOwner;
    CFakeHostVST3& mFakeHost;
    std::atomic<bool> mStateLoaded{false};
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> mProcessor;
    Steinberg::IPtr<Steinberg::Vst::IComponent> mComponent;
    Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
    Steinberg::IPtr<Steinberg::Vst::IUnitInfo> mUnitInfo;
    Steinberg::IPtr<Steinberg::Vst::IMidiMapping> mMidiMapping;
    bool mComponentInitialized = false;
    bool mControllerInitialized = false; // separately from the component
    bool mConnected = false;
    bool mProcessingStarted = false;
    bool mActive = false; // activated by the last set-up
    int32_t mProcessMode = Steinberg::Vst::kRealtime;
    bool mOffline = false;

    Steinberg::Vst::ProcessData mData{};
    Steinberg::Vst::ProcessContext mContext{};
    std::vector<Bus> mInputBuses;
    std::vector<Bus> mOutputBuses;
    std::vector<Steinberg::Vst::AudioBusBuffers> mInputBuffers;
    std::vector<Steinberg::Vst::AudioBusBuffers> mOutputBuffers;
    std::vector<std::vector<float*>> mInputChannels;
    std::vector<std::vector<float*>> mOutputChannels;
    // Silent input and a sink for outputs the AAX host has no channel for: one piece each.
    std::vector<float> mSilence;
    std::vector<float> mSink;
    uint32_t mMainInputMask = 0;
    uint32_t mAuxInputMask = 0;
    uint32_t mMainOutputMask = 0;

    std::unique_ptr<Vst3Hosting::ParameterChanges> mInputChanges;
    std::unique_ptr<Vst3Hosting::ParameterChanges> mPieceChanges;
    std::unique_ptr<Vst3Hosting::ParameterChanges> mOutputChanges;
    std::unique_ptr<Vst3Hosting::EventList> mInputEvents;
    std::unique_ptr<Vst3Hosting::EventList> mPieceEvents;
    std::unique_ptr<Vst3Hosting::EventList> mOutputEvents;
    ParameterTransfer mInputTransfer;
    ParameterTransfer mOutputTransfer;

    std::unique_ptr<std::array<std::atomic<int32_t>, kMidiTableSize>[]> mMidiTables;
    std::array<int32_t, kMidiChannels> mProgramChangeParameter{};
    std::array<int32_t, kMidiChannels> mProgramChangeSteps{};
    int32_t mBypassId = -1;
    std::string mBypassText;
    std::atomic<int32_t> mChannelLayout{1};
    CHandleMidi::Counters mMidiCounters;

    std::unique_ptr<CPlatformTimer> mTimer; // last: stopped first
};
} // namespace Talvesk::Tandrel
