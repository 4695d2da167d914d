# Fuzzer of the parameter actions: an actions file with constants and every action element, over
# a controller with float, discrete and data parameters. The fuzz build has no test support
# library, so the fakes it needs are compiled in.
set(_kv_actions_fuzz_sources ${CMAKE_CURRENT_LIST_DIR}/ActionsFuzz.cpp)
set(_kv_actions_fuzz_libs wrapperlib)
if(TARGET kv_testsupport_wrapper)
    list(APPEND _kv_actions_fuzz_libs kv_testsupport_wrapper)
else()
    foreach(_fake FakeActionController FakeParamManager FakePresetBrowserController)
        list(APPEND _kv_actions_fuzz_sources ${PROJECT_SOURCE_DIR}/testsupport/wrapper/${_fake}.cpp)
    endforeach()
endif()
kv_add_fuzzer(wrapperlib_actions_fuzz
    SOURCES ${_kv_actions_fuzz_sources}
    LIBS ${_kv_actions_fuzz_libs}
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-actions)
# The compiled-in fakes include test support by its path from the root, as tests do.
if(TARGET wrapperlib_actions_fuzz)
    target_include_directories(wrapperlib_actions_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
endif()
