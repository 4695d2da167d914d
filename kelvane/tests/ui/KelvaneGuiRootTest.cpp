// The bundle's own editor as a host opens it: the generated description builds strictly with
// no "gui" error, every section stands in its box of the reference grid, the pop-ups the
// services look up exist, and the preset bar's, oscillators' and filter's controls are the
// widgets they should be, bound to the parameters they name.
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/Preset/PresetLoaderComponent.h"
#include "jucetalvesklib/src/Preset/PresetMultiLoaderComponent.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/filterScreen/IFilterScreen.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "kelvane/src/ui/KelvaneUIBuilder.h"
#include "kelvane/tests/ui/BundleEditor.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "wrapperlib/src/GUI/DebugToolWindow.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/GUI/dialogs/SampleMissingPopup.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <pluginterfaces/gui/iplugview.h>

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;

TEST(KelvaneGuiRootTest, TheBundlesEditorBuildsStrictlyWithEverySectionInItsBox)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    auto* builder = editor.mController->GetSlotUIBuilders()->mBuilders[0].get();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->GetLastError(), "");
    std::vector<std::string> errors;
    for (const std::string& line : editor.mRig.Log().Lines())
        if (line.find("| gui") != std::string::npos && line.find("| error") != std::string::npos)
            errors.push_back(line);
    EXPECT_EQ(errors, std::vector<std::string>());

    const struct
    {
        const char* mTitle;
        int mX, mY, mW, mH;
    } boxes[] = {
        {"Preset Bar", 0, 0, 1500, 70},
        {"Oscillators", 0, 70, 560, 330},
        {"Filter", 560, 70, 420, 330},
    };
    // Built at the reference size: no display to fit in this program.
    ASSERT_EQ(editor.mController->GetRootViewComp()->getWidth(), 1500);
    for (const auto& box : boxes)
    {
        SCOPED_TRACE(box.mTitle);
        UI::SmartComponent* section = editor.Find(box.mTitle);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->getBounds(), juce::Rectangle<int>(box.mX, box.mY, box.mW, box.mH));
    }
    for (const char* popup : {"MessagePopup", "First Start MessagePopup", "TextInputPopup", "AboutPanel",
                              "SampleMissingPopup"})
    {
        SCOPED_TRACE(popup);
        UI::SmartComponent* found = editor.Find(popup);
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->isVisible());
    }
    EXPECT_EQ(editor.Find("AboutPanel_Version")->GetTextDrawable().GetText(), "1.3.5.6366");
    EXPECT_EQ(editor.Find("AboutPanel_Name")->GetTextDrawable().GetText(), "Kelvane V");

    // The missing-samples list is the builder's, shows itself with its first row between its
    // heading and its button parts, and goes with its last.
    auto* missing = dynamic_cast<WrapperLib::SampleMissingPopup*>(editor.Find("SampleMissingPopup"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(builder->GetMissingSamplePopup(), missing);
    UI::SmartComponent* top = editor.Find("SampleMissingPopup Top");
    UI::SmartComponent* bottom = editor.Find("SampleMissingPopup Bottom");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    // Status 6: the file was not found; 0: loaded.
    missing->OnSampleChanged(7, 6, "/samples/missing.wav");
    EXPECT_TRUE(missing->isVisible());
    ASSERT_EQ(missing->GetRows().size(), 1u);
    ASSERT_NE(missing->GetRowBox(0), nullptr);
    EXPECT_GE(missing->GetRowBox(0)->getY(), top->getBottom());
    EXPECT_LE(missing->GetRowBox(0)->getBottom(), bottom->getY());
    missing->OnSampleChanged(7, 0, "/samples/missing.wav");
    EXPECT_FALSE(missing->isVisible());
}

TEST(KelvaneGuiRootTest, ThePresetBarsLoaderMacrosAndMacroPanel)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    EXPECT_NE(dynamic_cast<JuceTalveskLib::PresetMultiLoaderComponent*>(editor.Find("Preset Bar Preset Loader")),
              nullptr);
    EXPECT_NE(dynamic_cast<JuceTalveskLib::PresetLoaderComponent*>(
                  editor.Find("PresetMultiLoader_Preset_Single1")),
              nullptr);
    for (const char* step : {"PresetMultiLoader_Button_previous1", "PresetMultiLoader_Button_next1"})
        EXPECT_NE(dynamic_cast<JuceTalveskLib::Button*>(editor.Find(step)), nullptr) << step;
    UI::SmartComponent* browser = editor.Find("Preset Bar Browser Button");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isEnabled()); // it opens the preset browser

    for (int m = 1; m <= 4; ++m)
    {
        const std::string macro = "__Macro" + std::to_string(m);
        SCOPED_TRACE(macro);
        const std::string knob = "Preset Bar " + macro + " Knob";
        EXPECT_NE(dynamic_cast<JuceTalveskLib::ISlider*>(editor.Find(knob)), nullptr);
        EXPECT_EQ(editor.Bound(knob), std::vector<std::string>({macro}));
        EXPECT_EQ(editor.Bound("Preset Bar Macro " + std::to_string(m) + " Name"),
                  std::vector<std::string>({macro + "_Name"}));
    }
    UI::SmartComponent* panel = editor.Find("macroPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(editor.Press("Preset Bar Macros Button"));
    EXPECT_TRUE(panel->isVisible());
    auto* content =
        dynamic_cast<WrapperLib::MacroContentPanel*>(editor.Find("Preset Bar Macro Content"));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->IsInitialised());

    // A destination of the first macro shows with its range: its container names it, and its
    // knobs and value view show the destination's minimum, maximum and resulting value.
    const auto id = [](const char* inName)
    {
        const auto [found, known] = WrapperLib::InstrumentParamDescArray::Get()
                                        .GetInstrumentParamDesc(68)
                                        .GetParamIdFromName(inName);
        EXPECT_TRUE(known) << inName;
        return static_cast<int32_t>(found);
    };
    BundleEditor::OnMessageThread(
        [&]
        {
            editor.mController->GetParamMappingMgr()->SetMapping(id("__Macro1"),
                                                                 id("KelvaneVCF_Freq"), 0);
            content->Refresh();
            auto* container =
                dynamic_cast<JuceTalveskLib::Button*>(editor.Find("Macro Container 1"));
            ASSERT_NE(container, nullptr);
            EXPECT_TRUE(container->isVisible());
            EXPECT_FALSE(container->GetText().empty());
            EXPECT_FALSE(editor.Find("Macro Container 2")->isVisible());
        });
    EXPECT_EQ(editor.Bound("Macro Min 1 Knob"), std::vector<std::string>({"Macro1_MinValue1"}));
    EXPECT_EQ(editor.Bound("Macro Max 1 Knob"), std::vector<std::string>({"Macro1_MaxValue1"}));
    EXPECT_EQ(editor.Bound("Macro Envelope 1 Macro View"),
              std::vector<std::string>({"Macro1_TotalValue1"}));
    BundleEditor::OnMessageThread(
        [&]
        {
            const juce::Image picture =
                content->createComponentSnapshot(content->getLocalBounds(), true, 1.0f);
            EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "MacroPanelDestination.png"));
        });
}
// The preset bar's toolbar stands under the name the builder caches it by and the tutorial
// runner's first-start prompt looks it up by; its "TutoClicked" opens the tutorial panel.
TEST(KelvaneGuiRootTest, ThePresetBarsToolbarIsTheOneTheBuilderCachesAndOpensTheTutorials)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    auto* toolbar = dynamic_cast<JuceTalveskLib::BrowserToolbarPreset*>(editor.Find("ToolbarPreset"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetChild("Toolbar_Settings_Button", true), editor.Find("Toolbar_Settings_Button"));
    auto* builder = editor.mController->GetSlotUIBuilders()->mBuilders[0].get();
    ASSERT_NE(builder, nullptr);
    // The name the builder caches the browser's toolbar by after an editor's build.
    EXPECT_EQ(builder->FindComponentByName("ToolbarPreset"), toolbar);

    UI::SmartComponent* panel = editor.Find("Tutorial_Main");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(toolbar->GetSignal("TutoClicked", entry));
    ASSERT_EQ(entry.mType, UI::e_void_void);
    (*boost::any_cast<UI::Signal<void()>*>(entry.mValue))();
    EXPECT_TRUE(panel->isVisible());
}

