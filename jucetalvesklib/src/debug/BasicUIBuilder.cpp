#include "jucetalvesklib/src/debug/BasicUIBuilder.h"

#include "jucetalvesklib/src/Defaults/BasicMidiAssignmentManager.h"
#include "jucetalvesklib/src/Defaults/BasicPresetManager.h"

namespace Talvesk::JuceTalveskLib
{
BasicUIBuilder::BasicUIBuilder()
{
    std::lock_guard<std::mutex> lock(sBuildersMutex);
    mMidiAssignmentManager = BasicMidiAssignmentManager::GetInstance();
    mPresetManager = BasicPresetManager::GetInstance();
    ++sLiveBuilders;
}

BasicUIBuilder::~BasicUIBuilder()
{
    std::lock_guard<std::mutex> lock(sBuildersMutex);
    if (--sLiveBuilders > 0)
        return;
    BasicPresetManager::Kill();
    BasicMidiAssignmentManager::Kill();
}
} // namespace Talvesk::JuceTalveskLib
