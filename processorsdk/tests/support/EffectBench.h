#pragma once
// Test bench shared by the effect-module tests: builds process contexts, runs a module over a
// whole signal at the engine's block length (the block protocol of the engine, block after
// block), and offers small helpers that combine with testsupport/src/dsp/Analysis.h.
//
// Typical use:
//   Chorus chorus("Chorus");
//   EffectBench bench({.sampleRate = 48000.0f});
//   bench.Initialize(chorus);
//   SetParamByName(chorus, "DryWet", 1.0f, ParamUnit::ePlain);
//   RenderResult out =
//       bench.Render(chorus, {InputChannel::Audio(left), InputChannel::Audio(right)});
//   EXPECT_TRUE(IsHealthy(out.Channel(0)));
//
// Inside a TEST body the bare name "Test" means gtest's fixture base class: refer to this
// namespace through an alias (namespace tb = Talvesk::Test;) or fully qualified.
//
// Modulation inputs the bench hands to a module count as connected; audio inputs do not (they
// are read untested). Outputs are filled with NaN before every block, so a module that leaves
// an output unwritten shows up as non-finite output.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ModuleProcessContext.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::Test
{
// The engine's block length for a sample rate (the adapter's rule: 44 at 44.1 kHz, 48 at
// 48 kHz, 96 at 96 kHz, 192 at 192 kHz).
uint32_t EngineBlockSize(float inSampleRate);

// The sample rates every effect is expected to run at.
inline constexpr float kEffectSampleRates[] = {44100.0f, 48000.0f, 96000.0f, 192000.0f};

struct BenchSettings
{
    float sampleRate = 48000.0f;
    float tempo = 120.0f;      // beats per minute, passed as given (NaN allowed, for tests)
    float songPosition = 0.0f; // beats at the first block
    bool playing = false;      // while playing the song position advances with the tempo
    uint32_t blockSize = 0;    // 0: EngineBlockSize(sampleRate)
};

// A context over caller-owned channel tables with the transport of inSettings. Fields the
// effects do not read keep their defaults.
dsp::ModuleProcessContext MakeContext(const BenchSettings& inSettings, float* const* inInputs,
                                      uint32_t inNumInputs, float* const* inOutputs,
                                      uint32_t inNumOutputs, uint32_t inNumFrames);

// One input channel of a render.
struct InputChannel
{
    enum class EKind
    {
        eAbsent,     // a null channel pointer
        eAudio,      // samples, marker 0
        eModulation, // samples (or one constant), marker set: a connected modulation input
        eUnrouted,   // a buffer of zeros whose marker is 0: present but not connected
    };

    EKind kind = EKind::eAbsent;
    std::vector<float> samples; // shorter than the render: padded with its last value (0 empty)

    static InputChannel Absent() { return {}; }
    static InputChannel Audio(std::vector<float> inSamples)
    {
        return {EKind::eAudio, std::move(inSamples)};
    }
    static InputChannel Modulation(float inConstant) { return {EKind::eModulation, {inConstant}}; }
    static InputChannel Modulation(std::vector<float> inSamples)
    {
        return {EKind::eModulation, std::move(inSamples)};
    }
    static InputChannel Unrouted() { return {EKind::eUnrouted, {}}; }
};

struct RenderOptions
{
    uint32_t numOutputs = 2;
    std::vector<uint32_t> nullOutputs; // output indices handed over as null pointers
    size_t length = 0;                 // frames to render; 0: the longest input
    // Called before each block with the module and the first frame of that block (parameter
    // changes between blocks, as the engine makes them).
    std::function<void(dsp::Module&, size_t)> beforeBlock;
    // Counts heap allocations made inside PrepareBlock and ProcessBlock.
    bool countAllocations = false;
};

struct RenderResult
{
    std::vector<std::vector<float>> outputs; // one per output; empty for a null output
    size_t processAllocations = 0;           // with RenderOptions::countAllocations
    size_t blocks = 0;                       // blocks rendered
    size_t skippedBlocks = 0;                // blocks the protocol skipped

    std::span<const float> Channel(uint32_t inIndex) const { return outputs.at(inIndex); }
    // Channel inIndex from frame inFrom on (the settled part of a render).
    std::span<const float> Tail(uint32_t inIndex, size_t inFrom) const;
    // Channel 0, then channel 1, in one vector (to compare whole stereo renders).
    std::vector<float> BothChannels() const;
};

// One render a SIMD instruction set this machine runs (the baseline first), each from
// inRender with that set forced: to compare a wide kernel's bits with the baseline's.
std::vector<RenderResult> RenderOnEachIsa(const std::function<RenderResult()>& inRender);
// Where the renders part from the first's bits: "" when every channel of every render (but
// inSkipChannel, -1 for none) matches the first render's bit for bit, else the first channel,
// render and frame that differ.
std::string FirstBitDifference(const std::vector<RenderResult>& inRenders,
                               int32_t inSkipChannel = -1);
// The largest distance of any sample of the later renders from the first's (channels as
// FirstBitDifference; infinity where a channel's length differs): for kernels whose fused
// multiply-adds round otherwise than the baseline.
double LargestDifference(const std::vector<RenderResult>& inRenders, int32_t inSkipChannel = -1);

class EffectBench
{
public:
    explicit EffectBench(BenchSettings inSettings = {});

    const BenchSettings& Settings() const { return mSettings; }
    float SampleRate() const { return mSettings.sampleRate; }
    uint32_t BlockSize() const { return mBlockSize; }
    // Frames of inSeconds at the bench's rate.
    size_t Frames(double inSeconds) const;

    // The module's Initialize with the bench's rate and block length.
    void Initialize(dsp::Module& ioModule) const;

    // Runs ioModule block after block (PrepareBlock, then ProcessBlock when the module takes
    // the channel counts, then the flags cleared) over the inputs. The last block is padded
    // with zeros; the outputs are cut to the rendered length. The transport continues from
    // where the previous render on this bench stopped.
    RenderResult Render(dsp::Module& ioModule, const std::vector<InputChannel>& inInputs,
                        const RenderOptions& inOptions = {});

    // Song position of the next block.
    float SongPosition() const { return mSongPosition; }
    void SetTransport(float inTempo, float inSongPosition, bool inPlaying);

private:
    BenchSettings mSettings;
    uint32_t mBlockSize = 0;
    float mSongPosition = 0.0f;
};

// The input of a wake test at inSampleRate: 0.25 s of silence (plus 7 samples), 0.2 s of a
// 330 Hz sine, 1.5 s of silence (plus 1201 samples, so the burst starts inside a block), 0.1 s of
// noise and 0.1 s of silence.
std::vector<float> SilenceToneSilenceBurst(float inSampleRate);

// ---- parameters ----

enum class ParamUnit
{
    eNormalized,
    ePlain,
};

// Full name of parameter inId as the module reports it ("Chorus_DryWet").
std::string ParamName(dsp::Module& inModule, uint32_t inId);

// Identifier of the parameter whose full name is inName or ends with "_" + inName; searched
// over ids 0 .. inCount - 1. Fails the test (and answers inCount) when there is none.
uint32_t FindParam(dsp::Module& inModule, uint32_t inCount, std::string_view inName);

// Modules expose their parameter count as GetNumParams (unit modules and containers alike).
template <typename M> uint32_t FindParam(M& inModule, std::string_view inName)
{
    return FindParam(inModule, inModule.GetNumParams(), inName);
}

template <typename M>
void SetParamByName(M& ioModule, std::string_view inName, float inValue, ParamUnit inUnit)
{
    const uint32_t id = FindParam(ioModule, inName);
    if (inUnit == ParamUnit::eNormalized)
        ioModule.SetParamNormalized(id, inValue);
    else
        ioModule.SetParamValue(id, inValue);
}

// ---- parameter tables ----

// What a module reports for one parameter: the name (after the prefix a check is given), kind,
// range and plain value.
struct ParamRow
{
    uint32_t id;
    const char* name;
    int32_t kind;
    float min;
    float max;
    float value;
};

// ioParam has kind inKind, range inMin..inMax and a plain value within inTolerance of inValue
// (inTolerance 0: equal as floats). Failures carry inLabel.
void ExpectParamRecord(dsp::ModuleParam& ioParam, int32_t inKind, float inMin, float inMax,
                       float inValue, double inTolerance, const std::string& inLabel);

// Every row: the module names row.id inNamePrefix + row.name, and the parameter
// inParamOf(row.id) matches the row's kind, range and value (inTolerance as above).
template <typename M, typename ParamOf>
void ExpectParamTable(M& ioModule, std::span<const ParamRow> inRows, ParamOf&& inParamOf,
                      double inTolerance, std::string_view inNamePrefix = {})
{
    for (const ParamRow& row : inRows)
    {
        EXPECT_EQ(ParamName(ioModule, row.id), std::string(inNamePrefix) + row.name);
        ExpectParamRecord(inParamOf(row.id), row.kind, row.min, row.max, row.value, inTolerance,
                          row.name);
    }
}

// Every parameter at normalised inValue (0: every minimum, 1: every maximum).
template <typename M> void SetAllParamsNormalized(M& ioModule, float inValue)
{
    for (uint32_t id = 0; id < ioModule.GetNumParams(); ++id)
        ioModule.SetParamNormalized(id, inValue);
}

// ---- signals and measurements ----

// Seeded white noise of inLength frames, amplitude inAmplitude.
std::vector<float> Noise(size_t inLength, uint32_t inSeed = 1, double inAmplitude = 0.5);

// Finite, free of denormals and inside +-inMaxPeak (the soak runner's verdict, SoakRunner.h).
::testing::AssertionResult IsHealthy(std::span<const float> inSignal, double inMaxPeak = 100.0);

// Largest |a - b| over the common length.
double MaxDifference(std::span<const float> inA, std::span<const float> inB);

// inSignal delayed by inDelay samples (zeros in front), same length.
std::vector<float> Delayed(std::span<const float> inSignal, size_t inDelay);

// RMS of inSignal in dB relative to inReference's RMS.
double RelativeDb(std::span<const float> inSignal, std::span<const float> inReference);

// Per-frame level of a long render: RMS over consecutive windows of inWindow frames.
std::vector<double> WindowedRms(std::span<const float> inSignal, size_t inWindow);
} // namespace Talvesk::Test
