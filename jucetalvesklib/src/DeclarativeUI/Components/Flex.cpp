/*
 * Arranges child components with a juce::FlexBox and, if asked, fits its own length to them, at
 * once or by a timer-driven animation. UpdateLayout is the centre: removed children, visibility
 * changes and listener callbacks lead there, and it turns the children's records into flex items,
 * runs JUCE's layout and compares the content's length with the current size. It returns at once
 * before InitAfterAllGUILoaded, during a layout and during an animation, so the listener callbacks
 * stop the animation first. Settings come from XML through InitFlexFromXML or through the
 * attribute table.
 */
#include "jucetalvesklib/src/DeclarativeUI/Components/Flex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ComponentSignalSlotNames.h"
#include "constants/EasingNames.h"
#include "constants/FlexLayoutVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/Utils/Easing.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Directions are 0 row, 1 reversed row, 2 column and 3 reversed column; wraps are 0 none, 1 wrap
// and 2 reversed wrap. This is the order of the JUCE enums to which UpdateLayout casts the codes.
struct GrowthRow
{
    int32_t mDirection;
    int32_t mWrap;
    // Read for unwrapped content: true when the last item marks the far end, false when the first
    // one does, as in a reversed row.
    bool mGrowFromLastItem;
    bool mVerticalGrowth;
};

// Which end of the content grows and along which axis, per (direction, wrap).
constexpr std::array<GrowthRow, 12> kGrowth = {{
    {0, 0, true, false},
    {0, 1, true, true},
    {0, 2, false, true},
    {2, 0, true, true},
    {2, 1, true, false},
    {2, 2, false, false},
    {1, 0, false, false},
    {1, 1, true, false},
    {1, 2, false, true},
    {3, 0, false, true},
    {3, 1, true, false},
    {3, 2, false, false},
}};

uint32_t SteadyMilliseconds()
{
    return juce::Time::getMillisecondCounter();
}

using Attribute = rapidxml::xml_attribute<char>;

std::string ValueOf(const Attribute* inAttribute)
{
    return std::string(inAttribute->value(), inAttribute->value_size());
}

// Through the registry: a signal made on this request has no connection yet, so emitting it is
// the same as emitting only the signals that exist.
void EmitSize(Signals& ioOwner, std::string_view inName, int32_t inValue)
{
    SignalSlotEntry entry;
    // A missing signal, or one with another signature, is passed over; the type is checked because
    // any_cast throws on a mismatch.
    if (ioOwner.GetSignal(std::string(inName), entry) && entry.mType == e_void_int)
        (*boost::any_cast<Signal<void(int)>*>(entry.mValue))(inValue);
}

template <std::size_t N> using KeywordTable = Constants::FixedMap<std::string_view, int32_t, N>;

// The number inTable gives the keyword inValue of the attribute inName; an unknown keyword
// stops the build.
template <std::size_t N>
int32_t KeywordCode(const KeywordTable<N>& inTable, std::string_view inName,
                    const std::string& inValue)
{
    const int32_t* code = inTable.Find(inValue);
    if (code == nullptr)
        THROW_EXCEPTION(inName << ": '" << inValue << "' doesn't exist.");
    return *code;
}

// A keyword row reads the element's keyword, inDefault when left out.
template <std::size_t N>
MemberRow<Flex, int32_t>::Reading KeywordReading(const KeywordTable<N>& inTable,
                                                 std::string_view inDefault)
{
    // The returned function stays in the static rows of KeywordRows. It refers to the table and to
    // the default's characters without copying them, so both must live as long as those rows.
    return [&inTable, inDefault](const Flex&, const RowSource& inSource,
                                 const std::string& inName) -> std::optional<int32_t>
    {
        // The default is looked up like a written keyword, so one that the table lacks throws as
        // well.
        return KeywordCode(inTable, inName,
                           inSource.Text(inName).value_or(std::string(inDefault)));
    };
}

bool IsColumn(int32_t inDirection)
{
    return inDirection == Flex::kColumn || inDirection == Flex::kColumnReverse;
}
} // namespace

