# JUCE 7.0.5 from Debian's juce-modules-source, compiled as our own static libraries.
# juce_base: every module the plug-in and the editor use.
# juce_hosting: adds juce_audio_processors with VST3 hosting, for test hosts and tools only
# (it carries its own copy of the VST3 SDK, so it never links beside kv_vst3sdk).
set(JUCE_MODULES_DIR /usr/share/juce/modules CACHE PATH "JUCE modules folder")
if(NOT EXISTS ${JUCE_MODULES_DIR}/juce_core/juce_core.h)
    message(FATAL_ERROR "JUCE modules not found in ${JUCE_MODULES_DIR}; run scripts/setup")
endif()

pkg_check_modules(JUCE_SYSDEPS REQUIRED IMPORTED_TARGET
    freetype2 fontconfig zlib libpng libjpeg alsa gl flac vorbis vorbisenc vorbisfile ogg x11)

set(KV_JUCE_BASE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_opengl juce_audio_basics juce_audio_formats juce_audio_devices juce_dsp)

set(_juce_common_defs
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_STANDALONE_APPLICATION=0
    JUCE_WEB_BROWSER=0
    # On in juce_core's own compile (below), where alone it counts.
    JUCE_USE_CURL=0
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XCURSOR=1
    JUCE_USE_FREETYPE=1
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_ALSA=1
    JUCE_JACK=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    $<IF:$<CONFIG:Debug>,DEBUG=1;_DEBUG=1,NDEBUG=1>)

function(_kv_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFS;LIBS" ${ARGN})
    set(_srcs "")
    foreach(m ${ARG_MODULES})
        list(APPEND _srcs ${JUCE_MODULES_DIR}/${m}/${m}.cpp)
    endforeach()
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} SYSTEM PUBLIC ${JUCE_MODULES_DIR})
    target_compile_definitions(${name} PUBLIC ${_juce_common_defs} ${ARG_DEFS})
    foreach(m ${ARG_MODULES})
        target_compile_definitions(${name} PUBLIC JUCE_MODULE_AVAILABLE_${m}=1)
    endforeach()
    target_compile_options(${name} PRIVATE -w)
    # The undefined-behaviour checks are for our code. In the toolkit they find the toolkit's own
    # (its GIF decoder indexes its code table two entries before its start, which stopped every
    # test that showed a hand cursor), and they were half of its sanitized compile (the GUI
    # module: 533 s against 283 s with AddressSanitizer alone). AddressSanitizer stays on the
    # toolkit: our objects freed, or our buffers overrun, inside its calls are still caught there.
    if("undefined" IN_LIST KV_SANITIZE)
        target_compile_options(${name} PRIVATE -fno-sanitize=undefined,float-cast-overflow)
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PkgConfig::JUCE_SYSDEPS Threads::Threads dl rt)
endfunction()

_kv_juce_library(juce_base MODULES ${KV_JUCE_BASE_MODULES})

# The toolkit's web streams (the preview player's) speak https through libcurl. Only
# juce_core.cpp reads JUCE_USE_CURL, no header does: its compile alone turns curl on over the
# common setting, so no other compile of the tree changes. Only the link takes libcurl; its
# header lies in the compiler's own search path.
pkg_check_modules(KV_CURL REQUIRED IMPORTED_TARGET libcurl)
set_property(SOURCE ${JUCE_MODULES_DIR}/juce_core/juce_core.cpp APPEND PROPERTY COMPILE_OPTIONS
    -UJUCE_USE_CURL -DJUCE_USE_CURL=1)
target_link_libraries(juce_base PRIVATE $<LINK_ONLY:PkgConfig::KV_CURL>)

# juce_audio_processors must see the base modules' availability macros too, so it is its own
# library compiled against the same headers.
_kv_juce_library(juce_hosting MODULES juce_audio_processors juce_audio_utils
    DEFS JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_VST=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0
    LIBS juce_base)
target_include_directories(juce_hosting SYSTEM PRIVATE
    ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK)
