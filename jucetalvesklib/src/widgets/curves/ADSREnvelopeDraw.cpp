// The envelope's drawing: software (Draw) and OpenGL (RenderOpenGL with the curve shader).
// Both sample a curved segment once per pixel column with the same exponential shape, and
// neither lets a 0 / 0 of a flat segment or an empty time range reach a path or the shader.
#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "jucetalvesklib/src/widgets/curves/RenderClock.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Scales the alpha the colour already has, so a translucent colour stays proportionally
// translucent: alpha 200 times 0.35 gives 70. The result is held within 0 to 255 before the
// narrowing cast, which would otherwise wrap.
juce::Colour AlphaTimes(juce::Colour inColour, float inFactor)
{
    const int alpha = std::min(255, juce::roundToInt(static_cast<float>(inColour.getAlpha()) * inFactor));
    return inColour.withAlpha(static_cast<juce::uint8>(std::max(alpha, 0)));
}

// Replaces the alpha outright, where AlphaTimes scales it. The cast also selects the 0 to 255
// overload of withAlpha instead of the one that takes a float from 0 to 1.
juce::Colour AlphaOf(juce::Colour inColour, int inAlpha)
{
    return inColour.withAlpha(static_cast<juce::uint8>(std::clamp(inAlpha, 0, 255)));
}

// (e^(v u) - 1) / (e^v - 1), without overflow for large |v|.
float Shape(float inU, float inCurvature)
{
    // Runs from 0 at u = 0 to 1 at u = 1. A positive curvature rises late and a negative one
    // early: at u = 0.5, v = 2 gives about 0.27 and v = -2 about 0.73. Curvature 0 yields 0 and
    // not a straight line, so callers must handle it themselves.
    const double v = static_cast<double>(inCurvature);
    const double u = static_cast<double>(inU);
    double ratio = std::expm1(v * u) / std::expm1(v);
    // For large positive v both expm1 calls overflow and the quotient is NaN. The -1 terms no
    // longer matter there, so the ratio reduces to e^(v (u - 1)).
    if (!std::isfinite(ratio))
        ratio = v > 0.0 ? std::exp(v * (u - 1.0)) : 1.0 - std::exp(v * u);
    return static_cast<float>(ratio);
}

float ADSRDrawFinite(float inValue)
{
    return std::isfinite(inValue) ? inValue : 0.0f;
}

// The phase number, or -1 while the phase role holds no readable step.
int PhaseNumber(float inValue)
{
    // The range test comes before the cast because converting an out-of-range float to int is
    // undefined. kUnread is a finite number, so isfinite alone would let it through; the upper
    // bound is what turns it into -1.
    return std::isfinite(inValue) && inValue > -2.0f && inValue < 1000.0f ? static_cast<int>(inValue) : -1;
}
} // namespace

juce::Colour ADSREnvelope::GetGridLineColour(int inLine) const
{
    // Lines run from 0 to mGridX inclusive, so kMaxGridX of 254 keeps every index within a
    // uint8_t.
    const auto i = static_cast<uint8_t>(inLine);
    float factor = 1.0f;
    if (mGridX == 12)
        factor = i % 3 == 0 ? 1.0f : 0.35f;
    else if (mGridX == 16)
        factor = i % 4 == 0 ? 1.0f : 0.35f;
    else if (mGridX == 32)
        factor = i % 8 == 0 ? 1.0f : (i % 4 == 0 ? 0.675f : 0.35f);
    else if (mGridX > 12)
        factor = i % 8 == 0 ? 1.0f : 0.35f;
    return factor == 1.0f ? mGridColour : AlphaTimes(mGridColour, factor);
}

bool ADSREnvelope::IsDisabledWithColour() const
{
    // A fully transparent disabled colour counts as none being set, and the curve then keeps its
    // normal colour while disabled.
    return !isEnabled() && juce::Colour(GetDisabledColour()).getAlpha() != 0;
}

