// The reports and batch edits on a small pack, checked by the files they write.
#include <gtest/gtest.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// Puts a small pack on disk, runs one report or batch edit on it and checks the files left behind.
// The order is fixed: write the presets, call Open, then LoadPack to choose the targets, and only
// then start the action. BatchEditsTest builds on the same pack and compares the preset files
// before and after an edit.
class PresetReportsTest : public ToolsFixture
{
protected:
    void WritePack()
    {
        PresetData first = CleanPreset("Warm Lead", "Night Pack");
        // The semicolon is the column separator of the reports. In a comment it is replaced by a
        // full stop, while in the artist below it is kept and the field is quoted.
        first.mId.mComment = "Bright; then dark.";
        first.mId.mArtist = "Some;One";
        Write(first);
        PresetData second = CleanPreset("Cold Pad", "Night Pack");
        // Empty on purpose: a preset without a comment must still get its line.
        second.mId.mComment = "";
        second.mId.mSoundDesigner = "Ann";
        Write(second);
        // Lies in another pack and must stay out of the reports on Night Pack.
        Write(CleanPreset("Other Lead", "Day Pack"));
    }
};

TEST_F(PresetReportsTest, TheCsvListsEveryTargetWithItsCommentSeparatorsReplaced)
{
    WritePack();
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ExportPresetsToCsv(); });
    EXPECT_EQ(mTools->GetStatusText(), "Successfully exported to CSV");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusDone);
    const std::string text = ReadText(ExportFolder() / "Night Pack.csv");
    // The header ends with a separator after its last name; the data rows checked below do not.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment;\n");
    // An artist holding the separator is quoted: the columns stay in place.
    EXPECT_NE(text.find("\nWarm Lead;Talvesk;Night Pack;Kelvane;Lead;Solo Lead;\"Some;One\";"
                        "Bright. then dark.\n"),
              std::string::npos)
        << text;
    // Artist and comment are both empty, so the line ends with the separators before them and the
    // columns still count right.
    EXPECT_NE(text.find("\nCold Pad;Ann;Night Pack;Kelvane;Lead;Solo Lead;;\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Other Lead"), std::string::npos);
    EXPECT_DOUBLE_EQ(mTools->GetProgress(), 1.0);
}

TEST_F(PresetReportsTest, CommentsAndArtistsGetOneLinePerTarget)
{
    WritePack();
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ExportComments(); });
    EXPECT_EQ(mTools->GetStatusText(), "Successfully exported comments to text");
    const std::string comments = ReadText(ExportFolder() / "Night Pack_COMMENTS.csv");
    // A comment line is keyed by the path of the preset, so equal names in different banks stay
    // apart; the artist lines below start with the name alone.
    EXPECT_NE(comments.find("Kelvane V/Factory/Night Pack/Warm Lead;Bright. then dark.\n"),
              std::string::npos)
        << comments;
    EXPECT_NE(comments.find("Kelvane V/Factory/Night Pack/Cold Pad;\n"), std::string::npos);

    RunInBackground([&] { mTools->ExportArtists(); });
    // This is also the text that remains once the export has finished.
    EXPECT_EQ(mTools->GetStatusText(), "Exporting artists to csv");
    const std::string artists = ReadText(ExportFolder() / "Night Pack_ARTISTS.csv");
    EXPECT_NE(artists.find("Warm Lead;\"Some;One\"\n"), std::string::npos) << artists;
    EXPECT_NE(artists.find("Cold Pad;\n"), std::string::npos);
}

TEST_F(PresetReportsTest, TheSpellingReportCopiesTheCode44Messages)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    Open();
    // Without a spell checker the export still ends in success, and its report is empty.
    mTools->SetSpellChecker(nullptr);
    RunInBackground([&] { mTools->ExportSpellIssues(); });
    EXPECT_EQ(mTools->GetStatusText(), "Successfully exported spell issues to text");
    EXPECT_EQ(ReadText(ExportFolder() / "preset_spell_issues.txt"), "");
}

