/*
 * Keeps a resampled copy of the wavetable and turns it into a line strip and a fill polygon.
 * LayoutChildren fixes the point count before RebuildFrames resamples the rows, and parameter
 * changes touch only the position or the morph flag. Setters and updates mark the geometry dirty
 * where its shape depends on them, and RenderOpenGL rebuilds it before drawing. Drags write to the
 * control parameter, while the displayed position follows the separate view parameter.
 */
#include "orvcommon/src/gui/effects/WTFrameVisualizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "orvcommon/src/gui/effects/WTFrameResampler.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
using namespace juce::gl;
namespace
{
// The order must match the FillMode enum, because an index into this array is stored directly as
// mFillMode.
const std::array<std::string, 3> kFillModes = {"none", "plain", "gradient"};
} // namespace

const std::vector<std::string>& WTFrameVisualizer::Roles()
{
    static const std::vector<std::string> kRoles = {"wt-pos", "wt-pos-cont", "morph"};
    return kRoles;
}

WTFrameVisualizer::WTFrameVisualizer(const std::string& inName,
                                     UI::ParamRoleDescription&& inParams,
                                     MultiSampleMemory* inMemory, int32_t inListenSlot)
    : SmartComponent(inName),
      IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams))
{
    // Both colours start as opaque white.
    mCurveColour.mNormal = juce::Colour(0xFFFFFFFFu);
    mCurveColour.mOwner = this;
    mFillColour.mNormal = juce::Colour(0xFFFFFFFFu);
    mFillColour.mOwner = this;
    Listen(inMemory, inListenSlot);
}

WTFrameVisualizer::~WTFrameVisualizer() = default;

void WTFrameVisualizer::InitFromXML(const Node* inNode, const Node* inStyleNode,
                                    UI::SShared& ioShared)
{
    ReadStateColours(mCurveColour, "curve-color", inNode, inStyleNode, ioShared, this);
    mCurveThickness = XMLUtils::GetFloatAttributeWithVariables(
        "curve-thickness", inNode, inStyleNode, mCurveThickness, ioShared.mDoubleConstants,
        std::numeric_limits<float>::max());
    const juce::Colour normal = mCurveColour.mNormal;
    // The default fill is the normal curve colour at 0.3 of its alpha, for example 200 becomes 60.
    // It has to be derived after curve-color is read and before fill-color, so that an explicit
    // fill colour can replace it.
    mFillColour.mNormal = normal.withAlpha(static_cast<juce::uint8>(
        std::min(255.0f, std::nearbyint(static_cast<float>(normal.getAlpha()) * 0.3f))));
    ReadStateColours(mFillColour, "fill-color", inNode, inStyleNode, ioShared, this);
    if (XMLUtils::FindAttribute("unipolar-fill", inNode, inStyleNode) != nullptr)
        mUnipolarFill = XMLUtils::GetBoolAttributeWithConstants(
            "unipolar-fill", inNode, inStyleNode, mUnipolarFill, ioShared.mDoubleConstants);
    if (const auto* mode = XMLUtils::FindAttribute("fill-mode", inNode, inStyleNode))
    {
        const std::string text =
            ioShared.ExpandConstants(std::string(mode->value(), mode->value_size()));
        // Text that is empty after constants are expanded keeps the current mode, while any other
        // unknown text throws.
        if (!text.empty())
        {
            const auto found = std::find(kFillModes.begin(), kFillModes.end(), text);
            if (found == kFillModes.end())
                THROW_EXCEPTION("WTFrameVisualizer : invalid fill-mode " << text);
            mFillMode = static_cast<int32_t>(found - kFillModes.begin());
        }
    }
    // The attribute counts only when no parameter is bound to the morph role, where -1 marks an
    // unbound one. A bound parameter sets mMorph through UpdateViewFromModel instead.
    if (mIds.size() < 3 || mIds[2] == -1)
        if (XMLUtils::FindAttribute("morph", inNode, inStyleNode) != nullptr)
            mMorph = XMLUtils::GetBoolAttributeWithConstants("morph", inNode, inStyleNode, mMorph,
                                                             ioShared.mDoubleConstants);
}

