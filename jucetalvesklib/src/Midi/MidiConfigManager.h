#pragma once
// Every known MIDI configuration and the two active ones. The user list holds the product's
// factory configurations and the user's own; one of them (as a working copy) is the current
// configuration. The fallback list holds the layouts of known hardware controllers; one is the
// current fallback, chosen for the connected controller. An incoming control is resolved
// against both (GetControllerAssignment). Edits go to the working copies and mark them
// modified; an edited factory configuration becomes a user copy.
//
// Message thread only, except ApplyMidiTakeover on row 1, which the audio thread runs: the
// takeover states are atomics so that the resets of the message thread never race it.
#include "jucetalvesklib/src/Midi/MidiConfig.h"

#include <array>
#include <atomic>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
// The 16 controller names that key the per-controller default configurations.
extern const std::array<const char*, 16> kMidiControllerNames;
// The factory layouts a factory configuration must be named after.
extern const std::array<const char*, 3> kMidiControllerLayouts;
extern const MidiConfigId kEmptyMidiConfigId;
extern const MidiConfigId kDefaultFactoryMidiConfigId;

// "none", "hook", ... as the configuration files name the takeover modes; nothing for another
// text (the comparison is exact).
std::optional<TakeoverMode> TakeoverModeFromName(const std::string& inName);

