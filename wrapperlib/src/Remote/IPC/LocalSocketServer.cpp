/*
 * Serves local clients from a single worker thread, which runs Run from Start until Stop. Each
 * pass sends waiting notifications, delivers posted messages, removes closed sessions, polls, then
 * writes to and reads from the ready clients before accepting new ones. Other threads hand work
 * over through mNotifications and mPosted, each behind its own mutex, and raise mWake to end the
 * poll early. The callback runs on the worker with none of the server's mutexes held, so it may
 * send or post from there. A session moves from kReading to kWriting when output is queued, and to
 * kReady once all of it is written.
 */
#include "wrapperlib/src/Remote/IPC/LocalSocketServer.h"

#include "basictools/log/CLog.h"
#include "basictools/modules/ThreadName.h"

#include <algorithm>

namespace Talvesk::IPC
{
namespace
{
constexpr const char* kLogCategory = "ipc";
constexpr int kWaitMs = 50;
} // namespace

LocalSocketSession::LocalSocketSession(uint64_t inId, std::string inServerName,
                                       Platform::LocalSocket inSocket, size_t inOutputLimit)
    : mId(inId), mServerName(std::move(inServerName)), mSocket(std::move(inSocket)),
      mOutputLimit(inOutputLimit)
{
}

// Succeeds only while the callback handles a message that asked for a reply, since HandleMessage
// sets the flag before the callback and clears it afterwards. Clearing it here makes a second
// reply to the same message return false.
bool LocalSocketSession::Reply(const std::string& inText)
{
    if (!mReplyRequested || mState.load() == kClosed)
        return false;
    mReplyRequested = false;
    QueueOutput(BuildServerMessage(mServerName, false, inText));
    return true;
}

std::string LocalSocketSession::GetName() const
{
    std::lock_guard<std::mutex> lock(mNameMutex);
    return mPeerName;
}

// Only queues; WriteTo does the sending. With the default limit of 262144 bytes, a 300000-byte
// text is accepted when nothing is waiting, but 200 more bytes on top of 262000 are not.
void LocalSocketSession::QueueOutput(const std::string& inText)
{
    // One message always goes to a client that has read what it was sent before.
    if (!mOutput.empty() && mOutput.size() + inText.size() > mOutputLimit)
    {
        // The session is only marked here, as this can run inside the callback. CheckOutput closes
        // it after the callback has returned.
        mOverflowed = true;
        return;
    }
    mOutput += FrameMessage(inText);
    mState = kWriting;
}

// The object may outlive its connection, because users can hold pointers to it. The closed state
// makes later replies return false, and RemoveClosed takes the session off the list.
void LocalSocketSession::Close()
{
    mSocket.Close();
    mOutput.clear();
    mReplyRequested = false;
    mState = kClosed;
}

LocalSocketServer::LocalSocketServer(std::string inName) : IMessageServer(std::move(inName))
{
    mSessions.reserve(5);
}

LocalSocketServer::~LocalSocketServer() { Stop(); }

void LocalSocketServer::SetThreadName(const std::string& inName)
{
    if (!mRunning)
        mThreadName = inName;
}

// Returns true without taking over the new callback when the server already runs. mRunning is
// false only before the first start or after Stop has joined the worker, so assigning mThread
// below never replaces a joinable thread, which would terminate the process.
bool LocalSocketServer::Start(MessageCallback inCallback)
{
    if (mRunning)
        return true;
    if (Platform::ProcessIsExiting())
        return false;
    mPath = Platform::LocalEndpointPath(GetServerName());
    if (mPath.empty())
    {
        TLOG(kLogCategory, eLogError,
             "Message server: unusable name '" << GetServerName() << "'");
        return false;
    }
    std::string error;
    mListening = Platform::ListenLocal(mPath, error);
    if (!mListening.IsOpen())
    {
        TLOG(kLogCategory, eLogError, "Message server " << GetServerName() << ": " << error);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mSessionsMutex);
        mSessions.clear();
    }
    // All that the worker reads must be set before the thread starts. mStop still holds true from
    // an earlier Stop and would end the loop at once, and mWorkerEnded set any later could
    // overwrite the worker's own final true.
    mStarted = false;
    mStop = false;
    mCallback = std::move(inCallback);
    mSessionCounter = 0;
    mListeningOpen = true;
    mRunning = true;
    mWorkerEnded = false;
    mThread = std::thread([this] { Run(); });
    mStarted = true;
    return true;
}

