// A slot view that refers to the slot's own lists answers every local id as one holding copies of
// their pointers: the controller's host list for slot 0, a part's list for the others.
#include "wrapperlib/src/TalveskProcessor/SlotView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::WrapperLib
{
namespace
{
TEST(SlotViewTest, AViewOfTheSlotsListsAnswersAsACopyOfThem)
{
    ParameterNotifier notifier;
    const std::vector<std::string> items;
    InternalParamList internal;
    for (uint32_t i = 0; i < 3; ++i)
        internal.push_back(
            std::make_unique<InternalParam>(0x80000000u + i, "i", false, items, "", 0.f, notifier));
    HostParamList controllerList;
    std::vector<Steinberg::IPtr<VstParam>> partList;
    for (uint32_t i = 0; i < 2; ++i)
    {
        controllerList.Add(new VstParam(i, false, "h", "", 0.f, 1, items, 0, {}, notifier));
        partList.emplace_back(new VstParam(i, false, "p", "", 0.f, 1, items, 0, {}, notifier),
                              false);
    }

    SlotView copied;
    for (size_t i = 0; i < internal.size(); ++i)
        copied.mInternalParameters.push_back(internal[i]);
    SlotView fromController;
    fromController.ReferTo(internal, controllerList);
    SlotView fromPart;
    fromPart.ReferTo(internal, partList);

    // Past either end, bit 31 alone, and host ids beyond what fits an index.
    const uint32_t ids[] = {0,           1,           2,           3,           0x80000000u,
                            0x80000002u, 0x80000003u, 0xffffffffu, 0x7fffffffu, 0x80000001u};
    for (const uint32_t id : ids)
    {
        SCOPED_TRACE(id);
        const bool isInternal = (id & 0x80000000u) != 0;
        const uint32_t index = id & 0x7fffffffu;
        const BaseParameter* expectedInternal =
            isInternal && index < internal.size() ? internal[index] : nullptr;
        const BaseParameter* expectedHost =
            !isInternal && index < 2 ? controllerList.At(static_cast<int32_t>(index)) : nullptr;
        const BaseParameter* expectedPart =
            !isInternal && index < partList.size() ? partList[index].get() : nullptr;

        EXPECT_EQ(copied.GetParameter(id), isInternal ? expectedInternal : nullptr);
        copied.mHostParameters = {partList[0].get(), partList[1].get()};
        EXPECT_EQ(copied.GetParameter(id), isInternal ? expectedInternal : expectedPart);
        copied.mHostParameters.clear();

        EXPECT_EQ(fromController.GetParameter(id), isInternal ? expectedInternal : expectedHost);
        EXPECT_EQ(fromPart.GetParameter(id), isInternal ? expectedInternal : expectedPart);
    }
    // Referring again to a part's list leaves the controller's list behind.
    fromController.ReferTo(internal, partList);
    EXPECT_EQ(fromController.GetHostParameter(1), partList[1].get());
}
} // namespace
} // namespace Talvesk::WrapperLib
