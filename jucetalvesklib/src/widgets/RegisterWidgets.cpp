/*
 * Runs the registration functions of the library's widget families one after another and reports
 * their combined outcome through a single batch. Each line calls one function, then hands its
 * result to the batch, and the batch's answer is read only after the last family. The function
 * itself lists no widget names and builds no widget. The families come from the enclosing library
 * namespace and from its Widgets, Dialogs and UserPresets parts, so the prefix on a call matters.
 * To add a family, include the header that declares its function and add a line before the return.
 */
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Midi/MidiAssignmentResultList.h"
#include "jucetalvesklib/src/Midi/TalveskToolbarMidiConfig.h"
#include "jucetalvesklib/src/Preset/PresetLoaderComponent.h"
#include "jucetalvesklib/src/Preset/PresetMultiLoaderComponent.h"
#include "jucetalvesklib/src/PresetBrowser/ActiveFiltersComponent.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucetalvesklib/src/PresetBrowser/DropPresetComponent.h"
#include "jucetalvesklib/src/PresetBrowser/EditableButton.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowser.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucetalvesklib/src/PresetBrowser/PresetInfoViewer.h"
#include "jucetalvesklib/src/PresetBrowser/PresetSavePopup.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultListHeader.h"
#include "jucetalvesklib/src/PresetBrowser/SearchResultDialog.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleBrowserToolbarPreset.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledTypes.h"
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"
#include "jucetalvesklib/src/SoundStore/RegisterStoreWidgets.h"
#include "jucetalvesklib/src/UserPresets/NewPlaylistButton.h"
#include "jucetalvesklib/src/UserPresets/PlaylistComponent.h"
#include "jucetalvesklib/src/UserPresets/PlaylistLivePanel.h"
#include "jucetalvesklib/src/UserPresets/PlaylistsMenu.h"
#include "jucetalvesklib/src/UserPresets/TagsListComponent.h"
#include "jucetalvesklib/src/actions/LocalPresetCombobox.h"
#include "jucetalvesklib/src/actions/MsegPresetBrowser.h"
#include "jucetalvesklib/src/dialogs/BrowserComboboxMessagePopup.h"
#include "jucetalvesklib/src/dialogs/MessagePopup.h"
#include "jucetalvesklib/src/dialogs/OkCancelDialog.h"
#include "jucetalvesklib/src/dialogs/ProgressBarPopup.h"
#include "jucetalvesklib/src/dialogs/TalveskDialog.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"
#include "jucetalvesklib/src/widgets/AWindow.h"
#include "jucetalvesklib/src/widgets/AutoScrollLabel.h"
#include "jucetalvesklib/src/widgets/CableManager.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/CustomCombobox.h"
#include "jucetalvesklib/src/widgets/CustomShapedComponent.h"
#include "jucetalvesklib/src/widgets/FeedbackTracer.h"
#include "jucetalvesklib/src/widgets/FileDropTarget.h"
#include "jucetalvesklib/src/widgets/FileNavigator.h"
#include "jucetalvesklib/src/widgets/Glower.h"
#include "jucetalvesklib/src/widgets/Joystick.h"
#include "jucetalvesklib/src/widgets/LiveClock.h"
#include "jucetalvesklib/src/widgets/LoggerOutputView.h"
#include "jucetalvesklib/src/widgets/MessageManager.h"
#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"
#include "jucetalvesklib/src/widgets/ParamLabel.h"
#include "jucetalvesklib/src/widgets/ParamTextDisplay.h"
#include "jucetalvesklib/src/widgets/PartialSelector.h"
#include "jucetalvesklib/src/widgets/ResizableCornerComponent.h"
#include "jucetalvesklib/src/widgets/SCList.h"
#include "jucetalvesklib/src/widgets/SampleMarker.h"
#include "jucetalvesklib/src/widgets/SampleViewer.h"
#include "jucetalvesklib/src/widgets/SampleWaveformViewer.h"
#include "jucetalvesklib/src/widgets/ScaleCornerComponent.h"
#include "jucetalvesklib/src/widgets/Shadower.h"
#include "jucetalvesklib/src/widgets/SmartFilledBankList.h"
#include "jucetalvesklib/src/widgets/Spinner.h"
#include "jucetalvesklib/src/widgets/StatusBars.h"
#include "jucetalvesklib/src/widgets/SyncedTimeRuler.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/TextLayout.h"
#include "jucetalvesklib/src/widgets/TimeRuler.h"
#include "jucetalvesklib/src/widgets/WaveformDisplay.h"
#include "jucetalvesklib/src/widgets/WebBrowser.h"
#include "jucetalvesklib/src/widgets/WindowResizerButton.h"
#include "jucetalvesklib/src/widgets/ZoomRuler.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/src/widgets/about/RegisterAboutWidgets.h"
#include "jucetalvesklib/src/widgets/bands/CircularBandsViewer.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/buttons/CircularButton.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"
#include "jucetalvesklib/src/widgets/buttons/ModulableButton.h"
#include "jucetalvesklib/src/widgets/cables/StackableCable.h"
#include "jucetalvesklib/src/widgets/curves/BasicCurveEditor.h"
#include "jucetalvesklib/src/widgets/curves/CurveSmallView.h"
#include "jucetalvesklib/src/widgets/curves/EnvelopeEditor.h"
#include "jucetalvesklib/src/widgets/curves/EnvelopeMixer.h"
#include "jucetalvesklib/src/widgets/curves/ModulationCurve.h"
#include "jucetalvesklib/src/widgets/curves/MsegRegenDrawingFeature.h"
#include "jucetalvesklib/src/widgets/curves/NoteCurveEditor.h"
#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"
#include "jucetalvesklib/src/widgets/curves/VelocityCurveEditor.h"
#include "jucetalvesklib/src/widgets/dispersion/DispersionPanel.h"
#include "jucetalvesklib/src/widgets/editors/Cursor.h"
#include "jucetalvesklib/src/widgets/editors/OrvelleWaveDrawer.h"
#include "jucetalvesklib/src/widgets/editors/SampleLoader.h"
#include "jucetalvesklib/src/widgets/editors/Scales.h"
#include "jucetalvesklib/src/widgets/editors/StepSequencer.h"
#include "jucetalvesklib/src/widgets/editors/TranceGateSequencerEditor.h"
#include "jucetalvesklib/src/widgets/editors/VocalFilterComponentXY.h"
#include "jucetalvesklib/src/widgets/files/CopyBlockComponent.h"
#include "jucetalvesklib/src/widgets/files/MiniFileBrowser.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "jucetalvesklib/src/widgets/filterScreen/MultiBandEQ.h"
#include "jucetalvesklib/src/widgets/filterScreen/ShapeScreens.h"
#include "jucetalvesklib/src/widgets/function/ParamDataFunctionEditor.h"
#include "jucetalvesklib/src/widgets/function/RhythmicPatternEditor.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightOverlay.h"
#include "jucetalvesklib/src/widgets/keyboards/DeprecatedVelocityCurveEditor.h"
#include "jucetalvesklib/src/widgets/keyboards/EightPositionsKeyboard.h"
#include "jucetalvesklib/src/widgets/keyboards/Keyboard.h"
#include "jucetalvesklib/src/widgets/keyboards/KeyboardSelector.h"
#include "jucetalvesklib/src/widgets/keyboards/RangeSelector.h"
#include "jucetalvesklib/src/widgets/keyboards/SoftKeyboard.h"
#include "jucetalvesklib/src/widgets/meters/RegisterMeterWidgets.h"
#include "jucetalvesklib/src/widgets/modulation/DestinationEditor.h"
#include "jucetalvesklib/src/widgets/modulation/MatrixLine.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationDragSource.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"
#include "jucetalvesklib/src/widgets/opengl/RegisterOpenGLWidgets.h"
#include "jucetalvesklib/src/widgets/patching/DraggableSlotContainer.h"
#include "jucetalvesklib/src/widgets/patching/EffectPedals.h"
#include "jucetalvesklib/src/widgets/patching/ModuleManager.h"
#include "jucetalvesklib/src/widgets/patching/Stomps.h"
#include "jucetalvesklib/src/widgets/patching/VoiceModulator.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"
#include "jucetalvesklib/src/widgets/samples/NewSampleBrowser.h"
#include "jucetalvesklib/src/widgets/samples/SampleBrowser.h"
#include "jucetalvesklib/src/widgets/samples/SampleColumns.h"
#include "jucetalvesklib/src/widgets/scopes/EnvFollowerVisualizer.h"
#include "jucetalvesklib/src/widgets/scopes/OpenGLOscilloscope.h"
#include "jucetalvesklib/src/widgets/scopes/Oscilloscope.h"
#include "jucetalvesklib/src/widgets/scopes/StreamFeedbackTracer.h"
#include "jucetalvesklib/src/widgets/sliders/compositions/RegisterSliderWidgets.h"
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"

