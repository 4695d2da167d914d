// Services of the controller core: factories, the instruments of the part slots, the alternate
// set exchange, user preferences, and the small services the preset manager asks for.
#include "wrapperlib/src/VST3/BaseController.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/VST3/ActionsFile.h"
#include "wrapperlib/src/VST3/InternalParamReactions.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr const char* kParamCategory = "param";
constexpr const char* kEngineCategory = "audio_engine";
constexpr uint32_t kProductCatalogueKindEffect = 9;
} // namespace

// --- Factories -----------------------------------------------------------------------------------

std::unique_ptr<ContentLoader>
BaseController::CreateContentLoader(uint32_t inInstrumentId, bool inMainLoad,
                                    const std::vector<std::string>& inControllerNames)
{
    return std::make_unique<ContentLoader>(inInstrumentId, inMainLoad, inControllerNames);
}

bool BaseController::IsEffectProduct() const
{
    const InstrumentCatalogueRow* row = GetCatalogueRow(ProductCatalogueId());
    return row && static_cast<uint32_t>(row->mKind) == kProductCatalogueKindEffect;
}

// --- Instrument files ----------------------------------------------------------------------------

std::pair<bool, std::string> BaseController::LoadInstrumentParameters(uint32_t inInstrumentId)
{
    Resources& resources = *Resources::GetInstance();
    const std::string fileName =
        GetInstrumentFullName(static_cast<int32_t>(inInstrumentId), false) + ".xml";
    std::string folder;
    if (!resources.FindFile(fileName, folder, false))
        return {false, fileName};
    const std::string path = folder + fileName;
    if (MultiThreadLoader::GetLoadState(path) == 1)
        return {true, path};

    const std::string previous = resources.GetResourcesFolder();
    resources.AddNewResourcesPath(GetParentFolder(path));
    std::pair<bool, std::string> result{true, path};
    try
    {
        auto loader = CreateContentLoader(inInstrumentId, false, {});
        if (loader->LoadOnce(path, mHostName) == MultiThreadLoader::kLoadFailed)
        {
            TLOG(kParamCategory, eLogError,
                 "The parameter file '" << path << "' has not been parsed correctly");
            result.first = false;
        }
        else if (InstrumentParamDesc* table = InstrumentParamDescArray::Get().Find(inInstrumentId))
        {
            for (size_t i = 0; i < table->GetVstParamCount(); ++i)
                if (ParameterDescriptor* descriptor =
                        table->GetMutableDescriptor(static_cast<uint32_t>(i)))
                    descriptor->mFlags &= ~kParamMidiAssignable;
        }
    }
    catch (...)
    {
        resources.AddNewResourcesPath(previous);
        throw;
    }
    resources.AddNewResourcesPath(previous);
    return result;
}

