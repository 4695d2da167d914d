/*
 * Shows MIDI assignments as rows with a channel cell, a controller cell, the control's name and
 * two range sliders. mRows holds the row data and takes the user's edits; after an edit or a
 * manager callback, the list copies the selection back from mRows and SyncSliders rebuilds the
 * child widgets where needed. mSliders runs parallel to the rows by index, so a change in their
 * number or order has to be followed by SyncSliders. Replaced cells wait in mRetiredCells until
 * the timer clears them, because one of them may still be running its callback.
 */
#include "jucetalvesklib/src/Midi/MidiAssignmentResultList.h"

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

#include <algorithm>
#include <cstdlib>

namespace Talvesk::JuceTalveskLib
{
using Widgets::ResultList;

std::vector<ResultList::Column> MidiAssignmentColumns(bool inHeader)
{
    struct ColumnShape
    {
        float mWidth;
        juce::Justification mList;
        juce::Justification mHeader;
    };
    // The list and its header share these widths, so their columns line up; the shares 0.10, 0.15,
    // 0.35, 0.20 and 0.20 add up to 1. Only the Min and Max columns are justified differently in
    // the two.
    const ColumnShape shapes[] = {
        {0.10f, juce::Justification::centred, juce::Justification::centred},
        {0.15f, juce::Justification::centred, juce::Justification::centred},
        {0.35f, juce::Justification::centredLeft, juce::Justification::centredLeft},
        {0.20f, juce::Justification::centred, juce::Justification::centredLeft},
        {0.20f, juce::Justification::centred, juce::Justification::centredLeft},
    };
    std::vector<ResultList::Column> columns;
    for (const ColumnShape& shape : shapes)
    {
        ResultList::Column column;
        column.mLayout.mProportion = shape.mWidth;
        column.mLayout.mMargin = 0.0f;
        column.mJustification = inHeader ? shape.mHeader : shape.mList;
        columns.push_back(column);
    }
    return columns;
}

MidiAssignmentResultList::MidiAssignmentResultList(const std::string& inName,
                                                   const Widgets::ResultListStyle& inStyle,
                                                   IMidiAssignmentManager& ioManager,
                                                   IPresetManager* inPresets,
                                                   UI::IParameterControllerGenerator* inGenerator,
                                                   const Options& inOptions)
    : ResultList(inName, inStyle, *this, ""), ISmartComponentListener(inName + "_Listener"),
      mManager(ioManager), mPresets(inPresets), mGenerator(inGenerator), mOptions(inOptions),
      mRows(ioManager, inOptions.mControllerEditMode,
            [&ioManager](int32_t inParamId) { return ioManager.GetParamName(inParamId); })
{
    // LayoutChildren and Draw address these columns by index: 0 channel, 1 controller, 2 name, 3
    // minimum, 4 maximum.
    mColumns = MidiAssignmentColumns(false);
    mBlankRowsAfter = 0;
    setWantsKeyboardFocus(true);
    mManager.AddListener(this);
    if (mPresets != nullptr)
        mPresets->AddListener(this);
    // Runs for the list's whole life; each tick frees the retired cells and applies the
    // replacements that wait in mRows.
    startTimer(kReplacementTimer, kReplacementPeriodMs);
}

MidiAssignmentResultList::~MidiAssignmentResultList()
{
    // OnDeleted clears this pointer when the button goes first, so a non-null pointer still has a
    // listener to remove.
    if (mAssignButton != nullptr)
        mAssignButton->RemoveListener(this);
    if (mPresets != nullptr)
        mPresets->RemoveListener(this);
    stopTimer(kReplacementTimer);
    // The cells are silenced before they are destroyed, and all row widgets go while the list's
    // other members still exist.
    RetireCells();
    mSliders.clear();
    mRetiredCells.clear();
    mManager.RemoveListener(this);
}

void MidiAssignmentResultList::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    ResultList::InitAfterAllGUILoaded(ioShared);
    // The button is a separate component found by name, so the search waits until the whole GUI
    // has been loaded.
    mAssignButton =
        &ioShared.GetRequiredComponentAs<Button>(kAssignButtonName, getName().toStdString());
    mAssignButton->AddListener(this);
    LayoutChildren();
    repaint();
    mListChanged();
}

