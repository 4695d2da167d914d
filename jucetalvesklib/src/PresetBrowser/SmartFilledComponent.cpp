/*
 * Shows a filter column whose data lives in a bound SmartFilledController, plus three variants
 * that show icons, pictures above the names, or an editable last item. While a controller is
 * bound, the items, the selection and the matching state are read from it and changes are passed
 * to it; without one, most calls fall back to the column's own state. The layout and drawing stay
 * in the base, so the overrides usually let the base run first and then adjust its result. Clicks
 * and toggle changes run inside GuardUi. The controller is a plain pointer, bound by
 * SetFilterController and told when the column goes.
 */
#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include <boost/any.hpp>

#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/FilterColumnVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;
namespace
{
using Node = rapidxml::xml_node<char>;

// The controller's item list: a column adding a typed name appends to it.
struct ItemsAccess : SmartFilledController
{
    // A pointer to a protected member may be formed through the derived struct, and its type then
    // names the base class. That is how it can be applied to any SmartFilledController, with no
    // cast and without the object being an ItemsAccess. The reference gives write access to the
    // live list, not to a copy.
    static std::vector<std::string>& Items(SmartFilledController& ioController)
    {
        constexpr auto member = &ItemsAccess::mItems;
        return ioController.*member;
    }
};

// Joins with a bare comma and adds no quoting: {"Bass", "Lead"} gives "Bass,Lead", one name gives
// just that name, and an empty list gives an empty text.
std::string JoinSelectedNames(const std::vector<std::string>& inNames)
{
    std::string text;
    for (size_t i = 0; i < inNames.size(); ++i)
        text += (i == 0 ? "" : ",") + inNames[i];
    return text;
}

// The kind stored in the entry is compared with Sig before the cast, because the pointer form of
// any_cast returns null on another type and would then be dereferenced. A signal that is missing
// or of another kind is passed over silently. Sig has to be spelled out by the caller, as in
// void(int), since it can't be deduced from the arguments.
template <typename Sig, typename... Args>
void EmitNamedSignal(UI::SmartComponent& ioComponent, const char* inName, Args&&... inArgs)
{
    UI::SignalSlotEntry entry;
    if (ioComponent.GetSignal(inName, entry) && entry.mType == UI::kKindOf<Sig>)
        (*boost::any_cast<UI::Signal<Sig>*>(entry.mValue))(std::forward<Args>(inArgs)...);
}

// Uses the error_code form of status, so an unreadable or malformed path gives false instead of
// throwing during layout. The test is for existence only, not for a file type.
bool IconFileExists(const std::string& inPath)
{
    if (inPath.empty())
        return false;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(inPath, error);
    return !error && std::filesystem::exists(status);
}
} // namespace

// The attributes are read before the component is built, so an element they can't be read from
// throws out of here and no column is made. The other creators below work the same way.
std::unique_ptr<UI::SmartComponent> SimpleFilledComponent::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<SimpleFilledComponent>(
        ioRequest.mTitle,
        ReadAttributesFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared()));
}

// ---- SmartFilledComponent ---------------------------------------------------------------------

SmartFilledComponent::SmartFilledComponent(const std::string& inName,
                                           const SimpleFilledComponentAttributes& inAttributes)
    : SimpleFilledComponent(inName, inAttributes)
{
}

// The controller keeps this column as a view, so it has to be told before the pointer dangles. The
// column doesn't own the controller: it must still be alive here, or have been unbound with
// SetFilterController(nullptr) before.
SmartFilledComponent::~SmartFilledComponent()
{
    if (mController != nullptr)
        mController->DetachView(this);
}

std::unique_ptr<UI::SmartComponent> SmartFilledComponent::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<SmartFilledComponent>(
        ioRequest.mTitle,
        ReadAttributesFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared()));
}

