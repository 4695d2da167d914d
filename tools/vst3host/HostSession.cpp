/*
 * Runs one VST3 plug-in instance as a small stereo host would. Create builds the component, its
 * controller and the queues; Start sets up buses, buffers and processing; Stop and the destructor
 * take this down in reverse. SetParameter and QueueMidi collect changes and events that the next
 * Process hands to the plug-in and then clears. Process feeds silence, keeps a running position at
 * a fixed 120 BPM and copies out the first output bus. The module has to outlive the session,
 * since the instance's code lives in it.
 */
#include "tools/vst3host/HostSession.h"

#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include <base/source/fstring.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>

namespace Talvesk::Vst3Host
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr int32 kMaxEvents = 4096;
constexpr int32 kMaxPoints = 64;

// Not through the SDK's strings: their conversion shares one converter without a lock, and a
// host creates instances on several threads at once.
std::string Utf8(const TChar* inText)
{
    // utf16to8 appends to text as it goes, so what was converted before an exception is kept. A
    // null pointer gives an empty string.
    std::string text;
    if (inText == nullptr)
        return text;
    const TChar* end = inText;
    while (*end != 0)
        ++end;
    try
    {
        utf8::utf16to8(inText, end, std::back_inserter(text));
    }
    catch (const utf8::exception&)
    {
        // A broken surrogate ends the text where the valid part ends.
    }
    return text;
}

class CToolHostApplication final : public HostApplication
{
public:
    tresult PLUGIN_API getName(String128 outName) override
    {
        // Copied by hand: the SDK's string conversion shares one converter without a lock, and
        // instances ask for the name on several threads at once.
        const char name[] = "kv-vst3host";
        // sizeof counts the terminating zero, so 12 units are written for the 11 characters and
        // outName ends properly. Widening each char is enough because the name is ASCII.
        for (size_t i = 0; i < sizeof(name); ++i)
            outName[i] = static_cast<char16>(name[i]);
        return kResultOk;
    }
};
} // namespace

// Takes the first matching class in factory order. The outputs keep their old values when none
// matches.
bool FindAudioModuleClass(const FactoryDescription& inDescription, std::string& outCidHex,
                          std::string& outName)
{
    for (const ClassDescription& cls : inDescription.mClasses)
        if (cls.mCategory == kVstAudioEffectClass)
        {
            outCidHex = cls.mCid;
            outName = cls.mName;
            return true;
        }
    return false;
}

CHostSession::CHostSession() = default;

