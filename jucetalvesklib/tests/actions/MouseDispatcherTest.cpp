#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/actions/MouseDispatcher.h"
#include "jucetalvesklib/src/actions/MultiComponentListener.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SmartComponent;
using Test::XmlSnippet;

using ActionTest::ErrorOf;

// Records the mouse calls it receives, with the event's position and component.
class Target : public SmartComponent
{
public:
    Target(const std::string& inName, std::vector<std::string>& ioLog)
        : SmartComponent(inName), mLog(ioLog)
    {
    }
    void mouseDown(const juce::MouseEvent& inEvent) override { Note("down", inEvent); }
    void mouseUp(const juce::MouseEvent& inEvent) override { Note("up", inEvent); }
    void mouseDrag(const juce::MouseEvent& inEvent) override
    {
        // The target is in front while it drags.
        const auto* parent = getParentComponent();
        Note(parent->getChildComponent(parent->getNumChildComponents() - 1) == this ? "drag front"
                                                                                  : "drag behind",
             inEvent);
    }

private:
    void Note(const std::string& inWhat, const juce::MouseEvent& inEvent)
    {
        mLog.push_back(getName().toStdString() + " " + inWhat + " " +
                       inEvent.getPosition().toString().toStdString() +
                       (inEvent.eventComponent == this ? " self" : ""));
    }
    std::vector<std::string>& mLog;
};

class MouseDispatcherFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setBounds(0, 0, 200, 200);
        for (const char* name : {"t1", "t2", "t3", "t4"})
            Add(std::make_unique<Target>(name, mLog));
        Add(std::make_unique<SmartComponent>("mask"));
    }
    void Add(std::unique_ptr<SmartComponent> inComponent)
    {
        inComponent->setBounds(10, 10, 50, 50);
        mRoot.addAndMakeVisible(inComponent.get());
        mShared.mComponents[inComponent->getName().toStdString()] = inComponent.get();
        mOwned.push_back(std::move(inComponent));
    }
    SmartComponent& C(const std::string& inName) { return *mShared.mComponents.at(inName); }
    MouseDispatcher& Build(const std::string& inXml)
    {
        XmlSnippet xml(inXml);
        mDispatcher = MouseDispatcher::Create(*xml.Root(), "md", mShared);
        return *mDispatcher;
    }
    juce::MouseEvent Event(juce::ModifierKeys inMods)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {7.0f, 3.0f},
                                inMods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &C("mask"), &C("mask"),
                                juce::Time(), {}, juce::Time(), 1, false);
    }

    DeclarativeUI::SShared mShared;
    SmartComponent mRoot{"root"};
    std::vector<std::string> mLog;
    std::vector<std::unique_ptr<SmartComponent>> mOwned;
    std::unique_ptr<MouseDispatcher> mDispatcher;
};

const std::string kFourTargets =
    "<mouse_dispatcher mask-name=\"mask\">"
    "<smartcomponent title=\"t1\" event_type=\"left_click\"/>"
    "<smartcomponent title=\"t2\" event_type=\"right_click\"/>"
    "<smartcomponent title=\"t3\" event_type=\"RIGHT_CLICK\"/>"
    "<smartcomponent title=\"t4\" event_type=\"\"/></mouse_dispatcher>";

TEST_F(MouseDispatcherFixture, ButtonsSelectTheirTargetsRightFirst)
{
    using Mods = juce::ModifierKeys;
    const struct
    {
        int mFlags;
        std::vector<std::string> mExpected;
    } cases[] = {
        {Mods::rightButtonModifier, {"t2 down 7, 3"}},
        // Only exactly "right_click" is a right-button target.
        {Mods::leftButtonModifier, {"t1 down 7, 3", "t3 down 7, 3", "t4 down 7, 3"}},
        {Mods::leftButtonModifier | Mods::rightButtonModifier,
         {"t2 down 7, 3", "t1 down 7, 3", "t3 down 7, 3", "t4 down 7, 3"}},
        {Mods::middleButtonModifier, {}},
    };
    MouseDispatcher& dispatcher = Build(kFourTargets);
    for (const auto& c : cases)
    {
        mLog.clear();
        dispatcher.onSmartComponentClicked(C("mask"), Event(Mods(c.mFlags)));
        EXPECT_EQ(mLog, c.mExpected) << c.mFlags;
    }
    mLog.clear();
    dispatcher.OnMouseUp(C("mask"), Event(Mods(Mods::rightButtonModifier)));
    EXPECT_EQ(mLog, std::vector<std::string>{"t2 up 7, 3"});
    // A target's own events are not forwarded.
    mLog.clear();
    dispatcher.onSmartComponentClicked(C("t1"), Event(Mods(Mods::rightButtonModifier)));
    EXPECT_TRUE(mLog.empty());
}

