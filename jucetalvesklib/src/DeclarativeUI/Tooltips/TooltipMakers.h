#pragma once
// The tooltip managers of a build come from the widget layer, which shows them: the builder
// makes them for the "text_tooltip" and "messagemanager" shared components, hands the text
// manager each component with a tooltip text, and drops both before the components they watch.
#include <memory>

namespace juce
{
class Component;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class ISmartComponentListener;
class SShared;
class SmartComponent;

// The manager of the components' own tooltip texts.
class ITextTooltips
{
public:
    virtual ~ITextTooltips() = default;
    // Starts watching inComponent, which shows its own text; false when it is watched already.
    virtual bool Watch(SmartComponent& inComponent) = 0;
};

// Each maker returns the manager showing in inOwner (not owned) and sets its entry of ioShared.
struct TooltipMakers
{
    std::unique_ptr<ITextTooltips> (*mText)(juce::Component* inOwner, SShared& ioShared) = nullptr;
    std::unique_ptr<ISmartComponentListener> (*mParam)(juce::Component* inOwner,
                                                       SShared& ioShared) = nullptr;
};

// Process-wide, made once with the widget registrations; a later call replaces the makers.
void RegisterTooltipMakers(const TooltipMakers& inMakers);
const TooltipMakers& GetTooltipMakers();
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
