# kv_export_tree(<target> <path> [PRIVATE]): <target>, and whatever links it, include the
# repository folder or header <path> (relative to the root, e.g. "processorsdk" or
# "tools/vst3host") by its usual name, "<path>/...", and no other part of the repository. Each
# target's include folder is a folder of its own in the build tree holding a link to each path it
# exports, so a target sees only the trees of the libraries it links and a crossing fails to
# compile. PRIVATE: for the target's own sources only.
function(kv_export_tree target path)
    cmake_parse_arguments(ARG "PRIVATE" "" "" ${ARGN})
    if(ARG_PRIVATE)
        set(_include ${CMAKE_BINARY_DIR}/include/${target}-private)
    else()
        set(_include ${CMAKE_BINARY_DIR}/include/${target})
    endif()
    set(_link ${_include}/${path})
    set(_source ${PROJECT_SOURCE_DIR}/${path})
    if(IS_SYMLINK ${_link})
        file(READ_SYMLINK ${_link} _current)
        if(NOT _current STREQUAL _source)
            file(REMOVE ${_link})
        endif()
    endif()
    if(NOT IS_SYMLINK ${_link})
        get_filename_component(_parent ${_link} DIRECTORY)
        file(MAKE_DIRECTORY ${_parent})
        file(CREATE_LINK ${_source} ${_link} SYMBOLIC)
    endif()
    get_target_property(_type ${target} TYPE)
    if(ARG_PRIVATE)
        set(_scope PRIVATE)
    elseif(_type STREQUAL "INTERFACE_LIBRARY")
        set(_scope INTERFACE)
    else()
        set(_scope PUBLIC)
    endif()
    target_include_directories(${target} ${_scope} ${_include})
endfunction()

