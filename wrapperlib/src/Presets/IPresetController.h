#pragma once
// The controller core as the preset manager, its loader and its parameter wrapper see it: the
// parameter manager, the per-slot instrument records and flags, the engine and state
// operations that frame a preset load, and the controller-owned services the manager forwards
// to. The controller core implements it; tests use the recording fake of the test support
// library.
//
// Slots: 0 the main instrument, 1 and 2 the parts of a multi preset. "Loading" records and
// parameter sets are the ones an asynchronous load prepares before the apply step moves them
// in.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace juce
{
class Component;
}

namespace Talvesk::Performance
{
class IMeasureRecorder;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class UIBuilder;
}

namespace Talvesk::WrapperLib
{
class IParamManager;
class InstrumentParamDesc;
class IUndoSystem;
class MidiConfigManager;
class OutputHWManager;
using UIBuilder = JuceTalveskLib::DeclarativeUI::UIBuilder;
struct SlotUIBuilders;
struct PresetPartContext;

class IPresetController
{
public:
    virtual ~IPresetController() = default;
    // Operations with a body here have a no-opinion answer: an implementation overrides only
    // what it does.

    virtual IParamManager& GetParams() = 0;
    // The catalogue instrument of a slot's active or loading record (0 = empty).
    virtual uint32_t GetSlotInstrument(uint32_t inSlot, bool inLoadingRecord) const = 0;
    // The parameter table of an instrument; null when it has none.
    virtual const InstrumentParamDesc* GetInstrumentTable(uint32_t inInstrumentId) const = 0;
    // The performance timer's recorder; may be null.
    virtual Performance::IMeasureRecorder* GetPerformanceRecorder() { return nullptr; }

    // --- Flags ---------------------------------------------------------------------------------
    virtual bool IsRestoringState() const = 0;
    virtual bool IsLoadRunning() const = 0;
    virtual void SetLoadRunning(bool inRunning) = 0;
    virtual bool IsPresetLoadingFlag() const = 0;
    virtual void SetPresetLoadingFlag(bool inOn) = 0;
    virtual bool IsAnySlotActive() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool HasProcessorManager() const = 0;
    virtual bool HasMixer() const = 0;
    virtual bool IsEngineCacheInUse() const = 0;
    virtual bool IsEngineSwappingEnabled() const = 0;

    // --- The steps of a load (message thread unless said otherwise) ----------------------------
    // Each processor slot's waiting engine goes to the disposal thread.
    virtual void DiscardWaitingEngines() = 0;
    // Waits at most 100 ms for the audio thread to fade the slot out.
    virtual void FadeOutSlot(uint32_t inSlot) = 0;
    virtual void ClearFadeMark(uint32_t inSlot) = 0;
    virtual void FinishEngineSwaps() = 0;
    // Both wait at most 0.5 s for the audio thread (logged on timeout).
    virtual void SwapSlotEngine(uint32_t inSlot, uint32_t inInstrumentId, bool inAsync) = 0;
    virtual void SwapAllEngines(const std::array<uint32_t, 3>& inInstruments, bool inAsync) = 0;
    // Loader thread: reads the instrument's description when needed and preloads its engine
    // into the slot's loading record.
    virtual void PrepareSlotForInstrument(uint32_t inSlot, uint32_t inInstrumentId) = 0;
    virtual void LockSlot(uint32_t inSlot, bool inLock) = 0;
    virtual void MovePreparedValues(uint32_t inPart) = 0;
    // Empties the mapping manager's base values, marks its mappings changed and clears every
    // current destination of slot 0.
    virtual void ResetMappingsForLoad() = 0;
    virtual void PrepareValueExchange(uint32_t inPart, bool inAsync) = 0;
    // The parameter-forcing actions of the part (every slot for part 0); true when one changed
    // a value.
    virtual bool RunParamForcers(uint32_t inPart) = 0;
    virtual void RefreshParamActions(uint32_t inPart) = 0;
    virtual void ReloadSamples(uint32_t inPart) = 0;
    virtual bool SendStateToEngines(uint32_t inPart) = 0;
    virtual void ReloadMappingsForPart(uint32_t inPart) = 0;
    // Sends the preset-saved parameters of the part to the engine queues; the manager closes
    // the load itself.
    virtual void SendPresetParams(uint32_t inPart) = 0;
    virtual void RefreshHardwareDisplay() {}
    virtual void NotifyHostParamValuesChanged() = 0;

