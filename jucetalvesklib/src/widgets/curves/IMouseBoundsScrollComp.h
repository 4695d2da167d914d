#pragma once
// The part of a curve editor that a drag scroller reads: which point is dragged, where it lies
// in the editor, and the last drag event, replayed while the time axis scrolls under the point.
#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib::Widgets
{
class DraggablePoint;

class IMouseBoundsScrollComp
{
public:
    virtual ~IMouseBoundsScrollComp() = default;

    // The point component of that index; none for the first point and past the last.
    virtual DraggablePoint* GetPoint(int32_t inIndex) = 0;

    // Called by the editor on every drag of one of its points.
    void SetDragInfo(int32_t inX, int32_t inIndex, const juce::MouseEvent& inEvent)
    {
        mDraggedX = inX;
        mDraggedIndex = inIndex;
        mLastDragEvent = std::make_unique<juce::MouseEvent>(inEvent);
    }
    int32_t GetDraggedX() const { return mDraggedX; }
    int32_t GetDraggedIndex() const { return mDraggedIndex; }
    const juce::MouseEvent* GetLastDragEvent() const { return mLastDragEvent.get(); }

private:
    int32_t mDraggedX = 0;
    int32_t mDraggedIndex = -1;
    std::unique_ptr<juce::MouseEvent> mLastDragEvent;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
