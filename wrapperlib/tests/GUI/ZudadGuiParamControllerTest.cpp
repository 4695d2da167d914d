/*
 * Exercises ZudadGuiParamController, which ties one parameter to a widget, against a fake manager,
 * view and context, and the FormatValue function. Changes travel both ways: edits from the GUI go
 * to the manager under the controller's change source, and the manager's notifier calls the
 * controllers back, which then update a view, an observer or a set of assignment marks. The
 * fixture registers the reserved parameters before a controller is made, since a controller signs
 * up for them on construction. Recording controllers share one log, from which the tests read who
 * was called and in which order. A derived fixture adds the marks and checks how the reserved
 * parameters change them.
 */
#include "wrapperlib/src/GUI/ZudadGuiParamController.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/src/CommaDecimalLocale.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/FakeGuiParamNeighbours.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::FakeParamManager;
namespace kvtest = ::Talvesk::Test;
using Table = FakeParamManager::ReservedTable;

constexpr uint32_t kOwnId = 5;
constexpr uint32_t kOtherId = 6;
// Reserved parameters of slot 0.
constexpr uint32_t kMidiAssignId = 0x80000010;
constexpr uint32_t kSelectedId = 0x80000011;
constexpr uint32_t kAssignmentChangedId = 0x80000012;
constexpr uint32_t kMapModeId = 0x80000020;
constexpr uint32_t kMapTargetId = 0x80000021;
constexpr uint32_t kMacroAssignedId = 0x80000022;
constexpr uint32_t kTransferModeId = 0x80000023;
// ReservedRegistrations() walks this list, so a reserved parameter absent from it goes unnoticed
// there.
constexpr std::array<uint32_t, 7> kReservedIds = {
    kMidiAssignId, kSelectedId,      kAssignmentChangedId, kMapModeId,
    kMapTargetId,  kMacroAssignedId, kTransferModeId};

// Packs integers into a data value of four bytes each, so Block({1, 2}) is 8 bytes long. The
// payload tests depend on that size.
ParamValue Block(std::vector<int32_t> inInts)
{
    return ParamValue::FromData(inInts.data(), inInts.size() * sizeof(int32_t));
}

class ZudadGuiParamControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.AddParam(kOwnId, ParameterDescriptor(), true);
        mManager.AddParam(kOtherId, ParameterDescriptor(), true);
        // The modes start off.
        ParameterDescriptor reserved;
        reserved.mDefaultValue.SetFloat(0.f);
        // Pairs of a row in the reserved table and the parameter id it names. The id is added to
        // the manager as well, since naming it in the table doesn't create the parameter.
        const std::array<std::pair<uint32_t, uint32_t>, 3> internal = {
            {{2, kMidiAssignId}, {3, kSelectedId}, {4, kAssignmentChangedId}}};
        for (const auto& [index, id] : internal)
        {
            mManager.AddParam(id, reserved);
            mManager.SetReservedParam(Table::kInternal, index, 0, id);
        }
        const std::array<std::pair<uint32_t, uint32_t>, 4> controller = {
            {{12, kMapModeId}, {15, kMapTargetId}, {16, kMacroAssignedId}, {43, kTransferModeId}}};
        for (const auto& [index, id] : controller)
        {
            mManager.AddParam(id, reserved);
            mManager.SetReservedParam(Table::kController, index, 0, id);
        }
    }

    // Every notification a controller is given lands in the fixture's log, so that a call to a
    // controller that is gone shows (and is caught under asan).
    struct Heard
    {
        // Serves as an identity to compare and is not called through, because the controller may
        // be gone by the time the log is read.
        const void* mController;
        uint32_t mParamId;
        uint32_t mChangeSource;
        bool operator==(const Heard&) const = default;
    };
    class Recording : public ZudadGuiParamController
    {
    public:
        Recording(ZudadGuiParamControllerTest& inTest, const ParameterDescriptor& inDescriptor,
                  bool inWithView, uint32_t inParamId)
            : ZudadGuiParamController(inTest.mManager, static_cast<int32_t>(inParamId),
                                      &inTest.mOwner, inWithView ? &inTest.mView : nullptr,
                                      inDescriptor, &inTest.mContext),
              mHeard(inTest.mHeard)
        {
        }
        void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                      uint32_t inChangeSource) override
        {
            // The record is written before the hook runs, so a hook that destroys or makes
            // controllers can't change the order of the log.
            mHeard.push_back({this, inParamId, inChangeSource});
            if (mOnHeard)
                mOnHeard(inParamId);
            // The real handling follows the hook, so the hook must not destroy the controller it
            // runs in.
            ZudadGuiParamController::ParamChangedNotification(inParamId, inValue, inChangeSource);
        }
        // Lets a test act in the middle of a notification pass; left empty, it is skipped.
        std::function<void(uint32_t)> mOnHeard;

    private:
        // Refers to the fixture's log, so the entries remain after this controller is destroyed.
        std::vector<Heard>& mHeard;
    };

    std::unique_ptr<ZudadGuiParamController> Make(const ParameterDescriptor& inDescriptor,
                                                  bool inWithView = true,
                                                  uint32_t inParamId = kOwnId)
    {
        // The object is a Recording in every case, which is what allows a test to cast the
        // returned pointer back to set the hook.
        return std::make_unique<Recording>(*this, inDescriptor, inWithView, inParamId);
    }

    // The reserved parameters whose changes reach inListener: each is changed silently in turn.
    std::set<uint32_t> ReservedRegistrations(const IParamListener* inListener)
    {
        std::set<uint32_t> ids;
        for (uint32_t id : kReservedIds)
        {
            // Emptied for each id, so that a call made for the previous one can't count for this
            // one.
            mHeard.clear();
            mManager.GetNotifier().Notify(id, ParamValue(0.f),
                                          GuiParamController::kSilentChangeSource);
            // Other controllers may listen as well, so both the listener and the id have to match.
            // The listener is only compared, which lets a test ask about a controller it has
            // already destroyed.
            for (const Heard& heard : mHeard)
                if (heard.mController == inListener && heard.mParamId == id)
                    ids.insert(id);
        }
        mHeard.clear();
        return ids;
    }
    // Who heard a silent change of inParamId, in order.
    std::vector<const void*> Listeners(uint32_t inParamId)
    {
        mHeard.clear();
        mManager.GetNotifier().Notify(inParamId, ParamValue(0.f),
                                      GuiParamController::kSilentChangeSource);
        // A vector and not a set: a controller called twice for one change would appear twice, and
        // the order of the calls is kept.
        std::vector<const void*> who;
        for (const Heard& heard : mHeard)
            who.push_back(heard.mController);
        mHeard.clear();
        return who;
    }

    FakeParamManager mManager;
    kvtest::FakeGuiParamView mView;
    kvtest::FakeGuiParamContext mContext;
    // Only its address matters: it is given to the controllers as their owner and is expected back
    // in the context's notices.
    int mOwner = 0;
    std::vector<Heard> mHeard;
};

