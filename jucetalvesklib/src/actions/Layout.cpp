/*
 * Lines up direct children of one component in a row or a column. GetLayoutAttribute turns the XML
 * into a record, the constructor starts listening to the items and the layout component, and
 * onAllGUILoaded measures them. After that UpdateLayout shares the layout's length out among the
 * items, while ResizeLayout leaves the items their lengths and fits the layout around them;
 * OnResized decides which of them runs. Both move components, which can call back into OnResized,
 * so mUpdating and mResizing mark the resizes that come from here. Lengths are floats along the
 * main axis, which is the width when horizontal.
 */
#include "jucetalvesklib/src/actions/Layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
using Node = rapidxml::xml_node<char>;

bool Bool(const Node& inNode, const char* inName, bool inDefault, DeclarativeUI::SShared& ioShared,
          const Node* inStyle = nullptr)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, inStyle);
    if (attribute == nullptr)
        return inDefault;
    return xml_tools::GetBoolAttribute(attribute, inNode.name(), ::Talvesk::ExpressionVariables(ioShared.mDoubleConstants));
}

// The attribute must exist; callers check first. The result is clamped before the cast because
// converting an out-of-range double is undefined: 1e12 becomes 2147483647, while 10.9 is cut to
// 10.
int32_t Number(const Node& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    const double value = ArithmeticExpression::Evaluate(ioShared.ExpandConstants(inNode.first_attribute(inName)->value()),
                                                        ioShared.mDoubleConstants);
    if (std::isnan(value))
        THROW_EXCEPTION("[LAYOUT] attribute " << inName << " is not a number");
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}
} // namespace

// ---- reading ------------------------------------------------------------------------------------

