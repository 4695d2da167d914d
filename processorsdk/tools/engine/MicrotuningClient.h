#pragma once
// The engine's side of microtuning: one tuning client per engine instance asks the tuning
// master (through the optional client library) whether a note is to be ignored and how far it
// is retuned. Without the library, or without a master, every note plays in 12-tone equal
// temperament with note 69 at 440 Hz and no note is filtered.
//
// CreateTuningClient and DeleteTuningClient run on the engine's set-up path (they may load the
// library and allocate); the queries run on the audio thread and never allocate or lock.
#include <cstdint>

namespace Talvesk::engine
{
struct TuningClient;

// Binds the client library on first use, registers with the master side. Never null.
TuningClient* CreateTuningClient();
// Deregisters (when the library is bound) and frees the client; null is ignored.
void DeleteTuningClient(TuningClient* inClient);

// True when the library is bound and reports a tuning master.
bool TuningHasMaster();
// True when the master asks for the note on that channel to be ignored (per channel when the
// master tunes channels separately). False without a client, a master, or for notes outside
// 0..127; a channel outside 0..15 is asked about as a single-channel note.
bool ShouldFilterNote(const TuningClient* inClient, int32_t inNote, int32_t inChannel);
// The master's retuning of the note in semitones against 12-tone equal temperament
// (12 * log2(f / (440 * 2^((note - 69) / 12)))); 0 without a master, for notes outside 0..127,
// and for a frequency the master gives that is not a positive finite number.
double GetNoteRetuning(const TuningClient* inClient, int32_t inNote, int32_t inChannel);
} // namespace Talvesk::engine
