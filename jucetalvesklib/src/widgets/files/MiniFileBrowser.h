#pragma once
// A combo box face that shows the current file of a set of declared folders; a click lists the
// folders' files with save, save as, delete and open entries. The browser never reads or writes
// file contents: it announces the chosen file and the paths to write through string signals,
// and only deletion touches the disk. Every path from outside text stays inside the declared
// folders.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/ComboboxFace.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/files/MiniFileBrowserFiles.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Dialogs
{
class TextInputPopup;
}
namespace Widgets
{
class IMessagePopup;
}

class MiniFileBrowser : public ComboboxView
{
public:
    enum Kind : int32_t
    {
        kFolder = 0,
        kSeparator = 1,
        kSave = 2,
        kSaveAs = 3,
        kDelete = 4,
        kOpen = 5,
    };
    enum Flags : int32_t
    {
        kReadOnly = 1,
        kCreateIfMissing = 2,
        kHidden = 4,
    };
    struct Entry
    {
        int32_t mKind = kFolder;
        // Folder: full path with "/" separators; else the item's label.
        std::string mText;
        // Save as: the extension of new files, lower case with its dot.
        std::string mExtension;
        int32_t mFlags = 0;
    };

    MiniFileBrowser(const std::string& inName, std::vector<Entry> inEntries,
                    std::vector<std::string> inExtensions);
    ~MiniFileBrowser() override;

    // The widget factory's creator for "mini_file_browser". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    virtual void Save();
    virtual void SaveAs(const std::string& inExtension);
    virtual void SetCurrentFile(const std::string& inPath);
    virtual void AskDeleteCurrentFile();
    virtual void OpenFindFileDialog();
    virtual void SetDisplayedName(const std::string& inText);

    void SelectFile(const std::string& inPath);
    void RefreshFileList();
    // The menu of the current state; its items run through RunMenuItem.
    MenuModel FillMenu();
    void RunMenuItem(int32_t inId);
    // The "Save As" name check; true closes the name popup.
    bool OnSaveAsName(const std::string& inName);

    // The slots.
    void SetFile(const std::string& inText);
    void SetFilePath(const std::string& inPath);
    void ResetFileName();

    // Popups are normally found after the whole GUI is loaded; tests hand them in.
    void SetPopups(Widgets::IMessagePopup* inMessage, Dialogs::TextInputPopup* inTextInput);
    void SetEmptySelectionText(const std::string& inText) { mEmptySelectionText = inText; }

    const std::string& GetCurrentFile() const { return mCurrentFile; }
    const std::set<std::string>& GetKnownFiles() const { return mKnownFiles; }
    const std::vector<Entry>& GetEntries() const { return mEntries; }
    const std::vector<std::string>& GetExtensions() const { return mExtensions; }
    const std::string& GetDisplayedName() const { return mDisplayedName; }
    const std::string& GetEmptySelectionText() const { return mEmptySelectionText; }

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void DrawLearnOverlay(juce::Graphics&) override {}

private:
    std::vector<BrowserFiles::Folder> Folders() const;
    bool HasEntry(int32_t inKind) const;
    void DeleteCurrentFile();

    std::vector<Entry> mEntries;
    std::set<std::string> mKnownFiles;
    std::vector<std::string> mExtensions;
    Dialogs::TextInputPopup* mTextInputPopup = nullptr;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    std::string mCurrentFile;
    std::string mEmptySelectionText;
    std::string mDisplayedName;
    std::string mPendingSaveAsExtension;
    std::vector<std::function<void()>> mMenuActions;
    DeclarativeUI::Signal<void(const std::string&)> mFileNameChanged;
    DeclarativeUI::Signal<void(const std::string&)> mFileNameWithExtensionChanged;
    DeclarativeUI::Signal<void(const std::string&)> mFilePathChanged;
    DeclarativeUI::Signal<void(const std::string&)> mSaveFile;
};

// Registers "mini_file_browser" with the widget factory; false when it was refused (logged).
bool RegisterMiniFileBrowserWidget();
} // namespace Talvesk::JuceTalveskLib
