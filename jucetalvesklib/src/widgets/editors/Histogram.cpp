/*
 * Edits one normalised value per bar with the mouse and keeps the shown heights in mValues beside
 * the parameters they are written to. Presses and drags go through ApplyTool to SetBarValue, which
 * skips locked bars and writes the parameter; changes from the model arrive in
 * UpdateViewFromModel, which turns them into shown heights. Presets write the whole row at once
 * without asking the locks. While the animation timer runs, model changes land in
 * mAnimationTargets and TimerTick grows mValues up to them.
 */
#include "jucetalvesklib/src/widgets/editors/Histogram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/widgets/editors/Histogram";

// The item under a normalised value: int(n x value) within 0 .. n - 1.
int HistogramItemOf(int inCount, float inValue)
{
    if (inCount < 1)
        return 0;
    // With 4 items, 0.5 gives item 2, while 1.0 gives 4, which the clamp brings back to the last
    // item, 3.
    return std::clamp(static_cast<int>(static_cast<float>(inCount) * inValue), 0, inCount - 1);
}

// A shifted discrete bar shows item k of n as item (k + n / 2) mod n; writing undoes exactly that
// turn, (k + n - n / 2) mod n, so that an odd count shows what was drawn too.
int HistogramShownItem(int inCount, int inItem)
{
    // With n = 5, stored item 1 is shown as (1 + 2) mod 5 = 3, and HistogramStoredItem turns 3
    // back into (3 + 5 - 2) mod 5 = 1.
    return inCount < 1 ? 0 : (inItem + inCount / 2) % inCount;
}

int HistogramStoredItem(int inCount, int inItem)
{
    // inCount is added before the subtraction because % keeps the sign of a negative left operand,
    // which would give a negative item.
    return inCount < 1 ? 0 : (inItem + inCount - inCount / 2) % inCount;
}

// Spreads the items so that the first is 0 and the last exactly 1. HistogramItemOf undoes it: item
// 3 of 5 is 0.75, and 5 x 0.75 = 3.75 truncates to 3. A single item has no range to divide by and
// stays at 0.
float HistogramItemValue(int inCount, int inItem)
{
    return inCount > 1 ? static_cast<float>(inItem) / static_cast<float>(inCount - 1) : 0.0f;
}

bool IsPowerOfTwo(int inN)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
    // 1 counts as a power of two.
    return inN > 0 && (inN & (inN - 1)) == 0;
}

bool IsThreeTimesPowerOfTwo(int inN)
{
    // Accepts 3, 6, 12, 24 and so on.
    return inN % 3 == 0 && IsPowerOfTwo(inN / 3);
}
} // namespace

