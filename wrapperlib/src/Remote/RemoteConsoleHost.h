#pragma once
// What the text command console reaches of the controller core. The controller's adapter
// implements it; tests use a fake.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
namespace DeclarativeUI
{
class Slots;
class SmartComponent;
class ViewComp;
} // namespace DeclarativeUI
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::WrapperLib
{
class IParamManager;

// The standalone application's notification code for one MIDI message.
constexpr int32_t kStandaloneMidiMessage = 3;

// The data of a MIDI notification: byte count, then the address of the first byte; it lives
// for the duration of the call only.
struct StandaloneMidiRecord
{
    uint64_t mByteCount = 0;
    uint64_t mBytes = 0;
};

// The performance recorder as the console drives it.
class IConsolePerfRecorder
{
public:
    // The five flags of a report, in their order.
    struct DumpOptions
    {
        bool mAudioProcessing = true;
        bool mRender = true;
        bool mNamed = true;
        bool mFourth = false;
        bool mFifth = true;
    };
    virtual ~IConsolePerfRecorder() = default;
    virtual void StartRecording(const std::string& inName) = 0;
    virtual void StopRecording() = 0;
    // Writes the report to inPath; false when it could not be written.
    virtual bool Dump(const std::string& inPath, const DumpOptions& inOptions) = 0;
    virtual void CleanNamedDataPoints() = 0;
    // False when there is no such data point or it has no value.
    virtual bool GetNamedDataPointValue(const std::string& inName, double& outValue) = 0;
};

class IRemoteConsoleHost
{
public:
    virtual ~IRemoteConsoleHost() = default;
    // True while the maker's standalone application has a listener attached.
    virtual bool HasStandaloneListener() const = 0;
    // Passes one notification to that listener (nothing without one).
    virtual void NotifyStandalone(int32_t inCode, const void* inData, size_t inSize) = 0;
    // The parameters of the main slot and both parts; null when there are none.
    virtual IParamManager* GetParamManager() { return nullptr; }
    // The preset manager (its browser controller reaches the preset database); null when none.
    virtual JuceTalveskLib::IPresetManager* GetPresetManager() { return nullptr; }
    // The playlists' file extension (".tplst"), empty without a playlist controller.
    virtual std::string GetPlaylistExtension() { return {}; }
    // Imports a playlist file; true on success.
    virtual bool ImportPlaylist(const std::string& /*inPath*/) { return false; }
    // Smooth preset transitions on (the instrument's own kind, else automatic) or off.
    virtual void SetSmoothPresetTransition(bool /*inOn*/) {}
    // The performance recorder; null without one.
    virtual IConsolePerfRecorder* GetPerfRecorder() { return nullptr; }
    // Every parameter that takes part in a mapping (drivers and driven), each once.
    virtual std::vector<uint32_t> GetMappedParamIds() { return {}; }
    // The inN-th parameter inParamId drives; false when there is none.
    virtual bool GetNthMappedParam(uint32_t /*inParamId*/, uint64_t /*inN*/, uint32_t& /*outId*/)
    {
        return false;
    }
    // True once the editor's interface is built.
    virtual bool HasUIBuilder() { return false; }
    // The built component of that exact name; null without one (or before the build).
    virtual JuceTalveskLib::DeclarativeUI::SmartComponent* FindComponent(const std::string&)
    {
        return nullptr;
    }
    // The component or action of that name that receives signals; null or a thrown CException
    // when there is none.
    virtual JuceTalveskLib::DeclarativeUI::Slots* GetSlotTarget(const std::string&)
    {
        return nullptr;
    }
    // The editor's root view; null without an editor.
    virtual JuceTalveskLib::DeclarativeUI::ViewComp* GetRootView() { return nullptr; }
    // Where a report named without a folder goes.
    virtual std::string GetLogFolder() { return {}; }
};
} // namespace Talvesk::WrapperLib
