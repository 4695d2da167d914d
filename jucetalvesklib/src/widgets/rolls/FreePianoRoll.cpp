// The free piano roll's model side: creation, the parameters, the note block, the companions
// and the drawing. Pointer and key editing are in FreePianoRollEditing.cpp, MIDI-file import in
// FreePianoRollMidi.cpp.
#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ParamListRoleNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kFreeRollLog = "gui";

const std::vector<std::string>& FreeRollRoleNames()
{
    static const std::vector<std::string> sNames(ParamListRoleNames::kFreePianoRollParamNames.begin(),
                                                 ParamListRoleNames::kFreePianoRollParamNames.end());
    return sNames;
}
} // namespace

using Roll = FreePianoRoll<1024>;

// ---- construction --------------------------------------------------------------------------

void Roll::CheckShape(const RollShape& inShape)
{
    if (inShape.mRows < 1 || inShape.mRows > 128)
        THROW_EXCEPTION("Number of rows should be between 1 and 128 to be a valid piano roll");
    // The top row's pitch must stay within 127: 24 rows allow a minimum note up to 104, since 104
    // + 23 = 127.
    if (inShape.mRows + inShape.mMinNote > 128)
        THROW_EXCEPTION("Minimum midi note should be smaller than 128 - " << inShape.mRows);
    if (inShape.mMinNote < 0)
        THROW_EXCEPTION("Minimum midi note should positive or null");
    CheckMaxLength(inShape.mMaxLength);
}

void Roll::CheckMaxLength(int32_t inMaxLength)
{
    if (inMaxLength < 0)
        THROW_EXCEPTION("Track length note should positive or null");
    // Every beat position is a fraction of the maximum length.
    if (inMaxLength == 0)
        THROW_EXCEPTION("Track length should be at least 1 beat");
}

// CheckShape sits in a comma expression inside a base initialiser, so a bad shape throws before
// mTransport or any other member is built from it.
Roll::FreePianoRoll(const std::string& inName, RollShape inShape,
                    DeclarativeUI::IParameterControllerGenerator* inGenerator,
                    const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles,
                    UndoSource inUndo)
    : SmartComponent(inName),
      IViewControlledWithParamList((CheckShape(inShape), inGenerator), this, kRoleCount, FreeRollRoleNames(),
                                   inIds, inTitles),
      mShape(inShape), mTransport(*this, inShape.mMaxLength), mBlock(kBlockSize, 0), mUndo(std::move(inUndo))
{
    RequireParam(kData);
    // The size must match exactly, because PushNotesToParameter sends the whole of mBlock,
    // whatever the number of notes.
    const DeclarativeUI::IParameterController* data = RoleController(kData);
    if (data == nullptr || data->GetDefaultDataSize() != static_cast<int32_t>(kBlockSize))
        THROW_EXCEPTION("data param must be size of " << kBlockSize << " because you have specified " << kCapacity
                                                      << " notes, you can change it with the attribute 'nb-notes'.");
}

Roll::~FreePianoRoll()
{
    stopTimer();
    // Ends a gesture or undo step still open, while the base class that holds the parameter slots
    // is alive.
    CloseWrites();
    // Listeners keep a pointer back to the roll; clearing it here stops them from using a
    // destroyed one.
    for (Listener* listener : mListeners)
        listener->mRoll = nullptr;
    mListeners.clear();
}

