#pragma once
// Chord memory: while "ChordOn" is on every key plays a stored chord, the key's note plus a set
// of intervals of 0 to 24 semitones above it. The chord is edited through the 25 "ChordKey"
// switches, or recorded: with "RecordMode" on, the chord is played (and heard as played), and
// when "RecordMode" goes off it becomes the new interval set relative to its lowest note.
//
// The generator runs first in the note chain of a block: PrepareBlock applies the switches,
// ProcessBlock turns the context's MIDI input (ioContext.midiIn, may be null) into the output
// queue that the arpeggiator reads (GetOutput). It has no audio channels: its context carries
// input and output counts of 0. Output note-offs are never lost (ArpEventWriter), and every
// note-off goes to the channel its note was started on.
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/engine/ArpEventWriter.h"
#include "processorsdk/tools/processor/MidiEventQueue.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Talvesk::engine
{
class ChordGenerator : public dsp::UnitModule
{
public:
    enum EParam : uint32_t
    {
        eParamChordOn = 0,
        eParamRecordMode = 1,
        eParamChordKey1 = 2, // "ChordKey" n at 1 + n switches the interval n - 1
    };
    static constexpr uint32_t kIntervalCount = 25;
    static constexpr uint32_t kParameterCount = 2 + kIntervalCount;
    // The widest interval above the key.
    static constexpr uint8_t kMaxInterval = 24;
    // All records come from the parameter table (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<ChordGenerator>);

    explicit ChordGenerator(std::string inName = "ChordGenerator");
    ~ChordGenerator() override;

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;

    // The events of the last block.
    const Processor::MidiEventQueue& GetOutput() const { return mOutput; }
    Processor::MidiEventQueue& GetOutput() { return mOutput; }
    // Output events dropped since construction (the 256-entry queue was full; never note-offs).
    uint64_t GetDroppedEventCount() const { return mWriter.GetDroppedCount(); }

    bool IsChordOn() const { return mChordOn; }
    // A block with no MIDI in and no parameter change would leave this one as it stands and
    // write nothing: nothing queued, carried or removed, no set-up change.
    bool IsAtRest() const
    {
        return mOutput.Size() == 0 && mWriter.GetCarriedCount() == 0 && mRemovedCount == 0 &&
               !IsSetupChanged() && !IsAnyParamChanged();
    }
    bool IsRecording() const { return mRecording; }
    // Current intervals, ascending, 0 first.
    uint32_t GetIntervalCount() const { return mIntervalCount; }
    uint8_t GetInterval(uint32_t inIndex) const { return mIntervals[inIndex]; }
    bool IsKeyDown(uint8_t inNote) const { return inNote < 128 && mKeysDown.test(inNote); }

private:
    void AddInterval(uint8_t inInterval);
    void RemoveInterval(uint8_t inInterval);
    void MarkRemoved(uint8_t inInterval);
    void StopAllIntervals();
    // Note-offs for held keys plus each removed interval (not for a note that is itself a held
    // key unless inForce), then the removed list is emptied.
    void StopRemovedChordNotes(bool inForce);
    bool IsSwitchOn(uint32_t inParam) { return GetParam(inParam).GetNormalized() > 0.5f; }
    // Adopts the recorded chord when it spans at most 24 semitones above its lowest note.
    void TakeRecordedChord();
    void BeginOutput();
    void ProcessEvent(const Processor::EngineMidiEvent& inEvent);

    bool mChordOn = false;
    bool mRecording = false;
    uint8_t mMaxIntervals = kIntervalCount;
    std::array<uint8_t, kIntervalCount> mIntervals{};
    uint32_t mIntervalCount = 1;
    std::array<uint8_t, kIntervalCount> mRemovedIntervals{};
    uint32_t mRemovedCount = 0;
    std::bitset<128> mKeysDown;
    std::bitset<128> mRecordedKeys;
    // Channel each held key was pressed on, for the note-offs of its chord notes.
    std::array<uint8_t, 128> mKeyChannels{};

    Processor::MidiEventQueue mOutput;
    ArpEventWriter mWriter;
    bool mOutputStarted = false;
};
namespace Detail
{
// "ChordKey1" .. "ChordKey25", one fixed-width slot each.
inline constexpr std::size_t kChordKeyNameSlot = 12;

constexpr std::array<char, ChordGenerator::kIntervalCount * kChordKeyNameSlot> BuildChordKeyNames()
{
    std::array<char, ChordGenerator::kIntervalCount * kChordKeyNameSlot> names{};
    constexpr std::string_view kPrefix = "ChordKey";
    for (uint32_t n = 1; n <= ChordGenerator::kIntervalCount; ++n)
    {
        std::size_t at = (n - 1) * kChordKeyNameSlot;
        for (const char c : kPrefix)
            names[at++] = c;
        if (n >= 10)
            names[at++] = static_cast<char>('0' + n / 10);
        names[at] = static_cast<char>('0' + n % 10);
    }
    return names;
}

inline constexpr auto kChordKeyNames = BuildChordKeyNames();

constexpr std::array<dsp::ParamRecord, ChordGenerator::kParameterCount> BuildChordParams()
{
    std::array<dsp::ParamRecord, ChordGenerator::kParameterCount> table{{
        dsp::SwitchParam(ChordGenerator::eParamChordOn, "ChordOn"),
        dsp::SwitchParam(ChordGenerator::eParamRecordMode, "RecordMode"),
    }};
    for (uint32_t n = 1; n <= ChordGenerator::kIntervalCount; ++n)
    {
        const uint32_t index = ChordGenerator::eParamChordKey1 + n - 1;
        table[index] = dsp::SwitchParam(index, kChordKeyNames.data() + (n - 1) * kChordKeyNameSlot);
    }
    return table;
}
} // namespace Detail

// Every record a switch starting off.
inline constexpr std::array<dsp::ParamRecord, ChordGenerator::kParameterCount>
    kChordGeneratorParams = Detail::BuildChordParams();
static_assert(dsp::IsWellFormedParamTable(kChordGeneratorParams));

constexpr uint32_t ChordGenerator::TableParameterCount(std::type_identity<ChordGenerator>)
{
    return static_cast<uint32_t>(kChordGeneratorParams.size());
}
} // namespace Talvesk::engine
