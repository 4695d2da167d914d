#pragma once
// A layout whose own re-stacking is off: its items move only when "animate" fires. An item
// given relative positions toggles between an initial and a final point, fractions of the
// layout component's size; the others slide to their place in the row or column. A move asked
// for during a move of the same item turns it back along its path.
#include <map>
#include <memory>
#include <string>

#include "jucetalvesklib/src/actions/AnimatedLayout.h"

namespace Talvesk::JuceTalveskLib
{
struct RelativeMove
{
    float mInitialX = 0.0f;
    float mInitialY = 0.0f;
    float mFinalX = 0.0f;
    float mFinalY = 0.0f;
};

class ComponentAnimator : public AnimatedLayout
{
public:
    // Errors throw CException.
    static std::unique_ptr<ComponentAnimator> Create(const Node& inNode, const std::string& inTitle,
                                                     DeclarativeUI::SShared& ioShared);

    ComponentAnimator(const std::string& inTitle, const LayoutAttributes& inAttributes);

    void UpdateLayout(bool) override {}
    void ResizeLayout(SmartComponent*) override {}
    void SetItemBounds(SmartComponent& ioComponent, int inX, int inY, int inWidth, int inHeight) override
    {
        Layout::SetItemBounds(ioComponent, inX, inY, inWidth, inHeight);
    }
    int GetLayoutHeight() override;
    int GetLayoutWidth() override;

    // The slot "animate".
    void AnimateLayout();

    const std::map<std::string, RelativeMove>& GetRelativeMoves() const { return mRelativeMoves; }

private:
    void Move(SmartComponent& ioComponent, int inX, int inY, int inWidth, int inHeight);

    std::map<std::string, RelativeMove> mRelativeMoves;
};
} // namespace Talvesk::JuceTalveskLib
