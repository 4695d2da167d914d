#pragma once
// The callback interface an NKS-aware VST3 host offers through its host context: one
// vendor-specific call that carries the plug-in's notifications (key colours of the host
// keyboard's light guide). Declared here because no SDK we build against has it; only the
// identifier and the call's arguments are fixed by the host protocol.
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

namespace nks
{
class INKSHost : public Steinberg::FUnknown
{
public:
    // inIndex: upper 16 bits the kind of call, lower 16 bits its code; inValue: the payload
    // size; inPtr: the payload; inOpt is always 0. A non-zero result means the host took it.
    virtual Steinberg::int64 PLUGIN_API vendorSpecific(Steinberg::int32 inIndex,
                                                       Steinberg::int64 inValue, void* inPtr,
                                                       float inOpt) = 0;

    static const Steinberg::FUID iid;
};

// The words of constants/ControllerCoreConstants' kHostExtensionInterfaceId (this small target
// sees no other library; a test holds the two equal).
DECLARE_CLASS_IID(INKSHost, 0x66CE0222, 0xEF124867, 0xA29B88E1, 0xF6565E61)

// What the plug-in answers an NKS-aware host's property calls with: the call's index, value
// and pointer go to the plug-in's vendor-specific handler; 1 when handled, 0 when not.
class INKS1Plugin : public Steinberg::FUnknown
{
public:
    virtual Steinberg::int32 PLUGIN_API vendorSpecific(Steinberg::int32 inIndex,
                                                       Steinberg::int64 inValue, void* inPtr,
                                                       float inOpt) = 0;

    static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(INKS1Plugin, 0x4E93AF45, 0xA4904C68, 0xBF41B535, 0x443028AE)

// What the plug-in answers an NKS-aware host's metadata request with: the encoded parameter
// metadata, written to outStream in one write. 0 when written, 1 without a stream or when the
// metadata could not be encoded.
class INKSMetadataPlugin : public Steinberg::FUnknown
{
public:
    virtual Steinberg::int32 PLUGIN_API writeMetadata(Steinberg::IBStream* outStream) = 0;

    static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(INKSMetadataPlugin, 0x5F2E1675, 0x46C24B61, 0x87684487, 0x53E4FD07)

// Plug-in to host notification: "K", "I" in the upper 16 bits, the code below.
inline constexpr Steinberg::int32 kNotificationIndex = 0x4B490000;
// Payload: the key (0 to 127) and its colour, one byte each.
inline constexpr Steinberg::int32 kKeyColourCode = 20;
} // namespace nks
