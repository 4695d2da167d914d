/*
 * Passes each call on to the LocalSocketServer it owns, which does the work and holds the state.
 */
#include "wrapperlib/src/Remote/IPC/IPCServer.h"

#include "wrapperlib/src/Remote/IPC/LocalSocketServer.h"

namespace Talvesk::IPC
{
// The base is initialised before the member, so it copies the name before the move empties it.
IPCServer::IPCServer(std::string inName)
    : IMessageServer(inName), mServer(std::make_unique<LocalSocketServer>(std::move(inName)))
{
}

// Defined here because deleting through the unique_ptr needs the complete LocalSocketServer, which
// the header only declares. Stop joins the worker first; the second Stop, in the socket server's
// own destructor, then finds no thread to join.
IPCServer::~IPCServer()
{
    mServer->Stop();
    mServer.reset();
}

void IPCServer::SetThreadName(const std::string& inName) { mServer->SetThreadName(inName); }
bool IPCServer::Start(MessageCallback inCallback) { return mServer->Start(std::move(inCallback)); }
bool IPCServer::IsRunning() const { return mServer->IsRunning(); }
bool IPCServer::Stop() { return mServer->Stop(); }
void IPCServer::SendNotification(std::weak_ptr<Session> inSession, const std::string& inText)
{
    mServer->SendNotification(std::move(inSession), inText);
}
bool IPCServer::HasPendingNotifications() const { return mServer->HasPendingNotifications(); }
bool IPCServer::IsListening() const { return mServer->IsListening(); }
size_t IPCServer::GetConnectedCount() const { return mServer->GetConnectedCount(); }
void IPCServer::PostLocalMessage(const std::string& inName, const std::string& inText)
{
    mServer->PostLocalMessage(inName, inText);
}
uint64_t IPCServer::GetDroppedClientCount() const
{
    return mServer->GetDroppedClientCount();
}
void IPCServer::SetOutputLimit(size_t inBytes)
{
    mServer->SetOutputLimit(inBytes);
}
size_t IPCServer::GetPeakQueuedOutputBytes() const
{
    return mServer->GetPeakQueuedOutputBytes();
}
} // namespace Talvesk::IPC
