/*
 * Holds the shared behaviour of the filter screens: it tracks parameters, builds the curve
 * geometry, draws it with OpenGL and turns mouse drags into parameter changes. Parameter, layout
 * and style changes only mark the curve dirty; RenderOpenGL rebuilds it when needed, so several
 * changes between two frames cost one build. InitFilterScreenFromXML must run before
 * UpdateAfterChildrenLoading, because the first cutoff is converted with the mapping it chooses.
 * LayoutChildren then samples the frequency axis at the current width, and the derived class
 * supplies the response over that grid.
 */
#include "jucetalvesklib/src/widgets/filterScreen/IFilterScreen.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using MappingTools::ValueMapping;

// Slightly beyond pi, so a phase of exactly pi is drawn at about 0.976 of the height instead of on
// the edge.
constexpr float kPhaseEnd = 3.2986722f; // 1.05 pi
// A full sweep from 0 to 1 takes 750 pixels of drag; 75 pixels move the value by 0.1.
constexpr float kDragStep = 1.0f / 750.0f;

ValueMapping IFilterScreenLinear(float inMin, float inMax) { return ValueMapping(inMin, inMax, 1, 1.0f); }
} // namespace

// Splits 0..1 into equal bins, one per item. With 5 items, 0.5 scales to 2.5 and gives 2, while
// 1.0 scales to 5 and is held at the last index, 4.
int32_t ItemIndex(float inNormalized, int32_t inItemCount)
{
    if (inItemCount <= 0)
        return 0;
    const float scaled = static_cast<float>(inItemCount) * inNormalized;
    // Written as a negated comparison so that NaN also returns 0 and does not reach the integer
    // cast, which would be undefined for it.
    if (!(scaled > 0.0f))
        return 0;
    return std::min(static_cast<int32_t>(scaled), inItemCount - 1);
}

std::vector<std::string> IFilterScreen::WithBaseRoles(const std::vector<std::string>& inOwnRoles)
{
    // The order here fixes the meaning of role positions 0 to 3; the derived enums start counting
    // at 4.
    std::vector<std::string> roles{"Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont"};
    roles.insert(roles.end(), inOwnRoles.begin(), inOwnRoles.end());
    return roles;
}

IFilterScreen::IFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : UI::SmartComponent(inName),
      UI::IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams)),
      mLevelMapping(IFilterScreenLinear(-80.0f, 60.0f)), mPhaseMapping(IFilterScreenLinear(-kPhaseEnd, kPhaseEnd))
{
    // The resonance mapping is read once here, whereas the cutoff mapping waits for the XML, where
    // an attribute can replace it.
    mResonanceMapping = MappingOfRole(kResonanceCont, kResonance);
    RegisterSlot<void(const std::string&)>(
        "SetAlphaColor", UI::SlotFunction<void(const std::string&)>(
                             [this](const std::string& inText)
                             {
                                 // The colour is used only while drawing the fill, so a repaint is
                                 // enough and the curve is not marked dirty.
                                 mAlphaColour = ParseHexColour(inText).getARGB();
                                 TriggerOpenGLRepaint();
                             }));
}

IFilterScreen::~IFilterScreen() = default;

// Takes the mapping of the first of the two roles that has a controller. With neither bound it
// returns a plain 0..1 range, so callers get a usable mapping either way.
MappingTools::ValueMapping IFilterScreen::MappingOfRole(size_t inPreferred, size_t inFallback) const
{
    if (const UI::IParameterController* preferred = RoleController(inPreferred))
        return preferred->GetValueMapping();
    if (const UI::IParameterController* fallback = RoleController(inFallback))
        return fallback->GetValueMapping();
    return IFilterScreenLinear(0.0f, 1.0f);
}

// Returns -1 both for a role past the end of the list and for one stored as unbound;
// RoleController turns that into null.
int32_t IFilterScreen::RoleId(size_t inRole) const
{
    return inRole < mIds.size() ? mIds[inRole] : -1;
}

UI::IParameterController* IFilterScreen::RoleController(size_t inRole) const
{
    const int32_t id = RoleId(inRole);
    return id == -1 ? nullptr : FindParamController(id);
}