std::unique_ptr<CHostSession>
CHostSession::Create(CHostModule& inModule, const std::string& inCidHex, std::string& outError)
{
    // The factory wants the 16 raw bytes, so the text form is turned back first.
    TUID cid;
    if (!CidFromHex(inCidHex, cid))
    {
        outError = "invalid class id \"" + inCidHex + "\"";
        return nullptr;
    }
    std::unique_ptr<CHostSession> session(new CHostSession());
    session->mHostContext = std::make_unique<CToolHostApplication>();
    IPluginFactory* factory = inModule.Factory();
    void* object = nullptr;
    if (factory->createInstance(reinterpret_cast<FIDString>(cid), IComponent::iid, &object) !=
            kResultOk ||
        !object)
    {
        outError = "the factory created no component of class " + inCidHex;
        return nullptr;
    }
    // createInstance hands over a reference, and owned takes it without adding another. From here
    // the session's destructor releases the instance on each early return, and terminates it
    // unless mComponent was cleared.
    session->mComponent = owned(static_cast<IComponent*>(object));
    if (session->mComponent->initialize(session->mHostContext.get()) != kResultOk)
    {
        // Nothing to terminate: the instance is released as it is.
        session->mComponent = nullptr;
        outError = "initialize failed";
        return nullptr;
    }
    session->mProcessor = FUnknownPtr<IAudioProcessor>(session->mComponent);
    if (!session->mProcessor)
    {
        outError = "the component is no audio processor";
        return nullptr;
    }
    // A plug-in may implement component and controller in one object. This query finds that case
    // first, and such a controller needs no initialize or terminate of its own.
    session->mController = FUnknownPtr<IEditController>(session->mComponent);
    if (!session->mController)
    {
        TUID controllerCid;
        // Failing to get a controller here is not an error: the session goes on without one, has
        // no parameters, and ParameterValue returns 0.
        if (session->mComponent->getControllerClassId(controllerCid) == kResultOk &&
            factory->createInstance(reinterpret_cast<FIDString>(controllerCid),
                                    IEditController::iid, &object) == kResultOk &&
            object)
        {
            session->mController = owned(static_cast<IEditController*>(object));
            if (session->mController->initialize(session->mHostContext.get()) != kResultOk)
            {
                session->mController = nullptr;
                outError = "the edit controller failed to initialise";
                return nullptr;
            }
            // Set after a successful initialize only, because the destructor terminates the
            // controller by this flag.
            session->mSeparateController = true;
            MemoryStream state;
            if (session->mComponent->getState(&state) == kResultOk)
            {
                // getState leaves the stream at its end. Without the rewind the controller would
                // read nothing and its values would not match the component's.
                state.seek(0, IBStream::kIBSeekSet, nullptr);
                session->mController->setComponentState(&state);
            }
        }
    }
    if (session->mController)
    {
        // The mapping is an optional interface. When it is absent, QueueMidi reports controllers,
        // channel pressure and pitch bend as not delivered.
        session->mMidiMapping = FUnknownPtr<IMidiMapping>(session->mController);
        const int32 count = session->mController->getParameterCount();
        for (int32 i = 0; i < count; ++i)
        {
            ParameterInfo info{};
            // Parameters that give no information are left out, so an index into mParameters may
            // differ from the controller's index; look them up by id.
            if (session->mController->getParameterInfo(i, info) != kResultOk)
                continue;
            session->mParameters.push_back({info.id, Utf8(info.title), Utf8(info.units),
                                            info.stepCount, info.defaultNormalizedValue, info.flags,
                                            info.unitId});
        }
    }
    session->mHasEventInput = session->mComponent->getBusCount(kEvent, kInput) > 0;
    // The extra one keeps the size above zero for a plug-in without parameters.
    session->mInputChanges = std::make_unique<Vst3Hosting::ParameterChanges>(
        static_cast<int32>(session->mParameters.size()) + 1, kMaxPoints);
    session->mOutputChanges = std::make_unique<Vst3Hosting::ParameterChanges>(
        static_cast<int32>(session->mParameters.size()) + 1, kMaxPoints);
    session->mEvents = std::make_unique<Vst3Hosting::EventList>(kMaxEvents);
    return session;
}

// Processing stops first, then a separate controller is terminated before the component. A
// controller inside the component is covered by the component's own terminate. The host context
// goes last because both were given its bare pointer in initialize.
CHostSession::~CHostSession()
{
    Stop();
    if (mSeparateController && mController)
        mController->terminate();
    mMidiMapping = nullptr;
    mController = nullptr;
    mProcessor = nullptr;
    if (mComponent)
        mComponent->terminate();
    mComponent = nullptr;
    mHostContext.reset();
}

void CHostSession::ReleaseWithoutTerminate()
{
    // With mActive false and the pointers null, the later destructor skips Stop's calls and both
    // terminate calls. Start, GetState and SetState use mComponent unchecked, so they are not to
    // be called afterwards.
    mActive = false;
    mMidiMapping = nullptr;
    mController = nullptr;
    mProcessor = nullptr;
    mComponent = nullptr;
    mHostContext.reset();
}

// The result points into mParameters and is good as long as that vector is unchanged; an unknown
// id gives null.
const ParameterDescription* CHostSession::FindParameter(uint32_t inId) const
{
    for (const auto& p : mParameters)
        if (p.mId == inId)
            return &p;
    return nullptr;
}

