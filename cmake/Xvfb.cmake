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
    # The window manager of kv_xvfb_window_manager, when the target asks for one.
    add_test(NAME ${target}.XvfbStart
        COMMAND ${KV_XVFB_SCRIPTS}/xvfb-server.sh start ${_state}
            "$<TARGET_PROPERTY:${target},KV_XVFB_WINDOW_MANAGER>"
            "$<TARGET_PROPERTY:${target},KV_XVFB_SCREEN>")
    add_test(NAME ${target}.XvfbStop
        COMMAND ${KV_XVFB_SCRIPTS}/xvfb-server.sh stop ${_state})
    set_tests_properties(${target}.XvfbStart PROPERTIES FIXTURES_SETUP ${_fixture} TIMEOUT 60)
    set_tests_properties(${target}.XvfbStop PROPERTIES FIXTURES_CLEANUP ${_fixture} TIMEOUT 60)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
        ${KV_XVFB_SCRIPTS}/xvfb-exec.sh ${_state})
    set(${out_fixture} ${_fixture} PARENT_SCOPE)
endfunction()

# kv_xvfb_window_manager(<target>): <target>'s server (kv_xvfb_fixture) also runs a window manager,
# which gives the keyboard focus to the window clicked, as a user's desktop does: for the cases
# that check where typed keys go. The cases wait for it to be running.
find_program(KV_WINDOW_MANAGER_PROGRAM openbox)
function(kv_xvfb_window_manager target)
    if(NOT KV_WINDOW_MANAGER_PROGRAM)
        message(FATAL_ERROR "${target} needs a window manager (package openbox, installed by scripts/setup)")
    endif()
    set_property(TARGET ${target} PROPERTY KV_XVFB_WINDOW_MANAGER ${KV_WINDOW_MANAGER_PROGRAM})
endfunction()

# kv_xvfb_screen(<target> <width>x<height>x<depth>): <target>'s server has a screen of that size
# (1280x1024x24 otherwise), for a host whose windows are larger.
function(kv_xvfb_screen target screen)
    set_property(TARGET ${target} PROPERTY KV_XVFB_SCREEN ${screen})
endfunction()
