/*
 * Keeps the table's rows as a copy of the manager's current configuration, together with the
 * selection and the replacements still waiting. Rebuild fills the rows; edits such as
 * CommitChannel or ToggleLearn call the manager, and the On... methods bring its changes back into
 * the rows. A change to an existing row is queued first and written by ApplyPendingReplacements.
 * The selection and the queue both refer to rows by index, so code that removes a row must correct
 * both.
 */
#include "jucetalvesklib/src/Midi/MidiAssignmentRows.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cstdlib>

namespace Talvesk::JuceTalveskLib
{
using WrapperLib::MidiAssignmentConfig;
using WrapperLib::MidiControllerAssignment;

MidiAssignmentRows::MidiAssignmentRows(IMidiAssignmentManager& ioManager,
                                       bool inControllerEditMode,
                                       std::function<std::string(int32_t)> inNames)
    : mManager(ioManager), mControllerEditMode(inControllerEditMode), mNames(std::move(inNames))
{
}

// The range is read from the configuration at the time of the call, so channel and controller must
// name the pair whose range the row shall show.
MidiAssignmentRowData MidiAssignmentRows::MakeRow(int32_t inParamId, int32_t inChannel,
                                                  int32_t inController) const
{
    const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(mControllerEditMode);
    MidiAssignmentRowData row;
    row.mParamId = inParamId;
    row.mChannel = inChannel;
    row.mController = inController;
    row.mMinimum = config.GetMidiCCMin(inController, inChannel);
    row.mMaximum = config.GetMidiCCMax(inController, inChannel);
    return row;
}

// Rows come out ordered by channel, then by controller: controller 7 on channel 0 stands before
// controller 1 on channel 1. Edit mode lists just the editable entries.
void MidiAssignmentRows::Rebuild()
{
    const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(mControllerEditMode);
    std::vector<MidiAssignmentRowData> rows;
    for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        for (int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel;
             ++controller)
        {
            if (!config.HasMidiCCEntry(controller, channel))
                continue;
            if (mControllerEditMode && !config.IsMidiCCEditable(controller, channel))
                continue;
            rows.push_back(
                MakeRow(config.GetMidiCCParamId(controller, channel), channel, controller));
        }
    mRows = std::move(rows);
    // Only indices past the new end are dropped. An index that survives keeps its number, though a
    // different assignment may now stand there.
    std::erase_if(mSelection, [this](int32_t inRow)
                  { return inRow < 0 || static_cast<size_t>(inRow) >= mRows.size(); });
    // Queued replacements are keyed by row index of the old table; kept, they would overwrite
    // unrelated rows.
    mPending.clear();
}

// A bad column throws, while a row past the end just gives an empty text, so a caller with an
// outdated row index is harmless.
std::string MidiAssignmentRows::GetCellText(size_t inRow, int inColumn) const
{
    if (inColumn < 0 || inColumn >= kColumnCount)
        THROW_EXCEPTION("Out of bound column index in MidiAssignmentResultList");
    if (inRow >= mRows.size())
        return {};
    const MidiAssignmentRowData& row = mRows[inRow];
    switch (inColumn)
    {
        case 0:
            // Channels are stored from 0 and shown from 1: stored 0 reads "1", stored 15 reads
            // "16". -1 means no channel.
            return row.mChannel == -1 ? "-" : std::to_string(row.mChannel + 1);
        case 1:
            // Text is given only for a row without a controller; an assigned controller yields an
            // empty string here, as do the two range columns.
            return row.mController == -1 ? "-" : std::string();
        case 2:
            return mNames ? mNames(row.mParamId) : std::string();
        default:
            return {};
    }
}

int32_t MidiAssignmentRows::FindRow(int32_t inController, int32_t inChannel) const
{
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mController == inController && mRows[i].mChannel == inChannel)
            return static_cast<int32_t>(i);
    return -1;
}

