#pragma once
// A multipoint curve run over the generator's phase: each step reads the curve at the step's
// phase, and the output follows that target at a bounded slew rate ("Smooth" x 0.3 seconds for
// the full range). The last active point is pinned at position 1, so one cycle draws the whole
// curve.
//
// Parameters: the generator's 14, the point model's 6 + 5N from index 14, then "CntrlSrc",
// "OutputValue", "Smooth", "Destination", "Amount", "GateOut" and
// "ConfResetToLastAfterOneIsFinished". Inputs: 0 rate modulation, 1 scale modulation (first
// sample, when connected). Output 0: the curve value.
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/generators/FunctionHelper.h"
#include "processorsdk/tools/dsp/generators/IGenerator.h"
#include "processorsdk/tools/dsp/generators/Observable.h"
#include "processorsdk/tools/dsp/tables/FloatLimits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

namespace Talvesk::dsp
{
template <uint32_t N, uint32_t Reserved>
class FunctionGenerator : public IGenerator, public Observable<IGenerator>
{
public:
    using Helper =
        FunctionHelper<N, FunctionGenerator<N, Reserved>, IGenerator::kParameterCount, 0>;
    static constexpr uint32_t kFirstOwnParam =
        IGenerator::kParameterCount + Helper::kParameterCount;
    enum EFunctionParam : uint32_t
    {
        eParamCntrlSrc = kFirstOwnParam,
        eParamOutputValue,
        eParamSmooth,
        eParamDestination,
        eParamAmount,
        eParamGateOut,
        eParamConfResetToLastAfterOneIsFinished,
    };
    static constexpr uint32_t kParameterCount = kFirstOwnParam + 7;
    // The generator's own records, placed after the point model's: record i is parameter
    // kFirstOwnParam + i.
    static constexpr std::array<ParamRecord, kParameterCount - kFirstOwnParam> kOwnParams{{
        IdentityParam(eParamCntrlSrc - kFirstOwnParam, "CntrlSrc"),
        CurveParam(eParamOutputValue - kFirstOwnParam, "OutputValue", ModuleParam::eKindLinear,
                   -1.0f, 1.0f, 1.0f),
        CurveParam(eParamSmooth - kFirstOwnParam, "Smooth", ModuleParam::eKindLinear, 0.00001f,
                   1.0f, 1.0f),
        IdentityParam(eParamDestination - kFirstOwnParam, "Destination"),
        CurveParam(eParamAmount - kFirstOwnParam, "Amount", ModuleParam::eKindLinear, -1.0f, 1.0f,
                   1.0f),
        IdentityParam(eParamGateOut - kFirstOwnParam, "GateOut"),
        IdentityParam(eParamConfResetToLastAfterOneIsFinished - kFirstOwnParam,
                      "ConfResetToLastAfterOneIsFinished")
            .StartNormalized(1.0f),
    }};
    static_assert(IsWellFormedParamTable(kOwnParams));
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<FunctionGenerator>)
    {
        return static_cast<uint32_t>(kGeneratorParams.size() + Helper::kParams.size() +
                                     kOwnParams.size());
    }

    // inSyncedRates, when not empty, becomes the synced-rate table.
    explicit FunctionGenerator(std::string inName, std::span<const float> inSyncedRates = {})
        : FunctionGenerator(std::move(inName), inSyncedRates, 0u, true)
    {
    }
    ~FunctionGenerator() override = default;
    FunctionGenerator(const FunctionGenerator& inOther)
        : IGenerator(inOther), Observable<IGenerator>(inOther), mHelper(inOther.mHelper),
          mSmoother(inOther.mSmoother), mCurrentValue(inOther.mCurrentValue)
    {
        mHelper.Attach(this);
    }
    FunctionGenerator& operator=(const FunctionGenerator& inOther)
    {
        if (this != &inOther)
        {
            IGenerator::operator=(inOther);
            mHelper = inOther.mHelper;
            mHelper.Attach(this);
            mSmoother = inOther.mSmoother;
            mCurrentValue = inOther.mCurrentValue;
            mRest.valid = false;
            mRestRepeats = false;
        }
        return *this;
    }

