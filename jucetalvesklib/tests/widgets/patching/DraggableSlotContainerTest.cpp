// The processing-order slots over fake parameters: the container's refusals, orders read from the
// parameter (valid, repeated, out of range, short, empty), drags in both directions with their
// writes in one gesture and one undo step, the echo of its own write, and the slots' attributes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/patching/DraggableSlot.h"
#include "jucetalvesklib/src/widgets/patching/DraggableSlotContainer.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
using ::Talvesk::Test::FakeParameterController;
using Log = std::vector<std::string>;

// The tests drive a real container against fake controllers and a fake undo system. Make builds a
// container whose parameters come from SlotGenerator; a test then either changes the order bytes
// as a host would, through SetOrder, or moves slots as a drag would, through MoveSlot. The results
// are read from the slot list, from the controllers' stored values and logs, and from the undo
// log. The fixture owns the generator and the undo log, so these carry over between the containers
// of one test and have to be cleared where a case must start fresh.
constexpr int32_t kOrder = 10;
constexpr int32_t kFirstPosition = 20;

// Logs the transaction borders alone, dropping name and flag, so a second or nested transaction
// would show up as extra entries.
class RecordingUndo : public ::Talvesk::Test::FakeUndoSystem
{
public:
    void BeginTransaction(const std::string&, bool) override { mLog.push_back("begin"); }
    void EndTransaction(bool) override { mLog.push_back("end"); }
    Log mLog;
};

// A controller that, like a host echoing a change late, tells the view about a data write before
// the new data is in place.
class EchoingController : public FakeParameterController
{
public:
    // A null inView turns the echo off, and the controller then behaves like its base class.
    EchoingController(int32_t inId, std::vector<::Talvesk::Test::ControllerCall>* ioCalls, UI::IViewControlled* inView)
        : FakeParameterController(inId, ioCalls), mView(inView)
    {
    }
    // The order of the two steps is the point: the view is told first, while mData still holds the
    // old bytes, and the base class stores the new ones afterwards. A container that read the
    // parameter during this call would get the order it has just replaced.
    void SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool inNotify) override
    {
        if (mView != nullptr)
            mView->UpdateViewFromModel(mParamId);
        FakeParameterController::SetDataFromGui(inData, inSize, inNotify);
    }
    UI::IViewControlled* mView;
};

