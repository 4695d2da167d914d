#include "jucetalvesklib/src/widgets/RegisterSmartFilledWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledTypes.h"
#include "jucetalvesklib/src/widgets/SmartFilledBankList.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterSmartFilledWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("simplefilledcomponent", &SimpleFilledComponent::Create);
    DeclarativeUI::RegisterWidgetCreator("smartfilledcomponent", &SmartFilledComponent::Create);
    DeclarativeUI::RegisterWidgetCreator("smartfilledicon", &SmartFilledIcon::Create);
    DeclarativeUI::RegisterWidgetCreator("smartfilledtypes", &SmartFilledTypes::Create);
    DeclarativeUI::RegisterWidgetCreator("smartfilledwithimage", &SmartFilledWithImage::Create);
    DeclarativeUI::RegisterWidgetCreator("editablesmartfilledcomponent",
                                         &EditableSmartFilledComponent::Create);
    DeclarativeUI::RegisterWidgetCreator("smartfilledbanklist", &SmartFilledBankList::Create);
    DeclarativeUI::RegisterWidgetCreator("smartfilledbankimage", &SmartFilledBankImage::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
