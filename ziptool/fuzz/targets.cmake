# Fuzzer of the zip reader (with a write and read-back check of every archive it accepts).
kv_add_fuzzer(ziptool_zip_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZipFuzz.cpp
    LIBS ziptool
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
