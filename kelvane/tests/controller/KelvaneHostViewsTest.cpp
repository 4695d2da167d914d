// The shipped description as hosts see it: names, units, laws, defaults, the automatable set
// and the unit tree, read with the description reader itself.
#include "kelvane/tests/controller/FreshDescriptionRead.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/NKSGroups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace Talvesk::Kelvane
{
namespace
{
using WrapperLib::InstrumentParamDesc;
using WrapperLib::InstrumentParamDescArray;
using WrapperLib::ParameterDescriptor;
using WrapperLib::ProcessorDescriptors;

constexpr uint32_t kKelvaneHostViewsKelvaneId = 68;

// Each case gets tables that were emptied and read again from the shipped file, so cases can run
// in any order. The log capture is a member and so exists before SetUp runs, which lets a case
// inspect messages written during the read.
class KelvaneHostViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProcessorDescriptors::Kill();
        InstrumentParamDescArray::Kill();
        FreshDescriptionRead loader(kKelvaneHostViewsKelvaneId, true, {"Generic MIDI Controller"});
        // A fatal failure in SetUp keeps the test body from running on empty tables; TearDown
        // still runs and clears them.
        ASSERT_EQ(loader.Read(std::string(BuildPaths::kKelvaneBundle) +
                                  "/Contents/Resources/kelvane_vst3.xml",
                              "host"),
                  1);
    }
    void TearDown() override
    {
        ProcessorDescriptors::Kill();
        InstrumentParamDescArray::Kill();
    }
    const InstrumentParamDesc& Table() const
    {
        return InstrumentParamDescArray::Get().GetInstrumentParamDesc(kKelvaneHostViewsKelvaneId);
    }
    // Finds a host parameter by name, relying on host ids being positions in the host list. The
    // check cannot be an ASSERT, since those need a function returning void, so after an unknown
    // name the lookup still goes on; at() throws if the id lies past the end of the list.
    const ParameterDescriptor& Host(const std::string& inName) const
    {
        const auto id = Table().GetParamIdFromName(inName);
        EXPECT_TRUE(id.second) << inName;
        return Table().GetVstParamDescriptors().at(id.first);
    }
    TestSupport::LogCapture mLog;
};

// The cutoff law: 6.9 Hz + (6214 - 6.9) Hz x (e^(6.8 x) - 1) / (e^6.8 - 1).
double CutoffHz(double inX)
{
    // The fraction runs from 0 to 1, so the ends are exactly 6.9 and 6214 Hz. At 0.5 it reduces to
    // 1 / (e^3.4 + 1), about 0.0323, which gives roughly 207 Hz: half the knob travel covers only
    // a small part of the range.
    return 6.9 + (6214.0 - 6.9) * (std::exp(6.8 * inX) - 1.0) / (std::exp(6.8) - 1.0);
}
} // namespace

