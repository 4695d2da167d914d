/*
 * Runs ValidatePreset, CheckCommentSpelling and their text helpers on small hand-made presets and
 * compares the notes they record. Most cases start from one preset that yields no note, change a
 * few fields, and go through a wrapper that owns both note maps and turns them into plain tuples,
 * so that a missing note fails a case just as an extra one does. The spelling tests write their
 * own six-word dictionary to a temporary folder, so their answers do not depend on installed
 * dictionaries.
 */
#include "jucetalvesklib/src/Preset/PresetValidator.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetMigration.h"
#include "jucetalvesklib/src/Preset/SpellChecker.h"
#include "testsupport/src/CommaDecimalLocale.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Talvesk::JuceTalveskLib;
namespace Vocabulary = Talvesk::PresetVocabulary;

// (collection, code, message); collection 'E' errors, 'W' warnings.
using Note = std::tuple<char, int32_t, std::string>;

// Errors come first, then warnings; inside each the order is that of GetNotes(), and under one
// code that of its list. The table test relies on that last order when a code occurs twice.
std::vector<Note> Flatten(const PresetPathMap& inErrors, const PresetPathMap& inWarnings)
{
    std::vector<Note> notes;
    // The first pair spells out its type so that the element type of the list can be deduced; the
    // second can then be a bare brace list. Pointers are used so that the maps are not copied.
    for (const auto& [which, map] :
         {std::pair<char, const PresetPathMap*>{'E', &inErrors}, {'W', &inWarnings}})
        for (const auto& [code, list] : map->GetNotes())
            for (const PresetNote& note : list)
                notes.emplace_back(which, code, note.mMessage);
    return notes;
}

// A factory preset that passes every check.
PresetData CleanPreset()
{
    PresetData preset;
    preset.mId = PresetDataId("Warm Lead", "Factory");
    // Instrument 68 appears as "Kelvane V" in the expected note texts. Rows that switch to another
    // instrument build their text with FileText instead.
    preset.mId.mInstrumentId = 68;
    preset.mId.mIsFactory = true;
    preset.mId.mType = "Lead";
    // Has to belong to the type above: "Sub Bass" under "Lead" is an error in the table below.
    preset.mId.mSubtype = "Solo Lead";
    preset.mId.mSoundDesigner = "Talvesk";
    preset.mId.mCharacteristics = {{"Styles", {"Warm"}}};
    // Starts with a capital, ends with a period and has 29 characters, so none of the comment
    // warnings applies. Shortening it can bring notes into every row that keeps it.
    preset.mId.mComment = "A warm and bright lead sound.";
    return preset;
}

// Packs that count as known. A row that tests the spelling or length of a pack name needs that
// name here, or it would also get the unknown-pack error 25. "Elsewhere", "Factory 2" and "Nope"
// are left out on purpose, and the last entry is one character over the limit of 24.
const std::vector<std::string> kPackNames = {"Factory",           "Rock Tribute",       "Other",
                                             "factory sounds",    "Sounds of the Deep", "My_Pack",
                                             std::string(25, 'P')};

struct ValidationRun
{
    std::vector<Note> mNotes;
    // Starts as false, so true after a run means that ValidatePreset set it. In the table this
    // happens for a user preset, a favourite and an unknown pack of instrument 68.
    bool mFlag = false;
    // The preset as it is after validation, which lets a test see what ValidatePreset changed in
    // it.
    PresetData mPreset;
};

// Takes the preset by value because ValidatePreset may modify its argument; the caller's object
// stays as it was and can serve as the reference in a comparison.
ValidationRun Validate(PresetData inPreset)
{
    PresetPathMap errors("/packs");
    PresetPathMap warnings("/packs");
    ValidationRun run;
    ValidatePreset(errors, warnings, inPreset, Vocabulary::GetInstrumentTypeSubtypes(),
                   Vocabulary::GetInstrumentCharacteristics(), kPackNames, run.mFlag);
    run.mNotes = Flatten(errors, warnings);
    run.mPreset = inPreset;
    return run;
}

