#include "basictools/modules/SharedLibrary.h"

#include "basictools/platform/Platform.h"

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
} // namespace Talvesk
