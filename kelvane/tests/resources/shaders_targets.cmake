# The shader test opens an OpenGL context on a virtual X server, whose allocations Mesa and the
# toolkit keep to the end of the process: it runs in a program of its own without the leak
# check, and reads the shaders from the bundle.
if(TARGET kelvane_tests)
    get_target_property(_kv_resources_sources kelvane_tests SOURCES)
    list(FILTER _kv_resources_sources EXCLUDE REGEX "/tests/resources/.*GLTest\\.cpp$")
    set_property(TARGET kelvane_tests PROPERTY SOURCES ${_kv_resources_sources})
    file(GLOB _kv_resources_gl_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*GLTest.cpp)
    find_program(KV_ENV_PROGRAM env REQUIRED)
    kv_add_gtest(kelvane_resources_gl_tests SOURCES ${_kv_resources_gl_tests}
        LIBS jucetalvesklib kv_testsupport XVFB
        LAUNCHER ${KV_ENV_PROGRAM} "ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:check_initialization_order=1")
    add_dependencies(kelvane_resources_gl_tests kelvane_vst3_resources)
    kv_build_paths(kelvane_resources_gl_tests
        kKelvaneBundle "${KV_KELVANE_BUNDLE}")
endif()
