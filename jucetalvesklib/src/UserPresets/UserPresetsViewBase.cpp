/*
 * Keeps a vertical list of owned buttons in step with the view's look and selection, and paints
 * separators and a drop line over them. Attributes are read first, component names are resolved
 * once the GUI is built, and items are then added and styled one at a time. Selection, focus and
 * drag state refer to the current list, so clearing the list resets them with it. A button that is
 * under a held mouse outlives the clearing in a slot of its own, and a signal reports after an add
 * or a clear whether the list is empty.
 */
#include "jucetalvesklib/src/UserPresets/UserPresetsViewBase.h"

#include <algorithm>
#include <limits>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
UserPresetsViewBase::UserPresetsViewBase(const std::string& inName)
    : SmartComponent(inName),
      ISmartComponentListener(inName + "_Listener"),
      mDraggingLine(std::make_unique<DeclarativeUI::SmartComponent>(inName + "_DraggingLine"))
{
    // Added as a hidden child; it stays invisible until ShowDraggingLine. The unique_ptr keeps
    // ownership, since a JUCE parent does not own its children.
    addChildComponent(mDraggingLine.get());
    RegisterSignal("IsEmpty", &mIsEmpty);
}

// The kept item is no longer in mItems, so it needs its own removal.
UserPresetsViewBase::~UserPresetsViewBase()
{
    for (auto& item : mItems)
        item->RemoveListener(this);
    if (mKeptItem)
        mKeptItem->RemoveListener(this);
}

// Only the name of the minimum-height component is stored here, because the component itself is
// looked up in InitAfterAllGUILoaded.
void UserPresetsViewBase::ReadAttributes(UserPresetsViewBase& ioView, const Node& inNode,
                                         DeclarativeUI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    if (const auto* attribute = read.Find("minimum-height-component"))
        ioView.mMinimumHeightName = ioShared.ExpandConstants(attribute->value());
    read.Read("item-hover-color", ioView.mItemHoverColour);
    read.Read("item-active-color", ioView.mItemActiveColour);
    read.Read("text-color-hover", ioView.mHoverTextColour);
    read.Read("text-color-active", ioView.mActiveTextColour);
    read.Read("text-color-grey", ioView.mGreyTextColour);
    read.Read("separator-color", ioView.mSeparatorColour);
    // Constants are expanded to text first, then the arithmetic is evaluated and truncated: a
    // result of 40.9 gives a height of 40.
    if (const auto* attribute = read.Find("item-h"))
        ioView.mItemHeight = static_cast<int32_t>(ArithmeticExpression::Evaluate(
            ioShared.ExpandConstants(attribute->value()), variables));
    if (const auto* attribute = read.Find("dragging-line-color"))
        ioView.mDraggingLine->GetCurrentDrawable().SetBackgroundColour(
            AColour::GetColourFromAttribute(attribute, ioShared));
    constexpr float kLargest = std::numeric_limits<float>::max();
    ioView.mItemCornerRadius =
        read.Float("item-rounded-corners-size", kLargest).value_or(ioView.mItemCornerRadius);
    ioView.mItemSpacing = read.Float("item-spacing", kLargest).value_or(ioView.mItemSpacing);
}

void UserPresetsViewBase::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // Reset before the lookup, so a second call that finds no such component leaves null rather
    // than the earlier pointer.
    mMinimumHeightComponent = nullptr;
    if (!mMinimumHeightName.empty())
    {
        const auto found = ioShared.mComponents.find(mMinimumHeightName);
        if (found != ioShared.mComponents.end())
            mMinimumHeightComponent = found->second;
    }
    PopupsHelper::Init(ioShared);
}

// Sends 1 for an empty list and 0 otherwise. The kept item does not count, and the value is sent
// even when it has not changed.
void UserPresetsViewBase::EmitIsEmpty()
{
    mIsEmpty(mItems.empty() ? 1 : 0);
}

// Takes ownership of the item. A null item is ignored and sends no signal. Styling comes before
// the item becomes a visible child, and the listener added here is the one that ClearItems and the
// destructor remove.
void UserPresetsViewBase::AddItem(std::unique_ptr<Button> inItem)
{
    if (!inItem)
        return;
    inItem->GetCurrentDrawable().SetParentDrawable(&GetCurrentDrawable());
    StyleItem(*inItem);
    addAndMakeVisible(inItem.get());
    inItem->AddListener(this);
    inItem->setWantsKeyboardFocus(true);
    // The whole row takes clicks: a row without a fill of its own let them fall through to the view.
    inItem->GetAttributes().GetAttribute("alpha-hit-test").setter(*inItem, DeclarativeUI::AttributeValue(false));
    mItems.push_back(std::move(inItem));
    EmitIsEmpty();
}

