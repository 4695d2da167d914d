/*
 * Checks how skin files in a directory become a sorted list of records, and how a stored value
 * then picks one of them. Loading passes over files it cannot use, but a subskin without a
 * filename raises an exception. Selection works on the records alone, so its test builds them by
 * hand without files.
 */
#include "wrapperlib/src/GUI/Skins.h"

#include "basictools/exception/CException.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

namespace Talvesk::WrapperLib
{
namespace
{
// Wraps a body in the root element whose syntax_version LoadSkins compares with the requested
// version.
std::string SkinFile(int inVersion, const std::string& inSkinBody)
{
    return "<gui syntax_version=\"" + std::to_string(inVersion) + "\">" + inSkinBody + "</gui>";
}
} // namespace

TEST(Skins, SortedByNameSubskinsHiddenOtherVersionsSkipped)
{
    ::Talvesk::Test::TempDir dir("kv-skins");
    dir.WriteFile("c.xml", SkinFile(2, "<skin/>"));
    // Naming b and d as subskins keeps their own files out of the list. The record for a keeps
    // only the last one, "d".
    dir.WriteFile("a.xml", SkinFile(2, "<skin display-name=\"Alpha\">"
                                       "<subskin filename=\"b\"/><subskin filename=\"d\"/></skin>"));
    dir.WriteFile("b.xml", SkinFile(2, "<skin/>"));
    dir.WriteFile("d.xml", SkinFile(2, "<skin/>"));
    dir.WriteFile("old.xml", SkinFile(1, "<skin/>"));
    dir.WriteFile("noskin.xml", SkinFile(2, ""));
    dir.WriteFile("broken.xml", "<gui syntax_version=\"2\"><skin>");
    dir.WriteFile("upper.XML", SkinFile(2, "<skin/>"));
    dir.WriteFile("notes.txt", "x");

    const auto skins = LoadSkins(dir.Path().string(), 2);
    // Without a display-name the file's name without extension is used, as for c. A file without a
    // skin element, malformed XML and an upper-case extension are skipped without an error.
    const std::vector<SkinRecord> expected = {{"a", "Alpha", "d"}, {"c", "c", ""}};
    EXPECT_EQ(skins, expected);
    EXPECT_TRUE(LoadSkins((dir.Path() / "none").string(), 2).empty());
}

TEST(Skins, SubskinWithoutFilenameEndsTheBuild)
{
    ::Talvesk::Test::TempDir dir("kv-skins");
    // The version matches the one requested; otherwise the file would be skipped before its
    // subskin mattered.
    dir.WriteFile("a.xml", SkinFile(1, "<skin><subskin/></skin>"));
    try
    {
        LoadSkins(dir.Path().string(), 1);
        FAIL() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find(
                      "Missing attribut filename which is mandatory for subskin"),
                  std::string::npos);
    }
}

TEST(Skins, StoredValueSelectsByNameOrFile)
{
    const std::vector<SkinRecord> two = {{"a", "A", "b"}, {"c", "C", ""}};
    const std::vector<SkinRecord> one = {{"only", "Only", ""}};
    // No stored value gives no selection, which differs from the empty string returned further
    // down.
    EXPECT_EQ(SelectSkin(two, std::nullopt, 0), std::nullopt);
    EXPECT_EQ(SelectSkin(two, "c", 0), "c");
    // "b" is the third field of the first record, yet the result is that record's first field.
    EXPECT_EQ(SelectSkin(two, "b", 0), "a"); // matching the file as well
    // For an unknown value the last argument matters: with these two skins, 1 gives an empty
    // string and 0 throws.
    EXPECT_EQ(SelectSkin(two, "zz", 1), "");
    EXPECT_EQ(SelectSkin(one, "zz", 2), "only");
    try
    {
        SelectSkin(two, "zz", 0);
        FAIL() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find(
                      "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (zz)"),
                  std::string::npos);
    }
}
} // namespace Talvesk::WrapperLib
