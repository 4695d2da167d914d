#pragma once
// The older, self-contained parameter control: one class for nine looks (a film-strip knob,
// faders and bars in both directions, a draggable number and a draggable icon), bound to one
// parameter, driven by drags, presses, double-clicks, typed values and an optional spring-back.
// It works in positions 0..1 along the control (mirrored when reversed); SetNormalizedPosition
// is the one way a position becomes a parameter value. Every press opens one edit gesture and
// its release closes it, whatever happened to the control in between.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

enum SliderStyle : int32_t
{
    kRotaryKnob = 0,
    kVerticalFader = 1,
    kVerticalBar = 2,
    kVerticalFaderAndBar = 3,
    kHorizontalFader = 4,
    kHorizontalBar = 5,
    kHorizontalFaderAndBar = 6,
    kDraggableText = 7,
    kDraggableIcon = 8,
};

struct SSliderAttribute
{
    std::string mImagePath;
    int32_t mFrameCount = 0;
    SliderStyle mStyle = kRotaryKnob;
    MappingTools::ValueMapping mMapping;
    bool mMappingGiven = false;
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -1;
    int32_t mResetTimeMs = -1;
    int32_t mCursorSize = 0;
    bool mReversed = false;
    bool mCircular = false;
    bool mFineTune = true;
    bool mFollowMouse = false;
    bool mUnboundedDrag = true;
    bool mShowGhost = false;
    int32_t mDiscreteValueOffset = 0;
    float mOrigin = 0.0f;
    float mInnerWidth = 1.0f;
    int32_t mShift = 0;
    int32_t mCroppingMin = 0;
    int32_t mCroppingMax = 0;
};

