#pragma once
// A drawn cable: a chain of points between two ends that sags and swings under a small
// simulation (gravity, stretch springs between neighbours, damping, a finger that pushes it),
// painted as a thick rounded path. The settings are shared by every cable of a patch panel.
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
struct CablePhysics
{
    double mGravity = 500.0;
    double mSpringDamping = 2.0;
    double mAirDamping = 0.04;
    double mSpringStrength = 15.0;
    double mDeltaTime = 0.01;
    double mMass = 0.01;
    bool mFingerActive = true;
    double mFingerX = -40.0;
    double mFingerY = -40.0;
    double mFingerStrength = 50.0;
    double mFingerSize = 20.0;
    double mCableTension = 1.3;
    double mReserved[3] = {0.0, 0.0, 0.0};
};

class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int kPointCount = 40;

    // Points and positions are in the parent's coordinates; inPhysics outlives the cable.
    CableStyle(const std::string& inName, juce::Point<float> inStart, juce::Point<float> inEnd,
               const CablePhysics* inPhysics);

    void SetColour(juce::Colour inColour);
    juce::Colour GetColour() const { return mColour; }
    void SetThickness(float inThickness);
    float GetThickness() const { return mThickness; }
    // Lays the points on the straight line; the rest length is the distance times the tension.
    void SetEnds(juce::Point<float> inStart, juce::Point<float> inEnd);
    std::vector<juce::Point<float>>& GetPoints() { return mPoints; }
    const std::vector<juce::Point<float>>& GetPoints() const { return mPoints; }
    void SetRestLength(double inLength) { mRestLength = inLength; }
    double GetRestLength() const { return mRestLength; }
    void SetHeld(bool inHeld) { mHeld = inHeld; }
    bool IsHeld() const { return mHeld; }
    // Advances the simulation to inMs in fixed steps (a long gap restarts the clock).
    void StepTo(double inMs);
    // Path and bounds from the points.
    void UpdateCable();

    void paint(juce::Graphics& ioGraphics) override;

private:
    void Step(double inSeconds);
    void SubStep(double inSeconds, double inDamping);

    const CablePhysics* mPhysics;
    std::vector<juce::Point<float>> mPoints;
    std::vector<juce::Point<float>> mVelocities;
    juce::Colour mColour{0xFFFFFFFFu};
    float mThickness = 5.0f;
    double mRestLength = 0.0;
    double mLastMs = -1.0;
    bool mHeld = false;
    juce::Path mPath;
};
} // namespace Talvesk::JuceTalveskLib
