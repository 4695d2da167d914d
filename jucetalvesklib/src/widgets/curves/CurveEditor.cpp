/*
 * Edits a curve parameter with the mouse and draws the result. Press copies the parameter into
 * mCurve, DragTo changes either that copy or a preview in mBuffer, and Release merges the preview,
 * sends the curve and records it for undo. The span mX1 to mX2 tells Release and RebuildPaths
 * which part of mBuffer counts. Model updates come back through UpdateViewFromModel, which
 * rebuilds the paths that Draw strokes and may add to the history; mFreehandChanged and
 * mHistoryStepRunning hold that back during a freehand stroke or an undo step.
 */
#include "jucetalvesklib/src/widgets/curves/CurveEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "basictools/files/BoundedReader.h"
#include "basictools/log/CLog.h"
#include "constants/WindowVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
CurveEditor::CurveEditor(const std::string& inName, const std::vector<int32_t>& inIds,
                         const std::vector<std::string>& inTitles, juce::Colour inColour,
                         UI::IParameterControllerGenerator* inGenerator, float inGlowSize, float inAlphaValue)
    : CurveSmallView(inName, inIds, inTitles, inColour, inGenerator), mColour(inColour), mGlowSize(inGlowSize),
      mAlphaValue(inAlphaValue)
{
    RegisterSlot<void(int32_t)>(
        WindowVocabulary::kSetActiveSlotName,
        UI::SlotFunction<void(int32_t)>([this](int32_t inMode) { SetMode(inMode); }));
    RegisterSlot<void()>(WindowVocabulary::kUndoSlotName,
                         UI::SlotFunction<void()>([this] { Undo(); }));
    RegisterSlot<void()>(WindowVocabulary::kRedoSlotName,
                         UI::SlotFunction<void()>([this] { Redo(); }));
}

CurveEditor::~CurveEditor()
{
    // A tree rebuilt under a held button must not leave the host's gesture open.
    if (mGestureOpen)
        if (UI::IParameterController* curve = RoleController(kCurve))
            curve->EndGesture();
}

std::unique_ptr<UI::SmartComponent> CurveEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const EditorAttributes attributes(&ioRequest.mNode, shared);
    // "glow-size" is a plain decimal; a text that is none keeps the default.
    const auto decimal = [&attributes](std::string_view inName, float inDefault)
    {
        const std::string text = attributes.Text(inName);
        if (text.empty())
            return inDefault;
        const juce::String value(text);
        return value.containsOnly("0123456789.-+eE") ? value.getFloatValue() : inDefault;
    };
    return std::make_unique<CurveEditor>(
        ioRequest.mTitle, params.mIds, params.mTitles,
        attributes.Colour("color", juce::Colour(0xFFFFFFFFu)), params.mGenerator,
        decimal(WindowVocabulary::kGlowSizeAttributeName, 1.0f),
        attributes.Float(WindowVocabulary::kAlphaValueAttributeName, 1.0f));
}

int32_t CurveEditor::NextNoiseSeed(int32_t inSeed)
{
    // The step is done in uint32_t because signed overflow would be undefined, and memcpy then
    // carries the bits over unchanged. Seed 0 gives 907633515.
    const uint32_t next = static_cast<uint32_t>(inSeed) * 196314165u + 907633515u;
    int32_t signedNext = 0;
    std::memcpy(&signedNext, &next, sizeof next);
    return signedNext;
}

juce::Point<float> CurveEditor::ToCurveSpace(juce::Point<float> inPosition) const
{
    // A size of 0 counts as 1 to avoid dividing by zero. In a 200 x 100 view, pixel (150, 25)
    // becomes (0.5, 0.5); positions outside the view are clamped to its edge, so a drag that
    // leaves it still maps to the first or last point.
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    return {std::clamp(2.0f * inPosition.x / w - 1.0f, -1.0f, 1.0f),
            std::clamp(1.0f - 2.0f * inPosition.y / h, -1.0f, 1.0f)};
}

int CurveEditor::IndexOf(float inX) const
{
    // With 129 points c is 64, so x = -1, 0 and 0.5 give the indices 0, 64 and 96.
    const float c = static_cast<float>(GetPointCount() - 1) * 0.5f;
    return static_cast<int>(std::round((inX + 1.0f) * c));
}

