/*
 * Turns a declared description into a column of named toggle buttons and keeps their look, layout
 * and selection in step. SetItems sizes a pool of items, names each used slot and lays the column
 * out; items beyond the shown count are hidden and stay in the pool. The selection has no list of
 * its own: it is the toggle state of the items, read back by GetSelectedItems. Clicks return
 * through the listener methods to SetItemSelected, which sends the signals. Layout of the items
 * starts only once InitAfterAllGUILoaded has run, and it goes through UpdateSize, which picks the
 * grid or the flow.
 */
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/DialogVocabulary.h"
#include "constants/FilterColumnVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayer.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableImage.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableLine.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Node = rapidxml::xml_node<char>;
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Writes the comma-separated form that SplitNames reads: {"Bass", "Lead"} gives "Bass,Lead".
// Commas inside a name are not escaped, so such a name would come back as two. An empty list gives
// an empty text, which is how an empty selection is announced.
std::string Join(const std::vector<std::string>& inNames)
{
    std::string text;
    for (size_t i = 0; i < inNames.size(); ++i)
        text += (i == 0 ? "" : ",") + inNames[i];
    return text;
}

// Alpha comes first, so the text has eight digits: opaque red is FFFF0000.
std::string HexColour(juce::Colour inColour)
{
    return inColour.toDisplayString(true).toUpperCase().toStdString();
}

// The marker is an ordinary ARGB value compared as a whole, so a description that declares exactly
// that colour is treated as having declared none.
bool IsUnset(juce::Colour inColour)
{
    return inColour.getARGB() == SimpleFilledComponentAttributes::kUnset;
}

// The text is decoded as UTF-8 and the width is rounded up, so that a fraction of a pixel does not
// cut the last character: 41.2 gives 42.
int32_t TextWidth(const juce::Font& inFont, const std::string& inText)
{
    return static_cast<int32_t>(
        std::ceil(inFont.getStringWidthFloat(juce::String::fromUTF8(inText.c_str()))));
}

// The product is cut towards zero, not rounded: 15 at scale 1.5 is 22.5 and gives 22, and -15
// gives -22.
int32_t Scaled(int32_t inValue, float inScale)
{
    return static_cast<int32_t>(static_cast<float>(inValue) * inScale);
}

// A copy of a decoration of the kinds a description declares.
std::unique_ptr<IDrawable> CopyDecoration(const IDrawable& inDrawable)
{
    // The specific kinds are tested before ADrawable. A line or image that is also an ADrawable
    // would otherwise match the general test and be copied without its own part.
    if (const auto* line = dynamic_cast<const DrawableLine*>(&inDrawable))
        return std::make_unique<DrawableLine>(*line);
    if (const auto* image = dynamic_cast<const DrawableImage*>(&inDrawable))
        return std::make_unique<DrawableImage>(*image);
    if (const auto* plain = dynamic_cast<const ADrawable*>(&inDrawable))
        return std::make_unique<ADrawable>(*plain);
    // A decoration of another kind has no copy; ConfigureItem skips the null and leaves the item
    // without it.
    return nullptr;
}

// Gives assistive technology a press action that acts as the Return key on the column, so a press
// takes the same path through keyPressed as the keyboard does.
juce::AccessibilityActions PressActions(SimpleFilledComponent& ioColumn)
{
    juce::AccessibilityActions actions;
    actions.addAction(juce::AccessibilityActionType::press,
                      [safe = juce::Component::SafePointer<SimpleFilledComponent>(&ioColumn)]
                      {
                          // The action is held by the accessibility handler and may be run late.
                          // The safe pointer turns null when the column is deleted, and the press
                          // then does nothing.
                          if (safe != nullptr)
                              safe->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                      });
    return actions;
}
} // namespace

// Handler for arrow-key navigation: the column presents itself as a single button, since focus
// enters through the column and then moves among its items.
class SimpleFilledComponent::SimpleFilledComponentDefaultAH : public juce::AccessibilityHandler
{
public:
    explicit SimpleFilledComponentDefaultAH(SimpleFilledComponent& ioColumn)
        : juce::AccessibilityHandler(ioColumn, juce::AccessibilityRole::button,
                                     PressActions(ioColumn))
    {
    }
};

// Handler for Tab navigation: the column itself is left out of the accessibility tree, because
// UpdateItem puts the items into the layer one by one.
class SimpleFilledComponent::SimpleFilledComponentIgnoredAH : public juce::AccessibilityHandler
{
public:
    explicit SimpleFilledComponentIgnoredAH(SimpleFilledComponent& ioColumn)
        : juce::AccessibilityHandler(ioColumn, juce::AccessibilityRole::ignored)
    {
    }
};

// ---- attributes -------------------------------------------------------------------------------

SimpleFilledComponentAttributes
SimpleFilledComponent::ReadAttributesFromXML(const Node& inNode, DeclarativeUI::SShared& ioShared)
{
    // Reads the node together with its style node into a fresh record. The small readers below
    // write to a field only when they find a value, so an absent attribute keeps the default that
    // the record was built with.
    const Node* node = &inNode;
    const Node* style = ioShared.GetStyleNode(node);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const auto find = [&](std::string_view inName)
    { return XMLUtils::FindAttribute(inName, node, style); };
    // The size is passed because rapidxml can be told not to terminate values with a zero; reading
    // up to a zero could then run on into the rest of the document.
    const auto value = [](const XMLUtils::Attribute* inAttribute)
    { return std::string(inAttribute->value(), inAttribute->value_size()); };
    SimpleFilledComponentAttributes record;
    const auto integer = [&](std::string_view inName, int32_t& outValue)
    {
        // The field's present value goes in as the fallback, which is what keeps the record's
        // default for an absent attribute.
        outValue = XMLUtils::GetIntAttributeWithVariables(inName, node, style, outValue, variables,
                                                          kMaxInt);
    };
    const auto boolean = [&](std::string_view inName, bool& outValue)
    {
        if (const auto* attribute = find(inName))
            outValue = xml_tools::GetBoolAttribute(attribute, inNode.name(), variables);
    };
    const auto colour = [&](std::string_view inName, juce::Colour& outValue)
    {
        if (const auto* attribute = find(inName))
            outValue = AColour::GetColourFromAttribute(attribute, ioShared);
    };
    const auto text = [&](std::string_view inName, std::string& outValue)
    {
        if (const auto* attribute = find(inName))
            outValue = ioShared.ExpandConstants(value(attribute));
    };
    const auto expression = [&](std::string_view inName) -> std::optional<float>
    {
        // Absent and zero are kept apart by the optional: a declared 0 overrides the default,
        // while no attribute leaves it alone. Constants are expanded in the text before the
        // arithmetic is evaluated.
        const auto* attribute = find(inName);
        if (attribute == nullptr)
            return std::nullopt;
        return static_cast<float>(
            ArithmeticExpression::Evaluate(ioShared.ExpandConstants(value(attribute)), variables));
    };
    const auto above0 = [&](std::string_view inName, bool& outValue)
    {
        // These flags are declared as arithmetic, not as true or false: a result of 0.5 or 1
        // switches the flag on, 0 or -1 switches it off.
        if (const std::optional<float> result = expression(inName))
            outValue = *result > 0.0f;
    };

    integer(FilterColumnVocabulary::kElemByRowAttributeName, record.mElementsByRow);
    integer(FilterColumnVocabulary::kMaxRowsAttributeName, record.mMaxRows);
    integer(FilterColumnVocabulary::kPaddingAttributeName, record.mPadding);
    boolean(FilterColumnVocabulary::kBottomPaddingAttributeName, record.mBottomPadding);
    colour(FilterColumnVocabulary::kItemActiveColorAttributeName, record.mItemActiveColour);
    colour(FilterColumnVocabulary::kTextColorActiveAttributeName, record.mTextActiveColour);
    colour(FilterColumnVocabulary::kBorderColorActiveAttributeName, record.mBorderActiveColour);
    colour(FilterColumnVocabulary::kBorderHoverColorAttributeName, record.mBorderHoverColour);
    colour(FilterColumnVocabulary::kTextColorHoverAttributeName, record.mTextHoverColour);
    colour(FilterColumnVocabulary::kItemHoverColorAttributeName, record.mItemHoverColour);
    colour(FilterColumnVocabulary::kHoverActiveColorAttributeName, record.mHoverActiveColour);
    colour(FilterColumnVocabulary::kItemDisableColorAttributeName, record.mItemDisableColour);
    colour(FilterColumnVocabulary::kItemBgDisableColorAttributeName,
           record.mItemBackgroundDisableColour);
    colour(FilterColumnVocabulary::kItemBorderDisableColorAttributeName,
           record.mItemBorderDisableColour);
    text(FilterColumnVocabulary::kDefaultSelectedAttributeName, record.mDefaultSelected);
    // The integer reader would quietly keep the default for a missing height, so presence is
    // tested by itself first. The height drives the size of the items and of the column, hence the
    // exception.
    if (find(FilterColumnVocabulary::kItemHAttributeName) == nullptr)
        THROW_EXCEPTION("Attribute (item-h) required not defined");
    integer(FilterColumnVocabulary::kItemHAttributeName, record.mItemHeight);
    colour(FilterColumnVocabulary::kItemBgColorAttributeName, record.mItemBackgroundColour);
    colour(FilterColumnVocabulary::kTitleTextColorAttributeName, record.mTitleTextColour);
    colour(FilterColumnVocabulary::kTitleTextSelectedColorAttributeName,
           record.mTitleTextSelectedColour);
    if (const auto* attribute = find(FilterColumnVocabulary::kNotMatchingAttributeName))
    {
        const std::string mode = value(attribute);
        // With the attribute present, whatever is neither the show nor the hide name means
        // kObscure, a misspelt mode included. Without the attribute the record's default stands.
        record.mNotMatching = mode == FilterColumnVocabulary::kShowName
                                  ? kShow
                                  : (mode == FilterColumnVocabulary::kHideName ? kHide : kObscure);
    }
    boolean(FilterColumnVocabulary::kMultipleSelectionAttributeName, record.mMultipleSelection);
    boolean(FilterColumnVocabulary::kMultipleSelectionUsingCommandAttributeName,
            record.mMultipleSelectionUsingCommand);
    boolean(FilterColumnVocabulary::kEnableIconAttributeName, record.mEnableIcon);
    // Read as a plain decimal: constants and expressions are not expanded here, and a text that
    // does not begin with a number gives 0.
    if (const auto* attribute = find(FilterColumnVocabulary::kNbCharBeforeEllipsizeAttributeName))
        record.mCharactersBeforeEllipsis =
            static_cast<int32_t>(std::strtol(attribute->value(), nullptr, 10));
    text(FilterColumnVocabulary::kItemBgImgOnAttributeName, record.mImageOn);
    text(FilterColumnVocabulary::kItemBgImgOffAttributeName, record.mImageOff);
    text(FilterColumnVocabulary::kItemBgImgOnHoverAttributeName, record.mImageOnHover);
    text(FilterColumnVocabulary::kItemBgImgOffHoverAttributeName, record.mImageOffHover);
    text(FilterColumnVocabulary::kItemBgImgDisableAttributeName, record.mImageDisable);
    above0(FilterColumnVocabulary::kLastElementAttributeName, record.mLastElement);
    // The name is taken as soon as the last-element attribute exists, even if its value evaluates
    // to 0 or less. Whether the element is shown depends on the flag alone.
    if (find(FilterColumnVocabulary::kLastElementAttributeName) != nullptr)
        text(FilterColumnVocabulary::kLastElementNameAttributeName, record.mLastElementName);
    boolean(FilterColumnVocabulary::kDynamicWidthAttributeName, record.mDynamicWidth);
    boolean(FilterColumnVocabulary::kDisplayTitleOutOfElementAttributeName,
            record.mDisplayTitleOutOfElement);
    text(FilterColumnVocabulary::kTitleBoundsAttributeName, record.mTitleBounds);
    if (const std::optional<float> ratio =
            expression(FilterColumnVocabulary::kTitleFontsizeRatioAttributeName))
        record.mTitleFontSizeRatio = *ratio;
    if (const auto* attribute = find(FilterColumnVocabulary::kTitleJustificationAttributeName))
        record.mTitleJustification =
            TextDrawable::GetJustificationFromAttribute(value(attribute), inNode.name());
    boolean(FilterColumnVocabulary::kElementResizeAttributeName, record.mElementResize);
    text(FilterColumnVocabulary::kElementBoundsAttributeName, record.mElementBounds);
    text(FilterColumnVocabulary::kImagePathAttributeName, record.mImagePath);
    text(FilterColumnVocabulary::kImageTypeAttributeName, record.mImageType);
    above0(FilterColumnVocabulary::kSeparatorAttributeName, record.mSeparator);
    colour(FilterColumnVocabulary::kSeparatorColorAttributeName, record.mSeparatorColour);
    above0(FilterColumnVocabulary::kCrossAttributeName, record.mCross);
    // Here the fallback is the 0.6 written in the call, not the record's own default. The range is
    // not limited at this point; WithHighlightAlpha clamps it on use.
    record.mHighlightAlpha = XMLUtils::GetFloatAttributeWithVariables(
        FilterColumnVocabulary::kHighlightAlphaAttributeName, node, style, 0.6f, variables,
        std::numeric_limits<float>::max());
    boolean(FilterColumnVocabulary::kPreviewPanelAttributeName, record.mPreviewPanel);
    boolean(FilterColumnVocabulary::kCloseOnClickAttributeName, record.mCloseOnClick);
    boolean(FilterColumnVocabulary::kIsTitleButtonAttributeName, record.mIsTitleButton);
    boolean(FilterColumnVocabulary::kAdaptToChildrenWidthAttributeName,
            record.mAdaptToChildrenWidth);
    integer(FilterColumnVocabulary::kItemRoundedCornersSizeAttributeName,
            record.mItemRoundedCornersSize);
    integer(FilterColumnVocabulary::kItemBorderThicknessAttributeName, record.mItemBorderThickness);
    record.mIcon = Button::GetIconAttribute(inNode, ioShared);
    return record;
}

