/*
 * A small AAX host that loads a plug-in, writes down what it registers and runs its effects
 * without a real workstation. CModule binds the library's entry points; the collection, effect and
 * component descriptors log the registration calls and keep their arguments, and can be told to
 * refuse some. CInstance::Create turns one registered effect into a running instance by pointing
 * the context fields at buffers, ports and MIDI nodes the instance owns. Each render then prepares
 * that context, calls the algorithm and finishes the block, while the instance also serves as the
 * controller the effect calls back.
 */
#include "tools/aaxhost/AAXHost.h"

#include "basictools/platform/Platform.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace Talvesk::AAXHost
{
namespace
{
// Building a std::string from a null pointer is undefined, so a null argument of the plug-in shows
// up in the logs as "(null)".
std::string Text(const char* inText)
{
    return inText ? inText : "(null)";
}

// A stem format carries its channel count in the low 16 bits and an index above them; the stereo
// format gives 2.
constexpr int32_t kStemChannels(AAX_EStemFormat inStem)
{
    return static_cast<int32_t>(inStem & 0xFFFF);
}
} // namespace

// Only keeps the report and answers success; inFlags is stored but not acted on, so the process
// carries on after an assert.
AAX_Result CHostServices::HandleAssertFailure(const char* inFile, int32_t inLine,
                                              const char* inNote, int32_t inFlags) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    mReports.push_back({Text(inFile), inLine, Text(inNote), inFlags});
    return AAX_SUCCESS;
}

// Returns a copy made under the lock, so the caller can walk it while further asserts arrive.
std::vector<CHostServices::Report> CHostServices::Reports() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mReports;
}

void CHostServices::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mReports.clear();
}

// Appends without looking for an earlier entry, so a property added twice is kept twice, in call
// order.
AAX_CBoolean CPropertyMap::AddProperty(AAX_EProperty inProperty, AAX_CPropertyValue inValue)
{
    mLog.push_back("AddProperty " + std::to_string(inProperty) + " " + std::to_string(inValue));
    mProperties.emplace_back(inProperty, inValue);
    return 1;
}

// Logs the call, then compares its first word with mRefusedCall: "AddAudioIn 3" is refused when
// that is "AddAudioIn". A text without a space counts as a whole. The callers store their data
// before they come here, so a refused call still leaves its registration behind.
AAX_Result CComponentDescriptor::Record(const std::string& inCall)
{
    mLog.push_back(inCall);
    const std::string name = inCall.substr(0, inCall.find(' '));
    return name == mRefusedCall ? AAX_ERROR_NULL_OBJECT : AAX_SUCCESS;
}

// The entry in mFields is what CInstance::Create later reads to point this context field at the
// input channels; the log line is for the reader only.
AAX_Result CComponentDescriptor::AddAudioIn(AAX_CFieldIndex inField)
{
    mFields.push_back({FieldRegistration::kAudioIn, inField});
    return Record("AddAudioIn " + std::to_string(inField));
}

AAX_Result CComponentDescriptor::AddAudioOut(AAX_CFieldIndex inField)
{
    mFields.push_back({FieldRegistration::kAudioOut, inField});
    return Record("AddAudioOut " + std::to_string(inField));
}

AAX_Result CComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex inField)
{
    mFields.push_back({FieldRegistration::kBufferLength, inField});
    return Record("AddAudioBufferLength " + std::to_string(inField));
}

AAX_Result CComponentDescriptor::AddSampleRate(AAX_CFieldIndex inField)
{
    mFields.push_back({FieldRegistration::kSampleRate, inField});
    return Record("AddSampleRate " + std::to_string(inField));
}

AAX_Result CComponentDescriptor::AddDataInPort(AAX_CFieldIndex inField, uint32_t inPacketSize,
                                               AAX_EDataInPortType inPortType)
{
    // The packet size and port type are kept with the field, but Create wires the port by field
    // index alone and PostPacket takes only 4-byte packets.
    mFields.push_back(
        {FieldRegistration::kDataInPort, inField, static_cast<int32_t>(inPacketSize), inPortType});
    return Record("AddDataInPort " + std::to_string(inField) + " " + std::to_string(inPacketSize) +
                  " " + std::to_string(inPortType));
}

AAX_Result CComponentDescriptor::AddPrivateData(AAX_CFieldIndex inField, int32_t inDataSize,
                                                uint32_t inOptions)
{
    // inOptions goes into the log only; the size is kept because Create allocates the block from
    // it.
    mFields.push_back({FieldRegistration::kPrivateData, inField, inDataSize});
    return Record("AddPrivateData " + std::to_string(inField) + " " + std::to_string(inDataSize) +
                  " " + std::to_string(inOptions));
}

