/*
 * Draws and edits a row of step sliders, one child per step, as a bar pattern. Parameter changes
 * enter through UpdateViewFromModel, which calls Refresh to cache links, accents, current step and
 * length, then UpdateStepSliders to push colours and widths into the children. Mouse events from
 * the children are turned into a step and a value, which ApplyTool writes through SetStep; the
 * erase, randomize and shift slots use the same path. Children are loaded after construction, so
 * UpdateAfterChildrenLoading must run before the steps can be used. Painting is split around the
 * children: grid and step fills in Draw, axis, gradient and inactive veil in DrawOverChildren.
 */
#include "jucetalvesklib/src/widgets/editors/StepSequencer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Both ends are included, so Range(1, 12) gives twelve values. The loop ends only if inTo is below
// the largest uint32_t.
std::vector<uint32_t> Range(uint32_t inFrom, uint32_t inTo)
{
    std::vector<uint32_t> values;
    for (uint32_t v = inFrom; v <= inTo; ++v)
        values.push_back(v);
    return values;
}

// The decimal numbers written in a selector's item names, in order.
std::vector<uint32_t> OptionsOf(const UI::IParameterController& inController)
{
    std::vector<uint32_t> options;
    for (const std::string& item : inController.GetItemNames())
        options.push_back(static_cast<uint32_t>(std::max(LeadingDecimal(item), 0)));
    return options;
}

uint32_t Pick(const std::vector<uint32_t>& inOptions, float inValue)
{
    if (inOptions.empty())
        return 1;
    const auto n = static_cast<int>(inOptions.size());
    const int index = std::clamp(static_cast<int>(static_cast<float>(n) * inValue), 0, n - 1);
    return inOptions[static_cast<size_t>(index)];
}

// The width of the glow around the axis line.
constexpr float kAxisGlowWidth = 16.0f;

juce::Colour WithAlphaFactor(juce::Colour inColour, float inFactor)
{
    // The product is capped at 255 because a larger number would wrap around in the uint8 cast and
    // make the colour fainter instead of opaque.
    return inColour.withAlpha(static_cast<juce::uint8>(
        std::min(juce::roundToInt(static_cast<float>(inColour.getAlpha()) * inFactor), 255)));
}
} // namespace

// Parameter ids are found by position: 0 is the length, 1 the current step, then come links,
// accents and the two grid selectors. With 16 steps, links and accents on, links take 2 to 17,
// accents 18 to 33 and the grids 34 and 35. The grid ids are optional, whereas missing link or
// accent ids throw.
StepSequencer::StepSequencer(const std::string& inName, const SStepSequencerAttributes& inAttributes,
                             UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), ISmartComponentListener(inName),
      mAttributes(inAttributes), mStepCount(inAttributes.mMaxStep),
      mHorizontalGridOptions(Range(1, 12)), mVerticalGridOptions(Range(1, 24)),
      mRandom([] { return juce::Random::getSystemRandom().nextFloat(); })
{
    mHorizontalGridOptions.insert(mHorizontalGridOptions.end(), {16, 24, 32});
    // Since max-step defaults to 0 in ReadAttributes, leaving that attribute out ends here with an
    // exception.
    if (mStepCount < 2)
        THROW_EXCEPTION("Invalid number of steps, must be at least 2");
    const size_t n = mStepCount;
    mLinkStart = mAttributes.mLink ? 2 : 1;
    mAccentStart = mAttributes.mAccent ? n + mLinkStart : mLinkStart;
    // Without accents the selectors follow the links, never overlap them.
    mGridH = mAttributes.mAccent ? mAccentStart + n : (mAttributes.mLink ? mLinkStart + n : mAccentStart + 1);
    if (mAttributes.mLink && inIds.size() < n + mLinkStart)
        THROW_EXCEPTION("[StepSequencer] Not enough link parameters given");
    if (mAttributes.mAccent && inIds.size() < n + mAccentStart)
        THROW_EXCEPTION("[StepSequencer] Not enough accent parameters given");
    // Refresh, called at the end of the constructor, writes these arrays by index, so they need
    // their n entries first.
    mLinks.assign(n, 0.0f);
    mAccents.assign(n, 0.0f);
    mLayoutWidths.assign(n, 0);
    mHorizontalGridCount = mAttributes.mHorizontalGrid;
    mVerticalGridCount = mAttributes.mVerticalGrid;
    // When a selector parameter exists, its item names replace the built-in list, so that Pick's
    // index matches the item the parameter stands at.
    if (const UI::IParameterController* grid = ControllerAt(*this, mGridH))
        mHorizontalGridOptions = OptionsOf(*grid);
    if (const UI::IParameterController* grid = ControllerAt(*this, mGridH + 1))
        mVerticalGridOptions = OptionsOf(*grid);
    RegisterSlot<void(int32_t)>("SelectCurrentTool",
                                UI::SlotFunction<void(int32_t)>([this](int32_t inTool) { SelectTool(inTool); }));
    RegisterSlot<void()>("EraseAll", UI::SlotFunction<void()>([this] { EraseAll(); }));
    RegisterSlot<void()>("Randomize", UI::SlotFunction<void()>([this] { Randomize(); }));
    RegisterSlot<void()>("ShiftLeft", UI::SlotFunction<void()>([this] { ShiftLeft(); }));
    RegisterSlot<void()>("ShiftRight", UI::SlotFunction<void()>([this] { ShiftRight(); }));
    // Possible before the children exist, because Refresh reads parameters and touches no step.
    Refresh();
}

