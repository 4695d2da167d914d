#pragma once
// The boundary between the plug-in and the processor library. Both binaries include this one
// header, so the versioned interface classes, the information records and the per-block records
// are declared once. The plug-in reaches newer interface generations from an engine object by a
// dynamic_cast across the two shared objects; the interface classes therefore carry default
// visibility, and type identity then rests on the mangled names both sides share. Records are
// read and written field by field by the other binary: their layouts are pinned by the
// static_asserts at the end of this file.
//
// Calls on one engine object never overlap; the per-block calls come from the host's audio
// thread, set-up and parameter calls from other threads while the plug-in holds the slot.
// No operation of an engine throws towards the caller: failures answer false, null or 0.
#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define KV_PROCESSOR_INTERFACE __attribute__((visibility("default")))
#else
#define KV_PROCESSOR_INTERFACE
#endif

namespace Talvesk::Processor
{
// Interface version implemented by this library.
inline constexpr uint32_t kProcessorInterfaceVersion = 9;
// Identifier that no parameter or packet ever carries.
inline constexpr uint32_t kInvalidId = 0xFFFFFFFFu;
// Capacity of a parameter name, terminating zero included.
inline constexpr size_t kParamNameCapacity = 256;
// Capacity of each factory text, terminating zero included.
inline constexpr size_t kFactoryTextCapacity = 256;

// Severities of IProcessorHandler::LogMessage.
inline constexpr int32_t kLogSeverityNotice = 0;
inline constexpr int32_t kLogSeverityWarning = 1;
inline constexpr int32_t kLogSeverityError = 2;

// Names the plug-in binds in the library.
inline constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";
inline constexpr const char* kGetPreProcessorFactoryName = "GetPreProcessorFactory";

// ---------------------------------------------------------------------------------------------
// Records exchanged per block
// ---------------------------------------------------------------------------------------------

// One parameter value, in or out; values are normalised to 0..1.
struct ParameterPacket
{
    uint32_t id = kInvalidId;
    uint32_t offset = 0; // kept at 0 by both sides when the packet reaches the engine
    float value = 0.0f;
};

// One MIDI event; channel messages carry three bytes.
struct TalveskMIDIPacket
{
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t zero = 0;
    int32_t sampleOffset = 0;
    uint64_t length = 0;
};

// A data block: the tooltip reply out of the engine, data messages into it. The data belongs to
// the producer and stays valid until the producer's next call that produces packets.
struct MessagePacket
{
    uint32_t id = kInvalidId;
    uint32_t flags = 0;
    uint64_t size = 0;
    const void* data = nullptr;
};

// One parameter as the engine describes it. The caller presets every field; the engine writes
// only the name, the value kind and the data size.
struct ProcessorParamInfo
{
    char name[kParamNameCapacity] = {};
    float minValue = 0.0f;
    float maxValue = 1.0f;
    uint32_t flags = 0;     // left as preset; the plug-in reads it as a processor value count
    uint32_t reserved = 0;  // left as preset
    uint32_t valueKind = 1; // 1 a plain value, 0 a data block of dataSize bytes
    uint64_t dataSize = 0;
};

// Transport as the host reports it.
struct TransportInfo
{
    uint32_t offline = 0; // 1 when the host renders offline
    float sampleRate = 44100.0f;
    float tempo = 120.0f; // beats per minute
    uint8_t playing = 0;
};

// One extra MIDI output of the engine, written by Process.
struct MidiOutputSlot
{
    uint32_t count = 0;
    TalveskMIDIPacket* packets = nullptr;
};

// Everything one engine block reads and writes. The plug-in fills it on the audio thread.
struct TalveskProcessData
{
    TransportInfo transportV1; // read by engines of interface versions below 3
    float** outputs = nullptr;
    float** inputs = nullptr;
    uint32_t numInputs = 0;
    uint32_t numOutputs = 0;
    uint32_t numFrames = 0;
    uint32_t numMidiPackets = 0;
    TalveskMIDIPacket* midiPackets = nullptr;
    uint32_t numParamPackets = 0;
    ParameterPacket* paramPackets = nullptr;
    uint32_t numInputMessages = 0;
    MessagePacket* inputMessages = nullptr;
    uint32_t numOutputParamPackets = 0;
    ParameterPacket* outputParamPackets = nullptr;
    uint32_t numOutputMessages = 0;
    MessagePacket* outputMessages = nullptr;
    uint32_t numMidiOutputPackets = 0;              // written by Process
    TalveskMIDIPacket* midiOutputPackets = nullptr; // written by Process: the engine's array
    float** feedbackBuffers = nullptr;              // each holds kFeedbackBufferLength floats
    uint32_t numFeedbackBuffers = 0;
    TransportInfo transport;   // read from interface version 3 on (the sample rate is not read)
    float songPosition = 0.0f; // quarter notes
    float** auxInputs = nullptr;
    uint32_t numAuxInputs = 0; // 0 to 2
    MidiOutputSlot* midiOutputSlots = nullptr;
    uint32_t numMidiOutputSlots = 0;
    uint32_t jumpOffset = 0;   // kept at 0 by the plug-in
    float jumpPosition = 0.0f; // kept at 0 by the plug-in
    // Written by Process of engines that know it: 1 when every output sample of the block is
    // zero. The caller clears it before each call, so an engine that never writes it is read as
    // "not known to be silent". It fills what was the record's tail padding.
    uint32_t outputSilent = 0;

