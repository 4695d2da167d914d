#include "basictools/text/MessageHeader.h"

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
        const char* mSource;
        bool mReply;
        bool mNotification;
    };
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
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::istringstream in(c.mText);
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
} // namespace
} // namespace Talvesk
