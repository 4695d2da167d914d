// A host's state through setState, from a stream that hands its bytes out in slices whose sizes
// the input picks, with or without seek and tell, sometimes failing midway; an accepted state is
// then applied. Whatever the bytes and slices, setState answers ok or false and an accepted
// state applies, never a crash, a hang or a read past the state chunk cap.
//
// Input: byte 0 flags (bit 0 seekable, bit 1 fail midway, bit 2 claim a huge end), bytes 1..4
// the slice sizes (0 means 64 KiB), byte 5 where the failure falls (in 1/256ths of the bytes),
// then the stream's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/wrapper/ControllerStateRig.h"
#include "testsupport/wrapper/SliceStream.h"
#include "wrapperlib/src/VST3/ControllerState.h"

using namespace Talvesk::WrapperLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    constexpr size_t kHeader = 6;
    if (inSize < kHeader)
        return 0;
    const uint8_t flags = inData[0];
    std::vector<size_t> slices;
    for (size_t i = 1; i < 5; ++i)
        slices.push_back(inData[i] == 0 ? size_t{65536} : size_t{inData[i]});
    std::string bytes(reinterpret_cast<const char*>(inData + kHeader), inSize - kHeader);
    const size_t failAt = bytes.size() * inData[5] / 256;

    Test::SliceStream stream(std::move(bytes), slices, (flags & 1) != 0);
    if ((flags & 2) != 0)
        stream.FailFrom(failAt,
                        (flags & 8) != 0 ? Steinberg::kResultFalse : Steinberg::kInternalError);
    if ((flags & 4) != 0)
        stream.ClaimSize(int64_t{8} << 30);

    StateTest::FakeStateHost host;
    host.mManager.SetCurrent(StateTest::MakePreset("Current", "Bank", {{"Cutoff", 0.5f}}));
    ControllerState state(host);
    const Steinberg::tresult result = state.setState(&stream);
    if (result != Steinberg::kResultOk && result != Steinberg::kResultFalse)
        __builtin_trap();
    if (stream.Position() > kMaxStateChunkBytes + 1)
        __builtin_trap();
    if (result == Steinberg::kResultOk)
        state.ApplyReceivedState();
    return 0;
}
