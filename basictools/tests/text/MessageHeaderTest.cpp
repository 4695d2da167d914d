/*
 * Checks the text header in front of a pipe message and the names shared by those who use the
 * pipe. A header is a source line, an optional reply line and a line giving the kind, either
 * message or notif; the body follows in the same stream. ReadMessageHeader reports through its
 * return value and three output arguments, and leaves the stream where the caller can go on
 * reading the body.
 */
#include "basictools/text/MessageHeader.h"
#include "basictools/text/PipeMessageKeys.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Talvesk
{
namespace
{
TEST(MessageHeaderTest, Headers)
{
    struct Case
    {
        const char* mName;
        const char* mText;
        bool mOk;
        // Compared for failing headers too: the source stays set when a later line is bad, and is
        // empty when the source line itself is bad.
        const char* mSource;
        // This and the next field are compared only when the header is accepted.
        bool mReply;
        bool mNotification;
    };
    // Only the exact values 0 and 1 are accepted after the reply key; even a blank before the
    // digit makes the header fail. A missing reply line counts as no reply wanted.
    const Case cases[] = {
        {"reply expected", "source:remote\nreply:1\nmessage:\nbody", true, "remote", true, false},
        {"no reply", "source:remote\nreply:0\nmessage:\nbody", true, "remote", false, false},
        {"reply omitted", "source:remote\nmessage:\nbody", true, "remote", false, false},
        {"notification", "source:ui\nnotif:\nbody", true, "ui", false, true},
        {"bad reply value", "source:remote\nreply:2\nmessage:\n", false, "remote", false, false},
        {"unknown kind", "source:remote\nquery:\n", false, "remote", false, false},
        {"source too short", "source\nmessage:\n", false, "", false, false},
        {"not a source line", "sender:remote\nmessage:\n", false, "", false, false},
        {"empty", "", false, "", false, false},
        // The separator after the source key is not compared.
        {"other separator", "source=remote\nmessage:\nbody", true, "remote", false, false},
        {"reply word", "source:remote\nreply:yes\nmessage:\n", false, "remote", false, false},
        {"reply blank digit", "source:remote\nreply: 1\nmessage:\n", false, "remote", false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::istringstream in(c.mText);
        // The outputs start with values that most cases do not expect, so one that is left
        // unwritten shows up.
        std::string source = "stale";
        bool reply = true;
        bool notification = true;
        EXPECT_EQ(ReadMessageHeader(in, source, reply, notification), c.mOk);
        EXPECT_EQ(source, c.mSource);
        if (c.mOk)
        {
            EXPECT_EQ(reply, c.mReply);
            EXPECT_EQ(notification, c.mNotification);
            std::string body;
            std::getline(in, body); // rest of the kind line
            std::getline(in, body);
            EXPECT_EQ(body, "body");
        }
    }
}
TEST(MessageHeaderTest, PipeNamesAndKeys)
{
    using namespace PipeMessageKeys;
    // Two backslashes, a dot, a backslash, "pipe", a backslash, "Talvesk" and a dot.
    EXPECT_EQ(kNamedPipePrefix, std::string("\\\\.\\pipe\\Talvesk."));
    // The backslashes are doubled in the literal only: 2 + 1 + 1 + 4 + 1 + 7 + 1 characters make
    // 17.
    EXPECT_EQ(kNamedPipePrefix.size(), 17u);
    // The console's server name keeps its blank in the pipe's name.
    EXPECT_EQ(std::string(kNamedPipePrefix) + "Kelvane V.control",
              "\\\\.\\pipe\\Talvesk.Kelvane V.control");
    const std::pair<std::string_view, const char*> keys[] = {
        {kSourceKey, "source"},     {kReplyKey, "reply"},   {kReplyRequested, "1"},
        {kReplyNotRequested, "0"},  {kMessageKey, "message"}, {kNotificationKey, "notif"},
    };
    for (const auto& [key, text] : keys)
        EXPECT_EQ(key, text);
}
} // namespace
} // namespace Talvesk
