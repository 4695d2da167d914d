# The resources under kelvane/resources are generated from the engine's parameter list: they
# must match what the generator writes today.
if(KV_BUILD_TESTS)
    find_package(Python3 COMPONENTS Interpreter QUIET)
    if(Python3_Interpreter_FOUND)
        add_test(NAME KelvaneResourcesGeneratedUpToDate
            COMMAND ${Python3_EXECUTABLE}
                ${PROJECT_SOURCE_DIR}/scripts/gen/generate_kelvane_description.py --check)
    endif()
endif()
