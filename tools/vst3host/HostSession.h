#pragma once
// One instance of a VST3 audio-module class driven the way a host drives it: created through the
// module's factory, initialised with a host context, its parameters listed, set up and
// activated, rendered block by block, its state saved and restored, then deactivated,
// terminated and released. Works with single-component classes (one object is component and
// edit controller) and with classes whose controller is a separate class.
#include "tools/vst3host/HostModule.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Vst3Hosting
{
class EventList;
class ParameterChanges;
} // namespace Talvesk::Vst3Hosting

namespace Talvesk::Vst3Host
{
struct ParameterDescription
{
    uint32_t mId = 0;
    std::string mTitle;
    std::string mUnits;
    int32_t mStepCount = 0;
    double mDefault = 0.0;
    int32_t mFlags = 0;
    int32_t mUnitId = 0;
};

// The first class of category "Audio Module Class"; false when there is none.
bool FindAudioModuleClass(const FactoryDescription& inDescription, std::string& outCidHex,
                          std::string& outName);

class CHostSession
{
public:
    // Null with outError set when the class cannot be created or initialised.
    static std::unique_ptr<CHostSession> Create(CHostModule& inModule, const std::string& inCidHex,
                                                std::string& outError);
    // Deactivates when active, terminates and releases.
    ~CHostSession();
    // Lets go of the instance as a careless host does: released, never deactivated nor
    // terminated. The session is empty afterwards.
    void ReleaseWithoutTerminate();
    CHostSession(const CHostSession&) = delete;
    CHostSession& operator=(const CHostSession&) = delete;

    const std::vector<ParameterDescription>& Parameters() const { return mParameters; }
    const ParameterDescription* FindParameter(uint32_t inId) const;

    // Stereo main output (and input when there is one), buses activated, setupProcessing,
    // setActive and setProcessing. False with outError set when a step is refused.
    bool Start(double inSampleRate, int32_t inMaxBlock, bool inOffline, std::string& outError);
    void Stop();

    // Queues a value for the next block (offset 0) and tells the controller.
    void SetParameter(uint32_t inId, double inValue);
    // The controller's current normalised value.
    double ParameterValue(uint32_t inId) const;
    // A MIDI channel message for the next block at inOffset: notes and polyphonic pressure as
    // events, controllers, channel pressure and pitch bend through the controller's MIDI mapping.
    // False when the class takes no such message.
    bool QueueMidi(int32_t inOffset, uint8_t inStatus, uint8_t inData1, uint8_t inData2);
    // One block into outLeft/outRight (inFrames <= the maximum block). False when process fails.
    bool Process(int32_t inFrames, float* outLeft, float* outRight);

    bool GetState(std::string& outState, std::string& outError);
    bool SetState(const std::string& inState, std::string& outError);
    uint32_t LatencySamples() const;
    // The instance's edit controller (the component itself for a single-component class).
    Steinberg::Vst::IEditController* Controller() const { return mController; }
    uint64_t DroppedEvents() const { return mDropped; }

private:
    CHostSession();

    // The SDK's host application counts no references: deleted after terminate.
    std::unique_ptr<Steinberg::Vst::HostApplication> mHostContext;
    Steinberg::IPtr<Steinberg::Vst::IComponent> mComponent;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> mProcessor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
    Steinberg::IPtr<Steinberg::Vst::IMidiMapping> mMidiMapping;
    bool mSeparateController = false;
    bool mActive = false;
    bool mHasEventInput = false;
    std::vector<ParameterDescription> mParameters;

    double mSampleRate = 48000.0;
    int32_t mMaxBlock = 0;
    bool mOffline = false;
    int64_t mPosition = 0;
    std::vector<Steinberg::Vst::AudioBusBuffers> mInputs;
    std::vector<Steinberg::Vst::AudioBusBuffers> mOutputs;
    std::vector<std::vector<float*>> mInputPointers;
    std::vector<std::vector<float*>> mOutputPointers;
    std::vector<std::vector<float>> mScratch;
    std::unique_ptr<Vst3Hosting::ParameterChanges> mInputChanges;
    std::unique_ptr<Vst3Hosting::ParameterChanges> mOutputChanges;
    std::unique_ptr<Vst3Hosting::EventList> mEvents;
    uint64_t mDropped = 0;
};

// Text of the parameter list printed by the host tool: one line per parameter.
std::string FormatParameters(const std::vector<ParameterDescription>& inParameters);
} // namespace Talvesk::Vst3Host
