// The local message server and client on real sockets in a private runtime folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "basictools/platform/LocalSocket.h"
#include "basictools/platform/Platform.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/LocalFlood.h"
#include "wrapperlib/src/Remote/IPC/IPCClient.h"
#include "wrapperlib/src/Remote/IPC/IPCMessage.h"
#include "wrapperlib/src/Remote/IPC/IPCServer.h"

namespace Talvesk::IPC
{
namespace
{
using Session = IMessageServer::Session;

// Waits for a condition; the guard only stops a hang.
template <typename Done> bool WaitFor(Done&& inDone, int inGuardMs = 20000)
{
    // A steady clock is used, so a change of the system time neither shortens nor prolongs the
    // wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(inGuardMs);
    while (!inDone())
    {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Holding the session by shared pointer keeps it usable for a test after the callback has
// returned.
struct Received
{
    std::shared_ptr<Session> mSession;
    std::string mBody;
    bool mReplyWanted = false;
};

// Records every message; answers with a fixed reply or per body.
class Recorder
{
public:
    // The returned callback refers to this recorder and runs while the server is running. The
    // tests declare the recorder before the server, so that it is destroyed after it.
    IMessageServer::MessageCallback Callback()
    {
        return [this](std::shared_ptr<Session> inSession, const std::string& inBody, bool inReply)
        {
            // The prefix and the echoed body let a client check that a reply belongs to its own
            // request.
            std::string reply = "re:" + inBody;
            bool replied = false;
            if (inReply)
                replied = inSession->Reply(reply);
            std::lock_guard<std::mutex> lock(mMutex);
            mReceived.push_back({inSession, inBody, inReply});
            // Tried for each message. Where a reply was wanted this is the second one, otherwise
            // it is the first attempt; the tests expect a refusal in both cases.
            mSecondReply.push_back(inSession->Reply("again"));
            mFirstReply.push_back(replied);
        };
    }
    // Tests poll this from their own thread while the callback adds entries, hence the lock.
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReceived.size();
    }
    // Returns a copy, so the caller needs no lock afterwards. An index beyond the recorded
    // messages throws.
    Received At(size_t inIndex)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReceived.at(inIndex);
    }
    // False stands for both a refused reply and a message that wanted none.
    std::vector<bool> FirstReplies()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFirstReply;
    }
    std::vector<bool> SecondReplies()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mSecondReply;
    }

private:
    std::mutex mMutex;
    std::vector<Received> mReceived;
    std::vector<bool> mFirstReply;
    std::vector<bool> mSecondReply;
};

// The client-side counterpart of Recorder: it collects the notifications in the order in which
// they arrive.
class Notes
{
public:
    LocalSocketClient::NotificationCallback Callback()
    {
        return [this](const std::string& inBody)
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mBodies.push_back(inBody);
        };
    }
    std::vector<std::string> Bodies()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBodies;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mBodies;
};

class LocalIPC : public ::testing::Test
{
protected:
    ::Talvesk::Test::TempDir mRuntime{"kv-ipc"};
    // Points the runtime folder into the temporary one. Declared after mRuntime because it needs
    // its path, and so undone before that folder is removed.
    Platform::ScopedEnvironmentVariable mXdg{"XDG_RUNTIME_DIR", mRuntime.Path().string()};

    // Repeats the naming rule of the server, so that tests can reach the socket file directly.
    std::string EndpointOf(const std::string& inName)
    {
        return (mRuntime.Path() / ("Talvesk." + inName)).string();
    }

    // A raw connection that writes whatever bytes a test gives.
    Platform::LocalSocket RawConnect(const std::string& inName)
    {
        // The error text is dropped; callers look at IsOpen instead.
        std::string error;
        return Platform::ConnectLocal(EndpointOf(inName), error);
    }
    // Returns nothing because the fatal assertions inside need a void function.
    static void WriteAll(Platform::LocalSocket& ioSocket, const std::string& inBytes)
    {
        size_t done = 0;
        ASSERT_TRUE(WaitFor(
            [&]
            {
                // The socket does not block and may take only part of the bytes, so each round
                // continues after those already written.
                const int64_t count = ioSocket.Write(inBytes.data() + done, inBytes.size() - done);
                if (count > 0)
                    done += static_cast<size_t>(count);
                // A failed socket also ends the wait, and the size check below then reports it
                // instead of the guard running out.
                return done == inBytes.size() || count == Platform::LocalSocket::kFailed;
            }));
        ASSERT_EQ(done, inBytes.size());
    }
    // True when the server closed the connection (end of stream).
    static bool ClosedByPeer(Platform::LocalSocket& ioSocket)
    {
        char byte = 0;
        // Starting as "would block" makes a wait that runs out count as still open.
        int64_t count = Platform::LocalSocket::kWouldBlock;
        WaitFor(
            [&]
            {
                count = ioSocket.Read(&byte, 1);
                return count != Platform::LocalSocket::kWouldBlock;
            });
        // A byte that arrives gives a count of 1 and thus false: data from the server is not a
        // closed connection.
        return count == 0 || count == Platform::LocalSocket::kFailed;
    }
};

