/*
 * Exercises parameter lookup, slot arithmetic, logging, dumping and value text against small
 * tables built by hand. The fixture fills one table in the process-wide array before each test
 * body, and the tests then query it through free functions, the array itself or a proxy, so ids
 * and counts checked in one test depend on no other test altering that table. A slot's parameter
 * has the id slot * 1000000 + local id, with the internal bit added on top where it applies.
 * Failures are checked as closely as successes: the return value, what the output argument holds
 * afterwards and how many messages were logged.
 */
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Instrument identifiers of these tests only: the tables live in the process-wide array.
constexpr uint32_t kSynth = 9101;
constexpr uint32_t kDumped = 9102;
// Must stay out of every Create call: the tests rely on the array having no table under this
// number.
constexpr uint32_t kUnknown = 9199;

ParameterDescriptor InstrumentParamFunctionsNamed(const std::string& inName)
{
    ParameterDescriptor d;
    d.mName = inName;
    d.mDisplayName = inName;
    return d;
}

// Cutoff (0), Resonance (1), VST3_PitchBend (2), Channel1..3_VST3_PitchBend (3..5); internal
// Hidden (bit 31 | 0).
InstrumentParamDesc& SynthTable()
{
    InstrumentParamDescArray& array = InstrumentParamDescArray::Get();
    // SetUp calls this before each test while the table outlives them all, so the fill must happen
    // once; adding the descriptors again would upset the expected counts of 6 and 1.
    if (array.Contains(kSynth))
        return array.GetInstrumentParamDesc(kSynth);
    InstrumentParamDesc& table = array.Create(kSynth);
    table.Reserve(8, 2);
    const char* names[] = {"Cutoff",
                           "Resonance",
                           "VST3_PitchBend",
                           "Channel1_VST3_PitchBend",
                           "Channel2_VST3_PitchBend",
                           "Channel3_VST3_PitchBend"};
    // Ids follow the order of the names, so moving a name shifts the ids expected throughout the
    // tests, such as 1 for Resonance.
    uint32_t id = 0;
    for (const char* name : names)
        table.AddDescriptor(InstrumentParamFunctionsNamed(name), id++);
    table.AddDescriptor(InstrumentParamFunctionsNamed("Hidden"), kInternalParamBit);
    // One call with the base name serves the Channel1..3 variants too: the lookups expect 3 to 5
    // for channels 0 to 2, and 2 for channels without a variant.
    table.RegisterMidiControllerParams("VST3_PitchBend", 129);
    table.RegisterMpeControllerParam("Resonance", -1, 74);
    // 40 and 41 are the engine ids that GetSlotParamIdFromEngineId is later asked to turn back
    // into Resonance and Hidden.
    table.SetDescriptorPlugInsBinding(1, std::nullopt, 40);
    table.SetDescriptorPlugInsBinding(kInternalParamBit, std::nullopt, 41);
    // Only records where the helper range starts; no parameter is added at 100, and the public
    // count stays 6.
    table.SetFirstMIDICCHelperVstIndex(100);
    return table;
}

class InstrumentParamFunctionsTest : public Test::ProcessLogFixture
{
protected:
    void SetUp() override
    {
        SynthTable();
        // Enables the two categories whose messages the tests count and read by position, one
        // category and level per line.
        Configure("internal error\nparameters error\n");
    }
};

TEST_F(InstrumentParamFunctionsTest, ArrayKeepsOneTablePerInstrument)
{
    InstrumentParamDescArray& array = InstrumentParamDescArray::Get();
    InstrumentParamDesc& table = SynthTable();
    // Create on a known instrument hands back the existing table, neither emptied nor replaced.
    EXPECT_EQ(&array.Create(kSynth), &table);
    EXPECT_EQ(table.GetVstParamCount(), 6u);
    EXPECT_TRUE(array.Contains(kSynth));
    EXPECT_FALSE(array.Contains(kUnknown));
    EXPECT_EQ(array.Find(kUnknown), nullptr);
    try
    {
        array.GetInstrumentParamDesc(kUnknown);
        // FAIL leaves the test at once, so the checks after the try block run only when the
        // exception was thrown.
        FAIL() << "an unknown instrument was answered";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "invalid unordered_map<K, T> key");
    }
    EXPECT_EQ(FindInstrumentParamDesc(kSynth), &table);
    EXPECT_EQ(FindInstrumentParamDesc(0), nullptr);
    EXPECT_EQ(GetVstParamCount(kSynth), 6u);
    EXPECT_EQ(GetInternalParamCount(kSynth), 1u);
    // Unlike GetInstrumentParamDesc, the free functions do not throw for an unknown instrument:
    // counts read 0 and the helper index reads -1.
    EXPECT_EQ(GetVstParamCount(kUnknown), 0u);
    EXPECT_EQ(GetInternalParamCount(kUnknown), 0u);
    EXPECT_EQ(GetFirstMIDICCHelperVstIndexOfInstrument(kSynth), 100);
    EXPECT_EQ(GetFirstMIDICCHelperVstIndexOfInstrument(kUnknown), -1);
}

