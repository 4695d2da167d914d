#pragma once
// Geometry of the two screens drawn with the toolkit's graphics (y down): the distortion's
// tanh curve and the reverb room's box.
#include <vector>

namespace Talvesk::JuceTalveskLib
{
// The tanh steepness for the drive (normalised): 1 at 0 up to 6 at 1.
float DistortionSteepness(float inDrive);
// One point per pixel column: x, y pairs for a component inWidth x inHeight with line width
// inLineWidth.
std::vector<float> DistortionCurvePoints(int inWidth, int inHeight, float inLineWidth,
                                         float inDrive);

// The room in perspective: front face, back face (integer rectangles x, y, w, h).
struct RoomBox
{
    int mFrontX = 0;
    int mFrontY = 0;
    int mFrontWidth = 0;
    int mFrontHeight = 0;
    int mBackX = 0;
    int mBackY = 0;
    int mBackWidth = 0;
    int mBackHeight = 0;
    // The front's bottom edge (y0 + bh): the bottom corners' y.
    int mFrontBottom = 0;
};
RoomBox RoomBoxGeometry(int inWidth, int inHeight, float inRoomSize);
} // namespace Talvesk::JuceTalveskLib
