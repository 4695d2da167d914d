# Fuzzer of the envelope editors' models: random role sets, parameter values (NaN, infinities
# and huge numbers included), value ranges, sizes and edits, checked for finite geometry.
kv_add_fuzzer(jucetalvesklib_envelope_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/EnvelopeEditorsFuzz.cpp
    LIBS jucetalvesklib kv_testsupport
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-envelope)