// Reads "x,y,width,height", so "10,5,80,20" gives {10, 5, 80, 20}. Any other number of pieces
// gives an empty list, and the users of the result test for a size of 4 before they place
// anything. A piece that does not start with a number makes std::stoi throw, and the exception
// leaves through the constructor's initialiser list.
std::vector<int32_t> SimpleFilledComponent::ParseBounds(const std::string& inText)
{
    const std::vector<std::string> pieces = [&]
    {
        std::vector<std::string> parts;
        size_t start = 0;
        while (true)
        {
            const size_t comma = inText.find(',', start);
            parts.push_back(inText.substr(start, comma == std::string::npos ? std::string::npos
                                                                            : comma - start));
            // Empty pieces are kept, unlike in SplitNames, so that positions keep their meaning:
            // "1,,3,4" counts as four pieces.
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return parts;
    }();
    if (inText.empty() || pieces.size() != 4)
        return {};
    std::vector<int32_t> numbers;
    for (const std::string& piece : pieces)
        numbers.push_back(std::stoi(piece));
    return numbers;
}

// Empty pieces are dropped and blanks are kept: "A,,B," gives {"A", "B"}, and "A, B" gives a
// second name that starts with a blank.
std::vector<std::string> SimpleFilledComponent::SplitNames(const std::string& inText)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= inText.size())
    {
        // A search without a result is clamped to the end of the text, so the last name needs no
        // separate case. The start then moves to one past the end, which ends the loop; an empty
        // text passes through it once and yields nothing.
        const size_t comma = std::min(inText.find(',', start), inText.size());
        if (comma > start)
            names.push_back(inText.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// ---- construction -----------------------------------------------------------------------------

SimpleFilledComponent::SimpleFilledComponent(const std::string& inName,
                                             const SimpleFilledComponentAttributes& inAttributes)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"),
      mAttributes(inAttributes), mTitleBounds(ParseBounds(inAttributes.mTitleBounds)),
      mElementBounds(ParseBounds(inAttributes.mElementBounds))
{
    // A row limit switches the column to paging. From here on mFirstShown holds the index of the
    // first item of the page; the value -1 is what the layout and Scroll read as "not paged".
    if (mAttributes.mMaxRows != 0)
    {
        mFirstShown = 0;
        mShowAll = false;
    }
    // A provisional, unscaled height. The real one comes from UpdateSize after loading.
    setSize(getWidth(), mAttributes.mItemHeight);
    RegisterSignal(FilterColumnVocabulary::kAddOrRemoveNamesSignalName, &mAddOrRemoveNames);
    RegisterSignal(FilterColumnVocabulary::kSelectedNamesSignalName, &mSelectedNames);
    RegisterSignal(FilterColumnVocabulary::kElementClickedSignalName, &mElementClicked);
    RegisterSignal(FilterColumnVocabulary::kElementClickedStringSignalName, &mElementClickedString);
    RegisterSignal(FilterColumnVocabulary::kLastAdditionalElementClickedSignalName,
                   &mLastAdditionalElementClicked);
    RegisterSignal(FilterColumnVocabulary::kUpdateListenersColorSignalName, &mUpdateListenersColor);
    RegisterSignal(FilterColumnVocabulary::kIsEmptySignalName, &mIsEmpty);
    RegisterSignal(FilterColumnVocabulary::kReorganizedSignalName, &mReorganized);
    RegisterSignal(FilterColumnVocabulary::kDisablePreviousSignalName, &mDisablePrevious);
    RegisterSignal(FilterColumnVocabulary::kDisableNextSignalName, &mDisableNext);
    RegisterSignal(FilterColumnVocabulary::kHideSeeAllSignalName, &mHideSeeAll);
    using Text = DeclarativeUI::SlotFunction<void(const std::string&)>;
    using None = DeclarativeUI::SlotFunction<void()>;
    using Int = DeclarativeUI::SlotFunction<void(int)>;
    // Wraps a slot body so that it runs inside Widgets::GuardUi under its own label. The label is
    // captured as a bare pointer, so it must be a string literal or something else that outlives
    // the slot.
    const auto guarded = [](const char* inWhat, auto inBody)
    {
        return [inWhat, inBody](auto... inArgs)
        { Widgets::GuardUi(inWhat, [&] { inBody(inArgs...); }); };
    };
    RegisterSlot<void(const std::string&)>(FilterColumnVocabulary::kFillWithNamesSlotName,
                                           Text(guarded("FillWithNames",
                                                        [this](const std::string& inText)
                                                        {
                                                            // The names have to be on the items before the
                                                            // selection is set, because SetSelectedNames matches
                                                            // by text. The outcome is that all filled names are
                                                            // on: "A,B" leaves two selected items. An added last
                                                            // element is off unless its name is in the list too,
                                                            // and neither step sends the selected-names signal.
                                                            const std::vector<std::string> names =
                                                                SplitNames(inText);
                                                            SetItems(names, false, true);
                                                            SetSelectedNames(names, false);
                                                        })));
    RegisterSlot<void(const std::string&)>(
        FilterColumnVocabulary::kSelectedNamesSlotName,
        Text(guarded("SelectedNames", [this](const std::string& inText)
                     { SetSelectedNames(SplitNames(inText), false); })));
    RegisterSlot<void()>(FilterColumnVocabulary::kClearSelectionSlotName,
                         None(guarded("ClearSelection", [this] { ClearSelection(false); })));
    RegisterSlot<void()>(
        FilterColumnVocabulary::kClearSelectionAndRefilterSlotName,
        None(guarded("ClearSelectionAndRefilter", [this] { ClearSelection(true); })));
    RegisterSlot<void(const std::string&)>(
        FilterColumnVocabulary::kSetTextColorActiveSlotName,
        Text(guarded("SetTextColorActive",
                     [this](const std::string& inText) { SetTextColorActive(inText); })));
    RegisterSlot<void()>(FilterColumnVocabulary::kScrollPreviousSlotName,
                         None(guarded("ScrollPrevious",
                                      [this]
                                      {
                                          // Scroll only moves the page start and reports the ends.
                                          // The items change places when UpdateSize lays the
                                          // column out again.
                                          Scroll(false);
                                          UpdateSize();
                                      })));
    RegisterSlot<void()>(FilterColumnVocabulary::kScrollNextSlotName, None(guarded("ScrollNext",
                                                                                   [this]
                                                                                   {
                                                                                       Scroll(true);
                                                                                       UpdateSize();
                                                                                   })));
    // Just the value 1 unfolds the column; other integers fold it back to its row limit.
    RegisterSlot<void(int)>(
        FilterColumnVocabulary::kShowAllSlotName,
        Int(guarded("ShowAll", [this](int inValue) { SetShowAll(inValue == 1); })));
    // The integer that comes with the signal is ignored here: whatever its value, focus goes to
    // the first visible item.
    RegisterSlot<void(int)>(
        FilterColumnVocabulary::kFocusFirstButtonSlotName,
        Int(guarded("FocusFirstButton", [this](int) { MoveKeyboardIndex(true); })));
    RegisterSlot<void(int)>(FilterColumnVocabulary::kGrabKeyboardFocusSlotName,
                            Int(guarded("GrabKeyboardFocus", [this](int) { GrabFocus(); })));
}

SimpleFilledComponent::~SimpleFilledComponent()
{
    // The items are members and so are destroyed after this body. Unregistering first keeps them
    // from holding a listener pointer to a column that is already being taken apart.
    for (const auto& item : mItems)
        item->RemoveListener(this);
}

void SimpleFilledComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The decorations declared inside the column are taken from it and serve as patterns:
    // ConfigureItem gives each new item its own copies. This has to happen before items are
    // created, since items made earlier are not given any afterwards.
    mItemDecorations = TakeOwnedDrawables();
    const int32_t columns = mAttributes.mElementsByRow;
    for (const auto& decoration : mItemDecorations)
    {
        // Placed in one cell as it was in the column.
        if (columns > 0)
        {
            // The width of one cell after the paddings between columns are taken off: a width of
            // 320 with 3 columns and a padding of 10 at scale 1 gives (320 - 20) / 3 = 100.
            const float cell =
                (static_cast<float>(getWidth()) -
                 static_cast<float>((columns - 1) * mAttributes.mPadding) * mScale) /
                static_cast<float>(columns);
            decoration->SetReferenceBounds(
                {0.0f, 0.0f, cell, static_cast<float>(mAttributes.mItemHeight)});
        }
        decoration->SetParentDrawable(this);
    }
}

void SimpleFilledComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // Only the editable columns use the popups; the base looks them up.
    if (const auto found =
            ioShared.mComponents.find(std::string(DialogVocabulary::kMessagePopupName));
        found != ioShared.mComponents.end())
        mMessagePopup = dynamic_cast<Widgets::IMessagePopup*>(found->second);
    // The cast leaves the pointer null when the component of that name is of another type, just as
    // when there is none; users of either popup have to allow for null.
    if (const auto found = ioShared.mComponents.find("TextInputPopup");
        found != ioShared.mComponents.end())
        mTextInputPopup = dynamic_cast<Dialogs::TextInputPopup*>(found->second);
    // With the page start at 0 a step back moves nothing. The call is made for its signals, which
    // give the previous and next buttons their first state now that the components to receive them
    // are loaded.
    Scroll(false);
    // Opens LayoutChildren, which until now stopped after the base layout.
    mReady = true;
    mViewport = findParentComponentOfClass<Widgets::ZoomableComponent>();
}

