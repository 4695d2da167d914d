/*
 * Handles the less common cases of the list: adds that cannot extend the run, lookups while some
 * id is not at its own index, and the release and exchange of the contents.
 */
#include "wrapperlib/src/Params/HostParamList.h"

#include <utility>

namespace Talvesk::WrapperLib
{
void HostParamList::AddElsewhere(VstParam* inParam)
{
    if (inParam == nullptr)
        return;
    const size_t index = mRun + mList.size();
    const uint32_t id = inParam->GetId();
    // Only the first entry past the run takes room: with a reserve of 100 and a run of 90, that is
    // 10.
    if (mList.empty() && mReserve > index)
        mList.reserve(mReserve - index);
    // False adopts the creation reference without adding another.
    mList.emplace_back(inParam, false);
    if (id == index)
    {
        // A mapping left by an earlier parameter of this id would otherwise still win in
        // FindWithOthers.
        if (!mOtherIds.empty()) // nearly always: a list is built in id order
            mOtherIds.erase(id);
    }
    else
        mOtherIds[id] = index;
}

void HostParamList::Clear()
{
    // In index order, as the list's entries are let go.
    for (size_t i = 0; i < mRun; ++i)
        RunEntry(i)->release();
    mRun = 0;
    mRunStart = nullptr;
    mList.clear();
    mOtherIds.clear();
}

VstParam* HostParamList::FindWithOthers(uint32_t inId) const
{
    const auto found = mOtherIds.find(inId);
    if (found != mOtherIds.end())
        return Entry(found->second);
    return AtOwnIndex(inId);
}

void HostParamList::Swap(HostParamList& ioOther) noexcept
{
    std::swap(mRunStart, ioOther.mRunStart);
    std::swap(mRun, ioOther.mRun);
    mList.swap(ioOther.mList);
    mOtherIds.swap(ioOther.mOtherIds);
    std::swap(mReserve, ioOther.mReserve);
}
} // namespace Talvesk::WrapperLib