    static constexpr uint32_t kFeedbackBufferLength = 4096;
};

// ---------------------------------------------------------------------------------------------
// Information records: each generation appends fields. Info_V5 brings a virtual destructor, so
// an Info_V5 or Info_V6 object starts with its table of virtual operations, then the Info body.
// ---------------------------------------------------------------------------------------------

struct Info
{
    uint32_t mParameterNumber = 0;
    uint32_t mNumOutputChannels = 0;
    uint32_t mNumInputChannels = 0;
};

struct Info_V2 : Info
{
    uint32_t mNumFeedbackChannels = 0;
    uint32_t mBlockSize = 0;
    uint32_t mInterfaceVersion = 0;
};

struct Info_V3 : Info_V2
{
};

struct Info_V4 : Info_V3
{
    uint32_t mNumAuxInputChannels = 0; // 0 to 2
};

// The Info_V5 fields without its MIDI output slot count, as the interface chain keeps a copy.
struct Info_V5Body : Info_V4
{
    bool mReservedV5 = false;
};

struct KV_PROCESSOR_INTERFACE Info_V5 : Info_V5Body
{
    Info_V5() = default;
    Info_V5(const Info_V5&) = default;
    Info_V5& operator=(const Info_V5&) = default;
    virtual ~Info_V5() = default;

    uint32_t mNumMidiOutputSlots = 0;
};

struct KV_PROCESSOR_INTERFACE Info_V6 : Info_V5
{
    float mMinSampleRate = 44100.0f;
    float mMaxSampleRate = 384000.0f;
};

// ---------------------------------------------------------------------------------------------
// Callback interface, implemented by the plug-in and handed to InitializeProcessor.
// ---------------------------------------------------------------------------------------------
class KV_PROCESSOR_INTERFACE IProcessorHandler
{
public:
    // inText is zero-terminated; inSeverity is one of kLogSeverity*.
    virtual void LogMessage(const char* inText, int32_t inSeverity) = 0;
    virtual void DumpData(const void* inData, uint64_t inSize) = 0;
    virtual ~IProcessorHandler() = default;
};

// ---------------------------------------------------------------------------------------------
// Engine interface generations. The order of the virtual operations is the boundary: append
// only, never reorder.
// ---------------------------------------------------------------------------------------------
class KV_PROCESSOR_INTERFACE IProcessor
{
public:
    IProcessor(const IProcessor&) = delete;
    IProcessor& operator=(const IProcessor&) = delete;