    // Both setters tell every observer about a change they accepted.
    bool SetParamNormalized(uint32_t inIndex, float inValue) override
    {
        if (!IGenerator::SetParamNormalized(inIndex, inValue))
            return false;
        NotifyParameterChanged(inIndex, mParams[inIndex].GetNormalized());
        return true;
    }
    bool SetParamValue(uint32_t inIndex, float inValue) override
    {
        // The read-backs are written every block, mostly with what they hold. A record holding
        // that value beside the normalized value last derived from it here (through the same
        // mapping) comes out of the setter as it went in: only the observers hear of it.
        ReadBack* const known = FindReadBack(inIndex);
        if (known != nullptr && known->Holds(mParams[inIndex], inValue))
        {
            if (mChanged[inIndex] != 0)
                mAnyChanged = true;
            NotifyParameterChanged(inIndex, mParams[inIndex].GetStoredNormalized());
            return true;
        }
        if (!IGenerator::SetParamValue(inIndex, inValue))
            return false;
        const float normalized = mParams[inIndex].GetNormalized();
        if (known != nullptr)
            known->Keep(mParams[inIndex]);
        NotifyParameterChanged(inIndex, normalized);
        return true;
    }
    // A read-back the block computed. With nobody observing, a write of what the record holds
    // (as above) changes nothing but carries a raised flag on, so it stays inline and skips the
    // setter; a class deriving from this one that adds to SetParamValue does not see it.
    template <uint32_t Index> void WriteReadBack(float inValue)
    {
        constexpr int32_t kSlot = ReadBackSlot(Index);
        static_assert(kSlot >= 0, "not a read-back");
        const ReadBack& known = mReadBacks[static_cast<size_t>(kSlot)];
        if (!HasObservers() && known.Holds(mParams[Index], inValue))
        {
            if (mChanged[Index] != 0)
                mAnyChanged = true;
            return;
        }
        SetParamValue(Index, inValue);
    }

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        IGenerator::SetProcessingSetup(inSampleRate, inBlockSize);
        mRest.valid = false;
        mRestRepeats = false;
        mSmoother.samplesPerTick =
            mParams[eParamControlRate].GetNormalized() > 0.5f ? inBlockSize : 1u;
        mSmoother.sampleRate = inSampleRate;
        mSmoother.UpdateCoefficients();
    }

    void Reset(bool inHard) override
    {
        IGenerator::Reset(inHard);
        mRest.valid = false;
        mRestRepeats = false;
        mSmoother.ResetTo(mHelper.EvaluateAt(0.0f, -1.0f));
    }

    void Restart() override
    {
        IGenerator::Restart();
        mRest.valid = false;
        mRestRepeats = false;
        mCurrentValue = mSmoother.current;
        SetParamValue(FeedbackNextPointIndex(), 0.0f);
        SetParamValue(FeedbackPositionIndex(), 0.0f);
        UpdateOutputValue();
        mHelper.RefreshSegments();
    }

    bool PrepareBlock(ModuleProcessContext& ioContext) override
    {
        mRest.valid = false;
        mRestRepeats = false;
        if (IsParamChanged(eParamSmooth))
        {
            mSmoother.time = std::max(mParams[eParamSmooth].GetPlainValue() * 0.3f, 1e-12f);
            mSmoother.UpdateCoefficients();
        }
        if (IsParamChanged(eParamControlRate))
        {
            mSmoother.samplesPerTick =
                mParams[eParamControlRate].GetNormalized() > 0.5f ? mBlockSize : 1u;
            mSmoother.UpdateCoefficients();
        }
        IGenerator::PrepareBlock(ioContext);
        if (mAnyChanged)
            mHelper.RebuildPoints();
        if (IsParamChanged(eParamGateIn) && mParams[eParamGateIn].GetNormalized() <= 0.5f)
        {
            SetParamValue(FeedbackNextPointIndex(), 0.0f);
            SetParamValue(FeedbackPositionIndex(), 0.0f);
        }
        return true;
    }

    // With no value changed, PrepareBlock does only the clock's share (the steady check's). A
    // finished one-shot's clock stands, so whether its next blocks rest is known beforehand.
    bool PrepareSteadyBlock(ModuleProcessContext& ioContext) override
    {
        mRestRepeats = IsOneShotFinished() &&
                       RestsAt(ioContext, std::bit_cast<uint32_t>(std::clamp(
                                              static_cast<float>(GetCurrentPhase()), 0.0f,
                                              tables::LargestBelowOne)),
                               0u, ScaleFor(ioContext));
        return true;
    }
    // A run of resting blocks: each left out, the last one too.
    bool RepeatsFromLastStep() const override { return mRestRepeats; }

    bool GenerateBlock(ModuleProcessContext& ioContext) override
    {
        const uint32_t steps = std::min(ioContext.numFrames, mSteps.capacity);
        const float scale = ScaleFor(ioContext);
        if (RestsAsBefore(ioContext, steps, scale))
            return true;
        const uint32_t before = std::bit_cast<uint32_t>(mCurrentValue);
        float* out = ClearOutput(ioContext, steps);
        const bool cycleStarted = AnyCycleStart(steps);
        mHelper.SetScale(scale);
        for (uint32_t i = 0; i < steps; ++i)
        {
            float target;
            if (IsOneShotFinished() &&
                mParams[eParamConfResetToLastAfterOneIsFinished].GetNormalized() > 0.5f)
                target = mHelper.PointOutputValue(FinalPoint());
            else
                target = mHelper.EvaluateAt(mSteps.phase[i], -1.0f);
            MoveTowards(target);
            if (out != nullptr)
                out[i] = mCurrentValue;
        }
        WriteReadBack<eParamGateOut>((IsOneShotFinished() || cycleStarted) ? 0.0f : 1.0f);
        UpdateOutputValue();
        KeepRest(steps, scale, before, true);
        return true;
    }

    // "OutputValue" = the current value limited to -1..1.
    void UpdateOutputValue()
    {
        WriteReadBack<eParamOutputValue>(std::clamp(mCurrentValue, -1.0f, 1.0f));
    }

    // The points may be changed through it: the next block is not taken as a repeat.
    Helper& GetHelper()
    {
        mRest.valid = false;
        mRestRepeats = false;
        return mHelper;
    }
    float GetCurrentValue() const { return mCurrentValue; }
    const SmootherSRL& GetSmoother() const { return mSmoother; }

