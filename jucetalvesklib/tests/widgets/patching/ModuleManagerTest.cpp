// The module manager over fake discrete parameters: modules placed by slot, the exclusive rule
// for this editor's own picks (and only for them), emptying a slot, the reports after loading,
// and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/patching/ModuleManager.h"
#include "testsupport/widgets/FakeChoiceControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
using Events = std::vector<std::string>;

// Drives a module manager by writing raw values into fake parameters and then telling it which id
// changed, as its host would. Make builds the manager, its child modules and a probe that records
// each ModuleChanged report as text; Set changes one slot; Xs reads back where the modules stand.
// The tests load with UpdateAfterChildrenLoading, lay out with UpdateViewFromModel(-1), and
// usually clear the probe so that just the step under test is compared. Reports read as module
// index, then 1 for shown or 0 for hidden.
class ModuleManagerTest : public ::testing::Test
{
protected:
    // Three slots (ids 1..3) over four modules, module 3 the empty one, 300 pixels wide.
    ModuleManagerTest() { mGenerator.mDefaultItems.assign(4, "module"); }
    std::unique_ptr<ModuleManager> Make(std::vector<float> inValues, int inModules = 4)
    {
        ModuleManager::Context context;
        // The flag is read at call time, so one manager sees a later change of mOwnGesture.
        context.mIsOwnGesture = [this] { return mOwnGesture; };
        auto manager = std::make_unique<ModuleManager>("Modules", &mGenerator, std::vector<int32_t>{1, 2, 3}, 3, context);
        manager->setBounds(0, 0, 300, 100);
        // Ids start at 1, so value i goes to id i + 1. With four items the values 0, 1/3, 2/3 and
        // 1 select modules 0 to 3.
        for (size_t i = 0; i < inValues.size(); ++i)
            mGenerator.Param(static_cast<int32_t>(i + 1)).mValue = inValues[i];
        for (int i = 0; i < inModules; ++i)
        {
            auto* module = new UI::SmartComponent("Module " + std::to_string(i));
            module->setBounds(0, 10, 50, 50);
            manager->addAndMakeVisible(module);
            manager->AddChild(module);
        }
        // Watching starts before UpdateAfterChildrenLoading is called, so the reports made during
        // loading are recorded too.
        mProbe = std::make_unique<::Talvesk::Test::SignalProbe>();
        EXPECT_TRUE(mProbe->Watch<void(int, int)>(*manager, "ModuleChanged"));
        return manager;
    }
    void Set(ModuleManager& ioManager, int32_t inId, float inValue)
    {
        // The value has to be in the fake before the update, because the update passes just the
        // id.
        mGenerator.Param(inId).mValue = inValue;
        ioManager.UpdateViewFromModel(inId);
    }
    static std::vector<int> Xs(const ModuleManager& inManager)
    {
        // One x per module, with -1 for a hidden one. Three slots across 300 pixels put a module
        // at 0, 100 or 200.
        std::vector<int> xs;
        for (size_t i = 0; i < 4; ++i)
            xs.push_back(inManager.GetModule(i)->isVisible() ? inManager.GetModule(i)->getX() : -1);
        return xs;
    }
    // Declared first, so JUCE is up before the other members are built and is shut down after they
    // are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeChoiceControllerGenerator mGenerator;
    std::unique_ptr<::Talvesk::Test::SignalProbe> mProbe;
    bool mOwnGesture = true;
};

TEST_F(ModuleManagerTest, PickingAShownModuleEmptiesItsOtherSlotOnlyForTheEditorsOwnGesture)
{
    const float third = 1.0f / 3.0f;
    struct Case
    {
        bool mOwn;
        float mSlot3After;
        std::vector<int> mXs;
        Events mEvents;
    };
    const Case cases[] = {
        // Slot 3 emptied (3 / 3 = 1.0); module 2 moves to slot 1, module 1 stays in slot 2.
        {true, 1.0f, {-1, 100, 0, -1}, {"ModuleChanged(0,0)", "ModuleChanged(2,1)", "ModuleChanged(1,1)"}},
        // A preset, an undo or the host: shown as it is, module 2 in its later slot.
        {false, 2.0f * third, {-1, 100, 200, -1},
         {"ModuleChanged(0,0)", "ModuleChanged(2,1)", "ModuleChanged(1,1)", "ModuleChanged(2,1)"}},
    };
    for (const Case& c : cases)
    {
        mOwnGesture = c.mOwn;
        // Slots 1 to 3 start with modules 0, 1 and 2.
        auto manager = Make({0.0f, third, 2.0f * third});
        manager->UpdateAfterChildrenLoading();
        EXPECT_EQ(Xs(*manager), (std::vector<int>{0, 0, 0, -1})) << "placed at 0 while loading";
        manager->UpdateViewFromModel(-1);
        EXPECT_EQ(Xs(*manager), (std::vector<int>{0, 100, 200, -1}));
        mProbe->Clear();
        // Slot 1 picks module 2, which slot 3 already shows.
        Set(*manager, 1, 2.0f * third);
        EXPECT_FLOAT_EQ(mGenerator.Param(3).mValue, c.mSlot3After) << c.mOwn;
        EXPECT_EQ(Xs(*manager), c.mXs) << c.mOwn;
        // The module that lost its place is reported first, then the shown ones in slot order.
        // Without the exclusive rule module 2 is therefore reported twice, for slots 1 and 3.
        EXPECT_EQ(mProbe->Events(), c.mEvents) << c.mOwn;
    }
}