void UserPresetsViewBase::StyleItem(Button& ioItem)
{
    ADrawable& drawable = ioItem.GetCurrentDrawable();
    const int32_t justification = GetCurrentDrawable().GetTextDrawable().GetJustification();
    if (drawable.GetTextDrawable().GetJustification() != justification)
        drawable.GetTextDrawable().SetJustification(justification);
    ioItem.SetToggleColour(mItemActiveColour);
    // Transparent white is "no hover colour of the view's own": the item keeps the view's look.
    ioItem.SetHoverColour(mItemHoverColour);
    const juce::Colour text = GetCurrentDrawable().GetTextDrawable().GetTextColour();
    drawable.GetTextDrawable().SetTextColour(text);
    ioItem.SetToggleTextColours(text, mActiveTextColour, mHoverTextColour);
    ioItem.ApplyToggleTextColours(ioItem.GetToggleState());
    if (mItemCornerRadius > 0.0f)
    {
        // The corner size follows the scale factor but has the zoom divided out: scale 2, radius 6
        // and zoom 1.5 give 8. A missing context or a zoom that is not positive counts as 1, which
        // also avoids dividing by zero. A radius of 0 leaves the item's corners as they are.
        const RenderContext* context = GetRenderContext();
        const float zoom = context != nullptr && context->mZoom > 0.0f ? context->mZoom : 1.0f;
        const float size = GetScaleFactor() * mItemCornerRadius / zoom;
        if (drawable.GetRoundedCorners() != 15)
            drawable.SetRoundedCorners(15);
        if (drawable.GetCornerSize() != size)
            drawable.SetCornerSize(size);
    }
    // Only the left edge is set here; the vertical position belongs to the subclass's layout.
    ioItem.setTopLeftPosition(getLocalBounds().getX(), ioItem.getY());
    ioItem.setVisible(true);
}

bool UserPresetsViewBase::IsMouseButtonDown() const
{
    // Either the state JUCE tracks from mouse events or the buttons read at this moment is enough
    // to count as pressed.
    return juce::Desktop::getInstance().getMainMouseSource().isDragging() ||
           juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}

juce::Component* UserPresetsViewBase::GetComponentUnderMouse() const
{
    return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
}

void UserPresetsViewBase::ClearItems()
{
    const bool buttonDown = IsMouseButtonDown();
    // With no button down, the item kept from an earlier press goes back into the list, so the
    // loop below detaches it and clear() destroys it.
    if (!buttonDown && mKeptItem)
        mItems.push_back(std::move(mKeptItem));
    else if (buttonDown && !mKeptItem)
    {
        // The item being pressed lives on until the press ends: its handlers are still running.
        juce::Component* under = GetComponentUnderMouse();
        for (auto it = mItems.begin(); it != mItems.end(); ++it)
            if (under != nullptr && (it->get() == under || (*it)->isParentOf(under)))
            {
                // Moving the item out before the erase keeps the button alive; the erase then
                // removes only the empty pointer. The iterator is invalid from there on, hence the
                // break. The hidden item stays a child of the view until a later clear or the
                // destructor.
                mKeptItem = std::move(*it);
                mItems.erase(it);
                mKeptItem->setVisible(false);
                mKeptItem->RemoveListener(this);
                break;
            }
    }
    for (auto& item : mItems)
    {
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    mItems.clear();
    mSelection.clear();
    mDragSource = nullptr;
    mFocusedIndex = -1;
    RepaintPaintingBounds();
    EmitIsEmpty();
}

bool UserPresetsViewBase::IsItemSelected(int32_t inIndex) const
{
    return mSelection.count(inIndex) != 0;
}

// Positions in mItems are the selection's indices. The question goes through the virtual
// IsItemSelected, so a subclass can answer it differently.
void UserPresetsViewBase::RefreshItemStates()
{
    for (size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->SetToggleState(IsItemSelected(static_cast<int32_t>(i)));
}

void UserPresetsViewBase::ShowDraggingLine(int32_t inY)
{
    mDraggingLine->Show();
    // The line sits one pixel above inY and is held inside the view. With a height of 100 the
    // lowest top is 97: inY 50 gives 49, 99 gives 97 and 0 gives 0.
    const int32_t lowest = getHeight() - kDraggingLineHeight;
    const int32_t y = inY - 1 > lowest ? lowest : std::max(0, inY - 1);
    mDraggingLine->setBounds(0, y, getWidth(), kDraggingLineHeight);
    // Raised above items added after it; false leaves the keyboard focus where it is.
    mDraggingLine->toFront(false);
}

void UserPresetsViewBase::HideDraggingLine()
{
    mDraggingLine->Hide();
}

void UserPresetsViewBase::DrawOverChildren(juce::Graphics& ioGraphics)
{
    SmartComponent::DrawOverChildren(ioGraphics);
    if (!mDrawSeparators)
        return;
    // Whole pixels, at least one: scale 0.5 or 1.5 gives 1, scale 2 gives 2. The bar covers the
    // item's own bottom rows, so it takes no space from the layout.
    const int thickness = std::max(1, static_cast<int>(GetScaleFactor()));
    ioGraphics.setColour(mSeparatorColour);
    for (const auto& item : mItems)
        if (item->isVisible())
            ioGraphics.fillRect(0, item->getBottom() - thickness, getWidth(), thickness);
}
} // namespace Talvesk::JuceTalveskLib
