/*
 * Shows a page as a blurred picture of itself during a slide, and passes an OpenGL context on to a
 * subtree attached late. A blur step only stores the mode, the amount and a request for a picture.
 * The next refresh or the next OpenGL frame, whichever comes first, takes the picture, and frames
 * then upload it once and draw it until EndBlur. The adapter at the end draws nothing itself.
 */
#include "jucetalvesklib/src/widgets/opengl/BlurableComponent.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using namespace juce::gl;

namespace
{
constexpr const char* kBlurX = "common/BlurX";
constexpr const char* kBlurY = "common/BlurY";
constexpr const char* kDefaultShader = "common/Default";

// glUniform1f acts on the program in use, so inProgram must be the current one. A name that is not
// an active uniform gives location -1 and is skipped.
void SetUniform(GLint inProgram, const char* inName, float inValue)
{
    const GLint location = glGetUniformLocation(static_cast<GLuint>(inProgram), inName);
    if (location >= 0)
        glUniform1f(location, inValue);
}
} // namespace

BlurableComponent::BlurableComponent(const std::string& inName) : SmartComponent(inName) {}

BlurableComponent::~BlurableComponent() = default;

std::unique_ptr<UI::SmartComponent> BlurableComponent::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<BlurableComponent>(ioRequest.mTitle);
}

void BlurableComponent::SetMotionBlur(float inDelta, bool inHorizontal)
{
    // Only the first step of a blur saves the click flags: a later one would save the false, false
    // set here, and EndBlur would then leave the page without clicks.
    if (mBlurMode.load() == kNone)
    {
        mTextureReady = false;
        mSnapshotPending = true;
        bool childClicks = true;
        bool ownClicks = true;
        getInterceptsMouseClicks(ownClicks, childClicks);
        mSavedInterceptsClicks = ownClicks;
        mSavedAllowsChildClicks = childClicks;
        setInterceptsMouseClicks(false, false);
    }
    // Stored after the two flags above, so a frame that sees the blur start also sees that its
    // picture is due and does not draw the previous one.
    mBlurMode = inHorizontal ? kHorizontal : kVertical;
    const float size = static_cast<float>(inHorizontal ? getWidth() : getHeight());
    // With kStrength 0.04, a step of 0.1 on a page 500 pixels wide gives 0.1 * 0.04 * 500 = 2,
    // which reaches the shader as a blurSize of 3.
    const float amount = inDelta * kStrength * size;
    if (amount != mBlurAmount.load())
        mBlurAmount = amount;
    TriggerOpenGLRepaint();
}

void BlurableComponent::EndBlur()
{
    setInterceptsMouseClicks(mSavedInterceptsClicks, mSavedAllowsChildClicks);
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (UI::SmartComponent* child = GetChildAt(i))
            child->setVisible(true);
    mBlurMode = kNone;
}

void BlurableComponent::TakeSnapshot()
{
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(localPointToGlobal(juce::Point<int>()));
    const float scale = display != nullptr ? static_cast<float>(display->scale) : 1.0f;
    // The picture is in physical pixels: a 400 by 300 page on a display of scale 2 gives 800 by
    // 600. An empty page leaves a null image, which RenderOpenGL does not draw.
    mSnapshot = getWidth() > 0 && getHeight() > 0 ? createComponentSnapshot(getLocalBounds(), true, scale)
                                                  : juce::Image();
    mSnapshotPending = false;
    // Hidden only after the snapshot, which would otherwise lack them.
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (UI::SmartComponent* child = GetChildAt(i))
            child->setVisible(false);
}

void BlurableComponent::RefreshBufferedImage()
{
    if (mSnapshotPending.load())
        TakeSnapshot();
    SmartComponent::RefreshBufferedImage();
}

bool BlurableComponent::NeedsOpenGLRendering() const
{
    // A running blur draws itself, whatever its children are.
    if (mBlurMode.load() != kNone)
        return true;
    // The page itself is drawn through OpenGL; with children, theirs is the answer.
    if (GetChildCount() == 0)
        return true;
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (const UI::SmartComponent* child = GetChildAt(i); child != nullptr && child->NeedsOpenGLRendering())
            return true;
    return false;
}

void BlurableComponent::RenderOpenGL()
{
    // The render pass holds the message-manager lock: the snapshot of the content is taken here
    // when no refresh of the tree took it before.
    if (mSnapshotPending.load() && juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
        TakeSnapshot();
    RenderContext* context = GetRenderContext();
    // Read once, so the shader and its uniform match even if the message thread changes the mode
    // during the frame.
    const int mode = mBlurMode.load();
    if (mSnapshotPending.load() || context == nullptr || mode == kNone || !mSnapshot.isValid())
        return;
    if (!mTextureReady.load())
    {
        mSnapshotTexture.loadImage(mSnapshot);
        mTextureReady = true;
    }
    context->SetShader(mode == kHorizontal ? kBlurX : kBlurY);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0)
    {
        if (mode == kHorizontal)
            SetUniform(program, "width", static_cast<float>(getWidth()));
        else
            SetUniform(program, "height", static_cast<float>(getHeight()));
        const GLint texture = glGetUniformLocation(static_cast<GLuint>(program), "texture0");
        if (texture >= 0)
            glUniform1i(texture, 0);
        SetUniform(program, "blurSize", mBlurAmount.load() + 1.0f);
        SetUniform(program, "bloom", 1.0f);
    }
    DrawSnapshotQuad();
    context->SetShader(kDefaultShader);
}

void BlurableComponent::DrawSnapshotQuad() const
{
    // The viewport is the component's area: the quad fills it in normalised coordinates. The
    // texture holds the image top row first.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mSnapshotTexture.getTextureID());
    // Identity matrices put the corners at -1 and 1 on the viewport's edges; the previous matrices
    // are pushed here and popped after the quad.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void BlurableComponent::OpenGLContextClosing()
{
    // The texture belongs to the closing context and must be released while that still exists.
    // mSnapshot stays, so a running blur can go on in a new context.
    mSnapshotTexture.release();
    // A new context needs the snapshot uploaded again.
    mTextureReady = false;
    SmartComponent::OpenGLContextClosing();
}

// ---- the engine slot's root --------------------------------------------------------------------

void BaseViewOpenGLAdapter::OpenGLContextCreated()
{
    mContextCreatedSeen = true;
    SmartComponent::OpenGLContextCreated();
}

// A component attached after the context was created may have missed the notification, so its
// first frame makes the call; the flag set there keeps later frames from repeating it.
void BaseViewOpenGLAdapter::RenderOpenGL()
{
    if (!mContextCreatedSeen.load())
        OpenGLContextCreated();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
