#pragma once
// The ports the standalone application opens for the current hardware controller, the same
// whether the controller was chosen on the "MIDI Controller" row or found when the application
// attached.
#include <string>
#include <utility>

namespace Talvesk::WrapperLib
{
class OutputMidiManager;

// First the output port: the device chosen at the controller's selection, else its definition's
// first output name; then its definition's first input name. Empty texts without a current
// controller or where the definition names none.
std::pair<std::string, std::string> ControllerPortNames(const OutputMidiManager& inManager);
} // namespace Talvesk::WrapperLib
