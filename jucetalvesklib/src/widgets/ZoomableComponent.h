#pragma once
// A container whose content component is scrolled and zoomed along either axis. This holds the
// least that the note editors' rulers drive: scrolling and zooming the content by axis; the
// zoomable viewport completes it.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class ZoomableComponent : public UI::SmartComponent
{
public:
    enum Axis : int32_t
    {
        kHorizontal = 0,
        kVertical = 1,
    };

    using SmartComponent::SmartComponent;

    // The content is the child of that name.
    void SetContentComponentName(const std::string& inName) { mContentName = inName; }
    const std::string& GetContentComponentName() const { return mContentName; }
    UI::SmartComponent* GetContentComponent() { return GetChild(mContentName, false); }

    // Moves the content by inDelta pixels along the axis.
    virtual void ScrollContentBy(int32_t inAxis, int32_t inDelta);
    // Scales the content's size along the axis by inFactor, keeping inAnchor (in this
    // component's coordinates) over the same point of the content. A factor that is not
    // positive changes nothing.
    virtual void ZoomContent(int32_t inAxis, float inFactor, juce::Point<int> inAnchor);

private:
    std::string mContentName;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
