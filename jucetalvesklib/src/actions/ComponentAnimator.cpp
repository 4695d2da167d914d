/*
 * Moves the items of a layout to their places over time instead of at once. The animate slot runs
 * AnimateLayout, where Stack hands computed rectangles to Move, and Move resizes the item and
 * turns its change of position into a task in mTasks. Items with a stored relative move ignore the
 * computed position and go back and forth between two points given as fractions of the layout's
 * size.
 */
#include "jucetalvesklib/src/actions/ComponentAnimator.h"

#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "constants/AnimationVocabulary.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// A missing attribute gives 0. The result is a fraction of the layout's size: 0.25 becomes 100
// pixels in a layout 400 wide.
float Position(const rapidxml::xml_node<char>& inNode, std::string_view inName,
               DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = inNode.first_attribute(inName.data(), inName.size());
    if (attribute == nullptr)
        return 0.0f;
    const double value = ArithmeticExpression::Evaluate(ioShared.ExpandConstants(attribute->value()), ioShared.mDoubleConstants);
    if (!std::isfinite(value))
        THROW_EXCEPTION("[ComponentAnimator] attribute " << inName << " is not a number");
    return static_cast<float>(value);
}
} // namespace

std::unique_ptr<ComponentAnimator> ComponentAnimator::Create(const Node& inNode, const std::string& inTitle,
                                                             DeclarativeUI::SShared& ioShared)
{
    auto animator = std::make_unique<ComponentAnimator>(inTitle, GetLayoutAttribute(inNode, ioShared));
    ComponentAnimator& self = *animator;
    ReadItemNodes(self, inNode, "[ComponentAnimator] ",
                  [&](const Node& inItem, SmartComponent& inComponent)
                  {
                      RelativeMove move;
                      move.mInitialX = Position(
                          inItem, AnimationVocabulary::kComponentAnimatorInitialPosXAttributeName,
                          ioShared);
                      move.mInitialY = Position(
                          inItem, AnimationVocabulary::kComponentAnimatorInitialPosYAttributeName,
                          ioShared);
                      move.mFinalX = Position(
                          inItem, AnimationVocabulary::kComponentAnimatorFinalPosXAttributeName,
                          ioShared);
                      move.mFinalY = Position(
                          inItem, AnimationVocabulary::kComponentAnimatorFinalPosYAttributeName,
                          ioShared);
                      // Keyed by component name, which is what Move looks up; a second item with
                      // the same name replaces the first one's move.
                      self.mRelativeMoves[inComponent.getName().toStdString()] = move;
                  });
    return animator;
}

ComponentAnimator::ComponentAnimator(const std::string& inTitle, const LayoutAttributes& inAttributes)
    : AnimatedLayout(inTitle, inAttributes)
{
    for (LayoutItem& item : Items())
        if (SmartComponent* c = item.mComponent.getComponent())
            c->SetLayoutMode(DeclarativeUI::kLayoutProportional);
    RegisterSlot<void()>(AnimationVocabulary::kComponentAnimatorAnimateSlotName,
                         [this] { AnimateLayout(); });
}

int ComponentAnimator::GetLayoutHeight()
{
    const SmartComponent* layout = GetLayoutComponent();
    return layout != nullptr ? layout->getHeight() : 0;
}

int ComponentAnimator::GetLayoutWidth()
{
    const SmartComponent* layout = GetLayoutComponent();
    return layout != nullptr ? layout->getWidth() : 0;
}

void ComponentAnimator::AnimateLayout()
{
    SmartComponent* layout = GetLayoutComponent();
    // Move uses the layout component without a check of its own, so this return has to come first.
    if (layout == nullptr)
        return;
    Stack(GetLayoutWidth(), GetLayoutHeight(),
          [this](SmartComponent& ioC, int inX, int inY, int inW, int inH) { Move(ioC, inX, inY, inW, inH); });
}

void ComponentAnimator::Move(SmartComponent& ioComponent, int inX, int inY, int inWidth, int inHeight)
{
    const int32_t index = ItemIndexOf(ioComponent);
    // The size takes effect at once, even when the position is animated or a running move is
    // turned round.
    ioComponent.setSize(inWidth, inHeight);
    for (MoveTask& task : mTasks)
        if (task.mItemIndex == index && task.mTickCount != -1)
        {
            // A running task is reversed rather than replaced, and the new target is ignored. With
            // mDuration 20 and mElapsed 5, a quarter of the way out, swapping the ends and setting
            // 15 puts it three quarters of the way back, which is the same spot when progress is
            // linear.
            std::swap(task.mFromX, task.mToX);
            std::swap(task.mFromY, task.mToY);
            task.mElapsed = mDuration - task.mElapsed;
            StartTicking();
            return;
        }
    MoveTask task;
    task.mItemIndex = index;
    const auto relative = mRelativeMoves.find(ioComponent.getName().toStdString());
    if (relative == mRelativeMoves.end())
    {
        task.mFromX = ioComponent.getX();
        task.mFromY = ioComponent.getY();
        task.mToX = inX;
        task.mToY = inY;
    }
    else
    {
        const SmartComponent& layout = *GetLayoutComponent();
        const auto w = static_cast<float>(layout.getWidth());
        const auto h = static_cast<float>(layout.getHeight());
        const RelativeMove& move = relative->second;
        const float initialX = w * move.mInitialX;
        const float initialY = h * move.mInitialY;
        const float finalX = w * move.mFinalX;
        const float finalY = h * move.mFinalY;
        // Picks the direction from where the item stands, with 10 pixels of slack on each axis.
        // With ends at x 100 and 300 and equal y, an item at 104 counts as being at the start and
        // goes from 100 to 300; one at 300 goes back to 100. The task starts from an end point,
        // not from the item's own position.
        const bool away = std::abs(static_cast<float>(ioComponent.getX()) - initialX) > 10.0f ||
                          std::abs(static_cast<float>(ioComponent.getY()) - initialY) > 10.0f;
        task.mFromX = static_cast<int32_t>(away ? finalX : initialX);
        task.mFromY = static_cast<int32_t>(away ? finalY : initialY);
        task.mToX = static_cast<int32_t>(away ? initialX : finalX);
        task.mToY = static_cast<int32_t>(away ? initialY : finalY);
    }
    // Already at the target, so no task is added and no ticking is started for this item.
    if (task.mToX == ioComponent.getX() && task.mToY == ioComponent.getY())
        return;
    mTasks.push_back(task);
    StartTicking();
}
} // namespace Talvesk::JuceTalveskLib
