// The fake hosted plug-in (see FakeHostedPlugin.h). Its identity comes from the build:
// KV_FAKE_VENDOR, KV_FAKE_CATEGORY, KV_FAKE_VST2_ID and KV_FAKE_WITH_BYPASS.
#include "tandrel/tests/fakes/FakeHostedPlugin.h"

#include "wrapperlib/src/VST3/Vst2Wrapper.h"
#include "wrapperlib/src/VST3/sdkgap/CPluginFactory.h"
#include "wrapperlib/src/VST3/sdkgap/ModuleEntry.h"
#include "wrapperlib/src/VST3/sdkgap/SingleComponentEffect.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/vst/vstparameters.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#ifndef KV_FAKE_VENDOR
#define KV_FAKE_VENDOR "Talvesk"
#endif
#ifndef KV_FAKE_CATEGORY
#define KV_FAKE_CATEGORY kVstAudioEffectClass
#endif
#ifndef KV_FAKE_VST2_ID
#define KV_FAKE_VST2_ID 0x4B4C564E // 'KLVN'
#endif
#ifndef KV_FAKE_WITH_BYPASS
#define KV_FAKE_WITH_BYPASS 0
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace Talvesk::Tandrel::Fake
{
namespace
{
constexpr char kCid[17] = "KvTandrelFakePl1";
constexpr UnitID kProgramUnit = 1;
constexpr ProgramListID kProgramListId = 1;

Recording gRecording;
class CFakePlugin;
std::atomic<CFakePlugin*> gInstance{nullptr};

class CFakePlugin final : public SingleComponentEffect, public IMidiMapping
{
public:
    tresult PLUGIN_API initialize(FUnknown* inContext) override
    {
        const tresult result = SingleComponentEffect::initialize(inContext);
        if (result != kResultOk)
            return result;
        addEventInput(STR16("MIDI In"), 16);
        addAudioInput(STR16("Input"), SpeakerArr::kStereo);
        addAudioOutput(STR16("Output"), SpeakerArr::kStereo);
        addUnit(new Unit(STR16("Programs"), kProgramUnit, kRootUnitId, kProgramListId));
        auto* list = new ProgramList(STR16("Programs"), kProgramListId, kProgramUnit);
        for (int i = 0; i <= kProgramSteps; ++i)
            list->addProgram(UString128(("Program " + std::to_string(i)).c_str()));
        addProgramList(list);
        for (int32_t i = 0; i < kParameterCount; ++i)
        {
            const auto id = static_cast<ParamID>(i);
            int32 flags = ParameterInfo::kCanAutomate;
            int32 steps = 0;
            UnitID unit = kRootUnitId;
            if (id == kReadOnlyId)
                flags |= ParameterInfo::kIsReadOnly;
            else if (id == kUnpublishedId)
                flags |= 0x400;
            else if (id == kNotAutomatableId)
                flags = 0;
            else if (id == kProgramId)
            {
                flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
                steps = kProgramSteps;
                unit = kProgramUnit;
            }
            else if (id == kBypassId && KV_FAKE_WITH_BYPASS)
            {
                flags |= ParameterInfo::kIsBypass;
                steps = 1;
            }
            const std::string title = "Param " + std::to_string(i);
            parameters.addParameter(UString128(title.c_str()), nullptr, steps, 0.0, flags, id,
                                    unit);
        }
        mValues.assign(kParameterCount, 0.0);
        gInstance.store(this);
        return kResultOk;
    }

    tresult PLUGIN_API terminate() override
    {
        CFakePlugin* self = this;
        gInstance.compare_exchange_strong(self, nullptr);
        return SingleComponentEffect::terminate();
    }

    int32_t Restart(int32_t inFlags)
    {
        return componentHandler ? componentHandler->restartComponent(inFlags) : -1;
    }

    void Edit(ParamID inId, ParamValue inValue)
    {
        if (!componentHandler)
            return;
        componentHandler->beginEdit(inId);
        {
            std::lock_guard<std::mutex> lock(mValueMutex);
            SingleComponentEffect::setParamNormalized(inId, inValue);
        }
        componentHandler->performEdit(inId, inValue);
        componentHandler->endEdit(inId);
    }

    // The controller's parameters are asked and set from several threads of the host.
    tresult PLUGIN_API getParameterInfo(int32 inIndex, ParameterInfo& outInfo) override
    {
        std::lock_guard<std::mutex> lock(mValueMutex);
        return SingleComponentEffect::getParameterInfo(inIndex, outInfo);
    }

    ParamValue PLUGIN_API getParamNormalized(ParamID inId) override
    {
        std::lock_guard<std::mutex> lock(mValueMutex);
        return SingleComponentEffect::getParamNormalized(inId);
    }

    tresult PLUGIN_API getUnitByBus(MediaType inType, BusDirection inDirection, int32 inBus,
                                    int32 inChannel, UnitID& outUnit) override
    {
        if (inType != kEvent || inDirection != kInput || inBus != 0 || inChannel < 0 ||
            inChannel > 15)
            return kResultFalse;
        outUnit = kProgramUnit;
        return kResultOk;
    }

    tresult PLUGIN_API setParamNormalized(ParamID inId, ParamValue inValue) override
    {
        const int32_t slot = gRecording.mControllerSets.fetch_add(1);
        if (slot < Recording::kCapacity)
        {
            gRecording.mControllerSetIds[slot] = inId;
            gRecording.mControllerSetValues[slot] = inValue;
        }
        std::lock_guard<std::mutex> lock(mValueMutex);
        return SingleComponentEffect::setParamNormalized(inId, inValue);
    }

    tresult PLUGIN_API setupProcessing(ProcessSetup& inSetup) override
    {
        gRecording.mMaxSamplesPerBlock = inSetup.maxSamplesPerBlock;
        gRecording.mSampleRate = inSetup.sampleRate;
        gRecording.mProcessMode = inSetup.processMode;
        return SingleComponentEffect::setupProcessing(inSetup);
    }

    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inInputs, int32 inNumIns,
                                          SpeakerArrangement* inOutputs, int32 inNumOuts) override
    {
        ++gRecording.mArrangementCalls;
        gRecording.mInputArrangement = inNumIns > 0 && inInputs ? inInputs[0] : 0;
        gRecording.mOutputArrangement = inNumOuts > 0 && inOutputs ? inOutputs[0] : 0;
        return SingleComponentEffect::setBusArrangements(inInputs, inNumIns, inOutputs, inNumOuts);
    }

    tresult PLUGIN_API process(ProcessData& ioData) override
    {
        const int32_t block = gRecording.mBlocks++;
        gRecording.mLargestBlock = std::max(gRecording.mLargestBlock, ioData.numSamples);
        if (IParameterChanges* changes = ioData.inputParameterChanges)
            for (int32 q = 0; q < changes->getParameterCount(); ++q)
            {
                IParamValueQueue* queue = changes->getParameterData(q);
                for (int32 p = 0; queue && p < queue->getPointCount(); ++p)
                {
                    int32 offset = 0;
                    ParamValue value = 0.0;
                    if (queue->getPoint(p, offset, value) != kResultOk)
                        continue;
                    if (gRecording.mPointCount < Recording::kCapacity)
                        gRecording.mPoints[gRecording.mPointCount++] = {queue->getParameterId(),
                                                                        offset, value, block};
                    if (queue->getParameterId() < mValues.size())
                        mValues[queue->getParameterId()] = value;
                }
            }
        if (IEventList* events = ioData.inputEvents)
            for (int32 e = 0; e < events->getEventCount(); ++e)
            {
                Event event{};
                if (events->getEvent(e, event) != kResultOk)
                    continue;
                RecordedEvent recorded{event.type,         0,           0,    0.0f,
                                       event.sampleOffset, event.flags, block};
                if (event.type == Event::kNoteOnEvent)
                {
                    recorded = {event.type,
                                event.noteOn.channel,
                                event.noteOn.pitch,
                                event.noteOn.velocity,
                                event.sampleOffset,
                                event.flags,
                                block};
                    ++mHeld;
                }
                else if (event.type == Event::kNoteOffEvent)
                {
                    recorded = {event.type,
                                event.noteOff.channel,
                                event.noteOff.pitch,
                                event.noteOff.velocity,
                                event.sampleOffset,
                                event.flags,
                                block};
                    mHeld = std::max(mHeld - 1, 0);
                }
                else if (event.type == Event::kPolyPressureEvent)
                    recorded = {event.type,
                                event.polyPressure.channel,
                                event.polyPressure.pitch,
                                event.polyPressure.pressure,
                                event.sampleOffset,
                                event.flags,
                                block};
                if (gRecording.mEventCount < Recording::kCapacity)
                    gRecording.mEvents[gRecording.mEventCount++] = recorded;
            }
        const bool bypassed = KV_FAKE_WITH_BYPASS && mValues[kBypassId] >= 0.5;
        const float* input = ioData.numInputs > 0 && ioData.inputs[0].numChannels > 0
                                 ? ioData.inputs[0].channelBuffers32[0]
                                 : nullptr;
        for (int32 bus = 0; bus < ioData.numOutputs; ++bus)
            for (int32 c = 0; c < ioData.outputs[bus].numChannels; ++c)
            {
                float* out = ioData.outputs[bus].channelBuffers32[c];
                for (int32 i = 0; i < ioData.numSamples; ++i)
                    out[i] =
                        bypassed ? (input ? input[i] : 0.0f) : (mHeld > 0 ? kOutputLevel : 0.0f);
            }
        return kResultOk;
    }

    tresult PLUGIN_API getState(IBStream* outState) override
    {
        if (!outState)
            return kInvalidArgument;
        const int32_t size = std::max(gRecording.mStateSize.load(), 0);
        std::vector<char> bytes(static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<char>(i & 0xFF);
        gRecording.mStateSize.fetch_add(gRecording.mStateGrowth.load());
        int32 written = 0;
        return size == 0 || outState->write(bytes.data(), size, &written) == kResultOk
                   ? kResultOk
                   : kResultFalse;
    }

    tresult PLUGIN_API setState(IBStream* inState) override
    {
        if (!inState)
            return kInvalidArgument;
        std::vector<char> bytes;
        char buffer[4096];
        int32 got = 0;
        while (inState->read(buffer, sizeof(buffer), &got) == kResultOk && got > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        bool matches = true;
        for (size_t i = 0; i < bytes.size(); ++i)
            matches = matches && bytes[i] == static_cast<char>(i & 0xFF);
        gRecording.mLastStateSize = static_cast<int32_t>(bytes.size());
        gRecording.mLastStateMatches = matches;
        gRecording.mSetStateCalls.fetch_add(1);
        return kResultOk;
    }

    tresult PLUGIN_API getMidiControllerAssignment(int32 inBus, int16 inChannel,
                                                   CtrlNumber inController, ParamID& outId) override
    {
        if (inBus != 0)
            return kResultFalse;
        if (inChannel == 3 && inController == 7)
            outId = kChannel3Volume;
        else if (inController == 1)
            outId = kModWheelTarget;
        else if (inController == kAfterTouch)
            outId = kAfterTouchTarget;
        else if (inController == kPitchBend)
            outId = kPitchBendTarget;
        else
            return kResultFalse;
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface(const TUID inIid, void** outObj) override
    {
        if (outObj && FUnknownPrivate::iidEqual(inIid, IMidiMapping::iid))
        {
            addRef();
            *outObj = static_cast<IMidiMapping*>(this);
            return kResultOk;
        }
        return SingleComponentEffect::queryInterface(inIid, outObj);
    }
    uint32 PLUGIN_API addRef() override { return SingleComponentEffect::addRef(); }
    uint32 PLUGIN_API release() override { return SingleComponentEffect::release(); }

private:
    std::mutex mValueMutex;
    std::vector<double> mValues;
    int32_t mHeld = 0;
};

FUnknown* CreateFake(void*)
{
    return static_cast<IAudioProcessor*>(new CFakePlugin());
}
} // namespace
} // namespace Talvesk::Tandrel::Fake

bool InitModule()
{
    return true;
}

bool DeinitModule()
{
    return true;
}

extern "C"
{
    SMTG_EXPORT_SYMBOL Talvesk::Tandrel::Fake::Recording* KvFakeRecording()
    {
        return &Talvesk::Tandrel::Fake::gRecording;
    }

    SMTG_EXPORT_SYMBOL int32_t KvFakeRestart(int32_t inFlags)
    {
        auto* instance = Talvesk::Tandrel::Fake::gInstance.load();
        return instance ? instance->Restart(inFlags) : -1;
    }

    SMTG_EXPORT_SYMBOL void KvFakeEdit(uint32_t inId, double inValue)
    {
        if (auto* instance = Talvesk::Tandrel::Fake::gInstance.load())
            instance->Edit(inId, inValue);
    }

    SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
    {
        if (gPluginFactory)
        {
            gPluginFactory->addRef();
            return gPluginFactory;
        }
        static const PFactoryInfo sInfo(KV_FAKE_VENDOR, "", "", PFactoryInfo::kUnicode);
        static const PClassInfo2 sClass(reinterpret_cast<const char*>(Talvesk::Tandrel::Fake::kCid),
                                        PClassInfo::kManyInstances, KV_FAKE_CATEGORY,
                                        "Fake Instrument", 0, "Instrument|Synth", nullptr, "2.5.1",
                                        "VST 3.7.5");
        gPluginFactory = new CPluginFactory(sInfo);
        gPluginFactory->registerClass(&sClass, &Talvesk::Tandrel::Fake::CreateFake);
        return gPluginFactory;
    }

    SMTG_EXPORT_SYMBOL Talvesk::Vst2::AEffect*
    VSTPluginMain(Talvesk::Vst2::audioMasterCallback inHost)
    {
        if (!inHost || inHost(nullptr, Talvesk::Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;
        IPluginFactory* factory = GetPluginFactory();
        TUID cid;
        std::memcpy(cid, Talvesk::Tandrel::Fake::kCid, sizeof(cid));
        Talvesk::Vst2::AEffect* effect =
            Talvesk::WrapperLib::CreateVst2Wrapper(factory, cid, KV_FAKE_VST2_ID, inHost);
        factory->release();
        return effect;
    }

    SMTG_EXPORT_SYMBOL Talvesk::Vst2::AEffect* MAIN(Talvesk::Vst2::audioMasterCallback inHost)
    {
        return VSTPluginMain(inHost);
    }
}
