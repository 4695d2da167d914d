/*
 * Stands in for both ends of the hosting code: the engines it drives and the controller and host
 * lists it reads from. A factory hands its configuration and journal to the engines it creates; an
 * engine then renders a predictable signal, queues output for later pops and writes its calls to
 * the journal. The controller and macro fakes answer from public maps that a test fills
 * beforehand, and they collect what the engine sends back. Descriptor helpers build instrument
 * tables, and the last classes present a block's parameter changes and events through the VST3
 * interfaces.
 */
#pragma once
// In-process engines, factories and a controller for the hosting tests and benchmarks: the engine
// records what it receives and on which thread it is destroyed; the controller answers the
// hosting side's questions from plain tables.
#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "processorsdk/tools/processor/IProcessor.h"
#include "wrapperlib/src/Macros/IMacroEvaluation.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib::HostingFakes
{
// What every fake engine and factory of a test did, in order.
struct EngineJournal
{
    void Add(const std::string& inEvent)
    {
        // Engines may be created, run and deleted on different threads while sharing one journal,
        // so the list is touched under the lock.
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.push_back(inEvent);
    }
    // Returns a copy, so the caller can walk the events without holding the lock while engines go
    // on adding.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mEvents;
    }
    size_t Count(const std::string& inPrefix)
    {
        size_t count = 0;
        // rfind with position 0 matches at the start of the text and nowhere else. "set Gain"
        // counts "set Gain 0.500", but "engine 1" counts "engine 12 deleted on ..." as well, so a
        // prefix for a serial should include the space after it.
        for (const auto& event : Events())
            count += event.rfind(inPrefix, 0) == 0 ? 1 : 0;
        return count;
    }
    std::mutex mMutex;
    std::vector<std::string> mEvents;
};

// An engine keeps its own copy of this, so later edits do not reach engines that already exist.
// The pointers in it are borrowed and have to outlive those engines.
struct FakeEngineConfig
{
    // A name's position is its parameter id, and the number of names is the parameter count.
    // Parameter 0 acts as the gain in Process, whatever it is called.
    std::vector<std::string> mNames = {"Gain", "Mode", "Level"};
    uint32_t mBlockSize = 32;
    uint32_t mInputs = 0;
    bool mFailInitialize = false;
    // When set, every block first sleeps this many milliseconds (a late engine).
    std::atomic<int>* mDelayMs = nullptr;
    // When set, every set-up of the engine's sample rate is noted here as "rate <Hz>".
    EngineJournal* mRateJournal = nullptr;
    // When set, a data read of any parameter gives these bytes (refused when the buffer
    // offered is shorter), and data writes are accepted (and dropped).
    const std::vector<uint8_t>* mData = nullptr;
    // A block of zeros is reported silent, as real engines report it.
    bool mReportSilence = false;
    // Quiet runs are offered (ProcessQuietBlocks), and the output carries a clock that every
    // block steps by the gain it sees, so that a block run late, early or not at all is heard.
    bool mQuietBlocks = false;
    // When not 0, every this many blocks the engine sends one note out (on and off in turn)
    // while its audio stays as it is: MIDI out that an idle stretch must carry to the host.
    uint32_t mMidiOutEvery = 0;
    // When not 0, every this many blocks the engine reports a value of its "Gain" parameter
    // (id 0, an eighth of the block's number modulo 8) without taking it, at the block's
    // middle, while its audio stays as it is.
    uint32_t mParamOutEvery = 0;
    // A data write is accepted and answered with one message (its parameter's id, the bytes
    // written) that waits in the engine's queue for the host block's pop, as a tooltip does.
    bool mRepliesToDataWrites = false;
};

