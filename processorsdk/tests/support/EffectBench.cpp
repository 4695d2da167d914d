/*
 * Runs an audio module over whole signals, block by block, and measures what comes out. Render is
 * the core: it copies the inputs into block buffers, hands them to RunModuleBlock and gathers the
 * outputs in a RenderResult cut to the wanted length. The bench carries the song position from one
 * render to the next until SetTransport moves it. RenderOnEachIsa repeats a render under different
 * instruction sets, and FirstBitDifference and LargestDifference compare the later results with
 * the first. Other helpers find parameters, make test signals and measure levels.
 */
#include "processorsdk/tests/support/EffectBench.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/processor/ProcessorSetup.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/gtest/SoakRunner.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Talvesk::Test
{
uint32_t EngineBlockSize(float inSampleRate)
{
    return Processor::BlockSizeForSampleRate(inSampleRate);
}

// The context refers to the caller's channel tables, which must stay alive until the block has
// run. inputConnected is not set here; Render fills it in afterwards.
dsp::ModuleProcessContext MakeContext(const BenchSettings& inSettings, float* const* inInputs,
                                      uint32_t inNumInputs, float* const* inOutputs,
                                      uint32_t inNumOutputs, uint32_t inNumFrames)
{
    dsp::ModuleProcessContext context;
    context.inputs = inInputs;
    context.numInputs = inNumInputs;
    context.outputs = inOutputs;
    context.numOutputs = inNumOutputs;
    context.numFrames = inNumFrames;
    context.tempo = inSettings.tempo;
    context.songPosition = inSettings.songPosition;
    context.isPlaying = inSettings.playing ? 1 : 0;
    return context;
}

// A start past the end is clamped to an empty span, while a bad channel index throws from at().
// The span views the stored samples, so the result must outlive it.
std::span<const float> RenderResult::Tail(uint32_t inIndex, size_t inFrom) const
{
    const std::vector<float>& channel = outputs.at(inIndex);
    const size_t from = std::min(inFrom, channel.size());
    return std::span<const float>(channel).subspan(from);
}

std::vector<float> RenderResult::BothChannels() const
{
    // Both at() calls throw for a render with fewer than two outputs. A null output is stored
    // empty and adds nothing.
    std::vector<float> both(outputs.at(0));
    both.insert(both.end(), outputs.at(1).begin(), outputs.at(1).end());
    return both;
}

EffectBench::EffectBench(BenchSettings inSettings)
    : mSettings(inSettings),
      mBlockSize(inSettings.blockSize != 0 ? inSettings.blockSize
                                           : EngineBlockSize(inSettings.sampleRate)),
      mSongPosition(inSettings.songPosition)
{
}

size_t EffectBench::Frames(double inSeconds) const
{
    // Rounding to the nearest frame keeps a product that lands just below a whole number from
    // losing a frame. inSeconds must not be negative, since the result is unsigned.
    return static_cast<size_t>(std::llround(inSeconds * static_cast<double>(mSettings.sampleRate)));
}

void EffectBench::Initialize(dsp::Module& ioModule) const
{
    // Render does not call this, so a test has to do it first. Both use mBlockSize, which keeps
    // the announced block length equal to the one processed.
    ioModule.Initialize(mSettings.sampleRate, mBlockSize);
}

void EffectBench::SetTransport(float inTempo, float inSongPosition, bool inPlaying)
{
    mSettings.tempo = inTempo;
    mSettings.playing = inPlaying;
    // Only the running position moves; mSettings.songPosition keeps the value given at
    // construction, and Render does not read it from there.
    mSongPosition = inSongPosition;
}

namespace
{
// One channel's block storage.
struct ChannelBuffer
{
    std::vector<float> storage;
    float* Samples() { return storage.data(); }
};

float SampleAt(const InputChannel& inChannel, size_t inFrame)
{
    if (inChannel.samples.empty())
        return 0.0f;
    // Holding the last value lets a one-element vector act as a constant: frame 0 reads it
    // directly and frame 500 gets it through back().
    return inFrame < inChannel.samples.size() ? inChannel.samples[inFrame]
                                              : inChannel.samples.back();
}
} // namespace

RenderResult EffectBench::Render(dsp::Module& ioModule, const std::vector<InputChannel>& inInputs,
                                 const RenderOptions& inOptions)
{
    size_t length = inOptions.length;
    if (length == 0)
    {
        // Modulation channels do not count towards the length, so a render with no audio input and
        // no explicit length runs zero blocks.
        for (const InputChannel& channel : inInputs)
            if (channel.kind == InputChannel::EKind::eAudio)
                length = std::max(length, channel.samples.size());
    }
    const uint32_t block = mBlockSize;
    // Rounds up so that a partial last block is still rendered: 100 frames in blocks of 48 give
    // (100 + 47) / 48 = 3 blocks. A block length of 0 gives none instead of dividing by zero.
    const size_t blocks = block == 0 ? 0 : (length + block - 1) / block;

    const auto numInputs = static_cast<uint32_t>(inInputs.size());
    const uint32_t numOutputs = inOptions.numOutputs;
    // The tables hold raw pointers into these buffers, so each storage is sized once before the
    // loop and not resized afterwards.
    std::vector<ChannelBuffer> inputBuffers(numInputs);
    std::vector<float*> inputTable(numInputs, nullptr);
    // Only modulation channels count as connected; audio channels are read untested.
    std::vector<const bool*> connectedTable(numInputs, nullptr);
    for (uint32_t c = 0; c < numInputs; ++c)
    {
        if (inInputs[c].kind == InputChannel::EKind::eAbsent)
            continue;
        inputBuffers[c].storage.assign(std::max(block, 1u), 0.0f);
        // An unrouted channel gets a zeroed buffer like the others, but its marker stays null.
        if (inInputs[c].kind == InputChannel::EKind::eModulation)
            connectedTable[c] = &dsp::kAlwaysConnected;
        inputTable[c] = inputBuffers[c].Samples();
    }
    std::vector<ChannelBuffer> outputBuffers(numOutputs);
    std::vector<float*> outputTable(numOutputs, nullptr);
    RenderResult result;
    result.outputs.resize(numOutputs);
    for (uint32_t c = 0; c < numOutputs; ++c)
    {
        const bool isNull = std::find(inOptions.nullOutputs.begin(), inOptions.nullOutputs.end(),
                                      c) != inOptions.nullOutputs.end();
        // The skipped index keeps its empty slot in result.outputs, so the later channels keep
        // their numbers.
        if (isNull)
            continue;
        outputBuffers[c].storage.assign(std::max(block, 1u), 0.0f);
        outputTable[c] = outputBuffers[c].Samples();
        result.outputs[c].reserve(blocks * block);
    }

    const float secondsPerFrame = 1.0f / mSettings.sampleRate;
    for (size_t b = 0; b < blocks; ++b)
    {
        const size_t first = b * block;
        // The hook runs before the inputs and the transport are set up, so a SetTransport call on
        // this bench from inside it already applies to this block.
        if (inOptions.beforeBlock)
            inOptions.beforeBlock(ioModule, first);
        for (uint32_t c = 0; c < numInputs; ++c)
        {
            if (inputTable[c] == nullptr)
                continue;
            float* samples = inputTable[c];
            const InputChannel& channel = inInputs[c];
            for (uint32_t i = 0; i < block; ++i)
            {
                const size_t frame = first + i;
                if (channel.kind == InputChannel::EKind::eAudio)
                    samples[i] = frame < channel.samples.size() ? channel.samples[frame] : 0.0f;
                else
                    samples[i] = SampleAt(channel, frame);
            }
        }
        // Refilling before each block also keeps samples of the previous block from passing as
        // fresh output.
        for (uint32_t c = 0; c < numOutputs; ++c)
            if (outputTable[c] != nullptr)
                std::fill(outputTable[c], outputTable[c] + block,
                          std::numeric_limits<float>::quiet_NaN());

        // A copy takes the running position, leaving the bench's own settings untouched.
        BenchSettings transport = mSettings;
        transport.songPosition = mSongPosition;
        dsp::ModuleProcessContext context = MakeContext(transport, inputTable.data(), numInputs,
                                                        outputTable.data(), numOutputs, block);
        context.inputConnected = connectedTable.data();

        bool processed = false;
        {
            // The scope holds the module run alone, so allocations by the hook or by the bench's
            // bookkeeping are not counted.
            ScopedAllocationCheck check;
            processed = dsp::RunModuleBlock(ioModule, context);
            if (inOptions.countAllocations)
                result.processAllocations += check.Count();
        }
        if (!processed)
            ++result.skippedBlocks;
        // Skipped blocks count here too, and their buffers are appended below like any other,
        // which keeps output frames aligned with input frames.
        ++result.blocks;

        for (uint32_t c = 0; c < numOutputs; ++c)
            if (outputTable[c] != nullptr)
                result.outputs[c].insert(result.outputs[c].end(), outputTable[c],
                                         outputTable[c] + block);
        // Beats are seconds times tempo over 60: 48 frames at 48 kHz and 120 bpm add 0.001 * 120 /
        // 60 = 0.002. Whole blocks are counted, so 100 frames in blocks of 48 advance the song by
        // 144. A NaN tempo turns the position into NaN until SetTransport replaces it.
        if (mSettings.playing)
            mSongPosition += static_cast<float>(block) * secondsPerFrame * mSettings.tempo / 60.0f;
    }
    // Drops the padding of the last block. The size test matters for null outputs: a bare resize
    // would fill their empty vectors with zeros.
    for (std::vector<float>& channel : result.outputs)
        if (channel.size() > length)
            channel.resize(length);
    return result;
}

std::string ParamName(dsp::Module& inModule, uint32_t inId)
{
    char text[256] = {};
    dsp::ParamNameBuffer buffer(text, sizeof(text));
    inModule.GetParameterName(inId, buffer);
    return std::string(buffer.View());
}

uint32_t FindParam(dsp::Module& inModule, uint32_t inCount, std::string_view inName)
{
    // The underscore makes the match start at a name part: "Mix" finds "Chorus_Mix" but not
    // "Chorus_DryMix". If several names fit, the lowest id wins, even over a later exact match.
    const std::string suffix = "_" + std::string(inName);
    for (uint32_t id = 0; id < inCount; ++id)
    {
        const std::string name = ParamName(inModule, id);
        if (name == inName ||
            (name.size() >= suffix.size() &&
             name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0))
            return id;
    }
    // ADD_FAILURE does not stop the test, so the caller carries on with inCount, an id past the
    // searched range.
    ADD_FAILURE() << "no parameter named " << inName << " in " << inModule.GetName();
    return inCount;
}

void ExpectParamRecord(dsp::ModuleParam& ioParam, int32_t inKind, float inMin, float inMax,
                       float inValue, double inTolerance, const std::string& inLabel)
{
    // The trace lasts until this function returns, so it covers the failures reported by
    // ExpectParam.
    SCOPED_TRACE(inLabel);
    ExpectParam(ioParam, {.kind = inKind,
                          .min = inMin,
                          .max = inMax,
                          .plain = inValue,
                          .plainTolerance = static_cast<float>(inTolerance)});
}

std::vector<float> Noise(size_t inLength, uint32_t inSeed, double inAmplitude)
{
    return WhiteNoise(inLength, inSeed, inAmplitude);
}

::testing::AssertionResult IsHealthy(std::span<const float> inSignal, double inMaxPeak)
{
    SoakProbe probe;
    probe.Feed(inSignal);
    return SoakHealthy(probe, {.maxPeak = inMaxPeak});
}

double MaxDifference(std::span<const float> inA, std::span<const float> inB)
{
    const size_t n = std::min(inA.size(), inB.size());
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i)
        worst =
            std::max(worst, std::fabs(static_cast<double>(inA[i]) - static_cast<double>(inB[i])));
    return worst;
}

