#include "tandrel/src/vst3/CVST3Loader.h"

#include "tandrel/src/TandrelModule.h"
#include "tandrel/src/Tandrel_AlgContext.h"
#include "tandrel/src/Tandrel_Parameters.h"
#include "tandrel/src/aax/AAXHostServices.h"
#include "tandrel/src/vst3/CFakeHostVST3.h"

#include "basictools/log/CLog.h"

#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Talvesk::Tandrel
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr const char* kCategory = "fakehost";
constexpr const char* kSourceName = "CVST3Loader";
// Points of one parameter in one block, and of all parameters together.
constexpr int32 kPointsEach = 128;
constexpr int32 kPointsTotal = 8192;
// A parameter flag that keeps a bypass parameter from being taken as the plug-in's bypass.
constexpr int32 kNotTheBypass = 0x800;
constexpr double kTicksPerQuarter = 960000.0;
constexpr SpeakerArrangement kMonoArrangement = 0x80000;
constexpr SpeakerArrangement kStereoArrangement = 3;

int32 ChannelCount(SpeakerArrangement inArrangement)
{
    int32 count = 0;
    for (; inArrangement != 0; inArrangement &= inArrangement - 1)
        ++count;
    return count;
}

void DecimalId(ParamID inId, char (&outText)[16])
{
    std::snprintf(outText, sizeof(outText), "%u", static_cast<unsigned>(inId));
}
} // namespace

CVST3Loader::CVST3Loader(IPluginFactory* inFactory, const TUID inClassId,
                         Tandrel_Parameters& inOwner, CFakeHostVST3& inFakeHost)
    : mOwner(inOwner), mFakeHost(inFakeHost)
{
    mProgramChangeParameter.fill(-1);
    mProgramChangeSteps.fill(0);
    void* object = nullptr;
    if (inFactory &&
        inFactory->createInstance(reinterpret_cast<FIDString>(inClassId), IAudioProcessor::iid,
                                  &object) == kResultOk &&
        object)
        mProcessor = owned(static_cast<IAudioProcessor*>(object));
    if (mProcessor)
    {
        if (FUnknownPtr<IEditController> controller(mProcessor); controller)
            mController = controller;
        else if (FUnknownPtr<IComponent> component(mProcessor); component)
        {
            TUID controllerId;
            object = nullptr;
            if (component->getControllerClassId(controllerId) == kResultOk &&
                inFactory->createInstance(reinterpret_cast<FIDString>(controllerId),
                                          IEditController::iid, &object) == kResultOk &&
                object)
                mController = owned(static_cast<IEditController*>(object));
        }
    }
    std::printf("Init\n");
    std::fflush(stdout);
    if (mProcessor)
        mComponent = FUnknownPtr<IComponent>(mProcessor);
    if (mController)
    {
        mUnitInfo = FUnknownPtr<IUnitInfo>(mController);
        mMidiMapping = FUnknownPtr<IMidiMapping>(mController);
    }
    FUnknown* context = static_cast<IHostApplication*>(this);
    if (!mComponent || mComponent->initialize(context) != kResultOk)
    {
        TLOG(kCategory, eLogError, "The hosted component did not initialise");
        return;
    }
    mComponentInitialized = true;
    if (mController)
    {
        FUnknownPtr<IEditController> itself(mComponent);
        if (itself.get() != mController.get())
        {
            if (mController->initialize(context) != kResultOk)
            {
                TLOG(kCategory, eLogError, "The hosted controller did not initialise");
                return;
            }
            mControllerInitialized = true;
        }
        mController->setComponentHandler(this);
        FUnknownPtr<IConnectionPoint> componentPoint(mComponent);
        FUnknownPtr<IConnectionPoint> controllerPoint(mController);
        if (componentPoint && controllerPoint)
        {
            componentPoint->connect(controllerPoint);
            controllerPoint->connect(componentPoint);
            mConnected = true;
        }
        MemoryStream state;
        if (mComponent->getState(&state) == kResultOk)
        {
            state.seek(0, IBStream::kIBSeekSet, nullptr);
            mController->setComponentState(&state);
        }
    }
    ScanParameters();
    PrepareBuses();
    if (!mTimer)
        mTimer = CPlatformTimer::Create(*this, kTimerPeriod);
    BuildMidiTables();
}

