#pragma once
// Loads preset records for a preset manager: reads and checks the file of a request, hands the
// record to the manager and writes its values through the parameter wrapper. This base loads
// on the caller's thread; the plug-in's loader queues asynchronous requests for a thread of
// its own.
//
// Each accepted request gets a serial number. A request is current while no newer one was
// accepted for its part, or for the whole preset: a step that runs later on another thread
// (the apply step on the message thread) tells by the number whether it has been superseded,
// without reading a request that another thread may be writing.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class IPresetParamWrapper;

struct PresetLoadRequest
{
    std::string mPath;
    // 0 the whole preset, 1 or 2 a part.
    uint32_t mPart = 0;
    int32_t mSecondIndex = 0;
    uint32_t mReadFlags = kReadCheckAgainstFileSystem | kReadMigrate;
    // Mark the current preset modified after the load.
    bool mMarkModified = false;
    // 1 when the request goes through the loader thread.
    int32_t mAsync = 0;
    // Catalogue identifier of the product that loads the preset; 0 stands for the running
    // product.
    uint32_t mTargetInstrument = 0;
    // Given by the loader when it accepts the request.
    uint64_t mSerial = 0;
};

// Result codes of InitPresetToLoad and of a load's report.
enum PresetLoadCode : int32_t
{
    kPresetLoadOk = 0,
    kPresetLoadMissingFile = 1,
    kPresetLoadApplyFailed = 2,
    // A forbidden instrument, a playlist preset of another instrument, or a part outside 0 to 2.
    kPresetLoadRefused = 2,
    kPresetLoadUnreadable = 3,
    kPresetLoadVersionMismatch = 4,
};

// Results of ApplyLoadedPreset.
enum PresetApplyResult : int32_t
{
    kPresetApplied = 0,
    kPresetApplyFailed = 1,
    kPresetApplyAbandoned = 2,
};

class PresetLoader
{
public:
    static constexpr uint32_t kPartCount = 3;

    explicit PresetLoader(IPresetManager& inPresetManager) : mPresetManager(inPresetManager) {}
    virtual ~PresetLoader() = default;
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // Loads now: InitPresetToLoad (starting the preset undo step), then ApplyRequest. A load
    // that fails after the undo step was started abandons it.
    virtual void RequestLoad(const PresetLoadRequest& inRequest);
    // Step 1 of the manager's load: writes the values (0 applied, 1 failed, 2 abandoned).
    virtual int32_t ApplyLoadedPreset(const PresetData& inPreset,
                                      const PresetLoadRequest& inRequest,
                                      IPresetParamWrapper& inWrapper);
    virtual void StopLoading() {}
    virtual bool IsLoading() const { return false; }

    // Keeps the request as the current one, sets the loading mark, with inBeginUndo starts the
    // preset undo step of the request's part, reads the file and checks it: 0 prepared, else
    // a PresetLoadCode, with the loading mark cleared. For a product hosting two-part presets
    // a part request is converted into that part of the current preset, and a missing file
    // removes the part.
    int32_t InitPresetToLoad(const PresetLoadRequest& inRequest, PresetData& outPreset,
                             bool inBeginUndo);
    // Hands a read preset to the manager's LoadPreset and clears the loading mark on every
    // exit. False for a preset without name or bank, a part-0 request without path, or a failed
    // load.
    bool ApplyRequest(const PresetLoadRequest& inRequest, const PresetData& inPreset);
    // Writes the record's values through the wrapper (state or preset selection by
    // inRestoring). A record without bank or name is refused.
    static bool LoadPreset(const PresetData& inPreset, uint32_t inPart,
                           IPresetParamWrapper& inWrapper, bool inRestoring, bool inAsync);

    // Whether any instrument of the preset (its own, then its parts') is forbidden.
    bool IncludesForbiddenInstrument(const PresetData& inPreset) const;
    // The catalogue names of those instruments joined by ", "; "No instrument" for none.
    static std::string DescribeInstruments(const PresetData& inPreset);
    // Nothing of the product forbids an instrument; the state restore and tests may.
    void SetForbiddenInstruments(std::set<uint32_t> inInstruments);
    // A copy of the last request received, whatever its outcome.
    PresetLoadRequest GetCurrentRequest() const;

    // Gives the request its serial number and makes it the newest for its part.
    void AcceptRequest(PresetLoadRequest& ioRequest);
    // No request newer than inRequest was accepted for its part or for the whole preset.
    bool IsNewestRequest(const PresetLoadRequest& inRequest) const;

    bool IsInsideLoad() const { return mLoadingMark.load(); }
    void ClearLoadingMark() { mLoadingMark.store(false); }
    std::string GetLastWholePresetPath() const;
    IPresetManager& GetPresetManager() const { return mPresetManager; }

private:
    IPresetManager& mPresetManager;
protected:
    // Stamps the last-open time of a prepared preset in the browser's database; the
    // asynchronous loader moves it to the message thread.
    virtual void StampLastOpen(const std::string& inPath);

private:
    // The part-change notice of a part load or removal.
    void NotifyPartChanged(uint32_t inPart);
    // The generation check of the preset's version text; 0 or a PresetLoadCode.
    int32_t CheckGeneration(PresetData& ioPreset);

    std::atomic<bool> mLoadingMark{false};
    std::atomic<uint64_t> mNextSerial{0};
    std::array<std::atomic<uint64_t>, kPartCount> mNewestSerial{};
    mutable std::mutex mPathMutex;
    std::string mLastWholePresetPath;
    PresetLoadRequest mCurrentRequest;
    std::set<uint32_t> mForbiddenInstruments;
};
} // namespace Talvesk::JuceTalveskLib
