// Validation of a pack in a real database, its fixes written back and read again, and the
// per-code corrections on preset copies.
#include <gtest/gtest.h>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// The tests run against preset files on disk. A validation fills an error and a warning report,
// both keyed by issue code, and the fixes are judged by reading the files back.
class PackValidationTest : public ToolsFixture
{
protected:
    // Gives an empty list for a code without issues, so a test can check the size without the code
    // being present. The reference points into the report and holds only while the report keeps
    // that entry; copy an issue before fixing it.
    const std::vector<ValidationIssue>& Issues(const IssueReport& inReport, int32_t inCode)
    {
        static const std::vector<ValidationIssue> sNone;
        const auto found = inReport.find(inCode);
        return found == inReport.end() ? sNone : found->second;
    }
};

TEST_F(PackValidationTest, LoadPackReportsThePackAndAnEmptyOne)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    Open();
    EXPECT_EQ(mTools->GetPackNames(), (std::vector<std::string>{"Night Pack"}));
    EXPECT_TRUE(mTools->LoadPack("Night Pack"));
    EXPECT_EQ(mTools->GetStatusText(), "Selected Pack Night Pack");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusDone);
    EXPECT_FALSE(mTools->LoadPack("Nothing Here"));
    EXPECT_EQ(mTools->GetStatusText(), "No Preset in bank Nothing Here");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    // The failed load counts as a change too, so observers hear of both.
    EXPECT_EQ(mObserver.mPackChanges, 2);
    // No browser view is bound: the selection cannot be read.
    EXPECT_FALSE(mTools->LoadPack("From Selection"));
    // The refused selection leaves the browser's list as the source. The message about the
    // selection only appears once the presets are asked for.
    EXPECT_EQ(mTools->GetPackLabel(), "Full Result List");
    mTools->GetTargetPresets();
    EXPECT_EQ(mTools->GetStatusText(), "Unable to get presets from the result list selection");
}

TEST_F(PackValidationTest, ACleanPackIsValidAndAnIssueMakesItInvalid)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ValidatePack(); });
    EXPECT_EQ(mTools->GetStatusText(), "Night Pack is valid !");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusDone);
    EXPECT_TRUE(mTools->GetErrorReport().empty());
    EXPECT_TRUE(mTools->GetWarningReport().empty());

    // The underscore in the name is the only thing wrong, which gives code 4 alone.
    PresetData odd = CleanPreset("Cold_Pad", "Night Pack");
    Write(odd);
    // The open database does not know the new file yet. The list is refreshed and the tools are
    // dropped, so that Open builds new ones that see both presets.
    mBrowser->RefreshPresetList(true, false);
    mTools.reset();
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ValidatePack(); });
    EXPECT_EQ(mTools->GetStatusText(), "Night Pack is not valid");
    // An invalid pack is a notice and not a failure: the validation itself did its work.
    EXPECT_EQ(mTools->GetStatusKind(), kStatusNotice);
    ASSERT_EQ(Issues(mTools->GetErrorReport(), 4).size(), 1u);
    const ValidationIssue& issue = Issues(mTools->GetErrorReport(), 4).front();
    EXPECT_EQ(issue.mPreset.mId.mName, "Cold_Pad");
    // Compares the files the paths lead to, so a different spelling of the same path still passes.
    EXPECT_TRUE(fs::equivalent(issue.mDisplayPath, PresetPath(odd.mId)));
}