LayoutAttributes Layout::GetLayoutAttribute(const Node& inNode, DeclarativeUI::SShared& ioShared)
{
    LayoutAttributes record;
    // A hosted layout that opts out returns before any component is set, so the rest of the
    // element is not checked.
    if (ioShared.mHosted && Bool(inNode, "ignore-if-hosted", false, ioShared))
        return record;
    SmartComponent* layout = ioShared.mRootComponent;
    if (const auto* name = inNode.first_attribute("component"))
    {
        const std::string text = ioShared.ExpandConstants(name->value());
        const auto found = ioShared.mComponents.find(text);
        if (found == ioShared.mComponents.end())
            THROW_EXCEPTION("The layout component " << text << " has not been found.");
        layout = found->second;
    }
    if (const auto* name = inNode.first_attribute("tabbed-group"))
    {
        const std::string text = ioShared.ExpandConstants(name->value());
        const auto found = ioShared.mActions.find(text);
        auto* signals = found == ioShared.mActions.end() ? nullptr : dynamic_cast<DeclarativeUI::Signals*>(found->second);
        if (signals == nullptr)
            THROW_EXCEPTION("The layout component " << text << " has not been found.");
        record.mTabbedGroup = signals;
    }
    if (layout == nullptr)
        THROW_EXCEPTION("The layout component  has not been found.");
    record.mLayoutComponent = layout;
    record.mHorizontal = Bool(inNode, "horizontal", false, ioShared);
    if (const auto* listen = inNode.first_attribute("listen-comps"))
        record.mListenComponents = xml_tools::GetBoolAttribute(listen, "layout");
    // The fixed size is the layout component's size at this moment, not a number from the XML, so
    // the component must already have its size when the element is read.
    if (Bool(inNode, "fixed-height", false, ioShared))
        record.mFixedHeight = layout->getHeight();
    if (Bool(inNode, "fixed-width", false, ioShared))
        record.mFixedWidth = layout->getWidth();
    record.mFitToScreen = Bool(inNode, "fit-to-screen", false, ioShared);
    const bool horizontal = record.mHorizontal;

    IterateChildNodes(
        &inNode, ioShared,
        [&](Node& inChild)
        {
            const std::string element(inChild.name(), inChild.name_size());
            if (element == "group" || element == "replace")
                return;
            if (element != "smartcomponent")
                THROW_EXCEPTION("[LAYOUT] Unknown node " << element);
            const std::string title = ioShared.GetRequiredAttribute("title", &inChild, nullptr, {});
            SmartComponent* component = nullptr;
            // The search runs to the end, so of two children with the same name the later one is
            // taken.
            for (int i = 0; i < layout->getNumChildComponents(); ++i)
                if (auto* child = dynamic_cast<SmartComponent*>(layout->getChildComponent(i));
                    child != nullptr && child->getName().toStdString() == title)
                    component = child;
            if (component == nullptr)
                THROW_EXCEPTION("The layout child component " << title
                                                              << " has not been found. Must be a DIRECT child of layout component "
                                                              << layout->getName());
            LayoutItem item;
            item.mComponent = component;
            if (!horizontal && inChild.first_attribute("fixed-width") != nullptr)
                THROW_EXCEPTION("Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length "
                                "instead of fixed-width or fixed-height.");
            if (horizontal && inChild.first_attribute("fixed-height") != nullptr)
                THROW_EXCEPTION("Can't have items with fixed-height in an horizontal layout. Prefer to use "
                                "fixed-length instead of fixed-width or fixed-height.");
            if (!horizontal && inChild.first_attribute("min-width") != nullptr)
                THROW_EXCEPTION("Can't have items with min-width in a vertical layout. Prefer to use min-length "
                                "instead of min-width or min-height.");
            if (horizontal && inChild.first_attribute("min-height") != nullptr)
                THROW_EXCEPTION("Can't have items with min-height in an horizontal layout. Prefer to use "
                                "min-length instead of min-width or min-height.");
            if (inChild.first_attribute("fixed-length") != nullptr)
                item.mFixed = Bool(inChild, "fixed-length", false, ioShared);
            else if (inChild.first_attribute("fixed-width") != nullptr)
                item.mFixed = Bool(inChild, "fixed-width", false, ioShared);
            else if (inChild.first_attribute("fixed-height") != nullptr)
                item.mFixed = Bool(inChild, "fixed-height", false, ioShared);
            // These two flags are read only for fixed items, and unlike the other flags here they
            // may come from the item's style.
            if (item.mFixed)
            {
                const Node* style = ioShared.GetStyleNode(&inChild);
                item.mForceUpdate = Bool(inChild, "force-update", false, ioShared, style);
                item.mNeverResize = Bool(inChild, "never-resize", false, ioShared, style);
            }
            if (inChild.first_attribute("min-length") != nullptr)
                item.mMinimum = Number(inChild, "min-length", ioShared);
            if (inChild.first_attribute("max-length") != nullptr)
                item.mMaximum = Number(inChild, "max-length", ioShared);
            else
            {
                const char* name = inChild.first_attribute("min-width") != nullptr ? "min-width"
                                   : inChild.first_attribute("min-height") != nullptr ? "min-height"
                                                                                        : nullptr;
                if (name != nullptr)
                {
                    const std::string text = ioShared.ExpandConstants(inChild.first_attribute(name)->value());
                    (void)ArithmeticExpression::Evaluate(text, ioShared.mDoubleConstants);
                    // Throws std::invalid_argument or std::out_of_range.
                    item.mMinimum = static_cast<int32_t>(std::stoi(text));
                }
            }
            item.mKeepRatio = Bool(inChild, "keep-ratio", false, ioShared);
            // A keep-ratio length follows from the cross size, so it could not also obey a fixed
            // or minimum length.
            if (item.mKeepRatio && (item.mFixed || item.mMinimum > 0))
                THROW_EXCEPTION("Layout item  " << title
                                                << ": can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")");
            item.mLength = static_cast<float>(horizontal ? component->getWidth() : component->getHeight());
            record.mItems.push_back(item);
        },
        0);
    return record;
}

std::unique_ptr<Layout> Layout::Create(const Node& inNode, const std::string& inTitle, DeclarativeUI::SShared& ioShared)
{
    return std::make_unique<Layout>(inTitle, GetLayoutAttribute(inNode, ioShared));
}

