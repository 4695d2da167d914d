/*
 * Maps a piano roll's note grids to a flat list of float parameters and back. The index table
 * gives each kind of parameter a start position, and the slot reader turns kind, step and slot
 * into a controller through it. An incoming parameter change is resolved to its step, and
 * RebuildStep redraws that one column from the slots; WriteToModel goes the other way and covers
 * the whole grid. Both directions share the base roll's mNotes (length, 0 for no note), mParam1
 * (pitch) and mParam2 (velocity). Create reads the layout first, because the constructor needs the
 * finished role list and table.
 */
#include "jucetalvesklib/src/widgets/rolls/PianoRollWithFloatParams.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/PianoRollVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using Table = FloatRollIndexTable;

// The starts follow the order of RoleNames, so the two must change together. With 2 steps of 3
// slots, pitches start at 3, lengths at 9, velocities at 15, step states at 21, then TrackLength
// is 23 and OnOff 24.
FloatRollIndexTable FloatRollIndexTable::Make(int32_t inSteps, int32_t inSlots)
{
    // Negative counts become 0 before the cast, which would otherwise turn them into huge unsigned
    // values.
    const auto s = static_cast<uint32_t>(std::max(inSteps, 0));
    const auto n = static_cast<uint32_t>(std::max(inSlots, 0));
    FloatRollIndexTable table;
    table.mEntries = {0u, 1u, 2u, 3u, 3u + s * n, 3u + 2u * s * n, 3u + 3u * s * n, 3u + s * (3u * n + 1u),
                      3u + s * (3u * n + 1u) + 1u};
    return table;
}

std::vector<std::string> FloatRollIndexTable::RoleNames(int32_t inSteps, int32_t inSlots)
{
    std::vector<std::string> names = {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep"};
    // The step is the outer loop and the slot the inner one, so a name's offset within its kind is
    // step * inSlots + slot, the same formula FloatSlotReader::Slot uses.
    for (const char* kind : {"Pitch", "Length", "Velocity"})
        for (int32_t k = 0; k < inSteps; ++k)
            for (int32_t j = 0; j < inSlots; ++j)
                names.push_back(std::string(kind) + "_S" + std::to_string(k) + "_I" + std::to_string(j));
    for (int32_t k = 0; k < inSteps; ++k)
        names.push_back("StepState_S" + std::to_string(k));
    names.emplace_back("TrackLength");
    names.emplace_back("OnOff");
    return names;
}

// Tests the kinds from the last start to the first, so the first start not above the position is
// the right one. With 2 steps of 3 slots, position 17 is velocity offset 2, hence step 0 slot 2,
// and position 22 is the state of step 1, hence 3. Dividing the result by the slot count gives the
// step.
int32_t FloatRollIndexTable::SlotOf(uint32_t inPosition, int32_t inSlots) const
{
    if (inPosition >= mEntries[kFirstStepState])
        return static_cast<int32_t>(inPosition - mEntries[kFirstStepState]) * inSlots;
    for (const Entry kind : {kFirstVelocity, kFirstLength, kFirstPitch})
        if (inPosition >= mEntries[kind])
            return static_cast<int32_t>(inPosition - mEntries[kind]);
    return -1;
}

// Gathers what the constructor needs from the element and its style, with 128 rows, 64 steps and 6
// slots when the attributes are absent. mRows stays 0 when inWithRows is false.
FloatRollLayout ReadFloatRollLayout(UI::WidgetRequest& ioRequest, const char* inWhat, bool inWithRows)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params = UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    FloatRollLayout layout;
    layout.mStyle = shared.GetStyleNode(&ioRequest.mNode);
    const DrawableXml::Reader read(&ioRequest.mNode, layout.mStyle, shared);
    if (inWithRows)
        layout.mRows = read.Int(PianoRollVocabulary::kRowsCountAttributeName).value_or(128);
    layout.mSteps = read.Int(PianoRollVocabulary::kStepsCountAttributeName).value_or(64);
    layout.mSlots = read.Int(PianoRollVocabulary::kMaxStepsPerColumnAttributeName).value_or(6);
    if (const auto* flag = ioRequest.mNode.first_attribute("edit"))
        layout.mEdit = xml_tools::GetBoolAttribute(flag, ioRequest.mNode.name());
    // This has to come before the table and the names are built: Make would quietly take a
    // negative count as 0, and the slot count later serves as a divisor.
    if (layout.mSteps < 1 || layout.mSlots < 1)
        THROW_EXCEPTION(inWhat << " : steps-count and max-steps-per-column must be at least 1 (" << layout.mSteps
                               << ", " << layout.mSlots << ")");
    layout.mTable = FloatRollIndexTable::Make(layout.mSteps, layout.mSlots);
    layout.mDescription = UI::ParamRoleDescription{FloatRollIndexTable::RoleNames(layout.mSteps, layout.mSlots),
                                                 std::move(params.mTitles), std::move(params.mIds), params.mGenerator};
    return layout;
}

