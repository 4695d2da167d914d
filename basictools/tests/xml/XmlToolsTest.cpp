/*
 * Checks the XML layer around RapidXML: parsing with a nesting limit and readable errors, typed
 * attribute access, building and saving documents, and editing XML as plain text. The parse tests
 * go through ParseXMLString or the file loaders and compare complete messages put together by
 * ParseMessage, so wording, source name and location are all pinned. The edit tests work on raw
 * text, where an element is located by its attributes and not by a tree. Tests that need files
 * create their own temporary folder, so they share no state and can run in any order.
 */
#include "basictools/xml/xml_tools.h"

#include "basictools/tests/xml/XmlTestHelpers.h"
#include "basictools/xml/ReadFile.h"
#include "basictools/xml/XMLDocument.h"
#include "basictools/xml/XMLParse.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace Talvesk;
using Talvesk::Test::ExceptionMessage;
using Talvesk::Test::TempDir;

namespace
{
// Drops the parsed document and keeps the message. Text that parses gives "<no exception>", so
// checks for a missing phrase also pass when there was no error at all.
std::string ParseErrorOf(const std::string& inText, bool inFullMode = false)
{
    return ExceptionMessage([&] { ParseXMLString(inText, inFullMode); });
}

// Builds the full text expected of a parse error. The default source name is the one used for text
// parsed from memory; the file loaders put the path there.
std::string ParseMessage(const std::string& inWhat, const std::string& inLocation,
                         const std::string& inFile = "<string>")
{
    return "Failed to parse file: " + inFile + "\nwith message: \"" + inWhat +
           "\"\nat location: " + inLocation;
}

std::string FileText(const std::filesystem::path& inPath)
{
    return ReadFileToString(inPath.string());
}
} // namespace

