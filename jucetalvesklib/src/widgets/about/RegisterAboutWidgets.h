#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// "aboutpanel", "cpumeter" and the shared "color_selector".
bool RegisterAboutWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
