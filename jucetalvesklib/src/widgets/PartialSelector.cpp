/*
 * Runs a list of items whose look follows a flat array of parameters: first the last active item,
 * then one block of values per item for selection, group B and group C. Model changes, hover
 * events and slots lead to UpdateItem, which collects the inputs, derives a look and a status,
 * emits the status and applies the look. In the other direction SetLastActive writes the list's
 * selection back to the parameters. Blinking runs beside this: Blinker counts down per item,
 * timerCallback draws its phases, and UpdateItem restores the normal look at the end.
 */
#include "jucetalvesklib/src/widgets/PartialSelector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/actions/ComponentFlasher.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// The order of the tests is the priority: active beats selected, and both beat the group values
// and hover. Of the rest, an item is enabled when its own C is set, or when no item has C set and
// its B is 0. So B = 1 with C = 0 is disabled, and so is B = 0 with C = 0 once another item has C
// set. A disabled item ignores hover and reports the default status, so listeners to the status
// cannot tell it from a default one.
PartialSelector::ItemState PartialSelector::ComputeItemState(const ItemInputs& inInputs)
{
    if (inInputs.mActive)
        return {Look::Active, kStatusActive};
    if (inInputs.mSelected)
        return {Look::Selected, kStatusSelected};
    if (inInputs.mGroupC != 0.f || (!inInputs.mAnyGroupC && inInputs.mGroupB == 0.f))
        return inInputs.mHovered ? ItemState{Look::Hovered, kStatusHovered} : ItemState{Look::Default, kStatusDefault};
    return {Look::Disabled, kStatusDefault};
}

// Positions past the end read as 0, so an element bound to fewer parameters than the full layout
// behaves as if the others were off.
float PartialSelector::ValueAt(const std::vector<float>& inValues, size_t inPosition)
{
    return inPosition < inValues.size() ? inValues[inPosition] : 0.f;
}

PartialSelector::ItemInputs PartialSelector::InputsOf(const std::vector<float>& inValues,
                                                      int32_t inLastActiveDiscrete, uint32_t inCount,
                                                      uint32_t inItem, bool inHovered)
{
    ItemInputs inputs;
    // The last active value counts from 1 and 0 means none: item 0 is active at 1, and at 0 the
    // right side is -1, which no item equals. Comparing in 64 bits keeps that -1 from turning into
    // a large unsigned index.
    inputs.mActive = static_cast<int64_t>(inItem) == static_cast<int64_t>(inLastActiveDiscrete) - 1;
    // With 12 items, item 0 reads positions 1, 13 and 25, and item 11 reads 12, 24 and 36.
    // Position 0 belongs to the last active value.
    inputs.mSelected = ValueAt(inValues, 1 + static_cast<size_t>(inItem)) != 0.f;
    inputs.mGroupB = ValueAt(inValues, static_cast<size_t>(inCount) + 1 + inItem);
    inputs.mGroupC = ValueAt(inValues, 2 * static_cast<size_t>(inCount) + 1 + inItem);
    inputs.mAnyGroupC = AnyGroupC(inValues, inCount);
    inputs.mHovered = inHovered;
    return inputs;
}

bool PartialSelector::AnyGroupC(const std::vector<float>& inValues, uint32_t inCount)
{
    for (uint32_t i = 0; i < inCount; ++i)
        if (ValueAt(inValues, 2 * static_cast<size_t>(inCount) + 1 + i) == 1.f)
            return true;
    return false;
}

// Turns an item index into the normalised value of a stepped parameter whose step 0 means no item.
// With 13 steps, -1 gives 0, item 0 gives 1/12 and item 11 gives 1. One step or fewer would divide
// by zero or a negative number, so it yields 0.
float PartialSelector::LastActiveValue(int32_t inIndex, int32_t inSteps)
{
    if (inSteps <= 1)
        return 0.f;
    return static_cast<float>(inIndex + 1) / static_cast<float>(inSteps - 1);
}

