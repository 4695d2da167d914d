/*
 * Serves the host's audio calls by passing setup, activity and blocks on to the engine mixer, and
 * hands engine output back to the parameters on the message thread. Process first tries a quiet
 * call, which repeats an earlier idle render with few checks; otherwise ProcessWholeWay validates
 * the block, slices long ones, renders through RenderSlice and RunBlock and ends at the clipper.
 * InitProcessing builds the manager, stream records and mixer, and until then a block is silenced,
 * or passed through for an effect product. The audio thread leaves flags and reports in shared
 * members for PushEngineOutputsToParameters, while mEngineMutex keeps setup, preset and teardown
 * work on the engines apart.
 */
#include "wrapperlib/src/VST3/ControllerAudio.h"

#include "wrapperlib/src/Remote/StreamingPreviewPlayer.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ScopedFlushDenormals.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"
#include "wrapperlib/src/TalveskProcessor/PlugInHandler.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsMixer.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/TalveskProcessor/SlotView.h"
#include "wrapperlib/src/VST3/HostBlockSize.h"
#include "wrapperlib/src/VST3/HostCallGuard.h"
#include "wrapperlib/src/VST3/OutputStage.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include <immintrin.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>

namespace Talvesk::WrapperLib
{
using namespace Steinberg;
using namespace Steinberg::Vst;

static_assert(ControllerAudio::kMaxScratchBlock <= static_cast<int32_t>(PlugInsMixer::kMaxBlock),
              "a slice must fit the mixer");

namespace
{
constexpr const char* kInitProcessingName = "Talvesk::WrapperLib::BaseController::InitProcessing";

bool IsStereo(SpeakerArrangement inArrangement)
{
    // A speaker arrangement has one bit per speaker, so two set bits mean two channels. Left plus
    // right is 0x3 and passes, a single mono bit does not, and another pair of speakers passes as
    // well.
    return std::popcount(static_cast<uint64_t>(inArrangement)) == 2;
}

// The audio of bus 0 as 32-bit channels, or null when the host gave none.
float** Channels32(AudioBusBuffers* inBuses, int32 inCount, int32 inIndex)
{
    // A count of 0 is caught here too, so callers may ask for bus 0 without looking at the count
    // first. The table returned can still be null, which the callers test.
    if (inBuses == nullptr || inIndex >= inCount)
        return nullptr;
    return inBuses[inIndex].channelBuffers32;
}

// Every effect product passes its input through while it cannot render.
bool IsEffectProduct(uint32_t inProductInstrumentId)
{
    const InstrumentCatalogueRow* row =
        GetCatalogueRow(static_cast<int32_t>(inProductInstrumentId));
    // A product without a catalogue row counts as no effect, so SilenceOutputs writes zeros for it
    // instead of passing the input through.
    return row != nullptr && row->mKind == kEffectInstrumentKind;
}
} // namespace

// The default for hosts that need no manager of their own. An override may return null, as
// InitProcessing then makes a plain one itself.
std::unique_ptr<ProcessDataManager> IAudioEntryHost::CreateProcessDataManager()
{
    return std::make_unique<ProcessDataManager>();
}

ControllerAudio::ControllerAudio(IAudioEntryHost& inHost) : mHost(inHost)
{
    // One slice of any host block: longer blocks are rendered slice by slice.
    for (auto& scratch : mScratch)
        scratch.resize(static_cast<size_t>(kMaxScratchBlock));
    // Default steps, in force until ApplyProcessSetup computes them for the actual rate.
    const FadeSteps steps;
    mMixerState.mFastFadeStep = steps.mFast;
    mMixerState.mSlowFadeStep = steps.mSlow;
}

ControllerAudio::~ControllerAudio()
{
    // An exception that leaves a destructor ends the process, so the teardown goes through the
    // same guard as the host calls. The lambda returns a value just to match the fallback.
    GuardHostCall("audio teardown", false,
                  [&]
                  {
                      Teardown();
                      return true;
                  });
}

// --- Host calls -----------------------------------------------------------------------------

tresult ControllerAudio::SetBusArrangements(SpeakerArrangement* inInputs, int32 inInputCount,
                                            SpeakerArrangement* inOutputs, int32 inOutputCount)
{
    // Judges bus 0 of each direction and stores nothing. A direction with a count of 0 is
    // accepted, and its array may then be null.
    return GuardHostCall("setBusArrangements", tresult(kResultFalse),
                         [&]() -> tresult
                         {
                             if (inInputCount < 0 || inOutputCount < 0)
                                 return kResultFalse;
                             if (inInputCount > 0 &&
                                 (inInputs == nullptr || !IsStereo(inInputs[0])))
                                 return kResultFalse;
                             if (inOutputCount > 0 &&
                                 (inOutputs == nullptr || !IsStereo(inOutputs[0])))
                                 return kResultFalse;
                             return kResultOk;
                         });
}

tresult ControllerAudio::SetupProcessing(const ProcessSetup& inSetup)
{
    TLOG_AT("init", eLogNotice, "");
    return GuardHostCall("setupProcessing", tresult(kResultFalse),
                         [&]() -> tresult { return ApplyProcessSetup(inSetup); });
}

// A bad block size returns at once, but a refused sample size or rate lets the remaining steps
// run, so that the mixer, streams and fades still get a usable rate. With a range of 44100 to
// 96000 and a host rate of 192000, the result is kResultFalse, mProcessSetup keeps its former
// value and the mixer is set up at 96000.
tresult ControllerAudio::ApplyProcessSetup(const ProcessSetup& inSetup)
{
    NoteChange();
    if (inSetup.maxSamplesPerBlock < 1 || inSetup.maxSamplesPerBlock > kMaxHostBlockSize)
    {
        // Nothing changes: the last setup stays.
        TLOG("init", eLogError,
             "setupProcessing: block size " << inSetup.maxSamplesPerBlock << " outside 1 .. "
                                            << kMaxHostBlockSize);
        return kResultFalse;
    }
    tresult result = kResultOk;
    // Judged in double: a host's 1e300 has no float, and converting it would be undefined.
    const double hostRate = inSetup.sampleRate;
    // The finite test refuses NaN and both infinities. The range is the first engine's once
    // InitProcessing has read it, and the class defaults before that.
    const bool supported = std::isfinite(hostRate) &&
                           hostRate >= static_cast<double>(mMinimumSampleRate) &&
                           hostRate <= static_cast<double>(mMaximumSampleRate);
    // The sample size is judged first, so when both are wrong just that failure is logged. The
    // rate's own verdict is kept in a separate flag and still drives the popup and the silencing
    // below.
    if (!mHost.CanProcessSampleSize(inSetup.symbolicSampleSize))
    {
        TLOG("init", eLogError, "AudioEffect::setupProcessing failed ");
        result = kResultFalse;
    }
    else if (!supported)
    {
        // The host learns that the rate is refused; the engines keep running at the
        // nearest supported one and the outputs stay silent until a supported rate comes.
        TLOG("init", eLogError, "setupProcessing: unsupported sample rate " << hostRate);
        result = kResultFalse;
    }
    else
        mProcessSetup = inSetup;
    // The preview is prepared just for an accepted setup. After a refusal it keeps what it was
    // prepared with.
    if (mPreview && result == kResultOk)
        mPreview->Prepare(inSetup.maxSamplesPerBlock, hostRate);

    // The flag is what RunBlock and RunQuietCall look at when they silence the output. The
    // exchange returns the former state, so the popup message is posted on the step from supported
    // to unsupported, and a second bad rate in a row posts nothing more.
    if (supported)
    {
        mSampleRateSupported.store(true);
        mHost.HideUnsupportedSampleRatePopup();
    }
    else if (mSampleRateSupported.exchange(false))
        mHost.PostControllerMessage(
            ControllerMessage::Of(kMessageShowUnsupportedSampleRate, 3, ParamValue(0.0f)));
    // NaN needs its own branch: comparisons with it are false, so clamp would hand it straight
    // back. An infinite rate clamps to the end of the range on its side.
    const float rate =
        supported ? static_cast<float>(hostRate)
        : std::isnan(hostRate)
            ? mMinimumSampleRate
            : static_cast<float>(std::clamp(hostRate, static_cast<double>(mMinimumSampleRate),
                                            static_cast<double>(mMaximumSampleRate)));

    if (mMixer)
    {
        // The block size is passed on just for a standalone host that announces at most 4095
        // samples. There 512 gives the mixer 512 and true, while 4096, or 512 from another kind of
        // host, gives it 0 and false.
        const bool hint = mHost.IsStandaloneHost() && inSetup.maxSamplesPerBlock >= 1 &&
                          inSetup.maxSamplesPerBlock <= 4095;
        // The slots are the message thread's too (it releases swapped engines): a host may set
        // up from any of its threads.
        std::lock_guard<std::mutex> guard(mEngineMutex);
        mMixer->SetUpProcessing(rate, hint ? inSetup.maxSamplesPerBlock : 0, hint);
    }
    else
        TLOG("init", eLogError, "No plugin mixer at this stage ");

    if (mProcessDataManager)
    {
        // Each slot keeps its number of streams and has them resized for the new rate; slots
        // without streams are left alone. Binding has to follow, because it writes the handles of
        // the records as they stand after this loop.
        for (uint32_t slot = 0; slot < ProcessDataManager::kSlotCount; ++slot)
        {
            const auto count = static_cast<uint32_t>(
                mProcessDataManager->GetQueues(slot).mFeedbackStreams.size());
            if (count != 0)
                mProcessDataManager->ResizeFeedbackStreams(slot, count, rate);
        }
        try
        {
            IParametersModifier& modifier = mHost.GetParametersModifier();
            // Slot 0 is bound whatever its instrument identifier, and BindEngineStreams leaves
            // again when there is no table for it. The other slots are skipped when they have no
            // instrument.
            BindEngineStreams(0, modifier.GetSlotInstrumentId(0));
            for (uint32_t slot = 1; slot < ManagerSlotCount(); ++slot)
                if (const uint32_t instrument = modifier.GetSlotInstrumentId(slot))
                    BindEngineStreams(slot, instrument);
        }
        catch (const std::exception& error)
        {
            // A failed binding turns the answer into a refusal, yet the method goes on, so the
            // fade steps below match the rate the mixer already has.
            TLOG("parameters", eLogError, error.what());
            result = kResultFalse;
        }
    }


    // Computed from the clamped rate the engines run at, not from the rate the host asked for.
    const FadeSteps steps = FadeStepsForRate(rate);
    mMixerState.mFastFadeStep = steps.mFast;
    mMixerState.mSlowFadeStep = steps.mSlow;
    return result;
}

tresult ControllerAudio::SetActive(bool inState)
{
    // A host switching activity gets no refusal: what failed is logged.
    return GuardHostCall("setActive", tresult(kResultOk),
                         [&]() -> tresult { return ApplyActivity(inState); });
}

tresult ControllerAudio::ApplyActivity(bool inState)
{
    NoteChange();
    if (mMixer)
    {
        // Taken for the same reason as in ApplyProcessSetup: the slots are shared with the message
        // thread, and the host may call from another one.
        std::lock_guard<std::mutex> guard(mEngineMutex);
        mMixer->SetProcessing(inState);
    }
    mProcessingActive.store(inState);
    // Switching off ends a swap or mute under way by force, since no further block would carry its
    // fade to the end. Phase, fade and mute go back to rest together; leaving one behind would
    // keep NoteQuietCall from opening the quiet path later.
    if (!inState && mPlugInsManager)
    {
        // The host does not process while it switches activity: the record is free.
        const uint32_t slots = ManagerSlotCount();
        for (uint32_t slot = 0; slot < slots; ++slot)
        {
            mMixerState.mSlotPhase[slot] = 0;
            mMixerState.mFadeKind[slot] = kFadeNone;
            mSlots[slot].mMute.store(kMuteIdle);
            // A waiting loader finishes at once; the message thread frees what left.
            mSlots[slot].mSwap.store(kSwapReleased);
        }
        // Started after the slots have been marked as released, so that the timer finds them in
        // that state.
        mHost.StartReleaseTimer(kReleaseTimerMs);
    }
    // For an AAX host the parameter is pulsed to 1 and straight back to 0, which leaves it at rest
    // and ready for the next activation. The identifier is empty until InitProcessing has looked
    // it up, and may stay empty if there is no such parameter.
    if (mHost.IsAAXHost() && inState && mPanicId)
    {
        mHost.SetParamFloat(*mPanicId, 1.0f, ChangeSource::kProgram);
        mHost.SetParamFloat(*mPanicId, 0.0f, ChangeSource::kProgram);
    }
    return kResultOk;
}

tresult ControllerAudio::SetProcessing(bool)
{
    // Accepted without effect: the engines follow SetActive.
    return kResultOk;
}

uint32_t ControllerAudio::GetLatencySamples()
{
    return GuardHostCall("getLatencySamples", uint32_t{0},
                         [&]() -> uint32_t
                         {
                             // The answer comes from the engine in slot 0 alone and is 0 while
                             // that slot has no handler.
                             if (!mPlugInsManager || mPlugInsManager->GetSlotCount() == 0 ||
                                 !mPlugInsManager->mActiveSlots[0].HasHandler())
                                 return 0;
                             const PlugInHandler& handler =
                                 *mPlugInsManager->mActiveSlots[0].mHandler;
                             const Processor::Info_V6& info = handler.GetInfo();
                             // An engine reports its own total latency when its interface version
                             // is 4 or more and the cast succeeds. If either test fails, the block
                             // size stands in: a version 3 engine with blocks of 64 samples
                             // reports 64.
                             if (info.mInterfaceVersion >= 4)
                                 if (auto* engine = dynamic_cast<Processor::IProcessor_V4*>(
                                         handler.GetEngine()))
                                     return engine->GetTotalLatency();
                             return info.mBlockSize;
                         });
}

// --- Process (audio thread) -----------------------------------------------------------------

[[gnu::hot]] tresult ControllerAudio::Process(ProcessData& ioData) noexcept
{
    // Lives until the end of the call, so ProcessWholeWay, which makes no such object itself, runs
    // under it too.
    ScopedFlushDenormals flush;
    // Set once: later blocks only read it.
    if (!mAudioStarted.load(std::memory_order_relaxed))
        mAudioStarted.store(true);
    // Read first: a change made during this call leaves the next one on the whole way.
    const uint32_t changes = mChangeCount.load(std::memory_order_acquire);
    // Reopened only by a call that ends as it should: a refused block leaves it shut.
    mSteadyCallOpen = false;
    // The method is noexcept, so an exception that got past it would end the host. It is counted
    // here and logged later on the message thread.
    try
    {
        if (mQuietCallOpen)
        {
            // Shut before the attempt, so that a declined or throwing quiet call leaves it shut
            // until a completed call opens it again. RunQuietCall answers -1 when it declines, and
            // the block then goes the whole way; 0, 1 and 2 end the call here, so a failed render
            // is not rendered a second time.
            mQuietCallOpen = false;
            // The mixer checks the rest of the layout against the record it kept.
            if (changes == mQuietChanges && ioData.symbolicSampleSize == kSample32 &&
                ioData.numInputs == 0 && ioData.numOutputs == 1 &&
                !(mPreview && mPreview->NeedsRender()))
                if (const int32_t quiet = RunQuietCall<false>(ioData); quiet >= 0)
                    return EndQuietCall(ioData, quiet, changes);
        }
    }
    catch (...)
    {
        mQuietCallOpen = false;
        mProcessExceptions.Record(0);
        return kResultFalse;
    }
    return ProcessWholeWay(ioData, changes);
}

// Process's quiet branch without the layout checks the caller settled: the changes counted
// since, the preview and the mixer's own gate are still asked, as they move apart from the host.
[[gnu::hot]] tresult ControllerAudio::ProcessSteady(ProcessData& ioData) noexcept
{
    // kNotImplemented tells the caller that this block was not taken and still has to be rendered.
    // The same answer comes when a change was counted, the preview wants to play or the mixer
    // declines. Such a decline leaves mSteadyCallOpen as it is; Process shuts it when it is
    // called.
    if (!mSteadyCallOpen)
        return kNotImplemented;
    ScopedFlushDenormals flush;
    const uint32_t changes = mChangeCount.load(std::memory_order_acquire);
    try
    {
        if (changes == mQuietChanges && !(mPreview && mPreview->NeedsRender()))
            if (const int32_t quiet = RunQuietCall<true>(ioData); quiet >= 0)
                return EndQuietCall(ioData, quiet, changes);
    }
    catch (...)
    {
        mQuietCallOpen = false;
        mSteadyCallOpen = false;
        mProcessExceptions.Record(0);
        return kResultFalse;
    }
    return kNotImplemented;
}

// Closes a quiet or steady call and decides which short path the next block may take. The codes
// come from RunQuietCall: 1 means rendered, 2 rendered but replaced by SilenceOutputs, 0 failed. A
// 2 has cleared mBlockKnownSilent, so the outputs pass the clipper and both flags shut, and the
// next block goes the whole way.
[[gnu::hot, gnu::always_inline]] inline tresult
ControllerAudio::EndQuietCall(ProcessData& ioData, int32_t inQuiet, uint32_t inChanges)
{
    ++mQuietCallCount;
    const bool failed = inQuiet == 0;
    // A block known to be silent has nothing to clip, so even the scan is saved. After a failure
    // the buffers may hold anything, so they are clipped whatever the flag says.
    if (failed || !mBlockKnownSilent)
        SoftClipOutputs(ioData);
    // The quiet call leaves the transitions, mutes and fades as they were.
    mQuietCallOpen = !failed && mBlockKnownSilent && mMixer->IsQuietCallOpen();
    // Unlike the quiet flag, this one does not ask for silence: an engine that sounds can stay on
    // the steady path, but one whose output was just silenced cannot.
    mSteadyCallOpen = inQuiet == 1 && mMixer->IsSteadyCallOpen();
    // The count as read when the call began, not as it stands now. A change made while the block
    // rendered therefore shows as a difference at the next call.
    mQuietChanges = inChanges;
    return failed ? kResultFalse : kResultOk;
}

// Process past the quiet call, kept apart so that a quiet call does not set up this frame.
[[gnu::hot, gnu::noinline]] tresult ControllerAudio::ProcessWholeWay(ProcessData& ioData,
                                                                     uint32_t inChanges) noexcept
{
    try
    {
        const int32 samples = ioData.numSamples;
        // Counts and pointers are checked before anything is dereferenced. A block of 0 samples is
        // accepted with any sample size, because it carries parameter changes and no audio. A
        // refused block leaves the host's buffers untouched.
        if (samples < 0 || ioData.numInputs < 0 || ioData.numOutputs < 0 ||
            (ioData.numInputs > 0 && ioData.inputs == nullptr) ||
            (ioData.numOutputs > 0 && ioData.outputs == nullptr) ||
            (samples > 0 && ioData.symbolicSampleSize != kSample32))
        {
            mRejectedBlocks.Record(samples, ioData.symbolicSampleSize);
            return kResultFalse;
        }
        // A bus that claims channels must bring their table.
        auto malformed = [](const AudioBusBuffers& inBus)
        { return inBus.numChannels < 0 || (inBus.numChannels > 0 && !inBus.channelBuffers32); };
        for (int32 bus = 0; bus < ioData.numOutputs; ++bus)
            if (malformed(ioData.outputs[bus]))
            {
                // The second number depends on what was refused: the sample size for the first
                // test, the channel count of the bus here, the number of output buses for a block
                // that cannot be sliced.
                mRejectedBlocks.Record(samples, ioData.outputs[bus].numChannels);
                return kResultFalse;
            }
        for (int32 bus = 0; bus < ioData.numInputs; ++bus)
            if (malformed(ioData.inputs[bus]))
            {
                mRejectedBlocks.Record(samples, ioData.inputs[bus].numChannels);
                return kResultFalse;
            }

        bool failed = false;
        // Starts true, and the slices can only pull it down, so one slice that is not known to be
        // silent makes the whole block count as sounding.
        mBlockKnownSilent = true;
        // A block without outputs is not sliced however long it is, since RenderSlice then just
        // applies its parameters and needs no scratch space.
        if (samples <= kMaxScratchBlock || ioData.numOutputs == 0)
            failed = !RenderSlice(ioData);
        else if (!HostBlockSlices::Fits(ioData))
        {
            // Checked before the first slice, so that no part of the block is rendered when the
            // rest could not be. SilenceOutputs may pass an effect product's input through, which
            // is why the block does not count as silent afterwards.
            mRejectedBlocks.Record(samples, ioData.numOutputs);
            SilenceOutputs(ioData);
            mBlockKnownSilent = false;
            failed = true;
        }
        else
        {
            // Longer than the mixer renders at once: in slices, events kept at their offsets.
            for (int32 start = 0; start < samples; start += kMaxScratchBlock)
            {
                // The last slice takes what is left. With a limit of 1024, a block of 2500 samples
                // gives slices at 0, 1024 and 2048 with lengths 1024, 1024 and 452, and just the
                // third is marked as the last.
                const int32 length = std::min(kMaxScratchBlock, samples - start);
                ProcessData& slice =
                    mSlices.Make(ioData, start, length, start + length >= samples);
                // RenderSlice stands left of the operator so that it runs even after an earlier
                // slice failed; the other way round, the remaining slices would be skipped and
                // their buffers left as the host gave them.
                failed = !RenderSlice(slice) || failed;
            }
            if (const int64_t dropped = mSlices.TakeDropped())
                mSliceDrops.Record(dropped, samples);
        }
        if (!failed)
            SignalNoteActivity(ioData);
        // The preview plays over what the engines rendered, before the clipper.
        if (mPreview && !failed && ioData.numOutputs > 0 && mPreview->NeedsRender())
        {
            // Played once over the whole host block, whatever the slicing, and on the first output
            // bus alone.
            mPreview->Render(ioData.outputs[0].channelBuffers32, ioData.outputs[0].numChannels,
                             samples);
            mBlockKnownSilent = false;
        }
        // A failed render may leave half-written buffers, so those are clipped as well before the
        // host plays them.
        if (failed || !mBlockKnownSilent)
            SoftClipOutputs(ioData);
        NoteQuietCall(ioData, failed, inChanges);
        return failed ? kResultFalse : kResultOk;
    }
    catch (...)
    {
        mQuietCallOpen = false;
        mProcessExceptions.Record(0);
        return kResultFalse;
    }
}

// A render that threw: the first text waits for the message thread, the count goes on.
void ControllerAudio::NoteProcessException(const std::exception* inError)
{
    // The exchange claims the text buffer. While an earlier text still waits for LogAudioReports,
    // further exceptions are counted but their texts are dropped, so the audio thread neither
    // waits nor allocates.
    if (inError != nullptr && !mExceptionTextBusy.exchange(true))
    {
        // strncpy writes no terminator when the text fills the space, hence the explicit one in
        // the last place.
        std::strncpy(mExceptionText, inError->what(), sizeof(mExceptionText) - 1);
        mExceptionText[sizeof(mExceptionText) - 1] = '\0';
    }
    mProcessExceptions.Record(inError != nullptr ? 1 : 0);
}

// A block the whole way would take straight to the mixer: valid, one slice, one output bus of
// 32-bit channels and no input (so no in-place copy).
[[gnu::hot]] bool ControllerAudio::IsQuietCallShape(const ProcessData& inData)
{
    // The order matters: outputs is tested before its first bus is read. An input bus rules the
    // shape out even if it has no channels.
    return inData.numSamples > 0 && inData.numSamples <= kMaxScratchBlock &&
           inData.symbolicSampleSize == kSample32 && inData.numInputs == 0 &&
           inData.numOutputs == 1 && inData.outputs != nullptr &&
           inData.outputs[0].numChannels > 0 && inData.outputs[0].channelBuffers32 != nullptr;
}

// Whether the next call may be a quiet one: this one rendered the lone main engine the idle
// way into silence, with no transition, mute or fade anywhere, so that RunBlock's steps around
// the mixer would find nothing to do again unless a change is counted.
[[gnu::hot]] void ControllerAudio::NoteQuietCall(const ProcessData& inData, bool inFailed,
                                                 uint32_t inChanges)
{
    // Looking at slot 0 alone is enough, because the slot count must be 1 before its phase, fade
    // and mute are tested. The relaxed loads suffice for a hint that is taken anew after each
    // whole block, while changes from other threads are caught by the count.
    const bool open = mQuietCalls && !inFailed && mMixer && mMixer->IsSteadyCallOpen() &&
                      IsQuietCallShape(inData) && ManagerSlotCount() == 1 &&
                      mMixerState.mTransitionMode == 0 && mMixerState.mSlotPhase[0] == 0 &&
                      mMixerState.mFadeKind[0] == kFadeNone &&
                      mSlots[0].mMute.load(std::memory_order_relaxed) == kMuteIdle &&
                      !mTransitionActive.load(std::memory_order_relaxed) &&
                      mSampleRateSupported.load(std::memory_order_relaxed);
    // The quiet path needs a block known to be silent, the steady path does not. A lone engine
    // that holds a sounding note therefore shuts the first but may leave the second open.
    mQuietCallOpen = open && mBlockKnownSilent && mMixer->IsQuietCallOpen();
    mSteadyCallOpen = open && RendersOwnOutput();
    mQuietChanges = inChanges;
}

// RenderSlice and RunBlock for a quiet call: the mixer's quiet call, then what RunBlock does
// after the mixer when no slot fades.
template <bool inSteady>
[[gnu::hot, gnu::always_inline]] inline int32_t ControllerAudio::RunQuietCall(ProcessData& ioData)
{
    // The host kind is the controller's to change; it is compared, not counted.
    if (mMixerState.mHostKind != mHost.GetHostKind())
        return -1;
    // The result is -1 for declined, 0 for an exception, 1 for rendered and 2 for silenced. Both
    // callers take a result of 0 or more as the end of the block.
    bool failed = false;
    bool silenced = false;
    try
    {
        // The template argument picks the mixer's entry at compile time, so neither path pays for
        // the choice while it runs.
        const int32_t rendered = inSteady ? mMixer->ProcessSteadyCall(ioData, mMixerState)
                                          : mMixer->ProcessQuietCall(ioData, mMixerState);
        // Left before mBlockKnownSilent is touched, so a declined call has nothing to undo here.
        if (rendered < 0)
            return -1;
        // Set here because a quiet call bypasses ProcessWholeWay, which otherwise starts the block
        // with it.
        mBlockKnownSilent = true;
        mAllSilenced = false;
        // The same three conditions as at the end of RunBlock; both have to change together, or
        // the two paths would silence different blocks.
        if (rendered == 0 || !mHost.IsControllerInitialized() || !mSampleRateSupported.load())
        {
            SilenceOutputs(ioData);
            mBlockKnownSilent = false;
            silenced = true;
        }
        mBlockKnownSilent = mBlockKnownSilent && mMixer->IsOutputKnownSilent();
    }
    catch (const std::exception& error)
    {
        failed = true;
        NoteProcessException(&error);
    }
    catch (...)
    {
        failed = true;
        NoteProcessException(nullptr);
    }
    return failed ? 0 : silenced ? 2 : 1;
}

// Renders one slice and returns false when an exception was caught or an in-place input could not
// be saved. Where input and output share memory, the input is copied to scratch and the engines
// see a replacement channel table for the length of the render.
[[gnu::hot]] bool ControllerAudio::RenderSlice(ProcessData& ioData)
{
    const int32 samples = ioData.numSamples;
    // In-place protection: the engines read the input while they write the output.
    float** hostInputs = nullptr;
    bool replaced = false;
    float** inputs = Channels32(ioData.inputs, ioData.numInputs, 0);
    float** outputs = Channels32(ioData.outputs, ioData.numOutputs, 0);
    if (inputs != nullptr && outputs != nullptr && ioData.inputs[0].numChannels >= 0 &&
        ioData.inputs[0].numChannels <= 2)
    {
        // The replacement table carries every input channel, copied or not.
        for (int32 c = 0; c < ioData.inputs[0].numChannels; ++c)
            mInputReplacement[c] = inputs[c];
        // A pair is compared where both sides have the channel. With a mono input and a stereo
        // output that is channel 0 alone.
        const int32 channels =
            std::min(ioData.inputs[0].numChannels, ioData.outputs[0].numChannels);
        for (int32 c = 0; c < channels; ++c)
        {
            if (inputs[c] == nullptr || inputs[c] != outputs[c] || samples == 0)
                continue;
            // Slices are at most kMaxScratchBlock long and the constructor gave the scratch that
            // size, so this is a backstop for the copy below. Returning here needs no restoring,
            // since the host's table is swapped only after the loop.
            if (static_cast<size_t>(samples) > mScratch[c].size())
            {
                // No room to keep the input, so nothing renders.
                mOversizedBlocks.Record(samples, static_cast<int64_t>(mScratch[c].size()));
                mInputReplacement[0] = mInputReplacement[1] = nullptr;
                SilenceOutputs(ioData);
                mBlockKnownSilent = false;
                return false;
            }
            std::memcpy(mScratch[c].data(), inputs[c], sizeof(float) * size_t(samples));
            mInputReplacement[c] = mScratch[c].data();
            replaced = true;
        }
        if (replaced)
        {
            // Swapped once all channels are settled, and just when something was copied; otherwise
            // the engines read through the host's own table.
            hostInputs = inputs;
            ioData.inputs[0].channelBuffers32 = mInputReplacement;
        }
    }
    auto restoreInputs = [&]
    {
        // The bus structure came from the caller and must not go back with a pointer to our
        // member. Clearing the replacement table also drops the host's channel pointers, which are
        // good for this call alone.
        if (replaced)
            ioData.inputs[0].channelBuffers32 = hostInputs;
        mInputReplacement[0] = mInputReplacement[1] = nullptr;
    };

    bool failed = false;
    try
    {
        // Without samples or outputs there is nothing to render, but the parameter changes still
        // have to reach the engines.
        if (samples == 0 || ioData.numOutputs == 0)
            ApplyParameterOnlyBlock(ioData);
        else
        {
            RunBlock(ioData);
            mBlockKnownSilent = mBlockKnownSilent && mMixer && mMixer->IsOutputKnownSilent();
        }
    }
    catch (const std::exception& error)
    {
        failed = true;
        NoteProcessException(&error);
    }
    catch (...)
    {
        failed = true;
        NoteProcessException(nullptr);
    }
    // Both handlers above swallow the exception, so this runs whether or not the render failed.
    restoreInputs();
    return !failed;
}

void ControllerAudio::ApplyParameterOnlyBlock(ProcessData& ioData)
{
    if (ioData.inputParameterChanges == nullptr || !mMixer || !mPlugInsManager)
        return;
    const uint32_t slots = ManagerSlotCount();
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        auto& word = mPlugInsManager->mActiveSlotLocks[slot];
        // A slot that is being worked on elsewhere is passed over, and the changes of this block
        // are not applied to its engine here.
        if (mHost.IsSlotBusy(slot) || mPlugInsManager->ActiveSlotKeptFromAudio(slot))
            continue;
        uint32_t expected = PlugInsManager::kLockFree;
        // One attempt without waiting, as this is the audio thread: a slot whose lock is held is
        // skipped. The strong form matters because there is no retry, and a spurious failure of
        // the weak one would lose the changes.
        if (!word.compare_exchange_strong(expected, PlugInsManager::kLockAudio))
            continue;
        // Frees the lock at the end of each round, also when applying the changes throws; a lock
        // left behind would shut the slot for good.
        struct Release
        {
            std::atomic<uint32_t>& mWord;
            ~Release() { mWord.store(PlugInsManager::kLockFree); }
        } release{word};
        // The handler is looked at after the lock has been taken, so that the test still holds
        // when it is used.
        PluginSlot& entry = mPlugInsManager->mActiveSlots[slot];
        if (entry.HasInitializedHandler())
            mMixer->ApplyParameterChanges(ioData.inputParameterChanges, slot, *entry.mHandler);
    }
}

