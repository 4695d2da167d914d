#pragma once
// Announcements through the platform screen reader, gated by the process-wide screen-reader
// switch that the controller sets from its stored accessibility preference.
#include <string>

namespace Talvesk::JuceTalveskLib
{
void SetAccessibilityEnabled(bool inEnabled);
bool IsAccessibilityEnabled();

// Does nothing while the switch is off; otherwise posts the UTF-8 text as an announcement.
void PostAccessibilityAnnouncement(const std::string& inText);
} // namespace Talvesk::JuceTalveskLib
