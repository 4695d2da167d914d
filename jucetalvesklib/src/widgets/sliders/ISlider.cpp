#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/widgets/sliders/PrecisionRemainder.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr float kNoSensitivity = 1000.0f;
constexpr int32_t kResetTickMs = 10;
constexpr int32_t kHoverTickMs = 20;
constexpr float kHoverStep = 0.16f;
constexpr float kWheelPixels = 20.0f;

float Clamp01(float inValue)
{
    return std::isnan(inValue) ? 0.0f : std::clamp(inValue, 0.0f, 1.0f);
}

int32_t ResetSteps(int32_t inInterval)
{
    return inInterval <= 0 ? 0 : (inInterval + kResetTickMs - 1) / kResetTickMs;
}

bool OnlyShift(const juce::ModifierKeys& inMods)
{
    return inMods.isShiftDown() && !inMods.isCtrlDown() && !inMods.isAltDown() &&
           !inMods.isCommandDown();
}
} // namespace

ISlider::ISlider(const std::string& inName, const ISliderAttribute& inAttributes,
                 UI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inParamIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this),
      ISliderAttribute(inAttributes), mPointerWarp(&IPointerWarp::System())
{
    SetClock(IClock::System());
    SetTooltipPopup(true);
    Initialise();
}

ISlider::~ISlider()
{
    mValueScaledSignal.reset();
    mWheelSignal.reset();
    mResetTimer.reset();
    mHoverTimer.reset();
    // A slider removed mid-drag still closes the gesture it opened.
    if (mGestureController != nullptr)
        mGestureController->EndGesture();
}

void ISlider::SetClock(IClock& ioClock)
{
    mResetTimer = std::make_unique<ClockTimer>([this] { RunResetTick(); }, ioClock);
    mHoverTimer = std::make_unique<ClockTimer>([this] { RunHoverTick(); }, ioClock);
}

void ISlider::Initialise()
{
    mDragReferencePosition = 0.0f;
    SetClickOnPress(true);
    const int32_t main = GetMainParamId();
    if (!mOwnMapping)
        if (const UI::IParameterController* controller = FindParamController(main))
            if (&controller->GetValueMapping() != &mMapping)
                mMapping = controller->GetValueMapping();
    mDragReferencePosition = GetPosition(main);
    if (const UI::IParameterController* controller = FindParamController(main))
        mFineRemainder =
            GetPrecisionRemainder(mMapping.ToValue(controller->GetNormalizedValue()),
                                  mMapping.GetPrecision(), mMapping.GetFinePrecision());

    if (mMappingPrecision != -1)
    {
        mMapping.SetPrecision(mMappingPrecision);
        mMapping.SetFinePrecision(mMappingFinePrecision != -1 ? mMappingFinePrecision
                                                              : mMappingPrecision);
    }
    if (mAutomaticResetMs != -1)
        mResetInterval = mAutomaticResetMs;
}

bool ISlider::CreateSignal(const std::string& inName)
{
    return CreateNamedSignal(inName, "ValueScaledChanged", mValueScaledSignal) ||
           CreateNamedSignal(inName, "MouseWheelMove", mWheelSignal) ||
           SmartComponent::CreateSignal(inName);
}

bool ISlider::CreateSlot(const std::string& inName)
{
    // Made when the description first connects one: most sliders of an editor are never wired
    // to these, and a thousand sliders registering four each was a measurable part of the build.
    if (inName == "SetParamIdxToPaint")
        RegisterSlot<void(int)>(inName,
                                [this](int inIndex)
                                {
                                    if (inIndex >= 0)
                                        SetCurrentParamIndex(static_cast<size_t>(inIndex));
                                });
    else if (inName == "DisableWheel")
        RegisterSlot<void(int)>(inName,
                                [this](int inValue)
                                {
                                    mUseWheel = inValue < 1;
                                    mWheelDragPosition = 0.0f;
                                    if (mUseWheel)
                                        mDragParamId = -1;
                                });
    else if (inName == "SetSliderTooltip")
        RegisterSlot<void(const std::string&)>(inName, [this](const std::string& inText)
                                               { mSliderTooltipText = inText; });
    else if (inName == "Reverse")
        RegisterSlot<void(int)>(inName, [this](int inValue) { mReverse = inValue > 0; });
    else
        return SmartComponent::CreateSlot(inName);
    return true;
}

