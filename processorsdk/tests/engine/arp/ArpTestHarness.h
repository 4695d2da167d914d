#pragma once
// A scripted transport for the arpeggiator tests: 48 kHz, 360-frame blocks at 125 BPM, so that
// every block is exactly 1/64 of a beat and a sixteenth-note step is 16 blocks. The transport
// plays from song position 0; keys are queued for the next block.
#include "processorsdk/tests/engine/arp/NoteEventTestSupport.h"
#include "processorsdk/tools/engine/Arpeggiator.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Talvesk::engine::test
{
inline constexpr float kArpSampleRate = 48000.0f;
inline constexpr uint32_t kArpBlock = 360;
inline constexpr float kArpTempo = 125.0f;
inline constexpr int kBlocksPerBeat = 64;
inline constexpr int kBlocksPerStep = 16;
// "RateSynced" index of a sixteenth note in the generator's default synced-rate table.
inline constexpr float kSixteenthIndex = 7.0f;

struct TimedEvent
{
    int block;
    std::string text;
    bool operator==(const TimedEvent&) const = default;
};

class ArpTransport
{
public:
    explicit ArpTransport(Arpeggiator& ioArp) : mArp(ioArp) {}

    // Set-up and the clock: on, tempo-synced sixteenths, seeded randomness.
    void Start()
    {
        mArp.Initialize(kArpSampleRate, kArpBlock);
        mArp.SetRandomSeed(0x1234567u);
        mArp.SetParamNormalized(Arpeggiator::eParamOffOn, 1.0f);
        mArp.SetParamNormalized(Arpeggiator::eParamMidiSync, 1.0f);
        mArp.SetParamValue(Arpeggiator::eParamRateSynced, kSixteenthIndex);
    }

    void Press(int inNote, int inVelocity = 100, int inChannel = 0)
    {
        PushNoteOn(mInput, inNote, inVelocity, inChannel);
    }
    void Release(int inNote, int inChannel = 0) { PushNoteOff(mInput, inNote, 0, inChannel); }
    void Set(uint32_t inParam, float inNormalized)
    {
        mArp.SetParamNormalized(inParam, inNormalized);
    }
    void SetPlain(uint32_t inParam, float inPlain) { mArp.SetParamValue(inParam, inPlain); }

    // Runs inBlocks blocks and answers their output events with the block they came in.
    std::vector<TimedEvent> Run(int inBlocks)
    {
        std::vector<TimedEvent> events;
        for (int b = 0; b < inBlocks; ++b)
        {
            dsp::ModuleProcessContext context;
            context.numFrames = kArpBlock;
            context.tempo = kArpTempo;
            context.songPosition = static_cast<float>(mBlock) / kBlocksPerBeat;
            context.isPlaying = mPlaying ? 1 : 0;
            context.midiIn = &mInput;
            context.inputs = mInputs.data();
            context.inputConnected = mConnected.data();
            context.numInputs = mConnectInputs ? 8u : 0u;
            // At rest with the transport stopped the caller has nothing to do between blocks:
            // several go at once.
            const auto run = static_cast<uint32_t>(
                !mPlaying && mArp.IsOutputAtRest() ? std::min(steadyRun, inBlocks - b) : 1);
            if (const uint32_t ran = steady ? mArp.RunSteadyBlocks(context, run) : 0u; ran != 0)
            {
                mSteadyBlocks += static_cast<int>(ran);
                b += static_cast<int>(ran) - 1;
            }
            else
            {
                dsp::RunModuleBlock(mArp, context);
            }
            mInput.Clear();
            mSounding.Apply(mArp.GetOutput());
            for (const std::string& text : Describe(mArp.GetOutput()))
                events.push_back({mBlock, text});
            if (mPlaying)
                ++mBlock;
        }
        return events;
    }
    std::vector<TimedEvent> RunSteps(int inSteps) { return Run(inSteps * kBlocksPerStep); }

    // Modulation input inInput (1..7) at inValue for the following blocks.
    void Modulate(uint32_t inInput, float inValue)
    {
        mConnectInputs = true;
        mModulation[inInput][0] = inValue;
        mInputs[inInput] = mModulation[inInput];
        mConnected[inInput] = &dsp::kAlwaysConnected;
    }

    int Block() const { return mBlock; }
    // Blocks that went the steady way (with steady set).
    int SteadyBlocks() const { return mSteadyBlocks; }
    const SoundingNotes& Sounding() const { return mSounding; }
    Processor::MidiEventQueue& Input() { return mInput; }
    bool mPlaying = true;
    // Blocks try RunSteadyBlocks before the protocol, up to steadyRun at a time.
    bool steady = false;
    int steadyRun = 1;

private:
    Arpeggiator& mArp;
    int mSteadyBlocks = 0;
    Processor::MidiEventQueue mInput;
    SoundingNotes mSounding;
    int mBlock = 0;
    bool mConnectInputs = false;
    float mModulation[8][4] = {};
    std::array<float*, 8> mInputs{};
    std::array<const bool*, 8> mConnected{};
};

// Note numbers of the note-ons, in order.
inline std::vector<int> NotesPlayed(const std::vector<TimedEvent>& inEvents)
{
    std::vector<int> notes;
    for (const TimedEvent& event : inEvents)
        if (event.text.rfind("on ", 0) == 0)
            notes.push_back(std::stoi(event.text.substr(3)));
    return notes;
}

// Blocks of the note-ons, in order.
inline std::vector<int> NoteOnBlocks(const std::vector<TimedEvent>& inEvents)
{
    std::vector<int> blocks;
    for (const TimedEvent& event : inEvents)
        if (event.text.rfind("on ", 0) == 0)
            blocks.push_back(event.block);
    return blocks;
}
} // namespace Talvesk::engine::test
