#pragma once
// The base of every slider of the declarative UI. It draws nothing: views derive from it and
// draw, and features are combined with a view by SliderComposer, which fills the hook
// operations (HandleMouseEvent, HandleMouseWheel, GetDragSensitivity, ComputeDraggedValue).
//
// Everything here works on positions 0..1 along the control: the parameter's normalised value,
// or 1 minus it when "reverse" is on. A position becomes a value again only in ApplyValue,
// which rounds it to the parameter's steps or to the mapping precision. Every press that
// opens an edit gesture has its release close it, whatever happened to the slider in between.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/sliders/PointerWarp.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

// The kind of mouse event handed to HandleMouseEvent.
enum SliderMouseEventKind : int32_t
{
    kSliderMouseDown = 0,
    kSliderMouseUp = 1,
    kSliderMouseDrag = 2,
    kSliderMouseDoubleClick = 3,
    // A drag made up by the wheel.
    kSliderMouseWheelDrag = 4,
    kSliderMouseEnterExit = 5,
    kSliderMouseMove = 6,
};

// Set by features: hidden skips the view's own drawing (features still draw); secondary asks
// the view to draw dimmed or differently.
enum ViewDisplayState : int32_t
{
    kViewDisplayNormal = 0,
    kViewDisplayHidden = 1,
    kViewDisplaySecondary = 2,
};

// A dragged position and whether the drag re-anchors at it.
struct DraggedValue
{
    float mValue = 0.0f;
    bool mResetReference = false;
};

// Statistics of a feedback history, drawn by the views.
struct FeedbackRange
{
    float mMinimum = 0.0f;
    float mMaximum = 0.0f;
    float mMean = 0.0f;
    float mMinimumPosition = 0.0f;
    float mMaximumPosition = 0.0f;
};

// Where the pointer goes after an unbounded drag.
enum class DragReleasePosition : int32_t
{
    Click = 0,
    Middle = 1,
    Value = 2,
    ClipToBounds = 3,
};

// Which parameters ApplyValue rounds at the mapping precision.
enum class SnapToPrecision : int32_t
{
    All = 0,
    None = 1,
    Main = 2,
    Features = 3,
};

// The settings every slider shares, read from its element by ISlider::GetISliderAttribute.
struct ISliderAttribute
{
    // Every setting at its default, which the settings' rows hold.
    ISliderAttribute();

    // 1: the pointer's x drives the value; 0: its y, upwards increasing.
    int32_t mOrientation;
    MappingTools::ValueMapping mMapping;
    int32_t mMappingPrecision;
    int32_t mMappingFinePrecision;
    int32_t mAutomaticResetMs;
    int32_t mDiscreteValueOffset;
    bool mHoverAnimation;
    // "mapping", "mapping-min" or "mapping-max" was given.
    bool mOwnMapping;
    // "mapping-precision" or "mapping-precision-finetune" was given.
    bool mPrecisionGiven;
    bool mFineTune;
    float mSensitivity;
    float mFineSensitivity;
    bool mDiscreteAutoSensitivity;
    bool mFollowMouse;
    bool mReverse;
    bool mValueWrap;
    bool mUseWheel;
    int32_t mWheelItemsOffset;
    bool mDiscreteWheel;
    float mDiscreteWheelStep;
    bool mUnboundedDrag;
    bool mMoveInParent;
    bool mSliderTooltip;
    // A position.
    std::optional<float> mCustomResetValue;
    std::string mSliderTooltipText;
    DragReleasePosition mDragReleasePosition;
    SnapToPrecision mSnapToPrecision;
};

// Exact, case-sensitive: "1"/"all", "0"/"none", "main", "features"; else CException.
SnapToPrecision ParseSnapToPrecision(const std::string& inText);
// "click", "middle", "value", "clip-to-bounds"; else CException naming the element.
DragReleasePosition ParseDragReleasePosition(const std::string& inText,
                                             const std::string& inElementName);
// Tokens joined by "+": left 16, right 32, middle 64, ctrl/cmd 2, shift 1, alt 4; "any" clears
// what came before it. An unknown token throws CException.
int32_t ParseMouseModifiers(const std::string& inText);
// The attribute (node, then style) with constants substituted, parsed when not empty; else
// inDefault.
int32_t GetMouseModifiersAttribute(const std::string& inName,
                                   const rapidxml::xml_node<char>* inNode,
                                   const rapidxml::xml_node<char>* inStyle, int32_t inDefault,
                                   UI::SShared& ioShared);
// The default mapping name, "linear", built once.
const std::string& GetLinearMappingName();

class ISlider : public UI::SmartComponent, public UI::IViewControlled, public ISliderAttribute
{
public:
    using Node = rapidxml::xml_node<char>;

    // Binds the ids (the first is the main parameter) and copies the settings. Throws what the
    // binding throws.
    ISlider(const std::string& inName, const ISliderAttribute& inAttributes,
            UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inParamIds);
    ~ISlider() override;