TEST_F(ZudadGuiParamControllerTest, ListensToTheReservedParametersItsFlagsAskFor)
{
    struct Case
    {
        const char* mName;
        uint32_t mFlags;
        uint32_t mMappingFlags;
        uint32_t mHostFlags;
        uint64_t mNbMapping;
        // A set, so an id that two flags ask for, as kSelectedId in the last case, is listed once.
        std::set<uint32_t> mExpected;
    };
    // What a parameter that can be mapped listens to. An automatable one with a single mapping
    // asks for the same four, but with mNbMapping at 2 it asks for none of them.
    const std::set<uint32_t> mapIds = {kSelectedId, kMapModeId, kMapTargetId, kMacroAssignedId};
    const std::vector<Case> cases = {
        {"nothing assignable", 0, 0, 0, 1, {}},
        {"MIDI-assignable",
         kParamMidiAssignable,
         0,
         0,
         1,
         {kSelectedId, kAssignmentChangedId, kMidiAssignId}},
        {"mappable", 0, kMappingMappable, 0, 1, mapIds},
        {"automatable", 0, 0, kHostAutomatable, 1, mapIds},
        {"automatable macro", 0, 0, kHostAutomatable, 2, {}},
        {"transfer target", kParamTransferTarget, 0, 0, 1, {kTransferModeId}},
        {"all of them",
         kParamMidiAssignable | kParamTransferTarget,
         kMappingMappable,
         kHostAutomatable,
         1,
         {kMidiAssignId, kSelectedId, kAssignmentChangedId, kMapModeId, kMapTargetId,
          kMacroAssignedId, kTransferModeId}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ParameterDescriptor descriptor;
        descriptor.mFlags = c.mFlags;
        descriptor.mMappingFlags = c.mMappingFlags;
        descriptor.mHostFlags = c.mHostFlags;
        descriptor.mNbMapping = c.mNbMapping;
        auto controller = Make(descriptor);
        // Kept as a plain pointer because it is still needed as an identity after the controller
        // is reset.
        const IParamListener* listener = controller.get();
        EXPECT_EQ(ReservedRegistrations(listener), c.mExpected);
        // The controller's own parameter is listened to whatever the flags say, even in the case
        // that expects no reserved id.
        EXPECT_TRUE(mManager.GetNotifier().HasListener(kOwnId, listener, false));
        controller.reset();
        // Destruction has to take back both kinds of registration, the reserved ones and the
        // controller's own.
        EXPECT_TRUE(ReservedRegistrations(listener).empty());
        EXPECT_FALSE(mManager.GetNotifier().HasListener(kOwnId, listener, false));
    }
}

// The controllers of a reserved parameter are called in the order they came, each once; one
// removed during a pass (its widget destroyed by another's reaction) is not called, one made
// during a pass waits for the next, and what is left keeps its order.
TEST_F(ZudadGuiParamControllerTest, ReservedChangesReachTheLiveControllersInTheirOrder)
{
    ParameterDescriptor mappable;
    mappable.mMappingFlags = kMappingMappable;
    std::vector<std::unique_ptr<ZudadGuiParamController>> controllers;
    for (int i = 0; i < 5; ++i)
        controllers.push_back(Make(mappable));
    // Looks the controller up at the time of the call, so an index whose controller was reset
    // gives null. The expected lists below therefore leave out 2 and 4.
    const auto at = [&](size_t inIndex) -> const void* { return controllers[inIndex].get(); };
    EXPECT_EQ(Listeners(kMapModeId),
              (std::vector<const void*>{at(0), at(1), at(2), at(3), at(4)}));

    // The first controller's reaction destroys the third and the fifth and makes a new one.
    std::unique_ptr<ZudadGuiParamController> late;
    static_cast<Recording&>(*controllers[0]).mOnHeard = [&](uint32_t inParamId)
    {
        // The pass for another parameter is let through, and once late exists the reaction is
        // over. Without that second check the next pass would replace late with a newer
        // controller.
        if (inParamId != kMapModeId || late)
            return;
        controllers[2].reset();
        controllers[4].reset();
        late = Make(mappable);
    };
    // Controllers 2 and 4 are destroyed while 0 is being called, before their own turns, and late
    // is not reached although it exists by then.
    EXPECT_EQ(Listeners(kMapModeId), (std::vector<const void*>{at(0), at(1), at(3)}));
    // The next pass finds the newcomer at the end, behind the survivors in their first order.
    EXPECT_EQ(Listeners(kMapModeId), (std::vector<const void*>{at(0), at(1), at(3), late.get()}));
    // The other reserved parameters lost them too.
    EXPECT_EQ(Listeners(kMacroAssignedId),
              (std::vector<const void*>{at(0), at(1), at(3), late.get()}));

    // Destroyed in any order, down to none: nobody is called, and a newcomer is heard again.
    controllers[0].reset();
    late.reset();
    // With 0 and late gone as well, only 1 and 3 remain of the six controllers made so far.
    EXPECT_EQ(Listeners(kSelectedId), (std::vector<const void*>{at(1), at(3)}));
    controllers.clear();
    EXPECT_TRUE(Listeners(kSelectedId).empty());
    // Registration has to work again from an empty list, not only while some controller is still
    // there.
    const auto again = Make(mappable);
    EXPECT_EQ(Listeners(kSelectedId), (std::vector<const void*>{again.get()}));
}

// Many controllers destroyed in an order unlike their making leave exactly the others.
TEST_F(ZudadGuiParamControllerTest, ManyControllersComeAndGoInAnyOrder)
{
    ParameterDescriptor midi;
    midi.mFlags = kParamMidiAssignable;
    std::vector<std::unique_ptr<ZudadGuiParamController>> controllers;
    for (int i = 0; i < 40; ++i)
        controllers.push_back(Make(midi));
    // Every third from the end, then every other of the rest from the start.
    for (size_t i = controllers.size(); i-- > 0;)
        if (i % 3 == 0)
            controllers[i].reset();
    // The first loop removes 0, 3 and so on up to 39, which is 14 of the 40. This one drops every
    // other of the 26 left, starting with 1, so that 2, 5, 8 and on to 38 stay: 13 in all.
    bool drop = true;
    for (auto& controller : controllers)
        if (controller)
        {
            if (drop)
                controller.reset();
            drop = !drop;
        }
    // Built from the surviving slots in the order of their making, which is also the order in
    // which they must be called.
    std::vector<const void*> expected;
    for (const auto& controller : controllers)
        if (controller)
            expected.push_back(controller.get());
    ASSERT_EQ(expected.size(), 13u);
    EXPECT_EQ(Listeners(kMidiAssignId), expected);
    // A second parameter is checked because each reserved parameter has its own listeners, and a
    // removal must reach them all.
    EXPECT_EQ(Listeners(kAssignmentChangedId), expected);
    // And new ones after them.
    controllers.push_back(Make(midi));
    expected.push_back(controllers.back().get());
    EXPECT_EQ(Listeners(kMidiAssignId), expected);
}

// A reserved parameter the instrument names but has no object for is not listened to, whether
// or not other reserved parameters are.
TEST_F(ZudadGuiParamControllerTest, AReservedParameterWithoutAnObjectIsLeftOut)
{
    constexpr uint32_t kMissingId = 0x80000099;
    // Replaces the transfer mode's entry from SetUp() with an id that was never added to the
    // manager.
    mManager.SetReservedParam(Table::kController, 43, 0, kMissingId);
    ParameterDescriptor transfer;
    transfer.mFlags = kParamTransferTarget | kParamMidiAssignable;
    transfer.mMappingFlags = 0;
    transfer.mHostFlags = 0;
    transfer.mNbMapping = 1;
    std::unique_ptr<ZudadGuiParamController> first;
    ASSERT_NO_THROW(first = Make(transfer));
    // The second controller is made when the first has already signed up for the ids that do
    // exist, so both situations of the missing id are met.
    std::unique_ptr<ZudadGuiParamController> second;
    ASSERT_NO_THROW(second = Make(transfer));
    // kTransferModeId is absent as well, because the table no longer names it.
    EXPECT_EQ(ReservedRegistrations(second.get()),
              (std::set<uint32_t>{kMidiAssignId, kSelectedId, kAssignmentChangedId}));
    // The missing id needs a check of its own, as kReservedIds doesn't contain it.
    EXPECT_TRUE(Listeners(kMissingId).empty());
}

// A notifier that shut down forgot the registrations: a controller made after it reopens is
// heard, one from before stays forgotten, as its own registration would have been.
TEST_F(ZudadGuiParamControllerTest, AfterTheNotifierShutsDownOnlyNewControllersAreHeard)
{
    ParameterDescriptor midi;
    midi.mFlags = kParamMidiAssignable;
    // Stays alive to the end of the test, so its silence after the reopening comes from the lost
    // registration and not from its destruction.
    const auto before = Make(midi);
    mManager.GetNotifier().Shutdown();
    mManager.GetNotifier().Reopen();
    EXPECT_TRUE(Listeners(kMidiAssignId).empty());
    const auto after = Make(midi);
    // Signing up anew for the same parameter must not bring back the older controller.
    EXPECT_EQ(Listeners(kMidiAssignId), (std::vector<const void*>{after.get()}));
}

TEST_F(ZudadGuiParamControllerTest, TheManagersDescriptorIsSharedAndAnyOtherCopied)
{
    ParameterDescriptor named;
    named.mName = "Cutoff";
    named.mUnit = "Hz";
    mManager.AddParam(7, named);
    // Held by reference, since sharing is decided by the descriptor's address and a local copy
    // would have another one.
    const ParameterDescriptor& managers = mManager.GetDescriptor(7);
    // Owner, view and context are all null here: a controller can be made and asked for its
    // descriptor without them.
    const ZudadGuiParamController shared(mManager, 7, nullptr, nullptr, managers, nullptr);
    EXPECT_TRUE(shared.SharesDescriptor());
    EXPECT_EQ(&shared.GetDescriptor(), &managers);
    EXPECT_EQ(shared.GetName(), "Cutoff");

    // A descriptor of the caller's (here a temporary gone after the statement) is the
    // controller's own copy, even with the same contents as the manager's.
    const ZudadGuiParamController copied(mManager, 7, nullptr, nullptr, ParameterDescriptor(named),
                                         nullptr);
    // The contents equal the manager's, so a comparison by value would wrongly report sharing and
    // leave the controller with a dangling reference.
    EXPECT_FALSE(copied.SharesDescriptor());
    EXPECT_EQ(copied.GetName(), "Cutoff");
    EXPECT_EQ(copied.GetUnit(), "Hz");
    // Another parameter's descriptor is no descriptor of this one: copied.
    const ZudadGuiParamController other(mManager, 7, nullptr, nullptr,
                                        mManager.GetDescriptor(kOwnId), nullptr);
    // This descriptor does live in the manager, but under kOwnId and not 7. Being the manager's is
    // not enough; it has to be the one for the controller's own id.
    EXPECT_FALSE(other.SharesDescriptor());
}

TEST_F(ZudadGuiParamControllerTest, OwnEditsAreNotEchoedAndSilentUpdatesCarryTheValue)
{
    auto controller = Make(ParameterDescriptor());

    // With false as the second argument the value is written to the manager and nobody on the GUI
    // side is told.
    controller->SetValueFromGui(0.3f, false);
    const auto sets = mManager.GetCalls("SetParamValue");
    ASSERT_EQ(sets.size(), 1u);
    // The write carries the controller's own change source, by which the controller can tell its
    // edit apart when the notifier brings it back.
    EXPECT_EQ(sets[0].mOrigin, controller->GetChangeSource());
    EXPECT_EQ(sets[0].mParamId, kOwnId);
    EXPECT_FLOAT_EQ(controller->GetValue(), 0.3f);
    EXPECT_TRUE(mView.mModelUpdates.empty());

    EXPECT_TRUE(mContext.mNotices.empty());
    controller->SetValueFromGui(0.4f, true);
    // One update and not two: the notifying edit tells the view, and the change coming back from
    // the manager adds nothing.
    EXPECT_EQ(mView.mModelUpdates, (std::vector<int32_t>{static_cast<int32_t>(kOwnId)}));
    EXPECT_EQ(mContext.mNotices,
              (std::vector<kvtest::FakeGuiParamContext::Notice>{
                  {"ValueChanged", static_cast<int32_t>(kOwnId), false, false, &mOwner}}));

    // A host automation of the same parameter, a silent update, and another parameter.
    mView.mModelUpdates.clear();
    // A change with source 2 asks the view to read the model again and passes no value along.
    mManager.SetParamValue(2, kOwnId, ParamValue(0.7f));
    EXPECT_EQ(mView.mModelUpdates, (std::vector<int32_t>{static_cast<int32_t>(kOwnId)}));
    EXPECT_TRUE(mView.mValueUpdates.empty());
    // With source 6 the view is handed the value itself, and the count of model updates stays at
    // 1.
    mManager.SetParamValue(6, kOwnId, ParamValue(0.2f));
    EXPECT_EQ(mView.mModelUpdates.size(), 1u);
    ASSERT_EQ(mView.mValueUpdates.size(), 1u);
    EXPECT_EQ(mView.mValueUpdates[0].first, static_cast<int32_t>(kOwnId));
    EXPECT_FLOAT_EQ(mView.mValueUpdates[0].second, 0.2f);
    // A data block has no single float to hand over, so even with source 6 it becomes a model
    // update: the count of value updates stays at 1 and that of model updates goes to 2.
    controller->ParamChangedNotification(kOwnId, Block({1, 2}), 6);
    EXPECT_EQ(mView.mValueUpdates.size(), 1u);
    EXPECT_EQ(mView.mModelUpdates.size(), 2u);
    // The id belongs to another parameter and no forced default is set, so the view hears nothing.
    controller->ParamChangedNotification(kOtherId, ParamValue(0.9f), 2);
    EXPECT_EQ(mView.mModelUpdates.size(), 2u);
}

// The editor's widgets are bindings without the wrapper's view interface: their observer is
// redrawn by their own notifying edits exactly once, and by every change from elsewhere.
TEST_F(ZudadGuiParamControllerTest, ABindingWithoutAViewFollowsItsOwnEditsAndOthers)
{
    struct Observer : JuceTalveskLib::DeclarativeUI::IParameterObserver
    {
        void UpdateViewFromModel(int32_t inParamId) override
        {
            mUpdates.push_back(inParamId);
            // Reads the value from inside the callback, which shows that the new value is already
            // in place when the observer is told. mController has to be set before the first
            // change.
            mValues.push_back(mController->GetValue());
        }
        std::string GetValueTextForParam(int32_t) override { return {}; }
        ZudadGuiParamController* mController = nullptr;
        std::vector<int32_t> mUpdates;
        std::vector<float> mValues;
    } observer;
    auto controller = Make(ParameterDescriptor(), false);
    controller->SetObserver(&observer);
    observer.mController = controller.get();
    const int32_t own = static_cast<int32_t>(kOwnId);

    controller->SetValueFromGui(0.4f, true);
    // The list holds a single entry, so the edit and its return through the notifier together
    // redraw the observer once.
    EXPECT_EQ(observer.mUpdates, (std::vector<int32_t>{own}));
    EXPECT_EQ(observer.mValues, (std::vector<float>{0.4f}));
    controller->SetValueFromGui(0.5f, false);
    // An edit that doesn't notify leaves the observer alone here too.
    EXPECT_EQ(observer.mUpdates.size(), 1u);

    // From elsewhere: host automation, a silent update, another widget's controller.
    mManager.SetParamValue(2, kOwnId, ParamValue(0.7f));
    // Without a view there is nobody to take the value itself, so a silent change also reaches the
    // observer as an ordinary update.
    mManager.SetParamValue(6, kOwnId, ParamValue(0.2f));
    auto other = Make(ParameterDescriptor(), false);
    other->SetValueFromGui(0.9f, true);
    // Four entries: the first notifying edit, the two changes made at the manager and the other
    // controller's edit. The edit to 0.5 is not among them.
    EXPECT_EQ(observer.mUpdates, (std::vector<int32_t>{own, own, own, own}));
    EXPECT_EQ(observer.mValues.back(), 0.9f);
}

TEST_F(ZudadGuiParamControllerTest, GesturesUseTheChangeSource)
{
    auto controller = Make(ParameterDescriptor());
    EXPECT_TRUE(controller->BeginGesture());
    EXPECT_TRUE(controller->EndGesture());
    const auto begins = mManager.GetCalls("BeginEdit");
    const auto ends = mManager.GetCalls("EndEdit");
    ASSERT_EQ(begins.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(begins[0].mOrigin, controller->GetChangeSource());
    EXPECT_EQ(begins[0].mParamId, kOwnId);
    EXPECT_EQ(ends[0].mOrigin, controller->GetChangeSource());
    EXPECT_EQ(ends[0].mParamId, kOwnId);
    const int32_t own = static_cast<int32_t>(kOwnId);
    // The notices are compared as a list, so the begin must come before the end, each of them once
    // and with the controller's owner.
    EXPECT_EQ(mContext.mNotices, (std::vector<kvtest::FakeGuiParamContext::Notice>{
                                     {"GestureBegin", own, false, false, &mOwner},
                                     {"GestureEnd", own, false, false, &mOwner}}));
}

TEST_F(ZudadGuiParamControllerTest, ItemIndexAndPlainValueOfADiscreteParameter)
{
    ParamItemList items;
    items.mNames = {"A", "B", "C", "D"};
    ParameterDescriptor descriptor;
    descriptor.mItemList = &items;
    descriptor.mIsDiscrete = true;
    auto controller = Make(descriptor);
    EXPECT_EQ(controller->GetItemCount(), 4);
    // With four items the index is the value times four, rounded down and held to the last item.
    // 0.2499 gives 0.9996 and so 0, 0.25 gives exactly 1, and 1.0 would give 4 but is held at 3.
    const std::vector<std::pair<float, int32_t>> cases = {
        {1.0f, 3}, {0.999f, 3}, {0.25f, 1}, {0.2499f, 0}, {0.0f, 0}};
    for (const auto& [value, index] : cases)
    {
        mManager.SetParamValue(2, kOwnId, ParamValue(value));
        EXPECT_EQ(controller->GetCurrentItemIndex(), index) << value;
        // For a discrete parameter the plain value is the item's index, not the normalized value
        // that was set.
        EXPECT_EQ(controller->GetPlainValue(), static_cast<float>(index)) << value;
    }

    auto plain = Make(ParameterDescriptor());
    // A parameter without an item list answers 0 for both, so an index of 0 doesn't prove that
    // there is an item.
    EXPECT_EQ(plain->GetItemCount(), 0);
    EXPECT_EQ(plain->GetCurrentItemIndex(), 0);
}

TEST_F(ZudadGuiParamControllerTest, DataTextStopsAtTheFirstZeroOrTheBlockEnd)
{
    ParameterDescriptor descriptor;
    // The default is a block of 8 bytes given by size alone. Its kind is what makes the controller
    // hold data, and its length is the default data size.
    descriptor.mDefaultValue.SetData(nullptr, 8);
    mManager.AddParam(7, descriptor);
    ZudadGuiParamController controller(mManager, 7, nullptr, nullptr, descriptor, nullptr);
    EXPECT_TRUE(controller.HoldsData());
    EXPECT_EQ(controller.GetDefaultDataSize(), 8);

    const char text[8] = {'a', 'b', 'c', 0, 0, 0, 0, 0};
    controller.SetDataFromGui(reinterpret_cast<const uint8_t*>(text), 8, false);
    // The text ends at the fourth byte, but the block is kept whole: the size below is still 8 and
    // the zeros after the text are compared too.
    EXPECT_EQ(controller.GetDataAsString(), "abc");
    const auto [bytes, size] = controller.GetData();
    ASSERT_EQ(size, 8u);
    EXPECT_EQ(std::memcmp(bytes, text, 8), 0);

    // These four bytes contain no zero, since the literal's terminator is not counted, so the text
    // must end with the block and not be read beyond it.
    controller.SetDataFromGui(reinterpret_cast<const uint8_t*>("wxyz"), 4, false);
    EXPECT_EQ(controller.GetDataAsString(), "wxyz");
}

TEST_F(ZudadGuiParamControllerTest, ClickSelectionDependsOnTheAssignModes)
{
    struct Case
    {
        const char* mName;
        bool mMapMode;
        bool mMidiMode;
        uint64_t mNbMapping;
        std::optional<int32_t> mForced;
        uint32_t mParamId;
        bool mExpected;
        // -1 could be taken for an id meaning no parameter, so the absence of a notice has its own
        // mark.
        int32_t mSelectedId; // -2: no selection notice
    };
    const int32_t own = static_cast<int32_t>(kOwnId);
    const int32_t other = static_cast<int32_t>(kOtherId);
    const int32_t midiAssign = static_cast<int32_t>(kMidiAssignId);
    // The answer and the notice are separate results. A macro in map mode answers false and is
    // still announced as selected, while a forced default in map mode answers false and announces
    // nothing; in MIDI mode the forced parameter is announced in place of the controller's own.
    const std::vector<Case> cases = {
        {"no mode", false, false, 1, std::nullopt, kOwnId, false, own},
        {"map mode", true, false, 1, std::nullopt, kOwnId, true, own},
        {"map mode on a macro", true, false, 2, std::nullopt, kOwnId, false, own},
        {"MIDI mode", false, true, 1, std::nullopt, kOwnId, true, own},
        {"MIDI mode on MIDI Assign", false, true, 1, std::nullopt, kMidiAssignId, false,
         midiAssign},
        {"forced default in map mode", true, false, 1, other, kOwnId, false, -2},
        {"forced default", false, true, 1, other, kOwnId, true, other},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The two modes come from different places: map mode is read from a reserved parameter in
        // the manager, MIDI mode from the context.
        mManager.SetParamValue(2, kMapModeId, ParamValue(c.mMapMode ? 1.f : 0.f));
        mContext.mMidiAssignModeOn = c.mMidiMode;
        mContext.mNotices.clear();
        mView.mForcedDefault = c.mForced;
        ParameterDescriptor descriptor;
        descriptor.mNbMapping = c.mNbMapping;
        // Made anew for each case because the number of mappings is part of the descriptor given
        // on construction.
        auto controller = Make(descriptor, true, c.mParamId);
        EXPECT_EQ(controller->SelectForAssignment(true, false), c.mExpected);
        std::vector<kvtest::FakeGuiParamContext::Notice> expected;
        // When no notice is expected the list stays empty, and the comparison below then fails on
        // any notice at all.
        if (c.mSelectedId != -2)
            expected.emplace_back("SetLastSelectedParameterId", c.mSelectedId, true, false,
                                  &mOwner);
        EXPECT_EQ(mContext.mNotices, expected);
    }
}

TEST_F(ZudadGuiParamControllerTest, SelectedForMidiAssignmentNeedsTheModeAndTheSelection)
{
    auto controller = Make(ParameterDescriptor());
    // The selection is a parameter id stored as a float, so the ids compared here have to be
    // numbers that a float holds exactly.
    mManager.SetParamValue(2, kSelectedId, ParamValue(static_cast<float>(kOwnId)));
    // The right parameter is selected, but the mode is still off, and the selection alone is not
    // enough.
    EXPECT_FALSE(controller->IsSelectedForMidiAssignment());
    mContext.mMidiAssignModeOn = true;
    EXPECT_TRUE(controller->IsSelectedForMidiAssignment());
    mManager.SetParamValue(2, kSelectedId, ParamValue(static_cast<float>(kOtherId)));
    EXPECT_FALSE(controller->IsSelectedForMidiAssignment());
}

// The busy answer is the context's; without a context the controller is never busy.
TEST_F(ZudadGuiParamControllerTest, ControllerBusyComesFromTheContext)
{
    auto controller = Make(ParameterDescriptor());
    for (const bool busy : {true, false})
    {
        mContext.mBusy = busy;
        EXPECT_EQ(controller->IsControllerBusy(), busy);
    }
    // Left at true, so that the false answer below can only come from the missing context.
    mContext.mBusy = true;
    const ZudadGuiParamController alone(mManager, static_cast<int32_t>(kOwnId), &mOwner, &mView,
                                        ParameterDescriptor(), nullptr);
    EXPECT_FALSE(alone.IsControllerBusy());
}

TEST_F(ZudadGuiParamControllerTest, ForcedDefaultWritesReachTheLeadingSlots)
{
    mView.mForcedDefault = static_cast<int32_t>(kOtherId);
    // Of the four slots the second is switched off and the third has no parameter, so only kOwnId
    // and 9 may be written. The slot after the two skipped ones shows that a skipped slot doesn't
    // end the walk.
    mView.mSlots = {{static_cast<int32_t>(kOwnId), true}, {8, false}, {-1, true}, {9, true}};
    auto controller = Make(ParameterDescriptor());
    // Drops what making the controller may have recorded, so that the counts below belong to the
    // notifications alone.
    mManager.ClearCalls();
    controller->ParamChangedNotification(kOtherId, ParamValue(0.6f), 2);
    // Source 2 starts no writes. The writes expected below carry that same origin, so they don't
    // set off another round.
    EXPECT_TRUE(mManager.GetCalls("SetParamValue").empty());
    // The same parameter and value with source 5 do reach the slots: only the source differs from
    // the call before.
    controller->ParamChangedNotification(kOtherId, ParamValue(0.6f), 5);
    const auto sets = mManager.GetCalls("SetParamValue");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].mOrigin, 2u);
    EXPECT_EQ(sets[0].mParamId, kOwnId);
    EXPECT_FLOAT_EQ(sets[0].mValue.GetFloat(), 0.6f);
    EXPECT_EQ(sets[1].mParamId, 9u);
}