Histogram::Histogram(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                     const std::vector<int32_t>& inParamIds, int inNbBars, bool inSigned, float inShift,
                     bool inFeedbackMode, IClock& inClock)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this), mParamIds(inParamIds),
      mNbBars(inNbBars), mSigned(inSigned), mShift(inShift), mFeedbackMode(inFeedbackMode),
      mTimer([this] { TimerTick(); }, inClock)
{
    // The count is raised to 0 before the cast, since a negative int would wrap to a huge size_t.
    // That lets a negative count match an empty id list, so the second half of the test refuses it
    // separately.
    if (static_cast<size_t>(std::max(inNbBars, 0)) != inParamIds.size() || inNbBars < 0)
        throw CException("Histogram: The number of bars is different from the number of parameters", kSource, 37);
    // Without bars there is nothing to edit, and every bar lookup would miss.
    if (inNbBars < 1)
        throw CException("Histogram: The number of bars must be at least 1", kSource, 37);
    // The resting height: the middle line for signed bars, the floor for the others. The eraser
    // writes it, the scale tool skips bars that stand at it, and the animation grows from it.
    mDefaultValue = mSigned ? 0.5f : 0.0f;
    const auto count = static_cast<size_t>(mNbBars);
    mValues.assign(count, mDefaultValue);
    mScaleBase.assign(count, mDefaultValue);
    mAnimationTargets.assign(count, mDefaultValue);
    mLocked.assign(count, false);
    // Has to follow the assignment of mLocked, which it fills by index.
    SetRestriction(0);
    RegisterSignal<void()>("AnimationTriggered", &mAnimationTriggered);
    RegisterSlot<void(int32_t)>("SwitchTool", UI::SlotFunction<void(int32_t)>([this](int32_t inTool) { SetTool(inTool); }));
    RegisterSlot<void(int32_t)>("SwitchRestriction",
                                UI::SlotFunction<void(int32_t)>([this](int32_t inMode) { SetRestriction(inMode); }));
    RegisterSlot<void()>("Reset", UI::SlotFunction<void()>([this] { Reset(); }));
    RegisterSlot<void()>("Animate", UI::SlotFunction<void()>([this] { Animate(); }));
    RegisterSlot<void()>("SineHarmonics", UI::SlotFunction<void()>([this] { SineHarmonics(); }));
    RegisterSlot<void()>("SawtoothHarmonics", UI::SlotFunction<void()>([this] { SawtoothHarmonics(); }));
    RegisterSlot<void()>("TriangleHarmonics", UI::SlotFunction<void()>([this] { TriangleHarmonics(); }));
    RegisterSlot<void()>("SquareHarmonics", UI::SlotFunction<void()>([this] { SquareHarmonics(); }));
    RegisterSlot<void()>("TrianglePhases", UI::SlotFunction<void()>([this] { TrianglePhases(); }));
}

Histogram::~Histogram()
{
    // The timer's callback captures this, so it must not fire once the members start to go away.
    mTimer.Stop();
}

std::unique_ptr<UI::SmartComponent> Histogram::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const rapidxml::xml_node<char>& node = ioRequest.mNode;
    const auto text = [&node](const char* inName) -> const char*
    {
        const auto* attribute = node.first_attribute(inName);
        return attribute != nullptr ? attribute->value() : nullptr;
    };
    // A missing attribute gives the default; text that does not start with a number makes
    // std::stoi throw.
    const auto integer = [&text](const char* inName, int inDefault)
    {
        const char* value = text(inName);
        return value != nullptr ? std::stoi(value) : inDefault;
    };
    const bool isSigned = integer("signed", 0) == 1;
    const bool feedback = integer("feedback-mode", 0) == 1;
    const float shift = text("shift") != nullptr ? std::stof(text("shift")) : 0.0f;
    // The constructor throws unless this equals the number of parameters, so an element without
    // the attribute needs exactly 16 of them.
    const int bars = integer("bars-count", 16);
    auto histogram = std::make_unique<Histogram>(ioRequest.mTitle, params.mGenerator, params.mIds, bars, isSigned,
                                                 shift, feedback);
    if (const char* label = text("tooltip-text"))
        histogram->mTooltipLabel = label;
    return histogram;
}

std::pair<int, float> Histogram::GetBarAt(int inX, int inY) const
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return {-1, 0.0f};
    // Clamping keeps a drag that leaves the component on the nearest edge bar and height.
    const int x = std::clamp(inX, 0, w);
    const int y = std::clamp(inY, 0, h);
    // With 16 bars in 320 pixels, x = 50 gives 800 / 320 = bar 2. x = 320 would give bar 16, so
    // the result is held to the last bar, 15.
    const int bar = std::min(x * mNbBars / w, mNbBars - 1);
    const float height = std::min(static_cast<float>(h - y) / static_cast<float>(h), 1.0f);
    return {bar, height};
}

float Histogram::ShiftForDisplay(float inHeight, int inIndex) const
{
    // A sum of exactly 1 wraps to 0, which could mean an empty or a full bar. The height now held
    // in mValues decides: above the default, the bar is shown full. Callers must therefore call
    // this before they overwrite that entry.
    float shifted = std::fmod(mShift + inHeight, 1.0f);
    if (shifted == 0.0f && mValues[static_cast<size_t>(inIndex)] > mDefaultValue)
        shifted = 1.0f;
    return shifted;
}