// Image files are numbered from 1: folder "img", item 0 and suffix "_on" give "img/1_on.png". The
// sum is done in 64 bits so that it cannot wrap.
std::string PartialSelector::ImagePath(const std::string& inFolder, uint32_t inItem, const std::string& inSuffix)
{
    return inFolder + "/" + std::to_string(static_cast<uint64_t>(inItem) + 1) + inSuffix + ".png";
}

const std::string& PartialSelector::Suffixes::For(Look inLook) const
{
    switch (inLook)
    {
    case Look::Selected:
        return mSelected;
    case Look::Active:
        return mActive;
    case Look::Disabled:
        return mDisabled;
    // There is no image for hover, so a hovered item keeps the default one.
    case Look::Default:
    case Look::Hovered:
        break;
    }
    return mDefault;
}

// Only the default suffix is mandatory. A missing selected, disabled or active suffix takes the
// default one, so those looks then share its image.
PartialSelector::Suffixes PartialSelector::Suffixes::Resolve(const std::optional<std::string>& inDefault,
                                                             const std::optional<std::string>& inSelected,
                                                             const std::optional<std::string>& inDisabled,
                                                             const std::optional<std::string>& inActive)
{
    if (!inDefault)
        THROW_EXCEPTION("Partial Editor - Missing default image suffix");
    return {*inDefault, inSelected.value_or(*inDefault), inDisabled.value_or(*inDefault),
            inActive.value_or(*inDefault)};
}

void PartialSelector::Blinker::Start(int32_t inPeriodMs)
{
    // A period of 0 means stopped. While a blink is running its period is kept, because the
    // counters are lowered by that period and the component's timer was started with it.
    if (mPeriodMs == 0)
        mPeriodMs = inPeriodMs;
}

void PartialSelector::Blinker::Blink(int32_t inIndex)
{
    if (inIndex < 0 || static_cast<uint32_t>(inIndex) >= Limit())
        return;
    mCounters[static_cast<size_t>(inIndex)] = kBlinkMs;
    Start(kBlinkPeriodMs);
}

void PartialSelector::Blinker::BlinkActive(int32_t inLastActiveDiscrete)
{
    // A last active value of 0 matches no item. The blinker still starts, and if no other counter
    // is positive the next Tick stops it again.
    for (uint32_t i = 0; i < Limit(); ++i)
        if (static_cast<int64_t>(i) + 1 == inLastActiveDiscrete)
            mCounters[i] = kBlinkActiveMs;
    Start(kBlinkActivePeriodMs);
}

// Advances the blink by one period and returns one entry per item, or nothing when stopped. The
// phase comes from the counter before it is lowered: with a period of 50 and a counter of 200, the
// ticks see 200, 150, 100 and 50 and give Disabled, Active, Disabled and Active, since 200 and 100
// are multiples of 100. The tick after that gives Normal.
std::vector<PartialSelector::Blinker::Show> PartialSelector::Blinker::Tick()
{
    std::vector<Show> shows;
    if (mPeriodMs == 0)
        return shows;
    bool anyPositive = false;
    for (uint32_t i = 0; i < Limit(); ++i)
    {
        int32_t& counter = mCounters[i];
        if (counter < 1)
        {
            shows.push_back(Show::Normal);
            continue;
        }
        anyPositive = true;
        shows.push_back(counter % (2 * mPeriodMs) != 0 ? Show::Active : Show::Disabled);
        counter -= mPeriodMs;
    }
    // Stops only on a tick that found no positive counter. That tick still returns Normal for the
    // items, which is what lets the caller restore their looks after the last phase.
    if (!anyPositive)
        mPeriodMs = 0;
    return shows;
}

// ---- the component ------------------------------------------------------------------------