// A request to hide items is held in one of two flags, and binding moves it between them. For
// example, with mHideUnselected true, binding a controller leaves mHideUnselected false and
// mHideDisabled true, and unbinding turns both back. The request thus survives a change of
// controller, while only the flag that fits the current state is in force.
void SmartFilledComponent::SetFilterController(SmartFilledController* inController)
{
    mController = inController;
    // Asked before the binding, the hiding follows the controller's rule once bound.
    if (mController != nullptr && mHideUnselected)
    {
        mHideUnselected = false;
        mHideDisabled = true;
    }
    else if (mController == nullptr && mHideDisabled)
    {
        mHideDisabled = false;
        mHideUnselected = true;
    }
}

std::vector<std::string> SmartFilledComponent::GetSelectedItems() const
{
    if (mController == nullptr)
        return SimpleFilledComponent::GetSelectedItems();
    return mController->GetSelectedItems();
}

std::vector<std::string> SmartFilledComponent::GetItems() const
{
    if (mController == nullptr)
        return SimpleFilledComponent::GetItems();
    return mController->GetItems();
}

// With no controller there is no filter to fail, so each name counts as matching.
bool SmartFilledComponent::IsItemMatching(const std::string& inName) const
{
    return mController == nullptr || mController->IsMatching(inName);
}

bool SmartFilledComponent::IsItemSelected(const std::string& inName) const
{
    if (mController == nullptr)
        return SimpleFilledComponent::IsItemSelected(inName);
    return mController->IsSelected(inName);
}

// With a controller the new name is appended to its list and also selected. The whole list is then
// handed over as the matching names, so that the new item is not shown as filtered out.
void SmartFilledComponent::AddItem(const std::string& inName)
{
    if (mController == nullptr)
    {
        SimpleFilledComponent::AddItem(inName);
        return;
    }
    // This is a copy of the selection, changed here and handed back below, whereas the items are
    // changed in place through the reference.
    std::vector<std::string> selected = mController->GetSelectedItems();
    selected.push_back(inName);
    std::vector<std::string>& items = ItemsAccess::Items(*mController);
    items.push_back(inName);
    // Each step refreshes the views; the last one shows the whole new list.
    mController->SetSelectedItems(selected, false);
    // The set is built from the list after the append, so it includes the new name.
    mController->SetMatchingNames(std::set<std::string>(items.begin(), items.end()));
    mController->RefreshViews();
}

void SmartFilledComponent::SetItemSelected(bool inSelected, const std::string& inName,
                                           bool inCommandDown, bool inNotify)
{
    // Neither an empty name nor the text of the add item stands for real data, so they must not
    // reach the controller's selection.
    if (inName.empty() || inName == GetAddItemName())
        return;
    if (mController != nullptr)
        mController->ToggleItem(inName, inCommandDown, true);
    SimpleFilledComponent::SetItemSelected(inSelected, inName, inCommandDown, inNotify);
}

// Goes through the virtual SetItemSelected name by name, so its filter for empty names and the add
// item applies here too. In a single-choice column without the command key the old selection is
// dropped first, even when inNames is empty: SelectItems({}, false, true) therefore leaves nothing
// selected.
void SmartFilledComponent::SelectItems(const std::vector<std::string>& inNames, bool inCommandDown,
                                       bool inNotify)
{
    // A plain choice replaces the selection; an empty name is never selected for it.
    if (mController != nullptr && !mController->GetConfig().mMultiSelect && !inCommandDown)
    {
        mController->SetSelectedItems({}, false);
        mController->OnSelectionReplaced();
    }
    for (const std::string& name : inNames)
        SetItemSelected(true, name, inCommandDown, inNotify);
}

// The controller's selection is the one in force while it is bound, so the base is not called as
// well.
void SmartFilledComponent::ClearSelection(bool inRefilter)
{
    if (mController == nullptr)
    {
        SimpleFilledComponent::ClearSelection(inRefilter);
        return;
    }
    mController->ClearSelection(inRefilter);
}