juce::Colour ADSREnvelope::GetCurveColour() const
{
    if (IsDisabledWithColour())
        return juce::Colour(GetDisabledColour());
    const juce::Colour foreground = std::as_const(*this).GetForeground().GetColour();
    switch (mDisplayMode)
    {
    case 1: return AlphaOf(foreground, 76);
    case 2: return AlphaOf(mHighlightColour, 153);
    case 3: return foreground;
    default: return mDefaultColour;
    }
}

juce::Colour ADSREnvelope::GetOpenGLCurveColour() const
{
    // Unlike GetCurveColour, this ignores the display mode: the OpenGL curve has the foreground
    // colour in each mode.
    return IsDisabledWithColour() ? juce::Colour(GetDisabledColour()) : GetForeground().GetColour();
}

float ADSREnvelope::GetSegmentCurvature(int inPoint) const
{
    switch (inPoint)
    {
    // A bound curve role wins even when its value is 0; the fake curvatures only stand in for
    // roles that are not bound.
    case 2: return IsRoleBound(kAttackCurve) ? mRoleValues[kAttackCurve] : 0.0f;
    case 3: return IsRoleBound(kDecayCurve) ? mRoleValues[kDecayCurve] : mFakeDecayReleaseCurve;
    case 4:
        if (IsRoleBound(kReleaseCurve))
            return mRoleValues[kReleaseCurve];
        // A release curvature of 0 means not set here, so the release then shares the decay's fake
        // curvature.
        return mFakeReleaseCurve != 0.0f ? mFakeReleaseCurve : mFakeDecayReleaseCurve;
    default: return 0.0f;
    }
}

bool ADSREnvelope::GetPhasePoints(int& outPoint, int& outPrevious) const
{
    // Phases 1 to 3 are the segments ending at the point of the same number. Phase 4 is the
    // sustain, which has no point of its own and stays on point 3. Phase 5 is the release, from
    // point 3 to point 4.
    const int g = PhaseNumber(mRoleValues[kFeedbackPhase]);
    if (g <= 3)
    {
        outPoint = g;
        outPrevious = g - 1;
    }
    else if (g == 4)
    {
        outPoint = 3;
        outPrevious = 3;
    }
    else
    {
        outPoint = g - 1;
        outPrevious = g - 2;
    }
    // The outputs are written even when the result is false. BuildCurvePath and
    // RebuildCurveGeometry use the point regardless, so they check its range before indexing with
    // it.
    return g >= 1 && g <= 5 && outPrevious >= 0 && outPrevious <= 4;
}

void ADSREnvelope::AppendSegment(juce::Path& ioPath, juce::Point<float> inStart, juce::Point<float> inEnd,
                                 float inCurvature, bool inTrackPhase, float& ioPhaseX) const
{
    const float span = inEnd.x - inStart.x;
    // Handles zero curvature, for which Shape gives no line, and vertical or backward segments,
    // where dividing by the span would be meaningless.
    if (inCurvature == 0.0f || span <= 0.0f)
    {
        ioPath.lineTo(inEnd);
        return;
    }
    const int n = static_cast<int>(span);
    // The feedback value is a height in pixels from the bottom, while y grows downwards, hence the
    // subtraction. Clamping to the segment's two ends keeps a value beyond them from falling
    // outside the curve.
    const float target = std::clamp(static_cast<float>(getHeight()) - mRoleValues[kFeedbackValue],
                                    std::min(inStart.y, inEnd.y), std::max(inStart.y, inEnd.y));
    float previous = inStart.y;
    // One sample for each whole pixel column. When the span is a whole number, the last k / span
    // is exactly 1 and the last sample is the end point.
    for (int k = 1; k <= n; ++k)
    {
        const float y = inStart.y + Shape(static_cast<float>(k) / span, inCurvature) * (inEnd.y - inStart.y);
        // A change of sign between neighbouring samples means the curve has just passed the target
        // height. With a target of 60, going from y = 61 to y = 59 records this column.
        if (inTrackPhase && (target - y >= 0.0f) != (target - previous >= 0.0f))
            ioPhaseX = inStart.x + static_cast<float>(k);
        ioPath.lineTo(inStart.x + static_cast<float>(k), ADSRDrawFinite(y));
        previous = y;
    }
}

