// The host list finds each parameter by its id wherever it sits, the later of two with one id.
#include "wrapperlib/src/Params/HostParamList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::WrapperLib
{
namespace
{
class HostParamListTest : public ::testing::Test
{
protected:
    VstParam* Make(uint32_t inId, const std::string& inName)
    {
        return new VstParam(inId, false, inName, "", 0.f, 1, mNoItems, 0, {}, mNotifier);
    }
    std::string NameOf(const HostParamList& inList, uint32_t inId)
    {
        const VstParam* param = inList.Find(inId);
        return param ? param->GetName() : "<none>";
    }

    const std::vector<std::string> mNoItems;
    ParameterNotifier mNotifier;
};

TEST_F(HostParamListTest, FindsIdsAtTheirOwnIndexAndElsewhere)
{
    struct Case
    {
        std::vector<std::pair<uint32_t, std::string>> added;
        std::vector<std::pair<uint32_t, std::string>> found;
    };
    const Case cases[] = {
        // Ids equal to their indexes.
        {{{0, "a"}, {1, "b"}, {2, "c"}}, {{0, "a"}, {1, "b"}, {2, "c"}, {3, "<none>"}}},
        // Ids elsewhere; an index is not an id.
        {{{5, "a"}, {0, "b"}, {9, "c"}},
         {{5, "a"}, {0, "b"}, {9, "c"}, {1, "<none>"}, {2, "<none>"}}},
        // The later of two with one id, whichever of them sits at its own index.
        {{{1, "a"}, {1, "b"}}, {{1, "b"}, {0, "<none>"}}},
        {{{0, "a"}, {5, "b"}, {7, "c"}, {5, "d"}}, {{5, "d"}, {7, "c"}, {0, "a"}}},
        {{{1, "a"}, {0, "b"}, {2, "c"}, {1, "d"}}, {{1, "d"}, {0, "b"}, {2, "c"}}},
        {{{3, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}, {{3, "d"}, {1, "b"}, {2, "c"}}},
    };
    for (const Case& c : cases)
    {
        HostParamList list;
        for (const auto& [id, name] : c.added)
            list.Add(Make(id, name));
        ASSERT_EQ(list.Count(), static_cast<int32_t>(c.added.size()));
        for (const auto& [id, name] : c.found)
            EXPECT_EQ(NameOf(list, id), name) << id << " of " << c.added.size();
        for (size_t i = 0; i < c.added.size(); ++i)
            EXPECT_EQ(list.At(static_cast<int32_t>(i))->GetName(), c.added[i].second);
    }
}

TEST_F(HostParamListTest, BoundsClearAndSwap)
{
    HostParamList main;
    HostParamList other;
    main.Add(Make(0, "main"));
    main.Add(Make(8, "far"));
    other.Add(Make(0, "other"));
    main.Add(nullptr);
    EXPECT_EQ(main.Count(), 2);
    EXPECT_EQ(main.At(-1), nullptr);
    EXPECT_EQ(main.At(2), nullptr);

    VstParam* held = main.At(0);
    held->addRef();
    main.Swap(other);
    EXPECT_EQ(NameOf(main, 0), "other");
    EXPECT_EQ(NameOf(main, 8), "<none>");
    EXPECT_EQ(NameOf(other, 0), "main");
    EXPECT_EQ(NameOf(other, 8), "far");

    // Clearing lets go of the list's reference only.
    other.Clear();
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(NameOf(other, 8), "<none>");
    EXPECT_EQ(held->getRefCount(), 1);
    EXPECT_EQ(held->GetName(), "main");
    held->release();
}
} // namespace
} // namespace Talvesk::WrapperLib