// Output: channel c = parameter 0 + input c + 100 * input c + 2 (inputs that exist).
class FakeEngine final : public Processor::IProcessor_V9
{
public:
    // Parameters start at 0, so an engine adds nothing of its own to the output until parameter 0
    // is set.
    FakeEngine(const FakeEngineConfig& inConfig, EngineJournal* inJournal, int inSerial)
        : IProcessor_V9(new Processor::Info_V6), mConfig(inConfig), mJournal(inJournal),
          mSerial(inSerial), mValues(inConfig.mNames.size(), 0.0f)
    {
        mInfo->mInterfaceVersion = 9;
        mInfo->mNumOutputChannels = 2;
        mInfo->mNumInputChannels = inConfig.mInputs;
        mInfo->mBlockSize = inConfig.mBlockSize;
    }
    ~FakeEngine() override
    {
        // The thread name is taken inside the destructor, so the entry tells where the delete
        // really ran. The journal must still be alive at that point.
        if (mJournal)
            mJournal->Add("engine " + std::to_string(mSerial) + " deleted on " +
                          Platform::GetCurrentThreadName());
    }
    // The downcast holds because the constructor allocates an Info_V6.
    Processor::Info_V6* GetInfoPtr() override { return static_cast<Processor::Info_V6*>(mInfo); }
    bool SetSampleRate(const float* inRate) override
    {
        // Goes to its own journal, so a test that compares the main journal's full list of events
        // is not disturbed by rate changes.
        if (mConfig.mRateJournal)
            mConfig.mRateJournal->Add("rate " + Format(*inRate));
        return true;
    }
    bool OnInitialize() override { return !mConfig.mFailInitialize; }
    bool GetParamValue(uint32_t inId, float* outValue) override
    {
        if (inId >= mValues.size() || outValue == nullptr)
            return false;
        *outValue = mValues[inId];
        return true;
    }
    bool GetParamData(uint32_t inId, void* outData, uint32_t* ioSize) override
    {
        // ioSize is the buffer's capacity on entry and the number of bytes written on success. On
        // refusal it is left unchanged, so the required size is not reported back.
        if (mConfig.mData == nullptr || inId >= mValues.size() || ioSize == nullptr ||
            *ioSize < mConfig.mData->size())
            return false;
        // Empty data is a successful read of 0 bytes that does not touch outData.
        if (!mConfig.mData->empty())
            std::memcpy(outData, mConfig.mData->data(), mConfig.mData->size());
        *ioSize = static_cast<uint32_t>(mConfig.mData->size());
        return true;
    }
    bool SetParamData(uint32_t inId, const void* inData, const int32_t* inSize) override
    {
        // Either setting is enough to accept writes: mData alone accepts and drops them, while
        // mRepliesToDataWrites also queues an answer.
        if ((mConfig.mData == nullptr && !mConfig.mRepliesToDataWrites) || inId >= mValues.size())
            return false;
        if (mConfig.mRepliesToDataWrites && inData != nullptr && inSize != nullptr && *inSize > 0)
        {
            // The bytes are copied because the reply is read after this call returns, when the
            // caller's buffer may be gone. The copy is capped at the 16 bytes of mReplyBytes, so a
            // write of 20 bytes is answered with its first 16. A second write before the pop
            // replaces the first reply.
            const auto size = std::min<size_t>(static_cast<size_t>(*inSize), mReplyBytes.size());
            std::memcpy(mReplyBytes.data(), inData, size);
            mReply = {inId, 0, size, mReplyBytes.data()};
            mReplyPending = true;
        }
        return true;
    }
    bool PopOutputMessagePackets(Processor::MessagePacket** outPackets,
                                 uint32_t* outCount) override
    {
        if (outPackets == nullptr || outCount == nullptr)
            return false;
        *outPackets = mReplyPending ? &mReply : nullptr;
        *outCount = mReplyPending ? 1 : 0;
        // The flag is saved before it is cleared, because it is also the result. One reply is
        // handed out once; the next pop gives a null pointer, a count of 0 and false. The packet
        // stays readable until the next data write that replies.
        const bool popped = mReplyPending;
        mReplyPending = false;
        return popped;
    }
    bool SetParamValue(uint32_t inId, float inValue) override
    {
        if (inId >= mValues.size())
            return false;
        mValues[inId] = inValue;
        // Accepted writes are journaled with three decimals, such as "set Gain 0.500". A write to
        // an unknown id leaves no entry.
        if (mJournal)
            mJournal->Add("set " + mConfig.mNames[inId] + " " + Format(inValue));
        return true;
    }
    bool GetParameterInfo(uint32_t inIndex, Processor::ProcessorParamInfo* outInfo) override
    {
        if (inIndex >= mValues.size())
            return false;
        // A longer name is cut to fit the capacity, terminator included.
        std::snprintf(outInfo->name, Processor::kParamNameCapacity, "%s",
                      mConfig.mNames[inIndex].c_str());
        return true;
    }
    uint32_t GetParameterCount() override { return static_cast<uint32_t>(mValues.size()); }
    uint32_t GetBlockSize(float) override { return mConfig.mBlockSize; }
    // Leaves a journal entry but does not advance mBlocks or the clock, so warm-up blocks do not
    // shift the numbering that Process uses for its notes and reported values.
    bool ProcessV1(Processor::TalveskProcessData*) override
    {
        if (mJournal)
            mJournal->Add("warm-up block");
        return false;
    }
    bool ProcessV6(Processor::TalveskProcessData*) override { return false; }
    void Reserved32() override
    {
        // The serial tells which engine entered the cache when several share the journal;
        // Reserved33 writes the matching "leave" entry.
        if (mJournal)
            mJournal->Add("enter cache " + std::to_string(mSerial));
    }
    void Reserved33() override
    {
        if (mJournal)
            mJournal->Add("leave cache " + std::to_string(mSerial));
    }
    bool Process(Processor::TalveskProcessData* ioData) override
    {
        // Yields this block's number, starting at 0. Relaxed order is enough because the counter
        // publishes no other data to the thread that reads it.
        const uint64_t block = mBlocks.fetch_add(1, std::memory_order_relaxed);
        // Copied, since ioData belongs to the caller and may change after the block.
        mSeenTransport = ioData->transport;
        mSeenSongPosition = ioData->songPosition;
        // The notes wait in the engine's queue for the host block's pop, as a real engine's do.
        if (mConfig.mMidiOutEvery != 0 && block % mConfig.mMidiOutEvery == 0 &&
            mMidiOutCount < mMidiOut.size())
        {
            // With mMidiOutEvery at 4, blocks 0 and 8 send note on and blocks 4 and 12 send note
            // off. Both are placed at the middle of the block. Once 8 notes wait unpopped, further
            // ones are skipped by the size check above.
            const bool on = (block / mConfig.mMidiOutEvery) % 2 == 0;
            mMidiOut[mMidiOutCount++] = {static_cast<uint8_t>(on ? 0x91 : 0x81), 72,
                                         on ? uint8_t{99} : uint8_t{0}, 0,
                                         static_cast<int32_t>(ioData->numFrames / 2), 0};
        }
        // The modulo makes the value depend on the interval: with mParamOutEvery at 3, blocks 0,
        // 3, 6 and 9 report 0, 0.375, 0.75 and 0.125. The queue holds 8 values until it is popped.
        if (mConfig.mParamOutEvery != 0 && block % mConfig.mParamOutEvery == 0 &&
            mParamOutCount < mParamOut.size())
            mParamOut[mParamOutCount++] = {0, ioData->numFrames / 2,
                                           static_cast<float>(block % 8) * 0.125f};
        // The delay is read per block through the pointer, so a test can make a running engine
        // late and then on time again.
        if (mConfig.mDelayMs != nullptr && mConfig.mDelayMs->load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(mConfig.mDelayMs->load()));
        for (uint32_t c = 0; c < ioData->numOutputs; ++c)
            for (uint32_t i = 0; i < ioData->numFrames; ++i)
            {
                // Worked sample for channel 0: gain 0.5, clock 0.25, input 0 at 0.1 and input 2 at
                // 0.01 give 0.5 * 1.25 + 0.1 + 1.0 = 1.725. The factor of 100 lets a test tell the
                // second input pair from the first in the sum. Without mQuietBlocks the clock
                // factor is left out.
                float value = mValues.empty() ? 0.0f : mValues[0];
                if (mConfig.mQuietBlocks)
                    value *= 1.0f + mClock;
                if (c < ioData->numInputs && ioData->inputs[c])
                    value += ioData->inputs[c][i];
                if (c + 2 < ioData->numInputs && ioData->inputs[c + 2])
                    value += 100.0f * ioData->inputs[c + 2][i];
                ioData->outputs[c][i] = value;
            }
        // Stepped after rendering, so one clock value covers the whole block. At gain 0.5 the step
        // is 0.375 and the clock runs 0, 0.375, 0.75, 0.125, wrapping at 1. At gain 0 the output
        // is silent but the clock still moves by 0.125, which becomes audible when the gain rises
        // again.
        if (mConfig.mQuietBlocks)
            mClock =
                std::fmod(mClock + 0.125f + 0.5f * (mValues.empty() ? 0.0f : mValues[0]), 1.0f);
        if (mConfig.mReportSilence)
        {
            // The scan covers the finished outputs, inputs included, and stops at the first sample
            // that is not zero. A block with no outputs or no frames counts as silent. Without
            // mReportSilence the caller's outputSilent is left as it was.
            bool silent = true;
            for (uint32_t c = 0; c < ioData->numOutputs && silent; ++c)
                for (uint32_t i = 0; i < ioData->numFrames && silent; ++i)
                    silent = ioData->outputs[c][i] == 0.0f;
            ioData->outputSilent = silent ? 1 : 0;
        }
        return true;
    }
    bool HasQuietBlocks() override { return mConfig.mQuietBlocks; }
    // Hands out a pointer into the engine's own array and resets just the count, so the events
    // have to be read before a later Process call overwrites them. An empty queue still returns
    // true with a count of 0, unlike the message pop.
    bool PopOutputEvents(Processor::TalveskMIDIPacket** outEvents, uint32_t* outCount) override
    {
        if (outEvents == nullptr || outCount == nullptr)
            return false;
        *outEvents = mMidiOut.data();
        *outCount = mMidiOutCount;
        mMidiOutCount = 0;
        return true;
    }
    // Follows the same contract as PopOutputEvents: the values stay in the engine's array and must
    // be read before the next block that reports one.
    bool PopOutputParamPackets(Processor::ParameterPacket** outPackets,
                               uint32_t* outCount) override
    {
        if (outPackets == nullptr || outCount == nullptr)
            return false;
        *outPackets = mParamOut.data();
        *outCount = mParamOutCount;
        mParamOutCount = 0;
        return true;
    }
    // As many Process calls, while each stays silent.
    uint32_t ProcessQuietBlocks(Processor::TalveskProcessData* ioData, uint32_t inBlocks) override
    {
        // Pending MIDI or parameter input belongs to a particular block, so such a run is refused
        // with 0 and nothing is rendered.
        if (!mConfig.mQuietBlocks || ioData->numMidiPackets != 0 || ioData->numParamPackets != 0)
            return 0;
        for (uint32_t b = 0; b < inBlocks; ++b)
        {
            Process(ioData);
            // The block that ends the run has already been rendered and is included in the result.
            // If 8 silent blocks are asked for from block 1 with mMidiOutEvery at 4 and empty
            // queues, blocks 1 to 4 run and the result is 4. The silence test reads outputSilent,
            // which Process writes when mReportSilence is set.
            if (ioData->outputSilent == 0 || mMidiOutCount != 0 || mParamOutCount != 0)
                return b + 1;
        }
        return inBlocks;
    }
    int GetSerial() const { return mSerial; }
    // Counts blocks rendered inside ProcessQuietBlocks too, since that goes through Process. Can
    // be read from another thread while the engine runs.
    uint64_t GetBlocks() const { return mBlocks.load(); }
    // The transport and song position of the last block run: what the host's reached it.
    const Processor::TransportInfo& GetSeenTransport() const { return mSeenTransport; }
    float GetSeenSongPosition() const { return mSeenSongPosition; }

