#pragma once
// The rows of the MIDI assignment list without any widget: one row per assigned control of the
// configuration the list shows (the current one, or in controller edit mode the current
// fallback's editable entries), the selection, learn placeholders, the context menu and every
// edit the list makes. The list widget draws these rows and forwards its events here.
//
// Message thread only.
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
struct MidiAssignmentRowData
{
    int32_t mParamId = -1;
    int32_t mChannel = -1;    // 0-15, -1 none
    int32_t mController = -1; // 0-129, -1 none
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    // The assignment is gone; the row waits for its cells to finish.
    bool mRemovalPending = false;

    bool IsLearnPlaceholder() const { return mController == -1 && !mRemovalPending; }
};

class MidiAssignmentRows
{
public:
    enum ContextItem : int32_t
    {
        kAbsolute = 1,
        kRelative = 2,
        kDelete = 3,
        kChangeParameter = 4,
    };
    static constexpr int kColumnCount = 5;

    // inNames gives a parameter's name for the third column.
    MidiAssignmentRows(IMidiAssignmentManager& ioManager, bool inControllerEditMode,
                       std::function<std::string(int32_t)> inNames);

    bool IsControllerEditMode() const { return mControllerEditMode; }
    bool IsDeletionAllowed() const { return !mControllerEditMode; }

    // Every entry of the shown configuration, channel by channel, controller by controller.
    void Rebuild();
    size_t size() const { return mRows.size(); }
    const std::vector<MidiAssignmentRowData>& GetRows() const { return mRows; }
    // "-" for a missing channel or controller; the controller's own text lives in its cell.
    // Throws CException for a column outside 0..4; empty for a row outside the list.
    std::string GetCellText(size_t inRow, int inColumn) const;

    const std::vector<int32_t>& GetSelection() const { return mSelection; }
    void SetSelection(std::vector<int32_t> inSelection) { mSelection = std::move(inSelection); }
    int32_t FindRow(int32_t inController, int32_t inChannel) const;

    // The right-click menu of inRow (the selection is the rows it acts on).
    MenuModel BuildContextMenu(int32_t inRow) const;
    // Items 1 to 3; item 4 runs through the parameter chooser and ChangeParameter.
    void ApplyContextItem(int32_t inItem);
    // Deletes the selected rows (descending, the host told of each); false when deletion is not
    // allowed here or there are no rows.
    bool DeleteSelected();
    void ChangeParameter(int32_t inRow, int32_t inParamId);
    void CommitChannel(int32_t inRow, int32_t inChannel);
    // Reads a decimal number (empty: 0), clamped to 0..127; answers the controller committed.
    int32_t CommitControllerText(int32_t inRow, const std::string& inText);
    // While a cell commits, the notifications it causes keep its row.
    bool IsChangeInProgress() const { return mChangeInProgress; }

    // Manager notifications (the caller drops those of the other side). Each answers the row
    // to scroll to, -1 for none.
    int32_t OnLearnTargetChanged(int32_t inParamId, bool inRowClickInProgress);
    int32_t OnAssignmentChanged(int32_t inParamId, int32_t inController, int32_t inChannel);
    // The row whose range changed, -1 when none shows that control.
    int32_t OnRangeChanged(int32_t inController, int32_t inChannel, float inMin, float inMax);
    // Applies the recorded row replacements (one per row); answers whether any was applied.
    bool ApplyPendingReplacements();
    size_t GetPendingReplacementCount() const { return mPending.size(); }
    // The plug-in list was hidden: learn ends and the rows without a control go.
    void OnHidden();

    // The learn toggle of a row.
    void ToggleLearn(int32_t inRow);

private:
    struct Pending
    {
        int32_t mParamId;
        int32_t mChannel;
        int32_t mController;
    };

    MidiAssignmentRowData MakeRow(int32_t inParamId, int32_t inChannel, int32_t inController) const;
    // (parameter, minimum, maximum) of a control: directly from the fallback in edit mode,
    // else through the lookup without the controller layout.
    WrapperLib::MidiControllerAssignment ReadAssignment(int32_t inController, int32_t inChannel) const;
    void MoveAssignment(int32_t inRow, int32_t inController, int32_t inChannel, int32_t inOldParam,
                        const WrapperLib::MidiControllerAssignment& inOld,
                        int32_t inNewPairParam);
    void RemoveRow(size_t inRow);

    IMidiAssignmentManager& mManager;
    bool mControllerEditMode;
    std::function<std::string(int32_t)> mNames;
    std::vector<MidiAssignmentRowData> mRows;
    std::vector<int32_t> mSelection;
    std::map<int32_t, Pending> mPending;
    bool mChangeInProgress = false;
};

// The parameters offered by the chooser of "Change Parameter" and of "Midi Assign From List":
// the MIDI-assignable ones of inIds, in order, numbered from 1.
struct MidiParameterChoice
{
    MenuModel mMenu;
    std::vector<int32_t> mIds; // by item number - 1
    // The id of a chosen item, -1 for none.
    int32_t IdOf(int32_t inItem) const;
};
struct MidiParameterInfo
{
    bool mAssignable = false;
    std::string mDescriptorName;
    std::string mDisplayName;
};
MidiParameterChoice BuildMidiParameterChoice(
    const std::vector<int32_t>& inIds, const std::function<MidiParameterInfo(int32_t)>& inInfo);
} // namespace Talvesk::JuceTalveskLib
