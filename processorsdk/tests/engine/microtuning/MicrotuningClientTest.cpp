/*
 * Runs the tuning client against a fake library loaded from a folder the test chooses, and against
 * an empty folder. The fixture binds the fake for the client code and opens a second handle on the
 * same file, so the values set through that handle are the ones the client's queries read. The
 * binding is shared by the whole process and cannot be changed while clients exist, so each test
 * deletes its clients before the fixture rebinds.
 */
#include "processorsdk/tools/engine/MicrotuningClient.h"

#include "basictools/platform/Platform.h"
#include "processorsdk/tests/engine/arp/EngineLogCapture.h"
#include "processorsdk/tests/engine/microtuning/FakeTuningControls.h"
#include "processorsdk/tools/engine/MicrotuningLibrary.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Talvesk::engine
{
namespace
{
double EqualTemperament(int inNote)
{
    return 440.0 * std::pow(2.0, (inNote - 69) / 12.0);
}

using FakeControls = Test::FakeTuningControls;

// Every case binds the loader to a folder of its own choosing and leaves the process with the
// platform folders bound again (where this machine has no tuning library).
class MicrotuningTest : public ::testing::Test
{
protected:
    // The override has to be set before rebinding, since the rebind searches the folders
    // configured at that time. mFake is destroyed later, with the fixture, and that is when the
    // fake is reset and its second handle closed.
    void TearDown() override
    {
        SetMicrotuningLibraryFolderOverride("");
        RebindMicrotuningLibrary();
    }

    // Binds the fake in inFolder and opens its controls, reset to equal temperament.
    void BindFake(const char* inFolder)
    {
        SetMicrotuningLibraryFolderOverride(inFolder);
        ASSERT_TRUE(RebindMicrotuningLibrary()) << inFolder;
        const std::string path = GetMicrotuningLibraryPath();
        // Confirms that the fake was bound and not a library installed on this machine. The
        // controls are then opened from this very path, so they reach the same loaded object.
        ASSERT_EQ(path, std::string(inFolder) + "/" + kMicrotuningLibraryFileName);
        ASSERT_TRUE(mFake.Open(path));
        mFake.reset();
    }

    FakeControls mFake;
};

TEST_F(MicrotuningTest, WithoutLibraryEveryNotePlaysInEqualTemperament)
{
    ::Talvesk::Test::TempDir emptyFolder("kv-tuning-none");
    SetMicrotuningLibraryFolderOverride(emptyFolder.Path().string());
    // Must exist before the rebind below, or the one message expected would be written without
    // being counted.
    test::EngineLogCapture log;
    EXPECT_FALSE(RebindMicrotuningLibrary());
    // Logged once, when the binding is tried; clients made later say nothing more.
    DeleteTuningClient(CreateTuningClient());
    EXPECT_FALSE(BindMicrotuningLibrary());
    EXPECT_EQ(log.Count("Microtuning client library not found"), 1u);
    EXPECT_TRUE(GetMicrotuningLibraryPath().empty());
    EXPECT_EQ(GetMicrotuningFunctions().hasMaster, nullptr);

    TuningClient* client = CreateTuningClient();
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(TuningHasMaster());
    for (int channel = 0; channel < 16; ++channel)
        for (int note = 0; note < 128; ++note)
        {
            EXPECT_FALSE(ShouldFilterNote(client, note, channel));
            EXPECT_EQ(GetNoteRetuning(client, note, channel), 0.0);
        }
    DeleteTuningClient(client);
    DeleteTuningClient(nullptr);
}

TEST_F(MicrotuningTest, FolderOverrideMustBeAbsolute)
{
    ::Talvesk::Test::TempDir folder("kv-tuning-abs");
    SetMicrotuningLibraryFolderOverride(folder.Path().string());
    // A relative path is ignored and does not clear the previous override, so the absolute folder
    // is still the only one listed.
    SetMicrotuningLibraryFolderOverride("relative/folder");
    ASSERT_EQ(GetMicrotuningLibraryFolders().size(), 1u);
    EXPECT_EQ(GetMicrotuningLibraryFolders()[0], folder.Path().string());

    SetMicrotuningLibraryFolderOverride("");
    EXPECT_EQ(GetMicrotuningLibraryFolders(), Platform::GetCommonProgramFilesFolders());
}

TEST_F(MicrotuningTest, ClientRegistersAndDeregistersWithTheMaster)
{
    BindFake(BuildPaths::kFakeTuningDir);
    // Deregistrations are compared as a difference, so the test does not depend on the counter
    // starting at zero.
    const int deregistersBefore = mFake.deregisterCalls();
    TuningClient* first = CreateTuningClient();
    TuningClient* second = CreateTuningClient();
    EXPECT_EQ(mFake.registeredClients(), 2);

    // Refused while clients exist: the library stays bound under them.
    EXPECT_TRUE(RebindMicrotuningLibrary());
    EXPECT_FALSE(GetMicrotuningLibraryPath().empty());

    DeleteTuningClient(first);
    DeleteTuningClient(second);
    EXPECT_EQ(mFake.registeredClients(), 0);
    EXPECT_EQ(mFake.deregisterCalls() - deregistersBefore, 2);
}

TEST_F(MicrotuningTest, MasterRetunesAndFiltersNotes)
{
    BindFake(BuildPaths::kFakeTuningDir);
    TuningClient* client = CreateTuningClient();

    // Channel -1 addresses the table used by channels without one of their own. Both values are
    // set before the master exists, so the answers of 0 and false below cannot come from missing
    // data.
    mFake.setFrequency(-1, 69, 450.0);
    mFake.setFiltered(-1, 62, true);
    // No master: the library is there but nothing is retuned or filtered.
    EXPECT_FALSE(TuningHasMaster());
    EXPECT_EQ(GetNoteRetuning(client, 69, 0), 0.0);
    EXPECT_FALSE(ShouldFilterNote(client, 62, 0));

    mFake.setMaster(true);
    EXPECT_TRUE(TuningHasMaster());

    struct Case
    {
        // The expected value is 12 * log2(hz / equal temperament). Note 61 given the frequency of
        // note 60 is -1 semitone, a quarter of the frequency is -24, and a ratio of 1.5 is about
        // 7.02.
        int note;
        int channel;
        double hz;
        double semitones;
    };
    const Case cases[] = {
        {69, 0, 440.0 * std::pow(2.0, 0.5 / 12.0), 0.5}, // a quarter tone sharp
        {60, 0, EqualTemperament(60), 0.0},              // untouched
        {61, 5, EqualTemperament(60), -1.0},             // one semitone flat
        {0, 0, EqualTemperament(0) * 2.0, 12.0},         // an octave up at the bottom
        {127, 15, EqualTemperament(127) / 4.0, -24.0},   // two octaves down at the top
        {64, 0, EqualTemperament(64) * 1.5, 12.0 * std::log2(1.5)},
    };
    for (const Case& c : cases)
    {
        mFake.setFrequency(-1, c.note, c.hz);
        EXPECT_NEAR(GetNoteRetuning(client, c.note, c.channel), c.semitones, 1e-9)
            << "note " << c.note;
    }

    EXPECT_TRUE(ShouldFilterNote(client, 62, 0));
    // Channel 9 has no table of its own, so the filter set for channel -1 applies to it as well.
    EXPECT_TRUE(ShouldFilterNote(client, 62, 9));
    EXPECT_FALSE(ShouldFilterNote(client, 63, 0));

    // Answers for values outside the MIDI ranges and for unusable frequencies.
    EXPECT_EQ(GetNoteRetuning(client, -1, 0), 0.0);
    EXPECT_EQ(GetNoteRetuning(client, 128, 0), 0.0);
    EXPECT_FALSE(ShouldFilterNote(client, 128, 0));
    EXPECT_EQ(GetNoteRetuning(nullptr, 69, 0), 0.0);
    EXPECT_FALSE(ShouldFilterNote(nullptr, 62, 0));
    // Zero, negative, NaN and infinite frequencies have no finite logarithm. Each must give 0
    // semitones, since a NaN or infinity would otherwise spread into the pitch of the note.
    mFake.setFrequency(-1, 70, 0.0);
    EXPECT_EQ(GetNoteRetuning(client, 70, 0), 0.0);
    mFake.setFrequency(-1, 71, -3.0);
    EXPECT_EQ(GetNoteRetuning(client, 71, 0), 0.0);
    mFake.setFrequency(-1, 72, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(GetNoteRetuning(client, 72, 0), 0.0);
    mFake.setFrequency(-1, 73, std::numeric_limits<double>::infinity());
    EXPECT_EQ(GetNoteRetuning(client, 73, 0), 0.0);

    DeleteTuningClient(client);
}

TEST_F(MicrotuningTest, ChannelsTunedSeparatelyUseTheirOwnTables)
{
    BindFake(BuildPaths::kFakeTuningDir);
    TuningClient* client = CreateTuningClient();
    mFake.setMaster(true);
    // Channel 3 now answers from its own table. The two tables hold different values for note 69,
    // one semitone up and a quarter of a semitone down, so each result tells which table was read.
    mFake.setChannelTuned(3, true);
    mFake.setFrequency(3, 69, 440.0 * std::pow(2.0, 1.0 / 12.0));
    mFake.setFrequency(-1, 69, 440.0 * std::pow(2.0, -0.25 / 12.0));
    mFake.setFiltered(3, 50, true);
    mFake.setFiltered(-1, 51, true);

    EXPECT_NEAR(GetNoteRetuning(client, 69, 3), 1.0, 1e-9);
    EXPECT_NEAR(GetNoteRetuning(client, 69, 2), -0.25, 1e-9);
    // A channel outside 0..15 is asked about as a single-channel note.
    EXPECT_NEAR(GetNoteRetuning(client, 69, 16), -0.25, 1e-9);
    EXPECT_NEAR(GetNoteRetuning(client, 69, -1), -0.25, 1e-9);

    EXPECT_TRUE(ShouldFilterNote(client, 50, 3));
    // Note 51 is filtered only in the common table. Channel 3 does not fall back to it, and its
    // own filter on note 50 does not reach channel 2.
    EXPECT_FALSE(ShouldFilterNote(client, 51, 3));
    EXPECT_FALSE(ShouldFilterNote(client, 50, 2));
    EXPECT_TRUE(ShouldFilterNote(client, 51, 2));
    EXPECT_TRUE(ShouldFilterNote(client, 51, 16));
    DeleteTuningClient(client);
}

TEST_F(MicrotuningTest, MissingEntryPointsAnswerAsWithoutMaster)
{
    BindFake(BuildPaths::kFakeTuningPartialDir);
    // This library lacks both table functions. Binding still succeeds and the missing entries are
    // null, so each query has to check the function it needs.
    const MicrotuningFunctions& functions = GetMicrotuningFunctions();
    EXPECT_EQ(functions.getTuningTable, nullptr);
    EXPECT_EQ(functions.getMultiChannelTuningTable, nullptr);
    EXPECT_NE(functions.hasMaster, nullptr);

    TuningClient* client = CreateTuningClient();
    mFake.setMaster(true);
    mFake.setChannelTuned(1, true);
    // 500 Hz would be about 2.21 semitones above note 69. The 0 expected below shows that the
    // frequency cannot be reached without the table functions, on a plain channel or on one tuned
    // separately.
    mFake.setFrequency(-1, 69, 500.0);
    mFake.setFiltered(-1, 40, true);
    EXPECT_TRUE(TuningHasMaster());
    EXPECT_EQ(GetNoteRetuning(client, 69, 0), 0.0);
    EXPECT_EQ(GetNoteRetuning(client, 69, 1), 0.0);
    // Filtering has its own entry point and keeps working without the tables.
    EXPECT_TRUE(ShouldFilterNote(client, 40, 0));
    DeleteTuningClient(client);
}

TEST_F(MicrotuningTest, QueriesDoNotAllocate)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable";
    BindFake(BuildPaths::kFakeTuningDir);
    TuningClient* client = CreateTuningClient();
    mFake.setMaster(true);
    double sum = 0.0;
    bool anyFiltered = false;
    {
        ::Talvesk::Test::ScopedAllocationCheck check;
        for (int note = 0; note < 128; ++note)
        {
            // The channel follows the note modulo 16, so the loop covers all notes and all
            // channels. Results are collected here and checked after the counting scope ends.
            sum += GetNoteRetuning(client, note, note % 16);
            anyFiltered = anyFiltered || ShouldFilterNote(client, note, note % 16);
        }
        // Brings TuningHasMaster into the measured scope. It is expected to return true, which
        // leaves anyFiltered false.
        anyFiltered = anyFiltered || !TuningHasMaster();
        EXPECT_EQ(check.Count(), 0u);
    }
    // The fake was reset to equal temperament, so each note should contribute nothing; the
    // tolerance allows for rounding in the logarithms.
    EXPECT_NEAR(sum, 0.0, 1e-9);
    EXPECT_FALSE(anyFiltered);
    DeleteTuningClient(client);
}
} // namespace
} // namespace Talvesk::engine
