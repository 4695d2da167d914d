/*
 * A load runs in two stages: a request is turned into a checked preset record, then that record
 * goes to the manager. RequestLoad numbers the request, prepares the record and applies it, and
 * ends the undo capture if either stage fails. The loading mark links the stages: a successful
 * preparation leaves it set and ApplyRequest clears it. The mutex guards the current request, the
 * last whole-preset path and the forbidden set, while the mark and the serial numbers are atomics
 * read without it.
 */
#include "jucetalvesklib/src/Preset/PresetLoader.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "basictools/catalogue/InstrumentCatalogue.h"

#include "basictools/timing/ScopedTimer.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/IPresetParamWrapper.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Clears the loading mark when the scope ends, whatever way it ends.
class LoadingMarkGuard
{
public:
    explicit LoadingMarkGuard(std::atomic<bool>& inMark) : mMark(inMark) {}
    ~LoadingMarkGuard()
    {
        if (mArmed)
            mMark.store(false);
    }
    LoadingMarkGuard(const LoadingMarkGuard&) = delete;
    LoadingMarkGuard& operator=(const LoadingMarkGuard&) = delete;
    // After this call the destructor leaves the mark alone, so clearing it becomes the duty of a
    // later step.
    void Keep() { mArmed = false; }

private:
    std::atomic<bool>& mMark;
    bool mArmed = true;
};

uint32_t TargetInstrumentOf(const PresetLoadRequest& inRequest)
{
    if (inRequest.mTargetInstrument != 0)
        return inRequest.mTargetInstrument;
    // An identifier of zero or below becomes 0, the "unknown product" value. A plain cast would
    // turn -1 into 4294967295, which the tests against 0 would take for a real product.
    const int32_t product = GetProductInstrumentId();
    return product > 0 ? static_cast<uint32_t>(product) : 0;
}

int32_t GenerationOf(uint32_t inInstrument)
{
    // The bound is tested while the value is still unsigned, so a huge identifier cannot reach the
    // catalogue as a negative index. An instrument without a row counts as generation 0.
    if (inInstrument >= static_cast<uint32_t>(kInstrumentCount))
        return 0;
    const InstrumentCatalogueRow* row = GetCatalogueRow(static_cast<int32_t>(inInstrument));
    return row != nullptr ? row->mGeneration : 0;
}

std::string ForwardSlashes(std::string inPath)
{
    std::replace(inPath.begin(), inPath.end(), '\\', '/');
    return inPath;
}
} // namespace

void PresetLoader::RequestLoad(const PresetLoadRequest& inRequest)
{
    // The caller's request is const, so the serial is written into a copy, and both stages then
    // see the same number.
    PresetLoadRequest request = inRequest;
    AcceptRequest(request);
    // InitPresetToLoad disarms its own guard on success; this one clears the mark whatever happens
    // afterwards.
    LoadingMarkGuard guard(mLoadingMark);
    PresetData preset;
    if (InitPresetToLoad(request, preset, true) != kPresetLoadOk || !ApplyRequest(request, preset))
        mPresetManager.EndPresetUndoCapture();
}

int32_t PresetLoader::ApplyLoadedPreset(const PresetData& inPreset,
                                        const PresetLoadRequest& inRequest,
                                        IPresetParamWrapper& inWrapper)
{
    // Whether a state is being restored is asked at the moment of applying, not when the request
    // was accepted.
    return LoadPreset(inPreset, inRequest.mPart, inWrapper, mPresetManager.IsRestoringState(),
                      inRequest.mAsync != 0)
               ? kPresetApplied
               : kPresetApplyFailed;
}

