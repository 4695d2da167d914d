#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithGhost.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/ImageSlider.h"
#include "jucetalvesklib/src/widgets/sliders/views/SlidingKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftImageKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/TextSlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"
#include "jucetalvesklib/tests/widgets/sliders/views/StripFixture.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

// The unassigned learn colour at alpha 128.
const juce::Colour kLearn(0x808A2BE2u);

void SetLearn(UI::MidiAssignable& ioRecord, bool inOn, bool inTarget)
{
    ioRecord.mLearnable = true;
    ioRecord.mMidiLearnOn = inOn;
    ioRecord.mLearnTarget = inTarget;
}

template <class View> using Plain = SliderComposer<View, NoFeature, WithNoFeature>;

// A knob the pointer stays over.
class HoveredSoftKnob : public SoftKnob
{
public:
    using SoftKnob::SoftKnob;
    void Hover() { SetPressedOrHovered(true); }
};

// Each view with the learn overlay over the part it covers (its whole face, its bar, its span),
// probed at one point: the pixel with the learn state shown is the pixel without it with the
// overlay painted over it.
class SliderLearnOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override { TalveskImageManager::Kill(); }
    void TearDown() override { TalveskImageManager::Kill(); }

    template <class View>
    std::unique_ptr<Plain<View>> Make(const std::string& inElement, int inWidth, int inHeight,
                                      ISliderAttribute inSettings = {})
    {
        mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.25f; };
        auto view = std::make_unique<Plain<View>>("view", inSettings, &mGenerator,
                                                  std::vector<int32_t>{5});
        view->setSize(inWidth, inHeight);
        view->setVisible(true);
        XmlSnippet element(inElement);
        view->InitViewFromXML(element.Root(), mShared);
        view->UpdateAfterChildrenLoading();
        view->GetBackground().SetColour(juce::Colour(0xFF0000FFu));
        view->GetForeground().SetColour(juce::Colour(0xFFFF0000u));
        view->InitMidiAssignables(&mMidi, view.get());
        view->UpdateViewFromModel(5);
        return view;
    }
    static juce::Colour At(ISlider& ioView, juce::Point<int> inAt)
    {
        juce::Image image(juce::Image::ARGB, ioView.getWidth(), ioView.getHeight(), true);
        {
            juce::Graphics g(image);
            ioView.Draw(g);
        }
        return image.getPixelAt(inAt.x, inAt.y);
    }
    static void ExpectOverlaid(ISlider& ioView, juce::Point<int> inAt, const std::string& inName)
    {
        const juce::Colour before = At(ioView, inAt);
        SetLearn(ioView.GetMidiAssignable(5), true, false);
        const juce::Colour after = At(ioView, inAt);
        SetLearn(ioView.GetMidiAssignable(5), false, false);
        const juce::Colour expected = before.overlaidWith(kLearn);
        EXPECT_NEAR(after.getRed(), expected.getRed(), 2) << inName;
        EXPECT_NEAR(after.getGreen(), expected.getGreen(), 2) << inName;
        EXPECT_NEAR(after.getBlue(), expected.getBlue(), 2) << inName;
        EXPECT_NEAR(after.getAlpha(), expected.getAlpha(), 2) << inName;
        EXPECT_NE(after, before) << inName;
        // Switched off again: as before.
        EXPECT_EQ(At(ioView, inAt), before) << inName;
    }
    // The knob pixel at a position of the sweep and a distance from the centre of 100 x 100.
    static juce::Point<int> OnRing(float inPosition, float inDistance)
    {
        const float a = 5.340708f * inPosition - 2.670354f;
        return {juce::roundToInt(50.0f + inDistance * std::sin(a)),
                juce::roundToInt(50.0f - inDistance * std::cos(a))};
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    StripFolder mStrips;
    SliderGenerator mGenerator;
    UI::SShared mShared;
    ::Talvesk::Test::FakeMidiAssignmentManager mMidi;
};

