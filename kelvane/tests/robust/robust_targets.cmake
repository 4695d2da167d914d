# The cases that put damaged or hostile files where the plug-in looks for its own run in programs
# of their own on a virtual X server: the editor's developer shortcuts open a window of the
# toolkit's, which needs a display.
if(TARGET kelvane_tests)
    find_package(X11 REQUIRED)
    get_target_property(_kv_robust_sources kelvane_tests SOURCES)
    list(FILTER _kv_robust_sources EXCLUDE REGEX "/tests/robust/")
    set_property(TARGET kelvane_tests PROPERTY SOURCES ${_kv_robust_sources})
    kv_add_gtest(kelvane_data_folder_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/DataFolderFilesTest.cpp
        LIBS kelvane_core kv_vst3host_module kv_vst2host kv_testsupport X11::X11 XVFB)
    add_dependencies(kelvane_data_folder_tests kelvane_vst3 kelvaneProcessor)
    kv_build_paths(kelvane_data_folder_tests kKelvaneBundle "${KV_KELVANE_BUNDLE}")
endif()
