/*
 * Checks that SpellChecker::Create finds a product word list lying beside the main dictionary
 * under the same name with "_talvesk" added. Create gets only the two main paths, so both tests
 * arrange the files in one folder first: one with tiny lists written by hand, the other with
 * copies of the system's en_US files and the repository's own list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jucetalvesklib/src/Preset/SpellChecker.h"
#include "testsupport/src/TempDir.h"

namespace fs = std::filesystem;
using Talvesk::JuceTalveskLib::SpellChecker;

namespace
{
const fs::path kDebianDictionary = "/usr/share/hunspell";
}

TEST(SpellCheckerProductWords, TinyDictionaryWithProductWordsBeside)
{
    Talvesk::Test::TempDir dir;
    const std::string aff = dir.WriteFile("dictionary/en_US.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n").string();
    const std::string dic = dir.WriteFile("dictionary/en_US.dic", "3\nwarm\nlead\nsound\n").string();
    {
        // Without the product list Create still succeeds and "Kelvane" is rejected, so its
        // acceptance further down must come from the added file.
        auto plain = SpellChecker::Create(aff, dic);
        ASSERT_NE(plain, nullptr);
        EXPECT_FALSE(plain->HasProductDictionary());
        EXPECT_FALSE(plain->IsCorrect("Kelvane"));
        EXPECT_TRUE(plain->IsCorrect("warm"));
    }
    // Has to exist before the next Create; a new checker is made instead of expecting the first
    // one to notice it.
    dir.WriteFile("dictionary/en_US_talvesk.dic", "2\nKelvane\nMSEG\n");
    auto checker = SpellChecker::Create(aff, dic);
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->HasProductDictionary());
    struct Row
    {
        const char* mWord;
        bool mCorrect;
    };
    // The near misses show that the list adds exact words, and "warm" that the main dictionary
    // still counts.
    const Row rows[] = {{"Kelvane", true}, {"MSEG", true}, {"warm", true},
                        {"Kelvanne", false}, {"MSGE", false}, {"warrm", false}};
    for (const Row& row : rows)
        EXPECT_EQ(checker->IsCorrect(row.mWord), row.mCorrect) << row.mWord;
}

// The shipped word list on top of the Debian dictionary the bundle copies.
TEST(SpellCheckerProductWords, ShippedDictionaryAcceptsProductWords)
{
    ASSERT_TRUE(fs::exists(kDebianDictionary / "en_US.dic")) << "run scripts/setup (hunspell-en-us)";
    Talvesk::Test::TempDir dir;
    // copy_file does not create missing folders.
    fs::create_directories(dir.Path() / "dictionary");
    for (const char* name : {"en_US.aff", "en_US.dic"})
        fs::copy_file(kDebianDictionary / name, dir.Path() / "dictionary" / name);
    fs::copy_file(Talvesk::Test::SourceDir() / "kelvane/resources/dictionary/en_US_talvesk.dic",
                  dir.Path() / "dictionary/en_US_talvesk.dic");
    auto checker = SpellChecker::Create((dir.Path() / "dictionary/en_US.aff").string(),
                                        (dir.Path() / "dictionary/en_US.dic").string());
    ASSERT_NE(checker, nullptr);
    ASSERT_TRUE(checker->HasProductDictionary());
    for (const char* word : {"Kelvane", "Talvesk", "LFO", "MSEG", "Arpeggiator", "Bitcrusher",
                             "Aftertouch", "Detune", "Crossfade", "Sidechain", "warm", "bright"})
        EXPECT_TRUE(checker->IsCorrect(word)) << word;
    // Slips in words accepted above, from both the product list and the main dictionary.
    for (const char* word : {"Kelvanee", "Arpegiator", "brigth", "LFOO"})
        EXPECT_FALSE(checker->IsCorrect(word)) << word;
}
