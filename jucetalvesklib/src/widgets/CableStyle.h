#pragma once
// The component that draws one cable as a shaded tube: a few strokes of the cable's path, each
// narrower and lighter than the one below it, taken from a ramp between a dark and a light shade
// of the cable's colour. It lies above the editor's widgets and lets every click through; it only
// moves and repaints when the cable's points have moved by more than a few pixels.
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/cables/CableParameters.h"

namespace Talvesk::JuceTalveskLib
{
// One stroke of the tube: its width, the ramp entry it is drawn with, and whether it is drawn at
// half alpha (the outermost) instead of the ramp's.
struct CablePass
{
    float mWidth = 0.0f;
    int mRampIndex = 0;
    bool mHalfAlpha = false;
};

class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int kPointCount = 40;
    static constexpr int kRampSize = 256;

    explicit CableStyle(const std::string& inName);

    // Builds the ramp: entry 0 is the dark shade of inBase, entry 255 the light one.
    void SetCableColour(juce::Colour inBase);
    juce::Colour GetColour() const { return mBaseColour; }
    juce::Colour GetRampColour(int inIndex) const;
    // The width attribute sets the thickness; the bounds follow the points.
    void SetWidth(int32_t inWidth) override;
    int GetThickness() const { return mThickness; }
    // The strokes for a thickness, widest first.
    static std::vector<CablePass> Passes(int inThickness);

    // Takes the points' positions, moves the bounds when the extent changed and repaints the
    // boxes of the old and the new segments.
    void SetPoints(std::span<const CablePoint> inPoints);
    const std::array<juce::Point<int>, kPointCount>& GetDrawnPositions() const { return mDrawn; }
    // The area the last SetPoints repainted (or would have, while hidden), in this component.
    juce::Rectangle<int> GetLastDirtyArea() const { return mLastDirty; }
    const juce::Path& GetPath() const { return mPath; }

    void Draw(juce::Graphics& ioGraphics) override;

    // Rounds half up, also below 0, kept within the integer range.
    static int RoundPosition(double inValue);

private:
    juce::Rectangle<int> SegmentBox(juce::Point<int> inA, juce::Point<int> inB, juce::Point<int> inOrigin) const;

    std::array<juce::PixelARGB, kRampSize> mRamp{};
    juce::Colour mBaseColour{0x00000000u};
    int mThickness = 5;
    std::array<juce::Point<int>, kPointCount> mDrawn{};
    juce::Rectangle<int> mLastDirty;
    juce::Path mPath;
};
} // namespace Talvesk::JuceTalveskLib
