/*
 * Builds component descriptions that use templates and checks which elements come out and with
 * which constants. The helper reads a templates section into the shared data and then walks a
 * components section, where an instance such as template:knob is replaced by the template's
 * content. Parameters exist as constants while that content is visited and are gone afterwards, so
 * the tests resolve values inside the callback and then check that nothing is left behind. Refused
 * input has to leave the constants clear as well.
 */
#include "jucetalvesklib/src/DeclarativeUI/ComponentTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using Test::ErrorOf;
using Test::TemplatesShared;
using Test::XmlDoc;
using Texts = std::vector<std::string>;

// A description with a templates section, walked as the components section is.
class TemplateBuild
{
public:
    TemplateBuild(const std::string& inTemplates, int32_t inSyntaxVersion = 2)
        : mShared(inSyntaxVersion), mTemplates("<templates>" + inTemplates + "</templates>")
    {
    }
    // With the default, empty loader, an entry that names a template file is refused with an
    // error.
    void ReadTemplates(const TemplateFileLoader& inLoader = {})
    {
        BuildComponentTemplatesNode(mTemplates.Root(), mShared, mShared.mTemplates, inLoader);
    }
    // Every built element as its "v" with constants resolved.
    Texts Build(const std::string& inComponents)
    {
        // Runs on every call, so a test may build twice on one object; reading the same
        // definitions again is accepted.
        ReadTemplates();
        XmlDoc xml("<components>" + inComponents + "</components>");
        Texts seen;
        IterateChildNodes(
            &xml.Root(), mShared,
            [&](rapidxml::xml_node<char>& inChild)
            {
                // An element without this attribute is recorded by its name, so it still shows up
                // in the result.
                const auto* v = inChild.first_attribute("v");
                seen.push_back(v ? mShared.ResolveConstants(v->value()) : inChild.name());
            },
            kIterateRegisterNumeric);
        return seen;
    }

    TemplatesShared mShared;
    XmlDoc mTemplates;
};

TEST(ComponentTemplatesTest, ParametersBecomeConstantsOfTheirKind)
{
    TemplateBuild build(R"(<template id="knob">
        <attribute name="label" type="string"/>
        <attribute name="size" type="double" default="W*2"/>
        <attribute name="row" type="index"/>
        <attribute name="tint" type="color" default="FF00FF00"/>
        <probe/></template>)");
    // The default of size is an expression over constants: W*2 gives 20 for the first instance,
    // while the second passes 3 instead.
    build.mShared.AddDoubleConstant("W", 10.0, false);
    std::vector<std::string> seen;
    build.ReadTemplates();
    XmlDoc xml(R"(<components><template:knob row="2.7"/><template:knob label="Cut" row="-1.5"
        size="3"/></components>)");
    IterateChildNodes(
        &xml.Root(), build.mShared,
        [&](rapidxml::xml_node<char>&)
        {
            // An index is stored both as a number and as text, so row 2.7 shows up as 2.000000 and
            // as 2. The tint FF00FF00 prints as 4278255360.
            auto& s = build.mShared;
            EXPECT_TRUE(s.mTemplates.IsInTemplate());
            seen.push_back(s.mStringConstants.at("label") + "|" +
                           std::to_string(s.mDoubleConstants.at("size")) + "|" +
                           std::to_string(s.mDoubleConstants.at("row")) + "|" +
                           s.mStringConstants.at("row") + "|" +
                           std::to_string(s.mColourConstants.at("tint").getARGB()));
        },
        0);
    // A string parameter may stay empty; an index is truncated toward zero.
    EXPECT_EQ(seen,
              (Texts{"|20.000000|2.000000|2|4278255360", "Cut|3.000000|-1.000000|-1|4278255360"}));
    EXPECT_FALSE(build.mShared.mTemplates.IsInTemplate());
    EXPECT_TRUE(build.mShared.mStringConstants.empty());
    // W is the one number left; size and row of both instances were removed.
    EXPECT_EQ(build.mShared.mDoubleConstants.size(), 1u);
    EXPECT_TRUE(build.mShared.mColourConstants.empty());
}

