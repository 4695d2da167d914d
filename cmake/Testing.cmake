include(GoogleTest)
include(ThreadedTests)
include(Xvfb)

# kv_add_gtest(<name> SOURCES <files...> LIBS <targets...> [XVFB] [LAUNCHER <command...>])
# One test executable per library; cases are registered with CTest one by one. The cases of
# suites that run threads are labelled "threads" (see ThreadedTests.cmake), the others not.
# XVFB: the program's cases run on a virtual X server of their own (see Xvfb.cmake).
# LAUNCHER: a command in front of every case, e.g. env with variables of the program's own. (ENV
# cannot add one yet: the discovery splits the ENVIRONMENT value at each ";", so a second
# variable shifts the cases' other properties.)
function(kv_add_gtest name)
    cmake_parse_arguments(ARG "XVFB" "" "SOURCES;LIBS;ENV;LAUNCHER" ${ARGN})
    kv_threaded_test_filter(_threaded ${ARG_SOURCES})
    set(_sources ${ARG_SOURCES})
    # The ThreadSanitizer build runs only the threaded suites: it compiles only their sources.
    if(_threaded AND "thread" IN_LIST KV_SANITIZE)
        kv_threaded_test_sources(_sources ${ARG_SOURCES})
    endif()
    add_executable(${name} ${_sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kv_testsupport_main kv_warnings)
    set(_env "TALVESK_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${ARG_ENV})
    set(_fixture_properties "")
    if(ARG_XVFB)
        kv_xvfb_fixture(${name} _fixture)
        set(_fixture_properties FIXTURES_REQUIRED ${_fixture})
    endif()
    if(ARG_LAUNCHER)
        get_property(_launcher TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR)
        set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${ARG_LAUNCHER} ${_launcher})
    endif()
    if(_threaded)
        add_dependencies(kv_threaded_tests ${name})
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            TEST_FILTER "${_threaded}"
            PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600 LABELS threads ${_fixture_properties})
        set(_rest "-${_threaded}")
    else()
        set(_rest "")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "${_rest}"
        PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600 ${_fixture_properties})
endfunction()
