/*
 * Turns a phase signal into a saw, pulse or triangle block by choosing which kernels run and what
 * they read. PrepareBlock folds changed parameters into mSettings; ProcessBlock then writes
 * silence, hands over to RenderWithoutSync, or renders with hard sync. The synced path first has
 * TrackSync fill two scratch tracks, which the kernels then read, so it needs SetProcessingSetup
 * to have run. The phase at the last sync lives in mTrack and carries over from chunk to chunk and
 * block to block until Reset.
 */
#include "processorsdk/tools/dsp/oscillators/PolyBlepShaper.h"

#include "processorsdk/tools/dsp/oscillators/PolyBlepWaveKernels.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace Talvesk::dsp
{
namespace
{
using polyblep::F4;
using polyblep::Wave;

bool HasWidth(Wave inWave)
{
    return inWave != Wave::Saw;
}

std::span<const ParamRecord> ParamsOf(Wave inWave)
{
    if (HasWidth(inWave))
        return kPolyBlepWidthParams;
    return kPolyBlepSawParams;
}

bool IsOnValue(ModuleParam& ioParam)
{
    return ioParam.GetPlainValue() >= 0.5f;
}

void Zero(float* outChannel, uint32_t inCount)
{
    if (outChannel != nullptr && inCount > 0)
        std::memset(outChannel, 0, sizeof(float) * inCount);
}

// The widest lanes over the whole groups, narrower ones over the rest: every width gives the
// same samples.
void RenderRange(simd::Isa inIsa, const polyblep::ShaperSettings& inSettings,
                 const polyblep::ShaperIo& inIo, uint32_t inCount)
{
    // With AVX2, 23 samples split into 16 in eights, 4 in fours and 3 singly; without it, 20 in
    // fours and 3 singly. The ranges must meet exactly, and each must be a multiple of its lane
    // width.
    uint32_t done = 0;
    if (inIsa == simd::Isa::eAvx2)
    {
        done = inCount & ~7u;
        if (done > 0)
            polyblep::RenderShaperAvx2(inSettings, inIo, 0, done);
    }
    const uint32_t whole = inCount & ~3u;
    if (whole > done)
        polyblep::RenderShaper<F4>(inSettings, inIo, done, whole);
    if (inCount > whole)
        polyblep::RenderShaper<float>(inSettings, inIo, whole, inCount);
}

// Moves the channel pointers to a chunk's first sample. A null channel stays null, so later null
// tests still hold, while out must not be null. The lastSync and nextSync pointers are not
// shifted, because the scratch tracks are refilled from index 0 for each chunk.
polyblep::ShaperIo Advance(const polyblep::ShaperIo& inIo, uint32_t inOffset)
{
    auto step = [inOffset](const float* inPointer)
    { return inPointer != nullptr ? inPointer + inOffset : nullptr; };
    polyblep::ShaperIo io = inIo;
    io.phase = step(inIo.phase);
    io.increment = step(inIo.increment);
    io.timeUntil = step(inIo.timeUntil);
    io.timeSince = step(inIo.timeSince);
    io.width = step(inIo.width);
    io.shareGain = step(inIo.shareGain);
    io.out = inIo.out + inOffset;
    return io;
}
} // namespace

PolyBlepShaper::PolyBlepShaper(std::string inName, Wave inWave)
    : UnitModule(std::move(inName), HasWidth(inWave) ? 6 : 5, 1,
                 static_cast<uint32_t>(ParamsOf(inWave).size()))
{
    AddParams(ParamsOf(inWave));
    mSettings.wave = inWave;
    mSettings.antiAlias = false;
    mSettings.syncPhase = -1.0f;
    mSettings.width = 0.0f;
}

// The index is 4 on the saw but 6 on pulse and triangle, where 4 is the pulse width; reading the
// switch through a fixed index would pick up the wrong parameter.
uint32_t PolyBlepShaper::FmParamIndex() const
{
    return HasWidth(mSettings.wave) ? eParamWidthFMOn : eParamSawFMOn;
}

void PolyBlepShaper::SetProcessingSetup(float, uint32_t inBlockSize)
{
    mIsa = simd::ChosenIsa();
    mMaxBlockSize = inBlockSize;
    float* tracks[2] = {nullptr, nullptr};
    AllocateBlockBuffers<2>(inBlockSize, mScratch, tracks);
    mScratchWritten = false;
    // Serves both as the offset of the second track and as the longest synced chunk; zero tells
    // ProcessBlock that no setup has happened.
    mScratchStride = RoundedBlockSize(inBlockSize);
}

void PolyBlepShaper::Reset(bool)
{
    mTrack.lastSync = 0.0f;
    // Tracks never written are still zero and out of memory: a fill would bring them in.
    if (mScratchWritten && !mScratch.empty())
        std::fill(mScratch.data(), mScratch.data() + mScratch.size(), 0.0f);
    mScratchWritten = false;
}

void PolyBlepShaper::DeriveShape()
{
    mSettings.syncPhase = GetParam(eParamHSPhase0).GetPlainValue();
    if (!HasWidth(mSettings.wave))
        return;
    const float width = GetParam(eParamPulseWidth).GetPlainValue();
    // The pulse kernel compares against a width it expects in [0, 1] already, so the clamp happens
    // here. The triangle kernel instead reads slopes and offsets worked out once per change rather
    // than per sample.
    if (mSettings.wave == Wave::Square)
    {
        mSettings.width = std::clamp(width, 0.0f, 1.0f);
    }
    else
    {
        // The owner keeps a fixed triangle width strictly inside (0, 1).
        mSettings.width = width;
        mSettings.triangle = polyblep::TriangleConstantsFromWidth(width);
    }
}

bool PolyBlepShaper::PrepareBlock(ModuleProcessContext&)
{
    if (!IsAnyParamChanged())
        return true;
    // Both switches are read again when either changes, and the reset keeps a sync phase from
    // before the change out of the next synced block.
    if (IsParamChanged(eParamOn) || IsParamChanged(eParamHSSlave))
    {
        mOn = IsOnValue(GetParam(eParamOn));
        mSettings.sync = IsOnValue(GetParam(eParamHSSlave));
        Reset(false);
    }
    if (IsParamChanged(eParamAAOn))
        mSettings.antiAlias = IsOnValue(GetParam(eParamAAOn));
    if (HasWidth(mSettings.wave) && IsParamChanged(eParamPWMOn))
        mSettings.pwm = IsOnValue(GetParam(eParamPWMOn));
    if (IsParamChanged(FmParamIndex()))
        mSettings.fm = IsOnValue(GetParam(FmParamIndex()));
    if (IsParamChanged(eParamHSPhase0) ||
        (HasWidth(mSettings.wave) && IsParamChanged(eParamPulseWidth)))
        DeriveShape();
    return true;
}

void PolyBlepShaper::RenderWithoutSync(const float* inPhase, const float* inIncrement,
                                       const float* inWidth, float* outValues, uint32_t inFrames)
{
    if (outValues == nullptr || inFrames == 0)
        return;
    // The increment is needed only for the residuals: without anti-aliasing the naive waveform
    // comes from the phase alone, so a missing increment channel does not silence the block.
    if (!mOn || inPhase == nullptr || (mSettings.antiAlias && inIncrement == nullptr))
    {
        Zero(outValues, inFrames);
        return;
    }
    polyblep::ShaperIo io;
    io.phase = inPhase;
    io.increment = inIncrement;
    io.width = HasWidth(mSettings.wave) ? inWidth : nullptr;
    io.out = outValues;
    // A copy, because the overrides below hold for this block only; mSettings is refreshed just
    // when a parameter changes, so an override written there would stick.
    polyblep::ShaperSettings settings = mSettings;
    // Without a width channel the fixed width stands in.
    settings.pwm = settings.pwm && io.width != nullptr;
    // The first increment stands for the whole block unless frequency modulation is on, when the
    // kernels load one per sample. Its sign also picks the rising or falling kernel, and zero
    // gives the naive waveform.
    settings.blockIncrement = settings.antiAlias ? inIncrement[0] : 0.0f;
    settings.sync = false;
    RenderRange(mIsa, settings, io, inFrames);
}

bool PolyBlepShaper::RenderShareWithoutSync(const float* inPhase, const float* inIncrement,
                                            const float* inGain, float* outShare, uint32_t inFrames,
                                            bool inIncrementSteady)
{
    if (mSettings.wave != Wave::Saw || !mOn || inPhase == nullptr || inGain == nullptr ||
        outShare == nullptr || (mSettings.antiAlias && inIncrement == nullptr))
        return false;
    // An empty block counts as rendered, so the caller does not take it for a saw that is switched
    // off.
    if (inFrames == 0)
        return true;
    polyblep::ShaperIo io;
    io.phase = inPhase;
    io.increment = inIncrement;
    io.shareGain = inGain;
    io.out = outShare;
    polyblep::ShaperSettings settings = mSettings;
    settings.pwm = false;
    settings.blockIncrement = settings.antiAlias ? inIncrement[0] : 0.0f;
    settings.sync = false;
    // Per-lane increments that are all one rising value: every lane takes the rising forms.
    if (inIncrementSteady && settings.blockIncrement > 0.0f)
        settings.fm = false;
    // A rising block of whole registers on AVX2: the kernel RenderRange's dispatch would reach.
    if (mIsa == simd::Isa::eAvx2 && settings.antiAlias && !settings.fm &&
        settings.blockIncrement > 0.0f && inFrames % 8 == 0)
    {
        polyblep::RenderRisingSawShareAvx2(settings, io, 0, inFrames);
        return true;
    }
    RenderRange(mIsa, settings, io, inFrames);
    return true;
}

bool PolyBlepShaper::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    float* out = ioContext.Output(0);
    if (out == nullptr || n == 0)
        return true;
    if (!mOn)
    {
        // An oscillator's unused waveforms are off every block: nothing else to look at.
        Zero(out, n);
        return true;
    }
    polyblep::ShaperIo io;
    io.phase = ioContext.Input(0);
    io.increment = ioContext.Input(1);
    io.timeUntil = ioContext.Input(3);
    io.timeSince = ioContext.Input(4);
    io.width = HasWidth(mSettings.wave) ? ioContext.Input(5) : nullptr;
    io.out = out;
    if (io.phase == nullptr || (mSettings.antiAlias && io.increment == nullptr))
    {
        Zero(out, n);
        return true;
    }

    const float* events = ioContext.Input(2);
    // Sync shows only in the residual corrections, so without anti-aliasing, or with any event
    // channel missing, the block renders as if sync were off.
    if (!(mSettings.sync && mSettings.antiAlias && events != nullptr && io.timeUntil != nullptr &&
          io.timeSince != nullptr))
    {
        RenderWithoutSync(io.phase, io.increment, io.width, out, n);
        return true;
    }
    polyblep::ShaperSettings settings = mSettings;
    // Without a width channel the fixed width stands in.
    settings.pwm = settings.pwm && io.width != nullptr;
    settings.blockIncrement = settings.antiAlias ? io.increment[0] : 0.0f;
    if (mScratchStride == 0)
    {
        // Never set up: there is nowhere to keep the sync tracks.
        Zero(out, n);
        return true;
    }

    float* lastTrack = mScratch.data();
    float* nextTrack = mScratch.data() + mScratchStride;
    // Tells the next Reset that the tracks hold data and must be cleared.
    mScratchWritten = true;
    // A block longer than the tracks is cut up: with a stride of 64, 150 frames run as 64, 64 and
    // 22.
    for (uint32_t start = 0; start < n; start += mScratchStride)
    {
        const uint32_t count = std::min(mScratchStride, n - start);
        polyblep::ShaperIo chunk = Advance(io, start);
        // Must come before the render of the same chunk, since it fills the tracks the kernels
        // read as the phase at the last and next sync. Chunks must also run in order, as mTrack
        // passes from one to the next.
        polyblep::TrackSync(chunk.phase, chunk.increment, events + start, chunk.timeUntil,
                            settings.fm, settings.blockIncrement, mTrack, lastTrack, nextTrack, 0,
                            count);
        chunk.lastSync = lastTrack;
        chunk.nextSync = nextTrack;
        if (settings.fm)
            polyblep::RenderShaper<float>(settings, chunk, 0, count);
        else
            RenderRange(mIsa, settings, chunk, count);
    }
    return true;
}
} // namespace Talvesk::dsp