TEST_F(InstrumentParamFunctionsTest, NamesAndSlotPrefixedTexts)
{
    struct Case
    {
        const char* text;
        bool found;
        uint32_t id;
    };
    // With the prefix the result is slot * 1000000 + local id, so "_Slot1_Resonance" gives 1000000
    // + 1. The row with 4294967296 is 2^32: cut to 32 bits it would read as slot 0 and wrongly
    // find Cutoff.
    const Case cases[] = {
        {"Cutoff", true, 0},
        {"_Slot2_Cutoff", true, 2000000},
        {"_Slot1_Resonance", true, 1000001},
        {"_Slot0_Hidden", true, 0x80000000u},
        {"_Slot2_Hidden", true, 0x80000000u + 2000000},
        // Without digits or without the closing "_": looked up whole.
        {"_Slot_Cutoff", false, 0},
        {"_SlotX_Cutoff", false, 0},
        {"_Slot2Cutoff", false, 0},
        {"_Slot2_", false, 0},
        {"_Slot2_Missing", false, 0},
        {"_Slot99999999999_Cutoff", false, 0},
        // Only the controller's slots 0 to 2 resolve: a larger number never reaches another
        // slot's identifiers or the internal bit, nor overflows.
        {"_Slot02_Cutoff", true, 2000000},
        {"_Slot0_Cutoff", true, 0},
        {"_Slot3_Cutoff", false, 0},
        {"_Slot2147_Hidden", false, 0},
        {"_Slot4294967296_Cutoff", false, 0},
        {"_Slot00000000000000000001_Resonance", true, 1000001},
    };
    for (const Case& c : cases)
    {
        const auto [id, found] = GetParamIdFromText(kSynth, c.text);
        EXPECT_EQ(found, c.found) << c.text;
        // A text that is not found must also give id 0, not a partly computed one.
        EXPECT_EQ(id, c.found ? c.id : 0u) << c.text;
    }
    EXPECT_FALSE(GetParamIdFromText(kUnknown, "Cutoff").second);

    // Slot 0 is written without a prefix, although reading accepts "_Slot0_" as well.
    EXPECT_EQ(AddSlotPrefixToParamName(0, "Cutoff"), "Cutoff");
    EXPECT_EQ(AddSlotPrefixToParamName(1, "Cutoff"), "_Slot1_Cutoff");
    EXPECT_EQ(GetParamIdFromNameForInstrument(kSynth, "Resonance"), std::make_pair(1u, true));
    EXPECT_FALSE(GetParamIdFromNameForInstrument(kUnknown, "Resonance").second);
    EXPECT_EQ(GetGlobalParamIdFromName(kSynth, 2, "Resonance"), std::make_pair(2000001u, true));
    EXPECT_FALSE(GetGlobalParamIdFromName(kSynth, 2, "Nope").second);
}