int CurveEditor::AreaAlpha(float inAlphaValue)
{
    // An alpha value of 0.5 gives 0.15 and so 38; full opacity needs about 3.34 or more.
    const float a = inAlphaValue * 0.3f;
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return juce::roundToInt(a * 255.0f);
}

void CurveEditor::WriteSegment(std::vector<float>& ioValues, juce::Point<float> inA, juce::Point<float> inB) const
{
    // Equal x would divide by zero in the step below.
    if (inA.x == inB.x || ioValues.empty())
        return;
    const juce::Point<float> left = inA.x < inB.x ? inA : inB;
    const juce::Point<float> right = inA.x < inB.x ? inB : inA;
    const float c = static_cast<float>(GetPointCount() - 1) * 0.5f;
    // The slope per index, not per unit of x. With 129 points, a line from (0, 0) to (0.5, 1)
    // covers 32 indices and rises by 1 / 32 at each.
    const float step = (right.y - left.y) / ((right.x - left.x) * c);
    const int last = static_cast<int>(ioValues.size()) - 1;
    float value = left.y;
    // The value advances for skipped indices too, so a part outside the array doesn't shift the
    // rest of the line.
    for (int i = IndexOf(left.x); i <= IndexOf(right.x); ++i, value += step)
        if (i >= 0 && i <= last)
            ioValues[static_cast<size_t>(i)] = value;
}

// Writes the current shape into mBuffer between mX1 and mX2 and leaves mCurve alone, so each drag
// event can redraw it from scratch. Entries outside the span may hold older previews; readers must
// stay inside it. DragTo has to order the span and size the buffer first.
void CurveEditor::PreviewShape(float inAmplitude)
{
    const int i1 = IndexOf(mX1);
    const int i2 = IndexOf(mX2);
    const int last = static_cast<int>(mBuffer.size()) - 1;
    if (i2 < i1 || i1 < 0 || i2 > last)
        return;
    const auto at = [this](int inIndex) -> float& { return mBuffer[static_cast<size_t>(inIndex)]; };
    const int span = i2 - i1;
    switch (mMode)
    {
    case kLine: WriteSegment(mBuffer, {mX1, mY1}, {mX2, mY2}); break;
    case kExponential:
        // A one-index span is the shape's start, 0, rather than 0 / 0.
        for (int i = i1; i <= i2; ++i)
        {
            const float t = span > 0 ? static_cast<float>(i - i1) / static_cast<float>(span) : 0.0f;
            // Runs from 0 at the left to inAmplitude at the right, whichever side was pressed.
            // With curvature 1 the middle is at about 0.62 of the amplitude. A curvature of 0
            // would make the divisor 0.
            at(i) = (1.0f - std::exp(-mCurvature * t)) / (1.0f - std::exp(-mCurvature)) * inAmplitude;
        }
        break;
    case kSine:
    {
        // One full period over the span; a span of one index has step 0 and gets the value 0.
        const float step = span > 0 ? juce::MathConstants<float>::twoPi / static_cast<float>(span) : 0.0f;
        float phase = 0.0f;
        for (int j = 0; j <= span; ++j, phase += step)
            at(i1 + j) = std::sin(phase) * inAmplitude;
        break;
    }
    case kNoise:
        for (int i = i1; i <= i2; ++i)
        {
            // The noise is added to mCurve, not to the last preview, so it doesn't pile up over a
            // long drag. The seed runs on, so each drag event shows new noise, and the last one
            // shown is what Release takes. A 32-bit seed times 1e-10 stays within about 0.215
            // either way, before the amplitude.
            const float base = static_cast<size_t>(i) < mCurve.size() ? mCurve[static_cast<size_t>(i)] : 0.0f;
            at(i) = base + static_cast<float>(mNoiseSeed) * 1e-10f * inAmplitude;
            mNoiseSeed = NextNoiseSeed(mNoiseSeed);
        }
        break;
    case kSquare:
        // The left half is negative, and the midpoint belongs to the right: over indices 10 to 14,
        // 10 and 11 get -inAmplitude, 12 to 14 get +inAmplitude.
        for (int i = i1; i <= i2; ++i)
            at(i) = static_cast<float>(i) >= static_cast<float>(i1) + static_cast<float>(span) * 0.5f ? inAmplitude
                                                                                                   : -inAmplitude;
        break;
    default: break;
    }
}

