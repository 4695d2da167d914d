// Buttons built from a description by the UI builder, then pictured: state images, the icon
// face and the switch thumb, probed by pixels. The picture is written under "pictures/".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/buttons/CircularButton.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/SourceText.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::UIBuilderRig;

// Descriptions are read from the source tree, unlike the images, which each test writes into its
// rig's own folder.
std::string ReadFixture(const std::string& inName)
{
    return ::Talvesk::Test::ReadSourceText(std::filesystem::path("jucetalvesklib/tests/widgets/fixtures") / inName);
}

// One flat colour means a probed pixel gives the same value however the button scales the image. A
// failed ASSERT leaves just this helper, not the calling test.
void WriteSolidPng(const UIBuilderRig& inRig, const std::string& inName, juce::Colour inColour)
{
    juce::Image image(juce::Image::ARGB, 8, 8, true);
    image.clear(image.getBounds(), inColour);
    ASSERT_TRUE(::Talvesk::Test::WritePng(image, inRig.mDir.Path() / inName));
}

class ButtonTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TalveskImageManager::Kill();
        // The widgets are registered before a rig builds anything, because the builder has to know
        // their element names. It runs again for each test in the same process.
        RegisterWidgets();
    }
    void TearDown() override { TalveskImageManager::Kill(); }
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(ButtonTreeTest, DescriptionBuildsTheFamilyAndPicturesItsStates)
{
    UIBuilderRig rig;
    // Both images are written before the build, since a button whose image cannot be found throws.
    WriteSolidPng(rig, "lamp_On.png", juce::Colour(0xFF00FF00u));
    WriteSolidPng(rig, "lamp_Off.png", juce::Colour(0xFFFF0000u));
    ASSERT_TRUE(rig.BuildText(ReadFixture("buttons.xml"))) << rig.mBuilder->GetLastError();

    auto* toggle = dynamic_cast<Button*>(rig.Find("Toggle"));
    auto* push = dynamic_cast<Button*>(rig.Find("Push"));
    auto* stateful = dynamic_cast<Button*>(rig.Find("Stateful"));
    auto* icon = dynamic_cast<Button*>(rig.Find("Icon"));
    auto* switcher = dynamic_cast<Button*>(rig.Find("Switch"));
    // A cast gives null both for a name that was not found and for another type, so this check has
    // to come before the pointers are used.
    ASSERT_TRUE(toggle && push && stateful && icon && switcher);
    EXPECT_TRUE(toggle->IsToggle());
    EXPECT_FALSE(push->IsToggle());
    EXPECT_TRUE(icon->GetIcon().mHasIcon);
    EXPECT_EQ(icon->GetIcon().mText, "X");
    EXPECT_TRUE(switcher->GetSwitch().mEnabled);
    EXPECT_EQ(switcher->GetSwitch().mPosition, 4);
    EXPECT_EQ(switcher->GetSwitch().mPositionOn, 8);

    const auto pixel = [&](const juce::Image& inImage, int inX, int inY)
    { return inImage.getPixelAt(inX, inY).getARGB(); };
    // The snapshot is drawn without a window. At scale 1 a pixel of the picture has the same
    // coordinates as the root component, so the probes below are root coordinates.
    const juce::Image before = rig.mRoot.createComponentSnapshot(rig.mRoot.getLocalBounds(), true, 1.0f);
    ::Talvesk::Test::WritePicture(before, "buttons_off.png");
    EXPECT_EQ(pixel(before, 12, 12), 0xFF202020u);
    EXPECT_EQ(pixel(before, 30, 90), 0xFFFF0000u);
    // The thumb sits left (2 px inset) while off; the right end shows the face.
    EXPECT_EQ(pixel(before, 112, 72), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(before, 150, 72), 0xFF404040u);

    ::Talvesk::Test::MouseSynth(*toggle).Click({5.0f, 5.0f});
    ::Talvesk::Test::MouseSynth(*stateful).Click({5.0f, 5.0f});
    // The switch is set from code and the two buttons above by clicks, so both ways of changing
    // the state end up in the second picture.
    switcher->SetToggleState(true);
    EXPECT_EQ(toggle->GetText(), "ON");
    const juce::Image after = rig.mRoot.createComponentSnapshot(rig.mRoot.getLocalBounds(), true, 1.0f);
    ::Talvesk::Test::WritePicture(after, "buttons_on.png");
    // All four probes must differ from the first picture. The last two swap their colours, which
    // shows that the thumb moved from the left end to the right.
    EXPECT_EQ(pixel(after, 12, 12), 0xFF00A0FFu);
    EXPECT_EQ(pixel(after, 30, 90), 0xFF00FF00u);
    EXPECT_EQ(pixel(after, 112, 72), 0xFF404040u);
    EXPECT_EQ(pixel(after, 150, 72), 0xFFFFFFFFu);

    // The icon face draws its glyph in the label colour over its black face.
    bool glyph = false;
    // The glyph's shape depends on the font, so no fixed pixel can be expected. The scan takes the
    // first bright pixel in the area and ends both loops there.
    for (int x = 100; x < 180 && !glyph; ++x)
        for (int y = 10; y < 40 && !glyph; ++y)
            glyph = juce::Colour(pixel(after, x, y)).getBrightness() > 0.5f;
    EXPECT_TRUE(glyph);
}

TEST_F(ButtonTreeTest, CircularButtonsAndTextBoxesComeFromTheirElements)
{
    UIBuilderRig rig;
    // The two literals join into one string, so a single description holds both elements.
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        R"(<circularbutton title="C" x="0" y="0" w="10" h="10" param="7" step="-1" wrap="0"/>)"
        R"(<textbox title="T" x="0" y="20" w="60" h="20" data-type="hex" editable="1"/>)"))))
        << rig.mBuilder->GetLastError();
    // What matters here is that the tag produced this class; its stepping is covered by the tests
    // of the circular button itself.
    EXPECT_NE(dynamic_cast<CircularButton*>(rig.Find("C")), nullptr);
    auto* text = dynamic_cast<TextBox*>(rig.Find("T"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsEditable());
    text->SetTextBoxText("1A");
    // The hex type rewrites what is entered: "1A" gains the 0x prefix and turns to lower case.
    EXPECT_EQ(text->GetText(), "0x1a");
}

TEST_F(ButtonTreeTest, ElementErrorsEndTheBuild)
{
    UIBuilderRig rig;
    // The attribute reader throws for this pair of attributes. Through the builder the same error
    // arrives as a false result with the text kept in the rig, not as an exception.
    EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        R"(<button title="B" x="0" y="0" w="10" h="10" left-click-only="1" right-click-only="1"/>)"))));
    EXPECT_NE(rig.ErrorMessage().find("Does not support both left-click-only and right-click-only "
                                      "used together."),
              std::string::npos)
        << rig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
