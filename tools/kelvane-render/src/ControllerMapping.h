#pragma once
// MIDI channel messages to what the engine takes: notes and polyphonic aftertouch stay MIDI
// events; pitch bend, modulation wheel, sustain pedal, channel aftertouch and the MPE
// expressions become values of the engine's global parameters, as the plug-in's controller
// delivers them. With MPE on, MIDI channel 1 is the zone's global channel and channels 2-16
// carry per-note expression (lower zone).
#include "tools/kelvane-render/src/MidiFile.h"
#include "tools/processor-harness/src/EngineSession.h"

#include <cstdint>
#include <vector>

namespace Talvesk::Render
{
namespace EngineParamId
{
inline constexpr uint32_t kPitchBend = 2811;           // "VST3_PitchBend", linear -1..1
inline constexpr uint32_t kModWheel = 2812;            // "VST3_CtrlModWheel"
inline constexpr uint32_t kSustain = 2813;             // "VST3_CtrlSustainOnOff"
inline constexpr uint32_t kAfterTouch = 2815;          // "VST3_AfterTouch"
inline constexpr uint32_t kMpeEnabled = 2820;          // "MPE_Enabled"
inline constexpr uint32_t kMpeGlobalBrightness = 2823; // "MPE_GlobalBrightness"
inline constexpr uint32_t kMpePitchBend0 = 2828;       // "MPE_PitchBend_0" .. _15, linear -1..1
inline constexpr uint32_t kMpeAftertouch0 = 2844;      // "MPE_Aftertouch_0" .. _15
inline constexpr uint32_t kMpeBrightness0 = 2860;      // "MPE_Brightness_0" .. _15
} // namespace EngineParamId

struct EngineEvents
{
    std::vector<ProcessorHarness::TimedParam> params;
    std::vector<ProcessorHarness::TimedMidi> midi;
};

// Normalised value of a 14-bit pitch-bend message: 8192 is exactly the centre, 0 and 16383
// the two ends.
float PitchBendToNormalised(uint16_t inValue14);

// Messages (sorted by time) to engine events at frames of inRate, each moved to the start of
// the host block of inHostBlock frames that holds it; events at or after inFrames are left out.
// Program changes and controllers the engine has no parameter for are left out.
EngineEvents ToEngineEvents(const std::vector<TimedMessage>& inMessages, double inRate,
                            uint32_t inHostBlock, uint64_t inFrames, bool inMpe);
} // namespace Talvesk::Render
