#pragma once
// The widget editor window of the debug tool: its own UI ("gui-widget-editor-generated.xml")
// built by a BasicUIBuilder, the catalogue panel and the advanced panel, which shows one
// component of the plug-in's GUI description and its styles as XML, previews the edited text
// with the plug-in's own builder and saves the element back. Errors of a click or key press
// are shown in the preview area and logged; they never leave the handler.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/strings/ConstantSubstitution.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetSource.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class BasicUIBuilder;
class CodeBox;
class Button;
namespace DeclarativeUI
{
class UIBuilder;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::Debug
{
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SmartComponent;

// Where the editor finds its files and how previews are built.
struct WidgetEditorSetup
{
    std::string mResourcesFolder;
    // The plug-in's GUI description, relative to the resources folder.
    std::string mGuiFile;
    // A new builder of the plug-in rooted at the component; null when none can be made.
    std::function<std::unique_ptr<DeclarativeUI::UIBuilder>(SmartComponent&)> mMakeBuilder;
    ConstantTable mConstants;
};

// The setup for the plug-in behind the preset manager: its resources folder, its GUI file
// ("<module>_gui.xml") and its builder.
WidgetEditorSetup MakeWidgetEditorSetup(IPresetManager* inPresetManager);

class WidgetPreviewer
{
public:
    static constexpr const char* kNoWidget = "No widget to show";
    static constexpr const char* kNotAvailable = "Preview not available";

    WidgetPreviewer(SmartComponent& ioTarget, const WidgetEditorSetup& inSetup);
    ~WidgetPreviewer();

    // Builds the text into the target; failures become the target's text. Never throws.
    void Preview(const std::string& inComponentText, const std::vector<std::string>& inStyleTexts,
                 const std::map<std::string, std::string>& inLoopValues);
    // The target shows inText alone.
    void ShowMessage(const std::string& inText);
    DeclarativeUI::UIBuilder* GetBuilder() const { return mBuilder.get(); }

private:
    SmartComponent& mTarget;
    const WidgetEditorSetup& mSetup;
    std::unique_ptr<DeclarativeUI::UIBuilder> mBuilder;
};

class WidgetEditor;

class WidgetEditorPanel : public ISmartComponentListener
{
public:
    WidgetEditorPanel(WidgetEditor& ioEditor, SmartComponent& ioPanel);
    virtual void Init();
    virtual void Show(bool inVisible);
    SmartComponent& GetPanelComponent() { return mPanel; }

protected:
    SmartComponent& Require(const std::string& inName) const;

    WidgetEditor& mEditor;
    SmartComponent& mPanel;
    SmartComponent* mSidePanel = nullptr;
};

class WidgetEditorAdvancedPanel : public WidgetEditorPanel, public juce::TextEditor::Listener
{
public:
    WidgetEditorAdvancedPanel(WidgetEditor& ioEditor, SmartComponent& ioPanel);
    ~WidgetEditorAdvancedPanel() override;

    void Init() override;
    void ClearEditors();
    // Loads the component titled inTitle of the plug-in's description and its styles.
    void LoadComponent(const std::string& inTitle);
    void ShowLoaded();
    // Writes the component (false) or the current style (true) back into its file; the outcome
    // is shown in that editor's file label and logged.
    bool SaveEditor(bool inStyle);
    // Loads, shows and previews a component (the debug tool's pick).
    void OpenComponent(const std::string& inTitle);
    // The texts opened from a template (no file behind them).
    void OpenTexts(const std::string& inComponentText, const std::vector<std::string>& inStyleTexts);

    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void textEditorReturnKeyPressed(juce::TextEditor& inEditor) override;
    // The Return key's work: the edited texts are taken and previewed.
    void ApplyEdits();

