/*
 * Tests the synth frame through a small engine whose output is known sample by sample.
 * ConstantEngine renders a level or a pattern and records the hooks the frame calls, while Rig
 * sets it up and runs it block by block through the module protocol. A test writes globals between
 * blocks, then looks at the output, the counters and the change flags. Order matters: set-up flags
 * the globals as changed, a block clears the flags, and the meters move only once a load has ended
 * and the editor is visible.
 */
#include "processorsdk/tools/processor/SynthProcessor.h"

#include "processorsdk/tests/engine/arp/EngineLogCapture.h"
#include "processorsdk/tests/engine/voices/FakeTuningMaster.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/processor/DsplibProcessor.h"
#include "processorsdk/tools/processor/ProcessorEngine.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
// At this rate 48 frames last one millisecond, so block counts in the tests below read directly as
// milliseconds.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// A module with two parameters that counts its reconfigurations.
class CountingModule : public dsp::UnitModule
{
public:
    // Must equal the number of names given to the constructor, since the identifiers of whatever
    // follows this module are laid out after these two.
    static constexpr uint32_t kParameterCount = 2;
    explicit CountingModule(std::string inName = "Counting")
        : dsp::UnitModule(std::move(inName), 0, 2, std::vector<std::string>{"Level", "Other"})
    {
    }
    void Reconfigure(bool inHard) override
    {
        // Counts by kind before passing the call on, so that a test can tell a panic, which is
        // hard, from the end of a preset load, which is soft.
        ++(inHard ? hardReconfigures : softReconfigures);
        dsp::UnitModule::Reconfigure(inHard);
    }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext&) override { return true; }

    int hardReconfigures = 0;
    int softReconfigures = 0;
};

// A module without parameters: owns no identifier.
class NoParamModule : public dsp::Module
{
public:
    // With zero here the next module's identifiers follow on without a gap: the first module has 0
    // and 1, the third has 2 and 3.
    static constexpr uint32_t kParameterCount = 0;
    NoParamModule() : dsp::Module("Silent", 0, 1) {}
    bool SetParamNormalized(uint32_t, float) override { return false; }
    float GetParamNormalized(uint32_t) override { return 0.0f; }
    void GetParameterName(uint32_t, dsp::ParamNameBuffer&) override {}
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext&) override { return true; }
};

using TestFrame = SynthProcessor<64, 10, 1, CountingModule, NoParamModule, CountingModule>;

// An engine on the frame that renders a constant level on both channels and counts its hooks.
class ConstantEngine : public TestFrame
{
public:
    // The 2 stands for the entries of EngineParams and has to change with them. Four module
    // identifiers and 65 frame globals come first, so PlayMode is 69 and the count is 71.
    static constexpr uint32_t kParameterCount = kFirstEngineParamId + 2;

    // One tuple of constructor arguments per child, in the order of the frame's module list. The
    // middle one is empty because NoParamModule takes none, but it must be there to keep the
    // positions aligned.
    ConstantEngine()
        : TestFrame(EngineParams(), dsp::kChildArgs, std::make_tuple(std::string("ToneA")),
                    std::make_tuple(), std::make_tuple(std::string("ToneB")))
    {
    }

    void OnProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        ++setups;
        setupRate = inSampleRate;
        setupBlock = inBlockSize;
    }
    void OnReset(bool inHard) override { ++(inHard ? hardResets : softResets); }
    // The pattern index starts again at 0 with each call, so sample i of a block is pattern[i %
    // size] whatever was rendered before. Tests rely on this to work out the expected output of a
    // block on its own.
    bool Render(dsp::ModuleProcessContext& ioContext) override
    {
        ++renders;
        for (uint32_t c = 0; c < 2; ++c)
        {
            // A channel without a buffer is skipped, while the render still counts and succeeds.
            if (float* out = ioContext.Output(c))
            {
                for (uint32_t i = 0; i < ioContext.numFrames; ++i)
                    out[i] = pattern.empty() ? level
                                             : (c == 0 ? 1.0f : -1.0f) *
                                                   pattern[i % pattern.size()];
            }
        }
        return true;
    }
    bool ApplyParameters(dsp::ModuleProcessContext&) override
    {
        ++applies;
        // Read here because the flags are cleared by the time the block returns; a test looking
        // afterwards would find false.
        sawGuiChange = IsGlobalChanged(eGlobalGuiVisible);
        return true;
    }
    void OnPanic() override { ++panics; }
    // Keeps the argument of each call in order, so a test can check both how often voices were
    // stopped and in which phase of a load.
    void StopAllVoices(bool inLoading) override { stops.push_back(inLoading); }

    // Static because the result is passed to the base constructor, when no member of this class
    // exists yet.
    static std::vector<dsp::ModuleParam> EngineParams()
    {
        std::vector<dsp::ModuleParam> params;
        params.emplace_back("PlayMode", 11u, 0.0f, 1.0f);
        params.emplace_back("PitchBendRange", 12u, 1.0f, 1.0f);
        return params;
    }

    float level = 1.0f;
    // When set, rendered instead of the level: left as it stands, right negated.
    std::vector<float> pattern;
    int setups = 0;
    float setupRate = 0.0f;
    uint32_t setupBlock = 0;
    int hardResets = 0;
    int softResets = 0;
    int renders = 0;
    int applies = 0;
    int panics = 0;
    bool sawGuiChange = false;
    std::vector<bool> stops;
};