AAX_Result CComponentDescriptor::AddMIDINode(AAX_CFieldIndex inField, AAX_EMIDINodeType inNodeType,
                                             const char* inNodeName, uint32_t inChannelMask)
{
    // The 0 fills the size member, which has no use for a node. The node type matters later:
    // Create picks the input, output or transport node by it.
    mFields.push_back(
        {FieldRegistration::kMIDINode, inField, 0, inNodeType, Text(inNodeName), inChannelMask});
    return Record("AddMIDINode " + std::to_string(inField) + " " + std::to_string(inNodeType) +
                  " " + Text(inNodeName) + " " + std::to_string(inChannelMask));
}

// The component owns a single map. A second call frees the first one, so a pointer from an earlier
// call must not be used after it.
AAX_IPropertyMap* CComponentDescriptor::NewPropertyMap()
{
    mLog.push_back("NewPropertyMap");
    // Answers null on request, with the call already logged, to show how the plug-in copes with a
    // host that gives no map.
    if (!mGivePropertyMap)
        return nullptr;
    mProperties = std::make_unique<CPropertyMap>(mLog);
    return mProperties.get();
}

AAX_Result CComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc inProcessProc,
                                                       AAX_IPropertyMap* inProperties,
                                                       AAX_CInstanceInitProc inInstanceInitProc,
                                                       AAX_CBackgroundProc inBackgroundProc,
                                                       AAX_CProcPtrID* outProcId)
{
    mProcessProc = inProcessProc;
    // Only the map this component made is accepted; a pointer from elsewhere leaves
    // mProcessProperties null, though the log still says "properties".
    mProcessProperties = inProperties == mProperties.get() ? mProperties.get() : nullptr;
    if (outProcId)
        *outProcId = 1;
    // Spells out which arguments were given: a call with only a callback and a map reads
    // "AddProcessProc_Native proc properties null null".
    return Record(std::string("AddProcessProc_Native") + (inProcessProc ? " proc" : " null") +
                  (inProperties ? " properties" : " null") +
                  (inInstanceInitProc ? " init" : " null") +
                  (inBackgroundProc ? " background" : " null"));
}

// The effect keeps ownership of the component. The list holds unique_ptrs, so the pointer given
// out stays valid when more components make the list grow.
AAX_IComponentDescriptor* CEffectDescriptor::NewComponentDescriptor()
{
    mLog.push_back("NewComponentDescriptor");
    if (!mGiveComponent)
        return nullptr;
    mComponents.push_back(std::make_unique<CComponentDescriptor>(mLog));
    // Passes the effect's settings down at creation; changing them on the effect later does not
    // reach components that already exist.
    mComponents.back()->mGivePropertyMap = mGivePropertyMap;
    mComponents.back()->mRefusedCall = mRefusedCall;
    return mComponents.back().get();
}

AAX_Result CEffectDescriptor::AddName(const char* inName)
{
    mLog.push_back("AddName " + Text(inName));
    mName = Text(inName);
    // The name has been stored by now, so a refusal changes the answer but not the record.
    return mRefusedCall == "AddName" ? AAX_ERROR_NULL_OBJECT : AAX_SUCCESS;
}

AAX_Result CEffectDescriptor::AddCategory(uint32_t inCategory)
{
    mLog.push_back("AddCategory " + std::to_string(inCategory));
    mCategories.push_back(inCategory);
    return mRefusedCall == "AddCategory" ? AAX_ERROR_NULL_OBJECT : AAX_SUCCESS;
}

// Creating a component is not enough: only those handed in here reach mAddedComponents, where
// Create and FormatDescription look. A pointer this effect did not make is logged but not added.
AAX_Result CEffectDescriptor::AddComponent(AAX_IComponentDescriptor* inComponent)
{
    mLog.push_back("AddComponent");
    for (auto& component : mComponents)
        if (component.get() == inComponent)
            mAddedComponents.push_back(component.get());
    return mRefusedCall == "AddComponent" ? AAX_ERROR_NULL_OBJECT : AAX_SUCCESS;
}

AAX_Result CEffectDescriptor::AddProcPtr(void* inProcPtr, AAX_CProcPtrID inProcId)
{
    mLog.push_back("AddProcPtr " + std::to_string(inProcId));
    // A second pointer for the same identifier replaces the first. Create finds the factories for
    // the effect parameters and the GUI in this map.
    mProcs[inProcId] = inProcPtr;
    return mRefusedCall == "AddProcPtr" ? AAX_ERROR_NULL_OBJECT : AAX_SUCCESS;
}