void SimpleFilledComponent::SetShowAll(bool inShowAll)
{
    // Without a row limit nothing is folded, so there is nothing to show or hide. An unchanged
    // value is dropped as well, which saves a layout and the signal it sends.
    if (mAttributes.mMaxRows == 0 || mShowAll == inShowAll)
        return;
    mShowAll = inShowAll;
    UpdateSize();
}

// ---- items ------------------------------------------------------------------------------------

void SimpleFilledComponent::SetItemCount(size_t inCount)
{
    // Two counts matter here: the pool size in mItems and the used part in mShownCount. The pool
    // only grows. Going from 10 names to 4 hides items 4 to 9, and going on to 6 creates nothing
    // and shows items 4 and 5 again. Pointers and indices into the pool therefore survive a
    // shorter list.
    const size_t before = mItems.size();
    for (size_t index = before; index < inCount; ++index)
    {
        auto item = std::make_unique<EditableButton>(
            getName().toStdString() + " filters button " + std::to_string(index), false);
        ConfigureItem(*item);
        addAndMakeVisible(item.get());
        mItems.push_back(std::move(item));
    }
    const int32_t perRow = mAttributes.mElementsByRow;
    // One separator is made per complete row: 3 per row and 7 items give two. A separator that
    // turns out to have no row below it is hidden by LayoutSeparators, not removed.
    if (mAttributes.mSeparator && perRow > 0)
        for (size_t row = before / static_cast<size_t>(perRow);
             row < inCount / static_cast<size_t>(perRow); ++row)
        {
            if (row < mSeparators.size())
                continue;
            auto separator = std::make_unique<DeclarativeUI::SmartComponent>(
                getName().toStdString() + " filters button " + std::to_string(row));
            separator->setSize(getWidth(), std::max(1, static_cast<int32_t>(2.0f * mScale)));
            separator->GetBackground().SetColour(mAttributes.mSeparatorColour);
            addAndMakeVisible(separator.get());
            mSeparators.push_back(std::move(separator));
        }
    if (mShownCount < inCount)
        for (size_t index = mShownCount; index < inCount; ++index)
            mItems[index]->setVisible(true);
    else
        for (size_t index = inCount; index < std::min(mItems.size(), mShownCount); ++index)
        {
            EditableButton& item = *mItems[index];
            // An emptied column hands a focused item's focus on along the layer's Tab order.
            if (!mArrowKeyNavigation && inCount == 0 && GetAccessibilityLayer() != nullptr)
                item.keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
            item.setVisible(false);
            // A title is recorded by its item but sits in the column as a toolkit child, so hiding
            // the item alone would leave the title on screen.
            for (size_t child = 0; child < item.GetChildCount(); ++child)
                if (DeclarativeUI::SmartComponent* recorded = item.GetChildAt(child))
                    recorded->setVisible(false);
        }
    // Stored only now, because the loops above compare the new count with the old one.
    mShownCount = inCount;
    EmitInt(mIsEmpty, inCount == 0);
    // One row holds all the names, so neither the next arrow nor the "see all" control has a
    // purpose: 3 names at 4 per row fit, 5 do not. The last element, if there is one, is counted
    // among the names.
    const bool fits = mAttributes.mElementsByRow >= static_cast<int32_t>(inCount);
    EmitInt(mDisableNext, fits);
    EmitInt(mHideSeeAll, fits);
}

// Gives a new item everything that does not depend on its name. It runs once per item, before the
// item is added to the column and to the pool; what depends on the name or the selection follows
// in SetItemName and UpdateItem.
void SimpleFilledComponent::ConfigureItem(EditableButton& ioItem)
{
    const int32_t height =
        static_cast<int32_t>(static_cast<float>(mAttributes.mItemHeight) * mScale);
    ioItem.setSize(height, height);
    ioItem.SetFont(GetTextDrawable().GetFont(), true);
    ioItem.SetBorderOffset(std::as_const(*this).GetBorderOffset());
    Button::IconAttributes icon = mAttributes.mIcon;
    // A ratio equal to the font size is a size and not yet a ratio, so it is divided by the item's
    // width: 12 on an item 30 wide becomes 0.4. The item must already have its size, and the width
    // test avoids a division by zero.
    if (icon.mSizeRatio == icon.mFontSize && ioItem.getWidth() > 0)
        icon.mSizeRatio = icon.mFontSize / static_cast<float>(ioItem.getWidth());
    // An item without an icon loads no icon font.
    if (!icon.mText.empty())
        ioItem.SetIconAttributes(icon);
    Button::ToggleAttributes toggle;
    // In a preview panel the items are plain push buttons that do not keep a state when clicked.
    toggle.mToggle = !mAttributes.mPreviewPanel;
    toggle.mImgOn = mAttributes.mImageOn;
    toggle.mImgOff = mAttributes.mImageOff;
    // Without a hover picture the normal one is used again, so the item does not lose its picture
    // under the mouse.
    toggle.mImgHoverOn =
        mAttributes.mImageOnHover.empty() ? mAttributes.mImageOn : mAttributes.mImageOnHover;
    toggle.mImgHoverOff =
        mAttributes.mImageOffHover.empty() ? mAttributes.mImageOff : mAttributes.mImageOffHover;
    toggle.mImgDisable = mAttributes.mImageDisable;
    // The hover colour of a selected item ("hover-active-color").
    toggle.mHoverActive = mAttributes.mHoverActiveColour;
    ioItem.SetToggleAttributes(toggle);
    // Must come before the border block below: it sets the border colours straight from the
    // attributes, and the block then replaces them with colours that have fallbacks.
    ApplyItemColours(ioItem);
    ioItem.SetInputRestriction(mInputMaxLength, mInputAllowedCharacters);
    ioItem.SetMaxDisplayLength(mAttributes.mCharactersBeforeEllipsis);
    ioItem.GetTextDrawable().SetJustification(std::as_const(*this).GetTextDrawable().GetJustification());
    if (HasBorder())
    {
        ioItem.SetBorderOn(true);
        // The border of a selected item falls back to the active text colour. The declared hover
        // colour counts only if the active border colour is declared as well; otherwise hovering
        // shows the active colour at the highlight alpha.
        const bool ownActive = !IsUnset(mAttributes.mBorderActiveColour);
        const juce::Colour active =
            ownActive ? mAttributes.mBorderActiveColour : mAttributes.mTextActiveColour;
        const juce::Colour hover = ownActive && !IsUnset(mAttributes.mBorderHoverColour)
                                       ? mAttributes.mBorderHoverColour
                                       : WithHighlightAlpha(active);
        ioItem.SetToggleBorderColours(std::as_const(*this).GetBorder().GetColour(), active, hover);
    }
    // Each item owns its copies, but their parent drawable is the column, as for the patterns they
    // were copied from.
    for (const auto& decoration : mItemDecorations)
        if (std::unique_ptr<IDrawable> copy = CopyDecoration(*decoration))
        {
            copy->SetParentDrawable(this);
            ioItem.AddOwnedDrawable(std::move(copy));
        }
    if (!mItemDecorations.empty())
        ioItem.LayoutChildren();
}

