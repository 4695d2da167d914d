#pragma once
// The controller's undo side around preset loads: a load is recorded as one undoable step (the
// state before the load is captured when it begins, a preset change is pushed when it ends,
// and the parameter changes of the load itself are not recorded one by one), the grouping of
// special parameter edits into named transactions, and the switch that turns undo recording
// on and off. Message thread only.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/IUndoSystem.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Talvesk::WrapperLib
{
class IParamManager;
class PresetManager;
class UndoSystem;

// What the capture needs of the controller core.
class IPresetUndoCaptureHost
{
public:
    virtual ~IPresetUndoCaptureHost() = default;

    virtual bool IsInitialized() const = 0;
    // A saved state (the host's setState) is being applied: not an edit the user can undo.
    virtual bool IsRestoringState() const { return false; }
    virtual IParamManager& GetParams() = 0;
    // Null before the preset manager exists.
    virtual PresetManager* GetPresetManager() = 0;
    // Lets the preset manager settle its current preset before it is copied.
    virtual void SettleCurrentPreset() {}
    // The name of the browser's current playlist entry when the current playlist index is
    // valid and names a playlist entry, else the name of an empty entry. Throws
    // std::runtime_error "The preset Browser Controller hasn't been created yet" without a
    // browser controller. By default it asks the preset manager's browser controller.
    virtual std::string GetCurrentPlaylistEntryName();
};

// Adding and removing undo listeners and reaching the undo system.
class IUndoSystemGetter
{
public:
    virtual ~IUndoSystemGetter() = default;
    virtual void AddUndoListener(IUndoSystem::Listener* inListener) = 0;
    virtual void RemoveUndoListener(IUndoSystem::Listener* inListener) = 0;
    virtual IUndoSystem& GetUndoSystem() = 0;
};

class PresetUndoCapture
{
public:
    // Instruments whose special edits are grouped.
    static constexpr uint32_t kResynthesisInstrumentId = 26;
    static constexpr uint32_t kSequencerInstrumentId = 22;

    PresetUndoCapture(UndoSystem& ioUndo, IPresetUndoCaptureHost& ioHost);

    // A load begins (inKind 0: a whole preset). Nothing while a capture is open, while an undo
    // or redo runs, while a saved state is applied, before the controller is initialised or
    // while recording is off. Throws the browser error without a browser controller; the undo
    // system is left as it was then.
    void BeginPresetUndoCapture(int32_t inKind);
    // The load ended: pushes one preset change from the captured state to the current one.
    // While a saved state is applied or before initialisation it clears the history instead.
    void EndPresetUndoCapture();
    // The load failed or was interrupted: closes the capture without recording anything.
    void AbandonPresetUndoCapture();

    // Consulted before a parameter change is recorded; false: do not record it.
    bool GroupSpecialUndoChanges(uint32_t inChangeSource, uint32_t inParamId,
                                 const ParamValue& inValue);

    // Switching off with inClear also clears the history.
    void SetUndoRecording(bool inOn, bool inClear);
    bool IsUndoRecording() const { return mRecording; }
    bool IsCaptureOpen() const { return mCaptureOpen; }
    bool IsSpecialTransactionOpen() const { return mSpecialTransaction; }
    int32_t GetCaptureKind() const { return mKind; }

private:
    void CloseCapture();

    UndoSystem& mUndo;
    IPresetUndoCaptureHost& mHost;
    bool mRecording = true;
    bool mCaptureOpen = false;
    bool mSavedEnabled = true;
    int32_t mKind = 0;
    JuceTalveskLib::PresetData mBefore;
    bool mBeforeModified = false;
    std::string mBeforeEntryName;
    bool mSpecialTransaction = false;
};
} // namespace Talvesk::WrapperLib