// Packs mCurve as four bytes per value and hands it to the parameter. Without a curve id, a
// controller or any values it does nothing.
void CurveEditor::SendCurve(bool inFlag)
{
    const int32_t id = GetRoleId(kCurve);
    if (id == -1 || FindParamController(id) == nullptr || mCurve.empty())
        return;
    std::vector<uint8_t> bytes(mCurve.size() * 4);
    Files::BoundedWriter writer(bytes.data(), bytes.size());
    for (size_t i = 0; i < mCurve.size(); ++i)
        writer.WriteFloat(4 * i, mCurve[i]);
    SetParamData(id, {bytes.data(), static_cast<uint32_t>(bytes.size())}, inFlag);
}

void CurveEditor::PushHistory()
{
    if (!IsCurveParamDataValid())
        return;
    // The snapshot is read from the parameter, not from mCurve, so a new curve must be sent before
    // this is called. A repeat of the newest entry is dropped, which lets every model update call
    // this freely.
    std::vector<float> snapshot = ReadCurve();
    if (!mUndo.empty() && mUndo.back() == snapshot)
        return;
    mUndo.push_back(snapshot);
    mRedo.clear();
    mRedo.push_back(std::move(snapshot));
}

void CurveEditor::RestoreSnapshot(const std::vector<float>& inSnapshot)
{
    // Set before sending, because an update triggered by the send could otherwise record the curve
    // as a new edit and clear mRedo. UpdateViewFromModel takes the flag down again.
    mHistoryStepRunning = true;
    mCurve = inSnapshot;
    SendCurve(true);
}

void CurveEditor::Undo()
{
    // The newest entry is the curve now in use, so a step back needs two. With A, B, C stored, C
    // moves to mRedo and B is restored but stays in mUndo as the new current entry.
    if (mUndo.size() < 2)
        return;
    std::vector<float> newest = std::move(mUndo.back());
    mUndo.pop_back();
    RestoreSnapshot(mUndo.back());
    mRedo.push_back(std::move(newest));
}

void CurveEditor::Redo()
{
    if (mRedo.empty())
        return;
    std::vector<float> snapshot = std::move(mRedo.back());
    mRedo.pop_back();
    RestoreSnapshot(snapshot);
    mUndo.push_back(std::move(snapshot));
}

void CurveEditor::Press(juce::Point<float> inPosition)
{
    mPressPoint = mPrevious = ToCurveSpace(inPosition);
    if (mMode == kExponentialDone)
        mMode = kExponential;
    // From here until Release, mPressed makes ShownCurve return this copy instead of reading the
    // parameter again, so unsent changes stay visible.
    mCurve = ReadCurve();
    mPressed = true;
    if (UI::IParameterController* curve = RoleController(kCurve); curve != nullptr && !mGestureOpen)
        mGestureOpen = curve->BeginGesture();
}

void CurveEditor::DragTo(juce::Point<float> inPosition)
{
    if (!mEditable || !IsCurveParamDataValid())
        return;
    if (mCurve.size() != static_cast<size_t>(GetPointCount()))
        mCurve = ReadCurve();
    mBuffer.resize(mCurve.size(), 0.0f);
    const juce::Point<float> current = ToCurveSpace(inPosition);
    // Orders the span left to right, since PreviewShape gives up when the right index is below the
    // left. Each y moves with its x, so a line dragged leftwards keeps its slope.
    const bool pressFirst = mPressPoint.x <= current.x;
    mX1 = pressFirst ? mPressPoint.x : current.x;
    mY1 = pressFirst ? mPressPoint.y : current.y;
    mX2 = pressFirst ? current.x : mPressPoint.x;
    mY2 = pressFirst ? current.y : mPressPoint.y;
    switch (mMode)
    {
    case kFreehand:
        // Joins the last mouse position to this one, so a fast drag leaves no gaps. The curve is
        // sent on each event, and mFreehandChanged keeps these steps out of the history, so that
        // Release records the stroke as one entry.
        WriteSegment(mCurve, mPrevious, current);
        mPrevious = current;
        mFreehandChanged = true;
        SendCurve(false);
        break;
    case kReset:
        // Flattens the range passed over to 0 in mCurve only; the parameter gets it from Release.
        WriteSegment(mCurve, {mPrevious.x, 0.0f}, {current.x, 0.0f});
        mPrevious = current;
        break;
    case kLine:
    case kExponential:
    case kSine:
    case kNoise:
    case kSquare:
        mPreviewActive = true;
        PreviewShape(current.y);
        break;
    default: break;
    }
    // Only a previewed shape leaves a span for the release to copy; an unknown mode draws nothing.
    if (!mPreviewActive)
        mX1 = mX2 = mY1 = mY2 = 0.0f;
    for (const UI::ParamSlot& slot : GetParamSlots())
        UpdateViewFromModel(slot.mParamId);
    repaint();
}

