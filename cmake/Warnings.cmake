# Warnings for our own code; third-party code is compiled with its own flags.
add_library(kv_warnings INTERFACE)
# The DSP is float: a silent promotion to double is either a slip or a choice worth writing down.
# clang's -Wdouble-promotion also flags every float passed to a double parameter, so it is GCC's.
target_compile_options(kv_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wshadow
    $<$<CXX_COMPILER_ID:GNU>:-Wdouble-promotion -Wno-missing-field-initializers>)
option(KV_WERROR "Warnings are errors" ON)
if(KV_WERROR)
    target_compile_options(kv_warnings INTERFACE -Werror)
endif()

# Sanitiser options come from the presets through KV_SANITIZE. GCC's "undefined" set leaves
# out float-cast-overflow (an out-of-range float to integer conversion), so the asan preset names
# it; clang's set holds it already.
set(KV_SANITIZE "" CACHE STRING "address;undefined[;float-cast-overflow] | thread | fuzzer")
if(KV_SANITIZE)
    string(REPLACE ";" "," _kv_san "${KV_SANITIZE}")
    add_compile_options(-fsanitize=${_kv_san} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${_kv_san})
    # The sanitizers' static data holds millions of pointers (one per checked site); packed
    # relative relocations take a third off a sanitized plug-in (900 MB) and off every load.
    add_link_options(-Wl,-z,pack-relative-relocs)
    # GCC's flow analysis sees through the sanitizers' checks badly and reports uninitialised
    # values that are not (inside the standard library's regex, for one); the plain builds
    # keep the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(kv_warnings INTERFACE -Wno-maybe-uninitialized)
        # GCC 12's null checks imply -fno-delete-null-pointer-checks, under which "address of a
        # variable template == nullptr" is no constant expression, and our compile-time
        # parameter-table checks evaluate just that. A null dereference still ends the test
        # under AddressSanitizer.
        if("undefined" IN_LIST KV_SANITIZE)
            target_compile_options(kv_warnings INTERFACE
                -fno-sanitize=null,nonnull-attribute,returns-nonnull-attribute)
        endif()
    endif()
    # The alignment check instruments every load and store and more than halves the size of
    # a sanitized build (its site data alone is most of a plug-in); misaligned access is
    # defined on the x86-64 machines we build for, and our byte readers copy with memcpy.
    if("undefined" IN_LIST KV_SANITIZE)
        add_compile_options(-fno-sanitize=alignment)
    endif()
    # Under libFuzzer an undefined-behaviour report must end the run, or it is never noticed.
    if(KV_FUZZ AND "undefined" IN_LIST KV_SANITIZE)
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()
# libFuzzer is guided by coverage of the code under test, which lives in our libraries (and in the
# processor library it loads), not in the fuzz programs alone: instrument everything.
if(KV_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The build trees must fit a CI machine's disk: four builds of programs that each link the whole
# toolkit. Each function and datum gets its own section, so the linker drops what a program never
# reaches (most of the toolkit in a test program), and the line tables of objects and programs
# are compressed (sanitizer reports, debuggers and profilers read them as they are).
option(KV_GC_SECTIONS "Drop unreached code and data from linked programs" ON)
if(KV_GC_SECTIONS)
    add_compile_options(-ffunction-sections -fdata-sections)
    add_link_options(-Wl,--gc-sections)
endif()
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
check_cxx_compiler_flag(-gz=zlib KV_COMPILER_COMPRESSES_DEBUG)
if(KV_COMPILER_COMPRESSES_DEBUG)
    add_compile_options(-gz=zlib)
endif()
check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" KV_LINKER_COMPRESSES_DEBUG)
if(KV_LINKER_COMPRESSES_DEBUG)
    add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# Relative relocations packed into a bitmap (DT_RELR, glibc 2.36): the bundle's 175,000 of them
# no longer make 4 MiB of relocation records resident when a host loads it.
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" KV_LINKER_PACKS_RELOCS)

# Every shared object exports only its entry points through a version script.
function(kv_export_only target)
    set(_script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map)
    set(_globals "")
    foreach(sym ${ARGN})
        string(APPEND _globals "    ${sym};\n")
    endforeach()
    if(_globals)
        set(_map "{\n  global:\n${_globals}  local:\n    *;\n};\n")
    else()
        set(_map "{\n  local:\n    *;\n};\n")
    endif()
    # Written only when it changes: the script is a link dependency, and every build configures.
    file(CONFIGURE OUTPUT ${_script} CONTENT "${_map}" @ONLY)
    # clang links its sanitizer runtimes into executables only: a sanitized shared object
    # takes those symbols from the program that loads it, so they stay undefined here.
    set(_no_undefined -Wl,--no-undefined)
    if(KV_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(_no_undefined "")
    endif()
    target_link_options(${target} PRIVATE
        -Wl,--version-script=${_script} -Wl,-Bsymbolic ${_no_undefined})
    if(KV_LINKER_PACKS_RELOCS)
        target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_script})
endfunction()
