/*
 * Shows the filter's types as items and hangs under them viewports that each hold a second column
 * with one type's subtypes. CustomiseItem makes such a panel once the item has its title child,
 * LayoutItem places it from the item and the title, and ReleaseStaleChild unhooks it from its
 * controller. The item's text is the key: title and panel are looked up as children of the item
 * under names built from it. The subtype columns share the owner's one subtypes controller, where
 * each is registered under its type. The highlighted type and the type that the keyboard works on
 * are separate indices.
 */
#include "jucetalvesklib/src/PresetBrowser/SmartFilledTypes.h"

#include <algorithm>
#include <vector>
#include <utility>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;
namespace
{
// Works on a copy, so the types column keeps its own attributes; the subtype columns inherit
// whatever is not replaced here, such as the colours.
SimpleFilledComponentAttributes SubtypeAttributesOf(SimpleFilledComponentAttributes inAttributes)
{
    inAttributes.mElementsByRow = 0;
    inAttributes.mPadding = 6;
    inAttributes.mItemHeight = 40;
    inAttributes.mElementResize = false;
    inAttributes.mDisplayTitleOutOfElement = false;
    inAttributes.mBottomPadding = false;
    return inAttributes;
}

// A made-up pointer event at position 0, 0 with no modifiers, so that a title's own hover handlers
// can run without a real mouse move.
juce::MouseEvent TypeTitleEvent(juce::Component& inComponent)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                            juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.f,
                            0.f, 0.f, 0.f, &inComponent, &inComponent, now, {}, now, 1, false);
}
} // namespace

SmartFilledTypes::SmartFilledTypes(const std::string& inName,
                                   const SimpleFilledComponentAttributes& inAttributes)
    : SmartFilledComponent(inName, inAttributes),
      mSubtypeAttributes(SubtypeAttributesOf(inAttributes))
{
    // Plain arrow keys move within the subtype column of the remembered type instead, see
    // keyPressed.
    mArrowKeyNavigation = false;
    mFocusResultsOnClick = true;
    mNavigationHint = kTypeHint;
}

SmartFilledTypes::~SmartFilledTypes() = default;

std::unique_ptr<UI::SmartComponent> SmartFilledTypes::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<SmartFilledTypes>(
        ioRequest.mTitle,
        ReadAttributesFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared()));
}

// The widget's own name comes first, so equal types in two differently named widgets get different
// column names: "Filter" and "Bass" give "Filter subtypes filter Bass".
std::string SmartFilledTypes::SubtypeColumnName(const std::string& inType) const
{
    return getName().toStdString() + " subtypes filter " + inType;
}

// Searches the shown items only: mItems can be longer than mShownCount, and a button past that
// count may still carry the text of an earlier list. Null when the type is not shown.
EditableButton* SmartFilledTypes::ItemOfType(const std::string& inType) const
{
    for (size_t i = 0; i < mItems.size() && i < mShownCount; ++i)
        if (mItems[i]->GetText() == inType)
            return mItems[i].get();
    return nullptr;
}

Widgets::ZoomableComponent* SmartFilledTypes::FindViewport(const std::string& inType)
{
    EditableButton* item = ItemOfType(inType);
    return item != nullptr
               ? dynamic_cast<Widgets::ZoomableComponent*>(item->GetChild(ZoomName(inType), false))
               : nullptr;
}

SmartFilledComponent* SmartFilledTypes::FindSubtypeColumn(const std::string& inType)
{
    EditableButton* item = ItemOfType(inType);
    return item != nullptr ? FindSubtypeColumnOf(*item, inType) : nullptr;
}

void SmartFilledTypes::ReleaseStaleChild(UI::SmartComponent& ioChild)
{
    // The subtype panel of a type the item no longer shows: its column leaves its controller.
    if (auto* viewport = dynamic_cast<Widgets::ZoomableComponent*>(&ioChild))
        if (auto* column = dynamic_cast<SmartFilledComponent*>(viewport->GetContentComponent()))
        {
            // The controller holds plain pointers to its views, so the column has to leave it
            // before the column goes away. This comes first because the controller is reached
            // through the column.
            if (SmartFilledController* controller = column->GetController())
                controller->DetachView(column);
            column->SetFilterController(nullptr);
            column->RemoveListener(this);
        }
}

