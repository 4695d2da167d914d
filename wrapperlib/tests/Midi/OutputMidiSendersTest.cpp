// The item messages byte by byte: every sender's message form, the value rules, and the rule
// that nothing outside 0..0x7F goes between 0xF0 and 0xF7.
#include "wrapperlib/src/Midi/OutputMidiSenders.h"

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/tests/Midi/OutputMidiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using MidiTest::Bytes;
using Type = OutputMidiActionType;

// The message openings of our configuration: manufacturer 00 7F 6B, protocol-1 model 02,
// protocol-2/3 device 7F and model 42.
const Bytes kP1 = {0xF0, 0x00, 0x7F, 0x6B, 0x02};
// One byte longer than kP1, so the body of a protocol-2/3 message starts at index 6. The length
// and index checks on long texts further down count from there.
const Bytes kP2 = {0xF0, 0x00, 0x7F, 0x6B, 0x7F, 0x42};

// Joins the opening, the body and the closing 0xF7. A four-byte body after kP1 gives 5 + 4 + 1 =
// 10 bytes.
Bytes Msg(const Bytes& inHeader, const Bytes& inRest)
{
    Bytes bytes = inHeader;
    bytes.insert(bytes.end(), inRest.begin(), inRest.end());
    bytes.push_back(0xF7);
    return bytes;
}

// Fields not set here keep the defaults of OutputMidiAction, so a test names just what it varies.
// An item of -1 stands for "no single item" and is used for groups, displays and the soft connect.
OutputMidiAction Action(Type inType, int32_t inVersion, int32_t inItem = 9)
{
    OutputMidiAction action;
    action.mType = inType;
    action.mVersion = inVersion;
    action.mItemId = inItem;
    return action;
}

// Passes the size along, so zero bytes inside the text survive. A caller must then build the
// string with an explicit length, because a plain literal ends at its first zero.
ParamValue Data(const std::string& inBytes)
{
    return ParamValue::FromData(inBytes.data(), inBytes.size());
}

// Runs one action through the sender picked from its kind and version. The log and port are new
// for each call, so the result holds the messages of this call alone. The two default patch ids
// differ so that a test sees which one a message carries: 0x21 in value and property messages,
// 0x33 in LED, display and connect ones.
std::vector<Bytes> Send(const OutputMidiAction& inAction, const ParamValue& inValue,
                        OutputMidiPatchIds inPatch = {0x21, 0x33})
{
    auto log = std::make_shared<MidiTest::PortLog>();
    MidiTest::RecordingPort port(log, 0);
    const OutputMidiSender sender = GetOutputMidiSender(inAction.mType, inAction.mVersion);
    // ASSERT_NE can't be used in a function that returns a value, so the null test below keeps a
    // missing sender from being called. The test still fails here, even where the caller expects
    // an empty result.
    EXPECT_NE(sender, nullptr);
    if (sender != nullptr)
        sender(port, inAction, inValue, inPatch);
    return log->Messages();
}

// Lets tests pass a plain number; the patch ids are then the default pair.
std::vector<Bytes> Send(const OutputMidiAction& inAction, float inValue)
{
    return Send(inAction, ParamValue(inValue));
}

TEST(OutputMidiSendersTest, SenderTableHoldsTheVersionsEachKindExistsIn)
{
    // kind: versions 1, 2, 3 that have a sender.
    const std::pair<Type, std::array<bool, 3>> table[] = {
        {Type::kSetValue, {true, true, false}},
        {Type::kSetLed, {true, true, false}},
        {Type::kSetLedColor, {false, true, false}},
        {Type::kLcd, {false, true, true}},
        {Type::kSendCurrentValues, {false, false, false}},
        {Type::kRpn, {true, true, true}},
        {Type::kNrpn, {true, true, true}},
        {Type::kSetValueWide, {false, true, false}},
        {Type::kSetLedColorString, {false, true, true}},
        {Type::kConnect, {false, false, true}},
        {Type::kSetProperty, {false, false, true}},
        {Type::kSoftConnect, {false, false, true}},
    };
    // Column 0 of the table is version 1, hence the index version - 1.
    for (const auto& [type, versions] : table)
        for (int32_t version = 1; version <= 3; ++version)
            EXPECT_EQ(GetOutputMidiSender(type, version) != nullptr, versions[version - 1])
                << static_cast<int>(type) << " v" << version;
    // Versions on both sides of 1..3, and the kind number 12, must give null too.
    EXPECT_EQ(GetOutputMidiSender(Type::kSetValue, 0), nullptr);
    EXPECT_EQ(GetOutputMidiSender(Type::kSetValue, 4), nullptr);
    EXPECT_EQ(GetOutputMidiSender(static_cast<Type>(12), 2), nullptr);
    // RPN and NRPN have a sender, as the table demands, but it writes nothing. Send itself checks
    // that the sender isn't null, so an empty result here can't come from a missing one.
    EXPECT_TRUE(Send(Action(Type::kRpn, 1), 1.0f).empty());
    EXPECT_TRUE(Send(Action(Type::kNrpn, 3), 1.0f).empty());
}