// Checks the header parser without any socket, then the builders whose text it has to read.
TEST(IPCMessage, HeaderTable)
{
    struct HeaderCase
    {
        const char* mText;
        bool mOk;
        const char* mSender;
        bool mReply;
        bool mNotif;
        const char* mBody;
    };
    // One trailing line feed is taken off the body and no more: "hello" with two keeps one. A
    // missing reply line means that no reply is wanted.
    const HeaderCase cases[] = {
        {"source:tool\nreply:1\nmessage:help", true, "tool", true, false, "help"},
        {"source:tool\nreply:0\nmessage:a\nb\n", true, "tool", false, false, "a\nb"},
        {"source:srv\nnotif:hello\n\n", true, "srv", false, true, "hello\n"},
        {"source:srv\nmessage:", true, "srv", false, false, ""},
        // The separator after "source" is not checked, only its place.
        {"sourceXname\nmessage:x", true, "name", false, false, "x"},
        {"source\nmessage:x", false, "", false, false, ""},   // first line under 7
        {"sauce:tool\nmessage:x", false, "", false, false, ""},
        {"source:tool\nreply:2\nmessage:x", false, "", false, false, ""},
        {"source:tool\nreply:\nmessage:x", false, "", false, false, ""},
        {"source:tool\nreply:1\nreply:1\nmessage:x", false, "", false, false, ""},
        {"source:tool\nmsg:x", false, "", false, false, ""},
        {"source:tool\nmessage", false, "", false, false, ""}, // no colon
        {"source:tool", false, "", false, false, ""},
        {"", false, "", false, false, ""},
    };
    for (const HeaderCase& c : cases)
    {
        SCOPED_TRACE(c.mText);
        const std::optional<ParsedMessage> parsed = ParseMessage(c.mText);
        ASSERT_EQ(parsed.has_value(), c.mOk);
        // Refused texts give no parsed message, so the remaining columns of those rows are unused.
        if (!c.mOk)
            continue;
        EXPECT_EQ(parsed->mSender, c.mSender);
        EXPECT_EQ(parsed->mReplyWanted, c.mReply);
        EXPECT_EQ(parsed->mNotification, c.mNotif);
        EXPECT_EQ(parsed->mBody, c.mBody);
    }
    // A client message states its reply wish in each case, even as reply:0; a server message has
    // no such line and is marked as message or notification.
    EXPECT_EQ(BuildClientMessage("tool", true, "help"), "source:tool\nreply:1\nmessage:help");
    EXPECT_EQ(BuildServerMessage("srv", false, "ok"), "source:srv\nmessage:ok");
    EXPECT_EQ(BuildServerMessage("srv", true, "n"), "source:srv\nnotif:n");
}