bool CHostSession::Start(double inSampleRate, int32_t inMaxBlock, bool inOffline,
                         std::string& outError)
{
    // Bus arrangements and the process setup may be changed only while the component is inactive,
    // so a running session is stopped before anything else.
    Stop();
    mSampleRate = inSampleRate;
    mMaxBlock = inMaxBlock;
    mOffline = inOffline;
    const int32 inBuses = mComponent->getBusCount(kAudio, kInput);
    const int32 outBuses = mComponent->getBusCount(kAudio, kOutput);
    if (outBuses < 1)
    {
        outError = "the class has no audio output";
        return false;
    }
    SpeakerArrangement stereoIn[1] = {SpeakerArr::kStereo};
    SpeakerArrangement stereoOut[1] = {SpeakerArr::kStereo};
    // A refusal is not fatal: prepare asks for the real channel counts afterwards, and Process
    // copes with mono. Just the first bus of each direction is arranged and activated.
    if (mProcessor->setBusArrangements(stereoIn, inBuses > 0 ? 1 : 0, stereoOut, 1) != kResultOk)
        std::fprintf(stderr, "kv-vst3host: the plug-in refused stereo buses; using its own\n");
    mComponent->activateBus(kAudio, kOutput, 0, true);
    if (inBuses > 0)
        mComponent->activateBus(kAudio, kInput, 0, true);
    if (mHasEventInput)
        mComponent->activateBus(kEvent, kInput, 0, true);

    // Builds the buffers of one direction. Buses that are not activated get their entry too, since
    // process expects one for each bus. A stereo input and a stereo output with blocks of 512 make
    // four scratch buffers of 512 floats.
    const auto prepare = [&](BusDirection inDirection, int32 inCount,
                             std::vector<AudioBusBuffers>& outBusBuffers,
                             std::vector<std::vector<float*>>& outPointers)
    {
        outBusBuffers.assign(static_cast<size_t>(std::max(inCount, 0)), AudioBusBuffers{});
        outPointers.assign(outBusBuffers.size(), {});
        for (size_t b = 0; b < outBusBuffers.size(); ++b)
        {
            BusInfo info{};
            // A bus whose information cannot be read counts as having no channels.
            const int32 channels = mComponent->getBusInfo(kAudio, inDirection,
                                                          static_cast<int32>(b), info) == kResultOk
                                       ? std::max<int32>(info.channelCount, 0)
                                       : 0;
            for (int32 c = 0; c < channels; ++c)
            {
                mScratch.emplace_back(static_cast<size_t>(inMaxBlock), 0.0f);
                outPointers[b].push_back(mScratch.back().data());
            }
            outBusBuffers[b].numChannels = channels;
            // Taken after the inner vector is complete, as push_back could move its storage. The
            // pointer vectors must then stay untouched until the next Start.
            outBusBuffers[b].channelBuffers32 = outPointers[b].data();
        }
    };
    mScratch.clear();
    // Just a starting capacity: growing beyond 64 moves the inner vectors, and a moved vector
    // keeps its storage, so the pointers stored above stay good.
    mScratch.reserve(64);
    prepare(kInput, inBuses, mInputs, mInputPointers);
    prepare(kOutput, outBuses, mOutputs, mOutputPointers);

    ProcessSetup setup{inOffline ? kOffline : kRealtime, kSample32, inMaxBlock, inSampleRate};
    if (mProcessor->setupProcessing(setup) != kResultOk)
    {
        outError = "setupProcessing refused " + std::to_string(inSampleRate) + " Hz, block " +
                   std::to_string(inMaxBlock);
        return false;
    }
    if (mComponent->setActive(true) != kResultOk)
    {
        outError = "setActive(true) failed";
        return false;
    }
    // Set once activation has succeeded, so Stop does not deactivate a component that never became
    // active.
    mActive = true;
    // The result is not checked because plug-ins may answer kNotImplemented here and still
    // process.
    mProcessor->setProcessing(true);
    mPosition = 0;
    return true;
}

