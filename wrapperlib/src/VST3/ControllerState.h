#pragma once
// The controller's side of the host's state: getState, setState and setComponentState, the
// application of a received state on the message thread, and the default presets (the start-up
// default and the mono / mono-to-stereo / stereo defaults of message kind 5).
//
// setState reads the chunk at once, on the host's thread, into the received state and posts
// message kind 2; the message thread applies it. Until then getState answers the received
// state, so a host that saves right after restoring gets what it gave. A chunk that fails to
// read is refused (kResultFalse) and changes nothing. Calls before initialize or after
// terminate answer kResultFalse. No exception leaves a host-facing call.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include <pluginterfaces/base/ibstream.h>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/VST3/PluginStateChunk.h"

namespace Talvesk::WrapperLib
{
class IStateHost;
class ParamValue;

inline constexpr const char* kFeaturedPresetsFileName = "presets.featured.xml";

class ControllerState
{
public:
    explicit ControllerState(IStateHost& inHost);
    ControllerState(const ControllerState&) = delete;
    ControllerState& operator=(const ControllerState&) = delete;

    // --- Host calls (any host thread) ------------------------------------------------------------
    // Writes the chunk; kResultFalse when not ready, on a short write or any failure.
    Steinberg::tresult getState(Steinberg::IBStream* inStream);
    // kResultOk for a null stream (nothing changes) and for a chunk read whole (applied later on
    // the message thread); kResultFalse otherwise, the received state kept as it was.
    Steinberg::tresult setState(Steinberg::IBStream* inStream);
    // Reads into the component-state record when the host asks for it (IStateHost), else
    // kResultOk without reading.
    Steinberg::tresult setComponentState(Steinberg::IBStream* inStream);

    // --- Message thread --------------------------------------------------------------------------
    // Applies a record to the controller and the preset manager; true when the preset manager
    // loaded it. inApplyModified honours the record's modified entry. The missing browser
    // controller's runtime error propagates.
    bool setStateFromPresetData(JuceTalveskLib::PresetData& ioRecord, bool inApplyModified);
    // Message kind 2: applies the received state and the MIDI context saved with it. False when
    // no state waits or the load failed.
    bool ApplyReceivedState();
    // Finds the default preset for inName and reads it into the default-preset record.
    bool InitDefaultPreset(const std::string& inName);
    // Message kind 5 with its value.
    void LoadMonoStereoDefaultPreset(const ParamValue& inValue);

    // The record filled by InitDefaultPreset (the start-up default when its name and bank are
    // set).
    const JuceTalveskLib::PresetData& GetDefaultPreset() const { return mDefaultPreset; }
    // Whether the last InitDefaultPreset read its file whole; initialize applies the default only
    // then.
    bool HasDefaultPreset() const { return mDefaultPresetLoaded; }
    // A host state was received (never cleared).
    bool WasStateReceived() const { return mReceived.WasReceived(); }
    // Counts setState calls with a stream.
    int32_t GetSetStateCount() const { return mSetStateCount.load(); }

private:
    Steinberg::tresult WriteState(Steinberg::IBStream& inStream);
    JuceTalveskLib::PresetData BuildStateRecord();
    void ApplyMidiContext(const JuceTalveskLib::PresetData& inRecord);

    IStateHost& mHost;
    ReceivedState mReceived;
    // Component-state record; while its restored mark is set it holds values still to merge
    // into the next state.
    std::mutex mComponentMutex;
    JuceTalveskLib::PresetData mComponentState;
    std::atomic<int32_t> mSetStateCount{0};

    JuceTalveskLib::PresetData mDefaultPreset;
    bool mDefaultPresetLoaded = false;
};
} // namespace Talvesk::WrapperLib