static_assert(ProcessorEngine<ConstantEngine>);
// Modules of 2, 0 and 2 parameters take the identifiers 0 to 3, which puts the first global at 4.
static_assert(ConstantEngine::kFirstGlobalId == 4);

// Drives an engine by the module protocol with its own two output buffers.
struct Rig
{
    // Set-up leaves the globals flagged as changed. A test that needs clear flags has to run one
    // block first.
    Rig() { engine.Initialize(kRate, kBlock); }

    // Renders one block into freshly filled buffers of exactly inFrames samples. The engine and
    // both MIDI queues live on between calls, so state carries over from block to block.
    bool Block(uint32_t inFrames = kBlock, uint32_t inOffline = 0)
    {
        // No test renders -7, so a sample the engine fails to write stands out instead of passing
        // as silence or as a value left from the block before.
        left.assign(inFrames, -7.0f);
        right.assign(inFrames, -7.0f);
        // Taken after the assigns, which may move the storage when a block is longer than those
        // before it.
        outputs = {left.data(), right.data()};
        dsp::ModuleProcessContext context;
        context.outputs = outputs.data();
        context.numOutputs = 2;
        context.numFrames = inFrames;
        context.offline = inOffline;
        context.midiIn = &midiIn;
        context.midiOut = &midiOut;
        return dsp::RunModuleBlock(engine, context);
    }
    // Takes an index counted from the first global, not a parameter identifier, and a normalised
    // value. Decibels and other plain values go through SetParamValue on the engine instead.
    void Set(uint32_t inGlobal, float inValue)
    {
        engine.SetParamNormalized(ConstantEngine::GlobalId(inGlobal), inValue);
    }
    float Get(uint32_t inGlobal)
    {
        return engine.GetParamNormalized(ConstantEngine::GlobalId(inGlobal));
    }
    // Loaded, editor visible: the frame meters.
    void StartMetering()
    {
        // Writing 0 is enough to count as a finished load, even when no loading state came before
        // it. It also makes the frame call StopAllVoices(false) once, which shows up in stops.
        Set(eGlobalPresetLoading, 0.0f);
        Set(eGlobalGuiVisible, 1.0f);
    }

    ConstantEngine engine;
    std::vector<float> left, right;
    std::array<float*, 2> outputs{};
    MidiEventQueue midiIn;
    MidiEventQueue midiOut;
};

std::string Name(dsp::Module& inModule, uint32_t inId)
{
    // Zero-filled, so a module that writes no name gives an empty string rather than stray
    // characters.
    char text[256] = {};
    dsp::ParamNameBuffer buffer(text, sizeof(text));
    inModule.GetParameterName(inId, buffer);
    return text;
}

TEST(FrameGlobals, NamesDefaultsAndIdentifiers)
{
    ConstantEngine engine;
    struct Expected
    {
        uint32_t index;
        const char* name;
        float normalized;
    };
    // Samples of the layout rather than the whole of it. The three per-channel groups hold 16
    // entries each, at 17 to 32, 33 to 48 and 49 to 64, and checking both ends of each catches a
    // shifted or shortened group. The last two rows are the engine's own parameters, which follow
    // directly.
    const std::vector<Expected> table = {
        {0, "VST3_PitchBend", 0.0f},
        {1, "VST3_CtrlModWheel", 0.0f},
        {2, "VST3_CtrlSustainOnOff", 0.0f},
        {3, "VST3_CtrlAllNotesOff", 0.0f},
        {4, "VST3_AfterTouch", 0.0f},
        {5, "Panic", 0.0f},
        {6, "PresetLoading", 0.0f},
        {7, "GUI Visible", 0.0f},
        {8, "Synth_Master_Volume", 1.0f},
        {9, "MPE_Enabled", 0.0f},
        {10, "MPE_PitchRange", 0.0f},
        {11, "MPE_SlideMode", 0.0f},
        {12, "MPE_GlobalBrightness", 0.0f},
        {13, "MTS_HasMaster", 0.0f},
        {14, "MTS_Retuning_Mode", 0.0f},
        {15, "VU_LevelLeft", 0.0f},
        {16, "VU_LevelRight", 0.0f},
        {17, "MPE_PitchBend_0", 0.5f},
        {24, "MPE_PitchBend_7", 0.5f},
        {32, "MPE_PitchBend_15", 0.5f},
        {33, "MPE_Aftertouch_0", 0.0f},
        {48, "MPE_Aftertouch_15", 0.0f},
        {49, "MPE_Brightness_0", 0.0f},
        {64, "MPE_Brightness_15", 0.0f},
        {65, "PlayMode", 0.0f},
        {66, "PitchBendRange", 0.0f},
    };
    for (const Expected& e : table)
    {
        SCOPED_TRACE(e.name);
        const uint32_t id = ConstantEngine::GlobalId(e.index);
        EXPECT_EQ(Name(engine, id), e.name);
        EXPECT_FLOAT_EQ(engine.GetParamNormalized(id), e.normalized);
    }
    EXPECT_EQ(engine.GetNumParams(), ConstantEngine::kParameterCount);
    EXPECT_EQ(Name(engine, 0), "ToneA_Level");
    // Identifier 3 is local parameter 1 of the third module: 2 from the first, 0 from the second,
    // plus 1. The module's name is put in front of the parameter's.
    EXPECT_EQ(Name(engine, 3), "ToneB_Other");

    // Plain values behind the normalised ones.
    EXPECT_EQ(engine.Global(eGlobalPitchBend).GetPlainValue(), -1.0f);
    // A bend runs from -1 to 1, so a channel bend at 0.5 rests in the centre, while the global
    // bend above starts at 0 and therefore at its lowest value.
    EXPECT_EQ(engine.Global(eGlobalMpePitchBend0 + 7).GetPlainValue(), 0.0f);
    EXPECT_EQ(engine.Global(eGlobalMpePitchRange).GetPlainValue(), 2.0f);
    EXPECT_EQ(engine.Global(eGlobalMasterVolume).GetPlainValue(), 0.0f);
    // The volume is in decibels from -60 to 0, and its default of 1 normalised is unity gain.
    EXPECT_FLOAT_EQ(engine.Global(eGlobalMasterVolume).NormalizedToPlain(0.0f), -60.0f);
    EXPECT_EQ(engine.Global(eGlobalMpeSlideMode).GetValueCount(), 3.0f);
    // An identifier past the last global goes to the modules and is harmless.
    EXPECT_TRUE(engine.SetParamNormalized(ConstantEngine::kParameterCount + 5, 0.5f));
}

