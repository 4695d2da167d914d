#pragma once
// The sample parameters that an instrument's presets carry and how the pack export of the sound
// designers' tools treats them, from the development file "SamplesParameters.xml".
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
struct SampleHelperEntry
{
    std::string mParamName;
    // 1: the preview slot.
    int32_t mPreview = 0;
};

struct SampleHelper
{
    std::vector<SampleHelperEntry> mSamples;
    std::string mSlug;
    // One per sample entry, empty when the node names none.
    std::vector<std::string> mExportSubfolders;
    bool mExportAll = false;
};

// The file beside the working copy: four folders above the module, then
// "jucetalvesklib/data/resources/samples/SamplesParameters.xml".
std::string GetSamplesParametersPath();

// Reads the instrument's entry from the file's text; true when it has at least one sample. An
// instrument with samples that the text does not describe is logged and refused (false). A text
// that does not parse or has no "rootnode" throws CException.
bool ReadSampleHelper(const std::string& inXmlText, uint32_t inInstrumentId,
                      SampleHelper& outHelper);

// The same from the file; false (logged) when it is missing.
bool GetSampleHelper(const uint32_t& inInstrumentId, SampleHelper& outHelper);
} // namespace Talvesk::JuceTalveskLib