// Like NewComponentDescriptor one level up: the collection owns the descriptor and copies its
// settings into it, so they have to be chosen before the plug-in describes itself.
AAX_IEffectDescriptor* CCollection::NewDescriptor()
{
    mLog.push_back("NewDescriptor");
    if (!mGiveDescriptor)
        return nullptr;
    mDescriptors.push_back(std::make_unique<CEffectDescriptor>(mLog));
    CEffectDescriptor& descriptor = *mDescriptors.back();
    descriptor.mGiveComponent = mGiveComponent;
    descriptor.mGivePropertyMap = mGivePropertyMap;
    descriptor.mRefusedCall = mRefusedCall;
    return &descriptor;
}

// Files the descriptor under its effect id if this collection made it; a repeated id replaces the
// earlier entry. The answer is mAddEffectResult in every case.
AAX_Result CCollection::AddEffect(const char* inEffectId, AAX_IEffectDescriptor* inDescriptor)
{
    mLog.push_back("AddEffect " + Text(inEffectId));
    for (auto& descriptor : mDescriptors)
        if (descriptor.get() == inDescriptor)
            mEffects[Text(inEffectId)] = descriptor.get();
    return mAddEffectResult;
}

AAX_Result CCollection::SetManufacturerName(const char* inName)
{
    mLog.push_back("SetManufacturerName " + Text(inName));
    mManufacturer = Text(inName);
    return AAX_SUCCESS;
}

AAX_Result CCollection::AddPackageName(const char* inName)
{
    mLog.push_back("AddPackageName " + Text(inName));
    // Names pile up in call order, while SetPackageVersion keeps just the last version.
    mPackageNames.push_back(Text(inName));
    return AAX_SUCCESS;
}

AAX_Result CCollection::SetPackageVersion(uint32_t inVersion)
{
    mLog.push_back("SetPackageVersion " + std::to_string(inVersion));
    mPackageVersion = inVersion;
    return AAX_SUCCESS;
}

// Opens the library, binds its seven entry points and runs ACFStartup. On failure the result is
// null and outError says which step went wrong.
std::unique_ptr<CModule> CModule::Load(const std::string& inPath, std::string& outError)
{
    std::unique_ptr<CModule> module(new CModule());
    module->mHandle = Platform::OpenLibrary(inPath, outError);
    if (!module->mHandle)
    {
        outError = "cannot load " + inPath + ": " + outError;
        return nullptr;
    }
    // Casts the symbol to the type of the member it is stored in, so the member's declaration has
    // to match the exported function. Only the first missing export is written to outError.
    auto bind = [&](const char* inName, auto& outProc)
    {
        std::string error;
        outProc = reinterpret_cast<std::remove_reference_t<decltype(outProc)>>(
            Platform::FindSymbol(module->mHandle, inName, error));
        if (!outProc && outError.empty())
            outError = inPath + " does not export " + inName;
        return outProc != nullptr;
    };
    // bind writes a message only into an empty outError, so text left by the caller or by opening
    // the library would hide the name of the missing export.
    outError.clear();
    bool bound = bind("ACFStartup", module->mStartup);
    // bind stands to the left of &&, so it runs even after an earlier one has failed.
    bound = bind("ACFShutdown", module->mShutdown) && bound;
    bound = bind("ACFRegisterPlugin", module->mRegisterPlugin) && bound;
    bound = bind("ACFRegisterComponent", module->mRegisterComponent) && bound;
    bound = bind("ACFGetClassFactory", module->mGetClassFactory) && bound;
    bound = bind("ACFCanUnloadNow", module->mCanUnloadNow) && bound;
    bound = bind("ACFGetSDKVersion", module->mGetSDKVersion) && bound;
    if (!bound)
    {
        Platform::CloseLibrary(module->mHandle);
        module->mHandle = nullptr;
        return nullptr;
    }
    // The plug-in receives the address of a member of the module. The module lives on the heap, so
    // that address stays the same when the unique_ptr is moved to the caller.
    if (module->mStartup(&module->mHostServices) != AAX_SUCCESS)
    {
        outError = "ACFStartup of " + inPath + " failed";
        return nullptr;
    }
    return module;
}

CModule::~CModule()
{
    // ACFShutdown is code inside the library, so it has to run before the library is closed.
    if (mShutdown)
        mShutdown();
    if (mHandle)
        Platform::CloseLibrary(mHandle);
}

AAX_Result CTransport::GetCurrentTempo(double* outBeatsPerMinute) const
{
    *outBeatsPerMinute = mTempo;
    return AAX_SUCCESS;
}

AAX_Result CTransport::GetCurrentMeter(int32_t* outNumerator, int32_t* outDenominator) const
{
    *outNumerator = mNumerator;
    *outDenominator = mDenominator;
    return AAX_SUCCESS;
}