TEST_F(PackValidationTest, AnUnreadablePresetFileBecomesIssue43AndTheValidationGoesOn)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    const fs::path broken = Write(CleanPreset("Broken Lead", "Night Pack"));
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    // Spoiled after LoadPack, so the preset is still in the pack's list and fails only when the
    // validation reads it. The temporary stream closes at the end of the statement, before the
    // task starts.
    std::ofstream(broken, std::ios::trunc) << "22 serialization::archive 10 garbage";
    RunInBackground([&] { mTools->ValidatePack(); });
    ASSERT_EQ(Issues(mTools->GetErrorReport(), 43).size(), 1u);
    // The path begins at the instrument here, while the in-app export's message for the same code
    // begins at Factory.
    EXPECT_EQ(Issues(mTools->GetErrorReport(), 43).front().mMessage,
              "Kelvane V/Kelvane V/Factory/Night Pack/Broken Lead");
    // The broken preset never reaches the check of a single preset, and the readable one is still
    // checked.
    EXPECT_EQ(mTools->mChecked, (std::vector<std::string>{"Warm Lead"}));
    EXPECT_EQ(mTools->GetStatusText(), "Night Pack is not valid");
}

TEST_F(PackValidationTest, FixAllWritesTheFixedPresetsAndEmptiesTheReports)
{
    PresetData comment = CleanPreset("Warm Lead", "Night Pack");
    // One comment with two issues: the small first letter is code 0, the trailing blanks without a
    // full stop are code 1. With code 4 from the other preset's name that makes three issues on
    // two presets.
    comment.mId.mComment = "a warm and bright lead sound  ";
    PresetData renamed = CleanPreset("Cold_Pad", "Night Pack");
    const fs::path commentPath = Write(comment);
    const fs::path oldPath = Write(renamed);
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ValidatePack(); });

    // The issues are copied out, because FixAll takes them from the reports while it works through
    // the list.
    std::vector<ValidationIssue> all;
    for (const IssueReport* report : {&mTools->GetErrorReport(), &mTools->GetWarningReport()})
        for (const auto& [code, issues] : *report)
            all.insert(all.end(), issues.begin(), issues.end());
    ASSERT_EQ(all.size(), 3u); // codes 0, 1 and 4
    EXPECT_TRUE(mTools->FixAll(all));
    // The number counts the fixes, not the presets: two presets carried the three issues.
    EXPECT_EQ(mTools->GetStatusText(), "Fixed 3 Presets");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusDone);
    EXPECT_EQ(mTools->GetRunState(), kRunIdle);
    // One pause for each fix.
    EXPECT_EQ(mTools->mPauses, 3);
    EXPECT_TRUE(mTools->GetErrorReport().empty());
    EXPECT_TRUE(mTools->GetWarningReport().empty());

    // Both comment fixes reached the file, the renamed preset moved to its new name.
    EXPECT_EQ(ReadBack(commentPath).mId.mComment, "A warm and bright lead sound.");
    EXPECT_FALSE(fs::exists(oldPath));
    EXPECT_EQ(ReadBack(oldPath.parent_path() / "Cold Pad").mId.mName, "Cold Pad");

    // Validating again reads the files anew, so it also confirms that the database follows the
    // renamed preset.
    RunInBackground([&] { mTools->ValidatePack(); });
    EXPECT_EQ(mTools->GetStatusText(), "Night Pack is valid !");
}

TEST_F(PackValidationTest, AFailedSaveKeepsTheIssueAndTheOldFile)
{
    const fs::path oldPath = Write(CleanPreset("Cold_Pad", "Night Pack"));
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ValidatePack(); });
    ASSERT_EQ(Issues(mTools->GetErrorReport(), 4).size(), 1u);
    // Something that is no preset file stands where the fixed preset would go.
    fs::create_directories(oldPath.parent_path() / "Cold Pad" / "inside");

    // A copy, because FixPreset changes the issue it is given while the report must keep its own.
    ValidationIssue issue = Issues(mTools->GetErrorReport(), 4).front();
    // The correction happens in memory only and succeeds. Nothing touches the disk before
    // SaveFixedPreset, which is where the failure is expected.
    ASSERT_TRUE(mTools->FixPreset(issue));
    EXPECT_FALSE(mTools->SaveFixedPreset(issue, true));
    EXPECT_EQ(mTools->GetStatusText(), "Error when trying to fix Cold Pad");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    EXPECT_EQ(Issues(mTools->GetErrorReport(), 4).size(), 1u);
    // The old file may only go once the new one has been written, or a failed save would lose the
    // preset.
    EXPECT_EQ(ReadBack(oldPath).mId.mName, "Cold_Pad");
    EXPECT_EQ(mObserver.mTaskEnds.size(), 2u);

    // Fix All walks its own copy and keeps the issue too.
    EXPECT_FALSE(mTools->FixAll(mTools->GetErrorReport().at(4)));
    EXPECT_EQ(mTools->GetStatusText(), "Some Fixes failed");
    EXPECT_EQ(Issues(mTools->GetErrorReport(), 4).size(), 1u);
    EXPECT_TRUE(fs::exists(oldPath));
}

