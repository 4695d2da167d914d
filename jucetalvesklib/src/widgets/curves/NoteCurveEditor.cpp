/*
 * Edits a curve over the 128 MIDI notes, stores it as one data block and derives a table of levels
 * per note from it. mModel holds the curve as last read or written, while mPointX, mPointY and
 * mSegmentBend hold the live edit. Incoming blocks pass through ConsumeGuiData into the model and
 * then into rebuilt points; edits go the other way through WriteCurveToParameters, which updates
 * the model, the curve block and, if enabled, the table. Note parameters feed a separate path: a
 * played note sets a hit, which the timer decays and the drawing shows as a glow behind the curve.
 */
#include "jucetalvesklib/src/widgets/curves/NoteCurveEditor.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/curves/EditorCreation.h"
#include "jucetalvesklib/src/widgets/curves/NoteHits.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"
#include "wrapperlib/src/Params/ScopedUndoTransaction.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
NoteCurveEditor::NoteCurveEditor(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                                 const std::vector<int32_t>& inParamIds, IClock& inClock)
    : IMultiPointEnvelopeEditor(inName), IViewControlled(inGenerator, inParamIds, this),
      mTimer([this] { TimerTick(); }, inClock)
{
    mSettings.mBipolar = true;
    mSettings.mConstrainedLastPoint = true;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

NoteCurveEditor::~NoteCurveEditor()
{
    // The timer's callback captures this, so ticks are stopped before the members they use are
    // destroyed.
    mTimer.Stop();
}

std::unique_ptr<UI::SmartComponent> NoteCurveEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    auto editor = std::make_unique<NoteCurveEditor>(ioRequest.mTitle, params.mGenerator, ElementParamIds(params));
    editor->SetUndoSystem(BuilderUndoSystem(ioRequest.mBuilder));
    editor->InitEditorFromXML({}, &ioRequest.mNode, shared);
    return editor;
}

void NoteCurveEditor::InitEditorFromXML(const std::vector<std::string>& inParamNames, const Node* inNode,
                                        UI::SShared& ioShared)
{
    const EditorAttributes attributes(inNode, ioShared);
    // The base reads "bipolar" with its own default; this editor's default is on.
    const bool bipolarGiven = attributes.Find("bipolar") != nullptr;
    // The base fills mSettings, so the bipolar default and the max-points check have to come after
    // this call.
    IMultiPointEnvelopeEditor::InitEditorFromXML(inParamNames, inNode, ioShared);
    if (!bipolarGiven)
        mSettings.mBipolar = true;
    if (mSettings.mMaxPoints > static_cast<int>(NoteCurve::kMaxPoints))
        THROW_EXCEPTION("Note curve editor - max-points " << mSettings.mMaxPoints << " above the "
                                                          << NoteCurve::kMaxPoints << " points a curve block holds");
    // A missing attribute means on. A given value is truncated to an integer first, so 0.5 counts
    // as off. The table parameter is required only when the table is sent.
    mSendToProcessor = attributes.Find("send-to-processor") == nullptr ||
                       static_cast<int>(attributes.Float("send-to-processor", 1.0f)) > 0;
    if (GetParamCount() < (mSendToProcessor ? kTablePosition + 1 : kCurvePosition + 1))
        THROW_EXCEPTION("Note curve editor - Wrong number of parameters");
    mModel = NoteCurve::Curve();
    if (const UI::IParameterController* curve = ControllerAt(*this, kCurvePosition))
    {
        const UI::ParamDataBlock block = curve->GetData();
        const NoteCurve::ReadResult read = NoteCurve::ReadCurve(block.first, block.second);
        if (read.mStatus != NoteCurve::ReadStatus::kValid)
            TLOG("preset", eLogError,
                 "Note curve editor : corrupted preset data" << TLOG_VALUE(getName()) << " " << read.mProblem);
        // A refused block leaves the empty curve set above, with a count of 0. A repaired one is
        // used in memory but not written back at this point.
        if (read.mStatus != NoteCurve::ReadStatus::kRefused)
            mModel = read.mCurve;
    }
}

