// A part slot's instrument GUI inside the product's main GUI: its toolbars and settings panel
// moved into the main GUI's areas and given back, the tooltip link, the root's connections, the
// GUI following the part's instrument, and the NKS host's key colours once the editor is up.
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/timing/ScopedTimer.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/widgets/MessageManager.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "wrapperlib/src/GUI/SlotGuiGraft.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Remote/NKSHostNotifier.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;
namespace T = ::Talvesk::Test;
using Steinberg::kResultOk;

// The main GUI with slot 1's areas; AREA_W is the specific toolbar area's width.
std::string MainGui(int inToolbarAreaWidth, int inBottomAreaWidth)
{
    // The raw string is cut at two places so the area widths can be spliced in; the rest is fixed.
    // "Settings Slot 1 Content" starts only 10 high and 250 wide, so growth to the instrument's
    // panel height and stretching of the panel to 250 are both visible in the checks.
    return R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="800" h="500"/></resolutions>
  <sharedcomponents><messagemanager x="0" y="0" w="100" h="20"/></sharedcomponents>
  <components x="0" y="0" w="800" h="500">
    <smartcomponent title="Main Panel" x="0" y="460" w="10" h="10"/>
    <smartcomponent title="Slot 1 Toolbar_Specific" x="0" y="0" w=")" +
           std::to_string(inToolbarAreaWidth) + R"(" h="40"/>
    <smartcomponent title="Slot 1 Toolbar_bottom_Specific" x="300" y="460" w=")" +
           std::to_string(inBottomAreaWidth) + R"(" h="40"/>
    <smartcomponent title="settingsPanel" x="500" y="0" w="300" h="400">
      <smartcomponent title="Settings Slot 1 Content" x="0" y="0" w="250" h="10"/>
    </smartcomponent>
    <button title="Close Instrument View 1" x="760" y="0" w="40" h="40"/>
    <smartcomponent title="Slot 1 View" x="0" y="100" w="500" h="300"/>
  </components>
</rootnode>)";
}

// Values are ARGB hex. The tests expect the first colour as the close button's inactive colour and
// the second as the active colour of the toolbar buttons and the close button.
constexpr const char* kColours = R"(<constants>
    <color name="BROWSER_SPEC_COLOR_1" value="FF112233"/>
    <color name="BROWSER_SPEC_COLOR_2" value="FF445566"/>
  </constants>)";

// An instrument GUI with a specific toolbar (280 wide, its children ending at 150), a bottom
// toolbar (180 wide, children ending at 120) and a settings panel 64 high.
std::string InstrumentGui(bool inWithColours, bool inWithToolbar)
{
    // The gap between the two buttons matters: the children end at 60 + 90 = 150, while their
    // widths add up to 140, so a graft that summed widths would give another result than one that
    // takes the right edge.
    const std::string toolbar = inWithToolbar ? R"(
      <smartcomponent title="Toolbar_Specific" x="0" y="0" w="280" h="24">
        <button title="Foo Button A" x="0" y="0" w="50" h="24"/>
        <button title="Foo Button B" x="60" y="0" w="90" h="24"/>
      </smartcomponent>)"
                                              : "";
    // The first literal is wrapped in std::string because the next operand is a plain const char*,
    // and two character pointers cannot be added. From there on every + works on a std::string.
    return std::string(R"(<rootnode syntax_version="2">
  )") + (inWithColours ? kColours : "") +
           R"(
  <sharedcomponents><messagemanager x="0" y="0" w="100" h="20"/></sharedcomponents>
  <components x="0" y="0" w="500" h="200">
    <smartcomponent title="Foo Panel" x="0" y="0" w="10" h="10"/>
    <smartcomponent title="toolbarfile" x="0" y="0" w="500" h="30">)" +
           toolbar + R"(
    </smartcomponent>
    <smartcomponent title="bottomtoolbarfile" x="0" y="30" w="500" h="30"/>
    <smartcomponent title="Toolbar_bottom_BG" x="0" y="60" w="500" h="30">
      <smartcomponent title="Toolbar_bottom_Specific" x="0" y="0" w="180" h="20">
        <smartcomponent title="Foo Bottom Item" x="10" y="0" w="110" h="20"/>
      </smartcomponent>
    </smartcomponent>
    <smartcomponent title="Settings_Content_Fixed" x="0" y="90" w="500" h="70">
      <smartcomponent title="settingsPanel" x="0" y="0" w="100" h="64"/>
    </smartcomponent>
  </components>
</rootnode>)";
}

// Reads the colour through the attribute table's getter, the same name a description would use. A
// null component or one that is not a Button gives 0, which is fully transparent and so can never
// equal the opaque colour the test compares with.
juce::uint32 ToggleColour(UI::SmartComponent* inButton)
{
    auto* button = dynamic_cast<JuceTalveskLib::Button*>(inButton);
    if (button == nullptr)
        return 0;
    return button->GetAttributes().GetAttribute("bg-active-color").getter(*button).AsColour().getARGB();
}

