#pragma once
// The host context of a plain test host: a name, and optionally a run loop that makes the
// test's thread the message thread (the run loop itself is never run: the tests dispatch).
#include <base/source/fobject.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <cstring>

namespace Talvesk::WrapperLib::Test
{
class TestHostContext : public Steinberg::FObject,
                        public Steinberg::Vst::IHostApplication,
                        public Steinberg::Linux::IRunLoop
{
public:
    explicit TestHostContext(bool inOffersRunLoop) : mOffersRunLoop(inOffersRunLoop) {}

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 outName) override
    {
        const char16_t name[] = u"Test Host";
        std::memcpy(outName, name, sizeof(name));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID,
                                                 void** outObj) override
    {
        *outObj = nullptr;
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler*,
                                                       Steinberg::Linux::FileDescriptor) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler*) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler*,
                                                Steinberg::Linux::TimerInterval) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler*) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid, void** outObj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::Vst::IHostApplication::iid))
        {
            addRef();
            *outObj = static_cast<Steinberg::Vst::IHostApplication*>(this);
            return Steinberg::kResultOk;
        }
        if (mOffersRunLoop &&
            Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::Linux::IRunLoop::iid))
        {
            addRef();
            *outObj = static_cast<Steinberg::Linux::IRunLoop*>(this);
            return Steinberg::kResultOk;
        }
        // 66CE0222-EF12-4867-A29B-88E1F6565E61: the NKS host interface.
        static const Steinberg::TUID kNksIid =
            INLINE_UID(0x66CE0222, 0xEF124867, 0xA29B88E1, 0xF6565E61);
        if (mOffersNks && Steinberg::FUnknownPrivate::iidEqual(inIid, kNksIid))
        {
            addRef();
            *outObj = unknownCast();
            return Steinberg::kResultOk;
        }
        return FObject::queryInterface(inIid, outObj);
    }
    REFCOUNT_METHODS(FObject)

    bool mOffersNks = false;

private:
    bool mOffersRunLoop;
};
} // namespace Talvesk::WrapperLib::Test
