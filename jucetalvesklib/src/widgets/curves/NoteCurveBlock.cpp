/*
 * Converts the note curve between its in-memory form and fixed-size byte blocks. ReadCurve checks
 * the size first, then reads count, coordinates and tensions, mending what it can and gathering a
 * description of the problems, from which the status is derived. WriteCurve and WriteTable go the
 * other way, starting from a zero-filled block. No state is kept between calls.
 */
#include "jucetalvesklib/src/widgets/curves/NoteCurveBlock.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "basictools/files/BoundedReader.h"

namespace Talvesk::JuceTalveskLib::Widgets::NoteCurve
{
namespace
{
// Byte layout: x starts at 4, y at 4 + 128 = 132 and the tensions at 260; 31 tensions of 4 bytes
// then end at 384. The assertion ties these offsets to kBlockBytes, so changing kMaxPoints alone
// stops the build.
constexpr size_t kNoteCurveXOffset = 4;
constexpr size_t kNoteCurveYOffset = kNoteCurveXOffset + 4 * kMaxPoints;
constexpr size_t kNoteCurveTensionOffset = kNoteCurveYOffset + 4 * kMaxPoints;
static_assert(kNoteCurveTensionOffset + 4 * kMaxSegments == kBlockBytes);

// A value that is not finite or lies outside [inLow, inHigh] is mended to the nearest bound
// (0 when it is not a number at all).
float MendNoteCurveValue(float inValue, float inLow, float inHigh, bool& ioMended)
{
    if (!std::isfinite(inValue))
    {
        ioMended = true;
        return std::isnan(inValue) ? std::clamp(0.0f, inLow, inHigh) : (inValue > 0.0f ? inHigh : inLow);
    }
    const float clamped = std::clamp(inValue, inLow, inHigh);
    if (clamped != inValue)
        ioMended = true;
    return clamped;
}
} // namespace

ReadResult ReadCurve(const uint8_t* inData, size_t inSize)
{
    // A fresh result is already kRefused, so the early return below only has to set the problem
    // text.
    ReadResult result;
    if (inData == nullptr || inSize != kBlockBytes)
    {
        std::ostringstream problem;
        problem << "curve block of " << (inData == nullptr ? 0 : inSize) << " bytes instead of " << kBlockBytes;
        result.mProblem = problem.str();
        return result;
    }
    const Files::BoundedReader reader(inData, inSize);
    const uint32_t stored = reader.ReadU32(0).value_or(0);
    const auto count = static_cast<uint32_t>(Files::ClampCount(stored, kMaxPoints, kMaxPoints));
    Curve& curve = result.mCurve;
    // A stored count of 0 or 1 becomes 2; the comparison with the stored value then reports the
    // change.
    curve.mCount = std::max(count, kMinPoints);
    std::ostringstream problem;
    if (curve.mCount != stored)
        problem << "point count " << stored << " outside " << kMinPoints << ".." << kMaxPoints << "; ";
    bool mended = false;
    // All 32 slots are read whatever the count, so a bad value in an unused slot also marks the
    // block as repaired.
    for (size_t i = 0; i < kMaxPoints; ++i)
    {
        curve.mX[i] = MendNoteCurveValue(reader.ReadFloat(kNoteCurveXOffset + 4 * i).value_or(0.0f), 0.0f, 1.0f, mended);
        curve.mY[i] = MendNoteCurveValue(reader.ReadFloat(kNoteCurveYOffset + 4 * i).value_or(0.0f), 0.0f, 1.0f, mended);
    }
    // Tensions are limited where they are drawn: a block saved under another "max-tension"
    // stays as it is. Only a value that is no number is mended.
    for (size_t i = 0; i < kMaxSegments; ++i)
    {
        const float tension = reader.ReadFloat(kNoteCurveTensionOffset + 4 * i).value_or(0.0f);
        curve.mTension[i] = std::isfinite(tension) ? tension : 0.0f;
        mended = mended || !std::isfinite(tension);
    }
    if (mended)
        problem << "values outside their range; ";
    result.mProblem = problem.str();
    // The status rests on the text alone: a new kind of mending has to add a message, or the block
    // would pass as valid.
    result.mStatus = result.mProblem.empty() ? ReadStatus::kValid : ReadStatus::kRepaired;
    return result;
}

std::array<uint8_t, kBlockBytes> WriteCurve(const Curve& inCurve)
{
    std::array<uint8_t, kBlockBytes> block{};
    Files::BoundedWriter writer(block.data(), block.size());
    const size_t count = std::min<size_t>(inCurve.mCount, kMaxPoints);
    writer.WriteU32(0, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        writer.WriteFloat(kNoteCurveXOffset + 4 * i, inCurve.mX[i]);
        writer.WriteFloat(kNoteCurveYOffset + 4 * i, inCurve.mY[i]);
    }
    // A curve of n points has n - 1 tensions. Testing i + 1 < count keeps a count of 0 from
    // wrapping round, as count - 1 would.
    for (size_t i = 0; i + 1 < count; ++i)
        writer.WriteFloat(kNoteCurveTensionOffset + 4 * i, inCurve.mTension[i]);
    return block;
}

std::array<uint8_t, kTableBytes> WriteTable(const std::array<float, kNoteCount>& inTable)
{
    std::array<uint8_t, kTableBytes> block{};
    Files::BoundedWriter writer(block.data(), block.size());
    for (size_t k = 0; k < kNoteCount; ++k)
        writer.WriteFloat(4 * k, inTable[k]);
    return block;
}
} // namespace Talvesk::JuceTalveskLib::Widgets::NoteCurve