// One row of the graft test: the two descriptions to generate and what the build must answer and
// log.
struct Graft
{
    // Used as the trace text, so a failure names its row.
    const char* mWhat;
    // Both widths go to MainGui and come back in the expected bounds, as the grafted parts are
    // aligned to the right edge of their areas.
    int mToolbarArea;
    int mBottomArea;
    bool mColours;
    bool mToolbar;
    // The expected answer of BuildSlotGUI. False does not mean nothing was built: the checks on
    // the grafted parts run for the failing rows too.
    bool mResult;
    // Texts that must each match exactly one log line; an empty list checks nothing about the log.
    std::vector<std::string> mErrors;
};

TEST(ControllerEditorSlotTest, TheInstrumentsToolbarsAndSettingsMoveIntoTheMainGuiAndBack)
{
    // The first three rows pin the limit: a toolbar of 280 in an area of 280 is accepted and 279
    // is refused, likewise 180 against 179. The width compared is the one the description
    // declares, not the 150 or 120 the children need.
    const std::vector<Graft> cases = {
        {"toolbars exactly as wide as their areas", 280, 180, true, true, true, {}},
        {"a specific toolbar one pixel too wide", 279, 180, true, true, false,
         {"Error when loading specific toolbar - w:280 must be < 279"}},
        {"a bottom toolbar one pixel too wide", 300, 179, true, true, false,
         {"Error when loading specific bottom toolbar - w:180 must be < 179"}},
        {"no colour constants", 300, 200, false, true, true, {"BROWSER_SPEC_COLOR_1"}},
        {"no specific toolbar", 300, 200, true, false, false,
         {"Cannot find Toolbar_Specific component on slot 1"}},
    };
    for (const Graft& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // A new rig for each row keeps the log counts separate, since every row expects its
        // message exactly once.
        ControllerTestRig rig;
        rig.WriteResource("kelvane_vst3_gui.xml", MainGui(c.mToolbarArea, c.mBottomArea));
        rig.WriteResource("Foo_gui.xml", InstrumentGui(c.mColours, c.mToolbar));
        auto controller = rig.MakeInitializedController();
        ASSERT_TRUE(controller->BuildGUI(false))
        << controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
        WrapperLib::SlotUIBuilders& builders = *controller->GetSlotUIBuilders();
        UI::UIBuilder& main = *builders.mBuilders[0];
        // A plain if instead of an expectation, so that the log can be printed when the answer is
        // wrong. As the two values differ here, the negated expected value is the actual answer.
        if (controller->BuildSlotGUI(1, "Foo", false) != c.mResult)
        {
            ADD_FAILURE() << "BuildSlotGUI answered " << !c.mResult;
            // Without its first letter the pattern matches both "Error" and "error".
            for (const std::string& line : rig.Log().Matching("rror"))
                std::cout << line << "\n";
            continue;
        }
        // Counted before the slot is built a second time further down, so the count covers a
        // single build.
        for (const std::string& error : c.mErrors)
            EXPECT_EQ(rig.Log().Matching(error).size(), 1u) << error;
        UI::UIBuilder& slot = *builders.mBuilders[1];

        UI::SmartComponent* area = main.FindComponentByName("Slot 1 Toolbar_Specific");
        if (c.mToolbar)
        {
            // Right-aligned less a quarter of its height, centred, as wide as its children.
            UI::SmartComponent* toolbar = slot.FindComponentByName("Toolbar_Specific");
            ASSERT_NE(toolbar, nullptr);
            EXPECT_EQ(toolbar->getParentComponent(), area);
            // With an area of 280 this is x = 280 - 6 - 150 = 124 and y = (40 - 24) / 2 = 8. In
            // the row with 279 the toolbar is reported as too wide, yet it is still placed, at x =
            // 123.
            EXPECT_EQ(toolbar->getBounds(),
                      juce::Rectangle<int>(c.mToolbarArea - 24 / 4 - 150, (40 - 24) / 2, 150, 24));
            EXPECT_TRUE(toolbar->isVisible());
            // The strip that held the toolbar in the instrument's own layout is hidden once its
            // content has moved out.
            EXPECT_FALSE(slot.FindComponentByName("toolbarfile")->isVisible());
            // Without the constants the colours stay as described.
            const bool coloured = c.mColours;
            auto* close = dynamic_cast<JuceTalveskLib::Button*>(
                main.FindComponentByName("Close Instrument View 1"));
            ASSERT_NE(close, nullptr);
            // The close button belongs to the main GUI but takes the instrument's colours as well,
            // so it is checked together with the two buttons from the slot's GUI.
            for (UI::SmartComponent* button : {slot.FindComponentByName("Foo Button A"),
                                               slot.FindComponentByName("Foo Button B"),
                                               static_cast<UI::SmartComponent*>(close)})
                EXPECT_EQ(ToggleColour(button) == 0xFF445566u, coloured) << button->getName();
            // Comparing the equality with the flag covers both directions: the colour must be
            // there with the constants and must not be there without them.
            EXPECT_EQ(close->GetInactiveColour().getARGB() == 0xFF112233u, coloured);
        }
        else
            EXPECT_EQ(area->GetChildCount(), 0u);

        UI::SmartComponent* bottomArea = main.FindComponentByName("Slot 1 Toolbar_bottom_Specific");
        UI::SmartComponent* bottom = slot.FindComponentByName("Toolbar_bottom_Specific");
        EXPECT_EQ(bottom->getParentComponent(), bottomArea);
        // The single child starts at 10 and is 110 wide, so its right edge gives the width 120.
        // With an area of 180 the result is x = 180 - 120 - 5 = 55 and y = 10. The bottom toolbar
        // is expected in every row, also when the specific toolbar is missing or refused.
        EXPECT_EQ(bottom->getBounds(),
                  juce::Rectangle<int>(c.mBottomArea - 120 - 20 / 4, (40 - 20) / 2, 120, 20));
        EXPECT_FALSE(slot.FindComponentByName("bottomtoolbarfile")->isVisible());

        UI::SmartComponent* content = main.FindComponentByName("Settings Slot 1 Content");
        UI::SmartComponent* panel = slot.FindComponentByName("settingsPanel");
        EXPECT_EQ(panel->getParentComponent(), content);
        // The content grows from 10 to the panel's 64, while the panel takes the content's width,
        // 250 instead of its own 100. Height comes from the instrument and width from the main
        // GUI.
        EXPECT_EQ(content->getHeight(), 64);
        EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(0, 0, 250, 64));

        // The instrument's tooltips show through the main GUI's message manager.
        auto* own = dynamic_cast<JuceTalveskLib::Widgets::MessageManager*>(
            slot.GetShared().mMessageManager);
        ASSERT_NE(own, nullptr);
        // The link is checked by address: the slot keeps a manager of its own, which points to the
        // main GUI's one.
        EXPECT_EQ(own->GetLinkedManager(), main.GetShared().mMessageManager);

        // Built again, the areas hold the new GUI's parts only.
        controller->BuildSlotGUI(1, "Foo", false);
        EXPECT_EQ(area->GetChildCount(), c.mToolbar ? 1u : 0u);
        EXPECT_EQ(bottomArea->GetChildCount(), 1u);
        EXPECT_EQ(content->GetChildCount(), 1u);

        // Cleared, the parts went home and were deleted with the instrument's tree.
        controller->ClearSlotGUI(1, true);
        EXPECT_EQ(area->GetChildCount(), 0u);
        EXPECT_EQ(bottomArea->GetChildCount(), 0u);
        EXPECT_EQ(content->GetChildCount(), 0u);
        EXPECT_EQ(builders.mBuilders[1], nullptr);
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

TEST(ControllerEditorSlotTest, ClearingASlotCutsTheRootsConnectionsToItsGuiOnly)
{
    ControllerTestRig rig;
    rig.WriteResource("kelvane_vst3_gui.xml", MainGui(300, 200));
    rig.WriteResource("Foo_gui.xml", InstrumentGui(true, true));
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller->BuildGUI(false))
        << controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
    // Areas of 300 and 200 leave room for the toolbars of 280 and 180, and the constants are
    // present, so this build has no reason to answer false.
    ASSERT_TRUE(controller->BuildSlotGUI(1, "Foo", false));
    WrapperLib::SlotUIBuilders& builders = *controller->GetSlotUIBuilders();
    WrapperLib::ZudadViewComp& root = *controller->GetRootViewComp();
    UI::SmartComponent* mainPanel = builders.mBuilders[0]->FindComponentByName("Main Panel");
    UI::SmartComponent* fooPanel = builders.mBuilders[1]->FindComponentByName("Foo Panel");
    UI::SmartComponent* fooButton = builders.mBuilders[1]->FindComponentByName("Foo Button A");
    ASSERT_TRUE(UI::SignalConnector(root, *mainPanel).Connect("SlotLoaded", "CloseComponentVoid"));
    ASSERT_TRUE(UI::SignalConnector(root, *fooPanel).Connect("SlotLoaded", "CloseComponentVoid"));
    // This button sits in the toolbar that was moved under the main GUI. Its connection still has
    // to count as the slot's, so belonging to the slot's builder decides, not the place in the
    // component tree. A second signal is used so that cutting is not tied to one signal name.
    ASSERT_TRUE(UI::SignalConnector(root, *fooButton).Connect("GuiLoaded", "CloseComponentVoid"));

    // Two of the three connections are cut, those to the panel and the button; the one to "Main
    // Panel" must survive.
    EXPECT_EQ(WrapperLib::SlotGuiGraft::DisconnectFromRoot(root, *builders.mBuilders[1]), 2u);
    // The slot's pairs can be made again; the main GUI's is still recorded.
    EXPECT_TRUE(UI::SignalConnector(root, *fooPanel).Connect("SlotLoaded", "CloseComponentVoid"));
    EXPECT_FALSE(UI::SignalConnector(root, *mainPanel).Connect("SlotLoaded", "CloseComponentVoid"));

    // Through ClearSlotGUI: the slot's components go, the root's signal still reaches the main GUI.
    controller->ClearSlotGUI(1, true);
    // Shown explicitly first, so that only the signal's CloseComponentVoid can account for the
    // panel being hidden afterwards.
    mainPanel->setVisible(true);
    // A connection to the slot's panel left in place would now call into a component that was
    // deleted with the slot's tree.
    root.EmitSlotLoaded();
    EXPECT_FALSE(mainPanel->isVisible());
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// The part's instrument decides the slot's GUI; the splash shows while it is built.
TEST(ControllerEditorSlotTest, ASlotsGuiFollowsItsPartsInstrument)
{
    constexpr int32_t kShown = 67;   // has a GUI description
    constexpr int32_t kNoFiles = 65; // has none
    // The catalogue name makes the description's file name and appears in the log, while the
    // splash path is made from GetInstrumentName.
    const std::string shownName = Talvesk::GetCatalogueName(kShown);
    const std::string missingName = Talvesk::GetCatalogueName(kNoFiles);
    ControllerTestRig rig;
    rig.WriteResource("kelvane_vst3_gui.xml", MainGui(300, 200));
    rig.WriteResource(shownName + "_gui.xml", InstrumentGui(true, true));
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller->BuildGUI(false))
        << controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
    WrapperLib::PresetManager& presets = *controller->GetPresetManagerObject();
    // A reference to the manager's own list: writing parts[0] below changes the instrument of part
    // 1 directly, without any signal. Part numbers count from 1 and the list from 0.
    std::vector<JuceTalveskLib::PresetDataId>& parts = presets.GetCurrentPartList();
    parts.resize(2);
    WrapperLib::ZudadViewComp& root = *controller->GetRootViewComp();
    T::SignalProbe probe;
    // The probe puts all watched signals in one list as text, so the expectations below check the
    // order across signals and not just that each was sent. Each signature has to match its
    // signal.
    ASSERT_TRUE(probe.Watch<void(int)>(root, "CurrentSlotEdited"));
    ASSERT_TRUE(probe.Watch<void()>(root, "SlotLoaded"));
    ASSERT_TRUE(probe.Watch<void()>(root, "CurrentGuiBuildInvalid"));
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(root, "CurrentGuiVariation"));

    // No instrument in the part: nothing.
    presets.SetCurrentPart(1);
    // Not even CurrentSlotEdited is sent for a part without an instrument.
    EXPECT_TRUE(probe.Events().empty());

    parts[0].mInstrumentId = kShown;
    // The part number is the same as in the call above. The events that follow show that selecting
    // the current part again is not skipped.
    presets.SetCurrentPart(1);
    const std::string splash =
        "images/instrument_splash/" + Talvesk::GetInstrumentName(kShown) + ".jpg";
    // The splash path is announced before the build, and the same signal follows SlotLoaded with
    // an empty text.
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"CurrentSlotEdited(1)", "CurrentGuiVariation(" + splash + ")",
                                        "SlotLoaded", "CurrentGuiVariation()"}));
    EXPECT_TRUE(controller->IsSlotGuiShown(1));
    // Kept only to compare addresses after the next selection.
    const WrapperLib::ZudadUIBuilder* built = controller->GetSlotUIBuilders()->mBuilders[1].get();
    ASSERT_NE(built, nullptr);

    // The same instrument again: no rebuild.
    probe.Clear();
    presets.SetCurrentPart(1);
    // One event fewer than after a build: no splash is announced, though the slot is still
    // reported as edited and loaded.
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"CurrentSlotEdited(1)", "SlotLoaded", "CurrentGuiVariation()"}));
    EXPECT_EQ(controller->GetSlotUIBuilders()->mBuilders[1].get(), built);

    // An instrument without a GUI description: the slot is left empty and the GUI told.
    probe.Clear();
    parts[0].mInstrumentId = kNoFiles;
    // Called directly here, and it goes through the same sequence that SetCurrentPart set off
    // above.
    controller->UpdateSlotGUI(1);
    const std::string missingSplash =
        "images/instrument_splash/" + Talvesk::GetInstrumentName(kNoFiles) + ".jpg";
    // SlotLoaded and the empty splash are sent after a failed build too, and
    // CurrentGuiBuildInvalid comes last. A listener cannot take SlotLoaded as proof that there is
    // a GUI.
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"CurrentSlotEdited(1)",
                                        "CurrentGuiVariation(" + missingSplash + ")", "SlotLoaded",
                                        "CurrentGuiVariation()", "CurrentGuiBuildInvalid"}));
    EXPECT_EQ(rig.Log().Matching("Building gui failed for " + missingName).size(), 1u);
    EXPECT_FALSE(controller->IsSlotGuiShown(1));
    // The previous instrument's GUI was in this view, so the zero shows it was taken out although
    // nothing replaced it.
    EXPECT_EQ(controller->GetRootViewComp()->GetChild("Slot 1 View", true)->GetChildCount(), 0u);

    // A load that ends on another thread: the GUI is built later, on the message thread.
    probe.Clear();
    parts[0].mInstrumentId = kShown;
    // The join makes sure the call has finished before the events are read. They are still empty
    // because this test's thread is the one that pumps messages and it has not done so yet; a
    // build made directly on the loader thread would show up here.
    std::thread loader([&] { controller->PreparePartEditor(1); });
    loader.join();
    EXPECT_TRUE(probe.Events().empty());
    // Four is the length of a successful sequence, so the wait ends with its last event.
    ASSERT_TRUE(T::PumpUntil([&] { return probe.Events().size() >= 4; }));
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"CurrentSlotEdited(1)", "CurrentGuiVariation(" + splash + ")",
                                        "SlotLoaded", "CurrentGuiVariation()"}));
    EXPECT_TRUE(controller->IsSlotGuiShown(1));

    // A slot past the parts the preset has, and the main slot, are left alone.
    probe.Clear();
    controller->UpdateSlotGUI(2);
    controller->UpdateSlotGUI(0);
    EXPECT_TRUE(probe.Events().empty());
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// In an NKS-aware host the keys are coloured once, half a second after the editor opened.
TEST(ControllerEditorSlotTest, AnNksHostGetsItsKeyColoursOnceAfterTheEditorOpened)
{
    for (const bool nks : {true, false})
    {
        SCOPED_TRACE(nks ? "NKS host" : "plain host");
        ControllerTestRig rig;
        // Set before the controller is made, so the host already has its answer when the
        // controller initialises.
        rig.Host().mOffersNks = nks;
        auto controller = rig.MakeInitializedController();
        WrapperLib::NKSHostNotifier& notifier = controller->GetNksHostNotifier();
        ASSERT_EQ(notifier.IsNksHost(), nks);
        // createView hands over a reference, which the release at the end of the pass gives back
        // before the controller is terminated.
        Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        if (nks)
        {
            // A key reads -1 until it has been given a colour. Only key 0 is waited for; the loop
            // below reads the other 127 without pumping again, so they have to be coloured along
            // with it.
            ASSERT_TRUE(T::PumpUntil([&] { return notifier.GetNoteColour(0) != -1; }));
            // The product has no keyboard-layout parameters: every key is outside any zone.
            for (uint32_t note = 0; note < 128; ++note)
                EXPECT_EQ(notifier.GetNoteColour(note), 16) << note;
            // The host got each key once, as notification 20 with the key and colour bytes.
            const auto& calls = rig.Host().mVendorCalls;
            // An assertion, because the loop indexes the calls up to 127.
            ASSERT_EQ(calls.size(), 128u);
            for (uint32_t note = 0; note < 128; ++note)
            {
                // The low byte, hex 14, is the 20 of the comment above. Position in the list
                // equals the key, so the order of sending is checked as well.
                EXPECT_EQ(calls[note].mIndex, 0x4B490014) << note;
                EXPECT_EQ(calls[note].mValue, 2) << note;
                // Key 60, for example, gives the bytes 60 and 16. The cast is required, as a
                // uint32_t variable may not be narrowed inside braces.
                EXPECT_EQ(calls[note].mPayload, (std::vector<uint8_t>{static_cast<uint8_t>(note), 16}))
                    << note;
            }
            // One tick only: a colour set afterwards stays.
            notifier.SetNoteColour(5, 3);
        }
        // One second is twice the delay, time enough for a repeating timer to fire again or for a
        // plain host to be coloured by mistake.
        T::PumpMessages(1000);
        EXPECT_EQ(notifier.GetNoteColour(5), nks ? 3 : -1);
        EXPECT_EQ(notifier.GetNoteColour(0), nks ? 16 : -1);
        EXPECT_EQ(rig.Host().mVendorCalls.size(), nks ? 129u : 0u);
        view->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

// A preview of one of the editor's widgets builds with the constants the editor was built with:
// numbers and texts as written, colours as ARGB hex; a slot without an editor has none.
TEST(ControllerEditorSlotTest, TheEditorsBuildConstantsReachThePreviews)
{
    ControllerTestRig rig;
    std::string gui = MainGui(300, 200);
    // The block goes in front of the resolutions, still inside the root node, and covers the three
    // kinds of constant: number, colour and text.
    gui.insert(gui.find("<resolutions>"), R"(<constants>
    <double name="GRID_W" value="1500"/>
    <color name="ACCENT" value="FFE0A040"/>
    <string name="CAPTION" value="Cutoff"/>
  </constants>
  )");
    rig.WriteResource("kelvane_vst3_gui.xml", gui);
    auto controller = rig.MakeInitializedController();
    WrapperLib::PresetManager& presets = *controller->GetPresetManagerObject();
    EXPECT_TRUE(presets.GetUIBuildConstants(0).empty()) << "no editor built yet";
    ASSERT_TRUE(controller->BuildGUI(false))
        << controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
    const ConstantTable constants = presets.GetUIBuildConstants(0);
    // The count is asked first because at() throws on a missing key; this way a missing constant
    // shows as a failed comparison and the remaining checks still run.
    EXPECT_EQ(constants.count("GRID_W") ? constants.at("GRID_W") : "", "1500");
    EXPECT_EQ(constants.count("ACCENT") ? constants.at("ACCENT") : "", "FFE0A040");
    EXPECT_EQ(constants.count("CAPTION") ? constants.at("CAPTION") : "", "Cutoff");
    EXPECT_TRUE(presets.GetUIBuildConstants(2).empty());
    // A slot number well above those built here gives an empty table as well.
    EXPECT_TRUE(presets.GetUIBuildConstants(7).empty());
    EXPECT_EQ(controller->terminate(), kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane

namespace Talvesk::Kelvane
{
namespace
{
// Lists the top-level windows of the whole process, so a selector left open by another test would
// be counted too. The pointers are not owned and are valid only until the next rebuild or
// terminate.
std::vector<juce::Component*> ColourSelectorWindows()
{
    std::vector<juce::Component*> found;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (juce::Component* window = desktop.getComponent(i);
            window->getName().startsWith("Color Selector"))
            found.push_back(window);
    return found;
}

// The description's colour selector opens its own window with the editor's GUI, one per build.
TEST(ControllerEditorSlotTest, TheColourSelectorWindowComesWithTheGuiAndGoesWithIt)
{
    ControllerTestRig rig;
    // The selector is declared without attributes, so the name ending in "MyColor" and the width
    // of 400 checked below are what it gets by default.
    rig.WriteResource("kelvane_vst3_gui.xml", R"(<rootnode syntax_version="2">
  <sharedcomponents><color_selector/></sharedcomponents>
  <components x="0" y="0" w="800" h="500"/>
</rootnode>)");
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller->BuildGUI(false));
    std::vector<juce::Component*> windows = ColourSelectorWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->getName(), "Color Selector : MyColor");
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->getWidth(), 400);

    // A rebuild replaces it.
    ASSERT_TRUE(controller->BuildGUI(false));
    // The desktop is listed again because the earlier pointers refer to the window that was
    // replaced. Two windows here would mean the old one outlived its GUI.
    EXPECT_EQ(ColourSelectorWindows().size(), 1u);
    EXPECT_EQ(controller->terminate(), kResultOk);
    // Nothing but terminate was called in between, so it has to take the window down with the GUI.
    EXPECT_TRUE(ColourSelectorWindows().empty());
}
} // namespace
} // namespace Talvesk::Kelvane

namespace Talvesk::Kelvane
{
namespace
{
// One instrument's description places its bottom row by a padding the host defines for it.
TEST(ControllerEditorSlotTest, OnlyHarnelVGetsItsBottomPaddingConstant)
{
    ControllerTestRig rig;
    rig.WriteResource("kelvane_vst3_gui.xml", MainGui(300, 200));
    // Both instruments get the same description, so only the name passed to BuildSlotGUI can make
    // the difference.
    for (const char* name : {"Harnel V", "Foo"})
        rig.WriteResource(std::string(name) + "_gui.xml", InstrumentGui(true, true));
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller->BuildGUI(false));
    // The order matters: "Foo" is built in the same slot after "Harnel V", which also shows that
    // the constant does not carry over from the build before.
    for (const auto& [name, defined] : {std::pair{"Harnel V", true}, std::pair{"Foo", false}})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(controller->BuildSlotGUI(1, name, false));
        // Fetched anew in every pass, as each build replaces what the slot holds.
        const auto& numbers = controller->GetSlotUIBuilders()->mBuilders[1]->GetShared().mDoubleConstants;
        const auto found = numbers.find("SOLVARRA_BOTTOM_PADDING");
        // An assertion, because the value is read through the iterator next.
        ASSERT_EQ(found != numbers.end(), defined);
        if (defined)
        {
            EXPECT_EQ(found->second, 30.0);
        }
    }
    EXPECT_EQ(controller->terminate(), kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane

namespace Talvesk::Kelvane
{
namespace
{
// One way for the build to end. The texts are plain pointers, so the strings behind them have to
// outlive the table.
struct MarkCase
{
    const char* mWhat;
    const char* mInstrument; // its description is written when mDescription is not null
    const char* mDescription;
    bool mResult;
};

// The container paints its frozen look while the instrument's GUI is built; whatever the
// build's end, the container's own mark is back afterwards.
TEST(ControllerEditorSlotTest, TheContainersPaintingMarkComesBackOnEveryWayOut)
{
    // Named strings rather than temporaries, since the table keeps pointers into them.
    const std::string good = InstrumentGui(true, true);
    const std::string noToolbar = InstrumentGui(true, false);
    const std::vector<MarkCase> cases = {
        {"a build that succeeds", "Foo", good.c_str(), true},
        {"a build whose toolbar is missing", "Bar", noToolbar.c_str(), false},
        {"a description that does not parse", "Baz", "<rootnode syntax_version=\"2\"><components",
         false},
        {"no description at all", "Missing", nullptr, false},
    };
    ControllerTestRig rig;
    rig.WriteResource("kelvane_vst3_gui.xml", MainGui(300, 200));
    for (const MarkCase& c : cases)
        if (c.mDescription != nullptr)
            rig.WriteResource(std::string(c.mInstrument) + "_gui.xml", c.mDescription);
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller->BuildGUI(false));
    // The container is part of the main GUI, which is built once, so this pointer holds through
    // all the slot builds below.
    UI::SmartComponent* container = controller->GetRootViewComp()->GetChild("Slot 1 View", true);
    ASSERT_NE(container, nullptr);
    for (const MarkCase& c : cases)
        for (const bool before : {false, true})
        {
            SCOPED_TRACE(std::string(c.mWhat) + (before ? ", frozen before" : ", live before"));
            container->SetBuffered(before);
            EXPECT_EQ(controller->BuildSlotGUI(1, c.mInstrument, false), c.mResult);
            EXPECT_EQ(container->IsBuffered(), before);
        }
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// The slot's adapter takes what it leaves unset from the container, and the slot's builder
// knows the controller's recorder and the main GUI's root.
TEST(ControllerEditorSlotTest, TheSlotsAdapterAndBuilderHangOffTheMainGui)
{
    ControllerTestRig rig;
    rig.WriteResource("kelvane_vst3_gui.xml", MainGui(300, 200));
    rig.WriteResource("Foo_gui.xml", InstrumentGui(true, true));
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller->BuildGUI(false));
    Performance::IMeasureRecorder* recorder = controller->GetPerformanceRecorder();
    WrapperLib::SlotUIBuilders& builders = *controller->GetSlotUIBuilders();
    EXPECT_EQ(builders.mBuilders[0]->GetPerformanceRecorder(), recorder);
    UI::SmartComponent* container = controller->GetRootViewComp()->GetChild("Slot 1 View", true);
    ASSERT_NE(container, nullptr);
    // Set on the container before the slot is built, to values that are easy to tell apart, so
    // that the adapter can only have them from the container.
    container->SetBackgroundColour(juce::Colour(0xFF203040u));
    container->GetBorder().SetColour(juce::Colour(0xFF506070u));
    container->SetCornerSize(6.0f);

    ASSERT_TRUE(controller->BuildSlotGUI(1, "Foo", false));
    UI::SmartComponent* adapter = container->GetChild("Slot 1 View Comp", false);
    ASSERT_NE(adapter, nullptr);
    // The parent link is what the adapter's look is resolved through; the cast brings both sides
    // to the same interface pointer for the comparison.
    EXPECT_EQ(adapter->GetParentDrawable(), static_cast<JuceTalveskLib::IDrawable*>(container));
    EXPECT_EQ(adapter->GetBackground().GetColour().getARGB(), 0xFF203040u);
    EXPECT_EQ(adapter->GetBorder().GetColour().getARGB(), 0xFF506070u);
    EXPECT_FLOAT_EQ(adapter->GetCornerSize(), 6.0f);
    // Its own setting wins over the container's.
    adapter->SetBackgroundColour(juce::Colour(0xFF0A0B0Cu));
    EXPECT_EQ(adapter->GetBackground().GetColour().getARGB(), 0xFF0A0B0Cu);
    // The adapter's own colour must not be written back to the container.
    EXPECT_EQ(container->GetBackground().GetColour().getARGB(), 0xFF203040u);

    WrapperLib::ZudadUIBuilder& slot = *builders.mBuilders[1];
    EXPECT_EQ(slot.GetPerformanceRecorder(), recorder);
    // Two different roots: the main root is the view of the whole editor, while the root component
    // checked below is the adapter this builder fills.
    EXPECT_EQ(slot.GetMainRoot(), controller->GetRootViewComp());
    // The slot builder's own parent stays its adapter.
    EXPECT_EQ(slot.GetRootComponent(), adapter);
    EXPECT_EQ(controller->terminate(), kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane

namespace Talvesk::Kelvane
{
namespace
{
// Keeps each reported measure in order of arrival, so the test can search them after the build.
struct MeasureLog : Performance::IMeasureRecorder
{
    void ReportMeasure(const std::string& inName, const std::string& inUnit, double inValue) override
    {
        mMeasures.push_back({inName, inUnit, inValue});
    }
    struct Measure
    {
        std::string mName;
        std::string mUnit;
        double mValue;
    };
    std::vector<Measure> mMeasures;
};

// A builder given a recorder reports the timing of its pass there, in milliseconds.
TEST(ControllerEditorSlotTest, ABuildersPassTimingsReachTheRecorderItWasGiven)
{
    ControllerTestRig rig;
    rig.WriteResource("Foo_gui.xml", InstrumentGui(true, true));
    auto controller = rig.MakeInitializedController();
    UI::SmartComponent parent("Recorder Test Parent");
    parent.setSize(500, 200);
    // The new builder is stored in the controller's table for slot 2, which owns it, so the
    // pointer must not be deleted here. No main GUI is built in this test.
    auto* builder =
        static_cast<WrapperLib::ZudadUIBuilder*>(controller->CreateUIBuilder(&parent, 2));
    ASSERT_NE(builder, nullptr);
    MeasureLog log;
    // The recorder is passed by address and not owned. The log is a local declared after the
    // controller, so it is destroyed first; the builder is detached from it below.
    builder->SetPerformanceRecorder(&log);
    EXPECT_EQ(builder->GetPerformanceRecorder(), &log);
    const std::string path = rig.ResourcesFolder() + "Foo_gui.xml";
    builder->BuildUI(path, "Foo", "", false, nullptr);
    // Searched by name, so other measures reported during the same pass do not disturb the test.
    const auto pass = std::find_if(log.mMeasures.begin(), log.mMeasures.end(),
                                   [](const MeasureLog::Measure& inMeasure)
                                   { return inMeasure.mName == "UIBuilder::BuildUI"; });
    ASSERT_NE(pass, log.mMeasures.end());
    EXPECT_EQ(pass->mUnit, "ms");
    // Zero is allowed, since a quick pass may be below the clock's resolution.
    EXPECT_GE(pass->mValue, 0.0);

    builder->SetPerformanceRecorder(nullptr);
    EXPECT_EQ(builder->GetPerformanceRecorder(), nullptr);
    // The builder's widgets go before their parent.
    controller->GetSlotUIBuilders()->mBuilders[2].reset();
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// The widget editor's previews get builders of their own through the preset manager: each
// slot keeps the builder that built its GUI, and the caller owns and deletes the new one.
TEST(ControllerEditorSlotTest, APreviewBuilderLeavesEverySlotsBuilderInPlace)
{
    ControllerTestRig rig;
    rig.WriteResource("kelvane_vst3_gui.xml", MainGui(300, 200));
    rig.WriteResource("Foo_gui.xml", InstrumentGui(true, true));
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller->BuildGUI(false))
        << controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
    ASSERT_TRUE(controller->BuildSlotGUI(1, "Foo", false));
    WrapperLib::SlotUIBuilders& builders = *controller->GetSlotUIBuilders();
    WrapperLib::PresetManager& presets = *controller->GetPresetManagerObject();
    // Three states of a slot: 0 holds the main GUI, 1 an instrument, and 2 has no GUI built, so
    // its entry must be unchanged afterwards as well.
    for (uint32_t slot : {0u, 1u, 2u})
    {
        SCOPED_TRACE(slot);
        const WrapperLib::ZudadUIBuilder* before[] = {builders.mBuilders[0].get(),
                                                      builders.mBuilders[1].get(),
                                                      builders.mBuilders[2].get()};
        // Declared before the preview builder, so the component outlives it even when an assertion
        // leaves the loop body early.
        UI::SmartComponent target("Preview Target");
        std::unique_ptr<UI::UIBuilder> preview(presets.CreateUIBuilder(&target, slot));
        ASSERT_NE(preview, nullptr);
        for (uint32_t kept : {0u, 1u, 2u})
        {
            EXPECT_EQ(builders.mBuilders[kept].get(), before[kept]);
            EXPECT_NE(builders.mBuilders[kept].get(), preview.get());
        }
        // Deleted before the lookup below, so the check covers the end of the preview's life and
        // not only its creation.
        preview.reset();
        // The main GUI's builder still answers for what it built.
        EXPECT_NE(builders.mBuilders[0]->FindComponentByName("Main Panel"), nullptr);
    }
    EXPECT_EQ(controller->terminate(), kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane
