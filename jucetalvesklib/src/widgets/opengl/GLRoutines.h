#pragma once
// The drawing routines every OpenGL display shares. They run on the editor's render thread with
// its context current, use the compatibility profile (immediate-mode quads, client vertex
// arrays, the matrix and attribute stacks), change only the state their description names, and
// leave matrices, viewport and blending to the caller. Shader programs are selected by name
// through the render context; "common/Default" is the fixed pipeline.
//
// Callbacks are taken by value, called exactly once and destroyed before the routine returns.
#include <juce_graphics/juce_graphics.h>
#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/widgets/opengl/GLGeometry.h"

namespace Talvesk::JuceTalveskLib
{
class RenderContext;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
using GLProgram = ::GLuint;

// glColor4f with each 8-bit channel divided by 255.
void SetGLColour(juce::Colour inColour);
// The colour with the alpha byte round(255 x a), a clamped to [0, 1].
juce::Colour WithFloatAlpha(juce::Colour inColour, float inAlpha);

// The band between two arcs of the same centre as inSegments quads, colour A on arc A.
void DrawGradientRing(int inSegments, juce::Point<float> inCentre, float inRadiusA,
                      juce::Colour inColourA, float inRadiusB, juce::Colour inColourB,
                      float inStart, float inEnd);
// A 3-unit band along the polyline, colour A on the line, colour B at the outer edge.
void DrawPolylineFeather(const Polyline& inPoints, juce::Colour inColourA, juce::Colour inColourB);
void DrawEllipseRing(juce::Point<float> inCentre, float inRadiusX, float inRadiusY,
                     juce::Colour inColour, float inThickness);
void FillEllipse(juce::Point<float> inCentre, float inRadiusX, float inRadiusY, juce::Colour inColour);
void FillRectangleGL(juce::Rectangle<float> inArea, juce::Colour inColour);
// A triangle strip of (x, y) pairs in one colour; fewer than two vertices draw nothing.
void DrawTriangleStrip(const VertexArray& inStrip, juce::Colour inColour);

// Runs inDraw limited to the pixels the shape covers an odd number of times (even-odd rule),
// each of them painted at most once. Uses the stencil buffer (one bit is enough) and leaves it
// cleared. Nothing for a null pointer or no vertices.
void DrawClippedToShape(const float* inVertices, int32_t inCount, int32_t inStrideBytes,
                        std::function<void()> inDraw, ::GLenum inMode);
// The polygon as a triangle fan.
void DrawClippedToPolygon(const VertexArray& inPolygon, std::function<void()> inDraw);

// Draws a polyline through the curve program in chunks (PlanCurveChunks). Per chunk it sets
// "segments" (vec2[64]), "nb_segments", "width", "total_width", "offset_x", "height" and "iter",
// calls inUniforms with the program for the caller's own uniforms, and draws one quad over the
// chunk with texture coordinates (0, 0) at its lower left and (1, 1) at its upper right. The
// caller selected the program before and selects "common/Default" after.
void DrawCurveWithShader(const Polyline& inPoints, int32_t inCount, int32_t inMargin,
                         juce::Rectangle<float> inArea, std::function<void(GLProgram)> inUniforms,
                         GLProgram inProgram);
// The same over x, y pairs.
void DrawCurveWithShader(const float* inXY, int32_t inCount, int32_t inMargin,
                         juce::Rectangle<float> inArea, std::function<void(GLProgram)> inUniforms,
                         GLProgram inProgram);

// Runs inDraw with the frame buffer as the target, viewport and scissor on it, identity matrix
// (inDraw projects itself),
// separate blending; clears it first with inClear when given. Everything is restored after.
void RenderIntoFrameBuffer(juce::OpenGLFrameBuffer* inFrameBuffer, std::function<void()> inDraw,
                           std::optional<juce::Colour> inClear = std::nullopt);

// One textured quad over (0, 0, W, H) after multiplying the matrix by ortho(0, W, 0, H, -1, 1);
// texture row 0 at y = 0, or turned half a turn.
void DrawTextureQuad(::GLuint inTexture, juce::Rectangle<int> inArea, bool inRotateHalfTurn,
                     bool inClearFirst);

// Four bands from black at alpha 153 on the edges to transparent inside.
void DrawInnerEdgeShadow(float inWidth, float inHeight, float inSideWidth, float inBandHeight);

// The state of one glow, owned by the component that draws it.
struct GlowBuffers
{
    GlowBuffers() = default;
    ~GlowBuffers();
    GlowBuffers(const GlowBuffers&) = delete;
    GlowBuffers& operator=(const GlowBuffers&) = delete;