TEST(XmlParse, ParseErrorNamesSourceMessageAndLocation)
{
    struct Case
    {
        std::string mText;
        std::string mWhat;
        std::string mLocation;
    };
    // Longer than the 100 characters that a location may show, so the cut is visible.
    const std::string longTail(150, 'x');
    // The location starts where the parser gave up. For the unquoted value that is right behind
    // the "=", which gives "oops/>" and leaves out " more". In the last row the parser gives up at
    // the very end of the text, so nothing is left to show.
    const Case cases[] = {
        // The location stops after the first ">".
        {"<rootnode>\n<item value=oops/> more\n</rootnode>", "expected ' or \"", "oops/>"},
        // ... and before a line feed.
        {"<rootnode>\n<item value=oops\nx/>\n</rootnode>", "expected ' or \"", "oops"},
        // Last line without ">": the rest of the line, at most 100 characters.
        {"<rootnode>\n<item value=" + longTail, "expected ' or \"", std::string(100, 'x')},
        {"<a b=\"1\"", "expected >", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseErrorOf(c.mText), ParseMessage(c.mWhat, c.mLocation)) << c.mText;
}

TEST(XmlParse, NestingBeyondTheLimitIsAParseErrorNotACrash)
{
    const int limit = xml_tools::kMaxElementDepth;
    // Builds inDepth elements inside each other, all of them closed, so that depth is the one
    // thing that can be wrong with the text.
    auto nested = [](int inDepth)
    {
        std::string text;
        for (int i = 0; i < inDepth; ++i)
            text += "<a>";
        for (int i = 0; i < inDepth; ++i)
            text += "</a>";
        return text;
    };
    // The limit itself is allowed. One more is refused, and the location is the start tag that
    // goes over it.
    EXPECT_NE(ParseXMLString(nested(limit), false)->GetRootElement(), nullptr);
    EXPECT_EQ(ParseErrorOf(nested(limit + 1)), ParseMessage("elements nested too deeply", "<a>"));

    // Unclosed and self-closed forms, both modes.
    std::string unclosed;
    // RapidXML descends by recursion, one level for each nested element, so a depth like this
    // could exhaust the stack. The limit has to stop the text before the parser gets that deep.
    for (int i = 0; i < 200000; ++i)
        unclosed += "<a x='1'>";
    EXPECT_EQ(ParseErrorOf(unclosed, true),
              ParseMessage("elements nested too deeply", "<a x='1'>"));
    std::string flat = "<r>";
    // Twice as many elements as above, but no more than two levels deep: a self-closed element
    // must give its level back. The "/" inside the value must not be confused with the one that
    // closes the tag.
    for (int i = 0; i < 100000; ++i)
        flat += "<a/><b x=\"/\" />";
    flat += "</r>";
    EXPECT_NO_THROW(ParseXMLString(flat, false));

    // Markup inside comments, CDATA and attribute values does not nest.
    std::string hidden = "<r><!--";
    // Each of the three groups is far beyond the limit by itself, so counting tags in any one of
    // them would make the parse fail. The real depth is 2.
    for (int i = 0; i < 1000; ++i)
        hidden += "<a>";
    hidden += "--><![CDATA[";
    for (int i = 0; i < 1000; ++i)
        hidden += "<a>";
    hidden += "]]><b v=\"";
    for (int i = 0; i < 1000; ++i)
        hidden += "<a>";
    hidden += "\"/></r>";
    EXPECT_NO_THROW(ParseXMLString(hidden, true));

    // A quote inside an element name is a name character for the parser, so it must not hide
    // the elements after it.
    std::string quoted = "<a\">";
    // If the quote were taken as the start of a value, the search for its end would swallow these
    // tags and the depth would go unnoticed.
    for (int i = 0; i < 100000; ++i)
        quoted += "<a>";
    EXPECT_EQ(ParseErrorOf(quoted), ParseMessage("elements nested too deeply", "<a>"));

    // A zero byte ends the text for the parser, so nesting after it is never counted: between
    // elements and inside an attribute value.
    for (const std::string& head : {std::string("<r>"), std::string("<r v=\"1")})
    {
        std::string cut = head;
        // Appended as a single character, since a string literal holding it would be cut off there
        // when converted.
        cut.push_back('\0');
        for (int i = 0; i < limit + 10; ++i)
            cut += "<a>";
        // The shortened text is incomplete and may well be an error of its own, so the check is
        // just that it is not the nesting error.
        EXPECT_EQ(ParseErrorOf(cut).find("nested too deeply"), std::string::npos) << head;
    }

    // The quote that ends a value, the zero byte and the next "<" are found at every offset
    // within a block of 16 characters, and in the last bytes of the text.
    const std::string deep = [&]
    {
        // Holds exactly as many open tags as allowed. Behind an open <r> the last one is too deep;
        // behind a self-closed element it still fits. The checks below rely on this difference of
        // one.
        std::string text;
        for (int i = 0; i < limit; ++i)
            text += "<a>";
        return text;
    }();
    // Lengths at and around the edges of one and two blocks of 16, where a search in blocks could
    // miss a character or read one twice.
    for (size_t pad : {0u, 1u, 14u, 15u, 16u, 17u, 31u, 32u, 33u})
    {
        SCOPED_TRACE(pad);
        const std::string value = "<r v=\"" + std::string(pad, 'x');
        // The closing quote must be found at this offset. If it were missed, the tags behind it
        // would pass for part of the value and no nesting error would come.
        EXPECT_NE(ParseErrorOf(value + "\">" + deep).find("nested too deeply"), std::string::npos);
        // Same text with a zero byte before the quote: the parser's input now ends inside the
        // value, so the tags are out of reach.
        EXPECT_EQ(ParseErrorOf(value + '\0' + "\">" + deep).find("nested too deeply"),
                  std::string::npos);
        // Now the padding lies between two tags, so it is the next "<" that moves through the
        // block.
        const std::string between = "<r>" + std::string(pad, ' ');
        EXPECT_NE(ParseErrorOf(between + deep).find("nested too deeply"), std::string::npos);
        EXPECT_EQ(ParseErrorOf(between + '\0' + deep).find("nested too deeply"), std::string::npos);
        // The value ends three bytes before the end of the text, too few to fill a block, and
        // still has to be read correctly.
        EXPECT_NE(ParseXMLString(value + "\"/>", false)->GetRootElement(), nullptr);
        // No closing quote and no further text: the search must stop at the end and leave the
        // error to the parser.
        EXPECT_EQ(ParseErrorOf(value).find("nested too deeply"), std::string::npos);
        EXPECT_FALSE(ParseErrorOf(value).empty());
        // The "=" and ">" of a tag are found at every offset too.
        const std::string spaced = "<r" + std::string(pad, ' ') + " v" + std::string(pad, ' ');
        EXPECT_NE(ParseErrorOf(spaced + "=\"1\">" + deep).find("nested too deeply"),
                  std::string::npos);
        // Self-closed, so <r> takes up no level and the tags behind it just reach the limit.
        // Overlooking the "/" would count one level too many.
        EXPECT_EQ(ParseErrorOf(spaced + "=\"1\"/>" + deep).find("nested too deeply"),
                  std::string::npos);
    }

    // Tags the parser reads in full hide nothing, whatever their names and values hold: a quote
    // in an attribute name, "=" and quotes in an element name, "=", ">" and "/>" in values.
    for (const std::string& head :
         {std::string("<a b\"c=\"1\">"), std::string("<a=\"b>"), std::string("<a b='=\"/>'>"),
          std::string("<a b = \"x>y\" c='\"'>")})
    {
        // The head is an open element, so together with the full set of tags the depth is one over
        // the limit.
        EXPECT_EQ(ParseErrorOf(head + deep), ParseMessage("elements nested too deeply", "<a>"))
            << head;
        // Dropping the first three characters removes one "<a>", which brings the total back to
        // the limit exactly. Together the two checks show that the head counts as one level,
        // neither zero nor two.
        EXPECT_EQ(ParseErrorOf(head + deep.substr(3)).find("nested too deeply"), std::string::npos)
            << head;
    }
    // Past a tag the parser refuses, nothing is counted: its own error is reported.
    for (const std::string& refused : {std::string("<r v=1>"), std::string("<r v/>")})
        EXPECT_EQ(ParseErrorOf(refused + deep + "<a>").find("nested too deeply"), std::string::npos)
            << refused;
}

TEST(XmlParse, DeepestAllowedNestingParsesAndOneDeeperIsRefused)
{
    // Each builder nests its innermost element inDepth deep; at 256 the text parses, at 257 the
    // innermost start tag is reported.
    struct Case
    {
        const char* mName;
        bool mFullMode;
        std::function<std::string(int)> mBuild;
        // The start tag that the error must point at when the text is one level too deep.
        std::string mLocation;
    };
    auto repeat = [](const std::string& inPart, int inCount)
    {
        std::string text;
        for (int i = 0; i < inCount; ++i)
            text += inPart;
        return text;
    };
    // Every builder counts its innermost element in inDepth. The doctype row opens inDepth - 1
    // tags inside the subset and never closes them, so the <r/> after the doctype is the element
    // that reaches the depth, and at 257 it is the one reported.
    const Case cases[] = {
        {"open and closed", false,
         [&](int inDepth) { return repeat("<a>", inDepth) + repeat("</a>", inDepth); }, "<a>"},
        {"same, full mode", true,
         [&](int inDepth) { return repeat("<a>", inDepth) + repeat("</a>", inDepth); }, "<a>"},
        // Text right before a tag ends where the tag begins.
        {"text before every tag", false,
         [&](int inDepth) { return repeat("<a>x", inDepth) + repeat("</a>", inDepth); }, "<a>"},
        {"innermost self-closed", false,
         [&](int inDepth)
         {
             // The processing instruction and the comment take up no level. With inDepth - 1 open
             // elements around it, <b/> is at depth inDepth, so a self-closed element is held to
             // the limit like an open one.
             return "<?pi x?><!-- c -->" + repeat("<a v='1'>", inDepth - 1) + "<b/>" +
                    repeat("</a>", inDepth - 1);
         },
         "<b/>"},
        // Start tags inside a doctype's subset count as nesting.
        {"doctype subset", false,
         [&](int inDepth)
         { return "<!DOCTYPE r [<!ENTITY e \"x\">" + repeat("<a>", inDepth - 1) + "]><r/>"; },
         "<r/>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Both depths are written as numbers and not taken from kMaxElementDepth, so a change of
        // that constant fails here, while the test above follows it.
        EXPECT_NE(ParseXMLString(c.mBuild(256), c.mFullMode)->GetRootElement(), nullptr);
        EXPECT_EQ(ParseErrorOf(c.mBuild(257), c.mFullMode),
                  ParseMessage("elements nested too deeply", c.mLocation));
    }
}

TEST(XmlParse, ModesAndRootElement)
{
    // Starts with a UTF-8 byte order mark, which both modes must skip before the declaration.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- note -->\n<rootnode a=\"1\"/>";
    auto full = ParseXMLString(text, true);
    ASSERT_NE(full->GetRootElement(), nullptr);
    // Full mode keeps comments as nodes. The "root element" is then the first node after the
    // declaration, here the comment, so a caller in this mode cannot take it for <rootnode>.
    EXPECT_EQ(full->GetRootElement()->type(), rapidxml::node_comment);
    EXPECT_EQ(full->first_node()->type(), rapidxml::node_declaration);

    auto plain = ParseXMLString(text, false);
    ASSERT_NE(plain->GetRootElement(), nullptr);
    // The default mode keeps no comment node, so the same call gives the element.
    EXPECT_STREQ(plain->GetRootElement()->name(), "rootnode");

    // Empty text is no error: the document exists but has no root, so a caller has to check for
    // null.
    EXPECT_EQ(ParseXMLString("", false)->GetRootElement(), nullptr);
}

// Attribute values as the default mode reads them (in blocks up to the quote or the first
// entity) are what the full mode's byte-wise reader gives: quotes, entities anywhere, values
// past one block, and the same errors where a value or its "=" is broken.
TEST(XmlParse, AttributeValuesReadAlikeInBothModes)
{
    struct Case
    {
        const char* mText;
        const char* mValue; // null: a parse error
    };
    // The digit rows put the "&" at offsets 16 and 15 of the value, the first byte after a block
    // and the last byte inside one. An "&" that starts no entity is kept as it is, as in "a & b".
    // A quote of the other kind does not end the value.
    const Case cases[] = {
        {R"(<r v="abc"/>)", "abc"},
        {R"(<r v=''/>)", ""},
        {R"(<r v='it"s'/>)", "it\"s"},
        {R"(<r v="single 'quotes' inside"/>)", "single 'quotes' inside"},
        {R"(<r v="a long value that runs well past one block of sixteen"/>)",
         "a long value that runs well past one block of sixteen"},
        {R"(<r v="x &amp; y &lt;&gt; &quot;q&quot; &apos;"/>)", "x & y <> \"q\" '"},
        {R"(<r v="0123456789abcdef&amp;"/>)", "0123456789abcdef&"},
        {R"(<r v="0123456789abcde&amp;after the sixteenth byte"/>)",
         "0123456789abcde&after the sixteenth byte"},
        {R"(<r v="&#65;&#x42;C"/>)", "ABC"},
        {R"(<r v="a & b"/>)", "a & b"},
        {R"(<r a="1" v = "2" b='3'/>)", "2"},
        {"<r v=\"line\nbreak\ttab\"/>", "line\nbreak\ttab"},
        {R"(<r v="no closing quote/>)", nullptr},
        {R"(<r v="unterminated)", nullptr},
        {R"(<r v=abc/>)", nullptr},
        {R"(<r v "x"/>)", nullptr},
    };
    for (const Case& c : cases)
    {
        const std::string error = ParseErrorOf(c.mText);
        // Comparing the complete messages makes the two modes agree on the location of an error
        // too, and on whether there is one.
        EXPECT_EQ(error, ParseErrorOf(c.mText, true)) << c.mText;
        if (c.mValue == nullptr)
        {
            EXPECT_NE(error, "<no exception>") << c.mText;
            continue;
        }
        // Fatal, because parsing again below would throw the same error out of the test.
        ASSERT_EQ(error, "<no exception>") << c.mText;
        for (const bool full : {false, true})
        {
            const auto document = ParseXMLString(c.mText, full);
            ASSERT_NE(document->GetRootElement(), nullptr);
            const auto* value = document->GetRootElement()->first_attribute("v");
            ASSERT_NE(value, nullptr) << c.mText;
            // Built from pointer and length, so the length must be right too: decoding "&amp;" to
            // "&" makes the value four characters shorter than its text.
            EXPECT_EQ(std::string(value->value(), value->value_size()), c.mValue)
                << c.mText << (full ? " (full mode)" : "");
        }
    }
}

TEST(XmlParse, LoadXMLRootNode)
{
    TempDir dir;
    struct Case
    {
        const char* mName;
        const char* mContent; // null: no file
        bool mFound;
    };
    // A missing file, an empty one and one without a <rootnode> all give null and no exception. In
    // the last row <rootnode> comes second at the top level, so it has to be found by name and not
    // by position.
    const Case cases[] = {
        {"missing.xml", nullptr, false},
        {"empty.xml", "", false},
        {"other.xml", "<other/>", false},
        {"good.xml", "<?xml version=\"1.0\"?><first/><rootnode id=\"7\"/>", true},
    };
    for (const Case& c : cases)
    {
        const std::filesystem::path path = dir.Path() / c.mName;
        if (c.mContent)
            dir.WriteFile(c.mName, c.mContent);
        // RapidXML nodes point into the parsed characters, so the document and the text must both
        // outlive the use of root.
        xml_tools::Document document;
        std::string text;
        xml_tools::Node* root = xml_tools::LoadXMLRootNode(path.string(), document, text);
        EXPECT_EQ(root != nullptr, c.mFound) << c.mName;
        if (root)
        {
            EXPECT_EQ(xml_tools::GetRequiredAttribute(root, "id"), "7");
        }
    }

    const std::string broken =
        dir.WriteFile("broken.xml", "<rootnode><a b=c/></rootnode>").string();
    xml_tools::Document document;
    std::string text;
    // Broken XML throws instead of giving null, and the message carries the file's path where
    // parsed text has "<string>".
    EXPECT_EQ(ExceptionMessage([&] { xml_tools::LoadXMLRootNode(broken, document, text); }),
              ParseMessage("expected ' or \"", "c/>", broken));
}

TEST(XmlParse, LoadFromFileKeepsDocumentWhenFileIsEmpty)
{
    TempDir dir;
    std::unique_ptr<XMLDocument> document = ParseXMLString("<keep/>", false);
    // Remembers the address: after both failed loads the caller must still hold this very object,
    // not an equal or empty one.
    XMLDocument* before = document.get();
    const std::wstring missing = (dir.Path() / "none.xml").wstring();
    EXPECT_FALSE(XMLDocument::LoadFromFile(missing, document));
    dir.WriteFile("empty.xml", "");
    EXPECT_FALSE(XMLDocument::LoadFromFile((dir.Path() / "empty.xml").wstring(), document));
    EXPECT_EQ(document.get(), before);

    dir.WriteFile("ok.xml", "<rootnode/>");
    ASSERT_TRUE(XMLDocument::LoadFromFile((dir.Path() / "ok.xml").wstring(), document));
    EXPECT_STREQ(document->GetRootElement()->name(), "rootnode");

    // Backslashes in the source name are shown as "/".
    const std::filesystem::path odd = dir.WriteFile("we\\ird.xml", "<a b=c/>");
    // On a system where "\" is an ordinary character in names, the file is opened under its real
    // name and just the message shows it with "/".
    const std::string shown = (dir.Path() / "we/ird.xml").string();
    EXPECT_EQ(ExceptionMessage([&] { XMLDocument::LoadFromFile(odd.wstring(), document); }),
              ParseMessage("expected ' or \"", "c/>", shown));
}

TEST(XmlAttributes, GetAttributeName)
{
    const char* names[] = {"item", "path", "id", "name"};
    // The ids are positions in a fixed list from 0 to 3; anything outside, negative ids included,
    // throws and does not read past the list.
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(xml_tools::GetAttributeName(id), names[id]);
    for (int id : {-1, 4, 1000})
        EXPECT_EQ(ExceptionMessage([&] { xml_tools::GetAttributeName(id); }),
                  "Attribute name not defined for id " + std::to_string(id));
}

TEST(XmlAttributes, ParseBool)
{
    struct Case
    {
        const char* mValue;
        int mExpected; // -1: throws
    };
    // The four accepted spellings must match exactly: no trimming, no other case, and no numeric
    // reading that would take "01" for 1.
    const Case cases[] = {{"0", 0},    {"false", 0}, {"1", 1}, {"true", 1}, {"TRUE", -1},
                          {"yes", -1}, {" 1", -1},   {"", -1}, {"01", -1},  {"False", -1}};
    for (const Case& c : cases)
    {
        if (c.mExpected >= 0)
            EXPECT_EQ(xml_tools::ParseBool(c.mValue, "node", "attr"), c.mExpected == 1) << c.mValue;
        else
            EXPECT_EQ(ExceptionMessage([&] { xml_tools::ParseBool(c.mValue, "node", "attr"); }),
                      std::string("Invalid argument for attribute attr in node node: required one "
                                  "of 0, false, 1, true instead of : ") +
                          c.mValue);
    }
}

TEST(XmlAttributes, GetBoolAttributeWithAndWithoutVariables)
{
    auto document = ParseXMLString("<n a=\"${ENABLED}\" b=\"ENABLED\" c=\"${TWO}\" d=\"${NONE}\" "
                                   "e=\"true\" f=\"${NEG}\"/>",
                                   false);
    const xml_tools::Node* node = document->GetRootElement();
    auto attr = [&](const char* inName) { return node->first_attribute(inName); };
    // Values chosen for their rounding: 0.6 counts as 1, -0.4 as 0 and 2.0 as 2. The first two are
    // valid, the third is refused.
    const ExpressionVariableMap variables{{"ENABLED", 0.6}, {"TWO", 2.0}, {"NEG", -0.4}};

    EXPECT_TRUE(xml_tools::GetBoolAttribute(attr("a"), "n", variables));
    // A variable may also be given by its bare name, without "${" and "}".
    EXPECT_TRUE(xml_tools::GetBoolAttribute(attr("b"), "n", variables));
    EXPECT_FALSE(xml_tools::GetBoolAttribute(attr("f"), "n", variables));
    // A literal "true" passes unchanged when variables are supplied.
    EXPECT_TRUE(xml_tools::GetBoolAttribute(attr("e"), "n", variables));
    EXPECT_TRUE(xml_tools::GetBoolAttribute(attr("e"), "n"));
    const std::string invalid = "Invalid argument for attribute ";
    EXPECT_EQ(ExceptionMessage([&] { xml_tools::GetBoolAttribute(attr("c"), "n", variables); }),
              invalid + "c in node n: required one of 0, false, 1, true instead of : 2");
    // An unknown variable raises no error of its own. Its text stays as it was and then fails as a
    // bool, so the message shows "${NONE}".
    EXPECT_EQ(ExceptionMessage([&] { xml_tools::GetBoolAttribute(attr("d"), "n", variables); }),
              invalid + "d in node n: required one of 0, false, 1, true instead of : ${NONE}");
    // The overload without variables replaces nothing, so even a known name is refused.
    EXPECT_EQ(ExceptionMessage([&] { xml_tools::GetBoolAttribute(attr("a"), "n"); }),
              invalid + "a in node n: required one of 0, false, 1, true instead of : ${ENABLED}");
    EXPECT_EQ(ExceptionMessage([&] { xml_tools::GetBoolAttribute(nullptr, "n"); }),
              "Attribute empty for node n");
    EXPECT_EQ(ExceptionMessage([&] { xml_tools::GetBoolAttribute(nullptr, "n", variables); }),
              "Attribute empty for node n");
}

TEST(XmlAttributes, RequiredAndVersionAttributes)
{
    auto document = ParseXMLString("<r first=\"f\" empty=\"\" version=\"1.2.3.4\"/>", false);
    const xml_tools::Node* node = document->GetRootElement();
    // An attribute that is present but empty counts as defined.
    EXPECT_EQ(xml_tools::GetRequiredAttribute(node, "empty"), "");
    // An empty name gives the first attribute, as it does in XMLUtils::FindAttribute.
    EXPECT_EQ(xml_tools::GetRequiredAttribute(node, ""), "f");
    EXPECT_EQ(ExceptionMessage([&] { xml_tools::GetRequiredAttribute(node, "First"); }),
              "Attribute (First) required not defined");
    // A null node is reported like a missing attribute, so the message alone does not tell the two
    // apart.
    EXPECT_EQ(ExceptionMessage([&] { xml_tools::GetRequiredAttribute(nullptr, "x"); }),
              "Attribute (x) required not defined");

    // File and line are passed in by the caller, so that an error can name the place that needed
    // the attribute.
    EXPECT_NO_THROW(xml_tools::RequireAttribute(node->first_attribute(), "f.cpp", 1, "first", ""));
    for (const char* context : {"", "ctx"})
    {
        // Caught by hand because ExceptionMessage cuts off the "(file:line)" suffix, which is what
        // matters here.
        try
        {
            xml_tools::RequireAttribute(nullptr, "where.cpp", 42, "n", context);
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& e)
        {
            const std::string prefix = *context ? std::string(context) + ": " : "";
            EXPECT_EQ(std::string(e.what()),
                      prefix + "Attribute (n) required not defined(where.cpp:42)");
        }
    }

    struct Case
    {
        const char* mVersion;
        std::string mError; // empty: reads mMajor.mMinor.mPatch
        int mMajor, mMinor, mPatch;
    };
    const Case cases[] = {
        {"1.2.3.4", "", 1, 2, 3},
        {"10.0.25", "", 10, 0, 25},
        {"1.2", "Version without 2 . : 1.2", 0, 0, 0},
        {"12", "Version without . : 12", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        auto doc = ParseXMLString(std::string("<r version=\"") + c.mVersion + "\"/>", false);
        // No row expects -1, so a number that is left unset shows up.
        int major = -1, minor = -1, patch = -1;
        if (c.mError.empty())
        {
            EXPECT_TRUE(xml_tools::GetVersionAttribute(doc->GetRootElement(), major, minor, patch));
            EXPECT_EQ(major, c.mMajor);
            EXPECT_EQ(minor, c.mMinor);
            EXPECT_EQ(patch, c.mPatch);
        }
        else
            EXPECT_EQ(ExceptionMessage(
                          [&] {
                              xml_tools::GetVersionAttribute(doc->GetRootElement(), major, minor,
                                                             patch);
                          }),
                      c.mError);
    }
    auto bad = ParseXMLString("<r version=\"a.b.c\"/>", false);
    int a, b, c;
    // Parts that are not numbers give std::invalid_argument and not a CException, which
    // ExceptionMessage would let through; code that catches just CException misses it.
    EXPECT_THROW(xml_tools::GetVersionAttribute(bad->GetRootElement(), a, b, c),
                 std::invalid_argument);
    auto none = ParseXMLString("<r/>", false);
    EXPECT_EQ(
        ExceptionMessage([&] { xml_tools::GetVersionAttribute(none->GetRootElement(), a, b, c); }),
        "Attribute (version) required not defined");
}

TEST(XmlBuild, NamesAndValuesAreCopiedIntoTheDocument)
{
    xml_tools::Document document;
    std::string name = "item";
    std::string value = "v1";
    xml_tools::Node* root = xml_tools::CreateDocumentWithRootNode(&document);
    xml_tools::Node* item = xml_tools::AppendNode(document, name, root);
    xml_tools::AppendAttribute(document, item, "key", value);
    xml_tools::AppendAttribute(document, item, "empty", "");
    // Both strings change after the calls, to text of other content. RapidXML stores pointers and
    // copies nothing, so without copies in the document's own memory the output below could show
    // the new text.
    name = "XXXX";
    value = "YY";
    // An empty value is still written out, an element without children is closed in its own tag,
    // and the text ends with a line feed.
    EXPECT_EQ(xml_tools::NodeToString(item), "<item key=\"v1\" empty=\"\"/>\n");
    EXPECT_EQ(xml_tools::NodeToString(nullptr), "");
    // Null is passed through quietly here and in NodeToString: null or an empty string comes back,
    // no exception.
    EXPECT_EQ(xml_tools::CreateDocumentWithRootNode(nullptr), nullptr);
}

TEST(XmlBuild, CopyNodeCopiesAttributesAndElementsButNotText)
{
    auto source = ParseXMLString(
        "<src a=\"1\" b=\"2\">text<child c=\"3\"><leaf/></child><other/></src>", false);
    xml_tools::Document target;
    xml_tools::Node* root = xml_tools::CreateDocumentWithRootNode(&target);
    // The copied top node takes the name given here, not "src"; the nodes below it keep theirs.
    xml_tools::CopyNode(target, "copy", root, source->GetRootElement());
    source.reset(); // the copy must not point into the source's text
    // The whole subtree is there, down to <leaf/>, while "text" is gone, so this function does not
    // suit elements with text content.
    EXPECT_EQ(xml_tools::NodeToString(root),
              "<rootnode>\n\t<copy a=\"1\" b=\"2\">\n\t\t<child c=\"3\">\n\t\t\t<leaf/>\n"
              "\t\t</child>\n\t\t<other/>\n\t</copy>\n</rootnode>\n");
}

TEST(XmlBuild, SaveXMLFile)
{
    TempDir dir;
    xml_tools::Document document;
    xml_tools::CreateDocumentWithRootNode(&document);
    const std::filesystem::path path = dir.Path() / "saved.xml";
    ASSERT_TRUE(xml_tools::SaveXMLFile(path.string(), &document));
    EXPECT_EQ(FileText(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode/>\n\n");

    // Saving again replaces the file; nothing else is left in the folder.
    xml_tools::AppendNode(document, "x", document.first_node("rootnode"));
    ASSERT_TRUE(xml_tools::SaveXMLFile(path.string(), &document));
    EXPECT_NE(FileText(path).find("<x/>"), std::string::npos);
    // Counts the entries of the folder. Exactly one means that saving left no temporary or backup
    // file beside the result.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);

    EXPECT_FALSE(xml_tools::SaveXMLFile(path.string(), nullptr));
    // The parent folder does not exist: saving reports false and neither creates it nor throws.
    EXPECT_FALSE(xml_tools::SaveXMLFile((dir.Path() / "no/such/folder.xml").string(), &document));
}

TEST(XmlBuild, PredefinedStyleName)
{
    // On a <predefined-style> element the name comes from title, and its attribute
    // predefined-style is ignored, hence the "no". On other elements that attribute holds the
    // name.
    auto document = ParseXMLString("<r><predefined-style title=\"big\" predefined-style=\"no\"/>"
                                   "<knob predefined-style=\"big\"/><plain/></r>",
                                   false);
    const xml_tools::Node* r = document->GetRootElement();
    EXPECT_EQ(xml_tools::GetPredefinedStyleName(r->first_node("predefined-style")), "big");
    EXPECT_EQ(xml_tools::GetPredefinedStyleName(r->first_node("knob")), "big");
    EXPECT_EQ(xml_tools::GetPredefinedStyleName(r->first_node("plain")), "");
    // A null node is treated like an element without a style name.
    EXPECT_EQ(xml_tools::GetPredefinedStyleName(nullptr), "");
}

TEST(XmlTextEdit, FindAndExtractAttributeAssignment)
{
    struct Case
    {
        const char* mText;
        const char* mName;
        // Ends the value at its first colon, so "file:part" gives "file". It affects the
        // extraction alone; the position is the same either way.
        bool mStopAtColon;
        // Offset of the name's first character, not of the value: in "<a x=" the x is at 3. It is
        // npos if there is no match.
        size_t mPosition;
        const char* mValue;
    };
    const size_t npos = std::string::npos;
    // Four spacings around the "=" are recognised and each is searched through the whole text
    // before the next one. So the tight x="early" at 24 wins over x = "late" at 3.
    const Case cases[] = {
        {"<a x=\"1\"/>", "x", false, 3, "1"},
        {"<a x= \"2\"/>", "x", false, 3, "2"},
        {"<a x =\"3\"/>", "x", false, 3, "3"},
        {"<a x = \"4\"/>", "x", false, 3, "4"},
        // The first spacing that occurs anywhere wins, even when another comes earlier.
        {"<a x = \"late\" y=\"1\"/><b x=\"early\"/>", "x", false, 24, "early"},
        {"<a img=\"file:part\"/>", "img", true, 3, "file"},
        {"<a img=\"file:part\"/>", "img", false, 3, "file:part"},
        {"<a y=\"1\"/>", "x", false, npos, ""},
        {"", "x", false, npos, ""},
        // The name must be a whole attribute name: at the start, or after a blank or "<".
        {"<a display_name=\"d\" name=\"n\"/>", "name", false, 20, "n"},
        {"<a display_name=\"d\"/>", "name", false, npos, ""},
        {"<a display_name = \"d\" name = \"n\"/>", "name", false, 22, "n"},
        {"name=\"first\"", "name", false, 0, "first"},
        {"<a\tname=\"t\"/>", "name", false, 3, "t"},
        {"<a\nname=\"l\"/>", "name", false, 3, "l"},
        {"<name=\"e\"/>", "name", false, 1, "e"},
        // A later pattern anchored at a name beats an earlier one that only ends a longer name.
        {"<a xname=\"no\" name =\"yes\"/>", "name", false, 14, "yes"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(xml_tools::FindAttributeAssignment(c.mText, c.mName), c.mPosition) << c.mText;
        // When the name is not found the value is empty, which looks the same as an attribute that
        // is present but empty; the position tells them apart.
        EXPECT_EQ(xml_tools::ExtractAttributeValue(c.mText, c.mName, c.mStopAtColon), c.mValue)
            << c.mText;
    }
    // An empty name gives an empty value here, not the first attribute as in GetRequiredAttribute.
    EXPECT_EQ(xml_tools::ExtractAttributeValue("<a x=\"1\"/>", "", false), "");
}

TEST(XmlTextEdit, ReplaceNodeInFile)
{
    TempDir dir;
    const std::string original = "<rootnode>\n"
                                 "\t<panel title=\"p\" w=\"1\">\n"
                                 "\t\t<knob title=\"k\" v=\"0\"/>\n"
                                 "\t</panel>\n"
                                 "\t<label title=\"l\"/>\n"
                                 "</rootnode>\n";
    const std::filesystem::path path = dir.WriteFile("gui.xml", original);

    auto edited =
        ParseXMLString("<panel title=\"p\" w=\"2\"><knob title=\"k\" v=\"9\"/></panel>", false);
    // The edited panel is matched by its title "p", since w and v differ from what the file holds.
    ASSERT_TRUE(xml_tools::ReplaceNodeInFile(path.string(), edited->GetRootElement()));
    // The element is replaced inside the text and the rest of the file stays as it was. The tab
    // before <panel> belongs to the file and remains, while the lines below carry the indentation
    // of an element printed on its own, so <knob> has one tab and </panel> none.
    EXPECT_EQ(FileText(path), "<rootnode>\n"
                              "\t<panel title=\"p\" w=\"2\">\n"
                              "\t<knob title=\"k\" v=\"9\"/>\n"
                              "</panel>\n"
                              "\t<label title=\"l\"/>\n"
                              "</rootnode>\n");

    // Elements without a title cannot be located: refused, file untouched.
    dir.WriteFile("gui.xml", original);
    // The panel itself has a title; its child without one is enough for the whole edit to be
    // refused.
    auto untitled = ParseXMLString("<panel title=\"p\"><knob v=\"1\"/></panel>", false);
    EXPECT_FALSE(xml_tools::ReplaceNodeInFile(path.string(), untitled->GetRootElement()));
    // Has a title, but one that does not occur in the file.
    auto unknown = ParseXMLString("<panel title=\"zz\"/>", false);
    EXPECT_FALSE(xml_tools::ReplaceNodeInFile(path.string(), unknown->GetRootElement()));
    // Compared after both refusals, so neither may have written any part of its change.
    EXPECT_EQ(FileText(path), original);

    // A missing file and a null node are refused with false as well, not with an exception.
    EXPECT_FALSE(xml_tools::ReplaceNodeInFile((dir.Path() / "none.xml").string(),
                                              unknown->GetRootElement()));
    EXPECT_FALSE(xml_tools::ReplaceNodeInFile(path.string(), nullptr));
}

TEST(XmlTools, EscapedTextParsesBackToTheSameAttributeValue)
{
    EXPECT_EQ(xml_tools::EscapeXmlText(""), "");
    // All five characters with a predefined entity are replaced, both kinds of quote included, so
    // the result fits into an attribute in either quoting.
    EXPECT_EQ(xml_tools::EscapeXmlText(R"(a&b<c>d"e'f)"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    // Mixes characters that need escaping with a two-byte UTF-8 letter, which has to pass through
    // byte for byte.
    const std::string value = "Tom's \"Lead\" <&> \xC3\xA9";
    std::string text = "<p v=\"" + xml_tools::EscapeXmlText(value) + "\"/>";
    rapidxml::xml_document<char> document;
    // RapidXML parses in place and writes into the buffer, so text must not be const and has to
    // stay alive while the attribute is read. Calling it directly tests the escaping against the
    // parser's own decoding, without ParseXMLString in between.
    document.parse<0>(text.data());
    const auto* attribute = document.first_node("p")->first_attribute("v");
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(std::string(attribute->value(), attribute->value_size()), value);
}
