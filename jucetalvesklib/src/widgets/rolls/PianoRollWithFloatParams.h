#pragma once
// A piano roll over per-step float parameters instead of data blocks: every step has n note
// slots (pitch, length, velocity) and an on/off state. Rows are pitches, row 0 the highest.
// The grids are rebuilt column by column from the slot parameters and written back into them
// at every release, lowest pitch in slot 0.
//
// Positions 3 to 5 of the role list are pitch parameters, so the edited-cell slots of the data
// roll, which would send whole grids there as data blocks, do nothing here.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/rolls/PianoRoll.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
// Where each kind of role starts in the role list of S steps by n slots.
struct FloatRollIndexTable
{
    enum Entry : size_t
    {
        kIsRunning = 0,
        kCurrentStep,
        kInStep,
        kFirstPitch,
        kFirstLength,
        kFirstVelocity,
        kFirstStepState,
        kTrackLength,
        kOnOff,
        kCount,
    };
    static FloatRollIndexTable Make(int32_t inSteps, int32_t inSlots);
    // IsRunning ... StepState_S<S-1>, TrackLength, OnOff.
    static std::vector<std::string> RoleNames(int32_t inSteps, int32_t inSlots);

    // The slot (step * n + slot) a pitch, length, velocity or step-state position belongs to: slot 0
    // of its step for a step state, -1 before the first pitch.
    int32_t SlotOf(uint32_t inPosition, int32_t inSlots) const;

    std::array<uint32_t, kCount> mEntries{};
    uint32_t operator[](Entry inEntry) const { return mEntries[inEntry]; }
};

// What a float-parameter roll reads from its element before it is built: its style, the counts
// (rows only with inWithRows), the edit flag and the roles with their parameters. Fewer than one
// step or slot throws, naming the roll inWhat.
struct FloatRollLayout
{
    const PianoRoll::Node* mStyle = nullptr;
    int32_t mRows = 0;
    int32_t mSteps = 0;
    int32_t mSlots = 0;
    bool mEdit = false;
    FloatRollIndexTable mTable;
    UI::ParamRoleDescription mDescription;
};
FloatRollLayout ReadFloatRollLayout(UI::WidgetRequest& ioRequest, const char* inWhat, bool inWithRows);

// The per-slot reads shared by the two float-parameter rolls.
class FloatSlotReader
{
public:
    FloatSlotReader(const UI::IViewControlled& inBinding, const FloatRollIndexTable& inTable, int32_t inSlots)
        : mBinding(inBinding), mTable(inTable), mSlots(inSlots)
    {
    }
    UI::IParameterController* At(uint32_t inPosition) const;
    UI::IParameterController* Slot(FloatRollIndexTable::Entry inKind, int32_t inStep, int32_t inSlot) const
    {
        return At(mTable[inKind] + static_cast<uint32_t>(inStep * mSlots + inSlot));
    }
    UI::IParameterController* StepState(int32_t inStep) const
    {
        return At(mTable[FloatRollIndexTable::kFirstStepState] + static_cast<uint32_t>(inStep));
    }
    int32_t PitchIndex(int32_t inStep, int32_t inSlot) const;
    int32_t LengthIndex(int32_t inStep, int32_t inSlot) const;
    float Velocity(int32_t inStep, int32_t inSlot) const;

private:
    const UI::IViewControlled& mBinding;
    const FloatRollIndexTable& mTable;
    int32_t mSlots;
};

class PianoRollWithFloatParams : public PianoRoll
{
public:
    // Throws CException for a missing mandatory role or a grid without steps or slots.
    PianoRollWithFloatParams(const std::string& inName, UI::ParamRoleDescription&& inDescription, int32_t inRows,
                             int32_t inSteps, int32_t inSlots, bool inEdit, const FloatRollIndexTable& inTable);

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void WriteToModel() override;
    void EmitEditedStepInfo() override;
    int32_t GetNoteRange() const override { return 128; }
    // The top-quarter drag changes the velocity with or without Shift.
    bool AdjustParam1(int32_t inRow, int32_t inStep, float inDelta) override;
    juce::Colour GetNoteColour(float inValue) const override;
    virtual void RebuildStep(int32_t inStep);
    void UpdateViewFromModel(int32_t inParamId) override;

    void EmitNoteSlot(int32_t inRow, int32_t inStep);
    void SetEditedNote(int32_t inStep, int32_t inSlot);
    void SetPitchReset(bool inOn) { mPitchReset = inOn; }
    int32_t GetSlots() const { return mSlots; }
    PianoRoll::Cell GetCurrentNote() const { return mCurrentNote; }
    const FloatRollIndexTable& GetIndexTable() const { return mTable; }

protected:
    bool AcceptsGridSlots() const override { return false; }

private:
    // Writes a normalised value only when it differs from the current one.
    void WriteIfChanged(UI::IParameterController* ioController, float inValue);

    int32_t mSlots = 0;
    FloatRollIndexTable mTable;
    FloatSlotReader mReader;
    bool mPitchReset = true;
    Cell mCurrentNote;
    UI::Signal<void(int, int)> mCurrentNoteChanged;
};

// The colour of a note of velocity inValue: the saturation of inBase scaled by 0.4 .. 1.
juce::Colour FloatRollNoteColour(juce::Colour inBase, float inValue);
} // namespace Talvesk::JuceTalveskLib::Widgets
