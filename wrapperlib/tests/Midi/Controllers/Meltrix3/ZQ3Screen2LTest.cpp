/*
 * Checks the two-line screens and the popup: which message a screen chooses, what its lines say
 * and when it draws. ScreenRig builds a screen from XML attributes under a browser, after which a
 * test changes it through named slots, direct calls or hardware events. Results are read from
 * GetLine, from BuildMessage or from the messages the world has recorded. Drawing is limited by a
 * refresh window: a change inside it is marked and drawn when OnRefreshTimer ends the window,
 * which is why tests call that method before a step that should draw at once.
 */
#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3Screen2L.h"

#include <gtest/gtest.h>

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3EditPresetScreen.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Browser.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/tests/Midi/Controllers/SysexTestRig.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Bytes = std::vector<uint8_t>;
using SysexTest::NamedSlot;

// Joins a message from bytes, a text and more bytes. The text gets no closing zero here, so inTail
// has to begin with it.
Bytes Text(std::initializer_list<uint8_t> inHead, const std::string& inText,
           std::initializer_list<uint8_t> inTail)
{
    Bytes bytes(inHead);
    bytes.insert(bytes.end(), inText.begin(), inText.end());
    bytes.insert(bytes.end(), inTail);
    return bytes;
}

// Built() runs with just the browser in place. Screens come later, through Screen(), which
// therefore has to finish their building itself.
struct ScreenRig : SysexTest::SysexRig
{
    ScreenRig() : mBrowser(Add<ZQ3Browser>("browser", *mManager)) { Built(); }
    // Takes a screen through the steps of a real build: add it, read its attributes, then tell it
    // that all components exist. Messages sent on the way are cleared, so a test sees what it
    // causes itself. The component is named "screen", a name that comes back in logged errors.
    template <typename T> T& Screen(const std::string& inAttributes = {})
    {
        T& screen = AddUnder<T>(mBrowser, "screen", *mManager);
        // rapidxml parses in place and its nodes point into this buffer, so the string must be
        // writable and must outlive the document.
        std::string xml = "<s " + inAttributes + "/>";
        rapidxml::xml_document<char> document;
        document.parse<0>(xml.data());
        SysexShared shared(mManager.get(), mHolder.get());
        screen.ReadScreenAttributes(*document.first_node(), shared);
        screen.OnAllComponentsBuilt(shared);
        ClearSent();
        return screen;
    }
    ZQ3Browser& mBrowser;
};

