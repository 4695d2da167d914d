# Fake tuning client libraries for the microtuning tests: real shared objects with the client
# library's file name, each in a folder of its own that the tests hand to the loader's folder
# override. "complete" has every entry point, "partial" lacks the tuning-table ones.
if(KV_BUILD_TESTS)
    set(_kv_fake_tuning_source
        ${CMAKE_CURRENT_LIST_DIR}/fixtures/FakeTuningLibrary.cpp)
    set(_kv_fake_tuning_exports
        MTS_RegisterClient MTS_DeregisterClient MTS_HasMaster MTS_ShouldFilterNote
        MTS_ShouldFilterNoteMultiChannel MTS_GetTuningTable MTS_GetMultiChannelTuningTable
        MTS_UseMultiChannelTuning MTS_GetScaleName
        FakeTuning_Reset FakeTuning_SetMaster FakeTuning_SetFrequency FakeTuning_SetChannelTuned
        FakeTuning_SetFiltered FakeTuning_RegisteredClients FakeTuning_RegisterCalls
        FakeTuning_DeregisterCalls)

    foreach(_kv_variant complete partial)
        set(_kv_target kv_fake_tuning_${_kv_variant})
        add_library(${_kv_target} SHARED ${_kv_fake_tuning_source})
        target_link_libraries(${_kv_target} PRIVATE kv_warnings)
        set_target_properties(${_kv_target} PROPERTIES
            OUTPUT_NAME MTS
            LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/processorsdk/fake_tuning/${_kv_variant})
        if(_kv_variant STREQUAL "partial")
            target_compile_definitions(${_kv_target} PRIVATE KV_FAKE_TUNING_PARTIAL=1)
        endif()
        # The version script may name symbols a variant leaves out.
        kv_export_only(${_kv_target} ${_kv_fake_tuning_exports})
    endforeach()

    if(TARGET processorsdk_tests)
        add_dependencies(processorsdk_tests kv_fake_tuning_complete kv_fake_tuning_partial)
        kv_build_paths(processorsdk_tests
            kFakeTuningDir "$<TARGET_FILE_DIR:kv_fake_tuning_complete>"
            kFakeTuningPartialDir "$<TARGET_FILE_DIR:kv_fake_tuning_partial>")
    endif()
endif()
