#pragma once
// The bar across the top of the tutorial editor: its menu (new, duplicate, load, parse, delete,
// export, export all, run), the Save button, the one-time zone migration (debug mode only), the
// inline title prompt of new and duplicated tutorials and the inline delete confirmation. It
// keeps no tutorial data: it calls the editor's controller and the tutorial player.
// Menus, choosers and the parse dialog are shown without a modal loop; their answers arrive
// later, and only while the toolbar lives.
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/TutoEditor/TELookAndFeel.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoParser.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
class TalveskDialog;
}

namespace Talvesk::JuceTalveskLib::TutoEditor
{
class ContentWindow;
class TutoEditorController;

class TutoEditorToolbar : public juce::Component, public juce::Button::Listener
{
public:
    enum Mode : int32_t
    {
        kModeNormal = 0,
        kModeTitlePrompt = 1,
        kModeDeleteConfirm = 2,
    };
    // The menu's item ids; a tutorial of the Load submenu is kItemFirstTuto + its index.
    enum MenuItemId : int32_t
    {
        kItemNew = 1,
        kItemDuplicate = 2,
        kItemDelete = 3,
        kItemExport = 4,
        kItemExportAll = 5,
        kItemRun = 6,
        kItemParse = 7,
        kItemFirstTuto = 8,
    };
    static constexpr const char* kWrongName = "Wrong character in tutorial name !";

    TutoEditorToolbar(TutoEditorController* inController, ContentWindow* inContent);
    ~TutoEditorToolbar() override;

    void resized() override;
    void paint(juce::Graphics& ioGraphics) override;
    void buttonClicked(juce::Button* inButton) override;
    void SetMode(int32_t inMode);
    // What a chosen menu item does (0: nothing).
    void OnMenuChosen(int32_t inId);
    // The parse dialog's "Parse" button; true closes the dialog.
    bool OnParseClicked(Dialogs::TalveskDialog* ioDialog);
    // Rewrites the zone elements of every tutorial file with their anchors; false when there is
    // no tutorial player.
    bool Migrate();
    void OpenParseDialog();

    // Where the parser lives and how long it may run (tests).
    void SetParserFolder(const std::string& inFolder) { mParserFolder = inFolder; }
    const std::string& GetParserFolder() const { return mParserFolder; }
    void SetParserTimeout(int32_t inMilliseconds) { mParserTimeoutMs = inMilliseconds; }
    // The folder the parser writes the tutorials into.
    std::string GetOutputFolder() const;

    juce::TextButton& GetMenuButton() { return mMenuButton; }
    juce::TextButton& GetMigrationButton() { return mMigrationButton; }
    juce::Label& GetNameLabel() { return mNameLabel; }
    juce::TextButton& GetSaveButton() { return mSaveButton; }
    juce::Label& GetPromptLabel() { return mPromptLabel; }
    juce::TextEditor& GetTitleEditor() { return mTitleEditor; }
    juce::TextButton& GetPromptSaveButton() { return mPromptSaveButton; }
    juce::TextButton& GetCancelButton() { return mCancelButton; }
    juce::Label& GetNameTakenLabel() { return mNameTakenLabel; }
    juce::TextButton& GetYesButton() { return mYesButton; }
    juce::TextButton& GetNoButton() { return mNoButton; }
    juce::Label& GetDeleteLabel() { return mDeleteLabel; }
    Dialogs::TalveskDialog* GetParseDialog() const { return mParseDialog.get(); }
    bool IsDuplicate() const { return mDuplicate; }

private:
    void ShowMenu();
    void ChooseExportFolder(bool inAll);
    void RunTuto();

    TELookAndFeel mLookAndFeel;
    TutoEditorController* mController;
    ContentWindow* mContent;
    juce::TextButton mMenuButton{"Menu"};
    juce::TextButton mMigrationButton{"Migration"};
    juce::Label mNameLabel{"Tuto Name", ""};
    juce::TextButton mSaveButton{"Save"};
    juce::Label mPromptLabel{"Prompt", "Define the tutorial title:"};
    juce::TextEditor mTitleEditor{"Tuto Title"};
    juce::TextButton mPromptSaveButton{"Save"};
    juce::TextButton mCancelButton{"Cancel"};
    juce::Label mNameTakenLabel{"Name Taken", "Name already exists, save under another name."};
    juce::TextButton mYesButton{"Yes"};
    juce::TextButton mNoButton{"No"};
    juce::Label mDeleteLabel{"Delete", "Delete the current tutorial ?"};
    std::unique_ptr<Dialogs::TalveskDialog> mParseDialog;
    juce::Colour mBackground{0xFF27272Du};
    bool mDuplicate = false;
    std::string mParserFolder;
    int32_t mParserTimeoutMs = 120000;
};
} // namespace Talvesk::JuceTalveskLib::TutoEditor
