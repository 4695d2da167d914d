#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets
{
void ZoomableComponent::ScrollContentBy(int32_t inAxis, int32_t inDelta)
{
    UI::SmartComponent* content = GetContentComponent();
    if (content == nullptr)
        return;
    content->setTopLeftPosition(content->getPosition() +
                                (inAxis == kVertical ? juce::Point<int>(0, inDelta) : juce::Point<int>(inDelta, 0)));
}

void ZoomableComponent::ZoomContent(int32_t inAxis, float inFactor, juce::Point<int> inAnchor)
{
    UI::SmartComponent* content = GetContentComponent();
    if (content == nullptr || !(inFactor > 0.0f))
        return;
    juce::Rectangle<int> bounds = content->getBounds();
    if (inAxis == kVertical)
    {
        const float anchor = static_cast<float>(inAnchor.y - bounds.getY());
        bounds.setY(inAnchor.y - juce::roundToInt(anchor * inFactor));
        bounds.setHeight(juce::roundToInt(static_cast<float>(content->getHeight()) * inFactor));
    }
    else
    {
        const float anchor = static_cast<float>(inAnchor.x - bounds.getX());
        bounds.setX(inAnchor.x - juce::roundToInt(anchor * inFactor));
        bounds.setWidth(juce::roundToInt(static_cast<float>(content->getWidth()) * inFactor));
    }
    content->setBounds(bounds);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