bool BaseController::LoadInstrumentInSlot(uint32_t inSlot, uint32_t inInstrumentId)
{
    // The records hold three slots; anything else would write past them.
    if (inSlot >= kControllerSlotCount)
    {
        TLOG(kParamCategory, eLogError,
             "LoadInstrumentInSlot: slot " << inSlot << " outside the slot records");
        return false;
    }
    const bool alternate = IsAlternateSetForThisThread();
    ParamSlot& record = GetSlotRecord(inSlot, alternate);
    const uint32_t old = mSlots[0][inSlot].mInstrumentId;
    const bool engineCache = IsEngineCacheInUse();
    record.mNeedsReload = engineCache || inInstrumentId != old;
    if (inSlot == 0)
    {
        // Without the engine cache slot 0 keeps the product's engine and parameters.
        if (engineCache)
            LoadMainInstrumentFromCache(record, alternate, inInstrumentId);
        return true;
    }

    record.mInstrumentChanged = inInstrumentId != old;
    const std::string name =
        inInstrumentId != 0 ? GetInstrumentFullName(static_cast<int32_t>(inInstrumentId), false)
                            : std::string();
    const bool reload = !name.empty() && (inInstrumentId != record.mInstrumentId || alternate);
    const bool preload =
        record.mNeedsReload && SlotEngineNeedsPreload(inSlot, name.empty() ? 0 : inInstrumentId);
    const uint32_t before = record.mInstrumentId;
    // An emptied part slot keeps no actions of its former instrument.
    if (name.empty())
        if (SlotActions* actions = GetSlotActionsOf(alternate ? 1 : 0, inSlot))
            actions->ClearForReload();
    if (preload)
        ReleaseSlotEngine(inSlot);

    if (inInstrumentId != record.mInstrumentId || reload)
    {
        // Mappings into the slot go before its parameters do; an emptied slot's macros are
        // brought back in step with what they still drive.
        if (!alternate && mParamMappingMgr)
            mParamMappingMgr->ClearSlot(inSlot, name.empty());
        uint32_t loadedId = 0;
        if (inInstrumentId != 0)
        {
            const auto [loaded, path] = LoadInstrumentParameters(inInstrumentId);
            loadedId = loaded ? inInstrumentId : 0;
            if (loaded && !name.empty())
            {
                const std::string& dataRoot = Resources::GetInstance()->GetProgramDataPath();
                const std::string dataFolder = dataRoot + "/Talvesk/" + name;
                std::error_code error;
                if (!dataRoot.empty() && std::filesystem::is_directory(dataFolder, error))
                    record.mPreferences.SetFolder(dataFolder + "/tmp/");
                else
                    record.mPreferences.SetFolder(GetParentFolder(path) + "/");
            }
        }
        if (!alternate && loadedId != mSlots[0][inSlot].mInstrumentId && inInstrumentId != 0)
            SwapSlotRecords(inSlot);
        SlotData data{&record, &GetVstParameters(alternate), &mNotifier, inSlot, alternate};
        CreateSlotParameters(data, mReservedTables[alternate ? 1 : 0], loadedId, &mOwnDescriptors);
        record.mInstrumentUI = name;
    }
    // The families are built in the staging record; only the swap makes them the slot's.
    if (inInstrumentId != old && mParamMappingMgr && !alternate)
    {
        mParamMappingMgr->InitializeSlot(inSlot, record.mInstrumentId);
        mParamMappingMgr->SwapStagingSlot(inSlot);
    }
    if (reload)
        ReadSlotActions(inSlot, name);
    if (preload && !name.empty())
        PreloadSlotEngine(inSlot, inInstrumentId);
    if (record.mInstrumentId != before || reload)
    {
        record.mPreferences.Load();
        ApplyPreferenceValues(inSlot);
    }
    return true;
}

void BaseController::LoadMainInstrumentFromCache(ParamSlot& ioRecord, bool inAlternate,
                                                 uint32_t inInstrumentId)
{
    // The set's tables are rebuilt for the instrument the record holds; the engine comes from
    // the cache (or is made) for the new one, and is bound when the preset reaches it.
    SlotData data{&ioRecord, &GetVstParameters(inAlternate), &mNotifier, 0, inAlternate};
    CreateSlotParameters(data, mReservedTables[inAlternate ? 1 : 0], ioRecord.mInstrumentId,
                         &mOwnDescriptors);
    // The prepared set becomes the one the user plays: it takes the user's own settings.
    if (inAlternate)
    {
        mSlots[0][0].mPreferences.Load();
        ApplyPreferenceValues(0);
    }
    PreloadSlotEngine(0, inInstrumentId);
}

void BaseController::SwapSlotRecords(uint32_t inSlot)
{
    if (inSlot >= kControllerSlotCount)
        return;
    if (mSlots[0][inSlot].mInstrumentId != 0)
        SavePreferenceValues(inSlot);
    if (mPresetManager && inSlot != 0)
        mPresetManager->RemovePartFromCurrentPreset(inSlot);
    // Part slots only: slot 0's actions belong to the product and stay for its whole life.
    if (inSlot == 0)
        return;
    SlotActions* main = GetSlotActionsOf(0, inSlot);
    SlotActions* other = GetSlotActionsOf(1, inSlot);
    if (!main || !other)
        return;
    main->mActions.clear();
    main->mPresetLocks.clear();
    main->mLinkedParams.clear();
    std::swap(main->mActions, other->mActions);
    std::swap(main->mPresetLocks, other->mPresetLocks);
    std::swap(main->mLinkedParams, other->mLinkedParams);
}

