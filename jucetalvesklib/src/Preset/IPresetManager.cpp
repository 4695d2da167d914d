/*
 * Holds the current preset with its path and modified flag, and tells registered listeners when
 * the preset is loaded or edited. A load goes through the preset loader first, and once accepted
 * it is stored either as a whole or merged into one part of the current preset. Edits and part
 * renames set the modified flag, note what was touched in the shared mEditedId, mEditedPart and
 * mEditedChild, and then raise an event code. Codes raised off the message thread are posted and
 * delivered there, so the edited fields must be filled before the event is raised. The browser
 * controller, loader and parameter wrapper are collaborators that may be absent, and each use
 * either tolerates that or throws.
 */
#include "jucetalvesklib/src/Preset/IPresetManager.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kNoBrowserController =
    "The preset Browser Controller hasn't been created yet";

// False also when no message manager exists, because the lookup does not create one; events are
// then posted instead of delivered directly.
bool OnMessageThread()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}
} // namespace

// The message carries only an event code; a message of another type is ignored by the failed cast.
void IPresetManagerMessageListener::handleMessage(const juce::Message& inMessage)
{
    if (const auto* message = dynamic_cast<const Message*>(&inMessage))
        mManager.DeliverEvent(message->mCode);
}

IPresetManager::IPresetManager()
{
    // The resources folder may not be known yet (tests, early construction): then it stays
    // empty rather than logging an error here.
    Resources& resources = *CSingleton<Resources>::GetInstance();
    // Must come before the search paths are read; the first path becomes the resources folder.
    resources.EnsureInitialized();
    const std::vector<std::string> paths = resources.GetSearchPaths();
    if (!paths.empty())
        mResourcesFolder = paths.front();
}

IPresetManager::~IPresetManager() = default;

// Factory presets can be overwritten in sound-design mode only; other presets can be overwritten
// in any mode.
bool IPresetManager::CanOverwritePreset(const PresetDataId& inId)
{
    return IsSoundDesignMode() || !inId.mIsFactory;
}

// Without a loader the request is dropped silently, and the caller gets no result either way.
void IPresetManager::LoadPresetAsync(const PresetLoadRequest& inRequest)
{
    if (mPresetLoader)
        mPresetLoader->RequestLoad(inRequest);
}

// Picks the folder of the browser's database file: a database at /data/presets.db gives /data.
// With no controller or an empty database path it falls back to the presets root folder.
std::string IPresetManager::GetDefaultFileRoot() const
{
    if (mPresetBrowserController)
    {
        const std::string database = mPresetBrowserController->GetDatabaseFilePath();
        if (!database.empty())
            return std::filesystem::path(database).parent_path().string();
    }
    return GetPresetsRootFolder();
}

