#include "processorsdk/tools/dsp/generators/IGenerator.h"

#include "basictools/log/CLog.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/dsp/tables/FloatLimits.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace Talvesk::dsp
{
namespace
{
// std::floor by truncation, which the baseline instruction set does in one conversion each way
// where the library's inline form takes a longer sequence. Exact for every value: below 2^52
// the truncation and the step down are exact, whole numbers (-0 included) stand as they are,
// and larger values, infinities and NaN go to std::floor.
inline double Floor(double inValue)
{
    if (!(std::fabs(inValue) < 0x1p52))
        return std::floor(inValue);
    const double truncated = static_cast<double>(static_cast<int64_t>(inValue));
    if (truncated == inValue)
        return inValue;
    return truncated > inValue ? truncated - 1.0 : truncated;
}

// Position inside the cycle, always in [0, 1).
inline double Wrap(double inValue)
{
    return inValue - Floor(inValue);
}

// Second cycle of a pair: the fractional part keeps the sign of its argument, so the cycle
// before the first one (count -1) counts as a first cycle.
inline bool IsSecondOfPair(double inCycle)
{
    const double half = inCycle * 0.5;
    return (half - std::trunc(half)) * 2.0 >= 1.0;
}

// Swing inside pairs of cycles: the first cycle of a pair takes the share inShare (1..1.5 of
// the pair's 2) of the position.
inline double WarpSwing(double inPosition, double inShare)
{
    const double inPair = Wrap(inPosition * 0.5) * 2.0;
    const double warped =
        inPair >= inShare ? (inPair - inShare) / (2.0 - inShare) + 1.0 : inPair / inShare;
    return (inPosition - inPair) + warped;
}

constexpr double kAlmostOne = 0.999999;
constexpr double kMiddleCInverse = 0.003822256; // 1 / 261.6256 Hz
} // namespace

GeneratorStepBuffers::GeneratorStepBuffers(const GeneratorStepBuffers& inOther)
    : capacity(inOther.capacity), storage(inOther.storage)
{
    Bind();
}

GeneratorStepBuffers& GeneratorStepBuffers::operator=(const GeneratorStepBuffers& inOther)
{
    if (this != &inOther)
    {
        storage = inOther.storage;
        capacity = inOther.capacity;
        Bind();
    }
    return *this;
}

void GeneratorStepBuffers::Allocate(uint32_t inBlockSize)
{
    float* channels[4] = {};
    AllocateBlockBuffers<4>(inBlockSize, storage, channels);
    capacity = channels[0] != nullptr ? RoundedBlockSize(inBlockSize) : 0u;
    Bind();
}

void GeneratorStepBuffers::Bind()
{
    float* base = (capacity != 0 && !storage.empty()) ? storage.data() : nullptr;
    rate = base;
    phase = base != nullptr ? base + capacity : nullptr;
    cycleStart = base != nullptr ? base + 2 * static_cast<size_t>(capacity) : nullptr;
    cycleCount = base != nullptr ? base + 3 * static_cast<size_t>(capacity) : nullptr;
}

IGenerator::IGenerator(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                       uint32_t inFurtherCount)
    : UnitModule(std::move(inName), inNumInputs, inNumOutputs, kParameterCount + inFurtherCount)
{
    BuildGeneratorParams();
}

IGenerator::IGenerator(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                       std::span<const std::string_view> inFurtherNames)
    : UnitModule(std::move(inName), inNumInputs, inNumOutputs,
                 static_cast<uint32_t>(kParameterCount + inFurtherNames.size()))
{
    BuildGeneratorParams();
    for (const std::string_view name : inFurtherNames)
        AddParam(ModuleParam(std::string(name)));
}

IGenerator::~IGenerator() = default;

namespace
{
using RateTable = std::shared_ptr<const std::vector<float>>;

// Synced-rate tables and their combined tables kept for the process by the rates' bits: every
// engine gives its generators the same few of them dozens of times, and the sort is most of a
// generator's set-up. A bounded keep: a table past it is built each time.
class RatesKeep
{
public:
    struct Tables
    {
        RateTable rates;
        RateTable all;
    };

    Tables Get(std::span<const float> inRates)
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            if (const Tables* kept = Find(inRates))
                return *kept;
        }
        Tables built{
            std::make_shared<const std::vector<float>>(inRates.begin(), inRates.end()),
            std::make_shared<const std::vector<float>>(IGenerator::BuildAllRates(inRates))};
        const std::lock_guard<std::mutex> lock(mMutex);
        if (const Tables* kept = Find(inRates))
            return *kept;
        if (mEntries.size() < kMaxEntries)
            mEntries.push_back(built);
        return built;
    }

private:
    const Tables* Find(std::span<const float> inRates) const
    {
        for (const Tables& entry : mEntries)
            if (entry.rates->size() == inRates.size() &&
                (inRates.empty() || std::memcmp(entry.rates->data(), inRates.data(),
                                                inRates.size() * sizeof(float)) == 0))
                return &entry;
        return nullptr;
    }

    static constexpr std::size_t kMaxEntries = 32;
    std::mutex mMutex;
    std::vector<Tables> mEntries;
};

