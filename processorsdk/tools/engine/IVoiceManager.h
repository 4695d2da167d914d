#pragma once
// Voice allocation over a fixed pool: which voice plays a note, when a voice is released, reused
// or stolen, and when it is finished. The owner (the instrument engine) derives from it and
// implements the sound side of starting, releasing and killing a voice; this class only keeps
// the bookkeeping, so the rules can be exercised against a recording owner.
//
// Settings fixed by the instrument: newest-note priority in mono mode, and legato hand-over when
// a voice is stolen or retriggered and between held notes in mono mode. All note events of a
// block act at its start; the owner increments stampCounter once per block before dispatching,
// so voices started in the same block count as equally old.
//
// Everything here runs on the audio thread: fixed arrays only, linear scans over the pool.
#include "processorsdk/tools/engine/FixedIndexList.h"
#include "processorsdk/tools/engine/MicrotuningClient.h"
#include "processorsdk/tools/engine/NoteInfo.h"
#include "processorsdk/tools/processor/MidiEventQueue.h"

#include <array>
#include <cstdint>

namespace Talvesk::engine
{
class IVoiceManagerBase
{
};
class Empty
{
};

struct StealCandidate
{
    uint32_t voice = 0;
    uint64_t rank = ~uint64_t{0};
};

// Added to the stamp of a voice that is still held, so that any released voice ranks lower.
inline constexpr uint64_t kHeldVoiceRankOffset = uint64_t{1} << 51;
inline constexpr uint32_t kMaxHeldNotes = 128;

template <uint32_t V, typename TVoiceInfo, uint32_t Variant>
class IVoiceManager : public IVoiceManagerBase, public Empty
{
public:
    static_assert(V >= 1 && V <= 255, "voice indices travel as bytes in the expression lists");
    static constexpr uint32_t kNumVoices = V;
    using VoiceInfo = TVoiceInfo;
    using IndexList = FixedIndexList<uint32_t, V>;

    IVoiceManager() { SetPolyphony(V); }
    virtual ~IVoiceManager() = default;

    // Stops the voice fast; it is not reused until it is found finished.
    virtual void KillVoice(uint32_t inVoice)
    {
        if (inVoice >= V)
            return;
        OnKillVoice(inVoice);
        voices[inVoice].killed = true;
    }

    // The oldest released voice, else the oldest held voice (ranked above every released one),
    // among the usable voices that are active and not killed; voice 0 when there is none.
    virtual StealCandidate FindVoiceToSteal() const
    {
        const int32_t released = FindOldest(true);
        if (released >= 0)
            return {static_cast<uint32_t>(released), voices[released].startStamp};
        const int32_t held = FindOldest(false);
        if (held >= 0)
            return {static_cast<uint32_t>(held), voices[held].startStamp + kHeldVoiceRankOffset};
        return {0, ~uint64_t{0}};
    }

    virtual uint32_t GetNumActiveVoices() const { return activeVoices.size(); }
    virtual uint32_t GetNumSoundingVoices() const
    {
        uint32_t n = 0;
        for (const uint32_t v : activeVoices)
            n += voices[v].released ? 0u : 1u;
        return n;
    }
    virtual uint32_t GetNumReleasedVoices() const
    {
        return GetNumActiveVoices() - GetNumSoundingVoices();
    }

    // Starts the voice's sound; with inLegato the voice continues from its present state.
    virtual void OnStartVoice(uint32_t inVoice, const NoteInfo& inNote, bool inLegato) = 0;
    virtual bool IsVoiceFinished(uint32_t inVoice) = 0;
    // Note-off for the voice: its envelopes enter their release.
    virtual void OnReleaseVoice(uint32_t inVoice) = 0;
    virtual TuningClient* GetTuningClient() { return nullptr; }
    virtual void OnKillVoice(uint32_t inVoice) = 0;
    virtual void OnVoiceEnded(uint32_t /*inVoice*/) {}

    // Back to no voice started; the held keys are the owner's to clear (ClearHeldNotes).
    virtual void Reset()
    {
        activeVoices.Clear();
        roundRobin = 0;
        for (VoiceInfo& voice : voices)
            voice.Clear();
    }

    virtual void NoteOn(const NoteInfo& inNote)
    {
        if (mono == 1)
            NoteOnMono(inNote);
        else
            NoteOnPoly(inNote);
    }

