#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// The creators of the preset browser view ("presetbrowser").
bool RegisterPresetBrowserWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
