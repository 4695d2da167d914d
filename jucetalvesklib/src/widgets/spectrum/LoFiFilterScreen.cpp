/*
 * Draws two low-pass curves and a frequency marker over the inherited spectrum, and turns mouse
 * drags into parameter changes. Parameter updates and layout changes do not compute geometry: they
 * store the new state and raise a rebuild flag per filter. RenderOpenGL consumes those flags,
 * rebuilds the vertex arrays concerned and then draws. Both curves share mNyquist as their
 * reference frequency, so a change to it affects both, while each has its own octave offset. The
 * display mode sets the opacity and stacking of the curves, and the return to mode 0 is timed by
 * TimerTick.
 */
#include "jucetalvesklib/src/widgets/spectrum/LoFiFilterScreen.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kLoFiFilterScreenSource = "jucetalvesklib/src/widgets/spectrum/LoFiFilterScreen";

// Multiplies the existing alpha instead of replacing it, so a translucent colour from the
// attributes stays proportionally translucent: alpha 200 at factor 0.25 gives 50. The cap at 255
// keeps the cast to uint8 in range for factors above 1.
juce::Colour ScaledAlpha(juce::Colour inColour, float inFactor)
{
    const float alpha = std::min(std::round(static_cast<float>(inColour.getAlpha()) * inFactor), 255.0f);
    return inColour.withAlpha(static_cast<juce::uint8>(alpha));
}

} // namespace

// The order is a contract with Create: two streams first, then one name per Role in enum order.
// Reordering the enum or this list alone would bind parameters to the wrong roles.
const std::vector<std::string>& LoFiFilterScreen::ParameterNames()
{
    static const std::vector<std::string> names = {
        "audio-input",   "audio-output",    "freq",           "freq-cont",       "jitter",
        "pre-filter-on", "pre-filter-freq", "post-filter-on", "post-filter-freq"};
    return names;
}

std::unique_ptr<UI::SmartComponent> LoFiFilterScreen::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> found;
    for (const std::string& wanted : ParameterNames())
    {
        const auto at = std::find(params.mTitles.begin(), params.mTitles.end(), wanted);
        // A title without an id at the same position counts as missing too, which keeps the index
        // into mIds valid. With duplicate titles the first one is used.
        if (at == params.mTitles.end() ||
            static_cast<size_t>(at - params.mTitles.begin()) >= params.mIds.size())
            throw CException(wanted + " param not defined", kLoFiFilterScreenSource, 60);
        found.push_back(params.mIds[static_cast<size_t>(at - params.mTitles.begin())]);
    }
    // Skipping the two streams leaves seven ids for the kRoleCount slots. The copy has no bounds
    // check of its own, so the name list may not grow without the enum.
    std::array<int32_t, kRoleCount> roles{};
    std::copy(found.begin() + 2, found.end(), roles.begin());
    auto screen = std::make_unique<LoFiFilterScreen>(ioRequest.mTitle, params.mGenerator,
                                                     std::array<int32_t, 2>{found[0], found[1]}, roles);
    screen->ReadAttributes(ioRequest.mNode, shared, 2);
    return screen;
}

LoFiFilterScreen::LoFiFilterScreen(const std::string& inName,
                                   UI::IParameterControllerGenerator* inGenerator,
                                   const std::array<int32_t, 2>& inStreamIds,
                                   const std::array<int32_t, kRoleCount>& inRoleIds, IClock& inClock)
    : Spectrum(inName, inGenerator, {inStreamIds[0], inStreamIds[1]}, 4.0f, inClock),
      mRoleIds(inRoleIds)
{
    Init(std::vector<int32_t>(inRoleIds.begin(), inRoleIds.end()));
    mNyquistColour.mNormal = juce::Colour(0xFFFFFFFFu);
    mNyquistColour.mOwner = this;
    mCurveColour.mNormal = juce::Colour(0xFF0000FFu);
    mCurveColour.mOwner = this;
    RegisterSlot<void(const std::string&)>("SetDisplayMode",
                                           [this](const std::string& inMode) { SetDisplayMode(inMode); });
}