    virtual void NoteOnPoly(const NoteInfo& inNote)
    {
        const uint32_t usable = Usable();
        if (allocationMode == 1)
        {
            // Same key again while its voice sounds or releases: restart that voice. With MPE
            // the same note on another channel is another finger and takes a voice of its own.
            for (uint32_t v = 0; v < usable; ++v)
            {
                const VoiceInfo& voice = voices[v];
                if (voice.active && !voice.killed && PlaysNote(voice, inNote))
                {
                    StartVoiceGroup(v, inNote, true);
                    return;
                }
            }
            // The voice that last played this note, so a repeated note keeps its character.
            for (uint32_t v = 0; v < usable; ++v)
            {
                const VoiceInfo& voice = voices[v];
                if (!voice.active && voice.lastNote == inNote.note)
                {
                    --roundRobin; // the group start below advances it again
                    StartVoiceGroup(v, inNote, false);
                    return;
                }
            }
        }
        for (uint32_t i = 0; i < usable; ++i)
        {
            const uint32_t v = (roundRobin + i) % usable;
            if (!voices[v].active)
            {
                StartVoiceGroup(v, inNote, false);
                return;
            }
        }
        StealVoiceForNote(inNote);
    }

    virtual void NoteOnMono(const NoteInfo& inNote)
    {
        const VoiceInfo& first = voices[0];
        if (!first.active)
        {
            StartVoiceGroup(0, inNote, false);
        }
        else if (!first.released)
        {
            StartVoiceGroup(0, inNote, true); // newest note wins
        }
        else
        {
            // In its release: finished voices start afresh, the others are taken over.
            for (uint32_t i = 0; i < GroupSize(); ++i)
            {
                StartVoice(i, inNote, !IsVoiceFinished(i));
                ++roundRobin;
            }
        }
    }

    virtual void StealVoiceForNote(const NoteInfo& inNote)
    {
        uint32_t v = FindVoiceToSteal().voice;
        if (v + unison - 1u > V - 1u)
            v = 0;
        StartVoiceGroup(v, inNote, true);
    }

    virtual void NoteOff(const NoteInfo& inNote)
    {
        if (mono == 1)
            NoteOffMono(inNote);
        else
            NoteOffPoly(inNote);
    }

    // Releases the first group that plays the note and is still held; one group per note-off.
    virtual void NoteOffPoly(const NoteInfo& inNote)
    {
        for (uint32_t g = 0; g < V; g += unison)
        {
            const VoiceInfo& first = voices[g];
            if (!first.active || first.released || first.killed || !PlaysNote(first, inNote))
                continue;
            for (uint32_t w = g; w < GroupEnd(g); ++w)
            {
                voices[w].noteInfo.velocity = inNote.velocity;
                ReleaseVoice(w);
            }
            return;
        }
    }

    // The newest key still held takes over by legato; with no key held the voices release.
    // The held-note list decides, not the per-note counters: counters left over from poly
    // play (the same key struck twice, one note-off) would otherwise keep a mono note hanging
    // with no key to return to.
    virtual void NoteOffMono(const NoteInfo& inNote)
    {
        const VoiceInfo& first = voices[0];
        if (!first.active || first.released || !PlaysNote(first, inNote))
            return;
        if (heldCount == 0)
        {
            for (uint32_t i = 0; i < GroupSize(); ++i)
            {
                voices[i].noteInfo.velocity = inNote.velocity;
                ReleaseVoice(i);
            }
            return;
        }
        const NoteInfo newest = heldNotes[heldCount - 1];
        voices[0].noteInfo = newest;
        for (uint32_t i = 0; i < GroupSize(); ++i)
            OnStartVoice(i, newest, true);
    }

    virtual void StartVoice(uint32_t inVoice, const NoteInfo& inNote, bool inLegato)
    {
        if (inVoice >= V)
            return;
        VoiceInfo& voice = voices[inVoice];
        voice.noteInfo = inNote;
        voice.active = true;
        voice.startStamp = stampCounter;
        voice.released = false;
        voice.killed = false;
        voice.lastNote = inNote.note;
        // A legato start normally finds its voice listed already; one that is not (a voice
        // ended in the meantime) is listed too, or it would never be found finished.
        activeVoices.InsertSorted(inVoice);
        OnStartVoice(inVoice, inNote, inLegato);
    }

