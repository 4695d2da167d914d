#pragma once
// Building blocks of the compressors.
//
// - DynamicsTools::SmootherAR: two-channel attack/release one-pole follower.
// - DynamicsTools::SmootherFixed: two-channel one-pole follower with one fixed time constant.
// - FastDbToGain / FastGainToDb: cheap single-precision conversions for per-sample gain code.
// - DynamicsGainLine: a delay line whose past samples can be lowered in place (lookahead ramps).
// - DynamicsModuleInterface: the compressors' module template. It is a container whose members
//   are the smoothers (they own no parameters, so every identifier is an own parameter), puts
//   "ConfOnlyComputeGain" at index 0, binds parameters to smoother coefficients through a list
//   of inline-stored actions, and splits the audio pass into computing a gain per frame and
//   applying it to the input (skipped when the module writes finished audio itself).
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/effects/DelayLine.h"
#include "processorsdk/tools/dsp/effects/DynamicsStackFunction.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::dsp
{
namespace DynamicsTools
{
// Coefficient of a one-pole follower with time inMs milliseconds: 1 for a time of 0 or below.
inline float TimeCoefficient(float inMs, float inSampleRate)
{
    if (!(inMs > 0.0f) || !(inSampleRate > 0.0f))
        return 1.0f;
    return 1.0f - std::exp(-1.0f / (inMs * 0.001f * inSampleRate));
}

// Attack/release follower, one state per channel. As a container member it owns no
// parameters; Initialize and Reconfigure clear its states.
class SmootherAR
{
public:
    static constexpr uint32_t kParameterCount = 0;

    void SetAttack(float inMs, float inSampleRate) { attack = TimeCoefficient(inMs, inSampleRate); }
    void SetRelease(float inMs, float inSampleRate)
    {
        release = TimeCoefficient(inMs, inSampleRate);
    }
    void Clear() { state = {0.0f, 0.0f}; }

    // Rises with the attack coefficient, falls with the release one.
    float LevelStep(uint32_t inChannel, float inValue)
    {
        float& s = state[inChannel];
        if (inValue > s)
            s += (inValue - s) * attack;
        else if (inValue < s)
            s += (inValue - s) * release;
        return s;
    }
    // Attack while the magnitude grows, release otherwise (signed gain changes).
    float MagnitudeStep(uint32_t inChannel, float inValue)
    {
        float& s = state[inChannel];
        const float c = std::fabs(inValue) > std::fabs(s) ? attack : release;
        s += (inValue - s) * c;
        return s;
    }

    // Container hooks.
    void Initialize(float /*inSampleRate*/, uint32_t /*inBlockSize*/) { Clear(); }
    void Flush() {}
    void Reconfigure(bool /*inHard*/) { Clear(); }

    float attack = 1.0f;
    float release = 1.0f;
    std::array<float, 2> state{};
};

// One-pole follower with a fixed time constant in seconds.
class SmootherFixed
{
public:
    static constexpr uint32_t kParameterCount = 0;

    void Init(float inSampleRate)
    {
        sampleRate = inSampleRate;
        coefficient = (timeConstant > 0.0f && inSampleRate > 0.0f)
                          ? 1.0f - std::exp(-1.0f / (timeConstant * inSampleRate))
                          : 1.0f;
        Clear();
    }
    void Clear() { state = {0.0f, 0.0f}; }
    float Step(uint32_t inChannel, float inValue)
    {
        float& s = state[inChannel];
        s += (inValue - s) * coefficient;
        return s;
    }

    void Initialize(float inSampleRate, uint32_t /*inBlockSize*/) { Init(inSampleRate); }
    void Flush() {}
    void Reconfigure(bool /*inHard*/) { Clear(); }

    float timeConstant = 10.0f;
    float coefficient = 0.0f;
    float sampleRate = 48000.0f;
    std::array<float, 2> state{};
};
} // namespace DynamicsTools

// 10^(dB/20) by a rational approximation of 2^p (relative error about 2e-5). The exponent is
// kept inside the float range so that any input gives a finite, non-negative result.
inline float FastDbToGain(float inDb)
{
    const float p = inDb * 0.1660964f;
    const float offset = p < 0.0f ? 1.0f : 0.0f;
    const float c = std::clamp(p, -126.0f, 127.0f);
    const float z = c - std::trunc(c) + offset;
    const float bits =
        8388608.0f * (c + 121.2740575f + 27.7280233f / (4.84252568f - z) - 1.49012907f * z);
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}

// Four-lane form of FastDbToGain.
inline void FastDbToGain4(const float* inDb, float* outGain)
{
    for (int j = 0; j < 4; ++j)
    {
        const float p = 0.05f * inDb[j] * 3.321928f;
        const float offset = p < 0.0f ? 1.0f : 0.0f;
        const float c = std::clamp(p, -126.0f, 127.0f);
        const float z = c - std::trunc(c) + offset;
        const float bits =
            8388608.0f * (c + 121.2740575f + 27.7280233f / (4.84252568f - z) - 1.49012907f * z);
        outGain[j] = std::bit_cast<float>(static_cast<uint32_t>(bits));
    }
}

// 20 log10(x) for x > 0 by a rational approximation of log2 (error about 1e-4 dB). Callers add
// 1e-10 so that silence reads about -200 dB.
inline float FastGainToDb(float inGain)
{
    const auto bits = std::bit_cast<uint32_t>(inGain);
    const float y = static_cast<float>(bits) * 1.1920928955078125e-7f;
    const float m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f000000u);
    const float log2 = y - 124.22551499f - 1.498030302f * m - 1.72587999f / (0.3520887068f + m);
    return log2 * 6.0206003f;
}

