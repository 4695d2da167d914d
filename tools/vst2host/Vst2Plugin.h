#pragma once
// A small VST2 host: loads a module (a VST3 bundle's binary or any shared object) by its VST2
// main function, VSTPluginMain (or MAIN), and drives the AEffect it returns the way VST2 hosts
// do: open, sample rate and block size, resume, events and processReplacing, parameters,
// programs, chunks, the editor, suspend and close.
#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Vst2Host
{
class CVst2Plugin
{
public:
    // A host's own answers: asked first for every host call of the effect, also while the main
    // function runs; true when it answered (with outResult), else the built-in answer is given.
    using HostAnswer =
        std::function<bool(std::int32_t inOpcode, std::int32_t inIndex, Vst2::VstIntPtr inValue,
                           void* inPtr, float inOpt, Vst2::VstIntPtr& outResult)>;

    // Null with outError set when the module cannot be loaded, has no VST2 main function, or
    // the main function returns no effect.
    static std::unique_ptr<CVst2Plugin> Load(const std::string& inPath, std::string& outError,
                                             HostAnswer inAnswer = {});
    // Suspends when resumed, closes the effect and unloads the module.
    ~CVst2Plugin();
    CVst2Plugin(const CVst2Plugin&) = delete;
    CVst2Plugin& operator=(const CVst2Plugin&) = delete;

    Vst2::AEffect& Effect() { return *mEffect; }
    const std::string& BinaryPath() const { return mBinaryPath; }
    Vst2::VstIntPtr Dispatch(std::int32_t inOpcode, std::int32_t inIndex = 0,
                             Vst2::VstIntPtr inValue = 0, void* inPtr = nullptr,
                             float inOpt = 0.0f);
    // A text an opcode writes into a buffer (names, labels, displays).
    std::string Text(std::int32_t inOpcode, std::int32_t inIndex = 0);

    void Resume(double inSampleRate, std::int32_t inBlockSize, bool inOffline);
    void Suspend();
    // Channel messages for the next block, each {offset, status, data 1, data 2}.
    void SendMidi(const std::vector<std::array<std::uint8_t, 4>>& inMessages,
                  const std::vector<std::int32_t>& inOffsets);
    // One block of inFrames frames into two channels.
    void Process(std::int32_t inFrames, float* outLeft, float* outRight);

    std::string GetChunk(std::int32_t inIndex);
    bool SetChunk(std::int32_t inIndex, const std::string& inChunk);

    // Parameter changes the effect reported through audioMasterAutomate.
    std::uint64_t AutomationCount() const { return mAutomations; }

    // The editor, as VST2 hosts open it: the effect's flag, its size (effEditGetRect; false
    // when it gives none), opened in the host's X window, idled, closed.
    bool HasEditor() const { return (mEffect->flags & Vst2::effFlagsHasEditor) != 0; }
    bool EditorSize(int& outWidth, int& outHeight);
    bool OpenEditor(void* inWindow);
    void IdleEditor();
    void CloseEditor();
    // The last size the editor asked its window to take (audioMasterSizeWindow); 0 x 0 when none.
    int AskedWidth() const { return mAskedWidth; }
    int AskedHeight() const { return mAskedHeight; }

private:
    CVst2Plugin() = default;
    static Vst2::VstIntPtr HostCallback(Vst2::AEffect* inEffect, std::int32_t inOpcode,
                                        std::int32_t inIndex, Vst2::VstIntPtr inValue, void* inPtr,
                                        float inOpt);
    Vst2::VstIntPtr Answer(std::int32_t inOpcode, std::int32_t inIndex, Vst2::VstIntPtr inValue,
                           void* inPtr, float inOpt);

    void* mHandle = nullptr;
    HostAnswer mAnswer;
    std::string mBinaryPath;
    Vst2::AEffect* mEffect = nullptr;
    bool mResumed = false;
    bool mOffline = false;
    double mSampleRate = 44100.0;
    std::int32_t mBlockSize = 512;
    std::uint64_t mAutomations = 0;
    int mAskedWidth = 0;
    int mAskedHeight = 0;
    Vst2::VstTimeInfo mTime{};
    std::vector<Vst2::VstMidiEvent> mMidi;
    std::vector<char> mEventsHolder;
};
} // namespace Talvesk::Vst2Host
