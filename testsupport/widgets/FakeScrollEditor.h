/*
 * Builds one draggable point per given centre and makes itself their owner, so a drag on a point
 * comes back to OnPointDragged. That moves the point, passes the drag on through SetDragInfo and
 * counts it.
 */
#pragma once
// A curve editor as the drag scroller and the automatic zoom see it: points 0..n-1 that follow
// their drags, report them with SetDragInfo, and a last-point position set by the test.
// Header-only, as the widget harness.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"
#include "jucetalvesklib/src/widgets/curves/IMouseBoundsScrollComp.h"

namespace Talvesk::Test
{
class FakeScrollEditor : public JuceTalveskLib::DeclarativeUI::SmartComponent,
                         public JuceTalveskLib::Widgets::DraggablePoint::Owner,
                         public JuceTalveskLib::Widgets::IMouseBoundsScrollComp
{
public:
    using DraggablePoint = JuceTalveskLib::Widgets::DraggablePoint;

    FakeScrollEditor(const std::string& inName, const std::vector<juce::Point<int>>& inCentres,
                     JuceTalveskLib::IClock& inClock)
        : SmartComponent(inName)
    {
        for (size_t i = 0; i < inCentres.size(); ++i)
        {
            // The index given to the point is its position in mPoints, the same index GetPoint
            // takes. addAndMakeVisible does not take ownership of a raw pointer, so mPoints keeps
            // the points alive.
            mPoints.push_back(std::make_unique<DraggablePoint>(inName + "_pt" + std::to_string(i), this,
                                                               static_cast<int>(i), inCentres[i], inClock));
            addAndMakeVisible(mPoints.back().get());
        }
    }
    DraggablePoint* GetPoint(int32_t inIndex) override
    {
        // Point 0 exists but is not handed out: with three points, indexes 1 and 2 give a point,
        // while 0, 3 and negative values give null.
        return inIndex >= 1 && static_cast<size_t>(inIndex) < mPoints.size() ? mPoints[static_cast<size_t>(inIndex)].get()
                                                                             : nullptr;
    }
    void OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override
    {
        // The point is moved before the drag is reported, so code reached from SetDragInfo finds
        // it at its new place.
        ioPoint.SetCentre(static_cast<float>(inPosition.x), static_cast<float>(inPosition.y));
        SetDragInfo(inPosition.x, inIndex, inEvent);
        ++mDrags;
    }
    float GetLastPointRatio() override { return mLastPointRatio; }

    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    // Not computed from the points, so dragging the last one leaves it unchanged.
    float mLastPointRatio = 0.0f;
    int mDrags = 0;
};
} // namespace Talvesk::Test