juce::Colour SmartFilledComponent::GetItemBackgroundColour(size_t inIndex, bool inSelected) const
{
    // The sign is tested before the cast: a current index of -1 turned into size_t would become a
    // huge number.
    if (mController != nullptr && mController->GetCurrentIndex() >= 0 &&
        static_cast<size_t>(mController->GetCurrentIndex()) == inIndex)
    {
        // An ARGB value equal to kUnset is the mark for an attribute that was not given, so the
        // built-in highlight colour stands in for it. The current item's colour takes precedence
        // over the selected or normal background chosen by the base.
        if (mAttributes.mItemHoverColour.getARGB() == SimpleFilledComponentAttributes::kUnset)
            return juce::Colour(kDefaultHighlightColour);
        return mAttributes.mItemHoverColour;
    }
    return SimpleFilledComponent::GetItemBackgroundColour(inIndex, inSelected);
}

// The order matters: the default selection is set before the layout, so the items are laid out in
// their selected state, and the emptiness signal comes last because it reports mShownCount as 1
// for no items and 0 otherwise.
void SmartFilledComponent::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SimpleFilledComponent::InitAfterAllGUILoaded(ioShared);
    if (!mAttributes.mDefaultSelected.empty())
    {
        // The whole text is one name: a name may hold a comma.
        if (mController != nullptr)
            mController->SetSelectedItems({mAttributes.mDefaultSelected}, true);
        // Emitted with or without a controller, and carries the selection as it is read back
        // through GetSelectedItems, not the attribute's text.
        EmitNamedSignal<void(const std::string&)>(
            *this, FilterColumnVocabulary::kSelectedNamesSignalName.data(),
            JoinSelectedNames(GetSelectedItems()));
    }
    LayoutChildren();
    EmitNamedSignal<void(int)>(*this, FilterColumnVocabulary::kIsEmptySignalName.data(),
                               mShownCount == 0 ? 1 : 0);
}

// Gives null when the column is unbound, when its controller has no owner, or when the owner has
// no browser view yet, so callers have to test the result.
IPresetBrowserView* SmartFilledComponent::FindBrowserView() const
{
    if (mController == nullptr || mController->GetOwner() == nullptr)
        return nullptr;
    return mController->GetOwner()->GetBrowserView();
}

// Works out where the item lies in its row. Without a row limit, rows follow the modulus: with 3
// per row, position 5 is no start (5 % 3 is 2) but is an end (6 % 3 is 0). With a row limit only
// the page being shown counts: with 4 per row and first shown 8, position 8 is the start and 11
// the end. An item that isn't found keeps the request's default position.
SmartFilledComponent::PreviewRequest
SmartFilledComponent::GetPreviewRequest(const UI::SmartComponent& inItem) const
{
    PreviewRequest request;
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == &inItem)
            request.mPosition = static_cast<int32_t>(i);
    const int32_t n = mAttributes.mElementsByRow;
    const int32_t p = request.mPosition;
    // Zero elements per row means no fixed columns; the test also keeps the modulus below from
    // dividing by zero.
    if (n != 0)
    {
        if (mAttributes.mMaxRows == 0)
        {
            request.mRowStart = p % n == 0;
            request.mRowEnd = (p + 1) % n == 0;
        }
        else
        {
            // mFirstShown starts at -1, before a page is set, and is then read as the first item.
            const int32_t first = std::max(mFirstShown, 0);
            request.mRowStart = p == first;
            request.mRowEnd = p + 1 == n + first;
        }
    }
    // The size is a fixed 100 when elements resize; otherwise it is 10 scaled and cut to a whole
    // number, so a scale of 1.5 gives 15.
    request.mSize = mAttributes.mElementResize ? 100 : static_cast<int32_t>(10.0f * GetScaleFactor());
    return request;
}

