/*
 * Checks how a selector parameter shifts components from one block of parameters to another. Each
 * pattern in the XML is resolved for two neighbouring blocks, which gives a first id and a stride;
 * choosing an item then moves the ids of the targets by whole strides. Bound makes the target
 * components and the fixture keeps them, Build creates the selector and a signal probe, and Select
 * plays the part of the model reporting a new item. Targets must be made before Build, because the
 * XML refers to them by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/actions/ParamBlockSelector.h"
#include "jucetalvesklib/src/widgets/curves/BasicMultiPointEnvelopEditor.h"
#include "testsupport/widgets/FakeTableControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;
using Test::XmlSnippet;

using ActionTest::ErrorOf;

// A component bound to a list of parameters, counting its refreshes.
class BoundComponent : public SmartComponent, public IViewControlled
{
public:
    BoundComponent(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inIds)
        : SmartComponent(inName), IViewControlled(inGenerator, inIds, nullptr)
    {
    }
    // Counts refreshes and then runs the optional hook, which lets a test look at other objects
    // while a block switch is still going on.
    void UpdateViewFromModel(int32_t) override
    {
        ++mUpdates;
        if (mOnUpdate)
            mOnUpdate();
    }
    // Reads the ids from the live slots, so the result shows where the selector has moved them and
    // not what the constructor was given.
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (const auto& slot : GetParamSlots())
            ids.push_back(slot.mParamId);
        return ids;
    }
    int mUpdates = 0;
    std::function<void()> mOnUpdate;
};

// Parameters "Seq <k> Step <s>" (k = 1..4, s = 1..32) are ids 200 + 32 (k - 1) + s - 1;
// "Lfo <k> Rate" (k = 0..3) are 400 + k; 199 "Other"; "Rev 1" 501 and "Rev 2" 500; 10 "Sel"
// has four items.
class ParamBlockFixture : public ::testing::Test
{
protected:
    // The odd entries serve the error cases: 199 lies directly below the first "Seq" id, and the
    // two "Rev" ids run downward.
    void SetUp() override
    {
        for (int k = 0; k < 4; ++k)
            for (int s = 0; s < 32; ++s)
                Param(200 + 32 * k + s,
                      "Seq " + std::to_string(k + 1) + " Step " + std::to_string(s + 1));
        for (int k = 0; k < 4; ++k)
            Param(400 + k, "Lfo " + std::to_string(k) + " Rate");
        Param(199, "Other");
        Param(501, "Rev 1");
        Param(500, "Rev 2");
        mGenerator.mParams[10] = {"Sel", {"a", "b", "c", "d"}, 0, 0.0f};
        mShared.mControllerGenerator = &mGenerator;
        mShared.mParamResolver = [this](const std::string&, const std::string& inName, bool&)
        {
            // An unregistered name gives -1, which the definition errors below rely on.
            const auto found = mIds.find(inName);
            return found == mIds.end() ? -1 : found->second;
        };
        mRoot.setBounds(0, 0, 100, 100);
    }
    void Param(int32_t inId, const std::string& inName)
    {
        mGenerator.mParams[inId] = {inName, {}, 0, 0.0f};
        mIds[inName] = inId;
    }
    BoundComponent& Bound(const std::string& inName, const std::vector<int32_t>& inIds,
                          juce::Component* inParent = nullptr)
    {
        // mOwned keeps the component alive. The parent and mComponents hold only plain pointers,
        // since addAndMakeVisible does not take ownership of a pointer.
        auto component = std::make_unique<BoundComponent>(inName, &mGenerator, inIds);
        (inParent != nullptr ? inParent : &mRoot)->addAndMakeVisible(component.get());
        mShared.mComponents[inName] = component.get();
        mOwned.push_back(std::move(component));
        // The cast is valid because the element just added is the BoundComponent made above.
        return static_cast<BoundComponent&>(*mOwned.back());
    }
    ParamBlockSelector& Build(const std::string& inXml)
    {
        XmlSnippet xml(inXml);
        // When Create throws, the assignment does not happen and the previous selector stays in
        // place, which is what the loops over error cases depend on.
        mSelector = ParamBlockSelector::Create(*xml.Root(), "sel", mShared);
        mProbe = std::make_unique<::Talvesk::Test::SignalProbe>();
        mProbe->Watch<void(int)>(*mSelector, "BlockUpdating");
        mProbe->Watch<void()>(*mSelector, "BlockUpdated");
        return *mSelector;
    }
    // The item has to be stored before the notification, as the selector reads it from the
    // generator's parameter.
    void Select(int32_t inItem)
    {
        mGenerator.mParams[10].mCurrentItem = inItem;
        mSelector->UpdateViewFromModel(10);
    }
    // Releases the selector while the components in mOwned are still alive.
    void TearDown() override
    {
        mProbe.reset();
        mSelector.reset();
    }

    ::Talvesk::Test::FakeTableControllerGenerator mGenerator;
    std::map<std::string, int32_t> mIds;
    DeclarativeUI::SShared mShared;
    SmartComponent mRoot{"root"};
    std::vector<std::unique_ptr<SmartComponent>> mOwned;
    std::unique_ptr<ParamBlockSelector> mSelector;
    std::unique_ptr<::Talvesk::Test::SignalProbe> mProbe;
};

// Binds the selector to parameter 10, whose four items are the indexes the tests choose from.
std::string Selector(const std::string& inAttributes, const std::string& inChildren = {})
{
    return "<param_block_selector param=\"10\" " + inAttributes + ">" + inChildren +
           "</param_block_selector>";
}

TEST_F(ParamBlockFixture, PatternsGiveFirstIdAndStride)
{
    struct Case
    {
        std::string mXml;
        std::vector<std::pair<uint32_t, uint32_t>> mBlocks;
    };
    // The stride is the difference between the ids of the first two blocks: "Seq 2 Step 1" is 232
    // and "Seq 1 Step 1" is 200, so 32. For "Lfo" with a start value of 0 it is 401 - 400 = 1.
    const Case cases[] = {
        {Selector("block-start-param=\"Seq BLOCK_IDX Step 1\""), {{200, 32}}},
        // Start value 0: block 0 carries "0".
        {Selector("start-value=\"0\" block-start-param=\"Lfo BLOCK_IDX Rate\""), {{400, 1}}},
        // Attribute patterns first, split at commas, then the "block" children.
        {Selector("block-start-param=\"Lfo BLOCK_IDX Rate,Seq BLOCK_IDX Step 1\" start-value=\"1\"",
                  "<block block-start-param=\"Seq BLOCK_IDX Step 1\"/>"),
         {{401, 1}, {200, 32}, {200, 32}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        std::vector<std::pair<uint32_t, uint32_t>> blocks;
        // Two patterns overlapping are refused only when a target sits in both.
        ParamBlockSelector& selector = Build(c.mXml);
        for (const ParamBlock& block : selector.GetBlocks())
            blocks.emplace_back(block.mFirst, block.mStride);
        EXPECT_EQ(blocks, c.mBlocks);
        // The macro is defined only while the patterns are resolved. If it stayed in the shared
        // constants, the next Build would fail with "already defined".
        EXPECT_EQ(mShared.mStringConstants.count("BLOCK_IDX"), 0u);
    }
}

TEST_F(ParamBlockFixture, DefinitionErrors)
{
    // The second block's id must be strictly higher than the first one's. An unknown name falls
    // under the same rule: both "Nope" names resolve to -1, and equal ids are reported with the
    // "is greater than" message too.
    const std::pair<std::string, std::string> cases[] = {
        {Selector("start-value=\"-1\" block-start-param=\"Seq BLOCK_IDX Step 1\""),
         "sel: invalid start value."},
        {Selector("start-value=\"9\" block-start-param=\"Seq BLOCK_IDX Step 1\""),
         "sel: can't have a start value greater than 8 (the code needs to be changed)."},
        {Selector("", "<block/>"), "sel: Attribute (block-start-param) required not defined"},
        {Selector("block-start-param=\"Seq 1 Step 1\""),
         "sel: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to "
         "compute the block size."},
        {Selector("block-start-param=\"Seq BLOCK_IDX Step BLOCK_IDX\""),
         "sel: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE."},
        {Selector("block-start-param=\"Nope BLOCK_IDX\""),
         "sel: bad parameter. 'Nope 1' is greater than 'Nope 2'"},
        // No trimming: the blank belongs to the second pattern.
        {Selector("block-start-param=\"Seq BLOCK_IDX Step 1, Seq BLOCK_IDX Step 1\""),
         "sel: bad parameter. ' Seq 1 Step 1' is greater than ' Seq 2 Step 1'"},
        // Block 1's id below block 0's.
        {Selector("block-start-param=\"Rev BLOCK_IDX\""),
         "sel: bad parameter. 'Rev 1' is greater than 'Rev 2'"},
        // The third parameter of its block: the message names the second.
        {Selector("block-start-param=\"Seq BLOCK_IDX Step 3\""),
         "sel: block-start-param 'Seq BLOCK_IDX Step 3' is not the first param of the block. "
         "There's at least one parameter before: 'Seq 1 Step 2'"},
        {Selector(""), "sel: param_block_selector needs at least one block-start-param attribute."},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ErrorOf([&] { Build(xml); }), message) << xml;

    // Kept for the end of the test, because the constant stays in mShared and would make the cases
    // above fail with this message instead of their own.
    mShared.AddStringConstant("BLOCK_IDX", "x", false);
    EXPECT_EQ(ErrorOf([&] { Build(Selector("block-start-param=\"Seq BLOCK_IDX Step 1\"")); }),
              "sel: macro BLOCK_IDX is already defined. Can't use param_block_selector :(");
}

TEST_F(ParamBlockFixture, SyntaxTwoSubstitutesOnlyReferences)
{
    // Version 2 replaces only the ${...} form. A bare BLOCK_IDX remains plain text.
    mShared.SetSyntaxVersion(2);
    ASSERT_TRUE(mShared.IsConstantSubstitution());
    EXPECT_EQ(Build(Selector("block-start-param=\"Seq ${BLOCK_IDX} Step 1\"")).GetBlocks().at(0).mStride,
              32u);
    // Both blocks give the same unreplaced name, which resolves to -1 twice, so the message shows
    // two identical names.
    EXPECT_EQ(ErrorOf([&] { Build(Selector("block-start-param=\"Seq BLOCK_IDX Step 1\"")); }),
              "sel: bad parameter. 'Seq BLOCK_IDX Step 1' is greater than 'Seq BLOCK_IDX Step 1'");
}

TEST_F(ParamBlockFixture, SelectingMovesTargetsByWholeBlocks)
{
    // The second slot is unbound (-1) and has to remain so when the first one moves.
    BoundComponent& knob = Bound("knob", {205, -1});
    ParamBlockSelector& selector = Build(Selector(
        "block-start-param=\"Seq BLOCK_IDX Step 1\" max-block=\"3\"", "<smartcomponent title=\"knob\"/>"));
    // Three blocks, so the highest index is 2, although the parameter has a fourth item.
    EXPECT_EQ(selector.GetMaxIndex(), 2);
    Select(2);
    // 205 is Step 6 of block 0; two blocks on it is 205 + 2 * 32 = 269.
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{269, -1}));
    EXPECT_EQ(mProbe->Events(), (std::vector<std::string>{"BlockUpdating(1)", "BlockUpdating(0)",
                                                          "BlockUpdated"}));
    // One refresh per switch, although the component has two slots.
    EXPECT_EQ(knob.mUpdates, 1);
    Select(1);
    // The move is relative to the current block: from index 2 to index 1 is one stride back, 269 -
    // 32 = 237.
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{237, -1}));
    mProbe->Clear();
    // The same item again, or one above the maximum index: nothing.
    Select(1);
    // Item 3 is above the highest index, so the targets stay on block 1 while the parameter itself
    // already shows item 3.
    Select(3);
    EXPECT_TRUE(mProbe->Events().empty());
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{237, -1}));
    // Changes of other parameters are not the selector's.
    mGenerator.mParams[10].mCurrentItem = 0;
    // The item was changed to 0 beforehand, so an update wrongly accepted for 205 would show as
    // index 0.
    selector.UpdateViewFromModel(205);
    EXPECT_EQ(selector.GetCurrentIndex(), 1);
}

TEST_F(ParamBlockFixture, EnvelopeEditorTargetsHearTheBlockSwitch)
{
    // The editor is a local object and not in mOwned, which matters for the end of this test.
    Widgets::BasicMultiPointEnvelopEditor editor("env", &mGenerator, {205});
    mRoot.addAndMakeVisible(editor);
    mShared.mComponents["env"] = &editor;
    BoundComponent& knob = Bound("knob", {206});
    std::vector<bool> heard;
    // The knob is the second target. Its refresh falls inside the switch, so the hook records
    // whether the editor is flagged at that moment.
    knob.mOnUpdate = [&] { heard.push_back(editor.IsUpdatingParamBlock()); };
    Build(Selector("block-start-param=\"Seq BLOCK_IDX Step 1\"",
                   "<smartcomponent title=\"env\"/><smartcomponent title=\"knob\"/>"));
    // Item 0 is selected at load, which needs no move; the single entry expected in heard
    // therefore comes from Select(1).
    mSelector->onAllGUILoaded();
    Select(1);
    // Held while the targets move, released once they have.
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_FALSE(editor.IsUpdatingParamBlock());
    EXPECT_EQ(editor.GetParamIdFromIdx(0), 237);
    // The selector has the local editor as a target, and locals are destroyed before TearDown
    // runs. It is released here while the editor still exists.
    mSelector.reset();
}

TEST_F(ParamBlockFixture, FirstItemNoneAndTheSelectionAtLoad)
{
    BoundComponent& knob = Bound("knob", {201});
    // Set before Build, to stand for a selection that was already there when the editor opened.
    mGenerator.mParams[10].mCurrentItem = 3;
    ParamBlockSelector& selector =
        Build(Selector("block-start-param=\"Seq BLOCK_IDX Step 1\" param-first-item-none=\"1\"",
                       "<smartcomponent title=\"knob\"/>"));
    // The editor opens on item 3: block 2 is applied once everything is built.
    EXPECT_EQ(knob.Ids(), std::vector<int32_t>{201});
    selector.onAllGUILoaded();
    // With the first item meaning "none", item n selects block n - 1. Item 3 gives block 2, so 201
    // + 2 * 32 = 265.
    EXPECT_EQ(knob.Ids(), std::vector<int32_t>{265});
    mProbe->Clear();
    Select(0);
    // "None" does not return to block 0: the targets keep the block they had, and no signal is
    // sent.
    EXPECT_EQ(knob.Ids(), std::vector<int32_t>{265});
    EXPECT_TRUE(mProbe->Events().empty());
    Select(1);
    // Item 1 is block 0, which brings the knob back to its first id.
    EXPECT_EQ(knob.Ids(), std::vector<int32_t>{201});
}

TEST_F(ParamBlockFixture, TargetsChildrenExcludesAndErrors)
{
    BoundComponent& panel = Bound("panel", {});
    BoundComponent& inner = Bound("inner", {203}, &panel);
    BoundComponent& skipped = Bound("skipped", {204}, &panel);
    // A child of the excluded component, to show that an exclusion cuts off the whole branch below
    // it.
    BoundComponent& deep = Bound("deep", {202}, &skipped);
    BoundComponent& outside = Bound("outside", {199, 206});
    Build(Selector("block-start-param=\"Seq BLOCK_IDX Step 1\" ignore-params-outside-block-range=\"1\"",
                   "<smartcomponent title=\"panel\" include-children=\"1\" exclude=\"skipped\"/>"
                   "<smartcomponent title=\"outside\"/>"));
    Select(1);
    EXPECT_EQ(inner.Ids(), std::vector<int32_t>{235});
    EXPECT_EQ(skipped.Ids(), std::vector<int32_t>{204});
    EXPECT_EQ(deep.Ids(), std::vector<int32_t>{202});
    // 199 is in no block and is left alone because of ignore-params-outside-block-range; 206 moves
    // to 206 + 32 = 238. Without that attribute such an id is an error, as the last test shows.
    EXPECT_EQ(outside.Ids(), (std::vector<int32_t>{199, 238}));
    // The panel itself (no parameters), inner and outside; a deleted target is moved no more.
    EXPECT_EQ(mSelector->GetTargets().size(), 3u);
    // Destroys "outside", the component made last. The reference of that name must not be used
    // after this.
    mOwned.pop_back();
    Select(2);
    EXPECT_EQ(mSelector->GetTargets().size(), 2u);
    // The remaining target still follows: 203 + 2 * 32 = 267.
    EXPECT_EQ(inner.Ids(), std::vector<int32_t>{267});

    // A SmartComponent without parameters of its own, as it is no IViewControlled; naming it
    // directly is refused.
    auto plain = std::make_unique<SmartComponent>("plain");
    mShared.mComponents["plain"] = plain.get();
    Bound("two", {199});
    // 203 lies in block 0 of both identical patterns, which the overlap case needs. "inner" would
    // not do, since it now sits at 267.
    Bound("fresh", {203});
    const std::string pattern = "block-start-param=\"Seq BLOCK_IDX Step 1\"";
    const std::pair<std::string, std::string> cases[] = {
        {Selector(pattern, "<smartcomponent title=\"nope\"/>"), "sel: smartcomponent nope not found."},
        {Selector(pattern, "<smartcomponent title=\"plain\"/>"),
         "sel: if include-children is false, smartcomponent \"plain\" must be a IViewControlled."},
        {Selector(pattern, "<smartcomponent title=\"inner\" exclude=\"x\"/>"),
         "sel: exclude is accepted only if include-children is true"},
        {Selector(pattern, "<action title=\"nope\"/>"), "sel: action nope not found."},
        {Selector(pattern, "<action title=\"x\" include-children=\"0\"/>"),
         "sel: include-children is not accepted on actions."},
        {Selector(pattern + " block-start-param=\"Seq BLOCK_IDX Step 1\"",
                  "<smartcomponent title=\"fresh\"/>"),
         "sel: blocks managed by the same param_block_selector can't overlap !"},
    };
    // The shared context is the same for all these cases, so the order in the table does not
    // matter: a failed Build leaves the macro undefined again.
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ErrorOf([&] { Build(xml); }), message) << xml;
}

TEST_F(ParamBlockFixture, BadParameterListsEveryRange)
{
    // 199 is one below the first block, and the XML does not ask for outside parameters to be
    // ignored, so building fails.
    Bound("two", {199});
    const std::string message = ErrorOf(
        [&]
        {
            Build(Selector("block-start-param=\"Seq BLOCK_IDX Step 1\"",
                           "<block block-start-param=\"Lfo BLOCK_IDX Rate\"/>"
                           "<smartcomponent title=\"two\"/>"));
        });
    // One range is listed per pattern, and its upper end is the first parameter of the next block,
    // not the last of the current one. "Lfo" starts at 401 because the start value is 1 when none
    // is given.
    EXPECT_EQ(message,
              "ParamBlockSelector 'sel': Bad parameter in target \"two\":\n  Got param Other (id "
              "199).\n  But expected a param between Seq 1 Step 1 (id 200) and Seq 2 Step 1 (id "
              "232).\n  or between Lfo 1 Rate (id 401) and Lfo 2 Rate (id 402).\n  You might want "
              "to add \"two\" to the exclude list, or check the block-start-param attributes.\n");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