CVST3Loader::~CVST3Loader()
{
    // The timer first: it calls the controller, which is stopped and released below.
    mTimer.reset();
    if (mProcessor)
        mProcessor->setProcessing(false);
    if (mComponent)
        mComponent->setActive(false);
    std::printf("Delete\n");
    std::fflush(stdout);
    mInputBuffers.clear();
    mOutputBuffers.clear();
    if (mConnected)
    {
        FUnknownPtr<IConnectionPoint> componentPoint(mComponent);
        FUnknownPtr<IConnectionPoint> controllerPoint(mController);
        if (componentPoint && controllerPoint)
        {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
    }
    if (mController)
    {
        mController->setComponentHandler(nullptr);
        if (mControllerInitialized)
            mController->terminate();
    }
    if (mComponentInitialized)
        mComponent->terminate();
    mUnitInfo = nullptr;
    mMidiMapping = nullptr;
    mMidiTables.reset();
    mController = nullptr;
    mComponent = nullptr;
    mProcessor = nullptr;
    mInputEvents.reset();
    mPieceEvents.reset();
    mOutputEvents.reset();
}

void CVST3Loader::ScanParameters()
{
    const int32 count = mController ? std::max<int32>(mController->getParameterCount(), 0) : 0;
    mInputTransfer.SetMaxChanges(2 * count);
    mOutputTransfer.SetMaxChanges(2 * count);
    mInputChanges =
        std::make_unique<Vst3Hosting::ParameterChanges>(count + 1, kPointsEach, kPointsTotal);
    mPieceChanges =
        std::make_unique<Vst3Hosting::ParameterChanges>(count + 1, kPointsEach, kPointsTotal);
    mOutputChanges =
        std::make_unique<Vst3Hosting::ParameterChanges>(count + 1, kPointsEach, kPointsTotal);
    struct ProgramChange
    {
        ParamID mId;
        UnitID mUnit;
        int32 mSteps;
    };
    std::vector<ProgramChange> programChanges;
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (mController->getParameterInfo(i, info) != kResultOk)
            continue;
        if (info.flags & ParameterInfo::kIsProgramChange)
            programChanges.push_back({info.id, info.unitId, info.stepCount});
        else if ((info.flags & kNotTheBypass) == 0 && (info.flags & ParameterInfo::kIsBypass))
        {
            mBypassId = static_cast<int32_t>(info.id);
            mBypassText = std::to_string(info.id);
        }
    }
    for (int32 channel = 0; channel < kMidiChannels; ++channel)
    {
        mProgramChangeParameter[static_cast<size_t>(channel)] = -1;
        mProgramChangeSteps[static_cast<size_t>(channel)] = 0;
        UnitID unit = kNoParentUnitId;
        if (!mUnitInfo || mUnitInfo->getUnitByBus(kEvent, kInput, 0, channel, unit) != kResultOk)
            continue;
        for (int32 u = 0; u < mUnitInfo->getUnitCount(); ++u)
        {
            UnitInfo info{};
            if (mUnitInfo->getUnitInfo(u, info) != kResultOk || info.id != unit)
                continue;
            if (info.programListId == kNoProgramListId)
                break;
            for (const ProgramChange& change : programChanges)
                if (change.mUnit == unit)
                {
                    mProgramChangeParameter[static_cast<size_t>(channel)] =
                        static_cast<int32_t>(change.mId);
                    mProgramChangeSteps[static_cast<size_t>(channel)] = change.mSteps;
                    break;
                }
            break;
        }
    }
}

