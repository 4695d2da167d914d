/*
 * Checks the functions that route MIDI input to parameters. A controller is filtered by the
 * channel settings, looked up in the MPE map when MPE is on and in the ordinary map, and otherwise
 * given a helper parameter whose id encodes channel and controller; the decoder must undo that
 * encoding. Further tests cover the rounding of normalized values, the targets of learned
 * controllers, and the assembly of NRPN and RPN messages, which builds up state over successive
 * calls.
 */
#include "wrapperlib/src/VST3/MidiControllerInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
// Helper ids start here, in blocks of 130 per channel: id = 5000 + channel * 130 + controller, so
// 16 channels fill 5000 to 7079.
constexpr uint32_t kFirstHelper = 5000;

// cc 1: 10 for all channels, 11 for channel index 0, 12 for channel index 1; cc 64: 20 for all.
const MidiControllerParamMap kControllers = {
    {1, {10, 11, 12}},
    {64, {20}},
};
// MPE: the global slide (74) and pitch bend, pitch bend of note channels 2 and 3, slide of 1.
const MpeControllerParamMap kMpe = {
    {{-1, 74}, 300}, {{-1, 129}, 301}, {{2, 129}, 302}, {{3, 129}, 303}, {{1, 74}, 304},
};
} // namespace

TEST(MidiControllerInput, MappingOfControllersToParameters)
{
    const MidiChannelSettings all;
    // mMidiChannelIndex counts from 1 although the channels passed in count from 0: the value 3
    // lets channel index 2 through and drops index 0.
    MidiChannelSettings channel3;
    channel3.mMidiChannelIndex = 3;
    MidiChannelSettings lower3;
    lower3.mMpeEnabled = true;
    lower3.mMpeNoteChannels = 3;
    lower3.mMidiChannelIndex = 5; // ignored while MPE is on
    // Note channels lie next to the zone's global channel: with three of them, global channel 0
    // takes 1 to 3 and global channel 15 takes 12 to 14.
    MidiChannelSettings upper3 = lower3;
    upper3.mMpeGlobalChannel = 15;
    // Slide entries stay filed under 74 whichever controller is chosen: controller 11 on channel 1
    // finds {1, 74}, parameter 304, while controller 74 itself falls through to helper 5204.
    MidiChannelSettings slide11 = lower3;
    slide11.mMpeSlideCC = 11;

    struct Case
    {
        const char* mWhat;
        // A reference, so the settings above must outlive the table.
        const MidiChannelSettings& mSettings;
        int32_t mBus, mChannel, mController;
        std::optional<uint32_t> mParam;
    };
    // For cc 1, channel 0 reads slot 1 of the entry (11), while channel 5 lies past its three
    // slots and falls back to slot 0 (10). Bus 1 passes the maps by and gets helper 5001, where
    // bus 0 would give 11.
    const Case cases[] = {
        {"unmapped cc 7 on channel index 2 goes to its helper", all, 0, 2, 7, 5000 + 2 * 130 + 7},
        {"pitch bend helper", all, 0, 15, 129, 5000 + 15 * 130 + 129},
        {"aftertouch helper", all, 0, 0, 128, 5128},
        {"controllers from 130 have no helper", all, 0, 0, 130, std::nullopt},
        {"channel above 15", all, 0, 16, 7, std::nullopt},
        {"negative channel", all, 0, -1, 7, std::nullopt},
        {"per-channel entry", all, 0, 0, 1, 11},
        {"second per-channel entry", all, 0, 1, 1, 12},
        {"all-channel entry where no per-channel one exists", all, 0, 5, 1, 10},
        {"all-channel entry only", all, 0, 9, 64, 20},
        {"other buses are not mapped", all, 1, 0, 1, 5001},
        {"MIDI channel 3 filters out channel index 0", channel3, 0, 0, 7, std::nullopt},
        {"MIDI channel 3 takes channel index 2", channel3, 0, 2, 7, 5267},
        {"lower zone: channel 4 is outside 3 note channels", lower3, 0, 4, 7, std::nullopt},
        {"lower zone: note channel pitch bend", lower3, 0, 2, 129, 302},
        {"lower zone: global slide", lower3, 0, 0, 74, 300},
        {"lower zone: global pitch bend", lower3, 0, 0, 129, 301},
        {"lower zone: note channel without MPE entry", lower3, 0, 1, 128, 5000 + 130 + 128},
        {"lower zone: ordinary controller", lower3, 0, 1, 1, 12},
        {"upper zone: channel 11 is below the zone", upper3, 0, 11, 129, std::nullopt},
        {"upper zone: channel 12 is a note channel", upper3, 0, 12, 7, 5000 + 12 * 130 + 7},
        {"upper zone: global channel 15", upper3, 0, 15, 129, 301},
        {"slide controller 11 reads the slide entries", slide11, 0, 1, 11, 304},
        {"controller 74 is no slide when another is chosen", slide11, 0, 1, 74, 5000 + 130 + 74},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        EXPECT_EQ(MapMidiController(c.mSettings, kControllers, kMpe, kFirstHelper, c.mBus,
                                    c.mChannel, c.mController),
                  c.mParam);
    }
}