// --- Alternate set exchange ----------------------------------------------------------------------

void BaseController::SyncAlternateValues(uint32_t inSlot)
{
    if (inSlot >= kControllerSlotCount)
        return;
    if (inSlot == 0)
        EnsureLoadingSet();
    ParamSlot& main = mSlots[0][inSlot];
    ParamSlot& alternate = mSlots[1][inSlot];
    if (main.mInstrumentId == 0 || main.mInstrumentId != alternate.mInstrumentId)
        return;
    // Values the user changed while the other set was prepared are carried over.
    const size_t internals =
        std::min(main.mInternalParameters.size(), alternate.mInternalParameters.size());
    for (size_t i = 0; i < internals; ++i)
    {
        BaseParameter& from = *main.mInternalParameters[i];
        BaseParameter& to = *alternate.mInternalParameters[i];
        if (from.IsPendingNotification())
            to.SetValue(from.GetValue(), 1, BaseParameter::kNeverNotify);
    }
}

void BaseController::SwapSlotZeroContainers()
{
    std::lock_guard<std::mutex> lock(mParamContainerMutex);
    mHostParameters.Swap(mAlternateParameters);
}

void BaseController::SwapSlotSets(uint32_t inSlot)
{
    if (inSlot >= kControllerSlotCount)
        return;
    if (inSlot == 0)
        EnsureLoadingSet();
    ParamSlot& main = mSlots[0][inSlot];
    ParamSlot& alternate = mSlots[1][inSlot];
    if (main.mInstrumentId != alternate.mInstrumentId)
    {
        if (mParamMappingMgr)
            mParamMappingMgr->ClearSlot(inSlot, false);
        SwapSlotRecords(inSlot);
    }
    mNotifier.MergePendingListeners(inSlot);
    std::swap(main.mInternalParameters, alternate.mInternalParameters);
    std::swap(main.mPartParameters, alternate.mPartParameters);
    if (inSlot != 0)
        std::swap(main.mPreferences, alternate.mPreferences);
    std::swap(main.mInstrumentId, alternate.mInstrumentId);
    std::swap(main.mInstrumentChanged, alternate.mInstrumentChanged);
    std::swap(main.mMappingMark, alternate.mMappingMark);
    std::swap(main.mInstrumentUI, alternate.mInstrumentUI);
    mReservedTables[0].SwapSlotRows(mReservedTables[1], inSlot);
    if (inSlot == 0)
    {
        SwapSlotZeroContainers();
        // Slot 0's instrument changed: its named parameters have other identifiers now.
        ResolveReactionIdsHook();
    }
}

void BaseController::FinishSlotLoad(uint32_t inSlot, int32_t inMode)
{
    if (inSlot >= kControllerSlotCount)
        return;
    if (inMode != 0)
        SwapSlotSets(inSlot);
    ParamSlot& main = mSlots[0][inSlot];
    main.mInstrumentChanged = false;
    if (inSlot != 0)
        SetSlotActive(inSlot, main.mInstrumentId != 0);
    if (main.mMappingMark)
    {
        main.mMappingMark = false;
        if (mParamMappingMgr)
            mParamMappingMgr->SwapStagingSlot(inSlot);
    }
}

// --- Small services ------------------------------------------------------------------------------

void BaseController::SetSlotActive(uint32_t inSlot, bool inOn)
{
    if (inSlot == 0)
        return;
    const auto first = GetKnownParamId(kKnownSlotActive1, 0);
    if (!first)
        return;
    TLOG(kEngineCategory, eLogNotice,
         "[Controller] set param SlotActive to " << inOn << " on slot " << inSlot);
    SetParamValue(ChangeSource::kProgram, *first + inSlot - 1, ParamValue(inOn ? 1.f : 0.f));
}

