/*
 * Simulates a hanging cable as a chain of points joined by springs and decides when its drawing
 * gets new positions. Reset lays out and links the points; Step turns elapsed time into a number
 * of fixed steps, each computing velocities from the forces and then moving the points. The same
 * finger position either pushes the points or fades the style's alpha, as mFingerActive chooses.
 * UpdateIfMoved is separate from Step, so the simulation can advance without the component
 * receiving new points.
 */
#include "jucetalvesklib/src/widgets/cables/Cable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr int kMaxSteps = 100;
constexpr double kStepsPerMs = 0.1;
constexpr int64_t kFadeDelayMs = 300;
constexpr double kEndHoverSquared = 400.0;
constexpr float kFadeStep = 0.1f;
constexpr float kMinAlpha = 0.2f;
constexpr float kMaxAlpha = 0.8f;
constexpr int kMoveThreshold = 10;
// Added and taken away around every increment: flushes values too small to matter to 0.
constexpr double kFlush = 1e-50;

double Flushed(double inValue, double inIncrement)
{
    // The brackets matter: an increment of 1e-70 is lost when 1e-50 is added and comes out as 0,
    // while 0.5 passes unchanged. This keeps a cable at rest from computing with ever smaller
    // numbers.
    return inValue + ((inIncrement + kFlush) - kFlush);
}

double Finite(double inValue)
{
    return std::isfinite(inValue) ? inValue : 0.0;
}
} // namespace

Cable::Cable(const std::string& inName, double inX1, double inY1, double inX2, double inY2,
             const CableParameters* inParameters)
    : mStyle(std::make_unique<CableStyle>(inName)), mParameters(inParameters)
{
    Reset(inX1, inY1, inX2, inY2);
}

void Cable::Reset(double inX1, double inY1, double inX2, double inY2)
{
    inX1 = Finite(inX1);
    inY1 = Finite(inY1);
    inX2 = Finite(inX2);
    inY2 = Finite(inY2);
    // The mass is copied into the points here, so a later change of mMass has no effect until the
    // next Reset. Without parameters it is 0, and so is the inverse mass, which turns any force
    // into no acceleration.
    const double mass = mParameters != nullptr ? mParameters->mMass : 0.0;
    const double h = static_cast<double>(kPointCount - 1) / 2.0;
    for (int i = 0; i < kPointCount; ++i)
    {
        CablePoint& point = mPoints[static_cast<size_t>(i)];
        const double f = static_cast<double>(i) / static_cast<double>(kPointCount - 1);
        point.mPosition = {inX1 + (inX2 - inX1) * f, inY1 + (inY2 - inY1) * f};
        point.mVelocity = {};
        point.mGravityFactor = 1.0;
        // u runs from 1 at the first point through 0 in the middle to -1 at the last, so the depth
        // follows a half ellipse. The max keeps rounding from handing sqrt a negative number.
        const double u = (h - static_cast<double>(i)) / h;
        point.mDepth = 50.0 * std::sqrt(std::max(0.0, 1.0 - u * u));
        point.mMass = mass;
        point.mInverseMass = mass > 1e-25 ? 1.0 / mass : 0.0;
        point.mMovable = i != 0 && i != kPointCount - 1;
        // The links point into mPoints itself, which is why the cable cannot be copied.
        point.mPrevious = i > 0 ? &mPoints[static_cast<size_t>(i - 1)] : nullptr;
        point.mNext = i + 1 < kPointCount ? &mPoints[static_cast<size_t>(i + 1)] : nullptr;
    }
}

juce::Point<double> Cable::Projected(const CablePoint& inPoint) const
{
    const juce::Point<double> centre(mParameters->mDepthCentreX, mParameters->mDepthCentreY);
    // With depth 50 and scale 0.01 the factor is 0.5, so a point 10 right of the centre is tested
    // as if it were 15 right of it.
    return inPoint.mPosition + (inPoint.mPosition - centre) * (inPoint.mDepth * mParameters->mDepthScale);
}

void Cable::UpdateFading(int64_t inNowMs)
{
    const juce::Point<double> finger(mParameters->mFingerX, mParameters->mFingerY);
    double nearest = std::numeric_limits<double>::infinity();
    // Distances are taken to the points, not to the segments between them.
    for (const CablePoint& point : mPoints)
        nearest = std::min(nearest, Projected(point).getDistanceFrom(finger));
    const auto squared = [&finger](juce::Point<double> inAt)
    {
        const juce::Point<double> d = inAt - finger;
        return d.x * d.x + d.y * d.y;
    };
    const bool nearAnEnd = squared(Projected(mPoints.front())) <= kEndHoverSquared ||
                           squared(Projected(mPoints.back())) <= kEndHoverSquared;
    // The cable counts as clear when the finger is far away, but also within 20 pixels of either
    // end, so an end stays visible while the mouse is on it. Alpha moves by 0.1 per call, so going
    // from 0.8 to 0.2 takes six calls once the delay has passed.
    if (nearest >= mParameters->mFingerStrength || nearAnEnd)
    {
        mLastClearTime = inNowMs;
        mStyle->setAlpha(std::min(mStyle->getAlpha() + kFadeStep, kMaxAlpha));
    }
    else if (inNowMs - mLastClearTime > kFadeDelayMs)
        mStyle->setAlpha(std::max(mStyle->getAlpha() - kFadeStep, kMinAlpha));
}