inline void FastGainToDb4(const float* inGain, float* outDb)
{
    for (int j = 0; j < 4; ++j)
    {
        const auto bits = std::bit_cast<uint32_t>(inGain[j]);
        const float y = static_cast<float>(bits) * 1.1920928955078125e-7f;
        const float m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f000000u);
        const float log2 = y - 124.22551499f - 1.498030302f * m - 1.72587999f / (0.3520887068f + m);
        outDb[j] = log2 * 0.30103f * 20.0f;
    }
}

// A delay line whose past samples can be overwritten, for lookahead gain ramps.
class DynamicsGainLine : public DelayLineBase<float>
{
public:
    // Lookahead ramp after inNewest was written: for delays l = 2 .. inLength, the value on the
    // straight line from inOldest (delay inLength + 1) to inNewest (delay 1) replaces the
    // stored one while the stored one lies above it; the first one not above ends the ramp.
    void RampDown(int32_t inLength, float inOldest, float inNewest)
    {
        if (inLength < 2 || mSize <= 0)
            return;
        const float step = 1.0f / static_cast<float>(inLength);
        if (mUnwrittenStart < mUnwrittenEnd)
        {
            // Before the first wrap: go through the region-aware accessors.
            for (int32_t l = 2; l <= inLength; ++l)
            {
                const float r =
                    inOldest + (inNewest - inOldest) * (1.0f - static_cast<float>(l - 1) * step);
                if (!(Read(l) > r))
                    return;
                StoreAt(l, r);
            }
            return;
        }
        // Every position holds a written sample: walk the storage backwards directly.
        int32_t q = Fold(static_cast<int64_t>(mWritePosition) - 2);
        for (int32_t l = 2; l <= inLength; ++l)
        {
            const float r =
                inOldest + (inNewest - inOldest) * (1.0f - static_cast<float>(l - 1) * step);
            if (!(mData[q] > r))
                return;
            mData[q] = r;
            if (--q < 0)
                q += mSize;
        }
    }

    // Stores inValue at delay inDelay. A position inside the unwritten region leaves it: the
    // shorter side of the region between it and the region's end is written with the fill
    // value, so every other unwritten position still reads as the fill value.
    void StoreAt(int32_t inDelay, float inValue)
    {
        if (mSize <= 0)
            return;
        const int32_t q = Fold(static_cast<int64_t>(mWritePosition) - inDelay);
        mData[q] = inValue;
        if (q < mUnwrittenStart || q >= mUnwrittenEnd)
            return;
        if (q - mUnwrittenStart <= mUnwrittenEnd - q - 1)
        {
            std::fill(mData + mUnwrittenStart, mData + q, mFillValue);
            mUnwrittenStart = q + 1;
        }
        else
        {
            std::fill(mData + q + 1, mData + mUnwrittenEnd, mFillValue);
            mUnwrittenEnd = q;
        }
    }
};

// Record 0 of every compressor's table.
inline constexpr ParamRecord kOnlyComputeGainRecord = IdentityParam(0, "ConfOnlyComputeGain");

// The compressors' module template over a list of smoother member types.
template <typename... Smoothers>
class DynamicsModuleInterface : public ModuleContainer<Smoothers...>
{
    using Base = ModuleContainer<Smoothers...>;

public:
    using ParamAction = stlutils::stack_function<void(float), 128>;
    static constexpr uint32_t kOnlyComputeGain = 0;