bool SimpleFilledComponent::HasBorder() const
{
    // A border that is switched on with a thickness of 0 counts as no border.
    return GetBorderOn() && GetBorder().GetThickness() > 0.0f;
}

juce::Colour SimpleFilledComponent::WithHighlightAlpha(juce::Colour inColour) const
{
    // The alpha is clamped to 0..1 and mapped to 0..255, so 0.6 gives 153 and a declared 2 gives
    // 255. The cast to uint8 also selects the JUCE overload that takes the byte and not the
    // fraction.
    const float alpha = std::clamp(mAttributes.mHighlightAlpha, 0.0f, 1.0f);
    return inColour.withAlpha(static_cast<juce::uint8>(juce::roundToInt(alpha * 255.0f)));
}

// Shared by the items and by the title buttons that UpdateTitle makes, which is why it takes a
// plain Button. It reads the scale afresh, so border and corners match the scale at the time of
// the call.
void SimpleFilledComponent::ApplyItemColours(Button& ioItem)
{
    const juce::Colour text = std::as_const(*this).GetTextDrawable().GetTextColour();
    ioItem.SetTextColour(text.getARGB());
    ioItem.SetToggleColour(mAttributes.mItemActiveColour);
    ioItem.SetInactiveColour(mAttributes.mItemBackgroundColour);
    ioItem.SetDisabledColour(mAttributes.mItemDisableColour.getARGB());
    ioItem.SetToggleBorderColours(std::as_const(*this).GetBorder().GetColour(),
                                  mAttributes.mBorderActiveColour, mAttributes.mBorderHoverColour);
    ioItem.GetBorder().SetThickness(GetScaleFactor() *
                                    static_cast<float>(mAttributes.mItemBorderThickness));
    ioItem.SetHoverColour(mAttributes.mItemHoverColour);
    ioItem.SetToggleTextColours(text, mAttributes.mTextActiveColour, mAttributes.mTextHoverColour);
    ADrawable& disabled = ioItem.GetDisabledDrawable();
    disabled.GetTextDrawable().SetTextColour(
        std::as_const(GetDisabledDrawable()).GetTextDrawable().GetTextColour());
    // This is how clicks and focus changes of items and title buttons reach the column. The
    // counterparts are the RemoveListener calls in the destructor and in DropStaleChildren.
    ioItem.AddListener(this);
    ioItem.SetRoundedCorners(std::as_const(*this).GetRoundedCorners());
    ioItem.SetCornerSize(GetScaleFactor() * static_cast<float>(mAttributes.mItemRoundedCornersSize));
    ioItem.SetTextDisplay(std::as_const(*this).GetTextDisplay());
    disabled.SetBackgroundColour(mAttributes.mItemBackgroundDisableColour);
    disabled.SetBorderColour(mAttributes.mItemBorderDisableColour);
}

void SimpleFilledComponent::SetItemName(size_t inIndex, const std::string& inName)
{
    // The index may be anywhere in the pool, also beyond the shown count; outside the pool the
    // call throws and changes nothing.
    if (inIndex >= mItems.size())
        throw std::out_of_range("SmartFilledComponent: index out of range");
    EditableButton& item = *mItems[inIndex];
    item.SetText(inName);
    item.SetAccessibilityTexts(inName + mNavigationHint, "", "", false);
    // Only the item that carries the "add" name can be typed into. The flag is set again at each
    // naming, because a slot can be an ordinary item in one list and the "add" item in the next.
    item.SetEditable(inName == GetAddItemName());
    item.UpdateIconLayout();
    // Last, since the refresh looks up the selection, the picture and the title by the text that
    // was just set.
    UpdateItem(inIndex);
}

void SimpleFilledComponent::SetAccessibilityTitleEnd(const std::string& inText)
{
    // The ending is stored so that SetItemName can append it to names set later. Items that
    // already have a name are renamed now, and unnamed ones are passed over so that the hint is
    // not read out alone.
    mNavigationHint = inText;
    for (const auto& item : mItems)
        if (!item->GetText().empty())
            item->SetAccessibilityTexts(item->GetText() + mNavigationHint, "", "", false);
}

// Brings one item in line with its name: selection, visibility, colours, picture, title and place
// in the accessibility layer. It has to be called again whenever one of these inputs changes, as
// ClearSelection and SetHideDisabledItems do.
void SimpleFilledComponent::UpdateItem(size_t inIndex)
{
    if (inIndex >= mItems.size())
        throw std::out_of_range("SmartFilledComponent: index out of range");
    mUpdatingItem = true;
    EditableButton& item = *mItems[inIndex];
    const std::string name = item.GetText();
    // Asked by name, not from this item's own toggle, so two items with the same name end up in
    // the same state. The "add" name and the last element's name are left out of GetSelectedItems,
    // so this lookup finds them unselected.
    bool selected = IsItemSelected(name);
    const bool available = IsItemMatching(name);
    const bool inUse = inIndex < mShownCount;
    const juce::Colour text = std::as_const(*this).GetTextDrawable().GetTextColour();
    switch (mAttributes.mNotMatching)
    {
    case kShow:
        item.setVisible(inUse);
        item.SetToggleState(selected);
        item.SetInactiveColour(GetItemBackgroundColour(inIndex, selected));
        break;
    // A name that does not match is hidden and also switched off, so it drops out of the selection
    // instead of staying selected out of sight.
    case kHide:
        item.setVisible(inUse && available);
        selected = selected && available;
        item.SetToggleState(selected);
        break;
    default:
        item.setVisible(inUse);
        item.SetToggleState(selected);
        // Only a name that neither matches nor is selected is dimmed.
        item.SetInactiveTextColour(!available && !selected ? text.withAlpha(kObscuredTextAlpha)
                                                           : text);
        // A selected name stays enabled even when it no longer matches; otherwise the user could
        // not click it off again.
        item.setEnabled(available || selected);
        item.SetInactiveColour(GetItemBackgroundColour(inIndex, selected));
        break;
    }
    // The wish to see only selected items overrides the result of the switch, except in kShow,
    // where it has no effect. Slots beyond the shown count are left out so that they stay hidden.
    if (mAttributes.mNotMatching != kShow && inUse)
    {
        if (mHideUnselected && !item.GetToggleState())
            item.setVisible(false);
        else if (mAttributes.mNotMatching == kObscure)
            item.setVisible(true);
    }
    // A resized element shows its picture in place of its text.
    item.SetTextDisplay(!mAttributes.mElementResize);
    if (mAttributes.mElementResize)
    {
        PlaceElement(inIndex);
        const std::string image = GetItemImagePath(name, false, true);
        if (!image.empty())
            item.SetImage("bg-image", image);
        else
        {
            // A name without a picture shows none, not the one of the name it showed before.
            item.RemoveImage("bg-image");
            item.RemoveImage("bg-image-hover");
        }
    }
    if (mAttributes.mDisplayTitleOutOfElement)
        UpdateTitle(item, selected, available);
    // Called after the standard look is complete, so whatever it changes on the item is not
    // overwritten by this refresh.
    CustomiseItem(item, name, selected, available);
    item.repaint();
    // With Tab navigation the items themselves are in the column's layer, right after it.
    if (AccessibilityLayer* layer = GetAccessibilityLayer(); layer != nullptr && !mArrowKeyNavigation)
    {
        const auto& held = layer->GetComponents();
        if (std::find(held.begin(), held.end(), &item) == held.end())
        {
            const auto column = std::find(held.begin(), held.end(), this);
            // The insertion point is the column's place plus a running offset that grows with each
            // accepted item, so items follow the column in the order of their first refresh. An
            // item already in the layer is not added again.
            const int32_t at = column != held.end() ? static_cast<int32_t>(column - held.begin()) : -1;
            if (layer->AddComponent(&item, at + mAccessibilityPosition))
                ++mAccessibilityPosition;
        }
    }
    mUpdatingItem = false;
}

// ---- titles beside the items --------------------------------------------------------------------

std::string SimpleFilledComponent::TitleName(const std::string& inItemText) const
{
    // The word between the blanks is also what onSmartComponentClicked looks for to tell a title
    // button from other buttons. The two texts have to change together.
    return getName().toStdString() + " title " + inItemText;
}

std::string SimpleFilledComponent::ZoomName(const std::string& inItemText) const
{
    return getName().toStdString() + " subtypes filter zoomable " + inItemText;
}

DeclarativeUI::SmartComponent* SimpleFilledComponent::FindTitle(const std::string& inItemText)
{
    // Hidden pool slots are left out, because they still carry the names of an earlier, longer
    // list.
    for (size_t i = 0; i < mItems.size() && i < mShownCount; ++i)
        if (mItems[i]->GetText() == inItemText)
            return mItems[i]->GetChild(TitleName(inItemText), false);
    return nullptr;
}

