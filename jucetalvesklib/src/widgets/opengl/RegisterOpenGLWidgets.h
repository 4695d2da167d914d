#pragma once

namespace Talvesk::JuceTalveskLib::Widgets
{
// Registers the creators of the OpenGL-drawn widgets of this folder in the UI builder's widget
// factory.
bool RegisterOpenGLWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
