# The VST3 SDK subset bundled with juce-modules-source, compiled once as a static library.
# Our own gap-fill (single-component base, plug-in factory, Linux module entry, compatibility
# interface) lives in wrapperlib/src/VST3/sdkgap and links this.
set(VST3_SDK_DIR /usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK
    CACHE PATH "VST3 SDK subset")
file(GLOB _vst3_srcs
    ${VST3_SDK_DIR}/base/source/*.cpp
    ${VST3_SDK_DIR}/base/thread/source/*.cpp
    ${VST3_SDK_DIR}/pluginterfaces/base/*.cpp
    ${VST3_SDK_DIR}/public.sdk/source/common/*.cpp
    ${VST3_SDK_DIR}/public.sdk/source/vst/*.cpp
    ${VST3_SDK_DIR}/public.sdk/source/vst/hosting/*.cpp)
add_library(kv_vst3sdk STATIC ${_vst3_srcs})
target_include_directories(kv_vst3sdk SYSTEM PUBLIC ${VST3_SDK_DIR})
target_compile_definitions(kv_vst3sdk PUBLIC $<IF:$<CONFIG:Debug>,DEVELOPMENT=1,RELEASE=1>)
target_compile_options(kv_vst3sdk PRIVATE -w)
target_link_libraries(kv_vst3sdk PUBLIC Threads::Threads)
