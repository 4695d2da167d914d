#pragma once
// Keeps chosen parameters out of preset loading: while the lock parameter is on, the values the
// user gave the lockable parameters are put back after every preset load into the slot.
#include <cstdint>
#include <map>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class PresetParametersLock : public IParamAction, public IParamListener
{
public:
    using FloatValues = std::map<uint32_t, float>;
    // Data values keep their actual length: variable-size parameters may hold fewer bytes than
    // their descriptor's size.
    using DataValues = std::map<uint32_t, std::vector<uint8_t>>;

    static PresetParametersLock* Create(const rapidxml::xml_node<char>& inNode,
                                        const std::string& inActionName, ParamIdResolver inResolver,
                                        IActionController* inController,
                                        JuceTalveskLib::BasicShared* inShared);

    PresetParametersLock(uint32_t inLockParam, FloatValues inFloats, DataValues inData,
                         IActionController* inController);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;
    // After a preset load: puts the remembered values back while the lock is on; true when
    // anything was set (the preset was then marked as modified).
    bool Restore();

private:
    void Snapshot();
    std::vector<uint8_t> CurrentBytes(uint32_t inParamId) const;

    uint32_t mLockParam;
    FloatValues mFloats;
    DataValues mData;
    IActionController* mController;
};
} // namespace Talvesk::WrapperLib