void MidiAssignmentResultList::onSmartComponentClicked(UI::SmartComponent& inComponent,
                                                       const juce::MouseEvent&)
{
    if (&inComponent != mAssignButton)
        return;
    // The chosen parameter becomes the learn target on this list's side, the controller layout in
    // edit mode and the user's configuration otherwise. The rows are not touched here; they change
    // in OnMidiLearnTargetChanged.
    ShowParameterChooser(
        [this](int32_t inParamId)
        { mManager.SetMidiLearnTargetParamId(inParamId, mOptions.mControllerEditMode); });
    // The menu took the mouse: the button loses its hover look.
    mAssignButton->mouseExit(MakeMouseEvent(*mAssignButton));
}

void MidiAssignmentResultList::OnDeleted(UI::SmartComponent& inComponent)
{
    // Without this the destructor would call RemoveListener on a button that no longer exists.
    if (&inComponent == mAssignButton)
        mAssignButton = nullptr;
}

void MidiAssignmentResultList::OnCurrentPresetChanged()
{
    // Only the hover mark is dropped and the layout redone; the rows are not rebuilt here.
    mHoveredRow = -1;
    LayoutChildren();
    repaint();
    mListChanged();
}

std::unique_ptr<UI::SmartComponent> MidiAssignmentResultList::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const rapidxml::xml_node<char>* node = &ioRequest.mNode;
    const rapidxml::xml_node<char>* style = shared.GetStyleNode(node);
    const Widgets::ResultListStyle listStyle =
        Widgets::GetResultListAttributes(node, ioRequest.mTitle, shared);
    const auto required = [&](std::string_view inName)
    { return shared.GetRequiredAttribute(inName, node, style, ioRequest.mTitle); };
    Options options;
    // strtol yields 0 for text that does not begin with a number, which means no margin.
    options.mSliderMargin = static_cast<int32_t>(std::strtol(required("slider-margin").c_str(), nullptr, 10));
    for (const char* colour : {"slider-empty-color", "slider-fill-color", "slider-border-color"})
        GetRequiredColourAttribute(colour, node, style, shared, ioRequest.mTitle);
    required("slider-border-thickness");
    options.mSliderTextColour =
        GetRequiredColourAttribute("slider-text-color", node, style, shared, ioRequest.mTitle);
    required("slider-background-transparency");
    // Without the attribute the list works on the user's configuration, not on the controller
    // layout.
    options.mControllerEditMode = XMLUtils::GetBoolAttributeWithConstants(
        "controller-edit-mode", node, style, false, shared.mDoubleConstants);
    // The builder is passed a second time as the generator that makes the parameter controllers.
    return std::make_unique<MidiAssignmentResultList>(
        ioRequest.mTitle, listStyle, ioRequest.mBuilder.GetMidiAssignmentManager(),
        ioRequest.mBuilder.GetPresetManager(), &ioRequest.mBuilder, options);
}

MidiMinMaxSlider* MidiAssignmentResultList::GetSlider(size_t inRow, int32_t inKind) const
{
    // The test is against mSliders, not mRows, since the two can differ in size between a row
    // change and the next SyncSliders. A valid row without a control also yields null, so callers
    // test the result.
    if (inRow >= mSliders.size())
        return nullptr;
    // Every kind other than kMinimum selects the maximum slider.
    return inKind == MidiMinMaxSlider::kMinimum ? mSliders[inRow].mMinimum.get()
                                               : mSliders[inRow].mMaximum.get();
}

MidiAssignementChannel* MidiAssignmentResultList::GetChannelCell(size_t inRow) const
{
    return inRow < mSliders.size() ? mSliders[inRow].mChannelCell.get() : nullptr;
}

MidiAssignementCC* MidiAssignmentResultList::GetControllerCell(size_t inRow) const
{
    return inRow < mSliders.size() ? mSliders[inRow].mControllerCell.get() : nullptr;
}

void MidiAssignmentResultList::Refresh()
{
    repaint();
}

void MidiAssignmentResultList::RebuildRows()
{
    mRows.Rebuild();
    // mRows decides the selection after a rebuild; mSelection is the copy that drawing and mouse
    // handling read.
    mSelection = mRows.GetSelection();
    SyncSliders();
}