// The absolute or relative state comes from inRow, but "Change Parameter" depends on the
// selection. A row out of range or without a controller counts as absolute.
MenuModel MidiAssignmentRows::BuildContextMenu(int32_t inRow) const
{
    MenuModel menu;
    bool relative = false;
    if (inRow >= 0 && static_cast<size_t>(inRow) < mRows.size())
    {
        const MidiAssignmentRowData& row = mRows[static_cast<size_t>(inRow)];
        relative = row.mController != -1 && mManager.GetCurrentMidiConfig(mControllerEditMode)
                                                 .IsMidiCCRelative(row.mController, row.mChannel);
    }
    menu.AddItem(kAbsolute, "Absolute", !relative);
    menu.AddItem(kRelative, "Relative", relative);
    menu.AddItem(kDelete, "Delete", false, IsDeletionAllowed());
    // Changing the parameter needs exactly one selected row with both a channel and a controller,
    // because that pair is what gets handed to the new parameter.
    if (mSelection.size() == 1 && mSelection.front() >= 0 &&
        static_cast<size_t>(mSelection.front()) < mRows.size())
    {
        const MidiAssignmentRowData& only = mRows[static_cast<size_t>(mSelection.front())];
        if (only.mChannel != -1 && only.mController != -1)
            menu.AddItem(kChangeParameter, "Change Parameter");
    }
    return menu;
}

// Works on the whole selection, not on the row that was clicked. Other items, "Change Parameter"
// among them, do nothing here.
void MidiAssignmentRows::ApplyContextItem(int32_t inItem)
{
    if (inItem == kAbsolute || inItem == kRelative)
    {
        TLOG("gui", eLogInfo, "Right-Click - Set Absolute/Relative");
        // The loop runs over a copy, so a selection changed during the manager calls cannot
        // invalidate it.
        for (int32_t index : std::vector<int32_t>(mSelection))
        {
            if (index < 0 || static_cast<size_t>(index) >= mRows.size())
                continue;
            const MidiAssignmentRowData row = mRows[static_cast<size_t>(index)];
            if (row.mController != -1)
                mManager.SetMIDICCRelative(inItem == kRelative, row.mController, row.mChannel,
                                           mControllerEditMode);
        }
    }
    else if (inItem == kDelete)
        DeleteSelected();
}

// Returns false if deletion is not allowed or the table is empty. Otherwise returns true, even
// when nothing was selected.
bool MidiAssignmentRows::DeleteSelected()
{
    if (!IsDeletionAllowed() || mRows.empty())
        return false;
    std::vector<int32_t> order = mSelection;
    // Highest index first, so a removal never shifts a row still to be handled: for 1 and 3, row 3
    // goes, then row 1. Duplicates must go too, or the row that moved up into the freed index
    // would be deleted as well.
    std::sort(order.begin(), order.end(), std::greater<>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (int32_t index : order)
    {
        if (index < 0 || static_cast<size_t>(index) >= mRows.size())
            continue;
        const MidiAssignmentRowData row = mRows[static_cast<size_t>(index)];
        mManager.SetMIDICCAssigned(row.mParamId, -1, row.mChannel, false, true);
        RemoveRow(static_cast<size_t>(index));
    }
    mSelection.clear();
    return true;
}

// Expects a valid index. Queued replacements follow their rows: removing row 2 drops the entry for
// 2, turns 5 into 4 and leaves 1. The selection is not touched; callers must clear or shift it
// themselves.
void MidiAssignmentRows::RemoveRow(size_t inRow)
{
    mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(inRow));
    std::map<int32_t, Pending> moved;
    for (const auto& entry : mPending)
    {
        if (entry.first == static_cast<int32_t>(inRow))
            continue;
        moved.emplace(entry.first > static_cast<int32_t>(inRow) ? entry.first - 1 : entry.first,
                      entry.second);
    }
    mPending = std::move(moved);
}

