#pragma once
// What the store's views share: the store controller behind the preset manager, and the icon
// file of a pack.
#include <string>

#include "jucetalvesklib/src/SoundStore/StoreProduct.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class SoundStoreController;

// The manager's browser controller as the store's; throws CException with inMessage, naming
// inSource, when there is none or it is another kind.
SoundStoreController& RequireStoreController(IPresetManager* inManager, const char* inMessage,
                                             const char* inSource);

// Below inRoot: "<icons folder>/<product id>.png", else "<icons folder>/default.png", else empty
// (an icons folder that is not one plain path element gives none).
std::string PackIconPath(const std::string& inRoot, const PresetPackShortInfo& inPack);
} // namespace Talvesk::JuceTalveskLib
