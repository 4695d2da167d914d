#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// "softvumeter", "imagevumeter", "vumeter", "vumeterpeak", "vumeterclip", "graduation".
bool RegisterMeterWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
