#include "processorsdk/tools/dsp/effects/DelayLine.h"
#include "processorsdk/tools/dsp/effects/Dynamics.h"

#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
DelayLine FilledLine(int32_t inSize, const std::vector<float>& inSamples)
{
    DelayLine line;
    line.Resize(inSize);
    for (const float x : inSamples)
        line.Write(x);
    return line;
}

TEST(EffectsDelayLine, FreshAndResizedLinesReadSilence)
{
    DelayLine line;
    line.Resize(16);
    for (int32_t d = -20; d <= 40; ++d)
        EXPECT_EQ(line.Read(d), 0.0f) << d;
    EXPECT_EQ(line.ReadLinear(3, 0.5f), 0.0f);
    EXPECT_EQ(line.ReadQuintic(4, 0.25f), 0.0f);
    EXPECT_EQ(line.ReadAllpass(2, 0.3f), 0.0f);

    line.Write(1.0f);
    EXPECT_EQ(line.ReadLinear(1, 0.0f), 1.0f);
    EXPECT_EQ(line.ReadLinear(2, 0.0f), 0.0f);
}

TEST(EffectsDelayLine, IntegerAndLinearReadsFollowTheDelayConvention)
{
    const DelayLine line = FilledLine(8, {1.0f, 2.0f});
    // Delay 1 is the newest sample.
    EXPECT_EQ(line.Read(1), 2.0f);
    EXPECT_EQ(line.Read(2), 1.0f);
    EXPECT_EQ(line.Read(3), 0.0f);
    EXPECT_FLOAT_EQ(line.ReadLinear(1, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(line.ReadLinear(1, 0.25f), 1.75f);
    EXPECT_FLOAT_EQ(line.ReadLinear(2, 0.5f), 0.5f);
}

TEST(EffectsDelayLine, WrapsAndFoldsAnyDelay)
{
    // Ten writes into five positions: the line holds the last five (6..10).
    std::vector<float> ramp;
    for (int i = 1; i <= 10; ++i)
        ramp.push_back(static_cast<float>(i));
    const DelayLine line = FilledLine(5, ramp);
    EXPECT_EQ(line.GetWritePosition(), 0);
    for (int32_t d = 1; d <= 5; ++d)
        EXPECT_EQ(line.Read(d), static_cast<float>(11 - d)) << d;
    // A delay equal to the size reads the position about to be overwritten (the oldest).
    EXPECT_EQ(line.Read(5), 6.0f);
    // Delays beyond one length, zero and negative delays fold.
    EXPECT_EQ(line.Read(6), line.Read(1));
    EXPECT_EQ(line.Read(0), line.Read(5));
    EXPECT_EQ(line.Read(-1), line.Read(4));
    EXPECT_EQ(line.Read(5 * 1000 + 2), line.Read(2));
    EXPECT_EQ(line.Read(-5 * 1000 + 2), line.Read(2));
}

TEST(EffectsDelayLine, ClearAfterWrapReadsSilenceAndRefillsOneByOne)
{
    std::vector<float> ones(20, 1.0f);
    DelayLine line = FilledLine(6, ones);
    line.Clear();
    for (int32_t d = 0; d <= 12; ++d)
        EXPECT_EQ(line.Read(d), 0.0f) << d;
    line.Write(5.0f);
    EXPECT_EQ(line.Read(1), 5.0f);
    EXPECT_EQ(line.Read(2), 0.0f); // old samples stay hidden
    line.Write(7.0f);
    EXPECT_EQ(line.Read(1), 7.0f);
    EXPECT_EQ(line.Read(2), 5.0f);
    EXPECT_EQ(line.Read(3), 0.0f);
    // Once the line has wrapped after the clear, everything is readable again.
    for (int i = 0; i < 6; ++i)
        line.Write(3.0f);
    for (int32_t d = 1; d <= 6; ++d)
        EXPECT_EQ(line.Read(d), 3.0f) << d;
}

// A run of writes leaves what the same writes one by one leave: samples, write position and
// the unwritten region, from a fresh line, after a clear mid-line, across one and many wraps.
// A line of inSize with inBefore writes, cleared when inClear, then inLead more writes.
DelayLine PreparedLine(int32_t inSize, uint32_t inBefore, bool inClear, uint32_t inLead)
{
    DelayLine line;
    line.Resize(inSize);
    for (uint32_t i = 0; i < inBefore; ++i)
        line.Write(static_cast<float>(i + 1));
    if (inClear)
        line.Clear();
    for (uint32_t i = 0; i < inLead; ++i)
        line.Write(-static_cast<float>(i + 1));
    return line;
}

// A line filling again over old samples, its unwritten end zeroed from a position on: reads
// without the fill check then give what checked ones give wherever they land at or above that
// position, and the zeroing goes in stretches of the budget until the whole end is done.
TEST(EffectsDelayLine, ZeroedUnwrittenEndReadsUncheckedAsChecked)
{
    struct Row
    {
        uint32_t lead; // samples written since the clear
        int32_t from;
        uint32_t budget;
        uint32_t calls; // until done: positions max(from, lead) .. 15 by the budget, at least one
    };
    const Row rows[] = {
        {5, 8, 100, 1}, {5, 8, 8, 1},  {5, 8, 7, 2},   {5, 8, 3, 3},  {5, 3, 100, 1},
        {5, 3, 11, 1},  {5, 3, 10, 2}, {0, -4, 5, 4},  {0, 0, 16, 1}, {15, 15, 1, 1},
        {15, 12, 1, 1}, {3, 15, 1, 1}, {3, 16, 1, 1},
    };
    constexpr int32_t kSize = 16;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "lead " << row.lead << " from " << row.from
                                          << " budget " << row.budget);
        // Old samples everywhere (1 .. 20, wrapped), then the clear.
        DelayLine line = PreparedLine(kSize, 20, true, row.lead);
        uint32_t calls = 0;
        uint32_t zeroed = 0;
        for (bool done = false; !done; ++calls)
        {
            ASSERT_LE(calls, 20u);
            uint32_t budget = row.budget;
            done = line.ZeroUnwrittenFrom(row.from, budget);
            zeroed += row.budget - budget;
        }
        EXPECT_EQ(calls, row.calls);
        const int32_t start = std::max(row.from, static_cast<int32_t>(row.lead));
        EXPECT_EQ(zeroed, static_cast<uint32_t>(std::max(kSize - start, 0)));
        for (int32_t d = 1; d <= kSize; ++d)
        {
            const int32_t at = (static_cast<int32_t>(row.lead) - d + kSize) % kSize;
            if (at < static_cast<int32_t>(row.lead) || at >= start)
            {
                EXPECT_EQ(line.ReadWritten(d), line.Read(d)) << "delay " << d;
            }
        }
    }
}