void Histogram::SetBarValue(int inIndex, float inValue)
{
    // Tools may pass a whole span of bars without checking each one, because bad indexes and
    // locked bars are dropped here.
    if (inIndex < 0 || inIndex >= mNbBars || mLocked[static_cast<size_t>(inIndex)])
        return;
    const int32_t id = mParamIds[static_cast<size_t>(inIndex)];
    UI::IParameterController& controller = GetParamController(id);
    float shown = inValue;
    if (controller.IsDiscrete())
    {
        // The incoming height is in display terms, so its item is turned back before it is stored.
        // With 4 items and a shift, 0.8 is item 3; it is stored as item (3 + 4 - 2) mod 4 = 1,
        // written as 1/3, and the bar snaps to 3/3.
        const int n = controller.GetItemCount();
        const int k = HistogramItemOf(n, inValue);
        const int stored = mShift != 0.0f ? HistogramStoredItem(n, k) : k;
        SetParamValue(id, HistogramItemValue(n, stored), true);
        shown = HistogramItemValue(n, k);
    }
    else
    {
        // The shift is added for the write and again for display. With a shift of 0.5, a drawn 0.3
        // is written as 0.8 and shown as 0.3 again.
        float v = inValue;
        if (mShift != 0.0f)
            v = std::fmod(mShift + v, 1.0f);
        SetParamValue(id, v, false);
        shown = mShift != 0.0f ? ShiftForDisplay(v, inIndex) : v;
    }
    mValues[static_cast<size_t>(inIndex)] = shown;
}

void Histogram::UpdateViewFromModel(int32_t inParamId)
{
    const auto it = std::find(mParamIds.begin(), mParamIds.end(), inParamId);
    if (it == mParamIds.end())
        return;
    const auto i = static_cast<size_t>(it - mParamIds.begin());
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    float v = controller->GetNormalizedValue();
    if (mShift != 0.0f)
    {
        // Discrete values turn by whole items, so the bar lands on an item's height; the amount of
        // the shift plays no part, only that it is not zero.
        if (controller->IsDiscrete())
        {
            const int n = controller->GetItemCount();
            v = HistogramItemValue(n, HistogramShownItem(n, HistogramItemOf(n, v)));
        }
        else
        {
            v = ShiftForDisplay(v, static_cast<int>(i));
        }
    }
    // During the animation mValues belongs to TimerTick, so the new value becomes the target and
    // the growth restarts from step 0.
    if (mTimer.IsRunning())
    {
        mAnimationTargets[i] = v;
        mAnimationStep = 0;
    }
    else
    {
        mValues[i] = v;
    }
    repaint();
}

// Rebuilds the lock table for the mode. Heights already set stay as they are; a lock only stops
// later SetBarValue calls and dims the bar in Draw.
void Histogram::SetRestriction(int inMode)
{
    mRestriction = inMode;
    for (int i = 0; i < mNbBars; ++i)
    {
        // Restrictions count harmonics from 1, not bars from 0. Mode 1 leaves 1, 3, 5 open, mode 2
        // leaves 2, 4, 6, mode 3 leaves 1, 2, 4, 8 and mode 4 leaves 3, 6, 12; other modes lock
        // nothing.
        const int n = i + 1;
        bool locked = false;
        switch (inMode)
        {
        case 1: locked = n % 2 == 0; break;
        case 2: locked = n % 2 == 1; break;
        case 3: locked = !IsPowerOfTwo(n); break;
        case 4: locked = !IsThreeTimesPowerOfTwo(n); break;
        default: break;
        }
        mLocked[static_cast<size_t>(i)] = locked;
    }
    repaint();
}

