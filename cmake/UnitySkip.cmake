# The targets compiled in unity groups (kv_unity in Library.cmake): the editor library and the
# test programs, where parsing the toolkit's and gtest's headers and compiling their inline code
# again for every file was most of the build.
set(KV_UNITY_TARGETS jucetalvesklib jucetalvesklib_tests jucetalvesklib_gl_tests wrapperlib_tests
    processorsdk_tests orvcommon_tests kelvane_tests basictools_tests)

# Sources (from the repository's root) that compile alone in unity builds: a name local to
# the file (anonymous namespace, static, alias) clashes with one of a file in its group. An entry
# ending in "/" names a folder whose files all compile alone: the slider compositions each
# instantiate one large template set, so a group of them gains little and needs gigabytes.
set(KV_UNITY_SKIP
    jucetalvesklib/src/widgets/sliders/compositions/views/
    jucetalvesklib/src/DeclarativeUI/Components/SmartComponentAttributes.cpp
    jucetalvesklib/src/DeclarativeUI/IterateChildNodes.cpp
    jucetalvesklib/src/DeclarativeUI/UIBuilderActions.cpp
    jucetalvesklib/src/DeclarativeUI/UIBuilderComponents.cpp
    jucetalvesklib/src/DeclarativeUI/UIBuilderConstants.cpp
    jucetalvesklib/src/DeclarativeUI/UIBuilderResolutions.cpp
    jucetalvesklib/src/DeclarativeUI/UIBuilderSkins.cpp
    jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.cpp
    jucetalvesklib/src/Preset/PresetMigration.cpp
    jucetalvesklib/src/Preset/PresetTypeMigration.cpp
    jucetalvesklib/src/Preset/PresetValidator.cpp
    jucetalvesklib/src/Tutorials/TutoListComponent.cpp
    jucetalvesklib/src/Tutorials/TutorialAction.cpp
    jucetalvesklib/src/actions/FunctionGenerator.cpp
    jucetalvesklib/src/actions/ParamBlockModifier.cpp
    jucetalvesklib/src/actions/UnisonPolyConstrainer.cpp
    jucetalvesklib/src/widgets/CableManager.cpp
    jucetalvesklib/src/widgets/Combobox.cpp
    jucetalvesklib/src/widgets/ComboboxDisplayOrder.cpp
    jucetalvesklib/src/widgets/CustomCombobox.cpp
    jucetalvesklib/src/widgets/DynaList.cpp
    jucetalvesklib/src/widgets/RegisterWidgets.cpp
    jucetalvesklib/src/widgets/buttons/ButtonControlled.cpp
    jucetalvesklib/src/widgets/buttons/ButtonFeatures.cpp
    jucetalvesklib/src/widgets/buttons/IButton.cpp
    jucetalvesklib/src/widgets/buttons/ModulableButton.cpp
    jucetalvesklib/src/widgets/buttons/WithParamIncrement.cpp
    jucetalvesklib/src/widgets/curves/ADSREnvelopeDraw.cpp
    jucetalvesklib/src/widgets/curves/PianoRuler.cpp
    jucetalvesklib/src/widgets/dispersion/DispersionPanel.cpp
    jucetalvesklib/src/widgets/files/MiniFileBrowser.cpp
    jucetalvesklib/src/widgets/filterScreen/IFilterScreen.cpp
    jucetalvesklib/src/widgets/filterScreen/MultiBandEQ.cpp
    jucetalvesklib/src/widgets/keyboards/Keyboard.cpp
    jucetalvesklib/src/widgets/keyboards/VelocityCurveFiles.cpp
    jucetalvesklib/src/widgets/meters/VuMeterViews.cpp
    jucetalvesklib/src/widgets/modulation/SourceEditor.cpp
    jucetalvesklib/src/widgets/patching/DraggableSlotContainer.cpp
    jucetalvesklib/src/widgets/patching/EffectPedals.cpp
    jucetalvesklib/src/widgets/patching/ModuleManager.cpp
    jucetalvesklib/src/widgets/patching/Stomps.cpp
    jucetalvesklib/src/widgets/scopes/StreamFeedbackTracer.cpp
    jucetalvesklib/src/widgets/sliders/features/WithFeedback.cpp
    jucetalvesklib/src/widgets/sliders/features/WithNotifyOnMouseUp.cpp
    jucetalvesklib/src/widgets/sliders/views/SoftImageKnob.cpp
    jucetalvesklib/src/widgets/sliders/views/SoftKnob.cpp
    jucetalvesklib/src/widgets/sliders/views/TextSlider.cpp
    jucetalvesklib/src/widgets/spectrum/LoFiFilterScreen.cpp
    jucetalvesklib/src/widgets/spectrum/Spectrum.cpp
)