PartialSelector::PartialSelector(const std::string& inName,
                                 DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                 const std::vector<int32_t>& inParamIds, uint32_t inItemCount)
    : SCList(inName), IViewControlled(inGenerator, inParamIds, this), mParamIds(inParamIds),
      mCount(inItemCount), mBlinker(inItemCount),
      mItemStatus(std::make_unique<DeclarativeUI::Signal<void(int, int)>>()),
      mLastActiveSignal(std::make_unique<DeclarativeUI::Signal<void(int)>>())
{
    RegisterSignal("PartialSelect_ItemStatus", mItemStatus.get());
    RegisterSignal("PartialSelect_LastActiveSignal", mLastActiveSignal.get());
    RegisterSlot<void(const std::string&, int)>(
        "PartialSelect_LastActive", [this](const std::string&, int inIndex)
        { GuardUi("PartialSelector PartialSelect_LastActive", [&] { SetLastActive(inIndex); }); });
    // The status argument is ignored, because UpdateItem works the status out again from the
    // parameters.
    RegisterSlot<void(int, int)>(
        "PartialSelect_UpdateItemStatus", [this](int inIndex, int)
        { GuardUi("PartialSelector PartialSelect_UpdateItemStatus", [&] { UpdateItem(inIndex); }); });
    RegisterSlot<void()>("PartialSelect_SendAllStatus", [this]
                         {
                             GuardUi("PartialSelector PartialSelect_SendAllStatus", [&] {
                                 for (uint32_t i = 0; i < mCount; ++i)
                                     UpdateItem(static_cast<int32_t>(i));
                             });
                         });
    RegisterSlot<void(int)>("PartialSelect_Blink", [this](int inIndex)
                            { GuardUi("PartialSelector PartialSelect_Blink", [&] { BlinkItem(inIndex); }); });
    RegisterSlot<void()>("PartialSelect_BlinkActive", [this]
                         { GuardUi("PartialSelector PartialSelect_BlinkActive", [&] { BlinkActiveItem(); }); });
}

PartialSelector::~PartialSelector()
{
    // The timer goes first so that no callback can reach the blinker or the flasher while they are
    // being destroyed. The flasher was given pointers to the items, so it is dropped before the
    // base list is torn down.
    stopTimer();
    mFlasher.reset();
}

std::unique_ptr<DeclarativeUI::SmartComponent> PartialSelector::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    const DrawableXml::Reader read(node, style, shared);
    using Node = rapidxml::xml_node<char>;
    const auto boolean = [&](const char* inName, bool inDefault, const Node* inStyle)
    { return XMLUtils::GetBoolAttributeWithConstants(inName, node, inStyle, inDefault, shared.mDoubleConstants); };

    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // A lone parameter id is taken as a list of one. It lands in position 0 and so acts as the
    // last active parameter.
    if (ids.empty() && params.mId >= 0)
        ids.push_back(params.mId);
    const auto count = static_cast<uint32_t>(read.Int("nb-partial").value_or(12));
    auto selector = std::make_unique<PartialSelector>(ioRequest.mTitle, &ioRequest.mBuilder, ids, count);

    // The presence of the folder switches from colours to images. Only then are the suffixes
    // resolved, so a missing default suffix is an error in image mode alone.
    if (const auto folder = read.Raw("partial-img-path"))
    {
        selector->mImageMode = true;
        selector->mImageFolder = shared.ExpandConstants(*folder);
        selector->mSuffixes =
            Suffixes::Resolve(read.Raw("partial-default-img"), read.Raw("partial-selected-img"),
                              read.Raw("partial-disabled-img"), read.Raw("partial-active-img"));
    }
    selector->mColours = {read.Colour("partial-default-color").value_or(juce::Colour(0u)),
                          read.Colour("partial-hover-color").value_or(juce::Colour(0u)),
                          read.Colour("partial-selected-color").value_or(juce::Colour(0u)),
                          read.Colour("partial-active-color").value_or(juce::Colour(0u))};
    selector->mUsesAlphas = boolean("uses-alphas", false, style);
    selector->mFlashPartial = boolean("flash-partial", false, style);
    // The setter is called only when the attribute exists. Otherwise the list keeps its own
    // setting, and the default passed to the reader does not come into play. The same holds for
    // the two settings below.
    if (read.Find("allow-empty-selection") != nullptr)
        selector->SetAllowEmptySelection(boolean("allow-empty-selection", true, style));
    // Read from the element itself only.
    if (node->first_attribute("allow-multiple-selection") != nullptr)
        selector->SetAllowMultipleSelection(boolean("allow-multiple-selection", true, nullptr));
    if (read.Find("multi-select-order") != nullptr)
        selector->SetMultiSelectOrder(boolean("multi-select-order", false, style));
    DeclarativeUI::InitViewControlledAttributes(node, shared, params, *selector, false);
    return selector;
}

