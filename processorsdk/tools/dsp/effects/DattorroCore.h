#pragma once
// Plate reverberator core: mono in, stereo out. A predelay, four input diffusers (allpasses in
// series) and a figure-of-eight tank of two halves, each a modulated allpass, a long delay, a
// one-pole damping filter, a fixed allpass and a second long delay, the end of each half feeding
// the other. The stereo output sums seven taps per side from inside the tank.
//
// Every length is given at a reference rate of 29761 Hz and size 1 and scaled at run time by the
// rate ratio and the smoothed "E_Size". While the size glides the lengths carry fractions and
// every read interpolates; once it has settled the fractions are dropped and the tank reads
// integer positions (only the two modulated allpasses keep fractional offsets). Freeze feeds
// silence, raises the tank gain to 1 through the decay smoother, removes the damping and holds
// the modulation offsets at whole samples, so the tank recirculates without loss.
//
// Inputs: 0 mono audio, 1 "Decay", 2 "E_Size", 3 "Predelay", 4 "Damping" modulation (first
// sample of the block as a normalised offset), 5 fine size (0.1 x its first sample added to the
// size). Outputs: 0 left, 1 right wet signal.
//
// A sample rate of 10 kHz or below (or not a number) cannot hold the tank's shortest lengths
// and is refused: the setup is logged as an error and every block is skipped until a usable
// rate arrives.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/effects/DelayLine.h"
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"
#include "processorsdk/tools/dsp/primitives/KnottedSine.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace Talvesk::dsp
{
// How the plate's frame loop reaches its lines: through the checked reads, or, once every line
// is fully written and every delay of the block fits its line, without the checks.
struct CheckedLineAccess
{
    static float Read(const DelayLine& inLine, int32_t inDelay) { return inLine.Read(inDelay); }
    static float ReadLinear(const DelayLine& inLine, int32_t inDelay, float inFraction)
    {
        return inLine.ReadLinear(inDelay, inFraction);
    }
    static void Write(DelayLine& ioLine, float inValue) { ioLine.Write(inValue); }
    static void ReadRun(const DelayLine& inLine, int32_t inDelay, uint32_t inCount, float* outValues)
    {
        inLine.ReadRun(inDelay, inCount, outValues);
    }
};
struct WrittenLineAccess
{
    static float Read(const DelayLine& inLine, int32_t inDelay)
    {
        return inLine.ReadWritten(inDelay);
    }
    static float ReadLinear(const DelayLine& inLine, int32_t inDelay, float inFraction)
    {
        return inLine.ReadLinearWritten(inDelay, inFraction);
    }
    static void Write(DelayLine& ioLine, float inValue) { ioLine.WriteWritten(inValue); }
    static void ReadRun(const DelayLine& inLine, int32_t inDelay, uint32_t inCount, float* outValues)
    {
        inLine.ReadWrittenRun(inDelay, inCount, outValues);
    }
};

// The plate's wide kernels (AVX2 only, ask Dispatch.h first): each does the frames from 0 in
// steps of eight, as far as whole registers go, and answers how many.
// Frame i reads inNewest[i - n] and the sample before it, n the whole part of inOffsets[i] +
// inLength, and interpolates linearly by the fraction.
uint32_t PlateInterpolatedReadsAvx2(const float* inNewest, const float* inOffsets, float inLength,
                                    float* outValues, uint32_t inCount);
// The same on a fully written line of inSize samples at inData whose reads may wrap: frame i
// reads the sample inWhole delays before write position inWriteAt + i, each index folded once.
uint32_t PlateFoldedReadsAvx2(const float* inData, int32_t inSize, int32_t inWriteAt,
                              const float* inOffsets, float inLength, float* outValues,
                              uint32_t inCount);
// The same when every frame's whole part is inWhole.
uint32_t PlateInterpolatedReadsAtAvx2(const float* inNewest, const float* inOffsets,
                                      float inLength, int32_t inWhole, float* outValues,
                                      uint32_t inCount);
// Both sides' taps summed from zero in their order, sign times sample (the plate's table).
uint32_t PlateTapSumsAvx2(const float* const* inRuns, float* outLeft, float* outRight,
                          uint32_t inCount);
// A tank half's input: feed times decay plus the diffused signal.
uint32_t PlateTankInputsAvx2(const float* inFeed, const float* inDecay, const float* inDiffused,
                             float* outInput, uint32_t inCount);
// The allpass step from the line's reads: v = u - g d is stored, g v + d comes out.
uint32_t PlateAllpassLanesAvx2(const float* inReads, const float* inInput, float* outStored,
                               float* outValues, uint32_t inCount, float inGain);
// The four input diffusers in series on their lines in place (every delay at least eight).
uint32_t PlateDiffuserStepsAvx2(const float* inInput, float* outValues, const float* const* inReads,
                                float* const* inWrites, const float* inGains, uint32_t inCount);

// The tank's damping filter z = (1 - d) x + d z, four frames at a time (BlockRecursion.h).
void DesignPlateDamping(BlockRecursion& outRecursion, float inDamping);

// Allpass on its own delay line: v = u - g d is stored, g v + d comes out, d being the line read
// at the allpass length plus an offset (interpolated when the sum is fractional).
class AllpassDelay : public DelayLineBase<float>
{
public:
    template <typename Access = CheckedLineAccess> float Tick(float inInput, float inOffset)
    {
        const float b = inOffset + lengthFloat;
        const auto n = static_cast<int32_t>(b);
        // From 1 on, truncation is the floor.
        const float d = n < 1 ? Access::Read(*this, 1)
                              : Access::ReadLinear(*this, n, b - static_cast<float>(n));
        const float v = inInput - gain * d;
        Access::Write(*this, v);
        return gain * v + d;
    }
    // The same step at the integer length (no offset, no interpolation).
    template <typename Access = CheckedLineAccess> float TickInteger(float inInput)
    {
        const float d = Access::Read(*this, length < 1 ? 1 : length);
        const float v = inInput - gain * d;
        Access::Write(*this, v);
        return gain * v + d;
    }

    float gain = 0.0f;
    int32_t length = 0;
    float lengthFloat = 0.0f;
    int32_t sizingLength = 0;
};

class DattorroCore : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        kPredelay = 0,
        kE_Id1,
        kE_Id2,
        kDecay,
        kE_Dd1,
        kE_Dd2,
        kDamping,
        kE_Excursion,
        kE_MKFosc,
        kE_MDFosc,
        kE_Size,
        kSmoothTimeDelay,
        kFreeze,
        kInterpType,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 6;
    static constexpr uint32_t kNumOutputs = 2;

    static constexpr float kReferenceRate = 29761.0f;
    static constexpr float kRateRatioFactor = 3.360102e-5f; // 1 / 29761
    static constexpr uint32_t kNumAllpasses = 8;
    static constexpr uint32_t kNumTankDelays = 4;
    // Samples of still-filling lines a block may set to the fill value (RunFillingTankStages).
    static constexpr uint32_t kZeroedPerBlock = 8192;
    // Storage past an input diffuser's longest delay: the diffusers run a block in place in one
    // piece unless a read or write run wraps, and short lines wrap in most blocks.
    static constexpr int32_t kDiffuserRoom = 2048;
    static constexpr uint32_t kNumTaps = 14;
    static constexpr std::array<int32_t, kNumAllpasses> kAllpassLengths{142, 407,  379, 277,
                                                                        908, 2656, 672, 1800};
    static constexpr std::array<int32_t, kNumTankDelays> kTankLengths{4217, 3163, 4453, 3720};

    // One output tap: the line it reads (0..3 the tank delays D1..D4, 4 + k allpass k), its
    // reference position and its sign.
    struct OutputTap
    {
        uint32_t line;
        int32_t position;
        float sign;
    };
    // Left taps first (7), then right (7).
    static constexpr std::array<OutputTap, kNumTaps> kTaps{{
        // left: D1, D1, AP6, D2, D3, AP8, D4
        {0, 266, 1.0f},
        {0, 2974, 1.0f},
        {4 + 5, 1913, -1.0f},
        {1, 1996, 1.0f},
        {2, 1990, -1.0f},
        {4 + 7, 187, -1.0f},
        {3, 1066, -1.0f},
        // right: D3, D3, AP8, D4, D1, AP6, D2
        {2, 353, 1.0f},
        {2, 3627, 1.0f},
        {4 + 7, 1228, -1.0f},
        {3, 2673, 1.0f},
        {0, 2111, -1.0f},
        {4 + 5, 335, -1.0f},
        {1, 121, -1.0f},
    }};
    // Bit t set: tap t is subtracted.
    static constexpr uint32_t kNegativeTaps = []
    {
        uint32_t mask = 0;
        for (uint32_t t = 0; t < kNumTaps; ++t)
            mask |= kTaps[t].sign < 0.0f ? 1u << t : 0u;
        return mask;
    }();

    explicit DattorroCore(std::string inName = {});

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Lengths and taps from the current size (capacities unchanged).
    void UpdateDelayLengths();

    // What the owner knows of the coming block's input. Tracking: silent, so the block's peak
    // is measured (GetBlockPeak). Skipping: silent and the memory cleared, so only the
    // modulators and smoothers advance and the outputs are zero.
    enum class ESilence : uint8_t
    {
        kSounding,
        kTracking,
        kSkipping
    };
    void SetSilence(ESilence inSilence) { mSilence = inSilence; }
    // A skipped block taken without the block protocol: true when nothing the block would read
    // moves (no parameter or setup change, no modulation input, settled smoothers, not frozen),
    // and then only the modulator clock moves on. False: run the block as kSkipping instead.
    // The outputs are left as they were.
    bool SkipAsleepBlock(const ModuleProcessContext& inContext);
    // The largest magnitude written into the tank or given out in the last tracked block.
    float GetBlockPeak() const { return mBlockPeak; }
    // Predelay, diffusers and tank back to silence; phases and smoothers stay.
    void ClearMemory();
    // Samples the lines can hold in all, at their capacities.
    uint64_t GetMemoryLength() const;

    // Whether the last setup was accepted (a usable sample rate).
    bool IsReady() const { return mReady; }
    static bool IsUsableSampleRate(float inSampleRate) { return inSampleRate > 10000.0f; }

    // Inspection for owners and tests.
    float GetSampleRate() const { return mSampleRate; }
    float GetRateRatio() const { return mRateRatio; }
    float GetCurrentSize() const { return mCurrentSize; }
    bool IsFrozen() const { return mFrozen; }
    bool IsSizeSettled() const { return mSizeSmoother.current == mSizeSmoother.target; }
    const AllpassDelay& GetAllpass(uint32_t inIndex) const { return mAllpasses[inIndex]; }
    float GetAllpassFraction(uint32_t inIndex) const { return mAllpassFractions[inIndex]; }
    const DelayLine& GetTankDelay(uint32_t inIndex) const { return mTank[inIndex]; }
    int32_t GetTankLength(uint32_t inIndex) const { return mTankLengths[inIndex]; }
    float GetTankFraction(uint32_t inIndex) const { return mTankFractions[inIndex]; }
    int32_t GetTapPosition(uint32_t inIndex) const { return mTapPositions[inIndex]; }
    const DelayLine& GetPredelayLine() const { return mPredelay; }
    float GetDecayGain() const { return static_cast<float>(mDecaySmoother.current); }
    float GetPredelaySamples() const { return static_cast<float>(mPredelaySmoother.current); }
    float GetModulatorIncrement(uint32_t inIndex) const { return inIndex == 0 ? mInc1 : mInc2; }
    float GetExcursionAmplitude() const { return mExcursionAmplitude; }

private:
    struct ModulatorStart
    {
        double phase1;
        double phase2;
    };
    static constexpr uint64_t kModulatorRebaseFrames = uint64_t{1} << 32;
    // Modulator phases at the start of a block inFrames after the base, wrapped to one turn.
    ModulatorStart ModulatorStartAt(uint64_t inFrames) const;
    // The base moves to the current phases (before a rate change, so the phases stay).
    void RebaseModulators();
    // The sines take the base and the increments.
    void StartModulators();
    // The clock's frame at the block's start; the clock moves on by inCount.
    uint64_t BeginModulatorBlock(uint32_t inCount);
    // Offsets inFirst..inCount - 1 of a block starting at clock frame inFrame.
    void FillModulatorOffsets(uint64_t inFrame, uint32_t inFirst, uint32_t inCount);
    // The block's parameter changes into the modulators, gains and smoothers; answers whether
    // the excursion changed. Rare, so kept apart from the block's straight path.
    [[gnu::cold]] bool ApplyParamChanges();
    // Inline: four a block, nearly always unmodulated.
    float ModulatedValue(uint32_t inParam, const ModuleProcessContext& inContext,
                         uint32_t inChannel)
    {
        ModuleParam& param = mParams[inParam];
        if (IsModulationConnected(inContext, inChannel)) [[unlikely]]
            return param.GetModulatedValue(inContext.inputs[inChannel][0]);
        return param.GetPlainValue();
    }
    const DelayLine& TapLine(uint32_t inTap) const;
    // Line inLine of the tap table's numbering.
    template <uint32_t Line> const DelayLine& TapLineAt() const
    {
        if constexpr (Line < kNumTankDelays)
            return mTank[Line];
        else
            return mAllpasses[Line - kNumTankDelays];
    }
    // The taps' runs for a settled block of written lines: in the line where a run does not
    // wrap, else copied into mTapRuns.
    [[gnu::noinline]] void ResolveTapRuns(uint32_t inFrames, const float** outRuns);
    // One tap's run that wraps, copied into mTapRuns (rare: kept off the straight path).
    [[gnu::noinline, gnu::cold]] const float* CopyTapRun(uint32_t inTap, int32_t inOldest,
                                                         uint32_t inFrames);
    float ReadTap(const DelayLine& inLine, uint32_t inTap, bool inFractional) const;
    // Whether every line was fully written since the last clear (reads need no fill check).
    bool LinesFullyWritten();
    // Frames inFrom.. by the unchecked stages while lines still fill, where every read of the
    // block stays in what each line wrote: a line still filling holds its samples from position
    // 0 up to its write position, so no delay longer than that position may be read. False, and
    // nothing done, otherwise. Rare (the first seconds after a clear), so kept apart.
    [[gnu::noinline]] bool RunFillingTankStages(uint32_t inFrom, uint32_t inCount,
                                                bool inTracking, float* outLeft,
                                                float* outRight, float& outPeak);
    // Whether frames inFrom.. of this block may run stage by stage: every integer delay (taps,
    // tank, allpasses with the block's modulation offsets) within its line, and at least 1.
    bool IntegerDelaysFit(uint32_t inFrom, uint32_t inCount);
    // What of that depends only on the lengths: kept until they change.
    void RefreshLengthFit();
    // Allpass ioAp at integer delay inDelay over inCount inputs into outValues (may be inInput),
    // in pieces no longer than the delay, so that every read comes from before its piece.
    // ioScratch holds inCount values.
    template <typename Access>
    void AllpassRun(AllpassDelay& ioAp, int32_t inDelay, const float* inInput, float* outValues,
                    uint32_t inCount, float* ioScratch) const;
    // The same for a modulated allpass at its length plus inOffsets (interpolated); ioInput is
    // spent as scratch. inRange, when known, bounds the offsets (lowest, highest).
    template <typename Access>
    void ModulatedAllpassRun(AllpassDelay& ioAp, const float* inOffsets, const float* inRange,
                             float* ioInput, float* outValues, uint32_t inCount,
                             float* ioScratch) const;
    // The four input diffusers over frames inFrom..inCount into mDiffused, stage by stage.
    template <typename Access> void DiffuseRun(uint32_t inFrom, uint32_t inCount);
    // One half of the tank over a piece, stage by stage: inFeed holds what the other half's end
    // gave each frame (in its line or in mTankInput). Returns the peak of what the half wrote
    // when inTracking.
    template <typename Access>
    float RunTankHalf(uint32_t inHalf, uint32_t inStart, uint32_t inCount, const float* inFeed,
                      bool inTracking);
    // Both halves of the tank over a piece of written lines, their damping filters side by
    // side, in two steps. DampTankPair: false, and nothing done, unless each half's damping can
    // read its delay line in place and the second half's feed (the end of the first, before the
    // piece) lies in its line; else both dampings of the piece into mTankDamped and mTapRuns[0].
    // They read only what earlier pieces wrote, so may run before anything else of the block.
    // RunDampedTankPair: the rest of that piece. outPeaks: what each half wrote, when
    // inTracking.
    bool DampTankPair(uint32_t inCount);
    void RunDampedTankPair(uint32_t inStart, uint32_t inCount, bool inTracking,
                           std::array<float, 2>& outPeaks);
    // The run of inCount samples inLine holds at delay inDelay for the piece: in the line when
    // it does not wrap there, else copied into mTankInput.
    template <typename Access>
    const float* TankFeed(const DelayLine& inLine, int32_t inDelay, uint32_t inCount);
    // Frames inFrom..inCount at settled size, stage by stage (IntegerDelaysFit holds). Returns
    // the block's peak when inTracking.
    template <typename Access>
    float RunTankStages(uint32_t inFrom, uint32_t inCount, bool inTracking, float* outLeft,
                        float* outRight);
    // The same frame by frame with checked reads, for delays that do not fit.
    float RunIntegerFrames(uint32_t inFrom, uint32_t inCount, bool inTracking, float* outLeft,
                           float* outRight);

    float mSampleRate = kReferenceRate;
    float mRateRatio = 1.0f;
    // The predelay's range in samples, kept from the set-up (and a change of the record): its
    // record's range lies apart from everything else the block reads.
    float mMaxPredelaySamples = 0.0f;
    float mCurrentSize = 1.0f;
    float mSizeMin = 0.1f;
    float mSizeMax = 1.9f;
    float mE_Id1 = 0.75f;
    float mE_Id2 = 0.625f;
    float mE_Dd1 = 0.7f;
    float mE_Dd2 = 0.5f;
    bool mFrozen = false;
    float mInc1 = 0.0f;
    float mInc2 = 0.0f;
    // Modulator phases are the base plus the frames run since times the increments: a skipped
    // block moves them on exactly by counting its frames.
    std::array<double, 2> mModulatorBase{0.0, 1.0};
    uint64_t mModulatorFrames = 0;
    std::array<KnottedSine, 2> mModulators{};
    // The lowest and highest offset of each modulator over the block, when the fill knew them.
    std::array<std::array<float, 2>, 2> mOffsetRanges{};
    bool mOffsetRangeKnown = false;
    // Whether the lane kernels run eight wide, chosen with the set-up (Dispatch.h): one look
    // per set-up instead of one per kernel call.
    bool mWide = false;
    float mExcursionAmplitude = 0.0f;
    bool mExcursionSettled = false;
    // The damping of each tank half, aligned to the stream so that how blocks and pieces cut
    // it changes no bit; designed for mDesignedDamping.
    BlockRecursion mDampBlocks;
    std::array<BlockRecursionStream, 2> mDampStreams{};
    float mDesignedDamping = 0.0f;
    bool mDampDesigned = false;
    uint32_t mBlockSize = 0;
    uint32_t mBlockCapacity = 0;
    bool mReady = false;
    ESilence mSilence = ESilence::kSounding;
    float mBlockPeak = 0.0f;

    DelayLine mPredelay;
    std::array<DelayLine, kNumTankDelays> mTank;
    std::array<AllpassDelay, kNumAllpasses> mAllpasses;
    std::array<float, kNumAllpasses> mAllpassFractions{};
    std::array<int32_t, kNumTankDelays> mTankLengths{};
    std::array<float, kNumTankDelays> mTankFractions{};
    std::array<int32_t, kNumTaps> mTapPositions{};
    std::array<float, kNumTaps> mTapFractions{};

    SmootherLPF mPredelaySmoother{0.5};
    SmootherLPF mDecaySmoother{0.05};
    SmootherInterpLPF mSizeSmoother{0.5};
    SmootherInterpLPF mExcursionSmoother{0.05};

    PageBlockStorage mBufferStorage;
    float* mDecayBuffer = nullptr;
    SettledFill mDecayFill; // what mDecayBuffer holds while the decay rests
    float* mPredelayBuffer = nullptr;
    float* mPredelayedInput = nullptr;
    // The block's predelayed input: mPredelayedInput, or where the same samples already lie (the
    // input itself with no predelay, or the predelay line's run).
    const float* mPredelayed = nullptr;
    float* mOffset1 = nullptr;
    float* mOffset2 = nullptr;
    float* mExcursionBuffer = nullptr;
    float* mZeroBlock = nullptr;
    float* mDiffused = nullptr;
    float* mDiffuserScratch = nullptr;
    // A tank half's piece: its input, the reads of its lines, its outputs, the damped signal.
    float* mTankInput = nullptr;
    float* mTankReads = nullptr;
    float* mTankOutput = nullptr;
    float* mTankDamped = nullptr;
    // The second half's feed in D2 for the piece DampTankPair took.
    const float* mPairFeed = nullptr;
    // Runs of taps whose block wraps around their line.
    std::array<float*, kNumTaps> mTapRuns{};
    // Whether every fixed delay lies inside its line (and is at least 1), and how many frames
    // further back than its delay the closest-to-full read may go: valid until the lengths
    // change.
    bool mLengthFitDirty = true;
    bool mLinesWritten = false;
    bool mLengthsFit = false;
    int32_t mSpanRoom = 0;
    // How far the two modulated allpasses' offsets may reach past their lengths.
    std::array<float, 2> mModulatedRooms{};
    // Tap sums of a block whose owner gave no output channel.
    std::array<float*, 2> mTapScratch{};
};