// Called by DropStaleChildren for a child that is about to be removed, while it is still alive and
// still attached. There is nothing to release here.
void SimpleFilledComponent::ReleaseStaleChild(DeclarativeUI::SmartComponent&) {}

// An item that was renamed still holds the title of its former name. Children whose names fit
// neither the title nor the zoom name of the present text are removed.
void SimpleFilledComponent::DropStaleChildren(EditableButton& ioItem)
{
    const std::string title = TitleName(ioItem.GetText());
    const std::string zoom = ZoomName(ioItem.GetText());
    // Collected first and removed afterwards, because removing during the index loop would shift
    // the children and skip some.
    std::vector<DeclarativeUI::SmartComponent*> stale;
    for (size_t i = 0; i < ioItem.GetChildCount(); ++i)
        if (DeclarativeUI::SmartComponent* child = ioItem.GetChildAt(i);
            child != nullptr && child->getName().toStdString() != title &&
            child->getName().toStdString() != zoom)
            stale.push_back(child);
    for (DeclarativeUI::SmartComponent* child : stale)
    {
        ReleaseStaleChild(*child);
        child->RemoveListener(this);
        ioItem.RemoveChild(child);
    }
}

void SimpleFilledComponent::UpdateTitle(EditableButton& ioItem, bool inSelected, bool inAvailable)
{
    // Before the lookup, so that a reused slot does not show the old title beside the new one.
    DropStaleChildren(ioItem);
    const std::string& text = ioItem.GetText();
    const std::string name = TitleName(text);
    DeclarativeUI::SmartComponent* title = ioItem.GetChild(name, false);
    // Titles are placed by "title-bounds": without its four numbers there are none.
    if (title == nullptr && mTitleBounds.size() == 4)
    {
        juce::Font font = GetTextDrawable().GetFont();
        // The font is a copy, so the ratio changes the title's size and leaves the column's own
        // font as it is.
        font.setHeight(font.getHeight() * mAttributes.mTitleFontSizeRatio);
        std::unique_ptr<DeclarativeUI::SmartComponent> made;
        if (mAttributes.mIsTitleButton)
        {
            auto button = std::make_unique<Button>(name, true);
            button->SetParentDrawable(this);
            Button::ToggleAttributes toggle;
            toggle.mHoverActive = mAttributes.mHoverActiveColour;
            button->SetToggleAttributes(toggle);
            // Also registers the column as listener, which is what brings clicks on a title button
            // to onSmartComponentClicked.
            ApplyItemColours(*button);
            const juce::Colour border = mAttributes.mBorderActiveColour;
            // Replaces the border colours just set by ApplyItemColours. Hovering shows the active
            // border colour at alpha 153 of 255, that is 0.6, whatever highlight alpha is
            // declared.
            button->SetToggleBorderColours(std::as_const(*this).GetBorder().GetColour(), border,
                                           border.withAlpha(static_cast<juce::uint8>(153)));
            button->GetBorder().SetThickness(
                HasBorder() ? std::max(std::as_const(*this).GetBorder().GetThickness(), 0.1f) : 0.0f);
            made = std::move(button);
        }
        else
        {
            made = std::make_unique<DeclarativeUI::SmartComponent>(name);
            // A plain title lets the mouse through, so it never takes a click from what lies under
            // it.
            made->setInterceptsMouseClicks(false, false);
            made->SetParentDrawable(this);
        }
        made->GetTextDrawable().SetJustification(mAttributes.mTitleJustification);
        made->SetFont(font, true);
        made->SetBorderOn(true);
        // The pointer is kept before release gives the title to the item. A JUCE component has one
        // parent at a time, so the addAndMakeVisible that follows decides that this is the column.
        title = made.get();
        ioItem.AddChild(made.release());
        // Beside the item: a child of the column in the toolkit, recorded by the item.
        addAndMakeVisible(title);
        PlaceTitle(ioItem);
    }
    if (title == nullptr)
        return;
    // A title button repeats the state of its item, since a click on either one selects the same
    // name.
    if (auto* button = dynamic_cast<Button*>(title); button != nullptr && mAttributes.mIsTitleButton)
        button->SetToggleState(inSelected);
    title->SetText(text);
    title->GetTextDrawable().SetTextColour(
        inSelected ? mAttributes.mTextActiveColour
                   : std::as_const(*this).GetTextDrawable().GetTextColour());
    title->setEnabled(ioItem.isEnabled() && isEnabled());
    title->setVisible(inAvailable);
}

// The title is a sibling of the item, so its bounds are the item's position plus the scaled
// "title-bounds". It must run after the item has its final place.
void SimpleFilledComponent::PlaceTitle(EditableButton& ioItem)
{
    const EditableButton& inItem = ioItem;
    DeclarativeUI::SmartComponent* title =
        ioItem.GetChildCount() > 0 ? ioItem.GetChild(TitleName(ioItem.GetText()), false) : nullptr;
    if (title == nullptr || mTitleBounds.size() != 4)
        return;
    const float scale = GetScaleFactor();
    // A title button is as wide as its text plus 20 and ignores the declared width: a text of 52
    // gives 72. A plain title uses the third number of the bounds.
    const int32_t width = mAttributes.mIsTitleButton
                              ? TextWidth(title->GetTextDrawable().GetFont(), inItem.GetText()) + 20
                              : Scaled(mTitleBounds[2], scale);
    title->setBounds(inItem.getX() + Scaled(mTitleBounds[0], scale),
                     inItem.getY() + Scaled(mTitleBounds[1], scale), width,
                     Scaled(mTitleBounds[3], scale));
}

void SimpleFilledComponent::CustomiseItem(EditableButton&, const std::string&, bool, bool) {}

juce::Colour SimpleFilledComponent::GetItemBackgroundColour(size_t, bool inSelected) const
{
    // The background marks a selection only in kObscure. In kShow this gives the ordinary
    // background for selected items too, and their active colour is left to the toggle colours.
    if (mAttributes.mNotMatching == kObscure && inSelected)
        return mAttributes.mItemActiveColour;
    return mAttributes.mItemBackgroundColour;
}

std::string SimpleFilledComponent::GetItemImagePath(const std::string& inName, bool inHover,
                                                    bool inUseDefault)
{
    // The key holds the name and both flags, because the same name can have different answers:
    // "Piano" allows the default picture, "Piano_hover_own" is the hover picture without it. A
    // file that appears after the first question is not noticed while the entry stands.
    const std::string key = inName + (inHover ? "_hover" : "") + (inUseDefault ? "" : "_own");
    if (const auto found = mImageCache.find(key); found != mImageCache.end())
        return found->second;
    std::string path;
    // A name is pasted into a path: only a single file-name component names an image.
    if (!mAttributes.mImagePath.empty() && IsSingleFileNameComponent(inName))
    {
        // The pieces are joined without a separator, so the declared image path must end with a
        // slash: "img/" and "Piano" of type "png" become "img/Piano.png", or "img/hover/Piano.png"
        // for hovering.
        const std::string folder = mAttributes.mImagePath + (inHover ? "hover/" : "");
        std::string full;
        TalveskImageManager& images = *TalveskImageManager::GetInstance();
        if (images.FindImageFile(folder + inName + "." + mAttributes.mImageType, full, false,
                                 false))
            path = full;
        else if (inUseDefault && images.FindImageFile(folder + "default." + mAttributes.mImageType,
                                                      full, false, false))
            path = full;
    }
    // Misses are kept too: the file system is asked once per name.
    mImageCache.emplace(key, path);
    return path;
}

// ---- names and selection ----------------------------------------------------------------------

