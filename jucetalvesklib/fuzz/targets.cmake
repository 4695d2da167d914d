# Fuzzer of the preset archive reader (records, identity, additional files, side files).
kv_add_fuzzer(jucetalvesklib_archive_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PresetArchiveFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-archive)
