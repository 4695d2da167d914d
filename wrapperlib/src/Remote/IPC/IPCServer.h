#pragma once
// The local message server users hold: forwards to a socket server of the same name, which it
// stops before deleting.
#include <memory>

#include "wrapperlib/src/Remote/IPC/IMessageServer.h"

namespace Talvesk::IPC
{
class LocalSocketServer;

class IPCServer : public IMessageServer
{
public:
    explicit IPCServer(std::string inName);
    ~IPCServer() override;

    void SetThreadName(const std::string& inName) override;
    bool Start(MessageCallback inCallback) override;
    bool IsRunning() const override;
    bool Stop() override;
    void SendNotification(std::weak_ptr<Session> inSession, const std::string& inText) override;
    bool HasPendingNotifications() const override;
    bool IsListening() const override;
    size_t GetConnectedCount() const override;
    void PostLocalMessage(const std::string& inName, const std::string& inText) override;
    // Notifications dropped because a client let too many wait.
    uint64_t GetDroppedNotificationCount() const;

private:
    std::unique_ptr<LocalSocketServer> mServer;
};
} // namespace Talvesk::IPC