TEST(ZudadGuiParamFormatValue, UnitsAndItems)
{
    ParamItemList onOff;
    onOff.mNames = {"Off", "On"};
    struct Case
    {
        std::string mUnit;
        const ParamItemList* mItems;
        float mNormalized;
        std::string mValueText;
        std::string mExpected;
    };
    // The switch to the larger unit happens at the limit itself: 1 s, 1000 ms and 1000 Hz take the
    // larger one, while 0.999 s becomes 999 ms. Without a prec part, seconds and kHz get two
    // decimals, Hz one and ms none. In s-ms-prec-3-1 the 3 belongs to seconds and the 1 to ms, and
    // in ms-s-prec-1-2 the ms still take the second number. For Hz-kHz the first number belongs to
    // Hz.
    const std::vector<Case> cases = {
        {"s-ms-prec-3-1", nullptr, 0.f, "0.25", "250.0 ms"},
        {"s-ms-prec-3-1", nullptr, 0.f, "2", "2.000 s"},
        {"s-ms", nullptr, 0.f, "0.25", "250 ms"},
        {"s-ms", nullptr, 0.f, "1", "1.00 s"},
        {"s-ms", nullptr, 0.f, "0.999", "999 ms"},
        {"ms-s", nullptr, 0.f, "999.4", "999 ms"},
        {"ms-s", nullptr, 0.f, "1500", "1.50 s"},
        {"ms-s", nullptr, 0.f, "1000", "1.00 s"},
        {"ms-s-prec-1-2", nullptr, 0.f, "12.345", "12.35 ms"},
        {"Hz-kHz", nullptr, 0.f, "440", "440.0 Hz"},
        {"Hz-kHz", nullptr, 0.f, "12000", "12.00 kHz"},
        {"Hz-kHz", nullptr, 0.f, "999.9", "999.9 Hz"},
        {"Hz-kHz", nullptr, 0.f, "1000", "1.00 kHz"},
        {"Hz-kHz-prec-0-1", nullptr, 0.f, "440", "440 Hz"},
        {"Hz-kHz-prec-0-1", nullptr, 0.f, "12000", "12.0 kHz"},
        {"dB", nullptr, 0.f, "3.5", "3.5 dB"},
        {"", nullptr, 0.f, "3.5", "3.5"},
        {"%", &onOff, 0.9f, "ignored", "On %"},
        {"", &onOff, 0.2f, "ignored", "Off"},
    };
    for (const Case& c : cases)
    {
        ParameterDescriptor descriptor;
        descriptor.mUnit = c.mUnit;
        // The descriptor keeps a pointer to a list that is not const, while the table holds const
        // ones; FormatValue is only expected to read it.
        descriptor.mItemList = const_cast<ParamItemList*>(c.mItems);
        const std::string text = c.mValueText;
        // The value's text is handed over as a callback. With an item list the item's name takes
        // its place: 0.9 of two items gives index 1, so On is shown and the text is ignored.
        EXPECT_EQ(FormatValue(descriptor, c.mNormalized, [text] { return text; }), c.mExpected)
            << c.mUnit << " " << c.mValueText;
    }

    ParameterDescriptor withUnit;
    withUnit.mUnit = "dB";
    // Without a callback or an item list there is no value to show, and the unit must not stand
    // alone.
    EXPECT_EQ(FormatValue(withUnit, 0.5f, {}), "");
    withUnit.mItemList = &onOff;
    // The item list needs no callback: 0.5 times two items gives index 1, and the unit is still
    // added.
    EXPECT_EQ(FormatValue(withUnit, 0.5f, {}), "On dB");
}

