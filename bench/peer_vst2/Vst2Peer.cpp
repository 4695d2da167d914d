/*
 * Loads a VST2 plug-in from a shared library, brings it to the running state in the constructor,
 * and then drives it block by block through its effect record. The constructor must finish before
 * any other method is used, since they all call through that record without checking it. Sample
 * rate and block size are also kept in file-level variables, because the plug-in asks for them
 * through a plain callback that has no peer object to read.
 */
#include "bench/peer_vst2/Vst2Peer.h"

#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>

namespace Talvesk::Bench
{
namespace
{
// Shared by all peers in the process: the one constructed last decides what the callback answers.
float gSampleRate = 48000.0f;
std::int32_t gBlockSize = 128;

Vst2::VstIntPtr HostCallback(Vst2::AEffect*, std::int32_t inOpcode, std::int32_t, Vst2::VstIntPtr,
                             void*, float)
{
    // 2400 stands for VST 2.4. The rate is cut to a whole number, and 0 tells the plug-in that a
    // request is not handled.
    switch (inOpcode)
    {
    case Vst2Abi::audioMasterVersion:
        return 2400;
    case Vst2Abi::audioMasterGetSampleRate:
        return static_cast<Vst2::VstIntPtr>(gSampleRate);
    case Vst2Abi::audioMasterGetBlockSize:
        return gBlockSize;
    default:
        return 0;
    }
}

using MainFunction = Vst2::AEffect* (*)(Vst2::audioMasterCallback);
} // namespace

Vst2Peer::Vst2Peer(const std::string& inPath, float inSampleRate, std::int32_t inBlockSize)
    : mBlockSize(inBlockSize)
{
    // Set before the entry call, because a plug-in may query the host while it is still being
    // created.
    gSampleRate = inSampleRate;
    gBlockSize = inBlockSize;
    // As everywhere here: a library only by its absolute path, never looked up.
    if (inPath.empty() || inPath.front() != '/')
        throw std::runtime_error("the peer plug-in needs an absolute path: " + inPath);
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a timed block.
    mHandle = dlopen(inPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mHandle == nullptr)
        throw std::runtime_error("cannot load " + inPath + ": " + dlerror());
    auto entry = reinterpret_cast<MainFunction>(dlsym(mHandle, "VSTPluginMain"));
    // Older plug-ins export their entry under this name.
    if (entry == nullptr)
        entry = reinterpret_cast<MainFunction>(dlsym(mHandle, "main"));
    if (entry == nullptr)
        throw std::runtime_error(inPath + " has no VST2 entry point");
    mEffect = entry(&HostCallback);
    if (mEffect == nullptr || mEffect->magic != Vst2::kEffectMagic ||
        mEffect->processReplacing == nullptr)
        throw std::runtime_error(inPath + " gave no usable effect record");
    auto call = [this](std::int32_t inOpcode, Vst2::VstIntPtr inValue, float inOption)
    { return mEffect->dispatcher(mEffect, inOpcode, 0, inValue, nullptr, inOption); };
    // Rate and block size go in while the plug-in is still switched off; only then is it resumed
    // and told to start.
    call(Vst2Abi::effOpen, 0, 0.0f);
    call(Vst2Abi::effSetSampleRate, 0, inSampleRate);
    call(Vst2Abi::effSetBlockSize, inBlockSize, 0.0f);
    call(Vst2Abi::effMainsChanged, 1, 0.0f);
    call(Vst2Abi::effStartProcess, 0, 0.0f);
    // Two silent input channels back to back: with a block of 128 that is 256 floats, the second
    // starting at index 128.
    mSilence.assign(static_cast<size_t>(inBlockSize) * 2, 0.0f);
}

Vst2Peer::~Vst2Peer()
{
    if (mEffect != nullptr)
    {
        // Reverse of the start-up order. The library is unloaded last, since the dispatcher's code
        // lives in it.
        mEffect->dispatcher(mEffect, Vst2Abi::effStopProcess, 0, 0, nullptr, 0.0f);
        mEffect->dispatcher(mEffect, Vst2Abi::effMainsChanged, 0, 0, nullptr, 0.0f);
        mEffect->dispatcher(mEffect, Vst2Abi::effClose, 0, 0, nullptr, 0.0f);
    }
    if (mHandle != nullptr)
        dlclose(mHandle);
}

std::int32_t Vst2Peer::GetNumOutputs() const
{
    return mEffect->numOutputs;
}

bool Vst2Peer::SetParameterByName(const std::string& inName, float inValue)
{
    for (std::int32_t i = 0; i < mEffect->numParams; ++i)
    {
        // Room past any length a plug-in is known to write.
        char name[256] = {};
        mEffect->dispatcher(mEffect, Vst2Abi::effGetParamName, i, 0, name, 0.0f);
        // Ends the string even if the plug-in filled the whole buffer. The match is exact,
        // including case.
        name[sizeof(name) - 1] = 0;
        if (inName == name)
        {
            mEffect->setParameter(mEffect, i, inValue);
            return true;
        }
    }
    return false;
}

void Vst2Peer::Process(const std::vector<std::uint8_t>& inNoteOns, float* const* outChannels)
{
    if (!inNoteOns.empty())
    {
        Vst2Abi::MidiEvent notes[32];
        Vst2Abi::Events list;
        // At most 32 notes go out per block: of 40, the first 32 are sent and the last 8 dropped.
        const size_t count = std::min<size_t>(inNoteOns.size(), 32);
        for (size_t i = 0; i < count; ++i)
        {
            notes[i].midiData[0] = static_cast<char>(0x90);
            notes[i].midiData[1] = static_cast<char>(inNoteOns[i]);
            notes[i].midiData[2] = 100;
            list.events[i] = &notes[i];
        }
        list.numEvents = static_cast<std::int32_t>(count);
        mEffect->dispatcher(mEffect, Vst2Abi::effProcessEvents, 0, 0, &list, 0.0f);
    }
    float* inputs[2] = {mSilence.data(), mSilence.data() + mBlockSize};
    // outChannels needs one pointer per plug-in output, each with room for mBlockSize floats.
    mEffect->processReplacing(mEffect, inputs, const_cast<float**>(outChannels), mBlockSize);
}
} // namespace Talvesk::Bench
