/*
 * Keeps the sample browser's state on top of the file system: folders are read again for each
 * listing, and only the shown bank, the current sample and the cue are remembered. A choice goes
 * out through the hook that writes the sample path parameter, and the current sample moves when
 * OnSamplePathChanged receives the new value. Imports and removals change the disk first, then the
 * shown or current bank, then ask the views to refill through Refresh. Deletions outside
 * user-folder mode defer that refill through Post and HandleMessage. User-folder mode switches
 * what a bank name means, from a folder name to a full path.
 */
#include "jucetalvesklib/src/SampleBrowser/SampleBrowserModel.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/TextHelpers.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/SampleBrowser/UserSampleFolderList.h"

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
namespace
{
namespace fs = std::filesystem;
constexpr const char* kBrowserCategory = "sample";

// Goes through char8_t because a path built from plain char would be read in the system's code
// page on Windows. With the backslashes replaced, "Kits\\Kick.wav" splits into folder and file on
// each platform.
fs::path P(const std::string& inUtf8)
{
    std::string text = inUtf8;
    std::replace(text.begin(), text.end(), '\\', '/');
    return fs::path(std::u8string(text.begin(), text.end()));
}

// The way back from P: UTF-8 with "/" separators, so that paths from listings and from parameter
// values can be compared as plain strings.
std::string S(const fs::path& inPath)
{
    const std::u8string text = inPath.generic_u8string();
    return {text.begin(), text.end()};
}

std::string Lower(std::string inText)
{
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // bytes above 127 have where char is signed.
    std::transform(inText.begin(), inText.end(), inText.begin(),
                   [](unsigned char inChar) { return static_cast<char>(std::tolower(inChar)); });
    return inText;
}

// The names of the folders directly inside inFolder, sorted by bytes; errors end the scan.
std::vector<std::string> ScanBanks(const fs::path& inFolder, const std::vector<std::string>& inIgnored)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(inFolder, error), end; !error && it != end; it.increment(error))
    {
        // A status error of one entry has its own code, so it skips that entry; sharing the loop's
        // code would end the whole scan.
        std::error_code statusError;
        if (!fs::is_directory(it->path(), statusError))
            continue;
        const std::string name = S(it->path().filename());
        if (std::find(inIgnored.begin(), inIgnored.end(), name) == inIgnored.end())
            names.push_back(name);
    }
    if (error)
        TLOG(kBrowserCategory, eLogError, "Cannot list the banks of " << S(inFolder) << ": " << error.message());
    std::sort(names.begin(), names.end());
    return names;
}

// A bank name that is one folder directly inside its parent.
bool IsSingleName(const std::string& inName)
{
    // RemoveBank deletes the named folder with all its contents. An empty name or "." would stand
    // for the whole user part and ".." for the folder above it, so these are refused along with
    // names that hold a separator.
    return !inName.empty() && inName != "." && inName != ".." && inName.find_first_of("/\\") == std::string::npos;
}

std::vector<std::string> SplitList(const std::string& inList)
{
    return SplitString(inList, ";", false);
}
} // namespace

bool IsAcceptedSampleFile(const std::string& inPath, const std::vector<std::string>& inExtensions)
{
    // "Kick.WAV" gives ".wav" and matches. A file named just ".wav" has no extension for
    // std::filesystem, so it does not match the default list.
    const std::string extension = Lower(S(P(inPath).extension()));
    return std::find(inExtensions.begin(), inExtensions.end(), extension) != inExtensions.end();
}

FolderContents ListFolder(const std::string& inFolder, const std::vector<std::string>& inExtensions)
{
    FolderContents contents;
    std::error_code error;
    for (fs::directory_iterator it(P(inFolder), error), end; !error && it != end; it.increment(error))
    {
        // As in ScanBanks, an entry whose type cannot be read is left out and the listing goes on.
        std::error_code statusError;
        if (fs::is_directory(it->path(), statusError))
            contents.mFolders.push_back(S(it->path()));
        else if (fs::is_regular_file(it->path(), statusError) && IsAcceptedSampleFile(S(it->path()), inExtensions))
            contents.mFiles.push_back(S(it->path()));
    }
    // A folder that is gone is an empty bank; one that cannot be read is worth a line.
    if (error && error != std::errc::no_such_file_or_directory)
        TLOG(kBrowserCategory, eLogError, "Cannot list the samples of " << inFolder << ": " << error.message());
    std::sort(contents.mFolders.begin(), contents.mFolders.end());
    std::sort(contents.mFiles.begin(), contents.mFiles.end());
    return contents;
}

