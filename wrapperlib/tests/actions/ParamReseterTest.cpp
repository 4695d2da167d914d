/*
 * Checks three ways of putting parameters back to set values: when a discrete master changes,
 * while a preset loads, and from a local preset file. The master's selected item picks a child
 * group, whose resets run before those of the common group. Resets follow user changes; other
 * changes merely update the value last seen, which decides whether the next change counts as one.
 * The two preset variants act on events sent through the fake preset manager, and their writes
 * carry source 2 instead of the source of a master change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;
using ::Talvesk::Test::FloatWrites;
using ::Talvesk::Test::Write;

constexpr uint32_t kMaster = 1;
constexpr uint32_t kBypass = 2;
constexpr uint32_t kCutoff = 3;
constexpr uint32_t kShape = 4;
constexpr uint32_t kNoise = 5;
constexpr uint32_t kData = 6;
// Six bytes, not a multiple of 4, for the datainitval size error.
constexpr uint32_t kOddData = 7;
constexpr uint32_t kRun = 500;

class ParamReseterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three items lie at 0, 0.5 and 1, the values that the tests pass to Select.
        mController.AddFloatParam(kMaster, 0.f, {"Saw", "Square", "Noise"});
        mController.AddFloatParam(kBypass, 0.f);
        // Added without a display name, this parameter appears as P3 in the error messages, and
        // Shape as P4.
        mController.AddFloatParam(kCutoff, 0.25f);
        mController.AddFloatParam(kShape, 0.f, {"a", "b", "c"});
        mController.AddFloatParam(kNoise, 0.f);
        mController.AddDataParam(kData, 3);
        mController.AddDataParam(kOddData, 6);
        // These must be the last parameters added: one creation error case relies on a run from
        // the third of them leaving the table.
        for (uint32_t id = kRun; id < kRun + 3; ++id)
            mController.AddFloatParam(id, 0.75f);
    }

    ParamReseter* Create(const std::string& inBody, const std::string& inAttributes = "")
    {
        ActionXml xml("<param_reseter src=\"Master\" " + inAttributes + ">" + inBody +
                      "</param_reseter>");
        return ParamReseter::Create(xml.Root(), "reseter",
                                    ::Talvesk::Test::MapResolver({{"Master", kMaster},
                                                                  {"Bypass", kBypass},
                                                                  {"Cutoff", kCutoff},
                                                                  {"Shape", kShape},
                                                                  {"Noise", kNoise},
                                                                  {"Data", kData},
                                                                  {"Odd", kOddData},
                                                                  {"Run", kRun},
                                                                  {"Last", kRun + 2}}),
                                    &mController, &mShared);
    }

    // Returns the resets caused by a master change. Data parameters do not appear, because
    // FloatWrites lists float values.
    std::vector<Write> Select(float inValue, uint32_t inSource = 3)
    {
        mController.ClearCalls();
        mController.SetParamValue(inSource, kMaster, ParamValue(inValue));
        auto writes = FloatWrites(mController);
        // The first entry exists even when the master gets the value it already has, since the
        // controller logs that write too; erase needs a list that is not empty.
        writes.erase(writes.begin()); // the master itself
        return writes;
    }

    ::Talvesk::Test::FakeActionController mController;
    JuceTalveskLib::BasicShared mShared;
};

// One child per item of Master, then a common group covering Run's three ids. Cutoff, Shape and
// Noise each belong to one child, so the writes reveal which group ran.
constexpr const char* kGroups = R"(
    <child name="Saw"><param name="Cutoff" defaultvalnorm="0.1"/></child>
    <child name="Square"><param name="Shape" default_item="2"/></child>
    <child name="Noise"><param name="Noise" defaultvalnorm="1"/><param name="Data" datainitype="bytes" datainitval="1,2,3"/></child>
    <all><param first="Run" nb="3"/></all>)";

TEST_F(ParamReseterTest, SelectedItemGroupThenCommonGroup)
{
    std::unique_ptr<ParamReseter> reseter(Create(kGroups));
    // Without a reset attribute the run returns to each descriptor's default (0.75).
    EXPECT_EQ(Select(1.f),
              (std::vector<Write>{
                  {kNoise, 1.f, 3}, {kRun, 0.75f, 3}, {kRun + 1, 0.75f, 3}, {kRun + 2, 0.75f, 3}}));
    // The Noise item also resets Data, which is checked through the parameter itself as it is
    // absent from the float writes.
    const ParamValue& data = mController.GetParamInterface(kData).GetValue();
    ASSERT_EQ(data.GetSize(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(data.GetBytes(), data.GetBytes() + 3),
              (std::vector<uint8_t>{1, 2, 3}));
    // default_item 2 of three items becomes 2 / (3 - 1) = 1.
    EXPECT_EQ(Select(0.5f),
              (std::vector<Write>{
                  {kShape, 1.f, 3}, {kRun, 0.75f, 3}, {kRun + 1, 0.75f, 3}, {kRun + 2, 0.75f, 3}}));
    EXPECT_TRUE(Select(0.5f).empty()) << "the same value again resets nothing";
}

TEST_F(ParamReseterTest, NonUserChangesAndBypassOnlyTrackTheValue)
{
    // The walk below depends on its order, as each step changes the value last seen even where
    // nothing is reset.
    std::unique_ptr<ParamReseter> reseter(Create(kGroups, "bypass-param=\"Bypass\""));
    EXPECT_TRUE(Select(0.f, 4).empty()) << "preset load";
    EXPECT_TRUE(Select(0.f).empty()) << "0 was seen during the load";
    EXPECT_TRUE(Select(0.5f, 1).empty());
    mController.GetFakePresetManager().SetLoading(true);
    // Source 3 would normally reset; the loading flag alone prevents it.
    EXPECT_TRUE(Select(1.f).empty());
    mController.GetFakePresetManager().SetLoading(false);
    mController.SetParamValue(3, kBypass, ParamValue(1.f));
    EXPECT_TRUE(Select(0.f).empty());
    mController.SetParamValue(3, kBypass, ParamValue(0.f));
    // The 0 sent under bypass was tracked, so 1 is a change: Noise and the three run parameters
    // are written. Had it been ignored, the value last seen would still be the 1 from the load and
    // nothing would be reset.
    EXPECT_EQ(Select(1.f).size(), 4u);
}

TEST_F(ParamReseterTest, CreationErrors)
{
    // Sine is refused for its name although the number of children is wrong too, so names are
    // checked first. Bodies with nothing but an <all> node pass the count check and reach the
    // errors about single parameters. With three items, default_item may run from 0 to 2. The
    // expected text may be the beginning of a message, as in the case with "first" but no "nb".
    const struct
    {
        const char* mBody;
        const char* mError;
    } cases[] = {
        {R"(<child name="Saw"/><child name="Square"/>)",
         "[ParamReseter] Number of child:  2 != Numbers of param values: 3"},
        {R"(<child name="Sine"/>)", "[ParamReseter] Child name:  Sine not in params names."},
        {R"(<other/>)", "[ParamReseter] Unknown node other"},
        {R"(<all><param name="Cutoff" first="Run" nb="1"/></all>)",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and "
         "\"nb\" attributes."},
        {R"(<all><param first="Run"/></all>)", "[ParamReseter] param must either have a \"name\""},
        {R"(<all><param name="Cutoff" defaultvalnorm="0" default_item="0"/></all>)",
         "[ParamReseter] param P3: \"defaultvalnorm\", \"defaultvalmapped\" and \"default_item\" "
         "are exclusive."},
        {R"(<all><param name="Shape" default_item="3"/></all>)",
         "[ParamReseter] P4: default_item 3 invalid. Parameter has 3 discrete values."},
        {R"(<all><param name="Data"/></all>)",
         "[ParamReseter] When using data, you must provide a data reset value."},
        {R"(<all><param name="Odd" datainitval="1"/></all>)",
         "When using datainitval, the datasize should be a multiple of 4"},
        {R"(<all><param name="Data" datainitype="byte" datainitval="256"/></all>)",
         "byte datainitval must be between 0 and 255."},
        {R"(<all><param name="Data" datainitype="bytes" datainitval="1,2"/></all>)",
         "Expected `3` but found `2`"},
        {R"(<all><param name="Data" datainitype="bytes" datainitval="1,300,2"/></all>)",
         "bytes datainitval must be between 0 and 255 (received token `300` at index 1)"},
        // The run would pass the last parameter of the table.
        {R"(<all><param first="Last" nb="2"/></all>)",
         "[ParamReseter] param run from Last leaves the parameter table"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mBody);
        ::Talvesk::Test::ExpectError([&] { delete Create(testCase.mBody); }, testCase.mError);
    }
    // Cutoff has no item names, so there is nothing for child groups to match and it cannot serve
    // as a master.
    ActionXml notDiscrete(R"(<param_reseter src="Cutoff"/>)");
    EXPECT_THROW(delete ParamReseter::Create(notDiscrete.Root(), "r",
                                             ::Talvesk::Test::MapResolver({{"Cutoff", kCutoff}}),
                                             &mController, nullptr),
                 CException);
}

TEST_F(ParamReseterTest, ResetOnLoadSetsTheDefaultDuringLoads)
{
    ActionXml xml(R"(<param_reseter_onload param="Cutoff"/>)");
    std::unique_ptr<ParamReseterOnLoad> reseter(ParamReseterOnLoad::Create(
        xml.Root(), "onload", ::Talvesk::Test::MapResolver({{"Cutoff", kCutoff}}), &mController,
        nullptr));
    auto& presets = mController.GetFakePresetManager();
    EXPECT_TRUE(presets.HasListener(reseter.get()));
    // Outside a load the event writes nothing, whatever the parameter holds.
    presets.SendEvent(1);
    EXPECT_TRUE(FloatWrites(mController).empty());
    presets.SetLoading(true);
    presets.SendEvent(0);
    // Cutoff already holds its default 0.25, yet it is written again.
    EXPECT_EQ(FloatWrites(mController), (std::vector<Write>{{kCutoff, 0.25f, 2}}));
    // Destruction has to end the registration, or the preset manager would keep a dangling
    // pointer.
    reseter.reset();
    EXPECT_FALSE(presets.HasListener(nullptr));
}

TEST_F(ParamReseterTest, LocalPresetFileAppliesOnPresetEventsButNotOnEdits)
{
    ::Talvesk::Test::TempDir dir;
    // Values pair with the id list by position among the param nodes. The other node between them
    // is skipped, so 0.2 still goes to Noise.
    const auto good = dir.WriteFile(
        "good.xml", R"(<rootnode><param value="0.1"/><other/><param value="0.2"/></rootnode>)");
    const auto tooMany = dir.WriteFile(
        "many.xml",
        R"(<rootnode><param value="0.1"/><param value="0.2"/><param value="0.3"/></rootnode>)");
    auto& presets = mController.GetFakePresetManager();
    {
        // The braces end this reseter before the next one is created, so the events sent further
        // down are not meant for it.
        LocalPresetReseter reseter({kCutoff, kNoise}, good.string(), kUnknownParamId, &mController);
        presets.SendEvent(0);
        EXPECT_TRUE(FloatWrites(mController).empty()) << "an edited preset keeps the user's values";
        presets.SendEvent(1);
        EXPECT_EQ(FloatWrites(mController),
                  (std::vector<Write>{{kCutoff, 0.1f, 2}, {kNoise, 0.2f, 2}}));
        // Drops the two writes of event 1, so that the empty log below speaks for event 2 alone.
        mController.ClearCalls();
        mController.SetApplyingState(true);
        mController.SetReadingMidiConfig(true);
        presets.SendEvent(2);
        EXPECT_TRUE(FloatWrites(mController).empty());
        mController.SetApplyingState(false);
    }
    {
        LocalPresetReseter reseter({kCutoff, kNoise}, tooMany.string(), kBypass, &mController);
        mController.SetParamValue(3, kBypass, ParamValue(1.f));
        // Removes the bypass write made by the test itself, which would otherwise show up in the
        // log.
        mController.ClearCalls();
        presets.SendEvent(1);
        // Three values for two ids: not even the first two are written.
        EXPECT_TRUE(FloatWrites(mController).empty()) << "count mismatch is only logged";
    }
    // The path names a file that was not created; loading it has to return quietly.
    LocalPresetReseter missing({kCutoff}, (dir.Path() / "none.xml").string(), kUnknownParamId,
                               &mController);
    EXPECT_NO_THROW(missing.LoadLocalPreset());
}
} // namespace
} // namespace Talvesk::WrapperLib
