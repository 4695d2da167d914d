// The preset toolbar's browser of the installed product as a user meets it on the virtual X
// server: the toolbar's list entry opens a pop-up of two columns over the factory library, the
// first "All" and one folder per preset type, the second the presets of the chosen folder. A click
// on the "Lead" folder lists that type's presets; a click on "Cross Mod Lead" loads it (the
// loader names it in the log, the engine holds the values its source gives) and closes the
// pop-up. Opened again, the browser shows the folder of the loaded preset. Pictures of the
// hosted browser are written for review.
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/juce_host/JuceHostLibrary.h"
#include "kelvane/tests/juce_host/JuceHostPresetMenus.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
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
constexpr const char* kType = "Lead";
constexpr const char* kPreset = "Cross Mod Lead";
constexpr const char* kPresetSource = "Leads/Cross Mod Lead.txt";
// The browser's rows in reference units, as the preset bar declares them.
constexpr double kRowHeight = 24.0;
constexpr double kSeparatorHeight = 1.0;
constexpr double kColumnWidth = 200.0;

using ::Talvesk::Test::PresetMenus::FoldedLess;

// The library as its sources state it: the presets of each type, by name whatever the case.
std::map<std::string, std::vector<std::string>> TypesFromSources()
{
    std::map<std::string, std::vector<std::string>> types;
    for (const auto& [bank, bankTypes] : ::Talvesk::Test::PresetMenus::LibraryFromSources())
        for (const auto& [type, names] : bankTypes)
            types[type].insert(types[type].end(), names.begin(), names.end());
    for (auto& [type, names] : types)
        std::sort(names.begin(), names.end(), FoldedLess);
    return types;
}

// The "name=value" settings of a preset source.
std::map<std::string, float> SourceValues(const fs::path& inSource)
{
    std::map<std::string, float> values;
    std::ifstream file(inSource);
    for (std::string line; std::getline(file, line);)
        if (const auto equal = line.find('='); equal != std::string::npos && line[0] != '#')
            values[line.substr(0, equal)] = std::stof(line.substr(equal + 1));
    return values;
}

// The rows of text of a column's picture, top to bottom, by their middle: runs of pixel rows that
// are not all one colour. Separator lines and empty rows are one colour; a run shorter than
// inMinimum pixel rows is no text.
std::vector<int> TextRows(const juce::Image& inColumn, int inMinimum)
{
    std::vector<int> middles;
    int start = -1;
    for (int y = 0; y <= inColumn.getHeight(); ++y)
    {
        const bool inked =
            y < inColumn.getHeight() &&
            KvTest::LuminanceDeviation(
                inColumn.getClippedImage({0, y, inColumn.getWidth(), 1}).createCopy()) > 2.0;
        if (inked && start < 0)
            start = y;
        else if (!inked && start >= 0)
        {
            if (y - start >= inMinimum)
                middles.push_back((start + y) / 2);
            start = -1;
        }
    }
    return middles;
}

class JuceHostEditorToolbarBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KvTest::kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
        // The loader names each preset that becomes current on this channel, and the widgets
        // log their faults there.
        std::ofstream(mInstall.Bundle() / "Contents" / "Resources" / "log.conf", std::ios::app)
            << "gui notice\n";
        juce::PluginDescription description;
        mInstance =
            KvTest::CreateHostedInstance(mInstall.Bundle().string(), kRate, kBlock, description);
        ASSERT_NE(mInstance, nullptr);
        mInstance->enableAllBuses();
        mInstance->prepareToPlay(kRate, kBlock);
    }
    void TearDown() override
    {
        mEditor.reset();
        KvTest::PumpMessages(100);
        if (mInstance != nullptr)
            mInstance->releaseResources();
        mInstance.reset();
        KvTest::PumpMessages(200);
    }
    fs::path Resources() const { return mInstall.Bundle() / "Contents" / "Resources"; }
    // A description element's box on the screen.
    std::optional<juce::Rectangle<int>> Titled(const juce::String& inTitle) const
    {
        const auto box = KvTest::FindElementInBundle(
            Resources(), [&](const juce::XmlElement& inElement)
            { return inElement.getStringAttribute("title") == inTitle; });
        if (!box)
            return std::nullopt;
        return (*box * Scale()).toNearestInt() + mEditor->getScreenBounds().getPosition();
    }
    double Scale() const
    {
        const juce::Rectangle<int> window = mEditor->getScreenBounds();
        return window.getWidth() / KvTest::ReferenceWidth(Resources()).value_or(window.getWidth());
    }
    juce::Image Settled(juce::Rectangle<int> inBox)
    {
        return KvTest::SettledCapture(mScreen, inBox, kHangGuardMs);
    }
    // The rows of text of column inColumn of the browser's columns at inColumns.
    std::vector<int> Rows(juce::Rectangle<int> inColumns, int inColumn)
    {
        return TextRows(Settled(Column(inColumns, inColumn)), std::max(2, juce::roundToInt(4 * Scale())));
    }
    // A point on the text row at inY of that column.
    juce::Point<int> At(juce::Rectangle<int> inColumns, int inColumn, int inY) const
    {
        const juce::Rectangle<int> column = Column(inColumns, inColumn);
        return {column.getX() + column.getWidth() / 3, column.getY() + inY};
    }
    juce::Rectangle<int> Column(juce::Rectangle<int> inColumns, int inColumn) const
    {
        const int w = juce::roundToInt(kColumnWidth * Scale());
        return {inColumns.getX() + inColumn * w, inColumns.getY(), w, inColumns.getHeight()};
    }

    Talvesk::Kelvane::FactoryTest::InstalledCopy mInstall;
    KvTest::ScreenConnection mScreen;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
};