    // The Info body of the engine's information record.
    virtual const Info& GetInfo() const = 0;
    virtual bool ProcessV1(TalveskProcessData* ioData) = 0;
    virtual bool SetSampleRate(const float* inSampleRate) = 0;
    virtual bool InitializeProcessor(IProcessorHandler* inHandler) = 0;
    virtual bool TerminateProcessor() = 0;
    virtual bool Reserved5() { return true; }
    virtual bool Reserved6() { return true; }
    virtual bool GetParamValue(uint32_t inId, float* outValue) = 0;
    virtual bool SetParamValue(uint32_t inId, float inValue) = 0;
    // ioSize: in the capacity of outData, out the size of the parameter's data.
    virtual bool GetParamData(uint32_t inId, void* outData, uint32_t* ioSize) { return false; }
    virtual bool SetParamData(uint32_t inId, const void* inData, const int32_t* inSize)
    {
        return false;
    }
    virtual bool GetParameterInfo(uint32_t inIndex, ProcessorParamInfo* outInfo) = 0;
    // On success the index becomes the id; on failure the id is left untouched.
    virtual bool GetParameterInfoAndId(uint32_t inIndex, uint32_t* outId,
                                       ProcessorParamInfo* outInfo)
    {
        if (outId == nullptr || !GetParameterInfo(inIndex, outInfo))
            return false;
        *outId = inIndex;
        return true;
    }
    // Engines are deleted only through this destructor, which frees them inside the library.
    virtual ~IProcessor() = default;

protected:
    IProcessor() = default;
};

class KV_PROCESSOR_INTERFACE IProcessor_V2 : public IProcessor
{
public:
    virtual uint32_t GetInfoWord() const
    {
        return static_cast<const Info_V2&>(GetInfo()).mInterfaceVersion;
    }
    virtual uint32_t GetParameterCount() = 0;
    virtual bool ProcessV2(TalveskProcessData* ioData) { return false; }
    // Only the first three bytes of the packet are read.
    virtual bool PushMidiEvent(const TalveskMIDIPacket* inPacket) { return true; }
    virtual bool OnInitialize() { return true; }
    virtual bool OnTerminate() { return true; }
    // True when the engine's table holds ProcessQuietBlocks (IProcessor_V9). The slot was
    // reserved before, so engines built earlier answer false, and version 9 alone does not say.
    virtual bool HasQuietBlocks() { return false; }
    virtual bool ClearEventQueues() { return true; }
    virtual bool EndParameterChanges() { return true; }
    // The pop operations hand out arrays that stay the engine's, valid until the next call
    // that produces packets.
    virtual bool PopOutputParamPackets(ParameterPacket** outPackets, uint32_t* outCount)
    {
        return ClearOutput(outPackets, outCount);
    }
    virtual bool PopOutputMessagePackets(MessagePacket** outPackets, uint32_t* outCount)
    {
        return ClearOutput(outPackets, outCount);
    }
    virtual bool PopOutputEvents(TalveskMIDIPacket** outEvents, uint32_t* outCount)
    {
        return ClearOutput(outEvents, outCount);
    }
    virtual uint32_t GetBlockSize(float inSampleRate) { return mInfoV3.mBlockSize; }

protected:
    IProcessor_V2()
    {
        mInfoV3.mNumOutputChannels = 2;
        mInfoV3.mBlockSize = 44;
        mInfoV3.mInterfaceVersion = 3;
    }

    template <typename T> static bool ClearOutput(T** outArray, uint32_t* outCount)
    {
        if (outArray)
            *outArray = nullptr;
        if (outCount)
            *outCount = 0;
        return true;
    }

    Info_V3 mInfoV3;
    IProcessorHandler* mHandler = nullptr;
};

class KV_PROCESSOR_INTERFACE IProcessor_V3 : public IProcessor_V2
{
public:
    virtual bool ProcessV3(TalveskProcessData* ioData) { return false; }
};

class KV_PROCESSOR_INTERFACE IProcessor_V4 : public IProcessor_V3
{
public:
    virtual bool ProcessV4(TalveskProcessData* ioData) { return false; }
    // Samples between a note reaching the plug-in and its sound leaving it.
    virtual uint32_t GetTotalLatency()
    {
        return static_cast<const Info_V2&>(GetInfo()).mBlockSize + GetEngineLatency();
    }
    virtual uint32_t GetEngineLatency() { return 0; }

protected:
    IProcessor_V4()
    {
        mInfoV4.mNumOutputChannels = 2;
        mInfoV4.mBlockSize = 44;
        mInfoV4.mInterfaceVersion = 4;
    }

    Info_V4 mInfoV4;
};

class KV_PROCESSOR_INTERFACE IProcessor_V5 : public IProcessor_V4
{
protected:
    IProcessor_V5()
    {
        mInfoV5.mNumOutputChannels = 2;
        mInfoV5.mBlockSize = 44;
        mInfoV5.mInterfaceVersion = 5;
    }

    Info_V5Body mInfoV5;
};

class KV_PROCESSOR_INTERFACE IProcessor_V6 : public IProcessor_V5
{
public:
    const Info& GetInfo() const override { return *mInfo; }
    bool ProcessV1(TalveskProcessData* ioData) override { return false; }
    bool InitializeProcessor(IProcessorHandler* inHandler) override
    {
        const uint32_t count = GetParameterCount();
        mInfo->mParameterNumber = count;
        mInfoV5.mParameterNumber = count;
        mInfoV4.mParameterNumber = count;
        mInfoV3.mParameterNumber = count;
        mHandler = inHandler;
        return OnInitialize();
    }
    bool TerminateProcessor() override { return OnTerminate(); }

