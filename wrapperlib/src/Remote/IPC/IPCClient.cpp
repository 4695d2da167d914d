#include "wrapperlib/src/Remote/IPC/IPCClient.h"

#include <algorithm>
#include <vector>

namespace Talvesk::IPC
{
namespace
{
constexpr int kIdleWaitMs = 10;
}

const IPCErrorCode& IPCSuccess()
{
    static const IPCErrorCode success(IPCErrorCode::kSuccess);
    return success;
}

LocalSocketClient::LocalSocketClient(std::string inName, std::string inServerName,
                                     NotificationCallback inCallback, uint32_t inTimeoutMs,
                                     bool inConnectNow)
    : IMessageClient(std::move(inName), std::move(inServerName)), mTimeoutMs(inTimeoutMs),
      mCallback(std::move(inCallback))
{
    mReader = std::thread([this] { Run(); });
    if (inConnectNow)
        Connect();
}

LocalSocketClient::~LocalSocketClient()
{
    mStop = true;
    mWake.Raise();
    if (InFlight())
        Collect(nullptr);
    mRequestDone.notify_all();
    if (mReader.joinable())
        mReader.join();
    std::lock_guard<std::mutex> lock(mIo);
    CloseLocked();
}

void LocalSocketClient::SetName(const std::string& inName)
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mName = inName;
}

bool LocalSocketClient::InFlight()
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mInFlight;
}

IPCErrorCode LocalSocketClient::Send(const std::string& inText, bool inConnectFirst)
{
    if (InFlight())
        return IPCErrorCode::kBusy;
    if (inConnectFirst)
        if (IPCErrorCode code = Connect().first; code.code != IPCErrorCode::kSuccess)
            return code;
    if (!PostRequest(false, inText))
        return IPCErrorCode::kBusy;
    return Collect(nullptr);
}

IPCErrorCode LocalSocketClient::SendRequest(const std::string& inText, bool inConnectFirst)
{
    if (InFlight())
        return IPCErrorCode::kBusy;
    if (inConnectFirst)
        if (IPCErrorCode code = Connect().first; code.code != IPCErrorCode::kSuccess)
            return code;
    if (!PostRequest(true, inText))
        return IPCErrorCode::kBusy;
    return IPCSuccess();
}

IPCErrorCode LocalSocketClient::GetReply(std::string& outText)
{
    if (!InFlight())
        return IPCErrorCode::kNoPendingRequest;
    return Collect(&outText);
}

std::pair<IPCErrorCode, bool> LocalSocketClient::Connect()
{
    std::lock_guard<std::mutex> lock(mIo);
    if (mSocket.IsOpen())
    {
        // Still open unless the server hung up: a hang-up reads as end of stream.
        std::vector<Platform::PollEntry> entries{{mSocket.Fd(), true, false}};
        if (Platform::PollLocal(entries, 0) && !entries[0].mReadable)
            return {IPCSuccess(), false};
        char byte = 0;
        if (entries[0].mReadable)
        {
            const int64_t count = mSocket.Read(&byte, 1);
            if (count == Platform::LocalSocket::kWouldBlock)
                return {IPCSuccess(), false};
            if (count > 0)
            {
                // Data waits: the connection lives; keep the byte for the reader.
                mInput.Append(&byte, 1);
                return {IPCSuccess(), false};
            }
        }
    }
    return {OpenLocked(), true};
}

IPCErrorCode LocalSocketClient::Reconnect()
{
    std::lock_guard<std::mutex> lock(mIo);
    return OpenLocked();
}

bool LocalSocketClient::PostRequest(bool inReplyWanted, const std::string& inText)
{
    std::unique_lock<std::mutex> lock(mRequestMutex);
    if (mTimeoutMs > 0)
        mRequestDone.wait_for(lock, std::chrono::milliseconds(mTimeoutMs),
                              [this] { return !mInFlight; });
    if (mInFlight || mStop)
        return false;
    mPromise = std::promise<IPCErrorCode>();
    mFuture = mPromise.get_future().share();
    mInFlight = true;
    mRequestSource = mName;
    mRequestText = inText;
    mRequestReplyWanted = inReplyWanted;
    mRequestPending = true;
    lock.unlock();
    mWake.Raise();
    return true;
}

