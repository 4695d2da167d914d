#pragma once
// "opengl_oscilloscope": the oscilloscope's acquisition drawn in the editor's OpenGL pass as a
// glowing trace inside a soft band, over an envelope decimated to about 15 groups of columns.
// The frame reads the column values under the render rule every OpenGL display follows (the
// message-manager lock), so a tick never rewrites them mid-frame.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/opengl/GLGeometry.h"
#include "jucetalvesklib/src/widgets/scopes/Oscilloscope.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// The eight point lists of one frame, y upwards; each starts at x = 0.
struct ScopeGlowGeometry
{
    Polyline mEnvelopeTop;
    Polyline mEnvelopeBottom;
    Polyline mEnvelopeMiddle;
    Polyline mBandTop;
    Polyline mBandBottom;
    Polyline mGlowTop;
    Polyline mGlowBottom;
    Polyline mTrace;
};

// inColumns: one value per pixel column (missing columns read 0); inGlowZoom: the render
// context's zoom factor.
void BuildScopeGlowGeometry(const std::vector<float>& inColumns, int inWidth, int inHeight, float inZoom,
                            float inGlowZoom, ScopeGlowGeometry& outGeometry);

class OpenGLOscilloscope : public Oscilloscope
{
public:
    static constexpr juce::uint32 kColour = 0xff46ffc6u;

    using Oscilloscope::Oscilloscope;
    ~OpenGLOscilloscope() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    bool NeedsOpenGLRendering() const override { return true; }
    // Only the component's background: the trace is drawn by OpenGL.
    void Draw(juce::Graphics& ioGraphics) override;
    void RenderOpenGL() override;

    const ScopeGlowGeometry& GetGeometry() const { return mGeometry; }

private:
    ScopeGlowGeometry mGeometry;
};

bool RegisterOpenGLScopeWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
