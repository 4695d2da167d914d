# The generated table sources must match their data files, and the designed filter rows must
# match the design rule: both scripts have a read-only check mode.
if(KV_BUILD_TESTS)
    find_package(Python3 COMPONENTS Interpreter QUIET)
    if(Python3_Interpreter_FOUND)
        add_test(NAME TablesGeneratedSourcesUpToDate
            COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen/generate_dsp_tables.py --check)
        add_test(NAME TablesOversamplingDesignsFollowTheRule
            COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen/design_oversampling_filters.py)
    endif()
endif()