IPCErrorCode LocalSocketClient::Collect(std::string* outReply)
{
    std::shared_future<IPCErrorCode> future;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        future = mFuture;
    }
    IPCErrorCode result = future.valid() ? future.get() : IPCErrorCode(IPCErrorCode::kBusy);
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        if (outReply)
            *outReply = mReply;
        mInFlight = false;
        mFuture = {};
    }
    mRequestDone.notify_all();
    return result;
}

void LocalSocketClient::Run()
{
    std::unique_lock<std::mutex> io(mIo);
    while (!mStop)
    {
        if (mRequestPending.exchange(false))
        {
            const IPCErrorCode result = PerformLocked();
            TakePromise().set_value(result);
            continue;
        }
        DeliverIdleLocked();
        std::vector<Platform::PollEntry> entries{{mWake.Fd(), true, false}};
        if (mSocket.IsOpen())
            entries.push_back({mSocket.Fd(), true, false});
        io.unlock();
        Platform::PollLocal(entries, kIdleWaitMs);
        if (entries[0].mReadable)
            mWake.Drain();
        io.lock();
        if (entries.size() < 2 || !entries[1].mReadable || !mSocket.IsOpen() ||
            mRequestPending)
            continue;
        char chunk[kReadChunkBytes];
        const int64_t count = mSocket.Read(chunk, sizeof(chunk));
        if (count == Platform::LocalSocket::kWouldBlock)
            continue;
        if (count <= 0 || !mInput.Append(chunk, static_cast<size_t>(count)))
            CloseLocked();
    }
    if (mRequestPending.exchange(false))
        TakePromise().set_value(IPCErrorCode::kBusy);
}

std::promise<IPCErrorCode> LocalSocketClient::TakePromise()
{
    // Moved out under the lock: the next request may make a new one as soon as this is set.
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return std::move(mPromise);
}

void LocalSocketClient::DeliverIdleLocked()
{
    // Unsolicited messages reach the callback whatever their key; malformed ones are dropped.
    while (std::optional<std::string> text = mInput.Next())
        if (std::optional<ParsedMessage> message = ParseMessage(*text); message && mCallback)
            mCallback(message->mBody);
    if (mInput.Failed())
        CloseLocked();
}

IPCErrorCode LocalSocketClient::PerformLocked()
{
    std::string source;
    std::string text;
    bool replyWanted = false;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        source = mRequestSource;
        text = mRequestText;
        replyWanted = mRequestReplyWanted;
    }
    if (!mSocket.IsOpen())
        return IPCErrorCode::kPipeError;
    // Messages that came in before this request are notifications of the idle time.
    DeliverIdleLocked();
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mReply.clear();
    }
    if (IPCErrorCode code = WriteLocked(BuildClientMessage(source, replyWanted, text));
        code.code != IPCErrorCode::kSuccess || !replyWanted)
        return code;
    for (;;)
    {
        ParsedMessage message;
        if (IPCErrorCode code = ReadLocked(message); code.code != IPCErrorCode::kSuccess)
            return code;
        if (message.mNotification)
        {
            if (mCallback)
                mCallback(message.mBody);
            continue;
        }
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mReply = std::move(message.mBody);
        return IPCSuccess();
    }
}

