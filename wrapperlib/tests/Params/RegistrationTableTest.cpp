/*
 * Checks a table of identifiers and owner pointers by giving it the same operations as a std::map
 * and comparing the two. The first test draws random inserts and removals from fixed pools of
 * identifiers and checks every answer, the size and all look-ups after each step. Two shorter
 * tests cover removal by owner, and reserving and moving. Owners are compared by address only, so
 * an empty struct is enough.
 */
#include "wrapperlib/src/Params/RegistrationTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
struct Owner
{
};

using Table = RegistrationTable<Owner>;

// Gathers what ForEach visits into an ordered map, so that the comparison does not depend on the
// walk's order. An identifier visited twice would vanish in the map, so the emplace result is
// checked.
std::map<uint32_t, Owner*> Contents(const Table& inTable)
{
    std::map<uint32_t, Owner*> contents;
    inTable.ForEach(
        [&](uint32_t inId, Owner* inOwner)
        {
            EXPECT_TRUE(contents.emplace(inId, inOwner).second) << "walked twice: " << inId;
        });
    return contents;
}

// Every insert, look-up and removal answers as an ordered map does, through growth and through
// removals that shift later entries of a run back (also across the array's end), for dense,
// spread and internal-bit identifiers.
TEST(RegistrationTableTest, AnswersAsAMapThroughInsertsRemovalsAndGrowth)
{
    // With three owners, about one in three removals for a named owner matches the stored one, so
    // both answers occur.
    Owner owners[3];
    // The pools are small against 4000 steps (40 dense identifiers get about 100 steps each), so
    // the same identifier is inserted, refused, removed and inserted again many times.
    const std::vector<std::pair<const char*, std::vector<uint32_t>>> pools = {
        {"dense", [] { std::vector<uint32_t> v; for (uint32_t i = 0; i < 40; ++i) v.push_back(i); return v; }()},
        {"slots", [] { std::vector<uint32_t> v; for (uint32_t i = 0; i < 30; ++i) { v.push_back(i); v.push_back(1000000 + i); v.push_back(0x80000000u + 2000000 + i); } return v; }()},
        {"wide", {0u, 1u, 7u, 8u, 0xffffffffu, 0x7fffffffu, 0x80000000u, 123456u, 999999u, 1000000u}},
    };
    for (const auto& [name, ids] : pools)
    {
        SCOPED_TRACE(name);
        // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
        // Each pool starts again from it.
        std::mt19937 random(7);
        Table table;
        std::map<uint32_t, Owner*> model;
        for (int step = 0; step < 4000; ++step)
        {
            const uint32_t id = ids[random() % ids.size()];
            Owner* owner = &owners[random() % 3];
            switch (random() % 3)
            {
            case 0:
                // An identifier already present keeps its first owner, as with emplace. The
                // look-ups below would show an overwrite.
                ASSERT_EQ(table.Insert(id, owner), model.emplace(id, owner).second);
                break;
            case 1:
            {
                const auto it = model.find(id);
                const bool there = it != model.end();
                ASSERT_EQ(table.Erase(id), there);
                if (there)
                    model.erase(it);
                break;
            }
            default:
            {
                // Removal for a named owner leaves another's entry alone.
                const auto it = model.find(id);
                const bool match = it != model.end() && it->second == owner;
                ASSERT_EQ(table.Erase(id, owner), match);
                if (match)
                    model.erase(it);
            }
            }
            ASSERT_EQ(table.Size(), model.size());
            // Probing the whole pool after each step exposes an entry lost by a removal at that
            // very step, not when it is next drawn.
            for (uint32_t probe : ids)
            {
                const auto it = model.find(probe);
                ASSERT_EQ(table.Find(probe), it == model.end() ? nullptr : it->second) << probe;
            }
        }
        EXPECT_EQ(Contents(table), model);
    }
}

TEST(RegistrationTableTest, EraseValueKeepsOnlyOtherOwnersEntries)
{
    Owner a, b;
    Table table;
    std::map<uint32_t, Owner*> expected;
    // Owner a gets every third entry, 34 of 100, and b keeps 66. The identifiers are multiples of
    // 1000001, up to 99000099, which fits 32 bits.
    for (uint32_t id = 0; id < 100; ++id)
    {
        Owner* owner = id % 3 == 0 ? &a : &b;
        ASSERT_TRUE(table.Insert(id * 1000000u + id, owner));
        if (owner == &b)
            expected.emplace(id * 1000000u + id, owner);
    }
    table.EraseValue(&a);
    EXPECT_EQ(table.Size(), expected.size());
    EXPECT_EQ(Contents(table), expected);
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.Find(1000001u), &b);
}

TEST(RegistrationTableTest, ReservedRoomAndMovesKeepEntries)
{
    Owner a;
    Table table;
    // Look-up and removal must also work before the first insert.
    EXPECT_EQ(table.Find(5), nullptr);
    EXPECT_FALSE(table.Erase(5));
    table.Reserve(500);
    for (uint32_t id = 0; id < 500; ++id)
        ASSERT_TRUE(table.Insert(id, &a));
    ASSERT_FALSE(table.Insert(250, &a));
    Table moved(std::move(table));
    EXPECT_EQ(moved.Size(), 500u);
    EXPECT_EQ(moved.Find(499), &a);
    // The target was itself moved from above, so this also checks that such a table can be
    // assigned again.
    table = std::move(moved);
    EXPECT_EQ(table.Size(), 500u);
    EXPECT_EQ(table.Find(0), &a);
    EXPECT_EQ(table.Find(500), nullptr);
}
} // namespace
} // namespace Talvesk::WrapperLib
