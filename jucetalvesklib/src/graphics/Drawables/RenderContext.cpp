/*
 * Carries the state that rendering shares: shader programs by name, the stacks of viewports and
 * scissors, the accumulated transform and an image that receives the frame buffer's pixels.
 * Programs are loaded and compiled on first use, and stay cached until the OpenGL resources are
 * released. Viewports are pushed, applied and popped in nested order, with the two stacks growing
 * and shrinking together. The read-back needs UpdateImageBuffer to have made the image first. The
 * calls that reach OpenGL need its context current on the calling thread.
 */
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"

namespace Talvesk::JuceTalveskLib
{
using namespace juce::gl;

namespace
{
constexpr const char* kCategory = "gui";
const std::string kDefaultShader = "common/Default";

// A stage file's text with its line ends made "\n"; false when the file is missing.
bool LoadShaderStage(const std::string& inName, const std::string& inFileName,
                     juce::String& outCode)
{
    const std::string path = RenderContext::GetShaderFilePath(inName, inFileName);
    const juce::File file{juce::String(path)};
    // The path is empty when the resource lookup failed.
    if (path.empty() || !file.existsAsFile())
    {
        TLOG(kCategory, eLogError,
             "Shader " << inName << ": file " << inFileName << " not found in the resources");
        return false;
    }
    std::string text;
    // The read is given a size limit, and any status other than eRead leaves outCode untouched.
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(path, Platform::kMaxSettingsFileBytes, text);
    if (status != Platform::FileReadStatus::eRead)
    {
        TLOG(kCategory, eLogError,
             "Shader " << inName << ": file " << inFileName << " cannot be read ("
                       << Platform::FileReadStatusText(status) << ")");
        return false;
    }
    // Splitting into lines and joining them again turns "a\r\nb" into "a\nb".
    outCode = juce::StringArray::fromLines(
                  juce::String::fromUTF8(text.data(), static_cast<int>(text.size())))
                  .joinIntoString("\n");
    return true;
}

// The size of the frame buffer bound for reading, empty when it cannot be told.
juce::Rectangle<int> ReadFrameBufferArea(const juce::OpenGLContext* inContext)
{
    GLint framebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    // Binding 0 is the default frame buffer, which has no texture or renderbuffer to ask for a
    // size.
    if (framebuffer == 0)
    {
        // The window's own frame buffer: the target component at the rendering scale.
        const juce::OpenGLContext* context =
            inContext != nullptr ? inContext : juce::OpenGLContext::getCurrentContext();
        const juce::Component* target = context != nullptr ? context->getTargetComponent() : nullptr;
        if (target == nullptr)
            return {};
        const double scale = context->getRenderingScale();
        // A component of 400 x 300 at scale 1.5 gives 600 x 450.
        return {juce::roundToInt(target->getWidth() * scale),
                juce::roundToInt(target->getHeight() * scale)};
    }
    // These starting values stand when nothing is attached: neither branch below runs and the area
    // comes out empty.
    GLint type = GL_NONE;
    GLint object = 0;
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &object);
    GLint width = 0;
    GLint height = 0;
    if (type == GL_TEXTURE)
    {
        // The size can be asked only of the bound texture, so the caller's binding is saved and
        // put back afterwards.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(object));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    else if (type == GL_RENDERBUFFER)
    {
        GLint previous = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(object));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    }
    return {std::max(0, width), std::max(0, height)};
}
} // namespace

RenderContext::RenderContext() = default;

RenderContext::~RenderContext()
{
    // The pixel access goes before the image it points into.
    mPixels.reset();
}

void RenderContext::ApplyTransform(const juce::AffineTransform& inTransform)
{
    // The new transform acts after those already applied: a scale by 2 followed by a shift of 10
    // takes 5 to 20.
    mTransform = mTransform.followedBy(inTransform);
}

std::string RenderContext::GetShaderFilePath(const std::string& inName,
                                             const std::string& inFileName)
{
    const std::string relative = "shaders/" + inName + "/" + inFileName;
    std::string folder;
    // An empty result means the file was not found. Otherwise the folder found is put directly
    // before the relative path, with no separator added.
    if (!Resources::GetInstance()->FindFile(relative, folder, true))
        return {};
    return folder + relative;
}