int LocalSocketClient::RemainingMs(std::chrono::steady_clock::time_point inDeadline) const
{
    if (mTimeoutMs == 0)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        inDeadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool LocalSocketClient::WaitLocked(std::chrono::steady_clock::time_point inDeadline, bool inRead)
{
    const int remaining = RemainingMs(inDeadline);
    if (remaining == 0 || mStop)
    {
        CloseLocked();
        return false;
    }
    std::vector<Platform::PollEntry> entries{{mSocket.Fd(), inRead, !inRead}};
    Platform::PollLocal(entries, remaining < 0 ? kIdleWaitMs : std::min(remaining, kIdleWaitMs));
    return true;
}

IPCErrorCode LocalSocketClient::WriteLocked(const std::string& inMessage)
{
    const std::string framed = FrameMessage(inMessage);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(mTimeoutMs);
    size_t written = 0;
    while (written < framed.size())
    {
        const int64_t count = mSocket.Write(framed.data() + written, framed.size() - written);
        if (count > 0)
        {
            written += static_cast<size_t>(count);
            continue;
        }
        if (count != Platform::LocalSocket::kWouldBlock)
        {
            CloseLocked();
            return IPCErrorCode::kPipeError;
        }
        if (!WaitLocked(deadline, false))
            return IPCErrorCode::kTimeout;
    }
    return IPCSuccess();
}

IPCErrorCode LocalSocketClient::ReadLocked(ParsedMessage& outMessage)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(mTimeoutMs);
    for (;;)
    {
        if (std::optional<std::string> text = mInput.Next())
        {
            std::optional<ParsedMessage> message = ParseMessage(*text);
            if (!message)
                return IPCErrorCode::kMalformedMessage;
            outMessage = std::move(*message);
            return IPCSuccess();
        }
        if (mInput.Failed())
        {
            CloseLocked();
            return IPCErrorCode::kUnknownError;
        }
        if (!WaitLocked(deadline, true))
            return IPCErrorCode::kTimeout;
        char chunk[kReadChunkBytes];
        const int64_t count = mSocket.Read(chunk, sizeof(chunk));
        if (count == Platform::LocalSocket::kWouldBlock)
            continue;
        if (count <= 0)
        {
            CloseLocked();
            return IPCErrorCode::kPipeError;
        }
        mInput.Append(chunk, static_cast<size_t>(count));
    }
}

IPCErrorCode LocalSocketClient::OpenLocked()
{
    CloseLocked();
    const std::string path = Platform::LocalEndpointPath(mServerName);
    if (path.empty())
        return IPCErrorCode::kPipeError;
    std::string error;
    mSocket = Platform::ConnectLocal(path, error);
    if (!mSocket.IsOpen())
        return IPCErrorCode::kPipeError;
    return IPCSuccess();
}

void LocalSocketClient::CloseLocked()
{
    mSocket.Close();
    mInput = FrameReader();
}

IPCClient::IPCClient(std::string inName, std::string inServerName,
                     LocalSocketClient::NotificationCallback inCallback, uint32_t inTimeoutMs)
    : IMessageClient(inName, inServerName),
      mClient(std::make_unique<LocalSocketClient>(std::move(inName), std::move(inServerName),
                                                  std::move(inCallback), inTimeoutMs, false))
{
}

IPCClient::~IPCClient() = default;

void IPCClient::SetName(const std::string& inName)
{
    mName = inName;
    mClient->SetName(inName);
}

IPCErrorCode IPCClient::Send(const std::string& inText, bool inConnectFirst)
{
    if (inConnectFirst)
        if (IPCErrorCode code = Connect().first; code.code != IPCErrorCode::kSuccess)
            return code;
    return mClient->Send(inText, false);
}

IPCErrorCode IPCClient::SendRequest(const std::string& inText, bool inConnectFirst)
{
    if (inConnectFirst)
        if (IPCErrorCode code = Connect().first; code.code != IPCErrorCode::kSuccess)
            return code;
    return mClient->SendRequest(inText, false);
}

IPCErrorCode IPCClient::GetReply(std::string& outText) { return mClient->GetReply(outText); }
std::pair<IPCErrorCode, bool> IPCClient::Connect() { return mClient->Connect(); }
IPCErrorCode IPCClient::Reconnect() { return mClient->Reconnect(); }
} // namespace Talvesk::IPC
