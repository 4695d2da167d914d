// What the factory does after a creator succeeded is data of the rule's table row, so it holds
// for any creator registered for the rule, stand-ins included.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Uses only the title of the request, so anything else the tests observe comes from what the rule
// does after creation.
std::unique_ptr<SmartComponent> MakeGroupForHook(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentMouseGroup>(ioRequest.mTitle);
}

// Combines a component with a log receiver, so that the test can cross from the component found in
// the tree to CLog::Output by dynamic_cast. Lines it receives are dropped.
class HookLogView : public SmartComponent, public LoggerOutputAttachment
{
public:
    using SmartComponent::SmartComponent;
    void ReceiveLine(const std::string&) override {}
};

std::unique_ptr<SmartComponent> MakeLogViewForHook(WidgetRequest& ioRequest)
{
    return std::make_unique<HookLogView>(ioRequest.mTitle);
}

// The single child Inner shows whether the toolbar's children were built.
std::string Toolbar()
{
    return "<browser_toolbar_preset title=\"Tb\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" +
           Box("Inner") + "</browser_toolbar_preset>";
}

class AfterCreationHookTest : public ::testing::Test
{
    // gtest makes a new fixture for every test, so the scope opens before a test registers its
    // creators and closes after it.
    const ScopedCreatorTables mTables{ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(AfterCreationHookTest, OnlyTheRulesThatFillARegisterCarryAHook)
{
    // Rows sharing a rule share its hook; these six rules are the builder's registers, the logger
    // and the toolbar's children.
    const std::set<std::string_view> hooked = {
        "logger_output",        "windowresizerbutton", "windowresizerbuttoncontrolled",
        "sample-missing-popup", "tuto_zone_selection", "browser_toolbar_preset"};
    std::map<std::string_view, AfterCreation> byRule;
    for (const ElementRule& rule : WidgetRules())
    {
        // Checks both directions: a listed rule without a hook fails, and so does a hook on a rule
        // that is not listed.
        EXPECT_EQ(rule.mAfterCreation != nullptr, hooked.count(rule.mRule) == 1) << rule.mName;
        // emplace does not overwrite, so the map keeps the hook of the first row with this rule
        // and later rows are compared with that one.
        const auto [it, first] = byRule.emplace(rule.mRule, rule.mAfterCreation);
        EXPECT_TRUE(first || it->second == rule.mAfterCreation) << rule.mName;
    }
    for (const ElementRule& rule : ActionRules())
        EXPECT_EQ(rule.mAfterCreation, nullptr) << rule.mName;
    // Two resizers of one kind of register share one hook; the others differ.
    EXPECT_EQ(FindWidgetRule("windowresizerbutton")->mAfterCreation,
              FindWidgetRule("windowresizerbuttoncontrolled")->mAfterCreation);
    EXPECT_NE(FindWidgetRule("sample-missing-popup")->mAfterCreation,
              FindWidgetRule("tuto_zone_selection")->mAfterCreation);
}

TEST_F(AfterCreationHookTest, TheLatestMissingSamplePopupIsKeptWhateverItsCreator)
{
    // The creator makes an ordinary mouse group, so the register can only be filled by way of the
    // rule, not by the type of the component.
    ASSERT_TRUE(RegisterWidget({"sample-missing-popup", {}, 0, &MakeGroupForHook}));
    UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(Description(Components(Box("A", "", "sample-missing-popup") +
                                                     Box("B", "", "sample-missing-popup") +
                                                     Box("C", "", "smartcomponentmousegroup")))))
        << rig.mBuilder->GetLastError();
    // The second replaces the first in the register, a group of the same creator built after
    // them does not; both popups stay in the tree.
    EXPECT_EQ(rig.mBuilder->GetMissingSamplePopup(), rig.Find("B"));
    EXPECT_NE(rig.Find("A"), nullptr);
}

TEST_F(AfterCreationHookTest, ALoggerViewRegisteredByTheOneCallBecomesTheLogOutput)
{
    ASSERT_TRUE(RegisterWidget({"logger_output", {}, 0, &MakeLogViewForHook}));
    // Kept because building the logger views below replaces the global output.
    CLog::Output* before = CLog::Get().GetOutput();
    {
        UIBuilderRig rig;
        ASSERT_TRUE(rig.BuildText(Description(
            Components(Box("L1", "", "logger_output") + Box("L2", "", "logger_output")))))
            << rig.mBuilder->GetLastError();
        // Both views become the output in turn, and the one built last stays.
        EXPECT_EQ(CLog::Get().GetOutput(), dynamic_cast<CLog::Output*>(rig.Find("L2")));
    }
    // Once the rig and its views are gone the output is null. Neither L1 nor the earlier output
    // comes back by itself, so the saved one is set by hand.
    EXPECT_EQ(CLog::Get().GetOutput(), nullptr);
    CLog::Get().SetOutput(before);
}

TEST_F(AfterCreationHookTest, TheToolbarSkipsItsChildrenOnlyInFurtherEditorsOfOneInstrument)
{
    ASSERT_TRUE(
        RegisterWidget({"browser_toolbar_preset", {}, kProductFirstInMain, &MakeGroupForHook}));
    // Children are left out only when the slot is not 0 and the instrument name matches in full,
    // including case. Slot 0 builds them even with the matching name, and a shortened, differently
    // cased or empty name builds them in slot 1.
    const struct
    {
        int32_t mSlot;
        const char* mInstrument;
        bool mChildren;
    } cases[] = {
        {1, "Harnel V", false}, {2, "Harnel V", false}, {0, "Harnel V", true},
        {1, "Harnel", true},    {1, "harnel V", true},  {1, "", true},
    };
    for (const auto& c : cases)
    {
        UIBuilderRig rig(c.mSlot);
        rig.Write("tb_gui.xml", Description(Components(Toolbar())));
        ASSERT_TRUE(
            rig.mBuilder->BuildUI(rig.File("tb_gui.xml"), c.mInstrument, "", false, nullptr))
            << rig.mBuilder->GetLastError();
        // The toolbar itself has to exist in every case; only its content depends on slot and
        // instrument.
        EXPECT_NE(dynamic_cast<SmartComponentMouseGroup*>(rig.Find("Tb")), nullptr)
            << c.mSlot << c.mInstrument;
        EXPECT_EQ(rig.Find("Inner") != nullptr, c.mChildren) << c.mSlot << " " << c.mInstrument;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
