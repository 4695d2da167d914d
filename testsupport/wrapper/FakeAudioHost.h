/*
 * Stands in for the controller that the audio side calls back: queries are answered from public
 * fields a test sets, and requests end up in vectors, counters or the value table. Parameter
 * access goes from name to id through mNames, then from id to value through mFloats, so a float
 * written with SetParamFloat is what GetParamFloat returns next. mMutex guards the value table and
 * the write and message logs, while the popup and timer counters are atomics. Tests read the float
 * writes and messages through Writes and Messages, which lock and hand out copies.
 */
#pragma once
// The controller side of ControllerAudio for tests and benchmarks: answers from plain tables and
// records what it was asked to do (parameter writes, posted messages, timer switches, buses).
#include "testsupport/BuildPaths.h"
#include "testsupport/wrapper/HostingFakes.h"
#include "testsupport/wrapper/TestProductIdentity.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/SlotView.h"
#include "wrapperlib/src/VST3/ControllerAudio.h"

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib::AudioTest
{
using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr uint32_t kInstrument = 91;
// The unsigned suffix matters: 0x80000000u + 6 is 2147483654, which does not fit a signed 32-bit
// integer.
constexpr uint32_t kCpuId = 0x80000000u + 6;
constexpr uint32_t kMidiEventId = 0x80000000u + 7;
constexpr uint32_t kPanicId = 0x80000000u + 8;
constexpr uint32_t kMultiCoreId = 0x80000000u + 9;

class FakeAudioHost : public IAudioEntryHost
{
public:
    struct ParamWrite
    {
        uint32_t mId;
        float mValue;
        uint32_t mSource;
    };

    IParametersModifier& GetParametersModifier() override { return mModifier; }
    IPerformanceManager* GetPerformanceManager() override { return nullptr; }
    IMixerStatisticsSink* GetMixerStatisticsSink() override { return nullptr; }
    bool IsControllerInitialized() const override { return mInitialized.load(); }
    bool IsTerminating() const override { return false; }
    bool IsStartupLoading() const override { return false; }
    int32_t GetHostKind() const override { return 0; }
    int32_t GetHostFamily() const override { return 0; }
    bool IsStandaloneHost() const override { return mStandalone; }
    bool IsAAXHost() const override { return mAax; }
    bool IsVst2WrapperHost() const override { return false; }
    bool IsSlotBusy(uint32_t) const override { return false; }
    bool IsSlotGuiVisible(uint32_t) const override { return false; }
    bool GetNeedsReloadMark(uint32_t inSlot, bool) const override
    {
        // The range test runs first, so slots 0 to 2 read their mark and slot 3 or above answers
        // false without indexing past the array.
        return inSlot < 3 && mNeedsReload[inSlot].load();
    }
    // Succeeds for any slot and fills just these two fields; the rest of outView stays as the
    // caller passed it.
    bool BuildSlotView(uint32_t inSlot, SlotView& outView) override
    {
        outView.mSlotIndex = inSlot;
        outView.mInstrumentId = kInstrument;
        return true;
    }
    const InstrumentParamDesc* GetInstrumentTable(uint32_t) const override { return nullptr; }
    bool EnsureInstrumentDescription(uint32_t) override { return true; }
    int32_t GetProcessorIdForInstrument(uint32_t, uint32_t) const override
    {
        return mProcessorForSwaps;
    }
    void SetUpPolyLimiter(uint32_t, uint32_t, bool) override {}
    const EngineCache* GetEngineCacheAction() const override { return mEngineCache; }
    // Not owned here: a test that sets it must keep the cache alive for as long as callers use the
    // returned pointer.
    const EngineCache* mEngineCache = nullptr;
    // Takes no lock, so a test should finish changing mNames before other threads start looking
    // names up.
    std::optional<uint32_t> FindParamId(const std::string& inName, uint32_t) override
    {
        const auto found = mNames.find(inName);
        if (found == mNames.end())
            return std::nullopt;
        return found->second;
    }
    bool HasParam(uint32_t inId) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFloats.count(inId) != 0;
    }
    std::optional<float> GetParamFloat(uint32_t inId) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mFloats.find(inId);
        if (found == mFloats.end())
            return std::nullopt;
        return found->second;
    }
    // Accepts ids that were not in the table: writing 0.5 to an unknown id 5 logs the write and
    // creates the entry, after which HasParam(5) is true. The log and the table change under one
    // lock, so a reader cannot see one without the other.
    bool SetParamFloat(uint32_t inId, float inValue, uint32_t inSource) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWrites.push_back({inId, inValue, inSource});
        mFloats[inId] = inValue;
        return true;
    }
    // Logs the size in place of the bytes, so 16 bytes show up as 16.0. mFloats is left alone,
    // which means a data write does not make HasParam true.
    bool SetParamData(uint32_t inId, const void*, uint32_t inSize, uint32_t inSource) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mDataWrites.push_back({inId, static_cast<float>(inSize), inSource});
        return true;
    }
    void PostControllerMessage(const ControllerMessage& inMessage) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mMessages.emplace_back(inMessage.mKind, inMessage.mArgument);
    }
    uint32_t GetProductInstrumentId() const override
    {
        return ::Talvesk::Test::TestProductIdentity().mInstrumentId;
    }
    void HideUnsupportedSampleRatePopup() override { ++mPopupHides; }
    void StartReleaseTimer(int32_t) override { ++mTimerStarts; }
    void StopReleaseTimer() override { ++mTimerStops; }
    void NotifySupportedSampleRates(float, float) override
    {
        // Lets a test check how the caller copes with an exception from the notification; with the
        // flag off the call does nothing.
        if (mThrowOnRates)
            throw std::runtime_error("notifier failed");
    }
    bool CanProcessSampleSize(int32_t inSize) override { return inSize == kSample32; }
    void AddBus(const AudioEntryBus& inBus) override { mBuses.push_back(inBus); }
    void OnPlugInsManagerCreated(PlugInsManager& ioManager) override
    {
        // With no folder set the manager keeps whatever folder it already has.
        if (!mLibraryFolder.empty())
            ioManager.SetLibraryFolder(mLibraryFolder);
    }

    std::vector<ParamWrite> Writes()
    {
        // The copy is made before the lock is released, so a test can walk the result while
        // another thread goes on writing.
        std::lock_guard<std::mutex> lock(mMutex);
        return mWrites;
    }
    std::vector<std::pair<int32_t, int32_t>> Messages()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMessages;
    }

    HostingFakes::FakeHostingController mModifier;
