// The pedal board over fake discrete parameters: the cables shown for each set of occupied
// slots and output choice, the exclusive effects for this editor's own picks only (never the
// slot just set), pictures past the list skipped, and the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/patching/EffectPedals.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeChoiceControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
using Names = std::vector<std::string>;

// The tests set the values of fake choice parameters and read back what the board shows. Set
// changes one value and notifies the board, which then picks pictures and cables and, when
// mOwnGesture says the change is the editor's own, may write to another slot. The first id is the
// output choice and the others are the slots in order, so slot 0 is kPedal and slots 1 and 2 are
// kSlot1 and kSlot2. The resize test builds its own board because it needs cable images from a
// file.
constexpr int32_t kOutput = 1;
constexpr int32_t kPedal = 2;
constexpr int32_t kSlot1 = 3;
constexpr int32_t kSlot2 = 4;

class EffectPedalsTest : public ::testing::Test
{
protected:
    // Three items give the values 0, 0.5 and 1 for the indexes 0, 1 and 2. It has to be set before
    // a board asks for its controllers.
    EffectPedalsTest() { mGenerator.mDefaultItems = {"None", "First", "Second"}; }
    // The defaults suit the four parameters used here, so a refusal case has to change just the
    // one number it is about.
    static EffectPedalsAttributes Attributes(int inSlots = 3, int inWidth = 100)
    {
        EffectPedalsAttributes attributes;
        attributes.mSlotCount = inSlots;
        attributes.mSlotWidth = inWidth;
        return attributes;
    }
    // Three slots on a 300-pixel board; three pedal pictures, two effect pictures.
    std::unique_ptr<EffectPedals> Make()
    {
        EffectPedals::Context context;
        // Reads the flag at the time of the call, so a test can change it after the board is
        // built.
        context.mIsOwnGesture = [this] { return mOwnGesture; };
        auto board = std::make_unique<EffectPedals>("Board", &mGenerator,
                                                    std::vector<int32_t>{kOutput, kPedal, kSlot1, kSlot2},
                                                    Attributes(), context);
        board->setBounds(0, 0, 300, 100);
        // All pictures start at x = 10, so a different x later on comes from the board's own
        // placing. "Knob" is neither pedal nor effect and checks that other children are not taken
        // for pictures.
        for (const char* name : {"Pedal A", "Pedal B", "Pedal C", "Effect X", "Effect Y", "Knob"})
        {
            auto* child = new UI::SmartComponent(name);
            child->setBounds(10, 20, 60, 60);
            board->addAndMakeVisible(child);
            board->AddChild(child);
        }
        board->UpdateAfterChildrenLoading();
        return board;
    }
    // Stores the value directly in the fake and then notifies the board, the way a change from
    // outside would arrive.
    void Set(EffectPedals& ioBoard, int32_t inId, float inValue)
    {
        mGenerator.Param(inId).mValue = inValue;
        ioBoard.UpdateViewFromModel(inId);
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeChoiceControllerGenerator mGenerator;
    bool mOwnGesture = true;
};

TEST_F(EffectPedalsTest, CablesJoinTheOccupiedSlots)
{
    struct Case
    {
        float mOutput;
        float mPedal;
        float mSlot1;
        float mSlot2;
        Names mShown;
    };
    // The first occupied slot gets the in cable and the last one the out cable, and links join
    // occupied neighbours across empty slots: with slots 0 and 2 in use there is one link, "0 to
    // 2". Output 0 swaps the last cable, or the single cable of an empty board, for its direct
    // form.
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, {"No Stomp Cable"}},
        {0.0f, 0.0f, 0.0f, 0.0f, {"No Stomp Direct Cable"}},
        {1.0f, 0.5f, 0.0f, 0.0f, {"In Cable 0", "Out Cable 0"}},
        {1.0f, 0.5f, 0.0f, 1.0f, {"In Cable 0", "Link Cable 0 to 2", "Out Cable 2"}},
        {0.0f, 0.0f, 0.5f, 1.0f, {"In Cable 1", "Link Cable 1 to 2", "Direct Out Cable 2"}},
        {1.0f, 0.5f, 0.5f, 1.0f, {"In Cable 0", "Link Cable 0 to 1", "Link Cable 1 to 2", "Out Cable 2"}},
    };
    // Keeps the rule about exclusive effects out of this test, so the values stay as the table
    // sets them.
    mOwnGesture = false;
    for (const Case& c : cases)
    {
        auto board = Make();
        mGenerator.Param(kOutput).mValue = c.mOutput;
        mGenerator.Param(kPedal).mValue = c.mPedal;
        mGenerator.Param(kSlot1).mValue = c.mSlot1;
        mGenerator.Param(kSlot2).mValue = c.mSlot2;
        // All four values are in place before this single update. The id -1 belongs to none of
        // them and stands for a refresh of the whole board.
        board->UpdateViewFromModel(-1);
        // Compares the lists in order, so the cables have to be reported from input to output.
        EXPECT_EQ(board->ShownCables(), c.mShown) << c.mOutput << c.mPedal << c.mSlot1 << c.mSlot2;
    }
}

