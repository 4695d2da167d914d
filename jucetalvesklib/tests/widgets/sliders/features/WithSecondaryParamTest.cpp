/*
 * Checks a slider that carries a second parameter, edited by shift or right-button gestures. A
 * press swaps the parameter id that the rest of the event handling sees, and the redirection lasts
 * until the mouse is released. The tests follow this from single events to a complete drag, then
 * check the tooltip entries and the marker that shows the second value.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithSecondaryParam.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Double = TestBar<WithSecondaryParam>;

// The braces mark where a test's extra attributes go, so they must stay in this text.
const std::string kDouble = "<s param='5' sensitivity='0.01' fine-sensitivity='0.001' {}>"
                            "<multiple_params title='secondary' param='6'/></s>";

std::string WithSecondaryParamElement(const std::string& inAttributes)
{
    std::string element = kDouble;
    // The replacement works on a copy, which leaves the shared template intact. If the braces were
    // absent, find would return npos and replace would throw std::out_of_range.
    element.replace(element.find("{}"), 2, inAttributes);
    return element;
}

TEST_F(FeatureTest, SecondaryNeedsItsTitle)
{
    EXPECT_TRUE(StartsWith(CreationError<Double>("<s param='5'/>"),
                           "(fader1) WithSecondaryParam requires a multiple-param with title "
                           "\"secondary\" "));
    EXPECT_EQ(CreationError<Double>(WithSecondaryParamElement("")), "");
}

// Sends a press, a drag and a release to the feature alone and checks the id, the current index
// and the tooltip flag along the way.
TEST_F(FeatureTest, SecondaryRedirectsShiftAndRightButtonGestures)
{
    struct Case
    {
        std::string mAttributes;
        int mMods;
        int32_t mDownId;
        size_t mIndexDuringGesture;
        bool mFlagged;
    };
    // With show-both-params the right button still redirects to 6 and flags its entry, but the
    // current index stays at 0.
    const Case cases[] = {
        {"", kLeft, 5, 0, false},
        {"", kLeft | kShift, 6, 1, true},
        {"", kRight, 6, 1, true},
        {"show-both-params='1'", kRight, 6, 0, true},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Double>(WithSecondaryParamElement(c.mAttributes));
        const juce::Point<float> at(10.0f, 50.0f);
        const juce::MouseEvent event = Event(*slider, at, at, c.mMods);
        int32_t id = 5;
        // The event is not consumed; the new id comes back through the reference argument.
        EXPECT_FALSE(slider->WithSecondaryParam::HandleMouseEvent(kSliderMouseDown, event, id));
        EXPECT_EQ(id, c.mDownId) << c.mMods << c.mAttributes;
        EXPECT_EQ(slider->GetCurrentParamIndex(), c.mIndexDuringGesture) << c.mMods;
        std::vector<UI::ParamDisplayInfo> infos;
        slider->GetParamDisplayInfos(infos);
        ASSERT_EQ(infos.size(), 2u);
        EXPECT_EQ(infos[1].mParamId, 6);
        EXPECT_EQ(infos[1].mFlag, c.mFlagged);
        // An event for another parameter is left alone.
        int32_t other = 6;
        slider->WithSecondaryParam::HandleMouseEvent(kSliderMouseDrag, event, other);
        EXPECT_EQ(other, 6);
        id = 5;
        // The release comes without shift or the right button, as when the key is let go during
        // the drag. The redirection must end even so, or the next gesture would start on the wrong
        // parameter.
        slider->WithSecondaryParam::HandleMouseEvent(kSliderMouseUp, Event(*slider, at, at, kLeft),
                                                     id);
        EXPECT_EQ(slider->GetCurrentParamIndex(), 0u) << c.mMods;
        EXPECT_FALSE(slider->IsRedirecting());
    }
}

TEST_F(FeatureTest, SecondaryDragsAtTheNormalSensitivity)
{
    auto slider = Make<Double>(WithSecondaryParamElement(""));
    const juce::Point<float> at(10.0f, 50.0f);
    // Shift is what selects the secondary parameter, so on its own it must not slow the drag: the
    // element's sensitivity of 0.01 applies. Adding ctrl, or asking for the main parameter, gives
    // a different figure.
    EXPECT_FLOAT_EQ(slider->GetDragSensitivity(Event(*slider, at, at, kShift), 6), 0.01f);
    EXPECT_FLOAT_EQ(slider->GetDragSensitivity(Event(*slider, at, at, kShift | kCtrl), 6),
                    1000.0f);
    EXPECT_FLOAT_EQ(slider->GetDragSensitivity(Event(*slider, at, at, kShift), 5), 1000.0f);

    // A whole shift-drag moves only the secondary parameter and closes its gesture.
    SliderParam& main = mGenerator.Param(mGenerator.mMade.size() - 2);
    SliderParam& secondary = mGenerator.Param(mGenerator.mMade.size() - 1);
    main.mValue = 0.5f;
    secondary.mValue = 0.5f;
    slider->mouseDown(Event(*slider, at, at, kShift | kLeft));
    const juce::Point<float> up(10.0f, 40.0f);
    slider->mouseDrag(Event(*slider, up, at, kShift | kLeft));
    slider->mouseUp(Event(*slider, up, at, kShift | kLeft));
    EXPECT_FLOAT_EQ(main.mValue, 0.5f);
    // Ten pixels up at 0.01 per pixel move the value from 0.5 to 0.6.
    EXPECT_NEAR(secondary.mValue, 0.6f, 1e-3f);
    // A gesture opened on the secondary parameter must be closed on that same parameter, or its
    // count would stay above zero.
    EXPECT_EQ(secondary.mOpenGestures, 0);
    EXPECT_EQ(slider->GetCurrentParamIndex(), 0u);
}

TEST_F(FeatureTest, SecondaryTooltipAndRepaints)
{
    auto hidden = Make<Double>(WithSecondaryParamElement("hide-secondary-tooltip='1'"));
    std::vector<UI::ParamDisplayInfo> infos;
    hidden->GetParamDisplayInfos(infos);
    // Hiding the secondary tooltip drops its entry altogether and leaves the main one.
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mParamId, 5);

    // The marker is drawn only when both values are shown.
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = ioParam.mParamId == 6 ? 1.0f : 0.0f; };
    for (const bool both : {false, true})
    {
        auto slider = Make<Double>(WithSecondaryParamElement(both ? "show-both-params='1' secondary-color='ffff0000'"
                                                : "secondary-color='ffff0000'"));
        // The normal view is hidden so that red in the image can come from the marker.
        slider->SetViewDisplayState(kViewDisplayHidden);
        const juce::Image image = Paint(*slider);
        bool anyRed = false;
        // The whole middle column is scanned, so the test does not depend on the exact row of the
        // marker.
        for (int y = 0; y < image.getHeight(); ++y)
            anyRed = anyRed || image.getPixelAt(10, y).getRed() > 200;
        EXPECT_EQ(anyRed, both);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
