/*
 * Two families of helpers live here and hold no state between calls. The text readers feed on each
 * other: FrameCountFromFileName cuts a file name down to its last part and hands that to
 * LeadingDecimal, which forgives trailing text, while WholeDecimal rejects it. The painters use an
 * image either as pixels, when StripFrame cuts out one frame, or as a stencil whose alpha is
 * filled with a colour.
 */
#include "jucetalvesklib/src/widgets/WidgetImages.h"

#include <cctype>
#include <limits>
#include <utility>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
std::optional<int32_t> FrameCountFromFileName(const std::string& inPath)
{
    const size_t slash = inPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? inPath : inPath.substr(slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    const size_t underscore = name.rfind('_');
    const std::string tail = underscore == std::string::npos ? name : name.substr(underscore + 1);
    if (tail.empty() || std::isdigit(static_cast<unsigned char>(tail.front())) == 0)
        return std::nullopt;
    return LeadingDecimal(tail);
}

int32_t LeadingDecimal(std::string_view inText)
{
    size_t i = 0;
    while (i < inText.size() && std::isspace(static_cast<unsigned char>(inText[i])) != 0)
        ++i;
    bool negative = false;
    if (i < inText.size() && (inText[i] == '-' || inText[i] == '+'))
        negative = inText[i++] == '-';
    int64_t value = 0;
    for (; i < inText.size() && std::isdigit(static_cast<unsigned char>(inText[i])) != 0; ++i)
    {
        value = value * 10 + (inText[i] - '0');
        // Stopping at the first value past the int range also keeps the 64-bit sum from
        // overflowing on a long run of digits.
        if (value > std::numeric_limits<int32_t>::max())
            return negative ? std::numeric_limits<int32_t>::min()
                            : std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(negative ? -value : value);
}

std::optional<int32_t> WholeDecimal(std::string_view inText)
{
    size_t i = 0;
    if (i < inText.size() && (inText[i] == '-' || inText[i] == '+'))
        ++i;
    // Empty text and a lone sign both end here, so front() below has a character to read.
    if (i == inText.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < inText.size(); ++i)
    {
        if (std::isdigit(static_cast<unsigned char>(inText[i])) == 0)
            return std::nullopt;
        value = value * 10 + (inText[i] - '0');
        // One more than the int maximum is let through for now, because "-2147483648" is valid;
        // the range test after the sign is applied rejects the same digits without a minus.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (inText.front() == '-')
        value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

juce::Image StripFrame(const juce::Image& inStrip, int32_t inCount, int32_t inIndex)
{
    if (!inStrip.isValid())
        return {};
    if (inCount < 2)
        return inStrip;
    if (inIndex < 1 || inIndex > inCount)
        return {};
    // The division rounds down: a strip 100 high with 3 frames gives frames of 33, frame 3 starts
    // at 66 and the last row is left out. More frames than rows gives 0 and an invalid image.
    const int32_t height = inStrip.getHeight() / inCount;
    if (height <= 0)
        return {};
    return inStrip.getClippedImage({0, (inIndex - 1) * height, inStrip.getWidth(), height});
}

void DrawSilhouette(juce::Graphics& ioGraphics, const juce::Image& inImage,
                    juce::Rectangle<float> inArea, juce::Colour inColour)
{
    ioGraphics.setColour(inColour);
    // The final true makes JUCE fill the image's alpha with the current colour instead of drawing
    // its own pixels.
    ioGraphics.drawImage(inImage, inArea, juce::RectanglePlacement::stretchToFit, true);
}

bool FillThroughVisibleImage(juce::Graphics& ioGraphics, const juce::Image& inImage,
                             juce::Rectangle<float> inArea)
{
    if (IsImageFullyTransparent(inImage))
        return false;
    ioGraphics.drawImage(inImage, inArea, juce::RectanglePlacement::stretchToFit, true);
    return true;
}

juce::Colour ActiveHoverColour(DeclarativeUI::SmartComponent& ioComponent)
{
    const juce::Component* parent = ioComponent.getParentComponent();
    // The repaint flag is tested first, so a component without it is not asked for its hover look.
    // The pointer over a child counts as over the component.
    if (!ioComponent.GetRepaintsOnMouseActivity() || !ioComponent.isEnabled() ||
        (parent != nullptr && !parent->isEnabled()) || !ioComponent.isMouseOver(true))
        return juce::Colour(0x00000000u);
    return std::as_const(ioComponent.GetHoverDrawable()).GetBackground().GetColour();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
