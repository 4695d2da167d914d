/*
 * Saves a state from one fake host as raw bytes and feeds them, whole, wrapped or damaged, to a
 * ControllerState on another. Restoring takes two steps: setState reads the chunk and posts a
 * message, and ApplyReceivedState later loads the record into the preset manager. The tests call
 * the second step themselves, then compare the manager's values and the order of entries in the
 * host's log. Between the two steps the received record is already the controller's answer to
 * getState, and a refused chunk must leave it in place. Some tests skip the stream and hand a
 * record directly to setStateFromPresetData.
 */
#include "wrapperlib/src/VST3/ControllerState.h"

#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/ControllerStateRig.h"
#include "testsupport/wrapper/StreamDoubles.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <public.sdk/source/common/memorystream.h>

#include <cmath>
#include <limits>
#include <string>

namespace Talvesk::WrapperLib::StateTest
{
namespace
{
using Steinberg::MemoryStream;
using Test::BigEndian;
using Test::Fill;
using Test::ShortReadStream;
using Test::ShortWriteStream;

// The length comes from the stream and not from a terminator, since a chunk may contain zero
// bytes.
std::string Bytes(MemoryStream& inStream)
{
    return std::string(inStream.getData(), static_cast<size_t>(inStream.getSize()));
}

// A state saved by the VST2 edition: "VstW" header, then a "CcnK" bank of type "FBCh".
std::string Vst2ChunkBank(const std::string& inChunk)
{
    // The outer header goes in front of the bank, so a reader has to step over it before it meets
    // "CcnK".
    const std::string header = "VstW" + BigEndian(8) + BigEndian(1) + BigEndian(0);
    // The bank's size field counts what follows it. With the four-byte fields of that format this
    // is 20 bytes of type and numbers, 128 reserved bytes and 4 for the chunk length, so an empty
    // chunk gives 152.
    const std::string rest = "FBCh" + BigEndian(2) + BigEndian(0x4B6C7656) + BigEndian(1) +
                             BigEndian(1) + std::string(128, '\0') +
                             BigEndian(static_cast<uint32_t>(inChunk.size())) + inChunk;
    return header + "CcnK" + BigEndian(static_cast<uint32_t>(rest.size())) + rest;
}

// Values that a decimal writer with too few digits, or a parser that rounds, would change.
const std::map<std::string, float> kAwkwardValues = {
    {"Cutoff", 0.1f},
    {"Resonance", 0.33333334f},
    {"Env Amount", 1.0e-7f},
    {"Detune", 0.99999994f},
    {"Volume", 1.0f},
    {"Glide", 0.0f},
    {"Pan", 0.123456789f},
    {"Lfo Rate", std::nextafter(0.5f, 1.0f)},
};

// Common ground for the state tests: a filled fake host and a way to turn it into chunk bytes.
class ControllerStateTest : public ::testing::Test
{
protected:
    // Sets the current record and the manager's live values alike, so a test doesn't depend on
    // which of the two a save reads. One part with one child gives the nested lists something to
    // lose. The returned record is a copy: changing it has no effect on the host until it is
    // passed to SetCurrent again.
    PresetData SavedState(FakeStateHost& ioHost, const std::string& inName,
                          const std::map<std::string, float>& inValues)
    {
        PresetData current = MakePreset(inName, "Leads", inValues);
        current.mPartIds = {PresetDataId("Part A", "Pads")};
        current.mPartChildIds = {{PresetDataId("Child", "Keys")}};
        ioHost.mManager.SetCurrent(current);
        ioHost.mManager.mParams = inValues;
        return current;
    }

    // Uses a new ControllerState for the save, so the chunk reflects the host and not a state some
    // other controller received. The check is an EXPECT because a gtest ASSERT can't be used in a
    // function that returns a value.
    std::string Save(FakeStateHost& ioHost)
    {
        MemoryStream stream;
        EXPECT_EQ(ControllerState(ioHost).getState(&stream), Steinberg::kResultOk);
        return Bytes(stream);
    }