TEST(MidiControllerInput, HelperParametersDecodeToChannelAndController)
{
    struct Case
    {
        uint32_t mId;
        std::optional<std::pair<int32_t, int32_t>> mTarget;
    };
    // Both edges of the id range are here: 2079 is 15 * 130 + 129, the last helper, while 2080
    // would be channel 16 and is refused, as is 4999, just under the first.
    const Case cases[] = {
        {5000, std::pair{0, 0}},         {5000 + 2 * 130 + 7, std::pair{2, 7}},
        {5000 + 129, std::pair{0, 129}}, {5000 + 2079, std::pair{15, 129}},
        {5000 + 2080, std::nullopt},     {4999, std::nullopt},
    };
    for (const Case& c : cases)
    {
        const auto target = DecodeMidiHelperParam(kFirstHelper, c.mId);
        // Must stop the test on a mismatch, because the checks below read c.mTarget whenever the
        // decoder returns a target.
        ASSERT_EQ(target.has_value(), c.mTarget.has_value()) << c.mId;
        if (target)
        {
            EXPECT_EQ(target->mChannel, c.mTarget->first) << c.mId;
            EXPECT_EQ(target->mController, c.mTarget->second) << c.mId;
            EXPECT_EQ(MidiHelperParamId(kFirstHelper, target->mChannel, target->mController),
                      c.mId);
        }
    }
    EXPECT_TRUE(IsAftertouchController(128));
    EXPECT_TRUE(IsPitchBendController(129));
    EXPECT_FALSE(IsPitchBendController(128));
    // Channel 16 is one past the last channel index that has helpers.
    EXPECT_TRUE(IsController130OnChannel16(16, 130));
    EXPECT_FALSE(IsController130OnChannel16(15, 130));
}

TEST(MidiControllerInput, NormalizedValuesRoundToMidiBytes)
{
    // 0.5 * 127 is 63.5 and must go up to 64; truncation would give 63. 0.003 * 127 is 0.381 and
    // goes down to 0.
    const std::pair<double, int> cases[] = {
        {0.0, 0}, {1.0, 127}, {0.5, 64}, {64.0 / 127.0, 64}, {3.0 / 127.0, 3}, {0.003, 0},
    };
    for (const auto& [value, byte] : cases)
        EXPECT_EQ(MidiByteFromNormalized(value), byte) << value;
    // The centre is 64 / 127, the value at which a relative controller changes nothing.
    EXPECT_EQ(kMidiRelativeCentre, 0.503937f);
}

TEST(MidiControllerInput, LearnedControllerTargets)
{
    struct Case
    {
        const char* mWhat;
        float mValue, mMinimum, mMaximum, mCurrent, mTarget;
    };
    // The target is current + (value - centre) * (maximum - minimum), held within the range. One
    // step up adds 0.6 / 127 = 0.0047244 to 0.5. In the reversed range a full value moves 0.3 down
    // by about 0.298 and is stopped at 0.2, so the limits cannot be taken as already in order.
    const Case relative[] = {
        {"one step up", 65.0f / 127.0f, 0.2f, 0.8f, 0.5f, 0.5047244f},
        {"one step down", 63.0f / 127.0f, 0.2f, 0.8f, 0.5f, 0.4952756f},
        {"centre leaves the value", 64.0f / 127.0f, 0.2f, 0.8f, 0.5f, 0.5f},
        {"kept below the maximum", 1.0f, 0.2f, 0.8f, 0.79f, 0.8f},
        {"kept above the minimum", 0.0f, 0.2f, 0.8f, 0.21f, 0.2f},
        {"reversed range", 1.0f, 0.8f, 0.2f, 0.3f, 0.2f},
    };
    for (const Case& c : relative)
        EXPECT_NEAR(RelativeMidiTarget(c.mValue, c.mMinimum, c.mMaximum, c.mCurrent), c.mTarget,
                    1e-6f)
            << c.mWhat;
    // Absolute targets are minimum + value * (maximum - minimum), so a range from 1 to 0 runs
    // backwards: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(AbsoluteMidiTarget(0.5f, 0.2f, 0.8f), 0.5f);
    EXPECT_FLOAT_EQ(AbsoluteMidiTarget(1.0f, 0.2f, 0.8f), 0.8f);
    EXPECT_FLOAT_EQ(AbsoluteMidiTarget(0.25f, 1.0f, 0.0f), 0.75f);
}

