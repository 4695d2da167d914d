#pragma once
// A test's TLS server holds a certificate of its own making. While a ScopedCurlTrust lives, every
// curl handle this program makes (the toolkit's web streams among them) also trusts the
// certificate authority in the given file. Nothing else changes: every certificate is still
// checked, and a program that never makes one sees curl as it is.
#include <filesystem>

namespace Talvesk::Test
{
class ScopedCurlTrust
{
public:
    explicit ScopedCurlTrust(const std::filesystem::path& inCaFile);
    ~ScopedCurlTrust();
    ScopedCurlTrust(const ScopedCurlTrust&) = delete;
    ScopedCurlTrust& operator=(const ScopedCurlTrust&) = delete;
};
} // namespace Talvesk::Test