TEST(ZudadGuiParamFormatValue, IgnoresTheHostsDecimalMark)
{
    kvtest::ScopedCommaDecimalLocale comma;
    // If the locale could not be set, the checks below would pass without testing anything, so the
    // test stops here instead.
    ASSERT_TRUE(kvtest::ScopedCommaDecimalLocale::IsActive());
    ParameterDescriptor descriptor;
    descriptor.mUnit = "s-ms-prec-3-1";
    // A reading that follows the locale would stop at the point and take 0, and a writing that
    // follows it would give 250,0. Both directions have to use the point.
    EXPECT_EQ(FormatValue(descriptor, 0.f, [] { return std::string("0.25"); }), "250.0 ms");
    descriptor.mUnit = "ms-s";
    EXPECT_EQ(FormatValue(descriptor, 0.f, [] { return std::string("1500"); }), "1.50 s");
}

TEST_F(ZudadGuiParamControllerTest, ValueTextAsksTheViewOnlyWhenThereIsOne)
{
    ParameterDescriptor descriptor;
    descriptor.mUnit = "Hz-kHz";
    mView.mValueText = "12000";
    EXPECT_EQ(Make(descriptor)->GetValueText(), "12.00 kHz");
    // The unit is the same as above, so the empty result comes from the view that is missing.
    EXPECT_EQ(Make(descriptor, false)->GetValueText(), "");
}

