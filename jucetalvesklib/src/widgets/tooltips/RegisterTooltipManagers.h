#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// Makes the text and parameter tooltip managers the ones the UI builder makes for a build's
// "text_tooltip" and "messagemanager". Registered with the message manager.
void RegisterTooltipManagers();
} // namespace Talvesk::JuceTalveskLib::Widgets