[[gnu::hot]] void ControllerAudio::RunBlock(ProcessData& ioData)
{
    if (!mMixer || !mPlugInsManager)
    {
        // Nothing can render yet: whatever the host left in its buffers is not ours to play.
        SilenceOutputs(ioData);
        mBlockKnownSilent = false;
        return;
    }
    // The settings are copied into the mixer's state at the start of each block, so that one
    // render sees a single value of each. A quiet call skips this, which is why it compares the
    // host kind itself.
    mMixerState.mHostKind = mHost.GetHostKind();
    mMixerState.mRenderPartsInParallel = mMultiCore.load(std::memory_order_relaxed) ? 1 : 0;
    mMixerState.mWaitForAsyncLoad = mPlugInsManager->mWaitForAsyncLoadSetting ? 1 : 0;
    const uint32_t kind = mPlugInsManager->mTransitionKind;
    if (kind == EngineCache::kTransitionNone)
        mMixerState.mTransitionMode = 0;
    else
        TakeEngineSwapRequests(kind);
    // Requests are taken before the mixer runs and the fades advance after it, by the samples just
    // rendered. The mixer thus works with the state at the start of the block; advancing earlier
    // would skip a part of the fade.
    UpdateSlotMuteRequests();
    const bool rendered = mMixer->Process(ioData, mMixerState);
    AdvanceSlotFades(ioData.numSamples);
    bool transition = false;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        transition = transition || mMixerState.mSlotPhase[slot] != 0;
    // Only the audio thread writes the flag: a locked write only when it changes.
    if (mTransitionActive.load(std::memory_order_relaxed) != transition)
        mTransitionActive.store(transition);
    // The mixer has already run at this point, so engines and fades move on even while the result
    // is thrown away.
    if (!rendered || !mHost.IsControllerInitialized() || !mSampleRateSupported.load())
    {
        // An effect product passes its input through here.
        SilenceOutputs(ioData);
        mBlockKnownSilent = false;
    }
}

