// The sample memories: slots from the parameter titles, WAV files the test writes decoded
// through libsndfile (mono, stereo, three channels, too short, capped), the error popup,
// listeners of one slot and of all, the swappable memory's selection, and loading on the
// worker: published on the message thread, stale results dropped, path and record in step.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/SwappableSampleMemory.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/FakeSoundFileReader.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace TS = ::Talvesk::Test;
using DeclarativeUI::UIBuilderRig;

// A 16-bit PCM WAV file; sample k of channel c is (c + 1) * 1000 + k % 7.
void WriteWav(const std::string& inPath, int32_t inChannels, int32_t inRate, int32_t inFrames)
{
    // The values go out in the byte order of the machine, so the header is a correct WAV header on
    // a little-endian host, which is the order the format uses.
    std::ofstream out(inPath, std::ios::binary);
    const auto u32 = [&](uint32_t inValue) { out.write(reinterpret_cast<const char*>(&inValue), 4); };
    const auto u16 = [&](uint16_t inValue) { out.write(reinterpret_cast<const char*>(&inValue), 2); };
    const uint32_t dataBytes = static_cast<uint32_t>(inFrames * inChannels * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36. For 700 stereo frames the data is 2800 bytes and the
    // size 2836.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format chunk's body is 16 bytes long, and the 1 after it marks plain PCM. The rate
    // fields that follow must agree with the channel count, at 2 bytes a sample.
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(inChannels));
    u32(static_cast<uint32_t>(inRate));
    u32(static_cast<uint32_t>(inRate * inChannels * 2));
    u16(static_cast<uint16_t>(inChannels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // Channels are interleaved, so the frame loop has to be the outer one. Stereo frame 5 is
    // written as 1005 then 2005, and with three channels the largest value is 3006, well inside a
    // signed 16-bit sample.
    for (int32_t k = 0; k < inFrames; ++k)
        for (int32_t c = 0; c < inChannels; ++c)
            u16(static_cast<uint16_t>((c + 1) * 1000 + k % 7));
}

// The value the decoder should give for a sample from WriteWav, with full scale mapped to 1.0.
// Channel 0, frame 5 is 1005 / 32768, and channel 1 there is 2005 / 32768. The formula must change
// together with the one in WriteWav.
float Pcm(int32_t inChannel, int32_t inFrame)
{
    return static_cast<float>((inChannel + 1) * 1000 + inFrame % 7) / 32768.0f;
}

// Keeps the slots in the order they were reported, so a test can check both how often and in what
// order a listener was told. Slot -1 listens to all slots.
class Recorder : public MultiSampleMemory::Listener
{
public:
    Recorder(MultiSampleMemory* inMemory, int32_t inSlot) { Listen(inMemory, inSlot); }
    void OnSampleMemoryChanged(int32_t inSlot) override { mChanged.push_back(inSlot); }
    void OnSampleMemoryDeleted() override { ++mDeleted; }
    std::vector<int32_t> mChanged;
    int mDeleted = 0;
};

// Memories are made inside the test bodies and hold pointers to the generator, the owner and the
// fake files, so they end before the members here do. Keep a memory local to its test, not longer
// lived than the fixture.
class SampleMemoryTest : public ::testing::Test
{
protected:
    SampleMemoryTest()
    {
        // The hook has to be set before Make, which leads to controllers being created. The size
        // matches the 256 bytes SetPath writes.
        mGenerator.mOnCreate = [](TS::FakeParameterController& ioController) { ioController.mDataSize = 256; };
        // The popup is added twice: to the JUCE component tree, where it stays hidden until shown,
        // and to the owner's own child list, which takes ownership.
        mOwner.addChildComponent(mPopupOwned);
        mOwner.AddChild(mPopupOwned);
    }
    ~SampleMemoryTest() override { mOwner.ClearChildren(); }

    // Slots bound to parameters 10, 11, 12; parameter 20 selects the swappable memory's slot.
    std::unique_ptr<MultiSampleMemory> Make(bool inSwappable = false, bool inFake = false,
                                            uint32_t inMaxMs = 60000)
    {
        // Slots count from 0 in the order of the ids, so parameter 10 is slot 0, 11 is slot 1 and
        // 12 is slot 2. Slot 3 is the first one beyond the end, which the tests use as such.
        SampleMemoryAttributes attributes{"Samples", 3, inMaxMs, {10, 11, 12}};
        TS::FakeSoundFiles* files = inFake ? &mFiles : nullptr;
        // An empty factory leaves the memory with its own file reading, which the WAV tests rely
        // on. The fake factory replaces it, and paths such as /a then need no file on disk.
        SoundFileReaderFactory readers = files != nullptr ? files->Factory() : SoundFileReaderFactory();
        std::unique_ptr<MultiSampleMemory> memory;
        if (inSwappable)
            memory = std::make_unique<SwappableSampleMemory>(attributes, std::vector<int32_t>{10, 11, 12, 20}, 20,
                                                             &mGenerator, &mOwner, readers);
        else
            memory = std::make_unique<MultiSampleMemory>(attributes, std::vector<int32_t>{10, 11, 12}, &mGenerator,
                                                         &mOwner, readers);
        // Watching starts before any path is set, so the first signal is caught too. An event
        // reads as slot, then 1 if the slot holds a sample: HasSampleInSlot(1,0) means slot 1 is
        // empty.
        mProbe.Watch<void(int, int)>(*memory, "HasSampleInSlot");
        return memory;
    }
    TS::FakeParameterController& Param(int32_t inId)
    {
        // Controllers exist only once a memory has been made, so call this after Make. An unknown
        // id throws, which fails the test at once instead of handing back a null reference.
        for (TS::FakeParameterController* controller : mGenerator.mMade)
            if (controller->mParamId == inId)
                return *controller;
        throw std::runtime_error("no controller");
    }
    // Sets the slot parameter's path and waits until the memory published what it loaded.
    void SetPath(MultiSampleMemory& ioMemory, int32_t inId, const std::string& inPath, bool inWait = true)
    {
        // The buffer is zeroed first, so a short path leaves nothing of a longer one behind it. At
        // most 255 bytes are copied, which keeps a terminating zero. An empty path leaves only
        // zeros, and that is how a test clears a slot.
        Param(inId).mData.assign(256, 0);
        std::memcpy(Param(inId).mData.data(), inPath.data(), std::min<size_t>(inPath.size(), 255));
        ioMemory.UpdateViewFromModel(inId);
        if (inWait)
        {
            // Results are published on the message thread, so the wait has to pump messages; a
            // plain sleep would block the publishing it waits for. A failed assertion here leaves
            // only this helper, and the test body goes on.
            ASSERT_TRUE(TS::PumpUntil([&] { return !ioMemory.IsLoading(); }));
        }
    }
    std::string Wav(const std::string& inName, int32_t inChannels, int32_t inRate, int32_t inFrames)
    {
        const std::string path = (mDir.Path() / inName).string();
        WriteWav(path, inChannels, inRate, inFrames);
        return path;
    }

    // Declared first so that JUCE is up before the components below are built and is shut down
    // after they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TS::TempDir mDir{"kv-samples"};
    TS::FakeControllerGenerator mGenerator;
    TS::FakeSoundFiles mFiles;
    DeclarativeUI::SmartComponent mOwner{"Root"};
    // Owned by mOwner once added.
    TS::FakeMessagePopup* mPopupOwned = new TS::FakeMessagePopup();
    // Initialised from the pointer above, so the two must stay in this order.
    TS::FakeMessagePopup& mPopup = *mPopupOwned;
    TS::SignalProbe mProbe;
};

TEST_F(SampleMemoryTest, SlotsAreTheSamplePathTitlesInCountingOrder)
{
    struct Case
    {
        std::vector<std::string> mTitles;
        std::vector<int32_t> mSlots;
    };
    // Ids are positions counted from 1. The titles are walked once, looking for the next number:
    // in the first case path-1 is id 1, path-3 is passed over because 2 is due, and path-2 is id
    // 3. In the fourth, path-2 comes before path-1 and is lost, leaving {2}. Numbers start at 1,
    // and 01 does not match 1.
    const Case cases[] = {
        {{"sample-path-1", "sample-path-3", "sample-path-2"}, {1, 3}},
        {{"sample-path-1", "sample-path-2", "sample-path-3"}, {1, 2, 3}},
        {{"other", "sample-path-1", "selected-slot", "sample-path-2"}, {2, 4}},
        {{"sample-path-2", "sample-path-1"}, {2}},
        {{"sample-path-0", "sample-path-01"}, {}},
    };
    UIBuilderRig rig;
    TS::XmlSnippet node("<multi_sample_memory title='M' memory-index='2' max-duration='500'/>");
    for (const Case& c : cases)
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < c.mTitles.size(); ++i)
            ids.push_back(static_cast<int32_t>(i + 1));
        const SampleMemoryAttributes attributes =
            MultiSampleMemory::ReadAttributes(*node.Root(), rig.mBuilder->GetShared(), ids, c.mTitles);
        EXPECT_EQ(attributes.mSlotParamIds, c.mSlots) << c.mTitles.size();
        EXPECT_EQ(attributes.mName, "M");
        EXPECT_EQ(attributes.mMemoryIndex, 2);
        EXPECT_EQ(attributes.mMaxDurationMs, 500u);
    }
    // Without max-duration the limit is one minute.
    TS::XmlSnippet plain("<multi_sample_memory title='M' memory-index='1'/>");
    EXPECT_EQ(MultiSampleMemory::ReadAttributes(*plain.Root(), rig.mBuilder->GetShared(), {}, {}).mMaxDurationMs,
              60000u);
}

