// The preset browser of the installed product as a user meets it on the virtual X server: the
// preset bar's "Browse" opens the browser with the factory library's rows, a click on a row loads
// that preset (the loader shows its name, the parameters change), and Ctrl+F puts the keyboard
// focus into the browser's search field. A picture of the hosted browser is written for review.
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/juce_host/JuceHostLibrary.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
const juce::Point<int> kWindowAt{0, 0};
// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// The factory library's presets the browser lists.
constexpr int kFactoryRows = 67;

class HostedEditor
{
public:
    explicit HostedEditor(const std::string& inBundle)
        : mResources(std::filesystem::path(inBundle) / "Contents" / "Resources")
    {
        juce::PluginDescription description;
        mInstance = KvTest::CreateHostedInstance(inBundle, kRate, kBlock, description);
        if (mInstance != nullptr)
        {
            mInstance->enableAllBuses();
            mInstance->prepareToPlay(kRate, kBlock);
        }
    }
    ~HostedEditor()
    {
        mEditor.reset();
        KvTest::PumpMessages(100);
        mInstance.reset();
    }
    HostedEditor(const HostedEditor&) = delete;
    HostedEditor& operator=(const HostedEditor&) = delete;

    juce::AudioPluginInstance* Instance() const { return mInstance.get(); }
    bool Open(KvTest::ScreenConnection& ioScreen)
    {
        mEditor = KvTest::OpenEditorAt(*mInstance, kWindowAt);
        if (mEditor == nullptr)
            return false;
        const bool drawn = KvTest::PumpUntil(
            [&] { return KvTest::LuminanceDeviation(ioScreen.Capture(Window())) > 4.0; },
            kHangGuardMs);
        KvTest::PumpMessages(300);
        return drawn;
    }
    juce::Rectangle<int> Window() const { return mEditor->getScreenBounds(); }
    std::optional<juce::Rectangle<int>> Titled(const juce::String& inTitle) const
    {
        const auto box = KvTest::FindElementInBundle(
            mResources, [&](const juce::XmlElement& inElement)
            { return inElement.getStringAttribute("title") == inTitle; });
        if (!box)
            return std::nullopt;
        const juce::Rectangle<int> window = Window();
        const double scale =
            window.getWidth() / KvTest::ReferenceWidth(mResources).value_or(window.getWidth());
        return (*box * scale).toNearestInt() + window.getPosition();
    }
    const std::filesystem::path& Resources() const { return mResources; }

private:
    std::filesystem::path mResources;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
};

// A picture of inBox once it has stopped changing.
juce::Image Settled(KvTest::ScreenConnection& ioScreen, juce::Rectangle<int> inBox)
{
    juce::Image last = ioScreen.Capture(inBox);
    KvTest::PumpUntil(
        [&]
        {
            KvTest::PumpMessages(150);
            juce::Image now = ioScreen.Capture(inBox);
            const bool still = KvTest::DifferingPixels(last, now) == 0;
            last = now;
            return still;
        },
        kHangGuardMs);
    return last;
}

// The rows of a list's picture whose pixels are not all its background (text drawn on them).
int InkedRows(const juce::Image& inList, int inRowHeight)
{
    int rows = 0;
    for (int top = 0; top + inRowHeight <= inList.getHeight(); top += inRowHeight)
    {
        const juce::Image row = inList.getClippedImage({0, top, inList.getWidth(), inRowHeight});
        rows += KvTest::LuminanceDeviation(row.createCopy()) > 2.0 ? 1 : 0;
    }
    return rows;
}

// Ctrl+F as the server delivers keys with no window manager: to the window under the pointer.
void PressControlF()
{
    ::Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const unsigned control = XKeysymToKeycode(display, XK_Control_L);
    const unsigned f = XKeysymToKeycode(display, XK_f);
    for (const auto& [code, pressed] :
         {std::pair{control, 1}, std::pair{f, 1}, std::pair{f, 0}, std::pair{control, 0}})
    {
        XTestFakeKeyEvent(display, code, pressed, 0);
        XSync(display, 0);
        KvTest::PumpMessages(60);
    }
    XCloseDisplay(display);
}