void ControllerAudio::SilenceOutputs(ProcessData& ioData) const
{
    // A negative count becomes 0; cast directly, -1 would turn into an enormous size.
    const auto samples = static_cast<size_t>(std::max<int32>(ioData.numSamples, 0));
    const bool passThrough = IsEffectProduct(mHost.GetProductInstrumentId());
    float** inputs = Channels32(ioData.inputs, ioData.numInputs, 0);
    for (int32 bus = 0; bus < ioData.numOutputs; ++bus)
    {
        float** channels = ioData.outputs[bus].channelBuffers32;
        if (channels == nullptr)
            continue;
        for (int32 c = 0; c < ioData.outputs[bus].numChannels; ++c)
        {
            if (channels[c] == nullptr)
                continue;
            // Decided per channel. For an effect with a mono input and a stereo output, the left
            // output gets the input and the right one gets zeros, as do further buses.
            if (passThrough && bus == 0 && inputs != nullptr &&
                c < ioData.inputs[0].numChannels && inputs[c] != nullptr)
            {
                // Equal pointers mean the input already lies where it belongs. When RenderSlice
                // has swapped the tables, the input pointer leads to the scratch copy, so the dry
                // signal comes back even though the engines wrote over the shared buffer. memmove
                // is used because host buffers may overlap in part.
                if (inputs[c] != channels[c])
                    std::memmove(channels[c], inputs[c], sizeof(float) * samples);
            }
            else
                std::fill_n(channels[c], samples, 0.0f);
        }
    }
}