    // Fixed at three decimals so that journal text can be compared exactly: 48000 becomes
    // "48000.000".
    static std::string Format(float inValue)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(inValue));
        return text;
    }

private:
    FakeEngineConfig mConfig;
    // Borrowed and may be null, in which case nothing is journaled except rates, which have their
    // own pointer.
    EngineJournal* mJournal;
    int mSerial;
    std::vector<float> mValues;
    std::atomic<uint64_t> mBlocks{0};
    float mClock = 0.0f;
    Processor::TransportInfo mSeenTransport{};
    float mSeenSongPosition = 0.0f;
    // Waiting notes, valid up to mMidiOutCount; entries beyond that are left over from earlier
    // blocks.
    std::array<Processor::TalveskMIDIPacket, 8> mMidiOut{};
    uint32_t mMidiOutCount = 0;
    std::array<Processor::ParameterPacket, 8> mParamOut{};
    uint32_t mParamOutCount = 0;
    // Backs the data pointer in mReply, so it has to live as long as the packet can be read.
    std::array<uint8_t, 16> mReplyBytes{};
    Processor::MessagePacket mReply;
    bool mReplyPending = false;
};

// Numbers its engines from 0 in order of creation, so journal entries can be matched to one
// engine. Two factories that share a journal both start at 0; the factory name in the "create"
// entry tells them apart.
class FakeFactory final : public Processor::IProcessorFactory
{
public:
    FakeFactory(const char* inName, FakeEngineConfig inConfig, EngineJournal* inJournal)
        : mConfig(std::move(inConfig)), mJournal(inJournal)
    {
        std::snprintf(mVersion, sizeof(mVersion), "%s", "1.0.0");
        std::snprintf(mVendor, sizeof(mVendor), "%s", "Test");
        std::snprintf(mName, sizeof(mName), "%s", inName);
    }
    ~FakeFactory() override
    {
        if (mJournal)
            mJournal->Add(std::string("factory ") + mName + " deleted");
    }
    Processor::IProcessor* CreateProcessor() override
    {
        // The atomic step gives distinct serials even when engines are created on several threads
        // at once.
        const int serial = mNext.fetch_add(1);
        if (mJournal)
            mJournal->Add(std::string("create ") + mName + " " + std::to_string(serial));
        // The factory keeps no pointer to the engine, so deleting the factory leaves its engines
        // alive.
        return new FakeEngine(mConfig, mJournal, serial);
    }