RatesKeep::Tables KeptRates(std::span<const float> inRates)
{
    static RatesKeep kept;
    return kept.Get(inRates);
}

// Every generator starts with these: taken once, a construction only copies the handles.
const RatesKeep::Tables& DefaultRates()
{
    static const RatesKeep::Tables kDefault = KeptRates(tables::DefaultSyncedRates);
    return kDefault;
}
} // namespace

void IGenerator::BuildGeneratorParams()
{
    const RatesKeep::Tables& rates = DefaultRates();
    mSyncedRates = rates.rates;
    mAllSyncedRates = rates.all;
    mSyncedData = mSyncedRates->data();
    mSyncedCount = static_cast<uint32_t>(mSyncedRates->size());

    AddParams(kGeneratorParams);
}

std::vector<float> IGenerator::BuildAllRates(std::span<const float> inRates)
{
    std::vector<float> all;
    all.reserve(inRates.size() * 3);
    for (const float rate : inRates)
    {
        all.push_back(rate * 1.5f);
        all.push_back(rate);
        all.push_back((rate * 2.0f) * 0.33333334f);
    }
    std::sort(all.begin(), all.end());
    return all;
}

void IGenerator::SetSyncedRates(std::span<const float> inRates, std::span<const float> inAllRates)
{
    if (inRates.empty())
    {
        TLOG("audio_engine", eLogError,
             "Generator " << mName << ": empty synced-rate table refused, the old one stays");
        return;
    }
    mSyncedRates = KeptRates(inRates).rates;
    mSyncedData = mSyncedRates->data();
    mSyncedCount = static_cast<uint32_t>(mSyncedRates->size());
    DefineDiscreteParam(eParamRateSynced, mSyncedCount, 0.0f, 1.0f);
    mAllSyncedRates = KeptRates(inAllRates.empty() ? inRates : inAllRates).all;
    DefineDiscreteParam(eParamAllRateSynced, static_cast<uint32_t>(mAllSyncedRates->size()), 0.0f,
                        1.0f);
}

void IGenerator::SetRateInput(ERateInput inMode, uint32_t inChannel)
{
    mStand.valid = false;
    mRateInputMode = inMode;
    mRateInputChannel = inChannel;
}

float IGenerator::SyncTypeFactor(float inTypeValue)
{
    static constexpr float kFactors[3] = {1.0f, 2.0f / 3.0f, 1.5f};
    if (!(inTypeValue >= 1.0f))
        return kFactors[0];
    return inTypeValue >= 2.0f ? kFactors[2] : kFactors[1];
}

float IGenerator::SyncedRateAt(float inIndexValue) const
{
    if (mSyncedCount == 0)
        return 1.0f;
    const float last = static_cast<float>(mSyncedCount - 1);
    const float index = inIndexValue >= 0.0f ? std::min(std::floor(inIndexValue), last) : 0.0f;
    return mSyncedData[static_cast<size_t>(index)];
}

void IGenerator::SetCurrentPhase(double inPhase)
{
    if (mSynced)
        mSyncedPhase = inPhase;
    else
        mFreePhase = inPhase;
}

void IGenerator::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mStand.valid = false;
    mBlockSize = inBlockSize;
    mSampleRate = inSampleRate;
    mBeatsPerSampleFactor = (1.0 / 60.0) / static_cast<double>(inSampleRate);
    mBeatsPerSample = static_cast<double>(mTempo) * mBeatsPerSampleFactor;
    mSteps.Allocate(inBlockSize);
    mNumSteps = 0;
}

void IGenerator::Reset(bool /*inHard*/)
{
    ForgetTransportState();
    Restart();
}

void IGenerator::Restart()
{
    // Written only where a block left values: a set-up's reset of fresh buffers (every voice's
    // generators) then keeps their pages out of memory.
    ClearBlock(mSteps.phase, mSteps.capacity);
    ClearBlock(mSteps.cycleCount, mSteps.capacity);
    mCycleCount = -1.0f;
    mBeatPos = 0.0;
    mAnchorBeat = 0.0;
    mRestartPending = true;
}

