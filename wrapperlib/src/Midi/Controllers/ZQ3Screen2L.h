#pragma once
// Stand-in of a two-line page of the ZQ3 controller's display.
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::WrapperLib
{
class ZQ3Screen2L : public SysexComponent
{
public:
    static constexpr uint32_t kLineCount = 2;

    // A screen made without a description has no children to wait for.
    ZQ3Screen2L() { OnChildrenBuilt(); }

    // Line 0 or 1; any other line is logged on "controllers".
    void SetLineText(uint32_t inLine, const std::string& inText);
    const std::string& GetLineText(uint32_t inLine) const { return mLines.at(inLine); }

private:
    std::array<std::string, kLineCount> mLines;
};
} // namespace Talvesk::WrapperLib
