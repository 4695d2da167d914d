/*
 * Drives SmartComponent with mouse events, key presses and state changes, and compares what comes
 * out: listener hooks, signals caught by probes, child bounds, log lines and opened links.
 * RecordingListener writes each hook as name:hook into a vector that several listeners can share,
 * so the choice of hooks and their order across listeners are checked as one list. EventAt builds
 * the mouse events. Several tests run a table of cases and make a new component for each, so that
 * no state carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::SignalProbe;

// Records the hooks it receives, and may refuse visibility changes.
class RecordingListener : public ISmartComponentListener
{
public:
    // Without inLog the listener writes to its own vector; a vector passed in is not owned and
    // must outlive the listener. The defaults also allow an array of listeners to be created and
    // named afterwards.
    explicit RecordingListener(std::string inName = "rec", std::vector<std::string>* inLog = nullptr)
        : ISmartComponentListener(inName), mLog(inLog != nullptr ? inLog : &mOwnLog), mName(inName)
    {
    }
    void onSmartComponentClicked(SmartComponent&, const juce::MouseEvent&) override { Add("click"); }
    void OnDoubleClick(SmartComponent&, const juce::MouseEvent&) override { Add("double"); }
    void OnMouseEnter(SmartComponent&, const juce::MouseEvent&) override { Add("enter"); }
    void OnMouseExit(SmartComponent&, const juce::MouseEvent&) override { Add("exit"); }
    void OnMouseDown(SmartComponent&, const juce::MouseEvent&) override { Add("down"); }
    void OnMouseUp(SmartComponent&, const juce::MouseEvent&) override { Add("up"); }
    void OnMouseDrag(SmartComponent&, const juce::MouseEvent&) override { Add("drag"); }
    void OnMouseMove(SmartComponent&, const juce::MouseEvent&) override { Add("move"); }
    void OnReturnKeyPressed(SmartComponent&) override { Add("return"); }
    bool CanChangeVisibility(SmartComponent&, bool) override
    {
        // The question is recorded before the answer, so a refusing listener shows up in the log
        // too.
        Add("ask");
        return mAllowVisibility;
    }
    void OnDeleted(SmartComponent&) override { Add("deleted"); }

    void Add(const std::string& inWhat) { mLog->push_back(mName + ":" + inWhat); }
    std::vector<std::string> mOwnLog;
    std::vector<std::string>* mLog;
    std::string mName;
    bool mAllowVisibility = true;
};

class SmartComponentTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

// The point is relative to inComponent, which is both target and originator. Position and time of
// the press equal the current ones, with one click and no drag, so the event fits a press and
// release on the spot.
juce::MouseEvent EventAt(juce::Component& inComponent, float inX, float inY)
{
    const juce::Time now;
    const juce::Point<float> at(inX, inY);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &inComponent,
                            &inComponent, now, at, now, 1, false);
}

TEST_F(SmartComponentTest, VisibilityVetoAndPriorStateGiveSignals)
{
    // The signals follow the request and the state before it, not the outcome. In the first row
    // hiding is refused and the component stays visible, yet all three hiding signals go out. A
    // SwitchTo signal appears only where the request differs from mVisibleBefore.
    struct Case
    {
        bool mVisibleBefore;
        bool mRequest;
        bool mAllow;
        bool mVisibleAfter;
        std::vector<std::string> mSignals;
    };
    const Case cases[] = {
        {true, false, false, true, {"VisibilityChanged(0)", "IsNotVisible", "SwitchToNotVisible"}},
        {true, false, true, false, {"VisibilityChanged(0)", "IsNotVisible", "SwitchToNotVisible"}},
        {false, false, true, false, {"VisibilityChanged(0)", "IsNotVisible"}},
        {true, true, true, true, {"VisibilityChanged(1)", "IsVisible"}},
        {false, true, true, true, {"VisibilityChanged(1)", "IsVisible", "SwitchToVisible"}},
        {false, true, false, false, {"VisibilityChanged(1)", "IsVisible", "SwitchToVisible"}},
    };
    for (const Case& c : cases)
    {
        SmartComponent component("c");
        // The qualified call sets the starting state through the JUCE base, past the override that
        // asks listeners and sends signals.
        component.juce::Component::setVisible(c.mVisibleBefore);
        RecordingListener refusing("a");
        RecordingListener asked("b");
        refusing.mAllowVisibility = c.mAllow;
        component.AddListener(&refusing);
        component.AddListener(&asked);
        SignalProbe probe;
        for (const char* name : {"VisibilityChanged"})
            ASSERT_TRUE(probe.Watch<void(int)>(component, name));
        // These signals carry no argument, so they are watched with another signature than
        // VisibilityChanged.
        for (const char* name : {"IsVisible", "IsNotVisible", "SwitchToVisible", "SwitchToNotVisible"})
            ASSERT_TRUE(probe.Watch<void()>(component, name));
        component.setVisible(c.mRequest);
        EXPECT_EQ(component.isVisible(), c.mVisibleAfter);
        EXPECT_EQ(probe.Events(), c.mSignals) << c.mVisibleBefore << c.mRequest << c.mAllow;
        // Every listener is asked, also after one refused.
        EXPECT_EQ(asked.mOwnLog, std::vector<std::string>{"b:ask"});
    }
}

TEST_F(SmartComponentTest, MouseAcceptDecidesTheHooks)
{
    struct Case
    {
        bool mEnabled;
        bool mReactWhenDisabled;
        bool mClickOnPress;
        std::vector<std::string> mHooks;
    };
    // Enter, exit and double click reach the listener in every row. Down, click, up, move and drag
    // need the component to be enabled or to react when disabled. The click hook comes on release,
    // just before up, or with click on press already before down.
    const Case cases[] = {
        {true, false, false, {"r:down", "r:click", "r:up", "r:move", "r:drag", "r:enter", "r:exit", "r:double"}},
        {true, false, true, {"r:click", "r:down", "r:up", "r:move", "r:drag", "r:enter", "r:exit", "r:double"}},
        {false, false, false, {"r:enter", "r:exit", "r:double"}},
        {false, false, true, {"r:enter", "r:exit", "r:double"}},
        {false, true, false, {"r:down", "r:click", "r:up", "r:move", "r:drag", "r:enter", "r:exit", "r:double"}},
    };
    for (const Case& c : cases)
    {
        SmartComponent component("c");
        component.setBounds(0, 0, 20, 20);
        component.setEnabled(c.mEnabled);
        component.SetReactToMouseWhenDisabled(c.mReactWhenDisabled);
        component.SetClickOnPress(c.mClickOnPress);
        RecordingListener listener("r");
        component.AddListener(&listener);
        SignalProbe probe;
        ASSERT_TRUE(probe.Watch<void(const std::string&)>(component, "MouseDown"));
        ASSERT_TRUE(probe.Watch<void()>(component, "MouseDownVoid"));
        ASSERT_TRUE(probe.Watch<void(int)>(component, "MouseClick"));
        ASSERT_TRUE(probe.Watch<void(int)>(component, "ComponentDraggedY"));
        // The two coordinates differ so that ComponentDraggedY(7) can only have come from y.
        const juce::MouseEvent event = EventAt(component, 3.0f, 7.0f);
        component.mouseDown(event);
        component.mouseUp(event);
        component.mouseMove(event);
        component.mouseDrag(event);
        component.mouseEnter(event);
        component.mouseExit(event);
        component.mouseDoubleClick(event);
        EXPECT_EQ(listener.mOwnLog, c.mHooks);
        // The signals go out whether or not the component accepts the mouse.
        EXPECT_EQ(probe.Events(), (std::vector<std::string>{"MouseDown(c)", "MouseDownVoid",
                                                            "MouseClick(1)", "MouseClick(0)",
                                                            "ComponentDraggedY(7)"}));
    }
}

TEST_F(SmartComponentTest, ListenersInAddressOrderOnceEachAndForgottenBothWays)
{
    std::vector<std::string> log;
    // One array gives the listeners rising addresses; separate objects would have no order the
    // test could rely on.
    auto listeners = std::make_unique<RecordingListener[]>(3);
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
    {
        listeners[i].mName = names[i];
        listeners[i].mLog = &log;
    }
    SmartComponent component("c");
    component.setBounds(0, 0, 10, 10);
    // Registration order reversed: the address order wins.
    component.AddListener(&listeners[2]);
    component.AddListener(&listeners[0]);
    component.AddListener(&listeners[1]);
    // Adding the same listener again has no effect: x gets the enter hook once.
    component.AddListener(&listeners[0]);
    component.mouseEnter(EventAt(component, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"x:enter", "y:enter", "z:enter"}));

    log.clear();
    {
        RecordingListener followsThree("t", &log);
        // Both components die before the listener, as locals are destroyed in reverse order, while
        // the outer component outlives it. The scope's end therefore covers forgetting in both
        // directions.
        SmartComponent a("a");
        SmartComponent b("b");
        a.AddListener(&followsThree);
        b.AddListener(&followsThree);
        component.AddListener(&followsThree);
        EXPECT_EQ(followsThree.GetFollowedComponents().size(), 3u);
        {
            auto dying = std::make_unique<SmartComponent>("d");
            dying->AddListener(&followsThree);
            // The dying component calls OnDeleted and leaves the followed set, which goes from
            // four back to three.
            dying.reset();
            EXPECT_EQ(followsThree.GetFollowedComponents().size(), 3u);
            EXPECT_EQ(log, std::vector<std::string>{"t:deleted"});
        }
    }
    // The destroyed listener is gone from the component.
    log.clear();
    // A listener that had not removed itself in its destructor would be called here through a
    // dangling pointer.
    component.mouseExit(EventAt(component, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"x:exit", "y:exit", "z:exit"}));
}

TEST_F(SmartComponentTest, ReturnKeyClicksOnceOrReachesTheListener)
{
    SmartComponent component("c");
    component.setBounds(0, 0, 10, 10);
    RecordingListener listener("r");
    component.AddListener(&listener);
    // By default the return key plays a whole click, with the hooks in mouse order, and counts as
    // handled.
    EXPECT_TRUE(component.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(listener.mOwnLog, (std::vector<std::string>{"r:down", "r:click", "r:up"}));
    listener.mOwnLog.clear();
    component.SetReturnKeyClicks(false);
    // With clicking off the listener still hears of the key, but false is returned, so JUCE can
    // offer the key to other components.
    EXPECT_FALSE(component.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(listener.mOwnLog, std::vector<std::string>{"r:return"});
}

TEST_F(SmartComponentTest, ChildLookupTexts)
{
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    SmartComponent parent("panel");
    parent.setBounds(0, 0, 100, 100);
    auto* middle = new SmartComponent("middle");
    parent.AddChild(middle);
    auto* deep = new SmartComponent("deep");
    middle->AddChild(deep);
    // The search goes down through middle, as deep is not a direct child of the panel.
    EXPECT_EQ(parent.GetChild("deep", true), deep);
    EXPECT_EQ(parent.GetChild("deep", false), nullptr);
    EXPECT_EQ(log.Matching("Child deep not found for component panel - recursive search : 0").size(), 1u);
    // The search also fails inside middle and deep without a line from them. The total of two
    // below is one line for the direct search for deep and one for this call.
    EXPECT_EQ(parent.GetChild("none", true), nullptr);
    // Only the outermost search reports.
    EXPECT_EQ(log.Matching("not found for component").size(), 2u);
    EXPECT_EQ(log.Matching("Child none not found for component panel - recursive search : 1").size(), 1u);

    // Returns the text of the error, or a fixed text if nothing was thrown, so a missing exception
    // shows as an ordinary mismatch.
    const auto errorOf = [&](const std::string& inContext)
    {
        try
        {
            parent.GetRequiredChild("none", true, inContext);
        }
        catch (const CException& error)
        {
            // The message without the throw site the exception appends.
            const std::string text = error.what();
            // Cuts at the last opening parenthesis; if there is none, rfind gives npos and the
            // whole text stays.
            return text.substr(0, text.rfind('('));
        }
        return std::string("no exception");
    };
    EXPECT_EQ(errorOf(""), "[SmartComponent] Mandatory child none not found");
    // A context that is not empty replaces the standard message instead of being added to it.
    EXPECT_EQ(errorOf("the knob panel needs it"), "the knob panel needs it");

    // Taking the child removes it from middle, its direct parent, and passes ownership to the
    // caller, hence the unique_ptr.
    SmartComponent* taken = parent.TakeChild("deep", true);
    ASSERT_EQ(taken, deep);
    std::unique_ptr<SmartComponent> owned(taken);
    EXPECT_EQ(middle->GetChildCount(), 0u);
}

TEST_F(SmartComponentTest, LayoutModesPlaceChildren)
{
    // Declared before the parent, which is given its address, so that it is destroyed after it.
    RenderContext context;
    SmartComponent parent("p");
    parent.SetRenderContext(&context);
    parent.setBounds(0, 0, 200, 100);
    // Mode 0 keeps the bounds. Mode 1 keeps proportions: x is 10 / 200 * 400 = 20 and y is 20 /
    // 100 * 50 = 10. Mode 2 ignores the parent's size and multiplies by the zoom, so 10 becomes 15
    // at 1.5. Mode 3 follows the display scale: at 2 the bounds stay, at 1 they are halved.
    struct Case
    {
        int32_t mMode;
        float mZoom;
        float mRenderScale;
        juce::Rectangle<int> mAfterResize;
    };
    // Child placed at (10, 20, 40, 30) in a 200 x 100 parent, then the parent becomes 400 x 50.
    const Case cases[] = {
        {0, 1.0f, 1.0f, {10, 20, 40, 30}},
        {1, 1.0f, 1.0f, {20, 10, 80, 15}},
        {2, 1.5f, 1.0f, {15, 30, 60, 45}},
        {3, 1.0f, 2.0f, {10, 20, 40, 30}},
        {3, 1.0f, 1.0f, {5, 10, 20, 15}},
    };
    for (const Case& c : cases)
    {
        // Zoom and parent size still hold the previous case's values and must be put back before
        // the child is added, since its reference bounds are recorded then.
        context.mZoom = 1.0f;
        parent.setBounds(0, 0, 200, 100);
        auto* child = new SmartComponent("k");
        child->setBounds(10, 20, 40, 30);
        child->SetLayoutMode(c.mMode);
        parent.addChildComponent(child);
        parent.AddChild(child);
        // Changed only after AddChild, so that the new scale applies to the resize and not to the
        // recorded bounds.
        context.mZoom = c.mZoom;
        context.mLargestDisplayScale = c.mRenderScale;
        parent.setBounds(0, 0, 400, 50);
        EXPECT_EQ(child->getBounds(), c.mAfterResize) << c.mMode;
        // The parent serves all the cases, so the child of this one must go before the next is
        // added.
        parent.ClearChildren();
    }
}

TEST_F(SmartComponentTest, ChildAddedToAParentWithoutSizeKeepsRelativeZero)
{
    // The parent is 0 x 0, so no fraction of it can be formed and zeros are stored instead.
    SmartComponent parent("p");
    auto* child = new SmartComponent("k");
    child->setBounds(10, 20, 40, 30);
    parent.addChildComponent(child);
    parent.AddChild(child);
    const ChildRecord* record = parent.GetChildRecord(child);
    ASSERT_NE(record, nullptr);
    for (double value : {record->mRelX, record->mRelY, record->mRelWidth, record->mRelHeight})
        EXPECT_EQ(value, 0.0);
    EXPECT_EQ(record->mUnscaledWidth, 40.0);
    // Zero times 100 is still zero, so the child collapses at the origin although its unscaled
    // width of 40 was recorded.
    parent.setBounds(0, 0, 100, 100);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(0, 0, 0, 0));
}

TEST_F(SmartComponentTest, ImagesByRole)
{
    SmartComponent component("c");
    // This name is accepted as a path and fills the role without giving a valid image.
    EXPECT_TRUE(component.SetImage("bg-image", "NO_IMAGE"));
    EXPECT_TRUE(component.HasImage("bg-image"));
    EXPECT_FALSE(component.GetImage("bg-image").isValid());
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(component.GetImageSize("bg-image", width, height));
    // A refused path, whether empty or not loadable, leaves the earlier one in place.
    EXPECT_FALSE(component.SetImage("bg-image", ""));
    EXPECT_EQ(component.GetImagePath("bg-image"), "NO_IMAGE");
    EXPECT_FALSE(component.SetImage("bg-image", "no/such/picture.png"));
    EXPECT_EQ(component.GetImagePath("bg-image"), "NO_IMAGE");
    EXPECT_EQ(component.GetImagePath("image"), "");
}

TEST_F(SmartComponentTest, TextChangesOnlyOnANewText)
{
    SmartComponent component("c");
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(component, "TextChanged"));
    ASSERT_TRUE(probe.Watch<void()>(component, "TextChangedVoid"));
    component.SetText("abc");
    // The same text again sends nothing; both expected events belong to the first call.
    component.SetText("abc");
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"TextChanged(abc)", "TextChangedVoid"}));
}

TEST_F(SmartComponentTest, RotationBackToZeroResetsTheTransform)
{
    SmartComponent parent("p");
    auto* child = new SmartComponent("k");
    parent.addChildComponent(child);
    child->setBounds(10, 10, 20, 20);
    child->SetRotation(90.0f);
    child->LayoutChildren();
    EXPECT_TRUE(child->isTransformed());
    child->SetRotation(0.0f);
    // The angle is applied by the layout pass. Back at zero the transform has to be the identity,
    // or JUCE would still report the child as transformed.
    child->LayoutChildren();
    EXPECT_FALSE(child->isTransformed());
    // JUCE parents do not own their children, so this call hands the child over and gets it
    // deleted with the parent.
    parent.AddChild(child);
}

TEST_F(SmartComponentTest, LinksOpenOnlyForHttpAndHttps)
{
    std::vector<std::string> opened;
    // The opener is static and captures a local by reference, so it is cleared below before that
    // local goes away.
    SmartComponent::SetUrlOpener([&](const std::string& inUrl) { opened.push_back(inUrl); });
    for (const char* url : {"https://example.org/a", "file:///etc/passwd", "HTTP://example.org",
                            "javascript:alert(1)", "http://", "/usr/bin/xterm"})
    {
        SmartComponent component("c");
        component.SetUrl(url);
        component.mouseDown(EventAt(component, 0, 0));
    }
    SmartComponent::SetUrlOpener({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "HTTP://example.org"}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
