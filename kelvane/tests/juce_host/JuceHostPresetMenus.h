#pragma once
// Shared by the tests that walk the installed editor's preset menus on the virtual X server: a
// preset as the menus name it, the library as its sources state it, the choices the product
// logs, and a fixture with an installed copy, its instances and editor, and a hand that opens
// the loader's menu and walks it with the arrow keys.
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
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::Test::PresetMenus
{
namespace fs = std::filesystem;
namespace KvTest = ::Talvesk::Test;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
inline const juce::Point<int> kWindowAt{0, 0};
// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// A choice is logged some 50 ms after its keys; none within this is a failed choice.
constexpr int kChoiceGuardMs = 20000;
// A menu opens within this of its click, on the slowest run seen, or the click is tried again.
constexpr int kMenuOpenGuardMs = 15000;
// A hand at rest for this long moves a little.
constexpr int kRestingHandMs = 1000;
constexpr const char* kLoader = "PresetMultiLoader_Preset_Single1";

struct Listed
{
    std::string mName;
    std::string mBank;
    bool operator==(const Listed&) const = default;
};

inline std::ostream& operator<<(std::ostream& ioStream, const Listed& inListed)
{
    return ioStream << inListed.mBank << "/" << inListed.mName;
}

inline std::string Folded(std::string inText)
{
    for (char& c : inText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return inText;
}

inline bool FoldedLess(const std::string& inA, const std::string& inB)
{
    return Folded(inA) < Folded(inB);
}

// The library as its sources state it: bank, then type, then the presets by name whatever the
// case.
using Library = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

inline Library LibraryFromSources()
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

class HostedPresetMenuFixture : public ::testing::Test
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
            mScreen.Move(mScreen.Parked());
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
        // The windows are told by their ids, not counted: a tooltip of the editor that the
        // click sends away as the menu comes (the pointer rests over the editor while it
        // opens) would leave their number as it was.
        const std::vector<unsigned long> before = mScreen.ShownWindowIds();
        const auto anyNew = [&] { return mScreen.ShowsOneNotIn(before); };
        // The menu opens at the pointer, which leaves at once: no hover highlights an item or
        // opens a submenu before the keys. Should a click open no menu that stays, the test
        // clicks again, as a user would, once no window is left that was not there before.
        const auto giveUp =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
        for (bool opened = false; !opened;)
        {
            mScreen.ClickThenMoveTo(mLoader.getCentre(), mScreen.Parked());
            opened = PumpWithHand(anyNew, kMenuOpenGuardMs);
            if (opened)
                break;
            if (std::chrono::steady_clock::now() >= giveUp ||
                !KvTest::PumpUntil([&] { return !anyNew(); }, kHangGuardMs))
            {
                ADD_FAILURE() << "no menu opened";
                return std::nullopt;
            }
            std::cerr << "no menu after a click on the loader: clicking again\n";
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
        EXPECT_TRUE(KvTest::PumpUntil([&] { return !anyNew(); }, kHangGuardMs))
            << "the menu stayed open";
        return chosen;
    }

    KvTest::ScreenConnection mScreen;
    Talvesk::Kelvane::FactoryTest::InstalledCopy mInstall;
    ChoiceLog mChoices{mInstall.LogFile()};
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    std::unique_ptr<juce::AudioPluginInstance> mSecond;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
    juce::Rectangle<int> mLoader;
};
} // namespace Talvesk::Test::PresetMenus
