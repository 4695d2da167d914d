/*
 * Loads a VST2 module, calls its main function and then plays the host's side of the AEffect
 * interface. Calls to the effect go through its dispatcher, while its own calls come back through
 * one static callback that finds the owning object and lets Answer reply. Rate, block size and
 * time info are shared by both directions: Resume and Process write them, Answer hands them out.
 * Resume must come before Process, with SendMidi ahead of the block its events belong to.
 */
#include "tools/vst2host/Vst2Plugin.h"

#include "basictools/platform/Platform.h"
#include "tools/vst3host/HostModule.h"

#include <algorithm>
#include <cstring>

namespace Talvesk::Vst2Host
{
using namespace Vst2;

namespace
{
// The host being created while the main function runs: the effect calls back before it exists.
thread_local CVst2Plugin* tLoading = nullptr;

using MainProc = AEffect* (*)(audioMasterCallback);
} // namespace

// The object exists before the library is opened, so each early return lets its destructor clean
// up. The caller's answers are stored before the main function runs, because the effect may
// already call the host from there.
std::unique_ptr<CVst2Plugin> CVst2Plugin::Load(const std::string& inPath, std::string& outError,
                                               HostAnswer inAnswer)
{
    const std::string binary = Vst3Host::ResolveModuleBinary(inPath, outError);
    if (binary.empty())
        return nullptr;
    std::unique_ptr<CVst2Plugin> plugin(new CVst2Plugin());
    plugin->mAnswer = std::move(inAnswer);
    plugin->mBinaryPath = binary;
    std::string error;
    plugin->mHandle = Platform::OpenLibrary(binary, error);
    if (!plugin->mHandle)
    {
        outError = "cannot load " + binary + ": " + error;
        return nullptr;
    }
    auto main =
        reinterpret_cast<MainProc>(Platform::FindSymbol(plugin->mHandle, "VSTPluginMain", error));
    if (!main)
        main = reinterpret_cast<MainProc>(Platform::FindSymbol(plugin->mHandle, "MAIN", error));
    if (!main)
    {
        outError = binary + " exports neither VSTPluginMain nor MAIN";
        return nullptr;
    }
    // Until main returns there is no effect to carry the host pointer, so callbacks made meanwhile
    // find the host through this thread's tLoading.
    tLoading = plugin.get();
    plugin->mEffect = main(&HostCallback);
    tLoading = nullptr;
    if (!plugin->mEffect || plugin->mEffect->magic != kEffectMagic)
    {
        // Cleared so that the destructor doesn't dispatch through a pointer that failed the magic
        // check.
        plugin->mEffect = nullptr;
        outError = "VSTPluginMain of " + binary + " returned no effect";
        return nullptr;
    }
    // From here on HostCallback finds this object through resvd1, so it must be set before
    // effOpen, during which the effect may call back.
    plugin->mEffect->resvd1 = reinterpret_cast<VstIntPtr>(plugin.get());
    plugin->Dispatch(effOpen);
    return plugin;
}

// The effect's code lives in the module, so it is stopped and closed before the library is
// unloaded. A load that failed early has no effect and skips those calls.
CVst2Plugin::~CVst2Plugin()
{
    if (mEffect)
    {
        Suspend();
        Dispatch(effClose);
    }
    Platform::CloseLibrary(mHandle);
}

VstIntPtr CVst2Plugin::HostCallback(AEffect* inEffect, std::int32_t inOpcode, std::int32_t inIndex,
                                    VstIntPtr inValue, void* inPtr, float inOpt)
{
    CVst2Plugin* host =
        inEffect && inEffect->resvd1 ? reinterpret_cast<CVst2Plugin*>(inEffect->resvd1) : tLoading;
    // With no host to ask, the version is still answered and other opcodes get 0.
    if (!host)
        return inOpcode == audioMasterVersion ? kVstVersion : 0;
    return host->Answer(inOpcode, inIndex, inValue, inPtr, inOpt);
}

VstIntPtr CVst2Plugin::Answer(std::int32_t inOpcode, std::int32_t inIndex, VstIntPtr inValue,
                              void* inPtr, float inOpt)
{
    // The caller's function can override any opcode; its result counts only when it returns true.
    if (VstIntPtr result = 0; mAnswer && mAnswer(inOpcode, inIndex, inValue, inPtr, inOpt, result))
        return result;
    switch (inOpcode)
    {
    case audioMasterSizeWindow:
        // The wish is just recorded for AskedWidth and AskedHeight; no window is resized here.
        mAskedWidth = inIndex;
        mAskedHeight = static_cast<int>(inValue);
        return 1;
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterAutomate:
        ++mAutomations;
        return 1;
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(mSampleRate);
    case audioMasterGetBlockSize:
        return mBlockSize;
    case audioMasterGetCurrentProcessLevel:
        return mOffline ? 4 : 0;
    case audioMasterGetTime:
        // The effect gets a pointer into this object, so it sees the position Process last stored.
        return reinterpret_cast<VstIntPtr>(&mTime);
    case audioMasterGetProductString:
        if (inPtr)
            std::strcpy(static_cast<char*>(inPtr), "kv-vst2host");
        return 1;
    case audioMasterGetVendorString:
        if (inPtr)
            std::strcpy(static_cast<char*>(inPtr), "Talvesk");
        return 1;
    default:
        return 0;
    }
}

VstIntPtr CVst2Plugin::Dispatch(std::int32_t inOpcode, std::int32_t inIndex, VstIntPtr inValue,
                                void* inPtr, float inOpt)
{
    return mEffect->dispatcher(mEffect, inOpcode, inIndex, inValue, inPtr, inOpt);
}

std::string CVst2Plugin::Text(std::int32_t inOpcode, std::int32_t inIndex)
{
    // Zeroed first, so an effect that writes nothing yields an empty text.
    char text[256] = {};
    Dispatch(inOpcode, inIndex, 0, text);
    text[sizeof(text) - 1] = 0;
    return text;
}

void CVst2Plugin::Resume(double inSampleRate, std::int32_t inBlockSize, bool inOffline)
{
    // Rate and block size are given to a suspended effect, so a running one is stopped first. The
    // members are set before the dispatches so that a callback made during them already gets the
    // new values. The transport restarts at position 0.
    Suspend();
    mSampleRate = inSampleRate;
    mBlockSize = inBlockSize;
    mOffline = inOffline;
    mTime = VstTimeInfo{};
    mTime.sampleRate = inSampleRate;
    mTime.tempo = 120.0;
    mTime.timeSigNumerator = 4;
    mTime.timeSigDenominator = 4;
    mTime.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(inSampleRate));
    Dispatch(effSetBlockSize, 0, inBlockSize);
    Dispatch(effMainsChanged, 0, 1);
    Dispatch(effStartProcess);
    mResumed = true;
}

