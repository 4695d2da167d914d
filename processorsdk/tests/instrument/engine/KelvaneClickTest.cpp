// The clicks a player hears, medians over nine engine seeds at 48 kHz, played with the click
// patch (a sawtooth pair nearly a sine at C3, a short release, a sustain below full). The figure is
// the largest third difference of the output from just before the event to 50 ms after it, in dB
// against the note's peak (a corner of slope s shows as about s; the steady tone lies near -95 dB).
// A note that ends or is retriggered hands its level over without a corner; a note from silence and
// a stolen voice (a legato hand-over, retriggered) stay where they were.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/ClickPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
constexpr float kClickRate = 48000.0f;
constexpr size_t kAfterEvent = 2400; // 50 ms
constexpr size_t kSteadyFrames = 4800;

struct ClickEvent
{
    double seconds;
    bool on;
    uint8_t note;
};

struct ClickCase
{
    const char* what;
    float playMode;                 // normalised
    std::vector<ClickEvent> events; // the last one is measured
    double limitDb;
};

// The case's figure for one seed; the events move by a whole number of blocks per seed.
double MeasureClick(const ClickCase& inCase, uint32_t inSeed)
{
    const std::string seed = std::to_string(inSeed);
    ScopedSeedVariable variable(seed.c_str());
    KelvaneEngineRig rig(kClickRate);
    for (const auto& [name, value] : Talvesk::Test::kClickPatch)
        rig.Set(name, value);
    rig.Set("PlayMode", inCase.playMode);
    const uint32_t block = rig.BlockSize();
    std::vector<float> out;
    size_t eventFrame = 0;
    const double shift = 7.0 * inSeed * block / static_cast<double>(kClickRate);
    for (size_t e = 0; e < inCase.events.size(); ++e)
    {
        const ClickEvent& event = inCase.events[e];
        while (static_cast<double>(out.size()) <
               (event.seconds + shift) * static_cast<double>(kClickRate))
        {
            rig.Block();
            out.insert(out.end(), rig.LastLeft().begin(), rig.LastLeft().end());
        }
        if (event.on)
            rig.NoteOn(event.note);
        else
            rig.NoteOff(event.note);
        eventFrame = out.size();
    }
    while (out.size() < eventFrame + kSteadyFrames * 2 + kAfterEvent)
    {
        rig.Block();
        out.insert(out.end(), rig.LastLeft().begin(), rig.LastLeft().end());
    }
    const std::span<const float> all(out);
    const bool fromSilence = inCase.events.size() == 1;
    const std::span<const float> steady =
        fromSilence ? all.subspan(eventFrame + kSteadyFrames, kSteadyFrames)
                    : all.subspan(eventFrame - kSteadyFrames, kSteadyFrames);
    return Talvesk::Test::ClickDb(all.subspan(eventFrame - 3, kAfterEvent + 3), steady);
}

TEST(KelvaneClicks, NoteOffAndRetriggerHandOverWithoutAClick)
{
    const ClickCase cases[] = {
        {"note-off", 1.0f, {{0.1, true, 48}, {0.6, false, 48}}, -74.0},
        {"mono retrigger", 0.0f, {{0.1, true, 48}, {0.6, true, 52}}, -62.0},
        {"voice steal", 0.2f, {{0.1, true, 48}, {0.15, true, 52}, {0.6, true, 55}}, -62.0},
        {"note-on", 1.0f, {{0.6, true, 48}}, -60.0},
    };
    for (const ClickCase& c : cases)
    {
        std::vector<double> figures;
        for (uint32_t seed = 1; seed <= 9; ++seed)
            figures.push_back(MeasureClick(c, seed));
        std::sort(figures.begin(), figures.end());
        SCOPED_TRACE(::testing::Message() << c.what << ": median " << figures[4] << " dB, worst "
                                          << figures.back() << " dB");
        EXPECT_LT(figures[4], c.limitDb);
    }
}
} // namespace
} // namespace Talvesk::Processor::Test