#ifdef KV_FAKE_PROCESSORS
    // The macro changes a default initialiser inside the class, so sources linked into one program
    // must agree on it.
    std::string mLibraryFolder = BuildPaths::kFakeProcessorDir;
#else
    std::string mLibraryFolder;
#endif
    std::atomic<bool> mInitialized{true};
    bool mAax = false;
    bool mStandalone = false;
    bool mThrowOnRates = false;
    std::atomic<bool> mNeedsReload[3] = {};
    int32_t mProcessorForSwaps = 0;
    std::map<std::string, uint32_t> mNames{{"CPU", kCpuId},
                                           {"MidiEvent", kMidiEventId},
                                           {"Panic", kPanicId},
                                           {"MultiCore", kMultiCoreId}};
    std::mutex mMutex;
    // Holds the same four ids as mNames, so an id found by one of the default names also has a
    // value, starting at 0.
    std::map<uint32_t, float> mFloats{
        {kCpuId, 0.0f}, {kMidiEventId, 0.0f}, {kPanicId, 0.0f}, {kMultiCoreId, 0.0f}};
    std::vector<ParamWrite> mWrites;
    // mValue holds the data size.
    std::vector<ParamWrite> mDataWrites;
    std::vector<std::pair<int32_t, int32_t>> mMessages;
    std::atomic<int> mPopupHides{0};
    std::atomic<int> mTimerStarts{0};
    std::atomic<int> mTimerStops{0};
    std::vector<AudioEntryBus> mBuses;
};

} // namespace Talvesk::WrapperLib::AudioTest
