#pragma once
// The table of the MIDI settings panel: one row per assigned control of the current MIDI
// configuration (or, in controller edit mode, of the connected controller's layout), with the
// channel, the controller, the parameter and the range sliders. The rows and every edit live in
// MidiAssignmentRows; this widget draws them, shows the menus and follows the manager. The
// shared button "Midi Assign From List" starts MIDI learn for a parameter chosen from a menu.
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/Midi/MidiAssignmentCells.h"
#include "jucetalvesklib/src/Midi/MidiAssignmentRows.h"
#include "jucetalvesklib/src/Midi/MidiMinMaxSlider.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/ResultList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
class IParameterControllerGenerator;
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

namespace Talvesk::JuceTalveskLib
{
class Button;

// The five columns: "Ch", "CC", "Control", "Min", "Max" (width 0.10, 0.15, 0.35, 0.20, 0.20).
std::vector<Widgets::ResultList::Column> MidiAssignmentColumns(bool inHeader);

class MidiAssignmentResultList : public Widgets::ResultList,
                                 public Widgets::ISRows,
                                 public WrapperLib::MidiConfigManager::IListener,
                                 public UI::ISmartComponentListener,
                                 public IPresetManager::IListener,
                                 private juce::MultiTimer
{
public:
    static constexpr const char* kAssignButtonName = "Midi Assign From List";

    struct Options
    {
        int32_t mSliderMargin = 0;
        juce::Colour mSliderTextColour{juce::Colours::white};
        bool mControllerEditMode = false;
    };
    static constexpr int kReplacementTimer = 2;
    static constexpr int kReplacementPeriodMs = 50;

    MidiAssignmentResultList(const std::string& inName, const Widgets::ResultListStyle& inStyle,
                             IMidiAssignmentManager& ioManager, IPresetManager* inPresets,
                             UI::IParameterControllerGenerator* inGenerator, const Options& inOptions);
    ~MidiAssignmentResultList() override;

    // "midiassignmentresultlist": the result-list attributes, the required "slider-margin",
    // "slider-empty-color", "slider-fill-color", "slider-border-color",
    // "slider-border-thickness", "slider-text-color", "slider-background-transparency" and the
    // optional "controller-edit-mode".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    MidiAssignmentRows& GetRows() { return mRows; }
    // The sliders of a row, null for a row without them.
    MidiMinMaxSlider* GetSlider(size_t inRow, int32_t inKind) const;
    // The channel and controller cells of a row, null for a row without them.
    MidiAssignementChannel* GetChannelCell(size_t inRow) const;
    MidiAssignementCC* GetControllerCell(size_t inRow) const;

    // ISRows.
    size_t size() const override { return mRows.size(); }
    std::string GetRowText(size_t inRow) const override { return mRows.GetCellText(inRow, 2); }
    void Refresh() override;

    // The manager's notifications.
    void OnMidiConfigChanged() override;
    void OnFallbackMidiConfigChanged() override;
    void OnMidiLearnTargetChanged(int32_t inParamId, bool inFallback) override;
    void OnMidiAssignmentChanged(int32_t inParamId, int32_t inController, int32_t inChannel,
                                 float inMin, float inMax, bool inFallback) override;
    void OnMidiRangeChanged(int32_t inController, int32_t inChannel, float inMin, float inMax,
                            bool inFallback) override;

    // Once the whole GUI is built: the shared "Midi Assign From List" (a missing or wrongly
    // typed one stops the build), followed; the list laid out and "ListChanged".
    void InitAfterAllGUILoaded(UI::SShared& ioShared) override;
    // The button's click: the parameter chosen from the menu becomes the learn target.
    void onSmartComponentClicked(UI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnDeleted(UI::SmartComponent& inComponent) override;
    Button* GetAssignButton() const { return mAssignButton; }
    // The preset manager: another current preset lays the list out again, "ListChanged".
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override;

    void OnSelectionChanged(const std::vector<int32_t>& inSelection) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void ShowingChanged(bool inShowing) override;
    void LayoutChildren() override;

    // The context menu's choice for the row (the parameter chooser for "Change Parameter").
    void ApplyContextChoice(int32_t inRow, int32_t inItem);
    // Timer 2: the pending row replacements.
    void ApplyPendingReplacements();

private:
    void timerCallback(int inTimerId) override;
    void RebuildRows();
    void SyncSliders();
    void AddCells(size_t inRow);
    // Cells replaced while one of them may still be reporting a commit; freed by the next
    // period of timer 2.
    void RetireCells();
    void ShowParameterChooser(std::function<void(int32_t)> inChosen);

    IMidiAssignmentManager& mManager;
    IPresetManager* mPresets;
    Button* mAssignButton = nullptr;
    UI::IParameterControllerGenerator* mGenerator;
    Options mOptions;
    MidiAssignmentRows mRows;
    struct RowSliders
    {
        std::unique_ptr<UI::IParameterController> mController;
        std::unique_ptr<MidiMinMaxSlider> mMinimum;
        std::unique_ptr<MidiMinMaxSlider> mMaximum;
        std::unique_ptr<MidiAssignementChannel> mChannelCell;
        std::unique_ptr<MidiAssignementCC> mControllerCell;
    };
    std::vector<RowSliders> mSliders;
    std::vector<std::unique_ptr<juce::Component>> mRetiredCells;
    bool mRowClickInProgress = false;
};

// The header row over the list: the five column titles.
class MidiAssignmentResultListHeader : public Widgets::ResultList, public Widgets::ISRows
{
public:
    MidiAssignmentResultListHeader(const std::string& inName, const Widgets::ResultListStyle& inStyle);
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    size_t size() const override { return 1; }
    std::string GetRowText(size_t) const override { return {}; }
    void Refresh() override { repaint(); }
    void Draw(juce::Graphics& ioGraphics) override;
};

// Registers "midiassignmentresultlist", "midiassignmentresultlistheader" with the widget factory;
// false when it was refused (logged).
bool RegisterMidiAssignmentListWidgets();
} // namespace Talvesk::JuceTalveskLib
