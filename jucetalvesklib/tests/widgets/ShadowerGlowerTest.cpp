/*
 * Checks two decorating widgets, one that casts a shadow and one that draws a glow around a single
 * child. The calculations are static functions and are tested directly with tables of cases, while
 * the fixture builds the widgets from a description and reads their settings back. Sizes given in
 * pixels are stored as fractions of the height at load, which is 40 in these descriptions, and are
 * turned back into pixels with the current height. The element names have to be registered before
 * a description is built.
 */
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/Glower.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/Shadower.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// JUCE expects a drop shadow to have a radius above 0, which is why a radius that shrinks to
// nothing is raised to 1. Offsets have no such floor and may be 0.
TEST(ShadowerTest, ShadowScalesWithTheHeightAndKeepsARadiusOfOne)
{
    struct Case
    {
        // The height at drawing time, by which the stored fractions are multiplied: 80 * 0.1 gives
        // radius 8 and 80 * 0.05 gives offset 4.
        int mHeight;
        float mRadius;
        float mOffset;
        float mAlpha;
        int mExpectedRadius;
        int mExpectedOffset;
        // The alpha is limited to 0..1, scaled to 255 and rounded, unlike the radius, which is
        // truncated: 0.4 gives 102, 0.5 gives 127.5 and so 128, -1 gives 0 and 3 gives 255.
        juce::uint8 mExpectedAlpha;
    };
    // Sizes as stored after a load at height 40: radius 4 -> 0.1, offsets 2 -> 0.05.
    const Case cases[] = {
        {80, 0.1f, 0.05f, 0.4f, 8, 4, 102}, {40, 0.1f, 0.05f, 0.4f, 4, 2, 102},
        {80, 0.001f, 0.f, 0.5f, 1, 0, 128}, // 0.08 truncates to 0: drawn with 1
        {80, 0.1f, 0.05f, 0.f, 8, 4, 0},    {80, 0.1f, 0.05f, -1.f, 8, 4, 0},
        {80, 0.1f, 0.05f, 1.f, 8, 4, 255},  {80, 0.1f, 0.05f, 3.f, 8, 4, 255},
    };
    for (const Case& c : cases)
    {
        const juce::DropShadow shadow = Shadower::MakeShadow(c.mHeight, c.mRadius, c.mOffset, c.mOffset, c.mAlpha);
        EXPECT_EQ(shadow.radius, c.mExpectedRadius) << c.mHeight << " " << c.mRadius;
        EXPECT_EQ(shadow.offset, juce::Point<int>(c.mExpectedOffset, c.mExpectedOffset)) << c.mHeight;
        EXPECT_EQ(shadow.colour.getAlpha(), c.mExpectedAlpha) << c.mAlpha;
        // With the alpha forced to full, what remains must be pure black, so the opacity setting
        // affects nothing but the alpha channel.
        EXPECT_EQ(shadow.colour.withAlpha(static_cast<juce::uint8>(255)).getARGB(), 0xFF000000u);
    }
}

// An invisible child has no shadow whatever the mode, and a visible child that is not a button has
// one whatever the mode.
TEST(ShadowerTest, ToggleModesDecideForButtonsOnly)
{
    struct Case
    {
        bool mVisible;
        bool mButton;
        bool mOn;
        // For a visible button, 0 shows the shadow in both states, 1 only while the button is off,
        // and 2 only while it is on. The unlisted mode 7 is checked with the button on and shows
        // it.
        int32_t mMode;
        bool mShown;
    };
    const Case cases[] = {
        {true, false, true, 1, true},  {false, false, false, 1, false}, {true, true, true, 0, true},
        {true, true, false, 0, true},  {true, true, false, 1, true},    {true, true, true, 1, false},
        {true, true, true, 2, true},   {true, true, false, 2, false},   {true, true, true, 7, true},
        {false, true, false, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shadower::ComputeShown(c.mVisible, c.mButton, c.mOn, c.mMode), c.mShown)
            << c.mVisible << c.mButton << c.mOn << " mode " << c.mMode;
}

// Builds one decorator titled "Deco" with a chosen number of children. Tests look it up by that
// title.
class DecoratorBuildTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterWidgets(); }

    // The height of 40 written here is the one the decorator divides its pixel sizes by, so
    // changing it changes the fractions the tests expect. Returns false when the builder refuses
    // the description.
    bool Build(const std::string& inElement, const std::string& inAttributes, int inChildren)
    {
        std::string children;
        for (int i = 0; i < inChildren; ++i)
            children += DeclarativeUI::Box("Child" + std::to_string(i));
        return mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<" + inElement + " title=\"Deco\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" " + inAttributes + ">" + children +
            "</" + inElement + ">")));
    }

    // Declared before the rig, so it is destroyed after it: the rig's components must be gone
    // before JUCE's GUI shuts down.
    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::UIBuilderRig mRig;
};

