#pragma once
// The geometry of a filter screen without OpenGL: the frequency grid, the curve points from the
// response values, the fill polygon, the adaptive top of the level axis, the fill alpha and the
// two-axis drag of the screens (a dead zone, then an axis kept with a small hysteresis).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "jucetalvesklib/src/widgets/filterScreen/FrequencyAxis.h"
#include "jucetalvesklib/src/widgets/opengl/DragAxis.h"

namespace Talvesk::JuceTalveskLib::Widgets::FilterCurve
{
// Two points per pixel column: entry i of n = 2 * width is the axis frequency at i / n.
std::vector<float> FrequencyGrid(int32_t inWidth, const FrequencyAxis& inAxis);

// The y of one value on a linear axis min..max over a height: -10 below the axis or not a
// number, height + 10 above it.
float PointY(float inValue, float inMin, float inMax, float inHeight);

// Points (x, y pairs, x in half pixels) of the values.
void BuildPoints(std::span<const float> inValues, float inMin, float inMax, float inHeight,
                 std::vector<float>& outPoints);

// The points followed by (2 * width, 0), (0, 0) and (0, y of the first point).
void BuildFillPolygon(std::span<const float> inPoints, int32_t inWidth,
                      std::vector<float>& outPolygon);

// The top of an adaptive axis: the larger of (largest value + 3) and the configured top; none
// for no values.
std::optional<float> AdaptedTop(std::span<const float> inValues, float inConfiguredTop);

// The alpha byte of a fill amount: 0 at or below 0, 255 at or above 1, else rounded to nearest
// (ties to even).
int32_t FillAlpha(float inAmount);

// One drag step: the axis and the pixels moved along it (upwards positive).
struct DragStep
{
    bool mHorizontal = false;
    int32_t mPixels = 0;
};

// The screens' shared drag rule; a filter screen measures each step from the previous event.
class AxisDrag
{
public:
    static constexpr int32_t kDeadZone = DragAxisTracker::kLockDistance;

    void Press(int32_t inX, int32_t inY) { mTracker.Press({inX, inY}); }
    // None while the pointer stays within the dead zone of the press.
    std::optional<DragStep> Drag(int32_t inX, int32_t inY);
    void Release() { mTracker.Release(); }

    bool IsHorizontal() const { return mTracker.GetAxis() == DragAxis::kHorizontal; }
    bool IsVertical() const { return mTracker.GetAxis() == DragAxis::kVertical; }

private:
    DragAxisTracker mTracker{DragAnchor::kEveryEvent};
};
} // namespace Talvesk::JuceTalveskLib::Widgets::FilterCurve