std::unique_ptr<DeclarativeUI::SmartComponent> Roll::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    const Node* style = shared.GetStyleNode(node);
    const ExpressionVariables variables(shared.mDoubleConstants);
    RollShape shape;
    shape.mRows = XMLUtils::GetIntAttributeWithVariables("rows-count", node, style, 128, variables, INT_MAX);
    shape.mMinNote = XMLUtils::GetIntAttributeWithVariables("min-midi-note", node, style, 0, variables, INT_MAX);
    shape.mMaxLength =
        XMLUtils::GetIntAttributeWithVariables("track-max-length", node, style, 32, variables, INT_MAX);
    // Rejects a bad shape before any parameter is looked up; the constructor repeats the check for
    // rolls made without Create.
    CheckShape(shape);
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    DeclarativeUI::UIBuilder* builder = &ioRequest.mBuilder;
    // The undo system is looked up at each use, so a preset manager that is absent now, or
    // replaced later, is handled. The lambda keeps a plain pointer to the builder, which must
    // therefore outlive the roll.
    UndoSource undo = [builder]() -> WrapperLib::IUndoSystem*
    {
        IPresetManager* manager = builder->GetPresetManager();
        return manager != nullptr ? manager->GetUndoSystem() : nullptr;
    };
    auto roll = std::make_unique<Roll>(ioRequest.mTitle, shape, params.mGenerator, params.mIds, params.mTitles,
                                       std::move(undo));
    roll->ReadColours(node, style, shared);
    roll->setWantsKeyboardFocus(true);
    return roll;
}

// Passes each colour's present value as the fallback for its attribute. The style node is not
// used.
void Roll::ReadColours(const Node* inNode, const Node*, DeclarativeUI::SShared& ioShared)
{
    const EditorAttributes attributes(inNode, ioShared);
    Colours& c = mColours;
    c.mBgDark = attributes.Colour("bg-dark", c.mBgDark);
    c.mBgLight = attributes.Colour("bg-light", c.mBgLight);
    c.mInactive = attributes.Colour("col-inactive-color", c.mInactive);
    c.mLines = attributes.Colour("lines-color", c.mLines);
    c.mNotes = attributes.Colour("notes-color", c.mNotes);
    c.mEditedNote = attributes.Colour("edited-note-color", c.mEditedNote);
    c.mTrackLength = attributes.Colour("track-length-color", c.mTrackLength);
    c.mPlaybackLine = attributes.Colour("playback-line-color", c.mPlaybackLine);
    c.mCursor = attributes.Colour("cursor-color", c.mCursor);
}

void Roll::UpdateAfterChildrenLoading()
{
    // Every 40 ms, about 25 times a second, timerCallback asks for the transport strip to be
    // repainted.
    startTimer(40);
}

void Roll::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    mRootComponent = ioShared.mRootComponent;
}

bool Roll::CreateSignal(const std::string& inName)
{
    if (CreateNamedSignal(inName, "HoveredNote", mHoveredNote))
        return true;
    return SmartComponent::CreateSignal(inName);
}

bool Roll::CreateSlot(const std::string& inName)
{
    using DeclarativeUI::SlotFunction;
    // The EditStep is declared first and so destroyed last: whatever the calls after it write
    // shares one gesture and one undo step. The same holds for "legato" and "transpose".
    if (inName == "duplicate")
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] {
                                 EditStep step(*this);
                                 CommitEditCopy();
                                 Duplicate();
                                 ResetKeyboardAnchor();
                             }));
    else if (inName == "legato")
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] {
                                 EditStep step(*this);
                                 CommitEditCopy();
                                 Legato();
                                 ResetKeyboardAnchor();
                             }));
    else if (inName == "applyscale")
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] { ApplyScale(); }));
    else if (inName == "loadfile")
        RegisterSlot<void(const std::string&)>(
            inName, SlotFunction<void(const std::string&)>([this](const std::string& inPath) { LoadMidiFile(inPath); }));
    else if (inName == "transpose")
        RegisterSlot<void(int)>(inName, SlotFunction<void(int)>([this](int inSemitones) {
                                    EditStep step(*this);
                                    TransposeAll(inSemitones);
                                    PushNotesToParameter(mCommitted);
                                }));
    else if (inName == "clear")
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] { Clear(); }));
    else
        return SmartComponent::CreateSlot(inName);
    return true;
}

// ---- parameters ----------------------------------------------------------------------------

DeclarativeUI::IParameterController* Roll::RoleController(size_t inRole) const
{
    // Null when the role has no slot or its slot has no controller, so callers must test the
    // result. The slot keeps ownership.
    const auto& slots = GetParamSlots();
    return inRole < slots.size() ? slots[inRole].mController.get() : nullptr;
}