const UI::AttributesTable& WTFrameVisualizer::GetAttributes() const
{
    // One entry per attribute, for the normal colour: the hover and disabled colours are read
    // from their own attributes at creation.
    static const UI::AttributesTable table = [this] {
        // The table is built on the first call and then shared by all instances, so its entries
        // name accessors and members rather than values of one object.
        UI::AttributesTable t("wt-frame-visualizer", SmartComponent::GetAttributes());
        t.AddAccessorAttribute("curve-color", &WTFrameVisualizer::GetCurveColour,
                               &WTFrameVisualizer::SetCurveColour);
        t.AddAccessorAttribute("fill-color", &WTFrameVisualizer::GetFillColourNormal,
                               &WTFrameVisualizer::SetFillColourNormal);
        t.AddMemberAttribute("curve-thickness", &WTFrameVisualizer::mCurveThickness, 3.0f);
        t.AddAccessorAttribute("unipolar-fill", &WTFrameVisualizer::GetUnipolarFill,
                               &WTFrameVisualizer::SetUnipolarFill, false);
        t.AddTextAttribute("fill-mode", &WTFrameVisualizer::GetFillModeText,
                           &WTFrameVisualizer::SetFillModeText);
        return t;
    }();
    return table;
}

void WTFrameVisualizer::SetCurveThickness(float inThickness)
{
    // The thickness shapes both the strip and the vertical scale of the curve, so a repaint alone
    // would show the old outline.
    mCurveThickness = inThickness;
    mGeometryDirty = true;
    TriggerOpenGLRepaint();
}

void WTFrameVisualizer::SetCurveColour(juce::Colour inColour)
{
    // Colours are read at draw time and are not part of the geometry, so a repaint is enough.
    mCurveColour.mNormal = inColour;
    TriggerOpenGLRepaint();
}

void WTFrameVisualizer::SetFillColourNormal(juce::Colour inColour)
{
    mFillColour.mNormal = inColour;
    TriggerOpenGLRepaint();
}

const std::string& WTFrameVisualizer::GetFillModeText() const
{
    // The clamp keeps the array access in range whatever integer mFillMode holds.
    return kFillModes[static_cast<size_t>(std::clamp(mFillMode, 0, 2))];
}

void WTFrameVisualizer::SetFillModeText(std::string_view inText)
{
    const auto found = std::find(kFillModes.begin(), kFillModes.end(), inText);
    // Unlike the XML path, empty text also throws here. The throw comes before the assignment, so
    // the previous mode stays in place.
    if (found == kFillModes.end())
        THROW_EXCEPTION("WTFrameVisualizer : invalid fill-mode " << inText);
    mFillMode = static_cast<int32_t>(found - kFillModes.begin());
    TriggerOpenGLRepaint();
}

void WTFrameVisualizer::SetUnipolarFill(bool inOn)
{
    // The base line is built into the fill polygon, so this change needs new geometry, unlike a
    // change of fill mode.
    mUnipolarFill = inOn;
    mGeometryDirty = true;
    TriggerOpenGLRepaint();
}

float WTFrameVisualizer::GetZoomFactor() const
{
    return GetZoom();
}

void WTFrameVisualizer::UpdateAfterChildrenLoading()
{
    RebuildFrames();
}

void WTFrameVisualizer::OnSampleChanged()
{
    RebuildFrames();
}

void WTFrameVisualizer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // No point count below one: nothing sensible is drawn then.
    mNumPoints = std::max(
        1, static_cast<int32_t>(static_cast<float>(getWidth()) - GetZoomFactor() * mCurveThickness));
    // RebuildFrames reads mNumPoints, so it must run after the new count is set. It can return
    // early without a sample, which is why the flags and the repaint are set here as well.
    RebuildFrames();
    mGeometryDirty = true;
    mPositionsDirty = true;
    TriggerOpenGLRepaint();
}

