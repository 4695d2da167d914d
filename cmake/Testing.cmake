include(GoogleTest)
include(ThreadedTests)

# kv_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One test executable per library; cases are registered with CTest one by one. The cases of
# suites that run threads are labelled "threads" (see ThreadedTests.cmake), the others not.
function(kv_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kv_testsupport_main kv_warnings)
    set(_env "TALVESK_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${ARG_ENV})
    kv_threaded_test_filter(_threaded ${ARG_SOURCES})
    if(_threaded)
        add_dependencies(kv_threaded_tests ${name})
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            TEST_FILTER "${_threaded}"
            PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600 LABELS threads)
        set(_rest "-${_threaded}")
    else()
        set(_rest "")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "${_rest}"
        PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600)
endfunction()
