/*
 * Drives a RhythmicPatternEditor against a fake generator and compares what it shows, keeps and
 * writes back. The pattern travels as one 17-byte block, with the length in byte 0 and one byte
 * for each of 16 steps, while the length also lives in a discrete parameter of its own. The
 * fixture builds the editor, hangs step buttons under it and plays the model's side by storing a
 * value and then notifying the editor. Tests read the recorded generator calls to tell a real
 * write from a change that stays in the editor's copy.
 */
#include "jucetalvesklib/src/widgets/function/RhythmicPatternEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Bytes = std::vector<uint8_t>;
constexpr int32_t kPatternId = 20;
constexpr int32_t kLengthId = 21;

// Length 8, steps 0 and 2 on.
Bytes Pattern(uint8_t inLength, const std::vector<size_t>& inOn)
{
    // Step n sits at byte 1 + n, so Pattern(8, {0, 2}) sets bytes 1 and 3. Steps must be below 16,
    // since the index is not checked.
    Bytes block(17, 0);
    block[0] = inLength;
    for (const size_t step : inOn)
        block[1 + step] = 1;
    return block;
}

class RhythmicPatternEditorTest : public ::testing::Test
{
protected:
    RhythmicPatternEditorTest()
    {
        mGenerator.mItems[kLengthId] = {"4", "8", "12", "16"};
        mGenerator.mDataSizes[kPatternId] = 17;
        mGenerator.mData[kPatternId] = Bytes(17, 0);
    }

    // The pattern id comes first and the length id second, with titles in the same order. Passing
    // false leaves the length out, which the constructor must reject.
    std::unique_ptr<RhythmicPatternEditor> Make(bool inWithLength = true)
    {
        DeclarativeUI::ParamRoleDescription roles;
        roles.mRoleNames = RhythmicPatternEditor::RoleNames();
        roles.mIds = {kPatternId};
        roles.mTitles = {"pattern"};
        if (inWithLength)
        {
            roles.mIds.push_back(kLengthId);
            roles.mTitles.push_back("length");
        }
        roles.mGenerator = &mGenerator;
        return std::make_unique<RhythmicPatternEditor>("R", std::move(roles));
    }

    // inCount step buttons, the second and third inside a group: depth-first order is kept.
    void AddSteps(RhythmicPatternEditor& ioEditor, size_t inCount)
    {
        // The group joins the editor right after button 1 and before button 3, so a depth-first
        // walk meets s0, s1, s2, s3 although s1 and s2 lie one level deeper. The editor is
        // notified last, once the whole tree stands.
        ioEditor.setBounds(0, 0, 400, 40);
        mGroup.setBounds(0, 0, 400, 40);
        for (size_t i = 0; i < inCount; ++i)
        {
            mButtons.push_back(std::make_unique<Button>("s" + std::to_string(i), true));
            mButtons.back()->setBounds(static_cast<int>(20 * i), 0, 20, 20);
            if (i == 1 || i == 2)
                mGroup.addAndMakeVisible(*mButtons.back());
            else
                ioEditor.addAndMakeVisible(*mButtons.back());
            if (i == 1)
                ioEditor.addAndMakeVisible(mGroup);
        }
        ioEditor.UpdateAfterChildrenLoading();
    }

    // The data blocks written to the pattern parameter since the last call.
    std::vector<Bytes> TakeBlocks()
    {
        // Empties the whole call list, not just the pattern's entries, so calls for the length are
        // dropped too.
        std::vector<Bytes> blocks;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "data" && call.mParamId == kPatternId)
                blocks.push_back(call.mData);
        mGenerator.mCalls.clear();
        return blocks;
    }

    // The notification carries only an id, so the block has to be in the generator before the
    // editor is told.
    void Store(RhythmicPatternEditor& ioEditor, const Bytes& inBlock)
    {
        mGenerator.Latest(kPatternId).mData = inBlock;
        ioEditor.UpdateViewFromModel(kPatternId);
    }
    // Takes the normalized value, not a step count: with four choices, 1.0 means item 3, which is
    // 16.
    void SetLength(RhythmicPatternEditor& ioEditor, float inValue)
    {
        mGenerator.Latest(kLengthId).mValue = inValue;
        ioEditor.UpdateViewFromModel(kLengthId);
    }

    // The generator is declared first and so destroyed last. Each test's editor is a local and
    // goes before the buttons, the group and the generator it points to.
    ActionTest::Generator mGenerator;
    DeclarativeUI::SmartComponent mGroup{"group"};
    std::vector<std::unique_ptr<Button>> mButtons;
};

