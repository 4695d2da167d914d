/*
 * Routes numbered notifications either to the registered host at once or into storage until one
 * registers. Plain payloads go through Send, which keeps a byte copy per code. The two lists
 * bypass it, because their payload holds a pointer that a byte copy would leave dangling, and are
 * kept as whole vectors instead. SetHost replays the byte copies and then the records, but not the
 * value list.
 */
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

#include <cstring>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr int32_t kCodeOpenAudioSettings = 0;
constexpr int32_t kCodeMidiInput = 1;
constexpr int32_t kCodeMidiOutput = 2;
constexpr int32_t kCodePointerValue = 3;
constexpr int32_t kCodeMidiOutputEnabled = 4;
constexpr int32_t kCodeExcludedInput = 5;
constexpr int32_t kCodeExcludedOutput = 6;
constexpr int32_t kCodeEvent7 = 7;
constexpr int32_t kCodeOpenAllPorts = 8;
constexpr int32_t kCodeFloat9 = 9;
constexpr int32_t kCodeInt10 = 10;
constexpr int32_t kCodeValue11 = 11;
constexpr int32_t kCodeInt12 = 12;
constexpr int32_t kCodeRecords = 13;
constexpr int32_t kCodeInputChannel = 14;
constexpr int32_t kCodeValueList = 16;
constexpr int32_t kCodeLowestRate = 17;
constexpr int32_t kCodeHighestRate = 18;
} // namespace

void StandaloneHostNotifier::Send(int32_t inCode, const void* inData, size_t inSize,
                                  Policy inPolicy)
{
    if (mHost != nullptr)
    {
        // A size of 0 is sent as null, whatever pointer came in, which matches what a replay does
        // with an empty block.
        mHost->Notify(inCode, inSize == 0 ? nullptr : inData);
        return;
    }
    if (inPolicy == Policy::HostOnly)
        return;
    const auto* bytes = static_cast<const uint8_t*>(inData);
    // Assigning replaces the earlier payload of the code: SendInt10(3) and then SendInt10(7)
    // without a host replays just the 7.
    mCached[inCode].assign(bytes, bytes + inSize);
}

void StandaloneHostNotifier::SendText(int32_t inCode, const std::string& inText)
{
    // The peer reads a C string: the terminator travels with the characters.
    Send(inCode, inText.c_str(), inText.size() + 1, Policy::Cached);
}

void StandaloneHostNotifier::OpenAudioSettings()
{
    Send(kCodeOpenAudioSettings, nullptr, 0, Policy::Cached);
}

// An empty name travels as a null payload and is cached. A named port is for a present host and is
// dropped without one, leaving an already cached empty request in place.
void StandaloneHostNotifier::OpenMidiInput(const std::string& inPort)
{
    if (inPort.empty())
        Send(kCodeMidiInput, nullptr, 0, Policy::Cached);
    else
        Send(kCodeMidiInput, inPort.c_str(), inPort.size() + 1, Policy::HostOnly);
}

void StandaloneHostNotifier::OpenMidiOutput(const std::string& inPort)
{
    if (inPort.empty())
        Send(kCodeMidiOutput, nullptr, 0, Policy::Cached);
    else
        Send(kCodeMidiOutput, inPort.c_str(), inPort.size() + 1, Policy::HostOnly);
}

void StandaloneHostNotifier::SetMidiOutputEnabled(int32_t inEnabled)
{
    // Keeps the low byte, so 1 stays 1 but 256 would arrive as 0.
    const auto byte = static_cast<uint8_t>(inEnabled);
    Send(kCodeMidiOutputEnabled, &byte, 1, Policy::Cached);
}

void StandaloneHostNotifier::ExcludeMidiInput(const std::string& inPort)
{
    SendText(kCodeExcludedInput, inPort);
}

void StandaloneHostNotifier::ExcludeMidiOutput(const std::string& inPort)
{
    SendText(kCodeExcludedOutput, inPort);
}

void StandaloneHostNotifier::SendEvent7()
{
    Send(kCodeEvent7, nullptr, 0, Policy::Cached);
}

