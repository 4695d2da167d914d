// Reads arbitrary bytes as a zip archive. A read either throws CException or gives an archive
// that writes and reads back to the same entries, also after one more entry was added.
#include "basictools/exception/CException.h"
#include "ziptool/src/ZipFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using Talvesk::zip::ZipFile;

namespace
{
ZipFile RoundTrip(const ZipFile& inZip)
{
    std::stringstream stream;
    inZip.WriteTo(stream);
    ZipFile back(stream);
    if (back.GetEntries() != inZip.GetEntries() ||
        back.GetDirectory().size() != inZip.GetDirectory().size())
        std::abort();
    return back;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream stream(bytes);
    try
    {
        ZipFile zip(stream);
        ZipFile back = RoundTrip(zip);
        std::istringstream extra(bytes.substr(0, 64));
        if (back.AddFile("fuzz/added.bin", extra))
            RoundTrip(back);
    }
    catch (const Talvesk::CException&)
    {
    }
    return 0;
}
