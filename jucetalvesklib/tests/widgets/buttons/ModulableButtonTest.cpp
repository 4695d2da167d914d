// The modulable button over the fake controllers and the fake modulation manager: parameter
// checks, feedback states, clicks in and out of modulation mode with the "HasModulation"
// signal, tooltips, the modulation colour, and the element built by the UI builder with its
// assigned images.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/ModulableButton.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeModulationManager.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::MouseSynth;
using ::Talvesk::Test::SignalProbe;
using ::Talvesk::Test::XmlSnippet;
using Log = std::vector<std::string>;

// The log of one complete write that turns a two-value parameter on: the gesture opens, the value
// is set with notification, the gesture closes. It is compared whole, so a missing end or a second
// write fails as well.
const Log kToggleToOn{"begin", "value 1 notify", "end"};

// Make builds a button over controllers from the fake generator and empties their logs, Param
// looks a controller up by id, and Notify plays a change coming from the model. The ids are passed
// in a fixed order: on/off, amount, then the optional feedback.
class ModulableButtonTest : public ::testing::Test
{
protected:
    ModulableButtonTest()
    {
        // On/off 7, amount 8, feedback 9; 10 and 11 have three values.
        mGenerator.mOnCreate = [](FakeParameterController& ioController)
        {
            const int32_t count = ioController.mParamId == 9 ? 4 : ioController.mParamId >= 10 ? 3 : 2;
            for (int32_t i = 0; i < count; ++i)
                ioController.mItems.push_back("item" + std::to_string(i));
            // Left true, a controller could take a click for itself and the button would do
            // nothing, as a later test shows.
            ioController.mTakesSelection = false;
        };
    }
    ModulableButton& Make(const std::vector<int32_t>& inIds, const std::string& inXml = "<b/>")
    {
        XmlSnippet snippet(inXml);
        const Button::ToggleAttributes record = Button::GetToggleAttribute(*snippet.Root(), mShared);
        // The assignment destroys the previous button, so a reference from an earlier Make must
        // not be used after the next one.
        mButton = std::make_unique<ModulableButton>("mb", record.mToggle, &mGenerator, inIds, mClock);
        mButton->setBounds(0, 0, 40, 20);
        mButton->SetToggleAttributes(record);
        mButton->SetButtonControlledAttributes(*snippet.Root(), mShared);
        mButton->UpdateAfterChildrenLoading();
        // Whatever construction and setup logged is dropped, so tests see only what their own
        // actions cause.
        for (FakeParameterController* controller : mGenerator.mMade)
            controller->mLog.clear();
        return *mButton;
    }
    std::string Error(const std::vector<int32_t>& inIds)
    {
        try
        {
            Make(inIds);
        }
        catch (const CException& e)
        {
            const std::string text = e.what();
            // The expected texts end just before the last opening bracket, so the rest is cut;
            // without a bracket rfind gives npos and substr keeps the whole text.
            return text.substr(0, text.rfind('('));
        }
        return "no error";
    }
    FakeParameterController& Param(int32_t inId)
    {
        for (FakeParameterController* controller : mGenerator.mMade)
            if (controller->mParamId == inId)
                return *controller;
        // A reference cannot report a miss, so an unknown id throws and fails the test.
        throw std::out_of_range("no controller");
    }
    // The parameter moves and tells the button.
    void Notify(int32_t inId, float inValue)
    {
        // The value goes in first: the call below carries only the id, so the button has to fetch
        // the value from the controller.
        Param(inId).mValue = inValue;
        mButton->UpdateViewFromModel(inId);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    ::Talvesk::Test::ManualClock mClock;
    // Declared last and so destroyed first, while the generator and the clock it was built with
    // still exist.
    std::unique_ptr<ModulableButton> mButton;
};

TEST_F(ModulableButtonTest, TheParametersAreCheckedAtConstruction)
{
    struct Case
    {
        std::vector<int32_t> mIds;
        const char* mError;
    };
    // Id 10 fails as amount since it has three values instead of two, and 11 as feedback with
    // three instead of four; leaving the feedback out is allowed.
    const Case cases[] = {
        {{7}, "ModulableButton need a param for the on/off value and a param for the modulation."},
        {{7, 10}, "ModulableButton: Mod Amount must be a On/Off parameter."},
        {{7, 8, 11},
         "ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, "
         "Note Assigned On, and On."},
        {{7, 8}, "no error"},
        {{7, 8, 9}, "no error"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mError);
        EXPECT_EQ(Error(c.mIds), c.mError);
    }
}

TEST_F(ModulableButtonTest, WithoutFeedbackItIsAPlainParameterButton)
{
    ModulableButton& button = Make({7, 8});
    EXPECT_FALSE(button.HasFeedback());
    EXPECT_TRUE(button.isEnabled());
    MouseSynth(button).Click({5.0f, 5.0f});
    EXPECT_EQ(Param(7).mLog, kToggleToOn);
    EXPECT_TRUE(Param(8).mLog.empty());
}

TEST_F(ModulableButtonTest, FeedbackStatesDisableTheButtonOutsideModulationMode)
{
    struct Case
    {
        float mValue;
        int32_t mState;
        bool mEnabled;
    };
    // Four values: 0, 1/3, 2/3, 1.
    const Case cases[] = {
        {0.0f, 0, true}, {1.0f / 3.0f, 1, false}, {2.0f / 3.0f, 2, false}, {1.0f, 3, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mState);
        ModulableButton& button = Make({7, 8, 9});
        Notify(9, c.mValue);
        EXPECT_EQ(button.GetFeedbackState(), c.mState);
        EXPECT_EQ(button.isEnabled(), c.mEnabled);
        MouseSynth(button).Click({5.0f, 5.0f});
        // A disabled button ignores the click, so the log stays empty exactly in the states 1 and
        // 2.
        EXPECT_EQ(Param(7).mLog.empty(), !c.mEnabled);
        // Modulation mode enables the button whatever the feedback says, and leaving it has to
        // bring back the enablement that the feedback dictates.
        button.SetModulationEnabled(true);
        EXPECT_TRUE(button.isEnabled());
        button.SetModulationEnabled(false);
        EXPECT_EQ(button.isEnabled(), c.mEnabled);
    }
    // A feedback already set when the button is built shows at once.
    mGenerator.mOnCreate = [previous = mGenerator.mOnCreate](FakeParameterController& ioController)
    {
        // The capture holds a copy of the hook taken before the assignment, so this call reaches
        // the old hook, which gives id 9 its four values, and not itself.
        previous(ioController);
        if (ioController.mParamId == 9)
            ioController.mValue = 2.0f / 3.0f;
    };
    // No Notify here: the button has to read the feedback on its own while it is built.
    EXPECT_FALSE(Make({7, 8, 9}).isEnabled());
}

TEST_F(ModulableButtonTest, InModulationModeAClickTogglesOnlyTheAmount)
{
    struct Case
    {
        const char* mXml;
        Log mAfterPress;
    };
    const Case cases[] = {
        {"<b/>", {}},
        {R"(<b istrigonmousedown="1"/>)", kToggleToOn},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        ModulableButton& button = Make({7, 8, 9}, c.mXml);
        SignalProbe probe;
        // Watched before the mode is entered, because entering already emits the first signal.
        ASSERT_TRUE(probe.Watch<void(int)>(button, "HasModulation"));
        button.SetModulationEnabled(true);
        EXPECT_EQ(probe.Events(), Log{"HasModulation(0)"});
        MouseSynth mouse(button);
        mouse.Down({5.0f, 5.0f});
        EXPECT_EQ(Param(8).mLog, c.mAfterPress);
        mouse.Up({5.0f, 5.0f});
        // In the press-triggered row the release must leave the log as it was, which shows that
        // one click writes once.
        EXPECT_EQ(Param(8).mLog, kToggleToOn);
        EXPECT_TRUE(Param(7).mLog.empty());
        EXPECT_FALSE(button.GetToggleState());
        button.UpdateViewFromModel(8);
        button.SetModulationEnabled(false);
        // The second call changes nothing and must stay silent. The events are 0 on entering, 1
        // once the amount is on, and a single 0 on leaving.
        button.SetModulationEnabled(false);
        EXPECT_EQ(probe.Events(), (Log{"HasModulation(0)", "HasModulation(1)", "HasModulation(0)"}));
        // Outside the mode an amount change says nothing.
        probe.Clear();
        Notify(8, 0.0f);
        EXPECT_TRUE(probe.Events().empty());
    }
}

TEST_F(ModulableButtonTest, AClickTakenByTheControllerDoesNothingInEitherMode)
{
    for (bool shown : {false, true})
    {
        SCOPED_TRACE(shown);
        ModulableButton& button = Make({7, 8, 9});
        button.SetModulationEnabled(shown);
        // Only controller 7 claims the click, yet in modulation mode, where a click would
        // otherwise go to the amount, parameter 8 has to stay untouched too.
        Param(7).mTakesSelection = true;
        MouseSynth(button).Click({5.0f, 5.0f}, MouseSynth::kRight);
        EXPECT_TRUE(Param(7).mLog.empty());
        EXPECT_TRUE(Param(8).mLog.empty());
        EXPECT_FALSE(button.GetToggleState());
    }
}

TEST_F(ModulableButtonTest, TooltipsTellWhoControlsTheValue)
{
    struct Case
    {
        float mFeedback;
        bool mShown;
        float mAmount;
        Log mTexts;
    };
    // Feedback 2/3 is state 2 and reads On, 1/3 is state 1 and reads Off. Outside modulation mode
    // that gives one record with the suffix; inside it there are two, the value and then the
    // amount.
    const Case cases[] = {
        {2.0f / 3.0f, false, 0.0f, {"On (Controlled by an ASSIGN source)"}},
        {1.0f / 3.0f, false, 0.0f, {"Off (Controlled by an ASSIGN source)"}},
        {2.0f / 3.0f, true, 1.0f, {"On", "On"}},
        {1.0f / 3.0f, true, 0.0f, {"Off", "Off"}},
    };
    for (const Case& c : cases)
    {
        ModulableButton& button = Make({7, 8, 9});
        // A marker: it must not appear in these rows, where the feedback decides the text instead
        // of the parameter.
        Param(7).mValueText = "plain";
        Notify(9, c.mFeedback);
        Param(8).mValue = c.mAmount;
        button.SetModulationEnabled(c.mShown);
        std::vector<DeclarativeUI::ParamDisplayInfo> infos;
        button.GetParamDisplayInfos(infos);
        Log texts;
        for (const auto& info : infos)
            texts.push_back(info.mValueText);
        EXPECT_EQ(texts, c.mTexts);
        if (c.mShown)
        {
            ASSERT_EQ(infos.size(), 2u);
            EXPECT_EQ(infos[1].mParamId, 8);
        }
    }
    // Feedback off: the standard record.
    ModulableButton& button = Make({7, 8, 9});
    // The feedback stays at 0 without a Notify, so the parameter's own text comes through.
    Param(7).mValueText = "plain";
    std::vector<DeclarativeUI::ParamDisplayInfo> infos;
    button.GetParamDisplayInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mValueText, "plain");
}