TEST(IPCMessage, FramesSplitJoinedAndOversized)
{
    const std::string stream = FrameMessage("first") + FrameMessage("") + FrameMessage("third");
    FrameReader reader;
    std::vector<std::string> texts;
    // Feeding single bytes splits the stream at every possible place, inside the length prefixes
    // too.
    for (char byte : stream)
    {
        ASSERT_TRUE(reader.Append(&byte, 1));
        // An empty message is complete as soon as its prefix is, so it must come out as an empty
        // text and not be skipped.
        while (auto text = reader.Next())
            texts.push_back(*text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "", "third"}));
    EXPECT_FALSE(reader.HasPartial());

    // Exactly the limit is accepted; one byte more is refused on the prefix alone.
    const auto prefix = [](uint32_t inSize)
    {
        // The length is four bytes, lowest first: 1,048,577 becomes 01 00 10 00.
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<char>((inSize >> (8 * i)) & 0xFFu);
        return bytes;
    };
    // Only the prefix is given, with no body behind it, so the answer depends on the announced
    // length alone.
    FrameReader atLimit;
    const std::string limit = prefix(static_cast<uint32_t>(kMaxMessageBytes));
    EXPECT_TRUE(atLimit.Append(limit.data(), limit.size()));
    FrameReader beyond;
    const std::string over = prefix(static_cast<uint32_t>(kMaxMessageBytes + 1));
    EXPECT_FALSE(beyond.Append(over.data(), over.size()));
    EXPECT_TRUE(beyond.Failed());
    // A bad length behind a good message is refused once reached.
    FrameReader behind;
    const std::string mixed = FrameMessage("ok") + over;
    // The result of Append is left unchecked because the failure must not show yet: the bad length
    // is looked at only after Next has taken the first message.
    behind.Append(mixed.data(), mixed.size());
    EXPECT_FALSE(behind.Failed()) << "the first message is complete";
    EXPECT_EQ(behind.Next(), std::optional<std::string>("ok"));
    EXPECT_TRUE(behind.Failed());
}

// One client sends a short request, a long one and a message without reply; the recorder shows the
// server's view of each.
TEST_F(LocalIPC, RequestReachesTheCallbackAndTheReplyTheClient)
{
    Recorder recorder;
    IPCServer server("unit.control");
    ASSERT_TRUE(server.Start(recorder.Callback()));
    EXPECT_TRUE(server.Start(recorder.Callback())) << "a running server starts again as it is";
    struct stat info{};
    ASSERT_EQ(stat(EndpointOf("unit.control").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask removes the file type, leaving the rights: read and write for the owner, nothing
    // for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    Notes notes;
    IPCClient client("tool", "unit.control", notes.Callback());
    ASSERT_EQ(client.SendRequest("help", true).code, IPCErrorCode::kSuccess);
    std::string reply;
    ASSERT_EQ(client.GetReply(reply).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(reply, "re:help");
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.At(0).mBody, "help");
    EXPECT_TRUE(recorder.At(0).mReplyWanted);
    EXPECT_EQ(recorder.At(0).mSession->GetName(), "tool");
    EXPECT_TRUE(recorder.At(0).mSession->IsRemote());
    // Remote sessions are numbered from 1.
    EXPECT_EQ(recorder.At(0).mSession->GetId(), 1);

    // Bigger than one read unit, and with several lines, both ways.
    std::string big;
    // Makes 3,490 bytes: ten lines of 7, ninety of 8 and three hundred of 9. The body therefore
    // cannot arrive in a single read.
    for (int i = 0; i < 400; ++i)
        big += "line " + std::to_string(i) + "\n";
    ASSERT_GT(big.size(), 3 * kReadChunkBytes);
    ASSERT_EQ(client.SendRequest(big, true).code, IPCErrorCode::kSuccess);
    ASSERT_EQ(client.GetReply(reply).code, IPCErrorCode::kSuccess);
    big.pop_back(); // one trailing line feed is dropped
    EXPECT_EQ(reply, "re:" + big);

    // No reply wanted: Reply refuses; a second Reply always refuses.
    ASSERT_EQ(client.Send("quiet", true).code, IPCErrorCode::kSuccess);
    // There is no reply to wait for here, so the test polls until the callback has recorded the
    // third message.
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() == 3; }));
    EXPECT_EQ(recorder.FirstReplies(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(recorder.SecondReplies(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(server.GetConnectedCount(), 1u);
}

// Messages posted inside the process take the same callback, but their session is not remote, has
// the id -1 and refuses replies.
TEST_F(LocalIPC, PostedMessagesReachTheCallbackWithADummySession)
{
    Recorder recorder;
    IPCServer server("posted");
    // Must vanish without a trace: were it kept until Start, it would be recorded ahead of
    // "hello".
    server.PostLocalMessage("early", "dropped: not running");
    ASSERT_TRUE(server.Start(recorder.Callback()));
    server.PostLocalMessage("me", "hello");
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() == 1; }));
    const Received got = recorder.At(0);
    EXPECT_EQ(got.mBody, "hello");
    EXPECT_FALSE(got.mReplyWanted);
    EXPECT_FALSE(got.mSession->IsRemote());
    EXPECT_EQ(got.mSession->GetName(), "me");
    EXPECT_EQ(got.mSession->GetId(), -1);
    EXPECT_FALSE(got.mSession->Reply("x"));
}

