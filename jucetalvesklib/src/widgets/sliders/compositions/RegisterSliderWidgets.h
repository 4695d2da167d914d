#pragma once

namespace Talvesk::JuceTalveskLib
{
// Makes CreateSlider the UI builder's factory of slider elements (the tags IsSliderViewName
// accepts). The editor calls it once, with the other widget registrations, before its first
// build. True when the builder uses it.
bool RegisterSliderWidgets();
} // namespace Talvesk::JuceTalveskLib