// Builds column and viewport, hands the column to the viewport and the viewport to the item, and
// keeps plain pointers for the remaining steps. Expects that the item has no child of this panel's
// name yet; CustomiseItem checks that.
void SmartFilledTypes::CreateSubtypePanel(EditableButton& ioItem, const std::string& inType)
{
    const float zoom = GetScaleFactor();
    auto column = std::make_unique<SmartFilledComponent>(SubtypeColumnName(inType), mSubtypeAttributes);
    column->GetBackground().SetColour(std::as_const(*this).GetBackground().GetColour());
    column->GetTextDrawable().SetTextColour(std::as_const(*this).GetTextDrawable().GetTextColour());
    juce::Font font = ioItem.GetTextDrawable().GetFont();
    font.setHeight(29.0f * zoom);
    column->SetFont(font, true);
    column->SetRoundedCorners(15);
    column->GetTextDrawable().SetJustification(36);
    const float thickness = std::as_const(*this).GetBorder().GetThickness();
    // A border that is present starts at 0.1 or more, while zero or less passes unchanged: 0.05
    // becomes 0.1, 0 stays 0. LayoutItem later replaces the value with one that follows the zoom.
    column->GetBorder().SetThickness(thickness > 0.0f ? std::max(thickness, 0.1f) : thickness);
    column->SetBorderOn(true);
    column->GetBorder().SetColour(mAttributes.mBorderActiveColour);
    // A provisional size; LayoutItem fits the column to its viewport.
    column->setBounds(0, 0, 200, 100);
    // Made after the GUI loaded: its own InitAfterAllGUILoaded never runs.
    column->SetReady();
    column->SetNavigationHint(kSubtypeHint);
    // Tab steps through the types, so a subtype column leaves it unconsumed for the keyPressed of
    // this class.
    column->SetConsumeTab(false);
    column->SetFocusResultsOnClick(true);

    UI::SmartComponent* title = ioItem.GetChild(TitleName(inType), false);
    auto viewport = std::make_unique<Widgets::ZoomableComponent>(ZoomName(inType),
                                                                 SubtypeColumnName(inType));
    SmartFilledComponent* columnPointer = column.get();
    viewport->AddChild(column.release());
    const int32_t titleHeight = title != nullptr ? title->getHeight() : 0;
    viewport->setBounds(title != nullptr ? title->getX() : ioItem.getX(),
                        ioItem.getY() + ioItem.getHeight() / 2, ioItem.getWidth() - 65,
                        static_cast<int32_t>(zoom * static_cast<float>(mAttributes.mItemHeight)) -
                            2 * titleHeight);
    viewport->UpdateAfterChildrenLoading();
    columnPointer->SetViewport(viewport.get());
    Widgets::ZoomableComponent* viewportPointer = viewport.get();
    ioItem.AddChild(viewport.release());
    // The item owns the viewport, but its parent on screen is this column. That is why its bounds
    // are computed in this column's coordinates, from the item's position, and why it can reach
    // below the item without being clipped by it.
    addAndMakeVisible(viewportPointer);

    SmartFilledController* controller = GetController();
    PresetBrowserController* owner = controller != nullptr ? controller->GetOwner() : nullptr;
    if (owner != nullptr)
    {
        // The subtypes come from the owner's subtypes column, not from this column's controller.
        // Registering the view under its type lets that one controller serve a separate list to
        // each panel.
        FilterSubtypesController& subtypes = owner->GetSubtypesColumn();
        columnPointer->SetFilterController(&subtypes);
        subtypes.RegisterTypeView(inType, columnPointer);
    }
}

