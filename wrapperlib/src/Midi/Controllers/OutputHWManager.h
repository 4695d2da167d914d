#pragma once
// The hardware controller manager as the controller core sees it, in its least form: it keeps
// what the controller tells it (soft connect, start, browsing flag, display text, loaded
// preset) and writes the display text into "Hardware Display". The SysEx screens and the output
// thread are not part of this object; without an attached controller nothing is sent.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::WrapperLib
{
class IParamManager;

class OutputHWManager
{
public:
    // NRPN value modes.
    enum NrpnValueMode : int32_t
    {
        kNrpnSignedPlain = 0,
        kNrpnUnsigned14Bit = 1,
    };

    // inParams is the controller's parameter manager; inDisplayParamId is the "Hardware
    // Display" parameter, or 0xFFFFFFFF when the instrument has none.
    OutputHWManager(IParamManager& inParams, uint32_t inDisplayParamId);
    ~OutputHWManager();
    OutputHWManager(const OutputHWManager&) = delete;
    OutputHWManager& operator=(const OutputHWManager&) = delete;

    void Start(bool inOn);
    bool IsStarted() const { return mStarted; }
    void SendSoftConnect(bool inOn);
    bool IsSoftConnected() const { return mSoftConnect; }
    void RefreshBrowseState(bool inFull);
    void SetBrowsingFlag(bool inOn) { mBrowsing = inOn; }
    bool GetBrowsingFlag() const { return mBrowsing; }
    // A command text for the connected controller (kept as the last one sent).
    void SendText(const std::string& inText);
    const std::string& GetLastText() const { return mLastText; }
    void SetNrpnValueMode(int32_t inMode) { mNrpnMode = inMode; }
    int32_t GetNrpnValueMode() const { return mNrpnMode; }

    // Keeps the text and writes it into "Hardware Display", cut to the parameter's data size.
    void SetDisplayText(const std::string& inText);
    const std::string& GetDisplayText() const { return mDisplayText; }

    void OnPresetLoaded(const JuceTalveskLib::PresetData& inPreset, int32_t inFirst,
                        int32_t inSecond);
    const std::string& GetLoadedPresetName() const { return mLoadedPresetName; }
    bool IsAttached() const { return false; }

    // The listener it registers with the undo system (undo and redo LEDs).
    IUndoSystem::Listener& GetUndoListener() { return mUndoListener; }
    int32_t GetUndoHistoryChanges() const { return mUndoListener.mChanges; }

private:
    struct UndoListener : IUndoSystem::Listener
    {
        void OnUndoHistoryChanged() override { ++mChanges; }
        int32_t mChanges = 0;
    };

    IParamManager& mParams;
    uint32_t mDisplayParamId;
    UndoListener mUndoListener;
    bool mStarted = false;
    bool mSoftConnect = false;
    bool mBrowsing = false;
    int32_t mNrpnMode = kNrpnSignedPlain;
    std::string mLastText;
    std::string mDisplayText;
    std::string mLoadedPresetName;
};
} // namespace Talvesk::WrapperLib
