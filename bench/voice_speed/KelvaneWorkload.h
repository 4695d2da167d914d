#pragma once
// The engine workload of the speed measurements: a patch of two sawtooth oscillators into a
// resonant filter, sixteen voices, optionally reverb + delay + chorus in the three effect slots;
// N notes started a little apart and held to the end. Only the engine's process calls are timed
// (thread CPU time), so loading and set-up do not count.
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Bench
{
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// What a pair of ThreadSeconds reads counts of its own between them: the median over batches
// of empty intervals, measured once. On a virtual machine the thread clock is a system call
// (a third of a microsecond here), which would otherwise be charged to every timed block and
// pull every ratio towards 1.
inline double TimerOverheadSeconds()
{
    static const double overhead = []
    {
        constexpr int kBatches = 15;
        constexpr int kPairs = 400;
        std::vector<double> batches;
        for (int b = 0; b < kBatches; ++b)
        {
            double sum = 0.0;
            for (int i = 0; i < kPairs; ++i)
            {
                const double t0 = ThreadSeconds();
                sum += ThreadSeconds() - t0;
            }
            batches.push_back(sum / kPairs);
        }
        std::sort(batches.begin(), batches.end());
        return batches[kBatches / 2];
    }();
    return overhead;
}

// Thread CPU time of inCalls timed intervals that summed to inMeasured, less the clock's own
// share.
inline double WithoutTimerOverhead(double inMeasured, uint64_t inCalls)
{
    return std::max(0.0, inMeasured - static_cast<double>(inCalls) * TimerOverheadSeconds());
}

struct Workload
{
    float rate = 48000.0f;
    uint32_t voices = 16;
    bool effects = false;
    double seconds = 10.0;
    double stagger = 0.05; // seconds between note starts
    int32_t slot1Type = -1; // >= 0: that effect type alone in slot 1 (instead of the three)
    // Set: every output sample's bits are folded into it (FNV-1a), so two builds of the engine
    // can be compared for identical output.
    uint64_t* digest = nullptr;
    // Set: every block's left then right samples are appended to it.
    std::vector<float>* capture = nullptr;
    // Above 0: every note is released after that many seconds (the tail and the effects going
    // back to sleep are then part of the run).
    double releaseAfter = 0.0;
    // At least 0: every slot's dry/wet mix (else the slots' own setting).
    float slotWet = -1.0f;
    // Normalised values by name over the patch's own (e.g. a resonance at its limit).
    std::vector<std::pair<std::string, float>> overrides;
    // The patch over the plug-in's start-up sound, as the plug-in columns of the peer bench
    // play it (StartupSoundValues), instead of over the engine's defaults.
    bool startupSound = false;
};

// "N,N,..." as voice counts (each at most 16), up to the first entry that is not a number.
inline std::vector<uint32_t> ParseVoiceCounts(const char* inText)
{
    std::vector<uint32_t> counts;
    for (const char* p = inText; *p != '\0';)
    {
        char* end = nullptr;
        const unsigned long v = std::strtoul(p, &end, 10);
        if (end == p)
            break;
        counts.push_back(static_cast<uint32_t>(std::min(v, 16ul)));
        p = *end == ',' ? end + 1 : end;
    }
    return counts;
}

// FNV-1a over the bits of inCount samples.
inline void FoldDigest(uint64_t& ioDigest, const float* inSamples, size_t inCount)
{
    for (size_t i = 0; i < inCount; ++i)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, inSamples + i, sizeof(bits));
        for (int b = 0; b < 4; ++b)
        {
            ioDigest ^= (bits >> (8 * b)) & 0xffu;
            ioDigest *= 0x100000001b3ull;
        }
    }
}

// Normalised values by name; names the engine does not know are skipped.
inline std::vector<std::pair<std::string, float>> PatchValues(bool inEffects,
                                                              int32_t inSlot1Type = -1,
                                                              float inSlotWet = -1.0f)
{
    std::vector<std::pair<std::string, float>> values = {
        {"KelvaneVCO_SawOn1", 1.0f},     {"KelvaneVCO_Osc1Level", 0.3f},
        {"KelvaneVCO_Freq1", 0.4f},      {"KelvaneVCO_SawOn2", 1.0f},
        {"KelvaneVCO_Osc2Level", 0.2f},  {"KelvaneVCO_Freq2", 0.4f},
        {"KelvaneVCF_Freq", 0.6f},       {"KelvaneVCF_Res", 0.7f},
        {"VCA_KelvaneADSR_Sustain", 1.0f}, {"VCA_KelvaneADSR_Release", 0.25f},
        {"PlayMode", 1.0f},              {"Synth_Master_Volume", 0.4759f},
        {"MasterTuneFactor", 0.5f},      {"VST3_PitchBend", 0.5f},
    };
    // Slot types are discrete over 17 types: reverb 1, delay 2, chorus 5.
    values.push_back({"FX_Enable", inEffects || inSlot1Type >= 0 ? 1.0f : 0.0f});
    if (inSlot1Type >= 0)
        values.push_back({"FX1_ModuleType", static_cast<float>(inSlot1Type) / 16.0f});
    else if (inEffects)
    {
        values.push_back({"FX1_ModuleType", 1.0f / 16.0f});
        values.push_back({"FX2_ModuleType", 2.0f / 16.0f});
        values.push_back({"FX3_ModuleType", 5.0f / 16.0f});
    }
    if (inSlotWet >= 0.0f)
        for (const char* slot : {"FX1_Dry_Wet", "FX2_Dry_Wet", "FX3_Dry_Wet"})
            values.push_back({slot, inSlotWet});
    return values;
}

