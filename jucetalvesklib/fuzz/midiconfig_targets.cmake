# Fuzzer of the "midiconfig" reader: user and controller files, exchange files a user imports
# and the configuration text of the plug-in state, up to the XML reader's file size limit
# (Platform::kMaxPresetFileBytes) and one selector byte.
kv_add_fuzzer(jucetalvesklib_midiconfig_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MidiConfigFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-midiconfig
    MAX_LEN 67108865)