// ---- reads ----------------------------------------------------------------------------------

int32_t ISlider::GetMainParamId() const
{
    return GetParamCount() == 0 ? -1 : GetParamSlots().front().mParamId;
}

int32_t ISlider::GetCurrentParamId() const
{
    return mCurrentParamIndex < GetParamCount() ? GetParamSlots()[mCurrentParamIndex].mParamId
                                                : GetMainParamId();
}

float ISlider::GetPosition(int32_t inParamId) const
{
    const UI::IParameterController* controller = FindParamController(inParamId);
    return ToPosition(controller != nullptr ? controller->GetNormalizedValue() : 0.0f);
}

const MappingTools::ValueMapping& ISlider::GetMappingFor(int32_t inParamId) const
{
    // The slider's mapping is its own or a copy of the main parameter's, with the slider's
    // precisions: it serves the main parameter always, the others only when it is its own.
    const bool main = inParamId == -1 || inParamId == GetMainParamId();
    if (mOwnMapping || main)
        return mMapping;
    if (const UI::IParameterController* controller = FindParamController(inParamId))
        return controller->GetValueMapping();
    return mMapping;
}

bool ISlider::TakesMouseInput() const
{
    return AcceptsMouse();
}

const UI::MidiAssignable* ISlider::FindMidiAssignable(int32_t inParamId) const
{
    const std::vector<UI::ParamSlot>& slots = GetParamSlots();
    if (slots.empty())
        return nullptr;
    for (const UI::ParamSlot& slot : slots)
        if (slot.mParamId == inParamId)
            return &slot.mMidiAssignable;
    return &slots.front().mMidiAssignable;
}

bool ISlider::IsParamAssigning(int32_t inParamId) const
{
    const UI::MidiAssignable* assignable = FindMidiAssignable(inParamId);
    return assignable != nullptr && assignable->IsAssigning();
}

juce::Colour ISlider::GetMidiLearnOverlay(int32_t inParamId) const
{
    const UI::MidiAssignable* assignable = FindMidiAssignable(inParamId);
    return juce::Colour(assignable != nullptr ? assignable->GetMidiLearnOverlayColour() : 0u);
}

bool ISlider::PaintMidiLearnOverlay(juce::Graphics& ioGraphics, int32_t inParamId) const
{
    const UI::MidiAssignable* assignable = FindMidiAssignable(inParamId);
    return assignable != nullptr && assignable->PaintMidiLearnOverlay(ioGraphics);
}

bool ISlider::IsResetRunning() const
{
    return mResetTimer != nullptr && mResetTimer->IsRunning();
}

bool ISlider::IsHoverTimerRunning() const
{
    return mHoverTimer != nullptr && mHoverTimer->IsRunning();
}

// ---- virtual operations ---------------------------------------------------------------------

void ISlider::SetCurrentParamIndex(size_t inIndex)
{
    mCurrentParamIndex = inIndex;
    UpdateViewFromModel(GetParamIdFromIdx(inIndex));
}

bool ISlider::IsBipolar(int32_t) const
{
    return false;
}

juce::Rectangle<float> ISlider::GetHandleBounds(float inPosition, float inSize) const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (mOrientation == 1)
        return {(width - inSize) * inPosition, 0.0f, inSize, height};
    if (mOrientation == 0)
        return {0.0f, (height - inSize) * (1.0f - inPosition), width, inSize};
    return {};
}

void ISlider::DrawValueSpan(juce::Graphics&, float, float, juce::Colour, juce::Colour, bool) {}

void ISlider::DrawHighlightedRegion(juce::Graphics&, float, float, juce::Colour, juce::Colour, bool,
                                    bool)
{
}

void ISlider::DrawValueMarker(juce::Graphics&, float, juce::Colour, juce::Colour, int32_t) {}

void ISlider::RepaintValueChange(float, float)
{
    repaint();
}

void ISlider::RepaintSpan(const FeedbackRange&, const FeedbackRange&)
{
    repaint();
}