void CurveEditor::Release(juce::Point<float> inPosition)
{
    if (mEditable && IsCurveParamDataValid())
    {
        mReleasePoint = ToCurveSpace(inPosition);
        mSavedX1 = mX1;
        mSavedX2 = mX2;
        if (mCurve.size() != static_cast<size_t>(GetPointCount()))
            mCurve = ReadCurve();
        const int last = std::min(static_cast<int>(std::min(mBuffer.size(), mCurve.size())) - 1, IndexOf(mX2));
        // Starting one past the left index makes an empty span copy nothing: after a plain click
        // both ends are 0, so with 129 points the loop would run from 65 to 64. The span must be
        // cleared after this loop, not before.
        for (int i = IndexOf(mX1) + 1; i <= last; ++i)
            if (i >= 0)
                mCurve[static_cast<size_t>(i)] = mBuffer[static_cast<size_t>(i)];
        if (mMode == kExponential)
            mMode = kExponentialDone;
        mX1 = mX2 = mY1 = mY2 = 0.0f;
        mPressPoint = {};
        mPreviewActive = false;
        // Sending comes first, because PushHistory reads the curve back from the parameter.
        SendCurve(false);
        PushHistory();
        mFreehandChanged = false;
    }
    mPressed = false;
    // The gesture begun at the press ends even when nothing could be edited.
    if (mGestureOpen)
    {
        mGestureOpen = false;
        if (UI::IParameterController* curve = RoleController(kCurve))
            curve->EndGesture();
    }
    // Runs after mPressed is cleared, so the paths show what the parameter now holds, not the
    // stroke's copy.
    RebuildPaths();
    repaint();
}

void CurveEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    Press(inEvent.position);
}

void CurveEditor::mouseDrag(const juce::MouseEvent& inEvent)
{
    DragTo(inEvent.position);
}

void CurveEditor::mouseUp(const juce::MouseEvent& inEvent)
{
    Release(inEvent.position);
}

void CurveEditor::UpdateAfterChildrenLoading()
{
    CurveSmallView::UpdateAfterChildrenLoading();
    mBuffer.assign(static_cast<size_t>(std::max(GetPointCount(), 0)), 0.0f);
    // The height at load is the reference by which Draw scales its line widths.
    mLoadHeight = getHeight();
    mLoaded = true;
}

const std::vector<float>& CurveEditor::ShownCurve()
{
    // Outside a stroke this overwrites mCurve, so nothing unsent survives there.
    if (!mPressed)
        mCurve = ReadCurve();
    return mCurve;
}

float CurveEditor::ShownValue(const std::vector<float>& inCurve, int inIndex) const
{
    // inCurve must not be empty, or the clamp's upper bound falls below its lower one;
    // RebuildPaths returns early in that case.
    const int index = std::clamp(QuantisedIndex(inIndex), 0, static_cast<int>(inCurve.size()) - 1);
    return inCurve[static_cast<size_t>(index)];
}

