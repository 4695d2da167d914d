// The adapter's audio side: resume and suspend, events, processReplacing and the accumulating
// process. Nothing here allocates once processing has resumed.
#include "wrapperlib/src/VST3/Vst2AdapterInstance.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/VST3/ISteadyAudioCall.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Talvesk::WrapperLib::Vst2AdapterDetail
{
void CVst2Adapter::Resume()
{
    if (mActive)
        return;
    SpeakerArrangement inputs[1] = {SpeakerArr::kStereo};
    SpeakerArrangement outputs[1] = {SpeakerArr::kStereo};
    const int32 inputBuses = mComponent->getBusCount(kAudio, kInput);
    const int32 outputBuses = mComponent->getBusCount(kAudio, kOutput);
    if (mMainInputs == 2 || mMainOutputs == 2)
        mProcessor->setBusArrangements(
            mMainInputs == 2 ? inputs : nullptr, mMainInputs == 2 ? 1 : 0,
            mMainOutputs == 2 ? outputs : nullptr, mMainOutputs == 2 ? 1 : 0);
    if (outputBuses > 0)
        mComponent->activateBus(kAudio, kOutput, 0, true);
    if (inputBuses > 0)
        mComponent->activateBus(kAudio, kInput, 0, true);
    if (mHasEventInput)
        mComponent->activateBus(kEvent, kInput, 0, true);

    ProcessSetup setup{kRealtime, kSample32, mBlockSize, mSampleRate};
    if (mProcessor->setupProcessing(setup) != kResultOk)
        TLOG(kLogCategory, eLogWarning,
             "VST2 adapter: setupProcessing refused " << mSampleRate << " Hz");

    // Buffers of every bus: bus 0 points at the host's, the others at silent scratch memory.
    size_t scratchChannels = static_cast<size_t>(std::max(mMainOutputs, 0));
    const auto busChannels = [this](BusDirection inDirection, int32 inIndex)
    {
        BusInfo info{};
        return mComponent->getBusInfo(kAudio, inDirection, inIndex, info) == kResultOk
                   ? std::max<int32>(info.channelCount, 0)
                   : 0;
    };
    mInBuses.assign(static_cast<size_t>(std::max(inputBuses, 0)), AudioBusBuffers{});
    mOutBuses.assign(static_cast<size_t>(std::max(outputBuses, 0)), AudioBusBuffers{});
    mInPointers.assign(mInBuses.size(), {});
    mOutPointers.assign(mOutBuses.size(), {});
    for (size_t b = 0; b < mInBuses.size(); ++b)
    {
        mInPointers[b].assign(static_cast<size_t>(busChannels(kInput, static_cast<int32>(b))),
                              nullptr);
        scratchChannels += mInPointers[b].size();
    }
    for (size_t b = 0; b < mOutBuses.size(); ++b)
    {
        mOutPointers[b].assign(static_cast<size_t>(busChannels(kOutput, static_cast<int32>(b))),
                               nullptr);
        scratchChannels += mOutPointers[b].size();
    }
    mScratch.assign(scratchChannels * static_cast<size_t>(mBlockSize), 0.0f);
    mAccumulate.assign(static_cast<size_t>(std::max(mMainOutputs, 0)), nullptr);
    size_t next = 0;
    const auto scratch = [&]()
    {
        float* channel = mScratch.data() + next * static_cast<size_t>(mBlockSize);
        ++next;
        return channel;
    };
    for (auto& channel : mAccumulate)
        channel = scratch();
    for (size_t b = 0; b < mInBuses.size(); ++b)
    {
        for (auto& channel : mInPointers[b])
            channel = scratch();
        mInBuses[b].numChannels = static_cast<int32>(mInPointers[b].size());
        mInBuses[b].channelBuffers32 = mInPointers[b].data();
    }
    for (size_t b = 0; b < mOutBuses.size(); ++b)
    {
        for (auto& channel : mOutPointers[b])
            channel = scratch();
        mOutBuses[b].numChannels = static_cast<int32>(mOutPointers[b].size());
        mOutBuses[b].channelBuffers32 = mOutPointers[b].data();
    }
    mMainInScratch = mInPointers.empty() ? std::vector<float*>{} : mInPointers[0];
    mMainOutScratch = mOutPointers.empty() ? std::vector<float*>{} : mOutPointers[0];
    mMainOutTable = mOutPointers.empty() ? nullptr : mOutPointers[0].data();
    mMainOutScratchTable = mMainOutScratch.data();
    mMainOutTableSize = mMainOutScratch.size();
    mSliceInputs.assign(mMainInScratch.size(), nullptr);
    mSliceData = ProcessData{};
    mSliceData.processMode = kRealtime;
    mSliceData.symbolicSampleSize = kSample32;
    mSliceData.numInputs = static_cast<int32>(mInBuses.size());
    mSliceData.numOutputs = static_cast<int32>(mOutBuses.size());
    mSliceData.inputs = mInBuses.empty() ? nullptr : mInBuses.data();
    mSliceData.outputs = mOutBuses.empty() ? nullptr : mOutBuses.data();
    mSliceData.inputParameterChanges = &*mInputChanges;
    mSliceData.outputParameterChanges = &*mOutputChanges;
    mSliceData.inputEvents = &*mEventList;
    mSliceData.processContext = &mContext;

    mComponent->setActive(true);
    mProcessor->setProcessing(true);
    mEffect.initialDelay = static_cast<int32_t>(mProcessor->getLatencySamples());
    mSamplePosition = 0;
    mStagedEventCount = 0;
    mStagedParamCount = 0;
    // The first block after activation takes the whole way.
    mAudioEntry = mCore != nullptr ? mCore->GetAudioEntry() : nullptr;
    mSteady = false;
    mActive = true;
}

void CVst2Adapter::Suspend()
{
    if (!mActive)
        return;
    mActive = false;
    mSteady = false;
    mProcessor->setProcessing(false);
    mComponent->setActive(false);
}

void CVst2Adapter::SetSampleRate(float inRate)
{
    if (!(inRate > 0.0f && inRate <= 10.0e6f))
        return;
    const bool active = mActive;
    Suspend();
    mSampleRate = static_cast<double>(inRate);
    if (active)
        Resume();
}

void CVst2Adapter::SetBlockSize(VstIntPtr inSize)
{
    if (inSize < 1 || inSize > kMaxBlockSize)
        return;
    const bool active = mActive;
    Suspend();
    mBlockSize = static_cast<int32>(inSize);
    if (active)
        Resume();
}

void CVst2Adapter::ProcessEvents(const Vst2::VstEvents* inEvents)
{
    if (!inEvents || inEvents->numEvents <= 0)
        return;
    for (int32_t i = 0; i < inEvents->numEvents; ++i)
    {
        const Vst2::VstEvent* event = inEvents->events[i];
        if (!event || event->type != Vst2::kVstMidiType)
            continue;
        StageMidi(*reinterpret_cast<const Vst2::VstMidiEvent*>(event));
    }
}

void CVst2Adapter::StageParam(int32 inOffset, ParamID inId, ParamValue inValue)
{
    if (mStagedParamCount >= static_cast<int32>(mStagedParams.size()))
    {
        ++mDroppedEvents;
        return;
    }
    mStagedParams[static_cast<size_t>(mStagedParamCount++)] = {inOffset, inId, inValue};
}

void CVst2Adapter::StageMidi(const Vst2::VstMidiEvent& inEvent)
{
    const auto status = static_cast<uint8>(inEvent.midiData[0]);
    const auto data1 = static_cast<uint8>(inEvent.midiData[1] & 0x7F);
    const auto data2 = static_cast<uint8>(inEvent.midiData[2] & 0x7F);
    const auto channel = static_cast<int16>(status & 0x0F);
    const int32 offset = std::max<int32>(inEvent.deltaFrames, 0);

    const auto mapped = [&](CtrlNumber inController, ParamValue inValue)
    {
        ParamID id = kNoParamId;
        if (mMidiMapping &&
            mMidiMapping->getMidiControllerAssignment(0, channel, inController, id) == kResultOk &&
            id != kNoParamId)
            StageParam(offset, id, inValue);
    };

    Event event{};
    event.busIndex = 0;
    event.sampleOffset = offset;
    event.flags = Event::kIsLive;
    switch (status & 0xF0)
    {
    case 0x90:
        if (data2 > 0)
        {
            event.type = Event::kNoteOnEvent;
            event.noteOn = {channel,
                            static_cast<int16>(data1),
                            static_cast<float>(inEvent.detune),
                            data2 / 127.0f,
                            0,
                            -1};
            break;
        }
        [[fallthrough]];
    case 0x80:
        event.type = Event::kNoteOffEvent;
        event.noteOff = {channel, static_cast<int16>(data1),
                         (status & 0xF0) == 0x80 ? data2 / 127.0f : 0.0f, -1, 0.0f};
        break;
    case 0xA0:
        event.type = Event::kPolyPressureEvent;
        event.polyPressure = {channel, static_cast<int16>(data1), data2 / 127.0f, -1};
        break;
    case 0xB0:
        mapped(static_cast<CtrlNumber>(data1), data2 / 127.0);
        return;
    case 0xD0:
        mapped(kAfterTouch, data1 / 127.0);
        return;
    case 0xE0:
        mapped(kPitchBend, ((data2 << 7) | data1) / 16383.0);
        return;
    default:
        return;
    }
    if (!mHasEventInput)
        return;
    if (mStagedEventCount >= static_cast<int32>(mStagedEvents.size()))
    {
        ++mDroppedEvents;
        return;
    }
    mStagedEvents[static_cast<size_t>(mStagedEventCount++)] = event;
}

void CVst2Adapter::Silence(float** outOutputs, int32 inChannels, int32 inFrames)
{
    if (!outOutputs || inFrames <= 0)
        return;
    for (int32 c = 0; c < inChannels; ++c)
        if (outOutputs[c])
            std::fill(outOutputs[c], outOutputs[c] + inFrames, 0.0f);
}

[[gnu::hot]] const Vst2::VstTimeInfo* CVst2Adapter::AskHostTime()
{
    const VstIntPtr wanted = Vst2::kVstPpqPosValid | Vst2::kVstTempoValid | Vst2::kVstBarsValid |
                             Vst2::kVstCyclePosValid | Vst2::kVstTimeSigValid;
    return reinterpret_cast<const Vst2::VstTimeInfo*>(
        CallHost(Vst2::audioMasterGetTime, 0, wanted, nullptr, 0.0f));
}

[[gnu::hot]] void CVst2Adapter::FillContext(const Vst2::VstTimeInfo* inTime)
{
    // Every field is written, none cleared as a whole: the compiler turns a whole clear into a
    // string store, slow to start on every block.
    mContext.state = ProcessContext::kContTimeValid;
    mContext.sampleRate = mSampleRate;
    mContext.projectTimeSamples = mSamplePosition;
    mContext.systemTime = 0;
    mContext.continousTimeSamples = mSamplePosition;
    mContext.projectTimeMusic = 0.0;
    mContext.barPositionMusic = 0.0;
    mContext.cycleStartMusic = 0.0;
    mContext.cycleEndMusic = 0.0;
    mContext.tempo = 120.0;
    mContext.timeSigNumerator = 4;
    mContext.timeSigDenominator = 4;
    mContext.chord = Chord{};
    mContext.smpteOffsetSubframes = 0;
    mContext.frameRate = FrameRate{};
    mContext.samplesToNextClock = 0;
    if (const Vst2::VstTimeInfo* time = inTime)
    {
        if (std::isfinite(time->samplePos))
            mContext.projectTimeSamples = static_cast<TSamples>(time->samplePos);
        if ((time->flags & Vst2::kVstTransportPlaying) != 0)
            mContext.state |= ProcessContext::kPlaying;
        if ((time->flags & Vst2::kVstTransportCycleActive) != 0)
            mContext.state |= ProcessContext::kCycleActive;
        if ((time->flags & Vst2::kVstTransportRecording) != 0)
            mContext.state |= ProcessContext::kRecording;
        if ((time->flags & Vst2::kVstTempoValid) != 0 && time->tempo > 0.0)
        {
            mContext.tempo = time->tempo;
            mContext.state |= ProcessContext::kTempoValid;
        }
        if ((time->flags & Vst2::kVstPpqPosValid) != 0)
        {
            mContext.projectTimeMusic = time->ppqPos;
            mContext.state |= ProcessContext::kProjectTimeMusicValid;
        }
        if ((time->flags & Vst2::kVstBarsValid) != 0)
        {
            mContext.barPositionMusic = time->barStartPos;
            mContext.state |= ProcessContext::kBarPositionValid;
        }
        if ((time->flags & Vst2::kVstCyclePosValid) != 0)
        {
            mContext.cycleStartMusic = time->cycleStartPos;
            mContext.cycleEndMusic = time->cycleEndPos;
            mContext.state |= ProcessContext::kCycleValid;
        }
        if ((time->flags & Vst2::kVstTimeSigValid) != 0 && time->timeSigNumerator > 0 &&
            time->timeSigDenominator > 0)
        {
            mContext.timeSigNumerator = time->timeSigNumerator;
            mContext.timeSigDenominator = time->timeSigDenominator;
            mContext.state |= ProcessContext::kTimeSigValid;
        }
    }
}

// Inlined into the process procedures: a block that repeats the last steady one runs in their
// frame, and only the other blocks call out to the whole way.
[[gnu::hot, gnu::always_inline]] inline void CVst2Adapter::Process(float** inInputs,
                                                                   float** outOutputs,
                                                                   int32 inFrames)
{
    if (!outOutputs || inFrames <= 0)
        return;
    // Steady implies active: suspend and resume clear it.
    if (!mSteady)
    {
        ProcessUnsteady(inInputs, outOutputs, inFrames);
        return;
    }
    NoteAudioThread();
    const Vst2::VstTimeInfo* time = AskHostTime();
    // Decided once, here: a block that repeats the last steady one skips the slice's set-up and
    // every layer's checks of what it repeats.
    if (mStagedEventCount == 0 && mStagedParamCount == 0 && inFrames == mSteadyFrames &&
        RunSteadyBlock(outOutputs, inFrames, time))
        return;
    ProcessWholeBlock(inInputs, outOutputs, inFrames, time);
}

[[gnu::hot]] inline void CVst2Adapter::NoteAudioThread()
{
    // Written when the host moves processing to another thread, not on every block.
    if (mAudioThread.load(std::memory_order_relaxed) != std::this_thread::get_id())
        mAudioThread.store(std::this_thread::get_id());
}

[[gnu::hot, gnu::noinline]] void CVst2Adapter::ProcessUnsteady(float** inInputs,
                                                               float** outOutputs,
                                                               int32 inFrames)
{
    if (!mActive)
    {
        Silence(outOutputs, mMainOutputs, inFrames);
        mStagedEventCount = 0;
        mStagedParamCount = 0;
        return;
    }
    NoteAudioThread();
    ProcessWholeBlock(inInputs, outOutputs, inFrames, AskHostTime());
}

[[gnu::hot, gnu::noinline]] void CVst2Adapter::ProcessWholeBlock(float** inInputs,
                                                                 float** outOutputs,
                                                                 int32 inFrames,
                                                                 const Vst2::VstTimeInfo* inTime)
{
    mSteady = false;
    FillContext(inTime);
    // Nothing staged and one slice: the offsets need no clamping and the block no cutting.
    if (mStagedEventCount == 0 && mStagedParamCount == 0 && inFrames <= mBlockSize)
    {
        ProcessSlice(inInputs, outOutputs, 0, inFrames, true);
        mSamplePosition += inFrames;
        NoteSteadyBlock(inFrames, inTime);
        return;
    }
    // Events past the block's end belong to its last frame.
    for (int32 i = 0; i < mStagedEventCount; ++i)
        mStagedEvents[static_cast<size_t>(i)].sampleOffset =
            std::min(mStagedEvents[static_cast<size_t>(i)].sampleOffset, inFrames - 1);
    for (int32 i = 0; i < mStagedParamCount; ++i)
        mStagedParams[static_cast<size_t>(i)].mOffset =
            std::min(mStagedParams[static_cast<size_t>(i)].mOffset, inFrames - 1);
    // Hosts may pass more frames than they announced: the block is cut into slices.
    for (int32 start = 0; start < inFrames; start += mBlockSize)
        ProcessSlice(inInputs, outOutputs, start, std::min(mBlockSize, inFrames - start),
                     start == 0);
    mStagedEventCount = 0;
    mStagedParamCount = 0;
    mSamplePosition += inFrames;
}

// The host's transport repeats the steady block's but for the sample position (which the
// engines read only while the transport plays, and a playing block is no quiet call). Compared
// as bits, from the musical position to the time signature in one run: equal bits fill the
// same context, and a value that differs only as a number (a zero's sign) takes the whole way.
static bool RepeatsTime(const Vst2::VstTimeInfo& inA, const Vst2::VstTimeInfo& inB)
{
    constexpr size_t kFirst = offsetof(Vst2::VstTimeInfo, ppqPos);
    constexpr size_t kEnd = offsetof(Vst2::VstTimeInfo, timeSigDenominator) + sizeof(int32_t);
    static_assert(offsetof(Vst2::VstTimeInfo, cycleEndPos) + sizeof(double) ==
                      offsetof(Vst2::VstTimeInfo, timeSigNumerator),
                  "the compared fields are one run");
    return inA.flags == inB.flags &&
           std::memcmp(reinterpret_cast<const char*>(&inA) + kFirst,
                       reinterpret_cast<const char*>(&inB) + kFirst, kEnd - kFirst) == 0;
}

// What vouching for the block takes: its length and the empty lists were checked by the caller;
// no value or program waits for the processor and the transport repeats. The slice data, the
// lists and the context stay as the steady block left them (the lists empty); only bus 0's
// channels are the host's of this block.
[[gnu::hot, gnu::always_inline]] inline bool
CVst2Adapter::RunSteadyBlock(float** outOutputs, int32 inFrames, const Vst2::VstTimeInfo* inTime)
{
    if ((inTime != nullptr) != mSteadyHasTime || (inTime && !RepeatsTime(*inTime, mSteadyTime)) ||
        mToProcessor.MayHoldAny() || mProgramPending.load(std::memory_order_relaxed))
        return false;
    for (size_t c = 0; c < mMainOutTableSize; ++c)
        mMainOutTable[c] = outOutputs[c] ? outOutputs[c] : mMainOutScratchTable[c];
    const tresult result = mAudioEntry->ProcessSteady(mSliceData);
    if (result == kNotImplemented)
        return false;
    if (result != kResultOk)
        Silence(outOutputs, mMainOutputs, inFrames);
    mSamplePosition += inFrames;
    mSteady = mAudioEntry->IsSteady();
    return true;
}

[[gnu::hot]] void CVst2Adapter::NoteSteadyBlock(int32 inFrames, const Vst2::VstTimeInfo* inTime)
{
    mSteady = mAudioEntry != nullptr && mAudioEntry->IsSteady();
    if (!mSteady)
        return;
    mSteadyFrames = inFrames;
    mSteadyHasTime = inTime != nullptr;
    if (inTime)
        mSteadyTime = *inTime;
}

// Inlined into both of Process's calls: a block in one slice with nothing staged (start 0, empty
// lists) then sorts no list and moves no offset.
[[gnu::hot, gnu::always_inline]] inline void CVst2Adapter::ProcessSlice(float** inInputs,
                                                                        float** outOutputs,
                                                                        int32 inStart,
                                                                        int32 inFrames,
                                                                        bool inFirst)
{
    mInputChanges->Clear();
    mOutputChanges->Clear();
    mEventList->Clear();
    if (inFirst)
    {
        mToProcessor.Take(
            [this](size_t inIndex) {
                mInputChanges->Add(mParams[inIndex].mId, 0,
                                   static_cast<double>(mValues[inIndex].load()));
            });
        if (mProgramPending.load() && mProgramPending.exchange(false) &&
            mProgramParam != kNoParamId)
            mInputChanges->Add(mProgramParam, 0,
                               mProgramCount > 1
                                   ? static_cast<double>(mCurrentProgram) / (mProgramCount - 1)
                                   : 0.0);
    }
    const int32 end = inStart + inFrames;
    for (int32 i = 0; i < mStagedParamCount; ++i)
    {
        const StagedParam& p = mStagedParams[static_cast<size_t>(i)];
        if (p.mOffset >= inStart && p.mOffset < end)
            mInputChanges->Add(p.mId, p.mOffset - inStart, p.mValue);
    }
    for (int32 i = 0; i < mStagedEventCount; ++i)
    {
        Event event = mStagedEvents[static_cast<size_t>(i)];
        if (event.sampleOffset >= inStart && event.sampleOffset < end)
        {
            event.sampleOffset -= inStart;
            mEventList->addEvent(event);
        }
    }

    // Bus 0 uses the host's channels; a channel the host left out gets scratch memory.
    if (!mInBuses.empty())
        for (size_t c = 0; c < mInPointers[0].size(); ++c)
            mInPointers[0][c] = inInputs && inInputs[c] ? inInputs[c] + inStart : mMainInScratch[c];
    if (!mOutBuses.empty())
        for (size_t c = 0; c < mOutPointers[0].size(); ++c)
            mOutPointers[0][c] = outOutputs[c] ? outOutputs[c] + inStart : mMainOutScratch[c];

    // Set at resume but for the length: the processor reads the record, it does not write it.
    ProcessData& data = mSliceData;
    data.numSamples = inFrames;
    mContext.projectTimeSamples += inStart;
    const bool ok = mProcessor->process(data) == kResultOk;
    mContext.projectTimeSamples -= inStart;
    if (!ok)
        for (int32 c = 0; c < mMainOutputs; ++c)
            if (outOutputs[c])
                std::fill(outOutputs[c] + inStart, outOutputs[c] + end, 0.0f);
    // Bus 0's table keeps the host's pointers: every slice sets each of its channels before use.
}

// The process path is marked hot so that the linker keeps it together: an idle call, which does
// little, then touches few instruction-cache lines and pages.
[[gnu::hot]] void CVst2Adapter::ProcessReplacingProc(AEffect* inEffect, float** inInputs,
                                                     float** outOutputs, int32_t inFrames)
{
    CVst2Adapter* adapter = From(inEffect);
    if (!adapter)
        return;
    try
    {
        adapter->Process(inInputs, outOutputs, inFrames);
    }
    catch (...)
    {
        Silence(outOutputs, adapter->mMainOutputs, inFrames);
        adapter->mProcessFailures.Record(0, inFrames);
    }
}

void CVst2Adapter::ProcessAccumulatingProc(AEffect* inEffect, float** inInputs, float** outOutputs,
                                           int32_t inFrames)
{
    CVst2Adapter* adapter = From(inEffect);
    if (!adapter || !outOutputs || inFrames <= 0 || !adapter->mActive)
        return;
    try
    {
        // Rendered a block at a time into scratch memory, then added.
        std::vector<float*>& inputs = adapter->mSliceInputs;
        for (int32 start = 0; start < inFrames; start += adapter->mBlockSize)
        {
            const int32 frames = std::min(adapter->mBlockSize, inFrames - start);
            for (size_t c = 0; c < inputs.size(); ++c)
                inputs[c] = inInputs && inInputs[c] ? inInputs[c] + start : nullptr;
            adapter->Process(inputs.data(), adapter->mAccumulate.data(), frames);
            for (size_t c = 0; c < adapter->mAccumulate.size(); ++c)
                if (outOutputs[c])
                    for (int32 i = 0; i < frames; ++i)
                        outOutputs[c][start + i] += adapter->mAccumulate[c][i];
        }
    }
    catch (...)
    {
        adapter->mProcessFailures.Record(1, inFrames);
    }
}

void CVst2Adapter::ProcessDoubleProc(AEffect* inEffect, double** inInputs, double** outOutputs,
                                     int32_t inFrames)
{
    // Not offered (no effFlagsCanDoubleReplacing); a host that calls it anyway gets silence.
    CVst2Adapter* adapter = From(inEffect);
    if (!adapter || !outOutputs || inFrames <= 0)
        return;
    for (int32 c = 0; c < adapter->mMainOutputs; ++c)
        if (outOutputs[c])
            std::fill(outOutputs[c], outOutputs[c] + inFrames, 0.0);
}
} // namespace Talvesk::WrapperLib::Vst2AdapterDetail
