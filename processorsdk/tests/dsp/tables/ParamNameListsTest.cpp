// The module parameter-name lists, checked against names typed in here by hand: a module that
// reports a different name or index is a different parameter to the plug-in.
#include "processorsdk/tools/dsp/tables/ParamNameLists.h"
#include "processorsdk/tools/dsp/tables/UnbuiltModuleParamNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::dsp::tables
{
namespace
{
// Ties one name list to its place in a module's parameter numbering. Spots are given as module
// indices, so the first index has to be subtracted before looking into the list.
struct NameListCase
{
    const char* mLabel;
    ParamNameList mNames;
    // Taken from the header under test, while the field below is typed by hand; comparing the two
    // catches a moved list.
    uint32_t mFirstIndex;
    uint32_t mExpectedFirstIndex;
    uint32_t mModuleParamCount;                           // the module's whole parameter count
    std::vector<std::pair<uint32_t, std::string>> mSpots; // module index, name
};

// Builds the expectations shared by the tests below. Each list covers the end of its module's
// parameters: Lfo starts at 14 of 25, so it holds 11 names, and indices 0 to 13 are not part of
// it.
std::vector<NameListCase> EngineLists()
{
    // The spots of every entry include its first and last module index. Together with the count
    // this pins both ends, and a name that slips by one place in between also moves its
    // neighbours.
    return {
        {"EnvFollower",
         EnvFollowerParamNames,
         EnvFollowerFirstParamIndex,
         0,
         12,
         {{0, "Attack"},
          {1, "Release"},
          {2, "RMSWindowDurationMs"},
          {5, "StereoInput"},
          {8, "Source"},
          {10, "EnableFeedbacks"},
          {11, "ConfCntrlRateOutput"}}},
        {"MultibandSplitter",
         MultibandSplitterParamNames,
         MultibandSplitterFirstParamIndex,
         0,
         5,
         {{0, "LowMidCrossover"}, {1, "MidHighCrossover"}, {3, "HighOnOff"}, {4, "Stereo"}}},
        {"Lfo",
         LfoParamNames,
         LfoFirstParamIndex,
         14,
         25,
         {{14, "Waveform"},
          {15, "Amp"},
          {19, "Stereo"},
          {21, "SnHStereoMode"},
          {23, "CurrentPhaseFeedback"},
          {24, "CurrentValueLFeedback"}}},
        {"FlangerBelLite",
         FlangerBelLiteParamNames,
         FlangerBelLiteFirstParamIndex,
         25,
         34,
         {{25, "MixWet"},
          {26, "Regen"},
          {28, "AutoRateSync"},
          {31, "ManualRange"},
          {33, "Stereo Input Mix"}}},
        {"CorvelChorus",
         CorvelChorusParamNames,
         CorvelChorusFirstParamIndex,
         25,
         37,
         {{25, "ModeSelector"},
          {29, "RateSync"},
          {32, "NoiseGaindB"},
          {34, "DistA"},
          {36, "OutputGainLin"}}},
        {"PitchShiftDelay",
         PitchShiftDelayParamNames,
         PitchShiftDelayFirstParamIndex,
         0,
         16,
         {{0, "Stereo"},
          {2, "DelayTimeSynced"},
          {7, "HPFreq"},
          {10, "RateSyncedType"},
          {13, "ModDelayConnected"},
          {15, "ModPitchShiftConnected"}}},
        {"OctaverDelay",
         OctaverDelayParamNames,
         OctaverDelayFirstParamIndex,
         32,
         47,
         {{32, "Mode"},
          {34, "DryWet"},
          {36, "DelayTimeSynced"},
          {40, "Spray"},
          {44, "RateSyncedType"},
          {46, "Detune"}}},
        {"MultibandCompressor",
         MultibandCompressorParamNames,
         MultibandCompressorFirstParamIndex,
         77,
         91,
         {{77, "LowOnOff"},
          {79, "RMS"},
          {81, "StereoLinked"},
          {84, "Amount"},
          {88, "Input"},
          {90, "ConfInGainCompensated"}}},
        {"SpaceEchoLite",
         SpaceEchoLiteParamNames,
         SpaceEchoLiteFirstParamIndex,
         0,
         14,
         {{0, "InputVolume"},
          {3, "Intensity"},
          {6, "DelayTimeSynced"},
          {9, "StereoWidthPP"},
          {12, "PeakMeter"},
          {13, "ConfInGainCompensated"}}},
        {"BitCrusher",
         BitCrusherParamNames,
         BitCrusherFirstParamIndex,
         0,
         16,
         {{0, "Wet"},
          {1, "Bitdepth"},
          {4, "StereoBC"},
          {8, "JitterMode"},
          {11, "ConfDownSample"},
          {15, "InGainCompensated"}}},
        {"Waveshaper",
         WaveshaperParamNames,
         WaveshaperFirstParamIndex,
         0,
         6,
         {{0, "Drive"}, {1, "OutGain"}, {3, "Overload"}, {5, "AutoComp"}}},
        {"TubeScreamer808",
         TubeScreamer808ParamNames,
         TubeScreamer808FirstParamIndex,
         0,
         7,
         {{0, "DryWet"}, {2, "Tone"}, {5, "InGainCompensated"}, {6, "ClippingLED"}}},
        {"Wavefolder",
         WavefolderParamNames,
         WavefolderFirstParamIndex,
         0,
         12,
         {{0, "Type"},
          {4, "Overload"},
          {6, "Upsmp"},
          {9, "eConfFeedbackOn"},
          {11, "ConfGainStagingOut"}}},
    };
}

TEST(TablesParamNames, EveryEngineListHasItsCountIndicesAndNames)
{
    // The returned vector lives until the loop ends, because the range-based for binds the
    // temporary itself.
    for (const NameListCase& c : EngineLists())
    {
        SCOPED_TRACE(c.mLabel);
        EXPECT_EQ(c.mFirstIndex, c.mExpectedFirstIndex);
        // Fails if a name is added or lost even when no spot moves: for MultibandCompressor 77 +
        // 14 must give 91.
        EXPECT_EQ(c.mFirstIndex + c.mNames.size(), c.mModuleParamCount);
        for (const auto& [index, name] : c.mSpots)
        {
            // Has to come before the next check, as the subtraction is unsigned: index 10 with a
            // first index of 14 would wrap to a huge value. Both are ASSERTs because the lookup
            // below must not run with an index outside the list.
            ASSERT_GE(index, c.mFirstIndex);
            ASSERT_LT(index - c.mFirstIndex, c.mNames.size());
            // For MultibandCompressor, module index 84 becomes list position 84 - 77 = 7, which
            // must be "Amount".
            EXPECT_EQ(c.mNames[index - c.mFirstIndex], name) << "module index " << index;
        }
    }
}

// Compares whole lists, so a swap of two names between the spots above is caught for these
// modules.
TEST(TablesParamNames, ShortListsInFull)
{
    // The columns are only layout; the order runs along each row, so "Gain" is index 4 and
    // "StereoInput" index 5.
    const std::vector<std::string> envFollower{
        "Attack", "Release",        "RMSWindowDurationMs", "FixedLinearGain",
        "Gain",   "StereoInput",    "Threshold",           "ThresholdActive",
        "Source", "ConfClipOutput", "EnableFeedbacks",     "ConfCntrlRateOutput"};
    EXPECT_EQ(ToStringVector(EnvFollowerParamNames), envFollower);

    const std::vector<std::string> splitter{"LowMidCrossover", "MidHighCrossover", "LowOnOff",
                                            "HighOnOff", "Stereo"};
    EXPECT_EQ(ToStringVector(MultibandSplitterParamNames), splitter);

    // Position 0 here is module index 25. "Stereo Input Mix" has blanks inside the name, and they
    // count as part of it.
    const std::vector<std::string> flanger{"MixWet",       "Regen",      "AutoRateUnSync",
                                           "AutoRateSync", "AutoSync",   "AutoDepth",
                                           "ManualRange",  "ReverseMod", "Stereo Input Mix"};
    EXPECT_EQ(ToStringVector(FlangerBelLiteParamNames), flanger);

    const std::vector<std::string> overdrive{
        "DryWet", "Drive", "Tone", "Level", "Stereo", "InGainCompensated", "ClippingLED"};
    EXPECT_EQ(ToStringVector(TubeScreamer808ParamNames), overdrive);
}

// Names are compared byte for byte by the engine, so stray blanks or a lost terminator would
// silently create another parameter.
void ExpectWellFormed(const char* inLabel, ParamNameList inNames)
{
    // Adds the list's label to every failure below, since the messages themselves give only the
    // name.
    SCOPED_TRACE(inLabel);
    // Local to the call, so uniqueness is required within one list only; "Stereo" may occur in
    // several modules. The set compares the text of the views, not their addresses.
    std::set<std::string_view> seen;
    for (const std::string_view name : inNames)
    {
        EXPECT_FALSE(name.empty());
        // Only the two ends are tested for blanks, as a blank within a name is allowed.
        EXPECT_NE(name.front(), ' ') << name;
        EXPECT_NE(name.back(), ' ') << name;
        // A string_view does not promise a terminator, so this reads the byte just past the view.
        // It must be zero for name.data() to work as a C string.
        EXPECT_EQ(name.data()[name.size()], '\0') << name;
        // Accepts 0x20 to 0x7e, which leaves out control characters, DEL and everything beyond
        // ASCII. Where char is signed such bytes are negative and fail the lower limit; where it
        // is unsigned they fail the upper one.
        for (const char ch : name)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << name;
        // insert returns false in second when an equal name is already in the set.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    }
}

TEST(TablesParamNames, NamesAreUniqueTerminatedAndPrintable)
{
    for (const NameListCase& c : EngineLists())
        ExpectWellFormed(c.mLabel, c.mNames);

    using namespace unbuilt;
    // Nothing gathers these lists automatically: a new one is checked only once it is entered
    // here. The label serves the failure message alone.
    const std::vector<std::pair<const char*, ParamNameList>> unbuiltLists{
        {"RandomGate", RandomGateParamNames},
        {"NoiseSource", NoiseSourceParamNames},
        {"StepCounter", StepCounterParamNames},
        {"StepSequencer", StepSequencerParamNames},
        {"WavetableOscillator", WavetableOscillatorParamNames},
        {"BasicOscillator", BasicOscillatorParamNames},
        {"SlewGenerator", SlewGeneratorParamNames},
        {"ModulatedDelay", ModulatedDelayParamNames},
        {"RotarySpeaker", RotarySpeakerParamNames},
        {"SwitchedModeFilter", SwitchedModeFilterParamNames},
        {"TypedResonantFilter", TypedResonantFilterParamNames},
        {"WidthFilter", WidthFilterParamNames},
        {"FormantFilter", FormantFilterParamNames},
        {"ShapeGenerator", ShapeGeneratorParamNames},
        {"SyncedPhaser", SyncedPhaserParamNames},
        {"FeedbackFilter", FeedbackFilterParamNames},
        {"Vactrol", VactrolParamNames},
        {"TwoSidedGainCurve", TwoSidedGainCurveParamNames},
        {"CutoffFilter", CutoffFilterParamNames},
        {"Amplifier", AmplifierParamNames},
        {"SyncedDelay", SyncedDelayParamNames},
        {"BypassSwitch", BypassSwitchParamNames},
        {"PolePhaser", PolePhaserParamNames},
        {"BitFlipper", BitFlipperParamNames},
        {"ThreeOscillatorSource", ThreeOscillatorSourceParamNames},
        {"Gate", GateParamNames},
        {"Calibration", CalibrationParamNames},
        {"EnsembleChorus", EnsembleChorusParamNames},
        {"EarlyReflectionPlateReverb", EarlyReflectionPlateReverbParamNames},
        {"Distortion", DistortionParamNames},
        {"ConvolutionReverb", ConvolutionReverbParamNames},
    };
    for (const auto& [label, names] : unbuiltLists)
        ExpectWellFormed(label, names);
}

// Positions here count from the start of the list, with no first index to subtract. The count
// together with the last name shows whether a list was cut short or extended.
TEST(TablesParamNames, UnbuiltVocabularyCountsAndSpots)
{
    using namespace unbuilt;
    EXPECT_EQ(WavetableOscillatorParamNames.size(), 33u);
    EXPECT_EQ(WavetableOscillatorParamNames.front(), "Freq");
    EXPECT_EQ(WavetableOscillatorParamNames[17], "Phase");
    EXPECT_EQ(WavetableOscillatorParamNames.back(), "DoubleCrossModConnected");
    EXPECT_EQ(RotarySpeakerParamNames.size(), 32u);
    EXPECT_EQ(RotarySpeakerParamNames[13], "DrumRotorMode");
    EXPECT_EQ(RotarySpeakerParamNames.back(), "MainGaindB");
    EXPECT_EQ(ThreeOscillatorSourceParamNames.size(), 41u);
    EXPECT_EQ(ThreeOscillatorSourceParamNames[25], "Osc2FreqOffsetMode");
    EXPECT_EQ(ThreeOscillatorSourceParamNames.back(), "CrossModConnected");
    EXPECT_EQ(EnsembleChorusParamNames.size(), 27u);
    // The spelling is part of the expected name. Names are matched byte for byte, so changing a
    // letter here or in the list makes it a different parameter; the same goes for "LPBandWith"
    // below.
    EXPECT_EQ(EnsembleChorusParamNames[23], "CommomFbk");
    EXPECT_EQ(EarlyReflectionPlateReverbParamNames.size(), 20u);
    EXPECT_EQ(EarlyReflectionPlateReverbParamNames[6], "LPBandWith");
    EXPECT_EQ(EarlyReflectionPlateReverbParamNames.back(), "OutputGain");
    EXPECT_EQ(RandomGateParamNames.size(), 3u);
    EXPECT_EQ(RandomGateParamNames.back(), "GateOut");
    // Checked by count alone; the contents of this list are covered only by the general rules in
    // ExpectWellFormed.
    EXPECT_EQ(CutoffFilterParamNames.size(), 2u);
    EXPECT_EQ(PolePhaserParamNames.size(), 9u);
    EXPECT_EQ(PolePhaserParamNames[6], "SpreadLDR");
    EXPECT_EQ(ConvolutionReverbParamNames.size(), 10u);
    EXPECT_EQ(ConvolutionReverbParamNames.back(), "ImpulseFadeBehaviour");
}
} // namespace
} // namespace Talvesk::dsp::tables