    char mVersion[Processor::kFactoryTextCapacity];
    char mVendor[Processor::kFactoryTextCapacity];
    char mName[Processor::kFactoryTextCapacity];
    // Public so that a test can change it between creations; engines made earlier keep the copy
    // they were given.
    FakeEngineConfig mConfig;

private:
    EngineJournal* mJournal;
    std::atomic<int> mNext{0};
};

// The controller side as plain tables; thread-safe where the audio thread reads it.
// The mapping manager's engine side from plain tables: what each control drives and what the
// macros add to each target.
class FakeMacroEvaluation : public IMacroEvaluation
{
public:
    // The apply and copy calls leave the engine data alone, so in this fake a macro's effect comes
    // solely from mDriven and mSums.
    void CopyBaseValues(MacroBaseValueCopy&) noexcept override {}
    void ApplyMacroToDestinations(int32_t, float, MacroEngineData&) noexcept override {}
    void ApplyMacroToDestination(int32_t, float, MacroEngineData&, int32_t) noexcept override {}
    bool ConsumeMappingChanged() noexcept override { return false; }
    bool GetDrivenParam(int32_t inParamId, int32_t& outTarget) noexcept override
    {
        // Counted before the lookup, so queries that find nothing are included. On a miss
        // outTarget is not written.
        ++mDrivenQueries;
        const auto found = mDriven.find(inParamId);
        if (found == mDriven.end())
            return false;
        outTarget = found->second;
        return true;
    }
    float SumContributions(int32_t inTargetId, const MacroEngineValues*) noexcept override
    {
        // A target without an entry gets 0, which leaves a summed value unchanged.
        const auto found = mSums.find(inTargetId);
        return found == mSums.end() ? 0.f : found->second;
    }