class MidiConfigManager
{
public:
    using ConfigList = std::vector<MidiAssignmentConfig>;
    // Parameter name -> id, -1 for a name it does not know.
    using ParamNameResolver = std::function<int32_t(const std::string&)>;

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnMidiConfigChanged() {}
        virtual void OnMidiLearnTargetChanged(int32_t /*inParamId*/, bool /*inFallback*/) {}
        virtual void OnMidiAssignmentChanged(int32_t /*inParamId*/, int32_t /*inController*/,
                                             int32_t /*inChannel*/, float /*inMin*/,
                                             float /*inMax*/, bool /*inFallback*/)
        {
        }
        virtual void OnMidiRangeChanged(int32_t /*inController*/, int32_t /*inChannel*/,
                                        float /*inMin*/, float /*inMax*/, bool /*inFallback*/)
        {
        }
        virtual void OnMidiRelativeChanged(int32_t /*inController*/, bool /*inFallback*/) {}
        virtual void OnFallbackMidiConfigChanged() {}
    };

    static constexpr const char* kConfigFileName = "plugin.prefmidi.xml";
    static constexpr const char* kUserFallbackFileName = "controllers.prefmidi.xml";

    MidiConfigManager();
    virtual ~MidiConfigManager() = default;
    MidiConfigManager(const MidiConfigManager&) = delete;
    MidiConfigManager& operator=(const MidiConfigManager&) = delete;

    // Lists.
    virtual void RemoveMidiConfig(const MidiConfigId& inId);
    void StoreMidiConfigInList(const MidiConfigId& inId, MidiAssignmentConfig inConfig,
                               ConfigList& ioList);
    void StoreMidiConfig(const MidiConfigId& inId, const MidiAssignmentConfig& inConfig,
                         bool inFallback);
    void UpdateEditableAssignments(const MidiConfigId& inId, const MidiAssignmentConfig& inConfig,
                                   bool inFallback);
    bool MidiConfigExists(const MidiConfigId& inId) const;
    bool FallbackMidiConfigExists(const std::string& inName) const;
    // The stored entry, or an empty configuration when absent.
    const MidiAssignmentConfig& GetMidiConfig(const MidiConfigId& inId) const;
    std::vector<std::string> GetMidiConfigNames(bool inFactory) const;
    size_t GetMidiConfigCount() const { return mUserList.size(); }
    const ConfigList& GetUserList() const { return mUserList; }
    const ConfigList& GetFallbackList() const { return mFallbackList; }
    static int32_t FindMidiConfigIndex(const MidiConfigId& inId, const ConfigList& inList);

    // The active configurations. Edits made through the reference reach the audio thread's
    // view with the next NotifyMidiConfigChanged.
    MidiAssignmentConfig& GetCurrentMidiConfig(bool inFallback);
    const MidiAssignmentConfig& GetCurrentMidiConfig(bool inFallback) const;
    const std::string& GetCurrentMidiConfigName() const { return mCurrentName; }
    void SetCurrentMidiConfigName(const MidiConfigId& inId);
    void SetCurrentFallbackMidiConfigName(const std::string& inName);
    const std::string& GetCurrentFallbackMidiConfigName() const { return mCurrentFallbackName; }
    void MarkCurrentMidiConfigModified(bool inFallback);
    void StoreCurrentMidiConfigIfModified(bool inFallback);
    void SelectMidiConfigForController(const std::string& inControllerName);
    static int32_t GetMidiControllerIndex(const std::string& inName);
    static int32_t GetMidiControllerLayoutIndex(const std::string& inName);
    const MidiConfigId& GetDefaultConfigId() const { return mDefaultConfigId; }
    const std::string& GetControllerDefault(size_t inIndex) const;
    // The user's configuration for entry inIndex of kMidiControllerNames ("" for none).
    void SetControllerDefault(size_t inIndex, const std::string& inName);
    // Set once the initial load is done; the current configuration then wins over layouts.
    void SetLoaded(bool inLoaded);
    bool IsLoaded() const { return mLoaded; }

    // Files. The factory file is <resources>/plugin.prefmidi.xml; the user files live in the
    // user folder, by default the "tmp" folder beside the resources folder.
    void SetResourcesFolder(const std::string& inFolder) { mResourcesFolder = inFolder; }
    void SetUserFolder(const std::string& inFolder) { mUserFolder = inFolder; }
    // The product controller file (<shared>/controllers/<instrument>.xml): its configurations
    // are read with every controller file when it exists. Empty: none.
    void SetProductControllerFile(const std::string& inPath) { mProductControllerFile = inPath; }
    const std::string& GetProductControllerFile() const { return mProductControllerFile; }
    // The user folder of an instrument below the data root: <data>/Talvesk/<instrument>/tmp.
    static std::string UserMidiConfigFolder(const std::string& inProgramData,
                                            const std::string& inInstrumentFolder);
    std::string GetFactoryMidiConfigFilePath() const;
    std::string GetUserMidiConfigFilePath() const;
    std::string GetUserFallbackMidiConfigFilePath() const;
    bool LoadMIDIConfigs(const std::string& inPath, bool inFallback,
                         const ParamNameResolver& inResolver, bool inUser);
    // A main file: the factory file (inFactory) or the user file.
    bool LoadMIDIConfigs(const std::string& inPath, bool inFactory);
    bool LoadFallbackMIDIConfigs(const std::string& inPath, const ParamNameResolver& inResolver,
                                 bool inUser);
    bool LoadAllMIDIConfigs(bool inWithFactory);
    bool SaveMIDIConfigs(const std::string& inPath, bool inFallback);
    // The user file and the user controller file; true when both were written.
    bool SaveAllMIDIConfigs();
    bool SaveMidiConfigAs(const MidiAssignmentConfig& inConfig, bool inToFactoryFile);
    // Reloads inPath, stores inConfig in its list, selects it and writes the file; answers
    // whether a configuration of that name and kind existed before.
    bool SaveMidiConfigToFile(const MidiAssignmentConfig& inConfig, const std::string& inPath,
                              bool inFallback);
    // The current configuration, renamed inName, as the only configuration of a file.
    bool ExportCurrentMIDIConfigOnFile(const std::string& inPath, const std::string& inName);
    // Adds every configuration of the file as a user configuration under a free name; the
    // name given back is empty when the file held several. Neither selects nor notifies.
    bool ImportMIDIConfigFromFile(const std::string& inPath, std::string& outImportedName);
    // inBase, "_" and the first number from 1 up that no user configuration has, the base cut
    // at a character boundary so that the whole fits a configuration name.
    std::string FreeUserMidiConfigName(const std::string& inBase) const;
    // The current configuration as a "midiconfig" document, and back.
    std::string GetCurrentMidiConfigAsXml() const;
    bool SetCurrentMidiConfigFromXml(const std::string& inText);

    // Assignments.
    virtual void SetMIDICCRelative(bool inValue, int32_t inController, int32_t inChannel,
                                   bool inFallback);
    virtual void SetMIDICCRange(float inMin, float inMax, int32_t inController, int32_t inChannel,
                                bool inFallback);
    virtual void SetMIDICCEditable(bool inValue, int32_t inController, int32_t inChannel,
                                   bool inFallback);
    void SetMIDICCNonExclusive(bool inValue, int32_t inController, int32_t inChannel,
                               bool inFallback);
    void SetMIDIRPNEditable(bool inValue, int32_t inNumber, int32_t inChannel, bool inNrpn,
                            bool inFallback);
    void SetMIDIRPNNonExclusive(bool inValue, int32_t inNumber, int32_t inChannel, bool inNrpn,
                                bool inFallback);
    // Assigns inParamId to the control, or with controller -1 removes its exclusive bindings;
    // false when nothing changed or for a controller above 129.
    virtual bool SetMIDICCAssigned(int32_t inParamId, int32_t inController, int32_t inChannel,
                                   bool inFallback);
    // The same, with inNotifyHost asking the host to re-read the MIDI mapping (the controller
    // core does; a manager without a host ignores the flag).
    virtual bool SetMIDICCAssigned(int32_t inParamId, int32_t inController, int32_t inChannel,
                                   bool inFallback, bool inNotifyHost)
    {
        (void)inNotifyHost;
        return SetMIDICCAssigned(inParamId, inController, inChannel, inFallback);
    }
    std::vector<std::pair<int32_t, int32_t>>
    GetControllersAssignedToParam(int32_t inParamId, bool inFallback,
                                  bool inOnlyNonExclusive) const;
    // The binding that applies to an incoming control (the user's current configuration once
    // loaded, else the controller layout's rules).
    MidiControllerAssignment GetControllerAssignment(int32_t inController, int32_t inChannel,
                                                     bool inUseFallback) const;
    // inVisit(key, GetControllerAssignment(controller, channel, inUseFallback)) for every
    // controller on the 16 channels, key = controller + channel * kNbControllersPerChannel.
    static constexpr int32_t kControllerAssignmentCount =
        MidiAssignmentConfig::kNbControllersPerChannel * 16;
    template <class Visit>
    void VisitControllerAssignments(bool inUseFallback, Visit&& inVisit) const
    {
        // Most pairs are bound in neither configuration: their hash look-ups are left out.
        ControllerKeys inCurrent;
        ControllerKeys inFallback;
        MarkControllerKeys(inUseFallback, inCurrent, inFallback);
        const MidiControllerAssignment unbound =
            ResolveControllerKey(-1, false, false, inUseFallback);
        for (int32_t key = 0; key < kControllerAssignmentCount; ++key)
        {
            const auto index = static_cast<size_t>(key);
            if (!inCurrent[index] && !inFallback[index])
                inVisit(key, unbound);
            else
                inVisit(key, ResolveControllerKey(key, inCurrent[index], inFallback[index],
                                                  inUseFallback));
        }
    }
    // The same assignments in two parts: inUnbound(assignment, keys) once, with the assignment
    // of every key bound in neither configuration and those keys; then inBound(key, assignment)
    // for each other key in key order.
    using ControllerKeys = std::bitset<kControllerAssignmentCount>;
    template <class Unbound, class Bound>
    void VisitControllerAssignmentsSplit(bool inUseFallback, Unbound&& inUnbound,
                                         Bound&& inBound) const
    {
        ControllerKeys inCurrent;
        ControllerKeys inFallback;
        MarkControllerKeys(inUseFallback, inCurrent, inFallback);
        const ControllerKeys bound = inCurrent | inFallback;
        inUnbound(ResolveControllerKey(-1, false, false, inUseFallback), ~bound);
        if (bound.none())
            return;
        for (int32_t key = 0; key < kControllerAssignmentCount; ++key)
        {
            const auto index = static_cast<size_t>(key);
            if (bound[index])
                inBound(key, ResolveControllerKey(key, inCurrent[index], inFallback[index],
                                                  inUseFallback));
        }
    }
    // The parameter bound to an RPN/NRPN number in the current fallback; nothing when it has no
    // name or no such binding.
    std::optional<int32_t> GetRpnAssignment(int32_t inNumber, int32_t inChannel, bool inNrpn) const;
    static int32_t GetMidiAssignmentIndex(int32_t inController, int32_t inChannel);

    // Takeover filter. Row 0 belongs to the message thread, row 1 to the audio thread.
    bool ApplyMidiTakeover(int inRow, int32_t inController, int32_t inChannel, int32_t inMode,
                           float inIncoming, float& ioParamValue);
    void ResetMidiTakeoverState(int32_t inController, int32_t inChannel);
    void ResetAllTakeoverStates();
    // One row's states (row 1 from the audio thread).
    void ResetTakeoverStates(int inRow);
    // Audio thread: the transport started (row 1 reset) or stopped.
    void SetTransportRunning(bool inRunning);
    int32_t GetGlobalTakeover() const { return mGlobalTakeover; }

    virtual void NotifyMidiConfigChanged();
    virtual void NotifyMidiAssignmentChanged(int32_t inParamId, int32_t inController,
                                             int32_t inChannel, float inMin, float inMax,
                                             bool inFallback);
    // No duplicates; notifications go in the order the listeners were added.
    void AddListener(IListener* inListener);
    void RemoveListener(IListener* inListener);
    const std::vector<IListener*>& GetListeners() const { return mListeners; }

