// Tags and playlists of the installed product as a host meets them: a tag on a factory preset is
// still there for the next instance, even one that rebuilds the database; a state saved with a
// playlist entry selected selects it again in a fresh instance; bank select MSB and LSB
// (controllers 0 and 32, which the host maps to the MIDI helper parameters) choose the playlist
// and the song that the next program change plays from. The tag and playlist files are laid
// out by the test as the product writes them; everything else goes through JUCE's hosting of
// the installed bundle.
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/juce_host/JuceHostLibrary.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace KvTest = ::Talvesk::Test;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;

struct Entry
{
    std::string mUuid;
    // "<bank>/<name>" of the factory library.
    std::string mFactory;
};
struct Song
{
    std::string mName;
    std::vector<Entry> mEntries;
};

std::string ReadText(const fs::path& inPath)
{
    std::ifstream file(inPath);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Name(const std::string& inFactory)
{
    return inFactory.substr(inFactory.find('/') + 1);
}

class JuceHostPlaylists : public ::testing::Test
{
protected:
    fs::path Presets() const { return mInstall.DataRoot() / "Presets"; }
    fs::path Database() const { return Presets() / "db.db3"; }
    fs::path Factory(const std::string& inFactory) const
    {
        return Presets() / "Kelvane V" / "Factory" / inFactory;
    }
    fs::path PlaylistFolder(const std::string& inName) const
    {
        return Presets() / "Kelvane V" / "Playlists" / inName;
    }

    // A playlist's file naming its songs, and in the song folders the factory presets to
    // become its entries, each in a folder named by the entry's uuid: the population makes
    // them the playlist's own copies and lists them in the file.
    void WritePlaylist(const std::string& inName, int inIdx, const std::vector<Song>& inSongs) const
    {
        std::string songs;
        for (size_t s = 0; s < inSongs.size(); ++s)
        {
            for (const Entry& entry : inSongs[s].mEntries)
            {
                const fs::path folder = PlaylistFolder(inName) / inSongs[s].mName / entry.mUuid;
                fs::create_directories(folder);
                fs::copy_file(Factory(entry.mFactory), folder / Name(entry.mFactory));
            }
            songs += std::string(s > 0 ? "," : "") + R"({"idx":)" + std::to_string(s) +
                     R"(,"name":")" + inSongs[s].mName + R"(","presets":[]})";
        }
        std::ofstream(PlaylistFolder(inName) / (inName + ".json"), std::ios::trunc)
            << R"({"idx":)" << inIdx << R"(,"instrument":"Kelvane V","name":")" << inName
            << R"(","songs":[)" << songs << R"(],"version":2})";
    }

    // An instance of the installed bundle, playing, whose database population has ended.
    std::unique_ptr<juce::AudioPluginInstance> Start() const
    {
        juce::PluginDescription description;
        auto instance =
            KvTest::CreateHostedInstance(mInstall.Bundle().string(), kRate, kBlock, description);
        if (instance == nullptr)
            return nullptr;
        instance->enableAllBuses();
        instance->prepareToPlay(kRate, kBlock);
        EXPECT_TRUE(KvTest::WaitForPopulation(Database()));
        // The playlists the population found reach the controller through the message loop.
        KvTest::PumpMessages(500);
        return instance;
    }
    static void Stop(std::unique_ptr<juce::AudioPluginInstance>& ioInstance)
    {
        ioInstance->releaseResources();
        ioInstance.reset();
        KvTest::PumpMessages(200);
    }

    // One block with inMessages on channel 1 at its start, then the message loop for what the
    // host passes on to the controller there.
    static void Play(juce::AudioPluginInstance& ioInstance,
                     const std::vector<juce::MidiMessage>& inMessages)
    {
        juce::AudioBuffer<float> buffer(std::max(2, ioInstance.getTotalNumOutputChannels()),
                                        kBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        for (const juce::MidiMessage& message : inMessages)
            midi.addEvent(message, 0);
        ioInstance.processBlock(buffer, midi);
        KvTest::PumpMessages(200);
    }
    static void SendController(juce::AudioPluginInstance& ioInstance, int inController, int inValue)
    {
        Play(ioInstance, {juce::MidiMessage::controllerEvent(1, inController, inValue)});
    }
    // A program change as a host sends it to a plug-in: its program parameter.
    static void SendProgramChange(juce::AudioPluginInstance& ioInstance, int inProgram)
    {
        ioInstance.setCurrentProgram(inProgram);
        Play(ioInstance, {});
    }

    // Waits until the instance's state names inName as its preset.
    static bool ShowsPreset(juce::AudioPluginInstance& ioInstance, const std::string& inName)
    {
        const std::string token = " " + KvTest::ArchivedText(inName) + " ";
        const bool shown = KvTest::PumpUntil(
            [&] { return KvTest::StateOf(ioInstance).find(token) != std::string::npos; },
            kHangGuardMs);
        EXPECT_TRUE(shown) << "the state begins " << KvTest::StateOf(ioInstance).substr(0, 400);
        return shown;
    }

    // What the product logged of its database and tags, for a failure's message.
    std::string DatabaseLog() const
    {
        std::string text = "\nthe product logged:\n";
        for (const char* topic : {"DBUpdate", "Tag", "tag", "Preset path", "preset key"})
            for (const std::string& line : mInstall.LogLinesWith(topic))
                text += line + "\n";
        return text;
    }

    Talvesk::Kelvane::FactoryTest::InstalledCopy mInstall;
};

