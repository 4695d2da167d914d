#pragma once

namespace Talvesk::JuceTalveskLib::OrvCommon
{
// Registers the effect displays the generic widget factory builds ("param-eq",
// "distortion-screen", "reverb-screen"); each registers itself beside its code. The editor calls
// it once before its first build; the effect section's own screens come from CreateFXScreen.
// False when the factory refused one (logged).
bool RegisterEffectWidgets();
} // namespace Talvesk::JuceTalveskLib::OrvCommon
