/*
 * Runs the velocity-curve store against real files in a temporary folder. The fixture writes two
 * factory curves, a stray text file and one user curve, then the tests scan, save, load and
 * delete, checking both what the calls return and what is left on disk. The menu test feeds the
 * scan result to the menu builder and decodes item ids back into positions in that same list, so
 * scan order, ids and indexes have to agree. The tests after it need no fixture: one covers the
 * product's default folders, the other the part of a menu row that deletes.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveFiles.h"
#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveMenu.h"
#include "testsupport/src/CommaDecimalLocale.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;

// Binary mode keeps line endings untouched, so saved files can be compared byte for byte. A file
// that can't be opened gives an empty string.
std::string Read(const fs::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class VelocityCurveFilesTest : public ::testing::Test
{
protected:
    // Both members are already built when this body runs, so mFiles receives its two paths before
    // the folders exist. The listing therefore has to come from the disk at the time of each scan.
    VelocityCurveFilesTest()
    {
        fs::create_directories(Factory());
        mDir.WriteFile("res/vel_profiles/Factory/Soft.vel", kCurve);
        mDir.WriteFile("res/vel_profiles/Factory/Hard.vel", kCurve);
        // Shares the folder with the curves but lacks their extension, so it must stay out of the
        // listing.
        mDir.WriteFile("res/vel_profiles/Factory/notes.txt", "x");
        mDir.WriteFile("data/User/Mine.vel", kCurve);
    }
    fs::path Factory() const { return mDir.Path() / "res/vel_profiles/Factory"; }
    fs::path User() const { return mDir.Path() / "data/User"; }
    // Flattens a scan to names in scan order. The suffix keeps a user curve distinguishable from a
    // factory one in a plain string comparison.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (const auto& entry : mFiles.Scan())
            names.push_back(entry.mName + (entry.mUser ? " (user)" : ""));
        return names;
    }

    static constexpr const char* kCurve =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
        "\t<velocity-curve-point x=\"0.000000\" y=\"0.000000\"/>\n"
        "\t<velocity-curve-point x=\"1.000000\" y=\"1.000000\"/>\n</rootnode>\n\n";
    ::Talvesk::Test::TempDir mDir{"kv-velcurves"};
    // Factory() and User() read mDir, and members are initialised in declaration order, so mDir
    // has to stay declared above this one.
    VelocityCurveFiles mFiles{Factory(), User()};
};

TEST_F(VelocityCurveFilesTest, FactoryCurvesComeFirstInByteOrder)
{
    // Plain name order would put Mine between Hard and Soft; it comes last because user curves
    // follow the whole factory group.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Hard", "Soft", "Mine (user)"}));
    // Without a factory folder nothing is listed.
    fs::remove_all(Factory());
    // Mine.vel is still on disk at this point, so a missing factory folder hides the user curves
    // as well.
    EXPECT_TRUE(Listed().empty());
}

TEST_F(VelocityCurveFilesTest, SavedCurveHasTheExactTextAndLoadsBack)
{
    // The decimal mark of the process's locale plays no part.
    ::Talvesk::Test::ScopedCommaDecimalLocale comma;
    // These values are exact in binary and need at most three decimals, so the six written to the
    // file lose nothing and the loaded points can be compared for equality.
    const CurvePoints points = {{0.0f, 0.0f}, {0.25f, 0.5f}, {1.0f, 0.875f}};
    std::string error;
    // The fixture has already written a Mine.vel, so this save also covers replacing an existing
    // file.
    ASSERT_TRUE(mFiles.Save("Mine", points, error)) << error;
    const std::string text = Read(User() / "Mine.vel");
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                    "\t<velocity-curve-point x=\"0.000000\" y=\"0.000000\"/>\n"
                    "\t<velocity-curve-point x=\"0.250000\" y=\"0.500000\"/>\n"
                    "\t<velocity-curve-point x=\"1.000000\" y=\"0.875000\"/>\n</rootnode>\n\n");
    const auto loaded = mFiles.Load({"Mine", true, User() / "Mine.vel"}, 32);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, points);
    // Saved again from what was loaded: the same bytes.
    ASSERT_TRUE(mFiles.Save("Again", *loaded, error));
    EXPECT_EQ(Read(User() / "Again.vel"), text);
    // No temporary file is left behind.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(User()))
        files += entry.is_regular_file() ? 1 : 0;
    // Mine.vel, replaced in place, and Again.vel make two. A leftover working file in this folder
    // would make three.
    EXPECT_EQ(files, 2u);
}

TEST_F(VelocityCurveFilesTest, NamesAreChecked)
{
    struct Case
    {
        std::string mName;
        bool mValid;
    };
    // A space or a dot is refused at the end of a name, two dots in a row are refused even in the
    // middle, and both kinds of slash are refused. The length limit is inclusive: 32 characters
    // pass, 33 don't.
    const std::vector<Case> cases = {
        {"Mine", true},
        {"Soft touch 2", true},
        {"", false},
        {"a/b", false},
        {"..", false},
        {"up..down", false},
        {"back\\slash", false},
        {"trailing ", false},
        {"dot.", false},
        {std::string(32, 'a'), true},
        {std::string(33, 'a'), false},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(mFiles.Save(c.mName, {{0.0f, 0.0f}}, error), c.mValid)
            << "'" << c.mName << "' " << error;
        // The message has to be set exactly when the save is refused. The string is new for each
        // case, so text from an earlier refusal can't satisfy the check.
        EXPECT_EQ(error.empty(), c.mValid) << c.mName;
    }
    // Nothing was written outside the user folder.
    EXPECT_FALSE(fs::exists(User().parent_path() / "b.vel"));
    EXPECT_FALSE(fs::exists(mDir.Path() / "data" / "a"));
}

TEST_F(VelocityCurveFilesTest, OnlyListedUserCurvesAreDeleted)
{
    // Soft is in the listing, but as a factory curve, so the call refuses it and the file stays.
    EXPECT_FALSE(mFiles.DeleteUserCurve("Soft"));
    EXPECT_TRUE(fs::exists(Factory() / "Soft.vel"));
    // Joined to the user folder, this would lead back to the real Mine.vel. The name as given
    // matches no listed curve, so it must be refused.
    EXPECT_FALSE(mFiles.DeleteUserCurve("../User/Mine"));
    EXPECT_FALSE(mFiles.DeleteUserCurve("Nothing"));
    EXPECT_TRUE(mFiles.DeleteUserCurve("Mine"));
    EXPECT_FALSE(fs::exists(User() / "Mine.vel"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Hard", "Soft"}));
}

TEST_F(VelocityCurveFilesTest, BadFilesLoadNothing)
{
    ::Talvesk::Test::LogCapture log("midi error\ndescription error\n");
    struct Case
    {
        std::string mText;
        size_t mMaxPoints;
        // Text the newest log line must contain. Empty means the load has to fail without logging
        // anything.
        std::string mLogged;
    };
    // In order: a point without y, a wrong root element, a coordinate that is no number, two
    // points against a limit of one, and XML that doesn't parse.
    const std::vector<Case> cases = {
        {"<rootnode><velocity-curve-point x=\"0.5\"/></rootnode>", 32, ""},
        {"<other/>", 32, "Error on opening XML file : filename_plug_prefmidi = "},
        {"<rootnode><velocity-curve-point x=\"abc\" y=\"1\"/></rootnode>", 32,
         "invalid stof argument"},
        {"<rootnode><velocity-curve-point x=\"0\" y=\"0\"/><velocity-curve-point x=\"1\" "
         "y=\"1\"/></rootnode>",
         1, "Trying to load too many points"},
        {"<rootnode><unclosed></rootnode>", 32, "[XML] Error on parse midi config file "},
    };
    for (const Case& c : cases)
    {
        const fs::path path = mDir.WriteFile("bad.vel", c.mText);
        // The capture keeps growing over the cases, so only lines beyond this count belong to the
        // load below.
        const size_t before = log.Lines().size();
        EXPECT_FALSE(mFiles.Load({"bad", true, path}, c.mMaxPoints).has_value()) << c.mText;
        const auto lines = log.Lines();
        if (c.mLogged.empty())
            EXPECT_EQ(lines.size(), before) << c.mText;
        else
        {
            // Has to be an assertion that stops the test, because back() on an empty list is
            // undefined.
            ASSERT_GT(lines.size(), before) << c.mText;
            EXPECT_NE(lines.back().find(c.mLogged), std::string::npos) << lines.back();
        }
    }
    // Coordinates out of range are clamped; trailing text after a number is ignored.
    const fs::path path = mDir.WriteFile(
        "wide.vel", "<rootnode><velocity-curve-point x=\"-2\" y=\"1.5kg\"/></rootnode>");
    const auto points = mFiles.Load({"wide", true, path}, 32);
    ASSERT_TRUE(points.has_value());
    // The x of -2 is raised to 0. The y text reads as 1.5 up to the letters and is then lowered to
    // 1. A single point is enough for a curve to load.
    EXPECT_EQ(*points, (CurvePoints{{0.0f, 1.0f}}));
}

TEST_F(VelocityCurveFilesTest, MenuListsTheCurvesThenSaveAs)
{
    const auto curves = mFiles.Scan();
    const auto flag = std::make_shared<bool>(false);
    // The 1 is an index into the scanned list, which is Soft. Item ids are one higher than
    // indexes, so the tick is expected on id 2.
    const MenuModel menu = BuildVelocityCurveMenu(curves, 1, false, {}, flag);
    std::vector<std::string> lines;
    for (const MenuItem& item : menu.mItems)
        lines.push_back(item.mKind == MenuItem::Kind::kSeparator
                            ? "---"
                            : std::to_string(item.mId) + " " + item.mText +
                                  (item.mTicked ? " *" : ""));
    // With three curves, ids 1 to 3 are the curves and 4, the count plus one, is the save entry.
    // The heading carries id 0, which can't be mistaken for a curve.
    EXPECT_EQ(lines, (std::vector<std::string>{"0 Velocity Curve Presets", "1 Hard", "2 Soft *",
                                               "3 Mine", "---", "4 Save As"}));
    // An edited curve is no longer the current one.
    EXPECT_FALSE(BuildVelocityCurveMenu(curves, 1, true, {}, flag).FindItem(2)->mTicked);

    struct Case
    {
        int32_t mId;
        VelocityMenuChoice::Kind mKind;
        size_t mCurve;
    };
    // Ids 1 to 3 decode to index id minus one, so 3 gives curve 2. Id 4 saves, and 0, negative ids
    // and ids past the save entry do nothing. The index stays 0 for every kind but a load.
    for (const Case& c : std::vector<Case>{{0, VelocityMenuChoice::Kind::kNothing, 0},
                                           {1, VelocityMenuChoice::Kind::kLoad, 0},
                                           {3, VelocityMenuChoice::Kind::kLoad, 2},
                                           {4, VelocityMenuChoice::Kind::kSave, 0},
                                           {5, VelocityMenuChoice::Kind::kNothing, 0},
                                           {-1, VelocityMenuChoice::Kind::kNothing, 0}})
    {
        const VelocityMenuChoice choice = DecodeVelocityCurveChoice(c.mId, curves.size());
        EXPECT_EQ(choice.mKind, c.mKind) << c.mId;
        EXPECT_EQ(choice.mCurve, c.mCurve) << c.mId;
    }
}

TEST(VelocityCurveProductFoldersTest, UserCurvesLiveUnderTheDataRootNotInTheBundle)
{
    ::Talvesk::Test::TempDir bundle("kv-velbundle");
    Resources& resources = *Resources::GetInstance();
    // Resources is shared by the whole process, so the folder set before is kept here and put back
    // at the end for the tests that run later.
    const std::string previous = resources.GetResourcesFolder();
    resources.SetResourcesFolder(bundle.Path().string());
    const VelocityCurveFiles files = VelocityCurveFiles::ForProduct();
    EXPECT_EQ(files.GetFactoryFolder(), bundle.Path() / "vel_profiles" / "Factory");
    const fs::path user = files.GetUserFolder();
    EXPECT_EQ(user.string().find(bundle.Path().string()), std::string::npos) << user;
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // path begins with the data root.
    EXPECT_EQ(user.string().rfind(resources.GetProgramDataPath(), 0), 0u) << user;
    EXPECT_EQ(user.filename(), "User");
    EXPECT_EQ(user.parent_path().filename(), "vel_profiles");
    EXPECT_NE(user.string().find("/Talvesk/"), std::string::npos) << user;
    if (!previous.empty())
        resources.SetResourcesFolder(previous);
}

TEST(VelocityCurveMenuTest, DeleteZoneIsBeyondNinetyThreePercent)
{
    struct Case
    {
        float mX;
        bool mDeletes;
    };
    // On a width of 200, 93 percent is 186. Positions 186.0 and 186.4 are still outside and 186.6
    // is inside, which pins the switch to between the last two.
    for (const Case& c : std::vector<Case>{
             {186.0f, false}, {186.4f, false}, {186.6f, true}, {199.0f, true}, {10.0f, false}})
        EXPECT_EQ(IsDeleteZone(c.mX, 200), c.mDeletes) << c.mX;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
