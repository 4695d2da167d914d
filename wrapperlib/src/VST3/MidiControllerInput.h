#pragma once
// How the host's MIDI controllers reach parameters. A VST3 host asks which parameter receives
// each (channel, controller) pair and then sets that parameter: a real parameter when the
// instrument maps the controller (per channel or for all channels, MPE entries first while MPE
// is on), otherwise one of the 2080 MIDI helper parameters (16 channels x 130 controllers,
// 128 channel aftertouch, 129 pitch bend). Helper values are assembled here into NRPN and RPN
// messages.
#include <pluginterfaces/vst/vsttypes.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
constexpr int32_t kMidiAftertouchController = 128;
constexpr int32_t kMidiPitchBendController = 129;
constexpr int32_t kMidiHelperControllers = 130;
constexpr int32_t kMidiHelperChannels = 16;
// The normalised value of controller value 64: the centre of relative controllers.
constexpr float kMidiRelativeCentre = 0.503937f;

constexpr bool IsAftertouchController(int32_t inController)
{
    return inController == kMidiAftertouchController;
}
constexpr bool IsPitchBendController(int32_t inController)
{
    return inController == kMidiPitchBendController;
}
constexpr bool IsController130OnChannel16(int32_t inChannel, int32_t inController)
{
    return inChannel == 16 && inController == 130;
}

// Controller number -> parameter for all channels (entry 0) and for MIDI channel n (entry n).
using MidiControllerParamMap = std::map<int32_t, std::vector<std::optional<uint32_t>>>;
// (channel, or -1 for the MPE global channel; controller 74, 128 or 129) -> parameter.
using MpeControllerParamMap = std::map<std::pair<int32_t, int32_t>, uint32_t>;

// The controller's MIDI channel and MPE settings.
struct MidiChannelSettings
{
    int32_t mMidiChannelIndex = 0; // 0: all channels; n: MIDI channel n only (channel n - 1)
    bool mMpeEnabled = false;
    int32_t mMpeGlobalChannel = 0; // 0: lower zone, 15: upper zone
    int32_t mMpeSlideCC = 74;
    int32_t mMpeNoteChannels = 15; // 1 to 15
};

struct MidiHelperTarget
{
    int32_t mChannel;
    int32_t mController;
};

constexpr Steinberg::Vst::ParamID MidiHelperParamId(uint32_t inFirstHelper, int32_t inChannel,
                                                    int32_t inController)
{
    return inFirstHelper + static_cast<uint32_t>(inChannel * kMidiHelperControllers + inController);
}
// The channel and controller of a helper parameter; nothing for any other parameter.
std::optional<MidiHelperTarget> DecodeMidiHelperParam(uint32_t inFirstHelper,
                                                      Steinberg::Vst::ParamID inId);

// IMidiMapping::getMidiControllerAssignment, without the preset-dependent refusal the
// controller adds for learned controllers: the parameter that receives (channel, controller)
// on inBus, or nothing.
std::optional<Steinberg::Vst::ParamID>
MapMidiController(const MidiChannelSettings& inSettings,
                  const MidiControllerParamMap& inControllers, const MpeControllerParamMap& inMpe,
                  uint32_t inFirstHelper, int32_t inBus, int32_t inChannel, int32_t inController);

// A normalised helper value as a 7-bit MIDI value: value x 127 rounded half away from zero.
uint8_t MidiByteFromNormalized(double inValue);

// The value a learned controller asks for: over the assignment's range for an absolute
// controller; for a relative one the controller's distance from its centre moves the current
// value, kept within the range.
float AbsoluteMidiTarget(float inValue, float inMinimum, float inMaximum);
float RelativeMidiTarget(float inValue, float inMinimum, float inMaximum, float inCurrent);

// NRPN and RPN assembly from controllers 99/98 (NRPN number), 101/100 (RPN number), 6 and 38
// (data entry). A message is complete once the number and both data bytes have arrived; it
// then starts over.
class MidiRPN
{
public:
    struct Message
    {
        int32_t mNumber = 0; // MSB x 128 + LSB
        int32_t mValue = 0;  // data MSB x 128 + data LSB
        bool mIsNrpn = false;
        int32_t mChannel = 0;
    };

    // True for the controllers this assembler takes.
    static bool IsRpnController(int32_t inController);
    // Feeds one controller byte; a complete message when this byte completed one.
    std::optional<Message> Feed(int32_t inController, int32_t inChannel, uint8_t inByte);

private:
    static constexpr uint8_t kNone = 0xFF;
    int32_t mChannel = 0;
    uint8_t mNumberMsb = kNone;
    uint8_t mNumberLsb = kNone;
    uint8_t mDataMsb = kNone;
    uint8_t mDataLsb = kNone;
    bool mIsNrpn = false;
};
} // namespace Talvesk::WrapperLib
