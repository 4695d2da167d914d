// The host list finds each parameter by its id wherever it sits, the later of two with one id.
#include "wrapperlib/src/Params/HostParamList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/ParameterDescriptor.h"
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
// Parameters a block built side by side are listed without an entry each: whatever mix of
// block-built and separately built parameters is added, in whatever id order, each index and id
// gives the very parameter added there, and clearing, swapping or dropping the list lets go of
// exactly the list's references.
TEST_F(HostParamListTest, ParametersOfABlockAreListedAsOnesAddedOneByOne)
{
    struct Add
    {
        bool fromBlock; // else built on its own
        uint32_t id;
    };
    struct Case
    {
        const char* name;
        size_t blockCapacity;
        std::vector<Add> added;
    };
    const Case cases[] = {
        {"a whole block", 3, {{true, 0}, {true, 1}, {true, 2}}},
        {"a block, then one on its own", 3, {{true, 0}, {true, 1}, {false, 2}}},
        {"one on its own between the block's", 3, {{true, 0}, {false, 1}, {true, 2}}},
        {"one on its own first", 3, {{false, 0}, {true, 1}, {true, 2}}},
        {"the block used up", 2, {{true, 0}, {true, 1}, {true, 2}, {true, 3}}},
        {"an id off its index", 3, {{true, 0}, {true, 5}, {true, 2}}},
        {"a first id off its index", 3, {{true, 1}, {true, 2}, {true, 3}}},
        {"an id again", 4, {{true, 0}, {true, 1}, {true, 1}, {true, 3}}},
        {"an id again on its own", 3, {{true, 0}, {true, 1}, {false, 0}}},
    };
    ParameterDescriptor descriptor;
    descriptor.mDisplayName = "Cutoff";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto block = std::make_unique<VstParam::Block>(c.blockCapacity, mNotifier);
        auto list = std::make_unique<HostParamList>();
        std::vector<Steinberg::IPtr<VstParam>> held; // one reference of ours on each
        for (const Add& add : c.added)
        {
            VstParam* param = add.fromBlock ? block->Make(add.id, descriptor, 0.5f, 0)
                                            : new VstParam(add.id, false, "alone", "", 0.f, 1,
                                                           mNoItems, 0, {}, mNotifier);
            held.emplace_back(param); // shared
            list->Add(param);
        }
        block.reset();
        ASSERT_EQ(list->Count(), static_cast<int32_t>(c.added.size()));
        EXPECT_EQ(list->At(-1), nullptr);
        EXPECT_EQ(list->At(list->Count()), nullptr);
        for (size_t i = 0; i < held.size(); ++i)
        {
            EXPECT_EQ(list->At(static_cast<int32_t>(i)), held[i].get()) << i;
            // The last one added with an id is the one found.
            size_t last = i;
            for (size_t j = i + 1; j < held.size(); ++j)
                if (c.added[j].id == c.added[i].id)
                    last = j;
            EXPECT_EQ(list->Find(c.added[i].id), held[last].get()) << i;
            EXPECT_EQ(held[i]->getRefCount(), 2);
        }
        // An index that is no id finds nothing.
        for (uint32_t id = 0; id <= 6; ++id)
        {
            bool added = false;
            for (const Add& add : c.added)
                added = added || add.id == id;
            if (!added)
            {
                EXPECT_EQ(list->Find(id), nullptr) << id;
            }
        }

        // Swapped with a list of one, and back: each keeps what it held.
        HostParamList other;
        Steinberg::IPtr<VstParam> single = Steinberg::owned(
            new VstParam(0, false, "single", "", 0.f, 1, mNoItems, 0, {}, mNotifier));
        single->addRef();
        other.Add(single.get());
        list->Swap(other);
        EXPECT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Find(0), single.get());
        EXPECT_EQ(other.At(0), held[0].get());
        list->Swap(other);
        EXPECT_EQ(list->At(static_cast<int32_t>(held.size()) - 1), held.back().get());

        if (c.added.size() % 2 == 0)
            list->Clear();
        else
            list.reset();
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(held[i]->getRefCount(), 1) << i;
        if (list)
        {
            EXPECT_EQ(list->Count(), 0);
            EXPECT_EQ(list->Find(0), nullptr);
            // Built again after a clear.
            for (const auto& param : held)
            {
                param->addRef();
                list->Add(param.get());
            }
            EXPECT_EQ(list->At(static_cast<int32_t>(held.size()) - 1), held.back().get());
        }
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