void CVST3Loader::PrepareBuses()
{
    mInputBuses.clear();
    mOutputBuses.clear();
    mMainInputMask = mAuxInputMask = mMainOutputMask = 0;
    const int32 inputs = mComponent ? mComponent->getBusCount(kAudio, kInput) : 0;
    const int32 outputs = mComponent ? mComponent->getBusCount(kAudio, kOutput) : 0;
    int32 mostChannels = 2;
    for (int32 i = 0; i < inputs; ++i)
    {
        BusInfo info{};
        mComponent->getBusInfo(kAudio, kInput, i, info);
        SpeakerArrangement arrangement = 0;
        Bus bus;
        bus.mChannels =
            mProcessor && mProcessor->getBusArrangement(kInput, i, arrangement) == kResultOk
                ? ChannelCount(arrangement)
                : info.channelCount;
        bus.mKind = info.busType == kMain ? Bus::kMain : Bus::kAux;
        mComponent->activateBus(kAudio, kInput, i, true);
        (bus.mKind == Bus::kMain ? mMainInputMask : mAuxInputMask) |= 1u << (i & 31);
        mostChannels = std::max(mostChannels, bus.mChannels);
        mInputBuses.push_back(bus);
    }
    for (int32 k = 0; k < outputs; ++k)
    {
        BusInfo info{};
        mComponent->getBusInfo(kAudio, kOutput, k, info);
        SpeakerArrangement arrangement = 0;
        Bus bus;
        bus.mChannels =
            mProcessor && mProcessor->getBusArrangement(kOutput, k, arrangement) == kResultOk
                ? ChannelCount(arrangement)
                : info.channelCount;
        if (info.busType == kMain)
        {
            bus.mKind = Bus::kMain;
            mComponent->activateBus(kAudio, kOutput, k, true);
            mMainOutputMask |= 1u << (k & 31);
        }
        else
        {
            bus.mKind = Bus::kAux;
            if (info.flags & BusInfo::kDefaultActive)
                mComponent->activateBus(kAudio, kOutput, k, false);
        }
        mostChannels = std::max(mostChannels, bus.mChannels);
        mOutputBuses.push_back(bus);
    }
    mInputBuffers.assign(mInputBuses.size(), AudioBusBuffers{});
    mOutputBuffers.assign(mOutputBuses.size(), AudioBusBuffers{});
    mInputChannels.assign(mInputBuses.size(),
                          std::vector<float*>(static_cast<size_t>(mostChannels)));
    mOutputChannels.assign(mOutputBuses.size(),
                           std::vector<float*>(static_cast<size_t>(mostChannels)));
    mSilence.assign(kMaxBlockSize, 0.0f);
    mSink.assign(kMaxBlockSize, 0.0f);

    mData = ProcessData{};
    mData.symbolicSampleSize = kSample32;
    mData.numInputs = static_cast<int32>(mInputBuffers.size());
    mData.numOutputs = static_cast<int32>(mOutputBuffers.size());
    mData.inputs = mInputBuffers.empty() ? nullptr : mInputBuffers.data();
    mData.outputs = mOutputBuffers.empty() ? nullptr : mOutputBuffers.data();
    mData.processContext = &mContext;

    const bool eventInput = mComponent && mComponent->getBusCount(kEvent, kInput) > 0;
    const bool eventOutput = mComponent && mComponent->getBusCount(kEvent, kOutput) > 0;
    mInputEvents = eventInput ? std::make_unique<Vst3Hosting::EventList>(kEventCapacity) : nullptr;
    mPieceEvents = eventInput ? std::make_unique<Vst3Hosting::EventList>(kEventCapacity) : nullptr;
    mOutputEvents =
        eventOutput ? std::make_unique<Vst3Hosting::EventList>(kEventCapacity) : nullptr;
}

void CVST3Loader::BuildMidiTables()
{
    if (!mMidiMapping)
        return;
    if (!mMidiTables)
        mMidiTables =
            std::make_unique<std::array<std::atomic<int32_t>, kMidiTableSize>[]>(kMidiChannels);
    for (int32 channel = 0; channel < kMidiChannels; ++channel)
        for (int32 entry = 0; entry < kMidiTableSize; ++entry)
        {
            ParamID id = 0;
            const bool mapped = mMidiMapping->getMidiControllerAssignment(
                                    0, static_cast<int16>(channel), static_cast<CtrlNumber>(entry),
                                    id) == kResultOk;
            mMidiTables[static_cast<size_t>(channel)][static_cast<size_t>(entry)].store(
                mapped ? static_cast<int32_t>(id) : -1, std::memory_order_relaxed);
        }
}

