#pragma once
// Numbered notifications towards the maker's standalone application. While no standalone host
// has registered, the latest payload of each cached code is kept (host-only codes are dropped)
// and replayed, in code order, when the host registers; the 512-byte records follow the replay.
// Message thread only: there is no lock.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
// The standalone application's side.
class IStandaloneHost
{
public:
    virtual ~IStandaloneHost() = default;
    // inPayload is null for a notification without payload; valid during the call only.
    virtual void Notify(int32_t inCode, const void* inPayload) = 0;
};

// The payload of the two list notifications.
struct StandaloneListPayload
{
    uint32_t mCount = 0;
    const void* mData = nullptr;
};

using StandaloneRecord = std::array<char, 512>;

class StandaloneHostNotifier
{
public:
    StandaloneHostNotifier() = default;
    virtual ~StandaloneHostNotifier() = default;
    StandaloneHostNotifier(const StandaloneHostNotifier&) = delete;
    StandaloneHostNotifier& operator=(const StandaloneHostNotifier&) = delete;

    virtual void OpenAudioSettings();                              // code 0
    virtual void OpenMidiInput(const std::string& inPort);         // code 1
    virtual void OpenMidiOutput(const std::string& inPort);        // code 2
    virtual void SetMidiOutputEnabled(int32_t inEnabled);          // code 4, one byte
    virtual void ExcludeMidiInput(const std::string& inPort);      // code 5
    virtual void ExcludeMidiOutput(const std::string& inPort);     // code 6
    virtual void SendEvent7();                                     // code 7
    virtual void SetOpenAllPorts(uint8_t inInputs, uint8_t inOutputs); // code 8
    virtual void SendPointerValue(const void* inPointer, int32_t inValue); // code 3, host only
    virtual void SendFloat9(float inValue);                        // code 9
    virtual void SendInt10(int32_t inValue);                       // code 10
    virtual void SendInt12(int32_t inValue);                       // code 12
    virtual void SendValue11(int64_t inValue);                     // code 11, host only
    virtual void SetGlobalInputMidiChannel(int32_t inChannel);     // code 14, one byte
    virtual void SendRecords(const std::vector<StandaloneRecord>& inRecords); // code 13
    virtual void SendValueList(const std::vector<uint32_t>& inValues);        // code 16
    // Stores the host; a host replays and empties the cache, then the kept records.
    virtual void SetHost(IStandaloneHost* inHost);
    virtual void ClearHost() { mHost = nullptr; }

    // Codes 17 and 18, in that order (the supported sample-rate range).
    void SendSampleRateRange(int32_t inLowest, int32_t inHighest);

    IStandaloneHost* GetHost() const { return mHost; }
    // The value list kept while no host is set; the controller decides when it goes out.
    const std::vector<uint32_t>& GetKeptValueList() const { return mKeptValues; }
    void ClearKeptValueList() { mKeptValues.clear(); }

private:
    enum class Policy
    {
        Cached,
        HostOnly,
    };
    void Send(int32_t inCode, const void* inData, size_t inSize, Policy inPolicy);
    void SendText(int32_t inCode, const std::string& inText);

    IStandaloneHost* mHost = nullptr;
    // Ordered by code so that a replay is deterministic; an empty block replays as null.
    std::map<int32_t, std::vector<uint8_t>> mCached;
    std::vector<StandaloneRecord> mKeptRecords;
    std::vector<uint32_t> mKeptValues;
};
} // namespace Talvesk::WrapperLib
