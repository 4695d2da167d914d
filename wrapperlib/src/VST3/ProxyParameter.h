#pragma once
// Keeps a group of parameters equal: a change of one is copied to the others. At most one of
// them is host-visible (usually the one the engine reads), the rest are internal views of it.
// Its own writes carry a private change source that it ignores, so no loop arises.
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

class ProxyParam : public IParamAction, public IParamListener
{
public:
    // "proxy_param": "multiple_params" children with "param". Errors throw CException; an
    // unknown parameter object throws what the registration throws.
    static ProxyParam* Create(const rapidxml::xml_node<char>& inNode, ParamIdResolver inResolver,
                              IActionController* inController,
                              JuceTalveskLib::BasicShared* inShared);

    // Registers for every identifier in order (a second host-visible one throws CException),
    // then takes its change source.
    ProxyParam(IActionController* inController, std::vector<uint32_t> inParamIds);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

    const std::vector<uint32_t>& GetParamIds() const { return mParamIds; }
    uint32_t GetChangeSource() const { return mChangeSource; }

private:
    IActionController* mController;
    std::vector<uint32_t> mParamIds;
    uint32_t mChangeSource = 0;
};
} // namespace Talvesk::WrapperLib