protected:
    FunctionGenerator(std::string inName, std::span<const float> inSyncedRates,
                      uint32_t inFurtherCount, bool inLastPointPinned)
        : IGenerator(std::move(inName), 2, 1,
                     Helper::kParameterCount + static_cast<uint32_t>(kOwnParams.size()) +
                         inFurtherCount),
          mHelper(inLastPointPinned)
    {
        mHelper.Attach(this);
        AddParams(std::span<const ModuleParam>(Helper::BuiltParams()));
        AddParams(kOwnParams);
        SetRateInput(eRateInputPerBlock, 0);
        mSmoother.time = 1e-5f;
        mSmoother.range = 1.0f;
        if (!inSyncedRates.empty())
            SetSyncedRates(inSyncedRates);
        FunctionGenerator::Reset(true);
        MarkAllParamsChanged(true);
    }

    static constexpr uint32_t FeedbackNextPointIndex()
    {
        return IGenerator::kParameterCount + Helper::eFeedbackNextPoint;
    }
    static constexpr uint32_t FeedbackPositionIndex()
    {
        return IGenerator::kParameterCount + Helper::eFeedbackPositionInSegment;
    }

    bool IsOneShotFinished() const { return mMode == 0 && mStopped; }

    // The point a finished one-shot rests on: the last one, or the one before it when both share
    // a position.
    uint32_t FinalPoint() const
    {
        const uint32_t last = static_cast<uint32_t>(mHelper.GetLastPoint());
        if (last != 0 && mHelper.GetPointX(last) == mHelper.GetPointX(last - 1))
            return last - 1;
        return last;
    }

    float* ClearOutput(const ModuleProcessContext& inContext, uint32_t inSteps) const
    {
        float* out = inContext.Output(0);
        if (out != nullptr)
            std::fill(out, out + inSteps, 0.0f);
        return out;
    }

    bool AnyCycleStart(uint32_t inSteps) const
    {
        for (uint32_t i = 0; i < inSteps; ++i)
            if (mSteps.cycleStart[i] > 0.5f)
                return true;
        return false;
    }

    float ScaleFor(const ModuleProcessContext& inContext)
    {
        ModuleParam& scale = mParams[IGenerator::kParameterCount + Helper::eScale];
        if (IsModulationConnected(inContext, 1))
            return scale.GetModulatedValue(inContext.inputs[1][0]);
        return scale.GetPlainValue();
    }

    // A block of one step that reads what the last one read (phase, cycle start, scale), after
    // that one left everything as it found it (value, output, read-backs, clock), with no value
    // set since and nobody observing: it would leave everything so again, and is left out.
    bool RestsAsBefore(const ModuleProcessContext& inContext, uint32_t inSteps,
                       float inScale) const
    {
        return inSteps == 1 && RestsAt(inContext, std::bit_cast<uint32_t>(mSteps.phase[0]),
                                       std::bit_cast<uint32_t>(mSteps.cycleStart[0]), inScale);
    }
    // The same for a step of phase and cycle start inPhase and inCycleStart (bits).
    bool RestsAt(const ModuleProcessContext& inContext, uint32_t inPhase, uint32_t inCycleStart,
                 float inScale) const
    {
        if (!mRest.valid || mAnyChanged || HasObservers())
            return false;
        const float* out = inContext.Output(0);
        return inPhase == mRest.phase && inCycleStart == mRest.cycleStart &&
               std::bit_cast<uint32_t>(inScale) == mRest.scale && mStopped == mRest.stopped &&
               (out == nullptr ||
                std::bit_cast<uint32_t>(out[0]) == std::bit_cast<uint32_t>(mCurrentValue));
    }
    // After a block that read inScale: whether it left everything as it found it (inSettled: the
    // subclass's own state too), its value still inValueBefore and no value set.
    void KeepRest(uint32_t inSteps, float inScale, uint32_t inValueBefore, bool inSettled)
    {
        mRestRepeats = false;
        mRest.valid = inSettled && inSteps == 1 && !mAnyChanged && !HasObservers() &&
                      std::bit_cast<uint32_t>(mCurrentValue) == inValueBefore;
        if (!mRest.valid)
            return;
        mRest.phase = std::bit_cast<uint32_t>(mSteps.phase[0]);
        mRest.cycleStart = std::bit_cast<uint32_t>(mSteps.cycleStart[0]);
        mRest.scale = std::bit_cast<uint32_t>(inScale);
        mRest.stopped = mStopped;
    }

    // One slew-limited step towards inTarget.
    void MoveTowards(float inTarget)
    {
        const float step = mSmoother.step;
        if (inTarget > mCurrentValue + step)
            mCurrentValue += step;
        else if (inTarget < mCurrentValue - step)
            mCurrentValue -= step;
        else
            mCurrentValue = inTarget;
    }

    Helper mHelper;
    SmootherSRL mSmoother;
    float mCurrentValue = 0.0f;

