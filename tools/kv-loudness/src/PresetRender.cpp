/*
 * Drives a plug-in bundle from loading to rendered audio. Bundle::Load finds the audio class and
 * the host ids, NewSession starts a session on them, ApplyPreset restores a preset there and polls
 * until its values show, and PlayNotes then renders notes in that session. The host ids link the
 * steps: a preset names its parameters, while the session knows them by number.
 */
#include "tools/kv-loudness/src/PresetRender.h"

#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "testsupport/src/DescriptionHostIds.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

namespace Talvesk::PresetMeasure
{
namespace fs = std::filesystem;

// Directory order is unspecified, hence the sort, and generic_string gives forward slashes on
// every platform. A folder that cannot be opened yields an empty list, and a failure to advance
// ends the walk with the names found so far.
std::vector<std::string> ListPresets(const fs::path& inFactoryFolder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(inFactoryFolder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            names.push_back(fs::relative(it->path(), inFactoryFolder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadBytes(const fs::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::unique_ptr<Bundle> Bundle::Load(const std::string& inBundlePath, std::string& outError)
{
    // The constructor is private, so std::make_unique cannot reach it. A failure further down
    // drops the partly filled bundle.
    std::unique_ptr<Bundle> bundle(new Bundle());
    bundle->mModule = Vst3Host::CHostModule::Load(inBundlePath, outError);
    if (!bundle->mModule)
        return nullptr;
    Vst3Host::FactoryDescription description;
    std::string name;
    if (!Vst3Host::DescribeFactory(bundle->mModule->Factory(), description, outError))
        return nullptr;
    if (!Vst3Host::FindAudioModuleClass(description, bundle->mCid, name))
    {
        outError = inBundlePath + " has no audio module class";
        return nullptr;
    }
    bundle->mHostIds = Test::HostIdsByDescriptionName(inBundlePath);
    // Without host ids ApplyPreset would have nothing to compare and would report success at once.
    if (bundle->mHostIds.empty())
    {
        outError = inBundlePath + " has no description with host parameters";
        return nullptr;
    }
    return bundle;
}

std::unique_ptr<Vst3Host::CHostSession> Bundle::NewSession(double inRate, int32_t inBlock,
                                                           std::string& outError)
{
    auto session = Vst3Host::CHostSession::Create(*mModule, mCid, outError);
    if (!session || !session->Start(inRate, inBlock, true, outError))
        return nullptr;
    return session;
}

bool ApplyPreset(Vst3Host::CHostSession& ioSession,
                 const std::map<std::string, uint32_t>& inHostIds, const std::string& inArchive,
                 std::chrono::milliseconds inTimeout, std::string& outError)
{
    if (!ioSession.SetState(inArchive, outError))
        return false;
    JuceTalveskLib::PresetData record;
    JuceTalveskLib::ReadPresetArchive(inArchive, record);
    std::vector<std::pair<uint32_t, double>> expected;
    // Values whose name has no host id are left out of the wait.
    for (const auto& [name, value] : record.mParamValues)
        if (const auto id = inHostIds.find(name); id != inHostIds.end())
            expected.emplace_back(id->second, static_cast<double>(value));
    const auto deadline = std::chrono::steady_clock::now() + inTimeout;
    for (;;)
    {
        // The archive holds floats, which rarely equal the double they stand for (0.1 is off by
        // about 1.5e-9), so the comparison allows a small difference.
        const auto differs = std::find_if(
            expected.begin(), expected.end(),
            [&](const auto& inValue)
            { return std::abs(ioSession.ParameterValue(inValue.first) - inValue.second) > 1e-6; });
        if (differs == expected.end())
            return true;
        // Checked after the comparison, so the values are looked at once even with a timeout of
        // zero.
        if (std::chrono::steady_clock::now() > deadline)
        {
            const auto* parameter = ioSession.FindParameter(differs->first);
            outError = "preset not applied: " +
                       (parameter ? parameter->mTitle : std::to_string(differs->first));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

NoteRender PlayNotes(Vst3Host::CHostSession& ioSession, double inRate, const NotePlay& inPlay)
{
    NoteRender render;
    const int32_t block = inPlay.mBlock;
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    // The length of the render so far serves as the clock, so mBeforeBlock has to be called before
    // the new block is appended.
    const auto run = [&]
    {
        if (inPlay.mBeforeBlock)
            inPlay.mBeforeBlock(render.mLeft.size());
        ioSession.Process(block, left.data(), right.data());
        render.mLeft.insert(render.mLeft.end(), left.begin(), left.end());
        render.mRight.insert(render.mRight.end(), right.begin(), right.end());
    };
    for (uint8_t note : inPlay.mNotes)
        ioSession.QueueMidi(0, 0x90, note, inPlay.mVelocity);
    const auto holdFrames = static_cast<size_t>(inPlay.mHoldSeconds * inRate);
    while (render.mLeft.size() < holdFrames)
        run();
    for (uint8_t note : inPlay.mNotes)
        ioSession.QueueMidi(0, 0x80, note, 0);
    render.mNoteOffFrame = render.mLeft.size();
    // Starting at the note-off gives 0 seconds for a release that is silent throughout, and keeps
    // the unsigned subtractions below from wrapping.
    size_t lastLoud = render.mNoteOffFrame;
    const auto maxFrames =
        render.mNoteOffFrame + static_cast<size_t>(inPlay.mMaxReleaseSeconds * inRate);
    const auto quietFrames = static_cast<size_t>(inRate / 2.0);
    while (render.mLeft.size() < maxFrames)
    {
        // Only the new block is scanned, and a sample above the threshold in either channel
        // restarts the quiet stretch.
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
    // If the time ran out first, this only marks the last loud sample rendered; mFellSilent tells
    // the two cases apart.
    render.mSecondsToSilence = static_cast<double>(lastLoud - render.mNoteOffFrame) / inRate;
    return render;
}
} // namespace Talvesk::PresetMeasure
