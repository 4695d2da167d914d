// The file-system browser over a temporary tree (Factory, User, a user folder outside, links,
// dot folders, ignored names): the listed tree and its order, the ending filters, the user
// folder list kept through the browser's slots, removal from disk and from the list, and saving.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/MultiColumnBrowser/MCBTreeChecks.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/FakeSamplesManager.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
namespace fs = std::filesystem;
using DeclarativeUI::UIBuilderRig;

// The using-declaration makes SetMessagePopup callable from Make(), which hands in the fixture's
// fake popup. The inherited constructors keep the browser's own arguments, so the tests run its
// real behaviour.
class TestFileBrowser : public MCBFileBrowser
{
public:
    using IMCBBrowser::SetMessagePopup;
    using MCBFileBrowser::MCBFileBrowser;
};

// Display names, two spaces per level, folders ending with "/".
void Print(const MCBTreeNode& inNode, int inLevel, std::ostringstream& ioOut)
{
    // Children print in their stored order, so comparing the text checks the sorting as well as
    // the content. Null entries are skipped.
    for (const auto& child : inNode.GetChildren())
        if (child != nullptr)
        {
            // The indent is two spaces per level: "snare" inside Drums/Deep is at level 2 and gets
            // four. Display names drop the file ending, so the slash is what tells a folder from a
            // file.
            ioOut << std::string(static_cast<size_t>(inLevel) * 2, ' ') << child->GetDisplayName()
                  << (child->IsLeaf() ? "" : "/") << "\n";
            Print(*child, inLevel + 1, ioOut);
        }
}

std::string Print(const MCBTreeNode* inRoot)
{
    // A null root prints "(no tree)", while a root without rows prints an empty text, so the two
    // outcomes stay distinct in an expectation.
    if (inRoot == nullptr)
        return "(no tree)";
    std::ostringstream out;
    Print(*inRoot, 0, out);
    return out.str();
}

// A first-column row by its name (a user folder's is its full path).
MCBTreeNode* TopLevel(const MCBTreeNode* inRoot, const std::string& inName)
{
    // Gives null both for a missing root and for a missing row, so callers that go on to use the
    // row assert on it first.
    return inRoot == nullptr ? nullptr : inRoot->FindChild(inName);
}