std::vector<float> Delayed(std::span<const float> inSignal, size_t inDelay)
{
    std::vector<float> out(inSignal.size(), 0.0f);
    // Starting at inDelay keeps i - inDelay from wrapping below zero. {1, 2, 3} delayed by 1 gives
    // {0, 1, 2}; a delay of the full length or more leaves only zeros.
    for (size_t i = inDelay; i < inSignal.size(); ++i)
        out[i] = inSignal[i - inDelay];
    return out;
}

double RelativeDb(std::span<const float> inSignal, std::span<const float> inReference)
{
    // Subtracting decibels divides the levels, so a signal at half the reference's RMS reads about
    // -6 dB.
    return ToDb(Rms(inSignal)) - ToDb(Rms(inReference));
}

std::vector<double> WindowedRms(std::span<const float> inSignal, size_t inWindow)
{
    std::vector<double> levels;
    // A zero window would never advance start, and the loop below would not end.
    if (inWindow == 0)
        return levels;
    // Only full windows are measured: 100 frames with a window of 48 give two levels, and the last
    // 4 frames are left out.
    for (size_t start = 0; start + inWindow <= inSignal.size(); start += inWindow)
        levels.push_back(Rms(inSignal.subspan(start, inWindow)));
    return levels;
}
// At 48 kHz the tone starts at frame 12007 and the burst at 12007 + 9600 + 73201 = 94808. With
// blocks of 48 that is 7 frames into block 250 and 8 frames into block 1975. The noise seed is
// fixed, so repeated calls give the same input.
std::vector<float> SilenceToneSilenceBurst(float inSampleRate)
{
    const auto seconds = [inSampleRate](float inSeconds)
    { return static_cast<size_t>(inSeconds * inSampleRate); };
    std::vector<float> input(seconds(0.25f) + 7, 0.0f);
    const std::vector<float> tone = Sine(330.0, inSampleRate, seconds(0.2f), 0.5);
    input.insert(input.end(), tone.begin(), tone.end());
    input.resize(input.size() + seconds(1.5f) + 1201, 0.0f);
    const std::vector<float> burst = WhiteNoise(seconds(0.1f), 7, 0.5);
    input.insert(input.end(), burst.begin(), burst.end());
    input.resize(input.size() + seconds(0.1f), 0.0f);
    return input;
}