// Gives null for a position past the bound slots, so callers test the pointer instead of the
// range.
UI::IParameterController* FloatSlotReader::At(uint32_t inPosition) const
{
    const auto& slots = mBinding.GetParamSlots();
    return inPosition < slots.size() ? slots[inPosition].mController.get() : nullptr;
}

// A missing controller reads as INT_MAX, which fails the row range test in RebuildStep and
// SetEditedNote, so the slot counts as holding no note. The caller keeps inSlot below the slot
// count: a larger one would land in the next step's slots.
int32_t FloatSlotReader::PitchIndex(int32_t inStep, int32_t inSlot) const
{
    const UI::IParameterController* pitch = Slot(Table::kFirstPitch, inStep, inSlot);
    return pitch == nullptr ? INT_MAX : pitch->GetCurrentItemIndex();
}

// The index is zero-based: RebuildStep adds 1, so a missing controller gives the shortest length
// and not an empty note.
int32_t FloatSlotReader::LengthIndex(int32_t inStep, int32_t inSlot) const
{
    const UI::IParameterController* length = Slot(Table::kFirstLength, inStep, inSlot);
    return length == nullptr ? 0 : length->GetCurrentItemIndex();
}

float FloatSlotReader::Velocity(int32_t inStep, int32_t inSlot) const
{
    const UI::IParameterController* velocity = Slot(Table::kFirstVelocity, inStep, inSlot);
    return velocity == nullptr ? 0.0f : velocity->GetValue();
}

juce::Colour FloatRollNoteColour(juce::Colour inBase, float inValue)
{
    const float saturation = std::min(inBase.getSaturation() * (inValue * 0.6f + 0.4f), 1.0f);
    return juce::Colour::fromHSV(inBase.getHue(), saturation, inBase.getBrightness(), inBase.getFloatAlpha());
}

// mReader keeps references to this object and to the member mTable, not to inTable, so the table
// member must stay declared before the reader.
PianoRollWithFloatParams::PianoRollWithFloatParams(const std::string& inName, UI::ParamRoleDescription&& inDescription,
                                                   int32_t inRows, int32_t inSteps, int32_t inSlots, bool inEdit,
                                                   const FloatRollIndexTable& inTable)
    : PianoRoll(inName, std::move(inDescription), inRows, inSteps, inEdit), mSlots(inSlots), mTable(inTable),
      mReader(*this, mTable, inSlots)
{
    if (inSlots < 1)
        THROW_EXCEPTION("Piano Roll : max-steps-per-column must be at least 1 (" << inSlots << ")");
    // An id of -1 marks a role without a parameter. Just the first kRoleCount roles are checked
    // here; the code reading the others copes with a null controller.
    for (size_t role = 0; role < kRoleCount; ++role)
        if (ParamList::mIds.size() <= role || ParamList::mIds[role] == -1)
            THROW_EXCEPTION("Piano Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
                            "PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, and Velocity_S_x_Ix");
    // The grids start without notes: length 0, pitch value 1 and velocity 0.8 in each cell.
    const size_t cells = static_cast<size_t>(mRows) * static_cast<size_t>(mSteps);
    mNotes.assign(cells, 0.0f);
    mParam1.assign(cells, 1.0f);
    mParam2.assign(cells, 0.8f);
    RegisterSignal("CurentNoteChanged", &mCurrentNoteChanged);
    RegisterSlot<void(int, int)>("SetEditedNote", [this](int inStep, int inSlot) { SetEditedNote(inStep, inSlot); });
    mSettings.mMaxStepsPerColumn = inSlots;
}