TEST_F(SampleMemoryTest, TheDescriptionBuildsBothMemoriesOrSaysWhatIsMissing)
{
    // The tags of both memories must be known to the builder before a description that uses them
    // is built.
    RegisterWidgets();
    // Titles 1, 3, 2 on P1, P2, P3: path-3 is skipped as in the first case of the test above, so
    // the slots are parameters 1 and 3.
    const std::string params = "<multiple_params title='sample-path-1' param='P1'/>"
                               "<multiple_params title='sample-path-3' param='P2'/>"
                               "<multiple_params title='sample-path-2' param='P3'/>";
    const auto build = [&](UIBuilderRig& ioRig, const std::string& inMemory) {
        for (int32_t id = 1; id <= 4; ++id)
            ioRig.mGenerator.mParams[id] = {"P" + std::to_string(id), {}, 0, 0.0f, std::vector<uint8_t>(256, 0)};
        // P4 alone carries no data. That lets it serve as the slot selector and also as the
        // parameter that is refused as a sample path.
        ioRig.mGenerator.mParams[4].mData.clear();
        return ioRig.BuildText(DeclarativeUI::Description("<sharedcomponents>" + inMemory + "</sharedcomponents>" +
                                                          DeclarativeUI::Components("")));
    };
    UIBuilderRig rig;
    ASSERT_TRUE(build(rig, "<multi_sample_memory title='Multi' memory-index='5'>" + params +
                               "</multi_sample_memory><swappable_sample_memory title='Swap' memory-index='6'>" +
                               params + "<multiple_params title='selected-slot' param='P4'/></swappable_sample_memory>"))
        << rig.mBuilder->GetLastError();
    // The shared list keeps the order of the description, so the indexes below depend on the order
    // of the two tags above.
    const auto& memories = rig.mBuilder->GetShared().mSampleMemories;
    ASSERT_EQ(memories.size(), 2u);
    auto* multi = dynamic_cast<MultiSampleMemory*>(memories[0]);
    auto* swap = dynamic_cast<SwappableSampleMemory*>(memories[1]);
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(multi->GetName(), "Multi");
    EXPECT_EQ(multi->GetMemoryIndex(), 5);
    EXPECT_EQ(multi->GetSlotParamIds(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(swap->GetSelectedSlotParamId(), 4);

    struct Refusal
    {
        std::string mMemory;
        std::string mError;
    };
    // Each description lacks one thing. The first has a sample-path-2 but no sample-path-1, so
    // counting never starts and no slot is found.
    const Refusal refusals[] = {
        {"<multi_sample_memory title='M' memory-index='1'><multiple_params title='sample-path-2' param='P1'/>"
         "</multi_sample_memory>",
         "MultiSampleMemory : multi_sample_memory must declare at least one sample with a multiple_params titled "
         "sample-path-N."},
        {"<swappable_sample_memory title='M' memory-index='1'><multiple_params title='selected-slot' param='P4'/>"
         "</swappable_sample_memory>",
         "SwappableSampleMemory : swappable_sample_memory must declare at least one sample with a multiple_params "
         "titled sample-path-N."},
        {"<multi_sample_memory title='M' memory-index='1'><multiple_params title='sample-path-1' param='P4'/>"
         "</multi_sample_memory>",
         "MultiSampleMemory : sample path parameters should all be data."},
        {"<swappable_sample_memory title='M' memory-index='1'><multiple_params title='sample-path-1' param='P1'/>"
         "</swappable_sample_memory>",
         "SwappableSampleMemory : swappable_sample_memory must declare a multiple_params titled selected-slot."},
        {"<multi_sample_memory memory-index='1'><multiple_params title='sample-path-1' param='P1'/>"
         "</multi_sample_memory>",
         "Attribute (title) required not defined"},
        {"<multi_sample_memory title='M'><multiple_params title='sample-path-1' param='P1'/></multi_sample_memory>",
         "Attribute (memory-index) required not defined"},
    };
    for (const Refusal& r : refusals)
    {
        // A new rig for each refusal, so that the error read afterwards comes from this build and
        // not from an earlier one.
        UIBuilderRig refused;
        EXPECT_FALSE(build(refused, r.mMemory)) << r.mError;
        // The text is searched for, not compared whole, because the error also carries its source
        // location, as the check after the loop shows.
        EXPECT_NE(refused.mBuilder->GetLastError().find(r.mError), std::string::npos)
            << refused.mBuilder->GetLastError();
    }
    UIBuilderRig noSelection;
    EXPECT_FALSE(build(noSelection, refusals[3].mMemory));
    EXPECT_NE(noSelection.mBuilder->GetLastError().find("jucetalvesklib/src/widgets/SwappableSampleMemory"),
              std::string::npos)
        << noSelection.mBuilder->GetLastError();
}

TEST_F(SampleMemoryTest, WavFilesAreDecodedPerChannelLayout)
{
    if (!IsSndfileAvailable())
        GTEST_SKIP() << "libsndfile is not installed";
    // One memory serves all the cases, so their order matters: a failing file is tried on a slot
    // that already holds a sample, which must survive.
    auto memory = Make();
    struct Case
    {
        const char* mName;
        int32_t mChannels;
        int32_t mRate;
        int32_t mFrames;
        bool mLoads;
        std::string mError; // after the path
    };
    const Case cases[] = {
        {"mono.wav", 1, 44100, 1000, true, ""},
        {"stereo.wav", 2, 48000, 700, true, ""},
        // Three channels fail silently: no popup, the slot unchanged.
        {"three.wav", 3, 48000, 700, false, ""},
        // 0.5 ms: 24 frames at 48 kHz.
        {"short.wav", 1, 48000, 24, false, " length is less than 1ms."},
        {"missing.wav", 0, 0, 0, false, ""},
        {"text.wav", 0, 0, 0, false, ""},
    };
    std::ofstream(mDir.Path() / "text.wav") << "not a sound";
    // The path of the last file that loaded. It becomes mono.wav, then stereo.wav, and stays there
    // through the failing cases.
    std::string held;
    for (const Case& c : cases)
    {
        const std::string path = (mDir.Path() / c.mName).string();
        // Zero channels means nothing is written: missing.wav does not exist, and text.wav was
        // made just above.
        if (c.mChannels > 0)
            WriteWav(path, c.mChannels, c.mRate, c.mFrames);
        // Popup count and signals are reset before the load, so the checks below see this file's
        // effects only.
        mPopup.mShowCount = 0;
        mProbe.Clear();
        SetPath(*memory, 10, path);
        const SampleRecord* record = memory->GetSample(0);
        ASSERT_NE(record, nullptr);
        // The signal comes after a failed load as well, and tells whether the slot holds a sample,
        // not whether the load worked. As mono.wav loads first, all the cases here report 1.
        EXPECT_EQ(mProbe.Events(), std::vector<std::string>{held.empty() && !c.mLoads ? "HasSampleInSlot(0,0)"
                                                                                       : "HasSampleInSlot(0,1)"})
            << c.mName;
        if (c.mLoads)
        {
            held = path;
            EXPECT_EQ(record->mChannels, c.mChannels) << c.mName;
            EXPECT_FLOAT_EQ(record->mSampleRate, static_cast<float>(c.mRate)) << c.mName;
            EXPECT_EQ(record->mFrameCount, c.mFrames) << c.mName;
            ASSERT_EQ(record->mLeft.size(), static_cast<size_t>(c.mFrames)) << c.mName;
            // A mono record leaves the right channel empty instead of copying the left, so code
            // that plays a record must look at mChannels before it reads mRight.
            EXPECT_EQ(record->mRight.size(), c.mChannels == 2 ? static_cast<size_t>(c.mFrames) : 0u) << c.mName;
            EXPECT_FLOAT_EQ(record->mLeft[5], Pcm(0, 5)) << c.mName;
            if (c.mChannels == 2)
            {
                EXPECT_FLOAT_EQ(record->mRight[5], Pcm(1, 5)) << c.mName;
            }
            EXPECT_EQ(mPopup.mShowCount, 0) << c.mName;
        }
        // A failed load keeps the record and the path that goes with it.
        EXPECT_EQ(memory->GetSamplePath(0), held) << c.mName;
        // The record belongs to the held path, not to the file just tried: after three.wav fails
        // there are still 2 channels, from stereo.wav.
        EXPECT_EQ(record->mChannels, held.find("stereo") != std::string::npos ? 2 : 1) << c.mName;
        if (c.mChannels == 3)
        {
            EXPECT_EQ(mPopup.mShowCount, 0);
        }
        if (!c.mError.empty())
        {
            EXPECT_EQ(mPopup.mShowCount, 1) << c.mName;
            EXPECT_EQ(mPopup.mType, IMessagePopup::kError);
            EXPECT_TRUE(mPopup.mMessageVisible);
            EXPECT_EQ(mPopup.mMessage, path + c.mError);
        }
        // A missing file and one that is not audio give the same message.
        if (c.mChannels == 0)
        {
            EXPECT_EQ(mPopup.mShowCount, 1) << c.mName;
            EXPECT_EQ(mPopup.mMessage, "An error occured when trying to load the sample " + path +
                                           ". The file may be missing or is not a valid audio file.");
        }
    }
}

TEST_F(SampleMemoryTest, ReadingStopsAtTheMaximumDurationAndTheDurationIsCapped)
{
    if (!IsSndfileAvailable())
        GTEST_SKIP() << "libsndfile is not installed";
    struct Case
    {
        uint32_t mMaxMs;
        uint32_t mKeptMs;
        int64_t mFrames;
    };
    // A 2 s file at 8 kHz.
    const std::string path = Wav("long.wav", 1, 8000, 16000);
    // At 8 kHz a millisecond is 8 frames: 1000 ms keeps 8000 and 2 ms keeps 16. 5000 ms is longer
    // than the file, so all 16000 frames stay. 600000 ms is cut to the one-minute limit, still
    // longer than the file.
    const Case cases[] = {
        {1000, 1000, 8000},
        {2, 2, 16},
        {5000, 5000, 16000},
        {600000, 60000, 16000},
    };
    for (const Case& c : cases)
    {
        auto memory = Make(false, false, c.mMaxMs);
        EXPECT_EQ(memory->GetMaxDurationMs(), c.mKeptMs);
        SetPath(*memory, 10, path);
        EXPECT_EQ(memory->GetSample(0)->mFrameCount, c.mFrames) << c.mMaxMs;
    }
}

TEST_F(SampleMemoryTest, ListenersOfASlotAndOfAllSlotsAndTheEmptyPath)
{
    // The fields are frame count, sample rate, channels and error text; an empty error text means
    // the file reads normally.
    mFiles.Add("/a", {1000, 44100.0, 1, ""});
    mFiles.Add("/b", {1000, 44100.0, 2, ""});
    auto memory = Make(false, true);
    Recorder first(memory.get(), 0);
    Recorder all(memory.get(), -1);
    // The memory has slots 0 to 2, so listening to slot 3 does not attach: this recorder hears
    // nothing and has no memory.
    Recorder beyond(memory.get(), 3);
    SetPath(*memory, 10, "/a");
    SetPath(*memory, 11, "/b");
    SetPath(*memory, 12, "/a");
    EXPECT_EQ(first.mChanged, std::vector<int32_t>{0});
    EXPECT_EQ(all.mChanged, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(beyond.mChanged.empty());
    EXPECT_EQ(beyond.GetMemory(), nullptr);
    // The same path again loads again.
    SetPath(*memory, 10, "/a");
    // Setting an unchanged path is not skipped, so a file changed on disk can be read again by
    // sending the same path.
    EXPECT_EQ(first.mChanged, (std::vector<int32_t>{0, 0}));

    // Clearing a path empties the slot and tells its listeners; clearing it again only signals.
    mProbe.Clear();
    SetPath(*memory, 11, "");
    EXPECT_TRUE(memory->IsSlotEmpty(1));
    EXPECT_EQ(memory->GetSamplePath(1), "");
    EXPECT_EQ(all.mChanged.back(), 1);
    // The count before the second clearing. It must not grow, while the signal is sent both times,
    // so listeners hear of changes and the signal of each request.
    const size_t told = all.mChanged.size();
    SetPath(*memory, 11, "");
    EXPECT_EQ(all.mChanged.size(), told);
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"HasSampleInSlot(1,0)", "HasSampleInSlot(1,0)"}));

    // Beyond the slots: nothing, and no failure.
    EXPECT_EQ(memory->GetSample(3), nullptr);
    // A slot beyond the end is not reported as empty although it has no sample. IsSlotEmpty
    // returning false is therefore no promise that GetSample gives a record.
    EXPECT_FALSE(memory->IsSlotEmpty(3));
    EXPECT_EQ(memory->GetSamplePath(3), "");
    EXPECT_FALSE(memory->LoadSlot(3, "/a"));
    EXPECT_FALSE(memory->ClearSlot(3));
    // The sample rate is set even with no channels and no frames, so a duration worked out from an
    // empty record does not divide by zero.
    const SampleRecord empty = memory->MakeEmptySample();
    EXPECT_EQ(empty.mChannels, 0);
    EXPECT_FLOAT_EQ(empty.mSampleRate, 44100.0f);
    EXPECT_EQ(empty.mFrameCount, 0);

    // A listener that goes stops being told; the memory's end tells those left.
    {
        // Listens to slot 2 and is destroyed at once. Were it still registered, the load into slot
        // 2 below would call a destroyed object.
        Recorder brief(memory.get(), 2);
    }
    SetPath(*memory, 12, "/b");
    // The memory goes before its recorders. Each is told once and loses its pointer, so its own
    // destruction later has no memory to unregister from.
    memory.reset();
    EXPECT_EQ(first.mDeleted, 1);
    EXPECT_EQ(all.mDeleted, 1);
    EXPECT_EQ(first.GetMemory(), nullptr);
}

