#pragma once
// A widget of the OpenGL cases: draws one colour with OpenGL over its whole area and counts its
// drawings.
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>

namespace Talvesk::Test
{
// Draws inColour with OpenGL over its whole area, counting its drawings.
class GlScreen : public JuceTalveskLib::DeclarativeUI::SmartComponent
{
public:
    explicit GlScreen(juce::uint32 inColour) : SmartComponent("Screen"), mColour(inColour) {}
    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override
    {
        using namespace juce::gl;
        const juce::Colour colour(mColour);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), 1.0f);
        glRectf(0.0f, 0.0f, 1.0f, 1.0f);
        ++mDrawn;
    }
    std::atomic<int> mDrawn{0};

private:
    const juce::uint32 mColour;
};
} // namespace Talvesk::Test
