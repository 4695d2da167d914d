#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"

#include <algorithm>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
OutputHWManager::OutputHWManager(IParamManager& inParams, uint32_t inDisplayParamId)
    : mParams(inParams), mDisplayParamId(inDisplayParamId)
{
}

OutputHWManager::~OutputHWManager() = default;

void OutputHWManager::Start(bool inOn)
{
    mStarted = inOn;
}

void OutputHWManager::SendSoftConnect(bool inOn)
{
    mSoftConnect = inOn;
}

void OutputHWManager::RefreshBrowseState(bool /*inFull*/)
{
    TLOG("hardware", eLogDebug, "browse state refresh (no controller attached)");
}

void OutputHWManager::SendText(const std::string& inText)
{
    mLastText = inText;
}

void OutputHWManager::SetDisplayText(const std::string& inText)
{
    mDisplayText = inText;
    if (mDisplayParamId == 0xFFFFFFFFu)
        return;
    // The parameter's data block has a fixed size: longer texts are cut, shorter ones padded.
    const uint64_t size = mParams.GetDescriptor(mDisplayParamId).mDefaultValue.GetSize();
    if (size == 0)
        return;
    std::string bytes = inText.substr(0, static_cast<size_t>(size));
    bytes.resize(static_cast<size_t>(size), '\0');
    mParams.SetParamValue(ChangeSource::kProgram, mDisplayParamId,
                          ParamValue::FromData(bytes.data(), bytes.size()));
}

void OutputHWManager::OnPresetLoaded(const JuceTalveskLib::PresetData& inPreset,
                                     int32_t /*inFirst*/, int32_t /*inSecond*/)
{
    mLoadedPresetName = inPreset.mId.mName;
}
} // namespace Talvesk::WrapperLib