void ISlider::DrawFeedbackRange(juce::Graphics& ioGraphics, const FeedbackRange& inRange,
                                juce::Colour inColour, juce::Colour inOverlay, int32_t inParamId)
{
    DrawValueMarker(ioGraphics, inRange.mMean, inColour, inOverlay, inParamId);
}

void ISlider::InitViewFromXML(const Node*, UI::SShared&) {}

bool ISlider::HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t&)
{
    return false;
}

bool ISlider::HandleMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&, int32_t&)
{
    return false;
}

bool ISlider::LetFeaturesHandleMouse()
{
    return true;
}

float ISlider::GetDragSensitivity(const juce::MouseEvent&, int32_t)
{
    return kNoSensitivity;
}

DraggedValue ISlider::ComputeDraggedValue(float inBase, float inDelta, int32_t)
{
    return {inBase + inDelta, false};
}

float ISlider::ApplyValue(float inPosition, int32_t inParamId,
                          const MappingTools::ValueMapping& inMapping, bool inFinePrecision)
{
    float v = Clamp01(mReverse ? 1.0f - inPosition : inPosition);
    UI::IParameterController* controller = FindParamController(inParamId);
    const int32_t items = controller != nullptr ? controller->GetItemCount() : 0;
    if (items > 0)
    {
        const int32_t index =
            std::clamp(static_cast<int32_t>(static_cast<float>(items) * v), 0, items - 1);
        v = items == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(items - 1);
        EmitDiscreteParameterValueChanged(index);
    }
    else if (inMapping.GetPrecision() != -1)
    {
        const bool current =
            (inParamId == -1 ? GetMainParamId() : inParamId) == GetCurrentParamId();
        bool snap = true;
        switch (mSnapToPrecision)
        {
        case SnapToPrecision::All:
            snap = true;
            break;
        case SnapToPrecision::None:
            snap = false;
            break;
        case SnapToPrecision::Main:
            snap = current;
            break;
        case SnapToPrecision::Features:
            snap = !current;
            break;
        }
        if (snap)
        {
            const float value =
                SnapMappedValue(inMapping.ToValue(v), inMapping.GetPrecision(),
                                inMapping.GetFinePrecision(), inFinePrecision, mFineRemainder);
            v = inMapping.ToNormalized(value);
        }
    }
    if (controller != nullptr)
        controller->SetValueFromGui(v, true);
    Emit(mValueScaledSignal, static_cast<double>(inParamId),
         static_cast<double>(inMapping.ToValue(v)));
    EmitParameterValueChanged(static_cast<double>(v));
    EmitParameterValueChangedWithParamId(inParamId, v);
    return mReverse ? 1.0f - v : v;
}

bool ISlider::IsHovered() const
{
    return isMouseOver(false);
}

std::string_view ISlider::GetViewName() const
{
    return "slider";
}

std::string_view ISlider::GetTypeName() const
{
    return {};
}

void ISlider::SetGhostValue(float inPosition)
{
    mGhostPosition = inPosition;
}

std::string ISlider::GetValueText(int32_t inParamId)
{
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return {};
    const int32_t items = controller->GetItemCount();
    if (items > 0)
    {
        const float position = GetPosition(inParamId);
        const int32_t index =
            std::clamp(static_cast<int32_t>(static_cast<float>(items) * position), 0, items - 1);
        return std::to_string(index + mDiscreteValueOffset);
    }
    const float value = GetMappingFor(inParamId).ToValue(controller->GetNormalizedValue());
    const MappingTools::ValueMapping& format =
        mPrecisionGiven ? mMapping : controller->GetValueMapping();
    return format.FormatValue(value, 2);
}

void ISlider::UpdateParamMapping(size_t inIndex, int32_t inParamId)
{
    // A mapping the element gave is the slider's own: the parameter's does not replace it.
    if (inIndex != mCurrentParamIndex || mOwnMapping)
        return;
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr || &controller->GetValueMapping() == &mMapping)
        return;
    mMapping = controller->GetValueMapping();
    if (mMappingPrecision != -1)
    {
        mMapping.SetPrecision(mMappingPrecision);
        mMapping.SetFinePrecision(mMappingFinePrecision != -1 ? mMappingFinePrecision
                                                              : mMappingPrecision);
    }
}