Layout::Layout(const std::string& inTitle, const LayoutAttributes& inAttributes)
    : ISmartComponentListener(inTitle), mHorizontal(inAttributes.mHorizontal), mFixedHeight(inAttributes.mFixedHeight),
      mFixedWidth(inAttributes.mFixedWidth), mListenComponents(inAttributes.mListenComponents),
      mLayoutComponent(inAttributes.mLayoutComponent),
      mItems(inAttributes.mItems), mTabbedGroup(inAttributes.mTabbedGroup)
{
    // The item's own layout mode is set to none because this class sets its bounds. Listening to
    // items and layout alike brings their resizes, visibility changes and deletions to the
    // handlers below; the destructor and Forget undo it.
    for (LayoutItem& item : mItems)
        if (SmartComponent* component = item.mComponent.getComponent())
        {
            component->SetLayoutMode(DeclarativeUI::kLayoutNone);
            component->AddListener(this);
        }
    if (SmartComponent* layout = mLayoutComponent.getComponent())
        layout->AddListener(this);
    RegisterSlot<void()>("resizelayout", [this] { ResizeLayout(mLayoutComponent.getComponent()); });
    RegisterSlot<void(int)>("resize-end",
                            [this](int inIndex)
                            {
                                if (inIndex < 0 || static_cast<size_t>(inIndex) >= mItems.size())
                                {
                                    TLOG("gui", eLogError, "[LAYOUT] " << GetListenerName() << ": no item " << inIndex);
                                    return;
                                }
                                ResizeLayout(mItems[static_cast<size_t>(inIndex)].mComponent.getComponent());
                            });
}

Layout::~Layout()
{
    for (LayoutItem& item : mItems)
        if (SmartComponent* component = item.mComponent.getComponent())
            component->RemoveListener(this);
    if (SmartComponent* layout = mLayoutComponent.getComponent())
        layout->RemoveListener(this);
}

// Unregisters while the pointers are still known, then empties the state. Without a layout
// component UpdateLayout, ResizeLayout and OnResized return at once, so the object can live on
// unused.
void Layout::Forget()
{
    for (LayoutItem& item : mItems)
        if (SmartComponent* component = item.mComponent.getComponent())
            component->RemoveListener(this);
    if (SmartComponent* layout = mLayoutComponent.getComponent())
        layout->RemoveListener(this);
    mItems.clear();
    mLayoutComponent = nullptr;
}

// ---- measures -----------------------------------------------------------------------------------

int Layout::Main(const juce::Component& inComponent) const
{
    return mHorizontal ? inComponent.getWidth() : inComponent.getHeight();
}

int Layout::Cross(const juce::Component& inComponent) const
{
    return mHorizontal ? inComponent.getHeight() : inComponent.getWidth();
}

int Layout::DeclaredMain(const SmartComponent& inComponent) const
{
    const juce::Rectangle<int> declared = inComponent.GetDeclaredBounds();
    return mHorizontal ? declared.getWidth() : declared.getHeight();
}

// The item's component must not be null. With inOwnSize the result is the length it has now;
// otherwise the declared length is scaled by the zoom, so 40 declared at zoom 1.5 gives 60.
float Layout::FixedLength(const LayoutItem& inItem, bool inOwnSize) const
{
    const SmartComponent& component = *inItem.mComponent.getComponent();
    if (inOwnSize)
        return static_cast<float>(Main(component));
    return static_cast<float>(DeclaredMain(component)) * component.GetZoom();
}

float Layout::VisibleLengthSum() const
{
    float sum = 0.0f;
    for (const LayoutItem& item : mItems)
        if (const SmartComponent* component = item.mComponent.getComponent(); component != nullptr && component->GetRequestedVisible())
            sum += item.mLength;
    return sum;
}

// Turns main and cross values into a rectangle and passes it to the layout component, then to the
// item. Moving the item can raise OnResized, hence the flags the callers set. The layout component
// must not be null.
void Layout::Place(SmartComponent& ioComponent, int inMain, int inOffset, int inCross)
{
    SmartComponent& layout = *mLayoutComponent.getComponent();
    const int x = mHorizontal ? inOffset : 0;
    const int y = mHorizontal ? 0 : inOffset;
    const int w = mHorizontal ? inMain : inCross;
    const int h = mHorizontal ? inCross : inMain;
    layout.SetChildBounds(&ioComponent, x, y, w, h);
    SetItemBounds(ioComponent, x, y, w, h);
}

// ---- the operations -----------------------------------------------------------------------------

