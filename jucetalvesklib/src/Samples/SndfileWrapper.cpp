/*
 * Loads libsndfile at run time and reads sample files through it. SndfileFunctions::Make fills a
 * table of entry points from the first usable library, SndfileBinding creates that table on first
 * use and shares it between threads, and SndfileWrapper holds one open file and calls the library
 * through the binding. A file is opened, read from its current position and closed; opening
 * another closes the previous one. Before a whole file is read into memory, its claimed length is
 * checked against a fixed limit and the size on disk.
 */
#include "jucetalvesklib/src/Samples/SndfileWrapper.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"

namespace Talvesk
{
namespace
{
constexpr const char* kCategory = "audio_engine";
constexpr int64_t kBlockFrames = 512;

template <typename Signature>
void Bind(const SharedLibrary& inLibrary, const char* inName, std::function<Signature>& outFunction)
{
    // The empty function replaces whatever an earlier candidate library may have left in the
    // table, so no pointer into a rejected library remains.
    if (auto* address = inLibrary.GetFunction<Signature*>(inName))
        outFunction = address;
    else
        outFunction = nullptr;
}

// Bytes one sample takes in an uncompressed format; 0 for the compressed ones.
uint64_t BytesPerSample(int inFormat)
{
    // The container is tested first because the compressed ones have no fixed size per sample,
    // whatever their subtype. A subtype not listed below also gives 0 and gets the looser check in
    // FitsFileSize.
    const int container = inFormat & SF_FORMAT_TYPEMASK;
    if (container == SF_FORMAT_FLAC || container == SF_FORMAT_OGG || container == SF_FORMAT_MPEG)
        return 0;
    switch (inFormat & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0;
    }
}
} // namespace

std::unique_ptr<SndfileFunctions> SndfileFunctions::Make(const std::vector<std::string>& inPaths)
{
    auto functions = std::make_unique<SndfileFunctions>();
    SndfileFunctions& table = *functions;
    // The callback returns the reason for rejecting a library, or null to accept it.
    const auto failures = LoadFirstLibrary(
        table.mLibrary, inPaths, false,
        [&table](const SharedLibrary& inLibrary) -> const char*
        {
            Bind(inLibrary, "sf_open", table.mOpen);
            Bind(inLibrary, "sf_close", table.mClose);
            Bind(inLibrary, "sf_readf_float", table.mReadFloatFrames);
            Bind(inLibrary, "sf_seek", table.mSeek);
            Bind(inLibrary, "sf_strerror", table.mErrorText);
            Bind(inLibrary, "sf_write_sync", table.mWriteSync);
            Bind(inLibrary, "sf_writef_float", table.mWriteFloatFrames);
            Bind(inLibrary, "sf_get_chunk_iterator", table.mChunkIterator);
            Bind(inLibrary, "sf_get_chunk_size", table.mChunkSize);
            Bind(inLibrary, "sf_get_chunk_data", table.mChunkData);
            Bind(inLibrary, "sf_open_virtual", table.mOpenVirtual);
            Bind(inLibrary, "sf_command", table.mCommand);
            Bind(inLibrary, "sf_readf_short", table.mReadShortFrames);
            // Only these four entry points are required. The others may be empty, and calling an
            // empty std::function throws, so test them before use.
            if (!table.mOpen)
                return "no entry point sf_open";
            if (!table.mClose)
                return "no entry point sf_close";
            if (!table.mReadFloatFrames)
                return "no entry point sf_readf_float";
            if (!table.mErrorText)
                return "no entry point sf_strerror";
            return nullptr;
        });
    if (!table.mLibrary.IsLoaded())
    {
        std::string tried = JoinFailures(failures);
        if (tried.empty())
            tried = "no candidate path";
        throw std::runtime_error("ERROR : unable to load libsndfile at " + tried);
    }
    // The failures are in the order of the paths, so the first path without a failure at its own
    // index is the loaded one: with paths A, B, C and a failure for A, it is B.
    for (size_t i = 0; i < inPaths.size(); ++i)
        if (i >= failures.size() || failures[i].mPath != inPaths[i])
        {
            table.mPath = inPaths[i];
            break;
        }
    return functions;
}

SndfileBinding::SndfileBinding(std::vector<std::string> inPaths) : mPaths(std::move(inPaths)) {}

const SndfileFunctions& SndfileBinding::Get()
{
    // Once the table is bound, callers take this path without the lock. The acquire load pairs
    // with the release store below, so a thread that sees the pointer also sees the filled table.
    if (const SndfileFunctions* ready = mReady.load(std::memory_order_acquire))
        return *ready;
    std::lock_guard<std::mutex> lock(mMutex);
    // Checked again under the lock, as another thread may have bound the table while this one
    // waited. If Make throws, mFunctions stays empty and the next call tries again.
    if (!mFunctions)
    {
        mFunctions = SndfileFunctions::Make(mPaths);
        TLOG(kCategory, eLogInfo, "libsndfile: bound from " << mFunctions->mPath);
        // Published last, when the table is complete; from then on it is not replaced here.
        mReady.store(mFunctions.get(), std::memory_order_release);
    }
    return *mFunctions;
}

bool SndfileBinding::IsAvailable()
{
    try
    {
        Get();
        return true;
    }
    catch (const std::exception& e)
    {
        // Turns the exception of a failed load into a logged false. As a failure is not
        // remembered, each further call tries and logs anew.
        TLOG(kCategory, eLogError, e.what());
        return false;
    }
}

std::vector<std::string> SndfileBinding::DefaultPaths()
{
    std::vector<std::string> paths;
    try
    {
        paths.push_back(GetDynamicLibraryPath("sndfile"));
    }
    catch (const std::exception&)
    {
        // No shared folder holds one: the system's library below.
    }
    paths.emplace_back("/usr/lib/x86_64-linux-gnu/libsndfile.so.1");
    paths.emplace_back("/usr/lib/libsndfile.so.1");
    // A folder without its own copy would only add a failure line per attempt.
    paths.erase(std::remove_if(paths.begin() + 1, paths.end(),
                               [&paths](const std::string& inPath) { return inPath == paths.front(); }),
                paths.end());
    return paths;
}

// The local static is created on the first call, and C++ guarantees that concurrent first calls
// construct it once.
SndfileBinding& SndfileBinding::Process()
{
    static SndfileBinding sBinding(DefaultPaths());
    return sBinding;
}

// The binding must outlive the wrapper, whose destructor still closes its file through it.
SndfileWrapper::SndfileWrapper(SndfileBinding& inBinding) : mBinding(inBinding) {}

SndfileWrapper::~SndfileWrapper()
{
    try
    {
        Close();
    }
    catch (...)
    {
        // Close can throw through the binding, and an exception leaving a destructor would end the
        // program.
        mHandle = nullptr;
    }
}

bool SndfileWrapper::Open(const std::string& inUtf8Path)
{
    // Closing comes first, so a failed open leaves no file open rather than the previous one. An
    // empty path stops after this step and counts as success.
    Close();
    mOwnError.clear();
    if (inUtf8Path.empty())
        return true;
    const SndfileFunctions& functions = mBinding.Get();
    // The library would wait on a FIFO for a writer, and a folder is no sample.
    if (!Platform::IsReadableRegularFile(inUtf8Path))
    {
        mOwnError = "not a readable regular file";
        TLOG(kCategory, eLogError, "libsndfile error: " << mOwnError << TLOG_VALUE(inUtf8Path));
        return false;
    }
    // libsndfile expects a zero format when it opens a file for reading, so values of the previous
    // file must not remain.
    mInfo = {};
    SNDFILE* handle = functions.mOpen(inUtf8Path.c_str(), SFM_READ, &mInfo);
    if (handle == nullptr)
    {
        TLOG(kCategory, eLogError, "libsndfile error: " << GetLastErrorText());
        mInfo = {};
        return false;
    }
    mHandle = handle;
    mPath = inUtf8Path;
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::u8path(inUtf8Path), error);
    // When the size cannot be determined, 0 makes FitsFileSize refuse any frames of an
    // uncompressed file.
    mFileSize = error ? 0 : static_cast<uint64_t>(size);
    TLOG(kCategory, eLogNotice, "libsndfile: Opened sample file " << inUtf8Path);
    return true;
}

