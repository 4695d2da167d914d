#pragma once
// Names of the command console's local pipe and the keys of its line-based messages:
//   source:<sender>
//   reply:1            (requests only, optional; 1 an answer is wanted, 0 none)
//   message:<body>     (a request or an answer) | notif:<body> (a notification)
// Each header line is a key, ":" and the value; lines end with a line feed.
#include <string_view>

namespace Talvesk::PipeMessageKeys
{
// A server's pipe is this prefix followed directly by the server's name.
inline constexpr std::string_view kNamedPipePrefix = "\\\\.\\pipe\\Talvesk.";
inline constexpr std::string_view kSourceKey = "source";
inline constexpr std::string_view kReplyKey = "reply";
inline constexpr std::string_view kReplyRequested = "1";
inline constexpr std::string_view kReplyNotRequested = "0";
inline constexpr std::string_view kMessageKey = "message";
inline constexpr std::string_view kNotificationKey = "notif";
inline constexpr char kKeySeparator = ':';
} // namespace Talvesk::PipeMessageKeys