SampleBrowserModel::SampleBrowserModel(SampleBrowserSettings inSettings, SampleBrowserHooks inHooks)
    : mSettings(std::move(inSettings)), mHooks(std::move(inHooks))
{
    if (mSettings.mSamplesRoot.empty())
        THROW_EXCEPTION("SampleBrowser : sample root folder not defined.");
    // Files are compared by their lower-cased extension, so an entry such as ".WAV" left as given
    // would match nothing.
    for (std::string& extension : mSettings.mExtensions)
        extension = Lower(extension);
    // Both start at the factory root with no bank name; ShownBankOrDefault then supplies the
    // default bank. No hook is called, so the views are not refilled from here.
    mShownBankRoot = mCurrentBankRoot = BankRoot(true);
}

void SampleBrowserModel::SetExtensions(std::vector<std::string> inExtensions)
{
    for (std::string& extension : inExtensions)
        extension = Lower(extension);
    // Takes effect at the next listing or import; no refresh is asked for.
    mSettings.mExtensions = std::move(inExtensions);
}

// A refresh queued by Post may outlive the model. It holds a weak pointer to this flag and does
// nothing once the flag is false or gone.
SampleBrowserModel::~SampleBrowserModel()
{
    *mAlive = false;
}

std::string SampleBrowserModel::BankRoot(bool inFactory) const
{
    // With the sub-folder "Drums" this gives "Factory/Drums" or "User/Drums". LocationOf builds
    // its bank roots in the same form and compares them as strings, so the two must change
    // together.
    const std::string root = inFactory ? "Factory" : "User";
    return mSettings.mBankSubfolder.empty() ? root : root + "/" + mSettings.mBankSubfolder;
}

std::string SampleBrowserModel::UserPart() const
{
    return S(P(mSettings.mSamplesRoot) / P(BankRoot(false)));
}

std::string SampleBrowserModel::BankFolder(const std::string& inBankRoot, const std::string& inBank) const
{
    // In this mode the bank is already the full path of a registered folder, and the bank root
    // plays no part.
    if (mUserFolderMode)
        return inBank;
    return S(P(mSettings.mSamplesRoot) / P(inBankRoot) / P(inBank));
}

