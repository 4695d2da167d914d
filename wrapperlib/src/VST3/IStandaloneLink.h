#pragma once
// What the maker's standalone application finds on the plug-in (queried from the component,
// answered only when the host application calls itself "Standalone Talvesk"): the attach of
// its property receiver and its five numbered events. Our own interface: the identifier and
// the calls are fixed here for every application that takes its place.
#include <pluginterfaces/base/funknown.h>

#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

namespace Talvesk::WrapperLib
{
class IStandaloneLink : public Steinberg::FUnknown
{
public:
    // Attaches the application's receiver (null detaches); the receiver stays the caller's
    // and must outlive the attach. Runs on the plug-in's message thread; kResultFalse when
    // that thread did not take the call.
    virtual Steinberg::tresult PLUGIN_API attachStandaloneHost(IStandaloneHost* inHost) = 0;
    // One event with its data (inSize bytes, valid during the call only); on the message
    // thread as attachStandaloneHost.
    virtual Steinberg::tresult PLUGIN_API notifyStandaloneEvent(Steinberg::int32 inEvent,
                                                                const void* inData,
                                                                Steinberg::uint32 inSize) = 0;

    static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(IStandaloneLink, 0x5C0A7E31, 0x2B9D4F18, 0x8E6A13C7, 0xD4F09B52)
} // namespace Talvesk::WrapperLib
