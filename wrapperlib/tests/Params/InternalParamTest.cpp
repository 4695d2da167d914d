#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/InternalParamList.h"

#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
ParameterDescriptor BlockDescriptor(const std::string& inName)
{
    ParameterDescriptor descriptor;
    descriptor.mName = inName;
    return descriptor;
}

// Parameters built in one block live until each is destroyed, in whatever order, before or after
// the block (run under a memory checker, an early free or a leak shows). In a block of two the
// third is built on its own, and a copy is a parameter of its own. A block with places it never
// hands out frees its room all the same.
TEST(InternalParamTest, ParametersBuiltInABlockLiveOnTheirOwn)
{
    ParameterNotifier notifier;
    const ParameterDescriptor descriptor = BlockDescriptor("Mode");
    for (const size_t capacity : {2u, 6u})
        for (const bool blockGoesFirst : {true, false})
        {
            SCOPED_TRACE(testing::Message() << capacity << (blockGoesFirst ? " block first" : ""));
            std::vector<std::unique_ptr<InternalParam>> params;
            std::unique_ptr<InternalParam> copy;
            {
                InternalParam::Block block(capacity, notifier);
                for (const float value : {0.25f, 0.5f, 0.75f})
                {
                    params.push_back(
                        block.Make(static_cast<uint32_t>(params.size() + 1), descriptor, value));
                    params.back()->SetValue(ParamValue(value), 0, BaseParameter::kNeverNotify);
                }
                copy = std::make_unique<InternalParam>(*params[0]);
                if (!blockGoesFirst)
                    params.erase(params.begin(), params.begin() + 2);
            }
            for (const auto& param : params)
                EXPECT_FLOAT_EQ(param->GetValue().GetFloat(),
                                0.25f * static_cast<float>(param->GetId()));
            // Out of order: the middle one, the one on its own, then the first.
            if (blockGoesFirst)
            {
                params.erase(params.begin() + 1);
                params.erase(params.begin() + 1);
                ASSERT_EQ(params.size(), 1u);
                params[0]->SetValue(ParamValue(0.125f), 0, BaseParameter::kNeverNotify);
                EXPECT_FLOAT_EQ(params[0]->GetValue().GetFloat(), 0.125f);
            }
            params.clear();
            EXPECT_EQ(copy->GetId(), 1u);
            EXPECT_FLOAT_EQ(copy->GetValue().GetFloat(), 0.25f);
        }
    // An empty block builds each parameter on its own.
    InternalParam::Block none(0, notifier);
    const std::unique_ptr<InternalParam> alone = none.Make(9u, descriptor, 1.0f);
    EXPECT_EQ(alone->GetId(), 9u);
}

