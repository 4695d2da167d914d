#pragma once

namespace Talvesk::JuceTalveskLib
{
// Makes CreateSlider the UI builder's factory of slider elements (the tags IsSliderViewName
// accepts). The editor calls it once, with the other widget registrations, before its first
// build.
void RegisterSliderWidgets();
} // namespace Talvesk::JuceTalveskLib
