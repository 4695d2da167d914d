/*
 * Checks how a value that is either a float or a run of bytes stores, resizes, copies, moves and
 * compares its content, and then how a curve segment is interpolated. Byte contents come from
 * Pattern and are read back through Bytes, while GetKind, GetCapacity and the address from
 * GetBytes show where they are kept. Many tests set one value several times in a row, so the order
 * of their steps is part of what is tested. The logging test needs its own fixture, and the
 * allocation test is skipped where counting is not available.
 */
#include "wrapperlib/src/Params/ParamValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "testsupport/src/LogCapture.h"
#include "testsupport/src/AllocationGuard.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Copies the content out through GetData, so comparisons see only the bytes and not whether they
// are inline, on the heap or those of a float.
std::vector<uint8_t> Bytes(const ParamValue& inValue)
{
    const void* data = nullptr;
    uint32_t size = 0;
    inValue.GetData(data, size);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Neighbouring bytes differ, so a shifted or shortened copy does not compare equal. The cast wraps
// past 255; Pattern(100, 1) runs from 1 to 100.
std::vector<uint8_t> Pattern(size_t inSize, uint8_t inFirst)
{
    std::vector<uint8_t> bytes(inSize);
    for (size_t i = 0; i < inSize; ++i)
        bytes[i] = static_cast<uint8_t>(inFirst + i);
    return bytes;
}

TEST(ParamValueTest, DefaultIsTheFloatZeroWithItsFourBytes)
{
    const ParamValue value;
    EXPECT_TRUE(value.IsFloat());
    EXPECT_EQ(value.GetSize(), 4u);
    EXPECT_EQ(value.GetFloat(), 0.f);
    // The expected bytes are taken from a real float, so the test does not depend on how the
    // platform lays it out.
    const float zero = 0.f;
    EXPECT_EQ(Bytes(value), std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&zero),
                                                 reinterpret_cast<const uint8_t*>(&zero) + 4));
}

TEST(ParamValueTest, DataUpToSixteenBytesIsInlineLongerDataOnAHeapBlockOfExactSize)
{
    struct Case
    {
        uint64_t size;
        ParamValue::Kind kind;
        uint64_t capacity;
    };
    // The rows 16 and 17 stand on either side of the limit. Inline data reports capacity 0, since
    // capacity counts only a heap block.
    const Case cases[] = {
        {0, ParamValue::kInlineData, 0},   {1, ParamValue::kInlineData, 0},
        {16, ParamValue::kInlineData, 0},  {17, ParamValue::kHeapData, 17},
        {260, ParamValue::kHeapData, 260},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::vector<uint8_t> bytes = Pattern(c.size, 7);
        ParamValue value;
        value.SetData(bytes.data(), c.size);
        EXPECT_EQ(value.GetKind(), c.kind);
        EXPECT_EQ(value.GetCapacity(), c.capacity);
        EXPECT_EQ(value.GetSize(), c.size);
        EXPECT_EQ(Bytes(value), bytes);
    }
}

TEST(ParamValueTest, HeapBlockIsReusedUntilTheDataIsLessThanHalfItsCapacity)
{
    ParamValue value;
    const std::vector<uint8_t> hundred = Pattern(100, 1);
    value.SetData(hundred.data(), 100);
    // The address is kept to tell a reused block from a new one, which the content alone could not
    // show.
    const uint8_t* first = value.GetBytes();
    ASSERT_EQ(value.GetCapacity(), 100u);

    value.SetData(hundred.data(), 100);
    EXPECT_EQ(value.GetBytes(), first);
    EXPECT_EQ(value.GetCapacity(), 100u);

    // 2 * 40 < 100: a new block of exactly 40 bytes.
    const std::vector<uint8_t> forty = Pattern(40, 50);
    value.SetData(forty.data(), 40);
    const uint8_t* second = value.GetBytes();
    EXPECT_NE(second, first);
    EXPECT_EQ(value.GetCapacity(), 40u);
    EXPECT_EQ(Bytes(value), forty);

    // 2 * 30 >= 40: the 40-byte block holds it.
    const std::vector<uint8_t> thirty = Pattern(30, 90);
    value.SetData(thirty.data(), 30);
    EXPECT_EQ(value.GetBytes(), second);
    EXPECT_EQ(value.GetCapacity(), 40u);
    EXPECT_EQ(value.GetSize(), 30u);
    EXPECT_EQ(Bytes(value), thirty);

    // Larger than the block: a new one.
    const std::vector<uint8_t> fifty = Pattern(50, 3);
    value.SetData(fifty.data(), 50);
    EXPECT_EQ(value.GetCapacity(), 50u);
    EXPECT_EQ(Bytes(value), fifty);

    // Turning the value into a float gives up the block, so the capacity falls to 0 and the size
    // is that of a float.
    value.SetFloat(0.25f);
    EXPECT_TRUE(value.IsFloat());
    EXPECT_EQ(value.GetCapacity(), 0u);
    EXPECT_EQ(value.GetSize(), 4u);
    EXPECT_EQ(value.GetFloat(), 0.25f);
}