// ---- model ---------------------------------------------------------------------------------

int NoteCurveEditor::GetNbPoints()
{
    return static_cast<int>(mModel.mCount);
}

float NoteCurveEditor::GetPointX(int inIndex)
{
    return inIndex >= 0 && static_cast<size_t>(inIndex) < NoteCurve::kMaxPoints
               ? mModel.mX[static_cast<size_t>(inIndex)]
               : 0.0f;
}

float NoteCurveEditor::GetPointY(int inIndex)
{
    return inIndex >= 0 && static_cast<size_t>(inIndex) < NoteCurve::kMaxPoints
               ? mModel.mY[static_cast<size_t>(inIndex)]
               : 0.0f;
}

// Maps a stored tension from -t..t to a bend of 0..1, where t is the maximum tension: with t = 10,
// a tension of 0 gives 0.5 and 5 gives 0.75. The zero test avoids dividing by 0. Nothing is
// clamped, so a stored 15 gives 1.25. WriteCurveToParameters applies the inverse.
float NoteCurveEditor::GetSegmentBend(int inIndex)
{
    const float t = mSettings.mMaxTension;
    if (2.0f * t == 0.0f)
        return 0.0f;
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= NoteCurve::kMaxSegments)
        return 0.5f;
    return (mModel.mTension[static_cast<size_t>(inIndex)] + t) / (2.0f * t);
}

float NoteCurveEditor::PixelToPointX(int inX, int)
{
    const int w = getWidth();
    return w > 0 ? static_cast<float>(inX) / static_cast<float>(w) : 0.0f;
}

// Half the margin is kept free above and below the curve. With a height of 210 and a margin of 10,
// pixel 5 gives 0 and pixel 205 gives 1; pixels in the margin fall outside 0..1. PointYToPixel is
// the inverse, truncated to a whole pixel.
float NoteCurveEditor::PixelToPointY(int inY)
{
    const int m = Margin();
    const int range = getHeight() - m;
    return range != 0 ? static_cast<float>(inY - m / 2) / static_cast<float>(range) : 0.0f;
}

// Reads the live coordinates rather than mModel, so during an edit it can differ from GetPointX
// until the curve is written.
int NoteCurveEditor::PointXToPixel(int inIndex)
{
    if (inIndex < 0 || inIndex >= mNbActivePoints)
        return 0;
    return static_cast<int>(static_cast<float>(getWidth()) * mPointX[static_cast<size_t>(inIndex)]);
}

int NoteCurveEditor::PointYToPixel(int inIndex)
{
    if (inIndex < 0 || inIndex >= mNbActivePoints)
        return 0;
    const int m = Margin();
    return static_cast<int>(static_cast<float>(m / 2) +
                            static_cast<float>(getHeight() - m) * mPointY[static_cast<size_t>(inIndex)]);
}

// The whole curve is one parameter, so a change to one point or one bend rewrites the full block
// and the index is not needed.
void NoteCurveEditor::WritePoint(int)
{
    WriteCurveToParameters();
}

void NoteCurveEditor::WriteSegmentBend(int)
{
    WriteCurveToParameters();
}

void NoteCurveEditor::NotifyPointMoved(int inIndex)
{
    if (inIndex >= mNbActivePoints)
        return;
    // Moving a point also changes the segment that ends at it, so the update starts one earlier:
    // point 3 updates from segment 2. Point 0 has no segment before it, hence the lower bound of
    // 0.
    UpdateSegmentsFrom(std::max(inIndex - 1, 0));
    IMultiPointEnvelopeEditor::NotifyPointMoved(inIndex);
}

void NoteCurveEditor::WriteParamsFrom(int inIndex)
{
    // While the flag is set, WriteCurveToParameters returns at once, so writes made by the base
    // for single points are dropped and one write of the finished curve follows. The flag must be
    // cleared before that last call, or nothing would be stored.
    mBatchingWrites = true;
    IMultiPointEnvelopeEditor::WriteParamsFrom(inIndex);
    mBatchingWrites = false;
    WriteCurveToParameters();
}

// ---- blocks --------------------------------------------------------------------------------