void SimpleFilledComponent::SetItems(const std::vector<std::string>& inNames, bool inRecordChanges,
                                     bool inClearRecorded)
{
    // Works on a copy because the last element is appended to it. That element is thus always the
    // last shown item, which is how the click handler and the flow layout recognise it.
    std::vector<std::string> names = inNames;
    if (mAttributes.mLastElement)
        names.push_back(mAttributes.mLastElementName);
    // The slots must exist before they are named; SetItemName throws for an index outside the
    // pool.
    SetItemCount(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        SetItemName(i, names[i]);
    UpdateListenersColour();
    LayoutChildren();
    mRecordChanges = inRecordChanges;
    if (inClearRecorded)
        mRecordedChanges.clear();
    // The selected names that are shown.
    DeclarativeUI::SignalSlotEntry entry;
    // The signal is found by name and may be absent or of another kind. The type is compared first
    // because any_cast to the wrong pointer type would throw.
    if (GetSignal(std::string(FilterColumnVocabulary::kComponentChangedSignalName), entry) &&
        entry.mType == DeclarativeUI::kKindOf<void(const std::string&)>)
    {
        // Selected names whose items are hidden are left out of this message, though
        // GetSelectedItems still returns them.
        const std::set<std::string> visible = GetVisibleNames();
        std::vector<std::string> shown;
        for (const std::string& name : GetSelectedItems())
            if (visible.count(name) != 0)
                shown.push_back(name);
        (*boost::any_cast<DeclarativeUI::Signal<void(const std::string&)>*>(entry.mValue))(
            Join(shown));
    }
    // A column scrolled in a viewport gives it its new size.
    if (auto* viewport =
            dynamic_cast<Widgets::ZoomableComponent*>(findParentComponentOfClass<DeclarativeUI::SmartComponent>());
        viewport != nullptr && viewport->isVisible() && viewport->isShowing())
        viewport->LayoutChildren();
}

std::vector<std::string> SimpleFilledComponent::GetSelectedItems() const
{
    // The set makes the result sorted and free of duplicates. IsItemSelected relies on that order
    // for its binary search, so a change of container here would break it.
    std::set<std::string> names;
    for (const auto& item : mItems)
        if (item->GetToggleState())
        {
            const std::string& text = item->GetText();
            if (text != GetAddItemName() && text != mAttributes.mLastElementName)
                names.insert(text);
        }
    return {names.begin(), names.end()};
}

std::set<std::string> SimpleFilledComponent::GetVisibleNames() const
{
    std::set<std::string> names;
    // Looks at the item's own visible flag, which JUCE keeps apart from being on screen: the names
    // are also returned while a parent of the column is hidden.
    for (const auto& item : mItems)
        if (item->isVisible())
        {
            const std::string& text = item->GetText();
            if (text != GetAddItemName() && text != mAttributes.mLastElementName)
                names.insert(text);
        }
    return names;
}

// Returns the texts of the whole pool in slot order, including hidden slots, the "add" item and
// the last element. Use GetVisibleNames where only real, visible names are wanted.
std::vector<std::string> SimpleFilledComponent::GetItems() const
{
    std::vector<std::string> names;
    for (const auto& item : mItems)
        names.push_back(item->GetText());
    return names;
}

bool SimpleFilledComponent::IsItemMatching(const std::string&) const
{
    // Here every name matches, so kHide and kObscure by themselves neither hide nor dim an item.
    return true;
}

bool SimpleFilledComponent::IsItemSelected(const std::string& inName) const
{
    const std::vector<std::string> selected = GetSelectedItems();
    return std::binary_search(selected.begin(), selected.end(), inName);
}

bool SimpleFilledComponent::IsItemDisabled(const std::string& inName) const
{
    // The first item with the name decides. It counts as disabled when its parent is disabled too,
    // and an unknown name counts as not disabled.
    for (const auto& item : mItems)
        if (item->GetText() == inName)
            return !item->isEnabled() || (item->getParentComponent() != nullptr &&
                                          !item->getParentComponent()->isEnabled());
    return false;
}

void SimpleFilledComponent::SetSelectedNames(const std::vector<std::string>& inNames, bool inNotify)
{
    // Replaces the selection: items not named are switched off, and names without an item are
    // ignored. The signal carries what the items then show, not the list that was passed in.
    const std::set<std::string> wanted(inNames.begin(), inNames.end());
    for (const auto& item : mItems)
    {
        item->SetToggleState(wanted.count(item->GetText()) != 0);
        item->repaint();
    }
    if (inNotify && !mItems.empty())
        mSelectedNames(Join(GetSelectedItems()));
}

// Reports a change of selection and does not set the item's toggle. On a click the button already
// has its new state, and the caller passes that state in.
void SimpleFilledComponent::SetItemSelected(bool inSelected, const std::string& inName, bool,
                                            bool inNotify)
{
    if (inName.empty() || inName == GetAddItemName())
        return;
    if (mRecordChanges)
    {
        // One entry per name is kept, in the order of the first change and with the latest state:
        // A on, B on, A off gives (A, off), (B, on).
        const auto found =
            std::find_if(mRecordedChanges.begin(), mRecordedChanges.end(),
                         [&](const auto& inEntry) { return inEntry.first == inName; });
        if (found != mRecordedChanges.end())
            found->second = inSelected;
        else
            mRecordedChanges.emplace_back(inName, inSelected);
    }
    if (inNotify)
        mAddOrRemoveNames(inName, inSelected ? 1 : 0);
    // Sent whatever inNotify says; that flag governs only the single-name signal before it.
    mSelectedNames(Join(GetSelectedItems()));
}

void SimpleFilledComponent::SelectItems(const std::vector<std::string>& inNames, bool inCommandDown,
                                        bool inNotify)
{
    // The names are reported one at a time, so three names send the selected-names signal three
    // times.
    for (const std::string& name : inNames)
        SetItemSelected(true, name, inCommandDown, inNotify);
}

void SimpleFilledComponent::ClearSelection(bool)
{
    // The toggles are cleared first, because UpdateItem asks them through IsItemSelected. No
    // selected-names signal is sent, and the argument makes no difference here.
    SetSelectedNames({}, false);
    for (size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        UpdateItem(i);
}

// Keeps the "add" item at the end of the list after a name was entered. With {"Bass", add}, typing
// "Lead" into the last slot gives {"Bass", "Lead"}, and a new "add" item is appended. Typing
// "Bass" gives {"Bass", "Bass"}, and the duplicate at the end is turned back into the "add" item.
void SimpleFilledComponent::AddItem(const std::string& inName)
{
    std::vector<std::string> texts;
    for (const auto& item : mItems)
    {
        texts.push_back(item->GetText());
        if (item->GetText() == inName)
            item->SetToggleState(true);
    }
    if (texts.empty())
        texts.push_back(GetAddItemName());
    else if (texts.back() != GetAddItemName())
    {
        // The search stops before the last text, which is the entry just typed; otherwise it would
        // find itself and always look like a duplicate.
        if (std::find(texts.begin(), texts.end() - 1, inName) != texts.end() - 1)
            texts.back() = GetAddItemName();
        else
            texts.push_back(GetAddItemName());
    }
    SetItems(texts, false, true);
    // After SetItems, so that a receiver already finds the new name in the column.
    mAddOrRemoveNames(inName, 1);
}

// ---- colours ----------------------------------------------------------------------------------

void SimpleFilledComponent::SetTextColorActive(const std::string& inText)
{
    // The colour is stored in the attributes, so items created later get it too, and the loop
    // below brings the existing ones up to date.
    const juce::Colour colour = ParseHexColour(inText);
    mAttributes.mTextActiveColour = colour;
    mAttributes.mTitleTextSelectedColour = colour;
    const bool border = HasBorder();
    // A declared active border colour is kept; only an undeclared one follows the new text colour.
    const juce::Colour active = IsUnset(mAttributes.mBorderActiveColour)
                                    ? colour
                                    : mAttributes.mBorderActiveColour;
    for (const auto& item : mItems)
    {
        item->SetToggleTextColours(item->GetInactiveTextColour(), colour,
                                   mAttributes.mTextHoverColour);
        // Setting the colours does not depend on the present state, so the matching one is applied
        // here at once instead of at the next toggle.
        item->ApplyToggleTextColours(item->GetToggleState());
        if (border)
            item->SetToggleBorderColours(std::as_const(*this).GetBorder().GetColour(), active,
                                         WithHighlightAlpha(active));
    }
    UpdateListenersColour();
    repaint();
}

void SimpleFilledComponent::UpdateListenersColour()
{
    juce::Colour colour;
    // Listeners get one colour that tells whether anything is selected. Each case prefers its
    // title colour and falls back to the column's normal or active text colour when that is unset.
    if (GetSelectedItems().empty())
        colour = IsUnset(mAttributes.mTitleTextColour) ? std::as_const(*this).GetTextDrawable().GetTextColour()
                                                       : mAttributes.mTitleTextColour;
    else
        colour = IsUnset(mAttributes.mTitleTextSelectedColour)
                     ? mAttributes.mTextActiveColour
                     : mAttributes.mTitleTextSelectedColour;
    mUpdateListenersColor(HexColour(colour));
}

void SimpleFilledComponent::SetItemInputRestriction(const std::string& inAllowedCharacters)
{
    // Stored as well as applied, because ConfigureItem hands the restriction to items created
    // later.
    mInputMaxLength = kItemInputMaxLength;
    mInputAllowedCharacters = inAllowedCharacters;
    for (const auto& item : mItems)
        item->SetInputRestriction(mInputMaxLength, mInputAllowedCharacters);
}

void SimpleFilledComponent::SetHideDisabledItems(bool inHide)
{
    mHideUnselected = inHide;
    for (size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        UpdateItem(i);
    // The visibility of items has just changed, so the rows and the column's height are worked out
    // again.
    UpdateSize();
    repaint();
}

// ---- clicks, keys and focus -------------------------------------------------------------------

void SimpleFilledComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                                    const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("SimpleFilledComponent click",
                     [&]
                     {
                         // The last element is recognised by its position, not by its name. It
                         // sends its own signal and returns, so it never enters the selection.
                         if (mAttributes.mLastElement && mShownCount > 0 &&
                             &inSource == mItems[mShownCount - 1].get())
                         {
                             mLastAdditionalElementClicked();
                             return;
                         }
                         // The command key counts only when both the switch and the attribute
                         // allow it; otherwise the click is passed on as an ordinary one.
                         const bool command = mCommandClickEnabled &&
                                              mAttributes.mMultipleSelectionUsingCommand &&
                                              inEvent.mods.isCommandDown();
                         const std::string titleMark = getName().toStdString() + " title ";
                         // Title buttons are plain buttons whose name contains the title mark.
                         // Editable items are ruled out here and handled by the next branch, so
                         // that one click is not reported twice.
                         if (auto* title = dynamic_cast<Button*>(&inSource);
                             title != nullptr && dynamic_cast<EditableButton*>(&inSource) == nullptr &&
                             inSource.getName().toStdString().find(titleMark) != std::string::npos)
                             SetItemSelected(title->GetToggleState(), title->GetText(), command, true);
                         if (auto* item = dynamic_cast<EditableButton*>(&inSource))
                             SetItemSelected(item->GetToggleState(), item->GetText(), command,
                                             true);
                     });
}

void SimpleFilledComponent::OnFocusGained(DeclarativeUI::SmartComponent& inSource)
{
    // Follows focus however it was gained, so that the next arrow key starts from the item that
    // really has it.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == &inSource)
            mFocusedIndex = i;
}

void SimpleFilledComponent::OnFocusLost(DeclarativeUI::SmartComponent& inSource)
{
    // With arrow keys only the item in use accepts focus: MoveFocus and MoveKeyboardIndex switch
    // this on, and it is taken back here. Otherwise Tab would stop at every item visited before.
    if (mArrowKeyNavigation)
        inSource.setWantsKeyboardFocus(false);
}

void SimpleFilledComponent::OnDoubleClick(DeclarativeUI::SmartComponent&,
                                          const juce::MouseEvent& inEvent)
{
    // Passed on in the name of the column, so its listeners need not know the single items.
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener& inListener)
                    { inListener.OnDoubleClick(*this, inEvent); });
}