// The animation reaches clock and timer through two stored functions; an interval of 0 or less
// means stop.
Flex::Flex(const std::string& inName)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"),
      mClock(SteadyMilliseconds), mTimerSwitch(
                                      [this](int32_t inInterval)
                                      {
                                          if (inInterval > 0)
                                              startTimer(inInterval);
                                          else
                                              stopTimer();
                                      })
{
    SetFlexContainer(true);
    // Starting values: UpdateLayout sets these five from the member codes before it runs a layout.
    mFlexBox.flexDirection = juce::FlexBox::Direction::row;
    mFlexBox.flexWrap = juce::FlexBox::Wrap::noWrap;
    mFlexBox.alignContent = juce::FlexBox::AlignContent::flexStart;
    mFlexBox.alignItems = juce::FlexBox::AlignItems::flexStart;
    mFlexBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
}

Flex::~Flex()
{
    // A child that outlives the flex would otherwise go on calling a destroyed listener.
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (SmartComponent* child = GetChildAt(i))
            child->RemoveListener(this);
    mFlexBox.items.clear();
    stopTimer();
}

// ---- reading from the element --------------------------------------------------------------
std::unique_ptr<Flex> Flex::CreateFromXML(const Node* inNode, const std::string& inName,
                                          SShared& ioShared, bool inHorizontal)
{
    // Read as every widget reads them; a flex binds no parameter.
    static_cast<void>(GetParametersAttributes(inNode, inName, ioShared, "param"));
    const Node* style = ioShared.GetStyleNode(inNode);
    auto flex = std::make_unique<Flex>(inName);
    flex->InitFlexFromXML(inNode, ioShared, style, inHorizontal);
    return flex;
}

// Reads the settings without laying anything out. An unknown keyword throws, and the half-read
// flex is then released by the unique_ptr in CreateFromXML.
void Flex::InitFlexFromXML(const Node* inNode, SShared& ioShared, const Node* inStyleNode,
                           bool inHorizontal)
{
    using namespace FlexLayoutVocabulary;
    const auto text = [&](std::string_view inName, std::string_view inDefault, const auto& inTable)
    {
        // Constants are expanded in a written value; the default goes to the table as it is.
        const Attribute* attribute = XMLUtils::FindAttribute(inName, inNode, inStyleNode);
        const std::string value = attribute != nullptr
                                      ? ioShared.ExpandConstants(ValueOf(attribute))
                                      : std::string(inDefault);
        return KeywordCode(inTable, inName, value);
    };
    // Leaves ioValue alone when the attribute is missing, so the value already there acts as the
    // default.
    const auto flag = [&](const char* inName, bool& ioValue)
    {
        if (const Attribute* attribute = XMLUtils::FindAttribute(inName, inNode, inStyleNode))
            ioValue = xml_tools::GetBoolAttribute(attribute, inNode->name());
    };
    const ExpressionVariables variables(ioShared.mDoubleConstants);

    // The element spells the main axis's alignment by the flex's own orientation.
    mJustify = text(inHorizontal ? kHorizontalAlignAttributeName : kVerticalAlignAttributeName,
                    "flex-start", kFlexJustifyContentTable);
    mAlignContent = text(kAlignContentAttributeName, "flex-start", kFlexAlignContentTable);
    // SetWrap derives the growth flags with the direction in force so far; SetDirection below
    // derives them again for the final pair.
    ApplyRows(KeywordRows(), RowSource(inNode, ioShared), *this);
    flag("ignore-visible-state", mIgnoreVisibleState);
    flag("ignore-own-visible-state", mIgnoreOwnVisibleState);
    flag("force-scale-resize", mForceScaleResize);
    bool reverse = false;
    flag("reverse", reverse);
    // A reversed vertical flex gives 1 + 2 = 3, the reversed column; a plain horizontal one gives
    // 0.
    SetDirection((reverse ? 1 : 0) + (inHorizontal ? 0 : 2));
    // Unlike the flags above this is an expression over the number constants, and a result other
    // than 0 turns it on.
    if (const Attribute* adapt =
            XMLUtils::FindAttribute("adapt-to-children-length", inNode, inStyleNode))
        mAdaptToChildrenLength = ArithmeticExpression::Evaluate(ValueOf(adapt), variables) != 0.0;
    flag("animate-resize", mAnimateResize);
    mAnimationDuration = XMLUtils::GetIntAttributeWithVariables(
        "animation-duration", inNode, inStyleNode, 200, variables, INT32_MAX);
    const Attribute* easing = XMLUtils::FindAttribute("easing-type", inNode, inStyleNode);
    mEasingType = EasingNames::GetEasingFromName(
        easing != nullptr ? ioShared.ExpandConstants(ValueOf(easing))
                          : std::string(EasingNames::kOutCubicEasingName));
    // The member's present value is passed as the default.
    mFramesPerSecond = XMLUtils::GetIntAttributeWithVariables(
        "animation-frames-per-second", inNode, inStyleNode, mFramesPerSecond, variables, INT32_MAX);
}