int32_t Roll::ReadIndex(size_t inRole) const
{
    const DeclarativeUI::IParameterController* controller = RoleController(inRole);
    return controller != nullptr ? controller->GetCurrentItemIndex() : 0;
}

float Roll::PixelsPerBeat() const
{
    // A 640 pixel wide roll of 32 beats gives 20 pixels per beat. CheckMaxLength has ruled out a
    // zero divisor.
    return static_cast<float>(getWidth()) / static_cast<float>(mShape.mMaxLength);
}

float Roll::Zoom() const
{
    return GetZoom();
}

void Roll::UpdateViewFromModel(int32_t inParamId)
{
    const auto& slots = GetParamSlots();
    // The loop does not stop at the first match, so a parameter bound to two roles updates both.
    for (size_t role = 0; role < slots.size() && role < kRoleCount; ++role)
    {
        const DeclarativeUI::IParameterController* controller = slots[role].mController.get();
        if (controller == nullptr || slots[role].mParamId != inParamId)
            continue;
        switch (role)
        {
        case kIsRunning: mTransport.ReadPlaying(*controller, Zoom()); break;
        case kCurrentPosition: mTransport.ReadPosition(*controller, Zoom()); break;
        case kData:
            // Ignores notifications that arrive during the roll's own write. Reading the block
            // back then would clear the range, end the edit and deselect the notes in the middle
            // of a user action.
            if (!mWriting)
                ReadDataParameter();
            break;
        case kTrackLength: mTransport.ReadTrackLength(*controller, Zoom()); break;
        case kScale:
            // The clamp keeps a parameter with more items than the scale table within it. Notes
            // are then rounded again from their raw pitch, so trying several scales in a row does
            // not add up rounding errors. The result goes back into the data parameter, which
            // makes a scale change a write of its own.
            mScale = std::clamp(controller->GetCurrentItemIndex(), 0, FreeScale::kScaleCount - 1);
            RequantiseAndPush();
            break;
        case kScaleMode:
            mScaleMode = std::clamp(controller->GetCurrentItemIndex(), 0, FreeScale::kModeCount - 1);
            RequantiseAndPush();
            break;
        default: break;
        }
    }
}

void Roll::ReadDataParameter()
{
    const DeclarativeUI::IParameterController* controller = RoleController(kData);
    if (controller == nullptr)
        return;
    const DeclarativeUI::ParamDataBlock block = controller->GetData();
    // Records behind the count travel with the block: keep them as they came.
    std::fill(mBlock.begin(), mBlock.end(), 0);
    // A shorter block leaves zeros behind it and a longer one is cut, so mBlock keeps its fixed
    // size.
    if (block.first != nullptr)
        std::copy_n(block.first, std::min<size_t>(block.second, mBlock.size()), mBlock.begin());
    // Reads from the received block and not from mBlock, so the report reflects the size that
    // really came in.
    const FreeNoteBlock::ReadReport report = FreeNoteBlock::Read(block.first, block.second, mCommitted);
    if (block.second != kBlockSize || report.mStoredCount > kCapacity || report.mDropped > 0 || report.mClamped > 0)
        TLOG(kFreeRollLog, eLogWarning,
             "[FreePianoRoll] " << getName().toStdString() << ": note block of " << block.second << " bytes, count "
                                << report.mStoredCount << ": kept " << mCommitted.mCount << ", dropped "
                                << report.mDropped << ", mended " << report.mClamped);
    // The selected flag is part of the saved record; clearing it makes a loaded list start with
    // nothing selected.
    for (FreeNote& note : mCommitted)
        note.SetSelected(false);
    mRange = {};
    mDragRange = {};
    NotifyRange(mRange);
    // Loaded notes replace an edit in progress, and the pointer state reset next held an index
    // into the old notes.
    mEditActive = false;
    ResetPointerState();
    NotifyNotes(mCommitted);
    NotifyRange(mRange);
    repaint();
}

