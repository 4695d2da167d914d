#pragma once
// Geometry the function editor draws from, apart from the drawing itself: the alpha of each
// vertical grid line (stronger on the beats of the usual grids) and the square that marks a
// playhead on the curve.
#include <cstdint>
#include <optional>

#include "basictools/math/function/FunctionPoints.h"

namespace Talvesk::FunctionModel
{
// Alpha of vertical grid line inIndex of inColumns, from the grid colour's alpha: full on the
// beats (every 3rd of 12, 4th of 16, 8th of 32 and of other counts of 12 or more), 0.675 on the
// other multiples of 4 of 32 columns, 0.35 elsewhere; below 12 columns every line is full.
uint8_t GridLineAlpha(uint8_t inGridAlpha, uint32_t inColumns, uint32_t inIndex);

struct FeedbackSquare
{
    float mCentreX = 0.0f;
    float mCentreY = 0.0f;
    float mSide = 0.0f;
};

// The playhead of segment number inSegment (1-based; 0 is none) at inPhase of the segment, in
// screen pixels, wrapped into the drawing area; none for 0 or a number past the points.
std::optional<FeedbackSquare> FeedbackBounds(const FunctionPoints& inPoints, int32_t inSegment,
                                             float inPhase, float inSide);
} // namespace Talvesk::FunctionModel
