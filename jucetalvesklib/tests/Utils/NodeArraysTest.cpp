/*
 * Expands array nodes into a sequence of string constants, refuses malformed arrays by exact
 * message, and finds titled nodes through loops and included files. The two table tests send their
 * snippets through Expand, which walks the array's children and records what each one reads at the
 * moment it is built. WithConstants has to run first there, because a replace whose source was
 * never declared is an error. The file searches write small XML files into a temporary folder and
 * hand one document, one text buffer and one BasicShared from search to search.
 */
#include "jucetalvesklib/src/Utils/NodeArrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::ErrorOf;
using Test::XmlDoc;
using Texts = std::vector<std::string>;

// The "v" of every child built from the array node, expanded after its entry was applied.
Texts Expand(const std::string& inArray, BasicShared& ioShared, bool inRegisterNumeric = false)
{
    // The snippet is wrapped in a single array element, so each case lists just what stands inside
    // it.
    XmlDoc xml("<array>" + inArray + "</array>");
    Texts seen;
    ForEachAliasedChild(
        xml.Root(), ioShared, "",
        [&](rapidxml::xml_node<char>& inChild)
        {
            // A child without "v" is recorded by its name, so a bare element still leaves an
            // entry.
            const auto* v = inChild.first_attribute("v");
            seen.push_back(v ? ioShared.ExpandConstants(v->value()) : inChild.name());
        },
        inRegisterNumeric);
    return seen;
}

// Declares the four names the cases replace. The value "unset" then shows up in a result wherever
// a child is built before an item has written that constant.
BasicShared& WithConstants(BasicShared& ioShared)
{
    ioShared.SetSyntaxVersion(2);
    for (const char* name : {"N", "L", "M", "X"})
        ioShared.AddStringConstant(name, "unset", false);
    return ioShared;
}

// Ranges include both ends and run downwards when "from" lies above "to". Letters keep the case of
// "from", so B to d gives B, C, D.
TEST(NodeArraysTest, ReplaceRangesInNumbersAndLetters)
{
    struct Case
    {
        const char* mArray;
        Texts mExpected;
    };
    // In the nested case each item is an entry of its own, and constants keep their value between
    // entries. For N=1 the first item sets L to "k1" while M is still "unset"; the second sets M
    // to "k1!". For N=2 the first item sets L to "k2" and M still reads "k1!", which gives
    // "2k2k1!" before "2k2k2!".
    const Case cases[] = {
        {R"(<replace src="N" from="1" to="3"/><c v="${N}"/>)", {"1", "2", "3"}},
        {R"(<replace src="N" from="3" to="1"/><c v="${N}"/>)", {"3", "2", "1"}},
        {R"(<replace src="L" from="b" to="d"/><c v="${L}"/>)", {"b", "c", "d"}},
        {R"(<replace src="L" from="B" to="d"/><c v="${L}"/>)", {"B", "C", "D"}},
        {R"(<replace src="L" from="a" to="c" src2="M" from2="x"/><c v="${L}${M}"/>)",
         {"ax", "by", "cz"}},
        // The extra source climbs whatever the direction of the main range, reaching its own
        // start where the main range starts.
        {R"(<replace src="L" from="c" to="a" src2="M" from2="X"/><c v="${L}${M}"/>)",
         {"cV", "bW", "aX"}},
        {R"(<replace src="N" from="0" to="1" src2="M" from2="10"/><c v="${N}-${M}"/>)",
         {"0-10", "1-11"}},
        {R"(<replace src="N" from="1" to="2"><item src="L" dest="k${N}"/><item src="M" dest="${L}!"/></replace><c v="${N}${L}${M}"/>)",
         {"1k1unset", "1k1k1!", "2k2k1!", "2k2k2!"}},
        {R"(<c v="plain"/><group><replace src="N" from="1" to="2"/><c v="g${N}"/></group>)",
         {"plain", "g1", "g2"}},
    };
    for (const Case& c : cases)
    {
        // A fresh BasicShared for each case, since a replace leaves its last values behind and
        // they would show up in the next case.
        BasicShared shared;
        EXPECT_EQ(Expand(c.mArray, WithConstants(shared)), c.mExpected) << c.mArray;
    }
}

// With "y" beside a to c, the third step would pass z. With "b" beside c to a, the first step
// would start two letters below b. The last case counts both ends, hence 1000000001 values for 0
// to 1000000000, and has to be refused before any expansion for the test to finish quickly.
TEST(NodeArraysTest, RefusedArrays)
{
    struct Case
    {
        const char* mArray;
        const char* mError;
    };
    const Case cases[] = {
        {R"(<replace src="L" from="a" to="c" src2="M" from2="y"/><c/>)",
         "Can't use letters in array node because it would go after Z."},
        // Descending ranges move an extra letter source below 'a': refused the same way.
        {R"(<replace src="L" from="c" to="a" src2="M" from2="b"/><c/>)",
         "Can't use letters in array node because it would go before A."},
        {R"(<group><replace src="N" from="1" to="2"/></group><c/>)",
         "Group failed in array: as soon as there is a group, we cant have different children - "
         "move it to a group wihtout replace"},
        {R"(<replace src="UNDEFINED" from="1" to="2"/><c/>)",
         "Constant UNDEFINED has not been defined in string constants"},
        {R"(<replace src="N" from="1" to="1"><item dest="x"/></replace><c/>)",
         "Attribute (src) required not defined"},
        {R"(<replace src="N" from="1" to="1"><item src="L" dest="x" src2="M"/></replace><c/>)",
         "Attribute (dest2) required not defined"},
        {R"(<replace src="N" from="0" to="1000000000"/><c/>)",
         "<replace>: too many values (1000000001, max 100000)"},
    };
    for (const Case& c : cases)
    {
        BasicShared shared;
        EXPECT_EQ(ErrorOf([&] { Expand(c.mArray, WithConstants(shared)); }), c.mError) << c.mArray;
    }
}

