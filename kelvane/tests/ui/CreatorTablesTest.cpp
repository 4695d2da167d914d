// The builder's hashed tables against what the product registers when its editor opens: every
// element name has a creator, except the names whose widgets belong to work still open. That list
// only shrinks: a listed name that gains a creator fails until it leaves the list.
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "kelvane/tests/ControllerTestRig.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;

// By the open work that will build them: every element has its creator now.
const std::set<std::string_view> kAwaitingCreators = {};

template <typename Find>
std::vector<std::string> RulesWithoutCreators(const std::vector<UI::ElementRule>& inRules,
                                              Find inFind, std::vector<std::string>& outGained)
{
    std::vector<std::string> missing;
    for (const UI::ElementRule& rule : inRules)
    {
        const bool awaited = kAwaitingCreators.count(rule.mName) != 0;
        const bool created = inFind(rule) != nullptr;
        if (!created && !awaited)
            missing.emplace_back(rule.mName);
        if (created && awaited)
            outGained.emplace_back(rule.mName);
    }
    return missing;
}

std::string Listed(const std::vector<std::string>& inNames)
{
    std::string text;
    for (const std::string& name : inNames)
        text += "\n    \"" + name + "\",";
    return text;
}

TEST(CreatorTablesTest, EveryElementHasACreatorOrAwaitsOne)
{
    ControllerTestRig rig;
    Steinberg::IPtr<KelvaneController> controller = rig.MakeInitializedController();
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);

    std::vector<std::string> gained;
    const std::vector<std::string> widgets = RulesWithoutCreators(
        UI::WidgetRules(),
        [](const UI::ElementRule& inRule) { return UI::FindWidgetCreator(inRule); }, gained);
    const std::vector<std::string> actions = RulesWithoutCreators(
        UI::ActionRules(),
        [](const UI::ElementRule& inRule) { return UI::FindActionCreator(inRule); }, gained);
    EXPECT_TRUE(widgets.empty()) << "widget names without a creator:" << Listed(widgets);
    EXPECT_TRUE(actions.empty()) << "action names without a creator:" << Listed(actions);
    EXPECT_TRUE(gained.empty()) << "awaited names that have a creator now:" << Listed(gained);

    // A stale entry would hide nothing and keep the list from shrinking.
    for (const std::string_view name : kAwaitingCreators)
        EXPECT_TRUE(UI::FindWidgetRule(name) != nullptr || UI::FindActionRule(name) != nullptr)
            << name;
    // Seen only when this process made the first registrations, as a suite of its own does.
    EXPECT_EQ(rig.Log().Matching("creator for"), std::vector<std::string>{});
    // The library's families answer for every registration they made.
    EXPECT_TRUE(UI::RegisterLibraryCreators());

    view->release();
    controller->terminate();
}
} // namespace
} // namespace Talvesk::Kelvane