AAX_Result CTransport::IsTransportPlaying(bool* outIsPlaying) const
{
    *outIsPlaying = mPlaying;
    return AAX_SUCCESS;
}

AAX_Result CTransport::GetCurrentTickPosition(int64_t* outTicks) const
{
    // The position follows from mSampleLocation, which FinishBlock moves on, so ticks and samples
    // cannot drift apart.
    return GetCustomTickPosition(outTicks, mSampleLocation);
}

AAX_Result CTransport::GetCurrentNativeSampleLocation(int64_t* outSampleLocation) const
{
    *outSampleLocation = mSampleLocation;
    return AAX_SUCCESS;
}

AAX_Result CTransport::GetCustomTickPosition(int64_t* outTicks, int64_t inSampleLocation) const
{
    // Samples become seconds, then quarter notes, at 960000 ticks each. At 44100 Hz and 120 beats
    // per minute, sample 22050 is 0.5 s, one quarter, so 960000 ticks. The cast drops any
    // fraction, and mSampleRate must not be 0.
    const double quarters = static_cast<double>(inSampleLocation) / mSampleRate * mTempo / 60.0;
    *outTicks = static_cast<int64_t>(quarters * 960000.0);
    return AAX_SUCCESS;
}

CMidiNode::CMidiNode(CTransport* inTransport) : mTransport(inTransport)
{
    // Both lists get their full size here, so that posting a packet does not allocate. mStream
    // keeps a raw pointer into mPackets, which therefore must not be resized later.
    mPackets.resize(kCapacity);
    mPosted.resize(kCapacity);
    mStream.mBuffer = mPackets.data();
}

AAX_Result CMidiNode::PostMIDIPacket(AAX_CMidiPacket* inPacket)
{
    // The atomic increment gives each caller a slot of its own, so two threads do not write the
    // same packet. The count runs on past kCapacity, but packets beyond it are dropped and the
    // answer is still success.
    const size_t slot = mPostedCount.fetch_add(1);
    if (inPacket && slot < kCapacity)
        mPosted[slot] = *inPacket;
    return AAX_SUCCESS;
}

void CMidiNode::Queue(const AAX_CMidiPacket& inPacket)
{
    // A packet that no longer fits is dropped without a sign to the caller; FinishBlock makes room
    // again by clearing the input.
    if (mStream.mBufferSize < kCapacity)
        mPackets[mStream.mBufferSize++] = inPacket;
}

// Meant for the time between blocks: PostMIDIPacket counts a slot before it copies the packet in,
// so a poster still at work could leave a slot unfinished.
std::vector<AAX_CMidiPacket> CMidiNode::TakePosted()
{
    // Resets the count so that the next packet goes to slot 0, and cuts it to kCapacity because
    // dropped packets were counted too.
    const size_t count = std::min(mPostedCount.exchange(0), kCapacity);
    return {mPosted.begin(), mPosted.begin() + static_cast<std::ptrdiff_t>(count)};
}

AAX_Result CViewContainer::GetModifiers(uint32_t* outModifiers)
{
    if (outModifiers)
        *outModifiers = mModifiers;
    return AAX_SUCCESS;
}

// Accepts any size and keeps the history of requests; no native view is resized here.
AAX_Result CViewContainer::SetViewSize(AAX_Point& inSize)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSizes.push_back(inSize);
    return AAX_SUCCESS;
}

// Shared by the three mouse handlers, which leave out the modifiers, so an event reads like "down"
// followed by the parameter id.
void CViewContainer::Record(const char* inKind, AAX_CParamID inParameterId)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mEvents.push_back(std::string(inKind) + " " + Text(inParameterId));
}

AAX_Result CViewContainer::HandleParameterMouseDown(AAX_CParamID inParameterId, uint32_t)
{
    Record("down", inParameterId);
    return AAX_SUCCESS;
}

AAX_Result CViewContainer::HandleParameterMouseDrag(AAX_CParamID inParameterId, uint32_t)
{
    Record("drag", inParameterId);
    return AAX_SUCCESS;
}

AAX_Result CViewContainer::HandleParameterMouseUp(AAX_CParamID inParameterId, uint32_t)
{
    Record("up", inParameterId);
    return AAX_SUCCESS;
}

std::vector<std::string> CViewContainer::Events() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mEvents;
}

std::vector<AAX_Point> CViewContainer::Sizes() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSizes;
}