// The order parameter (a data block of inSlots bytes) and the position parameters (inSlots
// values each), set up as they are made.
class SlotGenerator : public ::Talvesk::Test::FakeControllerGenerator
{
public:
    // Size, bytes and value list are filled in before the controller is returned, because the
    // container checks them in its constructor. The echo is wired to the order parameter and not
    // to the positions. The controllers log into the one shared mCalls, which keeps their writes
    // in sequence.
    UI::IParameterController* CreateController(int32_t inId, UI::SmartComponent*, UI::IViewControlled* inView) override
    {
        auto* made = new EchoingController(inId, &mCalls, inId == kOrder ? inView : nullptr);
        made->mMadeList = &mMade;
        mMade.push_back(made);
        if (inId == kOrder)
        {
            made->mDataSize = mDataSize;
            made->mData = mInitialOrder;
        }
        else
            made->mItems.assign(static_cast<size_t>(mPositionItems), "position");
        return made;
    }
    // Returns the first controller with that id, which matters when two containers are alive at
    // once. An unknown id throws, so a test fails there instead of going on with a null pointer.
    FakeParameterController& Param(int32_t inId)
    {
        for (FakeParameterController* made : mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no controller");
    }
    int32_t mDataSize = 3;
    // A position parameter needs as many values as there are slots, one for each place a slot can
    // take.
    int32_t mPositionItems = 3;
    // Empty unless a test fills it; the container shows an empty order as the plain one.
    std::vector<uint8_t> mInitialOrder;
};

class DraggableSlotContainerTest : public ::testing::Test
{
protected:
    // Builds a container in the order that loading a layout would: constructor, slots as children,
    // then the two calls that finish the setup. Slot k gets index k, so the container starts in
    // the plain order 0, 1, 2 and so on. Without inPositions the order parameter is the only one.
    std::unique_ptr<DraggableSlotContainer> Make(size_t inSlots, bool inPositions = true)
    {
        // The generator has to know the sizes before the constructor below asks it for
        // controllers.
        mGenerator.mDataSize = static_cast<int32_t>(inSlots);
        mGenerator.mPositionItems = static_cast<int32_t>(inSlots);
        std::vector<int32_t> ids{kOrder};
        if (inPositions)
            for (size_t k = 0; k < inSlots; ++k)
                ids.push_back(kFirstPosition + static_cast<int32_t>(k));
        DraggableSlotContainer::Context context;
        // The container gets a function that returns the fixture's undo log. The log outlives the
        // containers, which are local to the test bodies.
        context.mUndoSystem = [this]() -> WrapperLib::IUndoSystem* { return &mUndo; };
        auto container = std::make_unique<DraggableSlotContainer>("Order", inSlots, &mGenerator, ids, context);
        container->setBounds(0, 0, 400, 100);
        container->setVisible(true);
        for (size_t k = 0; k < inSlots; ++k)
        {
            auto* slot = new DraggableSlot("Slot " + std::to_string(k), static_cast<uint8_t>(k), {}, nullptr);
            slot->setBounds(0, 0, 50, 50);
            container->addAndMakeVisible(slot);
            container->AddChild(slot);
        }
        // Called after the loop, when the slots are already children of the container.
        container->UpdateAfterChildrenLoading();
        container->InitAfterAllGUILoaded(mShared);
        return container;
    }
    // Writes the bytes straight into the fake instead of through SetDataFromGui, so nothing is
    // logged as a write from the view and no echo is sent. The explicit update plays the part of
    // the host's notice.
    void SetOrder(DraggableSlotContainer& ioContainer, std::vector<uint8_t> inBytes)
    {
        mGenerator.Param(kOrder).mData = std::move(inBytes);
        ioContainer.UpdateViewFromModel(kOrder);
    }
    // The place in the result is the position on screen and the value is the slot's own index: {2,
    // 0, 1} means that slot 2 comes first.
    static std::vector<int> Shown(const DraggableSlotContainer& inContainer)
    {
        std::vector<int> indexes;
        for (const DraggableSlot* slot : inContainer.GetSlots())
            indexes.push_back(slot->GetSlotIndex());
        return indexes;
    }
    // Turns the shared call log into strings such as "data 10" and leaves out entries that are not
    // writes of data or a value.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "data" || call.mWhat == "value")
                writes.push_back(call.mWhat + " " + std::to_string(call.mParamId));
        return writes;
    }
    // Looks up by current position, so the same argument can give another slot after a move. A
    // reference already taken stays with its slot.
    static UI::SmartComponent& At(DraggableSlotContainer& ioContainer, size_t inPosition)
    {
        return *ioContainer.GetSlots().at(inPosition);
    }
    // The first member, so it is destroyed last, after the generator and the undo log.
    juce::ScopedJuceInitialiser_GUI mJuce;
    UI::SShared mShared;
    SlotGenerator mGenerator;
    RecordingUndo mUndo;
};

