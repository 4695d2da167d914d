#pragma once
// The instrument engine's own parameter table (62 records appended after the frame's 65
// globals), the per-voice dispersion tables of its voice cloners, and the constant tables of
// its note processing (note frequencies, unison spread). Data only: the engine reads these at
// construction and, for the two small tables, once per block.
#include "processorsdk/tools/dsp/ModuleParam.h"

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

// The 62 records in index order, at their start values (normalised 0).
std::vector<dsp::ModuleParam> BuildKelvaneEngineParams();

// "PlayMode" value to usable voices (value 1 is the legato mono mode).
inline constexpr std::array<uint32_t, 11> kPlayModePolyphony{1, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16};

// "LFOWaveform" value to the matrix LFOs' waveform; value 5 also turns their smoothing on.
inline constexpr std::array<float, 7> kLfoWaveformMap{1.0f, 0.0f, 2.0f, 4.0f, 5.0f, 5.0f, 3.0f};
inline constexpr uint32_t kSmoothedSampleAndHold = 5;

// Unison offsets per stacked voice, as fractions of "Detune" (semitones).
inline constexpr std::array<float, 8> kUnisonSpread{-3.0f / 7.0f, 3.0f / 7.0f, -5.0f / 7.0f,
                                                    5.0f / 7.0f,  -1.0f / 7.0f, 1.0f / 7.0f,
                                                    -1.0f,        1.0f};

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

std::span<const KelvaneDispersionTable> OscillatorDispersionTables(); // 12 entries
std::span<const KelvaneDispersionTable> FilterDispersionTables();     // 5 entries
std::span<const KelvaneDispersionTable> FilterEnvelopeDispersionTables(); // 3 entries
std::span<const KelvaneDispersionTable> AmpEnvelopeDispersionTables();    // 3 entries
} // namespace Talvesk::Processor