std::vector<float> Values(juce::AudioPluginInstance& inInstance)
{
    std::vector<float> values;
    for (auto* param : inInstance.getParameters())
        values.push_back(param->getValue());
    return values;
}

class JuceHostEditorBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KvTest::kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
    }
    KvTest::ScreenConnection mScreen;
};

TEST_F(JuceHostEditorBrowser, BrowseOpensTheFactoryRowsAClickLoadsAndCtrlFFocusesTheSearch)
{
    Talvesk::Kelvane::FactoryTest::InstalledCopy install;
    HostedEditor editor(install.Bundle().string());
    ASSERT_NE(editor.Instance(), nullptr);
    const auto browse = [&] { return editor.Titled("Preset Bar Browser Button"); };
    const std::filesystem::path database = install.DataRoot() / "Presets" / "db.db3";
    ASSERT_TRUE(KvTest::WaitForPopulation(database));
    const auto listed = KvTest::QueryColumn(
        database, "SELECT COUNT(*) FROM Preset_Id pi WHERE pi.hide_in_browser = 0");
    ASSERT_TRUE(listed.has_value() && listed->size() == 1);
    EXPECT_EQ(std::stoi(listed->front()), kFactoryRows);

    ASSERT_TRUE(editor.Open(mScreen));
    const auto button = browse();
    const auto panel = editor.Titled("Browser Panel");
    const auto listBox = editor.Titled("PRL Body");
    const auto name = editor.Titled("PresetMultiLoader_Preset_Single1");
    const auto searchBox = editor.Titled("searchbar");
    ASSERT_TRUE(button && panel && listBox && name && searchBox);

    const juce::Rectangle<int> window = editor.Window();
    const juce::Image closed = Settled(mScreen, window);
    mScreen.Click(button->getCentre());
    ASSERT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(window)) > 1000; },
        kHangGuardMs))
        << "Browse did not open the browser";
    // The editor opens its pop-up panels in the middle of its window, wherever the description
    // puts them: the children are placed from there.
    const juce::Rectangle<int> shown = panel->withCentre(window.getCentre());
    const auto onPanel = [&](juce::Rectangle<int> inBox)
    { return inBox + (shown.getPosition() - panel->getPosition()); };
    const juce::Rectangle<int> list = onPanel(*listBox);
    const juce::Rectangle<int> search = onPanel(*searchBox);
    const juce::Image opened = Settled(mScreen, shown);
    EXPECT_TRUE(KvTest::WriteShot(opened, "browser-hosted.png"));
    // Rows of 24 reference units: the list is full (67 rows are more than it shows).
    const int rowHeight = std::max(1, list.getHeight() * 24 / 422);
    const juce::Image rows = Settled(mScreen, list);
    EXPECT_GE(InkedRows(rows, rowHeight), list.getHeight() / rowHeight - 2)
        << "the list shows fewer rows than it holds";

    // A click on the third row loads that preset: the loader shows another name, the
    // parameters change.
    const juce::Image nameBefore = Settled(mScreen, *name);
    const std::vector<float> before = Values(*editor.Instance());
    const juce::Point<int> third{list.getX() + list.getWidth() / 3,
                                 list.getY() + rowHeight * 5 / 2};
    mScreen.Click(third);
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(nameBefore, mScreen.Capture(*name)) > 0; },
        kHangGuardMs))
        << "the loader never showed the clicked preset";
    EXPECT_TRUE(
        KvTest::PumpUntil([&] { return Values(*editor.Instance()) != before; }, kHangGuardMs))
        << "no parameter changed";

    // Ctrl+F puts the keyboard focus into the search field: what is typed next shows in it.
    const juce::Image empty = Settled(mScreen, search);
    PressControlF();
    mScreen.PressKeys({XK_b, XK_a, XK_s, XK_s});
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(empty, mScreen.Capture(search)) > 40; },
        kHangGuardMs))
        << "Ctrl+F did not put the typing into the search field";
    EXPECT_TRUE(KvTest::WriteShot(mScreen.Capture(editor.Window()), "browser-hosted-search.png"));
}
} // namespace
