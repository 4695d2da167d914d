# Fuzzer of the envelope editors' models: random role sets, parameter values (NaN, infinities
# and huge numbers included), value ranges, sizes and edits, checked for finite geometry.
# The fake parameter controllers it drives the editor with are header-only: the fuzzer needs
# their folder, not the support library (which the fuzz build does not make).
set(_kv_envelope_fuzz_libs jucetalvesklib)
if(TARGET kv_testsupport)
    list(APPEND _kv_envelope_fuzz_libs kv_testsupport)
endif()
kv_add_fuzzer(jucetalvesklib_envelope_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/EnvelopeEditorsFuzz.cpp
    LIBS ${_kv_envelope_fuzz_libs}
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-envelope)
foreach(_kv_target jucetalvesklib_envelope_fuzz jucetalvesklib_envelope_fuzz_replay)
    if(TARGET ${_kv_target})
        target_include_directories(${_kv_target} PRIVATE ${PROJECT_SOURCE_DIR})
    endif()
endforeach()
