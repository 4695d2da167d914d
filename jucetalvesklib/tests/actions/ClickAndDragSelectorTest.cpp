/*
 * Checks how one press dragged across a row of controls is passed on to the others: buttons take
 * over the state of the pressed one, sliders receive presses of their own. The fixture places
 * controls named c0 to c3 in a parent, and Make builds a selector over them, so the controls must
 * be placed first. Most of the gestures are fed straight to the selector with events from Drag,
 * while the fader test sends mouse events to a real fader and lets them reach the selector. The
 * recording sliders write to the shared gMouse list, which shows the order of calls across several
 * controls.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/ClickAndDragSelector.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::SmartComponent;

// Shared by all recording sliders, so that calls on different controls end up in one order. It
// outlives a test, which is why the fixture clears it.
std::vector<std::string> gMouse;

// Sliders that only record what the selector hands them.
class RecordingSlider : public Widgets::Slider
{
public:
    RecordingSlider(const std::string& inName, Widgets::SliderStyle inStyle, DeclarativeUI::IParameterControllerGenerator* inGenerator)
        : Slider(inName, Attributes(inStyle), inGenerator, 1)
    {
    }
    // Static because it runs while the arguments for the base class are built, before the object
    // exists.
    static Widgets::SSliderAttribute Attributes(Widgets::SliderStyle inStyle)
    {
        Widgets::SSliderAttribute attributes;
        attributes.mStyle = inStyle;
        return attributes;
    }
    void mouseDown(const juce::MouseEvent& inEvent) override { Record("down", inEvent); }
    void mouseUp(const juce::MouseEvent& inEvent) override { Record("up", inEvent); }
    void mouseExit(const juce::MouseEvent&) override { gMouse.push_back("exit " + getName().toStdString()); }

private:
    // Positions are local to the slider that gets the event, so they show whether the selector
    // converted them.
    void Record(const char* inWhat, const juce::MouseEvent& inEvent)
    {
        gMouse.push_back(std::string(inWhat) + " " + getName().toStdString() + " " +
                         std::to_string(inEvent.getPosition().x) + "," + std::to_string(inEvent.getPosition().y));
    }
};

// The same idea for the parameter slider, but without positions: only the order and the receiver
// are recorded.
class RecordingParamSlider : public ISlider
{
public:
    RecordingParamSlider(const std::string& inName, int32_t inOrientation, DeclarativeUI::IParameterControllerGenerator* inGenerator)
        : ISlider(inName, Attributes(inOrientation), inGenerator, {1})
    {
    }
    static ISliderAttribute Attributes(int32_t inOrientation)
    {
        ISliderAttribute attributes;
        attributes.mOrientation = inOrientation;
        return attributes;
    }
    void mouseDown(const juce::MouseEvent&) override { gMouse.push_back("down " + getName().toStdString()); }
    void mouseUp(const juce::MouseEvent&) override { gMouse.push_back("up " + getName().toStdString()); }
    void mouseExit(const juce::MouseEvent&) override { gMouse.push_back("exit " + getName().toStdString()); }
};

// Four controls side by side (x = 0, 10, 20, 30; 10 by 10) in a parent of 40 by 40.
class ClickAndDragSelectorTest : public ::testing::Test
{
protected:
    ClickAndDragSelectorTest()
    {
        gMouse.clear();
        mContext.mGenerator.mValues[1] = 0.25f;
        mParent.setBounds(0, 0, 40, 40);
        mParent.setVisible(true);
        mContext.mShared.mComponents["parent"] = &mParent;
    }
    // The children go while the generator in mContext, which the sliders were given, is still
    // alive.
    ~ClickAndDragSelectorTest() override { mParent.ClearChildren(); }
    // Bounds are set after adding and may be replaced by the caller for another layout. Click on
    // press is switched on because the selector refuses a button without it.
    template <class T> T& Place(T* inControl, int32_t inColumn)
    {
        mParent.AddChild(inControl);
        mParent.addAndMakeVisible(inControl);
        inControl->setBounds(10 * inColumn, 0, 10, 10);
        inControl->setVisible(true);
        inControl->SetClickOnPress(true);
        return *inControl;
    }
    std::unique_ptr<ClickAndDragSelector> Make(const std::string& inChildren = "<children component='c0'/><children component='c1'/>"
                                                                              "<children component='c2'/><children component='c3'/>")
    {
        return ClickAndDragSelector::Create(
            mContext.Node("<click_and_drag_selector title='cd' parent-name='parent'>" + inChildren +
                          "</click_and_drag_selector>"),
            "cd", mContext.mShared);
    }
    // A drag event of the origin at inAt (parent coordinates), pressed at inDown.
    static juce::MouseEvent Drag(SmartComponent& inOrigin, juce::Point<int> inAt, juce::Point<int> inDown, bool inShift = false)
    {
        // Events carry positions local to their origin, so the origin's place in the parent is
        // subtracted. With an origin at (10, 0), the parent point (15, 5) becomes (5, 5).
        const juce::Point<int> offset = inOrigin.getPosition();
        const auto mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                             (inShift ? juce::ModifierKeys::shiftModifier : 0));
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), (inAt - offset).toFloat(), mods,
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &inOrigin, &inOrigin, now, (inDown - offset).toFloat(),
                                now, 1, true);
    }
    // One digit per button from c0 to c3, 1 for on. The cast is not checked, so all four controls
    // must exist and be buttons.
    std::string States()
    {
        std::string text;
        for (int i = 0; i < 4; ++i)
            text += dynamic_cast<Button*>(mParent.GetChild("c" + std::to_string(i), false))->GetToggleState() ? '1' : '0';
        return text;
    }

    ActionTest::Context mContext;
    SmartComponent mParent{"parent"};
};

TEST_F(ClickAndDragSelectorTest, DraggingOverButtonsCopiesThePressedButtonsState)
{
    struct Case
    {
        const char* mStart;
        const char* mAfter;
        size_t mDragLines;
    };
    // The press toggles the first button; its new state is painted over the others, and a
    // button already in that state is neither set nor logged.
    const Case cases[] = {{"0000", "1111", 3}, {"1111", "0000", 3}, {"0101", "1111", 1}, {"1010", "0000", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mStart);
        // The buttons are rebuilt for each case. The selector of the previous round is already
        // gone, as it lives inside the loop body.
        mParent.ClearChildren();
        for (int i = 0; i < 4; ++i)
        {
            auto& button = Place(new Button("c" + std::to_string(i), true), i);
            // A button is hit where it paints.
            button.SetBackgroundColour(juce::Colours::grey);
            button.SetToggleState(c.mStart[i] == '1');
        }
        auto selector = Make();
        ::Talvesk::Test::LogCapture capture("gui info\n");
        auto& first = *mParent.GetChild("c0", false);
        ::Talvesk::Test::MouseSynth(first).Down({5.0f, 5.0f});
        // The first point is still on c0 and must add no line; the other three lie in one column
        // each.
        for (int x : {8, 15, 25, 35})
            selector->OnMouseDrag(first, Drag(first, {x, 5}, {5, 5}));
        EXPECT_EQ(States(), c.mAfter);
        EXPECT_EQ(capture.Matching("Drag on button c0->").size(), c.mDragLines);
        selector->OnMouseUp(first, Drag(first, {35, 5}, {5, 5}));
        // -1 is the value when no gesture is running.
        EXPECT_FLOAT_EQ(selector->GetDragValue(), -1.0f);
    }
}

TEST_F(ClickAndDragSelectorTest, VerticalSlidersAreDrawnLikeACurveAndEachTouchedOneIsReleasedOnce)
{
    for (int i = 0; i < 4; ++i)
        Place(new RecordingSlider("c" + std::to_string(i), Widgets::kVerticalFader, &mContext.mGenerator), i);
    auto selector = Make();
    auto& first = *mParent.GetChild("c0", false);
    EXPECT_FALSE(dynamic_cast<Widgets::Slider&>(first).mUnboundedDrag);
    // The click starts the gesture and takes the drag value from the clicked slider's parameter.
    selector->onSmartComponentClicked(first, Drag(first, {5, 5}, {5, 5}));
    EXPECT_FLOAT_EQ(selector->GetDragValue(), 0.25f);
    // On the first slider: nothing to hand out yet.
    selector->OnMouseDrag(first, Drag(first, {6, 5}, {5, 5}));
    EXPECT_TRUE(gMouse.empty());
    // Below the row: the column of the pointer still counts.
    selector->OnMouseDrag(first, Drag(first, {15, 30}, {5, 5}));
    EXPECT_EQ(gMouse, (std::vector<std::string>{"exit c0", "down c1 5,30"}));
    gMouse.clear();
    // With shift the current slider keeps the presses wherever the pointer goes.
    selector->OnMouseDrag(first, Drag(first, {25, 5}, {5, 5}, true));
    EXPECT_EQ(gMouse, (std::vector<std::string>{"exit c0", "down c1 15,5"}));
    gMouse.clear();
    selector->OnMouseDrag(first, Drag(first, {25, 5}, {5, 5}));
    // Back on the first slider: it takes presses as well.
    selector->OnMouseDrag(first, Drag(first, {5, 5}, {5, 5}));
    EXPECT_EQ(gMouse, (std::vector<std::string>{"exit c0", "down c2 5,5", "down c0 5,5"}));
    // The first slider now gets its values through handed-over presses, so its own dragging has to
    // be off.
    EXPECT_TRUE(dynamic_cast<Widgets::Slider&>(first).mDragDisabled);
    gMouse.clear();
    selector->OnMouseUp(first, Drag(first, {5, 5}, {5, 5}));
    // c1 was pressed twice and is still released once. The positions are local again: 5 - 10 = -5
    // and 5 - 20 = -15. No release is handed to c0, although it took a press too.
    EXPECT_EQ(gMouse, (std::vector<std::string>{"up c1 -5,5", "up c2 -15,5"}));
    gMouse.clear();
    // The list of touched sliders is used up by the first release, so a second one hands out
    // nothing.
    selector->OnMouseUp(first, Drag(first, {5, 5}, {5, 5}));
    EXPECT_TRUE(gMouse.empty());
}

// Real faders at cursor size 0 under real mouse events: a press alone never jumps, yet a drag
// across the row draws it like a curve; the first fader keeps its tooltip until the release.
TEST_F(ClickAndDragSelectorTest, ARowOfFadersIsDrawnLikeACurveThroughTheirOwnPresses)
{
    mParent.setBounds(0, 0, 40, 100);
    for (int i = 0; i < 4; ++i)
    {
        // Each fader has its own parameter, i + 1, so that one drag can leave a different value in
        // each. The value is set before the fader is built.
        mContext.mGenerator.mValues[i + 1] = 0.25f;
        Widgets::SSliderAttribute attributes;
        attributes.mStyle = Widgets::kVerticalFader;
        auto& fader = Place(
            new Widgets::Slider("c" + std::to_string(i), attributes, &mContext.mGenerator, i + 1),
            i);
        fader.setBounds(10 * i, 0, 10, 100);
    }
    // The test never calls the selector, but the object must stay alive: it is what turns the drag
    // on the first fader into presses on the others.
    auto selector = Make();
    const auto value = [&](int inFader) { return mContext.mGenerator.Latest(inFader + 1).mValue; };
    auto& first = dynamic_cast<Widgets::Slider&>(*mParent.GetChild("c0", false));
    // Counts the hides, whatever order the fader's listeners hear its events in.
    struct Tooltips : DeclarativeUI::ParamTooltipManager
    {
        using ParamTooltipManager::ParamTooltipManager;
        void HideTooltip(int inDelayMs) override
        {
            // Counts first and then passes the call on, so the manager's own hover state still
            // changes and can be checked below.
            ++mHides;
            ParamTooltipManager::HideTooltip(inDelayMs);
        }
        int mHides = 0;
    } tooltips(&mParent);
    tooltips.Watch(first, &first);
    ::Talvesk::Test::MouseSynth mouse(first);
    // The fader's own press: no jump at cursor size 0.
    mouse.Down({5.0f, 50.0f});
    EXPECT_FLOAT_EQ(value(0), 0.25f);
    struct Step
    {
        juce::Point<float> mAt;
        int mFader;
        float mValue;
    };
    // The faders are 100 high with the maximum at the top, so the value is (100 - y) / 100: y = 20
    // gives 0.8 and y = 60 gives 0.4.
    const Step steps[] = {
        {{15.0f, 20.0f}, 1, 0.8f},
        {{25.0f, 60.0f}, 2, 0.4f},
        // Below the row, in the last column.
        {{35.0f, 100.0f}, 3, 0.0f},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mFader);
        mouse.Drag(step.mAt);
        EXPECT_NEAR(value(step.mFader), step.mValue, 1e-4f);
        // The pointer has left the first fader, yet that one must remain the hovered component for
        // as long as the button is held.
        EXPECT_EQ(tooltips.GetHoveredComponent(), &first);
    }
    mouse.Up({35.0f, 100.0f});
    EXPECT_EQ(tooltips.mHides, 0);
    // Leaving it after the release hides it as usual.
    mouse.Exit({35.0f, 100.0f});
    EXPECT_EQ(tooltips.mHides, 1);
    EXPECT_EQ(tooltips.GetHoveredComponent(), nullptr);
    // After the gesture a touched fader's own press does not jump.
    auto& second = dynamic_cast<Widgets::Slider&>(*mParent.GetChild("c1", false));
    ::Talvesk::Test::MouseSynth(second).Click({5.0f, 90.0f});
    // A jump to y = 90 would give 0.1. The value drawn during the gesture stays, so the selector's
    // way of pressing does not outlast the release.
    EXPECT_NEAR(value(1), 0.8f, 1e-4f);
}

TEST_F(ClickAndDragSelectorTest, HorizontalParameterSlidersSearchTheColumnOfThePress)
{
    for (int i = 0; i < 2; ++i)
    {
        auto& slider = Place(new RecordingParamSlider("c" + std::to_string(i), 1, &mContext.mGenerator), 0);
        // Replaces the bounds from Place: two rows, each 40 wide and 10 high, stacked instead of
        // side by side.
        slider.setBounds(0, 10 * i, 40, 10);
    }
    auto selector = Make("<children component='c0'/><children component='c1'/>");
    auto& first = *mParent.GetChild("c0", false);
    selector->onSmartComponentClicked(first, Drag(first, {5, 5}, {5, 5}));
    EXPECT_FLOAT_EQ(selector->GetDragValue(), 0.25f);
    // Past the right edge, on the row of the second slider.
    selector->OnMouseDrag(first, Drag(first, {60, 15}, {5, 5}));
    EXPECT_EQ(gMouse, (std::vector<std::string>{"exit c0", "down c1"}));
    gMouse.clear();
    selector->OnMouseUp(first, Drag(first, {60, 15}, {5, 5}));
    EXPECT_EQ(gMouse, std::vector<std::string>{"up c1"});
}

TEST_F(ClickAndDragSelectorTest, BuildErrorsAndDeletion)
{
    Place(new Button("c0", true), 0);
    // Undoes the click on press that Place switched on, which makes c1 the button that the last
    // case refuses.
    Place(new Button("c1", true), 1).SetClickOnPress(false);
    struct Case
    {
        const char* mXml;
        const char* mError;
    };
    // The cases follow one another through the build: parent name given, parent found, child name
    // given, child found, button usable. Each one passes the earlier checks and fails at its own.
    const Case cases[] = {
        {"<click_and_drag_selector title='cd'/>", "Attribute (parent-name) required not defined"},
        {"<click_and_drag_selector title='cd' parent-name='nowhere'/>",
         "Parentcomponent nowhere not found for ClickAndDragSelector cd"},
        {"<click_and_drag_selector title='cd' parent-name='parent'><children/></click_and_drag_selector>",
         "Attribute (component) required not defined"},
        {"<click_and_drag_selector title='cd' parent-name='parent'><children component='c9'/></click_and_drag_selector>",
         "Child component c9 not found for ClickAndDragSelector cd"},
        {"<click_and_drag_selector title='cd' parent-name='parent'><children component='c1'/></click_and_drag_selector>",
         "Button c1 should be istrigonmousedown=\"1\" to be used on ClickAndDragSelector"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mError);
        EXPECT_EQ(ActionTest::ErrorOf([&] { ClickAndDragSelector::Create(mContext.Node(c.mXml), "cd", mContext.mShared); }),
                  c.mError);
    }
    auto selector = Make("<children component='c0'/>");
    EXPECT_EQ(selector->GetChildren().size(), 1u);
    // The selector must drop a child that is deleted elsewhere, or its list would keep a pointer
    // to a dead component.
    mParent.DeleteChild(mParent.GetChild("c0", false));
    EXPECT_TRUE(selector->GetChildren().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
