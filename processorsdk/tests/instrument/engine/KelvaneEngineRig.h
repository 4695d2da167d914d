#pragma once
// Drives the instrument engine through its processor adapter the way the plug-in's hosting does:
// per block ClearEventQueues, parameter values, EndParameterChanges, note events, Process (which
// flushes denormals itself). Parameters are addressed by their full names. Also a small sounding
// patch and the measurements the engine tests share.
#include "processorsdk/tools/instrument/KelvaneProcessor.h"
#include "processorsdk/tools/processor/DsplibProcessor.h"
#include "processorsdk/tools/processor/EngineSeed.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvesk::Processor::Test
{
using KelvaneAdapter = DsplibProcessor<KelvaneProcessor, 1>;

// Sets the engine seed variable for the scope (engines built meanwhile get their random
// sources from it), restoring what was there.
class ScopedSeedVariable
{
public:
    explicit ScopedSeedVariable(const char* inValue)
    {
        if (const char* old = std::getenv(kEngineSeedVariable))
            mOld = old;
        if (inValue != nullptr)
            ::setenv(kEngineSeedVariable, inValue, 1);
        else
            ::unsetenv(kEngineSeedVariable);
    }
    ~ScopedSeedVariable()
    {
        if (mOld)
            ::setenv(kEngineSeedVariable, mOld->c_str(), 1);
        else
            ::unsetenv(kEngineSeedVariable);
    }
    ScopedSeedVariable(const ScopedSeedVariable&) = delete;
    ScopedSeedVariable& operator=(const ScopedSeedVariable&) = delete;

private:
    std::optional<std::string> mOld;
};

class KelvaneEngineRig
{
public:
    // Sets the engine up at inSampleRate and, unless told otherwise, puts master tune and pitch
    // bend at their centres (a fresh engine plays flat by design).
    explicit KelvaneEngineRig(float inSampleRate, bool inNeutralTuning = true)
        : mAdapter(static_cast<KelvaneAdapter*>(CreateProcessorObject<KelvaneAdapter>()))
    {
        if (!mAdapter)
            throw std::runtime_error("engine construction failed");
        if (!mAdapter->SetSampleRate(&inSampleRate))
            throw std::runtime_error("engine set-up failed");
        mSampleRate = inSampleRate;
        mBlockSize = mAdapter->GetBlockSize(inSampleRate);
        mLeft.assign(mBlockSize, 0.0f);
        mRight.assign(mBlockSize, 0.0f);
        if (inNeutralTuning)
        {
            Set("MasterTuneFactor", 0.5f);
            Set("VST3_PitchBend", 0.5f);
        }
    }

    KelvaneAdapter& Adapter() { return *mAdapter; }
    KelvaneProcessor& Engine() { return mAdapter->GetEngine(); }
    float SampleRate() const { return mSampleRate; }
    uint32_t BlockSize() const { return mBlockSize; }

    // Identifier of a full parameter name; throws for an unknown name.
    uint32_t Id(const std::string& inName) const
    {
        const auto& ids = Names();
        const auto it = ids.find(inName);
        if (it == ids.end())
            throw std::runtime_error("no parameter named " + inName);
        return it->second;
    }
    // Normalised value, applied at the next block as the plug-in would send it.
    void Set(const std::string& inName, float inNormalized) { SetId(Id(inName), inNormalized); }
    void SetId(uint32_t inId, float inNormalized) { mPending.emplace_back(inId, inNormalized); }
    // Several (identifier, normalised value) pairs in order.
    void SetIds(std::span<const std::pair<uint32_t, float>> inValues)
    {
        for (const auto& [id, value] : inValues)
            SetId(id, value);
    }
    float Get(const std::string& inName)
    {
        float value = 0.0f;
        mAdapter->GetParamValue(Id(inName), &value);
        return value;
    }

    void NoteOn(uint8_t inNote, uint8_t inVelocity = 100, uint8_t inChannel = 0)
    {
        mMidi.push_back({static_cast<uint8_t>(0x90 | inChannel), inNote, inVelocity, 0});
    }
    void NoteOff(uint8_t inNote, uint8_t inChannel = 0)
    {
        mMidi.push_back({static_cast<uint8_t>(0x80 | inChannel), inNote, 0, 0});
    }
    void PolyPressure(uint8_t inNote, uint8_t inPressure, uint8_t inChannel = 0)
    {
        mMidi.push_back({static_cast<uint8_t>(0xA0 | inChannel), inNote, inPressure, 0});
    }

    // One engine block; answers what Process answered. inFrames 0 means a full block.
    bool Block(uint32_t inFrames = 0)
    {
        const uint32_t frames = inFrames == 0 ? mBlockSize : inFrames;
        // A longer block than the engine's own still gets room for its output.
        if (frames > mLeft.size())
        {
            mLeft.resize(frames, 0.0f);
            mRight.resize(frames, 0.0f);
        }
        mAdapter->ClearEventQueues();
        for (const auto& [id, value] : mPending)
            mAdapter->SetParamValue(id, value);
        mPending.clear();
        mAdapter->EndParameterChanges();
        for (const TalveskMIDIPacket& packet : mMidi)
            mAdapter->PushMidiEvent(&packet);
        mMidi.clear();
        float* channels[2] = {mLeft.data(), mRight.data()};
        TalveskProcessData data = Record(channels, frames);
        const bool rendered = mAdapter->Process(&data);
        mLastFrames = frames;
        mLastOutputSilent = data.outputSilent;
        return rendered;
    }
    // Up to inBlocks full blocks in one quiet run of the adapter, with nothing pending (changes
    // and notes stay for the next Block); answers how many ran. The last one's output is
    // LastLeft and LastRight.
    uint32_t QuietBlocks(uint32_t inBlocks)
    {
        float* channels[2] = {mLeft.data(), mRight.data()};
        TalveskProcessData data = Record(channels, mBlockSize);
        const uint32_t ran = mAdapter->ProcessQuietBlocks(&data, inBlocks);
        if (ran != 0)
        {
            mLastFrames = mBlockSize;
            mLastOutputSilent = data.outputSilent;
        }
        return ran;
    }
    // Notes or parameter changes wait for the next Block (QuietBlocks carries none).
    bool HasPendingInput() const { return !mMidi.empty() || !mPending.empty(); }
    // What the last block's record said about its outputs (1: known zeros).
    uint32_t LastOutputSilent() const { return mLastOutputSilent; }

    std::span<const float> LastLeft() const { return {mLeft.data(), mLastFrames}; }
    std::span<const float> LastRight() const { return {mRight.data(), mLastFrames}; }

    // At least inSeconds of audio in whole blocks; appends to outLeft (and outRight).
    void Render(double inSeconds, std::vector<float>& outLeft, std::vector<float>* outRight = nullptr)
    {
        const auto blocks = static_cast<uint64_t>(
            inSeconds * static_cast<double>(mSampleRate) / mBlockSize + 0.999);
        for (uint64_t b = 0; b < blocks; ++b)
        {
            Block();
            outLeft.insert(outLeft.end(), mLeft.begin(), mLeft.begin() + mLastFrames);
            if (outRight != nullptr)
                outRight->insert(outRight->end(), mRight.begin(), mRight.begin() + mLastFrames);
        }
    }
    std::vector<float> Render(double inSeconds)
    {
        std::vector<float> out;
        Render(inSeconds, out);
        return out;
    }

    // A plain sawtooth on oscillator 1 at the note's pitch, the filter wide open, an organ
    // envelope with a short release.
    void ApplySawPatch()
    {
        Set("KelvaneVCO_SawOn1", 1.0f);
        Set("KelvaneVCO_Osc1Level", 1.0f);
        Set("KelvaneVCO_Freq1", 24.0f / 60.0f); // 0 semitones
        Set("KelvaneVCF_Freq", 1.0f);
        Set("VCA_KelvaneADSR_Sustain", 1.0f);
        Set("VCA_KelvaneADSR_Release", 0.2f);
        Set("PlayMode", 1.0f); // 16 voices
    }

    // The neutral two-saw patch of the render tool's demo, by processor parameter id: both
    // sawtooths untransposed at levels 0.3 and 0.2, the filter mostly open, an organ envelope
    // with a short release, 16 voices; the master volume stays at its default.
    void ApplyTwoSawPatch()
    {
        static constexpr std::pair<uint32_t, float> kPatch[] = {
            {4, 1.0f},    // KelvaneVCO_SawOn1
            {24, 0.3f},   // KelvaneVCO_Osc1Level
            {2, 0.4f},    // KelvaneVCO_Freq1: no transposition
            {10, 1.0f},   // KelvaneVCO_SawOn2
            {25, 0.2f},   // KelvaneVCO_Osc2Level
            {7, 0.4f},    // KelvaneVCO_Freq2
            {55, 0.85f},  // KelvaneVCF_Freq
            {92, 1.0f},   // VCA_KelvaneADSR_Sustain
            {93, 0.25f},  // VCA_KelvaneADSR_Release
            {2876, 1.0f}, // PlayMode: 16 voices
        };
        SetIds(kPatch);
    }

    // Normalised value of a discrete record with inCount values for its index inIndex.
    static float Discrete(uint32_t inIndex, uint32_t inCount)
    {
        return static_cast<float>(inIndex) / static_cast<float>(inCount - 1);
    }

    // The host's tempo in every record from now on.
    float tempo = 120.0f;
    // The transport every record from now on carries (stopped unless set).
    bool playing = false;
    float songPosition = 0.0f;

private:
    // A block's record over the two channels, at the rig's tempo and transport.
    TalveskProcessData Record(float** inChannels, uint32_t inFrames) const
    {
        TalveskProcessData data;
        data.outputs = inChannels;
        data.numOutputs = 2;
        data.numFrames = inFrames;
        data.transport.tempo = tempo;
        data.transport.sampleRate = mSampleRate;
        data.transport.playing = playing ? 1 : 0;
        data.songPosition = songPosition;
        return data;
    }

    const std::unordered_map<std::string, uint32_t>& Names() const
    {
        if (mNames.empty())
        {
            for (uint32_t id = 0; id < KelvaneAdapter::kParameterCount; ++id)
            {
                ProcessorParamInfo info;
                if (mAdapter->GetParameterInfo(id, &info))
                    mNames.emplace(info.name, id);
            }
        }
        return mNames;
    }

    std::unique_ptr<KelvaneAdapter> mAdapter;
    float mSampleRate = 0.0f;
    uint32_t mBlockSize = 0;
    uint32_t mLastFrames = 0;
    uint32_t mLastOutputSilent = 0;
    std::vector<float> mLeft;
    std::vector<float> mRight;
    std::vector<std::pair<uint32_t, float>> mPending;
    std::vector<TalveskMIDIPacket> mMidi;
    mutable std::unordered_map<std::string, uint32_t> mNames;
};
} // namespace Talvesk::Processor::Test