bool IGenerator::PrepareBlock(ModuleProcessContext& ioContext)
{
    mStand.valid = false;
    if (ioContext.tempo != mTempo)
    {
        mTempo = ioContext.tempo;
        mBeatsPerSample = static_cast<double>(mTempo) * mBeatsPerSampleFactor;
    }
    if (!mAnyChanged)
        return true;

    if (IsParamChanged(eParamMode))
    {
        const int32_t previous = mMode;
        mMode = std::clamp(static_cast<int32_t>(mParams[eParamMode].GetPlainValue()), 0, 2);
        if (mMode == 2 && previous != 2)
            mAnchorBeat = 0.0;
    }

    const bool midiSyncChanged = IsParamChanged(eParamMidiSync);
    const bool typeChanged = IsParamChanged(eParamRateSyncedType);
    if (midiSyncChanged || typeChanged || IsParamChanged(eParamRateUnSynced) ||
        IsParamChanged(eParamRateSynced) || IsParamChanged(eParamAllRateSynced))
    {
        if (midiSyncChanged)
        {
            mSynced = mParams[eParamMidiSync].GetNormalized() >= 0.5f;
            Restart();
        }
        // The applied type is the one the parameter reports, and it applies exactly when the
        // rate is synced, so the stored and the applied type never disagree.
        if (midiSyncChanged || typeChanged)
            mSyncFactor =
                mSynced ? SyncTypeFactor(mParams[eParamRateSyncedType].GetPlainValue()) : 1.0f;
        UpdateRate();
    }

    if (IsParamChanged(eParamPhaseInit))
    {
        const float fraction = mParams[eParamPhaseInit].GetPlainValue() * 0.0027777778f;
        const double delta = static_cast<double>(fraction) - mStartPhaseD;
        mFreePhase = Wrap(mFreePhase + 1.0 + delta);
        mSyncedPhase = Wrap(mSyncedPhase + 1.0 + delta);
        mStartPhase = fraction;
        mStartPhaseD = fraction;
        mOneMinusStartPhase = 1.0 - static_cast<double>(fraction);
    }

    if (IsParamChanged(eParamGateIn) && mParams[eParamGateIn].GetPlainValue() > 0.5f && mMode != 2)
    {
        mStopped = false;
        Restart();
    }

    if (IsParamChanged(eParamControlRate))
        mControlRate = mParams[eParamControlRate].GetPlainValue() >= 0.5f;
    if (IsParamChanged(eParamSppHardFollow))
        mHardFollow = mParams[eParamSppHardFollow].GetPlainValue() >= 0.5f;

    if (IsParamChanged(eParamSwing))
    {
        mSwingOn = mParams[eParamSwing].GetNormalized() > 0.0f;
        mSwingAmount = mParams[eParamSwing].GetPlainValue() * 0.01f;
    }
    return true;
}

void IGenerator::UpdateRate()
{
    if (mSynced)
        mCurrentRate = SyncedRateAt(mParams[eParamRateSynced].GetPlainValue()) * mSyncFactor;
    else
        mCurrentRate = mParams[eParamRateUnSynced].GetPlainValue();
}

[[gnu::hot]] void IGenerator::UpdateRateBuffer(const ModuleProcessContext& inContext,
                                               uint32_t inSteps)
{
    if (mSteps.rate == nullptr)
        return;
    const uint32_t frames = std::min(inSteps, mSteps.capacity);
    float rate = mCurrentRate;
    if (mRateInputMode != eRateInputOff && IsModulationConnected(inContext, mRateInputChannel))
    {
        const float offset = inContext.inputs[mRateInputChannel][0];
        if (mSynced)
            rate = SyncedRateAt(mParams[eParamRateSynced].GetModulatedValue(offset)) * mSyncFactor;
        else
            rate = mParams[eParamRateUnSynced].GetModulatedValue(offset);
    }
    // A phase-only block has one step: no lane loop for it.
    if (frames == 1)
        mSteps.rate[0] = rate;
    else
        simd::FillLanes(mSteps.rate, frames, rate);
}

[[gnu::hot]] double IGenerator::TrackingFactor()
{
    if (!(mParams[eParamKbTracking].GetNormalized() > 0.5f))
        return 1.0;
    const double amount = mParams[eParamKbTrackingAmount].GetPlainValue();
    const double frequency = mParams[eParamKbTrackingFreq].GetPlainValue();
    double power = frequency > 0.0 ? std::log2(frequency * kMiddleCInverse) * amount * 0.01 : 0.0;
    if (mSynced)
        power = std::round(power);
    return std::exp2(power);
}

