# Code a plug-in runs from loading to its editor's first frames, placed together at the start of
# its code: a host maps the module's code pages as they are touched (and their neighbours with
# them), so that code scattered over the whole module made most of it resident. The list names
# the functions (one symbol a line) as cmake/link/update-open-order.sh found them; a function
# added since simply lands with the rest, one gone is ignored. Needs a section per function.
option(KV_LINK_OPEN_ORDER "Place the code run up to the editor's first frames together" ON)

function(kv_link_open_order target list)
    if(NOT KV_LINK_OPEN_ORDER OR NOT KV_GC_SECTIONS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    file(STRINGS ${list} _symbols REGEX "^[^#]")
    set(_script "SECTIONS\n{\n  .text.kv_open :\n  {\n")
    foreach(_symbol IN LISTS _symbols)
        string(APPEND _script "    *(.text.${_symbol})\n")
    endforeach()
    string(APPEND _script "  }\n}\nINSERT BEFORE .text;\n")
    set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}.open-order.ld)
    # Written only when it changes: the script is a link dependency.
    file(CONFIGURE OUTPUT ${_out} CONTENT "${_script}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    target_link_options(${target} PRIVATE -Wl,-T,${_out})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_out})
endfunction()
