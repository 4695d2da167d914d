#pragma once
// A local message server: hands every complete message from a client to one callback on its
// worker thread, writes the callback's reply afterwards and pushes notifications to clients.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Talvesk::IPC
{
class IMessageServer
{
public:
    // One conversation partner.
    class Session
    {
    public:
        virtual ~Session() = default;
        // Answers the message being handled; false when it asked for no reply or was answered.
        // Worker thread, inside the callback.
        virtual bool Reply(const std::string& inText) = 0;
        virtual bool IsRemote() const = 0;
        // Sender name of the last message read.
        virtual std::string GetName() const = 0;
        // Unique among the sessions of one run of the server.
        virtual int64_t GetId() const = 0;
    };

    // The sender of a locally posted message: cannot be answered.
    class DummySession : public Session
    {
    public:
        explicit DummySession(std::string inName) : mName(std::move(inName)) {}
        bool Reply(const std::string&) override { return false; }
        bool IsRemote() const override { return false; }
        std::string GetName() const override { return mName; }
        int64_t GetId() const override { return -1; }

    private:
        std::string mName;
    };

    using MessageCallback =
        std::function<void(std::shared_ptr<Session>, const std::string&, bool)>;

    explicit IMessageServer(std::string inName) : mName(std::move(inName)) {}
    virtual ~IMessageServer() = default;
    IMessageServer(const IMessageServer&) = delete;
    IMessageServer& operator=(const IMessageServer&) = delete;

    const std::string& GetServerName() const { return mName; }

    // Name of the worker thread; ignored while running.
    virtual void SetThreadName(const std::string&) {}
    // True when running (also when it ran already); false when the endpoint cannot be opened.
    virtual bool Start(MessageCallback inCallback) = 0;
    virtual bool IsRunning() const = 0;
    // Waits for the worker; returns whether it was started.
    virtual bool Stop() = 0;
    // Any thread. Written once the session has completed a write (ready).
    virtual void SendNotification(std::weak_ptr<Session> inSession, const std::string& inText) = 0;
    virtual bool HasPendingNotifications() const = 0;
    virtual bool IsListening() const = 0;
    virtual size_t GetConnectedCount() const = 0;
    // Any thread: delivered to the callback on the worker with a DummySession, no reply wanted.
    virtual void PostLocalMessage(const std::string& inName, const std::string& inText) = 0;

private:
    std::string mName;
};
} // namespace Talvesk::IPC
