#pragma once
// Shared by the factory-library tests: the compiled library's files, the preset records, an
// instance of the built bundle driven through its VST3 entry, and a note renderer that measures
// what the checks need (level while sounding, peak, DC, the time the release takes to fall
// silent).
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/dsp/Analysis.h"
#include "tools/vst3host/HostSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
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
    std::vector<std::string> names;
    std::error_code error;
    const fs::path factory = ProductFolder() / "Factory";
    for (fs::recursive_directory_iterator it(factory, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            names.push_back(fs::relative(it->path(), factory).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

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

inline std::string ReadBytes(const fs::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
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
        std::string error, name;
        mModule = Vst3Host::CHostModule::Load(inBundle, error);
        Vst3Host::FactoryDescription description;
        if (!mModule || !Vst3Host::DescribeFactory(mModule->Factory(), description, error) ||
            !Vst3Host::FindAudioModuleClass(description, mCid, name))
        {
            ADD_FAILURE() << "cannot load " << inBundle << ": " << error;
            mModule.reset();
        }
    }

    // A fresh session (null with a test failure when it cannot start).
    std::unique_ptr<Vst3Host::CHostSession> NewSession(double inRate)
    {
        if (!mModule)
            return nullptr;
        std::string error;
        auto session = Vst3Host::CHostSession::Create(*mModule, mCid, error);
        if (!session || !session->Start(inRate, kBlock, true, error))
        {
            ADD_FAILURE() << "session: " << error;
            return nullptr;
        }
        return session;
    }

    static constexpr int32_t kBlock = 512;

private:
    std::unique_ptr<Vst3Host::CHostModule> mModule;
    std::string mCid;
};

struct NoteRender
{
    std::vector<float> mLeft;
    std::vector<float> mRight;
    size_t mNoteOffFrame = 0;
    // Seconds from the note-off to the last sample above the silence threshold.
    double mSecondsToSilence = 0.0;
    bool mFellSilent = false;
};

inline constexpr float kSilence = 1.0e-4f; // -80 dBFS

// Plays inNotes for inHoldSeconds, then renders the release until half a second stays below
// -80 dBFS or inMaxReleaseSeconds pass.
inline NoteRender PlayNotes(Vst3Host::CHostSession& ioSession, double inRate,
                            const std::vector<uint8_t>& inNotes, double inHoldSeconds,
                            double inMaxReleaseSeconds)
{
    NoteRender render;
    constexpr int32_t block = BundleInstance::kBlock;
    std::vector<float> left(block), right(block);
    auto run = [&]
    {
        ioSession.Process(block, left.data(), right.data());
        render.mLeft.insert(render.mLeft.end(), left.begin(), left.end());
        render.mRight.insert(render.mRight.end(), right.begin(), right.end());
    };
    for (uint8_t note : inNotes)
        ioSession.QueueMidi(0, 0x90, note, 100);
    const auto holdFrames = static_cast<size_t>(inHoldSeconds * inRate);
    while (render.mLeft.size() < holdFrames)
        run();
    for (uint8_t note : inNotes)
        ioSession.QueueMidi(0, 0x80, note, 0);
    render.mNoteOffFrame = render.mLeft.size();
    size_t lastLoud = render.mNoteOffFrame;
    const auto maxFrames = render.mNoteOffFrame + static_cast<size_t>(inMaxReleaseSeconds * inRate);
    const auto quietFrames = static_cast<size_t>(inRate / 2.0);
    while (render.mLeft.size() < maxFrames)
    {
        const size_t start = render.mLeft.size();
        run();
        for (size_t i = start; i < render.mLeft.size(); ++i)
            if (std::abs(render.mLeft[i]) > kSilence || std::abs(render.mRight[i]) > kSilence)
                lastLoud = i;
        if (render.mLeft.size() - lastLoud > quietFrames)
        {
            render.mFellSilent = true;
            break;
        }
    }
    render.mSecondsToSilence = static_cast<double>(lastLoud - render.mNoteOffFrame) / inRate;
    return render;
}

// Brings a session to a preset by its state chunk (the chunk is the preset's archive) and waits
// until the controller holds every value of it: a restored state reaches the parameters through
// the message thread. The wait is bounded far beyond any scheduling delay. False with a test
// failure otherwise.
inline bool LoadPreset(Vst3Host::CHostSession& ioSession, const std::string& inArchive)
{
    std::string error;
    if (!ioSession.SetState(inArchive, error))
    {
        ADD_FAILURE() << "state refused: " << error;
        return false;
    }
    const JuceTalveskLib::PresetData record = ReadRecord(inArchive);
    // Hosts see display names: the record's names reach their ids through the description.
    static const std::map<std::string, uint32_t> hostIds =
        ::Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    std::vector<std::pair<uint32_t, double>> expected;
    for (const auto& [name, value] : record.mParamValues)
        if (const auto id = hostIds.find(name); id != hostIds.end())
            expected.emplace_back(id->second, static_cast<double>(value));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;)
    {
        std::string mismatch;
        for (const auto& [id, value] : expected)
            if (std::abs(ioSession.ParameterValue(id) - value) > 1e-6)
            {
                mismatch = ioSession.FindParameter(id)->mTitle;
                break;
            }
        if (mismatch.empty())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "preset not applied: " << mismatch;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
} // namespace Talvesk::Kelvane::FactoryTest
