# The resources under kelvane/resources are generated from the engine's parameter list: they
# must match what the generator writes today.
if(KV_BUILD_TESTS)
    find_package(Python3 COMPONENTS Interpreter QUIET)
    if(Python3_Interpreter_FOUND)
        add_test(NAME KelvaneResourcesGeneratedUpToDate
            COMMAND ${Python3_EXECUTABLE}
                ${PROJECT_SOURCE_DIR}/scripts/gen/generate_kelvane_description.py --check)
        # The generator itself, on small fixtures.
        add_test(NAME KelvaneDescriptionGeneratorTest
            COMMAND ${Python3_EXECUTABLE} -W error
                ${PROJECT_SOURCE_DIR}/scripts/gen/test_generate_kelvane_description.py)
    endif()
endif()