TEST_F(ModulableButtonTest, AnAmountShownInModulationModeFillsTheFaceWithTheModulationColour)
{
    ModulableButton& button = Make({7, 8});
    const auto centre = [&]
    {
        // A new transparent image per call, so nothing painted earlier can be taken for the
        // current face.
        juce::Image image(juce::Image::ARGB, 40, 20, true);
        juce::Graphics graphics(image);
        button.Draw(graphics);
        return image.getPixelAt(20, 10).getARGB();
    };
    Param(8).mValue = 1.0f;
    EXPECT_NE(centre(), 0xFFE88723u);
    button.SetModulationEnabled(true);
    EXPECT_EQ(centre(), 0xFFE88723u);
    // Changed without telling the button, so drawing has to read the amount afresh.
    Param(8).mValue = 0.0f;
    EXPECT_NE(centre(), 0xFFE88723u);
}

TEST_F(ModulableButtonTest, TheModulationManagerRebindsTheAmountAndSwitchesTheMode)
{
    ModulableButton& button = Make({7, 8});
    ::Talvesk::Test::FakeModulationManager manager;
    manager.mAmountParam = [](int32_t inSource, int32_t inDest) { return 100 + 10 * inSource + inDest; };
    ASSERT_TRUE(manager.Register(button));
    manager.SetCurrentSource(3);
    // Source 3 and destination 0 give 100 + 10 * 3 + 0 = 130. The amount at index 1 is rebound
    // before the mode goes on, so the mode starts with the amount that belongs to the chosen
    // source.
    EXPECT_EQ(manager.mLog, (Log{"bind 0 1 130", "enabled 0 1"}));
    EXPECT_EQ(button.GetParamIdFromIdx(1), 130);
    EXPECT_TRUE(button.IsModulationShown());
    manager.SetCurrentSource(std::nullopt);
    EXPECT_FALSE(button.IsModulationShown());
    EXPECT_EQ(manager.mLog.back(), "enabled 0 0");
}

class ModulableButtonTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TalveskImageManager::Kill();
        RegisterWidgets();
    }
    void TearDown() override { TalveskImageManager::Kill(); }
    void WriteSolidPng(const std::string& inName, juce::Colour inColour)
    {
        juce::Image image(juce::Image::ARGB, 8, 8, true);
        image.clear(image.getBounds(), inColour);
        ASSERT_TRUE(::Talvesk::Test::WritePng(image, mRig.mDir.Path() / inName));
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::UIBuilderRig mRig;
};

TEST_F(ModulableButtonTreeTest, TheElementBuildsWithItsColourAndAssignedImages)
{
    mRig.mGenerator.mParams[1] = {"Value", {"off", "on"}, 0, 0.0f};
    mRig.mGenerator.mParams[2] = {"Amount", {"off", "on"}, 0, 0.0f};
    mRig.mGenerator.mParams[3] = {"Feedback", {"a", "b", "c", "d"}, 0, 0.0f};
    WriteSolidPng("off.png", juce::Colour(0xFF800000u));
    WriteSolidPng("on.png", juce::Colour(0xFF008000u));
    WriteSolidPng("assigned_off.png", juce::Colour(0xFF000080u));
    WriteSolidPng("assigned_on.png", juce::Colour(0xFF808000u));
    ASSERT_TRUE(mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        R"(<modulable-button title="M" x="0" y="0" w="16" h="16" img-on="on.png" img-off="off.png" )"
        R"(img-assigned-on="assigned_on.png" img-assigned-off="assigned_off.png" mod-color="#FF123456">)"
        R"(<multiple_params param="Value" title="v"/><multiple_params param="Amount" title="a"/>)"
        R"(<multiple_params param="Feedback" title="f"/></modulable-button>)"))))
        << mRig.mBuilder->GetLastError();
    auto* button = dynamic_cast<ModulableButton*>(mRig.Find("M"));
    ASSERT_NE(button, nullptr);
    // The third multiple_params element is the feedback; the order of the elements sets the roles.
    EXPECT_TRUE(button->HasFeedback());
    EXPECT_EQ(button->GetModulationColour().getARGB(), 0xFF123456u);
    struct Case
    {
        float mFeedback;
        juce::uint32 mColour;
    };
    // Feedback 0 and 1 both show off.png here; only the two middle values pick an assigned image,
    // 1/3 the off one and 2/3 the on one.
    const Case cases[] = {{0.0f, 0xFF800000u},
                          {1.0f / 3.0f, 0xFF000080u},
                          {2.0f / 3.0f, 0xFF808000u},
                          {1.0f, 0xFF800000u}};
    for (const Case& c : cases)
    {
        mRig.mGenerator.mParams[3].mNormalized = c.mFeedback;
        button->UpdateViewFromModel(3);
        button->SetModulationEnabled(true);
        EXPECT_EQ(button->GetImageForState(false).getPixelAt(1, 1).getARGB(), c.mColour)
            << c.mFeedback;
        button->SetModulationEnabled(false);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
