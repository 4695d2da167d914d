/*
 * Turns a parameter value into system exclusive messages and hands them to an output port.
 * GetOutputMidiSender picks a function from a table by action type and protocol version; a
 * function that sends scales or thresholds the value, writes the bytes through a Batch and calls
 * its Send last. Nothing reaches the port before that, so one number that does not fit holds back
 * the whole sending, group switches included. Between calls the only thing that lasts is the
 * mUnfitReported flag on the action, which keeps the error log to one line per action. In the
 * senders that accept a list of ids, an mItemId of -1 selects it.
 */
#include "wrapperlib/src/Midi/OutputMidiSenders.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/SysexIdentity.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using Type = OutputMidiActionType;

// The number of steps when an action names no count of its own: one for each value of a 7-bit data
// byte, so results run from 0 to 127.
constexpr int64_t kValueRange = 128;
// Two data bytes of 7 bits each, 128 * 128, so the highest value that can be sent is 16383.
constexpr int64_t kWideValueRange = 16384;

// The messages of one sending, written only when every field of every message fits.
class Batch
{
public:
    // Keeps a reference to the action and the bare name pointer, so both must outlive the batch.
    // The senders make it a local and pass a string literal.
    Batch(const OutputMidiAction& inAction, const char* inSender)
        : mAction(inAction), mSender(inSender)
    {
    }

    // Starts a message with the header of the protocol family.
    void Start(bool inProtocol1)
    {
        // Raw, Field, Text and End append to the newest message, so Start has to come before them:
        // on a batch with no message, back() would be undefined behaviour.
        mMessages.emplace_back();
        Raw(Sysex::kStart);
        for (const uint8_t byte : Sysex::kManufacturerId)
            Raw(byte);
        if (inProtocol1)
            Raw(Sysex::kProtocol1Model);
        else
        {
            Raw(Sysex::kProtocol23Device);
            Raw(Sysex::kProtocol23Model);
        }
    }
    void Raw(uint8_t inByte) { mMessages.back().push_back(inByte); }
    // A number that must be a data byte as it is.
    void Field(int64_t inValue, const char* inName)
    {
        // A byte of 0x80 or more inside a system exclusive message would be read as a status byte
        // and break the message off, hence the limit of 0x7F.
        if (inValue < 0 || inValue > 0x7F)
        {
            // The first misfit wins, so the log names the field that failed first and not a later
            // one.
            if (mUnfitName == nullptr)
            {
                mUnfitName = inName;
                mUnfitValue = inValue;
            }
            // A placeholder that lets the caller go on writing without checking for errors. It
            // never leaves the batch, because mUnfitName is set by now and Send stops on it.
            Raw(0);
            return;
        }
        Raw(static_cast<uint8_t>(inValue));
    }
    // A text byte: bytes that are no data byte go as "?".
    void Text(uint8_t inByte) { Raw(inByte < 0x80 ? inByte : static_cast<uint8_t>('?')); }
    void End() { Raw(Sysex::kEnd); }

    // Messages go out in the order they were started. SwitchGroup relies on this: the "on" message
    // must follow the "off" for the same item.
    void Send(IMidiOutputPort& ioPort) const
    {
        if (mUnfitName != nullptr)
        {
            // The flag lives on the action and so outlasts the batch. Without it, a moving
            // parameter would log the same error at every change. It is not cleared here, so a
            // later misfit of another field in the same action stays silent too.
            if (!mAction.mUnfitReported)
            {
                mAction.mUnfitReported = true;
                TLOG("midi", eLogError,
                     mSender << ": " << mUnfitName << " " << mUnfitValue
                             << " does not fit a 7-bit data byte; the action sends nothing");
            }
            return;
        }
        for (const std::vector<uint8_t>& bytes : mMessages)
            ioPort.SendMessage(
                juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()), 0.0));
    }
    // Reports a value that cannot be read as the message needs it.
    void Refuse(const char* inName, int64_t inValue)
    {
        // Writes no byte and only marks the batch, so it may be called before Start, and the
        // caller can still finish the message. From here on Send will drop everything.
        if (mUnfitName == nullptr)
        {
            mUnfitName = inName;
            mUnfitValue = inValue;
        }
    }