TEST_F(SampleMemoryTest, ReadErrorsAreShownAndKeepTheSlot)
{
    // The last field decides how the read fails: a normal text is thrown as an error and shown to
    // the user, while "unknown" leads to the general message.
    mFiles.Add("/good", {1000, 44100.0, 1, ""});
    mFiles.Add("/throws", {1000, 44100.0, 1, "disk gone"});
    mFiles.Add("/unknown", {1000, 44100.0, 1, "unknown"});
    // A file that opens but has no frames is reported like a missing one.
    mFiles.Add("/empty", {0, 44100.0, 1, ""});
    auto memory = Make(false, true);
    SetPath(*memory, 10, "/good");
    struct Case
    {
        const char* mPath;
        std::string mMessage;
    };
    const Case cases[] = {
        {"/throws", "The following error occured when trying to load the sample /throws: disk gone"},
        {"/unknown", "An unknown error occured when trying to load the sample /unknown. It is possible that you "
                     "are trying to load a file too heavy for your system."},
        {"/empty", "An error occured when trying to load the sample /empty. The file may be missing or is not a "
                   "valid audio file."},
    };
    for (const Case& c : cases)
    {
        // After a failure the parameter holds the new path while the memory still names /good.
        // GetSamplePath gives the path of the loaded record, so it can differ from the parameter.
        SetPath(*memory, 10, c.mPath);
        EXPECT_EQ(mPopup.mMessage, c.mMessage);
        EXPECT_EQ(memory->GetSamplePath(0), "/good");
        EXPECT_EQ(memory->GetSample(0)->mFrameCount, 1000);
    }
    // Every reader was closed, also after a throw.
    EXPECT_EQ(mFiles.Closed(), 4);
}