std::unique_ptr<UI::SmartComponent> PianoRollWithFloatParams::Create(UI::WidgetRequest& ioRequest)
{
    FloatRollLayout layout = ReadFloatRollLayout(ioRequest, "Piano Roll", true);
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    auto roll = std::make_unique<PianoRollWithFloatParams>(ioRequest.mTitle, std::move(layout.mDescription), layout.mRows,
                                                           layout.mSteps, layout.mSlots, layout.mEdit, layout.mTable);
    // Runs on the finished roll, since it fills the settings that the next line then partly
    // overrides.
    roll->ReadAttributes(&ioRequest.mNode, layout.mStyle, shared);
    // The slot count is the polyphony limit whatever the attribute reader made of its absence.
    roll->mSettings.mMaxStepsPerColumn = layout.mSlots;
    // Without the attribute the member's default, true, stays in force.
    if (const auto* reset = XMLUtils::FindAttribute("PitchReset", &ioRequest.mNode, layout.mStyle))
        roll->SetPitchReset(xml_tools::GetBoolAttribute(reset, ioRequest.mNode.name()));
    return roll;
}

// Clears the column first and then places the slots, so notes that have left their slots
// disappear. Slots are read in ascending order, and if two hold the same pitch, the later one's
// length and velocity win.
void PianoRollWithFloatParams::RebuildStep(int32_t inStep)
{
    if (inStep < 0 || inStep >= mSteps)
        return;
    const float firstVelocity = mReader.Velocity(inStep, 0);
    for (int32_t r = 0; r < mRows; ++r)
    {
        const size_t i = Index(r, inStep);
        mNotes[i] = 0.0f;
        if (mPitchReset)
            mParam1[i] = 1.0f;
        // Cells without a note carry the velocity of slot 0 unless mResetParam2 asks for 0.
        mParam2[i] = mSettings.mResetParam2 ? 0.0f : firstVelocity;
    }
    const UI::IParameterController* state = mReader.StepState(inStep);
    // A step that is off shows no notes even though its slots may still hold pitches.
    if (state == nullptr || !(state->GetValue() > 0.5f))
        return;
    for (int32_t j = 0; j < mSlots; ++j)
    {
        const int32_t p = mReader.PitchIndex(inStep, j);
        if (p < 0 || p > mRows - 1)
            continue;
        // Pitch indices count up from the bottom while rows count down from the top: with 128
        // rows, pitch 60 lands in row 67.
        const size_t i = Index(mRows - 1 - p, inStep);
        // With half steps, a length index of 2 gives (2 + 1) * 0.5 = 1.5 steps; without them it
        // gives 3.
        const float length = static_cast<float>(mReader.LengthIndex(inStep, j) + 1) * (mSettings.mHalfSteps ? 0.5f : 1.0f);
        // A length index may reach past the grid (127 in 64 steps): the note ends with the row.
        mNotes[i] = FitLength(inStep, length);
        mParam1[i] = mRows == 0 ? 0.0f : static_cast<float>(p) / static_cast<float>(mRows);
        mParam2[i] = mReader.Velocity(inStep, j);
    }
}

