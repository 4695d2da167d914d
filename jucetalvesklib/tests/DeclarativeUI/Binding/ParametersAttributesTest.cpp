/*
 * Reads small XML nodes into parameter records and checks the ids, titles, names and tooltip
 * settings that come out, or the exact error text. The fixture plays the part of the builder: its
 * shared data resolves parameter names from two small tables, holds constants and predefined
 * styles, and supplies fake controllers. Parsed snippets are kept for the whole test, because
 * styles and the step that applies a record to a widget go back to the XML. The last test applies
 * several records in turn to one binding and follows what changes and what stays.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "testsupport/src/ThrownError.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::FakeControllerGenerator;
using ::Talvesk::Test::XmlSnippet;

using ::Talvesk::Test::ErrorOf;

class Bound : public SmartComponent, public IViewControlled
{
public:
    Bound(IParameterControllerGenerator* inGenerator, int32_t inId)
        : SmartComponent("knob"), IViewControlled(inGenerator, inId, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

class ParametersAttributesTest : public ::testing::Test
{
protected:
    ParametersAttributesTest()
    {
        mShared.mControllerGenerator = &mGenerator;
        // Unknown names give -1, the same value as for no parameter. The internal flag picks the
        // table, so Cutoff is 20 normally and 500 when internal.
        mShared.mParamResolver = [this](const std::string&, const std::string& inName,
                                        bool inInternal)
        {
            const auto& table = inInternal ? mInternal : mParams;
            const auto it = table.find(inName);
            return it != table.end() ? it->second : -1;
        };
    }

    // The snippet is stored before it is read, so mSnippets.back() is this node even when the read
    // throws. Styles go into the same list, so a test that needs the node afterwards must not add
    // a style in between.
    ParametersAttributes Read(const std::string& inXml)
    {
        mSnippets.push_back(std::make_unique<XmlSnippet>(inXml));
        return GetParametersAttributes(mSnippets.back()->Root(), "knob", mShared, "param");
    }
    std::string ReadError(const std::string& inXml)
    {
        return ErrorOf([&] { Read(inXml); });
    }
    void AddStyle(const std::string& inName, const std::string& inXml)
    {
        mSnippets.push_back(std::make_unique<XmlSnippet>(inXml));
        mShared.mPredefinedStyles[inName] = mSnippets.back()->Root();
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    SShared mShared;
    std::map<std::string, int32_t> mParams{{"Osc1_Level", 11}, {"Osc2_Level", 12},
                                           {"Osc3_Level", 13}, {"Cutoff", 20},
                                           {"Reso", 21},       {"Drive", 22},
                                           {"Macro1", 90}};
    std::map<std::string, int32_t> mInternal{{"Cutoff", 500}};
    std::vector<std::unique_ptr<XmlSnippet>> mSnippets;
};

TEST_F(ParametersAttributesTest, NumberedSeries)
{
    mShared.SetSyntaxVersion(2);
    // The constant must already exist as a string. The read gives it the values 1, 2 and 3 in turn
    // and resolves the name for each: Osc1_Level is 11, Osc2_Level is 12 and Osc3_Level is 13.
    mShared.AddStringConstant("PARAM_IDX", "0", false);
    const ParametersAttributes record =
        Read(R"(<knob multi-param="Osc${PARAM_IDX}_Level" param-idx-min="1" param-idx-max="3"/>)");
    EXPECT_EQ(record.mIds, (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(record.mTitles,
              (std::vector<std::string>{"Osc1_Level", "Osc2_Level", "Osc3_Level"}));
    EXPECT_EQ(record.mId, 11);
    // These constants outlive the read: the index keeps its last value, and the bounds stay behind
    // as numbers.
    EXPECT_EQ(mShared.mStringConstants.at("PARAM_IDX"), "3");
    EXPECT_EQ(mShared.mDoubleConstants.at("PARAM_MIN"), 1.0);
    EXPECT_EQ(mShared.mDoubleConstants.at("PARAM_MAX"), 3.0);

    // Bounds the wrong way round: nothing, no error.
    const ParametersAttributes none =
        Read(R"(<knob multi-param="Osc${PARAM_IDX}_Level" param-idx-min="3" param-idx-max="1"/>)");
    EXPECT_TRUE(none.mIds.empty());
    EXPECT_EQ(none.mId, -1);
}

TEST_F(ParametersAttributesTest, NumberedSeriesErrors)
{
    mShared.SetSyntaxVersion(2);
    EXPECT_EQ(ReadError(R"(<knob multi-param="Osc${PARAM_IDX}_Level" param-idx-min="1" )"
                        R"(param-idx-max="2"/>)"),
              "PARAM_IDX need to be defined as string when using multi-param");
    mShared.AddStringConstant("PARAM_IDX", "0", false);
    EXPECT_EQ(ReadError(R"(<knob multi-param="Osc${PARAM_IDX}_Level" param-idx-max="2"/>)"),
              "Attribute (param-idx-min) required not defined");
    EXPECT_EQ(ReadError(R"(<knob multi-param="Osc${PARAM_IDX}_Level" param-idx-min="2"/>)"),
              "Attribute (param-idx-max) required not defined");
}

TEST_F(ParametersAttributesTest, TitlesOfMultipleParams)
{
    // The clash is found although another title stands between the two equal ones.
    EXPECT_EQ(ReadError(R"(<knob>
        <multiple_params param="Cutoff" title="cutoff"/>
        <multiple_params param="Reso" title="reso"/>
        <multiple_params param="Drive" title="cutoff"/></knob>)"),
              "Component knob : There are multiple_params nodes sharing the same title, this "
              "seems to be a typo.");
    // Titles sit in a list of their own and line up with ids by index, so titled entries must come
    // first. Were this accepted, reso would be title 0 while its id 21 is at index 1.
    EXPECT_EQ(ReadError(R"(<knob>
        <multiple_params param="Cutoff"/>
        <multiple_params param="Reso" title="reso"/></knob>)"),
              "Component knob : You cannot add multiple_params with a title after "
              "multiple_params without title.");

    // Titled, then untitled: accepted; untitled ones simply accumulate.
    const ParametersAttributes mixed = Read(R"(<knob>
        <multiple_params param="Cutoff" title="cutoff"/>
        <multiple_params param="Reso"/>
        <multiple_params param="Drive"/></knob>)");
    // Three ids but one title: index 0 is titled, the other two are not. As the node has no param
    // attribute, the first id also becomes mId.
    EXPECT_EQ(mixed.mIds, (std::vector<int32_t>{20, 21, 22}));
    EXPECT_EQ(mixed.mTitles, std::vector<std::string>{"cutoff"});
    EXPECT_EQ(mixed.mId, 20);

    EXPECT_EQ(ReadError(R"(<knob><multiple_params title="x"/></knob>)"),
              "Attribute (param) required not defined");
}

TEST_F(ParametersAttributesTest, StyleEntriesAndNestedGroups)
{
    AddStyle("pair", R"(<style>
        <multiple_params param="Cutoff" title="A"/>
        <multiple_params param="Reso" title="B"/></style>)");
    // The node's B replaces the style's; no error.
    const ParametersAttributes replaced = Read(R"(<knob predefined-style="pair">
        <multiple_params param="Drive" title="B"/></knob>)");
    // The replacement keeps the place of the old entry: B stays at index 1 while its id goes from
    // 21 to 22. Equal titles are refused within one node, but not between a style and the node
    // using it.
    EXPECT_EQ(replaced.mIds, (std::vector<int32_t>{20, 22}));
    EXPECT_EQ(replaced.mTitles, (std::vector<std::string>{"A", "B"}));

    // Groups nest; a group with its own style gives that style's entries first; other
    // children are skipped.
    AddStyle("one", R"(<style><multiple_params param="Osc1_Level" title="o1"/></style>)");
    const ParametersAttributes nested = Read(R"(<knob>
        <label title="not a parameter"/>
        <params>
          <multiple_params param="Cutoff" title="c"/>
          <params predefined-style="one">
            <multiple_params param="Osc2_Level" title="o2"/>
          </params>
        </params></knob>)");
    // First c from the outer group, then o1 from the inner group's style, then o2 from the inner
    // group itself. The label is skipped although it has a title.
    EXPECT_EQ(nested.mIds, (std::vector<int32_t>{20, 11, 12}));
    EXPECT_EQ(nested.mTitles, (std::vector<std::string>{"c", "o1", "o2"}));
}

TEST_F(ParametersAttributesTest, SingleParameterAndNames)
{
    const ParametersAttributes single = Read(R"(<knob param="Drive"/>)");
    EXPECT_TRUE(single.mIds.empty());
    EXPECT_EQ(single.mId, 22);
    EXPECT_EQ(single.mName, "Drive");
    EXPECT_EQ(single.mGenerator, &mGenerator);

    const ParametersAttributes internal = Read(R"(<knob param="Cutoff" internal="1"/>)");
    EXPECT_TRUE(internal.mInternal);
    EXPECT_EQ(internal.mId, 500);

    // The single parameter is not part of the list.
    const ParametersAttributes both =
        Read(R"(<knob param="Drive"><multiple_params param="Reso"/></knob>)");
    EXPECT_EQ(both.mIds, std::vector<int32_t>{21});
    EXPECT_EQ(both.mId, 22);

    // None of these is in the table, so they are read as numbers: a leading blank and a sign are
    // accepted and trailing text is ignored, which makes -7 of the second. Text without digits
    // gives -1, and so does 99999999999, which does not fit in 32 bits.
    const std::pair<const char*, int32_t> names[] = {
        {"42", 42}, {" -7x", -7}, {"+3", 3}, {"abc", -1}, {"", -1}, {"99999999999", -1}};
    for (const auto& [name, id] : names)
        EXPECT_EQ(ResolveParamId("knob", mShared, name, false), id) << name;
    // Strict names switch the numeric reading off: 42 is now an error, while a name from the table
    // still resolves.
    mShared.mStrictNames = true;
    EXPECT_EQ(ReadError(R"(<knob param="42"/>)"), "Param id not found 42");
    EXPECT_EQ(ResolveParamId("knob", mShared, "Drive", false), 22);
    // The last snippet is the knob with param 42, kept although its read failed; it has no
    // attribute called other.
    EXPECT_EQ(ErrorOf([&]
                      { GetParameterAttribute(mSnippets.back()->Root(), "knob", "other", mShared); }),
              "No parameter attribute for node knob");
}

TEST_F(ParametersAttributesTest, TooltipSettings)
{
    const ParametersAttributes defaults = Read(R"(<knob param="Drive"/>)");
    EXPECT_TRUE(defaults.mParamTooltip);
    // The popup setting has three values: 2 when no attribute is given, 1 for true and 0 for
    // false.
    EXPECT_EQ(defaults.mTooltipPopup, 2);
    EXPECT_TRUE(defaults.mTooltipDescription);

    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("POPUP", "true", false);
    // 0.2 is not zero, yet it counts as off below.
    mShared.mDoubleConstants["SHOWDESC"] = 0.2;
    AddStyle("tip", R"(<style param-tooltip="0" param-tooltip-popup="${POPUP}"/>)");
    // Settings from both places are combined: the first two come from the style, the description
    // switch from the node.
    const ParametersAttributes styled =
        Read(R"(<knob param="Drive" predefined-style="tip" param-tooltip-desc="${SHOWDESC}"/>)");
    EXPECT_FALSE(styled.mParamTooltip);
    EXPECT_EQ(styled.mTooltipPopup, 1);
    EXPECT_FALSE(styled.mTooltipDescription);
    const ParametersAttributes off = Read(R"(<knob param="Drive" param-tooltip-popup="false"/>)");
    EXPECT_EQ(off.mTooltipPopup, 0);
}

TEST_F(ParametersAttributesTest, AppliedToTheBinding)
{
    // Starts bound to 22 alone, with a tooltip colour and name already set, to show what applying
    // a record overwrites.
    Bound widget(&mGenerator, 22);
    widget.SetTooltipColour(0xFF000000u);
    widget.SetTooltipName("before");
    ParametersAttributes record =
        Read(R"(<knob><multiple_params param="Cutoff"/><multiple_params param="Drive"/></knob>)");
    // With false the ids are not applied and the widget keeps its one parameter; the record's list
    // must survive, as the second call uses it. The tooltip colour is reset all the same, while
    // the name stays because no attribute gives one.
    InitViewControlledAttributes(mSnippets.back()->Root(), mShared, record, widget, false);
    EXPECT_EQ(widget.GetParamCount(), 1u);
    // No colour attribute: back to transparent white.
    EXPECT_EQ(widget.GetTooltipColour(), 0x00FFFFFFu);
    EXPECT_EQ(widget.GetTooltipName(), "before");
    EXPECT_EQ(widget.GetMacroParamController(), nullptr);

    InitViewControlledAttributes(mSnippets.back()->Root(), mShared, record, widget, true);
    ASSERT_EQ(widget.GetParamCount(), 2u);
    EXPECT_EQ(widget.GetParamIdFromIdx(1), 22);
    // The id of the first slot before (22) is followed.
    EXPECT_EQ(widget.GetSwitchedIndex(), 1);

    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("NAME", "Filter", false);
    record = Read(R"(<knob macro-param-id="Macro1" param-tooltip-name="${NAME} cutoff" )"
                  R"(param-tooltip-color="FF102030"/>)");
    InitViewControlledAttributes(mSnippets.back()->Root(), mShared, record, widget, true);
    ASSERT_NE(widget.GetMacroParamController(), nullptr);
    // Macro1 resolves to 90, and the fake controller is named after its id.
    EXPECT_EQ(widget.GetMacroParamController()->GetName(), "param90");
    EXPECT_EQ(widget.GetTooltipName(), "Filter cutoff");
    EXPECT_EQ(widget.GetTooltipColour(), 0xFF102030u);
    // An unknown macro name still makes a controller, of -1.
    record = Read(R"(<knob macro-param-id="NoMacro"/>)");
    InitViewControlledAttributes(mSnippets.back()->Root(), mShared, record, widget, true);
    ASSERT_NE(widget.GetMacroParamController(), nullptr);
    // The cast holds because the generator of this fixture makes fake controllers.
    EXPECT_EQ(
        static_cast<::Talvesk::Test::FakeParameterController*>(widget.GetMacroParamController())
            ->mParamId,
        -1);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
