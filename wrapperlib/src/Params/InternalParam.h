#pragma once
// A parameter that the host never sees: its value lives in the parameter object only.
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/PlacedBlock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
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
    // SetValue(inValue, 0, kNeverNotify) without its copy of the value and its dispatch: a slot
    // starts thousands of these at their defaults.
    void StartAt(const ParamValue& inValue)
    {
        MarkPendingFor(inValue);
        if (!inValue.IsFloat())
        {
            mValue = inValue;
            InternalParam::ApplyValue(mValue, 0);
            return;
        }
        // The float path inline, as ApplyValue takes it.
        const float value = inValue.GetFloat();
        mValue.SetFloat(value);
        SetNormalizedValue(std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f);
    }

    // Room for the internal parameters of a slot, built together, which keeps their notifier
    // once for all: an instrument declares thousands.
    class Block : public PlacedBlock<InternalParam, ParameterNotifier>
    {
    public:
        Block(size_t inCapacity, ParameterNotifier& inNotifier)
            : PlacedBlock(inCapacity, &inNotifier)
        {
        }
        // Built from a table's descriptor, in the next free place or on its own once the room
        // is used up.
        std::unique_ptr<InternalParam> Make(uint32_t inId, const ParameterDescriptor& inDescriptor,
                                            float inDefault)
        {
            uint32_t place = kNoPlace;
            InternalParam* param = Build(place, inId, inDescriptor, inDefault);
            if (place == kNoPlace)
                param->KeepNotifier(*GetShared());
            param->mPlace = place;
            return std::unique_ptr<InternalParam>(param);
        }
    };

    // The block's notifier for a parameter built in its room.
    ParameterNotifier& GetNotifier() const override
    {
        return mPlace != Block::kNoPlace ? *Block::SharedOf(this, mPlace)
                                         : BaseParameter::GetNotifier();
    }

    // A parameter built in a block gives its place back to the block, any other its memory.
    void operator delete(InternalParam* inParam, std::destroying_delete_t)
    {
        Block::Destroy(inParam, inParam->mPlace);
    }
    // For a construction that throws.
    static void operator delete(void* inMemory) { ::operator delete(inMemory); }

private:
    friend class PlacedBlock<InternalParam, ParameterNotifier>;
    // Only a block builds these: it keeps the notifier.
    InternalParam(uint32_t inId, const ParameterDescriptor& inDescriptor, float inDefault)
        : BaseParameter(inId, inDescriptor, inDefault, inDescriptor.mIsDiscrete)
    {
    }

};
} // namespace Talvesk::WrapperLib
