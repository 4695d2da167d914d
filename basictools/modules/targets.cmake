# Fake shared libraries for the module and resources tests: an "installed" copy and a "planted"
# copy that a lookup must never prefer. Built only with the tests.
if(TARGET basictools_tests)
    foreach(_kv_fake installed planted)
        set(_kv_fake_target kv_fake_library_${_kv_fake})
        add_library(${_kv_fake_target} MODULE
            ${CMAKE_CURRENT_LIST_DIR}/../tests/modules/fixtures/FakeSharedLibrary.cpp)
        target_link_libraries(${_kv_fake_target} PRIVATE kv_warnings)
        set_target_properties(${_kv_fake_target} PROPERTIES PREFIX "")
        if(_kv_fake STREQUAL "installed")
            target_compile_definitions(${_kv_fake_target} PRIVATE KV_FAKE_LIBRARY_ID=1)
        else()
            target_compile_definitions(${_kv_fake_target} PRIVATE KV_FAKE_LIBRARY_ID=2)
        endif()
    endforeach()

    add_dependencies(basictools_tests kv_fake_library_installed kv_fake_library_planted)
    kv_build_paths(basictools_tests
        kFakeLibraryInstalled "$<TARGET_FILE:kv_fake_library_installed>"
        kFakeLibraryPlanted "$<TARGET_FILE:kv_fake_library_planted>")
endif()