// ---- offered operations ---------------------------------------------------------------------

float ISlider::GetSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId)
{
    float s = GetDragSensitivity(inEvent, inParamId);
    // NaN is no opinion, as 1000 is.
    if (std::isnan(s))
        s = kNoSensitivity;
    if (std::fabs(s) != kNoSensitivity)
        return s;
    const UI::IParameterController* controller = FindParamController(inParamId);
    const bool discrete =
        controller != nullptr && controller->IsDiscrete() && mDiscreteAutoSensitivity;
    const int32_t steps = controller != nullptr ? controller->GetItemCount() - 1 : 0;
    float m = mSensitivity;
    if (mFollowMouse)
    {
        const int32_t length = mOrientation == 1 ? getWidth() : getHeight();
        m = length > 0 ? 1.0f / static_cast<float>(length) : mSensitivity;
    }
    else if (mFineTune && (inEvent.mods.isCtrlDown() || inEvent.mods.isRightButtonDown()))
    {
        m = mFineSensitivity;
        if (discrete && steps > 0)
            m = std::max(0.005f / static_cast<float>(steps), mFineSensitivity);
    }
    else if (discrete && steps > 0)
    {
        m = steps > 25 ? 0.0666667f / static_cast<float>(steps)
                       : std::max(0.02f / static_cast<float>(steps), mSensitivity);
    }
    return s < 0.0f ? -m : m;
}

float ISlider::GetMouseDelta(const juce::MouseEvent& inEvent) const
{
    const bool horizontal = mOrientation == 1;
    if (mIncrementalDrag)
    {
        const juce::Point<int> screen = inEvent.getScreenPosition();
        return horizontal ? static_cast<float>(screen.x) - mReferenceScreen
                          : mReferenceScreen - static_cast<float>(screen.y);
    }
    return horizontal ? static_cast<float>(inEvent.x) - mReferenceLocal
                      : mReferenceLocal - static_cast<float>(inEvent.y);
}

void ISlider::EditInGesture(int32_t inParamId, const std::function<void()>& inEdit)
{
    // Within a press the press's gesture frames the edit already.
    UI::IParameterController* controller =
        mGestureController == nullptr ? FindParamController(inParamId) : nullptr;
    if (controller != nullptr)
        controller->BeginGesture();
    inEdit();
    if (controller != nullptr)
        controller->EndGesture();
}

void ISlider::TakeReference(const juce::MouseEvent& inEvent)
{
    const bool horizontal = mOrientation == 1;
    const juce::Point<int> screen = inEvent.getScreenPosition();
    mReferenceScreen = static_cast<float>(horizontal ? screen.x : screen.y);
    mReferenceLocal = static_cast<float>(horizontal ? inEvent.x : inEvent.y);
}

void ISlider::BeginDrag(const juce::MouseEvent& inEvent, int32_t inParamId, float inPosition)
{
    UI::IParameterController* controller = FindParamController(inParamId);
    if (controller != nullptr)
    {
        // One gesture at a time: a second press without a release closes the first.
        if (mGestureController != nullptr)
            mGestureController->EndGesture();
        controller->BeginGesture();
        mGestureController = controller;
        // The remainder of the parameter's value (not of the mirrored position).
        const MappingTools::ValueMapping& mapping = GetMappingFor(inParamId);
        mFineRemainder = GetPrecisionRemainder(mapping.ToValue(controller->GetNormalizedValue()),
                                               mapping.GetPrecision(), mapping.GetFinePrecision());
        controller->SelectForAssignment(inEvent.mods.isRightButtonDown(), false);
    }
    if (IsParamAssigning(inParamId))
        return;
    mDragReferencePosition = inPosition;
    mDragParamId = inParamId;
    mReferenceSensitivity = GetSensitivity(inEvent, inParamId);
    TakeReference(inEvent);
    mIncrementalDrag = false;
}