int32_t CVST3Loader::MappedParameter(int32_t inChannel, int32_t inEntry) const
{
    if (!mMidiTables || inChannel < 0 || inChannel >= kMidiChannels || inEntry < 0 ||
        inEntry >= kMidiTableSize)
        return -1;
    return mMidiTables[static_cast<size_t>(inChannel)][static_cast<size_t>(inEntry)].load(
        std::memory_order_relaxed);
}

int32_t CVST3Loader::ProgramChangeParameter(int32_t inChannel) const
{
    return inChannel >= 0 && inChannel < kMidiChannels
               ? mProgramChangeParameter[static_cast<size_t>(inChannel)]
               : -1;
}

int32_t CVST3Loader::ProgramChangeSteps(int32_t inChannel) const
{
    return inChannel >= 0 && inChannel < kMidiChannels
               ? mProgramChangeSteps[static_cast<size_t>(inChannel)]
               : 0;
}

bool CVST3Loader::setupProcessing(bool inOffline)
{
    if (mComponent)
        mComponent->setActive(false);
    if (!mProcessor)
        return false;
    ProcessSetup setup{};
    mProcessMode = inOffline ? kOffline : kRealtime;
    mOffline = inOffline;
    setup.processMode = mProcessMode;
    setup.symbolicSampleSize = kSample32;
    setup.maxSamplesPerBlock = kMaxBlockSize;
    float rate = 44100.0f;
    if (AAX_IController* controller = mOwner.Controller())
    {
        const AAX_Result res = controller->GetSampleRate(&rate);
        AAX_CHECK_REPORT(res == AAX_SUCCESS, kSourceName);
        if (!(rate > 0.0f) || !std::isfinite(rate))
        {
            TLOG(kCategory, eLogError, "Sample rate " << rate << " refused, 44100 taken");
            rate = 44100.0f;
        }
    }
    else
        TLOG_AT("warning", eLogNotice, " Setup hard-coded to 44100");
    setup.sampleRate = rate;
    mActive = false;
    if (mProcessor->setupProcessing(setup) != kResultOk)
        return false;
    if (mComponent)
        mComponent->setActive(true);
    mActive = true;
    return true;
}

void CVST3Loader::ArrangeMonoInput(bool inStereoOutput)
{
    Tandrel_Parameters::ScopedProcessingHold hold(mOwner);
    if (mProcessor)
    {
        // Buses change only while the component is inactive.
        const bool wasActive = mActive;
        if (wasActive && mComponent)
            mComponent->setActive(false);
        SpeakerArrangement input = kMonoArrangement;
        SpeakerArrangement output = inStereoOutput ? kStereoArrangement : kMonoArrangement;
        if (mProcessor->setBusArrangements(&input, 1, &output, 1) != kResultOk)
            TLOG(kCategory, eLogNotice, "The hosted plug-in keeps its bus arrangement");
        PrepareBuses();
        if (wasActive)
            setupProcessing(mOffline);
    }
    mChannelLayout.store(inStereoOutput ? 2 : 0, std::memory_order_relaxed);
}

void CVST3Loader::ReportLatency()
{
    AAX_IController* controller = mOwner.Controller();
    if (mProcessor && controller)
        controller->SetSignalLatency(static_cast<int32_t>(mProcessor->getLatencySamples()));
}

