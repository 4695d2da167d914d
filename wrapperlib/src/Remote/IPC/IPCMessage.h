#pragma once
// The text message both ends of the local message channel speak: header lines "source:",
// optionally "reply:1|0", then "message:" or "notif:" with the body. On the socket each message
// travels behind a 4-byte little-endian length, so that a stream carries message boundaries;
// a length beyond kMaxMessageBytes ends the connection.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Talvesk::IPC
{
constexpr size_t kMaxMessageBytes = 1024 * 1024;
// The read unit of both ends.
constexpr size_t kReadChunkBytes = 1024;

// A client's request: "source", "reply" and "message" lines.
std::string BuildClientMessage(std::string_view inSource, bool inReplyWanted,
                               std::string_view inText);
// A server's reply ("message") or notification ("notif").
std::string BuildServerMessage(std::string_view inSource, bool inNotification,
                               std::string_view inText);

// Reads the header of inBuffer. False when malformed: a first line shorter than 7 characters or
// not starting with "source", a "reply" value other than "1" or "0", a last key other than
// "message" or "notif", or a key without its colon. outBodyStart is where the body begins.
bool ParseMessageHeader(std::string_view inBuffer, std::string& outSender, bool& outReplyWanted,
                        bool& outNotification, size_t& outBodyStart);
// The body from inBodyStart: its lines joined by line feeds, one trailing line feed dropped.
std::string ReadMessageBody(std::string_view inBuffer, size_t inBodyStart);

struct ParsedMessage
{
    std::string mSender;
    bool mReplyWanted = false;
    bool mNotification = false;
    std::string mBody;
};
std::optional<ParsedMessage> ParseMessage(std::string_view inBuffer);

// The length prefix around one message text.
std::string FrameMessage(std::string_view inText);

// Collects stream bytes and cuts them into message texts.
class FrameReader
{
public:
    // Appends received bytes; false (and failed for good) once a length beyond
    // kMaxMessageBytes was announced.
    bool Append(const char* inData, size_t inSize);
    // The next complete message text, if any.
    std::optional<std::string> Next();
    bool Failed() const { return mFailed; }
    // Bytes of a message begun but not complete.
    bool HasPartial() const { return !mBuffer.empty(); }
    // A whole message waits to be taken with Next.
    bool HasComplete() const;

private:
    bool CheckPrefix();

    std::string mBuffer;
    uint32_t mSize = 0;
    bool mFailed = false;
};
} // namespace Talvesk::IPC
