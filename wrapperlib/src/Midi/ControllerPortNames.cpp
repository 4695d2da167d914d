/*
 * Chooses the output and input port names for the current controller, preferring the selected
 * device and falling back on the controller's definition.
 */
#include "wrapperlib/src/Midi/ControllerPortNames.h"

#include "wrapperlib/src/Midi/OutputMidiManager.h"

namespace Talvesk::WrapperLib
{
std::pair<std::string, std::string> ControllerPortNames(const OutputMidiManager& inManager)
{
    // The name is tested first, so the controller is fetched only when one is current.
    if (inManager.GetCurrentControllerName().empty())
        return {};
    const OutputMidiController& current = inManager.GetCurrentController();
    std::string output = inManager.GetSelectedDeviceName();
    if (output.empty() && !current.mOutputNames.empty())
        output = current.mOutputNames.front();
    return {output, current.mInputNames.empty() ? std::string() : current.mInputNames.front()};
}
} // namespace Talvesk::WrapperLib
