/*
 * Runs openssl as two child processes: the first makes a key and a self-signed certificate and is
 * waited for, the second serves the "www" folder over TLS until destruction. The server picks its
 * own port, and the constructor learns it by polling the server's log. Serve only writes files
 * into the folder the child reads from, so it needs no contact with the child.
 */
#include "testsupport/src/LocalHttpsServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace Talvesk::Test
{
namespace
{
constexpr const char* kOpenssl = "/usr/bin/openssl";
// A hang guard only: openssl binds its port in milliseconds.
constexpr auto kStartGuard = std::chrono::seconds(60);

// Starts openssl with inArguments in inFolder, its output into inLog; the child's id or -1.
pid_t Spawn(const std::vector<std::string>& inArguments, const std::filesystem::path& inFolder,
            const std::filesystem::path& inLog)
{
    // Holds pointers into inArguments, which has to stay unchanged until posix_spawn returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kOpenssl));
    for (const std::string& argument : inArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they are added, so a relative log path would be resolved
    // inside inFolder.
    posix_spawn_file_actions_addchdir_np(&actions, inFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, inLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Comes after descriptor 1 is opened on the log, so that error output lands there too.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = -1;
    const int failed = posix_spawn(&child, kOpenssl, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

std::string ReadText(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

LocalHttpsServer::LocalHttpsServer()
{
    const std::filesystem::path root = mDir.Path();
    std::filesystem::create_directories(root / "www");
    // The relative file names end up in root, the child's working folder. -nodes leaves the key
    // unencrypted, so the server needs no passphrase. Clients check an IP address against
    // subjectAltName, hence the extension.
    const pid_t maker =
        Spawn({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
               "-nodes", "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj",
               "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
              root, root / "req.log");
    int status = 0;
    // The sign is tested first because waitpid(-1) would wait for any child of the process.
    if (maker < 0 || waitpid(maker, &status, 0) != maker || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("openssl made no certificate: " + ReadText(root / "req.log"));
    // -WWW serves the files of its working folder; the key stays outside it.
    const std::filesystem::path log = root / "server.log";
    // Port 0 leaves the choice to the system. The certificate and key paths include root because
    // this child works in "www".
    mServer = Spawn({"s_server", "-accept", "127.0.0.1:0", "-cert", (root / "cert.pem").string(),
                     "-key", (root / "key.pem").string(), "-WWW"},
                    root / "www", log);
    if (mServer < 0)
        throw std::runtime_error("openssl's server did not start");
    const std::regex accepted(R"(ACCEPT 127\.0\.0\.1:([0-9]+))");
    const auto deadline = std::chrono::steady_clock::now() + kStartGuard;
    std::smatch found;
    std::string text;
    while (mPort == 0 && std::chrono::steady_clock::now() < deadline)
    {
        text = ReadText(log);
        if (std::regex_search(text, found, accepted))
            mPort = std::stoi(found[1].str());
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (mPort == 0)
    {
        // The destructor does not run when the constructor throws, so the child is ended and
        // reaped here.
        kill(mServer, SIGTERM);
        waitpid(mServer, nullptr, 0);
        throw std::runtime_error("openssl's server took no port: " + text);
    }
}

LocalHttpsServer::~LocalHttpsServer()
{
    if (mServer > 0)
    {
        kill(mServer, SIGTERM);
        waitpid(mServer, nullptr, 0);
    }
}

void LocalHttpsServer::Serve(const std::string& inPath, const std::string& inBody) const
{
    // The leading "/" has to go, since appending an absolute path would replace the folder:
    // "/a.xml" is written to www/a.xml. An empty inPath makes substr throw std::out_of_range.
    std::ofstream file(mDir.Path() / "www" / inPath.substr(1), std::ios::binary | std::ios::trunc);
    file << inBody;
}

std::string LocalHttpsServer::Url(const std::string& inPath) const
{
    return "https://127.0.0.1:" + std::to_string(mPort) + inPath;
}
} // namespace Talvesk::Test