TEST(OutputMidiSendersTest, EveryMessageFormByteByByte)
{
    // The sub command lands in the byte before the item. The row "value p2, S absent" shows that
    // 0x00 goes there when it isn't set.
    OutputMidiAction withCommand = Action(Type::kSetValue, 2);
    withCommand.mSubCommandId = 0x05;
    OutputMidiAction property = Action(Type::kSetProperty, 3);
    property.mSubCommandId = 0x44;
    // The index travels right after the item: 9, 6 in the expected property message.
    property.mIndex = 6;
    OutputMidiAction connect = Action(Type::kConnect, 3);
    connect.mSubCommandId = 0x12;
    // With no item, the message has no item byte at all: the on/off byte follows the command
    // directly.
    OutputMidiAction soft = Action(Type::kSoftConnect, 3, -1);
    soft.mSubCommandId = 0x13;
    OutputMidiAction data = Action(Type::kLcd, 3, -1);
    data.mSubCommandId = 0x20;
    OutputMidiAction colour = Action(Type::kSetLedColor, 2);
    colour.mOnValue = 0x2A;
    OutputMidiAction colourText = Action(Type::kSetLedColorString, 2);
    colourText.mValues = {"red"};
    OutputMidiAction colour3 = Action(Type::kSetLedColorString, 3);
    // Each 8-bit colour part must shrink to 7 bits: 0xFF becomes 127 and 0x80 becomes 64. A part
    // of 0 is expected as 1, and the last byte is 0 when the text names no number after a comma.
    colour3.mValues = {"FF8000"};

    struct Row
    {
        const char* mName;
        OutputMidiAction mAction;
        ParamValue mValue;
        Bytes mExpected;
    };
    // Some rows fix a conversion. 0.5 scales to 63.5 and is sent as 64. Protocol-3 data clears the
    // top bit, so 0xFF arrives as 0x7F. A number sent as data goes out as its four float bytes,
    // lowest first: 1.0f is 0x3F800000, so 00 00 80 3F becomes 00 00 00 3F.
    const Row rows[] = {
        {"value p1", Action(Type::kSetValue, 1), ParamValue(1.0f), Msg(kP1, {0x02, 0x03, 9, 127})},
        {"led p1", Action(Type::kSetLed, 1), ParamValue(1.0f), Msg(kP1, {0x08, 0x03, 9, 127})},
        {"value p2, S absent", Action(Type::kSetValue, 2), ParamValue(0.5f),
         Msg(kP2, {0x02, 0x21, 0x00, 9, 64})},
        {"value p2, S", withCommand, ParamValue(0.0f), Msg(kP2, {0x02, 0x21, 0x05, 9, 0})},
        {"led p2", Action(Type::kSetLed, 2), ParamValue(1.0f),
         Msg(kP2, {0x02, 0x33, 0x10, 9, 127})},
        {"led colour p2", colour, ParamValue(1.0f), Msg(kP2, {0x02, 0x33, 0x11, 9, 0x2A})},
        {"wide p2", Action(Type::kSetValueWide, 2), ParamValue(1.0f),
         Msg(kP2, {0x0A, 0x21, 0x00, 9, 0x7F, 0x7F})},
        {"display p2", Action(Type::kLcd, 2, -1), Data(std::string("AB\0C", 4)),
         Msg(kP2, {0x04, 0x33, 0x60, 'A', 'B', 0, 'C'})},
        {"colour text p2", colourText, ParamValue(0.0f),
         Msg(kP2, {0x04, 0x33, 0x16, 9, 'r', 'e', 'd'})},
        {"data p3", data, Data("\x01\x7F\xFF"), Msg(kP2, {0x00, 0x33, 0x20, 0x01, 0x7F, 0x7F})},
        {"data p3, number", data, ParamValue(1.0f), Msg(kP2, {0x00, 0x33, 0x20, 0, 0, 0x00, 0x3F})},
        {"colour p3", colour3, ParamValue(0.0f), Msg(kP2, {0x00, 0x33, 0x03, 9, 127, 64, 1, 0})},
        {"connect p3", connect, ParamValue(0.0f), Msg(kP2, {0x00, 0x33, 0x12, 9})},
        {"property p3", property, ParamValue(0.5f), Msg(kP2, {0x00, 0x21, 0x44, 9, 6, 64, 0x00})},
        {"soft connect p3", soft, ParamValue(1.0f), Msg(kP2, {0x00, 0x33, 0x13, 1})},
    };
    // The expected list holds exactly one message, so a sender that writes a second one fails as
    // well.
    for (const Row& row : rows)
        EXPECT_EQ(Send(row.mAction, row.mValue), std::vector<Bytes>{row.mExpected}) << row.mName;
}

