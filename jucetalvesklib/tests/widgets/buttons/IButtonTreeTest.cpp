// Composed buttons built from a description by the UI builder: every "type", the kinds the
// builder records, the unknown type, the alpha hit test on a generated image, and a picture of
// the state images, the icon face and the switch thumb probed by pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonComposer.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/SourceText.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::UIBuilderRig;

std::string IButtonTreeReadFixture(const std::string& inName)
{
    return ::Talvesk::Test::ReadSourceText(std::filesystem::path("jucetalvesklib/tests/widgets/fixtures") / inName);
}

// 8 x 8: opaque inColour, except the bottom-left quadrant at alpha inLeftAlpha and the
// bottom-right one at inRightAlpha.
void WriteLampPng(const UIBuilderRig& inRig, const std::string& inName, juce::Colour inColour,
                  juce::uint8 inLeftAlpha, juce::uint8 inRightAlpha)
{
    juce::Image image(juce::Image::ARGB, 8, 8, true);
    // Image::clear overwrites pixels without blending, so the two later calls replace the opaque
    // quadrants and leave exactly the alpha asked for; painted over instead, alpha 0 would change
    // nothing.
    image.clear(image.getBounds(), inColour);
    image.clear({0, 4, 4, 4}, inColour.withAlpha(inLeftAlpha));
    image.clear({4, 4, 4, 4}, inColour.withAlpha(inRightAlpha));
    ASSERT_TRUE(::Talvesk::Test::WritePng(image, inRig.mDir.Path() / inName));
}

// Gives each test its own builder rig with two parameters, a lamp that is off or on and a
// three-value step, for the buttons of the description to act on. What a click writes is read back
// from mGuiChanges of the rig's generator.
class IButtonTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests write different pixels under the same names: lamp_off.png has a quadrant of
        // alpha 0 in two of them and none in the picture test. The image manager is killed before
        // and after each test so that no state carries over.
        TalveskImageManager::Kill();
        RegisterWidgets();
        mRig.mGenerator.mParams[1] = {"LampParam", {"off", "on"}, 0, 0.0f};
        // Three texts make three discrete values, normalized 0, 0.5 and 1, which is where the 0.5
        // expected after one step click comes from.
        mRig.mGenerator.mParams[2] = {"StepParam", {"a", "b", "c"}, 0, 0.0f};
    }
    void TearDown() override { TalveskImageManager::Kill(); }
    // Declared before the rig so that JUCE is up before mRoot and the other rig members are
    // created, and shuts down only after they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    UIBuilderRig mRig;
};

