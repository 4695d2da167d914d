#pragma once

namespace Talvesk::JuceTalveskLib
{
// Registers the creators of this folder's widgets ("button", "icon-button", "buttoncontrolled",
// "icon-buttoncontrolled", "circularbutton", "textbox") in the UI builder's widget factory. The
// editor calls it once before its first build. False when the factory refused one (logged).
bool RegisterWidgets();
} // namespace Talvesk::JuceTalveskLib
