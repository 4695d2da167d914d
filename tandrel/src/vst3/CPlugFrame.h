#pragma once
// The plug frame of the hosted editor: the editor's resize requests go to the AAX view container.
// It offers no run loop, so the hosted plug-in keeps serving its editor on a thread of its own.
#include <pluginterfaces/gui/iplugview.h>

#include <atomic>

class AAX_IViewContainer;

namespace Talvesk::Tandrel
{
class CPlugFrame final : public Steinberg::IPlugFrame
{
public:
    // Reference count 1: the creator's.
    explicit CPlugFrame(AAX_IViewContainer* inContainer) : mContainer(inContainer) {}

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* inView,
                                             Steinberg::ViewRect* inNewSize) override;

private:
    ~CPlugFrame() = default;

    std::atomic<Steinberg::uint32> mRefCount{1};
    AAX_IViewContainer* mContainer;
};
} // namespace Talvesk::Tandrel
