/*
 * Draws the oscilloscope's column values as a glowing trace with OpenGL, while acquisition and
 * triggering stay in the base class. On each frame RenderOpenGL turns the columns into point lists
 * with BuildScopeGlowGeometry, then paints pairs of those lists as bands whose opacity changes
 * from one edge to the other. The lists of a pair are filled in step, because DrawGradientBand
 * joins their points by index.
 */
#include "jucetalvesklib/src/widgets/scopes/OpenGLOscilloscope.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <juce_opengl/juce_opengl.h>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Quad i: colour A on the first list's points i + 1 and i, colour B on the second's i and i + 1.
void DrawGradientBand(const Polyline& inFirst, juce::uint8 inAlphaA, const Polyline& inSecond, juce::uint8 inAlphaB)
{
    using namespace juce::gl;
    // Four points in each list make three quads; fewer than two make none.
    const size_t count = std::min(inFirst.size(), inSecond.size());
    if (count < 2)
        return;
    const juce::Colour a = juce::Colour(OpenGLOscilloscope::kColour).withAlpha(inAlphaA);
    const juce::Colour b = juce::Colour(OpenGLOscilloscope::kColour).withAlpha(inAlphaB);
    glBegin(GL_QUADS);
    for (size_t i = 0; i + 1 < count; ++i)
    {
        // The current colour applies to the vertices that follow it, so OpenGL blends from A on
        // one edge to B on the other. The four vertices go round the outline; swapping the last
        // two would make the quad cross itself.
        SetGLColour(a);
        glVertex2f(inFirst[i + 1].x, inFirst[i + 1].y);
        glVertex2f(inFirst[i].x, inFirst[i].y);
        SetGLColour(b);
        glVertex2f(inSecond[i].x, inSecond[i].y);
        glVertex2f(inSecond[i + 1].x, inSecond[i + 1].y);
    }
    glEnd();
}
} // namespace

void BuildScopeGlowGeometry(const std::vector<float>& inColumns, int inWidth, int inHeight, float inZoom,
                            float inGlowZoom, ScopeGlowGeometry& outGeometry)
{
    const auto h = static_cast<float>(inHeight / 2);
    // Half-width of the glow: 3.4 at a zoom factor of 1, and never below 1.5, which a factor of
    // 0.4 (1.36) would otherwise give.
    const float f = std::max(3.4f * inGlowZoom, 1.5f);
    // Columns per envelope group: 20 for a width of 300. The minimum of 1 keeps b % s from
    // dividing by zero when the width is under 15.
    const int s = std::max(inWidth / 15, 1);
    const auto column = [&](int inIndex) {
        return inIndex >= 0 && static_cast<size_t>(inIndex) < inColumns.size() ? inColumns[static_cast<size_t>(inIndex)]
                                                                               : 0.f;
    };
    const auto yOf = [&](int inIndex) { return h + h * column(inIndex) * inZoom; };
    ScopeGlowGeometry& g = outGeometry;
    const auto start = [](Polyline& ioList, float inY) {
        ioList.clear();
        ioList.push_back({0.f, inY});
    };
    start(g.mEnvelopeTop, h + 0.3f * h);
    start(g.mEnvelopeBottom, h - 0.3f * h);
    start(g.mEnvelopeMiddle, h);
    start(g.mBandTop, h + 0.1f * h);
    start(g.mBandBottom, h - 0.1f * h);
    start(g.mGlowTop, h + f);
    start(g.mGlowBottom, h - f);
    start(g.mTrace, h);
    float low = h;
    float high = h;
    for (int b = 1; b <= inWidth - 2; ++b)
    {
        const float y = yOf(b);
        const float n = yOf(b + 1) - y;
        const auto x = static_cast<float>(b);
        g.mBandTop.push_back({x, y + 0.1f * h});
        g.mBandBottom.push_back({x, y - 0.1f * h});
        g.mTrace.push_back({x, y});
        // Scales the normal (-n, 1) of the local slope to length 1, so the glow keeps its
        // thickness on steep parts. With f = 3.4, a flat trace moves the point by (0, 3.4) and a
        // slope of 1 by about (-2.4, 2.4).
        const float q = 1.f / std::sqrt(n * n + 1.f);
        g.mGlowTop.push_back({x - n * q * f, y + q * f});
        g.mGlowBottom.push_back({x + n * q * f, y - q * f});
        low = std::min(low, y);
        high = std::max(high, y);
        // Closes a group on its last column and places its point near the middle: with s = 20,
        // column 19 closes a group drawn at x = 9. Top and bottom follow the group's extremes, the
        // middle list the value at that column.
        if (b % s == s - 1)
        {
            const int at = b - s / 2;
            const auto ax = static_cast<float>(at);
            g.mEnvelopeTop.push_back({ax, high + 0.3f * h});
            g.mEnvelopeBottom.push_back({ax, low - 0.3f * h});
            g.mEnvelopeMiddle.push_back({ax, yOf(at)});
            // The next group starts from this column's value, so neighbouring groups share it and
            // the envelope has no gap.
            low = y;
            high = y;
        }
    }
    // The last point takes in the columns after the last full group. At a width of 300 the 14th
    // group closes at column 279, and columns 280 to 298 count only here.
    const auto last = static_cast<float>(inWidth - 1);
    g.mEnvelopeTop.push_back({last, high + 0.3f * h});
    g.mEnvelopeBottom.push_back({last, low - 0.3f * h});
    g.mEnvelopeMiddle.push_back({last, (high + low) / 2.f});
}

