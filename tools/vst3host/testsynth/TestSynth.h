#pragma once
// Identity and behaviour of the test synth module that our hosts and the VST2 adapter are tested
// against: a single-component VST3 instrument (one object is component, processor and
// controller, like the product) that plays one sine per held note.
//
// Sound: each voice is sin(2 pi f t) * velocity * Gain with f = 440 * 2^((note - 69 + tune)/12)
// and tune = (Tune - 0.5) * 24 semitones; the same signal on both channels. Note starts are
// sample-accurate; a note off stops its voice at once.
//
// Parameters (ids): 0 "Gain" (default 0.5), 1 "Tune" (default 0.5), 2 "Link" (a host change
// of Link makes the controller edit Gain to the same value, reported through performEdit),
// 3 "Program" (program change, 4 programs in unit 1 setting Gain to 0.5, 0.25, 1.0, 0.75).
// MIDI mapping: controller 7 drives Gain, pitch bend drives Tune.
// State: "KVTS", version 1 (little endian), then Gain, Tune, Link, Program as doubles; anything
// else is refused and the state kept.
#include <cstdint>

namespace Talvesk::TestSynth
{
inline constexpr char kCid[17] = "KvTestSynthProc1";
inline constexpr std::int32_t kVst2Id = ('K' << 24) | ('v' << 16) | ('T' << 8) | 's';
inline constexpr const char* kName = "Test Synth";
inline constexpr const char* kVendor = "Talvesk Test";

enum ParamId : std::uint32_t
{
    kGain = 0,
    kTune = 1,
    kLink = 2,
    kProgram = 3,
};
inline constexpr int kProgramCount = 4;
inline constexpr double kProgramGains[kProgramCount] = {0.5, 0.25, 1.0, 0.75};
inline constexpr std::uint32_t kStateSize = 8 + 4 * 8;
} // namespace Talvesk::TestSynth