void SndfileWrapper::Close()
{
    if (mHandle == nullptr)
        return;
    SNDFILE* handle = mHandle;
    // Cleared before the library is called, so that an exception or a failed close cannot lead to
    // a second close of the same handle.
    mHandle = nullptr;
    mPath.clear();
    mFileSize = 0;
    if (mBinding.Get().mClose(handle) != 0)
        TLOG(kCategory, eLogError, "libsndfile: error while closing sample file");
}

// The buffer must hold inFrames times the channel count, since libsndfile interleaves the
// channels. Each call moves the read position on, and a result of 0 covers the end of the file as
// well as invalid arguments.
int64_t SndfileWrapper::ReadFloatFrames(float* outBuffer, int64_t inFrames)
{
    if (mHandle == nullptr || outBuffer == nullptr || inFrames <= 0)
        return 0;
    const sf_count_t read = mBinding.Get().mReadFloatFrames(mHandle, outBuffer, inFrames);
    return read > 0 ? read : 0;
}

uint64_t SndfileWrapper::FramesToRead(uint64_t inMaxMs) const
{
    const uint64_t frames = mInfo.frames > 0 ? static_cast<uint64_t>(mInfo.frames) : 0;
    if (inMaxMs == 0 || mInfo.samplerate <= 0)
        return frames;
    const auto rate = static_cast<uint64_t>(mInfo.samplerate);
    // rate x ms / 1000, rounded down, without overflowing for any maximum.
    const uint64_t allowed = inMaxMs / 1000 * rate + inMaxMs % 1000 * rate / 1000;
    // The comparison with UINT64_MAX / rate discards an allowed value whose product may have
    // wrapped; unsigned wrapping is itself defined.
    return std::min(frames, inMaxMs > UINT64_MAX / rate ? frames : allowed);
}

