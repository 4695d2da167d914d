# Tests that run threads, their own or the code's (the message thread, workers, loaders, the
# hosting runtime, the controller and the real bundle), carry the CTest label "threads"; the
# ThreadSanitizer build builds and runs only them (target kv_threaded_tests).
#
# Every suite defined in a listed source (globs from the repository root) is labelled. A test
# source that starts a std::thread, std::jthread or std::async needs no entry: it is found.
set(KV_THREADED_TEST_SOURCES
    basictools/tests/modules/*.cpp
    basictools/tests/perf/*.cpp
    jucetalvesklib/tests/debug/SoundDesignManager/*.cpp
    jucetalvesklib/tests/PresetBrowser/*.cpp
    jucetalvesklib/tests/DeclarativeUI/Components/*GLTest.cpp
    jucetalvesklib/tests/graphics/Drawables/*GLTest.cpp
    jucetalvesklib/tests/widgets/opengl/*ThreadsGLTest.cpp
    jucetalvesklib/tests/widgets/filterScreen/*RenderGLTest.cpp
    orvcommon/tests/gui/effects/*GLTest.cpp
    wrapperlib/tests/Midi/*.cpp
    wrapperlib/tests/Presets/*.cpp
    wrapperlib/tests/Remote/*.cpp
    wrapperlib/tests/TalveskProcessor/*.cpp
    wrapperlib/tests/VST3/*.cpp
    kelvane/tests/*.cpp
    tandrel/tests/*.cpp
    tandrel/tests/editor/*.cpp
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

# kv_test_suites(<out> <source>): the suites the test source defines (TEST, TEST_F, TEST_P,
# TYPED_TEST, TYPED_TEST_P).
function(kv_test_suites out src)
    get_filename_component(_abs ${src} ABSOLUTE)
    file(READ ${_abs} _text)
    string(REGEX MATCHALL
        "(^|[^A-Za-z0-9_])(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*,"
        _hits "${_text}")
    set(_suites "")
    foreach(h ${_hits})
        string(REGEX REPLACE ".*\\([ \t\r\n]*([A-Za-z_][A-Za-z0-9_]*).*" "\\1" _suite "${h}")
        list(APPEND _suites ${_suite})
    endforeach()
    list(REMOVE_DUPLICATES _suites)
    set(${out} "${_suites}" PARENT_SCOPE)
endfunction()

# kv_threaded_test_suites(<out> <sources...>): every suite of the threaded sources among
# <sources>.
function(kv_threaded_test_suites out)
    set(_suites "")
    foreach(src ${ARGN})
        get_filename_component(_abs ${src} ABSOLUTE)
        file(READ ${_abs} _text)
        if(NOT _abs IN_LIST KV_THREADED_TEST_FILES
                AND NOT _text MATCHES "std::(thread|jthread|async)[^A-Za-z0-9_:]")
            continue()
        endif()
        kv_test_suites(_own ${_abs})
        list(APPEND _suites ${_own})
    endforeach()
    list(REMOVE_DUPLICATES _suites)
    set(${out} "${_suites}" PARENT_SCOPE)
endfunction()

# kv_threaded_test_filter(<out> <sources...>): a gtest filter matching every suite of the
# threaded sources among <sources>, or "" when there is none.
function(kv_threaded_test_filter out)
    kv_threaded_test_suites(_suites ${ARGN})
    set(_patterns "")
    foreach(s ${_suites})
        # Plain and fixture tests, instantiated value-parameterised tests, typed tests.
        list(APPEND _patterns "${s}.*" "*/${s}.*" "${s}/*" "*/${s}/*")
    endforeach()
    string(REPLACE ";" ":" _filter "${_patterns}")
    set(${out} "${_filter}" PARENT_SCOPE)
endfunction()

# kv_threaded_test_sources(<out> <sources...>): the sources of a test program that its
# ThreadSanitizer build needs, which runs only the threaded suites: every source defining a case
# of one of them, and every source that defines no case at all (shared fixtures, instantiations).
# The others are left out of that build; they would only be compiled and linked, never run.
function(kv_threaded_test_sources out)
    kv_threaded_test_suites(_threaded ${ARGN})
    set(_kept "")
    foreach(src ${ARGN})
        kv_test_suites(_own ${src})
        set(_keep FALSE)
        if(NOT _own)
            set(_keep TRUE)
        endif()
        foreach(s ${_own})
            if(s IN_LIST _threaded)
                set(_keep TRUE)
            endif()
        endforeach()
        if(_keep)
            list(APPEND _kept ${src})
        endif()
    endforeach()
    set(${out} "${_kept}" PARENT_SCOPE)
endfunction()