TEST_F(JuceHostPlaylists, ATagOnAFactoryPresetSurvivesANewInstance)
{
    const std::string tagged = "Pads/Warm Strings";
    // The red tag's file as the product writes it, giving one factory preset the tag.
    const fs::path red = Presets() / "Shared" / "Tags" / "Red.json";
    fs::create_directories(red.parent_path());
    std::ofstream(red, std::ios::trunc)
        << R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[)"
        << R"({"date_added":1700000000,"name":"Warm Strings","path":"/Kelvane V/Factory/Pads/)"
        << R"(Warm Strings"}],"show_in_menu":true,"version":1})";
    const std::string redPresets =
        "SELECT pi.file_path FROM Preset_Tags_V2 pt JOIN Tags_V2 t ON t.key_id = pt.tag_key JOIN "
        "Preset_Id pi ON pi.key_id = pt.preset_key WHERE t.name = 'Red'";
    const std::string expected = Factory(tagged).generic_string();

    const struct
    {
        const char* mRound;
        bool mDropDatabase;
    } rounds[] = {{"the first start", false},
                  {"a new instance over the same database", false},
                  {"a new instance that rebuilds a lost database", true}};
    for (const auto& round : rounds)
    {
        SCOPED_TRACE(round.mRound);
        if (round.mDropDatabase)
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                fs::remove(Database().string() + suffix);
        auto instance = Start();
        ASSERT_NE(instance, nullptr);
        // Over an existing database the status reads "done" before this instance's own scan
        // has run, so the tag is waited for rather than read once.
        std::optional<std::vector<std::string>> rows;
        KvTest::PumpUntil(
            [&]
            {
                rows = KvTest::QueryColumn(Database(), redPresets);
                return rows && *rows == std::vector<std::string>{expected};
            },
            kHangGuardMs);
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(*rows, std::vector<std::string>{expected}) << DatabaseLog();
        // The other default tags were written beside it, and its file still names the preset.
        for (const char* tag : {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"})
            EXPECT_TRUE(fs::is_regular_file(red.parent_path() / (std::string(tag) + ".json")))
                << tag;
        EXPECT_NE(ReadText(red).find(R"("path":"/Kelvane V/Factory/Pads/Warm Strings")"),
                  std::string::npos)
            << ReadText(red);
        Stop(instance);
    }
}

TEST_F(JuceHostPlaylists, AStateSavedWithAPlaylistEntrySelectedSelectsItInAFreshInstance)
{
    WritePlaylist("Gig", 0,
                  {{"Opener", {{"0a0a-0000-0000-0001", "Basses/FM Bass"}}},
                   {"Ballad", {{"0a0a-0000-0000-0003", "Pads/Hall Pad"}}},
                   {"Encore", {{"0a0a-0000-0000-0002", "Pads/Warm Strings"}}}});
    juce::MemoryBlock saved;
    {
        auto instance = Start();
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(KvTest::StateTextValue(KvTest::StateOf(*instance), "__STATE__RESERVED__PL"),
                  std::nullopt);
        // The playlist, its second song, that song's entry.
        SendController(*instance, 0, 0);
        SendController(*instance, 32, 1);
        SendProgramChange(*instance, 0);
        ASSERT_TRUE(ShowsPreset(*instance, "Hall Pad"));
        saved = KvTest::HostStateOf(*instance);
        const std::string chunk = KvTest::PluginChunkOf(saved);
        EXPECT_EQ(KvTest::StateTextValue(chunk, "__STATE__RESERVED__PL"), "Gig");
        EXPECT_EQ(KvTest::StateTextValue(chunk, "__STATE__RESERVED__PL__UUID"),
                  "0a0a-0000-0000-0003");
        Stop(instance);
    }
    auto fresh = Start();
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(ShowsPreset(*fresh, "Init")) << "a fresh instance starts on the init preset";
    EXPECT_EQ(KvTest::StateTextValue(KvTest::StateOf(*fresh), "__STATE__RESERVED__PL"),
              std::nullopt);
    KvTest::ApplyHostState(*fresh, saved);
    ASSERT_TRUE(ShowsPreset(*fresh, "Hall Pad"));
    // What the fresh instance saves comes from its own playlist selection.
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            return KvTest::StateTextValue(KvTest::StateOf(*fresh),
                                          "__STATE__RESERVED__PL__UUID") == "0a0a-0000-0000-0003";
        },
        kHangGuardMs))
        << KvTest::StateTextValue(KvTest::StateOf(*fresh), "__STATE__RESERVED__PL__UUID")
               .value_or("<none>");
    EXPECT_EQ(KvTest::StateTextValue(KvTest::StateOf(*fresh), "__STATE__RESERVED__PL"), "Gig");
    Stop(fresh);
}

