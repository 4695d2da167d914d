#pragma once
// Expression values of the voices: aftertouch (one value for all voices, per voice, or per MIDI
// channel with MPE), the MPE slide per channel and the pitch bend (global and per channel). Every
// value moves through a slew-rate smoother ticked once per block, so a change is a straight ramp
// of 0.04 s whatever its size. The owner (the instrument engine) implements the five operations
// that write the values into its modulation sources.
//
// Audio thread only; nothing here allocates.
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/engine/FixedIndexList.h"
#include "processorsdk/tools/processor/MidiEventQueue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

namespace Talvesk::engine
{
inline constexpr float kExpressionRampTime = 0.04f;
inline constexpr uint32_t kNumMidiChannels = 16;
inline constexpr uint32_t kChannelVoiceCapacity = 32;

// What the owner passes when a voice starts, read from the frame's parameters.
struct MPEStartValues
{
    float globalBend = 0.0f;        // semitones: "PitchBendRange" x "VST3_PitchBend"
    float channelBend = 0.0f;       // semitones: "MPE_PitchRange" x the channel's pitch bend
    float channelAftertouch = 0.0f; // "VST3_AfterTouch" (carried, not used here)
    float channelPressure = 0.0f;   // the channel's "MPE_Aftertouch_"
    float globalBrightness = 0.0f;  // "MPE_GlobalBrightness"
    float channelBrightness = 0.0f; // the channel's "MPE_Brightness_"
};

// One block's expression parameters as the owner reads them from the frame: plain values and
// whether each changed since the last block.
// One block's expression parameters; a value is read only when it changed (else it is 0).
struct ExpressionInput
{
    struct Value
    {
        float value = 0.0f;
        bool changed = false;
    };
    Value mpeEnabled;           // switch, on above 0.5
    Value aftertouch;           // channel aftertouch 0..1
    Value globalBend;           // semitones (range x bend); changed when either changed
    float mpePitchRange = 2.0f; // semitones of a channel's full bend
    Value globalBrightness;     // 0..1
    std::array<Value, kNumMidiChannels> channelBend{};       // -1..1
    std::array<Value, kNumMidiChannels> channelPressure{};   // 0..1
    std::array<Value, kNumMidiChannels> channelBrightness{}; // 0..1
};

template <uint32_t V> class IAftertouchAndMPEManager
{
public:
    // Without MPE the pressure smoothers are indexed by voice.
    static_assert(V >= 1 && V <= kNumMidiChannels);
    static constexpr uint32_t kNumVoices = V;
    using ChannelVoiceList = FixedIndexList<uint8_t, kChannelVoiceCapacity>;
    using VoiceIndexList = FixedIndexList<uint32_t, V>;

    // A pressure or slide smoother that knows whether its index is in use: with MPE, channel
    // `index` has voices; without, voice `index` sounds.
    class IndexedSmoother : public dsp::SmootherSRL
    {
    public:
        IndexedSmoother() : dsp::SmootherSRL(kExpressionRampTime) {}

        bool IsInUse() const
        {
            if (mpeOn != nullptr && *mpeOn)
                return channelVoices != nullptr && !(*channelVoices)[index].empty();
            return voiceSounding != nullptr && index < V && (*voiceSounding)[index];
        }

        uint8_t index = 0;
        const std::array<ChannelVoiceList, kNumMidiChannels>* channelVoices = nullptr;
        const bool* mpeOn = nullptr;
        const std::array<bool, V>* voiceSounding = nullptr;
    };

    IAftertouchAndMPEManager()
    {
        ForEachSmoother([](dsp::SmootherSRL& ioSmoother)
                        { ioSmoother.time = kExpressionRampTime; });
        for (uint32_t i = 0; i < kNumMidiChannels; ++i)
        {
            for (auto* list : {&pressure, &slide})
            {
                IndexedSmoother& s = (*list)[i];
                s.index = static_cast<uint8_t>(i);
                s.channelVoices = &channelVoices;
                s.mpeOn = &mpeOn;
                s.voiceSounding = &voiceSounding;
            }
        }
    }
    virtual ~IAftertouchAndMPEManager() = default;
    IAftertouchAndMPEManager(const IAftertouchAndMPEManager&) = delete;
    IAftertouchAndMPEManager& operator=(const IAftertouchAndMPEManager&) = delete;

    // True: the aftertouch source is one value for all voices; false: per voice.
    virtual void SetAftertouchMono(bool inMono) = 0;
    // Appends every active voice that plays that note on that channel.
    virtual void CollectVoicesForNote(uint8_t inNote, uint8_t inChannel,
                                      VoiceIndexList& ioList) = 0;
    virtual void SetVoiceAftertouch(uint32_t inVoice, float inValue) = 0;
    virtual void SetGlobalAftertouch(float inValue) = 0;
    virtual void SetVoiceSlide(uint32_t inVoice, float inValue) = 0;

    // The owner's processing set-up: every smoother ticks once per block of inBlockSize samples.
    // Not while processing.
    void SetupSmoothers(float inSampleRate, uint32_t inBlockSize)
    {
        ForEachSmoother(
            [&](dsp::SmootherSRL& ioSmoother)
            {
                ioSmoother.sampleRate = inSampleRate;
                ioSmoother.samplesPerTick = inBlockSize;
                ioSmoother.UpdateCoefficients();
            });
    }

    void Reset()
    {
        globalAftertouch.ResetTo(0.0f);
        globalBend.ResetTo(globalBend.target);
        globalBrightness = 0.0f;
        if (mpeOn)
        {
            for (uint32_t c = 0; c < kNumMidiChannels; ++c)
            {
                pressure[c].ResetTo(0.0f);
                slide[c].ResetTo(0.0f);
                channelBend[c].ResetTo(0.0f);
            }
        }
        voiceBend.fill(0.0f);
        for (ChannelVoiceList& list : channelVoices)
            list.Clear();
        voiceSounding.fill(false);
    }

    void OnVoiceStarted(uint8_t inChannel, uint32_t inVoice, bool inLegato,
                        const MPEStartValues& inValues)
    {
        if (inVoice >= V)
            return;
        const uint32_t c = inChannel & 0x0F;
        const auto voice = static_cast<uint8_t>(inVoice);
        if (inLegato)
        {
            for (uint32_t other = 0; other < kNumMidiChannels; ++other)
            {
                if (other != c && channelVoices[other].Remove(voice))
                    break;
            }
        }
        channelVoices[c].PushBackUnique(voice);
        voiceSounding[inVoice] = true;
        if (mpeOn)
        {
            channelBend[c].ResetTo(inValues.channelBend);
            globalBend.ResetTo(inValues.globalBend);
            slide[c].ResetTo(inValues.channelBrightness);
            globalBrightness = inValues.globalBrightness;
            const float bend = inValues.globalBend + inValues.channelBend;
            const float brightness = Unit(inValues.channelBrightness + globalBrightness);
            for (const uint8_t w : channelVoices[c])
            {
                voiceBend[w] = bend;
                SetVoiceSlide(w, brightness);
            }
            pressure[c].ResetTo(inValues.channelPressure);
            const float touch = Unit(inValues.channelPressure + globalAftertouch.current);
            for (const uint8_t w : channelVoices[c])
                SetVoiceAftertouch(w, touch);
        }
        else
        {
            pressure[inVoice].ResetTo(0.0f);
            SetVoiceAftertouch(inVoice, 0.0f);
            if (aftertouchGlobal)
                SetGlobalAftertouch(globalAftertouch.target);
        }
    }

    void OnVoiceEnded(uint32_t inVoice, uint8_t inChannel)
    {
        if (inVoice >= V)
            return;
        voiceSounding[inVoice] = false;
        if (mpeOn)
            channelVoices[inChannel & 0x0F].Remove(static_cast<uint8_t>(inVoice));
    }

    // MPE pressure of a channel, applied at once.
    void SetChannelPressure(uint8_t inChannel, float inValue)
    {
        const uint32_t c = inChannel & 0x0F;
        pressure[c].ResetTo(inValue);
        const float touch = Unit(inValue + globalAftertouch.current);
        for (const uint8_t w : channelVoices[c])
            SetVoiceAftertouch(w, touch);
    }

    // A straight ramp to inValue over the ramp time, whatever the distance.
    static void RampTo(dsp::SmootherSRL& ioSmoother, float inValue)
    {
        ioSmoother.target = inValue;
        ioSmoother.range = std::fabs(inValue - ioSmoother.current);
        ioSmoother.UpdateCoefficients();
    }

    // Once per block over the sounding voices.
    void UpdateSmoothers(std::span<const uint32_t> inActive)
    {
        if (!mpeOn && !aftertouchGlobal)
        {
            for (const uint32_t v : inActive)
            {
                if (v < V && Tick(pressure[v]))
                    SetVoiceAftertouch(v, pressure[v].current);
            }
        }
        const bool touchMoved = Tick(globalAftertouch);
        if (touchMoved && !mpeOn && aftertouchGlobal)
            SetGlobalAftertouch(globalAftertouch.current);
        const bool bendMoved = Tick(globalBend);
        if (mpeOn)
        {
            for (uint32_t c = 0; c < kNumMidiChannels; ++c)
            {
                const ChannelVoiceList& list = channelVoices[c];
                if (Tick(pressure[c]) || touchMoved)
                {
                    const float touch = Unit(globalAftertouch.current + pressure[c].current);
                    for (const uint8_t w : list)
                        SetVoiceAftertouch(w, touch);
                }
                if (Tick(slide[c]))
                {
                    const float brightness = Unit(slide[c].current + globalBrightness);
                    for (const uint8_t w : list)
                        SetVoiceSlide(w, brightness);
                }
                if (Tick(channelBend[c]) || bendMoved)
                {
                    const float bend = channelBend[c].current + globalBend.current;
                    for (const uint8_t w : list)
                        voiceBend[w] = bend;
                }
            }
        }
        else
        {
            for (const uint32_t v : inActive)
            {
                if (v < V)
                    voiceBend[v] = globalBend.current;
            }
        }
    }

    // One block's expression parameters, in the order the owner feeds them.
    void ApplyInput(const ExpressionInput& inInput)
    {
        if (inInput.mpeEnabled.changed)
        {
            const bool on = inInput.mpeEnabled.value > 0.5f;
            if (on != mpeOn)
            {
                // Under the old state: switching on keeps the channel smoothers, off zeroes them.
                Reset();
                mpeOn = on;
                if (on)
                {
                    aftertouchGlobal = false;
                    SetAftertouchMono(false);
                }
            }
        }
        if (inInput.aftertouch.changed)
        {
            RampTo(globalAftertouch, inInput.aftertouch.value);
            if (!mpeOn)
            {
                aftertouchGlobal = true;
                SetAftertouchMono(true);
            }
        }
        if (inInput.globalBend.changed)
            RampTo(globalBend, inInput.globalBend.value);
        if (!mpeOn)
            return;
        for (uint32_t c = 0; c < kNumMidiChannels; ++c)
        {
            if (inInput.channelBend[c].changed)
                RampTo(channelBend[c], inInput.mpePitchRange * inInput.channelBend[c].value);
            if (inInput.channelPressure[c].changed)
                SetChannelPressure(static_cast<uint8_t>(c), inInput.channelPressure[c].value);
            if (inInput.channelBrightness[c].changed)
                RampTo(slide[c], inInput.channelBrightness[c].value);
        }
        if (inInput.globalBrightness.changed)
        {
            globalBrightness = inInput.globalBrightness.value;
            for (uint32_t c = 0; c < kNumMidiChannels; ++c)
            {
                const float brightness = Unit(globalBrightness + slide[c].current);
                for (const uint8_t w : channelVoices[c])
                    SetVoiceSlide(w, brightness);
            }
        }
    }

    // A polyphonic-aftertouch event; ignored with MPE on, where pressure comes per channel.
    void ApplyPolyAftertouch(uint8_t inNote, uint8_t inChannel, uint8_t inPressure)
    {
        if (mpeOn)
            return;
        aftertouchGlobal = false;
        SetAftertouchMono(false);
        scratchVoices.Clear();
        CollectVoicesForNote(inNote, inChannel & 0x0F, scratchVoices);
        for (const uint32_t w : scratchVoices)
        {
            if (w < V)
                RampTo(pressure[w], static_cast<float>(inPressure) / 127.0f);
        }
    }

    // Every polyphonic-aftertouch event (status 0xA) of a block's list, in order.
    void ApplyPolyAftertouchEvents(const Processor::MidiEventQueue& inEvents)
    {
        const uint32_t n = inEvents.Size();
        for (uint32_t i = 0; i < n; ++i)
        {
            const Processor::EngineMidiEvent& event = inEvents.events[i];
            if ((event.status >> 4) == 0xA)
                ApplyPolyAftertouch(event.data1, event.status & 0x0F, event.data2);
        }
    }

    std::array<ChannelVoiceList, kNumMidiChannels> channelVoices{};
    bool mpeOn = false;
    std::array<bool, V> voiceSounding{};
    dsp::SmootherSRL globalAftertouch{kExpressionRampTime};
    std::array<IndexedSmoother, kNumMidiChannels> pressure;
    bool aftertouchGlobal = true;
    float globalBrightness = 0.0f;
    std::array<IndexedSmoother, kNumMidiChannels> slide;
    dsp::SmootherSRL globalBend{kExpressionRampTime};
    std::array<dsp::SmootherSRL, kNumMidiChannels> channelBend;
    std::array<float, V> voiceBend{};
    VoiceIndexList scratchVoices;

private:
    static float Unit(float inValue) { return std::clamp(inValue, 0.0f, 1.0f); }

    // One tick; answers whether the smoother was still moving before it.
    static bool Tick(dsp::SmootherSRL& ioSmoother)
    {
        const bool moved = ioSmoother.current != ioSmoother.target;
        ioSmoother.NextValue();
        return moved;
    }

    template <typename F> void ForEachSmoother(F&& inFunction)
    {
        inFunction(globalAftertouch);
        inFunction(globalBend);
        for (uint32_t c = 0; c < kNumMidiChannels; ++c)
        {
            inFunction(pressure[c]);
            inFunction(slide[c]);
            inFunction(channelBend[c]);
        }
    }
};

// Feeds one block's expression parameters and keeps the voice manager's note-off matching in
// step with MPE: with MPE every finger has a channel of its own, so a note-off must release
// only the voice of its own channel.
template <uint32_t V, typename TVoiceManager>
void ApplyExpressionInput(IAftertouchAndMPEManager<V>& ioExpression, TVoiceManager& ioVoices,
                          const ExpressionInput& inInput)
{
    ioExpression.ApplyInput(inInput);
    ioVoices.ignoreChannel = !ioExpression.mpeOn;
}
} // namespace Talvesk::engine