juce::Path ADSREnvelope::BuildCurvePath(float& outPhaseX) const
{
    int phasePoint = 0;
    int previous = 0;
    GetPhasePoints(phasePoint, previous);
    const auto centre = [this](int inPoint) { return Centre(inPoint).toFloat(); };
    // Starts at the phase point's own x, which remains the answer when the segment is straight or
    // no crossing is found.
    outPhaseX = phasePoint >= 0 && phasePoint <= 4 ? centre(phasePoint).x : 0.0f;
    juce::Path path;
    path.startNewSubPath(centre(0));
    for (int j = 1; j <= 4; ++j)
    {
        // The sustain line is level, and the release then starts from its far end, because each
        // segment begins at the path's current position and not at the previous point.
        if (j == 4 && mSustainStyle == SustainStyle::kLine)
            path.lineTo(centre(3).x + mSustainWidth, centre(3).y);
        AppendSegment(path, path.getCurrentPosition(), centre(j), GetSegmentCurvature(j), j == phasePoint,
                      outPhaseX);
    }
    // During the sustain the phase point is 3, so the loop has tracked the decay segment and may
    // have stored a crossing from it. The sustain belongs at point 3, so that is overwritten.
    if (PhaseNumber(mRoleValues[kFeedbackPhase]) == 4)
        outPhaseX = centre(3).x;
    return path;
}

std::optional<juce::Point<float>> ADSREnvelope::GetFeedbackDot() const
{
    int x = 0;
    int p = 0;
    if (!GetPhasePoints(x, p))
        return std::nullopt;
    float phaseX = 0.0f;
    // The path itself is discarded; only the crossing found while sampling is wanted. A curved
    // segment is thus searched on the same samples that are drawn.
    BuildCurvePath(phaseX);
    const float v = x == 1 ? 0.0f : GetSegmentCurvature(x);
    const juce::Point<float> c1 = Centre(p).toFloat();
    const juce::Point<float> c2 = Centre(x).toFloat();
    // The release begins after the drawn sustain line, so its horizontal range is shortened and
    // shifted by that width.
    const float sustain = x == 4 && mSustainStyle == SustainStyle::kLine ? mSustainWidth : 0.0f;
    float xv = 0.0f;
    float yv = 0.0f;
    // With a bound value the height is known and x must be found from it; otherwise the position
    // within the phase is known and y follows from it.
    if (IsRoleBound(kFeedbackValue))
    {
        yv = static_cast<float>(getHeight()) - mRoleValues[kFeedbackValue];
        if (v != 0.0f)
            xv = phaseX;
        else if (c2.y != c1.y)
            xv = (yv - c1.y) / (c2.y - c1.y) * (c2.x - c1.x - sustain) + c1.x + sustain;
        else
            xv = c2.x; // a flat segment (the sustain) has no height to read a place from
    }
    else
    {
        const float position = mRoleValues[kFeedbackPhasePosition];
        // Position is the fraction of the segment covered: time runs evenly along x, and only y
        // goes through the curvature. In the sustain both points are point 3, so the dot stays
        // there whatever the position.
        xv = (c2.x - c1.x - sustain) * position + c1.x + sustain;
        yv = v == 0.0f ? c1.y + (c2.y - c1.y) * position : c1.y + Shape(position, v) * (c2.y - c1.y);
    }
    return juce::Point<float>(ADSRDrawFinite(xv), ADSRDrawFinite(yv));
}

