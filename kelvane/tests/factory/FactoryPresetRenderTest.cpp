// Every factory preset, loaded into the built bundle through its VST3 entry as a host restores
// a state, at 44.1 and 96 kHz, with a four-note chord and with a single low note: the sound is
// finite and audible, stays below -0.5 dBFS, carries no DC and falls silent within its release
// plus 10 s (unless its comment says it drones); a state saved after loading it restores it in a
// fresh instance. One case per preset and rate, so that ctest -j spreads the renders.
#include "kelvane/tests/factory/FactoryPresetSupport.h"

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"

#include <numeric>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
namespace KvTest = ::Talvesk::Test;

struct RenderCase
{
    std::string mPreset;
    double mRate = 44100.0;
};

std::vector<RenderCase> AllCases()
{
    std::vector<RenderCase> cases;
    for (const std::string& name : FactoryPresetNames())
        for (double rate : {44100.0, 96000.0})
            cases.push_back({name, rate});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<RenderCase>& inInfo)
{
    std::string name;
    for (const char c : inInfo.param.mPreset)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(static_cast<int>(inInfo.param.mRate));
}

class FactoryPresetRender : public ::testing::TestWithParam<RenderCase>
{
protected:
    KvTest::TempDir mData{"kv-factory-render"};
    Platform::ScopedEnvironmentVariable mProgramData{"TALVESK_PROGRAMDATA", mData.Path().string()};
    // The same noise and random steps in every run, so that a result never depends on the clock.
    Platform::ScopedEnvironmentVariable mSeed{"TALVESK_ENGINE_SEED", std::string("1")};
};

void ExpectClean(const NoteRender& inRender, double inRate, double inRelease, bool inDrones)
{
    std::vector<float> both(inRender.mLeft);
    both.insert(both.end(), inRender.mRight.begin(), inRender.mRight.end());
    EXPECT_TRUE(KvTest::AllFinite(both));
    // Audible: some tenth of a second while the notes are held is above -40 dBFS RMS (a pluck
    // has faded before the note-off, a slow pad has only begun).
    const auto sounding = std::span<const float>(inRender.mLeft).first(inRender.mNoteOffFrame);
    const auto window = static_cast<size_t>(inRate / 10.0);
    double loudest = 0.0;
    for (size_t start = 0; start + window <= sounding.size(); start += window / 2)
        loudest = std::max(loudest, KvTest::Rms(sounding.subspan(start, window)));
    EXPECT_GT(KvTest::ToDb(loudest), -40.0) << "not audible";
    EXPECT_LT(KvTest::ToDb(KvTest::Peak(both)), -0.5);
    for (const auto* channel : {&inRender.mLeft, &inRender.mRight})
    {
        const double mean = std::accumulate(channel->begin(), channel->end(), 0.0) /
                            static_cast<double>(channel->size());
        EXPECT_LT(KvTest::ToDb(std::abs(mean)), -60.0) << "DC";
    }
    if (!inDrones)
    {
        EXPECT_TRUE(inRender.mFellSilent)
            << "still sounding " << inRelease + 10.0 << " s after the note-off";
        EXPECT_LE(inRender.mSecondsToSilence, inRelease + 10.0);
    }
}

// The chord, then (once it has died away) the low note, in one instance holding the preset; at
// 44.1 kHz also the state saved after the load, restored exactly by a fresh instance.
TEST_P(FactoryPresetRender, ChordAndLowNoteAreCleanAndTheStateRestores)
{
    const RenderCase& c = GetParam();
    const std::string archive = ReadBytes(ProductFolder() / "Factory" / c.mPreset);
    const JuceTalveskLib::PresetData preset = ReadRecord(archive);
    const double release = ReleaseSeconds(preset.mParamValues.at("VCA_KelvaneADSR_Release"));
    const bool drones = preset.mId.mComment.find("drones") != std::string::npos;

    BundleInstance bundle;
    std::string saved, restored, error;
    {
        auto session = bundle.NewSession(c.mRate);
        ASSERT_TRUE(session);
        ASSERT_TRUE(LoadPreset(*session, archive));
        ASSERT_TRUE(session->GetState(saved, error)) << error;
        for (const auto& [what, notes] :
             {std::pair<const char*, std::vector<uint8_t>>{"chord", {48, 55, 60, 64}},
              std::pair<const char*, std::vector<uint8_t>>{"low note", {36}}})
        {
            SCOPED_TRACE(std::string(what) + " at " + std::to_string(c.mRate));
            ExpectClean(PlayNotes(*session, c.mRate, notes, 0.75, release + 10.0), c.mRate, release,
                        drones);
        }
    }
    if (c.mRate != 44100.0)
        return;
    auto fresh = bundle.NewSession(c.mRate);
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(LoadPreset(*fresh, saved));
    ASSERT_TRUE(fresh->GetState(restored, error)) << error;
    const JuceTalveskLib::PresetData first = ReadRecord(saved);
    const JuceTalveskLib::PresetData second = ReadRecord(restored);
    EXPECT_EQ(second.mId.mName, preset.mId.mName);
    EXPECT_EQ(second.mId.mPack, preset.mId.mPack);
    EXPECT_EQ(second.mId.mType, preset.mId.mType);
    EXPECT_EQ(first.mParamValues, second.mParamValues);
    size_t compared = 0;
    for (const auto& [param, value] : preset.mParamValues)
        if (const auto it = second.mParamValues.find(param);
            it != second.mParamValues.end())
        {
            EXPECT_NEAR(it->second, value, 1e-6) << param;
            ++compared;
        }
    EXPECT_GT(compared, 2000u);
}

INSTANTIATE_TEST_SUITE_P(Library, FactoryPresetRender, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
