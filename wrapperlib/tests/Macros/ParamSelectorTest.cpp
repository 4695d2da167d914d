/*
 * Exercises the parameter selector component against a real mapping manager: its arrow and text
 * layout, its creation from XML, the menu it offers and what each menu result does. Menu results
 * travel from the selector to the manager and are checked in the stored mapping parameter. In the
 * other direction, a mapping made on the manager has to update the text and signals of the
 * selectors registered for that control. The fixture starts the rig first, because the selectors
 * and the slot mappings rely on a started manager.
 */
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>

#include "MappingTestRig.h"
#include "basictools/exception/CException.h"
#include "basictools/xml/xml_tools.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Macros/ParamSelector.h"

namespace Talvesk::Test
{
using namespace WrapperLib;
namespace UI = JuceTalveskLib::DeclarativeUI;

// The named one-integer signal of a selector, null when it has none of that name and type.
UI::Signal<void(int)>* IntSignal(ParamSelector& inSelector, const std::string& inName)
{
    UI::SignalSlotEntry entry;
    // The type is compared before the cast, since boost::any_cast to a type the entry does not
    // hold throws instead of returning null.
    if (!inSelector.GetSignal(inName, entry) || entry.mType != UI::e_void_int)
        return nullptr;
    return boost::any_cast<UI::Signal<void(int)>*>(entry.mValue);
}

class ParamSelectorTest : public MappingLogFixture
{
protected:
    void SetUp() override
    {
        Configure("gui info\nparameters info\n");
        ASSERT_TRUE(mRig.Start());
    }
    std::unique_ptr<ParamSelector> Make(const std::string& inParam, int32_t inIndex,
                                        juce::Colour inArrow = juce::Colour(0x00FFFFFFu))
    {
        // The default arrow colour has an alpha of 0, which makes a selector without an arrow; an
        // opaque colour asks for one.
        ParamSelectorConfig config;
        config.mParamName = inParam;
        config.mMappingIndex = inIndex;
        config.mArrowColour = inArrow;
        config.mRootView = &mRoot;
        return std::make_unique<ParamSelector>(inParam, *mRig.mMgr, config);
    }

