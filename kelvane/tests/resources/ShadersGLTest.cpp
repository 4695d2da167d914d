// The shader programs the editor's OpenGL widgets select, as the bundle ships them, in a real
// context (Mesa on the virtual X server): each stage is GLSL 1.20 and compiles, each program
// links and the render context makes it current, without an OpenGL error.
#include <gtest/gtest.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::Kelvane
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;

const std::filesystem::path kResources =
    std::filesystem::path(BuildPaths::kKelvaneBundle) / "Contents" / "Resources";

// The names the widgets pass to the render context: envelope and shape screens trace curves,
// the feedback tracer has its own, blurable pages blur along x and y, glows blur by
// convolution, cached textures draw through the texture shader, and every pass returns to
// the fixed pipeline.
const std::vector<std::string> kSelectedShaders = {
    "common/Default",      "common/Texture",        "common/BlurX",
    "common/BlurY",        "common/ConvoBlurX",     "common/ConvoBlurY",
    "common/FunctionTracer", "common/FeedbackTracer",
};

// Every shader folder the bundle holds ("<group>/<name>" below "shaders").
std::vector<std::string> ShippedShaders()
{
    std::vector<std::string> names;
    const std::filesystem::path root = kResources / "shaders";
    for (const auto& group : std::filesystem::directory_iterator(root))
        if (group.is_directory())
            for (const auto& shader : std::filesystem::directory_iterator(group.path()))
                if (shader.is_directory())
                    names.push_back(group.path().filename().string() + "/" +
                                    shader.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

juce::String StageText(const std::string& inName, const char* inStage)
{
    return juce::File(juce::String((kResources / "shaders" / inName / inStage).string()))
        .loadFileAsString();
}

class ShadersGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        Resources::GetInstance()->SetResourcesFolder(kResources.string());
    }
    void TearDown() override
    {
        EXPECT_TRUE(mGL.RunOnGLThread([this] { mContext.ReleaseOpenGLResources(); }));
    }

    GLFixture mGL{64, 64};
    JuceTalveskLib::RenderContext mContext;
};

TEST_F(ShadersGLTest, EveryShaderTheWidgetsSelectIsShippedAsGlsl120)
{
    const std::vector<std::string> shipped = ShippedShaders();
    for (const std::string& name : kSelectedShaders)
    {
        EXPECT_TRUE(std::find(shipped.begin(), shipped.end(), name) != shipped.end()) << name;
        for (const char* stage : {"vertex.glsl", "fragment.glsl"})
            EXPECT_TRUE(StageText(name, stage).trimStart().startsWith("#version 120"))
                << name << "/" << stage;
    }
}

TEST_F(ShadersGLTest, EveryShippedShaderCompilesAndLinksUnderMesa)
{
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    const std::vector<std::string> shipped = ShippedShaders();
    ASSERT_FALSE(shipped.empty());
    for (const std::string& name : shipped)
    {
        bool vertex = false;
        bool fragment = false;
        bool linked = false;
        juce::String error;
        GLenum glError = GL_NO_ERROR;
        ASSERT_TRUE(mGL.RunOnGLThread([&] {
            juce::OpenGLShaderProgram program(mGL.Context());
            vertex = program.addVertexShader(StageText(name, "vertex.glsl"));
            fragment = vertex && program.addFragmentShader(StageText(name, "fragment.glsl"));
            linked = fragment && program.link();
            error = program.getLastError();
            glError = glGetError();
            JuceTalveskLib::Widgets::CheckOpenGLError(__FILE__, __LINE__);
        })) << name;
        EXPECT_TRUE(vertex) << name << ": " << error;
        EXPECT_TRUE(fragment) << name << ": " << error;
        EXPECT_TRUE(linked) << name << ": " << error;
        EXPECT_EQ(glError, static_cast<GLenum>(GL_NO_ERROR)) << name;
    }
    EXPECT_TRUE(log.Matching("[OpenGL Error]").empty());
}

TEST_F(ShadersGLTest, TheRenderContextMakesEachSelectedProgramCurrent)
{
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    for (const std::string& name : kSelectedShaders)
    {
        GLint current = -1;
        ASSERT_TRUE(mGL.RunOnGLThread([&] {
            mContext.SetShader(name);
            glGetIntegerv(GL_CURRENT_PROGRAM, &current);
            JuceTalveskLib::Widgets::CheckOpenGLError(__FILE__, __LINE__);
            mContext.SetShader("common/Default");
        })) << name;
        // The default is the fixed pipeline; every other name is a program of its own.
        if (name == "common/Default")
            EXPECT_EQ(current, 0);
        else
            EXPECT_NE(current, 0) << name;
    }
    EXPECT_TRUE(log.Matching("Shader ").empty());
    EXPECT_TRUE(log.Matching("[OpenGL Error]").empty());
}
} // namespace
} // namespace Talvesk::Kelvane
