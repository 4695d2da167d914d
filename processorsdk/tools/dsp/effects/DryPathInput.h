#pragma once
// For an effect that holds audio: the unramped input pair of a cleared start. A switchable slot
// brings such an effect in by ramping its input, so its delay lines and tanks fill from silence
// and the first echo grows in; only what enters that memory may rise, though. While a start
// ramp runs the slot hands the effect its input as it was, and the effect mixes that into its
// dry path, which then keeps its level through the slot's own fade.
#include <cstdint>

namespace Talvesk::dsp
{
class DryPathInput
{
public:
    // inLeft and inRight are the block's inputs 0 and 1 before the ramp, inRamp the ramp (the
    // context's inputs are these times it). All null: the context's inputs are the input.
    void SetDryInputs(const float* inLeft, const float* inRight, const float* inRamp)
    {
        mDry[0] = inLeft;
        mDry[1] = inRight;
        mRamp = inRamp;
    }
    void ForwardDryInputs(DryPathInput& outChild) const
    {
        outChild.SetDryInputs(mDry[0], mDry[1], mRamp);
    }

protected:
    // Channel inChannel (0 or 1) of the dry path: the unramped input while a start ramp runs,
    // otherwise inOwn (the context's input).
    const float* DryInput(uint32_t inChannel, const float* inOwn) const
    {
        return mRamp != nullptr && mDry[inChannel] != nullptr ? mDry[inChannel] : inOwn;
    }
    // The running start ramp when both unramped channels are known, or null.
    const float* StartRamp() const
    {
        return mDry[0] != nullptr && mDry[1] != nullptr ? mRamp : nullptr;
    }

private:
    const float* mDry[2] = {nullptr, nullptr};
    const float* mRamp = nullptr;
};
} // namespace Talvesk::dsp