bool SndfileWrapper::FitsFileSize(uint64_t inFrames) const
{
    const auto channels = static_cast<uint64_t>(mInfo.channels);
    // The caller checks the frame limit first, which keeps this product small.
    const uint64_t samples = inFrames * channels;
    const uint64_t bytes = BytesPerSample(mInfo.format);
    // Dividing the file size avoids overflow in samples * bytes. For 16-bit stereo, 1000 frames
    // are 2000 samples: 4044 bytes allow 2022 and pass, 3000 bytes allow 1500 and are refused.
    if (bytes != 0)
        return samples <= mFileSize / bytes;
    return samples / kMaxSamplesPerFileByte <= mFileSize;
}

// Reads from the current position without seeking, so call it on a freshly opened file. It returns
// true only if every wanted frame arrived; after a short read the vectors keep their full size. A
// mono file leaves outRight untouched.
bool SndfileWrapper::ReadAllFrames(std::vector<float>& outLeft, std::vector<float>& outRight, uint64_t inMaxMs)
{
    if (mHandle == nullptr || (mInfo.channels != 1 && mInfo.channels != 2))
        return false;
    const uint64_t wanted = FramesToRead(inMaxMs);
    // Both checks come before the resizes, so a header that claims a huge length cannot cause a
    // huge allocation.
    if (wanted > kMaxFramesPerChannel || !FitsFileSize(wanted))
    {
        TLOG(kCategory, eLogError,
             "libsndfile: refused to read " << wanted << " frames of " << mInfo.channels << " channels from "
                                            << mPath << " (" << mFileSize << " bytes)");
        return false;
    }
    const SndfileFunctions& functions = mBinding.Get();
    const size_t count = static_cast<size_t>(wanted);
    if (mInfo.channels == 1)
    {
        outLeft.resize(count);
        if (count == 0)
            return true;
        const sf_count_t read = functions.mReadFloatFrames(mHandle, outLeft.data(), static_cast<sf_count_t>(count));
        return read >= 0 && static_cast<size_t>(read) == outLeft.size();
    }
    outLeft.resize(count);
    outRight.resize(count);
    std::array<float, kBlockFrames * 2> block{};
    size_t total = 0;
    while (total < count)
    {
        // The last block is cut to the frames still missing: 1200 frames are asked for as 512, 512
        // and 176.
        const auto ask = static_cast<sf_count_t>(std::min<size_t>(kBlockFrames, count - total));
        const sf_count_t read = functions.mReadFloatFrames(mHandle, block.data(), ask);
        if (read <= 0)
            break;
        // Left and right samples alternate in the block, so frame 3 is found at indices 6 and 7.
        // The loop goes by the frames actually read, which may be fewer than asked for.
        for (sf_count_t f = 0; f < read; ++f)
        {
            outLeft[total] = block[static_cast<size_t>(f * 2)];
            outRight[total] = block[static_cast<size_t>(f * 2 + 1)];
            ++total;
        }
    }
    return total == outLeft.size();
}

std::string SndfileWrapper::GetLastErrorText()
{
    // The wrapper's own refusal comes first, because the library was not called then and has no
    // text for it. Open clears it at the start of each attempt.
    if (!mOwnError.empty())
        return mOwnError;
    // With a null handle, sf_strerror reports the last failed open, for which no handle exists.
    const char* text = mBinding.Get().mErrorText(nullptr);
    return text != nullptr ? text : "";
}
} // namespace Talvesk