// An unbound role reads as 0, so a caller that must tell it from a real 0 has to check
// RoleController.
float IFilterScreen::RoleValue(size_t inRole) const
{
    const UI::IParameterController* controller = RoleController(inRole);
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

int32_t IFilterScreen::RoleItemIndex(size_t inRole) const
{
    const UI::IParameterController* controller = RoleController(inRole);
    return controller != nullptr ? ItemIndex(controller->GetValue(), controller->GetItemCount()) : 0;
}

// The reverse of RoleId; if one parameter is bound to two roles, the lower role wins.
int32_t IFilterScreen::RoleOf(int32_t inParamId) const
{
    // Unbound roles are stored as -1, so without this test an id of -1 would match the first of
    // them. With ids {12, -1, 15, 16}, 15 gives role 2, but -1 would give role 1.
    if (inParamId == -1)
        return -1;
    for (size_t i = 0; i < mIds.size(); ++i)
        if (mIds[i] == inParamId)
            return static_cast<int32_t>(i);
    return -1;
}

void IFilterScreen::InitFilterScreenFromXML(const Node& inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    mDrawShadows = read.Bool("draw-shadows").value_or(false);
    mDrawGlow = read.Bool("draw-glow").value_or(false);
    const float top = read.Float("dB-scale-max").value_or(60.0f);
    const float bottom = read.Float("dB-scale-min").value_or(-80.0f);
    SetDbRange(bottom, top);
    mAdaptiveAxis = read.Bool("adaptative-y-axis").value_or(false);
    // Read back from the mapping, not from the attribute, so it is the top really in force if
    // SetDbRange turned the range down. It must come after that call.
    if (mAdaptiveAxis)
        mInitialLevelMax = mLevelMapping.GetMax();
    const float maxFreq = read.Float("freq-max").value_or(20000.0f);
    const float minFreq = read.Float("freq-min").value_or(20.0f);
    // Both bounds go through log10 and so must be positive. The grid is sampled from this axis in
    // LayoutChildren, so a new axis shows after the next layout.
    mAxis = FrequencyAxis::FromRange(minFreq, maxFreq);
    const bool defaultCutoff = read.Bool("default-cutoff-mapping").value_or(false);
    // The fixed 20 to 20000 range serves when the style asks for it or when no cutoff role is
    // bound, as the 0..1 fallback of MappingOfRole would make no sense as a frequency.
    if (defaultCutoff || (RoleController(kCutoff) == nullptr && RoleController(kCutoffCont) == nullptr))
        mCutoffMapping = ValueMapping(20.0f, 20000.0f, 4, 6.0f);
    else
        mCutoffMapping = MappingOfRole(kCutoffCont, kCutoff);
    mLineThickness = read.Float("line-thickness").value_or(4.0f);
    mFillAlphaAmount = read.Float("pretty-alpha-amount").value_or(0.4f);
    if (const auto* colour = read.Find("alpha-color"))
        mAlphaColour = AColour::GetColourFromAttribute(colour, ioShared).getARGB();
    mCurveDirty = true;
}

// Paints only background and border with JUCE graphics; the curve is drawn separately in
// RenderOpenGL.
void IFilterScreen::Draw(juce::Graphics& ioGraphics)
{
    ADrawable& drawable = GetCurrentDrawable();
    drawable.DrawBackground(ioGraphics);
    drawable.DrawBorder(ioGraphics);
}

void IFilterScreen::SetDbRange(float inMin, float inMax)
{
    // An empty, reversed or NaN range fails the first comparison and leaves the present mapping in
    // place.
    if (inMin < inMax && !(inMin == -80.0f && inMax == 60.0f))
        mLevelMapping = IFilterScreenLinear(inMin, inMax);
}

void IFilterScreen::LayoutChildren()
{
    // The grid depends on the width, so the levels and points computed for the old one no longer
    // fit and the curve has to be rebuilt.
    mFrequencies = FilterCurve::FrequencyGrid(getWidth(), mAxis);
    mCurveDirty = true;
    TriggerOpenGLRepaint();
}

// Routes a parameter change by role. Cutoff and resonance are handled here, their Cont twins are
// ignored because the curve follows the plain roles, and everything else goes to the derived
// class.
void IFilterScreen::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t role = RoleOf(inParamId);
    const UI::IParameterController* controller = inParamId == -1 ? nullptr : FindParamController(inParamId);
    if (role == static_cast<int32_t>(kCutoff) && controller != nullptr)
    {
        const float cutoff = mCutoffMapping.ToValue(controller->GetValue());
        // An update that maps to the same value leaves the curve as it is and avoids a rebuild.
        if (cutoff != mCutoff)
        {
            mCutoff = cutoff;
            mCurveDirty = true;
        }
    }
    else if (role == static_cast<int32_t>(kResonance) && controller != nullptr)
    {
        const float resonance = mResonanceMapping.ToValue(controller->GetValue());
        if (resonance != mResonance)
        {
            mResonance = resonance;
            // Only a resonance change asks for the dB top to be refitted, so the scale does not
            // move while the cutoff is swept.
            mAdaptRequest = true;
            mCurveDirty = true;
        }
    }
    else if (role != static_cast<int32_t>(kCutoffCont) && role != static_cast<int32_t>(kResonanceCont))
    {
        OnFilterParamChanged(inParamId, mCurveDirty);
    }
    if (mCurveDirty)
        TriggerOpenGLRepaint();
}