TEST_F(EffectPedalsTest, PicturesFollowTheSlotsAndAPicturePastTheListIsSkipped)
{
    auto board = Make();
    // 0.5 is index 1 of three values, hence the second pedal picture.
    Set(*board, kPedal, 0.5f);
    Set(*board, kSlot1, 0.0f);
    Set(*board, kSlot2, 0.5f);
    UI::SmartComponent& pedalB = *board->GetChild("Pedal B", false);
    UI::SmartComponent& effectY = *board->GetChild("Effect Y", false);
    EXPECT_TRUE(pedalB.isVisible());
    EXPECT_FALSE(board->GetChild("Pedal A", false)->isVisible());
    // Slot 2 of a third of the width each: x = 300 x 1/3 x 2 + 10.
    EXPECT_TRUE(effectY.isVisible());
    EXPECT_EQ(effectY.getX(), 210);
    EXPECT_FALSE(board->GetChild("Knob", false)->isVisible());
    // Index 2 of the effects: no third effect picture; nothing shown for that slot.
    Set(*board, kSlot2, 1.0f);
    EXPECT_FALSE(effectY.isVisible());
    // Slot 1 at its first value shows the first effect picture (the empty pedal).
    EXPECT_TRUE(board->GetChild("Effect X", false)->isVisible());
    // One slot further left than before: 300 x 1/3 x 1 + 10.
    EXPECT_EQ(board->GetChild("Effect X", false)->getX(), 110);
}

TEST_F(EffectPedalsTest, AnOwnPickEmptiesTheOtherSlotWithThatEffectButNeverItself)
{
    for (const bool own : {true, false})
    {
        mOwnGesture = own;
        auto board = Make();
        // Set without telling the board, so the rule does not run before the pick under test.
        mGenerator.Param(kSlot1).mValue = 0.5f;
        mGenerator.Param(kSlot2).mValue = 0.0f;
        mGenerator.mCalls.clear();
        Set(*board, kSlot2, 0.5f);
        EXPECT_FLOAT_EQ(mGenerator.Param(kSlot2).mValue, 0.5f) << own;
        // Slot 1 already holds the picked effect. An own pick sends it back to 0, its empty value;
        // for any other change the duplicate is left standing.
        EXPECT_FLOAT_EQ(mGenerator.Param(kSlot1).mValue, own ? 0.0f : 0.5f) << own;
        // The pedal slot is never part of the rule.
        EXPECT_FLOAT_EQ(mGenerator.Param(kPedal).mValue, 0.0f);
    }
}