void BaseController::SetVariationsValue(float inValue)
{
    ParamSlot& slot = mSlots[0][0];
    const InstrumentParamDesc* table = GetInstrumentTable(slot.mInstrumentId);
    if (!table)
        return;
    const auto& descriptors = table->GetInternalParamDescriptors();
    for (size_t i = 0; i < descriptors.size() && i < slot.mInternalParameters.size(); ++i)
    {
        if (descriptors[i].mName != kVariationsParameterName)
            continue;
        slot.mInternalParameters[i]->SetValue(ParamValue(inValue), 2,
                                              BaseParameter::kAlwaysNotify);
    }
}

ReactionRowOutcome BaseController::HandleAccessibilityRow(uint32_t inParamId,
                                                          const ParamValue& inValue,
                                                          uint32_t inChangeSource)
{
    const auto id = GetReservedInternalId(kReservedInternalEnableAccessibility, 0);
    if (!id || *id != inParamId)
        return ReactionRowOutcome::kNotMatched;
    // Source 2 is the controller applying the stored choice: writing it back is pointless.
    if (inChangeSource == ChangeSource::kProgram)
        return ReactionRowOutcome::kReturn;
    WriteAccessibilityState(inValue.GetFloat() > 0.5f);
    return ReactionRowOutcome::kTail;
}

void BaseController::RefreshParamActions(uint32_t inPart)
{
    SlotActions* actions = GetSlotActionsOf(IsAlternateSetForThisThread() ? 1 : 0, inPart);
    if (!actions)
        return;
    for (const auto& action : actions->mActions)
    {
        if (!action)
            continue;
        // A copy: an action may change its registrations while it hears a value.
        for (const uint32_t id : action->GetRegisteredIds())
        {
            float value = -1.f;
            if (id != kNoParamId)
                if (const BaseParameter* param =
                        FindParamInSlotQuiet(GetSlotContextOfParam(id), id);
                    param && param->GetValue().IsFloat())
                    value = param->GetValue().GetFloat();
            action->ParamChangedNotification(id, ParamValue(value), ChangeSource::kPresetLock);
        }
    }
}

bool BaseController::DumpParamNames(uint32_t inSlot, const std::string& inPath)
{
    if (inSlot >= kControllerSlotCount)
        return false;
    const uint32_t instrument = mSlots[0][inSlot].mInstrumentId;
    std::string path = inPath;
    if (path.empty())
        path = Platform::GetKnownFolder(Platform::EKnownFolder::Desktop) + "/" +
               GetInstrumentFullName(static_cast<int32_t>(instrument), false) + "_ParamNames.xml";
    return DumpParameterDescriptors(path, instrument);
}

bool BaseController::ApplyPreferenceValues(uint32_t inSlot)
{
    if (inSlot >= kControllerSlotCount)
        return true;
    const bool alternate = IsAlternateSetForThisThread();
    ParamSlot& slot = mSlots[alternate ? 1 : 0][inSlot];
    if (inSlot != 0 && slot.mInstrumentId == 0)
        return true;
    // Slot 0 has one preferences record for both sets (the exchange leaves it in place).
    const Preferences& preferences = (inSlot == 0 ? mSlots[0][0] : slot).mPreferences;
    // The loading set is filled on the loader thread: silently, as the preset's values are.
    const auto notify = alternate ? BaseParameter::kNeverNotify : BaseParameter::kAlwaysNotify;
    const InstrumentParamDesc* table = GetInstrumentTable(slot.mInstrumentId);
    if (!table)
        return true;
    const SlotData data = GetSlotContext(inSlot);
    auto apply = [&](const std::string& inName, const ParamValue& inValue)
    {
        const auto [local, found] = table->GetParamIdFromName(inName);
        if (!found)
            return;
        const ParameterDescriptor& descriptor = table->GetDescriptor(local);
        if (!descriptor.HasFlag(kParamSavedInPrefFile))
            return;
        if (descriptor.mDefaultValue.IsFloat() != inValue.IsFloat())
            return;
        if (inValue.IsData() && inValue.GetSize() > descriptor.mDefaultValue.GetSize() &&
            !descriptor.HasFlag(kParamVariableSize))
            return;
        const uint32_t id = GlobalParamId(inSlot, local);
        BaseParameter* param = FindParamInSlotQuiet(data, id);
        if (!param)
            return;
        param->SetValue(inValue, 4, notify);
        // The live MIDI channel follows the active set only.
        if (alternate)
            return;
        if (const auto channel = GetReservedInternalId(kReservedInternalMidiChannel, 0);
            channel && *channel == id && inValue.IsFloat())
        {
            const auto count = static_cast<int32_t>(descriptor.GetItemList().mNames.size());
            const auto index = static_cast<int32_t>(inValue.GetFloat() * static_cast<float>(count));
            mMidiChannelIndex = std::clamp(index, 0, std::max(0, count - 1));
        }
    };
    for (const auto& [name, value] : preferences.GetFloatParams())
        apply(name, ParamValue(value));
    for (const auto& [name, bytes] : preferences.GetDataParams())
        apply(name, ParamValue::FromData(bytes.data(), bytes.size()));
    return true;
}