// Builds the path text that notes carry: full instrument name, "Factory" or "User", pack, preset
// name. Used for instruments other than 68, so the rows do not repeat their names.
std::string FileText(uint32_t inInstrument, const std::string& inKind, const std::string& inPack,
                     const std::string& inName)
{
    return Talvesk::GetInstrumentFullName(static_cast<int32_t>(inInstrument), true) + "/" + inKind +
           "/" + inPack + "/" + inName;
}

TEST(PresetValidatorTest, CleanPresetGetsNoNote)
{
    // The table below depends on this result: if the unchanged preset had a note, that note would
    // turn up in nearly every row.
    const ValidationRun run = Validate(CleanPreset());
    EXPECT_TRUE(run.mNotes.empty());
    EXPECT_FALSE(run.mFlag);
}

TEST(PresetValidatorTest, OneRowPerCheck)
{
    // Written out by hand, so the rows for instrument 68 also check the instrument name and do not
    // merely repeat the lookup.
    const std::string f = "Kelvane V/Factory/Factory/Warm Lead";
    struct Row
    {
        const char* mCase;
        // A std::function and not a plain function pointer, since the rows that call the mapped
        // helper capture it.
        std::function<void(PresetData&)> mChange;
        std::vector<Note> mNotes;
        bool mFlag;
    };
    // Stores a macro target under a text key such as "Macro1_Mapped1". An id of -1 stands for no
    // target, as the host row shows.
    const auto mapped = [](PresetData& ioPreset, const std::string& inKey, int32_t inId)
    { ioPreset.mTextValues[inKey] = MakeMappedIdValue(inId); };
    const std::string f60 = FileText(60, "Factory", "Factory", "Warm Lead");
    const std::string f95 = FileText(95, "Factory", "Factory", "Warm Lead");
    const Row rows[] = {
        {"user preset",
         [](PresetData& p) { p.mId.mIsFactory = false; },
         {{'E', 8, "Kelvane V/User/Factory/Warm Lead"}},
         true},
        {"favourite", [](PresetData& p) { p.mId.mIsFavorite = true; }, {{'E', 9, f}}, true},
        {"host single", [](PresetData& p) { p.mId.mInstrumentId = 60; }, {{'E', 35, f60}}, false},
        {"variation",
         [](PresetData& p)
         {
             p.mId.mInstrumentId = 95;
             p.mParamValues["Variations"] = 0.9f;
             p.mId.mVariationIdx = 0;
         },
         {{'E', 7, f95}},
         false},
        {"unknown type",
         [](PresetData& p) { p.mId.mType = "Wub"; },
         {{'E', 22, "Invalid Type Wub for file " + f}},
         false},
        {"subtype of another type",
         [](PresetData& p) { p.mId.mSubtype = "Sub Bass"; },
         {{'E', 11, "Invalid SubType Sub Bass [Type:Lead] for file " + f}},
         false},
        {"empty subtype",
         [](PresetData& p) { p.mId.mSubtype.clear(); },
         {{'E', 11, "Invalid SubType  [Type:Lead] for file " + f}},
         false},
        {"template without subtype",
         [](PresetData& p)
         {
             // Template is the one type here that goes with an empty subtype; the same empty
             // subtype under Lead is error 11 in the row above.
             p.mId.mType = "Template";
             p.mId.mSubtype.clear();
         },
         {},
         false},
        {"template with subtype",
         [](PresetData& p)
         {
             // With Template a filled subtype is rejected, and the message then names Template as
             // the type.
             p.mId.mType = "Template";
             p.mId.mSubtype = "x";
         },
         {{'E', 11, "Invalid SubType x [Type:Template] for file " + f}},
         false},
        {"sound designer",
         [](PresetData& p) { p.mId.mSoundDesigner = "Nobody"; },
         {{'E', 23, "Invalid Sound Designer Nobody for file " + f}},
         false},
        {"tribute artist",
         [](PresetData& p) { p.mId.mArtist = "Nobody"; },
         {{'E', 24, "Invalid Tribute Artist Nobody for file " + f}},
         false},
        {"tribute pack without artist",
         [](PresetData& p) { p.mId.mPack = "Rock Tribute"; },
         {{'E', 24,
           "Tribute pack Rock Tribute have empty Tribute Artist for fileKelvane V/Factory/Rock "
           "Tribute/Warm Lead"}},
         false},
        {"characteristics outside the vocabulary",
         [](PresetData& p) {
             // Each rejected value gets its own note with its category, while "Warm" beside
             // "Bogus" gets none. Both notes have code 10, so their order is compared as well.
             p.mId.mCharacteristics = {{"Moods", {"Happy"}}, {"Styles", {"Warm", "Bogus"}}};
         },
         {{'E', 10, "Moods|Happy for file " + f}, {'E', 10, "Styles|Bogus for file " + f}},
         false},
        {"no characteristic",
         [](PresetData& p) {
             // A category without values counts as no characteristic. That is a warning, whereas a
             // wrong value is an error under the same number.
             p.mId.mCharacteristics = {{"Styles", {}}};
         },
         {{'W', 10, "No characteristic on file " + f}},
         false},
        {"Default preset",
         [](PresetData& p)
         {
             // The name Default asks for type Template, no subtype and no characteristics.
             // "Genres" and "Styles" hold values and give one note each with identical text, so
             // duplicates are not merged; the empty third category gives none. The Lead type and
             // its subtype inherited from the clean preset add errors 22 and 11.
             p.mId.mName = "Default";
             p.mId.mCharacteristics = {
                 {"Genres", {"House"}}, {"Styles", {"Warm"}}, {"Characteristics", {}}};
         },
         {{'E', 10, "Expected empty characs for file Kelvane V/Factory/Factory/Default"},
          {'E', 10, "Expected empty characs for file Kelvane V/Factory/Factory/Default"},
          {'E', 11, "Expected empty Subtype for file Kelvane V/Factory/Factory/Default"},
          {'E', 22, "Expected Type:Template for file Kelvane V/Factory/Factory/Default"}},
         false},
        {"clean Default preset",
         [](PresetData& p)
         {
             // Clearing the characteristics brings no warning 10 here, unlike in the "no
             // characteristic" row, because a Default preset is expected to have none.
             p.mId.mName = "Default";
             p.mId.mType = "Template";
             p.mId.mSubtype.clear();
             p.mId.mCharacteristics.clear();
         },
         {},
         false},
        {"unknown pack",
         [](PresetData& p) { p.mId.mPack = "Elsewhere"; },
         {{'E', 25, "Elsewhere for file Kelvane V/Factory/Elsewhere/Warm Lead"}},
         true},
        {"factory pack of instrument 22",
         [](PresetData& p)
         {
             // "Factory 2" is not in kPackNames and still passes for this instrument, so its packs
             // are not judged by that list alone.
             p.mId.mInstrumentId = 22;
             p.mId.mPack = "Factory 2";
         },
         {},
         false},
        {"unknown pack of instrument 22",
         [](PresetData& p)
         {
             // Error 25 as for instrument 68, but the flag stays false here.
             p.mId.mInstrumentId = 22;
             p.mId.mPack = "Nope";
         },
         {{'E', 25, "Nope for file " + FileText(22, "Factory", "Nope", "Warm Lead")}},
         false},
        {"reserved state keys",
         [](PresetData& p)
         {
             // The marker is found at the start of one key and at the end of the other. Two
             // matching keys still give a single warning, which names the marker and not the key.
             p.mTextValues["__STATE__RESERVED__a"] = "x";
             p.mTextValues["b__STATE__RESERVED__"] = "y";
         },
         {{'W', 15, "Data param __STATE__RESERVED__ found for file " + f}},
         false},
        {"one-character comment",
         [](PresetData& p) { p.mId.mComment = " a "; },
         {{'W', 20, f}},
         false},
        {"short comment without period",
         [](PresetData& p) { p.mId.mComment = "  Short comment here \t"; },
         {{'W', 1, f}, {'W', 19, f}},
         false},
        {"comment in lower case",
         [](PresetData& p) { p.mId.mComment = "a warm and bright lead sound."; },
         {{'W', 0, f}},
         false},
        {"comment with a neutral start",
         [](PresetData& p) { p.mId.mComment = "'80s warm and bright lead sound!"; },
         {},
         false},
        {"comment with a digit",
         [](PresetData& p) { p.mId.mComment = "3 oscillators make it warm, right?"; },
         {},
         false},
        {"pack word in lower case",
         [](PresetData& p) { p.mId.mPack = "factory sounds"; },
         {{'E', 18, "Pack factory sounds for file Kelvane V/Factory/factory sounds/Warm Lead"}},
         false},
        {"pack with exempt words",
         [](PresetData& p) { p.mId.mPack = "Sounds of the Deep"; },
         {},
         false},
        {"pack with underscore",
         [](PresetData& p) { p.mId.mPack = "My_Pack"; },
         {{'E', 6, "My_Pack"}},
         false},
        {"forbidden word",
         [](PresetData& p) { p.mId.mName = "Big VORLACH Pad"; },
         {{'E', 29, "Big VORLACH Pad"}},
         false},
        {"the one allowed name", [](PresetData& p) { p.mId.mName = "Dusky Vorlachi"; }, {}, false},
        {"long pack",
         [](PresetData& p) { p.mId.mPack = std::string(25, 'P'); },
         {{'E', 21, "24 characters max for instrument " + Talvesk::GetInstrumentName(68)}},
         false},
        {"spaces inside parentheses",
         [](PresetData& p) { p.mId.mName = "Lead ( Dark )"; },
         {{'E', 2, "Kelvane V/Factory/Factory/Lead ( Dark )"},
          {'E', 3, "Kelvane V/Factory/Factory/Lead ( Dark )"}},
         false},
        {"underscore in name",
         [](PresetData& p) { p.mId.mName = "Warm_Lead"; },
         {{'E', 4, "Kelvane V/Factory/Factory/Warm_Lead"}},
         false},
        {"name word in lower case",
         [](PresetData& p) { p.mId.mName = "warm Lead"; },
         {{'E', 5, "Kelvane V/Factory/Factory/warm Lead"}},
         false},
        {"allowed name shapes",
         [](PresetData& p) { p.mId.mName = "dB d'Or '80s (Big) (9) wMix and of bpm"; },
         {},
         false},
        {"macro bounds",
         [&](PresetData& p)
         {
             // MinValue1 and MaxValue1 belong to Mapped1 of the same macro. With that target set,
             // -0.2 and 1.5 both lie outside 0 to 1 and each gives a warning.
             mapped(p, "Macro1_Mapped1", 5);
             p.mParamValues["Macro1_MinValue1"] = -0.2f;
             p.mParamValues["Macro1_MaxValue1"] = 1.5f;
             // The bound is above 1 by only 0.000005, which is within the tolerance, so this
             // mapped macro gives no warning.
             mapped(p, "Macro2_Mapped3", 5);
             p.mParamValues["Macro2_MaxValue3"] = 1.000005f;
             p.mParamValues["Macro3_MaxValue1"] = 7.f; // not mapped
         },
         {{'W', 12, "Macro1_MinValue1 -0.200000 in " + f},
          {'W', 12, "Macro1_MaxValue1 1.500000 in " + f}},
         false},
        {"host parts and mappings",
         [&](PresetData& p)
         {
             // Instrument 60 with the default mode is error 35 in the "host single" row; mode 1
             // avoids it, so only the notes about parts and macros remain.
             p.mId.mInstrumentId = 60;
             p.mId.mMode = 1;
             // Exactly 0.5 still counts as off and gives error 14 for part 1, while 0.6 counts as
             // on.
             p.mParamValues["Part1_OnOff"] = 0.5f;
             p.mParamValues["Part2_OnOff"] = 0.6f;
             // A target on the host's own macro is error 13. The next line uses -1, which is no
             // target and gives no note.
             mapped(p, "Macro1_Mapped2", 5);
             mapped(p, "Macro1_Mapped3", -1);
             // A macro under a slot prefix may have a target on this instrument, so there is no
             // error 13, but its bounds are checked like others: 2.0 gives warning 12 with the
             // whole key.
             mapped(p, "_Slot2_Macro4_Mapped1", 5);
             p.mParamValues["_Slot2_Macro4_MaxValue1"] = 2.f;
         },
         {{'E', 13, "Macro1_Mapped2 mapped in " + f60},
          {'E', 14, "Part 1 should be ON in " + f60},
          {'W', 12, "_Slot2_Macro4_MaxValue1 2.000000 in " + f60}},
         false},
        {"control panel mappings",
         [](PresetData& p)
         {
             // Three keys and two notes: 1.0 counts as changed with or without the slot prefix,
             // 0.5 does not. The text does not say which slot was meant, so both notes read the
             // same.
             p.mParamValues["HardwareMappingChanged"] = 1.f;
             p.mParamValues["_Slot1_HardwareMappingChanged"] = 0.5f;
             p.mParamValues["_Slot2_HardwareMappingChanged"] = 1.f;
         },
         {{'E', 16, "SVR mappings changed in preset " + f},
          {'E', 16, "SVR mappings changed in preset " + f}},
         false},
        {"instrument with a successor",
         [](PresetData& p)
         {
             // On instrument 68 the user flag alone gives error 8 and the type "Wub" error 22.
             // Here nothing is reported and the flag stays false, so this instrument is left out
             // of these checks.
             p.mId.mInstrumentId = 1;
             p.mId.mIsFactory = false;
             p.mId.mType = "Wub";
             p.mId.mComment.clear();
         },
         {},
         false},
    };
    for (const Row& row : rows)
    {
        // A fresh preset for each row, so that changes do not add up from one row to the next.
        PresetData preset = CleanPreset();
        row.mChange(preset);
        const ValidationRun run = Validate(preset);
        std::vector<Note> expected = row.mNotes;
        // Both lists are ordered by collection and code, with 'E' before 'W', so a row does not
        // depend on the order in which GetNotes() yields the codes. The text is left out of the
        // key.
        std::sort(expected.begin(), expected.end(),
                  [](const Note& inA, const Note& inB)
                  {
                      return std::tie(std::get<0>(inA), std::get<1>(inA)) <
                             std::tie(std::get<0>(inB), std::get<1>(inB));
                  });
        std::vector<Note> got = run.mNotes;
        // Stable, so notes with the same code stay in the order Flatten gave them and the
        // comparison still covers it, for example "Moods" before "Styles".
        std::stable_sort(got.begin(), got.end(),
                         [](const Note& inA, const Note& inB)
                         {
                             return std::tie(std::get<0>(inA), std::get<1>(inA)) <
                                    std::tie(std::get<0>(inB), std::get<1>(inB));
                         });
        // EXPECT and not ASSERT, so that one failing row does not hide the rows after it; the case
        // name tells which one failed.
        EXPECT_EQ(got, expected) << row.mCase;
        EXPECT_EQ(run.mFlag, row.mFlag) << row.mCase;
    }
}