void CVST3Loader::SetUpContext(const Tandrel_AlgContext& inContext)
{
    mContext = ProcessContext{};
    mContext.state = ProcessContext::kTimeSigValid | ProcessContext::kTempoValid |
                     ProcessContext::kProjectTimeMusicValid;
    mContext.sampleRate =
        inContext.mSampleRateP ? static_cast<double>(*inContext.mSampleRateP) : 44100.0;
    AAX_ITransport* transport =
        inContext.mTransportNodeP ? inContext.mTransportNodeP->GetTransport() : nullptr;
    if (!transport)
        return;
    bool playing = false;
    transport->IsTransportPlaying(&playing);
    if (playing)
        mContext.state |= ProcessContext::kPlaying;
    transport->GetCurrentTempo(&mContext.tempo);
    transport->GetCurrentMeter(&mContext.timeSigNumerator, &mContext.timeSigDenominator);
    int64_t samples = 0;
    transport->GetCurrentNativeSampleLocation(&samples);
    mContext.projectTimeSamples = samples;
    int64_t ticks = 0;
    if (playing)
        transport->GetCustomTickPosition(&ticks, samples);
    else
        transport->GetCurrentTickPosition(&ticks);
    mContext.projectTimeMusic = static_cast<double>(ticks) / kTicksPerQuarter;
}

void CVST3Loader::Process(Tandrel_AlgContext& ioContext)
{
    const int32 samples = ioContext.mBufferSizeP ? *ioContext.mBufferSizeP : 0;
    if (samples <= 0 || !ioContext.mOutputPP)
        return;
    SetUpContext(ioContext);
    if (mInputChanges)
        CHandleMidi::PushInputMidiEvents(mFakeHost, *this, ioContext.mMIDIInNodeP,
                                         mInputEvents.get(), *mInputChanges, samples);
    ReportLatency();
    if (!mProcessor || !mInputChanges)
    {
        if (mInputEvents)
            mInputEvents->Clear();
        return;
    }
    if (!mProcessingStarted)
    {
        mProcessor->setProcessing(true);
        mProcessingStarted = true;
    }
    ParamID id = 0;
    double value = 0.0;
    int32_t offset = 0;
    while (mInputTransfer.GetNextChange(id, value, offset))
        if (!mInputChanges->Add(id, std::clamp<int32_t>(offset, 0, samples - 1), value))
            mMidiCounters.mDroppedEvents.fetch_add(1, std::memory_order_relaxed);
    if (mStateLoaded.exchange(false, std::memory_order_acq_rel))
        mInputChanges->Clear();

    const TSamples blockStart = mContext.projectTimeSamples;
    const TQuarterNotes blockQuarters = mContext.projectTimeMusic;
    const double quartersPerSample =
        mContext.sampleRate > 0.0 ? mContext.tempo / 60.0 / mContext.sampleRate : 0.0;
    if (samples <= kMaxBlockSize)
        ProcessPiece(ioContext, 0, samples, true);
    else
        for (int32 start = 0; start < samples; start += kMaxBlockSize)
        {
            mContext.projectTimeSamples = blockStart + start;
            mContext.projectTimeMusic = blockQuarters + start * quartersPerSample;
            ProcessPiece(ioContext, start, std::min(kMaxBlockSize, samples - start), false);
        }
    mInputChanges->Clear();
    if (mInputEvents)
        mInputEvents->Clear();
}

