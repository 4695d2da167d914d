# Fuzzers of the MIDI output: the controller definition reader over a main file, one included
# file and the per-user file, and the item message senders over any action and value.
kv_add_fuzzer(wrapperlib_controllers_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllersFuzz.cpp
    LIBS wrapperlib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-controllers)
kv_add_fuzzer(wrapperlib_midi_senders_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MidiSendersFuzz.cpp
    LIBS wrapperlib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-midi-senders)
# The SysEx UI description reader of the hardware controllers, up to its file size limit
# (SysexUIBuilder::kMaxFileBytes).
kv_add_fuzzer(wrapperlib_sysex_ui_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SysexUIFuzz.cpp
    LIBS wrapperlib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-sysex-ui
    MAX_LEN 4194304)