# kv_glob_library(<name> [SHARED|STATIC] ROOTS <dirs...> [TREE <folder>] [PUBLIC <libs...>]
#                 [PRIVATE <libs...>])
# Collects every .cpp below the roots except tests/, fuzz/ and bench/ folders. A library with no
# sources yet becomes an interface library so that dependants link already. It exports its own
# folder only (kv_export_tree): TREE, by default the folder of the calling CMakeLists.txt.
function(kv_glob_library name)
    cmake_parse_arguments(ARG "SHARED" "TREE" "ROOTS;PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
    if(NOT ARG_TREE)
        file(RELATIVE_PATH ARG_TREE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(_srcs "")
    foreach(r ${ARG_ROOTS})
        file(GLOB_RECURSE _s CONFIGURE_DEPENDS ${r}/*.cpp ${r}/*.c)
        list(APPEND _srcs ${_s})
    endforeach()
    list(FILTER _srcs EXCLUDE REGEX "/(tests|fuzz|bench)/")
    foreach(ex ${ARG_EXCLUDE})
        list(FILTER _srcs EXCLUDE REGEX "${ex}")
    endforeach()
    if(_srcs)
        add_library(${name} STATIC ${_srcs})
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} kv_warnings)
        foreach(r ${ARG_ROOTS})
            kv_unity(${name} ${r})
        endforeach()
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    endif()
    kv_export_tree(${name} ${ARG_TREE})
endfunction()

# kv_glob_tests(<name> ROOT <dir> LIBS <libs...> [XVFB] [EXCLUDE <regexes...>]): one test
# executable from <dir>/**/*.cpp but the files matching an EXCLUDE pattern; XVFB as for
# kv_add_gtest.
function(kv_glob_tests name)
    cmake_parse_arguments(ARG "XVFB" "ROOT" "LIBS;ENV;EXCLUDE" ${ARGN})
    if(NOT KV_BUILD_TESTS)
        return()
    endif()
    file(GLOB_RECURSE _t CONFIGURE_DEPENDS ${ARG_ROOT}/*.cpp)
    list(FILTER _t EXCLUDE REGEX "/fixtures/")
    foreach(ex ${ARG_EXCLUDE})
        list(FILTER _t EXCLUDE REGEX "${ex}")
    endforeach()
    if(_t)
        set(_xvfb "")
        if(ARG_XVFB)
            set(_xvfb XVFB)
        endif()
        kv_add_gtest(${name} SOURCES ${_t} LIBS ${ARG_LIBS} kv_testsupport ENV ${ARG_ENV} ${_xvfb})
        kv_unity(${name} ${ARG_ROOT})
    endif()
endfunction()

# Extra targets of a sub-area (fake shared libraries, fuzzers, tools) live in files named
# targets.cmake beside that area's sources.
macro(kv_include_extra_targets)
    file(GLOB_RECURSE _kv_extra CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*targets.cmake)
    foreach(f ${_kv_extra})
        include(${f})
    endforeach()
endmacro()

# Adds every direct subfolder that has a CMakeLists.txt (tools/, bench/).
macro(kv_add_subfolders)
    file(GLOB _kv_subs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(d ${_kv_subs})
        if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
            add_subdirectory(${d})
        endif()
    endforeach()
endmacro()

# kv_unity(<target> <root>): with KV_UNITY, a target of KV_UNITY_TARGETS compiles its sources in
# groups: the files of one folder, at most KV_UNITY_SIZE to a group, in name order. Each header is
# then parsed and each inline function compiled once per group instead of once per file, which is
# most of what a file of ours costs to compile. A group is keyed on its folder, so a file added
# elsewhere leaves it as it is. The files of KV_UNITY_SKIP (cmake/UnitySkip.cmake) compile alone:
# their file-local names clash with a neighbour's.
# The group files are our own rather than CMake's UNITY_BUILD: CMake's include each source by its
# absolute path, so a group compiled in another checkout (a fresh clone, a worktree) never hit the
# compiler cache. Ours include them by their path relative to the group file, which is the same in
# every checkout. As with CMake's, a source with compile settings of its own compiles alone.
# The groups are formed at the end of the calling folder's CMakeLists.txt, from the sources the
# target has then (a folder may still move sources to other targets after the call). Grouped
# sources leave the target's source list rather than being marked header-only: a source property
# would hold for every target of the folder that compiles the same file.
set(KV_UNITY_SIZE 16 CACHE STRING "Most files compiled together in one unity group")
function(kv_unity target root)
    if(NOT KV_UNITY OR NOT target IN_LIST KV_UNITY_TARGETS)
        return()
    endif()
    cmake_language(EVAL CODE
        "cmake_language(DEFER CALL _kv_unity_groups [[${target}]] [[${root}]])")
endfunction()

function(_kv_unity_groups target root)
    get_target_property(_srcs ${target} SOURCES)
    set(_sorted ${_srcs})
    list(SORT _sorted)
    set(_keys "")
    foreach(s ${_sorted})
        if(NOT s MATCHES "\\.cpp$" OR NOT s MATCHES "^${root}/")
            continue()
        endif()
        file(RELATIVE_PATH _from_top ${PROJECT_SOURCE_DIR} ${s})
        set(_alone FALSE)
        foreach(p ${KV_UNITY_SKIP})
            if(p STREQUAL _from_top OR (p MATCHES "/$" AND _from_top MATCHES "^${p}"))
                set(_alone TRUE)
            endif()
        endforeach()
        foreach(_prop COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
            get_source_file_property(_v ${s} ${_prop})
            if(_v)
                set(_alone TRUE)
            endif()
        endforeach()
        if(_alone)
            continue()
        endif()
        file(RELATIVE_PATH _rel ${root} ${s})
        get_filename_component(_dir "${_rel}" DIRECTORY)
        string(MAKE_C_IDENTIFIER "g_${_dir}" _key)
        if(NOT DEFINED _n_${_key})
            set(_n_${_key} 0)
        endif()
        math(EXPR _chunk "${_n_${_key}} / ${KV_UNITY_SIZE}")
        math(EXPR _n_${_key} "${_n_${_key}} + 1")
        set(_group "${_key}_${_chunk}")
        if(NOT DEFINED _files_${_group})
            list(APPEND _keys ${_group})
            set(_files_${_group} "")
        endif()
        list(APPEND _files_${_group} ${s})
    endforeach()
    # The folder is named after the root's place in the source tree, not its absolute path: a
    # clone in another folder (as CI makes) then compiles the same group files at the same
    # relative paths, and hits the compiler cache instead of compiling every group again.
    file(RELATIVE_PATH _root_in_tree ${PROJECT_SOURCE_DIR} ${root})
    string(MD5 _roothash "${_root_in_tree}")
    string(SUBSTRING "${_roothash}" 0 8 _roothash)
    set(_outdir ${CMAKE_CURRENT_BINARY_DIR}/kv_unity/${target}_${_roothash})
    foreach(_group ${_keys})
        list(LENGTH _files_${_group} _count)
        if(_count LESS 2)
            continue()
        endif()
        set(_out ${_outdir}/${_group}.cpp)
        set(_content "// Generated by kv_unity (cmake/Library.cmake): one unity group.\n")
        foreach(s ${_files_${_group}})
            file(RELATIVE_PATH _inc ${_outdir} ${s})
            string(APPEND _content "#include \"${_inc}\"\n")
        endforeach()
        # Rewritten only when the content changes, so a re-configure rebuilds nothing.
        file(CONFIGURE OUTPUT ${_out} CONTENT "${_content}" @ONLY)
        list(REMOVE_ITEM _srcs ${_files_${_group}})
        list(APPEND _srcs ${_out})
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${_srcs})
    # GCC takes a file included into a group for a header, and a test fixture of a file-local
    # type for a header's type with internal linkage: true of headers, not of these files.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
