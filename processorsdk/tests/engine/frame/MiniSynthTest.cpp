// The frame, the voice manager, the expression manager, the glider and a cloner working
// together as an instrument does, driven through the processor adapter and measured as sound.
#include "processorsdk/tests/engine/frame/MiniSynth.h"

#include "processorsdk/tools/processor/DsplibProcessor.h"
#include "processorsdk/tools/processor/ProcessorEngine.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
// Checks the concept here, so an engine that stops meeting it fails at this line rather than deep
// inside the adapter's templates.
static_assert(ProcessorEngine<MiniSynth>);

constexpr float kRate = 48000.0f;
// At 48 kHz a block of 48 frames lasts exactly 1 ms, so the render times below convert directly
// into block counts.
constexpr uint32_t kBlock = 48;

// Parameters and notes take different routes: Set reaches the processor at once, while On and Off
// only queue packets that go out with the first block of the next Render. A note followed by a
// parameter change therefore arrives after that change.
class MiniSynthRig
{
public:
    MiniSynthRig() : processor(std::make_unique<DsplibProcessor<MiniSynth, 1>>())
    {
        const float rate = kRate;
        EXPECT_TRUE(processor->SetSampleRate(&rate));
        // As the plug-in does at load: its pitch-bend parameter sits at the centre (the
        // engine's own default is the bottom of the range).
        Set(MiniSynth::GlobalId(eGlobalPitchBend), 0.5f);
        // A raised loading flag silences the voices, so it is lowered before a test plays
        // anything.
        Set(MiniSynth::GlobalId(eGlobalPresetLoading), 0.0f);
    }

    void Set(uint32_t inId, float inValue) { EXPECT_TRUE(processor->SetParamValue(inId, inValue)); }
    void SetGlobal(uint32_t inGlobal, float inValue)
    {
        Set(MiniSynth::GlobalId(inGlobal), inValue);
    }
    void Note(uint8_t inStatus, uint8_t inNote, uint8_t inVelocity)
    {
        mPending.push_back({inStatus, inNote, inVelocity, 0, 0, 3});
    }
    void On(uint8_t inNote, uint8_t inChannel = 0)
    {
        // The channel is zero-based and fills the low four bits, so channel 2 gives 0x92. A value
        // above 15 would spill into the message type.
        Note(static_cast<uint8_t>(0x90 | inChannel), inNote, 100);
    }
    void Off(uint8_t inNote, uint8_t inChannel = 0)
    {
        Note(static_cast<uint8_t>(0x80 | inChannel), inNote, 0);
    }

    // Renders inSeconds (whole blocks) and returns the left channel.
    std::vector<float> Render(double inSeconds)
    {
        // The cast drops any part block: 0.5 s gives 500 blocks, or 24000 samples. Under 1 ms no
        // block runs and queued notes stay pending.
        const auto blocks = static_cast<uint32_t>(inSeconds * static_cast<double>(kRate) / kBlock);
        std::vector<float> out;
        out.reserve(blocks * kBlock);
        for (uint32_t b = 0; b < blocks; ++b)
        {
            processor->ClearEventQueues();
            for (const TalveskMIDIPacket& packet : mPending)
                processor->PushMidiEvent(&packet);
            // Emptied inside the loop so that the notes go out with the first block only;
            // otherwise every block would send them again.
            mPending.clear();
            ProcessOneBlock();
            out.insert(out.end(), mLeft.begin(), mLeft.end());
        }
        return out;
    }

    // Writes into the member arrays and never touches mPending, so the allocation test can run
    // blocks without the vectors that Render grows.
    void ProcessOneBlock()
    {
        std::array<float*, 2> outputs = {mLeft.data(), mRight.data()};
        TalveskProcessData data;
        data.outputs = outputs.data();
        data.numOutputs = 2;
        data.numFrames = kBlock;
        EXPECT_TRUE(processor->Process(&data));
    }

    MiniSynth& Engine() { return processor->GetEngine(); }

