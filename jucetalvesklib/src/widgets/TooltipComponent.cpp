/*
 * Places a one-line bubble, or a custom layout in its stead, beside a target component and paints
 * it. SetAnchor takes the target and its offsets, SetCustomTooltip chooses the layout, and
 * ShowRecords fills and sizes the popup from one record. Placement goes through UpdatePosition,
 * which reads the current size, so ShowRecords sets the size before calling it. mOnLeft carries
 * the chosen side from there to Draw, which puts the arrow on the edge facing the target.
 */
#include "jucetalvesklib/src/widgets/TooltipComponent.h"

#include <algorithm>
#include <cmath>

#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/widgets/TooltipSettings.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
TooltipComponent::TooltipComponent(const std::string& inName) : OpenGLRenderedSmartComponent(inName)
{
    // The popup itself lets clicks through to what lies beneath, while its children can still take
    // them.
    setInterceptsMouseClicks(false, true);
    SetRoundedCorners(15);
    // Looked up once, at construction; a marker file created later does not change this instance.
    mTooltipMode = juce::File(juce::String(GetTooltipModeMarkerPath())).existsAsFile();
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
}

std::string TooltipComponent::GetTooltipModeMarkerPath()
{
    return juce::File(juce::String(Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData)))
        .getChildFile("Talvesk")
        .getChildFile("tooltipmode.txt")
        .getFullPathName()
        .toStdString();
}

void TooltipComponent::SetAnchor(DeclarativeUI::SmartComponent* inTarget)
{
    mTarget = inTarget;
    if (inTarget != nullptr)
    {
        const TooltipSettings settings = GetTooltipSettings(*inTarget);
        const float zoom = GetScaleFactor();
        mOffsetXLeft = static_cast<float>(settings.mOffsetXLeft) * zoom;
        mOffsetX = static_cast<float>(settings.mOffsetX) * zoom;
        mOffsetY = static_cast<float>(settings.mOffsetY) * zoom;
        mFixed = settings.mPopupPosition;
        mOnLeft = settings.mOnLeft;
    }
    // The call below still works with the width of the earlier content, so ShowRecords is told to
    // choose the side again once new text has set the width.
    mResetSide = true;
    UpdatePosition();
}

void TooltipComponent::SetCustomTooltip(DeclarativeUI::SmartComponent* inLayout)
{
    if (mCurrent.mLayout != nullptr && mCurrent.mLayout != inLayout)
        mCurrent.mLayout->setVisible(false);
    if (inLayout == nullptr)
    {
        mCurrent = {};
        return;
    }
    const std::string name = inLayout->getName().toStdString();
    auto found = mCustomTooltips.find(name);
    if (found != mCustomTooltips.end())
    {
        mCurrent = found->second;
        mCurrent.mLayout->setVisible(true);
        return;
    }
    // First use of this layout: its two children are looked up by name, for instance
    // osc_param_name and osc_param_value in a layout named osc, and cached. Either may be null,
    // which ShowRecords checks. The entry holds plain pointers and addAndMakeVisible takes no
    // ownership, so the layout must outlive its use here.
    CustomEntry entry;
    entry.mLayout = inLayout;
    entry.mName = inLayout->GetChild(name + "_param_name", true);
    entry.mValue = inLayout->GetChild(name + "_param_value", true);
    inLayout->setVisible(true);
    addAndMakeVisible(inLayout);
    mCustomTooltips.emplace(name, entry);
    mCurrent = entry;
}

void TooltipComponent::ShowRecords(const std::vector<MessageLine>& inRecords)
{
    if (inRecords.empty())
        return;
    const auto shown = std::find_if(inRecords.begin(), inRecords.end(),
                                    [](const MessageLine& inLine) { return inLine.mFlag; });
    const MessageLine& record = shown != inRecords.end() ? *shown : inRecords.front();

    if (mCurrent.mLayout != nullptr)
    {
        setSize(mCurrent.mLayout->getWidth(), mCurrent.mLayout->getHeight());
        if (mCurrent.mName != nullptr)
            mCurrent.mName->SetText(record.mTitle);
        if (mCurrent.mValue != nullptr)
            mCurrent.mValue->SetText(record.mValueText);
        if (mTarget != nullptr)
            mFixed = mTarget->GetPopupPosition();
        UpdatePosition();
        SetText("");
        // Forgetting the text lets the next non-empty plain text pass the equality test below,
        // even if it is the one shown before, and so get its bubble size back.
        mShownText.clear();
        SetBackgroundColour(juce::Colour(0x00FFFFFFu));
        repaint();
        return;
    }

    SetBackgroundColour(mDefaultBackground);
    const juce::Colour colour =
        record.mColour == 0x00FFFFFFu ? mDefaultTextColour : juce::Colour(record.mColour);
    SetTextColour(colour.getARGB());
    std::string text = record.mValueText;
    if (mTooltipMode && !record.mNumberText.empty())
        text += " [" + record.mName + ":" + record.mNumberText + "]";
    if (text == mShownText)
        return;
    const auto h = static_cast<float>(getHeight());
    mBubbleHeight = h;
    mArrowBase = h * 0.33333334f;
    mArrowLength = mArrowBase;
    const float textWidth = std::ceil(
        GetTextDrawable().GetFont().getStringWidthFloat(juce::String::fromUTF8(text.c_str())));
    // With h 30 and text 50 wide, max(60, 21 + 50) + 10 gives 81; a text 10 wide falls back to the
    // minimum, 60 + 10 = 70.
    const auto width =
        static_cast<int>(std::max(2.0f * h, 0.7f * h + textWidth) + mArrowLength);
    setSize(width, getHeight());
    if (mResetSide)
    {
        mOnLeft = false;
        mResetSide = false;
    }
    UpdatePosition();
    SetCornerSize(0.15f * h);
    mShownText = text;
    SetText(text);
    repaint();
}

