/*
 * Lists the preset files of a factory and a user folder, applies one of them to parameters, and
 * writes or removes user presets. Save and load share one path: the entries of a target are
 * expanded into mWorkingList, and a parameter's position in that list is the id stored in the
 * file, so both sides must build the list in the same order. Preset indexes count the factory
 * names first, then the user names, and hold until the next refresh of the lists. Failures are
 * returned as false with a code in mLastError. CreateFromXML turns a UI node into targets, options
 * and linked handlers.
 */
#include "jucetalvesklib/src/actions/LocalPresetManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/exception/CException.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/LocalPresetVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "wrapperlib/src/Params/IUndoSystem.h"
#include "wrapperlib/src/actions/ISamplesManager.h"

#define LOCAL_PRESET_LOG(...) TLOG_AT("Local Preset Manager", eLogError, __VA_ARGS__)

namespace Talvesk::JuceTalveskLib
{
namespace fs = std::filesystem;
namespace V = LocalPresetVocabulary;
using DeclarativeUI::IParameterController;
namespace LPF = LocalPresetFile;

namespace LocalPresetDetail
{
// Upper limit in bytes for a sample path that ApplyEntry hands to a parameter; a longer one is cut
// to this length.
constexpr size_t kMaxSamplePathBytes = 256;

// Gives paths one separator, so that later searches for '/' and the split of "folder/preset" names
// also work on text with backslashes.
std::string Slashes(std::string inText)
{
    std::replace(inText.begin(), inText.end(), '\\', '/');
    return inText;
}

// Data parameters are padded with zero bytes up to a fixed size; this drops the padding when such
// data is read as text. Text without a zero byte comes back unchanged.
std::string CutAtZero(std::string inText)
{
    if (const size_t zero = inText.find('\0'); zero != std::string::npos)
        inText.resize(zero);
    return inText;
}

// Fixed notation with six decimals, so 0.5 becomes "0.500000" and anything smaller than half a
// millionth is stored as zero. ApplyEntry turns the text back into a number with atof.
std::string Fixed(double inValue)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", inValue);
    return text;
}

// Changes the loading state for the length of a load, whatever way it ends.
class LoadScope
{
public:
    // Keeps references only, so the flag, the signal and the callback must outlive the scope. The
    // callback may be empty and is then skipped; listeners of the signal already see the flag set.
    LoadScope(bool& ioLoading, DeclarativeUI::Signal<void(int)>& ioSignal,
              const std::function<void(bool)>& inTell)
        : mLoading(ioLoading), mSignal(ioSignal), mTell(inTell)
    {
        if (mTell)
            mTell(true);
        mLoading = true;
        mSignal(1);
    }
    // The flag is cleared before the signal goes out, so a listener that reacts to 0 by starting
    // another load is not turned away by the check in LoadPreset.
    ~LoadScope()
    {
        mLoading = false;
        // A destructor is noexcept by default: an exception from a listener that left it would end
        // the process, so it is logged here instead.
        try
        {
            mSignal(0);
            if (mTell)
                mTell(false);
        }
        catch (const std::exception& error)
        {
            LOCAL_PRESET_LOG(" End of a load not told: " << error.what());
        }
    }
    // A copy would announce the end of the same load a second time.
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    bool& mLoading;
    DeclarativeUI::Signal<void(int)>& mSignal;
    const std::function<void(bool)>& mTell;
};

// Groups the parameter changes of one load into a single undo step. The destructor ends the
// transaction even when applying an entry throws, and a null undo system turns the whole scope
// into a no-op.
class TransactionScope
{
public:
    TransactionScope(WrapperLib::IUndoSystem* inUndo, const std::string& inName, bool inReverse)
        : mUndo(inUndo)
    {
        if (mUndo != nullptr)
            mUndo->BeginTransaction(inName, inReverse);
    }
    ~TransactionScope()
    {
        if (mUndo != nullptr)
            mUndo->EndTransaction(false);
    }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

private:
    WrapperLib::IUndoSystem* mUndo;
};
} // namespace LocalPresetDetail

// Counterpart of the manager's destructor: whichever of the two dies first clears the other's
// pointer, so neither keeps a dangling one.
LocalPresetManager::GuiHandler::~GuiHandler()
{
    if (mLocalPresetManager != nullptr)
        mLocalPresetManager->UnlinkHandler(*this);
}

// Text for the codes kept in mLastError. A code outside the enum gives an empty string, so a
// caller can tell it from a real message.
std::string LocalPresetManager::GetErrorMessage(int32_t inCode)
{
    switch (inCode)
    {
    case LPF::kNoError: return "No error.";
    case LPF::kParamsError: return "Could not load/save parameters.";
    case LPF::kFileNotFound: return "File not found.";
    case LPF::kCannotOpen: return "Could not open file.";
    case LPF::kCorrupted: return "Corrupted file.";
    case LPF::kCannotRead: return "Could not read file.";
    case LPF::kAlreadyExists: return "Preset already existing. Please choose another name.";
    case LPF::kCannotCreate: return "Could not create file.";
    case LPF::kInvalidName: return "Invalid file name.";
    case LPF::kCannotWrite: return "Could not write in file.";
    case LPF::kFactoryRemoval: return "Removing factory presets is not allowed.";
    default: return {};
    }
}

