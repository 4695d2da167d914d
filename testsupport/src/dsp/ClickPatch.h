#pragma once
// The sound the click measurements play (the engine's click tests and kv-clicks): the init
// sound's sawtooth pair through a low-pass well below its second harmonic at C3, so the steady
// tone is nearly a sine and adds almost no steps of its own; a short release and a sustain below
// full level, so that a note-off and a retrigger both move the level. Normalised values by the
// engine's parameter names; master tune and pitch bend centred.
#include <array>
#include <utility>

namespace Talvesk::Test
{
inline constexpr std::array<std::pair<const char*, float>, 16> kClickPatch{{
    {"KelvaneVCO_SawOn1", 1.0f},
    {"KelvaneVCO_Osc1Level", 0.36f},
    {"KelvaneVCO_Freq1", 0.4f},
    {"KelvaneVCO_SawOn2", 1.0f},
    {"KelvaneVCO_Osc2Level", 0.24f},
    {"KelvaneVCO_Freq2", 0.4f},
    {"KelvaneVCO_KeyOn2", 1.0f},
    {"KelvaneVCO_FineTune", 0.53f},
    {"KelvaneVCF_Freq", 0.5f},
    {"VCA_KelvaneADSR_Attack", 0.0f},
    {"VCA_KelvaneADSR_Decay", 0.25f},
    {"VCA_KelvaneADSR_Sustain", 0.6f},
    {"VCA_KelvaneADSR_Release", 0.25f},
    {"Synth_Master_Volume", 0.6f},
    {"MasterTuneFactor", 0.5f},
    {"VST3_PitchBend", 0.5f},
}};
} // namespace Talvesk::Test
