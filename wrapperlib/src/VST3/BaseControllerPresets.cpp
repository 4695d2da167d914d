// The preset controller's own steps: the default preset, the preset browser, a load's undo
// step, and the values, mappings and locks a load moves into place.
#include "wrapperlib/src/VST3/BaseController.h"

#include <filesystem>
#include <optional>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/src/actions/SamplesManager.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;
namespace
{
using LogCategories::kInternalCategory;
} // namespace

void BaseController::InitDefaultPresetHook()
{
    mHosts->mState.InitDefaultPreset(IsEffectProduct() ? "Stereo" : "");
    mDefaultPreset = mHosts->mState.GetDefaultPreset();
}

bool BaseController::ApplyPresetToEnginesHook(uint32_t inPart)
{
    return mHosts->mAudio.ApplyPresetToEngines(inPart);
}

bool BaseController::HasDefaultPresetHook() const
{
    return mHosts->mState.HasDefaultPreset();
}

bool BaseController::ApplyDefaultPresetHook()
{
    return mHosts->mState.setStateFromPresetData(mDefaultPreset, false);
}

void BaseController::BeginPresetUndoStep(uint32_t inPart)
{
    try
    {
        mHosts->mUndoCapture.BeginPresetUndoCapture(static_cast<int32_t>(inPart));
    }
    catch (const std::exception& inError)
    {
        // The load goes on without an undo step.
        TLOG(kInternalCategory, eLogError, "preset undo step not begun: " << inError.what());
    }
}

void BaseController::RecordPresetUndoStep()
{
    mHosts->mUndoCapture.EndPresetUndoCapture();
}

void BaseController::AbandonPresetUndoStep()
{
    mHosts->mUndoCapture.AbandonPresetUndoCapture();
}

void BaseController::CreatePresetBrowserHook(const std::vector<std::string>& inNames)
{
    if (!mPresetManager)
        return;
    const std::string root = mPresetManager->GetPresetsRootFolderPath();
    std::string database;
    if (!root.empty() && !inNames.empty())
        database = root + "/" + JuceTalveskLib::PresetBrowserController::kDatabaseFileName;
    std::error_code error;
    const bool existed = !database.empty() && std::filesystem::exists(database, error);
    std::unique_ptr<JuceTalveskLib::PresetBrowserController> browser;
    if (IsStoreBrowser())
    {
        auto store = std::make_unique<JuceTalveskLib::SoundStoreController>(database, inNames,
                                                                            *mPresetManager);
        store->SetSamplesFolder(GetSamplesFolder("").string());
        browser = std::move(store);
    }
    else
        browser = std::make_unique<JuceTalveskLib::PresetBrowserController>(database, inNames,
                                                                            *mPresetManager);
    JuceTalveskLib::PresetBrowserController& created = *browser;
    created.SetDatabaseExisted(existed);
    JuceTalveskLib::UserPresets::InstallPlaylists(created, mPresetManager.get());
    mPresetManager->SetPresetBrowserController(std::move(browser));
    if (!mPresetManager->HasPresetBrowserController())
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // The test programs populate before going on; a plug-in in a host does it on a worker.
    created.Init(!IsWrapperLibTestBinary() && !IsUILibraryTestBinary());
}

// --- Values, mappings and actions of a preset load -----------------------------------------------

void BaseController::PrepareValueExchange(uint32_t inPart, bool /*inAsync*/)
{
    if (inPart < kControllerSlotCount && mHosts)
        mHosts->mAudio.ClearPartQueues(inPart);
}

void BaseController::ReloadSamples(uint32_t inPart)
{
    if (inPart >= kControllerSlotCount)
        return;
    for (uint32_t slot = 0; slot < kControllerSlotCount; ++slot)
        if (inPart == 0 || slot == inPart)
            if (SlotActions* actions = GetSlotActionsOf(0, slot))
                if (actions->mSamplesManager)
                    actions->mSamplesManager->RefreshSamples();
}