void SmartFilledComponent::ShowItemPreview(UI::SmartComponent& inItem)
{
    // The browser view's preview hook shows nothing: the request is kept for whoever asks.
    mLastPreview = GetPreviewRequest(inItem);
}

// The controller hears of a click before the base handles it. In preview mode neither does: with a
// controller the preview request is recorded, and the click ends there without touching the
// selection.
void SmartFilledComponent::onSmartComponentClicked(UI::SmartComponent& inSource,
                                                   const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi(
        "SmartFilledComponent click",
        [&]
        {
            if (mController != nullptr)
            {
                if (mAttributes.mPreviewPanel)
                    ShowItemPreview(inSource);
                else
                    mController->OnItemClicked(mAttributes.mCloseOnClick,
                                               inEvent.mods.isCommandDown());
            }
            if (mAttributes.mPreviewPanel)
                return;
            SimpleFilledComponent::onSmartComponentClicked(inSource, inEvent);
            if (!mFocusResultsOnClick)
                return;
            // No browser view or list yet: the focus stays where it is.
            IPresetBrowserView* browser = FindBrowserView();
            // The result list is reached through an interface, so the cast asks whether it is also
            // a JUCE component. The showing test is needed because JUCE expects a component to be
            // on screen when it grabs the keyboard focus.
            if (auto* list = browser != nullptr
                                 ? dynamic_cast<juce::Component*>(browser->GetResultList())
                                 : nullptr;
                list != nullptr && list->isShowing())
                list->grabKeyboardFocus();
        });
}

void SmartFilledComponent::SetItems(const std::vector<std::string>& inNames, bool inRecordChanges,
                                    bool inClearRecorded)
{
    SimpleFilledComponent::SetItems(inNames, inRecordChanges, inClearRecorded);
}

// Ignores an index outside the items, negative ones included. SetHighlightedIndex relies on this
// when it passes -1 to clear the highlight.
void SmartFilledComponent::RefreshItem(int32_t inIndex)
{
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < mItems.size())
        UpdateItem(static_cast<size_t>(inIndex));
}

// Moving the highlight from 2 to 5 highlights item 5, stores 5, then refreshes item 2 and item 5.
// With inHighlight false or an index out of range the highlight is cleared and -1 is stored.
// GetItemBackgroundColour compares with the controller's current index rather than
// mShownHighlight, so the controller's index should have moved before this is called.
void SmartFilledComponent::SetHighlightedIndex(int32_t inIndex, bool inHighlight)
{
    // Kept before the member is overwritten, since the old item still has to be refreshed to lose
    // its highlight.
    const int32_t previous = mShownHighlight;
    if (inHighlight && inIndex >= 0 && static_cast<size_t>(inIndex) < mItems.size())
    {
        HighlightItem(static_cast<size_t>(inIndex));
        mShownHighlight = inIndex;
    }
    else
    {
        ClearHighlight();
        mShownHighlight = -1;
    }
    // The highlighted background comes with the item's refresh.
    if (previous != inIndex && previous >= 0 && static_cast<size_t>(previous) < mShownCount)
        RefreshItem(previous);
    RefreshItem(inIndex);
}

void SmartFilledComponent::ScrollToItem(int32_t inIndex)
{
    // The cast picks the size_t overload that does the scrolling. Without it the call would
    // resolve to this same method and never end.
    if (inIndex >= 0)
        ScrollToItem(static_cast<size_t>(inIndex));
}

std::string SmartFilledComponent::GetItemImagePath(const std::string& inName, bool inHover)
{
    return SimpleFilledComponent::GetItemImagePath(inName, inHover, true);
}

