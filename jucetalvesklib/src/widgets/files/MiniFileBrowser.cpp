/*
 * Shows the current file's name and, on a click, a menu built from an ordered list of entries:
 * folders, separators and file commands. Create reads the entries from XML; FillMenu turns them
 * into items whose ids index mMenuActions, and RunMenuItem runs the action chosen. Picking a file
 * ends in SelectFile, which stores the path, emits the three name signals and updates the face.
 * Saving only emits a signal with the path, whereas deleting is done here after a question.
 * InitAfterAllGUILoaded finds the popups that Save As and Delete need, so it has to run before
 * those commands are used.
 */
#include "jucetalvesklib/src/widgets/files/MiniFileBrowser.h"

#include <climits>
#include <filesystem>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/DialogVocabulary.h"
#include "constants/ShapeScreenWidgetNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/files/MiniFileBrowserControlled.h"
#include "wrapperlib/src/actions/ISamplesManager.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
constexpr const char* kMiniFileBrowserSource = "jucetalvesklib/src/widgets/MiniFileBrowser";

// The default is returned as given, and only when the attribute is absent; a value that is present
// has its constants resolved. The length is passed along because rapidxml values need not be
// zero-terminated.
std::string Attribute(const DeclarativeUI::SShared& inShared, const rapidxml::xml_node<char>& inNode,
                      const char* inName, const std::string& inDefault)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, nullptr);
    if (attribute == nullptr)
        return inDefault;
    return inShared.ResolveConstants(std::string_view(attribute->value(), attribute->value_size()));
}

bool Flag(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    return XMLUtils::GetIntAttribute(inName, &inNode, nullptr, 0, INT_MAX) != 0;
}

// Only the last extension is removed: "kits/a.tar.gz" gives "a.tar". The face and the Save As
// field show this form, while FileName keeps the extension.
std::string MiniFileBrowserStem(const std::string& inPath) { return fs::path(inPath).stem().generic_string(); }
std::string FileName(const std::string& inPath)
{
    return fs::path(inPath).filename().generic_string();
}
} // namespace

// The order of inEntries is the order of the menu, and the order in which Folders lists the
// folders.
MiniFileBrowser::MiniFileBrowser(const std::string& inName, std::vector<Entry> inEntries,
                                 std::vector<std::string> inExtensions)
    : ComboboxView(inName), mEntries(std::move(inEntries)), mExtensions(std::move(inExtensions))
{
    RegisterSignal("FileNameChanged", &mFileNameChanged);
    RegisterSignal("FileNameWithExtensionChanged", &mFileNameWithExtensionChanged);
    RegisterSignal("FilePathChanged", &mFilePathChanged);
    RegisterSignal("SaveFile", &mSaveFile);
    RegisterSlot<void(const std::string&)>("SetFile",
                                           [this](const std::string& inText) { SetFile(inText); });
    RegisterSlot<void(const std::string&)>(
        "SetFilePath", [this](const std::string& inPath) { SetFilePath(inPath); });
    RegisterSlot<void()>("ResetFileName", [this] { ResetFileName(); });
}