// May be called repeatedly or without a start; it returns true only for the first call after a
// successful Start. It must not be called from the callback, where the worker would be joining
// itself.
bool LocalSocketServer::Stop()
{
    mStop = true;
    mWake.Raise();
    // The join comes before the cleanup because the worker uses the listening socket until its
    // loop ends, and still flushes notifications after that.
    if (mThread.joinable())
        mThread.join();
    mRunning = false;
    if (mListening.IsOpen())
    {
        mListening.Close();
        Platform::RemoveLocalEndpoint(mPath);
    }
    mListeningOpen = false;
    {
        std::lock_guard<std::mutex> lock(mNotificationsMutex);
        mNotifications.clear();
    }
    {
        std::lock_guard<std::mutex> lock(mPostedMutex);
        mPosted.clear();
    }
    return mStarted.exchange(false);
}

void LocalSocketServer::SendNotification(std::weak_ptr<Session> inSession,
                                         const std::string& inText)
{
    if (!mRunning || inSession.expired())
        return;
    {
        std::lock_guard<std::mutex> lock(mNotificationsMutex);
        size_t waiting = 0;
        // Two weak pointers name the same session when neither orders before the other. This
        // compares ownership without locking the pointers, so it also works for entries whose
        // session is gone.
        for (const auto& entry : mNotifications)
            if (!entry.first.owner_before(inSession) && !inSession.owner_before(entry.first))
                ++waiting;
        // With 256 entries waiting for this session, the 257th pushes out its oldest one. Entries
        // of other sessions are neither counted nor removed.
        if (waiting >= kMaxWaitingNotifications)
        {
            // The oldest goes; the worker drops the client when it is not reading either.
            for (auto it = mNotifications.begin(); it != mNotifications.end(); ++it)
                if (!it->first.owner_before(inSession) && !inSession.owner_before(it->first))
                {
                    mNotifications.erase(it);
                    break;
                }
            if (auto session = std::dynamic_pointer_cast<LocalSocketSession>(inSession.lock()))
                session->mBacklogFull = true;
        }
        // inSession is moved from only here, as the counting and the search above still need it.
        mNotifications.emplace_back(std::move(inSession), inText);
    }
    mWake.Raise();
}

bool LocalSocketServer::HasPendingNotifications() const
{
    std::lock_guard<std::mutex> lock(mNotificationsMutex);
    return !mNotifications.empty();
}

size_t LocalSocketServer::GetConnectedCount() const
{
    std::lock_guard<std::mutex> lock(mSessionsMutex);
    // A closed session stays in the list until the worker's next RemoveClosed, so the states are
    // checked instead of taking the list's size.
    return static_cast<size_t>(std::count_if(mSessions.begin(), mSessions.end(), [](auto& s) {
        const SessionState state = s->GetState();
        return state == kReading || state == kWriting || state == kReady;
    }));
}

void LocalSocketServer::PostLocalMessage(const std::string& inName, const std::string& inText)
{
    if (!mRunning)
        return;
    {
        std::lock_guard<std::mutex> lock(mPostedMutex);
        mPosted.emplace_back(inName, inText);
    }
    mWake.Raise();
}

