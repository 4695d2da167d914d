/*
 * Turns a band's type, gain, frequency and damping into filter coefficients and spreads each
 * change over one block. SetBlockSize comes first, since it supplies the buffers. For a block,
 * SetCoefficients computes the targets, UpdateRamps writes them out per sample, and ProcessSample
 * then reads them by index. The shared mSnap flag makes the next targets apply without a ramp.
 */
#include "processorsdk/tools/dsp/ParamEqBand.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
void ParamEqBand::SetBlockSize(uint32_t inBlockSize)
{
    mBlockSize = inBlockSize > 0 ? inBlockSize : 1;
    mInvBlockSize = 1.0f / static_cast<float>(mBlockSize);
    std::array<float*, 6> channels{};
    AllocateBlockBuffers<6>(inBlockSize, mStorage, channels.data());
    mR.buffer = channels[0];
    mG.buffer = channels[1];
    mHBuffer = channels[2];
    mLP.buffer = channels[3];
    mBP.buffer = channels[4];
    mHP.buffer = channels[5];
    // The buffers start empty: the next update fills every one of them.
    for (Ramped* value : {&mR, &mG, &mLP, &mBP, &mHP})
        value->rampFlag = true;
    mSnap = true;
}

void ParamEqBand::ClearState()
{
    mS1.fill(0.0f);
    mS2.fill(0.0f);
    mSnap = true;
}

void ParamEqBand::SetCoefficients(int32_t inType, float inGain, float inFrequency, float inDamping)
{
    // The Set flags make the first call count as a change even when an argument equals the zero
    // default.
    const bool typeChanged = !mTypeSet || inType != mType;
    const bool gainChanged = !mGainSet || inGain != mGain;
    const bool freqChanged = !mFrequencySet || inFrequency != mFrequency;
    const bool dampingChanged = !mDampingSet || inDamping != mDamping;
    mType = inType;
    mGain = inGain;
    mFrequency = inFrequency;
    mDamping = inDamping;
    mTypeSet = mGainSet = mFrequencySet = mDampingSet = true;

    if (typeChanged)
    {
        mS1.fill(0.0f);
        mS2.fill(0.0f);
        // Without the snap the output mix would glide from the old response to the new one over a
        // block.
        mSnap = true;
    }

    const float a = inGain;
    const float k = inDamping;
    bool gChanged = false;
    bool rChanged = false;
    if (typeChanged || gainChanged || dampingChanged)
    {
        float lp = 1.0f;
        float bp = 0.0f;
        float hp = 0.0f;
        float scale = 1.0f;
        switch (inType)
        {
        case kEqLowPass:
            lp = 1.0f, bp = 0.0f, hp = 0.0f;
            break;
        case kEqBandPass:
            lp = 0.0f, bp = 1.0f, hp = 0.0f;
            break;
        case kEqHighPass:
            lp = 0.0f, bp = 0.0f, hp = 1.0f;
            break;
        case kEqLowShelf:
            // For a = 4 the low end gets gain 16 and the top 1, with g halved; the high shelf
            // mirrors this and doubles g.
            lp = a * a, bp = a * k, hp = 1.0f;
            scale = a > 0.0f ? 1.0f / std::sqrt(a) : 1.0f;
            break;
        case kEqBell:
            lp = 1.0f, bp = a * k, hp = 1.0f;
            break;
        case kEqHighShelf:
            lp = 1.0f, bp = a * k, hp = a * a;
            scale = std::sqrt(std::max(a, 0.0f));
            break;
        default:
            lp = 1.0f, bp = 0.0f, hp = 0.0f;
            break;
        }
        mLP.current = lp;
        mBP.current = bp;
        mHP.current = hp;
        if (scale != mGScale)
        {
            mGScale = scale;
            gChanged = true;
        }
        // The bell peaks at bp / (2r): a = 2 and k = 1 give r = 0.25 and bp = 2, so the peak is 4.
        const float r = (inType == kEqBell && a > 0.0f) ? (k * 0.5f) / a : k * 0.5f;
        if (r != mR.current)
        {
            mR.current = r;
            rChanged = true;
        }
    }
    if (freqChanged)
    {
        // A frequency of 0.25 gives 1, and the value grows steeply towards 0.5. It is kept
        // unscaled so that a gain change needs no new tangent.
        mGBase = std::tan(3.1415927f * inFrequency);
        gChanged = true;
    }
    if (gChanged)
        mG.current = mGBase * mGScale;
    if (rChanged || gChanged || typeChanged)
        mH = 1.0f / ((2.0f * mR.current + mG.current) * mG.current + 1.0f);

    if (mSnap)
    {
        // Equal previous and current leave Update nothing to ramp, and the raised flag makes it
        // fill the buffer with the constant.
        for (Ramped* value : {&mR, &mG, &mLP, &mBP, &mHP})
        {
            value->previous = value->current;
            value->rampFlag = true;
        }
        mSnap = false;
    }
}

// A change from 0 to 1 over four samples writes 0, 0.25, 0.5, 0.75; the next call without a change
// fills the buffer with 1, and later ones leave it alone.
bool ParamEqBand::Update(Ramped& ioValue, bool& outStopped)
{
    outStopped = false;
    if (ioValue.buffer == nullptr)
        return false;
    if (ioValue.current != ioValue.previous)
    {
        const float start = ioValue.previous;
        const float delta = (ioValue.current - ioValue.previous) * mInvBlockSize;
        for (uint32_t i = 0; i < mBlockSize; ++i)
            ioValue.buffer[i] = start + delta * static_cast<float>(i);
        ioValue.previous = ioValue.current;
        ioValue.rampFlag = true;
        return true;
    }
    if (ioValue.rampFlag)
    {
        std::fill(ioValue.buffer, ioValue.buffer + mBlockSize, ioValue.current);
        ioValue.rampFlag = false;
        outStopped = true;
    }
    return false;
}

void ParamEqBand::UpdateRamps()
{
    bool rStopped = false;
    bool gStopped = false;
    bool unused = false;
    const bool rRamped = Update(mR, rStopped);
    const bool gRamped = Update(mG, gStopped);
    Update(mLP, unused);
    Update(mBP, unused);
    Update(mHP, unused);
    if (mHBuffer == nullptr)
        return;
    // h is not linear in r and g, so it is worked out from their ramps sample by sample, even if
    // only one of them moves.
    if (rRamped || gRamped)
    {
        for (uint32_t i = 0; i < mBlockSize; ++i)
        {
            const float r = mR.buffer[i];
            const float g = mG.buffer[i];
            mHBuffer[i] = 1.0f / (2.0f * r * g + 1.0f + g * g);
        }
    }
    else if (rStopped || gStopped)
    {
        std::fill(mHBuffer, mHBuffer + mBlockSize, mH);
    }
}
} // namespace Talvesk::dsp