TEST(ComponentTemplatesTest, TheInstanceWinsOverItsStyle)
{
    TemplateBuild build(R"(<template id="t"><attribute name="a" type="string"/>
        <attribute name="b" type="string"/><c v="${a}-${b}"/></template>)");
    XmlDoc style(R"(<style a="styleA" b="styleB"/>)");
    // The shared data holds a pointer to the node, so the style document must outlive both builds.
    build.mShared.mStyles["s"] = &style.Root();
    EXPECT_EQ(build.Build(R"(<template:t predefined-style="s" b="own"/>)"), (Texts{"styleA-own"}));
    EXPECT_EQ(ErrorOf([&] { build.Build(R"(<template:t predefined-style="nope"/>)"); }),
              "Style nope not existing");
}

TEST(ComponentTemplatesTest, InnerInstancesShadowAndRestore)
{
    const char* templates = R"(<template id="inner"><attribute name="G" type="string"/>
        <c v="in:${G}"/></template>
        <template id="outer"><attribute name="G" type="string"/><c v="out:${G}"/>
        <template:inner G="deep"/><c v="back:${G}"/></template>
        <template id="wrap"><template:inner G="x"/><c v="after:${G}"/></template>)";
    // G is top in the outer content, deep while the inner content is visited, and top again after
    // it.
    TemplateBuild build(templates);
    EXPECT_EQ(build.Build(R"(<template:outer G="top"/>)"),
              (Texts{"out:top", "in:deep", "back:top"}));

    // At top level a parameter may not replace a constant of the build.
    TemplateBuild global(templates);
    global.mShared.AddStringConstant("G", "global", false);
    EXPECT_EQ(ErrorOf([&] { global.Build(R"(<template:inner G="x"/>)"); }),
              "template: attribute G is already defined in the map, probably declared twice in "
              "the definition node");
    // The refused instance must leave the constant as it was.
    EXPECT_EQ(global.mShared.mStringConstants.at("G"), "global");
    // Inside a template's content it shadows the outer value, which is back afterwards.
    EXPECT_EQ(global.Build(R"(<template:wrap/><c v="${G}"/>)"),
              (Texts{"in:x", "after:global", "global"}));
}

// Inside a template's content a parameter declared twice is not refused; its second value
// wins and the outer value is what comes back.
TEST(ComponentTemplatesTest, ParametersDeclaredTwiceRestoreTheOuterValue)
{
    // Both declarations take 4 from the instance, so the default 7 is not used. The second one
    // finds the first one's 4 in place; if that were saved as the value to restore, d would come
    // back as 4 instead of outer.
    TemplateBuild build(R"(<template id="twice"><attribute name="d" type="index"/>
        <attribute name="d" type="index" default="7"/><c v="${d}"/></template>
        <template id="holder"><template:twice d="4"/></template>)");
    build.mShared.AddStringConstant("d", "outer", false);
    EXPECT_EQ(build.Build(R"(<template:holder/><c v="${d}"/>)"), (Texts{"4", "outer"}));
    EXPECT_EQ(build.mShared.mStringConstants.size(), 1u);
    // The index also added a number called d. There was none before, so it has to disappear rather
    // than be restored.
    EXPECT_TRUE(build.mShared.mDoubleConstants.empty());
}

TEST(ComponentTemplatesTest, LegacyTextParametersReplaceTheirWrittenReference)
{
    // In syntax version 1 the reference written with dollar and braces is replaced, while the bare
    // word label is left alone.
    TemplateBuild build(R"(<template id="t"><attribute name="label" type="string"/>
        <c v="${label} Hz"/><c v="label Hz"/></template>)",
                        1);
    EXPECT_EQ(build.Build(R"(<template:t label="Cutoff"/>)"), (Texts{"Cutoff Hz", "label Hz"}));
    EXPECT_TRUE(build.mShared.mStringConstants.empty());
}

