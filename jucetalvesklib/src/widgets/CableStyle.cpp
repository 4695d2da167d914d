#include "jucetalvesklib/src/widgets/CableStyle.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Beyond this many steps in one call the cable jumps rather than catching up.
constexpr int kMaxStepsPerCall = 10;
} // namespace

CableStyle::CableStyle(const std::string& inName, juce::Point<float> inStart, juce::Point<float> inEnd,
                       const CablePhysics* inPhysics)
    : SmartComponent(inName), mPhysics(inPhysics)
{
    // The cable never takes the mouse: drops are decided by the jack under it.
    setInterceptsMouseClicks(false, false);
    SetEnds(inStart, inEnd);
}

void CableStyle::SetColour(juce::Colour inColour)
{
    if (inColour == mColour)
        return;
    mColour = inColour;
    repaint();
}

void CableStyle::SetThickness(float inThickness)
{
    mThickness = std::max(inThickness, 1.0f);
}

void CableStyle::SetEnds(juce::Point<float> inStart, juce::Point<float> inEnd)
{
    mPoints.resize(kPointCount);
    mVelocities.assign(kPointCount, {});
    for (int i = 0; i < kPointCount; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(kPointCount - 1);
        mPoints[static_cast<size_t>(i)] = inStart + (inEnd - inStart) * t;
    }
    const double tension = mPhysics != nullptr ? mPhysics->mCableTension : 1.0;
    mRestLength = static_cast<double>(inStart.getDistanceFrom(inEnd)) * tension;
}

void CableStyle::StepTo(double inMs)
{
    if (mPhysics == nullptr || mPhysics->mDeltaTime <= 0.0)
        return;
    const double stepMs = mPhysics->mDeltaTime * 1000.0;
    if (mLastMs < 0.0 || inMs < mLastMs || inMs - mLastMs > stepMs * kMaxStepsPerCall)
        mLastMs = inMs - stepMs;
    while (mLastMs + stepMs <= inMs)
    {
        Step(mPhysics->mDeltaTime);
        mLastMs += stepMs;
    }
}

void CableStyle::Step(double inSeconds)
{
    const CablePhysics& p = *mPhysics;
    if (mPoints.size() < 3 || p.mMass <= 0.0)
        return;
    // Explicit steps stay stable only while the stiffest coupling moves a point by a fraction of
    // its gap per step: stiff or heavily damped settings are cut into smaller steps.
    const double stiffness = std::max(std::abs(p.mSpringDamping), std::sqrt(std::abs(p.mSpringStrength) * p.mMass));
    const int parts = std::clamp(static_cast<int>(std::ceil(inSeconds * 8.0 * stiffness / p.mMass)), 1, 64);
    const double damping = std::pow(std::clamp(1.0 - p.mAirDamping, 0.0, 1.0), 1.0 / parts);
    for (int part = 0; part < parts; ++part)
        SubStep(inSeconds / parts, damping);
}

void CableStyle::SubStep(double inSeconds, double inDamping)
{
    const CablePhysics& p = *mPhysics;
    const size_t n = mPoints.size();
    const double segment = mRestLength / static_cast<double>(n - 1);
    std::vector<juce::Point<double>> force(n, {0.0, p.mGravity * p.mMass});
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const juce::Point<double> a = mPoints[i].toDouble();
        const juce::Point<double> b = mPoints[i + 1].toDouble();
        const juce::Point<double> d = b - a;
        const double length = std::hypot(d.x, d.y);
        if (length <= 1e-9)
            continue;
        const juce::Point<double> unit = d / length;
        const juce::Point<double> dv = (mVelocities[i + 1] - mVelocities[i]).toDouble();
        const double pull = p.mSpringStrength * (length - segment) +
                            p.mSpringDamping * (dv.x * unit.x + dv.y * unit.y);
        force[i] += unit * pull;
        force[i + 1] -= unit * pull;
    }
    if (p.mFingerActive && !mHeld)
        for (size_t i = 1; i + 1 < n; ++i)
        {
            const juce::Point<double> away = mPoints[i].toDouble() - juce::Point<double>(p.mFingerX, p.mFingerY);
            const double distance = std::hypot(away.x, away.y);
            if (distance > 1e-9 && distance < p.mFingerSize)
                force[i] += away / distance * (p.mFingerStrength * (1.0 - distance / p.mFingerSize));
        }
    for (size_t i = 1; i + 1 < n; ++i)
    {
        juce::Point<double> v = mVelocities[i].toDouble();
        v += force[i] * (inSeconds / p.mMass);
        v *= inDamping;
        mVelocities[i] = v.toFloat();
        mPoints[i] += (v * inSeconds).toFloat();
    }
}

void CableStyle::UpdateCable()
{
    if (mPoints.empty())
        return;
    juce::Rectangle<float> area(mPoints.front(), mPoints.front());
    for (const auto& point : mPoints)
        area = area.getUnion(juce::Rectangle<float>(point, point));
    area = area.expanded(mThickness);
    setBounds(area.getSmallestIntegerContainer());
    mPath.clear();
    const juce::Point<float> origin = getPosition().toFloat();
    mPath.startNewSubPath(mPoints.front() - origin);
    for (size_t i = 1; i < mPoints.size(); ++i)
        mPath.lineTo(mPoints[i] - origin);
    repaint();
}

void CableStyle::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.setColour(mColour);
    ioGraphics.strokePath(mPath, juce::PathStrokeType(mThickness, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
}
} // namespace Talvesk::JuceTalveskLib
