#include "basictools/resources/Resources.h"

#include "basictools/log/CLog.h"
#include "basictools/modules/ModulePath.h"
#include "basictools/strings/PathUtils.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

namespace Talvesk
{
namespace
{
constexpr const char* kCategory = "description";
constexpr const char* kMakerFolder = "Talvesk";
std::atomic<uint64_t> gRevision{0};

// Through links, as the loader will open it. A plain stat: the searches ask this of every
// candidate at each instance's start, and a filesystem path would split each one first.
bool PathExists(const std::string& inPath)
{
    struct stat status = {};
    return ::stat(ToNativeSeparators(inPath).c_str(), &status) == 0;
}

// inFolder with exactly one trailing "/".
std::string AsFolder(const std::string& inFolder)
{
    std::string folder = ToNativeSeparators(inFolder);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder != "/")
        folder += '/';
    return folder;
}

// Only absolute folders are ever searched: a relative one would resolve against whatever the
// current directory of the host happens to be.
bool IsSearchableFolder(const std::string& inFolder)
{
    return !inFolder.empty() && inFolder.front() == '/';
}

// The folder of the module (M), its parent (P) and grandparent (G); all empty when the module
// path is unknown.
struct ModuleFolders
{
    std::string mModule;
    std::string mParent;
    std::string mGrandParent;
    bool IsKnown() const { return !mModule.empty(); }
};

ModuleFolders GetModuleFolders(const std::string& inModulePath)
{
    ModuleFolders folders;
    if (!IsSearchableFolder(ToNativeSeparators(inModulePath)))
        return folders;
    folders.mModule = GetParentFolder(inModulePath);
    folders.mParent = GetParentFolder(folders.mModule);
    folders.mGrandParent = GetParentFolder(folders.mParent);
    if (folders.mParent.empty())
        folders.mParent = "/";
    if (folders.mGrandParent.empty())
        folders.mGrandParent = "/";
    return folders;
}

std::string ModuleNameWithoutExtension()
{
    return RemoveExtension(GetFileName(GetModulePath()));
}
} // namespace

Resources::Resources() : mModulePath(Talvesk::GetModulePath())
{
    if (!GetKnownFolderPath(Platform::EKnownFolder::CommonAppData, mProgramDataPath))
    {
        TLOG(kCategory, eLogError, "[CONF] ProgramData not found - Path : " << mProgramDataPath);
    }
    else
    {
        TLOG(kCategory, eLogInfo, "[CONF] ProgramData Path : " << mProgramDataPath);
    }
    Construct();
}

Resources::Resources(const std::string& inProgramDataPath, const std::string& inModulePath)
    : mProgramDataPath(inProgramDataPath), mModulePath(inModulePath)
{
    TLOG(kCategory, eLogInfo, "[CONF] ProgramData Path : " << mProgramDataPath);
    Construct();
}

void Resources::Construct()
{
    gRevision.fetch_add(1);
    while (!mProgramDataPath.empty() && IsPathSeparator(mProgramDataPath.back()))
        mProgramDataPath.pop_back();

    TLOG(kCategory, eLogNotice, "[CONF] GetDyLibFullPath filename:" << mModulePath);
    if (mModulePath.empty())
    {
        TLOG(kCategory, eLogNotice, "[CONF] DyLibFullPath not found - Path : ");
        return;
    }
    mProductName = RemoveExtension(GetFileName(mModulePath));
    if (mProductName == "Solvarra 3")
        mProductName = "Solvarra 4";
    TLOG(kCategory, eLogNotice, "[CONF] productname:" << mProductName);
}

