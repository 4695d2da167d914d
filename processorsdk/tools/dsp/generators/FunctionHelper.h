#pragma once
// The point model of the multipoint curves: up to N points (position, value), one curvature per
// segment, a scale and a bipolar switch, all kept as parameters of the owning module starting at
// its index P, plus the evaluation of the curve at a position.
//
// The curve uses points 0..lastPoint. Positions never decrease: a point placed before its
// predecessor is raised to it. The random fields are stored and reported back only; nothing
// moves the points away from their parameter values.
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/generators/FunctionCurves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Talvesk::dsp
{
namespace Detail
{
// The numbered names of the point model ("PointX1" .. "RandomYN"), one fixed-width slot each:
// N positions, N values, N - 1 tensions, N random positions, N random values.
inline constexpr std::size_t kPointNameSlot = 16;

template <uint32_t N> constexpr std::array<char, (5 * N - 1) * kPointNameSlot> BuildPointNames()
{
    static_assert(N <= 9999, "a numbered name fills at most its slot");
    std::array<char, (5 * N - 1) * kPointNameSlot> names{};
    const std::string_view prefixes[5] = {"PointX", "PointY", "Tension", "RandomX", "RandomY"};
    const uint32_t counts[5] = {N, N, N - 1, N, N};
    std::size_t slot = 0;
    for (std::size_t g = 0; g < 5; ++g)
    {
        for (uint32_t k = 1; k <= counts[g]; ++k, ++slot)
        {
            std::size_t at = slot * kPointNameSlot;
            for (const char c : prefixes[g])
                names[at++] = c;
            char digits[10] = {};
            std::size_t count = 0;
            for (uint32_t v = k; v != 0; v /= 10)
                digits[count++] = static_cast<char>('0' + v % 10);
            while (count != 0)
                names[at++] = digits[--count];
        }
    }
    return names;
}

template <uint32_t N> inline constexpr auto kPointNames = BuildPointNames<N>();

template <uint32_t N> constexpr std::array<ParamRecord, 6 + 5 * N> BuildPointParams()
{
    std::array<ParamRecord, 6 + 5 * N> table{{
        DiscreteParam(0, "LastActivePointIndex", N, 0.0f, 1.0f)
            .StartPlain(N > 2 ? 2.0f : static_cast<float>(N - 1)),
        IdentityParam(1, "RandomAmount"),
        SwitchParam(2, "Bipolar"),
        CurveParam(3, "Scale", ModuleParam::eKindLinear, -1.0f, 1.0f, 1.0f).StartPlain(1.0f),
        DiscreteParam(4, "FeedbackNextPoint", N, 0.0f, 1.0f),
        IdentityParam(5, "FeedbackPositionInSegment"),
        SwitchParam(6, "TensionMode"),
    }};
    const uint32_t first = 7;
    for (uint32_t slot = 0; slot < 5 * N - 1; ++slot)
    {
        const uint32_t index = first + slot;
        const char* name = kPointNames<N>.data() + slot * kPointNameSlot;
        const bool tension = slot >= 2 * N && slot < 3 * N - 1;
        table[index] =
            tension ? CurveParam(index, name, ModuleParam::eKindLinear, -1000.0f, 1000.0f, 1.0f)
                    : IdentityParam(index, name);
    }
    return table;
}

// Record i carries index i and every record is well formed: the linear part of the table check.
// The full check compares every pair of names, which for the 64-point model exceeds some
// compilers' constant-evaluation budget; the names are distinct by construction and the full
// check runs on a small model built by the same code.
template <std::size_t K> constexpr bool RecordsInOrder(const std::array<ParamRecord, K>& inTable)
{
    for (std::size_t i = 0; i < K; ++i)
        if (inTable[i].index != i || CheckRecord(inTable[i]) != ParamTableFault::kWellFormed)
            return false;
    return true;
}
} // namespace Detail

// The point model's records for N points, in the order of FunctionHelper's offsets.
template <uint32_t N>
inline constexpr std::array<ParamRecord, 6 + 5 * N>
    kFunctionPointParams = Detail::BuildPointParams<N>();

template <uint32_t N, typename Owner, uint32_t P, uint32_t Reserved> class FunctionHelper
{
    static_assert(N >= 2, "a curve needs two points");

public:
    // Offsets of the point-model parameters from P.
    enum EOffset : uint32_t
    {
        eLastActivePointIndex = 0,
        eRandomAmount = 1,
        eBipolar = 2,
        eScale = 3,
        eFeedbackNextPoint = 4,
        eFeedbackPositionInSegment = 5,
        eTensionMode = 6,
        ePointX = 7,
        ePointY = 7 + N,
        eTension = 7 + 2 * N,
        eRandomX = 6 + 3 * N,
        eRandomY = 6 + 4 * N,
    };
    static constexpr uint32_t kParameterCount = 6 + 5 * N;
    static constexpr uint32_t kFirstIndex = P;
    static constexpr uint32_t kNumPoints = N;
    static constexpr const std::array<ParamRecord, kParameterCount>& kParams =
        kFunctionPointParams<N>;
    static_assert(Detail::RecordsInOrder(kFunctionPointParams<N>));
    static_assert(IsWellFormedParamTable(kFunctionPointParams<4>));
    // The offsets name the first record of each group.
    static_assert(std::string_view(kFunctionPointParams<N>[eScale].name) == "Scale");
    static_assert(std::string_view(kFunctionPointParams<N>[eTensionMode].name) == "TensionMode");
    static_assert(std::string_view(kFunctionPointParams<N>[ePointX].name) == "PointX1");
    static_assert(std::string_view(kFunctionPointParams<N>[ePointY].name) == "PointY1");
    static_assert(std::string_view(kFunctionPointParams<N>[eTension].name) == "Tension1");
    static_assert(std::string_view(kFunctionPointParams<N>[eRandomX].name) == "RandomX1");
    static_assert(std::string_view(kFunctionPointParams<N>[eRandomY].name) == "RandomY1");

    explicit FunctionHelper(bool inLastPointPinned) : mLastPointPinned(inLastPointPinned)
    {
        mPointX.fill(0.0f);
        mPointY.fill(0.0f);
        mTension.fill(0.0f);
        mWidth.fill(0.0f);
        mStep.fill(0.0f);
        mInverseWidth.fill(0.0f);
        mSlope.fill(0.0f);
    }

    // The point-model records in index order (construction only). Built once per process and
    // then only read: every generator and voice of one point count starts from copies of them.
    static const std::vector<ModuleParam>& BuiltParams()
    {
        static const std::vector<ModuleParam> kBuilt = MakeParams(kParams);
        return kBuilt;
    }
    static std::vector<ModuleParam> BuildParams() { return BuiltParams(); }

    void Attach(Owner* inOwner) { mOwner = inOwner; }
    Owner* GetOwner() const { return mOwner; }

    // The curve at position inX, starting from inStart instead of the segment's own start value
    // when inStart is not -1. Writes the segment feedback parameters; answers the scaled value.
    float EvaluateAt(float inX, float inStart)
    {
        const uint32_t last = static_cast<uint32_t>(mLastPoint);
        const float x = std::clamp(inX, 0.0f, mPointX[last]);
        uint32_t i = 1;
        while (i <= last && !(x < mPointX[i]))
            ++i;
        const uint32_t k = i - 1;
        float value;
        float position;
        uint32_t next;
        if (k == last)
        {
            value = mPointY[last];
            position = 1.0f;
            next = last;
        }
        else
        {
            value = inStart != -1.0f ? inStart : mPointY[k];
            const float x0 = mPointX[k];
            const float x1 = mPointX[i];
            if (x1 != x0)
            {
                const float tension = mTension[k];
                if (Param(eTensionMode).GetPlainValue() < 0.5f)
                {
                    if (std::fabs(tension) >= 1e-4f)
                    {
                        value = CurveExponential(x0, value, x1, mPointY[i], x, tension);
                    }
                    else
                    {
                        const float slope = inStart == -1.0f
                                                ? mSlope[k]
                                                : (mPointY[i] - inStart) * mInverseWidth[k];
                        value = value + (x - x0) * slope;
                    }
                }
                else
                {
                    value = CurveCosine(x0, value, x1, mPointY[i], x, tension);
                }
            }
            const float width = x1 - x0;
            position = width > 0.0f ? std::clamp((x - x0) / width, 0.0f, 1.0f) : 1.0f;
            next = std::clamp<uint32_t>(i, 1u, std::max<uint32_t>(last, 1u));
        }
        WriteFeedback<P + eFeedbackPositionInSegment>(position);
        WriteFeedback<P + eFeedbackNextPoint>(static_cast<float>(next));
        return Shape(value);
    }

    // Point inPoint's value through the output rule; 0 past the last active point.
    float PointOutputValue(uint32_t inPoint)
    {
        if (inPoint > mLastPoint)
            return 0.0f;
        return Shape(mPointY[inPoint]);
    }

    // The points from the parameters; called whenever a parameter changed.
    void RebuildPoints()
    {
        if (mOwner->IsParamChanged(P + eScale))
            mScale = Param(eScale).GetPlainValue();
        const float lastValue = Param(eLastActivePointIndex).GetPlainValue();
        mLastPoint =
            lastValue > 0.0f ? std::min<uint64_t>(static_cast<uint64_t>(lastValue), N - 1) : 0u;
        const uint32_t last = static_cast<uint32_t>(mLastPoint);

        for (uint32_t k = 0; k < last; ++k)
        {
            mPointX[k] = k == 0 ? 0.0f : std::max(PX(k), mPointX[k - 1]);
            mPointY[k] = PY(k);
            mTension[k] = Param(eTension + k).GetPlainValue();
        }
        float lastX = mLastPointPinned ? 1.0f : PX(last);
        if (last > 0)
            lastX = std::max(lastX, mPointX[last - 1]);
        mPointX[last] = last == 0 ? 0.0f : lastX;
        if (mSustainShift != 0.0f && last > 0 && mPointX[last] == 1.0f)
        {
            mPointX[last] = 1.0f - mSustainShift;
            for (uint32_t k = last - 1; k >= 1 && !(mPointX[k] < mPointX[k + 1]); --k)
                mPointX[k] = std::max(mPointX[k] - mSustainShift, 0.0f);
        }
        mPointY[last] = PY(last);

        // Segment data from the positions in use, so a raised or shifted point keeps the
        // straight segments continuous.
        for (uint32_t k = 0; k < last; ++k)
        {
            mWidth[k] = mPointX[k + 1] - mPointX[k];
            mStep[k] = mPointY[k + 1] - mPointY[k];
        }
        RefreshSegments();
    }

    // Inverse widths and slopes of every segment (at every restart of a generator).
    void RefreshSegments()
    {
        for (uint32_t k = 0; k + 1 < N; ++k)
        {
            mInverseWidth[k] = mWidth[k] != 0.0f ? 1.0f / mWidth[k] : 0.0f;
            mSlope[k] = mStep[k] * mInverseWidth[k];
        }
    }

    void SetScale(float inScale) { mScale = inScale; }
    float GetScale() const { return mScale; }
    void SetSustainShift(float inShift) { mSustainShift = inShift; }
    float GetSustainShift() const { return mSustainShift; }
    bool IsLastPointPinned() const { return mLastPointPinned; }
    uint64_t GetLastPoint() const { return mLastPoint; }
    float GetPointX(uint32_t inPoint) const { return inPoint < N ? mPointX[inPoint] : 0.0f; }
    float GetPointY(uint32_t inPoint) const { return inPoint < N ? mPointY[inPoint] : 0.0f; }
    float GetTension(uint32_t inSegment) const
    {
        return inSegment + 1 < N ? mTension[inSegment] : 0.0f;
    }

private:
    ModuleParam& Param(uint32_t inOffset) { return mOwner->GetParam(P + inOffset); }
    // An owner with a read-back path of its own (one that skips writes changing nothing) takes
    // the segment feedback through it.
    template <uint32_t Index> void WriteFeedback(float inValue)
    {
        if constexpr (requires(Owner & ioOwner) { ioOwner.template WriteReadBack<Index>(0.0f); })
            mOwner->template WriteReadBack<Index>(inValue);
        else
            mOwner->SetParamValue(Index, inValue);
    }
    float PX(uint32_t inPoint) { return Param(ePointX + inPoint).GetPlainValue(); }
    float PY(uint32_t inPoint) { return Param(ePointY + inPoint).GetPlainValue(); }

    float Shape(float inValue)
    {
        if (Param(eBipolar).GetPlainValue() >= 0.5f)
            return (2.0f * inValue - 1.0f) * mScale;
        if (mScale >= 0.0f)
            return inValue * mScale;
        return inValue * mScale - mScale;
    }

    Owner* mOwner = nullptr;
    bool mLastPointPinned = true;
    float mSustainShift = 0.0f;
    float mScale = 1.0f;
    std::array<float, N> mPointX{};
    std::array<float, N> mPointY{};
    std::array<float, N - 1> mTension{};
    std::array<float, N - 1> mWidth{};
    std::array<float, N - 1> mStep{};
    std::array<float, N - 1> mInverseWidth{};
    std::array<float, N - 1> mSlope{};
    uint64_t mLastPoint = N > 2 ? 2 : N - 1;
};
} // namespace Talvesk::dsp
