#pragma once
// One verdict for every long-run ("soak") test: what a SoakProbe gathered from a channel is
// finite, free of denormals, bounded and not growing; and one table of cases for a module family
// (every subject at every rate with its parameters at each setting) whose names say which
// subject, rate and setting failed. The drivers differ (a single module on the effect bench, the
// effect section, the whole engine); the properties and their messages are these.
#include "testsupport/engine/SoakProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::Test
{
// Not growing: the level of window `late` is at most factor times the loudest of the windows
// referenceFrom .. referenceTo - 1, plus slack (a silent reference allows only slack).
struct SoakGrowth
{
    static constexpr size_t kLate = SoakProbe::kNone;
    size_t referenceFrom = 0;
    size_t referenceTo = kLate; // kLate: every window before the late one
    size_t late = kLate;        // kLate: the last complete window
    double factor = 2.0;
    double slack = 1e-6;
};

struct SoakLimits
{
    double maxPeak = 100.0; // |sample| <= maxPeak
    bool allowDenormals = false;
    std::optional<SoakGrowth> growth; // needs a probe that keeps window levels
};

inline ::testing::AssertionResult SoakHealthy(const SoakProbe& inProbe, const SoakLimits& inLimits)
{
    if (!inProbe.AllFinite())
        return ::testing::AssertionFailure()
               << "non-finite sample at frame " << inProbe.FirstNonFinite() << " of "
               << inProbe.Frames();
    if (!inLimits.allowDenormals && inProbe.Denormals() != 0)
        return ::testing::AssertionFailure() << inProbe.Denormals() << " denormal samples";
    if (inProbe.Peak() > inLimits.maxPeak)
        return ::testing::AssertionFailure()
               << "peak " << inProbe.Peak() << " above " << inLimits.maxPeak;
    if (inLimits.growth)
    {
        const SoakGrowth& g = *inLimits.growth;
        const std::span<const double> levels = inProbe.Levels();
        const size_t late = g.late == SoakGrowth::kLate ? levels.size() - 1 : g.late;
        const size_t to = g.referenceTo == SoakGrowth::kLate ? late : g.referenceTo;
        if (levels.empty() || late >= levels.size() || g.referenceFrom >= to || to > late)
            return ::testing::AssertionFailure()
                   << "growth windows " << g.referenceFrom << ".." << to << " against " << late
                   << " do not fit the " << levels.size() << " windows rendered";
        const double reference =
            *std::max_element(levels.begin() + static_cast<std::ptrdiff_t>(g.referenceFrom),
                              levels.begin() + static_cast<std::ptrdiff_t>(to));
        if (levels[late] > g.factor * reference + g.slack)
            return ::testing::AssertionFailure()
                   << "level grows: window " << late << " at RMS " << levels[late]
                   << " against the loudest of windows " << g.referenceFrom << ".." << to - 1
                   << " at " << reference << " (allowed x" << g.factor << ")";
    }
    return ::testing::AssertionSuccess();
}

// Every parameter at its minimum, then at its maximum.
inline constexpr float kSoakExtremes[] = {0.0f, 1.0f};

struct SoakCase
{
    size_t subject = 0; // index into the family's table
    float sampleRate = 48000.0f;
    float normalized = 0.0f; // every parameter's normalised setting
};

// Subject-major: every subject at every rate at every setting.
inline std::vector<SoakCase> SoakCases(size_t inSubjects, std::span<const float> inRates,
                                       std::span<const float> inSettings = kSoakExtremes)
{
    std::vector<SoakCase> cases;
    for (size_t s = 0; s < inSubjects; ++s)
        for (const float rate : inRates)
            for (const float setting : inSettings)
                cases.push_back({s, rate, setting});
    return cases;
}

inline std::string SoakSettingName(float inNormalized)
{
    if (inNormalized == 0.0f)
        return "min";
    if (inNormalized == 1.0f)
        return "max";
    return "at" + std::to_string(static_cast<int>(std::lround(inNormalized * 100.0f)));
}

// Test name of a case: "Reverb_44100_max".
inline std::string SoakCaseName(std::string_view inSubject, const SoakCase& inCase)
{
    return std::string(inSubject) + "_" + std::to_string(static_cast<int>(inCase.sampleRate)) +
           "_" + SoakSettingName(inCase.normalized);
}

// What a failure message names: "Reverb at 44100 Hz, every parameter at max".
inline std::string SoakCaseLabel(std::string_view inSubject, const SoakCase& inCase)
{
    return std::string(inSubject) + " at " + std::to_string(static_cast<int>(inCase.sampleRate)) +
           " Hz, every parameter at " + SoakSettingName(inCase.normalized);
}
} // namespace Talvesk::Test