    // Declared first so that JUCE is initialised before the root view and the components exist and
    // is shut down after they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ZudadViewComp mRoot;
    MappingTestRig mRig{StandardMappingFile()};
};

TEST_F(ParamSelectorTest, ArrowGeometry)
{
    auto plain = Make("HwKnob0", 0);
    plain->setSize(100, 30);
    EXPECT_TRUE(plain->GetArrowPath().isEmpty());
    EXPECT_EQ(plain->GetTextBounds().getWidth(), 100.f);

    auto arrow = Make("HwKnob1", 0, juce::Colours::white);
    arrow->setSize(100, 30);
    // The triangle (91, 13), (99, 13), (95, 18), pointing down.
    EXPECT_EQ(arrow->GetArrowPath().getBounds(), juce::Rectangle<float>(91.f, 13.f, 8.f, 5.f));
    // The width shrinks from 8 at y = 13 to 0 at y = 18. At y = 14 the triangle covers about 91.8
    // to 98.2, so x = 95 is inside; at y = 17 it covers about 94.2 to 95.8, so x = 92 is outside.
    EXPECT_TRUE(arrow->GetArrowPath().contains(95.f, 14.f));
    EXPECT_FALSE(arrow->GetArrowPath().contains(92.f, 17.f));
    // The arrow takes 10 of the 100 pixels from the text; without an arrow the text keeps the full
    // width.
    EXPECT_FLOAT_EQ(arrow->GetTextBounds().getWidth(), 90.f);
}

TEST_F(ParamSelectorTest, FactoryReadsItsAttributes)
{
    xml_tools::Document document;
    std::string text = R"(<param-selector param="HwKnob0" show-popup="false" mapping-index="1+1" )"
                       R"(indirection="1" show-prefix="${SHOW}" arrow-color="FF00FF00"/>)";
    // parse takes a writable buffer and the nodes may go on pointing into it, so each XML text is
    // a named string that lives as long as its nodes are read.
    document.parse<0>(text.data());
    // Attribute values are evaluated: "1+1" gives mapping index 2, and ${SHOW} is replaced from
    // this table, where 1.0 reads as true.
    ExpressionVariableHashMap constants{{"SHOW", 1.0}};
    auto selector =
        ParamSelector::Create(document.first_node(), "sel", *mRig.mMgr, nullptr, constants, &mRoot);
    const ParamSelectorConfig& config = selector->GetConfig();
    EXPECT_EQ(config.mParamName, "HwKnob0");
    EXPECT_FALSE(config.mShowPopup);
    EXPECT_EQ(config.mMappingIndex, 2);
    EXPECT_EQ(config.mIndirection, 1);
    EXPECT_TRUE(config.mShowPrefix);
    EXPECT_EQ(config.mArrowColour.getARGB(), 0xFF00FF00u);
    for (const char* name : {"SetParamDefined", "SetAssociatedMacroDefined",
                             "SetNbDiscretizationSteps", "SetBipolar", "EnableClick"})
        EXPECT_NE(IntSignal(*selector, name), nullptr) << name;

    // Attributes the element lacks come from its style.
    std::string styleText = R"(<style show-popup="false" mapping-index="3"/>)";
    xml_tools::Document styleDocument;
    styleDocument.parse<0>(styleText.data());
    std::string bareText = R"(<param-selector param="HwKnob1"/>)";
    xml_tools::Document bare;
    bare.parse<0>(bareText.data());
    auto styled = ParamSelector::Create(bare.first_node(), "sel2", *mRig.mMgr,
                                        styleDocument.first_node(), constants, &mRoot);
    EXPECT_FALSE(styled->GetConfig().mShowPopup);
    EXPECT_EQ(styled->GetConfig().mMappingIndex, 3);

    juce::Component notARoot;
    try
    {
        // The same element was accepted above with mRoot, so the root component's type is the one
        // thing that can cause the exception.
        ParamSelector::Create(document.first_node(), "sel", *mRig.mMgr, nullptr, constants,
                              &notARoot);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_NE(
            std::string(e.what()).find("[ParamSelector] RootComponent should be a ZudadViewComp"),
            std::string::npos);
    }
}

TEST_F(ParamSelectorTest, MenuPerSelectedSlot)
{
    auto selector = Make("Ctl0", 0);
    // One entry for the main slot, one for part 2 and one for slot 5, which does not exist: it
    // gets no section and is reported in the log. Part 1 has no entry, yet its section is expected
    // when slot 0 or slot 1 is selected.
    const std::vector<ParamMappingMgr::SelectableParam> entries = {
        {0, "Cutoff", "Cutoff"}, {2, "Drive", "P2 Drive"}, {5, "Odd", "Odd"}};
    struct Row
    {
        int32_t mSlot;
        std::vector<std::string> mSections;
        bool mAssign;
    };
    const Row rows[] = {{0, {"Main", "Part 1", "Part 2"}, true},
                        {1, {"Main", "Part 1"}, false},
                        {2, {"Main", "Part 2"}, true}};
    selector->SetSelectorText("Cutoff");
    for (const Row& row : rows)
    {
        mRig.mMgr->mSelectedSlot = row.mSlot;
        const ParamSelector::MenuModel model = selector->BuildMenuModel(entries);
        std::vector<std::string> titles;
        for (const auto& section : model.mSections)
            titles.push_back(section.first);
        EXPECT_EQ(titles, row.mSections) << row.mSlot;
        EXPECT_EQ(model.mAssign, row.mAssign) << row.mSlot;
        ASSERT_EQ(model.mSections[0].second.size(), 1u);
        // A result is the entry's position plus one, which leaves 0 for a dismissed menu. The tick
        // follows the selector text, "Cutoff", set before the loop.
        EXPECT_EQ(model.mSections[0].second[0].mResult, 1);
        EXPECT_TRUE(model.mSections[0].second[0].mTicked);
    }
    EXPECT_TRUE(Logged("Slot id = 5, should never happened"));
    mRig.mMgr->mSelectedSlot = 0;
}

TEST_F(ParamSelectorTest, MenuResultsAndReset)
{
    auto selector = Make("Ctl0", 0);
    const auto entries = mRig.mMgr->GetSelectableParams("Ctl0", false);
    // "-" is never offered; the other defaults are.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2].mName, "Drive");

    // Result 3 is entries[2], "Drive". The text, the stored target and the log line all have to
    // follow.
    selector->ApplyMenuResult(3, entries);
    EXPECT_EQ(selector->GetText(), "Drive");
    EXPECT_EQ(mRig.Stored("__Mapped__0"), mRig.Id("Drive"));
    EXPECT_TRUE(Logged("[param selector] update text to  Drive"));

    // -1 is the menu's way to remove the mapping: the text becomes "-" and the stored target -1.
    selector->ApplyMenuResult(-1, entries);
    EXPECT_EQ(selector->GetText(), "-");
    EXPECT_EQ(mRig.Stored("__Mapped__0"), -1);

    // A name the manager cannot map ends at "-".
    std::vector<ParamMappingMgr::SelectableParam> unknown = {{0, "Nowhere", "Nowhere"}};
    selector->ApplyMenuResult(1, unknown);
    EXPECT_EQ(selector->GetText(), "-");

    // Maps entries[1] again, so that the Reset slot called next has a mapping to remove.
    selector->ApplyMenuResult(2, entries);
    UI::SignalSlotEntry reset;
    ASSERT_TRUE(selector->GetSlot("Reset", reset));
    ASSERT_EQ(reset.mType, UI::e_void_void);
    boost::any_cast<UI::SlotFunction<void()>>(reset.mValue)();
    EXPECT_EQ(selector->GetText(), "-");
    EXPECT_EQ(mRig.Stored("__Mapped__0"), -1);
    EXPECT_TRUE(Logged("[param selector] reset"));

    // "Assign" with an empty text on the main slot leaves the text empty and enters mapping mode.
    selector->SetSelectorText("");
    selector->ApplyMenuResult(-2, entries);
    EXPECT_EQ(selector->GetText(), "");
    EXPECT_FLOAT_EQ(mRig.Value("MapAssignModeOn"), 1.f);
    EXPECT_EQ(mRig.mContext.mCurrentParts, std::vector<int32_t>{0});
    // Dismissed: nothing.
    selector->ApplyMenuResult(0, entries);
    EXPECT_EQ(selector->GetText(), "");
}

TEST_F(ParamSelectorTest, ManagerDrivesRegisteredSelectors)
{
    auto selector = Make("HwKnob3", 0);
    std::vector<int32_t> defined;
    UI::Signal<void(int)>* signal = IntSignal(*selector, "SetParamDefined");
    ASSERT_NE(signal, nullptr);
    // Connected before the first mapping, so the list holds each emission from here on: 1 when the
    // target is set, 0 when it is removed.
    signal->connect([&](int inValue) { defined.push_back(inValue); });
    mRig.mMgr->SetMapping(mRig.Id("HwKnob3"), mRig.Id("Resonance"), -1);
    EXPECT_EQ(selector->GetText(), "Resonance");
    mRig.mMgr->SetMapping(mRig.Id("HwKnob3"), -1, -1);
    // A mapping removed through the manager leaves an empty text, whereas the selector's own menu
    // and Reset show "-".
    EXPECT_EQ(selector->GetText(), "");
    EXPECT_EQ(defined, (std::vector<int32_t>{1, 0}));
    // A destroyed selector is forgotten by the manager.
    selector.reset();
    mRig.mMgr->SetMapping(mRig.Id("HwKnob3"), mRig.Id("Drive"), -1);
    // The control keeps its key in mSelectors with an empty list; at() would throw if the key
    // itself had been removed.
    EXPECT_TRUE(mRig.mMgr->GetSlotMappings(0).mSelectors.at(mRig.Id("HwKnob3")).empty());
}
} // namespace Talvesk::Test
