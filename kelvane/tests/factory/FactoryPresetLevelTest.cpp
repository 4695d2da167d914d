// The loudness table of the factory library through the built bundle's VST3 entry, as the
// loudness tool prints it: every preset's loudness over a chord and a low note lies within 4 dB
// of the library's median, and no preset peaks at -1 dBFS or above.
#include "kelvane/tests/factory/FactoryPresetSupport.h"

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"
#include "tools/kv-loudness/src/Loudness.h"

#include <cstdio>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
namespace KvTest = ::Talvesk::Test;

TEST(FactoryLibraryLevels, EveryPresetSitsNearTheMedianBelowTheCeiling)
{
    KvTest::TempDir data("kv-factory-levels");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    Platform::ScopedEnvironmentVariable seed("TALVESK_ENGINE_SEED", std::string("1"));
    constexpr double rate = 44100.0;
    BundleInstance bundle;
    std::vector<std::pair<std::string, PresetMeasure::LevelReading>> table;
    for (const std::string& name : FactoryPresetNames())
    {
        SCOPED_TRACE(name);
        auto session = bundle.NewSession(rate);
        ASSERT_TRUE(session);
        ASSERT_TRUE(LoadPreset(*session, ReadBytes(ProductFolder() / "Factory" / name)));
        table.emplace_back(name, PresetMeasure::MeasureLevel(*session, rate));
    }
    std::vector<double> loudness;
    for (const auto& [name, reading] : table)
        loudness.push_back(reading.mLufs);
    const double median = PresetMeasure::Median(loudness);
    for (const auto& [name, reading] : table)
    {
        EXPECT_LE(std::abs(reading.mLufs - median), 4.0)
            << name << ": " << reading.mLufs << " LUFS against the median " << median;
        EXPECT_LT(reading.mPeakDb, -1.0) << name << " peaks at " << reading.mPeakDb << " dBFS";
    }
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    std::printf("loudness: median %.1f LUFS, %.1f .. %.1f\n", median, *quietest, *loudest);
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
