// Per-block cost of the voice manager and the expression manager at 16 voices, the way the
// engine runs them: stamp, dispatch the block's note events, UpdateVoices, then the expression
// smoothers over the sounding voices. The owner does no sound work (release tails are counters),
// so the figures are the bookkeeping alone.
#include "processorsdk/tools/engine/IAftertouchAndMPEManager.h"
#include "processorsdk/tools/engine/IVoiceManager.h"
#include "processorsdk/tools/engine/NoteInfo.h"
#include "processorsdk/tools/processor/MidiEventQueue.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace
{
using namespace Talvesk;
using namespace Talvesk::engine;

constexpr float kRate = 44100.0f;
constexpr uint32_t kBlock = 44;

class SilentVoices : public IVoiceManager<16, VoiceInfoT<NoteInfo>, 0>,
                     public IAftertouchAndMPEManager<16>
{
public:
    SilentVoices() { SetupSmoothers(kRate, kBlock); }

    void OnStartVoice(uint32_t inVoice, const NoteInfo& inNote, bool inLegato) override
    {
        gate[inVoice] = true;
        tail[inVoice] = 0;
        OnVoiceStarted(inNote.channel, inVoice, inLegato, start);
    }
    bool IsVoiceFinished(uint32_t inVoice) override { return !gate[inVoice] && tail[inVoice] == 0; }
    void OnReleaseVoice(uint32_t inVoice) override
    {
        gate[inVoice] = false;
        tail[inVoice] = 20;
    }
    void OnKillVoice(uint32_t inVoice) override
    {
        gate[inVoice] = false;
        tail[inVoice] = 0;
    }
    void OnVoiceEnded(uint32_t inVoice) override
    {
        IAftertouchAndMPEManager<16>::OnVoiceEnded(inVoice, voices[inVoice].noteInfo.channel);
    }

    void SetAftertouchMono(bool) override {}
    void CollectVoicesForNote(uint8_t inNote, uint8_t inChannel, VoiceIndexList& ioList) override
    {
        for (const uint32_t v : activeVoices)
        {
            const NoteInfo& n = voices[v].noteInfo;
            if (n.note == inNote && n.channel == inChannel)
                ioList.PushBack(v);
        }
    }
    void SetVoiceAftertouch(uint32_t inVoice, float inValue) override { values[inVoice] = inValue; }
    void SetGlobalAftertouch(float inValue) override { global = inValue; }
    void SetVoiceSlide(uint32_t inVoice, float inValue) override { slides[inVoice] = inValue; }

    void Block(const Processor::MidiEventQueue& inEvents)
    {
        ++stampCounter;
        DispatchNoteEvents(*this, inEvents);
        UpdateVoices();
        ApplyPolyAftertouchEvents(inEvents);
        UpdateSmoothers(activeVoices);
        for (uint32_t v = 0; v < 16; ++v)
        {
            if (!gate[v] && tail[v] > 0)
                --tail[v];
        }
    }

    MPEStartValues start;
    std::array<bool, 16> gate{};
    std::array<uint32_t, 16> tail{};
    std::array<float, 16> values{};
    std::array<float, 16> slides{};
    float global = 0.0f;
};

// A four-note chord moving up by a step every block over a full pool, so allocation, stealing,
// release and ending all happen; pressure on every note; arg(0) 1 turns MPE on (one channel per
// note).
void BM_VoiceManagerBlock(benchmark::State& ioState)
{
    const bool mpe = ioState.range(0) != 0;
    SilentVoices voices;
    ExpressionInput enable;
    enable.mpeEnabled = {mpe ? 1.0f : 0.0f, true};
    ApplyExpressionInput(voices, voices, enable);
    for (uint8_t n = 0; n < 16; ++n)
    {
        Processor::MidiEventQueue fill;
        fill.PushChannelMessage(static_cast<uint8_t>(0x90 | (mpe ? n : 0)),
                                static_cast<uint8_t>(40 + n), 100);
        voices.Block(fill);
    }
    std::array<Processor::MidiEventQueue, 2> blocks;
    uint32_t step = 0;
    for (auto _ : ioState)
    {
        Processor::MidiEventQueue& events = blocks[step % 2];
        events.Clear();
        for (uint8_t k = 0; k < 4; ++k)
        {
            const auto channel = static_cast<uint8_t>(mpe ? k : 0);
            const auto oldNote = static_cast<uint8_t>(60 + (step + k * 3) % 24);
            const auto newNote = static_cast<uint8_t>(60 + (step + 1 + k * 3) % 24);
            events.PushChannelMessage(static_cast<uint8_t>(0x80 | channel), oldNote, 64);
            events.PushChannelMessage(static_cast<uint8_t>(0x90 | channel), newNote, 100);
            events.PushChannelMessage(static_cast<uint8_t>(0xA0 | channel), newNote, 90);
        }
        if (step % 8 == 0)
        {
            ExpressionInput input;
            input.globalBend = {(step % 16 == 0) ? 2.0f : -2.0f, true};
            input.channelBend[1] = {0.5f, true};
            input.channelBrightness[2] = {(step % 16 == 0) ? 1.0f : 0.0f, true};
            ApplyExpressionInput(voices, voices, input);
        }
        voices.Block(events);
        benchmark::DoNotOptimize(voices.voiceBend.data());
        ++step;
    }
    ioState.SetItemsProcessed(ioState.iterations());
}
BENCHMARK(BM_VoiceManagerBlock)->Arg(0)->Arg(1);

// An idle block of a full pool of sounding voices: UpdateVoices and the smoothers only.
void BM_VoiceManagerIdleBlock(benchmark::State& ioState)
{
    SilentVoices voices;
    for (uint8_t n = 0; n < 16; ++n)
    {
        Processor::MidiEventQueue fill;
        fill.PushChannelMessage(0x90, static_cast<uint8_t>(40 + n), 100);
        voices.Block(fill);
    }
    const Processor::MidiEventQueue empty;
    for (auto _ : ioState)
    {
        voices.Block(empty);
        benchmark::DoNotOptimize(voices.voiceBend.data());
    }
}
BENCHMARK(BM_VoiceManagerIdleBlock);
} // namespace

BENCHMARK_MAIN();
