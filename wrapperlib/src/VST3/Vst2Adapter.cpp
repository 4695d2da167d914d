/*
 * Lets a VST2 host run a VST3 plug-in: one adapter owns the component and controller and shows
 * them as an AEffect whose C entry points lead back to it. Open builds everything in stages and
 * Close undoes it, also after a half-finished open. Parameter values live in one atomic array
 * indexed by VST2 parameter number; host calls and controller edits both write there and mark the
 * index for the side that still has to hear of it. Values that arrive on the audio thread reach
 * the controller at a later call from another thread. Two free functions wrap and check the VST2
 * bank form of the state.
 */
#include "wrapperlib/src/VST3/Vst2Adapter.h"

#include "wrapperlib/src/VST3/HostCallGuard.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/VST3/Vst2AdapterInstance.h"
#include "wrapperlib/src/VST3/Vst2StateChunk.h"
#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"

#include "basictools/log/CLog.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Talvesk::WrapperLib
{
namespace Vst2AdapterDetail
{
namespace
{
// Appends the most significant byte first whatever the machine's own byte order: 152 becomes 00 00
// 00 98 in hexadecimal.
void PutBigEndian(std::string& ioOut, uint32_t inValue)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        ioOut += static_cast<char>((inValue >> shift) & 0xFF);
}

// The caller must know that four bytes exist from inAt on; there is no range check here.
uint32_t GetBigEndian(std::string_view inBytes, size_t inAt)
{
    uint32_t value = 0;
    // The cast to unsigned char matters: a plain char of 98 hexadecimal may be negative, and its
    // sign bits would then overwrite the bytes gathered before it.
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(inBytes[inAt + i]);
    return value;
}

// The SDK string converts itself in place, so text8 gives the UTF-8 form only after toMultiByte. A
// null result becomes an empty text, because std::string must not be built from null.
std::string ToUtf8(const TChar* inText)
{
    String text(inText);
    text.toMultiByte(kCP_Utf8);
    return text.text8() ? std::string(text.text8()) : std::string();
}

// Copies a text into a host buffer of inSize bytes, always terminated.
void CopyText(void* outBuffer, const std::string& inText, int32 inSize)
{
    if (!outBuffer || inSize <= 0)
        return;
    auto* out = static_cast<char*>(outBuffer);
    // One byte is kept for the terminator: with a size of 8, a text of ten bytes gives seven bytes
    // and a zero at index 7.
    const size_t length = std::min(inText.size(), static_cast<size_t>(inSize - 1));
    std::memcpy(out, inText.data(), length);
    out[length] = 0;
}

bool IsFinite(float inValue)
{
    return std::isfinite(inValue);
}

// The VST2 vendor version from a dotted version text: major, minor and patch as decimal
// places of thousands, hundreds and tens.
int32 VendorVersion(const char8* inText)
{
    int parts[3] = {0, 0, 0};
    int index = 0;
    for (const char8* c = inText; *c && index < 3; ++c)
    {
        // Each part stops at 9 so that it can't spill into the next decimal place: "1.12.3" gives
        // 1, 9 and 3, thus 1930, and "2.0.1" gives 2010. A fourth part is ignored, and any other
        // character ends the reading with what was found so far, so "1.2b3" gives 1200.
        if (*c == '.')
            ++index;
        else if (*c >= '0' && *c <= '9')
            parts[index] = std::min(parts[index] * 10 + (*c - '0'), 9);
        else
            break;
    }
    return parts[0] * 1000 + parts[1] * 100 + parts[2] * 10;
}
} // namespace

// The pointer is loaded once, so the test and the call see the same adapter. Without an adapter
// the notification is dropped and still answered as ok; the other three methods do the same.
tresult CComponentHandler::beginEdit(ParamID inId)
{
    if (auto* adapter = mAdapter.load())
        adapter->OnBeginEdit(inId);
    return kResultOk;
}

tresult CComponentHandler::performEdit(ParamID inId, ParamValue inValue)
{
    if (auto* adapter = mAdapter.load())
        adapter->OnPerformEdit(inId, inValue);
    return kResultOk;
}

tresult CComponentHandler::endEdit(ParamID inId)
{
    if (auto* adapter = mAdapter.load())
        adapter->OnEndEdit(inId);
    return kResultOk;
}

// The answer is ok for every flag, also for those that OnRestart does nothing about.
tresult CComponentHandler::restartComponent(int32 inFlags)
{
    if (auto* adapter = mAdapter.load())
        adapter->OnRestart(inFlags);
    return kResultOk;
}

// Sets only what is known without the plug-in: the entry points and the identity. The channel,
// parameter and program counts, the flags and the latency follow in Open.
CVst2Adapter::CVst2Adapter(Vst2::audioMasterCallback inHost, int32 inVst2Id)
    : mHost(inHost), mVst2Id(inVst2Id)
{
    mEffect.magic = Vst2::kEffectMagic;
    mEffect.dispatcher = &DispatcherProc;
    mEffect.process = &ProcessAccumulatingProc;
    mEffect.setParameter = &SetParameterProc;
    mEffect.getParameter = &GetParameterProc;
    mEffect.processReplacing = &ProcessReplacingProc;
    mEffect.processDoubleReplacing = &ProcessDoubleProc;
    mEffect.ioRatio = 1.0f;
    mEffect.object = this;
    mEffect.uniqueID = inVst2Id;
}

CVst2Adapter::~CVst2Adapter() = default;

// Returns null when the open fails or throws, and inOnClosed is not called in that case. The
// adapter pointer lives outside the guarded call so that it can still be closed and deleted after
// an exception.
AEffect* CVst2Adapter::Create(IPluginFactory* inFactory, const TUID inCid, int32 inVst2Id,
                              Vst2::audioMasterCallback inHost, void (*inOnClosed)())
{
    CVst2Adapter* adapter = nullptr;
    AEffect* const effect =
        GuardHostCall("VST2 open", static_cast<AEffect*>(nullptr),
                      [&]() -> AEffect*
                      {
                          adapter = new CVst2Adapter(inHost, inVst2Id);
                          adapter->mOnClosed = inOnClosed;
                          if (!adapter->Open(inFactory, inCid))
                          {
                              // Setting the pointer to null after the delete keeps the clean-up
                              // below from deleting the adapter again. If this Close throws, the
                              // pointer is still set and that clean-up takes over.
                              adapter->Close();
                              delete adapter;
                              adapter = nullptr;
                              return nullptr;
                          }
                          // Set last: until then CallHost answers 0, so whatever the plug-in
                          // reports while it opens does not reach a host that has not yet been
                          // given the effect.
                          adapter->mReady = true;
                          return &adapter->mEffect;
                      });
    if (effect == nullptr && adapter != nullptr)
    {
        // The open threw half-way: what it opened is closed before the adapter goes.
        GuardHostCall("VST2 close after a failed open", false,
                      [&]
                      {
                          adapter->Close();
                          return true;
                      });
        // Outside the guarded call, so the adapter is freed even when its Close throws.
        delete adapter;
    }
    return effect;
}

// A false return leaves the stages done so far in place; Create then calls Close, which undoes
// just those. Each stage therefore records its success, in a pointer or a flag, before the next
// one starts.
bool CVst2Adapter::Open(IPluginFactory* inFactory, const TUID inCid)
{
    mFactory = inFactory;
    const FUnknownPtr<IPluginFactory2> factory2(inFactory);
    PFactoryInfo factoryInfo;
    if (inFactory->getFactoryInfo(&factoryInfo) == kResultOk)
        mVendor = factoryInfo.vendor;
    for (int32 i = 0; i < inFactory->countClasses(); ++i)
    {
        PClassInfo info;
        if (inFactory->getClassInfo(i, &info) != kResultOk ||
            std::memcmp(info.cid, inCid, sizeof(TUID)) != 0)
            continue;
        mClassName = info.name;
        PClassInfo2 info2;
        // Subcategories and version exist only in the second factory interface. A factory without
        // it leaves the subcategories unset, and the class's own vendor replaces the factory's
        // only when it is not empty.
        if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk)
        {
            mSubCategories = info2.subCategories;
            mVendorVersion = VendorVersion(info2.version);
            if (info2.vendor[0])
                mVendor = info2.vendor;
        }
    }

    // One byte longer than the limit and terminated by hand after the call, so a host that fills
    // the whole limit without a terminator still leaves a valid text. The host is called directly,
    // with a null effect, because CallHost is still shut.
    char productName[Vst2::kVstMaxProductStrLen + 1] = {};
    if (!mHost(nullptr, Vst2::audioMasterGetProductString, 0, 0, productName, 0.0f))
        productName[0] = 0;
    productName[Vst2::kVstMaxProductStrLen] = 0;
    mHostContext = std::make_unique<CHostApplication>(productName[0] ? productName : "VST2 host");
    char nksCallbacks[] = "NIMKPIVendorSpecificCallbacks";
    // Only a positive answer counts; both 0 and a negative answer leave the plug-in without the
    // NKS host. The text is a local array because the callback takes a non-const pointer.
    if (mHost(nullptr, Vst2::audioMasterCanDo, 0, 0, nksCallbacks, 0.0f) > 0)
    {
        mNksHost = std::make_unique<CVst2NksHost>(*this);
        mHostContext->SetNksHost(mNksHost.get());
    }
    // The new object already holds one reference, and owned takes that one over instead of adding
    // a second. The same goes for the objects that createInstance returns below.
    mHandler = owned(new CComponentHandler(this));

    void* object = nullptr;
    if (inFactory->createInstance(reinterpret_cast<FIDString>(inCid), IComponent::iid, &object) !=
            kResultOk ||
        !object)
        return false;
    mComponent = owned(static_cast<IComponent*>(object));
    if (mComponent->initialize(mHostContext.get()) != kResultOk)
        return false;
    // Kept apart from the pointer: a component whose initialize failed is released by Close but
    // not terminated.
    mComponentInitialized = true;
    mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
    if (!mProcessor)
        return false;

    // A plug-in may implement both halves in one object. Then mSeparateController stays false, and
    // Close and SetChunk treat the pair as one: no second terminate and no second copy of the
    // state.
    mController = FUnknownPtr<IEditController>(mComponent);
    if (!mController)
    {
        TUID controllerCid;
        if (mComponent->getControllerClassId(controllerCid) == kResultOk &&
            inFactory->createInstance(reinterpret_cast<FIDString>(controllerCid),
                                      IEditController::iid, &object) == kResultOk &&
            object)
        {
            mController = owned(static_cast<IEditController*>(object));
            mSeparateController = true;
            if (mController->initialize(mHostContext.get()) != kResultOk)
                return false;
            mControllerInitialized = true;
            const FUnknownPtr<IConnectionPoint> componentPoint(mComponent);
            const FUnknownPtr<IConnectionPoint> controllerPoint(mController);
            if (componentPoint && controllerPoint)
            {
                // Each half gets the other as its peer, since a connection point only sends one
                // way. Both have been initialised by now.
                componentPoint->connect(controllerPoint);
                controllerPoint->connect(componentPoint);
            }
            // The new controller knows only its defaults, so it is given the component's present
            // state. Writing left the stream position at the end; without the seek the controller
            // would read nothing. A component that gives no state is accepted, and the controller
            // keeps its defaults.
            MemoryStream state;
            if (mComponent->getState(&state) == kResultOk)
            {
                state.seek(0, IBStream::kIBSeekSet, nullptr);
                mController->setComponentState(&state);
            }
        }
    }
    if (!mController)
        return false;
    mController->setComponentHandler(mHandler);
    mMidiMapping = FUnknownPtr<IMidiMapping>(mController);
    mUnitInfo = FUnknownPtr<IUnitInfo>(mController);

    // The first program-change parameter becomes the VST2 program and is left out of the list, as
    // are any later ones. The list can therefore be shorter than the controller's, and each entry
    // keeps the controller's own index: with the program at index 1 of three, VST2 parameter 1 has
    // info index 2.
    const auto add = [this](int32 inIndex, ParamID inId, int32 inFlags, UnitID inUnitId)
    {
        if ((inFlags & ParameterInfo::kIsProgramChange) != 0)
        {
            if (mProgramParam == kNoParamId)
            {
                mProgramParam = inId;
                mProgramList = inUnitId; // resolved to the unit's list by FindPrograms
            }
            return;
        }
        mParams.push_back({inId, inFlags, inIndex});
    };
    // Our own controller gives the ids and flags without writing out every parameter's texts.
    if (const auto* core = dynamic_cast<const IBaseController*>(mController.get()))
    {
        // The position in the summaries is stored as the info index, so their order has to be that
        // of getParameterInfo. The text methods compare the id before they use an info, and give
        // nothing on a mismatch.
        const auto summaries = core->GetHostParamSummaries();
        mParams.reserve(summaries.size());
        for (size_t i = 0; i < summaries.size(); ++i)
            add(static_cast<int32>(i), summaries[i].mId, summaries[i].mFlags,
                summaries[i].mUnitId);
    }
    else
    {
        const int32 count = std::max<int32>(mController->getParameterCount(), 0);
        for (int32 i = 0; i < count; ++i)
        {
            ParameterInfo info{};
            // A parameter whose info can't be read is skipped, and the later ones still keep their
            // own info index.
            if (mController->getParameterInfo(i, info) == kResultOk)
                add(i, info.id, info.flags, info.unitId);
        }
    }
    // Ids in strictly ascending order (our controller's) are searched in place; any other order
    // gets an index sorted by id.
    if (std::adjacent_find(mParams.begin(), mParams.end(),
                           [](const ParamEntry& inA, const ParamEntry& inB)
                           { return inA.mId >= inB.mId; }) != mParams.end())
    {
        // Equal neighbours count as out of order too. For ids 5, 7, 9 the index stays empty, which
        // is how IndexOf knows that it may search mParams itself.
        mIndexById.reserve(mParams.size());
        for (size_t i = 0; i < mParams.size(); ++i)
            mIndexById.emplace_back(mParams[i].mId, static_cast<int32>(i));
        // Stable, so that a repeated id resolves to its first parameter: ids 9, 5, 9 become (5,
        // 1), (9, 0), (9, 2), and a search for 9 finds parameter 0.
        std::stable_sort(mIndexById.begin(), mIndexById.end(),
                         [](const auto& inA, const auto& inB) { return inA.first < inB.first; });
    }
    // The value array and both sets of marks share the index of mParams, so the list must be
    // complete here and must not change afterwards. RefreshValues writes into the array and has to
    // follow its allocation.
    mValues = std::make_unique<std::atomic<float>[]>(mParams.size());
    mToProcessor.Resize(mParams.size());
    mToController.Resize(mParams.size());
    RefreshValues();
    FindPrograms();

    // Only the first bus of each kind and direction is used. A missing bus, or one whose info
    // fails, leaves the members as they were.
    BusInfo bus{};
    if (mComponent->getBusCount(kAudio, kOutput) > 0 &&
        mComponent->getBusInfo(kAudio, kOutput, 0, bus) == kResultOk)
        mMainOutputs = bus.channelCount;
    if (mComponent->getBusCount(kAudio, kInput) > 0 &&
        mComponent->getBusInfo(kAudio, kInput, 0, bus) == kResultOk)
        mMainInputs = bus.channelCount;
    if (mComponent->getBusCount(kEvent, kInput) > 0 &&
        mComponent->getBusInfo(kEvent, kInput, 0, bus) == kResultOk)
    {
        mHasEventInput = true;
        mEventChannels = bus.channelCount;
    }

    // A slice carries at most one point per parameter at its start and the block's staged
    // points: the pool holds exactly that many.
    const int32 inputQueues = static_cast<int32>(mParams.size()) + kMidiMappedControllers + 1;
    // The extra queue leaves room for the program parameter, which is not in mParams. With 100
    // parameters there are 101 output queues and a pool of 101 + kMaxEventsPerBlock points. The
    // staging buffers below get their full size here as well, before any block is processed.
    const int32 outputQueues = static_cast<int32>(mParams.size()) + 1;
    mInputChanges.emplace(inputQueues, kMaxPointsPerParameter, inputQueues + kMaxEventsPerBlock);
    mOutputChanges.emplace(outputQueues, kMaxPointsPerParameter,
                           outputQueues + kMaxEventsPerBlock);
    mEventList.emplace(kMaxEventsPerBlock);
    mStagedEvents.resize(kMaxEventsPerBlock);
    mStagedParams.resize(kMaxEventsPerBlock);

    mEffect.numParams = static_cast<int32_t>(mParams.size());
    mEffect.numPrograms = mProgramCount;
    mEffect.numInputs = mMainInputs;
    mEffect.numOutputs = mMainOutputs;
    // The chunk flag makes the host save and restore through GetChunk and SetChunk instead of
    // parameter by parameter. The double-precision flag is not set, in line with the answer to
    // effSetProcessPrecision.
    mEffect.flags = Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks;
    // A search within the text, because the subcategories are a joined list such as
    // "Instrument|Synth".
    if (mSubCategories.find("Instrument") != std::string::npos)
        mEffect.flags |= Vst2::effFlagsIsSynth;
    // Our own controller always has its editor; building it only to ask would slow every scan.
    mCore = dynamic_cast<IBaseController*>(mController.get());
    // A controller that is not an IBaseController leaves mCore null, and the effect is then
    // announced without an editor.
    mHasEditor = mCore != nullptr;
    if (mHasEditor)
        mEffect.flags |= Vst2::effFlagsHasEditor;
    mEffect.initialDelay = static_cast<int32_t>(mProcessor->getLatencySamples());
    mEffect.version = mVendorVersion;
    return true;
}

