#pragma once
// One band of the parametric equaliser: a second-order state-variable filter in
// topology-preserving (trapezoidal, zero-delay feedback) form for two channels whose low-,
// band- and high-pass outputs are mixed into one of six responses. Coefficients are ramped
// linearly across a block (or applied at once after a state clear), so sweeps do not step.
#include "processorsdk/tools/dsp/BlockBuffers.h"

#include <array>
#include <cstdint>

namespace Talvesk::dsp
{
// Band responses ("Mode" values).
enum EEqBandType : int32_t
{
    kEqLowPass = 0,
    kEqBandPass = 1,
    kEqHighPass = 2,
    kEqLowShelf = 3,
    kEqBell = 4,
    kEqHighShelf = 5,
};

// One band: the state-variable filter with ramped coefficients for two channels.
class ParamEqBand
{
public:
    // Not while processing.
    void SetBlockSize(uint32_t inBlockSize);
    // Type t, gain A (amplitude, the shelf or bell reaches A^2), normalised frequency f
    // (cycles per sample) and damping input k = 1/Q.
    void SetCoefficients(int32_t inType, float inGain, float inFrequency, float inDamping);
    // Fills the per-sample coefficient buffers of the coming block.
    void UpdateRamps();
    float ProcessSample(float inX, uint32_t inIndex, uint32_t inChannel)
    {
        const float r = mR.buffer[inIndex];
        const float g = mG.buffer[inIndex];
        const float h = mHBuffer[inIndex];
        float& s1 = mS1[inChannel];
        float& s2 = mS2[inChannel];
        const float hp = (inX - (2.0f * r + g) * s1 - s2) * h;
        const float bp = s1 + g * hp;
        s1 = bp + g * hp;
        const float lp = s2 + g * bp;
        s2 = lp + g * bp;
        return mLP.buffer[inIndex] * lp + mBP.buffer[inIndex] * bp + mHP.buffer[inIndex] * hp;
    }
    // Zeroes both channels' state; the next coefficients apply without a ramp.
    void ClearState();

    // Current (block-end) coefficient values.
    float GetR() const { return mR.current; }
    float GetG() const { return mG.current; }
    float GetH() const { return mH; }
    float GetLP() const { return mLP.current; }
    float GetBP() const { return mBP.current; }
    float GetHP() const { return mHP.current; }
    float GetGScale() const { return mGScale; }
    float GetGBase() const { return mGBase; }
    float GetState(uint32_t inChannel, uint32_t inWhich) const
    {
        return inWhich == 0 ? mS1[inChannel] : mS2[inChannel];
    }

private:
    struct Ramped
    {
        float current = 1.0f;
        float previous = 1.0f;
        float* buffer = nullptr;
        bool rampFlag = true;
    };
    // Answers whether the buffer holds a ramp this block; inStopped tells a ramp that ended.
    bool Update(Ramped& ioValue, bool& outStopped);

    int32_t mType = 0;
    float mGain = 0.0f;
    float mFrequency = 0.0f;
    float mDamping = 0.0f;
    bool mTypeSet = false;
    bool mGainSet = false;
    bool mFrequencySet = false;
    bool mDampingSet = false;
    float mGScale = 1.0f;
    float mGBase = 1.0f;
    Ramped mR;
    Ramped mG;
    Ramped mLP;
    Ramped mBP;
    Ramped mHP;
    float mH = 1.0f;
    float* mHBuffer = nullptr;
    bool mSnap = true;
    std::array<float, 2> mS1{};
    std::array<float, 2> mS2{};
    uint32_t mBlockSize = 1;
    float mInvBlockSize = 1.0f;
    PageBlockStorage mStorage; // out of memory in the slots that run no equaliser
};
} // namespace Talvesk::dsp
