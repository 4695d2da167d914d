#include "wrapperlib/src/VST3/PluginStateChunk.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "wrapperlib/src/VST3/Vst2StateChunk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

namespace Talvesk::WrapperLib
{
using JuceTalveskLib::PresetData;
using Steinberg::IBStream;

namespace
{
constexpr size_t kReadSlice = size_t{1} << 16;

enum class StreamRead
{
    eWhole,
    eShort,
    eTooLarge,
};

// Appends up to inWanted (at most one slice) bytes from one read call, read into ioSlice. The
// buffer grows with what arrives, by doubling but never past inLimit (a vector reserves exactly
// what it is asked for), so a stream that claims more than it has costs only what it gave.
// False on a refusal or an error; outGot holds the bytes taken.
bool ReadSlice(IBStream& inStream, std::vector<char>& ioSlice, std::vector<char>& ioBytes,
               size_t inWanted, size_t inLimit, size_t& outGot)
{
    Steinberg::int32 got = 0;
    const Steinberg::tresult result =
        inStream.read(ioSlice.data(), static_cast<Steinberg::int32>(inWanted), &got);
    // A stream may claim more than it was asked for; only what was asked counts.
    outGot = got > 0 ? std::min(static_cast<size_t>(got), inWanted) : 0;
    const size_t needed = ioBytes.size() + outGot;
    if (needed > ioBytes.capacity())
        ioBytes.reserve(std::min(std::max(needed, ioBytes.capacity() * 2), inLimit));
    ioBytes.insert(ioBytes.end(), ioSlice.begin(),
                   ioSlice.begin() + static_cast<std::ptrdiff_t>(outGot));
    return result == Steinberg::kResultOk;
}

// The bytes from the current position to the end. A read may return fewer bytes than asked,
// so reading goes on until the size is reached (or, without a size, until a read gives no
// bytes). At most kMaxStateChunkBytes: a larger claim is refused before anything is read, and
// a stream without a size is refused once it gives a byte more. While the buffer grows its old
// and new storage live together for a moment: the peak is 1.5 times the bytes read.
StreamRead ReadRemaining(IBStream& inStream, std::vector<char>& outBytes)
{
    outBytes.clear();
    std::vector<char> slice(kReadSlice);
    Steinberg::int64 start = 0;
    Steinberg::int64 end = 0;
    const bool sized =
        inStream.tell(&start) == Steinberg::kResultOk &&
        inStream.seek(0, IBStream::kIBSeekEnd, &end) == Steinberg::kResultOk &&
        inStream.seek(start, IBStream::kIBSeekSet, nullptr) == Steinberg::kResultOk && end >= start;
    if (sized)
    {
        const Steinberg::int64 claimed = end - start;
        if (static_cast<uint64_t>(claimed) > kMaxStateChunkBytes)
            return StreamRead::eTooLarge;
        const size_t size = static_cast<size_t>(claimed);
        while (outBytes.size() < size)
        {
            size_t got = 0;
            const bool ok = ReadSlice(inStream, slice, outBytes,
                                      std::min(kReadSlice, size - outBytes.size()), size, got);
            if (!ok || got == 0)
                return StreamRead::eShort;
        }
        return StreamRead::eWhole;
    }
    // A stream that cannot tell its size is read until it runs dry.
    for (;;)
    {
        size_t got = 0;
        bool ok = false;
        if (outBytes.size() < kMaxStateChunkBytes)
        {
            ok = ReadSlice(inStream, slice, outBytes,
                           std::min(kReadSlice, kMaxStateChunkBytes - outBytes.size()),
                           kMaxStateChunkBytes, got);
        }
        else
        {
            // Full: one byte more tells a stream of exactly the cap from a longer one.
            char probe = 0;
            Steinberg::int32 probed = 0;
            ok = inStream.read(&probe, 1, &probed) == Steinberg::kResultOk;
            if (probed > 0)
                return StreamRead::eTooLarge;
        }
        // Some streams end with a refusal and no bytes; a refusal with bytes is an error.
        if (got == 0)
            return StreamRead::eWhole;
        if (!ok)
            return StreamRead::eShort;
    }
}

bool ParseArchive(std::string_view inBytes, PresetData& outRecord, bool inLogFailure = true)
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
        if (inLogFailure)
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
    std::vector<char> bytes;
    switch (ReadRemaining(*inStream, bytes))
    {
    case StreamRead::eWhole:
        break;
    case StreamRead::eShort:
        TLOG("preset", eLogError, "error while reading in IBstream");
        return StateReadStatus::ShortRead;
    case StreamRead::eTooLarge:
        TLOG("preset", eLogError,
             "state in IBstream larger than " << (kMaxStateChunkBytes >> 20) << " MiB: refused");
        return StateReadStatus::TooLarge;
    }
    return Parse(std::string_view(bytes.data(), bytes.size()), outRecord);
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

    // The only signature, or the second of several: a host that wraps our chunk in an archive
    // of its own repeats the signature, also at the very start of the stream. A second one that
    // does not begin an archive is text inside ours (a name, a comment), so ours is read.
    const size_t first = inBytes.find(kStateArchiveSignature);
    if (first == std::string_view::npos)
    {
        TLOG("preset", eLogError, "No VST3 State found in IBstream");
        return StateReadStatus::NoSignature;
    }
    const size_t second = inBytes.find(kStateArchiveSignature, first + 1);
    if (second != std::string_view::npos && ParseArchive(inBytes.substr(second), outRecord, false))
        return StateReadStatus::Read;
    return ParseArchive(inBytes.substr(first), outRecord) ? StateReadStatus::Read
                                                          : StateReadStatus::Corrupt;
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
    case StateReadStatus::TooLarge:
        return "larger than a state chunk may be";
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