std::vector<SampleBankEntry> SampleBrowserModel::ListBanks() const
{
    std::vector<SampleBankEntry> entries;
    const fs::path root = P(mSettings.mSamplesRoot);
    std::error_code error;
    const fs::path factory = root / P(BankRoot(true));
    // The factory folder is only read, not created: when it is missing, the list simply has no
    // factory banks.
    if (fs::exists(factory, error))
        for (const std::string& name : ScanBanks(factory, mSettings.mIgnoredBanks))
            entries.push_back({name, true, false});
    // Marks where the user banks begin, which is where the default user bank is inserted below.
    const size_t factoryCount = entries.size();
    const fs::path user = root / P(BankRoot(false));
    std::vector<std::string> userBanks;
    // These create_directories calls throw on failure. The catch leaves userBanks empty, and the
    // factory banks gathered so far are still returned.
    try
    {
        fs::create_directories(user);
        if (!mSettings.mDefaultUserBank.empty())
            fs::create_directories(user / P(mSettings.mDefaultUserBank));
        userBanks = ScanBanks(user, mSettings.mIgnoredBanks);
    }
    catch (const fs::filesystem_error& e)
    {
        TLOG(kBrowserCategory, eLogError, "Failed to create sample default user bank directory: " << e.what());
    }
    // The names come sorted, and the default user bank is pulled ahead. With factory banks A and
    // B, user banks Kicks, Mine and Toms and the default Mine, the insert at index 2 gives A, B,
    // Mine, Kicks, Toms.
    for (const std::string& name : userBanks)
    {
        const bool isDefault = name == mSettings.mDefaultUserBank;
        SampleBankEntry entry{name, false, isDefault};
        if (isDefault)
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(factoryCount), entry);
        else
            entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> SampleBrowserModel::ListUserFolders() const
{
    return UserSampleFolderList(P(mSettings.mSamplesRoot)).Read();
}

std::vector<std::string> SampleBrowserModel::ListSamples(const std::string& inFolder) const
{
    return ListFolder(inFolder, mSettings.mExtensions).mFiles;
}

std::vector<SampleBankEntry> SampleBrowserModel::ShownBanks() const
{
    if (!mUserFolderMode)
        return ListBanks();
    std::vector<SampleBankEntry> entries;
    for (const std::string& folder : ListUserFolders())
        entries.push_back({folder, false, false});
    return entries;
}

std::string SampleBrowserModel::ShownBankOrDefault() const
{
    // The shown bank is empty after construction and after a registered folder on show was
    // removed.
    return mShownBank.empty() ? mSettings.mDefaultBank : mShownBank;
}

std::vector<std::string> SampleBrowserModel::ShownSamples() const
{
    return ListSamples(BankFolder(mShownBankRoot, ShownBankOrDefault()));
}

void SampleBrowserModel::Refresh(bool inRescanBanks, bool inRescanSamples, bool inRefreshSamples, bool inMarkCue) const
{
    // The hooks are optional, and a model without them still keeps its state up to date.
    if (mHooks.mRefreshViews)
        mHooks.mRefreshViews(inRescanBanks, inRescanSamples, inRefreshSamples, inMarkCue);
}

// For failures the user has to learn about; places that only call TLOG stay silent on screen.
void SampleBrowserModel::Fail(const std::string& inText) const
{
    TLOG(kBrowserCategory, eLogError, inText);
    if (mHooks.mShowError)
        mHooks.mShowError(inText);
}

// Works on the folder names in the path alone. With the root "/S" and the sub-folder "Drums",
// "/S/User/Drums/Kicks/a.wav" gives the bank "Kicks", and the name two levels above that folder
// gives the bank root "User/Drums".
SampleBrowserModel::SampleLocation SampleBrowserModel::LocationOf(const std::string& inValue) const
{
    const std::string factory = BankRoot(true);
    // Under the root: the value starts with the root folder. Compared as paths, so that a root
    // that is gone answers no rather than raising.
    const fs::path value = P(inValue);
    const std::string prefix = inValue.substr(0, std::min(inValue.size(), mSettings.mSamplesRoot.size()));
    std::error_code error;
    const bool underRoot = fs::equivalent(P(prefix), P(mSettings.mSamplesRoot), error) && !error;
    SampleLocation location;
    fs::path folder = value.parent_path();
    // With a depth of 1, "/U/Pack/Sub/a.wav" climbs from "/U/Pack/Sub" to the registered folder
    // "/U/Pack". The loop stops at the file system root when the depth is larger than the path.
    if (mUserFolderMode)
    {
        // A sample in a sub-folder of a registered folder belongs to the registered folder.
        for (uint64_t level = 0; level < mSampleDepth && folder.has_relative_path(); ++level)
            folder = folder.parent_path();
        location.mBank = S(folder);
    }
    else
        location.mBank = S(folder.filename());
    const fs::path above = folder.parent_path();
    if (mSettings.mBankSubfolder.empty())
        location.mBankRoot = S(above.filename());
    else if (!mUserFolderMode)
        location.mBankRoot = S(above.parent_path().filename()) + "/" + mSettings.mBankSubfolder;
    else
        location.mBankRoot = S(above);
    // A file below the samples root but not directly inside a bank has no entry in the lists, so
    // it falls back to the default factory bank. Without a bank sub-folder,
    // "/S/Factory/Kicks/Deep/a.wav" yields the bank root "Kicks", which is neither "Factory" nor
    // "User". Files outside the root keep the names read from their path.
    if (underRoot && location.mBankRoot != factory && location.mBankRoot != BankRoot(false))
        location = {factory, mSettings.mDefaultBank};
    return location;
}

void SampleBrowserModel::OnSamplePathChanged(const std::string& inValue)
{
    if (inValue.empty())
    {
        // Without a default sample the current bank stays as it was, and only the path becomes
        // empty.
        if (!mSettings.mDefaultSample.empty())
        {
            mCurrentBankRoot = BankRoot(true);
            mCurrentBank = mSettings.mDefaultBank;
        }
        mCurrentSamplePath = mSettings.mDefaultSample;
    }
    else
    {
        // Brought into the same form as the listed paths, since LoadStep finds the current sample
        // by comparing strings.
        mCurrentSamplePath = S(P(inValue));
        SampleLocation location = LocationOf(inValue);
        mCurrentBankRoot = std::move(location.mBankRoot);
        mCurrentBank = std::move(location.mBank);
    }
    Refresh(false, false, false, false);
}

void SampleBrowserModel::OnCueSamplePathChanged(const std::string& inValue)
{
    if (inValue.empty())
    {
        mCueSamplePath.clear();
        // As for the loaded sample, the cue keeps its last location when there is no default
        // sample.
        if (!mSettings.mDefaultSample.empty())
            mCue = {BankRoot(true), mSettings.mDefaultBank};
    }
    else
    {
        mCueSamplePath = S(P(inValue));
        mCue = LocationOf(inValue);
    }
    Refresh(false, false, false, true);
}

void SampleBrowserModel::ClearCurrentSample()
{
    // The current bank is kept, so ShowCurrent still opens where the sample was.
    mCurrentSamplePath.clear();
    Refresh(true, true, true, false);
}

void SampleBrowserModel::ShowCurrent()
{
    mShownBankRoot = mCurrentBankRoot;
    mShownBank = mCurrentBank;
    Refresh(true, true, true, false);
}

void SampleBrowserModel::ShowBank(bool inFactory, const std::string& inBank)
{
    // Signals the switch of list but refills nothing: callers follow with Refresh or Post when the
    // views must change. BankSelected does the opposite, refreshing the samples without a signal.
    mShownBankRoot = BankRoot(inFactory);
    mShownBank = inBank;
    if (mHooks.mSwitchedToFactoryBankList)
        mHooks.mSwitchedToFactoryBankList(inFactory ? 1 : 0);
}

void SampleBrowserModel::BankSelected(const std::string& inName, bool inIsFactory)
{
    mShownBank = inName;
    mShownBankRoot = BankRoot(inIsFactory);
    Refresh(false, false, true, false);
}

bool SampleBrowserModel::SampleSelected(const std::string& inPath, bool inIsDefault)
{
    // The default sample is written as an empty path, which OnSamplePathChanged turns back into
    // the default sample and its bank.
    const std::string path = inIsDefault ? std::string() : inPath;
    // Counts UTF-8 bytes, not characters: 256 bytes pass and 257 are refused before anything is
    // written, so the loaded sample stays.
    if (path.size() > kMaxSamplePathBytes)
    {
        TLOG(kBrowserCategory, eLogError, "The selected sample path is too long to be loaded. (" << path << ").");
        if (mHooks.mShowError)
            mHooks.mShowError("Sample path is too long.");
        return false;
    }
    if (mHooks.mWriteSamplePath)
        mHooks.mWriteSamplePath(path);
    return true;
}

// Finds the loaded sample in the shown bank, steps from there, and moves to another bank when the
// step leaves the list. In a bank of a, b and c, a step of 1 from b loads c, while from c the
// target 3 is past the end and the first sample of the next bank follows.
void SampleBrowserModel::LoadStep(int32_t inStep)
{
    const auto indexOf = [](const std::vector<std::string>& inList, const std::string& inItem) -> int64_t
    {
        const auto found = std::find(inList.begin(), inList.end(), inItem);
        return found == inList.end() ? -1 : found - inList.begin();
    };
    const auto marked = [&](const std::vector<std::string>& inSamples) -> int64_t
    {
        // Registered folders are told apart by their full path, so the bank root need not match in
        // user-folder mode.
        const bool shown = (mUserFolderMode || mCurrentBankRoot == mShownBankRoot) &&
                           mCurrentBank == ShownBankOrDefault();
        return shown ? indexOf(inSamples, mCurrentSamplePath) : -1;
    };
    std::vector<std::string> samples = ShownSamples();
    int64_t mark = marked(samples);
    // The loaded sample is not in the bank on show, so the view goes to the current sample's bank
    // first. When the sample is not listed there either, the mark stays -1 and a step of 1 loads
    // the first sample.
    if (mark < 0)
    {
        mShownBankRoot = mCurrentBankRoot;
        mShownBank = mCurrentBank;
        Refresh(true, true, true, false);
        samples = ShownSamples();
        mark = marked(samples);
    }
    // What is left of a larger step is not carried into the next bank: that bank always starts at
    // its first sample, or at its last when going backwards.
    const int64_t target = mark + inStep;
    if (target >= 0 && target < static_cast<int64_t>(samples.size()))
    {
        SampleSelected(samples[static_cast<size_t>(target)], false);
        return;
    }
    const std::vector<SampleBankEntry> banks = ShownBanks();
    if (banks.empty())
        return;
    const auto count = static_cast<int64_t>(banks.size());
    std::vector<std::string> names;
    for (const SampleBankEntry& bank : banks)
        names.push_back(bank.mName);
    int64_t bank = indexOf(names, ShownBankOrDefault());
    const bool backwards = target < 0;
    // At either end the next bank that has samples, at most once round the list.
    for (int64_t moves = 0; moves < count; ++moves)
    {
        // A bank missing from the list has the index -1 and enters at the last or the first bank.
        // With three banks, 0 goes back to 2, and 2 goes forward to (2 + 1) % 3 = 0.
        if (backwards)
            bank = bank <= 0 ? count - 1 : bank - 1;
        else
            bank = bank < 0 ? 0 : (bank + 1) % count;
        const SampleBankEntry& entry = banks[static_cast<size_t>(bank)];
        BankSelected(entry.mName, entry.mIsFactory && entry.mName != mSettings.mDefaultUserBank);
        // ShownSamples reads the shown bank, so BankSelected has to come first. Empty banks passed
        // on the way are therefore shown for a moment, and the last possible move is the starting
        // bank itself.
        samples = ShownSamples();
        if (!samples.empty())
        {
            SampleSelected(backwards ? samples.back() : samples.front(), false);
            return;
        }
    }
}

std::string SampleBrowserModel::UniqueName(const std::string& inFolder, const std::string& inName, bool inIsFile)
{
    const fs::path folder = P(inFolder);
    const fs::path name = P(inName);
    // A folder name is kept whole, because a dot in it starts no extension: "Kit.v2" becomes
    // "Kit.v2(1)", not "Kit(1).v2".
    const std::string stem = inIsFile ? S(name.stem()) : inName;
    const std::string extension = inIsFile ? S(name.extension()) : std::string();
    std::string candidate = inName;
    // If the check itself fails, the loop ends with the candidate at hand. With "Snare.wav" and
    // "Snare(1).wav" present, k reaches 2 and gives "Snare(2).wav".
    std::error_code error;
    for (uint64_t k = 1; fs::exists(folder / P(candidate), error) && !error; ++k)
        candidate = stem + "(" + std::to_string(k) + ")" + extension;
    return candidate;
}

void SampleBrowserModel::AddFolder(const std::string& inPath, bool inRefresh)
{
    if (mUserFolderMode)
    {
        // Registered where it is: nothing is copied.
        if (UserSampleFolderList(P(mSettings.mSamplesRoot)).Add(inPath) == UserSampleFolderList::Result::eFailed)
            return;
        // The sample list shows the folder's samples (refilled when asked) and the bank list the
        // new entry.
        mShownBank = inPath;
        Refresh(true, inRefresh, true, false);
        return;
    }
    std::error_code error;
    const fs::path source = P(inPath);
    if (!fs::is_directory(source, error))
    {
        TLOG(kBrowserCategory, eLogError, inPath << " is not a valid folder path.");
        return;
    }
    // A path that ends in a separator has an empty file name: for "/x/Kicks/" the name comes from
    // its parent path "/x/Kicks".
    fs::path name = source.filename();
    if (name.empty())
        name = source.parent_path().filename();
    const std::string user = UserPart();
    // A second import of the same folder becomes a bank of its own, such as "Kicks(1)", rather
    // than mixing with the first.
    const std::string bank = UniqueName(user, S(name), false);
    const fs::path target = P(user) / P(bank);
    // Nothing half-made is shown: a bank that cannot be made stops the import.
    if (!fs::create_directories(target, error) && error)
    {
        Fail("Cannot create directory " + S(target) + ": " + error.message());
        return;
    }
    // Takes only the accepted files directly inside the folder; sub-folders are not copied.
    for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error))
    {
        // Separate from the loop's code, so that one file that cannot be copied is logged and the
        // others still follow.
        std::error_code fileError;
        if (!fs::is_regular_file(it->path(), fileError) || !IsAccepted(S(it->path())))
            continue;
        const fs::path copy = target / it->path().filename();
        if (!fs::copy_file(it->path(), copy, fs::copy_options::none, fileError))
            TLOG(kBrowserCategory, eLogError,
                 "Cannot copy " << it->path() << " to " << copy << ": " << fileError.message());
    }
    if (error)
        TLOG(kBrowserCategory, eLogError, "Cannot list " << inPath << ": " << error.message());
    ShowBank(false, bank);
    if (inRefresh)
        Refresh(true, true, true, false);
}

