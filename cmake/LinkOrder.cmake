# A list of functions placed together at the start of a module's code:
# - the plug-in's code from loading to its editor's first frames (cmake/link/update-open-order.sh):
#   a host maps the module's code pages as they are touched (and their neighbours with them), so
#   that code scattered over the whole module made most of it resident;
# - the processor library's code that process calls run (cmake/link/update-hot-order.sh): an
#   engine block's code then shares fewer instruction-cache lines and pages.
# The list names the functions one symbol a line; a function added since simply lands with the
# rest, one gone is ignored. Needs a section per function. The linker's own script for the link
# is kept, with the list at the head of its code section (a code section of another name would
# be left unnamed by valgrind's tools).
option(KV_LINK_ORDER "Place listed code together at the start of a module's code" ON)

function(kv_link_code_first target list)
    if(NOT KV_LINK_ORDER OR NOT KV_GC_SECTIONS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    set(_flags -shared)
    if(KV_LINKER_PACKS_RELOCS)
        list(APPEND _flags -Wl,-z,pack-relative-relocs)
    endif()
    execute_process(
        COMMAND ${CMAKE_CXX_COMPILER} ${_flags} -Wl,--verbose -x c -o
                ${CMAKE_CURRENT_BINARY_DIR}/${target}.code-order-probe.so /dev/null
        OUTPUT_VARIABLE _verbose ERROR_QUIET RESULT_VARIABLE _result)
    set(_rule "    *(.text.unlikely .text.*_unlikely .text.unlikely.*)\n")
    string(FIND "${_verbose}" "==================================================\n" _start)
    string(FIND "${_verbose}" "\n==================================================" _end REVERSE)
    string(FIND "${_verbose}" "${_rule}" _at)
    if(NOT _result EQUAL 0 OR _start LESS 0 OR _end LESS_EQUAL _start OR _at LESS 0)
        message(STATUS "${target}: the linker's script was not found, code left in its order")
        return()
    endif()
    math(EXPR _start "${_start} + 51")
    math(EXPR _length "${_end} - ${_start} + 1")
    string(SUBSTRING "${_verbose}" ${_start} ${_length} _script)
    file(STRINGS ${list} _symbols REGEX "^[^#]")
    set(_head "")
    foreach(_symbol IN LISTS _symbols)
        # A function compiled with counts has its taken part in .text.hot.<name>.
        string(APPEND _head "    *(.text.${_symbol} .text.hot.${_symbol})\n")
    endforeach()
    string(REPLACE "${_rule}" "${_head}${_rule}" _script "${_script}")
    set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}.code-order.ld)
    # Written only when it changes: the script is a link dependency.
    file(CONFIGURE OUTPUT ${_out} CONTENT "${_script}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    target_link_options(${target} PRIVATE -Wl,-T,${_out})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_out})
endfunction()
