/*
 * Keeps a bounded run of samples as a compressed polyline and converts it to vertices. Append
 * drops old samples from the front, merges new ones into the last segment while the slope holds,
 * and then refreshes the flat value that tells its caller whether a redraw is needed. The lengths
 * of all points add up to mCount, which never exceeds mSize, and BuildVertices relies on this to
 * place the trace. The static decoders turn raw data blocks into the floats that Append takes.
 */
#include "jucetalvesklib/src/widgets/FeedbackTracerHistory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Talvesk::JuceTalveskLib::Widgets
{
void FeedbackTracerHistory::Clear()
{
    mPoints.clear();
    mCount = 0;
    // -1 stands for "not flat".
    mFlatValue = -1.f;
}

// Changing the size discards the samples, which keeps mCount within the new limit.
void FeedbackTracerHistory::SetSize(uint64_t inSize)
{
    mSize = inSize;
    Clear();
}

void FeedbackTracerHistory::DropFront(uint64_t inCount)
{
    float d = static_cast<float>(inCount);
    while (d > 0.f && !mPoints.empty())
    {
        Point& front = mPoints.front();
        if (d <= front.mLen)
        {
            front.mLen -= d;
            return;
        }
        // The last remaining point is kept with length 0, so Append still has a value to continue
        // from.
        if (mPoints.size() == 1)
        {
            front.mLen = 0.f;
            return;
        }
        d -= front.mLen;
        Point& second = mPoints[1];
        // With front value 0, second value 1, second length 4 and d = 2, the front moves to 0.5
        // and the second length becomes 2.
        if (d < second.mLen)
        {
            // The cut falls inside the first segment: the front moves along it.
            front.mVal = second.mVal - (second.mVal - front.mVal) * (second.mLen - d) / second.mLen;
            front.mLen = 0.f;
            second.mLen -= d;
            return;
        }
        // d is not reduced by the second point's length here: that point is now the front, and the
        // next pass takes its length off.
        mPoints.pop_front();
    }
}

bool FeedbackTracerHistory::Append(const float* inSamples, size_t inCount)
{
    if (inCount == 0)
        return false;
    const float* samples = inSamples;
    size_t count = inCount;
    // More samples than the history holds: the older ones would only lie beyond the right edge.
    if (static_cast<uint64_t>(count) > mSize)
    {
        const size_t skip = count - static_cast<size_t>(mSize);
        samples += skip;
        count -= skip;
        mPoints.clear();
        mCount = 0;
        // Reached when the history size is 0.
        if (count == 0)
        {
            UpdateFlatValue();
            return true;
        }
    }
    mCount += count;
    if (mCount > mSize)
    {
        // Neither the old count nor the new block exceeds mSize, so the drop is never larger than
        // what the points hold.
        const uint64_t drop = mCount - mSize;
        mCount = mSize;
        DropFront(drop);
    }

    float slope = 0.f;
    if (mPoints.size() >= 2)
    {
        const Point& last = mPoints.back();
        const Point& previous = mPoints[mPoints.size() - 2];
        // The largest float matches no real slope, so the next sample starts a new point.
        slope = last.mLen > 0.f ? (last.mVal - previous.mVal) / last.mLen : std::numeric_limits<float>::max();
    }
    else if (mPoints.size() == 1)
        slope = std::numeric_limits<float>::max();
    else
        mPoints.push_back({0.f, samples[0]});

    // e is the value the current stretch is measured from and f the distance to it in samples.
    // Samples 0, 0.1, 0.2, 0.3 in an empty history of sufficient size become points (0, 0), (1, 0)
    // and (3, 0.3), written as length and value.
    float e = mPoints.back().mVal;
    float f = 1.f;
    for (size_t i = 0; i < count; ++i)
    {
        const float g = samples[i];
        const float h = (g - e) / f;
        Point& last = mPoints.back();
        // A new point starts when the slope differs by more than 8 percent plus 0.001. The slope
        // stays that of the stretch's first step, so small deviations can't add up unnoticed.
        if (mPoints.size() == 1 || last.mLen >= kMaxSamplesPerPoint ||
            std::abs(slope - h) > std::abs(slope) * 0.08f + 0.001f)
        {
            mPoints.push_back({1.f, g});
            slope = h;
            f = 1.f;
            e = g;
        }
        else
        {
            last.mLen += 1.f;
            last.mVal = g;
            f += 1.f;
        }
    }

    const float previousFlat = mFlatValue;
    UpdateFlatValue();
    // The comparison is exact, so a flat trace that drifts slightly still reports a change.
    return !(mFlatValue != -1.f && mFlatValue == previousFlat);
}

void FeedbackTracerHistory::UpdateFlatValue()
{
    mFlatValue = -1.f;
    // A full flat history needs about one point per 8 samples, so 256 samples allow at most 34
    // points. Testing the number first avoids scanning a busy trace.
    if (mPoints.empty() || mCount != mSize || mPoints.size() > mSize / 8 + 2)
        return;
    const float front = mPoints.front().mVal;
    for (const Point& point : mPoints)
        if (std::abs(point.mVal - front) > 0.001f)
            return;
    mFlatValue = mPoints.back().mVal;
}

size_t FeedbackTracerHistory::BuildVertices(float inWidth, float inHeight, float inMargin, bool inBipolar,
                                            std::vector<float>& outVertices) const
{
    outVertices.clear();
    if (mPoints.empty() || mSize == 0)
    {
        outVertices.assign(kVertexPadding, 0.f);
        return 0;
    }
    const double size = static_cast<double>(mSize);
    const float step = static_cast<float>(static_cast<double>(inWidth) / size);
    // A partly filled history starts further right: 100 of 200 samples at width 400 start at x =
    // 200.
    float x = static_cast<float>(
        std::floor(static_cast<double>(mSize - std::min(mCount, mSize)) * static_cast<double>(inWidth) / size));
    const float span = inHeight - 2.f * inMargin;
    const auto y = [&](float inValue) { return inMargin + (inBipolar ? inValue : (inValue - 0.5f) * 2.f) * span; };
    // One more than the stored points, because the front value is also written at the starting x.
    const size_t points = std::min(mPoints.size() + 1, kMaxVertexPoints);
    outVertices.reserve(points * 2 + kVertexPadding);
    outVertices.push_back(x);
    outVertices.push_back(y(mPoints.front().mVal));
    for (size_t i = 0; i + 1 < points; ++i)
    {
        x += step * mPoints[i].mLen;
        outVertices.push_back(x);
        outVertices.push_back(y(mPoints[i].mVal));
    }
    outVertices.insert(outVertices.end(), kVertexPadding, 0.f);
    return points;
}

void FeedbackTracerHistory::DecodeBytes(const uint8_t* inData, size_t inSize, std::vector<float>& outSamples)
{
    outSamples.resize(inSize);
    for (size_t i = 0; i < inSize; ++i)
        outSamples[i] = static_cast<float>(inData[i]) / 255.f;
}

void FeedbackTracerHistory::DecodeFloats(const uint8_t* inData, size_t inSize, std::vector<float>& outSamples)
{
    // Bytes left over after the last whole float are ignored. The copy uses memcpy because a byte
    // pointer need not be aligned for float.
    outSamples.resize(inSize / sizeof(float));
    if (!outSamples.empty())
        std::memcpy(outSamples.data(), inData, outSamples.size() * sizeof(float));
}
} // namespace Talvesk::JuceTalveskLib::Widgets