int32_t PresetLoader::InitPresetToLoad(const PresetLoadRequest& inRequest, PresetData& outPreset,
                                       bool inBeginUndo)
{
    // The mark is down while the current request is replaced, so one left over from an earlier
    // load does not cover the change.
    mLoadingMark.store(false);
    {
        std::lock_guard<std::mutex> lock(mPathMutex);
        mCurrentRequest = inRequest;
    }
    mLoadingMark.store(true);
    // Every refusal below clears the mark; only a prepared preset keeps it for ApplyRequest.
    LoadingMarkGuard guard(mLoadingMark);
    const uint32_t part = inRequest.mPart;
    // Tested before the undo capture begins, so the manager is not asked to capture a part outside
    // 0 to 2.
    if (part >= kPartCount)
    {
        PRESET_LOG(eLogError, "Error preset load refused for part " << part << ": parts are 0 to "
                                                                    << kPartCount - 1);
        return kPresetLoadRefused;
    }
    if (inBeginUndo)
        mPresetManager.BeginPresetUndoCapture(part);
    const uint32_t target = TargetInstrumentOf(inRequest);
    // Only a product that hosts two-part presets turns a part request into a part.
    const bool hostsParts = IsMultiCapableInstrument(target);

    std::error_code error;
    // With the error_code overload a path that cannot be examined yields false instead of an
    // exception. An empty path or a directory also ends up here as a missing file.
    if (!std::filesystem::is_regular_file(inRequest.mPath, error))
    {
        if (part != 0 && hostsParts)
        {
            // Loading nothing into a part removes that part.
            outPreset = mPresetManager.GetCurrentPreset();
            // ApplyRequest refuses a record without a name, so an unnamed current preset gets one
            // before the removal is handed on.
            if (outPreset.mId.mName.empty())
                outPreset.mId.mName = "Tmp";
            outPreset.mId.mMode = kModeMulti;
            outPreset.RemoveSlot(part);
            // The notice goes out during preparation, before ApplyRequest has given the changed
            // record to the manager.
            NotifyPartChanged(part);
            guard.Keep();
            return kPresetLoadOk;
        }
        PRESET_LOG(eLogError, "Error preset file does not exist at path: " << inRequest.mPath);
        return kPresetLoadMissingFile;
    }
    if (!PresetData::ReadPresetFile(inRequest.mPath, outPreset, inRequest.mReadFlags))
    {
        outPreset = PresetData();
        PRESET_LOG(eLogError, "Error could not read preset file " << inRequest.mPath);
        return kPresetLoadUnreadable;
    }
    if (IncludesForbiddenInstrument(outPreset))
    {
        PRESET_LOG(eLogError,
                   "Error preset includes forbidden instrument: " << DescribeInstruments(outPreset));
        return kPresetLoadRefused;
    }
    if (const int32_t code = CheckGeneration(outPreset); code != kPresetLoadOk)
        return code;
    if (!mPresetManager.IsPresetVersionSupported(outPreset, outPreset.mId.mInstrumentId))
    {
        PRESET_LOG(eLogError, "Error instrument preset version mismatch: "
                                  << outPreset.mId.mInstrumentVersion << " in " << inRequest.mPath);
        outPreset = PresetData();
        return kPresetLoadVersionMismatch;
    }
    // An unknown product (0) converts nothing: it cannot tell a foreign instrument.
    if (outPreset.mId.mPlaylistPreset != 0 && target != 0 && !hostsParts &&
        IsMultiCapableInstrument(outPreset.mId.mInstrumentId))
    {
        PRESET_LOG(eLogWarning, "Loading a playlist Solvarra preset into a single product: "
                                "automatic conversion done");
        outPreset.ConvertSolvarraSlotToPluginSingle(1, false);
        // Compared only after the conversion: before it the record carries a multi-capable
        // instrument and the target is not one, so the two could not match.
        if (outPreset.mId.mInstrumentId != target)
        {
            PRESET_LOG(eLogError, "Preset converted coming from instrument "
                                      << GetCatalogueName(
                                             static_cast<int32_t>(outPreset.mId.mInstrumentId)));
            return kPresetLoadRefused;
        }
    }
    // Read without migration: the checks above saw the stored record.
    if ((inRequest.mReadFlags & kReadMigrate) == 0)
        outPreset.MigrateAfterRead();

    // Part loads leave here, so they neither clear the last whole-preset path nor stamp a
    // last-open time. For a product that hosts no parts the record passes on unconverted and
    // without a notice.
    if (part != 0)
    {
        if (hostsParts)
        {
            outPreset.ConvertPresetToSolvarraSlot(part, kModeMulti);
            NotifyPartChanged(part);
        }
        guard.Keep();
        return kPresetLoadOk;
    }
    if (hostsParts && !IsMultiCapableInstrument(outPreset.mId.mInstrumentId))
    {
        // Stays a single preset, as part 1.
        outPreset.ConvertPresetToSolvarraSlot(1, kModeSingle);
        outPreset.SetSolvarraFxSelectors();
    }
    {
        // The lock ends before StampLastOpen: that call is virtual, and an override that asked for
        // the last path would deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(mPathMutex);
        mLastWholePresetPath.clear();
    }
    StampLastOpen(ForwardSlashes(inRequest.mPath));
    guard.Keep();
    return kPresetLoadOk;
}