void MidiAssignmentRows::ChangeParameter(int32_t inRow, int32_t inParamId)
{
    if (inRow < 0 || static_cast<size_t>(inRow) >= mRows.size() || inParamId == -1)
        return;
    // A copy, since the row may be overwritten or moved below while its old parameter, channel and
    // controller are still needed for the manager calls.
    const MidiAssignmentRowData row = mRows[static_cast<size_t>(inRow)];
    // Index of another row that already holds the chosen parameter, or -1.
    const int32_t other = [&]
    {
        for (size_t i = 0; i < mRows.size(); ++i)
            if (static_cast<int32_t>(i) != inRow && mRows[i].mParamId == inParamId)
                return static_cast<int32_t>(i);
        return -1;
    }();
    if (other != -1)
    {
        mManager.SetMIDICCAssigned(inParamId, -1, row.mChannel, mControllerEditMode, false);
        RemoveRow(static_cast<size_t>(other));
        std::erase(mSelection, other);
        // RemoveRow leaves the selection alone, so it is shifted here: with row 2 removed, a
        // selection of 1 and 4 becomes 1 and 3.
        for (int32_t& selected : mSelection)
            if (selected > other)
                --selected;
        if (other < inRow)
            --inRow;
    }
    else
        mRows[static_cast<size_t>(inRow)].mParamId = inParamId;
    // The old parameter gives up its assignment before the pair goes to the new one.
    mManager.SetMIDICCAssigned(row.mParamId, -1, row.mChannel, mControllerEditMode, false);
    mManager.SetMIDICCAssigned(inParamId, row.mController, row.mChannel, mControllerEditMode,
                               false);
}

// An unassigned pair gives parameter -1 and the full range 0 to 1, so the result can always be
// passed on to MoveAssignment, which uses only its range.
MidiControllerAssignment MidiAssignmentRows::ReadAssignment(int32_t inController,
                                                            int32_t inChannel) const
{
    if (mControllerEditMode)
    {
        const MidiAssignmentConfig& fallback = mManager.GetCurrentMidiConfig(true);
        MidiControllerAssignment found = fallback.GetMidiCCAssignment(inController, inChannel);
        if (!found.mFound)
        {
            found.mParamId = -1;
            found.mMin = 0.0f;
            found.mMax = 1.0f;
        }
        return found;
    }
    MidiControllerAssignment found = mManager.GetControllerAssignment(inController, inChannel, false);
    if (!found.mFound)
    {
        found.mParamId = -1;
        found.mMin = 0.0f;
        found.mMax = 1.0f;
    }
    return found;
}

// Moves a parameter to another controller and channel pair and carries its range along. The caller
// must read inOld beforehand, because the old assignment is removed here.
void MidiAssignmentRows::MoveAssignment(int32_t inRow, int32_t inController, int32_t inChannel,
                                        int32_t inOldParam, const MidiControllerAssignment& inOld,
                                        int32_t inNewPairParam)
{
    mChangeInProgress = true;
    // The parameter that holds the target pair is released first; -1 means the pair is free.
    if (inNewPairParam != -1)
        mManager.SetMIDICCAssigned(inNewPairParam, -1, -1, mControllerEditMode, false);
    mManager.SetMIDICCAssigned(inOldParam, -1, -1, mControllerEditMode, false);
    mManager.SetMIDICCAssigned(inOldParam, inController, inChannel, mControllerEditMode, true);
    // The range is addressed by controller and channel, so it is set once the new pair is
    // assigned. A row with 0.2 to 0.8 keeps those limits on its new channel.
    mManager.SetMIDICCRange(inOld.mMin, inOld.mMax, inController, inChannel, mControllerEditMode);
    if (inRow >= 0 && static_cast<size_t>(inRow) < mRows.size())
    {
        mRows[static_cast<size_t>(inRow)].mController = inController;
        mRows[static_cast<size_t>(inRow)].mChannel = inChannel;
        mRows[static_cast<size_t>(inRow)].mRemovalPending = false;
    }
    mChangeInProgress = false;
}

// inChannel counts from 0. An unchanged channel, or a row without a controller, sends nothing to
// the manager.
void MidiAssignmentRows::CommitChannel(int32_t inRow, int32_t inChannel)
{
    if (inRow < 0 || static_cast<size_t>(inRow) >= mRows.size() || inChannel < 0 ||
        inChannel >= MidiAssignmentConfig::kNbChannels)
        return;
    const MidiAssignmentRowData row = mRows[static_cast<size_t>(inRow)];
    if (row.mChannel == inChannel || row.mController == -1)
        return;
    const MidiControllerAssignment old = ReadAssignment(row.mController, row.mChannel);
    const MidiControllerAssignment target =
        mManager.GetControllerAssignment(row.mController, inChannel, mControllerEditMode);
    MoveAssignment(inRow, row.mController, inChannel, row.mParamId, old,
                   target.mFound ? target.mParamId : -1);
}