bool BaseController::SavePreferenceValues(uint32_t inSlot, std::optional<uint32_t> inParamId)
{
    if (inSlot >= kControllerSlotCount)
        return false;
    ParamSlot& slot = mSlots[0][inSlot];
    if (inSlot != 0 && slot.mInstrumentId == 0)
        return false;
    const InstrumentParamDesc* table = GetInstrumentTable(slot.mInstrumentId);
    if (!table)
        return false;
    const SlotData data{&slot, &mHostParameters, &mNotifier, inSlot, false};
    auto store = [&](uint32_t inGlobalId, const ParameterDescriptor& inDescriptor, bool inAll)
    {
        const BaseParameter* param = FindParamInSlotQuiet(data, inGlobalId);
        if (!param)
            return;
        const ParamValue& value = param->GetValue();
        if (value.IsFloat())
        {
            if (inAll && inDescriptor.HasFlag(kParamOptimizeSave) &&
                inDescriptor.mDefaultValue == value)
                return;
            slot.mPreferences.SetParamFloat(inDescriptor.mName, value.GetFloat());
        }
        else
        {
            slot.mPreferences.SetParamData(inDescriptor.mName, value.GetBytes(), value.GetSize());
        }
    };
    if (inParamId)
    {
        store(*inParamId, GetDescriptor(*inParamId), false);
    }
    else
    {
        for (const auto& [local, descriptor] : table->GetPrefFileParams())
            if (descriptor)
                store(GlobalParamId(inSlot, local), *descriptor, true);
    }
    return slot.mPreferences.Save();
}

// --- IPresetController services ------------------------------------------------------------------

bool BaseController::IsAnySlotActive() const
{
    return mSlots[0][1].mInstrumentId != 0 || mSlots[0][2].mInstrumentId != 0;
}

bool BaseController::SendStateToEngines(uint32_t inPart)
{
    // The main part reaches every slot's engine, parts 1 and 2 only their own.
    return ApplyPresetToEnginesHook(inPart);
}

void BaseController::SendPresetParams(uint32_t inPart)
{
    if (inPart >= kControllerSlotCount)
        return;
    RestorePresetLocks(inPart);
    RefreshSlotParameters(static_cast<int32_t>(inPart), ChangeSource::kPresetLock);
}

void BaseController::NotifyHostParamValuesChanged()
{
    if (componentHandler && mInitialized.load())
        RestartComponent(Steinberg::Vst::kParamValuesChanged);
}

bool BaseController::GenerateMacros(int32_t inMode, std::optional<uint32_t> inMacro)
{
    return mParamMappingMgr && inMode >= 0 &&
           mParamMappingMgr->GenerateMacros(static_cast<uint32_t>(inMode), inMacro);
}

bool BaseController::FixMacro(uint32_t inSlot, uint32_t inMacro)
{
    return mParamMappingMgr && mParamMappingMgr->FixMacro(inSlot, inMacro);
}

void BaseController::SetMappingModeParam(bool inOn)
{
    if (mParamMappingMgr)
        mParamMappingMgr->SetMappingModeParam(inOn);
}

bool BaseController::CheckInstrumentDescription(uint32_t inInstrumentId)
{
    if (inInstrumentId == 0)
        return false;
    if (InstrumentParamDescArray::Get().Find(inInstrumentId) &&
        InstrumentParamDescArray::Get().Find(inInstrumentId)->GetVstParamCount() != 0)
        return true;
    return LoadInstrumentParameters(inInstrumentId).first;
}

