#pragma once
// The instrument as a VST2 effect, for hosts that load the module through its VST2 entry.
#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"

namespace Talvesk::Kelvane
{
// Null when the host does not report a VST version or no effect can be built.
Vst2::AEffect* CreateVst2Effect(Vst2::audioMasterCallback inHost);
} // namespace Talvesk::Kelvane