void MidiAssignmentResultList::SyncSliders()
{
    // Sliders and cells are rebuilt from the rows: a row that lost its control keeps none.
    RetireCells();
    // RetireCells has already moved the cells out, so this destroys only the sliders and their
    // parameter controllers.
    mSliders.clear();
    // Rows without a control get an entry too, so index i means the same row in mSliders and in
    // mRows.
    mSliders.resize(mRows.size());
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        const MidiAssignmentRowData& row = mRows.GetRows()[i];
        // A row lacking its controller or channel has no range to edit; its entry stays empty and
        // the getters return null for it.
        if (row.mController == -1 || row.mChannel == -1)
            continue;
        RowSliders& sliders = mSliders[i];
        // The entry owns this controller and both sliders receive a plain pointer to it, so it is
        // made before them. Without a generator they receive null.
        if (mGenerator != nullptr)
            sliders.mController.reset(mGenerator->CreateController(row.mParamId, this, nullptr));
        const std::string id = std::to_string(row.mParamId);
        sliders.mMinimum = std::make_unique<MidiMinMaxSlider>(
            "Param_" + id + "_Min_Slider", mManager, sliders.mController.get(), row.mController,
            row.mChannel, MidiMinMaxSlider::kMinimum, mOptions.mControllerEditMode);
        sliders.mMaximum = std::make_unique<MidiMinMaxSlider>(
            "Param_" + id + "_Max_Slider", mManager, sliders.mController.get(), row.mController,
            row.mChannel, MidiMinMaxSlider::kMaximum, mOptions.mControllerEditMode);
        for (MidiMinMaxSlider* slider : {sliders.mMinimum.get(), sliders.mMaximum.get()})
        {
            slider->SetColour(0x00000000u);
            slider->SetLabelColour(mOptions.mSliderTextColour);
            slider->setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
            addAndMakeVisible(*slider);
        }
        AddCells(i);
    }
    // The new children have no bounds until this call places them.
    LayoutChildren();
    repaint();
}

void MidiAssignmentResultList::AddCells(size_t inRow)
{
    const MidiAssignmentRowData& row = mRows.GetRows()[inRow];
    const std::string id = std::to_string(row.mParamId);
    // The callbacks keep the row's index, not its parameter, and stay correct because SyncSliders
    // replaces the cells along with the rows.
    const auto index = static_cast<int32_t>(inRow);
    // In controller edit mode the cells still show their values but accept no input.
    const bool editable = !mOptions.mControllerEditMode;
    RowSliders& cells = mSliders[inRow];
    // Each commit leaves new cells for the rows as they are then.
    cells.mChannelCell = std::make_unique<MidiAssignementChannel>(
        "Channel_Selector_" + id,
        [this, index](int32_t inChannel)
        {
            // SyncSliders below retires the very cell that is calling. The cell object lives on in
            // mRetiredCells, and the running function is the local copy the cell made before the
            // call.
            mRows.CommitChannel(index, inChannel);
            mSelection = mRows.GetSelection();
            SyncSliders();
        });
    cells.mChannelCell->setEnabled(editable);
    addAndMakeVisible(*cells.mChannelCell);
    cells.mControllerCell = std::make_unique<MidiAssignementCC>(
        "CC_Selector_" + id, row.mController, editable,
        [this, index](const std::string& inText)
        {
            // The new cell is built from the row's controller number, so it shows what mRows holds
            // after the commit, not the typed text.
            mRows.CommitControllerText(index, inText);
            mSelection = mRows.GetSelection();
            SyncSliders();
        });
    cells.mControllerCell->setEnabled(editable);
    addAndMakeVisible(*cells.mControllerCell);
}

void MidiAssignmentResultList::RetireCells()
{
    for (RowSliders& row : mSliders)
    {
        if (row.mChannelCell != nullptr)
        {
            // Retired before it is hidden: hiding a focused component can take its focus away, and
            // a cell that still had its callback would then commit.
            row.mChannelCell->Retire();
            row.mChannelCell->setVisible(false);
            // Ownership moves to the retired list, so the cell outlives the clearing of mSliders
            // that follows in SyncSliders.
            mRetiredCells.push_back(std::move(row.mChannelCell));
        }
        if (row.mControllerCell != nullptr)
        {
            // The same order matters more here, because this cell commits when its editor loses
            // the focus.
            row.mControllerCell->Retire();
            row.mControllerCell->setVisible(false);
            mRetiredCells.push_back(std::move(row.mControllerCell));
        }
    }
}