// mCurrentNames takes its size from mTargets after inTargets has been moved into it, which needs
// mTargets to be declared before mCurrentNames in the class. Throws when the root folder is empty
// or a folder cannot be created, so a constructed manager has had its folders in place.
LocalPresetManager::LocalPresetManager(const std::string& inName,
                                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                       const std::vector<int32_t>& inBoundIds,
                                       std::vector<Target> inTargets,
                                       std::vector<int32_t> inPresetNameIds, Options inOptions,
                                       Context inContext)
    : IViewControlled(inGenerator, inBoundIds, nullptr), ISmartComponentListener(inName),
      mTargets(std::move(inTargets)), mPresetNameIds(std::move(inPresetNameIds)),
      mCurrentNames(mTargets.size()), mOptions(std::move(inOptions)),
      mContext(std::move(inContext))
{
    // Gives each target a name parameter slot, with -1 for "none", so SetCurrentPresetName can
    // index this list with any valid target.
    mPresetNameIds.resize(mTargets.size(), -1);
    RegisterSignal<void(int)>(V::kLocalPresetLoadingSignalName, &mLoadingSignal);
    // Wraps backwards: with five presets, index 0 is followed by 4. When there are no presets the
    // resulting index is out of range and LoadPreset fails with kFileNotFound.
    RegisterSlot<void()>(V::kLoadPreviousSlotName,
                         [this]
                         {
                             const size_t count = GetPresetCount();
                             LoadPreset(mLastLoadedIndex == 0 ? count - 1 : mLastLoadedIndex - 1,
                                        mLastTarget);
                         });
    // Wraps forwards: with five presets, index 4 gives (4 + 1) % 5 = 0. The count is tested first
    // because a remainder by zero is undefined.
    RegisterSlot<void()>(V::kLoadNextSlotName,
                         [this]
                         {
                             if (const size_t count = GetPresetCount(); count != 0)
                                 LoadPreset((mLastLoadedIndex + 1) % count, mLastTarget);
                         });
    // An index outside the list is ignored without touching mLastError. The signed value is tested
    // for being negative before the cast, which would otherwise turn it into a huge index.
    RegisterSlot<void(int)>(V::kLoadIdxSlotName,
                            [this](int inIndex)
                            {
                                if (inIndex >= 0 && static_cast<size_t>(inIndex) < GetPresetCount())
                                    LoadPreset(static_cast<size_t>(inIndex), mLastTarget);
                            });

    if (mOptions.mRootFolder.empty())
        THROW_EXCEPTION("Local Preset Manager : The preset path is empty.");
    // The list and path functions append folder names by plain string concatenation and rely on
    // this trailing slash.
    if (mOptions.mRootFolder.back() != '/')
        mOptions.mRootFolder += '/';
    std::error_code error;
    // Creates the root first, then the factory and user folders below it. Folders that already
    // exist are not an error for create_directories, so starting again on the same root passes.
    for (const std::string_view folder : {std::string_view(), V::kFactoryName, V::kUserName})
    {
        fs::create_directories(fs::path(mOptions.mRootFolder) / folder, error);
        if (error)
            THROW_EXCEPTION("Local Preset Manager : cannot create " << mOptions.mRootFolder
                                                                    << folder << ": "
                                                                    << error.message());
    }
    RefreshPresetLists();
}

// Handlers may live longer than the manager. Clearing their pointer keeps ~GuiHandler from calling
// UnlinkHandler on a destroyed object.
LocalPresetManager::~LocalPresetManager()
{
    for (GuiHandler* handler : mHandlers)
        handler->mLocalPresetManager = nullptr;
}

// A handler belongs to one manager at a time: linking it here first removes it from its former
// manager. Linking it twice to the same manager leaves a single entry, so it is told of each
// change once.
void LocalPresetManager::LinkHandler(GuiHandler& ioHandler)
{
    if (ioHandler.mLocalPresetManager != nullptr && ioHandler.mLocalPresetManager != this)
        ioHandler.mLocalPresetManager->UnlinkHandler(ioHandler);
    if (std::find(mHandlers.begin(), mHandlers.end(), &ioHandler) == mHandlers.end())
        mHandlers.push_back(&ioHandler);
    ioHandler.mLocalPresetManager = this;
}

// Harmless for a handler that is not linked here: nothing is erased, and a pointer to another
// manager is left alone.
void LocalPresetManager::UnlinkHandler(GuiHandler& ioHandler)
{
    std::erase(mHandlers, &ioHandler);
    if (ioHandler.mLocalPresetManager == this)
        ioHandler.mLocalPresetManager = nullptr;
}

