#include "wrapperlib/src/actions/PresetParametersLock.h"

#include <stdexcept>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"
#include "constants/ParameterActionKeys.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace LockKeys = ParameterActionKeys::PresetParametersLock;

std::vector<uint8_t> BytesOf(const ParamValue& inValue)
{
    const uint8_t* bytes = inValue.GetBytes();
    return std::vector<uint8_t>(bytes, bytes + inValue.GetSize());
}
} // namespace

PresetParametersLock* PresetParametersLock::Create(const rapidxml::xml_node<char>& inNode,
                                                   const std::string& /*inActionName*/,
                                                   ParamIdResolver inResolver,
                                                   IActionController* inController,
                                                   JuceTalveskLib::BasicShared* inShared)
{
    using namespace ActionReading;
    const uint32_t lock = inResolver(RequiredText(&inNode, LockKeys::kLockAttribute, inShared));
    if (lock == kUnknownParamId)
        THROW_EXCEPTION("[PresetParametersLock] Lock parameter not found");
    FloatValues floats;
    DataValues data;
    BasicShared fallback;
    JuceTalveskLib::IterateChildNodes(
        &inNode, SharedOrEmpty(inShared, fallback), LockKeys::kParamNode,
        [&](rapidxml::xml_node<char>& inChild)
        {
            const std::string name = RequiredText(&inChild, LockKeys::kNameAttribute, inShared);
            const uint32_t id = inResolver(name);
            if (id == kUnknownParamId)
                THROW_EXCEPTION("[PresetParametersLock] Lockable parameter not found: " << name);
            if (!inController)
            {
                floats[id] = 0.f;
                return;
            }
            auto& params = inController->GetParamManager();
            const auto& descriptor = params.GetDescriptor(id);
            if (descriptor.mDefaultValue.IsFloat())
                floats[id] = params.GetParamFloatValue(id);
            else
                data[id] = std::vector<uint8_t>(descriptor.mDefaultValue.GetSize(), 0);
        },
        JuceTalveskLib::kActionFileIterateFlags);
    return new PresetParametersLock(lock, std::move(floats), std::move(data), inController);
}

PresetParametersLock::PresetParametersLock(uint32_t inLockParam, FloatValues inFloats,
                                           DataValues inData, IActionController* inController)
    : mLockParam(inLockParam), mFloats(std::move(inFloats)), mData(std::move(inData)),
      mController(inController)
{
    if (!mController)
        return;
    auto& params = mController->GetParamManager();
    for (const auto& entry : mFloats)
        params.RegisterController(entry.first, *this);
    for (const auto& entry : mData)
        params.RegisterController(entry.first, *this);
    params.RegisterController(mLockParam, *this);
}

std::vector<uint8_t> PresetParametersLock::CurrentBytes(uint32_t inParamId) const
{
    try
    {
        const ParamValue& value =
            mController->GetParamManager().GetParamInterface(inParamId).GetValue();
        if (value.IsData())
            return BytesOf(value);
    }
    catch (const std::out_of_range&)
    {
    }
    return {};
}

void PresetParametersLock::Snapshot()
{
    auto& params = mController->GetParamManager();
    for (auto& [id, value] : mFloats)
        value = params.GetParamFloatValue(id);
    for (auto& [id, bytes] : mData)
        bytes = CurrentBytes(id);
}

void PresetParametersLock::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                                    uint32_t inChangeSource)
{
    if (!mController || !IsUserEdit(*mController, inChangeSource))
        return;
    if (inParamId == mLockParam)
    {
        Snapshot();
        return;
    }
    if (auto it = mFloats.find(inParamId); it != mFloats.end())
    {
        if (inValue.IsFloat())
            it->second = inValue.GetFloat();
        return;
    }
    if (auto it = mData.find(inParamId); it != mData.end() && inValue.IsData())
        it->second = BytesOf(inValue);
}

bool PresetParametersLock::Restore()
{
    if (!mController)
        return false;
    auto& params = mController->GetParamManager();
    if (!(params.GetParamFloatValue(mLockParam) > 0.5f))
        return false;
    auto* presetManager = mController->GetPresetManager();
    bool restored = false;
    const auto markModified = [&](uint32_t inParamId)
    {
        restored = true;
        if (presetManager)
            presetManager->NotifyPresetEdited(
                inParamId, static_cast<int32_t>(ActionReading::SlotOfParam(inParamId)), -1);
    };
    for (const auto& [id, value] : mFloats)
    {
        if (params.GetParamFloatValue(id) != value)
        {
            params.SetParamValue(ChangeSource::kPresetLock, id, ParamValue(value));
            markModified(id);
        }
    }
    for (const auto& [id, bytes] : mData)
    {
        if (CurrentBytes(id) != bytes)
        {
            params.SetParamValue(ChangeSource::kPresetLock, id,
                                 ParamValue::FromData(bytes.data(), bytes.size()));
            markModified(id);
        }
    }
    return restored;
}
} // namespace Talvesk::WrapperLib