    // Keeps JUCE's message manager alive for the length of a test.
    juce::ScopedJuceInitialiser_GUI mJuce;
};
} // namespace

TEST_F(ControllerStateTest, EverySavedParameterRoundTripsExactly)
{
    FakeStateHost saver;
    SavedState(saver, "Glass Lead", kAwkwardValues);
    // The restoring host is left unmarked, so the mark seen at the end can have come from the
    // chunk alone.
    saver.mManager.SetModified(true);
    saver.mMidiConfigXml = "<midiconfig name=\"Studio\"/>";
    const std::string chunk = Save(saver);

    FakeStateHost restorer;
    // The restorer starts with one parameter at a different value. Ending with all eight awkward
    // values therefore proves that they were read from the chunk.
    SavedState(restorer, "Init", {{"Cutoff", 0.9f}});
    ControllerState state(restorer);
    MemoryStream stream;
    Fill(stream, chunk);
    ASSERT_EQ(state.setState(&stream), Steinberg::kResultOk);
    // Only posted: nothing is applied on the host's thread.
    EXPECT_TRUE(restorer.mManager.LoadedNames().empty());
    ASSERT_EQ(restorer.GetPosted().size(), 1u);
    EXPECT_EQ(restorer.GetPosted()[0].mKind, 2);
    EXPECT_EQ(restorer.GetPosted()[0].mArgument, 2);

    // Takes the place of the posted message being handled, and performs the actual load.
    ASSERT_TRUE(state.ApplyReceivedState());
    const auto restored = restorer.mManager.Params();
    ASSERT_EQ(restored.size(), kAwkwardValues.size());
    for (const auto& [name, value] : kAwkwardValues)
    {
        ASSERT_EQ(restored.count(name), 1u) << name;
        // Bit for bit, not approximately.
        EXPECT_EQ(std::memcmp(&restored.at(name), &value, sizeof(float)), 0)
            << name << " " << restored.at(name) << " != " << value;
    }
    const PresetData& current = restorer.mManager.GetCurrentPreset();
    EXPECT_EQ(current.mId.mName, "Glass Lead");
    EXPECT_EQ(current.mId.mPack, "Leads");
    ASSERT_EQ(current.mPartIds.size(), 1u);
    EXPECT_EQ(current.mPartIds[0].mName, "Part A");
    ASSERT_EQ(current.mPartChildIds.size(), 1u);
    ASSERT_EQ(current.mPartChildIds[0].size(), 1u);
    EXPECT_EQ(current.mPartChildIds[0][0].mName, "Child");
    EXPECT_TRUE(restorer.mManager.IsModified());
    EXPECT_TRUE(restorer.Logged("RestoreMidiConfig(<midiconfig name=\"Studio\"/>)"));
    // A configuration in the chunk rules out the default one; selecting both would let the default
    // replace what was restored.
    EXPECT_FALSE(restorer.Logged("SelectDefaultMidiConfig"));
    // The mapping manager is told before and after, and applies its slot last.
    const auto log = restorer.GetLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "ApplyMappingSlot");
    EXPECT_TRUE(restorer.Logged("MappingApplying(1)"));
    EXPECT_TRUE(restorer.Logged("MappingApplying(0)"));
}

TEST_F(ControllerStateTest, GetStateAfterSetStateGivesTheNewStateBeforeAndAfterTheApply)
{
    FakeStateHost saver;
    SavedState(saver, "Received", {{"Cutoff", 0.25f}});
    const std::string chunk = Save(saver);

    FakeStateHost host;
    SavedState(host, "Old", {{"Cutoff", 0.75f}});
    ControllerState state(host);
    MemoryStream in;
    Fill(in, chunk);
    ASSERT_EQ(state.setState(&in), Steinberg::kResultOk);

    // On the first pass the manager still holds "Old" with 0.75, so the answer has to come from
    // the record waiting to be applied. On the second pass it has been loaded. The host must see
    // "Received" with 0.25 both times, because it may save right after restoring.
    for (const bool applied : {false, true})
    {
        if (applied)
        {
            ASSERT_TRUE(state.ApplyReceivedState());
        }
        MemoryStream out;
        ASSERT_EQ(state.getState(&out), Steinberg::kResultOk);
        // Writing left the position at the end; without the rewind the read would find nothing.
        out.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        PresetData answered;
        ASSERT_EQ(PluginStateChunk::Read(&out, answered), StateReadStatus::Read);
        EXPECT_EQ(answered.mId.mName, "Received") << "applied " << applied;
        EXPECT_EQ(answered.mParamValues.at("Cutoff"), 0.25f) << "applied " << applied;
    }
}

