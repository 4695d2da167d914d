#include "constants/PlaylistDebugExportVocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Talvesk::PlaylistDebugExportVocabulary::FormatCsvLine;

// A field holding the separator, a quote or a line break is quoted, its quotes doubled, so
// imported comments and names cannot shift or break the columns of an export.
TEST(PlaylistDebugExportVocabularyTest, CsvLinesQuoteFieldsThatWouldSplit)
{
    struct Case
    {
        std::vector<std::string> mFields;
        std::string mLine;
    };
    const Case cases[] = {
        {{}, ""},
        {{"Bass 1", "Factory", ""}, "Bass 1;Factory;"},
        {{"warm; round"}, "\"warm; round\""},
        {{"the \"big\" one", "x"}, "\"the \"\"big\"\" one\";x"},
        {{"two\nlines", "a\rb"}, "\"two\nlines\";\"a\rb\""},
        {{"\";\"", "=SUM(A1)"}, "\"\"\";\"\"\";=SUM(A1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCsvLine(c.mFields), c.mLine);
}
} // namespace