// ---- settings --------------------------------------------------------------------------------

const AttributeRows<Flex>& Flex::KeywordRows()
{
    using namespace FlexLayoutVocabulary;
    // Built once and shared by all flexes. The XML reading and the attribute table both use these
    // rows, so a keyword added here reaches both.
    static const AttributeRows<Flex> rows = {
        Row(kAlignItemsAttributeName, &Flex::mAlignItems, 0)
            .ReadBy(KeywordReading(kFlexAlignItemsTable, "stretch"))
            .SetBy(&Flex::SetAlignItems),
        Row(kWrapAttributeName, &Flex::mWrap, 0)
            .ReadBy(KeywordReading(kFlexWrapTable, "no-wrap"))
            .SetBy(&Flex::SetWrap),
    };
    return rows;
}

// Has to follow a change of direction or wrap, because ComputeContentLength and ResizeMainAxis go
// by the flags and not by the pair.
void Flex::DeriveGrowthFlags()
{
    mDerivedDirection = mDirection;
    mDerivedWrap = mWrap;
    const auto row = std::find_if(kGrowth.begin(), kGrowth.end(),
                                  [this](const GrowthRow& inRow) {
                                      return inRow.mDirection == mDirection && inRow.mWrap == mWrap;
                                  });
    // A pair missing from the table is treated as an unwrapped row, which grows horizontally from
    // its last item.
    const GrowthRow& found = row != kGrowth.end() ? *row : kGrowth.front();
    mGrowFromLastItem = found.mGrowFromLastItem;
    mVerticalGrowth = found.mVerticalGrowth;
}

void Flex::SetDirection(int32_t inDirection)
{
    mDirection = inDirection;
    DeriveGrowthFlags();
}

void Flex::SetWrap(int32_t inWrap)
{
    mWrap = inWrap;
    DeriveGrowthFlags();
}

const AttributesTable& Flex::GetAttributes() const
{
    static const AttributesTable table = [this]
    {
        AttributesTable t(mDirection == kRow || mDirection == kRowReverse ? "flex-horizontal"
                                                                          : "flex-vertical",
                          SmartComponent::GetAttributes());
        using namespace FlexLayoutVocabulary;
        t.AddAccessorAttribute(std::string(kDirectionAttributeName), &Flex::GetDirection,
                               &Flex::SetDirection, 0);
        AddRows(KeywordRows(), t);
        // In the table the vertical alignment is always the lines' one ("align-content").
        t.AddAccessorAttribute(std::string(kVerticalAlignAttributeName), &Flex::GetAlignContent,
                               &Flex::SetAlignContent, 0);
        t.AddAccessorAttribute(std::string(kHorizontalAlignAttributeName), &Flex::GetJustifyContent,
                               &Flex::SetJustifyContent, 0);
        t.AddAccessorAttribute("ignore-visible-state", &Flex::GetIgnoreVisibleState,
                               &Flex::SetIgnoreVisibleState, false);
        t.AddAccessorAttribute("ignore-own-visible-state", &Flex::GetIgnoreOwnVisibleState,
                               &Flex::SetIgnoreOwnVisibleState, false);
        t.AddAccessorAttribute("force-scale-resize", &Flex::GetForceScaleResize,
                               &Flex::SetForceScaleResize, true);
        t.AddAccessorAttribute("adapt-to-children-length", &Flex::GetAdaptToChildrenLength,
                               &Flex::SetAdaptToChildrenLength, false);
        t.AddAccessorAttribute("animate-resize", &Flex::GetAnimateResize, &Flex::SetAnimateResize,
                               false);
        t.AddAccessorAttribute("animation-duration", &Flex::GetAnimationDuration,
                               &Flex::SetAnimationDuration, 500);
        t.AddAccessorAttribute("easing-type", &Flex::GetEasingType, &Flex::SetEasingType, 2);
        t.AddAccessorAttribute("animation-frames-per-second", &Flex::GetFramesPerSecond,
                               &Flex::SetFramesPerSecond, 1000);
        return t;
    }();
    return table;
}