void Cable::UpdateVelocity(CablePoint& ioPoint) const
{
    if (!ioPoint.mMovable || ioPoint.mPrevious == nullptr || ioPoint.mNext == nullptr)
        return;
    const CableParameters& p = *mParameters;
    const CablePoint& previous = *ioPoint.mPrevious;
    const CablePoint& next = *ioPoint.mNext;
    juce::Point<double> force = (previous.mPosition - ioPoint.mPosition) * p.mSpringStrength +
                                (next.mPosition - ioPoint.mPosition) * p.mSpringStrength;
    force -= ioPoint.mVelocity * p.mAirDamping;
    force.y += ioPoint.mGravityFactor * p.mGravity * ioPoint.mMass;
    if (p.mFingerActive)
    {
        const juce::Point<double> q = Projected(ioPoint);
        const juce::Point<double> away = q - juce::Point<double>(p.mFingerX, p.mFingerY);
        const double d2 = away.x * away.x + away.y * away.y;
        // The reach grows with the spacing of the neighbours: 9 pixels apart on a level line gives
        // sqrt(9) * 20 = 60 pixels at the default finger size.
        const double reach = std::sqrt(std::abs(previous.mPosition.y - next.mPosition.y) +
                                       std::abs(previous.mPosition.x - next.mPosition.x)) *
                             p.mFingerSize;
        // The lower bound avoids dividing by a zero distance when the finger is exactly on the
        // point.
        if (d2 < reach * reach && d2 > 1e-25)
        {
            const double d = std::sqrt(d2);
            // The push falls linearly to 0 at the reach: at strength 50 and half the reach it is
            // 25. Dividing by d makes the direction a unit vector.
            const double k = p.mFingerStrength * (1.0 - d / reach);
            force += away * (k / d);
        }
    }
    const double scale = ioPoint.mInverseMass * p.mDeltaTime;
    ioPoint.mVelocity.x = Flushed(ioPoint.mVelocity.x, force.x * scale);
    ioPoint.mVelocity.y = Flushed(ioPoint.mVelocity.y, force.y * scale);
}

bool Cable::IsFinite() const
{
    for (const CablePoint& point : mPoints)
        if (!std::isfinite(point.mPosition.x) || !std::isfinite(point.mPosition.y) ||
            !std::isfinite(point.mVelocity.x) || !std::isfinite(point.mVelocity.y))
            return false;
    return true;
}

void Cable::Step(int64_t inNowMs)
{
    const double elapsed = static_cast<double>(inNowMs - mLastStepTime) * kStepsPerMs;
    // 16 ms gives 1.6 and so one step, 250 ms gives 25, and a second or more gives 100. Time
    // beyond that is dropped, not caught up later.
    const int steps = static_cast<int>(std::clamp(elapsed, 1.0, static_cast<double>(kMaxSteps)));
    mLastStepTime = inNowMs;
    mLastStepCount = steps;
    if (mParameters == nullptr)
        return;
    if (!mParameters->mFingerActive && !mMouseHeld)
        UpdateFading(inNowMs);
    const double dt = mParameters->mDeltaTime;
    for (int step = 0; step < steps; ++step)
    {
        // Positions stay fixed during both passes, so the spring forces are the same in each and
        // only the damping sees the velocity changed by the first. Moving points inside this loop
        // would make the result depend on their order.
        for (int pass = 0; pass < 2; ++pass)
            for (CablePoint& point : mPoints)
                UpdateVelocity(point);
        for (CablePoint& point : mPoints)
        {
            if (!point.mMovable)
                continue;
            point.mPosition.x = Flushed(point.mPosition.x, dt * point.mVelocity.x);
            point.mPosition.y = Flushed(point.mPosition.y, dt * point.mVelocity.y);
        }
    }
    if (!IsFinite())
    {
        // An unstable setting blew the cable up: lay it straight between its ends again.
        ++mDivergenceResets;
        // The steps never move the two ends, so they still hold usable positions after the inner
        // points have diverged.
        const juce::Point<double> a = mPoints.front().mPosition;
        const juce::Point<double> b = mPoints.back().mPosition;
        Reset(a.x, a.y, b.x, b.y);
    }
}

void Cable::UpdateIfMoved()
{
    const auto& drawn = mStyle->GetDrawnPositions();
    int sum = 0;
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        const int dx = CableStyle::RoundPosition(mPoints[i].mPosition.x) - drawn[i].x;
        const int dy = CableStyle::RoundPosition(mPoints[i].mPosition.y) - drawn[i].y;
        // Each point adds the whole part of a square root: 1 pixel off adds 1, 9 pixels off adds
        // 3. A total of 10 is not enough, 11 is. Comparing with the drawn positions lets slow
        // drift add up over calls.
        sum += static_cast<int>(std::sqrt(static_cast<double>(std::abs(dx)) + static_cast<double>(std::abs(dy))));
        if (sum > kMoveThreshold)
        {
            mStyle->SetPoints(mPoints);
            return;
        }
    }
}
} // namespace Talvesk::JuceTalveskLib