// Makes inPreset current, or merges one part of it. Parts count from 1 and 0 means the whole
// preset, so part 2 lands in index 1 of the part lists. An empty inPath is replaced by a default
// path built from the file root, the instrument's full name and the preset id.
void IPresetManager::SetCurrentPreset(const PresetData& inPreset, const std::string& inPath,
                                      uint32_t inPart)
{
    mCurrentPresetPart = inPart;
    mCurrentPresetPath = inPath;
    if (mCurrentPresetPath.empty())
    {
        const std::string root = GetDefaultFileRoot();
        try
        {
            // An empty root leaves the path empty. A failure while building the path is only
            // logged, so the preset still becomes current.
            if (!root.empty())
                mCurrentPresetPath = inPreset.mId.GetFilePath(
                    root + "/" +
                        GetInstrumentFullName(static_cast<int32_t>(inPreset.mId.mInstrumentId),
                                              true),
                    inPreset.mId.mIsFactory);
        }
        catch (const std::exception& error)
        {
            PRESET_LOG(eLogWarning, "SetCurrentPreset -> no default path: " << error.what());
        }
        TLOG("preset", eLogInfo,
             "SetCurrentPreset -> Got an empty path, set path to " << mCurrentPresetPath);
    }

    // A single-mode preset replaces everything even when a part is named, since it has no parts to
    // merge. Only this branch clears the modified flag; merging a part leaves it as it was.
    if (inPart == 0 || inPreset.mId.mMode == kModeSingle)
    {
        mCurrentPreset = inPreset;
        mIsModified = false;
        // Keeps one child list per part, so both lists can be indexed by the same part number.
        if (inPart == 0)
            mCurrentPreset.mPartChildIds.resize(mCurrentPreset.mPartIds.size());
    }
    else
    {
        // A current preset without parts has no slot to merge into, so it is converted to a part
        // layout first and its child lists are sized to match.
        if (mCurrentPreset.mPartIds.empty())
        {
            mCurrentPreset.ConvertPresetToSolvarraSlot(inPart, inPreset.mId.mMode);
            mCurrentPreset.mPartChildIds.resize(mCurrentPreset.mPartIds.size());
        }
        // The old content of the slot goes before the new part is copied in; the other order would
        // remove what was just merged.
        mCurrentPreset.RemoveSlot(inPart);
        const size_t index = inPart - 1;
        // Both sides are checked because the two presets may have different numbers of parts; an
        // index missing on either side copies nothing.
        if (index < inPreset.mPartIds.size() && index < mCurrentPreset.mPartIds.size())
            mCurrentPreset.mPartIds[index] = inPreset.mPartIds[index];
        if (index < inPreset.mPartChildIds.size() && index < mCurrentPreset.mPartChildIds.size())
            mCurrentPreset.mPartChildIds[index] = inPreset.mPartChildIds[index];
        if (index < mCurrentPreset.mPartIds.size())
        {
            const PresetDataId& part = mCurrentPreset.mPartIds[index];
            // The preset id repeats the instrument and variation of the first two parts, so these
            // copies must follow the merged part. Later parts have no such copy here.
            if (inPart == 1)
            {
                mCurrentPreset.mId.mInstrumentPart1 = part.mInstrumentId;
                mCurrentPreset.mId.mInstrumentPart1VariationIdx = part.mVariationIdx;
            }
            else if (inPart == 2)
            {
                mCurrentPreset.mId.mInstrumentPart2 = part.mInstrumentId;
                mCurrentPreset.mId.mInstrumentPart2VariationIdx = part.mVariationIdx;
            }
            if (part.mInstrumentId == 0)
                mCurrentPreset.mId.mMode = kModeMulti;
        }
        // Incoming values win over existing ones, and keys the incoming preset lacks are not
        // touched by this loop.
        for (const auto& [key, value] : inPreset.mParamValues)
            mCurrentPreset.mParamValues[key] = value;
        for (const auto& [key, value] : inPreset.mTextValues)
            mCurrentPreset.mTextValues[key] = value;
    }
    // Versions are stamped after the merge, so they cover the final content, and before listeners
    // are told.
    if (mPresetParamWrapper)
        mPresetParamWrapper->StampInstrumentVersions(mCurrentPreset);
    NotifyListeners(kEventCurrentPresetChanged);
}

// Changes the flag in the id only: the preset is not marked modified and no event is raised.
void IPresetManager::SetCurrentPresetFavorite(bool inFavorite)
{
    mCurrentPreset.mId.mIsFavorite = inFavorite;
}

void IPresetManager::ClearCurrentPresetComment()
{
    mCurrentPreset.mId.mComment.clear();
}

// Resolves which preset an edit belongs to and reports it. With part 0, a multi preset and child
// 1, the edited id is mPartIds[1]; if that child is out of range, the whole preset is reported
// with child -1. With part 2 and child 0, it is the first child of mPartIds[1] when that part is
// multi, otherwise the part itself with child -1.
void IPresetManager::NotifyPresetEdited(uint32_t /*inParamId*/, int32_t inPart, int32_t inChild)
{
    mIsModified = true;
    PresetDataId edited;
    int32_t child = inChild;
    if (inPart <= 0)
    {
        if (mCurrentPreset.mId.mMode == kModeMulti && inChild >= 0 &&
            static_cast<size_t>(inChild) < mCurrentPreset.mPartIds.size())
            edited = mCurrentPreset.mPartIds[static_cast<size_t>(inChild)];
        else
        {
            edited = mCurrentPreset.mId;
            child = -1;
        }
    }
    else
    {
        const size_t index = static_cast<size_t>(inPart) - 1;
        // A part beyond the list raises no event, though the modified flag is already set.
        if (index >= mCurrentPreset.mPartIds.size())
            return;
        const std::vector<PresetDataId>* children = index < mCurrentPreset.mPartChildIds.size()
                                                        ? &mCurrentPreset.mPartChildIds[index]
                                                        : nullptr;
        if (mCurrentPreset.mPartIds[index].mMode == kModeMulti && children && inChild >= 0 &&
            static_cast<size_t>(inChild) < children->size())
            edited = (*children)[static_cast<size_t>(inChild)];
        else
        {
            edited = mCurrentPreset.mPartIds[index];
            child = -1;
        }
    }
    if (mListeners.empty())
        return;
    mEditedId = edited;
    mEditedPart = inPart;
    mEditedChild = child;
    NotifyListeners(kEventPresetEdited);
}

