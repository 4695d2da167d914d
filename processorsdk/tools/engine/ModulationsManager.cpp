/*
 * Instantiates both matrix templates for 7 sources, 40 destinations and, in the polyphonic one, 16
 * voices.
 */
#include "processorsdk/tools/engine/ModulationsManager.h"

namespace Talvesk::engine
{
template class ModulationsBase<7, 40, ModulationPolicy>;
template class PolyModulations<7, 40, 16, 0, ModulationPolicy>;

ModulationsManager::~ModulationsManager() = default;
} // namespace Talvesk::engine
