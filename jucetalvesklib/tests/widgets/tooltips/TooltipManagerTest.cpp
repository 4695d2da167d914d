#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/src/widgets/tooltips/TextTooltipManager.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// The template with a presenter that records what it was asked to show.
class RecordingManager : public TooltipManager<SmartComponent>
{
public:
    using TooltipManager::TooltipManager;
    void ShowTooltip(SmartComponent* inEntry) override
    {
        mShown.push_back(inEntry != nullptr ? inEntry->getName().toStdString() : "null");
    }
    void OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent&) override
    {
        ShowNow(inComponent);
    }
    void OnMouseExit(SmartComponent&, const juce::MouseEvent&) override
    {
        if (mHearsExits)
            HideTooltip(kRefreshMs);
    }
    std::vector<std::string> mShown;
    // False: the exits go elsewhere, as when a menu's window takes the pointer.
    bool mHearsExits = true;
};

class TooltipManagerTest : public ::testing::Test
{
protected:
    juce::MouseEvent Event(juce::Component& inComponent)
    {
        const juce::Time now;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                                juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &inComponent,
                                &inComponent, now, {}, now, 1, false);
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::Component mOwner;
};

TEST_F(TooltipManagerTest, FreshManagersWatchAndShowNothing)
{
    RecordingManager manager(&mOwner);
    TextTooltipManager text(&mOwner);
    ParamTooltipManager param(nullptr);
    EXPECT_EQ(manager.GetListenerName(), "Tooltip_Listener");
    EXPECT_EQ(text.GetListenerName(), "Tooltip_Listener");
    EXPECT_EQ(param.GetListenerName(), "Tooltip_Listener");
    EXPECT_TRUE(manager.IsEnabled());
    EXPECT_TRUE(param.IsEnabled());
    EXPECT_EQ(manager.GetWatchedCount(), 0u);
    EXPECT_EQ(manager.GetHoveredComponent(), nullptr);
    EXPECT_EQ(manager.GetOwner(), &mOwner);
    EXPECT_EQ(param.GetOwner(), nullptr);
    EXPECT_FALSE(manager.isTimerRunning());
    EXPECT_FALSE(text.isTimerRunning());
    EXPECT_TRUE(manager.GetFollowedComponents().empty());

    // A refresh with nothing hovered shows nothing and keeps the refresh going.
    manager.timerCallback();
    EXPECT_TRUE(manager.mShown.empty());
    EXPECT_TRUE(manager.isTimerRunning());
}

TEST_F(TooltipManagerTest, HoverShowsTheWatchedEntryUntilThePointerLeaves)
{
    RecordingManager manager(&mOwner);
    SmartComponent knob("knob");
    SmartComponent shown("shown");
    EXPECT_TRUE(manager.Watch(knob, &shown));
    EXPECT_FALSE(manager.Watch(knob, &knob));
    EXPECT_TRUE(manager.IsWatched(&knob));
    EXPECT_EQ(manager.GetFollowedComponents().count(&knob), 1u);

    manager.OnMouseEnter(knob, Event(knob));
    EXPECT_EQ(manager.mShown, std::vector<std::string>{"shown"});
    EXPECT_EQ(manager.GetHoveredComponent(), &knob);
    EXPECT_TRUE(manager.isTimerRunning());
    manager.timerCallback();
    EXPECT_EQ(manager.mShown.size(), 2u);

    manager.OnMouseExit(knob, Event(knob));
    EXPECT_EQ(manager.GetHoveredComponent(), nullptr);
    EXPECT_FALSE(manager.isTimerRunning());
}

TEST_F(TooltipManagerTest, HoveredComponentOutsideTheMapIsLogged)
{
    ::Talvesk::Test::LogCapture log;
    RecordingManager manager(&mOwner);
    SmartComponent stray("stray");
    stray.AddListener(&manager);
    manager.OnMouseEnter(stray, Event(stray));
    EXPECT_TRUE(manager.mShown.empty());
    EXPECT_EQ(log.Matching("Component stray not found in map, should never happen").size(), 1u);
    EXPECT_TRUE(manager.isTimerRunning());
}

