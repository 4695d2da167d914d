# kv_add_fuzzer(<name> SOURCES <files...> LIBS <libs...> [CORPUS <dir>] [MAX_LEN <bytes>])
# With KV_FUZZ (the clang "fuzz" preset) it is a libFuzzer program run briefly as a CTest test
# labelled "fuzz", under a memory limit; MAX_LEN lets its inputs grow to the reader's own size
# limit (libFuzzer's default stops at 4 KiB). In ordinary builds the same entry point is linked
# with a replay driver that feeds it the corpus and a fixed set of random mutations, so every
# build exercises it.
if(KV_FUZZ)
    add_custom_target(kv_fuzzers)
endif()
set(KV_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzzer runs in the fuzz test")
include(TestCost)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KV_SLOW_TESTS_FILE})

# The product's identity registered before the first input, in both kinds of program.
function(kv_fuzz_product_object)
    if(NOT TARGET kv_fuzz_product)
        add_library(kv_fuzz_product OBJECT ${PROJECT_SOURCE_DIR}/testsupport/fuzz/FuzzProduct.cpp)
        target_include_directories(kv_fuzz_product PRIVATE ${PROJECT_SOURCE_DIR})
        target_link_libraries(kv_fuzz_product PUBLIC basictools PRIVATE kv_warnings)
    endif()
endfunction()

function(kv_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
    if(KV_FUZZ)
        kv_fuzz_product_object()
        add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:kv_fuzz_product>)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} basictools kv_warnings)
        # The fuzzers' shared pieces (testsupport/fuzz), as their replay programs find them.
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
        add_dependencies(kv_fuzzers ${name})
        set(_work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
        set(_max_len)
        if(ARG_MAX_LEN)
            set(_max_len -max_len=${ARG_MAX_LEN})
        endif()
        add_test(NAME ${name}
            COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                $<TARGET_FILE:${name}> -max_total_time=${KV_FUZZ_SECONDS} -rss_limit_mb=2048
                ${_max_len} ${_work} ${ARG_CORPUS})
        set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300
            FIXTURES_REQUIRED ${name}_dir)
        add_test(NAME ${name}_mkdir COMMAND ${CMAKE_COMMAND} -E make_directory ${_work})
        set_tests_properties(${name}_mkdir PROPERTIES LABELS fuzz FIXTURES_SETUP ${name}_dir)
    elseif(KV_BUILD_TESTS)
        # The entry points of one library's fuzzers replay in one program: each sanitized program
        # links the whole library (about 200 MB under AddressSanitizer), so one link per library
        # instead of one per fuzzer keeps the build tree within a CI machine's disk. The entry
        # point is renamed, so that several live in one program, and registered under the
        # fuzzer's name; the test names stay "<fuzzer>_replay".
        if(NOT TARGET kv_fuzz_replay_main)
            add_library(kv_fuzz_replay_main OBJECT
                ${PROJECT_SOURCE_DIR}/testsupport/fuzz/ReplayMain.cpp)
            target_include_directories(kv_fuzz_replay_main PRIVATE ${PROJECT_SOURCE_DIR})
            target_link_libraries(kv_fuzz_replay_main PRIVATE kv_warnings)
        endif()
        kv_fuzz_product_object()
        get_filename_component(_group ${CMAKE_CURRENT_SOURCE_DIR} NAME)
        set(_program ${_group}_fuzz_replay)
        if(NOT TARGET ${_program})
            add_executable(${_program} $<TARGET_OBJECTS:kv_fuzz_replay_main>
                $<TARGET_OBJECTS:kv_fuzz_product>)
            target_link_libraries(${_program} PRIVATE basictools kv_warnings)
        endif()
        string(MAKE_C_IDENTIFIER ${name} _entry)
        set(_entry kvFuzzEntry_${_entry})
        set(_register ${CMAKE_CURRENT_BINARY_DIR}/${name}_replay_entry.cpp)
        file(CONFIGURE OUTPUT ${_register} CONTENT [=[
#include "testsupport/fuzz/ReplayRegistry.h"
extern "C" int @_entry@(const uint8_t* data, size_t size);
namespace
{
const bool kRegistered = kv::fuzz::RegisterReplayEntry("@name@", &@_entry@);
}
]=] @ONLY)
        add_library(${name}_replay OBJECT ${ARG_SOURCES} ${_register})
        target_compile_definitions(${name}_replay PRIVATE LLVMFuzzerTestOneInput=${_entry})
        target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name}_replay PUBLIC ${ARG_LIBS} basictools PRIVATE kv_warnings)
        target_link_libraries(${_program} PRIVATE ${name}_replay)
        add_test(NAME ${name}_replay COMMAND ${_program} ${name} ${ARG_CORPUS})
        kv_slow_test_cost(${name}_replay _cost)
        set_tests_properties(${name}_replay PROPERTIES LABELS fuzzreplay TIMEOUT 300 COST ${_cost})
    endif()
endfunction()
