# Fuzzer of the GUI description preprocessing (constants, styles, loops, arrays, templates and
# the child walker), seeded with small descriptions that use every control element.
kv_add_fuzzer(jucetalvesklib_gui_preprocess_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/GuiPreprocessFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-gui)

# Fuzzer of a whole build pass over a root description (sections, constants, loops, templates,
# included files), seeded with descriptions that use them.
kv_add_fuzzer(jucetalvesklib_gui_build_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/GuiBuildFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-gui-build)
