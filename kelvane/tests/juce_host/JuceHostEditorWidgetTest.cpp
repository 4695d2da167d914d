// The hosted editor's controls as a musician plays them on the virtual X server: a knob follows
// its own drag, goes back to its default on a double click and steps with the wheel, each edit
// inside a gesture the host sees; a box shows the item just picked from its menu, and the menu
// scales with the editor; every effect type shows its name and its screen; opening the editor
// and loading a preset from it edit nothing; a fresh instance shows its default preset's name
// once.
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/juce_host/JuceHostEditorRig.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/GlDriverPin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
namespace KvTest = ::Talvesk::Test;

// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// The colours of the bundle's GUI description: the panels' and the screens' background.
const juce::Colour kPanel(0xFF2A2F37);
const juce::Colour kScreenBackground(0xFF0E1114);

using KvTest::HostedEditor;

// The pointer out of the way, so that no hover mark or tooltip covers what is read next.
void ParkPointer(KvTest::ScreenConnection& ioScreen, const HostedEditor& inEditor)
{
    ioScreen.Move(inEditor.Window().getBottomRight() + juce::Point<int>(20, 20));
    KvTest::PumpMessages(400);
}

// A picture of inBox once it has stopped changing (a frame may be on its way).
juce::Image SettledPicture(KvTest::ScreenConnection& ioScreen, juce::Rectangle<int> inBox)
{
    return KvTest::SettledCapture(ioScreen, inBox, kHangGuardMs);
}

// The window a click on inBox opened: shown now, not before, and tall enough for inItems rows.
std::optional<juce::Rectangle<int>> NewWindow(const std::vector<juce::Rectangle<int>>& inBefore,
                                              const std::vector<juce::Rectangle<int>>& inNow,
                                              int inItems)
{
    std::optional<juce::Rectangle<int>> found;
    for (const auto& window : inNow)
        if (std::find(inBefore.begin(), inBefore.end(), window) == inBefore.end() &&
            window.getHeight() >= 8 * inItems &&
            (!found || window.getHeight() > found->getHeight()))
            found = window;
    return found;
}

// The rows of a menu's column at inX that the item under the pointer at inAt highlights; empty
// when none is.
juce::Range<int> HighlightedRows(KvTest::ScreenConnection& ioScreen, juce::Rectangle<int> inMenu,
                                 int inX, juce::Point<int> inAt)
{
    const juce::Rectangle<int> column(inX, inMenu.getY(), 1, inMenu.getHeight());
    // Outside the menu nothing is highlighted.
    ioScreen.Move({inMenu.getRight() + 20, inAt.y});
    KvTest::PumpMessages(150);
    const juce::Image plain = ioScreen.Capture(column);
    ioScreen.Move(inAt);
    KvTest::PumpMessages(150);
    const juce::Image lit = ioScreen.Capture(column);
    int first = -1, last = -1;
    for (int y = 0; y < plain.getHeight(); ++y)
        if (plain.getPixelAt(0, y) != lit.getPixelAt(0, y))
        {
            first = first < 0 ? y : first;
            last = y;
        }
    return first < 0 ? juce::Range<int>() : juce::Range<int>(first, last + 1) + inMenu.getY();
}

// A menu that was shown: its box and the distance between its items.
struct ShownMenu
{
    juce::Rectangle<int> mBox;
    int mRowPitch = 0;
};