void SmartFilledComponent::SetHideDisabledItems(bool inHide)
{
    if (mController == nullptr)
    {
        SimpleFilledComponent::SetHideDisabledItems(inHide);
        return;
    }
    // The controllers mean their own rule of disabled items: hiding every unchosen name would
    // leave a bound column that nobody chose from empty.
    mHideDisabled = inHide;
    // Items past mShownCount may still exist in mItems but are not in use, so only the shown ones
    // are refreshed.
    for (size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        UpdateItem(i);
    UpdateSize();
    repaint();
}

// The base goes first because it brings the item up to date, and the controller is then asked
// about the text the item now shows. This override only ever hides; it never makes an item
// visible.
void SmartFilledComponent::UpdateItem(size_t inIndex)
{
    SimpleFilledComponent::UpdateItem(inIndex);
    if (!mHideDisabled || mController == nullptr || inIndex >= mShownCount)
        return;
    EditableButton& item = *mItems[inIndex];
    if (mController->IsItemEnabled(item.GetText(), true))
        return;
    item.setVisible(false);
    // Children such as an item's picture have their own visible flag, so they are switched off
    // along with the item.
    for (size_t i = 0; i < item.GetChildCount(); ++i)
        if (UI::SmartComponent* child = item.GetChildAt(i))
            child->setVisible(false);
}

void SmartFilledComponent::SetVisibleFromValue(int32_t inValue)
{
    SimpleFilledComponent::SetVisibleFromValue(inValue);
}

void SmartFilledComponent::SetShown(bool inShown)
{
    setVisible(inShown);
}

// Only detaches the column from its JUCE parent and does not delete it; whoever owns it still
// does. Without a parent nothing happens.
void SmartFilledComponent::RemoveFromParent()
{
    if (juce::Component* parent = getParentComponent())
        parent->removeChildComponent(this);
}

// ---- SmartFilledIcon --------------------------------------------------------------------------

SmartFilledIcon::~SmartFilledIcon() = default;

std::unique_ptr<UI::SmartComponent> SmartFilledIcon::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<SmartFilledIcon>(
        ioRequest.mTitle,
        ReadAttributesFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared()));
}

// Keeps the item's height and sets its width to the picture's proportions: an item 40 high with a
// 200 by 100 picture becomes 80 wide. The height test avoids a division by zero, and the sum is
// done in double so that the product can't overflow an int and the result is rounded instead of
// cut.
void SmartFilledIcon::FitToImage(EditableButton& ioItem)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!ioItem.GetImageSize("bg-image", width, height) || height <= 0)
        return;
    const double fitted = std::round(static_cast<double>(ioItem.getHeight()) * width / height);
    ioItem.setBounds(ioItem.getX(), ioItem.getY(), std::max(0, static_cast<int32_t>(fitted)),
                     ioItem.getHeight());
}

// In this column an item's name is itself the path of its picture. A path that is already set is
// left alone, which saves loading it again on each refresh. When the file doesn't exist the old
// picture is removed, so that an item never shows the icon of the name it had before.
void SmartFilledIcon::CustomiseItem(EditableButton& ioItem, const std::string& inName, bool, bool)
{
    if (ioItem.GetImagePath("bg-image") == inName)
        return;
    if (!IconFileExists(inName))
    {
        ioItem.RemoveImage("bg-image");
        return;
    }
    if (ioItem.SetImage("bg-image", inName, false))
        FitToImage(ioItem);
}

// The base layout gives the item its bounds anew, so the width has to be fitted to the picture
// again after each layout.
void SmartFilledIcon::LayoutItem(size_t inIndex)
{
    SmartFilledComponent::LayoutItem(inIndex);
    if (inIndex >= mItems.size())
        return;
    EditableButton& item = *mItems[inIndex];
    if (IconFileExists(item.GetImagePath("bg-image")))
        FitToImage(item);
}

// ---- SmartFilledWithImage ---------------------------------------------------------------------