    std::unique_ptr<DsplibProcessor<MiniSynth, 1>> processor;

private:
    std::vector<TalveskMIDIPacket> mPending;
    std::array<float, kBlock> mLeft{};
    std::array<float, kBlock> mRight{};
};

double Pitch(std::span<const float> inSignal)
{
    // Counting zero crossings gives a usable pitch for one voice at a time, so the tests with two
    // sounding notes read a spectrum instead.
    return Talvesk::Test::ZeroCrossingFrequency(inSignal, kRate);
}

TEST(FrameInstrument, NotesPlayAtTheirPitchAndFallSilentAfterRelease)
{
    MiniSynthRig rig;
    rig.On(69);
    const std::vector<float> a = rig.Render(0.5);
    EXPECT_NEAR(Pitch(a), 440.0, 0.5);
    EXPECT_NEAR(Talvesk::Test::Peak(a), 0.25, 1e-3);
    rig.Off(69);
    rig.On(81);
    const std::vector<float> octave = rig.Render(0.5);
    // Skips the first 100 ms, where the release of note 69 could overlap the new note and upset
    // the crossing count.
    EXPECT_NEAR(Pitch(std::span(octave).subspan(4800)), 880.0, 1.0);
    rig.Off(81);
    rig.Render(0.05);
    const std::vector<float> after = rig.Render(0.2);
    EXPECT_EQ(Talvesk::Test::Peak(after), 0.0);
    EXPECT_EQ(rig.Engine().activeVoices.size(), 0u);
    EXPECT_TRUE(Talvesk::Test::AllFinite(a));
}

TEST(FrameInstrument, PitchBendRaisesEveryVoiceAnOctaveAfterItsRamp)
{
    MiniSynthRig rig;
    rig.Set(MiniSynth::kFirstEngineParamId + MiniSynth::kPitchBendRange, 1.0f); // 12 semitones
    rig.On(57);
    rig.On(64);
    rig.Render(0.1);
    rig.SetGlobal(eGlobalPitchBend, 1.0f);
    rig.Render(0.045); // the 40 ms ramp
    const std::vector<float> bent = rig.Render(0.5);
    const Talvesk::Test::Spectrum spectrum = Talvesk::Test::MagnitudeSpectrum(bent, kRate);
    // Notes 57 and 64 start at 220 Hz and 329.63 Hz, and twelve semitones up doubles both. The
    // check at 220 Hz below shows that nothing was left unbent.
    EXPECT_NEAR(spectrum.FrequencyOfPeak(400.0, 500.0), 440.0, 3.0);
    EXPECT_NEAR(spectrum.FrequencyOfPeak(600.0, 700.0), 659.26, 3.0);
    EXPECT_LT(spectrum.MagnitudeAt(220.0), 0.01);
}

TEST(FrameInstrument, MpeBendMovesOnlyItsChannelsVoiceAndNoteOffsKeepTheirChannel)
{
    MiniSynthRig rig;
    rig.SetGlobal(eGlobalMpeEnabled, 1.0f);
    // The normalised value spans 2 to 96 semitones, so 2 + 94 * (10 / 94) = 12.
    rig.SetGlobal(eGlobalMpePitchRange, (12.0f - 2.0f) / 94.0f); // 12 semitones
    rig.Render(0.01);
    rig.On(60, 1);
    rig.On(60, 2);
    rig.Render(0.05);
    EXPECT_EQ(rig.Engine().activeVoices.size(), 2u);
    // The offset is the same zero-based channel that On takes. 0.75 maps to 2 * 0.75 - 1 = 0.5,
    // and half of 12 semitones lifts note 60 to 66, about 370 Hz.
    rig.SetGlobal(eGlobalMpePitchBend0 + 2, 0.75f); // +0.5: 6 semitones up on channel 2
    rig.Render(0.05);
    const std::vector<float> both = rig.Render(0.5);
    const Talvesk::Test::Spectrum spectrum = Talvesk::Test::MagnitudeSpectrum(both, kRate);
    EXPECT_NEAR(spectrum.FrequencyOfPeak(230.0, 290.0), 261.63, 3.0);
    EXPECT_NEAR(spectrum.FrequencyOfPeak(340.0, 400.0), 370.0, 3.0);

    // The note-off of channel 1 ends the unbent voice; the bent one keeps sounding.
    rig.Off(60, 1);
    rig.Render(0.05);
    const std::vector<float> one = rig.Render(0.5);
    EXPECT_NEAR(Pitch(one), 370.0, 1.0);
    rig.Off(60, 2);
    rig.Render(0.05);
    EXPECT_EQ(Talvesk::Test::Peak(rig.Render(0.1)), 0.0);
}

