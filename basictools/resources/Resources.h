#pragma once
// Where the plug-in's files lie on this machine. One code path serves three layouts: an
// installed plug-in (its bundle, and its data below the common application-data folder), a
// developer's working copy (a "data" folder two levels above the built module) and the test
// executables.
//
// Lookups only ever use absolute folders, installed ones first: a file or library planted in
// the current working directory or in a working copy never wins over the installed one.
#include "basictools/platform/Platform.h"
#include "basictools/singleton/CSingleton.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Talvesk
{
class Resources : public CSingleton<Resources>
{
public:
    // Reads the common application-data folder and the plug-in's own module path.
    Resources();
    // For tests: a finder for the given data folder and module path instead of this process's.
    Resources(const std::string& inProgramDataPath, const std::string& inModulePath);
    ~Resources() override = default;

    // Builds the search list once; every lookup calls it first.
    void EnsureInitialized();

    // Looks inName up: an absolute name as it is, else below inResourcesFolder and then below
    // each entry of inSearchPaths. On success the file's full path is outFolder followed by
    // inName (outFolder is empty for an absolute name). A missing file is logged at warning
    // level with inWarnIfMissing, else at info level.
    bool FindFile(const std::string& inName, std::string& outFolder, bool inWarnIfMissing,
                  const std::string& inResourcesFolder,
                  const std::vector<std::string>& inSearchPaths);
    // The same with this object's resources folder and search list.
    bool FindFile(const std::string& inName, std::string& outFolder, bool inWarnIfMissing = true);

    // Sets the current resources folder (an absolute path; "/" is appended when missing).
    void SetResourcesFolder(const std::string& inPath);
    // The current resources folder; logs an error when none is set yet.
    std::string GetResourcesFolder() const;
    // Makes inPath the first search entry and the current resources folder.
    void AddNewResourcesPath(const std::string& inPath);
    // A copy of the search list (after EnsureInitialized).
    std::vector<std::string> GetSearchPaths() const;
    // Grows whenever a finder is made or its folder or search list changes, so that a cache of
    // lookups knows when to start again.
    static uint64_t GetRevision();

    const std::string& GetProgramDataPath() const { return mProgramDataPath; }
    const std::string& GetProductName() const { return mProductName; }
    const std::string& GetModulePath() const { return mModulePath; }

private:
    void Construct();

    std::string mProgramDataPath;
    std::string mProductName;
    std::vector<std::string> mSearchPaths;
    std::string mResourcesFolder;
    mutable std::mutex mMutex;
    std::atomic<bool> mInitialized{false};
    std::string mModulePath;
};

// The path of a known folder; false when it cannot be determined.
bool GetKnownFolderPath(Platform::EKnownFolder inFolderId, std::string& outPath);

// The maker's shared folder, ending with "/": the installed one below the common
// application-data folder, else the working copy's. Throws std::runtime_error when neither
// exists.
std::string GetSharedFolderPath();
std::string GetSharedFolderPath(const Resources& inResources);

// The folder holding the helper shared library inName (file inName + ".so"). Throws
// std::runtime_error when no candidate folder holds it.
std::string FindSharedLibraryFolder(const std::string& inName);
std::string FindSharedLibraryFolder(const std::string& inName, const Resources& inResources);
// FindSharedLibraryFolder, "/", inName and ".so".
std::string GetDynamicLibraryPath(const std::string& inName);
std::string GetDynamicLibraryPath(const std::string& inName, const Resources& inResources);
// The same searches answering an empty string when no candidate holds the library, for callers
// that carry on without it (a thrown search costs far more than the search itself).
std::string FindSharedLibraryFolderIfAny(const std::string& inName, const Resources& inResources);
std::string FindDynamicLibraryPathIfAny(const std::string& inName);
std::string FindDynamicLibraryPathIfAny(const std::string& inName, const Resources& inResources);

// The folder of the bank images, one "<bank>.png" per bank: GetSharedFolderPath() followed by
// "images/orv8_images/packs" (throws what it throws). The second form below a given shared
// folder (a trailing separator or none).
std::string GetPacksImageFolder();
std::string GetPacksImageFolder(const std::string& inSharedFolder);

// True when inPath lies directly in a folder named "data"; outBaseFolder then receives the
// folder above it, else the file's own folder.
bool IsInDataFolder(const std::string& inPath, std::string& outBaseFolder);

// True inside the test executables of the UI library and of the plug-in framework.
bool IsUILibraryTestBinary();
bool IsWrapperLibTestBinary();
} // namespace Talvesk
