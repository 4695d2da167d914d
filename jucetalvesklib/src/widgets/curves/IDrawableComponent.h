#pragma once
// The drawing switch of a curve editor: while it is off the editor ignores mouse drags and
// releases, so that a widget laid over it (a zone's handles) can take a drag that started on it.

namespace Talvesk::JuceTalveskLib::Widgets
{
class IDrawableComponent
{
public:
    virtual ~IDrawableComponent() = default;

    bool IsDrawingEnabled() const { return mDrawingEnabled; }
    void SetDrawingEnabled(bool inEnabled) { mDrawingEnabled = inEnabled; }

private:
    bool mDrawingEnabled = true;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