TEST(ZQ3Screen2L, IconsChooseTheMessage)
{
    struct Case
    {
        const char* mAttributes;
        Bytes mMessage;
    };
    // The left icon leads. With both icons the message is 17, with fields 6 and 7 for the icons; a
    // left icon alone gives 16; a right icon without a left one is dropped and the plain 12 goes
    // out. In the last case the text ends at the line break, the missing second line is sent
    // empty, and the colour FF000000 becomes the bytes 1, 1, 1 in field 5.
    const Case cases[] = {
        {R"(text-l1="A" text-l2="B" icon-left="settings" icon-right="edit")",
         {17, 0, 'A', 0, 1, 0, 0, 3, 'B', 0, 4, 0, 0, 6, 66, 0, 7, 77, 0, 8, 0, 0}},
        {R"(text-l1="A" text-l2="B" icon-right="edit")", {12, 0, 'A', 0, 1, 0, 0, 3, 'B', 0, 4, 0, 0}},
        {R"(text-l1="A" text-l2="B" icon-left="delete" icon-right="none")",
         {16, 0, 'A', 0, 1, 0, 0, 3, 'B', 0, 4, 0, 0, 6, 70, 0}},
        {R"(text-l1="A&#10;more" color-l2="FF000000")",
         {12, 0, 'A', 0, 1, 0, 0, 3, 0, 4, 1, 0, 5, 1, 1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        // A new rig per case, so that the recorded messages are this screen's single one.
        ScreenRig rig;
        auto& screen = rig.Screen<ZQ3Screen2L>(c.mAttributes);
        screen.Display(false);
        EXPECT_EQ(rig.mWorld.Sent(), std::vector<Bytes>{c.mMessage}) << c.mAttributes;
    }
}

TEST(ZQ3Screen2L, LinesKeepTheirFirstLineAndRefuseOtherIndices)
{
    ScreenRig rig;
    auto& screen = rig.Screen<ZQ3Screen2L>();
    // NamedSlot looks the slot up by name, and its template argument gives the slot's signature.
    // The text stops at the line break.
    NamedSlot<void(const std::string&, int)>(screen, "SetLineText")("Top\nhidden", 0);
    EXPECT_EQ(screen.GetLine(0).mText, "Top");
    // The slot draws by itself; no call to Display is needed.
    EXPECT_EQ(rig.mWorld.Sent().size(), 1u);
    const ::Talvesk::Test::LogCapture log("controllers error\n");
    // Lines are numbered 0 and 1. A wrong index is logged and otherwise ignored, and GetLine then
    // answers with a default line.
    screen.SetLineText(2, "x");
    screen.SetLineColour(-1, 0, true);
    EXPECT_EQ(screen.GetLine(5), ZQ3Format::TextLine{});
    EXPECT_EQ(log.Matching("Cannot change line text at index=2 on ZQ3Screen2L screen").size(), 1u);
    EXPECT_EQ(log.Matching("Cannot change line color at index=-1 on ZQ3Screen2L screen").size(), 1u);
    EXPECT_EQ(log.Matching("GetLine with wrong index 5 on ZQ3Screen2L screen").size(), 1u);
}

TEST(ZQ3Screen2L, SplitShortcutRefreshesOnPressAndLateAfterRelease)
{
    ScreenRig rig;
    auto& screen = rig.Screen<ZQ3KeyboardSettingsScreen>();
    const auto shortcut = NamedSlot<void(int)>(screen, "DisplaySplitShortcut");
    shortcut(1);
    EXPECT_EQ(screen.GetLine(1).mText, "PRESS A KEY TO SET SPLIT POINT");
    // A release does not change the text yet: it starts the timer, and the line keeps its prompt
    // until the timer runs out.
    shortcut(0);
    EXPECT_TRUE(screen.isTimerRunning(ZQ3Screen2L::kSplitShortcutTimer));
    EXPECT_EQ(screen.GetLine(1).mText, "PRESS A KEY TO SET SPLIT POINT");
    // A new press within the delay cancels the late refresh.
    shortcut(1);
    EXPECT_FALSE(screen.isTimerRunning(ZQ3Screen2L::kSplitShortcutTimer));
    shortcut(0);
    // Calls the timer's callback directly, so the test does not wait for the delay. The callback
    // also stops the timer, which makes the refresh happen once per release.
    screen.timerCallback(ZQ3Screen2L::kSplitShortcutTimer);
    EXPECT_FALSE(screen.isTimerRunning(ZQ3Screen2L::kSplitShortcutTimer));
    EXPECT_EQ(screen.GetLine(1).mText, "EDITING PRESET");
}

TEST(ZQ3BrowsePresetsScreen, SelectedIconAndEncoder)
{
    ScreenRig rig;
    auto& screen = rig.Screen<ZQ3BrowsePresetsScreen>();
    const auto select = NamedSlot<void(int)>(screen, "SetSelectedIcon");
    // 1 and 2 are kept, while 3 and -1 become 0. The 1 stands between the two refused values so
    // that the last 0 cannot be left over from the 3.
    for (const auto& [given, stored] : {std::pair{2, 2}, {3, 0}, {1, 1}, {-1, 0}})
    {
        select(given);
        EXPECT_EQ(screen.GetSelectedIcon(), stored) << given;
    }
    HardwareEvent turn = HardwareEvent::Of(HardwareEvent::kBrowseTurn, -2);
    EXPECT_TRUE(screen.DispatchEvent(turn));
    // The press is taken without a request of its own: the list below holds just the turn's -2.
    HardwareEvent click = HardwareEvent::Of(HardwareEvent::kBrowseClick);
    click.mFlag = true;
    EXPECT_TRUE(screen.DispatchEvent(click));
    EXPECT_EQ(rig.mWorld.mRequests, std::vector<std::string>{"BrowsePresetAt -2"});
}

TEST(ZQ3BrowsePresetsScreen, LinesShowTheLoadedPresetsParts)
{
    ScreenRig rig;
    rig.mWorld.mCurrent.mId.mName = "Duo";
    rig.mWorld.mCurrent.mId.mInstrumentId = 60;
    rig.mWorld.mCurrent.mId.mType = "Keys";
    rig.mWorld.mCurrent.mPartIds.resize(2);
    rig.mWorld.mCurrent.mPartIds[0].mInstrumentId = 5;
    rig.mWorld.mCurrent.mPartIds[1].mInstrumentId = 9;
    // The preset was edited directly in the world, so the manager has to read it again before the
    // screen shows it.
    rig.mManager->RefreshCurrentPreset(false);
    auto& screen = rig.Screen<ZQ3BrowsePresetsScreen>();
    // A modified copy is marked by a star after the name, so "Duo" becomes "Duo*".
    rig.mManager->SetPresetModifiedCopy(true);
    screen.UpdateScreenContent(false);
    EXPECT_EQ(screen.GetLine(0).mText, "Duo*");
    EXPECT_EQ(screen.GetLine(1).mText, "Keys");
    // With two parts loaded, both icon places are filled.
    EXPECT_EQ(screen.GetLeftIcon(), std::optional<ZQ3Format::Icon>(16));
    EXPECT_EQ(screen.GetRightIcon(), std::optional<ZQ3Format::Icon>(58));
}

TEST(ZQ3KeyboardSettingsScreen, SlotsAndTheIdleEncoder)
{
    ScreenRig rig;
    auto& screen = rig.Screen<ZQ3KeyboardSettingsScreen>(R"(color-l2="FF102030")");
    const auto setParam = NamedSlot<void(int, int)>(screen, "SetControlActiveParam");
    const auto setValue = NamedSlot<void(const std::string&, int, int)>(screen, "SetParamValue");
    {
        // The capture has its own block, so it covers the two refused calls and nothing after
        // them.
        const ::Talvesk::Test::LogCapture log("controllers error\n");
        setParam(0, 5);
        EXPECT_EQ(log.Matching("[SYXML] ZQ3 Param Control Screen screen - Trying to set an active "
                               "parameter that does not exists 5 for control 0")
                      .size(),
                  1u);
        // This page has no control 2, although the edit preset screen does.
        NamedSlot<void(int)>(screen, "SetActiveControl")(2);
        EXPECT_EQ(log.Matching("Trying to update the active control with a non existing value 2")
                      .size(),
                  1u);
    }
    // Neither refused call has left a trace: control 0 is still idle. An idle screen takes the
    // encoder's turn itself.
    EXPECT_TRUE(screen.IsControlIdle(0));
    EXPECT_TRUE(screen.DispatchEvent(HardwareEvent::Of(HardwareEvent::kBrowseTurn, 1)));

    setValue("C3", 0, 0); // the active parameter is not 1: ignored
    EXPECT_EQ(screen.GetControlValueText(0), "");
    setParam(0, 1);
    // With an active parameter the screen leaves the turn unhandled.
    EXPECT_FALSE(screen.DispatchEvent(HardwareEvent::Of(HardwareEvent::kBrowseTurn, 1)));
    setValue("C3", 0, 0);
    EXPECT_EQ(screen.GetControlValueText(0), "C3");
    EXPECT_EQ(screen.GetLine(0).mText, "C3");
    EXPECT_EQ(screen.GetLine(1).mText, "LOW KEY");
    EXPECT_TRUE(screen.GetLine(1).mHasColour);
    screen.OnRefreshTimer();
    screen.Display(false);
    EXPECT_EQ(rig.mWorld.Sent().back()[0], 14); // the parameter layout
    // The keyboard settings page keeps the back button for its description.
    screen.SetBackLeavesPage(false);
    HardwareEvent back = HardwareEvent::Of(HardwareEvent::kBackButton);
    back.mFlag = true;
    EXPECT_FALSE(screen.DispatchEvent(back));
}

TEST(ZQ3EditPresetScreen, EachControlAndParameterShowsItsTwoLines)
{
    struct Case
    {
        int mControl, mParam;
        const char* mLine0;
        const char* mLine1;
        uint8_t mMessage;
    };
    // Parameter 0 is the idle state: fixed texts, message 16 and a left icon. Another parameter
    // shows the control's value above the parameter's name in message 14, without that icon.
    // Parameter numbers mean different things per control: 1 is "PAN" on control 0 but "BASS" on
    // control 2.
    const Case cases[] = {
        {0, 0, "EDIT PRESET", "EDITING PART 1", 16}, {1, 0, "EDIT PRESET", "EDITING PART 2", 16},
        {2, 0, "EDIT PRESET", "EDITING MASTER", 16}, {0, 1, "value 0", "PAN", 14},
        {1, 2, "value 1", "VOLUME", 14},             {0, 3, "value 0", "", 14},
        {2, 1, "value 2", "BASS", 14},               {2, 2, "value 2", "MID", 14},
        {2, 3, "value 2", "TREBLE", 14},             {2, 4, "value 2", "VOLUME", 14},
    };
    for (const Case& c : cases)
    {
        ScreenRig rig;
        auto& screen = rig.Screen<ZQ3EditPresetScreen>(R"(color-l1="FF000000")");
        for (int control = 0; control < 3; ++control)
            screen.SetControlValueText(control, "value " + std::to_string(control));
        NamedSlot<void(int)>(screen, "SetActiveControl")(c.mControl);
        NamedSlot<void(int, int)>(screen, "SetControlActiveParam")(c.mControl, c.mParam);
        EXPECT_EQ(screen.GetLine(0).mText, c.mLine0) << c.mControl << "/" << c.mParam;
        EXPECT_EQ(screen.GetLine(1).mText, c.mLine1) << c.mControl << "/" << c.mParam;
        // The colour given by color-l1 belongs to the idle texts and is not used for a value.
        EXPECT_EQ(screen.GetLine(0).mHasColour, c.mParam == 0);
        EXPECT_EQ(screen.BuildMessage()[0], c.mMessage);
        EXPECT_EQ(screen.GetLeftIcon(), c.mParam == 0 ? std::optional<ZQ3Format::Icon>(77)
                                                      : std::nullopt);
    }
    ScreenRig rig;
    auto& screen = rig.Screen<ZQ3EditPresetScreen>();
    // Indices outside 0 to 2 are answered, not refused: control 3 reads as parameter 5 and not
    // idle, and control -1 has an empty value.
    EXPECT_EQ(screen.GetControlActiveParam(3), 5);
    EXPECT_FALSE(screen.IsControlIdle(3));
    EXPECT_EQ(screen.GetControlValueText(-1), "");
    EXPECT_EQ(screen.GetParamName(2, 0), "");
    EXPECT_EQ(screen.GetParamName(0, 3), "");
}

TEST(ZQ3EditPresetScreen, ANewValueOfTheActiveControlShowsAtOnce)
{
    ScreenRig rig;
    auto& screen = rig.Screen<ZQ3EditPresetScreen>();
    NamedSlot<void(int, int)>(screen, "SetControlActiveParam")(1, 2);
    NamedSlot<void(int)>(screen, "SetActiveControl")(1);
    // Ends the window opened by the setup, so the next real change draws at once.
    screen.OnRefreshTimer();
    const uint32_t draws = screen.GetDrawCount();
    screen.SetControlValueText(1, "");
    EXPECT_EQ(screen.GetDrawCount(), draws); // unchanged: nothing happens
    screen.SetControlValueText(1, "-3 dB");
    EXPECT_EQ(screen.GetLine(0).mText, "-3 dB");
    EXPECT_EQ(screen.GetDrawCount(), draws + 1);
    // Within the refresh window a second change is only marked, then drawn at its end.
    screen.SetControlValueText(0, "Left");
    EXPECT_EQ(screen.GetLine(0).mText, "-3 dB");
    // The value went to control 0 although control 1 was made active, and it still asks for a
    // redraw.
    EXPECT_TRUE(screen.IsRefreshPending());
    screen.OnRefreshTimer();
    EXPECT_EQ(screen.GetDrawCount(), draws + 2);
}

TEST(ZQ3Popup, EventsAsMessages)
{
    ScreenRig rig;
    auto& popup = rig.Screen<ZQ3Popup>(R"(text-l1="Split" text-l2="x")");
    // Nothing is drawn before an event asks for it.
    popup.Display(false);
    EXPECT_TRUE(rig.mWorld.Sent().empty());

    // The type decides which kind of event the popup answers.
    popup.SetType(ZQ3Popup::kSplitPoint);
    HardwareEvent split = HardwareEvent::Of(HardwareEvent::kSplitPoint);
    // MIDI notes end at 127, so 128 has no note name and nothing follows "Split ".
    split.mByte = 128;
    split.mFlag = true;
    EXPECT_TRUE(popup.DispatchEvent(split));
    EXPECT_EQ(rig.mWorld.Sent().back(), Text({24, 0}, "Split ", {0, 1, 0, 0, 3, 'O', 'N', 0, 4, 0, 0}));
    split.mByte = 60;
    // The window is ended before the messages are cleared, so a late draw of the previous event is
    // not taken for the next one.
    popup.OnRefreshTimer();
    rig.ClearSent();
    EXPECT_TRUE(popup.DispatchEvent(split));
    popup.OnRefreshTimer();
    EXPECT_EQ(rig.mWorld.Sent().back(), Text({24, 0}, "Split C3", {0, 1, 0, 0, 3, 'O', 'N', 0, 4, 0, 0}));

    popup.SetType(ZQ3Popup::kTransposition);
    HardwareEvent transposition = HardwareEvent::Of(HardwareEvent::kPartTransposition, 2, -2);
    transposition.mText = "-2";
    popup.OnRefreshTimer();
    EXPECT_TRUE(popup.DispatchEvent(transposition));
    const Bytes last = rig.mWorld.Sent().back();
    EXPECT_EQ(last[0], 27);
    // The message ends with the zero that closes the field before, then field 6 with the value 81
    // and its own closing zero.
    EXPECT_EQ(Bytes(last.end() - 4, last.end()), (Bytes{0, 6, 81, 0}));
    EXPECT_FALSE(popup.DispatchEvent(split)); // not this popup's kind any more

    popup.SetType(ZQ3Popup::kParamValue);
    NamedSlot<void(const std::string&)>(popup, "SetParamValueColor")("FF000000");
    EXPECT_EQ(popup.GetValueColour(), 0xFF000000u);
    // "red" is not a hexadecimal colour, so the fallback replaces the colour set before.
    NamedSlot<void(const std::string&)>(popup, "SetParamValueColor")("red");
    EXPECT_EQ(popup.GetValueColour(), ZQ3Popup::kFallbackValueColour);
    NamedSlot<void(const std::string&)>(popup, "SetParamValueColor")("FF000000");
    const std::string name = "Cutoff\nlong";
    HardwareEvent param = HardwareEvent::Of(HardwareEvent::kParamChange);
    param.mName = name;
    param.mText = "42";
    param.mByte = 42;
    param.mFlag = true;
    popup.OnRefreshTimer();
    EXPECT_TRUE(popup.DispatchEvent(param));
    // The name is cut at its line break. Field 0 carries the value as text and field 2 the byte
    // 42, and the colour FF000000 goes out as 1, 1, 1 in field 4.
    EXPECT_EQ(rig.mWorld.Sent().back(),
              Text({29, 0, '4', '2', 0, 1}, "Cutoff", {0, 2, 42, 0, 3, 1, 0, 4, 1, 1, 1, 0}));
}
} // namespace
} // namespace Talvesk::WrapperLib
