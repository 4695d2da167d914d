// kelvane-render: renders notes through the processor library to a WAV file.
#include "testsupport/BuildPaths.h"
#include "tools/kelvane-render/src/Renderer.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    using namespace Talvesk::Render;
    try
    {
        std::vector<std::string> args(argv + 1, argv + argc);
        for (const auto& a : args)
            if (a == "--help" || a == "-h")
            {
                std::fputs(UsageText().c_str(), stdout);
                return 0;
            }
        const RenderJob job = ParseCommandLine(args);
        // An unusable target is refused before a long render, and again when writing.
        CheckOutputTarget(job.out);
        const RenderResult result = RenderJobToAudio(job, BuildPaths::kProcessorLibrary);
        WriteWav(job.out, result, job.rate);
        std::printf("%s\n", SummaryLine(job, result).c_str());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kelvane-render: %s\n", e.what());
        return 1;
    }
}
