/*
 * Checks that backslashes and slashes both come out as slashes, and that the UTF-8 bytes of é
 * survive unchanged.
 */
#include <gtest/gtest.h>

#include "basictools/strings/PathToUtf8String.h"

namespace Talvesk
{
namespace
{
TEST(PathToUtf8StringTest, SeparatorsBecomeSlashes)
{
    EXPECT_EQ(PathToUtf8String(std::filesystem::path("a\\b/c\\d.xml")), "a/b/c/d.xml");
    EXPECT_EQ(PathToUtf8String(std::filesystem::u8path("/t\xc3\xa9st/x")), "/t\xc3\xa9st/x");
}
} // namespace
} // namespace Talvesk