TEST_F(PackValidationTest, FixAllStopsBetweenPresetsOnCancel)
{
    for (const char* name : {"One_A", "Two_B", "Three_C"})
        Write(CleanPreset(name, "Night Pack"));
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ValidatePack(); });
    ASSERT_EQ(Issues(mTools->GetErrorReport(), 4).size(), 3u);
    // The cancel arrives in the pause that belongs to the first fix. That fix is already saved and
    // its issue removed, so two of the three issues are left and no second pause follows.
    mTools->mOnPause = [&] { mTools->RequestCancel(); };
    EXPECT_FALSE(mTools->FixAll(mTools->GetErrorReport().at(4)));
    EXPECT_EQ(mTools->mPauses, 1);
    EXPECT_EQ(mTools->GetStatusText(), "Fixing cancelled");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusNotice);
    // A cancelled run also ends with full progress and an idle state, so the bar does not stay in
    // the middle of a task.
    EXPECT_DOUBLE_EQ(mTools->GetProgress(), 1.0);
    EXPECT_EQ(Issues(mTools->GetErrorReport(), 4).size(), 2u);
    EXPECT_EQ(mTools->GetRunState(), kRunIdle);
}

TEST_F(PackValidationTest, ASpellingIssueAloneMakesThePackInvalidAndReachesItsReport)
{
    PresetData preset = CleanPreset("Warm Lead", "Night Pack");
    // The misspelt word is the one word of the comment that the small dictionary below does not
    // know. Capital and full stop are right, so no other code is raised.
    preset.mId.mComment = "A warm and brigth lead sound.";
    Write(preset);
    // The dictionaries are found in the resources folder when the tools are built.
    const fs::path resources = mFolder.Path() / "resources";
    fs::create_directories(resources / "dictionary");
    // A minimal Hunspell pair. The affix file sets the encoding and the letters to try for
    // suggestions; the first line of the word file gives the number of words, here 7.
    std::ofstream(resources / "dictionary" / "en_US.aff")
        << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n";
    std::ofstream(resources / "dictionary" / "en_US.dic")
        << "7\nwarm\nlead\nsound\nbright\nand\na\nA\n";
    // The resources folder is shared by the whole process. It is changed only around Open and put
    // back before the first assertion that could leave the test, so later tests find it as it was.
    Resources& finder = *Resources::GetInstance();
    const std::string before = finder.GetResourcesFolder();
    finder.SetResourcesFolder(resources.string());
    Open();
    finder.SetResourcesFolder(before);
    ASSERT_NE(mTools->GetSpellChecker(), nullptr);

    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ValidatePack(); });
    EXPECT_EQ(mTools->GetStatusText(), "Night Pack is not valid");
    // Spelling goes to the warnings alone, yet it is enough to make the pack invalid.
    EXPECT_TRUE(mTools->GetErrorReport().empty());
    ASSERT_EQ(Issues(mTools->GetWarningReport(), 44).size(), 1u);
    const std::string message = Issues(mTools->GetWarningReport(), 44).front().mMessage;
    // Only the start is fixed, the preset's name and the word; what follows the word is left open.
    EXPECT_EQ(message.rfind("Warm Lead: brigth", 0), 0u) << message;

    RunInBackground([&] { mTools->ExportSpellIssues(); });
    // The export writes each message on a line of its own, in the same words as the report.
    EXPECT_EQ(ReadText(ExportFolder() / "preset_spell_issues.txt"), message + "\n");
}