void ADSREnvelope::Draw(juce::Graphics& ioGraphics)
{
    // With a feedback type set, RenderOpenGL paints the background, grid and curve instead.
    if (mFeedbackType != FeedbackType::kNone)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    ioGraphics.fillAll(std::as_const(*this).GetBackground().GetColour());
    const float innerW = std::max(w - 2.0f, 0.0f);
    const float innerH = std::max(h - 2.0f, 0.0f);
    // The vertical lines include both borders, whereas the horizontal loop below draws only the
    // inner ones. The grid counts must be at least 1, since they are divisors.
    for (uint32_t i = 0; i <= mGridX; ++i)
    {
        ioGraphics.setColour(GetGridLineColour(static_cast<int>(i)));
        ioGraphics.drawRect(juce::Rectangle<float>(static_cast<float>(i) * innerW / static_cast<float>(mGridX) + 1.0f,
                                                   1.0f, 2.0f, innerH),
                            1.0f);
    }
    ioGraphics.setColour(AlphaTimes(mGridColour, 0.35f));
    for (uint32_t j = 1; j < mGridY; ++j)
        ioGraphics.drawRect(juce::Rectangle<float>(1.0f, static_cast<float>(j) * innerH / static_cast<float>(mGridY) + 1.0f,
                                                   innerW, 2.0f),
                            1.0f);

    const juce::Colour colour = GetCurveColour();
    // Strokes, glow and dot grow with the height: at twice the reference height a thickness of 2
    // is drawn as 4 pixels.
    const float r = h / static_cast<float>(std::max(mReferenceHeight, 1));
    float phaseX = 0.0f;
    const juce::Path path = BuildCurvePath(phaseX);

    if (mFillBelow && mDisplayMode >= 1 && mDisplayMode <= 3)
    {
        // Works on a copy, because the outline stroked afterwards must stay open and not run along
        // the bottom edge.
        juce::Path fill(path);
        fill.lineTo(Centre(4).toFloat().x, h);
        fill.lineTo(0.0f, h);
        fill.closeSubPath();
        const float alpha = mPrettyAlpha ? mPrettyAlphaAmount : (mDisplayMode == 3 ? 0.1f : 0.2f);
        const juce::Colour base = mDisplayMode == 2 ? mHighlightColour : GetForeground().GetColour();
        if (mPrettyAlpha)
            ioGraphics.setGradientFill(juce::ColourGradient(base.withAlpha(std::clamp(alpha, 0.0f, 1.0f)), 0.0f, 0.0f,
                                                            base.withAlpha(0.0f), 0.0f, 0.9f * h, false));
        else
            ioGraphics.setColour(AlphaOf(base, alpha <= 0.0f ? 0 : (alpha >= 1.0f ? 255 : juce::roundToInt(alpha * 255.0f))));
        ioGraphics.fillPath(fill);
    }

    // The glow is available only from a BaseLookAndFeel; under another look and feel the curve
    // falls back to the plain stroke.
    auto* glowPainter = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel());
    if (mDisplayMode == 3 && mDrawGlow && glowPainter != nullptr)
        glowPainter->StrokePathWithGlow(ioGraphics, path, r * mLineThickness, r * 32.0f, colour);
    else
    {
        ioGraphics.setColour(colour);
        ioGraphics.strokePath(path, juce::PathStrokeType(r * mLineThickness, juce::PathStrokeType::mitered,
                                                         juce::PathStrokeType::butt));
    }

    if (const std::optional<juce::Point<float>> dot = GetFeedbackDot())
    {
        const juce::Colour foreground = std::as_const(*this).GetForeground().GetColour();
        if (mDisplayMode == 2)
            ioGraphics.setColour(AlphaTimes(mHighlightColour, 0.4f));
        else if (mDisplayMode == 3)
            ioGraphics.setColour(foreground);
        else
            ioGraphics.setColour(AlphaTimes(foreground, 0.4f));
        const float s = r * mFeedbackPointSize;
        ioGraphics.fillEllipse(dot->x - s / 2.0f, dot->y - s / 2.0f, s, s);
    }
}

