# The engine library compiled for the paths its blocks take. An instrumented copy of it plays the
# speed benchmarks' workloads at build time (kv-profile-train); the library the plug-in loads is
# then compiled with those counts: GCC lays out each function's taken paths together, moves the
# rare ones apart and inlines and unrolls by what runs. Nothing of it reorders floating-point
# arithmetic, so the output keeps its bits.
# A function the workloads never run keeps its code as without counts (partial training); a path
# they never take inside a function they run is laid out as rare, so the trainer plays every rate,
# voice count and effect case at least briefly. Counts that no longer match a changed function
# are ignored. The optimised GCC builds only: the sanitizers and the fuzzers test the code as
# written.
set(_kv_profile_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$"
   AND NOT KV_SANITIZE AND NOT KV_FUZZ)
    set(_kv_profile_default ON)
endif()
option(KV_PROFILE_GUIDED "Compile the engine library with counts from a training run"
    ${_kv_profile_default})

# kv_profile_guided(<library> <shared> <trainer> EXPORTS <sources...> [UNPROFILED <sources...>]):
# <library> (a static library) is compiled with the counts that <trainer> (run with --processor
# PATH) gathers from <library>_profiling, a copy with the same sources and options and counters,
# linked into a copy of <shared> (a module made of the EXPORTS sources over <library>). The
# UNPROFILED sources are compiled without the counts. Call it from <library>'s folder after its
# sources' own options and <shared>'s link options are set.
function(kv_profile_guided library shared trainer)
    cmake_parse_arguments(ARG "" "" "EXPORTS;UNPROFILED" ${ARGN})
    if(NOT KV_PROFILE_GUIDED)
        return()
    endif()
    set(KV_PROFILE_LIBRARY ${library})
    set(KV_PROFILE_SHARED ${shared})
    set(KV_PROFILE_EXPORTS ${ARG_EXPORTS})
    # The copy's counters write a run's counts here; the library is compiled with those in counts.
    set(KV_PROFILE_RUN ${CMAKE_BINARY_DIR}/profile/run)
    set(_counts ${CMAKE_BINARY_DIR}/profile/counts)
    # The copy lives in a folder of its own, whose source properties are its own: the library's
    # objects depend on the counts, the copy's make them.
    add_subdirectory(${PROJECT_SOURCE_DIR}/cmake/profiling ${CMAKE_CURRENT_BINARY_DIR}/profiling)

    # Each source's counts have a stamp that a run touches only when they changed, so that only
    # those objects compile again (most counts come out the same from run to run).
    set(_use -fprofile-use=${_counts} -fprofile-partial-training
        -Wno-missing-profile -Wno-coverage-mismatch)
    get_target_property(_sources ${library} SOURCES)
    set(_files "")
    set(_stamps "")
    foreach(_source ${_sources})
        if(NOT _source IN_LIST ARG_UNPROFILED)
            kv_profile_name(_name _file ${CMAKE_CURRENT_SOURCE_DIR} ${_source})
            set(_stamp ${_counts}/${_file}.stamp)
            list(APPEND _files ${_file})
            list(APPEND _stamps ${_stamp})
            set_property(SOURCE ${_source} APPEND PROPERTY COMPILE_OPTIONS ${_use} ${_name})
            set_property(SOURCE ${_source} APPEND PROPERTY OBJECT_DEPENDS ${_stamp})
        endif()
    endforeach()
    set(_list ${CMAKE_BINARY_DIR}/profile/counts.list)
    string(REPLACE ";" "\n" _lines "${_files}")
    file(CONFIGURE OUTPUT ${_list} CONTENT "${_lines}\n" @ONLY)

    set(_done ${CMAKE_BINARY_DIR}/profile/counts.done)
    # The counters add to what they find, so each run starts from none.
    add_custom_command(OUTPUT ${_done}
        BYPRODUCTS ${_stamps}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${KV_PROFILE_RUN}
        COMMAND $<TARGET_FILE:${trainer}> --processor $<TARGET_FILE:${shared}_profiling>
        COMMAND ${CMAKE_COMMAND} -DRUN=${KV_PROFILE_RUN} -DCOUNTS=${_counts} -DLIST=${_list}
                -P ${PROJECT_SOURCE_DIR}/cmake/ProfileCounts.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${_done}
        DEPENDS ${trainer} ${shared}_profiling ${_list}
            ${PROJECT_SOURCE_DIR}/cmake/ProfileCounts.cmake
        COMMENT "Training ${library} on the speed workloads"
        VERBATIM)
    add_custom_target(${library}_counts DEPENDS ${_done})
    add_dependencies(${library} ${library}_counts)
    # The compiler cache takes no -dumpdir, and would not see the counts an object was compiled
    # with.
    set_target_properties(${library} PROPERTIES CXX_COMPILER_LAUNCHER "" C_COMPILER_LAUNCHER "")
