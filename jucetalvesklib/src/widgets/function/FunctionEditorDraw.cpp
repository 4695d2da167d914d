// The function editor's drawing: the grid in the ordinary painting, the sustain line or loop
// region over the children, the curve through the curve program in the OpenGL frame, and the
// pen cursor of the draw mode.
#include <algorithm>
#include <cmath>

#include "basictools/math/function/FunctionDrawing.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/function/FunctionEditor.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The colour with its alpha times inFactor, rounded, at most 255.
juce::Colour FunctionEditorAlphaTimes(juce::Colour inColour, float inFactor)
{
    // Rounding before the cast keeps the nearest step: an alpha of 101 times 0.35 is 35.35 and
    // becomes 35. The cap has to come before the cast, because converting a float above 255 to
    // uint8 is undefined. There is no lower clamp, so the factor must be zero or more.
    const float alpha = std::round(static_cast<float>(inColour.getAlpha()) * inFactor);
    return inColour.withAlpha(static_cast<juce::uint8>(std::min(alpha, 255.0f)));
}

// The channels scaled to 0..1 in the order red, green, blue, alpha, which is the order the colour
// uniforms are uploaded in. The alpha is not multiplied into the other three.
std::array<float, 4> FunctionEditorChannels(juce::Colour inColour)
{
    return {static_cast<float>(inColour.getRed()) / 255.0f, static_cast<float>(inColour.getGreen()) / 255.0f,
            static_cast<float>(inColour.getBlue()) / 255.0f, static_cast<float>(inColour.getAlpha()) / 255.0f};
}
} // namespace

// The grid colour with an alpha that the model derives from the line's index and the column count,
// so the vertical lines need not be equally strong.
juce::Colour FunctionEditor::GridLineColour(uint32_t inIndex) const
{
    return mGridColour.withAlpha(FunctionModel::GridLineAlpha(mGridColour.getAlpha(), mGridColumns, inIndex));
}

void FunctionEditor::Draw(juce::Graphics& ioGraphics)
{
    // The base class paints first, so the grid lies on top of whatever it draws.
    SmartComponent::Draw(ioGraphics);
    const float m = mPoints.mMargin;
    const float w = mPoints.UsableWidth();
    const float h = mPoints.UsableHeight();
    const uint32_t columns = mGridColumns;
    // The loop includes both ends, so 4 columns give 5 lines; with a margin of 10 and a usable
    // width of 400 they stand at 10, 110, 210, 310 and 410. The second condition keeps a column
    // count of 0 from reaching the division below.
    for (uint32_t i = 0; i <= columns && columns > 0; ++i)
    {
        ioGraphics.setColour(GridLineColour(i));
        const float x = static_cast<float>(i) * w / static_cast<float>(columns) + m;
        // An outline 1 pixel thick around a rectangle 2 pixels wide leaves no gap inside, so this
        // draws a solid 2-pixel line.
        ioGraphics.drawRect(x, m, 2.0f, h, 1.0f);
    }
    ioGraphics.drawRect(m, m, w, 2.0f, 1.0f);
    ioGraphics.drawRect(m, h + m, w, 2.0f, 1.0f);
    if (mBipolar)
        ioGraphics.drawRect(m, h / 2.0f + m, w, 2.0f, 1.0f);
    ioGraphics.setColour(FunctionEditorAlphaTimes(mGridColour, 0.35f));
    // Starts at 1 and stops before mGridRows because the top and bottom edges are already drawn at
    // full strength. With 4 rows, a usable height of 200 and a margin of 10 the lines are at 60,
    // 110 and 160; 0 or 1 rows draw none.
    for (uint32_t j = 1; j < mGridRows; ++j)
    {
        const float y = static_cast<float>(j) * h / static_cast<float>(mGridRows) + m;
        ioGraphics.drawRect(m, y, w, 2.0f, 1.0f);
    }
}

// The function mode decides what appears: one line at the second pin for an envelope, a filled
// region between both pins for a loopable envelope, and nothing of its own in the other modes.
void FunctionEditor::DrawOverChildren(juce::Graphics& ioGraphics)
{
    SmartComponent::DrawOverChildren(ioGraphics);
    const float m = mPoints.mMargin;
    const int32_t mode = mEditing.GetFunctionMode();
    if (mode == FunctionModel::FunctionEditing::kEnvelope)
    {
        // drawLine centres its stroke on x, so the line is moved left by half its width, but by at
        // least 1 pixel. A pin at 100 with a margin of 10 and a line width of 4 gives 108.
        const float x = static_cast<float>(mPins[1]->getX()) + m - std::max(mPinLineWidth / 2.0f, 1.0f);
        ioGraphics.setColour(mPinColour);
        ioGraphics.drawLine(x, m, x, static_cast<float>(getHeight()) - m, mPinLineWidth);
        return;
    }
    if (mode != FunctionModel::FunctionEditing::kLoopableEnvelope)
        return;
    // The loop region between the pins over the usable height, offset to the pins' middle.
    const auto height = static_cast<float>(static_cast<int>(mPoints.UsableHeight()));
    // Centres the pin's height in the doubled margin and drops the fraction: a margin of 10 and a
    // pin height of 12 give 4.
    const auto offset = static_cast<float>(static_cast<int>((2.0f * m - static_cast<float>(mPins[0]->getHeight())) / 2.0f));
    const float side = static_cast<float>(PinSide());
    const float x0 = static_cast<float>(mPins[0]->getX());
    // The region ends at the right edge of the second pin. The maximum keeps its width from going
    // negative if that edge lies left of the first pin.
    const float x1 = std::max(x0, static_cast<float>(mPins[1]->getX()) + side);
    ioGraphics.setColour(mLoopColour);
    // The fill begins half a pin side below the top of the two lines and ends level with them, at
    // offset + side / 2 + height.
    ioGraphics.fillRect(x0, offset + side / 2.0f, x1 - x0, height);
    ioGraphics.setColour(mPinColour);
    ioGraphics.drawLine(x0, offset, x0, offset + height + side / 2.0f, mPinLineWidth);
    ioGraphics.drawLine(x1, offset, x1, offset + height + side / 2.0f, mPinLineWidth);
}