// Throws when no parameter wrapper is set. The current preset changes only after the loader
// accepts the preset, so a refused load leaves it, its path and its modified flag alone and raises
// no event from here.
bool IPresetManager::LoadPreset(const PresetData& inPreset, const PresetLoadRequest& inRequest)
{
    IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
    if (!PresetLoader::LoadPreset(inPreset, inRequest.mPart, wrapper, IsRestoringState(),
                                  inRequest.mAsync != 0))
        return false;
    SetCurrentPreset(inPreset, inRequest.mPath, inRequest.mPart);
    return true;
}

std::string IPresetManager::GetInstrumentName(uint32_t /*inSlot*/)
{
    return GetInstrumentFullName(GetProductInstrumentId(), true);
}

// Only converts the wide text to a UTF-8 string; no parameter is looked up.
std::string IPresetManager::GetParamNameFromDisplayName(const std::wstring& inDisplayName)
{
    return juce::String(inDisplayName.c_str()).toStdString();
}

std::string IPresetManager::GetParamText(uint32_t inParamId)
{
    return mPresetParamWrapper ? mPresetParamWrapper->GetParamText(inParamId) : std::string();
}

std::string IPresetManager::GetParamSecondText(uint32_t inParamId)
{
    return mPresetParamWrapper ? mPresetParamWrapper->GetParamSecondText(inParamId) : std::string();
}

// The name is passed through and the value printed with six decimals, so 0.5 gives "0.500000". The
// longest finite float takes 47 characters, which fits the buffer.
std::pair<std::string, std::string>
IPresetManager::GetParamDisplayTexts(uint32_t /*inInstrumentId*/, const std::string& inParamName,
                                     float inNormalizedValue, const VersionTriple& /*inVersion*/)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(inNormalizedValue));
    return {inParamName, text};
}

std::string IPresetManager::GetParamDisplayName(uint32_t /*inInstrumentId*/,
                                                const std::string& inParamName)
{
    return inParamName;
}

// Reports the whole preset's id with the part number and child -1, meaning no particular child.
void IPresetManager::NotifyPartChanged(uint32_t inPart)
{
    mIsModified = true;
    if (mListeners.empty())
        return;
    mEditedId = mCurrentPreset.mId;
    mEditedPart = static_cast<int32_t>(inPart);
    mEditedChild = -1;
    NotifyListeners(kEventPresetEdited);
}

// On the message thread listeners run before this returns; from elsewhere they run later. The
// edited fields are not carried in the message but read at delivery.
void IPresetManager::NotifyListeners(int32_t inCode)
{
    if (OnMessageThread())
    {
        mMessageListener.handleMessage(IPresetManagerMessageListener::Message(inCode));
        return;
    }
    // The message queue takes ownership of the message, hence the plain new.
    mMessageListener.postMessage(new IPresetManagerMessageListener::Message(inCode));
}

void IPresetManager::DeliverEvent(int32_t inCode)
{
    // A copy: a listener may remove itself while it is told.
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
    {
        switch (inCode)
        {
        case kEventPresetEdited:
            listener->OnCurrentPresetEdited(mEditedId, mEditedPart, mEditedChild);
            break;
        case kEventCurrentPresetChanged:
            listener->OnCurrentPresetChanged();
            break;
        case kEventManagerChanged:
            listener->OnPresetManagerChanged();
            break;
        default:
            // An unknown code ends the whole delivery, as it would mean nothing to the remaining
            // listeners either.
            return;
        }
    }
}

// Null is ignored and adding the same listener twice has no effect, since they are kept in a set.
// Listeners are not owned, so one must be removed before it is destroyed.
void IPresetManager::AddListener(IListener* inListener)
{
    if (inListener)
        mListeners.insert(inListener);
}

void IPresetManager::RemoveListener(IListener* inListener)
{
    mListeners.erase(inListener);
}

// Delivers directly on the calling thread, without the thread check that NotifyListeners makes.
void IPresetManager::NotifyPresetManagerChanged()
{
    DeliverEvent(kEventManagerChanged);
}

void IPresetManager::NotifyCurrentPresetChanged()
{
    DeliverEvent(kEventCurrentPresetChanged);
}

// Throws when no controller is set; GetDefaultFileRoot tests the pointer itself because it has a
// fallback.
IPresetBrowserController& IPresetManager::GetPresetBrowserController() const
{
    if (!mPresetBrowserController)
        throw std::runtime_error(kNoBrowserController);
    return *mPresetBrowserController;
}