void Histogram::UpdateTooltip(int inX)
{
    const auto [bar, height] = GetBarAt(inX, 0);
    if (bar < 0)
        return;
    std::string valueText;
    const UI::IParameterController* controller = FindParamController(mParamIds[static_cast<size_t>(bar)]);
    if (controller != nullptr && controller->IsDiscrete())
    {
        const int index = controller->GetCurrentItemIndex();
        const auto& names = controller->GetItemNames();
        if (index >= 0 && static_cast<size_t>(index) < names.size())
            valueText = names[static_cast<size_t>(index)];
    }
    // Reached by continuous parameters and by discrete ones without a usable item name; the number
    // is the shown height, not the stored value.
    if (valueText.empty())
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(mValues[static_cast<size_t>(bar)]));
        valueText = buffer;
    }
    // The first bar at 0.5 with no label reads "Harmonic 1 Level: 0.500".
    mTooltip = "Harmonic " + std::to_string(bar + 1) + " " + (mTooltipLabel.empty() ? "Level" : mTooltipLabel) +
               ": " + valueText;
}

void Histogram::ApplyTool(int inX, int inY, const juce::MouseEvent& inEvent)
{
    int tool = mTool;
    // Tool 4 picks the real tool from the buttons and keys at each event: right button erases,
    // Shift draws a line, Alt scales, and otherwise it draws freely. mTool is left alone, so
    // changing the key in mid-drag changes the tool.
    if (tool == 4)
    {
        if (inEvent.mods.isRightButtonDown())
            tool = 2;
        else if (inEvent.mods.isShiftDown())
            tool = 1;
        else if (inEvent.mods.isAltDown())
            tool = 3;
        else
            tool = 0;
    }
    const auto [bar, height] = GetBarAt(inX, inY);
    if (bar < 0)
        return;
    mCurrentBar = bar;
    mCurrentValue = height;
    UpdateTooltip(inX);
    // Orders the span from the pressed bar to the current one so that the loops can run upwards,
    // each height staying with its own bar.
    const bool startFirst = mStartBar <= mCurrentBar;
    const int lo = startFirst ? mStartBar : mCurrentBar;
    const int hi = startFirst ? mCurrentBar : mStartBar;
    const float loValue = startFirst ? mStartValue : mCurrentValue;
    const float hiValue = startFirst ? mCurrentValue : mStartValue;
    switch (tool)
    {
    case 0: SetBarValue(mCurrentBar, mCurrentValue); break;
    case 1:
        // A single bar would make hi - lo a zero divisor; it takes the current height instead.
        if (lo == hi)
        {
            SetBarValue(lo, hiValue);
        }
        else
        {
            // From bar 2 at 0.2 to bar 6 at 0.6 the slope is 0.1 per bar, so bar 4 gets 0.4.
            const float slope = (hiValue - loValue) / static_cast<float>(hi - lo);
            for (int b = lo; b <= hi; ++b)
                SetBarValue(b, loValue + static_cast<float>(b - lo) * slope);
        }
        break;
    case 2:
        for (int b = lo; b <= hi; ++b)
            SetBarValue(b, mDefaultValue);
        break;
    case 3:
    {
        const float y = static_cast<float>(inY);
        // The press only records the starting y and a copy of the heights; scaling begins with the
        // first drag event.
        if (!mDragged)
        {
            mLastY = y;
            if (mPressed)
                mScaleBase = mValues;
            break;
        }
        const float f = (mLastY - y) / static_cast<float>(getHeight());
        mLastY = y;
        for (int b = 0; b < mNbBars; ++b)
        {
            float& base = mScaleBase[static_cast<size_t>(b)];
            // A bar at rest counts as unset and is not scaled.
            if (base == mDefaultValue)
                continue;
            // The base is kept unclamped so that bars pushed past the top keep their proportions.
            // In a height of 200, 20 pixels up gives f = 0.1: a base of 0.95 becomes 1.045 and
            // shows as 1, and 20 pixels down again brings it to about 0.94.
            base *= 1.0f + f;
            SetBarValue(b, std::clamp(base, 0.0f, 1.0f));
        }
        break;
    }
    default: break;
    }
    repaint();
}