// ---- OpenGL --------------------------------------------------------------------------------

FunctionTracerUniforms FunctionEditor::MakeUniforms(const FunctionModel::FunctionPoints& inPoints, float inZoom,
                                                    float inTime) const
{
    // Works on the points passed in, not on mPoints, so the render path can hand over its own
    // copy. inZoom turns the sizes in component units into pixels.
    FunctionTracerUniforms u;
    const float width = static_cast<float>(getWidth());
    const float side = inZoom * static_cast<float>(mPointSize) * 0.5f;
    // The x of a feedback square's centre, rounded down to a whole pixel, or 0 when the segment
    // and phase give no square.
    const auto squareX = [&](size_t inWhich)
    {
        const auto square = FunctionModel::FeedbackBounds(inPoints, mFeedbackSegment[inWhich],
                                                          mFeedbackPhase[inWhich], side);
        if (!square)
            return 0.0f;
        const float left = square->mCentreX - square->mSide / 2.0f;
        return std::floor(left + square->mSide / 2.0f);
    };
    u.mTime = inTime;
    u.mLooped = mEdgeContinuity ? 1 : 0;
    // A zoom of 1 gives 2.4; a zoom of 0.25 would give 0.6 and is raised to 1, so the curve does
    // not thin out below a pixel.
    u.mThickness = std::max(inZoom * 3.0f * 0.8f, 1.0f);
    u.mGlowSize = inZoom * 10.0f * 0.6f;
    u.mBipolar = mRenderBipolar ? 1 : 0;
    u.mColour = FunctionEditorChannels(mRenderCurveColour);
    // A first feedback segment of 0 turns the feedback off for both the curve and the fill,
    // whatever the second channel holds.
    u.mCurveFeedback = mFeedbackSegment[0] != 0 ? 1 : 0;
    u.mFillFeedback = u.mCurveFeedback;
    // A negative width means automatic: a tenth of the component's width, not multiplied by the
    // zoom. Other widths do follow the zoom, so 5 at zoom 2 becomes 10. Both have a floor of 1.
    u.mFeedbackWidth = mFeedbackWidth < 0.0f ? std::max(width * 0.1f, 1.0f) : std::max(inZoom * mFeedbackWidth, 1.0f);
    u.mFeedbackX0 = squareX(0);
    u.mFeedbackX1 = mStereoFeedback ? squareX(1) : 0.0f;
    u.mFeedbackColour = FunctionEditorChannels(mFeedbackColour);
    // The point type goes to the shader as 0, because RenderOpenGL draws those points itself as
    // ellipses after the curve.
    u.mFeedbackType = mFeedbackType == kPoint ? 0 : mFeedbackType;
    u.mStereo = mStereoFeedback ? 1 : 0;
    u.mMarginBottom = inZoom * static_cast<float>(mPointSize) * 0.43f;
    return u;
}

