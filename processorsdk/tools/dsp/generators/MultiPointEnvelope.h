#pragma once
// A function generator with envelope behaviour. In sustain mode ("EnvMode" on with the one-shot
// "Mode" 0) the curve runs up to the sustain point while the gate is on and holds there, or
// loops back to the loop-start point; when the gate goes off it runs on to the last point from
// the value it had reached. The last point is not pinned; in sustain mode a last point at 1 is
// moved to 0.95 so that the envelope reaches it before the one-shot phase ends.
//
// Extra parameters after the function generator's: "LoopOn", "SustainPoint" (1-based),
// "LoopStartPoint" (1-based), "EnvMode".
#include "processorsdk/tools/dsp/generators/FunctionGenerator.h"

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
template <uint32_t N> class MultiPointEnvelope : public FunctionGenerator<N, 0>
{
    using Base = FunctionGenerator<N, 0>;
    using Helper = typename Base::Helper;

public:
    enum EEnvelopeParam : uint32_t
    {
        eParamLoopOn = Base::kParameterCount,
        eParamSustainPoint,
        eParamLoopStartPoint,
        eParamEnvMode,
    };
    static constexpr uint32_t kParameterCount = Base::kParameterCount + 4;
    // The envelope's own records after the function generator's: record i is parameter
    // Base::kParameterCount + i. Sustain and loop start count points from 1.
    static constexpr std::array<ParamRecord, kParameterCount - Base::kParameterCount> kOwnParams{{
        SwitchParam(eParamLoopOn - Base::kParameterCount, "LoopOn"),
        DiscreteParam(eParamSustainPoint - Base::kParameterCount, "SustainPoint", N, 1.0f, 1.0f),
        DiscreteParam(eParamLoopStartPoint - Base::kParameterCount, "LoopStartPoint", N, 1.0f,
                      1.0f),
        SwitchParam(eParamEnvMode - Base::kParameterCount, "EnvMode").StartPlain(1.0f),
    }};
    static_assert(IsWellFormedParamTable(kOwnParams));
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<MultiPointEnvelope>)
    {
        return Base::TableParameterCount(std::type_identity<Base>{}) +
               static_cast<uint32_t>(kOwnParams.size());
    }
    static constexpr float kSustainShift = 0.05f;

    explicit MultiPointEnvelope(std::string inName = "MultiPointEnvelope",
                                std::span<const float> inSyncedRates = {})
        : Base(std::move(inName), inSyncedRates, static_cast<uint32_t>(kOwnParams.size()), false)
    {
        this->AddParams(kOwnParams);
        this->mParams[IGenerator::eParamMode].SetPlain(0.0f);
        this->MarkAllParamsChanged(true);
    }
    ~MultiPointEnvelope() override = default;
    MultiPointEnvelope(const MultiPointEnvelope&) = default;
    MultiPointEnvelope& operator=(const MultiPointEnvelope&) = default;

    // Back to the start and stopped until a gate restarts it.
    void Reset(bool inHard) override
    {
        IGenerator::Reset(inHard);
        this->mSmoother.ResetTo(this->mHelper.EvaluateAt(0.0f, -1.0f));
        this->SetStopped(true);
    }

    void Restart() override
    {
        Base::Restart();
        mReleaseStart = 0.0f;
        mWrapPending = false;
        mReleasing = false;
    }

    bool PrepareBlock(ModuleProcessContext& ioContext) override
    {
        auto& params = this->mParams;
        if (this->IsParamChanged(eParamEnvMode) || this->IsParamChanged(IGenerator::eParamMode))
        {
            mSustainMode = params[eParamEnvMode].GetPlainValue() > 0.5f &&
                           params[IGenerator::eParamMode].GetPlainValue() == 0.0f;
            this->mHelper.SetSustainShift(mSustainMode ? kSustainShift : 0.0f);
        }
        if (!mSustainMode)
            return Base::PrepareBlock(ioContext);

        // A sustain point moved while the envelope holds on it takes the held phase along.
        const uint32_t q = SustainIndex();
        Helper& helper = this->mHelper;
        const float before = q <= helper.GetLastPoint() ? helper.GetPointX(q) : 0.0f;
        const float newPosition =
            params[IGenerator::kParameterCount + Helper::ePointX + q].GetPlainValue();
        const bool follow = before != newPosition && IsGateOn() && mLastPhase == before &&
                            before != 0.0f && before + kSustainShift < 1.0f;

        Base::PrepareBlock(ioContext);

        const float sustainX = q <= helper.GetLastPoint() ? helper.GetPointX(q) : 0.0f;
        if (follow)
            mLastPhase = sustainX;

        if (this->IsParamChanged(IGenerator::eParamGateIn) && !IsGateOn())
        {
            const bool passed =
                !this->mSynced && this->GetCurrentPhase() > static_cast<double>(sustainX);
            if (!passed)
            {
                if (q + 1 == N)
                    this->SetStopped(true);
                else
                    this->SetCurrentPhase(sustainX);
            }
            mReleasing = true;
            mWrapPending = false;
            float value = this->mCurrentValue;
            if (params[IGenerator::kParameterCount + Helper::eBipolar].GetPlainValue() >= 0.5f)
                value = (value + 1.0f) * 0.5f;
            mReleaseStart = value;
        }
        return true;
    }

    // With no value changed, PrepareBlock changes nothing: a held sustain point only follows a
    // moved one (a phase held on it stays where it is).
    bool PrepareSteadyBlock(ModuleProcessContext& ioContext) override
    {
        return Base::PrepareSteadyBlock(ioContext);
    }

    bool GenerateBlock(ModuleProcessContext& ioContext) override
    {
        if (!mSustainMode)
            return Base::GenerateBlock(ioContext);

        const uint32_t steps = std::min(ioContext.numFrames, this->mSteps.capacity);
        const float scale = this->ScaleFor(ioContext);
        if (this->RestsAsBefore(ioContext, steps, scale))
        {
            // A rest held on the sustain point puts the clock back on it as that block did.
            if (mHeldRest)
                this->SetCurrentPhase(mLastPhase);
            return true;
        }
        const uint32_t valueBefore = std::bit_cast<uint32_t>(this->mCurrentValue);
        const uint32_t lastPhaseBefore = std::bit_cast<uint32_t>(mLastPhase);
        const bool stoppedBefore = this->mStopped;
        const bool wrapBefore = mWrapPending;
        float* out = this->ClearOutput(ioContext, steps);
        Helper& helper = this->mHelper;
        helper.SetScale(scale);

        auto& params = this->mParams;
        const uint32_t q = SustainIndex();
        const uint32_t last = static_cast<uint32_t>(helper.GetLastPoint());
        const float g = q <= last ? helper.GetPointX(q) : 0.0f;
        const float m = helper.GetPointX(last);
        const bool loopOn = params[eParamLoopOn].GetPlainValue() > 0.5f;
        const float loopStartValue = params[eParamLoopStartPoint].GetPlainValue();
        const bool loopToSustain = loopStartValue == params[eParamSustainPoint].GetPlainValue();
        const uint32_t loopStart =
            std::min(static_cast<uint32_t>(std::max(loopStartValue, 1.0f)) - 1u, last);
        const float loopX = helper.GetPointX(loopStart);
        const float releaseEnd = q + 1 <= last ? helper.GetPointX(q + 1) : m;
        const bool gateOn = IsGateOn();

        bool phaseKept = false;
        bool wrappedThisBlock = false;
        // The wrap deferred from the previous block (whose phase was kept 0.05 early) moves the
        // whole of this block's phase run.
        float deferredShift = 0.0f;
        if (mWrapPending && gateOn && steps > 0)
        {
            deferredShift = loopX + kSustainShift - g;
            mWrapPending = false;
            wrappedThisBlock = true;
            phaseKept = true;
        }
        for (uint32_t i = 0; i < steps; ++i)
        {
            float t = this->mSteps.phase[i] + deferredShift;
            bool holding = false;
            if (gateOn && (t >= g || mWrapPending))
            {
                if (!loopOn)
                {
                    t = g;
                    holding = true;
                }
                else if (loopToSustain)
                {
                    t = g;
                }
                else if (mWrapPending)
                {
                    t = mLastPhase;
                }
                else if (g == 1.0f - kSustainShift && !wrappedThisBlock)
                {
                    t = t - kSustainShift;
                    mWrapPending = true;
                }
                else
                {
                    t = loopX + (t - g);
                    wrappedThisBlock = true;
                }
                phaseKept = true;
            }
            if (t > m)
            {
                this->SetStopped(true);
                t = m;
            }

            float target;
            if (holding || mWrapPending)
            {
                target = helper.PointOutputValue(q);
                this->template WriteReadBack<FeedbackNextPoint()>(static_cast<float>(q));
                this->template WriteReadBack<FeedbackPosition()>(0.0f);
                if (!mWrapPending)
                    t = g;
            }
            else if (this->mStopped)
            {
                target = helper.EvaluateAt(q + 1 == N ? t : m, -1.0f);
            }
            else if (mReleasing && t < releaseEnd)
            {
                target = helper.EvaluateAt(t, mReleaseStart);
            }
            else
            {
                target = helper.EvaluateAt(t, -1.0f);
            }
            this->MoveTowards(target);
            if (out != nullptr)
                out[i] = this->mCurrentValue;
            mLastPhase = t;
        }
        this->template WriteReadBack<Base::eParamGateOut>(this->mStopped ? 0.0f : 1.0f);
        this->UpdateOutputValue();
        if (phaseKept)
            this->SetCurrentPhase(mLastPhase);
        // A block that moved the clock's phase, or that starts or ends a pending wrap, is no
        // model for the next; one held on the sustain point where the last one held is, the
        // clock then stepping from that point each block.
        mHeldRest = phaseKept && !wrappedThisBlock && !this->mStopped &&
                    std::bit_cast<uint32_t>(mLastPhase) == lastPhaseBefore;
        this->KeepRest(steps, scale, valueBefore,
                       (!phaseKept || mHeldRest) && !wrapBefore && !mWrapPending &&
                           stoppedBefore == this->mStopped);
        return true;
    }

    bool IsSustainMode() const { return mSustainMode; }
    bool IsReleasing() const { return mReleasing; }
    bool IsWrapPending() const { return mWrapPending; }
    float GetReleaseStart() const { return mReleaseStart; }

private:
    static constexpr uint32_t FeedbackNextPoint()
    {
        return IGenerator::kParameterCount + Helper::eFeedbackNextPoint;
    }
    static constexpr uint32_t FeedbackPosition()
    {
        return IGenerator::kParameterCount + Helper::eFeedbackPositionInSegment;
    }
    uint32_t SustainIndex()
    {
        const float point = this->mParams[eParamSustainPoint].GetPlainValue();
        return std::min(static_cast<uint32_t>(std::max(point, 1.0f)) - 1u, N - 1);
    }
    bool IsGateOn() { return this->mParams[IGenerator::eParamGateIn].GetPlainValue() > 0.5f; }

    bool mSustainMode = false;
    bool mReleasing = false;
    float mReleaseStart = 0.0f;
    bool mWrapPending = false;
    float mLastPhase = 0.0f;
    // The last block kept the clock on mLastPhase and changed nothing else (a rest after it
    // keeps it there too).
    bool mHeldRest = false;
};
} // namespace Talvesk::dsp