bool SampleBrowserModel::AddSample(const std::string& inPath, bool inRefresh, bool inSelect)
{
    // Only what the lists would show is copied.
    std::error_code error;
    if (!IsAccepted(inPath) || !fs::is_regular_file(P(inPath), error))
    {
        TLOG(kBrowserCategory, eLogError, "Cannot import " << inPath << ": not an accepted sample file.");
        return false;
    }
    if (mUserFolderMode)
    {
        // A registered folder is the user's own: nothing is copied into it.
        TLOG(kBrowserCategory, eLogError, "Cannot import " << inPath << " while user folders are shown.");
        return false;
    }
    // The sound-design mode (its marker file, read at each import) lets a sample go into the
    // factory bank on show.
    if (mShownBankRoot == BankRoot(true) && !IPresetManager::ReadAuthoringModeFiles().mSoundDesignMode)
        ShowBank(false, mSettings.mDefaultUserBank);
    // Built after the possible switch above, since ShowBank changes both the shown root and the
    // shown bank.
    const fs::path folder = P(mSettings.mSamplesRoot) / P(mShownBankRoot) / P(ShownBankOrDefault());
    // create_directories also returns false when the folder already exists, so only the error code
    // tells a failure.
    if (!fs::create_directories(folder, error) && error)
        TLOG(kBrowserCategory, eLogError, "Cannot create directory " << folder << ": " << error.message());
    const fs::path target = folder / P(UniqueName(S(folder), S(P(inPath).filename()), true));
    // With copy_options::none an existing target is an error, so the import does not overwrite a
    // sample.
    bool copied = fs::copy_file(P(inPath), target, fs::copy_options::none, error);
    if (!copied)
        TLOG(kBrowserCategory, eLogError, "Cannot copy file " << P(inPath) << " to " << target << ": " << error.message());
    else if (inSelect)
        SampleSelected(S(target), false);
    if (inRefresh)
        Refresh(false, true, true, false);
    // Tells whether the file was copied, not whether it was loaded: SampleSelected may refuse a
    // target path that is too long.
    return copied;
}

