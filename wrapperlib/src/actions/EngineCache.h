#pragma once
// Settings of the cache of ready-made audio engines and of the way a preset change moves from
// one engine to the next; read by the controller when processing starts. Listens to nothing.
#include <cstdint>
#include <unordered_map>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class EngineCache : public IParamAction, public IParamListener
{
public:
    struct Limits
    {
        uint32_t mMinCount = 0;
        uint32_t mMaxCount = 0;
    };
    enum TransitionKind : uint8_t
    {
        kTransitionNone = 0,
        kTransitionSwitchAtFirstNote = 1,
        kTransitionPlayBoth = 2,
        kTransitionAuto = 3,
    };
    using ProcessorLimits = std::unordered_map<uint32_t, Limits>;

    static EngineCache* Create(const rapidxml::xml_node<char>& inNode,
                               IActionController* inController,
                               JuceTalveskLib::BasicShared* inShared);

    EngineCache(ProcessorLimits inLimits, uint32_t inMaxCount)
        : mLimits(std::move(inLimits)), mMaxCount(inMaxCount)
    {
    }

    void ParamChangedNotification(uint32_t, const ParamValue&, uint32_t) override {}

    const ProcessorLimits& GetProcessorLimits() const { return mLimits; }
    uint32_t GetMaxCount() const { return mMaxCount; }
    uint8_t GetTransitionKind() const { return mTransitionKind; }
    uint8_t GetWaitForAsyncLoad() const { return mWaitForAsyncLoad; }

private:
    ProcessorLimits mLimits;
    uint32_t mMaxCount;
    uint8_t mTransitionKind = kTransitionNone;
    uint8_t mWaitForAsyncLoad = 0;
};
} // namespace Talvesk::WrapperLib
