# kv_slow_test_cost(<ctest name> <out var> [<default>]): the COST a test gets so that CTest starts
# long tests first (see SlowTests.txt): above every unlisted test, whose COST is at most its number
# of cases (GTestSuitesAdd.cmake's parts hold at most 40). Unlisted: <default>, else 0.
# Used at configure time and in CTest's script mode (GTestSuitesAdd.cmake), so it reads the file
# itself.
set(KV_SLOW_TESTS_FILE ${CMAKE_CURRENT_LIST_DIR}/SlowTests.txt)
# _kv_slow_tests(<out var>): the list's entries, as "<seconds> <name>" lines.
function(_kv_slow_tests out)
    file(STRINGS "${KV_SLOW_TESTS_FILE}" _lines REGEX "^[0-9]+ ")
    set(${out} "${_lines}" PARENT_SCOPE)
endfunction()

function(kv_slow_test_cost name out)
    set(_cost 0)
    if(ARGC GREATER 2)
        set(_cost ${ARGV2})
    endif()
    _kv_slow_tests(_lines)
    foreach(_line ${_lines})
        if(_line MATCHES "^([0-9]+) (.+)$" AND CMAKE_MATCH_2 STREQUAL name)
            math(EXPR _cost "40 + ${CMAKE_MATCH_1}")
            break()
        endif()
    endforeach()
    set(${out} ${_cost} PARENT_SCOPE)
endfunction()

# kv_add_slow_tests_anchor(): one no-op test that depends on every listed slow test. CTest starts
# the tests other tests depend on (a fixture's tests, through its cleanup) before the rest, whatever
# their COST: without this, the long tests of programs with no fixture waited behind every test of
# the programs on a virtual X server. It carries the "threads" label, so the threaded runs order
# their slow tests the same way.
function(kv_add_slow_tests_anchor)
    _kv_slow_tests(_lines)
    set(_names "")
    foreach(_line ${_lines})
        if(_line MATCHES "^[0-9]+ (.+)$")
            list(APPEND _names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    add_test(NAME SlowTestsStartFirst COMMAND ${CMAKE_COMMAND} -E true)
    set_tests_properties(SlowTestsStartFirst PROPERTIES DEPENDS "${_names}" LABELS "threads")
endfunction()
