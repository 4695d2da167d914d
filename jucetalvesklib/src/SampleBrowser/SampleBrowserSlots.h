#pragma once
// The rules the older sample browser's slots follow over its parameter list: without one sample
// only, position 0 selects the sample, positions 1 to n hold the sample paths and, with
// "additional-parameters", positions n + 1 to 2n one additional parameter per sample; with one
// sample, position 0 is its path and position 1 its additional parameter.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Talvesk::JuceTalveskLib::SampleBrowser::SampleBrowserSlots
{
// The number of samples of a list of inParamCount parameters. Throws CException when
// "additional-parameters" is set and the list lacks the last sample's additional parameter (an
// even count of two or more), so no slot ever looks past the list.
int32_t SampleCount(size_t inParamCount, bool inAdditionalParameters);
// The position of the current sample's additional parameter; the selector's index is kept to
// the samples there are.
size_t AdditionalParamPosition(int32_t inSampleCount, int64_t inSelectorIndex);
// "AdditionalParamTrigger": 0 for a non-zero trigger while the factory banks are shown, else 1.
float AdditionalTriggerValue(int32_t inTrigger, bool inFactoryShown);
// "FactoryButtonClicked": 0 when the factory list's selected bank is the default bank, else 1.
float FactoryButtonValue(const std::string& inSelectedBank, const std::string& inDefaultBank);
} // namespace Talvesk::JuceTalveskLib::SampleBrowser::SampleBrowserSlots