TEST_F(SliderLearnOverlayTest, EveryViewPaintsTheOverlay)
{
    // Knob: over the centre disc and over the whole band.
    auto knob = Make<SoftKnob>("<softknob center-color='FF303030'/>", 100, 100);
    ExpectOverlaid(*knob, {50, 50}, "knob centre");
    ExpectOverlaid(*knob, OnRing(0.75f, 40.0f), "knob band");
    // Hovered: the learn tint lies over the hover colour of the band.
    auto hovered = Make<HoveredSoftKnob>("<softknob/>", 100, 100);
    hovered->GetHoverDrawable().GetBackground().SetColour(juce::Colour(0xC0FFFFFFu));
    hovered->Hover();
    ExpectOverlaid(*hovered, OnRing(0.75f, 40.0f), "hovered knob band");
    // Bar: over the inner bar.
    ISliderAttribute horizontal;
    horizontal.mOrientation = 1;
    auto bar = Make<SoftBar>("<softbar/>", 100, 16, horizontal);
    ExpectOverlaid(*bar, {60, 8}, "bar");
    // Text: over the shown height.
    auto text = Make<TextSlider>("<textslider/>", 80, 20);
    text->GetForeground().SetColour(juce::Colours::transparentBlack);
    ExpectOverlaid(*text, {3, 3}, "text");
    // Sliding knob: the full arc again.
    auto sliding = Make<SlidingKnob>("<slidingknob/>", 100, 100);
    ExpectOverlaid(*sliding, OnRing(0.75f, 40.0f), "sliding track");
    // Film strip: a tint pass of the frame.
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    auto image = Make<ImageSlider>("<imageslider image='" + strip + "'/>", 16, 16);
    image->GetForeground().SetColour(juce::Colours::transparentBlack);
    ExpectOverlaid(*image, {8, 8}, "image slider");
    // Image knob: a tint pass of the centre image.
    const std::string centre = mStrips.WriteProbes("centre.png", 1, 10, 10);
    auto imageKnob = Make<SoftImageKnob>("<softimageknob center-image='" + centre +
                                             "' center-image-x='20' center-image-y='20'/>",
                                         100, 100);
    ExpectOverlaid(*imageKnob, {25, 25}, "image knob centre");
}

TEST_F(SliderLearnOverlayTest, PressesDuringLearnLeaveTheValue)
{
    ISliderAttribute settings;
    auto knob = Make<SoftKnob>("<softknob/>", 100, 100, settings);
    SetLearn(knob->GetMidiAssignable(5), true, true);
    knob->mouseDown(Event(*knob, {50.0f, 50.0f}, {50.0f, 50.0f}, kLeft));
    knob->mouseDrag(Event(*knob, {50.0f, 10.0f}, {50.0f, 50.0f}, kLeft));
    knob->mouseUp(Event(*knob, {50.0f, 10.0f}, {50.0f, 50.0f}, kLeft));
    EXPECT_FLOAT_EQ(mGenerator.Param(0).mValue, 0.25f);
    // Learn over: the same drag moves it.
    SetLearn(knob->GetMidiAssignable(5), false, false);
    knob->mouseDown(Event(*knob, {50.0f, 50.0f}, {50.0f, 50.0f}, kLeft));
    knob->mouseDrag(Event(*knob, {50.0f, 10.0f}, {50.0f, 50.0f}, kLeft));
    knob->mouseUp(Event(*knob, {50.0f, 10.0f}, {50.0f, 50.0f}, kLeft));
    EXPECT_GT(mGenerator.Param(0).mValue, 0.25f);
}
// Features paint with the overlay of the parameter they show: the fader's handle and the ghost's
// span that of the main parameter. A 20 x 100 bar at 0.5.
TEST_F(FeatureTest, FeaturesPaintTheMainParametersOverlay)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto fader = Make<TestBar<WithFader>>("<s param='5' fader-size='10' fader-color='FF00FF00'/>");
    auto ghost = Make<TestBar<WithGhost>>("<s param='5' ghost-color='FF00FF00'/>");
    ghost->SetGhostValue(0.8f);
    ::Talvesk::Test::FakeMidiAssignmentManager midi;
    for (ISlider* slider : {static_cast<ISlider*>(fader.get()), static_cast<ISlider*>(ghost.get())})
    {
        slider->setVisible(true);
        slider->InitMidiAssignables(&midi, slider);
        const juce::Colour before = Paint(*slider).getPixelAt(10, 45);
        SetLearn(slider->GetMidiAssignable(5), true, false);
        const juce::Colour after = Paint(*slider).getPixelAt(10, 45);
        const juce::Colour expected = juce::Colour(0xFF00FF00u).overlaidWith(kLearn);
        EXPECT_NEAR(before.getGreen(), 255, 2);
        EXPECT_EQ(before.getRed(), 0);
        EXPECT_NEAR(after.getRed(), expected.getRed(), 2);
        EXPECT_NEAR(after.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR(after.getBlue(), expected.getBlue(), 2);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
