#include "wrapperlib/src/VST3/PluginStateChunk.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "wrapperlib/src/VST3/Vst2StateChunk.h"

#include <exception>
#include <limits>

namespace Talvesk::WrapperLib
{
using JuceTalveskLib::PresetData;
using Steinberg::IBStream;

namespace
{
constexpr Steinberg::int32 kReadPiece = 1 << 16;

// The bytes from the current position to the end. False when the stream gives fewer bytes
// than its size announced or reports an error.
bool ReadRemaining(IBStream& inStream, std::string& outBytes)
{
    Steinberg::int64 start = 0;
    Steinberg::int64 end = 0;
    const bool sized =
        inStream.tell(&start) == Steinberg::kResultOk &&
        inStream.seek(0, IBStream::kIBSeekEnd, &end) == Steinberg::kResultOk &&
        inStream.seek(start, IBStream::kIBSeekSet, nullptr) == Steinberg::kResultOk && end >= start;
    if (sized)
    {
        const Steinberg::int64 size = end - start;
        if (size > std::numeric_limits<Steinberg::int32>::max())
            return false;
        outBytes.resize(static_cast<size_t>(size));
        Steinberg::int32 got = 0;
        if (size > 0 && (inStream.read(outBytes.data(), static_cast<Steinberg::int32>(size),
                                       &got) != Steinberg::kResultOk ||
                         got != size))
        {
            outBytes.resize(static_cast<size_t>(got > 0 ? got : 0));
            return false;
        }
        return true;
    }
    // A stream that cannot tell its size is read until it runs dry.
    outBytes.clear();
    std::string piece(kReadPiece, '\0');
    for (;;)
    {
        Steinberg::int32 got = 0;
        const Steinberg::tresult result = inStream.read(piece.data(), kReadPiece, &got);
        if (got > 0)
            outBytes.append(piece, 0, static_cast<size_t>(got));
        // Some streams end with a refusal and no bytes; a refusal after part of a piece is
        // an error.
        if (got < kReadPiece)
            return result == Steinberg::kResultOk || got == 0;
        if (result != Steinberg::kResultOk)
            return false;
    }
}

bool ParseArchive(std::string_view inBytes, PresetData& outRecord)
{
    try
    {
        PresetData record;
        JuceTalveskLib::ReadPresetArchive(inBytes, record);
        record.MigrateAfterRead();
        outRecord = std::move(record);
        return true;
    }
    catch (const std::exception& e)
    {
        TLOG("state", eLogWarning, "state chunk does not parse: " << e.what());
    }
    return false;
}

bool RemoveText(PresetData& ioRecord, const char* inKey, std::optional<std::string>* outValue)
{
    const auto found = ioRecord.mTextValues.find(inKey);
    if (found == ioRecord.mTextValues.end())
        return false;
    if (outValue != nullptr)
        *outValue = found->second;
    ioRecord.mTextValues.erase(found);
    return true;
}
} // namespace

PresetData PluginStateChunk::BuildSavedRecord(const PresetData& inCurrent, PresetData inValues,
                                              const StateSaveContext& inContext)
{
    PresetData record = std::move(inValues);
    record.mId = inCurrent.mId;
    if (record.mId.mName.empty() || record.mId.mPack.empty())
    {
        record.mId.mName = kStateFallbackName;
        record.mId.mPack = kStateFallbackName;
    }
    record.mPartIds = inCurrent.mPartIds;
    record.mPartChildIds = inCurrent.mPartChildIds;

    auto& texts = record.mTextValues;
    texts[kStateKeyModified] = inContext.mModified ? "1" : "0";
    if (inContext.mLikedView)
        texts[kStateKeyLiked] = "1";
    if (!inContext.mPlaylistEntryUuid.empty())
    {
        texts[kStateKeyPlaylist] = inContext.mPlaylistName;
        texts[kStateKeyPlaylistUuid] = inContext.mPlaylistEntryUuid;
    }
    if (inContext.mStageViewShown)
        texts[kStateKeyStageView] = "1";
    if (inContext.mMidiConfigXml)
        texts[kStateKeyMidiConfig] = *inContext.mMidiConfigXml;
    else
        texts.erase(kStateKeyMidiConfig);
    return record;
}

Steinberg::tresult PluginStateChunk::Write(IBStream* inStream, PresetData& ioRecord)
{
    if (inStream == nullptr)
        return Steinberg::kResultFalse;
    std::string text;
    try
    {
        text = JuceTalveskLib::WritePresetArchive(ioRecord);
    }
    catch (const std::exception& e)
    {
        TLOG("preset", eLogError, "state archive not written: " << e.what());
        return Steinberg::kResultFalse;
    }
    if (text.size() > static_cast<size_t>(std::numeric_limits<Steinberg::int32>::max()))
        return Steinberg::kResultFalse;
    Steinberg::int32 written = 0;
    const Steinberg::tresult result =
        inStream->write(text.data(), static_cast<Steinberg::int32>(text.size()), &written);
    if (result != Steinberg::kResultOk || written != static_cast<Steinberg::int32>(text.size()))
    {
        TLOG("preset", eLogError, "error while writing in IBstream");
        return Steinberg::kResultFalse;
    }
    return Steinberg::kResultOk;
}

StateReadStatus PluginStateChunk::Read(IBStream* inStream, PresetData& outRecord)
{
    if (inStream == nullptr)
    {
        TLOG_AT("state", eLogNotice, "Empty component state");
        return StateReadStatus::NoStream;
    }
    std::string bytes;
    if (!ReadRemaining(*inStream, bytes))
    {
        TLOG("preset", eLogError, "error while reading in IBstream");
        return StateReadStatus::ShortRead;
    }
    return Parse(bytes, outRecord);
}

StateReadStatus PluginStateChunk::Parse(std::string_view inBytes, PresetData& outRecord)
{
    if (inBytes.empty())
    {
        TLOG_AT("state", eLogNotice, "Size null");
        return StateReadStatus::Empty;
    }

    std::string_view chunk;
    switch (ExtractVst2Chunk(inBytes, chunk))
    {
    case Vst2ChunkStatus::Chunk:
        if (chunk.empty())
            return StateReadStatus::Vst2EmptyChunk;
        return ParseArchive(chunk, outRecord) ? StateReadStatus::Read : StateReadStatus::Corrupt;
    case Vst2ChunkStatus::Malformed:
        return StateReadStatus::Vst2Malformed;
    case Vst2ChunkStatus::NotVst2:
        break;
    }

    if (!inBytes.starts_with(kStateArchiveSignature))
    {
        const size_t first = inBytes.find(kStateArchiveSignature);
        if (first == std::string_view::npos)
        {
            TLOG("preset", eLogError, "No VST3 State found in IBstream");
            return StateReadStatus::NoSignature;
        }
        const size_t second = inBytes.find(kStateArchiveSignature, first + 1);
        inBytes.remove_prefix(second == std::string_view::npos ? first : second);
    }
    return ParseArchive(inBytes, outRecord) ? StateReadStatus::Read : StateReadStatus::Corrupt;
}

Steinberg::tresult PluginStateChunk::SetStateResult(StateReadStatus inStatus)
{
    return inStatus == StateReadStatus::Read || inStatus == StateReadStatus::NoStream
               ? Steinberg::kResultOk
               : Steinberg::kResultFalse;
}

const char* PluginStateChunk::StatusText(StateReadStatus inStatus)
{
    switch (inStatus)
    {
    case StateReadStatus::Read:
        return "read";
    case StateReadStatus::NoStream:
        return "no stream";
    case StateReadStatus::Empty:
        return "empty chunk";
    case StateReadStatus::ShortRead:
        return "short read";
    case StateReadStatus::Vst2EmptyChunk:
        return "empty chunk in a VST2 bank";
    case StateReadStatus::Vst2Malformed:
        return "malformed VST2 bank";
    case StateReadStatus::NoSignature:
        return "no archive signature";
    case StateReadStatus::Corrupt:
        return "corrupt archive";
    }
    return "unknown";
}

StateRestoreEntries PluginStateChunk::TakeRestoreEntries(PresetData& ioRecord,
                                                         bool inHonourModified)
{
    StateRestoreEntries entries;
    entries.mLikedView = RemoveText(ioRecord, kStateKeyLiked, nullptr);
    std::optional<std::string> name;
    std::optional<std::string> uuid;
    RemoveText(ioRecord, kStateKeyPlaylist, &name);
    RemoveText(ioRecord, kStateKeyPlaylistUuid, &uuid);
    if (name)
    {
        entries.mPlaylistName = std::move(name);
        entries.mPlaylistEntryUuid = uuid.value_or(std::string());
    }
    std::optional<std::string> stage;
    if (RemoveText(ioRecord, kStateKeyStageView, &stage))
        entries.mShowStageView = *stage == "1";

    const auto modified = ioRecord.mTextValues.find(kStateKeyModified);
    if (inHonourModified && modified != ioRecord.mTextValues.end() && modified->second == "1")
    {
        ioRecord.mTextValues.erase(modified);
        entries.mMarkModified = true;
    }
    return entries;
}

Steinberg::tresult ReceivedState::Receive(IBStream* inStream)
{
    PresetData record;
    const StateReadStatus status = PluginStateChunk::Read(inStream, record);
    if (status != StateReadStatus::Read)
    {
        if (status != StateReadStatus::NoStream)
            TLOG("state", eLogWarning,
                 "setState error: " << PluginStateChunk::StatusText(status) << ", state kept");
        return PluginStateChunk::SetStateResult(status);
    }
    TLOG("state", eLogInfo,
         "[setState] Bank:" << record.mId.mPack << " Preset:" << record.mId.mName);
    const std::lock_guard lock(mMutex);
    mPending = std::move(record);
    mReceived = true;
    return Steinberg::kResultOk;
}

void ReceivedState::Store(PresetData inRecord)
{
    const std::lock_guard lock(mMutex);
    mPending = std::move(inRecord);
    mReceived = true;
}

std::optional<PresetData> ReceivedState::TakePending()
{
    const std::lock_guard lock(mMutex);
    std::optional<PresetData> pending = std::move(mPending);
    mPending.reset();
    return pending;
}

std::optional<PresetData> ReceivedState::PeekPending() const
{
    const std::lock_guard lock(mMutex);
    return mPending;
}

bool ReceivedState::WasReceived() const
{
    const std::lock_guard lock(mMutex);
    return mReceived;
}
} // namespace Talvesk::WrapperLib
