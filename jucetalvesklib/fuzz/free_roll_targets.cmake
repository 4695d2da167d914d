# Fuzzer of the free piano roll and its velocity strip: random shapes, note blocks of any length
# and content, parameter changes, gestures, keys and slots. Its fakes are header-only test
# support, included by their path from the root.
set(_kv_free_roll_fuzz_libs jucetalvesklib)
if(TARGET kv_testsupport)
    list(APPEND _kv_free_roll_fuzz_libs kv_testsupport)
endif()
kv_add_fuzzer(jucetalvesklib_free_roll_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FreePianoRollFuzz.cpp
    LIBS ${_kv_free_roll_fuzz_libs}
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-free-roll)
if(TARGET jucetalvesklib_free_roll_fuzz)
    target_include_directories(jucetalvesklib_free_roll_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
endif()
