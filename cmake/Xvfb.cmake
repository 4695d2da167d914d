# One virtual X server per test program that asks for one (kv_add_gtest ... XVFB): a CTest
# fixture starts it before the program's first case and stops it after its last, and every case
# runs through a small launcher that points DISPLAY at it. The server is Mesa-capable (llvmpipe),
# so windowed and OpenGL tests run on machines without a screen.
find_program(KV_XVFB_PROGRAM Xvfb)

set(KV_XVFB_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/xvfb)

# kv_xvfb_fixture(<target> <out fixture name>): adds the start and stop tests of <target>'s
# server, sets <target>'s launcher and returns the fixture name to require.
function(kv_xvfb_fixture target out_fixture)
    if(NOT KV_XVFB_PROGRAM)
        message(FATAL_ERROR "${target} needs Xvfb (package xvfb, installed by scripts/setup)")
    endif()
    set(_state ${CMAKE_BINARY_DIR}/xvfb/${target})
    set(_fixture ${target}_xvfb)
    add_test(NAME ${target}.XvfbStart
        COMMAND ${KV_XVFB_SCRIPTS}/xvfb-server.sh start ${_state})
    add_test(NAME ${target}.XvfbStop
        COMMAND ${KV_XVFB_SCRIPTS}/xvfb-server.sh stop ${_state})
    set_tests_properties(${target}.XvfbStart PROPERTIES FIXTURES_SETUP ${_fixture} TIMEOUT 60)
    set_tests_properties(${target}.XvfbStop PROPERTIES FIXTURES_CLEANUP ${_fixture} TIMEOUT 60)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
        ${KV_XVFB_SCRIPTS}/xvfb-exec.sh ${_state})
    set(${out_fixture} ${_fixture} PARENT_SCOPE)
endfunction()
