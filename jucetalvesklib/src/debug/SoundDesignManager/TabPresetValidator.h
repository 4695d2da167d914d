#pragma once
// The Validation tab: the last validation's issues in two frames, "Errors " and "Warnings ",
// one collapsible group per issue code and one line per issue. A line opens its preset on a
// double click and fixes its issue with "Fix"; a group fixes all of its issues with "Fix All".
// Both are offered for codes up to 16 in sound-design mode only. The tab rebuilds itself from
// the controller's reports whenever a task ends while it is the current tab.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/SDLookAndFeel.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
class GroupPresetToValidate;
class TabPresetValidator;

class CustomLabelListener : public juce::Label
{
public:
    CustomLabelListener(GroupPresetToValidate& inGroup, int inRow, std::string inPath);
    void SetRow(int inRow, std::string inPath);
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;

private:
    GroupPresetToValidate& mGroup;
    int mRow = 0;
    std::string mPath;
};

class LinePresetToValidate : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int kFixWidth = 30;

    LinePresetToValidate(const ValidationIssue& inIssue, GroupPresetToValidate& inGroup,
                         bool inFixable, int inRow);
    ~LinePresetToValidate() override;
    void Update(const ValidationIssue& inIssue, int inRow);
    void resized() override;
    void buttonClicked(juce::Button* inButton) override;

    CustomLabelListener& GetLabel() { return mLabel; }
    juce::TextButton* GetFixButton() { return mFix.get(); }

private:
    ValidationIssue mIssue;
    GroupPresetToValidate& mGroup;
    SDLookAndFeel mLook;
    CustomLabelListener mLabel;
    std::unique_ptr<juce::TextButton> mFix;
};

class GroupPresetToValidate : public juce::Component,
                              public juce::ListBoxModel,
                              public juce::Button::Listener
{
public:
    static constexpr int kFixAllWidth = 40;
    static constexpr int kTitleHeight = 20;
    static constexpr int kBottomMargin = 5;
    static constexpr int kRowHeight = 25;
    static constexpr int kIndent = 12;

    GroupPresetToValidate(int32_t inCode, std::vector<ValidationIssue> inIssues,
                          bool inFixCandidate, SoundDesignerModeController& inController,
                          int inWidth, int inHeight, TabPresetValidator& inTab);
    ~GroupPresetToValidate() override;

    int getNumRows() override { return static_cast<int>(mIssues.size()); }
    void paintListBoxItem(int inRow, juce::Graphics& ioGraphics, int inWidth, int inHeight,
                          bool inSelected) override;
    juce::Component* refreshComponentForRow(int inRow, bool inSelected,
                                            juce::Component* ioExisting) override;
    void resized() override;
    void buttonClicked(juce::Button* inButton) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;

    void SetRelayout(std::function<void()> inRelayout) { mRelayout = std::move(inRelayout); }
    void Deselect() { mList.deselectAllRows(); }

    int32_t GetCode() const { return mCode; }
    bool IsFixable() const { return mFixable; }
    const std::vector<ValidationIssue>& GetIssues() const { return mIssues; }
    juce::ListBox& GetList() { return mList; }
    juce::ToggleButton& GetToggle() { return mToggle; }
    juce::TextButton* GetFixAllButton() { return mFixAll.get(); }
    juce::Label& GetTitle() { return mTitle; }
    const std::string& GetHelpText() const { return mHelp; }
    SoundDesignerModeController& GetController() { return mController; }
    TabPresetValidator& GetTab() { return mTab; }

private:
    TabPresetValidator& mTab;
    bool mFixable = false;
    SoundDesignerModeController& mController;
    int32_t mCode = 0;
    std::vector<ValidationIssue> mIssues;
    SDLookAndFeel mLook;
    juce::ListBox mList;
    juce::ToggleButton mToggle;
    std::unique_ptr<juce::TextButton> mFixAll;
    juce::Label mTitle;
    std::string mHelp;
    int mExpandedHeight = 0;
    std::function<void()> mRelayout;
};

// One severity's groups, stacked.
class PresetValidatorContainer : public juce::Component
{
public:
    std::vector<std::unique_ptr<GroupPresetToValidate>>& GetGroups() { return mGroups; }

private:
    std::vector<std::unique_ptr<GroupPresetToValidate>> mGroups;
};

class TabPresetValidator : public juce::Component,
                           public juce::Button::Listener,
                           public ObserverSoundDesigner
{
public:
    static constexpr juce::uint32 kBackground = 0xFF27272D;

    // inDisplayWidth: the main display's usable width; a tab at least half as wide shows the
    // two frames side by side.
    TabPresetValidator(SoundDesignerModeController& inController, int inWidth, int inHeight,
                       int inDisplayWidth);
    ~TabPresetValidator() override;

    void OnTaskEnded(const int32_t& inCurrentTab) override;
    void paint(juce::Graphics& ioGraphics) override;
    void resized() override;
    void buttonClicked(juce::Button* inButton) override;
    // Only one group holds a selection.
    void DeselectOtherGroups(const GroupPresetToValidate& inGroup);

    PresetValidatorContainer& GetErrors() { return mErrors; }
    PresetValidatorContainer& GetWarnings() { return mWarnings; }
    juce::GroupComponent& GetErrorsFrame() { return mErrorsFrame; }
    juce::GroupComponent& GetWarningsFrame() { return mWarningsFrame; }
    juce::Viewport& GetErrorsView() { return mErrorsView; }
    juce::Viewport& GetWarningsView() { return mWarningsView; }
    juce::TextButton& GetExportButton() { return mExport; }
    // The issues as CSV into the file the save chooser gives.
    void ExportResultsToCsv();

private:
    void BuildGroups(PresetValidatorContainer& ioContainer, const IssueReport& inReport);
    void Rebuild();

    SDLookAndFeel mLook;
    juce::GroupComponent mWarningsFrame{"Warnings ", "Warnings "};
    juce::GroupComponent mErrorsFrame{"Errors ", "Errors "};
    juce::Viewport mWarningsView;
    juce::Viewport mErrorsView;
    PresetValidatorContainer mWarnings;
    PresetValidatorContainer mErrors;
    juce::TextButton mExport{"Export"};
    SoundDesignerModeController& mController;
    int mInitialWidth = 0;
    int mInitialHeight = 0;
    int mDisplayWidth = 0;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