std::unique_ptr<juce::AccessibilityHandler> SimpleFilledComponent::createAccessibilityHandler()
{
    if (mArrowKeyNavigation)
        return std::make_unique<SimpleFilledComponentDefaultAH>(*this);
    return std::make_unique<SimpleFilledComponentIgnoredAH>(*this);
}

void SimpleFilledComponent::GrabFocus()
{
    grabKeyboardFocus();
}

// Enters the items from outside: forward lands on the first visible item, backward on the last.
// With nothing visible, focus and index stay as they are.
void SimpleFilledComponent::MoveKeyboardIndex(bool inForward)
{
    const size_t count = std::min(mShownCount, mItems.size());
    for (size_t step = 0; step < count; ++step)
    {
        const size_t index = inForward ? step : count - 1 - step;
        if (mItems[index]->isVisible())
        {
            mFocusedIndex = index;
            // Before the grab, because a JUCE component that does not want keyboard focus does not
            // take it for itself.
            mItems[index]->setWantsKeyboardFocus(true);
            mItems[index]->grabKeyboardFocus();
            return;
        }
    }
}

// Moves one step to the next item that is visible and enabled, without wrapping round. With items
// 0 to 3, item 2 disabled and item 3 hidden, a step forward from 1 runs to the end, finds nothing
// usable and goes back to 1.
void SimpleFilledComponent::MoveFocus(bool inForward)
{
    const size_t count = std::min(mShownCount, mItems.size());
    if (count == 0)
        return;
    const size_t entry = mFocusedIndex;
    size_t index = mFocusedIndex;
    while (true)
    {
        // Signed and wider than the index, so that a step back from 0 is seen as -1 and not as a
        // huge unsigned number.
        const int64_t candidate = static_cast<int64_t>(index) + (inForward ? 1 : -1);
        if (candidate < 0 || candidate >= static_cast<int64_t>(count))
            break;
        index = static_cast<size_t>(candidate);
        const EditableButton& item = *mItems[index];
        if (item.isVisible() && item.isEnabled())
            break;
    }
    const EditableButton& landed = *mItems[index];
    mFocusedIndex = landed.isVisible() && landed.isEnabled() ? index : entry;
    // The remembered index can lie beyond the shown count after the list became shorter, so it is
    // limited to the last shown item.
    EditableButton& item = *mItems[std::min(mFocusedIndex, count - 1)];
    item.setWantsKeyboardFocus(true);
    item.grabKeyboardFocus();
}

bool SimpleFilledComponent::keyPressed(const juce::KeyPress& inKey)
{
    if (!mArrowKeyNavigation)
        return SmartComponent::keyPressed(inKey);
    const juce::ModifierKeys mods = inKey.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = inKey.getKeyCode();
    // Focus is on an item inside the column, not on the column itself. Tab first brings it back to
    // the column and forgets the position; mConsumeTab decides whether the key also travels on.
    if (code == juce::KeyPress::tabKey && !hasKeyboardFocus(false))
    {
        GrabFocus();
        mFocusedIndex = 0;
        return mConsumeTab;
    }
    if ((code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey) && plain)
    {
        const size_t count = std::min(mShownCount, mItems.size());
        // The key counts as handled even with no items, so it does not go on to a parent.
        if (count == 0)
            return true;
        mFocusedIndex = code == juce::KeyPress::homeKey ? 0 : count - 1;
        mItems[mFocusedIndex]->setWantsKeyboardFocus(true);
        mItems[mFocusedIndex]->grabKeyboardFocus();
        return true;
    }
    const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
    const bool backward = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
    if ((forward || backward) && plain)
    {
        // With focus on the column itself an arrow enters the items, forward at the first and
        // backward at the last. With focus already on an item it moves on from there.
        if (hasKeyboardFocus(false))
            MoveKeyboardIndex(forward);
        else
            MoveFocus(forward);
        return true;
    }
    return SmartComponent::keyPressed(inKey);
}

void SimpleFilledComponent::SetHighlighted(size_t inIndex, bool inOn)
{
    // The index is not checked here; HighlightItem and ClearHighlight do that before they call.
    EditableButton& item = *mItems[inIndex];
    item.SetHovered(inOn);
    item.repaint();
    // As if the mouse came over the item, or left it.
    if (inOn)
        item.mouseEnter(MakeMouseEvent(item));
    else
        item.mouseExit(MakeMouseEvent(item));
}

void SimpleFilledComponent::HighlightItem(size_t inIndex)
{
    if (inIndex >= mItems.size())
        return;
    SetHighlighted(inIndex, true);
    // The same item highlighted twice stays on. The old index is checked against the pool before
    // its item is switched off.
    if (mHasHighlight && mHighlightedIndex != inIndex && mHighlightedIndex < mItems.size())
        SetHighlighted(mHighlightedIndex, false);
    mHighlightedIndex = inIndex;
    mHasHighlight = true;
    ScrollToItem(inIndex);
}

void SimpleFilledComponent::ClearHighlight()
{
    if (mHasHighlight && mHighlightedIndex < mItems.size())
        SetHighlighted(mHighlightedIndex, false);
    mHasHighlight = false;
}

void SimpleFilledComponent::ScrollToItem(size_t inIndex)
{
    // The viewport is found in InitAfterAllGUILoaded and stays null for a column that is not
    // inside one, in which case there is nothing to scroll.
    if (mViewport == nullptr || inIndex >= mItems.size())
        return;
    mViewport->AutoScroll(0, mItems[inIndex]->getY(), mItems[inIndex]->getHeight(), 10000);
}

// ---- layout -----------------------------------------------------------------------------------

float SimpleFilledComponent::Gap() const
{
    // At least one pixel, so neighbouring items never touch, not even with a padding of 0 or at a
    // very small scale.
    return std::max(1.0f, static_cast<float>(mAttributes.mPadding) * mScale);
}

void SimpleFilledComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // UpdateSize changes the column's bounds, and that can lead back here through the parent. The
    // flag cuts this loop short.
    if (!mReady || mRelayouting)
        return;
    // Refreshed first, because the layout methods below work with the stored scale.
    mScale = GetScaleFactor();
    const int32_t height =
        static_cast<int32_t>(static_cast<float>(mAttributes.mItemHeight) * mScale);
    for (const auto& item : mItems)
    {
        item->setSize(height, height);
        item->UpdateIconLayout();
    }
    UpdateSize();
    // After the items are placed, since the separators take their position from them.
    LayoutSeparators();
}

void SimpleFilledComponent::UpdateSize()
{
    mRelayouting = true;
    const float h = static_cast<float>(mAttributes.mItemHeight) * mScale;
    if (mAttributes.mAdaptToChildrenWidth)
    {
        mRowCount = 1;
        // In this mode the flow never wraps and returns the width it used, which becomes the
        // column's width. The parent is told the same bounds, so that its record agrees.
        const int32_t width = LayoutFlow();
        const juce::Rectangle<int> bounds(getX(), getY(), std::max(width, 0),
                                          std::max(static_cast<int32_t>(h), 0));
        if (auto* parent = findParentComponentOfClass<DeclarativeUI::SmartComponent>())
            parent->SetChildBounds(this, bounds.getX(), bounds.getY(), bounds.getWidth(),
                                   bounds.getHeight());
        setBounds(bounds);
    }
    else
    {
        mRowCount = static_cast<uint32_t>(
            mAttributes.mElementsByRow > 0 ? LayoutGrid(mAttributes.mElementsByRow) : LayoutFlow());
        // Example at scale 1 with 3 rows, item height 30 and padding 5: pad is 4 * 5 = 20 and the
        // height is 3 * 31 + 20 = 113. With bottom padding, pad becomes 2 * 20 + 15 = 55 and the
        // height 148. An empty column keeps about one pixel.
        int32_t pad = (static_cast<int32_t>(mRowCount) + 1) * mAttributes.mPadding;
        if (mAttributes.mBottomPadding)
            pad = 2 * pad + mAttributes.mItemHeight / 2;
        const int32_t height =
            mRowCount == 0
                ? static_cast<int32_t>(mScale)
                : static_cast<int32_t>(
                      static_cast<float>(
                          static_cast<int32_t>(mRowCount) * (mAttributes.mItemHeight + 1) + pad) *
                      mScale);
        setSize(getWidth(), height);
    }
    // The parent lays the column out again at the size it now has.
    SaveBoundsInParent();
    // Lowered only after the bounds are saved, so that a layout started by the parent is still
    // ignored. The signal follows once the column has its final size.
    mRelayouting = false;
    mReorganized();
}

