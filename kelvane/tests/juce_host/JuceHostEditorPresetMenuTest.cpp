// The preset bar loader's menus of the installed product, read as a user reads them on the
// virtual X server: the loader is clicked and the menu walked with the arrow keys, each item
// chosen in turn; the product names every choice in its log. Every bank of the installed
// library lists its presets by type, and a user preset that reaches the preset database while
// the editor is open is listed at the next opening, in a bank of its own and under "All Packs"
// among the library's presets, and by a fresh instance's editor too.
//
// Each choice waits only for what it needs: the menu's window shown, the choice in the log,
// the menu's windows gone. The keys go out in one go, which the toolkit takes in order; a
// pointer that rests too long moves a little, as a hand does. A copy of a factory file in the
// user's folder stands in for a saved user preset.
#include "kelvane/tests/juce_host/JuceHostPresetMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace ::Talvesk::Test::PresetMenus;

// A new instance leaves the population to another that ended less than this many seconds ago.
constexpr int64_t kRecentPopulationSeconds = 10;

class JuceHostEditorPresetMenu : public HostedPresetMenuFixture
{
protected:
    // The presets of the submenu at inPath, chosen one after the other until the choice comes
    // round to the first again.
    std::vector<Listed> ReadPresets(std::vector<int> inPath, size_t inAtMost)
    {
        std::vector<Listed> listed;
        inPath.push_back(0);
        for (size_t i = 0; i <= inAtMost; ++i)
        {
            inPath.back() = static_cast<int>(i);
            const std::optional<Listed> chosen = Choose(inPath);
            if (!chosen)
            {
                ADD_FAILURE() << "nothing chosen at item " << i;
                break;
            }
            if (!listed.empty() && *chosen == listed.front())
                break;
            listed.push_back(*chosen);
        }
        return listed;
    }

    static std::vector<Listed> InBank(const std::vector<std::string>& inNames,
                                      const std::string& inBank)
    {
        std::vector<Listed> listed;
        for (const std::string& name : inNames)
            listed.push_back({name, inBank});
        return listed;
    }
};