    // Reads the slider settings of an element (and its predefined style). Throws CException.
    static void GetISliderAttribute(const Node* inNode, UI::SShared& ioShared,
                                    ISliderAttribute& ioRecord);

    // Virtual operations, in slot order.
    virtual void SetCurrentParamIndex(size_t inIndex);
    virtual bool IsBipolar(int32_t inParamId) const;
    virtual juce::Rectangle<float> GetHandleBounds(float inPosition, float inSize) const;
    virtual void DrawValueSpan(juce::Graphics& ioGraphics, float inFrom, float inExtent,
                               juce::Colour inColour, juce::Colour inOverlay, bool inMirrored);
    virtual void DrawHighlightedRegion(juce::Graphics& ioGraphics, float inFrom, float inTo,
                                       juce::Colour inColour, juce::Colour inOverlay,
                                       bool inExtremityMarks, bool inHovered);
    virtual void DrawValueMarker(juce::Graphics& ioGraphics, float inPosition,
                                 juce::Colour inColour, juce::Colour inOverlay, int32_t inParamId);
    virtual void RepaintValueChange(float inOldPosition, float inNewPosition);
    virtual void RepaintSpan(const FeedbackRange& inOld, const FeedbackRange& inNew);
    virtual void DrawFeedbackRange(juce::Graphics& ioGraphics, const FeedbackRange& inRange,
                                   juce::Colour inColour, juce::Colour inOverlay,
                                   int32_t inParamId);
    virtual void InitViewFromXML(const Node* inNode, UI::SShared& ioShared);
    virtual bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                                  int32_t& ioParamId);
    virtual bool HandleMouseWheel(const juce::MouseEvent& inEvent,
                                  const juce::MouseWheelDetails& inWheel, int32_t& ioParamId);
    virtual bool LetFeaturesHandleMouse();
    virtual float GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId);
    virtual DraggedValue ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId);
    virtual float ApplyValue(float inPosition, int32_t inParamId,
                             const MappingTools::ValueMapping& inMapping, bool inFinePrecision);
    bool IsHovered() const override;
    // The slider's own signals and slots, made on first request; a view's hook asks this one
    // for the names it does not know.
    using UI::IViewControlled::CreateSignal;
    bool CreateSignal(const std::string& inName) override;
    using UI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;
    virtual std::string_view GetViewName() const;
    virtual std::string_view GetTypeName() const;

    // The binding's display operations (the binding itself does not declare them).
    virtual void SetGhostValue(float inPosition);
    virtual std::string GetValueText(int32_t inParamId);
    virtual void UpdateParamMapping(size_t inIndex, int32_t inParamId);

    // Toolkit and base overrides.
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void mouseWheelMove(const juce::MouseEvent& inEvent,
                        const juce::MouseWheelDetails& inWheel) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    const UI::AttributesTable& GetAttributes() const override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos) override;

    // Operations offered to views and features.
    float GetSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId);
    float GetMouseDelta(const juce::MouseEvent& inEvent) const;
    void BeginDrag(const juce::MouseEvent& inEvent, int32_t inParamId, float inPosition);
    float DragTo(const juce::MouseEvent& inEvent, int32_t inParamId, float inCurrentPosition,
                 float inSensitivity, bool inSnap, bool inRestart);
    void SetPosition(float inPosition);
    float ApplyPosition(float inPosition, int32_t inParamId, bool inUseOwnMapping,
                        bool inFinePrecision);
    float ComputeAndApply(float inPosition, int32_t inParamId = -1);
    float GetDisplayValue(int32_t inParamId);
    std::string GetValueDisplayText(int32_t inParamId, bool inUseParamText, bool inWithUnit,
                                    int32_t inPrecision);

    // The position of a parameter (its normalised value, mirrored when reversed); 0 when the
    // id has no controller.
    float GetPosition(int32_t inParamId) const;
    int32_t GetMainParamId() const;
    int32_t GetCurrentParamId() const;
    // The slider's own mapping when it has one, else the parameter's.
    const MappingTools::ValueMapping& GetMappingFor(int32_t inParamId) const;
    bool IsHorizontalSlider() const { return mOrientation == 1; }
    // Whether the component takes mouse input: enabled (itself and its parent), or reacting
    // while disabled.
    bool TakesMouseInput() const;
    // The MIDI-learn overlay colour of a parameter's assignment (the main slot's for an id
    // the slider does not hold); transparent outside MIDI learn.
    juce::Colour GetMidiLearnOverlay(int32_t inParamId) const;
    // The parameter's learn frame, leaving the overlay colour set; false when nothing shows.
    bool PaintMidiLearnOverlay(juce::Graphics& ioGraphics, int32_t inParamId) const;

    // State read by views and features.
    float GetHoverAmount() const { return mHoverAmount; }
    float GetGhostPosition() const { return mGhostPosition; }
    ViewDisplayState GetViewDisplayState() const { return mViewDisplayState; }
    void SetViewDisplayState(ViewDisplayState inState) { mViewDisplayState = inState; }
    int32_t GetHoveredParamId() const { return mHoveredParamId; }
    void SetHoveredParamId(int32_t inParamId) { mHoveredParamId = inParamId; }
    size_t GetCurrentParamIndex() const { return mCurrentParamIndex; }
    int32_t GetReferenceHeight() const { return mReferenceHeight; }
    float GetDragReferencePosition() const { return mDragReferencePosition; }
    float GetFineRemainder() const { return mFineRemainder; }
    bool IsDragging() const { return mDragging; }
    bool IsIncrementalDrag() const { return mIncrementalDrag; }
    bool WasOutOfRange() const { return mOutOfRange; }
    bool IsResetRunning() const;
    bool IsHoverTimerRunning() const;
    // Read and written by other components (click-and-drag selectors, step sequencers).
    bool mDragDisabled = false;

    // Seams: the timers' clock (the toolkit's by default; the timers restart stopped) and the
    // pointer (the real one by default).
    void SetClock(IClock& ioClock);
    void SetPointerWarp(IPointerWarp& ioWarp) { mPointerWarp = &ioWarp; }

    // One tick of each timer, as the clock runs it.
    void RunResetTick();
    void RunHoverTick();

    // Whether the parameter's MIDI assignment is being learned or edited: presses, drags and
    // double clicks then belong to it (also the features').
    virtual bool IsParamAssigning(int32_t inParamId) const;