void Histogram::mouseDown(const juce::MouseEvent& inEvent)
{
    const auto [bar, height] = GetBarAt(inEvent.x, inEvent.y);
    if (bar < 0)
        return;
    // The flag and the start point must be set before ApplyTool, which spans from that point and
    // copies the scale base only while pressed.
    mPressed = true;
    mStartBar = bar;
    mStartValue = height;
    ApplyTool(inEvent.x, inEvent.y, inEvent);
}

void Histogram::mouseDrag(const juce::MouseEvent& inEvent)
{
    // Set before ApplyTool, so the scale tool already scales on the first drag event.
    mDragged = true;
    if (mPressed)
        ApplyTool(inEvent.x, inEvent.y, inEvent);
}

void Histogram::mouseUp(const juce::MouseEvent&)
{
    mPressed = false;
    // Makes the scale tool take a fresh base at the next press.
    mDragged = false;
    mStartBar = -1;
    mCurrentBar = -1;
}

void Histogram::mouseMove(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseMove(inEvent);
    UpdateTooltip(inEvent.x);
}

void Histogram::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    const auto [bar, height] = GetBarAt(inEvent.x, inEvent.y);
    if (bar < 0)
        return;
    const int32_t id = mParamIds[static_cast<size_t>(bar)];
    // Writes the parameter's own default rather than mDefaultValue, and does so for locked bars
    // too. mValues is left to UpdateViewFromModel.
    SetParamValue(id, GetParamController(id).GetDefaultValue(), true);
}

void Histogram::ApplyPreset(const std::vector<float>& inHeights)
{
    // Replaces the whole row, so inHeights must hold one entry per bar.
    mValues = inHeights;
    for (int i = 0; i < mNbBars; ++i)
        SetParamValue(mParamIds[static_cast<size_t>(i)], mValues[static_cast<size_t>(i)], true);
    repaint();
}

void Histogram::Reset()
{
    ApplyPreset(std::vector<float>(static_cast<size_t>(mNbBars), 0.0f));
}

void Histogram::SineHarmonics()
{
    std::vector<float> heights(static_cast<size_t>(mNbBars), 0.0f);
    // Bar 0 exists because the constructor refuses a count below 1.
    heights[0] = 1.0f;
    ApplyPreset(heights);
}

void Histogram::SawtoothHarmonics()
{
    std::vector<float> heights(static_cast<size_t>(mNbBars));
    for (int i = 0; i < mNbBars; ++i)
        heights[static_cast<size_t>(i)] = 1.0f / static_cast<float>(i + 1);
    ApplyPreset(heights);
}

void Histogram::TriangleHarmonics()
{
    std::vector<float> heights(static_cast<size_t>(mNbBars), 0.0f);
    // Steps of two from index 0 visit the odd harmonics 1, 3, 5, which get 1, 1/9 and 1/25.
    for (int i = 0; i < mNbBars; i += 2)
        heights[static_cast<size_t>(i)] = 1.0f / static_cast<float>((i + 1) * (i + 1));
    ApplyPreset(heights);
}

void Histogram::SquareHarmonics()
{
    std::vector<float> heights(static_cast<size_t>(mNbBars), 0.0f);
    // The odd harmonics again, but falling as 1, 1/3, 1/5.
    for (int i = 0; i < mNbBars; i += 2)
        heights[static_cast<size_t>(i)] = 1.0f / static_cast<float>(i + 1);
    ApplyPreset(heights);
}

void Histogram::TrianglePhases()
{
    std::vector<float> heights(static_cast<size_t>(mNbBars), 0.0f);
    // In the sine series of a triangle, harmonics 3, 7, 11 and so on have a negative sign, which
    // is half a turn of phase, hence 0.5.
    for (int i = 0; i < mNbBars; ++i)
        if ((i + 1) % 4 == 3)
            heights[static_cast<size_t>(i)] = 0.5f;
    ApplyPreset(heights);
}

void Histogram::Animate()
{
    // While running, mValues holds half-grown heights; a second start would take those as the
    // targets.
    if (mTimer.IsRunning())
        return;
    mAnimationTargets = mValues;
    std::fill(mValues.begin(), mValues.end(), mDefaultValue);
    mAnimationStep = 0;
    mTimer.Start(kAnimationPeriodMs);
    mAnimationTriggered();
    repaint();
}