TEST_F(TooltipManagerTest, EitherSideMayGoFirst)
{
    auto manager = std::make_unique<RecordingManager>(&mOwner);
    auto knob = std::make_unique<SmartComponent>("knob");
    SmartComponent other("other");
    manager->Watch(*knob, knob.get());
    manager->Watch(other, &other);
    manager->OnMouseEnter(*knob, Event(*knob));

    // A deleted component hides its tooltip and leaves the map.
    knob.reset();
    EXPECT_EQ(manager->GetHoveredComponent(), nullptr);
    EXPECT_FALSE(manager->isTimerRunning());
    EXPECT_EQ(manager->GetWatchedCount(), 1u);
    EXPECT_FALSE(manager->IsWatched(knob.get()));

    // A deleted manager is no longer told about the component's events.
    manager.reset();
    other.mouseEnter(Event(other));
}

TEST_F(TooltipManagerTest, DerivedManagersFollowThePointer)
{
    TextTooltipManager text(&mOwner);
    ParamTooltipManager param(&mOwner);
    SmartComponent label("label");
    SmartComponent knob("knob");
    text.Watch(label);
    param.Watch(knob, nullptr);

    text.OnMouseEnter(label, Event(label));
    EXPECT_EQ(text.GetHoveredComponent(), &label);
    text.OnMouseExit(label, Event(label));
    EXPECT_EQ(text.GetHoveredComponent(), nullptr);
    text.OnDoubleClick(label, Event(label));
    EXPECT_EQ(text.GetHoveredComponent(), &label);

    // A drag starts the refresh only when none runs.
    param.OnMouseDrag(knob, Event(knob));
    EXPECT_EQ(param.GetHoveredComponent(), &knob);
    EXPECT_TRUE(param.isTimerRunning());
    param.OnMouseDrag(label, Event(label));
    EXPECT_EQ(param.GetHoveredComponent(), &knob);
    param.OnMouseExit(knob, Event(knob));
    EXPECT_EQ(param.GetHoveredComponent(), nullptr);
    EXPECT_FALSE(param.isTimerRunning());
}

// A component on the screen keeps its tooltip while it has the pointer. When the pointer is
// elsewhere and the exit never reached it (a menu window opened by its click took it), the next
// refresh hides the tooltip instead of keeping it up.
TEST_F(TooltipManagerTest, AComponentOnTheScreenWithoutThePointerLosesItsTooltip)
{
    RecordingManager manager(&mOwner);
    manager.mHearsExits = false;
    SmartComponent knob("knob");
    knob.setBounds(100, 100, 80, 80);
    knob.addToDesktop(0);
    knob.setVisible(true);
    manager.Watch(knob, &knob);
    juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    // Puts the pointer at inAt until the knob knows whether it is over it. A warp to where the
    // pointer already is sends no motion, so each try moves it by a pixel.
    const auto point = [&](juce::Point<float> inAt, bool inOver)
    {
        int tries = 0;
        return ::Talvesk::Test::PumpUntil(
            [&]
            {
                if (tries > 0 && knob.isMouseOver() == inOver)
                    return true;
                mouse.setScreenPosition(inAt + juce::Point<float>(float(tries++ % 2), 0.0f));
                return false;
            },
            5000);
    };
    ASSERT_TRUE(point({140.0f, 140.0f}, true)) << "the pointer never reached the component";

    // The pointer's own enter may have shown it already; a refresh shows it once more.
    manager.OnMouseEnter(knob, Event(knob));
    const size_t shown = manager.mShown.size();
    manager.timerCallback();
    EXPECT_EQ(manager.mShown.size(), shown + 1);
    EXPECT_EQ(manager.GetHoveredComponent(), &knob);
    EXPECT_TRUE(manager.isTimerRunning());

    ASSERT_TRUE(point({400.0f, 400.0f}, false));
    const size_t left = manager.mShown.size();
    manager.timerCallback();
    EXPECT_EQ(manager.mShown.size(), left) << "a tooltip refreshed without the pointer";
    EXPECT_EQ(manager.GetHoveredComponent(), nullptr);
    EXPECT_FALSE(manager.isTimerRunning());

    // Back on it, an enter shows it again and the refresh keeps it.
    ASSERT_TRUE(point({150.0f, 150.0f}, true));
    manager.OnMouseEnter(knob, Event(knob));
    const size_t back = manager.mShown.size();
    EXPECT_GT(back, left);
    manager.timerCallback();
    EXPECT_EQ(manager.mShown.size(), back + 1);
    EXPECT_EQ(manager.GetHoveredComponent(), &knob);
    knob.removeFromDesktop();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