MiniFileBrowser::~MiniFileBrowser() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
MiniFileBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    // The child nodes are menu entries read below, not widgets, so the builder must not build
    // them.
    ioRequest.mBuildChildren = false;

    // Read before the children because a save_as node without its own extension may take the
    // browser's.
    std::vector<std::string> extensions;
    for (const std::string& piece : shared.GetStringListAttribute("extension", node, style, ";"))
        if (!piece.empty())
            extensions.push_back(BrowserFiles::LowerExtension(piece));

    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");

    std::vector<Entry> entries;
    IterateChildNodes(
        node, shared,
        [&](rapidxml::xml_node<char>& inChild)
        {
            // Each child makes one entry, in document order, except multiple_params, which makes
            // none. An unknown name throws, so a misspelt node stops the creation instead of
            // vanishing from the menu.
            const std::string name(inChild.name(), inChild.name_size());
            if (name == "multiple_params")
                return;
            Entry entry;
            if (name == "folder")
            {
                entry.mKind = kFolder;
                const std::string path = shared.GetRequiredAttribute("path", &inChild, nullptr,
                                                                     ioRequest.mTitle);
                // Below the samples root of the editor's samples manager. Without one the base is
                // empty: an absolute path stands as it is, a relative one would land wherever the
                // host runs, so it is refused.
                std::string root = shared.mResourcesFolder;
                if (Flag(inChild, "is-sample-path"))
                {
                    const WrapperLib::ISamplesManager* samples = ioRequest.mBuilder.GetSamplesManager();
                    root = samples != nullptr ? samples->GetSamplesRootFolder() : std::string();
                    if (root.empty() && !fs::path(path).is_absolute())
                        throw CException("MiniFileBrowser : no samples folder for folder path " + path,
                                         kMiniFileBrowserSource, __LINE__);
                }
                const fs::path base(root);
                // An empty path means the base folder itself. Joining with an absolute path drops
                // the base: below "/res", "kits" gives "/res/kits" but "/data/kits" stays
                // "/data/kits".
                entry.mText = (path.empty() ? base : base / path).generic_string();
                entry.mFlags = (Flag(inChild, "is-read-only") ? kReadOnly : 0) |
                               (Flag(inChild, "create-if-doesnt-exist") ? kCreateIfMissing : 0) |
                               (Flag(inChild, "dont-show-in-list") ? kHidden : 0);
                // The overloads taking an error code do not throw; a folder whose state cannot be
                // read counts as missing here.
                std::error_code error;
                const fs::path folder(entry.mText);
                if (!fs::exists(folder, error))
                {
                    // A missing folder that carries the create flag is accepted but not made at
                    // this point; the flag is handed to ListFolder when the menu is filled.
                    if ((entry.mFlags & kCreateIfMissing) == 0)
                        throw CException("MiniFileBrowser : folder path " + entry.mText +
                                             " doesn't exist. Add create-if-doesnt-exist=\"1\" "
                                             "to this node to force creating the folder at "
                                             "runtime.",
                                         kMiniFileBrowserSource, __LINE__);
                }
                else if (!fs::is_directory(folder, error))
                    throw CException("MiniFileBrowser : folder path " + entry.mText +
                                         " is not a directory.",
                                     kMiniFileBrowserSource, __LINE__);
            }
            else if (name == "separator")
                entry.mKind = kSeparator;
            else if (name == "save")
            {
                entry.mKind = kSave;
                entry.mText = Attribute(shared, inChild, "text", "Save");
            }
            else if (name == "save_as")
            {
                entry.mKind = kSaveAs;
                entry.mText = Attribute(shared, inChild, "text", "Save as...");
                // The node's own extension wins. Without it the browser's extension is used if
                // there is exactly one; with none or several there is no single choice, so the
                // attribute is required.
                if (XMLUtils::FindAttribute("extension", &inChild, nullptr) == nullptr &&
                    extensions.size() == 1)
                    entry.mExtension = extensions.front();
                else
                    entry.mExtension = BrowserFiles::LowerExtension(
                        shared.GetRequiredAttribute("extension", &inChild, nullptr,
                                                    ioRequest.mTitle));
            }
            else if (name == "delete")
            {
                entry.mKind = kDelete;
                entry.mText = Attribute(shared, inChild, "text", "Delete");
            }
            else if (name == "open")
            {
                entry.mKind = kOpen;
                entry.mText = Attribute(shared, inChild, "text", "Open...");
            }
            else
                throw CException("MiniFileBrowser : invalid sub-node " + name, kMiniFileBrowserSource, __LINE__);
            entries.push_back(std::move(entry));
        },
        0);

    // Bound parameters make the controlled browser: a declaration of several names them by
    // their titles, a single one is the file path.
    std::unique_ptr<MiniFileBrowser> browser;
    // A list of ids takes precedence over the single id. Only one branch runs, so moving entries
    // and extensions in each of them is sound.
    if (!params.mIds.empty())
        browser = std::make_unique<MiniFileBrowserControlled>(ioRequest.mTitle, std::move(entries),
                                                              std::move(extensions), params.mGenerator,
                                                              params.mIds, params.mTitles);
    else if (params.mId != -1)
        browser = std::make_unique<MiniFileBrowserControlled>(
            ioRequest.mTitle, std::move(entries), std::move(extensions), params.mGenerator,
            std::vector<int32_t>{params.mId},
            std::vector<std::string>{std::string(ShapeScreenWidgetNames::kMiniFileBrowserParamNames[0])});
    else
        browser = std::make_unique<MiniFileBrowser>(ioRequest.mTitle, std::move(entries),
                                                    std::move(extensions));
    // This has to come before SetDisplayedName({}) below, which puts mEmptySelectionText on the
    // face.
    if (const auto* empty = XMLUtils::FindAttribute("empty-selection-text", node, style))
        browser->SetEmptySelectionText(
            shared.ResolveConstants(std::string_view(empty->value(), empty->value_size())));
    browser->InitViewFromXML(*node, shared);
    // The face starts empty; a bound name parameter keeps what the preset holds.
    browser->MiniFileBrowser::SetDisplayedName({});
    return browser;
}