// Undoes the AddListener calls of UpdateAfterChildrenLoading, so that no child is left holding a
// pointer to a destroyed listener.
StepSequencer::~StepSequencer()
{
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (UI::SmartComponent* child = GetChildAt(i))
            child->RemoveListener(this);
}

SStepSequencerAttributes StepSequencer::ReadAttributes(const rapidxml::xml_node<char>& inNode, UI::SShared& ioShared)
{
    const EditorAttributes attributes(&inNode, ioShared);
    SStepSequencerAttributes record;
    // Goes through float and cuts negative numbers to 0, since converting a negative float to an
    // unsigned type is undefined.
    const auto size = [&](const char* inName, uint32_t inDefault)
    { return static_cast<uint32_t>(std::max(attributes.Float(inName, static_cast<float>(inDefault)), 0.0f)); };
    record.mMaxStep = size("max-step", 0);
    record.mMinStep = size("min-step", 0);
    record.mAccentColour = attributes.Colour("accent-color", juce::Colour(0x00000000));
    record.mCurrentColour = attributes.Colour("current-color", juce::Colour(0x00000000));
    // Falls back to the current-step colour, so mCurrentColour has to be read before this line.
    record.mAxisColour = attributes.Colour("axis-color", record.mCurrentColour);
    record.mLink = attributes.Bool("link", true);
    record.mAccent = attributes.Bool("accent", true);
    record.mAutoLayout = attributes.Bool("auto-layout", false);
    record.mGlowOnAxis = attributes.Bool("glow-on-axis", false);
    record.mDrawGradient = attributes.Bool("draw-gradient", true);
    record.mUniformStepsColour = attributes.Bool("uniform-steps-color", false);
    // The default 0.5 is the middle of the range, the height at which DrawOverChildren puts the
    // axis line.
    record.mResetValue = attributes.Float("reset-value", 0.5f);
    record.mStepMargin = attributes.Float("step-margin", 4.0f);
    record.mGridColour = attributes.Colour("grid-color", juce::Colour(0x00000000));
    record.mHorizontalGrid = size("horizontal-grid", 1);
    record.mVerticalGrid = size("vertical-grid", 1);
    if (record.mDrawGradient)
        record.mGradientAlpha = attributes.Float("gradient-alpha", 0.3f);
    return record;
}

std::unique_ptr<UI::SmartComponent> StepSequencer::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    auto sequencer = std::make_unique<StepSequencer>(ioRequest.mTitle, ReadAttributes(ioRequest.mNode, shared),
                                                     params.mGenerator, params.mIds);
    sequencer->InitMidiAssignables(&ioRequest.mBuilder.GetMidiAssignmentManager(), sequencer.get());
    UI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *sequencer, false);
    return sequencer;
}

// Returns null past the last loaded child, which lets the editing methods be called before loading
// is complete.
UI::SmartComponent* StepSequencer::Step(size_t inStep) const
{
    return inStep < GetChildCount() ? GetChildAt(inStep) : nullptr;
}