void FunctionEditor::RenderOpenGL()
{
    using namespace juce::gl;
    // Held for the whole frame, so code that changes the render state under this mutex waits until
    // the frame is finished.
    const std::lock_guard<std::mutex> lock(mRenderLock);
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (mCurveDirty)
    {
        mRenderPoints.BuildCurveVertices(width, height, mRenderPoints.mMargin, mMaxTension, mVertices);
        // Two floats make a vertex, so 200 floats count as 100. The count is taken before the
        // padding below, which must not be drawn as part of the curve.
        mVertexCount = static_cast<int32_t>(mVertices.size() / 2);
        // The last chunk's 64-point upload reads past the vertices.
        mVertices.insert(mVertices.end(), 128, 0.0f);
        mCurveDirty = false;
    }
    // Leaves before the clock is read, so the next drawn frame's time step also covers the skipped
    // span.
    if (mVertexCount < 1)
        return;
    RenderContext* context = GetRenderContext();
    if (context != nullptr)
        context->SetShader("common/FunctionTracer");
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts y = 0 at the bottom, the reverse of component coordinates. That is why the selection
    // band and the feedback points below are flipped with height - y.
    glOrtho(0.0, static_cast<double>(width), 0.0, static_cast<double>(height), -static_cast<double>(width),
            static_cast<double>(width));

    const int64_t now = mClock();
    // Reads the clock as nanoseconds: a step of 16,700,000 becomes 16,700 by integer division and
    // then 0.0167 seconds. The conversion runs in double and only the small step is narrowed to
    // float.
    mElapsedTime += static_cast<float>(static_cast<double>((now - mLastFrameTime) / 1000) * 1e-6);
    mLastFrameTime = now;
    const float zoom = GetScaleFactor();
    const FunctionTracerUniforms u = MakeUniforms(mRenderPoints, zoom, mElapsedTime + mTimeOffset);
    if (mUniformRecorder)
        mUniformRecorder(u);
    GLint program = 0;
    // Asked for after SetShader, so the uniform locations are looked up in the program that is
    // bound at this moment.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    DrawCurveWithShader(
        mVertices.data(), mVertexCount, static_cast<int32_t>(std::ceil(u.mGlowSize)), getLocalBounds().toFloat(),
        [&u](GLProgram inProgram)
        {
            // OpenGL returns -1 for a name the program does not use, and the glUniform calls
            // ignore that location.
            const auto at = [inProgram](const char* inName) { return glGetUniformLocation(inProgram, inName); };
            const auto number = [&](const char* inName, float inValue) { glUniform1fv(at(inName), 1, &inValue); };
            const auto integer = [&](const char* inName, int32_t inValue) { glUniform1i(at(inName), inValue); };
            const auto colour = [&](const char* inName, const std::array<float, 4>& inValue)
            { glUniform4f(at(inName), inValue[0], inValue[1], inValue[2], inValue[3]); };
            number("time", u.mTime);
            integer("looped", u.mLooped);
            number("thickness", u.mThickness);
            number("glow_size", u.mGlowSize);
            integer("fill_under_curve", u.mFillUnderCurve);
            integer("alpha_fill", u.mAlphaFill);
            integer("bipolar", u.mBipolar);
            colour("color", u.mColour);
            integer("curve_feedback", u.mCurveFeedback);
            integer("fill_feedback", u.mFillFeedback);
            number("feedback_width", u.mFeedbackWidth);
            number("feedback_x0", u.mFeedbackX0);
            number("feedback_x1", u.mFeedbackX1);
            colour("feedback_color", u.mFeedbackColour);
            integer("feedback_type", u.mFeedbackType);
            integer("stereo", u.mStereo);
            number("margin_bottom", u.mMarginBottom);
        },
        static_cast<GLProgram>(program));
    if (context != nullptr)
        context->SetShader("common/Default");

    const juce::Rectangle<int>& band = mRenderSelectionRect;
    // The band is empty outside a rubber-band drag, since mouseUp resets the selection rectangle.
    if (band.getWidth() > 0 && band.getHeight() > 0)
    {
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        // With a height of 200, a band from y 30 to 80 is drawn from 170 to 120.
        glRectf(static_cast<float>(band.getX()), height - static_cast<float>(band.getY()),
                static_cast<float>(band.getRight()), height - static_cast<float>(band.getBottom()));
    }
    if (mFeedbackType == kPoint)
    {
        const float side = zoom * static_cast<float>(mPointSize) * 0.5f;
        const float radius = zoom * static_cast<float>(mFeedbackPointSize) * 0.5f;
        // The second channel's point is drawn only in stereo, and a channel without a square is
        // skipped.
        for (size_t which = 0; which < (mStereoFeedback ? 2u : 1u); ++which)
            if (const auto square = FunctionModel::FeedbackBounds(mRenderPoints, mFeedbackSegment[which],
                                                                  mFeedbackPhase[which], side))
                FillEllipse({square->mCentreX, height - square->mCentreY}, radius, radius, mRenderCurveColour);
    }
    KV_CHECK_GL_ERROR();
}

// ---- pen cursor ----------------------------------------------------------------------------

void FunctionEditor::BuildPenCursor()
{
    mPenCursorImage = juce::Image(juce::Image::ARGB, kPenCursorSize, kPenCursorSize, true);
    {
        // The enclosing block ends the Graphics before the image goes to the cursor, so the
        // drawing is complete by then.
        juce::Graphics g(mPenCursorImage);
        g.setColour(juce::Colours::black);
        g.setFont(ALookAndFeel::GetInstance()->GetIconFont().withPointHeight(static_cast<float>(kPenCursorSize)));
        g.drawSingleLineText(juce::String::charToString(kPenGlyph), 0, kPenCursorSize);
    }
    // The hot spot is the bottom left pixel of the image.
    mPenCursor = juce::MouseCursor(mPenCursorImage, 0, kPenCursorSize - 1);
    if (mDrawMode != 0)
        UpdateCursor();
}

void FunctionEditor::UpdateCursor()
{
    // Without a valid image the normal cursor stays even in draw mode; BuildPenCursor calls this
    // again once the image exists.
    if (mDrawMode != 0 && mPenCursorImage.isValid())
        setMouseCursor(mPenCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
