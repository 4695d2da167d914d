#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// "aboutpanel", "cpumeter" and the shared "color_selector".
void RegisterAboutWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
