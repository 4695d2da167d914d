#pragma once
// kv-aaxhost: a small AAX host over our AAX layer (tandrel/src/aax) for driving the AAX plug-in
// module the way a host does. It loads the module and calls its entry points, answers the
// description with a collection that records every call, creates instances through the factories
// the description registered, fills their algorithm contexts from the registered fields, renders
// blocks with MIDI and transport, sets parameters as the host's automation, saves and restores
// chunks and opens the GUI in a view container.
//
// Failures of the module can be injected into the description objects (no descriptor, no
// component, no property map, a refused call), and every report the module makes to the host
// services is recorded.
#include "tandrel/src/aax/AAXExports.h"
#include "tandrel/src/aax/AAXHostInterfaces.h"
#include "tandrel/src/aax/AAXPlugInInterfaces.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Talvesk::AAXHost
{
// Every report the module made to the host services.
class CHostServices final : public AAX_IHostServices
{
public:
    struct Report
    {
        std::string mFile;
        int32_t mLine = 0;
        std::string mNote;
        int32_t mFlags = 0;
    };
    AAX_Result HandleAssertFailure(const char* inFile, int32_t inLine, const char* inNote,
                                   int32_t inFlags) const override;
    std::vector<Report> Reports() const;
    void Clear();

private:
    mutable std::mutex mMutex;
    mutable std::vector<Report> mReports;
};

// The calls of one description, in order, as text ("AddAudioIn 5", "AddProperty 11 1416393835").
using CallLog = std::vector<std::string>;

// One registered field of an algorithm component.
struct FieldRegistration
{
    enum Kind
    {
        kAudioIn,
        kAudioOut,
        kBufferLength,
        kSampleRate,
        kDataInPort,
        kPrivateData,
        kMIDINode
    } mKind = kAudioIn;
    AAX_CFieldIndex mField = 0;
    int32_t mSize = 0;  // packet or private data size
    int32_t mType = 0;  // port type, node type
    std::string mName;  // MIDI node name
    uint32_t mMask = 0; // MIDI channel mask
};

class CPropertyMap final : public AAX_IPropertyMap
{
public:
    explicit CPropertyMap(CallLog& ioLog) : mLog(ioLog) {}
    AAX_CBoolean AddProperty(AAX_EProperty inProperty, AAX_CPropertyValue inValue) override;
    std::vector<std::pair<int32_t, int32_t>> mProperties;

private:
    CallLog& mLog;
};

class CComponentDescriptor final : public AAX_IComponentDescriptor
{
public:
    explicit CComponentDescriptor(CallLog& ioLog) : mLog(ioLog) {}
    AAX_Result AddAudioIn(AAX_CFieldIndex inField) override;
    AAX_Result AddAudioOut(AAX_CFieldIndex inField) override;
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex inField) override;
    AAX_Result AddSampleRate(AAX_CFieldIndex inField) override;
    AAX_Result AddDataInPort(AAX_CFieldIndex inField, uint32_t inPacketSize,
                             AAX_EDataInPortType inPortType) override;
    AAX_Result AddPrivateData(AAX_CFieldIndex inField, int32_t inDataSize,
                              uint32_t inOptions) override;
    AAX_Result AddMIDINode(AAX_CFieldIndex inField, AAX_EMIDINodeType inNodeType,
                           const char* inNodeName, uint32_t inChannelMask) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result AddProcessProc_Native(AAX_CProcessProc inProcessProc, AAX_IPropertyMap* inProperties,
                                     AAX_CInstanceInitProc inInstanceInitProc,
                                     AAX_CBackgroundProc inBackgroundProc,
                                     AAX_CProcPtrID* outProcId) override;

    // Injected failures: no property map; a call of this name answers AAX_ERROR_NULL_OBJECT.
    bool mGivePropertyMap = true;
    std::string mRefusedCall;

    std::vector<FieldRegistration> mFields;
    std::unique_ptr<CPropertyMap> mProperties;
    AAX_CProcessProc mProcessProc = nullptr;
    CPropertyMap* mProcessProperties = nullptr;

private:
    AAX_Result Record(const std::string& inCall);
    CallLog& mLog;
};