// Binary mode keeps the bytes as they are on disk, which an exact comparison of the list file
// needs. A file that cannot be opened reads as an empty text.
std::string Read(const fs::path& inFile)
{
    std::ifstream in(inFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds three separate places on disk: the content folder inside the rig, the program data folder
// where the user folder list is saved, and a folder outside both. Tests first call MakeContent(),
// then Built(), because the tree is read from disk when the browser is built and later changes on
// disk need RefreshData().
class MCBFileBrowserTest : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, so mData already has its folder when
    // the environment variable takes its path.
    MCBFileBrowserTest()
        : mData("kv-mcb-data"), mOutside("kv-mcb-outside"),
          mProgramData("TALVESK_PROGRAMDATA", mData.Path().string())
    {
    }

    // Must match the root-folder="Sounds" that Make() and BuildWithColumns() write into the
    // element.
    fs::path Content() const { return fs::path(mRig.File("Sounds")); }
    void Touch(const fs::path& inFile) const
    {
        // Opening an output stream does not create missing folders, so the parents are made first.
        // That lets callers name deep paths directly.
        fs::create_directories(inFile.parent_path());
        std::ofstream(inFile) << "x";
    }
    // Sounds/Factory and Sounds/User with files of every kind the filters meet.
    void MakeContent() const
    {
        // The names are chosen in pairs that break a simple sort or filter: 2 against 10 for
        // numeric order, "bass" against "Bass 2.WAV" for letter case, a file without an ending, a
        // dot folder, and a folder called "Loops.wav" that must not be taken for a file.
        const fs::path factory = Content() / "Factory";
        for (const char* name : {"Kick 10.wav", "Kick 2.wav", "bass.wav", "Bass 2.WAV", "notes.txt",
                                 "README", ".cache/hidden.wav", "Loops.wav/loop.wav",
                                 "Ignored/skip.wav", "Drums/Deep/snare.wav"})
            Touch(factory / name);
        // Folders that hold no file at any depth; none of the expected listings shows them.
        fs::create_directories(factory / "Empty/Deeper");
        // The outer User is a content folder and merges with Factory, so c.aif lands on the first
        // level. The inner User is the one that appears as the "User" row.
        Touch(Content() / "User/c.aif");
        Touch(Content() / "User/User/mine.wav");
        // One link to a file and one to a folder, both leading into Factory. Listing them would
        // show the same sounds twice, and removing through them would reach factory files.
        fs::create_symlink(factory / "bass.wav", Content() / "User/linked.wav");
        fs::create_symlink(factory / "Drums", Content() / "User/LinkedDrums");
        Touch(mOutside.Path() / "Outside/o.wav");
    }
    // Only constructs the browser, so errors in the description are thrown from here, before any
    // tree is read. The attributes are added to the two fixed ones, and mNode keeps the XML alive
    // until the next call replaces it.
    std::unique_ptr<TestFileBrowser> Make(const std::string& inAttributes)
    {
        mNode = std::make_unique<::Talvesk::Test::XmlSnippet>(
            "<MCBFileBrowser root-folder=\"Sounds\" user-folders-file=\"lists/user.json\" " +
            inAttributes + "/>");
        auto browser =
            std::make_unique<TestFileBrowser>(*mNode->Root(), "Files", &mRig.mBuilder->GetShared());
        // Set by hand because no builder runs here; BuildWithColumns() registers the same popup as
        // the "MessagePopup" component instead.
        browser->SetMessagePopup(&mPopup);
        return browser;
    }
    std::unique_ptr<TestFileBrowser> Built(const std::string& inAttributes)
    {
        std::unique_ptr<TestFileBrowser> browser = Make(inAttributes);
        // This step reads the list file and the folders. Without it the browser has no listing to
        // check.
        browser->UpdateAfterChildrenLoading();
        return browser;
    }
    // The program data folder, then "Talvesk", then the user-folders-file value from Make(). Tests
    // read, break or delete this file to see what the browser wrote.
    fs::path ListFile() const { return mData.Path() / "Talvesk/lists/user.json"; }

    UIBuilderRig mRig;
    ::Talvesk::Test::TempDir mData;
    ::Talvesk::Test::TempDir mOutside;
    // Declared after mData because its constructor argument is mData's path; moving it up would
    // read a member that is not yet constructed.
    Platform::ScopedEnvironmentVariable mProgramData;
    std::unique_ptr<::Talvesk::Test::XmlSnippet> mNode;
    ::Talvesk::Test::FakeMessagePopup mPopup;
};

TEST_F(MCBFileBrowserTest, FactoryAndUserMergeSortedWithEndingsLinksAndIgnoredNamesLeftOut)
{
    MakeContent();
    auto browser = Built("extensions=\".wav;.aif\" ignore-folder=\"Ignored\"");
    // Folders come before files, but the User row comes last. Letter case does not count and
    // numbers compare by value, so "bass" precedes "Bass 2" and "Kick 2" precedes "Kick 10". The c
    // from the User folder sorts in among the factory files. The endings drop notes.txt and
    // README; the links, the dot folder, the ignored folder and the empty folders are missing too.
    EXPECT_EQ(Print(browser->GetRoot()), "Drums/\n"
                                         "  Deep/\n"
                                         "    snare\n"
                                         "Loops/\n"
                                         "  loop\n"
                                         "bass\n"
                                         "Bass 2\n"
                                         "c\n"
                                         "Kick 2\n"
                                         "Kick 10\n"
                                         "User/\n"
                                         "  mine\n");
    EXPECT_EQ(MultiColumnBrowser::Test::CheckTree(*browser->GetRoot()), "");
    // Factory content is factory, the User folder's is not.
    const MCBTreeNode* kick = MCBTreeNode::FindNode(browser->GetRoot(), "Kick 2.wav");
    // Nodes are found by file name with the ending, from the root down, although the printed row
    // reads only "mine".
    const MCBTreeNode* mine = MCBTreeNode::FindNode(browser->GetRoot(), "User/mine.wav");
    ASSERT_NE(kick, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(kick->IsFactory());
    EXPECT_FALSE(mine->IsFactory());
    // The row sits at User/mine.wav in the merged tree, but its path must still name the real
    // file, with the content folder the merge has hidden: Sounds/User/User/mine.wav.
    EXPECT_EQ(mine->GetPath(false), (Content() / "User/User/mine.wav").string());
    EXPECT_EQ(kick->GetPath(false), (Content() / "Factory/Kick 2.wav").string());
}

TEST_F(MCBFileBrowserTest, TheEndingSettingsDecideWhatIsShown)
{
    // The attributes go into the browser's element and the expected text is compared with the
    // output of Print().
    struct Case
    {
        const char* name;
        std::string attributes;
        std::string expected;
    };
    // With uses-factory-user-path="0" nothing is merged and Factory is itself a row. In the first
    // case "*" stands for files without an ending, so README shows but the wav files do not, and
    // User has no match and no row. In the second, the empty entry between ";;" hides nothing, and
    // Ignored shows because this list does not name it. In the third, Deep is below the first
    // level and hidden, which leaves Drums with nothing to show, so it goes as well.
    const std::vector<Case> cases = {
        {"wildcards with the empty ending", "wildcards=\"*.txt;x;*\" uses-factory-user-path=\"0\"",
         "Factory/\n  notes\n  README\n"},
        {"ignored names, a folder named with an ending kept",
         "extensions=\".wav\" uses-factory-user-path=\"0\" ignore-folder=\"User;;Drums\"",
         "Factory/\n  Ignored/\n    skip\n  Loops/\n    loop\n  bass\n  Bass 2\n  Kick 2\n  Kick "
         "10\n"},
        {"all hides folders below the first level", "extensions=\".wav\" ignore-folder=\"all\"",
         "Ignored/\n  skip\nLoops/\n  loop\nbass\nBass 2\nKick 2\nKick 10\nUser/\n  mine\n"},
    };
    MakeContent();
    for (const Case& c : cases)
    {
        // Each case gets a new browser over the same files, so no setting carries over to the
        // next.
        auto browser = Built(c.attributes);
        EXPECT_EQ(Print(browser->GetRoot()), c.expected) << c.name;
    }
    // A dot folder shows only while no ending is listed.
    auto all = Built("uses-factory-user-path=\"0\"");
    EXPECT_NE(MCBTreeNode::FindNode(all->GetRoot(), "Factory/.cache/hidden.wav"), nullptr);
}

TEST_F(MCBFileBrowserTest, ADescriptionItCannotUseStopsTheBuild)
{
    // The two ways of giving endings exclude each other, and the constructor already refuses them
    // together.
    EXPECT_THROW(Make("extensions=\".wav\" wildcards=\"*.wav\""), CException);
    // Make() always writes a root-folder, so the element without one is spelled out here.
    mNode = std::make_unique<::Talvesk::Test::XmlSnippet>("<MCBFileBrowser extensions=\".wav\"/>");
    EXPECT_THROW(TestFileBrowser(*mNode->Root(), "Files", &mRig.mBuilder->GetShared()),
                 std::exception);
    // A missing root folder and no user folder leave the browser without a tree.
    ::Talvesk::Test::LogCapture log("filesystem error\n");
    auto browser = Built("extensions=\".wav\"");
    // MakeContent() was not called, so neither content folder exists. The build does not throw,
    // and the empty text means a root without rows, since a null root would print "(no tree)".
    EXPECT_EQ(Print(browser->GetRoot()), "");
    EXPECT_EQ(log.Matching("Folder " + (Content() / "Factory").string() +
                           " not found on disk. Cannot create data tree")
                  .size(),
              1u);
}

TEST_F(MCBFileBrowserTest, TheSampleFolderPutsFactoryAndUserBeforeTheContentFolder)
{
    ::Talvesk::Test::TempDir samples("kv-mcb-samples");
    // In a sample folder the order of the path is reversed: Factory/Sounds and User/Sounds in
    // place of Sounds/Factory and Sounds/User.
    Touch(samples.Path() / "Factory/Sounds/kick.wav");
    Touch(samples.Path() / "User/Sounds/mine.wav");
    Touch(samples.Path() / "User/Sounds/User/saved.wav");
    ::Talvesk::Test::FakeSamplesManager manager;
    manager.mRoot = samples.Path().string();
    // Has to be in place before Built(), since the browser needs the samples manager as soon as it
    // is constructed.
    mRig.mBuilder->GetShared().mSamplesManager = &manager;
    auto browser = Built("extensions=\".wav\" uses-sample-folder=\"1\" "
                         "create-user-directory=\"1\"");
    // Relative to the samples root, with Factory ahead of User.
    EXPECT_EQ(browser->GetContentFolders(),
              (std::vector<std::string>{"Factory/Sounds", "User/Sounds"}));
    EXPECT_EQ(Print(browser->GetRoot()), "kick\nmine\nUser/\n  saved\n");
    // The directory for saved files is the User folder inside the user content folder, the same
    // one that shows as the "User" row.
    EXPECT_EQ(browser->GetUserDirectory(), (samples.Path() / "User/Sounds/User").string());
    // The manager is a local that ends with this test, while the shared data belongs to the
    // fixture, so the pointer must not stay. Clearing it also sets up the refusal checked next.
    mRig.mBuilder->GetShared().mSamplesManager = nullptr;
    // Without a samples manager the description cannot be used.
    EXPECT_THROW(Make("uses-sample-folder=\"1\""), CException);
}

TEST_F(MCBFileBrowserTest, UserFoldersAreAddedOnceShownAfterTheContentAndRemovedFromTheListOnly)
{
    MakeContent();
    auto browser = Built("extensions=\".wav\"");
    // The browser stores a user folder by its canonical path and uses that as the row's name. The
    // temporary path may itself contain links, so the lookups below need the resolved form.
    const std::string outside = fs::canonical(mOutside.Path() / "Outside").string();
    browser->AddUserFolder((mOutside.Path() / "Outside").string());
    ASSERT_EQ(browser->GetUserFolders().size(), 1u);
    // The row shows only the folder's last name, "Outside", and stands after the content's folders
    // but still before the files.
    EXPECT_NE(Print(browser->GetRoot()).find("Loops/\n  loop\nOutside/\n  o\nbass\n"),
              std::string::npos);
    EXPECT_EQ(MCBUserFolderList::ParseEntries(Read(ListFile())),
              (std::optional<std::vector<std::string>>{{outside}}));
    // The same folder written differently is already listed: the file is not written again.
    fs::remove(ListFile());
    // "Other" has to exist on disk so that "Other/.." can be resolved to the same folder.
    fs::create_directories(mOutside.Path() / "Other");
    browser->AddUserFolder((mOutside.Path() / "Other/../Outside/.").string());
    EXPECT_EQ(browser->GetUserFolders().size(), 1u);
    // The file was deleted just before, so its absence shows that adding a listed folder wrote
    // nothing.
    EXPECT_FALSE(fs::exists(ListFile()));
    // Puts the list file back, because a later build of the tree reads the user folders from it.
    browser->SaveUserFolders();

    // A user folder row is deletable, the rows inside it are not.
    MCBTreeNode* row = TopLevel(browser->GetRoot(), outside);
    ASSERT_NE(row, nullptr);
    // Column 0 shows the root's children, so a first-level node's index in its parent is also its
    // index in that column.
    const uint64_t index = *row->GetIndexInParent();
    EXPECT_TRUE(browser->GetItemInfo(0, index).mDeletable);
    // The sound inside is neither removed nor asked about; only the folder as a whole can leave
    // the list.
    browser->RemoveItem(row->FindChild("o.wav"));
    EXPECT_FALSE(mPopup.mShown);
    // RemoveItem() only asks. The removal itself happens when the popup is answered, which is why
    // the list is checked after each press.
    browser->RemoveItem(row);
    ASSERT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Remove Folder");
    EXPECT_EQ(
        mPopup.mMessage,
        "Are you sure you want to remove this folder (it will not be deleted from the disk) ?");
    // Button 1 declines and leaves the list as it was; button 0 below confirms.
    mPopup.Press(1);
    EXPECT_EQ(browser->GetUserFolders().size(), 1u);
    // The row is looked up again instead of reusing the pointer from before the question, so the
    // test does not rely on the old node still being there.
    browser->RemoveItem(TopLevel(browser->GetRoot(), outside));
    mPopup.Press(0);
    EXPECT_TRUE(browser->GetUserFolders().empty());
    EXPECT_EQ(TopLevel(browser->GetRoot(), outside), nullptr);
    EXPECT_TRUE(fs::exists(mOutside.Path() / "Outside/o.wav"));
    // The saved file still parses and holds a list with no entries, which is different from a file
    // that gives no list at all.
    EXPECT_EQ(MCBUserFolderList::ParseEntries(Read(ListFile())),
              (std::optional<std::vector<std::string>>{std::vector<std::string>{}}));
}

TEST_F(MCBFileBrowserTest, AFolderThatCannotBeAddedIsReportedAndAVanishedOneCanStillBeRemoved)
{
    MakeContent();
    ::Talvesk::Test::LogCapture log("filesystem error\n");
    auto browser = Built("extensions=\".wav\"");
    // A refused folder has three visible effects: one log line with the browser's name and the
    // path as given, an error popup, and no list file.
    browser->AddUserFolder("/no/such/folder");
    EXPECT_EQ(log.Matching("Tried to add unsupported user path to MCB : Files. Error path is : "
                           "/no/such/folder")
                  .size(),
              1u);
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "User Folder Error");
    EXPECT_EQ(mPopup.mMessage, "Hard drives cannot be added as a user folder.\n"
                               "Only folders containing audio files can be added.");
    EXPECT_FALSE(fs::exists(ListFile()));

    const std::string outside = fs::canonical(mOutside.Path() / "Outside").string();
    // Added while it still exists, then deleted on disk. The refresh must drop the row but keep
    // the entry, as a folder can be away for a while and come back.
    browser->AddUserFolder(outside);
    fs::remove_all(outside);
    browser->RefreshData();
    // Still listed, not shown; the stored text removes it.
    EXPECT_EQ(browser->GetUserFolders().size(), 1u);
    EXPECT_EQ(TopLevel(browser->GetRoot(), outside), nullptr);
    // The folder is gone and has no row, so removal has to work by comparing the stored text, here
    // the canonical path taken before the deletion.
    browser->RemoveUserFolder(outside, true);
    EXPECT_TRUE(browser->GetUserFolders().empty());
    // A path that was not listed is only logged.
    browser->RemoveUserFolder("/never/listed", true);
    EXPECT_EQ(log.Matching("Tried to delete unsupported user path to MCB : Files. Error path is : "
                           "/never/listed")
                  .size(),
              1u);
}

TEST_F(MCBFileBrowserTest, AListFileThatDoesNotParseIsNeverOverwritten)
{
    MakeContent();
    // The closing brackets are missing, as in a file cut off while being written.
    const std::string broken = "{\"user-folders\": [\"/mine\"";
    fs::create_directories(ListFile().parent_path());
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the browser reads it.
    std::ofstream(ListFile()) << broken;
    auto browser = Built("extensions=\".wav\"");
    browser->AddUserFolder((mOutside.Path() / "Outside").string());
    // Compared byte for byte: saving the new folder over this text would lose entries the user
    // might still repair by hand.
    EXPECT_EQ(Read(ListFile()), broken);
    // The next build reads the file again: the folder did not stay.
    EXPECT_TRUE(browser->GetUserFolders().empty());
}

TEST_F(MCBFileBrowserTest, RemovalDeletesExactlyTheNodesPathInsideTheBrowsedFolders)
{
    MakeContent();
    ::Talvesk::Test::LogCapture log("MCBFileBrowser error\n");
    // ".aif" is listed as well so that c.aif, which lies directly in the User content folder, has
    // a node to try.
    auto browser = Built("extensions=\".wav;.aif\"");
    // A user file, then a user folder with its content.
    Touch(Content() / "User/User/other.wav");
    // The file was created after the build, so the tree learns of it only through this refresh.
    browser->RefreshData();
    MCBTreeNode* mine = MCBTreeNode::FindNode(browser->GetRoot(), "User/mine.wav");
    ASSERT_NE(mine, nullptr);
    // RemoveNode() deletes at once, without the question RemoveItem() asks.
    EXPECT_TRUE(browser->RemoveNode(*mine));
    EXPECT_FALSE(fs::exists(Content() / "User/User/mine.wav"));
    EXPECT_TRUE(fs::exists(Content() / "User/User/other.wav"));
    // The node is fetched after the removal above, since the tree may have changed with it.
    MCBTreeNode* user = MCBTreeNode::FindNode(browser->GetRoot(), "User");
    ASSERT_NE(user, nullptr);
    // The folder goes with what is left in it, other.wav, while c.aif one level up must stay.
    EXPECT_TRUE(browser->RemoveNode(*user));
    EXPECT_FALSE(fs::exists(Content() / "User/User"));
    EXPECT_TRUE(fs::exists(Content() / "User/c.aif"));
    // Files lying directly in a content folder keep the root's factory flag.
    MCBTreeNode* c = MCBTreeNode::FindNode(browser->GetRoot(), "c.aif");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsFactory());
    // Refused because of the factory flag, although the file lies under User. This is the first of
    // the six refusals counted at the end.
    EXPECT_FALSE(browser->RemoveNode(*c));
    // The link to the factory's drums and what it points at stay.
    EXPECT_TRUE(fs::is_symlink(Content() / "User/LinkedDrums"));

    // Factory content only in sound-design mode.
    MCBTreeNode* kick = MCBTreeNode::FindNode(browser->GetRoot(), "Kick 2.wav");
    ASSERT_NE(kick, nullptr);
    // The row is marked as not deletable, and a direct call to RemoveNode() is refused too, so the
    // rule does not depend on the row's flag alone.
    EXPECT_FALSE(browser->GetItemInfo(0, *kick->GetIndexInParent()).mDeletable);
    EXPECT_FALSE(browser->RemoveNode(*kick));
    EXPECT_TRUE(fs::exists(Content() / "Factory/Kick 2.wav"));

    // A node naming a path outside the browsed folders, or one reached through a link.
    for (const fs::path& path :
         {mOutside.Path() / "Outside/o.wav", Content() / "User/LinkedDrums/Deep/snare.wav",
          Content() / "User", Content() / "User/../../Sounds"})
    {
        // The nodes are made by hand and marked as not factory, so only the check of the path can
        // refuse them. The paths are a file outside, a factory file reached through the link, a
        // content folder itself, and a path whose ".." steps lead back to the Sounds root.
        MCBFileBrowserTreeNode stray(path.string(), path.string(), true);
        stray.SetFactory(false);
        stray.SetCompletePath(true);
        EXPECT_FALSE(browser->RemoveNode(stray)) << path;
    }
    EXPECT_TRUE(fs::exists(mOutside.Path() / "Outside/o.wav"));
    EXPECT_TRUE(fs::exists(Content() / "Factory/Drums/Deep/snare.wav"));
    // One message per refusal: c.aif, Kick 2.wav and the four hand-made nodes make six.
    EXPECT_EQ(log.Matching("Failed to remove file").size(), 6u);
}