float ISlider::DragTo(const juce::MouseEvent& inEvent, int32_t inParamId, float inCurrentPosition,
                      float inSensitivity, bool inSnap, bool inRestart)
{
    if (inParamId != mDragParamId || inRestart)
    {
        mDragParamId = inParamId;
        mDragReferencePosition = inCurrentPosition;
        TakeReference(inEvent);
        mReferenceSensitivity = inSensitivity;
    }
    else if (inSensitivity != mReferenceSensitivity)
    {
        mIncrementalDrag = true;
    }
    const float delta = GetMouseDelta(inEvent);
    const float base = mIncrementalDrag ? inCurrentPosition : mDragReferencePosition;
    DraggedValue r = ComputeDraggedValue(base, delta * inSensitivity, inParamId);
    if (mValueWrap && inParamId == GetCurrentParamId() && std::isfinite(r.mValue))
    {
        r.mValue = std::fmod(r.mValue, 1.0f);
        if (r.mValue < 0.0f)
            r.mValue += 1.0f;
    }
    mOutOfRange = r.mValue > 1.0f || r.mValue < 0.0f || std::isnan(r.mValue);
    const float clamped = Clamp01(r.mValue);
    if (mUnboundedDrag && ((delta < 0.0f && clamped == 0.0f) || (delta > 0.0f && clamped == 1.0f)))
        r.mResetReference = true;
    float result = clamped;
    if (inSnap && clamped != inCurrentPosition)
        result =
            ApplyPosition(clamped, inParamId, true, std::fabs(inSensitivity) <= mFineSensitivity);
    if (r.mResetReference && (result != base || clamped == base))
    {
        mDragReferencePosition = result;
        mReferenceLocal = static_cast<float>(mOrientation == 1 ? inEvent.x : inEvent.y);
    }
    TLOG("gui_event", eLogNotice,
         "ISlider::DragTo reference=" << mDragReferencePosition << " applied=" << result
                                      << " sensitivity=" << inSensitivity << " delta=" << delta
                                      << " offset=" << delta * inSensitivity);
    if (result != base || r.mResetReference)
    {
        const juce::Point<int> screen = inEvent.getScreenPosition();
        mReferenceScreen = static_cast<float>(mOrientation == 1 ? screen.x : screen.y);
    }
    return result;
}

void ISlider::SetPosition(float inPosition)
{
    const int32_t main = GetMainParamId();
    ApplyValue(inPosition, main, GetMappingFor(main), false);
}

float ISlider::ApplyPosition(float inPosition, int32_t inParamId, bool inUseOwnMapping,
                             bool inFinePrecision)
{
    const UI::IParameterController* controller = FindParamController(inParamId);
    const MappingTools::ValueMapping& mapping = inUseOwnMapping || controller == nullptr
                                                    ? GetMappingFor(inParamId)
                                                    : controller->GetValueMapping();
    return ApplyValue(inPosition, inParamId, mapping, inFinePrecision);
}

float ISlider::ComputeAndApply(float inPosition, int32_t inParamId)
{
    const int32_t id = inParamId == -1 ? GetMainParamId() : inParamId;
    const DraggedValue r = ComputeDraggedValue(inPosition, 0.0f, id);
    return ApplyPosition(r.mValue, id, true, false);
}

float ISlider::GetDisplayValue(int32_t inParamId)
{
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return 0.0f;
    const int32_t items = controller->GetItemCount();
    if (items > 0)
    {
        const int32_t index = std::clamp(
            static_cast<int32_t>(static_cast<float>(items) * GetPosition(inParamId)), 0, items - 1);
        return static_cast<float>(index + mDiscreteValueOffset);
    }
    return GetMappingFor(inParamId).ToValue(controller->GetNormalizedValue());
}

std::string ISlider::GetValueDisplayText(int32_t inParamId, bool inUseParamText, bool inWithUnit,
                                         int32_t inPrecision)
{
    if (inUseParamText && inParamId != -1)
    {
        const UI::IParameterController* controller = FindParamController(inParamId);
        if (controller == nullptr)
            return {};
        if (controller->IsDiscrete())
        {
            const std::vector<std::string>& items = controller->GetItemNames();
            const int32_t index = controller->GetCurrentItemIndex();
            return index >= 0 && static_cast<size_t>(index) < items.size()
                       ? items[static_cast<size_t>(index)]
                       : std::string();
        }
        std::string text = GetValueText(inParamId);
        if (inWithUnit && !controller->GetUnit().empty())
            text += " " + controller->GetUnit();
        return text;
    }
    return MappingTools::FormatParamValue(GetPosition(inParamId), std::max(inPrecision, 0));
}