class CEffectDescriptor final : public AAX_IEffectDescriptor
{
public:
    explicit CEffectDescriptor(CallLog& ioLog) : mLog(ioLog) {}
    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddName(const char* inName) override;
    AAX_Result AddCategory(uint32_t inCategory) override;
    AAX_Result AddComponent(AAX_IComponentDescriptor* inComponent) override;
    AAX_Result AddProcPtr(void* inProcPtr, AAX_CProcPtrID inProcId) override;

    bool mGiveComponent = true;
    // Applied to every component this effect gives.
    bool mGivePropertyMap = true;
    std::string mRefusedCall;

    std::string mName;
    std::vector<uint32_t> mCategories;
    std::vector<std::unique_ptr<CComponentDescriptor>> mComponents; // given out
    std::vector<CComponentDescriptor*> mAddedComponents;
    std::map<AAX_CProcPtrID, void*> mProcs;

private:
    CallLog& mLog;
};

class CCollection final : public AAX_ICollection
{
public:
    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect(const char* inEffectId, AAX_IEffectDescriptor* inDescriptor) override;
    AAX_Result SetManufacturerName(const char* inName) override;
    AAX_Result AddPackageName(const char* inName) override;
    AAX_Result SetPackageVersion(uint32_t inVersion) override;

    // Injected failures, passed on to the descriptors given out.
    bool mGiveDescriptor = true;
    bool mGiveComponent = true;
    bool mGivePropertyMap = true;
    std::string mRefusedCall;
    AAX_Result mAddEffectResult = AAX_SUCCESS;

    CallLog mLog;
    std::string mManufacturer;
    std::vector<std::string> mPackageNames;
    uint32_t mPackageVersion = 0;
    std::vector<std::unique_ptr<CEffectDescriptor>> mDescriptors; // given out
    std::map<std::string, CEffectDescriptor*> mEffects;           // added
};

// The module: loaded by path, started with host services, shut down and unloaded at the end.
class CModule
{
public:
    // Null with outError set when the module cannot be loaded or lacks an entry point.
    static std::unique_ptr<CModule> Load(const std::string& inPath, std::string& outError);
    ~CModule();
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    AAX_Result Describe(CCollection& ioCollection) { return mRegisterPlugin(&ioCollection); }
    AAX_Result GetClassFactory(const char* inEffectId, AAX_CProcPtrID inProcId, void** outFactory)
    {
        return mGetClassFactory(inEffectId, inProcId, outFactory);
    }
    AAX_Result RegisterComponent(int32_t inIndex) { return mRegisterComponent(inIndex); }
    AAX_Result CanUnloadNow() { return mCanUnloadNow(); }
    AAX_Result GetSDKVersion(uint64_t* outVersion) { return mGetSDKVersion(outVersion); }
    CHostServices& HostServices() { return mHostServices; }

private:
    CModule() = default;

    void* mHandle = nullptr;
    CHostServices mHostServices;
    ACFStartupProc mStartup = nullptr;
    ACFShutdownProc mShutdown = nullptr;
    ACFRegisterPluginProc mRegisterPlugin = nullptr;
    ACFRegisterComponentProc mRegisterComponent = nullptr;
    ACFGetClassFactoryProc mGetClassFactory = nullptr;
    ACFCanUnloadNowProc mCanUnloadNow = nullptr;
    ACFGetSDKVersionProc mGetSDKVersion = nullptr;
};

// The transport a transport node gives: tempo, meter, play state and the block's position.
class CTransport final : public AAX_ITransport
{
public:
    AAX_Result GetCurrentTempo(double* outBeatsPerMinute) const override;
    AAX_Result GetCurrentMeter(int32_t* outNumerator, int32_t* outDenominator) const override;
    AAX_Result IsTransportPlaying(bool* outIsPlaying) const override;
    AAX_Result GetCurrentTickPosition(int64_t* outTicks) const override;
    AAX_Result GetCurrentNativeSampleLocation(int64_t* outSampleLocation) const override;
    AAX_Result GetCustomTickPosition(int64_t* outTicks, int64_t inSampleLocation) const override;

    double mTempo = 120.0;
    int32_t mNumerator = 4;
    int32_t mDenominator = 4;
    bool mPlaying = true;
    double mSampleRate = 48000.0;
    int64_t mSampleLocation = 0; // advanced by each render
};

