#pragma once
// The tutorial editor's desktop window: the toolbar on the top left, the step list below it
// with its New Step / Move Up / Move Down buttons, and the step editor on the right two thirds.
// The window owns the controller; the content window, built after it, is destroyed first.
#include <functional>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/TutoEditor/TELookAndFeel.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorController.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorToolbar.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoStepEditor.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
// One row of the step list: its number and title; a click selects the step, "Remove"
// deletes it.
class TutoStepItem : public juce::ToggleButton, public juce::Button::Listener
{
public:
    static constexpr size_t kTitleLength = 50;

    TutoStepItem(TutoEditorController* inController, int32_t inNumber, const std::string& inTitle,
                 int32_t inStepIndex, bool inSelected);
    ~TutoStepItem() override;

    void resized() override;
    void paint(juce::Graphics& ioGraphics) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void buttonClicked(juce::Button* inButton) override;

    juce::Label& GetNumberLabel() { return mNumberLabel; }
    juce::Label& GetTitleLabel() { return mTitleLabel; }
    juce::TextButton& GetRemoveButton() { return mRemoveButton; }
    int32_t GetStepIndex() const { return mStepIndex; }
    bool IsSelected() const { return mSelected; }
    bool IsHovered() const { return mHovered; }

private:
    TELookAndFeel mLookAndFeel;
    TutoEditorController* mController;
    juce::Label mNumberLabel;
    juce::Label mTitleLabel;
    juce::TextButton mRemoveButton{"Remove"};
    int32_t mStepIndex;
    juce::Colour mBackground = juce::Colour::fromString("FF27272d");
    juce::Colour mSelectedColour = juce::Colour::fromString("FF007491");
    juce::Colour mHoverColour = juce::Colour::fromString("FF47474d");
    bool mHovered = false;
    bool mSelected;
};

class ContentWindow : public juce::Component,
                      public juce::Button::Listener,
                      public TutoCompObserver
{
public:
    explicit ContentWindow(TutoEditorController* inController);
    ~ContentWindow() override;

    void OnTutoChanged() override;
    void resized() override;
    void paint(juce::Graphics& ioGraphics) override;
    void buttonClicked(juce::Button* inButton) override;
    // The step editor, the list and its viewport (the toolbar's prompts hide them).
    void ShowSteps(bool inShow);

    TutoEditorToolbar& GetToolbar() { return mToolbar; }
    TutoStepEditor& GetStepEditor() { return mStepEditor; }
    juce::Component& GetList() { return mList; }
    juce::Viewport& GetViewport() { return mViewport; }
    juce::TextButton& GetNewStepButton() { return mNewStepButton; }
    juce::TextButton& GetMoveUpButton() { return mMoveUpButton; }
    juce::TextButton& GetMoveDownButton() { return mMoveDownButton; }
    TutoStepItem* GetRow(int inIndex) const;
    int GetRowCount() const { return mList.getNumChildComponents(); }

private:
    void DeleteRows();

    TELookAndFeel mLookAndFeel;
    TutoEditorController* mController;
    juce::Colour mBackground = juce::Colour::fromString("FF1b1b20");
    TutoEditorToolbar mToolbar;
    TutoStepEditor mStepEditor;
    juce::Component mList;
    juce::Viewport mViewport;
    juce::TextButton mNewStepButton{"New Step"};
    juce::TextButton mMoveUpButton{"Move Up"};
    juce::TextButton mMoveDownButton{"Move Down"};
    int32_t mStepCount = 0;
};

class TutoEditorWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Tutorial Editor";

    // The controller's arguments; the window is put on the desktop, not shown.
    TutoEditorWindow(IPresetManager& inPresetManager, Tutorials::TutorialAction* inTutoAction,
                     TutoZoneSelection* inZoneSelection, DeclarativeUI::SShared& inShared,
                     bool inDebugMode);
    ~TutoEditorWindow() override;

    void closeButtonPressed() override;
    void SetCloseCallback(std::function<void()> inCallback) { mCloseCallback = std::move(inCallback); }

    TutoEditorController& GetController() { return *mController; }
    ContentWindow& GetContent() { return *mContent; }

private:
    std::function<void()> mCloseCallback;
    std::unique_ptr<TutoEditorController> mController;
    std::unique_ptr<ContentWindow> mContent;
};
} // namespace Talvesk::JuceTalveskLib::TutoEditor
