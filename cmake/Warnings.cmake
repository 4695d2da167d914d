# Warnings for our own code; third-party code is compiled with its own flags.
add_library(kv_warnings INTERFACE)
target_compile_options(kv_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wno-unused-parameter
    $<$<CXX_COMPILER_ID:GNU>:-Wno-missing-field-initializers>)
option(KV_WERROR "Warnings are errors" ON)
if(KV_WERROR)
    target_compile_options(kv_warnings INTERFACE -Werror)
endif()

# Sanitiser options come from the presets through KV_SANITIZE.
set(KV_SANITIZE "" CACHE STRING "address;undefined | thread | fuzzer")
if(KV_SANITIZE)
    string(REPLACE ";" "," _kv_san "${KV_SANITIZE}")
    add_compile_options(-fsanitize=${_kv_san} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${_kv_san})
endif()

# Every shared object exports only its entry points through a version script.
function(kv_export_only target)
    set(_script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map)
    set(_globals "")
    foreach(sym ${ARGN})
        string(APPEND _globals "    ${sym};\n")
    endforeach()
    if(_globals)
        file(WRITE ${_script} "{\n  global:\n${_globals}  local:\n    *;\n};\n")
    else()
        file(WRITE ${_script} "{\n  local:\n    *;\n};\n")
    endif()
    target_link_options(${target} PRIVATE
        -Wl,--version-script=${_script} -Wl,-Bsymbolic -Wl,--no-undefined)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_script})
endfunction()