// Runs after the base class has had its turn; an empty result from TakeBaseChange leaves nothing
// to do here. The rest is sorted by position into on/off, track length or a step to rebuild, and
// then the editing state is checked against the new grid.
void PianoRollWithFloatParams::UpdateViewFromModel(int32_t inParamId)
{
    const std::optional<uint32_t> position = TakeBaseChange(inParamId);
    if (!position)
        return;
    const uint32_t k = *position;
    const UI::IParameterController* controller = mReader.At(k);
    if (controller == nullptr)
        return;
    if (k == mTable[Table::kOnOff])
        mOn = controller->GetValue() >= 0.5f;
    else if (k == mTable[Table::kTrackLength])
    {
        const auto length = static_cast<float>(controller->GetCurrentItemIndex() + 1);
        // One parameter sets the length of each row, so if they already agree there is nothing to
        // redraw.
        if (std::all_of(mTrackLengths.begin(), mTrackLengths.end(), [length](float v) { return v == length; }))
            return;
        std::fill(mTrackLengths.begin(), mTrackLengths.end(), length);
    }
    else
        RebuildStep(mTable.SlotOf(k, mSlots) / mSlots);
    // The rebuild may have removed the note being edited. Keeping the edit would leave it pointing
    // at an empty cell, so selection, current note and edit are dropped together. The exact
    // comparison works because RebuildStep clears cells to exactly 0.
    if (Inside(mEdited.mRow, mEdited.mStep) && mNotes[Index(mEdited.mRow, mEdited.mStep)] == 0.0f)
    {
        mSelection.clear();
        mCurrentNote = {};
        mSelectedStep = {};
        ClearEditing();
        repaint();
    }
    // One vanished note is enough to drop the whole selection.
    if (std::any_of(mSelection.begin(), mSelection.end(), [this](const Cell& inNote)
                    { return !Inside(inNote.mRow, inNote.mStep) || mNotes[Index(inNote.mRow, inNote.mStep)] == 0.0f; }))
        mSelection.clear();
    repaint();
}

// A null controller is skipped, so WriteToModel can pass on what the reader returns without
// testing it.
void PianoRollWithFloatParams::WriteIfChanged(UI::IParameterController* ioController, float inValue)
{
    if (ioController != nullptr && ioController->GetValue() != inValue)
        ioController->SetValueFromGui(inValue, true);
}

// Packs each column's notes into slots from the lowest pitch up and sends just the values that
// differ. Once the slots are used up, the higher notes of the column are not written.
void PianoRollWithFloatParams::WriteToModel()
{
    const float rows = static_cast<float>(mRows);
    for (int32_t k = 0; k < mSteps; ++k)
    {
        int32_t slot = 0;
        for (int32_t p = 0; p < mRows && slot < mSlots; ++p)
        {
            const size_t i = Index(mRows - 1 - p, k);
            const float length = mNotes[i];
            if (!(length > 0.0f))
                continue;
            // Divides by the row count, not by one less, so the top pitch of 128 rows is 127/128
            // and stays below the 1.0 given to unused slots.
            const float pitch = mRows == 0 ? 0.0f : static_cast<float>(p) / rows;
            mParam1[i] = pitch;
            // Lengths are coded in half steps from 0: 0.5 gives 0, 1.5 gives 2 and 64 gives 127.
            // Fractions are cut off, and the clamp keeps the code within 0 to 127 before it is
            // normalised.
            const float code = std::clamp(static_cast<float>(static_cast<int32_t>(2.0f * length - 1.0f)), 0.0f, 127.0f);
            WriteIfChanged(mReader.Slot(Table::kFirstLength, k, slot), code / 127.0f);
            WriteIfChanged(mReader.Slot(Table::kFirstPitch, k, slot), pitch);
            WriteIfChanged(mReader.Slot(Table::kFirstVelocity, k, slot), mParam2[i]);
            ++slot;
        }
        // Notes fill the slots without gaps, so those from slot on are unused. Without the reset
        // they keep their old pitch.
        if (mPitchReset)
            for (int32_t j = slot; j < mSlots; ++j)
                WriteIfChanged(mReader.Slot(Table::kFirstPitch, k, j), 1.0f);
        WriteIfChanged(mReader.StepState(k), slot > 0 ? 1.0f : 0.0f);
    }
    UI::IParameterController* track = mReader.At(mTable[Table::kTrackLength]);
    if (track == nullptr)
        return;
    // A controller that holds data receives the lengths of all rows as raw floats. Otherwise the
    // first row's length stands for all: 16 of 64 steps becomes 15/63, and a single step gives 0
    // to avoid dividing by zero.
    if (track->HoldsData())
        track->SetDataFromGui(reinterpret_cast<const uint8_t*>(mTrackLengths.data()),
                              static_cast<uint32_t>(mTrackLengths.size() * sizeof(float)), true);
    else
        WriteIfChanged(track, mSteps <= 1 ? 0.0f : (mTrackLengths.front() - 1.0f) / static_cast<float>(mSteps - 1));
}