std::vector<RenderResult> RenderOnEachIsa(const std::function<RenderResult()>& inRender)
{
    std::vector<RenderResult> renders;
    for (const dsp::simd::Isa isa : {dsp::simd::Isa::eSse2, dsp::simd::Isa::eAvx2})
    {
        // The set stays forced until the end of the iteration, so inRender must do all its
        // processing before it returns. It should also start from the same state each time; a
        // playing bench reused between calls would continue its song position.
        dsp::simd::ScopedIsa forced(isa);
        // A set that cannot be applied adds no render. With a single render left, the comparisons
        // below have nothing to compare and report no difference.
        if (forced.Applied())
            renders.push_back(inRender());
    }
    return renders;
}

namespace
{
// inVisit(a, b, channel, render) for each channel but inSkipChannel of each render after the
// first, against the first's; stops where inVisit returns false.
template <typename Visit>
void ForEachChannelAgainstFirst(const std::vector<RenderResult>& inRenders, int32_t inSkipChannel,
                                Visit&& inVisit)
{
    if (inRenders.empty())
        return;
    const RenderResult& base = inRenders.front();
    for (size_t k = 1; k < inRenders.size(); ++k)
        for (size_t ch = 0; ch < base.outputs.size(); ++ch)
        {
            // The default of -1 equals no channel index, so nothing is skipped.
            if (static_cast<int32_t>(ch) == inSkipChannel)
                continue;
            // The first render decides which channels are visited: a later render with fewer
            // channels throws from Channel, and extra ones are not looked at. Returning here
            // leaves both loops at once.
            if (!inVisit(base.Channel(static_cast<uint32_t>(ch)),
                         inRenders[k].Channel(static_cast<uint32_t>(ch)), ch, k))
                return;
        }
}
} // namespace