class ZudadGuiParamAssignmentTest : public ZudadGuiParamControllerTest
{
protected:
    void SetUp() override
    {
        // Must run first: it adds the reserved parameters that the controller signs up for when it
        // is made.
        ZudadGuiParamControllerTest::SetUp();
        ParameterDescriptor descriptor;
        // This flag signs the controller up for the selection, the map mode, the map target and
        // the macro assignment. It is no transfer target, which the last test depends on.
        descriptor.mMappingFlags = kMappingMappable;
        mController = Make(descriptor);
        // The marks start with values unlike an empty state, so that a payload wrongly applied or
        // a mark wrongly cleared shows.
        mMarks.mLearnable = true;
        mMarks.mMacroTarget = true;
        mMarks.mAssignedController = 7;
        mMarks.mAssignedChannel = 3;
        mMarks.mMacroAssigned = true;
        // The controller gets the address and writes its changes there, so the tests read mMarks
        // directly after a notification.
        mController->SetMidiAssignable(&mMarks);
    }

    kvtest::LogCapture mLog{"gui error\n"};
    std::unique_ptr<ZudadGuiParamController> mController;
    JuceTalveskLib::DeclarativeUI::MidiAssignable mMarks;
};

TEST_F(ZudadGuiParamAssignmentTest, WrongSizedPayloadsAreLoggedAndNotRead)
{
    const int32_t own = static_cast<int32_t>(kOwnId);
    // An assignment record is six integers, 24 bytes. Two integers make 8 and a plain float makes
    // 4, so both are refused; a macro record is two integers, 8 bytes, and is refused here as too
    // short with 4 and too long with 12.
    mController->ParamChangedNotification(kAssignmentChangedId, Block({own, 21}), 2);
    mController->ParamChangedNotification(kAssignmentChangedId, ParamValue(0.5f), 2);
    mController->ParamChangedNotification(kMacroAssignedId, Block({own}), 2);
    mController->ParamChangedNotification(kMacroAssignedId, Block({own, 0, 0}), 2);

    const std::string midi = "ParamIdMidiAssignmentChanged data value size is wrong for param :" +
                             std::to_string(kAssignmentChangedId);
    const std::string macro = "MacroAssignedParamIdChanged data value size is wrong for param :" +
                              std::to_string(kMacroAssignedId);
    EXPECT_EQ(mLog.Matching(midi + ", is 8 should be :24").size(), 1u);
    EXPECT_EQ(mLog.Matching(midi + ", is 4 should be :24").size(), 1u);
    EXPECT_EQ(mLog.Matching(macro + ", is 4 should be :8").size(), 1u);
    EXPECT_EQ(mLog.Matching(macro + ", is 12 should be :8").size(), 1u);
    // Four entries over the whole log: each refused payload is reported once, and nothing else is
    // logged.
    EXPECT_EQ(mLog.Categories(), (std::vector<std::string>(4, "gui")));
    EXPECT_EQ(mLog.Levels(), (std::vector<std::string>(4, "error")));
    EXPECT_EQ(mMarks.mAssignedController, 7);
    EXPECT_EQ(mMarks.mAssignedChannel, 3);
    EXPECT_TRUE(mMarks.mMacroAssigned);
    // A refused payload doesn't refresh the view either.
    EXPECT_TRUE(mView.mValueUpdates.empty());
}

