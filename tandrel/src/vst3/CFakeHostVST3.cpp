#include "tandrel/src/vst3/CFakeHostVST3.h"

#include "tandrel/src/Tandrel_AlgContext.h"
#include "tandrel/src/Tandrel_Parameters.h"
#include "tandrel/src/aax/AAXHostInterfaces.h"
#include "tandrel/src/vst3/CPlugFrame.h"
#include "tandrel/src/vst3/CVST3Loader.h"

#include "basictools/log/CLog.h"
#include "tools/vst3host/HostModule.h"
#include "tools/vst3host/HostSession.h"

#include <public.sdk/source/common/memorystream.h>

#include <utf8cpp/utf8.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>

namespace Talvesk::Tandrel
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr const char* kCategory = "fakehost";
// The reserved bytes the record keeps after the state: n + 60 in all, 56 of them the header.
constexpr int32_t kRecordOverhead = 60;
constexpr int32_t kLengthFieldSize = 4;

std::string Utf8Title(const String128 inTitle)
{
    const TChar* end = inTitle;
    while (end < inTitle + 128 && *end != 0)
        ++end;
    std::string text;
    try
    {
        utf8::utf16to8(inTitle, end, std::back_inserter(text));
    }
    catch (const utf8::exception&)
    {
        text.clear();
    }
    return text;
}

void PutLength(char* outData, int32_t inValue)
{
    const auto value = static_cast<uint32_t>(inValue);
    for (int i = 0; i < 4; ++i)
        outData[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

int32_t GetLength(const char* inData)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(inData[i])) << (8 * i);
    return static_cast<int32_t>(value);
}
} // namespace

CFakeHostVST3::CFakeHostVST3(Tandrel_Parameters& inOwner, const std::string& inPath)
    : IFakeHost(inOwner)
{
    TLOG_AT(kCategory, eLogInfo, "");
    TLOG("bundle", eLogInfo, "Load Bundle " << inPath);
    std::string error;
    mModule = Vst3Host::CHostModule::Load(inPath, error);
    if (!mModule)
    {
        TLOG("process", eLogNotice,
             "Library not found - Path = " << inPath << " (" << error << ")");
        TLOG_AT("bundle", eLogError, "Invalid Module " << inPath);
        return;
    }
    TLOG("process", eLogNotice, "Loaded.");

    Vst3Host::FactoryDescription description;
    std::string cidHex;
    std::string name;
    if (!Vst3Host::DescribeFactory(mModule->Factory(), description, error) ||
        !Vst3Host::FindAudioModuleClass(description, cidHex, name) ||
        !Vst3Host::CidFromHex(cidHex, mClassId))
    {
        // A module that offers no instrument is not loaded on a guess at another of its classes.
        TLOG_AT("bundle", eLogError,
                "No class of category \"" << kVstAudioEffectClass << "\" in " << inPath
                                          << (error.empty() ? "" : ": ") << error);
        mModule.reset();
        return;
    }
    mHasClass = true;
    mVendor = description.mVendor;
    if (description.mInterfaceVersion < 2)
        TLOG(kCategory, eLogInfo, "VST3 cast to IPluginFactory2 failed...");
    for (const Vst3Host::ClassDescription& cls : description.mClasses)
        if (cls.mCid == cidHex)
            mVersion = cls.mVersion;
}

CFakeHostVST3::~CFakeHostVST3()
{
    TLOG_AT(kCategory, eLogInfo, "");
    CloseEditor();
    mVst3Loader.reset();
    mModule.reset();
}

void CFakeHostVST3::Init()
{
    if (mModule && mHasClass)
        mVst3Loader = std::make_unique<CVST3Loader>(mModule->Factory(), mClassId, mOwner, *this);
    TCHECK_MSG(mVst3Loader != nullptr, "bundle", "mVst3Loader!=0");
}

void CFakeHostVST3::Setup()
{
    if (mVst3Loader)
        mVst3Loader->setupProcessing(mOffline);
}

void CFakeHostVST3::Quit()
{
    TLOG_AT(kCategory, eLogInfo, "");
    // The controller goes with the loader: an editor still open would outlive it.
    CloseEditor();
    mVst3Loader.reset();
}

int32_t CFakeHostVST3::GetParameterCount()
{
    if (!mVst3Loader || !mVst3Loader->Controller())
        return -1;
    return mVst3Loader->Controller()->getParameterCount();
}