TEST_F(EffectPedalsTest, CablesFollowThePedalsWhenTheBoardIsResized)
{
    ::Talvesk::Test::TempDir folder;
    juce::Image picture(juce::Image::ARGB, 20, 10, true);
    picture.clear(picture.getBounds(), juce::Colours::white);
    const std::string path = (folder.Path() / "cable.png").string();
    ASSERT_TRUE(::Talvesk::Test::WritePng(picture, path));
    EffectPedalsAttributes attributes = Attributes();
    attributes.mInCableImage = path;
    // One out cable for each of the three slots, and one link image fewer, since three slots have
    // two gaps.
    attributes.mOutCableImages.assign(3, path);
    attributes.mDirectOutCableImages.assign(3, path);
    attributes.mLinkCableImages.assign(2, path);
    attributes.mNoStompImage = path;
    attributes.mNoStompDirectImage = path;
    EffectPedals board("Board", &mGenerator, {kOutput, kPedal, kSlot1, kSlot2}, attributes);
    board.setBounds(0, 0, 300, 100);
    for (const char* name : {"Pedal A", "Effect X"})
    {
        auto* child = new UI::SmartComponent(name);
        child->setBounds(10, 20, 60, 60);
        board.addAndMakeVisible(child);
        board.AddChild(child);
    }
    board.UpdateAfterChildrenLoading();
    // Searches the JUCE children by name, because the cables are components that the board adds
    // itself.
    const auto find = [&](const std::string& inName) -> juce::Component*
    {
        for (juce::Component* child : board.getChildren())
            if (child->getName().toStdString() == inName)
                return child;
        return nullptr;
    };
    // The in cable and the "No Stomp" cable are not shown together in the table of cables above,
    // so this list also checks that hidden parts are laid out again.
    for (const char* name : {"In Cable 0", "Link Cable 0 to 2", "No Stomp Cable", "Pedal A"})
    {
        SCOPED_TRACE(name);
        juce::Component* part = find(name);
        ASSERT_NE(part, nullptr);
        const juce::Rectangle<int> before = part->getBounds();
        board.setBounds(0, 0, 600, 200);
        board.LayoutChildren();
        // One pixel of slack, because positions are rounded to whole pixels at both sizes.
        EXPECT_NEAR(part->getX(), 2 * before.getX(), 1);
        EXPECT_NEAR(part->getY(), 2 * before.getY(), 1);
        EXPECT_NEAR(part->getWidth(), 2 * before.getWidth(), 1);
        EXPECT_NEAR(part->getHeight(), 2 * before.getHeight(), 1);
        board.setBounds(0, 0, 300, 100);
        board.LayoutChildren();
        // Back at the first size the match has to be exact. Scaling from the current bounds
        // instead of the original ones would let rounding errors add up from one resize to the
        // next.
        EXPECT_EQ(part->getBounds(), before);
    }
}

TEST_F(EffectPedalsTest, BoardsThatCannotWorkAreRefused)
{
    struct Case
    {
        std::vector<int32_t> mIds;
        EffectPedalsAttributes mAttributes;
        const char* mError;
    };
    // The slots of the parameters are the ids without the output. Three of them do not fit into
    // nb-slots = 2, while a single slot with nb-slots = 1 is accepted.
    const Case cases[] = {
        {{kOutput}, Attributes(), "Board: the pedal board needs the output parameter and at least one slot parameter"},
        {{kOutput, kPedal, kSlot1, kSlot2}, Attributes(2), "Board: nb-slots (2) is below the 3 slots of the parameters"},
        {{kOutput, kPedal, kSlot1, kSlot2}, Attributes(3, 0), "Board: slot-width must be above 0"},
        {{kOutput, kPedal}, Attributes(1), "no error"},
    };
    for (const Case& c : cases)
    {
        std::string error = "no error";
        try
        {
            EffectPedals board("Board", &mGenerator, c.mIds, c.mAttributes);
        }
        catch (const CException& e)
        {
            error = e.what();
            // The message is compared up to its last "(jucetalvesklib"; without that marker the
            // text stays whole.
            error = error.substr(0, error.rfind("(jucetalvesklib"));
        }
        EXPECT_EQ(error, c.mError);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
