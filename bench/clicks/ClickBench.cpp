// The clicks a player hears when a note starts, ends, is retriggered in mono and steals a voice:
// ours through the processor library (several builds side by side, for a before/after) against
// a peer LV2 instrument, each over several seeds, median in dB at 48 kHz.
//
//   kv-clicks [--processor PATH]... [--lv2 URI] [--seeds N]
//
// The sound is the click patch the engine's click test plays (testsupport's ClickPatch.h): a
// sawtooth pair through a low-pass well below its second harmonic (C3, so the steady tone is
// nearly a sine), with a short release and a sustain below full level, so that what an event
// adds shows above the tone itself. The figure is the largest third difference of
// the output from just before the event to 50 ms after it, relative to the note's peak level
// before the event (after it, for a note-on): a step or a corner in the output stands out by its
// own size, while the steady tone stays near -100 dB. The same measure of the steady note
// before the event is printed as the floor.
//
// Seeds: ours takes each as its engine seed (TALVESK_ENGINE_SEED: the oscillators' start phases
// and the voices' dispersion) and shifts every event by a whole number of engine blocks; the
// peer's events move by a number of frames within its blocks. The peer (the Debian package
// synthv1, as scripts/setup installs it) plays both of its parts as sawtooths into their
// low-pass filters, its filter envelope off, with the same sustain; it offers no voice steal
// below its 32 voices, so that row is ours only.
#include "bench/peer_vst2/Lv2Peer.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/ClickPatch.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Talvesk;

namespace
{
constexpr float kRate = 48000.0f;
constexpr uint64_t kOurBlock = 48; // the engine's block at 48 kHz
constexpr int32_t kPeerBlock = 128;
constexpr uint64_t kStart = 4800;  // the first note, 0.1 s in
constexpr uint64_t kEvent = 28800; // the measured event, 0.5 s after it
constexpr uint64_t kAfter = 2400;  // 50 ms after the event are measured
constexpr uint64_t kSteady = 4800; // 100 ms of steady note give the reference level

struct Event
{
    uint64_t frame = 0;
    uint8_t status = 0;
    uint8_t note = 0;
};

using Values = std::vector<std::pair<std::string, float>>;

struct Scenario
{
    const char* name;
    Values ours;               // over the common patch
    Values peer;               // over the peer's common patch
    std::vector<Event> events; // the last one is the measured event
    bool peerToo = true;
};

const Values kPeerPatch = {
    {"DCF1_CUTOFF", 0.05f}, {"DCF1_ENVELOPE", 0.0f}, {"DCA1_SUSTAIN", 0.6f},
    {"DCF2_CUTOFF", 0.05f}, {"DCF2_ENVELOPE", 0.0f}, {"DCA2_SUSTAIN", 0.6f},
};

// One instrument: renders the events (frames as given) to the left channel.
struct Instrument
{
    std::string name;
    std::function<std::vector<float>(const Scenario&, const std::vector<Event>&, uint32_t)> render;
    uint64_t grid = 1; // events of the measured instrument fall on multiples of this
};

std::vector<float> RenderOurs(const ProcessorHarness::ProcessorLibrary& inLibrary,
                              const Scenario& inScenario, const std::vector<Event>& inEvents,
                              uint32_t inSeed, uint64_t inFrames)
{
    using namespace ProcessorHarness;
    ::setenv("TALVESK_ENGINE_SEED", std::to_string(inSeed).c_str(), 1);
    FactoryPtr factory = inLibrary.CreateFactory();
    if (!factory)
        throw std::runtime_error("no factory from " + inLibrary.GetPath());
    EngineSession session(*factory);
    if (!session.Initialize() || !session.SetUp(kRate))
        throw std::runtime_error("engine set-up failed: " + session.GetLastError());
    std::vector<TimedParam> params;
    for (const auto& [name, value] : Test::kClickPatch)
        if (const auto id = session.FindParameter(name))
            params.push_back({0, *id, value});
    for (const auto& [name, value] : inScenario.ours)
        if (const auto id = session.FindParameter(name))
            params.push_back({0, *id, value});
    std::vector<TimedMidi> midi;
    for (const Event& e : inEvents)
        midi.push_back({e.frame, ProcessorHarness::MakeMidi(e.status, e.note, 100)});
    std::vector<float> left, right;
    if (!session.Render(inFrames, params, midi, left, right))
        throw std::runtime_error("the engine refused a block");
    return left;
}

std::vector<float> RenderPeer(const std::string& inUri, const Scenario& inScenario,
                              const std::vector<Event>& inEvents, uint64_t inFrames)
{
    Bench::Lv2Peer peer(inUri, kRate, kPeerBlock);
    for (const Values* values : {&kPeerPatch, &inScenario.peer})
        for (const auto& [name, value] : *values)
            peer.SetControl(name, value);
    std::vector<float> left(kPeerBlock), right(kPeerBlock), out;
    float* channels[2] = {left.data(), right.data()};
    // The patch and the peer's own background work settle first.
    for (int b = 0; b < 40; ++b)
    {
        peer.ProcessEvents({}, channels);
        peer.RunPendingWork();
    }
    for (uint64_t frame = 0; frame < inFrames; frame += kPeerBlock)
    {
        std::vector<Bench::Lv2Peer::MidiEvent> block;
        for (const Event& e : inEvents)
            if (e.frame >= frame && e.frame < frame + kPeerBlock)
                block.push_back({static_cast<uint32_t>(e.frame - frame), e.status, e.note, 100});
        peer.ProcessEvents(block, channels);
        peer.RunPendingWork();
        out.insert(out.end(), left.begin(), left.end());
    }
    return out;
}

struct Figure
{
    double click = 0.0; // dB re the note's peak
    double floor = 0.0; // the same measure over the steady note
};

Figure Measure(const std::vector<float>& inOut, uint64_t inEvent, bool inNoteOn)
{
    const std::span<const float> out(inOut);
    const std::span<const float> steady = inNoteOn ? out.subspan(inEvent + kSteady, kSteady)
                                                   : out.subspan(inEvent - kSteady, kSteady);
    return {Test::ClickDb(out.subspan(inEvent - 3, kAfter + 3), steady),
            Test::ClickDb(steady, steady)};
}

double Median(std::vector<double> inValues)
{
    std::sort(inValues.begin(), inValues.end());
    const size_t n = inValues.size();
    return n % 2 == 1 ? inValues[n / 2] : 0.5 * (inValues[n / 2 - 1] + inValues[n / 2]);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> processors;
    std::string uri = "http://synthv1.sourceforge.net/lv2";
    uint32_t seeds = 9;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--processor" && i + 1 < argc)
            processors.push_back(argv[++i]);
        else if (a == "--lv2" && i + 1 < argc)
            uri = argv[++i];
        else if (a == "--seeds" && i + 1 < argc)
            seeds = static_cast<uint32_t>(std::max(1, std::atoi(argv[++i])));
        else
        {
            std::fprintf(stderr,
                         "usage: kv-clicks [--processor PATH]... [--lv2 URI|-] [--seeds N]\n");
            return 2;
        }
    }
    if (processors.empty())
        processors.push_back(BuildPaths::kProcessorLibrary);

