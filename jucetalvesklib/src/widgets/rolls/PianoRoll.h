#pragma once
// The editor of a step sequence: a grid of rows (tracks or pitches, row 0 at the top) by steps.
// A note is stored as its length at its first cell in the note grid; two parameter grids hold
// each note's two values on every cell it covers. The roll keeps its grids as the view's copy
// of three data-block parameters, follows the playback position and writes every edit back at
// the end of the gesture.
//
// Lengths that reach past the end of their row (from the model, a slot or a subclass) are cut
// to the row as they come in, so every operation that walks a note's cells stays in its row.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class PianoRoll : public UI::SmartComponent, public UI::IViewControlledWithParamList
{
public:
    using Node = rapidxml::xml_node<char>;

    // The roles, in the order of the element's parameter titles.
    enum Role : size_t
    {
        kIsRunning = 0,
        kCurrentStep = 1,
        kInStep = 2,
        kState = 3,
        kParam1 = 4,
        kParam2 = 5,
        kTrackLength = 6,
        kPolyrhythm = 7,
        kOnOff = 8,
        kRoleCount = 9,
    };

    enum Zone : int32_t
    {
        ZoneNone = 0,
        ZoneResizeStart,
        ZoneResizeEnd,
        ZoneMove,
        ZoneTrackLength,
        ZoneParam1,
        ZoneParam2,
        ZoneRubberBand,
        ZoneFreeDraw,
    };

    struct Cell
    {
        int32_t mRow = -1;
        int32_t mStep = -1;
        bool operator==(const Cell&) const = default;
    };

    struct Settings
    {
        bool mEdit = false;
        juce::Colour mBgDark{0xFF4C4C4C};
        juce::Colour mBgLight{0xFF545454};
        juce::Colour mInactive{0xFF404040};
        juce::Colour mLines{0xFF404040};
        juce::Colour mSteps{0xFF202020};
        juce::Colour mEditedNote{0xFFFFFFFF};
        juce::Colour mTrackLengthColour{0xFFFFFFFF};
        juce::Colour mPlaybackLine{0xFFFF4040};
        bool mStepEdit = true;
        bool mShowParamInStep = false;
        bool mShowSelectedStep = true;
        bool mShowParam1AsNote = false;
        bool mShowParam2AsVelocity = false;
        bool mResetParam2 = true;
        float mParam1Default = 0.0f;
        float mParam2Default = 0.0f;
        float mParam1Sensitivity = 0.004f;
        float mParam2Sensitivity = 0.004f;
        bool mColorKeyRows = false;
        int32_t mColorKeyRowsOffset = 0;
        bool mMultiSelect = false;
        bool mFreeDraw = false;
        bool mDragTopStep = true;
        bool mHalfSteps = false;
        int32_t mMaxStepsPerColumn = 128;
        bool mDelKey = false;
        bool mSelectAll = false;
        bool mNotesResizing = true;
    };

    static const std::vector<std::string>& RoleNames();

    // Binds the ids by their titles and checks the mandatory roles and the grid sizes. Throws
    // CException, also for a grid without rows or steps.
    PianoRoll(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
              const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles,
              int32_t inRows, int32_t inSteps, bool inEdit);
    ~PianoRoll() override;

    // The piano-roll element: "param-type" "float" makes the float-parameter roll.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    // Reads the settings from the element (then its predefined style). Throws CException.
    void ReadAttributes(const Node* inNode, const Node* inStyle, UI::SShared& ioShared);

    // Own virtual operations.
    virtual void WriteToModel();
    virtual void EmitEditedStepInfo();
    virtual int32_t GetNoteRange() const { return 127; }
    virtual bool AdjustParam1(int32_t inRow, int32_t inStep, float inDelta);
    virtual juce::Colour GetNoteColour(float inValue) const;

    // Grid operations: false when a cell lies outside the grid; true when handled, also when
    // the polyphony limit refused the change.
    int32_t FindNoteStart(int32_t inRow, int32_t inStep) const;
    float FindNoteStartInHalfSteps(int32_t inRow, float inStep) const;
    bool AddNote(int32_t inRow, int32_t inStep);
    bool RemoveNote(int32_t inRow, int32_t inStep, bool inForget);
    bool MoveNoteStart(int32_t inRow, int32_t inStep, int32_t inNewStart);
    bool SetNoteEnd(int32_t inRow, int32_t inStart, int32_t inLast);
    bool SetNoteEndInHalfSteps(int32_t inRow, int32_t inStart, float inEnd);
    bool MoveNote(int32_t inRow, int32_t inStep, int32_t inNewRow, int32_t inNewStep, bool inKeep,
                  float inLength);
    bool SetTrackLength(int32_t inRow, int32_t inLength);
    bool AdjustParam2(int32_t inRow, int32_t inStep, float inDelta);
    void SelectRect(int32_t inFirstStep, int32_t inFirstRow, int32_t inWidth, int32_t inHeight);
    // The number of rows whose note starts at the step.
    int32_t PolyphonyCount(int32_t inStep) const;

    // Geometry.
    Cell CellAt(float inX, float inY) const;
    float StepAtInHalfSteps(float inX) const;
    void UpdateHoverZone(float inX, float inY, bool inShift);

    // Model side.
    void UpdateViewFromModel(int32_t inParamId) override;

    // Pointer, keys and painting.
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void Show() override;

    // Reads of the state.
    int32_t GetRows() const { return mRows; }
    int32_t GetSteps() const { return mSteps; }
    float NoteAt(int32_t inRow, int32_t inStep) const { return mNotes[Index(inRow, inStep)]; }
    const std::vector<float>& GetNotes() const { return mNotes; }
    const std::vector<float>& GetParam1() const { return mParam1; }
    const std::vector<float>& GetParam2() const { return mParam2; }
    const std::vector<float>& GetTrackLengths() const { return mTrackLengths; }
    const std::vector<float>& GetCurrentSteps() const { return mCurrentSteps; }
    const std::vector<float>& GetPositionsInStep() const { return mPositionsInStep; }
    const std::vector<Cell>& GetSelection() const { return mSelection; }
    Cell GetEditedCell() const { return mEdited; }
    Cell GetSelectedStep() const { return mSelectedStep; }
    Cell GetHoveredCell() const { return mHovered; }
    Zone GetZone() const { return mZone; }
    float GetCurrentLength() const { return mCurrentLength; }
    bool IsOn() const { return mOn; }
    bool IsRunning() const { return mRunning; }
    bool IsPolyrhythm() const { return mPolyrhythm; }
    const Settings& GetSettings() const { return mSettings; }
    bool IsBound(size_t inRole) const;

protected:
    // The record constructor of the float-parameter rolls: the description is ordered by its
    // own role table; no role check here.
    PianoRoll(const std::string& inName, UI::ParamRoleDescription&& inDescription, int32_t inRows,
              int32_t inSteps, bool inEdit);

    // The float-parameter rolls' first step of a parameter change: the position of inParamId in
    // the parameter list once this roll has taken its own three positions; nullopt when nothing
    // is left to do.
    std::optional<uint32_t> TakeBaseChange(int32_t inParamId);

    size_t Index(int32_t inRow, int32_t inStep) const
    {
        return static_cast<size_t>(inRow) * static_cast<size_t>(mSteps) + static_cast<size_t>(inStep);
    }
    bool Inside(int32_t inRow, int32_t inStep) const
    {
        return inRow >= 0 && inRow < mRows && inStep >= 0 && inStep < mSteps;
    }
    // The note grid's value at a cell; 0 outside the grid.
    float LengthAt(const Cell& inCell) const
    {
        return Inside(inCell.mRow, inCell.mStep) ? mNotes[Index(inCell.mRow, inCell.mStep)] : 0.0f;
    }
    // The controller of a role slot; null when the role is unbound.
    UI::IParameterController* RoleController(size_t inRole) const;
    // The role whose slot holds the id; -1 for none.
    int32_t RoleOf(int32_t inParamId) const;
    // A note length as the grid may hold it at a start step: no NaN, not negative, not past the
    // row's end.
    float FitLength(int32_t inStep, float inLength) const;
    // Playback values as the model may send them, made drawable: no NaN, inside the grid.
    float FitPlaybackStep(float inStep) const;
    static float FitPositionInStep(float inPosition);
    // Sends a grid to its role's data-block parameter.
    void SendGrid(size_t inRole, const std::vector<float>& inGrid);
    // Copies a data block into a grid, at most the grid's size.
    static bool CopyBlock(UI::ParamDataBlock inBlock, std::vector<float>& ioGrid);
    void ClearEditing();
    void ClearCell(int32_t inRow, int32_t inStep);
    // Whether the edited-cell slots may write the grids to their data-block roles.
    virtual bool AcceptsGridSlots() const { return true; }
    void DrawNote(juce::Graphics& ioGraphics, float inX, float inY, float inLength, float inStepW,
                  float inRowH, const std::string& inText, float inParam2,
                  juce::Justification inJustification);
    void FollowMovedNote(int32_t inRow, int32_t inNewStart);
    bool LimitReached(int32_t inCount) const;
    void InitRowsAndSignals();

    int32_t mRows = 0;
    int32_t mSteps = 0;
    Settings mSettings;
    std::vector<float> mNotes;
    std::vector<float> mParam1;
    std::vector<float> mParam2;
    std::vector<float> mTrackLengths;
    std::vector<float> mCurrentSteps;
    std::vector<float> mPositionsInStep;
    Cell mEdited;
    int32_t mColumnDelta = 0;
    int32_t mRowDelta = 0;
    int32_t mEndDelta = 0;
    float mInitialLength = 0.0f;
    float mCurrentLength = 0.0f;
    Cell mSelectedStep;
    Cell mHovered;
    std::vector<Cell> mSelection;
    juce::Rectangle<int> mRubberBand;
    float mParam1Base = -1.0f;
    float mParam2Base = -1.0f;
    Zone mZone = ZoneNone;
    juce::Point<int> mScreenAtPress;
    bool mPolyrhythm = false;
    bool mRunning = false;
    bool mOn = true;

private:
    void CheckMandatoryParams();
    void InitSequenceGrid(size_t inRole, std::vector<float>& outGrid);
    void SetEditedCellValue(size_t inKind, float inValue);
    void SetParam1Track(double inValue, int32_t inRow);
    bool AdjustParam(std::vector<float>& ioGrid, float& ioBase, int32_t inRow, int32_t inStep,
                     float inDelta);
    void Drag(const juce::MouseEvent& inEvent);
    // What a drag in each zone changes; true when there is something to repaint.
    bool DragNoteStart(int32_t inStep);
    bool DragNoteEnd(int32_t inStep, float inFractional);
    bool DragNotes(const juce::MouseEvent& inEvent, int32_t inRow, int32_t inStep);
    bool DragTrackLength(const juce::MouseEvent& inEvent);
    bool DragOverGrid(int32_t inRow, int32_t inStep);
    void Release(const juce::MouseEvent& inEvent);

    UI::Signal<void(int)> mEditedNoteOn;
    UI::Signal<void(double)> mEditedLength;
    UI::Signal<void(double)> mEditedParam1;
    UI::Signal<void(double)> mEditedParam2;
    UI::Signal<void(const std::string&)> mEditedStepInfo;
    UI::Signal<void(int)> mCurrentStepChanged;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