void WTFrameVisualizer::RebuildFrames()
{
    MultiSampleMemory* memory = GetMemory();
    // Without a memory or a loaded entry the rows from the last successful rebuild are kept.
    if (memory == nullptr)
        return;
    const MultiSampleMemory::SampleEntry* entry = memory->GetSampleEntry(GetListenSlot());
    if (entry == nullptr || entry->mLoaded == 0 || entry->mData == nullptr)
        return;
    const auto frames = static_cast<int32_t>(std::max(0.0f, entry->mFrameCount));
    // Only whole frames the sample really holds are read.
    const auto held = static_cast<int32_t>(entry->mSampleCount / kWavetableFrameSize);
    // If the entry claims 4 frames but holds 5000 samples, 5000 / 2048 leaves 2 whole frames, and
    // only those are read.
    mNumFrames = std::min(frames, held);
    mFrames.resize(static_cast<size_t>(mNumFrames));
    for (int32_t f = 0; f < mNumFrames; ++f)
        mFrames[static_cast<size_t>(f)] = ResampleFrame(
            entry->mData + static_cast<size_t>(f) * kWavetableFrameSize, mNumPoints);
    mGeometryDirty = true;
    TriggerOpenGLRepaint();
}

void WTFrameVisualizer::ComputePositions()
{
    mPositions = FramePositions(mNumPoints);
}

juce::Rectangle<float> WTFrameVisualizer::GetCurveArea() const
{
    // The origin is the bottom left corner, since RenderOpenGL sets up a projection with y growing
    // upwards.
    return {0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight())};
}

std::vector<float> WTFrameVisualizer::ComputeFrameValues()
{
    if (mNumPoints < 1)
        return {};
    // Positions depend only on the point count, so they are reused until a layout flags them or
    // their number no longer fits.
    if (mPositionsDirty || mPositions.size() != static_cast<size_t>(mNumPoints))
    {
        ComputePositions();
        mPositionsDirty = false;
    }
    return FrameValues(mFrames, mPositions, mPosition, mMorph);
}

void WTFrameVisualizer::RebuildGeometry()
{
    // mNumFrames starts at 1 while mFrames is still empty, so both are tested. Clearing the strip
    // makes RenderOpenGL draw nothing.
    if (mNumFrames == 0 || mFrames.empty())
    {
        mStrip.clear();
        mFillPolygon.clear();
        return;
    }
    const std::vector<float> values = ComputeFrameValues();
    // The same zoomed thickness is subtracted from the width in LayoutChildren. At width 200 and
    // thickness 3 there are 197 points from x = 1.5 to 197.5, so the stroke fits inside the width.
    const float thickness = GetZoomFactor() * mCurveThickness;
    const juce::Rectangle<float> area = GetCurveArea();
    const FrameCurve curve = FrameCurveGeometry(values, area.getX(), area.getY(),
                                                area.getHeight(), thickness, mUnipolarFill);
    Widgets::Polyline points;
    points.reserve(curve.mPoints.size() / 2);
    // The flat x, y list is regrouped into points, so 394 floats become 197 points.
    for (size_t i = 0; i + 1 < curve.mPoints.size(); i += 2)
        points.emplace_back(curve.mPoints[i], curve.mPoints[i + 1]);
    Widgets::BuildThickLineStrip(points, mStrip, thickness);
    mFillPolygon = curve.mFill;
}

void WTFrameVisualizer::UpdateViewFromModel(int32_t inParamId)
{
    bool changed = false;
    const auto& slots = GetParamSlots();
    const auto value = [&](size_t inRole) -> std::optional<float> {
        if (inRole < slots.size() && slots[inRole].mController != nullptr)
            return slots[inRole].mController->GetNormalizedValue();
        return std::nullopt;
    };
    // An id of -1 would match any unbound role, so it is excluded before the comparison.
    if (mIds.size() > 0 && inParamId != -1 && mIds[0] == inParamId)
        if (const std::optional<float> position = value(0); position && *position != mPosition)
        {
            mPosition = *position;
            changed = true;
        }
    // This is a separate test, not an else, so one parameter bound to both roles updates both. A
    // value of exactly 0.5 counts as off.
    if (mIds.size() > 2 && inParamId != -1 && mIds[2] == inParamId)
        if (const std::optional<float> morph = value(2); morph && (*morph > 0.5f) != mMorph)
        {
            mMorph = *morph > 0.5f;
            changed = true;
        }
    if (!changed)
        return;
    mGeometryDirty = true;
    TriggerOpenGLRepaint();
}

void WTFrameVisualizer::mouseDown(const juce::MouseEvent& inEvent)
{
    // A drag needs a bound wt-pos-cont role. All three mouse handlers use the same test, so the
    // cursor is restored only where unbounded movement could have been switched on.
    if (mIds.size() < 2 || mIds[1] == -1)
        return;
    mLastMousePos = inEvent.getMouseDownPosition().roundToInt().toFloat();
    juce::MouseInputSource source = inEvent.source;
    source.enableUnboundedMouseMovement(true);
}

