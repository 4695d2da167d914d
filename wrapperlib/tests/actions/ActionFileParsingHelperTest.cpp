/*
 * Checks how the constants of an XML action file are read into the double and string tables of a
 * BasicShared, and what ends the reading early. The tests hand a parsed root, a fresh BasicShared
 * and a folder to ParseActionConstants, then judge the returned bool, the tables or the thrown
 * error. Elements take effect in document order, so a later expression can use an earlier name,
 * even one from an included file. The include tests write real files to a temporary folder,
 * because the folder argument decides where file names are looked up.
 */
#include <gtest/gtest.h>

#include <string>

#include "basictools/exception/CException.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using JuceTalveskLib::BasicShared;
using ::Talvesk::Test::ActionXml;

struct ConstantsCase
{
    const char* mLabel;
    // Markup placed between the constants tags, so one row can hold several sibling elements.
    const char* mConstants;
    // Empty: no error expected; else a text the error contains.
    const char* mError;
};

TEST(ActionFileParsingHelperTest, ConstantsEdgeCases)
{
    // Expected texts are searched for within the error, so their spacing counts. The last row has
    // two faults, a bad name and an unsupported element type. The name error must win, which means
    // that names are checked before types. An unsupported type alone gives false and no error.
    const ConstantsCase cases[] = {
        {"name starting with minus", R"(<double name="-x" value="1"/>)",
         "Constants can't begin with a '-' or a number: -x"},
        {"name starting with a digit", R"(<double name="3db" value="1"/>)",
         "Constants can't begin with a '-' or a number: 3db"},
        {"empty name", R"(<string name="" value="1"/>)",
         "Constants can't begin with a '-' or a number: "},
        {"inner minus accepted", R"(<double name="x-3" value="1"/>)", ""},
        {"missing name", R"(<double value="1"/>)", "Attribute (name) required not defined"},
        {"missing value", R"(<double name="a"/>)", "Attribute (value) required not defined"},
        {"second double", R"(<double name="a" value="1"/><double name="a" value="2"/>)",
         "Double constant aalready exists !"},
        {"ignore with text true counts as false",
         R"(<double name="a" value="1"/><double name="a" value="2" ignore-if-exists="true"/>)",
         "Double constant aalready exists !"},
        {"second string", R"(<string name="s" value="1"/><string name="s" value="2"/>)",
         "String constant s already exists !"},
        {"substring names in version 1",
         R"(<string name="AB" value="1"/><string name="A" value="2"/>)",
         "Conflict in constant names (one is a substring of the other): A vs AB "},
        {"bad name before bad type", R"(<foo name="9x"/>)",
         "Constants can't begin with a '-' or a number: 9x"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mLabel);
        ActionXml xml(std::string("<rootnode><constants>") + testCase.mConstants +
                      "</constants></rootnode>");
        // Each row needs its own tables, because the rows reuse names such as "a" and a leftover
        // would raise a duplicate error.
        BasicShared shared;
        // Rows without an error can't go through ExpectError, which reports a failure when nothing
        // is thrown.
        if (std::string(testCase.mError).empty())
        {
            EXPECT_TRUE(ActionFileParsingHelper::ParseActionConstants(&xml.Root(), shared, "."));
            continue;
        }
        ::Talvesk::Test::ExpectError(
            [&] { ActionFileParsingHelper::ParseActionConstants(&xml.Root(), shared, "."); },
            testCase.mError);
    }
}

// Expressions are evaluated with the constants read so far: b is a*3 with a at 2, hence 6. The
// repeated "a" has ignore-if-exists="1", so it raises no error and the first value stays; a result
// of 7 would reveal an overwrite.
TEST(ActionFileParsingHelperTest, ValuesExpressionsAndIgnoreIfExists)
{
    ActionXml xml(R"(<rootnode><constants>
        <double name="a" value="2"/>
        <double name="b" value="a*3"/>
        <double name="a" value="7" ignore-if-exists="1"/>
        <string name="NAME" value="${x}"/>
    </constants></rootnode>)");
    BasicShared shared;
    EXPECT_TRUE(ActionFileParsingHelper::ParseActionConstants(&xml.Root(), shared, "."));
    EXPECT_DOUBLE_EQ(shared.mDoubleConstants.at("a"), 2.0);
    EXPECT_DOUBLE_EQ(shared.mDoubleConstants.at("b"), 6.0);
    // String values are stored as written.
    EXPECT_EQ(shared.mStringConstants.at("NAME"), "${x}");
}

