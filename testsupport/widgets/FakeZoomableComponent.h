#pragma once
// A zoomable container that records the scroll and zoom requests it gets, as text
// ("scroll 1 -7", "zoom 1 1.1 (5,30)"), before doing what the real one does.
// Header-only, as the widget harness.
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::Test
{
class FakeZoomableComponent : public JuceTalveskLib::Widgets::ZoomableComponent
{
public:
    using ZoomableComponent::ZoomableComponent;

    void ScrollContentBy(int32_t inAxis, int32_t inDelta) override
    {
        mCalls.push_back("scroll " + std::to_string(inAxis) + " " + std::to_string(inDelta));
        ZoomableComponent::ScrollContentBy(inAxis, inDelta);
    }
    void ZoomContent(int32_t inAxis, float inFactor, juce::Point<int> inAnchor) override
    {
        std::ostringstream text;
        text << "zoom " << inAxis << " " << inFactor << " (" << inAnchor.x << "," << inAnchor.y << ")";
        mCalls.push_back(text.str());
        mFactors.push_back(inFactor);
        ZoomableComponent::ZoomContent(inAxis, inFactor, inAnchor);
    }

    std::vector<std::string> mCalls;
    std::vector<float> mFactors;
};
} // namespace Talvesk::Test
