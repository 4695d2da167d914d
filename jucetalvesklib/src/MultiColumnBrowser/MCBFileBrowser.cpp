/*
 * Shows files on disk as a tree in columns, built from one content folder or a Factory and User
 * pair under a root folder, plus folders the user has added. The constructor turns XML attributes
 * into folders, extensions and ignore rules; CreateDataTree then walks the disk level by level and
 * OnDataTreeBuilt sorts the result. GetInitialSelection records in mNotFound whether the wanted
 * item was missing, and UpdateViewFromModel reads that to choose its signals. Saving emits a path
 * and rebuilds the tree, while deletion checks the path before touching the disk.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBFileBrowser.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ParamDataText.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "wrapperlib/src/actions/ISamplesManager.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
namespace fs = std::filesystem;
constexpr const char* kSaveFile = "SaveFile";
constexpr const char* kFs = "filesystem";

std::string Slashes(std::string inText)
{
    std::replace(inText.begin(), inText.end(), '\\', '/');
    return inText;
}

// inFolder and inName with one "/" between them.
std::string Join(std::string inFolder, const std::string& inName)
{
    inFolder = Slashes(std::move(inFolder));
    // Stripping trailing separators first means an empty inName yields the folder with exactly one
    // "/" at its end: "C:/res//" and "" give "C:/res/". The constructor uses this to normalise
    // mRootFolder.
    while (!inFolder.empty() && inFolder.back() == '/')
        inFolder.pop_back();
    return inFolder + "/" + inName;
}

// Paths compared element by element, "/" and "\" alike.
fs::path Comparable(const std::string& inText)
{
    // The normalisation is purely textual: "a/./b" and "a/x/../b" both become "a/b" without a disk
    // access, so paths that no longer exist can be compared too, and links are not resolved.
    return fs::path(Slashes(inText)).lexically_normal();
}

bool SamePath(const std::string& inA, const std::string& inB)
{
    fs::path a = Comparable(inA);
    fs::path b = Comparable(inB);
    // A trailing separator names the same folder.
    if (!a.has_filename())
        a = a.parent_path();
    if (!b.has_filename())
        b = b.parent_path();
    return a == b;
}

std::string Upper(std::string inText)
{
    // The cast to unsigned char is required: std::toupper is undefined for negative values other
    // than EOF, which a plain char holds for non-ASCII bytes where char is signed.
    for (char& c : inText)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return inText;
}

// The extension with its dot, so "kick.wav" gives ".wav" and "a.tar.gz" gives ".gz". A name
// without a dot gives an empty string.
std::string Ending(const std::string& inName)
{
    const size_t dot = inName.rfind('.');
    return dot == std::string::npos ? std::string() : inName.substr(dot);
}

// File name without folder or extension: "D:\Kits.v2\kick.wav" gives "kick". The folder part is
// cut first so that a dot in a folder name is not taken for the extension. Without a separator,
// rfind returns npos and npos + 1 wraps to 0, which keeps the whole text.
std::string Stem(const std::string& inPath)
{
    const std::string name = Slashes(inPath).substr(Slashes(inPath).rfind('/') + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Null for a null node as well as for a node of another type, so callers need only one check.
MCBFileBrowserTreeNode* AsFileNode(MCBTreeNode* inNode)
{
    return dynamic_cast<MCBFileBrowserTreeNode*>(inNode);
}

// Stays empty when the platform reports no such folder; joining anyway would produce "/Talvesk", a
// path at the root of the disk.
std::string DataRoot()
{
    const std::string common = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    return common.empty() ? std::string() : Join(common, "Talvesk");
}
// Shows a question whose second row, when the popup has one, cancels.
void ShowWithCancel(Widgets::IMessagePopup& ioPopup)
{
    if (ioPopup.HasRow(1))
    {
        ioPopup.SetRowText(1, "Cancel");
        ioPopup.SetRowVisible(1, true);
        ioPopup.SetRowCallback(
            1, [] { return true; }, true);
    }
    ioPopup.Show();
}
} // namespace

// The name of a top-level or user node can be a whole path, so only its last element is shown,
// without its extension: "D:/Loops/Drums" is displayed as "Drums".
std::string MCBFileBrowserTreeNode::GetDisplayName() const
{
    const std::string name(GetName());
    const size_t slash = name.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = last.rfind('.');
    return dot == std::string::npos ? last : last.substr(0, dot);
}

// Climbs towards the root, adding one name per level, and stops at the first node that holds a
// complete path. A node "kick.wav" under a top-level node "C:/res/Kits/Factory/Drums" gives
// "C:/res/Kits/Factory/Drums/kick.wav". The argument has no effect here.
std::string MCBFileBrowserTreeNode::GetPath(bool) const
{
    const MCBTreeNode* parent = GetParent();
    if (HasCompletePath() || parent == nullptr)
        return GetOwnPath().string();
    return parent->GetPath(false) + "/" + GetOwnPath().string();
}

MCBFileBrowser::MCBFileBrowser(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                               DeclarativeUI::SShared* inShared)
    : IMCBBrowser(inNode, inName, inShared), mUserFolderList({}, {}, {})
{
    const auto* node = &inNode;
    const auto* style = inShared->GetStyleNode(node);
    // Distinguishes an absent attribute (nullopt) from one that is present but empty. The check
    // for both "extensions" and "wildcards" below depends on that difference.
    const auto text = [&](const char* inAttribute) -> std::optional<std::string>
    {
        const auto* attribute = XMLUtils::FindAttribute(inAttribute, node, style);
        if (attribute == nullptr)
            return std::nullopt;
        std::string value = attribute->value();
        return value.empty() ? value : inShared->ResolveConstants(value);
    };
    const auto flag = [&](const char* inAttribute)
    {
        const auto* attribute = XMLUtils::FindAttribute(inAttribute, node, style);
        return attribute != nullptr && xml_tools::GetBoolAttribute(attribute, inName);
    };
    mUsesSampleFolder = flag("uses-sample-folder");
    mUserFolderListFile = text("user-folders-file").value_or("");
    const std::string resources = Resources::GetInstance()->GetResourcesFolder();
    if (mUsesSampleFolder)
    {
        if (inShared->mSamplesManager == nullptr)
            THROW_EXCEPTION("[MCBFileBrowser] " << inName
                                                << " uses the sample folder, but the instrument "
                                                   "has no samples manager");
        mRootFolder = Join(inShared->mSamplesManager->GetSamplesRootFolder(), "");
    }
    else
        mRootFolder = Join(resources, "");
    // Replaces the empty list from the initialiser, since the list file's name and the resources
    // folder are known only after the attributes have been read.
    mUserFolderList = MCBUserFolderList(mUserFolderListFile, resources, DataRoot());

    const std::string root =
        Slashes(inShared->GetRequiredAttribute("root-folder", node, style, inName));
    // With root "Kits" the sample folder layout gives "Factory/Kits" and "User/Kits", the other
    // one "Kits/Factory" and "Kits/User". Factory must stay first, because the user directory
    // below is taken from index 1.
    if (GetUsesFactoryUserPath())
        for (const char* word : {"Factory", "User"})
            mContentFolders.push_back(mUsesSampleFolder ? Join(word, root) : Join(root, word));
    else
        mContentFolders.push_back(root);

    const std::optional<std::string> extensions = text("extensions");
    const std::optional<std::string> wildcards = text("wildcards");
    if (extensions && wildcards)
        THROW_EXCEPTION("[MCBFileBrowser] cannot use both attributes 'wildcards' and "
                        "'extensions' together, prefer using attribute extensions");
    // An empty "extensions" attribute also goes to the legacy branch. With no wildcards either,
    // mExtensions stays empty, which AddFolderContent reads as no restriction on the ending.
    if (extensions && !extensions->empty())
        mExtensions = SplitString(*extensions, ";", false);
    else
    {
        TLOG("gui", eLogWarning,
             inName << " MCBFileBrowser uses legacy attribute \"wildcards\", should be ported to "
                       "\"extensions\" and format should be adapted.");
        // Turns "*.wav;*.aif" into ".wav" and ".aif", the form that Ending returns. Pieces that do
        // not start with "*" are dropped.
        for (const std::string& piece : SplitString(wildcards.value_or(""), ";", true))
            if (!piece.empty() && piece.front() == '*')
                mExtensions.push_back(piece.substr(1));
    }
    mIgnoredFolders = SplitString(text("ignore-folder").value_or(""), ";", false);
    // Only the first entry is tested for "all"; it then stands for every folder below the first
    // level.
    mIgnoreAllSubFolders = !mIgnoredFolders.empty() && mIgnoredFolders.front() == "all";

    // Index 1 exists only for the Factory and User pair, hence the second condition.
    // mUserDirectory stays empty when this block is skipped, and saving under a new name is then
    // refused. A failure to create the folder is only logged and the path is kept.
    if (flag("create-user-directory") && GetUsesFactoryUserPath())
    {
        mUserDirectory = Join(Join(mRootFolder, mContentFolders[1]), "User");
        std::error_code error;
        fs::create_directories(mUserDirectory, error);
        if (error || !fs::is_directory(mUserDirectory))
            TLOG("init", eLogDebug, "Could not create folder. Path is : " << mUserDirectory);
    }

    // Lets files through, and folders only when they have children, so a folder in which nothing
    // was accepted does not pass.
    SetNodeFilter([](const MCBTreeNode& inTreeNode)
                  { return inTreeNode.IsLeaf() || inTreeNode.HasChildren(); });
}

MCBFileBrowser::~MCBFileBrowser() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
MCBFileBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return std::make_unique<MCBFileBrowser>(ioRequest.mNode, ioRequest.mTitle,
                                            &ioRequest.mBuilder.GetShared());
}

// The popup is a component of the same GUI and can be looked up only once everything has been
// loaded, so this cannot move into the constructor.
void MCBFileBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    IMCBBrowser::InitAfterAllGUILoaded(ioShared);
    mTextInputPopup = &ioShared.GetRequiredComponentAs<Dialogs::TextInputPopup>("TextInputPopup");
}

void MCBFileBrowser::LoadUserFolders()
{
    mUserFolders = mUserFolderList.Load();
}

void MCBFileBrowser::SaveUserFolders()
{
    mUserFolderList.Save(mUserFolders);
}

// Adds a folder once, stores the list and rebuilds the tree. Anything thrown on the way, including
// by the rebuild, ends in the log line and the error popup.
void MCBFileBrowser::AddUserFolder(const std::string& inText)
{
    try
    {
        // The canonical form needs an existing path and throws otherwise. It resolves links and
        // "..", so the same folder reached by two spellings is recognised as a duplicate on the
        // next line.
        const boost::filesystem::path folder(fs::canonical(fs::path(inText)).string());
        if (std::find(mUserFolders.begin(), mUserFolders.end(), folder) != mUserFolders.end())
            return;
        mUserFolders.push_back(folder);
        // Saving has to come before the refresh: CreateDataTree starts by loading the stored list,
        // and a folder held only in memory would be lost there.
        SaveUserFolders();
        RefreshData();
    }
    catch (const std::exception&)
    {
        TLOG(kFs, eLogError,
             "Tried to add unsupported user path to MCB : " << getName().toStdString()
                                                            << ". Error path is : " << inText);
        if (Widgets::IMessagePopup* popup = GetMessagePopup())
        {
            const std::string message = "Hard drives cannot be added as a user folder.\n"
                                        "Only folders containing audio files can be added.";
            popup->SetType(Widgets::IMessagePopup::kSave);
            popup->SetTitleText("User Folder Error");
            popup->SetMessageText(message);
            popup->SetMessageTextVisible(true);
            popup->FitToMessage(message);
            popup->SetRowText(0, "Ok");
            popup->SetRowCallback(
                0, [] { return true; }, true);
            popup->Show();
        }
    }
}

// Takes the folder off the list and leaves the disk alone. inRefresh is false when the caller
// rebuilds the tree itself, as the removal popup does after RemoveNode has run. A path that is
// neither on the disk nor listed is logged and changes nothing.
void MCBFileBrowser::RemoveUserFolder(const std::string& inText, bool inRefresh)
{
    const auto listed = [&](const std::string& inWanted)
    {
        return std::find_if(mUserFolders.begin(), mUserFolders.end(),
                            [&](const boost::filesystem::path& inFolder)
                            { return SamePath(inFolder.string(), inWanted); });
    };
    try
    {
        std::string wanted;
        std::error_code error;
        // The overload with an error code is used because a missing folder is an expected case
        // here, for example one on a drive that has been unplugged.
        const fs::path folder = fs::canonical(fs::path(inText), error);
        if (!error)
            wanted = folder.string();
        else if (listed(inText) != mUserFolders.end())
            // A listed folder that has gone from the disk has no canonical form: the stored
            // text still names it.
            wanted = inText;
        else
            throw fs::filesystem_error("no canonical form", fs::path(inText), error);
        const auto it = listed(wanted);
        if (it != mUserFolders.end())
            mUserFolders.erase(it);
        SaveUserFolders();
        if (inRefresh)
            RefreshData();
    }
    catch (const std::exception&)
    {
        TLOG(kFs, eLogError,
             "Tried to delete unsupported user path to MCB : " << getName().toStdString()
                                                               << ". Error path is : " << inText);
    }
}

// Compares with SamePath, so "D:/Loops/" matches a stored "D:\Loops".
bool MCBFileBrowser::IsListedUserFolder(const std::string& inPath) const
{
    return std::any_of(mUserFolders.begin(), mUserFolders.end(),
                       [&](const boost::filesystem::path& inFolder)
                       { return SamePath(inFolder.string(), inPath); });
}

// Builds the tree breadth first: the first level from the content folders and the user folders,
// then one level of subfolders per pass. Returns null only when the root folder is missing and no
// user folder is listed; a single missing folder is logged and skipped.
std::unique_ptr<MCBTreeNode> MCBFileBrowser::CreateDataTree()
{
    // Must run before the check below, which lets the tree be built from user folders alone when
    // the root folder is absent.
    LoadUserFolders();
    std::error_code error;
    if (!fs::exists(mRootFolder, error) && mUserFolders.empty())
    {
        TLOG(kFs, eLogError,
             "Root folder " << mRootFolder << "not found on disk. Cannot create data tree");
        return nullptr;
    }
    auto root = std::make_unique<MCBFileBrowserTreeNode>(mRootFolder, mRootFolder, false);
    // One more than UINT64_MAX wraps to 0, the depth that RemoveItem and RemoveNode expect of a
    // row directly under the root.
    root->SetDepth(UINT64_MAX);
    root->SetCompletePath(true);
    std::vector<MCBFileBrowserTreeNode*> level;
    for (const std::string& content : mContentFolders)
    {
        const std::string folder = Join(mRootFolder, content);
        if (fs::is_directory(folder, error))
        {
            // The entries of the content folder go straight under the root and the folder itself
            // gets no node, so Factory and User entries share the first column.
            const std::vector<MCBFileBrowserTreeNode*> added =
                AddFolderContent(*root, folder, true);
            level.insert(level.end(), added.begin(), added.end());
        }
        else
            TLOG(kFs, eLogError,
                 "Folder " << folder << " not found on disk. Cannot create data tree");
    }
    for (const boost::filesystem::path& user : mUserFolders)
    {
        if (!fs::is_directory(user.string(), error))
        {
            TLOG(kFs, eLogWarning,
                 "Folder " << user.string()
                           << " not found on disk. Did not add it to the data-tree.");
            continue;
        }
        // A user folder, unlike a content folder, is a row of its own. It keeps its full path,
        // since it can lie anywhere on the disk.
        auto node = std::make_unique<MCBFileBrowserTreeNode>(user.string(), user.string(), false);
        node->SetCompletePath(true);
        node->SetUserFolder(true);
        if (auto* added = AsFileNode(root->AddChild(std::move(node))))
            level.push_back(added);
    }
    // The mark has to be set before the deeper levels are read, because AddFolderContent copies it
    // from parent to child. A user folder such as "D:/Factory/Loops" is marked too, so GetItemInfo
    // and RemoveNode look at IsUserFolder along with it.
    for (MCBFileBrowserTreeNode* node : level)
    {
        const std::string path = Slashes(node->GetPath(false));
        node->SetFactory(path.find("/Factory/") != std::string::npos);
    }
    // Ends when a pass finds no more folders. AddFolderContent skips symbolic links, so a link
    // pointing back to a parent cannot keep this loop running.
    while (!level.empty())
    {
        std::vector<MCBFileBrowserTreeNode*> next;
        for (MCBFileBrowserTreeNode* node : level)
        {
            const std::vector<MCBFileBrowserTreeNode*> added =
                AddFolderContent(*node, node->GetPath(false), false);
            next.insert(next.end(), added.begin(), added.end());
        }
        level = std::move(next);
    }
    return root;
}

// Adds the accepted entries of one folder to ioParent and returns just the new folders, which the
// caller reads next. inTopLevel makes each node store its full path instead of its name.
std::vector<MCBFileBrowserTreeNode*>
MCBFileBrowser::AddFolderContent(MCBFileBrowserTreeNode& ioParent, const std::string& inFolder,
                                 bool inTopLevel)
{
    std::vector<MCBFileBrowserTreeNode*> folders;
    std::error_code error;
    fs::directory_iterator it(inFolder, error);
    const fs::directory_iterator end;
    // A read error ends the loop; entries added before it stay in the tree. Errors about a single
    // entry go to kindError, so one unreadable entry does not stop the rest.
    for (; !error && it != end; it.increment(error))
    {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code kindError;
        const bool isLink = entry.is_symlink(kindError);
        const bool isFolder = entry.is_directory(kindError);
        // A folder is taken unless it is listed as ignored (exact case), starts with a dot, or
        // lies below the first level while "all" is set. Only the root has no parent, so with
        // "all" the folders directly under it are kept and those inside them are not.
        const bool folderAccepted = isFolder &&
                                    std::find(mIgnoredFolders.begin(), mIgnoredFolders.end(),
                                              name) == mIgnoredFolders.end() &&
                                    (name.empty() || name.front() != '.') &&
                                    !(mIgnoreAllSubFolders && ioParent.GetParent() != nullptr);
        // Both sides are put in upper case, so "KICK.WAV" matches the extension ".wav".
        const std::string ending = Upper(Ending(name));
        const bool endingMatched = std::any_of(mExtensions.begin(), mExtensions.end(),
                                               [&](const std::string& inExtension)
                                               { return Upper(inExtension) == ending; });
        if (isLink || !(endingMatched || folderAccepted || mExtensions.empty()))
            continue;
        auto node = std::make_unique<MCBFileBrowserTreeNode>(
            name, inTopLevel ? Slashes(entry.path().string()) : name, !isFolder);
        // A first-level node needs its complete path because the content folder between it and the
        // root has no node: joining the root's path and the name would lose "Kits/Factory".
        node->SetCompletePath(inTopLevel);
        // Inherited at every level, so a file deep inside an added folder still counts as user
        // folder content. RemoveItem and GetItemInfo depend on this.
        node->SetUserFolder(ioParent.IsUserFolder());
        node->SetFactory(ioParent.IsFactory());
        MCBFileBrowserTreeNode* added = AsFileNode(ioParent.AddChild(std::move(node)));
        if (added != nullptr && isFolder)
            folders.push_back(added);
    }
    if (error)
        TLOG(kFs, eLogError,
             "Folder " << inFolder << " couldn't be read from the disk. Cannot create data tree");
    return folders;
}

// Directory iteration has no defined order, so every level is sorted after building: "Factory"
// first, "User" last, and between them folders before files, each group ordered by NaturalLess on
// the displayed name.
void MCBFileBrowser::OnDataTreeBuilt()
{
    MCBTreeNode* root = GetRoot();
    if (root == nullptr)
        return;
    const auto before = [](const MCBTreeNode* inA, const MCBTreeNode* inB)
    {
        const std::string a = inA->GetDisplayName();
        const std::string b = inB->GetDisplayName();
        if (a == "Factory")
            return true;
        if (a == "User")
            return false;
        if (b == "Factory")
            return false;
        if (b == "User")
            return true;
        if (inA->IsLeaf() != inB->IsLeaf())
            return !inA->IsLeaf();
        return NaturalLess(a, b);
    };
    // A std::function rather than a plain lambda, because the body calls itself for each child.
    const std::function<void(MCBTreeNode&)> sortLevel = [&](MCBTreeNode& ioNode)
    {
        if (!ioNode.HasChildren())
            return;
        std::vector<MCBTreeNode*> order;
        for (const auto& child : ioNode.GetChildren())
            if (child != nullptr)
                order.push_back(child.get());
        // The stable sort keeps the present order of entries that display alike, such as
        // "kick.wav" and "kick.aif", both shown as "kick".
        std::stable_sort(order.begin(), order.end(), before);
        ioNode.ReorderChildren(order);
        for (MCBTreeNode* child : order)
            sortLevel(*child);
    };
    sortLevel(*root);
}

// Describes one row, with a fixed answer when the position holds no node. The third value says
// whether the row can be deleted: an added folder only in the first column, its content not at
// all, other items unless they are factory content outside sound design mode. The mode is read
// only for factory items, as the tests before it decide the rest.
IMCBBrowser::ItemInfo MCBFileBrowser::GetItemInfo(uint64_t inList, uint64_t inItem)
{
    MCBTreeNode* node = GetNodeAt(inList, inItem);
    if (node == nullptr)
        return {true, true, true, {}};
    bool deletable = true;
    if (const MCBFileBrowserTreeNode* file = AsFileNode(node))
        deletable =
            (inList == 0 && file->IsUserFolder()) ||
            (!file->IsUserFolder() &&
             (!file->IsFactory() || IPresetManager::ReadAuthoringModeFiles().mSoundDesignMode));
    return {node->IsFactory(), node->IsLeaf(), deletable, node->GetDisplayName()};
}

// Ordinary items are left to the base class. For an added folder the user is asked first, and only
// the folder's own row is accepted: a row inside it is ignored without a message.
void MCBFileBrowser::RemoveItem(MCBTreeNode* inNode)
{
    const MCBFileBrowserTreeNode* file = AsFileNode(inNode);
    if (file == nullptr || !file->IsUserFolder())
    {
        IMCBBrowser::RemoveItem(inNode);
        return;
    }
    if (file->GetDepth() != 0 || !IsListedUserFolder(file->GetPath(false)))
        return;
    Widgets::IMessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
        return;
    // A copy, because the callback runs later, when this node may no longer exist.
    const std::string path = file->GetPath(false);
    const std::string message =
        "Are you sure you want to remove this folder (it will not be deleted from the disk) ?";
    popup->SetType(Widgets::IMessagePopup::kDelete);
    popup->SetTitleText("Remove Folder");
    popup->SetMessageText(message);
    popup->SetMessageTextVisible(true);
    popup->FitToMessage(message);
    popup->SetRowText(0, "Ok");
    popup->SetRowVisible(0, true);
    // Becomes null when the component is deleted while the popup is open; the callback must test
    // it before touching any member.
    juce::Component::SafePointer<juce::Component> self(this);
    // The tree may be rebuilt while the popup is open: the row is found again by its path.
    popup->SetRowCallback(
        0,
        [this, self, path]
        {
            if (self == nullptr)
                return true;
            bool removed = false;
            Widgets::GuardUi("MCBFileBrowser folder removal",
                             [&]
                             {
                                 MCBTreeNode* node = FindByPath(path);
                                 if (node != nullptr && CompleteRemoval(node))
                                 {
                                     removed = true;
                                     // Needed here because RemoveNode takes the folder off the
                                     // list without a refresh. It comes last, since the rebuild
                                     // can invalidate the node.
                                     RefreshData();
                                 }
                             });
            return removed;
        },
        true);
    ShowWithCancel(*popup);
}

// True when the path lies strictly below a content folder or a listed user folder and no folder on
// the way is a link. The root folders themselves are refused.
bool MCBFileBrowser::MayDelete(const std::string& inPath) const
{
    const fs::path target = Comparable(inPath);
    std::vector<fs::path> roots;
    for (const std::string& content : mContentFolders)
        roots.push_back(Comparable(Join(mRootFolder, content)));
    for (const boost::filesystem::path& user : mUserFolders)
        roots.push_back(Comparable(user.string()));
    for (const fs::path& root : roots)
    {
        // For root "C:/res/User", the target "C:/res/User/My/a.wav" gives "My/a.wav" and is
        // examined further. The root itself gives ".", "C:/res/x" gives "../x", and another drive
        // gives an empty path; these three do not count for this root.
        const fs::path relative = target.lexically_relative(root);
        if (relative.empty() || relative == "." || *relative.begin() == "..")
            continue;
        // Nothing on the way from the root down may be a link: a link is removed as itself.
        fs::path walk = root;
        bool throughLink = false;
        auto piece = relative.begin();
        // Stops before the last element: for "My/a.wav" only "My" is tested. The item itself may
        // be a link, because removing it does not reach its target.
        for (auto next = std::next(piece); next != relative.end(); ++piece, ++next)
        {
            walk /= *piece;
            if (fs::is_symlink(walk))
                throughLink = true;
        }
        if (!throughLink)
            return true;
    }
    return false;
}

// Does the removal without asking. The order matters: a listed user folder is only taken off the
// list, and this must be settled before the code that deletes from the disk. After that the path
// and the factory mark are checked, and each refusal is logged and returns false.
bool MCBFileBrowser::RemoveNode(MCBTreeNode& inNode)
{
    MCBFileBrowserTreeNode* file = AsFileNode(&inNode);
    const std::string path = inNode.GetPath(false);
    if (inNode.GetDepth() == 0 && !inNode.IsLeaf() && IsListedUserFolder(path))
    {
        RemoveUserFolder(path, false);
        return true;
    }
    if (file == nullptr || !MayDelete(path))
    {
        TLOG("MCBFileBrowser", eLogError,
             "Failed to remove file" << path << "Error code:"
                                     << "outside the browsed folders");
        return false;
    }
    if (file->IsFactory() && !file->IsUserFolder() &&
        !IPresetManager::ReadAuthoringModeFiles().mSoundDesignMode)
    {
        TLOG("MCBFileBrowser", eLogError,
             "Failed to remove file" << path << "Error code:"
                                     << "factory content");
        return false;
    }
    std::error_code error;
    // Removes a folder with all its content. A result of 0 means that nothing existed at the path,
    // which is reported as a failure even though error is not set.
    const std::uintmax_t removed = fs::remove_all(path, error);
    if (error || removed == 0)
    {
        TLOG("MCBFileBrowser", eLogError,
             "Failed to remove file" << path << "Error code:"
                                     << (error ? error.message() : std::string("nothing removed")));
        return false;
    }
    return true;
}

// Rebuilds the path of each node it visits and compares with SamePath, so the separator style and
// a trailing "/" in inPath do not matter.
MCBTreeNode* MCBFileBrowser::FindByPath(const std::string& inPath) const
{
    MCBTreeNode* root = GetRoot();
    if (root == nullptr)
        return nullptr;
    return root->FindFirst([&](const MCBTreeNode& inNode)
                           { return SamePath(inNode.GetPath(false), inPath); });
}

std::string MCBFileBrowser::SelectedItemText() const
{
    // An id of -1 marks a role to which no parameter is bound.
    const int32_t id = mIds.at(kSelectedItem);
    const DeclarativeUI::IParameterController* controller =
        id == -1 ? nullptr : FindParamController(id);
    return ParamDataText(controller);
}

// Picks the node to select and sets mNotFound. The path parameter comes first: its text, or when
// that is empty a dummy node, then the default item, then the first leaf. Without that parameter
// the item name parameter is used. The result can be null when there is no tree.
MCBTreeNode* MCBFileBrowser::GetInitialSelection()
{
    MCBTreeNode* root = GetRoot();
    const auto firstLeaf = [&]() -> MCBTreeNode*
    {
        // Set even though a leaf is returned: the leaf only stands in for the wanted item, and
        // UpdateViewFromModel must not announce it as the user's choice.
        mNotFound = true;
        return root != nullptr ? root->GetFirstLeaf() : nullptr;
    };
    const auto byPath = [&](const std::string& inPath) -> MCBTreeNode*
    {
        if (MCBTreeNode* found = FindByPath(inPath))
        {
            mNotFound = false;
            return found;
        }
        return firstLeaf();
    };
    const auto bound = [&](ParamRole inRole)
    {
        const int32_t id = mIds.at(inRole);
        return id != -1 && FindParamController(id) != nullptr;
    };
    const std::string dummy = [&]
    {
        const MCBTreeNode* node = root != nullptr ? root->FindFirst([](const MCBTreeNode& inNode)
                                                                    { return inNode.IsDummy(); })
                                                  : nullptr;
        return node != nullptr ? std::string("dummy") : std::string();
    }();
    if (bound(kSelectedItem))
    {
        const std::string text = SelectedItemText();
        if (!text.empty())
            return byPath(text);
        if (!dummy.empty())
        {
            mNotFound = false;
            // The text in dummy is non-empty only if the root exists and holds such a node, so
            // root can be dereferenced here without a check.
            return root->FindFirst([](const MCBTreeNode& inNode) { return inNode.IsDummy(); });
        }
        if (!GetDefaultItem().empty())
            return byPath(Join(mRootFolder, GetDefaultItem()));
        return firstLeaf();
    }
    if (!bound(kSelectedItemName) && GetDefaultItem().empty())
        return firstLeaf();
    mNotFound = false;
    if (bound(kSelectedItemName))
    {
        const int32_t id = mIds.at(kSelectedItemName);
        const std::string name = ParamDataText(FindParamController(id));
        if (root == nullptr)
            return nullptr;
        // Searched by displayed name, so the parameter holds "kick" rather than a path. If no leaf
        // matches, the first one is used and mNotFound stays false, unlike in the search by path.
        if (MCBTreeNode* leaf = root->FindLeafByDisplayName(name))
            return leaf;
        return root->GetFirstLeaf();
    }
    return root;
}

// Follows a change of the bound parameters: the path parameter moves the selection, the legacy
// parameter switches the mode and rebuilds the data.
void MCBFileBrowser::UpdateViewFromModel(int32_t inParamId)
{
    Widgets::GuardUi(
        "MCBFileBrowser UpdateViewFromModel",
        [&]
        {
            // Unbound roles also hold -1, so without this test an id of -1 would match one of them
            // below.
            if (inParamId == -1 || GetRoot() == nullptr)
                return;
            if (inParamId == mIds.at(kSelectedItem))
            {
                InitSelection();
                MCBTreeNode* selected = GetSelectedNode();
                if (selected != nullptr)
                {
                    // One row index per column: a path of 2, 0, 5 selects row 2 in the first list,
                    // row 0 in the second and row 5 in the third.
                    std::vector<uint64_t> path = selected->GetIndexPath();
                    for (size_t p = 0; p < path.size(); ++p)
                        GetOrCreateList(p).SelectItem(path[p], true);
                    if (MCBTreeNode* parent = selected->GetParent())
                    {
                        // The selected node is then only a substitute, so path, parent and first
                        // column are sent empty. Outside legacy mode the name still comes from the
                        // stored text: a missing "D:/old/pad.wav" is shown as "pad".
                        if (mNotFound)
                        {
                            EmitSignal("ItemPathChanged", "");
                            std::string name;
                            if (!GetLegacy())
                                name = Stem(SelectedItemText());
                            EmitSignal("ItemNameChanged", name);
                            EmitSignal("ParentItemNameChanged", "");
                            EmitSignal("FirstColumnItemNameChanged", "");
                        }
                        else
                        {
                            EmitSignal("ItemPathChanged", std::string(selected->GetName()));
                            EmitSignal("ItemNameChanged", selected->GetDisplayName());
                            EmitSignal("ParentItemNameChanged", parent->GetDisplayName());
                            // A parent without a parent is the root, so the selected node is
                            // itself in the first column. Otherwise the first-column node is found
                            // from the parent.
                            MCBTreeNode* top = parent->GetParent() == nullptr
                                                   ? selected
                                                   : parent->GetTopLevelNode();
                            EmitSignal("FirstColumnItemNameChanged",
                                       top != nullptr ? top->GetDisplayName() : "");
                        }
                    }
                }
                // Runs even when nothing is selected, so the columns are brought up to date in
                // that case too.
                SyncColumns();
                return;
            }
            if (inParamId == mIds.at(kLegacyActivated))
            {
                // The value is cut to an integer before the comparison: 0.7 becomes 0 and leaves
                // legacy mode off, 1 turns it on.
                if (const DeclarativeUI::IParameterController* controller =
                        FindParamController(inParamId))
                    SetLegacy(static_cast<float>(static_cast<int>(controller->GetValue())) > 0.5f);
                RefreshData();
            }
        });
}

// Saves over the selected item. GetPath returns a string of its own, so the path stays valid while
// SaveImpl rebuilds the tree.
void MCBFileBrowser::UseSelection()
{
    if (MCBTreeNode* selected = GetSelectedNode())
        SaveImpl(selected->GetPath(false));
}

// Shared end of "Save" and "SaveAs". It writes no file itself: the path goes out through the
// SaveFile signal.
void MCBFileBrowser::SaveImpl(const std::string& inPath)
{
    const auto bound = [&](ParamRole inRole)
    {
        const int32_t id = mIds.at(inRole);
        return id != -1 && FindParamController(id) != nullptr;
    };
    // The name parameter is written only when no path parameter is bound. It gets the bare name,
    // the form in which GetInitialSelection looks it up.
    if (!bound(kSelectedItem) && bound(kSelectedItemName))
        SetParamText(mIds.at(kSelectedItemName), Stem(inPath), true);
    // Emitted before the rebuild, so that a file written by a connected slot can be found when the
    // folders are read again.
    Emit(mSaveFile, inPath);
    try
    {
        BuildData();
    }
    catch (const std::exception& inError)
    {
        const std::string what = inError.what();
        TLOG(kFs, eLogError, "Folder " << (what.empty() ? "Unknown exception" : what));
    }
    // Looked up after the rebuild and never carried over from before it, as node pointers belong
    // to the tree they came from. A failed rebuild is only logged, and the selection is still set.
    MCBTreeNode* initial = GetInitialSelection();
    SetSelection(initial, initial);
}

void MCBFileBrowser::OpenSaveAsPopup()
{
    if (mUserDirectory.empty())
    {
        // Without a user directory there is no folder to save into: a bare name would land in
        // the host's working directory.
        TLOG("init", eLogError, "User folder is none. Can't save file.");
        return;
    }
    if (mTextInputPopup == nullptr)
        return;
    mTextInputPopup->SetTitleText("Save As");
    if (mTextInputPopup->mMessage != nullptr)
        mTextInputPopup->mMessage->SetText("");
    if (TextBox* box = mTextInputPopup->GetTextBox())
    {
        box->GetEditor().setInputRestrictions(static_cast<int>(kMaxSaveAsNameLength),
                                              kSaveAsCharacters);
        // The selected item's name is offered as the starting text; with no selection the box is
        // emptied, so no text from an earlier use remains.
        const MCBTreeNode* selected = GetSelectedNode();
        box->SetTextBoxText(selected != nullptr ? selected->GetDisplayName() : std::string());
    }
    // The callbacks are set again at each opening, and the empty cancel callback replaces whatever
    // was set on this popup before.
    mTextInputPopup->mAcceptCallback = [this](const std::string& inName)
    { return ValidateSaveAsName(inName); };
    mTextInputPopup->SetCancelCallback({});
    mTextInputPopup->Show();
}

// Returns false for a name that cannot be used. True means the name was accepted, not that the
// save is done: when a file would be replaced, saving waits for the answer in the popup.
bool MCBFileBrowser::ValidateSaveAsName(const std::string& inName)
{
    if (inName.empty() || mUserDirectory.empty())
        return false;
    // The name becomes part of a path, so it must be a single element; one with a separator in it
    // could point outside the user directory.
    if (ValidateName(inName) != 0 || !IsSingleFileNameComponent(inName))
        return false;
    // The first listed extension is added: "My Kit" with ".wav" first gives "My Kit.wav" in the
    // user directory. Without extensions the name is used as typed.
    const std::string ending = mExtensions.empty() ? std::string() : mExtensions.front();
    const std::string path = Join(mUserDirectory, inName + ending);
    std::error_code error;
    Widgets::IMessagePopup* popup = GetMessagePopup();
    if (fs::exists(path, error) && popup != nullptr)
    {
        const std::string message =
            "File '" + inName + "' already exists. Do you want to replace it?";
        popup->SetType(Widgets::IMessagePopup::kSave);
        popup->SetMessageText(message);
        popup->SetMessageTextVisible(true);
        popup->FitToMessage(message);
        popup->SetRowText(0, "Ok");
        popup->SetRowVisible(0, true);
        juce::Component::SafePointer<juce::Component> self(this);
        // The path is captured by value because this function has returned by the time the row is
        // clicked.
        popup->SetRowCallback(
            0,
            [this, self, path]
            {
                if (self != nullptr)
                    Widgets::GuardUi("MCBFileBrowser save", [&] { SaveImpl(path); });
                return true;
            },
            true);
        ShowWithCancel(*popup);
        return true;
    }
    SaveImpl(path);
    // Sends the name as typed, without the extension, after SaveImpl has set the selection.
    EmitSignal("ItemNameChanged", inName);
    return true;
}

// The own signal is tried first; other names go to the base class.
bool MCBFileBrowser::CreateSignal(const std::string& inName)
{
    return CreateNamedSignal(inName, kSaveFile, mSaveFile) || IMCBBrowser::CreateSignal(inName);
}

// Registers the slot whose name matches and reports whether there was one. Each body runs inside
// GuardUi, with the slot's name as its label.
bool MCBFileBrowser::CreateSlot(const std::string& inName)
{
    const auto noArgument = [&](const char* inSlot, std::function<void()> inBody)
    {
        if (inName != inSlot)
            return false;
        // The body is moved into the slot only after the name has matched. inSlot is kept as a
        // bare pointer, which works because the callers below pass string literals.
        RegisterSlot<void()>(inName, [inSlot, body = std::move(inBody)]
                             { Widgets::GuardUi(inSlot, [&] { body(); }); });
        return true;
    };
    const auto textArgument =
        [&](const char* inSlot, std::function<void(const std::string&)> inBody)
    {
        if (inName != inSlot)
            return false;
        RegisterSlot<void(const std::string&)>(
            inName, [inSlot, body = std::move(inBody)](const std::string& inText)
            { Widgets::GuardUi(inSlot, [&] { body(inText); }); });
        return true;
    };
    // The chain stops at the first match, so a name handled here does not reach the base class.
    // "DeletePreSelected" is registered with an empty body: connecting to it succeeds and calling
    // it does nothing.
    return noArgument("SaveAs", [this] { OpenSaveAsPopup(); }) ||
           noArgument("Save", [this] { UseSelection(); }) ||
           noArgument("DeletePreSelected", [] {}) ||
           textArgument("AddUserFolder",
                        [this](const std::string& inText) { AddUserFolder(inText); }) ||
           textArgument("RemoveUserFolder",
                        [this](const std::string& inText) { RemoveUserFolder(inText, true); }) ||
           IMCBBrowser::CreateSlot(inName);
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
