#pragma once
// A piano roll whose notes have free start times and lengths, up to 1024 of them, all held in
// one data parameter ("Data") so that presets and the host keep them like any other parameter.
// The roll draws note rows over a track of beats, tints the rows of the current scale, quantises
// pitches to it, follows the playback position and offers a selection range (a cursor when
// empty).
//
// Gestures work on an edit copy rebuilt from the committed list at every pointer event and
// committed when the gesture ends, so a drag always applies its whole displacement since the
// press. Every write of the note block (and of the track length that duplicate and legato set)
// goes through the parameter controllers inside one gesture and one undo step.
//
// The capacity is a template parameter of the roll and its companions; 1024 is the only one
// built.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/rolls/FreeNotes.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRollListener.h"
#include "jucetalvesklib/src/widgets/rolls/FreeRollTransport.h"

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
template <size_t N> class FreePianoRoll;

template <>
class FreePianoRoll<1024> : public DeclarativeUI::SmartComponent,
                            public DeclarativeUI::IViewControlledWithParamList,
                            private juce::Timer
{
public:
    static constexpr size_t kCapacity = 1024;
    static constexpr size_t kBlockSize = FreeNoteBlock::SizeFor(kCapacity);
    using Notes = FreeNoteList<kCapacity>;
    using Listener = FreePianoRollListener<kCapacity>;

    // Positions in the parameter list, by role.
    enum Role : size_t
    {
        kIsRunning = 0,
        kCurrentPosition = 1,
        kData = 2,
        kTrackLength = 3,
        kScale = 4,
        kScaleMode = 5,
        kRoleCount = 6,
    };

    enum Mode : int32_t
    {
        kModeNone = 0,
        kModeLeftEdge = 1,
        kModeRightEdge = 2,
        kModeMove = 3,
        kModeLasso = 4,
        kModeShiftClick = 5,
        kModeVelocity = 6,
    };

    struct RollShape
    {
        int32_t mRows = 128;
        int32_t mMinNote = 0;
        int32_t mMaxLength = 32;
    };

    struct Colours
    {
        juce::Colour mBgDark{0xff4c4c4c};
        juce::Colour mBgLight{0xff545454};
        juce::Colour mInactive{0xff404040};
        juce::Colour mLines{0xff404040};
        juce::Colour mNotes{0xff202020};
        juce::Colour mEditedNote{0xffffffff};
        juce::Colour mTrackLength{0xffffffff};
        juce::Colour mPlaybackLine{0xffff4040};
        juce::Colour mCursor{0xffffffff};
    };

    // The lasso in beats (x, width) and rows from the bottom (y, height).
    struct Lasso
    {
        float mX = 0.0f;
        float mY = 0.0f;
        float mWidth = 0.0f;
        float mHeight = 0.0f;
    };

    // The editor's undo system; may be unset or answer null.
    using UndoSource = std::function<WrapperLib::IUndoSystem*()>;

    // Binds the parameters by their role titles. Throws CException for a shape outside the
    // rows, a maximum length below 1, a missing "Data" parameter or one of another size.
    FreePianoRoll(const std::string& inName, RollShape inShape,
                  DeclarativeUI::IParameterControllerGenerator* inGenerator,
                  const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles,
                  UndoSource inUndo = {});
    ~FreePianoRoll() override;

    // "freepianoroll": "rows-count", "min-midi-note", "track-max-length", the role-titled
    // parameters and the colours.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Throws CException with the message of the first rule the shape breaks.
    static void CheckShape(const RollShape& inShape);
    // The maximum track length of the roll and its companions: 1 beat or more.
    static void CheckMaxLength(int32_t inMaxLength);
    void ReadColours(const Node* inNode, const Node* inStyle, DeclarativeUI::SShared& ioShared);

    // Toolkit and component hooks.
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    virtual juce::Colour GetColourForVelocity(float inVelocity) const;
    void UpdateViewFromModel(int32_t inParamId) override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;

    // Companions. A name that does not name a roll among the built components attaches nothing.
    static void AttachByName(DeclarativeUI::SShared& ioShared, const std::string& inRollName, Listener* ioListener);
    void AttachListener(Listener* inListener);
    void DetachListener(Listener* inListener);
    void SetRangeOnRoll(FreeRange inRange, Listener* inFrom);
    void SetEditedNotesOnRoll(const Notes& inNotes, Listener* inFrom);
    // A companion's gesture ends: its list becomes the committed one and is pushed.
    void CommitNotesFromListener(const Notes& inNotes, Listener* inFrom);

    // Note-list services.
    void QuantiseToScale(Notes& ioNotes, size_t inIndex) const;
    void PushNotesToParameter(const Notes& inNotes);
    void RequantiseAndPush();
    void SortAndDropRemovedNotes();

    // Editing.
    void UpdateHoverAndMode(const juce::MouseEvent& inEvent);
    void CommitEditCopy();
    void ResetKeyboardAnchor();
    void DeselectAllAndSetCursor(float inBeat);
    void FitRangeToSelection(FreeRange& ioRange, bool inReset);
    void LassoSelect(const Lasso& inLasso);
    void AddNoteAt(float inBeat, float inRow);
    void DeleteSelectedNotes();
    void MoveSelectedNotes(float inBeats, int32_t inSemitones);
    void ResizeSelectedNotesEnd(float inBeats, bool inResolve);
    void ResolveOverlaps(size_t inIndex);
    void CopySelection();
    void PasteClipboard(bool inResetSelection);
    void Duplicate();
    void Legato();
    void TransposeAll(int32_t inSemitones);
    void ApplyScale();
    void Clear();
    // Replaces the notes with those of a standard MIDI file; a failure is shown in the
    // editor's "MessagePopup" and leaves the notes as they were.
    void LoadMidiFile(const std::string& inPath);

    // A note colour from a base colour: saturation scaled by (slope v + 1 - slope), then
    // brightness by (0.4 v + 0.6), each at most 1.
    static juce::Colour VelocityColour(juce::Colour inBase, float inVelocity, float inSaturationSlope);
    // Snapping of a displacement against a reference fraction (0 <= f < 1).
    static float Snap(float inDelta, float inFraction);

    // Reads of the state.
    const RollShape& GetRollShape() const { return mShape; }
    const Colours& GetColours() const { return mColours; }
    const Notes& GetCommitted() const { return mCommitted; }
    const Notes& GetEditCopy() const { return mEdit; }
    const Notes& GetCurrent() const { return mEditActive ? mEdit : mCommitted; }
    const Notes& GetClipboard() const { return mClipboard; }
    float GetClipboardLength() const { return mClipboardLength; }
    bool IsEditCopyActive() const { return mEditActive; }
    FreeRange GetRange() const { return mRange; }
    FreeRange GetDragRange() const { return mDragRange; }
    bool IsRangeDragging() const { return mRangeDrag; }
    int32_t GetHovered() const { return mHovered; }
    int32_t GetMode() const { return mMode; }
    int32_t GetTrackLength() const { return mTransport.GetTrackLength(); }
    int32_t GetScale() const { return mScale; }
    int32_t GetScaleMode() const { return mScaleMode; }
    bool IsPlaying() const { return mTransport.IsPlaying(); }
    float GetPosition() const { return mTransport.GetPosition(); }
    int32_t GetAnchor() const { return mAnchor; }
    const std::vector<Listener*>& GetListeners() const { return mListeners; }
    const std::vector<uint8_t>& GetBlock() const { return mBlock; }

private:
    // Groups the writes of one user action into one gesture and one undo step; nested steps
    // join the outer one.
    class EditStep
    {
    public:
        explicit EditStep(FreePianoRoll& ioRoll);
        ~EditStep();
        EditStep(const EditStep&) = delete;
        EditStep& operator=(const EditStep&) = delete;

    private:
        FreePianoRoll& mRoll;
    };

    Notes& Current() { return mEditActive ? mEdit : mCommitted; }
    float PixelsPerBeat() const;
    float Zoom() const;
    float BeatsAt(float inX) const;
    float RowsAt(float inY) const;
    // The row under a pointer height, kept inside the rows.
    int32_t RowIndexAt(float inRows) const;
    void ResetPointerState();
    void NotifyNotes(const Notes& inNotes, const Listener* inExcept = nullptr);
    void NotifyRange(FreeRange inRange, const Listener* inExcept = nullptr);
    void EmitHoveredNote(int32_t inNote);
    void ReadDataParameter();
    void WriteTrackLength(int32_t inLength);
    void BeginStep();
    void EndStep();
    void OpenWrites();
    void CloseWrites();
    DeclarativeUI::IParameterController* RoleController(size_t inRole) const;
    int32_t ReadIndex(size_t inRole) const;
    void Nudge(const juce::KeyPress& inKey);
    void ShowLoadError(const std::string& inText);
    void timerCallback() override;

    RollShape mShape;
    Colours mColours;
    Notes mCommitted;
    Notes mEdit;
    Notes mClipboard;
    Notes mNudgeSnapshot;
    float mClipboardLength = 0.0f;
    bool mEditActive = false;
    FreeRange mRange;
    FreeRange mDragRange;
    bool mRangeDrag = false;

    // Pointer state.
    float mDownBeats = 0.0f;
    float mDownRows = 0.0f;
    float mDownY = 0.0f;
    int32_t mHovered = -1;
    int32_t mMode = kModeNone;
    bool mThresholdPassed = false;
    bool mAltHeld = false;
    Lasso mLasso;

    // Keyboard anchor and nudge offsets.
    int32_t mAnchor = -1;
    float mAnchorFraction = 0.0f;
    bool mOnGrid = false;
    float mNudgeBeats = 0.0f;
    int32_t mNudgeSemitones = 0;
    float mNudgeLength = 0.0f;

    FreeRollTransport mTransport;
    int32_t mScale = 0;
    int32_t mScaleMode = 0;

    std::vector<uint8_t> mBlock;
    std::vector<Listener*> mListeners;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mHoveredNote;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mRootComponent;
    // The editor's "MessagePopup", looked up on the first failure; a rebuilt GUI empties it.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPopup;
    UndoSource mUndo;
    int32_t mStepDepth = 0;
    bool mWritesOpen = false;
    bool mUndoOpen = false;
    // Set while this roll writes its block, so the echo of the write is not read back.
    bool mWriting = false;
};

bool RegisterFreeRollWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
