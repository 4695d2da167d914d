// Restores the product chunk from arbitrary records. Input: one byte choosing the form (even:
// the VST3 module, odd: the VST2 form), four bytes of the record size the host claims
// (little-endian, kept below 1 MiB, negative sizes included), then the record's data area. The
// record is as large as the host claims (the data cut or padded with zeros), as a host reserves
// it. A restore either refuses the record or hands the plug-in a state that lies inside it, and
// the instance still saves its chunk afterwards.
#include "tandrel/src/Tandrel_Parameters.h"
#include "tandrel/src/vst2/CFakeHostVST2.h"
#include "tandrel/src/vst3/CFakeHostVST3.h"
#include "tandrel/tests/fakes/FakeHostedPlugin.h"

#include "basictools/platform/Platform.h"
#include "basictools/strings/PathUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Talvesk;
using namespace Talvesk::Tandrel;

constexpr AAX_CTypeID kProduct = AAX_FourCharCode("KLVN");

// The fake beside this program's build folder: <build>/tandrel/fakes/talvesk.
std::string FakeBinary()
{
    return GetParentFolder(Platform::GetHostExecutablePath()) +
           "/fakes/talvesk/kelvane_vst3.vst3/Contents/x86_64-linux/kelvane_vst3.so";
}

struct Form
{
    explicit Form(bool inVst2)
    {
        const std::string path = FakeBinary();
        mEffect = std::make_unique<Tandrel_Parameters>(
            std::vector<std::string>{},
            [&](Tandrel_Parameters& inOwner, const std::string&) -> IFakeHost*
            {
                if (inVst2)
                    return new CFakeHostVST2(inOwner, path);
                return new CFakeHostVST3(inOwner, path);
            });
        if (!mEffect->GetFakeHost())
            std::abort(); // the fake must be built beside the program
        mEffect->Initialize(nullptr);
        std::string error;
        void* handle = Platform::OpenLibrary(path, error);
        auto proc = reinterpret_cast<Fake::RecordingProc>(
            Platform::FindSymbol(handle, "KvFakeRecording", error));
        mRecording = proc ? proc() : nullptr;
        if (!mRecording)
            std::abort();
    }
    std::unique_ptr<Tandrel_Parameters> mEffect;
    Fake::Recording* mRecording = nullptr;
};

Form& GetForm(bool inVst2)
{
    static Form sVst3(false);
    static Form sVst2(true);
    return inVst2 ? sVst2 : sVst3;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const bool vst2 = (data[0] & 1) != 0;
    uint32_t raw = 0;
    std::memcpy(&raw, data + 1, 4);
    const auto claimed = static_cast<int32_t>(raw);
    const int32_t recordSize =
        claimed < 0 ? -static_cast<int32_t>(raw & 0xFFF) : static_cast<int32_t>(raw & 0xFFFFF);
    std::vector<char> record(
        static_cast<size_t>(std::max(recordSize, 0)) + sizeof(AAX_SPlugInChunk), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = recordSize;
    chunk->fChunkID = kProduct;
    const size_t dataArea = recordSize > AAX_ChunkHeaderSize
                                ? static_cast<size_t>(recordSize - AAX_ChunkHeaderSize)
                                : 0;
    std::memcpy(chunk->fData, data + 5, std::min(dataArea, size - 5));

    Form& form = GetForm(vst2);
    const int32_t callsBefore = form.mRecording->mSetStateCalls.load();
    const AAX_Result result = form.mEffect->SetChunk(kProduct, chunk);
    const int32_t calls = form.mRecording->mSetStateCalls.load() - callsBefore;
    if (result != AAX_SUCCESS && result != AAX_ERROR_INCORRECT_CHUNK_SIZE)
        std::abort();
    if (result != AAX_SUCCESS && calls != 0)
        std::abort(); // a refused record reached the plug-in
    if (!vst2 && calls == 1)
    {
        int32_t length = 0;
        std::memcpy(&length, chunk->fData, 4);
        if (length < 0 || length > recordSize - 60 || form.mRecording->mLastStateSize != length)
            std::abort(); // the plug-in got other bytes than the record's
    }
    if (form.mEffect->IsSettingChunk())
        std::abort();
    uint32_t reserve = 0;
    if (form.mEffect->GetChunkSize(kProduct, &reserve) != AAX_SUCCESS)
        std::abort();
    return 0;
}