void WTFrameVisualizer::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (mIds.size() < 2 || mIds[1] == -1)
        return;
    DragTo(inEvent.position.y);
    // DragTo has already stored the new y, so only x is left to record.
    mLastMousePos.x = inEvent.position.x;
}

void WTFrameVisualizer::DragTo(float inY)
{
    const auto& slots = GetParamSlots();
    if (slots.size() < 2 || slots[1].mController == nullptr)
        return;
    UI::IParameterController& control = *slots[1].mController;
    // A full sweep takes 600 pixels, and moving up raises the value because component y grows
    // downwards. From 0.5, a move from y = 300 to y = 240 adds 60 / 600 and gives 0.6.
    const float v =
        std::clamp(control.GetNormalizedValue() + (mLastMousePos.y - inY) / 600.0f, 0.0f, 1.0f);
    control.SetValueFromGui(v, true);
    // The reference moves on even when the value was clamped, so reversing the drag at a limit
    // takes effect at once.
    mLastMousePos.y = inY;
}

void WTFrameVisualizer::mouseUp(const juce::MouseEvent& inEvent)
{
    if (mIds.size() < 2 || mIds[1] == -1)
        return;
    RestoreMousePositionAfterDrag(inEvent);
}

void WTFrameVisualizer::RenderOpenGL()
{
    if (mGeometryDirty)
    {
        RebuildGeometry();
        mGeometryDirty = false;
    }
    // This return comes before the first glPushMatrix, so the pushes and pops stay balanced.
    if (mStrip.empty())
        return;
    // The render pass left the projection at identity and may have rotated the model view.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // One unit becomes one pixel of the component, with y = 0 at the bottom.
    glOrtho(0.0, static_cast<double>(getWidth()), 0.0, static_cast<double>(getHeight()), -1.0,
            1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const juce::Colour curve = mCurveColour.Get();
    const juce::Colour fill = mFillColour.Get();
    // The fill is drawn before the curve so that the line stays on top of it.
    if (mFillMode != kFillNone && fill.getAlpha() != 0 && !mFillPolygon.empty())
    {
        const juce::Rectangle<float> area = GetCurveArea();
        const bool unipolar = mUnipolarFill;
        const int32_t mode = mFillMode;
        Widgets::DrawClippedToPolygon(mFillPolygon, [area, fill, unipolar, mode] {
            if (mode == kFillPlain)
            {
                Widgets::FillRectangleGL(area, fill);
                return;
            }
            // Only the alpha differs from the fill colour, so the gradient fades without shifting
            // in hue.
            const juce::Colour clear = fill.withAlpha(static_cast<juce::uint8>(0));
            const float x = area.getX();
            const float y = area.getY();
            const float w = area.getWidth();
            const float h = area.getHeight();
            const float c = h / 2.0f + y;
            // Rows of two vertices run from top to bottom. With height 100 and a centred base, the
            // fill is full at y = 100, transparent at 50 and full again at 0. The unipolar case
            // has two rows and fades once, down to y = 0.
            glBegin(GL_QUAD_STRIP);
            Widgets::SetGLColour(fill);
            glVertex2f(x, y + h);
            glVertex2f(x + w, y + h);
            Widgets::SetGLColour(clear);
            if (unipolar)
            {
                glVertex2f(x, 0.0f);
                glVertex2f(x + w, 0.0f);
            }
            else
            {
                glVertex2f(x, c);
                glVertex2f(x + w, c);
                Widgets::SetGLColour(fill);
                glVertex2f(x, y);
                glVertex2f(x + w, y);
            }
            glEnd();
        });
    }
    Widgets::SetGLColour(curve);
    glEnableClientState(GL_VERTEX_ARRAY);
    // OpenGL reads straight from mStrip during the draw call, so the vector must not change before
    // glDrawArrays returns. Two floats make one vertex.
    glVertexPointer(2, GL_FLOAT, 0, mStrip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mStrip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The model view is left as the current matrix mode after both stacks are restored.
    glMatrixMode(GL_MODELVIEW);
    KV_CHECK_GL_ERROR();
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