// ---- children --------------------------------------------------------------------------------

void Flex::AddChild(SmartComponent* inChild)
{
    // From here on a resize, a change of showing or the deletion of the child leads back to
    // UpdateLayout. A null child is passed on to the base class without being followed.
    if (inChild != nullptr)
        inChild->AddListener(this);
    SmartComponent::AddChild(inChild);
}

// Called before the base class lets go of the child: afterwards the child may be gone or belong to
// someone else.
void Flex::Unfollow(SmartComponent* inChild)
{
    if (inChild != nullptr)
        inChild->RemoveListener(this);
}

void Flex::RemoveChild(SmartComponent* inChild)
{
    Unfollow(inChild);
    SmartComponent::RemoveChild(inChild);
    // The remaining children move up, and a flex that adapts to its children takes its new length.
    UpdateLayout();
}

SmartComponent* Flex::ReleaseChild(const std::string& inName)
{
    // The base class hands the child back only after it has let go of it, so the child is first
    // looked up here by its record's name to end the listening. With no match nothing is
    // unfollowed and the base class's result is returned.
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        const ChildRecord* record = GetChildRecord(GetChildAt(i));
        if (record != nullptr && record->mName == inName)
        {
            Unfollow(GetChildAt(i));
            break;
        }
    }
    SmartComponent* child = SmartComponent::ReleaseChild(inName);
    UpdateLayout();
    return child;
}

void Flex::DeleteChild(SmartComponent* inChild)
{
    Unfollow(inChild);
    SmartComponent::DeleteChild(inChild);
    UpdateLayout();
}

void Flex::ClearChildren()
{
    for (size_t i = 0; i < GetChildCount(); ++i)
        Unfollow(GetChildAt(i));
    // The items hold raw pointers to the children, so they are dropped before the children are.
    mFlexBox.items.clear();
    SmartComponent::ClearChildren();
    // Without items the content length is 1, so an adapting flex shrinks towards one pixel on its
    // growth axis.
    UpdateLayout();
}

// ---- relayout hooks --------------------------------------------------------------------------

void Flex::setVisible(bool inVisible)
{
    const bool before = isVisible();
    SmartComponent::setVisible(inVisible);
    // Compares the real state before and after, so a call that changes nothing costs no layout.
    if (isVisible() != before)
        UpdateLayout();
}

void Flex::ShowingChanged(bool inShowing)
{
    SmartComponent::ShowingChanged(inShowing);
    // Remembers the last state reported, so a repeated report does not lay out again.
    if (inShowing != mShowing)
    {
        mShowing = inShowing;
        UpdateLayout();
    }
}

void Flex::UpdateChildrenLayout()
{
    // The children get their new bounds first, and the base class then works from those.
    UpdateLayout();
    SmartComponent::UpdateChildrenLayout();
}

void Flex::InitAfterAllGUILoaded(SShared&)
{
    DeriveGrowthFlags();
    // Opens the gate in UpdateLayout; calls made while the GUI was loading returned at once. It
    // must be set before the call below, which would return as well.
    mInitialised = true;
    UpdateLayout();
}

void Flex::OnResized(SmartComponent&)
{
    // Must come first, since UpdateLayout refuses to run while mAnimating is set. If the resize
    // came from the flex's own layout, mInLayout ends the nested call.
    StopAnimation();
    UpdateLayout();
}

void Flex::OnShowingChanged(SmartComponent&, bool)
{
    // In this mode hidden children keep their place, so nothing would move.
    if (mIgnoreVisibleState)
        return;
    StopAnimation();
    UpdateLayout();
}

void Flex::OnDeleted(SmartComponent&)
{
    StopAnimation();
    UpdateLayout();
}

// ---- layout ----------------------------------------------------------------------------------