TEST_F(IButtonTreeTest, EveryTypeIsBuiltAndRecordedUnderItsKinds)
{
    WriteLampPng(mRig, "lamp_off.png", juce::Colour(0xFFFF0000u), 255, 0);
    WriteLampPng(mRig, "lamp_on.png", juce::Colour(0xFF00FF00u), 64, 63);
    mRig.mBuilder->SetFlags(DeclarativeUI::UIBuilder::kFlagRecordUsedComponents);
    ASSERT_TRUE(mRig.BuildText(IButtonTreeReadFixture("ibuttons.xml"))) << mRig.mBuilder->GetLastError();

    auto* lamp = dynamic_cast<IButton*>(mRig.Find("Lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->IsBound());
    using IButtonTreeIconIButton = ButtonComposer<IconButton, WithIcon>;
    using IButtonTreeSwitchIButton = ButtonComposer<ToggleSwitch, WithToggleSwitch>;
    using StepIButton = ButtonComposer<IncrementButton, WithParamIncrementFeature>;
    using IButtonTreeGroupIButton = ButtonComposer<MouseGroupButton, WithMouseOverGroup>;
    // These casts name the full composition, button class and feature together, so an element made
    // from the right button with another feature would give null.
    EXPECT_NE(dynamic_cast<IButtonTreeIconIButton*>(mRig.Find("Icon")), nullptr);
    EXPECT_NE(dynamic_cast<IButtonTreeSwitchIButton*>(mRig.Find("Switch")), nullptr);
    EXPECT_NE(dynamic_cast<StepIButton*>(mRig.Find("Step")), nullptr);
    EXPECT_NE(dynamic_cast<IButtonTreeGroupIButton*>(mRig.Find("Group")), nullptr);
    const auto& kinds = mRig.mBuilder->GetShared().mUsedComponents;
    for (const char* kind : {"IButton", "IButton_icon", "IButton_toggle-switch",
                             "IButton_increment", "IButton_mousegroup"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;

    // A click on the bound lamp writes its active value and shows the active image.
    ::Talvesk::Test::MouseSynth(*lamp).Click({5.0f, 5.0f});
    EXPECT_TRUE(lamp->GetToggleState());
    ASSERT_FALSE(mRig.mGenerator.mGuiChanges.empty());
    // The pair is the parameter id and the normalized value: the second of two values is 1 / (2 -
    // 1) = 1.
    EXPECT_EQ(mRig.mGenerator.mGuiChanges.back(), (std::pair<int32_t, float>{1, 1.0f}));
    EXPECT_EQ(lamp->GetCurrentBackgroundImageRole(), "active-bg-image");

    // The step button walks its three values.
    ::Talvesk::Test::MouseSynth(*mRig.Find("Step")).Click({5.0f, 5.0f});
    // One click moves from index 0 to 1 of three values, 1 / (3 - 1) = 0.5, and id 2 tells this
    // write from the lamp's.
    EXPECT_EQ(mRig.mGenerator.mGuiChanges.back(), (std::pair<int32_t, float>{2, 0.5f}));
}

TEST_F(IButtonTreeTest, TheAlphaHitTestReadsTheImageOfTheState)
{
    WriteLampPng(mRig, "lamp_off.png", juce::Colour(0xFFFF0000u), 255, 0);
    WriteLampPng(mRig, "lamp_on.png", juce::Colour(0xFF00FF00u), 64, 63);
    ASSERT_TRUE(mRig.BuildText(IButtonTreeReadFixture("ibuttons.xml"))) << mRig.mBuilder->GetLastError();
    auto& lamp = dynamic_cast<IButton&>(*mRig.Find("Lamp"));
    // 40 x 40 over 8 x 8 pixels: (35, 35) reads pixel (7, 7).
    EXPECT_TRUE(lamp.hitTest(5, 5));
    // Pixel (1, 7), as 5 / 5 = 1 and 35 / 5 = 7: the bottom-left quadrant, alpha 255 in the off
    // image.
    EXPECT_TRUE(lamp.hitTest(5, 35));
    EXPECT_FALSE(lamp.hitTest(35, 35));
    // From here on the on image is read, whose lower quadrants hold alpha 64 and 63, so the same
    // points now straddle the threshold.
    lamp.SetToggleState(true);
    EXPECT_TRUE(lamp.hitTest(5, 5));
    // Alpha 64 is exactly the threshold 64/255; 63 is below it.
    EXPECT_TRUE(lamp.hitTest(5, 35));
    EXPECT_FALSE(lamp.hitTest(35, 35));
    // Outside the 40 pixel width the answer is a miss; scaled, the point would fall on column 9 of
    // an image that ends at 7.
    EXPECT_FALSE(lamp.hitTest(45, 5));
}

TEST_F(IButtonTreeTest, TheBackgroundImageFollowsStateEnablementAndHover)
{
    for (const char* name : {"a.png", "ah.png", "ad.png", "i.png", "ih.png", "id.png"})
        WriteLampPng(mRig, name, juce::Colour(0xFF808080u), 255, 255);
    ASSERT_TRUE(mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        R"(<ibutton title="All" x="0" y="0" w="10" h="10" bg-image="i.png" bg-image-hover="ih.png" )"
        R"(active-bg-image="a.png" hover-active-bg-image="ah.png" )"
        R"(disable-active-bg-image="ad.png"/>)"
        R"(<ibutton title="Few" x="20" y="0" w="10" h="10" bg-image="i.png" active-bg-image="a.png"/>)"))))
        << mRig.mBuilder->GetLastError();
    // The element reader of every component leaves the disabled image to the table.
    IButton& all = dynamic_cast<IButton&>(*mRig.Find("All"));
    all.GetAttributes().GetAttribute("disable-bg-image").setter(all, std::string("id.png"));
    struct Case
    {
        const char* mButton;
        bool mActive, mEnabled, mHovered;
        const char* mRole;
    };
    // Disabled beats hovered: the third and sixth rows set both and expect the disabled image.
    const Case cases[] = {
        {"All", true, true, false, "active-bg-image"},
        {"All", true, true, true, "hover-active-bg-image"},
        {"All", true, false, true, "disable-active-bg-image"},
        {"All", false, true, false, "bg-image"},
        {"All", false, true, true, "bg-image-hover"},
        {"All", false, false, true, "disable-bg-image"},
        // Without the hover and disabled images of the active state, the active image.
        {"Few", true, true, true, "active-bg-image"},
        {"Few", true, false, false, "active-bg-image"},
        {"Few", false, false, false, "bg-image"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mButton) + (c.mActive ? " on" : " off") +
                     (c.mEnabled ? "" : " disabled") + (c.mHovered ? " hovered" : ""));
        auto& button = dynamic_cast<IButton&>(*mRig.Find(c.mButton));
        // All three conditions are set for every row, because the rows share two buttons and would
        // otherwise inherit the state of the row before.
        button.SetToggleState(c.mActive);
        button.setEnabled(c.mEnabled);
        button.SetForcedHover(c.mHovered);
        EXPECT_EQ(button.GetCurrentBackgroundImageRole(), c.mRole);
    }
}