    virtual void StartVoiceGroup(uint32_t inVoice, const NoteInfo& inNote, bool inLegato)
    {
        const uint32_t first = inVoice - inVoice % unison;
        for (uint32_t i = first; i < GroupEnd(first); ++i)
        {
            StartVoice(i, inNote, inLegato);
            ++roundRobin;
        }
    }

    virtual void ReleaseVoice(uint32_t inVoice)
    {
        if (inVoice >= V)
            return;
        OnReleaseVoice(inVoice);
        voices[inVoice].released = true;
    }

    // Once per block after dispatch: voices whose sound has ended leave the active list.
    virtual void UpdateVoices() { UpdateVoicesOf(*this); }

    // UpdateVoices' work on ioManager as its own type: an owner whose IsVoiceFinished is final
    // asks it without a virtual call (its table and pointer are cold lines in a block).
    template <typename TOwner> static void UpdateVoicesOf(TOwner& ioManager)
    {
        auto& active = ioManager.activeVoices;
        uint32_t i = 0;
        while (i < active.size())
        {
            const uint32_t v = active[i];
            if (ioManager.IsVoiceFinished(v))
            {
                ioManager.voices[v].active = false;
                ioManager.voices[v].killed = false;
                ioManager.OnVoiceEnded(v);
                active.EraseAt(i);
            }
            else
            {
                ++i;
            }
        }
    }

    virtual void KillOldestVoices(uint32_t inCount)
    {
        for (uint32_t n = 0; n < inCount; ++n)
            KillVoice(FindVoiceToSteal().voice);
    }

    // 1 to V usable voices (others are clamped into that range); lowering it kills the voices
    // above the new count.
    void SetPolyphony(uint32_t inPolyphony)
    {
        const uint32_t p = inPolyphony < 1 ? 1u : (inPolyphony > V ? V : inPolyphony);
        // Applied every block: the same polyphony again changes nothing.
        if (p == polyphony && polyphonyVoices.size() == p)
            return;
        polyphonyVoices.Clear();
        for (uint32_t v = 0; v < p; ++v)
            polyphonyVoices.PushBack(v);
        const bool lowered = p < polyphony;
        polyphony = p;
        if (!lowered)
            return;
        for (const uint32_t v : activeVoices)
        {
            if (v >= p)
                KillVoice(v);
        }
    }

    void SetMonoMode(bool inMono)
    {
        if (!inMono && mono == 1)
        {
            for (uint32_t v = 1; v < GroupSize(); ++v)
                KillVoice(v);
        }
        else if (inMono && mono == 0)
        {
            for (const uint32_t v : activeVoices)
                KillVoice(v);
        }
        mono = inMono ? 1u : 0u;
    }

    // Voices per note, 1 to V.
    void SetUnison(uint8_t inUnison)
    {
        const uint32_t u = inUnison < 1 ? 1u : (inUnison > V ? V : inUnison);
        const uint32_t old = unison;
        // Groups of the same size kill nothing.
        if (u == old)
            return;
        if (u == 1)
        {
            for (uint32_t s = 0; s < polyphony; s += old)
            {
                for (uint32_t w = s + 1; w < GroupEnd(s); ++w)
                    KillVoice(w);
            }
            unison = 1;
        }
        else if (u != old)
        {
            for (uint32_t s = 0; s < polyphony; s += old)
            {
                if (!voices[s].active)
                    continue;
                for (uint32_t w = s + 1; w < GroupEnd(s); ++w)
                    KillVoice(w);
            }
            roundRobin = 0;
            unison = static_cast<uint8_t>(u);
        }
    }

    // The owner's part of an engine reset: forgets every held key.
    void ClearHeldNotes()
    {
        heldCount = 0;
        heldCounters.fill(0);
    }

    // Keys counted as down (the sum of heldCounters).
    uint32_t CountHeldKeys() const
    {
        uint32_t n = 0;
        for (const uint8_t c : heldCounters)
            n += c;
        return n;
    }

    // Note matching of note-offs and of the held-note list: by note number alone, or by note
    // and channel (MPE, where every finger has a channel of its own).
    bool NotesMatch(const NoteInfo& inA, const NoteInfo& inB) const
    {
        return inA.note == inB.note && (ignoreChannel || inA.channel == inB.channel);
    }