void CVst2Plugin::Suspend()
{
    if (!mResumed)
        return;
    // Makes a second call do nothing, such as the destructor's after an explicit Suspend. The two
    // dispatches undo Resume's in reverse order.
    mResumed = false;
    Dispatch(effStopProcess);
    Dispatch(effMainsChanged, 0, 0);
}

void CVst2Plugin::SendMidi(const std::vector<std::array<std::uint8_t, 4>>& inMessages,
                           const std::vector<std::int32_t>& inOffsets)
{
    if (inMessages.empty())
        return;
    // Events and their pointer list live in members, so they stay valid after this call, while the
    // effect renders the block, until the next non-empty SendMidi replaces them.
    mMidi.assign(inMessages.size(), VstMidiEvent{});
    mEventsHolder.assign(sizeof(VstEvents) + inMessages.size() * sizeof(VstEvent*), 0);
    auto* events = reinterpret_cast<VstEvents*>(mEventsHolder.data());
    events->numEvents = static_cast<std::int32_t>(inMessages.size());
    for (size_t i = 0; i < inMessages.size(); ++i)
    {
        VstMidiEvent& e = mMidi[i];
        e.type = kVstMidiType;
        // byteSize leaves out the type and byteSize fields themselves, two 32-bit integers.
        e.byteSize = sizeof(VstMidiEvent) - 8;
        // A message without a matching offset plays at the block's start. The message's fourth
        // byte is not used.
        e.deltaFrames = i < inOffsets.size() ? inOffsets[i] : 0;
        e.midiData[0] = static_cast<char>(inMessages[i][0]);
        e.midiData[1] = static_cast<char>(inMessages[i][1]);
        e.midiData[2] = static_cast<char>(inMessages[i][2]);
        events->events[i] = reinterpret_cast<VstEvent*>(&e);
    }
    Dispatch(effProcessEvents, 0, 0, events);
}

void CVst2Plugin::Process(std::int32_t inFrames, float* outLeft, float* outRight)
{
    std::fill(outLeft, outLeft + inFrames, 0.0f);
    std::fill(outRight, outRight + inFrames, 0.0f);
    float* outputs[2] = {outLeft, outRight};
    std::vector<float> spare;
    std::vector<float*> channels(outputs, outputs + 2);
    // The effect writes to each output it declares, so those beyond the first two get scratch
    // buffers that are dropped afterwards.
    if (mEffect->numOutputs > 2)
    {
        spare.assign(static_cast<size_t>(inFrames) * static_cast<size_t>(mEffect->numOutputs - 2),
                     0.0f);
        for (std::int32_t c = 2; c < mEffect->numOutputs; ++c)
            channels.push_back(spare.data() + static_cast<size_t>(c - 2) * inFrames);
    }
    // All inputs can point at the same zeros, as the effect only reads them.
    std::vector<float> silentInput(static_cast<size_t>(inFrames), 0.0f);
    std::vector<float*> inputs(static_cast<size_t>(std::max(mEffect->numInputs, 0)),
                               silentInput.data());
    mEffect->processReplacing(mEffect, inputs.empty() ? nullptr : inputs.data(), channels.data(),
                              inFrames);
    mTime.samplePos += inFrames;
    // 120 bpm is two quarter notes per second: 24000 samples at 48000 Hz give 1.0. This must match
    // the tempo set in Resume.
    mTime.ppqPos = mTime.samplePos / mSampleRate * 2.0;
}

bool CVst2Plugin::EditorSize(int& outWidth, int& outHeight)
{
    ERect* rect = nullptr;
    // The effect hands out a pointer to its own rectangle, which is read at once and not kept.
    if (Dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return false;
    outWidth = rect->right - rect->left;
    outHeight = rect->bottom - rect->top;
    return outWidth > 0 && outHeight > 0;
}

bool CVst2Plugin::OpenEditor(void* inWindow)
{
    return Dispatch(effEditOpen, 0, 0, inWindow) == 1;
}

void CVst2Plugin::IdleEditor()
{
    Dispatch(effEditIdle);
}

void CVst2Plugin::CloseEditor()
{
    Dispatch(effEditClose);
}

std::string CVst2Plugin::GetChunk(std::int32_t inIndex)
{
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, inIndex, 0, &data);
    // The bytes belong to the effect, so they are copied; no data or a size of 0 or less gives an
    // empty string.
    return size > 0 && data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                            : std::string();
}

bool CVst2Plugin::SetChunk(std::int32_t inIndex, const std::string& inChunk)
{
    // The dispatcher takes a non-const pointer, so the effect works on a copy and the caller's
    // chunk stays unchanged.
    std::string bytes = inChunk;
    return Dispatch(effSetChunk, inIndex, static_cast<VstIntPtr>(bytes.size()), bytes.data()) == 1;
}
} // namespace Talvesk::Vst2Host
