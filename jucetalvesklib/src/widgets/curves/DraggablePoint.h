#pragma once
// The small round or square handle the curve editors place on their curves. It knows nothing
// of the curve: it draws in its owner's style, grows under the pointer, and reports every mouse
// action to its owner with its index and a position already clamped to the owner's area. The
// owner moves it back with SetCentre and keeps the model.
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class DraggablePoint : public UI::SmartComponent
{
public:
    struct PointStyle
    {
        int mShape = 0;
        bool mFilled = false;
        juce::Colour mColour{0xffffffff};
        juce::Colour mFillColour{0x00ffffff};
        juce::Colour mCircleColour{0x00ffffff};
        bool mCircled = false;
        std::string mImagePath;
        bool mDisplayImage = false;
        bool mDisplayOnHover = false;
        bool mDisplayShadow = false;
        juce::Colour mShadowColour{0xff000000};
        float mShadowSize = 0.0f;
        float mShadowX = 0.0f;
        float mShadowY = 0.0f;
        float mBorderThickness = 2.0f;
        juce::Colour mDotColour{0x00000000};
        float mDotSize = 0.0f;
        bool mFlatDesign = false;
    };

    // Every component that owns points; always also a SmartComponent.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                                    const juce::MouseEvent& inEvent) = 0;
        virtual void OnPointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void OnPointPressed(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void OnPointDoubleClicked(DraggablePoint&, int, const juce::MouseEvent&) {}
        virtual void OnPointEntered(DraggablePoint&, int, const juce::MouseEvent&) {}
        virtual void OnPointExited(DraggablePoint&, int, const juce::MouseEvent&) {}
        virtual void OnPointWheel(DraggablePoint&, int, const juce::MouseEvent&,
                                  const juce::MouseWheelDetails&) {}
        // Asked by the automatic zoom, never by the point.
        virtual float GetLastPointRatio() { return 0.0f; }

        PointStyle mPointStyle;
    };

    static constexpr int kReferenceSize = 26;
    static constexpr int kHoverTickMs = 20;

    // Fills the owner's style from the node (then its predefined style). A boolean attribute
    // with another text than 0, 1, false or true throws.
    static void GetDraggablePointAttribute(Owner& ioOwner, const rapidxml::xml_node<char>* inNode,
                                           UI::SShared& ioShared);

    DraggablePoint(const std::string& inName, Owner* inOwner, int inIndex, juce::Point<int> inCentre,
                   IClock& inClock = IClock::System());
    ~DraggablePoint() override;

    void SetPointStyle(const PointStyle& inStyle);
    void SetCentre(float inX, float inY);
    void SetCentreX(int inX);
    void SetCentreY(int inY);
    // From the bounds, halving the width for both axes.
    juce::Point<int> GetCentre() const;

    int GetIndex() const { return mIndex; }
    Owner* GetOwner() const { return mOwner; }
    float GetRelativeX() const { return mRelativeX; }
    float GetRelativeY() const { return mRelativeY; }
    float GetDiameter() const { return mDiameter; }
    juce::Point<int> GetDragStartCentre() const { return mDragStartCentre; }
    // Moves the drag origin along x, so that the next drag event keeps the point under the
    // pointer while the content scrolls beneath it.
    void SetDragStartCentreX(int inX) { mDragStartCentre.x = inX; }
    bool IsAnimating() const { return mTimer.IsRunning(); }

    int GetPointShape() const { return mShape; }
    bool GetFilled() const { return mFilled; }
    juce::Colour GetColour() const { return mColour; }
    juce::Colour GetFillColour() const { return mFillColour; }
    bool GetCircled() const { return mCircled; }
    float GetBorderThickness() const { return mBorderThickness; }
    bool GetDisplayOnHover() const { return mDisplayOnHover; }
    // The fill colour as Draw uses it, for the given hover state.
    juce::Colour GetEffectiveFillColour(bool inHovered) const;

    void SetPointShape(int inShape) { Store(mShape, inShape); }
    void SetFilled(bool inOn) { Store(mFilled, inOn); }
    void SetColour(juce::Colour inColour) { Store(mColour, inColour); }
    void SetFillColour(juce::Colour inColour) { Store(mFillColour, inColour); }
    void SetCircled(bool inOn) { Store(mCircled, inOn); }
    void SetCircleColour(juce::Colour inColour) { Store(mCircleColour, inColour); }
    void SetDisplayImage(bool inOn) { Store(mDisplayImage, inOn); }
    void SetDisplayOnHover(bool inOn) { Store(mDisplayOnHover, inOn); }
    void SetDisplayShadow(bool inOn) { Store(mDisplayShadow, inOn); }
    void SetShadowColour(juce::Colour inColour) { Store(mShadowColour, inColour); }
    void SetShadowSize(float inSize) { Store(mShadowSize, inSize); }
    void SetShadowX(float inX) { Store(mShadowX, inX); }
    void SetShadowY(float inY) { Store(mShadowY, inY); }
    void SetBorderThickness(float inThickness) { Store(mBorderThickness, inThickness); }
    void SetDotColour(juce::Colour inColour) { Store(mDotColour, inColour); }
    void SetDotSize(float inSize) { Store(mDotSize, inSize); }
    void SetFlatDesign(bool inOn) { Store(mFlatDesign, inOn); }

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel) override;
    bool hitTest(int inX, int inY) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;

private:
    template <class T>
    void Store(T& ioMember, const T& inValue)
    {
        if (ioMember == inValue)
            return;
        ioMember = inValue;
        repaint();
    }
    void TimerTick();
    juce::Point<int> Clamp(juce::Point<int> inPosition) const;
    juce::Component* OwnerComponent() const;
    void StartAnimation();

    Owner* mOwner = nullptr;
    int mIndex = 0;
    juce::Point<int> mDragStartCentre;
    float mRelativeX = 1.0f;
    float mRelativeY = 1.0f;
    int mReferenceSize = kReferenceSize;
    float mDiameter = 0.0f;

    int mShape = 0;
    bool mFilled = false;
    juce::Colour mColour{0};
    juce::Colour mFillColour{0};
    bool mCircled = false;
    juce::Colour mCircleColour{0};
    bool mDisplayImage = false;
    bool mDisplayOnHover = false;
    bool mDisplayShadow = false;
    juce::Colour mShadowColour{0xff000000};
    float mShadowSize = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 2.0f;
    juce::Colour mDotColour{0};
    float mDotSize = 0.0f;
    bool mFlatDesign = false;

    bool mGrowing = false;
    bool mShrinking = false;
    ClockTimer mTimer;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
