// The preset bar loader's menus of the installed product, read as a user reads them on the
// virtual X server: the loader is clicked and the menu walked with the arrow keys, each item
// chosen in turn; the product names every choice in its log. Every bank of the installed
// library lists its presets by type, and a user preset that reaches the preset database while
// the editor is open is listed at the next opening, in a bank of its own and under "All Packs"
// among the library's presets.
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
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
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
constexpr const char* kLoader = "PresetMultiLoader_Preset_Single1";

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
            std::sort(names.begin(), names.end(),
                      [](const std::string& inA, const std::string& inB)
                      { return Folded(inA) < Folded(inB); });
    return library;
}

// The choices the product logged, in order.
std::vector<Listed> LoggedChoices(const Talvesk::Kelvane::FactoryTest::InstalledCopy& inInstall)
{
    std::vector<Listed> choices;
    for (const std::string& line : inInstall.LogLinesWith("presetselected on popupmenu : Name [ "))
    {
        const std::string nameMark = "Name [ ";
        const std::string packMark = " ] - Pack [ ";
        const size_t name = line.find(nameMark) + nameMark.size();
        const size_t pack = line.find(packMark, name);
        const size_t end = line.find(" ] - Idx", pack);
        if (pack == std::string::npos || end == std::string::npos)
            continue;
        choices.push_back({line.substr(name, pack - name),
                           line.substr(pack + packMark.size(), end - pack - packMark.size())});
    }
    return choices;
}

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

    // An instance whose database is filled, its editor open at the top left; the loader's box.
    bool OpenEditor()
    {
        mInstance = NewInstance();
        if (mInstance == nullptr || !KvTest::WaitForPopulation(Database()))
            return false;
        mEditor = KvTest::OpenEditorAt(*mInstance, kWindowAt);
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

    // Opens the loader's menu and goes down inPath: at the top level to item inPath[0], then
    // into each submenu (Right highlights its first item) and down to the item of the next
    // level; Return chooses the last. What the product
    // then says was chosen; none when nothing was (a submenu item, or no menu).
    std::optional<Listed> Choose(const std::vector<int>& inPath)
    {
        const size_t before = LoggedChoices(mInstall).size();
        const auto shown = mScreen.ShownWindows();
        mScreen.Click(mLoader.getCentre());
        const bool opened = KvTest::PumpUntil(
            [&] { return mScreen.ShownWindows().size() > shown.size(); }, kHangGuardMs);
        if (!opened)
            return std::nullopt;
        // The menu opens at the pointer, whose hover may have highlighted the first item and
        // opened its submenu: the pointer goes out of the way, Left closes such a submenu, and
        // Up (to the last item, from none or from the first) then Down leave the first item
        // highlighted whatever the hover did.
        mScreen.Move(mScreen.ScreenBounds().getBottomRight() - juce::Point<int>(4, 4));
        KvTest::PumpMessages(300);
        for (const unsigned long key : {XK_Left, XK_Up, XK_Down})
            mScreen.PressKey(key);
        for (size_t level = 0; level < inPath.size(); ++level)
        {
            if (level > 0)
                mScreen.PressKey(XK_Right);
            for (int down = 0; down < inPath[level]; ++down)
                mScreen.PressKey(XK_Down);
        }
        mScreen.PressKey(XK_Return);
        std::vector<Listed> choices;
        const bool chosen = KvTest::PumpUntil(
            [&]
            {
                choices = LoggedChoices(mInstall);
                return choices.size() > before;
            },
            10000);
        if (!chosen)
            for (int i = 0; i < 4; ++i)
                mScreen.PressKey(XK_Escape);
        KvTest::PumpUntil([&] { return mScreen.ShownWindows().size() <= shown.size(); },
                          kHangGuardMs);
        // The chosen preset loads before the next opening.
        KvTest::PumpMessages(150);
        if (!chosen)
            return std::nullopt;
        return choices.back();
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
    for (const auto& [bank, types] : library)
        for (const auto& [type, names] : types)
            total += names.size();
    ASSERT_EQ(total, 67u);
    ASSERT_TRUE(OpenEditor());

    // Each bank: "All Presets", then one submenu per type in name order.
    for (size_t b = 0; b < banks.size(); ++b)
    {
        SCOPED_TRACE(banks[b]);
        const auto& types = library.at(banks[b]);
        int t = 1;
        for (const auto& [type, names] : types)
        {
            SCOPED_TRACE(type);
            EXPECT_EQ(ReadPresets({static_cast<int>(b) + 1, t++}, names.size()),
                      InBank(names, banks[b]));
        }
        // Past the last type the walk comes round to "All Presets" and the bank's first preset.
        std::vector<std::string> all;
        for (const auto& [type, names] : types)
            all.insert(all.end(), names.begin(), names.end());
        std::sort(all.begin(), all.end(),
                  [](const std::string& inA, const std::string& inB)
                  { return Folded(inA) < Folded(inB); });
        EXPECT_EQ(Choose({static_cast<int>(b) + 1, t, 0}), (Listed{all.front(), banks[b]}));
    }

    // A user preset saved meanwhile. The editor has no save control of its own (the browser's
    // toolbar is not there yet), so the file is put into the user's folder, in a bank of its
    // own, and a second instance of the product registers it in the shared database as it
    // starts; the open editor's next menu comes from that database.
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
    // Presets", read down the bank items until they come round to "All Packs".
    std::vector<Listed> firsts;
    for (int i = 1; i <= static_cast<int>(banks.size()) + 1; ++i)
        if (const auto first = Choose({i, 0, 0}))
            firsts.push_back(*first);
    std::vector<std::string> seen;
    for (const Listed& first : firsts)
        seen.push_back(first.mBank);
    std::vector<std::string> withMine = banks;
    withMine.push_back("Mine");
    std::vector<std::string> sortedSeen = seen;
    std::sort(sortedSeen.begin(), sortedSeen.end());
    std::sort(withMine.begin(), withMine.end());
    EXPECT_EQ(sortedSeen, withMine) << ::testing::PrintToString(seen);
    EXPECT_NE(std::find(firsts.begin(), firsts.end(), Listed{"My Strings", "Mine"}), firsts.end())
        << ::testing::PrintToString(firsts);
    // "All Packs" lists it among the factory presets, by name.
    std::vector<Listed> all;
    for (const auto& [bank, types] : library)
        for (const auto& [type, names] : types)
            for (const std::string& name : names)
                all.push_back({name, bank});
    all.push_back({"My Strings", "Mine"});
    std::sort(all.begin(), all.end(), [](const Listed& inA, const Listed& inB)
              { return Folded(inA.mName) < Folded(inB.mName); });
    const auto at = std::find(all.begin(), all.end(), Listed{"My Strings", "Mine"}) - all.begin();
    for (const auto i : {at - 1, at, at + 1})
        EXPECT_EQ(Choose({0, 0, static_cast<int>(i)}), all[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Choose({0, 0, static_cast<int>(all.size())}), all.front())
        << "more than the library and the user's preset under All Packs";
}
} // namespace
