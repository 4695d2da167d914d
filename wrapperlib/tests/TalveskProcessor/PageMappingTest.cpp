/*
 * Checks that a page mapping rounds a byte count up to whole 4096-byte pages, hands them out
 * aligned and zeroed, and passes them on when moved. A moved-from mapping must be empty.
 */
#include "wrapperlib/src/TalveskProcessor/PageMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Talvesk::WrapperLib
{
namespace
{
// A mapping is whole pages, page-aligned, zero and writable to its last byte: one byte, one
// page, one byte past a page and several pages.
TEST(PageMappingTest, GivesWholeZeroedWritablePages)
{
    struct Case
    {
        size_t bytes;
        size_t pages;
    };
    // For example, 4097 bytes need 2 pages, and 7 * 4096 * 4 bytes need 28.
    for (const Case& c : {Case{1, 1}, Case{4096, 1}, Case{4097, 2}, Case{7 * 4096 * 4, 28}})
    {
        const PageMapping mapping(c.bytes);
        ASSERT_NE(mapping.Data(), nullptr) << c.bytes;
        EXPECT_EQ(mapping.Bytes(), c.pages * 4096) << c.bytes;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(mapping.Data()) % 4096, 0u) << c.bytes;
        auto* bytes = static_cast<uint8_t*>(mapping.Data());
        EXPECT_TRUE(std::all_of(bytes, bytes + mapping.Bytes(), [](uint8_t b) { return b == 0; }))
            << c.bytes;
        bytes[mapping.Bytes() - 1] = 0x5A;
        EXPECT_EQ(bytes[mapping.Bytes() - 1], 0x5A);
    }
}

TEST(PageMappingTest, NothingForNoBytesAndAMoveHandsTheMappingOver)
{
    const PageMapping none(0);
    EXPECT_EQ(none.Data(), nullptr);
    EXPECT_EQ(none.Bytes(), 0u);

    PageMapping first(100);
    void* const pages = first.Data();
    // Writes a marker that must still be readable through the new owner, which shows that the
    // pages themselves moved.
    static_cast<uint8_t*>(pages)[99] = 7;
    PageMapping second(std::move(first));
    EXPECT_EQ(first.Data(), nullptr);
    EXPECT_EQ(first.Bytes(), 0u);
    EXPECT_EQ(second.Data(), pages);
    EXPECT_EQ(static_cast<uint8_t*>(second.Data())[99], 7);

    PageMapping third(8192);
    third = std::move(second);
    EXPECT_EQ(third.Data(), pages);
    // The 100 bytes had been rounded up to one page, so 4096 replaces the 8192 that third had
    // before the assignment.
    EXPECT_EQ(third.Bytes(), 4096u);
    EXPECT_EQ(second.Data(), nullptr);
}
} // namespace
} // namespace Talvesk::WrapperLib