void IGenerator::Step(uint32_t i, double f, double k, double beat)
{
    const double fs = static_cast<double>(mSampleRate);
    const double swingShare = 2.0 * static_cast<double>(mSwingAmount);
    const double rate = static_cast<double>(mSteps.rate[i]);
    if (mMode == 0 && mStopped)
    {
        mSteps.cycleCount[i] = 0.0f;
    }
    else if (!mSynced)
    {
        FreeIncrementMemo& memo = mFreeIncrement;
        const uint32_t rateBits = std::bit_cast<uint32_t>(mLastRate);
        const uint32_t sampleRateBits = std::bit_cast<uint32_t>(mSampleRate);
        const uint64_t lengthBits = std::bit_cast<uint64_t>(f);
        const uint64_t trackingBits = std::bit_cast<uint64_t>(k);
        if (!memo.valid || memo.rateBits != rateBits || memo.sampleRateBits != sampleRateBits ||
            memo.lengthBits != lengthBits || memo.trackingBits != trackingBits)
            memo = {rateBits, sampleRateBits, lengthBits, trackingBits,
                    static_cast<double>(mLastRate) / fs * f * k, true};
        double inc = memo.increment;
        if (mSwingOn)
            inc /= IsSecondOfPair(mCycleCount) ? 2.0 * (1.0 - static_cast<double>(mSwingAmount))
                                               : swingShare;
        const double before = mOneMinusStartPhase + mFreePhase;
        if (Floor(before) != Floor(before + inc))
        {
            mSteps.cycleStart[i] = 1.0f;
            mCycleCount += 1.0f;
            if (mCycleCount > 0.0f)
                mStopped = true;
        }
        if (mMode == 0 && mStopped)
        {
            mFreePhase = Wrap(mStartPhaseD + kAlmostOne);
            mSteps.cycleStart[i] = 0.0f;
        }
        else
        {
            mFreePhase = Wrap(mFreePhase + 1.0 + inc);
        }
        mSteps.cycleCount[i] = mCycleCount;
        mLastRate = mSteps.rate[i];
    }
    else if (mMode == 0)
    {
        const double inc = k * f * (0.25 / rate) * mBeatsPerSample;
        const double before = (mSyncedPhase - mStartPhaseD) + 1.0;
        if (Floor(before) != Floor(before + inc))
        {
            mSteps.cycleStart[i] = 1.0f;
            mCycleCount += 1.0f;
            if (mCycleCount > 0.0f)
                mStopped = true;
        }
        if (mStopped)
        {
            mSyncedPhase = Wrap(mStartPhaseD + kAlmostOne);
            mSteps.cycleStart[i] = 0.0f;
        }
        else
        {
            mSyncedPhase = Wrap(mSyncedPhase + inc);
        }
        mSteps.cycleCount[i] = mCycleCount;
    }
    else
    {
        const double cyclesPerBeat = (0.25 / rate) * k;
        double now = (beat - mAnchorBeat) * cyclesPerBeat;
        double previous = (mBeatPos - mAnchorBeat) * cyclesPerBeat;
        if (mSwingOn)
        {
            now = WarpSwing(now, swingShare);
            previous = WarpSwing(previous, swingShare);
        }
        const double cycle = Floor(now);
        mSteps.cycleCount[i] = static_cast<float>(cycle);
        if (cycle == Floor(previous))
        {
            if (mHardFollow && mMode == 2)
            {
                mSyncedPhase = Wrap(mStartPhaseD + now);
            }
            else
            {
                double inc = (0.25 / rate) * k * f * mBeatsPerSample;
                if (mSwingOn)
                    inc /= IsSecondOfPair(cycle) ? 2.0 * (1.0 - static_cast<double>(mSwingAmount))
                                                 : swingShare;
                mSyncedPhase = Wrap(mSyncedPhase + inc);
            }
        }
        else
        {
            mSteps.cycleStart[i] = 1.0f;
            mSyncedPhase = Wrap(mStartPhaseD + now);
            if (cycle > 0.0)
                mStopped = true;
        }
    }
    const double phase = mSynced ? mSyncedPhase : mFreePhase;
    mSteps.phase[i] = std::clamp(static_cast<float>(phase), 0.0f, tables::LargestBelowOne);
    mBeatPos = beat;
}

[[gnu::always_inline]] inline bool IGenerator::StepFreeInRange(double f, double k, double beat)
{
    // Step's free branch as every steady block of a running clock takes it, without the call
    // and its set-up: the floors of these non-negative values far below 2^52 are truncations,
    // and the whole numbers compare as integers as they would as doubles.
    const FreeIncrementMemo& memo = mFreeIncrement;
    if (mSynced || mSwingOn || (mMode == 0 && mStopped) || !memo.valid ||
        memo.rateBits != std::bit_cast<uint32_t>(mLastRate) ||
        memo.sampleRateBits != std::bit_cast<uint32_t>(mSampleRate) ||
        memo.lengthBits != std::bit_cast<uint64_t>(f) ||
        memo.trackingBits != std::bit_cast<uint64_t>(k))
        return false;
    const double inc = memo.increment;
    const double a = mOneMinusStartPhase;
    const double phase = mFreePhase;
    if (!(inc >= 0.0 && inc < 0x1p50 && a >= 0.0 && a <= 1.0 && phase >= 0.0 && phase < 1.0))
        return false;
    StepFree(inc, a, phase, beat);
    mLastRate = mSteps.rate[0];
    return true;
}

[[gnu::always_inline]] inline bool IGenerator::StepFreeKept(double beat)
{
    // What the kept free step leaves standing (the increment's inputs and range, the start
    // offset) is not asked again; what a block's own step or subclass may move is.
    const double phase = mFreePhase;
    if (mSynced || mSwingOn || (mMode == 0 && mStopped) || !(phase >= 0.0 && phase < 1.0))
        return false;
    // The rate buffer stands with the stand, and the kept step's rate was the last one: the
    // last rate stays as it is.
    StepFree(mFreeIncrement.increment, mOneMinusStartPhase, phase, beat);
    return true;
}

[[gnu::always_inline]] inline void IGenerator::StepFree(double inc, double a, double phase,
                                                       double beat)
{
    const double before = a + phase;
    if (static_cast<int64_t>(before) != static_cast<int64_t>(before + inc))
    {
        mSteps.cycleStart[0] = 1.0f;
        mCycleCount += 1.0f;
        if (mCycleCount > 0.0f)
            mStopped = true;
    }
    if (mMode == 0 && mStopped)
    {
        mFreePhase = Wrap(mStartPhaseD + kAlmostOne);
        mSteps.cycleStart[0] = 0.0f;
    }
    else
    {
        // Below 2 the truncation is 1: the common block keeps the conversions off the phase's
        // chain.
        const double next = phase + 1.0 + inc;
        if (__builtin_expect(next < 2.0, 1))
            mFreePhase = next - 1.0;
        else
            mFreePhase = next - static_cast<double>(static_cast<int64_t>(next));
    }
    mSteps.cycleCount[0] = mCycleCount;
    mSteps.phase[0] = std::clamp(static_cast<float>(mFreePhase), 0.0f, tables::LargestBelowOne);
    mBeatPos = beat;
}