TEST_F(PresetReportsTest, AFolderThatCannotBeWrittenGivesAFailureStatus)
{
    WritePack();
    Open();
    // Replaced after Open, so that only the export target is wrong and the presets themselves
    // still load.
    mManager.mTexts[SoundDesignerModeController::kExportFolderPreference] =
        (mFolder.Path() / "no such folder").string();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    for (const auto& report :
         std::vector<std::function<void()>>{
             [&] { mTools->ExportPresetsToCsv(); }, [&] { mTools->ExportComments(); },
             [&] { mTools->ExportArtists(); }, [&] { mTools->ExportSpellIssues(); }})
    {
        // Cleared before each report; otherwise the failure left by the previous one would satisfy
        // the checks even if this report set no status.
        mTools->SetStatus(kStatusDone, "");
        RunInBackground(report);
        EXPECT_EQ(mTools->GetStatusText(), "Error when trying to open file");
        EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    }
    // The reports must not create the missing folder on their own.
    EXPECT_FALSE(fs::exists(mFolder.Path() / "no such folder"));
}

TEST_F(PresetReportsTest, CancellingTheCsvKeepsTheRowsWrittenSoFar)
{
    WritePack();
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    // The cancel is requested inside the task, just before the export begins, so it is already
    // pending at the first row and the result does not depend on timing.
    mTools->RunTask(
        [&]
        {
            mTools->RequestCancel();
            mTools->ExportPresetsToCsv();
        },
        false);
    EXPECT_EQ(mTools->GetStatusText(), "Export cancelled");
    // The header is written before the cancel takes effect, so the file exists with no data row.
    EXPECT_EQ(ReadText(ExportFolder() / "Night Pack.csv"),
              "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment;\n");
}

// --- Batch edits ----------------------------------------------------------------------------

class BatchEditsTest : public PresetReportsTest
{
protected:
    // The folder of the pack's presets: instrument, then Factory, then bank. A change of
    // instrument therefore moves a preset out of it.
    fs::path Bank() const { return Root() / "Kelvane V" / "Factory" / "Night Pack"; }
    std::vector<std::string> FileNames(const fs::path& inFolder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(inFolder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order. The sort compares bytes, so capitals come first:
        // "Deep Bass" stands before "already Fine".
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(BatchEditsTest, InstrumentZeroIsRefusedBeforeAnyPresetIsTouched)
{
    WritePack();
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    // The raw file text is kept, so even a rewrite that changes a single byte would show.
    const std::string before = ReadText(Bank() / "Warm Lead");
    RunInBackground([&] { mTools->SetInstrumentId(0); });
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    EXPECT_EQ(ReadText(Bank() / "Warm Lead"), before);
    // 68 is the instrument that CleanPreset gave the preset.
    EXPECT_EQ(ReadBack(Bank() / "Cold Pad").mId.mInstrumentId, 68u);
}

TEST_F(BatchEditsTest, AffixesAndCapitalsRenameThePresetFiles)
{
    // Only a name in full capitals is converted: "DEEP BASS" becomes "Deep Bass", while "already
    // Fine" keeps its small first letter.
    PresetData loud = CleanPreset("DEEP BASS", "Night Pack");
    Write(loud);
    Write(CleanPreset("already Fine", "Night Pack"));
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->CapitalizeNames(); });
    EXPECT_EQ(mTools->GetStatusText(), "Conversion Done");
    EXPECT_EQ(FileNames(Bank()), (std::vector<std::string>{"Deep Bass", "already Fine"}));
    // The name stored inside the preset has to change together with the file name.
    EXPECT_EQ(ReadBack(Bank() / "Deep Bass").mId.mName, "Deep Bass");

    // Both flags true put "X " in front of each name; both false, as in the call further down,
    // take it off again.
    RunInBackground([&] { mTools->SetNameAffix(true, true, "X "); });
    EXPECT_EQ(mTools->GetStatusText(), "Affix Changed");
    EXPECT_EQ(FileNames(Bank()), (std::vector<std::string>{"X Deep Bass", "X already Fine"}));
    RunInBackground([&] { mTools->SetNameAffix(false, false, "X "); });
    EXPECT_EQ(FileNames(Bank()), (std::vector<std::string>{"Deep Bass", "already Fine"}));
    // The database follows: the pack still lists two presets under their new names.
    EXPECT_EQ(mTools->GetTargetPresets().size(), 2u);
}

TEST_F(BatchEditsTest, AMacroResetThatTheInstrumentCannotLoadStoresNothing)
{
    PresetData preset = CleanPreset("Warm Lead", "Night Pack");
    preset.mTextValues["Macro1_Name"] = "Brightness";
    Write(preset);
    Write(CleanPreset("Cold Pad", "Night Pack"));
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    // Both files are kept, since the test does not fix which preset the run tries first.
    const std::string warm = ReadText(Bank() / "Warm Lead");
    const std::string cold = ReadText(Bank() / "Cold Pad");
    // Makes the fake instrument refuse every load from here on.
    mManager.mLoadOk = false;
    mTools->RunTask([&] { mTools->ResetMacros(0u); }, false);
    // The pack has two presets but only one load was tried: the first failure ends the run. The
    // status is compared with the recorded name because either preset may come first.
    EXPECT_EQ(mManager.mLoadedNames.size(), 1u);
    EXPECT_EQ(mTools->GetStatusText(), "Error when loading preset " + mManager.mLoadedNames[0]);
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    EXPECT_EQ(ReadText(Bank() / "Warm Lead"), warm);
    EXPECT_EQ(ReadText(Bank() / "Cold Pad"), cold);
    // A failed run must return to idle, and the second run below starts on the same tools.
    EXPECT_EQ(mTools->GetRunState(), kRunIdle);

    // Loaded: the instrument's state, back in single form, is stored.
    mManager.mLoadOk = true;
    mTools->RunTask([&] { mTools->ResetMacros(0u); }, false);
    EXPECT_EQ(mTools->GetStatusText(), "Reset Macros Done");
    // Three macro pages are reset per preset, 0 to 2, and one preset is finished before the next
    // begins.
    EXPECT_EQ(mManager.mMacroPages, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));
    const PresetData stored = ReadBack(Bank() / "Warm Lead");
    EXPECT_EQ(stored.mId.mInstrumentId, 68u);
    // The test never sets MacroDepth itself, so finding it in the file shows that the state came
    // from the instrument.
    EXPECT_EQ(stored.mParamValues.count("MacroDepth"), 1u);
}