void CVST3Loader::ProcessPiece(Tandrel_AlgContext& ioContext, int32_t inStart, int32_t inFrames,
                               bool inWholeBlock)
{
    const int32_t layout = mChannelLayout.load(std::memory_order_relaxed);
    // The channels the AAX host gives: its input and output stems.
    const int32_t hostInputs = ioContext.mInputPP ? (layout == 1 ? 2 : 1) : 0;
    const int32_t hostOutputs = layout == 0 ? 1 : 2;
    int32_t nextInput = 0;
    for (size_t i = 0; i < mInputBuses.size(); ++i)
    {
        const Bus& bus = mInputBuses[i];
        std::vector<float*>& channels = mInputChannels[i];
        AudioBusBuffers& buffers = mInputBuffers[i];
        buffers.silenceFlags = 0;
        for (int32_t c = 0; c < bus.mChannels; ++c)
        {
            float* source = nullptr;
            if (bus.mKind == Bus::kMain && nextInput < hostInputs)
                source = ioContext.mInputPP[nextInput++];
            channels[static_cast<size_t>(c)] = source ? source + inStart : mSilence.data();
            if (!source)
                buffers.silenceFlags |= uint64{1} << (c & 63);
        }
        buffers.numChannels = bus.mChannels;
        buffers.channelBuffers32 = channels.data();
    }
    int32_t nextOutput = 0;
    for (size_t k = 0; k < mOutputBuses.size(); ++k)
    {
        const Bus& bus = mOutputBuses[k];
        std::vector<float*>& channels = mOutputChannels[k];
        AudioBusBuffers& buffers = mOutputBuffers[k];
        buffers.silenceFlags = 0;
        for (int32_t c = 0; c < bus.mChannels; ++c)
        {
            float* target = nullptr;
            if (bus.mKind == Bus::kMain && nextOutput < hostOutputs)
                target = ioContext.mOutputPP[nextOutput++];
            channels[static_cast<size_t>(c)] = target ? target + inStart : mSink.data();
        }
        buffers.numChannels = bus.mChannels;
        buffers.channelBuffers32 = channels.data();
    }

    if (inWholeBlock)
    {
        mData.inputEvents = mInputEvents.get();
        mData.inputParameterChanges = mInputChanges.get();
    }
    else
    {
        if (mPieceEvents)
        {
            mPieceEvents->Clear();
            const int32 count = mInputEvents->getEventCount();
            for (int32 e = 0; e < count; ++e)
            {
                Event event{};
                if (mInputEvents->getEvent(e, event) != kResultOk || event.sampleOffset < inStart ||
                    event.sampleOffset >= inStart + inFrames)
                    continue;
                event.sampleOffset -= inStart;
                mPieceEvents->addEvent(event);
            }
        }
        mPieceChanges->Clear();
        for (int32 q = 0; q < mInputChanges->getParameterCount(); ++q)
        {
            IParamValueQueue* queue = mInputChanges->getParameterData(q);
            if (!queue)
                continue;
            for (int32 p = 0; p < queue->getPointCount(); ++p)
            {
                int32 pointOffset = 0;
                ParamValue pointValue = 0.0;
                if (queue->getPoint(p, pointOffset, pointValue) == kResultOk &&
                    pointOffset >= inStart && pointOffset < inStart + inFrames)
                    mPieceChanges->Add(queue->getParameterId(), pointOffset - inStart, pointValue);
            }
        }
        mData.inputEvents = mPieceEvents.get();
        mData.inputParameterChanges = mPieceChanges.get();
    }
    if (mOutputEvents)
        mOutputEvents->Clear();
    mData.outputEvents = mOutputEvents.get();
    mOutputChanges->Clear();
    mData.outputParameterChanges = mOutputChanges.get();
    mData.processMode = mProcessMode;
    mData.numSamples = inFrames;
    mProcessor->process(mData);

    for (int32 q = 0; q < mOutputChanges->getParameterCount(); ++q)
    {
        IParamValueQueue* queue = mOutputChanges->getParameterData(q);
        if (!queue)
            continue;
        for (int32 p = 0; p < queue->getPointCount(); ++p)
        {
            int32 pointOffset = 0;
            ParamValue pointValue = 0.0;
            if (queue->getPoint(p, pointOffset, pointValue) == kResultOk)
                mOutputTransfer.AddChange(queue->getParameterId(), pointValue, pointOffset);
        }
    }
}

void CVST3Loader::onTimer()
{
    if (!mController)
        return;
    ParamID id = 0;
    double value = 0.0;
    int32_t offset = 0;
    while (mOutputTransfer.GetNextChange(id, value, offset))
        mController->setParamNormalized(id, value);
    LogMidiCounters();
    mOwner.LogProcessErrors();
}

void CVST3Loader::LogMidiCounters()
{
    if (const uint32_t n = mMidiCounters.mUnmapped.exchange(0, std::memory_order_relaxed))
        TLOG("midi", eLogWarning,
             "CHandleMidi::PushInputMidiEvents Param not define (" << n << ")");
    if (const uint32_t n = mMidiCounters.mNoTables.exchange(0, std::memory_order_relaxed))
        TLOG("midi", eLogError,
             "CHandleMidi::PushInputMidiEvents Input Controller Event - channel empty (" << n
                                                                                         << ")");
    if (const uint32_t n = mMidiCounters.mMalformed.exchange(0, std::memory_order_relaxed))
        TLOG("midi", eLogError,
             "CHandleMidi::PushInputMidiEvents malformed messages refused (" << n << ")");
    if (const uint32_t n = mMidiCounters.mDroppedEvents.exchange(0, std::memory_order_relaxed))
        TLOG("midi", eLogWarning, n << " events or parameter points dropped: lists full");
    if (const uint64_t n = mInputTransfer.TakeDropped() + mOutputTransfer.TakeDropped())
        TLOG(kCategory, eLogWarning, n << " parameter changes dropped: transfer full");
}

