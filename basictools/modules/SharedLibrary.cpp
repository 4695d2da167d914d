#include "basictools/modules/SharedLibrary.h"

#include "basictools/platform/Platform.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace Talvesk
{
SharedLibrary::SharedLibrary(SharedLibrary&& inOther) noexcept
    : mHandle(std::exchange(inOther.mHandle, nullptr)), mErrorText(std::move(inOther.mErrorText))
{
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& inOther) noexcept
{
    if (this != &inOther)
    {
        Unload();
        mHandle = std::exchange(inOther.mHandle, nullptr);
        mErrorText = std::move(inOther.mErrorText);
    }
    return *this;
}

bool SharedLibrary::LoadLib(const std::string& inPath)
{
    Unload();
    mHandle = Platform::OpenLibrary(inPath, mErrorText);
    return mHandle != nullptr;
}

void SharedLibrary::Unload()
{
    if (mHandle)
    {
        Platform::CloseLibrary(mHandle);
        mHandle = nullptr;
    }
    mErrorText.clear();
}

void* SharedLibrary::GetSymbol(const char* inName) const
{
    std::string error;
    return Platform::FindSymbol(mHandle, inName, error);
}

std::vector<LibraryCandidateFailure> LoadFirstLibrary(SharedLibrary& ioLibrary,
                                                      const std::vector<std::string>& inPaths,
                                                      bool inSkipMissing,
                                                      const LibraryBinder& inBind)
{
    std::vector<LibraryCandidateFailure> failures;
    ioLibrary.Unload();
    for (const std::string& path : inPaths)
    {
        std::error_code error;
        if (inSkipMissing && !std::filesystem::is_regular_file(path, error))
            continue;
        if (!ioLibrary.LoadLib(path))
        {
            failures.push_back({path, ioLibrary.GetErrorText(), false});
            continue;
        }
        const char* refusal = inBind(ioLibrary);
        if (refusal == nullptr)
            return failures;
        failures.push_back({path, refusal, true});
        ioLibrary.Unload();
    }
    return failures;
}

std::string JoinFailures(const std::vector<LibraryCandidateFailure>& inFailures)
{
    std::string text;
    for (const LibraryCandidateFailure& failure : inFailures)
        text += failure.mPath + ": " + failure.mReason + "; ";
    return text;
}
} // namespace Talvesk
