#pragma once
// The base of the effect section's small animated screens: each shows one effect's settings as
// a curve or shapes drawn with OpenGL and edits one or two parameters by dragging on it.
//
// The message thread stores the shown values and raises the dirty flag; the render thread
// rebuilds the geometry lazily at the start of the next frame and draws it. The editor's render
// pass holds the message-manager lock while it walks the tree (a frame that cannot take it is
// skipped), so a frame never overlaps an update or a relayout: the fields need no lock here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/opengl/DragAxis.h"
#include "orvcommon/src/gui/effects/ScreenGeometry.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace UI = DeclarativeUI;

// The value 0x00FFFFFF (transparent white) means "no alpha colour".
constexpr juce::uint32 kUnsetAlphaColour = 0x00FFFFFFu;

// The screens' shared drag rule (a 15-pixel dead zone, then the axis of the larger move with a
// small hysteresis); a step counts from the last position an edit accepted.
class FXDragAxis
{
public:
    struct Step
    {
        bool mHorizontal = false;
        // Pixels along the axis, upwards and rightwards positive.
        int mDelta = 0;
    };

    void Press(juce::Point<int> inAt) { mTracker.Press(inAt); }
    // The step of a drag event at inAt; none while no axis is chosen yet.
    std::optional<Step> Drag(juce::Point<int> inAt);
    // The step was applied: the next one is measured from inAt.
    void Accept(juce::Point<int> inAt) { mTracker.Accept(inAt); }
    void Release() { mTracker.Release(); }
    bool IsHorizontal() const { return mTracker.GetAxis() == Widgets::DragAxis::kHorizontal; }
    bool IsVertical() const { return mTracker.GetAxis() == Widgets::DragAxis::kVertical; }

private:
    Widgets::DragAxisTracker mTracker;
};

// The normalised value 750 pixels span: one pixel is 1/750.
inline float DraggedValue(float inValue, int inDelta)
{
    return Widgets::DragAxisTracker::ApplyDelta(inValue, inDelta);
}

class IFXScreen : public UI::SmartComponent, public UI::IViewControlledWithParamList
{
public:
    IFXScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);
    ~IFXScreen() override;

    // Own virtual operations, in slot order.
    virtual void InitScreenFromXML(const Node* inNode, UI::SShared& ioShared);
    virtual void ComputeMargins(int inWidth, int inHeight);
    virtual void RebuildGeometry() = 0;
    virtual void DrawClippedFill() = 0;
    virtual void DrawBackground() {}
    virtual void DrawCurve();
    virtual void DrawScreen() { DrawCurve(); }
    virtual int32_t GetHorizontalDragParamIdx() const { return -1; }
    virtual int32_t GetVerticalDragParamIdx() const { return -1; }

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics&) override {}
    void RenderOpenGL() override;
    bool NeedsOpenGLRendering() const override { return true; }
    void LayoutChildren() override;

    // A drag step as the mouse handler applies it (also used by tests without events).
    void DragTo(juce::Point<int> inAt);
    void PressAt(juce::Point<int> inAt) { mDrag.Press(inAt); }
    void ReleaseDrag() { mDrag.Release(); }

    bool IsGeometryDirty() const { return mGeometryDirty; }
    const std::vector<float>& GetCurveStrip() const { return mCurveStrip; }
    const std::vector<float>& GetClipPolygon() const { return mClipPolygon; }
    ScreenFrame GetFrame() const;
    float GetMarginX() const { return mMarginX; }
    float GetMarginY() const { return mMarginY; }
    float GetInnerWidth() const { return mInnerWidth; }
    float GetInnerHeight() const { return mInnerHeight; }
    void SetPaddingRatios(float inX, float inY)
    {
        mPaddingRatioX = inX;
        mPaddingRatioY = inY;
    }
    float GetPaddingRatioX() const { return mPaddingRatioX; }
    float GetPaddingRatioY() const { return mPaddingRatioY; }
    juce::uint32 GetAlphaColourValue() const { return mAlphaColour; }
    void SetAlphaColourValue(juce::uint32 inColour) { mAlphaColour = inColour; }

    // The drawable's background and foreground fill colours (own, else inherited, else
    // transparent) and the fill colour: the alpha colour when set, else the foreground.
    juce::Colour GetBackgroundColour();
    juce::Colour GetForegroundColour();
    juce::Colour GetFillColour();
    // The render context's scale (1 without one) and zoom.
    float GetRenderScale() const;

protected:
    // The parameter's normalised value, none when the role is unbound.
    std::optional<float> RoleValue(int32_t inRole) const;
    UI::IParameterController* RoleController(int32_t inRole) const;
    // Whether the id is the parameter bound to the role.
    bool HasRole(int32_t inParamId, int32_t inRole) const;
    void MarkDirty() { mGeometryDirty = true; }
    // Stores the curve: the thick strip through its points and its clip polygon.
    void StoreCurve(const CurveGeometry& inCurve);
    // Draws the screen's fill colour in a three-row gradient (alpha at the top and bottom,
    // transparent on the centre line) over the whole width.
    void DrawThreeRowGradient(float inAlpha, float inBottomRightY);

    bool mGeometryDirty = false;
    std::vector<float> mCurveStrip;
    std::vector<float> mClipPolygon;
    float mMarginX = 0.0f;
    float mMarginY = 0.0f;
    float mPaddingRatioX = 0.0f;
    float mPaddingRatioY = 0.0f;
    float mInnerWidth = 0.0f;
    float mInnerHeight = 0.0f;
    FXDragAxis mDrag;
    juce::uint32 mAlphaColour = kUnsetAlphaColour;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