    const LoadedWidget& GetLoaded() const { return mLoaded; }
    size_t GetStyleIndex() const { return mStyleIndex; }
    CodeBox& GetComponentEditor() { return *mComponentEditor; }
    CodeBox& GetStyleEditor() { return *mStyleEditor; }
    SmartComponent& GetPreviewArea() { return *mPreviewArea; }
    SmartComponent& GetComponentFileLabel() { return *mComponentFile; }
    SmartComponent& GetStyleFileLabel() { return *mStyleFile; }
    SmartComponent& GetStyleCountLabel() { return *mStyleCount; }
    Button& GetPreviousButton() { return *mPrevious; }
    Button& GetNextButton() { return *mNext; }
    Button& GetComponentSaveButton() { return *mComponentSave; }
    Button& GetStyleSaveButton() { return *mStyleSave; }
    Button& GetEraseButton() { return *mErase; }
    WidgetPreviewer& GetPreviewer() { return *mPreviewer; }

private:
    void ShowStyle();

    SmartComponent* mPreviewArea = nullptr;
    CodeBox* mComponentEditor = nullptr;
    CodeBox* mStyleEditor = nullptr;
    SmartComponent* mComponentFile = nullptr;
    SmartComponent* mStyleFile = nullptr;
    SmartComponent* mStyleCount = nullptr;
    Button* mPrevious = nullptr;
    Button* mNext = nullptr;
    Button* mComponentSave = nullptr;
    Button* mStyleSave = nullptr;
    Button* mErase = nullptr;
    LoadedWidget mLoaded;
    size_t mStyleIndex = 0;
    std::unique_ptr<WidgetPreviewer> mPreviewer;
};

// The catalogue's side: the templates folder read into tiles is not shown yet; the panel
// switches with the advanced one.
class WidgetEditorCatalogPanel : public WidgetEditorPanel
{
public:
    using WidgetEditorPanel::WidgetEditorPanel;
};

class WidgetEditor : public SmartComponent, public ISmartComponentListener
{
public:
    WidgetEditor(const WidgetEditorSetup& inSetup);
    ~WidgetEditor() override;

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void ShowAdvanced(bool inAdvanced);

    // The component the editor's own builder built under that name; null when none.
    SmartComponent* FindBuilt(const std::string& inName) const;
    const WidgetEditorSetup& GetSetup() const { return mSetup; }
    WidgetEditorAdvancedPanel* GetAdvancedPanel() { return mAdvanced.get(); }
    WidgetEditorCatalogPanel* GetCatalogPanel() { return mCatalog.get(); }

private:
    const WidgetEditorSetup& mSetup;
    DeclarativeUI::SShared* mShared = nullptr;
    SmartComponent* mTemplatesButton = nullptr;
    SmartComponent* mAdvancedButton = nullptr;
    std::unique_ptr<WidgetEditorAdvancedPanel> mAdvanced;
    std::unique_ptr<WidgetEditorCatalogPanel> mCatalog;
};

class WidgetEditorWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Widget Editor";
    static constexpr juce::uint32 kBackground = 0xFF1B1B20u;
    static constexpr const char* kGuiFile = "gui_xml/gui-widget-editor-generated.xml";

    WidgetEditorWindow(bool inTransparent, WidgetEditorSetup inSetup);
    ~WidgetEditorWindow() override;

    void SetCloseCallback(std::function<void()> inCallback) { mOnClose = std::move(inCallback); }
    void closeButtonPressed() override;

    // False when the editor's own description could not be built (logged).
    bool IsBuilt() const { return mBuilt; }
    const std::string& GetGuiFilePath() const { return mGuiFilePath; }
    WidgetEditor& GetEditor() { return *mEditor; }
    WidgetEditorAdvancedPanel* GetAdvancedPanel() { return mEditor->GetAdvancedPanel(); }

private:
    std::function<void()> mOnClose;
    WidgetEditorSetup mSetup;
    std::string mGuiFilePath;
    std::unique_ptr<WidgetEditor> mEditor;
    std::unique_ptr<BasicUIBuilder> mBuilder;
    bool mBuilt = false;
};
} // namespace Talvesk::JuceTalveskLib::Debug