TEST_F(LocalIPC, MalformedTruncatedAndOversizedMessagesCloseTheirClientOnly)
{
    ::Talvesk::Test::LogCapture log;
    Recorder recorder;
    IPCServer server("bad");
    ASSERT_TRUE(server.Start(recorder.Callback()));
    // The prefix announces 1,048,577 bytes but only six follow, so the refusal cannot depend on
    // reading the body. The explicit length 4 is needed because the bytes contain zeros.
    const std::string oversize = std::string("\x01\x00\x10\x00", 4) + "source";
    // The first five rows break the header rules, the empty message by having no source line at
    // all. They account for the five "malformed" lines counted below, the last row for the one
    // "exceeds".
    const std::string cases[] = {
        FrameMessage("sauce:tool\nreply:1\nmessage:x"),
        FrameMessage("source:tool\nreply:7\nmessage:x"),
        FrameMessage("source:tool\nreply:1\nbody:x"),
        FrameMessage("src:x\nmessage:x"),
        FrameMessage(""),
        oversize,
    };
    // Each row gets a connection of its own, since the server closes it.
    for (const std::string& bytes : cases)
    {
        Platform::LocalSocket raw = RawConnect("bad");
        ASSERT_TRUE(raw.IsOpen());
        WriteAll(raw, bytes);
        EXPECT_TRUE(ClosedByPeer(raw));
    }
    // Truncated: half a message, then the client goes.
    {
        Platform::LocalSocket raw = RawConnect("bad");
        // Twelve bytes are the four of the prefix and "source:t", so the announced length is valid
        // and the rest is missing.
        WriteAll(raw, FrameMessage("source:tool\nreply:0\nmessage:cut").substr(0, 12));
        // The server must have taken the connection before the block ends and closes the socket.
        ASSERT_TRUE(WaitFor([&] { return server.GetConnectedCount() >= 1; }));
    }
    // Once the count is back at zero, the server has dealt with the cut message and its log line
    // can be counted.
    ASSERT_TRUE(WaitFor([&] { return server.GetConnectedCount() == 0; }));
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_EQ(log.Matching("malformed message").size(), 5u);
    EXPECT_EQ(log.Matching("exceeds").size(), 1u);
    EXPECT_EQ(log.Matching("truncated message").size(), 1u);

    // The server still serves well-formed clients.
    IPCClient client("tool", "bad", nullptr);
    ASSERT_EQ(client.SendRequest("still", true).code, IPCErrorCode::kSuccess);
    std::string reply;
    EXPECT_EQ(client.GetReply(reply).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(reply, "re:still");
}

// A session takes notifications only after a write to it has completed. Until then they wait, and
// they leave in the order in which they were queued.
TEST_F(LocalIPC, NotificationsWaitUntilTheSessionIsReady)
{
    std::mutex mutex;
    // Held weakly, so the test does not keep the session alive and can see whether one has been
    // recorded yet.
    std::weak_ptr<Session> session;
    IPCServer* serverPointer = nullptr;
    // Atomic because the test sets it while the server's callback reads it.
    std::atomic<bool> notifyWhileAnswering{false};
    IPCServer server("notes");
    serverPointer = &server;
    ASSERT_TRUE(server.Start(
        [&](std::shared_ptr<Session> inSession, const std::string& inBody, bool inReply)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                session = inSession;
            }
            // A notification queued before the reply goes out after it (the session is busy).
            if (notifyWhileAnswering)
                serverPointer->SendNotification(inSession, "during " + inBody);
            if (inReply)
                inSession->Reply("answer " + inBody);
        }));
    Notes notes;
    IPCClient client("tool", "notes", notes.Callback());
    // Wants no reply, so the server writes nothing and the session stays in its first, reading
    // state.
    ASSERT_EQ(client.Send("hello", true).code, IPCErrorCode::kSuccess);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            std::lock_guard<std::mutex> lock(mutex);
            return !session.expired();
        }));
    std::weak_ptr<Session> target;
    {
        // The callback assigns the same variable on the server's side, so the copy is made under
        // the lock.
        std::lock_guard<std::mutex> lock(mutex);
        target = session;
    }
    // Still reading: no write has completed on this session yet.
    server.SendNotification(target, "early");
    EXPECT_TRUE(server.HasPendingNotifications());

    // A reply completes a write; the waiting notification follows.
    notifyWhileAnswering = true;
    ASSERT_EQ(client.SendRequest("q", true).code, IPCErrorCode::kSuccess);
    std::string reply;
    ASSERT_EQ(client.GetReply(reply).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(reply, "answer q");
    ASSERT_TRUE(WaitFor([&] { return notes.Bodies().size() == 2; }));
    // "early" was queued before "during q" and arrives first; both follow the reply that set them
    // free.
    EXPECT_EQ(notes.Bodies(), (std::vector<std::string>{"early", "during q"}));
    EXPECT_FALSE(server.HasPendingNotifications());

    // Ready now: a notification goes out at once, in order.
    server.SendNotification(target, "third");
    server.SendNotification(target, "fourth");
    ASSERT_TRUE(WaitFor([&] { return notes.Bodies().size() == 4; }));
    EXPECT_EQ(notes.Bodies()[2], "third");
    EXPECT_EQ(notes.Bodies()[3], "fourth");
}

