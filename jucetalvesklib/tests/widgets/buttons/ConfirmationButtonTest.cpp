#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/src/widgets/buttons/ConfirmationButton.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::FakeControllerGenerator;
using ::Talvesk::Test::FakeMessagePopup;
using ::Talvesk::Test::FakeParameterController;

juce::MouseEvent Press(juce::Component& inComponent, float inX)
{
    const juce::Time now;
    const juce::Point<float> at(inX, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &inComponent, &inComponent, now, at, now, 1, false);
}

class ConfirmationButtonTest : public ::testing::Test
{
protected:
    ConfirmationButtonTest()
    {
        mButton = std::make_unique<ConfirmationButton>("C", true, &mGenerator, 4);
        Button::ToggleAttributes record;
        record.mTriggerOnMouseDown = true;
        mButton->SetToggleAttributes(record);
        mButton->setSize(20, 10);
        // Outside MIDI learn the controller leaves clicks to the button.
        Param().mTakesSelection = false;
    }
    FakeParameterController& Param() { return *mGenerator.mMade.at(0); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    FakeMessagePopup mPopup;
    std::unique_ptr<ConfirmationButton> mButton;
};

TEST_F(ConfirmationButtonTest, PressOpensTheWarningAndOnlyOkActs)
{
    // Before the popup is bound a press is ignored.
    mButton->mouseDown(Press(*mButton, 5.0f));
    EXPECT_TRUE(Param().mLog.empty());
    EXPECT_FALSE(mPopup.mShown);

    mButton->SetPopup(&mPopup);
    mButton->mouseDown(Press(*mButton, 5.0f));
    mButton->mouseUp(Press(*mButton, 5.0f));
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, IMessagePopup::kWarning);
    EXPECT_FALSE(mPopup.mMessageVisible);
    EXPECT_EQ(mPopup.mRows[0].mText, "Ok");
    EXPECT_EQ(mPopup.mRows[1].mText, "Cancel");
    EXPECT_TRUE(mPopup.mRows[0].mVisible && mPopup.mRows[1].mVisible);
    // Neither the press nor its real release touch the parameter.
    EXPECT_TRUE(Param().mLog.empty());
    EXPECT_FALSE(mButton->GetToggleState());

    mPopup.Press(1);
    EXPECT_FALSE(mPopup.mShown);
    EXPECT_TRUE(Param().mLog.empty());
    EXPECT_FALSE(mButton->GetToggleState());

    // Two presses, then Ok: one click, as a direct trigger-on-press click gives.
    mButton->SetInfoText("Really ${RESET}?");
    mButton->mouseDown(Press(*mButton, 3.0f));
    mButton->mouseDown(Press(*mButton, 7.0f));
    EXPECT_TRUE(mPopup.mMessageVisible);
    EXPECT_EQ(mPopup.mMessage, "Really ${RESET}?");
    mPopup.Press(0);
    EXPECT_FALSE(mPopup.mShown);
    EXPECT_FLOAT_EQ(Param().mValue, 1.0f);
    ASSERT_FALSE(Param().mLog.empty());
    EXPECT_EQ(Param().mLog.front(), "begin");

    FakeControllerGenerator directGenerator;
    ButtonControlled direct("D", true, &directGenerator, 4);
    Button::ToggleAttributes record;
    record.mTriggerOnMouseDown = true;
    direct.SetToggleAttributes(record);
    direct.setSize(20, 10);
    directGenerator.mMade.at(0)->mTakesSelection = false;
    direct.mouseDown(Press(direct, 7.0f));
    direct.mouseUp(Press(direct, 7.0f));
    EXPECT_EQ(Param().mLog, directGenerator.mMade.at(0)->mLog);
    EXPECT_EQ(Param().mOpenGestures, 0);
}

// A replayed press that the learning takes changes nothing, and the component's own release
// still runs: its listeners hear the release.
TEST_F(ConfirmationButtonTest, AConfirmedPressTakenByLearnStillReleases)
{
    struct Releases : DeclarativeUI::ISmartComponentListener
    {
        Releases() : ISmartComponentListener("releases") {}
        void OnMouseUp(DeclarativeUI::SmartComponent&, const juce::MouseEvent&) override { ++mCount; }
        int mCount = 0;
    } releases;
    mButton->AddListener(&releases);
    mButton->SetPopup(&mPopup);
    Param().mTakesSelection = true;
    mButton->mouseDown(Press(*mButton, 5.0f));
    mPopup.Press(0);
    EXPECT_FALSE(mButton->GetToggleState());
    EXPECT_TRUE(Param().mLog.empty());
    EXPECT_EQ(releases.mCount, 1);
    mButton->RemoveListener(&releases);
}

TEST_F(ConfirmationButtonTest, OkAfterTheButtonIsGoneOnlyClosesThePopup)
{
    mButton->SetPopup(&mPopup);
    mButton->mouseDown(Press(*mButton, 5.0f));
    mButton.reset();
    mPopup.Press(0);
    EXPECT_FALSE(mPopup.mShown);
}

TEST(ConfirmationButtonBuildTest, NeedsTheDescriptionsMessagePopup)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterParameterControlCreators();
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[1] = {"Init", {}, 0, 0.0f};
    EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<confirmationbutton title=\"C\" x=\"0\" y=\"0\" w=\"20\" h=\"10\" param=\"Init\" "
        "info-text=\"Reset all?\"/>"))));
    EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr("MessagePopup"));
}

// The element's icon and switch are read as a parameter-bound button's.
TEST(ConfirmationButtonBuildTest, ReadsTheIconAndTheSwitchOfItsElement)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterParameterControlCreators();
    DeclarativeUI::UIBuilderRig rig;
    FakeMessagePopup popup;
    rig.mBuilder->GetShared().mComponents["MessagePopup"] = &popup;
    rig.mGenerator.mParams[1] = {"Init", {"off", "on"}, 0, 0.0f};
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<confirmationbutton title=\"Icon\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"Init\" "
        "is-icon=\"1\" icon-text=\"X\" icon-font=\"DejaVu Sans\"/>"
        "<confirmationbutton title=\"Switch\" x=\"0\" y=\"30\" w=\"40\" h=\"20\" param=\"Init\" "
        "switch=\"1\" switch-w=\"10\" switch-h=\"10\"/>"))))
        << rig.mBuilder->GetLastError();
    auto* icon = dynamic_cast<ConfirmationButton*>(rig.Find("Icon"));
    auto* switcher = dynamic_cast<ConfirmationButton*>(rig.Find("Switch"));
    ASSERT_TRUE(icon != nullptr && switcher != nullptr);
    EXPECT_TRUE(icon->GetIcon().mHasIcon);
    EXPECT_EQ(icon->GetIcon().mText, "X");
    EXPECT_FALSE(icon->GetSwitch().mEnabled);
    EXPECT_TRUE(switcher->GetSwitch().mEnabled);
    EXPECT_FALSE(switcher->GetIcon().mHasIcon);
    // Trigger on press, whatever the element says.
    EXPECT_TRUE(switcher->GetClickOnPress());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