// Turns the curve into x, y pairs for the shader. Height, zoom and line thickness are baked into
// them, so a change to one of these needs the dirty flag set, just as a moved point does.
void ADSREnvelope::RebuildCurveGeometry()
{
    const float h = static_cast<float>(getHeight());
    const float o = ZoomFactor() * mLineThickness * 0.5f;
    mCurveVertices.clear();
    const auto add = [this, h, o](float inX, float inY)
    {
        // Vertices have y growing upwards, matching the projection in RenderOpenGL: at a height of
        // 100, y = 30 is stored as 70. The x is shifted by half the line thickness.
        mCurveVertices.push_back(ADSRDrawFinite(inX + o));
        mCurveVertices.push_back(ADSRDrawFinite(h - inY));
    };
    int phasePoint = 0;
    int previous = 0;
    const bool dot = GetPhasePoints(phasePoint, previous);
    mFeedbackPosition = phasePoint >= 0 && phasePoint <= 4 ? Centre(phasePoint).toFloat() : juce::Point<float>();
    const juce::Point<float> first = Centre(0).toFloat();
    add(first.x, first.y);
    for (int j = 1; j <= 4; ++j)
    {
        const float v = GetSegmentCurvature(j);
        if (j == 4 && mSustainStyle == SustainStyle::kLine)
            add(static_cast<float>(Centre(3).x) + mSustainWidth, static_cast<float>(Centre(3).y));
        const juce::Point<float> end = Centre(j).toFloat();
        // The last stored pair back in component coordinates: its x without the offset.
        const float xs = mCurveVertices[mCurveVertices.size() - 2] - o;
        const float ys = h - mCurveVertices.back();
        if (v == 0.0f || end.x <= xs)
        {
            add(end.x, end.y);
            continue;
        }
        const float span = end.x - xs;
        const int n = static_cast<int>(span);
        const float target = std::clamp(h - mRoleValues[kFeedbackValue], std::min(ys, end.y), std::max(ys, end.y));
        float yPrevious = ys;
        for (int k = 1; k <= n; ++k)
        {
            const float y = ys + Shape(static_cast<float>(k) / span, v) * (end.y - ys);
            if (j == phasePoint && (target - y >= 0.0f) != (target - yPrevious >= 0.0f))
                mFeedbackPosition = {xs + static_cast<float>(k), y};
            add(xs + static_cast<float>(k), y);
            yPrevious = y;
        }
    }
    // The exact dot replaces the column found while sampling. It stays in component coordinates,
    // without the vertices' flip and offset.
    if (dot)
        if (const std::optional<juce::Point<float>> position = GetFeedbackDot())
            mFeedbackPosition = *position;
    mFeedbackPosition = {ADSRDrawFinite(mFeedbackPosition.x), ADSRDrawFinite(mFeedbackPosition.y)};
    // Counted before the padding, so the 128 zeros appended next are in the buffer but are not
    // curve vertices.
    mVertexCount = static_cast<int>(mCurveVertices.size() / 2);
    mCurveVertices.insert(mCurveVertices.end(), 128, 0.0f);
    mGeometryDirty = false;
}

void ADSREnvelope::SetCurveShaderUniforms(uint32_t inProgram)
{
    using namespace juce::gl;
    // glUniform calls act on the current program, while the locations come from inProgram, so the
    // two must be the same. A name the shader does not use gives location -1, which OpenGL
    // ignores.
    const auto location = [inProgram](const char* inName)
    { return glGetUniformLocation(static_cast<GLuint>(inProgram), inName); };
    const auto colour = [&location](const char* inName, juce::Colour inColour)
    {
        glUniform4f(location(inName), inColour.getFloatRed(), inColour.getFloatGreen(), inColour.getFloatBlue(),
                    inColour.getFloatAlpha());
    };
    const int feedback = mFeedbackType != FeedbackType::kNone ? 1 : 0;
    // The mRender fields are filled by RenderOpenGL earlier in the same pass and hold stale values
    // if this runs without it.
    glUniform1f(location("time"), mElapsedRenderTime);
    glUniform1i(location("looped"), 0);
    glUniform1f(location("thickness"), mRenderThickness);
    glUniform1f(location("glow_size"), mRenderGlow);
    glUniform1i(location("fill_under_curve"), 1);
    glUniform1i(location("alpha_fill"), 1);
    glUniform1i(location("bipolar"), 0);
    colour("color", mRenderColour);
    glUniform1i(location("curve_feedback"), feedback);
    glUniform1i(location("fill_feedback"), feedback);
    glUniform1f(location("feedback_width"), mRenderFeedbackWidth);
    glUniform1f(location("feedback_x0"), mFeedbackPosition.x);
    glUniform1f(location("feedback_x1"), mFeedbackPosition.x);
    colour("feedback_color", mFeedbackColour);
    // The enumerator's number goes straight to the shader, so renumbering FeedbackType changes
    // what the shader receives.
    glUniform1i(location("feedback_type"), static_cast<int>(mFeedbackType));
    glUniform1i(location("stereo"), 0);
    glUniform1f(location("margin_bottom"), 1.0f);
}

