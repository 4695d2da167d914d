/*
 * Strokes a path several times at low opacity with falling widths, then once in full colour, so
 * the overlapping layers read as a glow around a crisp line.
 */
#include "jucetalvesklib/src/widgets/curves/GlowingPath.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void DrawGlowingPath(juce::Graphics& ioGraphics, const juce::Path& inPath, float inThickness,
                     float inGlowWidth, juce::Colour inColour)
{
    constexpr int kLayers = 4;
    for (int layer = kLayers; layer >= 1; --layer)
    {
        // The widest layer comes first: thickness 3 with glow width 24 gives 24, 18.75, 13.5 and
        // 8.25.
        const float width = inThickness + (inGlowWidth - inThickness) * static_cast<float>(layer) / kLayers;
        ioGraphics.setColour(inColour.withMultipliedAlpha(0.12f));
        ioGraphics.strokePath(inPath, juce::PathStrokeType(width, juce::PathStrokeType::curved,
                                                           juce::PathStrokeType::rounded));
    }
    ioGraphics.setColour(inColour);
    ioGraphics.strokePath(inPath, juce::PathStrokeType(inThickness, juce::PathStrokeType::mitered,
                                                       juce::PathStrokeType::butt));
}
} // namespace Talvesk::JuceTalveskLib::Widgets
