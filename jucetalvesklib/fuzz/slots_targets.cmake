# Fuzzer of the processing-order slots: random slot counts, order blocks of any length and
# content, and drags between random slots. Its fakes are header-only test support, included by
# their path from the root.
set(_kv_slots_fuzz_libs jucetalvesklib)
if(TARGET kv_testsupport)
    list(APPEND _kv_slots_fuzz_libs kv_testsupport)
endif()
kv_add_fuzzer(jucetalvesklib_slots_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SlotContainerFuzz.cpp
    LIBS ${_kv_slots_fuzz_libs}
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-slots)
if(TARGET jucetalvesklib_slots_fuzz)
    target_include_directories(jucetalvesklib_slots_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
endif()
