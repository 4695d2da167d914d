# Fake processor libraries for the loader and handler tests (real shared objects, one per
# variant of fixtures/FakeProcessorLibrary.cpp), and the paths the tests load them from,
# together with the real processor library.
if(TARGET wrapperlib_tests)
    set(_kv_fake_processor_source
        ${CMAKE_CURRENT_LIST_DIR}/fixtures/FakeProcessorLibrary.cpp)
    set(_kv_fake_processor_variants plain=1 preonly=2 null=3 throwing=4 withpre=5)
    foreach(_kv_entry ${_kv_fake_processor_variants})
        string(REPLACE "=" ";" _kv_pair ${_kv_entry})
        list(GET _kv_pair 0 _kv_name)
        list(GET _kv_pair 1 _kv_number)
        set(_kv_target kv_fake_processor_${_kv_name})
        add_library(${_kv_target} MODULE ${_kv_fake_processor_source})
        target_include_directories(${_kv_target} PRIVATE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${_kv_target} PRIVATE kv_warnings)
        target_compile_definitions(${_kv_target} PRIVATE KV_FAKE_VARIANT=${_kv_number})
        set_target_properties(${_kv_target} PROPERTIES
            LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/wrapperlib/fake_processors)
        kv_export_only(${_kv_target} GetProcessorFactory GetPreProcessorFactory)
        add_dependencies(wrapperlib_tests ${_kv_target})
    endforeach()
    add_dependencies(wrapperlib_tests kelvaneProcessor)
    kv_build_paths(wrapperlib_tests
        kFakeProcessorDir "${CMAKE_BINARY_DIR}/wrapperlib/fake_processors"
        kProcessorLibrary "$<TARGET_FILE:kelvaneProcessor>")
    # The fake audio host loads processors from kFakeProcessorDir by default.
    target_compile_definitions(wrapperlib_tests PRIVATE KV_FAKE_PROCESSORS=1)
endif()

# Fake shared MIDI output libraries: "complete" has the nine entry points, "partial" lacks the
# last one. Each is named like the real library, in a folder of its own.
if(TARGET wrapperlib_tests)
    foreach(_kv_variant complete partial)
        set(_kv_target kv_fake_midi_output_${_kv_variant})
        add_library(${_kv_target} MODULE
            ${CMAKE_CURRENT_LIST_DIR}/fixtures/FakeMidiOutputLibrary.cpp)
        target_link_libraries(${_kv_target} PRIVATE kv_warnings)
        set_target_properties(${_kv_target} PROPERTIES
            PREFIX "" OUTPUT_NAME quorlis
            LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/wrapperlib/fake_midi/${_kv_variant})
        if(_kv_variant STREQUAL "partial")
            target_compile_definitions(${_kv_target} PRIVATE KV_FAKE_MIDI_PARTIAL=1)
        endif()
        add_dependencies(wrapperlib_tests ${_kv_target})
    endforeach()
    kv_build_paths(wrapperlib_tests
        kFakeMidiOutputComplete "$<TARGET_FILE:kv_fake_midi_output_complete>"
        kFakeMidiOutputPartial "$<TARGET_FILE:kv_fake_midi_output_partial>")
endif()