// What was zeroed is forgotten by a clear: the line filled over it again is zeroed again.
TEST(EffectsDelayLine, ClearForgetsTheZeroedEnd)
{
    DelayLine line = PreparedLine(16, 20, true, 2);
    uint32_t budget = 100;
    ASSERT_TRUE(line.ZeroUnwrittenFrom(4, budget));
    for (int32_t i = 0; i < 16; ++i)
        line.Write(3.0f);
    ASSERT_TRUE(line.IsFullyWritten());
    line.Clear();
    line.Write(1.0f);
    budget = 100;
    EXPECT_TRUE(line.ZeroUnwrittenFrom(4, budget));
    EXPECT_EQ(budget, 100u - 12u);
    for (int32_t d = 1; d <= 13; ++d)
        EXPECT_EQ(line.ReadWritten(d), line.Read(d)) << "delay " << d;
    // A fully written line needs nothing.
    for (int32_t i = 0; i < 16; ++i)
        line.Write(2.0f);
    budget = 5;
    EXPECT_TRUE(line.ZeroUnwrittenFrom(0, budget));
    EXPECT_EQ(budget, 5u);
}

TEST(EffectsDelayLine, WriteRunEqualsWritesOneByOne)
{
    struct Row
    {
        int32_t size;
        uint32_t before; // single writes before the clear
        bool clear;
        uint32_t lead;   // single writes after it
        uint32_t run;
    };
    const Row rows[] = {{16, 0, false, 0, 5},  {16, 0, false, 3, 13}, {16, 0, false, 3, 14},
                        {16, 20, true, 5, 7},  {16, 20, true, 5, 11}, {16, 20, true, 0, 40},
                        {7, 3, false, 2, 30},  {1, 0, false, 0, 3},   {16, 9, true, 16, 4}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "size " << row.size << " before " << row.before
                                          << " lead " << row.lead << " run " << row.run);
        const std::vector<float> samples = Talvesk::Test::WhiteNoise(row.run, 11, 0.5);
        DelayLine lines[2] = {PreparedLine(row.size, row.before, row.clear, row.lead),
                              PreparedLine(row.size, row.before, row.clear, row.lead)};
        lines[0].WriteRun(samples.data(), row.run);
        for (const float x : samples)
            lines[1].Write(x);
        EXPECT_EQ(lines[0].GetWritePosition(), lines[1].GetWritePosition());
        EXPECT_EQ(lines[0].IsFullyWritten(), lines[1].IsFullyWritten());
        for (int32_t d = 0; d <= row.size; ++d)
            EXPECT_EQ(lines[0].Read(d), lines[1].Read(d)) << "delay " << d;
    }
}

