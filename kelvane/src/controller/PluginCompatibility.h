#pragma once
// Tells VST3 hosts that the instrument class replaces the VST2 edition of the same instrument,
// so projects saved with the VST2 edition load this one.
#include "wrapperlib/src/VST3/sdkgap/IPluginCompatibility.h"

#include <base/source/fobject.h>

#include <string>

namespace Talvesk::Kelvane
{
class PluginCompatibility : public Steinberg::FObject, public Steinberg::IPluginCompatibility
{
public:
    PluginCompatibility() = default;

    // Writes CompatibilityJson() to inStream in one write.
    Steinberg::tresult PLUGIN_API getCompatibilityJSON(Steinberg::IBStream* inStream) override;

    // Answers FUnknown and IPluginCompatibility only, both with the same pointer.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObj) override;
    REFCOUNT_METHODS(Steinberg::FObject)
    OBJ_METHODS(PluginCompatibility, Steinberg::FObject)

    // [{"New": "<instrument class>","Old": ["<VST2 edition>"],},]
    static std::string CompatibilityJson();

private:
    ~PluginCompatibility() override = default; // reference counted: released, never deleted
};
} // namespace Talvesk::Kelvane
