/*
 * Exercises IViewControlled, which binds a widget or a plain object to parameter controllers,
 * against a generator that makes fake controllers and logs what is asked of them. A binding keeps
 * one slot per id in list order, and calls reach a slot by index or by id until a switch sends
 * them to one chosen slot. The tests read the results from the call log, the fake controllers'
 * fields, the notify flags and the redraws recorded by two small subclasses. Binding and switching
 * add entries of their own, so logs and records are often cleared just before the step being
 * checked.
 */
#include <gtest/gtest.h>

#include "testsupport/widgets/FakeMidiAssignmentManager.h"

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/ThrownError.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using Test::ControllerCall;
using Test::FakeControllerGenerator;
using Test::FakeParameterController;

// A parameter-bound widget that records what it is asked to redraw.
class BoundWidget : public SmartComponent, public IViewControlled
{
public:
    // The widget is its own owner. SmartComponent is listed first among the bases, so it is
    // already built when the binding receives it.
    BoundWidget(IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds)
        : SmartComponent("knob"), IViewControlled(inGenerator, inIds, this)
    {
    }
    void UpdateViewFromModel(int32_t inParamId) override { mUpdates.push_back(inParamId); }
    void OnParamIdChanged(int32_t inIndex, int32_t inParamId) override
    {
        mIdChanges.emplace_back(inIndex, inParamId);
    }
    using IViewControlled::EmitParameterValueChanged;
    using IViewControlled::EmitParameterValueChangedWithParamId;
    using IViewControlled::EmitDiscreteParameterValueChanged;

    // Ids in the order of the redraw requests, repeats included, so a test can tell one redraw
    // from two.
    std::vector<int32_t> mUpdates;
    std::vector<std::pair<int32_t, int32_t>> mIdChanges;
};

// A binding without a component (an action of the description).
class PlainBinding : public IViewControlled
{
public:
    // The owner is optional; without one, messages show an empty name or None in its place.
    PlainBinding(IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds,
                 SmartComponent* inOwner = nullptr)
        : IViewControlled(inGenerator, inIds, inOwner)
    {
    }
    void UpdateViewFromModel(int32_t inParamId) override { mUpdates.push_back(inParamId); }
    std::vector<int32_t> mUpdates;
};

using ::Talvesk::Test::ErrorOf;

template <typename Sig> SlotFunction<Sig> SlotOf(Slots& ioOwner, const std::string& inName)
{
    SignalSlotEntry entry;
    // The kind is checked before the cast because any_cast throws when the stored type differs. An
    // unknown name or another signature thus gives an empty function that the caller can test.
    if (!ioOwner.GetSlot(inName, entry) || entry.mType != kKindOf<Sig>)
        return {};
    return boost::any_cast<SlotFunction<Sig>>(entry.mValue);
}

FakeParameterController& Fake(IViewControlled& inBinding, size_t inIndex)
{
    // The cast is unchecked and holds only because the bindings here get their controllers from
    // the fake generator. An empty slot or a bad index throws before it.
    return static_cast<FakeParameterController&>(inBinding.GetParamControllerAtIdx(inIndex));
}

std::vector<bool> NotifyFlags(const IViewControlled& inBinding)
{
    std::vector<bool> flags;
    for (const ParamSlot& slot : inBinding.GetParamSlots())
        flags.push_back(slot.mNotify);
    return flags;
}

std::vector<std::string> Calls(const FakeControllerGenerator& inGenerator)
{
    std::vector<std::string> calls;
    // Gives texts such as "value 3", which let a test compare kind, id and order of the calls in
    // one go.
    for (const ControllerCall& call : inGenerator.mCalls)
        calls.push_back(call.mWhat + " " + std::to_string(call.mParamId));
    return calls;
}

class IViewControlledTest : public ::testing::Test
{
protected:
    // Declared before the generator so that JUCE is started first and shut down last, after the
    // bindings local to a test and the generator are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
};