TEST_F(RhythmicPatternEditorTest, ConstructionChecksItsParameters)
{
    struct Case
    {
        const char* name;
        int32_t patternSize;
        std::vector<std::string> items;
        bool withLength;
        std::string error;
    };
    for (const Case& c : {
             // Each row but the last breaks one requirement. 16 bytes is one short of the block,
             // and "4.5" shows that a leading integer is not enough.
             Case{"data pattern", 0, {"4"}, true, "[RhythmicPatternEditor] R: needs to have a data parameter"},
             Case{"short pattern", 16, {"4"}, true,
                  "[RhythmicPatternEditor] R: the pattern parameter must hold 17 bytes"},
             Case{"continuous length", 17, {}, true,
                  "[RhythmicPatternEditor] R: needs to have a discrete parameter for the pattern length"},
             Case{"no length", 17, {"4"}, false,
                  "[RhythmicPatternEditor] R: needs to have a discrete parameter for the pattern length"},
             Case{"text item", 17, {"4", "x"}, true,
                  "[RhythmicPatternEditor] R: the length parameter must have integer discrete values"},
             Case{"fraction item", 17, {"4.5"}, true,
                  "[RhythmicPatternEditor] R: the length parameter must have integer discrete values"},
             Case{"valid", 17, {"4", "16"}, true, "no error"},
         })
    {
        SCOPED_TRACE(c.name);
        mGenerator.mDataSizes[kPatternId] = c.patternSize;
        mGenerator.mItems[kLengthId] = c.items;
        EXPECT_EQ(ActionTest::ErrorOf([&] { Make(c.withLength); }), c.error);
    }
    // The loop changed the shared generator, and its last row left only two choices, so the four
    // are put back.
    mGenerator.mItems[kLengthId] = {"4", "8", "12", "16"};
    mGenerator.mDataSizes[kPatternId] = 17;
    EXPECT_EQ(Make()->GetLengthChoices(), (Bytes{4, 8, 12, 16}));
}

TEST_F(RhythmicPatternEditorTest, AStoredPatternSetsTheStepsAndTheLength)
{
    auto editor = Make();
    AddSteps(*editor, 16);
    ASSERT_EQ(editor->GetStepButtons().size(), 16u);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(editor->GetStepButtons()[i], mButtons[i].get()) << "depth-first order";

    // 8 is item 1 of {4, 8, 12, 16}, so the editor writes 1 / 3 to the length parameter.
    Store(*editor, Pattern(8, {0, 2}));
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(mButtons[i]->GetToggleState(), i == 0 || i == 2) << "step " << i;
    // Length 8 is item 1 of 4.
    EXPECT_EQ(mGenerator.Writes(), (std::vector<std::string>{"21=0.333333"}));
    EXPECT_TRUE(TakeBlocks().empty()) << "reading writes no pattern";

    // A length that is no choice sets the largest.
    Store(*editor, Pattern(5, {}));
    EXPECT_EQ(mGenerator.Writes(), (std::vector<std::string>{"21=1"}));
    // Drops the length write just checked, so the final emptiness check sees only what the refused
    // blocks cause.
    mGenerator.mCalls.clear();

    // Blocks of another size are refused: nothing changes, nothing is written.
    const auto before = editor->GetBlock();
    for (const Bytes& bad : {Bytes(16, 1), Bytes(18, 1), Bytes{}})
    {
        Store(*editor, bad);
        EXPECT_EQ(editor->GetBlock(), before);
    }
    EXPECT_TRUE(mGenerator.mCalls.empty());
}

TEST_F(RhythmicPatternEditorTest, ClicksWriteThePatternOnlyWithinItsLength)
{
    auto editor = Make();
    AddSteps(*editor, 16);
    Store(*editor, Pattern(4, {}));
    TakeBlocks();

    ::Talvesk::Test::MouseSynth inside(*mButtons[3]);
    inside.Click(inside.Centre());
    ASSERT_TRUE(mButtons[3]->GetToggleState());
    EXPECT_EQ(TakeBlocks(), (std::vector<Bytes>{Pattern(4, {3})}));

    // Step 5 lies past the length: only the editor's copy changes.
    ::Talvesk::Test::MouseSynth outside(*mButtons[5]);
    // Step 5 is byte 6 of the editor's copy; with length 4 only steps 0 to 3 reach the generator.
    outside.Click(outside.Centre());
    EXPECT_TRUE(TakeBlocks().empty());
    EXPECT_EQ(editor->GetBlock()[1 + 5], 1);

    // Growing the length writes the kept steps and enables the buttons within it.
    SetLength(*editor, 0.6f); // item 2: 12
    // 0.6 * 3 = 1.8, which rounds to item 2. Step 5, clicked while out of range, now appears in
    // the written block.
    EXPECT_EQ(TakeBlocks(), (std::vector<Bytes>{Pattern(12, {3, 5})}));
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(mButtons[i]->isEnabled(), i < 12) << "step " << i;
    // The same length again writes nothing.
    SetLength(*editor, 0.55f);
    // 0.55 * 3 = 1.65 also rounds to item 2, so the length stays 12.
    EXPECT_TRUE(TakeBlocks().empty());
    // Shrinking keeps the bytes past the length.
    SetLength(*editor, 0.0f);
    EXPECT_EQ(TakeBlocks(), (std::vector<Bytes>{Pattern(4, {3, 5})}));
}

TEST_F(RhythmicPatternEditorTest, ButtonsPastTheSixteenthAreNoSteps)
{
    auto editor = Make();
    // The block has room for 16 steps, so the last two buttons must be left out. Button 17 still
    // lies inside the 400-pixel editor at x = 340.
    AddSteps(*editor, 18);
    EXPECT_EQ(editor->GetStepButtons().size(), 16u);
    Store(*editor, Pattern(16, {15}));
    EXPECT_TRUE(mButtons[15]->GetToggleState());
    TakeBlocks();
    ::Talvesk::Test::MouseSynth extra(*mButtons[17]);
    extra.Click(extra.Centre());
    EXPECT_TRUE(TakeBlocks().empty());
    // Length 16 is in byte 0 and step 15 in byte 16, the last one; the extra click left no trace.
    EXPECT_EQ(editor->GetBlock(), (std::array<uint8_t, 17>{16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                            0, 0, 0, 0, 1}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