    // --- Preset undo steps ---------------------------------------------------------------------
    virtual void BeginPresetUndoStep(uint32_t inPart) = 0;
    virtual void RecordPresetUndoStep() = 0;
    virtual void AbandonPresetUndoStep() = 0;

    // --- Forwarded services --------------------------------------------------------------------
    virtual SlotUIBuilders* GetSlotUIBuilders() = 0;
    virtual UIBuilder* CreateUIBuilder(juce::Component* inComponent, uint32_t inSlot) = 0;
    virtual void PreparePartEditor(int32_t /*inPart*/) {}
    virtual bool GenerateMacros(int32_t inMode, std::optional<uint32_t> inMacro) = 0;
    virtual void LoadMacroPage(uint32_t inPart, std::optional<uint32_t> inMacro) = 0;
    // FixMacro of the mapping manager; true when it changed something.
    virtual bool FixMacro(uint32_t inSlot, uint32_t inMacro) = 0;
    virtual bool AreMacrosEdited() const = 0;
    virtual void SetMappingCurrentPart(int32_t inPart) = 0;
    virtual int32_t GetMappingSelectedSlot() const = 0;
    virtual void SetMappingModeParam(bool inOn) = 0;
    virtual bool ApplyStatePreset(const JuceTalveskLib::PresetData& /*inPreset*/,
                                  int32_t /*inValue*/)
    {
        return false;
    }
    virtual bool CheckInstrumentDescription(uint32_t inInstrumentId) = 0;
    virtual bool GetSlotGuiText(const std::string& inKey, std::string& outText, int32_t inSlot) = 0;
    virtual bool GetSlotGuiValue(const std::string& inKey, float& outValue, int32_t inSlot) = 0;
    virtual void SetSlotGuiText(const std::string& inKey, const std::string& inText, bool inSave,
                                int32_t inSlot) = 0;
    virtual void SetSlotGuiValue(const std::string& inKey, float inValue, bool inSave,
                                 int32_t inSlot) = 0;
    virtual bool GetMidiAssignFlag() const { return false; }
    virtual void ExportNKSPerformanceFile() {}
    virtual OutputHWManager* GetHardwareManager() = 0;
    // Stores the text and writes it into "Hardware Display" (cut to its data size).
    virtual void SetHardwareDisplayText(const std::string& inText) = 0;
    virtual void SelectMidiControllerByName(const std::string& inName) = 0;
    virtual void ConvertPresetWithActions(JuceTalveskLib::PresetData& /*ioPreset*/,
                                          std::vector<JuceTalveskLib::FileToExport>* /*ioFiles*/,
                                          JuceTalveskLib::PresetData* /*ioPart*/, bool /*inFlag*/)
    {
    }
    virtual void SetAudioStreamerUrl(const std::string& /*inUrl*/) {}
    virtual IUndoSystem* GetUndoSystem() = 0;
    virtual MidiConfigManager* GetMidiConfigManager() = 0;
    // The converter of presets saved under older descriptions of the part's instrument; this
    // product's changes nothing and answers false.
    virtual bool ConvertVersionedPreset(PresetPartContext& /*ioContext*/,
                                        uint32_t /*inInstrumentId*/)
    {
        return false;
    }
    // The SysEx preset converter for a file; this product has none.
    virtual bool HasSysexConverter(const std::string& /*inFile*/) { return false; }
    // Writes the value mirror of the engine side through the hosting's thread-safe path;
    // false when there is no process-data manager or the mirror is suspended.
    virtual bool WriteValueMirror(uint32_t /*inSlot*/, bool /*inInternal*/, uint32_t /*inIndex*/,
                                  float /*inValue*/)
    {
        return false;
    }
};
} // namespace Talvesk::WrapperLib