void Resources::EnsureInitialized()
{
    if (mInitialized.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    if (mInitialized.load(std::memory_order_relaxed))
        return;

    // The installed places come first: the plug-in's own bundle, then its data folder below
    // the common application-data folder. The developer's working copy is the last resort, and
    // the current directory is never searched.
    const ModuleFolders module = GetModuleFolders(mModulePath);
    if (module.IsKnown())
    {
        const std::string binaryFolder = AsFolder(module.mModule);
        TLOG(kCategory, eLogNotice,
             "[CONF] Get Current Binary Folder absolute path:" << binaryFolder);
        mSearchPaths.push_back(binaryFolder);
        mSearchPaths.push_back(binaryFolder + "resources/");
        mSearchPaths.push_back(AsFolder(module.mParent) + "resources/");
        // The resources folder of a VST3 bundle beside Contents/x86_64-linux.
        mSearchPaths.push_back(AsFolder(module.mParent) + "Resources/");
        mSearchPaths.push_back(AsFolder(module.mParent));
    }

    const std::string productData =
        mProgramDataPath + "/" + kMakerFolder + "/" + mProductName + "/";
    TLOG(kCategory, eLogNotice, "[CONF] Get Program Data Product Absolute path:" << productData);
    mSearchPaths.push_back(productData);
    mSearchPaths.push_back(productData + "resources/");

    if (module.IsKnown())
    {
        const std::string workingCopy = AsFolder(module.mGrandParent) + "data/resources/";
        TLOG(kCategory, eLogNotice, "[CONF] Get Working copy resources folder:" << workingCopy);
        mSearchPaths.push_back(workingCopy);
    }
    mInitialized.store(true, std::memory_order_release);
    gRevision.fetch_add(1);
}

bool Resources::FindFile(const std::string& inName, std::string& outFolder, bool inWarnIfMissing,
                         const std::string& inResourcesFolder,
                         const std::vector<std::string>& inSearchPaths)
{
    const int missingLevel = inWarnIfMissing ? eLogWarning : eLogInfo;
    if (IsAbsolutePath(inName))
    {
        outFolder.clear();
        if (PathExists(inName))
            return true;
        TLOG(kCategory, missingLevel, "[CONF] File not found: " << inName);
        return false;
    }
    if (inName.empty())
    {
        TLOG(kCategory, missingLevel, "[CONF] File not found: " << inName);
        return false;
    }

    if (IsSearchableFolder(inResourcesFolder))
    {
        const std::string candidate = inResourcesFolder + inName;
        if (PathExists(candidate))
        {
            outFolder = inResourcesFolder;
            TLOG(kCategory, eLogInfo, "[CONF] File found on " << candidate);
            return true;
        }
    }

    std::string tried;
    for (const std::string& entry : inSearchPaths)
    {
        if (!IsSearchableFolder(entry))
            continue;
        const std::string candidate = entry + inName;
        if (PathExists(candidate))
        {
            outFolder = entry;
            TLOG(kCategory, eLogInfo, "[CONF] File found on " << candidate);
            return true;
        }
        tried += candidate;
        tried += '\n';
    }
    TLOG(kCategory, missingLevel, "[CONF] File not found on " << tried);
    return false;
}

bool Resources::FindFile(const std::string& inName, std::string& outFolder, bool inWarnIfMissing)
{
    EnsureInitialized();
    std::string resourcesFolder;
    std::vector<std::string> searchPaths;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        resourcesFolder = mResourcesFolder;
        searchPaths = mSearchPaths;
    }
    return FindFile(inName, outFolder, inWarnIfMissing, resourcesFolder, searchPaths);
}

void Resources::SetResourcesFolder(const std::string& inPath)
{
    if (!inPath.empty() && !IsSearchableFolder(ToNativeSeparators(inPath)))
    {
        TLOG(kCategory, eLogError, "Resources folder is not an absolute path, ignored: " << inPath);
        return;
    }
    const std::string folder = inPath.empty() ? std::string() : AsFolder(inPath);
    std::lock_guard<std::mutex> lock(mMutex);
    if (folder == mResourcesFolder)
        return;
    mResourcesFolder = folder;
    gRevision.fetch_add(1);
}

std::string Resources::GetResourcesFolder() const
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        folder = mResourcesFolder;
    }
    if (folder.empty())
        TLOG(kCategory, eLogError, "Resources Folder not yet defined");
    return folder;
}

void Resources::AddNewResourcesPath(const std::string& inPath)
{
    TLOG(kCategory, eLogInfo, "AddNewResourcesPath : " << inPath);
    EnsureInitialized();
    if (inPath.empty())
        return;
    if (!IsSearchableFolder(ToNativeSeparators(inPath)))
    {
        TLOG(kCategory, eLogError, "Resources path is not an absolute path, ignored: " << inPath);
        return;
    }
    const std::string folder = AsFolder(inPath);
    std::lock_guard<std::mutex> lock(mMutex);
    if (mResourcesFolder == folder && !mSearchPaths.empty() && mSearchPaths.front() == folder)
        return;
    mSearchPaths.erase(std::remove(mSearchPaths.begin(), mSearchPaths.end(), folder),
                       mSearchPaths.end());
    mSearchPaths.insert(mSearchPaths.begin(), folder);
    mResourcesFolder = folder;
    gRevision.fetch_add(1);
}

uint64_t Resources::GetRevision()
{
    return gRevision.load();
}

