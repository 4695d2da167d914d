#pragma once
// A curve over the 128 MIDI notes (keyboard scaling): the multipoint envelope editor with up to
// 32 points, drawn over an octave grid. The curve is stored as a block of GUI data in a data
// parameter; with "send-to-processor" the editor also samples the curve at every note and sends
// the 128 levels to the engine through a second data parameter. 128 note feedback parameters
// light a fading column at each note that sounds.
//
// Parameters by position: 0..127 note feedback, 128 the curve block, 129 the note table (only
// with "send-to-processor"). Blocks from presets are read through the bounded reader; a block
// that has to be mended is written back through the parameter controller, in an undo step.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/curves/IMultiPointEnvelopeEditor.h"
#include "jucetalvesklib/src/widgets/curves/NoteCurveBlock.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class NoteCurveEditor : public IMultiPointEnvelopeEditor, public UI::IViewControlled
{
public:
    static constexpr size_t kCurvePosition = 128;
    static constexpr size_t kTablePosition = 129;
    static constexpr int kFreshHit = 20;
    static constexpr int kTickMs = 60;
    // Where a point is measured from for the note table: its top-left corner plus this.
    static constexpr int kTableReferenceOffset = 16;

    NoteCurveEditor(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                    const std::vector<int32_t>& inParamIds, IClock& inClock = IClock::System());
    ~NoteCurveEditor() override;

    // The widget factory's creator for "notecurveeditor". Throws CException.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // The alpha (0..255) of the glow column at distance inColumn (-4..4) from a note's centre.
    static int GlowAlpha(int inColumn, int inHits);

    // Loads a curve block into the model and rebuilds the points. False for a block that was
    // refused (model unchanged) or mended (the mended block is written back).
    bool ConsumeGuiData(const UI::ParamDataBlock& inBlock);
    void WriteCurveToParameters();
    // The level at each note from the current points (1 top, 0 bottom).
    std::array<float, NoteCurve::kNoteCount> ComputeNoteTable() const;
    void TimerTick();

    void SetUndoSystem(WrapperLib::IUndoSystem* inUndo) { mUndo = inUndo; }
    bool SendsToProcessor() const { return mSendToProcessor; }
    const NoteCurve::Curve& GetModel() const { return mModel; }
    int GetHit(size_t inNote) const { return mHits.at(inNote); }
    int GetColumnHeight(size_t inNote) const { return mColumnHeights.at(inNote); }
    bool IsTimerRunning() const { return mTimer.IsRunning(); }

    // The model and its conversions.
    int GetNbPoints() override;
    float GetPointX(int inIndex) override;
    float GetPointY(int inIndex) override;
    float GetSegmentBend(int inIndex) override;
    float PixelToPointX(int inX, int inPreviousPoint) override;
    float PixelToPointY(int inY) override;
    int PointXToPixel(int inIndex) override;
    int PointYToPixel(int inIndex) override;
    void WritePoint(int inIndex) override;
    // The count is a field of the curve block, which every edit writes whole.
    void WriteNbPoints() override {}
    void WriteSegmentBend(int inIndex) override;
    void NotifyPointMoved(int inIndex) override;
    void WriteParamsFrom(int inIndex) override;
    // Throws CException for fewer than 129 parameters (130 with "send-to-processor") and for
    // more possible points than the block stores.
    void InitEditorFromXML(const std::vector<std::string>& inParamNames, const Node* inNode,
                           UI::SShared& ioShared) override;

    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;

private:
    int Margin() const { return GetPointSize(); }
    int NoteIndexOf(int32_t inParamId) const;
    void WriteRepairedBlock();
    void DrawOctaveGrid(juce::Graphics& ioGraphics);
    void DrawNoteGlows(juce::Graphics& ioGraphics);

    NoteCurve::Curve mModel;
    std::array<int, NoteCurve::kNoteCount> mHits{};
    std::array<int, NoteCurve::kNoteCount> mColumnHeights{};
    bool mSendToProcessor = true;
    // While the base writes point after point, one block is written at the end.
    bool mBatchingWrites = false;
    WrapperLib::IUndoSystem* mUndo = nullptr;
    ClockTimer mTimer;
};

// Registers "notecurveeditor" with the widget factory; false when it was refused (logged).
bool RegisterNoteCurveEditorWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
