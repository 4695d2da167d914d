#pragma once
// The multi-column browser over files on disk. The first level merges the content folder's
// "Factory" and "User" sub-folders (or the one content folder), followed by the user's own
// folders; every folder level below becomes a column. Only files with the configured endings
// are shown; hidden, ignored and empty folders are left out. "Save" and "SaveAs" choose a path
// in the user directory and emit "SaveFile" with it: another component writes the file.
//
// Removal deletes from disk only what lies inside a listed content folder or user folder,
// without following links; a user folder row only leaves the list.
#include <boost/filesystem/path.hpp>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBUserFolderList.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}
namespace Talvesk::JuceTalveskLib::Dialogs
{
class TextInputPopup;
}

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
class MCBFileBrowserTreeNode : public MCBTreeNode
{
public:
    MCBFileBrowserTreeNode(std::string inName, const std::string& inPath, bool inIsLeaf)
        : MCBTreeNode(std::move(inName), inPath, inIsLeaf)
    {
    }
    // The name after its last separator, without its ending.
    std::string GetDisplayName() const override;
    // The full path on disk, whatever the argument.
    std::string GetPath(bool inFull) const override;

    bool IsUserFolder() const { return mUserFolder; }
    void SetUserFolder(bool inOn) { mUserFolder = inOn; }

private:
    bool mUserFolder = false;
};

class MCBFileBrowser : public IMCBBrowser
{
public:
    static constexpr size_t kMaxSaveAsNameLength = 32;
    static inline const std::string kSaveAsCharacters{SharedNameConstants::kNameCharacters};

    // Throws CException for a description it cannot use.
    MCBFileBrowser(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                   DeclarativeUI::SShared* inShared);
    ~MCBFileBrowser() override;
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    ItemInfo GetItemInfo(uint64_t inList, uint64_t inItem) override;
    void RemoveItem(MCBTreeNode* inNode) override;
    bool RemoveNode(MCBTreeNode& inNode) override;
    void UseSelection() override;
    void OnDataTreeBuilt() override;
    MCBTreeNode* GetInitialSelection() override;
    std::unique_ptr<MCBTreeNode> CreateDataTree() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;
    using IMCBBrowser::CreateSignal;
    using IMCBBrowser::CreateSlot;

    // The user folder list.
    void LoadUserFolders();
    void SaveUserFolders();
    void AddUserFolder(const std::string& inText);
    void RemoveUserFolder(const std::string& inText, bool inRefresh);
    const std::list<boost::filesystem::path>& GetUserFolders() const { return mUserFolders; }
    const MCBUserFolderList& GetUserFolderList() const { return mUserFolderList; }

    // Saving.
    void SaveImpl(const std::string& inPath);
    void OpenSaveAsPopup();
    bool ValidateSaveAsName(const std::string& inName);

    const std::string& GetRootFolder() const { return mRootFolder; }
    const std::string& GetUserDirectory() const { return mUserDirectory; }
    const std::vector<std::string>& GetExtensions() const { return mExtensions; }
    const std::vector<std::string>& GetContentFolders() const { return mContentFolders; }
    bool IsSelectionNotFound() const { return mNotFound; }

private:
    std::vector<MCBFileBrowserTreeNode*> AddFolderContent(MCBFileBrowserTreeNode& ioParent,
                                                          const std::string& inFolder,
                                                          bool inTopLevel);
    bool IsListedUserFolder(const std::string& inPath) const;
    // The node of the tree whose path equals inPath; null when none.
    MCBTreeNode* FindByPath(const std::string& inPath) const;
    // Whether inPath may be deleted: strictly inside a content folder or a listed user folder,
    // with no link on the way.
    bool MayDelete(const std::string& inPath) const;
    std::string SelectedItemText() const;

    std::string mRootFolder;
    std::string mUserDirectory;
    std::vector<std::string> mExtensions;
    std::vector<std::string> mIgnoredFolders;
    bool mIgnoreAllSubFolders = false;
    bool mUsesSampleFolder = false;
    std::string mUserFolderListFile;
    Dialogs::TextInputPopup* mTextInputPopup = nullptr;
    std::vector<std::string> mContentFolders;
    std::list<boost::filesystem::path> mUserFolders;
    MCBUserFolderList mUserFolderList;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mSaveFile;
    bool mNotFound = false;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
