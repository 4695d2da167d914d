/*
 * Checks how an element name leads to a component: the name is hashed, looked up in the rule
 * tables, and the rule's registered creator is called, with the slider factory, the
 * secondary-editor placeholders and the product hook as the other routes. Creators that return a
 * recognisable class let a test see by dynamic_cast which route was taken. Registrations
 * accumulate within a test, so the order of its blocks matters: the failing builds come before the
 * creator they lack is registered.
 */
#include <gtest/gtest.h>

#include <set>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
std::unique_ptr<SmartComponent> MakeOver(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentOver>(ioRequest.mTitle);
}

// The slider layer's view names, as far as these cases use them.
bool IsTestSliderView(std::string_view inName)
{
    // Exact comparison, so "softknobs" is refused although it begins with a listed name.
    return inName == "softknob" || inName == "curveslopeslider";
}

// Adds nothing to the attachment: received lines are dropped, and the attaching and detaching that
// the last test observes come from the base class and the builder.
class LogView : public SmartComponent, public LoggerOutputAttachment
{
public:
    using SmartComponent::SmartComponent;
    void ReceiveLine(const std::string&) override {}
};

std::unique_ptr<SmartComponent> MakeLogView(WidgetRequest& ioRequest)
{
    return std::make_unique<LogView>(ioRequest.mTitle);
}

class ProductBuilder : public TestUIBuilder
{
public:
    using TestUIBuilder::TestUIBuilder;
    // Returns a raw pointer to a new object, so the caller has to take ownership. The call count
    // is raised even when nullptr is returned.
    SmartComponent* CreateProductComponent(const Node&, const std::string& inTitle) override
    {
        ++mProductCalls;
        return mMakeProduct ? new SmartComponentMouseGroup(inTitle) : nullptr;
    }
    int mProductCalls = 0;
    bool mMakeProduct = true;
};

// The builder's tables as a process has them before any subsystem registers.
class UIBuilderFactoriesTest : public ::testing::Test
{
    // GoogleTest creates a fixture object for each test, so this is set up anew every time; the
    // tests below expect to start without a creator for knob or the sliders.
    const ScopedCreatorTables mTables{ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(UIBuilderFactoriesTest, DispatchHashAndTables)
{
    // These values fit a start of 5381 and, per byte, hash * 33 + byte in 64 bits. The empty name
    // gives the start value itself.
    EXPECT_EQ(UIBuilder::HashName("knob"), 6385409711u);
    EXPECT_EQ(UIBuilder::HashName("smartcomponent"), 0x8EE3F0648A8F181Fu);
    // Bytes above 127 count as negative: 0xC3 is -61 and 0xA9 is -87, so 5381 * 1089 - 61 * 33 -
    // 87 = 5857809. Unsigned bytes would give 5866513.
    EXPECT_EQ(UIBuilder::HashName("\xC3\xA9"), 5857809u);
    EXPECT_EQ(UIBuilder::HashName(""), 5381u);

    const struct
    {
        const std::vector<ElementRule>& mRules;
        // There are more names than rules because some names share one: 46 action names with 45
        // rules leave a single shared rule. Adding an element or an alias changes these counts.
        size_t mNames;
        size_t mRuleCount;
    } tables[] = {{WidgetRules(), 240, 231}, {ActionRules(), 46, 45}};
    for (const auto& table : tables)
    {
        std::set<uint64_t> hashes;
        std::set<std::string_view> rules;
        for (const ElementRule& rule : table.mRules)
        {
            // insert reports false for a hash already present, so two names of one table that
            // collide fail here with the name of the second.
            EXPECT_TRUE(hashes.insert(UIBuilder::HashName(rule.mName)).second) << rule.mName;
            rules.insert(rule.mRule);
        }
        EXPECT_EQ(table.mRules.size(), table.mNames);
        EXPECT_EQ(rules.size(), table.mRuleCount);
    }
    // No name is both a widget and an action.
    for (const ElementRule& action : ActionRules())
        EXPECT_EQ(FindWidgetRule(action.mName), nullptr) << action.mName;

    ASSERT_NE(FindWidgetRule("knob"), nullptr);
    EXPECT_EQ(FindWidgetRule("fader")->mRule, "knob");
    EXPECT_EQ(FindActionRule("discrete_constant_converter")->mRule, "discrete_signal_converter");
    // Case matters, the empty name never matches, and a name whose hash collides with an
    // entry's selects nothing.
    ASSERT_EQ(UIBuilder::HashName("knpA"), UIBuilder::HashName("knob"));
    // "knpA" collides because only the last two letters differ and 112 * 33 + 65 equals 111 * 33 +
    // 98, both 3761. The lookup must therefore compare the name as well as the hash.
    for (const char* name : {"Knob", "", "knpA", "knob "})
    {
        EXPECT_EQ(FindWidgetRule(name), nullptr) << name;
        EXPECT_EQ(FindActionRule(name), nullptr) << name;
    }
    // Registration has to refuse the colliding name too; otherwise the creator would be attached
    // to the rule of knob.
    EXPECT_FALSE(RegisterWidgetCreator("knpA", &MakeOver));
    EXPECT_FALSE(RegisterActionCreator("", nullptr));
}

TEST_F(UIBuilderFactoriesTest, RulesPlaceholdersAndFallbacks)
{
    // An unknown element placed inside the tested one. A build that succeeds without a component
    // called Inner shows that the builder did not treat the child as a component of its own.
    const std::string ownChild = "<nosuchwidget title=\"Inner\"/>";
    const auto element = [&](const char* inElement, const char* inTitle)
    {
        return "<" + std::string(inElement) + " title=\"" + inTitle +
               "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + ownChild + "</" + inElement + ">";
    };
    {
        // A rule whose creator is not registered makes no component.
        UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(Description(Components(Box("K", "", "knob")))));
        EXPECT_EQ(rig.ErrorMessage(),
                  "[XML] Error on parse file test_gui.xml : [XML] (0) Node not existing knob "
                  "title = K");
    }
    {
        // A registered creator; "fader" shares the rule; the knob reads its own children.
        ASSERT_TRUE(RegisterWidgetCreator("fader", &MakeOver));
        UIBuilderRig rig;
        ASSERT_TRUE(rig.BuildText(Description(Components(element("knob", "K")))))
            << rig.mBuilder->GetLastError();
        EXPECT_NE(dynamic_cast<SmartComponentOver*>(rig.Find("K")), nullptr);
        EXPECT_EQ(rig.Find("Inner"), nullptr);
    }
    {
        // Placeholders of a secondary editor skip the whole subtree.
        UIBuilderRig rig(1);
        ASSERT_TRUE(rig.BuildText(Description(Components(element("presetbrowser", "PB")))))
            << rig.mBuilder->GetLastError();
        SmartComponent* placeholder = rig.Find("PB");
        ASSERT_NE(placeholder, nullptr);
        // typeid compares the exact class, where a dynamic_cast would also accept any derived
        // widget.
        EXPECT_EQ(typeid(*placeholder), typeid(SmartComponent));
        EXPECT_EQ(placeholder->GetChildCount(), 0u);
    }
    {
        // In the main editor the same rule needs its creator.
        UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(Description(Components(element("presetbrowser", "PB")))));
    }
    {
        // Unknown names go to the product hook; the toolbar asks it first in the main editor.
        UIBuilderRig rig;
        // A second builder over the rig's generator and root, since the hook can only be observed
        // in the derived class.
        ProductBuilder builder(rig.mGenerator, rig.mMidi, &rig.mRoot, 0);
        rig.Write("p_gui.xml", Description(Components(Box("Lfo", "", "kelvanelfoscreen") +
                                                      Box("Tb", "", "browser_toolbar_preset"))));
        ASSERT_TRUE(builder.BuildUI(rig.File("p_gui.xml"), "", "", false, nullptr))
            << builder.GetLastError();
        // One call for the unknown kelvanelfoscreen and one for the toolbar.
        EXPECT_EQ(builder.mProductCalls, 2);
        EXPECT_NE(dynamic_cast<SmartComponentMouseGroup*>(builder.FindComponentByName("Tb")),
                  nullptr);
        // The builder is declared after the rig and is destroyed before it, so the root is emptied
        // here while the builder still exists.
        rig.mRoot.ClearChildren();
    }
}