void LocalSocketServer::Run()
{
    if (!mThreadName.empty())
        SetCurrentThreadDescription(mThreadName);
    std::vector<Platform::PollEntry> entries;
    std::vector<std::shared_ptr<LocalSocketSession>> polled;
    while (!mStop)
    {
        // Closed sessions are removed after the two steps that may close or mark one, so that
        // their sockets are not polled. The worker alone changes mSessions while it runs; it
        // therefore reads the list without the lock and takes it only for changes, which
        // GetConnectedCount must not see half done.
        FlushNotifications();
        DeliverPosted();
        RemoveClosed();

        entries.clear();
        polled.clear();
        // Messages left buffered by a busy client are served without waiting.
        bool buffered = false;
        entries.push_back({mWake.Fd(), true, false});
        // With every place taken the listening socket is watched only while a client is idle,
        // whose place a waiting client may take; otherwise it waits until one is.
        const bool accepting = mSessions.size() < kMaxSessions || LongestIdle() != nullptr;
        if (accepting)
            entries.push_back({mListening.Fd(), true, false});
        for (const auto& session : mSessions)
        {
            entries.push_back({session->mSocket.Fd(), true, !session->mOutput.empty()});
            // Keeps the session alive for this round and in step with its poll entry, even if
            // mSessions changes meanwhile.
            polled.push_back(session);
            buffered = buffered || session->mInput.HasComplete();
        }
        if (!Platform::PollLocal(entries, buffered ? 0 : kWaitMs))
            continue;
        if (mStop)
            break;
        if (entries[0].mReadable)
            mWake.Drain();
        // Entry 0 is the wake signal and entry 1 the listening socket when it is watched, so
        // sessions start at 2 or at 1.
        const size_t first = accepting ? 2 : 1;
        for (size_t i = 0; i < polled.size(); ++i)
        {
            auto& session = polled[i];
            const auto& entry = entries[first + i];
            if (entry.mWritable && session->GetState() != kClosed)
                WriteTo(*session);
            if ((entry.mReadable || session->mInput.HasComplete()) &&
                session->GetState() != kClosed)
                ReadFrom(session);
            // A reply placed by the callback goes out at once when the socket takes it.
            if (!session->mOutput.empty() && session->GetState() != kClosed)
                WriteTo(*session);
        }
        if (accepting && entries[1].mReadable && (mSessions.size() < kMaxSessions || MakeRoom()))
            AcceptClients();
    }
    // A last chance for notifications queued before the stop; those whose client is not in kReady
    // are lost. Posted messages get no such pass, and Stop discards them.
    FlushNotifications();
    {
        std::lock_guard<std::mutex> lock(mSessionsMutex);
        for (auto& session : mSessions)
            session->Close();
        mSessions.clear();
    }
    // Must stay last: the exit handler in mExitStop waits for this flag as the sign that the
    // worker has finished with the sessions.
    mWorkerEnded = true;
}

// Takes waiting clients until none is left or the places are full. A refused one does not end the
// loop, since others may wait behind it.
void LocalSocketServer::AcceptClients()
{
    while (mSessions.size() < kMaxSessions)
    {
        bool refused = false;
        Platform::LocalSocket client = Platform::AcceptLocal(mListening, refused);
        if (refused)
        {
            TLOG(kLogCategory, eLogError,
                 "Message server " << GetServerName() << ": refused a client of another user");
            continue;
        }
        if (!client.IsOpen())
            return;
        auto session = std::make_shared<LocalSocketSession>(++mSessionCounter, GetServerName(),
                                                            std::move(client), mOutputLimit.load());
        // Acceptance counts as activity; otherwise a new client would keep 0 and be the first to
        // be closed for a waiting one.
        session->mLastActive = ++mActivityCounter;
        std::lock_guard<std::mutex> lock(mSessionsMutex);
        mSessions.push_back(std::move(session));
    }
}

void LocalSocketServer::ReadFrom(const std::shared_ptr<LocalSocketSession>& inSession)
{
    char chunk[kReadChunkBytes];
    int handled = 0;
    // Bounded: a client that keeps sending cannot hold the worker past one message's worth of
    // bytes or kMaxMessagesPerRound messages; a new chunk is read only once none is buffered.
    for (size_t total = 0; total <= kMaxMessageBytes + kReadChunkBytes;)
    {
        while (inSession->GetState() != kClosed)
        {
            if (handled == kMaxMessagesPerRound)
                return;
            std::optional<std::string> text = inSession->mInput.Next();
            if (!text)
                break;
            HandleMessage(inSession, *text);
            ++handled;
            CheckOutput(*inSession);
        }
        if (inSession->GetState() == kClosed)
            return;
        const int64_t count = inSession->mSocket.Read(chunk, sizeof(chunk));
        if (count == Platform::LocalSocket::kWouldBlock)
            break;
        if (count <= 0)
        {
            // The complete messages were taken out above, so whatever is left is the start of one
            // that will not be finished.
            if (inSession->mInput.HasPartial())
                TLOG(kLogCategory, eLogError,
                     "Message server " << GetServerName() << ": truncated message from client "
                                       << inSession->mId);
            inSession->Close();
            return;
        }
        total += static_cast<size_t>(count);
        if (!inSession->mInput.Append(chunk, static_cast<size_t>(count)))
        {
            TLOG(kLogCategory, eLogError,
                 "Message server " << GetServerName() << ": message of client " << inSession->mId
                                   << " exceeds " << kMaxMessageBytes << " bytes, closed");
            inSession->Close();
            return;
        }
    }
}