namespace Talvesk::JuceTalveskLib
{
// Takes no arguments and keeps no state of its own between calls: the batch is a local object, so
// a second call starts with a new batch and runs every family function again. There is no try
// block either, so an exception from one family leaves the function at once, the families below it
// are not run and the caller gets no result.
bool RegisterWidgets()
{
    // One batch has to span the whole list. Results given to a second batch would not be part of
    // the answer returned at the end.
    DeclarativeUI::RegistrationBatch batch;
    // The function in the argument runs first, and its return value is what Family receives. No
    // result is tested between the lines, so if this call returned false,
    // RegisterButtonControlledWidgets() on the next line would still run. Joining the calls with
    // && would change that, because the first false would skip the rest. A family function also
    // has to return a value; one that returns void would not compile here.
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
    // From here on many calls need the Widgets:: prefix. This function lives in
    // Talvesk::JuceTalveskLib, where a bare name is looked up in that namespace and the ones
    // around it, but not in the nested Widgets.
    batch.Family(Widgets::RegisterCurveWidgets());
    batch.Family(Widgets::RegisterMultiBandEQWidget());
    batch.Family(Widgets::RegisterShapeScreenWidgets());
    batch.Family(Widgets::RegisterFilterScreenWidgets());
    batch.Family(Widgets::RegisterSpectrumWidgets());
    // Top-level components, popups and dialogs.
    batch.Family(Widgets::RegisterTopLevelWidgets());
    batch.Family(Widgets::RegisterMessageManagerWidgets());
    batch.Family(Widgets::RegisterWindowWidgets());
    batch.Family(Widgets::RegisterParamTextWidgets());
    // Status, layout decoration and small display widgets.
    batch.Family(Widgets::RegisterParamLabelWidget());
    batch.Family(Widgets::RegisterSpinnerWidget());
    batch.Family(Widgets::RegisterResultListHeaderWidget());
    batch.Family(Widgets::RegisterResultListWidget());
    // Bare again, straight after four prefixed calls: the prefix follows the namespace a function
    // is declared in, not the group it is listed with. Check the declaration before copying a
    // neighbouring line.
    batch.Family(RegisterEditableButtonWidget());
    batch.Family(RegisterLocalPresetComboboxWidgets());
    batch.Family(RegisterMsegPresetBrowserWidget());
    // The singular name matters: this is not Widgets::RegisterPresetBrowserWidgets(), which adds
    // "presetbrowser", "browsercombobox" and "droppresetcomponent" through a batch of its own.
    // That function is not called in this list, so an entry added only there does not arrive
    // through this one. The combobox and the drop component have their own calls on the next two
    // lines.
    batch.Family(RegisterPresetBrowserWidget());
    batch.Family(RegisterBrowserComboboxWidget());
    batch.Family(RegisterDropPresetWidget());
    batch.Family(RegisterBrowserToolbarWidget());
    batch.Family(RegisterSimpleBrowserToolbarWidget());
    batch.Family(RegisterMidiAssignmentListWidgets());
    batch.Family(RegisterToolbarMidiConfigWidget());
    batch.Family(RegisterPresetLoaderWidget());
    batch.Family(RegisterPresetMultiLoaderWidget());
    batch.Family(RegisterPresetSavePopupWidget());
    // The playlist and tag families are declared in the UserPresets namespace, so each of these
    // five calls carries that prefix.
    batch.Family(UserPresets::RegisterPlaylistComponentWidget());
    batch.Family(UserPresets::RegisterNewPlaylistButtonWidget());
    batch.Family(UserPresets::RegisterTagsListWidget());
    batch.Family(UserPresets::RegisterPlaylistsMenuWidget());
    batch.Family(UserPresets::RegisterPlaylistLiveWidgets());
    // The filter columns bound to the preset browser's filter controllers, and the bank columns.
    batch.Family(RegisterSimpleFilledWidget());
    // Without a prefix this does not name Widgets::RegisterSmartFilledWidgets(), although the two
    // differ only in their namespace. Adding Widgets:: would select the other function, the one
    // that lists seven names including "smartfilledcomponent" and "smartfilledbanklist", and this
    // one would no longer be called.
    batch.Family(RegisterSmartFilledWidgets());
    batch.Family(RegisterSmartFilledTypesWidget());
    // The bank widgets have a separate call here, whereas Widgets::RegisterSmartFilledWidgets()
    // lists its two bank entries together with the filter ones.
    batch.Family(Widgets::RegisterSmartFilledBankWidgets());
    batch.Family(Widgets::RegisterStatusBarWidgets());
    batch.Family(Widgets::RegisterShadowerWidget());
    batch.Family(Widgets::RegisterGlowerWidget());
    batch.Family(RegisterCopyBlockWidget());
    batch.Family(RegisterMiniFileBrowserWidget());
    batch.Family(RegisterRhythmicPatternWidget());
    batch.Family(Widgets::RegisterParamDataFunctionWidget());
    // The families of the Dialogs namespace are listed here, well below the group headed as
    // top-level components, popups and dialogs. Look in both places when adding or moving a popup.
    batch.Family(Dialogs::RegisterDialogWidget());
    batch.Family(Dialogs::RegisterOkCancelDialogWidget());
    batch.Family(Dialogs::RegisterMessagePopupWidget());
    batch.Family(Dialogs::RegisterProgressBarPopupWidget());
    batch.Family(Dialogs::RegisterTextInputPopupWidget());
    batch.Family(Dialogs::RegisterBrowserComboboxPopupWidget());
    // Scrollable, zoomable container and its fixed headers.
    batch.Family(Widgets::RegisterZoomableWidgets());
    // Corner grips that resize their parent.
    batch.Family(Widgets::RegisterScaleCornerWidget());
    batch.Family(Widgets::RegisterResizableCornerWidget());
    batch.Family(Widgets::RegisterWindowResizerButtons());
    batch.Family(Widgets::RegisterTextLayoutWidget());
    // The function called here is declared in PartialSelector.h after the class, as a free
    // function of the Widgets namespace, and returns bool. PartialSelector derives from SCList,
    // but that is a compile-time relation and holds whatever the order of this call and
    // RegisterListWidgets() below.
    batch.Family(Widgets::RegisterPartialSelectorWidget());
    // Lists and small layout widgets.
    batch.Family(Widgets::RegisterListWidgets());
    batch.Family(Widgets::RegisterAutoScrollLabelWidget());
    batch.Family(Widgets::RegisterCustomShapedComponentWidget());
    // A bare call between prefixed ones. The folder of a header does not tell the namespace:
    // several headers under widgets/ serve functions that are called here without Widgets::.
    batch.Family(RegisterSliderWidgets());
    batch.Family(Widgets::RegisterOpenGLWidgets());
    // Level meters, their peak readout and clip light, and graduations.
    batch.Family(Widgets::RegisterMeterWidgets());
    // About panel, CPU load readout and the colour picker window.
    batch.Family(Widgets::RegisterAboutWidgets());
    // The scrolling trace of a feedback data parameter.
    batch.Family(Widgets::RegisterFeedbackTracerWidget());
    // Oscilloscope over the engine's feedback stream.
    batch.Family(Widgets::RegisterScopeWidgets());
    // The OpenGL scope has its own call, separate from RegisterScopeWidgets() just above and from
    // RegisterOpenGLWidgets() further up, so taking out one of the three lines leaves the other
    // two in force.
    batch.Family(Widgets::RegisterOpenGLScopeWidget());
    // Scrolling traces of engine feedback streams.
    batch.Family(Widgets::RegisterStreamFeedbackTracerWidget());
    // An envelope follower's input, output and threshold.
    batch.Family(Widgets::RegisterEnvFollowerVisualizerWidget());
    // Band levels as one smooth closed curve.
    batch.Family(Widgets::RegisterCircularBandsViewerWidget());
    // Envelope, curve and sequence editors.
    batch.Family(Widgets::RegisterEnvelopeEditorWidget());
    batch.Family(Widgets::RegisterEnvelopeMixerWidget());
    batch.Family(Widgets::RegisterModulationCurveWidget());
    batch.Family(Widgets::RegisterBasicCurveEditorWidget());
    batch.Family(Widgets::RegisterVelocityCurveEditorWidget());
    batch.Family(Widgets::RegisterNoteCurveEditorWidget());
    batch.Family(Widgets::RegisterMsegRegenWidgets());
    // This is the only call without a prefix among the editors of this group.
    batch.Family(RegisterSampleLoaderWidget());
    batch.Family(Widgets::RegisterStepSequencerWidget());
    batch.Family(Widgets::RegisterTranceGateEditorWidget());
    batch.Family(Widgets::RegisterOrvelleWaveDrawerWidget());
    batch.Family(Widgets::RegisterVocalFilterWidget());
    batch.Family(Widgets::RegisterCursorWidget());
    batch.Family(Widgets::RegisterScalesWidget());
    batch.Family(Widgets::RegisterCurveSmallViewWidget());
    batch.Family(Widgets::RegisterJoystickPathWidget());
    // Free piano roll, its velocity roll and range display.
    batch.Family(Widgets::RegisterFreeRollWidgets());
    // Keyboards and zone selectors.
    batch.Family(Widgets::RegisterKeyboardWidget());
    batch.Family(Widgets::RegisterEightPositionsKeyboardWidget());
    batch.Family(Widgets::RegisterRangeSelectorWidget());
    batch.Family(Widgets::RegisterKeyboardSelectorWidget());
    batch.Family(Widgets::RegisterSoftKeyboardWidget());
    // Not the same function as RegisterVelocityCurveEditorWidget() in the editor group above; both
    // calls are needed for both families to be run.
    batch.Family(Widgets::RegisterBrowsableVelocityEditorWidget());
    batch.Family(Widgets::RegisterDispersionPanelWidget());
    batch.Family(Widgets::RegisterLoggerOutputWidget());
    batch.Family(Widgets::RegisterWebBrowserWidget());
    batch.Family(Widgets::RegisterFileNavigatorWidget());
    batch.Family(Widgets::RegisterSampleMemoryCreators());
    // This call and the six after it, down to the synced time ruler, are the same seven that
    // Widgets::RegisterSampleWidgets() makes, in the same order. They are written out here instead
    // of going through that function, so the two lists are kept separately: a family added only
    // there would not run from here, and a program that calls both functions runs these seven
    // twice.
    batch.Family(Widgets::RegisterSampleViewerCreators());
    batch.Family(Widgets::RegisterSampleWaveformViewerCreator());
    batch.Family(Widgets::RegisterWaveformDisplayCreator());
    batch.Family(Widgets::RegisterZoomRulerCreator());
    batch.Family(Widgets::RegisterSampleMarkerCreator());
    batch.Family(Widgets::RegisterTimeRulerCreator());
    batch.Family(Widgets::RegisterSyncedTimeRulerCreator());
    batch.Family(Widgets::RegisterSampleColumnCreators());
    batch.Family(Widgets::RegisterNewSampleBrowserCreator());
    batch.Family(Widgets::RegisterSampleBrowserCreator());
    // Again a different function from the similarly named Widgets::RegisterPresetInfoWidgets(),
    // which adds "preset-viewer" itself and is not called here.
    batch.Family(RegisterPresetInfoViewerWidget());
    // The browser's search bar, search result dialog and active-filters column.
    batch.Family(RegisterSmartSearchBarWidgets());
    // The search widgets take three calls here, one for each family, while
    // RegisterBrowserSearchWidgets() lists its four names in one batch. That function is in this
    // same namespace but is not part of this list.
    batch.Family(RegisterSearchResultDialogWidget());
    batch.Family(RegisterActiveFiltersWidget());
    batch.Family(RegisterStoreWidgets());
    // Reading the answer has to stay the last step. A family line placed after it would never run,
    // and an answer read earlier could not take account of the results still to come. The caller
    // gets one bool for the whole list, which does not tell which family a false came from.
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
