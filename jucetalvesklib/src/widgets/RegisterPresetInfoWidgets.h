#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// The creator of the preset browser's info panel ("preset-viewer").
bool RegisterPresetInfoWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