// Samples written in place from the write position and committed leave what WriteRun of them
// leaves: on a fresh line, one still filling after a clear, one whose run ends exactly at the
// storage's end, and a fully written one.
TEST(EffectsDelayLine, CommittedRunEqualsWriteRun)
{
    struct Row
    {
        int32_t size;
        uint32_t before;
        bool clear;
        uint32_t lead;
        uint32_t run; // write position + run stays within the size
    };
    const Row rows[] = {{16, 0, false, 0, 5},   {16, 0, false, 3, 13}, {16, 20, true, 5, 7},
                        {16, 20, true, 5, 11},  {16, 20, false, 4, 8},  {16, 9, true, 15, 1},
                        {16, 0, false, 15, 1},  {1, 0, false, 0, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "size " << row.size << " before " << row.before
                                          << " lead " << row.lead << " run " << row.run);
        const std::vector<float> samples = Talvesk::Test::WhiteNoise(row.run, 13, 0.5);
        DelayLine lines[2] = {PreparedLine(row.size, row.before, row.clear, row.lead),
                              PreparedLine(row.size, row.before, row.clear, row.lead)};
        ASSERT_LE(lines[0].GetWritePosition() + static_cast<int32_t>(row.run), row.size);
        std::copy(samples.begin(), samples.end(), lines[0].WritableRun());
        lines[0].CommitRun(row.run);
        lines[1].WriteRun(samples.data(), row.run);
        EXPECT_EQ(lines[0].GetWritePosition(), lines[1].GetWritePosition());
        EXPECT_EQ(lines[0].IsFullyWritten(), lines[1].IsFullyWritten());
        for (int32_t d = 0; d <= row.size; ++d)
            EXPECT_EQ(lines[0].Read(d), lines[1].Read(d)) << "delay " << d;
    }
}

// Writes that skipped the bookkeeping, then noted from where they started, leave what WriteRun
// of the same samples leaves: on a line still filling, across its first wrap and on a run
// longer than the line, and on a fully written line.
TEST(EffectsDelayLine, NotedUncheckedWritesEqualWriteRun)
{
    struct Row
    {
        int32_t size;
        uint32_t before;
        bool clear;
        uint32_t lead;
        uint32_t run;
    };
    const Row rows[] = {{16, 0, false, 3, 5},  {16, 0, false, 3, 13}, {16, 20, true, 5, 14},
                        {16, 20, true, 5, 11}, {16, 0, false, 0, 40}, {16, 20, false, 4, 9},
                        {1, 0, false, 0, 2}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "size " << row.size << " before " << row.before
                                          << " lead " << row.lead << " run " << row.run);
        const std::vector<float> samples = Talvesk::Test::WhiteNoise(row.run, 17, 0.5);
        DelayLine lines[2] = {PreparedLine(row.size, row.before, row.clear, row.lead),
                              PreparedLine(row.size, row.before, row.clear, row.lead)};
        const int32_t from = lines[0].GetWritePosition();
        for (const float x : samples)
            lines[0].WriteWritten(x);
        lines[0].NoteWrittenFrom(from, row.run);
        lines[1].WriteRun(samples.data(), row.run);
        EXPECT_EQ(lines[0].GetWritePosition(), lines[1].GetWritePosition());
        EXPECT_EQ(lines[0].IsFullyWritten(), lines[1].IsFullyWritten());
        for (int32_t d = 0; d <= row.size; ++d)
            EXPECT_EQ(lines[0].Read(d), lines[1].Read(d)) << "delay " << d;
    }
}