void CurveEditor::RebuildPaths()
{
    mEditorCurvePath.clear();
    mPreviewPath.clear();
    mAreaPath.clear();
    if (!IsCurveParamDataValid())
        return;
    const std::vector<float>& curve = ShownCurve();
    const int n = static_cast<int>(curve.size());
    if (n == 0)
        return;
    // Points are width / n apart: 100 points in 200 pixels sit at 0, 2, up to 198. The area path
    // alone runs on to the right edge.
    const float o = static_cast<float>(getWidth()) / static_cast<float>(n);
    const float h = static_cast<float>(getHeight());
    const int first = std::clamp(IndexOf(mX1), 0, n - 1);
    const int last = std::clamp(IndexOf(mX2), first, n - 1);
    // The size check keeps bufferAt inside mBuffer if the point count has changed since the last
    // drag.
    const bool preview = mPreviewActive && mBuffer.size() == curve.size();
    const auto point = [&](int inIndex, float inValue)
    { return juce::Point<float>(static_cast<float>(inIndex) * o, static_cast<float>(PixelY(inValue))); };
    const auto curveAt = [&](int inIndex) { return point(inIndex, ShownValue(curve, inIndex)); };
    const auto bufferAt = [&](int inIndex) { return point(inIndex, mBuffer[static_cast<size_t>(inIndex)]); };

    mEditorCurvePath.startNewSubPath(curveAt(0));
    mAreaPath.startNewSubPath(0.0f, h * 0.5f);
    for (int k = 0; k <= first; ++k)
    {
        mEditorCurvePath.lineTo(curveAt(k));
        mAreaPath.lineTo(curveAt(k));
    }
    if (preview)
    {
        mPreviewPath.startNewSubPath(curveAt(first));
        for (int k = first; k <= last; ++k)
        {
            mPreviewPath.lineTo(bufferAt(k));
            mAreaPath.lineTo(bufferAt(k));
        }
        // The previewed span is not drawn twice.
        mEditorCurvePath.startNewSubPath(curveAt(last));
    }
    // Without a preview this goes on from first, so the two loops together cover the whole curve
    // wherever the idle span lies.
    for (int k = preview ? last : first; k < n; ++k)
    {
        mEditorCurvePath.lineTo(curveAt(k));
        mAreaPath.lineTo(curveAt(k));
    }
    mAreaPath.lineTo(static_cast<float>(getWidth()), h * 0.5f);
    mAreaPath.closeSubPath();
}

void CurveEditor::UpdateViewFromModel(int32_t)
{
    UpdateQuantization();
    if (GetRoleId(kCurve) != -1)
        RebuildPaths();
    UpdateRemanence();
    // Changes made outside a stroke are recorded here as well, so they can be undone too.
    if (!mFreehandChanged && !mHistoryStepRunning)
        PushHistory();
    mHistoryStepRunning = false;
    repaint();
}

void CurveEditor::LayoutChildren()
{
    CurveSmallView::LayoutChildren();
    // A layout before loading would come before mBuffer and mLoadHeight are set.
    if (!mLoaded)
        return;
    UpdateQuantization();
    UpdateRemanence();
    RebuildPaths();
}

bool CurveEditor::IsEnabledWithParent() const
{
    const juce::Component* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

void CurveEditor::Draw(juce::Graphics& ioGraphics)
{
    const float a = mLoadHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mLoadHeight) : 1.0f;
    if (!IsEnabledWithParent())
    {
        // The uint8 cast picks JUCE's byte overload of withAlpha; the float one expects 0 to 1.
        // The disabled view leaves out the glow, preview, dot and trail.
        ioGraphics.setColour(mColour.withAlpha(static_cast<juce::uint8>(13)));
        ioGraphics.strokePath(mEditorCurvePath, juce::PathStrokeType(6.0f * a));
        ioGraphics.fillPath(mAreaPath);
        return;
    }
    // Another look-and-feel can't paint the glow, so the lines are then stroked plainly.
    auto* painter = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel());
    const float glow = mGlowSize * 50.0f * a;
    const auto glowing = [&](const juce::Path& inPath, juce::Colour inColour)
    {
        if (painter != nullptr)
            painter->StrokePathWithGlow(ioGraphics, inPath, 3.0f * a, glow, inColour);
        else
        {
            ioGraphics.setColour(inColour);
            ioGraphics.strokePath(inPath, juce::PathStrokeType(3.0f * a));
        }
    };
    glowing(mEditorCurvePath, mColour);
    ioGraphics.setColour(mColour.withAlpha(static_cast<juce::uint8>(AreaAlpha(mAlphaValue))));
    ioGraphics.fillPath(mAreaPath);
    glowing(mPreviewPath, mPreviewColour);
    const juce::Colour lighter = GetTrailColourValue();
    ioGraphics.setColour(lighter);
    ioGraphics.fillPath(GetDotPath());
    glowing(GetDotPath(), lighter);
    const std::vector<int> alphas = TrailAlphas(static_cast<int>(GetTrailPaths().size()));
    for (size_t i = 0; i < GetTrailPaths().size(); ++i)
    {
        // Relies on TrailAlphas returning at least one entry per trail path.
        ioGraphics.setColour(lighter.withAlpha(static_cast<juce::uint8>(alphas[i])));
        ioGraphics.strokePath(GetTrailPaths()[i], juce::PathStrokeType(6.0f * a));
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