// Takes ownership and destroys the previous controller, so references from
// GetPresetBrowserController end here. Null is accepted and leaves the manager without one.
void IPresetManager::SetPresetBrowserController(
    std::unique_ptr<IPresetBrowserController> inController)
{
    mPresetBrowserController = std::move(inController);
}

IPresetParamWrapper& IPresetManager::RequirePresetParamWrapper() const
{
    if (!mPresetParamWrapper)
        THROW_EXCEPTION("You need to define a mPresetParamWrapper to use this function ");
    return *mPresetParamWrapper;
}

std::string IPresetManager::GetModifiedMark() const
{
    return mIsModified ? "*" : "";
}

// Replaces the id only: parts, values, path and modified flag stay, and no event is raised.
void IPresetManager::SetCurrentPresetId(const PresetDataId& inId, uint32_t /*inInstrumentId*/)
{
    mCurrentPreset.mId = inId;
}

// Only the name is taken from inId. With part 0, inChild indexes the part list; with part 2, it
// indexes the children of the second part. An index out of range returns before the preset is
// marked modified.
void IPresetManager::RenamePart(const PresetDataId& inId, int32_t inPart, int32_t inChild)
{
    PresetDataId* renamed = nullptr;
    PresetDataId edited;
    if (inPart <= 0)
    {
        if (inChild < 0 || static_cast<size_t>(inChild) >= mCurrentPreset.mPartIds.size())
            return;
        renamed = &mCurrentPreset.mPartIds[static_cast<size_t>(inChild)];
        renamed->mName = inId.mName;
        edited = *renamed;
    }
    else
    {
        const size_t index = static_cast<size_t>(inPart) - 1;
        if (index >= mCurrentPreset.mPartChildIds.size() || inChild < 0 ||
            static_cast<size_t>(inChild) >= mCurrentPreset.mPartChildIds[index].size())
            return;
        mCurrentPreset.mPartChildIds[index][static_cast<size_t>(inChild)].mName = inId.mName;
        if (index < mCurrentPreset.mPartIds.size())
            edited = mCurrentPreset.mPartIds[index];
    }
    mIsModified = true;
    if (mListeners.empty())
        return;
    mEditedId = edited;
    mEditedPart = inPart;
    mEditedChild = inChild;
    NotifyListeners(kEventPresetEdited);
}

// An empty system folder yields an empty result rather than "/Talvesk", which would point at the
// file system root.
std::string IPresetManager::GetAuthoringFolder()
{
    const std::string common = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    return common.empty() ? std::string() : common + "/Talvesk";
}

// The sound-design file takes precedence: the validator marker is looked up only when that file is
// absent, so a sound-design file starting with "0" turns its mode off and still leaves validator
// mode unread.
IPresetManager::AuthoringModes IPresetManager::ReadAuthoringModeFiles()
{
    AuthoringModes modes;
    const std::string folder = GetAuthoringFolder();
    if (folder.empty())
        return modes;
    // Markers are told by their status; only the sound-design file's first byte is read, through
    // the checked reader. Anything but a regular file (a FIFO would wait for a writer) is no
    // marker.
    const auto present = [](const std::string& inPath)
    {
        if (Platform::IsRegularFileByStatus(inPath))
            return true;
        if (Platform::ExistsByStatus(inPath))
            TLOG("preset", eLogWarning, "Marker " << inPath << " is not a regular file: ignored");
        return false;
    };
    const std::string soundDesign = folder + "/sounddesignmode.txt";
    modes.mSoundDesignFilePresent = present(soundDesign);
    if (modes.mSoundDesignFilePresent)
    {
        std::string first;
        const Platform::FileReadStatus status =
            Platform::ReadRegularFileStart(soundDesign, 1, first);
        if (status != Platform::FileReadStatus::eRead)
            TLOG("preset", eLogWarning,
                 "Marker " << soundDesign << " cannot be read ("
                           << Platform::FileReadStatusText(status) << ")");
        // An empty marker file counts as on: its first character is not "0".
        modes.mSoundDesignMode = first != "0";
    }
    else
        modes.mValidatorMode = present(folder + "/validatormode.txt");
    return modes;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// The conversion to the base class needs the manager's full definition, which this place has; a
// null manager gives a null result.
IBuilderPreferences* BuilderPreferencesOf(IPresetManager* inPresetManager)
{
    return inPresetManager;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
