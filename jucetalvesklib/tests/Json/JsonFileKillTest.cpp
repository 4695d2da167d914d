// A process killed while it writes a tag or playlist file, at any moment of the write, leaves the
// file as it was before or as it is after that write, never a part of one.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <random>

#include "jucetalvesklib/tests/Json/KilledWriteRecords.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/BuildPaths.h"

namespace Talvesk::JuceTalveskLib::Test
{
namespace
{
namespace fs = std::filesystem;
using DatabaseTest::SpawnProcess;
using DatabaseTest::WaitExit;

std::string ReadBytes(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

template <typename Record>
void KillWritesAndCheck(const fs::path& inFolder, const std::string& inMode, const Record& inFirst,
                        const Record& inSecond)
{
    using File = JsonFile<Record>;
    const fs::path first = inFolder / "first.json";
    const fs::path second = inFolder / "second.json";
    ASSERT_TRUE(File::SerializeJsonFile(first.string(), inFirst));
    ASSERT_TRUE(File::SerializeJsonFile(second.string(), inSecond));
    const std::string firstText = ReadBytes(first);
    const std::string secondText = ReadBytes(second);
    ASSERT_NE(firstText, secondText);

    const fs::path target = inFolder / "target" / "Gig.json";
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round)
    {
        const pid_t child = SpawnProcess({BuildPaths::kPresetDbChild, inMode, target.string()});
        // The kill comes after the first complete write, at some point of a later one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!fs::exists(target) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ::kill(child, SIGKILL);
        EXPECT_EQ(WaitExit(child), -1) << "the writer ended on its own in round " << round;
        const std::string text = ReadBytes(target);
        EXPECT_TRUE(text == firstText || text == secondText)
            << "round " << round << ": " << text.size() << " bytes of a write";
        Record read;
        nlohmann::json document;
        EXPECT_EQ(File::ParseJsonFile(target.string(), document, read), File::EReadResult::eRead)
            << round;
        EXPECT_TRUE(read == inFirst || read == inSecond) << round;
    }
    // What a killed writer left beside the file does not stop the next write.
    ASSERT_TRUE(File::SerializeJsonFile(target.string(), inFirst));
    EXPECT_EQ(ReadBytes(target), firstText);
}

TEST(JsonFileKillTest, AKilledWriterLeavesTheOldOrTheNewFile)
{
    ::Talvesk::Test::TempDir folder("kv-json-kill");
    {
        SCOPED_TRACE("tag");
        KillWritesAndCheck(folder.Path() / "tag", "json-tag", KilledWriteTag(0), KilledWriteTag(1));
    }
    {
        SCOPED_TRACE("playlist");
        KillWritesAndCheck(folder.Path() / "playlist", "json-playlist", KilledWritePlaylist(0),
                           KilledWritePlaylist(1));
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Test