void SampleBrowserModel::AddSamples(const std::string& inList)
{
    const std::vector<std::string> pieces = SplitList(inList);
    // A single file is loaded and refreshed at once; for several, the one refresh after the loop
    // serves them all.
    for (const std::string& piece : pieces)
        AddSample(piece, pieces.size() == 1, pieces.size() == 1);
    Refresh(false, true, true, false);
}

void SampleBrowserModel::AddMultipleSamples(const std::string& inList)
{
    const std::vector<std::string> pieces = SplitList(inList);
    // A closing ";" means that nothing is loaded: "a.wav;b.wav" loads b.wav, while "a.wav;b.wav;"
    // only imports both.
    const bool lastPieceEnds = !inList.empty() && inList.back() != ';';
    // The order of the list matters outside user-folder mode. AddFolder puts its new bank on show
    // and AddSample copies into the bank on show, so files named after a folder land in that
    // folder's bank.
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        std::error_code error;
        const fs::path piece = P(pieces[i]);
        if (fs::is_directory(piece, error))
            AddFolder(pieces[i], false);
        else if (fs::is_regular_file(piece, error) && IsAccepted(pieces[i]))
            AddSample(pieces[i], false, lastPieceEnds && i + 1 == pieces.size());
    }
    Refresh(true, true, true, false);
}