// Loads the starting cutoff and resonance, which would otherwise wait for the first parameter
// change.
void IFilterScreen::UpdateAfterChildrenLoading()
{
    if (RoleController(kCutoff) != nullptr)
        UpdateViewFromModel(RoleId(kCutoff));
    if (RoleController(kResonance) != nullptr)
        UpdateViewFromModel(RoleId(kResonance));
}

// Works in a fixed order: levels, optional refit of the dB scale, points, then the fill and line
// strips made from those points. The refit has to precede BuildPoints or this curve would still
// use the old scale.
void IFilterScreen::BuildCurve()
{
    const size_t n = mFrequencies.size();
    mLevels.assign(n, 0.0f);
    ComputeMagnitudeResponse(mFrequencies, mLevels);
    // The refit starts from the initial top, not from the last fitted one, so earlier peaks do not
    // build up. An empty result keeps the current scale.
    if (mAdaptiveAxis && mAdaptRequest && n > 0)
        if (const auto top = FilterCurve::AdaptedTop(mLevels, mInitialLevelMax))
            SetDbRange(mLevelMapping.GetMin(), *top);
    mAdaptRequest = false;
    const ValueMapping& scale = mPhaseDisplay ? mPhaseMapping : mLevelMapping;
    FilterCurve::BuildPoints(mLevels, scale.GetMin(), scale.GetMax(), static_cast<float>(getHeight()),
                             mPoints);
    FilterCurve::BuildFillPolygon(mPoints, getWidth(), mFillPolygon);
    Polyline line(n);
    // Points are stored as x, y pairs in one flat array, so point i sits at 2 * i and 2 * i + 1.
    for (size_t i = 0; i < n; ++i)
        line[i] = {mPoints[2 * i], mPoints[2 * i + 1]};
    const float thickness = GetScaleFactor() * mLineThickness;
    BuildThickLineStrip(line, mCurveStrip, thickness);
    // Cleared even with the glow off, so no strip from an earlier build remains.
    mGlowStrip.clear();
    if (mDrawGlow)
        BuildThickLineStrip(line, mGlowStrip, 3.0f * thickness);
    mBuilt = true;
}

void IFilterScreen::RenderOpenGL()
{
    if (GetRenderContext() == nullptr)
        return;
    PrepareCurve();
    DrawCurve();
}

void IFilterScreen::PrepareCurve()
{
    // An empty strip counts as not built, so each frame tries again until there is something to
    // draw.
    if (!mCurveDirty && mBuilt && !mCurveStrip.empty())
        return;
    BuildCurve();
    mCurveDirty = false;
}

