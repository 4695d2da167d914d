# Tests that run threads, their own or the code's (the message thread, workers, loaders, the
# hosting runtime, the controller and the real bundle), carry the CTest label "threads"; the
# ThreadSanitizer build builds and runs only them (target kv_threaded_tests).
#
# Every suite defined in a listed source (globs from the repository root) is labelled. A test
# source that starts a std::thread, std::jthread or std::async needs no entry: it is found.
set(KV_THREADED_TEST_SOURCES
    basictools/tests/modules/*.cpp
    basictools/tests/perf/*.cpp
    jucetalvesklib/tests/debug/PerformanceManagersThreadTest.cpp
    wrapperlib/tests/Presets/*.cpp
    wrapperlib/tests/Remote/*.cpp
    wrapperlib/tests/TalveskProcessor/*.cpp
    wrapperlib/tests/VST3/*.cpp
    kelvane/tests/*.cpp
    tools/vst2host/tests/*.cpp
    tools/vst3host/tests/*.cpp)

set(KV_THREADED_TEST_FILES "")
foreach(g ${KV_THREADED_TEST_SOURCES})
    file(GLOB _files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${g})
    # A moved test would silently leave the ThreadSanitizer run.
    if(NOT _files)
        message(WARNING "ThreadedTests.cmake: ${g} matches no test source")
    endif()
    list(APPEND KV_THREADED_TEST_FILES ${_files})
endforeach()

if(NOT TARGET kv_threaded_tests)
    add_custom_target(kv_threaded_tests)
endif()

# kv_threaded_test_filter(<out> <sources...>): a gtest filter matching every suite of the
# threaded sources among <sources>, or "" when there is none.
function(kv_threaded_test_filter out)
    set(_suites "")
    foreach(src ${ARGN})
        get_filename_component(_abs ${src} ABSOLUTE)
        file(READ ${_abs} _text)
        if(NOT _abs IN_LIST KV_THREADED_TEST_FILES
                AND NOT _text MATCHES "std::(thread|jthread|async)[^A-Za-z0-9_:]")
            continue()
        endif()
        string(REGEX MATCHALL
            "(^|[^A-Za-z0-9_])(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*,"
            _hits "${_text}")
        foreach(h ${_hits})
            string(REGEX REPLACE ".*\\([ \t\r\n]*([A-Za-z_][A-Za-z0-9_]*).*" "\\1" _suite "${h}")
            list(APPEND _suites ${_suite})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES _suites)
    set(_patterns "")
    foreach(s ${_suites})
        # Plain and fixture tests, instantiated value-parameterised tests, typed tests.
        list(APPEND _patterns "${s}.*" "*/${s}.*" "${s}/*" "*/${s}/*")
    endforeach()
    string(REPLACE ";" ":" _filter "${_patterns}")
    set(${out} "${_filter}" PARENT_SCOPE)
endfunction()
