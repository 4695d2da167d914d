#pragma once
// The editable form of the small curve view: the curve (a data parameter of n bipolar floats) is
// redrawn with the mouse, freehand or with a generated shape (line, exponential, sine, noise,
// square) that is previewed while dragging and committed on release. Every committed curve is
// kept in an undo history, walked by the "Undo" and "Redo" slots.
//
// Known quirks kept on purpose (product decision pending): Redo right after an edit re-applies
// the current curve and adds a second copy of it to the undo history, so the next Undo shows no
// change; and neither history is limited in length.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/CurveSmallView.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class CurveEditor : public CurveSmallView
{
public:
    enum Mode : int
    {
        kFreehand = 0,
        kLine = 1,
        kExponential = 2,
        kSine = 3,
        kNoise = 4,
        kSquare = 5,
        kReset = 6,
        // What an exponential stroke leaves behind; the next press turns it back into 2.
        kExponentialDone = 7,
    };
    static constexpr uint32_t kPreviewColour = 0xFFFF00FFu;

    CurveEditor(const std::string& inName, const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles,
                juce::Colour inColour, UI::IParameterControllerGenerator* inGenerator, float inGlowSize = 1.0f,
                float inAlphaValue = 1.0f);
    ~CurveEditor() override;

    // "curve-editor": "color", "glow-size", "alpha-value" and the parameter attributes.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // The next state of the noise generator (32-bit wrap-around).
    static int32_t NextNoiseSeed(int32_t inSeed);
    // Mouse position in pixels to curve space: x and y in -1 .. 1, y up.
    juce::Point<float> ToCurveSpace(juce::Point<float> inPosition) const;
    // round((x + 1) * (n - 1) / 2), half away from zero.
    int IndexOf(float inX) const;

    void SetMode(int inMode) { mMode = inMode; }
    int GetMode() const { return mMode; }
    void SetEditable(bool inEditable) { mEditable = inEditable; }
    void Undo();
    void Redo();

    const std::deque<std::vector<float>>& GetUndoHistory() const { return mUndo; }
    const std::deque<std::vector<float>>& GetRedoHistory() const { return mRedo; }
    const std::vector<float>& GetWorkBuffer() const { return mBuffer; }
    int32_t GetNoiseSeed() const { return mNoiseSeed; }
    void SetNoiseSeed(int32_t inSeed) { mNoiseSeed = inSeed; }
    bool IsPreviewActive() const { return mPreviewActive; }
    bool IsLoaded() const { return mLoaded; }
    const juce::Path& GetEditorCurvePath() const { return mEditorCurvePath; }
    const juce::Path& GetPreviewPath() const { return mPreviewPath; }
    const juce::Path& GetAreaPath() const { return mAreaPath; }
    // Alpha byte of the filled area: alpha value x 0.3, 0 at or below 0, 255 at or above 1.
    static int AreaAlpha(float inAlphaValue);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;

    // The gesture steps, in pixels; the mouse handlers call these.
    void Press(juce::Point<float> inPosition);
    void DragTo(juce::Point<float> inPosition);
    void Release(juce::Point<float> inPosition);

private:
    // A straight segment into inValues; equal x draws nothing.
    void WriteSegment(std::vector<float>& ioValues, juce::Point<float> inA, juce::Point<float> inB) const;
    void PreviewShape(float inAmplitude);
    void SendCurve(bool inFlag);
    void PushHistory();
    void RestoreSnapshot(const std::vector<float>& inSnapshot);
    void RebuildPaths();
    // The values the view shows: the stroke's copy while pressed, else the parameter's.
    const std::vector<float>& ShownCurve();
    float ShownValue(const std::vector<float>& inCurve, int inIndex) const;
    bool IsEnabledWithParent() const;

    juce::Colour mColour;
    bool mEditable = true;
    juce::Path mPreviewPath;
    juce::Path mAreaPath;
    juce::Path mEditorCurvePath;
    int mMode = kFreehand;
    float mCurvature = 1.0f;
    juce::Colour mPreviewColour{kPreviewColour};
    bool mPreviewActive = false;
    bool mFreehandChanged = false;
    bool mHistoryStepRunning = false;
    bool mPressed = false;
    bool mGestureOpen = false;
    juce::Point<float> mPrevious;
    juce::Point<float> mPressPoint;
    std::vector<float> mBuffer;
    std::vector<float> mCurve;
    std::deque<std::vector<float>> mUndo;
    std::deque<std::vector<float>> mRedo;
    float mX1 = 0.0f;
    float mX2 = 0.0f;
    float mY1 = 0.0f;
    float mY2 = 0.0f;
    float mSavedX1 = 0.0f;
    float mSavedX2 = 0.0f;
    juce::Point<float> mReleasePoint;
    int32_t mNoiseSeed = 0;
    bool mLoaded = false;
    float mGlowSize = 1.0f;
    float mAlphaValue = 1.0f;
    int mLoadHeight = 0;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
