#include "processorsdk/tools/engine/ChordGenerator.h"

#include <algorithm>
#include <string>

namespace Talvesk::engine
{
using Processor::EngineMidiEvent;

ChordGenerator::ChordGenerator(std::string inName)
    : UnitModule(std::move(inName), 0, 0, dsp::MakeParams(kChordGeneratorParams))
{
    mIntervals[0] = 0;
}

ChordGenerator::~ChordGenerator() = default;

void ChordGenerator::SetProcessingSetup(float /*inSampleRate*/, uint32_t /*inBlockSize*/) {}

void ChordGenerator::Reset(bool /*inHard*/) {}

void ChordGenerator::AddInterval(uint8_t inInterval)
{
    if (mIntervalCount >= mMaxIntervals)
        return;
    uint8_t* begin = mIntervals.data();
    uint8_t* end = begin + mIntervalCount;
    uint8_t* place = std::lower_bound(begin, end, inInterval);
    if (place != end && *place == inInterval)
        return;
    std::copy_backward(place, end, end + 1);
    *place = inInterval;
    ++mIntervalCount;
}

void ChordGenerator::RemoveInterval(uint8_t inInterval)
{
    if (inInterval == 0)
        return;
    uint8_t* begin = mIntervals.data();
    uint8_t* end = begin + mIntervalCount;
    uint8_t* place = std::find(begin, end, inInterval);
    if (place == end)
        return;
    std::copy(place + 1, end, place);
    --mIntervalCount;
    MarkRemoved(inInterval);
}

// The removed list holds each interval once: a note-off per interval and key is enough.
void ChordGenerator::MarkRemoved(uint8_t inInterval)
{
    const uint8_t* begin = mRemovedIntervals.data();
    const uint8_t* end = begin + mRemovedCount;
    if (std::find(begin, end, inInterval) != end || mRemovedCount >= mRemovedIntervals.size())
        return;
    mRemovedIntervals[mRemovedCount++] = inInterval;
}

void ChordGenerator::StopAllIntervals()
{
    for (uint32_t i = 0; i < mIntervalCount; ++i)
        MarkRemoved(mIntervals[i]);
}

void ChordGenerator::StopRemovedChordNotes(bool inForce)
{
    if (mRemovedCount == 0)
        return;
    for (uint32_t key = 0; key < 128; ++key)
    {
        if (!mKeysDown.test(key))
            continue;
        for (uint32_t i = 0; i < mRemovedCount; ++i)
        {
            const uint32_t note = key + mRemovedIntervals[i];
            if (note < 128 && (inForce || !mKeysDown.test(note)))
                mWriter.EmitNoteOff(mKeyChannels[key], static_cast<uint8_t>(note), 0);
        }
    }
    mRemovedCount = 0;
}

void ChordGenerator::TakeRecordedChord()
{
    int32_t root = -1;
    int32_t next = -1;
    for (int32_t note = 0; note < 128; ++note)
    {
        if (!mRecordedKeys.test(static_cast<size_t>(note)))
            continue;
        if (root < 0)
        {
            root = note;
        }
        else
        {
            next = note;
            break;
        }
    }
    if (root < 0 || (next >= 0 && next - root > kMaxInterval))
        return;

    // Written without change flags: the switches follow the chord, they do not edit it again.
    for (uint32_t n = 2; n <= kIntervalCount; ++n)
        GetParam(eParamChordKey1 + n - 1).SetNormalized(0.0f);
    StopAllIntervals();
    mIntervalCount = 1;
    mIntervals[0] = 0;
    for (int32_t note = root; note < 128; ++note)
    {
        if (!mRecordedKeys.test(static_cast<size_t>(note)))
            continue;
        const int32_t distance = note - root;
        if (distance > kMaxInterval)
            break;
        GetParam(eParamChordKey1 + static_cast<uint32_t>(distance)).SetNormalized(1.0f);
        AddInterval(static_cast<uint8_t>(distance));
        mKeysDown.reset(static_cast<size_t>(note));
    }
    GetParam(eParamChordKey1).SetNormalized(1.0f);
}

void ChordGenerator::BeginOutput()
{
    mWriter.BeginBlock(mOutput);
    mOutputStarted = true;
}

bool ChordGenerator::PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/)
{
    BeginOutput();
    if (IsSetupChanged())
    {
        StopAllIntervals();
        StopRemovedChordNotes(true);
    }

    const bool chordOnChanged = IsParamChanged(eParamChordOn);
    const bool chordOnNow = IsSwitchOn(eParamChordOn);
    bool turnedOn = false;
    if (chordOnChanged)
    {
        turnedOn = chordOnNow && !mChordOn;
        if (mChordOn && !chordOnNow)
            StopAllIntervals();
        mChordOn = chordOnNow;
    }

    if ((chordOnChanged || chordOnNow) && !IsSwitchOn(eParamRecordMode))
    {
        for (uint32_t n = 1; n <= kIntervalCount; ++n)
        {
            const uint32_t param = eParamChordKey1 + n - 1;
            if (!turnedOn && !IsParamChanged(param))
                continue;
            const auto interval = static_cast<uint8_t>(n - 1);
            if (IsSwitchOn(param))
                AddInterval(interval);
            else
                RemoveInterval(interval);
        }
    }

    if (IsParamChanged(eParamRecordMode))
    {
        const bool recordNow = IsSwitchOn(eParamRecordMode);
        if (mRecording && !recordNow)
            TakeRecordedChord();
        mRecordedKeys.reset();
        mRecording = recordNow;
    }
    return true;
}

void ChordGenerator::ProcessEvent(const EngineMidiEvent& inEvent)
{
    const uint8_t note = inEvent.data1;
    const bool noteOn = IsNoteOnEvent(inEvent.status, inEvent.data2);
    const bool noteOff = IsNoteOffEvent(inEvent.status, inEvent.data2);
    if ((!noteOn && !noteOff) || note > 127)
    {
        mWriter.Emit(inEvent);
        return;
    }
    const auto channel = static_cast<uint8_t>(inEvent.status & 0x0F);

    if (mRecording)
    {
        if (noteOn)
        {
            mKeysDown.set(note);
            mKeyChannels[note] = channel;
            if (mRecordedKeys.none())
            {
                StopAllIntervals();
                StopRemovedChordNotes(true);
            }
            mRecordedKeys.set(note);
        }
        else
        {
            mKeysDown.reset(note);
        }
        mWriter.Emit(inEvent);
        return;
    }

    if (noteOn)
    {
        mKeysDown.set(note);
        mKeyChannels[note] = channel;
    }
    else
    {
        mKeysDown.reset(note);
    }
    if (!mChordOn)
    {
        mWriter.Emit(inEvent);
        return;
    }
    for (uint32_t i = 0; i < mIntervalCount; ++i)
    {
        const uint32_t chordNote = note + mIntervals[i];
        if (chordNote > 127)
            continue;
        if (noteOn)
            mWriter.EmitNoteOn(channel, static_cast<uint8_t>(chordNote), inEvent.data2);
        else
            mWriter.EmitNoteOff(channel, static_cast<uint8_t>(chordNote), inEvent.data2);
    }
}

bool ChordGenerator::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    if (!mOutputStarted)
        BeginOutput();
    mOutputStarted = false;
    StopRemovedChordNotes(false);
    if (const Processor::MidiEventQueue* input = ioContext.midiIn)
    {
        const uint32_t count = input->Size();
        for (uint32_t i = 0; i < count; ++i)
            ProcessEvent(input->events[i]);
    }
    return true;
}
} // namespace Talvesk::engine
