// Loads a processor library, creates one engine and renders a few seconds of silence-or-sound
// into memory, printing the factory's identity, the engine's set-up and the output level.
//   processor-harness [--library PATH] [--rate HZ] [--seconds S] [--note N]
#include "testsupport/BuildPaths.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/NumberText.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace Talvesk::ProcessorHarness;

namespace
{
// Answers the exit code for a malformed command line, so that main can print the help and leave in
// one statement.
int Usage()
{
    std::fprintf(stderr, "usage: processor-harness [--library PATH] [--rate HZ] [--seconds S] "
                         "[--note N]\n");
    return 2;
}

// Answers 2 like Usage, but names the option at fault: a note of 200 prints --note "200": expected
// a MIDI note number 0-127.
int BadValue(const std::string& inOption, const std::string& inValue, const char* inExpected)
{
    std::fprintf(stderr, "processor-harness: %s \"%s\": expected %s\n", inOption.c_str(),
                 inValue.c_str(), inExpected);
    return 2;
}

// Bounds keep the frame count well inside what a 64-bit integer and the memory can hold.
constexpr double kMaxSeconds = 3600.0;
// At both limits a run is 3600 * 768000 = 2764800000 frames, already more than a signed 32-bit
// integer holds.
constexpr double kMaxRate = 768000.0;

float PeakOf(const std::vector<float>& inSamples)
{
    // Starting from zero makes an empty buffer read as silence.
    float peak = 0.0f;
    for (float s : inSamples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}
} // namespace

// Exit codes: 2 for a bad command line, 1 when loading, set-up or any block of the rendering
// fails, 0 otherwise.
int main(int argc, char** argv)
{
    std::string library = BuildPaths::kProcessorLibrary;
    float rate = 48000.0f;
    double seconds = 1.0;
    // A negative value means that no note is played, since --note accepts 0-127 only.
    int note = -1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Every option takes a value, so a last argument standing alone gets the usage text,
        // whatever it says.
        if (i + 1 >= argc)
            return Usage();
        // Advances i past the value, so each turn of the loop consumes two arguments. A repeated
        // option overwrites the earlier one.
        const std::string value = argv[++i];
        if (arg == "--library")
            library = std::filesystem::absolute(value).string();
        else if (arg == "--rate")
        {
            const auto r = ParseFiniteNumber(value);
            // The empty result is tested first, because *r may only be read when parsing gave a
            // number. The limit is checked as a double, before the narrowing to float.
            if (!r || *r <= 0.0 || *r > kMaxRate)
                return BadValue(arg, value, "a sample rate in Hz above 0 and at most 768000");
            rate = static_cast<float>(*r);
        }
        else if (arg == "--seconds")
        {
            const auto s = ParseFiniteNumber(value);
            if (!s || *s <= 0.0 || *s > kMaxSeconds)
                return BadValue(arg, value, "a length in seconds above 0 and at most 3600");
            seconds = *s;
        }
        else if (arg == "--note")
        {
            const auto n = ParseInteger(value);
            if (!n || *n < 0 || *n > 127)
                return BadValue(arg, value, "a MIDI note number 0-127");
            note = static_cast<int>(*n);
        }
        else
            return Usage();
    }

    try
    {
        // Declared before the factory, so it is destroyed after it: the factory's code lives in
        // the library.
        ProcessorLibrary lib(library);
        FactoryPtr factory = lib.CreateFactory();
        if (!factory)
        {
            std::fprintf(stderr, "ERROR : Factory could not be created\n");
            return 1;
        }
        const FactoryTexts texts = ReadFactoryTexts(*factory);
        std::printf("Factory loaded\n -- Version : %s\n -- Vendor  : %s\n -- Name    : %s\n",
                    texts.version.c_str(), texts.vendor.c_str(), texts.name.c_str());
        std::printf("interface version %u\n", factory->GetInterfaceVersion());

        int status = 0;
        {
            // The session lives in an inner scope, which ends the engine while its factory still
            // exists, on the early return as well.
            EngineSession session(*factory);
            if (!session.Initialize() || !session.SetUp(rate))
            {
                // The engine's own messages come first, then the session's reason for giving up.
                for (const LoggedMessage& line : session.GetLog())
                    std::fprintf(stderr, "engine: %s\n", line.text.c_str());
                std::fprintf(stderr, "%s\n", session.GetLastError().c_str());
                return 1;
            }
            std::printf("parameters %zu, block %u samples at %.0f Hz, latency %u samples\n",
                        session.GetParameters().size(), session.GetBlockSize(),
                        static_cast<double>(rate), session.GetTotalLatency());

            // The fraction is cut off: 0.5 s at 44100 Hz gives 22050 frames.
            const auto frames = static_cast<uint64_t>(seconds * static_cast<double>(rate));
            std::vector<TimedMidi> midi;
            if (note >= 0)
            {
                // Note-on at velocity 100 on the first MIDI channel, due at the first frame.
                midi.push_back({0, MakeMidi(0x90, static_cast<uint8_t>(note), 100)});
                // Note-off halfway, so the second half shows the release: one second at 48000 Hz
                // releases at frame 24000. It is pushed after the note-on because Render expects
                // events in frame order.
                midi.push_back({frames / 2, MakeMidi(0x80, static_cast<uint8_t>(note), 0)});
            }
            std::vector<float> left;
            std::vector<float> right;
            // Render sizes both output vectors itself, so the measured time includes their
            // allocation.
            const auto start = std::chrono::steady_clock::now();
            const bool rendered = session.Render(frames, {}, midi, left, right);
            const auto elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
            const float peak = std::max(PeakOf(left), PeakOf(right));
            // A peak of 0.5 prints as -6.0 dBFS and pure silence as minus infinity, without taking
            // the logarithm of zero. The lower bound on the elapsed time keeps the speed ratio
            // from dividing by zero.
            std::printf("rendered %llu frames in %llu blocks (%.3f ms, %.1fx real time), "
                        "peak %.1f dBFS%s\n",
                        static_cast<unsigned long long>(frames),
                        static_cast<unsigned long long>(session.GetStats().engineBlocks),
                        elapsed.count() * 1000.0, seconds / std::max(elapsed.count(), 1e-9),
                        peak > 0.0f ? 20.0 * static_cast<double>(std::log10(peak)) : -HUGE_VAL,
                        rendered ? "" : " (some blocks refused)");
            for (const LoggedMessage& line : session.GetLog())
                std::printf("engine: %s\n", line.text.c_str());
            // A refused block does not stop the run; the level is still printed, and only the exit
            // code and the note in the text tell of it.
            status = rendered ? 0 : 1;
        }
        return status;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
