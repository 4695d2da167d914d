// Real-time factor of the whole instrument engine, driven through its processor adapter as the
// plug-in drives it (the adapter flushes denormals for each block): seconds of audio rendered per
// second of one core. Cases: 1, 8 and 16 held voices and an 8-voice unison stack, at 44.1, 48 and
// 96 kHz, with the effect section off and with three effects on (reverb, delay, chorus).
//
// BM_IdleEngine measures a silent engine with and without idle blocks.
//
// The patch is a busy one: both oscillators with several waveforms and noise, the filter with
// envelope, keyboard tracking and resonance, both envelopes sustaining, the modulation matrix
// with its LFO and function generator running per voice.
#include "processorsdk/tools/instrument/KelvaneProcessor.h"
#include "processorsdk/tools/processor/DsplibProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
using namespace Talvesk::Processor;
using Adapter = DsplibProcessor<KelvaneProcessor, 1>;

class EngineDriver
{
public:
    explicit EngineDriver(float inRate)
        : mAdapter(static_cast<Adapter*>(CreateProcessorObject<Adapter>()))
    {
        if (!mAdapter || !mAdapter->SetSampleRate(&inRate))
            throw std::runtime_error("engine set-up failed");
        mBlock = mAdapter->GetBlockSize(inRate);
        mLeft.assign(mBlock, 0.0f);
        mRight.assign(mBlock, 0.0f);
        for (uint32_t id = 0; id < Adapter::kParameterCount; ++id)
        {
            ProcessorParamInfo info;
            if (mAdapter->GetParameterInfo(id, &info))
                mIds.emplace(info.name, id);
        }
    }

    void Set(const std::string& inName, float inValue)
    {
        const auto it = mIds.find(inName);
        if (it == mIds.end())
            throw std::runtime_error("no parameter " + inName);
        mAdapter->SetParamValue(it->second, inValue);
    }
    void Note(uint8_t inNote)
    {
        TalveskMIDIPacket packet;
        packet.status = 0x90;
        packet.data1 = inNote;
        packet.data2 = 100;
        mMidi.push_back(packet);
    }

    void Block()
    {
        mAdapter->ClearEventQueues();
        mAdapter->EndParameterChanges();
        for (const TalveskMIDIPacket& packet : mMidi)
            mAdapter->PushMidiEvent(&packet);
        mMidi.clear();
        float* channels[2] = {mLeft.data(), mRight.data()};
        TalveskProcessData data;
        data.outputs = channels;
        data.numOutputs = 2;
        data.numFrames = mBlock;
        data.transport.tempo = 120.0f;
        mAdapter->Process(&data);
        benchmark::DoNotOptimize(mLeft.data());
    }

    uint32_t BlockSize() const { return mBlock; }
    KelvaneProcessor& Engine() { return mAdapter->GetEngine(); }

private:
    std::unique_ptr<Adapter> mAdapter;
    uint32_t mBlock = 0;
    std::vector<float> mLeft, mRight;
    std::vector<TalveskMIDIPacket> mMidi;
    std::unordered_map<std::string, uint32_t> mIds;
};

void ApplyBusyPatch(EngineDriver& ioEngine)
{
    ioEngine.Set("MasterTuneFactor", 0.5f);
    ioEngine.Set("VST3_PitchBend", 0.5f);
    ioEngine.Set("KelvaneVCO_Freq1", 0.4f);
    ioEngine.Set("KelvaneVCO_SawOn1", 1.0f);
    ioEngine.Set("KelvaneVCO_SquareOn1", 1.0f);
    ioEngine.Set("KelvaneVCO_PW1", 0.4f);
    ioEngine.Set("KelvaneVCO_LFOPWModOn1", 1.0f);
    ioEngine.Set("KelvaneVCO_Freq2", 0.4f);
    ioEngine.Set("KelvaneVCO_KeyOn2", 1.0f);
    ioEngine.Set("KelvaneVCO_FineTune", 0.55f);
    ioEngine.Set("KelvaneVCO_SawOn2", 1.0f);
    ioEngine.Set("KelvaneVCO_TriangleOn2", 1.0f);
    ioEngine.Set("KelvaneVCO_Osc1Level", 0.8f);
    ioEngine.Set("KelvaneVCO_Osc2Level", 0.6f);
    ioEngine.Set("KelvaneVCO_NoiseLevel", 0.1f);
    ioEngine.Set("KelvaneVCO_PitchDispAmt", 0.3f);
    ioEngine.Set("KelvaneVCF_Freq", 0.6f);
    ioEngine.Set("KelvaneVCF_Res", 0.5f);
    ioEngine.Set("KelvaneVCF_EnvAmt", 0.4f);
    ioEngine.Set("KelvaneVCF_KeyFolOn", 1.0f);
    ioEngine.Set("KelvaneVCF_LFOModOn", 1.0f);
    ioEngine.Set("VCF_KelvaneADSR_Sustain", 0.5f);
    ioEngine.Set("VCA_KelvaneADSR_Sustain", 0.8f);
    ioEngine.Set("KelvaneLfo_RampSwitch", 1.0f);
    ioEngine.Set("KelvaneLfo_RateUnSynced", 0.5f);
    ioEngine.Set("VST3_CtrlModWheel", 0.5f);
    ioEngine.Set("Modulations_Enable", 1.0f);
    ioEngine.Set("Keyboard_Enable", 1.0f);
    ioEngine.Set("LFOIsPoly", 1.0f);
    ioEngine.Set("FunctionIsPoly", 1.0f);
    ioEngine.Set("LFOMode", 0.5f);
    ioEngine.Set("LFO_Amp", 1.0f);
    ioEngine.Set("LFO_RateUnSynced", 0.5f);
    ioEngine.Set("Modulations_Dst19_Src1_Amount", 0.55f); // matrix LFO on the cutoff
    ioEngine.Set("Modulations_Dst19_Src3_Amount", 0.6f);  // velocity on the cutoff
}

