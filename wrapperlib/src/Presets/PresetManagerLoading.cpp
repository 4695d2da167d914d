// The two steps of a preset load: step 1 on the thread that handles the request, the apply
// step on the message thread, and the "PresetLoading" frame with its preset undo step.
#include <chrono>
#include <exception>
#include <filesystem>
#include <thread>

#include <juce_events/juce_events.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/timing/ScopedTimer.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/IPresetController.h"
#include "wrapperlib/src/Presets/MessageThreadCheck.h"
#include "wrapperlib/src/Presets/PresetManager.h"

namespace Talvesk::WrapperLib
{
namespace
{
bool HasMessageManager()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

using PresetThreads::OnMessageThread;
} // namespace

bool PresetManager::LoadPreset(const PresetData& inPreset, const PresetLoadRequest& inRequest)
{
    const int32_t asyncAtStart = inRequest.mAsync;
    const uint32_t part = inRequest.mPart;
    if (OnMessageThread())
    {
        // The message thread never waits for itself.
        if (mApplyRunning.load())
        {
            PRESET_LOG(eLogError,
                       "Cannot load " << inRequest.mPath << " while a preset is being applied");
            return false;
        }
        // The request is newer than the scheduled step, which is dropped when it comes.
        if (const uint64_t pending = mPendingApply.exchange(0); pending != 0)
            TLOG("preset", eLogInfo,
                 "Load of " << inRequest.mPath << " supersedes a scheduled preset apply");
    }
    AsyncPresetLoader& loader = GetAsyncLoader();
    // The message thread never waits here: the step it would wait for runs on it.
    while (!OnMessageThread() && mPendingApply.load() != 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (mShuttingDown.load() || loader.IsStopping())
            return false;
        // A synchronous request is flushing the queue: this load is dropped.
        if (IsPresetLoaderThread() && loader.IsFlushRequested())
            return true;
    }

    std::unique_lock<std::mutex> lock(mLoadMutex);
    if (mController && mController->HasProcessorManager() && mController->IsEngineCacheInUse() &&
        mController->IsEngineSwappingEnabled())
    {
        mController->DiscardWaitingEngines();
        if (mController->IsEngineCacheInUse())
        {
            mController->FadeOutSlot(part);
            mController->ClearFadeMark(part);
        }
        mController->FinishEngineSwaps();
    }
    SetLoadRunning(true);
    mCurrentLoadMode.store(asyncAtStart != 0 ? 1 : 0);
    int32_t result = JuceTalveskLib::kPresetApplyFailed;
    try
    {
        result = mPresetLoader->ApplyLoadedPreset(inPreset, inRequest, RequirePresetParamWrapper());
    }
    catch (...)
    {
        mCurrentLoadMode.store(0);
        SetLoadRunning(false);
        throw;
    }
    mCurrentLoadMode.store(0);
    SetLoadRunning(false);
    if (result == JuceTalveskLib::kPresetApplyFailed)
        return false;
    if (result == JuceTalveskLib::kPresetApplyAbandoned)
        return true;
    if (!IsPresetVersionSupported(inPreset, static_cast<uint32_t>(GetProductInstrumentId())))
        return false;

    mPendingApply.store(inRequest.mSerial != 0 ? inRequest.mSerial : ~uint64_t{0});
    lock.unlock();
    DeferredPresetLoad load{inPreset, inRequest, asyncAtStart};
    if (!HasMessageManager() || OnMessageThread())
        return ApplyDeferredLoad(load);
    std::weak_ptr<PresetManager*> alive = mAlive;
    juce::MessageManager::callAsync(
        [alive, load = std::move(load)]
        {
            if (const std::shared_ptr<PresetManager*> manager = alive.lock())
                (*manager)->ApplyDeferredLoad(load);
        });
    return true;
}

bool PresetManager::ApplyDeferredLoad(const DeferredPresetLoad& inLoad)
{
    const PresetLoadRequest& request = inLoad.mRequest;
    const uint64_t serial = request.mSerial != 0 ? request.mSerial : ~uint64_t{0};
    // Only this step's own mark is cleared: a newer step may have scheduled itself since.
    auto clearPending = [this, serial]
    {
        uint64_t expected = serial;
        mPendingApply.compare_exchange_strong(expected, 0);
    };
    if (mApplyRunning.load())
    {
        clearPending();
        PRESET_LOG(eLogError,
                   "Preset apply of " << request.mPath << " refused: another one is running");
        return false;
    }
    if (!mController || (request.mSerial != 0 && !mPresetLoader->IsNewestRequest(request)))
    {
        clearPending();
        return true;
    }
    mApplyRunning.store(true);
    const uint32_t part = request.mPart;
    const bool async = inLoad.mAsyncAtStart == 1;
    const PresetData& preset = inLoad.mPreset;

    std::unique_lock<std::mutex> lock(mLoadMutex);
    clearPending();
    const std::string label = "Load '" + preset.mId.mName + "' Step 2";
    std::optional<Performance::ScopedTimer> timer;
    timer.emplace(label.c_str(), mController->GetPerformanceRecorder(), eLogInfo);

    bool framed = false;
    bool closed = false;
    bool locked = false;
    bool result = false;
    try
    {
        const bool cache = mController->HasProcessorManager() && mController->IsEngineCacheInUse();
        const bool swapping = cache && mController->IsEngineSwappingEnabled();
        if (swapping)
        {
            if (part != 0)
                mController->SwapSlotEngine(part, preset.mId.mInstrumentId, async);
            else
            {
                const bool multi =
                    JuceTalveskLib::IsMultiCapableInstrument(preset.mId.mInstrumentId);
                mController->SwapAllEngines({preset.mId.mInstrumentId,
                                             multi ? preset.GetSlotInstrument(1) : 0u,
                                             multi ? preset.GetSlotInstrument(2) : 0u},
                                            async);
            }
            mController->DiscardWaitingEngines();
        }
        else if (!cache)
            mController->FadeOutSlot(part);

        SetPresetLoading(true, part);
        framed = true;
        if (mController->HasMixer() && mController->HasProcessorManager())
        {
            mController->LockSlot(part, true);
            locked = true;
        }
        if (async)
            mController->MovePreparedValues(part);
        if (part == 0)
            mController->ResetMappingsForLoad();
        if (!swapping)
            mController->ClearFadeMark(part);
        mController->PrepareValueExchange(part, async);
        const bool forced = mController->RunParamForcers(part);
        mController->RefreshParamActions(part);
        mController->ReloadSamples(part);
        result = mController->SendStateToEngines(part);
        SetCurrentPreset(preset, request.mPath, part);
        mController->ReloadMappingsForPart(part);
        mController->LockSlot(part, false);
        locked = false;
        mController->SendPresetParams(part);
        CloseLoad(part, closed);
        mController->RefreshHardwareDisplay();
        if (!IsRestoringState())
            mController->NotifyHostParamValuesChanged();
        if (async && (request.mMarkModified || forced))
        {
            mIsModified = true;
            NotifyCurrentPresetChanged();
        }
        if (async)
            GetPresetBrowserController();
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError, "Preset apply of " << request.mPath << " failed: " << error.what());
    }
    catch (...)
    {
        PRESET_LOG(eLogError, "Preset apply of " << request.mPath << " failed");
    }
    if (locked)
        mController->LockSlot(part, false);
    if (framed && !closed)
    {
        // An interrupted load must not leave "PresetLoading" on or undo recording off.
        try
        {
            if (part == 0 && !IsRestoringState())
                if (const std::optional<uint32_t> id = FindReservedParam("PresetLoading", 0))
                    mController->GetParams().SetParamValue(ChangeSource::kProgram, *id,
                                                           ParamValue(0.f));
            mController->SetPresetLoadingFlag(false);
            EndPresetUndoCapture();
        }
        catch (const std::exception& error)
        {
            PRESET_LOG(eLogError, "Preset apply clean-up failed: " << error.what());
        }
    }
    lock.unlock();
    timer.reset();
    mApplyRunning.store(false);
    return result;
}