void BaseController::MovePreparedValues(uint32_t inPart)
{
    if (inPart >= kControllerSlotCount)
        return;
    if (inPart == 0)
        EnsureLoadingSet();
    const uint32_t last = inPart == 0 ? kControllerSlotCount : inPart + 1;
    for (uint32_t slot = inPart; slot < last; ++slot)
    {
        ParamSlot& active = mSlots[0][slot];
        ParamSlot& loading = mSlots[1][slot];
        if (active.mInstrumentId == 0 || active.mInstrumentId != loading.mInstrumentId)
            continue;
        const auto move = [&](BaseParameter& inFrom, const BaseParameter& inTo)
        {
            // The loader writes what a preset holds or resets; the rest of the loading set is
            // stale and would overwrite the user's preferences and session settings.
            const ParameterDescriptor& descriptor = GetDescriptor(inTo.GetId());
            if (!descriptor.HasFlag(kParamSavedInPreset) && !descriptor.HasFlag(kParamResetOnLoad))
                return;
            if (!(inFrom.GetValue() == inTo.GetValue()))
                SetParamValue(ChangeSource::kSilent, inTo.GetId(), inFrom.GetValue());
        };
        const size_t internals =
            std::min(active.mInternalParameters.size(), loading.mInternalParameters.size());
        for (size_t i = 0; i < internals; ++i)
            move(*loading.mInternalParameters[i], *active.mInternalParameters[i]);
        if (slot == 0)
        {
            const int32_t count = std::min(mHostParameters.Count(), mAlternateParameters.Count());
            for (int32_t i = 0; i < count; ++i)
            {
                BaseParameter* from = mAlternateParameters.At(i);
                BaseParameter* to = mHostParameters.At(i);
                if (from && to)
                    move(*from, *to);
            }
            continue;
        }
        const size_t parts =
            std::min(active.mPartParameters.size(), loading.mPartParameters.size());
        for (size_t i = 0; i < parts; ++i)
        {
            auto* from = dynamic_cast<BaseParameter*>(loading.mPartParameters[i].get());
            auto* to = dynamic_cast<BaseParameter*>(active.mPartParameters[i].get());
            if (from && to)
                move(*from, *to);
        }
    }
}

bool BaseController::RestorePresetLocks(uint32_t inPart)
{
    if (!mHosts || inPart >= kControllerSlotCount)
        return false;
    const uint32_t last = inPart == 0 ? kControllerSlotCount : inPart + 1;
    bool restored = false;
    for (uint32_t slot = inPart; slot < last; ++slot)
        for (const auto& lock : mHosts->mActions[0][slot].mPresetLocks)
            restored = lock->Restore() || restored;
    if (restored && mPresetManager)
    {
        mPresetManager->SetModified(true);
        mPresetManager->NotifyCurrentPresetChanged();
    }
    return restored;
}

void BaseController::ResetMappingsForLoad()
{
    if (mParamMappingMgr)
        mParamMappingMgr->ResetForPresetLoad();
}

bool BaseController::ApplyStatePreset(const JuceTalveskLib::PresetData& inPreset,
                                      int32_t /*inValue*/)
{
    if (!mHosts)
        return false;
    JuceTalveskLib::PresetData record = inPreset;
    return mHosts->mState.setStateFromPresetData(record, true);
}

bool BaseController::WriteValueMirror(uint32_t inSlot, bool inInternal, uint32_t inIndex,
                                      float inValue)
{
    ProcessDataManager* manager = GetProcessDataManager();
    if (!manager || inSlot >= kControllerSlotCount || inIndex >= kSlotParamIdStride)
        return false;
    const uint32_t id = inSlot * kSlotParamIdStride + inIndex;
    return manager->SetCachedValue(inInternal ? (id | kInternalParamBit) : id, inValue);
}

void BaseController::ReloadMappingsForPart(uint32_t inPart)
{
    if (mParamMappingMgr)
        mParamMappingMgr->ReloadMappingsForPart(inPart);
}

void BaseController::LoadMacroPage(uint32_t inPart, std::optional<uint32_t> inMacro)
{
    if (!mParamMappingMgr)
        return;
    std::optional<int32_t> macro;
    if (inMacro)
        macro = static_cast<int32_t>(*inMacro);
    mParamMappingMgr->LoadCurrentSlot(ChangeSource::kProgram, false, false, false, inPart, macro);
}

bool BaseController::AreMacrosEdited() const
{
    return mParamMappingMgr && mParamMappingMgr->mMacrosEdited;
}

void BaseController::SetMappingCurrentPart(int32_t inPart)
{
    if (mParamMappingMgr)
        mParamMappingMgr->mCurrentPart = inPart;
}

int32_t BaseController::GetMappingSelectedSlot() const
{
    return mParamMappingMgr ? mParamMappingMgr->mSelectedSlot : 0;
}
} // namespace Talvesk::WrapperLib