// Rebuilt from the entries at each call. Hidden folders are included, so a file in one can still
// pass the checks for saving and deleting or be searched for by name, although FillMenu does not
// list it.
std::vector<BrowserFiles::Folder> MiniFileBrowser::Folders() const
{
    std::vector<BrowserFiles::Folder> folders;
    for (const Entry& entry : mEntries)
        if (entry.mKind == kFolder)
            folders.push_back({entry.mText, (entry.mFlags & kReadOnly) != 0,
                               (entry.mFlags & kCreateIfMissing) != 0,
                               (entry.mFlags & kHidden) != 0});
    return folders;
}

bool MiniFileBrowser::HasEntry(int32_t inKind) const
{
    for (const Entry& entry : mEntries)
        if (entry.mKind == inKind)
            return true;
    return false;
}

// The browser keeps plain pointers and does not own the popups. InitAfterAllGUILoaded later
// replaces the message popup, and the text input popup too if there is a save_as entry.
void MiniFileBrowser::SetPopups(Widgets::IMessagePopup* inMessage,
                                Dialogs::TextInputPopup* inTextInput)
{
    mMessagePopup = inMessage;
    mTextInputPopup = inTextInput;
}

void MiniFileBrowser::Save()
{
    // A path from a preset or a slot is written only inside the declared folders.
    if (mCurrentFile.empty() || !BrowserFiles::IsInDeclaredFolder(Folders(), mCurrentFile))
    {
        TLOG("gui", eLogError,
             "[MiniFileBrowser] Save refused outside the declared folders"
                 << TLOG_VALUE(getName()) << TLOG_VALUE(mCurrentFile));
        return;
    }
    // Nothing is written here; the signal hands the path to its receivers, and the selection stays
    // as it is.
    mSaveFile(mCurrentFile);
}

void MiniFileBrowser::SaveAs(const std::string& inExtension)
{
    // Kept in a member because the name arrives later, through the accept callback, and
    // OnSaveAsName then needs the extension of the menu item that was chosen.
    mPendingSaveAsExtension = inExtension;
    if (mTextInputPopup == nullptr)
    {
        TLOG("gui", eLogError,
             "[MiniFileBrowser] Save As without a text input popup" << TLOG_VALUE(getName()));
        return;
    }
    if (mTextInputPopup->mTitle != nullptr)
    {
        mTextInputPopup->SetTitleText("Save As");
        if (mTextInputPopup->mMessage != nullptr)
            mTextInputPopup->mMessage->SetText("");
    }
    // The editor limits what can be typed to the length and characters allowed for a name. It
    // starts with the current file's stem, so "/kits/kick.wav" offers "kick".
    if (TextBox* box = mTextInputPopup->GetTextBox())
    {
        box->GetEditor().setInputRestrictions(static_cast<int>(BrowserFiles::kMaxSaveAsNameLength),
                                              BrowserFiles::kSaveAsCharacters);
        box->SetTextBoxText(mCurrentFile.empty() ? std::string() : MiniFileBrowserStem(mCurrentFile));
    }
    // The result goes back to the popup: false when another name is needed, true when this one has
    // been dealt with.
    mTextInputPopup->mAcceptCallback = [this](const std::string& inName)
    { return OnSaveAsName(inName); };
    // The popup is looked up by a common name and may serve other components, so a cancel callback
    // left by an earlier use is replaced.
    mTextInputPopup->SetCancelCallback({});
    mTextInputPopup->Show();
}

