/*
 * Runs phase generators and shapers through RunModuleBlock and gathers what they put out, so that
 * a shaper's output can be set beside the reference model's. A stream starts in RunGen, is joined
 * up by RunGenBlocks or RunSyncedPair, then goes through RunShaper and RunReference. State between
 * blocks lives in the module or RefShaper passed by reference, so a second run on the same object
 * carries on from the first. SetupGen and ConfigureShaper come before the runs, as the run helpers
 * set no parameters and initialize nothing.
 */
#pragma once
// Drives the PolyBLEP core modules block by block from plain vectors.
#include "processorsdk/tests/dsp/oscillators/PolyBlepReference.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepPhaseGen.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepShaper.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Talvesk::dsp::test
{
using PhaseGen = PolyBlepPhaseGenBase<1>;

// Copies the same frame range out of all five streams, keeping them aligned. Nothing is clamped:
// inStart + inCount must not pass the end of any stream.
inline PhaseBlock Slice(const PhaseBlock& inBlock, size_t inStart, size_t inCount)
{
    PhaseBlock out;
    auto take = [&](const std::vector<float>& inSource)
    {
        return std::vector<float>(inSource.begin() + static_cast<long>(inStart),
                                  inSource.begin() + static_cast<long>(inStart + inCount));
    };
    out.phase = take(inBlock.phase);
    out.increment = take(inBlock.increment);
    out.event = take(inBlock.event);
    out.until = take(inBlock.until);
    out.since = take(inBlock.since);
    return out;
}

// Writes each of these parameters on every call, the off switches too, so a reused generator keeps
// none of its earlier settings here. They are set before Initialize, which gets 1024 as its second
// argument; keep RunGen blocks within that.
inline void SetupGen(PhaseGen& ioGen, float inSampleRate, float inFrequency, bool inMaster = false,
                     bool inSlave = false, bool inFm = false, float inSyncPhase = 0.0f)
{
    ioGen.SetParamNormalized(PhaseGen::eParamOn, 1.0f);
    ioGen.SetParamValue(PhaseGen::eParamFrequency, inFrequency);
    ioGen.SetParamValue(PhaseGen::eParamHSMaster, inMaster ? 1.0f : 0.0f);
    ioGen.SetParamValue(PhaseGen::eParamHSSlave, inSlave ? 1.0f : 0.0f);
    ioGen.SetParamValue(PhaseGen::eParamFMOn, inFm ? 1.0f : 0.0f);
    ioGen.SetParamValue(PhaseGen::eParamHSPhase0, inSyncPhase);
    ioGen.Initialize(inSampleRate, 1024);
}

// One block of a phase generator; inMaster feeds the sync inputs, inFm the FM input.
inline PhaseBlock RunGen(PhaseGen& ioGen, size_t inCount, const PhaseBlock* inMaster = nullptr,
                         const std::vector<float>* inFm = nullptr)
{
    PhaseBlock out(inCount);
    // With neither master nor FM, the event and FM inputs share this one buffer. An absent master
    // is played by zero events with kNone in both until and since.
    std::vector<float> zeros(inCount, 0.0f);
    std::vector<float> none(inCount, kNone);
    // The casts just fit the non-const pointer type of the context. A given master or FM vector
    // needs at least inCount frames, which is not checked.
    float* inputs[4] = {
        inMaster ? const_cast<float*>(inMaster->event.data()) : zeros.data(),
        inMaster ? const_cast<float*>(inMaster->until.data()) : none.data(),
        inMaster ? const_cast<float*>(inMaster->since.data()) : none.data(),
        inFm ? const_cast<float*>(inFm->data()) : zeros.data(),
    };
    // Output order matches the first five inputs of RunShaper, so a generator's block can be fed
    // on without rearranging.
    float* outputs[5] = {out.phase.data(), out.increment.data(), out.event.data(), out.until.data(),
                         out.since.data()};
    ModuleProcessContext context;
    context.inputs = inputs;
    context.numInputs = 4;
    context.outputs = outputs;
    context.numOutputs = 5;
    context.numFrames = static_cast<uint32_t>(inCount);
    RunModuleBlock(ioGen, context);
    return out;
}

// Phase generator output over inBlocks blocks of inBlockSize, in one stream.
inline PhaseBlock RunGenBlocks(PhaseGen& ioGen, size_t inBlocks, size_t inBlockSize)
{
    PhaseBlock all;
    for (size_t b = 0; b < inBlocks; ++b)
        all.Append(RunGen(ioGen, inBlockSize));
    return all;
}

// A master and a slave generator run together, block by block; returns the slave's stream.
inline PhaseBlock RunSyncedPair(PhaseGen& ioMaster, PhaseGen& ioSlave, size_t inBlocks,
                                size_t inBlockSize, PhaseBlock* outMaster = nullptr)
{
    PhaseBlock all;
    for (size_t b = 0; b < inBlocks; ++b)
    {
        // The master goes first because the slave reads the events of this very block; the other
        // order would leave it a block behind.
        const PhaseBlock master = RunGen(ioMaster, inBlockSize);
        // Appends without clearing, so a caller's block that already holds frames keeps them in
        // front.
        if (outMaster != nullptr)
            outMaster->Append(master);
        all.Append(RunGen(ioSlave, inBlockSize, &master));
    }
    return all;
}

// Switches and values for ConfigureShaper. The defaults give anti-aliasing alone, with a width of
// one half.
struct ShaperConfig
{
    bool antiAlias = true;
    bool sync = false;
    bool fm = false;
    bool pwm = false;
    float width = 0.5f;
    float syncPhase = 0.0f;
};

// The FM switch's index comes from the caller, while the other indices are taken from
// PolyBlepShaper. Blocks later given to RunShaper should not exceed inMaxBlock.
inline void ConfigureShaper(PolyBlepShaper& ioShaper, uint32_t inFmIndex, const ShaperConfig& inC,
                            float inSampleRate = 48000.0f, uint32_t inMaxBlock = 1024)
{
    ioShaper.SetParamNormalized(PolyBlepShaper::eParamOn, 1.0f);
    ioShaper.SetParamValue(PolyBlepShaper::eParamAAOn, inC.antiAlias ? 1.0f : 0.0f);
    ioShaper.SetParamValue(PolyBlepShaper::eParamHSSlave, inC.sync ? 1.0f : 0.0f);
    ioShaper.SetParamValue(PolyBlepShaper::eParamHSPhase0, inC.syncPhase);
    ioShaper.SetParamValue(inFmIndex, inC.fm ? 1.0f : 0.0f);
    // A count of seven parameters marks a shaper with pulse width. For any other count, width and
    // pwm are silently ignored, so adding a parameter to a shaper means revisiting this test.
    if (ioShaper.GetNumParams() == 7)
    {
        ioShaper.SetParamValue(PolyBlepShaper::eParamPulseWidth, inC.width);
        ioShaper.SetParamValue(PolyBlepShaper::eParamPWMOn, inC.pwm ? 1.0f : 0.0f);
    }
    ioShaper.Initialize(inSampleRate, inMaxBlock);
}

// Runs a shaper over inIn split into blocks of inBlockSize (the last one may be shorter).
inline std::vector<float> RunShaper(PolyBlepShaper& ioShaper, const PhaseBlock& inIn,
                                    size_t inBlockSize, const std::vector<float>* inWidth = nullptr)
{
    const size_t n = inIn.phase.size();
    std::vector<float> out(n);
    // inBlockSize must not be zero, or start would never advance. 1000 frames in blocks of 256
    // start at 0, 256, 512 and 768, the last with 232 frames; an empty input runs no block.
    for (size_t start = 0; start < n; start += inBlockSize)
    {
        const size_t count = std::min(inBlockSize, n - start);
        float* inputs[6] = {
            const_cast<float*>(inIn.phase.data()) + start,
            const_cast<float*>(inIn.increment.data()) + start,
            const_cast<float*>(inIn.event.data()) + start,
            const_cast<float*>(inIn.until.data()) + start,
            const_cast<float*>(inIn.since.data()) + start,
            inWidth ? const_cast<float*>(inWidth->data()) + start : nullptr,
        };
        float* outputs[1] = {out.data() + start};
        ModuleProcessContext context;
        context.inputs = inputs;
        // The shaper's own input count decides how much of the array is announced: one with five
        // inputs is not told of the width slot, which is null when no inWidth is given.
        context.numInputs = static_cast<uint32_t>(ioShaper.GetNumInputs());
        context.outputs = outputs;
        context.numOutputs = 1;
        context.numFrames = static_cast<uint32_t>(count);
        RunModuleBlock(ioShaper, context);
    }
    return out;
}

// The reference model with the same settings, run over the same blocks.
inline std::vector<float> RunReference(RefShaper& ioRef, const PhaseBlock& inIn, size_t inBlockSize,
                                       const std::vector<float>* inWidth = nullptr)
{
    std::vector<float> out;
    const size_t n = inIn.phase.size();
    for (size_t start = 0; start < n; start += inBlockSize)
    {
        // Same starts and counts as in RunShaper, so for equal block sizes the block edges fall on
        // the same frames in both outputs.
        const size_t count = std::min(inBlockSize, n - start);
        std::vector<float> width;
        if (inWidth != nullptr)
            width.assign(inWidth->begin() + static_cast<long>(start),
                         inWidth->begin() + static_cast<long>(start + count));
        // Process takes whole vectors rather than pointers, hence the copies of this block's
        // frames and widths.
        const std::vector<float> block =
            ioRef.Process(Slice(inIn, start, count), inWidth ? &width : nullptr);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}
} // namespace Talvesk::dsp::test