// The settings menu of the preset bar's toolbar follows the host's family, as the controller
// found it: the Live family (a Live executable, kind 1) names the zoom keys, the ProTools family
// (kind 13) offers no opening preset, an unknown host (kind 0) does neither.
TEST(KelvaneGuiRootTest, TheToolbarsSettingsMenuFollowsTheHostFamily)
{
    struct Case
    {
        int32_t mHostKind;
        bool mZoomKeys;
        bool mOpeningPreset;
    };
    const Case cases[] = {{0, false, true}, {1, true, true}, {13, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("host kind " + std::to_string(c.mHostKind));
        ControllerTestRig rig;
        Steinberg::IPtr<KelvaneController> controller = rig.MakeController();
        controller->OverrideHostKind(c.mHostKind);
        controller->LocateDescriptionFiles("kelvane_vst3");
        ASSERT_EQ(controller->initialize(rig.HostContext()), Steinberg::kResultOk);
        Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        auto* toolbar = dynamic_cast<JuceTalveskLib::BrowserToolbarPreset*>(
            controller->GetRootViewComp()->GetChild("ToolbarPreset", true));
        ASSERT_NE(toolbar, nullptr);
        const JuceTalveskLib::ToolbarMenu menu = toolbar->BuildSettingsMenu();
        EXPECT_EQ(menu.FindByText("Zoom In (Ctrl +)") != nullptr, c.mZoomKeys);
        EXPECT_EQ(menu.FindByText("Zoom Out (Ctrl -)") != nullptr, c.mZoomKeys);
        EXPECT_EQ(menu.FindByText("Zoom In") != nullptr, !c.mZoomKeys);
        EXPECT_EQ(menu.FindByText("Save as Opening Preset") != nullptr, c.mOpeningPreset);
        view->release();
        controller->terminate();
    }
}

// With the debug marker in the maker's data folder the toolbar's settings menu offers "Open
// Debug Window ", which opens the editor builder's debug tool window without the widget editor.
TEST(KelvaneGuiRootTest, TheToolbarsDebugEntryOpensTheDebugToolWindow)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    auto* toolbar = dynamic_cast<JuceTalveskLib::BrowserToolbarPreset*>(editor.Find("ToolbarPreset"));
    ASSERT_NE(toolbar, nullptr);
    auto* builder = editor.mController->GetSlotUIBuilders()->mBuilders[0].get();
    ASSERT_NE(builder, nullptr);
    const std::string entry = "Open Debug Window ";
    EXPECT_EQ(toolbar->BuildSettingsMenu().FindByText(entry), nullptr);
    const std::filesystem::path maker = editor.mRig.DataRoot() / "Talvesk";
    std::filesystem::create_directories(maker);
    std::ofstream(maker / "debugmode.txt") << "";
    ASSERT_TRUE(toolbar->BuildSettingsMenu().Choose(entry));
    ASSERT_TRUE(builder->IsDebugToolWindowOpen());
    EXPECT_FALSE(builder->GetDebugToolWindow()->GetController().GetFlag());
    EXPECT_EQ(builder->GetDebugToolWindow()->GetController().GetTool().GetWidgetEditorWindow(), nullptr);
    builder->CloseDebugToolWindow();
}

