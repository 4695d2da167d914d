#pragma once
// The physical settings shared by every cable of one patch panel, and one mass point of a cable.
#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib
{
struct CableParameters
{
    double mGravity = 500.0;
    // Read from the panel's description but not used by the simulation.
    double mSpringDamping = 2.0;
    double mAirDamping = 0.04;
    double mSpringStrength = 15.0;
    double mDeltaTime = 0.01;
    double mMass = 0.01;
    // On: the mouse pushes the cable away; off: the cable fades while the mouse is over it.
    bool mFingerActive = true;
    double mFingerX = -40.0;
    double mFingerY = -40.0;
    // The push strength, and the hover distance of the fading.
    double mFingerStrength = 50.0;
    double mFingerSize = 20.0;
    // Read from the panel's description but not used by the simulation.
    double mCableTension = 1.3;
    // Projection of a point's depth for the finger tests (scale 0: no projection).
    double mDepthScale = 0.0;
    double mDepthCentreX = 0.0;
    double mDepthCentreY = 0.0;
};

struct CablePoint
{
    juce::Point<double> mPosition;
    juce::Point<double> mVelocity;
    double mGravityFactor = 1.0;
    // 0 at the ends, about 50 in the middle.
    double mDepth = 0.0;
    double mMass = 0.0;
    double mInverseMass = 0.0;
    bool mMovable = true;
    CablePoint* mPrevious = nullptr;
    CablePoint* mNext = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