inline constexpr std::array<ParamRecord, DattorroCore::kNumParams> kDattorroCoreParams{{
    CurveParam(DattorroCore::kPredelay, "Predelay", 4, 0.0f, 0.2f, 3.0f).StartNormalized(0.0001f),
    IdentityParam(DattorroCore::kE_Id1, "E_Id1").StartPlain(0.75f),
    IdentityParam(DattorroCore::kE_Id2, "E_Id2").StartPlain(0.625f),
    CurveParam(DattorroCore::kDecay, "Decay", ModuleParam::eKindLinear, 0.0f, 0.925f, 1.0f)
        .StartNormalized(0.5f),
    IdentityParam(DattorroCore::kE_Dd1, "E_Dd1").StartPlain(0.7f),
    IdentityParam(DattorroCore::kE_Dd2, "E_Dd2").StartPlain(0.5f),
    CurveParam(DattorroCore::kDamping, "Damping", ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f)
        .StartNormalized(0.0005f),
    IdentityParam(DattorroCore::kE_Excursion, "E_Excursion").StartPlain(0.8f),
    IdentityParam(DattorroCore::kE_MKFosc, "E_MKFosc").StartPlain(1.0f),
    IdentityParam(DattorroCore::kE_MDFosc, "E_MDFosc").StartPlain(0.02f),
    CurveParam(DattorroCore::kE_Size, "E_Size", ModuleParam::eKindLinear, 0.1f, 1.9f, 1.0f)
        .StartPlain(1.0f),
    IdentityParam(DattorroCore::kSmoothTimeDelay, "SmoothTimeDelay").StartPlain(0.5f),
    SwitchParam(DattorroCore::kFreeze, "Freeze").StartPlain(0.0f),
    DiscreteParam(DattorroCore::kInterpType, "InterpType", 5, 0.0f, 1.0f).StartPlain(0.0f),
}};
static_assert(IsWellFormedParamTable(kDattorroCoreParams));
} // namespace Talvesk::dsp
