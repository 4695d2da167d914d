#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/SignalDispatcher.h"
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
        const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
        const std::string text = mRig->ErrorMessage();
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    std::unique_ptr<UIBuilderRig> mRig;
};

const char* const kToTexts = "<signal_dispatcher title='texts' slot_transfered='SignalAllString'>"
                             "<target title='a' slot='SetText'/><target title='b' slot='SetText'/>"
                             "</signal_dispatcher>";
const char* const kToTextsAction = "<signal_dispatcher title='outer' slot_transfered='SignalAllString'>"
                                   "<target title='texts' slot='SignalAllString'/></signal_dispatcher>";

TEST_F(UiActionsTest, ActionsAreMadeByTheirElementAndSeeOnlyTheActionsAbove)
{
    ASSERT_TRUE(Build(std::string(kToTexts) + kToTextsAction)) << mRig->mBuilder->GetLastError();
    auto* outer = dynamic_cast<SignalDispatcher*>(mRig->mBuilder->FindActionByName("outer"));
    ASSERT_NE(outer, nullptr);
    ActionTest::Call<void(const std::string&)>(*outer, "SignalAllString", std::string("hi"));
    EXPECT_EQ(mRig->Find("a")->GetText(), "hi");
    EXPECT_EQ(mRig->Find("b")->GetText(), "hi");

    EXPECT_FALSE(Build(std::string(kToTextsAction) + kToTexts));
    EXPECT_EQ(Error(), "The SignalDispatcher target component \"texts\" has not been found.");
}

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
    const int32_t alive = mRig->mGenerator.mAlive;
    EXPECT_EQ(alive, 2);
    mRig->mBuilder.reset();
    EXPECT_EQ(mRig->mGenerator.mAlive, 0);
    // The components stay.
    EXPECT_EQ(mRig->mRoot.getNumChildComponents(), 2);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