void SmartFilledTypes::CustomiseItem(EditableButton& ioItem, const std::string& inName,
                                     bool inSelected, bool inAvailable)
{
    // The title beside the item is the column's (made as its item is updated): the subtype
    // panel goes under it.
    if (inName.empty() || inName == GetAddItemName() ||
        ioItem.GetChild(TitleName(inName), false) == nullptr)
        return;
    // Runs on every update of an item, so a panel is made only when none exists. The second test
    // also stops a second child under the same name when the viewport is there but holds no
    // column.
    if (FindSubtypeColumnOf(ioItem, inName) == nullptr &&
        ioItem.GetChild(ZoomName(inName), false) == nullptr)
        CreateSubtypePanel(ioItem, inName);
    if (auto* viewport =
            dynamic_cast<Widgets::ZoomableComponent*>(ioItem.GetChild(ZoomName(inName), false)))
    {
        // A type that is not available keeps its panel, hidden, so it can come back without being
        // rebuilt.
        viewport->setVisible(inAvailable);
        if (auto* column = dynamic_cast<SmartFilledComponent*>(viewport->GetContentComponent()))
            column->setVisible(inAvailable);
    }
}

// Works on the item itself, so unlike FindSubtypeColumn it does not depend on the item being among
// the shown ones.
SmartFilledComponent* SmartFilledTypes::FindSubtypeColumnOf(EditableButton& ioItem,
                                                            const std::string& inType)
{
    auto* viewport =
        dynamic_cast<Widgets::ZoomableComponent*>(ioItem.GetChild(ZoomName(inType), false));
    return viewport != nullptr ? dynamic_cast<SmartFilledComponent*>(viewport->GetContentComponent())
                               : nullptr;
}

void SmartFilledTypes::LayoutItem(size_t inIndex)
{
    // The base class goes first: the panel's place is derived from the bounds of the item and its
    // title.
    SmartFilledComponent::LayoutItem(inIndex);
    if (inIndex >= mItems.size())
        return;
    EditableButton& item = *mItems[inIndex];
    const std::string type = item.GetText();
    UI::SmartComponent* title = item.GetChild(TitleName(type), false);
    auto* viewport = dynamic_cast<Widgets::ZoomableComponent*>(item.GetChild(ZoomName(type), false));
    if (title == nullptr || viewport == nullptr)
        return;
    const float zoom = GetScaleFactor();
    if (auto* column = dynamic_cast<SmartFilledComponent*>(viewport->GetContentComponent()))
    {
        // The panel starts halfway down the item. With a panel width of 400, an item height of
        // 200, zoom 1.5 and a title 30 high, it is 600 wide and 300 - 60 = 240 high; the title's
        // height is already in screen units and is not scaled again.
        viewport->setBounds(
            title->getX(), item.getY() + item.getHeight() / 2,
            static_cast<int32_t>(static_cast<float>(mSubtypePanelWidth) * zoom),
            static_cast<int32_t>(zoom * static_cast<float>(mAttributes.mItemHeight) -
                                 2.0f * static_cast<float>(title->getHeight())));
        // 15 units narrower than the viewport, at any zoom. The column is sized and laid out
        // before the viewport arranges its content.
        column->setBounds(0, 0, viewport->getWidth() - 15, viewport->getHeight());
        column->LayoutChildren();
        column->GetBorder().SetThickness(2.0f * zoom);
        column->SetCornerSize(10.0f * zoom);
        viewport->LayoutChildren();
    }
    else
        viewport->setBounds(title->getX(), item.getY() + item.getHeight() / 2,
                            item.getWidth() - 80, 4 * item.getHeight());
}

// Plays a pointer entering or leaving on the type's title. Either way the subtype column loses its
// highlight, so no subtype stays marked from an earlier visit.
void SmartFilledTypes::SetTypeHovered(size_t inIndex, bool inHovered)
{
    if (inIndex >= mItems.size())
        return;
    EditableButton& item = *mItems[inIndex];
    const std::string type = item.GetText();
    if (UI::SmartComponent* title = item.GetChild(TitleName(type), false))
    {
        if (inHovered)
            title->mouseEnter(TypeTitleEvent(*title));
        else
            title->mouseExit(TypeTitleEvent(*title));
    }
    if (SmartFilledComponent* column = FindSubtypeColumnOf(item, type))
        column->ClearHighlight();
}

