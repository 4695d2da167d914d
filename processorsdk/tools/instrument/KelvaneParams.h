#pragma once
// The instrument engine's own parameter table (62 records appended after the frame's 65
// globals), the per-voice dispersion tables of its voice cloners, and the constant tables of
// its note processing (note frequencies, unison spread). Data only: the engine reads these at
// construction and, for the two small tables, once per block.
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Talvesk::Processor
{
// Engine parameters by index after the frame's globals (identifier = first engine id + index).
namespace KelvaneParam
{
inline constexpr uint32_t kPlayMode = 0;
inline constexpr uint32_t kPolyModFilterEnvAmount = 1;
inline constexpr uint32_t kPolyModFilterDestOn = 2;
inline constexpr uint32_t kMasterTuneFactor = 3;
inline constexpr uint32_t kUnisonSwitch = 4;
inline constexpr uint32_t kUnison = 5;
inline constexpr uint32_t kDetune = 6;
inline constexpr uint32_t kLegatoSwitch = 7;
inline constexpr uint32_t kPitchBendRange = 8;
inline constexpr uint32_t kArpRateType = 9;
inline constexpr uint32_t kModWheelLinked = 10;
inline constexpr uint32_t kFunctionRateType = 11;
inline constexpr uint32_t kFunctionMode = 12;
inline constexpr uint32_t kFunctionIsPoly = 13;
inline constexpr uint32_t kLfoRateType = 14;
inline constexpr uint32_t kLfoIsPoly = 15;
inline constexpr uint32_t kLfoMode = 16;
inline constexpr uint32_t kLfoWaveform = 17;
inline constexpr uint32_t kFirstDispersion = 18; // 23 stored-only "Dispersion_" records
inline constexpr uint32_t kNumDispersions = 23;
inline constexpr uint32_t kEnvTimeDispAmt = 41;
inline constexpr uint32_t kModDispAmt = 42;
inline constexpr uint32_t kFirstDispersionLed = 43; // "DispersionLed1" .. "DispersionLed16"
inline constexpr uint32_t kVoiceAllocMode = 59;
inline constexpr uint32_t kModulationsEnable = 60;
inline constexpr uint32_t kKeyboardEnable = 61;
inline constexpr uint32_t kCount = 62;
} // namespace KelvaneParam

// The 62 records in index order, at their start values (normalised 0). "Dispersion_" records
// are stored only; the "DispersionLed" records are written by the engine.
inline constexpr std::array<dsp::ParamRecord, KelvaneParam::kCount> kKelvaneEngineParams{{
    dsp::DiscreteParam(KelvaneParam::kPlayMode, "PlayMode", 11, 0.0f, 1.0f),
    dsp::IdentityParam(KelvaneParam::kPolyModFilterEnvAmount, "PolyModFilterEnvAmount"),
    dsp::SwitchParam(KelvaneParam::kPolyModFilterDestOn, "PolyModFilterDestOn"),
    dsp::CurveParam(KelvaneParam::kMasterTuneFactor, "MasterTuneFactor",
                    dsp::ModuleParam::eKindLinear, 10.0f / 11.0f, 12.0f / 11.0f, 1.0f),
    dsp::SwitchParam(KelvaneParam::kUnisonSwitch, "UnisonSwitch"),
    dsp::DiscreteParam(KelvaneParam::kUnison, "Unison", 7, 2.0f, 1.0f),
    dsp::CurveParam(KelvaneParam::kDetune, "Detune", dsp::ModuleParam::eKindLinear, 0.05f, 1.0f,
                    1.0f),
    dsp::SwitchParam(KelvaneParam::kLegatoSwitch, "LegatoSwitch"),
    dsp::DiscreteParam(KelvaneParam::kPitchBendRange, "PitchBendRange", 12, 1.0f, 1.0f),
    dsp::DiscreteParam(KelvaneParam::kArpRateType, "ArpRateType", 4, 0.0f, 1.0f),
    dsp::SwitchParam(KelvaneParam::kModWheelLinked, "ModWheelLinked"),
    dsp::DiscreteParam(KelvaneParam::kFunctionRateType, "FunctionRateType", 4, 0.0f, 1.0f),
    dsp::DiscreteParam(KelvaneParam::kFunctionMode, "FunctionMode", 3, 0.0f, 1.0f),
    dsp::SwitchParam(KelvaneParam::kFunctionIsPoly, "FunctionIsPoly"),
    dsp::DiscreteParam(KelvaneParam::kLfoRateType, "LFORateType", 4, 0.0f, 1.0f),
    dsp::SwitchParam(KelvaneParam::kLfoIsPoly, "LFOIsPoly"),
    dsp::DiscreteParam(KelvaneParam::kLfoMode, "LFOMode", 3, 0.0f, 1.0f),
    dsp::DiscreteParam(KelvaneParam::kLfoWaveform, "LFOWaveform", 7, 0.0f, 1.0f),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 0, "Dispersion_Pitch1"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 1, "Dispersion_Pitch2"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 2, "Dispersion_PW1"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 3, "Dispersion_PW2"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 4, "Dispersion_TriSaw"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 5, "Dispersion_Cutoff"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 6, "Dispersion_Resonance"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 7, "Dispersion_VcfEnvAttack"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 8, "Dispersion_VcfEnvDecay"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 9, "Dispersion_VcfEnvRelease"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 10, "Dispersion_VcaEnvAttack"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 11, "Dispersion_VcaEnvDecay"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 12, "Dispersion_VcaEnvRelease"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 13, "Dispersion_LfoPitchMod"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 14, "Dispersion_LfoPwMod"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 15, "Dispersion_LfoFiltMod"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 16, "Dispersion_PolyPitchMod"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 17, "Dispersion_PolyPwMod"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 18, "Dispersion_PolyFiltMod"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 19, "Dispersion_EnvAmtMod"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 20, "Dispersion_Osc1Level"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 21, "Dispersion_Osc2Level"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersion + 22, "Dispersion_NoiseLevel"),
    dsp::IdentityParam(KelvaneParam::kEnvTimeDispAmt, "EnvTimeDispAmt"),
    dsp::IdentityParam(KelvaneParam::kModDispAmt, "ModDispAmt"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 0, "DispersionLed1"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 1, "DispersionLed2"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 2, "DispersionLed3"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 3, "DispersionLed4"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 4, "DispersionLed5"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 5, "DispersionLed6"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 6, "DispersionLed7"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 7, "DispersionLed8"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 8, "DispersionLed9"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 9, "DispersionLed10"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 10, "DispersionLed11"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 11, "DispersionLed12"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 12, "DispersionLed13"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 13, "DispersionLed14"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 14, "DispersionLed15"),
    dsp::IdentityParam(KelvaneParam::kFirstDispersionLed + 15, "DispersionLed16"),
    dsp::SwitchParam(KelvaneParam::kVoiceAllocMode, "VoiceAllocMode"),
    dsp::SwitchParam(KelvaneParam::kModulationsEnable, "Modulations_Enable"),
    dsp::SwitchParam(KelvaneParam::kKeyboardEnable, "Keyboard_Enable"),
}};
static_assert(dsp::IsWellFormedParamTable(kKelvaneEngineParams));