bool IGenerator::ProcessBlock(ModuleProcessContext& ioContext)
{
    mStand.valid = false;
    mNumSteps = 0;
    if (mSteps.capacity == 0 || ioContext.numFrames == 0)
        return true;

    // 1. Steps. A context longer than the buffers is cut to them rather than overrun them.
    uint32_t n = ioContext.numFrames;
    if (!mControlRate && n > mSteps.capacity)
        n = mSteps.capacity;
    // Unread outputs need only the phase at the block's end; swing bends the phase within a
    // cycle pair and a restart places the first sample, so those blocks keep their steps.
    const bool phaseOnly = !mOutputsInUse && !mSwingOn && !mRestartPending;
    const uint32_t steps = (mControlRate || phaseOnly) ? 1u : n;
    const double f = static_cast<double>(n) / static_cast<double>(steps);
    // Readers look at the block's steps only.
    std::fill(mSteps.cycleStart, mSteps.cycleStart + steps, 0.0f);

    // 2. Transport start and stop.
    const bool playing = ioContext.isPlaying != 0;
    bool transportChanged = false;
    if (playing != mLastPlaying)
    {
        mLastPlaying = playing;
        transportChanged = true;
        if (playing && mMode == 2)
            Restart();
    }

    // 3. Rates.
    UpdateRateBuffer(ioContext, steps);

    // 4. Song position jumps: a backward jump moves the beat clock with it.
    const float position = ioContext.songPosition;
    if (position != mLastSongPosition)
    {
        if ((!transportChanged || !playing) && position < mLastSongPosition &&
            (mMode != 2 || playing))
        {
            const double jump = (mBeatsPerSample * static_cast<double>(n) +
                                 static_cast<double>(mLastSongPosition)) -
                                static_cast<double>(position);
            mBeatPos -= jump;
            if (mMode != 2)
                mAnchorBeat -= jump;
        }
        mLastSongPosition = std::max(position, 0.0f);
    }

    // 5. Transport changes outside the transport-locked mode keep the running cycle.
    const double lastPosition = static_cast<double>(mLastSongPosition);
    if (transportChanged && mMode != 2)
    {
        if (playing)
            mAnchorBeat += lastPosition - (mBeatsPerSample * f + mBeatPos);
        mBeatPos = lastPosition - mBeatsPerSample * f;
    }

    // 6. Current beat.
    // (A single phase-only step stands for the block's last sample.)
    double beat =
        playing ? lastPosition + (phaseOnly ? static_cast<double>(n - 1) : 0.0) * mBeatsPerSample
                : mBeatPos + f * mBeatsPerSample;

    // 7. Keyboard tracking.
    const double k = TrackingFactor();

    const double fs = static_cast<double>(mSampleRate);

    // 8. First block after a restart: place the phase so that the first step lands on the start
    // phase with a cycle start.
    if (mRestartPending)
    {
        mLastRate = mSteps.rate[0];
        const double t = mSwingOn ? 0.5 / static_cast<double>(mSwingAmount) : 1.0;
        const double lastRate = static_cast<double>(mLastRate);
        if (!mSynced)
        {
            if (!(mMode == 2 && playing && !transportChanged))
            {
                if (mStopped && mMode == 0)
                    mFreePhase = Wrap(mStartPhaseD + kAlmostOne);
                else
                    mFreePhase = mStartPhaseD - lastRate / fs * f * k * t;
            }
        }
        else if (mMode == 2 && playing)
        {
            mAnchorBeat = 0.0;
            mBeatPos = beat - f * mBeatsPerSample * k;
            mSyncedPhase = Wrap((0.25 / lastRate) * k * beat + mStartPhaseD) -
                           mBeatsPerSample * k * t * f * (0.25 / lastRate);
        }
        else
        {
            mAnchorBeat = (mHardFollow && playing) ? 0.0 : beat;
            mBeatPos = beat - f * mBeatsPerSample * k;
            if (mStopped && mMode == 0)
                mSyncedPhase = Wrap(mStartPhaseD + kAlmostOne);
            else
                mSyncedPhase = mStartPhaseD - mBeatsPerSample * k * t * f * (0.25 / lastRate);
        }
        mRestartPending = false;
    }

    // 9. The steps.
    for (uint32_t i = 0; i < steps; ++i)
    {
        Step(i, f, k, beat);
        beat += mBeatsPerSample;
    }

    // 10. The subclass's outputs.
    FinishSteps(ioContext, steps);
    return true;
}

void IGenerator::FinishSteps(ModuleProcessContext& ioContext, uint32_t inSteps)
{
    // The caller's record with the step count for frames, given back as it came.
    mNumSteps = inSteps;
    const uint32_t frames = ioContext.numFrames;
    ioContext.numFrames = inSteps;
    if (mOutputsInUse)
        GenerateBlock(ioContext);
    else
        SkippedBlock(ioContext);
    ioContext.numFrames = frames;
}