private:
    // mUnfitReported is set through this const reference, so it has to stay a mutable member of
    // the action.
    const OutputMidiAction& mAction;
    const char* mSender;
    std::vector<std::vector<uint8_t>> mMessages;
    // Null means that every field has fitted so far; Send uses it as the go-ahead.
    const char* mUnfitName = nullptr;
    int64_t mUnfitValue = 0;
};

// min(max(trunc(inProduct), lo), hi), taking hi when the product is not below it and then lo
// when the result is not above it (so a NaN gives hi).
int64_t ClampTrunc(float inProduct, int64_t inLow, int64_t inHigh)
{
    // The bounds are applied in double, before the integer cast, because casting a NaN or a number
    // beyond int64_t is undefined. With bounds 0 and 3, a product of 2.9 gives 2, 4.0 gives 3 and
    // -0.7 gives 0.
    double result = std::trunc(static_cast<double>(inProduct));
    const auto high = static_cast<double>(inHigh);
    const auto low = static_cast<double>(inLow);
    // Written as a negation on purpose: a NaN fails every comparison, so "result >= high" would
    // let it through to the cast.
    if (!(result < high))
        result = high;
    if (!(result > low))
        result = low;
    return static_cast<int64_t>(result);
}

float FloatOf(const ParamValue& inValue)
{
    return inValue.GetFloat();
}

// Picks the number to send for a float that is expected to run from 0 to 1. The result is never
// negative, but it can exceed a data byte when mOnValue or mDiscreteCount is large; the batch then
// refuses it.
int64_t SteppedValue(const OutputMidiAction& inAction, float inFloat, int64_t inRange)
{
    // A configured on value replaces the scaling altogether: it is sent whatever the float is,
    // even at 0.
    if (inAction.mOnValue >= 0)
        return inAction.mOnValue;
    const int64_t n = inAction.mDiscreteCount;
    // Cuts 0..1 into n equal slices. With 4 steps, 0.25 gives 1, 0.5 gives 2, and 1.0 gives 4,
    // which the clamp brings down to 3.
    if (n > 0)
        return ClampTrunc(static_cast<float>(n) * inFloat, 0, n - 1);
    // With a negative count, n - 1 would lie below the lower bound, so it is answered before any
    // scaling.
    if (n < 0)
        return 0;
    // A count of 0 means the full range: with 128 steps, 0.5 gives 64 and 1.0 gives 127.
    return ClampTrunc(static_cast<float>(inRange) * inFloat, 0, inRange - 1);
}

// A negative mOnValue stands for "not set" and gives the highest data byte. Zero counts as set, so
// an action can have 0 as its on value.
int64_t OnValue(const OutputMidiAction& inAction)
{
    return inAction.mOnValue >= 0 ? inAction.mOnValue : 127;
}

int64_t LedValue(const OutputMidiAction& inAction, float inFloat)
{
    // The threshold is strict: exactly 0.5 is off, and so is a NaN.
    return inFloat > 0.5f ? OnValue(inAction) : 0;
}

// Maps the float to a position in a list of inCount entries: with 3 entries, 0.5 gives 1.5 and so
// index 1, while 1.0 gives 3 and is clamped to 2.
size_t GroupIndex(size_t inCount, float inFloat)
{
    // The 0 returned here is no valid index into an empty list. SwitchGroup and ColourString index
    // with the result directly, so emptiness has to be ruled out before they get that far.
    if (inCount == 0)
        return 0;
    const auto count = static_cast<int64_t>(inCount);
    return static_cast<size_t>(ClampTrunc(static_cast<float>(count) * inFloat, 0, count - 1));
}

std::string JoinIds(const std::vector<int32_t>& inIds)
{
    std::ostringstream text;
    for (size_t i = 0; i < inIds.size(); ++i)
        text << (i == 0 ? "" : ",") << inIds[i];
    return text.str();
}

// Turns a negative sub-command into 0 so that Field accepts it. The V3 senders pass mSubCommandId
// as it is, and there a negative one holds the message back.
int64_t SubCommandOrZero(const OutputMidiAction& inAction)
{
    return inAction.mSubCommandId < 0 ? 0 : inAction.mSubCommandId;
}

