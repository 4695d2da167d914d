/*
 * Checks how a block modifier resets, pastes, cuts and swaps equally laid out blocks of
 * parameters. The fixture registers named parameters, Build makes a modifier from XML and watches
 * its before and after signals, and the fake generator records what is written to the controllers.
 * Initial values are derived from the ids, so a recorded write such as "108=100" reads as "108
 * received what 100 held". Both Build and Writes clear the record, which means a check sees only
 * the writes since the last of these calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/actions/ParamBlockModifier.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::FakeParameterController;
using Test::XmlSnippet;

using ActionTest::ErrorOf;

// Parameters "S <k> p<s>" (k = 1..4, s = 1..4) are ids 100 + 4 (k - 1) + s - 1, value id / 1000,
// default 0.5; p4 holds data (its id as one byte); "L A x" 300 and "L B x" 301.
class ParamBlockModifierGenerator : public ::Talvesk::Test::FakeControllerGenerator
{
public:
    DeclarativeUI::IParameterController* CreateController(int32_t inParamId,
                                                          DeclarativeUI::SmartComponent* inOwner,
                                                          DeclarativeUI::IViewControlled* inView) override
    {
        // The base generator is relied on to return a FakeParameterController; its name, value and
        // data are filled in before the modifier sees it.
        auto* controller = static_cast<FakeParameterController*>(
            FakeControllerGenerator::CreateController(inParamId, inOwner, inView));
        const auto found = mNames.find(inParamId);
        if (found != mNames.end())
            controller->mName = found->second;
        controller->mValue = static_cast<float>(inParamId) / 1000.0f;
        // True for the fourth parameter of a block: 103, 107, 111 and 115. The bounds keep 300 and
        // 301 out of the rule.
        if (inParamId >= 100 && inParamId < 116 && (inParamId - 100) % 4 == 3)
        {
            controller->mDataSize = 1;
            controller->mData = {static_cast<uint8_t>(inParamId)};
        }
        return controller;
    }
    std::map<int32_t, std::string> mNames;
};

class ParamBlockModifierFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers four blocks although most patterns below use three, so index 3 is refused
        // because of max-block and not because the parameters are absent.
        for (int k = 0; k < 4; ++k)
            for (int s = 0; s < 4; ++s)
                Param(100 + 4 * k + s, "S " + std::to_string(k + 1) + " p" + std::to_string(s + 1));
        Param(300, "L A x");
        Param(301, "L B x");
        mShared.mControllerGenerator = &mGenerator;
        mShared.mParamResolver = [this](const std::string&, const std::string& inName, bool&)
        {
            const auto found = mIds.find(inName);
            return found == mIds.end() ? -1 : found->second;
        };
    }
    // Fills both directions: the id leads to the name when a controller is made, the name leads to
    // the id when the XML is resolved.
    void Param(int32_t inId, const std::string& inName)
    {
        mGenerator.mNames[inId] = inName;
        mIds[inName] = inId;
    }
    ParamBlockModifier& Build(const std::string& inAttributes, const std::string& inChildren = {})
    {
        XmlSnippet xml("<param_block_modifier " + inAttributes + ">" + inChildren +
                       "</param_block_modifier>");
        mModifier = ParamBlockModifier::Create(*xml.Root(), "mod", mShared);
        mProbe = std::make_unique<::Talvesk::Test::SignalProbe>();
        for (const char* name : {"BeforePaste", "AfterPaste", "BeforeSwap", "AfterSwap"})
        {
            // The signals are created by name before the probe watches them, and the check reports
            // a name that could not be created.
            EXPECT_TRUE(mModifier->CreateSignal(name));
            mProbe->Watch<void()>(*mModifier, name);
        }
        // Drops whatever was recorded while the modifier was built, so the first Writes() starts
        // with the tested operation.
        mGenerator.mCalls.clear();
        return *mModifier;
    }
    FakeParameterController& P(int32_t inId)
    {
        // Returns the first controller made for the id. An unknown id throws, which fails the test
        // at the point of the mistake.
        for (auto* controller : mGenerator.mMade)
            if (controller->mParamId == inId)
                return *controller;
        throw std::runtime_error("no controller " + std::to_string(inId));
    }
    // The writes since the last call, as "id=value" or "id=[byte]" / "id=[]", "!" without notify.
    std::vector<std::string> Writes()
    {
        std::vector<std::string> writes;
        // The order of the calls is kept, since several tests depend on it. Calls that are neither
        // "value" nor "data" are skipped but cleared with the rest.
        for (const auto& call : mGenerator.mCalls)
        {
            std::string text = std::to_string(call.mParamId) + "=";
            // Values are shown in thousandths. Adding 0.5 before the cast rounds to the nearest
            // integer, as 0.104f * 1000 could otherwise be cut to 103.
            if (call.mWhat == "value")
                text += std::to_string(static_cast<int>(call.mValue * 1000.0f + 0.5f));
            else if (call.mWhat == "data")
                text += call.mData.empty() ? "[]" : "[" + std::to_string(call.mData[0]) + "]";
            else
                continue;
            writes.push_back(text + (call.mFlag ? "" : "!"));
        }
        mGenerator.mCalls.clear();
        return writes;
    }
    void TearDown() override
    {
        // The probe watches the modifier's signals, so it is released first.
        mProbe.reset();
        mModifier.reset();
    }

    ParamBlockModifierGenerator mGenerator;
    std::map<std::string, int32_t> mIds;
    DeclarativeUI::SShared mShared;
    std::unique_ptr<ParamBlockModifier> mModifier;
    std::unique_ptr<::Talvesk::Test::SignalProbe> mProbe;
};

// Block 1 starts at id 100 and block 2 at id 104, which makes a block four parameters long. With
// max-block 3 the valid indexes are 0 to 2.
const std::string kPattern = "block-start-param=\"S BLOCK_IDX p1\" max-block=\"3\"";

TEST_F(ParamBlockModifierFixture, ResetSetsDefaultsAndRefusesOutsideIndexes)
{
    ParamBlockModifier& modifier = Build(kPattern);
    // 3 blocks of 4 parameters.
    EXPECT_EQ(modifier.GetParamCount(), 12u);
    modifier.ResetBlock(1);
    // Values to their default, data to an empty block, all notified.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"104=500", "105=500", "106=500", "107=[]"}));
    ::Talvesk::Test::LogCapture log("gui error\n");
    // The two values lie directly outside the range 0 to 2. Each operation logs one line per bad
    // index, and the wording is the same for paste and swap as for reset, hence three matches
    // each.
    for (int index : {-1, 3})
    {
        modifier.ResetBlock(index);
        modifier.PasteBlock(index, 0, false);
        modifier.SwapBlock(0, index);
    }
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(log.Matching("Trying to reset slot: -1 whereas mMaxIndex=2").size(), 3u);
    EXPECT_EQ(log.Matching("Trying to reset slot: 3 whereas mMaxIndex=2").size(), 3u);
    // The range is checked before the signals, so a refused paste or swap does not even announce
    // itself.
    EXPECT_TRUE(mProbe->Events().empty());

    // With no blocks the highest index is -1, so index 0 is already out of range.
    ParamBlockModifier& none = Build("block-start-param=\"S BLOCK_IDX p1\" max-block=\"0\"");
    none.ResetBlock(0);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(none.GetMaxIndex(), -1);
}

TEST_F(ParamBlockModifierFixture, CopyAndCutLeaveIgnoredParameters)
{
    const std::string ignore =
        "<copy_ignore block-start-param=\"S BLOCK_IDX p1\"><multiple_params param=\"S BLOCK_IDX p2\"/>"
        "</copy_ignore>";
    ParamBlockModifier& modifier = Build(kPattern, ignore);
    ::Talvesk::Test::LogCapture log("gui error\n");
    // Source and destination must differ; the call is logged and ends before the first signal.
    modifier.PasteBlock(2, 2, false);
    EXPECT_EQ(log.Matching("inSrcIdx: 2must be different than inDestIdx:2").size(), 1u);
    EXPECT_TRUE(mProbe->Events().empty());

    modifier.PasteBlock(0, 2, false);
    // The offset is 2 * 4 = 8, so 100 goes to 108. 109 is missing because its counterpart 101 is
    // the ignored p2.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"108=100", "110=102", "111=[103]"}));
    EXPECT_EQ(mProbe->Events(), (std::vector<std::string>{"BeforePaste", "AfterPaste"}));
    mProbe->Clear();

    // A cut resets what it moved; the ignored p2 (105) is neither moved nor reset.
    modifier.PasteBlock(1, 0, true);
    // The source is reset before the destination is written, yet 100 still receives 104: the old
    // values must have been read before the reset. Changing that order would paste the defaults.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"104=500", "106=500", "107=[]", "100=104",
                                                  "102=106", "103=[107]"}));
    // Unlike a copy, the cut sends neither BeforePaste nor AfterPaste.
    EXPECT_TRUE(mProbe->Events().empty());
}

TEST_F(ParamBlockModifierFixture, OverlappingGroupsCopyTheValuesFromBeforeThePaste)
{
    // Group 0 starts at 100, group 1 at 102: their blocks overlap on 102 and 103.
    ParamBlockModifier& modifier =
        Build("max-block=\"3\" block-size=\"4\"",
              "<block block-start-param=\"S BLOCK_IDX p1\"/><group first-param-block-1=\"S 1 p1\"/><group first-param-block-1=\"S 1 p3\"/>");
    ASSERT_EQ(modifier.GetLists().size(), 2u);
    // Two groups with a block size of 4; the shared ids 102 and 103 are counted once in each
    // group.
    EXPECT_EQ(modifier.GetParamCount(), 8u);
    modifier.PasteBlock(0, 1, false);
    // 104 receives 102, its value from before the paste. Copying one by one would pass on the 100
    // that had just been written to 102.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"102=100", "103=101", "104=102", "105=[103]"}));
    // Index 2 passes the range check but names no group.
    ::Talvesk::Test::LogCapture log("gui error\n");
    modifier.SwapBlock(0, 2);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(log.Matching("Trying to reset slot: 2 whereas mMaxIndex=2").size(), 1u);
}

TEST_F(ParamBlockModifierFixture, SwapReadsBothSidesFirstAndSkipsIgnored)
{
    ParamBlockModifier& modifier =
        Build(kPattern, "<swap_ignore block-start-param=\"S BLOCK_IDX p1\">"
                        "<multiple_params param=\"S BLOCK_IDX p1\"/></swap_ignore>");
    ::Talvesk::Test::LogCapture log("gui error\n");
    modifier.SwapBlock(1, 1);
    EXPECT_EQ(log.Matching("inLIdx: 1must be different than inRIdx:1").size(), 1u);
    modifier.SwapBlock(0, 2);
    // Values first, then data, none notified; every pair exchanged.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"109=101!", "101=109!", "110=102!", "102=110!",
                                                  "111=[103]!", "103=[111]!"}));
    // The swap announces itself once before and once after, however many pairs are exchanged. 100
    // and 108, the ignored p1 of both blocks, are not among the writes.
    EXPECT_EQ(mProbe->Events(), (std::vector<std::string>{"BeforeSwap", "AfterSwap"}));
    // Exact comparison works because the swap hands the float on unchanged, and 109 / 1000 in
    // float is the same number as the literal.
    EXPECT_EQ(P(101).mValue, 0.109f);
    EXPECT_EQ(P(109).mValue, 0.101f);
}

TEST_F(ParamBlockModifierFixture, BlockSizeLimitsEveryOperation)
{
    ParamBlockModifier& modifier =
        Build("block-start-param=\"S BLOCK_IDX p2\" max-block=\"2\" block-size=\"2\"");
    // No first-parameter check with a block size: p2 is accepted.
    EXPECT_EQ(modifier.GetParamCount(), 4u);
    modifier.ResetBlock(1);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"105=500", "106=500"}));
}

TEST_F(ParamBlockModifierFixture, BuildErrors)
{
    // The messages are compared in full. For the block-size case, 5 exceeds the distance of 4
    // between "S 1 p1" and "S 2 p1"; for the group case, one pattern stands against two first
    // parameters.
    const std::pair<std::string, std::string> cases[] = {
        {"<param_block_modifier block-start-param=\"S BLOCK_IDX p1\" start-value=\"9\" max-block=\"2\"/>",
         "mod: can't have a start value greater than 8 (the code needs to be changed)."},
        {"<param_block_modifier max-block=\"2\"/>",
         "mod: param_block_modifier needs at least one block-start-param attribute."},
        {"<param_block_modifier max-block=\"2\"><copy_ignore block-start-param=\"S BLOCK_IDX p1\">"
         "<multiple_params param=\"S BLOCK_IDX p2\"/></copy_ignore>"
         "<block block-start-param=\"S BLOCK_IDX p1\"/></param_block_modifier>",
         "S BLOCK_IDX p1 is not a valid param name"},
        {"<param_block_modifier block-start-param=\"S BLOCK_IDX p1\" max-block=\"2\">"
         "<copy_ignore block-start-param=\"S BLOCK_IDX p1\"/></param_block_modifier>",
         "No parameters found to add to the list of parameters to ignore"},
        {"<param_block_modifier block-start-param=\"S BLOCK_IDX p1\" max-block=\"2\" block-size=\"5\"/>",
         "mod: param_block_modifier block-size is greater than the size of the block"},
        {"<param_block_modifier block-start-param=\"S BLOCK_IDX p1\"/>",
         "mod: Attribute (max-block) required not defined"},
        {"<param_block_modifier block-start-param=\"S BLOCK_IDX p1\" max-block=\"2\">"
         "<group first-param-block-1=\"S 1 p1\" first-param-block-2=\"S 1 p2\"/></param_block_modifier>",
         "mod: group has more first parameters than patterns"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ErrorOf(
                      [&]
                      {
                          // The snippet lives inside the lambda, so the XML is there for the whole
                          // Create call, and a failure while parsing it would be caught by ErrorOf
                          // as well.
                          XmlSnippet snippet(xml);
                          ParamBlockModifier::Create(*snippet.Root(), "mod", mShared);
                      }),
                  message)
            << xml;
    // Letters ignore the start value: still "A" and "B".
    ParamBlockModifier& letters = Build(
        "block-start-param=\"L BLOCK_IDX x\" start-value=\"9\" use-alphabetical-index=\"1\" max-block=\"2\"");
    // "L A x" is 300 and "L B x" is 301, so the block starts at 300 with a stride of 1. With
    // digits, a start value of 9 is refused, as the first case above shows.
    EXPECT_EQ(letters.GetLists().at(0).at(0).mFirst, 300u);
    EXPECT_EQ(letters.GetLists().at(0).at(0).mStride, 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