// Returns the controller number the text stands for, even if the row is invalid or nothing
// changes: "200" gives 127, "-5" gives 0, and empty text or text without a leading number gives 0.
int32_t MidiAssignmentRows::CommitControllerText(int32_t inRow, const std::string& inText)
{
    const long number = inText.empty() ? 0 : std::strtol(inText.c_str(), nullptr, 10);
    // Clamped while still a long, so a huge number becomes 127 instead of being cut to an
    // arbitrary value by the narrowing.
    const int32_t controller = static_cast<int32_t>(std::clamp(number, 0L, 127L));
    if (inRow < 0 || static_cast<size_t>(inRow) >= mRows.size())
        return controller;
    const MidiAssignmentRowData row = mRows[static_cast<size_t>(inRow)];
    if (row.mController == controller || row.mChannel == -1)
        return controller;
    const MidiControllerAssignment old = ReadAssignment(row.mController, row.mChannel);
    int32_t pairParam = -1;
    if (mControllerEditMode)
        pairParam = mManager.GetCurrentMidiConfig(true).GetMidiCCParamId(controller, row.mChannel);
    else
    {
        const MidiControllerAssignment found =
            mManager.GetControllerAssignment(controller, row.mChannel, false);
        if (found.mFound)
            pairParam = found.mParamId;
    }
    MoveAssignment(inRow, controller, row.mChannel, row.mParamId, old, pairParam);
    return controller;
}

// Returns the index of an existing row that became the target, or -1 if learning ended, the change
// came from a click on a row, or a placeholder was appended.
int32_t MidiAssignmentRows::OnLearnTargetChanged(int32_t inParamId, bool inRowClickInProgress)
{
    const std::vector<int32_t> previous = mSelection;
    mSelection.clear();
    // Runs backwards so that erasing a row does not skip the next; the loop form also copes with
    // an empty table despite the unsigned index.
    for (size_t i = mRows.size(); i-- > 0;)
        if (mRows[i].IsLearnPlaceholder())
            RemoveRow(i);
    if (inParamId == -1)
        return -1;
    // A multiple selection survives the change of target, a single one is replaced. With 0, 2 and
    // 4 selected and row 2 as the target, the result is 0, 4, 2.
    if (previous.size() >= 2)
        for (int32_t index : previous)
            if (index >= 0 && static_cast<size_t>(index) < mRows.size() &&
                mRows[static_cast<size_t>(index)].mParamId != inParamId)
                mSelection.push_back(index);
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mParamId == inParamId)
        {
            mSelection.push_back(static_cast<int32_t>(i));
            return inRowClickInProgress ? -1 : static_cast<int32_t>(i);
        }
    // No row has this parameter yet, so one without an assignment is appended and selected to show
    // what is being learned.
    MidiAssignmentRowData placeholder;
    placeholder.mParamId = inParamId;
    mRows.push_back(placeholder);
    mSelection.push_back(static_cast<int32_t>(mRows.size() - 1));
    return -1;
}

// Parameter -1 reports that the pair was released. Otherwise the first row with the same parameter
// or the same pair gets a queued replacement; only when none matches is a row added, selected
// alone and its index returned.
int32_t MidiAssignmentRows::OnAssignmentChanged(int32_t inParamId, int32_t inController,
                                                int32_t inChannel)
{
    if (inParamId == -1)
    {
        const int32_t index = FindRow(inController, inChannel);
        if (index == -1)
            return -1;
        std::erase(mSelection, index);
        MidiAssignmentRowData& row = mRows[static_cast<size_t>(index)];
        // The row is blanked, not erased, so other indices stay valid. It keeps its parameter, so
        // a following assignment of that parameter finds this row again.
        row.mChannel = -1;
        row.mController = -1;
        row.mRemovalPending = true;
        return -1;
    }
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mParamId == inParamId ||
            (mRows[i].mController == inController && mRows[i].mChannel == inChannel))
        {
            // One replacement per row: a second change of another row never drops this one.
            mPending[static_cast<int32_t>(i)] = {inParamId, inChannel, inController};
            return -1;
        }
    mRows.push_back(MakeRow(inParamId, inChannel, inController));
    mSelection = {static_cast<int32_t>(mRows.size() - 1)};
    return static_cast<int32_t>(mRows.size() - 1);
}

