#pragma once
// The soak runner for single modules on the effect bench. A family test lists its subjects
// (how each is built, its outputs and the peak its parameters may ask for) and its run (length,
// noise, transport, growth rule), then calls
//   ExpectExtremeSoak(kind, case, run): every parameter at the case's setting, seconds of stereo
//     noise at the case's rate: no block skipped, nothing allocated while processing, every
//     checked output finite, free of denormals, bounded and (with a growth rule) not growing;
//   ExpectSwingingSoak(kind, maxPeak): parameters swinging between blocks and every modulation
//     input the module takes connected, at 48 kHz: no block skipped, nothing allocated, output 0
//     healthy.
// Failures name the subject, the rate and the setting.
#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/SoakRunner.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Talvesk::Test
{
// A module with a uniform handle on its parameters (the parameter count is not virtual).
struct SoakModule
{
    std::unique_ptr<dsp::Module> module;
    std::function<uint32_t()> numParams;
    std::function<void(uint32_t, float)> setNormalized;

    void SetAllNormalized(float inValue) const
    {
        for (uint32_t id = 0; id < numParams(); ++id)
            setNormalized(id, inValue);
    }
};

template <typename M> SoakModule HoldForSoak(std::unique_ptr<M> inModule)
{
    M* raw = inModule.get();
    return {std::move(inModule), [raw] { return raw->GetNumParams(); },
            [raw](uint32_t inId, float inValue) { raw->SetParamNormalized(inId, inValue); }};
}

// One subject of a family.
struct ModuleSoakKind
{
    const char* name;
    // Built as its owner builds it (set-ups and retuned ranges applied), parameters untouched.
    std::function<SoakModule()> build;
    uint32_t numOutputs = 2;
    double maxPeak = 100.0;      // loud is allowed where the parameters ask for it
    uint32_t numAudioInputs = 2; // 4: the stereo noise on inputs 0, 1 and again on 2, 3
    uint32_t checkedOutputs = 0; // outputs held to the limits; 0: every output
};

// How a family runs its long soak.
struct ModuleSoakRun
{
    double seconds = 10.0;       // of noise
    double silenceSeconds = 0.0; // of silence after it (held to the limits too, not to growth)
    std::array<uint32_t, 2> noiseSeeds{1, 2};
    double noiseAmplitude = 0.5;
    float tempo = 120.0f;
    bool playing = false;
    // Over one-second windows of the noise part; unset: growth is not judged.
    std::optional<SoakGrowth> growth;
};

void ExpectExtremeSoak(const ModuleSoakKind& inKind, const SoakCase& inCase,
                       const ModuleSoakRun& inRun);

// Parameters swing between blocks (every third parameter, rotating, through seven settings from
// 0 to 1) while one second of noise plays with the transport running.
void ExpectSwingingSoak(const ModuleSoakKind& inKind, double inMaxPeak);
} // namespace Talvesk::Test