protected:
    // Called after anything that may change what a control resolves to.
    virtual void OnActiveConfigurationsChanged() {}

private:
    // All zero bits is the reset state (-1 heard, -1 set, not caught), and the rows take pages
    // of their own: the states of controls never moved stay out of memory. Each word is read and
    // written atomically (row 1 by the audio thread).
    struct TakeoverState
    {
        uint32_t mLastIncoming; // the value's bits XOR those of -1
        uint32_t mLastValue;    // likewise
        uint32_t mCaught;
    };
    struct TakeoverRowsRelease
    {
        void operator()(TakeoverState* inRows) const noexcept;
    };
    static void ResetTakeover(TakeoverState& ioState);
    TakeoverState& Takeover(size_t inRow, size_t inIndex)
    {
        return mTakeoverRows[inRow * MidiAssignmentConfig::kNbAssignableControllers + inIndex];
    }

    void MarkControllerKeys(bool inUseFallback, ControllerKeys& outInCurrent,
                            ControllerKeys& outInFallback) const;
    // The binding of a CC key; false for inInCurrent or inInFallback when that configuration
    // is known to hold no entry for it.
    MidiControllerAssignment ResolveControllerKey(int32_t inKey, bool inInCurrent,
                                                  bool inInFallback, bool inUseFallback) const;
    bool ReadConfigFile(const std::string& inPath, bool inFallback,
                        const ParamNameResolver& inResolver, bool inUser);

    MidiAssignmentConfig mEmptyConfig;
    std::string mCurrentName;
    ConfigList mUserList;
    MidiAssignmentConfig mCurrent;
    MidiAssignmentConfig mCurrentFallback;
    std::string mCurrentFallbackName;
    ConfigList mFallbackList;
    bool mLoaded = false;
    std::array<std::string, 16> mControllerDefaults;
    MidiConfigId mDefaultConfigId;
    int32_t mGlobalTakeover = 0;
    std::atomic<bool> mTransportRunning{false};
    std::unique_ptr<TakeoverState[], TakeoverRowsRelease> mTakeoverRows; // two rows
    // Whether a row's states may have been written since its last reset (set after writing).
    std::array<std::atomic<bool>, 2> mTakeoverRowWritten{};
    std::vector<IListener*> mListeners;
    std::string mResourcesFolder;
    std::string mUserFolder;
    std::string mProductControllerFile;
};
} // namespace Talvesk::WrapperLib
