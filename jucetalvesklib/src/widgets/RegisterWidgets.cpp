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
bool RegisterWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Family(RegisterButtonWidgets());
    batch.Family(RegisterButtonControlledWidgets());
    batch.Family(RegisterCircularButtonWidgets());
    batch.Family(RegisterIButtonWidgets());
    batch.Family(RegisterModulableButtonWidgets());
    batch.Family(RegisterTextBoxWidgets());
    batch.Family(RegisterComboboxWidgets());
    batch.Family(RegisterComboboxCustomWidgets());
    batch.Family(RegisterCableManagerWidgets());
    batch.Family(RegisterMatrixLineWidgets());
    batch.Family(RegisterFileDropTargetWidgets());
    batch.Family(RegisterLiveClockWidgets());
    batch.Family(RegisterDraggableSlotWidgets());
    batch.Family(RegisterSourceEditorWidgets());
    batch.Family(RegisterDestinationEditorWidgets());
    batch.Family(RegisterModulationDragWidgets());
    batch.Family(RegisterStackableCableWidgets());
    batch.Family(RegisterVoiceModulatorWidgets());
    batch.Family(RegisterModuleManagerWidgets());
    batch.Family(RegisterStompWidgets());
    batch.Family(RegisterEffectPedalsWidgets());
    batch.Family(RegisterHighlightWidgets());
    batch.Family(Widgets::RegisterCurveWidgets());
    batch.Family(Widgets::RegisterMultiBandEQWidget());
    batch.Family(Widgets::RegisterShapeScreenWidgets());
    batch.Family(Widgets::RegisterFilterScreenWidgets());
    batch.Family(Widgets::RegisterSpectrumWidgets());
    // Top-level components, popups and dialogs.
    batch.Family(Widgets::RegisterTopLevelWidgets());
    Widgets::RegisterMessageManagerWidgets();
    batch.Family(Widgets::RegisterWindowWidgets());
    batch.Family(Widgets::RegisterParamTextWidgets());
    // Status, layout decoration and small display widgets.
    batch.Widget({"param-label", {}, 0, &Widgets::ParamLabel::Create});
    batch.Widget({"spinner", {}, 0, &Widgets::Spinner::Create});
    batch.Widget(
        {"presetbrowserresultlistheader", {}, 0, &Widgets::PresetBrowserResultListHeader::Create});
    batch.Widget({"presetbrowserresultlist", {}, 0, &Widgets::PresetBrowserResultList::Create});
    batch.Widget({"editablebutton", {}, 0, &EditableButton::Create});
    batch.Widget({"localpresetcombobrowser", {}, 0, &LocalPresetComboboxBrowser::Create});
    batch.Widget({"localpresetcombobrowsercontrolled",
                  {},
                  0,
                  &LocalPresetComboboxBrowserControlled::Create});
    batch.Widget({"msegpresetbrowser", {}, 0, &MsegPresetBrowser::Create});
    batch.Family(Widgets::RegisterPresetBrowserWidgets());
    batch.Widget({"browser_toolbar_preset",
                  {},
                  DeclarativeUI::kProductFirstInMain,
                  &BrowserToolbarPreset::Create});
    batch.Widget({"simple_browser_toolbar_preset", {}, 0, &SimpleBrowserToolbarPreset::Create});
    batch.Widget({"midiassignmentresultlist", {}, 0, &MidiAssignmentResultList::Create});
    batch.Widget(
        {"midiassignmentresultlistheader", {}, 0, &MidiAssignmentResultListHeader::Create});
    batch.Widget({"toolbar_midi_config",
                  {},
                  DeclarativeUI::kPlaceholderInSecondary,
                  &TalveskToolbarMidiConfig::Create});
    batch.Widget({"presetloader", {}, 0, &PresetLoaderComponent::CreateWidget});
    batch.Widget({"presetmultiloader", {}, 0, &PresetMultiLoaderComponent::CreateWidget});
    batch.Widget({"preset-save-popup",
                  {},
                  DeclarativeUI::kPlaceholderInSecondaryCalder,
                  &PresetSavePopup::Create});
    batch.Widget({"playlistcomponent", {}, 0, &UserPresets::PlaylistComponent::Create});
    batch.Widget({"newplaylistbutton", {}, 0, &UserPresets::NewPlaylistButton::Create});
    batch.Widget({"tagslistcomponent", {}, 0, &UserPresets::TagsListComponent::Create});
    batch.Widget({"playlistsmenu", {}, 0, &UserPresets::PlaylistsMenu::Create});
    batch.Widget({"liveplaylistpanel", {}, 0, &UserPresets::PlaylistLivePanel::Create});
    batch.Widget({"liveplaylistcomponent", {}, 0, &UserPresets::PlaylistLiveComponent::Create});
    batch.Family(Widgets::RegisterSmartFilledWidgets());
    batch.Widget({"statusbar", {}, 0, &Widgets::CreateStatusBar});
    batch.Widget({"progressbar", {}, 0, &Widgets::CreateProgressBar});
    batch.Widget({"circularstatusbar", {}, 0, &Widgets::CreateCircularStatusBar});
    batch.Widget({"shadower", {}, 0, &Widgets::Shadower::Create});
    batch.Widget({"glower", {}, 0, &Widgets::Glower::Create});
    batch.Widget({"copy-block-component", {}, 0, &CopyBlockComponent::Create});
    batch.Widget({"mini_file_browser", {}, DeclarativeUI::kOwnChildren, &MiniFileBrowser::Create});
    batch.Widget({"rhythmic-pattern-editor", {}, 0, &RhythmicPatternEditor::Create});
    batch.Widget({"param-data-function-editor",
                  {"paramdata-functioneditor"},
                  0,
                  &Widgets::ParamDataFunctionEditor::Create});
    batch.Widget({"dialog", {}, 0, &Dialogs::TalveskDialog::Create});
    batch.Widget({"okcanceldialog", {}, 0, &Dialogs::OkCancelDialog::Create});
    batch.Widget({"message-popup", {}, 0, &Dialogs::MessagePopup::Create});
    batch.Widget({"progressbar-popup", {}, 0, &Dialogs::ProgressBarPopup::Create});
    batch.Widget({"text-input-popup", {}, 0, &Dialogs::TextInputPopup::Create});
    batch.Widget(
        {"browsercombobox-message-popup", {}, 0, &Dialogs::BrowserComboboxMessagePopup::Create});
    // Scrollable, zoomable container and its fixed headers.
    batch.Family(Widgets::RegisterZoomableWidgets());
    // Corner grips that resize their parent.
    batch.Widget({"scalecornercomponent", {}, 0, &Widgets::ScaleCornerComponent::Create});
    batch.Widget({"resizablecornercomponent", {}, 0, &Widgets::ResizableCornerComponent::Create});
    batch.Family(Widgets::RegisterWindowResizerButtons());
    batch.Family(Widgets::RegisterTextLayoutWidget());
    batch.Family(Widgets::RegisterPartialSelectorWidget());
    // Lists and small layout widgets.
    batch.Family(Widgets::RegisterListWidgets());
    batch.Family(Widgets::RegisterAutoScrollLabelWidget());
    batch.Family(Widgets::RegisterCustomShapedComponentWidget());
    RegisterSliderWidgets();
    batch.Family(Widgets::RegisterOpenGLWidgets());
    // Level meters, their peak readout and clip light, and graduations.
    batch.Family(Widgets::RegisterMeterWidgets());
    // About panel, CPU load readout and the colour picker window.
    batch.Family(Widgets::RegisterAboutWidgets());
    // The scrolling trace of a feedback data parameter.
    batch.Family(Widgets::RegisterFeedbackTracerWidget());
    // Oscilloscope over the engine's feedback stream.
    batch.Family(Widgets::RegisterScopeWidgets());
    batch.Family(Widgets::RegisterOpenGLScopeWidget());
    // Scrolling traces of engine feedback streams.
    batch.Family(Widgets::RegisterStreamFeedbackTracerWidget());
    // An envelope follower's input, output and threshold.
    batch.Family(Widgets::RegisterEnvFollowerVisualizerWidget());
    // Band levels as one smooth closed curve.
    batch.Family(Widgets::RegisterCircularBandsViewerWidget());
    // Envelope, curve and sequence editors.
    batch.Widget(
        {"envelopeeditor", {}, DeclarativeUI::kOwnChildren, &Widgets::EnvelopeEditor::Create});
    batch.Widget({"envelopemixer", {}, 0, &Widgets::EnvelopeMixer::Create});
    batch.Widget(
        {"modulation-curve", {}, DeclarativeUI::kOwnChildren, &Widgets::ModulationCurve::Create});
    batch.Widget({"basiccurveeditor", {}, 0, &Widgets::BasicCurveEditor::Create});
    batch.Widget({"velocitycurveeditor", {}, 0, &Widgets::VelocityCurveEditor::Create});
    batch.Widget({"notecurveeditor", {}, 0, &Widgets::NoteCurveEditor::Create});
    batch.Family(Widgets::RegisterMsegRegenWidgets());
    batch.Widget({"sampleloader", {}, 0, &SampleLoader::Create});
    batch.Widget({"step-sequencer", {}, 0, &Widgets::StepSequencer::Create});
    batch.Widget(
        {"trance-gate-sequencer-editor", {}, 0, &Widgets::TranceGateSequencerEditor::Create});
    batch.Widget({"orvelle-wavedrawer", {}, 0, &Widgets::OrvelleWaveDrawer::Create});
    batch.Widget({"vocalfilter", {}, 0, &Widgets::VocalFilterComponentXY::Create});
    batch.Widget({"cursor", {}, 0, &Widgets::Cursor::Create});
    batch.Widget({"scales", {}, 0, &Widgets::Scales::Create});
    batch.Widget({"curve-small-view", {}, 0, &Widgets::CurveSmallView::Create});
    batch.Widget({"joystick-path", {}, 0, &Widgets::JoystickPath::Create});
    // Free piano roll, its velocity roll and range display.
    batch.Family(Widgets::RegisterFreeRollWidgets());
    // Keyboards and zone selectors.
    batch.Widget({"keyboard", {}, 0, &Widgets::Keyboard::Create});
    batch.Widget({"eight-positions-keyboard", {}, 0, &Widgets::EightPositionsKeyboard::Create});
    batch.Widget({"rangeselector", {}, 0, &Widgets::RangeSelector::Create});
    batch.Widget({"keyboardselector", {}, 0, &Widgets::KeyboardSelector::Create});
    batch.Widget({"soft-keyboard", {}, 0, &Widgets::SoftKeyboard::Create});
    batch.Widget({"browsablevelocityeditor", {}, 0, &Widgets::BrowsableVelocityEditor::Create});
    batch.Widget({"dispersion_panel", {}, 0, &Widgets::DispersionPanel::Create});
    batch.Family(Widgets::RegisterLoggerOutputWidget());
    batch.Family(Widgets::RegisterWebBrowserWidget());
    batch.Family(Widgets::RegisterFileNavigatorWidget());
    Widgets::RegisterSampleMemoryCreators();
    batch.Family(Widgets::RegisterSampleWidgets());
    batch.Family(Widgets::RegisterSampleColumnCreators());
    batch.Family(Widgets::RegisterNewSampleBrowserCreator());
    batch.Family(Widgets::RegisterSampleBrowserCreator());
    batch.Family(Widgets::RegisterPresetInfoWidgets());
    batch.Family(RegisterBrowserSearchWidgets());
    batch.Family(RegisterStoreWidgets());
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
