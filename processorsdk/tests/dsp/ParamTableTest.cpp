/*
 * Checks tables of parameter records twice: at compile time, where malformed tables must yield a
 * particular fault, and at run time, where the records are turned into ModuleParam objects and
 * compared with expected values. The run-time half covers start values, curve inversion and
 * repeated builds of one table that is edited between calls. Those builds go through four entry
 * points, which either return a new vector or append to an existing one, with or without the
 * table's start values.
 */
#include "processorsdk/tools/dsp/ParamTable.h"
#include "testsupport/gtest/ParamTableCheck.h"

#include <gtest/gtest.h>

#include <array>

using namespace Talvesk::dsp;
using Talvesk::Test::ExpectedParam;

namespace
{
// One row for each way of making a record, as the run-time tests expect them back. The discrete
// row has 5 values starting at 4 and moving by -1, so it covers 4 down to 0 and its range reads as
// min 0, max 4.
constexpr std::array<ParamRecord, 5> kTable{{
    IdentityParam(0, "Amount"),
    CurveParam(1, "Cutoff", 4, 20.0f, 20000.0f, 6.0f).StartNormalized(0.5f),
    SwitchParam(2, "On"),
    DiscreteParam(3, "Steps", 5, 4.0f, -1.0f).StartPlain(2.0f),
    CurveParam(4, "Gain", ModuleParam::eKindLinear, -20.0f, 20.0f, 1.0f).StartPlain(0.0f),
}};
static_assert(IsWellFormedParamTable(kTable));

// Deduces the array size so that each check below can pass a temporary std::array, and being
// constexpr lets the result feed a static_assert.
template <std::size_t N> constexpr ParamTableFault Fault(const std::array<ParamRecord, N>& inTable)
{
    return CheckParamTable(std::span<const ParamRecord>(inTable));
}

// Each fault a table can have is caught before the module is ever built.
static_assert(Fault(std::array{IdentityParam(1, "A")}) == ParamTableFault::kIndexOutOfOrder);
// An index has to equal the row's position, so a repeated 0 in the second row is reported as an
// order fault.
static_assert(Fault(std::array{IdentityParam(0, "A"), IdentityParam(0, "B")}) ==
              ParamTableFault::kIndexOutOfOrder);
static_assert(Fault(std::array{IdentityParam(0, nullptr)}) == ParamTableFault::kMissingName);
static_assert(Fault(std::array{IdentityParam(0, "A"), IdentityParam(1, "A")}) ==
              ParamTableFault::kDuplicateName);
// An empty name differs from a null one: it is accepted, and two rows may both have it without
// counting as duplicates.
static_assert(Fault(std::array{IdentityParam(0, ""), IdentityParam(1, "")}) ==
              ParamTableFault::kWellFormed);
static_assert(Fault(std::array{CurveParam(0, "A", 17, 0.0f, 1.0f, 1.0f)}) ==
              ParamTableFault::kBadKind);
static_assert(Fault(std::array{CurveParam(0, "A", 4, 1.0f, 1.0f, 1.0f)}) ==
              ParamTableFault::kEmptyRange);
static_assert(Fault(std::array{DiscreteParam(0, "A", 0, 0.0f, 1.0f)}) ==
              ParamTableFault::kBadDiscrete);
// A step of zero would make all three values the same, so it is refused just as a count of zero
// is.
static_assert(Fault(std::array{DiscreteParam(0, "A", 3, 0.0f, 0.0f)}) ==
              ParamTableFault::kBadDiscrete);
// A switch spans 0 to 1, which puts a plain start of 2 outside its range.
static_assert(Fault(std::array{SwitchParam(0, "A").StartPlain(2.0f)}) ==
              ParamTableFault::kStartOutOfRange);
static_assert(Fault(std::array{IdentityParam(0, "A").StartNormalized(1.5f)}) ==
              ParamTableFault::kStartOutOfRange);
} // namespace