    virtual bool ProcessV6(TalveskProcessData* ioData) = 0;
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    // The whole information object; the plug-in writes its set-up back through it.
    virtual Info_V5* GetInfoPtrV6() { return mInfo; }

    ~IProcessor_V6() override { delete mInfo; }

protected:
    // Takes ownership of inInfo.
    explicit IProcessor_V6(Info_V5* inInfo) : mInfo(inInfo) {}

    Info_V5* mInfo;
};

class KV_PROCESSOR_INTERFACE IProcessor_V7 : public IProcessor_V6
{
public:
    virtual bool Reserved35() { return false; }
    virtual void Reserved36() {}

protected:
    // Takes ownership of inInfo; without one an Info_V5 of interface version 7 is created.
    explicit IProcessor_V7(Info_V5* inInfo = nullptr)
        : IProcessor_V6(inInfo ? inInfo : NewDefaultInfo())
    {
        mInfo->mNumOutputChannels = 2;
        mInfo->mNumInputChannels = 0;
        mInfo->mNumFeedbackChannels = 0;
        mInfo->mNumAuxInputChannels = 0;
        mInfo->mBlockSize = 44;
        mInfo->mReservedV5 = false;
        mInfo->mNumMidiOutputSlots = 0;
    }

private:
    static Info_V5* NewDefaultInfo()
    {
        auto* info = new Info_V5;
        info->mInterfaceVersion = 7;
        return info;
    }
};

class KV_PROCESSOR_INTERFACE IProcessor_V8 : public IProcessor_V7
{
public:
    // One block. The engine flushes denormals to zero (FTZ and DAZ) itself for the call's
    // duration and restores the caller's floating-point mode before returning; the caller need
    // not set it. The outputs never carry NaN or infinity: a block that comes out non-finite is
    // replaced by silence and the sound fades back in.
    virtual bool Process(TalveskProcessData* ioData) = 0;

protected:
    using IProcessor_V7::IProcessor_V7;
};

class KV_PROCESSOR_INTERFACE IProcessor_V9 : public IProcessor_V8
{
public:
    // The whole information object.
    virtual Info_V6* GetInfoPtr() = 0;
    // Up to inBlocks blocks in a row on one record that carries no MIDI, no parameter values and
    // no input messages, each run as Process runs it after ClearEventQueues, for as long as they
    // stay quiet: the first block that is not reported silent, or that leaves MIDI or parameter
    // packets behind, is the last one run, and the record holds its results as Process leaves
    // them. Answers how many blocks ran. The default runs none: the caller then runs its blocks
    // one by one. Callers ask HasQuietBlocks first; an engine that overrides this overrides that.
    virtual uint32_t ProcessQuietBlocks(TalveskProcessData* /*ioData*/, uint32_t /*inBlocks*/)
    {
        return 0;
    }

protected:
    using IProcessor_V8::IProcessor_V8;
};

// ---------------------------------------------------------------------------------------------
// Factory. GetProcessorFactory creates a new one per call; the caller deletes it through its
// virtual destructor. Engines are not deleted by the factory but through their own destructor.
// ---------------------------------------------------------------------------------------------
class KV_PROCESSOR_INTERFACE IProcessorFactory
{
public:
    IProcessorFactory() = default;
    IProcessorFactory(const IProcessorFactory&) = delete;
    IProcessorFactory& operator=(const IProcessorFactory&) = delete;

    virtual uint32_t GetInterfaceVersion() { return kProcessorInterfaceVersion; }
    // A new engine, or null when it cannot be created. Every random source of the engine
    // (noise, voice start phases, LFO random shapes, chorus and echo modulation, ...) derives
    // from one engine seed, taken from the clock unless the environment variable
    // "TALVESK_ENGINE_SEED" holds a decimal 32-bit unsigned number when the engine is created:
    // two engines created with the same value and fed the same calls render identical blocks.
    // Any other value is ignored (and logged).
    virtual IProcessor* CreateProcessor() = 0;
    virtual ~IProcessorFactory() = default;
};

// The factory of this library. The plug-in reads its three texts straight from the object,
// right behind the table of virtual operations.
class KV_PROCESSOR_INTERFACE KelvaneProcessorFactory : public IProcessorFactory
{
public:
    KelvaneProcessorFactory();
    ~KelvaneProcessorFactory() override;
    IProcessor* CreateProcessor() override;