// Opens the menu of the box and picks item inItem of its inItems (rows of one height, below
// whatever heading): the rows are found from the highlight of the last two items. None when no
// menu opened.
std::optional<ShownMenu> PickFromMenu(KvTest::ScreenConnection& ioScreen,
                                      juce::Rectangle<int> inBox, int inItem, int inItems)
{
    const auto before = ioScreen.ShownWindows();
    ioScreen.Click(inBox.getCentre());
    std::optional<juce::Rectangle<int>> menu;
    if (!KvTest::PumpUntil(
            [&]
            {
                menu = NewWindow(before, ioScreen.ShownWindows(), inItems);
                return menu.has_value();
            },
            kHangGuardMs))
        return std::nullopt;
    // A menu takes a release as a choice only a moment after it opened.
    KvTest::PumpMessages(400);
    const int x = menu->getX() + menu->getWidth() * 9 / 10;
    const juce::Range<int> last = HighlightedRows(ioScreen, *menu, x, {x, menu->getBottom() - 3});
    // The row above the last one: just above its highlight.
    const juce::Range<int> above = HighlightedRows(ioScreen, *menu, x, {x, last.getStart() - 3});
    const int pitch = last.getStart() - above.getStart();
    const juce::Point<int> item(x, (last.getStart() + last.getEnd()) / 2 -
                                       (inItems - 1 - inItem) * pitch);
    ioScreen.Move(item);
    KvTest::PumpMessages(150);
    EXPECT_TRUE(KvTest::WriteShot(ioScreen.Capture(menu->getUnion(inBox)),
                                  "widget-menu-of-" + std::to_string(inItems) + ".png"));
    ioScreen.Click(item);
    KvTest::PumpUntil(
        [&]
        {
            const auto shown = ioScreen.ShownWindows();
            return std::find(shown.begin(), shown.end(), *menu) == shown.end();
        },
        kHangGuardMs);
    KvTest::PumpMessages(300);
    return ShownMenu{*menu, pitch};
}

// The cases share the server's one pointer: they run one after the other in this program.
class JuceHostEditorWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KvTest::kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
    }
    // The bundle's editor opened in mEditor.
    bool OpenEditor(const std::string& inBundle)
    {
        mEditor = std::make_unique<HostedEditor>(inBundle);
        return mEditor->Instance() != nullptr && mEditor->Open(mScreen);
    }

    KvTest::ScreenConnection mScreen;
    std::unique_ptr<HostedEditor> mEditor;
};

struct KnobCase
{
    const char* mParam;
    // The description's default.
    float mDefault;
    // Pixels the drag goes down (negative: up).
    int mDragDown;
};

// A drag moves the knob on screen; a double click puts the value back to the default and the knob
// where it was; wheel notches upwards raise the value. Each reaches the host in a gesture.
void CheckKnob(KvTest::ScreenConnection& ioScreen, HostedEditor& ioEditor, const KnobCase& inCase)
{
    SCOPED_TRACE(inCase.mParam);
    juce::AudioProcessorParameter* param = ioEditor.Param(inCase.mParam);
    ASSERT_NE(param, nullptr);
    const auto knob = ioEditor.ControlOf(inCase.mParam);
    ASSERT_TRUE(knob.has_value());
    ASSERT_NEAR(param->getValue(), inCase.mDefault, 1e-4f);
    KvTest::HostSide host;
    param->addListener(&host);
    ParkPointer(ioScreen, ioEditor);
    const juce::Image atDefault = SettledPicture(ioScreen, *knob);

    const juce::Point<int> centre = knob->getCentre();
    ioScreen.Drag(centre, centre + juce::Point<int>(0, inCase.mDragDown));
    EXPECT_TRUE(KvTest::PumpUntil([&] { return host.mGestureEnds.load() > 0; }, kHangGuardMs));
    EXPECT_GE(host.mGestureStarts.load(), 1);
    EXPECT_GT(host.mEdits.load(), 0);
    EXPECT_GT(std::fabs(param->getValue() - inCase.mDefault), 0.1f);
    ParkPointer(ioScreen, ioEditor);
    const juce::Image dragged = SettledPicture(ioScreen, *knob);
    EXPECT_TRUE(
        KvTest::WriteShot(dragged, std::string("widget-dragged-") + inCase.mParam + ".png"));
    EXPECT_GT(KvTest::VisiblyDifferingPixels(atDefault, dragged), knob->getWidth() * knob->getHeight() / 50)
        << "the knob stayed where it was after its own drag";

    host.Reset();
    ioScreen.DoubleClick(centre);
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] { return std::fabs(param->getValue() - inCase.mDefault) < 1e-4f; }, kHangGuardMs))
        << "a double click left the value at " << param->getValue();
    EXPECT_EQ(host.mGestureStarts.load(), host.mGestureEnds.load());
    EXPECT_GE(host.mGestureStarts.load(), 3) << "the reset has no gesture of its own";
    ParkPointer(ioScreen, ioEditor);
    EXPECT_EQ(KvTest::VisiblyDifferingPixels(atDefault, SettledPicture(ioScreen, *knob)), 0)
        << "the knob does not show the default again";

    host.Reset();
    ioScreen.Wheel(centre, 3);
    EXPECT_TRUE(KvTest::PumpUntil([&] { return host.mGestureEnds.load() >= 3; }, kHangGuardMs))
        << host.mGestureEnds.load() << " gestures ended";
    EXPECT_EQ(host.mGestureStarts.load(), host.mGestureEnds.load());
    EXPECT_GT(param->getValue(), inCase.mDefault);
    ParkPointer(ioScreen, ioEditor);
    const juce::Image wheeled = SettledPicture(ioScreen, *knob);
    EXPECT_GT(KvTest::VisiblyDifferingPixels(atDefault, wheeled), 0) << "the wheel did not turn the knob";
    param->removeListener(&host);
    param->setValueNotifyingHost(inCase.mDefault);
}