// Appends the preset names of a folder to outNames: sorted top level names first, then, if
// subfolders are shown, sorted "folder/preset" names from one level down. Deeper folders are not
// visited. A missing folder adds nothing, and a read error ends the listing with what was found so
// far.
void LocalPresetManager::ListFolder(const std::string& inFolder, bool inDefaultFirst,
                                    std::vector<std::string>& outNames) const
{
    // path::extension() starts at the last dot of a file name, so mExtension has to be given
    // without any dot of its own or no file will match.
    const std::string extension = "." + mOptions.mExtension;
    std::error_code error;
    if (!fs::is_directory(inFolder, error))
        return;
    auto matching = [&](const fs::directory_entry& inEntry)
    {
        std::error_code ignored;
        return inEntry.is_regular_file(ignored) && inEntry.path().extension().string() == extension;
    };
    std::vector<std::string> top;
    std::vector<fs::path> subfolders;
    for (fs::directory_iterator it(inFolder, error), end; !error && it != end; it.increment(error))
    {
        if (matching(*it))
            top.push_back(it->path().stem().string());
        else if (std::error_code ignored; it->is_directory(ignored))
            subfolders.push_back(it->path());
    }
    // A directory iterator returns entries in no defined order; sorting makes the preset indexes
    // repeatable from one refresh to the next.
    std::sort(top.begin(), top.end());
    // Moves "Default" to the front and keeps the order of the others: Arp, Bass, Default, Pad
    // becomes Default, Arp, Bass, Pad.
    if (inDefaultFirst)
        if (auto found = std::find(top.begin(), top.end(), "Default"); found != top.end())
            std::rotate(top.begin(), found, found + 1);
    outNames.insert(outNames.end(), top.begin(), top.end());
    if (!mOptions.mShowSubfolders)
        return;
    std::vector<std::string> nested;
    for (const fs::path& folder : subfolders)
    {
        std::error_code inner;
        for (fs::directory_iterator it(folder, inner), end; !inner && it != end;
             it.increment(inner))
            if (matching(*it))
                nested.push_back(LocalPresetDetail::Slashes(folder.filename().string() + "/" +
                                         it->path().stem().string()));
    }
    std::sort(nested.begin(), nested.end());
    outNames.insert(outNames.end(), nested.begin(), nested.end());
}

// Rebuilds both lists from disk, which can shift the index of any preset. With three factory and
// two user names, index 4 means mUserNames[1]. Only the factory list puts "Default" first.
void LocalPresetManager::RefreshPresetLists()
{
    mFactoryNames.clear();
    mUserNames.clear();
    ListFolder(mOptions.mRootFolder + std::string(V::kFactoryName), true, mFactoryNames);
    ListFolder(mOptions.mRootFolder + std::string(V::kUserName), false, mUserNames);
}

// Returns an empty string and sets mLastError on failure: kFileNotFound for an index beyond the
// lists, kCorrupted for a listed name that is no longer a regular file on disk.
std::string LocalPresetManager::GetPresetPathFromIdx(size_t inIndex)
{
    if (inIndex >= GetPresetCount())
    {
        LOCAL_PRESET_LOG(" Preset idx out of bounds.");
        mLastError = LPF::kFileNotFound;
        return {};
    }
    const bool factory = inIndex < mFactoryNames.size();
    const std::string& name =
        factory ? mFactoryNames[inIndex] : mUserNames[inIndex - mFactoryNames.size()];
    const std::string path = mOptions.mRootFolder +
                             std::string(factory ? V::kFactoryName : V::kUserName) + "/" + name +
                             "." + mOptions.mExtension;
    std::error_code error;
    if (fs::is_regular_file(path, error))
        return path;
    mLastError = LPF::kCorrupted;
    return {};
}

// The name as displayed, without its subfolder: "Bass/Deep" gives "Deep". Two presets in different
// folders can therefore share a display name, and only the index tells them apart.
std::string LocalPresetManager::GetPresetNameFromIdx(size_t inIndex)
{
    if (inIndex >= GetPresetCount())
    {
        LOCAL_PRESET_LOG(" Preset idx out of bounds.");
        mLastError = LPF::kFileNotFound;
        return {};
    }
    const std::string& name = inIndex < mFactoryNames.size()
                                  ? mFactoryNames[inIndex]
                                  : mUserNames[inIndex - mFactoryNames.size()];
    if (mOptions.mShowSubfolders)
        if (const size_t slash = name.find('/'); slash != std::string::npos)
            return name.substr(slash + 1);
    return name;
}

// Adds the parameters of one entry to mWorkingList: the single mParamId if there is no view,
// otherwise the slots of the view. Parameters of a hidden view are still added, marked as not
// included, because dropping them would shift the positions of those behind them.
void LocalPresetManager::AppendParamIds(const TargetEntry& inEntry)
{
    if (inEntry.mView == nullptr)
    {
        mWorkingList.push_back({static_cast<uint32_t>(inEntry.mParamId), true});
        return;
    }
    bool include = true;
    if (mOptions.mSaveOnlyShownTargets)
    {
        // A view that is not a component itself is judged by its owner. Without either there is
        // nothing on screen, and its parameters are left out of a save.
        auto* component = dynamic_cast<juce::Component*>(inEntry.mView);
        if (component == nullptr)
            component = inEntry.mView->GetOwner();
        include = component != nullptr && component->isShowing();
    }
    const auto& slots = inEntry.mView->GetParamSlots();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const TargetParam param{static_cast<uint32_t>(slots[i].mParamId), include};
        // The preferred slot goes to the very front of the whole list, so the last view wins. With
        // slot 1 preferred, views holding 10, 11, 12 and then 20, 21 give 21, 11, 10, 12, 20.
        // Changing the option changes the positions, and with them the meaning of ids in files
        // already written.
        if (static_cast<int32_t>(i) == mOptions.mPrioritaryParam)
            mWorkingList.insert(mWorkingList.begin(), param);
        else
            mWorkingList.push_back(param);
    }
}