TEST_F(ModuleManagerTest, EmptyingASlotHidesItsModule)
{
    // Slot 3 is empty from the start, so emptying slot 2 makes two slots hold index 3.
    auto manager = Make({0.0f, 1.0f / 3.0f, 1.0f});
    manager->UpdateAfterChildrenLoading();
    manager->UpdateViewFromModel(-1);
    mProbe->Clear();
    Set(*manager, 2, 1.0f);
    EXPECT_EQ(Xs(*manager), (std::vector<int>{0, -1, -1, -1}));
    EXPECT_EQ(mProbe->Events(), (Events{"ModuleChanged(1,0)", "ModuleChanged(0,1)"}));
    // Two empty slots are no conflict: even for an own gesture, no parameter may be written to
    // resolve them. The calls are not cleared beforehand, so loading is covered as well.
    for (const auto& call : mGenerator.mCalls)
        EXPECT_NE(call.mWhat, "value");
}

TEST_F(ModuleManagerTest, ModulesNoSlotShowsAreReportedHiddenAfterLoading)
{
    // Slot 2 holds the empty index, which leaves modules 1 and 3 without a slot.
    auto manager = Make({0.0f, 1.0f, 2.0f / 3.0f});
    manager->UpdateAfterChildrenLoading();
    EXPECT_FALSE(manager->GetModule(1)->isVisible());
    // Each slot's update reports every module shown, then the modules no slot shows.
    const Events shown{"ModuleChanged(0,1)", "ModuleChanged(2,1)"};
    Events expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), shown.begin(), shown.end());
    expected.push_back("ModuleChanged(1,0)");
    expected.push_back("ModuleChanged(3,0)");
    EXPECT_EQ(mProbe->Events(), expected);
    mProbe->Clear();
    UI::SShared shared;
    // This pass reports each module once, in module order, instead of once per slot update.
    manager->InitAfterAllGUILoaded(shared);
    EXPECT_EQ(mProbe->Events(),
              (Events{"ModuleChanged(0,1)", "ModuleChanged(1,0)", "ModuleChanged(2,1)", "ModuleChanged(3,0)"}));
}

TEST_F(ModuleManagerTest, IndexesPastTheModulesAndTooFewModulesAreRefused)
{
    mGenerator.mDefaultItems.assign(6, "module");
    // Each value lies in the middle of one of six equal bands, so 0.5, 1.5 and 2.5 sixths select
    // 0, 1 and 2 without depending on rounding at an edge.
    auto manager = Make({0.5f / 6.0f, 1.5f / 6.0f, 2.5f / 6.0f});
    manager->UpdateAfterChildrenLoading();
    manager->UpdateViewFromModel(-1);
    const std::vector<int> before = Xs(*manager);
    mProbe->Clear();
    // Index 5: beyond the four modules and not the empty one.
    Set(*manager, 1, 5.5f / 6.0f);
    EXPECT_EQ(Xs(*manager), before);
    EXPECT_TRUE(mProbe->Events().empty());
    // The parameter now holds 5.5 / 6, yet the manager still counts module 0 as the one in slot 1.
    EXPECT_EQ(manager->GetCurrentModules()[0], 0);

    mGenerator.mDefaultItems.assign(4, "module");
    auto single = Make({0.0f, 0.0f, 0.0f}, 1);
    // If nothing is thrown this text stays and fails the prefix check below.
    std::string error = "no error";
    try
    {
        single->UpdateAfterChildrenLoading();
    }
    catch (const CException& e)
    {
        error = e.what();
    }
    // rfind from position 0 yields 0 just when the text starts with this prefix, so anything after
    // it may vary.
    EXPECT_EQ(error.rfind("Module Manager - This component must contain at least two modules", 0), 0u) << error;
    // An empty list of slot ids is refused by the constructor already.
    EXPECT_THROW(ModuleManager("None", &mGenerator, {}, 0), CException);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