int32_t PresetLoader::CheckGeneration(PresetData& ioPreset)
{
    // This refers into ioPreset, so its text is gone once the record is reset below; the messages
    // use the parsed number instead.
    const std::string& version = ioPreset.mId.mInstrumentVersion;
    const size_t dot = version.find('.');
    // Text without a dot, such as "3", is not checked and passes.
    if (version.empty() || dot == std::string::npos)
        return kPresetLoadOk;
    int32_t major = 0;
    try
    {
        // For "2.1" this parses "2", and an instrument of generation 1 is then refused because 1 <
        // 2. Text such as ".5" leaves nothing to parse, so stoi throws and the preset is refused
        // as a mismatch.
        major = std::stoi(version.substr(0, dot), nullptr, 10);
    }
    catch (const std::exception& error)
    {
        ioPreset = PresetData();
        PRESET_LOG(eLogError, "Error while checking if the current plugin's version is "
                              "compatible with the preset's version"
                                  << error.what());
        return kPresetLoadVersionMismatch;
    }
    const int32_t generation = GenerationOf(ioPreset.mId.mInstrumentId);
    if (generation < major)
    {
        ioPreset = PresetData();
        PRESET_LOG(eLogError,
                   "Error instrument preset version mismatch: " << major << " > " << generation);
        return kPresetLoadVersionMismatch;
    }
    return kPresetLoadOk;
}

void PresetLoader::NotifyPartChanged(uint32_t inPart)
{
    mPresetManager.NotifyPartChanged(inPart);
}

void PresetLoader::StampLastOpen(const std::string& inPath)
{
    if (!mPresetManager.HasPresetBrowserController())
        return;
    // A failed stamp is logged and goes no further, so it does not stop the load that is being
    // prepared.
    try
    {
        mPresetManager.GetPresetBrowserController().UpdateTimeLastOpen(inPath);
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError, "Last-open time of " << inPath << " not stamped: " << error.what());
    }
}

bool PresetLoader::ApplyRequest(const PresetLoadRequest& inRequest, const PresetData& inPreset)
{
    LoadingMarkGuard guard(mLoadingMark);
    // An empty path is accepted for a part, because removing a part needs no file.
    if (inPreset.mId.mName.empty() || inPreset.mId.mPack.empty() ||
        (inRequest.mPart == 0 && inRequest.mPath.empty()))
        return false;
    if (inRequest.mPart == 0)
    {
        // Stored before the manager's load, so whatever that load calls already reads the new
        // path.
        std::lock_guard<std::mutex> lock(mPathMutex);
        mLastWholePresetPath = inRequest.mPath;
    }
    const bool loaded = mPresetManager.LoadPreset(inPreset, inRequest);
    // Cleared ahead of the notifications below, so code they reach sees IsInsideLoad as false.
    mLoadingMark.store(false);
    if (inRequest.mAsync != 0)
        return loaded;
    if (loaded && inRequest.mMarkModified)
    {
        mPresetManager.SetModified(true);
        mPresetManager.NotifyCurrentPresetChanged();
    }
    // The developer tools' manager has no browser: the preset is applied all the same.
    if (!mPresetManager.HasPresetBrowserController())
        PRESET_LOG(eLogError, "The preset Browser Controller hasn't been created yet");
    return loaded;
}