TEST(ComponentTemplatesTest, DefinitionsAndInheritance)
{
    // Created before the templates are read, so that warnings from the definitions are captured
    // too.
    Talvesk::Test::LogCapture log("gui warning\n");
    // The id child:base defines child with the parameters and content of base and gives them new
    // defaults, A1 for a and 5 for n. The with element makes n available as nt.
    TemplateBuild build(R"(<template id="base"><attribute name="a" type="string" default="A0"/>
        <attribute name="n" type="double" default="1"/>
        <with src="nt" double="n"><c v="${a}/${nt}"/></with></template>
        <template id="child:base" a="A1" n="5" extra="1" title="ignored"/>
        <template id="base"><c v="second"/></template>)");
    // An instance's value beats the child's default, which beats that of the base. The second
    // definition of base has no effect, or the first result would be second.
    EXPECT_EQ(build.Build(R"(<template:base/><template:child/><template:child a="own"/>)"),
              (Texts{"A0/1", "A1/5", "own/5"}));
    EXPECT_EQ(log.Matching("Inherited template defines an attribute \"extra\" but this attribute "
                           "is not defined in the base template.")
                  .size(),
              1u);
    // These are base and child; the repeated base adds no entry.
    EXPECT_EQ(build.mShared.mTemplates.Size(), 2u);
}

TEST(ComponentTemplatesTest, RefusedDefinitionsAndInstances)
{
    struct Case
    {
        const char* mTemplates;
        const char* mComponents;
        const char* mError;
    };
    // Cases without components fail while the templates are read; the others need an instance
    // before the error appears.
    const Case cases[] = {
        {R"(<template id="big:small"/>)", "",
         "template: trying to inherit from undefined template \"small\""},
        {R"(<template/>)", "", "Attribute (id) required not defined"},
        {R"(<other/>)", "", "templates can only have template children"},
        {R"(<template id="t"><attribute name="a" type="int"/></template>)", "",
         "<attribute>: type int is not supported. Supported types: 'double', 'string', 'color'"},
        {R"(<template id="t"><attribute name="predefined-style" type="string"/></template>)", "",
         "Template: attribute name 'predefined-style' is not allowed."},
        {R"(<template id="t"/><template id="u:t"><c/></template>)", "",
         "Template: defining extra XML nodes is not supported when inheriting from a base "
         "template."},
        {R"(<template id="t"><attribute name="d" type="double"/></template>)", "<template:t/>",
         "template: attribute d must be defined or have a default value"},
        {R"(<template id="t"/>)", R"(<template:t x=""/>)", "template: attribute has no value"},
        {R"(<template id="t"><attribute name="d" type="double"/><attribute name="d"
            type="double"/></template>)",
         R"(<template:t d="1"/>)",
         "template: attribute d is already defined in the map, probably declared twice in the "
         "definition node"},
        {R"(<template-xml-file filename="more.xml"/>)", "",
         "template-xml-file: more.xml can't be loaded in this context"},
    };
    for (const Case& c : cases)
    {
        TemplateBuild build(c.mTemplates);
        EXPECT_EQ(ErrorOf([&] { build.Build(c.mComponents); }), c.mError) << c.mTemplates;
        // A refused instance must take back what it already added. With d declared twice, the
        // first declaration has a value of 1 before the second is refused.
        EXPECT_TRUE(build.mShared.mStringConstants.empty()) << c.mTemplates;
        EXPECT_TRUE(build.mShared.mDoubleConstants.empty()) << c.mTemplates;
    }
}

TEST(ComponentTemplatesTest, TemplateFilesAreReadThroughTheBuilder)
{
    // Declared before the build, so the XML outlives the templates read from it.
    XmlDoc file(R"(<templates><template id="fromfile"><c v="file"/></template></templates>)");
    TemplateBuild build(R"(<template-xml-file filename="more.xml"/>)");
    std::vector<std::string> asked;
    // The loader receives the filename as written and returns the root of that document; its
    // templates join those of the description.
    build.ReadTemplates(
        [&](const std::string& inName) -> const TemplateNode*
        {
            asked.push_back(inName);
            return &file.Root();
        });
    EXPECT_EQ(asked, (Texts{"more.xml"}));
    EXPECT_NE(build.mShared.mTemplates.Find("fromfile"), nullptr);
    // Clearing also drops templates that came from a file.
    build.mShared.mTemplates.Clear();
    EXPECT_EQ(build.mShared.mTemplates.Find("fromfile"), nullptr);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
