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

# The damaged-resources table: a host program of its own on JUCE's VST3 hosting (a crash of the
# plug-in ends it, not the test), and the table that runs it over damaged copies of the bundle.
if(TARGET kelvane_tests AND TARGET juce_hosting)
    find_package(X11 REQUIRED)
    add_executable(kv_damaged_bundle_host ${CMAKE_CURRENT_LIST_DIR}/DamagedBundleHost.cpp)
    target_link_libraries(kv_damaged_bundle_host PRIVATE juce_hosting kv_testsupport X11::X11 X11::Xtst
        kv_warnings)
    target_include_directories(kv_damaged_bundle_host PRIVATE ${PROJECT_SOURCE_DIR})
    kv_build_paths(kv_damaged_bundle_host kBuildDir "${CMAKE_BINARY_DIR}")
    kv_add_gtest(kelvane_damaged_bundle_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/DamagedBundleTest.cpp
        LIBS kv_testsupport XVFB)
    add_dependencies(kelvane_damaged_bundle_tests kv_damaged_bundle_host kelvane_vst3
        kelvaneProcessor)
    kv_build_paths(kelvane_damaged_bundle_tests kKelvaneBundle "${KV_KELVANE_BUNDLE}"
        kDamagedBundleHost "$<TARGET_FILE:kv_damaged_bundle_host>")
endif()