SmartFilledWithImage::SmartFilledWithImage(const std::string& inName,
                                           const SimpleFilledComponentAttributes& inAttributes,
                                           const ImageAttributes& inImage)
    : SmartFilledComponent(inName, inAttributes), mImage(inImage)
{
    // These are members of the base with defaults of their own, so they are set in the body. The
    // flag and the hint belong together: the hint tells the user to use tab because the arrow keys
    // don't navigate here.
    mArrowKeyNavigation = false;
    mNavigationHint = ", use tab to navigate through.";
}

SmartFilledWithImage::~SmartFilledWithImage() = default;

SmartFilledWithImage::ImageAttributes
SmartFilledWithImage::ReadImageAttributes(const Node& inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    ImageAttributes image;
    // Each value is passed in as it stands and then overwritten with the result, so the struct's
    // initial values have to be in place before the reads.
    const auto read = [&](std::string_view inName, int32_t& ioValue)
    {
        ioValue = XMLUtils::GetIntAttributeWithVariables(inName, &inNode, style, ioValue, variables,
                                                         std::numeric_limits<int32_t>::max());
    };
    read(FilterColumnVocabulary::kImageHorizontalPaddingAttributeName, image.mHorizontalPadding);
    read(FilterColumnVocabulary::kImageTopPaddingAttributeName, image.mTopPadding);
    read(FilterColumnVocabulary::kImageCornerAttributeName, image.mCorner);
    return image;
}

std::unique_ptr<UI::SmartComponent> SmartFilledWithImage::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    return std::make_unique<SmartFilledWithImage>(ioRequest.mTitle,
                                                  ReadAttributesFromXML(ioRequest.mNode, shared),
                                                  ReadImageAttributes(ioRequest.mNode, shared));
}

// The picture is found again by this name, in CustomiseItem and in LayoutItem, so both must build
// it here. For a column "types" and an item "Bass" it is "types image Bass".
std::string SmartFilledWithImage::ImageChildName(const std::string& inItemName) const
{
    return getName().toStdString() + " image " + inItemName;
}

// Gives a square in the column's coordinates, as wide as the item less the padding on both sides.
// With a scale of 2, padding 5, top padding 4 and an item 100 wide at (30, 40), the result is (40,
// 48) with a side of 80. Callers subtract the item's position, which leaves (10, 8) inside the
// item. Padding wider than the item gives a side of 0, not a negative one.
juce::Rectangle<int> SmartFilledWithImage::ImageBounds(const EditableButton& inItem) const
{
    const float z = GetScaleFactor();
    const int32_t padding = static_cast<int32_t>(static_cast<float>(mImage.mHorizontalPadding) * z);
    const int32_t side = inItem.getWidth() - 2 * padding;
    return {padding + inItem.getX(),
            static_cast<int32_t>(static_cast<float>(mImage.mTopPadding) * z) + inItem.getY(),
            std::max(side, 0), std::max(side, 0)};
}

