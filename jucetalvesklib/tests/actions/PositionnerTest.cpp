/*
 * Checks two actions that place components: one applies named layouts stored as fractions of a
 * parent's size, the other puts a target beside a reference component by rules. The fixture owns a
 * small component tree and registers each component by name in mShared, where the actions look
 * them up. A test builds an action from XML, changes sizes, visibility or a parameter, lets the
 * action run, and compares bounds. The tree must exist before an action is built, since names are
 * resolved and fractions taken at that moment. Later tests delete components under a live action
 * and expect it to drop them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/actions/Positionner.h"
#include "jucetalvesklib/src/actions/RelativePositionner.h"
#include "testsupport/widgets/FakeTableControllerGenerator.h"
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

// Records visibility requests and moves of the components it watches, in order.
class EventRecorder : public ISmartComponentListener
{
public:
    // Answers true to each visibility request, so recording does not hold back the change. Moves
    // are noted after the fact, which makes mEvents show the order of the two.
    EventRecorder() : ISmartComponentListener("recorder") {}
    bool CanChangeVisibility(SmartComponent& inComponent, bool inVisible) override
    {
        mEvents.push_back(inComponent.getName().toStdString() + (inVisible ? " show" : " hide"));
        return true;
    }
    void OnMoved(SmartComponent& inComponent) override
    {
        mEvents.push_back(inComponent.getName().toStdString() + " move");
    }
    std::vector<std::string> mEvents;
};

// A root of 200 x 100 holding a (10, 20, 30 x 10), b (0, 0, 20 x 10) and c, all registered.
class PositionnerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = std::make_unique<SmartComponent>("root");
        mRoot->setBounds(0, 0, 200, 100);
        mShared.mComponents["root"] = mRoot.get();
        Add("a", {10, 20, 30, 10});
        Add("b", {0, 0, 20, 10});
        Add("c", {0, 0, 20, 10});
        mShared.mControllerGenerator = &mGenerator;
    }
    // The action goes before the children it refers to. Running this twice is harmless, which
    // DeletionDisablesForGood relies on when it calls it by hand.
    void TearDown() override
    {
        mAction.reset();
        mChildren.clear();
    }
    // The root gets a plain pointer and mShared another; ownership stays in mChildren, so erasing
    // an entry there deletes the component. Adding a name again points mShared to the new
    // component while the older one stays in mChildren.
    SmartComponent& Add(const std::string& inName, juce::Rectangle<int> inBounds)
    {
        auto child = std::make_unique<SmartComponent>(inName);
        child->setBounds(inBounds);
        mRoot->addAndMakeVisible(child.get());
        mShared.mComponents[inName] = child.get();
        mChildren.push_back(std::move(child));
        return *mChildren.back();
    }
    SmartComponent& C(const std::string& inName) { return *mShared.mComponents.at(inName); }
    // The snippet ends with this call, so the action has to take what it needs from the XML while
    // being built. The previous action is destroyed only once Create has returned, and references
    // to it are invalid from then on.
    Positionner& Build(const std::string& inXml)
    {
        XmlSnippet xml(inXml);
        mAction = Positionner::Create(*xml.Root(), "pos", mShared);
        return static_cast<Positionner&>(*mAction);
    }
    RelativePositionner& BuildRelative(const std::string& inXml)
    {
        XmlSnippet xml(inXml);
        mAction = RelativePositionner::Create(*xml.Root(), "rel", mShared);
        return static_cast<RelativePositionner&>(*mAction);
    }
    // Gives the message of the exception thrown by the build, or "no error". When Create throws,
    // mAction keeps its former value.
    std::string Error(const std::string& inXml, bool inRelative = false)
    {
        return ErrorOf([&] { inRelative ? (void)BuildRelative(inXml) : (void)Build(inXml); });
    }

    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::FakeTableControllerGenerator mGenerator;
    // Destroyed from the bottom up: action, children, root. mShared and the generator, declared
    // above, outlive all three.
    std::unique_ptr<SmartComponent> mRoot;
    std::vector<std::unique_ptr<SmartComponent>> mChildren;
    std::unique_ptr<ISmartComponentListener> mAction;
};

std::string OneLayout(const std::string& inComponent, const std::string& inExtra = {})
{
    return "<positionner parent=\"root\"" + inExtra + "><layout name=\"L\">" + inComponent +
           "</layout><layouts><item name=\"L\"/></layouts></positionner>";
}

TEST_F(PositionnerFixture, LayoutsKeepFractionsOfTheParentAndTruncate)
{
    struct Case
    {
        std::string mComponent;
        int mWidth, mHeight; // of the parent when the layout is applied
        int mX, mY;
    };
    const Case cases[] = {
        // Build-time position 10/200, 20/100 follows the parent.
        {"<component name=\"a\"/>", 400, 200, 20, 40},
        // "x" wins over "center-x".
        {"<component name=\"a\" x=\"50\" center-x=\"0\"/>", 400, 100, 100, 20},
        // PW - 10 is a fraction (190/200), not 10 pixels from the edge.
        {"<component name=\"a\" x=\"PW-10\" y=\"PH-10\"/>", 400, 200, 380, 180},
        // Centres less half the component's size: 100 - 15, 50 - 5.
        {"<component name=\"a\" center-x=\"100\" center-y=\"50\"/>", 400, 200, 170, 90},
        // 33/200 x 101 = 16.665 and 99/100 x 3 = 2.97 are cut toward zero.
        {"<component name=\"a\" x=\"33\" y=\"99\"/>", 101, 3, 16, 2},
        {"<component name=\"a\" x=\"33\" y=\"99\"/>", 200, 100, 33, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mComponent);
        // Fractions are taken at build time, so root and component return to their starting bounds
        // before each build. The resize to the case's size comes after it.
        mRoot->setSize(200, 100);
        C("a").setBounds(10, 20, 30, 10);
        Positionner& positionner = Build(OneLayout(c.mComponent));
        mRoot->setSize(c.mWidth, c.mHeight);
        // First case: 10/200 x 400 = 20 and 20/100 x 200 = 40. Centred case: 100 - 15 = 85, then
        // 85/200 x 400 = 170.
        positionner.ApplyLayout(0);
        EXPECT_EQ(C("a").getPosition(), juce::Point<int>(c.mX, c.mY));
        EXPECT_EQ(C("a").getWidth(), 30);
        // PW and PH still hold the size the parent had at build time, not that of the later
        // resize.
        EXPECT_EQ(mShared.mDoubleConstants.at("PW"), 200.0);
        EXPECT_EQ(mShared.mDoubleConstants.at("PH"), 100.0);
    }
}

TEST_F(PositionnerFixture, UseLayoutChoosesByOrderAndIgnoresOutsideIndexes)
{
    Positionner& positionner =
        Build("<positionner parent=\"root\">"
              "<layout name=\"left\"><component name=\"b\" x=\"0\" y=\"0\" hide=\"true\"/>"
              "<component name=\"a\" x=\"0\" y=\"0\"/></layout>"
              "<layout name=\"right\"><component name=\"a\" x=\"100\" y=\"50\"/></layout>"
              "<layout name=\"unused\"><component name=\"c\" x=\"150\"/></layout>"
              "<layouts><item name=\"right\"/><item name=\"left\"/><item name=\"right\"/></layouts>"
              "<layouts><item name=\"unused\"/></layouts></positionner>");
    // The order comes from the first layouts node; the second one is not added to it. A layout may
    // be listed more than once.
    ASSERT_EQ(positionner.GetLayoutOrder(), (std::vector<std::string>{"right", "left", "right"}));
    ASSERT_TRUE(positionner.CreateSlot("UseLayout"));
    const juce::Point<int> start = C("a").getPosition();
    // The order has three entries, so valid indexes are 0 to 2; -1 and 3 lie just outside.
    for (int index : {-1, 3})
    {
        positionner.ApplyLayout(index);
        EXPECT_EQ(C("a").getPosition(), start) << index;
    }

    EventRecorder recorder;
    C("a").AddListener(&recorder);
    C("b").AddListener(&recorder);
    // Index 1 is "left". b is already at (0, 0), so it records no move, only the hide; a goes
    // there from (10, 20) and records both.
    positionner.ApplyLayout(1);
    // Each item: visibility, then bounds, in list order; a hidden item still moves.
    EXPECT_EQ(recorder.mEvents, (std::vector<std::string>{"b hide", "a show", "a move"}));
    EXPECT_FALSE(C("b").GetRequestedVisible());
    // Index 2 names "right" again and moves a to (100, 50). c stays at 0 because no entry of the
    // order names its layout.
    positionner.ApplyLayout(2);
    EXPECT_EQ(C("a").getPosition(), juce::Point<int>(100, 50));
    EXPECT_EQ(C("c").getX(), 0);
    // The recorder is local and dies before the components do, so it has to be taken off their
    // listener lists here.
    C("a").RemoveListener(&recorder);
    C("b").RemoveListener(&recorder);
}

TEST_F(PositionnerFixture, HideReadsBooleansAndVariables)
{
    // A variable is not simply compared with zero: 0.6 counts as true and hides, 0.2 counts as
    // false.
    mShared.mDoubleConstants["ON"] = 0.6;
    mShared.mDoubleConstants["OFF"] = 0.2;
    const std::pair<std::string, bool> cases[] = {
        {"0", true}, {"false", true}, {"1", false}, {"true", false}, {"${ON}", false},
        {"${OFF}", true},
    };
    for (const auto& [hide, visible] : cases)
    {
        Positionner& positionner = Build(OneLayout("<component name=\"a\" hide=\"" + hide + "\"/>"));
        EXPECT_EQ(positionner.GetLayouts().at(0).mItems.at(0).mVisible, visible) << hide;
    }
    // A text that is neither a number, a boolean nor a variable stops the build instead of
    // counting as false.
    EXPECT_NE(Error(OneLayout("<component name=\"a\" hide=\"yes\"/>")), "no error");
}

TEST_F(PositionnerFixture, BuildErrors)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<positionner><layouts/></positionner>", "Attribute (parent) required not defined"},
        {"<positionner parent=\"nope\"><layouts/></positionner>",
         "pos: Component nope not found."},
        {"<positionner parent=\"root\"><layout name=\"L\"/><layout name=\"L\"/><layouts/>"
         "</positionner>",
         "[Positionner] pos - layout L already found"},
        {OneLayout("<component name=\"a\"/><component name=\"a\"/>"),
         "[Positionner] pos - layout L - component a already found"},
        {OneLayout("<component name=\"zz\"/>"), "Component zz not found for Positionner pos"},
        {"<positionner parent=\"root\"><layout name=\"L\"/></positionner>",
         "Node (layouts) required not defined "},
        {"<positionner parent=\"root\"><layout name=\"L\"/><layouts><item name=\"M\"/>"
         "</layouts></positionner>",
         "[Positionner] pos - layout M not found"},
    };
    // Messages are compared whole, including the blank that ends the one about the missing layouts
    // node.
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(Error(xml), message) << xml;
    // A parent without size gives nothing to divide by.
    mRoot->setSize(0, 100);
    EXPECT_EQ(Error(OneLayout("<component name=\"a\"/>")),
              "[Positionner] pos - parent root has no size");
}

TEST_F(PositionnerFixture, ControlledFollowsItsDiscreteParameter)
{
    // Parameter 7 has three items and starts on the last, item 2. Parameter 8 has no items, so it
    // cannot choose a layout.
    mGenerator.mParams[7] = {"Mode", {"one", "two", "three"}, 2, 1.0f};
    mGenerator.mParams[8] = {"Level", {}, 0, 0.5f};
    const std::string layouts =
        "<layout name=\"A\"><component name=\"a\" x=\"0\" y=\"0\"/></layout>"
        "<layout name=\"B\"><component name=\"a\" x=\"100\" y=\"50\"/></layout>";
    // The order needs one entry per item of the parameter: two names for three items are refused.
    EXPECT_EQ(Error("<positionner parent=\"root\" param=\"7\">" + layouts +
                    "<layouts><item name=\"A\"/><item name=\"B\"/></layouts></positionner>"),
              "[Positionner] pos : expected 3 layouts children");
    EXPECT_EQ(Error("<positionner parent=\"root\" param=\"8\">" + layouts +
                    "<layouts><item name=\"A\"/></layouts></positionner>"),
              "[Positionner] pos : associated parameter should be discrete");

    Positionner& positionner =
        Build("<positionner parent=\"root\" param=\"7\">" + layouts +
              "<layouts><item name=\"A\"/><item name=\"B\"/><item name=\"A\"/></layouts>"
              "</positionner>");
    // The param attribute makes Create return the controlled kind. A cast to a reference throws if
    // it is another type, so the test would fail here.
    auto& controlled = dynamic_cast<PositionnerControlled&>(positionner);
    // The parameter alone chooses the layout, so the slot that takes an index is not offered.
    EXPECT_FALSE(controlled.CreateSlot("UseLayout"));
    // Loading applies the current item without any change of the parameter: item 2 is "A", which
    // takes a from (10, 20) to (0, 0).
    controlled.onAllGUILoaded();
    EXPECT_EQ(C("a").getPosition(), juce::Point<int>(0, 0));
    mGenerator.mParams[7].mCurrentItem = 1;
    // Setting mCurrentItem in the fake notifies nobody, so the test reports the change itself.
    controlled.UpdateViewFromModel(7);
    EXPECT_EQ(C("a").getPosition(), juce::Point<int>(100, 50));
    // The reference's resize reapplies the current layout against the new size.
    mRoot->setSize(400, 200);
    // The fractions of "B" are 100/200 and 50/100, which give 200 and 100 in a parent of 400 x
    // 200. No call to ApplyLayout is needed.
    EXPECT_EQ(C("a").getPosition(), juce::Point<int>(200, 100));
    // An index the order does not hold changes nothing.
    mGenerator.mParams[7].mCurrentItem = 5;
    controlled.UpdateViewFromModel(7);
    EXPECT_EQ(C("a").getPosition(), juce::Point<int>(200, 100));
}

TEST_F(PositionnerFixture, DeletedComponentsAreForgotten)
{
    Positionner& positionner =
        Build(OneLayout("<component name=\"b\" x=\"50\"/><component name=\"a\" x=\"100\"/>"));
    // The children were added as a, b, c, so position 1 is b. Erasing it deletes the component
    // while the positionner still lists it.
    mChildren.erase(mChildren.begin() + 1); // b
    mShared.mComponents.erase("b");
    positionner.ApplyLayout(0);
    EXPECT_EQ(C("a").getX(), 100);
    // The entry of a deleted component stays in the layout with a null pointer, so the others keep
    // their places and a is still moved.
    EXPECT_EQ(positionner.GetLayouts()[0].mItems[0].mComponent, nullptr);
    mChildren.clear();
    mRoot.reset();
    EXPECT_EQ(positionner.GetReference(), nullptr);
    // With the reference gone there is no size to multiply by; the call only has to return without
    // touching anything.
    positionner.ApplyLayout(0);
}

TEST_F(PositionnerFixture, AComponentWithoutParentIsSkipped)
{
    Positionner& positionner = Build(OneLayout("<component name=\"a\" x=\"100\"/>"));
    // Removing a child does not delete it: mChildren still owns a, and the layout entry still
    // points to it. Without a parent it keeps its x of 10.
    mRoot->removeChildComponent(&C("a"));
    positionner.ApplyLayout(0);
    EXPECT_EQ(C("a").getX(), 10);
}

// Reference r at (100, 100, 50 x 40); target t of 20 x 10 at (0, 0).
class RelativeFixture : public PositionnerFixture
{
protected:
    // The root is only 100 high, so r lies below its visible area. The rules work on bounds alone,
    // and the expected positions are not limited to the root.
    void SetUp() override
    {
        PositionnerFixture::SetUp();
        Add("r", {100, 100, 50, 40});
        Add("t", {0, 0, 20, 10});
    }
    std::string Rel(const std::string& inAttributes, const std::string& inChildren = {})
    {
        return "<relative-positionner comp=\"t\" " + inAttributes + ">" + inChildren +
               "</relative-positionner>";
    }
};

TEST_F(RelativeFixture, RulesPlaceTheTargetWithHalfUpRounding)
{
    struct Case
    {
        std::string mAttributes;
        int mTargetWidth, mTargetHeight;
        juce::Rectangle<int> mExpected;
    };
    // The offset is a fraction of the target's own size along the direction, and it is added for
    // all four directions, so a negative one on the left moves away from the reference. Text
    // without a leading number counts as 0, and "1.5px" as 1.5: 90 + 15 = 105. Without adapt_size
    // the other coordinate stays as it was; with it, the target takes the reference's position and
    // size on that axis.
    const Case cases[] = {
        // Bottom edge on the reference's bottom edge: 140 - 10 + R(-10).
        {"direction=\"bottom\" offset=\"-1\"", 20, 10, {0, 130, 20, 10}},
        // Half the width as the gap: 150 + R(10), 150 + R(10.5) = 161.
        {"direction=\"right\" offset=\"0.5\"", 20, 10, {160, 0, 20, 10}},
        {"direction=\"right\" offset=\"0.5\"", 21, 10, {161, 0, 21, 10}},
        // Halves round up below zero too: R(-2.5) = -2.
        {"direction=\"left\" offset=\"-0.25\"", 10, 10, {88, 0, 10, 10}},
        // Top is the default: 100 - 10 + R(2.5).
        {"offset=\"0.25\"", 20, 10, {0, 93, 20, 10}},
        {"direction=\"top\" offset=\"abc\"", 20, 10, {0, 90, 20, 10}},
        {"direction=\"top\" offset=\"1.5px\"", 20, 10, {0, 105, 20, 10}},
        {"direction=\"bottom\" adapt_size=\"1\"", 20, 10, {100, 140, 50, 10}},
        {"direction=\"right\" adapt_size=\"true\"", 20, 10, {150, 100, 20, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        // Earlier cases moved or resized t, and both its size and its untouched coordinate enter
        // the result, so it starts afresh each time.
        C("t").setBounds(0, 0, c.mTargetWidth, c.mTargetHeight);
        RelativePositionner& positionner =
            BuildRelative(Rel("reference_comp=\"r\" " + c.mAttributes));
        positionner.onAllGUILoaded();
        EXPECT_EQ(C("t").getBounds(), c.mExpected);
    }
}

TEST_F(RelativeFixture, ConditionsAreTriedInOrderAndWatchedComponentsTrigger)
{
    Add("cond", {0, 0, 5, 5});
    RelativePositionner& positionner = BuildRelative(
        Rel("", "<condition if_comp=\"cond\" reference_comp=\"r\" direction=\"bottom\"/>"
                "<condition reference_comp=\"a\" direction=\"right\"/>"));
    ASSERT_EQ(positionner.GetRules().size(), 2u);
    C("cond").setVisible(false);
    positionner.Reposition();
    // With cond hidden the first rule is passed over. The second has no condition and puts t at
    // the right edge of a: 10 + 30 = 40.
    EXPECT_EQ(C("t").getBounds(), juce::Rectangle<int>(40, 0, 20, 10));
    // Showing the condition (a watched component) repositions by the first rule at once; the
    // target keeps its own x.
    C("cond").setVisible(true);
    EXPECT_EQ(C("t").getBounds(), juce::Rectangle<int>(40, 140, 20, 10));
    // Moving the reference follows; moving the target alone does not.
    C("r").setTopLeftPosition(100, 0);
    // The bottom edge of r is now 0 + 40. The first rule still applies, since cond is visible.
    EXPECT_EQ(C("t").getY(), 40);
    C("t").setTopLeftPosition(5, 5);
    EXPECT_EQ(C("t").getPosition(), juce::Point<int>(5, 5));
}

TEST_F(RelativeFixture, AdaptVisibilityHidesTheTargetAndLeavesItsBounds)
{
    RelativePositionner& positionner =
        BuildRelative(Rel("reference_comp=\"r\" direction=\"bottom\""));
    C("r").setVisible(false);
    positionner.Reposition();
    EXPECT_FALSE(C("t").GetRequestedVisible());
    // While the reference is hidden the target is only hidden, not placed: its y stays 0 and not
    // 140.
    EXPECT_EQ(C("t").getBounds(), juce::Rectangle<int>(0, 0, 20, 10));
    // One change of the reference both shows the target again and places it at 100 + 40, with no
    // call to Reposition.
    C("r").setVisible(true);
    EXPECT_TRUE(C("t").GetRequestedVisible());
    EXPECT_EQ(C("t").getY(), 140);

    // Building again destroys the first action, so positionner must not be used below this point.
    RelativePositionner& keep =
        BuildRelative(Rel("reference_comp=\"r\" direction=\"top\" adapt_visibility=\"0\""));
    C("r").setVisible(false);
    keep.Reposition();
    EXPECT_TRUE(C("t").GetRequestedVisible());
    // With adapt_visibility off, a hidden reference still serves for placing: 100 - 10 = 90.
    EXPECT_EQ(C("t").getY(), 90);
}

TEST_F(RelativeFixture, DeletionDisablesForGood)
{
    for (const std::string deleted : {"r", "t"})
    {
        SCOPED_TRACE(deleted);
        // Each pass needs a complete tree, so the fixture is set up and torn down by hand inside
        // the loop, on top of the calls gtest makes itself.
        SetUp();
        RelativePositionner& positionner =
            BuildRelative(Rel("reference_comp=\"r\" direction=\"bottom\""));
        // The pointer is fetched before the name is erased, because C looks components up by name
        // and throws for an unknown one.
        SmartComponent* gone = &C(deleted);
        mShared.mComponents.erase(deleted);
        // Searched by address, not by name or position: on the first pass mChildren also holds the
        // components from gtest's own SetUp, with the same names.
        for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
            if (it->get() == gone)
            {
                mChildren.erase(it);
                break;
            }
        // The deletion alone disables the action, whether the reference or the target went, and it
        // stops following the one that is left.
        EXPECT_TRUE(positionner.IsDisabled());
        EXPECT_TRUE(positionner.GetFollowedComponents().empty());
        // If it still ran, the target would be moved to y 140 when r was deleted; when t was
        // deleted there is no target left to move.
        positionner.Reposition();
        if (deleted == "t")
            EXPECT_EQ(C("r").getY(), 100);
        else
            EXPECT_EQ(C("t").getBounds(), juce::Rectangle<int>(0, 0, 20, 10));
        TearDown();
    }
}

TEST_F(RelativeFixture, BuildErrors)
{
    // Names and directions are matched exactly, so "Top" is unknown although "top" is valid.
    // Placement attributes such as offset or adapt_size make a reference mandatory.
    const std::pair<std::string, std::string> cases[] = {
        {"<relative-positionner/>", "Attribute (comp) required not defined"},
        {"<relative-positionner comp=\"nope\"/>", "Component nope not found for Positionner rel"},
        {Rel("reference_comp=\"nope\""), "Component nope not found for Positionner rel"},
        {Rel("reference_comp=\"r\" if_comp=\"nope\""),
         "Component nope not found for Positionner rel"},
        {Rel("reference_comp=\"r\" direction=\"Top\""), "Direction Top unknown for Positionner rel"},
        {Rel("offset=\"1\""), "reference_comp is mandatory for repositionner rel"},
        {Rel("", "<condition if_comp=\"a\" adapt_size=\"0\"/>"),
         "reference_comp is mandatory for repositionner rel"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(Error(xml, true), message) << xml;
    EXPECT_NE(Error(Rel("reference_comp=\"r\" adapt_size=\"yes\""), true), "no error");
    // A rule without a reference is accepted and moves nothing.
    RelativePositionner& positionner = BuildRelative(Rel("if_comp=\"a\""));
    positionner.Reposition();
    EXPECT_EQ(C("t").getBounds(), juce::Rectangle<int>(0, 0, 20, 10));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