TEST(FrameInstrument, GlideTakesTimePerOctaveAndEndsOnTheNewNote)
{
    MiniSynthRig rig;
    rig.Set(MiniSynth::kGliderFirstId + MiniGlider::eTime, 0.2f); // 200 ms per octave
    rig.On(57);
    rig.Render(0.1);
    // Queued ahead of the note-off so that 57 is still held when 69 arrives, though both go out in
    // the same block.
    rig.On(69); // legato: the held voice glides up an octave
    rig.Off(57);
    const std::vector<float> start = rig.Render(0.05);
    const double early = Pitch(start);
    // A quarter of the 200 ms glide covers 3 of the 12 semitones, so the pitch runs from 220 Hz to
    // about 262 Hz in this window.
    EXPECT_GT(early, 220.0);
    EXPECT_LT(early, 300.0);
    rig.Render(0.2);
    EXPECT_NEAR(Pitch(rig.Render(0.3)), 440.0, 0.5);
}

TEST(FrameInstrument, PanicAndPresetLoadingSilenceTheVoices)
{
    MiniSynthRig rig;
    rig.On(60);
    rig.On(64);
    EXPECT_GT(Talvesk::Test::Peak(rig.Render(0.05)), 0.2);
    rig.SetGlobal(eGlobalPanic, 1.0f);
    // No block has run since the parameter was set, so panic must empty the voice list within the
    // call itself.
    EXPECT_EQ(rig.Engine().activeVoices.size(), 0u);
    EXPECT_EQ(Talvesk::Test::Peak(rig.Render(0.05)), 0.0);
    rig.SetGlobal(eGlobalPanic, 0.0f);

    rig.On(62);
    EXPECT_GT(Talvesk::Test::Peak(rig.Render(0.05)), 0.2);
    rig.SetGlobal(eGlobalPresetLoading, 1.0f);
    EXPECT_EQ(Talvesk::Test::Peak(rig.Render(0.05)), 0.0);
    rig.SetGlobal(eGlobalPresetLoading, 0.0f);
    // Runs with the flag lowered again, to show that the old note is gone and not merely muted
    // while loading.
    rig.Render(0.01);
    EXPECT_EQ(rig.Engine().activeVoices.size(), 0u);
}

TEST(FrameInstrument, PlayingDoesNotAllocate)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    MiniSynthRig rig;
    rig.SetGlobal(eGlobalGuiVisible, 1.0f);
    rig.Render(0.01);
    // Note-ons on two channels, polyphonic pressure and a note-off, built before counting starts.
    // Render and On are avoided below because their vectors may allocate.
    const std::array<TalveskMIDIPacket, 4> packets = {
        TalveskMIDIPacket{0x90, 60, 100, 0, 0, 3}, TalveskMIDIPacket{0x91, 64, 100, 0, 0, 3},
        TalveskMIDIPacket{0xA0, 60, 90, 0, 0, 3}, TalveskMIDIPacket{0x80, 60, 0, 0, 0, 3}};
    Talvesk::Test::ScopedAllocationCheck check;
    for (const TalveskMIDIPacket& packet : packets)
    {
        rig.processor->ClearEventQueues();
        rig.processor->PushMidiEvent(&packet);
        rig.processor->SetParamValue(MiniSynth::GlobalId(eGlobalPitchBend), 0.7f);
        rig.ProcessOneBlock();
    }
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::Processor::Test
