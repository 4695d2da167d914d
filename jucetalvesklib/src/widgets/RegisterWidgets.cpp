#include "jucetalvesklib/src/widgets/RegisterWidgets.h"

#include "jucetalvesklib/src/widgets/ParamLabel.h"
#include "jucetalvesklib/src/actions/LocalPresetCombobox.h"
#include "jucetalvesklib/src/actions/MsegPresetBrowser.h"
#include "jucetalvesklib/src/widgets/Glower.h"
#include "jucetalvesklib/src/widgets/ResizableCornerComponent.h"
#include "jucetalvesklib/src/widgets/ScaleCornerComponent.h"
#include "jucetalvesklib/src/widgets/PartialSelector.h"
#include "jucetalvesklib/src/widgets/TextLayout.h"
#include "jucetalvesklib/src/widgets/WindowResizerButton.h"
#include "jucetalvesklib/src/widgets/Shadower.h"
#include "jucetalvesklib/src/widgets/Spinner.h"
#include "jucetalvesklib/src/widgets/StatusBars.h"

#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/Midi/MidiAssignmentResultList.h"
#include "jucetalvesklib/src/Midi/TalveskToolbarMidiConfig.h"
#include "jucetalvesklib/src/PresetBrowser/EditableButton.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleBrowserToolbarPreset.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultListHeader.h"
#include "jucetalvesklib/src/widgets/CustomCombobox.h"
#include "jucetalvesklib/src/widgets/CableManager.h"
#include "jucetalvesklib/src/widgets/FileDropTarget.h"
#include "jucetalvesklib/src/widgets/LiveClock.h"
#include "jucetalvesklib/src/widgets/cables/StackableCable.h"
#include "jucetalvesklib/src/widgets/patching/DraggableSlotContainer.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightOverlay.h"
#include "jucetalvesklib/src/widgets/patching/EffectPedals.h"
#include "jucetalvesklib/src/widgets/patching/ModuleManager.h"
#include "jucetalvesklib/src/widgets/patching/Stomps.h"
#include "jucetalvesklib/src/widgets/patching/VoiceModulator.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"
#include "jucetalvesklib/src/widgets/AWindow.h"
#include "jucetalvesklib/src/widgets/MessageManager.h"
#include "jucetalvesklib/src/widgets/ParamTextDisplay.h"
#include "jucetalvesklib/src/widgets/AutoScrollLabel.h"
#include "jucetalvesklib/src/widgets/CustomShapedComponent.h"
#include "jucetalvesklib/src/widgets/SCList.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/src/dialogs/BrowserComboboxMessagePopup.h"
#include "jucetalvesklib/src/dialogs/MessagePopup.h"
#include "jucetalvesklib/src/dialogs/OkCancelDialog.h"
#include "jucetalvesklib/src/dialogs/ProgressBarPopup.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/files/CopyBlockComponent.h"
#include "jucetalvesklib/src/widgets/files/MiniFileBrowser.h"
#include "jucetalvesklib/src/widgets/function/ParamDataFunctionEditor.h"
#include "jucetalvesklib/src/widgets/function/RhythmicPatternEditor.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/buttons/CircularButton.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"
#include "jucetalvesklib/src/widgets/buttons/ModulableButton.h"
#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"
#include "jucetalvesklib/src/widgets/editors/BasicCurveEditor.h"
#include "jucetalvesklib/src/widgets/Joystick.h"
#include "jucetalvesklib/src/widgets/editors/Cursor.h"
#include "jucetalvesklib/src/widgets/editors/CurveSmallView.h"
#include "jucetalvesklib/src/widgets/editors/EnvelopeEditor.h"
#include "jucetalvesklib/src/widgets/editors/EnvelopeMixer.h"
#include "jucetalvesklib/src/widgets/editors/ModulationCurve.h"
#include "jucetalvesklib/src/widgets/editors/MsegRegenDrawingFeature.h"
#include "jucetalvesklib/src/widgets/editors/NoteCurveEditor.h"
#include "jucetalvesklib/src/widgets/editors/OrvelleWaveDrawer.h"
#include "jucetalvesklib/src/widgets/editors/SampleLoader.h"
#include "jucetalvesklib/src/widgets/editors/Scales.h"
#include "jucetalvesklib/src/widgets/editors/StepSequencer.h"
#include "jucetalvesklib/src/widgets/editors/TranceGateSequencerEditor.h"
#include "jucetalvesklib/src/widgets/editors/VelocityCurveEditor.h"
#include "jucetalvesklib/src/widgets/editors/VocalFilterComponentXY.h"
#include "jucetalvesklib/src/widgets/modulation/DestinationEditor.h"
#include "jucetalvesklib/src/widgets/modulation/MatrixLine.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationDragSource.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "jucetalvesklib/src/widgets/filterScreen/MultiBandEQ.h"
#include "jucetalvesklib/src/widgets/filterScreen/ShapeScreens.h"
#include "jucetalvesklib/src/widgets/sliders/compositions/RegisterSliderWidgets.h"
#include "jucetalvesklib/src/widgets/opengl/RegisterOpenGLWidgets.h"
#include "jucetalvesklib/src/widgets/meters/RegisterMeterWidgets.h"
#include "jucetalvesklib/src/widgets/about/RegisterAboutWidgets.h"
#include "jucetalvesklib/src/widgets/FeedbackTracer.h"
#include "jucetalvesklib/src/widgets/bands/CircularBandsViewer.h"
#include "jucetalvesklib/src/widgets/scopes/EnvFollowerVisualizer.h"
#include "jucetalvesklib/src/widgets/scopes/OpenGLOscilloscope.h"
#include "jucetalvesklib/src/widgets/scopes/Oscilloscope.h"
#include "jucetalvesklib/src/widgets/scopes/StreamFeedbackTracer.h"
#include "jucetalvesklib/src/widgets/dispersion/DispersionPanel.h"
#include "jucetalvesklib/src/widgets/keyboards/EightPositionsKeyboard.h"
#include "jucetalvesklib/src/widgets/keyboards/Keyboard.h"
#include "jucetalvesklib/src/widgets/keyboards/KeyboardSelector.h"
#include "jucetalvesklib/src/widgets/keyboards/RangeSelector.h"
#include "jucetalvesklib/src/widgets/keyboards/SoftKeyboard.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"
#include "jucetalvesklib/src/Preset/PresetLoaderComponent.h"
#include "jucetalvesklib/src/Preset/PresetMultiLoaderComponent.h"
#include "jucetalvesklib/src/Preset/PresetSavePopup.h"
#include "jucetalvesklib/src/UserPresets/NewPlaylistButton.h"
#include "jucetalvesklib/src/UserPresets/PlaylistComponent.h"
#include "jucetalvesklib/src/UserPresets/PlaylistLivePanel.h"
#include "jucetalvesklib/src/UserPresets/PlaylistsMenu.h"
#include "jucetalvesklib/src/UserPresets/TagsListComponent.h"
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"
#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveEditor.h"
#include "jucetalvesklib/src/widgets/RegisterSmartFilledWidgets.h"
#include "jucetalvesklib/src/widgets/LoggerOutputView.h"
#include "jucetalvesklib/src/widgets/WebBrowser.h"
#include "jucetalvesklib/src/widgets/FileNavigator.h"
#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"
#include "jucetalvesklib/src/widgets/RegisterSampleWidgets.h"
#include "jucetalvesklib/src/widgets/RegisterPresetInfoWidgets.h"
#include "jucetalvesklib/src/widgets/RegisterPresetBrowserWidgets.h"
#include "jucetalvesklib/src/widgets/RegisterBrowserSearchWidgets.h"
#include "jucetalvesklib/src/widgets/samples/NewSampleBrowser.h"
#include "jucetalvesklib/src/widgets/samples/SampleBrowser.h"
#include "jucetalvesklib/src/widgets/samples/SampleColumns.h"
#include "jucetalvesklib/src/SoundStore/RegisterStoreWidgets.h"

