#pragma once
// One patch cable: a chain of mass points between two fixed ends, pulled towards its neighbours,
// pulled down by gravity, damped by the air and pushed away by the mouse (or, with the finger
// off, faded while the mouse hovers over it so that what lies below stays visible). The steps
// are explicit and run at most 100 per call, so a stalled timer never makes a tick expensive; a
// step that ever yields a non-finite position resets the cable to a straight line instead of
// letting the value reach the drawing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/widgets/CableStyle.h"
#include "jucetalvesklib/src/widgets/cables/CableParameters.h"

namespace Talvesk::JuceTalveskLib
{
class Cable
{
public:
    static constexpr int kPointCount = CableStyle::kPointCount;
    using Points = std::array<CablePoint, kPointCount>;

    // inParameters outlives the cable.
    Cable(const std::string& inName, double inX1, double inY1, double inX2, double inY2,
          const CableParameters* inParameters);
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    // Lays the points evenly on the segment, at rest.
    void Reset(double inX1, double inY1, double inX2, double inY2);
    // Advances the simulation and the hover fading to inNowMs.
    void Step(int64_t inNowMs);
    // Hands the positions to the component once they have moved enough since it last drew.
    void UpdateIfMoved();

    CableStyle& GetStyle() { return *mStyle; }
    const CableStyle& GetStyle() const { return *mStyle; }
    Points& GetPoints() { return mPoints; }
    const Points& GetPoints() const { return mPoints; }
    void SetMouseHeld(bool inHeld) { mMouseHeld = inHeld; }
    bool IsMouseHeld() const { return mMouseHeld; }
    // The number of simulation steps the last Step ran.
    int GetLastStepCount() const { return mLastStepCount; }
    // Times the simulation diverged and the cable was laid straight again.
    int GetResetCount() const { return mDivergenceResets; }

private:
    juce::Point<double> Projected(const CablePoint& inPoint) const;
    void UpdateFading(int64_t inNowMs);
    void UpdateVelocity(CablePoint& ioPoint) const;
    bool IsFinite() const;

    std::unique_ptr<CableStyle> mStyle;
    Points mPoints;
    const CableParameters* mParameters;
    int64_t mLastStepTime = 0;
    int64_t mLastClearTime = 0;
    bool mMouseHeld = false;
    int mLastStepCount = 0;
    int mDivergenceResets = 0;
};
} // namespace Talvesk::JuceTalveskLib
