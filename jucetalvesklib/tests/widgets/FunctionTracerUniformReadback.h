#pragma once
// The uniforms the "common/FunctionTracer" program holds, read back from the GPU, for the GL
// tests of the editors that draw their curve with it.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <juce_opengl/juce_opengl.h>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
struct FunctionTracerUniformValues
{
    // 0 when the program did not build.
    GLuint mProgram = 0;
    std::map<std::string, float> mFloats;
    std::map<std::string, int> mInts;
    std::map<std::string, std::array<float, 4>> mColours;
    // The uniforms the program has no location for.
    std::vector<std::string> mMissing;
};

// Call on the render thread; the default program is bound again after.
inline FunctionTracerUniformValues ReadFunctionTracerUniforms(RenderContext& ioContext)
{
    using namespace juce::gl;
    FunctionTracerUniformValues values;
    ioContext.SetShader("common/FunctionTracer");
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0)
    {
        const auto p = static_cast<GLuint>(program);
        values.mProgram = p;
        const auto location = [&](const char* inName)
        {
            const GLint at = glGetUniformLocation(p, inName);
            if (at < 0)
                values.mMissing.emplace_back(inName);
            return at;
        };
        for (const char* name : {"time", "thickness", "glow_size", "feedback_width", "feedback_x0", "feedback_x1",
                                 "margin_bottom"})
            glGetUniformfv(p, location(name), &values.mFloats[name]);
        for (const char* name : {"looped", "fill_under_curve", "alpha_fill", "bipolar", "curve_feedback",
                                 "fill_feedback", "feedback_type", "stereo"})
            glGetUniformiv(p, location(name), &values.mInts[name]);
        for (const char* name : {"color", "feedback_color"})
            glGetUniformfv(p, location(name), values.mColours[name].data());
    }
    ioContext.SetShader("common/Default");
    return values;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
