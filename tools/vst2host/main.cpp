// kv-vst2host: loads a module through its VST2 main function and prints the effect; with
// --list-params it lists the parameters, with --render it renders through the effect to a WAV
// file (the options after --render are kelvane-render's; patch lines are parameter indices).
#include "tools/vst2host/Vst2Plugin.h"
#include "tools/vst2host/Vst2Render.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace
{
const char* const kUsage =
    "usage: kv-vst2host <bundle.vst3 | module.so> [--list-params] [--render [OPTIONS]]\n";
}

int main(int argc, char** argv)
{
    using namespace Talvesk;
    Render::HostCommandLine line;
    int exitCode = 0;
    // A false return ends the program at once with the exit code the parser left behind; nothing
    // has been loaded by then.
    if (!Render::ParseHostCommandLine(argc, argv, "kv-vst2host", kUsage, std::cerr, line, exitCode))
        return exitCode;
    // These four names are references to or copies of line's fields, so line must outlive the try
    // block below.
    const std::string& modulePath = line.module;
    const bool listParams = line.listParams;
    const bool render = line.render;
    const std::vector<std::string>& renderArgs = line.renderArgs;
    try
    {
        if (render)
        {
            const Render::RenderJob job = Render::ParseCommandLine(renderArgs);
            // The output target is checked before the render and written after it, so a target
            // that is refused here costs no render time.
            Render::CheckOutputTarget(job.out);
            const Vst2Host::Vst2RenderResult result = Vst2Host::RenderThroughVst2(modulePath, job);
            Render::WriteWav(job.out, result.mAudio, job.rate);
            std::printf("%s\n", Vst2Host::Vst2Summary(job, result).c_str());
            // The WAV file and the summary exist by now, yet a bank chunk that did not come back
            // still makes the run fail with 1.
            return result.mChunkRestored ? 0 : 1;
        }
        std::string error;
        auto plugin = Vst2Host::CVst2Plugin::Load(modulePath, error);
        if (!plugin)
        {
            std::cerr << "kv-vst2host: " << error << "\n";
            return 1;
        }
        Vst2::AEffect& effect = plugin->Effect();
        // The id is four characters packed with the first in the highest byte: 0x4B4C564E gives
        // 4B, 4C, 56, 4E and prints KLVN. The closing zero ends the string for %s.
        char id[5] = {static_cast<char>((effect.uniqueID >> 24) & 0xFF),
                      static_cast<char>((effect.uniqueID >> 16) & 0xFF),
                      static_cast<char>((effect.uniqueID >> 8) & 0xFF),
                      static_cast<char>(effect.uniqueID & 0xFF), 0};
        // The strings behind the c_str() pointers live until the end of the full expression, so
        // they stay valid for the whole printf call.
        std::printf("Module %s\nEffect %s\n  vendor:     %s\n  unique id:  %s\n  version:    %d\n"
                    "  parameters: %d\n  programs:   %d\n  inputs:     %d\n  outputs:    %d\n"
                    "  flags:      0x%x\n",
                    plugin->BinaryPath().c_str(), plugin->Text(Vst2::effGetEffectName).c_str(),
                    plugin->Text(Vst2::effGetVendorString).c_str(), id, effect.version,
                    effect.numParams, effect.numPrograms, effect.numInputs, effect.numOutputs,
                    static_cast<unsigned>(effect.flags));
        // The printed index is the number a patch line of --render uses for the same parameter.
        if (listParams)
            for (std::int32_t i = 0; i < effect.numParams; ++i)
                std::printf("  %6d  %-32s %s %s\n", i,
                            plugin->Text(Vst2::effGetParamName, i).c_str(),
                            plugin->Text(Vst2::effGetParamDisplay, i).c_str(),
                            plugin->Text(Vst2::effGetParamLabel, i).c_str());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kv-vst2host: %s\n", e.what());
        return 1;
    }
}
