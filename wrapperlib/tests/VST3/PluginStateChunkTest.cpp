/*
 * Builds preset records, turns them into archive text, and feeds that text to PluginStateChunk
 * bare, behind foreign bytes, inside VST2 banks or through streams that misbehave. Parse works on
 * bytes, while Read first collects them from a stream; both report a StateReadStatus, which
 * SetStateResult turns into the answer for the host. A refused chunk must leave the caller's
 * record as it was, so the tests start from a record named "Kept" and look for that name
 * afterwards. ReceivedState sits on top and holds a state that was read until somebody takes it.
 */
#include "wrapperlib/src/VST3/PluginStateChunk.h"

#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/wrapper/SliceStream.h"
#include "testsupport/wrapper/StreamDoubles.h"

#include <gtest/gtest.h>
#include <public.sdk/source/common/memorystream.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
using JuceTalveskLib::PresetData;
using JuceTalveskLib::PresetDataId;
using Test::BigEndian;
using Test::Fill;
using Test::ShortReadStream;
using Test::ShortWriteStream;

namespace
{
// Fills every kind of field the tests look at again: identity, parameters, text and one part with
// one child. The parameter values are exact in binary, so they can be compared with == after the
// trip through text. There are three of them, a count that the refusal test relies on.
PresetData MakeRecord(const std::string& inName)
{
    PresetData record;
    record.mId.mName = inName;
    record.mId.mPack = "Leads";
    record.mId.mInstrumentId = 68;
    record.mParamValues = {{"Cutoff", 0.25f}, {"Resonance", 0.8125f}, {"Volume", 1.0f}};
    record.mTextValues = {{"Comment", "warm"}};
    record.mPartIds = {PresetDataId("Part A", "Pads")};
    record.mPartChildIds = {{PresetDataId("Child", "Keys")}};
    return record;
}

// Text in the archive is preceded by its length, so "Glass Lead" appears as "10 Glass Lead". The
// corruption cases below change such lengths by position.
std::string Archive(const std::string& inName)
{
    PresetData record = MakeRecord(inName);
    return JuceTalveskLib::WritePresetArchive(record);
}

// Sixteen bytes that go before a bank: the tag and three big-endian words of four bytes.
std::string VstWHeader()
{
    return "VstW" + BigEndian(8) + BigEndian(1) + BigEndian(0);
}

// A bank record of the VST2 edition: kind, version 2, id, version, program count, reserved.
std::string Bank(const std::string& inKind, uint32_t inPrograms, const std::string& inBody)
{
    // The size after "CcnK" counts what follows it, here 148 bytes of fields plus the body. It is
    // computed from the finished text, so a bank built here agrees with its own size, and a case
    // that wants a mismatch has to patch the bytes or bring a faulty body.
    const std::string rest = inKind + BigEndian(2) + BigEndian(0x4B6C7656) + BigEndian(1) +
                             BigEndian(inPrograms) + std::string(128, '\0') + inBody;
    return "CcnK" + BigEndian(static_cast<uint32_t>(rest.size())) + rest;
}

std::string ChunkBank(const std::string& inChunk)
{
    // The chunk's size stands in the four bytes right before the chunk, which ends the text. Tests
    // find it by counting back chunk.size() + 4 from the end.
    return VstWHeader() +
           Bank("FBCh", 1, BigEndian(static_cast<uint32_t>(inChunk.size())) + inChunk);
}

// A bank that lists parameters one by one and so holds no chunk to restore. Its single program
// announces one parameter and carries exactly one four-byte value, which makes it well formed but
// without a state that could be read.
std::string ParameterBank()
{
    const std::string program = "FxCk" + BigEndian(1) + BigEndian(0x4B6C7656) + BigEndian(1) +
                                BigEndian(1) + std::string(28, '\0') + BigEndian(0x3F000000);
    const std::string record = "CcnK" + BigEndian(static_cast<uint32_t>(program.size())) + program;
    return VstWHeader() + Bank("FxBk", 1, record);
}

// A stream that cannot seek to its end, read until it runs dry.
class UnsizedStream : public Steinberg::MemoryStream
{
public:
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 inPos, Steinberg::int32 inMode,
                                       Steinberg::int64* outResult) override
    {
        // Seeking to the end is the usual way to learn a stream's size. With that refused and the
        // other modes passed on, the reader has to go on until a read brings nothing.
        if (inMode == kIBSeekEnd)
            return Steinberg::kNotImplemented;
        return MemoryStream::seek(inPos, inMode, outResult);
    }
};
} // namespace

