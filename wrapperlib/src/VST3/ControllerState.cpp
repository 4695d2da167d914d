/*
 * Carries a plug-in state between the host's byte stream and the controller, in both directions,
 * and finds a default preset when the host gives no state. An incoming chunk becomes a record on
 * the calling thread, picks up values kept from an earlier component state, waits in mReceived and
 * is applied when the posted message reaches ApplyReceivedState. Saving prefers that waiting
 * record and otherwise gathers a new one from the preset manager and the controller. Received
 * states and defaults both end in setStateFromPresetData, which raises the restoring flag around
 * the load. The component record has its own mutex because host calls may arrive on different
 * threads.
 */
#include "wrapperlib/src/VST3/ControllerState.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/DefaultPresets.h"
#include "wrapperlib/src/VST3/HostCallGuard.h"
#include "wrapperlib/src/VST3/IStateHost.h"

#include <exception>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace Talvesk::WrapperLib
{
using JuceTalveskLib::PresetData;
using Steinberg::IBStream;

namespace
{
constexpr const char* kControllerStateCategory = "state";
constexpr uint32_t kNoParam = 0xFFFFFFFF;
// The one host family in which LoadMonoStereoDefaultPreset accepts the value 0.
constexpr int32_t kStereoDefaultHostFamily = 10;

int32_t ProductCatalogueKind(uint32_t inProductInstrumentId)
{
    const InstrumentCatalogueRow* row =
        GetCatalogueRow(static_cast<int32_t>(inProductInstrumentId));
    // An instrument without a catalogue row counts as kind 0.
    return row != nullptr ? row->mKind : 0;
}

// Earlier names of the maker's MIDI controllers; none are known for this product.
std::string TranslateMidiControllerName(const std::string& inName)
{
    return inName;
}

// Clears a flag on every way out of a scope.
template <typename Clear>
class ScopeExit
{
public:
    explicit ScopeExit(Clear inClear) : mClear(std::move(inClear)) {}
    // Runs during exception unwinding too. Destructors are noexcept by default, so an exception
    // from mClear would end the process.
    ~ScopeExit() { mClear(); }
    // A copy would run mClear a second time, possibly while the first scope is still active.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Clear mClear;
};

bool DumpsEnabled()
{
    return CLog::Get().IsEnabled(kControllerStateCategory, eLogDebug);
}

// The two texts are joined as they are, so the folder has to bring its own trailing separator. An
// empty result tells the callers to write nothing.
std::string DumpPath(const std::string& inFileName)
{
    const std::string folder = Resources::GetInstance()->GetResourcesFolder();
    return folder.empty() ? std::string() : folder + inFileName;
}

// Diagnostics only: the bytes the host gave, in the resources folder.
void DumpStreamToFile(IBStream& inStream, const std::string& inFileName)
{
    if (!DumpsEnabled())
        return;
    Steinberg::int64 start = 0;
    Steinberg::int64 end = 0;
    if (inStream.tell(&start) != Steinberg::kResultOk ||
        inStream.seek(0, IBStream::kIBSeekEnd, &end) != Steinberg::kResultOk)
        return;
    // The end was only visited to learn the size. setState reads the chunk from this same stream
    // afterwards, so the position must return to where the host left it.
    inStream.seek(start, IBStream::kIBSeekSet, nullptr);
    if (end == 0)
    {
        TLOG(kControllerStateCategory, eLogError, "Error when writing file to stream");
        return;
    }
    const std::string path = DumpPath(inFileName);
    // Only the part from the current position on is dumped: start 8 and end 108 give 100 bytes.
    // The limit of 1 << 30 keeps the size within the int32 count that read takes.
    if (path.empty() || end <= start || end - start > (1 << 30))
        return;
    std::string bytes(static_cast<size_t>(end - start), '\0');
    Steinberg::int32 got = 0;
    inStream.read(bytes.data(), static_cast<Steinberg::int32>(bytes.size()), &got);
    // The dump has consumed the stream, so it is rewound once more for the real read. The file
    // then gets the bytes actually delivered, which can be fewer than requested.
    inStream.seek(start, IBStream::kIBSeekSet, nullptr);
    std::ofstream(path, std::ios::binary).write(bytes.data(), got > 0 ? got : 0);
}

void DumpPresetToFile(const PresetData& inRecord, const std::string& inFileName)
{
    if (!DumpsEnabled())
        return;
    const std::string path = DumpPath(inFileName);
    if (path.empty())
        return;
    // A dump that cannot be built must not fail the state call around it, so the exception ends
    // here as a log line.
    try
    {
        PresetData copy = inRecord;
        std::ofstream(path, std::ios::binary) << JuceTalveskLib::WritePresetArchive(copy);
    }
    catch (const std::exception& e)
    {
        TLOG(kControllerStateCategory, eLogDebug, "state dump not written: " << e.what());
    }
}

void ReportFailure(const char* inWhat)
{
    TCHECK_MSG(false, kControllerStateCategory, inWhat);
}

// A state call inside the host-call guard; a failure is also reported to the check hook.
template <typename Call> Steinberg::tresult GuardStateCall(const char* inCallName, Call&& inCall)
{
    // kInternalError is the fallback result given to the guard and so marks a failed call. The
    // host sees it as kResultFalse; other results pass through unchanged.
    const Steinberg::tresult result =
        GuardHostCall(inCallName, Steinberg::tresult(Steinberg::kInternalError), inCall);
    if (result != Steinberg::kInternalError)
        return result;
    ReportFailure(inCallName);
    return Steinberg::kResultFalse;
}

// Reads a host's chunk and marks the record as restored, with the version it was saved with.
StateReadStatus ReadState(IBStream* inStream, PresetData& outRecord)
{
    const StateReadStatus status = PluginStateChunk::Read(inStream, outRecord);
    if (status != StateReadStatus::Read)
        return status;
    JuceTalveskLib::PresetDataId& id = outRecord.mId;
    // Besides marking the record for later users, this flag is how setState tells a filled
    // component record from an empty one.
    id.mIsRestoredState = true;
    id.mRuntimeText = id.mInstrumentVersion;
    id.mIsHiddenInBrowser = false;
    id.mRuntimeFlag = false;
    return status;
}
} // namespace

ControllerState::ControllerState(IStateHost& inHost) : mHost(inHost) {}

Steinberg::tresult ControllerState::getState(IBStream* inStream)
{
    TLOG_TRACE(kControllerStateCategory);
    return GuardStateCall("getState",
                          [&]() -> Steinberg::tresult
                          {
                              if (!mHost.IsStateReady())
                              {
                                  TLOG(kControllerStateCategory, eLogWarning,
                                       "getState refused: the controller is not initialised");
                                  return Steinberg::kResultFalse;
                              }
                              if (inStream == nullptr)
                                  return Steinberg::kResultFalse;
                              return WriteState(*inStream);
                          });
}

Steinberg::tresult ControllerState::WriteState(IBStream& inStream)
{
    // Peeking leaves the state waiting, so the message thread still applies it after this save.
    std::optional<PresetData> record = mReceived.PeekPending();
    if (!record)
    {
        // The controller's objects belong to the message thread; with a thread of our own the
        // record is gathered there and only the writing stays on the host's thread.
        std::exception_ptr failure;
        // The lambda may run on another thread, where an exception would not reach the guard of
        // getState. It is stored here and rethrown on the host's thread below.
        const auto build = [this, &record, &failure]
        {
            try
            {
                record = BuildStateRecord();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
        };
        if (ControllerMessageThread::MustHop())
        {
            // The lambda writes to locals of this function, which are read right after the call,
            // so the call has to be finished by then. False means that no record was gathered, and
            // the save is refused.
            if (!ControllerMessageThread::CallOnMessageThread(build))
                return Steinberg::kResultFalse;
        }
        else
            build();
        if (failure)
            std::rethrow_exception(failure);
        // A state the host gave while the record was gathered is the newer one.
        if (std::optional<PresetData> pending = mReceived.PeekPending())
            record = std::move(pending);
    }
    if (!record)
        return Steinberg::kResultFalse;
    TLOG(kControllerStateCategory, eLogInfo,
         "[getState] Bank:" << record->mId.mPack << " Preset:" << record->mId.mName);
    const Steinberg::tresult result = PluginStateChunk::Write(&inStream, *record);
    if (result == Steinberg::kResultOk)
        DumpPresetToFile(*record, "debug_getStateController.bin");
    return result;
}

// Combines the current preset, the captured parameter values and the browser, stage view and MIDI
// context into one record. A missing preset manager throws, which the guard in getState turns into
// kResultFalse.
PresetData ControllerState::BuildStateRecord()
{
    JuceTalveskLib::IPresetManager* manager = mHost.GetStatePresetManager();
    if (manager == nullptr)
        throw std::runtime_error("no preset manager");
    // Throws when the browser controller is missing.
    manager->GetPresetBrowserController();

    StateSaveContext context;
    context.mModified = manager->IsModified();
    const PresetData& current = manager->GetCurrentPreset();
    // The liked view is saved only if the current preset is itself a favourite; browsing that view
    // is not enough.
    context.mLikedView = mHost.IsBrowsingLiked() && current.mId.mIsFavorite;
    std::string playlist;
    std::string uuid;
    // A playlist is saved only together with an entry identifier. With an empty uuid both context
    // fields stay unset.
    if (mHost.GetSelectedPlaylistEntry(playlist, uuid) && !uuid.empty())
    {
        context.mPlaylistName = playlist;
        context.mPlaylistEntryUuid = uuid;
    }
    context.mStageViewShown = mHost.IsStageViewShown();
    // Inside a host the MIDI configuration is saved each time. The standalone saves it only while
    // it has unstored changes, and ApplyMidiContext leaves the standalone's configuration alone
    // when the entry is absent.
    if (!mHost.IsStandaloneHost() || mHost.HasUnstoredMidiConfigChanges())
        context.mMidiConfigXml = mHost.GetMidiConfigXml();
    return PluginStateChunk::BuildSavedRecord(current, mHost.CaptureParameterState(), context);
}

Steinberg::tresult ControllerState::setState(IBStream* inStream)
{
    TLOG_TRACE(kControllerStateCategory);
    return GuardStateCall(
        "setState",
        [&]() -> Steinberg::tresult
        {
            if (!mHost.IsStateReady())
            {
                TLOG(kControllerStateCategory, eLogWarning,
                     "setState refused: the controller is not initialised");
                return Steinberg::kResultFalse;
            }
            if (inStream == nullptr)
            {
                TLOG_AT(kControllerStateCategory, eLogNotice, "Empty state");
                return Steinberg::kResultOk;
            }
            // Counted before the chunk is read, so a refused chunk uses up a number too. The
            // number keeps the dumps of successive calls apart: the third call writes files ending
            // in 3.bin.
            const int32_t count = ++mSetStateCount;
            DumpStreamToFile(*inStream,
                             "debug_setStateControllerIBStream" + std::to_string(count) + ".bin");

            PresetData record;
            const StateReadStatus status = ReadState(inStream, record);
            // Returning here leaves both the waiting state and the component record untouched, so
            // a bad chunk costs nothing that was received before.
            if (status != StateReadStatus::Read)
            {
                TLOG(kControllerStateCategory, eLogWarning,
                     "setState error " << static_cast<int>(status) << " ("
                                       << PluginStateChunk::StatusText(status) << "), state kept");
                return PluginStateChunk::SetStateResult(status);
            }
            TLOG(kControllerStateCategory, eLogInfo,
                 "[setState] Bank:" << record.mId.mPack << " Preset:" << record.mId.mName);
            DumpPresetToFile(record, "debug_setStateController" + std::to_string(count) + ".bin");
            {
                // setComponentState may replace this record from another host thread, so testing,
                // merging and emptying happen under one lock.
                const std::lock_guard lock(mComponentMutex);
                if (mComponentState.mId.mIsRestoredState)
                {
                    // Component values win over the chunk's: if the chunk holds 0.2 for a name and
                    // the component record 0.7, the record goes on with 0.7. Names found only in
                    // the component record are added.
                    for (const auto& [name, value] : mComponentState.mParamValues)
                        record.mParamValues[name] = value;
                    // Emptying the record drops its restored mark, so the values are merged into
                    // one state and not into later ones.
                    mComponentState = PresetData();
                }
            }
            // Stored before the message is posted; the other way round, the message thread could
            // run first and find nothing to apply.
            mReceived.Store(std::move(record));
            mHost.PostControllerMessage(
                ControllerMessage::Of(kMessageApplyReceivedState, 2, ParamValue(0.0f)));
            return Steinberg::kResultOk;
        });
}

// Only keeps the record; nothing reaches the controller until a later setState merges its
// parameter values. A chunk that fails to read leaves the previous component record in place.
Steinberg::tresult ControllerState::setComponentState(IBStream* inStream)
{
    return GuardStateCall("setComponentState",
                          [&]() -> Steinberg::tresult
                          {
                              if (!mHost.IsStateReady())
                                  return Steinberg::kResultFalse;
                              if (!mHost.ReadsComponentState() || inStream == nullptr)
                                  return Steinberg::kResultOk;
                              PresetData record;
                              const StateReadStatus status = ReadState(inStream, record);
                              if (status != StateReadStatus::Read)
                                  return PluginStateChunk::SetStateResult(status);
                              const std::lock_guard lock(mComponentMutex);
                              // A second component state replaces the first as a whole; the two
                              // are not merged.
                              mComponentState = std::move(record);
                              return Steinberg::kResultOk;
                          });
}

bool ControllerState::setStateFromPresetData(PresetData& ioRecord, bool inApplyModified)
{
    TLOG_FUNCTION(kControllerStateCategory, eLogInfo);
    JuceTalveskLib::IPresetManager* manager = mHost.GetStatePresetManager();
    // Checked before anything is changed, so a refused record leaves view, playlist and load state
    // as they were.
    if (manager == nullptr || mHost.IsPresetRefused(ioRecord))
        return false;

    // Raised before the browser lookup, which can throw. The scope object clears the flag on that
    // path as well as after a normal load.
    mHost.SetRestoringState(true);
    const ScopeExit restoring([this] { mHost.SetRestoringState(false); });
    manager->GetPresetBrowserController();

    // The modified entry counts only if the caller asks for it and the controller is ready.
    // Defaults pass false and so do not come up as edited.
    const StateRestoreEntries entries =
        PluginStateChunk::TakeRestoreEntries(ioRecord, inApplyModified && mHost.IsStateReady());
    if (entries.mLikedView)
        mHost.BrowseLiked();
    if (entries.mPlaylistName)
        mHost.RestorePlaylist(*entries.mPlaylistName, entries.mPlaylistEntryUuid.value_or(""));
    if (entries.mShowStageView)
        mHost.ShowStageView(*entries.mShowStageView);

    mHost.ResetPresetLoadState();
    // The load makes the record, part lists included, the manager's current record.
    const bool loaded = manager->LoadPreset(ioRecord, JuceTalveskLib::PresetLoadRequest());
    mHost.NotifyHardwarePresetLoaded(ioRecord);

    // Done after the load, so that the mark falls on the newly loaded record and not on the preset
    // it replaces.
    if (entries.mMarkModified)
    {
        manager->SetModified(true);
        manager->NotifyPresetEdited(kNoParam, 0, -1);
        mHost.RefreshHardwareBrowser();
    }
    return loaded;
}

bool ControllerState::ApplyReceivedState()
{
    if (!mHost.IsStateReady())
        return false;
    // Taking the record ends its waiting, so a further message with no new state behind it returns
    // false here.
    std::optional<PresetData> record = mReceived.TakePending();
    if (!record)
        return false;

    bool loaded = false;
    {
        // The flag covers the load, the controller selection and the MIDI configuration. The inner
        // scope ends before ApplyMappingSlotForState, which therefore runs with the flag cleared.
        mHost.SetMappingApplyingState(true);
        const ScopeExit applying([this] { mHost.SetMappingApplyingState(false); });
        loaded = setStateFromPresetData(*record, true);

        // The standalone keeps its selected MIDI controller; only a hosted instance follows the
        // saved name.
        if (!mHost.IsStandaloneHost())
        {
            const std::string saved = mHost.GetSavedMidiControllerName();
            TLOG(kControllerStateCategory, eLogNotice, "Midi controller saved in state " << saved);
            mHost.SelectMidiControllerByName(TranslateMidiControllerName(saved));
        }
        ApplyMidiContext(*record);
    }
    // Runs even if the preset manager did not load the record; the result of the load is only
    // passed back.
    mHost.ApplyMappingSlotForState();
    return loaded;
}

// A saved configuration is restored in either kind of host. Without one, a hosted instance goes to
// the default and the standalone keeps what it has.
void ControllerState::ApplyMidiContext(const PresetData& inRecord)
{
    const auto config = inRecord.mTextValues.find(kStateKeyMidiConfig);
    if (config != inRecord.mTextValues.end())
        mHost.RestoreMidiConfig(config->second);
    else if (!mHost.IsStandaloneHost())
        mHost.SelectDefaultMidiConfig();
}

bool ControllerState::InitDefaultPreset(const std::string& inName)
{
    try
    {
        const std::string root = mHost.GetPresetRootFolder();
        const ProductIdentity& identity = mHost.GetProductIdentity();
        const std::string path =
            GetDefaultPresetPath(identity.mPresetProductName, root, kFeaturedPresetsFileName,
                                 inName, ProductCatalogueKind(identity.mInstrumentId));
        TLOG(kControllerStateCategory, eLogInfo,
             "[InitDefaultPreset] Bank:" << inName << " Preset:" << path);
        // On failure mDefaultPreset keeps its earlier content, so callers must go by the returned
        // flag and not by the record.
        mDefaultPresetLoaded = LoadDefaultPreset(path, root, mDefaultPreset);
    }
    catch (const std::exception& e)
    {
        // A featured item without a path must not keep the fallbacks from being tried.
        TLOG("preset", eLogError, "default preset search failed: " << e.what());
        mDefaultPresetLoaded = false;
    }
    return mDefaultPresetLoaded;
}

void ControllerState::LoadMonoStereoDefaultPreset(const ParamValue& inValue)
{
    const bool isFloat = inValue.IsFloat();
    // The -1 only fills in for a value that is not a float; isFloat already rules that case out
    // below.
    const float value = isFloat ? inValue.GetFloat() : -1.0f;
    const bool accepted =
        isFloat && (value == 1.0f || value == 0.5f ||
                    (value == 0.0f && mHost.GetHostFamily() == kStereoDefaultHostFamily));
    if (!accepted)
    {
        TLOG("preset", eLogWarning,
             "Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, "
             "will not load a default preset.");
        return;
    }
    // A state from the host takes precedence over a default, even if this message is handled
    // before the state is applied.
    if (WasStateReceived())
        return;

    // Each chain stops at the first preset that loads. For 0.5, if MonoToStereo fails and Stereo
    // loads, Factory is not tried and mDefaultPreset holds the Stereo record.
    bool found = false;
    if (value == 1.0f)
        found = InitDefaultPreset("Mono") || InitDefaultPreset("Factory");
    else if (value == 0.5f)
        found = InitDefaultPreset("MonoToStereo") || InitDefaultPreset("Stereo") ||
                InitDefaultPreset("Factory");
    else
        found = InitDefaultPreset("Stereo") || InitDefaultPreset("Factory");
    TLOG(kControllerStateCategory, eLogInfo,
         "[loadMonoStereoDefault] Bank:" << mDefaultPreset.mId.mPack
                                         << " Preset:" << mDefaultPreset.mId.mName);
    // Set for each accepted value, whether or not a preset was found.
    mHost.SetVariationsValue(value);
    // Only a default read whole is applied: a failed search keeps the current sound.
    if (found)
        setStateFromPresetData(mDefaultPreset, false);
}
} // namespace Talvesk::WrapperLib
