# Fuzzer of the tutorial editor's steps: a tutorial file's screens read and written back.
kv_add_fuzzer(jucetalvesklib_tuto_steps_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/TutoStepsFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-tuto-steps)