void PartialSelector::UpdateAfterChildrenLoading()
{
    SCList::UpdateAfterChildrenLoading();
    if (mUsesAlphas)
        for (const Item& item : mItems)
        {
            if (item.mItem == nullptr)
            {
                // Placeholders keep the captured colours at the same index as the items, which
                // UpdateItem and ApplyLook rely on.
                mCapturedForeground.emplace_back(0u);
                mCapturedBackground.emplace_back(0u);
                continue;
            }
            // The colours must be captured before the foreground is made fully transparent below,
            // or the item's own colour would be lost for the active look.
            mCapturedForeground.push_back(item.mItem->GetForeground().GetColour());
            mCapturedBackground.push_back(item.mItem->GetBackground().GetColour());
            item.mItem->GetForeground().SetColour(juce::Colour(0x00FFFFFFu));
        }
    if (mFlashPartial)
    {
        ComponentFlasherAttributes flash;
        flash.mFlashColour = juce::Colour(0xFFFFFFFFu);
        flash.mAlpha = 1.0f;
        flash.mFadeInTicks = 2;
        flash.mHoldTicks = 0;
        flash.mFadeOutTicks = 4;
        flash.mRefreshRate = 20;
        flash.mRefreshColourOnFlash = true;
        mFlasher = std::make_unique<ComponentFlasher>("flash-box-opt-" + getName().toStdString(), flash);
        for (const Item& item : mItems)
            if (item.mItem != nullptr)
                mFlasher->AddComponent(item.mItem, "bg-color", juce::Colour(ComponentFlasher::kOwnColour));
    }
}

void PartialSelector::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SCList::InitAfterAllGUILoaded(ioShared);
    // The parameter counts from 1 and the list from 0, so a value of 0 becomes -1, no active item.
    // SetActive has to come before SetLastActive, which writes the list's selection to the
    // parameters and would otherwise write the state from before.
    const int32_t active = LastActiveDiscrete();
    SetActive(active - 1, true);
    SetLastActive(active - 1);
    // UpdateItem reads this cached flag, so it must be set before the loop.
    mAnyGroupC = AnyGroupC(Values(), mCount);
    for (uint32_t i = 0; i < mCount; ++i)
        UpdateItem(static_cast<int32_t>(i));
}

float PartialSelector::ValueOfPosition(size_t inPosition) const
{
    if (inPosition >= mParamIds.size())
        return 0.f;
    auto* self = const_cast<PartialSelector*>(this);
    DeclarativeUI::IParameterController* controller = self->FindParamController(mParamIds[inPosition]);
    return controller != nullptr ? controller->GetNormalizedValue() : 0.f;
}

int32_t PartialSelector::LastActiveDiscrete() const
{
    if (mParamIds.empty())
        return 0;
    auto* self = const_cast<PartialSelector*>(this);
    DeclarativeUI::IParameterController* controller = self->FindParamController(mParamIds.front());
    return controller != nullptr ? controller->GetCurrentItemIndex() : 0;
}

std::vector<float> PartialSelector::Values() const
{
    std::vector<float> values(mParamIds.size(), 0.f);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = ValueOfPosition(i);
    return values;
}

