#pragma once
// The socket transport behind IPCServer. One worker thread accepts clients (at most
// kMaxSessions), reads length-framed messages, calls the callback, writes replies and pending
// notifications. Every read is bounded (kMaxMessageBytes per message); a malformed, oversized
// or truncated message closes that client with a logged error and never reaches the callback.
//
// Nothing one client does grows without bound: it is served at most kMaxMessagesPerRound
// messages before the others get their turn, and a client that does not read what it is sent
// (replies beyond the output limit unwritten, or a full notification backlog while its output
// waits unwritten) is dropped with a logged warning. Nor does a client that stays idle hold a
// place: with every place taken, a new client takes the place of the one idle the longest (no
// message half read, nothing unwritten), which is closed with a logged notice. Once the process
// begins to exit the worker ends after the message it is handling, and no server starts.
#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "basictools/platform/LocalSocket.h"
#include "basictools/platform/ProcessExit.h"
#include "wrapperlib/src/Remote/IPC/IMessageServer.h"
#include "wrapperlib/src/Remote/IPC/IPCMessage.h"

namespace Talvesk::IPC
{
enum SessionState : int32_t
{
    kConnecting = 0,
    kReading = 1,
    kWriting = 2,
    kReady = 3, // only here is a notification written
    kClosed = 4
};

class LocalSocketSession : public IMessageServer::Session,
                           public std::enable_shared_from_this<LocalSocketSession>
{
public:
    LocalSocketSession(uint64_t inId, std::string inServerName, Platform::LocalSocket inSocket,
                       size_t inOutputLimit);

    // A reply while more than the output limit waits unwritten drops the client instead.
    bool Reply(const std::string& inText) override;
    bool IsRemote() const override { return true; }
    std::string GetName() const override;
    int64_t GetId() const override { return static_cast<int64_t>(mId); }

    SessionState GetState() const { return mState.load(); }

private:
    friend class LocalSocketServer;
    void Close();
    void QueueOutput(const std::string& inText);

    const uint64_t mId;
    const std::string mServerName;
    mutable std::mutex mNameMutex;
    std::string mPeerName;
    Platform::LocalSocket mSocket;
    FrameReader mInput;
    bool mReplyRequested = false;
    std::string mOutput; // framed bytes not yet written
    const size_t mOutputLimit;
    bool mOverflowed = false; // worker thread
    // The server's count when the client was accepted or last handed a message (worker thread).
    uint64_t mLastActive = 0;
    // Set by SendNotification when the backlog was full, examined by the worker.
    std::atomic<bool> mBacklogFull{false};
    std::atomic<SessionState> mState{kReading};
};

class LocalSocketServer : public IMessageServer
{
public:
    static constexpr size_t kMaxSessions = 64;
    // Notifications one session may have waiting; one more drops the oldest, and the client
    // too when it is not reading what it was sent.
    static constexpr size_t kMaxWaitingNotifications = 256;
    // Unwritten bytes a session may hold before a further reply or notification drops it.
    static constexpr size_t kMaxQueuedOutputBytes = 256 * 1024;
    // Messages of one client handled before the worker turns to the others.
    static constexpr int kMaxMessagesPerRound = 32;

    explicit LocalSocketServer(std::string inName);
    ~LocalSocketServer() override;

    void SetThreadName(const std::string& inName) override;
    bool Start(MessageCallback inCallback) override;
    bool IsRunning() const override { return mRunning.load(); }
    bool Stop() override;
    void SendNotification(std::weak_ptr<Session> inSession, const std::string& inText) override;
    bool HasPendingNotifications() const override;
    bool IsListening() const override { return mListeningOpen.load(); }
    size_t GetConnectedCount() const override;
    void PostLocalMessage(const std::string& inName, const std::string& inText) override;
    // Clients dropped because they did not read.
    uint64_t GetDroppedClientCount() const { return mDroppedClients.load(); }
    // For clients accepted from now on.
    void SetOutputLimit(size_t inBytes) { mOutputLimit = inBytes; }
    // The most unwritten bytes any session held since the start.
    size_t GetPeakQueuedOutputBytes() const { return mPeakQueuedOutput.load(); }

private:
    void Run();
    void AcceptClients();
    // Messages beyond the round's share stay buffered for the next round.
    void ReadFrom(const std::shared_ptr<LocalSocketSession>& inSession);
    void CheckOutput(LocalSocketSession& ioSession);
    void HandleMessage(const std::shared_ptr<LocalSocketSession>& inSession,
                       const std::string& inText);
    void WriteTo(LocalSocketSession& inSession);
    void FlushNotifications();
    void DeliverPosted();
    void RemoveClosed();
    // The session idle the longest, or null when each is in the middle of something.
    std::shared_ptr<LocalSocketSession> LongestIdle() const;
    // Closes the session idle the longest for a waiting client; false when none is idle.
    bool MakeRoom();

    std::string mThreadName;
    std::string mPath;
    MessageCallback mCallback;
    Platform::LocalSocket mListening;
    std::atomic<bool> mListeningOpen{false};
    Platform::WakeSignal mWake;

    mutable std::mutex mSessionsMutex;
    std::vector<std::shared_ptr<LocalSocketSession>> mSessions;

    mutable std::mutex mNotificationsMutex;
    std::list<std::pair<std::weak_ptr<Session>, std::string>> mNotifications;
    std::atomic<uint64_t> mDroppedClients{0};
    std::atomic<size_t> mOutputLimit{kMaxQueuedOutputBytes};
    std::atomic<size_t> mPeakQueuedOutput{0};

    std::mutex mPostedMutex;
    std::deque<std::pair<std::string, std::string>> mPosted;

    std::atomic<bool> mStop{false};
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mWorkerEnded{true};
    std::thread mThread;
    uint64_t mSessionCounter = 0;
    uint64_t mActivityCounter = 0; // worker thread
    Platform::ExitStop mExitStop{
        [this]
        {
            mStop = true;
            mWake.Raise();
            Platform::WaitForStopWithinBound([this] { return mWorkerEnded.load(); });
        }};
};
} // namespace Talvesk::IPC
