#pragma once
// Playing compiled presets through a plug-in bundle as a host does: the bundle loaded through its
// VST3 entry, a preset brought in as the state chunk it is (a preset file is a state archive),
// the wait until the controller holds its values, and notes rendered block by block with an
// optional change before each block. The loudness tool and the factory-library tests share it.
#include "tools/vst3host/HostModule.h"
#include "tools/vst3host/HostSession.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::PresetMeasure
{
// "<bank>/<name>" of every file below inFactoryFolder, sorted.
std::vector<std::string> ListPresets(const std::filesystem::path& inFactoryFolder);
std::string ReadBytes(const std::filesystem::path& inPath);

class Bundle
{
public:
    // Null with outError set when the bundle does not load or has no audio module class.
    static std::unique_ptr<Bundle> Load(const std::string& inBundlePath, std::string& outError);

    // A started session (offline, stereo, inBlock frames at most), or null with outError.
    std::unique_ptr<Vst3Host::CHostSession> NewSession(double inRate, int32_t inBlock,
                                                       std::string& outError);
    // Host ids by the description's parameter names.
    const std::map<std::string, uint32_t>& HostIds() const { return mHostIds; }
    // The host id of a description name; throws std::out_of_range when the bundle has none.
    uint32_t HostId(const std::string& inName) const { return mHostIds.at(inName); }

private:
    Bundle() = default;

    std::unique_ptr<Vst3Host::CHostModule> mModule;
    std::string mCid;
    std::map<std::string, uint32_t> mHostIds;
};

// Restores inArchive as the session's state and waits until the controller holds every host
// value the archive carries (a restored state reaches the parameters through the message
// thread). inHostIds: Bundle::HostIds(). False with outError (the first value still different,
// or the refusal) otherwise.
bool ApplyPreset(Vst3Host::CHostSession& ioSession,
                 const std::map<std::string, uint32_t>& inHostIds, const std::string& inArchive,
                 std::chrono::milliseconds inTimeout, std::string& outError);

struct NoteRender
{
    std::vector<float> mLeft;
    std::vector<float> mRight;
    size_t mNoteOffFrame = 0;
    // Seconds from the note-off to the last sample above kSilence.
    double mSecondsToSilence = 0.0;
    bool mFellSilent = false;
};

inline constexpr float kSilence = 1.0e-4f; // -80 dBFS

struct NotePlay
{
    std::vector<uint8_t> mNotes;
    uint8_t mVelocity = 100;
    double mHoldSeconds = 0.75;
    // The release is rendered until half a second stays below kSilence or this time passes.
    double mMaxReleaseSeconds = 10.0;
    int32_t mBlock = 512;
    // Called before each block with the frame it starts at (host changes for that block).
    std::function<void(size_t inFrame)> mBeforeBlock;
};

NoteRender PlayNotes(Vst3Host::CHostSession& ioSession, double inRate, const NotePlay& inPlay);
} // namespace Talvesk::PresetMeasure