TEST_F(ControllerStateTest, RefusedChunksChangeNothingAndPostNothing)
{
    FakeStateHost saver;
    SavedState(saver, "Kept", {{"Cutoff", 0.5f}});
    const std::string good = Save(saver);
    // Finds the first parameter name so that one case can cut the chunk within it: keeping three
    // characters past this offset ends the text in "Cut".
    const size_t valuesAt = good.find("Cutoff");
    ASSERT_NE(valuesAt, std::string::npos);

    struct Case
    {
        const char* mName;
        std::string mBytes;
        bool mShortRead;
    };
    // The rows fail at different depths. Some have no signature at all, some have one followed by
    // too little data, and the corrupt count changes a single character while keeping the length.
    // The short bank ends after 40 bytes, before its chunk length is reached. The last row holds
    // intact bytes, so the stream's error is the sole reason to refuse it.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), false},
        {"cut inside the values", good.substr(0, valuesAt + 3), false},
        {"corrupt count", std::string(good).replace(good.find(" 10 ") + 4, 1, "x"), false},
        {"foreign bytes, no signature", "RIFF\x10\x00\x00\x00WAVEfmt not a state", false},
        {"foreign prefix before a corrupt archive", "HOSTDATA" + good.substr(0, good.size() / 3),
         false},
        {"empty", "", false},
        {"VST2 bank with an empty chunk", Vst2ChunkBank(""), false},
        {"VST2 bank cut short", Vst2ChunkBank(good).substr(0, 40), false},
        {"read error after half", good, true},
    };

    for (const Case& test : cases)
    {
        FakeStateHost host;
        SavedState(host, "Current", {{"Cutoff", 0.9f}});
        ControllerState state(host);
        // An earlier state that must survive the refused one.
        MemoryStream first;
        Fill(first, good);
        // Received but not applied yet, so this record is still pending when the bad chunk
        // arrives.
        ASSERT_EQ(state.setState(&first), Steinberg::kResultOk);
        // This has to empty the list of posted messages too: the accepted state just posted one,
        // and the check below wants none.
        host.ClearLog();

        ShortReadStream shortStream(Steinberg::kInternalError);
        MemoryStream plainStream;
        // Both doubles are MemoryStreams, so filling and passing them is the same for either kind
        // of row.
        MemoryStream& stream = test.mShortRead ? shortStream : plainStream;
        Fill(stream, test.mBytes);
        EXPECT_EQ(state.setState(&stream), Steinberg::kResultFalse) << test.mName;
        EXPECT_TRUE(host.GetPosted().empty()) << test.mName;

        // Applying now must give the earlier record: "Kept" with 0.5. "Current" with 0.9 would
        // mean that the refused chunk had thrown the pending state away.
        ASSERT_TRUE(state.ApplyReceivedState()) << test.mName;
        EXPECT_EQ(host.mManager.GetCurrentPreset().mId.mName, "Kept") << test.mName;
        EXPECT_EQ(host.mManager.Params().at("Cutoff"), 0.5f) << test.mName;
    }
}

TEST_F(ControllerStateTest, AcceptedChunkFormsFromOtherWriters)
{
    FakeStateHost saver;
    SavedState(saver, "Vintage", {{"Cutoff", 0.375f}});
    const std::string good = Save(saver);

    struct Case
    {
        const char* mName;
        std::string mBytes;
    };
    // The same intact chunk ends every row; what differs is the bytes before it. The reader has to
    // search for the start of the archive: behind "HOSTHEADER", for example, it begins at offset
    // 10.
    const Case cases[] = {
        {"VST2 edition bank", Vst2ChunkBank(good)},
        {"behind foreign bytes", "HOSTHEADER" + good},
        // A host that wraps our chunk repeats the signature: the second one is ours.
        {"signature twice", "xx22 serialization::archive" + good},
    };
    for (const Case& test : cases)
    {
        FakeStateHost host;
        SavedState(host, "Current", {{"Cutoff", 0.9f}});
        ControllerState state(host);
        MemoryStream stream;
        Fill(stream, test.mBytes);
        ASSERT_EQ(state.setState(&stream), Steinberg::kResultOk) << test.mName;
        ASSERT_TRUE(state.ApplyReceivedState()) << test.mName;
        EXPECT_EQ(host.mManager.GetCurrentPreset().mId.mName, "Vintage") << test.mName;
        // 0.375 has an exact binary form, so comparing with equality is sound here.
        EXPECT_EQ(host.mManager.Params().at("Cutoff"), 0.375f) << test.mName;
        EXPECT_TRUE(state.WasStateReceived());
    }
}