TEST_F(JuceHostEditorWidget, KnobsFollowTheirDragResetOnDoubleClickAndStepWithTheWheel)
{
    ASSERT_TRUE(OpenEditor(BuildPaths::kKelvaneBundle));
    KvTest::ScreenConnection& screen = mScreen;
    HostedEditor& editor = *mEditor;
    const KnobCase cases[] = {{"KelvaneVCF_Freq", 0.85f, 120}, {"KelvaneVCF_Res", 0.0f, -120}};
    for (const KnobCase& knob : cases)
        CheckKnob(screen, editor, knob);
}

// The effect types of a slot in the order of their items, with their screens' titles.
const char* const kEffectKinds[] = {
    "Reverb",  "Delay",     "TapeEcho",   "OctaverDelay",        "Chorus",     "CorvelChorus",
    "Flanger", "Phaser",    "Compressor", "MultibandCompressor", "BitCrusher", "MultiModeFilter",
    "ParamEq", "StereoPan", "Distortion", "FlangerBelLite"};
constexpr int kEffectItems = 17;

// Share of the pixels within inDistance (per channel) of inColour.
double ShareNear(const juce::Image& inImage, juce::Colour inColour, int inDistance)
{
    int near = 0;
    for (int y = 0; y < inImage.getHeight(); ++y)
        for (int x = 0; x < inImage.getWidth(); ++x)
        {
            const juce::Colour c = inImage.getPixelAt(x, y);
            near += std::abs(c.getRed() - inColour.getRed()) <= inDistance &&
                            std::abs(c.getGreen() - inColour.getGreen()) <= inDistance &&
                            std::abs(c.getBlue() - inColour.getBlue()) <= inDistance
                        ? 1
                        : 0;
        }
    return static_cast<double>(near) / std::max(1, inImage.getWidth() * inImage.getHeight());
}

// Share of the pixels clearly brighter than the screen's background: what is drawn on it.
double ShareDrawn(const juce::Image& inImage)
{
    int drawn = 0;
    for (int y = 0; y < inImage.getHeight(); ++y)
        for (int x = 0; x < inImage.getWidth(); ++x)
            drawn += inImage.getPixelAt(x, y).getPerceivedBrightness() -
                                 kScreenBackground.getPerceivedBrightness() >
                             0.2f
                         ? 1
                         : 0;
    return static_cast<double>(drawn) / std::max(1, inImage.getWidth() * inImage.getHeight());
}

