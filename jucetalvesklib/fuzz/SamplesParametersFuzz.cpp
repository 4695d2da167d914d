// Reads arbitrary bytes as "SamplesParameters.xml" for a few instruments (with and without
// samples). A read either throws CException or gives a record whose entries and subfolders pair
// up, with samples exactly when it answers true; it never ends the process.
#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Samples/SampleHelper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Talvesk::JuceTalveskLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const uint32_t instrument : {66u, 68u, 0u, 104u, 105u})
    {
        SampleHelper helper;
        try
        {
            const bool found = ReadSampleHelper(text, instrument, helper);
            if (found != !helper.mSamples.empty() ||
                helper.mSamples.size() != helper.mExportSubfolders.size())
                std::abort();
        }
        catch (const Talvesk::CException&)
        {
        }
    }
    return 0;
}
