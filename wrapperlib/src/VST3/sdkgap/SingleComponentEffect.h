#pragma once
// Base of a plug-in whose one object is component, audio processor and edit controller at once
// (class flags 0: not separable). The SDK subset has the edit-controller and bus classes but no
// such combined base, so this one is ours, built from the SDK's interfaces.
//
// Hosts connect the component to its controller through IConnectionPoint; with a single object
// both ends are this object (some hosts do it twice). Such a self-connection is accepted and
// ignored: holding ourselves as peer would keep a reference to ourselves forever and make the
// second connection fail.
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/vst/vstbus.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

namespace Steinberg::Vst
{
class SingleComponentEffect : public EditControllerEx1,
                              public IComponent,
                              public IAudioProcessor,
                              public IProcessContextRequirements
{
public:
    SingleComponentEffect();
    ~SingleComponentEffect() override;

    // Bus set-up, normally done in initialize by the derived class.
    AudioBus* addAudioInput(const TChar* inName, SpeakerArrangement inArrangement,
                            BusType inType = kMain, int32 inFlags = BusInfo::kDefaultActive);
    AudioBus* addAudioOutput(const TChar* inName, SpeakerArrangement inArrangement,
                             BusType inType = kMain, int32 inFlags = BusInfo::kDefaultActive);
    EventBus* addEventInput(const TChar* inName, int32 inChannels = 16, BusType inType = kMain,
                            int32 inFlags = BusInfo::kDefaultActive);
    EventBus* addEventOutput(const TChar* inName, int32 inChannels = 16, BusType inType = kMain,
                             int32 inFlags = BusInfo::kDefaultActive);
    tresult removeAudioBusses();
    tresult removeEventBusses();
    tresult removeAllBusses();
    BusList* getBusList(MediaType inType, BusDirection inDirection);

    // IPluginBase (shared by the component and the controller)
    tresult PLUGIN_API initialize(FUnknown* inContext) override;
    tresult PLUGIN_API terminate() override;

    // IComponent
    tresult PLUGIN_API getControllerClassId(TUID outClassId) override;
    tresult PLUGIN_API setIoMode(IoMode inMode) override;
    int32 PLUGIN_API getBusCount(MediaType inType, BusDirection inDirection) override;
    tresult PLUGIN_API getBusInfo(MediaType inType, BusDirection inDirection, int32 inIndex,
                                  BusInfo& outInfo) override;
    tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult PLUGIN_API activateBus(MediaType inType, BusDirection inDirection, int32 inIndex,
                                   TBool inState) override;
    tresult PLUGIN_API setActive(TBool inState) override;
    // One state for component and controller: IEditController::setState/getState land here too.
    tresult PLUGIN_API setState(IBStream* inState) override;
    tresult PLUGIN_API getState(IBStream* outState) override;

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inInputs, int32 inNumIns,
                                          SpeakerArrangement* inOutputs, int32 inNumOuts) override;
    tresult PLUGIN_API getBusArrangement(BusDirection inDirection, int32 inIndex,
                                         SpeakerArrangement& outArrangement) override;
    tresult PLUGIN_API canProcessSampleSize(int32 inSymbolicSampleSize) override;
    uint32 PLUGIN_API getLatencySamples() override;
    tresult PLUGIN_API setupProcessing(ProcessSetup& inSetup) override;
    tresult PLUGIN_API setProcessing(TBool inState) override;
    uint32 PLUGIN_API getTailSamples() override;
    // process stays for the derived class.

    // IProcessContextRequirements: hosts since 3.7 fill only the context fields asked for here,
    // once between initialize and setActive. The base reads none.
    uint32 PLUGIN_API getProcessContextRequirements() override { return 0; }

    // IConnectionPoint
    tresult PLUGIN_API connect(IConnectionPoint* inOther) override;
    tresult PLUGIN_API disconnect(IConnectionPoint* inOther) override;

    OBJ_METHODS(SingleComponentEffect, EditControllerEx1)
    tresult PLUGIN_API queryInterface(const TUID inIid, void** outObj) override;
    REFCOUNT_METHODS(EditControllerEx1)

protected:
    bool IsSelf(IConnectionPoint* inOther);

    ProcessSetup processSetup;
    BusList audioInputs;
    BusList audioOutputs;
    BusList eventInputs;
    BusList eventOutputs;
};
} // namespace Steinberg::Vst