// False means not settled rather than too loud: a mono bus, or one with a null channel, also gives
// false and goes on to the clipping loop.
[[gnu::hot]] inline bool ControllerAudio::IsBusWithinKnee(const AudioBusBuffers& inBus,
                                                          int32_t inSamples) const
{
    float** channels = inBus.channelBuffers32;
    return channels != nullptr && inBus.numChannels == 2 && channels[0] != nullptr &&
           channels[1] != nullptr &&
           IsStereoWithinSoftClipKnee(channels[0], channels[1], inSamples, mWideKneeScan);
}

[[gnu::hot]] void ControllerAudio::SoftClipOutputs(ProcessData& ioData) const
{
    if (ioData.outputs == nullptr || ioData.numSamples <= 0)
        return;
    // The usual block, one stereo bus within the knee, is settled by its scan alone: the
    // clipping loop's set-up stays out of its way.
    const bool single = ioData.numOutputs == 1;
    if (single && IsBusWithinKnee(ioData.outputs[0], ioData.numSamples))
        return;
    SoftClipBuses(ioData, single);
}

// inFirstScanned says that the caller has already scanned bus 0 without success, so it goes
// straight to clipping. With several buses nothing was scanned before, and each is looked at here.
[[gnu::noinline]] void ControllerAudio::SoftClipBuses(ProcessData& ioData,
                                                      bool inFirstScanned) const
{
    for (int32 bus = 0; bus < ioData.numOutputs; ++bus)
    {
        float** channels = ioData.outputs[bus].channelBuffers32;
        if (channels == nullptr)
            continue;
        // The usual stereo bus within the knee: one scan of both channels, nothing to clip.
        if (!(bus == 0 && inFirstScanned) &&
            IsBusWithinKnee(ioData.outputs[bus], ioData.numSamples))
            continue;
        for (int32 c = 0; c < ioData.outputs[bus].numChannels; ++c)
            SoftClipBlock(channels[c], ioData.numSamples);
    }
}