// An engine's globals start at their defaults whatever an engine built before did with its own.
TEST(FrameGlobals, EachEngineStartsAtTheDefaults)
{
    // Held by pointer so that it can be destroyed between the two passes of the loop below.
    auto first = std::make_unique<ConstantEngine>();
    first->SetParamValue(ConstantEngine::GlobalId(eGlobalMasterVolume), -20.0f);
    first->SetParamNormalized(ConstantEngine::GlobalId(eGlobalPitchBend), 1.0f);
    first->SetParamNormalized(ConstantEngine::GlobalId(eGlobalMpePitchBend0 + 3), 0.0f);
    for (const char* when : {"beside the first", "after the first is gone"})
    {
        SCOPED_TRACE(when);
        ConstantEngine later;
        EXPECT_EQ(later.Global(eGlobalMasterVolume).GetPlainValue(), 0.0f);
        EXPECT_EQ(later.Global(eGlobalPitchBend).GetPlainValue(), -1.0f);
        EXPECT_FLOAT_EQ(later.GetParamNormalized(ConstantEngine::GlobalId(eGlobalMpePitchBend0 + 3)),
                        0.5f);
        // Only set-up or a write raises the flags. This engine has had neither, so a raised flag
        // would have come from the first one.
        EXPECT_FALSE(later.IsOwnParamChanged(eGlobalMasterVolume));
        // Ends the first engine after pass one, so pass two builds its engine with the other gone.
        // The second reset finds an empty pointer and does nothing.
        first.reset();
    }
}

// A write raises the flag only if it alters the stored value, and a later equal write must not
// lower it, or the engine would miss a change made earlier in the same block.
TEST(FrameGlobals, ChangeFlagsFollowTheStoredValue)
{
    Rig rig;
    rig.Block(); // flags cleared
    rig.Set(eGlobalGuiVisible, 0.0f);
    EXPECT_FALSE(rig.engine.IsGlobalChanged(eGlobalGuiVisible)); // same value, stays clear
    rig.Set(eGlobalGuiVisible, 0.6f);
    EXPECT_TRUE(rig.engine.IsGlobalChanged(eGlobalGuiVisible));
    rig.Set(eGlobalGuiVisible, 0.6f);
    EXPECT_TRUE(rig.engine.IsGlobalChanged(eGlobalGuiVisible)); // already set, stays set
    rig.Block();
    EXPECT_TRUE(rig.engine.sawGuiChange);
    EXPECT_FALSE(rig.engine.IsGlobalChanged(eGlobalGuiVisible));
}

TEST(FrameGlobals, LinkedGlobalsForwardTheirValue)
{
    Rig rig;
    const uint32_t playMode = ConstantEngine::kFirstEngineParamId;
    // The link names its target by frame-wide identifier. Identifier 3 is local parameter 1 of
    // child 2, which is why both reads below see the same 0.7.
    EXPECT_TRUE(rig.engine.LinkGlobalParam(playMode, 3)); // ToneB "Other"
    rig.engine.SetParamNormalized(playMode, 0.7f);
    EXPECT_EQ(rig.engine.GetChild<2>().GetParamNormalized(1), 0.7f);
    EXPECT_EQ(rig.engine.GetParamNormalized(3), 0.7f);
    // Replaced, not appended.
    EXPECT_TRUE(rig.engine.LinkGlobalParam(playMode, 0));
    rig.engine.SetParamNormalized(playMode, 0.2f);
    EXPECT_EQ(rig.engine.GetParamNormalized(0), 0.2f);
    // The former target keeps the last value forwarded to it; linking elsewhere does not restore
    // what it held before.
    EXPECT_EQ(rig.engine.GetParamNormalized(3), 0.7f);
}

