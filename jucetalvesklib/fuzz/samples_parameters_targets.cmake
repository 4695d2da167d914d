# Fuzzer of the sample export parameters file of the sound designers' tools.
kv_add_fuzzer(jucetalvesklib_samples_parameters_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SamplesParametersFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-samples-parameters)