[[gnu::hot]] bool IGenerator::IsSteady(const ModuleProcessContext& inContext) const
{
    // What the protocol would find: its channel check passes, and PrepareBlock and the block's
    // transport, song-position and restart handling all leave the state as it is; one step.
    return !IsSetupChanged() && !mAnyChanged && !mRestartPending && mSteps.capacity != 0 &&
           inContext.numFrames != 0 && inContext.tempo == mTempo &&
           (inContext.isPlaying != 0) == mLastPlaying &&
           inContext.songPosition == mLastSongPosition && mNumInputs >= 0 && mNumOutputs >= 0 &&
           inContext.numInputs <= static_cast<uint32_t>(mNumInputs) &&
           inContext.numOutputs <= static_cast<uint32_t>(mNumOutputs) &&
           (mControlRate || (!mOutputsInUse && !mSwingOn));
}

[[gnu::always_inline]] inline bool IGenerator::RunSteadyStep(ModuleProcessContext& ioContext, double inTracking,
                                                        bool inRate, bool inFreeKept)
{
    uint32_t n = ioContext.numFrames;
    if (!mControlRate && n > mSteps.capacity)
        n = mSteps.capacity;
    const double f = static_cast<double>(n);
    const bool phaseOnly = !mOutputsInUse && !mSwingOn;
    mSteps.cycleStart[0] = 0.0f;
    if (inRate)
        UpdateRateBuffer(ioContext, 1);
    const double beat = mLastPlaying
                            ? static_cast<double>(mLastSongPosition) +
                                  (phaseOnly ? static_cast<double>(n - 1) : 0.0) * mBeatsPerSample
                            : mBeatPos + f * mBeatsPerSample;
    if (!inFreeKept || !StepFreeKept(beat))
    {
        const bool free = StepFreeInRange(f, inTracking, beat);
        if (!free)
            Step(0, f, inTracking, beat);
        // The next stood block may take the same step unasked while its increment is kept for
        // the rate the step leaves.
        mStand.freeStep =
            free && mFreeIncrement.rateBits == std::bit_cast<uint32_t>(mLastRate);
    }
    FinishSteps(ioContext, 1);
    // The protocol's end: a value set during the block counts as seen.
    if (!mAnyChanged)
        return false;
    for (uint32_t p = 0; p < kParameterCount; ++p)
        if (mChanged[p] != 0)
        {
            mStand.valid = false;
            break;
        }
    MarkAllParamsChanged(false);
    return true;
}

[[gnu::hot]] bool IGenerator::RunSteadyBlock(ModuleProcessContext& ioContext)
{
    // RunSteadyBlocks's one-block path without its run bookkeeping: every effect and voice
    // generator takes it once a block.
    const bool stood = StandHolds(ioContext);
    if (!stood && !IsSteady(ioContext))
        return false;
    if (!PrepareSteadyBlock(ioContext))
        return false;
    const double tracking = stood ? mStand.tracking : TrackingFactor();
    // A steady block stands for the next call's unless it sets a clock parameter
    // (RunSteadyStep drops the stand then).
    if (!stood)
        KeepStand(ioContext, tracking);
    RunSteadyStep(ioContext, tracking, !stood, stood && mStand.freeStep);
    return true;
}

[[gnu::hot]] uint32_t IGenerator::RunSteadyBlocks(ModuleProcessContext& ioContext,
                                                  uint32_t inBlocks)
{
    uint32_t ran = 0;
    // Within a run the context stands and nothing but the blocks themselves runs: after a block
    // that set no value, the checks, the rate and the tracking factor of the one before hold
    // (only a restart the block asked for, or a new set-up, ends the run).
    bool standing = false;
    double tracking = 0.0;
    for (; ran < inBlocks; ++ran)
    {
        // The first block may find the last call's steady block standing: its checks passed
        // and its rate and factor are still those of this context.
        const bool stood = !standing && ran == 0 && StandHolds(ioContext);
        if (standing ? IsSetupChanged() || mRestartPending : !stood && !IsSteady(ioContext))
            break;
        if (!(standing ? ContinueSteadyBlock(ioContext) : PrepareSteadyBlock(ioContext)))
            break;
        if (!standing)
        {
            tracking = stood ? mStand.tracking : TrackingFactor();
            // The whole run at once where the subclass's share of it reads no step (a single
            // block gains nothing by it).
            bool fromLastStep = false;
            if (inBlocks > 1 && !mRestartPending && RepeatsSteadyShare(inBlocks, fromLastStep))
            {
                mStand.valid = false;
                mSteps.cycleStart[0] = 0.0f;
                UpdateRateBuffer(ioContext, 1);
                RepeatSteadySteps(ioContext, tracking, inBlocks);
                mNumSteps = 1;
                if (fromLastStep)
                    FinishSteps(ioContext, 1);
                if (mAnyChanged)
                    MarkAllParamsChanged(false);
                return inBlocks;
            }
        }
        const bool rated = !standing && !stood;
        // A single steady block stands for the next call's unless it sets a clock parameter
        // (the rate and the factor read them; RunSteadyStep drops the stand then).
        if (inBlocks == 1 && rated)
            KeepStand(ioContext, tracking);
        standing = !RunSteadyStep(ioContext, tracking, rated, false);
        // The rest of the run at once where the subclass's share of it reads no step.
        const uint32_t rest = inBlocks - ran - 1;
        bool fromLastStep = false;
        if (standing && rest != 0 && !IsSetupChanged() && !mRestartPending &&
            RepeatsSteadyShare(rest, fromLastStep))
        {
            RepeatSteadySteps(ioContext, tracking, rest);
            if (fromLastStep)
            {
                FinishSteps(ioContext, 1);
                if (mAnyChanged)
                    MarkAllParamsChanged(false);
            }
            return inBlocks;
        }
    }
    if (inBlocks != 1)
        mStand.valid = false;
    return ran;
}