namespace Talvesk::JuceTalveskLib
{
void RegisterWidgets()
{
    RegisterButtonWidgets();
    RegisterButtonControlledWidgets();
    RegisterCircularButtonWidgets();
    RegisterIButtonWidgets();
    RegisterModulableButtonWidgets();
    RegisterTextBoxWidgets();
    RegisterComboboxWidgets();
    RegisterComboboxCustomWidgets();
    RegisterCableManagerWidgets();
    RegisterMatrixLineWidgets();
    RegisterFileDropTargetWidgets();
    RegisterLiveClockWidgets();
    RegisterDraggableSlotWidgets();
    RegisterSourceEditorWidgets();
    RegisterDestinationEditorWidgets();
    RegisterModulationDragWidgets();
    RegisterStackableCableWidgets();
    RegisterVoiceModulatorWidgets();
    RegisterModuleManagerWidgets();
    RegisterStompWidgets();
    RegisterEffectPedalsWidgets();
    RegisterHighlightWidgets();
    Widgets::RegisterCurveWidgets();
    Widgets::RegisterMultiBandEQWidget();
    Widgets::RegisterShapeScreenWidgets();
    Widgets::RegisterFilterScreenWidgets();
    Widgets::RegisterSpectrumWidgets();
    // Top-level components, popups and dialogs.
    Widgets::RegisterTopLevelWidgets();
    Widgets::RegisterMessageManagerWidgets();
    Widgets::RegisterWindowWidgets();
    Widgets::RegisterParamTextWidgets();
    // Status, layout decoration and small display widgets.
    DeclarativeUI::RegisterWidgetCreator("param-label", &Widgets::ParamLabel::Create);
    DeclarativeUI::RegisterWidgetCreator("spinner", &Widgets::Spinner::Create);
    DeclarativeUI::RegisterWidgetCreator("presetbrowserresultlistheader",
                                         &Widgets::PresetBrowserResultListHeader::Create);
    DeclarativeUI::RegisterWidgetCreator("presetbrowserresultlist", &Widgets::PresetBrowserResultList::Create);
    DeclarativeUI::RegisterWidgetCreator("editablebutton", &EditableButton::Create);
    DeclarativeUI::RegisterWidgetCreator("localpresetcombobrowser", &LocalPresetComboboxBrowser::Create);
    DeclarativeUI::RegisterWidgetCreator("localpresetcombobrowsercontrolled", &LocalPresetComboboxBrowserControlled::Create);
    DeclarativeUI::RegisterWidgetCreator("msegpresetbrowser", &MsegPresetBrowser::Create);
    Widgets::RegisterPresetBrowserWidgets();
    DeclarativeUI::RegisterWidgetCreator("browser_toolbar_preset", &BrowserToolbarPreset::Create);
    DeclarativeUI::RegisterWidgetCreator("simple_browser_toolbar_preset", &SimpleBrowserToolbarPreset::Create);
    DeclarativeUI::RegisterWidgetCreator("midiassignmentresultlist", &MidiAssignmentResultList::Create);
    DeclarativeUI::RegisterWidgetCreator("midiassignmentresultlistheader",
                                         &MidiAssignmentResultListHeader::Create);
    DeclarativeUI::RegisterWidgetCreator("toolbar_midi_config", &TalveskToolbarMidiConfig::Create);
    DeclarativeUI::RegisterWidgetCreator("presetloader", &PresetLoaderComponent::CreateWidget);
    DeclarativeUI::RegisterWidgetCreator("presetmultiloader", &PresetMultiLoaderComponent::CreateWidget);
    DeclarativeUI::RegisterWidgetCreator("preset-save-popup", &PresetSavePopup::Create);
    DeclarativeUI::RegisterWidgetCreator("playlistcomponent", &UserPresets::PlaylistComponent::Create);
    DeclarativeUI::RegisterWidgetCreator("newplaylistbutton", &UserPresets::NewPlaylistButton::Create);
    DeclarativeUI::RegisterWidgetCreator("tagslistcomponent", &UserPresets::TagsListComponent::Create);
    DeclarativeUI::RegisterWidgetCreator("playlistsmenu", &UserPresets::PlaylistsMenu::Create);
    DeclarativeUI::RegisterWidgetCreator("liveplaylistpanel", &UserPresets::PlaylistLivePanel::Create);
    DeclarativeUI::RegisterWidgetCreator("liveplaylistcomponent", &UserPresets::PlaylistLiveComponent::Create);
    Widgets::RegisterSmartFilledWidgets();
    DeclarativeUI::RegisterWidgetCreator("statusbar", &Widgets::CreateStatusBar);
    DeclarativeUI::RegisterWidgetCreator("progressbar", &Widgets::CreateProgressBar);
    DeclarativeUI::RegisterWidgetCreator("circularstatusbar", &Widgets::CreateCircularStatusBar);
    DeclarativeUI::RegisterWidgetCreator("shadower", &Widgets::Shadower::Create);
    DeclarativeUI::RegisterWidgetCreator("glower", &Widgets::Glower::Create);
    DeclarativeUI::RegisterWidgetCreator("copy-block-component", &CopyBlockComponent::Create);
    DeclarativeUI::RegisterWidgetCreator("mini_file_browser", &MiniFileBrowser::Create);
    DeclarativeUI::RegisterWidgetCreator("rhythmic-pattern-editor", &RhythmicPatternEditor::Create);
    DeclarativeUI::RegisterWidgetCreator("paramdata-functioneditor", &Widgets::ParamDataFunctionEditor::Create);
    DeclarativeUI::RegisterWidgetCreator("dialog", &Dialogs::TalveskDialog::Create);
    DeclarativeUI::RegisterWidgetCreator("okcanceldialog", &Dialogs::OkCancelDialog::Create);
    DeclarativeUI::RegisterWidgetCreator("message-popup", &Dialogs::MessagePopup::Create);
    DeclarativeUI::RegisterWidgetCreator("progressbar-popup", &Dialogs::ProgressBarPopup::Create);
    DeclarativeUI::RegisterWidgetCreator("text-input-popup", &Dialogs::TextInputPopup::Create);
    DeclarativeUI::RegisterWidgetCreator("browsercombobox-message-popup",
                                         &Dialogs::BrowserComboboxMessagePopup::Create);
    // Scrollable, zoomable container and its fixed headers.
    Widgets::RegisterZoomableWidgets();
    // Corner grips that resize their parent.
    DeclarativeUI::RegisterWidgetCreator("scalecornercomponent", &Widgets::ScaleCornerComponent::Create);
    DeclarativeUI::RegisterWidgetCreator("resizablecornercomponent", &Widgets::ResizableCornerComponent::Create);
    Widgets::RegisterWindowResizerButtons();
    Widgets::RegisterTextLayoutWidget();
    Widgets::RegisterPartialSelectorWidget();
    // Lists and small layout widgets.
    Widgets::RegisterListWidgets();
    Widgets::RegisterAutoScrollLabelWidget();
    Widgets::RegisterCustomShapedComponentWidget();
    RegisterSliderWidgets();
    Widgets::RegisterOpenGLWidgets();
    // Level meters, their peak readout and clip light, and graduations.
    Widgets::RegisterMeterWidgets();
    // About panel, CPU load readout and the colour picker window.
    Widgets::RegisterAboutWidgets();
    // The scrolling trace of a feedback data parameter.
    Widgets::RegisterFeedbackTracerWidget();
    // Oscilloscope over the engine's feedback stream.
    Widgets::RegisterScopeWidgets();
    Widgets::RegisterOpenGLScopeWidget();
    // Scrolling traces of engine feedback streams.
    Widgets::RegisterStreamFeedbackTracerWidget();
    // An envelope follower's input, output and threshold.
    Widgets::RegisterEnvFollowerVisualizerWidget();
    // Band levels as one smooth closed curve.
    Widgets::RegisterCircularBandsViewerWidget();
    // Envelope, curve and sequence editors.
    DeclarativeUI::RegisterWidgetCreator("envelopeeditor", &Widgets::EnvelopeEditor::Create);
    DeclarativeUI::RegisterWidgetCreator("envelopemixer", &Widgets::EnvelopeMixer::Create);
    DeclarativeUI::RegisterWidgetCreator("modulation-curve", &Widgets::ModulationCurve::Create);
    DeclarativeUI::RegisterWidgetCreator("basiccurveeditor", &Widgets::BasicCurveEditor::Create);
    DeclarativeUI::RegisterWidgetCreator("velocitycurveeditor", &Widgets::VelocityCurveEditor::Create);
    DeclarativeUI::RegisterWidgetCreator("notecurveeditor", &Widgets::NoteCurveEditor::Create);
    Widgets::RegisterMsegRegenWidgets();
    DeclarativeUI::RegisterWidgetCreator("sampleloader", &SampleLoader::Create);
    DeclarativeUI::RegisterWidgetCreator("step-sequencer", &Widgets::StepSequencer::Create);
    DeclarativeUI::RegisterWidgetCreator("trance-gate-sequencer-editor", &Widgets::TranceGateSequencerEditor::Create);
    DeclarativeUI::RegisterWidgetCreator("orvelle-wavedrawer", &Widgets::OrvelleWaveDrawer::Create);
    DeclarativeUI::RegisterWidgetCreator("vocalfilter", &Widgets::VocalFilterComponentXY::Create);
    DeclarativeUI::RegisterWidgetCreator("cursor", &Widgets::Cursor::Create);
    DeclarativeUI::RegisterWidgetCreator("scales", &Widgets::Scales::Create);
    DeclarativeUI::RegisterWidgetCreator("curve-small-view", &Widgets::CurveSmallView::Create);
    DeclarativeUI::RegisterWidgetCreator("joystick-path", &Widgets::JoystickPath::Create);
    // Free piano roll, its velocity roll and range display.
    Widgets::RegisterFreeRollWidgets();
    // Keyboards and zone selectors.
    DeclarativeUI::RegisterWidgetCreator("keyboard", &Widgets::Keyboard::Create);
    DeclarativeUI::RegisterWidgetCreator("eight-positions-keyboard", &Widgets::EightPositionsKeyboard::Create);
    DeclarativeUI::RegisterWidgetCreator("rangeselector", &Widgets::RangeSelector::Create);
    DeclarativeUI::RegisterWidgetCreator("keyboardselector", &Widgets::KeyboardSelector::Create);
    DeclarativeUI::RegisterWidgetCreator("soft-keyboard", &Widgets::SoftKeyboard::Create);
    DeclarativeUI::RegisterWidgetCreator("browsablevelocityeditor", &Widgets::BrowsableVelocityEditor::Create);
    DeclarativeUI::RegisterWidgetCreator("dispersion_panel", &Widgets::DispersionPanel::Create);
    Widgets::RegisterLoggerOutputWidget();
    Widgets::RegisterWebBrowserWidget();
    Widgets::RegisterFileNavigatorWidget();
    Widgets::RegisterSampleMemoryCreators();
    Widgets::RegisterSampleWidgets();
    Widgets::RegisterSampleColumnCreators();
    Widgets::RegisterNewSampleBrowserCreator();
    Widgets::RegisterSampleBrowserCreator();
    Widgets::RegisterPresetInfoWidgets();
    RegisterBrowserSearchWidgets();
    RegisterStoreWidgets();
}
} // namespace Talvesk::JuceTalveskLib