// On entry mProgramList holds the unit id of the program parameter, not a list id. The unit is
// looked up to find its list, and the list to find its program count.
void CVst2Adapter::FindPrograms()
{
    if (mProgramParam == kNoParamId || !mUnitInfo)
    {
        // Forgetting the parameter switches programs off as a whole: SetProgram and the program
        // part of FlushControllerValues both test it.
        mProgramParam = kNoParamId;
        return;
    }
    const UnitID unit = mProgramList;
    mProgramList = kNoProgramListId;
    for (int32 i = 0; i < mUnitInfo->getUnitCount(); ++i)
    {
        UnitInfo info{};
        if (mUnitInfo->getUnitInfo(i, info) == kResultOk && info.id == unit)
            mProgramList = info.programListId;
    }
    for (int32 i = 0; i < mUnitInfo->getProgramListCount() && mProgramList != kNoProgramListId; ++i)
    {
        ProgramListInfo info{};
        if (mUnitInfo->getProgramListInfo(i, info) == kResultOk && info.id == mProgramList)
            mProgramCount = std::max<int32>(info.programCount, 0);
    }
    if (mProgramCount == 0)
        mProgramParam = kNoParamId;
    // One slot for each program, holding a name the host has set; an empty slot means that the
    // plug-in is asked.
    mProgramNames.assign(static_cast<size_t>(mProgramCount), std::string());
    if (mProgramParam != kNoParamId && mProgramCount > 1)
    {
        // The normalised value spans the programs evenly: with 5 programs, 0.5 times 4 gives
        // program 2. A single program is left out here, as it has no span to divide.
        const double value = mController->getParamNormalized(mProgramParam);
        mCurrentProgram = std::clamp(static_cast<int32>(std::lround(value * (mProgramCount - 1))),
                                     0, mProgramCount - 1);
    }
}

