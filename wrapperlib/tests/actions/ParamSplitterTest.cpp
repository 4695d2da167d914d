/*
 * Checks a splitter that reads the index of a discrete source parameter as bits and sends a value
 * to the target of the first case whose bit pattern matches. Letters in a pattern capture bits as
 * variables, which the case's value expression can use. With the merge attribute the path also
 * runs backwards, from target to source. Each splitter writes under a change source of its own,
 * and the expected write lists check that number along with the values. Creation errors and loop
 * expansion are covered at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;
using ::Talvesk::Test::FloatWrites;
using ::Talvesk::Test::Write;

constexpr uint32_t kSource = 100;
constexpr uint32_t kParamSplitterTarget = 101;
constexpr uint32_t kSwitch = 102;
constexpr uint32_t kMerge = 103;
constexpr uint32_t kFiveItems = 104;
constexpr uint32_t kOwnSource = ::Talvesk::Test::FakeActionController::kFirstChangeSource;

std::vector<std::string> Items(int inCount)
{
    std::vector<std::string> items;
    for (int i = 0; i < inCount; ++i)
        items.push_back("item" + std::to_string(i));
    return items;
}

// Source index k of 16 items as the value that selects it.
float Index(int inIndex)
{
    // Sixteen items spread over 0 to 1 lie 1 / 15 apart, so 13 becomes 13 / 15.
    return static_cast<float>(inIndex) / 15.f;
}

class ParamSplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sixteen items make a four-bit index, which the patterns below are written for. The
        // last argument is the name shown in error messages such as "must be discrete: Switch".
        mController.AddFloatParam(kSource, 0.f, Items(16), "Source");
        mController.AddFloatParam(kParamSplitterTarget, 0.f, Items(4), "Target");
        mController.AddFloatParam(kSwitch, 0.25f, {}, "Switch");
        mController.AddFloatParam(kMerge, 0.f, Items(4), "Merge");
        mController.AddFloatParam(kFiveItems, 0.f, Items(5), "Five");
    }

    std::unique_ptr<ParamSplitter> Make(const std::string& inCases)
    {
        ActionXml xml("<param_splitter param=\"Source\">" + inCases + "</param_splitter>");
        std::unique_ptr<ParamSplitter> splitter(
            ParamSplitter::Create(xml.Root(),
                                  ::Talvesk::Test::MapResolver({{"Source", kSource},
                                                                {"Target", kParamSplitterTarget},
                                                                {"Switch", kSwitch},
                                                                {"Merge", kMerge},
                                                                {"Five", kFiveItems}}),
                                  &mController, &mShared));
        // Leaves the log empty, so that a test sees nothing from creation or from a previous case.
        mController.ClearCalls();
        return splitter;
    }

    void SetSource(float inValue, uint32_t inOrigin = 3)
    {
        mController.SetParamValue(inOrigin, kSource, ParamValue(inValue));
    }

    ::Talvesk::Test::FakeActionController mController;
    JuceTalveskLib::BasicShared mShared;
};

TEST_F(ParamSplitterTest, ParsesPatterns)
{
    const auto pattern = ParamSplitter::ParseBitPattern("1aa?");
    // The leftmost character is the highest bit. In "1aa?" bit 3 must be 1, the variable a takes
    // bits 2 and 1, and the ? leaves bit 0 free, so bit 3 is the single bit in the mask.
    EXPECT_EQ(pattern.mMask, 0b1000u);
    EXPECT_EQ(pattern.mValue, 0b1000u);
    ASSERT_EQ(pattern.mVariables.count('a'), 1u);
    EXPECT_EQ(pattern.mVariables.at('a'), std::make_pair(1u, 3u));

    ::Talvesk::Test::ExpectError([] { ParamSplitter::ParseBitPattern("a0a"); },
                                 "[param_splitter] pattern for variable a is not continguous: a0a");
    ::Talvesk::Test::ExpectError([] { ParamSplitter::ParseBitPattern(std::string(33, '?')); },
                                 "[param_splitter] bit_pattern is too long: ");
    // The upper limit, with a single variable spanning all 32 bits. One more character, as above,
    // is refused.
    EXPECT_NO_THROW(ParamSplitter::ParseBitPattern(std::string(32, 'x')));
}

TEST_F(ParamSplitterTest, SourceIndexSelectsFirstMatchingCase)
{
    struct Case
    {
        const char* mLabel;
        const char* mCases;
        int mIndex;
        uint32_t mTarget;
        float mExpected;
    };
    // Targets with items take the expression as an item number, so item 2 of 4 is written as 2 /
    // 3. In the second case 13 has bit 3 set, so "0aa?" fails and the catch-all applies. In the
    // third, aaa = 101b = 5 is held at item 3. In the expression case a = 3 and b = 1, giving 3 +
    // 1 - 2 = 2. Switch has no items and receives 5 / 20 unchanged.
    const Case cases[] = {
        // 13 = 1101: a = 10b = 2 -> item 2 of 4.
        {"variable bits", R"(<case bit_pattern="1aa?" param="Target" value="_a_"/>)", 13, kParamSplitterTarget,
         2.f / 3.f},
        {"first match wins",
         R"(<case bit_pattern="0aa?" param="Target" value="1"/><case bit_pattern="????" param="Target" value="3"/>)",
         13, kParamSplitterTarget, 1.f},
        {"value clamped", R"(<case bit_pattern="?aaa" param="Target" value="_a_"/>)", 13, kParamSplitterTarget,
         1.f},
        {"item 3 of 4 is 1", R"(<case bit_pattern="aa" param="Target" value="_a_"/>)", 3, kParamSplitterTarget,
         1.f},
        {"expression", R"(<case bit_pattern="aabb" param="Target" value="_a_ + _b_ - 2"/>)", 0b1101,
         kParamSplitterTarget, 2.f / 3.f},
        {"float target", R"(<case bit_pattern="aaaa" param="Switch" value="_a_ / 20"/>)", 5,
         kSwitch, 0.25f},
    };
    uint32_t ownSource = kOwnSource;
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mLabel);
        // Every splitter takes the next private change source.
        auto splitter = Make(testCase.mCases);
        // The splitter from the previous round is already destroyed, so one case list at a time
        // answers this change.
        SetSource(Index(testCase.mIndex));
        // The counter moves on with each round because change sources are not handed out twice,
        // even after a splitter is gone.
        const std::vector<Write> expected = {{kSource, Index(testCase.mIndex), 3},
                                             {testCase.mTarget, testCase.mExpected, ownSource++}};
        EXPECT_EQ(FloatWrites(mController), expected);
        // Puts source and target back to 0 for the next case. Make clears the log, so these writes
        // do not show up there.
        mController.SetParamValue(0, kSource, ParamValue(0.f));
        mController.SetParamValue(0, kParamSplitterTarget, ParamValue(0.f));
    }
}

TEST_F(ParamSplitterTest, NoMatchAndExcludedSourcesWriteNothing)
{
    auto splitter = Make(R"(<case bit_pattern="0???" param="Target" value="1"/>)");
    // 13 is 1101b, and its bit 3 does not fit the leading 0.
    SetSource(Index(13));
    // 1 is 0001b and does match, so here it is the origin 6 that keeps the case from running.
    SetSource(Index(1), 6);
    // The two writes are the test's own changes to the source.
    EXPECT_EQ(FloatWrites(mController).size(), 2u);
}

TEST_F(ParamSplitterTest, InvFlipsTheTargetOnEverySelection)
{
    auto splitter = Make(R"(<case bit_pattern="????" param="Switch" value="INV"/>)");
    SetSource(Index(1));
    // INV replaces the value v with 1 - v: 0.25 becomes 0.75, and the next selection turns it
    // back.
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kSwitch), 0.75f);
    SetSource(Index(2));
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kSwitch), 0.25f);
}

TEST_F(ParamSplitterTest, MergeTargetWritesBackIntoTheSource)
{
    auto splitter = Make(R"(<case bit_pattern="10bb" param="Merge" value="_b_" merge="1"/>)");
    // Item 2 of the target -> bits 1010 = source index 10 of 16 items.
    mController.SetParamValue(3, kMerge, ParamValue(2.f / 3.f));
    // The fixed bits 10 and the captured b = 10b are put together again as 1010b. The list ends
    // with the source, so the write back does not set off the forward case and write Merge a
    // second time.
    const std::vector<Write> expected = {{kMerge, 2.f / 3.f, 3},
                                         {kSource, 10.f / 15.f, kOwnSource}};
    EXPECT_EQ(FloatWrites(mController), expected);

    mController.ClearCalls();
    mController.SetParamValue(4, kMerge, ParamValue(1.f));
    mController.SetParamValue(5, kMerge, ParamValue(0.f));
    EXPECT_EQ(FloatWrites(mController).size(), 2u) << "preset loads must not reach the source";
}

TEST_F(ParamSplitterTest, CreationErrors)
{
    struct Case
    {
        const char* mLabel;
        const char* mXml;
        const char* mError;
    };
    // Merge needs a reversible case: one variable, a discrete target, and enough bits for its
    // items. Two bits hold four values, so Five with its five items does not fit.
    const Case cases[] = {
        {"unknown source", R"(<param_splitter param="Nope"/>)",
         "[param_splitter] source param not found"},
        {"source not discrete", R"(<param_splitter param="Switch"/>)",
         "[param_splitter] source param must be discrete: Switch"},
        {"unknown child", R"(<param_splitter param="Source"><rule/></param_splitter>)",
         "[param_splitter] unknown node 'rule'"},
        {"missing value",
         R"(<param_splitter param="Source"><case bit_pattern="?" param="Target"/></param_splitter>)",
         "Attribute (value) required not defined"},
        {"merge with two variables",
         R"(<param_splitter param="Source"><case bit_pattern="ab" param="Merge" value="1" merge="1"/></param_splitter>)",
         "Only 1 variable is allowed when using the `merge` attribute "},
        {"merge target not discrete",
         R"(<param_splitter param="Source"><case bit_pattern="a" param="Switch" value="1" merge="1"/></param_splitter>)",
         "Parameter declared with attribute `merge` are required to be discrete: `Switch`"},
        {"merge target too big",
         R"(<param_splitter param="Source"><case bit_pattern="aa" param="Five" value="1" merge="1"/></param_splitter>)",
         "The value does not fit in the bit pattern"},
        {"arrays refused", R"(<param_splitter param="Source"><array/></param_splitter>)",
         "<array> and <replace> nodes are not supported in this context. Use <for> instead."},
    };
    // This test calls Create directly instead of Make, because several cases change the outer
    // element that Make always writes the same way.
    const auto resolver = ::Talvesk::Test::MapResolver({{"Source", kSource},
                                                        {"Target", kParamSplitterTarget},
                                                        {"Switch", kSwitch},
                                                        {"Merge", kMerge},
                                                        {"Five", kFiveItems}});
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mLabel);
        ActionXml xml(testCase.mXml);
        ::Talvesk::Test::ExpectError(
            [&] { delete ParamSplitter::Create(xml.Root(), resolver, &mController, &mShared); },
            testCase.mError);
    }
}

TEST_F(ParamSplitterTest, LoopsExpandIntoCases)
{
    // One case per high bit value: the loop variable names the constant of each case.
    mShared.SetSyntaxVersion(2);
    auto splitter = Make(
        R"(<for src="i" from="0" to="1"><case bit_pattern="${i}aa" param="Target" value="_a_ + ${i}"/></for>)");
    // The loop yields the patterns "0aa" and "1aa". Index 101b matches the second with a = 1, and
    // 1 + 1 = 2 selects item 2 of 4.
    SetSource(Index(0b101));
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kParamSplitterTarget), 2.f / 3.f);
    // Now bit 2 is 0, so the first case applies and gives 1 + 0 = 1, item 1 of 4.
    SetSource(Index(0b001));
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kParamSplitterTarget), 1.f / 3.f);
    EXPECT_EQ(mShared.mStringConstants.count("i"), 0u) << "loop variables end with their loop";
}
} // namespace
} // namespace Talvesk::WrapperLib