// The reply and the notification share one connection, so the client has to sort them: one goes to
// GetReply, the other to the callback.
TEST_F(LocalIPC, ANotificationDuringAWaitForTheReplyIsDeliveredAndTheWaitGoesOn)
{
    std::weak_ptr<Session> ready;
    std::mutex mutex;
    IPCServer* serverPointer = nullptr;
    IPCServer server("during");
    serverPointer = &server;
    ASSERT_TRUE(server.Start(
        [&](std::shared_ptr<Session> inSession, const std::string& inBody, bool)
        {
            if (inBody == "slow")
            {
                // Written once the reply below has gone; the client may be waiting then.
                serverPointer->SendNotification(inSession, "tick");
                std::weak_ptr<Session> keep = inSession;
                std::lock_guard<std::mutex> lock(mutex);
                ready = keep;
            }
            inSession->Reply("done " + inBody);
        }));
    Notes notes;
    IPCClient client("tool", "during", notes.Callback());
    std::string reply;
    // This first exchange completes a write, so the session is ready for notifications when "slow"
    // arrives.
    ASSERT_EQ(client.SendRequest("first", true).code, IPCErrorCode::kSuccess);
    ASSERT_EQ(client.GetReply(reply).code, IPCErrorCode::kSuccess);
    ASSERT_EQ(client.SendRequest("slow", true).code, IPCErrorCode::kSuccess);
    ASSERT_EQ(client.GetReply(reply).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(reply, "done slow");
    // GetReply may return before the notification has come in, hence the wait.
    ASSERT_TRUE(WaitFor([&] { return notes.Bodies().size() == 1; }));
    EXPECT_EQ(notes.Bodies()[0], "tick");
}

// Goes through the result codes from a missing server to busy, time-out and recovery.
TEST_F(LocalIPC, ClientResultCodes)
{
    // No server: a pipe error.
    IPCClient lonely("tool", "nobody", nullptr);
    EXPECT_EQ(lonely.Send("x", true).code, IPCErrorCode::kPipeError);
    std::string reply;
    // The failed send left nothing outstanding, so asking for a reply is refused instead of
    // waiting.
    EXPECT_EQ(lonely.GetReply(reply).code, IPCErrorCode::kNoPendingRequest);
    // A result that nobody has filled in reads as an error, not as success.
    EXPECT_EQ(IPCErrorCode().code, IPCErrorCode::kUnknownError);
    EXPECT_EQ(IPCSuccess().code, IPCErrorCode::kSuccess);
    EXPECT_TRUE(IPCSuccess().message.empty());

    // A server that answers only when released: busy, then a time-out, then a reconnect.
    std::mutex mutex;
    // These three are declared before the server, whose callback uses them, and so outlive it.
    std::condition_variable released;
    bool release = false;
    IPCServer server("slow");
    ASSERT_TRUE(server.Start(
        [&](std::shared_ptr<Session> inSession, const std::string&, bool)
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The condition also covers a release that came before the wait. Since it stays true,
            // later requests pass straight through.
            released.wait(lock, [&] { return release; });
            inSession->Reply("late");
        }));
    // The 300 limits the wait for a reply; as the callback is held back, the time-out below is
    // certain to come.
    IPCClient client("tool", "slow", nullptr, 300);
    ASSERT_EQ(client.SendRequest("wait", true).code, IPCErrorCode::kSuccess);
    // While a reply is outstanding the client accepts neither a plain message nor another request.
    EXPECT_EQ(client.Send("other", false).code, IPCErrorCode::kBusy);
    EXPECT_EQ(client.SendRequest("other", false).code, IPCErrorCode::kBusy);
    EXPECT_EQ(client.GetReply(reply).code, IPCErrorCode::kTimeout);
    {
        // The flag is changed under the mutex that the callback waits with, so the wake-up cannot
        // be missed.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    const auto [code, reconnected] = client.Connect();
    EXPECT_EQ(code.code, IPCErrorCode::kSuccess);
    EXPECT_TRUE(reconnected) << "the timed-out handle was closed";
    // The second call finds the connection in place and reports that it made no new one.
    const auto [again, reconnectedAgain] = client.Connect();
    EXPECT_EQ(again.code, IPCErrorCode::kSuccess);
    EXPECT_FALSE(reconnectedAgain);
    ASSERT_EQ(client.SendRequest("now", false).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(client.GetReply(reply).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(reply, "late");
}

// With every place taken, a waiting client takes the place of the client idle the longest;
// while each is in the middle of a message, it waits until one has been served.
TEST_F(LocalIPC, AWaitingClientTakesThePlaceOfTheOneIdleTheLongest)
{
    ::Talvesk::Test::LogCapture log("ipc notice\n");
    Recorder recorder;
    IPCServer server("many");
    ASSERT_TRUE(server.Start(recorder.Callback()));
    std::vector<Platform::LocalSocket> clients;
    // 64 connections fill all places of the server.
    for (int i = 0; i < 64; ++i)
    {
        clients.push_back(RawConnect("many"));
        ASSERT_TRUE(clients.back().IsOpen());
    }
    // Connecting succeeds before the server has taken the connection, so the test waits until all
    // 64 are counted.
    ASSERT_TRUE(WaitFor([&] { return server.GetConnectedCount() == 64; }));
    // The first connected speaks again: the second is now idle the longest.
    WriteAll(clients[0], FrameMessage(BuildClientMessage("first", false, "still here")));
    // Only after this message has been handled does the first client count as recently active;
    // connecting the next one earlier could cost the wrong client its place.
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() == 1; }));
    Platform::LocalSocket extra = RawConnect("many");
    ASSERT_TRUE(extra.IsOpen());
    WriteAll(extra, FrameMessage(BuildClientMessage("extra", false, "one thing")));
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() == 2; }));
    EXPECT_EQ(recorder.At(1).mBody, "one thing");
    EXPECT_TRUE(ClosedByPeer(clients[1]));
    char byte = 0;
    // "Would block" means open with nothing to read: the first client has kept its place.
    EXPECT_EQ(clients[0].Read(&byte, 1), Platform::LocalSocket::kWouldBlock);
    EXPECT_EQ(server.GetConnectedCount(), 64u);
    // The server counts clients from 1, so client 2 is clients[1].
    EXPECT_EQ(log.Matching("client 2, idle the longest, closed for a waiting one").size(), 1u);
    // The newcomer moves into the freed entry, so the vector again holds the 64 live connections
    // for the next part.
    clients[1] = std::move(extra);

    // Every place holds half a message: none is idle.
    for (Platform::LocalSocket& client : clients)
    {
        const std::string frame = FrameMessage(BuildClientMessage("busy", false, "half"));
        WriteAll(client, frame.substr(0, frame.size() / 2));
    }
    Platform::LocalSocket later = RawConnect("many");
    ASSERT_TRUE(later.IsOpen()) << "the system queues it";
    WriteAll(later, FrameMessage(BuildClientMessage("later", false, "waited")));
    // One message ends: that client, idle now, gives its place, and only then is the waiting
    // one served.
    const std::string frame = FrameMessage(BuildClientMessage("busy", false, "half"));
    // Completes the message of one client only, which makes it the one idle client and so the one
    // to be replaced.
    WriteAll(clients[5], frame.substr(frame.size() / 2));
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() == 4; }));
    // The order matters: the finished message is handled before the waiting client gets its turn.
    EXPECT_EQ(recorder.At(2).mBody, "half");
    EXPECT_EQ(recorder.At(3).mBody, "waited");
    EXPECT_TRUE(ClosedByPeer(clients[5]));
    EXPECT_EQ(server.GetConnectedCount(), 64u);
}