TEST_F(ZudadGuiParamAssignmentTest, WellSizedPayloadsSetTheMarks)
{
    const int32_t own = static_cast<int32_t>(kOwnId);
    // Another parameter's assignment leaves the mark alone.
    mController->ParamChangedNotification(kAssignmentChangedId, Block({99, 1, 1, 0, 0, 0}), 2);
    EXPECT_EQ(mMarks.mAssignedController, 7);
    EXPECT_TRUE(mView.mValueUpdates.empty());

    // The record begins with the parameter's id, the control and the channel. Here the id is the
    // controller's own, so 21 and 2 replace 7 and 3.
    mController->ParamChangedNotification(kAssignmentChangedId, Block({own, 21, 2, 0, 0, 0}), 2);
    EXPECT_EQ(mMarks.mAssignedController, 21);
    EXPECT_EQ(mMarks.mAssignedChannel, 2);
    ASSERT_EQ(mView.mValueUpdates.size(), 1u);
    // The view is refreshed with -1, which is outside the normalized range and so can't be
    // mistaken for a value of the parameter.
    EXPECT_EQ(mView.mValueUpdates[0], std::make_pair(own, -1.0f));

    // The end mark (-1) of a batch refreshes every assignable widget and keeps what the
    // batch's records gave.
    mController->ParamChangedNotification(kAssignmentChangedId, Block({-1, -1, -1, 0, 0, 0}), 2);
    EXPECT_EQ(mMarks.mAssignedController, 21);
    EXPECT_EQ(mView.mValueUpdates.size(), 2u);
    // An unassignment record clears the mark.
    mController->ParamChangedNotification(kAssignmentChangedId, Block({own, -1, -1, 0, 1, 0}), 2);
    // The same -1 in the control and channel fields is taken over here, because the record's id
    // names this parameter and is not the end mark.
    EXPECT_EQ(mMarks.mAssignedController, -1);
    EXPECT_EQ(mMarks.mAssignedChannel, -1);

    mController->ParamChangedNotification(kMacroAssignedId, Block({own, 0}), 2);
    EXPECT_FALSE(mMarks.mMacroAssigned);
    mController->ParamChangedNotification(kMacroAssignedId, Block({own, 1}), 2);
    EXPECT_TRUE(mMarks.mMacroAssigned);
    // Unlike the assignment record's end mark, an id of -1 in a macro record clears the mark, even
    // though its second integer is 1.
    mController->ParamChangedNotification(kMacroAssignedId, Block({-1, 1}), 2);
    EXPECT_FALSE(mMarks.mMacroAssigned);

    // Silent updates never touch the marks.
    mController->ParamChangedNotification(kMacroAssignedId, Block({own, 1}), 6);
    mController->ParamChangedNotification(kMidiAssignId, ParamValue(1.f), 6);
    EXPECT_FALSE(mMarks.mMacroAssigned);
    EXPECT_FALSE(mMarks.mMidiLearnOn);
    mController->ParamChangedNotification(kMidiAssignId, ParamValue(1.f), 2);
    EXPECT_TRUE(mMarks.mMidiLearnOn);
}
TEST_F(ZudadGuiParamAssignmentTest, SelectionMarkFollowsTheSelectedParameter)
{
    const int32_t own = static_cast<int32_t>(kOwnId);
    const auto select = [&](int32_t inId)
    {
        // Sends the selection straight to the controller and returns the mark as it stands
        // afterwards, so each expectation below is one whole step.
        mController->ParamChangedNotification(kSelectedId, ParamValue(static_cast<float>(inId)), 2);
        return mMarks.mLearnTarget;
    };
    EXPECT_TRUE(select(own));
    EXPECT_FALSE(select(own + 1));
    EXPECT_FALSE(select(-1));

    // In map mode the mapping index is compared, unless an unassignable mapping blocks it.
    mManager.SetParamValue(2, kMapModeId, ParamValue(1.f));
    // The parameter's own id no longer counts in map mode, and it has no mapping index yet that
    // could match.
    EXPECT_FALSE(select(own));
    mContext.mMappingIndices[own] = 40;
    EXPECT_TRUE(select(40));
    EXPECT_FALSE(select(41));
    // The index 40 still matches, but a mapping to something unassignable blocks the mark.
    mContext.mMappedToUnassignable[own] = true;
    EXPECT_FALSE(select(40));
    // Being the map assign target itself lifts that block, while the unassignable mapping is still
    // set.
    mContext.mMapAssignTarget = own;
    EXPECT_TRUE(select(40));
}

