#pragma once
// The panels of the debug tool that edit the component picked with Alt-click: a labelled text
// row, their common base that follows one component, the mover (name and bounds, drag and
// nudge with Shift) and the parameter editor (the bound parameter, its value and a display
// name kept per parameter). Also the title label and tool button the debug panels share.
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
}

namespace Talvesk::JuceTalveskLib::Debug
{
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SmartComponent;

// The label in "popupmenu-text", left-justified, 16 points, a visible child of the parent.
void SetupTitleLabel(SmartComponent& ioLabel, SmartComponent& ioParent, const std::string& inText);
// A button (push unless asked to toggle) hit over its whole bounds, in the pop-up menu's colours, a
// visible child of the parent, heard by the listener.
std::unique_ptr<Button> MakeToolButton(SmartComponent& ioParent,
                                       ISmartComponentListener& inListener,
                                       const std::string& inName, const std::string& inText,
                                       bool inToggle = false);

// One attribute: its name as a label and a text field.
class ComponentAttributeEditor : public SmartComponent
{
public:
    explicit ComponentAttributeEditor(const std::string& inAttribute);

    juce::TextEditor& GetEditor() { return mEditor; }
    const juce::TextEditor& GetEditor() const { return mEditor; }
    SmartComponent& GetLabel() { return mLabel; }

private:
    SmartComponent mLabel;
    juce::TextEditor mEditor;
};

class DebugComponentEditor : public ISmartComponentListener,
                             public SmartComponent,
                             public juce::TextEditor::Listener
{
public:
    explicit DebugComponentEditor(const std::string& inName);
    ~DebugComponentEditor() override;

    // Fills the rows from the edited component.
    virtual void RefreshFromComponent() {}

    // Null forgets the edited component; the rows are refreshed in both cases.
    void SetEditedComponent(SmartComponent* inComponent);
    SmartComponent* GetEditedComponent() const { return mEdited; }

    ComponentAttributeEditor* GetRow(const std::string& inName) const;
    // The row's text as an arithmetic expression, truncated; 0 for no row or an empty text.
    // Throws CException for text the evaluator refuses.
    int32_t EvaluateAttributeRow(const std::string& inName) const;
    const std::vector<std::unique_ptr<ComponentAttributeEditor>>& GetRows() const { return mRows; }

protected:
    ComponentAttributeEditor& AddRow(const std::string& inName);
    void SetRowText(const std::string& inName, const std::string& inText);
    // Title at the top, then the rows from y 50, each at least 350 wide and 40 high.
    void LayoutTitleAndRows(SmartComponent& ioTitle);

    SmartComponent* mEdited = nullptr;
    std::vector<std::unique_ptr<ComponentAttributeEditor>> mRows;
};

class SmartComponentMover : public DebugComponentEditor
{
public:
    explicit SmartComponentMover(const std::string& inName);
    ~SmartComponentMover() override;

    void RefreshFromComponent() override;
    void OnMouseDown(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void textEditorReturnKeyPressed(juce::TextEditor& inEditor) override;
    void LayoutChildren() override;

    SmartComponent& GetTitle() { return mTitle; }

private:
    SmartComponent mTitle;
    int32_t mDragStartX = 0;
    int32_t mDragStartY = 0;
};

class SmartComponentParamEditor : public DebugComponentEditor
{
public:
    explicit SmartComponentParamEditor(const std::string& inName);
    ~SmartComponentParamEditor() override;

    void RefreshFromComponent() override;
    void textEditorReturnKeyPressed(juce::TextEditor& inEditor) override;
    void textEditorFocusLost(juce::TextEditor& inEditor) override;
    void LayoutChildren() override;

    const std::map<std::string, std::string>& GetDisplayNames() const { return mDisplayNames; }
    const std::string& GetCurrentParamName() const { return mCurrentParamName; }
    SmartComponent& GetTitle() { return mTitle; }

private:
    void RecordDisplayName();

    std::string mCurrentParamName;
    std::map<std::string, std::string> mDisplayNames;
    SmartComponent mTitle;
};
} // namespace Talvesk::JuceTalveskLib::Debug