// Demands exactly one child per step; later code relies on this when it uses Step(i) without a
// null check.
void StepSequencer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (GetChildCount() != mStepCount)
        THROW_EXCEPTION("Incompatible number of steps and sliders in sequencer");
    UI::SmartComponent* first = Step(0);
    // The first child supplies the look for the whole row. Its foreground must be read before
    // UpdateStepSliders runs, as that call overwrites it with the current-step or accent colour.
    mStepFillColour = std::as_const(*first).GetBackground().GetColour();
    mStepColour = std::as_const(*first).GetForeground().GetColour();
    mInactiveColour = juce::Colour(first->GetDisabledColour());
    for (size_t i = 0; i < mStepCount; ++i)
    {
        Step(i)->AddListener(this);
        if (mAttributes.mLink)
            mLayoutWidths[i] = Step(i)->getWidth();
    }
    SetIgnoringMouse(false);
    Refresh();
    UpdateStepSliders();
}

void StepSequencer::SetIgnoringMouse(bool inOn)
{
    for (size_t i = 0; i < mStepCount; ++i)
    {
        if (auto* slider = dynamic_cast<Slider*>(Step(i)))
            slider->mDragDisabled = inOn;
        else if (auto* islider = dynamic_cast<ISlider*>(Step(i)))
            islider->mDragDisabled = inOn;
    }
}

// A Slider is read from its parameter and snapped to its steps, an ISlider from its own position.
// A missing step, another child type or a Slider without a controller gives 0.
float StepSequencer::GetStepValue(size_t inStep) const
{
    UI::SmartComponent* step = Step(inStep);
    if (auto* slider = dynamic_cast<Slider*>(step))
    {
        const UI::IParameterController* controller = slider->FindParamController(-1);
        return controller != nullptr ? slider->SnapToSteps(controller->GetNormalizedValue()) : 0.0f;
    }
    if (auto* islider = dynamic_cast<ISlider*>(step))
        return islider->GetPosition(islider->GetMainParamId());
    return 0.0f;
}

// Common write path for tools and slots: out-of-range steps are ignored and values are clamped to
// 0..1. A step other than the pressed one has its parameter gesture begun on the first write and
// is noted in mTouched, so repeated writes during a drag don't begin it again. OnMouseUp ends the
// noted gestures.
void StepSequencer::SetStep(size_t inStep, float inValue)
{
    if (inStep >= mStepCount)
        return;
    UI::SmartComponent* step = Step(inStep);
    if (step == nullptr)
        return;
    const float value = std::clamp(inValue, 0.0f, 1.0f);
    auto* view = dynamic_cast<UI::IViewControlled*>(step);
    if (step != mPressed && view != nullptr &&
        std::find(mTouched.begin(), mTouched.end(), step) == mTouched.end())
    {
        if (UI::IParameterController* controller = view->FindParamController(-1))
            controller->BeginGesture();
        mTouched.push_back(step);
    }
    if (auto* slider = dynamic_cast<Slider*>(step))
        slider->SetNormalizedPosition(value);
    else if (auto* islider = dynamic_cast<ISlider*>(step))
        islider->SetPosition(value);
}

// Ignores numbers outside the tool range. The choice is stored twice because a right-button press
// replaces mTool for a while, and OnMouseUp restores it from mSelectedTool.
void StepSequencer::SelectTool(int inTool)
{
    if (inTool < kPencil || inTool > kReset)
        return;
    mTool = inTool;
    mSelectedTool = inTool;
}

void StepSequencer::EraseAll()
{
    for (size_t i = 0; i < mStepCount; ++i)
        SetStep(i, mAttributes.mResetValue);
}

// Keeps draws below 1: a draw of 1.0 becomes 0.9999999, smaller ones pass unchanged.
float StepSequencer::ClampRandom(float inDraw)
{
    return inDraw >= 1.0f ? 0.9999999f : inDraw;
}

void StepSequencer::Randomize()
{
    for (size_t i = 0; i < mStepCount; ++i)
        SetStep(i, ClampRandom(mRandom()));
}

// Expects a complete copy of the new values. Reading and writing step by step would pick up values
// already overwritten.
void StepSequencer::WriteRotated(const std::vector<float>& inValues)
{
    for (size_t i = 0; i < inValues.size(); ++i)
        SetStep(i, inValues[i]);
}