// A slot's list answers each position with the parameter added there, one by one or in runs,
// whether the parameters sit side by side in a block or not: out of the block's order, built on
// their own, or after a gap. Exchanged, moved and cleared, each parameter stays owned once (a memory checker shows a
// double free or a leak).
TEST(InternalParamTest, AListAnswersEachPositionWithItsParameter)
{
    ParameterNotifier notifier;
    const ParameterDescriptor descriptor = BlockDescriptor("Mode");
    InternalParam::Block none(0, notifier);
    const std::unique_ptr<InternalParam> source = none.Make(9u, descriptor, 0.5f);
    // The block's places (0 to 3) in the order they are pushed; -1 is one built on its own.
    const std::vector<int> orders[] = {
        {0, 1, 2, 3}, {0, 2, 1, 3}, {1, 2, 3, 0}, {-1, 0, 1, 2}, {0, 1, -1, 2, 3}, {0, 1, 3}, {},
    };
    // Added one by one, as runs of the places that follow each other, or as such runs split
    // after their first (a run that extends the one before).
    enum class Adds
    {
        kOneByOne,
        kLongestRuns,
        kSplitRuns
    };
    for (const std::vector<int>& order : orders)
        for (const Adds adds : {Adds::kOneByOne, Adds::kLongestRuns, Adds::kSplitRuns})
        {
            SCOPED_TRACE(testing::PrintToString(order) + " adds " +
                         std::to_string(static_cast<int>(adds)));
            InternalParam::Block block(4, notifier);
            std::unique_ptr<InternalParam> built[4];
            for (uint32_t place = 0; place < 4; ++place)
                built[place] = block.Make(place, descriptor, 0.0f);
            std::vector<const InternalParam*> expected;
            InternalParamList list;
            list.reserve(order.size());
            for (size_t i = 0; i < order.size();)
            {
                const int place = order[i];
                if (adds == Adds::kOneByOne || place < 0)
                {
                    std::unique_ptr<InternalParam> param =
                        place < 0 ? std::make_unique<InternalParam>(*source)
                                  : std::move(built[place]);
                    expected.push_back(param.get());
                    list.push_back(std::move(param));
                    ++i;
                    continue;
                }
                size_t count = 1;
                while (i + count < order.size() &&
                       order[i + count] == place + static_cast<int>(count))
                    ++count;
                InternalParam* run[4] = {};
                for (size_t k = 0; k < count; ++k)
                    expected.push_back(run[k] = built[place + k].release());
                if (adds == Adds::kSplitRuns && count > 1)
                {
                    list.AppendRun(run[0], 1);
                    list.AppendRun(run[1], count - 1);
                }
                else
                    list.AppendRun(run[0], count);
                list.AppendRun(nullptr, 0);
                i += count;
            }
            const auto holds = [&](const InternalParamList& inList)
            {
                ASSERT_EQ(inList.size(), expected.size());
                EXPECT_EQ(inList.empty(), expected.empty());
                for (size_t i = 0; i < expected.size(); ++i)
                    EXPECT_EQ(inList[i], expected[i]) << i;
                // The run is what the first positions answer, side by side.
                ASSERT_LE(inList.RunSize(), expected.size());
                for (size_t i = 0; i < inList.RunSize(); ++i)
                    EXPECT_EQ(inList.RunData() + i, expected[i]) << i;
            };
            holds(list);

            InternalParamList other;
            other.push_back(std::make_unique<InternalParam>(*source));
            const InternalParam* single = other[0];
            std::swap(list, other);
            holds(other);
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0], single);
            InternalParamList moved(std::move(other));
            holds(moved);
            EXPECT_TRUE(other.empty());
            list = std::move(moved);
            holds(list);
            list.clear();
            EXPECT_TRUE(list.empty());
            list.push_back(std::make_unique<InternalParam>(*source));
            EXPECT_EQ(list.size(), 1u);
        }
}

class IdRecordingListener : public IParamListener
{
public:
    void ParamChangedNotification(uint32_t inParamId, const ParamValue&, uint32_t) override
    {
        mIds.push_back(inParamId);
    }
    std::vector<uint32_t> mIds;
};