// No attributes are given, so these are the defaults: a radius of 4 / 40 = 0.1 and offsets of 2 /
// 40 = 0.05.
TEST_F(DecoratorBuildTest, ShadowerLoadedAtFortyShowsRadiusEightAtEighty)
{
    ASSERT_TRUE(Build("shadower", "", 1)) << mRig.mBuilder->GetLastError();
    auto* shadower = dynamic_cast<Shadower*>(mRig.Find("Deco"));
    ASSERT_NE(shadower, nullptr);
    const Shadower::Settings& s = shadower->GetSettings();
    EXPECT_FLOAT_EQ(s.mRadius, 0.1f);
    EXPECT_FLOAT_EQ(s.mOffsetX, 0.05f);
    EXPECT_FLOAT_EQ(s.mOffsetY, 0.05f);
    EXPECT_FLOAT_EQ(s.mAlpha, 0.4f);
    EXPECT_FALSE(s.mClipShadow);
    EXPECT_EQ(s.mToggleMode, 1);
    // Doubling the height doubles the shadow: 0.1 * 80 = 8 and 0.05 * 80 = 4. The width plays no
    // part.
    shadower->setSize(40, 80);
    const juce::DropShadow shadow = Shadower::MakeShadow(shadower->getHeight(), s.mRadius, s.mOffsetX, s.mOffsetY, s.mAlpha);
    EXPECT_EQ(shadow.radius, 8);
    EXPECT_EQ(shadow.offset, juce::Point<int>(4, 4));
}

// Each row breaks one rule only. The glower rows with a wrong child count have both required
// attributes, and the rows with a missing attribute have exactly one child.
TEST_F(DecoratorBuildTest, DecoratorsNeedExactlyOneChild)
{
    struct Case
    {
        const char* mElement;
        const char* mAttributes;
        int mChildren;
        const char* mMessage;
    };
    const Case cases[] = {
        {"shadower", "", 0, "Shadower component Deco must have only one child."},
        {"shadower", "", 2, "Shadower component Deco must have only one child."},
        {"glower", "glow-thickness=\"4\" glow-color=\"FFFF0000\"", 0, "Glower component Deco must have only one child."},
        {"glower", "glow-thickness=\"4\" glow-color=\"FFFF0000\"", 2, "Glower component Deco must have only one child."},
        {"glower", "glow-color=\"FFFF0000\"", 1, "Attribute (glow-thickness) required not defined"},
        {"glower", "glow-thickness=\"4\"", 1, "Attribute (glow-color) required not defined"},
    };
    for (const Case& c : cases)
    {
        // A rig for each row keeps the errors apart. The fixture still provides the registration
        // and the JUCE setup.
        DeclarativeUI::UIBuilderRig rig;
        std::string children;
        for (int i = 0; i < c.mChildren; ++i)
            children += DeclarativeUI::Box("Child" + std::to_string(i));
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            std::string("<") + c.mElement + " title=\"Deco\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" " + c.mAttributes +
            ">" + children + "</" + c.mElement + ">"))));
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mMessage), std::string::npos) << rig.mBuilder->GetLastError();
    }
}

// The attribute is in pixels at load: 4 / 40 = 0.1.
TEST_F(DecoratorBuildTest, GlowerThicknessIsRelativeToTheLoadHeight)
{
    ASSERT_TRUE(Build("glower", "glow-thickness=\"4\" glow-color=\"FFFF0000\"", 1)) << mRig.mBuilder->GetLastError();
    auto* glower = dynamic_cast<Glower*>(mRig.Find("Deco"));
    ASSERT_NE(glower, nullptr);
    EXPECT_FLOAT_EQ(glower->GetThickness(), 0.1f);
}

TEST(GlowerTest, OutlineRoundsTheCornersOfTheMask)
{
    DeclarativeUI::SmartComponent child("Child");
    child.setBounds(10, 10, 40, 20);
    // The outline is in the parent's coordinates: it starts at the child's position 10, 10 and not
    // at 0, 0.
    EXPECT_EQ(Glower::OutlineOf(child).getBounds(), juce::Rectangle<float>(10.f, 10.f, 40.f, 20.f));
    EXPECT_TRUE(Glower::OutlineOf(child).contains(10.2f, 10.2f)); // plain rectangle: sharp corner
    child.SetCornerSize(8.f);
    child.SetRoundedCorners(1); // top: both upper corners
    const juce::Path rounded = Glower::OutlineOf(child);
    // With corner size 8 the arc's centre is at 18, 18. The point 10.5, 10.5 is about 10.6 away
    // from it, more than 8, so it falls outside the outline.
    EXPECT_FALSE(rounded.contains(10.5f, 10.5f));
    EXPECT_FALSE(rounded.contains(49.5f, 10.5f));
    // The lower corners were not selected and stay square, so points half a pixel inside them
    // still belong to the mask.
    EXPECT_TRUE(rounded.contains(10.5f, 29.5f));
    EXPECT_TRUE(rounded.contains(49.5f, 29.5f));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