    // Records: "ConfOnlyComputeGain" (unmapped, 0) at index 0, then inDerivedParams in order.
    DynamicsModuleInterface(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                            std::vector<ModuleParam> inDerivedParams)
        : Base(std::move(inName), inNumInputs, inNumOutputs,
               WithOnlyComputeGain(std::move(inDerivedParams)))
    {
    }
    // Records from the module's whole table, record 0 being kOnlyComputeGainRecord.
    DynamicsModuleInterface(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                            std::span<const ParamRecord> inTable)
        : Base(std::move(inName), inNumInputs, inNumOutputs, MakeParamsAtBuild(inTable))
    {
        ApplyParamStarts(*this, inTable, Base::kChildParameterCount);
    }
    // Actions point into the module itself: a copy would drive the original's smoothers.
    DynamicsModuleInterface(const DynamicsModuleInterface&) = delete;
    DynamicsModuleInterface& operator=(const DynamicsModuleInterface&) = delete;
    ~DynamicsModuleInterface() override = default;

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) final
    {
        DynamicsSetProcessingSetup(inSampleRate, inBlockSize);
    }
    void Reset(bool /*inHard*/) final { DynamicsReset(); }

    bool PrepareBlock(ModuleProcessContext& ioContext) final
    {
        const bool result = DynamicsPrepareBlock(ioContext);
        if (this->IsOwnParamChanged(kOnlyComputeGain))
            mOnlyComputeGain = this->GetOwnParam(kOnlyComputeGain).GetNormalized() > 0.5f;
        for (Action& action : mActions)
        {
            if (this->IsOwnParamChanged(action.param))
                action.call(this->GetOwnParam(action.param).GetPlainValue());
        }
        return result;
    }

    bool ProcessBlock(ModuleProcessContext& ioContext) final
    {
        ComputeGain(ioContext);
        if (!mOnlyComputeGain)
        {
            const uint32_t frames = ioContext.numFrames;
            for (uint32_t c = 0; c < mMultiplyChannels; ++c)
            {
                const float* in = ioContext.Input(c);
                float* out = ioContext.Output(c);
                if (in == nullptr || out == nullptr)
                    continue;
                for (uint32_t k = 0; k < frames; ++k)
                    out[k] *= in[k];
            }
        }
        PostComputeGain(ioContext);
        return true;
    }

    bool IsOnlyComputeGain() const { return mOnlyComputeGain; }
    uint32_t GetMultiplyChannelCount() const { return mMultiplyChannels; }
    uint32_t GetNumActions() const { return static_cast<uint32_t>(mActions.size()); }

protected:
    virtual void DynamicsSetProcessingSetup(float inSampleRate, uint32_t inBlockSize) = 0;
    virtual void DynamicsReset() = 0;
    virtual bool DynamicsPrepareBlock(ModuleProcessContext& ioContext) = 0;
    // Writes one value per frame into each output it uses (a gain, or finished audio).
    virtual void ComputeGain(ModuleProcessContext& ioContext) = 0;
    virtual void PostComputeGain(ModuleProcessContext& /*ioContext*/) {}

    // Construction only: the list is filled before the first block and never grows after.
    void AddParamAction(uint32_t inParam, ParamAction inAction)
    {
        mActions.push_back(Action{inParam, std::move(inAction)});
    }

    float Plain(uint32_t inId) { return this->GetOwnParam(inId).GetPlainValue(); }
    float Normalized(uint32_t inId) { return this->GetOwnParam(inId).GetNormalized(); }
    bool Changed(uint32_t inId) const { return this->IsOwnParamChanged(inId); }
    // The plain value, moved by the first sample of input inChannel when it is connected.
    float Modulated(const ModuleProcessContext& inContext, uint32_t inId, uint32_t inChannel)
    {
        ModuleParam& param = this->GetOwnParam(inId);
        if (IsModulationConnected(inContext, inChannel))
            return param.GetModulatedValue(inContext.inputs[inChannel][0]);
        return param.GetPlainValue();
    }

    uint32_t mMultiplyChannels = 2;

private:
    struct Action
    {
        uint32_t param = 0;
        ParamAction call;
    };

    static std::vector<ModuleParam> WithOnlyComputeGain(std::vector<ModuleParam> inDerived)
    {
        std::vector<ModuleParam> params;
        params.reserve(inDerived.size() + 1);
        params.push_back(MakeParam(kOnlyComputeGainRecord));
        for (ModuleParam& param : inDerived)
            params.push_back(std::move(param));
        return params;
    }

    std::vector<Action> mActions;
    bool mOnlyComputeGain = false;
};

// Parameter records as the compressors declare them (construction only).
namespace DynamicsParams
{
inline ModuleParam Unmapped(std::string inName)
{
    return ModuleParam(std::move(inName));
}
inline ModuleParam Linear(std::string inName, float inMin, float inMax)
{
    return ModuleParam(std::move(inName), ModuleParam::eKindLinear, inMin, inMax, 1.0f);
}
inline ModuleParam Exponential(std::string inName, float inMin, float inMax, float inShape)
{
    return ModuleParam(std::move(inName), 4, inMin, inMax, inShape);
}
inline ModuleParam Switch(std::string inName)
{
    return ModuleParam(std::move(inName), 2u, 0.0f, 1.0f);
}
} // namespace DynamicsParams
} // namespace Talvesk::dsp