std::string FirstBitDifference(const std::vector<RenderResult>& inRenders, int32_t inSkipChannel)
{
    std::string found;
    ForEachChannelAgainstFirst(inRenders, inSkipChannel,
                               [&](std::span<const float> inA, std::span<const float> inB,
                                   size_t inChannel, size_t inRender)
                               {
                                   const size_t at = FirstBitDifference(inA, inB);
                                   // Signals of unequal length count as different even when their
                                   // common part matches.
                                   if (at < inA.size() || inA.size() != inB.size())
                                       found = "channel " + std::to_string(inChannel) +
                                               ", render " + std::to_string(inRender) + ", frame " +
                                               std::to_string(at);
                                   // A filled string ends the walk, so the first difference found
                                   // is the one reported.
                                   return found.empty();
                               });
    return found;
}

double LargestDifference(const std::vector<RenderResult>& inRenders, int32_t inSkipChannel)
{
    double largest = 0.0;
    ForEachChannelAgainstFirst(
        inRenders, inSkipChannel,
        [&](std::span<const float> inA, std::span<const float> inB, size_t, size_t)
        {
            // Nothing can exceed infinity, so the walk stops here.
            if (inA.size() != inB.size())
            {
                largest = std::numeric_limits<double>::infinity();
                return false;
            }
            for (size_t i = 0; i < inA.size(); ++i)
            {
                const double d =
                    std::fabs(static_cast<double>(inA[i]) - static_cast<double>(inB[i]));
                // NaN on either side counts as the largest distance.
                if (!(d <= largest))
                    largest = std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
            }
            return true;
        });
    return largest;
}
} // namespace Talvesk::Test