// One value or LED message of the protocol-1/2 forms.
void ItemMessage(Batch& ioBatch, int32_t inVersion, uint8_t inCommand1, int64_t inPatch,
                 int64_t inCommand2, int64_t inItem, int64_t inValue)
{
    // Version 1 identifies the message by inCommand1 and a fixed byte; inPatch and inCommand2 are
    // ignored. The other form does the reverse: it ignores inCommand1 and carries the patch and
    // sub-command, both of which must fit a data byte.
    if (inVersion == 1)
    {
        ioBatch.Start(true);
        ioBatch.Raw(inCommand1);
        ioBatch.Raw(0x03);
    }
    else
    {
        ioBatch.Start(false);
        ioBatch.Raw(0x02);
        ioBatch.Field(inPatch, "patch id");
        ioBatch.Field(inCommand2, "subcommandid");
    }
    ioBatch.Field(inItem, "itemid");
    ioBatch.Field(inValue, "value");
    ioBatch.End();
}

// A group: every item off, then the one the value selects (unless it is the "no item" 0) on.
template <typename Message>
void SwitchGroup(const OutputMidiAction& inAction, float inValue, const char* inSender,
                 const char* inWhat, Message&& inMessage)
{
    // Zero entries get no message but keep their place in the list, so they still take a slice of
    // the value range. With ids 0, 5, 6 and a value of 0.5, the messages are 5 off, 6 off, 5 on;
    // with a value of 0, index 0 is picked and both items stay off.
    for (const int32_t id : inAction.mItemIds)
        if (id != 0)
            inMessage(id, 0);
    // Needs a non-empty mItemIds, since the index is used unchecked on the next line. The callers
    // return early on an empty list.
    const size_t index = GroupIndex(inAction.mItemIds.size(), inValue);
    if (const int32_t selected = inAction.mItemIds[index]; selected != 0)
    {
        TLOG("midi", eLogDebug,
             inSender << ": set itemid " << selected << " " << inWhat << " to "
                      << OnValue(inAction));
        inMessage(selected, OnValue(inAction));
    }
}

void SetValue(IMidiOutputPort& ioPort, const OutputMidiAction& inAction, const ParamValue& inValue,
              const OutputMidiPatchIds& inPatch, int32_t inVersion)
{
    Batch batch(inAction, "SetValue");
    const float f = FloatOf(inValue);
    const int64_t command = SubCommandOrZero(inAction);
    // A single item id takes precedence: when it is set, mItemIds is not looked at.
    if (inAction.mItemId != -1)
    {
        const int64_t value = SteppedValue(inAction, f, kValueRange);
        TLOG("midi", eLogDebug,
             "SetValue: itemid " << inAction.mItemId << ", value " << value << " (float val: " << f
                                 << ")");
        ItemMessage(batch, inVersion, 0x02, inPatch.mSetValues, command, inAction.mItemId, value);
        batch.Send(ioPort);
        return;
    }
    if (inAction.mItemIds.empty())
        return;
    if (inAction.mUseMultipleItems)
    {
        TLOG("midi", eLogError, "SetValue: mUseMultipleItems support not implemented.");
        return;
    }
    TLOG("midi", eLogDebug,
         "SetValue: set itemids [" << JoinIds(inAction.mItemIds) << "] values to 0.");
    // The lambda only appends to the batch, so the off and on messages leave together in the one
    // Send below, or not at all.
    SwitchGroup(
        inAction, f, "SetValue", "value",
        [&](int64_t inItem, int64_t inItemValue)
        { ItemMessage(batch, inVersion, 0x02, inPatch.mSetValues, command, inItem, inItemValue); });
    batch.Send(ioPort);
}

