/*
 * Checks what a notifier does with messages sent before, during and after a host is registered.
 * Without a host, most messages are cached by code and replayed on SetHost; with one, they reach
 * it at once. Named port openings, pointer values and code 11 are not cached, and value lists are
 * kept apart for the controller. The recording host turns each call into text, so order and
 * payload can be compared together.
 */
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
// Decodes each payload by the form its code carries and records "code:payload".
class RecordingHost : public IStandaloneHost
{
public:
    // The payload is untyped, so the code alone tells how to read it, and a new code needs a
    // branch here to show more than "bytes". Null is tested first because a code that usually
    // carries text can come without a payload. The text is built during the call, so no pointer is
    // held afterwards.
    void Notify(int32_t inCode, const void* inPayload) override
    {
        std::string text = std::to_string(inCode) + ":";
        if (inPayload == nullptr)
            text += "null";
        else if (inCode == 1 || inCode == 2 || inCode == 5 || inCode == 6)
            text += static_cast<const char*>(inPayload);
        else if (inCode == 4 || inCode == 14)
            text += std::to_string(*static_cast<const uint8_t*>(inPayload));
        else if (inCode == 8)
        {
            const auto* bytes = static_cast<const uint8_t*>(inPayload);
            text += std::to_string(bytes[0]) + "," + std::to_string(bytes[1]);
        }
        else if (inCode == 10 || inCode == 12 || inCode == 17 || inCode == 18)
        {
            int32_t value = 0;
            // Copying the bytes makes no assumption about the payload's alignment.
            std::memcpy(&value, inPayload, sizeof(value));
            text += std::to_string(value);
        }
        else if (inCode == 13)
        {
            const auto* list = static_cast<const StandaloneListPayload*>(inPayload);
            const auto* records = static_cast<const StandaloneRecord*>(list->mData);
            text += std::to_string(list->mCount);
            for (uint32_t i = 0; i < list->mCount; ++i)
                text += std::string(",") + records[i].data();
        }
        else if (inCode == 16)
        {
            const auto* list = static_cast<const StandaloneListPayload*>(inPayload);
            // Only the count is recorded; the values themselves are not compared.
            text += std::to_string(list->mCount);
        }
        else
            text += "bytes";
        mEvents.push_back(text);
    }
    std::vector<std::string> mEvents;
};

// The record starts zeroed and at most size - 1 characters are copied, so a terminator always
// remains for readers that treat it as a C string.
StandaloneRecord Record(const char* inText)
{
    StandaloneRecord record{};
    std::strncpy(record.data(), inText, record.size() - 1);
    return record;
}
} // namespace

TEST(StandaloneHostNotifier, CachesWithoutHostAndReplaysOnceInCodeOrderThenRecords)
{
    StandaloneHostNotifier notifier;
    RecordingHost host;
    // One call fills two codes, 17 with the minimum and 18 with the maximum.
    notifier.SendSampleRateRange(44100, 96000);
    notifier.ExcludeMidiInput("First");
    notifier.ExcludeMidiInput("Second"); // the last payload of a code wins
    notifier.OpenMidiInput("");          // cached without payload
    notifier.OpenMidiInput("Keys");      // a port name goes to a host only
    notifier.OpenAudioSettings();
    notifier.SetMidiOutputEnabled(1);
    notifier.SetOpenAllPorts(1, 0);
    notifier.SendInt10(5);
    notifier.SendPointerValue(&host, 3); // host only
    notifier.SendValue11(7);             // host only
    notifier.SendRecords({Record("r1"), Record("r2")});

    notifier.SetHost(&host);
    // Replay follows ascending codes, not call order: the sample rates were sent first but come
    // near the end. Records, code 13, follow after the others. "1:null" shows that the later
    // "Keys" did not replace the cached empty request.
    const std::vector<std::string> expected = {"0:null", "1:null", "4:1", "5:Second", "8:1,0",
                                               "10:5",   "17:44100", "18:96000", "13:2,r1,r2"};
    EXPECT_EQ(host.mEvents, expected);

    // The cache is empty now: a second registration replays nothing.
    host.mEvents.clear();
    notifier.SetHost(&host);
    EXPECT_TRUE(host.mEvents.empty());
}

TEST(StandaloneHostNotifier, WithHostEverythingGoesStraightThroughUntilClearHost)
{
    StandaloneHostNotifier notifier;
    RecordingHost host;
    notifier.SetHost(&host);
    notifier.OpenMidiOutput("Synth Out");
    notifier.SetGlobalInputMidiChannel(3);
    // Recorded as "3:bytes" rather than "3:null": the pointer being sent is null, but the payload
    // carrying it is not.
    notifier.SendPointerValue(nullptr, 1);
    notifier.SendValueList({1, 2, 3});
    EXPECT_EQ(host.mEvents,
              (std::vector<std::string>{"2:Synth Out", "14:3", "3:bytes", "16:3"}));

    notifier.ClearHost();
    EXPECT_EQ(notifier.GetHost(), nullptr);
    // Without a host, caching starts again: this value waits for the next SetHost, while the named
    // port below is not kept.
    notifier.SendInt12(9);
    notifier.OpenMidiOutput("Dropped");
    // Removes what was recorded earlier, so that only the replay is compared.
    host.mEvents.clear();
    notifier.SetHost(&host);
    EXPECT_EQ(host.mEvents, (std::vector<std::string>{"12:9"}));
}

TEST(StandaloneHostNotifier, ValueListIsKeptForTheControllerNotReplayed)
{
    StandaloneHostNotifier notifier;
    RecordingHost host;
    notifier.SendValueList({4, 5});
    notifier.SetHost(&host);
    EXPECT_TRUE(host.mEvents.empty());
    // Registering a host neither delivers nor discards the list; it stays until
    // ClearKeptValueList.
    EXPECT_EQ(notifier.GetKeptValueList(), (std::vector<uint32_t>{4, 5}));
    notifier.ClearKeptValueList();
    EXPECT_TRUE(notifier.GetKeptValueList().empty());
}
} // namespace Talvesk::WrapperLib