// Fills mWorkingList for a load or a save. With mSaveAllTargets the entries of all targets are
// joined in order, yet inTarget must still be a valid index. Callers clear the list when they are
// done.
bool LocalPresetManager::InitParamIdsFromTarget(size_t inTarget)
{
    if (inTarget >= mTargets.size())
    {
        LOCAL_PRESET_LOG(" Trying to set param ids from an out of bounds target");
        mLastError = LPF::kParamsError;
        return false;
    }
    mWorkingList.clear();
    if (mOptions.mSaveAllTargets)
    {
        for (const Target& target : mTargets)
            for (const TargetEntry& entry : target)
                AppendParamIds(entry);
    }
    else
        for (const TargetEntry& entry : mTargets[inTarget])
            AppendParamIds(entry);
    // Parameters without a controller, and those that are neither stored values nor sample paths,
    // are removed before positions are counted. A change in what a controller reports here
    // therefore renumbers the parameters that follow it.
    std::erase_if(mWorkingList,
                  [this](const TargetParam& inParam)
                  {
                      const IParameterController* controller =
                          FindParamController(static_cast<int32_t>(inParam.mParamId));
                      return controller == nullptr ||
                             (!controller->IsStoredValue() && !controller->IsAudioSamplePath());
                  });
    return true;
}

// Writes one file entry into its parameter. The text is read as a sample path, as Base64 or as a
// number, tested in the same order as in StoredValue so that each form is read as it was written.
// The caller must have checked mIndex against mWorkingList; inNumber serves the log only.
void LocalPresetManager::ApplyEntry(const LPF::Entry& inEntry, size_t inNumber)
{
    const auto id = static_cast<int32_t>(mWorkingList[inEntry.mIndex].mParamId);
    IParameterController& controller = GetParamController(id);
    if (controller.IsAudioSamplePath())
    {
        std::string relative = LocalPresetDetail::Slashes(inEntry.mValue);
        std::string path;
        if (!relative.empty())
        {
            // Leading slashes would make the stored path absolute, while it is meant to be
            // relative to the samples root.
            while (!relative.empty() && relative.front() == '/')
                relative.erase(relative.begin());
            // Normalising works on the text alone and folds inner "..": "Kicks/../x.wav" becomes
            // "x.wav" and is accepted, "Kicks/../../x.wav" becomes "../x.wav" and is refused. An
            // empty samples root refuses every path.
            const fs::path normal = fs::path(relative).lexically_normal();
            const bool inside = !mContext.mSamplesRoot.empty() && !normal.empty() &&
                                !normal.has_root_name() && !normal.has_root_directory() &&
                                *normal.begin() != "..";
            // Root and relative path are joined without a separator, so mSamplesRoot has to end
            // with one. With the root "/s/", "Kicks/a.wav" becomes "/s/Kicks/a.wav".
            if (inside)
                path = mContext.mSamplesRoot + relative;
            else
                LOCAL_PRESET_LOG(" Sample path " << inEntry.mValue
                                                 << " leaves the samples root: loaded empty");
        }
        if (path.size() > LocalPresetDetail::kMaxSamplePathBytes)
            path.resize(LocalPresetDetail::kMaxSamplePathBytes);
        // Also reached with an empty path: an empty or refused entry clears the parameter rather
        // than leaving the previous sample in place.
        SetParamData(id, {reinterpret_cast<const uint8_t*>(path.data()),
                          static_cast<uint32_t>(path.size())},
                     true);
        return;
    }
    if (controller.HoldsData())
    {
        std::vector<uint8_t> bytes;
        if (!LPF::DecodeBase64(inEntry.mValue, bytes))
            LOCAL_PRESET_LOG(" Error while reading preset (bad data for param index "
                             << inNumber << " - name " << controller.GetName() << ")");
        // The block is brought to the parameter's own size whatever the file held: five decoded
        // bytes for a size of eight get three zeros, and longer data is cut. After a Base64 fault
        // the bytes decoded so far are still used. A negative size counts as zero, since the cast
        // would make it enormous.
        bytes.resize(static_cast<size_t>(std::max(controller.GetDefaultDataSize(), 0)), 0);
        SetParamData(id, {bytes.data(), static_cast<uint32_t>(bytes.size())}, true);
        return;
    }
    // atof reports no error: text that does not start with a number sets the parameter to 0.
    SetParamValue(id, static_cast<float>(std::atof(inEntry.mValue.c_str())), true);
}

