/*
 * Stands in for the plug-in around the state code. FakeStateHost lends out its
 * ParamSetPresetManager: a load puts a record's values into mParams and makes the record current,
 * and a capture reads both back, so a save and restore can be checked from end to end. Requests
 * that change something elsewhere become text entries in one log, in call order. The test steers
 * the answers through public fields and reads the results through getters that copy under a mutex,
 * so a load or a post may run on another thread meanwhile.
 */
#pragma once
// A controller as the state code sees it: a preset manager whose load writes the record's values
// into a parameter set, a browser controller that answers nothing, and a host that records what
// it is told. Shared by the state, default-preset and message-thread tests and the state
// benchmark.
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "testsupport/db/NullBrowserController.h"
#include "testsupport/wrapper/TestProductIdentity.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VST3/ControllerState.h"
#include "wrapperlib/src/VST3/IStateHost.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib::StateTest
{
using JuceTalveskLib::PresetData;
using JuceTalveskLib::PresetDataId;

using ::Talvesk::Test::NullBrowserController;

// Loading a record sets the parameter set to its values, on whichever thread runs it.
class ParamSetPresetManager : public JuceTalveskLib::IPresetManager
{
public:
    // A browser controller is in place from the start; DropBrowserController takes it away for
    // tests of the case without one.
    ParamSetPresetManager() { SetPresetBrowserController(std::make_unique<NullBrowserController>()); }

    bool LoadPreset(const PresetData& inPreset,
                    const JuceTalveskLib::PresetLoadRequest& inRequest) override
    {
        // Held until the return, so a reader sees the names, threads and values of a load
        // together. The mutex is not recursive: nothing called from here may use Params(),
        // LoadedNames() or LoadThreads().
        const std::lock_guard lock(mMutex);
        mLoadThreads.push_back(std::this_thread::get_id());
        mLoadedNames.push_back(inPreset.mId.mName);
        // A refused load has already been recorded with its name and thread, so tests can count
        // attempts; the values and the current preset stay as they were.
        if (mFailLoads)
            return false;
        // Replaces the whole set instead of merging: with {a: 1, b: 2} in place, loading {b: 3}
        // leaves only b.
        mParams = inPreset.mParamValues;
        SetCurrentPreset(inPreset, "/presets/current", inRequest.mPart);
        return true;
    }
    void DropBrowserController() { SetPresetBrowserController(nullptr); }
    // Changes the current preset alone: mParams keeps its values and no load is recorded.
    void SetCurrent(const PresetData& inPreset) { SetCurrentPreset(inPreset, "/presets/x", 0); }

    std::map<std::string, float> Params() const
    {
        const std::lock_guard lock(mMutex);
        return mParams;
    }
    std::vector<std::string> LoadedNames() const
    {
        const std::lock_guard lock(mMutex);
        return mLoadedNames;
    }
    std::vector<std::thread::id> LoadThreads() const
    {
        const std::lock_guard lock(mMutex);
        return mLoadThreads;
    }

    // Open to tests so that they can set values without a load. Direct access takes no lock; use
    // Params() while a load may run on another thread.
    std::map<std::string, float> mParams;
    bool mFailLoads = false;

private:
    // Mutable because the const getters lock it too.
    mutable std::mutex mMutex;
    std::vector<std::string> mLoadedNames;
    std::vector<std::thread::id> mLoadThreads;
};

class FakeStateHost : public IStateHost
{
public:
    bool IsStateReady() const override { return mReady.load(); }
    bool ReadsComponentState() const override { return mReadsComponentState; }
    JuceTalveskLib::IPresetManager* GetStatePresetManager() override
    {
        // The manager is withheld until the host is ready, so callers must cope with null here.
        return mReady.load() ? &mManager : nullptr;
    }
    PresetData CaptureParameterState() override
    {
        // Thrown before anything is read, which lets a test drive the caller's path for a failed
        // capture.
        if (mThrowOnCapture)
            throw std::runtime_error("capture failed");
        // Identity and other fields come from the current preset, the values from the live set.
        // After SetCurrent(A) and a direct change of mParams, the record therefore carries A's
        // name with the changed values.
        PresetData record = mManager.GetCurrentPreset();
        record.mParamValues = mManager.Params();
        return record;
    }
    bool IsPresetRefused(const PresetData&) override { return mRefuse; }
    void ResetPresetLoadState() override { Log("ResetPresetLoadState"); }
    void SetRestoringState(bool inRestoring) override
    {
        Log(inRestoring ? "Restoring(1)" : "Restoring(0)");
    }
    std::string GetPresetRootFolder() override { return mPresetRoot; }
    bool IsBrowsingLiked() override { return mBrowsingLiked; }
    void BrowseLiked() override { Log("BrowseLiked"); }
    bool GetSelectedPlaylistEntry(std::string& outPlaylist, std::string& outUuid) override
    {
        // Both outputs are filled even when the result is false, so the result alone tells whether
        // there is an entry.
        outPlaylist = mPlaylist;
        outUuid = mPlaylistUuid;
        return mHasPlaylists;
    }
    void RestorePlaylist(const std::string& inPlaylist, const std::string& inUuid) override
    {
        Log("RestorePlaylist(" + inPlaylist + "," + inUuid + ")");
    }
    bool IsStageViewShown() override { return false; }
    void ShowStageView(bool inShow) override { Log(inShow ? "Stage(1)" : "Stage(0)"); }
    void NotifyHardwarePresetLoaded(const PresetData& inRecord) override
    {
        Log("HardwareLoaded(" + inRecord.mId.mName + ")");
    }
    void RefreshHardwareBrowser() override { Log("RefreshHardwareBrowser"); }
    bool IsStandaloneHost() const override { return mStandalone; }
    std::string GetMidiConfigXml() override { return mMidiConfigXml; }
    bool HasUnstoredMidiConfigChanges() override { return mUnstoredMidiChanges; }
    std::string GetSavedMidiControllerName() override { return mSavedMidiController; }
    void SelectMidiControllerByName(const std::string& inName) override
    {
        Log("SelectMidiController(" + inName + ")");
    }
    void RestoreMidiConfig(const std::string& inXml) override
    {
        Log("RestoreMidiConfig(" + inXml + ")");
    }
    void SelectDefaultMidiConfig() override { Log("SelectDefaultMidiConfig"); }
    void SetMappingApplyingState(bool inApplying) override
    {
        Log(inApplying ? "MappingApplying(1)" : "MappingApplying(0)");
    }
    void ApplyMappingSlotForState() override { Log("ApplyMappingSlot"); }
    int32_t GetHostFamily() const override { return mHostFamily; }
    void SetVariationsValue(float inValue) override
    {
        // Keeps the first three characters of the six-decimal text, cutting and not rounding: 1
        // gives "1.0", 0.5 gives "0.5" and 0.25 gives "0.2".
        Log("Variations(" + std::to_string(inValue).substr(0, 3) + ")");
    }
    const ProductIdentity& GetProductIdentity() const override { return mIdentity; }
    void PostControllerMessage(const ControllerMessage& inMessage) override
    {
        {
            // The inner scope frees the mutex before mOnPost runs. The callback can then call
            // GetPosted() or Log() without deadlock, and finds its own message already recorded.
            const std::lock_guard lock(mMutex);
            mPosted.push_back(inMessage);
        }
        if (mOnPost)
            mOnPost(inMessage);
    }

    void Log(const std::string& inEntry)
    {
        const std::lock_guard lock(mMutex);
        mLog.push_back(inEntry);
    }
    std::vector<std::string> GetLog() const
    {
        const std::lock_guard lock(mMutex);
        return mLog;
    }
    bool Logged(const std::string& inEntry) const
    {
        // Matches whole entries including their arguments, such as "Stage(1)". GetLog() does the
        // locking, so this method must not hold the mutex itself.
        for (const std::string& entry : GetLog())
            if (entry == inEntry)
                return true;
        return false;
    }
    std::vector<ControllerMessage> GetPosted() const
    {
        const std::lock_guard lock(mMutex);
        return mPosted;
    }
    // Empties the log and the posted messages together; the load records kept by mManager remain.
    void ClearLog()
    {
        const std::lock_guard lock(mMutex);
        mLog.clear();
        mPosted.clear();
    }

    ParamSetPresetManager mManager;
    // Atomic, so a test may switch readiness while another thread asks. The plain fields below
    // have no such protection and belong set before other threads use the host.
    std::atomic<bool> mReady{true};
    bool mReadsComponentState = false;
    bool mThrowOnCapture = false;
    bool mRefuse = false;
    bool mBrowsingLiked = false;
    bool mHasPlaylists = false;
    std::string mPlaylist;
    std::string mPlaylistUuid;
    bool mStandalone = false;
    std::string mMidiConfigXml = "<midiconfig name=\"Host\"/>";
    bool mUnstoredMidiChanges = false;
    std::string mSavedMidiController;
    int32_t mHostFamily = 0;
    std::string mPresetRoot;
    // Optional; runs on the posting thread after the message is stored.
    std::function<void(const ControllerMessage&)> mOnPost;
    ProductIdentity mIdentity = ::Talvesk::Test::TestProductIdentity();

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLog;
    std::vector<ControllerMessage> mPosted;
};

// The bank name goes into mPack, and the instrument id is the same for every record made here, so
// records differ by name, bank and values only.
inline PresetData MakePreset(const std::string& inName, const std::string& inBank,
                             std::map<std::string, float> inValues)
{
    PresetData record;
    record.mId.mName = inName;
    record.mId.mPack = inBank;
    record.mId.mInstrumentId = 68;
    record.mParamValues = std::move(inValues);
    return record;
}
} // namespace Talvesk::WrapperLib::StateTest