    float mSigmaFactor = 8.0f;
    float mGlowMultiplier = 1.0f;
    std::unique_ptr<juce::OpenGLFrameBuffer> mFirst;
    std::unique_ptr<juce::OpenGLFrameBuffer> mSecond;
    juce::Rectangle<float> mLastBounds;
};
// Releases the OpenGL objects of both buffers and deletes them; call with the context current.
void ReleaseGlowBuffers(GlowBuffers& ioGlow);
// Draws inDraw into the first buffer, blurs it along y into the second ("common/ConvoBlurY")
// and composites it along x ("common/ConvoBlurX") over inBounds in the caller's projection.
// inDraw starts from an identity matrix (RenderIntoFrameBuffer): it sets up its own projection
// over the buffer (the bounds' width and height). Nothing without a context.
void DrawWithGlow(GlowBuffers& ioGlow, RenderContext* inContext, juce::Rectangle<float> inBounds,
                  std::function<void()> inDraw);

// The name of an OpenGL error code.
const char* OpenGLErrorName(::GLenum inCode);
// Logs every pending OpenGL error on "gui" at warning level:
// "[OpenGL Error] <code>: <name> at <file>: <line>".
void CheckOpenGLError(const char* inFile, int inLine);
// The same over the codes inRead returns until it returns 0 (at most 64 of them: a broken
// context can report errors for ever).
void LogOpenGLErrors(const std::function<::GLenum()>& inRead, const char* inFile, int inLine);

// Names other parts of the editor use for the same routines.
inline void CheckGLError(const char* inFile, int inLine)
{
    CheckOpenGLError(inFile, inLine);
}
inline void RenderGlow(GlowBuffers& ioGlow, RenderContext* inContext, juce::Rectangle<float> inBounds,
                       std::function<void()> inDraw)
{
    DrawWithGlow(ioGlow, inContext, inBounds, std::move(inDraw));
}
inline void DrawEdgeShadows(float inWidth, float inHeight, float inSideWidth, float inBandHeight)
{
    DrawInnerEdgeShadow(inWidth, inHeight, inSideWidth, inBandHeight);
}
inline void FillEllipseGL(juce::Point<float> inCentre, float inRadiusX, float inRadiusY,
                          juce::uint32 inArgb)
{
    FillEllipse(inCentre, inRadiusX, inRadiusY, juce::Colour(inArgb));
}
inline void DrawTexturedQuad(::GLuint inTexture, juce::Rectangle<int> inArea,
                             bool inFlip, bool inClearFirst)
{
    DrawTextureQuad(inTexture, inArea, inFlip, inClearFirst);
}
inline void DrawPolylineBand(const Polyline& inPoints, juce::Colour inInner, juce::Colour inOuter)
{
    DrawPolylineFeather(inPoints, inInner, inOuter);
}
} // namespace Talvesk::JuceTalveskLib::Widgets

// The OpenGL errors pending at this line, logged with this file's name.
#define KV_CHECK_GL_ERROR()                                                                        \
    ::Talvesk::JuceTalveskLib::Widgets::CheckOpenGLError(                                          \
        ::Talvesk::LogDetail::SourceBaseName(__FILE__), __LINE__)
