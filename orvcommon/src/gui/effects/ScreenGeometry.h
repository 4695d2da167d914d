#pragma once
// The geometry of the effect screens as pure functions of the shown values: points of the curve
// (x, y pairs, OpenGL pixels, y up), the polygon its fill is clipped to, and the shapes of the
// screens that draw bars or dots. The screens call them on the render thread when a value or
// the size changed; the tests call them directly, without a GL context.
#include <cstdint>
#include <vector>

namespace Talvesk::JuceTalveskLib::OrvCommon
{
// A screen's size and margins; W and H are the inner drawing area.
struct ScreenFrame
{
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mMarginX = 0.0f;
    float mMarginY = 0.0f;

    float InnerWidth() const { return mWidth - 2.0f * mMarginX; }
    float InnerHeight() const { return mHeight - 2.0f * mMarginY; }
};

// A curve through its points, the fill clip polygon and the thickness of its line.
struct CurveGeometry
{
    std::vector<float> mPoints;
    std::vector<float> mClip;
    float mThickness = 0.0f;
};

// The alpha byte of a float alpha: 0 at or below 0, 255 at or above 1, else rounded.
uint8_t AlphaByte(float inAlpha);

// ---- reverb, stereo pan, bit crusher ----

// The decay over the inner width: from the top at the left to the bottom at 30 % (decay 0) up
// to 100 % (decay 1) of the width, more bent the smaller the room.
CurveGeometry ReverbDecayCurve(const ScreenFrame& inFrame, float inSize, float inDecay,
                               float inScale);
// The fan's half-angle for the shown value: 0.9 degrees at 0 up to a half disc at 1.
float StereoHalfAngle(float inValue);
// The arc of the fan; the clip closes it through the apex at the bottom centre.
CurveGeometry StereoFanCurve(const ScreenFrame& inFrame, float inHalfAngle, float inScale);
// Held samples across the width.
int32_t BitCrusherSteps(float inInnerWidth, float inScale, float inDownsample);
// One sine period sampled and held in steps and quantised to the bit depth.
CurveGeometry BitCrusherCurve(const ScreenFrame& inFrame, float inScale, float inBitDepth,
                              float inDownsample, float inLineThickness);

// ---- multi-distortion ----

// The input gain for the drive (normalised).
float MultiDistGain(float inDrive);
// The transfer function of a distortion type; unknown types clip hard at +-1.
float MultiDistTransfer(int64_t inType, float inX);
// The transfer curve over -gain .. +gain, scaled to its own peak.
CurveGeometry MultiDistCurve(const ScreenFrame& inFrame, int64_t inType, float inGain,
                             float inScale);

// ---- delays ----

// Echoes shown: sync on, the division count less the position; off, 2 at the longest time up
// to the division count at the shortest.
float EchoCount(bool inSync, float inDivisions, float inSyncPosition, float inTime);

// One bar: its left x and its height from the centre line.
struct Echo
{
    float mX = 0.0f;
    float mHeight = 0.0f;
};

struct DelayEchoes
{
    std::vector<Echo> mLeft;
    std::vector<Echo> mRight;
};

struct DelayValues
{
    float mEchoCount = 2.0f;
    float mFeedback = 0.0f;
    float mStereoSpread = 0.0f;
    float mStereoWidth = 0.0f;
    bool mPingPong = true;
    float mBarWidth = 0.0f;
};

DelayEchoes DelayEchoBars(const ScreenFrame& inFrame, const DelayValues& inValues);

// The alpha bytes of one echo bar: the gradient's strongest end and the tip cap.
struct EchoBarAlphas
{
    uint8_t mGradient = 0;
    uint8_t mCap = 0;
};
EchoBarAlphas EchoBarAlpha(float inHeight, float inInnerHeight, float inLowPass);

// The pitch-shift delay's sloped line and its guide lines.
struct PitchShiftLine
{
    float mBaseY = 0.0f;
    float mSlope = 0.0f;
    float mSpacing = 0.0f;
    std::vector<float> mGuideYs;
};
PitchShiftLine PitchShiftGuides(const ScreenFrame& inFrame, float inPitchShift, float inDotSize);

struct PitchShiftDot
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mRadius = 0.0f;
    float mHaloRadiusX = 0.0f;
    float mHaloRadiusY = 0.0f;
    uint8_t mAlpha = 0;
};
std::vector<PitchShiftDot> PitchShiftDots(const ScreenFrame& inFrame, const PitchShiftLine& inLine,
                                          float inEchoCount, float inDotSize,
                                          float inFeedbackComplement, float inOffset);
} // namespace Talvesk::JuceTalveskLib::OrvCommon