[[gnu::hot]] void ControllerAudio::SignalNoteActivity(const ProcessData& ioData)
{
    // ~0u stands for a missing parameter, set by InitProcessing when the lookup finds none. The
    // events are then not walked at all.
    if (ioData.inputEvents == nullptr || mMidiEventId.load(std::memory_order_relaxed) == ~0u)
        return;
    const int32 count = ioData.inputEvents->getEventCount();
    for (int32 i = 0; i < count; ++i)
    {
        Event event{};
        if (ioData.inputEvents->getEvent(i, event) != kResultOk)
            continue;
        // The first note settles it, as the flag holds no count. Ten notes in one block, or in
        // several before the message thread looks, lead to a single write of the parameter.
        if (event.type == Event::kNoteOnEvent || event.type == Event::kNoteOffEvent)
        {
            // The parameter is written on the message thread (PushEngineOutputsToParameters).
            mNoteActivity.store(true, std::memory_order_release);
            return;
        }
    }
}

uint32_t ControllerAudio::ManagerSlotCount() const
{
    // Without a manager the count is 0, so the loops over it do nothing. The upper limit keeps a
    // slot number within mSlots and the arrays of the mixer state.
    return mPlugInsManager ? std::min(mPlugInsManager->GetSlotCount(), kSlotCount) : 0;
}