juce::OpenGLShaderProgram* RenderContext::GetProgram(const std::string& inName)
{
    // A null entry counts as found: a shader that failed is neither loaded nor logged again until
    // the cache is cleared.
    if (const auto found = mPrograms.find(inName); found != mPrograms.end())
        return found->second.get();
    juce::OpenGLShaderProgram* result = nullptr;
    if (const juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext())
    {
        auto program = std::make_unique<juce::OpenGLShaderProgram>(*context);
        juce::String vertex;
        juce::String fragment;
        if (LoadShaderStage(inName, "vertex.glsl", vertex) &&
            LoadShaderStage(inName, "fragment.glsl", fragment))
        {
            // A stage that names its own GLSL version is compiled as written: prefixing another
            // version line would not compile, and the compatibility built-ins it may use exist
            // only under the version it asks for.
            const auto translated = [](const juce::String& inCode, auto inTranslate) {
                return inCode.trimStart().startsWith("#version") ? inCode : inTranslate(inCode);
            };
            const char* failedStep = nullptr;
            // Each step runs only if the one before it succeeded, so the logged error belongs to
            // the first failure.
            if (!program->addVertexShader(
                    translated(vertex, juce::OpenGLHelpers::translateVertexShaderToV3)))
                failedStep = "vertex shader";
            else if (!program->addFragmentShader(
                         translated(fragment, juce::OpenGLHelpers::translateFragmentShaderToV3)))
                failedStep = "fragment shader";
            else if (!program->link())
                failedStep = "link";
            if (failedStep == nullptr)
                result = program.get();
            else
                TLOG(kCategory, eLogError,
                     "Shader " << inName << ": " << failedStep << " failed: "
                               << program->getLastError().trim().toStdString());
        }
        if (result == nullptr)
            program.reset();
        // Moving the owner does not move the program, so result stays valid. Without a current
        // context nothing is stored, and a later call can still succeed.
        mPrograms[inName] = std::move(program);
    }
    else
        TLOG(kCategory, eLogError, "Shader " << inName << ": no current OpenGL context");
    return result;
}

void RenderContext::SetShader(const std::string& inName)
{
    // The name stands for the program in use, so a repeated request costs no OpenGL call. A
    // program bound elsewhere in the meantime is not noticed.
    if (inName.empty() || inName == mCurrentShaderName)
        return;
    if (juce::OpenGLContext::getCurrentContext() == nullptr)
    {
        TLOG(kCategory, eLogError, "Shader " << inName << ": no current OpenGL context");
        return;
    }
    // The default shader means no program at all, and a shader that could not be built ends the
    // same way.
    juce::OpenGLShaderProgram* program = inName == kDefaultShader ? nullptr : GetProgram(inName);
    if (program != nullptr)
        program->use();
    else
        glUseProgram(0);
    // Recorded even when the program failed, so asking for the same name again returns early.
    mCurrentShaderName = inName;
}

void RenderContext::ReleaseOpenGLResources()
{
    // Destroying the programs deletes them in OpenGL, so their context must still be current.
    // Pointers given out by GetProgram end here.
    mPrograms.clear();
    // Without this, SetShader with the previous name would return early and leave the program
    // unbound.
    mCurrentShaderName.clear();
}

void RenderContext::UpdateImageBuffer()
{
    if (!mOpenGLNeeded)
    {
        mPixels.reset();
        mImage = juce::Image();
        return;
    }
    // A component without a size keeps the present image.
    if (mComponent == nullptr || mComponent->getWidth() <= 0 || mComponent->getHeight() <= 0)
        return;
    // Rounded outwards so that no partial pixel is lost: 101 x 50 at scale 1.5 is 151.5 x 75 and
    // needs 152 x 75.
    const juce::Rectangle<int> area =
        mComponent->getLocalBounds().toFloat().transformedBy(
            juce::AffineTransform::scale(mLargestDisplayScale)).getSmallestIntegerContainer();
    // The image grows but does not shrink with the component. One of 800 x 600 also serves 640 x
    // 480, but 640 x 700 needs a new one.
    if (mImage.isValid() && mImage.getWidth() >= area.getWidth() &&
        mImage.getHeight() >= area.getHeight())
        return;
    // The old pixel access points into the old image and goes first.
    mPixels.reset();
    // A software image keeps its pixels in ordinary memory, where glReadPixels can write them
    // directly.
    mImage = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true,
                         juce::SoftwareImageType());
    mPixels = std::make_unique<juce::Image::BitmapData>(mImage,
                                                        juce::Image::BitmapData::readWrite);
}

