/*
 * Keeps the bus lists and processing setup of a plug-in whose component, processor and controller
 * are one object, and gives plain default answers to the host's calls. The add functions fill four
 * lists, one for each pairing of audio or event with input or output, and the host's bus calls
 * reach them through getBusList by media type, direction and index. terminate empties the lists,
 * so buses have to be added again before the object can be used another time. Calls about the
 * controller side, the connection and other interfaces are passed on to EditControllerEx1.
 */
#include "wrapperlib/src/VST3/sdkgap/SingleComponentEffect.h"

namespace Steinberg::Vst
{
// Each list is built with the media type and direction under which getBusList later finds it, so
// the two pairings must stay in step.
SingleComponentEffect::SingleComponentEffect()
    : audioInputs(kAudio, kInput), audioOutputs(kAudio, kOutput), eventInputs(kEvent, kInput),
      eventOutputs(kEvent, kOutput)
{
    // These values hold until the first successful setupProcessing replaces the whole structure.
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.processMode = kRealtime;
    processSetup.sampleRate = 44100.0;
    processSetup.symbolicSampleSize = kSample32;
}

SingleComponentEffect::~SingleComponentEffect() = default;

AudioBus* SingleComponentEffect::addAudioInput(const TChar* inName,
                                               SpeakerArrangement inArrangement, BusType inType,
                                               int32 inFlags)
{
    auto* bus = new AudioBus(inName, inType, inFlags, inArrangement);
    // The false makes the smart pointer take over the reference that new created instead of adding
    // a second one, which would keep the bus alive after the list is cleared. The returned raw
    // pointer carries no reference of its own, so the caller must not release it or rely on it
    // once the buses are removed.
    audioInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* inName,
                                                SpeakerArrangement inArrangement, BusType inType,
                                                int32 inFlags)
{
    auto* bus = new AudioBus(inName, inType, inFlags, inArrangement);
    audioOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::addEventInput(const TChar* inName, int32 inChannels,
                                               BusType inType, int32 inFlags)
{
    auto* bus = new EventBus(inName, inType, inFlags, inChannels);
    eventInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::addEventOutput(const TChar* inName, int32 inChannels,
                                                BusType inType, int32 inFlags)
{
    auto* bus = new EventBus(inName, inType, inFlags, inChannels);
    eventOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

tresult SingleComponentEffect::removeAudioBusses()
{
    audioInputs.clear();
    audioOutputs.clear();
    return kResultOk;
}

tresult SingleComponentEffect::removeEventBusses()
{
    eventInputs.clear();
    eventOutputs.clear();
    return kResultOk;
}

tresult SingleComponentEffect::removeAllBusses()
{
    removeAudioBusses();
    removeEventBusses();
    return kResultOk;
}

// An unknown media type gives null, which callers must check. Any direction other than kInput
// selects the output list.
BusList* SingleComponentEffect::getBusList(MediaType inType, BusDirection inDirection)
{
    if (inType == kAudio)
        return inDirection == kInput ? &audioInputs : &audioOutputs;
    if (inType == kEvent)
        return inDirection == kInput ? &eventInputs : &eventOutputs;
    return nullptr;
}

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* inContext)
{
    return EditControllerEx1::initialize(inContext);
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
    // The buses go first, while the controller base is still initialised.
    removeAllBusses();
    return EditControllerEx1::terminate();
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID)
{
    // The controller is this object: there is no separate controller class.
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode)
{
    return kNotImplemented;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType inType, BusDirection inDirection)
{
    BusList* list = getBusList(inType, inDirection);
    return list ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType inType, BusDirection inDirection,
                                                     int32 inIndex, BusInfo& outInfo)
{
    BusList* list = getBusList(inType, inDirection);
    // The range is checked before the cast: an index of -1 would become a huge size_t and make
    // at() throw into the host.
    if (!list || inIndex < 0 || inIndex >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    // The media type and direction come from the request; the bus's own getInfo adds what the bus
    // itself stores.
    outInfo.mediaType = inType;
    outInfo.direction = inDirection;
    return list->at(static_cast<size_t>(inIndex))->getInfo(outInfo) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType inType, BusDirection inDirection,
                                                      int32 inIndex, TBool inState)
{
    BusList* list = getBusList(inType, inDirection);
    if (!list || inIndex < 0 || inIndex >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    // Only the flag of the bus changes here; no buffers are touched.
    list->at(static_cast<size_t>(inIndex))->setActive(inState);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool)
{
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setState(IBStream*)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getState(IBStream*)
{
    return kNotImplemented;
}

// Sets the arrangements of the first buses in each direction. With two input buses, a request for
// one changes bus 0, leaves bus 1 as it is and succeeds; a request for three is refused.
tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inInputs,
                                                             int32 inNumIns,
                                                             SpeakerArrangement* inOutputs,
                                                             int32 inNumOuts)
{
    // A null array is accepted as long as its count is 0. All checks come before the first change,
    // so a refused call leaves every bus untouched.
    if (inNumIns < 0 || inNumOuts < 0 || (inNumIns > 0 && !inInputs) ||
        (inNumOuts > 0 && !inOutputs))
        return kInvalidArgument;
    if (inNumIns > static_cast<int32>(audioInputs.size()) ||
        inNumOuts > static_cast<int32>(audioOutputs.size()))
        return kResultFalse;
    // The cast relies on the audio lists holding nothing but AudioBus objects, as addAudioInput
    // and addAudioOutput ensure.
    for (int32 i = 0; i < inNumIns; ++i)
        static_cast<AudioBus*>(audioInputs.at(static_cast<size_t>(i)).get())
            ->setArrangement(inInputs[i]);
    for (int32 i = 0; i < inNumOuts; ++i)
        static_cast<AudioBus*>(audioOutputs.at(static_cast<size_t>(i)).get())
            ->setArrangement(inOutputs[i]);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection inDirection, int32 inIndex,
                                                            SpeakerArrangement& outArrangement)
{
    BusList* list = getBusList(kAudio, inDirection);
    if (!list || inIndex < 0 || inIndex >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    outArrangement =
        static_cast<AudioBus*>(list->at(static_cast<size_t>(inIndex)).get())->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 inSymbolicSampleSize)
{
    return inSymbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& inSetup)
{
    // This is a virtual call, so a derived class that accepts another sample size in
    // canProcessSampleSize has it accepted here too. On refusal the previous setup stays.
    if (canProcessSampleSize(inSetup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    processSetup = inSetup;
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool)
{
    return kNotImplemented;
}

uint32 PLUGIN_API SingleComponentEffect::getTailSamples()
{
    return kNoTail;
}

bool SingleComponentEffect::IsSelf(IConnectionPoint* inOther)
{
    // The cast yields the address of this object's IConnectionPoint part, the one a host holds. A
    // proxy that a host puts in between compares unequal and is treated as a real peer.
    return inOther == static_cast<IConnectionPoint*>(this);
}

tresult PLUGIN_API SingleComponentEffect::connect(IConnectionPoint* inOther)
{
    if (IsSelf(inOther))
        return kResultOk;
    return EditControllerEx1::connect(inOther);
}

tresult PLUGIN_API SingleComponentEffect::disconnect(IConnectionPoint* inOther)
{
    // connect stored no peer for this case, so there is nothing to let go.
    if (IsSelf(inOther))
        return kResultOk;
    return EditControllerEx1::disconnect(inOther);
}

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID inIid, void** outObj)
{
    if (!outObj)
        return kInvalidArgument;
    // Each interface added here is a separate base with its own address, so the pointer must be
    // cast to exactly the type asked for before it becomes a void pointer. The reference added
    // belongs to the caller.
    if (FUnknownPrivate::iidEqual(inIid, IComponent::iid))
    {
        addRef();
        *outObj = static_cast<IComponent*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(inIid, IAudioProcessor::iid))
    {
        addRef();
        *outObj = static_cast<IAudioProcessor*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(inIid, IProcessContextRequirements::iid))
    {
        addRef();
        *outObj = static_cast<IProcessContextRequirements*>(this);
        return kResultOk;
    }
    // Everything else, FUnknown included, is answered by the controller base.
    return EditControllerEx1::queryInterface(inIid, outObj);
}
} // namespace Steinberg::Vst
