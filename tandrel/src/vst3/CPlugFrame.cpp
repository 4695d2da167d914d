#include "tandrel/src/vst3/CPlugFrame.h"

#include "tandrel/src/aax/AAXHostInterfaces.h"

#include "basictools/log/CLog.h"

namespace Talvesk::Tandrel
{
using namespace Steinberg;

tresult PLUGIN_API CPlugFrame::queryInterface(const TUID inIid, void** outObj)
{
    if (!outObj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(inIid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(inIid, IPlugFrame::iid))
    {
        addRef();
        *outObj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    *outObj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPlugFrame::addRef()
{
    return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API CPlugFrame::release()
{
    const uint32 count = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

tresult PLUGIN_API CPlugFrame::resizeView(IPlugView*, ViewRect* inNewSize)
{
    if (!inNewSize)
        return kInvalidArgument;
    const int32 width = inNewSize->right - inNewSize->left;
    const int32 height = inNewSize->bottom - inNewSize->top;
    TLOG("gui", eLogInfo, "Plugin ask to resize width=" << width << " height=" << height);
    if (mContainer)
    {
        AAX_Point size;
        size.vert = static_cast<float>(height);
        size.horz = static_cast<float>(width);
        mContainer->SetViewSize(size);
    }
    return kResultOk;
}
} // namespace Talvesk::Tandrel