// Works in a fixed order: buffers, effect object, context fields, Initialize, then the GUI. A
// missing factory or algorithm, or a factory that creates nothing, gives null and a text in
// outError.
std::unique_ptr<CInstance> CInstance::Create(const CEffectDescriptor& inEffect,
                                             const InstanceOptions& inOptions,
                                             std::string& outError)
{
    const auto parametersProc = inEffect.mProcs.find(kAAX_ProcPtrID_Create_EffectParameters);
    // Only the first added component is looked at; further ones are not run by an instance.
    if (parametersProc == inEffect.mProcs.end() || !parametersProc->second ||
        inEffect.mAddedComponents.empty() || !inEffect.mAddedComponents.front()->mProcessProc)
    {
        outError = "the effect has no effect-parameters factory or no algorithm";
        return nullptr;
    }
    const CComponentDescriptor& component = *inEffect.mAddedComponents.front();
    std::unique_ptr<CInstance> instance(new CInstance());
    instance->mOptions = inOptions;
    instance->mProcessProc = component.mProcessProc;
    instance->mSampleRate = inOptions.mSampleRate;
    instance->mTransport.mSampleRate = inOptions.mSampleRate;
    // The nodes keep a pointer to the instance's own transport, so tempo or position set there is
    // seen through all three.
    instance->mMidiIn = std::make_unique<CMidiNode>(&instance->mTransport);
    instance->mMidiOut = std::make_unique<CMidiNode>(&instance->mTransport);
    instance->mTransportNode = std::make_unique<CMidiNode>(&instance->mTransport);

    const auto inputs = static_cast<size_t>(kStemChannels(inOptions.mInputStem));
    const auto outputs = static_cast<size_t>(kStemChannels(inOptions.mOutputStem));
    const auto block = static_cast<size_t>(inOptions.mMaxBlock);
    instance->mInputs.assign(inputs, std::vector<float>(block, 0.0f));
    instance->mOutputs.assign(outputs, std::vector<float>(block, 0.0f));
    instance->mInputSources.assign(inputs, nullptr);
    // The context will hold the address of these pointer arrays, not of the samples. They get
    // their final size now and must not be resized; PrepareContext only replaces their elements.
    instance->mInputPointers.assign(inputs, nullptr);
    instance->mOutputPointers.assign(outputs, nullptr);

    auto create = reinterpret_cast<AAX_CCreateEffectParametersProc>(parametersProc->second);
    instance->mEffect.reset(create());
    if (!instance->mEffect)
    {
        outError = "the effect-parameters factory created nothing";
        return nullptr;
    }
    for (const FieldRegistration& field : component.mFields)
    {
        // A field outside 0 to 15 gets no context slot and is passed over.
        if (field.mField < 0 || field.mField >= static_cast<AAX_CFieldIndex>(16))
            continue;
        void*& slot = instance->mContext[static_cast<size_t>(field.mField)];
        switch (field.mKind)
        {
        case FieldRegistration::kAudioIn:
            slot = instance->mInputPointers.data();
            break;
        case FieldRegistration::kAudioOut:
            slot = instance->mOutputPointers.data();
            break;
        case FieldRegistration::kBufferLength:
            slot = &instance->mBufferSize;
            break;
        case FieldRegistration::kSampleRate:
            slot = &instance->mSampleRate;
            break;
        case FieldRegistration::kDataInPort:
            // Points at the copy of the port value that PrepareContext refreshes, not at the
            // atomic that PostPacket writes.
            slot = &instance->mPortPackets[static_cast<size_t>(field.mField)];
            break;
        case FieldRegistration::kPrivateData:
        {
            // Rounds up to whole 8-byte words and adds one: 20 bytes give 27 / 8 + 1 = 4 words.
            // Size 0, or a negative one, still gives one word, so the slot has real memory behind
            // it. make_unique sets the words to zero.
            const size_t words = (static_cast<size_t>(std::max(field.mSize, 0)) + 7) / 8 + 1;
            instance->mPrivateBlocks.push_back(std::make_unique<uint64_t[]>(words));
            slot = instance->mPrivateBlocks.back().get();
            // The effect fills its private block here, before its Initialize has been called.
            instance->mEffect->ResetFieldData(field.mField, slot,
                                              static_cast<uint32_t>(std::max(field.mSize, 0)));
            break;
        }
        case FieldRegistration::kMIDINode:
            // Any type other than local input and local output gets the transport node.
            slot = field.mType == AAX_eMIDINodeType_LocalInput    ? instance->mMidiIn.get()
                   : field.mType == AAX_eMIDINodeType_LocalOutput ? instance->mMidiOut.get()
                                                                  : instance->mTransportNode.get();
            break;
        }
    }
    // The effect may call back into the instance from here, for example to report latency or post
    // packets, so the context and ports have to be ready first.
    instance->mEffect->Initialize(instance.get());
    const auto guiProc = inEffect.mProcs.find(kAAX_ProcPtrID_Create_EffectGUI);
    // The editor is optional: without the option, a factory or a created object, the instance is
    // still returned and the editor methods do nothing.
    if (inOptions.mWithGUI && guiProc != inEffect.mProcs.end() && guiProc->second)
    {
        instance->mGUI.reset(reinterpret_cast<AAX_CCreateEffectGUIProc>(guiProc->second)());
        if (instance->mGUI)
            instance->mGUI->Initialize(instance->mEffect.get());
    }
    return instance;
}

