/*
 * Stores two channels of float samples so that the target path changes in one step, by a rename at
 * the very end. WriteWav checks the target, lets TemporaryFile create a file beside it, and passes
 * interleaved blocks to libsndfile through that file's descriptor. The order of the end matters:
 * libsndfile finishes the header, the descriptor is flushed and closed, the target is checked
 * again, and then the rename happens. An exception at any step before the rename leaves removal to
 * the TemporaryFile destructor.
 */
#include "tools/kelvane-render/src/WavFile.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace Talvesk::Render
{
namespace
{
// Room for the header chunks libsndfile writes before the data (fmt, fact, PEAK).
constexpr uint64_t kHeaderAllowance = 4096;
// Bounds the interleaving buffer to 2 x 65536 floats, 512 KiB, however long the render is.
constexpr sf_count_t kFramesPerWrite = 65536;
constexpr int kTemporaryNameAttempts = 16;

std::string Reason(int inErrno)
{
    return std::strerror(inErrno);
}

// Recognises a link only if the mode comes from lstat, because stat reports what the link points
// to.
const char* KindOf(mode_t inMode)
{
    if (S_ISLNK(inMode))
        return "a symbolic link";
    if (S_ISDIR(inMode))
        return "a folder";
    if (S_ISFIFO(inMode))
        return "a named pipe";
    if (S_ISCHR(inMode) || S_ISBLK(inMode))
        return "a device";
    if (S_ISSOCK(inMode))
        return "a socket";
    return "not a regular file";
}

// A bare name such as "out.wav" has an empty parent path, which stat would reject, so it becomes
// the current folder.
std::filesystem::path FolderOf(const std::filesystem::path& inPath)
{
    const auto folder = inPath.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// A file created exclusively under a name of its own beside the target; removed again unless
// it was renamed over the target.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::filesystem::path& inTarget)
    {
        std::random_device device;
        std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device() ^
                               static_cast<uint64_t>(::getpid()));
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
        {
            // The mask keeps 48 bits, at most 12 hex digits, so the suffix takes 18 characters and
            // its terminator and fits the buffer.
            char suffix[24];
            std::snprintf(suffix, sizeof(suffix), ".%012llx.part",
                          static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
            const std::filesystem::path candidate =
                FolderOf(inTarget) / (inTarget.filename().string() + suffix);
            // O_EXCL makes the call fail if the name already exists, even as a link, so no
            // existing file is opened. The process's umask narrows the 0666 permissions.
            mFd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0666);
            if (mFd >= 0)
            {
                mPath = candidate;
                return;
            }
            // Only a name that is already taken is worth another random name; other errors end the
            // attempts.
            if (errno != EEXIST)
                break;
        }
        throw RenderError("cannot write " + inTarget.string() +
                          ": cannot create a temporary file in " + FolderOf(inTarget).string() +
                          ": " + Reason(errno));
    }
    ~TemporaryFile()
    {
        // The descriptor is still open here only if Close was not reached, for example after a
        // failed write.
        if (mFd >= 0)
            ::close(mFd);
        if (!mRenamed)
            ::unlink(mPath.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Fd() const { return mFd; }
    // Flushes to the disk and closes; the system's reason on failure, empty on success.
    std::string Close()
    {
        // Cleared first, so that the destructor cannot close the same descriptor number a second
        // time.
        const int fd = mFd;
        mFd = -1;
        if (::fsync(fd) != 0)
        {
            // Saved before close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            return Reason(error);
        }
        if (::close(fd) != 0)
            return Reason(errno);
        return {};
    }
    std::string RenameOver(const std::filesystem::path& inTarget)
    {
        if (::rename(mPath.c_str(), inTarget.c_str()) != 0)
            return Reason(errno);
        // The temporary name no longer exists after the rename, so the destructor must not try to
        // remove it.
        mRenamed = true;
        return {};
    }

private:
    std::filesystem::path mPath;
    int mFd = -1;
    bool mRenamed = false;
};
} // namespace

bool NeedsRf64(uint64_t inFrames, uint32_t inChannels)
{
    const uint64_t dataBytes = inFrames * inChannels * sizeof(float);
    // For stereo, 536870399 frames still fit a plain WAV; one frame more takes 4294963200 bytes
    // and needs RF64.
    return dataBytes > 0xFFFFFFFFull - kHeaderAllowance;
}

void CheckOutputTarget(const std::filesystem::path& inPath)
{
    struct stat target
    {
    };
    // Looks at the path itself without following it, so even a link that points nowhere is found
    // and refused.
    if (::lstat(inPath.c_str(), &target) == 0)
    {
        if (!S_ISREG(target.st_mode))
            throw RenderError("refusing to replace " + inPath.string() + ": it is " +
                              KindOf(target.st_mode) + ", not a regular file");
        return;
    }
    // ENOENT can mean a new file or a missing folder; the checks below tell them apart. They use
    // stat, so a link to a folder is accepted as the folder.
    if (errno != ENOENT)
        throw RenderError("cannot write " + inPath.string() + ": " + Reason(errno));
    struct stat folder
    {
    };
    const auto folderPath = FolderOf(inPath);
    if (::stat(folderPath.c_str(), &folder) != 0)
        throw RenderError("cannot write " + inPath.string() + ": " + folderPath.string() + ": " +
                          Reason(errno));
    if (!S_ISDIR(folder.st_mode))
        throw RenderError("cannot write " + inPath.string() + ": " + folderPath.string() +
                          " is not a folder");
}

void WriteWav(const std::filesystem::path& inPath, const std::vector<float>& inLeft,
              const std::vector<float>& inRight, uint32_t inRate)
{
    CheckOutputTarget(inPath);
    // The shorter channel sets the length, so the loop below stays inside both vectors.
    const auto frames = static_cast<sf_count_t>(std::min(inLeft.size(), inRight.size()));
    const std::string what = "cannot write " + inPath.string() + ": ";

    TemporaryFile temp(inPath);
    SF_INFO info{};
    info.samplerate = static_cast<int>(inRate);
    info.channels = 2;
    info.format = (NeedsRf64(static_cast<uint64_t>(frames), 2) ? SF_FORMAT_RF64 : SF_FORMAT_WAV) |
                  SF_FORMAT_FLOAT;
    // SF_FALSE leaves the descriptor open after sf_close, as TemporaryFile still has to flush and
    // close it.
    SNDFILE* file = sf_open_fd(temp.Fd(), SFM_WRITE, &info, SF_FALSE);
    if (!file)
        throw RenderError(what + sf_strerror(nullptr));

    std::vector<float> interleaved(static_cast<size_t>(std::min(frames, kFramesPerWrite)) * 2);
    std::string failure;
    // 150000 frames go out as 65536, 65536 and 18928. With no frames the loop is skipped and the
    // file holds no audio.
    for (sf_count_t start = 0; start < frames && failure.empty(); start += kFramesPerWrite)
    {
        const sf_count_t count = std::min(kFramesPerWrite, frames - start);
        for (sf_count_t i = 0; i < count; ++i)
        {
            interleaved[static_cast<size_t>(2 * i)] = inLeft[static_cast<size_t>(start + i)];
            interleaved[static_cast<size_t>(2 * i + 1)] = inRight[static_cast<size_t>(start + i)];
        }
        if (sf_writef_float(file, interleaved.data(), count) != count)
            failure = sf_strerror(file);
    }
    // Closed even after a failed write, to release the handle. Its own error counts too, because
    // closing completes the header, but the first failure is the one reported.
    if (const int code = sf_close(file); code != 0 && failure.empty())
        failure = sf_error_number(code);
    if (failure.empty())
        failure = temp.Close();
    if (!failure.empty())
        throw RenderError(what + failure);
    // The target may have been replaced by something else while rendering.
    CheckOutputTarget(inPath);
    if (const std::string error = temp.RenameOver(inPath); !error.empty())
        throw RenderError(what + error);
}
} // namespace Talvesk::Render
