/*
 * Holds the constant per-voice offsets that make the cloned oscillators, filters and envelopes
 * differ slightly from voice to voice, and builds the engine's parameter records and the note
 * frequency table. The dispersion tables are compile-time constants handed out as spans, so
 * callers read them in place without owning them. The note table is computed once, on first use,
 * and shared by reference afterwards.
 */
#include "processorsdk/tools/instrument/KelvaneParams.h"

#include "processorsdk/tools/instrument/KelvaneADSR.h"
#include "processorsdk/tools/instrument/KelvaneVCF.h"
#include "processorsdk/tools/instrument/KelvaneVCO.h"

#include <cmath>

namespace Talvesk::Processor
{
namespace
{
// Offsets per voice (voices 0 to 15); each is the float nearest its two-decimal value.
constexpr std::array<KelvaneDispersionTable, 12> kOscillatorTables{{
    {KelvaneVCO::eParamPitchOsc1Disp,
     {0.12f, -0.19f, 0.06f, -0.22f, 0.07f, 0.26f, 0.03f, -0.15f, 0.06f, -0.04f, 0.20f, -0.09f,
      -0.23f, 0.00f, 0.15f, 0.11f}},
    {KelvaneVCO::eParamPitchOsc2Disp,
     {0.00f, 0.20f, 0.12f, -0.25f, -0.05f, 0.22f, -0.08f, 0.15f, -0.20f, 0.17f, -0.13f, 0.25f,
      -0.03f, -0.24f, -0.08f, 0.20f}},
    {KelvaneVCO::eParamPW1Disp,
     {0.34f, -0.27f, 0.37f, -0.55f, 0.33f, -0.22f, -0.07f, 0.35f, -0.51f, 0.19f, 0.30f, -0.41f,
      0.25f, -0.38f, 0.24f, -0.22f}},
    {KelvaneVCO::eParamPW2Disp,
     {0.00f, -0.47f, 0.29f, 0.08f, 0.01f, -0.51f, 0.00f, 0.50f, -0.38f, 0.44f, -0.41f, 0.16f, 0.00f,
      0.46f, -0.33f, 0.38f}},
    {KelvaneVCO::eParamTriSawDisp,
     {0.43f, -0.23f, 0.15f, 0.91f, 0.07f, -0.14f, 0.29f, -0.34f, -0.19f, 0.40f, -0.44f, 0.20f,
      -0.20f, 0.03f, 0.77f, -0.36f}},
    {KelvaneVCO::eParamLfoPitchModDisp,
     {0.00f, 0.04f, 0.01f, -0.05f, -0.03f, 0.02f, 0.06f, -0.02f, 0.00f, 0.04f, 0.01f, -0.05f,
      -0.03f, 0.02f, 0.06f, -0.02f}},
    {KelvaneVCO::eParamPolyPitchModDisp,
     {0.00f, 0.22f, 0.10f, -0.13f, -0.05f, 0.09f, 0.16f, -0.11f, 0.00f, 0.22f, 0.11f, -0.13f,
      -0.05f, 0.09f, 0.16f, -0.11f}},
    {KelvaneVCO::eParamLfoPWModDisp,
     {0.02f, -0.05f, -0.10f, 0.05f, 0.09f, 0.00f, -0.06f, 0.05f, 0.02f, -0.05f, -0.10f, 0.05f,
      0.09f, 0.00f, -0.06f, 0.05f}},
    {KelvaneVCO::eParamPolyPWModDisp,
     {0.00f, 0.12f, -0.06f, -0.14f, 0.02f, 0.20f, -0.07f, 0.02f, 0.00f, 0.12f, -0.06f, -0.14f,
      0.02f, 0.20f, -0.07f, 0.02f}},
    {KelvaneVCO::eParamOsc1LevelDisp,
     {-0.34f, 0.28f, 0.00f, 0.15f, -0.31f, 0.27f, -0.29f, 0.00f, -0.29f, 0.23f, -0.33f, 0.24f,
      -0.23f, 0.32f, -0.33f, 0.00f}},
    {KelvaneVCO::eParamOsc2LevelDisp,
     {0.22f, 0.00f, -0.44f, 0.14f, 0.00f, 0.58f, -0.11f, -0.52f, 0.00f, 0.38f, -0.25f, -0.39f,
      0.33f, -0.34f, 0.28f, -0.26f}},
    {KelvaneVCO::eParamNoiseLevelDisp,
     {0.33f, -0.29f, 0.34f, -0.25f, 0.12f, 0.52f, -0.52f, 0.11f, 0.18f, -0.40f, 0.23f, -0.24f,
      0.36f, -0.16f, 0.21f, -0.16f}},
}};

// An entry with empty braces is value-initialised, so its 16 offsets are all 0 and it shifts no
// voice, yet it still takes a place in the table. The entry count has to agree with the size the
// processor passes to MakeDispersionEntries.
constexpr std::array<KelvaneDispersionTable, 5> kFilterTables{{
    {KelvaneVCFParam::kFreqDisp,
     {0.00f, -0.54f, 1.00f, -0.76f, 0.26f, 0.71f, -0.48f, 0.49f, -0.47f, 1.00f, 0.39f, 0.06f, 0.55f,
      -0.95f, 0.42f, 1.00f}},
    {KelvaneVCFParam::kResDisp,
     {0.21f, -0.21f, -0.59f, 0.47f, 0.00f, -0.28f, 0.14f, 0.54f, -0.12f, 0.09f, -0.65f, 0.12f,
      -0.39f, 0.57f, -0.16f, -0.39f}},
    {KelvaneVCFParam::kEnvAmtModDisp, {}},
    {KelvaneVCFParam::kLfoModDisp,
     {0.00f, 0.18f, 0.05f, -0.18f, -0.12f, 0.03f, -0.16f, 0.08f, 0.00f, 0.18f, 0.05f, -0.18f,
      -0.12f, 0.03f, -0.16f, 0.08f}},
    {KelvaneVCFParam::kPolyModDisp,
     {0.00f, 0.31f, -0.12f, 0.09f, 0.16f, -0.13f, -0.29f, 0.04f, 0.00f, 0.32f, -0.12f, 0.09f, 0.16f,
      -0.12f, -0.29f, 0.04f}},
}};

// There is no sustain entry: only the three time stages differ between voices. The filter and
// amplifier envelopes share these target ids but have separate offsets, so one voice can be quick
// in one envelope and slow in the other.
constexpr std::array<KelvaneDispersionTable, 3> kFilterEnvelopeTables{{
    {KelvaneADSRParam::kEnvDispAttack,
     {0.25f, -1.00f, 0.00f, -0.16f, 1.00f, -0.47f, 0.51f, -0.06f, -0.51f, 1.00f, 0.70f, -0.48f,
      -0.69f, 0.27f, 0.51f, -1.00f}},
    {KelvaneADSRParam::kEnvDispDecay,
     {-1.00f, 0.24f, -0.20f, 0.60f, -0.25f, 0.18f, -0.37f, 1.00f, 0.24f, -0.73f, 0.14f, 0.67f,
      0.10f, -0.81f, 0.34f, 0.67f}},
    {KelvaneADSRParam::kEnvDispRelease,
     {0.45f, 0.00f, 1.00f, 0.15f, -1.00f, 0.75f, -0.82f, 0.00f, -1.00f, 0.90f, 0.25f, -0.26f, 1.00f,
      -0.29f, 0.33f, -1.00f}},
}};

constexpr std::array<KelvaneDispersionTable, 3> kAmpEnvelopeTables{{
    {KelvaneADSRParam::kEnvDispAttack,
     {0.53f, -0.53f, 0.09f, -0.25f, 0.35f, -1.00f, 0.00f, 0.42f, -0.68f, 0.00f, 0.35f, -0.46f,
      1.00f, -0.69f, -0.97f, -0.50f}},
    {KelvaneADSRParam::kEnvDispDecay,
     {1.00f, 0.00f, -1.00f, 1.00f, -0.17f, 0.23f, -1.00f, 0.71f, 0.00f, -0.56f, 0.43f, -1.00f,
      0.20f, 1.00f, -0.19f, 0.91f}},
    {KelvaneADSRParam::kEnvDispRelease,
     {0.00f, -0.99f, 0.28f, 0.59f, 0.20f, -0.96f, 0.40f, -0.40f, 0.30f, -0.50f, -0.88f, 1.00f,
      0.00f, -0.62f, 0.45f, 0.63f}},
}};
} // namespace

// Returns a new vector on each call, so the caller owns its records and the constexpr table stays
// untouched.
std::vector<dsp::ModuleParam> BuildKelvaneEngineParams()
{
    return dsp::MakeParams(kKelvaneEngineParams);
}

const std::array<float, 128>& NoteFrequencyTable()
{
    // A function-local static is initialised once, even if several threads arrive together. The
    // first call pays for 128 exponentials, so it is best made outside audio processing.
    static const std::array<float, 128> sTable = []
    {
        std::array<float, 128> table{};
        // Dividing by 12.0 keeps the exponent fractional; an integer division would give whole
        // octaves only. Note 69 gives 440 Hz, note 57 gives 220 Hz and note 60 about 261.63 Hz.
        // The work is done in double and narrowed once at the end.
        for (int n = 0; n < 128; ++n)
            table[n] = static_cast<float>(440.0 * std::exp2((n - 69) / 12.0));
        return table;
    }();
    return sTable;
}

// The span points at static storage, so it stays valid for the life of the program. The same holds
// for the three accessors below.
std::span<const KelvaneDispersionTable> OscillatorDispersionTables()
{
    return kOscillatorTables;
}
std::span<const KelvaneDispersionTable> FilterDispersionTables()
{
    return kFilterTables;
}
std::span<const KelvaneDispersionTable> FilterEnvelopeDispersionTables()
{
    return kFilterEnvelopeTables;
}
std::span<const KelvaneDispersionTable> AmpEnvelopeDispersionTables()
{
    return kAmpEnvelopeTables;
}
} // namespace Talvesk::Processor
