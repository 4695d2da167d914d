# Fuzzers of the render tool's input readers: MIDI files, patches and note lists.
kv_add_fuzzer(render_midi_file_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MidiFileFuzz.cpp
    LIBS kv_render
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-midi)
kv_add_fuzzer(render_patch_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PatchFuzz.cpp
    LIBS kv_render
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-patch)