void IFilterScreen::DrawCurve()
{
    using namespace juce::gl;
    // The projection is twice as wide as the component: 200 pixels of width give 400 horizontal
    // units, while the vertical range equals the height. Its y axis runs upwards from the bottom.
    const auto wide = static_cast<float>(2 * getWidth());
    const auto h = static_cast<float>(getHeight());
    ADrawable& drawable = GetCurrentDrawable();
    const juce::Colour curve = std::as_const(drawable).GetForeground().GetColour();
    const auto ortho = [wide, h] { glOrtho(0.0, static_cast<double>(wide), 0.0, static_cast<double>(h), -1.0, 1.0); };
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    ortho();

    SetGLColour(std::as_const(drawable).GetBackground().GetColour());
    // With the default range of -80 to 60 dB and a height of 140, 0 dB falls at 80 / 140 of the
    // height, so the line's upper edge is at y = 80.
    const float zero = h * mLevelMapping.ToNormalized(0.0f);
    glRectf(0.0f, zero - 1.0f, wide, zero);

    // Fully transparent white stands for no fill colour set; the fill then takes the colour of the
    // curve.
    const juce::Colour fill = mAlphaColour == 0x00FFFFFFu ? curve : juce::Colour(mAlphaColour);
    const auto top = static_cast<juce::uint8>(FilterCurve::FillAlpha(mFillAlphaAmount));
    DrawClippedToPolygon(mFillPolygon, [&] {
        // The colour set before each pair of corners is interpolated by OpenGL, so the fill fades
        // from the top edge to nothing at 15 percent of the height.
        glBegin(GL_QUADS);
        SetGLColour(fill.withAlpha(top));
        glVertex2f(0.0f, h);
        glVertex2f(wide, h);
        SetGLColour(fill.withAlpha(static_cast<juce::uint8>(0)));
        glVertex2f(wide, 0.15f * h);
        glVertex2f(0.0f, 0.15f * h);
        glEnd();
    });
    // Drawn before the curve so that the sharp line lies over its glow.
    if (mDrawGlow)
        DrawWithGlow(mGlow, GetRenderContext(), {0.0f, 0.0f, wide, h}, [&] {
            glPushMatrix();
            ortho();
            DrawTriangleStrip(mGlowStrip, curve);
            glPopMatrix();
        });
    DrawTriangleStrip(mCurveStrip, curve);
    if (mDrawShadows)
    {
        const float zoom = GetScaleFactor();
        DrawInnerEdgeShadow(wide, h, 2.0f * 30.0f * zoom, 30.0f * zoom);
    }
    glPopMatrix();
    CheckOpenGLError(kSourcePath, __LINE__);
}

void IFilterScreen::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    // The glow buffers belong to the OpenGL context, so they are released while it is closing.
    ReleaseGlowBuffers(mGlow);
}

void IFilterScreen::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    const juce::Point<int> press = inEvent.getMouseDownPosition();
    mDrag.Press(press.x, press.y);
    juce::MouseInputSource source = inEvent.source;
    // Lets a drag go on past the edge of the display; mouseUp puts the pointer back.
    source.enableUnboundedMouseMovement(true);
}

void IFilterScreen::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    const juce::Point<int> at = inEvent.getPosition();
    const std::optional<FilterCurve::DragStep> step = mDrag.Drag(at.x, at.y);
    // No step means this movement gives nothing to apply.
    if (!step)
        return;
    const int32_t id = step->mHorizontal ? GetHorizontalDragParamIndex() : GetVerticalDragParamIndex();
    if (id == -1)
        return;
    const UI::IParameterController* controller = FindParamController(id);
    if (controller == nullptr)
        return;
    // The step is added to the controller's present value, not the one at the press, and the sum
    // is held within 0..1. From 0.4, a step of 75 pixels gives 0.5.
    const float value = std::clamp(
        controller->GetValue() + static_cast<float>(step->mPixels) * kDragStep, 0.0f, 1.0f);
    SetParamValue(id, value, true);
}

void IFilterScreen::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    mDrag.Release();
    RestoreMousePositionAfterDrag(inEvent);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