bool IGenerator::RepeatsSteadyShare(uint32_t inBlocks, bool& outFromLastStep)
{
    outFromLastStep = mOutputsInUse && RepeatsFromLastStep();
    return outFromLastStep || RepeatSteadyBlocks(inBlocks);
}

[[gnu::always_inline]] inline bool IGenerator::StandHolds(const ModuleProcessContext& inContext) const
{
    if (!mStand.valid || mAnyChanged || mRestartPending || IsSetupChanged() ||
        inContext.numFrames != mStand.frames || inContext.tempo != mStand.tempo ||
        (inContext.isPlaying != 0) != mStand.playing ||
        inContext.songPosition != mStand.songPosition || inContext.numInputs != mStand.inputs ||
        inContext.numOutputs != mStand.outputs || mOutputsInUse != mStand.outputsInUse)
        return false;
    if (mRateInputMode == eRateInputOff)
        return true;
    const bool connected = IsModulationConnected(inContext, mRateInputChannel);
    // Bits, not values: the rate is only known to be the same for the same offset.
    return connected == mStand.rateConnected &&
           (!connected ||
            std::bit_cast<uint32_t>(inContext.inputs[mRateInputChannel][0]) ==
                mStand.rateOffsetBits);
}

void IGenerator::KeepStand(const ModuleProcessContext& inContext, double inTracking)
{
    mStand.playing = inContext.isPlaying != 0;
    mStand.outputsInUse = mOutputsInUse;
    mStand.frames = inContext.numFrames;
    mStand.inputs = inContext.numInputs;
    mStand.outputs = inContext.numOutputs;
    mStand.tempo = inContext.tempo;
    mStand.songPosition = inContext.songPosition;
    mStand.tracking = inTracking;
    mStand.freeStep = false;
    mStand.rateConnected =
        mRateInputMode != eRateInputOff && IsModulationConnected(inContext, mRateInputChannel);
    mStand.rateOffsetBits =
        mStand.rateConnected ? std::bit_cast<uint32_t>(inContext.inputs[mRateInputChannel][0]) : 0u;
    mStand.valid = true;
}

