# Run by CTest before the tests (see kv_discover_suites in GTestSuites.cmake): lists the cases of
# a test program and writes one CTest test per suite into CTEST_FILE. Inputs: TEST_EXECUTABLE,
# TEST_EXECUTOR (a launcher list, may be empty), TEST_FILTER (a gtest filter, may be empty),
# TEST_PROPERTIES (a list of property/value pairs), CTEST_FILE.
include(${CMAKE_CURRENT_LIST_DIR}/TestCost.cmake)

function(kv_write_suite_tests)
    set(_filter "")
    if(TEST_FILTER)
        set(_filter "--gtest_filter=${TEST_FILTER}")
    endif()
    execute_process(
        COMMAND ${TEST_EXECUTOR} "${TEST_EXECUTABLE}" --gtest_list_tests ${_filter}
        WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}"
        TIMEOUT 60
        OUTPUT_VARIABLE _listing
        ERROR_VARIABLE _errors
        RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        # A program that cannot list its cases is one failing test, not a silently empty run.
        file(WRITE "${CTEST_FILE}"
            "add_test([==[${TEST_EXECUTABLE}.ListingFailed]==] [==[${TEST_EXECUTABLE}]==] --gtest_list_tests)\n")
        message(WARNING "${TEST_EXECUTABLE} --gtest_list_tests failed (${_rc}): ${_errors}")
        return()
    endif()
    string(REPLACE ";" "\\;" _listing "${_listing}")
    string(REPLACE "\n" ";" _lines "${_listing}")
    set(_props "")
    foreach(p ${TEST_PROPERTIES})
        string(APPEND _props " [==[${p}]==]")
    endforeach()
    set(_launch "")
    foreach(e ${TEST_EXECUTOR})
        string(APPEND _launch " [==[${e}]==]")
    endforeach()
    # Suites in listing order, each with its cases.
    set(_suites "")
    set(_suite "")
    foreach(line ${_lines})
        if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
            set(_suite "${CMAKE_MATCH_1}")
            # gtest skips disabled cases of a suite it runs; a disabled suite is left out.
            if(_suite MATCHES "(^|/)DISABLED_")
                set(_suite "")
            else()
                list(APPEND _suites "${_suite}")
                string(MAKE_C_IDENTIFIER "${_suite}" _key)
                set(_cases_${_key} "")
            endif()
        elseif(_suite AND line MATCHES "^  ([^ ]+)")
            set(_case "${CMAKE_MATCH_1}")
            if(NOT _case MATCHES "^DISABLED_")
                list(APPEND _cases_${_key} "${_case}")
            endif()
        endif()
    endforeach()
    # A suite of many cases runs in parts, so that one long suite does not end the run alone.
    set(_most 40)
    set(_out "")
    foreach(_suite ${_suites})
        string(MAKE_C_IDENTIFIER "${_suite}" _key)
        list(LENGTH _cases_${_key} _count)
        if(_count EQUAL 0)
            continue()
        endif()
        set(_parts 1)
        if(_count LESS_EQUAL _most)
            set(_names "${_suite}")
            set(_filters "${_suite}.*")
        else()
            math(EXPR _parts "(${_count} + ${_most} - 1) / ${_most}")
            set(_names "")
            set(_filters "")
            foreach(_part RANGE 1 ${_parts})
                math(EXPR _first "(${_part} - 1) * ${_count} / ${_parts}")
                math(EXPR _end "${_part} * ${_count} / ${_parts} - 1")
                set(_filter "")
                foreach(_i RANGE ${_first} ${_end})
                    list(GET _cases_${_key} ${_i} _case)
                    string(APPEND _filter ":${_suite}.${_case}")
                endforeach()
                string(SUBSTRING "${_filter}" 1 -1 _filter)
                list(APPEND _names "${_suite}.${_part}of${_parts}")
                list(APPEND _filters "${_filter}")
            endforeach()
        endif()
        # CTest starts the tests of the highest cost first; a fresh build has no timings yet, and
        # the number of cases is the best guess of how long a test runs, unless SlowTests.txt knows.
        math(EXPR _cases "(${_count} + ${_parts} - 1) / ${_parts}")
        foreach(_name _filter IN ZIP_LISTS _names _filters)
            kv_slow_test_cost("${_name}" _cost ${_cases})
            string(APPEND _out
                "add_test([==[${_name}]==]${_launch} [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_filter}]==])\n"
                "set_tests_properties([==[${_name}]==] PROPERTIES${_props} COST ${_cost})\n")
        endforeach()
    endforeach()
    file(WRITE "${CTEST_FILE}" "${_out}")
endfunction()
kv_write_suite_tests()
