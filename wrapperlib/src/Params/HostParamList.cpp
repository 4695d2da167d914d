#include "wrapperlib/src/Params/HostParamList.h"

#include <utility>

namespace Talvesk::WrapperLib
{
void HostParamList::AddElsewhere(VstParam* inParam)
{
    if (inParam == nullptr)
        return;
    const size_t index = mList.size();
    const uint32_t id = inParam->GetId();
    mList.emplace_back(inParam, false);
    if (id == index)
    {
        if (!mOtherIds.empty()) // nearly always: a list is built in id order
            mOtherIds.erase(id);
    }
    else
        mOtherIds[id] = index;
}

void HostParamList::Clear()
{
    mList.clear();
    mOtherIds.clear();
}

VstParam* HostParamList::At(int32_t inIndex) const
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mList.size())
        return nullptr;
    return mList[static_cast<size_t>(inIndex)].get();
}

VstParam* HostParamList::FindWithOthers(uint32_t inId) const
{
    const auto found = mOtherIds.find(inId);
    if (found != mOtherIds.end())
        return mList[found->second].get();
    return AtOwnIndex(inId);
}

void HostParamList::Swap(HostParamList& ioOther) noexcept
{
    mList.swap(ioOther.mList);
    mOtherIds.swap(ioOther.mOtherIds);
}
} // namespace Talvesk::WrapperLib