void StandaloneHostNotifier::SetOpenAllPorts(uint8_t inInputs, uint8_t inOutputs)
{
    const uint8_t bytes[2] = {inInputs, inOutputs};
    Send(kCodeOpenAllPorts, bytes, 2, Policy::Cached);
}

// Not cached, since the pointer's target could be gone by the time of a replay. The host gets the
// address of this local struct, pointer first and then the value, which is valid during the call.
void StandaloneHostNotifier::SendPointerValue(const void* inPointer, int32_t inValue)
{
    struct
    {
        const void* mPointer;
        int32_t mValue;
    } payload{inPointer, inValue};
    Send(kCodePointerValue, &payload, sizeof(payload), Policy::HostOnly);
}

void StandaloneHostNotifier::SendFloat9(float inValue)
{
    Send(kCodeFloat9, &inValue, sizeof(inValue), Policy::Cached);
}

void StandaloneHostNotifier::SendInt10(int32_t inValue)
{
    Send(kCodeInt10, &inValue, sizeof(inValue), Policy::Cached);
}

void StandaloneHostNotifier::SendInt12(int32_t inValue)
{
    Send(kCodeInt12, &inValue, sizeof(inValue), Policy::Cached);
}

void StandaloneHostNotifier::SendValue11(int64_t inValue)
{
    Send(kCodeValue11, &inValue, sizeof(inValue), Policy::HostOnly);
}

void StandaloneHostNotifier::SetGlobalInputMidiChannel(int32_t inChannel)
{
    const auto byte = static_cast<uint8_t>(inChannel);
    Send(kCodeInputChannel, &byte, 1, Policy::Cached);
}

// With a host, an empty list is still sent, with a count of 0. Without one, the new list replaces
// the kept one, and keeping an empty list means that no records are replayed.
void StandaloneHostNotifier::SendRecords(const std::vector<StandaloneRecord>& inRecords)
{
    if (mHost == nullptr)
    {
        mKeptRecords = inRecords;
        return;
    }
    const StandaloneListPayload payload{static_cast<uint32_t>(inRecords.size()),
                                        inRecords.data()};
    mHost->Notify(kCodeRecords, &payload);
}

// The kept list waits for the controller. Sending directly to a host does not clear an older kept
// list; ClearKeptValueList does.
void StandaloneHostNotifier::SendValueList(const std::vector<uint32_t>& inValues)
{
    if (mHost == nullptr)
    {
        mKeptValues = inValues;
        return;
    }
    const StandaloneListPayload payload{static_cast<uint32_t>(inValues.size()), inValues.data()};
    mHost->Notify(kCodeValueList, &payload);
}

// The codes ascend, so the replay from the ordered map has the same order as the direct calls.
void StandaloneHostNotifier::SendSampleRateRange(int32_t inLowest, int32_t inHighest)
{
    Send(kCodeLowestRate, &inLowest, sizeof(inLowest), Policy::Cached);
    Send(kCodeHighestRate, &inHighest, sizeof(inHighest), Policy::Cached);
}

// Passing null just drops the host and leaves the stored payloads for the next one. Registering a
// host again replays what was stored since the last replay.
void StandaloneHostNotifier::SetHost(IStandaloneHost* inHost)
{
    mHost = inHost;
    if (mHost == nullptr)
        return;
    // Taken out first: a host that answers with a notification of its own sees it go straight
    // through, not into the cache being replayed.
    auto cached = std::move(mCached);
    // A moved-from map is valid but its content is unspecified, hence the explicit clear.
    mCached.clear();
    // A local copy, because the host may call ClearHost or SetHost from within Notify. The replay
    // then still finishes on the host it began with instead of going through a changed or null
    // mHost.
    IStandaloneHost* host = mHost;
    for (const auto& [code, bytes] : cached)
        host->Notify(code, bytes.empty() ? nullptr : bytes.data());
    // Taken out before the call for the same reason as the cache. The records come last although
    // their code 13 is lower than some replayed ones, such as 14 or 17.
    if (!mKeptRecords.empty())
    {
        auto records = std::move(mKeptRecords);
        mKeptRecords.clear();
        const StandaloneListPayload payload{static_cast<uint32_t>(records.size()), records.data()};
        host->Notify(kCodeRecords, &payload);
    }
}
} // namespace Talvesk::WrapperLib
