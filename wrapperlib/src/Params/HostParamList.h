#pragma once
// The host-visible parameters of a controller, in the order the host counts them. A host id
// nearly always equals its index, so only the other ids are kept in a map. The list holds one
// reference to each parameter. Callers lock around it as they would around the SDK's container.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <base/source/fobject.h>

#include "wrapperlib/src/Params/VstParam.h"

namespace Talvesk::WrapperLib
{
class HostParamList
{
public:
    void Reserve(size_t inCount) { mList.reserve(inCount); }
    // Takes over the creation reference of inParam; a later parameter of the same id hides an
    // earlier one from Find.
    void Add(VstParam* inParam)
    {
        // Inline for the common add, the next id at its own index: an instance adds thousands.
        if (inParam != nullptr && mOtherIds.empty() && inParam->GetId() == mList.size())
            mList.emplace_back(inParam, false);
        else
            AddElsewhere(inParam);
    }
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(mList.size()); }
    // Null outside the list. No reference is taken.
    VstParam* At(int32_t inIndex) const;
    // Every entry in index order, as At gives them.
    std::span<const Steinberg::IPtr<VstParam>> Entries() const { return mList; }
    VstParam* Find(uint32_t inId) const
    {
        // Inline for the common list: every id at its own index, looked up thousands of times
        // while an instance starts.
        return mOtherIds.empty() ? AtOwnIndex(inId) : FindWithOthers(inId);
    }
    void Swap(HostParamList& ioOther) noexcept;

private:
    VstParam* AtOwnIndex(uint32_t inId) const
    {
        return inId < mList.size() && mList[inId]->GetId() == inId ? mList[inId].get() : nullptr;
    }
    VstParam* FindWithOthers(uint32_t inId) const;
    // Add for every other case.
    void AddElsewhere(VstParam* inParam);

    std::vector<Steinberg::IPtr<VstParam>> mList;
    std::unordered_map<uint32_t, size_t> mOtherIds;
};
} // namespace Talvesk::WrapperLib
