// The two chunks as an AAX host saves and restores them: the controls chunk and the product
// chunk with the hosted plug-in's state, its layout, its sizes, its refusals of records that do
// not hold what they claim, and the product's state and sound carried into a new instance.
#include "tandrel/src/Tandrel_Parameters.h"
#include "tandrel/src/vst3/CFakeHostVST3.h"
#include "tandrel/tests/TandrelRig.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gmock/gmock.h>

#include <cstring>

namespace Talvesk::Tandrel::Test
{
namespace
{
// The product's id, the value the description tests read back as 1263294030. Here it also names
// the chunk that carries the hosted state.
constexpr AAX_CTypeID kProduct = AAX_FourCharCode("KLVN");
constexpr AAX_CTypeID kControls = AAX_FourCharCode("elck");

// A product record of inSize bytes whose data starts with the length field inLength and holds
// the fake's pattern after it.
std::vector<char> ProductRecord(int32_t inSize, int32_t inLength)
{
    // At least 64 bytes are reserved whatever size is claimed, because the header fields and the
    // length are written below even when inSize is 0 or -5.
    std::vector<char> record(static_cast<size_t>(std::max(inSize, 64)), 0);
    auto& chunk = AAXHost::CInstance::Record(record);
    chunk.fSize = inSize;
    chunk.fChunkID = kProduct;
    std::memcpy(chunk.fData, &inLength, 4);
    // The 60 bytes are the 56 in front of fData plus the 4 of the length field. Both limits
    // matter: for size 1060 and length 1001 the loop stops after i = 999, which is byte 1059, the
    // record's last, while a negative length writes no pattern at all.
    for (int32_t i = 0; i < inSize - 60 && i < inLength; ++i)
        chunk.fData[4 + i] = static_cast<char>(i & 0xFF);
    return record;
}

// A view into the vector, not a copy, so the record must outlive its use. A temporary passed
// straight into a SetChunk call lives until that call has returned.
const AAX_SPlugInChunk* Chunk(const std::vector<char>& inRecord)
{
    return reinterpret_cast<const AAX_SPlugInChunk*>(inRecord.data());
}

// Index 0 is the controls chunk and index 1 the product chunk. Other tests rely on this order when
// they pick saved[0] or saved[1].
TEST(TandrelChunkTest, ChunksAreListedByIndexAndUnknownOnesAreRefused)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance);
    AAX_IEffectParameters& effect = fake->Effect();
    int32_t count = 0;
    EXPECT_EQ(effect.GetNumberOfChunks(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 2);
    const struct
    {
        int32_t mIndex;
        AAX_CTypeID mId;
        AAX_Result mResult;
    } cases[] = {{0, kControls, AAX_SUCCESS},
                 {1, kProduct, AAX_SUCCESS},
                 {2, 0, AAX_ERROR_INVALID_CHUNK_INDEX},
                 {-1, 0, AAX_ERROR_INVALID_CHUNK_INDEX}};
    for (const auto& c : cases)
    {
        // A value that no case expects, so a refused index passes only when the effect overwrites
        // the id with 0 instead of leaving it as it was.
        AAX_CTypeID id = 12345;
        EXPECT_EQ(effect.GetChunkIDFromIndex(c.mIndex, &id), c.mResult);
        EXPECT_EQ(id, c.mId);
    }
    // Starts at 99 so that the 0 expected below must have been written by the refusing call.
    uint32_t size = 99;
    EXPECT_EQ(effect.GetChunkSize(AAX_FourCharCode("abcd"), &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    std::vector<char> record;
    EXPECT_EQ(fake->GetChunkRecord(AAX_FourCharCode("abcd"), 100, record),
              AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(effect.SetChunk(AAX_FourCharCode("abcd"), Chunk(ProductRecord(100, 0))),
              AAX_ERROR_INVALID_CHUNK_ID);
    // The controls chunk is written only at the size its GetChunkSize measured.
    EXPECT_EQ(fake->GetChunkRecord(kControls, 4096, record), AAX_ERROR_INCORRECT_CHUNK_SIZE);
}

// Runs with a filled and with an empty state. The empty one must still give a record of 60 bytes
// with a length field of 0, which is not the same as the chunk of size 0 reported when there is no
// plug-in.
TEST(TandrelChunkTest, TheProductChunkHoldsTheLengthAndTheHostedState)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    for (int32_t n : {1000, 0})
    {
        SCOPED_TRACE(n);
        fake.mRecording->mStateSize = n;
        uint32_t size = 0;
        ASSERT_EQ(fake->Effect().GetChunkSize(kProduct, &size), AAX_SUCCESS);
        EXPECT_EQ(size, static_cast<uint32_t>(n + 60));
        std::vector<char> record;
        ASSERT_EQ(fake->GetChunkRecord(kProduct, size, record), AAX_SUCCESS);
        const AAX_SPlugInChunk& chunk = *Chunk(record);
        EXPECT_EQ(chunk.fSize, n + 60);
        // Read as unsigned bytes: through a signed char the 0xE8 of length 1000 would extend its
        // sign, and the value put together below would be wrong.
        const auto* data = reinterpret_cast<const unsigned char*>(chunk.fData);
        // The length is stored low byte first: 0xE8 + 0x03 * 256 = 232 + 768 = 1000.
        EXPECT_EQ(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24, n);
        if (n == 1000)
        {
            EXPECT_EQ(data[0], 0xE8);
            EXPECT_EQ(data[1], 0x03);
        }
        // The result is gathered in one flag, so a wrong state gives one failure rather than up to
        // a thousand.
        bool pattern = true;
        for (int32_t i = 0; i < n; ++i)
            pattern = pattern && data[4 + i] == static_cast<unsigned char>(i & 0xFF);
        EXPECT_TRUE(pattern);
    }
}

TEST(TandrelChunkTest, ARestoreHandsThePlugInExactlyTheStateOfTheLengthField)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    // A record larger than its state: the spare bytes are not the plug-in's.
    ASSERT_EQ(fake->Effect().SetChunk(kProduct, Chunk(ProductRecord(60 + 1000 + 500, 1000))),
              AAX_SUCCESS);
    EXPECT_EQ(fake.mRecording->mSetStateCalls, 1);
    // The record has room for 1500 state bytes, but the length field says 1000, and that is what
    // the plug-in must be told.
    EXPECT_EQ(fake.mRecording->mLastStateSize, 1000);
    EXPECT_TRUE(fake.mRecording->mLastStateMatches);
    // The smallest record that is accepted: header, length field and no state. The plug-in is
    // still called, which shows in the size changing from 1000 to 0.
    ASSERT_EQ(fake->Effect().SetChunk(kProduct, Chunk(ProductRecord(60, 0))), AAX_SUCCESS);
    EXPECT_EQ(fake.mRecording->mLastStateSize, 0);
}

TEST(TandrelChunkTest, ARecordThatDoesNotHoldItsLengthIsRefusedAndReachesNoOne)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    // A record of 1060 bytes holds at most 1000 bytes of state, so 1001 is one too many. With
    // 0x7FFFFFFF, adding 60 no longer fits in 32 bits, so a check built on such a sum would go
    // wrong. A size of 59 leaves 3 bytes for the 4 of the length.
    const struct
    {
        const char* mName;
        int32_t mSize;
        int32_t mLength;
    } cases[] = {
        {"length past the record", 1060, 1001},
        {"length far past the record", 1060, 0x7FFFFFFF},
        {"negative length", 1060, -1},
        {"no room for the length field", 59, 0},
        {"no data at all", 0, 0},
        {"negative size", -5, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(fake->Effect().SetChunk(kProduct, Chunk(ProductRecord(c.mSize, c.mLength))),
                  AAX_ERROR_INCORRECT_CHUNK_SIZE);
        // The same fake serves all the cases, so the count would also show a call that an earlier
        // case let through.
        EXPECT_EQ(fake.mRecording->mSetStateCalls, 0);
    }
    // The instance is not held by a refused restore.
    fake->QueueMidi(0, 0x90, 60, 100);
    fake->Render(64);
    // An instance is not rendered while a chunk is being set, so a refusal that left that state
    // switched on would show as 0 blocks here.
    EXPECT_EQ(fake.mRecording->mBlocks, 1);
}

TEST(TandrelChunkTest, AStateThatGrewSinceItsSizeWasAskedIsNotWrittenPastTheRecord)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    // The size is asked for a state of 100 bytes, which gives 160. By the time the chunk is
    // written the state has grown by 10 and would need 170.
    fake.mRecording->mStateSize = 100;
    fake.mRecording->mStateGrowth = 10;
    uint32_t size = 0;
    ASSERT_EQ(fake->Effect().GetChunkSize(kProduct, &size), AAX_SUCCESS);
    ASSERT_EQ(size, 160u);
    // The record the host reserved, with guard bytes after it.
    std::vector<char> memory(size + 64, '\x5A');
    auto& chunk = AAXHost::CInstance::Record(memory);
    // The host states the room it has reserved in fSize before the call, and the effect has to
    // hold the grown state against it.
    chunk.fSize = static_cast<int32_t>(size);
    EXPECT_EQ(fake->Effect().GetChunk(kProduct, &chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    for (size_t i = size; i < memory.size(); ++i)
        ASSERT_EQ(memory[i], '\x5A') << i;
    // A refused write leaves the host's size as it was.
    EXPECT_EQ(chunk.fSize, 160);
    // A state that shrank fits.
    fake.mRecording->mStateSize = 50;
    fake.mRecording->mStateGrowth = 0;
    EXPECT_EQ(fake->Effect().GetChunk(kProduct, &chunk), AAX_SUCCESS);
    // After a successful write fSize holds what was really used, 60 + 50 = 110, and not the 160
    // that were reserved.
    EXPECT_EQ(chunk.fSize, 110);
}

TEST(TandrelChunkTest, TheControlsChunkAloneRestoresTheParametersAndTheInstancePlaysOn)
{
    // Declared outside the block below, so the saved chunks outlive the first instance and the
    // second can take the values from nowhere else.
    std::vector<AAXHost::CInstance::Chunk> saved;
    {
        HostedFake fake;
        ASSERT_TRUE(fake.mInstance);
        ASSERT_EQ(fake->SetParameter("1", 0.25), AAX_SUCCESS);
        ASSERT_EQ(fake->SetParameter("1200", 0.75), AAX_SUCCESS);
        std::string error;
        ASSERT_EQ(fake->SaveChunks(saved, error), AAX_SUCCESS) << error;
        ASSERT_EQ(saved.size(), 2u);
        ASSERT_EQ(saved[0].mId, kControls);
    }
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    // The product chunk in saved[1] is left out on purpose: the parameters must come back without
    // it.
    ASSERT_EQ(fake->Effect().SetChunk(kControls, Chunk(saved[0].mRecord)), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(fake->GetParameter("1"), 0.25);
    EXPECT_DOUBLE_EQ(fake->GetParameter("1200"), 0.75);
    // The restored values must also reach the hosted plug-in's controller. Other parameters may be
    // set along with these two, and the order is left open, hence a superset.
    EXPECT_THAT(fake.mRecording.ControllerSets(),
                ::testing::IsSupersetOf({std::pair<uint32_t, double>{1, 0.25},
                                         std::pair<uint32_t, double>{1200, 0.75}}));
    fake->Render(64);
    EXPECT_EQ(fake.mRecording->mBlocks, 1);

    // A controls chunk that is no chunk of ours changes nothing.
    std::vector<char> broken = saved[0].mRecord;
    // Only the stated size is changed, the bytes behind it stay complete. The refusal has to come
    // before any value is taken over, so parameter 1 keeps its 0.25.
    AAXHost::CInstance::Record(broken).fSize = 70;
    EXPECT_EQ(fake->Effect().SetChunk(kControls, Chunk(broken)), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_DOUBLE_EQ(fake->GetParameter("1"), 0.25);
}

// With nothing to host, all three chunk calls still answer with success, so the host can save and
// restore a session even where the plug-in is not installed.
TEST(TandrelChunkTest, WithoutAPlugInTheProductChunkIsEmptyAndRestoresNothing)
{
    ScopedHome home;
    DescribedModule described;
    auto instance = described.NewInstance();
    ASSERT_TRUE(instance);
    uint32_t size = 99;
    EXPECT_EQ(instance->Effect().GetChunkSize(kProduct, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 0u);
    // The filler makes a write visible. Byte 60 is the first one after the header and the length
    // field, where a state would begin.
    std::vector<char> record(100, '\x33');
    AAXHost::CInstance::Record(record).fSize = 100;
    EXPECT_EQ(instance->Effect().GetChunk(kProduct, &AAXHost::CInstance::Record(record)),
              AAX_SUCCESS);
    EXPECT_EQ(record[60], '\x33'); // untouched
    EXPECT_EQ(instance->Effect().SetChunk(kProduct, Chunk(ProductRecord(1060, 1000))), AAX_SUCCESS);
}

TEST(TandrelChunkTest, AHostWithoutControllerReportsNoState)
{
    // The owner's factory returns null, so the owner has no host of its own and the one built
    // below is driven directly, without Init or Setup.
    auto owner = std::make_unique<Tandrel_Parameters>(
        std::vector<std::string>{},
        [](Tandrel_Parameters&, const std::string&) -> IFakeHost* { return nullptr; });
    CFakeHostVST3 host(*owner, "");
    int32_t size = 123;
    char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Without a buffer the call asks for the size, with one it asks for the bytes. Both must set
    // the size to 0, and the second must leave the buffer alone.
    EXPECT_EQ(host.GetState(size, nullptr), AAX_SUCCESS);
    EXPECT_EQ(size, 0);
    size = 8;
    EXPECT_EQ(host.GetState(size, data), AAX_SUCCESS);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(data[0], 1);
    // The count is -1 and not 0, so a host without a controller can be told from a plug-in without
    // parameters.
    EXPECT_EQ(host.GetParameterCount(), -1);
}

TEST(TandrelChunkTest, TheProductsStateAndSoundComeBackInANewInstance)
{
    ScopedHome home(BuildPaths::kKelvaneBundle);
    DescribedModule described;
    std::vector<AAXHost::CInstance::Chunk> saved;
    double pitch = 0.0;
    double level = 0.0;
    // Plays one note and measures its pitch and level. It is used before the save and after the
    // restore, so that the two results can be compared.
    const auto play = [](AAXHost::CInstance& ioInstance, double& outPitch, double& outLevel)
    {
        SettleActivation(ioInstance);
        std::vector<float> sound;
        ioInstance.QueueMidi(0, 0x90, 57, 100);
        // 60 blocks of 512 are 30720 samples, 0.64 s at 48 kHz.
        for (int block = 0; block < 60; ++block)
        {
            ioInstance.Render(512);
            sound.insert(sound.end(), ioInstance.Output(0), ioInstance.Output(0) + 512);
        }
        // The note ends after the recording, so its release is not in the measured sound. The
        // block after it delivers the note-off and is not kept.
        ioInstance.QueueMidi(0, 0x80, 57, 0);
        ioInstance.Render(512);
        // The middle half: samples 7680 to 23039 of 30720. This leaves out the attack and the last
        // quarter.
        const std::span<const float> steady(sound.data() + sound.size() / 4, sound.size() / 2);
        outPitch = Talvesk::Test::MagnitudeSpectrum(steady, 48000.0).FundamentalFrequency(50.0, 5000.0);
        outLevel = Talvesk::Test::ToDb(Talvesk::Test::Rms(steady));
    };
    {
        auto first = described.NewInstance();
        ASSERT_TRUE(first && HostsPlugIn(*first));
        // Oscillator 1 transposed: a state that differs from the new instance's.
        ASSERT_EQ(first->SetParameter("2", 0.9), AAX_SUCCESS);
        play(*first, pitch, level);
        EXPECT_LT(pitch, 300.0); // transposed down from 220 Hz
        std::string error;
        ASSERT_EQ(first->SaveChunks(saved, error), AAX_SUCCESS) << error;
    }
    auto second = described.NewInstance();
    ASSERT_TRUE(second && HostsPlugIn(*second));
    // If the new instance started at 0.9 by itself, the comparison after the restore would prove
    // nothing.
    EXPECT_NE(second->GetParameter("2"), 0.9);
    ASSERT_EQ(second->RestoreChunks(saved), AAX_SUCCESS);
    EXPECT_NEAR(second->GetParameter("2"), 0.9, 1e-6);
    std::vector<AAXHost::CInstance::Chunk> again;
    std::string error;
    ASSERT_EQ(second->SaveChunks(again, error), AAX_SUCCESS) << error;
    ASSERT_EQ(again.size(), saved.size());
    // Saving again straight after the restore must give the same record, so this has to come
    // before the second note is played.
    EXPECT_EQ(again[1].mRecord, saved[1].mRecord); // the product's state, byte for byte
    double restoredPitch = 0.0;
    double restoredLevel = 0.0;
    play(*second, restoredPitch, restoredLevel);
    // One percent is about 17 cents, while a semitone is about 6 percent, so an oscillator that
    // came back in another transposition fails.
    EXPECT_NEAR(restoredPitch, pitch, pitch * 0.01);
    EXPECT_NEAR(restoredLevel, level, 1.0);
    // Two silent instances would agree in level as well, so the sound must be loud enough to
    // count.
    EXPECT_GT(level, -40.0);
}
} // namespace
} // namespace Talvesk::Tandrel::Test