// ---- model to view --------------------------------------------------------------------------

void ISlider::UpdateAfterChildrenLoading()
{
    UpdateViewFromModel(GetMainParamId());
    mReferenceHeight = getHeight();
}

void ISlider::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t current = GetCurrentParamId();
    if ((inParamId == -1 ? GetMainParamId() : inParamId) != current)
        return;
    const float x = GetPosition(current);
    if (x == mLastShownPosition)
        return;
    if (mMoveInParent)
        if (juce::Component* parent = getParentComponent())
        {
            const UI::IParameterController* controller = FindParamController(current);
            const float v = controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
            juce::Rectangle<int> bounds = getBounds();
            if (mOrientation == 1)
                bounds.setX(
                    static_cast<int>(static_cast<float>(parent->getWidth() - getWidth()) * v));
            else
                bounds.setY(static_cast<int>(static_cast<float>(parent->getHeight() - getHeight()) *
                                             (1.0f - v)));
            if (bounds != getBounds())
            {
                setBounds(bounds);
                if (auto* smart = dynamic_cast<SmartComponent*>(parent))
                    smart->SetChildBounds(this, bounds.getX(), bounds.getY(), bounds.getWidth(),
                                          bounds.getHeight());
            }
        }
    const float previous = mLastShownPosition;
    mLastShownPosition = x;
    RepaintValueChange(previous, x);
    EmitParameterValueChanged(static_cast<double>(x));
}

void ISlider::GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos)
{
    if (!mSliderTooltip)
    {
        outInfos.clear();
        return;
    }
    IViewControlled::GetParamDisplayInfos(outInfos);
    const size_t at = mSliderTooltipText.find('@');
    if (at == std::string::npos || outInfos.empty())
        return;
    std::string text = mSliderTooltipText;
    text.replace(at, 1, outInfos.back().mValueText);
    outInfos.back().mValueText = text;
}

void ISlider::Draw(juce::Graphics&) {}

// ---- mouse ----------------------------------------------------------------------------------

void ISlider::mouseDown(const juce::MouseEvent& inEvent)
{
    if (!TakesMouseInput())
        return;
    if (mUnboundedDrag && inEvent.source.isMouse())
        mPointerWarp->BeginUnboundedDrag(inEvent);
    int32_t id = GetMainParamId();
    if (!HandleMouseEvent(kSliderMouseDown, inEvent, id))
    {
        mHoveredParamId = id;
        BeginDrag(inEvent, id, GetPosition(id));
    }
    SmartComponent::mouseDown(inEvent);
}

void ISlider::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!TakesMouseInput())
        return;
    mDragging = true;
    if (mDragDisabled || IsParamAssigning(GetMainParamId()))
    {
        SmartComponent::mouseDrag(inEvent);
        return;
    }
    int32_t id = GetMainParamId();
    if (!HandleMouseEvent(mDragEventKind, inEvent, id))
    {
        mHoveredParamId = id;
        const float s = GetSensitivity(inEvent, id);
        DragTo(inEvent, id, GetPosition(id), s, true, false);
    }
    SmartComponent::mouseDrag(inEvent);
}