TEST_F(KelvaneHostViewsTest, ParametersReadWithNamesUnitsAndTheEngineLaws)
{
    struct Case
    {
        const char* mName;
        const char* mDisplay;
        const char* mUnit;
        // For the resonance row the middle works out at about 3.228. The attack row's 0.5 falls on
        // the fifth of its nine points, so it checks a table entry and not the interpolation
        // between entries.
        double mAt0, mAtHalf, mAt1;
    };
    // Continuous laws: the plain value at 0, 0.5 and 1.
    const Case continuous[] = {
        {"KelvaneVCF_Freq", "Cutoff", "Hz", 6.9, CutoffHz(0.5), 6214.0},
        // Exponential of rate -1 over 0 .. 5.186.
        {"KelvaneVCF_Res", "Resonance", "", 0.0,
         5.186 * (std::exp(-0.5) - 1.0) / (std::exp(-1.0) - 1.0), 5.186},
        // The attack-time table: nine points at 0, 1/8, ..., 1, linear between them.
        {"VCA_KelvaneADSR_Attack", "Amp Env Attack", "s", 0.0013301417, 0.35666355, 35.103107},
        {"KelvaneVCO_Osc1Level", "Osc 1 Level", "", 0.0, 0.5, 1.0},
        // Bipolar exponential of rate -3 over 0 .. 1: symmetric about its middle.
        {"FX1_Reverb_Wet", "FX1 Reverb Mix", "", 0.0, 0.5, 1.0},
        // Matrix amounts: linear over -1 .. +1, 0.5 is no modulation.
        {"Modulations_Dst19_Src3_Amount", "Velocity to Cutoff Amount", "", -1.0, 0.0, 1.0},
    };
    for (const Case& c : continuous)
    {
        const ParameterDescriptor& d = Host(c.mName);
        EXPECT_EQ(d.mDisplayName, c.mDisplay);
        EXPECT_EQ(d.mUnit, c.mUnit) << c.mName;
        EXPECT_FALSE(d.mShortDisplayName.empty()) << c.mName;
        // size() counts bytes, so a character outside ASCII uses up more than one of the 16.
        EXPECT_LE(d.mShortDisplayName.size(), 16u) << c.mName;
        // The tolerance is relative plus a small absolute part, which rows expecting 0 depend on.
        // fabs matters for the matrix amount: with -1 taken as it is, the tolerance would be
        // negative and no value could pass.
        EXPECT_NEAR(d.mMapping.ToValue(0.f), c.mAt0, std::fabs(c.mAt0) * 1e-5 + 1e-6) << c.mName;
        EXPECT_NEAR(d.mMapping.ToValue(0.5f), c.mAtHalf, std::fabs(c.mAtHalf) * 1e-4 + 1e-5)
            << c.mName;
        EXPECT_NEAR(d.mMapping.ToValue(1.f), c.mAt1, std::fabs(c.mAt1) * 1e-5 + 1e-6) << c.mName;
    }

    struct Items
    {
        const char* mName;
        size_t mCount;
        const char* mFirst;
        const char* mMiddle; // the item at normalised 0.5
        const char* mLast;
    };
    const Items lists[] = {
        {"KelvaneVCO_Freq1", 61, "-24 st", "6 st", "36 st"},
        {"LFO_Waveform", 6, "Sine", "Saw Up", "Sample & Hold"},
        {"FX1_ModuleType", 17, "Off", "Phaser", "Flanger Bel Lite"},
        {"KelvaneVCO_SawOn1", 2, "Off", "On", "On"},
        {"Arp_Pattern", 5, "Up", "Up/Down", "Random"},
        {"PlayMode", 11, "Mono", "Poly 5", "Poly 16"},
    };
    // The middle item is taken straight from the list at half the count, rounded down, and not
    // through the mapping. For KelvaneVCO_Freq1, 61 items give index 30, and 30 semitones above
    // -24 is "6 st"; for a two-item switch index 1 is already "On".
    for (const Items& c : lists)
    {
        const ParameterDescriptor& d = Host(c.mName);
        ASSERT_TRUE(d.mIsDiscrete) << c.mName;
        const auto& names = d.GetItemList().mNames;
        // Fatal, because front(), back() and the middle index below are only valid on a list of
        // the expected length.
        ASSERT_EQ(names.size(), c.mCount) << c.mName;
        EXPECT_EQ(names.front(), c.mFirst);
        EXPECT_EQ(names[static_cast<size_t>(0.5 * static_cast<double>(c.mCount))], c.mMiddle);
        EXPECT_EQ(names.back(), c.mLast);
    }
}