bool NoteCurveEditor::ConsumeGuiData(const UI::ParamDataBlock& inBlock)
{
    const NoteCurve::ReadResult read = NoteCurve::ReadCurve(inBlock.first, inBlock.second);
    if (read.mStatus != NoteCurve::ReadStatus::kValid)
        TLOG("preset", eLogError,
             "Note curve editor : corrupted preset data" << TLOG_VALUE(getName()) << " " << read.mProblem);
    if (read.mStatus == NoteCurve::ReadStatus::kRefused)
        return false;
    // The echo of the editor's own last write changes nothing: rebuilding would drop the point
    // being dragged.
    if (read.mStatus == NoteCurve::ReadStatus::kValid && mPoints.size() == read.mCurve.mCount)
    {
        const auto current = NoteCurve::WriteCurve(mModel);
        if (std::equal(current.begin(), current.end(), inBlock.first))
            return true;
    }
    // The model is replaced first, since both the repair and the rebuild take their data from it.
    // A repaired block is shown too, yet the result is true only for a block that was valid as
    // received.
    mModel = read.mCurve;
    if (read.mStatus == NoteCurve::ReadStatus::kRepaired)
        WriteRepairedBlock();
    RebuildPoints(false);
    return read.mStatus == NoteCurve::ReadStatus::kValid;
}

void NoteCurveEditor::WriteRepairedBlock()
{
    UI::IParameterController* curve = ControllerAt(*this, kCurvePosition);
    if (curve == nullptr)
        return;
    const auto block = NoteCurve::WriteCurve(mModel);
    // The mended block replaces the stored one as an edit of its own, undone like any other;
    // inside someone else's transaction (a preset load) it joins that one.
    std::optional<WrapperLib::ScopedUndoTransaction> transaction;
    if (mUndo != nullptr && !mUndo->IsTransactionOpen())
        transaction.emplace(mUndo, getName().toStdString() + " : Repair", false, false);
    // The optional transaction lives until the function returns, so this write falls inside it.
    curve->SetDataFromGui(block.data(), static_cast<uint32_t>(block.size()), false);
}

void NoteCurveEditor::WriteCurveToParameters()
{
    if (mBatchingWrites)
        return;
    NoteCurve::Curve curve;
    const int n = std::clamp(mNbActivePoints, 0, static_cast<int>(NoteCurve::kMaxPoints));
    curve.mCount = static_cast<uint32_t>(n);
    for (size_t i = 0; i < static_cast<size_t>(n) && i < mPointX.size(); ++i)
    {
        curve.mX[i] = mPointX[i];
        curve.mY[i] = mPointY[i];
    }
    const float t = mSettings.mMaxTension;
    // Inverse of GetSegmentBend: with t = 10, a bend of 0.75 becomes 2 * 10 * 0.75 - 10 = 5.
    for (size_t i = 0; i < mSegments.size() && i < NoteCurve::kMaxSegments && i < mSegmentBend.size(); ++i)
        curve.mTension[i] = 2.0f * t * mSegmentBend[i] - t;
    // The model follows the edit at once: a later rebuild shows what was written.
    mModel = curve;
    // With mModel already set, a notification that comes back in response to this write finds
    // identical bytes in ConsumeGuiData and leaves the points alone.
    if (UI::IParameterController* data = ControllerAt(*this, kCurvePosition))
    {
        const auto block = NoteCurve::WriteCurve(curve);
        data->SetDataFromGui(block.data(), static_cast<uint32_t>(block.size()), false);
    }
    // With fewer than two points there is no segment to sample; the curve block is still stored,
    // but the table keeps its previous content.
    if (n < 2 || !mSendToProcessor)
        return;
    if (UI::IParameterController* table = ControllerAt(*this, kTablePosition))
    {
        const auto block = NoteCurve::WriteTable(ComputeNoteTable());
        table->SetDataFromGui(block.data(), static_cast<uint32_t>(block.size()), false);
    }
}