void SmartFilledWithImage::CustomiseItem(EditableButton& ioItem, const std::string& inName, bool,
                                         bool inAvailable)
{
    TextDrawable& text = ioItem.GetTextDrawable();
    // The text takes the lower part of the item, leaving room for the picture above: an item 80
    // high has its text start at 30 and run for 50.
    const float top = 0.375f * static_cast<float>(ioItem.getHeight());
    text.SetBounds({0.0f, top, static_cast<float>(ioItem.getWidth()),
                    std::max(0.0f, static_cast<float>(ioItem.getHeight()) - top)});
    text.SetFitMode(1);

    const std::string childName = ImageChildName(inName);
    // Collected first and removed afterwards, because removing a child inside the loop would shift
    // the indexes still to be visited.
    std::vector<UI::SmartComponent*> stale;
    UI::SmartComponent* image = nullptr;
    for (size_t i = 0; i < ioItem.GetChildCount(); ++i)
        if (UI::SmartComponent* child = ioItem.GetChildAt(i))
        {
            if (child->getName().toStdString() == childName)
                image = child;
            else
                stale.push_back(child);
        }
    // Images of the name the item showed before.
    for (UI::SmartComponent* child : stale)
    {
        // The listener is taken off while the child is still certain to exist; after RemoveChild
        // the pointer must not be used.
        child->RemoveListener(this);
        ioItem.RemoveChild(child);
    }

    const std::string path = mController != nullptr ? mController->GetItemImage(inName) : "";
    if (path.empty())
        return;
    if (image == nullptr)
    {
        auto created = std::make_unique<UI::SmartComponent>(childName);
        // Neither the picture nor anything in it takes mouse clicks, so a click on it reaches the
        // item below.
        created->setInterceptsMouseClicks(false, false);
        created->SetRenderContext(GetRenderContext());
        created->GetBackground().SetColour(std::as_const(ioItem).GetBackground().GetColour());
        created->setEnabled(ioItem.isEnabled() && ioItem.isShowing());
        const juce::Rectangle<int> bounds = ImageBounds(ioItem);
        // The image child lies in the item: its bounds are given in the item's coordinates.
        created->setBounds(bounds - ioItem.getPosition());
        if (mImage.mCorner > 0)
        {
            created->SetRoundedCorners(15);
            created->SetCornerSize(static_cast<float>(mImage.mCorner) * GetScaleFactor());
        }
        image = created.get();
        ioItem.addAndMakeVisible(created.get());
        // Making the child visible in JUCE and adding it to the item's own list are two separate
        // steps. The item's list is the one GetChild and GetChildAt search, and release() hands
        // the pointer over to it.
        ioItem.AddChild(created.release());
    }
    // Done for a reused child as well as a new one, so a changed path or availability shows on the
    // next refresh. An unavailable item keeps its child but hides it.
    image->SetImage("bg-image", path, false);
    image->setVisible(inAvailable);
}

// The picture depends on the item's width and on the scale, so it is placed again once the base
// has laid the item out. An item without a picture has no such child and is left as it is.
void SmartFilledWithImage::LayoutItem(size_t inIndex)
{
    SmartFilledComponent::LayoutItem(inIndex);
    if (inIndex >= mItems.size())
        return;
    EditableButton& item = *mItems[inIndex];
    if (UI::SmartComponent* image = item.GetChild(ImageChildName(item.GetText()), false))
        image->setBounds(ImageBounds(item) - item.getPosition());
}

// ---- EditableSmartFilledComponent -------------------------------------------------------------

EditableSmartFilledComponent::~EditableSmartFilledComponent() = default;

std::unique_ptr<EditableSmartFilledComponent>
EditableSmartFilledComponent::CreateFromNode(const Node& inNode, const std::string& inName,
                                             UI::SShared& ioShared)
{
    auto column =
        std::make_unique<EditableSmartFilledComponent>(inName, ReadAttributesFromXML(inNode, ioShared));
    // The width is looked up on the element alone, while the text colour below may also come from
    // its style.
    if (const auto* width =
            inNode.first_attribute(FilterColumnVocabulary::kEditWidthAttributeName.data(),
                                   FilterColumnVocabulary::kEditWidthAttributeName.size()))
    {
        // The value is copied by its length because rapidxml need not end it with a zero, which
        // strtol requires.
        const std::string text(width->value(), width->value_size());
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // Leading digits are enough: "120px" gives 120 and "0" is accepted. "abc" and "-5" are
        // logged and leave the default width in place.
        if (end != text.c_str() && value >= 0 && value <= std::numeric_limits<int32_t>::max())
            column->mEditWidth = static_cast<int32_t>(value);
        else
            TLOG("gui", eLogError,
                 "EditableSmartFilledComponent " << inName << ": edit-width \"" << text
                                                 << "\" is not a width, 100 used");
    }
    if (const auto* colour =
            XMLUtils::FindAttribute(FilterColumnVocabulary::kEditTextColorAttributeName, &inNode,
                                    ioShared.GetStyleNode(&inNode)))
        column->mEditTextColour = AColour::GetColourFromAttribute(colour, ioShared);
    return column;
}

