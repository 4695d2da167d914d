/*
 * Gives the effect screens their common layout, parameter lookup, mouse dragging and OpenGL frame.
 * A layout computes margins and inner size and marks the geometry dirty; the next RenderOpenGL
 * rebuilds it once through the derived class, then calls the drawing hooks in a fixed order.
 * StoreCurve is the link between the two, keeping the triangle strip and the clip polygon that
 * later frames reuse. Drags run the other way: a step along one axis is turned into a new value
 * for the parameter role that the derived screen names for that axis.
 */
#include "orvcommon/src/gui/effects/IFXScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
using namespace juce::gl;
namespace GL = Widgets;

std::optional<FXDragAxis::Step> FXDragAxis::Drag(juce::Point<int> inAt)
{
    const Widgets::DragStep step = mTracker.Drag(inAt);
    // No axis means there is no step to apply for this position yet.
    if (step.mAxis == Widgets::DragAxis::kNone)
        return std::nullopt;
    return Step{step.mAxis == Widgets::DragAxis::kHorizontal, step.mDelta};
}

IFXScreen::IFXScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : SmartComponent(inName),
      IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams))
{
    RegisterSlot<void(const std::string&)>("SetAlphaColor", [this](const std::string& inText) {
        // The colour is looked up at draw time, so a repaint is enough and the geometry stays
        // valid.
        mAlphaColour = ParseHexColour(inText).getARGB();
        TriggerOpenGLRepaint();
    });
}

IFXScreen::~IFXScreen() = default;

void IFXScreen::InitScreenFromXML(const Node* inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(inNode);
    const float largest = std::numeric_limits<float>::max();
    // The present ratios serve as defaults, so a derived screen can set its own before calling
    // this.
    mPaddingRatioX = XMLUtils::GetFloatAttributeWithVariables(
        "padding-x-ratio", inNode, style, mPaddingRatioX, ioShared.mDoubleConstants, largest);
    mPaddingRatioY = XMLUtils::GetFloatAttributeWithVariables(
        "padding-y-ratio", inNode, style, mPaddingRatioY, ioShared.mDoubleConstants, largest);
    if (const auto* colour = XMLUtils::FindAttribute("alpha-color", inNode, style))
        mAlphaColour = AColour::GetColourFromAttribute(colour, ioShared).getARGB();
}

void IFXScreen::ComputeMargins(int inWidth, int inHeight)
{
    mMarginX = static_cast<float>(inWidth) * mPaddingRatioX;
    mMarginY = static_cast<float>(inHeight) * mPaddingRatioY;
}

void IFXScreen::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Has to precede the inner size, which is what the margins leave over: width 200 with a margin
    // of 10 on either side gives 180.
    ComputeMargins(getWidth(), getHeight());
    mGeometryDirty = true;
    mInnerWidth = static_cast<float>(getWidth()) - 2.0f * mMarginX;
    mInnerHeight = static_cast<float>(getHeight()) - 2.0f * mMarginY;
    TriggerOpenGLRepaint();
}

ScreenFrame IFXScreen::GetFrame() const
{
    return {static_cast<float>(getWidth()), static_cast<float>(getHeight()), mMarginX, mMarginY};
}

juce::Colour IFXScreen::GetBackgroundColour()
{
    return std::as_const(*this).GetBackground().GetColour();
}

juce::Colour IFXScreen::GetForegroundColour()
{
    return std::as_const(*this).GetForeground().GetColour();
}

juce::Colour IFXScreen::GetFillColour()
{
    // kUnsetAlphaColour marks that no fill colour was given; the fill then follows the foreground,
    // including later changes to it.
    return mAlphaColour != kUnsetAlphaColour ? juce::Colour(mAlphaColour) : GetForegroundColour();
}

float IFXScreen::GetRenderScale() const
{
    const RenderContext* context = GetRenderContext();
    return context != nullptr ? context->mLargestDisplayScale : 1.0f;
}

// Empty when the role does not exist or has no controller, which callers must tell apart from a
// value of 0.
std::optional<float> IFXScreen::RoleValue(int32_t inRole) const
{
    if (const UI::IParameterController* controller = RoleController(inRole))
        return controller->GetNormalizedValue();
    return std::nullopt;
}

UI::IParameterController* IFXScreen::RoleController(int32_t inRole) const
{
    // The sign is tested first because a negative role cast to size_t would become a huge index.
    // The pointer returned stays owned by the slot and may be null.
    if (inRole < 0 || static_cast<size_t>(inRole) >= GetParamSlots().size())
        return nullptr;
    return GetParamSlots()[static_cast<size_t>(inRole)].mController.get();
}

bool IFXScreen::HasRole(int32_t inParamId, int32_t inRole) const
{
    if (inRole < 0 || static_cast<size_t>(inRole) >= mIds.size())
        return false;
    // An id of -1 stands for no parameter and matches no role, even if the list holds a -1. Since
    // one position is compared, a parameter bound to two roles answers for both.
    return inParamId != -1 && mIds[static_cast<size_t>(inRole)] == inParamId;
}