// Moves the hover look along with the highlight: going from 2 to 5 enters title 5, then leaves
// title 2. An index past the items leaves the remembered highlight alone, and highlighting the
// same type again sends no leave.
void SmartFilledTypes::HighlightItem(size_t inIndex)
{
    const int32_t previous = mTypeHighlight;
    SmartFilledComponent::HighlightItem(inIndex);
    if (inIndex >= mItems.size())
        return;
    mTypeHighlight = static_cast<int32_t>(inIndex);
    SetTypeHovered(inIndex, true);
    if (previous >= 0 && previous != mTypeHighlight)
        SetTypeHovered(static_cast<size_t>(previous), false);
}

// Keeps the keyboard's type in step with focus gained by other means, such as a click; a source
// that is not one of the items leaves it unchanged.
void SmartFilledTypes::OnFocusGained(UI::SmartComponent& inSource)
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == &inSource)
            mKeyboardTypeIndex = static_cast<int32_t>(i);
    SmartFilledComponent::OnFocusGained(inSource);
}

bool SmartFilledTypes::keyPressed(const juce::KeyPress& inKey)
{
    bool consumed = false;
    const bool guarded = Widgets::GuardUi(
        "SmartFilledTypes keys",
        [&]
        {
            const juce::ModifierKeys mods = inKey.getModifiers();
            const int code = inKey.getKeyCode();
            const int32_t shown = static_cast<int32_t>(std::min(mShownCount, mItems.size()));
            if (code == juce::KeyPress::tabKey)
            {
                // The remembered type advances only when the neighbour already holds the focus;
                // otherwise the remembered item takes the focus back. With type 2 remembered, Tab
                // gives 3 if item 3 is focused, else item 2 is focused again. Past either end the
                // index stays.
                const int32_t next = mKeyboardTypeIndex + (mods.isShiftDown() ? -1 : 1);
                if (next >= 0 && next < shown &&
                    mItems[static_cast<size_t>(next)]->hasKeyboardFocus(false))
                    mKeyboardTypeIndex = next;
                // A list that shrank below the remembered type: nothing to focus.
                if (mKeyboardTypeIndex >= 0 && mKeyboardTypeIndex < shown)
                {
                    EditableButton& item = *mItems[static_cast<size_t>(mKeyboardTypeIndex)];
                    // JUCE gives a component the focus only if it wants it, so this precedes the
                    // grab.
                    item.setWantsKeyboardFocus(true);
                    item.grabKeyboardFocus();
                }
                // Consumed even when there was nothing to focus, so Tab goes no further than this
                // column.
                consumed = true;
                return;
            }
            // Arrows with a modifier held are left to the base class.
            const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() &&
                               !mods.isCommandDown();
            const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
            const bool backward = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
            if ((forward || backward) && plain)
            {
                // Without a bound controller or a subtype panel for the type the key does
                // nothing.
                if (GetController() != nullptr && mKeyboardTypeIndex >= 0 &&
                    mKeyboardTypeIndex < shown)
                {
                    EditableButton& item = *mItems[static_cast<size_t>(mKeyboardTypeIndex)];
                    if (SmartFilledComponent* column = FindSubtypeColumnOf(item, item.GetText()))
                        column->MoveKeyboardIndex(forward);
                }
                consumed = true;
                return;
            }
            consumed = SmartFilledComponent::keyPressed(inKey);
        });
    // If the guarded code did not complete, the key counts as consumed and is not offered to other
    // components.
    return guarded ? consumed : true;
}

// Ties the widget name to Create; the result tells the caller whether the batch was accepted.
bool RegisterSmartFilledTypesWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"smartfilledtypes", {}, 0, &SmartFilledTypes::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