void SampleBrowserModel::RemoveSample(const std::string& inPath)
{
    if (inPath.empty())
        return;
    // One sample file, never a folder and never what a link points to.
    std::error_code error;
    const fs::path path = P(inPath);
    // Reads the link itself, so a link counts as no regular file and is refused instead of
    // deleted.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::is_regular_file(status))
    {
        // A file that is already gone ends the call without a message.
        if (!error && fs::exists(status))
            Fail("Cannot delete " + inPath + ": not a sample file.");
        return;
    }
    if (!fs::remove(path, error))
    {
        Fail("Cannot delete " + inPath + ": " + error.message());
        return;
    }
    // Post only queues the refresh, so the hook below runs before the lists are refilled.
    Post(kSampleDeleted);
    if (mHooks.mRemovedSample)
        mHooks.mRemovedSample(inPath);
}

void SampleBrowserModel::RemoveBank(const std::string& inName)
{
    if (mUserFolderMode)
    {
        // A registered folder is only unregistered; it is announced once the list is written.
        if (UserSampleFolderList(P(mSettings.mSamplesRoot)).Remove(inName) == UserSampleFolderList::Result::eChanged &&
            mHooks.mRemovedFolder)
            mHooks.mRemovedFolder(inName);
        if (mShownBank.find(inName) != std::string::npos)
            mShownBank.clear();
        Refresh(true, true, true, false);
        if (inName == mCurrentBank || ListUserFolders().empty())
            mCurrentBank.clear();
        return;
    }
    // A user bank is a folder directly inside the user part; links are not followed.
    if (!IsSingleName(inName))
    {
        Fail("Cannot delete bank " + inName + ": not a user bank.");
        return;
    }
    // Built on the user part whatever bank root is on show, so a factory bank cannot be reached
    // from here.
    const fs::path folder = P(UserPart()) / P(inName);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (error || !fs::is_directory(status))
    {
        if (!error && fs::exists(status))
            Fail("Cannot delete bank " + inName + ": not a folder.");
        return;
    }
    // The overload with an error code reports a failure as the largest uintmax_t value. The state
    // below changes only after the whole folder is gone.
    if (fs::remove_all(folder, error) == static_cast<std::uintmax_t>(-1) || error)
    {
        Fail("Cannot delete bank " + inName + ": " + error.message());
        return;
    }
    // The shown and the current bank may differ, so each falls back to the default factory bank on
    // its own.
    if (inName == mShownBank)
        ShowBank(true, mSettings.mDefaultBank);
    if (inName == mCurrentBank)
    {
        mCurrentBankRoot = BankRoot(true);
        mCurrentBank = mSettings.mDefaultBank;
        // The loaded file went with its folder, so no sample is current any more.
        mCurrentSamplePath.clear();
    }
    Post(kBankDeleted);
    // Hands over the full path, as in user-folder mode, where the name is itself a path.
    if (mHooks.mRemovedFolder)
        mHooks.mRemovedFolder(S(folder));
}

void SampleBrowserModel::Post(int32_t inKind)
{
    // The list that asked for the removal is not refilled while its own code still runs.
    std::weak_ptr<bool> alive = mAlive;
    // Runs later on the message thread, the one the model is used on, so the model cannot
    // disappear between the check and the call.
    juce::MessageManager::callAsync(
        [this, alive, inKind]
        {
            const std::shared_ptr<bool> living = alive.lock();
            if (living && *living)
                HandleMessage(inKind);
        });
}

void SampleBrowserModel::HandleMessage(int32_t inKind)
{
    // A deleted bank changes the bank list and the samples on show; a deleted sample leaves the
    // bank list as it is. Other kinds are ignored.
    if (inKind == kBankDeleted)
        Refresh(true, false, true, false);
    else if (inKind == kSampleDeleted)
        Refresh(false, true, true, false);
}
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
