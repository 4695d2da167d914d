/*
 * Checks how the skin list is read from a folder, how a wanted value picks one of its entries, and
 * how the builder does both during a build. ReadSkins and SelectSkin are called directly, on a
 * temporary folder and on lists made by hand. The last test goes through a UIBuilderRig and reads
 * the list and the chosen skin from the builder's shared state.
 */
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderSkins.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

#include "basictools/exception/CException.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
std::string SkinFile(int inVersion, const std::string& inSkinBody)
{
    return "<gui syntax_version=\"" + std::to_string(inVersion) + "\">" + inSkinBody + "</gui>";
}
} // namespace

TEST(UIBuilderSkinsTest, SortedByNameSubskinsHiddenOtherVersionsSkipped)
{
    ::Talvesk::Test::TempDir dir("kv-skins");
    dir.WriteFile("c.xml", SkinFile(2, "<skin/>"));
    // "b" and "d" become subskins of "a" and disappear from the list as skins of their own. The
    // record has room for one subskin, and the last one named, "d", is kept.
    dir.WriteFile("a.xml", SkinFile(2, "<skin display-name=\"Alpha\">"
                                       "<subskin filename=\"b\"/><subskin filename=\"d\"/></skin>"));
    dir.WriteFile("b.xml", SkinFile(2, "<skin/>"));
    dir.WriteFile("d.xml", SkinFile(2, "<skin/>"));
    dir.WriteFile("old.xml", SkinFile(1, "<skin/>"));
    dir.WriteFile("noskin.xml", SkinFile(2, ""));
    dir.WriteFile("broken.xml", "<gui syntax_version=\"2\"><skin>");
    dir.WriteFile("upper.XML", SkinFile(2, "<skin/>"));
    dir.WriteFile("notes.txt", "x");

    // Files of another syntax version, without a skin node, that do not parse, or whose extension
    // is not lower-case .xml are passed over without an exception.
    const auto skins = ReadSkins(dir.Path().string(), 2);
    const std::vector<SkinRecord> expected = {{"a", "Alpha", "d"}, {"c", "c", ""}};
    EXPECT_EQ(skins, expected);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ReadSkins((dir.Path() / "none").string(), 2).empty());
}

TEST(UIBuilderSkinsTest, SubskinWithoutFilenameEndsTheBuild)
{
    ::Talvesk::Test::TempDir dir("kv-skins");
    dir.WriteFile("a.xml", SkinFile(1, "<skin><subskin/></skin>"));
    try
    {
        ReadSkins(dir.Path().string(), 1);
        FAIL() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find(
                      "Missing attribut filename which is mandatory for subskin"),
                  std::string::npos);
    }
}

TEST(UIBuilderSkinsTest, StoredValueSelectsByNameOrFile)
{
    const std::vector<SkinRecord> two = {{"a", "A", "b"}, {"c", "C", ""}};
    const std::vector<SkinRecord> one = {{"only", "Only", ""}};
    // Without a wanted value nothing is selected. An unknown "zz" gives three different results
    // below: an empty name, the single skin of the list, or an exception.
    EXPECT_EQ(SelectSkin(two, std::nullopt, 0), std::nullopt);
    EXPECT_EQ(SelectSkin(two, "c", 0), "c");
    // "b" is the subskin file of the first record, and the answer is that record's name.
    EXPECT_EQ(SelectSkin(two, "b", 0), "a"); // matching the file as well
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
// The builder reads the list again at every build: a skin gone since the last build is no
// longer offered, and the description's default selects only an offered skin.
TEST(UIBuilderSkinsTest, EveryBuildReadsTheSkinsFolderAgain)
{
    UIBuilderRig rig;
    rig.Write("gui_xml/skins/night.xml", SkinFile(2, "<skin display-name=\"Night\"/>"));
    rig.Write("gui_xml/skins/day.xml", SkinFile(2, "<skin/>"));
    const std::string description =
        "<rootnode syntax_version=\"2\"><constants>"
        "<string name=\"__SKIN__\" value=\"night\"/></constants>" + Components("") + "</rootnode>";
    ASSERT_TRUE(rig.BuildText(description)) << rig.mBuilder->GetLastError();
    // The reference is kept across the second build and then shows the new list.
    const SShared& shared = rig.mBuilder->GetShared();
    EXPECT_EQ(shared.mSkins,
              (std::vector<SkinRecord>{{"day", "day", ""}, {"night", "Night", ""}}));
    EXPECT_EQ(shared.mStringConstants.at("__SKIN__"), "night");

    std::filesystem::remove(rig.File("gui_xml/skins/night.xml"));
    EXPECT_FALSE(rig.BuildText(description));
    EXPECT_EQ(shared.mSkins, (std::vector<SkinRecord>{{"day", "day", ""}}));
    EXPECT_NE(rig.mBuilder->GetLastError().find(
                  "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (night)"),
              std::string::npos);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