// Samples the curve as laid out on screen, from the positions of the point components, so these
// must be up to date before the call and the result depends on the editor's size in pixels. One
// pass suffices because the note columns never move left as k grows. Without points the table is
// all 0.
std::array<float, NoteCurve::kNoteCount> NoteCurveEditor::ComputeNoteTable() const
{
    std::array<float, NoteCurve::kNoteCount> table{};
    const int n = std::min(mNbActivePoints, static_cast<int>(mPoints.size()));
    if (n < 1)
        return table;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto reference = [this](int inIndex)
    {
        const juce::Point<int> topLeft = mPoints[static_cast<size_t>(inIndex)]->getPosition();
        return juce::Point<float>(static_cast<float>(topLeft.x + kTableReferenceOffset),
                                  static_cast<float>(topLeft.y + kTableReferenceOffset));
    };
    // Pixels grow downwards and levels upwards: at a height of 200, y = 50 gives 0.75.
    const auto level = [h](float inY) { return h != 0.0f ? 1.0f - inY / h : 0.0f; };
    int next = 0;
    int previous = -1;
    float tension = 0.0f;
    for (size_t k = 0; k < NoteCurve::kNoteCount; ++k)
    {
        // Note 0 falls on the left edge and note 127 on the right; at a width of 254, note 60
        // falls on column 120.
        const float d = std::trunc(w * static_cast<float>(k) / 127.0f);
        // Moves past the points at or left of the column, keeping the last one as the segment's
        // start with its bend. Of several points at the same x, the last one wins. Afterwards the
        // next point lies strictly to the right, so the division by b.x - a.x below cannot be by
        // 0.
        while (next < n && reference(next).x <= d)
        {
            previous = next;
            const BendableSegment* segment = GetSegmentChild(next);
            tension = segment != nullptr ? segment->GetBend() : 0.0f;
            ++next;
        }
        if (next == n)
        {
            // Past the last point the curve holds its level, up to the highest note.
            const float last = level(reference(n - 1).y);
            for (size_t rest = k; rest < NoteCurve::kNoteCount; ++rest)
                table[rest] = last;
            break;
        }
        // Columns left of the first point get the top level.
        if (previous < 0)
        {
            table[k] = 1.0f;
            continue;
        }
        const juce::Point<float> a = reference(previous);
        const juce::Point<float> b = reference(next);
        const float t = (d - a.x) / (b.x - a.x);
        // The exponential form runs from 0 at a to 1 at b. With a tension of 2, halfway gives
        // expm1(1) / expm1(2), about 0.27, so the curve stays near a for longer; a negative
        // tension does the opposite. A tension of 0 would give 0 / 0 and takes the straight line
        // instead.
        const float y = tension == 0.0f ? a.y + (b.y - a.y) * t
                                        : a.y + (b.y - a.y) * std::expm1(tension * t) / std::expm1(tension);
        table[k] = level(y);
    }
    return table;
}

// ---- notifications and timer ---------------------------------------------------------------

int NoteCurveEditor::NoteIndexOf(int32_t inParamId) const
{
    const auto& slots = GetParamSlots();
    for (size_t k = 0; k < NoteCurve::kNoteCount && k < slots.size(); ++k)
        if (slots[k].mParamId == inParamId)
            return static_cast<int>(k);
    return -1;
}

void NoteCurveEditor::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == -1 || GetParamCount() <= kCurvePosition)
        return;
    if (inParamId == GetParamIdFromIdx(kCurvePosition))
    {
        if (const UI::IParameterController* curve = ControllerAt(*this, kCurvePosition))
            ConsumeGuiData(curve->GetData());
        return;
    }
    // The table is output written by this editor, so a change to it needs no redraw.
    if (GetParamCount() > kTablePosition && inParamId == GetParamIdFromIdx(kTablePosition))
        return;
    const int k = NoteIndexOf(inParamId);
    if (k < 0)
        return;
    const float v = ValueAt(*this, static_cast<size_t>(k));
    // A value of 0 does not clear the column: the glow fades by itself through the timer.
    if (v == 0.0f)
        return;
    const auto u = static_cast<size_t>(k);
    // Only a full value shows a solid column; a partial one shows the glow alone.
    mColumnHeights[u] = static_cast<int>(std::trunc(v)) * getHeight();
    mHits[u] = kFreshHit;
    if (!mTimer.IsRunning())
        mTimer.Start(kTickMs);
    repaint();
}