TEST(OutputMidiSendersTest, SteppedLedAndWideValues)
{
    OutputMidiAction discrete = Action(Type::kSetValue, 1);
    // Four steps are numbered 0 to 3, so 1.0 must give 3 and not 4. For 0.25 the answer is 1,
    // which rules out cutting off 0.25 * 3 = 0.75 to 0.
    discrete.mDiscreteCount = 4;
    const std::pair<float, uint8_t> steps[] = {{1.0f, 3}, {0.99f, 3}, {0.25f, 1}, {0.0f, 0}};
    for (const auto& [value, expected] : steps)
        EXPECT_EQ(Send(discrete, value), std::vector<Bytes>{Msg(kP1, {0x02, 0x03, 9, expected})})
            << value;
    // Without a step count the value spreads over the whole data byte, 0 to 127.
    const std::pair<float, uint8_t> plain[] = {{1.0f, 127}, {0.0f, 0}};
    for (const auto& [value, expected] : plain)
        EXPECT_EQ(Send(Action(Type::kSetValue, 1), value),
                  std::vector<Bytes>{Msg(kP1, {0x02, 0x03, 9, expected})});

    OutputMidiAction onValue = Action(Type::kSetValue, 1);
    // For a single item a fixed on value replaces the incoming one, even when that is 0.0.
    onValue.mOnValue = 17;
    EXPECT_EQ(Send(onValue, 0.0f), std::vector<Bytes>{Msg(kP1, {0x02, 0x03, 9, 17})});

    // The LED is on above one half only.
    const std::pair<float, uint8_t> led[] = {{0.5f, 0}, {0.51f, 127}};
    for (const auto& [value, expected] : led)
        EXPECT_EQ(Send(Action(Type::kSetLed, 1), value),
                  std::vector<Bytes>{Msg(kP1, {0x08, 0x03, 9, expected})})
            << value;

    // The wide value has 14 bits, upper seven first. 1.0 is 16383 = 127 * 128 + 127; 0.5 is
    // 8191.5, rounded up to 8192 = 64 * 128 + 0.
    const std::pair<float, Bytes> wide[] = {{1.0f, {0x7F, 0x7F}}, {0.5f, {0x40, 0x00}}};
    for (const auto& [value, expected] : wide)
        EXPECT_EQ(Send(Action(Type::kSetValueWide, 2), value),
                  std::vector<Bytes>{Msg(kP2, {0x0A, 0x21, 0x00, 9, expected[0], expected[1]})})
            << value;

    OutputMidiAction property = Action(Type::kSetProperty, 3);
    property.mSubCommandId = 1;
    // Three steps make 1.0 the step 2. The 0 before it is the index, which this action leaves
    // unset.
    property.mDiscreteCount = 3;
    EXPECT_EQ(Send(property, 1.0f),
              std::vector<Bytes>{Msg(kP2, {0x00, 0x21, 0x01, 9, 0, 2, 0x00})});
}