TEST_F(PackValidationTest, TheResultsFileListsBothReportsAndAFolderItCannotUseIsReported)
{
    PresetData preset = CleanPreset("Cold_Pad", "Night Pack");
    // The comment brings warnings for the second part of the file, and its comma shows what
    // happens to a separator inside a text.
    preset.mId.mComment = "dark, cold and wide pad sound";
    Write(preset);
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ValidatePack(); });
    const fs::path file = ExportFolder() / "results.csv";
    ASSERT_TRUE(mTools->ExportValidationResults(file.string()));
    std::istringstream lines(ReadText(file));
    std::string line;
    std::getline(lines, line);
    // The title goes on after the bank's name, so only its beginning is compared.
    EXPECT_EQ(line.rfind("Validation of bank Night Pack on ", 0), 0u) << line;
    std::getline(lines, line);
    EXPECT_EQ(line, "");
    std::getline(lines, line);
    EXPECT_EQ(line, "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles");
    std::getline(lines, line);
    // The code-4 error; commas go from the comment and the texts.
    EXPECT_EQ(
        line.rfind("Cold_Pad,Talvesk,Night Pack,Kelvane,Lead,dark cold and wide pad sound,", 0), 0u)
        << line;
    // The styles stand last and keep their comma, unlike the other texts, so the line ends with a
    // comma, a blank and the last style.
    EXPECT_EQ(line.substr(line.size() - 6), ", Warm") << line;
    const std::string text = ReadText(file);
    // A blank line parts the errors from the warnings, and the same preset appears again after it.
    EXPECT_NE(text.find("\n\nCold_Pad,"), std::string::npos) << text;

    // The folder is missing and is not made, so the file cannot be opened.
    EXPECT_FALSE(mTools->ExportValidationResults((mFolder.Path() / "no" / "r.csv").string()));
    EXPECT_EQ(mTools->GetStatusText(), "Error when trying to open file");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
}

// --- Corrections on preset copies ------------------------------------------------------------

struct FixCase
{
    int32_t mCode;
    std::function<void(PresetData&)> mBefore;
    bool mResult;
    std::function<void(const ValidationIssue&)> mCheck;
};

class FixPresetTest : public ToolsFixture
{
protected:
    // Macro 1 drives one destination; its upper bound is inMax.
    static void MapMacro(PresetData& ioPreset, float inMax)
    {
        // The three keys belong together by their numbers, macro 1 and destination 1: what is
        // driven, and the lower and upper bound.
        ioPreset.mTextValues["Macro1_Mapped1"] = "Cutoff";
        ioPreset.mParamValues["Macro1_MinValue1"] = 0.0f;
        ioPreset.mParamValues["Macro1_MaxValue1"] = inMax;
    }
};