TEST_F(JuceHostEditorWidget, EachEffectTypeShowsItsNameAndItsScreen)
{
    ASSERT_TRUE(OpenEditor(BuildPaths::kKelvaneBundle));
    KvTest::ScreenConnection& screen = mScreen;
    HostedEditor& editor = *mEditor;
    juce::AudioProcessorParameter* type = editor.Param("FX1_ModuleType");
    ASSERT_NE(type, nullptr);
    const auto box = editor.ControlOf("FX1_ModuleType");
    ASSERT_TRUE(box.has_value());
    ParkPointer(screen, editor);
    juce::Image previousBox = SettledPicture(screen, *box);
    for (int k = 1; k < kEffectItems; ++k)
    {
        const std::string kind = kEffectKinds[k - 1];
        SCOPED_TRACE(kind);
        ASSERT_TRUE(PickFromMenu(screen, *box, k, kEffectItems).has_value()) << "no menu opened";
        EXPECT_NEAR(type->getValue(), static_cast<float>(k) / (kEffectItems - 1), 1e-4f);
        ParkPointer(screen, editor);
        const juce::Image picked = SettledPicture(screen, *box);
        EXPECT_GT(KvTest::VisiblyDifferingPixels(previousBox, picked), 0)
            << "the type box still shows the type before";
        const auto area = editor.Titled(juce::String("Effects FX1 ") + kind + " Screen");
        ASSERT_TRUE(area.has_value());
        const juce::Image shown = SettledPicture(screen, *area);
        EXPECT_TRUE(KvTest::WriteShot(shown, "widget-effect-" + kind + ".png"));
        const auto panel = editor.Titled(juce::String("Effects FX1 ") + kind + " Panel");
        ASSERT_TRUE(panel.has_value());
        EXPECT_TRUE(KvTest::WriteShot(screen.Capture(panel->withLeft(box->getX())),
                                      "widget-effect-" + kind + "-panel.png"));
        EXPECT_LT(ShareNear(shown, kPanel, 6), 0.1) << "the screen shows the panel";
        EXPECT_GT(ShareNear(shown, kScreenBackground, 6), 0.3) << "no screen background";
        EXPECT_GT(ShareDrawn(shown), 0.004) << "nothing drawn on the screen";

        // The type set by the host instead shows the same box.
        type->setValueNotifyingHost(0.0f);
        KvTest::PumpMessages(300);
        type->setValueNotifyingHost(static_cast<float>(k) / (kEffectItems - 1));
        ParkPointer(screen, editor);
        EXPECT_EQ(KvTest::VisiblyDifferingPixels(picked, SettledPicture(screen, *box)), 0)
            << "the box shows another text than for the same type set by the host";
        previousBox = picked;
    }
}
} // namespace

// The editor's sizes as the GUI Size items list them; the reference grid is 1500 wide.
struct SizeItem
{
    int mItem;
    int mWidth;
};
constexpr int kSizeItems = 3;
constexpr SizeItem k60{0, 900};
constexpr SizeItem k80{1, 1200};

// Picks a size from the size box's menu and waits for the window to take it; the menu shown.
std::optional<ShownMenu> PickSize(KvTest::ScreenConnection& ioScreen, HostedEditor& ioEditor,
                                  SizeItem inSize)
{
    const auto box = ioEditor.ControlOf("GUI Size");
    if (!box)
        return std::nullopt;
    auto menu = PickFromMenu(ioScreen, *box, inSize.mItem, kSizeItems);
    const bool sized = KvTest::PumpUntil(
        [&] { return ioEditor.Window().getWidth() == inSize.mWidth; }, kHangGuardMs);
    EXPECT_TRUE(sized) << ioEditor.Window().toString();
    return sized ? menu : std::nullopt;
}

juce::Image SizeBoxPicture(KvTest::ScreenConnection& ioScreen, const HostedEditor& inEditor)
{
    ParkPointer(ioScreen, inEditor);
    return SettledPicture(ioScreen, *inEditor.ControlOf("GUI Size"));
}

