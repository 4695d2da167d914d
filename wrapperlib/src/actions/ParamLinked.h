#pragma once
// Keeps a group of float parameters at one value (reversed entries at 1 - value), optionally
// switched by a link parameter, optionally driven by master entries only.
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class ParamLinked : public IParamAction, public IParamListener
{
public:
    struct Entry
    {
        uint32_t mParamId = kUnknownParamId;
        bool mReverse = false;
        bool mMaster = false;
    };

    // Null for an element marked "solvarra".
    static ParamLinked* Create(const rapidxml::xml_node<char>& inNode,
                               const std::string& inActionName, ParamIdResolver inResolver,
                               IActionController* inController,
                               JuceTalveskLib::BasicShared* inShared);

    ParamLinked(uint32_t inLinkParam, std::vector<Entry> inEntries, bool inUnidirectional,
                IActionController* inController);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

private:
    void Propagate(uint32_t inParamId, float inValue, uint32_t inChangeSource);

    uint32_t mLinkParam;
    std::vector<Entry> mEntries;
    IActionController* mController;
    bool mLinkActive = false;
    uint32_t mBusyId = 0;
    bool mUnidirectional = false;
};
} // namespace Talvesk::WrapperLib
