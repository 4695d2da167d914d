/*
 * Answers a controller's questions about its host through queryInterface, which decides by two
 * switches which interfaces exist for it. The run loop switch is fixed at construction, while the
 * NKS one is a public field read at every query, so a test has to set it before the controller
 * asks. Vendor calls made through the NKS interface gather in one vector in the order they arrive,
 * for the test to inspect afterwards.
 */
#pragma once
// The host context of a plain test host: a name, and optionally a run loop that makes the
// test's thread the message thread (the run loop itself is never run: the tests dispatch) and
// the NKS host interface, which records every vendor-specific call it gets.
#include <base/source/fobject.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"

namespace Talvesk::WrapperLib::Test
{
class TestHostContext : public Steinberg::FObject,
                        public Steinberg::Vst::IHostApplication,
                        public Steinberg::Linux::IRunLoop,
                        public nks::INKSHost
{
public:
    struct VendorCall
    {
        Steinberg::int32 mIndex = 0;
        Steinberg::int64 mValue = 0;
        // Stays empty when the call came with a null pointer or a value of zero or less.
        std::vector<uint8_t> mPayload;
        float mOpt = -1.f;
    };

    explicit TestHostContext(bool inOffersRunLoop) : mOffersRunLoop(inOffersRunLoop) {}

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 outName) override
    {
        const char16_t name[] = u"Test Host";
        // sizeof counts the terminator too: nine letters and the zero make 10 units, 20 bytes,
        // well within the 128 units of a String128.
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
        // The handler is accepted but not kept, so this host never calls it back; the same goes
        // for timers.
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
            // The caller receives a counted reference and must release it. The cast matters
            // because each interface base sits at its own address within the object.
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
        if (mOffersNks && Steinberg::FUnknownPrivate::iidEqual(inIid, nks::INKSHost::iid))
        {
            addRef();
            *outObj = static_cast<nks::INKSHost*>(this);
            return Steinberg::kResultOk;
        }
        return FObject::queryInterface(inIid, outObj);
    }
    // Several bases declare addRef and release; this routes them all to the one count in FObject.
    REFCOUNT_METHODS(FObject)

    // The payload is copied as the value gives its size.
    Steinberg::int64 PLUGIN_API vendorSpecific(Steinberg::int32 inIndex, Steinberg::int64 inValue,
                                               void* inPtr, float inOpt) override
    {
        VendorCall call{inIndex, inValue, {}, inOpt};
        if (inPtr != nullptr && inValue > 0)
        {
            const auto* bytes = static_cast<const uint8_t*>(inPtr);
            // With a value of 8, eight bytes are copied, so the record stays valid after the
            // caller's buffer is gone.
            call.mPayload.assign(bytes, bytes + inValue);
        }
        mVendorCalls.push_back(call);
        return 1;
    }

    bool mOffersNks = false;
    std::vector<VendorCall> mVendorCalls;

private:
    bool mOffersRunLoop;
};
} // namespace Talvesk::WrapperLib::Test