class CMidiNode final : public AAX_IMIDINode
{
public:
    static constexpr size_t kCapacity = 4096;
    explicit CMidiNode(CTransport* inTransport);
    AAX_CMidiStream* GetNodeBuffer() override { return &mStream; }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* inPacket) override;
    AAX_ITransport* GetTransport() override { return mTransport; }

    // Input: a packet for the next block (dropped past kCapacity).
    void Queue(const AAX_CMidiPacket& inPacket);
    void ClearInput() { mStream.mBufferSize = 0; }
    // Output: what the plug-in posted, in order.
    std::vector<AAX_CMidiPacket> TakePosted();

private:
    CTransport* mTransport;
    std::vector<AAX_CMidiPacket> mPackets;
    AAX_CMidiStream mStream{0, nullptr};
    std::vector<AAX_CMidiPacket> mPosted;
    std::atomic<size_t> mPostedCount{0};
};

// The window area of a GUI: its native view and the calls the GUI made on it.
class CViewContainer final : public AAX_IViewContainer
{
public:
    CViewContainer(int32_t inType, void* inNativeView) : mType(inType), mNativeView(inNativeView) {}
    int32_t GetType() override { return mType; }
    void* GetPtr() override { return mNativeView; }
    AAX_Result GetModifiers(uint32_t* outModifiers) override;
    AAX_Result SetViewSize(AAX_Point& inSize) override;
    AAX_Result HandleParameterMouseDown(AAX_CParamID inParameterId, uint32_t inModifiers) override;
    AAX_Result HandleParameterMouseDrag(AAX_CParamID inParameterId, uint32_t inModifiers) override;
    AAX_Result HandleParameterMouseUp(AAX_CParamID inParameterId, uint32_t inModifiers) override;

    // "down 12", "drag 12", "up 12"; the sizes asked for.
    std::vector<std::string> Events() const;
    std::vector<AAX_Point> Sizes() const;
    uint32_t mModifiers = 0;

private:
    void Record(const char* inKind, AAX_CParamID inParameterId);
    int32_t mType;
    void* mNativeView;
    mutable std::mutex mMutex;
    std::vector<std::string> mEvents;
    std::vector<AAX_Point> mSizes;
};

struct InstanceOptions
{
    float mSampleRate = 48000.0f;
    AAX_EStemFormat mInputStem = AAX_eStemFormat_Stereo;
    AAX_EStemFormat mOutputStem = AAX_eStemFormat_Stereo;
    int32_t mMaxBlock = 4096; // the longest block Render takes
    bool mWithGUI = true;
    AAX_Result mSampleRateResult = AAX_SUCCESS; // what GetSampleRate answers
};

// One instance of a described effect: its effect parameters and GUI made through the registered
// factories, its controller and automation, and its algorithm context.
class CInstance final : public AAX_IController, public AAX_IAutomationDelegate
{
public:
    // Null with outError set when the effect lacks a factory or a component.
    static std::unique_ptr<CInstance> Create(const CEffectDescriptor& inEffect,
                                             const InstanceOptions& inOptions,
                                             std::string& outError);
    ~CInstance();
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    AAX_IEffectParameters& Effect() { return *mEffect; }
    AAX_IEffectGUI* GUI() { return mGUI.get(); }
    CMidiNode& MidiInput() { return *mMidiIn; }
    CMidiNode& MidiOutput() { return *mMidiOut; }
    CTransport& Transport() { return mTransport; }
    // The context as the render callback sees it (tests change fields of it).
    void** Context() { return mContext.data(); }

    // A channel message for the next block.
    void QueueMidi(uint32_t inTimestamp, uint8_t inStatus, uint8_t inData1, uint8_t inData2,
                   uint32_t inLength = 3, bool inImmediate = false);
    // Input channels (silence when not set) and the outputs of the next Render.
    void SetInput(int32_t inChannel, const float* inSamples);
    float* Output(int32_t inChannel) { return mOutputs[static_cast<size_t>(inChannel)].data(); }
    // One block of inFrames samples through the render callback (outputs cleared first, unless
    // inClearOutputs is false); MIDI input consumed, transport advanced. No allocation. A block
    // longer than InstanceOptions::mMaxBlock throws std::length_error.
    void Render(int32_t inFrames, bool inClearOutputs = true);
    // One call of the render callback for several instances' blocks.
    static void RenderTogether(const std::vector<CInstance*>& inInstances, int32_t inFrames);
    // Fills the context for the next call (what Render does before calling back).
    void PrepareContext(int32_t inFrames, bool inClearOutputs);
    void FinishBlock(int32_t inFrames);
    AAX_CProcessProc ProcessProc() const { return mProcessProc; }

