#pragma once
// "glower": wraps one child and paints a soft glow around its (rounded) rectangle. The glow
// width is relative to the height at load.
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class Glower : public DeclarativeUI::SmartComponent
{
public:
    Glower(const std::string& inName, float inThickness, juce::Colour inColour);

    // Throws CException when "glow-thickness" or "glow-color" is missing.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Throws CException unless there is exactly one child.
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;

    float GetThickness() const { return mThickness; }
    // The glow's outline around inChild: rounded when its corner mask is set.
    static juce::Path OutlineOf(const DeclarativeUI::SmartComponent& inChild);

private:
    float mThickness;
    juce::Colour mColour;
};

// Registers "glower" with the widget factory; false when it was refused (logged).
bool RegisterGlowerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