// Runs in a fixed order: build the parameter list, find and read the file, parse it, then apply
// it. Up to the parsing no parameter has been changed, so a missing or damaged file leaves the
// sound as it was. A throw while applying keeps the values already set.
bool LocalPresetManager::LoadPreset(size_t inIndex, size_t inTarget)
{
    // Applying values or sending the loading signal can call back into this method; a nested load
    // would overwrite the mWorkingList in use. The refusal leaves mLastError alone.
    if (mLoading)
        return false;
    // Declared ahead of the try block so that each way out below, including the catch, ends the
    // loading state.
    LocalPresetDetail::LoadScope scope(mLoading, mLoadingSignal, mContext.mSetLoading);
    mLastError = LPF::kNoError;
    try
    {
        if (!InitParamIdsFromTarget(inTarget))
            return false;
        const std::string path = GetPresetPathFromIdx(inIndex);
        if (path.empty())
        {
            LOCAL_PRESET_LOG(" OpenPreset : specified path is empty.");
            mWorkingList.clear();
            return false;
        }
        std::string text;
        if (Platform::ReadRegularFile(path, LPF::kMaxFileBytes, text) != Platform::FileReadStatus::eRead)
        {
            LOCAL_PRESET_LOG(" Error on opening XML file (" << path << ")");
            mLastError = LPF::kCannotOpen;
            mWorkingList.clear();
            return false;
        }
        LPF::ReadResult file = LPF::Read(std::move(text));
        if (file.mError != LPF::kNoError)
        {
            LOCAL_PRESET_LOG(file.mMessage << " (" << path << ")");
            mLastError = file.mError;
            mWorkingList.clear();
            return false;
        }
        // Taken before the transaction starts, because the name is part of the undo description,
        // as in "Load Deep".
        const std::string display = GetPresetNameFromIdx(inIndex);
        {
            WrapperLib::IUndoSystem* undo = mContext.mUndoSystem ? mContext.mUndoSystem() : nullptr;
            const std::string prefix =
                mOptions.mHistoryDescription.empty() ? "Load" : mOptions.mHistoryDescription;
            // The inner block closes the transaction before the loading scope ends, so the new
            // preset name is part of the same undo step and listeners hear of the end only
            // afterwards.
            LocalPresetDetail::TransactionScope transaction(undo, prefix + " " + display, mOptions.mReverseUndo);
            // An entry pointing past the list, for instance from a preset made with more
            // parameters, is skipped and the rest still loads.
            for (size_t n = 0; n < file.mEntries.size(); ++n)
                if (file.mEntries[n].mIndex < mWorkingList.size())
                    ApplyEntry(file.mEntries[n], n);
            for (size_t i = file.mEntries.size(); i < mWorkingList.size(); ++i)
            {
                const auto id = static_cast<int32_t>(mWorkingList[i].mParamId);
                IParameterController& controller = GetParamController(id);
                if (!controller.HoldsData() && !controller.IsAudioSamplePath())
                    SetParamValue(id, controller.GetDefaultValue(), true);
            }
            mWorkingList.clear();
            SetCurrentPresetName(inTarget, display);
            // Updated after a successful load only, so the previous and next slots continue from
            // the last preset that really loaded.
            mLastTarget = inTarget;
            mLastLoadedIndex = inIndex;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        LOCAL_PRESET_LOG(" Error while loading preset " << inIndex << ": " << error.what());
        mLastError = LPF::kParamsError;
        mWorkingList.clear();
        return false;
    }
}

// Text form of a parameter for the file, the inverse of ApplyEntry. A change of format here has to
// be matched there.
std::string LocalPresetManager::StoredValue(IParameterController& inController) const
{
    if (inController.IsAudioSamplePath())
    {
        const std::string path = LocalPresetDetail::CutAtZero(inController.GetDataAsString());
        const std::string& root = mContext.mSamplesRoot;
        // Sample paths are stored relative to the samples root: with the root "/s/",
        // "/s/Kicks/a.wav" is saved as "Kicks/a.wav". A path outside the root, or an unknown root,
        // is saved as empty text.
        if (root.empty() || path.size() < root.size() || path.compare(0, root.size(), root) != 0)
            return {};
        return path.substr(root.size());
    }
    if (inController.HoldsData())
    {
        const DeclarativeUI::ParamDataBlock data = inController.GetData();
        // A null data pointer is encoded with size zero, whatever size comes with it.
        return LPF::EncodeBase64(data.first, data.first != nullptr ? data.second : 0);
    }
    return LocalPresetDetail::Fixed(inController.GetValue());
}

// Saves the target under a new or existing name in the user folder. Without inRefuseExisting a
// preset of the same name is replaced. The text is built completely in memory first, so a
// controller that throws cannot damage an existing file.
bool LocalPresetManager::SavePreset(const std::string& inName, size_t inTarget,
                                    bool inRefuseExisting)
{
    mLastError = LPF::kNoError;
    // The name becomes a file name: one component, nothing that climbs out of "User".
    if (inName.empty() || !IsSingleFileNameComponent(inName))
    {
        mLastError = LPF::kInvalidName;
        return false;
    }
    if (!InitParamIdsFromTarget(inTarget))
    {
        // Replaces the kParamsError that InitParamIdsFromTarget has just set; for a save, a bad
        // target is reported as a file that could not be created.
        mLastError = LPF::kCannotCreate;
        return false;
    }
    const fs::path folder = fs::path(mOptions.mRootFolder) / V::kUserName;
    std::error_code error;
    // The folder was created in the constructor but may have been removed since.
    fs::create_directories(folder, error);
    const fs::path path = folder / (inName + "." + mOptions.mExtension);
    if (inRefuseExisting && fs::exists(path, error))
    {
        mLastError = LPF::kAlreadyExists;
        mWorkingList.clear();
        return false;
    }
    std::vector<LPF::WrittenParam> params;
    try
    {
        for (size_t i = 0; i < mWorkingList.size(); ++i)
        {
            if (!mWorkingList[i].mInclude)
                continue;
            IParameterController& controller =
                GetParamController(static_cast<int32_t>(mWorkingList[i].mParamId));
            LPF::WrittenParam param;
            // The id is the position in the full list, not a running number: if the middle one of
            // three parameters is not included, the file holds ids 0 and 2.
            param.mId = i;
            param.mValue = StoredValue(controller);
            if (mOptions.mVerboseSave)
            {
                param.mName = controller.GetName();
                // The mapped value is for human readers and exists for plain numbers only: the
                // current item name for a discrete parameter, or empty text if the item index is
                // out of range, and the value in its own unit otherwise.
                if (!controller.HoldsData() && !controller.IsAudioSamplePath())
                {
                    param.mHasMappedValue = true;
                    const auto& items = controller.GetItemNames();
                    const int32_t item = controller.GetCurrentItemIndex();
                    param.mMappedValue =
                        controller.IsDiscrete()
                            ? (item >= 0 && static_cast<size_t>(item) < items.size() ? items[item]
                                                                                     : "")
                            : LocalPresetDetail::Fixed(controller.GetValueMapping().ToValue(controller.GetValue()));
                }
            }
            params.push_back(std::move(param));
        }
    }
    catch (const std::exception& caught)
    {
        LOCAL_PRESET_LOG(" Error on creating XML document. " << caught.what());
        mLastError = LPF::kCannotCreate;
        mWorkingList.clear();
        return false;
    }
    mWorkingList.clear();
    const std::string text = LPF::Write(params, mOptions.mVerboseSave);
    // The callback reads the temporary file back and accepts it only if it equals the text byte
    // for byte. It uses the same size limit as LoadPreset, so a preset too large to be loaded
    // again is not accepted either.
    const Files::ReplaceResult written = Files::ReplaceFile(
        path, text,
        [&text](const fs::path& inTemporary)
        {
            std::string back;
            return Platform::ReadRegularFile(inTemporary.string(), LPF::kMaxFileBytes, back) ==
                       Platform::FileReadStatus::eRead &&
                   back == text;
        });
    if (written != Files::ReplaceResult::eReplaced)
    {
        LOCAL_PRESET_LOG(" Failed to save preset " << path.string());
        // A failed write is reported as kCannotCreate, any other failure of the replacement as
        // kCannotWrite.
        mLastError = written == Files::ReplaceResult::eWriteFailed ? LPF::kCannotCreate : LPF::kCannotWrite;
        return false;
    }
    // The new file must appear in the lists before handlers ask for names or indexes; a name that
    // sorts early moves the user presets behind it.
    RefreshPresetLists();
    SetCurrentPresetName(inTarget, inName);
    return true;
}

// Removes a user preset. The file is read first because a preset in the user folder may carry the
// "Factory" flag, which also forbids removal. A parse error is not a reason to refuse, and an
// unknown flag is only logged.
bool LocalPresetManager::DeletePreset(size_t inIndex)
{
    mLastError = LPF::kNoError;
    // Whatever its flag says, a file of the factory folder stays.
    if (inIndex < mFactoryNames.size())
    {
        mLastError = LPF::kFactoryRemoval;
        return false;
    }
    const std::string path = GetPresetPathFromIdx(inIndex);
    if (path.empty())
        return false;
    std::string text;
    if (Platform::ReadRegularFile(path, LPF::kMaxFileBytes, text) != Platform::FileReadStatus::eRead)
    {
        mLastError = LPF::kCannotOpen;
        return false;
    }
    const LPF::ReadResult file = LPF::Read(std::move(text));
    if (file.mUnknownFlag)
        LOCAL_PRESET_LOG(V::kUnknownProtectionFlagMessage);
    if (file.mFactory)
    {
        mLastError = LPF::kFactoryRemoval;
        return false;
    }
    std::error_code error;
    // remove also returns false, without an error, when the file is already gone. Both cases give
    // kCannotWrite, but only a real error is logged.
    if (!fs::remove(path, error))
    {
        if (error)
            LOCAL_PRESET_LOG(" Could not remove " << path << ": " << error.message());
        mLastError = LPF::kCannotWrite;
        return false;
    }
    RefreshPresetLists();
    return true;
}

// Stores the name and, if the target has a name parameter, writes it there as data. A target out
// of range is ignored.
void LocalPresetManager::SetCurrentPresetName(size_t inTarget, const std::string& inName)
{
    if (inTarget >= mCurrentNames.size())
        return;
    mCurrentNames[inTarget] = inName;
    const int32_t id = mPresetNameIds[inTarget];
    if (id == -1)
        return;
    if (IParameterController* controller = FindParamController(id))
    {
        std::vector<uint8_t> bytes(inName.begin(), inName.end());
        // The parameter holds a block of fixed size: "Lead" in eight bytes is followed by four
        // zeros, and a longer name is cut. CutAtZero undoes the padding when the name is read
        // back.
        bytes.resize(static_cast<size_t>(std::max(controller->GetDefaultDataSize(), 0)), 0);
        SetParamData(id, {bytes.data(), static_cast<uint32_t>(bytes.size())}, false);
    }
}

// Takes over a preset name that changed in the parameter, for example through undo, and tells the
// handlers. The first target using this parameter is updated, then the search stops.
void LocalPresetManager::UpdateViewFromModel(int32_t inParamId)
{
    if (mHandlers.empty() || inParamId == -1)
        return;
    for (size_t target = 0; target < mPresetNameIds.size(); ++target)
    {
        if (mPresetNameIds[target] != inParamId)
            continue;
        const IParameterController* controller = FindParamController(inParamId);
        if (controller == nullptr)
            return;
        mCurrentNames[target] = LocalPresetDetail::CutAtZero(controller->GetDataAsString());
        // A handler may link or unlink handlers while it is being told. The loop therefore runs
        // over a copy, and each handler is looked up in the live list before the call, since it
        // may have been destroyed meanwhile.
        const std::vector<GuiHandler*> handlers = mHandlers;
        for (GuiHandler* handler : handlers)
            if (std::find(mHandlers.begin(), mHandlers.end(), handler) != mHandlers.end())
                handler->OnPresetNameChanged(target, mCurrentNames[target]);
        return;
    }
}

// Builds a manager from its node in three stages: targets with the parameter ids they bind,
// options with the root folder, then the object and its handlers. Components and actions named in
// the node must already be registered in ioShared to be found.
std::unique_ptr<LocalPresetManager> LocalPresetManager::CreateFromXML(
    const Node& inNode, const std::string& inName, DeclarativeUI::SShared& ioShared)
{
    const DrawableXml::Reader read(&inNode, nullptr, ioShared);
    // An option is on when its attribute holds a nonzero number. The word "true" gives 0 in atoi
    // and leaves it off, unlike path_shared below, which goes through ParseBool.
    const auto flag = [&](std::string_view inAttribute)
    {
        const std::optional<std::string> value = read.Text(inAttribute);
        return value.has_value() && std::atoi(value->c_str()) != 0;
    };
    const auto resolve = [&](const std::string& inParam)
    {
        bool internal = false;
        return ioShared.mParamResolver ? ioShared.mParamResolver(inName, inParam, internal) : -1;
    };

    std::vector<Target> targets;
    std::vector<int32_t> nameIds;
    std::vector<int32_t> bound;
    // A std::function because the lambda calls itself. A parent's view is added before those of
    // its children, in child order, which fixes the stored positions. A child that is not a
    // SmartComponent is passed over together with all below it.
    std::function<void(DeclarativeUI::SmartComponent&, Target&)> addTree =
        [&](DeclarativeUI::SmartComponent& inComponent, Target& ioTarget)
    {
        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(&inComponent))
        {
            ioTarget.push_back({view, -1});
            for (const auto& slot : view->GetParamSlots())
                bound.push_back(slot.mParamId);
        }
        for (int i = 0; i < inComponent.getNumChildComponents(); ++i)
            if (auto* child = dynamic_cast<DeclarativeUI::SmartComponent*>(
                    inComponent.getChildComponent(i)))
                addTree(*child, ioTarget);
    };
    // One target per block. Its name parameter, or -1, is pushed along with it, so both lists keep
    // the same length and order.
    IterateChildNodes(
        &inNode, ioShared, V::kControlledBlockName,
        [&](rapidxml::xml_node<char>& inBlock)
        {
            Target target;
            int32_t nameId = -1;
            if (const auto* attribute =
                    XMLUtils::FindAttribute(V::kPresetNameParamAttributeName, &inBlock, nullptr))
            {
                nameId = resolve(ioShared.ExpandConstants(
                    std::string(attribute->value(), attribute->value_size())));
                bound.push_back(nameId);
            }
            IterateChildNodes(
                &inBlock, ioShared, V::kControlledName,
                [&](rapidxml::xml_node<char>& inControlled)
                {
                    const auto* name = XMLUtils::FindAttribute("name", &inControlled, nullptr);
                    const auto* param = XMLUtils::FindAttribute("param", &inControlled, nullptr);
                    if (name != nullptr && param != nullptr)
                        THROW_EXCEPTION(inName << ": " << V::kControlledName
                                               << " can't have both 'name' and 'param' "
                                                  "attribute.");
                    if (name == nullptr && param == nullptr)
                        THROW_EXCEPTION(inName << ": " << V::kControlledName
                                               << " requires either 'name' or 'param' "
                                                  "attribute.");
                    if (param != nullptr)
                    {
                        const int32_t id = resolve(ioShared.ExpandConstants(
                            std::string(param->value(), param->value_size())));
                        target.push_back({nullptr, id});
                        bound.push_back(id);
                        return;
                    }
                    const std::string componentName = ioShared.ExpandConstants(
                        std::string(name->value(), name->value_size()));
                    const auto* recursive =
                        XMLUtils::FindAttribute("recursive", &inControlled, nullptr);
                    // Components are searched before actions. A component that is found ends the
                    // search even if it controls no parameters, and a name found in neither place
                    // adds nothing.
                    if (const auto found = ioShared.mComponents.find(componentName);
                        found != ioShared.mComponents.end() && found->second != nullptr)
                    {
                        if (recursive != nullptr && std::atoi(recursive->value()) != 0)
                            addTree(*found->second, target);
                        else if (auto* view =
                                     dynamic_cast<DeclarativeUI::IViewControlled*>(found->second))
                        {
                            target.push_back({view, -1});
                            for (const auto& slot : view->GetParamSlots())
                                bound.push_back(slot.mParamId);
                        }
                        return;
                    }
                    if (const auto action = ioShared.mActions.find(componentName);
                        action != ioShared.mActions.end())
                        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(
                                action->second))
                        {
                            target.push_back({view, -1});
                            for (const auto& slot : view->GetParamSlots())
                                bound.push_back(slot.mParamId);
                        }
                },
                kActionFileIterateFlags);
            targets.push_back(std::move(target));
            nameIds.push_back(nameId);
        },
        kActionFileIterateFlags);

    Options options;
    options.mExtension = ioShared.GetRequiredAttribute(V::kExtensionAttributeName, &inNode,
                                                       nullptr, inName);
    const std::string path =
        ioShared.GetRequiredAttribute(V::kPathAttributeName, &inNode, nullptr, inName);
    if (path.empty())
        THROW_EXCEPTION("Local Preset Manager : The preset path is empty.");
    const std::optional<std::string> shared = read.Text(V::kPathSharedAttributeName);
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(ioShared.mControllerGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    // A shared preset folder lies below the common shared folder and the instrument name; without
    // a preset manager the name part is empty. The path attribute should be relative, since
    // joining an absolute path discards what stands before it.
    if (shared.has_value() && xml_tools::ParseBool(*shared, inName, "path_shared"))
    {
        const std::string product =
            presets != nullptr ? presets->GetInstrumentName(0) : std::string();
        options.mRootFolder = (fs::path(GetSharedFolderPath()) / product / path).string();
    }
    else
    {
        // The local folder is a sibling of the resources folder: "C:\App\skin\" becomes
        // "C:/App/skin", its parent "C:/App/", and the result "C:/App/resources/" plus the path.
        // Trailing slashes go first, or the search for the last slash would find the end of the
        // text instead of the parent.
        std::string resources = LocalPresetDetail::Slashes(ioShared.mResourcesFolder);
        while (!resources.empty() && resources.back() == '/')
            resources.pop_back();
        const size_t slash = resources.rfind('/');
        const std::string base = slash == std::string::npos ? "" : resources.substr(0, slash + 1);
        options.mRootFolder = (fs::path(base) / "resources" / path).string();
    }
    options.mShowSubfolders = flag(V::kShowSubfoldersAttributeName);
    options.mSaveOnlyShownTargets = flag(V::kSaveOnlyShownTargetsAttributeName);
    options.mSaveAllTargets = flag(V::kSaveAllTargetsAttributeName);
    options.mHistoryDescription = read.Text(V::kHistoryDescriptionAttributeName).value_or("");
    options.mReverseUndo = flag(V::kReverseUndoAttributeName);
    options.mVerboseSave = flag(V::kVerboseSaveAttributeName);
    // Without the attribute the value is -1, which matches no slot. Text that is not a number
    // gives 0 and so prefers the first slot.
    options.mPrioritaryParam =
        std::atoi(read.Text(V::kPrioritaryParamAttributeName).value_or("-1").c_str());

    Context context;
    // Without a samples manager the root stays empty, and sample paths are then both saved and
    // loaded as empty.
    if (ioShared.mSamplesManager != nullptr)
        context.mSamplesRoot = ioShared.mSamplesManager->GetSamplesRootFolder();
    // The undo system is asked for at each load instead of being kept. The lambda holds a plain
    // pointer, so the preset manager has to outlive this object.
    context.mUndoSystem = [presets]() -> WrapperLib::IUndoSystem*
    { return presets != nullptr ? presets->GetUndoSystem() : nullptr; };

    // Subfolder presets are listed from the first refresh after creation.
    const bool showSubfolders = options.mShowSubfolders;
    // The constructor refreshes the lists at once, so the option is off while it runs and is put
    // back afterwards.
    options.mShowSubfolders = false;
    auto manager = std::make_unique<LocalPresetManager>(inName, ioShared.mControllerGenerator,
                                                        bound, std::move(targets),
                                                        std::move(nameIds), std::move(options),
                                                        std::move(context));
    manager->mOptions.mShowSubfolders = showSubfolders;
    // "handler" may be given several times, each a list of names.
    const std::string_view handlerName = V::kHandlerAttributeName;
    for (const auto* attribute = inNode.first_attribute(handlerName.data(), handlerName.size());
         attribute != nullptr; attribute = attribute->next_attribute(handlerName.data(), handlerName.size()))
        for (const std::string& handler :
             SplitString(ioShared.ExpandConstants(std::string(attribute->value(), attribute->value_size())), ",",
                         false))
        {
            if (handler.empty())
                continue;
            manager->LinkHandler(ioShared.GetRequiredComponentAs<GuiHandler>(
                handler, "Local Preset Manager", "Must be a GuiHandler."));
        }
    return manager;
}

// Makes the "localpresetmanager" action known to the UI builder, which then calls CreateFromXML
// with the node, title and shared state of each request. It must run before a UI using that action
// is built.
bool LocalPresetManager::Register()
{
    return DeclarativeUI::RegisterAction(
        {"localpresetmanager",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener> {
             return CreateFromXML(ioRequest.mNode, ioRequest.mTitle,
                                  ioRequest.mBuilder.GetShared());
         }});
}
} // namespace Talvesk::JuceTalveskLib
