#pragma once
// The plug-in state chunk: the current preset record as one preset text archive, nothing
// around it, with reserved entries in the record's text map for what the archive does not
// carry (modified mark, liked view, active playlist, stage view, MIDI configuration).
//
// Reading is all or nothing. A chunk is taken from a state written by our VST2 edition
// ("VstW" + "FBCh" bank), from the archive signature at its start, or, behind foreign bytes,
// from an occurrence of the signature (the second one when there are several, as a host that
// wraps our chunk inside its own repeats it). A chunk that is empty, read short, cut or corrupt
// is refused with kResultFalse and the record read into is left as it was. A stream may hand
// its bytes out in slices of any size.
#include "constants/ControllerCoreConstants.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

#include <pluginterfaces/base/ibstream.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Talvesk::WrapperLib
{
inline constexpr std::string_view kStateArchiveSignature =
    ControllerCoreConstants::kTextArchiveSignature;
// The largest state chunk read from a host's stream. Ours are well below 1 MiB; a stream that
// claims more is refused before anything is read.
inline constexpr size_t kMaxStateChunkBytes = size_t{64} << 20;
// The name and bank of a saved record whose name or bank is empty.
inline constexpr const char* kStateFallbackName = "STATE";

inline constexpr const char* kStateKeyModified = "__STATE__RESERVED__MODIFIED";
inline constexpr const char* kStateKeyLiked = "__STATE__RESERVED__LIKED";
inline constexpr const char* kStateKeyPlaylist = "__STATE__RESERVED__PL";
inline constexpr const char* kStateKeyPlaylistUuid = "__STATE__RESERVED__PL__UUID";
inline constexpr const char* kStateKeyStageView = "__STATE__RESERVED__STAGE_VIEW";
inline constexpr const char* kStateKeyMidiConfig = "__STATE__RESERVED__MIDICONFIG";

// What the controller knows about its browser and MIDI set-up when it saves.
struct StateSaveContext
{
    bool mModified = false;
    bool mLikedView = false; // browse mode 1 and the identity carries the liked mark
    std::string mPlaylistName;
    std::string mPlaylistEntryUuid; // the playlist is saved only when this is not empty
    bool mStageViewShown = false;
    std::optional<std::string> mMidiConfigXml; // absent: no entry, and an old one is removed
};

// The reserved entries taken out of a restored record, for the controller to apply.
struct StateRestoreEntries
{
    bool mMarkModified = false;
    bool mLikedView = false;
    std::optional<std::string> mPlaylistName;
    std::optional<std::string> mPlaylistEntryUuid;
    std::optional<bool> mShowStageView;
};

enum class StateReadStatus
{
    Read,
    NoStream,
    Empty,
    ShortRead,
    TooLarge,
    Vst2EmptyChunk,
    Vst2Malformed,
    NoSignature,
    Corrupt,
};

class PluginStateChunk
{
public:
    // The record to save: inValues (the current parameter values gathered over the current
    // record) with the current record's identity, name and bank "STATE" when either is empty,
    // its part lists and the reserved entries in save order.
    static JuceTalveskLib::PresetData BuildSavedRecord(const JuceTalveskLib::PresetData& inCurrent,
                                                       JuceTalveskLib::PresetData inValues,
                                                       const StateSaveContext& inContext);

    // Writes the record in one write. kResultFalse when the stream is null, refuses the write
    // or takes fewer bytes than the archive has (logged); kResultOk otherwise.
    static Steinberg::tresult Write(Steinberg::IBStream* inStream,
                                    JuceTalveskLib::PresetData& ioRecord);

    // Reads the stream from its current position to its end into outRecord, which changes only
    // when the result is Read; the post-read fix-up has then run.
    static StateReadStatus Read(Steinberg::IBStream* inStream,
                                JuceTalveskLib::PresetData& outRecord);
    // The same over bytes already in memory.
    static StateReadStatus Parse(std::string_view inBytes, JuceTalveskLib::PresetData& outRecord);

    // What setState answers: kResultOk for Read and for a call without a stream (nothing to
    // apply), kResultFalse for every refused chunk.
    static Steinberg::tresult SetStateResult(StateReadStatus inStatus);
    static const char* StatusText(StateReadStatus inStatus);

    // Removes the liked, playlist and stage-view entries, and the modified entry when
    // inHonourModified and its value is exactly "1"; the MIDI configuration stays in the record.
    static StateRestoreEntries TakeRestoreEntries(JuceTalveskLib::PresetData& ioRecord,
                                                  bool inHonourModified);
};

// The last state the host gave, between setState (any host thread) and its application on the
// message thread. Until it is applied, the host's getState must answer that state, not the
// one the controller still holds.
class ReceivedState
{
public:
    // Reads the chunk; a refused chunk changes nothing. The setState answer.
    Steinberg::tresult Receive(Steinberg::IBStream* inStream);
    // Keeps a record already read whole as the state to apply.
    void Store(JuceTalveskLib::PresetData inRecord);
    // Takes the record to apply; nothing when no state waits.
    std::optional<JuceTalveskLib::PresetData> TakePending();
    // A copy of the record waiting to be applied, for getState.
    std::optional<JuceTalveskLib::PresetData> PeekPending() const;
    // Whether a state was ever received; never cleared.
    bool WasReceived() const;

private:
    mutable std::mutex mMutex;
    std::optional<JuceTalveskLib::PresetData> mPending;
    bool mReceived = false;
};
} // namespace Talvesk::WrapperLib
