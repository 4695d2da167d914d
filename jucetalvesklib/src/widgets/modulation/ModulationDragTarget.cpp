/*
 * Turns a node into a drag-over target by choosing the base class of ModulationDragTargetT from
 * the view name. Each branch passes the same delay, clock and name, so the views differ only in
 * the component beneath the signalling.
 */
#include "jucetalvesklib/src/widgets/modulation/ModulationDragTarget.h"

#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace ModulationDragTarget
{
std::unique_ptr<UI::SmartComponent> Create(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                                           UI::SShared& ioShared, IClock& inClock)
{
    const auto* style = ioShared.GetStyleNode(&inNode);
    std::string view = "button";
    // The value is built from its pointer and length because rapidxml text need not end in a null
    // character.
    if (const auto* given = XMLUtils::FindAttribute("view", &inNode, style))
        view = ioShared.ExpandConstants(std::string(given->value(), given->value_size()));
    // The default is 300 ms. A value below 1 passes through, and itemDragEnter then signals at
    // once instead of starting the timer.
    const int32_t delay = XMLUtils::GetIntAttributeWithVariables("timer-delay", &inNode, style, 300,
                                                                 ExpressionVariables(ioShared.mDoubleConstants),
                                                                 std::numeric_limits<int32_t>::max());
    if (view == "smartcomponent")
        return std::make_unique<ModulationDragTargetT<UI::SmartComponent>>(delay, inClock, inName);
    if (view == "smartcomponentmousegroup")
        return std::make_unique<ModulationDragTargetT<UI::SmartComponentMouseGroup>>(delay, inClock, inName);
    if (view == "button")
    {
        // The toggle attributes are read first because the button takes its toggle flag at
        // construction and the full set only afterwards.
        const Button::ToggleAttributes toggle = Button::GetToggleAttribute(inNode, ioShared);
        auto button = std::make_unique<ModulationDragTargetT<Button>>(delay, inClock, inName, toggle.mToggle);
        button->SetToggleAttributes(toggle);
        return button;
    }
    // Names are compared exactly after constants are expanded, so "Button" ends here too.
    throw CException("[ModulationDragTarget] Unsupported view: " + view +
                         ". You might need to implement it in ModulationDragTarget file first.",
                     "Talvesk::JuceTalveskLib::ModulationDragTarget::Create", __LINE__);
}

std::unique_ptr<UI::SmartComponent> CreateWidget(UI::WidgetRequest& ioRequest)
{
    // No clock is passed, so the target runs on the default, IClock::System().
    return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}
} // namespace ModulationDragTarget

} // namespace Talvesk::JuceTalveskLib