void Roll::WriteTrackLength(int32_t inLength)
{
    DeclarativeUI::IParameterController* controller = RoleController(kTrackLength);
    if (controller == nullptr)
        return;
    const int32_t last = mShape.mMaxLength - 1;
    // Maps 1..max onto 0..1: with a maximum of 32, a length of 16 gives 15 / 31, about 0.48. A
    // maximum of 1 leaves no span to divide by, hence the separate 0. Subtracting in 64 bits keeps
    // the smallest int32 from overflowing.
    const float value =
        last <= 0 ? 0.0f : std::clamp(static_cast<float>(static_cast<int64_t>(inLength) - 1) / static_cast<float>(last), 0.0f, 1.0f);
    // The step must exist before OpenWrites: its destructor is what closes the writes, also when
    // the call below throws.
    EditStep step(*this);
    OpenWrites();
    controller->SetValueFromGui(value, false);
}

// ---- one gesture and one undo step per user action -----------------------------------------

Roll::EditStep::EditStep(FreePianoRoll& ioRoll) : mRoll(ioRoll)
{
    mRoll.BeginStep();
}

Roll::EditStep::~EditStep()
{
    mRoll.EndStep();
}

void Roll::BeginStep()
{
    ++mStepDepth;
}

void Roll::EndStep()
{
    // Only the outermost step closes. For "transpose" the slot raises the depth to 1 and
    // PushNotesToParameter to 2; the inner end returns to 1 and closes nothing, the outer one
    // reaches 0. An end without a begin is ignored.
    if (mStepDepth == 0 || --mStepDepth > 0)
        return;
    CloseWrites();
}

// The step opens at its first write: a gesture that writes nothing leaves no empty undo step.
void Roll::OpenWrites()
{
    // Later writes of the same step join the gesture and transaction already open.
    if (mWritesOpen)
        return;
    mWritesOpen = true;
    WrapperLib::IUndoSystem* undo = mUndo ? mUndo() : nullptr;
    // If someone else has a transaction open, the writes join it. mUndoOpen then stays false, so
    // CloseWrites leaves the ending to its owner.
    if (undo != nullptr && !undo->IsTransactionOpen())
    {
        undo->BeginTransaction("Edit notes of " + getName().toStdString(), false);
        mUndoOpen = true;
    }
    // Both parameters enter the gesture at the first write, so a step may write either one, or
    // both, without opening anything more.
    for (size_t role : {kData, kTrackLength})
        if (DeclarativeUI::IParameterController* controller = RoleController(role))
            controller->BeginGesture();
}

void Roll::CloseWrites()
{
    if (!mWritesOpen)
        return;
    // Cleared before the calls out, so that a nested CloseWrites returns at once and no gesture is
    // ended twice.
    mWritesOpen = false;
    for (size_t role : {kData, kTrackLength})
        if (DeclarativeUI::IParameterController* controller = RoleController(role))
            controller->EndGesture();
    // The gestures end before the transaction that encloses them, the reverse of the opening
    // order. The undo system is fetched again and may be gone by now.
    if (mUndoOpen)
    {
        mUndoOpen = false;
        if (WrapperLib::IUndoSystem* undo = mUndo ? mUndo() : nullptr)
            undo->EndTransaction(false);
    }
}

// ---- note-list services --------------------------------------------------------------------

void Roll::QuantiseToScale(Notes& ioNotes, size_t inIndex) const
{
    // Checked against the capacity and not the count, so a slot behind the count is accepted too.
    if (inIndex >= kCapacity)
        return;
    FreeNote& note = ioNotes[inIndex];
    // Starts from the raw pitch, which stays unchanged, so repeated calls give the same result.
    note.mPitch = FreeScale::Quantise(note.mRawPitch, mScale, mScaleMode);
}