void Layout::onAllGUILoaded()
{
    mInitialising = true;
    if (mTabbedGroup != nullptr &&
        !DeclarativeUI::SignalConnector(*mTabbedGroup, *this).Connect("ChangeFinishedForComponent", "resize-end"))
    {
        mInitialising = false;
        THROW_EXCEPTION("[LAYOUT] " << GetListenerName() << ": cannot connect to the tabbed group");
    }
    // Lengths are measured first because the sum below is built from them. Without a positive
    // fixed size the layout takes that sum along its main axis: visible items of 100 and 50 give
    // 150.
    for (LayoutItem& item : mItems)
        if (SmartComponent* component = item.mComponent.getComponent())
            item.mLength = static_cast<float>(Main(*component));
    if (SmartComponent* layout = mLayoutComponent.getComponent())
    {
        const int sum = static_cast<int>(VisibleLengthSum());
        if (mHorizontal)
            layout->SetSize(mFixedWidth > 0 ? mFixedWidth : sum, layout->getHeight());
        else
            layout->SetSize(layout->getWidth(), mFixedHeight > 0 ? mFixedHeight : sum);
        ResizeLayout(layout);
        UpdateLayout(true);
    }
    mInitialising = false;
}

// Fixed items keep their length, keep-ratio items follow the cross size, and the flexible rest
// absorbs the difference in proportion. With inUseLayoutCrossSize false each item keeps its own
// cross size.
void Layout::UpdateLayout(bool inUseLayoutCrossSize)
{
    SmartComponent* layout = mLayoutComponent.getComponent();
    if (layout == nullptr)
        return;
    mUpdating = true;
    // Positive when the items need more than there is, negative when space is left. A row of 300
    // holding a fixed 100 and flexible 100 and 200 has an overflow of 100.
    float overflow = VisibleLengthSum() - static_cast<float>(Main(*layout));
    const int crossL = Cross(*layout);
    float flexible = 0.0f;
    for (LayoutItem& item : mItems)
    {
        SmartComponent* c = item.mComponent.getComponent();
        if (c == nullptr)
            continue;
        const bool visible = c->GetRequestedVisible();
        if (item.mKeepRatio)
        {
            // Main and cross scale together: an item 100 long and 50 high in a row 100 high
            // becomes 200 long, and the extra 100 joins the overflow for the flexible items to
            // absorb. A zero cross size is left out of the calculation, which avoids dividing by
            // zero or reducing the length to 0.
            float length = item.mLength;
            if (Cross(*c) != crossL)
            {
                if (crossL != 0)
                    length *= static_cast<float>(crossL);
                if (Cross(*c) != 0)
                    length /= static_cast<float>(Cross(*c));
            }
            if (visible)
                overflow += length - item.mLength;
            item.mLength = length;
        }
        else if (item.mFixed)
            item.mLength = FixedLength(item, item.mNeverResize);
        else if (visible)
            flexible += item.mLength;
    }
    // The length left for the visible flexible items. In the row of 300 above it is 300 - 100 =
    // 200; with 100 to spare instead it would be 300 + 100 = 400. An overflow larger than flexible
    // gives 0.
    float room = flexible - std::min(flexible, overflow);
    if (room < 0.0f)
        room = 0.0f;
    for (LayoutItem& item : mItems)
    {
        if (item.mFixed || item.mKeepRatio)
            continue;
        // Scaling by room / flexible turns 100 and 200 into 66.7 and 133.3. With no room the
        // visible lengths shrink to a sum of 1 rather than 0, which keeps their proportions for
        // when space returns. The last branch grows such tiny lengths again without dividing by a
        // sum near 0.
        if (flexible >= 1.0f)
            item.mLength = room >= 1.0f ? item.mLength * room * (1.0f / flexible) : item.mLength * (1.0f / flexible);
        else if (room >= 1.0f)
            item.mLength *= room;
    }
    float position = 0.0f;
    float placed = 0.0f;
    for (LayoutItem& item : mItems)
    {
        SmartComponent* c = item.mComponent.getComponent();
        if (c == nullptr)
            continue;
        // position adds exact lengths and placed adds whole pixels; the difference is handed to
        // the next flexible item so that rounding does not build up. With a fixed width of 300,
        // 66.7 is drawn as 67, so the carry is -0.3 and 133.3 becomes 133, ending exactly at 300.
        const float carry = position - placed;
        float size = item.mLength;
        if (!item.mFixed && !item.mKeepRatio)
        {
            const float zoom = c->GetZoom();
            float s = std::round(item.mLength + carry);
            const float minimum = static_cast<float>(item.mMinimum) * zoom;
            const float maximum = static_cast<float>(item.mMaximum) * zoom;
            // The limits are scaled by the zoom. The maximum is tested last and wins if the two
            // conflict. The cut to whole pixels comes after both, so a minimum of 25 at zoom 1.5
            // gives 37, not 37.5.
            if (s <= minimum)
                s = minimum;
            if (s > maximum)
                s = maximum;
            size = std::trunc(s);
            if (mFixedWidth == 0 && mFixedHeight == 0)
                item.mLength = size;
        }
        else if (item.mFixed)
        {
            item.mLength = FixedLength(item, item.mNeverResize);
            size = item.mLength;
        }
        const int cross = inUseLayoutCrossSize ? crossL : Cross(*c);
        Place(*c, static_cast<int>(size), static_cast<int>(placed), cross);
        // A hidden item is placed at the current offset but takes no room, so the next item gets
        // the same offset. The advance uses the size the component really has, which may differ
        // from the one asked for.
        if (c->GetRequestedVisible())
        {
            position += item.mLength;
            placed += static_cast<float>(Main(*c));
        }
    }
    mUpdating = false;
}

