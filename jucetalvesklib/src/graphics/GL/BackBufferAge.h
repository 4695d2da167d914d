#pragma once
// What the window's back buffer holds when a frame starts, for drawing only what changed.
namespace Talvesk::JuceTalveskLib
{
// With an OpenGL context current on this thread: how many frames old the back buffer's content
// is (1: the last frame swapped), 0 when it is undefined, -1 when the driver does not tell.
int QueryBackBufferAge();
// Whether the current context is Mesa's software rasteriser, whose back buffer is an image of
// the process that a swap copies to the window and keeps.
bool IsSoftwareRasteriserCurrent();
} // namespace Talvesk::JuceTalveskLib
