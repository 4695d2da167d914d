#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "jucetalvesklib/src/actions/DataDispatcher.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::ErrorOf;
using Strings = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

Bytes WithFloat(Bytes inBytes, float inValue)
{
    uint8_t raw[4];
    std::memcpy(raw, &inValue, 4);
    inBytes.insert(inBytes.end(), raw, raw + 4);
    return inBytes;
}

const char* const kBlocks = "<data_dispatcher title='d' param='P1'>"
                            "<data_block forward_to='P2' block_size='1'/>"
                            "<data_block skip='2'/>"
                            "<data_block forward_to='P3'/>"
                            "</data_dispatcher>";

class DataDispatcherTest : public ::testing::Test
{
protected:
    DataDispatcher& Build(const std::string& inXml)
    {
        mDispatcher = DataDispatcher::Create(mContext.Node(inXml), "d", mContext.mShared);
        mContext.mGenerator.mCalls.clear();
        return *mDispatcher;
    }
    ActionTest::Parameter& P(int32_t inId) { return mContext.mGenerator.Latest(inId); }
    Strings Writes()
    {
        Strings writes = mContext.mGenerator.Writes();
        mContext.mGenerator.mCalls.clear();
        return writes;
    }
    ActionTest::Context mContext;
    std::unique_ptr<DataDispatcher> mDispatcher;
};

TEST_F(DataDispatcherTest, CutsTheSourceBlockIntoFields)
{
    mContext.mGenerator.mData[1] = WithFloat({0xFF, 9, 9}, 0.5f);
    DataDispatcher& d = Build(kBlocks);
    d.UpdateViewFromModel(1);
    EXPECT_EQ(Writes(), (Strings{"2=1", "3=0.5"}));
    EXPECT_EQ(P(2).mValue, 1.0f);
    // The byte field is written again; the checked float equals its target and is left alone.
    d.UpdateViewFromModel(1);
    EXPECT_EQ(Writes(), (Strings{"2=1"}));
}

TEST_F(DataDispatcherTest, AShortBlockAppliesTheFieldsBeforeItAndLogs)
{
    ::Talvesk::Test::LogCapture log("parameters error\n");
    mContext.mGenerator.mData[1] = {0x00, 1, 2, 3, 4, 5};
    Build(kBlocks).UpdateViewFromModel(1);
    EXPECT_EQ(Writes(), (Strings{"2=0"}));
    EXPECT_EQ(log.Matching("Data Dispatcher : there is more target blocks than available data !").size(),
              1u);
}

struct FloatCase
{
    float mStored;
    const char* mWritten;
};

class DataDispatcherFloatTest : public DataDispatcherTest, public ::testing::WithParamInterface<FloatCase>
{
};