TEST_F(DraggableSlotContainerTest, OrdersFromTheParameterRearrangeTheSlotsWithoutWritingBack)
{
    struct Case
    {
        std::vector<uint8_t> mBytes;
        std::vector<int> mShown;
    };
    const Case cases[] = {
        {{2, 0, 1}, {2, 0, 1}},
        {{1, 2, 0}, {1, 2, 0}},
        // Invalid orders are shown as the plain order.
        {{0, 0, 1}, {0, 1, 2}},
        {{0, 1, 5}, {0, 1, 2}},
        {{1, 0}, {0, 1, 2}},
        {{}, {0, 1, 2}},
        {{0, 1, 2, 3}, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        auto container = Make(3);
        // Starts from the reversed order, so that an invalid order shown as 0, 1, 2 proves a reset
        // and not merely that nothing changed.
        SetOrder(*container, {2, 1, 0});
        mGenerator.mCalls.clear();
        SetOrder(*container, c.mBytes);
        EXPECT_EQ(Shown(*container), c.mShown) << testing::PrintToString(c.mBytes);
        // Shown in that order by the flex layout.
        const auto& slots = container->GetSlots();
        // Starts at 1 because each slot is compared with its left neighbour.
        for (size_t i = 1; i < slots.size(); ++i)
            EXPECT_LT(slots[i - 1]->getX(), slots[i]->getX()) << testing::PrintToString(c.mBytes);
        // A preset load or an undo is shown, never rewritten.
        EXPECT_EQ(Writes(), std::vector<std::string>()) << testing::PrintToString(c.mBytes);
        // This log is not cleared in the loop, so it also covers building the containers and the
        // reversed order set first.
        EXPECT_EQ(mUndo.mLog, Log());
    }
}

TEST_F(DraggableSlotContainerTest, DragsMoveTheSlotToTheTargetAndWriteTheOrderInOneGesture)
{
    // The dragged slot takes the place of the slot it is over, and those in between move up by
    // one. From 0 over 2, the order 0, 1, 2, 3 loses slot 0 and gets it back at place 2: 1, 2, 0,
    // 3. The last case drops a slot on itself.
    struct Case
    {
        size_t mFrom;
        size_t mOver;
        std::vector<int> mShown;
    };
    const Case cases[] = {
        {0, 2, {1, 2, 0, 3}},
        {3, 1, {0, 3, 1, 2}},
        {1, 2, {0, 2, 1, 3}},
        {2, 2, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        mUndo.mLog.clear();
        auto container = Make(4);
        mGenerator.mCalls.clear();
        auto& dragged = static_cast<DraggableSlot&>(At(*container, c.mFrom));
        auto& target = static_cast<DraggableSlot&>(At(*container, c.mOver));
        ::Talvesk::Test::SignalProbe probe;
        // The probe has to listen before the drag starts, or it would miss an event sent on the
        // way.
        ASSERT_TRUE(probe.Watch<void(int)>(*container, "DraggableItemIndexChanged"));
        juce::DragAndDropTarget::SourceDetails source({}, &dragged, {});
        container->dragOperationStarted(source);
        EXPECT_FALSE(dragged.isVisible());
        // Called directly in place of mouse events; between the start and the end of the drag it
        // stands for hovering over the target.
        container->MoveSlot(dragged, target);
        EXPECT_EQ(Shown(*container), c.mShown) << c.mFrom << " over " << c.mOver;
        container->dragOperationEnded(source);
        EXPECT_TRUE(dragged.isVisible());
        const std::vector<uint8_t> bytes(c.mShown.begin(), c.mShown.end());
        // A drop on itself writes nothing, but the undo transaction is still opened and closed and
        // the event is still sent, as the checks after this branch expect.
        if (c.mFrom == c.mOver)
            EXPECT_TRUE(Writes().empty());
        else
        {
            EXPECT_EQ(mGenerator.Param(kOrder).mData, bytes);
            EXPECT_EQ(mGenerator.Param(kOrder).mLog, (Log{"begin", "data", "end"}));
        }
        EXPECT_EQ(mUndo.mLog, (Log{"begin", "end"}));
        EXPECT_EQ(mGenerator.Param(kOrder).mOpenGestures, 0);
        // The event carries the new position of the slot: 2 for the first case, and the unchanged
        // place for a drop on itself.
        EXPECT_EQ(probe.Events(), (std::vector<std::string>{"DraggableItemIndexChanged(" +
                                                             std::to_string(c.mFrom == c.mOver ? c.mFrom : c.mOver) +
                                                             ")"}));
    }
}

TEST_F(DraggableSlotContainerTest, ADragWritesThePositionsOfTheNewOrder)
{
    auto container = Make(3);
    // Both references are taken before a move, so they still mean slots 2 and 0 afterwards.
    auto& last = static_cast<DraggableSlot&>(At(*container, 2));
    auto& first = static_cast<DraggableSlot&>(At(*container, 0));
    juce::DragAndDropTarget::SourceDetails source({}, &last, {});
    container->dragOperationStarted(source);
    // Over the middle, then over the first: one gesture for both moves.
    container->MoveSlot(last, static_cast<DraggableSlot&>(At(*container, 1)));
    // The first move gives 0, 2, 1. Slot 0 is still in front, so this one gives 2, 0, 1.
    container->MoveSlot(last, first);
    container->dragOperationEnded(source);
    EXPECT_EQ(Shown(*container), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(mGenerator.Param(kOrder).mData, (std::vector<uint8_t>{2, 0, 1}));
    // Each move writes the order at once, hence two data entries, but the gesture stays open until
    // the drag ends.
    EXPECT_EQ(mGenerator.Param(kOrder).mLog, (Log{"begin", "data", "data", "end"}));
    EXPECT_EQ(mUndo.mLog, (Log{"begin", "end"}));
    // Slot 2 at position 0, slot 0 at the middle, slot 1 last.
    EXPECT_FLOAT_EQ(mGenerator.Param(kFirstPosition + 2).mValue, 0.0f);
    // The positions are the inverse of the order bytes: there the place is the index and the slot
    // the value, here the parameter belongs to a slot and holds its place divided by the slot
    // count minus one. Slot 0 is at place 1 of 0 to 2, so 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(mGenerator.Param(kFirstPosition + 0).mValue, 0.5f);
    EXPECT_FLOAT_EQ(mGenerator.Param(kFirstPosition + 1).mValue, 1.0f);
    EXPECT_EQ(mGenerator.Param(kFirstPosition + 1).mOpenGestures, 0);

    // Without position parameters only the order is written.
    auto plain = Make(3, false);
    // The first container is still alive and shares this log, so its writes have to go. Param
    // would also find its order controller first, which is why the check below reads Writes.
    mGenerator.mCalls.clear();
    plain->MoveSlot(static_cast<DraggableSlot&>(At(*plain, 0)), static_cast<DraggableSlot&>(At(*plain, 1)));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"data 10"}));
}