TEST_F(FixPresetTest, EachCodeCorrectsItsIssue)
{
    Open();
    // The return value tells whether the issue is gone, not whether something changed. An empty
    // comment or one that opens with a bracket has no first letter to raise, so it gives false.
    // The first code 5 row gives false although the name is corrected, in line with IsTitleCased,
    // which refuses a word that opens with a bracket. An unknown code such as 99 changes nothing
    // and gives true.
    const std::vector<FixCase> cases = {
        {0, [](PresetData& p) { p.mId.mComment = "warm."; }, true,
         [](const ValidationIssue& i) { EXPECT_EQ(i.mPreset.mId.mComment, "Warm."); }},
        {0, [](PresetData& p) { p.mId.mComment = ""; }, false, {}},
        {0, [](PresetData& p) { p.mId.mComment = "(warm)."; }, false, {}},
        {1, [](PresetData& p) { p.mId.mComment = "Warm  \t"; }, true,
         [](const ValidationIssue& i) { EXPECT_EQ(i.mPreset.mId.mComment, "Warm."); }},
        {2, [](PresetData& p) { p.mId.mName = "Pad ( Dark"; }, true,
         [](const ValidationIssue& i)
         {
             // Only the blank after the opening bracket goes. The path has to follow the new name,
             // or it would no longer match the preset.
             EXPECT_EQ(i.mPreset.mId.mName, "Pad (Dark");
             EXPECT_EQ(fs::path(i.mPath).filename(), "Pad (Dark");
         }},
        {3, [](PresetData& p) { p.mId.mName = "Pad (Dark )"; }, true,
         [](const ValidationIssue& i) { EXPECT_EQ(i.mPreset.mId.mName, "Pad (Dark)"); }},
        {5, [](PresetData& p) { p.mId.mName = "warm pad of the (night)"; }, false,
         [](const ValidationIssue& i)
         { EXPECT_EQ(i.mPreset.mId.mName, "Warm Pad of the (Night)"); }},
        {5, [](PresetData& p) { p.mId.mName = "warm pad"; }, true,
         [](const ValidationIssue& i) { EXPECT_EQ(i.mPreset.mId.mName, "Warm Pad"); }},
        {6, [](PresetData& p) { p.mId.mPack = "_Night_Pack_"; }, true,
         [](const ValidationIssue& i)
         {
             // Outer underscores are dropped and inner ones become blanks, and the pack's folder
             // in the path changes with them.
             EXPECT_EQ(i.mPreset.mId.mPack, "Night Pack");
             EXPECT_NE(i.mPath.find("/Night Pack/Warm Lead"), std::string::npos);
         }},
        {8, [](PresetData& p) { p.mId.mIsFactory = true; }, true, {}},
        {9, [](PresetData& p) { p.mId.mIsFavorite = true; }, true,
         [](const ValidationIssue& i) { EXPECT_FALSE(i.mPreset.mId.mIsFavorite); }},
        // The instrument puts a bound outside 0..1 right; its state, with what it adds, is
        // copied in.
        {12, [](PresetData& p) { MapMacro(p, 1.2f); }, true,
         [](const ValidationIssue& i)
         {
             // The bound of 1.2 comes back as 1.0. The depth value was not in the preset before,
             // so its presence shows that the instrument's whole state was taken over and not just
             // the bound.
             EXPECT_EQ(i.mPreset.mParamValues.at("Macro1_MaxValue1"), 1.0f);
             EXPECT_EQ(i.mPreset.mParamValues.at("_Slot1_MacroDepth"), 0.25f);
             EXPECT_EQ(i.mPreset.mTextValues.at("Macro1_Mapped1"), "Cutoff");
         }},
        // Nothing for the instrument to change, or a preset it cannot load: not fixed, the copy
        // as it was.
        {12, [](PresetData& p) { MapMacro(p, 1.0f); }, false,
         [](const ValidationIssue& i)
         { EXPECT_EQ(i.mPreset.mParamValues.count("_Slot1_MacroDepth"), 0u); }},
        {12,
         [this](PresetData& p)
         {
             // The bound is wrong as in the first row, but the load is made to fail, so 1.2 has to
             // stay.
             MapMacro(p, 1.2f);
             mManager.mLoadOk = false;
         },
         false,
         [](const ValidationIssue& i)
         { EXPECT_EQ(i.mPreset.mParamValues.at("Macro1_MaxValue1"), 1.2f); }},
        {15, [](PresetData& p) { p.mTextValues["x__STATE__RESERVED__y"] = "1"; }, true,
         [](const ValidationIssue& i) { EXPECT_TRUE(i.mPreset.mTextValues.empty()); }},
        {16, [](PresetData& p) { p.mParamValues["_Slot1_HardwareMappingChanged"] = 1.f; }, true,
         [](const ValidationIssue& i) { EXPECT_TRUE(i.mPreset.mParamValues.empty()); }},
        {18, [](PresetData& p) { p.mId.mPack = "night pack"; }, true,
         [](const ValidationIssue& i) { EXPECT_EQ(i.mPreset.mId.mPack, "Night Pack"); }},
        {99, [](PresetData&) {}, true,
         [](const ValidationIssue& i) { EXPECT_EQ(i.mPreset.mId.mName, "Warm Lead"); }},
    };
    for (const FixCase& fix : cases)
    {
        SCOPED_TRACE("code " + std::to_string(fix.mCode));
        // A row may have switched loading off, so it is switched on again for each one.
        mManager.mLoadOk = true;
        ValidationIssue issue;
        issue.mCode = fix.mCode;
        issue.mPreset = CleanPreset("Warm Lead", "Night Pack");
        fix.mBefore(issue.mPreset);
        // Taken after the preset was spoiled, so the path matches the wrong name or pack, as it
        // would on disk.
        issue.mPath = PresetPath(issue.mPreset.mId).string();
        const std::string before = issue.mPath;
        EXPECT_EQ(mTools->FixPreset(issue), fix.mResult);
        if (fix.mCheck)
            fix.mCheck(issue);
        // This row's preset is already a factory one, so there is nothing to move and the path
        // must not change.
        if (fix.mCode == 8)
        {
            EXPECT_EQ(issue.mPath, before);
        }
    }
    // The other side of code 8: a user preset becomes a factory preset. The expected path is
    // worked out from the corrected id, so it must lead to the factory place.
    ValidationIssue user;
    user.mCode = 8;
    user.mPreset = CleanPreset("Warm Lead", "Night Pack");
    user.mPreset.mId.mIsFactory = false;
    user.mPath = PresetPath(user.mPreset.mId).string();
    EXPECT_TRUE(mTools->FixPreset(user));
    EXPECT_TRUE(user.mPreset.mId.mIsFactory);
    EXPECT_EQ(user.mPath, PresetPath(user.mPreset.mId).string());
}

