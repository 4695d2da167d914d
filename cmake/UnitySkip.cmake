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
    orvcommon/tests/gui/effects/SharedScreenGeometryTest.cpp
    wrapperlib/tests/TalveskProcessor/PlugInsManagerTest.cpp
    jucetalvesklib/tests/DeclarativeUI/Binding/IViewControlledWithParamListTest.cpp
    jucetalvesklib/tests/DeclarativeUI/Binding/ParametersAttributesTest.cpp
    jucetalvesklib/tests/widgets/buttons/IButtonTest.cpp
    jucetalvesklib/src/widgets/sliders/compositions/views/
    jucetalvesklib/src/widgets/RegisterWidgets.cpp
    jucetalvesklib/tests/actions/ModulationManagerTest.cpp
    jucetalvesklib/tests/actions/ModulationParamControllersTest.cpp
    jucetalvesklib/tests/widgets/curves/ADSREnvelopeTest.cpp
    jucetalvesklib/tests/widgets/curves/BasicMultiPointEnvelopEditorTest.cpp
    jucetalvesklib/tests/widgets/curves/BendableSegmentTest.cpp
    jucetalvesklib/tests/widgets/curves/BlurableComponentTest.cpp
    jucetalvesklib/tests/widgets/curves/DraggablePointTest.cpp
    jucetalvesklib/tests/widgets/curves/HistogramTest.cpp
    jucetalvesklib/tests/widgets/curves/LedTest.cpp
    jucetalvesklib/tests/widgets/curves/LoopableMultipointEnvelopEditorTest.cpp
    jucetalvesklib/tests/widgets/curves/PianoRollInteractionTest.cpp
    jucetalvesklib/tests/widgets/curves/PianoRollPictureTest.cpp
    jucetalvesklib/tests/widgets/curves/PianoRollTest.cpp
    jucetalvesklib/tests/widgets/curves/PianoRollWithFloatParamsTest.cpp
    jucetalvesklib/tests/widgets/curves/PianoRulerTest.cpp
    jucetalvesklib/tests/widgets/curves/RandomnessMarkerTest.cpp
    jucetalvesklib/tests/widgets/curves/SequenceWidgetsBuildTest.cpp
    jucetalvesklib/tests/widgets/curves/TalveskViewportTest.cpp
    jucetalvesklib/tests/widgets/highlight/HighlightMenuTest.cpp
    jucetalvesklib/tests/widgets/keyboards/SoftKeyboardTest.cpp
    jucetalvesklib/tests/widgets/keyboards/VelocityCurveEditorTest.cpp
)