// Follows the same path as SetValue but sends on or off instead of a scaled value, and addresses
// the global patch with the fixed sub-command 0x10. The action's own sub-command plays no part.
void SetLed(IMidiOutputPort& ioPort, const OutputMidiAction& inAction, const ParamValue& inValue,
            const OutputMidiPatchIds& inPatch, int32_t inVersion)
{
    Batch batch(inAction, "SetLed");
    const float f = FloatOf(inValue);
    if (inAction.mItemId != -1)
    {
        const int64_t value = LedValue(inAction, f);
        TLOG("midi", eLogDebug,
             "SetLed: itemid " << inAction.mItemId << ", LED value " << value
                               << " (float val: " << f << ")");
        ItemMessage(batch, inVersion, 0x08, inPatch.mGlobal, 0x10, inAction.mItemId, value);
        batch.Send(ioPort);
        return;
    }
    if (inAction.mItemIds.empty())
        return;
    TLOG("midi", eLogDebug,
         "SetLed: set itemids [" << JoinIds(inAction.mItemIds) << "] LEDs to 0.");
    SwitchGroup(inAction, f, "SetLed", "LED",
                [&](int64_t inItem, int64_t inItemValue) {
                    ItemMessage(batch, inVersion, 0x08, inPatch.mGlobal, 0x10, inItem, inItemValue);
                });
    batch.Send(ioPort);
}

void SetValueV1(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    SetValue(ioPort, inAction, inValue, inPatch, 1);
}

void SetValueV2(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    SetValue(ioPort, inAction, inValue, inPatch, 2);
}

void SetLedV1(IMidiOutputPort& ioPort, const OutputMidiAction& inAction, const ParamValue& inValue,
              const OutputMidiPatchIds& inPatch)
{
    SetLed(ioPort, inAction, inValue, inPatch, 1);
}

void SetLedV2(IMidiOutputPort& ioPort, const OutputMidiAction& inAction, const ParamValue& inValue,
              const OutputMidiPatchIds& inPatch)
{
    SetLed(ioPort, inAction, inValue, inPatch, 2);
}

void SetLedColorV2(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                   const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    Batch batch(inAction, "SetLedColor");
    const float f = FloatOf(inValue);
    const int64_t colour = OnValue(inAction);
    // Captures the batch by reference and adds one complete message per call, for the single item
    // and the list alike.
    const auto message = [&](int64_t inItem, int64_t inColour)
    {
        batch.Start(false);
        batch.Raw(0x02);
        batch.Field(inPatch.mGlobal, "patch id");
        batch.Raw(0x11);
        batch.Field(inItem, "itemid");
        batch.Field(inColour, "colour");
        batch.End();
    };
    // Only the single item follows the value, taking the colour above 0.5 and 0 otherwise. For a
    // list, each non-zero id gets the colour whatever the value is.
    if (inAction.mItemId != -1)
    {
        const int64_t value = f > 0.5f ? colour : 0;
        TLOG("midi", eLogDebug,
             "SetLedColor: itemid " << inAction.mItemId << ", LED color" << value
                                    << " (float val: " << f << ")");
        message(inAction.mItemId, value);
        batch.Send(ioPort);
        return;
    }
    if (inAction.mItemIds.empty())
        return;
    TLOG("midi", eLogDebug,
         "SetLed: set itemids [" << JoinIds(inAction.mItemIds) << "] LEDs color to " << colour);
    for (const int32_t id : inAction.mItemIds)
        if (id != 0)
            message(id, colour);
    batch.Send(ioPort);
}

// The two screen lines as the log shows them.
std::string DataText(const ParamValue& inValue)
{
    // The size is passed explicitly because zero bytes separate the lines; a constructor that
    // looks for the terminator would stop after the first line.
    std::string text(reinterpret_cast<const char*>(inValue.GetBytes()),
                     static_cast<size_t>(inValue.GetSize()));
    for (char& c : text)
        if (c == '\0')
            c = '\n';
    return text;
}

void DisplayStringV2(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                     const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    if (inValue.IsFloat())
    {
        TLOG("midi", eLogDebug, "DisplayString: value " << inValue.GetFloat());
        return;
    }
    TLOG("midi", eLogDebug, "DisplayString: value " << DataText(inValue));
    const uint8_t* bytes = inValue.GetBytes();
    const uint64_t length = inValue.GetSize();
    // Both lines are empty when the first two bytes are zero, and then nothing is sent. A zero
    // followed by text still goes out, as an empty first line. The length tests come first so that
    // neither byte is read beyond the data.
    if (length == 0 || (bytes[0] == 0 && (length < 2 || bytes[1] == 0)))
        return;
    TLOG("midi", eLogInfo, "[DisplayString] " << DataText(inValue));
    Batch batch(inAction, "DisplayString");
    batch.Start(false);
    batch.Raw(0x04);
    batch.Field(inPatch.mGlobal, "patch id");
    batch.Raw(0x60);
    // Text beyond 99 bytes is cut off rather than refused. Zero bytes pass through Text unchanged,
    // so the line separator reaches the device.
    const uint64_t count = length < 99 ? length : 99;
    for (uint64_t i = 0; i < count; ++i)
        batch.Text(bytes[i]);
    batch.End();
    batch.Send(ioPort);
}