void ADSREnvelope::RenderOpenGL()
{
    using namespace juce::gl;
    if (mFeedbackType == FeedbackType::kNone)
        return;
    // The vertex list is rebuilt at most once in a pass, however many changes came since the last
    // one, and is reused while nothing has changed.
    if (mGeometryDirty)
        RebuildCurveGeometry();
    const float zoom = ZoomFactor();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    mRenderColour = GetOpenGLCurveColour();
    mRenderThickness = zoom * mLineThickness;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one component pixel with the origin at the bottom left, the system the vertices
    // are stored in.
    glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -10.0, 10.0);
    const auto glColour = [](juce::Colour inColour)
    { glColor4f(inColour.getFloatRed(), inColour.getFloatGreen(), inColour.getFloatBlue(), inColour.getFloatAlpha()); };
    glColour(std::as_const(*this).GetBackground().GetColour());
    glRectf(0.0f, 0.0f, w, h);
    if (mGridColour.getAlpha() != 0)
    {
        for (uint32_t i = 0; i <= mGridX; ++i)
        {
            glColour(GetGridLineColour(static_cast<int>(i)));
            const float x = static_cast<float>(i) * w / static_cast<float>(mGridX);
            glRectf(x, 0.0f, x + 2.0f, h);
        }
        glColour(AlphaTimes(mGridColour, 0.35f));
        for (uint32_t j = 1; j < mGridY; ++j)
        {
            const float y = static_cast<float>(j) * h / static_cast<float>(mGridY);
            glRectf(0.0f, y, w, y + 2.0f);
        }
    }
    RenderContext* context = GetRenderContext();
    // Selected only after the background and grid, which are plain coloured rectangles, and before
    // the program is queried below, so that the query returns the curve shader.
    if (context != nullptr)
        context->SetShader("common/FunctionTracer");
    const int64_t now = NowNanoseconds(mClock);
    // The difference is taken in integers, which keeps its precision, then becomes microseconds
    // and seconds: 16000000 ns adds 0.016.
    mElapsedRenderTime += static_cast<float>(static_cast<double>((now - mLastRenderTime) / 1000) * 0.000001);
    mLastRenderTime = now;
    // A negative width, the default, means a quarter of the component's width; an explicit width
    // is scaled by the zoom.
    mRenderFeedbackWidth = mFeedbackWidth < 0.0f ? w * 0.25f : zoom * mFeedbackWidth;
    mRenderGlow = mDrawGlow ? zoom * 10.0f * 0.6f : 0.0f;
    // Rounded up to whole pixels from whichever reaches further, the glow or the line.
    const int margin = static_cast<int>(std::ceil(std::max(mRenderGlow, mRenderThickness)));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    DrawCurveWithShader(mCurveVertices.data(), mVertexCount, margin, getLocalBounds().toFloat(),
                        [this](GLProgram inProgram) { SetCurveShaderUniforms(inProgram); },
                        static_cast<GLProgram>(program));
    // Puts the default shader back so that later drawing in this context does not go through the
    // curve shader.
    if (context != nullptr)
        context->SetShader("common/Default");
}
} // namespace Talvesk::JuceTalveskLib::Widgets