// DecideSaveAs picks the outcome, and its last argument says whether an overwrite question can be
// asked. The kAskOverwrite case uses mMessagePopup without a check, so it depends on that action
// not being returned when the argument is false.
bool MiniFileBrowser::OnSaveAsName(const std::string& inName)
{
    const BrowserFiles::SaveAsDecision decision = BrowserFiles::DecideSaveAs(
        Folders(), inName, mPendingSaveAsExtension, mMessagePopup != nullptr);
    switch (decision.mAction)
    {
    case BrowserFiles::SaveAsAction::kKeepAsking:
        return false;
    case BrowserFiles::SaveAsAction::kAskOverwrite:
    {
        // The path is copied because decision is gone by the time the user answers.
        const std::string path = decision.mPath;
        mMessagePopup->SetType(Widgets::IMessagePopup::kSave);
        mMessagePopup->SetTitleText("Save As");
        const std::string message =
            "File '" + inName + "' already exists. Do you want to replace it?";
        mMessagePopup->SetMessageTextVisible(true);
        mMessagePopup->SetMessageText(message);
        mMessagePopup->FitToMessage(message);
        mMessagePopup->SetRowText(0, "Ok");
        mMessagePopup->SetRowVisible(0, true);
        mMessagePopup->SetRowCallback(0,
                                      [this, path]
                                      {
                                          // The save request goes out before the path becomes
                                          // current, the same order as in the kSave case, so
                                          // FilePathChanged announces the new file only after the
                                          // request.
                                          mSaveFile(path);
                                          SetCurrentFile(path);
                                          return true;
                                      },
                                      true);
        // The second row is optional in a message popup; without it the question is shown with
        // "Ok" alone.
        if (mMessagePopup->HasRow(1))
        {
            mMessagePopup->SetRowText(1, "Cancel");
            mMessagePopup->SetRowVisible(1, true);
            mMessagePopup->SetRowCallback(1, [] { return true; }, true);
        }
        mMessagePopup->Show();
        // The name popup is finished although nothing has been saved yet; the rest depends on the
        // answer in the message popup.
        return true;
    }
    case BrowserFiles::SaveAsAction::kSave:
        mSaveFile(decision.mPath);
        SetCurrentFile(decision.mPath);
        return true;
    }
    return false;
}

// The path is not checked here. Menu files, the Open dialog and completed Save As requests come
// through this method, so a file opened from elsewhere can become current, and Save then refuses
// to write it.
void MiniFileBrowser::SetCurrentFile(const std::string& inPath) { SelectFile(inPath); }

// Only asks. The deletion happens in the "Ok" callback, and DeleteCurrentFile repeats the folder
// check that FillMenu made when it offered the item.
void MiniFileBrowser::AskDeleteCurrentFile()
{
    if (mMessagePopup == nullptr)
    {
        TLOG("gui", eLogError,
             "[MiniFileBrowser] Delete without a message popup" << TLOG_VALUE(getName()));
        return;
    }
    mMessagePopup->SetType(Widgets::IMessagePopup::kDelete);
    const std::string message = "Are you sure you want to remove this file?";
    mMessagePopup->SetMessageTextVisible(true);
    mMessagePopup->SetMessageText(message);
    mMessagePopup->FitToMessage(message);
    mMessagePopup->SetRowText(0, "Ok");
    mMessagePopup->SetRowVisible(0, true);
    mMessagePopup->SetRowCallback(0,
                                  [this]
                                  {
                                      DeleteCurrentFile();
                                      return true;
                                  },
                                  true);
    if (mMessagePopup->HasRow(1))
    {
        mMessagePopup->SetRowText(1, "Cancel");
        mMessagePopup->SetRowVisible(1, true);
        mMessagePopup->SetRowCallback(1, [] { return true; }, true);
    }
    mMessagePopup->Show();
}

void MiniFileBrowser::DeleteCurrentFile()
{
    // An empty problem text stands for success; a refusal or a failed removal fills it, and it is
    // then logged.
    std::string problem;
    if (!BrowserFiles::CanDelete(Folders(), mCurrentFile))
        problem = "not in a writable declared folder";
    else
        BrowserFiles::RemoveFile(mCurrentFile, problem);
    if (!problem.empty())
        TLOG("MiniFileBrowser", eLogError,
             "Failed to remove file" << mCurrentFile << "Error code:" << problem);
    // The selection is emptied in both cases, so the name signals carry empty strings and the face
    // shows the empty-selection text.
    SelectFile({});
}

void MiniFileBrowser::OpenFindFileDialog()
{
    FileChooserRequest request;
    request.mTitle = "Find a file";
    // The patterns are joined with semicolons: extensions ".wav" and ".aif" give "*.wav;*.aif".
    // Without extensions the pattern is "*", which admits every file.
    std::string patterns;
    for (const std::string& extension : mExtensions)
        patterns += (patterns.empty() ? "*" : ";*") + extension;
    request.mPatterns = patterns.empty() ? "*" : patterns;
    ModalUi::ShowFileChooser(request, *this,
                             [this](const juce::Array<juce::File>& inFiles)
                             {
                                 // A cancelled dialog delivers no file, and the current selection
                                 // must then stay as it is.
                                 if (inFiles.isEmpty())
                                     return;
                                 SetCurrentFile(fs::path(inFiles[0].getFullPathName().toStdString())
                                                    .generic_string());
                             });
}

