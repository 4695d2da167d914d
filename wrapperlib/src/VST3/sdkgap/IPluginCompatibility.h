#pragma once
// Interface through which a VST3 class tells hosts which older plug-in classes it replaces, so
// that projects saved with the older edition open with this one. Declared here because the SDK
// subset we build against predates it; the identifier is the interface's published one.
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

namespace Steinberg
{
// Category of the factory class that implements IPluginCompatibility.
inline constexpr const char* kPluginCompatibilityClass = "Plugin Compatibility Class";

class IPluginCompatibility : public FUnknown
{
public:
    // Writes the compatibility description (JSON text, UTF-8, no terminating zero) to inStream.
    virtual tresult PLUGIN_API getCompatibilityJSON(IBStream* inStream) = 0;

    static const FUID iid;
};

DECLARE_CLASS_IID(IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)
} // namespace Steinberg
