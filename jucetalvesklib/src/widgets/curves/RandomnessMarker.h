#pragma once
// Shows how far a point of a multipoint envelope is randomised: translucent wedges fading from
// the point towards the limits of its random spread, up and down and left and right. It only
// draws; its owner places it under the point and sets everything it shows.
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class RandomnessMarker : public UI::SmartComponent
{
public:
    RandomnessMarker(const std::string& inName, int inIndex, juce::Point<int> inCentre);

    void Draw(juce::Graphics& ioGraphics) override;

    int GetIndex() const { return mIndex; }
    void SetHighlighted(bool inHighlighted);
    bool IsHighlighted() const { return mHighlighted; }
    void SetColour(juce::Colour inColour);
    void SetPointSize(int inPointSize);
    int GetPointSize() const { return mPointSize; }
    // Fractions of the marker's own width and height.
    void SetAmounts(float inAmountX, float inAmountY);
    float GetAmountX() const { return mAmountX; }
    float GetAmountY() const { return mAmountY; }

private:
    int mIndex = 0;
    bool mHighlighted = false;
    juce::Colour mColour{0xFFFFFFFFu};
    int mPointSize = 0;
    float mAmountX = 0.0f;
    float mAmountY = 0.0f;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