    std::map<int32_t, int32_t> mDriven;
    std::map<int32_t, float> mSums;
    uint64_t mDrivenQueries = 0;
};

// Most tables are plain containers without a lock, so they should be filled before other threads
// start to ask. The instrument ids and the process flag are atomic and can change during a run.
class FakeHostingController : public IParametersModifier
{
public:
    IMacroEvaluation* GetMacroEvaluation() override { return mMacros; }
    float GetNormalizedValue(uint32_t inId) override
    {
        // A missing id reads as 0 here, while GetFloatValue answers mDefaultFloat for the same id.
        // A test that needs both to agree has to add the id to mFloats.
        const auto found = mFloats.find(inId);
        return found == mFloats.end() ? 0.0f : found->second;
    }
    std::optional<float> GetFloatValue(uint32_t inId, const SlotView&) override
    {
        const auto found = mFloats.find(inId);
        if (found == mFloats.end())
            return mDefaultFloat;
        return found->second;
    }
    DataValue GetDataValue(uint32_t inId) override
    {
        const auto found = mFloats.find(inId);
        if (found == mFloats.end())
            return {};
        // Points at the float inside the map. Map nodes do not move when others are inserted, so
        // the pointer holds until this entry is erased, and it shows later changes of the value.
        return {1, 4, &found->second};
    }
    bool ShouldReadBackAllParameters(uint32_t) override { return mReadBackAll; }
    const PolyLimiterValues* GetPolyLimiter(uint32_t) override { return nullptr; }
    uint32_t GetSlotInstrumentId(uint32_t inSlot) override
    {
        // Slots 0 to 3 have an entry; a higher slot answers 0, as does one that was not filled.
        return inSlot < 4 ? mInstruments[inSlot].load() : 0;
    }
    std::optional<uint32_t> GetReservedParamId(uint32_t inIndex, uint32_t inSlot) override
    {
        // The key is the pair of index and slot, in that order. Internal ids are looked up in
        // mReserved instead, so the same pair can have a different answer in each.
        const auto found = mNamed.find({inIndex, inSlot});
        if (found == mNamed.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<uint32_t> GetReservedInternalParamId(uint32_t inIndex, uint32_t inSlot) override
    {
        const auto found = mReserved.find({inIndex, inSlot});
        if (found == mReserved.end())
            return std::nullopt;
        return found->second;
    }
    const ParameterDescriptor& GetDescriptor(uint32_t inId) override
    {
        const uint32_t slot = SlotOfParamId(inId);
        // The count check comes first because operator[] would insert a null table for an unknown
        // slot.
        if (mTables.count(slot) != 0 && mTables[slot] != nullptr)
        {
            // Host and internal parameters are numbered separately from 0, and the internal bit
            // tells them apart. The bit is masked off for the range check: kInternalParamBit + 2
            // is in range when there are at least 3 internal parameters. The descriptor is then
            // fetched with the bit still set. Anything out of range gets mInvalid.
            const uint32_t local = LocalParamId(inId);
            const size_t count = IsInternalParamId(local) ? mTables[slot]->GetInternalParamCount()
                                                          : mTables[slot]->GetVstParamCount();
            if ((local & ~kInternalParamBit) < count)
                return mTables[slot]->GetDescriptor(local);
        }
        return mInvalid;
    }
    bool SetParamValueFromEngine(uint32_t inId, float inValue) override
    {
        // Recorded in order of arrival but not written to mFloats, so what the engine reports does
        // not change what the controller answers.
        mFromEngine.emplace_back(inId, inValue);
        return true;
    }
    bool SetParamDataFromEngine(uint32_t inId, const void*, uint64_t inSize) override
    {
        // Keeps the size and not the bytes, so a test can check that data arrived and how long it
        // was.
        mDataFromEngine.emplace_back(inId, inSize);
        return true;
    }
    bool IsProcessStarted() override { return mProcessStarted.load(); }
    MidiAssignment GetMidiAssignment(uint32_t inController, uint32_t inChannel) override
    {
        // A controller and channel without an entry get a default-constructed assignment.
        const auto found = mAssignments.find({inController, inChannel});
        return found == mAssignments.end() ? MidiAssignment{} : found->second;
    }
    bool ApplyTakeover(uint32_t inController, uint32_t inChannel, int32_t inMode, float inScaled,
                       float& ioCurrent) override
    {
        // Without mTakeover the base class decides; with it, the real manager's rules apply and
        // may update ioCurrent.
        if (mTakeover == nullptr)
            return IParametersModifier::ApplyTakeover(inController, inChannel, inMode, inScaled,
                                                      ioCurrent);
        return mTakeover->ApplyMidiTakeover(1, static_cast<int32_t>(inController),
                                            static_cast<int32_t>(inChannel), inMode, inScaled,
                                            ioCurrent);
    }
    void ResetMidiHelperTables() override { ++mHelperResets; }
    OutputMidiManager* GetOutputMidiManager() override { return mOutputMidi; }

    IMacroEvaluation* mMacros = nullptr;
    // The takeover rules the audio thread's values go through; without one every value passes.
    MidiConfigManager* mTakeover = nullptr;
    OutputMidiManager* mOutputMidi = nullptr;
    std::map<uint32_t, float> mFloats;
    // Set to nullopt to make unlisted parameters report no value at all instead of 0.5.
    std::optional<float> mDefaultFloat = 0.5f;
    bool mReadBackAll = false;
    std::atomic<uint32_t> mInstruments[4] = {};
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mNamed;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mReserved;
    // The tables are borrowed and keyed by slot, not by instrument id; a null entry is treated
    // like a missing one.
    std::map<uint32_t, InstrumentParamDesc*> mTables;
    std::map<std::pair<uint32_t, uint32_t>, MidiAssignment> mAssignments;
    ParameterDescriptor mInvalid;
    std::atomic<bool> mProcessStarted{false};
    std::vector<std::pair<uint32_t, float>> mFromEngine;
    std::vector<std::pair<uint32_t, uint64_t>> mDataFromEngine;
    int mHelperResets = 0;
};
} // namespace Talvesk::WrapperLib::HostingFakes

#include "testsupport/wrapper/InstrumentTables.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

namespace Talvesk::WrapperLib::HostingFakes
{
// A parameter of processor 0 bound to engine parameter inEngineId (-1 unbound).
inline ParameterDescriptor BoundParameter(const std::string& inName, int32_t inEngineId)
{
    // Uses one name for both the shown and the engine parameter. The id stored here is what
    // SharedTable later turns into a binding.
    ParameterDescriptor d;
    d.mName = inName;
    d.mProcessorParamName = inName;
    d.mProcessorId = 0;
    d.mEngineParamId = inEngineId;
    return d;
}

// The process-wide table of an instrument, filled on first use in a suite (see InstrumentTables.h).
inline InstrumentParamDesc& SharedTable(uint32_t inInstrumentId,
                                        const std::vector<ParameterDescriptor>& inHost,
                                        const std::vector<ParameterDescriptor>& inInternal)
{
    return ::Talvesk::Test::BuiltInstrumentTable(
        inInstrumentId,
        [&](InstrumentParamDesc& table)
        {
            // Host parameters get the ids 0, 1, 2 and so on, and internal ones the same sequence
            // with kInternalParamBit added, which is the numbering GetDescriptor expects.
            table.Reserve(inHost.size(), inInternal.size());
            for (uint32_t i = 0; i < inHost.size(); ++i)
                table.AddDescriptor(inHost[i], i);
            for (uint32_t i = 0; i < inInternal.size(); ++i)
                table.AddDescriptor(inInternal[i], kInternalParamBit + i);
            // Bindings are set in a second pass, once the descriptors exist. Negative ids are
            // skipped, since the cast to unsigned would turn -1 into 4294967295. Internal
            // parameters get no binding here.
            for (uint32_t i = 0; i < inHost.size(); ++i)
                if (inHost[i].mEngineParamId >= 0)
                    table.SetDescriptorPlugInsBinding(
                        i, std::nullopt, static_cast<uint32_t>(inHost[i].mEngineParamId));
        });
}
} // namespace Talvesk::WrapperLib::HostingFakes

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

namespace Talvesk::WrapperLib::HostingFakes
{
// Host-side lists of one block, as a host hands them to process.
class FakeValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    // Points are pairs of sample offset and value, returned in the order given; nothing sorts
    // them.
    FakeValueQueue(uint32_t inId, std::vector<std::pair<int32_t, double>> inPoints)
        : mId(inId), mPoints(std::move(inPoints))
    {
    }
    virtual ~FakeValueQueue() = default;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    // References are not counted, so release does not delete the queue. It lives as long as the
    // FakeParameterChanges or the test that owns it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
    Steinberg::int32 PLUGIN_API getPointCount() override
    {
        return static_cast<Steinberg::int32>(mPoints.size());
    }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 inIndex, Steinberg::int32& outOffset,
                                           Steinberg::Vst::ParamValue& outValue) override
    {
        // Both outputs are left untouched when the index is out of range.
        if (inIndex < 0 || static_cast<size_t>(inIndex) >= mPoints.size())
            return Steinberg::kResultFalse;
        outOffset = mPoints[static_cast<size_t>(inIndex)].first;
        outValue = mPoints[static_cast<size_t>(inIndex)].second;
        return Steinberg::kResultTrue;
    }
    // The points are fixed at construction, so code that tries to write into the queue is refused.
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue,
                                           Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }

private:
    uint32_t mId;
    std::vector<std::pair<int32_t, double>> mPoints;
};

class FakeParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    void Add(uint32_t inId, std::vector<std::pair<int32_t, double>> inPoints)
    {
        // Adds a new queue even if the id is already listed, so a repeated id reaches the reader
        // as two queues. The queues are held by pointer, so addresses handed out earlier stay
        // valid when the vector grows.
        mQueues.emplace_back(std::make_unique<FakeValueQueue>(inId, std::move(inPoints)));
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getParameterCount() override
    {
        return static_cast<Steinberg::int32>(mQueues.size());
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 inIndex) override
    {
        // The index is not checked and must lie between 0 and getParameterCount() - 1.
        return mQueues[static_cast<size_t>(inIndex)].get();
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                  Steinberg::int32&) override
    {
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<FakeValueQueue>> mQueues;
};

// Serves as input and as output: a test can fill mEvents before the block, or pass an empty list
// and look there for what was sent.
class FakeEventList : public Steinberg::Vst::IEventList
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        return static_cast<Steinberg::int32>(mEvents.size());
    }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 inIndex,
                                           Steinberg::Vst::Event& outEvent) override
    {
        if (inIndex < 0 || static_cast<size_t>(inIndex) >= mEvents.size())
            return Steinberg::kResultFalse;
        outEvent = mEvents[static_cast<size_t>(inIndex)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& inEvent) override
    {
        // Stores a copy, so the sender can reuse its event for the next call.
        mEvents.push_back(inEvent);
        return Steinberg::kResultOk;
    }

    static Steinberg::Vst::Event Note(bool inOn, int16_t inPitch, float inVelocity,
                                      int16_t inChannel = 0, int32_t inOffset = 0)
    {
        // Zeroes the fields that are not set below, such as the bus index and the note id.
        Steinberg::Vst::Event event{};
        event.sampleOffset = inOffset;
        // noteOn and noteOff share storage in the event, so just the one that matches the type is
        // filled. Note(true, 60, 0.8f, 0, 16) is a note on for pitch 60 at sample 16 of the block.
        if (inOn)
        {
            event.type = Steinberg::Vst::Event::kNoteOnEvent;
            event.noteOn.pitch = inPitch;
            event.noteOn.velocity = inVelocity;
            event.noteOn.channel = inChannel;
        }
        else
        {
            event.type = Steinberg::Vst::Event::kNoteOffEvent;
            event.noteOff.pitch = inPitch;
            event.noteOff.velocity = inVelocity;
            event.noteOff.channel = inChannel;
        }
        return event;
    }

    std::vector<Steinberg::Vst::Event> mEvents;
};
} // namespace Talvesk::WrapperLib::HostingFakes