TEST_F(ZudadGuiParamAssignmentTest, ModeMarks)
{
    const int32_t own = static_cast<int32_t>(kOwnId);
    mController->ParamChangedNotification(kMapModeId, ParamValue(1.f), 2);
    // An unmapped parameter shows both marks in map mode. Once it is mapped to a macro, the same
    // notification turns the first off and keeps the second.
    EXPECT_TRUE(mMarks.mMapModeOn);
    EXPECT_TRUE(mMarks.mMacroMapModeOn);
    mContext.mMappingIndices[own] = 3;
    mContext.mMappedToMacro[own] = true;
    mController->ParamChangedNotification(kMapModeId, ParamValue(1.f), 2);
    EXPECT_FALSE(mMarks.mMapModeOn);
    EXPECT_TRUE(mMarks.mMacroMapModeOn);
    mController->ParamChangedNotification(kMapModeId, ParamValue(0.f), 2);
    EXPECT_FALSE(mMarks.mMacroMapModeOn);

    mController->ParamChangedNotification(kMapTargetId, ParamValue(static_cast<float>(own)), 2);
    EXPECT_TRUE(mMarks.mIsMapTarget);
    // -1 stands for no target and matches no parameter.
    mController->ParamChangedNotification(kMapTargetId, ParamValue(-1.f), 2);
    EXPECT_FALSE(mMarks.mIsMapTarget);

    // Only a transfer-assignable slot shows the transfer mode.
    mController->ParamChangedNotification(kTransferModeId, ParamValue(1.f), 2);
    EXPECT_FALSE(mMarks.mTransferModeOn);
    mMarks.mTransferable = true;
    // The transfer target is asked of the context, while the parameter's value only says whether
    // the mode is on.
    mContext.mTransferTarget = own;
    mController->ParamChangedNotification(kTransferModeId, ParamValue(1.f), 2);
    EXPECT_TRUE(mMarks.mTransferModeOn);
    EXPECT_TRUE(mMarks.mIsTransferTarget);
}

