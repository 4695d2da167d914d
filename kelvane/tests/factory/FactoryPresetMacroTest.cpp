// The four macros of every factory preset, turned through the built bundle's VST3 entry as a
// host automates them: at 0, 1/3, 2/3 and 1 the chord's level, centroid, modulation depth
// or release tail moves one way and by an audible amount, and a sweep from 0 to 1 while the
// chord holds steps no more than the sound does at either end. One case per preset and macro,
// so that ctest -j spreads the renders.
#include "kelvane/tests/factory/FactorySound.h"

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"

#include <array>
#include <cstdio>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
constexpr double kMacroRate = 44100.0;
constexpr double kMacroHold = 1.0;
const std::vector<uint8_t> kMacroChord = {48, 55, 60, 64};
const std::array<const char*, 4> kMacros = {"__Macro1", "__Macro2", "__Macro3", "__Macro4"};
const std::array<double, 4> kPositions = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};

// What a macro may move, with the least change from 0 to 1 that a listener hears: the level
// (dB) and the centroid (octaves) of the chord's first 0.3 s and of the rest of its hold, the
// modulation depth over the hold (ModulationDepth's units), the level of the release tail (dB)
// and the spectral shape of the hold (band levels against the loudest band, as their distance
// from the shape at 0 in dB). Levels below -80 dB count as -80 dB; the centroid of a stretch
// below -70 dB counts as not measured.
struct MacroMeasure
{
    const char* mName;
    double mLeastChange;
};
const std::array<MacroMeasure, 7> kMacroMeasures = {{{"early level", 1.0},
                                                     {"early centroid", 0.15},
                                                     {"held level", 1.0},
                                                     {"held centroid", 0.15},
                                                     {"modulation depth", 1.0},
                                                     {"release tail", 3.0},
                                                     {"spectral shape", 1.5}}};
constexpr size_t kShape = 6;
constexpr double kFloorDb = -80.0;
constexpr double kQuietDb = -70.0;

// The band levels of the whole hold against its loudest band, floored at -30 dB (quieter bands
// come and go with the beating of detuned voices).
std::vector<double> SpectralShape(const NoteRender& inRender)
{
    const double off = static_cast<double>(inRender.mNoteOffFrame) / kMacroRate;
    const auto l = Stretch(inRender.mLeft, kMacroRate, 0.02, off);
    const auto r = Stretch(inRender.mRight, kMacroRate, 0.02, off);
    std::vector<float> mid(l.size());
    for (size_t i = 0; i < mid.size(); ++i)
        mid[i] = l[i] + r[i];
    std::vector<double> bands = BandEnergiesDb(mid, kMacroRate);
    const double loudest = *std::max_element(bands.begin(), bands.end());
    for (double& b : bands)
        b = std::max(b - loudest, -30.0);
    return bands;
}

// Every measure but the spectral shape's distance, which needs the shape at 0.
std::array<double, kMacroMeasures.size()> MacroMeasures(const NoteRender& inRender)
{
    const double off = static_cast<double>(inRender.mNoteOffFrame) / kMacroRate;
    const auto level = [&](double inFrom, double inTo)
    {
        return std::max(LevelDb(Stretch(inRender.mLeft, kMacroRate, inFrom, inTo),
                                Stretch(inRender.mRight, kMacroRate, inFrom, inTo)),
                        kFloorDb);
    };
    const auto centroid = [&](double inFrom, double inTo)
    {
        if (level(inFrom, inTo) < kQuietDb)
            return std::nan("");
        return std::log2(
            std::max(CentroidHz(Stretch(inRender.mLeft, kMacroRate, inFrom, inTo),
                                Stretch(inRender.mRight, kMacroRate, inFrom, inTo), kMacroRate),
                     1.0));
    };
    const double depth =
        level(0.3, off) < kQuietDb
            ? 0.0
            : ModulationDepth(Stretch(inRender.mLeft, kMacroRate, 0.3, off),
                              Stretch(inRender.mRight, kMacroRate, 0.3, off), kMacroRate);
    return {level(0.02, 0.3),
            centroid(0.02, 0.3),
            level(0.3, off),
            centroid(0.3, off),
            depth,
            level(off + 0.05, off + 0.3),
            0.0};
}

struct MacroCase
{
    std::string mPreset;
    const char* mMacro = "";
};

void PrintTo(const MacroCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mPreset << " " << inCase.mMacro;
}

std::vector<MacroCase> MacroCases()
{
    std::vector<MacroCase> cases;
    for (const std::string& preset : FactoryPresetNames())
        for (const char* macro : kMacros)
            cases.push_back({preset, macro});
    return cases;
}