void StepSequencer::ShiftLeft()
{
    std::vector<float> values(mStepCount);
    // Step i takes its right neighbour's value and the last step takes the first's: a b c d
    // becomes b c d a.
    for (size_t i = 0; i < mStepCount; ++i)
        values[i] = GetStepValue((i + 1) % mStepCount);
    WriteRotated(values);
}

void StepSequencer::ShiftRight()
{
    std::vector<float> values(mStepCount);
    // Adding mStepCount before subtracting 1 keeps the unsigned index from wrapping at step 0.
    // With four steps, step 0 reads (0 + 4 - 1) % 4 = 3, so a b c d becomes d a b c.
    for (size_t i = 0; i < mStepCount; ++i)
        values[i] = GetStepValue((i + mStepCount - 1) % mStepCount);
    WriteRotated(values);
}

// Caches the model state without touching the children; callers follow it with UpdateStepSliders
// once steps exist. The Widgets:: prefix is required because the member ValueAt(int) hides the
// free function of the same name.
void StepSequencer::Refresh()
{
    const size_t n = mStepCount;
    if (mAttributes.mLink)
        for (size_t i = 0; i < n; ++i)
            mLinks[i] = Widgets::ValueAt(*this, mLinkStart + i);
    if (mAttributes.mAccent)
        for (size_t i = 0; i < n; ++i)
            mAccents[i] = Widgets::ValueAt(*this, mAccentStart + i);
    const int count = static_cast<int>(n);
    // With 16 steps, 0.5 gives step 8, and 1.0 gives 16, which is clamped to 15. DrawOverChildren
    // depends on this range when it looks up the current step.
    mCurrentStep = std::clamp(static_cast<int>(static_cast<float>(count) * Widgets::ValueAt(*this, 1)), 0, count - 1);
    const float minimum = static_cast<float>(mAttributes.mMinStep);
    // Maps 0..1 onto the minimum to the full step count: with a minimum of 4 and 16 steps, 0.5
    // gives 4 + 0.5 * 12 = 10.
    const int length = static_cast<int>(
        std::round(minimum + Widgets::ValueAt(*this, 0) * (static_cast<float>(count) - minimum)));
    if (length != mLength)
    {
        mLength = length;
        repaint();
    }
}

void StepSequencer::UpdateStepSliders()
{
    for (size_t i = 0; i < mStepCount && i < GetChildCount(); ++i)
    {
        UI::SmartComponent* step = Step(i);
        juce::Colour colour = mStepColour;
        // The current step's colour wins over an accent, and a step with neither returns to the
        // colour taken at loading.
        if (static_cast<int>(i) == mCurrentStep)
            colour = mAttributes.mCurrentColour;
        else if (mAttributes.mAccent && mAccents[i] > 0.0f)
            colour = mAttributes.mAccentColour;
        if (std::as_const(*step).GetForeground().GetColour() != colour)
        {
            step->GetForeground().SetColour(colour);
            step->repaint();
        }
        // A linked step is widened up to the left edge of its successor, closing the gap. For a
        // step at x 0 with width 20 and the next at 24, the width becomes 24 when linked and 20
        // again when not. The last step has no successor and is left out.
        if (mAttributes.mLink && i + 1 < mStepCount)
        {
            const int width = mLinks[i] > 0.0f ? Step(i + 1)->getX() - step->getX() : mLayoutWidths[i];
            if (width != step->getWidth())
                step->setSize(width, step->getHeight());
        }
    }
}

void StepSequencer::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t gridH = GetParamIdFromIdx(mGridH);
    const int32_t gridV = GetParamIdFromIdx(mGridH + 1);
    // A grid change needs just a new line count and a repaint. An id of -1 takes the full refresh
    // below, even if a grid lookup also yields -1.
    if (inParamId != -1 && (inParamId == gridH || inParamId == gridV))
    {
        if (inParamId == gridH)
            mHorizontalGridCount = Pick(mHorizontalGridOptions, Widgets::ValueAt(*this, mGridH));
        if (inParamId == gridV)
            mVerticalGridCount = Pick(mVerticalGridOptions, Widgets::ValueAt(*this, mGridH + 1));
        repaint();
        return;
    }
    Refresh();
    UpdateStepSliders();
}