TEST_F(DraggableSlotContainerTest, TheLateEchoOfItsOwnWriteIsNotReadBack)
{
    auto container = Make(3);
    SetOrder(*container, {0, 1, 2});
    // The echo arrives while the old order is still in the parameter.
    container->MoveSlot(static_cast<DraggableSlot&>(At(*container, 0)), static_cast<DraggableSlot&>(At(*container, 2)));
    // Had the container read the parameter during its own write, it would have gone back to 0, 1,
    // 2, the bytes stored at that moment.
    EXPECT_EQ(Shown(*container), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(mGenerator.Param(kOrder).mData, (std::vector<uint8_t>{1, 2, 0}));
}

TEST_F(DraggableSlotContainerTest, WrongParametersAreRefused)
{
    struct Case
    {
        int32_t mDataSize;
        int32_t mItems;
        std::vector<int32_t> mIds;
        std::string mError;
    };
    // The data size may be below the slot count, as the 2 in the last row shows, but not 0 or
    // above it. Position parameters are optional; once there are any, there has to be one for each
    // slot, each with as many values as there are slots.
    const Case cases[] = {
        {3, 3, {}, "DraggableSlotContainer: missing mandatory parameter (processing order)."},
        {0, 3, {kOrder}, "DraggableSlotContainer: the first parameter must be a data (processing order)."},
        {4, 3, {kOrder}, "DraggableSlotContainer: data size > number of slot. Should be 3 bytes."},
        {3, 3, {kOrder, 20, 21},
         "DraggableSlotContainer: the number of slot defined in the xml attribute (3) is different than the "
         "number of parameters( 3)."},
        {3, 4, {kOrder, 20, 21, 22}, "DraggableSlotContainer: wrong discrete value nb for part size."},
        {3, 3, {kOrder, 20, 21, 22}, "no error"},
        {2, 3, {kOrder}, "no error"},
    };
    for (const Case& c : cases)
    {
        mGenerator.mDataSize = c.mDataSize;
        mGenerator.mPositionItems = c.mItems;
        // Stays as it is when the constructor does not throw, so accepted and refused cases fit in
        // one table.
        std::string error = "no error";
        try
        {
            DraggableSlotContainer container("Order", 3, &mGenerator, c.mIds);
        }
        catch (const CException& e)
        {
            error = e.what();
            // Cuts the message at its last "(jucetalvesklib", so the table need not hold that
            // tail. If the marker is absent, rfind gives npos and the whole text is kept.
            error = error.substr(0, error.rfind("(jucetalvesklib"));
        }
        EXPECT_EQ(error, c.mError);
    }
}

TEST_F(DraggableSlotContainerTest, SlotsReadTheirIndexInOneByteAndFindTheirHandles)
{
    // Has to come before the first build, which needs the slot element to be known.
    RegisterWidgets();
    UI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText("<rootnode syntax_version='2'><components x='0' y='0' w='400' h='300'>"
                              "<smartcomponent title='Grip' x='0' y='0' w='10' h='10'/>"
                              "<smartcomponent title='A_Drag_and_Drop_Style' x='0' y='0' w='10' h='10'/>"
                              "<draggable_slot title='A' x='0' y='20' w='50' h='50' slot-index='258' "
                              "drag-handles='Grip'/>"
                              "<draggable_slot title='B' x='60' y='20' w='50' h='50' slot-index='1+2'/>"
                              "</components></rootnode>"))
        << rig.mBuilder->GetLastError();
    auto* a = dynamic_cast<DraggableSlot*>(rig.Find("A"));
    auto* b = dynamic_cast<DraggableSlot*>(rig.Find("B"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The index is kept in one byte: 258 - 256 = 2.
    EXPECT_EQ(a->GetSlotIndex(), 2);
    EXPECT_EQ(b->GetSlotIndex(), 3);
    ASSERT_EQ(a->GetHandles().size(), 1u);
    EXPECT_EQ(a->GetHandles()[0], rig.Find("Grip"));
    // Found by name alone, the slot's title followed by _Drag_and_Drop_Style. Slot B has no such
    // component and gets null.
    EXPECT_EQ(a->GetDragStyle(), rig.Find("A_Drag_and_Drop_Style"));
    EXPECT_EQ(b->GetDragStyle(), nullptr);
    // A slot without container starts no drag.
    ::Talvesk::Test::MouseSynth mouse(*b);
    mouse.Down(mouse.Centre());
    mouse.Drag(mouse.Centre() + juce::Point<float>(20.0f, 0.0f));
    EXPECT_FALSE(b->IsDragging());

    // A fresh rig for each refusal, so that the error text read back comes from that build.
    UI::UIBuilderRig noHandle;
    EXPECT_FALSE(noHandle.BuildText("<rootnode syntax_version='2'><components x='0' y='0' w='400' h='300'>"
                                    "<draggable_slot title='A' x='0' y='0' w='50' h='50' slot-index='0' "
                                    "drag-handles='Missing'/></components></rootnode>"));
    EXPECT_NE(noHandle.mBuilder->GetLastError().find("[DraggableSlot] component Missing not found"),
              std::string::npos)
        << noHandle.mBuilder->GetLastError();
    UI::UIBuilderRig noIndex;
    EXPECT_FALSE(noIndex.BuildText("<rootnode syntax_version='2'><components x='0' y='0' w='400' h='300'>"
                                   "<draggable_slot title='A' x='0' y='0' w='50' h='50'/></components></rootnode>"));
    EXPECT_NE(noIndex.mBuilder->GetLastError().find("Attribute (slot-index) required not defined"), std::string::npos)
        << noIndex.mBuilder->GetLastError();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
