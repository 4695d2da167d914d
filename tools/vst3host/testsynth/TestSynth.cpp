// The test synth module (see TestSynth.h), with its VST3 factory and the VST2 entry points
// through our VST2 adapter.
#include "tools/vst3host/testsynth/TestSynth.h"

#include "wrapperlib/src/VST3/Vst2Wrapper.h"
#include "wrapperlib/src/VST3/sdkgap/CPluginFactory.h"
#include "wrapperlib/src/VST3/sdkgap/ModuleEntry.h"
#include "wrapperlib/src/VST3/sdkgap/SingleComponentEffect.h"

#include <base/source/fstring.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/vst/vstparameters.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace Talvesk::TestSynth
{
namespace
{
// A note on that finds all eight voices sounding is dropped; no voice is stolen.
constexpr int kVoices = 8;
constexpr UnitID kProgramUnit = 1;
constexpr ProgramListID kProgramListId = 1;
// In the order of kProgramGains: the index ProgramOf returns picks the name and the gain alike.
const char* const kProgramNames[kProgramCount] = {"Init", "Quiet", "Loud", "Half"};

// Parameter values live twice: in the controller's parameters, which getState saves, and in
// mValues, which process renders from. Controller calls update both, while process writes only
// mValues.
class CTestSynth final : public SingleComponentEffect, public IMidiMapping
{
public:
    tresult PLUGIN_API initialize(FUnknown* inContext) override
    {
        const tresult result = SingleComponentEffect::initialize(inContext);
        if (result != kResultOk)
            return result;
        addEventInput(STR16("MIDI In"), 16);
        addAudioOutput(STR16("Output"), SpeakerArr::kStereo);

        parameters.addParameter(STR16("Gain"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, kGain);
        parameters.addParameter(STR16("Tune"), STR16("st"), 0, 0.5, ParameterInfo::kCanAutomate,
                                kTune);
        parameters.addParameter(STR16("Link"), nullptr, 0, 0.0, ParameterInfo::kCanAutomate, kLink);
        addUnit(new Unit(STR16("Programs"), kProgramUnit, kRootUnitId, kProgramListId));
        auto* list = new ProgramList(STR16("Programs"), kProgramListId, kProgramUnit);
        for (const char* name : kProgramNames)
            list->addProgram(UString128(name));
        addProgramList(list);
        // Filled from the same names as the program list, so the parameter's steps and the list's
        // entries agree: four strings put the programs at 0, 1/3, 2/3 and 1.
        auto* program = new StringListParameter(
            STR16("Program"), kProgram, nullptr,
            ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, kProgramUnit);
        for (const char* name : kProgramNames)
            program->appendString(UString128(name));
        parameters.addParameter(program);
        // Without this copy a synth whose parameters were never touched would render from zeros:
        // Gain 0, so silence, and Tune 12 semitones down.
        for (ParamID id : {kGain, kTune, kLink, kProgram})
            mValues[id] = getParamNormalized(id);
        return kResultOk;
    }

    tresult PLUGIN_API setParamNormalized(ParamID inId, ParamValue inValue) override
    {
        const tresult result = SingleComponentEffect::setParamNormalized(inId, inValue);
        if (result != kResultOk)
            return result;
        // Reads the value back, so the audio side gets what the controller now holds. The bound
        // keeps other ids out of the four-element array.
        if (inId < mValues.size())
            mValues[inId] = getParamNormalized(inId);
        // Without a handler Gain stays put. With one, Link at 0.8 sets Gain to 0.8 in both stores
        // before the host hears of it.
        if (inId == kLink && componentHandler)
        {
            // A linked parameter: the controller's own edit, which the host must hear of.
            componentHandler->beginEdit(kGain);
            SingleComponentEffect::setParamNormalized(kGain, inValue);
            mValues[kGain] = inValue;
            componentHandler->performEdit(kGain, inValue);
            componentHandler->endEdit(kGain);
        }
        if (inId == kProgram)
        {
            const int program = ProgramOf(inValue);
            SingleComponentEffect::setParamNormalized(kGain, kProgramGains[program]);
            mValues[kGain] = kProgramGains[program];
        }
        return kResultOk;
    }

    tresult PLUGIN_API setupProcessing(ProcessSetup& inSetup) override
    {
        // process divides by the rate, so zero or a negative one falls back to 44100.
        mSampleRate = inSetup.sampleRate > 0.0 ? inSetup.sampleRate : 44100.0;
        return SingleComponentEffect::setupProcessing(inSetup);
    }

    tresult PLUGIN_API setActive(TBool inState) override
    {
        // Runs on activation and deactivation alike, so no note held before the switch sounds
        // after it.
        for (auto& voice : mVoice)
            voice.mActive = false;
        return SingleComponentEffect::setActive(inState);
    }

    tresult PLUGIN_API process(ProcessData& ioData) override
    {
        if (IParameterChanges* changes = ioData.inputParameterChanges)
        {
            for (int32 i = 0; i < changes->getParameterCount(); ++i)
            {
                IParamValueQueue* queue = changes->getParameterData(i);
                int32 offset = 0;
                ParamValue value = 0.0;
                // Only the last point of a queue counts and its offset is ignored: points 0.2 at
                // sample 0 and 0.9 at sample 64 give 0.9 for the whole block. Empty queues leave
                // the value alone.
                if (!queue || queue->getPointCount() <= 0 ||
                    queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
                    continue;
                const ParamID id = queue->getParameterId();
                if (id < mValues.size())
                    mValues[id] = value;
                // Program and Link write the same Gain slot as Gain itself, so the later queue
                // wins: Gain 0.2 followed by Link 0.9 renders at 0.9.
                if (id == kProgram)
                    mValues[kGain] = kProgramGains[ProgramOf(value)];
                if (id == kLink)
                    mValues[kGain] = value;
            }
        }
        // Comes after the parameter changes, so a call without audio still takes them over.
        if (ioData.numOutputs < 1 || ioData.outputs[0].numChannels < 2 || ioData.numSamples <= 0)
            return kResultOk;
        float* left = ioData.outputs[0].channelBuffers32[0];
        float* right = ioData.outputs[0].channelBuffers32[1];
        IEventList* events = ioData.inputEvents;
        const int32 eventCount = events ? events->getEventCount() : 0;
        int32 nextEvent = 0;
        // Gain and tune are read once and hold for the block. Tune 0.5 gives 0 semitones, 1.0
        // gives +12 and 0.0 gives -12.
        const double gain = mValues[kGain];
        const double tune = (mValues[kTune] - 0.5) * 24.0;
        for (int32 frame = 0; frame < ioData.numSamples; ++frame)
        {
            Event event{};
            // Applies what is due before rendering the frame: a note on at offset 100 first sounds
            // in frame 100. An event still ahead is not counted and is fetched again next frame.
            // Events go in list order, so a later offset holds back those behind it. A null list
            // has count 0 and is never dereferenced.
            while (nextEvent < eventCount && events->getEvent(nextEvent, event) == kResultOk &&
                   event.sampleOffset <= frame)
            {
                Apply(event);
                ++nextEvent;
            }
            double sum = 0.0;
            for (auto& voice : mVoice)
            {
                if (!voice.mActive)
                    continue;
                // The phase advances after it is used, so a new note starts at sin(0) = 0, without
                // a jump.
                sum += std::sin(voice.mPhase) * voice.mVelocity;
                // Note 69 at tune 0 gives 440 Hz, note 81 gives 880 Hz.
                const double f = 440.0 * std::exp2((voice.mNote - 69 + tune) / 12.0);
                voice.mPhase += 2.0 * std::numbers::pi * f / mSampleRate;
                // Keeps the phase small so the sine stays precise. One subtraction per frame is
                // enough while f is below the sample rate.
                if (voice.mPhase > 2.0 * std::numbers::pi)
                    voice.mPhase -= 2.0 * std::numbers::pi;
            }
            left[frame] = right[frame] = static_cast<float>(sum * gain);
        }
        ioData.outputs[0].silenceFlags = 0;
        return kResultOk;
    }

    tresult PLUGIN_API getState(IBStream* outState) override
    {
        if (!outState)
            return kInvalidArgument;
        // Eight header bytes, then each double at 8 + 8 * id: Gain at 8, Tune at 16, Link at 24,
        // Program at 32, 40 bytes in all. setState reads the same layout.
        char bytes[kStateSize] = {'K', 'V', 'T', 'S', 1, 0, 0, 0};
        for (ParamID id : {kGain, kTune, kLink, kProgram})
        {
            const double value = getParamNormalized(id);
            std::memcpy(bytes + 8 + 8 * id, &value, 8);
        }
        int32 written = 0;
        return outState->write(bytes, kStateSize, &written) == kResultOk &&
                       written == static_cast<int32>(kStateSize)
                   ? kResultOk
                   : kResultFalse;
    }

    tresult PLUGIN_API setState(IBStream* inState) override
    {
        if (!inState)
            return kInvalidArgument;
        // One byte more than a state, so an overlong stream shows as 41 bytes read and is refused
        // like a short one.
        char bytes[kStateSize + 1] = {};
        int32 got = 0;
        if (inState->read(bytes, kStateSize + 1, &got) != kResultOk ||
            got != static_cast<int32>(kStateSize) || std::memcmp(bytes, "KVTS\1\0\0\0", 8) != 0)
            return kResultFalse;
        double values[4];
        std::memcpy(values, bytes + 8, sizeof(values));
        // Written as a negation so that NaN, which fails both comparisons, is refused too. All
        // four are checked before any is set, so a refused state changes nothing.
        for (double v : values)
            if (!(v >= 0.0 && v <= 1.0))
                return kResultFalse;
        // Uses the base's setter, not the override above, whose Link and Program branches would
        // change Gain again: a saved Gain of 0.3 with Program at 2/3 would come back as 1.0.
        for (ParamID id : {kGain, kTune, kLink, kProgram})
        {
            SingleComponentEffect::setParamNormalized(id, values[id]);
            mValues[id] = values[id];
        }
        return kResultOk;
    }

    // IMidiMapping
    tresult PLUGIN_API getMidiControllerAssignment(int32 inBus, int16, CtrlNumber inController,
                                                   ParamID& outId) override
    {
        // There is one event bus, index 0; the mapping is the same for every channel.
        if (inBus != 0)
            return kResultFalse;
        if (inController == 7)
            outId = kGain;
        else if (inController == kPitchBend)
            outId = kTune;
        else
            return kResultFalse;
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface(const TUID inIid, void** outObj) override
    {
        // Answers for the interface this class adds itself; the cast yields the pointer to that
        // base, and the caller receives a reference of its own. Other ids go to the base class.
        if (outObj && FUnknownPrivate::iidEqual(inIid, IMidiMapping::iid))
        {
            addRef();
            *outObj = static_cast<IMidiMapping*>(this);
            return kResultOk;
        }
        return SingleComponentEffect::queryInterface(inIid, outObj);
    }
    // Both bases declare the reference methods; these overrides lead calls through either one to a
    // single count.
    uint32 PLUGIN_API addRef() override { return SingleComponentEffect::addRef(); }
    uint32 PLUGIN_API release() override { return SingleComponentEffect::release(); }

private:
    struct Voice
    {
        bool mActive = false;
        int mNote = 0;
        double mVelocity = 0.0;
        // In radians.
        double mPhase = 0.0;
    };

    // Rounds to the nearest of four steps and clamps: 0.5 * 3 = 1.5 becomes program 2, and 1.2
    // gives 4, clamped to 3. The result is always a valid index into kProgramGains.
    static int ProgramOf(ParamValue inValue)
    {
        const long program = std::lround(inValue * (kProgramCount - 1));
        return static_cast<int>(program < 0                ? 0
                                : program >= kProgramCount ? kProgramCount - 1
                                                           : program);
    }

    // A note on takes the first free voice, so the same pitch struck twice holds two; one note off
    // stops both, whatever the channel.
    void Apply(const Event& inEvent)
    {
        if (inEvent.type == Event::kNoteOnEvent)
        {
            for (auto& voice : mVoice)
                if (!voice.mActive)
                {
                    voice = {true, inEvent.noteOn.pitch, inEvent.noteOn.velocity, 0.0};
                    return;
                }
        }
        else if (inEvent.type == Event::kNoteOffEvent)
        {
            for (auto& voice : mVoice)
                if (voice.mActive && voice.mNote == inEvent.noteOff.pitch)
                    voice.mActive = false;
        }
    }

    double mSampleRate = 44100.0;
    // Indexed by parameter id. Atomic because the controller's methods and process may run on
    // different threads; each value stands alone, with no consistency across the four.
    std::array<std::atomic<double>, 4> mValues{};
    std::array<Voice, kVoices> mVoice{};
};

FUnknown* CreateSynth(void*)
{
    // Several bases lead to FUnknown, so the conversion has to name one.
    return static_cast<IAudioProcessor*>(new CTestSynth());
}
} // namespace
} // namespace Talvesk::TestSynth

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
    SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
    {
        using namespace Talvesk::TestSynth;
        // Every caller gets a reference to release: later calls add one, the first hands over the
        // one from construction.
        if (gPluginFactory)
        {
            gPluginFactory->addRef();
            return gPluginFactory;
        }
        static const PFactoryInfo sInfo(kVendor, "", "", PFactoryInfo::kUnicode);
        static const PClassInfo2 sClass(reinterpret_cast<const char*>(kCid),
                                        PClassInfo::kManyInstances, kVstAudioEffectClass, kName, 0,
                                        "Instrument|Synth", nullptr, "1.2.3", "VST 3.7.5");
        gPluginFactory = new CPluginFactory(sInfo);
        gPluginFactory->registerClass(&sClass, &Talvesk::TestSynth::CreateSynth);
        return gPluginFactory;
    }

    SMTG_EXPORT_SYMBOL Talvesk::Vst2::AEffect*
    VSTPluginMain(Talvesk::Vst2::audioMasterCallback inHost)
    {
        // A host that passes no callback or answers 0 to the version query gets no effect.
        if (!inHost || inHost(nullptr, Talvesk::Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;
        IPluginFactory* factory = GetPluginFactory();
        TUID cid;
        // Copies the 16 bytes of a TUID, leaving out the terminating zero of kCid.
        std::memcpy(cid, Talvesk::TestSynth::kCid, sizeof(cid));
        Talvesk::Vst2::AEffect* effect = Talvesk::WrapperLib::CreateVst2Wrapper(
            factory, cid, Talvesk::TestSynth::kVst2Id, inHost);
        // Gives back the reference GetPluginFactory handed out above.
        factory->release();
        return effect;
    }

    SMTG_EXPORT_SYMBOL Talvesk::Vst2::AEffect* MAIN(Talvesk::Vst2::audioMasterCallback inHost)
    {
        return VSTPluginMain(inHost);
    }
}