void PartialSelector::UpdateItem(int32_t inIndex)
{
    // An index of -1 arrives here when no item is active, and is dropped.
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mItems.size() || static_cast<uint32_t>(inIndex) >= mCount)
        return;
    const auto item = static_cast<uint32_t>(inIndex);
    DeclarativeUI::SmartComponent* component = mItems[item].mItem;
    // The argument true makes the test include child components, so an item stays hovered while
    // the pointer is over something inside it.
    const bool hovered = component != nullptr && component->isMouseOver(true);
    ItemInputs inputs = InputsOf(Values(), LastActiveDiscrete(), mCount, item, hovered);
    // The cached flag replaces the one InputsOf has just computed. It is refreshed at
    // initialisation and when a group parameter changes, so any new path that alters group C must
    // refresh it too.
    inputs.mAnyGroupC = mAnyGroupC;
    const ItemState state = ComputeItemState(inputs);
    if (component != nullptr && mUsesAlphas && item < mCapturedForeground.size())
    {
        if (state.mLook != Look::Active)
        {
            // Undoes the active look: the gradient goes off and the foreground is transparent
            // again.
            component->GetForeground().SetGradientOn(false);
            component->GetForeground().SetColour(juce::Colour(0x00FFFFFFu));
        }
        else
        {
            const juce::Colour own = mCapturedForeground[item];
            component->GetForeground().SetColour(own);
            component->GetForeground().SetGradientOn(true);
            // The background gradient gets a single stop in the item's own colour at three
            // quarters of its alpha, so an alpha of 200 becomes 150.
            const auto alpha = std::min(255, static_cast<int>(std::lround(own.getAlpha() * 0.75)));
            Gradient gradient = std::as_const(*component).GetBackground().GetGradient();
            gradient.mStops = {{1.0f, own.withAlpha(static_cast<juce::uint8>(alpha)).getARGB()}};
            component->GetBackground().SetGradient(gradient);
        }
    }
    Emit(mItemStatus, static_cast<int>(inIndex), static_cast<int>(state.mStatus));
    ApplyLook(item, state.mLook, state.mStatus);
}

void PartialSelector::ApplyLook(uint32_t inItem, Look inLook, int32_t)
{
    DeclarativeUI::SmartComponent* component = mItems[inItem].mItem;
    if (component == nullptr)
        return;
    // With uses-alphas an active item keeps the default look under its own colours.
    const Look look = mUsesAlphas && inLook == Look::Active ? Look::Default : inLook;
    if (mImageMode)
        component->SetImage("bg-image", ImagePath(mImageFolder, inItem, mSuffixes.For(look)), false);
    else
    {
        juce::Colour colour = mColours.mDefault;
        switch (look)
        {
        case Look::Active: colour = mColours.mActive; break;
        case Look::Selected:
            // With uses-alphas a selected item gets back the background captured at loading
            // instead of the shared selected colour.
            colour = mUsesAlphas && inItem < mCapturedBackground.size() ? mCapturedBackground[inItem]
                                                                          : mColours.mSelected;
            break;
        case Look::Hovered: colour = mColours.mHover; break;
        case Look::Default:
        // Colour mode has no disabled colour, so a disabled item is painted like a default one.
        case Look::Disabled: break;
        }
        component->SetBackgroundColour(colour);
    }
    component->repaint();
}

void PartialSelector::SetLastActive(int32_t inIndex)
{
    // Only the upper end is checked: -1 is a valid call that means no active item and sets the
    // parameter to 0.
    if (inIndex >= static_cast<int32_t>(mCount))
        return;
    Emit(mLastActiveSignal, static_cast<int>(inIndex));
    if (!mParamIds.empty())
        if (DeclarativeUI::IParameterController* last = FindParamController(mParamIds.front()))
            last->SetValueFromGui(LastActiveValue(inIndex, last->GetItemCount()), true);
    // The list is the source here: each bound selection parameter is overwritten with 1 or 0 from
    // IsSelected. The second condition ends the loop early when fewer parameters than items are
    // bound.
    for (uint32_t i = 0; i < mCount && 1 + i < mParamIds.size(); ++i)
        if (DeclarativeUI::IParameterController* selected = FindParamController(mParamIds[1 + i]))
            selected->SetValueFromGui(IsSelected(static_cast<int>(i)) ? 1.f : 0.f, true);
}