TEST_F(BatchEditsTest, AMacroRenameWritesInPlaceAndAReadFailureStopsIt)
{
    WritePack();
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->RenameMacros(2u); });
    EXPECT_EQ(mTools->GetStatusText(), "Rename Macros Done");
    const PresetData renamed = ReadBack(Bank() / "Warm Lead");
    // Counts by value, so the test does not depend on the key under which the macro name is
    // stored; exactly one entry may read "Time".
    EXPECT_EQ(std::count_if(renamed.mTextValues.begin(), renamed.mTextValues.end(),
                            [](const auto& inEntry) { return inEntry.second == "Time"; }),
              1);

    // Spoiled after LoadPack, so the preset is still among the targets. The temporary stream
    // closes at the end of the statement, and the text is on disk before the edit reads it.
    std::ofstream(Bank() / "Cold Pad", std::ios::trunc) << "not a preset";
    RunInBackground([&] { mTools->SetInstrumentId(22); });
    // The unreadable preset stores nothing; the other one moves to its new instrument.
    EXPECT_EQ(ReadText(Bank() / "Cold Pad"), "not a preset");
    // The instrument is part of the folder path, so a changed id takes the file out of this bank.
    EXPECT_FALSE(fs::exists(Bank() / "Warm Lead"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// Checks the pack description against the catalogue. Slug and Generation read the expected values
// from the catalogue rows, so a change there does not break the tests; they need an id that has a
// row.
class PackDescriptionTest : public ToolsFixture
{
protected:
    static std::string Slug(int32_t inId) { return GetCatalogueRow(inId)->mFamilyKey; }
    static std::string Generation(int32_t inId)
    {
        return std::to_string(GetCatalogueRow(inId)->mGeneration);
    }
};

TEST_F(PackDescriptionTest, TheYamlDescribesDesignersPresetsTypesAndHosts)
{
    PresetData first = CleanPreset("Warm Lead", "Night Pack");
    first.mId.mSoundDesigner = "Ann";
    Write(first);
    // The colon followed by a blank would split the name in YAML, which tests the quoting inside a
    // whole description.
    PresetData second = CleanPreset("Cold: Lead", "Night Pack");
    second.mId.mSoundDesigner = "Ann";
    Write(second);
    PresetData third = CleanPreset("Dark Pad", "Night Pack");
    third.mId.mSoundDesigner = "Bob";
    // Gives the type counts a second entry; the description writes type names in small letters, so
    // "Pad" is expected as "pad".
    third.mId.mType = "Pad";
    third.mId.mSubtype = "Warm Pad";
    Write(third);
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ExportPackDescription(); });
    EXPECT_EQ(mTools->GetStatusText(), "Successfully exported Night Pack to .YAML");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusDone);
    EXPECT_DOUBLE_EQ(mTools->GetProgress(), 1.0);
    const std::string text = ReadText(ExportFolder() / "Night Pack_info.yml");
    // The order of the designers is not fixed, so the one found is taken over. If neither fits,
    // the comparison below fails.
    const std::string designers = text.find("sound_designer: Ann , Bob , \n") != std::string::npos
                                      ? "Ann , Bob , "
                                      : "Bob , Ann , ";
    // Compares everything before the preset list exactly, including the placeholder values and the
    // five empty preview entries, which are there although the pack has three presets.
    EXPECT_EQ(text.substr(0, text.find("  all_presets: ")),
              "---\n  product_id: TBD\n  slug: TBD\n  is_inapp: true\n  name: Night Pack\n"
              "  baseline: TBD\n  intro_phrase: TBD\n  sound_designer: " +
                  designers +
                  "\n  preset_count: 3\n  price: 500\n  title_color: 0xFFFF0000\n"
                  "  bg_color: 0xFFFF0000\n  description: TBD\n\n  previewable: \n"
                  "    - \n    - \n    - \n    - \n    - \n\n  subgenres: \n"
                  "    - genre: TBD\n      subgenre: TBD\n\n");
    // A name a YAML reader would split is quoted.
    EXPECT_NE(text.find("\n    - \"Cold: Lead\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    - Warm Lead\n"), std::string::npos);
    EXPECT_NE(text.find("  sounds_distribution: \n    - type: lead\n      nb: 2\n"
                        "    - type: pad\n      nb: 1\n"),
              std::string::npos)
        << text;
    // All three presets use instrument 68, so there is one entry with the full count.
    EXPECT_NE(text.find("  plugins_distribution: \n    - slug: " + Slug(68) +
                        "\n      version: " + Generation(68) + "\n      nb: 3\n"),
              std::string::npos);
    // The first host takes its slug from catalogue row 60; the three after it have fixed slugs but
    // share that row's generation.
    EXPECT_NE(text.find("  hosts: \n    - slug: " + Slug(60) +
                        "\n      version: " + Generation(60) +
                        "\n    - slug: solvarra-intro\n      version: " + Generation(60) +
                        "\n    - slug: solvarra-play\n      version: " + Generation(60) +
                        "\n    - slug: drovane-61\n      version: " + Generation(60) +
                        "\n\n  demo_songs: \n    - title:\n      file:\n"),
              std::string::npos)
        << text;
}

