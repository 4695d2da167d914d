/*
 * Checks groups of linked parameters, where a change to one entry is copied to the others, or to
 * its complement 1 - v for a reversed entry. Drive sends one change and returns the float writes
 * it led to, beginning with the driven parameter itself, so each expected list shows both who
 * followed and in what order. Followers are written with the source number of the original change.
 * A link parameter, the unidirectional attribute, master entries and preset loading each narrow
 * down which changes are passed on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;
using ::Talvesk::Test::FloatWrites;
using ::Talvesk::Test::Write;

// The top bit sets these ids apart. Host, whose id lacks it, is refused by the creation rules,
// while the two part ids near 1000000 are accepted without it.
constexpr uint32_t kParamLinkedInternal = 0x80000000u;
constexpr uint32_t kParamLinkedA = kParamLinkedInternal | 1;
constexpr uint32_t kParamLinkedB = kParamLinkedInternal | 2;
constexpr uint32_t kR = kParamLinkedInternal | 3;
constexpr uint32_t kLink = kParamLinkedInternal | 4;
constexpr uint32_t kHost = 5;
constexpr uint32_t kPartMaster = 1000001;
constexpr uint32_t kPartReversed = 1000002;

class ParamLinkedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (uint32_t id : {kParamLinkedA, kParamLinkedB, kR, kLink, kHost, kPartMaster})
            mController.AddFloatParam(id, 0.f);
        // A reversed part entry must not be transmitted to the processor. PM, added the plain way
        // above, is refused in that role by the last creation rule.
        ParameterDescriptor reversed;
        reversed.mName = "PartReversed";
        reversed.mTarget = kTargetNotTransmitted;
        reversed.mHostFlags = 0;
        mController.AddParam(kPartReversed, reversed);
    }

    ParamLinked* Create(const std::string& inXml)
    {
        ActionXml xml(inXml);
        return ParamLinked::Create(xml.Root(), "link",
                                   ::Talvesk::Test::MapResolver({{"A", kParamLinkedA},
                                                                 {"B", kParamLinkedB},
                                                                 {"R", kR},
                                                                 {"Link", kLink},
                                                                 {"Host", kHost},
                                                                 {"PM", kPartMaster},
                                                                 {"PR", kPartReversed}}),
                                   &mController, nullptr);
    }

    // Clearing first means that the returned writes, and the gestures read afterwards, belong to
    // this one change.
    std::vector<Write> Drive(uint32_t inId, float inValue, uint32_t inSource = 3)
    {
        mController.ClearCalls();
        mController.SetParamValue(inSource, inId, ParamValue(inValue));
        return FloatWrites(mController);
    }

    ::Talvesk::Test::FakeActionController mController;
};

TEST_F(ParamLinkedTest, EntriesFollowWithReversedComplement)
{
    std::unique_ptr<ParamLinked> link(Create(
        R"(<param_linked><param name="A"/><param name="B"/><param name="R" reverse="1"/></param_linked>)"));
    // R is reversed and receives 1 - 0.3 = 0.7.
    EXPECT_EQ(Drive(kParamLinkedA, 0.3f), (std::vector<Write>{{kParamLinkedA, 0.3f, 3}, {kParamLinkedB, 0.3f, 3}, {kR, 0.7f, 3}}));
    // Driving the reversed entry works the other way round: A and B receive 1 - 0.2 = 0.8. The
    // list ends there, so these writes do not start another round.
    EXPECT_EQ(Drive(kR, 0.2f), (std::vector<Write>{{kR, 0.2f, 3}, {kParamLinkedA, 0.8f, 3}, {kParamLinkedB, 0.8f, 3}}));
    // User edits are wrapped in gestures of source 2; its own writes do not feed back.
    EXPECT_EQ(::Talvesk::Test::Gestures(mController),
              (std::vector<std::string>{
                  "Begin " + std::to_string(kParamLinkedA) + "/2", "End " + std::to_string(kParamLinkedA) + "/2",
                  "Begin " + std::to_string(kParamLinkedB) + "/2", "End " + std::to_string(kParamLinkedB) + "/2"}));
    // Change source 8 and preset loads write without gestures.
    Drive(kParamLinkedA, 0.5f, 8);
    EXPECT_TRUE(::Talvesk::Test::Gestures(mController).empty());
}

TEST_F(ParamLinkedTest, LinkParameterSwitchesAndCopiesTheFirstEntry)
{
    std::unique_ptr<ParamLinked> link(
        Create(R"(<param_linked link="Link"><param name="A"/><param name="B"/></param_linked>)"));
    EXPECT_EQ(Drive(kParamLinkedA, 0.3f), (std::vector<Write>{{kParamLinkedA, 0.3f, 3}})) << "link off";
    // Switching on takes the value of A, the first entry, and writes it to both entries, A
    // included, so B leaves its old value for 0.3.
    EXPECT_EQ(Drive(kLink, 1.f),
              (std::vector<Write>{{kLink, 1.f, 3}, {kParamLinkedA, 0.3f, 3}, {kParamLinkedB, 0.3f, 3}}));
    // With the link on, either entry leads.
    EXPECT_EQ(Drive(kParamLinkedB, 0.6f), (std::vector<Write>{{kParamLinkedB, 0.6f, 3}, {kParamLinkedA, 0.6f, 3}}));
}

TEST_F(ParamLinkedTest, UnidirectionalAndPresetLoadsOnlyFollowMasters)
{
    std::unique_ptr<ParamLinked> link(Create(
        R"(<param_linked unidirectional="1"><param name="A" master="1"/><param name="B"/></param_linked>)"));
    // B is no master, so its change stays with B.
    EXPECT_EQ(Drive(kParamLinkedB, 0.4f), (std::vector<Write>{{kParamLinkedB, 0.4f, 3}}));
    EXPECT_EQ(Drive(kParamLinkedA, 0.9f), (std::vector<Write>{{kParamLinkedA, 0.9f, 3}, {kParamLinkedB, 0.9f, 3}}));

    // The first link stays alive, so A now belongs to two groups.
    std::unique_ptr<ParamLinked> both(
        Create(R"(<param_linked><param name="A" master="1"/><param name="R"/></param_linked>)"));
    mController.GetFakePresetManager().SetLoading(true);
    // Outside a load this group is not unidirectional; while loading, R is not a master and moves
    // nothing.
    EXPECT_EQ(Drive(kR, 0.1f, 4), (std::vector<Write>{{kR, 0.1f, 4}}));
    // The three writes are A itself, B through the first link and R through the second.
    EXPECT_EQ(Drive(kParamLinkedA, 0.2f, 4).size(), 3u) << "the master drives both groups during a load";
}

TEST_F(ParamLinkedTest, ReversedPartEntryNamesItsMaster)
{
    std::unique_ptr<ParamLinked> link(Create(
        R"(<param_linked><param name="PM" master="1"/><param name="PR" reverse="1"/></param_linked>)"));
    // The call is made during creation, before any value changes.
    const auto& calls = mController.GetControllerCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mOperation, "SetReverseLinkMaster");
    EXPECT_EQ(calls[0].mParamId, kPartReversed);
    // For this operation the logged origin field holds the master's id, not a change source.
    EXPECT_EQ(calls[0].mOrigin, kPartMaster);
}

TEST_F(ParamLinkedTest, CreationRules)
{
    // Each case breaks one rule. PR, for example, is acceptable as a reversed entry and fails
    // there just for want of a master, while PM has its master and fails on being transmitted.
    const struct
    {
        const char* mXml;
        const char* mError;
    } cases[] = {
        {R"(<param_linked/>)", "[ParamLinked] Found no parameters to link "},
        {R"(<param_linked><link name="A"/></param_linked>)", "[ParamLinked] Unknown node link"},
        {R"(<param_linked><param/></param_linked>)", "Attribute (name) required not defined"},
        {R"(<param_linked><param name="Host"/></param_linked>)",
         "ParamLinked must be used with internal parameters only"},
        {R"(<param_linked link="Link"><param name="A" reverse="1"/></param_linked>)",
         "[ParamLinked] reverse and link_param does not work well together"},
        {R"(<param_linked><param name="PR" reverse="1"/></param_linked>)",
         "Reversed ParamLinked must be associated with a master parameter"},
        {R"(<param_linked><param name="PM" master="1"/><param name="PM" reverse="1"/></param_linked>)",
         "Reversed ParamLinked must be used with vst non transmitted to processor only"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mXml);
        ::Talvesk::Test::ExpectError([&] { delete Create(testCase.mXml); }, testCase.mError);
    }
    // This attribute makes Create return null without throwing, so callers must be ready for a
    // null result. The next line confirms that A is left unlinked.
    EXPECT_EQ(Create(R"(<param_linked solvarra="1"><param name="A"/></param_linked>)"), nullptr);
    EXPECT_EQ(Drive(kParamLinkedA, 0.7f).size(), 1u) << "nothing registered";
}
} // namespace
} // namespace Talvesk::WrapperLib
