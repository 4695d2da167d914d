// Reads arbitrary bytes as a local preset file. A read never throws; a file it accepts writes
// and reads back to the same entries (positions and value texts), and every value text decodes
// as Base64 or is refused without harm.
#include "jucetalvesklib/src/actions/LocalPresetFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Talvesk::JuceTalveskLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LocalPresetFile::ReadResult read = LocalPresetFile::Read(text);
    if (read.mError != LocalPresetFile::kNoError)
    {
        if (!read.mEntries.empty())
            std::abort();
        return 0;
    }
    std::vector<LocalPresetFile::WrittenParam> params;
    for (const LocalPresetFile::Entry& entry : read.mEntries)
    {
        std::vector<uint8_t> bytes;
        LocalPresetFile::DecodeBase64(entry.mValue, bytes);
        LocalPresetFile::WrittenParam param;
        param.mId = entry.mIndex;
        param.mValue = entry.mValue;
        params.push_back(param);
    }
    const LocalPresetFile::ReadResult again =
        LocalPresetFile::Read(LocalPresetFile::Write(params, false));
    if (again.mError != LocalPresetFile::kNoError || again.mFactory ||
        again.mEntries.size() != read.mEntries.size())
        std::abort();
    for (size_t i = 0; i < again.mEntries.size(); ++i)
        if (again.mEntries[i].mIndex != read.mEntries[i].mIndex ||
            again.mEntries[i].mValue != read.mEntries[i].mValue)
            std::abort();
    return 0;
}