// A control of each kind, in the main area and in the pop-ups: the widget class its element
// makes, bound to exactly the parameter it names.
TEST(KelvaneGuiRootTest, TheOscillatorAndFilterControlsAreBoundWidgets)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    const struct
    {
        const char* mTitle;
        const char* mParam;
        bool mSwitch;
    } controls[] = {
        {"Oscillators KelvaneVCO_Freq1 Knob", "KelvaneVCO_Freq1", false},
        {"Oscillators KelvaneVCO_SawOn1 Switch", "KelvaneVCO_SawOn1", true},
        {"Oscillators KelvaneVCO_NoiseLevel Knob", "KelvaneVCO_NoiseLevel", false},
        {"Oscillators KelvaneVCO_HardSyncOn Switch", "KelvaneVCO_HardSyncOn", true},
        {"Oscillators Dispersion_Cutoff Knob", "Dispersion_Cutoff", false},
        {"Oscillators KelvaneVCO_DispersionSeed12 Knob", "KelvaneVCO_DispersionSeed12", false},
        {"Filter KelvaneVCF_Freq Knob", "KelvaneVCF_Freq", false},
        {"Filter PolyModFilterDestOn Switch", "PolyModFilterDestOn", true},
        {"Filter KelvaneVCF_DispersionSeed5 Knob", "KelvaneVCF_DispersionSeed5", false},
    };
    for (const auto& c : controls)
    {
        SCOPED_TRACE(c.mTitle);
        UI::SmartComponent* found = editor.Find(c.mTitle);
        if (c.mSwitch)
            EXPECT_NE(dynamic_cast<JuceTalveskLib::ButtonControlled*>(found), nullptr);
        else
            EXPECT_NE(dynamic_cast<JuceTalveskLib::ISlider*>(found), nullptr);
        EXPECT_EQ(editor.Bound(c.mTitle), std::vector<std::string>({c.mParam}));
    }
    // The screen draws the filter from the knobs' parameters.
    auto* screen = dynamic_cast<JuceTalveskLib::Widgets::IFilterScreen*>(editor.Find("Filter Screen"));
    ASSERT_NE(screen, nullptr);
    const std::vector<std::string> roles = editor.Bound("Filter Screen");
    ASSERT_GE(roles.size(), 3u);
    EXPECT_EQ(roles[0], "KelvaneVCF_Freq");
    EXPECT_EQ(roles[2], "KelvaneVCF_Res");
    for (const char* section : {"Oscillators", "Filter"})
    {
        SCOPED_TRACE(section);
        UI::SmartComponent* found = editor.Find(std::string(section) + " Dispersion Panel");
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->isVisible());
        ASSERT_TRUE(editor.Press(std::string(section) + " Dispersion Button"));
        EXPECT_TRUE(found->isVisible());
    }
    EXPECT_EQ(editor.Bound("Oscillators Dispersion Voice 16 Led"), std::vector<std::string>({"DispersionLed16"}));
}
} // namespace
} // namespace Talvesk::Kelvane
