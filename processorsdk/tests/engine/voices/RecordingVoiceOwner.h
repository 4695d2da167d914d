#pragma once
// A voice manager owner that plays no sound but keeps what a voice would do: a gate opened by a
// start and closed by a release, a release tail of a few blocks, and a log of every call the
// manager makes ("S<v>:<note>" start, "L<v>:<note>" legato start, "R<v>" release, "K<v>" kill,
// "E<v>" end). Blocks follow the engine's order: stamp, dispatch, UpdateVoices, render.
#include "processorsdk/tools/engine/IVoiceManager.h"
#include "processorsdk/tools/engine/NoteInfo.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::engine::Test
{
using VoiceManager16 = IVoiceManager<16, VoiceInfoT<NoteInfo>, 0>;

class RecordingVoiceOwner : public VoiceManager16
{
public:
    struct Sound
    {
        bool gate = false;
        uint32_t tail = 0; // blocks of release left
        bool Sounding() const { return gate || tail > 0; }
    };

    void OnStartVoice(uint32_t inVoice, const NoteInfo& inNote, bool inLegato) override
    {
        sound[inVoice].gate = true;
        sound[inVoice].tail = 0;
        Log((inLegato ? "L" : "S") + std::to_string(inVoice) + ":" + std::to_string(inNote.note));
    }
    bool IsVoiceFinished(uint32_t inVoice) override { return !sound[inVoice].Sounding(); }
    void OnReleaseVoice(uint32_t inVoice) override
    {
        sound[inVoice].gate = false;
        sound[inVoice].tail = releaseBlocks[inVoice];
        Log("R" + std::to_string(inVoice));
    }
    void OnKillVoice(uint32_t inVoice) override
    {
        sound[inVoice] = Sound{};
        Log("K" + std::to_string(inVoice));
    }
    void OnVoiceEnded(uint32_t inVoice) override { Log("E" + std::to_string(inVoice)); }
    TuningClient* GetTuningClient() override { return tuningClient; }

    // One block: the events in order, then the manager's end-of-dispatch update, then the
    // release tails advance as the voices render.
    void Block(const std::vector<Processor::EngineMidiEvent>& inEvents)
    {
        ++stampCounter;
        for (const Processor::EngineMidiEvent& event : inEvents)
            DispatchNoteEvent(*this, event);
        UpdateVoices();
        RenderTails();
    }
    void RenderTails()
    {
        for (Sound& s : sound)
        {
            if (!s.gate && s.tail > 0)
                --s.tail;
        }
    }

    // The log since the last call, space-separated.
    std::string TakeLog()
    {
        std::string text;
        for (const std::string& line : log)
            text += (text.empty() ? "" : " ") + line;
        log.clear();
        return text;
    }

    bool AnySounding() const
    {
        for (const Sound& s : sound)
        {
            if (s.Sounding())
                return true;
        }
        return false;
    }

    void SetReleaseBlocks(uint32_t inBlocks) { releaseBlocks.fill(inBlocks); }

    std::array<Sound, 16> sound{};
    std::array<uint32_t, 16> releaseBlocks{};
    std::vector<std::string> log;
    TuningClient* tuningClient = nullptr;

private:
    void Log(std::string inLine) { log.push_back(std::move(inLine)); }
};

inline Processor::EngineMidiEvent NoteEvent(uint8_t inStatus, uint8_t inNote, uint8_t inVelocity)
{
    Processor::EngineMidiEvent event;
    event.type = Processor::kMidiEventChannelMessage;
    event.status = inStatus;
    event.data1 = inNote;
    event.data2 = inVelocity;
    return event;
}
inline Processor::EngineMidiEvent NoteOnEvent(uint8_t inNote, uint8_t inChannel = 0,
                                              uint8_t inVelocity = 100)
{
    return NoteEvent(static_cast<uint8_t>(0x90 | inChannel), inNote, inVelocity);
}
inline Processor::EngineMidiEvent NoteOffEvent(uint8_t inNote, uint8_t inChannel = 0,
                                               uint8_t inVelocity = 64)
{
    return NoteEvent(static_cast<uint8_t>(0x80 | inChannel), inNote, inVelocity);
}
} // namespace Talvesk::engine::Test