// Records the peak, then closes a client that does not read. It runs after each handled message
// and each notification sent, and from RemoveClosed for a session marked by SendNotification.
void LocalSocketServer::CheckOutput(LocalSocketSession& ioSession)
{
    size_t peak = mPeakQueuedOutput.load();
    const size_t queued = ioSession.mOutput.size();
    // Raises the stored maximum without a lock. A failed exchange reloads peak, so the loop ends
    // as soon as the stored value is at least as large.
    while (queued > peak && !mPeakQueuedOutput.compare_exchange_weak(peak, queued))
    {
    }
    if (!ioSession.mOverflowed && !ioSession.mBacklogFull.exchange(false))
        return;
    // A full backlog while the client is between requests (notifications wait for its next
    // reply) only cost it the oldest; while it leaves what it was sent unread, it goes.
    if (!ioSession.mOverflowed && ioSession.mOutput.empty())
        return;
    const uint64_t dropped = ++mDroppedClients;
    TLOG(kLogCategory, eLogWarning,
         "Message server " << GetServerName() << ": client " << ioSession.mId << " reads no "
                           << (ioSession.mOverflowed ? "replies" : "notifications") << ", dropped ("
                           << dropped << " so far)");
    ioSession.Close();
}

void LocalSocketServer::HandleMessage(const std::shared_ptr<LocalSocketSession>& inSession,
                                      const std::string& inText)
{
    std::string sender;
    bool replyWanted = false;
    bool notification = false;
    size_t bodyStart = 0;
    // An empty text is a valid frame but has no header, so it closes the client like any other
    // malformed message.
    if (inText.empty() || !ParseMessageHeader(inText, sender, replyWanted, notification, bodyStart))
    {
        TLOG(kLogCategory, eLogError,
             "Message server " << GetServerName() << ": malformed message from client "
                               << inSession->mId << ", closed");
        inSession->Close();
        return;
    }
    {
        // GetName may be called from another thread while the name changes.
        std::lock_guard<std::mutex> lock(inSession->mNameMutex);
        inSession->mPeerName = sender;
    }
    inSession->mReplyRequested = replyWanted;
    inSession->mLastActive = ++mActivityCounter;
    // Sends the client back to waiting for a reply before it gets notifications. A session in
    // kWriting keeps its state, because WriteTo moves only that one on to kReady.
    if (inSession->GetState() == kReady)
        inSession->mState = kReading;
    if (mCallback)
    {
        try
        {
            mCallback(inSession, ReadMessageBody(inText, bodyStart), replyWanted);
        }
        catch (const std::exception& e)
        {
            TLOG(kLogCategory, eLogError,
                 "Message server " << GetServerName() << ": callback failed: " << e.what());
        }
    }
    // Only the message being handled may be answered.
    inSession->mReplyRequested = false;
}

// Writes as much as the socket takes. If 5000 bytes wait and 4096 are accepted, 904 stay at the
// front and are tried again; once the socket would block, Run polls it for writing because mOutput
// is not empty.
void LocalSocketServer::WriteTo(LocalSocketSession& inSession)
{
    while (!inSession.mOutput.empty())
    {
        const int64_t count =
            inSession.mSocket.Write(inSession.mOutput.data(), inSession.mOutput.size());
        if (count == Platform::LocalSocket::kWouldBlock)
            return;
        if (count <= 0)
        {
            inSession.Close();
            return;
        }
        inSession.mOutput.erase(0, static_cast<size_t>(count));
    }
    // The check keeps a call with nothing queued from turning a session in kReading into a ready
    // one.
    if (inSession.GetState() == kWriting)
        inSession.mState = kReady;
}

