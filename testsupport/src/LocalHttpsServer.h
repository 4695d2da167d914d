#pragma once
// A TLS web server on 127.0.0.1 for tests: the system's openssl serves the files it is given
// (anything else answers 404) under a certificate for 127.0.0.1 made for this server alone. The
// certificate is its own authority: CaFile() is what a client must trust (ScopedCurlTrust).
#include "testsupport/src/TempDir.h"

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace Talvesk::Test
{
class LocalHttpsServer
{
public:
    // Makes the certificate and starts the server; throws std::runtime_error when openssl
    // cannot (no such program, no port within a minute).
    LocalHttpsServer();
    ~LocalHttpsServer();
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    // inPath is "/" followed by a file name.
    void Serve(const std::string& inPath, const std::string& inBody) const;
    std::string Url(const std::string& inPath) const;
    std::filesystem::path CaFile() const { return mDir.Path() / "cert.pem"; }

private:
    TempDir mDir{"kv-https"};
    pid_t mServer = -1;
    int mPort = 0;
};
} // namespace Talvesk::Test
