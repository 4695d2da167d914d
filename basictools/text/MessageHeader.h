#pragma once
// Header of one message of the command console's pipe protocol:
//   source:<sender>
//   reply:1            (optional; 1 a reply is expected, 0 none)
//   message: | notif:  (then the body, read by the caller)
#include <istream>
#include <string>

namespace Talvesk
{
// Returns whether the header is well formed; the outputs are cleared first.
bool ReadMessageHeader(std::istream& inStream, std::string& outSource, bool& outReply,
                       bool& outNotification);
} // namespace Talvesk