// An unknown element type ends the reading with false and not with an exception. Nothing is rolled
// back: "a" stands before the color element and stays in the table, while "b" behind it is not
// read. A caller that gets false may therefore hold a partial set.
TEST(ActionFileParsingHelperTest, UnsupportedElementStopsWithFalse)
{
    ActionXml xml(R"(<rootnode><constants>
        <double name="a" value="1"/><color name="c" value="1"/><double name="b" value="2"/>
    </constants></rootnode>)");
    BasicShared shared;
    EXPECT_FALSE(ActionFileParsingHelper::ParseActionConstants(&xml.Root(), shared, "."));
    EXPECT_EQ(shared.mDoubleConstants.count("a"), 1u);
    EXPECT_EQ(shared.mDoubleConstants.count("b"), 0u);
}

// A root without a constants child counts as success and leaves the double table empty.
TEST(ActionFileParsingHelperTest, NoConstantsSectionIsFine)
{
    ActionXml xml("<rootnode><param_linked/></rootnode>");
    BasicShared shared;
    EXPECT_TRUE(ActionFileParsingHelper::ParseActionConstants(&xml.Root(), shared, "."));
    EXPECT_TRUE(shared.mDoubleConstants.empty());
}

TEST(ActionFileParsingHelperTest, IncludesResolveAgainstTheTopFolder)
{
    ::Talvesk::Test::TempDir dir;
    // "sub/first.xml" names "second.xml", which lies beside the top file, not in "sub".
    dir.WriteFile("sub/first.xml", R"(<rootnode><constants>
        <double name="one" value="1"/><xmlfile filename="second.xml"/></constants></rootnode>)");
    // The root is called "anything" here, so an included file may use another root name, and it
    // may start with an XML declaration.
    dir.WriteFile("second.xml", R"(<?xml version="1.0"?><anything><constants>
        <double name="two" value="one+1"/></constants></anything>)");
    // A decoy: if names were looked up beside the including file, this one would be read, "wrong"
    // would appear and "two" would be missing.
    dir.WriteFile("sub/second.xml", R"(<rootnode><constants>
        <double name="wrong" value="0"/></constants></rootnode>)");
    // The include stands before "three" on purpose. Its constants must be in the shared tables
    // once it has been handled: one is 1, two is one+1 = 2, and three is two+1 = 3.
    ActionXml xml(R"(<rootnode><constants><xmlfile filename="sub/first.xml"/>
        <double name="three" value="two+1"/></constants></rootnode>)");
    BasicShared shared;
    EXPECT_TRUE(ActionFileParsingHelper::ParseActionConstants(&xml.Root(), shared, dir.Path()));
    EXPECT_DOUBLE_EQ(shared.mDoubleConstants.at("two"), 2.0);
    EXPECT_DOUBLE_EQ(shared.mDoubleConstants.at("three"), 3.0);
    EXPECT_EQ(shared.mDoubleConstants.count("wrong"), 0u);
}

TEST(ActionFileParsingHelperTest, IncludeErrorsAbort)
{
    ::Talvesk::Test::TempDir dir;
    // An empty file and one with only a declaration give different errors: the first counts as a
    // failed read, the second as a file without a root.
    dir.WriteFile("empty.xml", "");
    dir.WriteFile("noroot.xml", "<?xml version=\"1.0\"?>");
    dir.WriteFile("self.xml",
                  R"(<rootnode><constants><xmlfile filename="self.xml"/></constants></rootnode>)");
    // ping and pong include each other, so neither names itself directly. Starting from ping.xml,
    // the error names ping.xml again, which shows that the check reaches beyond the file being
    // read.
    dir.WriteFile("ping.xml",
                  R"(<rootnode><constants><xmlfile filename="pong.xml"/></constants></rootnode>)");
    dir.WriteFile("pong.xml",
                  R"(<rootnode><constants><xmlfile filename="ping.xml"/></constants></rootnode>)");
    const struct
    {
        const char* mFile;
        // A std::string and not a pointer, because the texts are joined at run time from the
        // folder's path and a pointer into such a temporary would dangle.
        std::string mError;
    } cases[] = {
        {"missing.xml", "Could not find file " + (dir.Path() / "missing.xml").string()},
        {"empty.xml", "Failed to read file " + (dir.Path() / "empty.xml").string()},
        {"noroot.xml", "File " + (dir.Path() / "noroot.xml").string() + " has no root node."},
        {"self.xml", "Constants file includes itself: " + (dir.Path() / "self.xml").string()},
        {"ping.xml", "Constants file includes itself: " + (dir.Path() / "ping.xml").string()},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mFile);
        ActionXml xml(std::string(R"(<rootnode><constants><xmlfile filename=")") + testCase.mFile +
                      R"("/></constants></rootnode>)");
        BasicShared shared;
        ::Talvesk::Test::ExpectError(
            [&] { ActionFileParsingHelper::ParseActionConstants(&xml.Root(), shared, dir.Path()); },
            testCase.mError);
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
