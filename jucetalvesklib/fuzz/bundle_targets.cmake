# Fuzzer of preset bundle import (zip container, preset archives, additional files), seeded with
# a small bundle of two banks, an additional file and a bank image.
kv_add_fuzzer(jucetalvesklib_bundle_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/BundleImportFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-bundle)