int32_t Flex::ComputeItemWidth(const ChildRecord& inRecord) const
{
    const SmartComponent& child = *inRecord.mChild;
    // The tolerance lets a ratio that is slightly off 1 through rounding still fill the flex
    // exactly.
    if (mFillWidth || std::abs(inRecord.mRelWidth - 1.0) < 0.0001)
        return getWidth();
    const int32_t kind = child.GetLayoutMode();
    // Such a child follows the zoom and not the flex's width: 33 unscaled at zoom 1.5 is 49.5, and
    // adding 0.5 before the cut gives 50. The force flag counts when both flex and child have it
    // set.
    if ((mForceScaleResize && child.GetFlexItem().mForceScaleResize) || kind == kLayoutScaled)
        return static_cast<int32_t>(static_cast<double>(GetZoom()) * inRecord.mUnscaledWidth + 0.5);
    if (kind == kLayoutDesktopScaled)
    {
        const RenderContext* context = GetRenderContext();
        const double m =
            context != nullptr ? static_cast<double>(context->mLargestDisplayScale) : 1.0;
        // Half the display scale times the size, rounded: scale 3 and 31 unscaled give (93 + 1) *
        // 0.5 = 47. Without a render context the scale is 1 and the result 16.
        return static_cast<int32_t>((m * inRecord.mUnscaledWidth + 1.0) * 0.5);
    }
    // A share of the flex's current width: 0.25 of 402 is 100.5 and becomes 101.
    return static_cast<int32_t>(getWidth() * inRecord.mRelWidth + 0.5);
}

int32_t Flex::ComputeItemHeight(const ChildRecord& inRecord) const
{
    const SmartComponent& child = *inRecord.mChild;
    // The cases come in the same order as for the width and need to stay in step with it, or a
    // child would follow different rules on its two axes.
    if (mFillHeight || std::abs(inRecord.mRelHeight - 1.0) < 0.0001)
        return getHeight();
    const int32_t kind = child.GetLayoutMode();
    if ((mForceScaleResize && child.GetFlexItem().mForceScaleResize) || kind == kLayoutScaled)
        return static_cast<int32_t>(static_cast<double>(GetZoom()) * inRecord.mUnscaledHeight +
                                    0.5);
    if (kind == kLayoutDesktopScaled)
    {
        const RenderContext* context = GetRenderContext();
        const double m =
            context != nullptr ? static_cast<double>(context->mLargestDisplayScale) : 1.0;
        return static_cast<int32_t>((m * inRecord.mUnscaledHeight + 1.0) * 0.5);
    }
    return static_cast<int32_t>(getHeight() * inRecord.mRelHeight + 0.5);
}

juce::FlexItem Flex::MakeFlexItem(const ChildRecord& inRecord) const
{
    SmartComponent& child = *inRecord.mChild;
    const FlexItemAttributes& attributes = child.GetFlexItem();
    juce::FlexItem item;
    item.order = attributes.mOrder;
    // With a flex of 0 or more the child gets just its cross size here; its main size stays
    // unassigned and is left to JUCE's distribution of space. A negative value means a computed
    // size on both axes.
    if (attributes.mFlex >= 0)
    {
        item.flexGrow = static_cast<float>(attributes.mFlex);
        if (IsColumn(mDirection))
            item.width = static_cast<float>(ComputeItemWidth(inRecord));
        else
            item.height = static_cast<float>(ComputeItemHeight(inRecord));
    }
    else
    {
        item.width = static_cast<float>(ComputeItemWidth(inRecord));
        item.height = static_cast<float>(ComputeItemHeight(inRecord));
    }
    const int32_t kind = child.GetLayoutMode();
    float scale = 1.0f;
    // Limits and margins follow the child's layout mode: the zoom, the desktop's global factor, or
    // 1 for a child sized relative to the flex.
    if ((mForceScaleResize && attributes.mForceScaleResize) || kind == kLayoutScaled)
        scale = GetZoom();
    else if (kind == kLayoutDesktopScaled)
        scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    // JUCE takes -1 in a size limit as not assigned, so it must pass unscaled: at scale 2 it would
    // turn into -2. A limit of 40 at 1.5 becomes 60.
    const auto scaled = [scale](int32_t inValue)
    { return inValue == -1 ? -1.0f : static_cast<float>(inValue) * scale; };
    item.minWidth = scaled(attributes.mMinWidth);
    item.maxWidth = scaled(attributes.mMaxWidth);
    item.minHeight = scaled(attributes.mMinHeight);
    item.maxHeight = scaled(attributes.mMaxHeight);
    item.margin =
        juce::FlexItem::Margin(scaled(attributes.mMarginTop), scaled(attributes.mMarginRight),
                               scaled(attributes.mMarginBottom), scaled(attributes.mMarginLeft));
    // Clamped so that a code out of range still casts to one of JUCE's five values.
    item.alignSelf =
        static_cast<juce::FlexItem::AlignSelf>(std::clamp(attributes.mAlignSelf, 0, 4));
    // Through this pointer performLayout moves the child, and SpreadEvenly finds it again.
    item.associatedComponent = &child;
    return item;
}