// The engine's records built from that table.
std::vector<dsp::ModuleParam> BuildKelvaneEngineParams();

// "PlayMode" value to usable voices (value 1 is the legato mono mode).
inline constexpr std::array<uint32_t, 11> kPlayModePolyphony{1, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16};

// "LFOWaveform" value to the matrix LFOs' waveform; value 5 also turns their smoothing on.
inline constexpr std::array<float, 7> kLfoWaveformMap{1.0f, 0.0f, 2.0f, 4.0f, 5.0f, 5.0f, 3.0f};
inline constexpr uint32_t kSmoothedSampleAndHold = 5;

// Unison offsets per stacked voice, as fractions of "Detune" (semitones).
inline constexpr std::array<float, 8> kUnisonSpread{
    -3.0f / 7.0f, 3.0f / 7.0f, -5.0f / 7.0f, 5.0f / 7.0f, -1.0f / 7.0f, 1.0f / 7.0f, -1.0f, 1.0f};

// Unison voices are also spread across the stereo field in the same order, the most detuned
// pair furthest out at this pan position (-1 full left, +1 full right).
inline constexpr float kUnisonPanWidth = 0.7f;

// 440 x 2^((n - 69) / 12) Hz for MIDI notes 0 to 127.
const std::array<float, 128>& NoteFrequencyTable();

// Arpeggiator "Pattern" values 0 to 4 select these arpeggio modes.
inline constexpr std::array<int32_t, 5> kArpPatternModes{0, 7, 5, 2, 6};

// One dispersion entry of a voice cloner: the cloned module's parameter and its 16 offsets.
struct KelvaneDispersionTable
{
    uint32_t target;
    std::array<float, 16> values;
};

std::span<const KelvaneDispersionTable> OscillatorDispersionTables();     // 12 entries
std::span<const KelvaneDispersionTable> FilterDispersionTables();         // 5 entries
std::span<const KelvaneDispersionTable> FilterEnvelopeDispersionTables(); // 3 entries
std::span<const KelvaneDispersionTable> AmpEnvelopeDispersionTables();    // 3 entries
} // namespace Talvesk::Processor