void DisplayDataV3(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                   const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    Batch batch(inAction, "DisplayData");
    batch.Start(false);
    batch.Raw(0x00);
    batch.Field(inPatch.mGlobal, "patch id");
    // Unlike the value senders, this one does not replace a negative sub-command by 0; Field
    // refuses it and nothing is sent.
    batch.Field(inAction.mSubCommandId, "subcommandid");
    // A number goes as the bytes of its single-precision form, in memory order.
    const void* data = nullptr;
    uint32_t size = 0;
    inValue.GetData(data, size);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The mask drops the top bit of each byte to keep it a legal data byte, so 0x80 goes out as
    // 0x00. Nothing is refused or reported for it.
    for (uint32_t i = 0; i < size; ++i)
        batch.Raw(bytes[i] & 0x7F);
    batch.End();
    batch.Send(ioPort);
}

void SetValueWideV2(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                    const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    Batch batch(inAction, "SetValueWide");
    const float f = FloatOf(inValue);
    const int64_t command = SubCommandOrZero(inAction);
    const auto message = [&](int64_t inItem, int64_t inWide)
    {
        batch.Start(false);
        batch.Raw(0x0A);
        batch.Field(inPatch.mSetValues, "patch id");
        batch.Field(command, "subcommandid");
        batch.Field(inItem, "itemid");
        // Has to be tested before the split, because the masks below would silently drop the
        // higher bits. A large mOnValue or mDiscreteCount can get here: 16384 would otherwise go
        // out as 0.
        if (inWide >= kWideValueRange)
            batch.Refuse("value", inWide);
        // High 7 bits first, then the low 7: 300 is 2 * 128 + 44 and goes out as 2, 44.
        batch.Raw(static_cast<uint8_t>((inWide >> 7) & 0x7F));
        batch.Raw(static_cast<uint8_t>(inWide & 0x7F));
        batch.End();
    };
    if (inAction.mItemId != -1)
    {
        const int64_t value = SteppedValue(inAction, f, kWideValueRange);
        TLOG("midi", eLogDebug,
             "SetValueWide: itemid " << inAction.mItemId << ", value " << value
                                     << " (float val: " << f << ")");
        message(inAction.mItemId, value);
        batch.Send(ioPort);
        return;
    }
    if (inAction.mItemIds.empty())
        return;
    if (inAction.mUseMultipleItems)
    {
        TLOG("midi", eLogError, "SetValueWide: mUseMultipleItems support not implemented.");
        return;
    }
    TLOG("midi", eLogDebug,
         "SetValueWide: set itemids [" << JoinIds(inAction.mItemIds) << "] values to 0.");
    SwitchGroup(inAction, f, "SetValueWide", "value", message);
    batch.Send(ioPort);
}

// The string of mValues the value selects; null when the action sends nothing.
const std::string* ColourString(const OutputMidiAction& inAction, const ParamValue& inValue)
{
    if (inAction.mItemId == -1 || inAction.mValues.empty())
        return nullptr;
    const std::string& text =
        inAction.mValues[GroupIndex(inAction.mValues.size(), FloatOf(inValue))];
    TLOG("midi", eLogDebug,
         "SetLedColorString: itemid " << inAction.mItemId << ", LED color" << text);
    return &text;
}

void SetLedColorStringV2(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                         const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    const std::string* text = ColourString(inAction, inValue);
    if (text == nullptr)
        return;
    Batch batch(inAction, "SetLedColorString");
    batch.Start(false);
    batch.Raw(0x04);
    batch.Field(inPatch.mGlobal, "patch id");
    batch.Raw(0x16);
    batch.Field(inAction.mItemId, "itemid");
    // Longer text is cut at 98 bytes. With the item id byte before it, that makes at most 99, the
    // same as the text limit in DisplayStringV2.
    const size_t count = text->size() < 98 ? text->size() : 98;
    for (size_t i = 0; i < count; ++i)
        batch.Text(static_cast<uint8_t>((*text)[i]));
    batch.End();
    batch.Send(ioPort);
}

