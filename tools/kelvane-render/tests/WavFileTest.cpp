// The output file is where the tool touches the user's disk: it never writes through a link, a
// device or a pipe, keeps the system's reason when a write fails, and leaves nothing half-done.
#include "tools/kelvane-render/src/WavFile.h"
#include "tools/kelvane-render/tests/ErrorText.h"

#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>

using namespace Talvesk::Render;
namespace fs = std::filesystem;

namespace
{
// A file that cannot be opened reads as an empty string, so comparing with known text also catches
// a file that is gone.
std::string ReadText(const fs::path& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A set, because a directory is listed in no fixed order. Links show up under their own names.
std::set<std::string> Names(const fs::path& inFolder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(inFolder))
        names.insert(entry.path().filename().string());
    return names;
}

// Empty when the file was written. The default of 480 frames is 10 ms of sound.
std::string WriteError(const fs::path& inPath, size_t inFrames = 480)
{
    const std::vector<float> samples(inFrames, 0.25f);
    return Talvesk::Render::Test::ErrorText([&] { WriteWav(inPath, samples, samples, 48000); });
}
} // namespace

TEST(WavFile, RefusesTargetsThatAreNotRegularFiles)
{
    Talvesk::Test::TempDir dir;
    const fs::path victim = dir.WriteFile("victim.txt", "keep me");
    fs::create_symlink(victim, dir.Path() / "link.wav");
    // The link's target does not exist, so a check that follows links would take the path for a
    // free one and writing could create missing.txt.
    fs::create_symlink(dir.Path() / "missing.txt", dir.Path() / "dangling.wav");
    fs::create_directory(dir.Path() / "folder.wav");
    // Opening a pipe for writing blocks until someone reads from it, so the refusal has to come
    // before any open.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe.wav").c_str(), 0600), 0);
    const struct
    {
        fs::path target;
        std::string kind;
    } cases[] = {
        {dir.Path() / "link.wav", "a symbolic link"},
        {dir.Path() / "dangling.wav", "a symbolic link"},
        {dir.Path() / "folder.wav", "a folder"},
        {dir.Path() / "pipe.wav", "a named pipe"},
        {"/dev/null", "a device"},
    };
    // Taken after the setup, so that any stray file left by a refused write shows up as a
    // difference.
    const auto before = Names(dir.Path());
    for (const auto& c : cases)
    {
        const std::string error = WriteError(c.target);
        EXPECT_NE(error.find("refusing to replace " + c.target.string() + ": it is " + c.kind),
                  std::string::npos)
            << error;
    }
    EXPECT_EQ(ReadText(victim), "keep me");
    EXPECT_EQ(Names(dir.Path()), before); // nothing created, nothing replaced
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.wav"));
}

TEST(WavFile, ALinkAtTheOldTemporaryNameIsLeftAlone)
{
    Talvesk::Test::TempDir dir;
    const fs::path victim = dir.WriteFile("victim.txt", "keep me");
    const fs::path out = dir.Path() / "out.wav";
    // A writer using this fixed temporary name would follow the link and overwrite the victim.
    fs::create_symlink(victim, out.string() + ".part");
    dir.WriteFile("out.wav", "an older render");

    EXPECT_EQ(WriteError(out), "");
    EXPECT_EQ(ReadText(victim), "keep me");
    // The link is still there, and no temporary file under another name remains.
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"out.wav", "out.wav.part", "victim.txt"}));
    SF_INFO info{};
    SNDFILE* file = sf_open(out.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, 480);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
    sf_close(file);
}

TEST(WavFile, AFailedWriteNamesTheSystemReasonAndKeepsTheOldFile)
{
    Talvesk::Test::TempDir dir;
    const fs::path out = dir.WriteFile("out.wav", "an older render");
    // The message names the missing folder rather than the file that was to go into it.
    EXPECT_NE(WriteError(dir.Path() / "no-such-folder" / "x.wav")
                  .find("no-such-folder: No such file or directory"),
              std::string::npos);

    // A file-size limit makes the disk refuse the data as a full disk would, with a reason.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Once ignored, the write fails with an error code
    // instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 48000 stereo float frames take 384,000 bytes, well past these 65,536. Only the soft limit is
    // lowered, so it can be raised again without privileges.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked only after limit and handler are restored, because both apply to the
    // whole test process.
    const std::string error = WriteError(out, 48000);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(error.find("cannot write " + out.string() + ": "), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(ReadText(out), "an older render");
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"out.wav"});
}

TEST(WavFile, DataPastFourGibibytesTakesRf64)
{
    // A stereo float frame takes 8 bytes, so 2^32 / 8 = 536,870,912 frames fill exactly 4 GiB, one
    // byte more than a 32-bit size field can express. The last case stays 8 MiB below that.
    const struct
    {
        uint64_t frames;
        bool rf64;
    } cases[] = {
        {48000ull * 60, false},
        {48000ull * 3600, false}, // 1.4 GB
        {192000ull * 2800, true}, // 4.3 GB
        {(1ull << 32) / 8, true}, // exactly 4 GiB of stereo floats
        {(1ull << 32) / 8 - 1024 * 1024, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeedsRf64(c.frames, 2), c.rf64) << c.frames;
}
