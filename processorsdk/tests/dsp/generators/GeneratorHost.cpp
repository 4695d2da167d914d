/*
 * Plays the host for a generator under test: it owns the channel buffers, the transport and one
 * growing trace per output. For a block, Context gathers pointers and transport values, the module
 * processes them, and EndBlock records the outputs and moves the song position on, so a block sees
 * the position of its first frame. The steady variants offer the generator the short way first and
 * fall back to RunBlock when it refuses. The free functions set generators up, compare two clocks
 * and turn cycle-start flags into indices and gaps.
 */
#include "processorsdk/tests/dsp/generators/GeneratorHost.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::Test
{
GeneratorHost::GeneratorHost(float inSampleRate, uint32_t inBlockSize, uint32_t inNumInputs,
                             uint32_t inNumOutputs)
    : mSampleRate(inSampleRate), mBlockSize(inBlockSize)
{
    mInputStore.assign(inNumInputs, std::vector<float>(inBlockSize, 0.0f));
    mOutputStore.assign(inNumOutputs, std::vector<float>(inBlockSize, 0.0f));
    // The raw pointers are taken once both stores have their full size. Resizing a channel
    // afterwards would leave mInputs or mOutputs dangling, so later code only overwrites samples.
    for (auto& channel : mInputStore)
        mInputs.push_back(channel.data());
    for (auto& channel : mOutputStore)
        mOutputs.push_back(channel.data());
    mConnected.assign(inNumInputs, nullptr);
    mTraces.assign(inNumOutputs, {});
}

void GeneratorHost::Initialize(dsp::Module& ioModule) const
{
    ioModule.Initialize(mSampleRate, mBlockSize);
}

void GeneratorHost::ConnectInput(uint32_t inChannel, float inValue)
{
    // at() throws on a channel that does not exist, which also guards the unchecked index into
    // mConnected.
    std::vector<float>& channel = mInputStore.at(inChannel);
    mConnected[inChannel] = &dsp::kAlwaysConnected;
    std::fill(channel.begin(), channel.end(), inValue);
}

void GeneratorHost::DisconnectInput(uint32_t inChannel)
{
    std::vector<float>& channel = mInputStore.at(inChannel);
    mConnected[inChannel] = nullptr;
    // Zeroed as well as disconnected, so no old modulation value stays in the buffer.
    std::fill(channel.begin(), channel.end(), 0.0f);
}

dsp::ModuleProcessContext GeneratorHost::Context()
{
    // The context borrows the host's arrays and copies the transport, so it must be rebuilt after
    // EndBlock has moved the song position.
    dsp::ModuleProcessContext context;
    context.inputs = mInputs.data();
    context.inputConnected = mConnected.data();
    context.numInputs = static_cast<uint32_t>(mInputs.size());
    context.outputs = mOutputs.data();
    context.numOutputs = static_cast<uint32_t>(mOutputs.size());
    context.numFrames = mBlockSize;
    context.tempo = tempo;
    context.songPosition = songPosition;
    context.isPlaying = playing ? 1 : 0;
    return context;
}

void GeneratorHost::EndBlock(size_t inBlocks)
{
    // One block per call goes into the traces even when inBlocks is larger, so after a longer
    // steady run a trace index no longer measures time.
    for (size_t c = 0; c < mOutputs.size(); ++c)
        mTraces[c].insert(mTraces[c].end(), mOutputs[c], mOutputs[c] + mBlockSize);
    if (playing && !holdPosition)
        songPosition += static_cast<float>(static_cast<double>(inBlocks) * BeatsPerBlock());
}

void GeneratorHost::RunBlock(dsp::Module& ioModule)
{
    dsp::ModuleProcessContext context = Context();
    dsp::RunModuleBlock(ioModule, context);
    EndBlock(1);
}

size_t GeneratorHost::RunSteady(dsp::IGenerator& ioGenerator, size_t inBlocks, uint32_t inRun)
{
    size_t steady = 0;
    // No step in the loop header: b moves by the number of blocks really taken. Ten blocks with
    // inRun 4 are offered as 4, 4 and 2.
    for (size_t b = 0; b < inBlocks;)
    {
        dsp::ModuleProcessContext context = Context();
        const auto run = static_cast<uint32_t>(std::min<size_t>(inRun, inBlocks - b));
        const uint32_t ran = ioGenerator.RunSteadyBlocks(context, run);
        // Zero means refused. Running one block by the protocol guarantees progress before the
        // steady way is offered again.
        if (ran == 0)
        {
            RunBlock(ioGenerator);
            ++b;
            continue;
        }
        EndBlock(ran);
        steady += ran;
        b += ran;
    }
    return steady;
}

bool GeneratorHost::RunSteadyBlock(dsp::IGenerator& ioGenerator)
{
    dsp::ModuleProcessContext context = Context();
    if (!ioGenerator.RunSteadyBlock(context))
    {
        // RunBlock builds its own context and calls EndBlock itself, so the song position moves
        // only once on this path.
        RunBlock(ioGenerator);
        return false;
    }
    EndBlock(1);
    return true;
}

void GeneratorHost::Run(dsp::Module& ioModule, size_t inBlocks)
{
    for (size_t b = 0; b < inBlocks; ++b)
        RunBlock(ioModule);
}

size_t GeneratorHost::BlocksFor(double inSeconds) const
{
    return static_cast<size_t>(
        std::ceil(inSeconds * static_cast<double>(mSampleRate) / mBlockSize));
}

void GeneratorHost::ClearTraces()
{
    for (auto& trace : mTraces)
        trace.clear();
}

double GeneratorHost::BeatsPerBlock() const
{
    // Frames times beats per second over the sample rate: 48 * 120 / 60 / 48000 = 0.002 beats.
    return static_cast<double>(mBlockSize) * static_cast<double>(tempo) / 60.0 /
           static_cast<double>(mSampleRate);
}

void MakeFree(dsp::IGenerator& ioGenerator, int inMode, float inHz)
{
    // The range comes first, because the base defines this parameter as 0 to 1 and a rate such as
    // 4 Hz needs the wider span.
    ioGenerator.ConfigureParam(dsp::IGenerator::eParamRateUnSynced, dsp::ModuleParam::eKindLinear,
                               0.0f, 100.0f, 1.0f, 0.5f, false);
    ioGenerator.SetParamValue(dsp::IGenerator::eParamMode, static_cast<float>(inMode));
    ioGenerator.SetParamValue(dsp::IGenerator::eParamRateUnSynced, inHz);
}

void MakeSynced(dsp::IGenerator& ioGenerator, int inMode, uint32_t inRateIndex, float inTypeValue)
{
    ioGenerator.SetParamValue(dsp::IGenerator::eParamMode, static_cast<float>(inMode));
    ioGenerator.SetParamNormalized(dsp::IGenerator::eParamMidiSync, 1.0f);
    ioGenerator.SetParamValue(dsp::IGenerator::eParamRateSynced, static_cast<float>(inRateIndex));
    ioGenerator.SetParamValue(dsp::IGenerator::eParamRateSyncedType, inTypeValue);
}

std::string ClockDifference(const dsp::IGenerator& inA, const dsp::IGenerator& inB)
{
    std::string out;
    const auto compare = [&](const char* inWhat, auto inValueA, auto inValueB)
    {
        // A NaN on either side counts as a difference, even against another NaN.
        if (!(inValueA == inValueB))
            out += std::string(inWhat) + " ";
    };
    compare("free phase", inA.GetFreePhase(), inB.GetFreePhase());
    compare("synced phase", inA.GetSyncedPhase(), inB.GetSyncedPhase());
    compare("beat", inA.GetBeatPosition(), inB.GetBeatPosition());
    compare("steps", inA.GetNumSteps(), inB.GetNumSteps());
    compare("stopped", inA.IsStopped(), inB.IsStopped());
    compare("rate", inA.GetCurrentRate(), inB.GetCurrentRate());
    // Bounded by the shorter clock so that neither buffer is read past its steps; unequal counts
    // have been reported above.
    const uint32_t steps = std::min(inA.GetNumSteps(), inB.GetNumSteps());
    for (uint32_t i = 0; i < steps; ++i)
    {
        compare("phase step", inA.GetPhaseBuffer()[i], inB.GetPhaseBuffer()[i]);
        compare("cycle start", inA.GetCycleStartBuffer()[i], inB.GetCycleStartBuffer()[i]);
        compare("cycle count", inA.GetCycleCountBuffer()[i], inB.GetCycleCountBuffer()[i]);
    }
    return out;
}

// Reads the step buffers the base has filled for this block. The vectors grow across blocks, so an
// index is the step number since the first recorded block.
bool TraceGenerator::GenerateBlock(dsp::ModuleProcessContext& ioContext)
{
    for (uint32_t i = 0; i < ioContext.numFrames; ++i)
    {
        phases.push_back(GetPhaseBuffer()[i]);
        cycleStarts.push_back(GetCycleStartBuffer()[i]);
        cycleCounts.push_back(GetCycleCountBuffer()[i]);
    }
    return true;
}

std::vector<size_t> TraceGenerator::CycleStarts() const
{
    return FlagIndices(cycleStarts);
}

std::vector<size_t> FlagIndices(const std::vector<float>& inFlags)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < inFlags.size(); ++i)
        if (inFlags[i] > 0.5f)
            indices.push_back(i);
    return indices;
}

std::vector<size_t> Gaps(const std::vector<size_t>& inIndices)
{
    std::vector<size_t> gaps;
    // Starting at 1 makes an empty or single-entry list give no gaps. Entries must rise, since the
    // difference is unsigned.
    for (size_t i = 1; i < inIndices.size(); ++i)
        gaps.push_back(inIndices[i] - inIndices[i - 1]);
    return gaps;
}
} // namespace Talvesk::Test