    std::array<NoteInfo, kMaxHeldNotes> heldNotes{};
    uint64_t heldCount = 0;
    std::array<uint8_t, 128> heldCounters{};
    std::array<VoiceInfo, V> voices{};
    IndexList activeVoices;
    IndexList polyphonyVoices;
    uint32_t roundRobin = 0;
    uint32_t polyphony = V;
    uint8_t unison = 1;
    uint64_t stampCounter = 1;
    uint32_t mono = 0;
    uint32_t allocationMode = 1;
    bool ignoreChannel = true;

private:
    uint32_t Usable() const { return polyphony < 1 ? 1u : polyphony; }
    uint32_t GroupSize() const { return unison < V ? unison : V; }
    uint32_t GroupEnd(uint32_t inFirst) const
    {
        const uint32_t end = inFirst + unison;
        return end < V ? end : V;
    }
    bool PlaysNote(const VoiceInfo& inVoice, const NoteInfo& inNote) const
    {
        return NotesMatch(inVoice.noteInfo, inNote);
    }

    // Lowest stamp wins; equal stamps keep the lower index, except that a later voice of the
    // best voice's own unison group takes over (the group's last voice is the answer).
    int32_t FindOldest(bool inReleased) const
    {
        int32_t best = -1;
        for (uint32_t v = 0; v < Usable() && v < V; ++v)
        {
            const VoiceInfo& voice = voices[v];
            if (!voice.active || voice.killed || voice.released != inReleased)
                continue;
            if (best < 0 || voice.startStamp < voices[best].startStamp ||
                (unison > 1 && v / unison == static_cast<uint32_t>(best) / unison))
                best = static_cast<int32_t>(v);
        }
        return best;
    }
};

// One note event into the manager: note-ons (velocity above 0) are held and started, note-offs
// (and note-ons of velocity 0) release; every other status is ignored, as is a note number above
// 127. A note-on that the tuning master filters is dropped entirely; its note-off still goes
// through and finds nothing to release.
template <typename TManager>
void DispatchNoteEvent(TManager& ioManager, const Processor::EngineMidiEvent& inEvent)
{
    const uint8_t kind = inEvent.status >> 4;
    if ((kind != 0x8 && kind != 0x9) || inEvent.data1 > 127)
        return;
    const NoteInfo note{inEvent.data1, inEvent.data2, static_cast<uint8_t>(inEvent.status & 0x0F),
                        0};
    auto& held = ioManager.heldNotes;
    if (kind == 0x9 && note.velocity > 0)
    {
        if (const TuningClient* client = ioManager.GetTuningClient();
            client != nullptr && ShouldFilterNote(client, note.note, note.channel))
            return;
        bool alreadyHeld = false;
        for (uint64_t i = 0; i < ioManager.heldCount; ++i)
            alreadyHeld = alreadyHeld || ioManager.NotesMatch(held[i], note);
        if (!alreadyHeld && ioManager.heldCount < held.size())
            held[ioManager.heldCount++] = note;
        uint8_t& counter = ioManager.heldCounters[note.note];
        if (!(ioManager.mono == 1 && counter != 0) && counter < 255)
            ++counter;
        ioManager.NoteOn(note);
        return;
    }
    uint8_t& counter = ioManager.heldCounters[note.note];
    if (counter != 0)
        --counter;
    for (uint64_t i = 0; i < ioManager.heldCount; ++i)
    {
        if (!ioManager.NotesMatch(held[i], note))
            continue;
        for (uint64_t j = i + 1; j < ioManager.heldCount; ++j)
            held[j - 1] = held[j];
        --ioManager.heldCount;
        break;
    }
    ioManager.NoteOff(note);
}

// Every note event (types 1 and 2) of a block's list, in order.
template <typename TManager>
void DispatchNoteEvents(TManager& ioManager, const Processor::MidiEventQueue& inEvents)
{
    const uint32_t n = inEvents.Size();
    for (uint32_t i = 0; i < n; ++i)
    {
        const Processor::EngineMidiEvent& event = inEvents.events[i];
        if (event.type == 1 || event.type == 2)
            DispatchNoteEvent(ioManager, event);
    }
}
} // namespace Talvesk::engine