void MidiAssignmentResultList::LayoutChildren()
{
    const int32_t height = RowHeight();
    // An empty list stays one row high, and the row height counts as at least 1: 12 rows of 20
    // pixels give 240, no rows give 20.
    setSize(getWidth(), std::max<int32_t>(1, static_cast<int32_t>(mRows.size())) * std::max(height, 1));
    // Runs after the new size is set and before the column positions are read below.
    Relayout();
    if (mColumns.size() < 5)
        return;
    for (size_t i = 0; i < mSliders.size(); ++i)
    {
        const int32_t y = static_cast<int32_t>(i) * height;
        for (int32_t kind : {MidiMinMaxSlider::kMinimum, MidiMinMaxSlider::kMaximum})
        {
            MidiMinMaxSlider* slider = GetSlider(i, kind);
            if (slider == nullptr)
                continue;
            const Widgets::ResultListColumn& column = mColumns[kind == MidiMinMaxSlider::kMinimum ? 3 : 4].mLayout;
            // The margin is taken off both sides: a column at 300 that is 100 wide, with a margin
            // of 5, gives a slider at 305 that is 90 wide. The height is one pixel short, which
            // leaves a gap between rows.
            slider->setBounds(column.mX + mOptions.mSliderMargin, y,
                              column.mWidth - 2 * mOptions.mSliderMargin, height - 1);
            // The integer division rounds down, so a row height of 25 gives a font height of 12.
            slider->SetFontHeight(static_cast<float>(height / 2));
        }
        const Widgets::ResultListColumn& channelColumn = mColumns[0].mLayout;
        if (MidiAssignementChannel* channel = GetChannelCell(i))
            channel->setBounds(channelColumn.mX, y, channelColumn.mWidth, height - 1);
        const Widgets::ResultListColumn& controllerColumn = mColumns[1].mLayout;
        if (MidiAssignementCC* controller = GetControllerCell(i))
        {
            controller->setBounds(controllerColumn.mX, y, controllerColumn.mWidth, height);
            juce::TextEditor& editor = controller->GetEditor();
            editor.setBounds(controller->getLocalBounds());
            // A style without a positive font size falls back to 12. setFont only affects text
            // inserted later, so the next line applies the font to the number already shown.
            editor.setFont(juce::Font(mStyle.mFontSize > 0.0f ? mStyle.mFontSize : 12.0f));
            editor.applyFontToAllText(editor.getFont());
            editor.setJustification(juce::Justification::centred);
            editor.setColour(juce::TextEditor::textColourId, GetRowTextColour(static_cast<int32_t>(i)));
            // Text already in the editor keeps its old colour until this call recolours it.
            editor.applyColourToAllText(GetRowTextColour(static_cast<int32_t>(i)));
            editor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x16FFFFFFu));
            controller->setMouseCursor(mOptions.mControllerEditMode ? juce::MouseCursor::NormalCursor
                                                                    : juce::MouseCursor::IBeamCursor);
        }
    }
}

void MidiAssignmentResultList::OnMidiConfigChanged()
{
    RebuildRows();
}

void MidiAssignmentResultList::OnFallbackMidiConfigChanged()
{
    // A change of the user's configuration rebuilds the rows in both modes, but a change of the
    // controller layout matters only to a list that edits it.
    if (mOptions.mControllerEditMode)
        RebuildRows();
}

void MidiAssignmentResultList::OnMidiLearnTargetChanged(int32_t inParamId, bool inFallback)
{
    // The flag says which of the two configurations the event belongs to; a list showing the other
    // one ignores it. The assignment and range handlers begin with the same test.
    if (inFallback != mOptions.mControllerEditMode)
        return;
    // The rows are told whether the change arose from a click on this list, which mouseUp marks
    // with mRowClickInProgress.
    const int32_t scroll = mRows.OnLearnTargetChanged(inParamId, mRowClickInProgress);
    mSelection = mRows.GetSelection();
    SyncSliders();
    // Scrolling comes after SyncSliders, which has by then given the list its new height; a
    // negative value means no scrolling.
    if (scroll >= 0)
        ScrollToRow(scroll);
}