void Flex::UpdateLayout()
{
    // mInLayout is what stops recursion: performLayout resizes children, their OnResized calls
    // back here, and each such call would start another layout.
    if (!mInitialised || mInLayout || (!isVisible() && !mIgnoreOwnVisibleState) || mAnimating)
        return;
    mInLayout = true;

    mFlexBox.items.clear();
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        SmartComponent* child = GetChildAt(i);
        const ChildRecord* record = GetChildRecord(child);
        // A hidden child takes no space unless mIgnoreVisibleState is set; then it gets an item
        // like a visible one.
        if (child == nullptr || record == nullptr || (!child->isVisible() && !mIgnoreVisibleState))
            continue;
        mFlexBox.items.add(MakeFlexItem(*record));
    }
    mFlexBox.flexDirection = static_cast<juce::FlexBox::Direction>(std::clamp(mDirection, 0, 3));
    mFlexBox.flexWrap = static_cast<juce::FlexBox::Wrap>(std::clamp(mWrap, 0, 2));
    mFlexBox.alignContent =
        static_cast<juce::FlexBox::AlignContent>(std::clamp(mAlignContent, 0, 5));
    mFlexBox.alignItems = static_cast<juce::FlexBox::AlignItems>(std::clamp(mAlignItems, 0, 3));
    // Even spacing is packed at the start here; SpreadEvenly moves the items after the layout and
    // tells wrapped lines apart by these packed positions.
    mFlexBox.justifyContent = static_cast<juce::FlexBox::JustifyContent>(
        mJustify == kJustifySpaceEvenly ? kJustifyStart : std::clamp(mJustify, 0, 4));

    juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()),
                                static_cast<float>(getHeight()));
    // Along the growth axis the children get mLayoutLength as room, so the room does not depend on
    // how long the flex happens to be.
    if (mAdaptToChildrenLength)
    {
        if (mVerticalGrowth)
            area.setHeight(static_cast<float>(mLayoutLength));
        else
            area.setWidth(static_cast<float>(mLayoutLength));
    }
    mFlexBox.performLayout(area);
    if (mJustify == kJustifySpaceEvenly)
        SpreadEvenly();

    if (mAdaptToChildrenLength)
    {
        const int32_t content = ComputeContentLength();
        const int32_t current = mVerticalGrowth ? getHeight() : getWidth();
        // An equal length leaves the size alone, so a layout that already fits causes no further
        // resize.
        if (content != current)
        {
            // Without a root view, or while it changes resolution, the new length is taken at
            // once.
            if (mAnimateResize && mRootView != nullptr && !mRootView->IsChangingResolution())
                StartAnimation(current, content);
            else
                ResizeMainAxis(content);
        }
    }
    UpdateDrawableBounds();
    ApplyRotation();
    // Sent at the end of a completed layout, whether the size changed or not, and after an
    // immediate resize, so slots get the new size. mInLayout is still set, so a slot that resizes
    // the flex does not start a nested layout.
    EmitSize(*this, ComponentSignalSlotNames::kHeightChangedSignalName, getHeight());
    EmitSize(*this, ComponentSignalSlotNames::kWidthChangedSignalName, getWidth());
    mInLayout = false;
}

