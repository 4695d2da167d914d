// Cuts arbitrary bytes into length-framed messages and parses each as both ends do: no frame
// is longer than the bound, and a parsed request rebuilt and parsed again gives the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "wrapperlib/src/Remote/IPC/IPCMessage.h"

using namespace Talvesk::IPC;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FrameReader reader;
    // Delivered in uneven pieces, as a socket does.
    size_t position = 0;
    size_t piece = 1;
    while (position < size)
    {
        const size_t count = std::min(piece, size - position);
        if (!reader.Append(reinterpret_cast<const char*>(data) + position, count))
            break;
        position += count;
        piece = piece * 3 % 1031 + 1;
        while (std::optional<std::string> text = reader.Next())
        {
            if (text->size() > kMaxMessageBytes)
                std::abort();
            std::optional<ParsedMessage> message = ParseMessage(*text);
            if (!message || message->mNotification || message->mBody.ends_with('\n'))
                continue;
            const std::optional<ParsedMessage> again = ParseMessage(
                BuildClientMessage(message->mSender, message->mReplyWanted, message->mBody));
            if (!again || again->mSender != message->mSender ||
                again->mReplyWanted != message->mReplyWanted || again->mBody != message->mBody)
                std::abort();
        }
    }
    // The whole input as one message text, too.
    (void)ParseMessage(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
