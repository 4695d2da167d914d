// Drives the real engine, loaded from the processor library as the harness loads it, with call
// sequences decoded from the input: parameter changes with any id and value (NaN, infinities,
// ids past the end), raw MIDI bytes, blocks of any frame count, transport changes, tooltip
// requests and repeated set-ups at other rates. Every block's output must stay finite.
//
// Creating and setting up an engine costs about ten milliseconds, a hundred times a typical
// input, so one engine per supported rate serves every input at that rate: each input starts
// from the engine's initial parameter values and a panic reset (and a new set-up when an
// earlier input changed its rate). Whatever a previous input left in the signal path is then
// part of the state the engine must survive.
#include "testsupport/BuildPaths.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace Talvesk::ProcessorHarness;
using namespace Talvesk::Processor;

namespace
{
constexpr uint32_t kMaxFrames = 8192;
constexpr int kMaxOperations = 512;
constexpr float kRates[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};

class Input
{
public:
    Input(const uint8_t* inData, size_t inSize) : mData(inData), mSize(inSize) {}
    bool Empty() const { return mPos >= mSize; }
    uint8_t U8() { return mPos < mSize ? mData[mPos++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    uint32_t U32() { return static_cast<uint32_t>(U16() | (static_cast<uint32_t>(U16()) << 16)); }
    float RawFloat()
    {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

class Engines
{
public:
    Engines()
    {
        mFactory = mLibrary.CreateFactory();
        if (!mFactory)
            std::abort();
        ::setenv("TALVESK_ENGINE_SEED", "1", 1); // the same noise in every run
    }
    ~Engines()
    {
        for (auto& slot : mSlots)
            slot.session.reset(); // before the factory and the library that hold its code
        mFactory.reset();
    }
    Engines(const Engines&) = delete;
    Engines& operator=(const Engines&) = delete;

    // The engine of rate inIndex at its initial parameter values, voices and effects reset.
    EngineSession& Start(size_t inIndex)
    {
        Slot& slot = mSlots[inIndex];
        if (!slot.session)
        {
            slot.session = std::make_unique<EngineSession>(*mFactory);
            if (!slot.session->Initialize())
                std::abort();
            for (const ParameterDescription& d : slot.session->GetParameters())
                if (auto value = slot.session->GetParameter(d.id))
                    slot.initialValues.emplace_back(d.id, *value);
        }
        EngineSession& session = *slot.session;
        if (!slot.setUp)
        {
            if (!session.SetUp(kRates[inIndex]))
                std::abort(); // a supported rate is always taken
            slot.setUp = true;
        }
        for (const auto& [id, value] : slot.initialValues)
            session.SetParameter(id, value);
        session.SetParameter(kPanicId, 1.0f);
        session.SetParameter(kPanicId, 0.0f);
        session.SetTransport(120.0f, true, 0.0f, false);
        return session;
    }
    // An input set the engine up at another rate (or had it refused).
    void SetUpChanged(size_t inIndex) { mSlots[inIndex].setUp = false; }

private:
    static constexpr uint32_t kPanicId = 2816; // "Panic"

    struct Slot
    {
        std::unique_ptr<EngineSession> session;
        std::vector<std::pair<uint32_t, float>> initialValues;
        bool setUp = false;
    };
    ProcessorLibrary mLibrary{BuildPaths::kProcessorLibrary};
    FactoryPtr mFactory;
    Slot mSlots[std::size(kRates)];
};

Engines& TheEngines()
{
    static Engines sEngines;
    return sEngines;
}

void CheckFinite(const std::vector<float>& inLeft, const std::vector<float>& inRight,
                 uint32_t inFrames)
{
    for (uint32_t i = 0; i < inFrames; ++i)
        if (!std::isfinite(inLeft[i]) || !std::isfinite(inRight[i]))
        {
            std::fprintf(stderr, "non-finite output at frame %u of a block\n", i);
            std::abort();
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    const size_t rateIndex = in.U8() % std::size(kRates);
    EngineSession& session = TheEngines().Start(rateIndex);

    std::vector<float> left(kMaxFrames), right(kMaxFrames);
    float* channels[2] = {left.data(), right.data()};
    std::vector<ParameterPacket> params;
    std::vector<TalveskMIDIPacket> midi;
    const uint32_t idSpan = static_cast<uint32_t>(session.GetParameters().size()) + 8;
    const auto block = [&](uint32_t inFrames)
    {
        session.ProcessBlock(params, midi, channels, 2, inFrames);
        params.clear();
        midi.clear();
        const uint32_t frames = inFrames != 0 ? inFrames : session.GetBlockSize();
        CheckFinite(left, right, std::min(frames, kMaxFrames));
        session.PopMessages();
    };

    for (int op = 0; op < kMaxOperations && !in.Empty(); ++op)
    {
        switch (in.U8() % 8)
        {
        case 0:
        { // an in-range change of a described parameter (or a few past the end)
            ParameterPacket p;
            p.id = in.U16() % idSpan;
            p.value = in.U8() / 255.0f;
            params.push_back(p);
            break;
        }
        case 1:
        { // anything at all
            ParameterPacket p;
            p.id = in.U32();
            p.value = in.RawFloat();
            params.push_back(p);
            break;
        }
        case 2:
        {
            const uint8_t status = in.U8();
            const uint8_t data1 = in.U8();
            const uint8_t data2 = in.U8();
            midi.push_back(MakeMidi(status, data1, data2));
            break;
        }
        case 3: // a block of the engine's size, or a host that asks for another count
            block(in.U8() < 192 ? 0 : in.U16() % (kMaxFrames + 1));
            break;
        case 4:
        {
            const float tempo = in.RawFloat();
            const bool playing = (in.U8() & 1) != 0;
            const float position = in.RawFloat();
            const bool offline = (in.U8() & 1) != 0;
            session.SetTransport(tempo, playing, position, offline);
            break;
        }
        case 5:
        {
            float value = 0.0f;
            session.GetEngine().GetParamValue(in.U32(), &value);
            ProcessorParamInfo info;
            session.GetEngine().GetParameterInfo(in.U16() % idSpan, &info);
            break;
        }
        case 6:
        { // a new set-up: a supported rate, or any float (which may be refused)
            const float rate = in.U8() < 224 ? kRates[in.U8() % std::size(kRates)] : in.RawFloat();
            session.SetUp(rate);
            TheEngines().SetUpChanged(rateIndex);
            break;
        }
        default:
        { // let the sound develop
            const int blocks = 1 + in.U8() % 32;
            for (int b = 0; b < blocks; ++b)
                block(0);
            break;
        }
        }
    }
    for (int b = 0; b < 8; ++b)
        block(0);
    return 0;
}