    const std::vector<Scenario> scenarios = {
        {"note-on", {{"PlayMode", 1.0f}}, {}, {{kEvent, 0x90, 48}}},
        {"note-off", {{"PlayMode", 1.0f}}, {}, {{kStart, 0x90, 48}, {kEvent, 0x80, 48}}},
        {"mono retrigger",
         {{"PlayMode", 0.0f}},
         {{"DEF1_MONO", 1.0f}, {"DEF2_MONO", 1.0f}},
         {{kStart, 0x90, 48}, {kEvent, 0x90, 52}}},
        {"voice steal",
         {{"PlayMode", 0.2f}}, // two voices
         {},
         {{kStart, 0x90, 48}, {kStart + 2400, 0x90, 52}, {kEvent, 0x90, 55}},
         false},
    };

    try
    {
        std::vector<std::unique_ptr<ProcessorHarness::ProcessorLibrary>> libraries;
        std::vector<Instrument> instruments;
        for (const std::string& path : processors)
        {
            libraries.push_back(std::make_unique<ProcessorHarness::ProcessorLibrary>(path));
            const ProcessorHarness::ProcessorLibrary* library = libraries.back().get();
            instruments.push_back({path,
                                   [library](const Scenario& inS,
                                             const std::vector<Event>& inEvents, uint32_t inSeed) {
                                       return RenderOurs(*library, inS, inEvents, inSeed,
                                                         kEvent + 3 * kSteady + 48 * 100);
                                   },
                                   kOurBlock});
        }
        if (uri != "-")
            instruments.push_back(
                {uri,
                 [uri](const Scenario& inS, const std::vector<Event>& inEvents, uint32_t)
                 { return RenderPeer(uri, inS, inEvents, kEvent + 3 * kSteady + 48 * 100); },
                 1});
        std::printf("%u seeds, 48 kHz, dB re the note's peak (median; floor: the steady note)\n\n",
                    seeds);
        std::printf("%-16s", "event");
        for (size_t k = 0; k < instruments.size(); ++k)
            std::printf("  %-20s", ("[" + std::to_string(k + 1) + "] click / floor").c_str());
        std::printf("\n");
        for (const Scenario& s : scenarios)
        {
            std::printf("%-16s", s.name);
            for (size_t k = 0; k < instruments.size(); ++k)
            {
                const Instrument& instrument = instruments[k];
                const bool peer = k >= libraries.size();
                if (peer && !s.peerToo)
                {
                    std::printf("  %-20s", "-");
                    continue;
                }
                std::vector<double> clicks, floors;
                for (uint32_t seed = 1; seed <= seeds; ++seed)
                {
                    const uint64_t shift = peer ? seed * 37 : seed * 7 * kOurBlock;
                    std::vector<Event> events = s.events;
                    for (Event& e : events)
                        e.frame += shift;
                    const Figure f = Measure(instrument.render(s, events, seed),
                                             events.back().frame, events.size() == 1);
                    clicks.push_back(f.click);
                    floors.push_back(f.floor);
                }
                char cell[64];
                std::snprintf(cell, sizeof(cell), "%7.1f / %6.1f", Median(clicks), Median(floors));
                std::printf("  %-20s", cell);
            }
            std::printf("\n");
        }
        std::printf("\n");
        for (size_t k = 0; k < instruments.size(); ++k)
            std::printf("[%zu] %s\n", k + 1, instruments[k].name.c_str());
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kv-clicks: %s\n", e.what());
        return 1;
    }
    return 0;
}
