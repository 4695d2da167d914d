#include "jucetalvesklib/src/widgets/tooltips/RegisterTooltipManagers.h"

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Tooltips/TooltipMakers.h"
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/src/widgets/tooltips/TextTooltipManager.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
std::unique_ptr<DeclarativeUI::ITextTooltips> MakeText(juce::Component* inOwner,
                                                       DeclarativeUI::SShared& ioShared)
{
    auto manager = std::make_unique<DeclarativeUI::TextTooltipManager>(inOwner);
    ioShared.mTextTooltipManager = manager.get();
    return manager;
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener> MakeParam(juce::Component* inOwner,
                                                                  DeclarativeUI::SShared& ioShared)
{
    auto manager = std::make_unique<DeclarativeUI::ParamTooltipManager>(inOwner);
    ioShared.mParamTooltipManager = manager.get();
    return manager;
}
} // namespace

void RegisterTooltipManagers()
{
    DeclarativeUI::RegisterTooltipMakers({&MakeText, &MakeParam});
}
} // namespace Talvesk::JuceTalveskLib::Widgets
