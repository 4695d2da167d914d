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
#include "constants/PluginMainConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetCatalogue.h"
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
    static constexpr const char* kNoWidget = PluginMainConstants::kNoWidgetMessage.data();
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
    ~WidgetEditorPanel() override = default;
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

// One tile of the catalogue: its template's title over a live preview of it, lighter while the
// pointer is over it.
class WidgetTemplateComponent : public SmartComponent, public ISmartComponentListener
{
public:
    static constexpr juce::uint32 kBackground = 0x553c3a45u;
    static constexpr juce::uint32 kGradientStop = 0x22ffffffu;
    static constexpr juce::uint32 kBorder = 0x33ccccccu;
    static constexpr const char* kTitleColour = "AAAAAA";
    static constexpr const char* kTitleFont = "BarlowCondensed-Medium.ttf";

    explicit WidgetTemplateComponent(const WidgetTemplateRecord& inRecord);
    ~WidgetTemplateComponent() override;

    // The title and preview children and the tile's own fill and border.
    void BuildChildren();
    // The previewer on the preview child and the title's look.
    void SetUp(const WidgetEditorSetup& inSetup);
    // Previews the template and lays the title and the preview out on the tile's size.
    void UpdateTile();

    void OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseExit(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    // Each colour channel c becomes 255 - (255 - c) * 0.71428573, truncated; alpha stays.
    static juce::Colour Lightened(juce::Colour inColour);

    const WidgetTemplateRecord& GetRecord() const { return mRecord; }
    SmartComponent* GetTitle() const { return mTitle; }
    SmartComponent* GetPreview() const { return mPreview; }

private:
    void SetColours(juce::Colour inBackground, juce::Colour inStop, juce::Colour inBorder);

    const WidgetTemplateRecord& mRecord;
    // Owned through the tile's child list.
    SmartComponent* mTitle = nullptr;
    SmartComponent* mPreview = nullptr;
    std::unique_ptr<WidgetPreviewer> mPreviewer;
};

// The catalogue's side: the template folder read into tiles on the first show, an overview
// tile per category, eight tiles a page, and a click on a template opening it in the advanced
// panel.
class WidgetEditorCatalogPanel : public WidgetEditorPanel
{
public:
    WidgetEditorCatalogPanel(WidgetEditor& ioEditor, SmartComponent& ioPanel);
    ~WidgetEditorCatalogPanel() override;

    void Init() override;
    void Show(bool inVisible) override;
    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    // Reads the template folder into tiles and shows the overview.
    void BuildCatalogue();
    void ShowCataloguePage();

    int32_t GetCategory() const { return mCategory; }
    int32_t GetPage() const { return mPage; }
    int32_t GetPageCount() const { return mPageCount; }
    int32_t GetShownCount() const { return mShownCount; }
    // Null before the first show.
    const WidgetCatalogue* GetCatalogue() const { return mCatalogue.get(); }
    // One tile per record, in the records' order.
    const std::vector<std::unique_ptr<WidgetTemplateComponent>>& GetTiles() const { return mTiles; }
    SmartComponent* GetContainer() const { return mContainer; }
    Button& GetPreviousButton() { return *mPrevious; }
    Button& GetNextButton() { return *mNext; }
    Button& GetBackButton() { return *mBack; }

private:
    void OpenTemplate(const WidgetTemplateRecord& inRecord);

    int32_t mCategory = 0;
    int32_t mPage = 0;
    int32_t mPageCount = 0;
    int32_t mShownCount = 0;
    std::unique_ptr<WidgetCatalogue> mCatalogue;
    std::vector<std::unique_ptr<WidgetTemplateComponent>> mTiles;
    SmartComponent* mContainer = nullptr;
    Button* mPrevious = nullptr;
    Button* mNext = nullptr;
    Button* mBack = nullptr;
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
