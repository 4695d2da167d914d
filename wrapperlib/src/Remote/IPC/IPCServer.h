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
    // Clients dropped because they did not read what they were sent.
    uint64_t GetDroppedClientCount() const;
    // The unwritten bytes a client may hold (clients accepted from now on); tests set it small.
    void SetOutputLimit(size_t inBytes);
    // The most unwritten bytes any client held since the start.
    size_t GetPeakQueuedOutputBytes() const;

private:
    std::unique_ptr<LocalSocketServer> mServer;
};
} // namespace Talvesk::IPC