void LoFiFilterScreen::SetDisplayMode(const std::string& inMode)
{
    // Idle only starts a wait, and TimerTick performs the switch; repeating the request restarts
    // the 300 ms. The other two modes take effect at once, and an unknown mode string is ignored.
    if (inMode == "idle")
    {
        mIdlePending = true;
        mLastIdleMs = GetClock().GetMilliseconds();
    }
    else if (inMode == "pre-filter")
    {
        mDisplayMode = 1;
        TriggerOpenGLRepaint();
    }
    else if (inMode == "post-filter")
    {
        mDisplayMode = 2;
        TriggerOpenGLRepaint();
    }
}

void LoFiFilterScreen::ReadAttributes(const Node& inNode, UI::SShared& ioShared, size_t inStreams)
{
    Spectrum::ReadAttributes(inNode, ioShared, inStreams);
    const Node* style = ioShared.GetStyleNode(&inNode);
    ReadStateColours(mNyquistColour, "nyquist-color", &inNode, style, ioShared, this);
    mNyquistThickness = XMLUtils::GetFloatAttributeWithVariables(
        "nyquist-thickness", &inNode, style, 1.5f, ioShared.mDoubleConstants, FLT_MAX);
    ReadStateColours(mCurveColour, "filter-curve-color", &inNode, style, ioShared, this);
    mFilterThickness = XMLUtils::GetFloatAttributeWithVariables(
        "filter-curve-thickness", &inNode, style, 2.0f, ioShared.mDoubleConstants, FLT_MAX);
}

