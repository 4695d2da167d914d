#pragma once
// The curves of the shape screens without OpenGL: grain windows, trance-gate steps and one LFO
// cycle (a morph of two waveforms, warped, shifted and optionally smoothed).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets::ShapeCurves
{
inline constexpr int32_t kGrainShapes = 9;
inline constexpr int32_t kGateShapes = 5;

// Shape value at x in 0..1 for an amount in 0..1; 0 for a shape outside the table.
float GrainShape(int32_t inShape, float inAmount, float inX);
float GateShape(int32_t inShape, float inAmount, float inX);
// The gate shape 4 is open while the column offset is below this share of the usable width.
float GateOpenShare(float inAmount);

struct Placement
{
    float mOffset = 0.0f;
    float mSpan = 0.0f;
    float mX0 = 1.0f;
    float mUsableWidth = 0.0f;
};
Placement GrainPlacement(int32_t inShape, int32_t inWidth, int32_t inHeight, float inZoom);
Placement GatePlacement(int32_t inWidth, int32_t inHeight, float inZoom, float inMarginFactor);

// w + 1 points (x, y pairs); columns outside the usable width lie on the baseline.
void BuildShapePoints(bool inGate, int32_t inShape, float inAmount, int32_t inWidth,
                      const Placement& inPlacement, std::vector<float>& outPoints);

// "shape-order": comma-separated decimal numbers after constant substitution, empty pieces
// skipped, text that is not a number read as 0. None when the count is 0 or above the maximum.
std::optional<std::vector<int32_t>> ParseShapeOrder(const std::string& inText, int32_t inMaximum);

// LFO waveforms by table index.
enum Waveform : int32_t
{
    kSine = 0,
    kTriangle = 1,
    kSquare = 2,
    kSampleAndHold = 3,
    kSaw = 4,
    kRamp = 5,
};
inline constexpr int32_t kWaveformCount = 6;
const std::array<const char*, kWaveformCount>& WaveformNames();
// The index of an exact name, or none.
std::optional<int32_t> FindWaveform(const std::string& inName);
float WaveformValue(int32_t inWaveform, float inPhase);
// Six tables of n samples, sample i at phase i / n.
std::array<std::vector<float>, kWaveformCount> MakeWaveformTables(int32_t inSamples);

struct LfoInputs
{
    std::vector<int32_t> mList;
    float mShapePosition = 0.0f;
    float mSymmetry = 0.5f;
    float mPhase = 0.0f;
    // The smoothing time constant in cycles, present while the Smooth setting is above 0.
    std::optional<float> mSmoothing;
};
struct LfoCurve
{
    std::vector<float> mValues;
    float mSampleAndHoldAmount = 0.0f;
};
// The quarter-period correction (in samples) of a morph between two waveforms.
float QuarterCorrection(int32_t inA, int32_t inB, float inMorph, float inSamples);
LfoCurve ComputeLfoCurve(const std::array<std::vector<float>, kWaveformCount>& inTables,
                         const LfoInputs& inInputs);
// Points (i, (value + 1) / 2 * span + offset) followed by 128 zero floats.
void BuildLfoPoints(const std::vector<float>& inValues, float inSpan, float inOffset,
                    std::vector<float>& outPoints);
} // namespace Talvesk::JuceTalveskLib::Widgets::ShapeCurves
