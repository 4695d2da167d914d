/*
 * Implements the calls that log what the mapping manager asked for, with fixed answers from the
 * browser hooks.
 */
#include "testsupport/wrapper/FakeMappingPresetContext.h"

#include <stdexcept>

namespace Talvesk::Test
{
void FakeMappingPresetContext::NotifyPresetEdited(int32_t inParamId, int32_t, int32_t)
{
    // Keeps the parameter id alone; the slot and single id are dropped.
    mEditedParams.push_back(inParamId);
}

void FakeMappingPresetContext::RequireBrowser() const
{
    if (!mHasBrowser)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
}

bool FakeMappingPresetContext::BrowserSelectIndexOnSlot(uint32_t inSlot, uint32_t inIndex)
{
    // Checked before logging, so a call without a browser throws and leaves mBrowserCalls
    // unchanged.
    RequireBrowser();
    mBrowserCalls.push_back("select " + std::to_string(inSlot) + " " + std::to_string(inIndex));
    return false;
}

bool FakeMappingPresetContext::BrowserSlotShown(uint32_t inSlot)
{
    RequireBrowser();
    mBrowserCalls.push_back("shown " + std::to_string(inSlot));
    return true;
}

bool FakeMappingPresetContext::BrowserCurrentSlot(uint32_t inSlot)
{
    RequireBrowser();
    mBrowserCalls.push_back("current " + std::to_string(inSlot));
    return false;
}
} // namespace Talvesk::Test
