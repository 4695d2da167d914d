#pragma once
// A preset parameter wrapper over a map of parameters by id (name, child and value), for the
// preset tests: records are filled from and applied to the map, and the preparation hooks are
// counted.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/IPresetParamWrapper.h"

namespace Talvesk::Test
{
// Parameters by id: name, child and value; calls of the preparation hooks counted.
class MapParamWrapper : public JuceTalveskLib::IPresetParamWrapper
{
public:
    struct Param
    {
        std::string mName;
        int32_t mChild = 0;
        float mValue = 0.f;
    };
    using JuceTalveskLib::IPresetParamWrapper::IPresetParamWrapper;

    void BeforeApplyParam(JuceTalveskLib::PresetData&, uint32_t, bool) override { ++mBeforeCalls; }
    bool ApplyPresetExtras(const JuceTalveskLib::PresetData&, uint32_t, bool) override
    {
        ++mExtrasCalls;
        return false;
    }
    void ApplyParamFromPreset(const JuceTalveskLib::PresetData& inPreset, uint32_t inId, bool) override
    {
        Param& param = mParams.at(inId);
        if (const auto it = inPreset.mParamValues.find(param.mName);
            it != inPreset.mParamValues.end())
            param.mValue = it->second;
        mApplied.push_back(inId);
    }
    void StoreParamInPreset(JuceTalveskLib::PresetData& ioPreset, uint32_t inId, const void*) override
    {
        ioPreset.mParamValues[mParams.at(inId).mName] = mParams.at(inId).mValue;
    }
    std::string GetParamText(uint32_t inId) const override { return mParams.at(inId).mName; }
    std::string GetParamSecondText(uint32_t) const override { return {}; }
    int32_t GetParamPart(uint32_t inId) const override { return mParams.at(inId).mChild; }
    void GetPresetParamIds(std::vector<uint32_t>& outIds, uint32_t, bool) const override
    {
        outIds = mOrder;
    }
    std::string GetInstrumentVersion(uint32_t inId) const override
    {
        const auto it = mVersions.find(inId);
        return it == mVersions.end() ? JuceTalveskLib::IPresetParamWrapper::GetInstrumentVersion(inId) : it->second;
    }

    std::map<uint32_t, Param> mParams;
    std::vector<uint32_t> mOrder;
    std::map<uint32_t, std::string> mVersions;
    std::vector<uint32_t> mApplied;
    int32_t mBeforeCalls = 0;
    int32_t mExtrasCalls = 0;
};
} // namespace Talvesk::Test