TEST_F(MCBFileBrowserTest, SaveAsAsksBeforeReplacingAndNeedsAUserDirectory)
{
    MakeContent();
    ::Talvesk::Test::LogCapture log("init error\n");
    // User/User exists on disk, but without create-user-directory the browser has no directory to
    // save in, so the name is refused and no popup opens.
    auto without = Built("extensions=\".wav\"");
    EXPECT_FALSE(without->ValidateSaveAsName("Take"));
    without->OpenSaveAsPopup();
    EXPECT_EQ(log.Matching("User folder is none. Can't save file.").size(), 1u);

    auto browser = Built("extensions=\".wav\" create-user-directory=\"1\"");
    EXPECT_EQ(browser->GetUserDirectory(), (Content() / "User/User").string());
    std::vector<std::string> saved;
    std::vector<std::string> names;
    // GetSignal() fills the entry with a pointer held in a boost::any. The cast must name the
    // exact signal type, otherwise it throws.
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(browser->GetSignal("SaveFile", entry));
    boost::any_cast<DeclarativeUI::Signal<void(const std::string&)>*>(entry.mValue)
        ->connect([&](const std::string& inPath) { saved.push_back(inPath); });
    ASSERT_TRUE(browser->GetSignal("ItemNameChanged", entry));
    boost::any_cast<DeclarativeUI::Signal<void(const std::string&)>*>(entry.mValue)
        ->connect([&](const std::string& inName) { names.push_back(inName); });

    // In order: no name, a dot at the end, a space at the start, a step to the parent folder, and
    // a path separator. Each is turned down before anything is asked or signalled.
    for (const char* refused : {"", "Take.", " Take", "../up", "a/b"})
        EXPECT_FALSE(browser->ValidateSaveAsName(refused)) << refused;
    EXPECT_TRUE(saved.empty());

    // The browser adds the ending and finds mine.wav in the user directory. The name counts as
    // accepted, so the call returns true, but SaveFile waits for the answer.
    EXPECT_TRUE(browser->ValidateSaveAsName("mine"));
    ASSERT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mMessage, "File 'mine' already exists. Do you want to replace it?");
    EXPECT_TRUE(saved.empty());
    mPopup.Press(1);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(browser->ValidateSaveAsName("mine"));
    mPopup.Press(0);
    EXPECT_EQ(saved, std::vector<std::string>{(Content() / "User/User/mine.wav").string()});
    // Replacing an existing file signals only SaveFile; ItemNameChanged comes with a new name, as
    // "Fresh Take" shows below.
    EXPECT_TRUE(names.empty());

    // The flag is still set from the earlier question, so it is cleared to show that a free name
    // is saved without asking.
    mPopup.mShown = false;
    EXPECT_TRUE(browser->ValidateSaveAsName("Fresh Take"));
    EXPECT_FALSE(mPopup.mShown);
    // The path carries the ending, while the name signalled below does not.
    EXPECT_EQ(saved.back(), (Content() / "User/User/Fresh Take.wav").string());
    EXPECT_EQ(names, std::vector<std::string>{"Fresh Take"});
}

