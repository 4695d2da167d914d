// kv-vst3host: loads a VST3 module or bundle and prints its factory and classes; with
// --list-params it also creates the audio-module class and lists its parameters, and with
// --render it renders notes or a MIDI file through that class to a WAV file (the options after
// --render are kelvane-render's).
#include "tools/vst3host/HostModule.h"
#include "tools/vst3host/HostSession.h"
#include "tools/vst3host/PluginRender.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace
{
const char* const kUsage =
    "usage: kv-vst3host <bundle.vst3 | module.so> [--list-params] [--render [OPTIONS]]\n"
    "  --list-params  create the audio module class and list its parameters\n"
    "  --render       render through the plug-in; OPTIONS as kelvane-render's, patch lines\n"
    "                 are the plug-in's parameter ids with normalised values\n";
}

int main(int argc, char** argv)
{
    using namespace Talvesk::Vst3Host;
    // Holds everything the parser found; the names taken from it below are references into it, so
    // it has to outlive them.
    Talvesk::Render::HostCommandLine line;
    int exitCode = 0;
    // False means the run ends here with whatever exitCode then holds, which is 0 unless the
    // parser changed it.
    if (!Talvesk::Render::ParseHostCommandLine(argc, argv, "kv-vst3host", kUsage, std::cerr, line,
                                               exitCode))
        return exitCode;
    const std::string& modulePath = line.module;
    const bool listParams = line.listParams;
    const bool render = line.render;
    const std::vector<std::string>& renderArgs = line.renderArgs;
    // The two paths report failure differently: the render calls are given no error string, so
    // what they throw ends in the handler below, while the listing path tests each result and
    // prints the error itself. Both exit with 1.
    try
    {
        if (render)
        {
            const Talvesk::Render::RenderJob job = Talvesk::Render::ParseCommandLine(renderArgs);
            // Comes before the render, so that a target it rejects costs no rendering time.
            Talvesk::Render::CheckOutputTarget(job.out);
            const PluginRenderResult result = RenderThroughPlugin(modulePath, job);
            Talvesk::Render::WriteWav(job.out, result.mAudio, job.rate);
            std::printf("%s\n", PluginSummary(job, result).c_str());
            // By now the WAV is written and the summary printed. A state that was not restored
            // therefore shows in the exit code alone, 1 instead of 0, and the audio file stays.
            return result.mStateRestored ? 0 : 1;
        }
        std::string error;
        auto module = CHostModule::Load(modulePath, error);
        if (!module)
        {
            std::cerr << "kv-vst3host: " << error << "\n";
            return 1;
        }
        FactoryDescription description;
        if (!DescribeFactory(module->Factory(), description, error))
        {
            std::cerr << "kv-vst3host: " << module->BinaryPath() << ": " << error << "\n";
            return 1;
        }
        // Flushed at once so that this text precedes an error that a later step writes to
        // std::cerr, when both streams go to the same place.
        std::cout << "Module " << module->BinaryPath() << "\n"
                  << FormatDescription(description) << std::flush;
        if (!listParams)
            return 0;
        std::string cid, name;
        if (!FindAudioModuleClass(description, cid, name))
        {
            std::cerr << "kv-vst3host: no audio module class\n";
            return 1;
        }
        // The session is made from the module and declared after it, so on return it is destroyed
        // first, while the module is still loaded.
        auto session = CHostSession::Create(*module, cid, error);
        if (!session)
        {
            std::cerr << "kv-vst3host: " << name << ": " << error << "\n";
            return 1;
        }
        std::cout << FormatParameters(session->Parameters()) << std::flush;
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kv-vst3host: %s\n", e.what());
        return 1;
    }
}