std::unique_ptr<UI::SmartComponent>
EditableSmartFilledComponent::Create(UI::WidgetRequest& ioRequest)
{
    return CreateFromNode(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}

// The flag tells OnToggleStateChanged that a toggle change comes from a refresh and not from the
// user ending an edit. It is cleared on an exception too; left set, it would make the column
// ignore later edits.
void EditableSmartFilledComponent::UpdateItem(size_t inIndex)
{
    mInUpdateItem = true;
    try
    {
        SmartFilledComponent::UpdateItem(inIndex);
    }
    catch (...)
    {
        mInUpdateItem = false;
        throw;
    }
    mInUpdateItem = false;
}

// The add item is not a name the controller filters, so it is matched here and never looks
// unavailable.
bool EditableSmartFilledComponent::IsItemMatching(const std::string& inName) const
{
    return inName == GetAddItemName() || SmartFilledComponent::IsItemMatching(inName);
}

void EditableSmartFilledComponent::onSmartComponentClicked(UI::SmartComponent& inSource,
                                                           const juce::MouseEvent& inEvent)
{
    // The last shown item, when editable, is the add item. The count is tested against zero first
    // because mShownCount - 1 is unsigned and would wrap. A click on it only starts the editing
    // and reaches neither the controller nor the selection.
    if (mShownCount > 0 && mShownCount <= mItems.size() &&
        &inSource == mItems[mShownCount - 1].get() && mItems[mShownCount - 1]->IsEditable())
    {
        // The items are no toggles of their own: the editing state is this toggle state, which
        // the item switches off again when its editing ends.
        Widgets::GuardUi("EditableSmartFilledComponent add item",
                         [&] { mItems[mShownCount - 1]->SetToggleState(true); });
        return;
    }
    SmartFilledComponent::onSmartComponentClicked(inSource, inEvent);
}

// Toggle on means editing has started: the item widens to mEditWidth and takes the editing colour.
// Toggle off means it has ended. An empty text brings " + " back, an untouched " + " only shrinks
// the item to a square of its height, and another text such as "Warm" goes to AddItem as a new
// name. UpdateSize follows in each case, since the item's width has changed.
void EditableSmartFilledComponent::OnToggleStateChanged(UI::SmartComponent& inSource)
{
    Widgets::GuardUi(
        "EditableSmartFilledComponent edit",
        [&]
        {
            if (mInUpdateItem || mShownCount == 0 || mShownCount > mItems.size() ||
                &inSource != mItems[mShownCount - 1].get())
                return;
            EditableButton& item = *mItems[mShownCount - 1];
            if (item.GetToggleState())
            {
                item.setSize(mEditWidth, item.getHeight());
                item.SetTextColour(mEditTextColour.getARGB());
                UpdateSize();
                return;
            }
            // Held as a copy, because AddItem refreshes the views and may change the item's text
            // while the name is still in use.
            const std::string typed = item.GetText();
            if (typed.empty())
            {
                item.SetText(GetAddItemName());
                item.setSize(item.getHeight(), item.getHeight());
            }
            else if (typed == GetAddItemName())
                item.setSize(item.getHeight(), item.getHeight());
            else
                AddItem(typed);
            UpdateSize();
        });
}

// Gathers the four widget names in one batch, and the result speaks for the batch as a whole. The
// plain "simplefilledcomponent" is registered on its own by RegisterSimpleFilledWidget.
bool RegisterSmartFilledWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"smartfilledcomponent", {}, 0, &SmartFilledComponent::Create});
    batch.Widget({"smartfilledicon", {}, 0, &SmartFilledIcon::Create});
    batch.Widget({"smartfilledwithimage", {}, 0, &SmartFilledWithImage::Create});
    batch.Widget({"editablesmartfilledcomponent", {}, 0, &EditableSmartFilledComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
