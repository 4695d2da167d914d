/*
 * Turns the size of a sample browser's parameter list and its current selection into list
 * positions and 0 or 1 control values, with stateless functions. AdditionalParamPosition expects
 * the sample count that SampleCount returns for the same list.
 */
#include "jucetalvesklib/src/SampleBrowser/SampleBrowserSlots.h"

#include <algorithm>

#include "basictools/exception/CException.h"

namespace Talvesk::JuceTalveskLib::SampleBrowser::SampleBrowserSlots
{
int32_t SampleCount(size_t inParamCount, bool inAdditionalParameters)
{
    if (inParamCount <= 1)
    {
        if (inAdditionalParameters)
            THROW_EXCEPTION("SampleBrowser : additional-parameters needs an additional parameter after the sample "
                            "path parameter.");
        return 1;
    }
    if (!inAdditionalParameters)
        return static_cast<int32_t>(inParamCount - 1);
    // The integer division drops the selector: 5 parameters are the selector, 2 paths and 2
    // additional ones. 4 parameters also give 2, but leave only 4 - 1 - 2 = 1 additional
    // parameter, so they throw.
    const auto count = static_cast<int32_t>(inParamCount / 2);
    // One sample: its path and its additional parameter. More: the selector, n paths, n more.
    if (count > 1 && inParamCount % 2 == 0)
        THROW_EXCEPTION("SampleBrowser : additional-parameters needs one additional parameter per sample: "
                        << inParamCount << " parameters give " << count << " samples and "
                        << inParamCount - 1 - static_cast<size_t>(count) << " additional parameters.");
    return count;
}

size_t AdditionalParamPosition(int32_t inSampleCount, int64_t inSelectorIndex)
{
    if (inSampleCount <= 1)
        return 1;
    const int64_t index = std::clamp<int64_t>(inSelectorIndex, 0, inSampleCount - 1);
    // Skips the selector and the n paths: with 3 samples, index 1 gives 1 + 3 + 1 = 5, the second
    // of positions 4 to 6.
    return static_cast<size_t>(index + inSampleCount + 1);
}

float AdditionalTriggerValue(int32_t inTrigger, bool inFactoryShown)
{
    return inTrigger != 0 && inFactoryShown ? 0.0f : 1.0f;
}

float FactoryButtonValue(const std::string& inSelectedBank, const std::string& inDefaultBank)
{
    return inSelectedBank == inDefaultBank ? 0.0f : 1.0f;
}
} // namespace Talvesk::JuceTalveskLib::SampleBrowser::SampleBrowserSlots