TEST(OutputMidiSendersTest, GroupsSwitchEveryItemOffAndTheSelectedOneOn)
{
    OutputMidiAction group = Action(Type::kSetValue, 1, -1);
    // The value picks an entry by its place in the list, so the 0 still takes up a place: 0.6
    // falls on the second of three. No message goes out for a 0 entry.
    group.mItemIds = {5, 0, 7};
    // 0.6 selects the item 0: everything off, nothing on.
    EXPECT_EQ(Send(group, 0.6f),
              (std::vector<Bytes>{Msg(kP1, {0x02, 0x03, 5, 0}), Msg(kP1, {0x02, 0x03, 7, 0})}));
    // The last entry is selected. All off messages come first, in list order, and the on message
    // last; otherwise item 7 would be switched off again.
    EXPECT_EQ(Send(group, 1.0f),
              (std::vector<Bytes>{Msg(kP1, {0x02, 0x03, 5, 0}), Msg(kP1, {0x02, 0x03, 7, 0}),
                                  Msg(kP1, {0x02, 0x03, 7, 127})}));

    OutputMidiAction leds = Action(Type::kSetLed, 2, -1);
    leds.mItemIds = {3, 4};
    leds.mOnValue = 100;
    // 0.0 selects the first entry rather than none, so item 3 gets 0 and then the on value 100.
    EXPECT_EQ(Send(leds, 0.0f), (std::vector<Bytes>{Msg(kP2, {0x02, 0x33, 0x10, 3, 0}),
                                                    Msg(kP2, {0x02, 0x33, 0x10, 4, 0}),
                                                    Msg(kP2, {0x02, 0x33, 0x10, 3, 100})}));

    // Colour groups take the colour whatever the value.
    OutputMidiAction colours = Action(Type::kSetLedColor, 2, -1);
    // The 0 entry is skipped here as well.
    colours.mItemIds = {3, 0, 4};
    colours.mOnValue = 12;
    EXPECT_EQ(Send(colours, 0.0f), (std::vector<Bytes>{Msg(kP2, {0x02, 0x33, 0x11, 3, 12}),
                                                       Msg(kP2, {0x02, 0x33, 0x11, 4, 12})}));

    OutputMidiAction properties = Action(Type::kSetProperty, 3, -1);
    properties.mSubCommandId = 2;
    properties.mItemIds = {3, 0};
    // With this flag every listed item gets the value, and 0 counts as a real item: the second
    // expected message addresses item 0.
    properties.mUseMultipleItems = true;
    EXPECT_EQ(Send(properties, 0.0f),
              (std::vector<Bytes>{Msg(kP2, {0x00, 0x21, 0x02, 3, 0, 0, 0x00}),
                                  Msg(kP2, {0x00, 0x21, 0x02, 0, 0, 0, 0x00})}));

    // The capture must exist before the refused sends below, since their log texts are counted at
    // the end.
    Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("midi", eLogError);
    properties.mUseMultipleItems = false;
    EXPECT_TRUE(Send(properties, 0.0f).empty());
    OutputMidiAction multiple = group;
    multiple.mUseMultipleItems = true;
    EXPECT_TRUE(Send(multiple, 1.0f).empty());
    multiple.mType = Type::kSetValueWide;
    // The wide kind has a sender in version 2 only. With the version 1 copied from the group, Send
    // would report a missing sender.
    multiple.mVersion = 2;
    EXPECT_TRUE(Send(multiple, 1.0f).empty());
    EXPECT_EQ(log.Matching("SetProperty: Group ids classic behavior not implemented.").size(), 1u);
    EXPECT_EQ(log.Matching("SetValue: mUseMultipleItems support not implemented.").size(), 1u);
    EXPECT_EQ(log.Matching("SetValueWide: mUseMultipleItems support not implemented.").size(), 1u);
}

