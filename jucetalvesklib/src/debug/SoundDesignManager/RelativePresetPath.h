#pragma once
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
// The path the comments import reads back: full name, "Factory" or "User", bank, name.
std::string RelativePresetPath(const PresetDataId& inId);
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