// Returns true if at least one row was replaced. MakeRow reads the range only now, so range
// changes made since the queuing are included.
bool MidiAssignmentRows::ApplyPendingReplacements()
{
    bool applied = false;
    for (const auto& [index, pending] : mPending)
    {
        if (index < 0 || static_cast<size_t>(index) >= mRows.size())
            continue;
        mRows[static_cast<size_t>(index)] =
            MakeRow(pending.mParamId, pending.mChannel, pending.mController);
        // An existing selection is left alone; if empty, it takes the first replaced row, which is
        // the lowest index as the map is sorted.
        if (mSelection.empty())
            mSelection.push_back(index);
        applied = true;
    }
    mPending.clear();
    return applied;
}

// Updates only the row's copy and does not call the manager, so a reported range is not sent back.
// Returns the row, or -1 if no row shows the pair.
int32_t MidiAssignmentRows::OnRangeChanged(int32_t inController, int32_t inChannel, float inMin,
                                           float inMax)
{
    const int32_t index = FindRow(inController, inChannel);
    if (index == -1)
        return -1;
    mRows[static_cast<size_t>(index)].mMinimum = inMin;
    mRows[static_cast<size_t>(index)].mMaximum = inMax;
    return index;
}

// Outside edit mode, ends learning and removes every row without a controller: learn placeholders
// as well as rows blanked by OnAssignmentChanged.
void MidiAssignmentRows::OnHidden()
{
    if (mControllerEditMode)
        return;
    mManager.SetMidiLearnActive(false);
    mManager.SetMidiLearnTargetParamId(-1, false);
    mSelection.clear();
    for (size_t i = mRows.size(); i-- > 0;)
        if (mRows[i].mController == -1)
            RemoveRow(i);
}

// Learning is switched off only if the row's parameter is already the target and the row is fully
// assigned. A row lacking channel or controller sets the target again instead.
void MidiAssignmentRows::ToggleLearn(int32_t inRow)
{
    if (inRow < 0 || static_cast<size_t>(inRow) >= mRows.size())
        return;
    const MidiAssignmentRowData row = mRows[static_cast<size_t>(inRow)];
    if (mManager.GetMidiLearnTargetParamId() != row.mParamId || row.mChannel == -1 ||
        row.mController == -1)
    {
        mSelection = {inRow};
        mManager.SetMidiLearnTargetParamId(row.mParamId, mControllerEditMode);
    }
    else
    {
        std::erase(mSelection, inRow);
        mManager.SetMidiLearnTargetParamId(-1, mControllerEditMode);
    }
}

// Items count from 1: item 1 is the first id. Item 0, JUCE's result for a menu closed without a
// choice, gives -1.
int32_t MidiParameterChoice::IdOf(int32_t inItem) const
{
    if (inItem < 1 || static_cast<size_t>(inItem) > mIds.size())
        return -1;
    return mIds[static_cast<size_t>(inItem - 1)];
}

MidiParameterChoice BuildMidiParameterChoice(
    const std::vector<int32_t>& inIds, const std::function<MidiParameterInfo(int32_t)>& inInfo)
{
    MidiParameterChoice choice;
    for (int32_t id : inIds)
    {
        const MidiParameterInfo info = inInfo(id);
        if (!info.mAssignable)
            continue;
        choice.mIds.push_back(id);
        // The item number is the list's size after the id was added, so skipped parameters leave
        // no gaps and IdOf finds the id: with ids 10, 11, 12 and 11 not assignable, item 2 is 12.
        choice.mMenu.AddItem(static_cast<int32_t>(choice.mIds.size()),
                             info.mDescriptorName + info.mDisplayName);
    }
    return choice;
}
} // namespace Talvesk::JuceTalveskLib
