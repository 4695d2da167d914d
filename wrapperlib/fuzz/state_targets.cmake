# Fuzzers of the host's state: setState from streams that read in slices, and the VST2 entry's
# chunk check in front of it. The stream and the controller's neighbours are header-only test
# support, so the fuzz build (without the test-support library) has them too.
kv_add_fuzzer(wrapperlib_state_stream_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StateStreamFuzz.cpp
    LIBS wrapperlib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-state-stream)
kv_add_fuzzer(wrapperlib_vst2_chunk_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/Vst2ChunkFuzz.cpp
    LIBS wrapperlib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-vst2-chunk)
foreach(_kv_state_fuzz wrapperlib_state_stream_fuzz wrapperlib_vst2_chunk_fuzz
        wrapperlib_state_stream_fuzz_replay wrapperlib_vst2_chunk_fuzz_replay)
    if(TARGET ${_kv_state_fuzz})
        target_include_directories(${_kv_state_fuzz} PRIVATE ${PROJECT_SOURCE_DIR})
    endif()
endforeach()
