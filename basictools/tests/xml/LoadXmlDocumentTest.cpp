/*
 * Checks loading an XML file into a document whose root is the first real element. The result has
 * three forms: true with a document, false for an empty or missing file, and an exception for
 * malformed XML. Each test writes its files into a temporary folder.
 */
#include <gtest/gtest.h>

#include "basictools/xml/LoadXmlDocument.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk
{
namespace
{
TEST(LoadXmlDocumentTest, TheRootSkipsTheDeclaration)
{
    Talvesk::Test::TempDir dir;
    const auto path =
        dir.WriteFile("a.xml", "<?xml version=\"1.0\"?>\n<anyname attr=\"1\"><child/></anyname>");
    std::unique_ptr<XmlDocument> document;
    ASSERT_TRUE(LoadXmlDocument(path, document));
    // Must hold before the root is dereferenced below.
    ASSERT_NE(document->mRoot, nullptr);
    EXPECT_STREQ(document->mRoot->name(), "anyname");
    EXPECT_STREQ(document->mRoot->first_node()->name(), "child");
}

TEST(LoadXmlDocumentTest, EmptyMissingAndBrokenFiles)
{
    Talvesk::Test::TempDir dir;
    std::unique_ptr<XmlDocument> document;
    EXPECT_FALSE(LoadXmlDocument(dir.WriteFile("empty.xml", ""), document));
    EXPECT_EQ(document, nullptr);
    EXPECT_FALSE(LoadXmlDocument(dir.Path() / "missing.xml", document));
    try
    {
        // The tag b is never closed, so parsing fails; the message has to name the file.
        LoadXmlDocument(dir.WriteFile("broken.xml", "<a><b></a>"), document);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& inError)
    {
        EXPECT_NE(std::string(inError.what()).find("Failed to parse file: "), std::string::npos);
        EXPECT_NE(std::string(inError.what()).find("broken.xml"), std::string::npos);
    }
}

} // namespace
} // namespace Talvesk