TEST(FrameLifecycle, SetUpMarksEveryGlobalChangedAndCallsTheEngine)
{
    ConstantEngine engine;
    engine.Initialize(44100.0f, 44);
    EXPECT_EQ(engine.setups, 1);
    EXPECT_EQ(engine.setupRate, 44100.0f);
    EXPECT_EQ(engine.setupBlock, 44u);
    EXPECT_EQ(engine.hardResets, 1);
    // Covers the frame's globals and the engine's own two, indices 0 to 66. With the flags raised,
    // the first block applies the starting values although nobody wrote them.
    for (uint32_t g = 0; g < eNumSynthGlobals + 2; ++g)
        EXPECT_TRUE(engine.IsGlobalChanged(g)) << g;
}

TEST(FrameLifecycle, EveryPanicWriteResetsAllModulesHard)
{
    Rig rig;
    // Set-up has already done a hard reset, so the test counts from here.
    const int resets = rig.engine.hardResets;
    rig.Set(eGlobalPanic, 1.0f);
    // The same value a second time still triggers a panic. Unlike the change flags, this global
    // acts on the write itself, so a host need not return it to 0 first.
    rig.Set(eGlobalPanic, 1.0f);
    EXPECT_EQ(rig.engine.hardResets, resets + 2);
    EXPECT_EQ(rig.engine.panics, 2);
    // Exactly 2, not counted from a starting value: set-up resets the engine but does not call
    // Reconfigure on the children.
    EXPECT_EQ(rig.engine.GetChild<0>().hardReconfigures, 2);
    EXPECT_EQ(rig.engine.GetChild<2>().hardReconfigures, 2);
    // Below one half the write is no panic and leaves the engine and its modules alone.
    rig.Set(eGlobalPanic, 0.4f);
    EXPECT_EQ(rig.engine.panics, 2);
    EXPECT_EQ(rig.engine.hardResets, resets + 2);
}

TEST(FrameLifecycle, PresetLoadingStopsVoicesAndTheFirstLoadEnablesMetering)
{
    Rig rig;
    // A visible editor alone does not start the meters, as the zero reading after the next block
    // shows.
    rig.Set(eGlobalGuiVisible, 1.0f);
    rig.engine.level = 0.5f;
    rig.Block();
    EXPECT_FALSE(rig.engine.IsLoadedOnce());
    EXPECT_EQ(rig.Get(eGlobalLevelLeft), 0.0f); // not loaded yet: no metering

    rig.Set(eGlobalPresetLoading, 1.0f);
    EXPECT_TRUE(rig.engine.IsPresetLoading());
    rig.Block();
    EXPECT_EQ(rig.Get(eGlobalLevelLeft), 0.0f); // loading: no metering

    // Taken after the load has begun, so the increase of one below belongs to the end of the load
    // alone.
    const int softResets = rig.engine.softResets;
    rig.Set(eGlobalPresetLoading, 0.0f);
    EXPECT_TRUE(rig.engine.IsLoadedOnce());
    EXPECT_FALSE(rig.engine.IsPresetLoading());
    EXPECT_EQ(rig.engine.softResets, softResets + 1);
    EXPECT_EQ(rig.engine.GetChild<0>().softReconfigures, 1);
    // The start of the load stops the voices with true, its end with false. Both calls are needed:
    // the first silences the old preset, the second follows once the new values are in.
    EXPECT_EQ(rig.engine.stops, (std::vector<bool>{true, false}));
    rig.Block();
    EXPECT_FLOAT_EQ(rig.Get(eGlobalLevelLeft), 0.5f);
    EXPECT_FLOAT_EQ(rig.Get(eGlobalLevelRight), 0.5f);

    // On a fresh engine a load end alone (no loading state before) also counts as loaded.
    Rig fresh;
    fresh.Set(eGlobalPresetLoading, 0.0f);
    EXPECT_TRUE(fresh.engine.IsLoadedOnce());
    EXPECT_EQ(fresh.engine.stops, std::vector<bool>{false});
}

TEST(FrameMetering, OfflineAndHiddenBlocksKeepTheLastReadings)
{
    Rig rig;
    rig.StartMetering();
    rig.engine.level = 0.5f;
    rig.Block();
    EXPECT_FLOAT_EQ(rig.Get(eGlobalLevelLeft), 0.5f);
    rig.engine.level = 1.0f;
    // Rendered offline at level 1, yet the reading keeps the 0.5 of the last live block.
    rig.Block(kBlock, 1);
    EXPECT_FLOAT_EQ(rig.Get(eGlobalLevelLeft), 0.5f);
    // 0.2 counts as hidden and the 0.5 written further down as visible, so the switch lies above
    // 0.2 and includes one half.
    rig.Set(eGlobalGuiVisible, 0.2f);
    rig.Block();
    EXPECT_FALSE(rig.engine.IsMetering());
    EXPECT_FLOAT_EQ(rig.Get(eGlobalLevelRight), 0.5f);
    rig.Set(eGlobalGuiVisible, 0.5f);
    rig.Block();
    EXPECT_FLOAT_EQ(rig.Get(eGlobalLevelRight), 1.0f);
}