void NoteCurveEditor::TimerTick()
{
    // The repaint also follows the tick that stops the timer, so the final state of the hits gets
    // drawn.
    if (DecayHits(mHits, kFreshHit) <= 0)
        mTimer.Stop();
    RepaintPaintingBounds();
}

// ---- drawing -------------------------------------------------------------------------------

int NoteCurveEditor::GlowAlpha(int inColumn, int inHits)
{
    const float spread = static_cast<float>((5 - std::abs(inColumn)) * inHits);
    const float a = spread * spread * 0.0001f;
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return juce::roundToInt(a * 255.0f);
}

void NoteCurveEditor::DrawOctaveGrid(juce::Graphics& ioGraphics)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Colour segment = mSettings.mSegmentColour;
    // The cast picks the withAlpha overload that takes 0..255 rather than a fraction; a segment
    // alpha of 200 gives 100.
    const juce::Colour line =
        segment.withAlpha(static_cast<juce::uint8>(std::min(juce::roundToInt(segment.getAlpha() * 0.5f), 255)));
    const TextDrawable& text = GetTextDrawable();
    const juce::Font font = text.GetFont().withHeight(0.05f * h);
    const float dashes[] = {2.0f, 2.0f};
    // One step per octave, on the same column scale as the note table. Note 0 gets a label but no
    // line at the left edge. Labels start at C-2, so note 60 reads C3 and note 120 reads C8.
    for (int note = 0; note <= 120; note += 12)
    {
        const float x = std::floor(w * static_cast<float>(note) / 127.0f);
        if (note > 0)
        {
            ioGraphics.setColour(line);
            ioGraphics.drawDashedLine(juce::Line<float>(x, 0.0f, x, h), dashes, 2, 1.0f);
        }
        const int size = static_cast<int>(h * 0.083f);
        ioGraphics.setColour(text.GetTextColour());
        ioGraphics.setFont(font);
        ioGraphics.drawText("C" + juce::String(note / 12 - 2),
                            juce::Rectangle<int>(static_cast<int>(w * 0.01f + x), static_cast<int>(h * 0.87f), size,
                                                 size),
                            juce::Justification::bottomLeft, false);
    }
}

void NoteCurveEditor::DrawNoteGlows(juce::Graphics& ioGraphics)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Colour segment = mSettings.mSegmentColour;
    for (size_t k = 0; k < NoteCurve::kNoteCount; ++k)
    {
        if (mHits[k] <= 0)
            continue;
        const int cx = static_cast<int>(w * static_cast<float>(k) / 127.0f);
        // With a column height of 0 this lies just below the editor, so the solid part is skipped
        // and the gradient spans the whole height. A full column gives 0.5 and is almost entirely
        // solid.
        const float y0 = h - static_cast<float>(mColumnHeights[k]) + 0.5f;
        for (int j = -4; j <= 4; ++j)
        {
            const float c = static_cast<float>(cx + j);
            const juce::Colour colour = segment.withAlpha(static_cast<juce::uint8>(GlowAlpha(j, mHits[k])));
            if (y0 < h)
            {
                ioGraphics.setColour(colour);
                ioGraphics.fillRect(c, y0, 1.0f, h - y0);
            }
            if (y0 > 0.0f)
            {
                ioGraphics.setGradientFill(juce::ColourGradient(colour, c, y0, colour.withAlpha(0.0f), c, 0.0f, false));
                ioGraphics.fillRect(c, 0.0f, 1.0f, y0);
            }
        }
    }
}

void NoteCurveEditor::Draw(juce::Graphics& ioGraphics)
{
    // Painted from back to front: the grid and the glows must come first so that the curve stays
    // on top.
    DrawOctaveGrid(ioGraphics);
    DrawNoteGlows(ioGraphics);
    IMultiPointEnvelopeEditor::Draw(ioGraphics);
}

bool RegisterNoteCurveEditorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"notecurveeditor", {}, 0, &NoteCurveEditor::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