void IFXScreen::StoreCurve(const CurveGeometry& inCurve)
{
    GL::Polyline points;
    points.reserve(inCurve.mPoints.size() / 2);
    // Takes the flat list in x, y pairs; the bound i + 1 drops a stray last value instead of
    // reading past the end.
    for (size_t i = 0; i + 1 < inCurve.mPoints.size(); i += 2)
        points.emplace_back(inCurve.mPoints[i], inCurve.mPoints[i + 1]);
    GL::BuildThickLineStrip(points, mCurveStrip, inCurve.mThickness);
    // Replaced together with the strip so that fill and outline belong to the same curve; an empty
    // polygon turns the fill off in RenderOpenGL.
    mClipPolygon = inCurve.mClip;
}

void IFXScreen::mouseDown(const juce::MouseEvent& inEvent)
{
    mDrag.Press(inEvent.getMouseDownPosition().roundToInt());
    // Copied because the event is const and the call is not. Unbounded movement lets a drag go on
    // past the edge of the display.
    juce::MouseInputSource source = inEvent.source;
    source.enableUnboundedMouseMovement(true);
}

void IFXScreen::mouseDrag(const juce::MouseEvent& inEvent)
{
    DragTo(inEvent.getPosition());
}

void IFXScreen::DragTo(juce::Point<int> inAt)
{
    const std::optional<FXDragAxis::Step> step = mDrag.Drag(inAt);
    if (!step)
        return;
    // The screen is asked at every step, so the target may depend on its state: the delay screen
    // switches between roles 2 and 3 with its sync setting.
    const int32_t role =
        step->mHorizontal ? GetHorizontalDragParamIdx() : GetVerticalDragParamIdx();
    UI::IParameterController* controller = RoleController(role);
    if (controller == nullptr)
        return;
    controller->SetValueFromGui(DraggedValue(controller->GetNormalizedValue(), step->mDelta), true);
    // Reached only once a controller has been given the step; a drag along an axis without a
    // parameter is not accepted.
    mDrag.Accept(inAt);
}

void IFXScreen::mouseUp(const juce::MouseEvent& inEvent)
{
    mDrag.Release();
    RestoreMousePositionAfterDrag(inEvent);
}

void IFXScreen::RenderOpenGL()
{
    if (GetRenderContext() == nullptr)
        return;
    // Rebuilding here and not on each change means that several changes between two frames cost
    // one rebuild.
    if (mGeometryDirty)
    {
        RebuildGeometry();
        mGeometryDirty = false;
    }
    const auto width = static_cast<double>(getWidth());
    const auto height = static_cast<double>(getHeight());
    // The render pass left the projection at identity and may have rotated the model view.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // One unit is one component pixel with y pointing up, the reverse of the toolkit's mouse and
    // layout coordinates.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Set ahead of the hook, so DrawBackground can draw in the current colour without choosing
    // one.
    GL::SetGLColour(GetBackgroundColour());
    DrawBackground();
    if (!mClipPolygon.empty())
        GL::DrawClippedToPolygon(mClipPolygon, [this] { DrawClippedFill(); });
    DrawScreen();
    // The mode is chosen again before each pop, as the hooks may have changed it and a pop acts on
    // the current stack. Both pushes are undone and the model view is left selected.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    KV_CHECK_GL_ERROR();
}

void IFXScreen::DrawCurve()
{
    if (mCurveStrip.empty())
        return;
    GL::SetGLColour(GetForegroundColour());
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, mCurveStrip.data());
    // The strip holds two floats per vertex, so 600 floats make 300 vertices.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mCurveStrip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void IFXScreen::DrawThreeRowGradient(float inAlpha, float inBottomRightY)
{
    const juce::Colour fill = GetFillColour();
    const juce::Colour strong = GL::WithFloatAlpha(fill, inAlpha);
    // The fill colour itself at alpha 0, so that the blend towards the middle fades without
    // shifting to another hue.
    const juce::Colour clear = fill.withAlpha(static_cast<juce::uint8>(0));
    const auto w = static_cast<float>(getWidth());
    const float my = mMarginY;
    const float h = mInnerHeight;
    // Three rows of left and right vertices make two bands, strong at the outer edges and clear in
    // the middle: margin 10 and inner height 80 put them at y 10, 50 and 90. The rows span the
    // full width, not the inner one, and inBottomRightY moves just the lower right corner.
    glBegin(GL_QUAD_STRIP);
    GL::SetGLColour(strong);
    glVertex2f(0.0f, my);
    glVertex2f(w, inBottomRightY);
    GL::SetGLColour(clear);
    glVertex2f(0.0f, my + h / 2.0f);
    glVertex2f(w, my + h / 2.0f);
    GL::SetGLColour(strong);
    glVertex2f(0.0f, my + h);
    glVertex2f(w, my + h);
    glEnd();
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
