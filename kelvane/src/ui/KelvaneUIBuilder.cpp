/*
 * Turns XML elements into the product's own components and actions by trying its makers in a fixed
 * order, where the first match wins and null means that none applied. Finished objects leave as
 * raw pointers, so ownership passes to the caller.
 */
#include "kelvane/src/ui/KelvaneUIBuilder.h"

#include <memory>
#include <mutex>
#include <string_view>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/chords/ChordPresetSelector.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "kelvane/src/ui/KelvaneLfoScreen.h"
#include "orvcommon/src/gui/effects/FXScreenFactory.h"
#include "orvcommon/src/gui/effects/RegisterEffectWidgets.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"

namespace Talvesk::Kelvane
{
namespace UI = JuceTalveskLib::DeclarativeUI;

namespace
{
std::string_view ElementName(const rapidxml::xml_node<char>& inNode)
{
    // The length comes from the node because rapidxml does not terminate names under every parse
    // option.
    return {inNode.name(), inNode.name_size()};
}

} // namespace

KelvaneUIBuilder::EffectWidgetsRegistration::EffectWidgetsRegistration()
{
    static std::once_flag sOnce;
    // Builders made at the same time on other threads wait here until the first registration ends.
    // A refusal counts as done, so it is logged once and not tried again.
    std::call_once(sOnce,
                   []
                   {
                       // The refused registration logged why; this says what it leaves out.
                       if (!JuceTalveskLib::OrvCommon::RegisterEffectWidgets())
                           TLOG("gui", eLogError,
                                "Effect displays not all registered: those elements build nothing");
                   });
}

KelvaneUIBuilder::~KelvaneUIBuilder() = default;

UI::SmartComponent* KelvaneUIBuilder::CreateProductComponent(const Node& inNode,
                                                             const std::string& inTitle)
{
    // The title alone is enough, so an element of another name with this title also becomes the
    // LFO display.
    if (ElementName(inNode) == kLfoScreenName || inTitle == kLfoScreenName)
        return KelvaneLfoScreen::Create(inNode, inTitle, GetShared()).release();
    // Without a mapping manager the macro element is not refused here but falls through to the
    // effect screens.
    if (ElementName(inNode) == kMacroContentPanelName && GetMappingManager() != nullptr)
        return new WrapperLib::MacroContentPanel(
            inTitle, std::make_unique<WrapperLib::MappingManagerMacroSource>(*GetMappingManager()));
    if (auto screen = JuceTalveskLib::OrvCommon::CreateFXScreen(inNode, inTitle, *this))
        return screen.release();
    // The filter-type effects show their response curve.
    const std::string element(ElementName(inNode));
    bool buildChildren = true;
    UI::WidgetRequest request{*this, inNode, element, inTitle, buildChildren};
    // An empty result releases as null, which tells the caller that no maker took the element.
    return JuceTalveskLib::Widgets::CreateFilterScreen(request).release();
}

UI::ISmartComponentListener* KelvaneUIBuilder::CreateProductAction(const Node& inNode,
                                                                   const std::string& inTitle)
{
    if (ElementName(inNode) == kChordPresetSelectorName)
        return JuceTalveskLib::Widgets::CreateChordPresetSelector(inNode, inTitle, *this);
    return nullptr;
}
} // namespace Talvesk::Kelvane