// A client that sends and never reads holds at most the output limit of replies, is dropped,
// and never keeps another client waiting.
TEST_F(LocalIPC, AClientThatNeverReadsIsDroppedAndTheOthersAreServed)
{
    ::Talvesk::Test::LogCapture log("ipc warning\n");
    Recorder recorder;
    IPCServer server("flood");
    constexpr size_t kLimit = 4096;
    // Set before Start and kept small, so that unread replies reach the limit soon.
    server.SetOutputLimit(kLimit);
    ASSERT_TRUE(server.Start(recorder.Callback()));
    Platform::LocalSocket flood = RawConnect("flood");
    ASSERT_TRUE(flood.IsOpen());
    ::Talvesk::Test::FloodResult result;
    // Joined however the case ends.
    std::jthread flooder([&] { result = ::Talvesk::Test::FloodWithRequests(flood, "x", 100000); });
    // Served while the flood goes on.
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() >= 100; }));
    IPCClient other("tool", "flood", nullptr);
    std::string reply;
    ASSERT_EQ(other.SendRequest("other", true).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(other.GetReply(reply).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(reply, "re:other");
    // The result is written by the other thread, so it may be read only after the join.
    flooder.join();
    EXPECT_TRUE(result.mDropped);
    // Fewer than the 100,000 requests went out: the drop came during the flood and not after it.
    EXPECT_LT(result.mWritten, 100000u);
    EXPECT_EQ(server.GetDroppedClientCount(), 1u);
    // The peak shows that the bound held throughout, not just at the end.
    EXPECT_LE(server.GetPeakQueuedOutputBytes(), kLimit);
    EXPECT_EQ(log.Matching("reads no replies, dropped").size(), 1u);
    ASSERT_EQ(other.SendRequest("still", true).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(other.GetReply(reply).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(reply, "re:still");

    // Notifications: one larger than any socket buffer stays half-written; 256 more wait
    // behind it, and one beyond drops the client.
    Platform::LocalSocket silent = RawConnect("flood");
    ASSERT_TRUE(silent.IsOpen());
    // Remembers the index of the next message, since the flood has left an unknown number in the
    // recorder.
    const size_t before = recorder.Count();
    WriteAll(silent, FrameMessage(BuildClientMessage("silent", true, "hello")));
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() == before + 1; }));
    const std::weak_ptr<Session> target = recorder.At(before).mSession;
    // 2 << 20 is 2,097,152 characters, too many to be taken while the client reads nothing.
    server.SendNotification(target, std::string(2 << 20, 'n'));
    // False here means that the large notification has moved from the queue into the write, so the
    // 256 that follow are counted from zero.
    ASSERT_TRUE(WaitFor([&] { return !server.HasPendingNotifications(); }));
    for (int i = 0; i < 256; ++i)
        server.SendNotification(target, "waits");
    // Still only the flooding client: 256 waiting notifications are allowed, the 257th is one too
    // many.
    EXPECT_EQ(server.GetDroppedClientCount(), 1u);
    server.SendNotification(target, "one too many");
    ASSERT_TRUE(WaitFor([&] { return server.GetDroppedClientCount() == 2; }));
    EXPECT_EQ(log.Matching("reads no notifications, dropped").size(), 1u);
    // Dropping the client also discards what was waiting for it.
    ASSERT_TRUE(WaitFor([&] { return !server.HasPendingNotifications(); }));
}

