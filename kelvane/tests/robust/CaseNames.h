#pragma once
// The test name of a table row: the letters and digits of its mName.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace Talvesk::Kelvane
{
template <typename Row> std::string CaseName(const ::testing::TestParamInfo<Row>& inInfo)
{
    std::string name;
    for (const char* c = inInfo.param.mName; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}
} // namespace Talvesk::Kelvane
