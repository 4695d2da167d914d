#pragma once
// One checker for a module's parameter records: tests type what each record must be (name, kind,
// range, start value) and compare it with what the module built, and compare the module's
// declared table with what its constructor built from it. Fields left at kAny are not compared.
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace Talvesk::Test
{
inline constexpr float kAny = std::numeric_limits<float>::quiet_NaN();
inline constexpr int32_t kAnyKind = -1;

struct ExpectedParam
{
    uint32_t index = 0;
    const char* name = nullptr; // nullptr: not compared
    int32_t kind = kAnyKind;
    float min = kAny;
    float max = kAny;
    float plain = kAny;      // the start value, plain
    float normalized = kAny; // the start value, normalised
    // How close the plain value must be: kAny is within 1e-6 of it (relative above 1), 0 is
    // equal as floats, anything else an absolute tolerance.
    float plainTolerance = kAny;
};

// One record against what it must be.
inline void ExpectParam(const dsp::ModuleParam& inParam, const ExpectedParam& inExpected)
{
    const ExpectedParam& e = inExpected;
    if (e.name != nullptr)
    {
        EXPECT_EQ(inParam.GetName(), e.name);
    }
    if (e.kind != kAnyKind)
    {
        EXPECT_EQ(inParam.GetKind(), e.kind);
    }
    if (!std::isnan(e.min))
    {
        EXPECT_FLOAT_EQ(inParam.GetMin(), e.min);
    }
    if (!std::isnan(e.max))
    {
        EXPECT_FLOAT_EQ(inParam.GetMax(), e.max);
    }
    dsp::ModuleParam copy = inParam;
    if (!std::isnan(e.plain))
    {
        if (std::isnan(e.plainTolerance))
        {
            EXPECT_NEAR(copy.GetPlainValue(), e.plain, 1e-6f * std::max(1.0f, std::fabs(e.plain)));
        }
        else if (e.plainTolerance == 0.0f)
        {
            EXPECT_FLOAT_EQ(copy.GetPlainValue(), e.plain);
        }
        else
        {
            EXPECT_NEAR(copy.GetPlainValue(), e.plain, e.plainTolerance);
        }
    }
    if (!std::isnan(e.normalized))
    {
        EXPECT_NEAR(copy.GetNormalized(), e.normalized, 1e-6f);
    }
}

// inGet(index) gives the module's record at that index (const dsp::ModuleParam&).
template <typename Get> void ExpectParams(Get&& inGet, std::span<const ExpectedParam> inExpected)
{
    for (const ExpectedParam& e : inExpected)
    {
        const dsp::ModuleParam& param = inGet(e.index);
        SCOPED_TRACE(::testing::Message()
                     << "parameter " << e.index << " \"" << param.GetName() << "\"");
        ExpectParam(param, e);
    }
}

// Names in index order from inFirst: the common case of a test that only pins the names.
template <typename Get>
void ExpectParamNames(Get&& inGet, uint32_t inFirst, std::span<const char* const> inNames)
{
    for (uint32_t i = 0; i < inNames.size(); ++i)
    {
        const dsp::ModuleParam& param = inGet(inFirst + i);
        EXPECT_EQ(param.GetName(), inNames[i]) << "parameter " << inFirst + i;
    }
}

// The module built each record of its declared table: same name, kind and range.
template <typename Get>
void ExpectBuiltFromTable(Get&& inGet, std::span<const dsp::ParamRecord> inTable,
                          uint32_t inFirst = 0)
{
    for (const dsp::ParamRecord& record : inTable)
    {
        const dsp::ModuleParam& param = inGet(inFirst + record.index);
        SCOPED_TRACE(::testing::Message()
                     << "record " << record.index << " \"" << record.name << "\"");
        EXPECT_EQ(param.GetName(), record.name);
        if (record.kind == dsp::ModuleParam::eKindCustom)
            continue;
        EXPECT_EQ(param.GetKind(), record.kind);
        EXPECT_FLOAT_EQ(param.GetMin(), record.min);
        EXPECT_FLOAT_EQ(param.GetMax(), record.max);
    }
}
} // namespace Talvesk::Test