// --- Processing objects ---------------------------------------------------------------------

bool ControllerAudio::InitProcessing()
{
    NoteChange();
    // A repeated call starts from nothing, also when an earlier one left by an exception half way
    // through.
    if (mPlugInsManager || mMixer || mProcessDataManager)
        Teardown();
    mHost.AddBus({AudioEntryBus::Kind::kAudioOutput, u"Stereo Out", SpeakerArr::kStereo, kMain, 0});
    mHost.AddBus({AudioEntryBus::Kind::kEventInput, u"Midi In", 0, kMain, 16});

    // The mixer is constructed from the manager and the stream records, so both have to exist
    // before it.
    mPlugInsManager = std::make_unique<PlugInsManager>();
    mProcessDataManager = mHost.CreateProcessDataManager();
    if (!mProcessDataManager)
        mProcessDataManager = std::make_unique<ProcessDataManager>();
    mMixer = std::make_unique<PlugInsMixer>(*mPlugInsManager, *mProcessDataManager);
    mMixer->SetStatisticsSink(mHost.GetMixerStatisticsSink());
    mHost.OnPlugInsManagerCreated(*mPlugInsManager);
    mHost.SetUpPolyLimiter(0, mHost.GetProductInstrumentId(), false);

    IParametersModifier& modifier = mHost.GetParametersModifier();
    bool result = true;
    // A failure here or in the factory loading only lowers the result. The remaining steps still
    // run, so the parameters and buses are set up even when the method returns false.
    if (!mPlugInsManager->Init(&modifier, mHost.GetPerformanceManager()))
    {
        TLOG("init", eLogError,
             "mPlugInsManager->Init(this) failed: " << __FILE__ << ":" << __LINE__ << " [ "
                                                    << kInitProcessingName << " ] ");
        result = false;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!mPlugInsManager->LoadPlugInsFactories())
    {
        TLOG("init", eLogError,
             "mPlugInsManager->LoadPlugInsFactories() failed: "
                 << __FILE__ << ":" << __LINE__ << " [ " << kInitProcessingName << " ] ");
        result = false;
    }
    else if (IPerformanceManager* performance = mHost.GetPerformanceManager())
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        performance->SetMeasure("Audio Engine Creation", "ms",
                                static_cast<float>(elapsed.count()));
    }

    if (const EngineCache* cache = mHost.GetEngineCacheAction())
    {
        // Limits and capacity are in place before the cache is filled, and a capacity of 0 means
        // that it is not filled at all.
        for (const auto& [processor, limits] : cache->GetProcessorLimits())
            mPlugInsManager->GetCacheLimits(static_cast<int32_t>(processor)) = {
                limits.mMinCount, limits.mMaxCount};
        mPlugInsManager->mCacheCapacity = cache->GetMaxCount();
        if (mPlugInsManager->mCacheCapacity != 0)
            mPlugInsManager->FillEngineCache();
        mPlugInsManager->mTransitionKind = cache->GetTransitionKind();
        mPlugInsManager->mWaitForAsyncLoadSetting = cache->GetWaitForAsyncLoad() != 0;
    }
    mProcessDataManager->SetUp(&modifier, mPlugInsManager.get());

    // This parameter is required and its absence throws, leaving the objects made so far in their
    // members for Teardown. The two looked up next are optional: one stays empty, the other falls
    // back to ~0u.
    const std::optional<uint32_t> cpu = mHost.FindParamId("CPU", 0);
    if (!cpu)
        throw std::out_of_range(std::string("ParamInterface for reserved internal ") + "CPU" +
                                " not found");
    mCpuId = cpu;
    mPanicId = mHost.FindParamId("Panic", 0);
    mMidiEventId.store(mHost.FindParamId("MidiEvent", 0).value_or(~0u));
    RefreshMultiCore();
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        mSlots[slot].mCurrentInstrument.store(modifier.GetSlotInstrumentId(slot));
        mSlots[slot].mPreviousInstrument = 0;
    }

    // Held to the end of the method, because the handler of slot 0 is read below. If it cannot be
    // taken, the preview, the streams of slot 0, the engine's rate range and the input buses are
    // left out.
    ScopedSlotLock lock(*this, 0);
    if (!lock.IsTaken())
    {
        TLOG("init", eLogError, "InitProcessing: the render lock of slot 0 could not be taken");
        return false;
    }
    if (mHost.SupportsAudioPreview())
        mPreview = std::make_unique<StreamingPreviewPlayer>();
    if (mPlugInsManager->GetSlotCount() != 0 && mPlugInsManager->mActiveSlots[0].HasHandler())
    {
        const PlugInHandler& handler = *mPlugInsManager->mActiveSlots[0].mHandler;
        const Processor::Info_V6& info = handler.GetInfo();
        mProcessDataManager->ResizeFeedbackStreams(0, info.mNumFeedbackChannels, 0.0f);
        // A range that is no range keeps the defaults rather than refusing every rate.
        if (std::isfinite(info.mMinSampleRate) && std::isfinite(info.mMaxSampleRate) &&
            info.mMinSampleRate > 0.0f && info.mMinSampleRate <= info.mMaxSampleRate)
        {
            // ApplyProcessSetup judges host rates against this range. A setup that arrived earlier
            // was judged against the previous one.
            mMinimumSampleRate = info.mMinSampleRate;
            mMaximumSampleRate = info.mMaxSampleRate;
        }
        else
            TLOG("init", eLogError,
                 "engine sample rate range " << info.mMinSampleRate << " to "
                                             << info.mMaxSampleRate << " ignored");
        mHost.NotifySupportedSampleRates(mMinimumSampleRate, mMaximumSampleRate);
        const bool audioInput = info.mNumInputChannels > 0;
        if (audioInput)
            mHost.AddBus({AudioEntryBus::Kind::kAudioInput, u"Stereo In", SpeakerArr::kStereo,
                          kMain, 0});
        if (info.mNumAuxInputChannels > 0)
        {
            // The sidechain becomes a main bus for a VST2 wrapper host, and in a standalone host
            // when the engine has no other audio input. Elsewhere it is auxiliary.
            const bool main = mHost.IsVst2WrapperHost() || (mHost.IsStandaloneHost() && !audioInput);
            mHost.AddBus({AudioEntryBus::Kind::kAudioInput, u"Sidechain",
                          mHost.IsAAXHost() ? SpeakerArr::kMono : SpeakerArr::kStereo,
                          main ? kMain : kAux, 0});
        }
        if (info.mNumMidiOutputSlots > 0)
            mHost.AddBus({AudioEntryBus::Kind::kEventOutput, u"Midi Out", 0, kMain, 0});
    }
    return result;
}

