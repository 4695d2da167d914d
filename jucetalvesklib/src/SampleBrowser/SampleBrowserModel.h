#pragma once
// What the sample browser knows and does without a window: the banks below the samples root
// ("Factory" and "User", each optionally below a bank sub-folder) or the registered user
// folders, the samples of a bank, the shown and the current bank, stepping through the samples
// across banks, and the import and removal of samples and banks. The component binds it to its
// lists, parameters and signals through the hooks.
//
// Paths are UTF-8 with "/" separators. Message thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
struct SampleBrowserSettings
{
    std::string mSamplesRoot;
    std::string mBankSubfolder;
    std::string mDefaultBank;
    std::string mDefaultUserBank;
    std::string mDefaultSample;
    // Lower case, with their dot.
    std::vector<std::string> mExtensions{".wav"};
    std::vector<std::string> mIgnoredBanks;
};

// Whether the file's extension, lower-cased, is one of inExtensions (lower case, with the dot).
bool IsAcceptedSampleFile(const std::string& inPath, const std::vector<std::string>& inExtensions);

// What a folder holds directly: its sub-folders and its accepted sample files, full paths each
// sorted by bytes. A folder that cannot be read is logged and gives what was read before.
struct FolderContents
{
    std::vector<std::string> mFolders;
    std::vector<std::string> mFiles;
};
FolderContents ListFolder(const std::string& inFolder, const std::vector<std::string>& inExtensions);

struct SampleBankEntry
{
    // A bank's folder name, or a registered folder's full path.
    std::string mName;
    bool mIsFactory = false;
    // The default user bank.
    bool mHighlighted = false;
};

struct SampleBrowserHooks
{
    // The current slot's sample path parameter takes the path (at most 256 bytes).
    std::function<void(const std::string&)> mWriteSamplePath;
    std::function<void(const std::string&)> mRemovedSample;
    std::function<void(const std::string&)> mRemovedFolder;
    std::function<void(int)> mSwitchedToFactoryBankList;
    // The lists refill: (rescan banks, rescan samples, refresh samples, mark the cue).
    std::function<void(bool, bool, bool, bool)> mRefreshViews;
    // An error the user should see (the message popup).
    std::function<void(const std::string&)> mShowError;
};

class SampleBrowserModel
{
public:
    static constexpr size_t kMaxSamplePathBytes = 256;
    // The deferred refresh after a deletion.
    static constexpr int32_t kBankDeleted = 0;
    static constexpr int32_t kSampleDeleted = 1;

    // Throws CException with an empty samples root.
    explicit SampleBrowserModel(SampleBrowserSettings inSettings, SampleBrowserHooks inHooks = {});
    ~SampleBrowserModel();
    SampleBrowserModel(const SampleBrowserModel&) = delete;
    SampleBrowserModel& operator=(const SampleBrowserModel&) = delete;

    // Fills. Listing errors are logged and give what was gathered before them.
    // Factory banks, then the default user bank, then the other user banks; creates the user
    // folder and the default user bank's folder when missing.
    std::vector<SampleBankEntry> ListBanks() const;
    std::vector<std::string> ListUserFolders() const;
    // The accepted sample files directly inside the folder, full paths sorted by bytes.
    std::vector<std::string> ListSamples(const std::string& inFolder) const;

    // "Factory" or "User", followed by "/" and the bank sub-folder when there is one.
    std::string BankRoot(bool inFactory) const;
    // The folder of a bank below a bank root (a registered folder stands as it is).
    std::string BankFolder(const std::string& inBankRoot, const std::string& inBank) const;
    // The banks of the shown bank list and the samples of the shown bank.
    std::vector<SampleBankEntry> ShownBanks() const;
    std::vector<std::string> ShownSamples() const;
    // The shown bank, or the default bank when none is.
    std::string ShownBankOrDefault() const;

    void SetUserFolderMode(bool inUserFolders) { mUserFolderMode = inUserFolders; }
    // The sample list's accepted extensions (lower case, with their dot): what the imports copy
    // and the steps walk through is what the list shows.
    void SetExtensions(std::vector<std::string> inExtensions);
    bool IsUserFolderMode() const { return mUserFolderMode; }