// The pair (-1, -1) means no note, as it does in SetEditedNote. It goes out ahead of the notes, so
// it is the last value sent when nothing is selected or edited. A selection sends one signal per
// note.
void PianoRollWithFloatParams::EmitEditedStepInfo()
{
    PianoRoll::EmitEditedStepInfo();
    mCurrentNoteChanged(-1, -1);
    if (!mSelection.empty())
    {
        mCurrentNoteChanged(-1, -1);
        for (const Cell& note : mSelection)
            EmitNoteSlot(note.mRow, note.mStep);
    }
    else if (mEdited.mRow >= 0 && mEdited.mStep >= 0)
        EmitNoteSlot(mEdited.mRow, mEdited.mStep);
}

void PianoRollWithFloatParams::EmitNoteSlot(int32_t inRow, int32_t inStep)
{
    if (inRow < 0 || inStep < 0)
    {
        if (mCurrentNote.mRow >= 0 || mCurrentNote.mStep >= 0)
        {
            mCurrentNote.mRow = -1;
            mCurrentNoteChanged(-1, -1);
        }
        return;
    }
    if (!Inside(inRow, inStep))
        return;
    // Counts the notes beneath the given one, which yields the slot WriteToModel would give it.
    // With notes at pitches 60, 64 and 67, the one at 64 is sent as slot 1. A cell without a note
    // sends nothing.
    int32_t below = 0;
    for (int32_t r = mRows - 1; r >= 0; --r)
    {
        if (!(mNotes[Index(r, inStep)] > 0.0f))
            continue;
        if (r == inRow)
        {
            mCurrentNoteChanged(inStep, below);
            return;
        }
        ++below;
    }
}

// The pair (-1, -1) ends editing; other values out of range are ignored. The row comes from the
// slot's pitch parameter, while the starting length comes from the grid.
void PianoRollWithFloatParams::SetEditedNote(int32_t inStep, int32_t inSlot)
{
    if (inStep == -1 && inSlot == -1)
    {
        ClearEditing();
        mSelection.clear();
        mCurrentNote = {};
        mSelectedStep = {};
    }
    else
    {
        if (inStep < 0 || inStep >= mSteps || inSlot < 0 || inSlot >= mSlots)
            return;
        const int32_t p = mReader.PitchIndex(inStep, inSlot);
        if (p < 0 || p > mRows - 1)
            return;
        mEdited = {mRows - 1 - p, inStep};
        mSelectedStep = mEdited;
        mInitialLength = mCurrentLength = mNotes[Index(mEdited.mRow, inStep)];
        // The current note is kept as (step, slot).
        mCurrentNote = {inStep, inSlot};
    }
    repaint();
}

// mParam1 holds the pitch, which WriteToModel derives again from the row, so a change made to it
// would be lost.
bool PianoRollWithFloatParams::AdjustParam1(int32_t inRow, int32_t inStep, float inDelta)
{
    return AdjustParam2(inRow, inStep, inDelta);
}

juce::Colour PianoRollWithFloatParams::GetNoteColour(float inValue) const
{
    // mSettings.mSteps is a colour, unlike mSteps, which is the step count.
    return FloatRollNoteColour(mSettings.mSteps, inValue);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
