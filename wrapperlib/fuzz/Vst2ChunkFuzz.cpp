// A chunk as a VST2 host hands it to effSetChunk: the bank check of the VST2 entry, then the
// state it yields through setState and its application, then the bank written back from the
// applied state and checked again. Whatever the bytes, the check names one outcome, a refused
// chunk changes nothing, and what is written back reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <public.sdk/source/common/memorystream.h>

#include "testsupport/wrapper/ControllerStateRig.h"
#include "wrapperlib/src/VST3/ControllerState.h"
#include "wrapperlib/src/VST3/Vst2Adapter.h"

using namespace Talvesk::WrapperLib;

namespace
{
constexpr std::int32_t kFxId = 0x4B6C7656;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const std::string_view chunk(reinterpret_cast<const char*>(inData), inSize);
    std::string_view stateBytes;
    const Vst2ChunkCheck check = CheckVst2Chunk(chunk, kFxId, stateBytes);
    if (check != Vst2ChunkCheck::Plain && check != Vst2ChunkCheck::Bank)
        return 0;
    if (stateBytes.data() < chunk.data() ||
        stateBytes.data() + stateBytes.size() > chunk.data() + chunk.size())
        __builtin_trap();

    StateTest::FakeStateHost host;
    host.mManager.SetCurrent(StateTest::MakePreset("Current", "Bank", {{"Cutoff", 0.5f}}));
    ControllerState state(host);
    std::string bytes(stateBytes);
    Steinberg::MemoryStream in(bytes.data(), static_cast<Steinberg::TSize>(bytes.size()));
    if (state.setState(&in) != Steinberg::kResultOk || !state.ApplyReceivedState())
        return 0;

    // What the entry answers effGetChunk with must pass its own check and read back.
    Steinberg::MemoryStream out;
    if (state.getState(&out) != Steinberg::kResultOk)
        return 0;
    const std::string saved(out.getData(), static_cast<size_t>(out.getSize()));
    const std::string bank = WrapVst2Bank(saved, kFxId, 1, 0);
    std::string_view again;
    if (CheckVst2Chunk(bank, kFxId, again) != Vst2ChunkCheck::Bank || again != saved)
        __builtin_trap();
    ControllerState restorer(host);
    std::string copy(again);
    Steinberg::MemoryStream back(copy.data(), static_cast<Steinberg::TSize>(copy.size()));
    if (restorer.setState(&back) != Steinberg::kResultOk)
        __builtin_trap();
    return 0;
}