// The argument only has to be non-null; which component it is makes no difference, as all items
// are placed again. Two visible items of 100 by 30 and 50 by 40 in a row without a fixed width
// give a layout of 150 by 40, with offsets 0 and 100.
void Layout::ResizeLayout(SmartComponent* inComponent)
{
    SmartComponent* layout = mLayoutComponent.getComponent();
    if (layout == nullptr || inComponent == nullptr)
        return;
    mResizing = true;
    int largest = 0;
    for (const LayoutItem& item : mItems)
        if (const SmartComponent* c = item.mComponent.getComponent(); c != nullptr && c->isVisible())
            largest = std::max(largest, Cross(*c));
    int w = 0;
    int h = 0;
    if (mHorizontal)
    {
        w = GetLayoutWidth();
        // With no visible item the layout keeps its present cross size.
        h = largest != 0 ? largest : layout->getHeight();
    }
    else
    {
        h = GetLayoutHeight();
        w = largest != 0 ? largest : layout->getWidth();
    }
    layout->SetBounds(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)));
    int offset = 0;
    for (const LayoutItem& item : mItems)
    {
        SmartComponent* c = item.mComponent.getComponent();
        if (c == nullptr)
            continue;
        Place(*c, Main(*c), offset, Cross(*layout));
        if (c->GetRequestedVisible())
        {
            offset += Main(*c);
            TLOG("gui", eLogInfo,
                 (mHorizontal ? "update width of layout " : "update height of layout ")
                     << offset << " by adding component " << c->getName());
        }
    }
    SetLayoutComponentSize(w, h);
    mResizing = false;
}

void Layout::SetItemBounds(SmartComponent& ioComponent, int inX, int inY, int inWidth, int inHeight)
{
    ioComponent.setBounds(inX, inY, inWidth, inHeight);
}

void Layout::SetLayoutComponentSize(int inWidth, int inHeight)
{
    SmartComponent* layout = mLayoutComponent.getComponent();
    if (layout == nullptr || (!mHorizontal && mFixedHeight > 0))
        return;
    layout->SetSize(inWidth, inHeight);
}

// A fixed height of 0 or more is returned as it is, so a negative value means not fixed. In a
// column the requested-visible heights are added, with a floor of 1 so that hiding every item does
// not give an empty layout; in a row the tallest item counts, hidden ones included.
int Layout::GetLayoutHeight()
{
    if (mFixedHeight >= 0)
        return mFixedHeight;
    int result = 0;
    for (const LayoutItem& item : mItems)
        if (const SmartComponent* c = item.mComponent.getComponent())
        {
            if (mHorizontal)
                result = std::max(result, c->getHeight());
            else if (c->GetRequestedVisible())
                result += c->getHeight();
        }
    return mHorizontal ? result : std::max(result, 1);
}

