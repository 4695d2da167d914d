# A shared object built separately from the processor library, for the cross-object type cast
# test, and the paths the boundary tests load.
add_library(kv_processor_cast_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/CastProbe.cpp)
target_include_directories(kv_processor_cast_probe PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(kv_processor_cast_probe PRIVATE kv_warnings)
kv_export_only(kv_processor_cast_probe KvCastProbeToV9 KvCastProbeToForeign)

if(TARGET processorsdk_tests)
    target_link_libraries(processorsdk_tests PRIVATE kv_processor_harness)
    add_dependencies(processorsdk_tests kelvaneProcessor kv_processor_cast_probe)
    kv_build_paths(processorsdk_tests
        kProcessorLibrary "$<TARGET_FILE:kelvaneProcessor>"
        kCastProbeLibrary "$<TARGET_FILE:kv_processor_cast_probe>")
endif()
