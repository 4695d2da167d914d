/*
 * Offers one overload per effect type, so the same call in a test or benchmark picks the right
 * set-up from the argument's static type at compile time. Each overload changes the effect passed
 * in and keeps nothing itself. Where a parameter gets both a definition and a value, the
 * definition comes first, so the value is set on the parameter in its final form. Effects with
 * synced rates take them from one shared table.
 */
#pragma once
// The set-up the effect section gives each effect of this share after constructing it (ranges
// narrowed, tables installed, switches set), so tests and benchmarks run the modules in the
// configuration the product plays them in. Header-only and free of test libraries: the
// benchmark programs include it too. Construction-time calls: not while processing.
#include "processorsdk/tools/dsp/effects/Chorus.h"
#include "processorsdk/tools/dsp/effects/CorvelChorus.h"
#include "processorsdk/tools/dsp/effects/Flanger.h"
#include "processorsdk/tools/dsp/effects/FlangerBelLite.h"
#include "processorsdk/tools/dsp/effects/Phaser.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

namespace Talvesk::Test
{
// These two numbers go to ConfigureParam as its second argument and must match the numbering it
// expects, so they cannot be renumbered here alone.
inline constexpr int32_t kLinearKind = 1;
inline constexpr int32_t kExponentialKind = 4;

inline void ApplyEffectSectionSetup(dsp::Chorus& ioChorus)
{
    using dsp::Chorus;
    ioChorus.ConfigureParam(Chorus::kDelay, kLinearKind, 0.6f, 20.0f, 1.0f, 0.5f, false);
    ioChorus.ConfigureParam(Chorus::kDepth, kLinearKind, 0.0f, 10.0f, 1.0f, 0.5f, false);
    ioChorus.ConfigureParam(Chorus::kFreq, kExponentialKind, 0.1f, 5.0f, 1.0f, 0.5f, false);
    ioChorus.ConfigureParam(Chorus::kFeedback, kLinearKind, 0.0f, 0.9f, 1.0f, 0.5f, false);
    ioChorus.ConfigureParam(Chorus::kLPFfc, kLinearKind, 20.0f, 20000.0f, 1.0f, 0.5f, false);
    ioChorus.DefineDiscreteParam(Chorus::kVoices, 3, 1.0f, 1.0f);
    // Follows the discrete definition above, so the choice is made among the redefined steps.
    ioChorus.SetParamValue(Chorus::kVoices, 1.0f);
    ioChorus.SetParamNormalized(Chorus::kLPFOn, 1.0f);
    ioChorus.SetParamNormalized(Chorus::kHPFOn, 0.0f);
    // Given in the parameter's own units, within the 20 to 20000 range configured above; the
    // switches before it use the normalized 0 to 1 scale instead.
    ioChorus.SetParamValue(Chorus::kLPFfc, 10000.0f);
}

inline void ApplyEffectSectionSetup(dsp::Flanger& ioFlanger)
{
    using dsp::Chorus;
    using dsp::Flanger;
    ioFlanger.ConfigureParam(Flanger::kMinDelay, kLinearKind, 0.001f, 10.0f, 1.0f, 0.5f, false);
    ioFlanger.ConfigureParam(Flanger::kDepthFlanger, kLinearKind, 0.0f, 10.0f, 1.0f, 0.5f, false);
    // This and the next four parameters use Chorus identifiers but get the flanger's own ranges:
    // kFreq runs from 0.005 to 10 here against 0.1 to 5 for the chorus.
    ioFlanger.ConfigureParam(Chorus::kFeedback, kExponentialKind, 0.0f, 0.99f, -1.0f, 0.5f, false);
    ioFlanger.ConfigureParam(Chorus::kFreq, kExponentialKind, 0.005f, 10.0f, 3.0f, 0.5f, false);
    ioFlanger.ConfigureParam(Chorus::kLPFfc, kExponentialKind, 1000.0f, 20000.0f, 4.0f, 0.5f,
                             false);
    // Tops out at 800, below the 1000 where the low-pass range starts, so with both filters on the
    // two cutoffs cannot cross.
    ioFlanger.ConfigureParam(Chorus::kHPFfc, kExponentialKind, 30.0f, 800.0f, 4.0f, 0.5f, false);
    ioFlanger.SetParamNormalized(Chorus::kLPFOn, 1.0f);
    ioFlanger.SetParamNormalized(Chorus::kHPFOn, 1.0f);
}

inline void ApplyEffectSectionSetup(dsp::FlangerBelLite& ioFlanger)
{
    dsp::InstallSyncedRates(ioFlanger.GetLfo(), dsp::tables::DefaultSyncedRates);
    // The step count comes from the table installed just above; switching to another table means
    // changing both lines, or steps and entries no longer match.
    ioFlanger.DefineDiscreteParam(dsp::FlangerBelLite::kAutoRateSync,
                                  static_cast<uint32_t>(dsp::tables::DefaultSyncedRates.size()),
                                  0.0f, 1.0f);
}

inline void ApplyEffectSectionSetup(dsp::Phaser& ioPhaser)
{
    using dsp::Phaser;
    ioPhaser.ConfigureParam(Phaser::kFreq, kExponentialKind, 30.0f, 15000.0f, 6.0f, 0.5f, false);
    ioPhaser.ConfigureParam(Phaser::kFeedback, kLinearKind, 0.0f, 0.99f, 1.0f, 0.5f, false);
    ioPhaser.ConfigureParam(Phaser::kLFOAmount, kExponentialKind, 0.0f, 1.0f, 2.6f, 0.5f, false);
    ioPhaser.ConfigureParam(Phaser::kStereo, kLinearKind, 0.0f, 180.0f, 1.0f, 0.5f, false);
    // The rate range is set through the phaser with an LfoParam identifier, while the synced rates
    // below go straight to its LFO.
    ioPhaser.ConfigureParam(dsp::LfoParam::kRateUnSynced, kExponentialKind, 0.05f, 10.0f, 6.0f,
                            0.5f, false);
    dsp::InstallSyncedRates(ioPhaser.GetLfo(), dsp::tables::DefaultSyncedRates);
}

// Constructed by the section as CorvelChorus(true, 512).
inline void ApplyEffectSectionSetup(dsp::CorvelChorus& ioChorus)
{
    using dsp::CorvelChorus;
    ioChorus.SetParamNormalized(CorvelChorus::kWetMixKnobOn, 1.0f);
    // A plain value, not a normalized one: 3 picks the mode directly.
    ioChorus.SetParamValue(CorvelChorus::kModeSelector, 3.0f);
    dsp::InstallSyncedRates(ioChorus.GetLfo(), dsp::tables::DefaultSyncedRates);
    ioChorus.DefineDiscreteParam(CorvelChorus::kRateSync,
                                 static_cast<uint32_t>(dsp::tables::DefaultSyncedRates.size()),
                                 0.0f, 1.0f);
}
} // namespace Talvesk::Test
