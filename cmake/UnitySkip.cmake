# The targets compiled in unity groups (kv_unity in Library.cmake): the editor library and the
# test programs, where parsing the toolkit's and gtest's headers and compiling their inline code
# again for every file was most of the build; and the many small string tables of constants.
set(KV_UNITY_TARGETS constants jucetalvesklib_core jucetalvesklib jucetalvesklib_tests
    jucetalvesklib_gl_tests wrapperlib_tests processorsdk_tests orvcommon_tests kelvane_tests
    basictools_tests wrapperlib orvcommon)

# Sources (from the repository's root) that compile alone in unity builds: a name local to
# the file (anonymous namespace, static, alias) clashes with one of a file in its group. An entry
# ending in "/" names a folder whose files all compile alone: the slider compositions each
# instantiate one large template set, so a group of them gains little and needs gigabytes.
set(KV_UNITY_SKIP
    jucetalvesklib/src/widgets/sliders/compositions/views/
    jucetalvesklib/src/widgets/RegisterWidgets.cpp
    # Their file-local names are those of files beside them (a source name, a description
    # helper whose default arguments make calls ambiguous, a uniform setter, a value table).
    jucetalvesklib/src/widgets/DynaList.cpp
    jucetalvesklib/tests/widgets/DynaListTest.cpp
    jucetalvesklib/src/widgets/opengl/BlurableComponent.cpp
    jucetalvesklib/tests/widgets/curves/EnvelopeEditorTest.cpp
    # libjpeg's headers define TRUE, FALSE and the macros of its configuration.
    jucetalvesklib/src/graphics/ImageDecoder.cpp
    # The one file with the zip codec's definitions.
    jucetalvesklib/src/UserPresets/PlaylistArchive.cpp
    # The GLX header brings the X11 macros (see below).
    jucetalvesklib/src/graphics/GL/BackBufferAge.cpp
    jucetalvesklib/src/graphics/GL/DriverWarmUp.cpp
    # wrapperlib and orvcommon
    # The X11 headers define object-like macros (KeyPress, None, Bool, Status) that would rewrite
    # the toolkit's and our names in the files after them.
    wrapperlib/src/GUI/KeyScanCodeX11.cpp
    wrapperlib/src/GUI/OwnXDisplay.cpp
    wrapperlib/src/GUI/ViewVisibilityX11.cpp
    wrapperlib/src/VST3/EditorViewLinux.cpp
    wrapperlib/tests/GUI/HostKeysTest.cpp
    wrapperlib/tests/VST3/MessageThreadXEventsTest.cpp
)
