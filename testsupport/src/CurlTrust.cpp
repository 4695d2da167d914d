#include "testsupport/src/CurlTrust.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace Talvesk::Test
{
namespace
{
std::mutex gTrustMutex;
std::string gTrustedCaFile;
} // namespace

ScopedCurlTrust::ScopedCurlTrust(const std::filesystem::path& inCaFile)
{
    const std::lock_guard<std::mutex> lock(gTrustMutex);
    gTrustedCaFile = inCaFile.string();
}

ScopedCurlTrust::~ScopedCurlTrust()
{
    const std::lock_guard<std::mutex> lock(gTrustMutex);
    gTrustedCaFile.clear();
}
} // namespace Talvesk::Test

// Defined in the program itself, this stands before libcurl's own for every call the program
// links (the toolkit's too): it makes the handle with libcurl's and, while a trust lives, adds
// the test's authority to what the handle checks certificates against.
extern "C" CURL* curl_easy_init(void)
{
    using Init = CURL* (*)();
    static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "curl_easy_init"));
    if (real == nullptr)
        return nullptr;
    CURL* handle = real();
    const std::lock_guard<std::mutex> lock(Talvesk::Test::gTrustMutex);
    if (handle != nullptr && !Talvesk::Test::gTrustedCaFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, Talvesk::Test::gTrustedCaFile.c_str());
    return handle;
}