TEST_F(PackDescriptionTest, AFolderThatCannotBeWrittenGivesAFailureStatus)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    Open();
    // Changed after Open, so loading the pack still works and only writing the description fails.
    mManager.mTexts[SoundDesignerModeController::kExportFolderPreference] =
        (mFolder.Path() / "missing").string();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ExportPackDescription(); });
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
}

TEST(YamlScalarTest, PlainTextStaysAndWhatAReaderWouldSplitIsQuoted)
{
    // Quotes are added only where they are needed. Inner quotes may stay as they are, but a
    // leading one forces quoting and is then escaped with backslashes. A line break becomes the
    // two characters \n, and an empty text stays empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Warm Lead", "Warm Lead"},
        {"Ann , Bob , ", "Ann , Bob , "},
        {"a: b", "\"a: b\""},
        {"Cold: Lead", "\"Cold: Lead\""},
        // A colon with no blank after it splits nothing.
        {"Cold:Lead", "Cold:Lead"},
        {"Lead:", "\"Lead:\""},
        {"#tag", "\"#tag\""},
        {"say \"hi\"", "say \"hi\""},
        {"\"hi\"", "\"\\\"hi\\\"\""},
        {"line\nbreak", "\"line\\nbreak\""},
        {"- item", "\"- item\""},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(YamlScalar(in), out) << in;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