void Flex::SpreadEvenly()
{
    const bool column = IsColumn(mDirection);
    // Must match the room that performLayout had: mLayoutLength if the main axis is the one that
    // grows, else the real size.
    const float mainSize = static_cast<float>(
        column ? (mAdaptToChildrenLength && mVerticalGrowth ? mLayoutLength : getHeight())
               : (mAdaptToChildrenLength && !mVerticalGrowth ? mLayoutLength : getWidth()));
    struct Placed
    {
        juce::Component* mComponent;
        float mStart;
        float mLength;
        float mBefore;
        float mAfter;
    };
    std::vector<std::vector<Placed>> lines(1);
    float lastStart = -1.0f;
    for (const juce::FlexItem& item : mFlexBox.items)
    {
        juce::Component* component = item.associatedComponent;
        if (component == nullptr)
            continue;
        const juce::Rectangle<int> b = component->getBounds();
        // Margins are floored at 0 because an unset one arrives in the item as -1.
        Placed placed{component, static_cast<float>(column ? b.getY() : b.getX()),
                      static_cast<float>(column ? b.getHeight() : b.getWidth()),
                      std::max(column ? item.margin.top : item.margin.left, 0.0f),
                      std::max(column ? item.margin.bottom : item.margin.right, 0.0f)};
        // Packed at the start, a wrapped line begins where the main position goes back.
        if (mWrap != 0 && !lines.back().empty() && placed.mStart <= lastStart &&
            mDirection != kRowReverse && mDirection != kColumnReverse)
            lines.emplace_back();
        lastStart = placed.mStart;
        lines.back().push_back(placed);
    }
    for (std::vector<Placed>& line : lines)
    {
        if (line.empty())
            continue;
        // In a reversed direction the first item has the largest position, so the line is sorted
        // by position before the gaps are added up.
        std::sort(line.begin(), line.end(),
                  [](const Placed& inA, const Placed& inB) { return inA.mStart < inB.mStart; });
        float used = 0.0f;
        for (const Placed& placed : line)
            used += placed.mBefore + placed.mLength + placed.mAfter;
        // A line of n items has n + 1 equal gaps. Three items of 50 in 310 leave 160, so the gap
        // is 40 and they start at 40, 130 and 220. An overfull line gets gap 0.
        const float gap = std::max(
            0.0f, (mainSize - used) / static_cast<float>(std::max<size_t>(line.size() + 1, 1)));
        float position = 0.0f;
        for (const Placed& placed : line)
        {
            position += gap + placed.mBefore;
            // Rounded just for placing; the running position stays a float, so rounding errors do
            // not add up along the line.
            const int start = juce::roundToInt(position);
            if (column)
                placed.mComponent->setTopLeftPosition(placed.mComponent->getX(), start);
            else
                placed.mComponent->setTopLeftPosition(start, placed.mComponent->getY());
            position += placed.mLength + placed.mAfter;
        }
    }
}

int32_t Flex::ComputeContentLength() const
{
    // Not 0, so an empty flex keeps a size.
    if (mFlexBox.items.isEmpty())
        return 1;
    if (mWrap == 0)
    {
        // Unwrapped items form a single line, so the far edge of one end item gives the length.
        const juce::FlexItem& item = mGrowFromLastItem
                                         ? mFlexBox.items.getReference(mFlexBox.items.size() - 1)
                                         : mFlexBox.items.getReference(0);
        const juce::Component* component = item.associatedComponent;
        if (component == nullptr)
            return 1;
        // An item at y 120 with height 40 and a bottom margin of 5 gives 120 + 40 + 5 + 1 = 166.
        if (mVerticalGrowth)
            return component->getY() + component->getHeight() +
                   static_cast<int32_t>(item.margin.bottom) + 1;
        return component->getX() + component->getWidth() + static_cast<int32_t>(item.margin.right) +
               1;
    }
    // With wrapping a child in any line may reach farthest, so the largest end counts: ends at 90,
    // 140 and 120 give 141. Hidden children are skipped as in UpdateLayout, because their old
    // bounds mean nothing here.
    int32_t length = 0;
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        const SmartComponent* child = GetChildAt(i);
        if (child == nullptr || (!child->isVisible() && !mIgnoreVisibleState))
            continue;
        const FlexItemAttributes& attributes = child->GetFlexItem();
        const int32_t end = mVerticalGrowth
                                ? child->getY() + child->getHeight() + attributes.mMarginBottom
                                : child->getX() + child->getWidth() + attributes.mMarginRight;
        length = std::max(length, end);
    }
    return length + 1;
}