bool CFakeHostVST3::GetParameterInfo(int32_t inIndex, std::string& outName, float& outValue,
                                     bool& outAutomatable)
{
    IEditController* controller = mVst3Loader ? mVst3Loader->Controller() : nullptr;
    if (!controller)
        return false;
    ParameterInfo info{};
    if (controller->getParameterInfo(inIndex, info) != kResultOk)
        return false;
    outValue = static_cast<float>(controller->getParamNormalized(info.id));
    outName = Utf8Title(info.title);
    const int32_t inParamIndex = inIndex;
    TCHECK_MSG(inParamIndex == static_cast<int32_t>(info.id), kCategory,
               "Bad access to parameters info" << TLOG_VALUE(inParamIndex) << TLOG_VALUE(info.id)
                                               << TLOG_VALUE(outName));
    outAutomatable = (info.flags & ParameterInfo::kCanAutomate) != 0;
    constexpr int32 kUnpublished = 0x400;
    return (info.flags & (ParameterInfo::kIsReadOnly | kUnpublished)) == 0;
}

void CFakeHostVST3::Process(Tandrel_AlgContext& ioContext)
{
    if (mVst3Loader)
        mVst3Loader->Process(ioContext);
}

void CFakeHostVST3::SetOfflineMode(bool inOffline)
{
    mOffline = inOffline;
    if (!mVst3Loader)
        return;
    IAudioProcessor* processor = mVst3Loader->Processor();
    if (processor)
        processor->setProcessing(false);
    mVst3Loader->setupProcessing(inOffline);
    if (processor)
        processor->setProcessing(true);
}

void CFakeHostVST3::AddInputChangeForProcessing(int32_t inIndex, double inValue)
{
    if (!mVst3Loader || !mVst3Loader->InputTransfer().HasStorage() || inIndex < 0 ||
        std::isnan(inValue))
        return;
    mVst3Loader->InputTransfer().AddChange(static_cast<ParamID>(inIndex),
                                           std::fmin(std::fmax(inValue, 0.0), 1.0), 0);
}

void CFakeHostVST3::SetParameterNormalized(int32_t inIndex, double inValue)
{
    IEditController* controller = mVst3Loader ? mVst3Loader->Controller() : nullptr;
    if (controller && inIndex >= 0)
        controller->setParamNormalized(static_cast<ParamID>(inIndex), inValue);
}

void CFakeHostVST3::CloseEditor()
{
    if (!mView)
        return;
    if (auto* notifier = dynamic_cast<AAXHostNotifier*>(mView))
        notifier->mAAXHost = nullptr;
    mView->setFrame(nullptr);
    mView->removed();
    const uint32 ret = mView->release();
    TCHECK_MSG(ret == 0, kCategory, " mView not released");
    if (mPlugFrame)
        mPlugFrame->release();
    mView = nullptr;
    mPlugFrame = nullptr;
}

void CFakeHostVST3::CreateGUI(AAX_IViewContainer* inContainer)
{
    mViewContainer = inContainer;
    if (!inContainer)
        return;
    FIDString platformType = nullptr;
    switch (inContainer->GetType())
    {
    case AAX_eViewContainer_Type_XWindow:
        platformType = kPlatformTypeX11EmbedWindowID;
        break;
    case AAX_eViewContainer_Type_HWND:
        TLOG_AT("gui", eLogInfo, "HWND");
        platformType = kPlatformTypeHWND;
        break;
    case AAX_eViewContainer_Type_NSView:
        platformType = kPlatformTypeNSView;
        break;
    case AAX_eViewContainer_Type_UIView:
        TLOG_AT("gui", eLogError, "HIView");
        platformType = kPlatformTypeHIView;
        break;
    case AAX_eViewContainer_Type_NULL:
        TLOG_AT("gui", eLogError, "No view container type");
        break;
    default:
        TLOG_AT("gui", eLogError, "Unknown view container type " << inContainer->GetType());
        break;
    }
    IEditController* controller = mVst3Loader ? mVst3Loader->Controller() : nullptr;
    if (!mView && controller)
        mView = controller->createView(ViewType::kEditor);
    void* parent = inContainer->GetPtr();
    if (!mView || !parent)
    {
        TLOG("gui", eLogError, "Standard View not created by Controller");
        return;
    }
    if (mView->attached(parent, platformType) != kResultOk)
    {
        TLOG("gui", eLogError, "The editor refused its window");
        mView->release();
        mView = nullptr;
        return;
    }
    mPlugFrame = new CPlugFrame(inContainer);
    mView->setFrame(mPlugFrame);
    if (auto* notifier = dynamic_cast<AAXHostNotifier*>(mView))
        notifier->mAAXHost = this;
}

void CFakeHostVST3::GetViewSize(float& outWidth, float& outHeight)
{
    if (!mView)
        return;
    ViewRect rect;
    if (mView->getSize(&rect) != kResultOk)
        return;
    outWidth = static_cast<float>(rect.right - rect.left);
    outHeight = static_cast<float>(rect.bottom - rect.top);
}

int32_t CFakeHostVST3::TimerWakeup()
{
    std::map<ParamID, double> values;
    MidiParameter entry;
    while (mMidiParameters.Pop(entry))
        values[entry.mId] = entry.mValue;
    if (const uint64_t dropped = mMidiParameters.TakeDropped())
        TLOG("midi", eLogWarning, dropped << " MIDI parameter values dropped: queue full");
    IEditController* controller = mVst3Loader ? mVst3Loader->Controller() : nullptr;
    if (controller)
        for (const auto& [id, value] : values)
            controller->setParamNormalized(id, value);
    return 0;
}

