# Fuzzer of the processor interface against the real engine library.
kv_add_fuzzer(processor_interface_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProcessorFuzz.cpp
    LIBS kv_processor_harness
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)
foreach(_kv_fuzz_target processor_interface_fuzz processor_interface_fuzz_replay)
    if(TARGET ${_kv_fuzz_target})
        kv_build_paths(${_kv_fuzz_target}
            kProcessorLibrary "$<TARGET_FILE:kelvaneProcessor>")
        add_dependencies(${_kv_fuzz_target} kelvaneProcessor)
    endif()
endforeach()