TEST_F(SampleMemoryTest, FilesAreDecodedOnTheWorkerAndOnlyTheNewestResultIsPublished)
{
    mFiles.Add("/first", {1000, 44100.0, 1, ""});
    mFiles.Add("/second", {2000, 44100.0, 1, ""});
    auto memory = Make(false, true);
    Recorder all(memory.get(), -1);
    // With the gate shut a reader stays in the middle of its work, so these calls must not wait:
    // the loading would not end until the gate opens.
    mFiles.SetGateOpen(false);
    SetPath(*memory, 10, "/first", false);
    // Waits until the worker has really opened /first. Otherwise the second path could replace the
    // request before it started, and no stale result would exist to be dropped.
    ASSERT_TRUE(TS::PumpUntil([&] { return mFiles.Opened().size() == 1; }));
    // Still decoding: the slot shows what it had.
    EXPECT_TRUE(memory->IsLoading());
    EXPECT_TRUE(memory->IsSlotEmpty(0));
    EXPECT_EQ(memory->GetSamplePath(0), "");
    // Asked for while /first is still being read. Once the gate opens both reads can end, but only
    // the 2000 frames of /second may reach the slot.
    SetPath(*memory, 10, "/second", false);
    mFiles.SetGateOpen(true);
    ASSERT_TRUE(TS::PumpUntil([&] { return !memory->IsLoading(); }));
    EXPECT_EQ(memory->GetSamplePath(0), "/second");
    EXPECT_EQ(memory->GetSample(0)->mFrameCount, 2000);
    // One change and one signal for two requests: the dropped result shows up in neither.
    EXPECT_EQ(all.mChanged, std::vector<int32_t>{0});
    EXPECT_EQ(mProbe.Events(), std::vector<std::string>{"HasSampleInSlot(0,1)"});
    for (const std::thread::id thread : mFiles.OpenThreads())
        EXPECT_NE(thread, std::this_thread::get_id());

    // A load still running when the path is cleared is dropped.
    mFiles.SetGateOpen(false);
    SetPath(*memory, 10, "/first", false);
    // The third opening, after /first and /second, shows that the worker holds the file before the
    // path is cleared.
    ASSERT_TRUE(TS::PumpUntil([&] { return mFiles.Opened().size() == 3; }));
    SetPath(*memory, 10, "", false);
    mFiles.SetGateOpen(true);
    ASSERT_TRUE(TS::PumpUntil([&] { return !memory->IsLoading(); }));
    EXPECT_TRUE(memory->IsSlotEmpty(0));
    EXPECT_EQ(memory->GetSamplePath(0), "");

    // A memory destroyed while a file is decoding stops the worker.
    mFiles.SetGateOpen(false);
    SetPath(*memory, 11, "/first", false);
    ASSERT_TRUE(TS::PumpUntil([&] { return mFiles.Opened().size() == 4; }));
    // The gate is opened from a second thread because this one is about to destroy the memory. If
    // that waits for the worker, opening the gate after it would never be reached.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mFiles.SetGateOpen(true);
    });
    memory.reset();
    opener.join();
    // Gives messages still queued a chance to run after the memory is gone, so one that wrongly
    // used it would show up here.
    TS::PumpMessages(10);
    EXPECT_EQ(all.mDeleted, 1);
}

