/*
 * Builds a param copier from an XML snippet over a fake parameter generator and checks which
 * parameters a copy reads and a paste writes. The tests call the copier's slots by name through
 * Call, then compare Writes(), a list of id=value strings, with the signals that mProbe recorded.
 * Build has to run before P or mCopier is used: it fills the generator's values, creates the
 * copier and drops the calls recorded on the way. Selectors and the index parameter are then set
 * by writing mValue directly.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/ParamCopier.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::Call;
using ActionTest::ErrorOf;
using Strings = std::vector<std::string>;

// Four blocks of three (ids 100-117 with a jump of 2), selectors 1-4, index parameter 9.
const char* const kCopier = "<param_copier title='copier' selectors_count='4' jump='2' %s>"
                            "<multiple_params param='P1'/><multiple_params param='P2'/>"
                            "<multiple_params param='P3'/><multiple_params param='P4'/>"
                            "<multiple_params param='P100'/><multiple_params param='P102'/>"
                            "<multiple_params param='P9'/></param_copier>";

std::string List(std::initializer_list<const char*> inNames)
{
    std::string text;
    for (const char* name : inNames)
        text += std::string("<multiple_params param='") + name + "'/>";
    return text;
}

class ParamCopierTest : public ::testing::Test
{
protected:
    // The values and the item list are in the generator before Create runs. Clearing mCalls last
    // means the first Writes() of a test holds only what the test itself caused.
    ParamCopier& Build(const std::string& inMore = {})
    {
        char text[1024];
        std::snprintf(text, sizeof(text), kCopier, inMore.c_str());
        // Each id tells its block and place by value: block 2, k 1 is id 100 + 10 + 1 = 111 and
        // holds 0.3 + 0.01 = 0.31. A pasted value therefore shows where it came from.
        for (int block = 0; block < 4; ++block)
            for (int k = 0; k < 3; ++k)
                mContext.mGenerator.mValues[100 + block * 5 + k] = 0.1f * static_cast<float>(block + 1) + 0.01f * static_cast<float>(k);
        mContext.mGenerator.mItems[9] = {"none", "1", "2", "3", "4"};
        mCopier = ParamCopier::Create(mContext.Node(text), "copier", mContext.mShared, &mPresets);
        mProbe.Watch<void(int)>(*mCopier, "CopySignal");
        mProbe.Watch<void(int)>(*mCopier, "PasteSignal");
        mProbe.Watch<void()>(*mCopier, "CopySignalVoid");
        mProbe.Watch<void()>(*mCopier, "PasteSignalVoid");
        mContext.mGenerator.mCalls.clear();
        return *mCopier;
    }
    ActionTest::Parameter& P(int32_t inId) { return mContext.mGenerator.Latest(inId); }
    float Block(int inBlock, int inK) { return P(100 + inBlock * 5 + inK).mValue; }
    // Reading also empties the record, so each call reports the writes since the previous one.
    Strings Writes()
    {
        Strings writes = mContext.mGenerator.Writes();
        mContext.mGenerator.mCalls.clear();
        return writes;
    }
    // Aims at the middle of the item's fifth of the 0 to 1 range, away from the rounding edges:
    // item 2 gives 2.5 / 5 = 0.5. The 5 has to match the number of items Build gives parameter 9.
    void SetIndexItem(int inItem) { P(9).mValue = (static_cast<float>(inItem) + 0.5f) / 5.0f; }

    // Members are destroyed in reverse order, so the copier goes before the presets and the
    // context it was created with.
    ActionTest::Context mContext;
    ActionTest::PresetManager mPresets;
    std::unique_ptr<ParamCopier> mCopier;
    ::Talvesk::Test::SignalProbe mProbe;
};

TEST_F(ParamCopierTest, BindsTheBlocksAfterTheSelectors)
{
    Build();
    std::vector<int32_t> ids;
    for (const auto& slot : mCopier->GetParamSlots())
        ids.push_back(slot.mParamId);
    // The first block runs from P100 to P102, and the jump of 2 skips 103 and 104, so the next
    // starts at 105. The index parameter stays last, after all blocks.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 100, 101, 102, 105, 106, 107, 110, 111, 112, 115, 116,
                                         117, 9}));
}

TEST_F(ParamCopierTest, CopyAtIndexThenPasteAtIndex)
{
    ParamCopier& c = Build();
    Call<void(int)>(c, "CopyAtIndex", 2);
    Call<void(int)>(c, "PasteAtIndex", 0);
    // Block 2 is ids 110 to 112; its values land on block 0, ids 100 to 102.
    EXPECT_EQ(Writes(), (Strings{"100=0.3", "101=0.31", "102=0.32"}));
    EXPECT_EQ(mProbe.Events(), (Strings{"CopySignal(2)", "CopySignalVoid", "PasteSignal(0)", "PasteSignalVoid"}));
}

TEST_F(ParamCopierTest, CopySelectedPastesInOrderAndOnlyWhatFits)
{
    ParamCopier& c = Build();
    P(2).mValue = 1.0f;
    P(4).mValue = 1.0f;
    P(3).mValue = 0.99f; // only exactly 1 selects
    Call<void()>(c, "Copy");
    // Selectors 2 and 4 stand for blocks 1 and 3, three values each.
    EXPECT_EQ(c.GetStoredCount(), 6u);
    // The six stored values fill consecutive blocks from the given one: the copy of block 1 goes
    // to 105-107 and that of block 3 to 110-112, whatever distance they had at the source.
    Call<void(int)>(c, "PasteAtIndex", 1);
    EXPECT_EQ(Writes(), (Strings{"105=0.2", "106=0.21", "107=0.22", "110=0.4", "111=0.41", "112=0.42"}));
    // Block 3 is the last, so the second half of the clipboard has no place and is dropped.
    Call<void(int)>(c, "PasteAtIndex", 3);
    EXPECT_EQ(Writes(), (Strings{"115=0.2", "116=0.21", "117=0.22"}));
    Call<void(int)>(c, "PasteAtIndex", 4);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ParamCopierTest, ResetCopiesDefaultsOfResettableParameters)
{
    ParamCopier& c = Build();
    P(101).mResetable = false;
    Call<void(int)>(c, "CopyAtIndexAsReset", 0);
    Call<void(int)>(c, "PasteAtIndex", 1);
    // 105 and 107 get the default 0.5. 101 is not resettable, so its current value 0.11 is copied
    // in its place.
    EXPECT_EQ(Writes(), (Strings{"105=0.5", "106=0.11", "107=0.5"}));
}

TEST_F(ParamCopierTest, PasteInSelectedFillsEverySelectedBlockFromTheFirst)
{
    ParamCopier& c = Build("paste-in-selected='1'");
    Call<void()>(c, "Paste");
    Call<void(int)>(c, "PasteAtIndex", 0);
    // Nothing stored: nothing pasted, even into the selected blocks.
    P(1).mValue = 0.3f;
    Call<void(int)>(c, "PasteAtIndex", 0);
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(mProbe.Events().empty());
    Call<void(int)>(c, "CopyAtIndex", 3);
    P(1).mValue = 0.0f;
    P(3).mValue = 0.3f;
    // The index 0 is not used in this mode: the selected block 2 receives the values. A selector
    // at 0.3 is enough to be pasted into, while Copy asks for exactly 1.
    Call<void(int)>(c, "PasteAtIndex", 0);
    EXPECT_EQ(Writes(), (Strings{"110=0.4", "111=0.41", "112=0.42"}));
}

TEST_F(ParamCopierTest, TheIndexParameterGivesThePositionAndTheTransactionName)
{
    ParamCopier& c = Build("transaction_name='Paste step @'");
    SetIndexItem(2);
    // An empty clipboard opens no transaction and pastes nothing.
    Call<void()>(c, "PasteFirst");
    Call<void()>(c, "PasteLast");
    EXPECT_TRUE(mPresets.mUndo.mEvents.empty());
    EXPECT_TRUE(Writes().empty());
    Call<void(int)>(c, "CopyAtIndex", 0);
    // Drops the signals of the copy, so that the events compared below are those of the two
    // pastes.
    mProbe.Clear();
    Call<void()>(c, "PasteFirst");
    Call<void()>(c, "PasteLast");
    // PasteFirst opens the transaction and PasteLast closes it, and both paste. The @ becomes the
    // text of the current item, "2", while the position is 1 because item 0 is the empty entry.
    EXPECT_EQ(mPresets.mUndo.mEvents, (Strings{"begin Paste step 2", "end"}));
    EXPECT_EQ(Writes(), (Strings{"105=0.1", "106=0.11", "107=0.12", "105=0.1", "106=0.11", "107=0.12"}));
    EXPECT_EQ(mProbe.Events(), (Strings{"PasteSignal(1)", "PasteSignalVoid", "PasteSignal(1)", "PasteSignalVoid"}));
    // The first item is the empty entry.
    SetIndexItem(0);
    mPresets.mUndo.mEvents.clear();
    Call<void()>(c, "PasteFirst");
    Call<void()>(c, "Paste");
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(mPresets.mUndo.mEvents.empty());
}

TEST_F(ParamCopierTest, NotEmptyCountsTheFirstItemAndANameWithoutAtStays)
{
    ParamCopier& c = Build("not-empty='1' transaction_name='Paste'");
    SetIndexItem(0);
    Call<void(int)>(c, "CopyAtIndex", 3);
    Call<void()>(c, "PasteFirst");
    Call<void()>(c, "PasteLast");
    // With not-empty set, item 0 already means block 0, so the same index that pasted nothing
    // above now writes ids 100 to 102.
    EXPECT_EQ(mPresets.mUndo.mEvents, (Strings{"begin Paste", "end"}));
    EXPECT_EQ(Writes(), (Strings{"100=0.4", "101=0.41", "102=0.42", "100=0.4", "101=0.41", "102=0.42"}));
}

TEST_F(ParamCopierTest, BlocksOutsideTheListAreIgnored)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    ParamCopier& c = Build();
    for (int block : {-1, 4})
        Call<void(int)>(c, "CopyAtIndex", block);
    EXPECT_EQ(c.GetStoredCount(), 0u);
    // A valid copy first, so that the paste below is refused for its index and not for an empty
    // clipboard.
    Call<void(int)>(c, "CopyAtIndex", 0);
    Call<void(int)>(c, "PasteAtIndex", -1);
    EXPECT_TRUE(Writes().empty());
    // Two messages come from the copies at -1 and 4, the third from the paste at -1.
    EXPECT_EQ(log.Matching("[ParamCopier] copier: no block").size(), 3u);
}

TEST_F(ParamCopierTest, DataModeCopiesBytesUpToTheLimit)
{
    ::Talvesk::Test::LogCapture log("parameters error\n");
    for (int block = 0; block < 4; ++block)
        for (int k = 0; k < 3; ++k)
            mContext.mGenerator.mData[100 + block * 5 + k] = std::vector<uint8_t>(4, static_cast<uint8_t>(block * 10 + k));
    // One byte over the limit, in the middle of block 1.
    mContext.mGenerator.mData[106] = std::vector<uint8_t>(ParamCopier::kMaxDataSize + 1, 7);
    ParamCopier& c = Build("is_data='1'");
    // The sizes are set after Build because the loop goes over the parameters the generator has
    // made by then.
    for (auto& [id, parameters] : mContext.mGenerator.mParameters)
        for (auto* parameter : parameters)
            parameter->mDataSize = parameter->mData.empty() ? 0 : static_cast<int32_t>(parameter->mData.size());
    Call<void(int)>(c, "CopyAtIndex", 0);
    Call<void(int)>(c, "PasteAtIndex", 2);
    EXPECT_EQ(P(110).mData, std::vector<uint8_t>(4, 0));
    // 112 held bytes of 22 before the paste; the 2 comes from 102.
    EXPECT_EQ(P(112).mData, std::vector<uint8_t>(4, 2));
    Call<void(int)>(c, "CopyAtIndex", 1);
    // 105 was stored before 106 stopped the copy, and 107 is not tried, although it would fit.
    EXPECT_EQ(c.GetStoredCount(), 1u);
    EXPECT_EQ(log.Matching("[Param Copier] : param data is bigger than max allowed : 1281").size(), 1u);
    // A value parameter in data mode stops the copy as well.
    P(115).mDataSize = 0;
    // 115 is the first of its block, so nothing is stored, and the one entry left from the
    // previous copy is gone too.
    Call<void(int)>(c, "CopyAtIndex", 3);
    EXPECT_EQ(c.GetStoredCount(), 0u);
}

TEST_F(ParamCopierTest, CreationErrors)
{
    // The list holds the selectors, the first and last parameter of the first block, and the index
    // parameter: two selectors would need 2 + 3 = 5 entries, not 4. The second case has the right
    // count, 1 + 3, and fails on the order of P20 and P10.
    EXPECT_EQ(ErrorOf([&] { ParamCopier::Create(mContext.Node("<param_copier title='c' selectors_count='2'>" +
                                                              List({"P1", "P2", "P3", "P4"}) + "</param_copier>"),
                                                "c", mContext.mShared, nullptr); }),
              "[ParamCopier] invalid number of parameters :4");
    EXPECT_EQ(ErrorOf([&] { ParamCopier::Create(mContext.Node("<param_copier title='c' selectors_count='1'>" +
                                                              List({"P1", "P20", "P10", "P4"}) + "</param_copier>"),
                                                "c", mContext.mShared, nullptr); }),
              "[ParamCopier] c: the last parameter of the block (10) comes before its first (20)");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