class Slider : public UI::SmartComponent,
               public UI::IViewControlled,
               public juce::TextEditor::Listener
{
public:
    // Pixels of travel for the whole range: plain and fine.
    static constexpr float kCoarseRange = 250.0f;
    static constexpr float kFineRange = 4000.0f;
    static constexpr int kResetTickMs = 10;
    static constexpr juce::uint32 kUnsetColour = 0x00FFFFFFu;

    Slider(const std::string& inName, const SSliderAttribute& inAttributes,
           UI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    // Bound to a list; the default parameter (-1) is the switched one.
    Slider(const std::string& inName, const SSliderAttribute& inAttributes,
           UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inParamIds);
    ~Slider() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    static SSliderAttribute GetSliderAttribute(const Node* inNode, const std::string& inComponent,
                                               UI::SShared& ioShared);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    // A click outside while the typing editor is open closes it, as Escape does.
    void inputAttemptWhenModal() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    // Transparent pixels of a knob's or a vertical fader's current frame do not hit.
    bool hitTest(int inX, int inY) override;
    // A fader or bar with a single image cannot hit-test by alpha: logged and switched off.
    void UpdateAfterChildrenLoading() override;

    // The film-strip frame of the role, or the vector span when there is no strip.
    void DrawStripFrame(juce::Graphics& ioGraphics, const std::string& inRole);
    // The fader cursor at position inPosition: the cursor image, else the strip frame.
    void DrawFaderCursor(juce::Graphics& ioGraphics, float inPosition);
    // Where the cursor image sits at position inPosition; empty without an image.
    juce::Rectangle<int> GetCursorBounds(const juce::Image& inCursor, float inPosition) const;

    virtual void SetNormalizedPosition(float inPosition);
    virtual float GetDragRangePixels(const juce::MouseEvent& inEvent);
    void UpdateViewFromModel(int32_t inParamId) override;
    virtual void SetGhostValue(int32_t inParamId, float inValue);
    virtual std::string GetValueText(int32_t inParamId);

    void textEditorReturnKeyPressed(juce::TextEditor& ioEditor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& ioEditor) override;
    void textEditorFocusLost(juce::TextEditor& ioEditor) override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    bool CreateSignal(const std::string& inName) override;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;

    // The position of a normalised value: snapped to the parameter's steps, mirrored when
    // reversed.
    float SnapToSteps(float inValue) const;
    // Applies a typed text as Return does; text that is no number changes nothing.
    void ApplyTypedText(const std::string& inText);
    void ShowTextEditor(bool inShow);

    // One spring-back step, as the timer runs it.
    void RunResetTick();
    bool IsResetRunning() const;

    SliderStyle GetStyle() const { return mStyle; }
    bool IsHorizontal() const;
    bool IsFineMode() const { return mFineMode; }
    float GetPrecisionRemainderAtPress() const { return mPrecisionRemainder; }
    bool IsEditOpen() const { return mEditOpen; }
    int32_t GetFrameIndex() const { return mFrameIndex; }
    int32_t GetGhostFrameIndex() const { return mGhostFrameIndex; }
    int32_t GetFrameCount() const { return mFrameCount; }
    float GetInnerWidth() const { return mInnerWidth; }
    const MappingTools::ValueMapping& GetMapping() const { return mMapping; }
    juce::TextEditor* GetTextEditor() const { return mEditor.get(); }
    juce::Colour GetFocusedBackground() const { return mFocusedBackground; }
    juce::Colour GetFocusedBorder() const { return mFocusedBorder; }

    // Read and written by containers (the step sequencer, the drag selector).
    bool mDragDisabled = false;
    bool mUnboundedDrag = true;
    // Set: a press jumps only farther than half the cursor from the value (never at cursor size
    // 0); clear: every press of a fader jumps.
    bool mClickJump = true;

protected:
    // The number of discrete values of the default parameter; throws for a discrete-value
    // offset on a continuous one.
    void ReadDiscreteValues();
    // Reads the image and sizes the slider as the builder's creators do; inWhat names the class in
    // the error texts.
    void LoadImage(const SSliderAttribute& inAttributes, const std::string& inWhat);
    // The learn frame of the default parameter, then its overlay colour, for the caller to fill
    // its shape with; transparent, painting nothing, outside the learn modes.
    juce::Colour PaintLearnOverlay(juce::Graphics& ioGraphics);

private:
    class TimerReset;
    void Init(const SSliderAttribute& inAttributes);
    float CurrentValue() const;
    // The digits of the mapped value at a position below the main precision that the fine
    // precision still shows.
    float RemainderOf(float inPosition) const;
    bool IsIgnoringMouse() const;
    // A learn mode shows its mark on the slider: presses, drags and double clicks are its own.
    bool IsAssigning();
    // Painting of the styles without a film strip.
    void DrawVerticalBar(juce::Graphics& ioGraphics, float inPosition);
    void DrawHorizontalBar(juce::Graphics& ioGraphics, float inPosition);
    void DrawValueText(juce::Graphics& ioGraphics);
    void DrawValueIcon(juce::Graphics& ioGraphics, float inPosition);
    bool IsVerticalCursor() const;
    void CloseGesture();

    bool mDragged = false;
    int32_t mNbDiscreteValues = -1;
    int32_t mNbDiscretizationSteps = -1;
    int32_t mFrameCount = 0;
    float mPosition = 0.0f;
    float mLastMouseX = 0.0f;
    float mLastMouseY = 0.0f;
    SliderStyle mStyle = kRotaryKnob;
    bool mReversed = false;
    bool mCircular = false;
    int32_t mCursorSize = 0;
    MappingTools::ValueMapping mMapping;
    bool mFineMode = false;
    bool mFineTune = true;
    bool mFollowMouse = false;
    std::unique_ptr<TimerReset> mResetTimer;
    int32_t mDiscreteValueOffset = 0;
    float mOrigin = 0.0f;
    int32_t mFrameIndex = 1;
    int32_t mCroppingMin = 0;
    int32_t mCroppingMax = 0;
    std::unique_ptr<UI::Signal<void(double, double)>> mValueScaledChanged;
    std::unique_ptr<juce::TextEditor> mEditor;
    juce::Colour mFocusedBackground{kUnsetColour};
    juce::Colour mFocusedBorder{kUnsetColour};
    bool mTypingEnabled = false;
    bool mShowGhost = false;
    float mGhostValue = -1.0f;
    int32_t mGhostFrameIndex = 1;
    float mInnerWidth = 1.0f;
    int32_t mShift = 0;
    int32_t mReferenceHeight = 0;
    float mPrecisionRemainder = 0.0f;
    bool mEditOpen = false;
    // The controller whose gesture is open: a press and its release may see different default
    // parameters (a double slider switches on release).
    UI::IParameterController* mGestureController = nullptr;
    int32_t mParamId = -1;
    bool mUnboundedActive = false;
};

// Registers "knob" with the widget factory; false when it was refused (logged).
bool RegisterKnobWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
