#pragma once
// The handle on one curved segment: dragging it up or down bends the segment, a double-click
// straightens it. It keeps no model; its owner stores the bend and places the handle.
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class BendableSegment : public UI::SmartComponent
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual int GetPointPixelY(int inIndex) = 0;
        virtual bool IsBendQueryAnswered() { return false; }
        virtual void CommitBend(int inIndex) = 0;
        virtual void OnBendReset(int inIndex) = 0;
        virtual void PlaceSegmentHandle(int inIndex) = 0;
        virtual void OnSegmentReset(int inIndex, bool inReset) = 0;
        virtual float GetMaxBend() { return 0.95f; }
        virtual void OnSegmentDragged(BendableSegment& ioSegment, int inIndex, juce::Point<int> inPosition,
                                      const juce::MouseEvent& inEvent) = 0;
        virtual void OnSegmentReleased(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void OnSegmentPressed(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&) {}
    };

    BendableSegment(const std::string& inName, Owner* inOwner, int inIndex);

    void SetBend(float inBend);
    float GetBend() const { return mBend; }
    // inDragY: total vertical movement since the press in pixels; inFine: Ctrl or right button.
    void DragBend(float inDragY, bool inFine);
    int GetIndex() const { return mIndex; }
    void SetColour(juce::Colour inColour);
    juce::Colour GetColour() const { return mColour; }
    void SetShowOnHoverOnly(bool inOn);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;

private:
    juce::Colour mColour{0};
    Owner* mOwner = nullptr;
    int mIndex = 0;
    float mBend = 0.0f;
    float mLastDragY = 0.0f;
    bool mShowOnHoverOnly = false;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