void ControllerAudio::Teardown()
{
    // Noted first, since the resets below remove what it tests. A second teardown finds nothing
    // and leaves the timer alone.
    const bool existed = mPlugInsManager || mMixer || mProcessDataManager;
    mProcessDataManager.reset();
    // This has to come before the manager goes: ManagerSlotCount would be 0 without it and the
    // loop would visit no slot.
    if (mStreamsBound)
    {
        try
        {
            IParametersModifier& modifier = mHost.GetParametersModifier();
            for (uint32_t slot = 0; slot < ManagerSlotCount(); ++slot)
                if (const uint32_t instrument = modifier.GetSlotInstrumentId(slot))
                    UnbindEngineStreams(slot, instrument);
        }
        catch (const std::exception& error)
        {
            TLOG("parameters", eLogError, "unbinding engine streams failed: " << error.what());
        }
        // Cleared also after a failure, so that unbinding is not tried again.
        mStreamsBound = false;
    }
    mMixer.reset();
    {
        // PushEngineOutputsToParameters and ApplyPresetToEngines test the manager under this
        // mutex. Without it, the manager could vanish between their test and its use.
        std::lock_guard<std::mutex> lock(mEngineMutex);
        mPlugInsManager.reset();
    }
    if (existed)
        mHost.StopReleaseTimer();
}

bool ControllerAudio::ApplyPresetToEngines(uint32_t inPart)
{
    // The read-back sets and the cache are the manager's message-thread state.
    std::lock_guard<std::mutex> guard(mEngineMutex);
    // With no engines there is nothing to apply, which counts as success.
    if (!mPlugInsManager)
        return true;
    IParametersModifier& modifier = mHost.GetParametersModifier();
    const uint32_t slots = ManagerSlotCount();
    // Slots 1 and 2 must both hold an instrument. This is worked out once, before the limiter of
    // each slot is set up with it.
    const bool twoParts = modifier.GetSlotInstrumentId(1) != 0 && modifier.GetSlotInstrumentId(2) != 0;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        mHost.SetUpPolyLimiter(slot, modifier.GetSlotInstrumentId(slot), twoParts);

    // Puts the present parameters into one slot's engine. A slot without an instrument counts as
    // success, as does one for which no view can be built; just a lock not taken or a failed
    // initialisation gives false. The lock ends with the inner block, so the stream refresh and
    // the notice to the host run without it.
    auto apply = [&](uint32_t inSlot)
    {
        bool ok = true;
        if (modifier.GetSlotInstrumentId(inSlot) != 0)
        {
            SlotView view;
            ScopedSlotLock lock(*this, inSlot);
            if (!lock.IsTaken())
                ok = false;
            else if (mHost.BuildSlotView(inSlot, view))
                ok = mPlugInsManager->InitSlotParameters(mPlugInsManager->mActiveSlots[inSlot],
                                                         true, view, {});
        }
        if (mProcessDataManager)
            mProcessDataManager->RefreshSlot(inSlot);
        mHost.OnPartAppliedToEngine(inSlot);
        return ok;
    };
    // Parts 1 and 2 address their own slot, and any other value applies the preset to every slot.
    // With two slots, part 2 has none and the call returns true without doing anything.
    if (inPart == 1 || inPart == 2)
        return inPart < slots ? apply(inPart) : true;
    bool result = true;
    // The call stands left of the operator so that the later slots are still served after one has
    // failed.
    for (uint32_t slot = 0; slot < slots; ++slot)
        result = apply(slot) && result;
    return result;
}

std::optional<uint32_t> ControllerAudio::MapEngineOutputId(uint32_t inEngineOutputId) const
{
    // The engine's invalid identifier stands for the CPU parameter. The result is empty until
    // InitProcessing has found it; other identifiers pass unchanged.
    if (inEngineOutputId == Processor::kInvalidId)
        return mCpuId;
    return inEngineOutputId;
}

void ControllerAudio::BindEngineStreams(uint32_t inSlot, uint32_t inInstrumentId)
{
    const InstrumentParamDesc* table = mHost.GetInstrumentTable(inInstrumentId);
    if (table == nullptr || !mProcessDataManager || inSlot >= ProcessDataManager::kSlotCount)
        return;
    const auto& streams = mProcessDataManager->GetQueues(inSlot).mFeedbackStreams;
    // Two parameters must not name the same stream. The test comes before the range check, so a
    // repeated index throws even when no record exists for it; what was bound before the throw
    // stays bound.
    std::set<int32_t> seen;
    for (const uint32_t local : table->GetStreamParamIds())
    {
        const int32_t stream = table->GetDescriptor(local).mStreamIndex;
        if (!seen.insert(stream).second)
            THROW_EXCEPTION("Multiple streams define the same id for their \"stream\" attribute.");
        const uint32_t id = GlobalParamId(inSlot, local);
        auto missing = [&]
        {
            TLOG("parameters", eLogError,
                 "Can't send engine value to controller: param "
                     << local << " doesn't exist in slot " << inSlot);
        };
        // A missing parameter ends the binding of this slot, so the streams after it are not bound
        // either.
        if (!mHost.HasParam(id))
            return missing();
        // An index without a record is passed over. While the slot has no streams yet, this holds
        // for each parameter and nothing is bound.
        if (stream < 0 || static_cast<size_t>(stream) >= streams.size())
            continue;
        // The registry's handle, never the record's address: the record may be replaced or
        // retired on the host's thread while a display holds it.
        const uint64_t handle = streams[size_t(stream)]->GetHandle().ToBits();
        if (!mHost.SetParamData(id, &handle, sizeof(handle), ChangeSource::kEngine))
            return missing();
        // Set after the first successful write, so that Teardown knows whether there is anything
        // to unbind.
        mStreamsBound = true;
    }
}

void ControllerAudio::UnbindEngineStreams(uint32_t inSlot, uint32_t inInstrumentId)
{
    const InstrumentParamDesc* table = mHost.GetInstrumentTable(inInstrumentId);
    if (table == nullptr)
        return;
    for (const uint32_t local : table->GetStreamParamIds())
    {
        const uint32_t id = GlobalParamId(inSlot, local | kInternalParamBit);
        if (!mHost.HasParam(id))
            continue;
        const uint64_t address = 0;
        mHost.SetParamData(id, &address, sizeof(address), ChangeSource::kEngine);
    }
}

