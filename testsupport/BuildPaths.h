#pragma once

// Paths of the source and build trees that the test, tool and benchmark programs read at run time.
// A program defines the ones it uses with kv_build_paths (cmake/BuildPaths.cmake), in one small
// generated source of its own: a path in a compile definition would keep every other source of the
// program out of the compiler cache in a checkout in another folder. A name the program's build
// does not define fails to link.
namespace BuildPaths
{
extern const char* const kBenchResources; // kelvane/resources
extern const char* const kBuildDir;
extern const char* const kCastProbeLibrary;
extern const char* const kConsoleTool; // tools/kv-console
extern const char* const kDamagedBundleHost; // kelvane/tests/robust's host program
extern const char* const kDemoPatch;   // tools/kelvane-render/patches/demo.txt
extern const char* const kDescription; // kelvane/resources/kelvane_vst3.xml
extern const char* const kExitHost; // tools/vst3host's host that ends with the editor shown
extern const char* const kFakeLibraryInstalled;
extern const char* const kFakeLibraryPlanted;
extern const char* const kFakeMidiOutputComplete;
extern const char* const kFakeMidiOutputPartial;
extern const char* const kFakeProcessorDir;
extern const char* const kFakeSndfileHuge;    // a libsndfile whose files are too long to count
extern const char* const kFakeSndfilePartial; // a libsndfile without "sf_readf_float"
extern const char* const kFakeTuningDir;
extern const char* const kFakeTuningPartialDir;
extern const char* const kHarnessTool;
extern const char* const kHeadlessHost; // tools/vst3host's host that renders without an editor
extern const char* const kHeadlessRig;  // and the rig that runs it beside an X server on :0
extern const char* const kInstallScript;
extern const char* const kKelvaneBundle;    // the built kelvane_vst3.vst3 folder
extern const char* const kKelvanePresets;   // the compiled factory presets
extern const char* const kPresetSources;    // kelvane/presets
extern const char* const kPresetDbChild;    // the preset database's second process
extern const char* const kProcessorLibrary; // the built engine library
extern const char* const kRenderTool;
extern const char* const kTandrelModule;
extern const char* const kTestSynthBundle; // the built kv_test_synth.vst3 folder
extern const char* const kVst3hostTool;
} // namespace BuildPaths