// A parameter started at its default holds what SetValue without a notification leaves: the
// value, its normalised face clamped to [0, 1] (0 for no number), the pending mark unless the
// value is the float 0 a new parameter already holds, and no listener told.
TEST(InternalParamTest, StartingAtADefaultLeavesWhatASilentSetLeaves)
{
    const ParameterDescriptor descriptor = BlockDescriptor("Mode");
    ParameterNotifier notifier;
    IdRecordingListener listener;
    notifier.AddListener(1, &listener, false);
    notifier.AddListener(2, &listener, false);
    const uint8_t bytes[20] = {1, 2, 3};
    ParamValue data;
    data.SetData(bytes, sizeof(bytes));
    struct Case
    {
        const char* mName;
        ParamValue mValue;
        float mBuiltWith; // the normalised value the block builds it with
        float mNormalized;
        bool mPending;
    };
    const Case cases[] = {
        {"zero", ParamValue(0.f), 0.3f, 0.f, false},
        {"inside", ParamValue(0.5f), 0.5f, 0.5f, true},
        {"above", ParamValue(1.5f), 0.f, 1.f, true},
        {"below", ParamValue(-0.25f), 0.f, 0.f, true},
        {"no number", ParamValue(std::numeric_limits<float>::quiet_NaN()), 0.4f, 0.f, true},
        {"data", data, 0.7f, 0.7f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        InternalParam::Block block(2, notifier);
        const std::unique_ptr<InternalParam> started = block.Make(1, descriptor, c.mBuiltWith);
        const std::unique_ptr<InternalParam> set = block.Make(2, descriptor, c.mBuiltWith);
        started->StartAt(c.mValue);
        set->SetValue(c.mValue, 0, BaseParameter::kNeverNotify);
        for (const InternalParam* param : {started.get(), set.get()})
        {
            EXPECT_EQ(param->GetValue().IsFloat(), c.mValue.IsFloat());
            if (c.mValue.IsFloat() && !std::isnan(c.mValue.GetFloat()))
                EXPECT_EQ(param->GetValue().GetFloat(), c.mValue.GetFloat());
            else
                EXPECT_TRUE(param->GetValue() == c.mValue ||
                            std::isnan(param->GetValue().GetFloat()));
            EXPECT_EQ(param->GetNormalizedValue(), c.mNormalized);
            EXPECT_EQ(param->IsPendingNotification(), c.mPending);
        }
    }
    EXPECT_TRUE(listener.mIds.empty());
}

// Two instances build their parameters from one shared descriptor, each block with its own
// notifier: a change is told to the notifier of the block that built the parameter (in its
// room, or on its own once the room is used up, or a copy of either), never to the other's,
// and still after the block is gone.
TEST(InternalParamTest, ChangesReachTheNotifierOfTheirOwnBlock)
{
    const ParameterDescriptor descriptor = BlockDescriptor("Mode");
    ParameterNotifier notifiers[2];
    IdRecordingListener listeners[2];
    std::vector<std::unique_ptr<InternalParam>> params;
    {
        InternalParam::Block first(1, notifiers[0]);
        InternalParam::Block second(2, notifiers[1]);
        params.push_back(first.Make(1, descriptor, 0.f));  // in the room
        params.push_back(first.Make(2, descriptor, 0.f));  // on its own
        params.push_back(second.Make(1, descriptor, 0.f)); // the same id in the other instance
        params.push_back(second.Make(3, descriptor, 0.f));
        params.push_back(std::make_unique<InternalParam>(*params[0]));
        params.back()->SetName("Copy");
    }
    for (size_t n = 0; n < 2; ++n)
        for (const uint32_t id : {1u, 2u, 3u})
            notifiers[n].AddListener(id, &listeners[n], false);
    for (size_t i = 0; i < params.size(); ++i)
        params[i]->SetValue(ParamValue(0.5f + 0.1f * static_cast<float>(i)), 2,
                            BaseParameter::kAlwaysNotify);
    EXPECT_EQ(listeners[0].mIds, (std::vector<uint32_t>{1, 2, 1}));
    EXPECT_EQ(listeners[1].mIds, (std::vector<uint32_t>{1, 3}));
}

// A block larger than a place can number builds the rest on their own; each, in the room or not,
// tells its changes to the block's notifier.
TEST(InternalParamTest, ABlockBeyondTheLargestPlaceBuildsTheRestOnTheirOwn)
{
    const ParameterDescriptor descriptor = BlockDescriptor("Mode");
    ParameterNotifier notifier;
    IdRecordingListener listener;
    std::vector<std::unique_ptr<InternalParam>> params;
    {
        InternalParam::Block block(40000, notifier);
        for (uint32_t id = 0; id < 40000; ++id)
            params.push_back(block.Make(id, descriptor, 0.f));
    }
    for (const uint32_t id : {0u, 32766u, 32767u, 32768u, 39999u})
    {
        notifier.AddListener(id, &listener, false);
        params[id]->SetValue(ParamValue(0.5f), 0, BaseParameter::kAlwaysNotify);
    }
    EXPECT_EQ(listener.mIds, (std::vector<uint32_t>{0, 32766, 32767, 32768, 39999}));
}

// A value set on one thread while another reads the parameter's name, unit and notifier: the mark
// a change sets must not share a memory location with what the reader reads (the thread checker
// sees such a race).
TEST(InternalParamTest, AValueSetOnOneThreadWhileAnotherReadsTheTexts)
{
    const ParameterDescriptor descriptor = BlockDescriptor("Mode");
    ParameterNotifier notifier;
    InternalParam::Block block(1, notifier);
    std::vector<std::unique_ptr<InternalParam>> params;
    params.push_back(block.Make(1, descriptor, 0.f)); // in the room
    params.push_back(block.Make(2, descriptor, 0.f)); // on its own
    params.back()->SetName("Renamed");
    std::atomic<bool> started{false};
    std::thread reader(
        [&]
        {
            started = true;
            size_t length = 0;
            for (int i = 0; i < 20000; ++i)
                for (const auto& param : params)
                    length += param->GetName().size() + param->GetUnit().size() +
                              (&param->GetNotifier() == &notifier ? 1 : 0) +
                              (param->IsDiscrete() ? 100 : 0);
            // No display name for the first, "Renamed" for the second, both with the block's
            // notifier.
            EXPECT_EQ(length, 20000u * (0 + 1 + 7 + 1));
        });
    while (!started)
        std::this_thread::yield();
    for (int i = 0; i < 20000; ++i)
        for (const auto& param : params)
            param->SetValue(ParamValue(static_cast<float>(i & 1)), 0,
                            BaseParameter::kNotifyIfChanged);
    reader.join();
}
} // namespace
} // namespace Talvesk::WrapperLib
