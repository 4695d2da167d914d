#pragma once
// What the MIDI output manager asks of the controller core that owns it. Every call is made on
// the message thread. The answers here are those of a manager without a controller core.
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <string>

namespace Talvesk::WrapperLib
{
class IParamListener;
class ParamInterface;
struct OutputMidiController;

class IOutputMidiHost
{
public:
    virtual ~IOutputMidiHost() = default;

    // The parameter of a global id; null when there is none.
    virtual const ParamInterface* FindParam(int32_t /*inParamId*/) { return nullptr; }
    // Registers the listener on the parameter; false for an unknown id.
    virtual bool AddParamListener(int32_t /*inParamId*/, IParamListener& /*inListener*/)
    {
        return false;
    }
    virtual void RemoveParamListener(int32_t /*inParamId*/, IParamListener& /*inListener*/) {}
    // The host-visible parameter whose host change the controller is applying now; -1 when none.
    virtual int32_t GetAutomatedParamId() { return -1; }

    // The controller choice remembered for the main slot ("MidiController"), and storing it.
    virtual std::string GetRememberedControllerName() { return {}; }
    virtual void RememberControllerName(const std::string& /*inName*/) {}
    // The port's lock state as the shared-port library reports it (0, 1 or 2).
    virtual void SetHardwareControllerMode(int32_t /*inMode*/) {}
    // The shared-port library is missing: the preset browser's missing-files notice, later.
    virtual void QueueMissingFilesNotice() {}

    // Before the current controller (named inCurrentName) is left.
    virtual void PrepareHardwareControllerChange(const std::string& /*inCurrentName*/) {}
    // The hardware manager builds its screens for the new controller; true when it did.
    virtual bool BuildHardwareBrowser(const OutputMidiController& /*inController*/)
    {
        return false;
    }
    virtual void OnHardwareConnectionChanged(bool /*inConnected*/) {}
    // The preset browser controller leaves its active playlist and shows the controller's name.
    // Both throw std::runtime_error while the preset manager has no browser controller.
    virtual void LeaveActivePlaylist() {}
    virtual void SetBrowserControllerName(const std::string& /*inName*/) {}
};
} // namespace Talvesk::WrapperLib