// Auto layout spreads the steps across the width. After that the widths are recorded anew, because
// the old ones no longer fit, and links are stretched again from them.
void StepSequencer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int e = static_cast<int>(GetChildCount());
    if (mAttributes.mAutoLayout && e > 0)
    {
        const float thickness = GetBorderOn() ? std::max(std::as_const(*this).GetBorder().GetThickness(), 0.1f) : 0.0f;
        const float a = thickness;
        const float b = static_cast<float>(getWidth()) - 2.0f * a;
        const int g = static_cast<int>(GetZoom() * mAttributes.mStepMargin);
        // Requires room for the gaps plus one pixel per step; otherwise the children keep the
        // bounds they have.
        if (b - 2.0f * a > static_cast<float>(g * (e - 1) + e))
        {
            int x = static_cast<int>(a);
            for (int n = 0; n < e; ++n)
            {
                UI::SmartComponent* child = GetChildAt(static_cast<size_t>(n));
                // Divides the space still left by the steps still to place, so rounding errors
                // don't add up. Without a border, three steps in 100 pixels with gaps of 4 begin
                // with 92 / 3, rounded to 31; the other two then share 61 and the last ends at
                // 100.
                const int width = juce::roundToInt((b - static_cast<float>(x) - static_cast<float>((e - 1 - n) * g)) /
                                                   static_cast<float>(e - n));
                child->setBounds(x, child->getY(), width, child->getHeight());
                x += width + g;
            }
        }
    }
    if (mAttributes.mLink && e > 0)
    {
        for (size_t i = 0; i < mStepCount && i < GetChildCount(); ++i)
            mLayoutWidths[i] = Step(i)->getWidth();
        UpdateStepSliders();
    }
}

// Finds the first step whose successor starts right of inX, so a gap belongs to the step on its
// left. This relies on children being ordered left to right. Positions before the first step give
// 0, those past the end give the last step.
int StepSequencer::StepAt(int inX) const
{
    const int last = static_cast<int>(mStepCount) - 1;
    for (size_t i = 0; i + 1 < mStepCount && i + 1 < GetChildCount(); ++i)
        if (Step(i + 1)->getX() > inX)
            return std::min(static_cast<int>(i), last);
    return last;
}

// The top edge is 1 and the bottom 0: at height 100, y 25 gives 0.75. The height is taken as at
// least 1 to avoid dividing by zero, and the clamp covers drags beyond the edges.
float StepSequencer::ValueAt(int inY) const
{
    const float h = static_cast<float>(std::max(getHeight(), 1));
    return std::clamp((h - static_cast<float>(inY)) / h, 0.0f, 1.0f);
}

// The event position is relative to the step that was pressed, even when a drag has moved over
// other steps. Adding that step's position gives sequencer coordinates.
juce::Point<int> StepSequencer::ToSequencer(UI::SmartComponent& inStep, const juce::MouseEvent& inEvent) const
{
    return inStep.getPosition() + inEvent.position.roundToInt();
}

void StepSequencer::ApplyTool()
{
    switch (mTool)
    {
    // Writes just the step under the mouse, so steps jumped over between two drag events keep
    // their values.
    case kPencil: SetStep(static_cast<size_t>(mDragStep), mDragValue); break;
    case kLine:
    {
        const int from = std::min(mStartStep, mDragStep);
        const int to = std::max(mStartStep, mDragStep);
        for (int i = from; i <= to; ++i)
        {
            // Position along the line, valid in both directions because numerator and denominator
            // change sign together. From step 2 at 0.2 to step 6 at 1.0, step 4 has t 0.5 and gets
            // 0.6. Using 1 for a single step avoids 0 / 0 and takes the mouse value.
            const float t = mDragStep == mStartStep
                                ? 1.0f
                                : static_cast<float>(i - mStartStep) / static_cast<float>(mDragStep - mStartStep);
            SetStep(static_cast<size_t>(i), mStartValue + (mDragValue - mStartValue) * t);
        }
        break;
    }
    case kReset: SetStep(static_cast<size_t>(mDragStep), mAttributes.mResetValue); break;
    default: break;
    }
}