TEST_F(JuceHostEditorPresetMenu, TheLoaderListsTheInstalledLibraryByBankAndTypeAndAUserPreset)
{
    const Library library = LibraryFromSources();
    // The banks in the menu's order, after "All Packs".
    const std::vector<std::string> banks = {"Basses", "Chords",       "Keys",  "Leads",
                                            "Mono",   "MonoToStereo", "Pads",  "Plucks",
                                            "Sequences", "Stereo",    "Textures"};
    ASSERT_EQ(library.size(), banks.size());
    size_t total = 0;
    std::map<std::string, std::string> bankFirsts;
    for (const auto& [bank, types] : library)
    {
        std::vector<std::string> all;
        for (const auto& [type, names] : types)
            all.insert(all.end(), names.begin(), names.end());
        total += all.size();
        bankFirsts[bank] = *std::min_element(all.begin(), all.end(), FoldedLess);
    }
    ASSERT_EQ(total, 67u);
    mInstance = NewInstance();
    ASSERT_NE(mInstance, nullptr);
    ASSERT_TRUE(KvTest::WaitForPopulation(Database()));
    ASSERT_TRUE(OpenEditor(*mInstance));

    // Each bank: "All Presets", then one submenu per type in name order.
    for (size_t b = 0; b < banks.size(); ++b)
    {
        SCOPED_TRACE(banks[b]);
        int t = 1;
        for (const auto& [type, names] : library.at(banks[b]))
        {
            SCOPED_TRACE(type);
            EXPECT_EQ(ReadPresets({static_cast<int>(b) + 1, t++}, names.size()),
                      InBank(names, banks[b]));
        }
        // Past the last type the walk comes round to "All Presets" and the bank's first preset.
        EXPECT_EQ(Choose({static_cast<int>(b) + 1, t, 0}), (Listed{bankFirsts[banks[b]], banks[b]}));
    }

    // A user preset saved meanwhile. The editor has no save control of its own (the browser's
    // toolbar is not there yet), so the file is put into the user's folder, in a bank of its
    // own, and a second instance of the product registers it in the shared database as it
    // starts; the open editor's next menu comes from that database. The second instance starts
    // once the first one's population has ended and is no longer recent, else it would leave
    // the scan to it (a slow machine's population can outlast the recent span).
    ASSERT_TRUE(KvTest::WaitForPopulation(Database()));
    ASSERT_TRUE(KvTest::PumpUntil(
        [&]
        {
            const auto age = KvTest::StatusAgeSeconds(Database(), "DBUpdate");
            const auto value =
                KvTest::QueryColumn(Database(), "SELECT value FROM Status WHERE name = 'DBUpdate'");
            return age && *age >= kRecentPopulationSeconds && value && value->size() == 1 &&
                   value->front() == "0";
        },
        kHangGuardMs));
    const fs::path mine = Presets() / "Kelvane V" / "User" / "Mine" / "My Strings";
    fs::create_directories(mine.parent_path());
    fs::copy_file(Presets() / "Kelvane V" / "Factory" / "Pads" / "Warm Strings", mine);
    mSecond = NewInstance();
    ASSERT_NE(mSecond, nullptr);
    ASSERT_TRUE(KvTest::PumpUntil(
        [&]
        {
            const auto rows = KvTest::QueryColumn(
                Database(), "SELECT name FROM Preset_Id WHERE name = 'My Strings'");
            return rows && rows->size() == 1;
        },
        kHangGuardMs));
    ASSERT_TRUE(KvTest::WaitForPopulation(Database()));

    // It has a bank of its own among the others: the first preset of each bank's "All
    // Presets", read down the bank items until they come round to "All Packs", whose first is
    // the library's first. (The copied file keeps the factory flag of its source, so its bank
    // may sort among the factory ones.)
    std::vector<Listed> all;
    for (const auto& [bank, types] : library)
        for (const auto& [type, names] : types)
            for (const std::string& name : names)
                all.push_back({name, bank});
    all.push_back({"My Strings", "Mine"});
    std::stable_sort(all.begin(), all.end(), [](const Listed& inA, const Listed& inB)
                     { return FoldedLess(inA.mName, inB.mName); });
    std::vector<Listed> firsts;
    for (size_t i = 1; i <= banks.size() + 2; ++i)
        firsts.push_back(Choose({static_cast<int>(i), 0, 0}).value_or(Listed{}));
    ASSERT_EQ(firsts.size(), banks.size() + 2);
    EXPECT_EQ(firsts.back(), all.front()) << "more banks than the library's and the user's";
    firsts.pop_back();
    std::vector<Listed> expectedFirsts{{"My Strings", "Mine"}};
    for (const std::string& bank : banks)
        expectedFirsts.push_back({bankFirsts[bank], bank});
    const auto byBank = [](const Listed& inA, const Listed& inB) { return inA.mBank < inB.mBank; };
    std::vector<Listed> sortedFirsts = firsts;
    std::sort(sortedFirsts.begin(), sortedFirsts.end(), byBank);
    std::sort(expectedFirsts.begin(), expectedFirsts.end(), byBank);
    EXPECT_EQ(sortedFirsts, expectedFirsts) << ::testing::PrintToString(firsts);
    const auto mineAt = std::find(firsts.begin(), firsts.end(), Listed{"My Strings", "Mine"});
    ASSERT_NE(mineAt, firsts.end());
    const int mineItem = static_cast<int>(mineAt - firsts.begin()) + 1;
    // "All Packs" lists it among the factory presets, by name, and nothing more.
    const auto at = std::find(all.begin(), all.end(), Listed{"My Strings", "Mine"}) - all.begin();
    for (const auto i : {at - 1, at, at + 1})
        EXPECT_EQ(Choose({0, 0, static_cast<int>(i)}), all[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Choose({0, 0, static_cast<int>(all.size())}), all.front())
        << "more than the library and the user's preset under All Packs";

    // A fresh instance's editor lists it as well.
    const size_t withEditor = mScreen.ShownWindows().size();
    mEditor.reset();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return mScreen.ShownWindows().size() < withEditor; },
                                  kHangGuardMs));
    ASSERT_TRUE(OpenEditor(*mSecond));
    EXPECT_EQ(Choose({mineItem, 0, 0}), (Listed{"My Strings", "Mine"}));
}
} // namespace