int HexDigit(char inChar)
{
    if (inChar >= '0' && inChar <= '9')
        return inChar - '0';
    if (inChar >= 'a' && inChar <= 'f')
        return inChar - 'a' + 10;
    if (inChar >= 'A' && inChar <= 'F')
        return inChar - 'A' + 10;
    return -1;
}

int64_t ColourComponent(uint32_t inComponent)
{
    // Maps 0..255 to 1..127, so the result always fits a data byte and is never 0: 0 gives 1, 128
    // gives 64.2 and so 64, and 255 gives 127.
    return static_cast<int64_t>(static_cast<float>(inComponent) * 0.4941176772f + 1.0f);
}

// Reads a string of hex digits with an optional decimal number after a comma. "#FF8000,5" gives
// red 127, green 64, blue 1 and the extra number 5.
void SetLedColorStringV3(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                         const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    const std::string* text = ColourString(inAction, inValue);
    if (text == nullptr)
        return;
    Batch batch(inAction, "SetLedColorString");
    const size_t comma = text->find(',');
    uint32_t colour = 0;
    // Without a comma, find returns npos, the largest size_t, so the loop covers the whole string.
    // Characters that are no hex digit, such as "#", are skipped. With more than six digits the
    // last six count, because only the low 24 bits are used below.
    for (size_t i = 0; i < text->size() && i < comma; ++i)
        if (const int digit = HexDigit((*text)[i]); digit >= 0)
            colour = (colour << 4) | static_cast<uint32_t>(digit);
    // Stays 0 when the string has no comma, and 0 is then sent as the extra number.
    int64_t extra = 0;
    if (comma != std::string::npos)
    {
        const char* first = text->data() + comma + 1;
        const char* last = text->data() + text->size();
        const auto [end, error] = std::from_chars(first, last, extra);
        // A failed parse leaves extra at 0, which Field would accept, so the batch has to be
        // refused explicitly. An empty rest, a leading space or a number too large for int64_t
        // ends here; characters after a valid number are ignored.
        if (error != std::errc() || end == first)
            batch.Refuse("extra number", -1);
    }
    batch.Start(false);
    batch.Raw(0x00);
    batch.Field(inPatch.mGlobal, "patch id");
    batch.Raw(0x03);
    batch.Field(inAction.mItemId, "itemid");
    batch.Field(ColourComponent((colour >> 16) & 0xFF), "red");
    batch.Field(ColourComponent((colour >> 8) & 0xFF), "green");
    batch.Field(ColourComponent(colour & 0xFF), "blue");
    batch.Field(extra, "extra number");
    batch.End();
    batch.Send(ioPort);
}

// The value is not used: the call itself is the trigger. Both the sub-command and the item id must
// be set, as a negative one is refused by Field.
void ConnectV3(IMidiOutputPort& ioPort, const OutputMidiAction& inAction, const ParamValue&,
               const OutputMidiPatchIds& inPatch)
{
    Batch batch(inAction, "Connect");
    batch.Start(false);
    batch.Raw(0x00);
    batch.Field(inPatch.mGlobal, "patch id");
    batch.Field(inAction.mSubCommandId, "subcommandid");
    batch.Field(inAction.mItemId, "itemid");
    batch.End();
    batch.Send(ioPort);
}