TEST_F(ControllerStateTest, StateCallsOutsideInitializeAnswerFalse)
{
    FakeStateHost saver;
    SavedState(saver, "Any", {{"Cutoff", 0.5f}});
    const std::string good = Save(saver);

    FakeStateHost host;
    SavedState(host, "Current", {{"Cutoff", 0.9f}});
    // Turned on so that the refusal of setComponentState below can't be put down to a host that
    // ignores component states. Not being ready is then the one reason left.
    host.mReadsComponentState = true;
    host.mReady = false;
    ControllerState state(host);

    MemoryStream out;
    EXPECT_EQ(state.getState(&out), Steinberg::kResultFalse);
    // A refused save must not leave a partial chunk in the host's stream.
    EXPECT_EQ(out.getSize(), 0);
    MemoryStream in;
    Fill(in, good);
    EXPECT_EQ(state.setState(&in), Steinberg::kResultFalse);
    EXPECT_EQ(state.setComponentState(&in), Steinberg::kResultFalse);
    EXPECT_TRUE(host.GetPosted().empty());
    EXPECT_FALSE(state.WasStateReceived());
    // Nothing was taken in while the host was not ready, so there is no record to apply and the
    // manager loads nothing.
    EXPECT_FALSE(state.ApplyReceivedState());
    EXPECT_TRUE(host.mManager.LoadedNames().empty());
}

TEST_F(ControllerStateTest, WriteFailuresAreReported)
{
    struct Case
    {
        const char* mName;
        std::function<void(FakeStateHost&)> mArrange;
        bool mShortWrite;
    };
    // Each row breaks one thing: the stream, the preset source, the capture itself or the pointer.
    // An exception thrown during the capture must come out as a result code, since the caller is a
    // host across the plug-in interface.
    const Case cases[] = {
        {"short write", [](FakeStateHost&) {}, true},
        {"no browser controller", [](FakeStateHost& host) { host.mManager.DropBrowserController(); },
         false},
        {"capture throws", [](FakeStateHost& host) { host.mThrowOnCapture = true; }, false},
        {"null stream", [](FakeStateHost&) {}, false},
    };
    for (const Case& test : cases)
    {
        FakeStateHost host;
        SavedState(host, "Current", {{"Cutoff", 0.9f}});
        // Runs after the host has been filled, so the row's fault is the one thing that sets it
        // apart from a host that saves well.
        test.mArrange(host);
        ControllerState state(host);
        ShortWriteStream shortStream;
        const bool nullStream = std::string(test.mName) == "null stream";
        // The short-write row keeps the failing stream, the null row keeps the null pointer, and
        // the other rows move on to a plain stream so that their failure can't come from writing.
        Steinberg::IBStream* stream = nullStream ? nullptr : &shortStream;
        MemoryStream plain;
        if (!test.mShortWrite && !nullStream)
            stream = &plain;
        EXPECT_EQ(state.getState(stream), Steinberg::kResultFalse) << test.mName;
    }
}

TEST_F(ControllerStateTest, ModifiedMarkComesBackOnlyThroughTheReceivedState)
{
    struct Case
    {
        const char* mModified;
        bool mApplyModified;
        bool mExpectMarked;
        bool mEntryStays;
    };
    // The mark comes back when the text is exactly "1" and the caller asks for it. That case also
    // removes the entry from the record. With "0", with "yes" or without the request, the preset
    // stays unmarked and the entry is left where it was.
    const Case cases[] = {
        {"1", true, true, false},
        {"0", true, false, true},
        {"1", false, false, true},
        {"yes", true, false, true},
    };
    for (const Case& test : cases)
    {
        FakeStateHost host;
        SavedState(host, "Current", {{"Cutoff", 0.9f}});
        ControllerState state(host);
        PresetData record = MakePreset("Edited", "Bank", {{"Cutoff", 0.1f}});
        record.mTextValues[kStateKeyModified] = test.mModified;
        // The record is changed in place by the call, which is why its entries are examined
        // afterwards.
        ASSERT_TRUE(state.setStateFromPresetData(record, test.mApplyModified));
        EXPECT_EQ(host.mManager.IsModified(), test.mExpectMarked) << test.mModified;
        EXPECT_EQ(record.mTextValues.count(kStateKeyModified) == 1, test.mEntryStays)
            << test.mModified;
        // The hardware browser is refreshed together with the mark and not otherwise, so the log
        // must agree with the modified flag.
        EXPECT_EQ(host.Logged("RefreshHardwareBrowser"), test.mExpectMarked) << test.mModified;
        // The restoring flag frames the load.
        EXPECT_TRUE(host.Logged("Restoring(1)"));
        EXPECT_EQ(host.GetLog().back(), "Restoring(0)");
    }
}