    // The bank root and bank of a sample: "Factory" or "User" (with the bank sub-folder) and the
    // bank's folder name, or in user-folder mode the registered folder's full path.
    struct SampleLocation
    {
        std::string mBankRoot;
        std::string mBank;
    };

    // The current slot's sample path parameter changed to inValue (empty: the default sample).
    void OnSamplePathChanged(const std::string& inValue);
    // The cue sample parameter changed. The cue's bank is kept apart from the loaded sample's: a
    // cue in another bank neither unmarks the loaded sample in its own bank nor goes unmarked.
    void OnCueSamplePathChanged(const std::string& inValue);
    // The depth below its registered folder of the entry last chosen or cued (the folder
    // explorer's tree depth, 0 in a plain list): in user-folder mode a sample's bank is the
    // folder that many levels above the sample's own folder.
    void SetSampleDepth(uint64_t inDepth) { mSampleDepth = inDepth; }
    // "ClearSelection": no sample is current any more, and the lists show it.
    void ClearCurrentSample();
    // Opening the browser shows the bank of the current sample.
    void ShowCurrent();
    void ShowBank(bool inFactory, const std::string& inBank);
    // The bank on show, taken from a browser that keeps its own (no signal, no refresh).
    void SetShownBank(std::string inBankRoot, std::string inBank)
    {
        mShownBankRoot = std::move(inBankRoot);
        mShownBank = std::move(inBank);
    }
    void BankSelected(const std::string& inName, bool inIsFactory);
    // Writes the path into the sample path parameter; a path over 256 bytes is refused (logged,
    // shown) and false.
    bool SampleSelected(const std::string& inPath, bool inIsDefault);
    // Moves the loaded sample by inStep through the shown bank, into the previous or next bank
    // that has samples at either end (wrapping around the bank list).
    void LoadStep(int32_t inStep);

    // Imports and removals.
    void AddFolder(const std::string& inPath, bool inRefresh);
    bool AddSample(const std::string& inPath, bool inRefresh, bool inSelect);
    // ";"-separated files: each is imported, and loaded only when it is the only one.
    void AddSamples(const std::string& inList);
    // ";"-separated folders and files.
    void AddMultipleSamples(const std::string& inList);
    void RemoveSample(const std::string& inPath);
    void RemoveBank(const std::string& inName);
    // The deferred refresh of a deletion (kBankDeleted or kSampleDeleted).
    void HandleMessage(int32_t inKind);

    // "Kicks", "Kicks(1)" ... or "Snare.wav", "Snare(1).wav" ...: the first name not in inFolder.
    static std::string UniqueName(const std::string& inFolder, const std::string& inName, bool inIsFile);

    const SampleBrowserSettings& GetSettings() const { return mSettings; }
    const std::string& GetShownBankRoot() const { return mShownBankRoot; }
    const std::string& GetShownBank() const { return mShownBank; }
    const std::string& GetCurrentBankRoot() const { return mCurrentBankRoot; }
    const std::string& GetCurrentBank() const { return mCurrentBank; }
    const std::string& GetCurrentSamplePath() const { return mCurrentSamplePath; }
    const SampleLocation& GetCueLocation() const { return mCue; }
    const std::string& GetCueSamplePath() const { return mCueSamplePath; }

private:
    bool IsAccepted(const std::string& inPath) const { return IsAcceptedSampleFile(inPath, mSettings.mExtensions); }
    void Refresh(bool inRescanBanks, bool inRescanSamples, bool inRefreshSamples, bool inMarkCue) const;
    void Post(int32_t inKind);
    void Fail(const std::string& inText) const;
    std::string UserPart() const;
    // The location of a non-empty sample path value.
    SampleLocation LocationOf(const std::string& inValue) const;

    SampleBrowserSettings mSettings;
    SampleBrowserHooks mHooks;
    bool mUserFolderMode = false;
    std::string mShownBankRoot;
    std::string mShownBank;
    std::string mCurrentBankRoot;
    std::string mCurrentBank;
    std::string mCurrentSamplePath;
    SampleLocation mCue;
    std::string mCueSamplePath;
    uint64_t mSampleDepth = 0;
    // Posted refreshes check it: the model may be gone when they run.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
