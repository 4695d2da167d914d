// A macro curve's segments: each one covers its first point's x up to, not including, the next
// point's; the last point holds at 1.
#include <gtest/gtest.h>

#include <map>

#include "wrapperlib/src/Macros/MacroShape.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Points (0, 0.2), (0.5, 0.7), (1, 0.9), both segments active.
struct Curve
{
    Curve()
    {
        mDest.mEnvelope.mEnvelopeId = 1;
        for (int32_t k = 0; k < 3; ++k)
        {
            mDest.mEnvelope.AddPointX(10 + k);
            mDest.mEnvelope.AddPointY(20 + k);
        }
    }
    float Shape(float inInput, bool inTwoState) const
    {
        return MacroShape::Shape(mDest, inInput, inTwoState,
                                 [this](int32_t inId) { return mValues.at(inId); });
    }
    MacroDestination mDest;
    // Envelope 0.7: int(3 x 0.7) = 2 active segments.
    std::map<int32_t, float> mValues = {{1, 0.7f},  {10, 0.0f}, {11, 0.5f}, {12, 1.0f},
                                        {20, 0.2f}, {21, 0.7f}, {22, 0.9f}};
};

TEST(MacroShapeTest, AnInputAtAPointsXTakesTheSegmentThatPointOpens)
{
    const Curve curve;
    const struct
    {
        float mInput;
        bool mTwoState;
        float mShape;
    } cases[] = {
        {0.0f, true, 0.2f},                        // the first point opens the first segment
        {0.49f, true, 0.2f},   {0.5f, true, 0.7f}, // exactly at the second point: the second
                                                   // segment's step
        {0.99f, true, 0.7f},   {1.0f, true, 0.9f}, // the last point holds at 1
        {0.25f, false, 0.45f}, {0.5f, false, 0.7f}, {0.75f, false, 0.8f}, {1.0f, false, 0.9f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mInput << (c.mTwoState ? " two-state" : ""));
        EXPECT_NEAR(curve.Shape(c.mInput, c.mTwoState), c.mShape, 1e-6f);
    }
}

TEST(MacroShapeTest, ActiveSegmentsAreTheEnvelopesShareOfThePointsBelowTheirCount)
{
    const struct
    {
        uint32_t mPoints;
        float mEnvelope;
        int32_t mSegments;
    } cases[] = {{0, 0.5f, 0}, {3, 0.0f, 0}, {3, 0.33f, 0}, {3, 0.34f, 1},
                 {3, 0.7f, 2}, {3, 1.0f, 2}, {3, -1.0f, 0}, {4, 0.75f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(MacroShape::ActiveSegments(c.mPoints, c.mEnvelope), c.mSegments)
            << c.mPoints << " points at " << c.mEnvelope;
}
} // namespace
} // namespace Talvesk::WrapperLib