bool PresetLoader::IncludesForbiddenInstrument(const PresetData& inPreset) const
{
    // Held for the whole loop, since SetForbiddenInstruments may replace the set from another
    // thread. Callers must not already hold this mutex.
    std::lock_guard<std::mutex> lock(mPathMutex);
    for (const uint32_t instrument : inPreset.GetAllInstruments())
        if (mForbiddenInstruments.count(instrument) != 0)
            return true;
    return false;
}

std::string PresetLoader::DescribeInstruments(const PresetData& inPreset)
{
    const std::vector<uint32_t> instruments = inPreset.GetAllInstruments();
    if (instruments.empty())
        return "No instrument";
    std::string text;
    for (size_t i = 0; i < instruments.size(); ++i)
    {
        if (i != 0)
            text += ", ";
        if (instruments[i] < static_cast<uint32_t>(kInstrumentCount))
            text += GetCatalogueName(static_cast<int32_t>(instruments[i]));
    }
    return text;
}

void PresetLoader::SetForbiddenInstruments(std::set<uint32_t> inInstruments)
{
    std::lock_guard<std::mutex> lock(mPathMutex);
    // The new set counts from the next check on; a preset that has already been prepared is not
    // tested again.
    mForbiddenInstruments = std::move(inInstruments);
}

PresetLoadRequest PresetLoader::GetCurrentRequest() const
{
    // The path is a string that InitPresetToLoad may be overwriting, so the copy has to be made
    // under the lock.
    std::lock_guard<std::mutex> lock(mPathMutex);
    return mCurrentRequest;
}

bool PresetLoader::LoadPreset(const PresetData& inPreset, uint32_t inPart,
                              IPresetParamWrapper& inWrapper, bool inRestoring, bool inAsync)
{
    // The selection has to come before ApplyPreset, and it is made even when the record is then
    // refused for a missing name or bank.
    if (inRestoring)
        inWrapper.SelectStateParams();
    else
        inWrapper.SelectPresetParams();
    if (inPreset.mId.mPack.empty() || inPreset.mId.mName.empty())
    {
        PRESET_LOG(eLogError, "can not load a preset that has no bank nor preset name : "
                                  << inPreset.mId.ToString());
        return false;
    }
    // The timer is given a pointer into this string, so the label must be declared first in order
    // to outlive it. The timer's scope includes the ApplyPreset call.
    std::string label = "PresetLoader::LoadPreset " + inPreset.mId.ToString();
    for (const PresetDataId& part : inPreset.mPartIds)
        label += "\n Single - " + part.ToString();
    Performance::ScopedTimer timer(label.c_str(), nullptr, eLogInfo);
    return inWrapper.ApplyPreset(inPreset, inPart, inAsync);
}

void PresetLoader::AcceptRequest(PresetLoadRequest& ioRequest)
{
    // fetch_add returns the old value, so the first serial is 1 and 0 means that nothing was
    // accepted yet. A request for an invalid part still uses up a number but has no slot to record
    // it in.
    ioRequest.mSerial = mNextSerial.fetch_add(1) + 1;
    if (ioRequest.mPart < kPartCount)
        mNewestSerial[ioRequest.mPart].store(ioRequest.mSerial);
}

bool PresetLoader::IsNewestRequest(const PresetLoadRequest& inRequest) const
{
    if (inRequest.mPart >= kPartCount)
        return false;
    if (mNewestSerial[inRequest.mPart].load() != inRequest.mSerial)
        return false;
    // If the whole preset has serial 5 and part 1 has 6, request 6 is current because 5 < 6. Once
    // a whole load 7 is accepted, request 6 is superseded. The reverse does not hold: a newer part
    // request leaves an older whole-preset request current.
    return inRequest.mPart == 0 || mNewestSerial[0].load() < inRequest.mSerial;
}

std::string PresetLoader::GetLastWholePresetPath() const
{
    std::lock_guard<std::mutex> lock(mPathMutex);
    return mLastWholePresetPath;
}
} // namespace Talvesk::JuceTalveskLib