void CVst2Adapter::Close()
{
    // A host that closes with the editor open: the view goes before the controller.
    EditClose();
    mEditorFrame.reset();
    // From here on CallHost answers 0, so the teardown below sends nothing to the host. The editor
    // was closed before this, while the host could still be reached.
    mReady = false;
    // The plug-in may hold its own reference to the handler and outlast this adapter's, so the
    // handler must let go of the adapter first.
    if (mHandler)
        mHandler->Detach();
    // VST3 wants a component inactive before it is terminated.
    if (mActive)
        Suspend();
    if (mController)
        mController->setComponentHandler(nullptr);
    if (mSeparateController)
    {
        // The halves are parted before either one terminates, so that neither can message a peer
        // that has already shut down.
        const FUnknownPtr<IConnectionPoint> componentPoint(mComponent);
        const FUnknownPtr<IConnectionPoint> controllerPoint(mController);
        if (componentPoint && controllerPoint)
        {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
        // Skipped when one object is both halves, since the component's terminate below covers it.
        if (mControllerInitialized)
            mController->terminate();
    }
    // All of these refer to the controller and go before it does. The component is terminated only
    // after the controller has been released.
    mMidiMapping = nullptr;
    mUnitInfo = nullptr;
    mCore = nullptr;
    mController = nullptr;
    mProcessor = nullptr;
    if (mComponentInitialized)
        mComponent->terminate();
    mComponent = nullptr;
    mHandler = nullptr;
    // Both halves were given this context in initialize and may use it until they end, so it goes
    // after them. It is held by a unique_ptr, so their references would not keep it alive.
    mHostContext.reset();
    mFactory = nullptr;
}

int64 PLUGIN_API CVst2NksHost::vendorSpecific(int32 inIndex, int64 inValue, void* inPtr, float)
{
    // An effect without an editor has no light guide to colour.
    if (!mAdapter.mHasEditor)
        return 0;
    // Only an answer of exactly 1 counts as handled; any other number becomes 0, as does a call
    // made while CallHost is shut.
    return mAdapter.CallHost(Vst2::audioMasterVendorSpecific, inIndex,
                             static_cast<VstIntPtr>(inValue), inPtr, 0.0f) == 1
               ? 1
               : 0;
}

// The way to the host once Open is done. It answers 0 both before the adapter is ready and from
// Close on, so callers need no test of their own.
VstIntPtr CVst2Adapter::CallHost(int32_t inOpcode, int32_t inIndex, VstIntPtr inValue, void* inPtr,
                                 float inOpt)
{
    if (!mReady || !mHost)
        return 0;
    return mHost(&mEffect, inOpcode, inIndex, inValue, inPtr, inOpt);
}

// Gives -1 for an id that is not in the list, which includes the program parameter. The lower
// bound is only the first id not below the key, so it must be compared again: among 5, 7, 9 a
// search for 8 lands on 9 and gives -1.
int32 CVst2Adapter::IndexOf(ParamID inId) const
{
    if (mIndexById.empty())
    {
        const auto entry = std::lower_bound(mParams.begin(), mParams.end(), inId,
                                            [](const ParamEntry& inEntry, ParamID inKey)
                                            { return inEntry.mId < inKey; });
        return entry == mParams.end() || entry->mId != inId
                   ? -1
                   : static_cast<int32>(entry - mParams.begin());
    }
    const auto it = std::lower_bound(mIndexById.begin(), mIndexById.end(), inId,
                                     [](const auto& inEntry, ParamID inKey)
                                     { return inEntry.first < inKey; });
    return it == mIndexById.end() || it->first != inId ? -1 : it->second;
}

// Hosts know parameters by index, the controller by id. An edit of a parameter without an index is
// not reported.
void CVst2Adapter::OnBeginEdit(ParamID inId)
{
    if (const int32 index = IndexOf(inId); index >= 0)
        CallHost(Vst2::audioMasterBeginEdit, index, 0, nullptr, 0.0f);
}

void CVst2Adapter::OnPerformEdit(ParamID inId, ParamValue inValue)
{
    const int32 index = IndexOf(inId);
    if (index < 0 || !std::isfinite(inValue))
        return;
    const auto value = static_cast<float>(std::clamp(inValue, 0.0, 1.0));
    // Stored before the mark and before the host is told: whoever takes the mark finds the new
    // value, and a host that calls getParameter from within the automate call reads it too.
    mValues[static_cast<size_t>(index)].store(value);
    // A VST3 host carries the controller's edits to the processor; so do we.
    mToProcessor.Mark(static_cast<size_t>(index));
    CallHost(Vst2::audioMasterAutomate, index, 0, nullptr, value);
}

void CVst2Adapter::OnEndEdit(ParamID inId)
{
    if (const int32 index = IndexOf(inId); index >= 0)
        CallHost(Vst2::audioMasterEndEdit, index, 0, nullptr, 0.0f);
}

// Values and latency are handled here; other flags have no effect.
void CVst2Adapter::OnRestart(int32 inFlags)
{
    if ((inFlags & kParamValuesChanged) != 0)
    {
        RefreshValues();
        CallHost(Vst2::audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    }
    if ((inFlags & kLatencyChanged) != 0 && mProcessor)
    {
        // The field is renewed before the call, because the host reads the delay from the effect
        // when it is told of the change.
        mEffect.initialDelay = static_cast<int32_t>(mProcessor->getLatencySamples());
        CallHost(Vst2::audioMasterIOChanged, 0, 0, nullptr, 0.0f);
    }
}

// Copies the controller's values into the shared array without marking them for either side. The
// array and mParams must already be in place.
void CVst2Adapter::RefreshValues()
{
    const auto store = [this](size_t inIndex, double inValue)
    {
        // A value that is not finite becomes 0, and 1.2 becomes 1.0, so the array holds only
        // values from 0 to 1.
        mValues[inIndex].store(
            std::isfinite(inValue) ? static_cast<float>(std::clamp(inValue, 0.0, 1.0)) : 0.0f);
    };
    // Our own controller answers them all under one lock instead of one host call each.
    if (const auto* core = dynamic_cast<const IBaseController*>(mController.get()))
    {
        std::vector<uint32_t> ids;
        ids.reserve(mParams.size());
        for (const ParamEntry& entry : mParams)
            ids.push_back(entry.mId);
        // The answer is read by position, so it must hold one value for each id, in the order of
        // the ids.
        const std::vector<double> values = core->ReadHostParamsNormalized(ids);
        for (size_t i = 0; i < mParams.size(); ++i)
            store(i, values[i]);
        return;
    }
    for (size_t i = 0; i < mParams.size(); ++i)
        store(i, mController->getParamNormalized(mParams[i].mId));
}

// Host changes arrive here on any thread. A bad index or a value that is not finite is ignored,
// and the host gets no automate call back for its own change.
void CVst2Adapter::SetParameter(int32_t inIndex, float inValue)
{
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(mParams.size()) || !IsFinite(inValue))
        return;
    const float value = std::clamp(inValue, 0.0f, 1.0f);
    const auto index = static_cast<size_t>(inIndex);
    mValues[index].store(value);
    // Marked after the value is stored, so a thread that takes the mark can't read the old value.
    // On the audio thread the controller is only marked as well, since it must not be called
    // there.
    mToProcessor.Mark(index);
    if (OnAudioThread())
        mToController.Mark(index);
    else
    {
        // Older changes go first, so that what the audio thread left behind does not reach the
        // controller after this newer value.
        FlushControllerValues();
        SetController(mParams[index].mId, static_cast<double>(value));
    }
}

void CVst2Adapter::SetController(ParamID inId, ParamValue inValue)
{
    mController->setParamNormalized(inId, inValue);
}

// Does nothing on the audio thread, and the marks stay for a later call. This makes it fit to be
// called at the start of any host call.
void CVst2Adapter::FlushControllerValues()
{
    if (OnAudioThread() || !mController)
        return;
    // A mark carries no value; the latest one is read here. If automation wrote 0.2 and then 0.7
    // since the last flush, the controller gets 0.7.
    mToController.Take(
        [this](size_t inIndex)
        { SetController(mParams[inIndex].mId, static_cast<double>(mValues[inIndex].load())); });
    // The flag is cleared before the number is read, so a program set meanwhile raises it again
    // and is sent next time. The value is the inverse of the one in FindPrograms: program 2 of 5
    // becomes 2 / 4 = 0.5, and a single program gives 0 instead of dividing by zero.
    if (mProgramToController.exchange(false) && mProgramParam != kNoParamId && mProgramCount > 0)
        SetController(mProgramParam,
                      mProgramCount > 1 ? static_cast<double>(mCurrentProgram) / (mProgramCount - 1)
                                        : 0.0);
}

// The index must be valid; Dispatch checks it. The id is compared because the controller's list
// may have changed since the open, and an empty name is better than another parameter's.
std::string CVst2Adapter::ParamName(int32 inIndex)
{
    const ParamEntry& entry = mParams[static_cast<size_t>(inIndex)];
    ParameterInfo info{};
    if (mController->getParameterInfo(entry.mInfoIndex, info) != kResultOk || info.id != entry.mId)
        return {};
    // The last of the 128 characters is made the terminator, so the conversion stops inside the
    // array even if the controller filled it.
    info.title[127] = 0;
    return ToUtf8(info.title);
}

std::string CVst2Adapter::ParamLabel(int32 inIndex)
{
    const ParamEntry& entry = mParams[static_cast<size_t>(inIndex)];
    ParameterInfo info{};
    if (mController->getParameterInfo(entry.mInfoIndex, info) != kResultOk || info.id != entry.mId)
        return {};
    info.units[127] = 0;
    return ToUtf8(info.units);
}

bool CVst2Adapter::ParamProperties(int32 inIndex, Vst2::VstParameterProperties& outProperties)
{
    using namespace Vst2;
    const ParamEntry& entry = mParams[static_cast<size_t>(inIndex)];
    ParameterInfo info{};
    if (mController->getParameterInfo(entry.mInfoIndex, info) != kResultOk || info.id != entry.mId)
        return false;
    info.title[127] = 0;
    info.shortTitle[127] = 0;
    // Clears whatever the host's record held. A continuous parameter, with a step count of 0, then
    // keeps empty flags and has only its texts.
    outProperties = VstParameterProperties{};
    CopyText(outProperties.label, ToUtf8(info.title), kVstMaxLabelLen);
    CopyText(outProperties.shortLabel, ToUtf8(info.shortTitle), kVstMaxShortLabelLen);
    if (info.stepCount == 1)
        outProperties.flags = kVstParameterIsSwitch;
    else if (info.stepCount > 1)
    {
        // The item index: 0 to the step count, one item at a time.
        outProperties.flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
        // A list of 25 items has a step count of 24: the range is 0 to 24 and the large step is 2.
        // With 5 steps the division gives 0, so the large step is raised to 1.
        outProperties.maxInteger = info.stepCount;
        outProperties.stepInteger = 1;
        outProperties.largeStepInteger = std::max<int32>(1, info.stepCount / 10);
    }
    return true;
}

// Formats the stored value and not the controller's current one, so the text agrees with
// getParameter even while the controller has yet to be told.
std::string CVst2Adapter::ParamDisplay(int32 inIndex)
{
    String128 text{};
    const auto index = static_cast<size_t>(inIndex);
    if (mController->getParamStringByValue(
            mParams[index].mId, static_cast<double>(mValues[index].load()), text) != kResultOk)
        return {};
    text[127] = 0;
    return ToUtf8(text);
}

// The controller parses the text, and the result goes through SetParameter, so it is clamped,
// stored and marked like any host change. A text that it can't read changes nothing.
bool CVst2Adapter::StringToParameter(int32 inIndex, const char* inText)
{
    String text(inText);
    text.toWideString(kCP_Utf8);
    ParamValue value = 0.0;
    if (!text.text16() ||
        mController->getParamValueByString(mParams[static_cast<size_t>(inIndex)].mId,
                                           const_cast<TChar*>(text.text16()), value) != kResultOk ||
        !std::isfinite(value))
        return false;
    SetParameter(inIndex, static_cast<float>(value));
    return true;
}

void CVst2Adapter::SetProgram(int32 inProgram)
{
    if (mProgramParam == kNoParamId || inProgram < 0 || inProgram >= mProgramCount)
        return;
    // The number is stored before both flags are raised, so that a thread that sees a flag reads
    // the new program.
    mCurrentProgram = inProgram;
    mProgramPending = true;
    // Told to the controller now, or by the next call from another thread.
    mProgramToController = true;
    FlushControllerValues();
}

std::string CVst2Adapter::ProgramName(int32 inProgram)
{
    if (inProgram < 0 || inProgram >= mProgramCount)
        return {};
    // A name given by the host wins over the plug-in's own.
    if (!mProgramNames[static_cast<size_t>(inProgram)].empty())
        return mProgramNames[static_cast<size_t>(inProgram)];
    String128 name{};
    if (mUnitInfo->getProgramName(mProgramList, inProgram, name) != kResultOk)
        return {};
    name[127] = 0;
    return ToUtf8(name);
}

// Index 0 asks for the bank, any other for the program. The host gets a pointer into mChunk and
// doesn't own it: the bytes last until the next call here or until the adapter is deleted. On
// failure the pointer is null and the size 0.
VstIntPtr CVst2Adapter::GetChunk(int32 inIndex, void** outData)
{
    if (!outData)
        return 0;
    *outData = nullptr;
    FlushControllerValues();
    MemoryStream stream;
    if (mComponent->getState(&stream) != kResultOk)
    {
        TLOG(kLogCategory, eLogError, "VST2 adapter: getState failed");
        return 0;
    }
    // A view of the stream's own memory, good only while the stream lives; both branches below
    // copy it into mChunk.
    const std::string_view state(stream.getData(), static_cast<size_t>(stream.getSize()));
    // A bank travels in the VST2 bank form; a program as the plain state.
    mChunk = inIndex == 0 ? WrapVst2Bank(state, mVst2Id, mVendorVersion, mCurrentProgram)
                          : std::string(state);
    *outData = mChunk.data();
    return static_cast<VstIntPtr>(mChunk.size());
}

// Size, form and effect id are checked before the plug-in sees any byte, so a refused chunk leaves
// its state as it was. The answer is 1 only when the component took the state.
VstIntPtr CVst2Adapter::SetChunk(VstIntPtr inSize, const void* inData)
{
    if (!inData || inSize <= 0 || inSize > kMaxChunkBytes)
    {
        TLOG(kLogCategory, eLogError, "VST2 adapter: chunk of " << inSize << " bytes refused");
        return 0;
    }
    std::string_view state;
    const Vst2ChunkCheck check = CheckVst2Chunk(
        std::string_view(static_cast<const char*>(inData), static_cast<size_t>(inSize)), mVst2Id,
        state);
    if (check != Vst2ChunkCheck::Plain && check != Vst2ChunkCheck::Bank)
    {
        TLOG(kLogCategory, eLogError,
             "VST2 adapter: chunk refused ("
                 << (check == Vst2ChunkCheck::Foreign ? "written for another effect"
                     : check == Vst2ChunkCheck::Empty ? "no state in it"
                                                      : "malformed bank")
                 << ")");
        return 0;
    }
    // Waiting values belong to the old state. Sent later, they would overwrite the new one in the
    // controller.
    FlushControllerValues();
    // The stream works on this copy without owning it, and wants non-const memory, so the copy is
    // declared first and outlives the stream.
    std::string bytes(state);
    MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
    if (mComponent->setState(&stream) != kResultOk)
    {
        TLOG(kLogCategory, eLogError, "VST2 adapter: the plug-in refused the chunk");
        return 0;
    }
    if (mSeparateController)
    {
        // The component's reading moved the position, so the controller needs it back at the
        // start.
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        mController->setComponentState(&stream);
    }
    // The state changed parameters without any edit calls, so the values that the host reads are
    // fetched again.
    RefreshValues();
    return 1;
}

// The query adds a reference, so whoever gets a pointer that is not null must release it, as CanDo
// and VendorSpecific do.
nks::INKS1Plugin* CVst2Adapter::FindNksPlugin()
{
    nks::INKS1Plugin* nksPlugin = nullptr;
    if (!mController ||
        mController->queryInterface(nks::INKS1Plugin::iid, reinterpret_cast<void**>(&nksPlugin)) !=
            kResultOk)
        return nullptr;
    return nksPlugin;
}

// The name stays in the adapter and does not go to the plug-in. It is cut to leave room for a
// terminator, and an empty name brings the plug-in's own back. The comparison with the count also
// covers an effect without programs.
void CVst2Adapter::SetProgramName(const char* inName)
{
    if (inName && mCurrentProgram < mProgramCount)
        mProgramNames[static_cast<size_t>(mCurrentProgram.load())] =
            std::string(inName, strnlen(inName, Vst2::kVstMaxProgNameLen - 1));
}

// VST2 answers: 1 is yes, -1 is no and 0 is don't know.
VstIntPtr CVst2Adapter::CanDo(const char* inWhat)
{
    if (!inWhat)
        return 0;
    // Reads at most 64 characters, so a text without a terminator is not followed further. The
    // names compared below are all shorter, so the cut can't create a match.
    const std::string what(inWhat, strnlen(inWhat, 64));
    if (what == "receiveVstEvents" || what == "receiveVstMidiEvent")
        return mHasEventInput ? 1 : -1;
    if (what == "sendVstEvents" || what == "sendVstMidiEvent" || what == "offline")
        return -1;
    if (what == "NKSCallbacks")
    {
        nks::INKS1Plugin* nksPlugin = FindNksPlugin();
        if (!nksPlugin)
            return 0;
        nksPlugin->release();
        return 1;
    }
    return 0;
}

VstIntPtr CVst2Adapter::VendorSpecific(int32_t inIndex, VstIntPtr inValue, void* inPtr, float inOpt)
{
    // The SDK wrapper's own calls ("stCA", "stCa") are none of the NKS host's.
    if (inIndex == 0x73744341 || inIndex == 0x73744361)
        return 0;
    nks::INKS1Plugin* nksPlugin = FindNksPlugin();
    if (!nksPlugin)
        return 0;
    const int32 handled = nksPlugin->vendorSpecific(inIndex, inValue, inPtr, inOpt);
    nksPlugin->release();
    return handled;
}

VstIntPtr CVst2Adapter::Dispatch(int32_t inOpcode, int32_t inIndex, VstIntPtr inValue, void* inPtr,
                                 float inOpt)
{
    using namespace Vst2;
    // What inIndex means depends on the opcode, so the range is worked out once here but tested
    // only in the cases that take a parameter.
    const bool validParam = inIndex >= 0 && inIndex < static_cast<int32_t>(mParams.size());
    // Nearly every host call is used to bring the controller up to date, so that the answers below
    // reflect the latest automation. Event delivery belongs to the audio path and is left out.
    if (inOpcode != effProcessEvents)
        FlushControllerValues();
    switch (inOpcode)
    {
    case effOpen:
        return 0;
    case effEditGetRect:
        return EditGetRect(inPtr);
    case effEditOpen:
        return EditOpen(inPtr);
    case effEditClose:
        EditClose();
        return 1;
    case effEditIdle:
        EditIdle();
        return 0;
    case effSetProgram:
        SetProgram(static_cast<int32>(inValue));
        return 0;
    case effGetProgram:
        return mCurrentProgram;
    case effSetProgramName:
        SetProgramName(static_cast<const char*>(inPtr));
        return 0;
    case effGetProgramName:
        CopyText(inPtr, ProgramName(mCurrentProgram), kVstMaxProgNameLen);
        return 0;
    case effGetProgramNameIndexed:
        if (inIndex < 0 || inIndex >= mProgramCount)
            return 0;
        CopyText(inPtr, ProgramName(inIndex), kVstMaxProgNameLen);
        return 1;
    case effGetParamLabel:
        if (validParam)
            CopyText(inPtr, ParamLabel(inIndex), kVstMaxParamStrLen);
        return 0;
    case effGetParamDisplay:
        if (validParam)
            CopyText(inPtr, ParamDisplay(inIndex), kVstMaxParamStrLen);
        return 0;
    case effGetParamName:
        if (validParam)
            CopyText(inPtr, ParamName(inIndex), kVstExtMaxParamStrLen);
        return 0;
    case effCanBeAutomated:
        // As a VST3 host reads the flags: automatable and not read-only (engine output).
        return validParam && (mParams[static_cast<size_t>(inIndex)].mFlags &
                              (ParameterInfo::kCanAutomate | ParameterInfo::kIsReadOnly)) ==
                                 ParameterInfo::kCanAutomate
                   ? 1
                   : 0;
    case effGetParameterProperties:
        return validParam && inPtr &&
                       ParamProperties(inIndex, *static_cast<VstParameterProperties*>(inPtr))
                   ? 1
                   : 0;
    case effString2Parameter:
        if (!validParam ||
            (mParams[static_cast<size_t>(inIndex)].mFlags & ParameterInfo::kIsReadOnly) != 0)
            return 0;
        // A null text is the host's question whether the parameter accepts text at all; it is
        // answered with 1 and changes nothing.
        return !inPtr ? 1 : StringToParameter(inIndex, static_cast<const char*>(inPtr)) ? 1 : 0;
    case effSetSampleRate:
        SetSampleRate(inOpt);
        return 0;
    case effSetBlockSize:
        SetBlockSize(inValue);
        return 0;
    case effMainsChanged:
        if (inValue != 0)
            Resume();
        else
            Suspend();
        return 0;
    case effGetChunk:
        return GetChunk(inIndex, static_cast<void**>(inPtr));
    case effSetChunk:
        return SetChunk(inValue, inPtr);
    case effProcessEvents:
        ProcessEvents(static_cast<const VstEvents*>(inPtr));
        return 1;
    case effGetPlugCategory:
        return (mEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategEffect;
    case effGetEffectName:
        CopyText(inPtr, mClassName, kVstMaxEffectNameLen);
        return 1;
    case effGetVendorString:
        CopyText(inPtr, mVendor, kVstMaxVendorStrLen);
        return 1;
    case effGetProductString:
        CopyText(inPtr, mClassName, kVstMaxProductStrLen);
        return 1;
    case effGetVendorVersion:
        return mVendorVersion;
    case effCanDo:
        return CanDo(static_cast<const char*>(inPtr));
    case effVendorSpecific:
        return VendorSpecific(inIndex, inValue, inPtr, inOpt);
    case effGetTailSize:
    {
        // In VST2, 1 means no tail and 0 means unknown. So no tail becomes 1, an infinite tail,
        // which has no number of its own, becomes 0, and 4800 samples stay 4800.
        const uint32 tail = mProcessor->getTailSamples();
        return tail == kNoTail ? 1 : tail == kInfiniteTail ? 0 : static_cast<VstIntPtr>(tail);
    }
    case effGetVstVersion:
        return kVstVersion;
    case effSetProcessPrecision:
        // Only single precision, value 0, is accepted.
        return inValue == 0 ? 1 : 0;
    case effGetNumMidiInputChannels:
        return mHasEventInput ? mEventChannels : 0;
    case effGetNumMidiOutputChannels:
        return 0;
    default:
        return 0;
    }
}

namespace
{
// After the adapter is gone: nothing thrown here may reach the host or delete it twice.
void RunOnClosed(void (*inOnClosed)()) noexcept
{
    if (!inOnClosed)
        return;
    GuardHostCall("VST2 close hook", false,
                  [&]
                  {
                      inOnClosed();
                      return true;
                  });
}
} // namespace

// Failed blocks are only counted while audio runs; the text is written here, away from the audio
// thread. A count of 0 writes nothing.
void CVst2Adapter::LogProcessFailures()
{
    int64_t accumulating = 0;
    int64_t frames = 0;
    if (const uint64_t count = mProcessFailures.Take(accumulating, frames))
        TLOG(kLogCategory, eLogError,
             "VST2 " << (accumulating != 0 ? "accumulating " : "") << "process failed in "
                     << count << " blocks (last of " << frames << " frames)");
}

VstIntPtr CVst2Adapter::DispatcherProc(AEffect* inEffect, int32_t inOpcode, int32_t inIndex,
                                       VstIntPtr inValue, void* inPtr, float inOpt)
{
    CVst2Adapter* adapter = From(inEffect);
    if (!adapter)
        return 0;
    // Copied now, because the adapter that holds it is gone by the time the hook runs.
    void (*const onClosed)() = adapter->mOnClosed;
    try
    {
        if (!adapter->OnAudioThread())
        {
            adapter->LogProcessFailures();
            // A call from the host's own threads: what the controller had for the host.
            if (inOpcode != Vst2::effProcessEvents && adapter->mCore != nullptr)
                adapter->mCore->DeliverQueuedHostCalls();
        }
        // Handled here and not in Dispatch, because the adapter deletes itself from under the
        // call: after the delete only local values may be used.
        if (inOpcode == Vst2::effClose)
        {
            adapter->Close();
            delete adapter;
            RunOnClosed(onClosed);
            return 0;
        }
        return adapter->Dispatch(inOpcode, inIndex, inValue, inPtr, inOpt);
    }
    catch (const std::exception& e)
    {
        TLOG(kLogCategory, eLogError, "VST2 opcode " << inOpcode << " failed: " << e.what());
    }
    catch (...)
    {
        TLOG(kLogCategory, eLogError, "VST2 opcode " << inOpcode << " failed: unknown exception");
    }
    // Reached for a close only when something threw before the delete, since the normal path has
    // returned. The host will not call again, so the adapter is freed and the hook runs all the
    // same.
    if (inOpcode == Vst2::effClose)
    {
        delete adapter;
        RunOnClosed(onClosed);
    }
    return 0;
}

void CVst2Adapter::SetParameterProc(AEffect* inEffect, int32_t inIndex, float inValue)
{
    CVst2Adapter* adapter = From(inEffect);
    if (!adapter)
        return;
    // The host calls through a C function pointer, so an exception must not leave this function.
    // The two bool values only satisfy the guard, which wants a result.
    GuardHostCall("VST2 setParameter", false,
                  [&]
                  {
                      adapter->SetParameter(inIndex, inValue);
                      return true;
                  });
}

float CVst2Adapter::GetParameterProc(AEffect* inEffect, int32_t inIndex)
{
    CVst2Adapter* adapter = From(inEffect);
    if (!adapter || inIndex < 0 || inIndex >= static_cast<int32_t>(adapter->mParams.size()))
        return 0.0f;
    // A plain atomic read, with no call to the controller, so it doesn't wait for another thread.
    return adapter->mValues[static_cast<size_t>(inIndex)].load();
}
} // namespace Vst2AdapterDetail

using namespace Vst2AdapterDetail;

// Builds a 16-byte outer header, the bank record and then the state, with all numbers in
// big-endian order.
std::string WrapVst2Bank(std::string_view inState, std::int32_t inFxId, std::int32_t inFxVersion,
                         std::int32_t inCurrentProgram)
{
    std::string out;
    out.reserve(inState.size() + 172);
    out += "VstW";
    PutBigEndian(out, 8); // header: version, bypass
    PutBigEndian(out, 1);
    PutBigEndian(out, 0);
    out += "CcnK";
    // Counts what follows this field: 4 bytes of type, five numbers (20), 124 reserved bytes and
    // the 4-byte state size make 152. A state of 100 bytes gives 252 here and 276 bytes in all.
    PutBigEndian(out, static_cast<uint32_t>(152 + inState.size()));
    out += "FBCh";
    PutBigEndian(out, 2); // bank format with the current program in its reserved space
    PutBigEndian(out, static_cast<uint32_t>(inFxId));
    PutBigEndian(out, static_cast<uint32_t>(inFxVersion));
    PutBigEndian(out, 1);
    PutBigEndian(out, static_cast<uint32_t>(inCurrentProgram));
    // Together with the four bytes of the current program this fills the format's 128 reserved
    // bytes, so the state size lands where readers expect it.
    out.append(124, '\0');
    PutBigEndian(out, static_cast<uint32_t>(inState.size()));
    out.append(inState);
    return out;
}

// On success outState is a view into inBytes and lives no longer than they do; for every other
// result it is empty.
Vst2ChunkCheck CheckVst2Chunk(std::string_view inBytes, std::int32_t inFxId,
                              std::string_view& outState)
{
    outState = {};
    if (inBytes.empty())
        return Vst2ChunkCheck::Empty;
    std::string_view chunk;
    switch (ExtractVst2Chunk(inBytes, chunk))
    {
    case Vst2ChunkStatus::NotVst2:
        // Bytes without the VST2 form are taken whole as the state. They carry no effect id, so
        // there is none to compare.
        outState = inBytes;
        return Vst2ChunkCheck::Plain;
    case Vst2ChunkStatus::Malformed:
        return Vst2ChunkCheck::Malformed;
    case Vst2ChunkStatus::Chunk:
        break;
    }
    // The reader checked that the header and the bank record are all present.
    const size_t bank = 8 + GetBigEndian(inBytes, 4);
    // The header length stands at byte 4. With the 8 that WrapVst2Bank writes, the bank starts at
    // 16 and its effect id at 32. The id is tested before the size, so an empty bank of another
    // effect is reported as foreign.
    if (static_cast<std::int32_t>(GetBigEndian(inBytes, bank + 16)) != inFxId)
        return Vst2ChunkCheck::Foreign;
    if (chunk.empty())
        return Vst2ChunkCheck::Empty;
    outState = chunk;
    return Vst2ChunkCheck::Bank;
}

// The effect returned is part of the adapter and lives until the host sends effClose, which also
// runs inOnClosed; that hook may be null. Factory and callback are used at once during the open,
// so neither may be.
Vst2::AEffect* CreateVst2Adapter(IPluginFactory* inFactory, const TUID inCid, std::int32_t inVst2Id,
                                 Vst2::audioMasterCallback inHost, void (*inOnClosed)())
{
    if (!inFactory || !inHost)
        return nullptr;
    return CVst2Adapter::Create(inFactory, inCid, inVst2Id, inHost, inOnClosed);
}
} // namespace Talvesk::WrapperLib