void StepSequencer::OnMouseDown(UI::SmartComponent& inStep, const juce::MouseEvent& inEvent)
{
    const juce::Point<int> at = ToSequencer(inStep, inEvent);
    if (at.x < 0 || at.y < 0)
        return;
    // Set before ApplyTool, since SetStep compares against it to leave the pressed step's gesture
    // alone.
    mPressed = &inStep;
    // A right-button press suspends the tool and the sliders' own dragging until release.
    // ApplyTool has no case for kPassThrough, so it writes nothing.
    if (inEvent.mods.isRightButtonDown())
    {
        mTool = kPassThrough;
        SetIgnoringMouse(true);
    }
    mStartStep = mDragStep = StepAt(at.x);
    mStartValue = mDragValue = ValueAt(at.y);
    ApplyTool();
    Refresh();
    UpdateStepSliders();
    repaint();
}

void StepSequencer::OnMouseDrag(UI::SmartComponent& inStep, const juce::MouseEvent& inEvent)
{
    if (mTool == kPassThrough)
        return;
    const juce::Point<int> at = ToSequencer(inStep, inEvent);
    mDragStep = StepAt(at.x);
    mDragValue = ValueAt(at.y);
    // The pressed slider lets go of its hover and pressed look once the drag leaves it.
    if (mDragStep != mStartStep && mPressed != nullptr)
        mPressed->mouseExit(inEvent.getEventRelativeTo(mPressed));
    ApplyTool();
    Refresh();
    UpdateStepSliders();
    repaint();
}

void StepSequencer::OnMouseUp(UI::SmartComponent&, const juce::MouseEvent& inEvent)
{
    if (mTool == kPassThrough)
    {
        mTool = mSelectedTool;
        SetIgnoringMouse(false);
    }
    if (inEvent.mods.isRightButtonDown())
        mTool = mSelectedTool;
    for (UI::SmartComponent* step : mTouched)
        if (auto* view = dynamic_cast<UI::IViewControlled*>(step))
            if (UI::IParameterController* controller = view->FindParamController(-1))
                controller->EndGesture();
    // Emptying the list matters for the next press: a step still listed would be written without
    // beginning a new gesture.
    mTouched.clear();
    mPressed = nullptr;
}

float StepSequencer::GridLineFactor(uint32_t inCount, uint32_t inLine)
{
    if (inCount < 12)
        return 1.0f;
    if (inCount == 12)
        return inLine % 3 == 0 ? 1.0f : 0.35f;
    if (inCount == 16)
        return inLine % 4 == 0 ? 1.0f : 0.35f;
    if (inCount == 32)
        return inLine % 8 == 0 ? 1.0f : inLine % 4 == 0 ? 0.675f : 0.35f;
    return inLine % 8 == 0 ? 1.0f : 0.35f;
}

void StepSequencer::Draw(juce::Graphics& ioGraphics)
{
    const float w = static_cast<float>(getWidth() - 2);
    const float h = static_cast<float>(getHeight() - 2);
    const uint32_t columns = std::max<uint32_t>(mHorizontalGridCount, 1);
    juce::Colour last = mAttributes.mGridColour;
    for (uint32_t i = 0; i <= columns; ++i)
    {
        last = WithAlphaFactor(mAttributes.mGridColour, GridLineFactor(columns, i));
        ioGraphics.setColour(last);
        ioGraphics.drawRect(juce::Rectangle<float>(static_cast<float>(i) * w / static_cast<float>(columns) + 1.0f,
                                                   1.0f, 2.0f, h),
                            1.0f);
    }
    // Top and bottom lines reuse the colour of the last column line. For 12, 16, 24 or 32 columns
    // that line has factor 1, so the frame is drawn at the grid colour's full alpha.
    ioGraphics.setColour(last);
    ioGraphics.drawRect(juce::Rectangle<float>(1.0f, 1.0f, w, 2.0f), 1.0f);
    ioGraphics.drawRect(juce::Rectangle<float>(1.0f, static_cast<float>(getHeight() - 1), w, 2.0f), 1.0f);
    const uint32_t rows = std::max<uint32_t>(mVerticalGridCount, 1);
    ioGraphics.setColour(WithAlphaFactor(mAttributes.mGridColour, 0.35f));
    // Starts at 1 and stops before the row count because the top and bottom lines are already
    // drawn.
    for (uint32_t j = 1; j < rows; ++j)
        ioGraphics.drawRect(juce::Rectangle<float>(1.0f, static_cast<float>(j) * h / static_cast<float>(rows) + 1.0f, w, 2.0f),
                            1.0f);
    for (size_t i = 0; i < mStepCount && i < GetChildCount(); ++i)
    {
        // Shades alternate groups of four: steps 4 to 7 and 12 to 15 are dimmed, unless a uniform
        // colour is asked for.
        const bool dim = !mAttributes.mUniformStepsColour && (i / 4) % 2 == 1;
        ioGraphics.setColour(dim ? WithAlphaFactor(mStepFillColour, 0.6f) : mStepFillColour);
        ioGraphics.fillRect(Step(i)->getBounds());
    }
}