AAX_Result CFakeHostVST3::GetState(int32_t& ioSize, char* outData)
{
    IEditController* controller = mVst3Loader ? mVst3Loader->Controller() : nullptr;
    if (!controller)
    {
        // No state: a size of 0, so that no unwritten bytes are saved with the project.
        TLOG(kCategory, eLogDebug,
             "GetState "
                 << "controller_size = 0");
        ioSize = 0;
        return AAX_SUCCESS;
    }
    TLOG(kCategory, eLogDebug,
         "GetState "
             << "outpData = " << static_cast<void*>(outData));
    MemoryStream stream;
    if (controller->getState(&stream) != kResultOk)
        TLOG(kCategory, eLogError, "GetState: the controller wrote no state");
    const TSize written = stream.getSize();
    if (written < 0 || written > std::numeric_limits<int32_t>::max() - kRecordOverhead)
    {
        TLOG(kCategory, eLogError, "GetState: a state of " << written << " bytes is too large");
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    const auto n = static_cast<int32_t>(written);
    if (outData)
    {
        // The state may have grown since the host asked for the size: never past its record.
        const int64_t capacity = static_cast<int64_t>(ioSize) - AAX_ChunkHeaderSize;
        if (kLengthFieldSize + static_cast<int64_t>(n) > capacity)
        {
            TLOG(kCategory, eLogError,
                 "GetState: a state of " << n << " bytes does not fit a record of " << ioSize
                                         << " bytes");
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        PutLength(outData, n);
        if (n > 0)
            std::memcpy(outData + kLengthFieldSize, stream.getData(), static_cast<size_t>(n));
    }
    TLOG(kCategory, eLogDebug,
         "GetState "
             << "controller_size = " << n);
    ioSize = n + kRecordOverhead;
    return AAX_SUCCESS;
}

AAX_Result CFakeHostVST3::SetState(int32_t inSize, const char* inData)
{
    TLOG(kCategory, eLogDebug,
         "SetState "
             << "inSize = " << inSize << " inpData = " << static_cast<const void*>(inData));
    IEditController* controller = mVst3Loader ? mVst3Loader->Controller() : nullptr;
    if (!controller)
        return AAX_SUCCESS;
    // The length field is outside input: it must fit the record it came in.
    const int64_t available = static_cast<int64_t>(inSize) - AAX_ChunkHeaderSize - kLengthFieldSize;
    const int32_t n = inData && available >= 0 ? GetLength(inData) : -1;
    if (n < 0 || n > available)
    {
        TLOG(kCategory, eLogError,
             "SetState refused: a record of " << inSize << " bytes does not hold a state of " << n
                                              << " bytes");
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    mVst3Loader->RaiseStateLoaded();
    MemoryStream stream(const_cast<char*>(inData + kLengthFieldSize), n);
    if (controller->setState(&stream) != kResultOk)
        TLOG(kCategory, eLogError, "SetState: the controller refused the state");
    TLOG(kCategory, eLogDebug,
         "SetState "
             << "controller_size = " << n);
    return AAX_SUCCESS;
}

int32_t CFakeHostVST3::GetChannelLayout()
{
    return mVst3Loader ? mVst3Loader->ChannelLayout() : 1;
}

int32_t CFakeHostVST3::GetBypassParameterIndex()
{
    return mVst3Loader ? mVst3Loader->BypassParameterId() : -1;
}

const std::string& CFakeHostVST3::GetBypassParameterID()
{
    return mVst3Loader ? mVst3Loader->BypassParameterText() : mBypassParameterID;
}

void CFakeHostVST3::HandleParameterMouseEvent(int32_t inParamIndex, int32_t inEvent)
{
    if (!mViewContainer)
        return;
    uint32_t modifiers = 0;
    mViewContainer->GetModifiers(&modifiers);
    char id[16];
    std::snprintf(id, sizeof(id), "%u", static_cast<unsigned>(inParamIndex));
    switch (inEvent)
    {
    case 0:
        mViewContainer->HandleParameterMouseDown(id, modifiers);
        break;
    case 1:
        mViewContainer->HandleParameterMouseUp(id, modifiers);
        break;
    case 2:
        mViewContainer->HandleParameterMouseDrag(id, modifiers);
        break;
    default:
        break;
    }
}

void CFakeHostVST3::ArrangeMonoInput(bool inStereoOutput)
{
    if (mVst3Loader)
        mVst3Loader->ArrangeMonoInput(inStereoOutput);
}

void CFakeHostVST3::PushMidiParameter(ParamID inId, double inValue)
{
    mMidiParameters.Push({inId, inValue});
}
} // namespace Talvesk::Tandrel