void RenderContext::ReadBackImage()
{
    if (!mImage.isValid() || mPixels == nullptr)
        return;
    // Limited to what both hold: an image of 800 x 600 and a frame buffer of 640 x 600 read 640 x
    // 600.
    const juce::Rectangle<int> area =
        mImage.getBounds().getIntersection(ReadFrameBufferArea(mOpenGLContext));
    // The part outside the read area would otherwise keep the pixels of an earlier frame.
    if (area != mImage.getBounds())
        mImage.clear(mImage.getBounds());
    if (area.isEmpty())
        return;
    // Rows are as long as the image's, packed without padding whatever the caller left set.
    GLint alignment = 4;
    GLint rowLength = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The row length is counted in pixels: a stride of 400 bytes at 4 bytes per pixel gives 100.
    // It lets a narrower area land in the right place on each image row.
    glPixelStorei(GL_PACK_ROW_LENGTH, mPixels->lineStride / mPixels->pixelStride);
    // OpenGL delivers the lowest row first, so the image's first row holds the bottom of the frame
    // buffer.
    glReadPixels(0, 0, area.getWidth(), area.getHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                 mPixels->data);
    // Pack settings belong to the context, so later reads by other code get back the values they
    // had set.
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
}

juce::Rectangle<int> RenderContext::PushViewport(juce::Rectangle<int> inRect)
{
    // Component units become pixels: (10, 10, 100, 50) at scale 2 is (20, 20, 200, 100).
    const juce::Rectangle<int> scaled =
        inRect.toFloat().transformedBy(juce::AffineTransform::scale(mLargestDisplayScale))
            .toNearestInt();
    // The viewport keeps its full size while the scissor is cut to the one around it, so partly
    // hidden content is clipped and not squeezed.
    mViewports.push_back(scaled);
    // Touching edges give a zero-sized intersection, which draws nothing as well.
    mScissors.push_back(mScissors.empty() ? scaled : scaled.getIntersection(mScissors.back()));
    return scaled;
}

void RenderContext::PushClip(juce::Rectangle<int> inPixels)
{
    // The current viewport is pushed again so that both stacks gain one entry and a single
    // PopViewport undoes the clip. The rectangle is already in pixels and is not scaled.
    mViewports.push_back(mViewports.empty() ? inPixels : mViewports.back());
    mScissors.push_back(mScissors.empty() ? inPixels : inPixels.getIntersection(mScissors.back()));
}

void RenderContext::RequestFrame(juce::Rectangle<int> inRootArea) const
{
    // The requester gets the area to redraw; the fallback asks the context for a repaint and
    // cannot pass the area on.
    if (mFrameRequester)
        mFrameRequester(inRootArea);
    else if (mOpenGLContext != nullptr)
        mOpenGLContext->triggerRepaint();
}

void RenderContext::PopViewport()
{
    // Popping an empty stack does nothing.
    if (!mViewports.empty())
        mViewports.pop_back();
    if (!mScissors.empty())
        mScissors.pop_back();
}

void RenderContext::ApplyViewport() const
{
    // With nothing pushed, the viewport and scissor that OpenGL holds stay in force.
    if (mViewports.empty() || mScissors.empty())
        return;
    const juce::Rectangle<int> scissor = mScissors.back();
    const juce::Rectangle<int> viewport = mViewports.back();
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts y from the lower edge, and the rectangles are passed on without a flip.
    glScissor(scissor.getX(), scissor.getY(), scissor.getWidth(), scissor.getHeight());
    glViewport(viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
}

juce::Rectangle<int> RenderContext::GetViewportTop() const
{
    // An empty rectangle means that nothing is pushed.
    return mViewports.empty() ? juce::Rectangle<int>() : mViewports.back();
}

juce::Rectangle<int> RenderContext::GetScissorTop() const
{
    return mScissors.empty() ? juce::Rectangle<int>() : mScissors.back();
}
} // namespace Talvesk::JuceTalveskLib