// Takes things down in reverse. The GUI was initialised with the effect and goes first; the effect
// is then uninitialised while the instance, its controller, is still whole.
CInstance::~CInstance()
{
    if (mGUI)
    {
        CloseEditor();
        mGUI->Uninitialize();
        mGUI.reset();
    }
    if (mEffect)
    {
        mEffect->Uninitialize();
        mEffect.reset();
    }
}

void CInstance::QueueMidi(uint32_t inTimestamp, uint8_t inStatus, uint8_t inData1, uint8_t inData2,
                          uint32_t inLength, bool inImmediate)
{
    // Starts zeroed, so data bytes not set below stay 0. A note-on for key 60 at velocity 100 is
    // status 0x90, data 60 and 100, length 3.
    AAX_CMidiPacket packet{};
    packet.mTimestamp = inTimestamp;
    packet.mLength = inLength;
    packet.mData[0] = inStatus;
    packet.mData[1] = inData1;
    packet.mData[2] = inData2;
    packet.mIsImmediate = inImmediate ? 1 : 0;
    mMidiIn->Queue(packet);
}

// Keeps the pointer, not the samples: the caller's buffer must live through the renders that use
// it and hold at least as many samples as they ask for. Null returns the channel to the instance's
// own buffer; an unknown channel is ignored.
void CInstance::SetInput(int32_t inChannel, const float* inSamples)
{
    if (inChannel >= 0 && static_cast<size_t>(inChannel) < mInputSources.size())
        mInputSources[static_cast<size_t>(inChannel)] = inSamples;
}

// Brings everything the context points at up to date for one block. A length below 0 or above
// mMaxBlock throws before anything has changed.
void CInstance::PrepareContext(int32_t inFrames, bool inClearOutputs)
{
    if (inFrames < 0 || inFrames > mOptions.mMaxBlock)
        throw std::length_error("a block of " + std::to_string(inFrames) +
                                " samples does not fit the instance's buffers");
    mBufferSize = inFrames;
    for (size_t c = 0; c < mInputPointers.size(); ++c)
        mInputPointers[c] =
            mInputSources[c] ? const_cast<float*>(mInputSources[c]) : mInputs[c].data();
    for (size_t c = 0; c < mOutputPointers.size(); ++c)
    {
        mOutputPointers[c] = mOutputs[c].data();
        // Clears just the frames of this block. Without clearing, the old samples stay, which
        // shows whether the algorithm really writes its outputs.
        if (inClearOutputs)
            std::fill(mOutputs[c].begin(), mOutputs[c].begin() + inFrames, 0.0f);
    }
    // Takes one snapshot of the ports, so a value posted during the block is first seen in the
    // next one. The acquire pairs with the release in PostPacket.
    for (size_t f = 0; f < mPorts.size(); ++f)
        mPortPackets[f] = mPorts[f].load(std::memory_order_acquire);
}

// Queued MIDI lasts for one block. The sample location moves on by inFrames whether or not
// mPlaying is set.
void CInstance::FinishBlock(int32_t inFrames)
{
    mMidiIn->ClearInput();
    mTransport.mSampleLocation += inFrames;
}

void CInstance::Render(int32_t inFrames, bool inClearOutputs)
{
    PrepareContext(inFrames, inClearOutputs);
    void* contexts[1] = {mContext.data()};
    // The algorithm takes a range of contexts, begin and end, so a single instance is a range of
    // one.
    mProcessProc(contexts, contexts + 1);
    FinishBlock(inFrames);
}

// Renders several instances in one call of the algorithm. The first instance's callback serves
// them all, so they must come from the same effect, and inFrames must fit each of them. Instances
// after the sixteenth are not rendered, and an empty list does nothing.
void CInstance::RenderTogether(const std::vector<CInstance*>& inInstances, int32_t inFrames)
{
    void* contexts[16] = {};
    const size_t count = std::min<size_t>(inInstances.size(), 16);
    for (size_t i = 0; i < count; ++i)
    {
        inInstances[i]->PrepareContext(inFrames, true);
        contexts[i] = inInstances[i]->mContext.data();
    }
    if (count > 0)
        inInstances[0]->mProcessProc(contexts, contexts + count);
    for (size_t i = 0; i < count; ++i)
        inInstances[i]->FinishBlock(inFrames);
}