// SetDataSize changes the size only: it returns false and leaves the size as it was when the
// buffer held is too small, where SetData would take a new block.
TEST(ParamValueTest, SettingOnlyTheDataSizeStaysWithinTheBufferHeld)
{
    ParamValue heap = ParamValue::FromData(Pattern(100, 1).data(), 100);
    const uint8_t* block = heap.GetBytes();
    ParamValue inline8 = ParamValue::FromData(Pattern(8, 1).data(), 8);
    ParamValue number(0.5f);
    struct Case
    {
        // A pointer, because the rows act on the same three values in turn. Each row starts from
        // the size the row before left: heap is at 100 when 101 is refused, and inline8 is at 16
        // when 17 is refused.
        ParamValue* mValue;
        uint64_t mSize;
        bool mAccepted;
        uint64_t mSizeAfter;
    };
    const Case cases[] = {
        // A heap block: anything up to its capacity, 16 bytes and below included.
        {&heap, 16, true, 16},
        {&heap, 1, true, 1},
        {&heap, 0, true, 0},
        {&heap, 100, true, 100},
        {&heap, 101, false, 100},
        // Inline data: up to 16 bytes.
        {&inline8, 16, true, 16},
        {&inline8, 17, false, 16},
        {&inline8, 3, true, 3},
        // A float has no data buffer.
        {&number, 4, false, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mSize);
        EXPECT_EQ(c.mValue->SetDataSize(c.mSize), c.mAccepted);
        EXPECT_EQ(c.mValue->GetSize(), c.mSizeAfter);
    }
    EXPECT_EQ(heap.GetBytes(), block) << "the block is kept, never replaced";
    EXPECT_EQ(heap.GetCapacity(), 100u);
    // The size went down to 0 and back to 100, so this also shows that shrinking leaves the bytes
    // beyond the size untouched.
    EXPECT_EQ(Bytes(heap), Pattern(100, 1));
    EXPECT_TRUE(number.IsFloat());
    EXPECT_EQ(number.GetFloat(), 0.5f);
}

// A length past 4 GiB - 1 bytes is refused before anything is read or allocated, and the value
// keeps what it held.
TEST(ParamValueTest, DataLongerThanFourGibibytesIsRefused)
{
    // Only 20 bytes stand behind the pointer, so the refusal has to come before any read. Cut to
    // 32 bits, the first two lengths would become 0 and 1 and look acceptable, which is why the
    // check must be made on the full 64 bits.
    const std::vector<uint8_t> bytes = Pattern(20, 3);
    for (const uint64_t size : {uint64_t(1) << 32, (uint64_t(1) << 32) + 1, ~uint64_t(0)})
    {
        SCOPED_TRACE(size);
        ParamValue value = ParamValue::FromData(bytes.data(), 20);
        EXPECT_THROW(value.SetData(bytes.data(), size), std::length_error);
        EXPECT_THROW(ParamValue::FromData(bytes.data(), size), std::length_error);
        EXPECT_EQ(value.GetSize(), 20u);
        EXPECT_EQ(Bytes(value), bytes);
    }
}

TEST(ParamValueTest, NullDataIsZeroFilledAndOwnBytesMayBeTheSource)
{
    // One size for each kind of storage: 8 bytes are inline, 30 are on the heap.
    for (const uint64_t size : {8u, 30u})
    {
        ParamValue value;
        // Filled with 0xFF first, so that zeros found afterwards must have been written by the
        // null call and are not left over.
        const std::vector<uint8_t> ones(size, 0xFF);
        value.SetData(ones.data(), size);
        value.SetData(nullptr, size);
        EXPECT_EQ(Bytes(value), std::vector<uint8_t>(size, 0)) << size;
    }

    // Shifting a value's own bytes, on the heap (block reused) and inline.
    for (const uint64_t size : {24u, 12u})
    {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> bytes = Pattern(size, 10);
        ParamValue value;
        value.SetData(bytes.data(), size);
        // Source and destination overlap in all but two bytes. For 24 bytes, 2 * 22 >= 24 keeps
        // the block, so the copy must cope with overlap, and the block must not be freed before it
        // is read.
        value.SetData(value.GetBytes() + 2, size - 2);
        EXPECT_EQ(Bytes(value), std::vector<uint8_t>(bytes.begin() + 2, bytes.end()));
    }
}