void PartialSelector::UpdateViewFromModel(int32_t inParamId)
{
    GuardUi("PartialSelector update", [&] {
        const auto found = std::find(mParamIds.begin(), mParamIds.end(), inParamId);
        if (found == mParamIds.end())
            return;
        const auto position = static_cast<size_t>(found - mParamIds.begin());
        // The position in the id list tells the kind of parameter. With 12 items, position 0 is
        // the last active item and 1 to 12 are selections, where position 3 refreshes item 2.
        if (position == 0)
            UpdateItem(LastActiveDiscrete() - 1);
        else if (position <= mCount)
            UpdateItem(static_cast<int32_t>(position) - 1);
        else
        {
            // A group value can enable or disable other items through the shared flag, so the flag
            // is computed first and then all items are refreshed.
            mAnyGroupC = AnyGroupC(Values(), mCount);
            for (uint32_t i = 0; i < mCount; ++i)
                UpdateItem(static_cast<int32_t>(i));
        }
        repaint();
    });
}

void PartialSelector::OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    GuardUi("PartialSelector hover", [&] {
        // The active item is skipped because hover never shows on it. UpdateItem asks the
        // component itself whether the mouse is over it, which is why leaving can use this same
        // method.
        for (size_t i = 0; i < mItems.size(); ++i)
            if (mItems[i].mItem == &inComponent && static_cast<int>(i) != GetActiveIndex())
                UpdateItem(static_cast<int32_t>(i));
    });
}

void PartialSelector::OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    OnMouseEnter(inComponent, inEvent);
}

void PartialSelector::BlinkItem(int32_t inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mItems.size())
        return;
    mBlinker.Blink(inIndex);
    // A running timer is left alone, since starting it again would begin its interval anew and
    // delay the items already blinking.
    if (mBlinker.IsRunning() && !isTimerRunning())
        startTimer(mBlinker.GetPeriodMs());
}

void PartialSelector::BlinkActiveItem()
{
    mBlinker.BlinkActive(LastActiveDiscrete());
    if (mBlinker.IsRunning() && !isTimerRunning())
        startTimer(mBlinker.GetPeriodMs());
}

void PartialSelector::timerCallback()
{
    GuardUi("PartialSelector blink", [&] {
        const std::vector<Blinker::Show> shows = mBlinker.Tick();
        for (size_t i = 0; i < shows.size() && i < mItems.size(); ++i)
        {
            DeclarativeUI::SmartComponent* component = mItems[i].mItem;
            if (shows[i] == Blinker::Show::Normal)
            {
                // Items that are not blinking go through the normal update, which also brings back
                // the look of one whose blink has just ended.
                UpdateItem(static_cast<int32_t>(i));
                continue;
            }
            if (component == nullptr)
                continue;
            if (mFlasher != nullptr)
                mFlasher->FlashComponent(component);
            // Only image mode swaps between the active and disabled pictures. In colour mode the
            // visible blink comes from the flasher, which exists only with flash-partial.
            if (mImageMode)
                component->SetImage("bg-image",
                                    ImagePath(mImageFolder, static_cast<uint32_t>(i),
                                              mSuffixes.For(shows[i] == Blinker::Show::Active ? Look::Active
                                                                                              : Look::Disabled)),
                                    false);
            component->repaint();
        }
        // Checked after the loop, so the last tick has already restored the items when the timer
        // stops.
        if (!mBlinker.IsRunning())
            stopTimer();
    });
}

bool RegisterPartialSelectorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"partialselector", {}, 0, &PartialSelector::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
