# Fuzzer of the local preset file reader, seeded with a factory file, a verbose user file and
# files the reader refuses.
kv_add_fuzzer(jucetalvesklib_local_preset_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalPresetFileFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-local-preset)
