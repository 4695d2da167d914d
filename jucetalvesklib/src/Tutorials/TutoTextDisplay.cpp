/*
 * Shows a list of text and image blocks as a single column, one child component per block, and
 * sets its own height to the sum of what they take. The styles are read once from the node at
 * creation. Each layout discards the children and builds them again from the stored blocks, so
 * wrapping and image heights follow the current width and zoom.
 */
#include "jucetalvesklib/src/Tutorials/TutoTextDisplay.h"

#include <cmath>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
TutoTextDisplay::TutoTextDisplay(const std::string& inName) : SmartComponent(inName) {}

TutoTextDisplay::~TutoTextDisplay() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> TutoTextDisplay::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto display = std::make_unique<TutoTextDisplay>(ioRequest.mTitle);
    ReadTextStyles(ioRequest.mNode, ioRequest.mBuilder.GetShared(), false, display->mStyles);
    ioRequest.mBuildChildren = false;
    return display;
}

// Every child is one of the blocks, made again at the new size.
void TutoTextDisplay::LayoutChildren()
{
    Rebuild();
}

void TutoTextDisplay::Rebuild()
{
    // An empty list leaves children and size untouched. The flag stops the recursion that adding
    // children or the final resize could start through the layout.
    if (mTexts.empty() || mRebuilding)
        return;
    const juce::ScopedValueSetter<bool> guard(mRebuilding, true);
    const float zoom = GetZoom();
    const int32_t width = getWidth();
    int32_t y = 0;
    ClearChildren();
    for (size_t i = 0; i < mTexts.size(); ++i)
    {
        const TutoText& text = mTexts[i];
        // A style value outside the table throws here, before the child is created.
        const TutoTextStyleSettings& style = mStyles.at(static_cast<size_t>(text.mStyle));
        // The index keeps names distinct when several blocks share a style.
        auto* child = new SmartComponent("TutoTextDisplay_" + TextStyleName(text.mStyle) + "_" + std::to_string(i));
        // Attached first: the sizes set below are read against the display's zoom.
        addAndMakeVisible(child);
        AddChild(child);
        child->SetupRenderContext();
        if (text.mStyle == kStyleImage)
        {
            int32_t imageWidth = 0;
            int32_t imageHeight = 0;
            int32_t height = 0;
            // The height keeps the image's proportions: 800 x 400 shown 600 wide gives 300. The
            // width check prevents a division by zero. On failure the height stays 0, so the next
            // block starts at the same position.
            if (child->SetAndLoadImage("bg-image", "bitmap/tutorials/" + text.mText) &&
                child->GetImageSize("bg-image", imageWidth, imageHeight) && imageWidth > 0)
                height = static_cast<int32_t>(static_cast<double>(imageHeight) * width / imageWidth);
            else
                TLOG_AT("gui", eLogError, "Tutorials - image not found bitmap/tutorials/" << text.mText);
            child->setBounds(0, y, width, height);
            y += height;
        }
        else
        {
            // Measured with the zoomed font against the real width, so the result is already in
            // pixels and is not scaled again.
            const juce::Font font = style.mFont.withHeight(style.mFontSize * zoom);
            const auto height = static_cast<int32_t>(MeasureTextHeight(
                juce::String(text.mText), font, static_cast<float>(width), juce::Justification::horizontallyJustified));
            child->SetText(text.mText);
            TextDrawable& drawable = child->GetTextDrawable();
            drawable.SetBaseFont(style.mFont);
            drawable.SetFontSize(style.mFontSize * zoom);
            drawable.SetJustification(juce::Justification::horizontallyJustified);
            drawable.SetFitMode(1);
            drawable.SetTextColour(style.mColour);
            drawable.SetCaseMode(style.mUpperCase != 0 ? TextDrawable::kCaseUpper : TextDrawable::kCaseAsWritten);
            child->setBounds(0, y, width, height);
            // Spacing follows each text block, including the last, and is cut to whole pixels: 5
            // at zoom 1.5 adds 7. Images add none.
            y += static_cast<int32_t>(std::trunc(zoom * style.mSpacing)) + height;
        }
    }
    setSize(width, y);
}
} // namespace Talvesk::JuceTalveskLib::Tutorials