OpenGLOscilloscope::~OpenGLOscilloscope() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> OpenGLOscilloscope::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return CreateFrom(ioRequest,
                      [](DeclarativeUI::WidgetRequest& ioNode,
                         const std::vector<int32_t>& inIds) -> std::unique_ptr<Oscilloscope>
                      { return std::make_unique<OpenGLOscilloscope>(ioNode.mTitle, &ioNode.mBuilder, inIds); });
}

void OpenGLOscilloscope::Draw(juce::Graphics& ioGraphics)
{
    // Goes past Oscilloscope::Draw, which would add the text and the 2D path.
    SmartComponent::Draw(ioGraphics);
}

void OpenGLOscilloscope::RenderOpenGL()
{
    using namespace juce::gl;
    RenderContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    GuardUi("OpenGLOscilloscope render", [&] {
        const int w = getWidth();
        const int h = getHeight();
        // One unit per pixel with y upwards, as the geometry expects. glOrtho multiplies the
        // current matrix and does not replace it.
        glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -10.0, 10.0);
        // mGeometry is kept between frames so that its lists, cleared on each build, can reuse
        // their memory.
        BuildScopeGlowGeometry(GetColumns(), w, h, GetZoom(), context->mZoom, mGeometry);
        const ScopeGlowGeometry& g = mGeometry;
        // 0.08 x 255 = 20.4, 0.2 x 255 = 51, 0.05 x 255 = 12.75, rounded.
        DrawGradientBand(g.mEnvelopeTop, 0, g.mEnvelopeMiddle, 20);
        DrawGradientBand(g.mEnvelopeBottom, 0, g.mEnvelopeMiddle, 20);
        DrawGradientBand(g.mBandTop, 0, g.mTrace, 51);
        DrawGradientBand(g.mBandBottom, 0, g.mTrace, 51);
        // Painted last, so the trace, opaque along its centre, lies over the fainter envelope and
        // band.
        DrawGradientBand(g.mGlowTop, 13, g.mTrace, 255);
        DrawGradientBand(g.mGlowBottom, 13, g.mTrace, 255);
    });
}

bool RegisterOpenGLScopeWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"opengl_oscilloscope", {}, 0, &OpenGLOscilloscope::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