TEST_F(MouseDispatcherFixture, DragsBringEachTargetForwardThenTheMaskBack)
{
    MouseDispatcher& dispatcher = Build(kFourTargets);
    dispatcher.OnMouseDrag(C("mask"), Event(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    // Positions stay relative to the mask, whose event it remains.
    EXPECT_EQ(mLog, (std::vector<std::string>{"t1 drag front 7, 3", "t3 drag front 7, 3",
                                              "t4 drag front 7, 3"}));
    EXPECT_EQ(mRoot.getChildComponent(mRoot.getNumChildComponents() - 1), &C("mask"));
}

TEST_F(MouseDispatcherFixture, DeletedMaskOrTargetsAreForgotten)
{
    MouseDispatcher& dispatcher = Build(kFourTargets);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::MouseEvent event = Event(left);
    mOwned.erase(mOwned.begin()); // t1
    dispatcher.onSmartComponentClicked(C("mask"), event);
    EXPECT_EQ(mLog, (std::vector<std::string>{"t3 down 7, 3", "t4 down 7, 3"}));
    mOwned.pop_back(); // the mask
    EXPECT_EQ(dispatcher.GetMask(), nullptr);
    EXPECT_TRUE(dispatcher.GetTargets().empty());
    EXPECT_TRUE(dispatcher.GetFollowedComponents().empty());
}

TEST_F(MouseDispatcherFixture, BuildErrors)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<mouse_dispatcher/>", "Attribute (mask-name) required not defined"},
        {"<mouse_dispatcher mask-name=\"x\"/>", "Maskcomponent x not found for MouseDispatcher md"},
        {"<mouse_dispatcher mask-name=\"mask\"><target/></mouse_dispatcher>",
         "[MOUSE DISPATCHER] Unknown node target"},
        {"<mouse_dispatcher mask-name=\"mask\"><smartcomponent event_type=\"\"/></mouse_dispatcher>",
         "Attribute (title) required not defined"},
        {"<mouse_dispatcher mask-name=\"mask\"><smartcomponent title=\"zz\" event_type=\"\"/>"
         "</mouse_dispatcher>",
         "The MouseDispatcher target component zz has not been found."},
        {"<mouse_dispatcher mask-name=\"mask\"><smartcomponent title=\"t1\"/></mouse_dispatcher>",
         "Attribute (event_type) required not defined"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ErrorOf([&] { Build(xml); }), message) << xml;
}

class MultiListenerFixture : public MouseDispatcherFixture
{
protected:
    MultiComponentListener& BuildList(const std::string& inXml)
    {
        XmlSnippet xml(inXml);
        mList = MultiComponentListener::Create(*xml.Root(), "ml", mShared);
        mProbe = std::make_unique<::Talvesk::Test::SignalProbe>();
        EXPECT_TRUE(mProbe->Watch<void(int)>(*mList, "sendfirstvisible"));
        return *mList;
    }
    void TearDown() override
    {
        mProbe.reset();
        mList.reset();
    }
    std::unique_ptr<MultiComponentListener> mList;
    std::unique_ptr<::Talvesk::Test::SignalProbe> mProbe;
};

TEST_F(MultiListenerFixture, EmitsThePositionOfTheFirstVisible)
{
    BuildList("<multicomponentlistener><smartcomponent title=\"t1\"/>"
              "<smartcomponent title=\"t2\"/><smartcomponent title=\"t3\"/>"
              "</multicomponentlistener>");
    C("t1").setVisible(false);
    C("t2").setVisible(false);
    mProbe->Clear();
    C("t2").setVisible(true);
    C("t3").setVisible(false);
    C("t2").setVisible(false);
    EXPECT_EQ(mProbe->Events(),
              (std::vector<std::string>{"sendfirstvisible(1)", "sendfirstvisible(1)"}));
    mProbe->Clear();
    mOwned.erase(mOwned.begin() + 2); // t3
    C("t1").setVisible(true);
    EXPECT_TRUE(mProbe->Events().empty());
    EXPECT_TRUE(mList->GetComponents().empty());
    EXPECT_TRUE(mList->GetFollowedComponents().empty());
}

TEST_F(MultiListenerFixture, GeneratedChildrenAreWatchedInOrder)
{
    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("N", "unset", false);
    MultiComponentListener& list =
        BuildList("<multicomponentlistener><replace src=\"N\" from=\"3\" to=\"1\"/>"
                  "<smartcomponent title=\"t${N}\"/></multicomponentlistener>");
    ASSERT_EQ(list.GetComponents(),
              (std::vector<SmartComponent*>{&C("t3"), &C("t2"), &C("t1")}));
    EXPECT_EQ(mShared.mStringConstants.at("N"), "unset");
    C("t3").setVisible(false);
    EXPECT_EQ(mProbe->Events(), std::vector<std::string>{"sendfirstvisible(1)"});

    const std::pair<std::string, std::string> cases[] = {
        {"<multicomponentlistener><other/></multicomponentlistener>",
         "[MultiComponentListener] Unknown node other"},
        {"<multicomponentlistener><smartcomponent/></multicomponentlistener>",
         "Attribute (title) required not defined"},
        {"<multicomponentlistener><smartcomponent title=\"zz\"/></multicomponentlistener>",
         "The component zz has not been found."},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ErrorOf([&] { BuildList(xml); }), message) << xml;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