void MidiAssignmentResultList::OnMidiAssignmentChanged(int32_t inParamId, int32_t inController,
                                                       int32_t inChannel, float, float,
                                                       bool inFallback)
{
    if (inFallback != mOptions.mControllerEditMode)
        return;
    // The row count is taken before the update so that an added or removed row can be noticed
    // afterwards.
    const size_t before = mRows.size();
    const int32_t scroll = mRows.OnAssignmentChanged(inParamId, inController, inChannel);
    mSelection = mRows.GetSelection();
    // Child widgets are rebuilt when the number of rows changed or when the parameter is -1; in
    // other cases the present ones stay and the list is only repainted.
    if (mRows.size() != before || inParamId == -1)
        SyncSliders();
    if (scroll >= 0)
        ScrollToRow(scroll);
    repaint();
}

void MidiAssignmentResultList::OnMidiRangeChanged(int32_t inController, int32_t inChannel,
                                                  float inMin, float inMax, bool inFallback)
{
    if (inFallback != mOptions.mControllerEditMode)
        return;
    const int32_t row = mRows.OnRangeChanged(inController, inChannel, inMin, inMax);
    // A negative index means no row takes this change, so there is no slider to update.
    if (row < 0)
        return;
    // The other slider of the row follows when it moved noticeably.
    if (MidiMinMaxSlider* minimum = GetSlider(static_cast<size_t>(row), MidiMinMaxSlider::kMinimum))
        if (std::abs(minimum->GetValue() - inMin) > 0.01f)
            minimum->RefreshFromModel();
    // A slider already within 0.01 of the new value, such as the one being dragged, is left alone:
    // 0.50 stays when 0.505 arrives and is refreshed when 0.52 does.
    if (MidiMinMaxSlider* maximum = GetSlider(static_cast<size_t>(row), MidiMinMaxSlider::kMaximum))
        if (std::abs(maximum->GetValue() - inMax) > 0.01f)
            maximum->RefreshFromModel();
    repaint();
}

void MidiAssignmentResultList::ApplyPendingReplacements()
{
    // The timer calls this on every tick, so the widgets are rebuilt only when a replacement was
    // really applied.
    if (!mRows.ApplyPendingReplacements())
        return;
    mSelection = mRows.GetSelection();
    SyncSliders();
}

void MidiAssignmentResultList::timerCallback(int inTimerId)
{
    if (inTimerId != kReplacementTimer)
        return;
    // No cell is reporting now: the replaced ones can go.
    mRetiredCells.clear();
    // Comes after the clearing because it can retire cells of its own; those wait for the next
    // tick.
    ApplyPendingReplacements();
}

void MidiAssignmentResultList::OnSelectionChanged(const std::vector<int32_t>& inSelection)
{
    // mRows needs the selection for deleting and for the context menu, and gets it before the base
    // class handles the change.
    mRows.SetSelection(inSelection);
    ResultList::OnSelectionChanged(inSelection);
}

void MidiAssignmentResultList::Draw(juce::Graphics& ioGraphics)
{
    // Calls SmartComponent's Draw directly, passing over ResultList's, because the rows are
    // painted below.
    UI::SmartComponent::Draw(ioGraphics);
    const int32_t height = RowHeight();
    if (height <= 0 || mColumns.size() < 5)
        return;
    // The style's font at the list's scale, as the other lists draw their rows.
    ioGraphics.setFont(Widgets::ResultListFont(mStyle.mFont, FontPixels()));
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        const auto row = static_cast<int32_t>(i);
        const juce::Rectangle<int> area(0, row * height, getWidth(), height);
        const bool selected = std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end();
        // Selection wins over hover when a row is both.
        if (selected || row == mHoveredRow)
        {
            ioGraphics.setColour(selected ? mStyle.mActiveBackgroundColour
                                          : mStyle.mHoverBackgroundColour);
            ioGraphics.fillRect(area);
        }
        ioGraphics.setColour(GetRowTextColour(row));
        const MidiAssignmentRowData& data = mRows.GetRows()[i];
        // Only the first three columns are painted as text; the Min and Max columns belong to the
        // slider children.
        for (int column = 0; column < 3; ++column)
        {
            std::string text = mRows.GetCellText(i, column);
            // The controller number, where no cell shows it.
            if (column == 1 && text.empty())
            {
                if (GetControllerCell(i) != nullptr)
                    continue;
                text = std::to_string(data.mController);
            }
            const Widgets::ResultListColumn& layout = mColumns[static_cast<size_t>(column)].mLayout;
            // The text is decoded as UTF-8 explicitly, since juce::String's plain constructor
            // expects ASCII and would spoil accented names.
            ioGraphics.drawText(juce::String::fromUTF8(text.c_str()),
                                juce::Rectangle<int>(layout.mInnerX, area.getY(), layout.mInnerWidth,
                                                     height),
                                mColumns[static_cast<size_t>(column)].mJustification, true);
        }
    }
}