TEST(ParamValueTest, CopiesDuplicateAndMovesTransferTheBlock)
{
    const std::vector<uint8_t> bytes = Pattern(64, 1);
    ParamValue source;
    source.SetData(bytes.data(), bytes.size());

    ParamValue copy(source);
    EXPECT_EQ(copy, source);
    EXPECT_NE(copy.GetBytes(), source.GetBytes());
    ParamValue assigned(0.5f);
    assigned = source;
    EXPECT_EQ(assigned, source);
    EXPECT_NE(assigned.GetBytes(), source.GetBytes());

    const uint8_t* block = source.GetBytes();
    // A move hands over the block itself, hence the same address. The source is read afterwards on
    // purpose: it must be the float zero again, not merely some valid state.
    ParamValue moved(std::move(source));
    EXPECT_EQ(moved.GetBytes(), block);
    EXPECT_EQ(Bytes(moved), bytes);
    EXPECT_TRUE(source.IsFloat());
    EXPECT_EQ(source.GetSize(), 4u);
    EXPECT_EQ(source.GetFloat(), 0.f);

    ParamValue target;
    // Gives the target a heap block of its own, so that the move assignment has something to
    // replace.
    target.SetData(bytes.data(), 20);
    target = std::move(moved);
    EXPECT_EQ(target.GetBytes(), block);
    EXPECT_TRUE(moved.IsFloat());

    // Moving a value onto itself must keep block and content; releasing the old block first would
    // lose both.
    ParamValue& alias = target;
    target = std::move(alias);
    EXPECT_EQ(target.GetBytes(), block);
    EXPECT_EQ(Bytes(target), bytes);

    // Inline data moves as bytes.
    ParamValue small;
    small.SetData(bytes.data(), 9);
    ParamValue smallMoved(std::move(small));
    EXPECT_EQ(Bytes(smallMoved), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9));
}

// Two values are equal only if both are floats or both are data. Data compares by length and
// bytes, floats compare as numbers.
TEST(ParamValueTest, EqualityKeepsFloatsAndDataApart)
{
    const float f = 0.75f;
    const ParamValue asFloat(f);
    // Holds exactly the four bytes of the float, so only the kind can make the two differ.
    const ParamValue asData = ParamValue::FromData(&f, sizeof f);
    EXPECT_NE(asFloat, asData);
    EXPECT_NE(asData, asFloat);
    EXPECT_EQ(asFloat, ParamValue(0.75f));
    EXPECT_NE(asFloat, ParamValue(0.5f));
    EXPECT_EQ(asData, ParamValue::FromData(&f, sizeof f));

    const uint8_t zeros[8] = {};
    // All bytes the two have in common are zero; the length alone sets them apart.
    EXPECT_NE(ParamValue::FromData(zeros, 4), ParamValue::FromData(zeros, 8));
    EXPECT_EQ(ParamValue::FromData(zeros, 0), ParamValue::FromData(nullptr, 0));
    const std::vector<uint8_t> a = Pattern(40, 1);
    std::vector<uint8_t> b = a;
    // Changes only the last byte, from 40 to 41, so a comparison that stops early would miss it.
    b.back() ^= 1;
    EXPECT_NE(ParamValue::FromData(a.data(), 40), ParamValue::FromData(b.data(), 40));

    // Both hold the same bits, yet a NaN never equals itself, so floats cannot be compared
    // bytewise.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(ParamValue(nan), ParamValue(nan));
}

// Gives the tests that read the log their own suite, on the fixture that supplies Configure,
// Messages, Categories and Levels.
class ParamValueLogTest : public Test::ProcessLogFixture
{
};

TEST_F(ParamValueLogTest, GetFloatOnDataLogsEveryCallAndGivesZero)
{
    Configure("internal error\n");
    // Reading these bytes as a float would give 1, so the expected 0 shows that data is not
    // reinterpreted.
    const uint32_t bytes = 0x3F800000; // the bits of 1.0f
    const ParamValue data = ParamValue::FromData(&bytes, sizeof bytes);
    EXPECT_EQ(data.GetFloat(), 0.f);
    EXPECT_EQ(data.GetFloat(), 0.f);
    const auto messages = Messages();
    // Two calls, two messages: a repeat is not suppressed.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "GetFloat called on a ParamValue containing data.");
    EXPECT_EQ(Categories()[0], "internal");
    EXPECT_EQ(Levels()[0], "error");
}

