# Fuzzer of the sequence rolls: random shapes, model blocks of any length and content, and
# scripts of grid operations, slots, gestures and paints on both kinds of roll. Its fakes are
# header-only test support, included by their path from the root (the fuzz build has no test
# support library).
set(_kv_rolls_fuzz_libs jucetalvesklib)
if(TARGET kv_testsupport)
    list(APPEND _kv_rolls_fuzz_libs kv_testsupport)
endif()
kv_add_fuzzer(jucetalvesklib_rolls_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SequenceRollsFuzz.cpp
    LIBS ${_kv_rolls_fuzz_libs}
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-rolls)
if(TARGET jucetalvesklib_rolls_fuzz)
    target_include_directories(jucetalvesklib_rolls_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
endif()