private:
    // What the last block that changed nothing read (bits).
    struct RestRecord
    {
        bool valid = false;
        uint32_t phase = 0;
        uint32_t cycleStart = 0;
        uint32_t scale = 0;
        bool stopped = false;
    };
    RestRecord mRest;
    // The steady run being prepared rests throughout (PrepareSteadyBlock).
    bool mRestRepeats = false;

    // A read-back record as the setter last left it: plain and normalized bits and the mapping
    // that derived one from the other.
    struct ReadBack
    {
        const MappingTools::ValueMapping* mapping = nullptr;
        int32_t kind = 0;
        uint32_t plain = 0;
        uint32_t normalized = 0;

        bool Holds(const ModuleParam& inParam, float inPlain) const
        {
            return mapping == &inParam.GetMapping() && kind == inParam.GetKind() &&
                   inParam.GetState() == ModuleParam::eStateValid &&
                   plain == std::bit_cast<uint32_t>(inPlain) &&
                   plain == std::bit_cast<uint32_t>(inParam.GetStoredPlain()) &&
                   normalized == std::bit_cast<uint32_t>(inParam.GetStoredNormalized());
        }
        void Keep(const ModuleParam& inParam)
        {
            mapping = &inParam.GetMapping();
            kind = inParam.GetKind();
            plain = std::bit_cast<uint32_t>(inParam.GetStoredPlain());
            normalized = std::bit_cast<uint32_t>(inParam.GetStoredNormalized());
        }
    };
    static constexpr int32_t ReadBackSlot(uint32_t inIndex)
    {
        switch (inIndex)
        {
        case eParamGateOut:
            return 0;
        case eParamOutputValue:
            return 1;
        case FeedbackNextPointIndex():
            return 2;
        case FeedbackPositionIndex():
            return 3;
        default:
            return -1;
        }
    }
    ReadBack* FindReadBack(uint32_t inIndex)
    {
        const int32_t slot = ReadBackSlot(inIndex);
        return slot >= 0 ? &mReadBacks[static_cast<size_t>(slot)] : nullptr;
    }
    std::array<ReadBack, 4> mReadBacks{};
};
} // namespace Talvesk::dsp