// "Level1" and "Level2": continuous 0 .. 1, starting at 0, one per channel.
TEST(FrameMetering, MeterReadingsAreTwoRecords)
{
    SynthLevelMeter meter;
    ASSERT_EQ(meter.GetNumParams(), 2u);
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 0, .name = "Level1", .kind = 0, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 1, .name = "Level2", .kind = 0, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
    };
    const auto get = [&meter](uint32_t inIndex) -> const dsp::ModuleParam&
    { return meter.GetParam(inIndex); };
    Talvesk::Test::ExpectParams(get, expected);
    Talvesk::Test::ExpectBuiltFromTable(get, kSynthLevelMeterParams);
}

TEST(FrameMetering, PeakFallsTwentyDecibelsInOnePointSevenSeconds)
{
    SynthLevelMeter meter;
    meter.Initialize(kRate, kBlock);
    std::vector<float> signal(kBlock, 1.0f);
    std::array<float*, 2> inputs = {signal.data(), signal.data()};
    dsp::ModuleProcessContext context;
    context.inputs = inputs.data();
    context.numInputs = 2;
    context.numFrames = kBlock;
    // A single full-scale block takes the reading to 1, so the fall measured next starts from
    // exactly 0 dB.
    dsp::RunModuleBlock(meter, context);
    EXPECT_EQ(meter.GetParamNormalized(0), 1.0f);
    std::fill(signal.begin(), signal.end(), 0.0f);
    // 1.7 s at 48000 Hz is 81600 samples, or 1700 blocks of 48.
    const uint32_t blocks = static_cast<uint32_t>(1.7f * kRate) / kBlock;
    for (uint32_t b = 0; b < blocks; ++b)
        dsp::RunModuleBlock(meter, context);
    EXPECT_NEAR(Talvesk::Test::ToDb(meter.GetPeak(0)), -20.0, 0.05);
    // The other channel is read through its parameter, so the stored peak and the published
    // reading are both checked. -20 dB is a level of 0.1.
    EXPECT_NEAR(Talvesk::Test::ToDb(meter.GetParamNormalized(1)), -20.0, 0.05);
}

TEST(FrameMasterVolume, UnityLeavesTheOutputUntouchedMinimumSettlesAtOneThousandth)
{
    Rig rig;
    // 0.8125 is 13/16, which a float holds exactly, so the comparison below can demand equality
    // and would catch even a rounding error at unity gain.
    rig.engine.level = 0.8125f;
    rig.Block();
    for (const float sample : rig.left)
        ASSERT_EQ(sample, 0.8125f);

    rig.engine.level = 1.0f;
    rig.Set(eGlobalMasterVolume, 0.0f); // -60 dB
    std::vector<float> trace;
    // 40 blocks are 1920 samples, or 40 ms. Joining them in one trace lets the checks below also
    // see a step at a block boundary.
    for (int b = 0; b < 40; ++b)
    {
        rig.Block();
        trace.insert(trace.end(), rig.left.begin(), rig.left.end());
        EXPECT_EQ(rig.left, rig.right);
    }
    // A smooth one-pole fall: monotonic, no step larger than the first, within 1e-4 after
    // 10 ms, settled on the target at the end.
    for (size_t i = 1; i < trace.size(); ++i)
        ASSERT_LE(trace[i], trace[i - 1]) << i;
    EXPECT_LT(Talvesk::Test::MaxJump(trace), 0.025);
    // Sample 480 lies 10 ms after the change. The target is 0.001 because -60 dB is 10 to the
    // power of -3.
    EXPECT_NEAR(trace[480], 0.001f, 1e-4f);
    const dsp::SmootherLPF& gain = rig.engine.GetMasterGainSmoother();
    // Equal, not merely close: the smoother has to land on its target, since a one-pole fall by
    // itself would keep creeping towards it.
    EXPECT_EQ(gain.current, gain.target);
    EXPECT_FLOAT_EQ(rig.left.back(), 0.001f);
    EXPECT_TRUE(Talvesk::Test::AllFinite(trace));
    EXPECT_FALSE(Talvesk::Test::AnyDenormal(trace));
}

TEST(FrameMasterVolume, BlockLongerThanTheSetUpOneRampsWithoutOverrun)
{
    Rig rig;
    rig.Set(eGlobalMasterVolume, 0.0f);
    // 144 frames in one call, three times the length announced at set-up, so gain storage sized
    // for 48 would not be enough.
    rig.Block(3 * kBlock);
    for (size_t i = 1; i < rig.left.size(); ++i)
        ASSERT_LT(rig.left[i], rig.left[i - 1]) << i;
    EXPECT_LT(Talvesk::Test::MaxJump(rig.left), 0.025);
}

TEST(FrameMasterVolume, ResetJumpsToTheParameterGain)
{
    Rig rig;
    rig.engine.SetParamValue(ConstantEngine::GlobalId(eGlobalMasterVolume), -20.0f);
    // Moves the gain to its target at once. Without it the block would show the start of a ramp
    // from 1 instead of a steady 0.1, which is -20 dB.
    rig.engine.Reconfigure(false);
    rig.Block();
    for (const float sample : rig.left)
        ASSERT_FLOAT_EQ(sample, 0.1f);
}

