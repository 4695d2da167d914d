#include "jucetalvesklib/src/debug/BasicUIBuilder.h"

#include "jucetalvesklib/src/Defaults/BasicMidiAssignmentManager.h"
#include "jucetalvesklib/src/Defaults/BasicParameterController.h"
#include "jucetalvesklib/src/Defaults/BasicPresetManager.h"

namespace Talvesk::JuceTalveskLib
{
namespace Detail
{
BasicUIBuilderSingletons::BasicUIBuilderSingletons()
{
    std::lock_guard<std::mutex> lock(sBuildersMutex);
    mBasicMidiAssignmentManager = BasicMidiAssignmentManager::GetInstance();
    mBasicPresetManager = BasicPresetManager::GetInstance();
    ++sLiveBuilders;
}

BasicUIBuilderSingletons::~BasicUIBuilderSingletons()
{
    std::lock_guard<std::mutex> lock(sBuildersMutex);
    if (--sLiveBuilders > 0)
        return;
    BasicPresetManager::Kill();
    BasicMidiAssignmentManager::Kill();
}
} // namespace Detail

BasicUIBuilder::BasicUIBuilder(DeclarativeUI::SmartComponent* inRootComponent)
    : UIBuilder(mBasicPresetManager, *mBasicMidiAssignmentManager, inRootComponent, 0)
{
}

BasicUIBuilder::~BasicUIBuilder() = default;

DeclarativeUI::IParameterController*
BasicUIBuilder::CreateController(int32_t inParamId, DeclarativeUI::SmartComponent*,
                                 DeclarativeUI::IViewControlled*)
{
    return new BasicParameterController(inParamId);
}

void BasicUIBuilder::RebindController(DeclarativeUI::IParameterController* ioController,
                                      int32_t inParamId)
{
    if (auto* controller = dynamic_cast<BasicParameterController*>(ioController))
        controller->Rebind(inParamId);
}
} // namespace Talvesk::JuceTalveskLib