tresult PLUGIN_API CVST3Loader::getName(String128 outName)
{
    const char* name = HostApplicationName();
    size_t i = 0;
    for (; name[i] != 0 && i < 127; ++i)
        outName[i] = static_cast<char16>(name[i]);
    outName[i] = 0;
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::createInstance(TUID inCid, TUID inIid, void** outObj)
{
    if (!outObj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(inCid, IMessage::iid) &&
        FUnknownPrivate::iidEqual(inIid, IMessage::iid))
    {
        *outObj = static_cast<IMessage*>(new HostMessage());
        return kResultTrue;
    }
    if (FUnknownPrivate::iidEqual(inCid, IAttributeList::iid) &&
        FUnknownPrivate::iidEqual(inIid, IAttributeList::iid))
    {
        *outObj = static_cast<IAttributeList*>(new HostAttributeList());
        return kResultTrue;
    }
    *outObj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API CVST3Loader::beginEdit(ParamID inId)
{
    char id[16];
    DecimalId(inId, id);
    mOwner.TouchParameter(id);
    mOwner.mForwardToPlugin.store(0, std::memory_order_relaxed);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::performEdit(ParamID inId, ParamValue inValue)
{
    char id[16];
    DecimalId(inId, id);
    mOwner.SetParameterNormalizedValue(id, inValue);
    mInputTransfer.AddChange(inId, inValue, 0);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::endEdit(ParamID inId)
{
    char id[16];
    DecimalId(inId, id);
    mOwner.ReleaseParameter(id);
    mOwner.mForwardToPlugin.store(1, std::memory_order_relaxed);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::restartComponent(int32 inFlags)
{
    bool handled = false;
    if (inFlags & kIoChanged)
    {
        Tandrel_Parameters::ScopedProcessingHold hold(mOwner);
        PrepareBuses();
        setupProcessing(mOffline);
        handled = true;
    }
    if (inFlags & kParamValuesChanged)
    {
        const int32_t count = mFakeHost.GetParameterCount();
        for (int32_t i = 0; i < count; ++i)
        {
            std::string name;
            float current = 0.0f;
            bool automatable = false;
            if (!mFakeHost.GetParameterInfo(i, name, current, automatable))
                continue;
            char id[16];
            DecimalId(static_cast<ParamID>(i), id);
            mOwner.SetParameterNormalizedValue(id, current);
        }
        handled = true;
    }
    if (inFlags & kParamTitlesChanged)
    {
        mOwner.UpdateParametersInfo();
        handled = true;
    }
    if (inFlags & kLatencyChanged)
    {
        ReportLatency();
        handled = true;
    }
    if (inFlags & kMidiCCAssignmentChanged)
    {
        BuildMidiTables();
        handled = true;
    }
    return handled ? kResultOk : kResultFalse;
}

tresult PLUGIN_API CVST3Loader::notifyUnitSelection(UnitID)
{
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::notifyProgramListChange(ProgramListID, int32)
{
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::queryInterface(const TUID inIid, void** outObj)
{
    if (!outObj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(inIid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(inIid, IHostApplication::iid))
        *outObj = static_cast<IHostApplication*>(this);
    else if (FUnknownPrivate::iidEqual(inIid, IComponentHandler::iid))
        *outObj = static_cast<IComponentHandler*>(this);
    else if (FUnknownPrivate::iidEqual(inIid, IUnitHandler::iid))
        *outObj = static_cast<IUnitHandler*>(this);
    else
    {
        *outObj = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}
} // namespace Talvesk::Tandrel