TEST_F(InstrumentParamFunctionsTest, MidiMpeAndEngineLookups)
{
    struct Case
    {
        int32_t channel;
        std::optional<uint32_t> id;
    };
    // Channels count from 0 while the names count from 1, so channel 0 reads
    // Channel1_VST3_PitchBend, id 3. Negative channels get no fallback.
    const Case cases[] = {
        {0, 3u},
        {1, 4u},
        {2, 5u},
        // Channels without their own parameter, and 17, read the all-channels parameter.
        {3, 2u},
        {9, 2u},
        {15, 2u},
        {17, 2u},
        {200, 2u},
        {-1, std::nullopt},
        {-17, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMidiControllerParamId(kSynth, 129, c.channel), c.id) << c.channel;
    EXPECT_EQ(GetMidiControllerParamId(kSynth, 64, 0), std::nullopt);
    EXPECT_EQ(GetMidiControllerParamId(kUnknown, 129, 0), std::nullopt);

    uint32_t mpe = 7;
    // Here 0 means found and 1 means not found, the reverse of a bool. The channel must match the
    // registered -1 exactly: channel 0 does not fall back to it, unlike the MIDI lookup above.
    EXPECT_EQ(GetMpeControllerParamId(kSynth, -1, 74, mpe), 0);
    EXPECT_EQ(mpe, 1u);
    EXPECT_EQ(GetMpeControllerParamId(kSynth, 0, 74, mpe), 1);
    EXPECT_EQ(GetMpeControllerParamId(kUnknown, -1, 74, mpe), 1);

    // The range holds 2080 indices from the first one, so with 100 it ends at 2179 inclusive.
    EXPECT_TRUE(IsMidiCCHelperParam(100, 2179));
    EXPECT_FALSE(IsMidiCCHelperParam(100, 2180));
    EXPECT_TRUE(IsMidiCCHelperParam(100, 100));
    EXPECT_FALSE(IsMidiCCHelperParam(100, 99));
    // The index lies below the first one, yet a 32-bit unsigned difference wraps to 5 + 16 = 21,
    // which would look inside the range without a lower bound check.
    EXPECT_FALSE(IsMidiCCHelperParam(0xFFFFFFF0u, 5));

    uint32_t global = 0;
    EXPECT_TRUE(GetSlotParamIdFromEngineId(kSynth, 2, 40, global));
    EXPECT_EQ(global, 2000001u);
    EXPECT_TRUE(GetSlotParamIdFromEngineId(kSynth, 1, 41, global));
    EXPECT_EQ(global, 0x80000000u + 1000000);
    EXPECT_FALSE(GetSlotParamIdFromEngineId(kSynth, 1, 42, global));
    // A failed lookup overwrites the output with all bits set, so the previous result does not
    // survive.
    EXPECT_EQ(global, 0xFFFFFFFFu);
    EXPECT_FALSE(GetSlotParamIdFromEngineId(kUnknown, 0, 40, global));

    // True selects the public parameters (6, last index 5) and false the internal ones (1, last
    // index 0).
    EXPECT_FALSE(IsParamIndexOutOfRange(kSynth, 5, true));
    EXPECT_TRUE(IsParamIndexOutOfRange(kSynth, 6, true));
    EXPECT_FALSE(IsParamIndexOutOfRange(kSynth, 0, false));
    EXPECT_TRUE(IsParamIndexOutOfRange(kSynth, 1, false));
    const auto messages = Messages();
    // Stops here on a wrong count, because the checks below index both messages. Exactly two also
    // means that the failed lookups earlier in this test logged nothing in the enabled categories.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("InstrumentParamDescProxy: out of range vst param index \n[LOG] ## "
                               "inSlotParamIdx = 6\n[LOG] ## inInstrumentId = "),
              std::string::npos)
        << messages[0];
    EXPECT_NE(messages[1].find("InstrumentParamDescProxy: out of range internal param index "),
              std::string::npos);
    EXPECT_EQ(Categories()[0], "parameters");
    EXPECT_TRUE(IsParamIndexOutOfRange(kUnknown, 0, true));
    EXPECT_EQ(Messages().size(), 2u) << "an unknown instrument is not logged";
}

TEST_F(InstrumentParamFunctionsTest, ProxyRefusesSlotsItDoesNotRun)
{
    const InstrumentParamDescProxy proxy(3);
    uint32_t slot = 99;
    EXPECT_TRUE(proxy.GetSlotIdFromParamId(2000005, slot));
    EXPECT_EQ(slot, 2u);
    // The internal bit has to be dropped before dividing: 1000003 / 1000000 gives slot 1, whereas
    // the full number would give 2148.
    EXPECT_TRUE(proxy.GetSlotIdFromParamId(0x80000000u + 1000003, slot));
    EXPECT_EQ(slot, 1u);
    EXPECT_FALSE(proxy.GetSlotIdFromParamId(3000000, slot));
    // The deduced slot is written even when refused: 3000000 / 1000000 = 3, one past the last slot
    // of a proxy with three.
    EXPECT_EQ(slot, 3u);

    // Addresses are compared, so the proxy must answer with the table's own descriptor and not a
    // copy.
    EXPECT_EQ(&proxy.GetDescriptor(2000001, kSynth), &SynthTable().GetDescriptor(1));
    EXPECT_EQ(&proxy.GetDescriptor(0x80000000u + 1000000, kSynth),
              &SynthTable().GetDescriptor(kInternalParamBit));
    EXPECT_EQ(&proxy.GetDescriptor(3000000, kSynth), &proxy.GetDefaultDescriptor());
    EXPECT_EQ(&proxy.GetDescriptor(5, kUnknown), &proxy.GetDefaultDescriptor());
    EXPECT_EQ(&proxy.GetDescriptorForInstrument(kUnknown, 0), &proxy.GetDefaultDescriptor());
    EXPECT_EQ(proxy.GetDefaultDescriptor().mDefaultValue.GetFloat(), 0.5f);

    const auto messages = Messages();
    // Id 3000000 is refused twice above; the fallbacks for the unknown instrument add no message.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(
        messages[0].find("out of range slot id \n[LOG] ## outSlotId = 3\n[LOG] ## mSlotNb = 3"),
        std::string::npos)
        << messages[0];
    EXPECT_NE(messages[1].find("out of range param id 3000000. Deduced slot id :3"),
              std::string::npos)
        << messages[1];
    EXPECT_EQ(Categories()[1], "internal");
}

