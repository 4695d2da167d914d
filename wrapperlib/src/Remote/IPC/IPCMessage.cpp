/*
 * Turns message fields into header-and-body text and back, and cuts a byte stream into such texts.
 * A sender builds a text and wraps it with FrameMessage. The receiver passes whatever bytes arrive
 * to FrameReader::Append, takes whole texts with Next, and parses each with ParseMessageHeader
 * followed by ReadMessageBody, or with ParseMessage for both steps. The parser works on offsets
 * into one buffer, so the body start it reports is valid only for that same buffer.
 */
#include "wrapperlib/src/Remote/IPC/IPCMessage.h"

#include "basictools/text/PipeMessageKeys.h"

namespace Talvesk::IPC
{
namespace
{
namespace Keys = ::Talvesk::PipeMessageKeys;

constexpr size_t kPrefixBytes = 4;

// "key:" at the end of ioText, on a line of its own unless it is the first.
void AppendKey(std::string& ioText, std::string_view inKey)
{
    if (!ioText.empty())
        ioText.push_back('\n');
    ioText.append(inKey).push_back(Keys::kKeySeparator);
}

// The text up to the next colon, the position moved past it; nothing without a colon.
std::optional<std::string_view> ReadKey(std::string_view inBuffer, size_t& ioPosition)
{
    // The search does not stop at a line end. A line without a colon is joined to what follows it,
    // and the resulting key matches none of the known ones, so the header is refused.
    const size_t colon = inBuffer.find(Keys::kKeySeparator, ioPosition);
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = inBuffer.substr(ioPosition, colon - ioPosition);
    ioPosition = colon + 1;
    return key;
}
} // namespace

std::string BuildClientMessage(std::string_view inSource, bool inReplyWanted,
                               std::string_view inText)
{
    std::string text;
    text.reserve(inSource.size() + inText.size() + 26);
    AppendKey(text, Keys::kSourceKey);
    text.append(inSource);
    AppendKey(text, Keys::kReplyKey);
    text.append(inReplyWanted ? Keys::kReplyRequested : Keys::kReplyNotRequested);
    AppendKey(text, Keys::kMessageKey);
    text.append(inText);
    return text;
}

std::string BuildServerMessage(std::string_view inSource, bool inNotification,
                               std::string_view inText)
{
    std::string text;
    text.reserve(inSource.size() + inText.size() + 17);
    AppendKey(text, Keys::kSourceKey);
    text.append(inSource);
    AppendKey(text, inNotification ? Keys::kNotificationKey : Keys::kMessageKey);
    text.append(inText);
    return text;
}

// For "source:app\nreply:1\nmessage:hi" the first line ends at 10, the reply value is read at 17
// and the body starts at 27. A false result may leave outReplyWanted set, while outSender and
// outBodyStart are written on success only.
bool ParseMessageHeader(std::string_view inBuffer, std::string& outSender, bool& outReplyWanted,
                        bool& outNotification, size_t& outBodyStart)
{
    outReplyWanted = false;
    outNotification = false;
    const size_t firstEnd = inBuffer.find('\n');
    if (firstEnd == std::string_view::npos)
        return false;
    const std::string_view first = inBuffer.substr(0, firstEnd);
    // The character after the key is the separator; it is not compared.
    if (first.size() <= Keys::kSourceKey.size() ||
        first.substr(0, Keys::kSourceKey.size()) != Keys::kSourceKey)
        return false;
    size_t position = firstEnd + 1;
    auto key = ReadKey(inBuffer, position);
    if (!key)
        return false;
    if (*key == Keys::kReplyKey)
    {
        const size_t lineEnd = inBuffer.find('\n', position);
        if (lineEnd == std::string_view::npos)
            return false;
        const std::string_view value = inBuffer.substr(position, lineEnd - position);
        if (value != Keys::kReplyRequested && value != Keys::kReplyNotRequested)
            return false;
        outReplyWanted = value == Keys::kReplyRequested;
        position = lineEnd + 1;
        key = ReadKey(inBuffer, position);
        if (!key)
            return false;
    }
    if (*key == Keys::kNotificationKey)
        outNotification = true;
    else if (*key != Keys::kMessageKey)
        return false;
    outSender.assign(first.substr(Keys::kSourceKey.size() + 1));
    outBodyStart = position;
    return true;
}

std::string ReadMessageBody(std::string_view inBuffer, size_t inBodyStart)
{
    if (inBodyStart >= inBuffer.size())
        return {};
    std::string_view body = inBuffer.substr(inBodyStart);
    // Just one line feed goes: "a\n\n" becomes "a\n".
    if (!body.empty() && body.back() == '\n')
        body.remove_suffix(1);
    return std::string(body);
}

std::optional<ParsedMessage> ParseMessage(std::string_view inBuffer)
{
    ParsedMessage message;
    size_t bodyStart = 0;
    if (!ParseMessageHeader(inBuffer, message.mSender, message.mReplyWanted,
                            message.mNotification, bodyStart))
        return std::nullopt;
    message.mBody = ReadMessageBody(inBuffer, bodyStart);
    return message;
}

std::string FrameMessage(std::string_view inText)
{
    std::string framed;
    framed.reserve(inText.size() + kPrefixBytes);
    const auto size = static_cast<uint32_t>(inText.size());
    // The lowest byte goes first whatever the machine's byte order: a length of 300 is sent as 2C
    // 01 00 00.
    for (int i = 0; i < 4; ++i)
        framed.push_back(static_cast<char>((size >> (8 * i)) & 0xFFu));
    framed.append(inText);
    return framed;
}

// Decodes the length once four bytes are there; fewer are no failure, just too early to tell.
// Reading from the highest byte down reverses FrameMessage: 2C 01 00 00 gives 300 again. A failure
// discards the buffer and is never reset.
bool FrameReader::CheckPrefix()
{
    if (mFailed || mBuffer.size() < kPrefixBytes)
        return !mFailed;
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | static_cast<uint8_t>(mBuffer[static_cast<size_t>(i)]);
    mSize = size;
    if (size > kMaxMessageBytes)
    {
        mFailed = true;
        mBuffer.clear();
    }
    return !mFailed;
}

bool FrameReader::Append(const char* inData, size_t inSize)
{
    if (mFailed)
        return false;
    if (inSize > 0)
        mBuffer.append(inData, inSize);
    return CheckPrefix();
}

// Relies on mSize belonging to the prefix now at the front of the buffer. Append and Next keep
// that true by calling CheckPrefix after they change the buffer.
bool FrameReader::HasComplete() const
{
    return !mFailed && mBuffer.size() >= kPrefixBytes && mBuffer.size() - kPrefixBytes >= mSize;
}

std::optional<std::string> FrameReader::Next()
{
    if (!CheckPrefix() || mBuffer.size() < kPrefixBytes || mBuffer.size() - kPrefixBytes < mSize)
        return std::nullopt;
    // A length of 0 gives an empty text, which is a message and differs from nullopt.
    std::string text = mBuffer.substr(kPrefixBytes, mSize);
    // Prefix and text leave together, so the buffer again starts at a prefix. The text already cut
    // out is returned even if the next prefix proves too large; later calls then fail.
    mBuffer.erase(0, kPrefixBytes + mSize);
    // A following message's announced length is refused as soon as it is complete.
    CheckPrefix();
    return text;
}
} // namespace Talvesk::IPC