bool BaseController::GetSlotGuiText(const std::string& inKey, std::string& outText, int32_t inSlot)
{
    if (inSlot < 0 || inSlot >= static_cast<int32_t>(kControllerSlotCount))
        return false;
    auto& strings = mSlots[0][static_cast<size_t>(inSlot)].mPreferences.GuiStrings();
    const auto it = strings.find(inKey);
    if (it == strings.end())
        return false;
    outText = it->second;
    return true;
}

bool BaseController::GetSlotGuiValue(const std::string& inKey, float& outValue, int32_t inSlot)
{
    if (inSlot < 0 || inSlot >= static_cast<int32_t>(kControllerSlotCount))
        return false;
    auto& values = mSlots[0][static_cast<size_t>(inSlot)].mPreferences.GuiValues();
    const auto it = values.find(inKey);
    if (it == values.end())
        return false;
    outValue = it->second;
    return true;
}

void BaseController::SetSlotGuiText(const std::string& inKey, const std::string& inText,
                                    bool inSave, int32_t inSlot)
{
    if (inSlot < 0 || inSlot >= static_cast<int32_t>(kControllerSlotCount))
        return;
    Preferences& preferences = mSlots[0][static_cast<size_t>(inSlot)].mPreferences;
    preferences.GuiStrings()[inKey] = inText;
    if (inSave)
        preferences.Save();
}

void BaseController::SetSlotGuiValue(const std::string& inKey, float inValue, bool inSave,
                                     int32_t inSlot)
{
    if (inSlot < 0 || inSlot >= static_cast<int32_t>(kControllerSlotCount))
        return;
    Preferences& preferences = mSlots[0][static_cast<size_t>(inSlot)].mPreferences;
    preferences.GuiValues()[inKey] = inValue;
    if (inSave)
        preferences.Save();
}

void BaseController::SetHardwareDisplayText(const std::string& inText)
{
    const auto id = GetReservedInternalId(kReservedInternalHardwareDisplay, 0);
    if (!id)
        return;
    const ParameterDescriptor& descriptor = GetDescriptor(*id);
    std::string text = inText;
    if (descriptor.mDefaultValue.IsData() && text.size() > descriptor.mDefaultValue.GetSize())
        text.resize(descriptor.mDefaultValue.GetSize());
    if (descriptor.mDefaultValue.IsData())
        SetParamValue(ChangeSource::kProgram, *id, ParamValue::FromData(text.data(), text.size()));
}

void BaseController::SelectMidiControllerByName(const std::string& inName)
{
    const auto id = GetReservedInternalId(kReservedInternalMidiController, 0);
    if (!id)
        return;
    SetParamValue(ChangeSource::kProgram, *id, ParamValue(0.f));
    // A key count between blanks (" 49 ") is not part of the name the item list knows.
    std::string normalised;
    for (size_t i = 0; i < inName.size(); ++i)
    {
        if (i + 3 < inName.size() && inName[i] == ' ' && inName[i + 1] >= '1' &&
            inName[i + 1] <= '9' && inName[i + 2] >= '1' && inName[i + 2] <= '9' &&
            inName[i + 3] == ' ')
        {
            normalised += ' ';
            i += 3;
            continue;
        }
        normalised += inName[i];
    }
    for (char& c : normalised)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto& items = GetDescriptor(*id).GetItemList().mNames;
    for (size_t i = 0; i < items.size(); ++i)
    {
        std::string item = items[i];
        for (char& c : item)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (item == normalised)
        {
            const float value = items.size() > 1 ? static_cast<float>(i) /
                                                       static_cast<float>(items.size() - 1)
                                                 : 0.f;
            SetParamValue(ChangeSource::kProgram, *id, ParamValue(value));
            break;
        }
    }
}

void BaseController::OnPresetManagerChanged()
{
    RefreshHardwareBrowser();
}

void BaseController::OnCurrentPresetChanged() {}
} // namespace Talvesk::WrapperLib
