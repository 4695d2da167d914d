#pragma once
// A parameter that the host never sees: its value lives in the parameter object only.
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/PlacedBlock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace Talvesk::WrapperLib
{
class InternalParam : public BaseParameter
{
public:
    using BaseParameter::BaseParameter;
    // A copy is a parameter of its own, never in the original's block.
    InternalParam(const InternalParam& inOther) : BaseParameter(inOther) {}

    void ApplyValue(const ParamValue& inValue, uint32_t inChangeSource) override;

    // Room for the internal parameters of a slot, built together: an instrument declares
    // thousands.
    class Block : public PlacedBlock<InternalParam>
    {
    public:
        using PlacedBlock::PlacedBlock;
        // Built in the next free place, or on its own once the room is used up.
        template <typename... Args>
        std::unique_ptr<InternalParam> Make(Args&&... inArgs)
        {
            uint32_t place = kNoPlace;
            InternalParam* param = Build(place, std::forward<Args>(inArgs)...);
            param->mPlace = place;
            return std::unique_ptr<InternalParam>(param);
        }
    };

    // A parameter built in a block gives its place back to the block, any other its memory.
    void operator delete(InternalParam* inParam, std::destroying_delete_t)
    {
        Block::Destroy(inParam, inParam->mPlace);
    }
    // For a construction that throws.
    static void operator delete(void* inMemory) { ::operator delete(inMemory); }

private:
    uint32_t mPlace = Block::kNoPlace;
};
} // namespace Talvesk::WrapperLib