void MidiAssignmentResultList::mouseUp(const juce::MouseEvent& inEvent)
{
    const int32_t row = GetRowAt(inEvent.getPosition().getY());
    // A right click on a selected row keeps the whole selection for the menu.
    const bool keep = inEvent.mods.isPopupMenu() &&
                      std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end();
    const bool disabled = mSelectionDisabled;
    // The flag keeps the base handler from changing the selection during this one click; its
    // former value is put back afterwards, so a list that was already locked stays locked.
    mSelectionDisabled = disabled || keep;
    // Set only around the base handler, so a learn target change that arrives during the call is
    // recognised as coming from a click.
    mRowClickInProgress = true;
    ResultList::mouseUp(inEvent);
    mRowClickInProgress = false;
    mSelectionDisabled = disabled;
    // Everything below is for a right click on a row; a negative row means the click hit none.
    if (!inEvent.mods.isPopupMenu() || row < 0)
        return;
    // Built after the base handler has run, so the menu reflects the selection the click has just
    // made.
    MenuModel menu = mRows.BuildContextMenu(row);
    // This is null for a row that has no sliders.
    menu.mTarget = GetSlider(static_cast<size_t>(row), MidiMinMaxSlider::kMinimum);
    // The choice arrives through the callback, and ApplyContextChoice receives the row that was
    // clicked, not the current selection.
    ModalUi::ShowMenu(menu, *this, [this, row](int32_t inItem) { ApplyContextChoice(row, inItem); });
}

void MidiAssignmentResultList::ApplyContextChoice(int32_t inRow, int32_t inItem)
{
    if (inItem == MidiAssignmentRows::kChangeParameter)
    {
        // This item only opens a second menu; the row changes when a parameter is picked there,
        // and dismissing it leaves the row alone.
        ShowParameterChooser([this, inRow](int32_t inParamId)
                             {
                                 mRows.ChangeParameter(inRow, inParamId);
                                 SyncSliders();
                             });
        return;
    }
    // Item 0 is what a menu reports when it is closed without a choice.
    if (inItem == 0)
        return;
    // The other items need no row index, since mRows works out what they apply to. The selection
    // is read back because the item may have changed it.
    mRows.ApplyContextItem(inItem);
    mSelection = mRows.GetSelection();
    SyncSliders();
}

void MidiAssignmentResultList::ShowParameterChooser(std::function<void(int32_t)> inChosen)
{
    std::vector<int32_t> ids;
    // Without a preset manager there are no ids to offer.
    if (mPresets != nullptr)
        for (uint32_t id : mPresets->GetParamIdsOfPart(0))
            ids.push_back(static_cast<int32_t>(id));
    // The lambda is asked about a parameter id and answers with its names and whether it can be
    // assigned.
    const MidiParameterChoice choice = BuildMidiParameterChoice(
        ids,
        [this](int32_t inId)
        {
            MidiParameterInfo info;
            // The untouched default info is the answer when there is no generator, and likewise
            // when it makes no controller for the id.
            if (mGenerator == nullptr)
                return info;
            // This controller exists only for the questions below and is destroyed when the lambda
            // returns.
            std::unique_ptr<UI::IParameterController> controller(
                mGenerator->CreateController(inId, this, nullptr));
            if (controller == nullptr)
                return info;
            info.mAssignable = controller->IsMidiAssignable();
            info.mDescriptorName = controller->GetName();
            info.mDisplayName = controller->GetSecondName();
            return info;
        });
    // The callback owns copies of the choice and of the action, so it does not depend on this
    // function's locals when the item arrives.
    ModalUi::ShowMenu(choice.mMenu, *this,
                      [choice, chosen = std::move(inChosen)](int32_t inItem)
                      {
                          // Turns the menu item back into a parameter id; -1 stands for no
                          // parameter and ends the matter without a call.
                          const int32_t id = choice.IdOf(inItem);
                          if (id != -1)
                              chosen(id);
                      });
}