TEST(ParamValueTest, FloatsShortDataAndMovesNeverAllocate)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitiser builds";
    // The vector and the two heap blocks are made before the check begins, so their allocations
    // are not counted.
    const std::vector<uint8_t> bytes = Pattern(100, 1);
    ParamValue big;
    big.SetData(bytes.data(), bytes.size());
    ParamValue other;
    other.SetData(bytes.data(), bytes.size());

    ::Talvesk::Test::ScopedAllocationCheck check;
    ParamValue f(0.3f);
    ParamValue fCopy(f);
    fCopy = f;
    fCopy.SetFloat(0.9f);
    ParamValue small;
    // 16 bytes is the most that stays inline; one more would need a heap block.
    small.SetData(bytes.data(), 16);
    ParamValue smallCopy(small);
    smallCopy = small;
    ParamValue moved(std::move(big));
    // Takes over the block of other, so the next line finds 100 bytes of capacity, and 2 * 60 >=
    // 100 keeps it.
    moved = std::move(other);
    moved.SetData(bytes.data(), 60); // reuses the 100-byte block
    EXPECT_EQ(check.Count(), 0u);
}

TEST(CurveInterpolateTest, StraightStepAndBentSegments)
{
    struct Case
    {
        // In the order of the arguments: two end points, the position x, the curvature c. The row
        // 0, 0, 1, 10, 0.25, 0 lies on a straight line and gives 0 + 10 * 0.25 = 2.5.
        float x0, y0, x1, y1, x, c, expected;
    };
    const Case cases[] = {
        // Degenerate segment: the midpoint whatever x and c are.
        {2.f, 1.f, 2.f, 3.f, 7.f, 5.f, 2.f},
        {2.f, 1.f, 2.f, 3.f, -4.f, 0.f, 2.f},
        // Straight line, extrapolated outside the segment.
        {0.f, 0.f, 1.f, 10.f, 0.25f, 0.f, 2.5f},
        {0.f, 0.f, 1.f, 10.f, 2.f, 0.f, 20.f},
        {0.f, 0.f, 1.f, 10.f, -1.f, 0.f, -10.f},
        // Steps at a curvature of magnitude 1000 or more.
        {0.f, 2.f, 1.f, 8.f, 0.9f, 1000.f, 2.f},
        {0.f, 2.f, 1.f, 8.f, 0.1f, -1000.f, 8.f},
        {0.f, 2.f, 1.f, 8.f, 0.5f, 5000.f, 2.f},
        // Bent segments keep their end points.
        {0.f, 2.f, 1.f, 8.f, 0.f, -3.f, 2.f},
        {0.f, 2.f, 1.f, 8.f, 1.f, -3.f, 8.f},
        {0.f, 2.f, 1.f, 8.f, 0.f, 3.f, 2.f},
        {0.f, 2.f, 1.f, 8.f, 1.f, 3.f, 8.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CurveInterpolate(c.x0, c.y0, c.x1, c.y1, c.x, c.c), c.expected, 1e-5f)
            << c.x0 << " " << c.x1 << " x=" << c.x << " c=" << c.c;

    // c = -2 at u = 0.5: y0 + (y1 - y0) * expm1(-1) / expm1(-2).
    const float bent = CurveInterpolate(0.f, 0.f, 1.f, 1.f, 0.5f, -2.f);
    // About 0.632 / 0.865 = 0.731, so a negative curvature lifts the middle above the straight
    // line's 0.5; the mirrored segment gives about 0.269.
    EXPECT_NEAR(bent, std::expm1(-1.0) / std::expm1(-2.0), 1e-6);
    // A positive curvature mirrors the segment: the same bend seen from the other end.
    const float mirrored = CurveInterpolate(0.f, 0.f, 1.f, 1.f, 0.5f, 2.f);
    EXPECT_NEAR(mirrored, 1.0 - std::expm1(-1.0) / std::expm1(-2.0), 1e-6);
}

// Unlike the straight line, which is extrapolated, a segment with any of these curvatures never
// leaves the range of its end values, even for x = -5 or 9.
TEST(CurveInterpolateTest, BentSegmentsStayBetweenTheirEndsOutsideTheSegment)
{
    // The values go from nearly straight to just below the step at 1000. An exponential of 999
    // overflows even a double, and infinity divided by infinity would give NaN.
    for (const float c : {-999.f, -40.f, -0.001f, 0.001f, 40.f, 999.f})
        for (const float x : {-5.f, -0.5f, 0.3f, 0.7f, 1.5f, 9.f})
        {
            const float up = CurveInterpolate(0.f, 1.f, 1.f, 3.f, x, c);
            EXPECT_GE(up, 1.f) << c << " " << x;
            EXPECT_LE(up, 3.f) << c << " " << x;
            // The same segment falling from 3 to 1, so the lower bound now belongs to the far end.
            const float down = CurveInterpolate(0.f, 3.f, 1.f, 1.f, x, c);
            EXPECT_GE(down, 1.f) << c << " " << x;
            EXPECT_LE(down, 3.f) << c << " " << x;
            EXPECT_FALSE(std::isnan(up) || std::isnan(down));
        }
}
} // namespace
} // namespace Talvesk::WrapperLib