// A run read in place is the storage run ReadRun would copy, given exactly when that run
// neither wraps nor touches the unwritten region: a line still filling serves its written part
// up to the write position, and not one sample beyond.
TEST(EffectsDelayLine, WrittenRunsAreServedInPlaceOnlyWhereWritten)
{
    struct Row
    {
        int32_t size;
        uint32_t before;
        bool clear;
        uint32_t lead;
        int32_t delay;
        uint32_t run;
        bool inPlace;
    };
    const Row rows[] = {
        {16, 0, false, 6, 6, 6, true},    // exactly the written part
        {16, 0, false, 6, 6, 7, false},   // one step into the unwritten region
        {16, 0, false, 6, 7, 6, false},   // starts before the written part (wraps to the tail)
        {16, 0, false, 6, 3, 3, true},    // inside it
        {16, 0, false, 6, 10, 3, false},  // inside the unwritten tail
        {16, 0, false, 0, 1, 1, false},   // nothing written
        {16, 20, false, 4, 9, 9, false},  // fully written, but the run wraps
        {16, 20, false, 4, 4, 4, true},   // fully written, up to the write position
        {16, 20, false, 4, 16, 8, true},  // fully written, from the oldest sample to the end
        {16, 20, true, 5, 5, 5, true},    // refilling after a clear
        {16, 20, true, 5, 8, 3, false},   // old samples stay hidden after a clear
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "size " << row.size << " before " << row.before
                                          << " lead " << row.lead << " delay " << row.delay
                                          << " run " << row.run);
        const DelayLine line = PreparedLine(row.size, row.before, row.clear, row.lead);
        const float* run = line.WrittenRunAt(row.delay, row.run);
        EXPECT_EQ(run != nullptr, row.inPlace);
        if (run == nullptr)
            continue;
        std::vector<float> copy(row.run, 99.0f);
        line.ReadRun(row.delay, row.run, copy.data());
        for (uint32_t i = 0; i < row.run; ++i)
            EXPECT_EQ(run[i], copy[i]) << "step " << i;
    }
}

// ReadRun gives the line from the delay's position on, as Read at one less delay per step
// (before any of the steps' writes): through the unwritten region, across its edges, across the
// wrap, after a clear, on lines shorter than the run.
TEST(EffectsDelayLine, ReadRunEqualsReadsOneByOne)
{
    struct Row
    {
        int32_t size;
        uint32_t before; // writes before the clear
        bool clear;
        uint32_t lead;   // writes after it
        int32_t delay;
        uint32_t run;
    };
    const Row rows[] = {
        {16, 0, false, 0, 5, 5},     // nothing written: all fill
        {16, 0, false, 6, 10, 8},    // starts in the unwritten tail, runs into the written start
        {16, 0, false, 6, 6, 6},     // exactly the written part
        {16, 0, false, 6, 3, 3},     // inside the written part
        {16, 0, false, 6, 16, 16},   // the whole line: unwritten then written
        {16, 20, false, 3, 9, 9},    // wrapped and fully written, across the wrap
        {16, 20, true, 5, 12, 12},   // cleared after the wrap, then partly refilled
        {16, 20, true, 16, 16, 16},  // refilled completely
        {7, 3, false, 2, 7, 20},     // a run longer than the line
        {1, 0, false, 1, 1, 3},      // a line of one
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "size " << row.size << " before " << row.before
                                          << " lead " << row.lead << " delay " << row.delay
                                          << " run " << row.run);
        const DelayLine line = PreparedLine(row.size, row.before, row.clear, row.lead);
        std::vector<float> run(row.run, 99.0f);
        line.ReadRun(row.delay, row.run, run.data());
        for (uint32_t i = 0; i < row.run; ++i)
            EXPECT_EQ(run[i], line.Read(row.delay - static_cast<int32_t>(i))) << "step " << i;
    }
}

