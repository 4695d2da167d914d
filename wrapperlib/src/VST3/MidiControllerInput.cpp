/*
 * Answers which parameter receives a controller and gives the steps that turn helper values back
 * into MIDI. MapMidiController tries the MPE map, then the controller map, and falls back to a
 * helper id, which DecodeMidiHelperParam can split again. MidiByteFromNormalized yields 7-bit
 * values of the kind MidiRPN::Feed assembles. Only MidiRPN keeps state between calls, so its
 * results depend on the order in which bytes arrive.
 */
#include "wrapperlib/src/VST3/MidiControllerInput.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::WrapperLib
{
namespace
{
std::optional<uint32_t> LookUpController(const MidiControllerParamMap& inControllers,
                                         int32_t inChannel, int32_t inController)
{
    const auto found = inControllers.find(inController);
    if (found == inControllers.end())
        return std::nullopt;
    const auto& entries = found->second;
    // Channels count from 0 here but entries from 1, entry 0 being the one for all channels:
    // inChannel 2 reads entry 3. A shorter list or an unset entry falls back to entry 0, which may
    // itself be unset.
    const size_t perChannel = static_cast<size_t>(inChannel) + 1;
    if (perChannel < entries.size() && entries[perChannel])
        return entries[perChannel];
    if (!entries.empty())
        return entries[0];
    return std::nullopt;
}
} // namespace

std::optional<MidiHelperTarget> DecodeMidiHelperParam(uint32_t inFirstHelper,
                                                      Steinberg::Vst::ParamID inId)
{
    if (inId < inFirstHelper)
        return std::nullopt;
    const uint32_t offset = inId - inFirstHelper;
    if (offset >= static_cast<uint32_t>(kMidiHelperChannels * kMidiHelperControllers))
        return std::nullopt;
    // Offset 389 gives channel 2 (389 / 130) and controller 129 (the remainder).
    return MidiHelperTarget{static_cast<int32_t>(offset / kMidiHelperControllers),
                            static_cast<int32_t>(offset % kMidiHelperControllers)};
}

std::optional<Steinberg::Vst::ParamID>
MapMidiController(const MidiChannelSettings& inSettings,
                  const MidiControllerParamMap& inControllers, const MpeControllerParamMap& inMpe,
                  uint32_t inFirstHelper, int32_t inBus, int32_t inChannel, int32_t inController)
{
    // The setting counts channels from 1, so index 3 accepts only inChannel 2. MPE spreads notes
    // over several channels, so the filter is off while it is on.
    if (!inSettings.mMpeEnabled && inSettings.mMidiChannelIndex != 0 &&
        inSettings.mMidiChannelIndex != inChannel + 1)
        return std::nullopt;
    if (inChannel < 0 || inChannel >= kMidiHelperChannels || inController < 0)
        return std::nullopt;

    // Other buses skip both maps. The helper id holds no bus, so the same channel and controller
    // give the same helper on each of them.
    if (inBus == 0)
    {
        if (inSettings.mMpeEnabled)
        {
            const bool lowerZone = inSettings.mMpeGlobalChannel == 0;
            // With 5 note channels the lower zone accepts channels 0 to 5 and the upper zone 10 to
            // 15. A channel outside the zone gets no helper either.
            if (lowerZone && inChannel > inSettings.mMpeNoteChannels)
                return std::nullopt;
            if (!lowerZone && inChannel < 15 - inSettings.mMpeNoteChannels)
                return std::nullopt;
            const bool slide = inController == inSettings.mMpeSlideCC;
            if (slide || IsAftertouchController(inController) ||
                IsPitchBendController(inController))
            {
                const int32_t channel = inChannel == inSettings.mMpeGlobalChannel ? -1 : inChannel;
                // Slide is stored under 74 whichever controller is configured for it. A pair
                // missing from the MPE map goes on to the ordinary lookup.
                const auto found = inMpe.find({channel, slide ? 74 : inController});
                if (found != inMpe.end())
                    return found->second;
            }
        }
        if (const auto mapped = LookUpController(inControllers, inChannel, inController))
            return *mapped;
    }

    // Without this bound, controller 130 on channel 0 would get the id of controller 0 on channel
    // 1.
    if (inController >= kMidiHelperControllers)
        return std::nullopt;
    return MidiHelperParamId(inFirstHelper, inChannel, inController);
}

uint8_t MidiByteFromNormalized(double inValue)
{
    return static_cast<uint8_t>(std::lround(std::clamp(inValue, 0.0, 1.0) * 127.0));
}

float AbsoluteMidiTarget(float inValue, float inMinimum, float inMaximum)
{
    return inMinimum + (inMaximum - inMinimum) * inValue;
}

float RelativeMidiTarget(float inValue, float inMinimum, float inMaximum, float inCurrent)
{
    // Over the range 0 to 1, controller value 65 (0.5118) raises the current value by about
    // 0.0079, and 64 leaves it practically unchanged.
    const float target = (inValue - kMidiRelativeCentre) * (inMaximum - inMinimum) + inCurrent;
    // The range may be given reversed.
    return std::clamp(target, std::min(inMinimum, inMaximum), std::max(inMinimum, inMaximum));
}

bool MidiRPN::IsRpnController(int32_t inController)
{
    switch (inController)
    {
    case 6:
    case 38:
    case 98:
    case 99:
    case 100:
    case 101:
        return true;
    default:
        return false;
    }
}

std::optional<MidiRPN::Message> MidiRPN::Feed(int32_t inController, int32_t inChannel,
                                              uint8_t inByte)
{
    // Data bytes from two channels never combine into one value.
    if (inChannel != mChannel)
    {
        mDataMsb = kNone;
        mDataLsb = kNone;
        mChannel = inChannel;
    }
    switch (inController)
    {
    case 99:
    case 98:
    case 101:
    case 100:
        (inController == 99 || inController == 101 ? mNumberMsb : mNumberLsb) = inByte;
        mIsNrpn = inController == 99 || inController == 98;
        // A number byte discards data already received, so data counts only after the number; its
        // two bytes may come in either order.
        mDataMsb = kNone;
        mDataLsb = kNone;
        return std::nullopt;
    case 6:
        mDataMsb = inByte;
        break;
    case 38:
        mDataLsb = inByte;
        break;
    default:
        return std::nullopt;
    }
    // kNone is above 127, so this one test catches both missing bytes and bytes that are not
    // 7-bit.
    if (mNumberMsb >= 128 || mNumberLsb >= 128 || mDataMsb >= 128 || mDataLsb >= 128)
        return std::nullopt;
    Message message{mNumberMsb * 128 + mNumberLsb, mDataMsb * 128 + mDataLsb, mIsNrpn, mChannel};
    const char* kind = mIsNrpn ? "NPRN" : "RPN";
    TLOG("midi", eLogDebug,
         "<== " << kind << " Param MSB : " << int(mNumberMsb) << " LSB : " << int(mNumberLsb)
                << " => " << message.mNumber);
    TLOG("midi", eLogDebug,
         "<== " << kind << " Data  MSB : " << int(mDataMsb) << " LSB : " << int(mDataLsb)
                << " => " << message.mValue);
    // The number is cleared too: a second value for the same parameter needs its number bytes
    // again.
    mNumberMsb = mNumberLsb = mDataMsb = mDataLsb = kNone;
    mIsNrpn = false;
    return message;
}
} // namespace Talvesk::WrapperLib
