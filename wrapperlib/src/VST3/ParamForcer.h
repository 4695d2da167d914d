#pragma once
// Holds a group of parameters at one fixed normalised value: every outside change of one of
// them is answered by setting the forced value again. Its own writes carry a private change
// source that it ignores, so a reset never triggers another.
#include <cstdint>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class ParamForcer : public IParamAction, public IParamListener
{
public:
    // "param_forcer": attribute "val" (0 <= val <= 1) and "multiple_params" children with
    // "param". Errors throw CException; an unknown parameter object throws what the
    // registration throws.
    static ParamForcer* Create(const rapidxml::xml_node<char>& inNode, ParamIdResolver inResolver,
                               IActionController* inController,
                               JuceTalveskLib::BasicShared* inShared);

    // Registers for every identifier, then takes its change source.
    ParamForcer(float inValue, std::vector<uint32_t> inParamIds, IActionController* inController);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

    // Sets every forced parameter that does not hold the forced value (after a preset load);
    // true when one was set.
    bool ApplyForcedValues();

    float GetValue() const { return mValue; }
    const std::vector<uint32_t>& GetParamIds() const { return mParamIds; }
    uint32_t GetChangeSource() const { return mChangeSource; }

private:
    float mValue;
    std::vector<uint32_t> mParamIds;
    IActionController* mController;
    uint32_t mChangeSource = 0;
};
} // namespace Talvesk::WrapperLib