void PresetManager::CloseLoad(uint32_t inPart, bool& outClosed)
{
    if (mCurrentPart != 0)
        SetCurrentPart(mCurrentPart);
    // The frame closes even when the browser cannot be told; the error is passed on after.
    std::exception_ptr error;
    try
    {
        GetPresetBrowserController().NotifyPresetLoaded(inPart);
    }
    catch (...)
    {
        error = std::current_exception();
    }
    // The connected controller's screen shows the loaded preset; a screen that fails to show
    // it does not fail the load.
    if (OutputHWManager* hardware = GetHardwareManager())
    {
        try
        {
            hardware->RefreshCurrentPreset(false);
        }
        catch (const std::exception& inError)
        {
            TLOG("controllers", eLogError,
                 "Loaded preset not shown on the controller: " << inError.what());
        }
    }
    SetPresetLoading(false, inPart);
    outClosed = true;
    if (error)
        std::rethrow_exception(error);
}

void PresetManager::SetPresetLoading(bool inOn, uint32_t inPart)
{
    if (!mController)
        return;
    mController->SetPresetLoadingFlag(inOn);
    if (inPart == 0 && !IsRestoringState())
        if (const std::optional<uint32_t> id = FindReservedParam("PresetLoading", 0))
        {
            TLOG("audio_engine", eLogNotice,
                 "[Controller] set param PresetLoading to " << (inOn ? 1 : 0));
            mController->GetParams().SetParamValue(ChangeSource::kProgram, *id,
                                                   ParamValue(inOn ? 1.f : 0.f));
        }
    if (inOn)
    {
        BeginPresetUndoCapture(0);
        return;
    }
    RecordPresetUndoChange();
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->OnPresetLoadFinished();
}

void PresetManager::ResetLoadState()
{
    mApplyRunning.store(false);
    mPendingApply.store(0);
    mPresetLoader->ClearLoadingMark();
}
} // namespace Talvesk::WrapperLib