void ApplyThreeEffects(EngineDriver& ioEngine)
{
    ioEngine.Set("FX_Enable", 1.0f);
    ioEngine.Set("FX1_ModuleType", 1.0f / 16.0f); // reverb
    ioEngine.Set("FX2_ModuleType", 2.0f / 16.0f); // delay
    ioEngine.Set("FX3_ModuleType", 5.0f / 16.0f); // chorus
    for (const char* slot : {"FX1", "FX2", "FX3"})
        ioEngine.Set(std::string(slot) + "_Dry_Wet", 0.3f);
}

// Arguments: sample rate, held voices, unison stack (1 = none), effects (0 off, 1 three on).
void BM_Engine(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(0));
    const auto voices = static_cast<uint32_t>(state.range(1));
    const auto unison = static_cast<uint32_t>(state.range(2));
    const bool effects = state.range(3) != 0;
    EngineDriver engine(rate);
    ApplyBusyPatch(engine);
    engine.Set("PlayMode", 1.0f); // 16 voices
    if (unison > 1)
    {
        engine.Set("UnisonSwitch", 1.0f);
        engine.Set("Unison", static_cast<float>(unison - 2) / 6.0f);
    }
    if (effects)
        ApplyThreeEffects(engine);
    engine.Block();
    for (uint32_t v = 0; v < voices; ++v)
        engine.Note(static_cast<uint8_t>(40 + 3 * v));
    // Past the attacks and the effect fades.
    for (int b = 0; b < 2000; ++b)
        engine.Block();
    const uint32_t sounding = engine.Engine().GetNumActiveVoices();
    for (auto _ : state)
        engine.Block();
    const double blockSeconds = engine.BlockSize() / static_cast<double>(rate);
    state.counters["RTF"] =
        benchmark::Counter(blockSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["voices"] = sounding;
    state.SetLabel(std::to_string(static_cast<int>(rate)) + " Hz " +
                   (unison > 1 ? "unison " + std::to_string(unison) : std::to_string(voices) + " voices") +
                   (effects ? ", 3 effects" : ", effects off"));
}

void Cases(benchmark::internal::Benchmark* ioBenchmark)
{
    for (const int64_t rate : {44100, 48000, 96000})
    {
        for (const int64_t effects : {0, 1})
        {
            for (const int64_t voices : {1, 8, 16})
                ioBenchmark->Args({rate, voices, 1, effects});
            ioBenchmark->Args({rate, 1, 8, effects});
        }
    }
}

BENCHMARK(BM_Engine)->Apply(Cases)->Unit(benchmark::kMicrosecond);

// An engine with nothing to play: a plain saw patch, no note, the effect section off or with
// three effects, idle blocks allowed or every block run whole. Arguments: sample rate, idle
// blocks (0 off, 1 on), effects (0 off, 1 three on).
void BM_IdleEngine(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(0));
    const bool idle = state.range(1) != 0;
    const bool effects = state.range(2) != 0;
    EngineDriver engine(rate);
    engine.Engine().SetIdleRendering(idle);
    engine.Set("MasterTuneFactor", 0.5f);
    engine.Set("VST3_PitchBend", 0.5f);
    engine.Set("KelvaneVCO_SawOn1", 1.0f);
    engine.Set("KelvaneVCO_SawOn2", 1.0f);
    engine.Set("KelvaneVCF_Freq", 0.6f);
    engine.Set("PlayMode", 1.0f);
    if (effects)
        ApplyThreeEffects(engine);
    for (int b = 0; b < 2000; ++b)
        engine.Block();
    for (auto _ : state)
        engine.Block();
    const double blockSeconds = engine.BlockSize() / static_cast<double>(rate);
    state.counters["RTF"] =
        benchmark::Counter(blockSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["idle"] = engine.Engine().WasIdleBlock() ? 1.0 : 0.0;
    state.SetLabel(std::to_string(static_cast<int>(rate)) + " Hz, idle blocks " +
                   (idle ? "on" : "off") + (effects ? ", 3 effects" : ", effects off"));
}

void IdleCases(benchmark::internal::Benchmark* ioBenchmark)
{
    for (const int64_t rate : {48000, 96000})
        for (const int64_t effects : {0, 1})
            for (const int64_t idle : {0, 1})
                ioBenchmark->Args({rate, idle, effects});
}

BENCHMARK(BM_IdleEngine)->Apply(IdleCases)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