// Sends to sessions in kReady and leaves entries for busy ones in place, which keeps each client's
// order. Entries are dropped when their session is gone, closed or not in this server's list.
void LocalSocketServer::FlushNotifications()
{
    std::lock_guard<std::mutex> lock(mNotificationsMutex);
    for (auto it = mNotifications.begin(); it != mNotifications.end();)
    {
        std::shared_ptr<Session> target = it->first.lock();
        auto session = std::dynamic_pointer_cast<LocalSocketSession>(target);
        const bool known =
            session && session->IsRemote() &&
            std::find(mSessions.begin(), mSessions.end(), session) != mSessions.end();
        if (!known || session->GetState() == kClosed)
        {
            it = mNotifications.erase(it);
            continue;
        }
        if (session->GetState() != kReady)
        {
            ++it;
            continue;
        }
        session->QueueOutput(BuildServerMessage(GetServerName(), true, it->second));
        // Written at once so that the state returns to kReady and the client's next entry can
        // follow in the same pass. If the socket blocks, the state stays kWriting and the
        // remaining entries wait.
        WriteTo(*session);
        CheckOutput(*session);
        it = mNotifications.erase(it);
    }
}

void LocalSocketServer::DeliverPosted()
{
    std::deque<std::pair<std::string, std::string>> posted;
    {
        std::lock_guard<std::mutex> lock(mPostedMutex);
        // Taking the whole queue lets the callbacks run without the lock. A callback may thus post
        // again, and that message is delivered in the next pass.
        posted.swap(mPosted);
    }
    for (auto& [name, text] : posted)
    {
        if (!mCallback)
            continue;
        try
        {
            mCallback(std::make_shared<IMessageServer::DummySession>(name), text, false);
        }
        catch (const std::exception& e)
        {
            TLOG(kLogCategory, eLogError,
                 "Message server " << GetServerName() << ": callback failed: " << e.what());
        }
    }
}

std::shared_ptr<LocalSocketSession> LocalSocketServer::LongestIdle() const
{
    std::shared_ptr<LocalSocketSession> idle;
    for (const auto& session : mSessions)
    {
        const SessionState state = session->GetState();
        if ((state != kReading && state != kReady) || session->mInput.HasPartial() ||
            !session->mOutput.empty())
            continue;
        // mLastActive is a running count, not a time, and no two sessions share a value. If A is
        // accepted at 1, B at 2 and A sends a message at 3, B is the one idle longest.
        if (!idle || session->mLastActive < idle->mLastActive)
            idle = session;
    }
    return idle;
}

bool LocalSocketServer::MakeRoom()
{
    const std::shared_ptr<LocalSocketSession> idle = LongestIdle();
    if (!idle)
        return false;
    TLOG(kLogCategory, eLogNotice,
         "Message server " << GetServerName() << ": " << kMaxSessions
                           << " clients connected; client " << idle->mId
                           << ", idle the longest, closed for a waiting one");
    idle->Close();
    // Closing alone frees no place: AcceptClients goes by the size of the list, which must drop
    // from 64 to 63 before it accepts anyone.
    RemoveClosed();
    return true;
}

void LocalSocketServer::RemoveClosed()
{
    // Examines sessions whose backlog overflowed even if they send nothing more. This comes before
    // the removal so that a client dropped here leaves the list in the same call.
    for (const auto& session : mSessions)
        if (session->mBacklogFull && session->GetState() != kClosed)
            CheckOutput(*session);
    std::lock_guard<std::mutex> lock(mSessionsMutex);
    mSessions.erase(std::remove_if(mSessions.begin(), mSessions.end(),
                                   [](auto& s) { return s->GetState() == kClosed; }),
                    mSessions.end());
}
} // namespace Talvesk::IPC