void Roll::PushNotesToParameter(const Notes& inNotes)
{
    // Overwrites the count and the used records; those behind them keep the bytes
    // ReadDataParameter copied in.
    FreeNoteBlock::Write(inNotes, mBlock.data(), mBlock.size());
    if (RoleController(kData) != nullptr)
    {
        // Nested in a caller's step this only raises the depth; called alone it makes the push a
        // gesture and undo step of its own.
        EditStep step(*this);
        OpenWrites();
        mWriting = true;
        // mWriting has to be reset on a throw as well; left true, it would make
        // UpdateViewFromModel ignore later changes of the data parameter.
        try
        {
            SetParamData(GetParamIdFromIdx(kData), {mBlock.data(), static_cast<uint32_t>(mBlock.size())}, false);
        }
        catch (...)
        {
            mWriting = false;
            throw;
        }
        mWriting = false;
    }
    // Listeners are told even when there is no data controller to write to.
    NotifyNotes(inNotes);
}

void Roll::RequantiseAndPush()
{
    Notes& notes = Current();
    for (size_t i = 0; i < notes.Size(); ++i)
        QuantiseToScale(notes, i);
    PushNotesToParameter(notes);
    repaint();
}

void Roll::SortAndDropRemovedNotes()
{
    Notes& notes = Current();
    // Stable, so notes with the same start keep their relative order.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const FreeNote& inA, const FreeNote& inB) { return inA.mStart < inB.mStart; });
    const float limit = static_cast<float>(mShape.mMaxLength);
    // After the sort, notes starting at or past the end form the tail, so the first of them marks
    // the cut. With 32 beats, starts of 3, 31.5, 32 and 40 leave a count of 2. This relies on the
    // sort above.
    const FreeNote* kept = std::find_if(notes.begin(), notes.end(),
                                        [limit](const FreeNote& inNote) { return inNote.mStart >= limit; });
    notes.mCount = static_cast<uint32_t>(kept - notes.begin());
    // Sorting and cutting move notes to other slots, so a hovered index from before could name the
    // wrong one.
    ResetPointerState();
    RequantiseAndPush();
}

void Roll::ResetPointerState()
{
    mDownBeats = 0.0f;
    mDownRows = 0.0f;
    mHovered = -1;
}

// ---- companions ----------------------------------------------------------------------------

void Roll::AttachByName(DeclarativeUI::SShared& ioShared, const std::string& inRollName, Listener* ioListener)
{
    const auto found = ioShared.mComponents.find(inRollName);
    // An unknown name, or a component that is not a roll of this type, is passed over and the
    // listener stays unattached.
    if (found == ioShared.mComponents.end())
        return;
    if (auto* roll = dynamic_cast<Roll*>(found->second))
        roll->AttachListener(ioListener);
}

void Roll::AttachListener(Listener* inListener)
{
    // A listener already in the list is not added again, so it gets one call per change.
    if (inListener == nullptr || std::find(mListeners.begin(), mListeners.end(), inListener) != mListeners.end())
        return;
    // A listener belongs to one roll at a time. Leaving the old one first keeps that roll from
    // notifying it, or clearing its mRoll, later on.
    if (inListener->mRoll != nullptr && inListener->mRoll != this)
        inListener->mRoll->DetachListener(inListener);
    inListener->mRoll = this;
    mListeners.push_back(inListener);
}

void Roll::DetachListener(Listener* inListener)
{
    std::erase(mListeners, inListener);
    // The pointer is cleared only if it refers to this roll, so detaching here cannot undo an
    // attachment elsewhere.
    if (inListener != nullptr && inListener->mRoll == this)
        inListener->mRoll = nullptr;
}