// With the flag set, a value that reads as a number is also stored as a double: N ends at 2 and M
// at 2.5, while "x1" and "x2" leave L without a numeric entry.
TEST(NodeArraysTest, NumericAliasesBecomeNumbersOnRequest)
{
    BasicShared shared;
    WithConstants(shared);
    Expand(
        R"(<replace src="N" from="1" to="2"><item src="L" dest="x${N}"/><item src="M" dest="2.5"/></replace><c/>)",
        shared, true);
    EXPECT_DOUBLE_EQ(shared.mDoubleConstants.at("N"), 2.0);
    EXPECT_DOUBLE_EQ(shared.mDoubleConstants.at("M"), 2.5);
    EXPECT_EQ(shared.mDoubleConstants.count("L"), 0u);
    // Arrays leave the constants at the last entry's values.
    EXPECT_EQ(shared.mStringConstants.at("L"), "x2");
}

// A title matches by the part before its colon, so "knob" finds "knob:base", and constants are
// expanded first, so "${K}2" answers to "knob2".
TEST(NodeArraysTest, TitleSearchCutsAtTheColonAndExpands)
{
    BasicShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddStringConstant("K", "knob", false);
    XmlDoc xml(R"(<a title="x"><b><c title="knob:base"/></b><d title="${K}2"/><c/></a>)");
    EXPECT_EQ(FindNodeByTitle(&xml.Root(), "knob", shared)->first_attribute("title")->value(),
              std::string("knob:base"));
    EXPECT_EQ(FindNodeByTitle(&xml.Root(), "knob2", shared)->name(), std::string("d"));
    // The node where the search starts is itself a candidate.
    EXPECT_EQ(FindNodeByTitle(&xml.Root(), "x", shared), &xml.Root());
    EXPECT_EQ(FindNodeByTitle(&xml.Root(), "none", shared), nullptr);
    // Collecting goes through all depths: one "c" lies inside "b", the other directly under the
    // root.
    EXPECT_EQ(CollectNodesByName(&xml.Root(), "c").size(), 2u);
}

// The three files form a chain: product_gui.xml includes panel.xml, which includes deep.xml.
TEST(NodeArraysTest, TitledNodeSearchFollowsLoopsAndIncludedFiles)
{
    const Talvesk::Test::TempDir dir("kv-titled");
    dir.WriteFile("product_gui.xml", R"(<rootnode syntax_version="2">
  <predefined-styles>
    <style title="plain"/>
    <for src="i" from="1" to="3"><style title="row${i}"/></for>
  </predefined-styles>
  <components><xmlfile_component filename="panel.xml"/></components>
</rootnode>)");
    dir.WriteFile("panel.xml", R"(<rootnode><components>
  <xmlfile_component filename="deep.xml"/><knob title="panelknob"/>
</components></rootnode>)");
    dir.WriteFile(
        "deep.xml",
        R"(<rootnode><predefined-styles><style title="deepstyle:x"/></predefined-styles></rootnode>)");
    const std::string folder = dir.Path().string() + "/";

    BasicShared shared;
    shared.SetSyntaxVersion(2);
    rapidxml::xml_document<char> document;
    std::string text;
    // Every search reuses the same document and text. rapidxml nodes live in the document and
    // point into the parsed text, so a found node must be read before the next call to find.
    auto find = [&](const char* inTitle)
    {
        return FindTitledNodeInFiles(folder, "product_gui.xml", inTitle, "predefined-styles",
                                     document, text, shared, false, true);
    };
    auto direct = find("plain");
    ASSERT_NE(direct.mNode, nullptr);
    EXPECT_EQ(direct.mFileName, "product_gui.xml");
    EXPECT_TRUE(direct.mLoopValues.empty());

    auto looped = find("row2");
    ASSERT_NE(looped.mNode, nullptr);
    // "row2" exists only while i is 2, so the result carries that loop value along with the node.
    EXPECT_EQ(looped.mLoopValues, (std::map<std::string, std::string>{{"i", "2"}}));
    // The loop variable must not stay behind in the shared constants once the search is over.
    EXPECT_TRUE(shared.mStringConstants.empty());
    EXPECT_TRUE(shared.mDoubleConstants.empty());

    // Found two includes down; the document then holds that file.
    auto included = find("deepstyle");
    ASSERT_NE(included.mNode, nullptr);
    EXPECT_EQ(included.mFileName, "deep.xml");
    EXPECT_EQ(document.first_node("rootnode")->first_node()->name(),
              std::string("predefined-styles"));

    EXPECT_EQ(find("missing").mNode, nullptr);
    // A file that does not exist gives a null node, just like a title that is not found.
    EXPECT_EQ(FindTitledNodeInFiles(folder, "absent.xml", "plain", "", document, text, shared,
                                    false, true)
                  .mNode,
              nullptr);
}

// The file includes itself, so a search that followed every include without remembering where it
// had been would never return.
TEST(NodeArraysTest, SelfIncludingFilesEndTheSearch)
{
    const Talvesk::Test::TempDir dir("kv-titled-loop");
    dir.WriteFile(
        "a.xml",
        R"(<rootnode><components><xmlfile_component filename="a.xml"/></components></rootnode>)");
    BasicShared shared;
    rapidxml::xml_document<char> document;
    std::string text;
    EXPECT_EQ(FindTitledNodeInFiles(dir.Path().string() + "/", "a.xml", "x", "components", document,
                                    text, shared, false, true)
                  .mNode,
              nullptr);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