void TooltipComponent::UpdatePosition()
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const int width = getWidth();
    const int height = getHeight();
    if (HasFixedPosition() && mTarget != nullptr)
    {
        if (mCurrent.mLayout == nullptr)
        {
            const float zoom = GetScaleFactor();
            const juce::Point<int> origin = parent->getLocalPoint(mTarget, juce::Point<int>());
            setTopLeftPosition(origin.x + static_cast<int>(static_cast<float>(mFixed.x) * zoom),
                               origin.y + static_cast<int>(static_cast<float>(mFixed.y) * zoom));
        }
        else
        {
            const juce::Point<int> p = parent->getLocalPoint(mTarget, mFixed);
            const int y = p.y - height / 2;
            const int offsetX = static_cast<int>(mOffsetX);
            int x = p.x + offsetX;
            // No room to the right: with a parent 800 wide, p.x 700, width 120, a target 40 wide
            // and both offsets 1, 821 exceeds 800 and x becomes 700 + 1 - 40 - 120 = 541.
            if (!(parent->getWidth() >= width + offsetX + p.x))
                x = p.x + static_cast<int>(mOffsetXLeft) - mTarget->getWidth() - width;
            setTopLeftPosition(x, y);
        }
        return;
    }
    juce::Point<int> p;
    int tw = 0;
    int th = 0;
    if (mTarget != nullptr)
    {
        p = parent->getLocalPoint(mTarget, juce::Point<int>());
        tw = mTarget->getWidth();
        th = mTarget->getHeight();
    }
    const int y = p.y + static_cast<int>(mOffsetY) + th / 2 - height / 2;
    int x = 0;
    // Once true, mOnLeft keeps this branch until it is reset, so the popup does not jump between
    // sides as its width changes. With a parent of 800, width 90 and offsets of 1, a target at 700
    // that is 40 wide needs 836, so x is 700 - 5 + 1 - 90 = 606; the same target at 100 leaves
    // room and x is 146.
    if (mOnLeft || parent->getWidth() < static_cast<int>(mOffsetX) + width + (p.x + tw + 5))
    {
        mOnLeft = true;
        x = p.x - 5 + static_cast<int>(mOffsetXLeft) - width;
    }
    else
    {
        mOnLeft = mTarget != nullptr && GetTooltipSettings(*mTarget).mOnLeft;
        x = mOnLeft ? p.x + tw + 5 + static_cast<int>(mOffsetXLeft) - width
                    : p.x + tw + 5 + static_cast<int>(mOffsetX);
    }
    setTopLeftPosition(x, y);
}

void TooltipComponent::RenderOpenGL()
{
    // Making the texture needs a current GL context; without one it is put off to a later call.
    if (GetCachedTexture() == nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
        SetCachedTexture(new CachedTexture(*this));
    OpenGLRenderedSmartComponent::RenderOpenGL();
}

void TooltipComponent::Draw(juce::Graphics& ioGraphics)
{
    if (mCurrent.mLayout != nullptr)
    {
        SmartComponent::Draw(ioGraphics);
        return;
    }
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float a = mArrowLength;
    // The body leaves the arrow's width free on the side facing the target. With a bubble height
    // of 30 the arrow spans 10 to 20, its tip at 15.
    const float bodyLeft = mOnLeft ? 0.0f : a;
    const float bodyWidth = w - a;
    juce::Path path;
    if (mOnLeft)
        path.addTriangle(w, mBubbleHeight / 2.0f, w - a, 2.0f * mBubbleHeight / 3.0f, w - a,
                         mBubbleHeight / 3.0f);
    else
        path.addTriangle(0.0f, mBubbleHeight / 2.0f, a, mBubbleHeight / 3.0f, a,
                         2.0f * mBubbleHeight / 3.0f);
    path.addRoundedRectangle(bodyLeft, 0.0f, bodyWidth, h, GetCornerSize());
    if (!path.isEmpty())
    {
        ioGraphics.setColour(mDefaultBackground);
        ioGraphics.fillPath(path);
    }
    const TextDrawable& text = GetTextDrawable();
    ioGraphics.setColour(text.GetTextColour());
    ioGraphics.setFont(text.GetFont());
    ioGraphics.drawText(juce::String::fromUTF8(mShownText.c_str()),
                        juce::Rectangle<float>(bodyLeft, 0.0f, bodyWidth, h),
                        juce::Justification::centred, true);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
