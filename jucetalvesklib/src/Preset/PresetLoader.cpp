#include "jucetalvesklib/src/Preset/PresetLoader.h"

#include <filesystem>
#include <system_error>

#include "basictools/timing/ScopedTimer.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/IPresetParamWrapper.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"

namespace Talvesk::JuceTalveskLib
{
void PresetLoader::RequestLoad(const PresetLoadRequest& inRequest)
{
    PresetLoadRequest request = inRequest;
    AcceptRequest(request);
    PresetData preset;
    if (InitPresetToLoad(request, preset, true) != kPresetLoadOk || !ApplyRequest(request, preset))
        mPresetManager.EndPresetUndoCapture();
}

int32_t PresetLoader::ApplyLoadedPreset(const PresetData& inPreset,
                                        const PresetLoadRequest& inRequest,
                                        IPresetParamWrapper& inWrapper)
{
    return LoadPreset(inPreset, inRequest.mPart, inWrapper, mPresetManager.IsRestoringState(),
                      inRequest.mAsync != 0)
               ? kPresetApplied
               : kPresetApplyFailed;
}

int32_t PresetLoader::InitPresetToLoad(const PresetLoadRequest& inRequest, PresetData& outPreset,
                                       bool inBeginUndo)
{
    mLoadingMark.store(true);
    if (inBeginUndo)
        mPresetManager.BeginPresetUndoCapture(inRequest.mPart);
    std::error_code error;
    if (!std::filesystem::is_regular_file(inRequest.mPath, error))
    {
        PRESET_LOG(eLogError, "Error preset file does not exist at path: " << inRequest.mPath);
        mLoadingMark.store(false);
        return kPresetLoadMissingFile;
    }
    if (!PresetData::ReadPresetFile(inRequest.mPath, outPreset, inRequest.mReadFlags))
    {
        PRESET_LOG(eLogError, "Error could not read preset file " << inRequest.mPath);
        mLoadingMark.store(false);
        return kPresetLoadUnreadable;
    }
    if (!mPresetManager.IsPresetVersionSupported(outPreset, outPreset.mId.mInstrumentId))
    {
        PRESET_LOG(eLogError, "Error instrument preset version mismatch: "
                                  << outPreset.mId.mInstrumentVersion << " in " << inRequest.mPath);
        mLoadingMark.store(false);
        return kPresetLoadVersionMismatch;
    }
    return kPresetLoadOk;
}

bool PresetLoader::ApplyRequest(const PresetLoadRequest& inRequest, const PresetData& inPreset)
{
    if (inPreset.mId.mName.empty() || inPreset.mId.mPack.empty() ||
        (inRequest.mPart == 0 && inRequest.mPath.empty()))
    {
        mLoadingMark.store(false);
        return false;
    }
    if (inRequest.mPart == 0)
    {
        std::lock_guard<std::mutex> lock(mPathMutex);
        mLastWholePresetPath = inRequest.mPath;
    }
    const bool loaded = mPresetManager.LoadPreset(inPreset, inRequest);
    mLoadingMark.store(false);
    if (loaded && inRequest.mAsync == 0 && inRequest.mMarkModified)
    {
        mPresetManager.SetModified(true);
        mPresetManager.NotifyCurrentPresetChanged();
    }
    return loaded;
}

bool PresetLoader::LoadPreset(const PresetData& inPreset, uint32_t inPart,
                              IPresetParamWrapper& inWrapper, bool inRestoring, bool inAsync)
{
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
    std::string label = "PresetLoader::LoadPreset " + inPreset.mId.ToString();
    for (const PresetDataId& part : inPreset.mPartIds)
        label += "\n Single - " + part.ToString();
    Performance::ScopedTimer timer(label.c_str(), nullptr, eLogInfo);
    return inWrapper.ApplyPreset(inPreset, inPart, inAsync);
}

void PresetLoader::AcceptRequest(PresetLoadRequest& ioRequest)
{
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
    return inRequest.mPart == 0 || mNewestSerial[0].load() < inRequest.mSerial;
}

std::string PresetLoader::GetLastWholePresetPath() const
{
    std::lock_guard<std::mutex> lock(mPathMutex);
    return mLastWholePresetPath;
}
} // namespace Talvesk::JuceTalveskLib