TEST(EffectsDelayLine, AllpassReadKeepsItsState)
{
    DelayLine line = FilledLine(8, {1.0f, 2.0f, 3.0f});
    // f = 0 gives c = 1: y = x(d) + x(d + 1) - z.
    const float first = line.ReadAllpass(1, 0.0f);
    EXPECT_FLOAT_EQ(first, 3.0f + 2.0f - 0.0f);
    EXPECT_FLOAT_EQ(line.GetAllpassState(), first);
    const float second = line.ReadAllpass(1, 0.0f);
    EXPECT_FLOAT_EQ(second, 3.0f + 2.0f - first);
    // c = (1 - f) / (1 + f).
    line.SetAllpassState(0.0f);
    const float c = (1.0f - 0.5f) / 1.5f;
    EXPECT_FLOAT_EQ(line.ReadAllpass(2, 0.5f), c * 2.0f + 1.0f);
    line.Clear();
    EXPECT_EQ(line.GetAllpassState(), 0.0f);
}

TEST(EffectsDelayLine, QuinticPassesThroughSamplesAndInterpolatesSmoothly)
{
    const DelayLine line = FilledLine(32, {0.0f, 1.0f, 4.0f, 9.0f, 16.0f, 25.0f});
    for (int32_t d = 2; d <= 4; ++d)
    {
        EXPECT_EQ(line.ReadQuintic(d, 0.0f), line.Read(d)) << d;
        EXPECT_NEAR(line.ReadQuintic(d, 0.9999f), line.Read(d + 1), 2e-3) << d;
    }
    // Samples of t^2 (t = 5 - delay + 1): the interpolator reproduces a parabola exactly.
    for (const float f : {0.25f, 0.5f, 0.75f})
    {
        const float t = 4.0f - f; // delay 2 + f lies between samples 16 (d = 2) and 9 (d = 3)
        EXPECT_NEAR(line.ReadQuintic(2, f), t * t, 1e-4) << f;
    }
}

// A fractional delay read of a sine is the sine shifted by that delay: for each read the
// measured phase shift matches the requested delay.
TEST(EffectsDelayLine, FractionalReadsDelayASine)
{
    constexpr double kRate = 48000.0;
    constexpr double kFrequency = 440.0;
    const std::vector<float> sine = Talvesk::Test::Sine(kFrequency, kRate, 4000);
    struct Case
    {
        const char* name;
        int kind; // 0 linear, 1 allpass, 2 quintic
        double tolerance;
    };
    for (const Case& c :
         {Case{"linear", 0, 2e-3}, Case{"allpass", 1, 2e-3}, Case{"quintic", 2, 1e-5}})
    {
        for (const double delay : {3.0, 10.25, 37.5, 100.75})
        {
            DelayLine line;
            line.Resize(256);
            const auto whole = static_cast<int32_t>(std::floor(delay));
            const auto fraction = static_cast<float>(delay - whole);
            double worst = 0.0;
            for (size_t i = 0; i < sine.size(); ++i)
            {
                float y = 0.0f;
                if (c.kind == 0)
                    y = line.ReadLinear(whole, fraction);
                else if (c.kind == 1)
                    y = line.ReadAllpass(whole, fraction);
                else
                    y = line.ReadQuintic(whole, fraction);
                line.Write(sine[i]);
                if (i > 1000) // the allpass state has settled
                {
                    // Reading before the write: delay d means sample i - d.
                    const double expected = std::sin(2.0 * M_PI * kFrequency *
                                                     (static_cast<double>(i) - delay) / kRate);
                    worst = std::max(worst, std::fabs(static_cast<double>(y) - expected));
                }
            }
            EXPECT_LT(worst, c.tolerance) << c.name << " delay " << delay;
        }
    }
}

TEST(EffectsDelayLine, CopiesOwnTheirStorage)
{
    DelayLine a = FilledLine(4, {1.0f, 2.0f});
    DelayLine b = a;
    b.Write(9.0f);
    EXPECT_EQ(a.Read(1), 2.0f);
    EXPECT_EQ(b.Read(1), 9.0f);
    EXPECT_EQ(b.Read(2), 2.0f);
}