TEST_F(IViewControlledTest, SlotLayoutsFromIdLists)
{
    struct Case
    {
        std::vector<int32_t> mIds;
        std::vector<bool> mControllers;
        std::vector<bool> mNotify;
        bool mHasController;
    };
    // An id of -1 makes a slot without a controller. Only the first real id is notified: in the
    // first row that is 12 at index 1. A repeated id, as in the last row, gets a controller per
    // slot but still a single notify flag.
    const Case cases[] = {
        {{-1, 12, 7}, {false, true, true}, {false, true, false}, true},
        {{5}, {true}, {true}, true},
        {{-1, -1}, {false, false}, {false, false}, false},
        {{3, 3, -1}, {true, true, false}, {true, false, false}, true},
    };
    for (const Case& c : cases)
    {
        PlainBinding binding(&mGenerator, c.mIds);
        ASSERT_EQ(binding.GetParamCount(), c.mIds.size());
        for (size_t i = 0; i < c.mIds.size(); ++i)
        {
            const ParamSlot& slot = binding.GetParamSlots()[i];
            EXPECT_EQ(slot.mParamId, c.mIds[i]) << i;
            EXPECT_EQ(slot.mController != nullptr, c.mControllers[i]) << i;
        }
        EXPECT_EQ(NotifyFlags(binding), c.mNotify);
        EXPECT_EQ(binding.HasController(), c.mHasController);
        // -1 means that no switch has happened yet; creating the binding doesn't count as one.
        EXPECT_EQ(binding.GetSwitchedIndex(), -1);
    }
    // Init appends to what is there; the first real id of the call is the notified one.
    PlainBinding binding(&mGenerator, {-1});
    binding.Init({4, 6});
    EXPECT_EQ(NotifyFlags(binding), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(binding.HasController());
}

TEST_F(IViewControlledTest, InitAndIndexErrors)
{
    SmartComponent owner("knob");
    EXPECT_EQ(ErrorOf([&] { PlainBinding binding(nullptr, {1}, &owner); }),
              "Init failed, ParameterController Generator is null for component knob");
    PlainBinding binding(&mGenerator, {-1, 12, 7}, &owner);
    EXPECT_EQ(ErrorOf([&] { binding.Init({}); }),
              "Init failed, no param id defined for componentknob");
    // With three slots, 3 is the first index outside the list. Index 0 below is inside it but has
    // no controller, which is a separate error.
    EXPECT_EQ(ErrorOf([&] { binding.GetParamControllerAtIdx(3); }),
              "IViewControlled: out of range ParameterController index 3");
    EXPECT_EQ(ErrorOf([&] { binding.GetParamControllerAtIdx(0); }),
              "IViewControlled: does not have a IParameterController at index 0");
    // Here -1 is a request for the first slot rather than a search for an id, and it fails because
    // that slot is empty.
    EXPECT_EQ(ErrorOf([&] { binding.GetParamController(-1); }),
              "An IViewControlled does not have its IParameterController param_id -1");
    EXPECT_EQ(ErrorOf([&] { binding.GetParamName(99); }),
              "An IViewControlled does not have its IParameterController param_id 99");
    PlainBinding empty(&mGenerator, std::vector<int32_t>{}, &owner);
    EXPECT_EQ(ErrorOf([&] { empty.GetMidiAssignable(1); }),
              "Calling GetMidiAssignable on IViewControlled \"knob\" with no parameters.");
    // With neither slots nor an owner, the error must still be built, with an empty name.
    PlainBinding ownerless(&mGenerator, std::vector<int32_t>{});
    EXPECT_EQ(ErrorOf([&] { ownerless.GetMidiAssignable(1); }),
              "Calling GetMidiAssignable on IViewControlled \"\" with no parameters.");
}

TEST_F(IViewControlledTest, MissedLookupsLogOnGui)
{
    ::Talvesk::Test::LogCapture log;
    PlainBinding binding(&mGenerator, {-1, 12, 7});
    EXPECT_EQ(binding.GetParamIdFromIdx(1), 12);
    EXPECT_EQ(binding.GetParamIdFromIdx(size_t{2}), 7);
    // A missed lookup answers -1 and writes a log line instead of throwing, unlike the controller
    // getters.
    EXPECT_EQ(binding.GetParamIdFromIdx(3), -1);
    EXPECT_EQ(binding.GetParamIdFromIdx(-1), -1);
    EXPECT_EQ(binding.GetParamIdxFromId(7), 2);
    // The id is printed as an unsigned 32-bit number, so -2 appears in the log as 4294967296 - 2 =
    // 4294967294.
    EXPECT_EQ(binding.GetParamIdxFromId(-2), -1);
    // Exactly one line per miss: the lookups that succeeded must not log, and none may log twice.
    EXPECT_EQ(log.Matching("Cannot find index 3 on the parameter controller list (size:3)").size(),
              1u);
    EXPECT_EQ(log.Matching("Cannot find index -1 on the parameter controller list (size:3)").size(),
              1u);
    EXPECT_EQ(
        log.Matching("Cannot find param id 4294967294 on the parameter controller list (size:3)")
            .size(),
        1u);
}

TEST_F(IViewControlledTest, ForwardsFollowTheFirstOrSwitchedSlot)
{
    BoundWidget widget(&mGenerator, {3, 12, 7});
    Fake(widget, 0).mValueText = "three";
    Fake(widget, 1).mValueText = "twelve";
    Fake(widget, 1).mDescription = "info twelve";
    Fake(widget, 1).mEngineId = 40;
    Fake(widget, 1).mItems = {"a", "b"};
    // Before any switch, -1 leads to the first slot and a real id to its own slot.
    EXPECT_EQ(widget.GetParamName(-1), "param3");
    EXPECT_EQ(widget.GetParamValueText(12), "twelve");

    // Switching moves the notify flag to slot 1 and redraws once, with the id of that slot.
    widget.SwitchParam(1);
    EXPECT_EQ(widget.GetSwitchedIndex(), 1);
    EXPECT_EQ(widget.mUpdates, std::vector<int32_t>{12});
    EXPECT_EQ(NotifyFlags(widget), (std::vector<bool>{false, true, false}));
    // Every id now reaches slot 1.
    EXPECT_EQ(widget.GetParamName(7), "param12");
    EXPECT_EQ(widget.GetParamDisplayName(-1), "Param 12");
    EXPECT_EQ(widget.GetParamValueText(3), "twelve");
    EXPECT_EQ(widget.GetParamInfoText(3), "info twelve");
    EXPECT_EQ(widget.GetParamEngineId(3), 40);
    EXPECT_EQ(widget.GetParamNbItems(3), 2);
    EXPECT_TRUE(widget.IsParamDiscrete(3));
    EXPECT_EQ(widget.GetParamItemNames(3), (std::vector<std::string>{"a", "b"}));

    // Out of range: flags cleared, the index clamped to the last slot; the earlier switch
    // makes the first notified slot redraw first (none is notified now).
    widget.mUpdates.clear();
    widget.SwitchParam(5);
    EXPECT_EQ(widget.GetSwitchedIndex(), 2);
    EXPECT_EQ(NotifyFlags(widget), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(widget.mUpdates, std::vector<int32_t>{7});

    widget.mUpdates.clear();
    // A switch is already in force, so the first notified slot is redrawn and then the switched
    // one. Both are slot 0 here, which is why 3 is recorded twice.
    widget.SwitchParam(0);
    EXPECT_EQ(widget.GetSwitchedIndex(), 0);
    EXPECT_EQ(widget.mUpdates, (std::vector<int32_t>{3, 3}));

    widget.mUpdates.clear();
    // Clearing the last flag causes no redraw. Notifying slot 2 afterwards makes it the first
    // notified slot, so the switch moves there with a single redraw.
    widget.SetParamNotifyAtIdx(0, 0);
    widget.SetParamNotifyAtIdx(2, 1);
    EXPECT_EQ(widget.GetSwitchedIndex(), 2);
    EXPECT_EQ(widget.mUpdates, std::vector<int32_t>{7});
    // An index outside the list is ignored and the flags stay as they were.
    widget.SetParamNotifyAtIdx(9, 1);
    EXPECT_EQ(NotifyFlags(widget), (std::vector<bool>{false, false, true}));

    PlainBinding none(&mGenerator, std::vector<int32_t>{});
    // Without slots the clamped index is 0, so a switched index of 0 does not prove that a slot
    // exists.
    none.SwitchParam(3);
    EXPECT_EQ(none.GetSwitchedIndex(), 0);
}

TEST_F(IViewControlledTest, ValueTextsAndNotifiedLists)
{
    PlainBinding binding(&mGenerator, {3, -1, 7});
    Fake(binding, 0).mValue = 0.25f;
    Fake(binding, 2).mValue = 0.75f;
    Fake(binding, 0).mValueText = "25 %";
    // This is the raw number with six decimals, not the controller's own text, which is "25 %" for
    // the same slot.
    EXPECT_EQ(binding.GetParamValueAsText(-1), "0.250000");
    binding.SetParamNotifyAtIdx(1, 1);
    binding.SetParamNotifyAtIdx(2, 1);
    // The empty slot is notified but has no controller: left out.
    EXPECT_EQ(binding.GetNotifiedParamNames(), (std::vector<std::string>{"param3", "param7"}));
    EXPECT_EQ(binding.GetNotifiedParamValues(), (std::vector<float>{0.25f, 0.75f}));
    // A controller without a value text still contributes an empty entry, so the three lists stay
    // aligned index by index.
    EXPECT_EQ(binding.GetNotifiedParamValueTexts(), (std::vector<std::string>{"25 %", ""}));
    // The parameter's display name is used until a tooltip name is set.
    EXPECT_EQ(binding.GetParamTooltipName(-1), "Param 3");
    binding.SetTooltipName("Cutoff");
    EXPECT_EQ(binding.GetParamTooltipName(-1), "Cutoff");
}

TEST_F(IViewControlledTest, DataWritesAndDiscreteIndices)
{
    PlainBinding binding(&mGenerator, {3, 4, 5});
    // Text is written as a block of exactly this size: "abc" is padded with five zero bytes, and
    // ten characters are cut to eight, leaving no room for a terminator.
    Fake(binding, 0).mDataSize = 8;
    binding.SetParamText(3, "abc", true);
    const std::vector<uint8_t> abc{'a', 'b', 'c', 0, 0, 0, 0, 0};
    EXPECT_EQ(mGenerator.mCalls.back().mData, abc);
    EXPECT_TRUE(mGenerator.mCalls.back().mFlag);
    binding.SetParamText(3, "abcdefghij", false);
    const std::vector<uint8_t> cut{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    EXPECT_EQ(mGenerator.mCalls.back().mData, cut);
    EXPECT_FALSE(mGenerator.mCalls.back().mFlag);

    Fake(binding, 0).mItems = {"1", "2", "3", "4", "5"};
    Fake(binding, 1).mItems = {"only"};
    // An index is scaled to the range 0 to 1 over the number of items less one: 2 / (5 - 1) = 0.5.
    binding.SetParamDiscreteIndex(3, 2, true);
    EXPECT_FLOAT_EQ(Fake(binding, 0).mValue, 0.5f);
    // The value starts away from 0 so that the expected 0 proves a write. With a single item the
    // divisor would be 1 - 1 = 0, so that case needs its own answer.
    Fake(binding, 1).mValue = 0.7f;
    binding.SetParamDiscreteIndex(4, 2, true);
    EXPECT_FLOAT_EQ(Fake(binding, 1).mValue, 0.0f);
    // A continuous parameter writes 0 rather than -index.
    Fake(binding, 2).mValue = 0.7f;
    binding.SetParamDiscreteIndex(5, 3, true);
    EXPECT_FLOAT_EQ(Fake(binding, 2).mValue, 0.0f);

    EXPECT_EQ(binding.GetNbDiscreteValues(3), 5);
    EXPECT_NO_THROW(binding.CheckNbDiscreteValues(3, 5));
    // The count must match exactly. The message gives None as the place because this binding has
    // no owner.
    EXPECT_EQ(ErrorOf([&] { binding.CheckNbDiscreteValues(3, 4); }),
              "IViewControlled - The parameter param3(attached to None) have 5 discrete values "
              "but this not match to the component nb values (4)");
    // A parameter without an item list counts as continuous, and asking for its number of values
    // is an error rather than 0.
    EXPECT_EQ(ErrorOf([&] { binding.GetNbDiscreteValues(5); }),
              "IViewControlled - The parameter param5(attached to None) should be discrete but "
              "isn't, maybe you forgot to assign an item list for this parameter.");
    // Same error from a binding with an owner, whose name then replaces None.
    BoundWidget widget(&mGenerator, {8});
    EXPECT_EQ(ErrorOf([&] { widget.GetNbDiscreteValues(8); }),
              "IViewControlled - The parameter param8(attached to knob) should be discrete but "
              "isn't, maybe you forgot to assign an item list for this parameter.");
}

TEST_F(IViewControlledTest, GroupWritesAndReset)
{
    PlainBinding binding(&mGenerator, {3, -1, 7});
    // Slot 0 is already notified as the first real id, so the group is now slots 0 and 2.
    binding.SetParamNotifyAtIdx(2, 1);
    // Drops the entries logged while the controllers were made, so that the whole log can be
    // compared.
    mGenerator.mCalls.clear();
    binding.SetNotifiedParamsValue(0.25f, true);
    EXPECT_EQ(Calls(mGenerator), (std::vector<std::string>{"value 3", "value 7"}));
    const uint8_t bytes[] = {1, 2};
    binding.SetNotifiedParamsData({bytes, 2}, false);
    EXPECT_EQ(mGenerator.mCalls.back().mData, (std::vector<uint8_t>{1, 2}));
    Fake(binding, 0).mDefault = 0.1f;
    Fake(binding, 2).mDefault = 0.9f;
    // Each parameter goes back to its own default, so the two slots must end at different values.
    binding.ResetParamsToDefault(true);
    EXPECT_FLOAT_EQ(Fake(binding, 0).mValue, 0.1f);
    EXPECT_FLOAT_EQ(Fake(binding, 2).mValue, 0.9f);
    binding.SetParamValue(7, 0.4f, false);
    EXPECT_FLOAT_EQ(Fake(binding, 2).mValue, 0.4f);
    // The flag given by the caller must reach the controller unchanged; the calls before this one
    // passed true.
    EXPECT_FALSE(mGenerator.mCalls.back().mFlag);
}

TEST_F(IViewControlledTest, RebindingOneSlotOrTheWholeList)
{
    BoundWidget widget(&mGenerator, {9});
    mGenerator.mCalls.clear();
    // The binding remembers the followed parameter by id, not by index. Otherwise the new list
    // would notify 4, its first real id.
    widget.SetParamIds({4, 9});
    // The old controller is released before it goes; 9 is now at index 1 and is followed.
    EXPECT_EQ(Calls(mGenerator),
              (std::vector<std::string>{"rebind -1", "deleted -1", "create 4", "create 9"}));
    EXPECT_EQ(widget.GetSwitchedIndex(), 1);
    EXPECT_EQ(NotifyFlags(widget), (std::vector<bool>{false, true}));
    EXPECT_EQ(widget.mUpdates, std::vector<int32_t>{9});

    // A remembered id that is gone: index 0.
    widget.SetParamIds({5, 6});
    EXPECT_EQ(widget.GetSwitchedIndex(), 0);

    mGenerator.mCalls.clear();
    // Setting -1 releases the controller but keeps the slot, so the indices of the other slots
    // don't shift.
    widget.SetParamIdAtIdx(1, -1);
    EXPECT_EQ(Calls(mGenerator), (std::vector<std::string>{"rebind -1", "deleted -1"}));
    EXPECT_EQ(widget.GetParamSlots()[1].mController, nullptr);
    mGenerator.mCalls.clear();
    // An empty slot gets a new controller, while an occupied one is pointed at the new id and
    // keeps its controller. Indices 2 and -1 lie outside the two slots and must neither add a slot
    // nor log a call.
    widget.SetParamIdAtIdx(1, 20);
    widget.SetParamIdAtIdx(0, 21);
    widget.SetParamIdAtIdx(2, 22);
    widget.SetParamIdAtIdx(-1, 22);
    EXPECT_EQ(Calls(mGenerator), (std::vector<std::string>{"create 20", "rebind 21"}));
    EXPECT_EQ(widget.GetParamIdFromIdx(0), 21);
    // The MIDI record holds a pointer to the controller, so it has to be renewed with it; the one
    // from before the slot was emptied has been deleted.
    EXPECT_EQ(widget.GetParamSlots()[1].mMidiAssignable.GetController(),
              &widget.GetParamControllerAtIdx(1));
}

TEST_F(IViewControlledTest, UpdateAllParamsInIdOrder)
{
    // The repeated 9 and the empty slot are both deliberate. Id changes are reported in slot order
    // without the empty slot, whereas redraws are sorted by id: 4, then 9 twice, once for each
    // slot.
    BoundWidget widget(&mGenerator, {9, -1, 4, 9});
    widget.UpdateAllParams();
    EXPECT_EQ(widget.mIdChanges,
              (std::vector<std::pair<int32_t, int32_t>>{{0, 9}, {2, 4}, {3, 9}}));
    EXPECT_EQ(widget.mUpdates, (std::vector<int32_t>{4, 9, 9}));
}

TEST_F(IViewControlledTest, MidiAssignables)
{
    ::Talvesk::Test::FakeMidiAssignmentManager manager;
    BoundWidget widget(&mGenerator, {3, -1, 7});
    // Set before the records are initialised, since that step decides whether a slot can be
    // assigned.
    Fake(widget, 2).mMidiAssignable = false;
    // One bound slot is enough to make a parent necessary.
    EXPECT_EQ(ErrorOf([&] { widget.InitMidiAssignables(&manager, nullptr); }),
              "Cannot have a parent null");
    widget.InitMidiAssignables(&manager, &widget);
    const auto& slots = widget.GetParamSlots();
    EXPECT_TRUE(slots[0].mMidiAssignable.IsAssignable());
    EXPECT_EQ(slots[0].mMidiAssignable.GetParent(), &widget);
    EXPECT_EQ(slots[0].mMidiAssignable.GetManager(), &manager);
    EXPECT_EQ(slots[0].mMidiAssignable.GetAssignedController(), -1);
    // The record of an empty slot is left untouched by the initialisation.
    EXPECT_EQ(slots[1].mMidiAssignable.GetParent(), nullptr);
    EXPECT_FALSE(slots[2].mMidiAssignable.IsAssignable());
    // An id not bound gives slot 0's record.
    EXPECT_EQ(&widget.GetMidiAssignable(99), &slots[0].mMidiAssignable);
    // Addresses are compared because callers must get the slot's own record, not a copy of it.
    EXPECT_EQ(&widget.GetMidiAssignable(7), &slots[2].mMidiAssignable);
    // Nothing bound: no parent is needed.
    PlainBinding none(&mGenerator, {-1});
    EXPECT_NO_THROW(none.InitMidiAssignables(nullptr, nullptr));
    // Without a widget a record is never learnable.
    MidiAssignable hook;
    hook.SetController(&widget.GetParamControllerAtIdx(0), 3);
    EXPECT_FALSE(hook.IsAssignable());
}

TEST_F(IViewControlledTest, DisplayRecords)
{
    BoundWidget widget(&mGenerator, {3, 12});
    Fake(widget, 0).mValue = 0.5f;
    Fake(widget, 0).mValueText = "50 %";
    Fake(widget, 0).mDescription = "level";
    widget.SetTooltipColour(0xFF112233u);
    // Starts with three blank records so that a size of 1 afterwards shows that the list is
    // replaced, not appended to.
    std::vector<ParamDisplayInfo> infos(3);
    widget.GetParamDisplayInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mParamId, 3);
    EXPECT_EQ(infos[0].mTitle, "Param 3");
    EXPECT_EQ(infos[0].mValueText, "50 %");
    EXPECT_EQ(infos[0].mColour, 0xFF112233u);
    EXPECT_FALSE(infos[0].mFlag);
    EXPECT_EQ(infos[0].mNumberText, "0.500000");
    EXPECT_EQ(infos[0].mName, "param3");
    // The info form reuses the record for the description: the id is -1, the number text is empty
    // and the tooltip colour set above is not applied.
    widget.GetParamInfoDisplayInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mParamId, -1);
    EXPECT_EQ(infos[0].mValueText, "level");
    EXPECT_EQ(infos[0].mColour, 0x00FFFFFFu);
    EXPECT_EQ(infos[0].mNumberText, "");

    // Hovering a widget whose first slot is empty shows nothing instead of throwing.
    for (const std::vector<int32_t>& ids : {std::vector<int32_t>{-1, -1}, {-1, 5}})
    {
        BoundWidget unbound(&mGenerator, ids);
        // On the first pass the list still holds the info record from above, so an empty result
        // proves that it was cleared.
        unbound.GetParamDisplayInfos(infos);
        EXPECT_TRUE(infos.empty());
        unbound.GetParamInfoDisplayInfos(infos);
        EXPECT_TRUE(infos.empty());
        // The finder answers null where GetParamController throws for the same request.
        EXPECT_EQ(unbound.FindParamController(-1), nullptr);
    }
}

TEST_F(IViewControlledTest, NamedSlotsCallTheBinding)
{
    BoundWidget widget(&mGenerator, {3, 12, 7});
    using Text = const std::string&;
    // Slots 0 and 1 are now notified and slot 2 is not, so a group write must leave 7 out.
    widget.SetParamNotifyAtIdx(1, 1);
    mGenerator.mCalls.clear();
    SlotOf<void(double)>(widget, "SetParamValue")(0.25);
    EXPECT_EQ(Calls(mGenerator), (std::vector<std::string>{"value 3", "value 12"}));
    EXPECT_FLOAT_EQ(Fake(widget, 1).mValue, 0.25f);

    // Only the first slot is given this default, yet both notified slots must end at 0.6: one
    // default goes to the whole group, unlike ResetParamsToDefault, which uses one per slot.
    Fake(widget, 0).mDefault = 0.6f;
    SlotOf<void(Text)>(widget, "ResetParam")("ignored");
    EXPECT_FLOAT_EQ(Fake(widget, 0).mValue, 0.6f);
    EXPECT_FLOAT_EQ(Fake(widget, 1).mValue, 0.6f);

    SlotOf<void()>(widget, "Parameter_NotifyAll")();
    EXPECT_EQ(NotifyFlags(widget), (std::vector<bool>{true, true, true}));
    SlotOf<void()>(widget, "Parameter_NotifyFirst")();
    EXPECT_EQ(NotifyFlags(widget), (std::vector<bool>{true, false, false}));
    // The arguments are index and flag. Setting a flag this way leaves the others alone, so slot 0
    // stays notified.
    SlotOf<void(int, int)>(widget, "Parameter_NotifyIdx")(2, 1);
    EXPECT_EQ(NotifyFlags(widget), (std::vector<bool>{true, false, true}));

    SlotOf<void(int)>(widget, "SwitchParam")(1);
    EXPECT_EQ(widget.GetSwitchedIndex(), 1);

    widget.mUpdates.clear();
    // Rebinding through the slot also reports the change and redraws with the new id, although
    // slot 1 is the switched one.
    SlotOf<void(int, int)>(widget, "SetParamIdForIndex")(2, 31);
    EXPECT_EQ(widget.GetParamIdFromIdx(2), 31);
    EXPECT_EQ(widget.mIdChanges.back(), (std::pair<int32_t, int32_t>{2, 31}));
    EXPECT_EQ(widget.mUpdates, std::vector<int32_t>{31});

    mGenerator.mCalls.clear();
    SlotOf<void()>(widget, "SelectControllerForAssignment")();
    SlotOf<void()>(widget, "UnselectControllerForAssignment")();
    // Both calls go to all three controllers and differ only in this flag: false selects, true
    // unselects.
    std::vector<bool> unselect;
    for (const ControllerCall& call : mGenerator.mCalls)
        unselect.push_back(call.mFlag);
    EXPECT_EQ(Calls(mGenerator).size(), 6u);
    EXPECT_EQ(unselect, (std::vector<bool>{false, false, false, true, true, true}));

    EXPECT_FALSE(static_cast<bool>(SlotOf<void()>(widget, "NoSuchSlot")));
}

TEST_F(IViewControlledTest, SlotsOnUnboundSlotsAndWithoutOwner)
{
    // All slots empty: the reset wired to a click does nothing; the has-controller flag
    // follows the rebinding slot.
    BoundWidget widget(&mGenerator, {-1, -1});
    EXPECT_NO_THROW(SlotOf<void(const std::string&)>(widget, "ResetParam")(""));
    EXPECT_NO_THROW(SlotOf<void(double)>(widget, "SetParamValue")(0.5));
    EXPECT_FALSE(widget.HasController());
    SlotOf<void(int, int)>(widget, "SetParamIdForIndex")(1, 8);
    EXPECT_TRUE(widget.HasController());
    SlotOf<void(int, int)>(widget, "SetParamIdForIndex")(1, -1);
    EXPECT_FALSE(widget.HasController());

    SmartComponent owner("panel");
    PlainBinding ownerless(&mGenerator, {3});
    // The component passed in doesn't stand in for the missing owner, so even known names are
    // refused.
    EXPECT_FALSE(ownerless.CreateSlot(owner, "SwitchParam"));
    EXPECT_FALSE(ownerless.CreateSignal(owner, "ParameterValueChanged"));

    // A binding that goes before its owner: the slot made for it stays harmless.
    SlotFunction<void(int)> slot;
    {
        PlainBinding binding(&mGenerator, {3, 4}, &owner);
        // The slot is looked up on the owner, which obtains it from the binding; that works only
        // while the binding exists.
        slot = SlotOf<void(int)>(owner, "SwitchParam");
        ASSERT_TRUE(static_cast<bool>(slot));
    }
    // The call must notice that its binding is gone and do nothing, because the function still
    // refers to it.
    EXPECT_NO_THROW(slot(1));
    // This name wasn't requested while the binding lived, so the owner has nothing stored and
    // nobody left to make it.
    EXPECT_FALSE(static_cast<bool>(SlotOf<void(int)>(owner, "SetParamIdForIndex")));
}

TEST_F(IViewControlledTest, SignalsAreMadeOnceAndEmit)
{
    BoundWidget widget(&mGenerator, {3});
    ::Talvesk::Test::SignalProbe probe;
    // The probe has to be connected before the emits below, since a signal doesn't replay earlier
    // events.
    ASSERT_TRUE(probe.Watch<void(double)>(widget, "ParameterValueChanged"));
    ASSERT_TRUE(probe.Watch<void(int, float)>(widget, "ParameterValueChangedWithParamId"));
    ASSERT_TRUE(probe.Watch<void(int)>(widget, "DiscreteParameterValueChanged"));
    SignalSlotEntry first;
    ASSERT_TRUE(widget.GetSignal("ParameterValueChanged", first));
    // A second request keeps the registered signal alive and connected.
    EXPECT_TRUE(widget.IViewControlled::CreateSignal(widget, "ParameterValueChanged"));
    SignalSlotEntry again;
    ASSERT_TRUE(widget.GetSignal("ParameterValueChanged", again));
    // The entries hold pointers, so equality means the same signal object. A replacement would
    // leave the probe connected to the old one, and the list of events below would stay empty.
    EXPECT_EQ(boost::any_cast<Signal<void(double)>*>(first.mValue),
              boost::any_cast<Signal<void(double)>*>(again.mValue));
    widget.EmitParameterValueChanged(0.5);
    widget.EmitParameterValueChangedWithParamId(3, 0.25f);
    widget.EmitDiscreteParameterValueChanged(2);
    // The exact list shows that each emit reaches its own signal once and none of the others.
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"ParameterValueChanged(0.5)",
                                        "ParameterValueChangedWithParamId(3,0.25)",
                                        "DiscreteParameterValueChanged(2)"}));
    EXPECT_FALSE(widget.IViewControlled::CreateSignal(widget, "NoSuchSignal"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
