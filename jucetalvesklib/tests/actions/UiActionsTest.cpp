/*
 * Builds small descriptions with two boxes, a and b, and a varying list of actions, to test what
 * the builder does with actions. The tests cover the order in which actions can refer to each
 * other, the wiring of converters, the notification sent at the end of a build, unique titles and
 * the lifetimes of actions and components. Results are read from component texts, error messages
 * and counters in the rig, and each build starts from a new rig.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "jucetalvesklib/src/actions/SignalDispatcher.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::Box;
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

// Shared by the widget and the action below, whose creators are plain functions and so have no way
// to reach the fixture. It outlives a single test, so it must be cleared before use.
std::vector<std::string> gLifeEvents;

// Records when the builder tells it that every component exists.
class LifeWidget : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared&) override { gLifeEvents.push_back("init " + getName().toStdString()); }
};

class LifeAction : public DeclarativeUI::ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;
    void onAllGUILoaded() override { gLifeEvents.push_back("loaded " + GetListenerName()); }
};

std::unique_ptr<DeclarativeUI::SmartComponent> MakeLifeWidget(DeclarativeUI::WidgetRequest& ioRequest)
{
    return std::make_unique<LifeWidget>(ioRequest.mTitle);
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener> MakeLifeAction(DeclarativeUI::ActionRequest& ioRequest)
{
    return std::make_unique<LifeAction>(ioRequest.mTitle);
}

// Only the actions are registered here; the tests that need another widget register it themselves.
class UiActionsTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterUiActions(); }
    bool Build(const std::string& inActions)
    {
        mRig = std::make_unique<UIBuilderRig>();
        return mRig->BuildText(
            Description(Components(Box("a") + Box("b")) + "<actions>" + inActions + "</actions>"));
    }
    std::string Error() const
    {
        // Only a leading prefix is cut off, so the tests can compare the bare message.
        const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
        const std::string text = mRig->ErrorMessage();
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    std::unique_ptr<UIBuilderRig> mRig;
};

// One string sent to SignalAllString here ends up as the text of both boxes.
const char* const kToTexts = "<signal_dispatcher title='texts' slot_transfered='SignalAllString'>"
                             "<target title='a' slot='SetText'/><target title='b' slot='SetText'/>"
                             "</signal_dispatcher>";
// Targets the dispatcher above rather than a component, so it can be built only after that one.
const char* const kToTextsAction = "<signal_dispatcher title='outer' slot_transfered='SignalAllString'>"
                                   "<target title='texts' slot='SignalAllString'/></signal_dispatcher>";

TEST_F(UiActionsTest, ActionsAreMadeByTheirElementAndSeeOnlyTheActionsAbove)
{
    ASSERT_TRUE(Build(std::string(kToTexts) + kToTextsAction)) << mRig->mBuilder->GetLastError();
    auto* outer = dynamic_cast<SignalDispatcher*>(mRig->mBuilder->FindActionByName("outer"));
    ASSERT_NE(outer, nullptr);
    // The call enters at outer, is forwarded to texts and from there reaches SetText of a and b,
    // so both texts prove the whole chain.
    ActionTest::Call<void(const std::string&)>(*outer, "SignalAllString", std::string("hi"));
    EXPECT_EQ(mRig->Find("a")->GetText(), "hi");
    EXPECT_EQ(mRig->Find("b")->GetText(), "hi");

    // With the order reversed, texts does not exist yet when outer looks for it, and the build
    // fails instead of postponing the lookup.
    EXPECT_FALSE(Build(std::string(kToTextsAction) + kToTexts));
    EXPECT_EQ(Error(), "The SignalDispatcher target component \"texts\" has not been found.");
}

TEST_F(UiActionsTest, ConvertersAreWiredByTheBuilder)
{
    ASSERT_TRUE(Build("<discrete_constant_converter title='k' type='string' constant='1' slot='SetText' "
                      "dest='a'><child string='x'/><child string='y'/></discrete_constant_converter>"))
        << mRig->mBuilder->GetLastError();
    // The constant 1 picks the second child, counting from 0, and its string is already delivered
    // during the build.
    EXPECT_EQ(mRig->Find("a")->GetText(), "y");
    // A text signal cannot carry an index.
    EXPECT_FALSE(Build("<discrete_signal_converter title='s' type='int' signal='TextChanged' src='a'/>"));
    EXPECT_EQ(Error(), "Cannot connect signal TextChanged from component (a) to discrete converter (s)");
    EXPECT_FALSE(Build("<discrete_signal_converter title='s' type='int' slot='SetText' dest='a'/>"));
    // The reverse direction: SetText takes a string, so a converter of type int cannot drive it.
    EXPECT_EQ(Error(), "Cannot connect discrete converter (s) to slot SetText for component (a)");
}

// Two widgets and two actions write to one log, which shows that all the widgets are initialised
// before the first action hears that loading is done.
TEST_F(UiActionsTest, EveryActionHearsOnceThatTheWholeDescriptionIsBuilt)
{
    const DeclarativeUI::ScopedCreatorTables tables(DeclarativeUI::ScopedCreatorTables::kAsRegistered);
    ASSERT_TRUE(DeclarativeUI::RegisterWidgetCreator("MCBBrowserListContainer", &MakeLifeWidget));
    ASSERT_TRUE(DeclarativeUI::RegisterActionCreator("param_changed_notifier", &MakeLifeAction));
    gLifeEvents.clear();
    mRig = std::make_unique<UIBuilderRig>();
    ASSERT_TRUE(mRig->BuildText(Description(
        Components(Box("w1", {}, "MCBBrowserListContainer") + Box("w2", {}, "MCBBrowserListContainer")) +
        "<actions><param_changed_notifier title='n1'/><param_changed_notifier title='n2'/></actions>")))
        << mRig->mBuilder->GetLastError();
    // This must stop the test if it fails, because the ranges below step two elements into the
    // vector.
    ASSERT_EQ(gLifeEvents.size(), 4u);
    std::vector<std::string> inits(gLifeEvents.begin(), gLifeEvents.begin() + 2);
    std::vector<std::string> loads(gLifeEvents.begin() + 2, gLifeEvents.end());
    // Sorting drops the order within each pair, so only the order between the pairs is checked:
    // both inits come before both loads.
    std::sort(inits.begin(), inits.end());
    std::sort(loads.begin(), loads.end());
    EXPECT_EQ(inits, (std::vector<std::string>{"init w1", "init w2"}));
    EXPECT_EQ(loads, (std::vector<std::string>{"loaded n1", "loaded n2"}));
}

// Covers an action that takes a box's title, two actions with one title, and an action with no
// title at all.
TEST_F(UiActionsTest, TitlesAreUniqueAcrossComponentsAndActions)
{
    EXPECT_FALSE(Build("<data_dispatcher title='a' param='1' forward_to='2'/>"));
    EXPECT_EQ(Error(), "Name already used for component a.");
    EXPECT_FALSE(Build(std::string(kToTexts) + kToTexts));
    EXPECT_EQ(Error(), "ComponentListener texts already found.");
    EXPECT_FALSE(Build("<signal_dispatcher slot_transfered='SignalAllVoid'/>"));
    EXPECT_EQ(Error(), "Attribute (title) required not defined");
}

TEST_F(UiActionsTest, TheBuilderOutlivesNoActionAndComponentsOutliveTheBuilder)
{
    ASSERT_TRUE(Build(std::string(kToTexts) + "<data_dispatcher title='dd' param='1' forward_to='2'/>"));
    // The data dispatcher names two parameters, 1 and 2, and two generator objects are alive while
    // it exists.
    const int32_t alive = mRig->mGenerator.mAlive;
    EXPECT_EQ(alive, 2);
    // The count drops to zero with the builder, so no action may be used after this point.
    mRig->mBuilder.reset();
    EXPECT_EQ(mRig->mGenerator.mAlive, 0);
    // The components stay.
    EXPECT_EQ(mRig->mRoot.getNumChildComponents(), 2);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
