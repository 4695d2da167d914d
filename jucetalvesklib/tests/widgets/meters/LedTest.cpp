/*
 * Draws an LED into an off-screen image and reads single pixels, to check how a parameter value
 * becomes opacity. The value lives in the fake generator, and the LED takes it over only when
 * UpdateViewFromModel is called, so the tests change the model first, then notify, then paint.
 * Most LEDs are built from UI text; one is constructed directly to see its state before any
 * notification.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"
#include "jucetalvesklib/src/widgets/meters/Led.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

// The image starts fully transparent, so a pixel with alpha 0 is one the LED didn't paint. The LED
// needs a size before this is called.
juce::Image LedPaint(Led& ioLed)
{
    juce::Image image(juce::Image::ARGB, ioLed.getWidth(), ioLed.getHeight(), true);
    juce::Graphics g(image);
    ioLed.Draw(g);
    return image;
}

class LedTest : public ::testing::Test
{
protected:
    LedTest() { RegisterCurveWidgets(); }
    // The parameter is set up before the build because the element refers to it by name. The LED
    // belongs to what the rig built, so the rig has to outlive the returned reference.
    Led& Build(UIBuilderRig& ioRig, const std::string& inMore)
    {
        ioRig.mGenerator.mParams[1] = {"Gate", {}, 0, 0.0f};
        EXPECT_TRUE(ioRig.BuildText(Description(Components(
            "<led title=\"L\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" param=\"Gate\" " + inMore + "/>"))))
            << ioRig.mBuilder->GetLastError();
        Led* led = dynamic_cast<Led*>(ioRig.Find("L"));
        // An ASSERT can't be used here, since it returns without a value and this method returns a
        // reference.
        EXPECT_NE(led, nullptr);
        return *led;
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(LedTest, DiscsFollowTheValue)
{
    UIBuilderRig rig;
    Led& led = Build(rig, "bg-color=\"ff0000ff\" fg-color=\"ff00ff00\"");
    struct Case
    {
        float mValue;
        int mInnerAlpha;
    };
    // Opacity is the value times 255, so 0.5 gives 127.5, rounded to 128. Values above 1 stay at
    // 255. Green drawn over opaque blue leaves 255 - 128 = 127 of the blue.
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 128}, Case{1.0f, 255}, Case{1.5f, 255}})
    {
        rig.mGenerator.mParams[1].mNormalized = c.mValue;
        led.UpdateViewFromModel(1);
        const juce::Image image = LedPaint(led);
        const juce::Colour centre = image.getPixelAt(20, 20);
        // The inner disc (inset 6 px) over the opaque blue background disc.
        EXPECT_NEAR(centre.getGreen(), c.mInnerAlpha, 1) << c.mValue;
        EXPECT_NEAR(centre.getBlue(), 255 - c.mInnerAlpha, 1) << c.mValue;
        // Between the inset and the edge only the background shows.
        EXPECT_EQ(image.getPixelAt(20, 3).getARGB(), 0xff0000ffu) << c.mValue;
        // The corner lies outside both discs and has to stay transparent.
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    }
}

TEST_F(LedTest, BlankUntilTheFirstNotification)
{
    UIBuilderRig rig;
    Led led("L", &rig.mGenerator, 1);
    led.setSize(40, 40);
    led.GetBackground().SetColour(juce::Colour(0xff0000ff));
    rig.mGenerator.mParams[1] = {"Gate", {}, 0, 1.0f};
    // The parameter already stands at 1, yet nothing is drawn, not even the background disc, until
    // the LED has been notified.
    EXPECT_EQ(LedPaint(led).getPixelAt(20, 20).getAlpha(), 0);
    ::Talvesk::Test::SignalProbe probe;
    // The probe has to be attached before the update, or the one event counted below would be
    // missed.
    ASSERT_TRUE(probe.Watch<void(double)>(led, "ParameterValueChanged"));
    led.UpdateViewFromModel(1);
    EXPECT_TRUE(led.HasValue());
    EXPECT_EQ(probe.Events().size(), 1u);
    EXPECT_EQ(LedPaint(led).getPixelAt(20, 20).getAlpha(), 255);
}

TEST_F(LedTest, ImageOpacityFollowsTheValue)
{
    UIBuilderRig rig;
    juce::Image white(juce::Image::ARGB, 8, 8, true);
    white.clear(white.getBounds(), juce::Colours::white);
    ASSERT_TRUE(::Talvesk::Test::WritePng(white, rig.File("led.png")));
    Led& led = Build(rig, "image=\"" + rig.File("led.png") + "\"");
    rig.mGenerator.mParams[1].mNormalized = 0.25f;
    led.UpdateViewFromModel(1);
    // White, fully opaque image pixels make the alpha read here equal to the opacity applied: 0.25
    // times 255 is 63.75, so 64.
    EXPECT_NEAR(LedPaint(led).getPixelAt(20, 20).getAlpha(), 64, 1);
}

TEST_F(LedTest, AMissingImageFailsTheCreation)
{
    UIBuilderRig rig;
    rig.mGenerator.mParams[1] = {"Gate", {}, 0, 0.0f};
    EXPECT_FALSE(rig.BuildText(Description(Components(
        "<led title=\"L\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" param=\"Gate\" image=\"nope.png\"/>"))));
    EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr("Can't find image nope.png for Led L"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