void Histogram::TimerTick()
{
    // The easing runs from 0 to 1 over steps 0 to 10. Both halves give 0.5 at t = 0.5, so the
    // growth does not jump where they meet.
    const float t = static_cast<float>(mAnimationStep) * 0.1f;
    const float e = t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * std::pow(t - 1.0f, 4.0f);
    bool done = true;
    for (size_t i = 0; i < mValues.size(); ++i)
    {
        const float g = mAnimationTargets[i];
        // Signed bars below the middle grow downwards and the rest upwards, with max and min
        // stopping them at the target. For a signed bar with g = 0.8 and e = 0.25 the height is
        // 0.2 + 0.5 = 0.7; a larger e soon holds it at 0.8.
        if (mSigned && g < 0.5f)
            mValues[i] = std::max(mDefaultValue - (1.0f - g) * e, g);
        else
            mValues[i] = std::min(g * e + mDefaultValue, g);
        // Exact comparison works because min and max return g itself once the bar has arrived.
        done = done && mValues[i] == g;
    }
    if (done)
    {
        mValues = mAnimationTargets;
        mTimer.Stop();
    }
    ++mAnimationStep;
    repaint();
}

void Histogram::Draw(juce::Graphics& ioGraphics)
{
    const int w = getWidth();
    const int h = getHeight();
    ioGraphics.fillAll(std::as_const(*this).GetBackground().GetColour());
    const juce::Colour fg = std::as_const(*this).GetForeground().GetColour();
    // Kept as a float so that rounding does not add up across the bars. In 320 pixels, 16 bars get
    // slots of 20: each is 18 wide, starting at 1, 21, 41.
    const float bw = static_cast<float>(w) / static_cast<float>(mNbBars);
    const int iw = static_cast<int>(bw - 2.0f);
    for (int i = 0; i < mNbBars; ++i)
    {
        const int x = static_cast<int>(std::round(static_cast<float>(i) * bw)) + 1;
        const float v = mValues[static_cast<size_t>(i)];
        int top = 0;
        int length = 0;
        bool below = false;
        if (!mSigned)
        {
            top = std::max(0, static_cast<int>((1.0f - v) * static_cast<float>(h)));
            length = h - top;
        }
        else if (v >= 0.5f)
        {
            // With h = 100, 0.75 gives top 26 and length 25, ending at the middle; 0.25 takes the
            // branch below and hangs 25 pixels from row 50.
            top = 1 + static_cast<int>((1.0f - v) * static_cast<float>(h));
            length = h / 2 - top + 1;
        }
        else
        {
            top = h / 2;
            length = static_cast<int>((0.5f - v) * static_cast<float>(h));
            below = true;
        }
        if (!mFeedbackMode)
        {
            ioGraphics.setColour(fg.withAlpha(static_cast<juce::uint8>(26)));
            ioGraphics.fillRect(x, 0, iw, h);
        }
        if (length == 0)
            continue;
        ioGraphics.setColour(mLocked[static_cast<size_t>(i)] ? fg.withAlpha(static_cast<juce::uint8>(128)) : fg);
        // Feedback mode replaces the filled bar with a 4 pixel mark beyond its free end: under a
        // hanging bar, above a standing one.
        if (!mFeedbackMode)
            ioGraphics.fillRect(x, top, iw, length);
        else if (below)
            ioGraphics.fillRect(x, top + length, iw, 4);
        else
            ioGraphics.fillRect(x, top - 4, iw, 4);
    }
    if (!mFeedbackMode && w > 0)
    {
        ioGraphics.setColour(fg);
        // The unsigned baseline uses h - 1, the last visible row.
        ioGraphics.fillRect(0, mDefaultValue == 0.5f ? static_cast<int>(static_cast<float>(h) * 0.5f) : h - 1, w, 1);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