// The size box shows the size just picked, as the editor opened at that size shows it; the
// menu's rows follow the editor's size and keep about the height of the box they open from.
TEST_F(JuceHostEditorWidget, TheSizeBoxShowsThePickAndMenusScaleWithTheEditor)
{
    ASSERT_TRUE(OpenEditor(BuildPaths::kKelvaneBundle));
    KvTest::ScreenConnection& screen = mScreen;
    HostedEditor& editor = *mEditor;
    // The largest size that fits the test server's screen.
    ASSERT_EQ(editor.Window().getWidth(), k80.mWidth);
    ASSERT_TRUE(editor.ControlOf("GUI Size").has_value());
    const juce::Image at80 = SizeBoxPicture(screen, editor);
    const int boxHeight80 = editor.ControlOf("GUI Size")->getHeight();

    const auto menu80 = PickSize(screen, editor, k60);
    ASSERT_TRUE(menu80.has_value());
    const juce::Image picked60 = SizeBoxPicture(screen, editor);
    EXPECT_TRUE(KvTest::WriteShot(screen.Capture(editor.Window()), "widget-size-60.png"));
    editor.Close();
    ASSERT_TRUE(editor.Open(screen));
    ASSERT_EQ(editor.Window().getWidth(), k60.mWidth) << "the size was not kept";
    EXPECT_EQ(KvTest::VisiblyDifferingPixels(picked60, SizeBoxPicture(screen, editor)), 0)
        << "after the pick the box did not show 60 %";

    const auto menu60 = PickSize(screen, editor, k80);
    ASSERT_TRUE(menu60.has_value());
    EXPECT_EQ(KvTest::VisiblyDifferingPixels(at80, SizeBoxPicture(screen, editor)), 0)
        << "after the pick the box did not show 80 %";

    RecordProperty("MenuRowPitch60", menu60->mRowPitch);
    RecordProperty("MenuRowPitch80", menu80->mRowPitch);
    const double ratio = static_cast<double>(menu60->mRowPitch) / menu80->mRowPitch;
    EXPECT_NEAR(ratio, 0.75, 0.1) << menu60->mRowPitch << " px rows at 60 %, " << menu80->mRowPitch
                                  << " px at 80 %";
    EXPECT_GE(menu80->mRowPitch, boxHeight80 * 0.7);
    EXPECT_LE(menu80->mRowPitch, boxHeight80 * 1.6)
        << "rows of the menu opened from a box " << boxHeight80 << " px high";
}

// Every parameter of an instance as the host hears it.
class AllParameters
{
public:
    explicit AllParameters(juce::AudioPluginInstance& ioInstance)
    {
        for (auto* param : ioInstance.getParameters())
        {
            param->addListener(&mHost);
            mParams.push_back(param);
        }
    }
    ~AllParameters()
    {
        for (auto* param : mParams)
            param->removeListener(&mHost);
    }
    AllParameters(const AllParameters&) = delete;
    AllParameters& operator=(const AllParameters&) = delete;
    KvTest::HostSide& Host() { return mHost; }

private:
    KvTest::HostSide mHost;
    std::vector<juce::AudioProcessorParameter*> mParams;
};

// The installed product (its factory library), the editor opened over an instance, then the
// next preset loaded with the editor's own button: no gesture reaches the host, and the
// product logs no host edit, all through.
TEST_F(JuceHostEditorWidget, OpeningTheEditorAndLoadingAPresetFromItEditNothing)
{
    KvTest::ScreenConnection& screen = mScreen;
    Talvesk::Kelvane::FactoryTest::InstalledCopy install;
    // The product logs every host edit on this channel.
    std::ofstream(install.Bundle() / "Contents" / "Resources" / "log.conf", std::ios::app)
        << "parameters notice\n";
    {
        HostedEditor editor(install.Bundle().string());
        ASSERT_NE(editor.Instance(), nullptr);
        AllParameters params(*editor.Instance());
        ASSERT_TRUE(editor.Open(screen));
        KvTest::PumpMessages(1000);
        EXPECT_EQ(params.Host().mGestureStarts.load(), 0) << "gestures while the editor opened";
        EXPECT_EQ(params.Host().mEdits.load(), 0) << "edits while the editor opened";

        const auto name = editor.Titled("PresetMultiLoader_Preset_Single1");
        const auto next = editor.Titled("PresetMultiLoader_Button_next1");
        ASSERT_TRUE(name.has_value() && next.has_value());
        ParkPointer(screen, editor);
        const juce::Image before = SettledPicture(screen, *name);
        screen.Click(next->getCentre());
        ParkPointer(screen, editor);
        EXPECT_TRUE(KvTest::PumpUntil(
            [&] { return KvTest::VisiblyDifferingPixels(before, screen.Capture(*name)) > 0; },
            kHangGuardMs))
            << "the next preset's name never showed";
        KvTest::PumpMessages(1000);
        EXPECT_TRUE(KvTest::WriteShot(screen.Capture(editor.Window()), "widget-next-preset.png"));
        EXPECT_EQ(params.Host().mGestureStarts.load(), 0) << "gestures while the preset loaded";
        editor.Close();
    }
    KvTest::PumpMessages(200);
    const auto edits = install.LogLinesWith("[performEdit]");
    EXPECT_TRUE(edits.empty()) << edits.size() << " host edits, the first: " << edits.front();
}