// Does nothing when the session is not running, so Start and the destructor can call it freely.
// The two calls mirror the end of Start in reverse.
void CHostSession::Stop()
{
    if (!mActive)
        return;
    mActive = false;
    mProcessor->setProcessing(false);
    mComponent->setActive(false);
}

// The value is normalized, 0 to 1. The controller takes it at once, while the processor gets it at
// offset 0 of the next Process; the two halves may be separate objects, so both need telling.
void CHostSession::SetParameter(uint32_t inId, double inValue)
{
    if (mController)
        mController->setParamNormalized(inId, inValue);
    if (!mInputChanges->Add(inId, 0, inValue))
        ++mDropped;
}

// Reads the controller, so a value from SetParameter shows before a block has run. Changes the
// processor reports are cleared in Process and do not arrive here.
double CHostSession::ParameterValue(uint32_t inId) const
{
    return mController ? mController->getParamNormalized(inId) : 0.0;
}

// Returns whether the message has a route to the plug-in, not whether it found room: a full queue
// still gives true and raises mDropped. Program changes and system messages have no route here.
// The low four bits are the channel, so 0x93 is a note-on for channel 3, counted from 0.
bool CHostSession::QueueMidi(int32_t inOffset, uint8_t inStatus, uint8_t inData1, uint8_t inData2)
{
    const auto channel = static_cast<int16>(inStatus & 0x0F);
    const auto mapped = [&](CtrlNumber inNumber, double inValue)
    {
        // Starting from kNoParamId makes a mapping that reports success without naming a parameter
        // count as unmapped.
        ParamID id = kNoParamId;
        if (!mMidiMapping ||
            mMidiMapping->getMidiControllerAssignment(0, channel, inNumber, id) != kResultOk ||
            id == kNoParamId)
            return false;
        if (!mInputChanges->Add(id, inOffset, inValue))
            ++mDropped;
        return true;
    };
    Event event{};
    event.sampleOffset = inOffset;
    switch (inStatus & 0xF0)
    {
    case 0x90:
        // By MIDI convention a note-on with velocity 0 is a note-off, so it falls through and is
        // sent with release velocity 0. Velocity 100 gives 100 / 127, about 0.787.
        if (inData2 > 0)
        {
            event.type = Event::kNoteOnEvent;
            event.noteOn = {channel, static_cast<int16>(inData1), 0.0f, inData2 / 127.0f, 0, -1};
            break;
        }
        [[fallthrough]];
    case 0x80:
        event.type = Event::kNoteOffEvent;
        event.noteOff = {channel, static_cast<int16>(inData1),
                         (inStatus & 0xF0) == 0x80 ? inData2 / 127.0f : 0.0f, -1, 0.0f};
        break;
    case 0xA0:
        event.type = Event::kPolyPressureEvent;
        event.polyPressure = {channel, static_cast<int16>(inData1), inData2 / 127.0f, -1};
        break;
    case 0xB0:
        // Controllers become parameter changes and return before the event bus test, so they work
        // for a plug-in without an event input.
        return mapped(static_cast<CtrlNumber>(inData1), inData2 / 127.0);
    case 0xD0:
        return mapped(kAfterTouch, inData1 / 127.0);
    case 0xE0:
        // The two 7-bit halves form 0 to 16383. The centre, 0x40 and 0x00, is 8192 / 16383, just
        // above 0.5.
        return mapped(kPitchBend, ((inData2 << 7) | inData1) / 16383.0);
    default:
        return false;
    }
    if (!mHasEventInput)
        return false;
    if (mEvents->addEvent(event) != kResultOk)
        ++mDropped;
    return true;
}