void ISlider::mouseUp(const juce::MouseEvent& inEvent)
{
    if (mUnboundedDrag && inEvent.source.isMouse())
    {
        std::optional<juce::Point<int>> target;
        if (TakesMouseInput() && mDragging)
        {
            const juce::Point<float> press = inEvent.mouseDownPosition;
            switch (mDragReleasePosition)
            {
            case DragReleasePosition::Click:
                target = localPointToGlobal(press).roundToInt();
                break;
            case DragReleasePosition::Middle:
                target = localPointToGlobal(getLocalBounds().getCentre());
                break;
            case DragReleasePosition::Value:
            {
                const float distance = inEvent.position.getDistanceFrom(press);
                if (juce::roundToInt(distance) < mClickTolerance)
                {
                    target = localPointToGlobal(press).roundToInt();
                    break;
                }
                const float size = mReferenceHeight > 0 ? 8.0f * static_cast<float>(getHeight()) /
                                                              static_cast<float>(mReferenceHeight)
                                                        : 8.0f;
                const juce::Rectangle<float> handle =
                    GetHandleBounds(GetPosition(GetCurrentParamId()), size);
                target = localPointToGlobal(handle.getCentre()).roundToInt();
                break;
            }
            case DragReleasePosition::ClipToBounds:
                break;
            }
        }
        mPointerWarp->EndUnboundedDrag(*this, inEvent, target);
    }
    if (mHoverAnimation && !isMouseOver(false) && mDragging)
        StartHover(false);
    mDragging = false;
    if (!TakesMouseInput())
    {
        // Disabled mid-drag: the gesture the press opened still ends here.
        if (mGestureController != nullptr)
            std::exchange(mGestureController, nullptr)->EndGesture();
        return;
    }
    int32_t id = GetMainParamId();
    const bool consumed = HandleMouseEvent(kSliderMouseUp, inEvent, id);
    // The base ends the gesture it began, on whichever parameter the press addressed.
    if (mGestureController != nullptr)
        std::exchange(mGestureController, nullptr)->EndGesture();
    if (!consumed)
    {
        mResetTimer->Stop();
        mResetStepsLeft = ResetSteps(mResetInterval);
        mResetStartPosition = GetPosition(GetMainParamId());
        if (mResetInterval > 0)
            mResetTimer->Start(std::min(mResetInterval, kResetTickMs));
    }
    mWheelDragPosition = 0.0f;
    if (mUseWheel)
        mDragParamId = -1;
    SmartComponent::mouseUp(inEvent);
}

void ISlider::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    const int32_t main = GetMainParamId();
    if (!TakesMouseInput() || IsParamAssigning(main))
        return;
    int32_t id = main;
    if (!HandleMouseEvent(kSliderMouseDoubleClick, inEvent, id))
    {
        UI::IParameterController* controller = FindParamController(id);
        if (controller != nullptr && controller->IsResetable())
        {
            mFineRemainder = 0.0f;
            const MappingTools::ValueMapping& mapping = GetMappingFor(id);
            float target = 0.0f;
            if (inEvent.mods.isCtrlDown())
                target = GetPosition(main);
            else
                target = mCustomResetValue.has_value() ? *mCustomResetValue
                                                       : ToPosition(controller->GetDefaultValue());
            EditInGesture(id,
                          [&] { mDragReferencePosition = ApplyValue(target, id, mapping, false); });
        }
    }
    SmartComponent::mouseDoubleClick(inEvent);
}