bool MidiAssignmentResultList::keyPressed(const juce::KeyPress& inKey)
{
    if ((inKey.getKeyCode() == 'A' || inKey.getKeyCode() == 'a') &&
        inKey.getModifiers().isCtrlDown())
    {
        std::vector<int32_t> all;
        for (size_t i = 0; i < mRows.size(); ++i)
            all.push_back(static_cast<int32_t>(i));
        // Ctrl+A works as a switch, judged by size: with 3 of 5 rows selected it selects all five,
        // with 5 of 5 it clears the selection.
        mSelection = mSelection.size() == all.size() ? std::vector<int32_t>() : all;
        // mSelection was set directly here, so mRows has to be told as well, or a following delete
        // would act on the old selection.
        mRows.SetSelection(mSelection);
        repaint();
        return true;
    }
    if (inKey.isKeyCode(juce::KeyPress::backspaceKey) || inKey.isKeyCode(juce::KeyPress::deleteKey))
    {
        // The key counts as handled even when deletion is not allowed, so it does not travel on to
        // a parent component.
        if (!mRows.IsDeletionAllowed())
            return true;
        // Nothing was deleted, so the key is reported as unused and may be handled elsewhere.
        if (!mRows.DeleteSelected())
            return false;
        // The old indexes no longer match the remaining rows, so they are dropped before the
        // widgets are rebuilt.
        mSelection.clear();
        SyncSliders();
        return true;
    }
    if (inKey.isKeyCode(juce::KeyPress::escapeKey))
    {
        // Unlike the keys above, Escape does not return here: after clearing the selection it
        // still goes to the base class.
        mSelection.clear();
        mRows.SetSelection({});
        repaint();
    }
    return ResultList::keyPressed(inKey);
}

void MidiAssignmentResultList::ShowingChanged(bool inShowing)
{
    ResultList::ShowingChanged(inShowing);
    // In controller edit mode the rows, selection and widgets are left as they are while the list
    // is hidden.
    if (inShowing || mOptions.mControllerEditMode)
        return;
    // mRows may change its rows here, so the selection and hover indexes are dropped and the
    // widgets rebuilt to match.
    mRows.OnHidden();
    mSelection.clear();
    mHoveredRow = -1;
    SyncSliders();
}

MidiAssignmentResultListHeader::MidiAssignmentResultListHeader(const std::string& inName,
                                                               const Widgets::ResultListStyle& inStyle)
    : ResultList(inName, inStyle, *this, "")
{
    // The same widths as the list's, with the header's own justification.
    mColumns = MidiAssignmentColumns(true);
    mBlankRowsAfter = 0;
}

std::unique_ptr<UI::SmartComponent> MidiAssignmentResultListHeader::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Widgets::ResultListStyle style =
        Widgets::GetResultListAttributes(&ioRequest.mNode, ioRequest.mTitle, shared);
    return std::make_unique<MidiAssignmentResultListHeader>(ioRequest.mTitle, style);
}

void MidiAssignmentResultListHeader::Draw(juce::Graphics& ioGraphics)
{
    UI::SmartComponent::Draw(ioGraphics);
    static const char* const kTitles[] = {"Ch", "CC", "Control", "Min", "Max"};
    // The style's font at the list's scale, as the other lists draw their rows.
    ioGraphics.setFont(Widgets::ResultListFont(mStyle.mFont, FontPixels()));
    // Row -1 matches no row, so the titles get neither a selected nor a hovered row's colour.
    ioGraphics.setColour(GetRowTextColour(-1));
    // Bounded by the columns as well as by the five titles, so neither is read past its end.
    for (size_t i = 0; i < mColumns.size() && i < 5; ++i)
        ioGraphics.drawText(kTitles[i],
                            juce::Rectangle<int>(mColumns[i].mLayout.mInnerX, 0,
                                                 mColumns[i].mLayout.mInnerWidth, getHeight()),
                            mColumns[i].mJustification, true);
}

bool RegisterMidiAssignmentListWidgets()
{
    // The list and its header are registered in one batch and share a single result.
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"midiassignmentresultlist", {}, 0, &MidiAssignmentResultList::Create});
    batch.Widget(
        {"midiassignmentresultlistheader", {}, 0, &MidiAssignmentResultListHeader::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
