#pragma once
// The arithmetic of the film-strip sliders: how many frames a strip file holds, which frame
// shows a value, and which digit pictures show a number and where they sit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace Talvesk::JuceTalveskLib::FilmStrip
{
// The count after the last "_" of the file's stem ("knob_64.png" holds 64 frames); none when
// that part is no decimal integer. A count beyond 32 bits throws CException.
std::optional<int32_t> FrameCountFromFileName(const std::string& inPath);

// The 1-based frame of a position (already reversed when the slider is) among inFrameCount
// frames, through an optional curve of increasing values in 0..1.
int32_t ComputeFrame(float inPosition, int32_t inFrameCount, const std::vector<float>* inTable);

// The colours a strip frame is tinted with after its plain pass, in drawing order: the
// MIDI-learn overlay, the hover colour (enabled and pointer over), the foreground colour, the
// disabled colour (disabled only). Clear colours give no pass.
std::vector<juce::Colour> TintPasses(juce::Colour inOverlay, bool inEnabled, bool inMouseOver,
                                     juce::Colour inHover, juce::Colour inForeground,
                                     juce::Colour inDisabled);

// Frames 1..10 of a digit strip are 0..9, then the minus sign, the filler and the point.
constexpr int32_t kMinusFrame = 11;
constexpr int32_t kFillerFrame = 12;
constexpr int32_t kPointFrame = 13;

struct DigitText
{
    std::string mText;
    bool mZero = false;
    // The digit position the point is drawn at, when there is one.
    std::optional<size_t> mPoint;
};

// The figures of a mapped value for inDigits positions (one of them kept for the sign when
// signed); inDecimals <= 0 uses every position left after the integer part.
DigitText NumberText(double inValue, size_t inDigits, bool inSigned, int32_t inDecimals);

// The frames of the inDigits positions, left to right; the point is drawn apart.
std::vector<int32_t> DigitFrames(const DigitText& inText, size_t inDigits, bool inSigned,
                                 bool inZeroAsDash);

// The left edge of digit j of a row: the row spans inSpacing of the width, centred.
int32_t DigitX(size_t inIndex, size_t inDigits, int32_t inWidth, float inSpacing,
               int32_t inFrameWidth);
// The left edge of the point drawn at digit position inPosition.
int32_t PointX(size_t inPosition, size_t inDigits, int32_t inWidth, float inSpacing,
               int32_t inFrameWidth);
} // namespace Talvesk::JuceTalveskLib::FilmStrip
