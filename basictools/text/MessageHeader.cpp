#include "basictools/text/MessageHeader.h"

namespace Talvesk
{
bool ReadMessageHeader(std::istream& inStream, std::string& outSource, bool& outReply,
                       bool& outNotification)
{
    outSource.clear();
    outReply = false;
    outNotification = false;

    std::string line;
    if (!std::getline(inStream, line) || line.size() <= 6 || line.compare(0, 6, "source") != 0)
        return false;
    outSource = line.substr(7); // after "source" and its separator

    std::string key;
    if (!std::getline(inStream, key, ':'))
        return false;
    if (key == "reply")
    {
        std::string value;
        if (!std::getline(inStream, value))
            return false;
        if (value == "1")
            outReply = true;
        else if (value != "0")
            return false;
        if (!std::getline(inStream, key, ':'))
            return false;
    }
    if (key == "notif")
    {
        outNotification = true;
        return true;
    }
    return key == "message";
}
} // namespace Talvesk
