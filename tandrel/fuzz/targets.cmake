# The product chunk's restore with arbitrary records: the bytes a saved project holds and the
# size the host claims for them, in both forms (the VST3 module's length field, the VST2 form's
# chunk), over the fake plug-in of tandrel/tests.
kv_add_fuzzer(tandrel_set_chunk_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SetChunkFuzz.cpp
    LIBS tandrel_core tandrel_identity_vst3
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-product-chunk)
foreach(_kv_t tandrel_set_chunk_fuzz tandrel_fuzz_replay)
    if(TARGET ${_kv_t})
        add_dependencies(${_kv_t} tandrel_fake_talvesk)
    endif()
endforeach()