// The pixels of a name box's inside that stand out from its own background (the colour at its
// left end, where a centred name never reaches): the ink of the name it shows.
static int NameInk(const juce::Image& inBox)
{
    const juce::Rectangle<int> inside = inBox.getBounds().reduced(4);
    if (inside.isEmpty())
        return 0;
    const juce::Colour background = inBox.getPixelAt(inside.getX(), inside.getCentreY());
    int ink = 0;
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
        {
            const juce::Colour c = inBox.getPixelAt(x, y);
            ink += std::abs(c.getRed() - background.getRed()) > 40 ||
                           std::abs(c.getGreen() - background.getGreen()) > 40 ||
                           std::abs(c.getBlue() - background.getBlue()) > 40
                       ? 1
                       : 0;
        }
    return ink;
}

// A fresh instance plays the start-up default "Init": the loader's name box shows a name from
// the first picture on, and again when the editor is opened a second time, and the loader logs
// the default as the current preset. The toolbar's list entry beside it shows its glyph, not a
// second copy of the name: it looks the same whichever preset plays.
TEST_F(JuceHostEditorWidget, AFreshInstanceShowsItsDefaultPresetsNameOnce)
{
    KvTest::ScreenConnection& screen = mScreen;
    Talvesk::Kelvane::FactoryTest::InstalledCopy install;
    std::ofstream(install.Bundle() / "Contents" / "Resources" / "log.conf", std::ios::app)
        << "gui notice\n";
    {
        HostedEditor editor(install.Bundle().string());
        ASSERT_NE(editor.Instance(), nullptr);
        for (const char* round : {"first", "second"})
        {
            SCOPED_TRACE(round);
            ASSERT_TRUE(editor.Open(screen));
            const auto name = editor.Titled("PresetMultiLoader_Preset_Single1");
            const auto entry = editor.Titled("Toolbar_Preset_Preset");
            ASSERT_TRUE(name.has_value() && entry.has_value());
            ParkPointer(screen, editor);
            EXPECT_GT(NameInk(SettledPicture(screen, *name)), 20) << "the loader's name box is blank";
            EXPECT_TRUE(KvTest::WriteShot(screen.Capture(editor.Window().withHeight(
                                              juce::roundToInt(70 * editor.Scale()))),
                                          std::string("widget-fresh-name-") + round + ".png"));
            editor.Close();
        }
        ASSERT_TRUE(editor.Open(screen));
        const auto name = editor.Titled("PresetMultiLoader_Preset_Single1");
        const auto next = editor.Titled("PresetMultiLoader_Button_next1");
        const auto entry = editor.Titled("Toolbar_Preset_Preset");
        ASSERT_TRUE(name.has_value() && next.has_value() && entry.has_value());
        ParkPointer(screen, editor);
        const juce::Image nameBefore = SettledPicture(screen, *name);
        const juce::Image entryBefore = SettledPicture(screen, *entry);
        EXPECT_GT(NameInk(entryBefore), 20) << "the list entry shows no glyph";
        screen.Click(next->getCentre());
        ParkPointer(screen, editor);
        ASSERT_TRUE(KvTest::PumpUntil(
            [&] { return KvTest::VisiblyDifferingPixels(nameBefore, screen.Capture(*name)) > 0; },
            kHangGuardMs))
            << "the next preset's name never showed";
        KvTest::PumpMessages(1000);
        EXPECT_EQ(KvTest::VisiblyDifferingPixels(entryBefore, SettledPicture(screen, *entry)), 0)
            << "the list entry shows the preset's name";
        editor.Close();
    }
    KvTest::PumpMessages(200);
    const auto current = install.LogLinesWith("the current preset has changed");
    ASSERT_FALSE(current.empty());
    EXPECT_NE(current.front().find("p : Init sd"), std::string::npos) << current.front();
}