// A role without a controller reads as 0, which the on/off roles treat as off.
float LoFiFilterScreen::RoleValue(Role inRole) const
{
    const UI::IParameterController* controller = FindParamController(mRoleIds[inRole]);
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

void LoFiFilterScreen::UpdateViewFromModel(int32_t inParamId)
{
    const auto role = std::find(mRoleIds.begin(), mRoleIds.end(), inParamId);
    const bool stream = std::find(GetStreamIds().begin(), GetStreamIds().end(), inParamId) !=
                        GetStreamIds().end();
    // The -1 test is needed because a role id may itself be -1, and the search would then match
    // it. Streams, and ids that belong to no role, are left to the base class.
    if (role == mRoleIds.end() || inParamId == -1 || stream)
        Spectrum::UpdateViewFromModel(inParamId);
    else
    {
        const auto which = static_cast<Role>(role - mRoleIds.begin());
        const float value = RoleValue(which);
        switch (which)
        {
        case kPreFilterOn:
        case kPostFilterOn:
        {
            const bool on = value > 0.5f;
            bool& stored = which == kPreFilterOn ? mPreOn : mPostOn;
            // Only a real change of state counts. Switching on requests a rebuild, since the curve
            // is not kept up to date while its filter is off; switching off cancels a pending one
            // but still repaints to remove the curve.
            if (on != stored)
            {
                stored = on;
                (which == kPreFilterOn ? mPreRebuild : mPostRebuild) = on;
                TriggerOpenGLRepaint();
            }
            break;
        }
        case kPreFilterFreq:
        case kPostFilterFreq:
        {
            // Maps the normalized value 0..1 to -4..+4 octaves: 0.5 gives 0, 0.75 gives +2.
            const float offset = (2.0f * value - 1.0f) * 4.0f;
            const bool pre = which == kPreFilterFreq;
            float& stored = pre ? mPreOffset : mPostOffset;
            if (offset != stored)
            {
                (pre ? mPreRebuild : mPostRebuild) = pre ? mPreOn : mPostOn;
                stored = offset;
            }
            break;
        }
        // The controller value is mapped to its plain value and halved, so 44100 gives 22050. Both
        // cutoffs are relative to this frequency, hence a rebuild for each filter that is on.
        case kFreq:
            if (const UI::IParameterController* controller = FindParamController(inParamId))
                mNyquist = controller->GetValueMapping().ToValue(controller->GetValue()) * 0.5f;
            mPreRebuild = mPreOn;
            mPostRebuild = mPostOn;
            break;
        default: // "freq-cont" and "jitter" are only edited here
            Spectrum::UpdateViewFromModel(inParamId);
            break;
        }
    }
    if (mPreRebuild || mPostRebuild)
        TriggerOpenGLRepaint();
}

// Curve heights are computed from the component's height, so strips built for the old size no
// longer fit.
void LoFiFilterScreen::LayoutChildren()
{
    Spectrum::LayoutChildren();
    mPreRebuild = mPreOn;
    mPostRebuild = mPostOn;
}

void LoFiFilterScreen::TimerTick()
{
    // The marker waits until the analysis has boundary frequencies, and then stays shown.
    if (!mMarkerShown && !GetAnalysis().GetBoundaryFrequencies().empty())
        mMarkerShown = true;
    if (mIdlePending && GetClock().GetMilliseconds() - mLastIdleMs >= kIdleMs)
    {
        mIdlePending = false;
        mDisplayMode = 0;
        TriggerOpenGLRepaint();
    }
    Spectrum::TimerTick();
}

// Each octave doubles or halves the reference: with mNyquist at 22050, an offset of -1 gives
// 11025. The result is then limited to the spectrum's frequency range.
float LoFiFilterScreen::Cutoff(float inOctaves) const
{
    const float cutoff = mNyquist * std::exp2(inOctaves);
    const SpectrumSettings& settings = GetAnalysis().GetSettings();
    if (cutoff > settings.mMaxFrequency)
        return settings.mMaxFrequency;
    if (cutoff < settings.mMinFrequency)
        return settings.mMinFrequency;
    return cutoff;
}

// Fourth-order roll-off on a logarithmic level scale. Far below the cutoff the logarithm is about
// 0 and y is 0.9 of the height. At the cutoff log10(0.5) is about -0.301, leaving about 0.45 of
// the height, so 180 and 90 for a height of 200. From about 1.31 times the cutoff upwards y is
// negative.
float LoFiFilterScreen::CurveY(float inFrequency, float inCutoff) const
{
    const double c4 = std::pow(double(inCutoff), 4.0);
    const double f4 = std::pow(double(inFrequency), 4.0);
    return static_cast<float>(0.9 * double(getHeight()) *
                              (1.0 + 1.6666667 * std::log10(c4 / (f4 + c4))));
}

// Uses the index of each boundary frequency as x, so the curve follows the spectrum's own
// frequency spacing. Thickness is multiplied by the scale factor. Without outFill only the stroke
// is built.
void LoFiFilterScreen::BuildFilterCurve(VertexArray& outStrip, float inOctaves, VertexArray* outFill) const
{
    const float cutoff = Cutoff(inOctaves);
    const std::vector<float>& bounds = GetAnalysis().GetBoundaryFrequencies();
    Polyline points;
    points.reserve(bounds.size());
    for (size_t i = 0; i < bounds.size(); ++i)
        points.push_back({static_cast<float>(i), CurveY(bounds[i], cutoff)});
    BuildThickLineStrip(points, outStrip, GetScaleFactor() * mFilterThickness);
    if (outFill == nullptr)
        return;
    outFill->clear();
    for (const auto& point : points)
        outFill->insert(outFill->end(), {point.x, point.y});
    // Closes the outline along y = 0 and back up to the first curve point, which lies at x = 0.
    // Without any points the last vertex falls back to y = 0.
    const auto width = static_cast<float>(getWidth());
    outFill->insert(outFill->end(), {width, 0.0f, 0.0f, 0.0f, 0.0f, points.empty() ? 0.0f : points.front().y});
}

void LoFiFilterScreen::RenderOpenGL()
{
    using namespace juce::gl;
    // Returning before the flags are read keeps pending rebuilds for a later frame that has a
    // context.
    if (GetRenderContext() == nullptr)
        return;
    if (mPreRebuild)
    {
        BuildFilterCurve(mPreStrip, mPreOffset, nullptr);
        mPreRebuild = false;
    }
    if (mPostRebuild)
    {
        BuildFilterCurve(mPostStrip, mPostOffset, &mPostFill);
        mPostRebuild = false;
    }
    // The spectra are drawn first so that the curves and the marker lie on top of them.
    Spectrum::RenderOpenGL();
    const juce::Colour colour = mCurveColour.Get();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const auto pre = [&]
    {
        // Full strength in mode 1, otherwise a quarter of the colour's alpha.
        if (mPreOn)
            DrawTriangleStrip(mPreStrip, ScaledAlpha(colour, mDisplayMode == 1 ? 1.0f : 0.25f));
    };
    const auto post = [&]
    {
        if (!mPostOn)
            return;
        // The gradient covers the full width and is cut to the area under the curve. It fades from
        // a fifth of the curve's alpha at the full height, 51 for an opaque colour, to nothing at
        // 15 percent of it.
        DrawClippedToPolygon(mPostFill,
                             [colour, width, height]
                             {
                                 glBegin(GL_QUADS);
                                 SetGLColour(colour.withAlpha(static_cast<juce::uint8>(
                                     static_cast<float>(colour.getAlpha()) * 0.2f)));
                                 glVertex2f(0.0f, height);
                                 glVertex2f(width, height);
                                 SetGLColour(colour.withAlpha(static_cast<juce::uint8>(0)));
                                 glVertex2f(width, 0.15f * height);
                                 glVertex2f(0.0f, 0.15f * height);
                                 glEnd();
                             });
        // Dimmed only while the pre-filter is both selected and on; if it is off, this curve keeps
        // its full strength.
        DrawTriangleStrip(mPostStrip, ScaledAlpha(colour, mDisplayMode == 1 && mPreOn ? 0.5f : 1.0f));
    };
    // The curve drawn last covers the other, so mode 1 puts the pre-filter on top.
    if (mDisplayMode == 1)
    {
        post();
        pre();
    }
    else
    {
        pre();
        post();
    }
    if (mMarkerShown)
    {
        // Half the thickness is subtracted so that the bar is centred on the frequency's position.
        const float t = GetScaleFactor() * mNyquistThickness;
        const float x = FrequencyToPosition(mNyquist);
        FillRectangleGL({x - t / 2.0f, 0.0f, t, height}, mNyquistColour.Get());
    }
    CheckGLError(kLoFiFilterScreenSource, 250);
}

void LoFiFilterScreen::mouseDown(const juce::MouseEvent& inEvent)
{
    Spectrum::mouseDown(inEvent);
    mPress = inEvent.getPosition();
    mDrag.Press(mPress);
    // Lets a drag carry on when the pointer would otherwise stop at the screen edge.
    inEvent.source.enableUnboundedMouseMovement(true);
}

void LoFiFilterScreen::mouseDrag(const juce::MouseEvent& inEvent)
{
    const juce::Point<int> at = inEvent.getPosition();
    const DragStep step = mDrag.Drag(at);
    if (step.mAxis == DragAxis::kNone)
        return;
    const Role role = step.mAxis == DragAxis::kHorizontal ? kFreqCont : kJitter;
    // A role with no id or no controller cannot be edited, so the drag is dropped before anything
    // is written.
    if (mRoleIds[role] == -1 || FindParamController(mRoleIds[role]) == nullptr)
        return;
    // The delta is applied to the controller's current value, not to the value at the press.
    // Accept follows only after a write, so ignored steps never reach it.
    SetParamValue(mRoleIds[role], DragAxisTracker::ApplyDelta(RoleValue(role), step.mDelta), true);
    mDrag.Accept(at);
}

void LoFiFilterScreen::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    mDrag.Release();
    RestoreMousePositionAfterDrag(inEvent);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
