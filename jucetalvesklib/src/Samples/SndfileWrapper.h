#pragma once
// The one binding of libsndfile: the library is loaded at run time by absolute path (never
// linked) and its entry points are bound by name into a process-wide table; SndfileWrapper opens
// one sample file for reading through that table and reads it as 32-bit float frames.
#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "basictools/modules/SharedLibrary.h"

namespace Talvesk
{
// libsndfile's entry points, bound by name. The ones the readers call are checked when the table
// is made; the others stay empty when the library lacks them.
struct SndfileFunctions
{
    SharedLibrary mLibrary;
    // The library file the table was bound from.
    std::string mPath;

    std::function<SNDFILE*(const char*, int, SF_INFO*)> mOpen;                 // "sf_open"
    std::function<int(SNDFILE*)> mClose;                                       // "sf_close"
    std::function<sf_count_t(SNDFILE*, float*, sf_count_t)> mReadFloatFrames;  // "sf_readf_float"
    std::function<sf_count_t(SNDFILE*, sf_count_t, int)> mSeek;                // "sf_seek"
    std::function<const char*(SNDFILE*)> mErrorText;                           // "sf_strerror"
    std::function<void(SNDFILE*)> mWriteSync;                                  // "sf_write_sync"
    std::function<sf_count_t(SNDFILE*, const float*, sf_count_t)> mWriteFloatFrames; // "sf_writef_float"
    std::function<SF_CHUNK_ITERATOR*(SNDFILE*, const SF_CHUNK_INFO*)> mChunkIterator; // "sf_get_chunk_iterator"
    std::function<int(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)> mChunkSize;   // "sf_get_chunk_size"
    std::function<int(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)> mChunkData;   // "sf_get_chunk_data"
    std::function<SNDFILE*(SF_VIRTUAL_IO*, int, SF_INFO*, void*)> mOpenVirtual; // "sf_open_virtual"
    std::function<int(SNDFILE*, int, void*, int)> mCommand;                    // "sf_command"
    std::function<sf_count_t(SNDFILE*, short*, sf_count_t)> mReadShortFrames;  // "sf_readf_short"

    // Binds the first of inPaths that loads and holds "sf_open", "sf_close", "sf_readf_float"
    // and "sf_strerror". Throws std::runtime_error naming every path tried and why it was passed
    // over.
    static std::unique_ptr<SndfileFunctions> Make(const std::vector<std::string>& inPaths);
};

// Makes a function table on first use and keeps it; a failed attempt is tried again at the next
// use. Safe from any thread; the table is read-only once made.
class SndfileBinding
{
public:
    explicit SndfileBinding(std::vector<std::string> inPaths);
    SndfileBinding(const SndfileBinding&) = delete;
    SndfileBinding& operator=(const SndfileBinding&) = delete;

    // Throws std::runtime_error while the library cannot be bound.
    const SndfileFunctions& Get();
    // Whether a table is made or can be made now.
    bool IsAvailable();

    // The process's binding: the shared-library folders' "sndfile", then Debian's library.
    static SndfileBinding& Process();
    static std::vector<std::string> DefaultPaths();

private:
    std::vector<std::string> mPaths;
    std::mutex mMutex;
    std::unique_ptr<SndfileFunctions> mFunctions;
    std::atomic<const SndfileFunctions*> mReady{nullptr};
};

// One sample file open for reading. Used by one thread at a time.
class SndfileWrapper
{
public:
    // No header may make one channel's vector larger than this, whatever the file claims.
    static constexpr uint64_t kMaxFramesPerChannel = uint64_t{1} << 26;
    // Compressed formats: at most this many samples per byte of file.
    static constexpr uint64_t kMaxSamplesPerFileByte = 4096;

    explicit SndfileWrapper(SndfileBinding& inBinding = SndfileBinding::Process());
    // Closes the file; nothing escapes.
    ~SndfileWrapper();
    SndfileWrapper(const SndfileWrapper&) = delete;
    SndfileWrapper& operator=(const SndfileWrapper&) = delete;

    // Opens the UTF-8 path for reading, closing a file held before. True on success and for an
    // empty path (nothing opened); false when the path is no readable regular file or the library
    // refuses it. Throws std::runtime_error while the library cannot be bound.
    bool Open(const std::string& inUtf8Path);
    void Close();
    // Up to inFrames interleaved frames into outBuffer; the number read, 0 at the end.
    int64_t ReadFloatFrames(float* outBuffer, int64_t inFrames);
    // The open mono or stereo file into left (and right), at most inMaxMs milliseconds (0: all).
    // True when every requested frame was read. A frame count beyond the memory cap or beyond
    // what the file's size can hold is refused: nothing is read and the vectors stay as they were.
    bool ReadAllFrames(std::vector<float>& outLeft, std::vector<float>& outRight, uint64_t inMaxMs);
    // Why the last Open failed.
    std::string GetLastErrorText();

    bool IsOpen() const { return mHandle != nullptr; }
    const SF_INFO& GetInfo() const { return mInfo; }
    // The frames ReadAllFrames would read with inMaxMs, before its bounds.
    uint64_t FramesToRead(uint64_t inMaxMs) const;

private:
    bool FitsFileSize(uint64_t inFrames) const;

    SndfileBinding& mBinding;
    SNDFILE* mHandle = nullptr;
    SF_INFO mInfo{};
    std::string mPath;
    uint64_t mFileSize = 0;
    // Our own reason when the path never reached the library.
    std::string mOwnError;
};
} // namespace Talvesk
