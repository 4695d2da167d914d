/*
 * Checks a soft keyboard from its pure layout arithmetic up to whole XML descriptions.
 * LayoutSoftKeyRow is tested alone with a row 705 wide, and the same numbers return in the later
 * tests, so a change to the layout shows up in several places. SoftKeyboardTest builds a keyboard
 * by hand from two template buttons, then plays it with the mouse and reads the parameter writes
 * recorded by the generator. SoftKeyboardBuildTest builds the element from text, with templates as
 * children or with pictures, and expects both ways to give the same key bounds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"
#include "jucetalvesklib/src/widgets/keyboards/SoftKeyboard.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace UI = DeclarativeUI;
// Id of the parameter behind key 0 at offset 0; key i uses this id plus the start offset plus i.
constexpr int32_t kSoftKeyboardFirstParam = 300;

TEST(SoftKeyRowTest, WhiteKeysSpreadOverTheWidth)
{
    struct Case
    {
        bool mStretch;
        std::vector<int32_t> mWhiteX;
        std::vector<int32_t> mWhiteWidth;
    };
    // Twelve keys hold 7 white ones, so the gap is (705 - 7 x 90) / 6 = 12 in whole pixels.
    // Stretched, the keys share the remaining 705 - 72 = 633 pixels, about 90.43 each, and cutting
    // both edges to whole pixels makes the widths alternate between 90 and 91. Unstretched, they
    // stay 90 wide and take 702 pixels; half of the 3 left over, cut to 1, is the first x.
    const std::vector<Case> cases = {
        {true, {0, 102, 204, 307, 409, 512, 614}, {90, 90, 91, 90, 91, 90, 91}},
        {false, {1, 103, 205, 307, 409, 511, 613}, {90, 90, 90, 90, 90, 90, 90}},
    };
    for (const Case& c : cases)
    {
        const auto places = LayoutSoftKeyRow(705, 90, 54, 60, 0, 12, c.mStretch);
        std::vector<int32_t> xs, widths;
        // Places come in note order with both colours mixed, so the white ones are picked out
        // before comparing.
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
    // Entry 1 is the key straight after the first white one.
    EXPECT_TRUE(places[1].mBlack);
    EXPECT_EQ(places[1].mX, 69);
    EXPECT_EQ(places[1].mWidth, 54);
    // One white key: no gap, the row starts at 0.
    const auto single = LayoutSoftKeyRow(705, 90, 54, 60, 0, 1, false);
    // Asserted, not just expected, because the next line reads the first entry.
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
        // There are 24 parameters for 12 keys, so that the keyboard can still find one for each
        // key after the start offset moves up by 12.
        for (int32_t i = 0; i < 24; ++i)
            ids.push_back(kSoftKeyboardFirstParam + i);
        mKeyboard = std::make_unique<SoftKeyboard>("kb", &mGenerator, ids, 12);
        // The first note and both templates must be in place before UpdateAfterChildrenLoading,
        // which makes the keys from them.
        mKeyboard->SetFirstMidiNote(60);
        mKeyboard->setBounds(0, 0, 705, 100);
        // The templates are found by name, the keyboard's title followed by a fixed suffix. Their
        // sizes are the 90 and 54 key widths of the layout test.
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
    // Lists the recorded value writes in order as "id=velocity" and skips calls of other kinds.
    // Values are scaled back from 0..1 to 0..127 and rounded, so a stored 127/127 on parameter 300
    // reads "300=127".
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.push_back(
                    std::to_string(call.mParamId) + "=" +
                    std::to_string(static_cast<int>(std::lround(call.mValue * 127.0f))));
        return writes;
    }

    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
    std::unique_ptr<SoftKeyboard> mKeyboard;
};

TEST_F(SoftKeyboardTest, KeysAreBuiltFromTheTemplates)
{
    EXPECT_EQ(Key(0).getName().toStdString(), "kb_Key0");
    // Key 4 is the third white key; x = 204 and width 91 are the stretched layout, so that is the
    // one the keyboard uses.
    EXPECT_EQ(Key(4).getBounds(), juce::Rectangle<int>(204, 0, 91, 100));
    EXPECT_EQ(Key(1).getBounds(), juce::Rectangle<int>(69, 0, 54, 60));
    EXPECT_FALSE(mKeyboard->GetChild("kb White Key Template", false)->isVisible());
    // Black keys lie in front of the white ones.
    auto* container = mKeyboard->GetKeysContainer();
    // JUCE paints children with a higher index later, thus in front. Key 1 is compared with key
    // 11, the last white key, so plain creation in note order would fail.
    EXPECT_GT(container->getIndexOfChildComponent(&Key(1)),
              container->getIndexOfChildComponent(&Key(11)));

    // This keyboard gets no template children at all, and the white one is the first to be
    // reported.
    SoftKeyboard missing("none", &mGenerator, {kSoftKeyboardFirstParam}, 1);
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
    // The top gives 1 and not 0, because 0 is what a release writes: a press at the very top must
    // still differ from a note end.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"300=1", "300=0", "300=127", "300=0"}));
    mGenerator.mCalls.clear();

    // From C onto D, then onto the gap between D and E (no key there): the note stops.
    c.Down({45.0f, 50.0f});
    // x = 150 lies on the D key (102 to 192) and clear of the black keys on either side, which
    // cover 69 to 123 and 171 to 225 at this height.
    c.Drag({150.0f - 0.0f, 50.0f});
    // x = 199 is between D, ending at 192, and E, starting at 204. y = 80 is below the black keys,
    // which are 60 high, so none of them is hit either.
    c.Drag({199.0f, 80.0f});
    c.Up({199.0f, 80.0f});
    EXPECT_EQ(Writes(), (std::vector<std::string>{"300=63", "300=0", "302=63", "302=0"}));
    mGenerator.mCalls.clear();

    // Parameters set elsewhere light the keys.
    mGenerator.Set(kSoftKeyboardFirstParam + 3, 0.5f);
    EXPECT_TRUE(Key(3).GetToggleState());
    mGenerator.Set(kSoftKeyboardFirstParam + 3, 0.0f);
    EXPECT_FALSE(Key(3).GetToggleState());
}

TEST_F(SoftKeyboardTest, StartOffsetShiftsTheParameters)
{
    // Calls the setter through its action name, so the registered action is tested along with the
    // offset.
    ActionTest::Call<void(int)>(*mKeyboard, "SetStartNoteOffset", 12);
    EXPECT_EQ(mKeyboard->GetStartNoteOffset(), 12);
    ::Talvesk::Test::MouseSynth c(Key(0));
    c.Down({10.0f, 100.0f});
    // With an offset of 12, key 0 plays parameter 300 + 12 = 312.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"312=127"}));
    c.Up({10.0f, 100.0f});
    // With a key shown pressed, moving the offset redraws the keys from their new parameters.
    mGenerator.Set(kSoftKeyboardFirstParam + 12 + 2, 1.0f);
    ASSERT_TRUE(Key(2).GetToggleState());
    // These two values are stored directly and not through Set, so no key changes yet. Only a
    // fresh read when the offset returns to 0 can turn key 2 off (parameter 302) and key 5 on
    // (parameter 305).
    mGenerator.Find(kSoftKeyboardFirstParam + 2)->mValue = 0.0f;
    mGenerator.Find(kSoftKeyboardFirstParam + 5)->mValue = 1.0f;
    mKeyboard->SetStartNoteOffset(0);
    EXPECT_FALSE(Key(2).GetToggleState());
    EXPECT_TRUE(Key(5).GetToggleState());
}
// The two descriptions of the element: templates as children, or four pictures.
class SoftKeyboardBuildTest : public ::testing::Test
{
protected:
    SoftKeyboardBuildTest()
    {
        RegisterWidgets();
        mRig.mRoot.setBounds(0, 0, 800, 300);
        // Just the first parameter is given a name; the description refers to it as param="Key".
        mRig.mGenerator.mParams[kSoftKeyboardFirstParam] = {"Key", {}, 0, 0.0f};
        // Pressed and released pictures of a colour have the same size. The 40 x 100 and 24 x 60
        // sizes enter the template sizes worked out in the older-description test.
        for (const auto& [file, w, h] :
             {std::tuple{"keys/white_up.png", 40, 100}, std::tuple{"keys/white_down.png", 40, 100},
              std::tuple{"keys/black_up.png", 24, 60}, std::tuple{"keys/black_down.png", 24, 60}})
        {
            juce::Image image(juce::Image::ARGB, w, h, true);
            image.clear(image.getBounds(), juce::Colours::white);
            std::filesystem::create_directories(mRig.mDir.Path() / "keys");
            EXPECT_TRUE(::Talvesk::Test::WritePng(image, mRig.mDir.Path() / file));
        }
    }
    bool Build(const std::string& inAttributes, const std::string& inChildren = {})
    {
        return mRig.BuildText(UI::Description(
            "<components x=\"0\" y=\"0\" w=\"800\" h=\"300\"><soft-keyboard title=\"kb\" "
            "x=\"0\" y=\"0\" w=\"705\" h=\"100\" param=\"Key\" " +
            inAttributes + ">" + inChildren + "</soft-keyboard></components>"));
    }
    // Three of the four pictures. "black-released" is left out on purpose, so that a case can
    // either add it or test its absence.
    static constexpr const char* kPictures =
        "white-pressed=\"keys/white_down.png\" white-released=\"keys/white_up.png\" "
        "black-pressed=\"keys/black_down.png\" ";

    UI::UIBuilderRig mRig;
};

TEST_F(SoftKeyboardBuildTest, TemplatesAsChildren)
{
    ASSERT_TRUE(Build("nb-keys=\"12\" first-midi-note=\"60\"",
                      "<ibutton title=\"kb White Key Template\" x=\"0\" y=\"0\" w=\"90\" "
                      "h=\"100\"/><ibutton title=\"kb Black Key Template\" x=\"0\" y=\"0\" "
                      "w=\"54\" h=\"60\"/>"))
        << mRig.mBuilder->GetLastError();
    auto* keyboard = dynamic_cast<SoftKeyboard*>(mRig.Find("kb"));
    ASSERT_NE(keyboard, nullptr);
    // Templates as children must give the plain class, not the one that makes templates from
    // pictures.
    EXPECT_EQ(dynamic_cast<SoftKeyboardWithImages*>(keyboard), nullptr);
    // A key at index 11 shows that all of nb-keys="12" were made.
    ASSERT_NE(keyboard->GetKey(11), nullptr);
    EXPECT_EQ(keyboard->GetKey(4)->getBounds(), juce::Rectangle<int>(204, 0, 91, 100));
}

TEST_F(SoftKeyboardBuildTest, OlderDescriptionMakesTheTemplatesFromItsPictures)
{
    ::Talvesk::Test::LogCapture log("gui warning\n");
    // 705 / 7 white keys = 100, less the margin of 10: the 90-wide row of the templates case.
    ASSERT_TRUE(Build(std::string(kPictures) +
                      "black-released=\"keys/black_up.png\" nb-keys=\"12\" "
                      "first-midi-note=\"60\" white-margin=\"10\""))
        << mRig.mBuilder->GetLastError();
    // The warning belongs to the picture form of the element and must appear exactly once per
    // build.
    EXPECT_EQ(log.Matching("Using old XML description for <soft-keyboard/>, you might consider "
                           "moving to the new description with templates.")
                  .size(),
              1u);
    auto* keyboard = dynamic_cast<SoftKeyboardWithImages*>(mRig.Find("kb"));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->GetWhiteMargin(), 10);
    UI::SmartComponent* white = keyboard->GetChild("kb White Key Template", false);
    UI::SmartComponent* black = keyboard->GetChild("kb Black Key Template", false);
    ASSERT_NE(white, nullptr);
    ASSERT_NE(black, nullptr);
    // Black: 24 x 90 / 40 = 54 wide, 100 x 60 / 100 = 60 high.
    EXPECT_EQ(white->getBounds(), juce::Rectangle<int>(0, 0, 90, 100));
    EXPECT_EQ(black->getBounds(), juce::Rectangle<int>(0, 0, 54, 60));
    EXPECT_FALSE(white->isVisible());
    // The released picture becomes the template's normal background and the pressed one its active
    // background; one of each is checked, on different templates.
    EXPECT_EQ(white->GetImagePath("bg-image"), keyboard->GetImagePath("WhiteReleased"));
    EXPECT_EQ(black->GetImagePath("active-bg-image"), keyboard->GetImagePath("BlackPressed"));
    ASSERT_NE(keyboard->GetKey(11), nullptr);
    // The same bounds as with hand-made templates: both descriptions must lead to the same row.
    EXPECT_EQ(keyboard->GetKey(4)->getBounds(), juce::Rectangle<int>(204, 0, 91, 100));
    EXPECT_EQ(keyboard->GetKey(1)->getBounds(), juce::Rectangle<int>(69, 0, 54, 60));
}

TEST_F(SoftKeyboardBuildTest, OlderDescriptionErrors)
{
    struct Case
    {
        std::string mAttributes;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {std::string(kPictures) + "nb-keys=\"12\" first-midi-note=\"60\"",
         "kb: Attribute (black-released) required not defined"},
        // A lone black key leaves no white key to divide the width by.
        {std::string(kPictures) +
             "black-released=\"keys/black_up.png\" nb-keys=\"1\" first-midi-note=\"61\"",
         "kb: the keys hold no white key to size the key pictures by"},
    };
    // Both builds run on the same rig, so the second must leave its own message as the last error.
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.mAttributes)) << c.mAttributes;
        EXPECT_NE(mRig.mBuilder->GetLastError().find(c.mError), std::string::npos)
            << mRig.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
