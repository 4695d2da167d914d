#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// "softvumeter", "imagevumeter", "vumeter", "vumeterpeak", "vumeterclip", "graduation".
void RegisterMeterWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