void ISlider::mouseWheelMove(const juce::MouseEvent& inEvent,
                             const juce::MouseWheelDetails& inWheel)
{
    if (!TakesMouseInput() || inWheel.isInertial)
        return;
    if (mLastWheelTime.has_value() && *mLastWheelTime == inEvent.eventTime)
        return;
    mLastWheelTime = inEvent.eventTime;
    if (!mUseWheel || (OnlyShift(inEvent.mods) && mOrientation != 1))
    {
        // The toolkit's default hands the wheel to the parent.
        juce::Component::mouseWheelMove(inEvent, inWheel);
        return;
    }
    const float delta = inWheel.isReversed ? -inWheel.deltaY : inWheel.deltaY;
    Emit(mWheelSignal, delta > 0.0f ? 1 : 0);
    if (mDiscreteWheel && inWheel.isSmooth)
    {
        mSmoothWheel += delta;
        if (std::fabs(mSmoothWheel) < 0.1f)
            return;
        mSmoothWheel = 0.0f;
    }
    int32_t id = GetMainParamId();
    if (HandleMouseWheel(inEvent, inWheel, id))
        return;
    if (mDiscreteWheel)
    {
        const UI::IParameterController* controller = FindParamController(id);
        if (controller == nullptr)
            return;
        const float sign = delta < 0.0f ? -1.0f : 1.0f;
        const float position = GetPosition(id);
        const int32_t items = controller->GetItemCount();
        float next = position;
        if (items > 1)
            next = position +
                   sign * static_cast<float>(mWheelItemsOffset) / static_cast<float>(items - 1);
        else if (items == 0)
        {
            const MappingTools::ValueMapping& mapping = controller->GetValueMapping();
            next = mapping.ToNormalized(mapping.ToValue(position) + sign * mDiscreteWheelStep);
        }
        EditInGesture(id, [&] { SetPosition(next); });
        return;
    }
    mIncrementalDrag = true;
    const float p = mWheelDragPosition - kWheelPixels * delta;
    const juce::Point<float> at =
        mOrientation == 1 ? juce::Point<float>(-p, 0.0f) : juce::Point<float>(0.0f, p);
    const juce::MouseEvent drag(inEvent.source, at, inEvent.mods, inEvent.pressure,
                                inEvent.orientation, inEvent.rotation, inEvent.tiltX, inEvent.tiltY,
                                this, this, inEvent.eventTime, {}, inEvent.eventTime, 1, true);
    if (mDragParamId != id)
    {
        // A fresh wheel drag starts at the synthetic press point, so its first notch moves the
        // value instead of only taking the reference.
        const juce::Point<int> origin = localPointToGlobal(juce::Point<int>());
        mDragParamId = id;
        mDragReferencePosition = GetPosition(id);
        mReferenceScreen = static_cast<float>(mOrientation == 1 ? origin.x : origin.y);
        mReferenceSensitivity = GetSensitivity(drag, id);
    }
    mReferenceLocal = 0.0f;
    mDragEventKind = kSliderMouseWheelDrag;
    EditInGesture(id, [&] { mouseDrag(drag); });
    mDragEventKind = kSliderMouseDrag;
    if (!mOutOfRange)
        mWheelDragPosition = p;
}

void ISlider::mouseEnter(const juce::MouseEvent& inEvent)
{
    if (!TakesMouseInput())
        return;
    mWheelDragPosition = 0.0f;
    mSmoothWheel = 0.0f;
    if (mUseWheel)
        mDragParamId = -1;
    if (mHoverAnimation)
        StartHover(true);
    SmartComponent::mouseEnter(inEvent);
    HandleMouseEvent(kSliderMouseEnterExit, inEvent, mHoveredParamId);
}

void ISlider::mouseExit(const juce::MouseEvent& inEvent)
{
    if (!TakesMouseInput())
        return;
    if (mHoverAnimation && !mDragging)
        StartHover(false);
    mDragging = false;
    SmartComponent::mouseExit(inEvent);
    HandleMouseEvent(kSliderMouseEnterExit, inEvent, mHoveredParamId);
}

void ISlider::mouseMove(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseMove(inEvent);
    HandleMouseEvent(kSliderMouseMove, inEvent, mHoveredParamId);
    if (mHoveredParamId == -1)
        mHoveredParamId = GetMainParamId();
}

// ---- timers ---------------------------------------------------------------------------------

void ISlider::StartHover(bool inFadeIn)
{
    mHoverFadingIn = inFadeIn;
    mHoverTimer->Start(kHoverTickMs);
}

void ISlider::RunHoverTick()
{
    const float next = mHoverAmount + (mHoverFadingIn ? kHoverStep : -kHoverStep);
    if (next < 0.0f || next > 1.0f)
        mHoverTimer->Stop();
    mHoverAmount = std::clamp(next, 0.0f, 1.0f);
    repaint();
}

void ISlider::RunResetTick()
{
    mResetTimer->Stop();
    const int32_t steps = ResetSteps(mResetInterval);
    const UI::IParameterController* controller = FindParamController(GetMainParamId());
    if (steps <= 0 || controller == nullptr)
        return;
    const float target = ToPosition(controller->GetDefaultValue());
    const int32_t left = mResetStepsLeft;
    if (left < 1)
        return;
    EditInGesture(GetMainParamId(),
                  [&]
                  {
                      SetPosition(target + (mResetStartPosition - target) *
                                               static_cast<float>(left - 1) /
                                               static_cast<float>(steps));
                  });
    if (left > 1)
    {
        mResetStepsLeft = left - 1;
        mResetTimer->Start(
            std::max(1, std::min(kResetTickMs, mResetInterval - kResetTickMs * left)));
    }
}
} // namespace Talvesk::JuceTalveskLib