// Counts the repaints of the widget it caches.
class RepaintCount : public juce::CachedComponentImage
{
public:
    // The count lives with the test, since the component owns this object and deletes it.
    explicit RepaintCount(int& outCount) : mCount(outCount) {}
    void paint(juce::Graphics&) override {}
    // Counts and answers true in one expression: a false answer would tell the component to stop
    // the repaint here.
    bool invalidateAll() override { return ++mCount > 0; }
    bool invalidate(const juce::Rectangle<int>&) override { return ++mCount > 0; }
    void releaseResources() override {}

private:
    int& mCount;
};

TEST_F(ZudadGuiParamAssignmentTest, MarksAreDrawnAgainOnlyWhenWhatTheyShowChanges)
{
    // A shown component builds the toolkit's desktop and window-system connection: they go with
    // the toolkit at the end, not left to a later test without their event callbacks.
    const juce::ScopedJuceInitialiser_GUI juce;
    // Declared after the toolkit, so it is destroyed while the toolkit is still running.
    juce::Component widget;
    // JUCE ignores repaints of a component that isn't visible, and the count would stay at 0 in
    // each step.
    widget.setVisible(true);
    int repaints = 0;
    widget.setCachedComponentImage(new RepaintCount(repaints));
    // Gives the marks the widget to repaint when one of them changes.
    mMarks.Init(nullptr, &widget);
    const int32_t own = static_cast<int32_t>(kOwnId);
    const auto id = [](int32_t inId) { return ParamValue(static_cast<float>(inId)); };
    struct Step
    {
        const char* mWhat;
        uint32_t mParamId;
        ParamValue mValue;
        bool mRepaints;
    };
    // The fixture's marks: learnable, a macro target, assigned to controller 7 on channel 3 and
    // to a macro; every mode off.
    const std::vector<Step> steps = {
        {"learning on", kMidiAssignId, ParamValue(1.f), true},
        {"learning still on", kMidiAssignId, ParamValue(1.f), false},
        {"learning off", kMidiAssignId, ParamValue(0.f), true},
        {"learning still off", kMidiAssignId, ParamValue(0.f), false},
        {"selected", kSelectedId, id(own), true},
        {"still selected", kSelectedId, id(own), false},
        {"another selected", kSelectedId, id(own + 1), true},
        {"none selected", kSelectedId, id(-1), false},
        {"map mode on", kMapModeId, ParamValue(1.f), true},
        {"map mode still on", kMapModeId, ParamValue(1.f), false},
        {"map target", kMapTargetId, id(own), true},
        {"still map target", kMapTargetId, id(own), false},
        {"the macro assignment it shows", kMacroAssignedId, Block({own, 1}), false},
        {"a macro unassigned", kMacroAssignedId, Block({own, 0}), true},
        {"another's macro", kMacroAssignedId, Block({own + 1, 1}), false},
        {"the control it shows", kAssignmentChangedId, Block({own, 7, 3, 0, 0, 0}), false},
        {"another channel", kAssignmentChangedId, Block({own, 7, 4, 0, 0, 0}), true},
        {"another's control", kAssignmentChangedId, Block({own + 1, 9, 9, 0, 0, 0}), false},
        // The end of a batch of assignments refreshes every assignable widget.
        {"a batch's end", kAssignmentChangedId, Block({-1, -1, -1, 0, 0, 0}), true},
        {"transfer mode, not transferable", kTransferModeId, ParamValue(1.f), false},
        {"another parameter", kOtherId, ParamValue(0.5f), false},
    };
    for (const Step& step : steps)
    {
        // Reset for each step, as the question is whether this change alone causes a repaint; how
        // many it causes doesn't matter.
        repaints = 0;
        mController->ParamChangedNotification(step.mParamId, step.mValue, 2);
        EXPECT_EQ(repaints > 0, step.mRepaints) << step.mWhat;
    }
    // The channel set by the fourth step from a record of its own is still there: neither the
    // other parameter's record nor the batch's end replaced it.
    EXPECT_EQ(mMarks.mAssignedChannel, 4);
    // The marks belong to the fixture and outlive the widget, so they must let go of its address
    // before it is destroyed.
    mMarks = {};
}

// The reserved parameters reach the marks through the relays of the manager's notifier, as a
// broadcast or a mode switch sends them, and each sets its own mark.
TEST_F(ZudadGuiParamAssignmentTest, MarksFollowTheReservedParametersThroughTheNotifier)
{
    const int32_t own = static_cast<int32_t>(kOwnId);
    // Goes through the notifier with source 2 and not straight to the controller, so a mark
    // changes only if the registration delivers the call.
    const auto notify = [&](uint32_t inId, const ParamValue& inValue)
    { mManager.GetNotifier().Notify(inId, inValue, 2); };
    notify(kSelectedId, ParamValue(static_cast<float>(own)));
    EXPECT_TRUE(mMarks.mLearnTarget);
    notify(kMapTargetId, ParamValue(static_cast<float>(own)));
    EXPECT_TRUE(mMarks.mIsMapTarget);
    notify(kMacroAssignedId, Block({own, 0}));
    EXPECT_FALSE(mMarks.mMacroAssigned);
    notify(kMapModeId, ParamValue(1.f));
    EXPECT_TRUE(mMarks.mMapModeOn);
    EXPECT_TRUE(mMarks.mMacroMapModeOn);
    notify(kMidiAssignId, ParamValue(1.f));
    EXPECT_TRUE(mMarks.mMidiLearnOn);
    // The transfer mode is not this slot's to follow: it is no transfer target.
    mMarks.mTransferable = true;
    // The slot is marked as transferable first, so what keeps the mark off is the registration
    // that was never made and not the slot's own setting, as in ModeMarks.
    notify(kTransferModeId, ParamValue(1.f));
    EXPECT_FALSE(mMarks.mTransferModeOn);
}
} // namespace
} // namespace Talvesk::WrapperLib
