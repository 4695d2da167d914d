// Opens arbitrary bytes as a sample file through the real libsndfile and reads it whole. Whatever
// the header claims, reading stays within the file's size and the memory cap: a read either
// fails or fills at most the frames the header gave, one or two vectors of equal size.
#include "jucetalvesklib/src/Samples/SndfileWrapper.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path& WorkFolder()
{
    static const kv::fuzz::WorkFolderHolder sFolder("kv-sndfile-fuzz-");
    return sFolder.Path();
}

void Check(bool inHolds)
{
    if (!inHolds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Talvesk::SndfileBinding::Process().IsAvailable())
        return 0;
    const fs::path file = WorkFolder() / "input.snd";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Talvesk::SndfileWrapper wrapper;
    if (!wrapper.Open(file.string()))
        return 0;
    const SF_INFO info = wrapper.GetInfo();
    std::vector<float> left;
    std::vector<float> right;
    // A short maximum as well as the whole file.
    for (const uint64_t maximum : {uint64_t{0}, uint64_t{3}})
    {
        left.clear();
        right.clear();
        wrapper.ReadAllFrames(left, right, maximum);
        Check(left.size() <= Talvesk::SndfileWrapper::kMaxFramesPerChannel);
        Check(info.frames < 0 || left.size() <= static_cast<uint64_t>(info.frames));
        Check(right.empty() || right.size() == left.size());
        if (!wrapper.Open(file.string()))
            return 0;
    }
    return 0;
}