TEST(TitleCaseTest, SmallWordsDigitsAndBracketsFollowTheRule)
{
    // Small words such as "of" and "a" stay as they are even at the start, and double blanks are
    // kept. A bracket is passed over to reach the letter behind it, and a word that begins with a
    // digit is left alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"warm pad of the (night)", "Warm Pad of the (Night)"},
        {"a  b", "a  B"},
        {"( x", "( X"},
        {"808 bass", "808 Bass"},
        {"bpm m7 with", "bpm m7 with"},
        {"Already Fine", "Already Fine"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TitleCase(in), out) << in;
    EXPECT_TRUE(IsTitleCased("Warm Pad of the 808"));
    // The bracket counts as the word's first character here, so a name that TitleCase itself
    // produces can still be refused.
    EXPECT_FALSE(IsTitleCased("Warm (Night)"));
}

TEST(CapitalizeWordsTest, CapitalsAfterTheFirstOfAWordBecomeSmall)
{
    // The first capital of a word is kept wherever it stands and later ones become small, so
    // "aBCD" gives "aBcd". Small letters are never raised. A blank or an underscore starts a new
    // word but a hyphen does not: "PAD_FX 2" gives "Pad_Fx 2", while "SYNTH-LEAD" gives
    // "Synth-lead".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DEEP BASS", "Deep Bass"},
        {"PAD_FX 2", "Pad_Fx 2"},
        {"aBCD", "aBcd"},
        {"SYNTH-LEAD", "Synth-lead"},
        {"ABC DEF_GHI", "Abc Def_Ghi"},
        {"already Fine", "already Fine"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CapitalizeWords(in), out) << in;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