// Goes straight to the effect and leaves no automation event, unlike PostSetValueRequest.
AAX_Result CInstance::SetParameter(const std::string& inId, double inValue)
{
    return mEffect->UpdateParameterNormalizedValue(inId.c_str(), inValue,
                                                   AAX_eUpdateSource_Parameter);
}

double CInstance::GetParameter(const std::string& inId) const
{
    // Lies outside the normalized range of 0 to 1, so a result of -1 means the effect wrote no
    // value.
    double value = -1.0;
    mEffect->GetParameterNormalizedValue(inId.c_str(), &value);
    return value;
}

std::vector<std::string> CInstance::ParameterIds() const
{
    std::vector<std::string> ids;
    for (int32_t i = 0; i < mEffect->GetNumberOfParameters(); ++i)
        ids.emplace_back(mEffect->GetParameterByIndex(i)->Identifier());
    return ids;
}

AAX_Result CInstance::GetChunkRecord(AAX_CTypeID inId, uint32_t inReserved,
                                     std::vector<char>& outRecord)
{
    // Zero-filled and at least as large as the chunk header, so that the header fields below can
    // be written even when inReserved is 0.
    outRecord.assign(std::max<uint32_t>(inReserved, sizeof(AAX_SPlugInChunk)), 0);
    AAX_SPlugInChunk& record = Record(outRecord);
    record.fSize = static_cast<int32_t>(inReserved);
    record.fChunkID = inId;
    const AAX_Result result = mEffect->GetChunk(inId, &record);
    // Trims the record to the size the effect reports, but not below the header. A negative size
    // or one larger than the buffer is not followed, and the buffer keeps its length.
    if (result == AAX_SUCCESS && record.fSize >= 0 &&
        static_cast<size_t>(record.fSize) <= outRecord.size())
        outRecord.resize(
            std::max<size_t>(static_cast<size_t>(record.fSize), sizeof(AAX_SPlugInChunk)));
    return result;
}

// Asks for each chunk's id, then its size, then its data. The first failure ends the work, and the
// chunks read before it stay in outChunks.
AAX_Result CInstance::SaveChunks(std::vector<Chunk>& outChunks, std::string& outError)
{
    outChunks.clear();
    int32_t count = 0;
    if (const AAX_Result result = mEffect->GetNumberOfChunks(&count); result != AAX_SUCCESS)
    {
        outError = "GetNumberOfChunks failed";
        return result;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        Chunk chunk;
        uint32_t size = 0;
        AAX_Result result = mEffect->GetChunkIDFromIndex(i, &chunk.mId);
        if (result == AAX_SUCCESS)
            result = mEffect->GetChunkSize(chunk.mId, &size);
        if (result == AAX_SUCCESS)
            result = GetChunkRecord(chunk.mId, size, chunk.mRecord);
        if (result != AAX_SUCCESS)
        {
            outError = "chunk " + std::to_string(i) + ": result " + std::to_string(result);
            return result;
        }
        outChunks.push_back(std::move(chunk));
    }
    return AAX_SUCCESS;
}

// Offers every chunk to the effect even after one has failed, and returns the first error. The
// records are passed on as they are, so each must hold at least a full chunk header, as those from
// SaveChunks do.
AAX_Result CInstance::RestoreChunks(const std::vector<Chunk>& inChunks)
{
    AAX_Result first = AAX_SUCCESS;
    for (const Chunk& chunk : inChunks)
    {
        const AAX_Result result = mEffect->SetChunk(
            chunk.mId, reinterpret_cast<const AAX_SPlugInChunk*>(chunk.mRecord.data()));
        if (first == AAX_SUCCESS)
            first = result;
    }
    return first;
}

void CInstance::OpenEditor(int32_t inContainerType, void* inNativeView)
{
    if (!mGUI)
        return;
    // Detaches the GUI from its old container before that one is destroyed by the assignment
    // below.
    CloseEditor();
    mContainer = std::make_unique<CViewContainer>(inContainerType, inNativeView);
    mGUI->SetViewContainer(mContainer.get());
}

void CInstance::CloseEditor()
{
    // The GUI has been given a raw pointer to the container, so it is told to let go before the
    // container is freed. With no open editor the GUI is not called.
    if (mGUI && mContainer)
        mGUI->SetViewContainer(nullptr);
    mContainer.reset();
}

AAX_Point CInstance::ViewSize()
{
    AAX_Point size;
    if (mGUI)
        mGUI->GetViewSize(&size);
    return size;
}

void CInstance::TimerWakeup()
{
    if (mGUI)
        mGUI->TimerWakeup();
}

