/*
 * Reads the fixed start of a pipe message from a stream and stops just behind the separator of the
 * message or notification key, so the caller goes on with the body from the same stream. A false
 * result can leave outputs already filled from the lines read before the failure.
 */
#include "basictools/text/MessageHeader.h"

#include "basictools/text/PipeMessageKeys.h"

namespace Talvesk
{
bool ReadMessageHeader(std::istream& inStream, std::string& outSource, bool& outReply,
                       bool& outNotification)
{
    using namespace PipeMessageKeys;
    outSource.clear();
    outReply = false;
    outNotification = false;

    std::string line;
    // The line must be longer than the key, which keeps the substr below in range: "source:"
    // passes and gives an empty sender.
    if (!std::getline(inStream, line) || line.size() <= kSourceKey.size() ||
        line.compare(0, kSourceKey.size(), kSourceKey) != 0)
        return false;
    // The character after the key is the separator; it is not compared.
    outSource = line.substr(kSourceKey.size() + 1);

    std::string key;
    if (!std::getline(inStream, key, kKeySeparator))
        return false;
    if (key == kReplyKey)
    {
        std::string value;
        if (!std::getline(inStream, value))
            return false;
        if (value == kReplyRequested)
            outReply = true;
        else if (value != kReplyNotRequested)
            return false;
        if (!std::getline(inStream, key, kKeySeparator))
            return false;
    }
    if (key == kNotificationKey)
    {
        outNotification = true;
        return true;
    }
    return key == kMessageKey;
}
} // namespace Talvesk
