#pragma once
// The feedback tracer's history: the last S samples the engine sent back, kept as a polyline
// whose straight stretches cost one point (at most 8 samples per point). The front point's len
// is the number of samples before it; every later point's len is the number of samples since the
// previous point. Old samples are dropped from the front (the front point moves along its
// segment), new ones compressed onto the back.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets
{
class FeedbackTracerHistory
{
public:
    struct Point
    {
        float mLen = 0.f;
        float mVal = 0.f;
    };

    // At most this many points go to the shader per frame, followed by this many zero floats.
    static constexpr size_t kMaxVertexPoints = 1024;
    static constexpr size_t kVertexPadding = 128;
    // A straight stretch takes at most this many samples per point.
    static constexpr float kMaxSamplesPerPoint = 8.f;

    explicit FeedbackTracerHistory(uint64_t inSize = 0) : mSize(inSize) {}

    // Appends a block; true when the picture changed (a full, flat history that stays flat
    // does not). A block longer than the history keeps only its newest samples.
    bool Append(const float* inSamples, size_t inCount);
    void Clear();
    void SetSize(uint64_t inSize);

    uint64_t GetSize() const { return mSize; }
    uint64_t GetCount() const { return mCount; }
    float GetFlatValue() const { return mFlatValue; }
    const std::deque<Point>& GetPoints() const { return mPoints; }
    bool IsEmpty() const { return mPoints.empty(); }

    // The trace as x, y pairs over a width of inWidth: the newest sample at the right edge,
    // y = inMargin + (bipolar ? v : (v - 0.5) x 2) x (inHeight - 2 inMargin). At most
    // kMaxVertexPoints points, then kVertexPadding zero floats. Returns the number of points.
    size_t BuildVertices(float inWidth, float inHeight, float inMargin, bool inBipolar,
                         std::vector<float>& outVertices) const;

    // Samples of a data block: bytes b / 255, or the whole floats the block holds.
    static void DecodeBytes(const uint8_t* inData, size_t inSize, std::vector<float>& outSamples);
    static void DecodeFloats(const uint8_t* inData, size_t inSize, std::vector<float>& outSamples);

private:
    void DropFront(uint64_t inCount);
    void UpdateFlatValue();

    std::deque<Point> mPoints;
    uint64_t mSize = 0;
    uint64_t mCount = 0;
    float mFlatValue = -1.f;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
