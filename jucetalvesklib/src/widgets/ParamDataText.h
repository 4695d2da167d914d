#pragma once
// The text a data parameter holds: its bytes up to the first NUL, "" when there is no
// controller or no block.
#include <algorithm>
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"

namespace Talvesk::JuceTalveskLib
{
inline std::string ParamDataText(const DeclarativeUI::IParameterController* inController)
{
    if (inController == nullptr)
        return {};
    const DeclarativeUI::ParamDataBlock block = inController->GetData();
    if (block.first == nullptr)
        return {};
    const uint8_t* end = std::find(block.first, block.first + block.second, uint8_t{0});
    return {block.first, end};
}
} // namespace Talvesk::JuceTalveskLib