    char mVersion[kFactoryTextCapacity];
    char mVendor[kFactoryTextCapacity];
    char mName[kFactoryTextCapacity];
};

using GetProcessorFactoryFunction = IProcessorFactory* (*)();

// ---------------------------------------------------------------------------------------------
// Layouts the other binary relies on.
// ---------------------------------------------------------------------------------------------
static_assert(sizeof(ParameterPacket) == 12);
static_assert(offsetof(ParameterPacket, value) == 8);
static_assert(sizeof(TalveskMIDIPacket) == 16);
static_assert(offsetof(TalveskMIDIPacket, sampleOffset) == 4);
static_assert(offsetof(TalveskMIDIPacket, length) == 8);
static_assert(sizeof(MessagePacket) == 24);
static_assert(offsetof(MessagePacket, size) == 8);
static_assert(offsetof(MessagePacket, data) == 16);
static_assert(sizeof(ProcessorParamInfo) == 288);
static_assert(offsetof(ProcessorParamInfo, minValue) == 256);
static_assert(offsetof(ProcessorParamInfo, flags) == 264);
static_assert(offsetof(ProcessorParamInfo, valueKind) == 272);
static_assert(offsetof(ProcessorParamInfo, dataSize) == 280);
static_assert(sizeof(TransportInfo) == 16);
static_assert(sizeof(MidiOutputSlot) == 16);

static_assert(offsetof(TalveskProcessData, outputs) == 16);
static_assert(offsetof(TalveskProcessData, numInputs) == 32);
static_assert(offsetof(TalveskProcessData, numFrames) == 40);
static_assert(offsetof(TalveskProcessData, midiPackets) == 48);
static_assert(offsetof(TalveskProcessData, paramPackets) == 64);
static_assert(offsetof(TalveskProcessData, inputMessages) == 80);
static_assert(offsetof(TalveskProcessData, outputParamPackets) == 96);
static_assert(offsetof(TalveskProcessData, outputMessages) == 112);
static_assert(offsetof(TalveskProcessData, midiOutputPackets) == 128);
static_assert(offsetof(TalveskProcessData, feedbackBuffers) == 136);
static_assert(offsetof(TalveskProcessData, numFeedbackBuffers) == 144);
static_assert(offsetof(TalveskProcessData, transport) == 148);
static_assert(offsetof(TalveskProcessData, songPosition) == 164);
static_assert(offsetof(TalveskProcessData, auxInputs) == 168);
static_assert(offsetof(TalveskProcessData, numAuxInputs) == 176);
static_assert(offsetof(TalveskProcessData, midiOutputSlots) == 184);
static_assert(offsetof(TalveskProcessData, numMidiOutputSlots) == 192);
static_assert(offsetof(TalveskProcessData, jumpOffset) == 196);
static_assert(offsetof(TalveskProcessData, jumpPosition) == 200);
static_assert(offsetof(TalveskProcessData, outputSilent) == 204);
static_assert(sizeof(TalveskProcessData) == 208);

// The records below derive from each other, so offsetof is conditionally supported; GCC and
// clang support it for classes without virtual bases.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert(sizeof(Info) == 12);
static_assert(sizeof(Info_V2) == 24);
static_assert(offsetof(Info_V2, mBlockSize) == 16);
static_assert(offsetof(Info_V2, mInterfaceVersion) == 20);
static_assert(sizeof(Info_V3) == 24);
static_assert(sizeof(Info_V4) == 28);
static_assert(offsetof(Info_V5Body, mReservedV5) == 28);
static_assert(sizeof(Info_V5Body) == 32);
static_assert(offsetof(Info_V5, mParameterNumber) == 8); // the table pointer comes first
static_assert(offsetof(Info_V5, mInterfaceVersion) == 28);
static_assert(offsetof(Info_V5, mNumAuxInputChannels) == 32);
static_assert(offsetof(Info_V5, mReservedV5) == 36);
static_assert(offsetof(Info_V5, mNumMidiOutputSlots) == 40);
static_assert(sizeof(Info_V5) == 48);
static_assert(offsetof(Info_V6, mMinSampleRate) == 44);
static_assert(offsetof(Info_V6, mMaxSampleRate) == 48);
static_assert(sizeof(Info_V6) == 56);
static_assert(offsetof(KelvaneProcessorFactory, mVersion) == sizeof(void*));
static_assert(offsetof(KelvaneProcessorFactory, mVendor) == sizeof(void*) + 256);
static_assert(offsetof(KelvaneProcessorFactory, mName) == sizeof(void*) + 512);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
static_assert(sizeof(IProcessorFactory) == sizeof(void*)); // no data of its own
} // namespace Talvesk::Processor

extern "C" KV_PROCESSOR_INTERFACE Talvesk::Processor::IProcessorFactory* GetProcessorFactory();
