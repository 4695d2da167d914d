/*
 * Builds the preset manager's two helpers, a loader and a parameter wrapper, each constructed with
 * the manager itself.
 */
#include "jucetalvesklib/src/Defaults/BasicPresetManager.h"

#include <memory>

#include "jucetalvesklib/src/Defaults/BasicPresetParamWrapper.h"

namespace Talvesk::JuceTalveskLib
{
BasicPresetManager::BasicPresetManager()
{
    mPresetLoader = std::make_unique<PresetLoader>(*this);
    mPresetParamWrapper = std::make_unique<BasicPresetParamWrapper>(*this);
}
} // namespace Talvesk::JuceTalveskLib