// Stopping removes the socket file and ends the connections; the same server object can then start
// again under its name.
TEST_F(LocalIPC, RestartCountsSessionsAnewAndClientsReconnect)
{
    Recorder recorder;
    IPCServer server("again");
    ASSERT_TRUE(server.Start(recorder.Callback()));
    IPCClient client("tool", "again", nullptr);
    std::string reply;
    ASSERT_EQ(client.SendRequest("one", true).code, IPCErrorCode::kSuccess);
    ASSERT_EQ(client.GetReply(reply).code, IPCErrorCode::kSuccess);
    EXPECT_TRUE(server.Stop());
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(server.Stop()) << "stopped already";
    EXPECT_FALSE(std::filesystem::exists(EndpointOf("again")));
    // Set while the server is stopped, ahead of the second start.
    server.SetThreadName("ipc-again");
    ASSERT_TRUE(server.Start(recorder.Callback()));
    // The client still holds the connection to the stopped server, yet this request succeeds
    // without an explicit Connect.
    EXPECT_EQ(client.SendRequest("two", true).code, IPCErrorCode::kSuccess);
    ASSERT_EQ(client.GetReply(reply).code, IPCErrorCode::kSuccess);
    EXPECT_EQ(reply, "re:two");
    // The recorder lived through the restart, so entry 1 is the second request; its session has
    // the id 1 again.
    EXPECT_EQ(recorder.At(1).mSession->GetId(), 1);
}

