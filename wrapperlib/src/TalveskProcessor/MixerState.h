#pragma once
// The controller's per-block record of engine transitions and fades, handed to the plug-ins
// mixer by reference on the audio thread. The controller sets phases, fade kinds and gains
// before each block and lowers the gains after it; the mixer only starts fades, promotes slots
// from phase 1 to 2 and reports readiness.
#include <cstdint>

namespace Talvesk::WrapperLib
{
struct MixerState
{
    // 0 none, 1 switch at the first note, 2 play both.
    int32_t mTransitionMode = 0;
    // Per slot: 0 the active engine alone, 1 the outgoing engine alone, 2 both.
    int32_t mSlotPhase[3] = {};
    float mFadeGain[3] = {};
    // Per slot: 0 no fade, 1 fast, 2 slow.
    int32_t mFadeKind[3] = {};
    float mFastFadeStep = 0.004535147f;   // 1/220.5: 5 ms at 44.1 kHz
    float mSlowFadeStep = 1.1337868e-05f; // 1/88200: 2 s at 44.1 kHz
    uint8_t mRenderPartsInParallel = 0;
    uint8_t mPromotePending = 0;
    uint8_t mWaitForAsyncLoad = 0;
    uint8_t mSlotReady[3] = {};
    uint8_t mSlotLoading[3] = {};
    // Held notes of slot 0's outgoing engine: note n is bit n % 64 of word n / 64.
    uint64_t mHeldNotes[2] = {};
    int32_t mHeldNoteCount = 0;
    int32_t mFadeRequest = 0;
    int32_t mHostKind = 0;
};
} // namespace Talvesk::WrapperLib