// What the plug-in's start-up sound sets that the patch leaves at the engine's defaults: its
// envelope times, fine tune, poly-mod routed to oscillator 1 at zero depth and the modulation
// matrix on with a looping matrix LFO.
inline std::vector<std::pair<std::string, float>> StartupSoundValues()
{
    return {
        {"KelvaneVCO_FineTune", 0.53f},      {"VCA_KelvaneADSR_Attack", 0.0f},
        {"VCA_KelvaneADSR_Decay", 0.5f},     {"KelvaneVCO_Osc1FMDestOn", 1.0f},
        {"Modulations_Enable", 1.0f},        {"LFO_RateUnSynced", 0.35f},
        {"LFOMode", 0.5f},
    };
}

// CPU seconds of the process calls for one run of inWork through the library at inLibrary.
inline double TimeEngine(const ProcessorHarness::ProcessorLibrary& inLibrary, const Workload& inWork)
{
    using namespace ProcessorHarness;
    FactoryPtr factory = inLibrary.CreateFactory();
    if (!factory)
        throw std::runtime_error("no factory from " + inLibrary.GetPath());
    EngineSession session(*factory);
    if (!session.Initialize() || !session.SetUp(inWork.rate))
        throw std::runtime_error("engine set-up failed: " + session.GetLastError());
    std::vector<std::pair<std::string, float>> values =
        PatchValues(inWork.effects, inWork.slot1Type, inWork.slotWet);
    std::vector<std::pair<std::string, float>> overrides;
    if (inWork.startupSound)
        overrides = StartupSoundValues();
    overrides.insert(overrides.end(), inWork.overrides.begin(), inWork.overrides.end());
    for (const auto& [name, value] : overrides)
    {
        const auto same = [&](const auto& inEntry) { return inEntry.first == name; };
        const auto at = std::find_if(values.begin(), values.end(), same);
        if (at != values.end())
            at->second = value;
        else
            values.emplace_back(name, value);
    }
    std::vector<Processor::ParameterPacket> params;
    for (const auto& [name, value] : values)
        if (auto id = session.FindParameter(name))
            params.push_back({*id, 0, value});
    // Skipped silently, a renamed parameter would leave the case measuring another sound.
    if (inWork.startupSound)
        for (const auto& [name, value] : StartupSoundValues())
            if (!session.FindParameter(name))
                throw std::runtime_error("the engine has no parameter " + name);
    const uint32_t block = session.GetBlockSize();
    std::vector<float> left(block), right(block);
    float* channels[2] = {left.data(), right.data()};
    // The patch settles in one untimed block.
    session.ProcessBlock(params, {}, channels, 2);
    session.PopMessages();

    static constexpr std::array<uint8_t, 16> kNotes = {48, 52, 55, 59, 60, 64, 67, 71,
                                                       72, 76, 79, 83, 84, 88, 91, 95};
    const auto total = static_cast<uint64_t>(inWork.seconds * static_cast<double>(inWork.rate));
    const auto staggerFrames =
        static_cast<uint64_t>(inWork.stagger * static_cast<double>(inWork.rate));
    const auto releaseFrame =
        static_cast<uint64_t>(inWork.releaseAfter * static_cast<double>(inWork.rate));
    bool released = false;
    uint32_t started = 0;
    double cpu = 0.0;
    uint64_t calls = 0;
    std::vector<Processor::TalveskMIDIPacket> midi;
    for (uint64_t frame = 0; frame < total; frame += block)
    {
        midi.clear();
        while (started < inWork.voices && started < kNotes.size() &&
               started * staggerFrames < frame + block)
            midi.push_back(MakeMidi(0x90, kNotes[started++], 100));
        if (releaseFrame > 0 && !released && frame >= releaseFrame)
        {
            released = true;
            for (uint32_t n = 0; n < started; ++n)
                midi.push_back(MakeMidi(0x80, kNotes[n], 0));
        }
        const double t0 = ThreadSeconds();
        session.ProcessBlock({}, midi, channels, 2);
        cpu += ThreadSeconds() - t0;
        ++calls;
        session.PopMessages();
        if (inWork.digest != nullptr)
        {
            FoldDigest(*inWork.digest, left.data(), block);
            FoldDigest(*inWork.digest, right.data(), block);
        }
        if (inWork.capture != nullptr)
        {
            inWork.capture->insert(inWork.capture->end(), left.begin(), left.begin() + block);
            inWork.capture->insert(inWork.capture->end(), right.begin(), right.begin() + block);
        }
    }
    return WithoutTimerOverhead(cpu, calls);
}
} // namespace Talvesk::Bench
