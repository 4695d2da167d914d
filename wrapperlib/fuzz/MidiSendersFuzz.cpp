// Builds an action and a value from arbitrary bytes and sends it through the sender of its kind
// and version: whatever they are, each message written is a complete System Exclusive message
// whose bytes between 0xF0 and 0xF7 are all 7-bit data bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <juce_audio_basics/juce_audio_basics.h>

#include "wrapperlib/src/Midi/OutputMidiSenders.h"

using namespace Talvesk::WrapperLib;

namespace
{
// A cursor over the input, which it neither copies nor owns. Every read moves the same position,
// and reads past the end give 0, so even an empty input yields a complete action.
class Bytes
{
public:
    Bytes(const uint8_t* inData, size_t inSize) : mData(inData), mSize(inSize) {}
    uint8_t Byte() { return mPosition < mSize ? mData[mPosition++] : 0; }
    // Takes four bytes, highest first: 01 02 03 04 gives 0x01020304. Shifting an unsigned value
    // keeps a high first byte clear of signed overflow.
    int32_t Int()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return static_cast<int32_t>(value);
    }
    // Mostly small numbers, sometimes any.
    int32_t Number() { return (Byte() & 1) != 0 ? Int() : static_cast<int32_t>(Byte()) - 2; }
    // The first byte is the wanted length, 0 to 255. The text stops early when the input runs out
    // instead of being padded with zeros: length 5 with two bytes left gives two characters.
    std::string Text()
    {
        const size_t length = Byte();
        std::string text;
        while (text.size() < length && mPosition < mSize)
            text += static_cast<char>(Byte());
        return text;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
};

// Checks what a sender writes through SendMessageNow and stops the run on a malformed message. The
// other calls simply report success, so a sender is not turned away by the port.
class CheckingPort : public IMidiOutputPort
{
public:
    bool LockPort() override { return true; }
    bool UnlockPort() override { return true; }
    bool SendMessageNow(const juce::MidiMessage& inMessage) override
    {
        const uint8_t* bytes = inMessage.getRawData();
        const int count = inMessage.getRawDataSize();
        // The size test comes first so that the first and last byte exist when they are read. F0
        // F7 alone passes, with no data bytes to check.
        if (count < 2 || bytes[0] != 0xF0 || bytes[count - 1] != 0xF7)
            __builtin_trap();
        for (int i = 1; i < count - 1; ++i)
            if (bytes[i] >= 0x80)
                __builtin_trap();
        return true;
    }
    bool SendMidiBuffer(const juce::MidiBuffer&) override { return true; }
    bool SendSoftDisconnect() override { return true; }
    bool CanSpeak() override { return true; }
    int32_t GetLockState() override { return 0; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // The order of the reads below is the input layout. Reordering them changes what a saved input
    // means.
    Bytes in(inData, inSize);
    OutputMidiAction action;
    action.mType = static_cast<OutputMidiActionType>(in.Byte() % kOutputMidiActionTypeCount);
    // Gives 1 to 3; a byte of 5 gives 1 + 2 = 3.
    action.mVersion = 1 + in.Byte() % 3;
    action.mItemId = in.Number();
    // The count, 0 to 5, is read once, before the numbers themselves.
    for (size_t n = in.Byte() % 6; n > 0; --n)
        action.mItemIds.push_back(in.Number());
    for (size_t n = in.Byte() % 4; n > 0; --n)
        action.mValues.push_back(in.Text());
    action.mOnValue = in.Number();
    action.mDiscreteCount = in.Number();
    action.mSubCommandId = in.Number();
    action.mIndex = in.Byte();
    action.mUseMultipleItems = (in.Byte() & 1) != 0;
    // Braces guarantee evaluation from left to right, so the two numbers are taken from the input
    // in a fixed order.
    const OutputMidiPatchIds patch{in.Number(), in.Number()};
    ParamValue value;
    if ((in.Byte() & 1) != 0)
    {
        const std::string data = in.Text();
        value = ParamValue::FromData(data.data(), data.size());
    }
    else
    {
        // The float is made from raw bits, so NaN, infinities and denormals occur too.
        const int32_t bits = in.Int();
        float number = 0.0f;
        std::memcpy(&number, &bits, sizeof(number));
        value = ParamValue(number);
    }
    CheckingPort port;
    // A type and version pair without a sender gives an empty one, and nothing is sent.
    if (const OutputMidiSender sender = GetOutputMidiSender(action.mType, action.mVersion))
        sender(port, action, value, patch);
    return 0;
}
