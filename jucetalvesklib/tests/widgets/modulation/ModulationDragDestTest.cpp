#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "jucetalvesklib/src/widgets/modulation/ModulationDragDest.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Modulation = TestBar<WithModulationDisplay>;

// Main 5, amount 9, feedback 7; with inActivated an on/off slot bound to 11.
std::string Element(bool inActivated)
{
    return std::string("<s param='5'><multiple_params title='mod-amount' param='9'/>") +
           (inActivated ? "<multiple_params title='mod-activated' param='11'/>" : "") +
           "<multiple_params title='feedback' param='7'/></s>";
}

// A destination holding two modulated sliders, one of them inside a nested group, and a plain
// component that is no display.
class ModulationDragDestTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        mPlain = Make<Modulation>(Element(false));
        mWithSwitch = Make<Modulation>(Element(true));
        mDest = std::make_unique<ModulationDragDestComponent>("dest", "popup", 3);
        mDest->addAndMakeVisible(*mPlain);
        mDest->addAndMakeVisible(mGroup);
        mGroup.addAndMakeVisible(mOther);
        mGroup.addAndMakeVisible(*mWithSwitch);
    }
    void TearDown() override
    {
        mGroup.removeAllChildren();
        mDest->removeAllChildren();
    }
    int32_t SwitchId() { return mWithSwitch->GetParamIdFromIdx(mWithSwitch->GetModActivatedParamIndex()); }

    std::unique_ptr<Modulation> mPlain;
    std::unique_ptr<Modulation> mWithSwitch;
    UI::SmartComponent mGroup{"group"};
    UI::SmartComponent mOther{"other"};
    std::unique_ptr<ModulationDragDestComponent> mDest;
};

TEST_F(ModulationDragDestTest, TheMouseGroupTellsWhetherThePointerIsOverIt)
{
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(*mDest, "MouseIsOverGroup"));
    const juce::MouseEvent event = ::Talvesk::Test::MouseSynth(*mDest).Make({1.0f, 1.0f}, 0);
    mDest->OnGroupMouseEnter(event);
    mDest->OnGroupMouseExit(event);
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"MouseIsOverGroup(1)", "MouseIsOverGroup(0)"}));
}

TEST_F(ModulationDragDestTest, ShowsAndClearsARouteOnEveryDisplayOfTheDestination)
{
    ::Talvesk::Test::LogCapture log;
    mDest->InitSourceEditorRef(mShared);
    EXPECT_EQ(log.Matching("[ModulationDragDest] Source Editor Component not found in the map").size(), 1u);
    // Without an editor the displays are still found, at any depth, and only they.
    ASSERT_EQ(mDest->GetModulationDisplays().size(), 2u);
    EXPECT_FALSE(mPlain->IsModulationEnabled());

    const juce::Colour green(0xff00ff00u);
    mDest->ShowModulation(42, 43, green, true);
    for (Modulation* slider : {mPlain.get(), mWithSwitch.get()})
    {
        EXPECT_EQ(slider->AmountParamId(), 42);
        EXPECT_TRUE(slider->IsModulationEnabled());
        EXPECT_EQ(slider->mModColour, green);
    }
    EXPECT_EQ(SwitchId(), 43);
    // The main parameter keeps its slot.
    EXPECT_EQ(mPlain->GetParamIdFromIdx(0), 5);

    // No on/off id: the slider's own on/off slot is left as it was.
    mDest->ShowModulation(50, std::nullopt, green, false);
    EXPECT_EQ(mWithSwitch->AmountParamId(), 50);
    EXPECT_EQ(SwitchId(), 43);

    mDest->ClearModulation();
    EXPECT_FALSE(mPlain->IsModulationEnabled());
    EXPECT_FALSE(mWithSwitch->IsModulationEnabled());
}

TEST_F(ModulationDragDestTest, TheSourceEditorShowsARouteInItsSourceColour)
{
    ::Talvesk::Test::ManualClock clock;
    ::Talvesk::Test::XmlSnippet node("<source-editor-with-matrix nb-src='4' nb-dest='4' "
                          "src-colors='FFFF0000,FF00FF00,FF0000FF,FFFFFF00'>"
                          "<multiple_params title='first-amount' param='100'/></source-editor-with-matrix>");
    std::unique_ptr<SourceEditorWithMatrix> editor =
        SourceEditorWithMatrix::Create(*node.Root(), "popup", mShared, clock);
    mShared.mComponents["popup"] = editor.get();
    mDest->InitSourceEditorRef(mShared);

    editor->ShowRouteOnDestinations(3, 2, 114);
    EXPECT_EQ(mPlain->AmountParamId(), 114);
    EXPECT_EQ(mPlain->mModColour, juce::Colour(0xff0000ffu));
    EXPECT_TRUE(mWithSwitch->IsModulationEnabled());
    // The amount id stands for the on/off id too when the editor shows a route by its amount.
    EXPECT_EQ(SwitchId(), 114);
    editor->ClearRouteOnDestinations(3);
    EXPECT_FALSE(mPlain->IsModulationEnabled());
    // Another destination index reaches nothing.
    editor->ShowRouteOnDestinations(2, 2, 115);
    EXPECT_EQ(mPlain->AmountParamId(), 114);
    EXPECT_FALSE(mPlain->IsModulationEnabled());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
