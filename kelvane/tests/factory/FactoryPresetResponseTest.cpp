// How every factory preset answers a player, through the built bundle's VST3 entry: velocity
// moves what the preset routes it to by at least what the routing gives, and nothing else (the
// amplifier does not follow velocity by itself); a preset whose comment, effects or unison
// promise width plays in stereo, every other one stays mono. One case per preset and check.
#include "kelvane/tests/factory/FactorySound.h"

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"

#include <cstdio>
#include <map>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
constexpr double kResponseRate = 44100.0;
const std::vector<uint8_t> kResponseChord = {48, 55, 60, 64};

// The effect types whose own output is stereo, by their index in a slot's type list.
const std::map<int, const char*> kStereoEffects = {
    {1, "Reverb"}, {2, "Delay"},         {4, "Octaver Delay"},
    {5, "Chorus"}, {6, "Corvel Chorus"}, {7, "Flanger"},
    {8, "Phaser"}, {14, "Stereo Pan"},   {16, "Flanger Bel Lite"}};

class FactoryPresetResponse : public ::testing::TestWithParam<std::string>
{
protected:
    KvTest::TempDir mData{"kv-factory-response"};
    Platform::ScopedEnvironmentVariable mProgramData{"TALVESK_PROGRAMDATA", mData.Path().string()};
    Platform::ScopedEnvironmentVariable mSeed{"TALVESK_ENGINE_SEED", std::string("1")};

    // The chord at a velocity, held for inHold seconds, in a fresh instance holding the preset.
    NoteRender Play(uint8_t inVelocity, double inHold, double inRelease)
    {
        auto session = mBundle.NewSession(kResponseRate);
        if (!session || !LoadPreset(*session, mArchive))
            return NoteRender{};
        NotePlay play;
        play.mNotes = kResponseChord;
        play.mVelocity = inVelocity;
        play.mHoldSeconds = inHold;
        play.mMaxReleaseSeconds = inRelease;
        return PresetMeasure::PlayNotes(*session, kResponseRate, play);
    }
    float Value(const std::string& inName) const { return mRecord.mParamValues.at(inName); }

    BundleInstance mBundle;
    std::string mArchive = ReadBytes(ProductFolder() / "Factory" / GetParam());
    JuceTalveskLib::PresetData mRecord = ReadRecord(mArchive);
};

std::string ResponseCaseName(const ::testing::TestParamInfo<std::string>& inInfo)
{
    std::string name;
    for (const char c : inInfo.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

TEST_P(FactoryPresetResponse, VelocityMovesWhatThePresetRoutesItTo)
{
    // The matrix destinations velocity reaches: Keyboard_Enable routes the keyboard sources,
    // and a pair counts when it is switched on and its amount is off the centre.
    std::map<int, double> routes;
    if (Value("Keyboard_Enable") > 0.5f)
        for (int d = 1; d <= 40; ++d)
        {
            const std::string pair = "Modulations_Dst" + std::to_string(d) + "_Src3_";
            const float amount = Value(pair + "Amount");
            if (Value(pair + "Activated") > 0.5f && amount != 0.5f)
                routes[d] = 2.0 * static_cast<double>(amount) - 1.0;
        }
    const NoteRender soft = Play(30, 0.6, 0.0);
    const NoteRender hard = Play(120, 0.6, 0.0);
    const auto measure = [](const NoteRender& inRender)
    {
        const auto l = Stretch(inRender.mLeft, kResponseRate, 0.02, 0.6);
        const auto r = Stretch(inRender.mRight, kResponseRate, 0.02, 0.6);
        return std::pair<double, double>(LevelDb(l, r), CentroidHz(l, r, kResponseRate));
    };
    const auto [softLevel, softCentroid] = measure(soft);
    const auto [hardLevel, hardCentroid] = measure(hard);
    const double ratio = hardCentroid / std::max(softCentroid, 1.0);
    std::printf("%s: velocity 30: %.2f dB %.0f Hz, 120: %.2f dB %.0f Hz\n", GetParam().c_str(),
                softLevel, softCentroid, hardLevel, hardCentroid);
    if (routes.empty())
    {
        // Velocity alone shapes neither the level nor the colour.
        EXPECT_NEAR(hardLevel, softLevel, 0.1);
        EXPECT_NEAR(ratio, 1.0, 0.01);
        return;
    }
    bool heard = true;
    for (const auto& [destination, amount] : routes)
    {
        // Velocity to the cutoff at 0.8 (a plain amount of 0.6) brightens by half at least.
        if (destination == 19 && amount >= 0.6)
            heard = heard && ratio >= 1.5;
        else
            ADD_FAILURE() << "no response is typed for velocity to destination " << destination
                          << " at " << amount;
    }
    EXPECT_TRUE(heard) << "velocity 30 and 120 differ by a centroid ratio of " << ratio << " and "
                       << hardLevel - softLevel << " dB";
}

TEST_P(FactoryPresetResponse, WidthAsPromisedAndMonoOtherwise)
{
    std::string promise;
    if (Value("UnisonSwitch") > 0.5f)
        promise = "unison spread";
    if (Value("FX_Enable") > 0.5f)
        for (int slot = 1; slot <= 3; ++slot)
        {
            const std::string prefix = "FX" + std::to_string(slot) + "_";
            const int type = static_cast<int>(std::lround(Value(prefix + "ModuleType") * 16.f));
            if (kStereoEffects.count(type) != 0 && Value(prefix + "Dry_Wet") > 0.f)
                promise = kStereoEffects.at(type);
        }
    for (const char* word : {"stereo", "wide", "widen", "spread"})
        if (mRecord.mId.mComment.find(word) != std::string::npos)
            promise = std::string("its comment (\"") + word + "\")";

    const NoteRender render = Play(100, 1.5, 1.0);
    const double end = static_cast<double>(render.mNoteOffFrame) / kResponseRate + 1.0;
    const double correlation = Correlation(Stretch(render.mLeft, kResponseRate, 0.05, end),
                                           Stretch(render.mRight, kResponseRate, 0.05, end));
    std::printf("%s: correlation %.4f%s%s\n", GetParam().c_str(), correlation,
                promise.empty() ? "" : ", width from ", promise.c_str());
    if (promise.empty())
    {
        EXPECT_GT(correlation, 0.999) << "a mono preset plays in stereo";
        return;
    }
    EXPECT_LT(correlation, 0.95) << "width from " << promise << " is not heard";
}

INSTANTIATE_TEST_SUITE_P(Library, FactoryPresetResponse, ::testing::ValuesIn(FactoryPresetNames()),
                         ResponseCaseName);
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