endfunction()

# A compile names its counts file, and the functions local to its file, after its object's path.
# Both compiles of a source name them after the source's path below the library's folder instead:
# <options> get the options, <file> the counts file's path below a counts folder.
function(kv_profile_name options file base source)
    file(RELATIVE_PATH _relative ${base} ${source})
    get_filename_component(_folder ${_relative} DIRECTORY)
    set(_names ${CMAKE_BINARY_DIR}/profile/names)
    set(${options} -dumpdir ${_names}/${_folder}/ PARENT_SCOPE)
    string(REGEX REPLACE "^/" "" _names "${_names}")
    set(${file} ${_names}/${_relative}.gcda PARENT_SCOPE)
endfunction()

# The body of cmake/profiling/CMakeLists.txt: the instrumented copies, with the sources' options
# of the library's folder.
function(kv_profile_guided_copies)
    set(library ${KV_PROFILE_LIBRARY})
    get_target_property(_library_dir ${library} SOURCE_DIR)
    get_target_property(_sources ${library} SOURCES)
    get_target_property(_options ${library} COMPILE_OPTIONS)
    get_target_property(_links ${library} LINK_LIBRARIES)
    get_target_property(_includes ${library} INCLUDE_DIRECTORIES)
    foreach(_source ${_sources})
        get_source_file_property(_own ${_source} DIRECTORY ${_library_dir} COMPILE_OPTIONS)
        if(NOT _own)
            set(_own "")
        endif()
        kv_profile_name(_name _file ${_library_dir} ${_source})
        set_source_files_properties(${_source} PROPERTIES COMPILE_OPTIONS "${_own};${_name}")
    endforeach()
    set(_copy ${library}_profiling)
    add_library(${_copy} STATIC EXCLUDE_FROM_ALL ${_sources})
    target_include_directories(${_copy} PUBLIC ${_includes})
    target_link_libraries(${_copy} PUBLIC ${_links})
    set_target_properties(${_copy} PROPERTIES CXX_COMPILER_LAUNCHER "" C_COMPILER_LAUNCHER "")
    # The trainer plays one engine at a time, on one thread: plain counters lose no count.
    target_compile_options(${_copy} PRIVATE ${_options}
        -fprofile-generate=${KV_PROFILE_RUN} -fprofile-update=single)

    # Linked as the module is (its exports and code order), over the copy.
    set(_module ${KV_PROFILE_SHARED}_profiling)
    get_target_property(_link_options ${KV_PROFILE_SHARED} LINK_OPTIONS)
    get_target_property(_link_depends ${KV_PROFILE_SHARED} LINK_DEPENDS)
    add_library(${_module} SHARED EXCLUDE_FROM_ALL ${KV_PROFILE_EXPORTS})
    target_link_libraries(${_module} PRIVATE ${_copy} kv_warnings)
    target_link_options(${_module} PRIVATE ${_link_options} -fprofile-generate)
    set_target_properties(${_module} PROPERTIES OUTPUT_NAME ${KV_PROFILE_SHARED}Profiling
        LINK_DEPENDS "${_link_depends}")
endfunction()