TEST_F(IButtonTreeTest, AnUnknownTypeEndsTheBuild)
{
    EXPECT_FALSE(mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        R"(<ibutton title="B" type="fancy" x="0" y="0" w="10" h="10"/>)"))));
    EXPECT_NE(mRig.ErrorMessage().find(": IButton: Button unknown type='fancy'"), std::string::npos)
        << mRig.ErrorMessage();
}

TEST_F(IButtonTreeTest, PictureOfStateImagesIconAndSwitch)
{
    // Full alpha in both lower quadrants makes the lamp one flat colour, so the probe at (20, 20)
    // does not depend on which quadrant it lands in.
    WriteLampPng(mRig, "lamp_off.png", juce::Colour(0xFFFF0000u), 255, 255);
    WriteLampPng(mRig, "lamp_on.png", juce::Colour(0xFF00FF00u), 255, 255);
    ASSERT_TRUE(mRig.BuildText(IButtonTreeReadFixture("ibuttons.xml"))) << mRig.mBuilder->GetLastError();
    const auto pixel = [](const juce::Image& inImage, int inX, int inY)
    { return inImage.getPixelAt(inX, inY).getARGB(); };
    // Bright pixels in the icon button between inFromX and inToX (root coordinates).
    const auto bright = [](const juce::Image& inImage, int inFromX, int inToX)
    {
        // inToX is exclusive. The off face 0xFF202020 has a brightness of 32 / 255, about 0.13, so
        // in the first picture a pixel above 0.6 has to come from the icon or the text.
        for (int x = inFromX; x < inToX; ++x)
            for (int y = 12; y < 38; ++y)
                if (juce::Colour(inImage.getPixelAt(x, y)).getBrightness() > 0.6f)
                    return true;
        return false;
    };

    const juce::Image before =
        mRig.mRoot.createComponentSnapshot(mRig.mRoot.getLocalBounds(), true, 1.0f);
    ::Talvesk::Test::WritePicture(before, "ibuttons_off.png");
    EXPECT_EQ(pixel(before, 20, 20), 0xFFFF0000u);
    EXPECT_EQ(pixel(before, 62, 12), 0xFF202020u);
    // Icon left of the centre, text right of it.
    EXPECT_TRUE(bright(before, 60, 120));
    EXPECT_TRUE(bright(before, 120, 180));
    EXPECT_EQ(pixel(before, 75, 75), 0xFFFFFFFFu);
    // The white thumb sits at the left while the switch is off and the track shows at the right;
    // after the toggle the thumb is at the right and the left point shows a green track.
    EXPECT_EQ(pixel(before, 145, 75), 0xFF404040u);

    // Toggled through the shared IButton base without a click, so the picture depends on the state
    // alone and not on hit tests or mouse handling.
    for (const char* name : {"Lamp", "Icon", "Switch"})
        dynamic_cast<IButton&>(*mRig.Find(name)).SetToggleState(true);
    const juce::Image after =
        mRig.mRoot.createComponentSnapshot(mRig.mRoot.getLocalBounds(), true, 1.0f);
    ::Talvesk::Test::WritePicture(after, "ibuttons_on.png");
    EXPECT_EQ(pixel(after, 20, 20), 0xFF00FF00u);
    EXPECT_EQ(pixel(after, 62, 12), 0xFF0060C0u);
    EXPECT_TRUE(bright(after, 60, 120));
    EXPECT_TRUE(bright(after, 120, 180));
    EXPECT_EQ(pixel(after, 75, 75), 0xFF00A000u);
    EXPECT_EQ(pixel(after, 145, 75), 0xFFFFFFFFu);

    // The accessibility tree sees a button.
    auto& switcher = dynamic_cast<IButton&>(*mRig.Find("Switch"));
    std::unique_ptr<juce::AccessibilityHandler> handler = switcher.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::button);
    handler->getActions().invoke(juce::AccessibilityActionType::press);
    // The loop above left the switch on, so one press through the accessibility action has to turn
    // it off.
    EXPECT_FALSE(switcher.GetToggleState());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