TEST(OutputMidiSendersTest, TextsAndColourStrings)
{
    const OutputMidiAction display = Action(Type::kLcd, 2, -1);
    const std::string text(120, 'x');
    // 120 characters are cut to 99: 6 opening bytes, 3 body bytes, 99 characters and the 0xF7 make
    // 109. The last character sits at index 9 + 98 = 107.
    const std::vector<Bytes> sent = Send(display, Data(text));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 109u);
    EXPECT_EQ(sent[0][9 + 98], 'x');
    EXPECT_EQ(sent[0].back(), 0xF7);
    // Both screen lines empty: nothing; a second line alone is sent.
    EXPECT_TRUE(Send(display, Data(std::string("\0\0abc", 5))).empty());
    // Text after a second zero doesn't count as a screen line. A number isn't a text, so the
    // display sends nothing for it, unlike the protocol-3 data message.
    EXPECT_TRUE(Send(display, Data(std::string("\0", 1))).empty());
    EXPECT_TRUE(Send(display, Data("")).empty());
    EXPECT_TRUE(Send(display, ParamValue(0.5f)).empty());
    EXPECT_EQ(Send(display, Data(std::string("\0b", 2))),
              std::vector<Bytes>{Msg(kP2, {0x04, 0x33, 0x60, 0, 'b'})});
    // Bytes from 0x80 on are no data bytes: "?" (here the two bytes of an e with an accent).
    EXPECT_EQ(Send(display, Data("caf\xC3\xA9")),
              std::vector<Bytes>{Msg(kP2, {0x04, 0x33, 0x60, 'c', 'a', 'f', '?', '?'})});

    OutputMidiAction colours = Action(Type::kSetLedColorString, 3);
    // The value selects one of the strings: 0.0 the first, 1.0 the last. A leading "#" is
    // accepted, and the number after the comma becomes the last byte.
    colours.mValues = {"FF8000", "#0000FF,3"};
    EXPECT_EQ(Send(colours, 0.0f),
              std::vector<Bytes>{Msg(kP2, {0x00, 0x33, 0x03, 9, 127, 64, 1, 0})});
    EXPECT_EQ(Send(colours, 1.0f),
              std::vector<Bytes>{Msg(kP2, {0x00, 0x33, 0x03, 9, 1, 1, 127, 3})});
    // A number that can't be read drops the whole message, although the colour itself is good. A
    // missing item does the same below.
    colours.mValues = {"00FF00,x"};
    EXPECT_TRUE(Send(colours, 0.0f).empty());
    colours.mItemId = -1;
    colours.mValues = {"FF8000"};
    EXPECT_TRUE(Send(colours, 0.0f).empty());

    OutputMidiAction strings = Action(Type::kSetLedColorString, 2);
    strings.mValues = {std::string(120, 'y'), "\x90z"};
    const std::vector<Bytes> longText = Send(strings, 0.0f);
    ASSERT_EQ(longText.size(), 1u);
    // The item byte takes one place of the text: 6 opening bytes, 4 body bytes, 98 characters and
    // the 0xF7 again make 109.
    EXPECT_EQ(longText[0].size(), 11u + 98u);
    EXPECT_EQ(Send(strings, 1.0f), std::vector<Bytes>{Msg(kP2, {0x04, 0x33, 0x16, 9, '?', 'z'})});
    // With no strings there is nothing to select from, and nothing is sent.
    strings.mValues.clear();
    EXPECT_TRUE(Send(strings, 0.0f).empty());
}

TEST(OutputMidiSendersTest, AnActionWhoseFieldDoesNotFitSendsNothingAndSaysSoOnce)
{
    Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("midi", eLogError);
    // A data byte ends at 127. The second send of the same action is refused too but adds no
    // second log line.
    OutputMidiAction wideItem = Action(Type::kSetValue, 2, 200);
    EXPECT_TRUE(Send(wideItem, 1.0f).empty());
    EXPECT_TRUE(Send(wideItem, 0.0f).empty());
    EXPECT_EQ(log.Matching("SetValue: itemid 200 does not fit a 7-bit data byte").size(), 1u);

    // A group with one such item sends none of its messages.
    OutputMidiAction group = Action(Type::kSetLed, 1, -1);
    // Item 5 would fit, so an empty result shows that the whole group is checked before its first
    // message goes out.
    group.mItemIds = {5, 130};
    EXPECT_TRUE(Send(group, 1.0f).empty());

    // Each pair spoils only the patch id its kind uses: 0x80 for the value, 0xFF for the LED. The
    // text is just a label.
    const std::pair<const char*, OutputMidiPatchIds> patches[] = {{"value", {0x80, 0}},
                                                                  {"led", {0, 0xFF}}};
    EXPECT_TRUE(Send(Action(Type::kSetValue, 2), ParamValue(1.0f), patches[0].second).empty());
    EXPECT_TRUE(Send(Action(Type::kSetLed, 2), ParamValue(1.0f), patches[1].second).empty());

    // Without "subcommandid" a protocol-3 command byte has nothing to hold.
    EXPECT_TRUE(Send(Action(Type::kConnect, 3), 0.0f).empty());
    OutputMidiAction discrete = Action(Type::kSetValue, 1);
    // The limit applies to the computed step, not to the count: 1.0 gives step 299 and is refused,
    // while 0.0 gives step 0 and is sent.
    discrete.mDiscreteCount = 300;
    EXPECT_TRUE(Send(discrete, 1.0f).empty());
    EXPECT_EQ(Send(discrete, 0.0f), std::vector<Bytes>{Msg(kP1, {0x02, 0x03, 9, 0})});
    OutputMidiAction property = Action(Type::kSetProperty, 3);
    property.mSubCommandId = 1;
    // The index is a data byte of its own, so 255 stops the message even though item and value
    // fit.
    property.mIndex = 255;
    EXPECT_TRUE(Send(property, 0.0f).empty());
}
} // namespace
} // namespace Talvesk::WrapperLib