TEST(PluginStateChunk, WrittenStateReadsBackWhole)
{
    PresetData saved = MakeRecord("Glass Lead");
    // Write takes the record as it is: a reserved entry put in by the caller comes back like any
    // other text.
    saved.mTextValues["__STATE__RESERVED__MIDICONFIG"] = "<midiconfig name=\"Default\"/>";
    Steinberg::MemoryStream stream;
    ASSERT_EQ(PluginStateChunk::Write(&stream, saved), Steinberg::kResultOk);

    // Nothing surrounds the archive: it opens with the signature and library version 10.
    const std::string bytes(stream.getData(), static_cast<size_t>(stream.getSize()));
    // Looking backwards from position 0 can match at the start alone, so this checks the prefix
    // without searching the rest.
    EXPECT_EQ(bytes.rfind("22 serialization::archive 10 ", 0), 0u) << bytes.substr(0, 40);

    // Writing left the position at the end and Read starts from the current position, so the
    // stream has to be rewound first.
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    PresetData restored;
    ASSERT_EQ(PluginStateChunk::Read(&stream, restored), StateReadStatus::Read);
    EXPECT_EQ(restored.mId.mName, "Glass Lead");
    EXPECT_EQ(restored.mId.mPack, "Leads");
    EXPECT_EQ(restored.mParamValues, saved.mParamValues);
    EXPECT_EQ(restored.mTextValues.at("__STATE__RESERVED__MIDICONFIG"), "<midiconfig name=\"Default\"/>");
    ASSERT_EQ(restored.mPartIds.size(), 1u);
    EXPECT_EQ(restored.mPartIds[0].mName, "Part A");
    ASSERT_EQ(restored.mPartChildIds.size(), 1u);
    ASSERT_EQ(restored.mPartChildIds[0].size(), 1u);
    EXPECT_EQ(restored.mPartChildIds[0][0].mPack, "Keys");
}

// The saved record is put together from three sources: identity and parts from the current preset,
// parameters and text from the values just collected, and the reserved entries from the context.
// The values have no identity of their own here, so the name "Glass Lead" can come from the
// current preset alone.
TEST(PluginStateChunk, SavedRecordCarriesIdentityPartsAndReservedEntries)
{
    const PresetData current = MakeRecord("Glass Lead");
    PresetData values;
    values.mParamValues = {{"Cutoff", 0.5f}};
    values.mTextValues = {{"__STATE__RESERVED__MIDICONFIG", "<old/>"}};

    StateSaveContext context;
    context.mModified = true;
    context.mLikedView = true;
    context.mPlaylistName = "Live Set";
    context.mPlaylistEntryUuid = "6c1f-42";
    PresetData record = PluginStateChunk::BuildSavedRecord(current, values, context);
    EXPECT_EQ(record.mId.mName, "Glass Lead");
    EXPECT_EQ(record.mParamValues.at("Cutoff"), 0.5f);
    EXPECT_EQ(record.mPartIds.size(), 1u);
    EXPECT_EQ(record.mTextValues.at("__STATE__RESERVED__MODIFIED"), "1");
    EXPECT_EQ(record.mTextValues.at("__STATE__RESERVED__LIKED"), "1");
    EXPECT_EQ(record.mTextValues.at("__STATE__RESERVED__PL"), "Live Set");
    EXPECT_EQ(record.mTextValues.at("__STATE__RESERVED__PL__UUID"), "6c1f-42");
    // The context says nothing about the stage view, so the entry is left out rather than written
    // with a default.
    EXPECT_FALSE(record.mTextValues.contains("__STATE__RESERVED__STAGE_VIEW"));
    // No configuration to save removes a stale one.
    EXPECT_FALSE(record.mTextValues.contains("__STATE__RESERVED__MIDICONFIG"));

    // An empty name or bank saves both as "STATE"; a playlist without a selected entry is left
    // out.
    for (const auto& [name, pack] : {std::pair<std::string, std::string>{"", "Leads"},
                                     std::pair<std::string, std::string>{"Glass Lead", ""}})
    {
        PresetData unnamed = current;
        unnamed.mId.mName = name;
        unnamed.mId.mPack = pack;
        StateSaveContext plain;
        plain.mPlaylistName = "Live Set";
        plain.mMidiConfigXml = "<new/>";
        const PresetData saved = PluginStateChunk::BuildSavedRecord(unnamed, values, plain);
        EXPECT_EQ(saved.mId.mName, "STATE");
        EXPECT_EQ(saved.mId.mPack, "STATE");
        // The modified entry is written in both cases, as "0" or "1", whereas the liked entry is
        // missing when it is not set.
        EXPECT_EQ(saved.mTextValues.at("__STATE__RESERVED__MODIFIED"), "0");
        EXPECT_FALSE(saved.mTextValues.contains("__STATE__RESERVED__PL"));
        EXPECT_FALSE(saved.mTextValues.contains("__STATE__RESERVED__LIKED"));
        // The new configuration replaces the "<old/>" that came in with the values.
        EXPECT_EQ(saved.mTextValues.at("__STATE__RESERVED__MIDICONFIG"), "<new/>");
    }
}

