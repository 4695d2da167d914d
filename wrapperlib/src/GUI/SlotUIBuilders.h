#pragma once
// The controller's UI builder of each slot: slot 0 builds the main GUI, slots 1 and 2 the
// parts' instrument GUIs.
#include <array>
#include <memory>

#include "wrapperlib/src/GUI/ZudadUIBuilder.h"

namespace Talvesk::WrapperLib
{
struct SlotUIBuilders
{
    static constexpr size_t kSlotCount = 3;
    std::array<std::unique_ptr<ZudadUIBuilder>, kSlotCount> mBuilders;
};
} // namespace Talvesk::WrapperLib
