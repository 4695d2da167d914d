#pragma once
// The pointer as a slider drives it during unbounded drags: free movement past the screen edges
// while dragging, and where the pointer goes back at the release. Tests put a recorder here
// instead of moving the real pointer.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SmartComponent;
}

class IPointerWarp
{
public:
    virtual ~IPointerWarp() = default;
    // Lets the pointer of the event's source leave the screen edges while the drag lasts.
    virtual void BeginUnboundedDrag(const juce::MouseEvent& inEvent) = 0;
    // Ends the unbounded movement; with a point (screen coordinates) the pointer goes there.
    virtual void EndUnboundedDrag(DeclarativeUI::SmartComponent& ioComponent,
                                  const juce::MouseEvent& inEvent,
                                  std::optional<juce::Point<int>> inScreenPosition) = 0;
    // The toolkit's pointer.
    static IPointerWarp& System();
};
} // namespace Talvesk::JuceTalveskLib
