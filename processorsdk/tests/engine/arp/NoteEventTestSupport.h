#pragma once
// Test helpers for the note generators: building a block's MIDI input, describing output
// events as short texts, and a stand-in for the voice pool that counts what still sounds.
#include "processorsdk/tools/processor/MidiEventQueue.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::engine::test
{
inline void PushNoteOn(Processor::MidiEventQueue& ioQueue, int inNote, int inVelocity = 100,
                       int inChannel = 0)
{
    ioQueue.PushChannelMessage(static_cast<uint8_t>(0x90 | inChannel), static_cast<uint8_t>(inNote),
                               static_cast<uint8_t>(inVelocity));
}
inline void PushNoteOff(Processor::MidiEventQueue& ioQueue, int inNote, int inVelocity = 0,
                        int inChannel = 0)
{
    ioQueue.PushChannelMessage(static_cast<uint8_t>(0x80 | inChannel), static_cast<uint8_t>(inNote),
                               static_cast<uint8_t>(inVelocity));
}

// "on 60 100", "off 64 0", with " ch3" for channels other than 0; other messages as
// "msg b0 1 64" (hexadecimal status).
inline std::string Describe(const Processor::EngineMidiEvent& inEvent)
{
    const int kind = inEvent.status & 0xF0;
    const int channel = inEvent.status & 0x0F;
    std::string text;
    if (kind == 0x90 && inEvent.data2 > 0)
        text = "on ";
    else if (kind == 0x80 || kind == 0x90)
        text = "off ";
    else
    {
        static const char* kHex = "0123456789abcdef";
        text = std::string("msg ") + kHex[inEvent.status >> 4] + kHex[inEvent.status & 15] + " " +
               std::to_string(inEvent.data1) + " " + std::to_string(inEvent.data2);
        return text;
    }
    text += std::to_string(inEvent.data1) + " " + std::to_string(inEvent.data2);
    if (channel != 0)
        text += " ch" + std::to_string(channel);
    return text;
}

inline std::vector<std::string> Describe(const Processor::MidiEventQueue& inQueue)
{
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < inQueue.Size(); ++i)
        texts.push_back(Describe(inQueue.events[i]));
    return texts;
}

// Stand-in for the voice pool: a note-on starts one more voice on its channel and note, a
// note-off releases every voice of that channel and note.
class SoundingNotes
{
public:
    void Apply(const Processor::MidiEventQueue& inQueue)
    {
        for (uint32_t i = 0; i < inQueue.Size(); ++i)
        {
            const Processor::EngineMidiEvent& event = inQueue.events[i];
            const int kind = event.status & 0xF0;
            const std::pair<int, int> key{event.status & 0x0F, event.data1};
            if (kind == 0x90 && event.data2 > 0)
                ++mVoices[key];
            else if (kind == 0x80 || kind == 0x90)
                mVoices.erase(key);
        }
    }
    size_t Count() const
    {
        size_t total = 0;
        for (const auto& [key, voices] : mVoices)
            total += static_cast<size_t>(voices);
        return total;
    }
    bool IsSounding(int inNote, int inChannel = 0) const
    {
        return mVoices.count({inChannel, inNote}) != 0;
    }
    std::vector<int> Notes() const
    {
        std::vector<int> notes;
        for (const auto& [key, voices] : mVoices)
            notes.push_back(key.second);
        return notes;
    }

private:
    std::map<std::pair<int, int>, int> mVoices;
};
} // namespace Talvesk::engine::test