// A copy reads what its source reads and goes on as the source would, whatever state the
// source was in: short lines and long ones (storage of their own pages), fresh, part written,
// wrapped, and cleared after a wrap then part rewritten (the old samples must stay unread).
TEST(EffectsDelayLine, CopiesReadAndContinueAsTheirSource)
{
    struct Case
    {
        const char* name;
        int32_t size;
        int32_t writesBefore; // then Clear when clearAfter
        bool clearAfter;
        int32_t writesAfter;
    };
    const Case cases[] = {
        {"short fresh", 8, 0, false, 0},
        {"short part written", 8, 3, false, 0},
        {"short wrapped", 8, 13, false, 0},
        {"short cleared and rewritten", 8, 13, true, 2},
        {"long fresh", 5000, 0, false, 0},
        {"long part written", 5000, 1500, false, 0},
        {"long wrapped", 5000, 7300, false, 0},
        {"long cleared and rewritten", 5000, 7300, true, 900},
        {"long cleared", 5000, 5000, true, 0},
    };
    for (const Case& c : cases)
    {
        DelayLine source;
        source.Resize(c.size);
        int32_t n = 0;
        for (; n < c.writesBefore; ++n)
            source.Write(static_cast<float>(n + 1));
        if (c.clearAfter)
            source.Clear();
        for (int32_t k = 0; k < c.writesAfter; ++k, ++n)
            source.Write(-static_cast<float>(n + 1));

        DelayLine constructed = source;
        DelayLine assigned;
        assigned.Resize(3);
        assigned.Write(7.0f);
        assigned = source;
        for (DelayLine* copy : {&constructed, &assigned})
        {
            ASSERT_EQ(copy->GetSize(), c.size) << c.name;
            EXPECT_EQ(copy->GetWritePosition(), source.GetWritePosition()) << c.name;
            for (int32_t d = 1; d <= c.size; ++d)
                ASSERT_EQ(copy->Read(d), source.Read(d)) << c.name << " delay " << d;
        }
        // Both go on alike: each new write shifts the same history.
        for (int32_t k = 0; k < c.size / 2 + 3; ++k)
        {
            const float x = 0.5f + static_cast<float>(k);
            source.Write(x);
            constructed.Write(x);
        }
        for (int32_t d = 1; d <= c.size; ++d)
            ASSERT_EQ(constructed.Read(d), source.Read(d)) << c.name << " later, delay " << d;
    }
}

// A gain line can write behind the unwritten region's end (a store at a long delay before the
// first wrap): its copy reads those samples too.
TEST(EffectsDelayLine, GainLineCopiesKeepSamplesStoredBeyondTheUnwrittenRegion)
{
    for (const int32_t size : {8, 5000})
    {
        DynamicsGainLine line;
        line.Resize(size);
        line.Write(1.0f);
        line.StoreAt(3, 5.0f); // position size - 2, nearer the region's end
        const DynamicsGainLine copy = line;
        for (int32_t d = 1; d <= size; ++d)
            ASSERT_EQ(copy.Read(d), line.Read(d)) << size << " delay " << d;
        EXPECT_EQ(copy.Read(3), 5.0f) << size;
    }
}

// Resizing between short and long lines (heap and page storage), or again to the same size,
// always reads silence first.
TEST(EffectsDelayLine, ResizesBetweenShortAndLongLinesReadSilence)
{
    DelayLine line;
    for (const int32_t size : {10, 10, 5000, 5000, 0, 0, 1024, 1023, 100000, 10})
    {
        line.Resize(size);
        ASSERT_EQ(line.GetSize(), size);
        for (int32_t d = 1; d <= size; d += 1 + size / 64)
            ASSERT_EQ(line.Read(d), 0.0f) << size << " delay " << d;
        for (int32_t k = 0; k < size; ++k)
            line.Write(1.0f);
        if (size > 0)
        {
            EXPECT_EQ(line.Read(size), 1.0f) << size;
        }
    }
}

TEST(EffectsDelayLine, EmptyLineIsInert)
{
    DelayLine line;
    line.Write(1.0f);
    EXPECT_EQ(line.Read(1), 0.0f);
    line.Resize(-3);
    EXPECT_EQ(line.GetSize(), 0);
    EXPECT_EQ(line.ReadLinear(1, 0.5f), 0.0f);
}
} // namespace
} // namespace Talvesk::dsp