void StepSequencer::DrawOverChildren(juce::Graphics& ioGraphics)
{
    if (GetChildCount() >= mStepCount && mStepCount > 0)
    {
        // Limits the clip to the area of the steps for this block. It is restored at the closing
        // brace, so the base class call below paints unclipped.
        juce::Graphics::ScopedSaveState state(ioGraphics);
        const int left = Step(0)->getX();
        const int right = Step(mStepCount - 1)->getRight();
        ioGraphics.reduceClipRegion(left, 0, right - left, getHeight());
        const float middle = static_cast<float>(getHeight()) * 0.5f;
        auto* painter = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel());
        // The glow needs a BaseLookAndFeel; with any other look and feel a plain line is drawn.
        if (mAttributes.mGlowOnAxis && painter != nullptr)
        {
            juce::Path axis;
            axis.startNewSubPath(0.0f, middle);
            axis.lineTo(static_cast<float>(getWidth()), middle);
            painter->StrokePathWithGlow(ioGraphics, axis, 2.0f, kAxisGlowWidth, mAttributes.mAxisColour);
        }
        else
        {
            ioGraphics.setColour(mAttributes.mAxisColour);
            ioGraphics.drawLine(0.0f, middle, static_cast<float>(getWidth()), middle, 2.0f);
        }
        if (mAttributes.mDrawGradient)
        {
            const UI::SmartComponent* playing = Step(static_cast<size_t>(mCurrentStep));
            const float r = static_cast<float>(playing->getRight());
            const float width = static_cast<float>(playing->getWidth());
            // The tint fades in over five step widths and is strongest at the current step's right
            // edge. With 20-pixel steps from x 0, step 8 ends at 180 and the fade starts at 100 -
            // 20 = 80.
            const float start = r - 5.0f * width;
            const float alpha = mAttributes.mGradientAlpha;
            const auto alphaByte = static_cast<juce::uint8>(alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : juce::roundToInt(255.0f * alpha));
            ioGraphics.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0)),
                                                            start, 0.0f, mAttributes.mAxisColour.withAlpha(alphaByte), r,
                                                            0.0f, false));
            // During the first five steps the fill starts at the left edge, while the gradient
            // keeps its own start point, so its faint part may lie outside.
            const float x0 = mCurrentStep < 5 ? 0.0f : start;
            ioGraphics.fillRect(juce::Rectangle<float>(x0, 0.0f, r - x0, static_cast<float>(getHeight())));
        }
        // Veils the steps from mLength to the end. Length 0 covers the whole row, and a length
        // equal to the step count draws nothing.
        if (mLength >= 0 && static_cast<size_t>(mLength) < mStepCount)
        {
            const UI::SmartComponent* firstInactive = Step(static_cast<size_t>(mLength));
            const UI::SmartComponent* lastStep = Step(mStepCount - 1);
            ioGraphics.setColour(mInactiveColour);
            ioGraphics.fillRect(juce::Rectangle<int>::leftTopRightBottom(firstInactive->getX(), firstInactive->getY(),
                                                                         lastStep->getRight(), lastStep->getBottom()));
        }
    }
    SmartComponent::DrawOverChildren(ioGraphics);
}

bool RegisterStepSequencerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    // Ties the element name to Create, through which a request reaches the constructor and its
    // checks.
    batch.Widget({"step-sequencer", {}, 0, &StepSequencer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