// Built by the builder with its columns, the text input popup and a bound "selected-item".
class MCBFileBrowserBuiltTest : public MCBFileBrowserTest
{
protected:
    // The parameter, its generator and the message popup are put in place before BuildText(),
    // because the browser binds to them while it is built. Returns null if the browser was not
    // made, so callers assert on the result.
    MCBFileBrowser* BuildWithColumns(const std::string& inAttributes)
    {
        DeclarativeUI::RegisterLibraryCreators();
        // Parameter 5 is the one bound as "selected-item". Its 256 zero bytes read as an empty
        // path, so nothing is chosen at first.
        mRig.mGenerator.mParams[5] = {"Chosen", {}, 0, 0.0f, std::vector<uint8_t>(256, 0)};
        DeclarativeUI::SShared& shared = mRig.mBuilder->GetShared();
        shared.mControllerGenerator = &mRig.mGenerator;
        shared.mComponents["MessagePopup"] = &mPopup;
        const bool built = mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<text-input-popup title=\"TextInputPopup\" x=\"0\" y=\"0\" w=\"200\" h=\"120\">"
            "<smartcomponent title=\"TextInputPopup Title\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>"
            "<smartcomponent title=\"TextInputPopup Message\" x=\"0\" y=\"30\" w=\"200\" h=\"20\"/>"
            "<textbox title=\"TextInputPopup Text Entry\" x=\"10\" y=\"60\" w=\"180\" h=\"20\" "
            "editable=\"1\"/>"
            "<ibutton title=\"TextInputPopup Buttons 1\" x=\"10\" y=\"90\" w=\"50\" h=\"20\"/>"
            "<ibutton title=\"TextInputPopup Buttons 2\" x=\"70\" y=\"90\" w=\"50\" h=\"20\"/>"
            "</text-input-popup>"
            "<MCBFileBrowser title=\"Files\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" "
            "root-folder=\"Sounds\" list-template=\"ListTemplate\" "
            "item-template=\"ItemTemplate\" " +
            inAttributes +
            ">"
            "<multiple_params param=\"5\" title=\"selected-item\"/>"
            "<MCBBrowserListContainer title=\"ListTemplate\" x=\"0\" y=\"0\" w=\"120\" h=\"200\"/>"
            "<MCBBrowsertextitem title=\"ItemTemplate\" x=\"0\" y=\"0\" w=\"120\" h=\"20\"/>"
            "</MCBFileBrowser>")));
        // An EXPECT, because ASSERT macros return without a value and cannot be used in a function
        // that returns a pointer.
        EXPECT_TRUE(built) << mRig.mBuilder->GetLastError();
        auto* browser = dynamic_cast<MCBFileBrowser*>(mRig.Find("Files"));
        if (browser != nullptr)
            for (const char* name : {"ItemPathChanged", "ItemNameChanged", "ParentItemNameChanged",
                                     "FirstColumnItemNameChanged"})
            {
                DeclarativeUI::SignalSlotEntry entry;
                EXPECT_TRUE(browser->GetSignal(name, entry));
                // Connected after the build, so signals sent while building are not recorded. Each
                // one is stored as its name with the text in brackets, for example
                // "ItemNameChanged(snare)", which lets a test compare the order too. The name is
                // captured by value, since the loop variable is gone when the signal arrives.
                boost::any_cast<DeclarativeUI::Signal<void(const std::string&)>*>(entry.mValue)
                    ->connect([this, name](const std::string& inText)
                              { mSignals.push_back(std::string(name) + "(" + inText + ")"); });
            }
        return browser;
    }
    // Changes only the bytes of the parameter; the browser follows when the test calls
    // UpdateViewFromModel(5).
    void SetChosen(const std::string& inText)
    {
        std::vector<uint8_t>& data = mRig.mGenerator.mParams[5].mData;
        // Zeroing all 256 bytes first keeps the tail of a longer earlier path from following a
        // shorter one. The text must be shorter than 256 bytes, so that it fits and a zero still
        // ends it.
        data.assign(256, 0);
        std::copy(inText.begin(), inText.end(), data.begin());
    }

    std::vector<std::string> mSignals;
};

