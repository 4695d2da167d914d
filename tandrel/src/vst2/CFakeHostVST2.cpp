/*
 * Hosts a VST2 effect inside the AAX plug-in. The constructor loads it, Init and Setup prepare it,
 * Process runs audio, MIDI and transport data through it, and Quit or the destructor unloads it.
 * Calls from the effect arrive in Answer, which forwards parameter changes to the owner, MIDI to
 * the context that Process published in mContext, and resizes to the view container. mTime is
 * shared too: Process fills it and Answer gives the effect its address. mEffect points into
 * mPlugin, so it is cleared before the plug-in is released.
 */
#include "tandrel/src/vst2/CFakeHostVST2.h"

#include "tandrel/src/TandrelModule.h"
#include "tandrel/src/Tandrel_AlgContext.h"
#include "tandrel/src/Tandrel_Parameters.h"
#include "tandrel/src/aax/AAXHostServices.h"

#include "basictools/log/CLog.h"
#include "tools/vst2host/Vst2Plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Talvesk::Tandrel
{
using namespace Vst2;

namespace
{
constexpr const char* kCategory = "fakehost";
constexpr const char* kSourceName = "CFakeHostVST2";
// GetState adds this to the chunk's length and SetState takes it off, so both must use the same
// number: 100 bytes of chunk are reported as 160.
constexpr int32_t kRecordOverhead = 60;
// Converts the transport's ticks to quarter notes: 480000 ticks are 0.5.
constexpr double kTicksPerQuarter = 960000.0;
constexpr int32_t kDiagnosticFrames = 512;

// Host opcodes our VST2 declarations do not name.
constexpr std::int32_t kAudioMasterProcessEvents = 8;
constexpr std::int32_t kAudioMasterSizeWindow = 15;

// The editor's rectangle as effEditGetRect gives it.
struct EditorRect
{
    // The effect hands out a pointer to its own rectangle, so the order and 16-bit width of these
    // fields are fixed by VST2.
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// Words for the log; an answer outside -1, 0 and 1 gets the question marks.
const char* CanDoText(VstIntPtr inAnswer)
{
    switch (inAnswer)
    {
    case -1:
        return "definitely not!";
    case 1:
        return "yes";
    case 0:
        return "don't know";
    default:
        return "?????";
    }
}
} // namespace

CFakeHostVST2::CFakeHostVST2(Tandrel_Parameters& inOwner, const std::string& inPath)
    : IFakeHost(inOwner)
{
    TLOG("bundle", eLogInfo, "HOST> Load library...");
    std::string error;
    // The callback captures this, so the object must stay at its address while the plug-in is
    // loaded. An effect may call back while Load is still running, before mEffect is set.
    mPlugin = Vst2Host::CVst2Plugin::Load(
        inPath, error,
        [this](std::int32_t inOpcode, std::int32_t inIndex, VstIntPtr inValue, void* inPtr,
               float inOpt, VstIntPtr& outResult)
        { return Answer(inOpcode, inIndex, inValue, inPtr, inOpt, outResult); });
    if (!mPlugin)
    {
        TLOG("process", eLogNotice, "Library not found - Path = " << inPath);
        TLOG("bundle", eLogError, "Failed to create effect instance (" << inPath << "): " << error);
        return;
    }
    TLOG("process", eLogNotice, "Loaded.");
    mEffect = &mPlugin->Effect();
    TLOG("bundle", eLogNotice, "Audio Effect ok");
}

CFakeHostVST2::~CFakeHostVST2()
{
    TLOG("bundle", eLogInfo, "HOST> Unload library...");
    // Clearing mEffect first makes Answer treat calls made during unloading like those made before
    // loading ended.
    mEffect = nullptr;
    mPlugin.reset();
}

VstIntPtr CFakeHostVST2::Dispatch(std::int32_t inOpcode, std::int32_t inIndex, VstIntPtr inValue,
                                  void* inPtr, float inOpt)
{
    return mPlugin ? mPlugin->Dispatch(inOpcode, inIndex, inValue, inPtr, inOpt) : 0;
}

bool CFakeHostVST2::Answer(std::int32_t inOpcode, std::int32_t inIndex, VstIntPtr inValue,
                           void* inPtr, float inOpt, VstIntPtr& outResult)
{
    // The default answer is 0, and each path returns true, so an opcode with no case of its own is
    // answered with 0.
    outResult = 0;
    switch (inOpcode)
    {
    // These need no effect and come ahead of the mEffect test because an effect may ask for them,
    // the version above all, while it is being created. The cases after that test get 0 until an
    // effect is in place.
    case audioMasterVersion:
        outResult = kVstVersion;
        return true;
    case audioMasterIdle:
        outResult = 1;
        return true;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (inPtr)
        {
            // strncpy writes no terminator when the name fills all 63 bytes, so the 64th is set by
            // hand. The effect's buffer must hold 64.
            std::strncpy(static_cast<char*>(inPtr), HostApplicationName(), 63);
            static_cast<char*>(inPtr)[63] = 0;
        }
        outResult = 1;
        return true;
    default:
        break;
    }
    if (!mEffect)
        return true;
    switch (inOpcode)
    {
    case audioMasterAutomate:
    {
        TLOG(kCategory, eLogDebug,
             "Plugin asked us to automate parameter " << inIndex << " " << inOpt);
        // The owner's parameter id is the effect's index in decimal, so index 3 becomes the text
        // 3. The owner passes the value to the automation delegate when it has one; nothing is set
        // in the effect here.
        const std::string id = std::to_string(inIndex);
        const AAX_Result res = mOwner.SetParameterNormalizedValue(id.c_str(), inOpt);
        AAX_CHECK_REPORT(res == AAX_SUCCESS, kSourceName);
        return true;
    }
    case audioMasterGetTime:
        // The effect reads mTime in place after this returns, so it has to be a member and not a
        // local.
        outResult = reinterpret_cast<VstIntPtr>(&mTime);
        return true;
    case kAudioMasterProcessEvents:
    {
        // Set while Process runs; events that find no context are dropped. The acquire pairs with
        // the release store in Process.
        const Tandrel_AlgContext* context = mContext.load(std::memory_order_acquire);
        const auto* events = static_cast<const VstEvents*>(inPtr);
        if (!context || !context->mMIDIOutNodeP || !events || events->numEvents <= 0)
            return true;
        for (std::int32_t i = 0; i < events->numEvents; ++i)
        {
            const VstEvent* event = events->events[i];
            if (!event || event->type != kVstMidiType)
                continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            AAX_CMidiPacket packet{};
            packet.mTimestamp = static_cast<uint32_t>(std::max(midi->deltaFrames, 0));
            // Holds the copy within the four bytes of midiData, as byteSize comes from the effect
            // and may give the size of the whole event.
            packet.mLength = static_cast<uint32_t>(std::clamp(midi->byteSize, 0, 4));
            std::memcpy(packet.mData, midi->midiData, packet.mLength);
            packet.mIsImmediate = 0;
            context->mMIDIOutNodeP->PostMIDIPacket(&packet);
        }
        return true;
    }
    case kAudioMasterSizeWindow:
        TLOG("gui", eLogInfo,
             "VST2 - staticHostCallback - audioMasterSizeWindow " << inIndex << " " << inValue);
        // The index carries the width and the value the height. Without an open view, or with a
        // size below 1, nothing is resized, yet the effect still gets 1.
        if (mViewContainer && inIndex >= 1 && inValue >= 1)
        {
            AAX_Point size;
            size.vert = static_cast<float>(inValue);
            size.horz = static_cast<float>(inIndex);
            mViewContainer->SetViewSize(size);
        }
        outResult = 1;
        return true;
    case audioMasterGetSampleRate:
        TLOG(kCategory, eLogWarning, "VST2 - audioMasterGetSampleRate ");
        outResult = static_cast<VstIntPtr>(mTime.sampleRate);
        return true;
    default:
        TLOG(kCategory, eLogDebug, "VST2 - staticHostCallback - .. opcode = " << inOpcode);
        return true;
    }
}

void CFakeHostVST2::Init()
{
    if (!mEffect)
        return;
    TLOG("bundle", eLogDebug, "HOST> Create effect done");
    mEffect->user = this;
    Dispatch(effMainsChanged, 0, 1);
    // The effect is switched on before the diagnostics, which leave it off; Setup ends by
    // switching it on.
    if (CLog::Get().IsEnabled("bundle", eLogDebug))
        RunDiagnostics();
    // Diagnostics may have selected other programs on the way, so the first one is chosen
    // afterwards.
    Dispatch(effSetProgram, 0, 0);
    // Allocated here so that SendMidi can reuse them during processing. Until they exist SendMidi
    // sends nothing.
    mEvents = std::make_unique<VstEvents>();
    mMidiEvent = std::make_unique<VstMidiEvent>();
    std::memset(mEvents.get(), 0, sizeof(VstEvents));
    std::memset(mMidiEvent.get(), 0, sizeof(VstMidiEvent));
    // As long as the longest piece Process hands out, since they stand in for whole channels
    // there. Init therefore has to come before Process.
    mSilence.assign(kMaxPiece, 0.0f);
    mSink.assign(kMaxPiece, 0.0f);
}

// Called by Init with a loaded effect, which it does not check again. Besides logging, it may
// change the current program, runs five blocks and leaves the effect switched off.
void CFakeHostVST2::RunDiagnostics()
{
    TLOG("init", eLogDebug, "*** This is a 64 Bit Build! ***");
    TLOG("init", eLogDebug,
         "VstIntPtr = " << sizeof(VstIntPtr) << " Bytes, VstInt32 = " << sizeof(std::int32_t)
                        << " Bytes, Pointer = " << sizeof(void*)
                        << " Bytes, AEffect = " << sizeof(AEffect) << " Bytes");
    TLOG("init", eLogDebug, "HOST> Init check sequence...");
    TLOG("init", eLogDebug, "HOST> Gathering properties...");
    TLOG("init", eLogDebug, "Name = " << mPlugin->Text(effGetEffectName));
    TLOG("init", eLogDebug, "Vendor = " << mPlugin->Text(effGetVendorString));
    TLOG("init", eLogDebug, "Product = " << mPlugin->Text(effGetProductString));
    TLOG("init", eLogDebug, "numPrograms = " << mEffect->numPrograms);
    TLOG("init", eLogDebug, "numParams = " << mEffect->numParams);
    TLOG("init", eLogDebug, "numInputs = " << mEffect->numInputs);
    TLOG("init", eLogDebug, "numOutputs = " << mEffect->numOutputs);
    for (std::int32_t i = 0; i < mEffect->numPrograms; ++i)
    {
        char name[256] = {};
        // Effects that do not answer the indexed query are asked by selecting the program first,
        // which changes the current one.
        if (Dispatch(effGetProgramNameIndexed, i, 0, name) == 0)
        {
            Dispatch(effSetProgram, 0, i);
            Dispatch(effGetProgramName, 0, 0, name);
        }
        name[sizeof(name) - 1] = 0;
        TLOG("init", eLogDebug, "Program " << i << ": " << name);
    }
    TLOG("init", eLogDebug, "Iterate Program OK");
    for (std::int32_t i = 0; i < mEffect->numParams; ++i)
        TLOG("init", eLogDebug,
             "Param " << i << ": " << mPlugin->Text(effGetParamName, i) << "["
                      << mPlugin->Text(effGetParamDisplay, i) << ","
                      << mPlugin->Text(effGetParamLabel, i)
                      << "] normalized = " << mEffect->getParameter(mEffect, i));
    TLOG("init", eLogDebug, "Iterate parameters OK");
    for (const char* name : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"})
    {
        TLOG("init", eLogDebug, "Can do " << name);
        TLOG("init", eLogDebug, CanDoText(Dispatch(effCanDo, 0, 0, const_cast<char*>(name))));
        TLOG("init", eLogDebug, "");
    }
    TLOG("init", eLogDebug, "Can-Do OK");
    // One buffer per channel, inputs first: with 2 inputs and 2 outputs, 0 and 1 are inputs, 2 and
    // 3 outputs. The pointers taken below rely on this vector not growing afterwards.
    std::vector<std::vector<float>> buffers(
        static_cast<size_t>(std::max(mEffect->numInputs, 0) + std::max(mEffect->numOutputs, 0)),
        std::vector<float>(kDiagnosticFrames, 0.0f));
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    for (size_t i = 0; i < buffers.size(); ++i)
        (static_cast<std::int32_t>(i) < mEffect->numInputs ? inputs : outputs)
            .push_back(buffers[i].data());
    TLOG("init", eLogDebug, "HOST> Resume effect...");
    Dispatch(effMainsChanged, 0, 1);
    for (int i = 0; i < 5; ++i)
    {
        TLOG("init", eLogDebug, "HOST> Process Replacing...");
        if (mEffect->processReplacing)
            mEffect->processReplacing(mEffect, inputs.empty() ? nullptr : inputs.data(),
                                      outputs.empty() ? nullptr : outputs.data(),
                                      kDiagnosticFrames);
    }
    TLOG("init", eLogDebug, "HOST> Suspend effect...");
    Dispatch(effMainsChanged, 0, 0);
    TLOG("init", eLogDebug, "HOST> Done...");
}

void CFakeHostVST2::Setup()
{
    if (!mEffect)
        return;
    float rate = 44100.0f;
    if (AAX_IController* controller = mOwner.Controller())
    {
        const AAX_Result res = controller->GetSampleRate(&rate);
        AAX_CHECK_REPORT(res == AAX_SUCCESS, kSourceName);
        // Written as a negated comparison so that NaN fails as well as zero and negative rates;
        // isfinite catches infinity.
        if (!(rate > 0.0f) || !std::isfinite(rate))
            rate = 44100.0f;
    }
    else
        TLOG_AT("warning", eLogNotice, " Setup hard-coded to 44100");
    mTime.sampleRate = rate;
    // VST2 sets the sample rate while the effect is off, hence the sequence off, rate, on.
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(effMainsChanged, 0, 1);
}

void CFakeHostVST2::Quit()
{
    mEvents.reset();
    mMidiEvent.reset();
    TLOG_AT(kCategory, eLogInfo, "");
    if (!mEffect)
        return;
    Dispatch(effMainsChanged, 0, 0);
    // Closing the effect is the VST2 host's: it closes and unloads it.
    mEffect = nullptr;
    mPlugin.reset();
}

std::string CFakeHostVST2::GetVendorString()
{
    return mEffect ? mPlugin->Text(effGetVendorString) : std::string();
}

// Reads the low 32 bits as four bytes, highest first, skipping leading zero bytes but keeping
// later ones: 0x00010203 gives V1.2.3, and 0x01000200 gives V1.0.2.0. A version of 0 gives an
// empty string.
std::string CFakeHostVST2::FormatVendorVersion(VstIntPtr inVersion)
{
    const auto version = static_cast<uint32_t>(inVersion);
    if (version == 0)
        return {};
    std::string text = "V";
    bool started = false;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const uint32_t byte = (version >> shift) & 0xFF;
        if (!started && byte == 0)
            continue;
        if (started)
            text += '.';
        text += std::to_string(byte);
        started = true;
    }
    return text;
}

std::string CFakeHostVST2::GetVendorVersion()
{
    if (!mEffect)
        return {};
    const VstIntPtr version = Dispatch(effGetVendorVersion);
    TLOG(kCategory, eLogDebug, "Vendor version = _" << version << "_");
    return FormatVendorVersion(version);
}

int32_t CFakeHostVST2::GetUniqueID()
{
    return mEffect ? mEffect->uniqueID : -1;
}

int32_t CFakeHostVST2::GetParameterCount()
{
    return mEffect ? mEffect->numParams : -1;
}

// The outputs are untouched when it returns false. Parameters are reported as automatable without
// asking the effect.
bool CFakeHostVST2::GetParameterInfo(int32_t inID, std::string& outName, float& outValue,
                                     bool& outAutomatable)
{
    if (!mEffect)
        return false;
    if (!TCHECK_MSG(0 <= inID && inID < GetParameterCount(), kCategory,
                    "Bad access to parameters info" << TLOG_VALUE(inID)
                                                    << TLOG_VALUE(GetParameterCount())))
        return false;
    outName = mPlugin->Text(effGetParamName, inID);
    outValue = mEffect->getParameter(mEffect, inID);
    outAutomatable = true;
    return true;
}

void CFakeHostVST2::SendMidi(const Tandrel_AlgContext& inContext, int32_t inStart, int32_t inFrames)
{
    AAX_CMidiStream* stream =
        inContext.mMIDIInNodeP ? inContext.mMIDIInNodeP->GetNodeBuffer() : nullptr;
    if (!stream || !stream->mBuffer || !mEvents || !mMidiEvent)
        return;
    const auto last = static_cast<uint32_t>(inStart + inFrames);
    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        const uint32_t timestamp =
            inStart == 0 && packet.mTimestamp >= last ? last - 1 : packet.mTimestamp;
        if (timestamp < static_cast<uint32_t>(inStart) || timestamp >= last)
            continue;
        TLOG("midi", eLogDebug, "VST2 > Push Input Event... NdNode = " << stream->mBufferSize);
        VstMidiEvent& event = *mMidiEvent;
        // One event object serves all packets. It is reset so that nothing of the last packet
        // remains, and the effect has to take what it needs during the Dispatch call below.
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        // The effect counts from the start of the piece: a timestamp of 700 with inStart 512
        // becomes 188.
        event.deltaFrames = static_cast<std::int32_t>(timestamp) - inStart;
        event.flags = packet.mIsImmediate ? 1 : 0; // realtime
        std::memcpy(event.midiData, packet.mData, 4);
        event.noteOffVelocity = static_cast<char>(packet.mData[2]);
        mEvents->numEvents = 1;
        mEvents->events[0] = reinterpret_cast<VstEvent*>(&event);
        Dispatch(effProcessEvents, 0, 0, mEvents.get());
    }
}

void CFakeHostVST2::Process(Tandrel_AlgContext& ioContext)
{
    if (!mEffect || !mEffect->processReplacing || !ioContext.mOutputPP)
        return;
    const int32_t samples = ioContext.mBufferSizeP ? *ioContext.mBufferSizeP : 0;
    if (samples <= 0)
        return;
    TLOG("process", eLogDebug, "VST2> Process Replacing...");
    // Assigned afresh on each call, so the playing bit set below does not outlast a stop.
    mTime.flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid;
    if (ioContext.mSampleRateP)
        mTime.sampleRate = static_cast<double>(*ioContext.mSampleRateP);
    if (AAX_ITransport* transport =
            ioContext.mTransportNodeP ? ioContext.mTransportNodeP->GetTransport() : nullptr)
    {
        bool playing = false;
        transport->IsTransportPlaying(&playing);
        if (playing)
            mTime.flags |= kVstTransportPlaying;
        int64_t location = 0;
        transport->GetCurrentNativeSampleLocation(&location);
        mTime.samplePos = static_cast<double>(location);
        transport->GetCurrentTempo(&mTime.tempo);
        transport->GetCurrentMeter(&mTime.timeSigNumerator, &mTime.timeSigDenominator);
        int64_t ticks = 0;
        transport->GetCurrentTickPosition(&ticks);
        mTime.ppqPos = static_cast<double>(ticks) / kTicksPerQuarter;
    }
    // Published before the effect runs, so that MIDI it sends from inside processReplacing finds
    // the output node in Answer.
    mContext.store(&ioContext, std::memory_order_release);

    // The AAX stems' channels first; silence and a sink for the effect's other channels.
    const int32_t layout = GetChannelLayout();
    // Layout 0 is one channel in and out, 1 is two in and out, and others are one in and two out.
    // With no input array the count is 0, so mInputPP is not indexed below.
    const int32_t hostInputs = ioContext.mInputPP ? (layout == 1 ? 2 : 1) : 0;
    const int32_t hostOutputs = layout == 0 ? 1 : 2;
    const int32_t inputs = std::clamp(mEffect->numInputs, 0, kMaxChannels);
    const int32_t outputs = std::clamp(mEffect->numOutputs, 0, kMaxChannels);
    // At 120 beats per minute and 48000 Hz this is 120 / 60 / 48000, so a piece starting at sample
    // 24000 lies one quarter further on.
    const double quartersPerSample =
        mTime.sampleRate > 0.0 ? mTime.tempo / 60.0 / mTime.sampleRate : 0.0;
    const double startPosition = mTime.samplePos;
    const double startQuarters = mTime.ppqPos;
    float* in[kMaxChannels];
    float* out[kMaxChannels];
    for (int32_t start = 0; start < samples; start += kMaxPiece)
    {
        const int32_t frames = std::min(kMaxPiece, samples - start);
        for (int32_t c = 0; c < inputs; ++c)
            in[c] = c < hostInputs && ioContext.mInputPP[c] ? ioContext.mInputPP[c] + start
                                                            : mSilence.data();
        for (int32_t c = 0; c < outputs; ++c)
            out[c] = c < hostOutputs && ioContext.mOutputPP[c] ? ioContext.mOutputPP[c] + start
                                                               : mSink.data();
        mTime.samplePos = startPosition + start;
        mTime.ppqPos = startQuarters + start * quartersPerSample;
        // VST2 expects the events of a block before its processReplacing call.
        SendMidi(ioContext, start, frames);
        mEffect->processReplacing(mEffect, inputs > 0 ? in : nullptr, out, frames);
    }
    // The context belongs to the caller, so no pointer to it is kept past this call.
    mContext.store(nullptr, std::memory_order_release);
}

void CFakeHostVST2::AddInputChangeForProcessing(int32_t inIndex, double inValue)
{
    // NaN is refused here because std::clamp below would let it through; 1.2 becomes 1.0. The
    // value reaches the effect at once, without a queue.
    if (!mEffect || inIndex < 0 || inIndex >= mEffect->numParams || std::isnan(inValue))
        return;
    TLOG("process", eLogDebug,
         "VST2> AddInputChangeForProcessing... " << inIndex << " " << inValue);
    mEffect->setParameter(mEffect, inIndex, static_cast<float>(std::clamp(inValue, 0.0, 1.0)));
}

void CFakeHostVST2::CloseEditor()
{
    TLOG_AT("gui", eLogInfo, "HOST> Close editor...");
    // Closed while the container is still set, so a resize the effect asks for during the call is
    // still handled.
    if (mEffect)
        Dispatch(effEditClose);
    mViewContainer = nullptr;
    mResizePending = false;
}

void CFakeHostVST2::CreateGUI(AAX_IViewContainer* inContainer)
{
    mResizePending = true;
    // Set before effEditOpen, as the effect may ask for a size while opening.
    mViewContainer = inContainer;
    if (!mEffect || !inContainer)
        return;
    EditorRect* rect = nullptr;
    Dispatch(effEditGetRect, 0, 0, &rect);
    Dispatch(effCanDo, 0, 0, const_cast<char*>("hasCockosViewAsConfig"));
    Dispatch(effEditOpen, 0, 0, inContainer->GetPtr());
}

void CFakeHostVST2::GetViewSize(float& outWidth, float& outHeight)
{
    if (!mEffect)
        return;
    TLOG_AT("gui", eLogInfo, "Ask Get View Size...");
    EditorRect* eRect = nullptr;
    Dispatch(effEditGetRect, 0, 0, &eRect);
    if (!TCHECK(eRect != nullptr, "gui"))
        return;
    outWidth = static_cast<float>(eRect->right - eRect->left);
    outHeight = static_cast<float>(eRect->bottom - eRect->top);
    TLOG("gui", eLogInfo, "VST2 Get View Size Width = " << outWidth << " - Height = " << outHeight);
    TLOG("gui", eLogDebug,
         TLOG_VALUE(eRect->bottom)
             << TLOG_VALUE(eRect->top) << TLOG_VALUE(eRect->right) << TLOG_VALUE(eRect->left));
}

int32_t CFakeHostVST2::TimerWakeup()
{
    if (!mEffect)
        return 0;
    Dispatch(effEditIdle);
    if (mResizePending && mViewContainer)
    {
        EditorRect* eRect = nullptr;
        Dispatch(effEditGetRect, 0, 0, &eRect);
        // Without a rectangle the flag stays set and the next wake-up tries again. After one
        // success the size is not sent from here until CreateGUI sets the flag anew.
        if (TCHECK(eRect != nullptr, "gui"))
        {
            TLOG("gui", eLogInfo,
                 "VST2 - TimerWakeup set view size to " << (eRect->bottom - eRect->top) << "x"
                                                        << (eRect->right - eRect->left));
            AAX_Point size;
            size.vert = static_cast<float>(eRect->bottom - eRect->top);
            size.horz = static_cast<float>(eRect->right - eRect->left);
            mViewContainer->SetViewSize(size);
            mResizePending = false;
        }
    }
    return 0;
}

// Works in two modes. With outData null it reports the record's size; with a buffer, ioSize is
// first the room available and then the size of the record. The chunk's memory belongs to the
// effect and is copied, not freed.
AAX_Result CFakeHostVST2::GetState(int32_t& ioSize, char* outData)
{
    if (!mEffect)
        return AAX_SUCCESS;
    void* chunk = nullptr;
    const VstIntPtr n = Dispatch(effGetChunk, 0, 0, &chunk);
    // The upper limit keeps n + kRecordOverhead within int32_t. A bad answer reports a size of 0
    // with AAX_SUCCESS, so callers must look at ioSize.
    if (n < 0 || n > std::numeric_limits<int32_t>::max() - kRecordOverhead || (n > 0 && !chunk))
    {
        TLOG(kCategory, eLogError, "GetState: the effect gave no chunk (" << n << " bytes)");
        ioSize = 0;
        return AAX_SUCCESS;
    }
    if (outData)
    {
        // A record smaller than the header gives a negative capacity, which refuses even an empty
        // chunk.
        const int64_t capacity = static_cast<int64_t>(ioSize) - AAX_ChunkHeaderSize;
        if (n > capacity)
        {
            TLOG(kCategory, eLogError,
                 "GetState: a chunk of " << n << " bytes does not fit a record of " << ioSize
                                         << " bytes");
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        if (n > 0)
            std::memcpy(outData, chunk, static_cast<size_t>(n));
    }
    ioSize = static_cast<int32_t>(n) + kRecordOverhead;
    return AAX_SUCCESS;
}

AAX_Result CFakeHostVST2::SetState(int32_t inSize, const char* inData)
{
    if (!mEffect)
        return AAX_SUCCESS;
    // A record of 160 bytes carries 100 bytes of chunk. A record of exactly 60 carries none and
    // succeeds without a call to the effect.
    const int32_t n = inSize - kRecordOverhead;
    if (n < 0 || !inData)
    {
        TLOG(kCategory, eLogError,
             "SetState refused: a record of " << inSize << " bytes holds no chunk");
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    if (n == 0)
        return AAX_SUCCESS;
    // Index 0 matches the effGetChunk call in GetState; VST2 takes it to mean the whole bank
    // instead of one program.
    Dispatch(effSetChunk, 0, n, const_cast<char*>(inData));
    return AAX_SUCCESS;
}
} // namespace Talvesk::Tandrel