std::vector<std::string> Resources::GetSearchPaths() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSearchPaths;
}

bool GetKnownFolderPath(Platform::EKnownFolder inFolderId, std::string& outPath)
{
    outPath = Platform::GetKnownFolder(inFolderId);
    return !outPath.empty();
}

std::string GetSharedFolderPath() { return GetSharedFolderPath(*Resources::GetInstance()); }

std::string GetSharedFolderPath(const Resources& inResources)
{
    const std::string installed =
        inResources.GetProgramDataPath() + "/" + kMakerFolder + "/Shared/";
    if (PathExists(installed))
        return installed;
    const ModuleFolders module = GetModuleFolders(inResources.GetModulePath());
    if (module.IsKnown())
    {
        const std::string workingCopy = AsFolder(module.mGrandParent) + "data/Shared/";
        if (PathExists(workingCopy))
            return workingCopy;
    }
    throw std::runtime_error("ERROR : unable to find Shared folder");
}

std::string FindSharedLibraryFolder(const std::string& inName)
{
    return FindSharedLibraryFolder(inName, *Resources::GetInstance());
}

std::string FindSharedLibraryFolder(const std::string& inName, const Resources& inResources)
{
    std::string folder = FindSharedLibraryFolderIfAny(inName, inResources);
    if (folder.empty())
        throw std::runtime_error("ERROR : unable to find " + inName + " folder");
    return folder;
}

std::string FindSharedLibraryFolderIfAny(const std::string& inName, const Resources& inResources)
{
    const std::string file = "x64/" + inName + ".so";
    const ModuleFolders module = GetModuleFolders(inResources.GetModulePath());
    const std::string resourcesFolder = inResources.GetResourcesFolder();

    // The maker's installed shared folder first, then the places relative to the installed
    // module and resources, and the working copy last.
    std::vector<std::string> candidates;
    candidates.push_back(inResources.GetProgramDataPath() + "/" + kMakerFolder + "/Shared/" + file);
    if (module.IsKnown())
    {
        candidates.push_back(AsFolder(module.mGrandParent) + "Shared/" + file);
        candidates.push_back(AsFolder(module.mGrandParent) + "../../Shared/" + file);
    }
    if (IsSearchableFolder(resourcesFolder))
    {
        candidates.push_back(resourcesFolder + "../Shared/" + file);
        candidates.push_back(resourcesFolder + "../../Shared/" + file);
    }
    if (module.IsKnown())
        candidates.push_back(AsFolder(module.mGrandParent) + "data/Shared/" + file);

    for (const std::string& candidate : candidates)
        if (IsSearchableFolder(candidate) && PathExists(candidate))
            return GetParentFolder(candidate);
    return {};
}

std::string GetDynamicLibraryPath(const std::string& inName)
{
    return GetDynamicLibraryPath(inName, *Resources::GetInstance());
}

std::string GetDynamicLibraryPath(const std::string& inName, const Resources& inResources)
{
    return FindSharedLibraryFolder(inName, inResources) + "/" + inName + ".so";
}

std::string FindDynamicLibraryPathIfAny(const std::string& inName)
{
    return FindDynamicLibraryPathIfAny(inName, *Resources::GetInstance());
}

std::string FindDynamicLibraryPathIfAny(const std::string& inName, const Resources& inResources)
{
    const std::string folder = FindSharedLibraryFolderIfAny(inName, inResources);
    return folder.empty() ? std::string() : folder + "/" + inName + ".so";
}

std::string GetPacksImageFolder()
{
    return GetPacksImageFolder(GetSharedFolderPath());
}

std::string GetPacksImageFolder(const std::string& inSharedFolder)
{
    std::string folder = inSharedFolder;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder + "/images/orv8_images/packs";
}

bool IsInDataFolder(const std::string& inPath, std::string& outBaseFolder)
{
    const std::string folder = GetParentFolder(inPath);
    if (GetFileName(folder) == "data")
    {
        outBaseFolder = GetParentFolder(folder);
        return true;
    }
    outBaseFolder = folder;
    return false;
}

bool IsUILibraryTestBinary()
{
    const std::string name = ModuleNameWithoutExtension();
    return name == "jucetalvesklibtests" || name == "libjucetalvesklibtests" ||
           name == "jucetalvesklib_tests";
}

bool IsWrapperLibTestBinary()
{
    const std::string name = ModuleNameWithoutExtension();
    return name == "wrapperlibtests" || name == "libwrapperlibtests" || name == "wrapperlib_tests";
}
} // namespace Talvesk
