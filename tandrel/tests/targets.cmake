# The AAX plug-in's tests: the fake plug-ins it hosts in their place (real shared libraries in
# bundles named like the product's, one per identity), the module of the same sources that hosts
# the VST2 form, and the test programs, which drive the built modules through kv-aaxhost's host
# and the effect's parts directly.
if(NOT KV_BUILD_TESTS AND NOT KV_FUZZ)
    return()
endif()

set(KV_TANDREL_FAKES_DIR ${CMAKE_BINARY_DIR}/tandrel/fakes)

# Our VST2 adapter, which gives the fakes their VST2 entry points as it gives the product its.
if(NOT TARGET tandrel_fake_vst2_adapter)
    file(GLOB _kv_adapter_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/wrapperlib/src/VST3/Vst2*.cpp)
    add_library(tandrel_fake_vst2_adapter OBJECT ${_kv_adapter_srcs})
    target_include_directories(tandrel_fake_vst2_adapter PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(tandrel_fake_vst2_adapter PUBLIC kv_vst3gap basictools PRIVATE kv_warnings)
endif()

# kv_tandrel_fake(<name> VENDOR <text> [CATEGORY <text>] [VST2_ID <number>] [BYPASS]):
# the fake plug-in as <fakes>/<name>/kelvane_vst3.vst3.
function(kv_tandrel_fake name)
    cmake_parse_arguments(ARG "BYPASS" "VENDOR;CATEGORY;VST2_ID" "" ${ARGN})
    set(_target tandrel_fake_${name})
    add_library(${_target} MODULE ${CMAKE_CURRENT_LIST_DIR}/fakes/FakeHostedPlugin.cpp
        $<TARGET_OBJECTS:tandrel_fake_vst2_adapter>)
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${_target} PRIVATE kv_vst3_moduleentry basictools kv_warnings)
    set(_defines "KV_FAKE_VENDOR=\"${ARG_VENDOR}\"")
    if(ARG_CATEGORY)
        list(APPEND _defines "KV_FAKE_CATEGORY=\"${ARG_CATEGORY}\"")
    endif()
    if(DEFINED ARG_VST2_ID)
        list(APPEND _defines KV_FAKE_VST2_ID=${ARG_VST2_ID})
    endif()
    if(ARG_BYPASS)
        list(APPEND _defines KV_FAKE_WITH_BYPASS=1)
    endif()
    target_compile_definitions(${_target} PRIVATE ${_defines})
    set_target_properties(${_target} PROPERTIES PREFIX "" OUTPUT_NAME kelvane_vst3
        LIBRARY_OUTPUT_DIRECTORY
            ${KV_TANDREL_FAKES_DIR}/${name}/kelvane_vst3.vst3/Contents/x86_64-linux)
    kv_export_only(${_target} GetPluginFactory ModuleEntry ModuleExit InitDll ExitDll VSTPluginMain
        MAIN KvFakeRecording KvFakeRestart KvFakeEdit)
    set_property(GLOBAL APPEND PROPERTY KV_TANDREL_FAKE_TARGETS ${_target})
endfunction()

# The product's identity; the VST2 unique id 'KLVN' and 0 are both accepted.
kv_tandrel_fake(talvesk VENDOR "Talvesk")
kv_tandrel_fake(bypass VENDOR "TALVESK" BYPASS)
kv_tandrel_fake(uid0 VENDOR "talvesk" VST2_ID 0)
# Refused: another maker, the maker's name inside another text, another unique id, no instrument.
kv_tandrel_fake(vendor VENDOR "Acme Audio")
kv_tandrel_fake(vendorsuffix VENDOR "Talvesk Labs")
kv_tandrel_fake(uid VENDOR "Talvesk" VST2_ID 0x58585858)
kv_tandrel_fake(noaudio VENDOR "Talvesk" CATEGORY "Fake Tool Class")

# The same effect hosting the VST2 form.
add_library(tandrel_vst2 MODULE ${PROJECT_SOURCE_DIR}/tandrel/src/exports/ACFExports.cpp
    $<TARGET_OBJECTS:tandrel_identity> $<TARGET_OBJECTS:tandrel_format_vst2>)
target_link_libraries(tandrel_vst2 PRIVATE tandrel_core kv_warnings)
set_target_properties(tandrel_vst2 PROPERTIES PREFIX "" OUTPUT_NAME tandrel_vst2
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tandrel)
kv_export_only(tandrel_vst2 ${KV_TANDREL_EXPORTS})

if(NOT KV_BUILD_TESTS)
    return()
endif()
get_property(_kv_fakes GLOBAL PROPERTY KV_TANDREL_FAKE_TARGETS)
set(_kv_tandrel_test_deps tandrel tandrel_vst2 kelvane_vst3 kelvaneProcessor ${_kv_fakes})
kv_glob_tests(tandrel_tests ROOT ${CMAKE_CURRENT_LIST_DIR}
    LIBS tandrel_core tandrel_identity_vst3 kv_aaxhost
    EXCLUDE "/fakes/" "/editor/")
find_package(X11 REQUIRED)
find_package(PNG REQUIRED)
kv_glob_tests(tandrel_editor_tests ROOT ${CMAKE_CURRENT_LIST_DIR}/editor
    LIBS tandrel_core tandrel_identity_vst3 kv_aaxhost X11::X11 X11::Xtst PNG::PNG XVFB)
foreach(_kv_t tandrel_tests tandrel_editor_tests)
    if(TARGET ${_kv_t})
        add_dependencies(${_kv_t} ${_kv_tandrel_test_deps})
        kv_build_paths(${_kv_t}
            kTandrelModule "$<TARGET_FILE:tandrel>"
            kKelvaneBundle "${CMAKE_BINARY_DIR}/kelvane/kelvane_vst3.vst3"
            kBuildDir "${CMAKE_BINARY_DIR}")
    endif()
endforeach()