TEST(MidiControllerInput, NrpnAndRpnAssembly)
{
    struct Step
    {
        int32_t mController, mChannel, mByte;
    };
    struct Case
    {
        const char* mWhat;
        std::vector<Step> mSteps;
        // The message the last step completes, or none; no earlier step completes one.
        std::optional<MidiRPN::Message> mMessage;
    };
    // Two 7-bit bytes make high * 128 + low: 99 and 98 give 1 * 128 + 2 = 130, 6 and 38 give 3 *
    // 128 + 4 = 388. Both kinds share the number bytes, so 99 followed by 100 still yields 130,
    // now as an RPN. The message carries the channel of its data bytes.
    const Case cases[] = {
        {"NRPN",
         {{99, 0, 1}, {98, 0, 2}, {6, 0, 3}, {38, 0, 4}},
         MidiRPN::Message{130, 388, true, 0}},
        {"RPN",
         {{101, 4, 0}, {100, 4, 0}, {6, 4, 2}, {38, 4, 0}},
         MidiRPN::Message{0, 256, false, 4}},
        {"data bytes in either order",
         {{99, 0, 1}, {98, 0, 2}, {38, 0, 4}, {6, 0, 3}},
         MidiRPN::Message{130, 388, true, 0}},
        {"data entry after a complete message needs new number bytes",
         {{99, 0, 1}, {98, 0, 2}, {6, 0, 3}, {38, 0, 4}, {6, 0, 5}, {38, 0, 6}},
         std::nullopt},
        {"a number byte clears the data bytes",
         {{99, 0, 1}, {6, 0, 3}, {98, 0, 2}, {38, 0, 4}},
         std::nullopt},
        {"a new channel clears the data bytes",
         {{99, 0, 1}, {98, 0, 2}, {6, 0, 3}, {38, 1, 4}},
         std::nullopt},
        {"number bytes survive a new channel",
         {{99, 0, 1}, {98, 0, 2}, {6, 1, 3}, {38, 1, 4}},
         MidiRPN::Message{130, 388, true, 1}},
        {"the last number kind wins",
         {{99, 2, 1}, {100, 2, 2}, {6, 2, 0}, {38, 2, 127}},
         MidiRPN::Message{130, 127, false, 2}},
        {"other controllers are not taken",
         {{99, 0, 1}, {98, 0, 2}, {6, 0, 3}, {7, 0, 4}},
         std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // New for each case, since number bytes left over from one would count towards the next.
        MidiRPN assembler;
        std::optional<MidiRPN::Message> last;
        for (size_t i = 0; i < c.mSteps.size(); ++i)
        {
            const Step& s = c.mSteps[i];
            last = assembler.Feed(s.mController, s.mChannel, static_cast<uint8_t>(s.mByte));
            // Applies only to cases that expect a message: the one that sends data after a
            // complete message gets that message at its fourth step and must still end with none.
            if (i + 1 < c.mSteps.size() && last && c.mMessage)
                ADD_FAILURE() << "step " << i << " completed a message early";
        }
        ASSERT_EQ(last.has_value(), c.mMessage.has_value());
        if (last)
        {
            EXPECT_EQ(last->mNumber, c.mMessage->mNumber);
            EXPECT_EQ(last->mValue, c.mMessage->mValue);
            EXPECT_EQ(last->mIsNrpn, c.mMessage->mIsNrpn);
            EXPECT_EQ(last->mChannel, c.mMessage->mChannel);
        }
    }
    for (int32_t controller : {6, 38, 98, 99, 100, 101})
        EXPECT_TRUE(MidiRPN::IsRpnController(controller)) << controller;
    for (int32_t controller : {0, 7, 32, 97, 102})
        EXPECT_FALSE(MidiRPN::IsRpnController(controller)) << controller;
}
} // namespace Talvesk::WrapperLib