TEST_F(InstrumentParamFunctionsTest, DumpWritesEscapedNamesAndSkipsMidiHelpers)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::Get().Create(kDumped);
    // Create may return a table filled by an earlier run of this test in the same process, and
    // filling it twice would change the dump.
    if (table.GetVstParamCount() == 0)
    {
        table.Reserve(3, 2);
        ParameterDescriptor tricky = InstrumentParamFunctionsNamed("Drive & \"Tone\"");
        // Together with the name this covers the five characters XML escapes, plus non-ASCII
        // letters that must come through unchanged.
        tricky.mDisplayName = "<Drive> 'x' Ünïcode";
        table.AddDescriptor(tricky, 0);
        ParameterDescriptor helper = InstrumentParamFunctionsNamed("CC 7");
        helper.mHostFlags = kHostMidiCCHelper;
        table.AddDescriptor(helper, 1);
        ParameterDescriptor notHelper = InstrumentParamFunctionsNamed("Both");
        // A second flag beside the helper one keeps the parameter in the dump, so the skip needs
        // the helper flag alone, not merely set.
        notHelper.mHostFlags = kHostMidiCCHelper | kHostAutomatable;
        table.AddDescriptor(notHelper, 2);
        ParameterDescriptor internalHelper = InstrumentParamFunctionsNamed("Internal CC");
        internalHelper.mDisplayName = "Shown";
        // Same flags as the skipped "CC 7", yet this one is written: the skip applies to the
        // public section only.
        internalHelper.mHostFlags = kHostMidiCCHelper;
        table.AddDescriptor(internalHelper, kInternalParamBit);
    }
    const ::Talvesk::Test::TempDir dir;
    const std::string path = (dir.Path() / "dump.xml").string();
    ASSERT_TRUE(DumpParameterDescriptors(path, kDumped));
    // Binary mode keeps line ends as written, so the exact comparison also holds where text mode
    // would translate them.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              "<rootnode>\n"
              "<vst>\n"
              "<param name=\"Drive &amp; &quot;Tone&quot;\" display_name=\"&lt;Drive&gt; "
              "&apos;x&apos; Ünïcode\"/>\n"
              "<param name=\"Both\" display_name=\"Both\"/>\n"
              "</vst>\n"
              "<internal>\n"
              "<param name=\"Internal CC\" display_name=\"Shown\"/>\n"
              "</internal>\n"
              "</rootnode>\n"
              "\n");

    // The missing folder is not created; the dump reports failure instead.
    EXPECT_FALSE(DumpParameterDescriptors((dir.Path() / "missing" / "dump.xml").string(), kDumped));
    EXPECT_FALSE(DumpParameterDescriptors((dir.Path() / "unknown.xml").string(), kUnknown));
}

TEST(GetParamValueTextTest, ItemNamesOrMappedValuesWithTheUnit)
{
    InstrumentParamDesc table;
    ParameterDescriptor wave = InstrumentParamFunctionsNamed("Wave");
    wave.mIsDiscrete = true;
    wave.AttachNewItemList(table).mNames = {"Saw", "Square", "Triangle", "Sine"};
    wave.mUnit = "shape";
    ParameterDescriptor cutoff = InstrumentParamFunctionsNamed("Cutoff");
    // A normalised 0.5 maps to 20 + 0.5 * 19980 = 10010, shown as "10010.0" with one decimal.
    cutoff.mMapping.SetRange(20.f, 20000.f);
    cutoff.mMapping.SetPrecision(1);
    cutoff.mUnit = "Hz";
    ParameterDescriptor plain = InstrumentParamFunctionsNamed("Amount");

    ::Talvesk::Test::FakeParamManager manager;
    manager.AddParam(7, wave);
    manager.AddParam(8, cutoff);
    manager.AddParam(9, plain);

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        uint32_t id;
        float value;
        bool unit;
        const char* expected;
    };
    // Values outside 0..1 are clamped: 3 gives the last item and 1.5 the top of the range, while
    // NaN gives the first item. With four items, 0.5 picks index 2, "Triangle". "Amount" has no
    // unit set, so asking for one adds no trailing space.
    const Case cases[] = {
        {7, 0.f, false, "Saw"},
        {7, 0.5f, false, "Triangle"},
        {7, 1.f, true, "Sine shape"},
        {7, 3.f, false, "Sine"},
        {7, -2.f, false, "Saw"},
        {7, kNaN, false, "Saw"},
        {8, 0.5f, false, "10010.0"},
        {8, 0.f, true, "20.0 Hz"},
        {8, 1.5f, true, "20000.0 Hz"},
        {9, 0.1234f, true, "0.123"},
        // An unknown identifier reads the default descriptor: linear 0..1.
        {4242, 0.25f, true, "0.250"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetParamValueText(manager, c.id, ParamValue(c.value), c.unit), c.expected)
            << c.id << " " << c.value;
}
} // namespace
} // namespace Talvesk::WrapperLib