private:
    // The learn hook of the slot holding the id, else of the first slot; null without slots.
    const UI::MidiAssignable* FindMidiAssignable(int32_t inParamId) const;
    void Initialise();
    void StartHover(bool inFadeIn);
    void TakeReference(const juce::MouseEvent& inEvent);
    // Runs an edit that no press frames (double click, wheel step, automatic reset) inside a
    // gesture of its own on the parameter, so that the host sees where it begins and ends.
    void EditInGesture(int32_t inParamId, const std::function<void()>& inEdit);
    float ToPosition(float inValue) const { return mReverse ? 1.0f - inValue : inValue; }

    float mDragReferencePosition = 0.0f;
    int32_t mDragParamId = -1;
    float mReferenceSensitivity = 0.0f;
    float mReferenceScreen = 0.0f;
    float mReferenceLocal = 0.0f;
    bool mIncrementalDrag = false;
    float mWheelDragPosition = 0.0f;
    bool mOutOfRange = false;
    float mSmoothWheel = 0.0f;
    int32_t mDragEventKind = kSliderMouseDrag;
    float mGhostPosition = -1.0f;
    float mFineRemainder = 0.0f;
    std::unique_ptr<ClockTimer> mResetTimer;
    int32_t mResetInterval = 0;
    int32_t mResetStepsLeft = 0;
    float mResetStartPosition = 0.0f;
    std::unique_ptr<ClockTimer> mHoverTimer;
    bool mHoverFadingIn = false;
    float mHoverAmount = 0.0f;
    bool mDragging = false;
    int32_t mReferenceHeight = 0;
    size_t mCurrentParamIndex = 0;
    float mLastShownPosition = -1.0f;
    ViewDisplayState mViewDisplayState = kViewDisplayNormal;
    int32_t mHoveredParamId = -1;
    int32_t mClickTolerance = 4;
    std::unique_ptr<UI::Signal<void(double, double)>> mValueScaledSignal;
    std::unique_ptr<UI::Signal<void(int)>> mWheelSignal;
    std::optional<juce::Time> mLastWheelTime;
    // The controller whose gesture is open: the release closes exactly that one.
    UI::IParameterController* mGestureController = nullptr;
    IPointerWarp* mPointerWarp;
};
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib
{
// A bar slider bound to no parameter: it holds a value in 0..1 (or -1..1 when bipolar), changes
// it by vertical drags (one pixel up adds 0.01, whatever the orientation) and fills a bar.
// Derived classes decide where the value lives and what a change does.
class IUncontrolledSlider : public UI::SmartComponent
{
public:
    explicit IUncontrolledSlider(const std::string& inName);
    ~IUncontrolledSlider() override;

    virtual float GetValue() const = 0;
    virtual void SetValue(float inValue) = 0;

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateAfterChildrenLoading() override {}

    bool IsBipolar() const { return mBipolar; }
    void SetBipolar(bool inBipolar) { mBipolar = inBipolar; }
    int32_t GetOrientation() const { return mOrientation; }
    // 0: horizontal bar; any other: vertical.
    void SetOrientation(int32_t inOrientation) { mOrientation = inOrientation; }
    juce::uint32 GetColour() const { return mColour; }
    void SetColour(juce::uint32 inColour) { mColour = inColour; }
    bool IsDragging() const { return mDragging; }

protected:
    // Storage for the derived classes' value.
    float mValue = 0.0f;

private:
    bool mBipolar = false;
    int32_t mOrientation = 0;
    juce::uint32 mColour = 0xff00ffffu;
    bool mDragging = false;
    float mDragValue = -1.0f;
    int32_t mLastScreenY = 0;
};
} // namespace Talvesk::JuceTalveskLib