TEST_F(UIBuilderFactoriesTest, SliderCompositionsComeFromTheSliderFactory)
{
    const std::string slider = "<softknob title=\"S\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">"
                               "<nosuchwidget title=\"Inner\"/></softknob>";
    {
        UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(Description(Components(slider))));
        EXPECT_EQ(rig.ErrorMessage(), "[XML] Error on parse file test_gui.xml : [XML] (0) Node "
                                      "not existing softknob title = S");
    }
    // A creator without its view names takes no element.
    RegisterSliderFactory(&MakeOver, nullptr);
    {
        UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(Description(Components(slider))));
    }
    // With both the creator and the name test registered, the same softknob element that failed
    // twice above is now built.
    RegisterSliderFactory(&MakeOver, &IsTestSliderView);
    UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(Description(Components(slider + Box("T", "", "curveslopeslider")))))
        << rig.mBuilder->GetLastError();
    EXPECT_NE(dynamic_cast<SmartComponentOver*>(rig.Find("S")), nullptr);
    EXPECT_NE(dynamic_cast<SmartComponentOver*>(rig.Find("T")), nullptr);
    // The slider reads its own children.
    EXPECT_EQ(rig.Find("Inner"), nullptr);
    // Only the slider names reach the factory.
    EXPECT_FALSE(rig.BuildText(Description(Components(Box("U", "", "softknobs"))), "u_gui.xml"));
}

TEST_F(UIBuilderFactoriesTest, LoggerOutputViewDetachesItselfWhenDestroyed)
{
    ASSERT_TRUE(RegisterWidgetCreator("logger_output", &MakeLogView));
    // The logger is a process-wide object, so its output is remembered here and put back at the
    // end for whatever runs afterwards.
    CLog::Output* before = CLog::Get().GetOutput();
    {
        UIBuilderRig rig;
        ASSERT_TRUE(rig.BuildText(Description(Components(Box("Log", "", "logger_output")))))
            << rig.mBuilder->GetLastError();
        // A cross cast from the component to its output base, needed because the two base
        // subobjects have different addresses.
        EXPECT_EQ(CLog::Get().GetOutput(), dynamic_cast<CLog::Output*>(rig.Find("Log")));
    }
    // Leaving the block destroyed the rig and its view. The output is then null, not the one set
    // before, which is why the next line restores it.
    EXPECT_EQ(CLog::Get().GetOutput(), nullptr);
    CLog::Get().SetOutput(before);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