// Places the items in equal cells and returns the number of rows used, which UpdateSize turns into
// the height.
int32_t SimpleFilledComponent::LayoutGrid(int32_t inColumns)
{
    if (inColumns <= 0)
        return 0;
    mRowRecord.clear();
    const float total = static_cast<float>(getWidth());
    float gap = Gap();
    // The cell is cut to whole pixels and the rest goes into the gaps, so the last column ends at
    // the right edge. With a width of 322, 3 columns and a gap of 10, the cell is 100 and the gap
    // grows to 11, giving columns at 0, 111 and 222.
    const int32_t cell = static_cast<int32_t>((total - static_cast<float>(inColumns - 1) * gap) /
                                              static_cast<float>(inColumns));
    if (inColumns > 1)
        gap = (total - static_cast<float>(inColumns * cell)) / static_cast<float>(inColumns - 1);
    const float h = static_cast<float>(mAttributes.mItemHeight) * mScale;
    // The page covers the row limit times the columns, counted from the first shown item: 2 rows
    // of 4 from item 3 show items 3 to 10, or fewer when the list ends earlier.
    const bool paging = mFirstShown != -1 && !mShowAll && mAttributes.mMaxRows > 0;
    const size_t begin = paging ? static_cast<size_t>(mFirstShown) : 0;
    const size_t end =
        paging ? std::min(mShownCount, static_cast<size_t>(mFirstShown) +
                                           static_cast<size_t>(mAttributes.mMaxRows * inColumns))
               : mShownCount;
    // A paged column shows exactly its range, also while it shows every row: the items a page
    // hid are placed again then.
    const bool paged = mFirstShown != -1;
    if (paged)
        for (size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
            mItems[i]->setVisible(i >= begin && i < end);
    // Counts placed items, not indices, so a hidden item leaves no hole in the grid.
    int32_t placed = 0;
    int32_t rows = 0;
    for (size_t i = begin; i < end && i < mItems.size(); ++i)
    {
        EditableButton& item = *mItems[i];
        if (!paging && !item.isVisible())
            continue;
        const int32_t column = placed % inColumns;
        const int32_t row = placed / inColumns;
        if (column == 0)
        {
            if (paging && rows >= mAttributes.mMaxRows)
                break;
            ++rows;
        }
        mRowRecord.push_back(inColumns);
        int32_t width = cell;
        if (mAttributes.mDynamicWidth)
        {
            const int32_t radius =
                mAttributes.mItemRoundedCornersSize > 0
                    ? static_cast<int32_t>(GetScaleFactor() *
                                           static_cast<float>(mAttributes.mItemRoundedCornersSize))
                    : 0;
            // The text plus the corner radius and 10 pixels, never more than the cell: the columns
            // stay aligned and only the right end of an item moves.
            width = std::min(
                radius + TextWidth(item.GetTextDrawable().GetFont(), item.GetLabelText()) + 10,
                cell);
            if (i + 1 == end && mSelectedLastItemWidth != 0 && item.GetToggleState())
                width = std::min(mSelectedLastItemWidth, cell);
        }
        item.setBounds(
            static_cast<int32_t>((static_cast<float>(cell) + gap) * static_cast<float>(column)),
            static_cast<int32_t>(static_cast<float>(row) * h + static_cast<float>(row) * gap),
            width, static_cast<int32_t>(h));
        // Must follow setBounds, because it takes the item's position as the origin of the cell.
        LayoutItem(i);
        ++placed;
    }
    mRowRecord.push_back(inColumns);
    return rows;
}

// Places items of different widths one after another and starts a new row when one no longer fits.
// The result has two meanings: the used width with "adapt to children width", otherwise the number
// of rows. It is 0 when nothing was placed.
int32_t SimpleFilledComponent::LayoutFlow()
{
    mRowRecord.clear();
    int32_t rows = 1;
    int32_t line = 0;
    int32_t x = 0;
    int32_t inRow = 0;
    const float h = static_cast<float>(mAttributes.mItemHeight) * mScale;
    const float gap = Gap();
    const float radius = GetScaleFactor() * static_cast<float>(mAttributes.mItemRoundedCornersSize);
    const float stroke = GetScaleFactor() * static_cast<float>(mAttributes.mItemBorderThickness);
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        EditableButton& item = *mItems[i];
        item.setSize(item.getWidth(), static_cast<int32_t>(h));
        // A slot without text has nothing to show and takes no room.
        if (item.GetLabelText().empty())
        {
            item.setVisible(false);
            continue;
        }
        if (!item.isVisible() && mAttributes.mNotMatching != kHide && i < mShownCount)
            item.setVisible(true);
        int32_t width =
            (mAttributes.mItemRoundedCornersSize > 0 ? static_cast<int32_t>(radius) : 0) +
            TextWidth(item.GetTextDrawable().GetFont(), item.GetLabelText()) + 10;
        // An icon beside the text takes its own width and a margin.
        if (const Button::IconAttributes& icon = item.GetIcon();
            icon.mW > 0.0f && !icon.mVertical && !icon.mText.empty())
            width += TextWidth(icon.mFont, icon.mText) + 18;
        // The "add" item does not become narrower than it already is.
        if (item.GetText() == GetAddItemName())
            width = std::max(width, item.getWidth());
        if (!item.isVisible())
            continue;
        // At least twice as wide as high, so that very short names still give an item of a usable
        // size.
        width = std::max(width, 2 * item.getHeight());
        const bool lastElement = mAttributes.mLastElement && i + 1 == mShownCount;
        // Room for the delete cross is added to the width of each item except the last element,
        // which cannot be deleted and loses its button.
        if (mAttributes.mCross)
        {
            if (lastElement)
                item.RemoveDeleteButton();
            else
                width += static_cast<int32_t>(30.0f * mScale);
        }
        // The gap after the item counts too: at x 220 in a column 300 wide with a gap of 10, an
        // item 70 wide just fits, and one of 71 moves to the next row.
        if (!mAttributes.mAdaptToChildrenWidth &&
            static_cast<float>(width + x) + gap > static_cast<float>(getWidth()))
        {
            ++rows;
            mRowRecord.push_back(inRow);
            ++line;
            x = 0;
            inRow = 0;
        }
        item.setBounds(x, static_cast<int32_t>((h + gap) * static_cast<float>(line)), width,
                       static_cast<int32_t>(h));
        // The text leaves room on the right for the delete cross.
        if (mAttributes.mCross && !lastElement)
        {
            TextDrawable& label = item.GetTextDrawable();
            label.SetBounds(label.GetBounds().withX(static_cast<float>(static_cast<int32_t>(-24.0f * mScale))));
        }
        item.SetCornerSize(radius);
        item.GetBorder().SetThickness(stroke);
        LayoutItem(i);
        x += width + static_cast<int32_t>(gap);
        ++inRow;
    }
    mRowRecord.push_back(inRow);
    if (rows == 1 && inRow == 0)
        return 0;
    return mAttributes.mAdaptToChildrenWidth ? x : rows;
}

void SimpleFilledComponent::LayoutSeparators()
{
    const int32_t perRow = mAttributes.mElementsByRow;
    if (!mAttributes.mSeparator || perRow == 0)
        return;
    // With "element-bounds" an item sits lower than its cell by the second number. It is taken off
    // again so that the line follows the cell and not the picture.
    const int32_t offset =
        mAttributes.mElementResize && mElementBounds.size() == 4
            ? static_cast<int32_t>(static_cast<float>(mElementBounds[1]) * mScale)
            : 0;
    const int32_t thickness = std::max(1, static_cast<int32_t>(2.0f * mScale));
    std::vector<EditableButton*> visible;
    for (const auto& item : mItems)
        if (item->isVisible())
            visible.push_back(item.get());
    for (size_t k = 1; k <= mSeparators.size(); ++k)
    {
        DeclarativeUI::SmartComponent& separator = *mSeparators[k - 1];
        // Counted among the visible items, because the grid closes up hidden ones. With 3 per row,
        // separator 1 lies above visible item 3 and separator 2 above item 6; with only 6 items
        // the second has no row below it and is hidden.
        const size_t first = k * static_cast<size_t>(perRow);
        if (first < visible.size())
        {
            separator.setBounds(0, visible[first]->getY() - thickness - offset, getWidth(),
                                thickness);
            separator.setVisible(true);
        }
        else
            separator.setVisible(false);
    }
}

void SimpleFilledComponent::PlaceElement(size_t inIndex)
{
    if (mElementBounds.size() != 4 || inIndex >= mItems.size())
        return;
    EditableButton& item = *mItems[inIndex];
    // Measured from the recorded cell, not from where the item is now. UpdateItem calls this
    // repeatedly, and an offset of 10 would otherwise move the item from 110 to 120 and on. Before
    // the first layout only the present position is known.
    const juce::Point<int> cell =
        inIndex < mCellOrigins.size() ? mCellOrigins[inIndex] : item.getPosition();
    item.setBounds(cell.x + Scaled(mElementBounds[0], mScale), cell.y + Scaled(mElementBounds[1], mScale),
                   Scaled(mElementBounds[2], mScale), Scaled(mElementBounds[3], mScale));
}

// Finishes an item that the grid or the flow has just placed. Its position at this moment is the
// cell's origin, so calling it for an item already shifted inside its cell would record the wrong
// point.
void SimpleFilledComponent::LayoutItem(size_t inIndex)
{
    if (inIndex >= mItems.size())
        return;
    EditableButton& item = *mItems[inIndex];
    if (mCellOrigins.size() < mItems.size())
        mCellOrigins.resize(mItems.size());
    mCellOrigins[inIndex] = item.getPosition();
    if (mAttributes.mElementResize && mElementBounds.size() == 4)
    {
        PlaceElement(inIndex);
        item.SetCornerSize(GetScaleFactor() * 200.0f);
        item.GetBorder().SetThickness(
            HasBorder() ? std::max(std::as_const(*this).GetBorder().GetThickness(), 0.1f) : 0.0f);
        item.SetBorderOffset(std::as_const(*this).GetBorderOffset());
    }
    // After PlaceElement, because the title is placed from the item's final position.
    if (mAttributes.mDisplayTitleOutOfElement)
        PlaceTitle(item);
}

// Moves the page start by one less than a row, so one item stays in sight as a landmark. With 4
// per row and 10 items the start goes 0, 3, 6 and stops there, since 10 - 4 = 6 still fills the
// row. It does nothing without paging or while everything is shown.
void SimpleFilledComponent::Scroll(bool inForward)
{
    if (mFirstShown == -1 || mShowAll)
        return;
    const int32_t n = mAttributes.mElementsByRow;
    const int32_t m = static_cast<int32_t>(mShownCount);
    mFirstShown = inForward ? std::min(mFirstShown + n - 1, std::max(m - n, 0))
                            : std::max(mFirstShown - (n - 1), 0);
    EmitInt(mDisablePrevious, mFirstShown == 0);
    EmitInt(mDisableNext, mFirstShown == m - n);
}

// The tag name given here is what a description uses to ask for this column. The result is false
// when the batch was not accepted.
bool RegisterSimpleFilledWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"simplefilledcomponent", {}, 0, &SimpleFilledComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
