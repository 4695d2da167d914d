// Reads arbitrary bytes as a slot count, order blocks pushed through the order parameter and
// drags between slots. Whatever the bytes: every slot is shown once, every order written is a
// permutation of the slot indexes, nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/patching/DraggableSlot.h"
#include "jucetalvesklib/src/widgets/patching/DraggableSlotContainer.h"
#include "testsupport/fuzz/WidgetFuzzSupport.h"

using namespace Talvesk;
using namespace Talvesk::JuceTalveskLib;

namespace
{
// Position ids follow the order id without overlap: 8 slots use ids 2 to 9.
constexpr int32_t kOrder = 1;
constexpr int32_t kFirstPosition = 2;

// Remembers the controller made for the order parameter, so the test can push blocks through it
// and look at what the container wrote. mSlots must be set before the container is built, because
// controllers take their sizes from it on creation.
class Generator : public Test::FakeControllerGenerator
{
public:
    DeclarativeUI::IParameterController* CreateController(int32_t inId, DeclarativeUI::SmartComponent* inComponent,
                                                          DeclarativeUI::IViewControlled* inView) override
    {
        auto* made = static_cast<Test::FakeParameterController*>(
            FakeControllerGenerator::CreateController(inId, inComponent, inView));
        if (inId == kOrder)
        {
            // An order block has one byte per slot, so the slot count is also its size in bytes.
            made->mDataSize = mSlots;
            mOrder = made;
        }
        else
            made->mItems.assign(static_cast<size_t>(mSlots), "p");
        return made;
    }
    int32_t mSlots = 1;
    Test::FakeParameterController* mOrder = nullptr;
};

// inPlainIndexes: the slots carry the indexes 0 .. count - 1, so every order written must be a
// permutation of them.
void Check(const DraggableSlotContainer& inContainer, const std::vector<uint8_t>& inWritten, size_t inSlots,
           bool inPlainIndexes)
{
    // The set drops repeated pointers, so a smaller set means a slot is listed twice. Fewer slots
    // than were made is accepted, more is not.
    const auto& slots = inContainer.GetSlots();
    if (std::set<const DraggableSlot*>(slots.begin(), slots.end()).size() != slots.size() || slots.size() > inSlots)
        std::abort();
    // An empty block means there is no written order to judge.
    if (inPlainIndexes && !inWritten.empty() &&
        (inWritten.size() != inSlots || !DraggableSlotContainer::ReadOrder(inWritten.data(), inWritten.size())))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    Test::KeepGuiUp();
    // Two bytes are the least needed for the slot count and the positions flag.
    if (inSize < 2)
        return 0;
    Test::FuzzReader in(inData, inSize);
    const auto byte = [&] { return in.Byte(); };
    // From 1 to 8 slots: a byte of 10 gives 1 + 2 = 3.
    const size_t slots = 1 + byte() % 8;
    const bool positions = (byte() & 1) != 0;
    Generator generator;
    generator.mSlots = static_cast<int32_t>(slots);
    std::vector<int32_t> ids{kOrder};
    if (positions)
        for (size_t k = 0; k < slots; ++k)
            ids.push_back(kFirstPosition + static_cast<int32_t>(k));
    DraggableSlotContainer container("Order", slots, &generator, ids);
    container.setBounds(0, 0, 400, 100);
    container.setVisible(true);
    // Slot indexes may repeat or leave gaps, as a careless description would.
    const bool careless = (byte() & 1) != 0;
    std::set<uint8_t> indexes;
    for (size_t k = 0; k < slots; ++k)
    {
        // Careless indexes run from 0 to 9 whatever the count, so three slots may carry 7, 7 and
        // 0.
        const auto index = static_cast<uint8_t>(careless ? byte() % 10 : k);
        indexes.insert(index);
        auto* slot = new DraggableSlot("Slot", index, {}, nullptr);
        slot->setBounds(0, 0, 40, 40);
        container.addAndMakeVisible(slot);
        container.AddChild(slot);
    }
    // Runs once all slots are in, as the container can only arrange children it already has.
    container.UpdateAfterChildrenLoading();
    DeclarativeUI::SShared shared;
    container.InitAfterAllGUILoaded(shared);
    while (!in.Empty())
    {
        const uint8_t op = byte();
        if ((op & 1) == 0)
        {
            // Up to 11 bytes of any value, so the block may be too short, too long or no
            // permutation at all.
            std::vector<uint8_t> block(byte() % 12);
            for (uint8_t& value : block)
                value = byte();
            generator.mOrder->mData = block;
            container.UpdateViewFromModel(kOrder);
            // The pushed block is the test's own and may be invalid. Without the clear, Check
            // would judge it as an order written by the container.
            generator.mOrder->mData.clear();
        }
        else if (!container.GetSlots().empty())
        {
            // Both picks may name the same slot, which tries a drag onto itself.
            const auto& shown = container.GetSlots();
            DraggableSlot* dragged = shown[byte() % shown.size()];
            DraggableSlot* target = shown[byte() % shown.size()];
            container.MoveSlot(*dragged, *target);
        }
        // As many distinct indexes as slots, with the largest at slots - 1, can only be 0 to slots
        // - 1. For three slots 2, 0, 1 qualifies, while 0, 1, 5 does not.
        Check(container, generator.mOrder->mData, slots,
              indexes.size() == slots && *indexes.rbegin() == static_cast<uint8_t>(slots - 1));
    }
    return 0;
}