TEST(PresetValidatorTest, OnlyTheCommentIsChanged)
{
    PresetData preset = CleanPreset();
    preset.mId.mComment = "  A warm and bright lead sound.\n";
    // Far above 1, yet it has to come back as 3: values are not clamped.
    preset.mParamValues["Macro1_MinValue1"] = 3.f;
    const ValidationRun run = Validate(preset);
    EXPECT_EQ(run.mPreset.mId.mComment, "A warm and bright lead sound.");
    // Validate worked on its own copy, so preset still holds the input values.
    EXPECT_EQ(run.mPreset.mParamValues, preset.mParamValues);
    EXPECT_EQ(run.mPreset.mTextValues, preset.mTextValues);
}

TEST(PresetValidatorTest, NumbersDoNotFollowTheLocale)
{
    // Stays in force until the end of the test. Number formatting that follows the locale would
    // write "-0,200000" here, and the macro bound messages would differ between machines.
    Talvesk::Test::ScopedCommaDecimalLocale comma;
    EXPECT_EQ(FormatSixDecimals(-0.2f), "-0.200000");
    EXPECT_EQ(FormatSixDecimals(1234.5f), "1234.500000");
}

TEST(PresetValidatorTest, SpellWordPieces)
{
    struct Row
    {
        const char* mWord;
        std::vector<std::string> mPieces;
    };
    // One closing punctuation mark goes first, then one enclosing pair, then the word is split at
    // its first inner slash. "(x/y)." becomes "(x/y)", then "x/y", then "x" and "y". Each step
    // happens once: "word!!" keeps one mark, "((a))" one pair, and "a/b/c" its second slash. A
    // slash at either end does not split, an unpaired bracket stays, and a lone "." leaves one
    // empty piece.
    const Row rows[] = {
        {"word,", {"word"}}, {"(word),", {"word"}}, {"[x]", {"x"}},        {"\"q\"", {"q"}},
        {"'a'", {"a"}},      {"a/b", {"a", "b"}},   {"/ab", {"/ab"}},      {"ab/", {"ab/"}},
        {"x", {"x"}},        {".", {""}},           {"((a))", {"(a)"}},    {"a/b/c", {"a", "b/c"}},
        {"end?", {"end"}},   {"(a", {"(a"}},        {"word!!", {"word!"}}, {"(x/y).", {"x", "y"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SplitSpellWord(row.mWord), row.mPieces) << row.mWord;
}

// Gives each test a checker over its own tiny dictionary. The folder is declared first and so
// destroyed last, after the checker.
class SpellingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mAff = mDir.WriteFile("tiny.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n").string();
        // The first line is the number of words that follow; keep it in step when adding a word.
        mDic = mDir.WriteFile("tiny.dic", "6\nwarm\nlead\nsound\nbright\nand\nslash\n").string();
        mChecker = SpellChecker::Create(mAff, mDic);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // checker without a null check.
        ASSERT_NE(mChecker, nullptr);
    }
    Talvesk::Test::TempDir mDir;
    std::string mAff;
    std::string mDic;
    std::unique_ptr<SpellChecker> mChecker;
};

