#pragma once
// Shared by the factory-library tests: the compiled library's files, the preset records, an
// instance of the built bundle driven through its VST3 entry, and a note renderer that measures
// what the checks need (level while sounding, peak, DC, the time the release takes to fall
// silent). The bundle, the preset load and the renderer are the loudness tool's.
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/dsp/Analysis.h"
#include "tools/kv-loudness/src/PresetRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Kelvane::FactoryTest
{
namespace fs = std::filesystem;

inline fs::path ProductFolder()
{
    return fs::path(BuildPaths::kKelvanePresets) / "Kelvane V";
}
inline fs::path SourceFolder()
{
    return fs::path(BuildPaths::kPresetSources);
}

// "<bank>/<name>" of every compiled factory preset, sorted.
inline std::vector<std::string> FactoryPresetNames()
{
    return PresetMeasure::ListPresets(ProductFolder() / "Factory");
}

using PresetMeasure::ReadBytes;

// The metadata lines of a preset source, read here on their own ("key: value").
inline std::map<std::string, std::string> SourceMetadata(const std::string& inBankAndName)
{
    std::ifstream file(SourceFolder() / (inBankAndName + ".txt"));
    std::map<std::string, std::string> metadata;
    for (std::string line; std::getline(file, line);)
    {
        const auto colon = line.find(": ");
        if (line.empty() || line[0] == '#' || colon == std::string::npos || line.find('=') < colon)
            continue;
        metadata[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return metadata;
}

inline JuceTalveskLib::PresetData ReadRecord(const std::string& inArchive)
{
    JuceTalveskLib::PresetData record;
    JuceTalveskLib::ReadPresetArchive(inArchive, record);
    return record;
}

// The amplifier envelope's release time in seconds for a normalised value (exponential curve
// of shape 12.4 over 0.0078125..164 s).
inline double ReleaseSeconds(double inNormalised)
{
    return 0.0078125 + (164.0 - 0.0078125) * std::expm1(12.4 * inNormalised) / std::expm1(12.4);
}

// One instance of the built bundle through its VST3 entry.
class BundleInstance
{
public:
    explicit BundleInstance(const std::string& inBundle = BuildPaths::kKelvaneBundle)
    {
        std::string error;
        mBundle = PresetMeasure::Bundle::Load(inBundle, error);
        if (!mBundle)
            ADD_FAILURE() << "cannot load " << inBundle << ": " << error;
    }

    // A fresh session (null with a test failure when it cannot start).
    std::unique_ptr<Vst3Host::CHostSession> NewSession(double inRate)
    {
        if (!mBundle)
            return nullptr;
        std::string error;
        auto session = mBundle->NewSession(inRate, kBlock, error);
        if (!session)
            ADD_FAILURE() << "session: " << error;
        return session;
    }
    // Null with a test failure when the bundle did not load.
    const PresetMeasure::Bundle* Bundle() const { return mBundle.get(); }

    static constexpr int32_t kBlock = 512;

private:
    std::unique_ptr<PresetMeasure::Bundle> mBundle;
};

using PresetMeasure::kSilence;
using PresetMeasure::NotePlay;
using PresetMeasure::NoteRender;

// Plays inNotes at velocity 100 for inHoldSeconds, then renders the release until half a second
// stays below -80 dBFS or inMaxReleaseSeconds pass.
inline NoteRender PlayNotes(Vst3Host::CHostSession& ioSession, double inRate,
                            const std::vector<uint8_t>& inNotes, double inHoldSeconds,
                            double inMaxReleaseSeconds)
{
    NotePlay play;
    play.mNotes = inNotes;
    play.mHoldSeconds = inHoldSeconds;
    play.mMaxReleaseSeconds = inMaxReleaseSeconds;
    play.mBlock = BundleInstance::kBlock;
    return PresetMeasure::PlayNotes(ioSession, inRate, play);
}

// Brings a session of the built bundle to a preset by its state chunk (the chunk is the preset's
// archive) and waits until the controller holds every value of it. The wait is bounded far
// beyond any scheduling delay. False with a test failure otherwise.
inline bool LoadPreset(Vst3Host::CHostSession& ioSession, const std::string& inArchive)
{
    // Hosts see display names: the record's names reach their ids through the description.
    static const std::map<std::string, uint32_t> hostIds =
        ::Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    std::string error;
    if (!PresetMeasure::ApplyPreset(ioSession, hostIds, inArchive, std::chrono::seconds(30), error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    return true;
}
} // namespace Talvesk::Kelvane::FactoryTest
