// Import of a standard MIDI file into the free piano roll: note-ons with their matching
// note-offs become notes in beats, moved by whole octaves into the visible rows when they lie
// outside. Only files timed in ticks per quarter note make beats: SMPTE timing and a zero
// division are refused as invalid.
#include <algorithm>

#include <juce_audio_basics/juce_audio_basics.h>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using Roll = FreePianoRoll<1024>;

// Every refusal returns before the edit step opens, so a missing, unreadable or invalid file
// leaves the notes already in the roll as they were. After that point the old list is emptied and
// the new one is built in place, then passed to the parameter once at the very end.
void Roll::LoadMidiFile(const std::string& inPath)
{
    const std::string prefix = "An error occured when trying to open the file " + inPath;
    const juce::String path = juce::String::fromUTF8(inPath.c_str());
    // A relative path names nothing here: there is no folder to resolve it against.
    const juce::File file = !path.isEmpty() && juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
    // An empty or relative path became the default juce::File above, so it is reported with the
    // same message as a file that does not exist.
    if (file == juce::File() || !file.existsAsFile())
    {
        ShowLoadError(prefix + ". The file may be missing.");
        return;
    }
    std::string bytes;
    if (Platform::ReadRegularFile(file.getFullPathName().toStdString(), Platform::kMaxSettingsFileBytes,
                                  bytes) != Platform::FileReadStatus::eRead)
    {
        ShowLoadError(prefix + ". The file may be corrupted.");
        return;
    }
    // The false argument makes the stream read straight from bytes instead of copying it, so bytes
    // must stay alive and unchanged until readFrom has returned.
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    juce::MidiFile midi;
    // Passing true makes JUCE pair each note-on with its note-off. Without it noteOffObject would
    // be null throughout and the loop below would import nothing.
    const bool read = midi.readFrom(stream, true);
    const int32_t ticksPerQuarter = midi.getTimeFormat();
    if (!read || ticksPerQuarter <= 0)
    {
        ShowLoadError(prefix + ". The file is not a valid MIDI file.");
        return;
    }

    EditStep step(*this);
    mCommitted.mCount = 0;
    mRangeDrag = false;
    mEditActive = false;
    // Timestamps are still in ticks, so dividing by this gives beats: at 480 ticks per quarter, a
    // note from tick 960 to tick 1200 starts at 2.0 and is 0.5 long.
    const double division = static_cast<double>(ticksPerQuarter);
    const double limit = static_cast<double>(mShape.mMaxLength);
    for (int track = 0; track < midi.getNumTracks(); ++track)
    {
        const juce::MidiMessageSequence& sequence = *midi.getTrack(track);
        for (int i = 0; i < sequence.getNumEvents(); ++i)
        {
            const juce::MidiMessageSequence::MidiEventHolder& event = *sequence.getEventPointer(i);
            if (!event.message.isNoteOn() || event.noteOffObject == nullptr)
                continue;
            const double off = event.noteOffObject->message.getTimeStamp() / division;
            // Tracks are read in order, so once the list is full the notes of later tracks are the
            // ones left out. The limit applies to the note's end: with a maximum length of 32, an
            // end at 31.5 is kept and one at 32 is not.
            if (mCommitted.IsFull() || off >= limit)
                continue;
            FreeNote note;
            const double start = event.message.getTimeStamp() / division;
            note.mStart = static_cast<float>(start);
            note.mLength = static_cast<float>(off - start);
            note.mPitch = note.mRawPitch = static_cast<uint8_t>(event.message.getNoteNumber());
            note.mVelocity = event.message.getVelocity();
            note.mChannel = static_cast<uint8_t>(event.message.getChannel());
            mCommitted.Append(note);
        }
    }
    SortAndDropRemovedNotes();

    // These starting values suit an empty list: with rows 48 to 71, lo = 128 is not below the
    // bottom and hi = 0 is not above the top, so nothing is transposed.
    int32_t lo = 128;
    int32_t hi = 0;
    for (const FreeNote& note : mCommitted)
    {
        lo = std::min<int32_t>(lo, note.mRawPitch);
        hi = std::max<int32_t>(hi, note.mRawPitch);
    }
    const int32_t bottom = mShape.mMinNote;
    const int32_t top = mShape.mMinNote + mShape.mRows;
    if (lo < bottom)
    {
        if (hi <= top)
        {
            int32_t offset = 0;
            // Climbs an octave at a time while the highest note still fits, stopping once the
            // lowest is inside. With rows 48 to 71 and notes 30 to 40, offset 12 leaves lo at 42,
            // then 24 brings it to 54 and the loop ends.
            while (hi + offset + 12 < top)
            {
                offset += 12;
                if (lo + offset >= bottom)
                    break;
            }
            if (offset > 0)
                TransposeAll(offset);
        }
    }
    else if (hi >= top)
    {
        int32_t offset = 0;
        // The mirror case, held back by the lowest note: with the same rows, notes 75 to 80 move
        // by -12 to 63 to 68.
        while (lo + offset - 12 >= bottom)
        {
            offset -= 12;
            if (hi + offset < top)
                break;
        }
        if (offset < 0)
            TransposeAll(offset);
    }
    // Notes too widely spread to fit can still lie outside the rows. They get a start past the end
    // of the track, 33 for a length of 32, which no imported note can have, before the second
    // SortAndDropRemovedNotes.
    for (FreeNote& note : mCommitted)
        if (note.mRawPitch < bottom || note.mRawPitch >= top)
            note.mStart = static_cast<float>(mShape.mMaxLength + 1);
    SortAndDropRemovedNotes();
    PushNotesToParameter(mCommitted);
}

// Logging comes first, so the error is recorded even when there is no popup to show it. The popup
// is searched for by name on the first error and kept in mPopup; as long as none is found, the
// next error searches again.
void Roll::ShowLoadError(const std::string& inText)
{
    TLOG("gui", eLogError, "[FreePianoRoll] " << getName().toStdString() << ": " << inText);
    if (mPopup == nullptr)
    {
        if (mRootComponent == nullptr)
            return;
        DeclarativeUI::SmartComponent* found =
            mRootComponent->GetChild(std::string(DialogVocabulary::kMessagePopupName), true);
        // The type is checked before storing, so a component that merely shares the name is not
        // kept.
        if (dynamic_cast<IMessagePopup*>(found) == nullptr)
            return;
        mPopup = found;
    }
    auto* popup = dynamic_cast<IMessagePopup*>(mPopup.getComponent());
    if (popup == nullptr)
        return;
    popup->SetType(IMessagePopup::kError);
    popup->SetMessageTextVisible(!inText.empty());
    popup->SetMessageText(inText);
    popup->FitToMessage(inText);
    popup->Show();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