// mDisplayedName holds what is really shown, so after an empty name it contains the
// empty-selection text and not an empty string.
void MiniFileBrowser::SetDisplayedName(const std::string& inText)
{
    mDisplayedName = inText.empty() ? mEmptySelectionText : inText;
    SetDisplayedText(mDisplayedName);
}

// The path is stored before the signals go out, so a receiver that looks at the browser already
// finds the new file. For "/kits/kick.wav" they carry the full path, then "kick.wav", then "kick";
// an empty path sends three empty strings.
void MiniFileBrowser::SelectFile(const std::string& inPath)
{
    mCurrentFile = inPath;
    mFilePathChanged(mCurrentFile);
    mFileNameWithExtensionChanged(inPath.empty() ? std::string() : FileName(inPath));
    const std::string stem = inPath.empty() ? std::string() : MiniFileBrowserStem(inPath);
    mFileNameChanged(stem);
    SetDisplayedName(stem);
}

// Scans the folders again and replaces the whole set, so files added or removed on disk since the
// last scan are taken into account.
void MiniFileBrowser::RefreshFileList() { mKnownFiles = BrowserFiles::KnownFiles(Folders(), mExtensions); }

// Starts both the actions and the known files afresh, so ids from an earlier menu no longer mean
// anything once this has run. Commands that cannot apply at the moment, such as Save without a
// current file, are left out rather than shown disabled.
MenuModel MiniFileBrowser::FillMenu()
{
    MenuModel menu;
    menu.mTarget = this;
    mMenuActions.clear();
    mKnownFiles.clear();
    // The action is stored first, so the new size is the item's id: the first item gets 1.
    // Separators take no id, so two files, a separator and "Save as..." give ids 1, 2 and 3.
    const auto add = [&](const std::string& inText, std::function<void()> inAction)
    {
        mMenuActions.push_back(std::move(inAction));
        menu.AddItem(static_cast<int32_t>(mMenuActions.size()), inText);
    };
    const std::vector<BrowserFiles::Folder> folders = Folders();
    // Keeps the menu to one delete item even when several delete entries are declared.
    bool deleteOffered = false;
    for (const Entry& entry : mEntries)
    {
        switch (entry.mKind)
        {
        case kFolder:
        {
            if ((entry.mFlags & kHidden) != 0)
                break;
            const BrowserFiles::Folder folder{entry.mText, (entry.mFlags & kReadOnly) != 0,
                                              (entry.mFlags & kCreateIfMissing) != 0, false};
            std::string problem;
            const std::vector<std::string> files =
                BrowserFiles::ListFolder(folder, mExtensions, folder.mCreateIfMissing, problem);
            if (!problem.empty())
            {
                // A folder that cannot be made or read is skipped.
                TLOG("gui", eLogError,
                     "[MiniFileBroswer] Trying to read in an invalid path "
                         << entry.mText << TLOG_VALUE(problem));
                break;
            }
            for (const std::string& file : files)
            {
                mKnownFiles.insert(file);
                // The path is captured by value, since files is gone before the user chooses. The
                // item shows the stem only, but the action selects the full path.
                add(MiniFileBrowserStem(file), [this, file] { SetCurrentFile(file); });
            }
            break;
        }
        case kSeparator:
            menu.AddSeparator();
            break;
        case kSave:
            // Only the presence of a current file is tested here; whether it lies in a declared
            // folder is decided in Save.
            if (!mCurrentFile.empty())
                add(entry.mText, [this] { Save(); });
            break;
        case kSaveAs:
            add(entry.mText, [this, extension = entry.mExtension] { SaveAs(extension); });
            break;
        case kDelete:
            if (!deleteOffered && !mCurrentFile.empty() &&
                BrowserFiles::CanDelete(folders, mCurrentFile))
            {
                deleteOffered = true;
                add(entry.mText, [this] { AskDeleteCurrentFile(); });
            }
            break;
        case kOpen:
            add(entry.mText, [this] { OpenFindFileDialog(); });
            break;
        default:
            break;
        }
    }
    return menu;
}

