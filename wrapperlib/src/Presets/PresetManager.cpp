/*
 * Connects the preset logic of the base manager to one controller. Many methods only forward to
 * it; the others find reserved parameters by name, keep the "PresetMode" parameters in step with
 * the current preset, and turn parameter values into texts. The controller may be null, and the
 * methods that use it test for that first. Slot lookups depend on the calling thread: on the
 * loader's worker they read the record being prepared, elsewhere the active one. The manager owns
 * the loader, whose worker refers back to it, so destruction stops the loader before anything else
 * is released.
 */
#include "wrapperlib/src/Presets/PresetManager.h"

#include "wrapperlib/src/GUI/SlotUIBuilders.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/files/WriteTarget.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/IPresetController.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Talvesk::WrapperLib
{
namespace
{
// The internal bit is masked off first, so internal and ordinary ids are judged alike: 999999
// still belongs to slot 0, 1000000 does not.
bool IsFromSlotZero(uint32_t inParamId)
{
    return (inParamId & ~kInternalParamBit) <= 999999u;
}
} // namespace

PresetManager::PresetManager(IPresetController* inController)
    : mController(inController), mCreationTime(std::chrono::system_clock::now()),
      mAlive(std::make_shared<PresetManager*>(this))
{
    mPresetLoader = std::make_unique<AsyncPresetLoader>(*this, inController);
    // The instrument id is set before the type migration and the version stamp below, both of
    // which work on this preset. The stamp also needs the parameter wrapper, so that is created in
    // between.
    mCurrentPreset.mId.mInstrumentId = static_cast<uint32_t>(GetProductInstrumentId());
    mPresetParamWrapper = std::make_unique<PresetParamWrapper>(*this, inController);
    // The preset before any load is described as reading a saved state describes it (its type
    // migrated, its instrument version stamped), so that such a state saves again unchanged.
    mCurrentPreset.mId.MigrateTypeAndCharacteristics();
    mPresetParamWrapper->StampInstrumentVersions(mCurrentPreset);
    const AuthoringModes modes = ReadAuthoringModeFiles();
    mSoundDesignModeAvailable = modes.mSoundDesignFilePresent;
    mSoundDesignMode = modes.mSoundDesignMode;
    mValidatorMode = modes.mValidatorMode;
}

PresetManager::~PresetManager()
{
    // Raised before StopLoading, so code that looks at the flag while the loader is stopping
    // already sees the shutdown.
    mShuttingDown.store(true);
    // The worker must be gone before the wrapper, the browser and the token it uses.
    if (mPresetLoader)
        mPresetLoader->StopLoading();
    mAlive.reset();
}

AsyncPresetLoader& PresetManager::GetAsyncLoader() const
{
    // Valid because the constructor stores an AsyncPresetLoader in mPresetLoader. Storing another
    // kind of loader there would make this cast undefined behaviour.
    return static_cast<AsyncPresetLoader&>(*mPresetLoader);
}

// Resolves a name in two steps: the slot's instrument selects the table, and the table's local id
// is combined with the slot into a global id. An empty slot (instrument 0), an instrument without
// a table and an unknown name all give no value. A returned id also proves that mController is not
// null, which callers rely on when they use the controller without a further test.
std::optional<uint32_t> PresetManager::FindReservedParam(const std::string& inName,
                                                         uint32_t inSlot) const
{
    if (!mController || inSlot >= PresetParamWrapper::kSlotCount)
        return std::nullopt;
    const uint32_t instrument = mController->GetSlotInstrument(inSlot, IsPresetLoaderThread());
    const InstrumentParamDesc* table =
        instrument == 0 ? nullptr : mController->GetInstrumentTable(instrument);
    if (!table)
        return std::nullopt;
    const auto [local, found] = table->GetParamIdFromName(inName);
    if (!found)
        return std::nullopt;
    return GlobalParamId(inSlot, local);
}

// Writes to slot 0 only. False can mean that the parameter does not exist there or that
// SetParamValue itself answered false.
bool PresetManager::WriteReserved(const std::string& inName, float inValue)
{
    const std::optional<uint32_t> id = FindReservedParam(inName, 0);
    if (!id)
        return false;
    return mController->GetParams().SetParamValue(ChangeSource::kProgram, *id, ParamValue(inValue));
}

// --- Forwarding -------------------------------------------------------------------------------

SlotUIBuilders* PresetManager::GetSlotUIBuilders()
{
    return mController ? mController->GetSlotUIBuilders() : nullptr;
}

// A builder for the caller to own (the widget editor's previews): the controller keeps the one
// it makes as the slot's builder, so the slot's own is set aside meanwhile and put back, and
// the editor built by it stays alive.
UIBuilder* PresetManager::CreateUIBuilder(juce::Component* inComponent, uint32_t inSlot)
{
    if (!mController)
        return nullptr;
    SlotUIBuilders* slots = mController->GetSlotUIBuilders();
    // With no builder table, or a slot beyond it, there is nothing to set aside, so the
    // controller's own answer is passed on.
    if (slots == nullptr || inSlot >= SlotUIBuilders::kSlotCount)
        return mController->CreateUIBuilder(inComponent, inSlot);
    std::unique_ptr<ZudadUIBuilder> kept = std::move(slots->mBuilders[inSlot]);
    mController->CreateUIBuilder(inComponent, inSlot);
    // The new builder is collected from the slot rather than from the call's return value, because
    // the slot holds the ownership. If the controller made none, this is null and so is the
    // result; the slot's former builder is put back either way.
    std::unique_ptr<ZudadUIBuilder> made = std::move(slots->mBuilders[inSlot]);
    slots->mBuilders[inSlot] = std::move(kept);
    return made.release();
}

// Flattens the slot builder's three constant tables into one table of texts. They are written in
// the order numbers, colours, strings, so a name found in several keeps the text of the last one.
// An absent builder gives an empty table.
ConstantTable PresetManager::GetUIBuildConstants(uint32_t inSlot) const
{
    ConstantTable constants;
    SlotUIBuilders* slots = mController != nullptr ? mController->GetSlotUIBuilders() : nullptr;
    if (slots == nullptr || inSlot >= SlotUIBuilders::kSlotCount || !slots->mBuilders[inSlot])
        return constants;
    const JuceTalveskLib::DeclarativeUI::SShared& shared = slots->mBuilders[inSlot]->GetShared();
    for (const auto& [name, value] : shared.mDoubleConstants)
    {
        // A default stream prints six significant digits, so 0.12345678 becomes "0.123457".
        std::ostringstream text;
        text << value;
        constants[name] = text.str();
    }
    for (const auto& [name, colour] : shared.mColourConstants)
        constants[name] = colour.toDisplayString(true).toStdString();
    for (const auto& [name, text] : shared.mStringConstants)
        constants[name] = text;
    return constants;
}

void PresetManager::RefreshPresetBrowser()
{
    if (!mController)
        return;
    JuceTalveskLib::IPresetBrowserController& browser = GetPresetBrowserController();
    // A browser that is busy is left alone; this call does not queue the refresh for later.
    if (!browser.IsBusy())
        browser.UpdateSmartFilledControllers(true);
}

void PresetManager::SetHardwareDisplayText(const std::string& inText)
{
    if (mController)
        mController->SetHardwareDisplayText(inText);
}

// Here and in the forwards below, a missing controller gives false, null or an empty text, or
// makes the call do nothing.
bool PresetManager::IsRestoringState() const
{
    return mController && mController->IsRestoringState();
}

bool PresetManager::IsLoadRunning() const
{
    return mController && mController->IsLoadRunning();
}

bool PresetManager::IsPresetLoading() const
{
    return mController && mController->IsPresetLoadingFlag();
}

// Covers the preset loading flag and a state restore. The separate "load running" flag is not part
// of the answer.
bool PresetManager::IsLoadingAnything() const
{
    return IsPresetLoading() || IsRestoringState();
}

void PresetManager::SetLoadRunning(bool inRunning)
{
    if (mController)
        mController->SetLoadRunning(inRunning);
}

bool PresetManager::IsAnySlotActive() const
{
    return mController && mController->IsAnySlotActive();
}

bool PresetManager::GenerateMacros(int32_t inMode, std::optional<uint32_t> inMacro)
{
    return mController && mController->GenerateMacros(inMode, inMacro);
}

// True says only that there was a controller to ask; the controller's call returns nothing, so its
// outcome is not reported.
bool PresetManager::LoadMacroPage(uint32_t inPart, std::optional<uint32_t> inMacro)
{
    if (!mController)
        return false;
    mController->LoadMacroPage(inPart, inMacro);
    return true;
}

bool PresetManager::ApplyStatePreset(const PresetData& inPreset, int32_t inValue)
{
    return mController && mController->ApplyStatePreset(inPreset, inValue);
}

// Id 0 stands for an empty slot, so it is refused before the controller is asked for a
// description.
bool PresetManager::CanLoadInstrument(uint32_t inInstrumentId)
{
    return mController && inInstrumentId != 0 &&
           mController->CheckInstrumentDescription(inInstrumentId);
}

// Without a controller outValue is left as the caller set it, so the result must be checked before
// the text is used.
bool PresetManager::GetTextPreference(const std::string& inKey, std::string& outValue,
                                      int inStoreIndex)
{
    return mController && mController->GetSlotGuiText(inKey, outValue, inStoreIndex);
}

bool PresetManager::GetNumberPreference(const std::string& inKey, float& outValue, int inStoreIndex)
{
    return mController && mController->GetSlotGuiValue(inKey, outValue, inStoreIndex);
}

void PresetManager::SetTextPreference(const std::string& inKey, const std::string& inValue,
                                      int inStoreIndex)
{
    // The true asks the controller to save the value as well as set it; the other preference
    // setters do the same.
    if (mController)
        mController->SetSlotGuiText(inKey, inValue, true, inStoreIndex);
}

void PresetManager::SetWideTextPreference(const std::string& inKey, const std::wstring& inValue,
                                          int inStoreIndex)
{
    // Converted to UTF-8 through juce::String. Because the text is passed as a C string, it ends
    // at the first embedded null character.
    if (mController)
        mController->SetSlotGuiText(inKey, juce::String(inValue.c_str()).toStdString(), true,
                                    inStoreIndex);
}

void PresetManager::SetNumberPreference(const std::string& inKey, float inValue, int inStoreIndex)
{
    if (mController)
        mController->SetSlotGuiValue(inKey, inValue, true, inStoreIndex);
}

bool PresetManager::GetMidiAssignFlag() const
{
    return mController && mController->GetMidiAssignFlag();
}

void PresetManager::ExportNKSPerformanceFile()
{
    // The controller core writes the NKS pages to the Desktop and shows them; another controller
    // answers for itself.
    if (auto* core = dynamic_cast<BaseController*>(mController))
        core->ShowNKSPages();
    else if (mController)
        mController->ExportNKSPerformanceFile();
}

OutputHWManager* PresetManager::GetHardwareManager()
{
    return mController ? mController->GetHardwareManager() : nullptr;
}

void PresetManager::SelectMidiControllerByName(const std::string& inName)
{
    if (mController)
        mController->SelectMidiControllerByName(inName);
}

// Searches the table of slot 0's instrument and returns the first match, so if two parameters
// share a display name, the table's order decides.
std::string PresetManager::GetParamNameFromDisplayName(const std::wstring& inDisplayName)
{
    if (!mController)
        return {};
    const uint32_t instrument = mController->GetSlotInstrument(0, IsPresetLoaderThread());
    const InstrumentParamDesc* table = mController->GetInstrumentTable(instrument);
    if (!table)
        return {};
    const std::string displayName = juce::String(inDisplayName.c_str()).toStdString();
    for (const ParameterDescriptor& descriptor : table->GetVstParamDescriptors())
        if (descriptor.mDisplayName == displayName)
            return descriptor.mName;
    return {};
}

// This and ConvertPresetPartWithActions use the same controller call and differ in the pointer
// they leave null: here there is no part, there no list of files.
void PresetManager::ConvertPresetWithActions(PresetData& ioPreset,
                                             std::vector<JuceTalveskLib::FileToExport>& ioFiles,
                                             bool inFlag)
{
    if (mController)
        mController->ConvertPresetWithActions(ioPreset, &ioFiles, nullptr, inFlag);
}

void PresetManager::ConvertPresetPartWithActions(PresetData& ioPreset, PresetData& ioPart,
                                                 bool inFlag)
{
    if (mController)
        mController->ConvertPresetWithActions(ioPreset, nullptr, &ioPart, inFlag);
}

void PresetManager::SetAudioStreamerUrl(const std::string& inUrl)
{
    if (mController)
        mController->SetAudioStreamerUrl(inUrl);
}

IUndoSystem* PresetManager::GetUndoSystem()
{
    return mController ? mController->GetUndoSystem() : nullptr;
}

MidiConfigManager* PresetManager::GetMidiConfigManager()
{
    return mController ? mController->GetMidiConfigManager() : nullptr;
}

void PresetManager::BeginPresetUndoCapture(uint32_t inPart)
{
    if (mController)
        mController->BeginPresetUndoStep(inPart);
}

void PresetManager::RecordPresetUndoChange()
{
    if (mController)
        mController->RecordPresetUndoStep();
}

// Forwards to the abandon step, not to the record step: ending a capture here does not record it.
// RecordPresetUndoChange is the call that does.
void PresetManager::EndPresetUndoCapture()
{
    if (mController)
        mController->AbandonPresetUndoStep();
}

// --- Authoring modes and reserved parameters --------------------------------------------------

void PresetManager::SetSoundDesignMode(int32_t inMode)
{
    // The mode in memory changes first and stays changed even if the marker file below cannot be
    // written. Any value other than 0 turns it on.
    mSoundDesignMode = inMode != 0;
    const std::string folder = GetAuthoringFolder();
    // Without an authoring folder the choice is kept in this object only.
    if (folder.empty())
        return;
    // Replaced as a whole, never opened in place: opening a FIFO there for writing would wait
    // for a reader.
    const std::string marker = folder + "/sounddesignmode.txt";
    std::string reason;
    // ResolveWriteTarget supplies the reason for the warning when it yields no target, so the text
    // is used only in that branch.
    const auto target = Files::ResolveWriteTarget(marker, folder, reason);
    if (!target)
        PRESET_LOG(eLogWarning, "sound design mode not stored: " << marker << " is " << reason);
    else if (Files::ReplaceFile(*target, mSoundDesignMode ? "1" : "0") !=
             Files::ReplaceResult::eReplaced)
        PRESET_LOG(eLogWarning, "sound design mode not stored: " << marker << " cannot be written");
}

void PresetManager::SetHardwareFilterMode(float inValue)
{
    WriteReserved("Hardware MeltrixMk2 Filter Mode", inValue);
}

void PresetManager::SetHardwareFilterDisplay(float inIndex)
{
    const std::optional<uint32_t> id = FindReservedParam("Hardware MeltrixMk2 Filter Display", 0);
    if (!id)
        return;
    const size_t items = mController->GetParams().GetDescriptor(*id).GetItemList().GetItemCount();
    // Turns an item index into the normalised value of a discrete parameter, index / (items - 1).
    // With 5 items, an index of 2.7 is cut to 2 and gives 2 / 4 = 0.5; an index of 9 gives 2.25,
    // which the clamp below brings to 1. Lists of one item or none give 0, which avoids dividing
    // by zero and the unsigned wrap of 0 - 1.
    const float value = items > 1 ? static_cast<float>(static_cast<int32_t>(inIndex)) /
                                        static_cast<float>(items - 1)
                                  : 0.f;
    mController->GetParams().SetParamValue(ChangeSource::kProgram, *id,
                                           ParamValue(std::clamp(value, 0.f, 1.f)));
}

void PresetManager::SetMapControllerTab(float inValue)
{
    WriteReserved("MapControllerTab", inValue);
}

float PresetManager::GetMapControllerTab() const
{
    const std::optional<uint32_t> id = FindReservedParam("MapControllerTab", 0);
    // 0 is also the answer when slot 0 has no such parameter, so a caller cannot tell that case
    // from a stored 0.
    return id ? mController->GetParams().GetParamFloatValue(*id) : 0.f;
}

bool PresetManager::StopAudioStreamer()
{
    // Stops by writing 0 to the play parameter; the result is that of WriteReserved, so an
    // instrument without the parameter answers false.
    return WriteReserved("UrlAudioStreamerPlay", 0.f);
}

// Splits a global id into slot, kind and index for the mirror. Ids whose slot is out of range are
// ignored.
void PresetManager::SetValueMirror(uint32_t inParamId, float inValue)
{
    if (!mController || !mController->HasProcessorManager())
        return;
    const uint32_t slot = SlotOfParamId(inParamId);
    if (slot >= PresetParamWrapper::kSlotCount)
        return;
    const bool internal = IsInternalParamId(inParamId);
    // An internal id still carries its marker bit, which must be cleared before the remainder is
    // taken. An ordinary id only loses its slot's offset: in slot 1, stride + 42 becomes 42. The
    // kind travels as a separate argument because the index no longer shows it.
    const uint32_t index = internal ? (inParamId & ~kInternalParamBit) % kSlotParamIdStride
                                    : inParamId - slot * kSlotParamIdStride;
    mController->WriteValueMirror(slot, internal, index, inValue);
}

// --- Current preset and parts -----------------------------------------------------------------

void PresetManager::SetCurrentPreset(const PresetData& inPreset, const std::string& inPath,
                                     uint32_t inPart)
{
    // Must come before the base call: until then mCurrentPreset still describes the preset being
    // left.
    RecordPresetUsage();
    IPresetManager::SetCurrentPreset(inPreset, inPath, inPart);
    // A single preset set for the whole of a multi-capable instrument is announced on part 1
    // instead of part 0. All other cases keep the part they were given.
    uint32_t part = inPart;
    if (JuceTalveskLib::IsMultiCapableInstrument(mCurrentPreset.mId.mInstrumentId) && part == 0 &&
        mCurrentPreset.mId.mMode == JuceTalveskLib::kModeSingle)
        part = 1;
    OnCurrentPartModeChanged(part);
}

// Publishes the mode in the part's "PresetMode" parameter: 1 for multi, 0 for anything else.
// Nothing happens if the part's slot has no such parameter.
void PresetManager::OnCurrentPartModeChanged(uint32_t inPart)
{
    const std::optional<uint32_t> id = FindReservedParam("PresetMode", inPart);
    if (!id)
        return;
    int32_t mode = mCurrentPreset.mId.mMode;
    // Parts count from 1 while mPartIds counts from 0, so part 2 reads entry 1. With only one
    // entry the size test fails and the mode of the whole preset is used instead.
    if (inPart != 0 && mCurrentPreset.mPartIds.size() >= inPart)
        mode = mCurrentPreset.mPartIds[inPart - 1].mMode;
    mController->GetParams().SetParamValue(
        2, *id, ParamValue(mode == JuceTalveskLib::kModeMulti ? 1.f : 0.f));
}

// After the base has handled the edit, an edit in a single preset of this one instrument can turn
// the preset into a multi. That needs a parameter of slot 0 which is either not mappable or has an
// mNbMapping of 4; edits of other parameters leave the preset single.
void PresetManager::NotifyPresetEdited(uint32_t inParamId, int32_t inPart, int32_t inChild)
{
    IPresetManager::NotifyPresetEdited(inParamId, inPart, inChild);
    if (!mController || mCurrentPreset.mId.mInstrumentId != JuceTalveskLib::kSolvarraInstrumentId ||
        mCurrentPreset.mId.mMode != JuceTalveskLib::kModeSingle || !IsFromSlotZero(inParamId))
        return;
    const InstrumentParamDesc* table =
        mController->GetInstrumentTable(JuceTalveskLib::kSolvarraInstrumentId);
    if (!table)
        return;
    const ParameterDescriptor& descriptor = table->GetDescriptor(LocalParamId(inParamId));
    if (!(descriptor.mMappingFlags & kMappingMappable) || descriptor.mNbMapping == 4)
        ConvertToMulti();
}

// Refused while the loader is inside a load, since the conversion would change the current preset
// underneath it. The loading mark is cleared only after the base has converted. True means the
// conversion was carried out as far as the base call, which reports nothing back here.
bool PresetManager::ConvertToMulti()
{
    if (mPresetLoader->IsInsideLoad())
    {
        TLOG("preset", eLogWarning, "Cannot convert to multi during a preset load");
        return false;
    }
    IPresetManager::ConvertToMulti();
    mPresetLoader->ClearLoadingMark();
    return true;
}

bool PresetManager::ConvertToSingle(int32_t inRemovedPart)
{
    // The same guard and the same order as in ConvertToMulti.
    if (mPresetLoader->IsInsideLoad())
    {
        TLOG("preset", eLogWarning, "Cannot come back to single during a preset load");
        return false;
    }
    IPresetManager::ConvertToSingle(inRemovedPart);
    mPresetLoader->ClearLoadingMark();
    return true;
}

void PresetManager::SetCurrentPart(int32_t inPart)
{
    // Stored before the controller is tested, so the current part is right even without one.
    mCurrentPart = inPart;
    if (!mController)
        return;
    // Part 0 has no part editor to prepare. For the others this happens before the mapping manager
    // is told about the new part.
    if (inPart != 0)
        mController->PreparePartEditor(inPart);
    mController->SetMappingCurrentPart(inPart);
    // Going back to part 0 while the mapping selection is still in another slot switches mapping
    // mode off. With slot 0 selected, the mode is left as it is.
    if (inPart == 0 && mController->GetMappingSelectedSlot() != 0)
        mController->SetMappingModeParam(false);
}

void PresetManager::ConvertCurrentEditedPresetFromSingleToMulti(int32_t inFillChildren)
{
    IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(inFillChildren);
    // The conversion can change the mode that the edited part should show, so its parameter is
    // written again. A negative current part would become a huge unsigned number, which
    // FindReservedParam rejects as out of range.
    OnCurrentPartModeChanged(static_cast<uint32_t>(mCurrentPart));
}

bool PresetManager::SaveCurrentPreset(const PresetData& inRequest, uint32_t inPart,
                                      bool inMakeCurrent)
{
    // The request is const, so a copy is stripped of product ids and extra texts, in its own
    // identity and in that of each part. The base sees only the copy; the caller's preset keeps
    // its fields.
    PresetData copy = inRequest;
    copy.mId.mProductIds.clear();
    copy.mId.mExtraText.clear();
    for (PresetDataId& part : copy.mPartIds)
    {
        part.mProductIds.clear();
        part.mExtraText.clear();
    }
    return IPresetManager::SaveCurrentPreset(copy, inPart, inMakeCurrent);
}

// Without a controller the product's own instrument is named, whatever the slot.
std::string PresetManager::GetInstrumentName(uint32_t inSlot)
{
    if (!mController)
        return GetInstrumentFullName(GetProductInstrumentId(), true);
    const uint32_t instrument = mController->GetSlotInstrument(inSlot, IsPresetLoaderThread());
    return GetInstrumentFullName(static_cast<int32_t>(instrument), true);
}

// Returns the current state of part 0, not a blank preset; a default-constructed one comes back
// only when there is no controller.
PresetManager::PresetData PresetManager::CreateEmptyPreset()
{
    return mController ? GetCurrentState(0) : PresetData();
}

bool PresetManager::FixMacros()
{
    if (!mController)
        return false;
    bool changed = false;
    // Four macros are tried in each slot: 12 calls for the instrument with three slots, 4 for the
    // others.
    const uint32_t slots =
        mCurrentPreset.mId.mInstrumentId == JuceTalveskLib::kSolvarraInstrumentId ? 3u : 1u;
    for (uint32_t macro = 0; macro < 4; ++macro)
        for (uint32_t slot = 0; slot < slots; ++slot)
            changed = mController->FixMacro(slot, macro) || changed;
    return changed;
}

void PresetManager::RemovePartFromCurrentPreset(uint32_t inPart)
{
    // A current preset without a name or without a pack is left untouched.
    if (!mCurrentPreset.mId.mName.empty() && !mCurrentPreset.mId.mPack.empty())
        mCurrentPreset.RemoveSlot(inPart);
}

// --- Display texts -----------------------------------------------------------------------------

std::pair<std::string, std::string>
PresetManager::GetParamDisplayTexts(uint32_t inInstrumentId, const std::string& inParamName,
                                    float inNormalizedValue, const VersionTriple& inVersion)
{
    const InstrumentParamDesc* table =
        mController ? mController->GetInstrumentTable(inInstrumentId) : nullptr;
    // A missing table is folded into "not found", so the test below covers both cases and the
    // table can be used freely after it.
    const auto [local, found] =
        table ? table->GetParamIdFromName(inParamName) : std::pair<uint32_t, bool>{0, false};
    if (!found)
        return IPresetManager::GetParamDisplayTexts(inInstrumentId, inParamName, inNormalizedValue,
                                                    inVersion);
    const ParameterDescriptor& descriptor = table->GetDescriptor(local);
    // A continuous value is first mapped from its normalised form to the real one, then formatted.
    // Versions matter only for the item lists of discrete parameters.
    if (!descriptor.mIsDiscrete)
        return {descriptor.mDisplayName,
                descriptor.mMapping.FormatValue(descriptor.mMapping.ToValue(inNormalizedValue), 0)};
    const ParamItemList* list = &descriptor.GetItemList();
    const std::vector<VersionedParamInfo>& infos = descriptor.mVersionedInfos;
    auto triple = [](const VersionedParamInfo& inInfo) {
        return VersionTriple{inInfo.mMajor, inInfo.mMinor, inInfo.mBugfix};
    };
    // Chooses the item list that fits the version asked for. A version above the last entry uses
    // the current list; otherwise the last entry not newer than it wins, or the first if all are
    // newer. With entries 1.0.0, 1.2.0 and 2.0.0, version 1.5.0 takes 1.2.0, 0.9.0 takes 1.0.0,
    // and 2.0.1 takes the current list. This relies on the entries being in ascending order.
    if (!infos.empty() && inVersion <= triple(infos.back()))
    {
        const VersionedParamInfo* used = &infos.front();
        for (const VersionedParamInfo& info : infos)
            if (triple(info) <= inVersion)
                used = &info;
        // An entry without items of its own leaves the current list in place.
        if (used->mItemList && used->mItemList->GetItemCount() > 0)
            list = used->mItemList;
    }
    const size_t count = list->GetItemCount();
    // An empty list has no name to index, so only the display name is returned.
    if (count == 0)
        return {descriptor.mDisplayName, {}};
    return {descriptor.mDisplayName, list->mNames[DiscreteIndex(inNormalizedValue, count)]};
}

// Falls back to the given name when the instrument or the parameter is unknown, so a caller has
// something to show.
std::string PresetManager::GetParamDisplayName(uint32_t inInstrumentId,
                                               const std::string& inParamName)
{
    const InstrumentParamDesc* table =
        mController ? mController->GetInstrumentTable(inInstrumentId) : nullptr;
    if (!table)
        return inParamName;
    const auto [local, found] = table->GetParamIdFromName(inParamName);
    return found ? table->GetDescriptor(local).mDisplayName : inParamName;
}

// --- SysEx ---------------------------------------------------------------------------------------

bool PresetManager::CanImportSysex(const std::string& inFile, std::vector<PresetData>& /*outList*/,
                                   const std::wstring& /*inBank*/)
{
    // Only the file decides; the list and the bank are ignored, and the list stays as it was.
    return mController && mController->HasSysexConverter(inFile);
}

void PresetManager::ImportSysexPresets(const std::string& inFile,
                                       std::vector<PresetData>& outPresets,
                                       const std::wstring& inBank)
{
    // This product supplies no converter: there is nothing to read the file with.
    if (!CanImportSysex(inFile, outPresets, inBank))
        TLOG("preset", eLogWarning, "No SysEx preset converter for " << inFile);
}

// --- What the undo steps need ------------------------------------------------------------------

void PresetManager::MarkModifiedAndNotify()
{
    mIsModified = true;
    // The id -1 stands for no particular parameter. As an unsigned number it lies far above slot
    // 0's range, so this notification cannot set off the conversion to multi in
    // NotifyPresetEdited.
    NotifyPresetEdited(static_cast<uint32_t>(-1), 0, -1);
}

bool PresetManager::ExportPresetToTempFile(std::string& outPath, const PresetData& inPreset)
{
    return IPresetManager::ExportPresetToTempFile(outPath, inPreset);
}

bool PresetManager::LoadPresetFileNow(const std::string& inPath)
{
    return GetPresetBrowserController().LoadPresetFromPath(false, 0, inPath, 0, false);
}

// Part 0 or a negative part names the whole preset. Parts count from 1, so part 2 reads entry 1,
// and a part the preset does not have gives an empty name.
std::string PresetManager::GetPresetName(const PresetData& inPreset, int32_t inPart) const
{
    if (inPart <= 0)
        return inPreset.mId.mName;
    const size_t index = static_cast<size_t>(inPart) - 1;
    return index < inPreset.mPartIds.size() ? inPreset.mPartIds[index].mName : std::string();
}
} // namespace Talvesk::WrapperLib