TEST_F(LocalIPC, EndpointRefusals)
{
    ::Talvesk::Test::LogCapture log;
    Recorder recorder;
    // Names that are no single file name, or too long for a socket address: an endpoint path as
    // long as the system's address field leaves no room for its end, one byte shorter fits.
    const size_t field = sizeof(sockaddr_un{}.sun_path);
    // What is left for the name after the folder and the fixed prefix. On Linux the field has 108
    // bytes: with 40 taken, a name of 68 fills it completely and one of 67 leaves room for the
    // end.
    const size_t room = field - EndpointOf("").size();
    struct NameCase
    {
        std::string mName;
        bool mStarts;
    };
    const NameCase names[] = {
        {"", false},
        {"a/b", false},
        {std::string(200, 'n'), false},
        {std::string(room, 'n'), false},
        {std::string(room - 1, 'n'), true},
    };
    for (const NameCase& c : names)
    {
        SCOPED_TRACE(c.mName.size());
        // Lives for one row only, so the names do not get in each other's way.
        IPCServer server(c.mName);
        EXPECT_EQ(server.Start(recorder.Callback()), c.mStarts);
        // The client has to refuse the same names as the server, and reports this as a pipe error.
        IPCClient client("tool", c.mName, nullptr);
        EXPECT_EQ(client.Send("x", true).code,
                  c.mStarts ? IPCErrorCode::kSuccess : IPCErrorCode::kPipeError);
    }
    // Two servers under one name: the second does not start.
    IPCServer first("taken");
    ASSERT_TRUE(first.Start(recorder.Callback()));
    IPCServer second("taken");
    EXPECT_FALSE(second.Start(recorder.Callback()));
    // The failed start must not take over or remove the socket of the server that holds the name.
    EXPECT_TRUE(first.IsRunning());
    // Group or other rights on the socket: clients refuse it.
    ASSERT_EQ(chmod(EndpointOf("taken").c_str(), 0660), 0);
    IPCClient client("tool", "taken", nullptr);
    EXPECT_EQ(client.Send("x", true).code, IPCErrorCode::kPipeError);
    ASSERT_EQ(chmod(EndpointOf("taken").c_str(), 0600), 0);
    // The same client object succeeds once the rights are restored: the refusal depends on the
    // file, not on an earlier failure.
    EXPECT_EQ(client.Send("x", true).code, IPCErrorCode::kSuccess);
    first.Stop();

    // A file that is no socket is kept and refused.
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the server looks at it.
        std::ofstream(EndpointOf("plain")) << "data";
        IPCServer server("plain");
        EXPECT_FALSE(server.Start(recorder.Callback()));
        EXPECT_TRUE(std::filesystem::exists(EndpointOf("plain")));
        IPCClient plainClient("tool", "plain", nullptr);
        EXPECT_EQ(plainClient.Send("x", true).code, IPCErrorCode::kPipeError);
    }
    // A stale socket of ours that nobody answers on is replaced.
    {
        std::string error;
        // Listening and then closing leaves a socket file with nobody behind it, as a process that
        // ended without tidying up would.
        Platform::LocalSocket stale = Platform::ListenLocal(EndpointOf("stale"), error);
        ASSERT_TRUE(stale.IsOpen()) << error;
        stale.Close(); // the file stays, silent
        ASSERT_TRUE(std::filesystem::exists(EndpointOf("stale")));
        IPCServer server("stale");
        // Unlike the name "taken", nobody answers here, so the start succeeds although the file
        // exists.
        EXPECT_TRUE(server.Start(recorder.Callback()));
    }
    // This message comes from the second server under the name "taken", the one case where someone
    // did answer.
    EXPECT_FALSE(log.Matching("another server listens").empty());
}
} // namespace
} // namespace Talvesk::IPC
