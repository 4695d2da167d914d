#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/buttons/IButton.h"
#include "jucetalvesklib/src/widgets/keyboards/SoftKeyboard.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr int32_t kFirstParam = 300;

TEST(SoftKeyRowTest, WhiteKeysSpreadOverTheWidth)
{
    struct Case
    {
        bool mStretch;
        std::vector<int32_t> mWhiteX;
        std::vector<int32_t> mWhiteWidth;
    };
    const std::vector<Case> cases = {
        {true, {0, 102, 204, 307, 409, 512, 614}, {90, 90, 91, 90, 91, 90, 91}},
        {false, {1, 103, 205, 307, 409, 511, 613}, {90, 90, 90, 90, 90, 90, 90}},
    };
    for (const Case& c : cases)
    {
        const auto places = LayoutSoftKeyRow(705, 90, 54, 60, 0, 12, c.mStretch);
        std::vector<int32_t> xs, widths;
        for (const SoftKeyPlace& place : places)
            if (!place.mBlack)
            {
                xs.push_back(place.mX);
                widths.push_back(place.mWidth);
            }
        EXPECT_EQ(xs, c.mWhiteX) << c.mStretch;
        EXPECT_EQ(widths, c.mWhiteWidth) << c.mStretch;
    }
    // Black keys sit centred in the gap after their white key: 90 + (12 - 54) / 2 = 69.
    const auto places = LayoutSoftKeyRow(705, 90, 54, 60, 0, 12, true);
    EXPECT_TRUE(places[1].mBlack);
    EXPECT_EQ(places[1].mX, 69);
    EXPECT_EQ(places[1].mWidth, 54);
    // One white key: no gap, the row starts at 0.
    const auto single = LayoutSoftKeyRow(705, 90, 54, 60, 0, 1, false);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].mX, 0);
    // The start offset shifts the colours, not the white-key count.
    EXPECT_TRUE(LayoutSoftKeyRow(705, 90, 54, 60, 1, 12, true)[0].mBlack);
}

class SoftKeyboardTest : public ::testing::Test
{
protected:
    SoftKeyboardTest()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < 24; ++i)
            ids.push_back(kFirstParam + i);
        mKeyboard = std::make_unique<SoftKeyboard>("kb", &mGenerator, ids, 12);
        mKeyboard->SetFirstMidiNote(60);
        mKeyboard->setBounds(0, 0, 705, 100);
        auto* white = new IButton("kb White Key Template");
        white->setBounds(0, 0, 90, 100);
        auto* black = new IButton("kb Black Key Template");
        black->setBounds(0, 0, 54, 60);
        for (IButton* button : {white, black})
        {
            mKeyboard->addAndMakeVisible(button);
            mKeyboard->AddChild(button);
        }
        mKeyboard->UpdateAfterChildrenLoading();
    }
    IButton& Key(int32_t inIndex) { return *mKeyboard->GetKey(inIndex); }
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.push_back(std::to_string(call.mParamId) + "=" +
                                 std::to_string(static_cast<int>(std::lround(call.mValue * 127.0f))));
        return writes;
    }

    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
    std::unique_ptr<SoftKeyboard> mKeyboard;
};

TEST_F(SoftKeyboardTest, KeysAreBuiltFromTheTemplates)
{
    EXPECT_EQ(Key(0).getName().toStdString(), "kb_Key0");
    EXPECT_EQ(Key(4).getBounds(), juce::Rectangle<int>(204, 0, 91, 100));
    EXPECT_EQ(Key(1).getBounds(), juce::Rectangle<int>(69, 0, 54, 60));
    EXPECT_FALSE(mKeyboard->GetChild("kb White Key Template", false)->isVisible());
    // Black keys lie in front of the white ones.
    auto* container = mKeyboard->GetKeysContainer();
    EXPECT_GT(container->getIndexOfChildComponent(&Key(1)), container->getIndexOfChildComponent(&Key(11)));

    SoftKeyboard missing("none", &mGenerator, {kFirstParam}, 1);
    EXPECT_EQ(ActionTest::ErrorOf([&] { missing.UpdateAfterChildrenLoading(); }),
              "[SmartComponent] Mandatory child none White Key Template not found");
}

TEST_F(SoftKeyboardTest, VelocityFollowsTheHeightAndDragsMoveTheNote)
{
    ::Talvesk::Test::MouseSynth c(Key(0));
    // The top of a key plays 1/127, its bottom 127.
    c.Down({10.0f, 0.0f});
    c.Up({10.0f, 0.0f});
    c.Down({10.0f, 100.0f});
    c.Up({10.0f, 100.0f});
    EXPECT_EQ(Writes(), (std::vector<std::string>{"300=1", "300=0", "300=127", "300=0"}));
    mGenerator.mCalls.clear();

    // From C onto D, then onto the gap between D and E (no key there): the note stops.
    c.Down({45.0f, 50.0f});
    c.Drag({150.0f - 0.0f, 50.0f});
    c.Drag({199.0f, 80.0f});
    c.Up({199.0f, 80.0f});
    EXPECT_EQ(Writes(), (std::vector<std::string>{"300=63", "300=0", "302=63", "302=0"}));
    mGenerator.mCalls.clear();

    // Parameters set elsewhere light the keys.
    mGenerator.Set(kFirstParam + 3, 0.5f);
    EXPECT_TRUE(Key(3).GetToggleState());
    mGenerator.Set(kFirstParam + 3, 0.0f);
    EXPECT_FALSE(Key(3).GetToggleState());
}

TEST_F(SoftKeyboardTest, StartOffsetShiftsTheParameters)
{
    ActionTest::Call<void(int)>(*mKeyboard, "SetStartNoteOffset", 12);
    EXPECT_EQ(mKeyboard->GetStartNoteOffset(), 12);
    ::Talvesk::Test::MouseSynth c(Key(0));
    c.Down({10.0f, 100.0f});
    EXPECT_EQ(Writes(), (std::vector<std::string>{"312=127"}));
    c.Up({10.0f, 100.0f});
    // With a key shown pressed, moving the offset redraws the keys from their new parameters.
    mGenerator.Set(kFirstParam + 12 + 2, 1.0f);
    ASSERT_TRUE(Key(2).GetToggleState());
    mGenerator.Find(kFirstParam + 2)->mValue = 0.0f;
    mGenerator.Find(kFirstParam + 5)->mValue = 1.0f;
    mKeyboard->SetStartNoteOffset(0);
    EXPECT_FALSE(Key(2).GetToggleState());
    EXPECT_TRUE(Key(5).GetToggleState());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