TEST_F(SampleMemoryTest, TheSwappableMemoryHoldsOnlyTheSelectedSlot)
{
    mFiles.Add("/a", {1000, 44100.0, 1, ""});
    mFiles.Add("/b", {2000, 44100.0, 2, ""});
    auto owned = Make(true, true);
    auto& memory = static_cast<SwappableSampleMemory&>(*owned);
    Recorder all(&memory, -1);
    // The selector's item number is the slot number, so its three items stand for slots 0 to 2.
    Param(20).mItems = {"1", "2", "3"};
    SetPath(memory, 10, "/a");
    // Slot 0 is the current one. The path for slot 1 is only kept in its parameter: no file is
    // opened, and the signal says that the slot is empty.
    SetPath(memory, 11, "/b");
    EXPECT_EQ(mFiles.Opened(), std::vector<std::string>{"/a"});
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"HasSampleInSlot(0,1)", "HasSampleInSlot(1,0)"}));
    EXPECT_EQ(memory.GetSample(0)->mFrameCount, 1000);
    // An unselected slot gives no record yet counts as empty, unlike a slot beyond the end, which
    // gives no record and does not.
    EXPECT_EQ(memory.GetSample(1), nullptr);
    EXPECT_TRUE(memory.IsSlotEmpty(1));
    EXPECT_FALSE(memory.LoadSlot(1, "/b"));
    EXPECT_FALSE(memory.ClearSlot(1));

    // Selecting slot 1 clears slot 0 and loads slot 1's stored path, without the slot signal.
    mProbe.Clear();
    all.mChanged.clear();
    struct Step
    {
        int32_t mItem;
        uint32_t mCurrent;
        size_t mOpened;
    };
    // The openings are a running total that starts at 1 for /a. Slot 1 reads /b and makes it 2,
    // the next three steps read nothing, and going back to slot 0 reads /a again and makes it 3,
    // because leaving a slot drops its sample.
    const Step steps[] = {
        {1, 1, 2},
        // The current slot again, and a slot beyond the last: nothing.
        {1, 1, 2},
        {3, 1, 2},
        // Slot 2 has no path: nothing to read.
        {2, 2, 2},
        {0, 0, 3},
    };
    for (const Step& s : steps)
    {
        // The item must be set before the update, which is when the memory looks at it.
        Param(20).mCurrentItem = s.mItem;
        memory.UpdateViewFromModel(20);
        ASSERT_TRUE(TS::PumpUntil([&] { return !memory.IsLoading(); }));
        EXPECT_EQ(memory.GetCurrentSlot(), s.mCurrent) << s.mItem;
        EXPECT_EQ(mFiles.Opened().size(), s.mOpened) << s.mItem;
    }
    EXPECT_TRUE(mProbe.Events().empty());
    // Listeners hear of the slots that received a sample, 1 and then 0. The clearing of the slot
    // left behind is not reported, nor is the move to slot 2, which has no path.
    EXPECT_EQ(all.mChanged, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(memory.GetSample(0)->mFrameCount, 1000);
    // Parameter 11 still holds /b, but the memory reports no path for a slot whose sample is not
    // loaded.
    EXPECT_TRUE(memory.IsSlotEmpty(1));
    EXPECT_EQ(memory.GetSamplePath(1), "");
}
} // namespace
TEST(SampleMemoryListenSlotTest, TheListenSlotIsAllANumberOrAnExpression)
{
    UIBuilderRig rig;
    DeclarativeUI::SShared& shared = rig.mBuilder->GetShared();
    // Makes the last case below come out as 1 * 3 = 3, which shows that constants are resolved
    // inside the expression.
    shared.AddDoubleConstant("SLOT_B", 1.0, false);
    struct Case
    {
        std::string mText;
        int32_t mSlot;
    };
    const Case cases[] = {{"all", -1}, {"-1", -1}, {"2", 2}, {"1+1", 2}, {"SLOT_B*3", 3}};
    for (const Case& c : cases)
    {
        rapidxml::xml_document<char> doc;
        std::string xml = "<waveview listen-slot=\"" + c.mText + "\"/>";
        // The parser writes into the text and its nodes point into it, so it needs a buffer of its
        // own that may be changed and that lasts as long as the nodes are used.
        doc.parse<0>(xml.data());
        EXPECT_EQ(MultiSampleMemory::GetListenSlotAttribute(*doc.first_node(), shared), c.mSlot) << c.mText;
    }
    // The attribute is required, must be a number, an expression or "all", and may not go below
    // -1, the value for all slots.
    for (const std::string xmlText : {"<waveview/>", "<waveview listen-slot=\"one\"/>",
                                      "<waveview listen-slot=\"-2\"/>"})
    {
        rapidxml::xml_document<char> doc;
        std::string xml = xmlText;
        doc.parse<0>(xml.data());
        EXPECT_THROW(MultiSampleMemory::GetListenSlotAttribute(*doc.first_node(), shared), CException) << xmlText;
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