TEST_F(SpellingTest, TheDictionaryAnswers)
{
    EXPECT_TRUE(mChecker->IsCorrect("warm"));
    EXPECT_TRUE(mChecker->IsCorrect("Warm"));
    // Needed because splitting a lone punctuation mark gives an empty piece, which must not be
    // reported as a misspelling.
    EXPECT_TRUE(mChecker->IsCorrect(""));
    EXPECT_FALSE(mChecker->IsCorrect("warrm"));
    const std::vector<std::string> suggestions = mChecker->Suggest("warrm");
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front(), "warm");
    // Either file missing gives a null pointer. Each call pairs one missing file with one that
    // exists, so both paths are covered separately.
    EXPECT_EQ(SpellChecker::Create(mAff, (mDir.Path() / "missing.dic").string()), nullptr);
    EXPECT_EQ(SpellChecker::Create((mDir.Path() / "missing.aff").string(), mDic), nullptr);
}

TEST_F(SpellingTest, CommentWordsRejectedWithSuggestions)
{
    PresetData preset = CleanPreset();
    // Splits into Warm, lead, bright, sond, and, warrm and qqqq. The first three and "and" are in
    // the dictionary, so three notes remain, in the order of the text.
    preset.mId.mComment = "Warm (lead), bright/sond and \"warrm\" qqqq.";
    PresetPathMap warnings("/packs");
    CheckCommentSpelling(warnings, preset, *mChecker);
    std::vector<std::string> messages;
    for (const auto& [code, notes] : warnings.GetNotes())
    {
        EXPECT_EQ(code, 44);
        for (const PresetNote& note : notes)
            messages.push_back(note.mMessage);
    }
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Warm Lead: sond -> (sound)");
    EXPECT_EQ(messages[1], "Warm Lead: warrm -> (warm)");
    // Only the start is compared, since "qqqq" resembles no word in the list and what follows it
    // is left open.
    EXPECT_EQ(messages[2].rfind("Warm Lead: qqqq", 0), 0u);

    // The comment still holds its three misspellings, so an empty map shows that these instruments
    // are skipped altogether.
    for (uint32_t skipped : {16u, 18u})
    {
        PresetPathMap none("/packs");
        preset.mId.mInstrumentId = skipped;
        CheckCommentSpelling(none, preset, *mChecker);
        EXPECT_TRUE(none.IsEmpty()) << skipped;
    }
}
} // namespace