void Roll::NotifyNotes(const Notes& inNotes, const Listener* inExcept)
{
    // A listener may leave while being told.
    const std::vector<Listener*> listeners = mListeners;
    for (Listener* listener : listeners)
        if (listener != inExcept && std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->OnNotesChanged(inNotes);
}

void Roll::NotifyRange(FreeRange inRange, const Listener* inExcept)
{
    const std::vector<Listener*> listeners = mListeners;
    for (Listener* listener : listeners)
        if (listener != inExcept && std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->OnRangeChanged(inRange);
}

void Roll::SetRangeOnRoll(FreeRange inRange, Listener* inFrom)
{
    mRange = inRange;
    NotifyRange(inRange, inFrom);
    repaint();
}

// Shows a listener's notes as the edit copy without writing the parameter or opening an undo step.
// CommitNotesFromListener is the counterpart that stores them.
void Roll::SetEditedNotesOnRoll(const Notes& inNotes, Listener* inFrom)
{
    mEdit = inNotes;
    mEditActive = true;
    ResetPointerState();
    NotifyNotes(mEdit, inFrom);
    repaint();
}

void Roll::CommitNotesFromListener(const Notes& inNotes, Listener* inFrom)
{
    mCommitted = inNotes;
    // Ends the edit before the push, so the committed notes are the current ones by the time
    // listeners are called.
    mEditActive = false;
    PushNotesToParameter(mCommitted);
    ResetKeyboardAnchor();
    ResetPointerState();
    NotifyNotes(mCommitted, inFrom);
    repaint();
}

void Roll::EmitHoveredNote(int32_t inNote)
{
    // The signal pointer can be null, in which case the hover is not reported.
    if (mHoveredNote != nullptr)
        (*mHoveredNote)(inNote);
}

// ---- drawing -------------------------------------------------------------------------------

juce::Colour Roll::VelocityColour(juce::Colour inBase, float inVelocity, float inSaturationSlope)
{
    // The slope sets how much velocity matters: at 0.8 the saturation factor is 0.2 for velocity
    // 0, 0.6 for 0.5 and 1 for 1. Inputs are expected in 0..1, and the result is capped at 1.
    const float saturation = std::min(1.0f, (inSaturationSlope * inVelocity + 1.0f - inSaturationSlope) *
                                                inBase.getSaturation());
    const juce::Colour first =
        juce::Colour::fromHSV(inBase.getHue(), saturation, inBase.getBrightness(), inBase.getFloatAlpha());
    // Brightness follows velocity less steeply, from a factor of 0.6 at velocity 0 to 1 at full
    // velocity.
    return juce::Colour::fromHSV(first.getHue(), first.getSaturation(),
                                 std::min(1.0f, (0.4f * inVelocity + 0.6f) * first.getBrightness()),
                                 first.getFloatAlpha());
}

juce::Colour Roll::GetColourForVelocity(float inVelocity) const
{
    return VelocityColour(mColours.mNotes, inVelocity, 0.8f);
}

void Roll::Draw(juce::Graphics& ioGraphics)
{
    // Later calls paint over earlier ones: background, grid, cursor, edit guide, notes, transport
    // and finally the lasso. Moving a block changes what covers what.
    SmartComponent::Draw(ioGraphics);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const int32_t rows = mShape.mRows;
    const int32_t length = mShape.mMaxLength;
    const float px = w / static_cast<float>(length);
    const float rh = h / static_cast<float>(rows);
    const float s = Zoom();
    const int32_t bars = length / 4;
    const uint16_t mask = FreeScale::MaskOf(mScale);
    // Fewer than 4 beats give no bar; the test also avoids dividing the width by zero.
    if (bars > 0)
    {
        const float bw = w / static_cast<float>(bars);
        for (int32_t i = 0; i < bars; ++i)
            for (int32_t j = 0; j < rows; ++j)
            {
                // Row 0 is at the top and holds the highest pitch: with 24 rows from note 36, j =
                // 0 is 59 and j = 23 is 36.
                const int32_t pitch = mShape.mMinNote + rows - 1 - j;
                juce::Colour c = i % 2 == 0 ? mColours.mBgDark : mColours.mBgLight;
                // Scale 0 has all twelve bits set (4095), so without the first test it would tint
                // every row.
                if (mScale != 0 && FreeScale::Contains(mask, pitch))
                    c = c.interpolatedWith(mColours.mNotes, 0.25f);
                if (FreeScale::IsBlackKey(pitch))
                    c = juce::Colour(static_cast<uint8_t>(c.getRed() * 0.8333333f),
                                     static_cast<uint8_t>(c.getGreen() * 0.8333333f),
                                     static_cast<uint8_t>(c.getBlue() * 0.8333333f), c.getAlpha());
                ioGraphics.setColour(c);
                ioGraphics.fillRect(static_cast<float>(i) * bw, static_cast<float>(j) * rh, bw, rh);
            }
    }
    mTransport.DrawBeatLines(ioGraphics, mColours.mLines);
    // No colour is set here: the row lines take the one the graphics context holds after
    // DrawBeatLines. Adding 0.5 rounds to the nearest pixel, so 7.4 becomes 7 and 7.6 becomes 8.
    if (w > 0.0f)
        for (int32_t j = 0; j < rows; ++j)
            ioGraphics.fillRect(0, static_cast<int>(static_cast<float>(j) * rh + 0.5f), getWidth(), 1);

    // While a range is being dragged, the provisional one is shown and mRange is left as it was.
    const FreeRange range = mRangeDrag ? mDragRange : mRange;
    if (range.IsCursor())
    {
        ioGraphics.setColour(mColours.mCursor);
        ioGraphics.fillRect(FreeRollTransport::Visible({range.mStart * px - 1.5f * s, 0.0f, 3.0f * s, h}, *this));
    }

    const Notes& notes = GetCurrent();
    // mHovered is used as an index into the edit copy, so it needs an active edit, and the size
    // test covers a list that has since become shorter.
    if (mEditActive && mHovered >= 0 && static_cast<size_t>(mHovered) < mEdit.Size())
    {
        const FreeNote& hovered = mEdit[static_cast<size_t>(mHovered)];
        // The guide line marks the edge being moved: the note's end in right-edge mode, otherwise
        // its start.
        const float x = hovered.mStart + (mMode == kModeRightEdge ? hovered.mLength : 0.0f);
        const float guide = mThresholdPassed && !mAltHeld ? 4.0f : 2.0f;
        ioGraphics.setColour(juce::Colour(0xff000000));
        ioGraphics.fillRect(FreeRollTransport::Visible({x * px, 0.0f, guide * s, h}, *this));
    }

    for (const FreeNote& note : notes)
    {
        // The row is counted from the top as in the background loop. Very short notes are drawn as
        // 0.1 beat, 2 pixels at 20 pixels per beat, so that even a zero length stays visible; the
        // note itself is not changed.
        const juce::Rectangle<float> box = FreeRollTransport::Visible(
            {note.mStart * px, static_cast<float>(mShape.mMinNote + rows - 1 - note.mPitch) * rh,
             std::max(note.mLength, 0.1f) * px, rh},
            *this);
        if (box.isEmpty())
            continue;
        juce::Colour fill = GetColourForVelocity(static_cast<float>(note.mVelocity) / 127.0f);
        // Half a turn gives the opposite hue, so the note stands out whatever colour was
        // configured.
        if ((note.mFlags & kFreeNoteVelocityHovered) != 0)
            fill = fill.withRotatedHue(0.5f);
        ioGraphics.setColour(fill);
        ioGraphics.fillRect(box);
        ioGraphics.setColour(note.IsSelected() ? mColours.mEditedNote : juce::Colour(0xff000000));
        ioGraphics.drawRect(box, 1.0f);
    }

    mTransport.Draw(ioGraphics, s, mColours.mTrackLength, mColours.mInactive, mColours.mPlaybackLine);
    // The lasso counts rows from the bottom while pixels count from the top: with 24 rows, mY 4
    // and height 3 put its upper edge 24 - 4 - 3 = 17 rows down.
    if (mMode == kModeLasso)
    {
        ioGraphics.setColour(juce::Colour(0xffffffff));
        ioGraphics.drawRect(juce::Rectangle<float>(mLasso.mX * px,
                                                   (static_cast<float>(rows) - mLasso.mY - mLasso.mHeight) * rh,
                                                   mLasso.mWidth * px, mLasso.mHeight * rh),
                            2.0f);
    }
}

void Roll::timerCallback()
{
    // The timer keeps running while the roll is hidden, so this test saves the repaint requests.
    if (isVisible() && isShowing())
        mTransport.RepaintStrip(mRangeDrag ? mDragRange.mStart : mRange.mStart, Zoom());
}
} // namespace Talvesk::JuceTalveskLib::Widgets