TEST_F(ControllerStateTest, RestoreAppliesBrowserEntriesAndRefusals)
{
    FakeStateHost host;
    SavedState(host, "Current", {{"Cutoff", 0.9f}});
    ControllerState state(host);
    PresetData record = MakePreset("Listed", "Bank", {{"Cutoff", 0.1f}});
    record.mTextValues[kStateKeyLiked] = "1";
    record.mTextValues[kStateKeyPlaylist] = "Gig";
    record.mTextValues[kStateKeyPlaylistUuid] = "u-42";
    record.mTextValues[kStateKeyStageView] = "1";
    // Acting on an entry uses it up: the liked, playlist and stage view keys are gone from the
    // record afterwards, so they don't travel on with the loaded preset.
    ASSERT_TRUE(state.setStateFromPresetData(record, false));
    EXPECT_TRUE(host.Logged("BrowseLiked"));
    EXPECT_TRUE(host.Logged("RestorePlaylist(Gig,u-42)"));
    EXPECT_TRUE(host.Logged("Stage(1)"));
    EXPECT_TRUE(host.Logged("HardwareLoaded(Listed)"));
    for (const char* key : {kStateKeyLiked, kStateKeyPlaylist, kStateKeyPlaylistUuid,
                            kStateKeyStageView})
        EXPECT_EQ(record.mTextValues.count(key), 0u) << key;

    // First a refusal, which is an ordinary false.
    host.mRefuse = true;
    PresetData refused = MakePreset("Refused", "Bank", {});
    EXPECT_FALSE(state.setStateFromPresetData(refused, false));
    host.mRefuse = false;
    host.mManager.DropBrowserController();
    // Refusing has been turned off again, so the exception belongs to the missing browser
    // controller. The restoring flag must be cleared even on this path; left set, the host would
    // seem to be restoring for good.
    EXPECT_THROW(state.setStateFromPresetData(refused, false), std::runtime_error);
    EXPECT_EQ(host.GetLog().back(), "Restoring(0)");
    // Neither failed attempt reached the load.
    EXPECT_EQ(host.mManager.LoadedNames(), std::vector<std::string>{"Listed"});
}

TEST_F(ControllerStateTest, MidiConfigurationSavedAndRestoredByHostKind)
{
    struct Case
    {
        bool mStandalone;
        bool mUnstored;
        bool mSaved;
    };
    // A plug-in saves its MIDI configuration even with no unstored changes, while the standalone
    // saves it just when there are some. The combination left out is a plug-in with unstored
    // changes.
    for (const Case test : {Case{false, false, true}, Case{true, true, true},
                            Case{true, false, false}})
    {
        FakeStateHost saver;
        SavedState(saver, "Midi", {{"Cutoff", 0.5f}});
        saver.mStandalone = test.mStandalone;
        saver.mUnstoredMidiChanges = test.mUnstored;
        const std::string chunk = Save(saver);
        PresetData written;
        ASSERT_EQ(PluginStateChunk::Parse(chunk, written), StateReadStatus::Read);
        EXPECT_EQ(written.mTextValues.count(kStateKeyMidiConfig) == 1, test.mSaved)
            << test.mStandalone << test.mUnstored;

        FakeStateHost host;
        SavedState(host, "Current", {{"Cutoff", 0.9f}});
        host.mStandalone = test.mStandalone;
        // A remembered controller is selected again in a plug-in but not in the standalone,
        // whatever the chunk contains.
        host.mSavedMidiController = "KeyStation 49";
        ControllerState state(host);
        MemoryStream in;
        Fill(in, chunk);
        ASSERT_EQ(state.setState(&in), Steinberg::kResultOk);
        ASSERT_TRUE(state.ApplyReceivedState());
        EXPECT_EQ(host.Logged("SelectMidiController(KeyStation 49)"), !test.mStandalone);
        // This test sets no configuration, so the "Host" text is the one the saving fake host
        // starts with.
        EXPECT_EQ(host.Logged("RestoreMidiConfig(<midiconfig name=\"Host\"/>)"), test.mSaved);
        // Without a saved configuration the plug-in falls back on the default one.
        EXPECT_EQ(host.Logged("SelectDefaultMidiConfig"), !test.mSaved && !test.mStandalone);
    }
}