TEST_F(JuceHostEditorToolbarBrowser, TheListEntryOpensTheTypeFoldersAndAChoiceLoadsThePreset)
{
    const std::map<std::string, std::vector<std::string>> types = TypesFromSources();
    ASSERT_TRUE(types.count(kType) == 1) << "the library has no " << kType << " preset";
    std::vector<std::string> folders;
    for (const auto& [type, names] : types)
        folders.push_back(type);
    std::sort(folders.begin(), folders.end(), FoldedLess);
    const std::vector<std::string>& leads = types.at(kType);
    const auto folder = std::find(folders.begin(), folders.end(), kType) - folders.begin();
    const auto preset = std::find(leads.begin(), leads.end(), kPreset) - leads.begin();
    ASSERT_LT(static_cast<size_t>(preset), leads.size());
    size_t presets = 0;
    for (const auto& [type, names] : types)
        presets += names.size();
    ASSERT_TRUE(KvTest::WaitForPopulation(mInstall.DataRoot() / "Presets" / "db.db3"));

    mEditor = KvTest::OpenEditorAt(*mInstance, kWindowAt);
    ASSERT_NE(mEditor, nullptr);
    const juce::Rectangle<int> window = mEditor->getScreenBounds();
    ASSERT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::LuminanceDeviation(mScreen.Capture(window)) > 4.0; }, kHangGuardMs));
    KvTest::PumpMessages(300);
    const auto entry = Titled("Toolbar_Preset_Preset");
    const auto popup = Titled("PresetToolbarPopup Container");
    const auto columns = Titled("Preset Bar Toolbar Browser Columns");
    ASSERT_TRUE(entry && popup && columns);
    const double rowHeight = (kRowHeight + kSeparatorHeight) * Scale();
    const int fullRows = static_cast<int>(columns->getHeight() / rowHeight);
    // "All" and one folder per type, no "Filter": no filter is in use.
    ASSERT_LE(static_cast<int>(folders.size()) + 1, fullRows) << "the folders no longer fit";

    // The list entry opens the pop-up: the first column holds "All" and the type folders, the
    // second the presets of "All", more than it shows, on rows of the declared height at the
    // editor's size.
    const juce::Image closed = Settled(*popup);
    mScreen.Click(entry->getCentre());
    // The pointer leaves the entry, and its tooltip with it.
    mScreen.Move(popup->getBottomRight() - juce::Point<int>(2, 2));
    ASSERT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(*popup)) > 1000; },
        kHangGuardMs))
        << "the list entry did not open the toolbar browser";
    const juce::Image opened = Settled(*popup);
    EXPECT_TRUE(KvTest::WriteShot(opened, "toolbar-browser-hosted.png"));
    const std::vector<int> categories = Rows(*columns, 0);
    ASSERT_EQ(categories.size(), folders.size() + 1);
    // Text middles move a little with the letters; their mean step is the row's height.
    EXPECT_NEAR(static_cast<double>(categories.back() - categories.front()) /
                    static_cast<double>(categories.size() - 1),
                rowHeight, 1.5)
        << "the rows do not follow the editor's size";
    ASSERT_GT(presets, static_cast<size_t>(fullRows));
    EXPECT_GE(static_cast<int>(Rows(*columns, 1).size()), fullRows - 1)
        << "the presets of \"All\" do not fill the second column";

    // A click on the type's folder lists its presets in the second column.
    const juce::Image allRows = Settled(Column(*columns, 1));
    mScreen.Click(At(*columns, 0, categories[static_cast<size_t>(folder) + 1]));
    const auto rowsAre = [&](size_t inRows)
    { return KvTest::PumpUntil([&] { return Rows(*columns, 1).size() == inRows; }, kHangGuardMs); };
    EXPECT_TRUE(rowsAre(leads.size()))
        << "the second column shows " << Rows(*columns, 1).size() << " rows, not the "
        << leads.size() << " of " << kType;
    EXPECT_GT(KvTest::VisiblyDifferingPixels(allRows, Settled(Column(*columns, 1))), 0);
    EXPECT_TRUE(KvTest::WriteShot(Settled(*popup), "toolbar-browser-hosted-type.png"));
    const std::vector<int> typeRows = Rows(*columns, 1);
    ASSERT_LT(static_cast<size_t>(preset), typeRows.size());

    // A click on the preset loads it: the loader names it, the engine holds its settings, and
    // the pop-up closes.
    const std::map<std::string, float> expected =
        SourceValues(fs::path(BuildPaths::kPresetSources) / kPresetSource);
    ASSERT_FALSE(expected.empty());
    const std::string named = std::string("the current preset has changed ");
    const size_t before = mInstall.LogLinesWith(named).size();
    mScreen.Click(At(*columns, 1, typeRows[static_cast<size_t>(preset)]));
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            const std::vector<std::string> lines = mInstall.LogLinesWith(named);
            return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(before, lines.size())),
                               lines.end(), [](const std::string& inLine)
                               { return inLine.find(kPreset) != std::string::npos; });
        },
        kHangGuardMs))
        << "the loader never named " << kPreset;
    const auto held = [&](std::string& outWrong)
    {
        for (const auto& [name, value] : expected)
        {
            juce::AudioProcessorParameter* param = KvTest::FindHostedByEngineName(*mInstance, name);
            if (param != nullptr && std::abs(param->getValue() - value) > 1.0e-3f)
            {
                outWrong = name + " = " + std::to_string(param->getValue()) + ", not " +
                           std::to_string(value);
                return false;
            }
        }
        return true;
    };
    std::string wrong;
    EXPECT_TRUE(KvTest::PumpUntil([&] { return held(wrong); }, kHangGuardMs)) << wrong;
    // Closed: the editor under the pop-up shows again, apart from the controls the preset moved.
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            return KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(*popup)) * 4 <
                   KvTest::VisiblyDifferingPixels(closed, opened);
        },
        kHangGuardMs))
        << "the pop-up stayed open after the choice";

    // Opened again, the browser is built for the loaded preset: its type's folder is chosen
    // and the second column lists that type.
    mScreen.Click(entry->getCentre());
    mScreen.Move(popup->getBottomRight() - juce::Point<int>(2, 2));
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            return KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(*popup)) >
                   KvTest::VisiblyDifferingPixels(closed, opened) / 2;
        },
        kHangGuardMs))
        << "the list entry did not open the toolbar browser again";
    EXPECT_TRUE(rowsAre(leads.size()))
        << "opened again, the second column shows " << Rows(*columns, 1).size() << " rows";
    EXPECT_TRUE(KvTest::WriteShot(Settled(*popup), "toolbar-browser-hosted-again.png"));

    // No widget fault on the way (a missing browser controller, a template not found).
    EXPECT_TRUE(mInstall.LogLinesWith("MCBToolbarBrowser").empty())
        << mInstall.LogLinesWith("MCBToolbarBrowser").front();
    EXPECT_TRUE(mInstall.LogLinesWith("Browser Controller hasn't been created").empty());
}
} // namespace
