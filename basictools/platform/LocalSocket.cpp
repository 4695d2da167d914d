// Unix-domain sockets of the local message server and client.
#include "basictools/platform/LocalSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Talvesk::Platform
{
namespace
{
// Fails for a path that does not fit with its terminating zero: where sun_path holds 108 bytes,
// 107 characters pass and 108 do not. The memset supplies that zero, which lets callers pass
// sizeof(sockaddr_un) as the address length.
bool FillAddress(const std::string& inPath, sockaddr_un& outAddress)
{
    std::memset(&outAddress, 0, sizeof(outAddress));
    outAddress.sun_family = AF_UNIX;
    if (inPath.empty() || inPath.size() >= sizeof(outAddress.sun_path))
        return false;
    std::memcpy(outAddress.sun_path, inPath.data(), inPath.size());
    return true;
}

bool SetNonBlocking(int inFd)
{
    const int flags = fcntl(inFd, F_GETFL, 0);
    return flags >= 0 && fcntl(inFd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Asks the kernel for the peer's credentials, so the answer does not depend on anything the peer
// sends.
bool PeerIsUs(int inFd)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(inFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return false;
    return credentials.uid == geteuid();
}

// Reads errno, so it must run before any other call that could overwrite it.
std::string ErrnoText(const char* inWhat)
{
    return std::string(inWhat) + ": " + std::strerror(errno);
}

// True when a server answers on the socket file at inPath.
bool Answers(const sockaddr_un& inAddress)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // cannot tell: keep the file
    // Only a refused connection (a socket file without a listener) or a vanished file counts as
    // unanswered. Other errors count as an answer, so that ListenLocal leaves the file in place.
    const bool answered =
        connect(fd, reinterpret_cast<const sockaddr*>(&inAddress), sizeof(inAddress)) == 0 ||
        (errno != ECONNREFUSED && errno != ENOENT);
    close(fd);
    return answered;
}
} // namespace

std::string LocalEndpointPath(const std::string& inName)
{
    if (inName.empty() || inName.find('/') != std::string::npos ||
        inName.find('\0') != std::string::npos)
        return {};
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        folder = runtime;
    else
        folder = "/tmp";
    // "/run/user/1000/" becomes "/run/user/1000"; the size test stops a plain "/" from becoming
    // empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string path = folder + "/Talvesk." + inName;
    sockaddr_un address{};
    if (!FillAddress(path, address))
        return {};
    return path;
}

LocalSocket& LocalSocket::operator=(LocalSocket&& inOther) noexcept
{
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &inOther)
    {
        Close();
        mFd = inOther.mFd;
        inOther.mFd = -1;
    }
    return *this;
}

void LocalSocket::Close()
{
    if (mFd >= 0)
        close(mFd);
    // Makes a second Close harmless; the destructor calls it again after an explicit one.
    mFd = -1;
}

// An interrupted call is reported as kWouldBlock too, so the caller just tries again later. A zero
// inSize also returns 0, which then does not mean end of stream.
int64_t LocalSocket::Read(void* outData, size_t inSize)
{
    if (mFd < 0)
        return kFailed;
    const ssize_t count = recv(mFd, outData, inSize, 0);
    if (count >= 0)
        return count;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return kWouldBlock;
    return kFailed;
}

// The count may be smaller than inSize; the caller has to keep the rest and send it later.
int64_t LocalSocket::Write(const void* inData, size_t inSize)
{
    if (mFd < 0)
        return kFailed;
    const ssize_t count = send(mFd, inData, inSize, MSG_NOSIGNAL);
    if (count >= 0)
        return count;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return kWouldBlock;
    return kFailed;
}

LocalSocket ListenLocal(const std::string& inPath, std::string& outError)
{
    sockaddr_un address{};
    if (!FillAddress(inPath, address))
    {
        outError = "endpoint path too long or empty";
        return {};
    }
    // bind fails on a path that already exists, so a socket left by an earlier server must go
    // first. lstat keeps a link from passing as the socket it points to.
    struct stat existing{};
    if (lstat(inPath.c_str(), &existing) == 0)
    {
        if (!S_ISSOCK(existing.st_mode) || existing.st_uid != geteuid())
        {
            outError = "endpoint exists and is not our socket: " + inPath;
            return {};
        }
        if (Answers(address))
        {
            outError = "another server listens on " + inPath;
            return {};
        }
        unlink(inPath.c_str());
    }
    LocalSocket listening(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listening.IsOpen())
    {
        outError = ErrnoText("socket");
        return {};
    }
    if (bind(listening.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        outError = ErrnoText("bind");
        return {};
    }
    // bind leaves the umask's rights; peers are checked by user id meanwhile.
    if (chmod(inPath.c_str(), 0600) != 0 || listen(listening.Fd(), 16) != 0)
    {
        // The text is taken before unlink, which could change errno.
        outError = ErrnoText("listen");
        unlink(inPath.c_str());
        return {};
    }
    return listening;
}

void RemoveLocalEndpoint(const std::string& inPath)
{
    struct stat existing{};
    if (lstat(inPath.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode) &&
        existing.st_uid == geteuid())
        unlink(inPath.c_str());
}

// A failed accept4 gives -1 and thus a closed socket with outRefused false; a peer of another user
// gives a closed socket with outRefused true.
LocalSocket AcceptLocal(const LocalSocket& inListening, bool& outRefused)
{
    outRefused = false;
    LocalSocket client(accept4(inListening.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (client.IsOpen() && !PeerIsUs(client.Fd()))
    {
        outRefused = true;
        client.Close();
    }
    return client;
}

LocalSocket ConnectLocal(const std::string& inPath, std::string& outError)
{
    sockaddr_un address{};
    if (!FillAddress(inPath, address))
    {
        outError = "endpoint path too long or empty";
        return {};
    }
    struct stat existing{};
    if (lstat(inPath.c_str(), &existing) != 0)
    {
        outError = ErrnoText("no server");
        return {};
    }
    // Mode 0600 leaves no bits under the group and other mask and passes; 0660 leaves 0060 and is
    // refused.
    if (!S_ISSOCK(existing.st_mode) || existing.st_uid != geteuid() ||
        (existing.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    {
        outError = "endpoint is not an owner-only socket of this user: " + inPath;
        return {};
    }
    // Created blocking, so that connect finishes or fails before it returns; SetNonBlocking
    // follows once the peer has been checked.
    LocalSocket server(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!server.IsOpen())
    {
        outError = ErrnoText("socket");
        return {};
    }
    if (connect(server.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        outError = ErrnoText("connect");
        return {};
    }
    // The checks above concern the file at the path, this one the process that the connection
    // really reached.
    if (!PeerIsUs(server.Fd()))
    {
        outError = "server runs under another user";
        return {};
    }
    if (!SetNonBlocking(server.Fd()))
    {
        outError = ErrnoText("fcntl");
        return {};
    }
    return server;
}

// A negative inTimeoutMs waits without limit. Entries with a negative mFd are ignored by poll and
// come back not ready.
bool PollLocal(std::vector<PollEntry>& ioEntries, int inTimeoutMs)
{
    std::vector<pollfd> fds(ioEntries.size());
    for (size_t i = 0; i < ioEntries.size(); ++i)
    {
        fds[i].fd = ioEntries[i].mFd;
        fds[i].events = static_cast<short>((ioEntries[i].mWantRead ? POLLIN : 0) |
                                           (ioEntries[i].mWantWrite ? POLLOUT : 0));
        ioEntries[i].mReadable = ioEntries[i].mWritable = false;
    }
    const int result = poll(fds.data(), fds.size(), inTimeoutMs);
    // An interrupted wait counts as success with nothing ready, as the flags were cleared above;
    // the caller simply polls again.
    if (result < 0)
        return errno == EINTR;
    for (size_t i = 0; i < ioEntries.size(); ++i)
    {
        const short got = fds[i].revents;
        // poll reports hang-ups and errors even when they were not asked for, so mReadable can be
        // set without mWantRead.
        ioEntries[i].mReadable = (got & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
        ioEntries[i].mWritable = (got & (POLLOUT | POLLERR)) != 0;
    }
    return true;
}

// If pipe2 fails, both ends stay -1 and Raise and Drain do nothing. Both ends are non-blocking:
// Raise must not wait on a full pipe, and Drain relies on read failing once the pipe is empty.
WakeSignal::WakeSignal()
{
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0)
    {
        mRead = fds[0];
        mWrite = fds[1];
    }
}

WakeSignal::~WakeSignal()
{
    if (mRead >= 0)
        close(mRead);
    if (mWrite >= 0)
        close(mWrite);
}

// The byte stays in the pipe until drained, so a signal raised before the other thread starts
// polling is not lost.
void WakeSignal::Raise()
{
    const char byte = 1;
    if (mWrite >= 0)
    {
        // A full pipe is raised already.
        [[maybe_unused]] const ssize_t ignored = write(mWrite, &byte, 1);
    }
}

// Folds any number of raises into one wake-up: 100 waiting bytes are read as 64 and 36, then the
// empty pipe ends the loop. Without draining, the read end would stay readable and each later poll
// on it would return at once.
void WakeSignal::Drain()
{
    char bytes[64];
    while (mRead >= 0 && read(mRead, bytes, sizeof(bytes)) > 0)
    {
    }
}
} // namespace Talvesk::Platform