TEST(PluginStateChunk, AcceptedChunkForms)
{
    struct Case
    {
        const char* mWhat;
        std::string mBytes;
        const char* mName;
    };
    const std::string chunk = Archive("Glass Lead");
    // A number in the identity's metadata that does not read (a hand-edited or imported file).
    PresetData withArtist = MakeRecord("Glass Lead");
    // The artist is just a placeholder that puts a metadata entry of known text into the archive,
    // to be swapped for the malformed one below.
    withArtist.mId.mArtist = "abcd";
    std::string malformed = JuceTalveskLib::WritePresetArchive(withArtist);
    const std::string artist = "6 Artist 4 abcd";
    // Without a match the replace below would throw on npos, so a change of the archive's layout
    // should show up here first.
    ASSERT_NE(malformed.find(artist), std::string::npos);
    // Both length prefixes are right for the new text (15 for "HardwareVersion", 4 for "v2.x"), so
    // the archive's structure stays whole and the value that is no number is the one thing wrong.
    // Such a value must not cost the user the state.
    malformed.replace(malformed.find(artist), artist.size(), "15 HardwareVersion 4 v2.x");
    // Where several archives follow each other, the second is read, not the last. A signature
    // inside a name does not count as another archive: the text appears twice in those bytes, yet
    // the one real archive is read. Each archive holds the same Resonance, so the name tells which
    // of them was taken.
    const Case cases[] = {
        {"plain archive", chunk, "Glass Lead"},
        {"metadata holding a malformed number", malformed, "Glass Lead"},
        {"a name holding the signature", Archive("22 serialization::archive 10"),
         "22 serialization::archive 10"},
        {"foreign bytes before one signature", "AAXchunk\x01\x02" + chunk, "Glass Lead"},
        {"two signatures: the second is read", "hdr " + Archive("Outer") + chunk, "Glass Lead"},
        {"two archives from the start: the second", Archive("Outer") + chunk, "Glass Lead"},
        {"three archives: the second", Archive("Outer") + chunk + Archive("Third"), "Glass Lead"},
        {"VST2 chunk bank", ChunkBank(Archive("From VST2")), "From VST2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        PresetData record;
        ASSERT_EQ(PluginStateChunk::Parse(c.mBytes, record), StateReadStatus::Read);
        EXPECT_EQ(record.mId.mName, c.mName);
        EXPECT_EQ(record.mParamValues.at("Resonance"), 0.8125f);
        EXPECT_EQ(PluginStateChunk::SetStateResult(StateReadStatus::Read), Steinberg::kResultOk);
    }
}

TEST(PluginStateChunk, RefusedChunksReportFailureAndLeaveTheRecord)
{
    struct Case
    {
        const char* mWhat;
        std::string mBytes;
        StateReadStatus mStatus;
    };
    const std::string chunk = Archive("Glass Lead");
    std::string corrupt = chunk;
    // The length stands two digits and a blank before the name. "10" becomes "99", so the string
    // claims 89 characters that belong to the fields after it.
    corrupt.replace(corrupt.find("Glass Lead") - 3, 2, "99");
    std::string badSizeBank = ChunkBank(chunk);
    // The size now claims 1 GiB, far more than the bank holds, and must be refused by comparing it
    // with the bytes at hand.
    badSizeBank.replace(badSizeBank.size() - chunk.size() - 4, 4, BigEndian(1u << 30));
    // The chunk one byte short of what its bank says it holds, and the other way round.
    std::string shortChunkBank = ChunkBank(chunk);
    // The bank's own size still covers the whole chunk, so one byte is left over behind the
    // shortened one. The sizes have to agree exactly, not just fit.
    shortChunkBank.replace(shortChunkBank.size() - chunk.size() - 4, 4,
                           BigEndian(static_cast<uint32_t>(chunk.size() - 1)));
    const std::string longBank =
        VstWHeader() +
        Bank("FBCh", 1, BigEndian(static_cast<uint32_t>(chunk.size())) + chunk + " ");
    // The same program as in ParameterBank, but without its record header, so that the cases can
    // add or cut bytes before the size is worked out.
    const std::string program = "FxCk" + BigEndian(1) + BigEndian(0x4B6C7656) + BigEndian(1) +
                                BigEndian(1) + std::string(28, '\0') + BigEndian(0x3F000000);
    // The size is taken from the altered program, so the record itself agrees with it and the
    // refusal must come from the program's contents.
    const auto programRecord = [](const std::string& inProgram)
    { return "CcnK" + BigEndian(static_cast<uint32_t>(inProgram.size())) + inProgram; };
    // The status tells where reading gave up. Without any signature it is NoSignature, but once
    // one is found, even behind foreign bytes, a broken archive is Corrupt. A sound bank around a
    // bad archive is Corrupt too, while faults in the bank's own sizes or kind are Vst2Malformed.
    // The header is 29 characters long, so the cut at 30 keeps one character of what follows; the
    // cut at 100 falls into the bank's reserved bytes.
    const Case cases[] = {
        {"empty", "", StateReadStatus::Empty},
        {"truncated", chunk.substr(0, chunk.size() / 2), StateReadStatus::Corrupt},
        {"cut after the header", chunk.substr(0, 30), StateReadStatus::Corrupt},
        {"corrupt string length", corrupt, StateReadStatus::Corrupt},
        {"foreign bytes only", "RIFF\x10 WAVEfmt data", StateReadStatus::NoSignature},
        {"foreign prefix, truncated archive", "XYZ" + chunk.substr(0, chunk.size() - 20),
         StateReadStatus::Corrupt},
        {"VST2 bank with an empty chunk", ChunkBank(""), StateReadStatus::Vst2EmptyChunk},
        {"VST2 parameter bank", ParameterBank(), StateReadStatus::Vst2EmptyChunk},
        {"VST2 header alone", VstWHeader(), StateReadStatus::Vst2Malformed},
        {"VST2 chunk size beyond the data", badSizeBank, StateReadStatus::Vst2Malformed},
        {"VST2 chunk one byte short of its bank", shortChunkBank, StateReadStatus::Vst2Malformed},
        {"VST2 bank one byte longer than its chunk", longBank, StateReadStatus::Vst2Malformed},
        {"VST2 parameter bank with a byte after its programs",
         VstWHeader() + Bank("FxBk", 1, programRecord(program) + " "),
         StateReadStatus::Vst2Malformed},
        {"VST2 program one byte longer than its parameters",
         VstWHeader() + Bank("FxBk", 1, programRecord(program + " ")),
         StateReadStatus::Vst2Malformed},
        {"VST2 program one parameter short of its count",
         VstWHeader() + Bank("FxBk", 1, programRecord(program.substr(0, program.size() - 4))),
         StateReadStatus::Vst2Malformed},
        {"VST2 bank of a foreign kind", VstWHeader() + Bank("FxCk", 0, ""),
         StateReadStatus::Vst2Malformed},
        {"VST2 bank cut short", ChunkBank(chunk).substr(0, 100), StateReadStatus::Vst2Malformed},
        {"VST2 chunk that does not parse", ChunkBank("22 serialization::archive 10 x"),
         StateReadStatus::Corrupt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        PresetData record = MakeRecord("Kept");
        // A fourth parameter that no chunk here contains. If a refused chunk had replaced the
        // values, this one would be gone and the count would not be 4.
        record.mParamValues["Kept"] = 0.5f;
        EXPECT_EQ(PluginStateChunk::Parse(c.mBytes, record), c.mStatus);
        EXPECT_EQ(PluginStateChunk::SetStateResult(c.mStatus), Steinberg::kResultFalse);
        EXPECT_EQ(record.mId.mName, "Kept");
        EXPECT_EQ(record.mParamValues.at("Kept"), 0.5f);
        EXPECT_EQ(record.mParamValues.size(), 4u);
    }
}

TEST(PluginStateChunk, StreamFailures)
{
    PresetData record = MakeRecord("Kept");
    // No stream: nothing to apply, and setState still answers ok.
    EXPECT_EQ(PluginStateChunk::Read(nullptr, record), StateReadStatus::NoStream);
    // A missing stream is the one case here in which nothing was read and the host is still told
    // ok. Writing to a missing stream, in contrast, is a failure.
    EXPECT_EQ(PluginStateChunk::SetStateResult(StateReadStatus::NoStream), Steinberg::kResultOk);
    EXPECT_EQ(PluginStateChunk::Write(nullptr, record), Steinberg::kResultFalse);

    Steinberg::MemoryStream empty;
    EXPECT_EQ(PluginStateChunk::Read(&empty, record), StateReadStatus::Empty);

    // Half of what is asked, each time: asked for the last byte, it gives none, which ends the
    // stream before its announced size.
    ShortReadStream shortRead;
    Fill(shortRead, Archive("Other"));
    EXPECT_EQ(PluginStateChunk::Read(&shortRead, record), StateReadStatus::ShortRead);
    EXPECT_EQ(record.mId.mName, "Kept");

    // A save that the stream did not take in full must be reported, or the host would keep a
    // cut-off state as a good one.
    ShortWriteStream shortWrite;
    EXPECT_EQ(PluginStateChunk::Write(&shortWrite, record), Steinberg::kResultFalse);

    // Larger than one read slice, from a stream that cannot tell its size.
    PresetData large = MakeRecord("Large");
    // With 64 KiB to a slice, 200000 characters need at least four, so the buffer has to grow
    // without a size known beforehand.
    large.mTextValues["Blob"] = std::string(200000, 'x');
    UnsizedStream unsized;
    Fill(unsized, JuceTalveskLib::WritePresetArchive(large));
    ASSERT_EQ(PluginStateChunk::Read(&unsized, record), StateReadStatus::Read);
    EXPECT_EQ(record.mTextValues.at("Blob").size(), 200000u);

    // Reading starts at the stream's position: bytes before it belong to somebody else.
    Steinberg::MemoryStream offset;
    Fill(offset, "prefix" + Archive("Positioned"));
    // The position is set to 6, the length of "prefix".
    offset.seek(6, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(PluginStateChunk::Read(&offset, record), StateReadStatus::Read);
    EXPECT_EQ(record.mId.mName, "Positioned");
}

// Hosts' streams hand out what they have in slices of any size, with or without seek and tell.
TEST(PluginStateChunk, StreamsThatReadInSlicesRestoreWhole)
{
    PresetData large = MakeRecord("Large");
    // Longer than one 64 KiB read, so that the last slice of a read is a short one.
    large.mTextValues["Blob"] = std::string(150000, 'y');
    const std::string bytes = JuceTalveskLib::WritePresetArchive(large);
    struct Case
    {
        const char* mWhat;
        // The sizes of the pieces the stream hands out; an empty list means that reads are not cut
        // up.
        std::vector<size_t> mSlices;
        bool mSeekable;
    };
    // 65536 is not a multiple of 7, so 7-byte pieces do not end evenly at a 64 KiB boundary. The
    // uneven list begins with 65535 and 1, which together make exactly 64 KiB, and then goes on
    // with short pieces. A short piece must not be taken for the end of the stream.
    const Case cases[] = {
        {"1-byte reads, seekable", {1}, true},
        {"1-byte reads, no seek or tell", {1}, false},
        {"7-byte reads, seekable", {7}, true},
        {"7-byte reads, no seek or tell", {7}, false},
        {"uneven slices, seekable", {65535, 1, 3000, 7}, true},
        {"uneven slices, no seek or tell", {65535, 1, 3000, 7}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        ::Talvesk::WrapperLib::Test::SliceStream stream(bytes, c.mSlices, c.mSeekable);
        PresetData record = MakeRecord("Kept");
        ASSERT_EQ(PluginStateChunk::Read(&stream, record), StateReadStatus::Read);
        EXPECT_EQ(record.mId.mName, "Large");
        EXPECT_EQ(record.mTextValues.at("Blob"), std::string(150000, 'y'));
        EXPECT_EQ(record.mParamValues.at("Resonance"), 0.8125f);
        // The stream was used up to its last byte, neither left early nor counted wrongly.
        EXPECT_EQ(stream.Position(), bytes.size());
    }

    // Through setState's own entry as well.
    ReceivedState received;
    ::Talvesk::WrapperLib::Test::SliceStream stream(bytes, {7}, false);
    // Receive answers with the host's result code instead of a status, and the record is found
    // through PeekPending, which leaves it waiting.
    EXPECT_EQ(received.Receive(&stream), Steinberg::kResultOk);
    ASSERT_TRUE(received.PeekPending().has_value());
    EXPECT_EQ(received.PeekPending()->mId.mName, "Large");
}

TEST(PluginStateChunk, ReadErrorsMidwayAreRefusedAndTheRecordKept)
{
    const std::string bytes = Archive("Broken Off");
    struct Case
    {
        const char* mWhat;
        std::vector<size_t> mSlices;
        bool mSeekable;
        Steinberg::tresult mFailure;
    };
    const Case cases[] = {
        {"error after half, seekable, 7-byte reads", {7}, true, Steinberg::kInternalError},
        {"error after half, no seek, 7-byte reads", {7}, false, Steinberg::kInternalError},
        {"refusal after half, seekable, whole reads", {}, true, Steinberg::kResultFalse},
        {"refusal after half, no seek, 1-byte reads", {1}, false, Steinberg::kResultFalse},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        ::Talvesk::WrapperLib::Test::SliceStream stream(bytes, c.mSlices, c.mSeekable);
        // The first half arrives normally, then reads return the failure. The half already
        // collected must not be handled as a complete state.
        stream.FailFrom(bytes.size() / 2, c.mFailure);
        PresetData record = MakeRecord("Kept");
        const StateReadStatus status = PluginStateChunk::Read(&stream, record);
        // Which status it is stays open; what counts is that it is not Read and that the host
        // hears of a failure.
        EXPECT_NE(status, StateReadStatus::Read);
        EXPECT_EQ(PluginStateChunk::SetStateResult(status), Steinberg::kResultFalse);
        EXPECT_EQ(record.mId.mName, "Kept");
        // Nothing is asked again once the stream failed.
        EXPECT_EQ(stream.Position(), bytes.size() / 2);
    }

    // A seekable stream that ends before the end it reported is a short read.
    ::Talvesk::WrapperLib::Test::SliceStream cut(bytes, {7}, true);
    // The archive arrives whole, but 100 bytes of the announced size are missing. That alone is
    // enough to refuse it, without regard to whether the part received would parse.
    cut.ClaimSize(static_cast<int64_t>(bytes.size()) + 100);
    PresetData record = MakeRecord("Kept");
    EXPECT_EQ(PluginStateChunk::Read(&cut, record), StateReadStatus::ShortRead);
    EXPECT_EQ(record.mId.mName, "Kept");
}

// A claim of more than a state chunk may hold (64 MiB) is refused before it costs memory, and a
// stream without an end is read no further than that.
TEST(PluginStateChunk, OversizedStreamsAreRefusedWithinTheCap)
{
    // 64 * 1024 * 1024 = 67108864 bytes.
    constexpr size_t kCap = size_t{64} << 20;
    const std::string bytes = Archive("Huge Claim");

    ::Talvesk::WrapperLib::Test::SliceStream claimed(bytes, {}, true);
    claimed.ClaimSize(int64_t{8} << 30);
    PresetData record = MakeRecord("Kept");
    {
        ::Talvesk::Test::ScopedHeapPeak heap;
        EXPECT_EQ(PluginStateChunk::Read(&claimed, record), StateReadStatus::TooLarge);
        if (::Talvesk::Test::AllocationCountingAvailable())
        {
            // Less than 1 MiB at the peak shows that no buffer was sized from the claimed 8 GiB,
            // nor from the cap.
            EXPECT_LT(heap.PeakBytes(), size_t{1} << 20);
        }
    }
    // The claimed size decides before any data is asked for.
    EXPECT_EQ(claimed.ReadCalls(), 0);
    EXPECT_EQ(record.mId.mName, "Kept");

    // One byte above the cap is refused; a chunk of exactly the cap is read.
    ::Talvesk::WrapperLib::Test::SliceStream above(bytes, {}, true);
    above.ClaimSize(static_cast<int64_t>(kCap) + 1);
    EXPECT_EQ(PluginStateChunk::Read(&above, record), StateReadStatus::TooLarge);
    EXPECT_EQ(above.ReadCalls(), 0);
    for (const bool seekable : {true, false})
    {
        SCOPED_TRACE(seekable ? "exactly the cap, seekable" : "exactly the cap, no seek");
        PresetData padded = MakeRecord("At The Cap");
        const std::string small = JuceTalveskLib::WritePresetArchive(padded);
        // The blob fills the archive almost to the cap. The 64 bytes kept back leave room for what
        // the new entry adds besides its text, namely its key and the lengths.
        padded.mTextValues["Blob"] = std::string(kCap - small.size() - 64, 'z');
        std::string full = JuceTalveskLib::WritePresetArchive(padded);
        ASSERT_LE(full.size(), kCap);
        // Blanks fill the remaining bytes, so the size is exactly the cap. Blanks after a complete
        // archive do not stop it from being read.
        full.resize(kCap, ' ');
        ::Talvesk::WrapperLib::Test::SliceStream atCap(std::move(full), {}, seekable);
        EXPECT_EQ(PluginStateChunk::Read(&atCap, record), StateReadStatus::Read);
        EXPECT_EQ(record.mId.mName, "At The Cap");
        // The successful read has replaced the record, and the checks in the next round and in the
        // endless streams below look for "Kept" again.
        record = MakeRecord("Kept");
    }

    // Streams that never run dry: one claiming an 8 GiB end, one that cannot tell. Reading
    // stops one byte past the cap; the buffer, growing, holds its old and new form at once at
    // most: 1.5 times the cap.
    for (const bool seekable : {true, false})
    {
        SCOPED_TRACE(seekable ? "endless, seekable to its claimed end" : "endless, no seek");
        ::Talvesk::WrapperLib::Test::SliceStream endless(bytes, {65536, 7}, seekable);
        endless.Endless();
        if (seekable)
            endless.ClaimSize(int64_t{8} << 30);
        ::Talvesk::Test::ScopedHeapPeak heap;
        EXPECT_EQ(PluginStateChunk::Read(&endless, record), StateReadStatus::TooLarge);
        if (::Talvesk::Test::AllocationCountingAvailable())
        {
            // That is 64 + 32 = 96 MiB, with 1 MiB on top for everything else that is allocated
            // meanwhile. Growth by doubling from a full buffer would go beyond it.
            EXPECT_LE(heap.PeakBytes(), kCap + kCap / 2 + (size_t{1} << 20));
        }
        // The one byte past the cap is what tells a stream that is too long from one that ends
        // exactly there, which has to be accepted.
        EXPECT_LE(endless.Position(), kCap + 1);
        EXPECT_EQ(record.mId.mName, "Kept");
    }
}

TEST(PluginStateChunk, RestoreTakesReservedEntriesOut)
{
    PresetData record = MakeRecord("Glass Lead");
    record.mTextValues["__STATE__RESERVED__MODIFIED"] = "1";
    record.mTextValues["__STATE__RESERVED__LIKED"] = "1";
    record.mTextValues["__STATE__RESERVED__PL"] = "Live Set";
    record.mTextValues["__STATE__RESERVED__PL__UUID"] = "6c1f-42";
    record.mTextValues["__STATE__RESERVED__STAGE_VIEW"] = "0";
    record.mTextValues["__STATE__RESERVED__MIDICONFIG"] = "<cfg/>";

    // Taking the entries changes the record, so this round works on a copy and the next one still
    // finds them all.
    PresetData notHonoured = record;
    // With false, the modified entry is neither acted on nor removed.
    StateRestoreEntries entries = PluginStateChunk::TakeRestoreEntries(notHonoured, false);
    EXPECT_FALSE(entries.mMarkModified);
    EXPECT_EQ(notHonoured.mTextValues.at("__STATE__RESERVED__MODIFIED"), "1");

    entries = PluginStateChunk::TakeRestoreEntries(record, true);
    EXPECT_TRUE(entries.mMarkModified);
    EXPECT_TRUE(entries.mLikedView);
    EXPECT_EQ(entries.mPlaylistName, "Live Set");
    EXPECT_EQ(entries.mPlaylistEntryUuid, "6c1f-42");
    // The stage view has three states: shown, hidden, or not mentioned. "0" gives false, while a
    // record without the entry gives an empty optional, as checked further down.
    EXPECT_EQ(entries.mShowStageView, false);
    // Only the MIDI configuration stays, for the apply step that follows.
    EXPECT_EQ(record.mTextValues.size(), 2u);
    EXPECT_EQ(record.mTextValues.at("__STATE__RESERVED__MIDICONFIG"), "<cfg/>");

    // A modified entry other than "1" stays in the record and marks nothing.
    PresetData zero = MakeRecord("Glass Lead");
    zero.mTextValues["__STATE__RESERVED__MODIFIED"] = "0";
    entries = PluginStateChunk::TakeRestoreEntries(zero, true);
    EXPECT_FALSE(entries.mMarkModified);
    EXPECT_FALSE(entries.mShowStageView.has_value());
    EXPECT_EQ(zero.mTextValues.at("__STATE__RESERVED__MODIFIED"), "0");
}

// Follows a received state through its life: Receive stores it, PeekPending shows it without using
// it up, and TakePending hands it out once. WasReceived is a separate memory that stays true after
// the state is taken, so it cannot be used to ask whether something is still waiting.
TEST(PluginStateChunk, ReceivedStateWaitsUntilApplied)
{
    ReceivedState received;
    EXPECT_FALSE(received.WasReceived());

    Steinberg::MemoryStream good;
    Fill(good, Archive("Host Project"));
    ASSERT_EQ(received.Receive(&good), Steinberg::kResultOk);
    EXPECT_TRUE(received.WasReceived());
    // Until applied, what getState saves is the received state.
    ASSERT_TRUE(received.PeekPending().has_value());
    EXPECT_EQ(received.PeekPending()->mId.mName, "Host Project");

    // A refused chunk answers false and leaves the waiting state alone.
    Steinberg::MemoryStream bad;
    // Forty characters reach past the 29 of the header, so the signature is found and the archive
    // breaks off behind it.
    Fill(bad, Archive("Broken").substr(0, 40));
    EXPECT_EQ(received.Receive(&bad), Steinberg::kResultFalse);
    // A missing stream is answered with ok, but it must not clear the waiting state either.
    EXPECT_EQ(received.Receive(nullptr), Steinberg::kResultOk);

    const auto applied = received.TakePending();
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->mId.mName, "Host Project");
    // The first call emptied the slot, so the same state cannot be applied twice.
    EXPECT_FALSE(received.TakePending().has_value());
    EXPECT_TRUE(received.WasReceived());

    // Nothing received yet: nothing to apply, and the flag stays clear.
    ReceivedState fresh;
    Steinberg::MemoryStream empty;
    // An empty stream counts as a failure, unlike a missing one, and does not mark a state as
    // received.
    EXPECT_EQ(fresh.Receive(&empty), Steinberg::kResultFalse);
    EXPECT_FALSE(fresh.WasReceived());
    EXPECT_FALSE(fresh.TakePending().has_value());
}
} // namespace Talvesk::WrapperLib
