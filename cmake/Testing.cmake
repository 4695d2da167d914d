include(ThreadedTests)
include(Xvfb)

# kv_discover_suites(<target> <tag> FILTER <gtest filter> PROPERTIES <property/value pairs...>):
# when CTest starts, the program lists its cases (only when it is newer than the last listing) and
# each suite becomes one CTest test that runs the suite's cases in one process. A process per
# case paid the program's start (its static set-up, and under the sanitizers the shadow memory)
# about five thousand times a run: most of the sanitized run's time.
function(kv_discover_suites target tag)
    cmake_parse_arguments(ARG "" "FILTER" "PROPERTIES" ${ARGN})
    get_property(_launcher TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
    set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}_${tag}")
    set(_tests "${_base}_suites.cmake")
    string(CONCAT _content
        "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
        "  if(NOT EXISTS \"${_tests}\" OR\n"
        "     NOT \"${_tests}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
        "     NOT \"${_tests}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
        "     NOT \"${_tests}\" IS_NEWER_THAN \"${KV_GTEST_SUITES_SCRIPT}\" OR\n"
        "     NOT \"${_tests}\" IS_NEWER_THAN \"${KV_SLOW_TESTS_FILE}\")\n"
        "    set(TEST_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
        "    set(TEST_EXECUTOR [==[${_launcher}]==])\n"
        "    set(TEST_FILTER [==[${ARG_FILTER}]==])\n"
        "    set(TEST_PROPERTIES [==[${ARG_PROPERTIES}]==])\n"
        "    set(CTEST_FILE [==[${_tests}]==])\n"
        "    include([==[${KV_GTEST_SUITES_SCRIPT}]==])\n"
        "  endif()\n"
        "  include(\"${_tests}\")\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT "${_base}_include.cmake" CONTENT "${_content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
endfunction()
set(KV_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesAdd.cmake)
set(KV_NO_DISPLAY_EXEC ${CMAKE_CURRENT_LIST_DIR}/xvfb/no-display-exec.sh)
include(TestCost)

# kv_add_gtest(<name> SOURCES <files...> LIBS <targets...> [XVFB] [SERIAL] [LOCK <name>]
#              [LAUNCHER <command...>])
# One test executable per library; each suite is one CTest test (kv_discover_suites). The cases of
# suites that run threads are labelled "threads" (see ThreadedTests.cmake), the others not.
# XVFB: the program's cases run on a virtual X server of their own (see Xvfb.cmake). Without it
# they run with DISPLAY unset where no X server of the machine can be reached
# (xvfb/no-display-exec.sh): a server on :0 starting or stopping meanwhile changes nothing.
# LOCK: the program's suites hold this resource lock, so no two of them run at once (suites that
# each drive a whole host on the program's one server, whose focus and pointer they share).
# LAUNCHER: a command in front of every case, e.g. env with variables of the program's own. (ENV
# cannot add one yet: the discovery splits the ENVIRONMENT value at each ";", so a second
# variable shifts the cases' other properties.)
function(kv_add_gtest name)
    cmake_parse_arguments(ARG "XVFB;SERIAL" "LOCK" "SOURCES;LIBS;ENV;LAUNCHER" ${ARGN})
    kv_threaded_test_filter(_threaded ${ARG_SOURCES})
    set(_sources ${ARG_SOURCES})
    # The ThreadSanitizer build runs only the threaded suites: it compiles only their sources.
    if(_threaded AND "thread" IN_LIST KV_SANITIZE)
        kv_threaded_test_sources(_sources ${ARG_SOURCES})
    endif()
    add_executable(${name} ${_sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kv_testsupport_main kv_warnings)
    # The test programs' own code drives the libraries and checks what they give: at -O1 it
    # compiles a third faster than at -O2, and the libraries under test keep their level. GCC 12's
    # object-size checks at -O1 see a vector of count + 3 floats as possibly negative in size
    # (a false alarm in a fill test that -O2 never raises).
    if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        target_compile_options(${name} PRIVATE -O1
            $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow -Wno-array-bounds>)
    endif()
    set(_env "TALVESK_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${ARG_ENV})
    set(_fixture_properties "")
    if(ARG_XVFB)
        kv_xvfb_fixture(${name} _fixture)
        set(_fixture_properties FIXTURES_REQUIRED ${_fixture})
    else()
        set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${KV_NO_DISPLAY_EXEC})
    endif()
    # SERIAL: cases that play a whole editor through the server's pointer, and whose timing a
    # loaded machine upsets, run with no other test beside them.
    if(ARG_SERIAL)
        list(APPEND _fixture_properties RUN_SERIAL TRUE)
    endif()
    if(ARG_LOCK)
        list(APPEND _fixture_properties RESOURCE_LOCK ${ARG_LOCK})
    endif()
    if(ARG_LAUNCHER)
        get_property(_launcher TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR)
        set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${ARG_LAUNCHER} ${_launcher})
    endif()
    if(_threaded)
        add_dependencies(kv_threaded_tests ${name})
        kv_discover_suites(${name} threads FILTER "${_threaded}"
            PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600 LABELS threads ${_fixture_properties})
        set(_rest "-${_threaded}")
    else()
        set(_rest "")
    endif()
    kv_discover_suites(${name} rest FILTER "${_rest}"
        PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600 ${_fixture_properties})
endfunction()
