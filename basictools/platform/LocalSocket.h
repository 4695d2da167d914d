#pragma once
// Local stream sockets for the message server and client: Unix-domain sockets in the user's
// runtime folder, owner-only, with the peer's user id checked on both sides. Only the socket
// calls live here; framing and sessions belong to their users.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::Platform
{
// Endpoint path of the local server named inName: "$XDG_RUNTIME_DIR/Talvesk." + name (the
// system's temporary folder when that is unset or not absolute). Empty when the name is empty,
// holds "/" or a zero byte, or the path would not fit a socket address.
std::string LocalEndpointPath(const std::string& inName);

// Owns one socket descriptor; closes it on destruction.
class LocalSocket
{
public:
    LocalSocket() = default;
    explicit LocalSocket(int inFd) : mFd(inFd) {}
    ~LocalSocket() { Close(); }
    LocalSocket(LocalSocket&& inOther) noexcept : mFd(inOther.mFd) { inOther.mFd = -1; }
    LocalSocket& operator=(LocalSocket&& inOther) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    bool IsOpen() const { return mFd >= 0; }
    int Fd() const { return mFd; }
    void Close();

    // Non-blocking transfers: the count moved, 0 at end of stream (reads), kWouldBlock when
    // nothing can move now, kFailed on any error. Writes never raise SIGPIPE.
    static constexpr int64_t kWouldBlock = -1;
    static constexpr int64_t kFailed = -2;
    int64_t Read(void* outData, size_t inSize);
    int64_t Write(const void* inData, size_t inSize);

private:
    int mFd = -1;
};

// Opens the listening socket at inPath (non-blocking, mode 0600). A socket file already there
// is removed only when it is ours and nobody answers on it; anything else fails.
LocalSocket ListenLocal(const std::string& inPath, std::string& outError);
// Removes the endpoint file when it is still the socket inListening was bound to.
void RemoveLocalEndpoint(const std::string& inPath);
// Takes one waiting client (non-blocking). Closed socket when none waits, or when the peer runs
// under another user (then outRefused is set).
LocalSocket AcceptLocal(const LocalSocket& inListening, bool& outRefused);
// Connects to the server at inPath: the file must be a socket owned by this user without group
// or other rights, and the server process must run under this user. Non-blocking once open.
LocalSocket ConnectLocal(const std::string& inPath, std::string& outError);

struct PollEntry
{
    int mFd = -1;
    bool mWantRead = false;
    bool mWantWrite = false;
    bool mReadable = false; // also set on hang-up and errors, so that the read reports them
    bool mWritable = false;
};
// Waits until an entry is ready or inTimeoutMs passes; false on a failed wait.
bool PollLocal(std::vector<PollEntry>& ioEntries, int inTimeoutMs);

// A pipe one thread writes to wake another's PollLocal.
class WakeSignal
{
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;
    int Fd() const { return mRead; }
    void Raise();
    void Drain();

private:
    int mRead = -1;
    int mWrite = -1;
};
} // namespace Talvesk::Platform