void Flex::ResizeMainAxis(int32_t inLength)
{
    SmartComponent* parent = nullptr;
    // Finds the nearest SmartComponent above, passing over plain JUCE components in between.
    for (juce::Component* up = getParentComponent(); up != nullptr && parent == nullptr;
         up = up->getParentComponent())
        parent = dynamic_cast<SmartComponent*>(up);
    if (parent != nullptr)
    {
        // A parent computes sizes from this record, so it is updated before setSize; with the old
        // values its next layout would undo the new length. For a length of 150, a reference of
        // 600 and a zoom of 1.5 the record gets 0.25 relative and 100 unscaled.
        if (const ChildRecord* found = parent->GetChildRecord(this))
        {
            const float reference = mVerticalGrowth ? parent->GetReferenceBounds().getHeight()
                                                    : parent->GetReferenceBounds().getWidth();
            const float zoom = parent->GetZoom();
            // A parent not laid out yet has no size to be relative to.
            if (reference == 0.0f || zoom == 0.0f)
            {
                TLOG("gui", eLogWarning,
                     "[Flex] " << getName() << " not resized: its parent has no size yet");
                return;
            }
            // The parent keeps its records to itself; this flex's own record is the one part
            // of it the flex maintains.
            auto& record = const_cast<ChildRecord&>(*found);
            if (mVerticalGrowth)
            {
                record.mRelHeight = inLength / static_cast<double>(reference);
                record.mUnscaledHeight = inLength / static_cast<double>(zoom);
            }
            else
            {
                record.mRelWidth = inLength / static_cast<double>(reference);
                record.mUnscaledWidth = inLength / static_cast<double>(zoom);
            }
        }
    }
    // Without a SmartComponent parent, or without a record in it, this is all that happens.
    if (mVerticalGrowth)
        setSize(getWidth(), inLength);
    else
        setSize(inLength, getHeight());
}

// ---- animation -------------------------------------------------------------------------------

void Flex::StartAnimation(int32_t inFrom, int32_t inTo)
{
    // A running animation keeps its start and target.
    if (mAnimating)
        return;
    // Without a timer rate or a duration there are no steps: the resize completes at once.
    if (mFramesPerSecond <= 0 || mAnimationDuration <= 0)
    {
        mTimerSwitch(0);
        ResizeMainAxis(inTo);
        return;
    }
    mAnimating = true;
    mProgress = 0.0;
    mStartLength = inFrom;
    mTargetLength = inTo;
    mLengthChange = inTo - inFrom;
    mLastTick = mClock();
    mGrowing = inTo > inFrom;
    // A duration of 200 gives 0.005 per millisecond, so progress depends on elapsed time and not
    // on the number of ticks.
    mProgressPerMillisecond = 1.0 / mAnimationDuration;
    // Faster than one step per millisecond is one per millisecond.
    mTimerSwitch(std::max(1000 / mFramesPerSecond, 1));
}

// Leaves the length where the last step put it; the listener callbacks call UpdateLayout next to
// fit it again. With no animation running it just stops the timer.
void Flex::StopAnimation()
{
    mAnimating = false;
    mTimerSwitch(0);
}

void Flex::timerCallback()
{
    // Ends a timer that still ticks after the animation was stopped.
    if (!mAnimating)
    {
        mTimerSwitch(0);
        return;
    }
    const uint32_t now = mClock();
    // A late tick makes a larger step, capped at 1: with a duration of 200, 16 ms add 0.08.
    mProgress = std::min(1.0, mProgress + (now - mLastTick) * mProgressPerMillisecond);
    mLastTick = now;
    // Between 100 and 300 an eased 0.5 gives 100 + 100 = 200. When shrinking, mLengthChange is
    // negative and the same sum goes down.
    const double eased =
        static_cast<double>(ComputeEasing(static_cast<float>(mProgress), mEasingType));
    // At the end the target itself: an eased 1 a rounding short of it must not keep the flex
    // animating (and laying nothing out) for ever.
    const int32_t length = mProgress >= 1.0
                               ? mTargetLength
                               : mStartLength + static_cast<int32_t>(eased * mLengthChange);
    ResizeMainAxis(length);
    // Which side counts as arrived depends on the direction: growing to 300 ends at 300 or more,
    // shrinking to 100 at 100 or less.
    if ((mGrowing && length >= mTargetLength) || (!mGrowing && length <= mTargetLength))
        StopAnimation();
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