// Touch, set and release events share this list, so their order shows whether the effect wraps its
// changes correctly.
void CInstance::RecordAutomation(const std::string& inEvent)
{
    std::lock_guard<std::mutex> lock(mAutomationMutex);
    mAutomation.push_back(inEvent);
}

std::vector<std::string> CInstance::AutomationEvents() const
{
    std::lock_guard<std::mutex> lock(mAutomationMutex);
    return mAutomation;
}

void CInstance::ClearAutomationEvents()
{
    std::lock_guard<std::mutex> lock(mAutomationMutex);
    mAutomation.clear();
}

// The rate is written even when mSampleRateResult is an error, which lets a test play a host whose
// query fails.
AAX_Result CInstance::GetSampleRate(float* outSampleRate) const
{
    *outSampleRate = mOptions.mSampleRate;
    return mOptions.mSampleRateResult;
}

AAX_Result CInstance::GetInputStemFormat(AAX_EStemFormat* outStemFormat) const
{
    *outStemFormat = mOptions.mInputStem;
    return AAX_SUCCESS;
}

AAX_Result CInstance::GetOutputStemFormat(AAX_EStemFormat* outStemFormat) const
{
    *outStemFormat = mOptions.mOutputStem;
    return AAX_SUCCESS;
}

AAX_Result CInstance::SetSignalLatency(int32_t inNumSamples)
{
    // Relaxed order is enough, as the number stands alone and no other data is handed over with
    // it.
    mLatency.store(inNumSamples, std::memory_order_relaxed);
    return AAX_SUCCESS;
}

// Takes nothing but 4-byte packets for an existing port; anything else is an error. A port holds
// one value, so of several packets posted between two blocks the algorithm sees the last.
AAX_Result CInstance::PostPacket(AAX_CFieldIndex inField, const void* inData, uint32_t inSize)
{
    if (inField < 0 || inField >= static_cast<AAX_CFieldIndex>(mPorts.size()) || !inData ||
        inSize != sizeof(int32_t))
        return AAX_ERROR_NULL_OBJECT;
    int32_t value = 0;
    // Copies the bytes because inData comes without a promise of alignment for an int32_t.
    std::memcpy(&value, inData, sizeof(value));
    mPorts[static_cast<size_t>(inField)].store(value, std::memory_order_release);
    return AAX_SUCCESS;
}

AAX_Result CInstance::TouchParameter(AAX_CParamID inParameterId)
{
    RecordAutomation("touch " + Text(inParameterId));
    return AAX_SUCCESS;
}

// Logs the request and applies it at once on the calling thread, so the effect is entered again
// before this call returns. The text has the stream's six significant digits (0.123456789 reads
// 0.123457), while the effect gets the full value.
AAX_Result CInstance::PostSetValueRequest(AAX_CParamID inParameterId, double inNormalizedValue)
{
    std::ostringstream event;
    event << "set " << Text(inParameterId) << " " << inNormalizedValue;
    RecordAutomation(event.str());
    return mEffect->UpdateParameterNormalizedValue(inParameterId, inNormalizedValue,
                                                   AAX_eUpdateSource_Parameter);
}

AAX_Result CInstance::ReleaseParameter(AAX_CParamID inParameterId)
{
    RecordAutomation("release " + Text(inParameterId));
    return AAX_SUCCESS;
}

// Turns the record of a described plug-in into text. Effects that were created but not passed to
// AddEffect do not appear, and the package version is printed only beside a package name.
std::string FormatDescription(const CCollection& inCollection)
{
    std::ostringstream out;
    out << "Manufacturer: " << inCollection.mManufacturer << "\n";
    for (const std::string& name : inCollection.mPackageNames)
        out << "Package: " << name << " version " << inCollection.mPackageVersion << "\n";
    for (const auto& [id, effect] : inCollection.mEffects)
    {
        out << "Effect " << id << "\n  name: " << effect->mName << "\n";
        // Categories are bit masks and read better in hex; std::dec switches back, or the numbers
        // further down would come out in hex too.
        for (uint32_t category : effect->mCategories)
            out << "  category: 0x" << std::hex << category << std::dec << "\n";
        for (const CComponentDescriptor* component : effect->mAddedComponents)
        {
            out << "  algorithm: " << component->mFields.size() << " fields"
                << (component->mProcessProc ? ", native render callback" : "") << "\n";
            if (component->mProperties)
                for (const auto& [property, value] : component->mProperties->mProperties)
                    out << "    property " << property << " = " << value << "\n";
        }
        for (const auto& [procId, proc] : effect->mProcs)
            out << "  factory " << procId << (proc ? "" : " (null)") << "\n";
    }
    return out.str();
}
} // namespace Talvesk::AAXHost