void SetPropertyV3(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                   const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    Batch batch(inAction, "SetProperty");
    // A count of 0 means 128 steps, as in SteppedValue, but mOnValue is not consulted here. With a
    // count above 128, only the values past 127 are refused: with 200 steps, 0.5 sends 100 while
    // 1.0 gives 199 and sends nothing.
    const int64_t n = inAction.mDiscreteCount == 0 ? kValueRange : inAction.mDiscreteCount;
    const int64_t value =
        n < 0 ? 0 : ClampTrunc(static_cast<float>(n) * FloatOf(inValue), 0, n - 1);
    const auto message = [&](int64_t inItem)
    {
        batch.Start(false);
        batch.Raw(0x00);
        batch.Field(inPatch.mSetValues, "patch id");
        batch.Field(inAction.mSubCommandId, "subcommandid");
        batch.Field(inItem, "itemid");
        batch.Field(inAction.mIndex, "index");
        batch.Field(value, "value");
        batch.Raw(0x00);
        batch.End();
    };
    // All ids of a list get the same value, with no "off" messages first, and an id of 0 is sent
    // like the others. One id that does not fit holds back the messages for the whole list.
    if (inAction.mItemId != -1)
        message(inAction.mItemId);
    else if (inAction.mItemIds.empty())
        return;
    else if (inAction.mUseMultipleItems)
        for (const int32_t id : inAction.mItemIds)
            message(id);
    else
    {
        TLOG("midi", eLogError, "SetProperty: Group ids classic behavior not implemented.");
        return;
    }
    batch.Send(ioPort);
}

void SoftConnectV3(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                   const ParamValue& inValue, const OutputMidiPatchIds& inPatch)
{
    Batch batch(inAction, "SoftConnect");
    // The value is taken as a plain number and not scaled from 0..1: 5.9 sends 5.
    const double f = std::trunc(static_cast<double>(FloatOf(inValue)));
    batch.Start(false);
    batch.Raw(0x00);
    batch.Field(inPatch.mGlobal, "patch id");
    batch.Field(inAction.mSubCommandId, "subcommandid");
    // The range is tested on the double because casting a NaN or a huge number is undefined.
    // Whatever fails the test, a NaN included, is passed as -1, so Field refuses it and the log
    // shows -1 instead of the real value.
    if (f >= 0.0 && f <= 127.0)
        batch.Field(static_cast<int64_t>(f), "value");
    else
        batch.Field(-1, "value");
    batch.End();
    batch.Send(ioPort);
}

// One row per action type, one column per protocol version, with version 1 at index 0. A null
// entry means that version has no message for the type.
struct TableRow
{
    OutputMidiSender mVersions[kOutputMidiMaxVersion];
};
// Indexed directly by the numeric value of OutputMidiActionType, so the rows must stay in the
// order of that enum. A row inserted or moved on one side alone would send the wrong kind of
// message without a compile error.
constexpr TableRow kSenders[kOutputMidiActionTypeCount] = {
    {{SetValueV1, SetValueV2, nullptr}},                   // set_value
    {{SetLedV1, SetLedV2, nullptr}},                       // set_led
    {{nullptr, SetLedColorV2, nullptr}},                   // set_led_color
    {{nullptr, DisplayStringV2, DisplayDataV3}},           // lcd
    {{nullptr, nullptr, nullptr}},                         // send_current_values
    {{SendRpnAction, SendRpnAction, SendRpnAction}},       // rpn
    {{SendNrpnAction, SendNrpnAction, SendNrpnAction}},    // nrpn
    {{nullptr, SetValueWideV2, nullptr}},                  // set_value_wide
    {{nullptr, SetLedColorStringV2, SetLedColorStringV3}}, // set_led_color_string
    {{nullptr, nullptr, ConnectV3}},                       // connect
    {{nullptr, nullptr, SetPropertyV3}},                   // set_property
    {{nullptr, nullptr, SoftConnectV3}},                   // soft_connect
};
} // namespace

void SendRpnAction(IMidiOutputPort&, const OutputMidiAction&, const ParamValue&,
                   const OutputMidiPatchIds&)
{
}

void SendNrpnAction(IMidiOutputPort&, const OutputMidiAction&, const ParamValue&,
                    const OutputMidiPatchIds&)
{
}

// Gives null for a type or version out of range as well as for an empty table entry, so the result
// has to be tested before it is called.
OutputMidiSender GetOutputMidiSender(OutputMidiActionType inType, int32_t inVersion)
{
    // The enum may hold a number outside its named values, for instance after a cast, so it is
    // widened to a signed integer and checked on both sides before it indexes the table.
    const auto type = static_cast<int64_t>(inType);
    if (type < 0 || type >= kOutputMidiActionTypeCount || inVersion < 1 ||
        inVersion > kOutputMidiMaxVersion)
        return nullptr;
    return kSenders[type].mVersions[inVersion - 1];
}
} // namespace Talvesk::WrapperLib
