// Construction (discovery and acceptance of the hosted plug-in), life cycle and notifications of
// the effect parameters. The parameter bridge and the chunks are in their own files.
#include "tandrel/src/Tandrel_Parameters.h"

#include "tandrel/src/IFakeHost.h"
#include "tandrel/src/TandrelIdentity.h"
#include "tandrel/src/TandrelLog.h"
#include "tandrel/src/Tandrel_AlgContext.h"
#include "tandrel/src/aax/AAXHostServices.h"
#include "tandrel/src/vst2/CFakeHostVST2.h"
#include "tandrel/src/vst3/CFakeHostVST3.h"

#include "basictools/log/CLog.h"
#include "basictools/modules/ModulePath.h"
#include "basictools/platform/FileOwnership.h"
#include "basictools/platform/Platform.h"
#include "basictools/strings/PathUtils.h"
#include "tools/vst3host/HostModule.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

namespace Talvesk::Tandrel
{
namespace
{
constexpr const char* kCategory = "fakehost";
constexpr const char* kSourceName = "Tandrel_Parameters";

std::string FileExtension()
{
    // The VST2 form is a shared library; the VST3 module keeps its format's name.
    return cWrapper_PlugInFormat == "vst" ? "so" : cWrapper_PlugInFormat;
}

IFakeHost* MakeConfiguredHost(Tandrel_Parameters& inOwner, const std::string& inPath)
{
    if (cWrapper_PlugInFormat == "vst")
        return new CFakeHostVST2(inOwner, inPath);
    if (cWrapper_PlugInFormat == "vst3")
        return new CFakeHostVST3(inOwner, inPath);
    const std::string& VST_PLUGIN_NAME = cWrapper_PlugInName;
    const std::string file_extension = FileExtension();
    TLOG(kCategory, eLogError,
         "Extension not well defined " << TLOG_VALUE(VST_PLUGIN_NAME)
                                       << TLOG_VALUE(file_extension));
    return nullptr;
}

// The first candidate whose bundle holds a module binary that is a regular file of the user or of
// root: the module's code runs before its vendor can be asked, so a file anyone else could have
// placed is never loaded.
std::string ChoosePlugInPath(const std::vector<std::string>& inFolders)
{
    for (const std::string& folder : inFolders)
    {
        if (folder.empty() || !IsAbsolutePath(folder) || folder.front() != '/')
            continue;
        const std::string candidate = folder + "/" + cWrapper_PlugInBundle;
        std::string error;
        const std::string binary = Vst3Host::ResolveModuleBinary(candidate, error);
        if (binary.empty())
        {
            TLOG(kCategory, eLogWarning, "VST file not found on " << candidate);
            continue;
        }
        if (!Platform::IsRegularFileOwnedByUserOrRoot(binary))
        {
            TLOG(kCategory, eLogWarning,
                 "VST file skipped, not a regular file of the user or root: " << binary);
            continue;
        }
        return binary;
    }
    return {};
}
} // namespace

AAX_IEffectParameters* Tandrel_Parameters::Create()
{
    TLOG("parameters", eLogError, "Tandrel_Parameters::Create");
    try
    {
        return new Tandrel_Parameters();
    }
    catch (const std::exception& inError)
    {
        TLOG("parameters", eLogError, "Tandrel_Parameters::Create failed: " << inError.what());
    }
    catch (...)
    {
        TLOG("parameters", eLogError, "Tandrel_Parameters::Create failed");
    }
    return nullptr;
}

std::vector<std::string> Tandrel_Parameters::SearchFolders()
{
    std::vector<std::string> folders;
    const std::string module = GetModulePath();
    if (!module.empty())
        folders.push_back(GetParentFolder(module));
    const std::string home = Platform::GetKnownFolder(Platform::EKnownFolder::UserProfile);
    if (!home.empty())
        folders.push_back(home + "/.vst3");
    for (const std::string& common : Platform::GetCommonProgramFilesFolders())
        folders.push_back(common + "/vst3");
    return folders;
}

Tandrel_Parameters::Tandrel_Parameters()
{
    Construct(SearchFolders(), &MakeConfiguredHost);
}

Tandrel_Parameters::Tandrel_Parameters(const std::vector<std::string>& inSearchFolders,
                                       const FakeHostMaker& inMakeHost)
{
    Construct(inSearchFolders, inMakeHost);
}

void Tandrel_Parameters::Construct(const std::vector<std::string>& inSearchFolders,
                                   const FakeHostMaker& inMakeHost)
{
    const std::string conf = ConfigureLogFromResources();
    if (!conf.empty())
        TLOG(kCategory, eLogInfo, "Config file : " << conf);

    const std::string extension = FileExtension();
    TLOG(kCategory, eLogNotice, "########################################");
    TLOG(kCategory, eLogNotice, "###########   Bundle Info   ############");
    TLOG(kCategory, eLogNotice, "########################################");
    TLOG(kCategory, eLogNotice, "## Bundle id           : " << cWrapper_BundleID);
    TLOG(kCategory, eLogNotice, "## AAX Wrapper Version : " << cWrapper_Version);
    TLOG(kCategory, eLogNotice, "## VST Plugin          : " << cWrapper_PlugInName);
    TLOG(kCategory, eLogNotice, "## File extension      : " << extension);
    TLOG(kCategory, eLogNotice, "## AAX Unique ID       : " << cWrapper_ProductID);
    TLOG(kCategory, eLogNotice, "## Git Revision        : " << cWrapper_GitRevision);
    TLOG(kCategory, eLogNotice, "########################################");

    const std::string path = ChoosePlugInPath(inSearchFolders);
    std::unique_ptr<IFakeHost> host(inMakeHost ? inMakeHost(*this, path) : nullptr);
    if (!host)
    {
        TLOG(kCategory, eLogError, "Fakehost null.");
        return;
    }
    std::string vendor = host->GetVendorString();
    const std::string version = host->GetVendorVersion();
    const int32_t uniqueId = host->GetUniqueID();
    TLOG(kCategory, eLogNotice, "###########   Plugins Info   ###########");
    TLOG(kCategory, eLogNotice, "## Vendor   : " << vendor);
    TLOG(kCategory, eLogNotice, "## Version  : " << version);
    TLOG(kCategory, eLogNotice, "## Unique ID: " << uniqueId);
    TLOG(kCategory, eLogNotice, "########################################");

    for (char& c : vendor)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (vendor != "talvesk")
    {
        TLOG(kCategory, eLogError, "WARNING !!! Plugins not enabled, coming from " << vendor);
        return;
    }
    if (uniqueId != 0 && static_cast<AAX_CTypeID>(uniqueId) != cWrapper_ProductID)
    {
        const int32_t VSTUniqueID = uniqueId;
        TLOG(kCategory, eLogError,
             "WARNING !!! AAX Plugins product ID different of VST unique id "
                 << TLOG_VALUE(VSTUniqueID) << TLOG_VALUE(cWrapper_ProductID));
        return;
    }
    host->Init();
    mFakeHost.store(host.release(), std::memory_order_release);
}

Tandrel_Parameters::~Tandrel_Parameters()
{
    TLOG_AT("parameters", eLogInfo, "");
    if (IFakeHost* host = mFakeHost.load(std::memory_order_acquire))
    {
        host->Quit();
        TLOG_AT("parameters", eLogInfo, " QUIT OK");
        delete host;
        TLOG_AT("parameters", eLogInfo, " DELETE  OK");
        mFakeHost.store(nullptr, std::memory_order_release);
        TLOG_AT("parameters", eLogInfo, " NULL  OK");
    }
    LogProcessErrors();
}

AAX_Result Tandrel_Parameters::Initialize(AAX_IController* inController)
{
    // The base keeps the controller and runs EffectInit, which also arranges the stems.
    AAX_CEffectParameters::Initialize(inController);
    return AAX_SUCCESS;
}

void Tandrel_Parameters::ArrangeStems()
{
    AAX_IController* controller = Controller();
    if (!controller)
        return;
    AAX_EStemFormat input = AAX_eStemFormat_None;
    AAX_EStemFormat output = AAX_eStemFormat_None;
    controller->GetInputStemFormat(&input);
    controller->GetOutputStemFormat(&output);
    if (input != AAX_eStemFormat_Mono)
        return;
    if (auto* vst3 = dynamic_cast<CFakeHostVST3*>(GetFakeHost()))
    {
        if (output == AAX_eStemFormat_Mono)
            vst3->ArrangeMonoInput(false);
        else if (output == AAX_eStemFormat_Stereo)
            vst3->ArrangeMonoInput(true);
    }
}

AAX_Result Tandrel_Parameters::NotificationReceived(AAX_CTypeID inType, const void* inData,
                                                    uint32_t inSize)
{
    IFakeHost* host = GetFakeHost();
    if (inType == AAX_eNotificationEvent_EnteringOfflineMode ||
        inType == AAX_eNotificationEvent_ExitingOfflineMode)
    {
        if (host)
        {
            ScopedProcessingHold hold(*this);
            host->SetOfflineMode(inType == AAX_eNotificationEvent_EnteringOfflineMode);
        }
    }
    else if (inType == AAX_eNotificationEvent_ASPreviewState)
        AAX_CEffectParameters::NotificationReceived(inType, inData, inSize);
    return AAX_SUCCESS;
}

AAX_Result Tandrel_Parameters::ResetFieldData(AAX_CFieldIndex inField, void* outData,
                                              uint32_t inDataSize)
{
    TLOG("parameters", eLogInfo, "Tandrel_Parameters::ResetFieldData");
    if (outData)
        std::memset(outData, 0, inDataSize);
    if (inField == kPrivateDataP)
    {
        AAX_CHECK_REPORT(inDataSize == sizeof(Tandrel_PrivateData), kSourceName);
        // A smaller block cannot hold the pointer: the instance then stays unrendered.
        if (outData && inDataSize >= sizeof(Tandrel_PrivateData))
            static_cast<Tandrel_PrivateData*>(outData)->mParameters = this;
    }
    return AAX_SUCCESS;
}

bool Tandrel_Parameters::EnterProcess() noexcept
{
    mInProcess.store(true, std::memory_order_seq_cst);
    if (mIsSettingChunk.load(std::memory_order_seq_cst) != 0 ||
        mHolds.load(std::memory_order_seq_cst) > 0)
    {
        mInProcess.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void Tandrel_Parameters::LeaveProcess() noexcept
{
    mInProcess.store(false, std::memory_order_release);
}

void Tandrel_Parameters::WaitForRunningProcess() const
{
    // A block takes milliseconds; the render thread never waits on this thread.
    while (mInProcess.load(std::memory_order_seq_cst))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

Tandrel_Parameters::ScopedProcessingHold::ScopedProcessingHold(Tandrel_Parameters& inOwner)
    : mOwner(inOwner)
{
    mOwner.mHolds.fetch_add(1, std::memory_order_seq_cst);
    mOwner.WaitForRunningProcess();
}

Tandrel_Parameters::ScopedProcessingHold::~ScopedProcessingHold()
{
    mOwner.mHolds.fetch_sub(1, std::memory_order_seq_cst);
}

void Tandrel_Parameters::KeepProcessError(const char* inText) noexcept
{
    int32_t expected = kNoError;
    if (!mProcessErrorState.compare_exchange_strong(expected, kWriting, std::memory_order_acquire))
    {
        mProcessErrorsDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    std::strncpy(mProcessError, inText ? inText : "", sizeof(mProcessError) - 1);
    mProcessError[sizeof(mProcessError) - 1] = 0;
    mProcessErrorState.store(kKept, std::memory_order_release);
}

void Tandrel_Parameters::LogProcessErrors()
{
    if (mProcessErrorState.load(std::memory_order_acquire) == kKept)
    {
        const std::string text(mProcessError);
        mProcessErrorState.store(kNoError, std::memory_order_release);
        TLOG("process", eLogError, "Exception in Process - " << text);
    }
    if (const uint32_t dropped = mProcessErrorsDropped.exchange(0, std::memory_order_relaxed))
        TLOG("process", eLogError, dropped << " more exceptions in Process");
}
} // namespace Talvesk::Tandrel
