/*
 * Implements the system pointer by switching JUCE's unbounded mouse movement on and off for the
 * source of an event.
 */
#include "jucetalvesklib/src/widgets/sliders/PointerWarp.h"

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
class SystemPointerWarp : public IPointerWarp
{
public:
    void BeginUnboundedDrag(const juce::MouseEvent& inEvent) override
    {
        // The source is a light handle, so the copy acts on the same pointer.
        juce::MouseInputSource source = inEvent.source;
        source.enableUnboundedMouseMovement(true);
    }
    void EndUnboundedDrag(DeclarativeUI::SmartComponent& ioComponent,
                          const juce::MouseEvent& inEvent,
                          std::optional<juce::Point<int>> inScreenPosition) override
    {
        if (inScreenPosition.has_value())
        {
            // The component's restore takes over the release here; the switch-off below serves the
            // case without a target.
            ioComponent.RestoreMousePositionAfterDrag(inEvent, inScreenPosition);
            return;
        }
        // No target: the pointer stays where the drag left it.
        juce::MouseInputSource source = inEvent.source;
        source.enableUnboundedMouseMovement(false);
    }
};
} // namespace

IPointerWarp& IPointerWarp::System()
{
    // Built at the first call and shared by all callers; it holds no state.
    static SystemPointerWarp warp;
    return warp;
}
} // namespace Talvesk::JuceTalveskLib
