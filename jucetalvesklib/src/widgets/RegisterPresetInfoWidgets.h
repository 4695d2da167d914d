#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// The creator of the preset browser's info panel ("preset-viewer").
void RegisterPresetInfoWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
