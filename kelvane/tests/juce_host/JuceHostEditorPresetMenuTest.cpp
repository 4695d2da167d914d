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
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/juce_host/JuceHostLibrary.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace KvTest = ::Talvesk::Test;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
const juce::Point<int> kWindowAt{0, 0};
// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// A choice is logged some 50 ms after its keys; none within this is a failed choice.
constexpr int kChoiceGuardMs = 20000;
// A hand at rest for this long moves a little.
constexpr int kRestingHandMs = 1000;
constexpr const char* kLoader = "PresetMultiLoader_Preset_Single1";
// A new instance leaves the population to another that ended less than this many seconds ago.
constexpr int64_t kRecentPopulationSeconds = 10;

// A preset as the menus name it.
struct Listed
{
    std::string mName;
    std::string mBank;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& ioStream, const Listed& inListed)
{
    return ioStream << inListed.mBank << "/" << inListed.mName;
}

std::string Folded(std::string inText)
{
    for (char& c : inText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return inText;
}

bool FoldedLess(const std::string& inA, const std::string& inB)
{
    return Folded(inA) < Folded(inB);
}

// The library as its sources state it: bank, then type, then the presets by name whatever the
// case.
using Library = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

Library LibraryFromSources()
{
    Library library;
    for (const auto& bank : fs::directory_iterator(BuildPaths::kPresetSources))
        for (const auto& source : fs::directory_iterator(bank.path()))
        {
            std::map<std::string, std::string> metadata;
            std::ifstream file(source.path());
            for (std::string line; std::getline(file, line) && !line.empty();)
                if (const auto colon = line.find(": "); colon != std::string::npos)
                    metadata[line.substr(0, colon)] = line.substr(colon + 2);
            library[metadata["bank"]][metadata["type"]].push_back(metadata["name"]);
        }
    for (auto& [bank, types] : library)
        for (auto& [type, names] : types)
            std::sort(names.begin(), names.end(), FoldedLess);
    return library;
}

// The choices the product logs, read as they come: each read takes the whole lines written
// since the last.
class ChoiceLog
{
public:
    explicit ChoiceLog(fs::path inFile) : mFile(std::move(inFile)) {}

    // The oldest choice not taken yet; none while the product has logged no other.
    std::optional<Listed> Next()
    {
        if (mPending.empty())
            ReadNewLines();
        if (mPending.empty())
            return std::nullopt;
        Listed next = mPending.front();
        mPending.pop_front();
        return next;
    }

private:
    void ReadNewLines()
    {
        std::ifstream file(mFile, std::ios::binary);
        if (!file.seekg(static_cast<std::streamoff>(mRead)))
            return;
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        const size_t end = text.rfind('\n');
        if (end == std::string::npos)
            return;
        mRead += end + 1;
        std::istringstream lines(text.substr(0, end + 1));
        const std::string nameMark = "presetselected on popupmenu : Name [ ";
        const std::string packMark = " ] - Pack [ ";
        for (std::string line; std::getline(lines, line);)
        {
            const size_t mark = line.find(nameMark);
            if (mark == std::string::npos)
                continue;
            const size_t name = mark + nameMark.size();
            const size_t pack = line.find(packMark, name);
            const size_t close = line.find(" ] - Idx", pack);
            if (pack == std::string::npos || close == std::string::npos)
                continue;
            mPending.push_back(
                {line.substr(name, pack - name),
                 line.substr(pack + packMark.size(), close - pack - packMark.size())});
        }
    }

    fs::path mFile;
    size_t mRead = 0;
    std::deque<Listed> mPending;
};

class JuceHostEditorPresetMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KvTest::kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
        // The product names each choice of a preset menu on this channel.
        std::ofstream(mInstall.Bundle() / "Contents" / "Resources" / "log.conf", std::ios::app)
            << "gui notice\n";
    }
    void TearDown() override
    {
        mEditor.reset();
        for (auto* instance : {&mInstance, &mSecond})
            if (*instance != nullptr)
            {
                (*instance)->releaseResources();
                instance->reset();
            }
        KvTest::PumpMessages(200);
    }

    fs::path Presets() const { return mInstall.DataRoot() / "Presets"; }
    fs::path Database() const { return Presets() / "db.db3"; }

    std::unique_ptr<juce::AudioPluginInstance> NewInstance() const
    {
        juce::PluginDescription description;
        auto instance =
            KvTest::CreateHostedInstance(mInstall.Bundle().string(), kRate, kBlock, description);
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->prepareToPlay(kRate, kBlock);
        }
        return instance;
    }

    // The editor of ioInstance open at the top left, drawn; the loader's box found.
    bool OpenEditor(juce::AudioPluginInstance& ioInstance)
    {
        mEditor = KvTest::OpenEditorAt(ioInstance, kWindowAt);
        if (mEditor == nullptr)
            return false;
        const bool drawn = KvTest::PumpUntil(
            [&]
            { return KvTest::LuminanceDeviation(mScreen.Capture(mEditor->getScreenBounds())) > 4.0; },
            kHangGuardMs);
        KvTest::PumpMessages(300);
        const fs::path resources = mInstall.Bundle() / "Contents" / "Resources";
        const auto box = KvTest::FindElementInBundle(
            resources, [](const juce::XmlElement& inElement)
            { return inElement.getStringAttribute("title") == kLoader; });
        if (!drawn || !box)
            return false;
        const juce::Rectangle<int> window = mEditor->getScreenBounds();
        const double scale =
            window.getWidth() / KvTest::ReferenceWidth(resources).value_or(window.getWidth());
        mLoader = (*box * scale).toNearestInt() + window.getPosition();
        return true;
    }

    // The pointer's place while the menus are open: off every window.
    juce::Point<int> Parked() const
    {
        return mScreen.ScreenBounds().getBottomRight() - juce::Point<int>(4, 4);
    }

    // Runs the message loop until inDone() holds, as a user's hand that never rests: when
    // nothing has come for a while, the pointer passes over the editor's bottom left corner
    // (far from the menus, which open to the right of the loader) and back. The product
    // sometimes takes the last events of a burst only when another reaches its window.
    template <typename Done> bool PumpWithHand(Done&& inDone, int inHangGuardMs)
    {
        const auto giveUp =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(inHangGuardMs);
        while (!KvTest::PumpUntil(inDone, kRestingHandMs))
        {
            if (std::chrono::steady_clock::now() >= giveUp)
                return false;
            const juce::Rectangle<int> window = mEditor->getScreenBounds();
            mScreen.Move({window.getX() + 2, window.getBottom() - 3});
            mScreen.Move(Parked());
        }
        return true;
    }

    // Opens the loader's menu and goes down inPath: at the top level to item inPath[0], then
    // into each submenu (Right highlights its first item) and down to the item of the next
    // level; Return chooses the last. What the product then says was chosen; none when nothing
    // was (a submenu item, or no menu).
    std::optional<Listed> Choose(const std::vector<int>& inPath)
    {
        // After a first failure the walk would wait out every later choice, holding the
        // installed copy that other cases queue for.
        if (::testing::Test::HasFailure())
            return std::nullopt;
        const size_t shown = mScreen.ShownWindows().size();
        // The menu opens at the pointer, which leaves at once: no hover highlights an item or
        // opens a submenu before the keys.
        mScreen.ClickThenMoveTo(mLoader.getCentre(), Parked());
        if (!PumpWithHand([&] { return mScreen.ShownWindows().size() > shown; }, kHangGuardMs))
        {
            ADD_FAILURE() << "no menu opened";
            return std::nullopt;
        }
        // Up (to the last item, from none) then Down leave the first item highlighted.
        std::vector<unsigned long> keys{XK_Up, XK_Down};
        for (size_t level = 0; level < inPath.size(); ++level)
        {
            if (level > 0)
                keys.push_back(XK_Right);
            keys.insert(keys.end(), static_cast<size_t>(inPath[level]), XK_Down);
        }
        keys.push_back(XK_Return);
        mScreen.PressKeys(keys);
        std::optional<Listed> chosen;
        PumpWithHand(
            [&]
            {
                chosen = mChoices.Next();
                return chosen.has_value();
            },
            kChoiceGuardMs);
        if (!chosen)
            mScreen.PressKeys({XK_Escape, XK_Escape, XK_Escape, XK_Escape});
        EXPECT_TRUE(KvTest::PumpUntil([&] { return mScreen.ShownWindows().size() <= shown; },
                                      kHangGuardMs))
            << "the menu stayed open";
        return chosen;
    }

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

    KvTest::ScreenConnection mScreen;
    Talvesk::Kelvane::FactoryTest::InstalledCopy mInstall;
    ChoiceLog mChoices{mInstall.LogFile()};
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    std::unique_ptr<juce::AudioPluginInstance> mSecond;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
    juce::Rectangle<int> mLoader;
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
