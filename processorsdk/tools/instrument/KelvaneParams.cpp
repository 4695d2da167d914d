#include "processorsdk/tools/instrument/KelvaneParams.h"

#include <cmath>
#include <string>
#include <utility>

namespace Talvesk::Processor
{
namespace
{
using dsp::ModuleParam;

ModuleParam Switch(const char* inName) { return ModuleParam(inName, 2u, 0.0f, 1.0f); }
ModuleParam Discrete(const char* inName, uint32_t inCount, float inFirst)
{
    return ModuleParam(inName, inCount, inFirst, 1.0f);
}
ModuleParam Linear(const char* inName, float inMin, float inMax)
{
    return ModuleParam(inName, ModuleParam::eKindLinear, inMin, inMax, 1.0f);
}
ModuleParam Plain(std::string inName) { return ModuleParam(std::move(inName)); }

constexpr const char* kDispersionNames[KelvaneParam::kNumDispersions] = {
    "Dispersion_Pitch1",         "Dispersion_Pitch2",       "Dispersion_PW1",
    "Dispersion_PW2",            "Dispersion_TriSaw",       "Dispersion_Cutoff",
    "Dispersion_Resonance",      "Dispersion_VcfEnvAttack", "Dispersion_VcfEnvDecay",
    "Dispersion_VcfEnvRelease",  "Dispersion_VcaEnvAttack", "Dispersion_VcaEnvDecay",
    "Dispersion_VcaEnvRelease",  "Dispersion_LfoPitchMod",  "Dispersion_LfoPwMod",
    "Dispersion_LfoFiltMod",     "Dispersion_PolyPitchMod", "Dispersion_PolyPwMod",
    "Dispersion_PolyFiltMod",    "Dispersion_EnvAmtMod",    "Dispersion_Osc1Level",
    "Dispersion_Osc2Level",      "Dispersion_NoiseLevel",
};

// Offsets per voice (voices 0 to 15); each is the float nearest its two-decimal value.
constexpr std::array<KelvaneDispersionTable, 12> kOscillatorTables{{
    {27, {0.12f, -0.19f, 0.06f, -0.22f, 0.07f, 0.26f, 0.03f, -0.15f, 0.06f, -0.04f, 0.20f, -0.09f,
          -0.23f, 0.00f, 0.15f, 0.11f}},
    {28, {0.00f, 0.20f, 0.12f, -0.25f, -0.05f, 0.22f, -0.08f, 0.15f, -0.20f, 0.17f, -0.13f, 0.25f,
          -0.03f, -0.24f, -0.08f, 0.20f}},
    {29, {0.34f, -0.27f, 0.37f, -0.55f, 0.33f, -0.22f, -0.07f, 0.35f, -0.51f, 0.19f, 0.30f,
          -0.41f, 0.25f, -0.38f, 0.24f, -0.22f}},
    {30, {0.00f, -0.47f, 0.29f, 0.08f, 0.01f, -0.51f, 0.00f, 0.50f, -0.38f, 0.44f, -0.41f, 0.16f,
          0.00f, 0.46f, -0.33f, 0.38f}},
    {31, {0.43f, -0.23f, 0.15f, 0.91f, 0.07f, -0.14f, 0.29f, -0.34f, -0.19f, 0.40f, -0.44f, 0.20f,
          -0.20f, 0.03f, 0.77f, -0.36f}},
    {34, {0.00f, 0.04f, 0.01f, -0.05f, -0.03f, 0.02f, 0.06f, -0.02f, 0.00f, 0.04f, 0.01f, -0.05f,
          -0.03f, 0.02f, 0.06f, -0.02f}},
    {35, {0.00f, 0.22f, 0.10f, -0.13f, -0.05f, 0.09f, 0.16f, -0.11f, 0.00f, 0.22f, 0.11f, -0.13f,
          -0.05f, 0.09f, 0.16f, -0.11f}},
    {36, {0.02f, -0.05f, -0.10f, 0.05f, 0.09f, 0.00f, -0.06f, 0.05f, 0.02f, -0.05f, -0.10f, 0.05f,
          0.09f, 0.00f, -0.06f, 0.05f}},
    {37, {0.00f, 0.12f, -0.06f, -0.14f, 0.02f, 0.20f, -0.07f, 0.02f, 0.00f, 0.12f, -0.06f, -0.14f,
          0.02f, 0.20f, -0.07f, 0.02f}},
    {39, {-0.34f, 0.28f, 0.00f, 0.15f, -0.31f, 0.27f, -0.29f, 0.00f, -0.29f, 0.23f, -0.33f, 0.24f,
          -0.23f, 0.32f, -0.33f, 0.00f}},
    {40, {0.22f, 0.00f, -0.44f, 0.14f, 0.00f, 0.58f, -0.11f, -0.52f, 0.00f, 0.38f, -0.25f, -0.39f,
          0.33f, -0.34f, 0.28f, -0.26f}},
    {41, {0.33f, -0.29f, 0.34f, -0.25f, 0.12f, 0.52f, -0.52f, 0.11f, 0.18f, -0.40f, 0.23f, -0.24f,
          0.36f, -0.16f, 0.21f, -0.16f}},
}};

constexpr std::array<KelvaneDispersionTable, 5> kFilterTables{{
    {6, {0.00f, -0.54f, 1.00f, -0.76f, 0.26f, 0.71f, -0.48f, 0.49f, -0.47f, 1.00f, 0.39f, 0.06f,
         0.55f, -0.95f, 0.42f, 1.00f}},
    {8, {0.21f, -0.21f, -0.59f, 0.47f, 0.00f, -0.28f, 0.14f, 0.54f, -0.12f, 0.09f, -0.65f, 0.12f,
         -0.39f, 0.57f, -0.16f, -0.39f}},
    {10, {}},
    {11, {0.00f, 0.18f, 0.05f, -0.18f, -0.12f, 0.03f, -0.16f, 0.08f, 0.00f, 0.18f, 0.05f, -0.18f,
          -0.12f, 0.03f, -0.16f, 0.08f}},
    {12, {0.00f, 0.31f, -0.12f, 0.09f, 0.16f, -0.13f, -0.29f, 0.04f, 0.00f, 0.32f, -0.12f, 0.09f,
          0.16f, -0.12f, -0.29f, 0.04f}},
}};

constexpr std::array<KelvaneDispersionTable, 3> kFilterEnvelopeTables{{
    {9, {0.25f, -1.00f, 0.00f, -0.16f, 1.00f, -0.47f, 0.51f, -0.06f, -0.51f, 1.00f, 0.70f, -0.48f,
         -0.69f, 0.27f, 0.51f, -1.00f}},
    {10, {-1.00f, 0.24f, -0.20f, 0.60f, -0.25f, 0.18f, -0.37f, 1.00f, 0.24f, -0.73f, 0.14f, 0.67f,
          0.10f, -0.81f, 0.34f, 0.67f}},
    {11, {0.45f, 0.00f, 1.00f, 0.15f, -1.00f, 0.75f, -0.82f, 0.00f, -1.00f, 0.90f, 0.25f, -0.26f,
          1.00f, -0.29f, 0.33f, -1.00f}},
}};

constexpr std::array<KelvaneDispersionTable, 3> kAmpEnvelopeTables{{
    {9, {0.53f, -0.53f, 0.09f, -0.25f, 0.35f, -1.00f, 0.00f, 0.42f, -0.68f, 0.00f, 0.35f, -0.46f,
         1.00f, -0.69f, -0.97f, -0.50f}},
    {10, {1.00f, 0.00f, -1.00f, 1.00f, -0.17f, 0.23f, -1.00f, 0.71f, 0.00f, -0.56f, 0.43f, -1.00f,
          0.20f, 1.00f, -0.19f, 0.91f}},
    {11, {0.00f, -0.99f, 0.28f, 0.59f, 0.20f, -0.96f, 0.40f, -0.40f, 0.30f, -0.50f, -0.88f, 1.00f,
          0.00f, -0.62f, 0.45f, 0.63f}},
}};
} // namespace

std::vector<dsp::ModuleParam> BuildKelvaneEngineParams()
{
    std::vector<ModuleParam> params;
    params.reserve(KelvaneParam::kCount);
    params.push_back(Discrete("PlayMode", 11u, 0.0f));
    params.push_back(Plain("PolyModFilterEnvAmount"));
    params.push_back(Switch("PolyModFilterDestOn"));
    params.push_back(Linear("MasterTuneFactor", 10.0f / 11.0f, 12.0f / 11.0f));
    params.push_back(Switch("UnisonSwitch"));
    params.push_back(Discrete("Unison", 7u, 2.0f));
    params.push_back(Linear("Detune", 0.05f, 1.0f));
    params.push_back(Switch("LegatoSwitch"));
    params.push_back(Discrete("PitchBendRange", 12u, 1.0f));
    params.push_back(Discrete("ArpRateType", 4u, 0.0f));
    params.push_back(Switch("ModWheelLinked"));
    params.push_back(Discrete("FunctionRateType", 4u, 0.0f));
    params.push_back(Discrete("FunctionMode", 3u, 0.0f));
    params.push_back(Switch("FunctionIsPoly"));
    params.push_back(Discrete("LFORateType", 4u, 0.0f));
    params.push_back(Switch("LFOIsPoly"));
    params.push_back(Discrete("LFOMode", 3u, 0.0f));
    params.push_back(Discrete("LFOWaveform", 7u, 0.0f));
    for (const char* name : kDispersionNames)
        params.push_back(Plain(name));
    params.push_back(Plain("EnvTimeDispAmt"));
    params.push_back(Plain("ModDispAmt"));
    for (uint32_t k = 1; k <= 16; ++k)
        params.push_back(Plain("DispersionLed" + std::to_string(k)));
    params.push_back(Switch("VoiceAllocMode"));
    params.push_back(Switch("Modulations_Enable"));
    params.push_back(Switch("Keyboard_Enable"));
    return params;
}

const std::array<float, 128>& NoteFrequencyTable()
{
    static const std::array<float, 128> sTable = []
    {
        std::array<float, 128> table{};
        for (int n = 0; n < 128; ++n)
            table[n] = static_cast<float>(440.0 * std::exp2((n - 69) / 12.0));
        return table;
    }();
    return sTable;
}

std::span<const KelvaneDispersionTable> OscillatorDispersionTables() { return kOscillatorTables; }
std::span<const KelvaneDispersionTable> FilterDispersionTables() { return kFilterTables; }
std::span<const KelvaneDispersionTable> FilterEnvelopeDispersionTables()
{
    return kFilterEnvelopeTables;
}
std::span<const KelvaneDispersionTable> AmpEnvelopeDispersionTables()
{
    return kAmpEnvelopeTables;
}
} // namespace Talvesk::Processor