TEST(FrameMasterVolume, SettledGainScalesEverySampleOfAnyBlockLength)
{
    Rig rig;
    rig.engine.SetParamValue(ConstantEngine::GlobalId(eGlobalMasterVolume), -20.0f);
    // The gain has to be settled first, so that each block length below expects the same 0.5 * 0.1
    // = 0.05.
    rig.engine.Reconfigure(false);
    rig.engine.level = 0.5f;
    // Lengths around and past the block size, with and without a remainder of four.
    for (const uint32_t frames : {1u, 3u, 4u, 7u, 13u, 47u, 48u, 49u, 101u})
    {
        rig.Block(frames);
        for (uint32_t i = 0; i < frames; ++i)
        {
            ASSERT_FLOAT_EQ(rig.left[i], 0.05f) << frames << " frames, sample " << i;
            ASSERT_FLOAT_EQ(rig.right[i], 0.05f) << frames << " frames, sample " << i;
        }
    }
}

// Every sample times the settled gain exactly, on each instruction set the frame can choose
// (which it chooses at set-up), at lengths on both sides of the four-, eight- and sixteen-sample
// steps; the neighbours past the block stay untouched.
TEST(FrameMasterVolume, SettledGainMultipliesEachSampleOnEveryInstructionSet)
{
    for (const dsp::simd::Isa isa : {dsp::simd::Isa::eSse2, dsp::simd::Isa::eAvx2})
    {
        // Must exist before the rig, because the frame picks its instruction set during set-up,
        // and must outlive the blocks rendered in this pass.
        const dsp::simd::ScopedIsa forced(isa);
        // A set that could not be forced is passed over, so the loop checks what the machine
        // offers.
        if (!forced.Applied())
            continue;
        Rig rig;
        rig.engine.SetParamValue(ConstantEngine::GlobalId(eGlobalMasterVolume), -7.0f);
        rig.engine.Reconfigure(false);
        // Distinct values, so that a sample scaled twice, skipped or moved shows.
        for (int i = 0; i < 37; ++i)
            rig.engine.pattern.push_back(0.013f * static_cast<float>(i + 1) + 0.0001f * i * i);
        rig.Block();
        // Narrowed to float before use, so that the expected products below are rounded in the
        // same way as the frame's.
        const auto gain = static_cast<float>(rig.engine.GetMasterGainSmoother().current);
        // -7 dB is 10 to the power of -0.35, about 0.44668. Not a power of two, so a
        // multiplication done twice or in another precision shows in the result.
        ASSERT_NEAR(gain, 0.4466836f, 1e-6f);
        for (const uint32_t frames :
             {1u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 20u, 24u, 28u, 31u, 32u, 33u, 47u,
              48u})
        {
            rig.Block(frames);
            for (uint32_t i = 0; i < frames; ++i)
            {
                // The pattern has 37 values and wraps within the longer blocks: sample 40 is
                // pattern[3]. As 37 is no multiple of 4, 8 or 16, repeated values fall at
                // different places within a vector step.
                const float source = rig.engine.pattern[i % rig.engine.pattern.size()];
                ASSERT_EQ(rig.left[i], source * gain)
                    << static_cast<int>(isa) << ": " << frames << " frames, sample " << i;
                ASSERT_EQ(rig.right[i], -source * gain)
                    << static_cast<int>(isa) << ": " << frames << " frames, sample " << i;
            }
        }
    }
}

TEST(FrameServices, TooltipsDataBlocksAndLatencyDefaults)
{
    ConstantEngine engine;
    char text[4] = {'x', 'y', 'z', '\0'};
    // With a size of 0 nothing may be written, not even a terminator. With room for four
    // characters the default answer is an empty text.
    engine.GetTooltipText(2811, 0, text);
    EXPECT_EQ(text[0], 'x');
    engine.GetTooltipText(2811, 4, text);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(engine.GetLatency(), 0u);
    EXPECT_EQ(engine.GetParamDataBlock(7).size, 0u);
    EXPECT_EQ(engine.GetParamDataBlock(7).data, nullptr);
    EXPECT_FALSE(engine.AcceptParamData(7, text, 4));
}