// Raw bytes may hold any float: a parameter only ever gets a normalised number.
TEST_P(DataDispatcherFloatTest, WritesOnlyNormalisedNumbers)
{
    mContext.mGenerator.mData[1] = WithFloat({0x33, 0, 0}, GetParam().mStored);
    Build(kBlocks);
    P(3).mValue = 0.25f;
    mDispatcher->UpdateViewFromModel(1);
    Strings expected{"2=0.2"};
    if (GetParam().mWritten[0] != 0)
        expected.push_back(GetParam().mWritten);
    EXPECT_EQ(Writes(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DataDispatcherFloatTest,
    ::testing::Values(FloatCase{std::numeric_limits<float>::quiet_NaN(), ""}, FloatCase{3.0f, "3=1"},
                      FloatCase{-2.0f, "3=0"}, FloatCase{std::numeric_limits<float>::infinity(), "3=1"},
                      FloatCase{0.25f, ""}, FloatCase{1.0f, "3=1"}),
    [](const auto& inInfo) { return "Case" + std::to_string(inInfo.index); });

TEST_F(DataDispatcherTest, SimpleFormShiftsADiscreteTarget)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    const Strings five{"a", "b", "c", "d", "e"};
    mContext.mGenerator.mItems[1] = five;
    mContext.mGenerator.mItems[2] = five;
    DataDispatcher& d = Build("<data_dispatcher title='d' param='P1' forward_to='P2' dest_offset='1'/>");
    P(1).mValue = 0.5f; // index 2
    d.UpdateViewFromModel(1);
    EXPECT_EQ(Writes(), (Strings{"2=0.75"}));
    d.UpdateViewFromModel(1);
    EXPECT_TRUE(Writes().empty());
    // Index 4 + 1 is past the target's items: nothing is written.
    P(1).mValue = 0.9f;
    d.UpdateViewFromModel(1);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(log.Matching("index 5 outside the items of parameter 2").size(), 1u);
}

TEST_F(DataDispatcherTest, SimpleFormConditions)
{
    mContext.mGenerator.mItems[1] = {"a", "b", "c", "d", "e"};
    mContext.mGenerator.mItems[2] = {"a", "b", "c", "d", "e"};
    DataDispatcher& discrete =
        Build("<data_dispatcher title='d' param='P1' forward_to='P2' if_dest_equals='0'/>");
    P(2).mValue = 0.3f; // index 1
    P(1).mValue = 0.9f;
    discrete.UpdateViewFromModel(1);
    EXPECT_TRUE(Writes().empty());
    P(2).mValue = 0.1f; // index 0
    discrete.UpdateViewFromModel(1);
    EXPECT_EQ(Writes(), (Strings{"2=1"}));

    DataDispatcher& continuous = Build("<data_dispatcher title='d' param='P4' forward_to='P5'/>");
    P(4).mValue = 0.3f;
    continuous.UpdateViewFromModel(4);
    EXPECT_EQ(Writes(), (Strings{"5=0.3"}));
    continuous.UpdateViewFromModel(4);
    EXPECT_TRUE(Writes().empty());
    DataDispatcher& gated = Build("<data_dispatcher title='d' param='P6' forward_to='P7' if_dest_equals='0.5'/>");
    P(6).mValue = 0.3f;
    gated.UpdateViewFromModel(6);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(DataDispatcherTest, RebuildsTheSourceFromItsTargetsOnlyWhenAsked)
{
    mContext.mGenerator.mData[1] = WithFloat({0xFF, 9, 9, 7}, 0.5f);
    mContext.mGenerator.mData[1].push_back(0x11);
    DataDispatcher& quiet = Build(kBlocks);
    quiet.UpdateViewFromModel(3);
    EXPECT_TRUE(mContext.mGenerator.mCalls.empty());

    std::string text = kBlocks;
    text.insert(text.find("param="), "build_data_when_children_changed='true' ");
    DataDispatcher& d = Build(text);
    P(3).mValue = 0.25f;
    P(2).mValue = 0.5f;
    d.UpdateViewFromModel(3);
    const auto& calls = mContext.mGenerator.mCalls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mWhat, "data");
    EXPECT_EQ(calls[0].mParamId, 1);
    // Units of four bytes: the 1-byte field copies the target's empty data block and adds
    // nothing, nor does the skip; the float lands at 0. Bytes no block covers keep the source's.
    Bytes expected = WithFloat({}, 0.25f);
    expected.insert(expected.end(), {0x00, 0x00, 0x00, 0x3F, 0x11});
    EXPECT_EQ(calls[0].mData, expected);
}

TEST_F(DataDispatcherTest, CreationErrors)
{
    EXPECT_EQ(ErrorOf([&] { Build("<data_dispatcher title='d' param='P1'><other/></data_dispatcher>"); }),
              "[DATA DISPATCHER] Unknown node other");
    EXPECT_EQ(ErrorOf([&] { Build("<data_dispatcher title='d' param='P1'/>"); }),
              "No parameter attribute for node d");
    EXPECT_EQ(ErrorOf([&] { Build("<data_dispatcher title='d' param='P1'><data_block skip='3000000000'/>"
                                  "</data_dispatcher>"); }),
              "attribute skip too big: 3000000000 (max 2147483647)");
    EXPECT_EQ(ErrorOf([&] { Build("<data_dispatcher title='d' param='P1'><data_block forward_to='P2' "
                                  "block_size='0'/></data_dispatcher>"); }),
              "[DATA DISPATCHER] d: block_size must be above 0, not 0");
    EXPECT_NE(ErrorOf([&] { Build("<data_dispatcher title='d' param='P1' forward_to='P2' dest_offset='x'/>"); })
                  .find("std: "),
              std::string::npos);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