TEST_F(MCBFileBrowserBuiltTest, TheBoundPathSelectsItsNodeOrSaysItIsNotFound)
{
    MakeContent();
    MCBFileBrowser* browser = BuildWithColumns("extensions=\".wav\"");
    ASSERT_NE(browser, nullptr);
    // Nothing bound yet: the first leaf, not found.
    ASSERT_NE(browser->GetSelectedNode(), nullptr);
    // A node is selected and yet marked as not found: the selection is only a stand-by, not what
    // the parameter asked for.
    EXPECT_TRUE(browser->IsSelectionNotFound());

    const std::string snare = (Content() / "Factory/Drums/Deep/snare.wav").string();
    SetChosen(snare);
    mSignals.clear();
    browser->UpdateViewFromModel(5);
    ASSERT_NE(browser->GetSelectedNode(), nullptr);
    EXPECT_EQ(browser->GetSelectedNode()->GetPath(false), snare);
    EXPECT_FALSE(browser->IsSelectionNotFound());
    // The signals come in a fixed order: the file name with its ending, the display name, the
    // folder right above, and the folder in the first column.
    EXPECT_EQ(mSignals, (std::vector<std::string>{
                            "ItemPathChanged(snare.wav)", "ItemNameChanged(snare)",
                            "ParentItemNameChanged(Deep)", "FirstColumnItemNameChanged(Drums)"}));
    // Counted from 0: Drums is in column 0, Deep in column 1 and snare in column 2.
    EXPECT_EQ(browser->GetCurrentColumn(), 2u);

    // Written with the other separator and a redundant step, the same file.
    SetChosen((Content() / "Factory/Drums/Deep").string() + "\\.\\snare.wav");
    browser->UpdateViewFromModel(5);
    EXPECT_FALSE(browser->IsSelectionNotFound());

    mSignals.clear();
    SetChosen((Content() / "Factory/Gone Away.wav").string());
    browser->UpdateViewFromModel(5);
    EXPECT_TRUE(browser->IsSelectionNotFound());
    // The name is still taken from the bound path, so the user can see which file is missing. The
    // other three texts are emptied because no node stands behind them.
    EXPECT_EQ(mSignals, (std::vector<std::string>{"ItemPathChanged()", "ItemNameChanged(Gone Away)",
                                                  "ParentItemNameChanged()",
                                                  "FirstColumnItemNameChanged()"}));
}

