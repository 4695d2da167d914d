#pragma once

namespace Talvesk::JuceTalveskLib::OrvCommon
{
// Registers the widget creators of the effect displays the generic widget factory builds
// ("param-eq", "distortion-screen", "reverb-screen"). The editor calls it once before its
// first build; the effect section's own screens come from CreateFXScreen.
void RegisterEffectWidgets();
} // namespace Talvesk::JuceTalveskLib::OrvCommon
