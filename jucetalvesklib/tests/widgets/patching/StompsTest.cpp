// The stomp slots over fake discrete parameters: swaps and switching on for this editor's own
// picks only, the fill at the end of a preset load, the panels' slot numbers, and the refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/patching/Stomps.h"
#include "testsupport/widgets/FakeChoiceControllerGenerator.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;

constexpr int32_t kStart = 8;
constexpr int32_t kStop = 9;

class StompsTest : public ::testing::Test
{
protected:
    // Two slots (ids 1, 2), each with the panels of the three values; each panel ends in a
    // switch button.
    // Three values: 0 empty, 1 and 2 the effects.
    StompsTest() { mGenerator.mDefaultItems = {"None", "Delay", "Chorus"}; }
    std::unique_ptr<Stomps> Make(float inFirst, float inSecond,
                                 std::vector<std::string> inNames = {"Slot 1", "Slot 2", "Start Loading Stomps",
                                                                     "Stop Loading Stomps"})
    {
        Stomps::Context context;
        context.mIsOwnGesture = [this] { return mOwnGesture; };
        auto stomps = std::make_unique<Stomps>("Stomps", &mGenerator, std::vector<int32_t>{1, 2, kStart, kStop},
                                               std::move(inNames), 2, context);
        stomps->SetEmptyIndex(0);
        mGenerator.Param(1).mValue = inFirst;
        mGenerator.Param(2).mValue = inSecond;
        for (int slot = 1; slot <= 2; ++slot)
            for (const char* effect : {"None", "Delay", "Chorus"})
            {
                auto* panel = new UI::SmartComponent(std::string("Effect ") + effect + " " + std::to_string(slot));
                stomps->addAndMakeVisible(panel);
                stomps->AddChild(panel);
                auto* button = new Button(panel->getName().toStdString() + " On", true);
                panel->addAndMakeVisible(button);
                panel->AddChild(button);
            }
        auto* other = new UI::SmartComponent("Cables");
        stomps->addAndMakeVisible(other);
        stomps->AddChild(other);
        stomps->UpdateAfterChildrenLoading();
        return stomps;
    }
    void Set(Stomps& ioStomps, int32_t inId, float inValue)
    {
        mGenerator.Param(inId).mValue = inValue;
        ioStomps.UpdateViewFromModel(inId);
    }
    static Button& SwitchOf(Stomps& ioStomps, size_t inSlot, size_t inEffect)
    {
        UI::SmartComponent* panel = ioStomps.GetPanels(inSlot).at(inEffect);
        return *dynamic_cast<Button*>(panel->GetChildAt(0));
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeChoiceControllerGenerator mGenerator;
    bool mOwnGesture = true;
};

TEST_F(StompsTest, PickingTheOtherSlotsEffectSwapsOnlyForTheEditorsOwnPick)
{
    for (const bool own : {true, false})
    {
        mOwnGesture = own;
        auto stomps = Make(0.5f, 1.0f);
        // Slot 1 takes Chorus, which slot 2 holds.
        Set(*stomps, 1, 1.0f);
        EXPECT_FLOAT_EQ(mGenerator.Param(2).mValue, own ? 0.5f : 1.0f) << own;
        EXPECT_EQ(SwitchOf(*stomps, 0, 2).GetToggleState(), own) << own;
        EXPECT_TRUE(stomps->GetPanels(0)[2]->isVisible());
        EXPECT_FALSE(stomps->GetPanels(0)[1]->isVisible());
        EXPECT_EQ(stomps->GetPanels(1)[1]->isVisible(), own) << own;
    }
}

TEST_F(StompsTest, APickDuringAPresetLoadSwitchesNothingOnAndTheLoadFillsEmptySlots)
{
    auto stomps = Make(0.5f, 1.0f);
    Set(*stomps, kStart, 1.0f);
    EXPECT_TRUE(stomps->IsLoading());
    Set(*stomps, 1, 0.0f);
    EXPECT_FALSE(SwitchOf(*stomps, 0, 0).GetToggleState());
    // Slot 1 left empty: it takes the lowest effect no slot holds (Delay, value 1 of 3).
    Set(*stomps, kStop, 1.0f);
    EXPECT_FALSE(stomps->IsLoading());
    EXPECT_FLOAT_EQ(mGenerator.Param(1).mValue, 0.5f);
    EXPECT_TRUE(stomps->GetPanels(0)[1]->isVisible());
    // A refresh of everything is no loading parameter.
    stomps->UpdateViewFromModel(-1);
    EXPECT_FALSE(stomps->IsLoading());
}

// A relayout refreshes the panels only: without a bound loading parameter it must not read as
// the start of a load, or a hand-picked effect would never be switched on again.
TEST_F(StompsTest, ARelayoutStartsNoLoadWhateverLoadingParametersAreBound)
{
    const std::vector<std::string> cases[] = {
        {"Slot 1", "Slot 2", "Start Loading Stomps", "Stop Loading Stomps"},
        {"Slot 1", "Slot 2", "Other", "Stop Loading Stomps"},
        {"Slot 1", "Slot 2", "Start Loading Stomps", "Other"},
        {"Slot 1", "Slot 2", "Other", "More"},
    };
    for (const std::vector<std::string>& names : cases)
    {
        SCOPED_TRACE(names[2] + ", " + names[3]);
        auto stomps = Make(0.5f, 0.0f, names);
        stomps->setSize(200, 100);
        stomps->LayoutChildren();
        EXPECT_FALSE(stomps->IsLoading());
        EXPECT_FLOAT_EQ(mGenerator.Param(2).mValue, 0.0f) << "a relayout fills no slot";
        EXPECT_TRUE(stomps->GetPanels(0)[1]->isVisible());
        Set(*stomps, 1, 1.0f);
        EXPECT_TRUE(SwitchOf(*stomps, 0, 2).GetToggleState());
    }
}

TEST_F(StompsTest, PanelsTakeTheirSlotFromTheTrailingNumber)
{
    struct Case
    {
        const char* mName;
        int mSlot;
    };
    const Case cases[] = {{"Effect12", 12}, {"Effect Delay 2", 2}, {"Effect0", 0}, {"EffectX", -1}, {"Effect", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Stomps::SlotNumberOf(c.mName), c.mSlot) << c.mName;

    auto stomps = Make(0.0f, 0.0f);
    EXPECT_EQ(stomps->GetPanels(0).size(), 3u);
    EXPECT_EQ(stomps->GetPanels(1).size(), 3u);
    Stomps broken("Broken", &mGenerator, {1, 2}, {}, 2);
    auto* panel = new UI::SmartComponent("EffectX");
    broken.addAndMakeVisible(panel);
    broken.AddChild(panel);
    EXPECT_THROW(broken.UpdateAfterChildrenLoading(), CException);
    EXPECT_THROW(Stomps("Few", &mGenerator, {1}, {}, 2), CException);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