    // The host's own automation (a control surface, a lane): the value as the host stores it.
    AAX_Result SetParameter(const std::string& inId, double inValue);
    double GetParameter(const std::string& inId) const;
    std::vector<std::string> ParameterIds() const;

    // Chunks as a host saves them: id and the whole record.
    struct Chunk
    {
        AAX_CTypeID mId = 0;
        std::vector<char> mRecord;
    };
    // Every chunk; the first failing result (with outError), else AAX_SUCCESS.
    AAX_Result SaveChunks(std::vector<Chunk>& outChunks, std::string& outError);
    // Every chunk in order; the first failing result, else AAX_SUCCESS.
    AAX_Result RestoreChunks(const std::vector<Chunk>& inChunks);
    // A record of inReserved bytes (fSize set to it) filled by GetChunk.
    AAX_Result GetChunkRecord(AAX_CTypeID inId, uint32_t inReserved, std::vector<char>& outRecord);
    static AAX_SPlugInChunk& Record(std::vector<char>& ioRecord)
    {
        return *reinterpret_cast<AAX_SPlugInChunk*>(ioRecord.data());
    }

    // The GUI in a view container of the given type and native view.
    void OpenEditor(int32_t inContainerType, void* inNativeView);
    void CloseEditor();
    CViewContainer* Container() { return mContainer.get(); }
    AAX_Point ViewSize();
    void TimerWakeup();

    // What the instance's automation calls recorded: "touch 3", "set 3 0.5", "release 3".
    std::vector<std::string> AutomationEvents() const;
    void ClearAutomationEvents();
    int32_t Latency() const { return mLatency.load(); }
    int32_t BypassPacket() const { return mPorts[0].load(); }

    // AAX_IController
    AAX_Result GetSampleRate(float* outSampleRate) const override;
    AAX_Result GetInputStemFormat(AAX_EStemFormat* outStemFormat) const override;
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* outStemFormat) const override;
    AAX_Result SetSignalLatency(int32_t inNumSamples) override;
    AAX_Result PostPacket(AAX_CFieldIndex inField, const void* inData, uint32_t inSize) override;
    AAX_IAutomationDelegate* GetAutomationDelegate() override { return this; }
    // AAX_IAutomationDelegate: a value request is answered at once, as the host's echo.
    AAX_Result TouchParameter(AAX_CParamID inParameterId) override;
    AAX_Result PostSetValueRequest(AAX_CParamID inParameterId, double inNormalizedValue) override;
    AAX_Result ReleaseParameter(AAX_CParamID inParameterId) override;

private:
    CInstance() = default;
    void RecordAutomation(const std::string& inEvent);

    InstanceOptions mOptions;
    AAX_CProcessProc mProcessProc = nullptr;
    std::unique_ptr<AAX_IEffectParameters> mEffect;
    std::unique_ptr<AAX_IEffectGUI> mGUI;
    std::unique_ptr<CViewContainer> mContainer;
    CTransport mTransport;
    std::unique_ptr<CMidiNode> mMidiIn;
    std::unique_ptr<CMidiNode> mMidiOut;
    std::unique_ptr<CMidiNode> mTransportNode;
    std::array<void*, 16> mContext{};
    std::array<std::atomic<int32_t>, 16> mPorts{}; // data-in ports by field
    std::array<int32_t, 16> mPortPackets{};
    std::vector<std::unique_ptr<uint64_t[]>> mPrivateBlocks;
    int32_t mBufferSize = 0;
    float mSampleRate = 0.0f;
    std::vector<std::vector<float>> mInputs;
    std::vector<std::vector<float>> mOutputs;
    std::vector<const float*> mInputSources;
    std::vector<float*> mInputPointers;
    std::vector<float*> mOutputPointers;
    std::atomic<int32_t> mLatency{0};
    mutable std::mutex mAutomationMutex;
    std::vector<std::string> mAutomation;
};

// The text kv-aaxhost prints for a description.
std::string FormatDescription(const CCollection& inCollection);
} // namespace Talvesk::AAXHost
