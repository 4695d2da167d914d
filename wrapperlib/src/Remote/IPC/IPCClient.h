#pragma once
// The client end of the local message channel: opens a server's endpoint, sends messages,
// optionally waits for the reply, and hands notifications pushed by the server to a callback on
// its reader thread. One request is in flight at a time; results are IPCErrorCode values.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "basictools/platform/LocalSocket.h"
#include "wrapperlib/src/Remote/IPC/IPCMessage.h"

namespace Talvesk::IPC
{
class IPCErrorCode
{
public:
    enum Value : int32_t
    {
        kSuccess = 0,
        kUnknownError = 1,
        kPipeError = 2,
        kTimeout = 3,
        kBusy = 4,
        kNoPendingRequest = 5,
        kMalformedMessage = 6
    };
    IPCErrorCode() = default;
    IPCErrorCode(int32_t inCode) : code(inCode) {} // NOLINT: codes convert freely
    virtual ~IPCErrorCode() = default;
    IPCErrorCode(const IPCErrorCode&) = default;
    IPCErrorCode& operator=(const IPCErrorCode&) = default;
    bool operator==(const IPCErrorCode& inOther) const { return code == inOther.code; }

    int32_t code = kUnknownError;
    std::string message;
};

// The success value, shared by the process.
const IPCErrorCode& IPCSuccess();

class IMessageClient
{
public:
    IMessageClient(std::string inName, std::string inServerName)
        : mName(std::move(inName)), mServerName(std::move(inServerName))
    {
    }
    virtual ~IMessageClient() = default;
    IMessageClient(const IMessageClient&) = delete;
    IMessageClient& operator=(const IMessageClient&) = delete;

    virtual void SetName(const std::string& inName) = 0;
    // A message without reply; waits until it is written.
    virtual IPCErrorCode Send(const std::string& inText, bool inConnectFirst) = 0;
    // A message that wants a reply; returns once posted. Collect with GetReply.
    virtual IPCErrorCode SendRequest(const std::string& inText, bool inConnectFirst) = 0;
    virtual IPCErrorCode GetReply(std::string& outText) = 0;
    // Opens the endpoint unless an open connection still answers; .second: opened anew.
    virtual std::pair<IPCErrorCode, bool> Connect() = 0;
    virtual IPCErrorCode Reconnect() = 0;

    const std::string& GetServerName() const { return mServerName; }

protected:
    std::string mName;
    std::string mServerName;
};

class LocalSocketClient : public IMessageClient
{
public:
    using NotificationCallback = std::function<void(const std::string&)>;

    LocalSocketClient(std::string inName, std::string inServerName,
                      NotificationCallback inCallback, uint32_t inTimeoutMs,
                      bool inConnectNow);
    ~LocalSocketClient() override;

    void SetName(const std::string& inName) override;
    IPCErrorCode Send(const std::string& inText, bool inConnectFirst) override;
    IPCErrorCode SendRequest(const std::string& inText, bool inConnectFirst) override;
    IPCErrorCode GetReply(std::string& outText) override;
    std::pair<IPCErrorCode, bool> Connect() override;
    IPCErrorCode Reconnect() override;

private:
    void Run();
    bool PostRequest(bool inReplyWanted, const std::string& inText);
    IPCErrorCode Collect(std::string* outReply);
    std::promise<IPCErrorCode> TakePromise();
    bool InFlight();
    // Reader thread, under mIo.
    IPCErrorCode OpenLocked();
    void CloseLocked();
    IPCErrorCode PerformLocked();
    IPCErrorCode WriteLocked(const std::string& inMessage);
    IPCErrorCode ReadLocked(ParsedMessage& outMessage);
    void DeliverIdleLocked();
    int RemainingMs(std::chrono::steady_clock::time_point inDeadline) const;
    // Waits up to 10 ms for the socket; false (the handle closed) once the time is up.
    bool WaitLocked(std::chrono::steady_clock::time_point inDeadline, bool inRead);

    std::mutex mIo;
    Platform::LocalSocket mSocket;
    FrameReader mInput;
    Platform::WakeSignal mWake;
    std::string mReply;
    const uint32_t mTimeoutMs;
    NotificationCallback mCallback;

    std::string mRequestSource;
    std::string mRequestText;
    bool mRequestReplyWanted = false;
    std::atomic<bool> mRequestPending{false};
    std::atomic<bool> mStop{false};
    std::promise<IPCErrorCode> mPromise;
    std::shared_future<IPCErrorCode> mFuture;
    bool mInFlight = false; // under mRequestMutex
    std::mutex mRequestMutex;
    std::condition_variable mRequestDone;
    std::thread mReader;
};

// What users hold: a client with a 15-second time-out that connects on first use.
class IPCClient : public IMessageClient
{
public:
    static constexpr uint32_t kTimeoutMs = 15000;

    IPCClient(std::string inName, std::string inServerName,
              LocalSocketClient::NotificationCallback inCallback,
              uint32_t inTimeoutMs = kTimeoutMs);
    ~IPCClient() override;

    void SetName(const std::string& inName) override;
    IPCErrorCode Send(const std::string& inText, bool inConnectFirst) override;
    IPCErrorCode SendRequest(const std::string& inText, bool inConnectFirst) override;
    IPCErrorCode GetReply(std::string& outText) override;
    std::pair<IPCErrorCode, bool> Connect() override;
    IPCErrorCode Reconnect() override;

private:
    std::unique_ptr<LocalSocketClient> mClient;
};
} // namespace Talvesk::IPC
