#pragma once
// The per-view rendering context that drawables read their zoom factor from. Drawables never
// own it; the view sets the zoom when the editor's size changes.
namespace Talvesk::JuceTalveskLib
{
struct RenderContext
{
    float mZoom = 1.0f;
    // The largest display scale of the desktop, recorded when the view's GL context is made.
    float mLargestDisplayScale = 1.0f;
};
} // namespace Talvesk::JuceTalveskLib