// Walks the host list once to count parameters by flag and compares the totals, then checks the
// exact flags of sample parameters, so that a swap which leaves the totals unchanged can still
// show up.
TEST_F(KelvaneHostViewsTest, EverySettingIsAutomatableAndOnlySettingsAre)
{
    EXPECT_TRUE(mLog.Matching("Useless parameters CanAutomate").empty());
    size_t automatable = 0;
    size_t readOnly = 0;
    for (const ParameterDescriptor& d : Table().GetVstParamDescriptors())
    {
        // Float defaults are normalised, so they must lie within 0 to 1 whatever the parameter's
        // plain range is. Defaults of another type are passed over.
        if (d.mDefaultValue.IsFloat())
        {
            EXPECT_GE(d.mDefaultValue.GetFloat(), 0.f) << d.mName;
            EXPECT_LE(d.mDefaultValue.GetFloat(), 1.f) << d.mName;
        }
        // A program-change parameter needs one item for each of the 128 MIDI program numbers.
        if ((d.mHostFlags & WrapperLib::kHostProgramChange) != 0)
        {
            EXPECT_EQ(d.GetItemList().mNames.size(), 128u) << d.mName;
        }
        automatable += (d.mHostFlags & WrapperLib::kHostAutomatable) != 0 ? 1 : 0;
        // Compares the whole flag word, unlike the bit test above: a parameter with the read-only
        // bit and any other bit set is not counted here.
        readOnly += d.mHostFlags == 2 ? 1 : 0;
    }
    // Every engine setting of the parameter table (2373: the 364 parameters the effect modules
    // set themselves are no settings) and the four macros; read-only are the 125 engine
    // outputs (the effects' meters among them) and the 29 browsing and remote-control rows the
    // reader adds.
    EXPECT_EQ(automatable, 2373u + 4u);
    EXPECT_EQ(readOnly, 125u + 29u);
    // An effect's feedback amount is a setting, unlike the curves' feedback of their position.
    for (const char* setting :
         {"KelvaneVCF_Freq", "VCA_KelvaneADSR_Release", "Arp_Pattern",
          "Modulations_Dst39_Src6_Amount", "FX3_Reverb_Wet", "PlayMode", "FX1_Delay_Feedback",
          "FX2_Phaser_Feedback", "FX3_OctaverDelay_Feedback"})
        EXPECT_EQ(Host(setting).mHostFlags, WrapperLib::kHostAutomatable) << setting;
    for (const char* output :
         {"KelvaneVCO___PitchOsc1Disp", "Arp_CurrentMIDINote", "VCF_KelvaneADSR_OutState",
          "LFO_CurrentPhaseFeedback", "VelocityCurve_FeedbackNextPoint"})
        EXPECT_EQ(Host(output).mHostFlags, 2u) << output;
    // The exact value shows that a CC helper is neither automatable nor read-only, so it enters
    // neither of the two totals.
    EXPECT_EQ(Host("MIDI CC helper 7 [1]").mHostFlags, 0x400u);
}

// Flattens the groups into a set of parameter ids to prove that no parameter is placed twice and
// that the number placed equals the automatable total of the previous case.
TEST_F(KelvaneHostViewsTest, GroupsMakeATreeOfSmallUnits)
{
    const auto& host = Table().GetVstParamDescriptors();
    const std::vector<WrapperLib::NKSGroup> groups = WrapperLib::BuildNKSGroups(host);
    std::set<uint32_t> placed;
    size_t largest = 0;
    for (const auto& group : groups)
        for (const auto& section : group.mSections)
        {
            // The size limit applies to a section, the innermost level, and not to a whole group.
            largest = std::max(largest, section.mEntries.size());
            // insert reports false when the id is already present, which means that two entries
            // hold the same parameter; the entry's second member is printed to identify it.
            for (const auto& entry : section.mEntries)
                EXPECT_TRUE(placed.insert(entry.first).second) << entry.second;
        }
    EXPECT_EQ(placed.size(), 2373u + 4u) << "the settings and the macros";
    EXPECT_LE(largest, 300u);
    std::set<std::string> names;
    for (const auto& group : groups)
        names.insert(group.mName);
    // Only presence is required: further groups or another order would pass.
    for (const char* name : {"Oscillators", "Filter", "Envelopes", "LFO", "Modulation", "Voice",
                             "Arpeggiator", "Effect 1", "Effect 2", "Effect 3", "Master"})
        EXPECT_TRUE(names.contains(name)) << name;
}
} // namespace Talvesk::Kelvane