TEST(FrameServices, ExpressionParametersReachTheExpressionInput)
{
    Rig rig;
    // Clears the flags raised by set-up, so that the changes reported below come from the writes
    // that follow.
    rig.Block();
    rig.Set(eGlobalMpeEnabled, 1.0f);
    rig.Set(eGlobalPitchBend, 0.75f);        // +0.5
    rig.Set(eGlobalMpePitchRange, 1.0f);     // 96 semitones
    rig.Set(eGlobalMpePitchBend0 + 3, 1.0f); // +1
    rig.Set(eGlobalMpeAftertouch0 + 3, 0.25f);
    rig.Set(eGlobalMpeBrightness0 + 3, 0.5f);
    rig.Set(eGlobalMpeBrightness, 0.125f);
    // The global bend arrives in semitones: 0.75 normalised is +0.5, times the range of 12 gives
    // 6. The channel bend stays at -1 to 1, with its range of 96 handed over separately.
    const engine::ExpressionInput input = rig.engine.ReadExpressionInput(12.0f, false);
    EXPECT_EQ(input.mpeEnabled.value, 1.0f);
    EXPECT_TRUE(input.mpeEnabled.changed);
    EXPECT_FLOAT_EQ(input.globalBend.value, 6.0f);
    EXPECT_TRUE(input.globalBend.changed);
    EXPECT_FALSE(input.aftertouch.changed);
    EXPECT_EQ(input.mpePitchRange, 96.0f);
    EXPECT_EQ(input.channelBend[3].value, 1.0f);
    EXPECT_TRUE(input.channelBend[3].changed);
    EXPECT_FALSE(input.channelBend[2].changed);
    EXPECT_EQ(input.channelPressure[3].value, 0.25f);
    EXPECT_EQ(input.channelBrightness[3].value, 0.5f);
    EXPECT_EQ(input.globalBrightness.value, 0.125f);

    const engine::MPEStartValues start = rig.engine.ReadMPEStartValues(12.0f, 3);
    EXPECT_FLOAT_EQ(start.globalBend, 6.0f);
    // Start values for a note on channel 3 have the range applied already: a bend of +1 times 96
    // semitones. ReadExpressionInput reports the same bend as 1.
    EXPECT_FLOAT_EQ(start.channelBend, 96.0f);
    EXPECT_EQ(start.channelPressure, 0.25f);
    EXPECT_EQ(start.channelBrightness, 0.5f);
    EXPECT_EQ(start.globalBrightness, 0.125f);

    rig.Block();
    // Passing true says that the bend range has changed. The global bend then has to count as
    // changed although its parameter did not move, because its value in semitones depends on that
    // range.
    const engine::ExpressionInput later = rig.engine.ReadExpressionInput(12.0f, true);
    EXPECT_TRUE(later.globalBend.changed); // the range changed
    EXPECT_FALSE(later.mpeEnabled.changed);
    EXPECT_FALSE(later.channelBend[3].changed);
    EXPECT_FALSE(later.channelPressure[3].changed);
    EXPECT_FALSE(later.channelBrightness[3].changed);
    EXPECT_FALSE(later.globalBrightness.changed);

    // A block with nothing new reports nothing changed, however busy the blocks before were;
    // the channel bend range is still read.
    rig.Set(eGlobalMpePitchBend0 + 5, 0.0f);
    rig.Set(eGlobalAftertouch, 0.5f);
    (void)rig.engine.ReadExpressionInput(12.0f, false);
    // Clears the two writes just made. Reading the input beforehand does not clear them and must
    // leave no trace in the next read either.
    rig.Block();
    const engine::ExpressionInput quiet = rig.engine.ReadExpressionInput(12.0f, false);
    EXPECT_FALSE(quiet.mpeEnabled.changed);
    EXPECT_FALSE(quiet.aftertouch.changed);
    EXPECT_FALSE(quiet.globalBend.changed);
    EXPECT_FALSE(quiet.globalBrightness.changed);
    for (uint32_t c = 0; c < engine::kNumMidiChannels; ++c)
    {
        EXPECT_FALSE(quiet.channelBend[c].changed) << c;
        EXPECT_FALSE(quiet.channelPressure[c].changed) << c;
        EXPECT_FALSE(quiet.channelBrightness[c].changed) << c;
    }
    EXPECT_EQ(quiet.mpePitchRange, 96.0f);
}

TEST(FrameServices, MidiOutputKeepsNoteOffsWhenFull)
{
    // The MIDI output queue holds 256 events.
    constexpr uint32_t kQueueEntries = 256;
    Rig rig;
    // Fills the queue with note-ons. The remainder keeps the note number within the 0 to 127 that
    // MIDI allows.
    for (uint32_t i = 0; i < kQueueEntries; ++i)
        rig.midiOut.PushChannelMessage(0x90, static_cast<uint8_t>(i % 128), 100);
    dsp::ModuleProcessContext context;
    context.midiOut = &rig.midiOut;
    EngineMidiEvent off;
    off.type = kMidiEventChannelMessage;
    off.status = 0x80;
    off.data1 = 5;
    // A note-off is accepted by a full queue, because a lost one would leave a note hanging. It
    // takes the place of a queued note-on, so the size stays 256 and the last entry becomes 0x80.
    EXPECT_TRUE(rig.engine.PushMidiOutput(context, off));
    EngineMidiEvent on = off;
    on.status = 0x90;
    on.data2 = 90;
    EXPECT_FALSE(rig.engine.PushMidiOutput(context, on));
    EXPECT_EQ(rig.midiOut.Size(), kQueueEntries);
    EXPECT_EQ(rig.midiOut.events[kQueueEntries - 1].status, 0x80);
    // Two note-ons are lost: the one that made room for the note-off and the one refused
    // afterwards.
    EXPECT_EQ(rig.engine.GetOutputPackets().PeekMidiDrops().noteOns, 2u);
    rig.engine.GetOutputPackets().ReportDrops();
    EXPECT_EQ(rig.engine.GetOutputPackets().PeekMidiDrops().noteOns, 0u);
}