[[gnu::hot]] void IGenerator::RepeatSteadySteps(const ModuleProcessContext& inContext,
                                                double inTracking, uint32_t inBlocks)
{
    // RunSteadyStep's clock part, block after block: the same steps in the same order, so the
    // clock ends bit for bit where single blocks leave it.
    mStand.freeStep = false;
    uint32_t n = inContext.numFrames;
    if (!mControlRate && n > mSteps.capacity)
        n = mSteps.capacity;
    const double f = static_cast<double>(n);
    const bool phaseOnly = !mOutputsInUse && !mSwingOn;
    const double playingBeat = static_cast<double>(mLastSongPosition) +
                               (phaseOnly ? static_cast<double>(n - 1) : 0.0) * mBeatsPerSample;
    const double beatsPerBlock = f * mBeatsPerSample;
    const auto beatOfBlock = [&] { return mLastPlaying ? playingBeat : mBeatPos + beatsPerBlock; };
    if (mMode == 0 && mStopped)
    {
        // A finished one-shot's step keeps its phase and only moves the beat on (four blocks a
        // pass, the sums in their order).
        uint32_t b = 0;
        for (; b + 4 <= inBlocks; b += 4)
            for (int i = 0; i < 4; ++i)
                mBeatPos = beatOfBlock();
        for (; b < inBlocks; ++b)
            mBeatPos = beatOfBlock();
        mSteps.cycleStart[0] = 0.0f;
        mSteps.cycleCount[0] = 0.0f;
        mSteps.phase[0] = std::clamp(static_cast<float>(GetCurrentPhase()), 0.0f,
                                     tables::LargestBelowOne);
        return;
    }
    if (mSwingOn || mMode == 0)
    {
        for (uint32_t b = 0; b < inBlocks; ++b)
        {
            mSteps.cycleStart[0] = 0.0f;
            Step(0, f, inTracking, beatOfBlock());
        }
        return;
    }
    // Step's looping branches with what stands through the run taken out of the loop; the
    // buffers get the last block's step.
    float cycleStart = 0.0f;
    if (!mSynced)
    {
        // A first block at a new rate steps from the old one.
        if (mLastRate != mSteps.rate[0])
        {
            mSteps.cycleStart[0] = 0.0f;
            Step(0, f, inTracking, beatOfBlock());
            if (--inBlocks == 0)
                return;
        }
        const double inc =
            static_cast<double>(mLastRate) / static_cast<double>(mSampleRate) * f * inTracking;
        // With the phase in [0, 1), its offset in [0, 1] and a small step forward, every value
        // floored below is non-negative and far below 2^52: truncation is the floor, and the
        // wrapped phase stays in [0, 1) for the next block.
        const bool inRange = inc >= 0.0 && inc < 0x1p50 && mOneMinusStartPhase >= 0.0 &&
                             mOneMinusStartPhase <= 1.0 && mFreePhase >= 0.0 && mFreePhase < 1.0;
        const auto run = [&](auto inFloor, uint32_t inCount)
        {
            for (uint32_t b = 0; b < inCount; ++b)
            {
                const double before = mOneMinusStartPhase + mFreePhase;
                cycleStart = 0.0f;
                if (inFloor(before) != inFloor(before + inc))
                {
                    cycleStart = 1.0f;
                    mCycleCount += 1.0f;
                    if (mCycleCount > 0.0f)
                        mStopped = true;
                }
                const double next = mFreePhase + 1.0 + inc;
                mFreePhase = next - static_cast<double>(inFloor(next));
                mBeatPos = beatOfBlock();
            }
        };
        // In range the truncations are whole numbers below 2^52, which compare as integers as
        // they would as doubles: the comparison needs no conversion back.
        const auto truncate = [](double inValue) { return static_cast<int64_t>(inValue); };
        if (inRange && inc < 0.25)
        {
            // The first block as above; its wrapped phase is then a multiple of 2^-52, so that
            // q = phase + 1 holds it exactly and the step's own sum (phase + 1) + inc is q + inc.
            run(truncate, 1);
            double q = mFreePhase + 1.0;
            const double a = mOneMinusStartPhase;
            // Blocks with q below the bound neither wrap (q + inc < 2, so the next phase is
            // q + inc - 1 and q takes the sum as it is) nor start a cycle: a start at 1 needs
            // a + (q - 1) within inc below 1, and the margin is far above every rounding. A start
            // at 2 needs q >= 3 - a - inc, at or past the wrap's bound.
            constexpr double kMargin = 0x1p-30;
            double bound = 0.0;
            // Below this one the next four blocks all stay below the bound.
            double bound4 = 0.0;
            const auto nextBound = [&]
            {
                bound = 2.0 - inc - kMargin;
                const double low = 2.0 - a - inc - kMargin;
                if (q < low)
                    bound = std::min(bound, low);
                else if (q < 2.0 - a + kMargin)
                    bound = 0.0;
                bound4 = bound - 3.0 * inc - kMargin;
            };
            nextBound();
            bool started = cycleStart != 0.0f;
            uint32_t b = 1;
            while (b < inBlocks)
            {
                if (q < bound4 && inBlocks - b >= 4)
                {
                    for (int i = 0; i < 4; ++i)
                    {
                        q += inc;
                        mBeatPos = beatOfBlock();
                    }
                    b += 4;
                    started = false;
                }
                else if (q < bound)
                {
                    q += inc;
                    mBeatPos = beatOfBlock();
                    ++b;
                    started = false;
                }
                else
                {
                    // The step in full, on the exact phase q - 1.
                    const double before = a + (q - 1.0);
                    started = truncate(before) != truncate(before + inc);
                    if (started)
                    {
                        mCycleCount += 1.0f;
                        if (mCycleCount > 0.0f)
                            mStopped = true;
                    }
                    q += inc;
                    if (q >= 2.0)
                        q -= 1.0;
                    nextBound();
                    mBeatPos = beatOfBlock();
                    ++b;
                }
            }
            mFreePhase = q - 1.0;
            cycleStart = started ? 1.0f : 0.0f;
        }
        else if (inRange)
            run(truncate, inBlocks);
        else
            run([](double inValue) { return Floor(inValue); }, inBlocks);
        mSteps.cycleCount[0] = mCycleCount;
    }
    else
    {
        const double cyclesPerBeat = (0.25 / static_cast<double>(mSteps.rate[0])) * inTracking;
        const double inc = cyclesPerBeat * f * mBeatsPerSample;
        const bool follow = mHardFollow && mMode == 2;
        double cycle = 0.0;
        for (uint32_t b = 0; b < inBlocks; ++b)
        {
            const double beat = beatOfBlock();
            const double now = (beat - mAnchorBeat) * cyclesPerBeat;
            const double previous = (mBeatPos - mAnchorBeat) * cyclesPerBeat;
            cycle = Floor(now);
            cycleStart = 0.0f;
            if (cycle == Floor(previous))
            {
                mSyncedPhase = follow ? Wrap(mStartPhaseD + now) : Wrap(mSyncedPhase + inc);
            }
            else
            {
                cycleStart = 1.0f;
                mSyncedPhase = Wrap(mStartPhaseD + now);
                if (cycle > 0.0)
                    mStopped = true;
            }
            mBeatPos = beat;
        }
        mSteps.cycleCount[0] = static_cast<float>(cycle);
    }
    mSteps.cycleStart[0] = cycleStart;
    const double phase = mSynced ? mSyncedPhase : mFreePhase;
    mSteps.phase[0] = std::clamp(static_cast<float>(phase), 0.0f, tables::LargestBelowOne);
}
} // namespace Talvesk::dsp
