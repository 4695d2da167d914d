// kelvane-render: renders notes through the processor library to a WAV file.
#include "tools/kelvane-render/src/Renderer.h"

#include <cmath>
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
        const RenderResult result = RenderJobToAudio(job, KV_DEFAULT_PROCESSOR_LIBRARY);
        WriteWav(job.out, result, job.rate);
        std::printf("rendered %.3f s at %.0f Hz to %s: peak %.1f dBFS, rms %.1f dBFS\n",
                    result.seconds, job.rate, job.out.c_str(),
                    result.peak > 0 ? 20.0 * std::log10(result.peak) : -999.0,
                    result.rms > 0 ? 20.0 * std::log10(result.rms) : -999.0);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kelvane-render: %s\n", e.what());
        return 1;
    }
}