void ControllerAudio::PushEngineOutputsToParameters()
{
    LogAudioReports();
    // The exchange reads and clears in one step, so a note that arrives just afterwards is kept
    // for the next round. This part runs before the mutex and the loading test, and so works
    // during startup too.
    if (mNoteActivity.exchange(false, std::memory_order_acquire))
    {
        const uint32_t id = mMidiEventId.load();
        if (id != ~0u)
            mHost.SetParamFloat(id, 1.0f, ChangeSource::kMidiLearned);
    }
    std::lock_guard<std::mutex> guard(mEngineMutex);
    if (mHost.IsStartupLoading() || !mPlugInsManager)
        return;
    // Done once before the loop, so that all slots are read from the same exchange.
    mPlugInsManager->ExchangeReadBackSets();
    IParametersModifier& modifier = mHost.GetParametersModifier();
    const uint32_t slots = std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount);
    auto push = [&](uint32_t inSlot, const std::vector<ReadBackEntry>& inEntries)
    {
        for (const ReadBackEntry& entry : inEntries)
        {
            const uint32_t id = GlobalParamId(inSlot, entry.mParameterId);
            // Data is written as it is, without scaling and without a comparison to the present
            // content.
            if (entry.mValue.IsData())
            {
                const void* data = nullptr;
                uint32_t size = 0;
                entry.mValue.GetData(data, size);
                mHost.SetParamData(id, data, size, ChangeSource::kEngine);
                continue;
            }
            // The engine's number is converted with the parameter's own descriptor first; the
            // comparison below needs both values on the same scale.
            const float value = PlugInHandler::ScaleIProcessorValueToParam(
                modifier.GetDescriptor(id), entry.mValue.GetFloat(), entry.mProcessorValueCount);
            const std::optional<float> current = mHost.GetParamFloat(id);
            // An unchanged value is not written again, which spares listeners a notice each round.
            // NaN needs its own test, because it equals nothing and would otherwise be written
            // every time.
            if (!current || std::isnan(value) || value == *current)
                continue;
            mHost.SetParamFloat(id, value, ChangeSource::kEngine);
        }
    };
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        if (modifier.GetSlotInstrumentId(slot) == 0)
            continue;
        const ReadBackSet& set = mPlugInsManager->GetReadBackSet(slot);
        push(slot, set.mEntriesA);
        // The same test as the audio thread's read: what was not read is not applied.
        if (modifier.ShouldReadBackAllParameters(slot))
            push(slot, set.mEntriesB);
    }
}

void ControllerAudio::LogAudioReports()
{
    int64_t first = 0;
    int64_t second = 0;
    if (const uint64_t count = mProcessExceptions.Take(first, second))
    {
        std::string text = "Unknown error in BaseController process";
        if (mExceptionTextBusy.load())
        {
            // The text is copied before the flag is cleared. Once it is clear, the audio thread
            // may claim the buffer and overwrite it.
            text = mExceptionText;
            mExceptionTextBusy.store(false);
        }
        TLOG("internal", eLogError,
             "assert fail  => false " << text << " (" << count << " blocks)");
    }
    if (const uint64_t count = mSliceDrops.Take(first, second))
        TLOG("process", eLogError,
             first << " events or parameter changes of a " << second
                   << "-sample block did not fit its slices (" << count << " blocks)");
    if (const uint64_t count = mOversizedBlocks.Take(first, second))
        TLOG("process", eLogError,
             "in-place block of " << first << " samples is longer than the announced " << second
                                  << " and was silenced (" << count << " blocks)");
    if (const uint64_t count = mRejectedBlocks.Take(first, second))
        TLOG("process", eLogError,
             "process call with invalid data refused (" << count << " blocks, last " << first
                                                        << ", " << second << ")");
}

void ControllerAudio::RefreshMultiCore()
{
    const std::optional<uint32_t> id = mHost.FindParamId("MultiCore", 0);
    const std::optional<float> value = id ? mHost.GetParamFloat(*id) : std::nullopt;
    // Above one half means on, and a missing parameter means off. The change is noted after the
    // store because a quiet call does not read this flag; RunBlock has to run again to carry it to
    // the mixer.
    mMultiCore.store(value && *value > 0.5f);
    NoteChange();
}

int32_t ControllerAudio::GetSwapState(uint32_t inSlot) const
{
    // A slot number out of range reads as idle, so callers need no check of their own. The two
    // getters below answer in the same way.
    return inSlot < kSlotCount ? mSlots[inSlot].mSwap.load() : kSwapIdle;
}

int32_t ControllerAudio::GetMuteState(uint32_t inSlot) const
{
    return inSlot < kSlotCount ? mSlots[inSlot].mMute.load() : kMuteIdle;
}

uint32_t ControllerAudio::GetEngineInstrument(uint32_t inSlot) const
{
    return inSlot < kSlotCount ? mSlots[inSlot].mCurrentInstrument.load() : 0;
}
} // namespace Talvesk::WrapperLib

// --- The clipper's stereo look (ControllerAudioClip.h) -------------------------------------

namespace Talvesk::WrapperLib
{
namespace
{
// All lanes set where a sample is not a number within the knee ("not below or at the knee"
// holds for NaN too).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 BeyondKnee(const float* inSamples,
                                                                     __m256 inKnee,
                                                                     __m256 inMagnitudeMask)
{
    // The unaligned load is needed because host buffers may start at any float.
    return _mm256_cmp_ps(_mm256_and_ps(_mm256_loadu_ps(inSamples), inMagnitudeMask), inKnee,
                         _CMP_NLE_UQ);
}

// Sixteen frames of both channels a step on two chains; the last partial eight of each channel
// takes the four-lane scan.
[[gnu::target("avx2")]] bool StereoWithinKneeAvx2(const float* inLeft, const float* inRight,
                                                  int32_t inCount)
{
    const __m256 knee = _mm256_set1_ps(kSoftClipKnee);
    // Clears the sign bit, so that one comparison covers both sides: -0.5 is tested as 0.5.
    const __m256 magnitudeMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    // Two separate results let the steps of one chain proceed without waiting for the other. They
    // are joined once, after the loop.
    __m256 beyondA = _mm256_setzero_ps();
    __m256 beyondB = _mm256_setzero_ps();
    int32_t i = 0;
    // For 30 frames this runs once and leaves i at 16, the step of eight takes it to 24, and the
    // last 6 of each channel go to the narrow scan. There is no early exit, since the usual block
    // lies within the knee and has to be read to its end anyway.
    for (; i + 16 <= inCount; i += 16)
    {
        beyondA = _mm256_or_ps(beyondA, BeyondKnee(inLeft + i, knee, magnitudeMask));
        beyondB = _mm256_or_ps(beyondB, BeyondKnee(inLeft + i + 8, knee, magnitudeMask));
        beyondA = _mm256_or_ps(beyondA, BeyondKnee(inRight + i, knee, magnitudeMask));
        beyondB = _mm256_or_ps(beyondB, BeyondKnee(inRight + i + 8, knee, magnitudeMask));
    }
    // Fewer than sixteen frames are left here, so one step of eight is enough.
    if (i + 8 <= inCount)
    {
        beyondA = _mm256_or_ps(beyondA, BeyondKnee(inLeft + i, knee, magnitudeMask));
        beyondB = _mm256_or_ps(beyondB, BeyondKnee(inRight + i, knee, magnitudeMask));
        i += 8;
    }
    if (_mm256_movemask_ps(_mm256_or_ps(beyondA, beyondB)) != 0)
        return false;
    // Without a remainder the verdict is already known and the narrow scan is not called with a
    // count of 0.
    return i == inCount || (IsWithinSoftClipKnee(inLeft + i, inCount - i) &&
                            IsWithinSoftClipKnee(inRight + i, inCount - i));
}
} // namespace

bool HasWideKneeScan()
{
    // The feature test relies on this having run, which is not certain when the function is called
    // during static initialisation. Running it again does no harm.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool IsStereoWithinSoftClipKnee(const float* inLeft, const float* inRight, int32_t inCount,
                                bool inWide)
{
    // Pass true only where HasWideKneeScan returned true: on a processor without AVX2 the wide
    // scan would stop at an illegal instruction.
    if (inWide)
        return StereoWithinKneeAvx2(inLeft, inRight, inCount);
    return IsWithinSoftClipKnee(inLeft, inCount) && IsWithinSoftClipKnee(inRight, inCount);
}
} // namespace Talvesk::WrapperLib