// The component's values win over the controller's where both have a name, and the remaining names
// of both are kept. Cutoff is 0.2 against 0.6 and ends at 0.2, Drive 0.7 comes from the component
// and Volume 0.8 from the controller. A host that doesn't read component states ends with Cutoff
// 0.6 and no Drive.
TEST_F(ControllerStateTest, ComponentStateValuesMergeIntoTheNextStateOnly)
{
    FakeStateHost saver;
    SavedState(saver, "Component", {{"Cutoff", 0.2f}, {"Drive", 0.7f}});
    const std::string component = Save(saver);
    // Replaces the saver's whole value map, so Drive is absent from the controller's chunk.
    SavedState(saver, "Controller", {{"Cutoff", 0.6f}, {"Volume", 0.8f}});
    const std::string controller = Save(saver);

    for (const bool reads : {false, true})
    {
        FakeStateHost host;
        SavedState(host, "Current", {});
        host.mReadsComponentState = reads;
        ControllerState state(host);
        MemoryStream componentStream;
        Fill(componentStream, component);
        // The answer is kResultOk even when the host doesn't read component states; the values are
        // then simply not used.
        ASSERT_EQ(state.setComponentState(&componentStream), Steinberg::kResultOk);
        MemoryStream controllerStream;
        Fill(controllerStream, controller);
        ASSERT_EQ(state.setState(&controllerStream), Steinberg::kResultOk);
        ASSERT_TRUE(state.ApplyReceivedState());
        const auto params = host.mManager.Params();
        EXPECT_EQ(params.at("Cutoff"), reads ? 0.2f : 0.6f);
        EXPECT_EQ(params.at("Volume"), 0.8f);
        EXPECT_EQ(params.count("Drive"), reads ? 1u : 0u);

        // Merged once: the next state comes back as it was saved.
        MemoryStream again;
        Fill(again, controller);
        ASSERT_EQ(state.setState(&again), Steinberg::kResultOk);
        ASSERT_TRUE(state.ApplyReceivedState());
        EXPECT_EQ(host.mManager.Params().at("Cutoff"), 0.6f);
        EXPECT_EQ(host.mManager.Params().count("Drive"), 0u);
    }
}

TEST_F(ControllerStateTest, ARestoredRecordIsMarkedAndKeepsTheVersionItWasSavedWith)
{
    FakeStateHost saver;
    PresetData saved = SavedState(saver, "Versioned", {{"Cutoff", 0.4f}});
    saved.mId.mInstrumentVersion = "5.2.1";
    // SavedState stored the record before the version was filled in, so it has to be set again for
    // the save to carry it.
    saver.mManager.SetCurrent(saved);
    const std::string chunk = Save(saver);

    for (const auto& [form, bytes] : {std::pair<const char*, std::string>{"plain", chunk},
                                      {"VST2 bank", Vst2ChunkBank(chunk)}})
    {
        SCOPED_TRACE(form);
        FakeStateHost host;
        PresetData current = SavedState(host, "Current", {});
        // Flags on the preset being replaced. They belong to that record and must not carry over
        // to the restored one.
        current.mId.mIsHiddenInBrowser = true;
        current.mId.mRuntimeFlag = true;
        host.mManager.SetCurrent(current);
        ControllerState state(host);
        MemoryStream stream;
        Fill(stream, bytes);
        ASSERT_EQ(state.setState(&stream), Steinberg::kResultOk);
        ASSERT_TRUE(state.ApplyReceivedState());
        const PresetDataId& id = host.mManager.GetCurrentPreset().mId;
        EXPECT_EQ(id.mName, "Versioned");
        EXPECT_TRUE(id.mIsRestoredState);
        EXPECT_EQ(id.mInstrumentVersion, "5.2.1");
        // The saved version is also placed in the runtime text, while the stored version field
        // keeps its own value.
        EXPECT_EQ(id.mRuntimeText, "5.2.1");
        EXPECT_FALSE(id.mIsHiddenInBrowser);
        EXPECT_FALSE(id.mRuntimeFlag);

        // None of it is saved with the next state.
        PresetData reread;
        // Save uses a new controller that has received nothing, so this chunk is built from the
        // host's current preset. That makes it a real test of whether the restored mark and the
        // runtime text leak into the archive.
        JuceTalveskLib::ReadPresetArchive(Save(host), reread);
        EXPECT_FALSE(reread.mId.mIsRestoredState);
        EXPECT_TRUE(reread.mId.mRuntimeText.empty());
        EXPECT_EQ(reread.mId.mInstrumentVersion, "5.2.1");
    }
}
} // namespace Talvesk::WrapperLib::StateTest