// GetLayoutHeight with the axes exchanged: the sum and the floor of 1 apply to a row, the largest
// width to a column.
int Layout::GetLayoutWidth()
{
    if (mFixedWidth >= 0)
        return mFixedWidth;
    int result = 0;
    for (const LayoutItem& item : mItems)
        if (const SmartComponent* c = item.mComponent.getComponent())
        {
            if (!mHorizontal)
                result = std::max(result, c->getWidth());
            else if (c->GetRequestedVisible())
                result += c->getWidth();
        }
    return mHorizontal ? std::max(result, 1) : result;
}

void Layout::OnResized(SmartComponent& inComponent)
{
    if (!mListenComponents)
        return;
    SmartComponent* layout = mLayoutComponent.getComponent();
    if (layout == nullptr)
        return;
    // Refreshed before UpdateLayout, which computes its overflow from the stored lengths before it
    // recalculates the fixed ones.
    for (LayoutItem& item : mItems)
        if (item.mFixed && item.mComponent != nullptr)
            item.mLength = FixedLength(item, item.mForceUpdate || item.mNeverResize);
    const bool fixedMain = mHorizontal ? mFixedWidth >= 0 : mFixedHeight >= 0;
    if (&inComponent == layout)
    {
        // The layout itself was resized: the items are shared out over its new length, and a fixed
        // layout adopts that length as its new fixed size.
        UpdateLayout(true);
        if (fixedMain)
        {
            (mHorizontal ? mFixedWidth : mFixedHeight) = Main(*layout);
            return;
        }
        if (!mResizing)
        {
            // A layout that is not fixed takes the length of its items. SetSize can bring this
            // handler back for the same component; the flag lets that inner call place the items
            // but not resize again, which ends the recursion.
            mResizing = true;
            const int sum = static_cast<int>(VisibleLengthSum());
            if (mHorizontal)
                layout->SetSize(sum, layout->getHeight());
            else
                layout->SetSize(layout->getWidth(), sum);
            mResizing = false;
        }
        return;
    }
    // Item resizes made by UpdateLayout or ResizeLayout end here; otherwise they would be taken as
    // new requests and start another pass.
    if (mUpdating || mResizing)
        return;
    const auto found = std::find_if(mItems.begin(), mItems.end(),
                                    [&](const LayoutItem& inItem) { return inItem.mComponent == &inComponent; });
    if (found == mItems.end())
        return;
    const float length = static_cast<float>(Main(inComponent));
    if (fixedMain)
    {
        float total = 0.0f;
        for (const LayoutItem& item : mItems)
            total += item.mLength;
        // In a fixed layout the item's gain comes from the others, so the target stays at least 1
        // below the total to leave them something, and is never negative.
        const float target = std::max(std::min(length, total - 1.0f), 0.0f);
        const float former = found->mLength;
        const float delta = target - former;
        found->mLength += delta;
        const float rest = total - former;
        // With three flexible items of 100, one resized to 150 has a delta of 50 and a rest of
        // 200, so each of the others loses 100 * 50 / 200 = 25 and the total stays 300.
        for (LayoutItem& item : mItems)
            // Nothing else to take from when the item held all of the length.
            if (&item != &*found && !item.mFixed && rest != 0.0f)
                item.mLength -= item.mLength * delta / rest;
        UpdateLayout(false);
    }
    else
        found->mLength = length;
    ResizeLayout(&inComponent);
}

// Never refuses. The call serves as a cue to lay out again, except with a tabbed group, whose
// signal does that through the resize-end slot.
bool Layout::CanChangeVisibility(SmartComponent& inComponent, bool)
{
    if (mTabbedGroup == nullptr && mListenComponents)
        OnResized(inComponent);
    return true;
}

// Losing any single item drops the whole arrangement: the remaining items stay where they are and
// are no longer laid out.
void Layout::OnDeleted(SmartComponent& inComponent)
{
    if (&inComponent == mLayoutComponent.getComponent() && !mItems.empty())
    {
        // Its children go with it; the layout has nothing left to place.
        Forget();
        return;
    }
    if (&inComponent != mLayoutComponent.getComponent())
        Forget();
}
} // namespace Talvesk::JuceTalveskLib