TEST(FrameServices, EngineFaultsAreLoggedFromTheMessageSideOnly)
{
    Rig rig;
    engine::test::EngineLogCapture log;
    EngineFaults faults;
    faults.notesRefused = 3;
    faults.notesDiscarded = 32;
    faults.badModulationSources = 1;
    faults.nonFiniteBlocks = 2;
    rig.engine.GetOutputPackets().CountEngineFaults(faults);
    // Counted a second time to show that faults add up until they are reported: 3, 32, 1 and 2
    // become 6, 64, 2 and 4.
    rig.engine.GetOutputPackets().CountEngineFaults(faults);
    EXPECT_EQ(log.Count(""), 0u); // counting logs nothing
    EXPECT_EQ(rig.engine.GetOutputPackets().PeekEngineFaults().nonFiniteBlocks, 4u);

    // Writes one line per kind of fault with its total and sets the counters back to zero, so the
    // second call further down has nothing to say.
    rig.engine.GetOutputPackets().ReportDrops();
    EXPECT_EQ(log.Count("6 note(s) could not be pushed"), 1u);
    EXPECT_EQ(log.Count("64 oldest note(s) discarded"), 1u);
    EXPECT_EQ(log.Count("2 update(s) of a source index out of range"), 1u);
    EXPECT_EQ(log.Count("4 block(s) replaced by silence"), 1u);
    EXPECT_FALSE(rig.engine.GetOutputPackets().PeekEngineFaults().Any());
    rig.engine.GetOutputPackets().ReportDrops();
    EXPECT_EQ(log.Count("replaced by silence"), 1u); // nothing new, nothing logged
}

TEST(FrameServices, TuningMasterIsReportedEveryBlock)
{
    {
        // Lives in its own scope so that it is gone before a master is bound. It shows that the
        // frame has a tuning client even when no master is present.
        Rig rig;
        rig.Block();
        EXPECT_EQ(rig.Get(eGlobalMtsHasMaster), 0.0f);
        EXPECT_NE(rig.engine.GetFrameTuningClient(), nullptr);
    }
    engine::Test::FakeTuningMaster master;
    if (!master.Bind())
        GTEST_SKIP() << "fake tuning library not available";
    Rig rig;
    rig.Block();
    EXPECT_EQ(rig.Get(eGlobalMtsHasMaster), 1.0f);
    // The master leaves while the engine runs. The next block has to notice by itself, as no
    // parameter is written in between.
    master.SetMaster(false);
    rig.Block();
    EXPECT_EQ(rig.Get(eGlobalMtsHasMaster), 0.0f);
}

TEST(FrameBlocks, BlockPathDoesNotAllocate)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    Rig rig;
    rig.StartMetering();
    // One block ahead of the count, so that anything allocated only the first time does not fail
    // the test.
    rig.Block();
    // Fixed arrays and a context built here instead of Rig::Block, whose vectors could allocate
    // and be counted against the engine.
    std::array<float, kBlock> left{}, right{};
    std::array<float*, 2> outputs = {left.data(), right.data()};
    dsp::ModuleProcessContext context;
    context.outputs = outputs.data();
    context.numOutputs = 2;
    context.numFrames = kBlock;
    Talvesk::Test::ScopedAllocationCheck check;
    rig.engine.SetParamNormalized(ConstantEngine::GlobalId(eGlobalMasterVolume), 0.3f);
    for (int b = 0; b < 4; ++b)
        dsp::RunModuleBlock(rig.engine, context);
    rig.engine.SetParamNormalized(ConstantEngine::GlobalId(eGlobalPanic), 1.0f);
    // The end of a load appends to stops. StartMetering already made the first entry, and since
    // the flags are packed into whole words, this one fits without new storage.
    rig.engine.SetParamNormalized(ConstantEngine::GlobalId(eGlobalPresetLoading), 0.0f);
    EXPECT_EQ(check.Count(), 0u);
}

// The adapter hosts a frame-based engine like any other engine.
TEST(FrameBlocks, AdapterRendersAFrameEngine)
{
    auto processor = std::make_unique<DsplibProcessor<ConstantEngine, 1>>();
    // The adapter adds two parameters to those of the engine.
    EXPECT_EQ(processor->GetParameterCount(), ConstantEngine::kParameterCount + 2);
    const float rate = kRate;
    ASSERT_TRUE(processor->SetSampleRate(&rate));
    std::vector<float> left(kBlock), right(kBlock);
    std::array<float*, 2> outputs = {left.data(), right.data()};
    TalveskProcessData data;
    data.outputs = outputs.data();
    data.numOutputs = 2;
    data.numFrames = kBlock;
    // Normalised, unlike SetParamValue on the engine: 0 here means -60 dB, hence the level of
    // 0.001 below.
    EXPECT_TRUE(processor->SetParamValue(ConstantEngine::GlobalId(eGlobalMasterVolume), 0.0f));
    // 200 ms leave the gain ample time to settle, so the first sample of the last block is already
    // on the target. One call of 48 frames gives one render, as the final count confirms.
    for (int b = 0; b < 200; ++b)
        ASSERT_TRUE(processor->Process(&data));
    EXPECT_FLOAT_EQ(left[0], 0.001f);
    EXPECT_FLOAT_EQ(right[kBlock - 1], 0.001f);
    EXPECT_EQ(processor->GetEngine().renders, 200);
}
} // namespace
} // namespace Talvesk::Processor::Test