std::string MacroCaseName(const ::testing::TestParamInfo<MacroCase>& inInfo)
{
    std::string name;
    for (const char c : inInfo.param.mPreset + inInfo.param.mMacro)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class FactoryPresetMacros : public ::testing::TestWithParam<MacroCase>
{
protected:
    KvTest::TempDir mData{"kv-factory-macros"};
    Platform::ScopedEnvironmentVariable mProgramData{"TALVESK_PROGRAMDATA", mData.Path().string()};
    Platform::ScopedEnvironmentVariable mSeed{"TALVESK_ENGINE_SEED", std::string("1")};
};

TEST_P(FactoryPresetMacros, MovesTheSoundOneWayWithoutClicks)
{
    const MacroCase& c = GetParam();
    const std::string archive = ReadBytes(ProductFolder() / "Factory" / c.mPreset);
    BundleInstance bundle;
    ASSERT_NE(bundle.Bundle(), nullptr);
    const uint32_t macro = bundle.Bundle()->HostId(c.mMacro);
    // The chord with the macro at a position (or, with inSweep, turned from 0 to 1 over the
    // hold, a step every block), in a fresh instance holding the preset: with the engine's noise
    // seeded, renders differ only by what the macro does.
    const auto render = [&](double inPosition, bool inSweep)
    {
        auto session = bundle.NewSession(kMacroRate);
        if (!session || !LoadPreset(*session, archive))
            return NoteRender{};
        session->SetParameter(macro, inSweep ? 0.0 : inPosition);
        NotePlay settle;
        settle.mHoldSeconds = 0.2;
        settle.mMaxReleaseSeconds = 0.0;
        PresetMeasure::PlayNotes(*session, kMacroRate, settle);
        NotePlay play;
        play.mNotes = kMacroChord;
        play.mHoldSeconds = kMacroHold;
        play.mMaxReleaseSeconds = 0.35;
        if (inSweep)
            play.mBeforeBlock = [&](size_t inFrame)
            {
                session->SetParameter(
                    macro, std::min(1.0, static_cast<double>(inFrame) / (kMacroHold * kMacroRate)));
            };
        return PresetMeasure::PlayNotes(*session, kMacroRate, play);
    };

    std::array<std::array<double, kMacroMeasures.size()>, kPositions.size()> measured{};
    double staticStep = 0.0;
    std::vector<double> shapeAtZero;
    for (size_t p = 0; p < kPositions.size(); ++p)
    {
        const NoteRender r = render(kPositions[p], false);
        measured[p] = MacroMeasures(r);
        const std::vector<double> shape = SpectralShape(r);
        if (p == 0)
            shapeAtZero = shape;
        measured[p][kShape] = BandDistanceDb(shape, shapeAtZero);
        if (p == 0 || p + 1 == kPositions.size())
            staticStep = std::max({staticStep, LargestStep(r.mLeft), LargestStep(r.mRight)});
    }
    std::string report;
    bool moves = false;
    for (size_t m = 0; m < kMacroMeasures.size(); ++m)
    {
        const double change = measured.back()[m] - measured.front()[m];
        // One way: no step back by more than a tenth of the whole change (the measures' own
        // spread). NaN (not measured) fails every comparison.
        bool oneWay = std::abs(change) >= kMacroMeasures[m].mLeastChange;
        const double direction = change > 0.0 ? 1.0 : -1.0;
        for (size_t p = 1; p < kPositions.size(); ++p)
            oneWay = oneWay &&
                     (measured[p][m] - measured[p - 1][m]) * direction >= -0.1 * std::abs(change);
        moves = moves || oneWay;
        char line[160];
        std::snprintf(line, sizeof line, "\n  %s:", kMacroMeasures[m].mName);
        report += line;
        for (const auto& values : measured)
        {
            std::snprintf(line, sizeof line, " %.2f", values[m]);
            report += line;
        }
    }
    EXPECT_TRUE(moves) << "no measure moves one way by an audible amount:" << report;

    // A click is a step beyond the largest the sound itself makes at either end.
    const NoteRender sweep = render(0.0, true);
    const double sweepStep = std::max(LargestStep(sweep.mLeft), LargestStep(sweep.mRight));
    EXPECT_LE(sweepStep, 1.5 * staticStep + 1e-3)
        << "a click while the macro turns: a step of " << sweepStep << " against " << staticStep;
    std::printf("%s %s: %s\n  steps: static %.5f sweep %.5f\n", c.mPreset.c_str(), c.mMacro,
                report.c_str(), staticStep, sweepStep);
}

INSTANTIATE_TEST_SUITE_P(Library, FactoryPresetMacros, ::testing::ValuesIn(MacroCases()),
                         MacroCaseName);
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
