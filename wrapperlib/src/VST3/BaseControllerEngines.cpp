// The audio side: supported rates, processing set-up, the slot-0 render lock, data pushes and
// the engine transitions of a preset load.
#include "wrapperlib/src/VST3/BaseController.h"

#include <array>

#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

bool BaseController::GetSupportedSampleRates(float& outLowest, float& outHighest) const
{
    if (!mHosts)
        return true;
    outLowest = mHosts->mAudio.GetMinimumSampleRate();
    outHighest = mHosts->mAudio.GetMaximumSampleRate();
    return mHosts->mAudio.IsSampleRateSupported();
}

void BaseController::AfterInitializeHostKind()
{
    // "DigitalPerformer" gets no MIDI output from the plug-in.
    constexpr int kDigitalPerformerKind = 14;
    ProcessDataManager* data = mHosts->mAudio.GetProcessDataManager();
    if (data != nullptr && mHostKind == kDigitalPerformerKind)
        data->GetHostMidiOutput().mEnabled = false;
}

bool BaseController::LockSlotZeroRenderHook(int /*inTimeoutMs*/)
{
    if (!mHosts->mAudio.HasProcessorManager())
        return false;
    // The audio side's lock wait is bounded itself (its lock wait limit).
    const bool taken = mHosts->mAudio.LockSlot(0, true);
    if (!taken)
        TLOG("init", eLogError, "slot 0 render lock not taken: the audio thread kept it");
    return taken;
}

void BaseController::UnlockSlotZeroRenderHook()
{
    mHosts->mAudio.LockSlot(0, false);
}

bool BaseController::PushParamDataHook(uint32_t inParamId, const void* inData, uint32_t inSize,
                                       bool& outAvailable)
{
    ProcessDataManager* data = mHosts->mAudio.GetProcessDataManager();
    outAvailable = data != nullptr && mHosts->mAudio.HasProcessorManager();
    if (!outAvailable)
        return false;
    return data->PushParamDataToProcessorFromUIThread(inParamId, inData, inSize);
}

bool BaseController::InitProcessing()
{
    return mHosts->mAudio.InitProcessing();
}

void BaseController::SetSmoothPresetTransition(bool inOn)
{
    if (mHosts)
        mHosts->mAudio.SetSmoothPresetTransition(inOn);
}

ProcessDataManager* BaseController::GetProcessDataManager() const
{
    return mHosts ? mHosts->mAudio.GetProcessDataManager() : nullptr;
}

bool BaseController::HasProcessorManager() const
{
    return mHosts && mHosts->mAudio.HasProcessorManager();
}

bool BaseController::HasMixer() const
{
    return mHosts && mHosts->mAudio.HasMixer();
}

// --- Engine transitions of a preset load ---------------------------------------------------------

bool BaseController::SlotEngineNeedsPreload(uint32_t inSlot, uint32_t inInstrumentId)
{
    return mHosts && mHosts->mAudio.NeedsEnginePreload(inSlot, inInstrumentId);
}

uint32_t BaseController::GetSlotEngineInstrument(uint32_t inSlot) const
{
    return mHosts ? mHosts->mAudio.GetEngineInstrument(inSlot) : 0;
}

void BaseController::ReleaseSlotEngine(uint32_t inSlot)
{
    if (mHosts)
        mHosts->mAudio.ReleaseSlotEngine(inSlot);
}

void BaseController::PreloadSlotEngine(uint32_t inSlot, uint32_t inInstrumentId)
{
    if (mHosts)
        mHosts->mAudio.PreloadSlotEngine(inSlot, inInstrumentId);
}

bool BaseController::IsEngineCacheInUse() const
{
    return mHosts && mHosts->mAudio.IsEngineCacheInUse();
}

bool BaseController::IsEngineSwappingEnabled() const
{
    return mHosts && mHosts->mAudio.IsEngineSwappingEnabled();
}

void BaseController::DiscardWaitingEngines()
{
    if (mHosts)
        mHosts->mAudio.DiscardWaitingEngines();
}

void BaseController::FadeOutSlot(uint32_t inSlot)
{
    if (mHosts && !mRestoringState)
        mHosts->mAudio.FadeOutSlot(inSlot);
}

void BaseController::ClearFadeMark(uint32_t inSlot)
{
    if (mHosts)
        mHosts->mAudio.ClearFadeMark(inSlot);
}

void BaseController::SetTransitionWaitLimitsMs(int32_t inSwap, int32_t inMute)
{
    if (mHosts)
        mHosts->mAudio.SetSwapWaitLimitsMs(inSwap, inMute);
}

void BaseController::FinishEngineSwaps()
{
    if (mHosts)
        mHosts->mAudio.FinishEngineSwaps();
}

void BaseController::SwapSlotEngine(uint32_t inSlot, uint32_t inInstrumentId, bool inAsync)
{
    if (mHosts)
        mHosts->mAudio.SwapSlotEngine(inSlot, inInstrumentId, inAsync);
}

void BaseController::SwapAllEngines(const std::array<uint32_t, 3>& inInstruments, bool inAsync)
{
    if (mHosts)
        mHosts->mAudio.SwapAllEngines(inInstruments, inAsync);
}

void BaseController::LockSlot(uint32_t inSlot, bool inLock)
{
    if (mHosts)
        mHosts->mAudio.LockSlot(inSlot, inLock);
}

void BaseController::PrepareSlotForInstrument(uint32_t inSlot, uint32_t inInstrumentId)
{
    LoadInstrumentInSlot(inSlot, inInstrumentId);
    if (mHosts && IsEngineCacheInUse())
        mHosts->mAudio.PrepareSlotForInstrument(inSlot, inInstrumentId);
}
} // namespace Talvesk::WrapperLib