TEST_F(MCBFileBrowserBuiltTest, AnEmptyBoundPathTakesTheDefaultItem)
{
    MakeContent();
    // The default item's path starts with the root folder's name, not at the first column, and
    // includes the ending. The bound parameter is still all zeros, which is when the default
    // applies.
    MCBFileBrowser* browser =
        BuildWithColumns("extensions=\".wav\" default-item=\"Sounds/Factory/Kick 10.wav\"");
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->GetSelectedNode(), nullptr);
    EXPECT_EQ(browser->GetSelectedNode()->GetDisplayName(), "Kick 10");
    // Unlike the first leaf taken without a default item, this selection counts as found.
    EXPECT_FALSE(browser->IsSelectionNotFound());
}

TEST_F(MCBFileBrowserBuiltTest, SaveAsOpensTheTextPopupWithTheSelectedName)
{
    MakeContent();
    // The default item selects mine.wav in the inner User folder, which gives the popup a name to
    // propose.
    MCBFileBrowser* browser = BuildWithColumns("extensions=\".wav\" create-user-directory=\"1\" "
                                               "default-item=\"Sounds/User/User/mine.wav\"");
    ASSERT_NE(browser, nullptr);
    auto* popup = dynamic_cast<Dialogs::TextInputPopup*>(mRig.Find("TextInputPopup"));
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> saved;
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(browser->GetSignal("SaveFile", entry));
    boost::any_cast<DeclarativeUI::Signal<void(const std::string&)>*>(entry.mValue)
        ->connect([&](const std::string& inPath) { saved.push_back(inPath); });
    ASSERT_TRUE(browser->GetSlot("SaveAs", entry));
    // The slot comes as a function object inside the boost::any; the cast takes it out and the
    // last brackets call it.
    boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    EXPECT_EQ(popup->GetTitleText(), "Save As");
    ASSERT_NE(popup->GetTextBox(), nullptr);
    // The proposed text is the display name, without the ending that the browser adds itself when
    // saving.
    EXPECT_EQ(popup->GetTextBox()->GetEditor().getText().toStdString(), "mine");
    ASSERT_TRUE(popup->mAcceptCallback);
    // Calling the callback does what accepting the popup would do. "Second" does not exist yet, so
    // SaveFile comes at once, without a question.
    EXPECT_TRUE(popup->mAcceptCallback("Second"));
    EXPECT_EQ(saved, std::vector<std::string>{(Content() / "User/User/Second.wav").string()});
    // "Save" hands out the selected file's own path.
    ASSERT_TRUE(browser->GetSlot("Save", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    // The browser only signals a path and the test writes no file, so "mine" is still the selected
    // node after saving as "Second".
    EXPECT_EQ(saved.back(), (Content() / "User/User/mine.wav").string());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
