#pragma once
// The host-visible parameters of a controller, in the order the host counts them. A host id
// nearly always equals its index, so only the other ids are kept in a map, and the parameters a
// block built side by side are kept as one run rather than one entry each. The list holds one
// reference to each parameter. Callers lock around it as they would around the SDK's container.
#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

#include <base/source/fobject.h>

#include "wrapperlib/src/Params/VstParam.h"

namespace Talvesk::WrapperLib
{
class HostParamList
{
public:
    HostParamList() = default;
    ~HostParamList() { Clear(); }
    HostParamList(const HostParamList&) = delete;
    HostParamList& operator=(const HostParamList&) = delete;

    // The room the next adds may need beyond a run of a block (see below); nothing is taken
    // while they form one.
    void Reserve(size_t inCount) { mReserve = inCount; }
    // Takes over the creation reference of inParam; a later parameter of the same id hides an
    // earlier one from Find.
    void Add(VstParam* inParam)
    {
        // Inline for the common add, the next id at its own index right after the last one in
        // memory (a block builds them so): an instance adds thousands, and a run of them needs
        // no entry of its own.
        if (inParam != nullptr && mList.empty() && mOtherIds.empty() && inParam->GetId() == mRun &&
            (mRun == 0 || Address(inParam) == Address(mRunStart) + mRun * sizeof(VstParam)))
        {
            if (mRun == 0)
                mRunStart = inParam;
            ++mRun;
        }
        else
            AddElsewhere(inParam);
    }
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(mRun + mList.size()); }
    // Null outside the list. No reference is taken. Inline: a slot's binding reads thousands.
    VstParam* At(int32_t inIndex) const
    {
        if (inIndex < 0)
            return nullptr;
        const auto index = static_cast<size_t>(inIndex);
        if (index < mRun)
            return RunEntry(index);
        return index - mRun < mList.size() ? mList[index - mRun].get() : nullptr;
    }
    VstParam* Find(uint32_t inId) const
    {
        // Inline for the common list: every id at its own index, looked up thousands of times
        // while an instance starts.
        return mOtherIds.empty() ? AtOwnIndex(inId) : FindWithOthers(inId);
    }
    void Swap(HostParamList& ioOther) noexcept;

private:
    static uintptr_t Address(const VstParam* inParam)
    {
        return reinterpret_cast<uintptr_t>(inParam);
    }
    // Entry inIndex of the run (below mRun).
    VstParam* RunEntry(size_t inIndex) const
    {
        return std::launder(
            reinterpret_cast<VstParam*>(Address(mRunStart) + inIndex * sizeof(VstParam)));
    }
    // Entry inIndex (below Count) of the run, or of the list after it.
    VstParam* Entry(size_t inIndex) const
    {
        return inIndex < mRun ? RunEntry(inIndex) : mList[inIndex - mRun].get();
    }
    VstParam* AtOwnIndex(uint32_t inId) const
    {
        // A run's ids are its indexes.
        if (inId < mRun)
            return RunEntry(inId);
        const size_t index = inId - mRun;
        if (index >= mList.size())
            return nullptr;
        VstParam* param = mList[index].get();
        return param->GetId() == inId ? param : nullptr;
    }
    VstParam* FindWithOthers(uint32_t inId) const;
    // Add for every other case.
    void AddElsewhere(VstParam* inParam);

    // The first entries: mRun parameters side by side in memory from mRunStart, each with its
    // own id as index, one reference held on each.
    VstParam* mRunStart = nullptr;
    size_t mRun = 0;
    // The entries after the run.
    std::vector<Steinberg::IPtr<VstParam>> mList;
    std::unordered_map<uint32_t, size_t> mOtherIds;
    size_t mReserve = 0;
};
} // namespace Talvesk::WrapperLib