TEST(ParamTable, BuildsEachKindAtItsStartValue)
{
    std::vector<ModuleParam> params = MakeParams(kTable);
    ASSERT_EQ(params.size(), 5u);
    const std::array<ExpectedParam, 5> expected{{
        {.index = 0, .name = "Amount", .kind = 0, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 1,
         .name = "Cutoff",
         .kind = 4,
         .min = 20.0f,
         .max = 20000.0f,
         .normalized = 0.5f},
        {.index = 2, .name = "On", .kind = 18, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        // Falling steps 4, 3, 2, 1, 0: plain 2 sits half way.
        {.index = 3,
         .name = "Steps",
         .kind = 18,
         .min = 0.0f,
         .max = 4.0f,
         .plain = 2.0f,
         .normalized = 0.5f},
        {.index = 4,
         .name = "Gain",
         .kind = 1,
         .min = -20.0f,
         .max = 20.0f,
         .plain = 0.0f,
         .normalized = 0.5f},
    }};
    Talvesk::Test::ExpectParams([&](uint32_t i) -> const ModuleParam& { return params[i]; },
                                expected);
    // Compares the same objects with the table itself, in addition to the literal values above.
    Talvesk::Test::ExpectBuiltFromTable([&](uint32_t i) -> const ModuleParam& { return params[i]; },
                                        kTable);
    // A curve's normalised start gives the curve's plain value, not the linear midpoint.
    EXPECT_GT(params[1].GetPlainValue(), 20.0f);
    // 10010 is the linear midpoint, (20 + 20000) / 2; the curve's shape must place a normalised
    // 0.5 below it.
    EXPECT_LT(params[1].GetPlainValue(), 10010.0f);
}

TEST(ParamTable, ShapeAndInversionReachTheCurve)
{
    const ParamRecord plain = CurveParam(0, "A", ModuleParam::eKindLinear, 0.0f, 10.0f, 1.0f);
    ModuleParam straight = MakeParam(plain);
    // Inverted() is called on a const record and its result used, so the straight case keeps its
    // own shape. At 0.25 of a 0 to 10 range the straight one gives 2.5 and the inverted one 10 -
    // 2.5 = 7.5.
    ModuleParam inverted = MakeParam(plain.Inverted());
    straight.SetNormalized(0.25f);
    inverted.SetNormalized(0.25f);
    EXPECT_FLOAT_EQ(straight.GetPlainValue(), 2.5f);
    EXPECT_FLOAT_EQ(inverted.GetPlainValue(), 7.5f);
}

// A second build of a table copies the first: each later build must still be what the table
// says now, even when the rows at one address changed in between (the name's text included),
// and the build with starts and the one without them are told apart.
TEST(ParamTable, LaterBuildsFollowTheTableAsItIsNow)
{
    // A writable array, because the steps below edit the text in place. The record keeps a pointer
    // to it, so the array has to outlive every build from the table.
    char name[] = "Drive";
    std::array<ParamRecord, 2> table{{
        IdentityParam(0, "Mix").StartPlain(0.25f),
        CurveParam(1, name, ModuleParam::eKindLinear, 0.0f, 10.0f, 1.0f).StartPlain(5.0f),
    }};
    // Captures the table by reference, so each call reads the rows as they stand at that moment.
    const auto build = [&] { return MakeParams(std::span<const ParamRecord>(table)); };
    const auto expect = [](const std::vector<ModuleParam>& inParams,
                           std::array<ExpectedParam, 2> inExpected, const char* inCase)
    {
        SCOPED_TRACE(inCase);
        // Stops before the accessor could index past a short vector. A fatal failure leaves just
        // this lambda, so the later steps still run, and the trace names the step that failed.
        ASSERT_EQ(inParams.size(), 2u);
        Talvesk::Test::ExpectParams([&](uint32_t i) -> const ModuleParam& { return inParams[i]; },
                                    inExpected);
    };
    const std::array<ExpectedParam, 2> first{{
        {.index = 0, .name = "Mix", .kind = 0, .min = 0.0f, .max = 1.0f, .plain = 0.25f},
        {.index = 1, .name = "Drive", .kind = 1, .min = 0.0f, .max = 10.0f, .plain = 5.0f},
    }};
    expect(build(), first, "first build");
    expect(build(), first, "unchanged table");
    // This build ignores the rows' starts of 0.25 and 5, so both plain values come out as 0. It
    // runs right after two builds with starts, which must not leak into it.
    expect(MakeParamsAtBuild(std::span<const ParamRecord>(table)),
           {{{.index = 0, .name = "Mix", .plain = 0.0f},
             {.index = 1, .name = "Drive", .plain = 0.0f}}},
           "without starts");

    table[1].max = 20.0f;
    expect(build(), {{first[0], {.index = 1, .name = "Drive", .max = 20.0f, .plain = 5.0f}}},
           "range changed");
    // The pointer in the row stays the same here, so comparing the records' bytes alone would not
    // reveal the change; the text has to be compared too.
    name[0] = 'F';
    expect(build(), {{first[0], {.index = 1, .name = "Frive", .max = 20.0f}}}, "name changed");
    table[0] = table[0].StartPlain(0.75f);
    expect(build(), {{{.index = 0, .name = "Mix", .plain = 0.75f}, {.index = 1, .name = "Frive"}}},
           "start changed");
    // Other bytes, same rows: the name's text moved to another buffer.
    char moved[] = "Frive";
    table[1].name = moved;
    expect(build(), {{{.index = 0, .name = "Mix", .plain = 0.75f}, {.index = 1, .name = "Frive"}}},
           "name moved, text the same");
    // Edits the new buffer, which shows that later builds follow the address the row holds now and
    // not the earlier one.
    moved[0] = 'G';
    expect(build(), {{{.index = 0, .name = "Mix", .plain = 0.75f}, {.index = 1, .name = "Grive"}}},
           "moved name changed");
    // Points the row back at the first array, which still reads "Frive", so the edit through name
    // further down takes effect.
    table[1].name = name;

    // Appended after the records already there, as the build without starts makes them.
    std::vector<ModuleParam> appended;
    appended.emplace_back("Before");
    const auto append = [&]
    {
        // Drops what an earlier call appended and keeps the first record, so each call starts from
        // one entry.
        appended.erase(appended.begin() + 1, appended.end());
        AppendParamsAtBuild(appended, std::span<const ParamRecord>(table));
        EXPECT_EQ(appended[0].GetName(), "Before");
        return std::vector<ModuleParam>(appended.begin() + 1, appended.end());
    };
    expect(append(),
           {{{.index = 0, .name = "Mix", .plain = 0.0f},
             {.index = 1, .name = "Frive", .max = 20.0f, .plain = 0.0f}}},
           "appended");
    name[0] = 'D';
    expect(append(), {{{.index = 0, .name = "Mix"}, {.index = 1, .name = "Drive", .max = 20.0f}}},
           "appended after a name change");

    // Appended with their starts, as MakeParam builds each; a second time from the kept build.
    for (const char* pass : {"appended with starts", "appended with starts again"})
    {
        appended.erase(appended.begin() + 1, appended.end());
        AppendParams(appended, std::span<const ParamRecord>(table));
        // One earlier record plus two rows makes 3; checking this first protects the element and
        // iterator uses below.
        ASSERT_EQ(appended.size(), 3u);
        EXPECT_EQ(appended[0].GetName(), "Before");
        expect(std::vector<ModuleParam>(appended.begin() + 1, appended.end()),
               {{{.index = 0, .name = "Mix", .plain = 0.75f},
                 {.index = 1, .name = "Drive", .max = 20.0f, .plain = 5.0f}}},
               pass);
    }
}
