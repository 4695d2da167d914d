#pragma once
// Lets one target parameter stand for one of several internal proxies, chosen by a discrete
// selector: while item i is selected, the target and proxy i follow each other.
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

class DiscreteParamSwapper : public IParamAction, public IParamListener
{
public:
    static DiscreteParamSwapper* Create(const rapidxml::xml_node<char>& inNode,
                                        const std::string& inActionName, ParamIdResolver inResolver,
                                        IActionController* inController,
                                        JuceTalveskLib::BasicShared* inShared);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

    uint32_t GetCurrentIndex() const { return mCurrentIndex; }

private:
    DiscreteParamSwapper(uint32_t inSelector, uint32_t inTarget, std::vector<uint32_t> inProxies,
                         IActionController* inController);
    void Register(const std::string& inActionName);

    uint32_t mCurrentIndex = 0;
    uint32_t mSelector;
    uint32_t mTarget;
    std::vector<uint32_t> mProxies;
    IActionController* mController;
    uint32_t mChangeSource = 0;
};
} // namespace Talvesk::WrapperLib