TEST_F(JuceHostPlaylists, BankSelectControllersChooseThePlaylistAndTheSong)
{
    WritePlaylist("Club", 0, {{"Warm Up", {{"0c0c-0000-0000-0001", "Pads/Hall Pad"}}}});
    WritePlaylist("Theatre", 1,
                  {{"Act One", {{"0c0c-0000-0000-0002", "Basses/FM Bass"}}},
                   {"Act Two", {{"0c0c-0000-0000-0003", "Pads/Warm Strings"}}}});
    auto instance = Start();
    ASSERT_NE(instance, nullptr);
    // Controller 0 picks the playlist by its place in the list, controller 32 the song of it;
    // a value past the end changes nothing. The program change that follows plays the chosen
    // song's first entry.
    const struct
    {
        std::vector<std::pair<int, int>> mControllers;
        const char* mPlaylist;
        const char* mUuid;
        const char* mPreset;
    } steps[] = {
        {{{0, 1}, {32, 1}}, "Theatre", "0c0c-0000-0000-0003", "Warm Strings"},
        {{{0, 0}, {32, 0}}, "Club", "0c0c-0000-0000-0001", "Hall Pad"},
        {{{0, 1}, {32, 0}}, "Theatre", "0c0c-0000-0000-0002", "FM Bass"},
        {{{0, 2}, {32, 1}}, "Theatre", "0c0c-0000-0000-0003", "Warm Strings"},
        {{{32, 0}, {32, 2}}, "Theatre", "0c0c-0000-0000-0002", "FM Bass"},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const auto& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        for (const auto& [controller, value] : step.mControllers)
            SendController(*instance, controller, value);
        SendProgramChange(*instance, 0);
        EXPECT_TRUE(ShowsPreset(*instance, step.mPreset));
        const std::string state = KvTest::StateOf(*instance);
        EXPECT_EQ(KvTest::StateTextValue(state, "__STATE__RESERVED__PL"), step.mPlaylist);
        EXPECT_EQ(KvTest::StateTextValue(state, "__STATE__RESERVED__PL__UUID"), step.mUuid);
    }
    Stop(instance);
}
} // namespace