void MiniFileBrowser::RunMenuItem(int32_t inId)
{
    // Ids are 1-based positions in mMenuActions; with 3 actions, 0 and 4 do nothing.
    if (inId < 1 || inId > static_cast<int32_t>(mMenuActions.size()))
        return;
    // The action may refill the menu: run a copy.
    const std::function<void()> action = mMenuActions[static_cast<size_t>(inId - 1)];
    action();
}

// The words "prev" and "next" step through the known files, and other text is taken as a file
// name. When there is no file to step to or no match, the selection is unchanged and no signal is
// sent.
void MiniFileBrowser::SetFile(const std::string& inText)
{
    if (inText == "prev" || inText == "next")
    {
        // The scan comes before the step so that it moves through the folders as they are now, not
        // as the last menu saw them.
        RefreshFileList();
        if (const auto file = BrowserFiles::StepFile(mKnownFiles, mCurrentFile, inText == "next"))
            SetCurrentFile(*file);
        return;
    }
    // A name only, looked for inside the declared folders.
    if (const auto file = BrowserFiles::FindByName(Folders(), inText))
        SetCurrentFile(*file);
}

void MiniFileBrowser::SetFilePath(const std::string& inPath)
{
    // An empty path or a file that no longer exists is ignored without a log entry, and the
    // selection stays. The error code keeps a failing lookup from throwing.
    std::error_code error;
    if (inPath.empty() || !fs::exists(fs::path(inPath), error))
        return;
    if (!BrowserFiles::IsInDeclaredFolder(Folders(), inPath))
    {
        TLOG("gui", eLogError,
             "[MiniFileBrowser] path outside the declared folders ignored"
                 << TLOG_VALUE(getName()) << TLOG_VALUE(inPath));
        return;
    }
    // The stored path uses forward slashes, so on Windows "C:\kits\a.wav" becomes "C:/kits/a.wav".
    SelectFile(fs::path(inPath).generic_string());
}

// Clears the name only: mCurrentFile is kept and FilePathChanged is not emitted, so Save still
// refers to the same file. SelectFile({}) is the way to drop the file as well.
void MiniFileBrowser::ResetFileName()
{
    mFileNameWithExtensionChanged(std::string());
    mFileNameChanged(std::string());
    SetDisplayedName({});
}

void MiniFileBrowser::mouseDown(const juce::MouseEvent& inEvent)
{
    // The menu is filled again at each press, so it reflects the folders and the current file at
    // that moment, and the id that comes back belongs to the actions just stored.
    ModalUi::ShowMenu(FillMenu(), *this, [this](int32_t inChoice) { RunMenuItem(inChoice); });
    mouseExit(inEvent);
}

void MiniFileBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    // The popups are separate components found by name, which is why the lookup waits until the
    // whole interface is loaded.
    ComboboxView::InitAfterAllGUILoaded(ioShared);
    if (HasEntry(kSaveAs))
    {
        // A missing component and one of another type both end as nullptr, and both are errors
        // once a save_as entry exists.
        const auto found = ioShared.mComponents.find("TextInputPopup");
        mTextInputPopup = found == ioShared.mComponents.end()
                              ? nullptr
                              : dynamic_cast<Dialogs::TextInputPopup*>(found->second);
        if (mTextInputPopup == nullptr)
            throw CException("Mandatory component TextInputPopup not found", kMiniFileBrowserSource, __LINE__);
        // Save As then keeps asking for a name; the rest of the browser still works.
        if (!BrowserFiles::SaveAsFolder(Folders()).has_value())
            TLOG("gui", eLogError,
                 "[MiniFileBrowser] You're adding a SaveAs option but all folders are read only.");
    }
    const auto found = ioShared.mComponents.find(std::string(DialogVocabulary::kMessagePopupName));
    mMessagePopup = found == ioShared.mComponents.end()
                        ? nullptr
                        : dynamic_cast<Widgets::IMessagePopup*>(found->second);
    // Only a delete entry makes the message popup mandatory. Without the popup, Save As still
    // works, and OnSaveAsName tells DecideSaveAs that no overwrite question can be asked.
    if (mMessagePopup == nullptr && HasEntry(kDelete))
        throw CException("Mandatory component MessagePopup not found", kMiniFileBrowserSource, __LINE__);
    // Fills the set of known files once at the start, before a menu has been opened.
    RefreshFileList();
}

bool RegisterMiniFileBrowserWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    // The kOwnChildren flag goes with Create, which reads the child nodes itself as menu entries.
    batch.Widget({"mini_file_browser", {}, DeclarativeUI::kOwnChildren, &MiniFileBrowser::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