bool CHostSession::Process(int32_t inFrames, float* outLeft, float* outRight)
{
    // The scratch buffers hold mMaxBlock samples, so a longer block would run past them. A refusal
    // leaves the output arrays unwritten and the queues unchanged.
    if (!mActive || inFrames <= 0 || inFrames > mMaxBlock)
        return false;
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                    ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kContTimeValid;
    context.sampleRate = mSampleRate;
    context.projectTimeSamples = mPosition;
    context.continousTimeSamples = mPosition;
    context.tempo = 120.0;
    // At 120 BPM two quarter notes pass each second: position 24000 at 48000 Hz gives 1.0.
    context.projectTimeMusic = static_cast<double>(mPosition) / mSampleRate * 2.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;

    // Cleared for each block because a plug-in may write into its input buffers, and because
    // outputs it leaves alone should be silent.
    for (auto& channel : mScratch)
        std::fill(channel.begin(), channel.begin() + inFrames, 0.0f);
    ProcessData data;
    data.processMode = mOffline ? kOffline : kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = inFrames;
    data.numInputs = static_cast<int32>(mInputs.size());
    data.numOutputs = static_cast<int32>(mOutputs.size());
    data.inputs = mInputs.empty() ? nullptr : mInputs.data();
    data.outputs = mOutputs.data();
    data.inputParameterChanges = mInputChanges.get();
    data.outputParameterChanges = mOutputChanges.get();
    data.inputEvents = mEvents.get();
    data.processContext = &context;
    const bool ok = mProcessor->process(data) == kResultOk;
    // Cleared even when process failed, so a change or event is offered to one block and not
    // repeated in the next.
    mInputChanges->Clear();
    mOutputChanges->Clear();
    mEvents->Clear();
    mDropped += mInputChanges->TakeDropped() + mEvents->TakeDropped();
    // The position moves on after a failed block too, which keeps the timeline continuous for the
    // caller.
    mPosition += inFrames;

    // Start insists on an output bus, so index 0 exists. A mono bus is copied to both sides, and a
    // bus without channels gives silence.
    const auto& main = mOutputPointers[0];
    for (int32 i = 0; i < inFrames; ++i)
    {
        outLeft[i] = main.empty() ? 0.0f : main[0][i];
        outRight[i] = main.size() < 2 ? outLeft[i] : main[1][i];
    }
    return ok;
}

bool CHostSession::GetState(std::string& outState, std::string& outError)
{
    MemoryStream stream;
    if (mComponent->getState(&stream) != kResultOk)
    {
        outError = "getState failed";
        return false;
    }
    // The state is raw bytes and may contain zeros, hence the explicit length.
    outState.assign(stream.getData(), static_cast<size_t>(stream.getSize()));
    return true;
}

bool CHostSession::SetState(const std::string& inState, std::string& outError)
{
    // The stream works on the memory it is given and wants it writable. The copy is declared
    // before the stream, so it outlives it.
    std::string bytes = inState;
    MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
    if (mComponent->setState(&stream) != kResultOk)
    {
        outError = "setState refused the state";
        return false;
    }
    if (mSeparateController)
    {
        // The component has moved the read position, so a separate controller needs the stream
        // from the start. A controller in the same object has already seen the state.
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        mController->setComponentState(&stream);
    }
    return true;
}

uint32_t CHostSession::LatencySamples() const
{
    // Returns 0 once ReleaseWithoutTerminate has dropped the processor.
    return mProcessor ? mProcessor->getLatencySamples() : 0;
}

std::string FormatParameters(const std::vector<ParameterDescription>& inParameters)
{
    std::ostringstream out;
    out << "Parameters: " << inParameters.size() << "\n";
    for (const ParameterDescription& p : inParameters)
    {
        char line[128];
        std::snprintf(line, sizeof(line), "  %10u  default %.6f  steps %d  unit %d  flags 0x%x  ",
                      p.mId, p.mDefault, p.mStepCount, p.mUnitId, static_cast<unsigned>(p.mFlags));
        // The title is streamed separately because its length is the plug-in's choice; the fixed
        // buffer holds the numeric columns only.
        out << line << p.mTitle;
        if (!p.mUnits.empty())
            out << " [" << p.mUnits << "]";
        out << "\n";
    }
    return out.str();
}
} // namespace Talvesk::Vst3Host
