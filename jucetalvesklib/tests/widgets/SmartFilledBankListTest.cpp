// The bank columns' right-click menu over a recording browser: protected banks, the items each
// bank gets, deleting after the confirmation, renaming, the rename limits, the picture path
// through the file-name rule, and pictures cut to their centred square and written through a
// temporary file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/SmartFilledBankList.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;

// Writes each action it is asked for into mCalls as a line of text. Tests compare the whole list,
// which checks the order of the calls and also that no others were made.
class RecordingBankBrowser : public IBankBrowser
{
public:
    // Not recorded, so that looking up the user banks while a menu is built leaves the list of
    // calls unchanged.
    std::vector<std::string> GetUserBankNames() override { return mUserBanks; }
    bool DeleteUserBank(const std::string& inName) override
    {
        mCalls.push_back("delete " + inName);
        return true;
    }
    // Refuses exactly when a test has set mRenameError, and passes that text on. The new name
    // comes first here but second in RenameUserBank; both are recorded as old>new so that the
    // entries read alike.
    bool CheckBankRename(const std::string& inNew, const std::string& inOld, std::string& outError) override
    {
        mCalls.push_back("check " + inOld + ">" + inNew);
        outError = mRenameError;
        return mRenameError.empty();
    }
    bool RenameUserBank(const std::string& inOld, const std::string& inNew) override
    {
        mCalls.push_back("rename " + inOld + ">" + inNew);
        return true;
    }
    void ExportBank(const std::string& inName) override { mCalls.push_back("export " + inName); }
    void RefreshViews() override { mCalls.push_back("refresh"); }

    // "Mine" is the only user bank, so any other name stands for a bank that the user did not
    // make.
    std::vector<std::string> mUserBanks{"Mine"};
    std::string mRenameError;
    std::vector<std::string> mCalls;
};

// Flattens a menu to lines such as "1 Delete bank Mine", so that one comparison covers the ids,
// the texts and their order.
std::vector<std::string> Items(const MenuModel& inMenu)
{
    std::vector<std::string> items;
    for (const MenuItem& item : inMenu.mItems)
        items.push_back(std::to_string(item.mId) + " " + item.mText);
    return items;
}

// A green picture with red margins outside its centred square (left and right when it is wide,
// top and bottom when it is tall).
juce::Image Bands(int inWidth, int inHeight)
{
    juce::Image image(juce::Image::ARGB, inWidth, inHeight, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::green);
    g.setColour(juce::Colours::red);
    if (inWidth > inHeight)
    {
        // For 300 x 200 the margin is (300 - 200) / 2 = 50: columns 0 to 49 and 250 to 299 are
        // red, and the 200 columns between them stay green.
        const int side = (inWidth - inHeight) / 2;
        g.fillRect(0, 0, side, inHeight);
        g.fillRect(inWidth - side, 0, side, inHeight);
    }
    else
    {
        // A square picture also comes here. Its margin is 0, both rectangles are empty and the
        // picture stays all green.
        const int side = (inHeight - inWidth) / 2;
        g.fillRect(0, 0, inWidth, side);
        g.fillRect(0, inHeight - side, inWidth, side);
    }
    return image;
}

// Protected banks get an empty menu. Other banks can be deleted, but only those the browser lists
// as user banks can also be renamed, exported or given a picture.
TEST(SmartFilledBankListTest, MenusByBank)
{
    RecordingBankBrowser browser;
    const struct
    {
        std::string mBank;
        // Without a browser there is no list of user banks to ask, so even "Mine" is offered
        // nothing but the deletion.
        bool mWithBrowser;
        // Whether the bank has a picture. It adds "Delete image" for a user bank and changes
        // nothing for the others.
        bool mImage;
        std::vector<std::string> mItems;
    } cases[] = {
        {"Factory", true, false, {}},
        {"Solvarra Factory", true, false, {}},
        // The product's other factory bank: presets carried over from its earlier edition.
        {"Senvale Factory", true, false, {}},
        {"Mono", true, false, {"1 Delete bank Mono"}},
        {"Other", true, true, {"1 Delete bank Other"}},
        {"Mine", false, true, {"1 Delete bank Mine"}},
        {"Mine", true, false, {"1 Delete bank Mine", "2 Rename bank Mine", "3 Export bank Mine", "4 Import image"}},
        {"Mine", true, true,
         {"1 Delete bank Mine", "2 Rename bank Mine", "3 Export bank Mine", "4 Import image", "5 Delete image"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Items(SmartFilledBankList::BuildMenu(c.mBank, c.mWithBrowser ? &browser : nullptr, c.mImage)),
                  c.mItems)
            << c.mBank << c.mWithBrowser << c.mImage;
}

// The bank name becomes a file name, so a name with a slash, a backslash or ".." yields no path.
// Otherwise a bank could point at a file outside the picture folder. A slash at the end of the
// shared folder is not doubled.
TEST(SmartFilledBankListTest, PicturePathsJoinWithSlashAndRefuseOtherFolders)
{
    const struct
    {
        std::string mFolder;
        std::string mBank;
        std::string mPath;
    } cases[] = {
        {"/shared", "Mine", "/shared/images/orv8_images/packs/Mine.png"},
        {"/shared/", "My Bank (2)", "/shared/images/orv8_images/packs/My Bank (2).png"},
        {"/shared", "a/b", ""},
        {"/shared", "..", ""},
        {"/shared", "a\\b", ""},
        {"/shared", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmartFilledBankList::BankImagePath(c.mFolder, c.mBank), c.mPath) << c.mBank;
}

// The limit is 24 characters, tested on both sides with 24 and 25. Letters, digits, spaces and a
// small set of punctuation are accepted, while a slash or a letter outside ASCII is refused.
TEST(SmartFilledBankListTest, RenameLimits)
{
    const struct
    {
        std::string mText;
        bool mAccepted;
    } cases[] = {
        {std::string(24, 'a'), true},
        {std::string(25, 'a'), false},
        {"My Bank (2) [x] {y} & 'z'", false}, // 25 characters
        {"Bank_1.-(){}[]&'", true},
        {"Bad/Name", false},
        {"\xC3\x89lan", false},
        {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmartFilledBankList::IsAcceptedBankNameInput(c.mText), c.mAccepted) << c.mText;
}

// Feeds pictures with red margins to the crop. A correct result has the shorter side as its size
// and shows no red.
TEST(SmartFilledBankListTest, AWidePictureKeepsItsCentredSquare)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const struct
    {
        int mWidth, mHeight;
    } sizes[] = {{300, 200}, {200, 300}, {64, 64}};
    for (const auto& size : sizes)
    {
        const juce::Image square = SmartFilledBankList::CentredSquare(Bands(size.mWidth, size.mHeight));
        const int side = std::min(size.mWidth, size.mHeight);
        ASSERT_EQ(square.getWidth(), side);
        ASSERT_EQ(square.getHeight(), side);
        // The four corners are enough: the margins touch the square directly, so a crop that is
        // off by one pixel brings red into at least one corner.
        for (const auto& [x, y] : {std::pair{0, 0}, {side - 1, side - 1}, {0, side - 1}, {side - 1, 0}})
            EXPECT_EQ(square.getPixelAt(x, y).getARGB(), juce::Colours::green.getARGB())
                << size.mWidth << "x" << size.mHeight << " at " << x << "," << y;
    }
    // A null image is passed through as a null image, so callers can test the result with
    // isValid().
    EXPECT_FALSE(SmartFilledBankList::CentredSquare({}).isValid());
}

// The picture column with its bank side given by the test in place of a bound controller's.
class BankImageOnBrowser : public SmartFilledBankImage
{
public:
    BankImageOnBrowser(const std::string& inName, IBankBrowser& inBrowser)
        : SmartFilledBankImage(inName), mBrowser(inBrowser)
    {
    }
    // The method is const but hands out a mutable browser. That is allowed because the member is a
    // reference, and the object it refers to does not become const.
    IBankBrowser* GetBankBrowser() const override { return &mBrowser; }

private:
    // Held by reference, so the browser has to outlive the column. The fixture declares it first
    // for that reason.
    IBankBrowser& mBrowser;
};

// Sets up a picture column with one item, a temporary shared folder and the two shared popups. The
// order in the constructor matters: the popups must be complete and listed in mShared before the
// column is told that the GUI is loaded.
class BankColumnTest : public ::testing::Test
{
public:
    BankColumnTest() : mDir("kv-banks")
    {
        // Picture paths are derived from this folder, so the tests write only inside the temporary
        // directory.
        mColumn.SetSharedFolder(mDir.Path().string());
        mColumn.AddBankItem(mItem);
        // The shared popups as a description declares them: the column finds them once the GUI
        // is loaded.
        DeclarativeUI::RegisterLibraryCreators();
        // The text box and button elements below are built by name, so their creators have to be
        // registered first.
        mRoot.setSize(400, 300);
        // addChildComponent adds the popup without making it visible, so it starts out hidden.
        mRoot.addChildComponent(mTextPopup);
        mTextPopup.setSize(220, 120);
        for (const char* part :
             {"<smartcomponent title='TextInputPopup Title' x='0' y='0' w='200' h='20'/>",
              "<smartcomponent title='TextInputPopup Title Icon' x='200' y='0' w='20' h='20'/>",
              "<smartcomponent title='TextInputPopup Message' x='0' y='20' w='200' h='20'/>",
              "<textbox title='TextInputPopup Text Entry' x='0' y='40' w='200' h='20' editable='1'/>",
              "<ibutton title='TextInputPopup Buttons 1' x='0' y='80' w='100' h='20'/>",
              "<ibutton title='TextInputPopup Buttons 2' x='100' y='80' w='100' h='20'/>"})
        {
            const ::Talvesk::Test::XmlSnippet node(part);
            ::Talvesk::Test::BuildChild(mTextPopup, node.Root(), mShared);
        }
        // Called once the parts have been built as children, since it works on the children that
        // exist at that moment.
        mTextPopup.UpdateAfterChildrenLoading();
        // The shared map holds plain pointers to members of the fixture, under the names by which
        // the column looks the popups up.
        mShared.mComponents["MessagePopup"] = &mPopup;
        mShared.mComponents["TextInputPopup"] = &mTextPopup;
        mColumn.InitAfterAllGUILoaded(mShared);
    }
    // The same path that BankImagePath gives for the bank "Mine" in the temporary shared folder.
    std::string PicturePath() const { return (mDir.Path() / "images/orv8_images/packs/Mine.png").string(); }
    // Calls the column's click handler directly with a hand-made event: a single right click on
    // mItem without dragging. No window or real mouse is needed.
    void RightClick()
    {
        // A default juce::Time is the epoch and not the current time. It just fills the event's
        // two time fields.
        const juce::Time now;
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {},
                                     juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, &mItem, &mItem, now, {}, now, 1, false);
        mColumn.onSmartComponentClicked(mItem, event);
    }

    // First among the members, so JUCE is ready before any component is created and shuts down
    // after the last one is destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::TempDir mDir;
    ::Talvesk::Test::ScriptedMenu mMenu;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    // Declared before the text popup, which is its child: members are destroyed in reverse order,
    // so the child goes first and detaches itself from a parent that still exists.
    DeclarativeUI::SmartComponent mRoot{"Root"};
    Dialogs::TextInputPopup mTextPopup{"TextInputPopup"};
    DeclarativeUI::SShared mShared;
    RecordingBankBrowser mBrowser;
    BankImageOnBrowser mColumn{"Banks", mBrowser};
    DeclarativeUI::SmartComponent mItem{"Bank Item 3"};
};

TEST_F(BankColumnTest, DeleteAfterTheConfirmation)
{
    // The item's text, not its title "Bank Item 3", decides which bank the menu is about.
    mItem.SetText("Mine");
    RightClick();
    ASSERT_EQ(mMenu.OpenCount(), 1u);
    // Four entries and not five, because no picture has been stored for the bank.
    EXPECT_EQ(Items(mMenu.Last()).size(), 4u);
    ASSERT_TRUE(mMenu.Choose(SmartFilledBankList::kDeleteBank));
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, IMessagePopup::kDelete);
    EXPECT_EQ(mPopup.mMessage, "Are you sure you want to delete bank Mine ? This will delete any presets it "
                               "contains. This process cannot be undone.");
    EXPECT_EQ(mPopup.mRows[0].mText, "Ok");
    EXPECT_EQ(mPopup.mRows[1].mText, "Cancel");
    // Row 1 is Cancel and must not reach the browser. Row 0 is Ok, and only then is the bank
    // deleted.
    mPopup.Press(1);
    EXPECT_TRUE(mBrowser.mCalls.empty());
    mPopup.Press(0);
    EXPECT_EQ(mBrowser.mCalls, (std::vector<std::string>{"delete Mine"}));

    // A protected bank opens no menu; a left click none either.
    mItem.SetText("Factory");
    RightClick();
    // The count is back to 0 after the earlier 1, so it tells how many menus are open now and not
    // how many were ever opened.
    EXPECT_EQ(mMenu.OpenCount(), 0u);
}

// "Rename bank" asks for the new name in the shared text-input popup, which holds the old one and
// takes at most 24 characters of the bank name set; its Ok renames after the check.
TEST_F(BankColumnTest, RenameAsksForTheNameInTheTextInputPopup)
{
    mItem.SetText("Mine");
    RightClick();
    ASSERT_TRUE(mMenu.Choose(SmartFilledBankList::kRenameBank));
    EXPECT_EQ(mTextPopup.GetTitleText(), "Please choose a new name for this bank :");
    TextBox& box = *mTextPopup.GetTextBox();
    // The old name is filled in, so the user edits it instead of starting from nothing.
    EXPECT_EQ(box.GetEditor().getText().toStdString(), "Mine");
    const struct
    {
        std::string mTyped;
        std::string mKept;
    } typing[] = {
        {std::string(24, 'a'), std::string(24, 'a')},
        {std::string(25, 'a'), std::string(24, 'a')},
        {"Bank_1.-(){}[]&' x", "Bank_1.-(){}[]&' x"},
        {"Bad/Name,;", "BadName"},
    };
    // Each row is entered as if typed or pasted. Characters that are not allowed are dropped and
    // the rest is kept, so "Bad/Name,;" becomes "BadName", and 25 letters are cut to 24.
    for (const auto& t : typing)
    {
        box.GetEditor().setText("", false);
        // insertTextAtCaret passes the text through the editor's input filter. setText bypasses
        // it, and for that reason it is used here only to empty the box.
        box.GetEditor().insertTextAtCaret(juce::String::fromUTF8(t.mTyped.c_str()));
        EXPECT_EQ(box.GetEditor().getText().toStdString(), t.mKept) << t.mTyped;
    }
    EXPECT_EQ(mTextPopup.mTitleIcon->GetText(), "\xEE\xA7\xBE");
    // Cancel renames nothing; Ok renames after the check.
    mTextPopup.OnButtonClicked(mTextPopup.GetChild("TextInputPopup Buttons 2", true));
    EXPECT_TRUE(mBrowser.mCalls.empty());
    // Replaces the content without notifying listeners, so the Ok button has to read the name from
    // the box when it is pressed.
    box.GetEditor().setText("Ours", false);
    mTextPopup.OnButtonClicked(mTextPopup.GetChild("TextInputPopup Buttons 1", true));
    // The check must come before the rename, and the old name is the one the menu was opened for.
    EXPECT_EQ(mBrowser.mCalls, (std::vector<std::string>{"check Mine>Ours", "rename Mine>Ours"}));
}

// Calls RenameBank directly, without menu or popup, to compare a rename that passes the check with
// one that fails it.
TEST_F(BankColumnTest, RenameIsCheckedFirst)
{
    EXPECT_TRUE(mColumn.RenameBank("Mine", "Ours"));
    mBrowser.mRenameError = "A bank with this name already exists";
    // Still true although the rename is refused. The result tells whether there was a browser to
    // ask, and the user learns of the refusal from the popup.
    EXPECT_TRUE(mColumn.RenameBank("Mine", "Taken"));
    // The last entry is a check with no rename after it, so a refused name never reaches
    // RenameUserBank.
    EXPECT_EQ(mBrowser.mCalls,
              (std::vector<std::string>{"check Mine>Ours", "rename Mine>Ours", "check Mine>Taken"}));
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Operation canceled");
    EXPECT_EQ(mPopup.mMessage, "A bank with this name already exists");
    EXPECT_EQ(mPopup.mRows[0].mText, "Ok");

    // A list with no controller bound has no browser, so both operations report false and do
    // nothing.
    SmartFilledBankList unbound("Unbound");
    EXPECT_FALSE(unbound.RenameBank("Mine", "Ours"));
    EXPECT_FALSE(unbound.DeleteConfirmedBank());
}

TEST_F(BankColumnTest, AnImportedPictureIsItsSquareWrittenInPlace)
{
    // The source is 300 x 200, so the expected result is the 200 x 200 square from its middle.
    const juce::File source(mDir.Path().string() + "/wide.png");
    {
        // The stream lives in its own block so that the file is flushed and closed before the
        // import reads it.
        juce::FileOutputStream stream(source);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(Bands(300, 200), stream));
    }
    // An older picture is replaced only by a complete new one.
    fs::create_directories(fs::path(PicturePath()).parent_path());
    {
        // The old picture is 10 x 10, which makes it easy to tell from the new one by size alone.
        juce::FileOutputStream stream{juce::File(PicturePath())};
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(Bands(10, 10), stream));
    }
    mColumn.ImportImage("Mine", source);
    // loadFrom decodes the file itself and does not go through JUCE's image cache, so this is what
    // is really on disk.
    const juce::Image written = juce::ImageFileFormat::loadFrom(juce::File(PicturePath()));
    ASSERT_TRUE(written.isValid());
    EXPECT_EQ(written.getWidth(), 200);
    EXPECT_EQ(written.getHeight(), 200);
    // Pixel 0, 0 of the result was pixel 50, 0 of the source. Without the cut it would be red.
    EXPECT_EQ(written.getPixelAt(0, 0).getARGB(), juce::Colours::green.getARGB());
    // The new picture is written beside the target and then renamed over it, so nothing with the
    // .tmp suffix may remain after a success.
    EXPECT_FALSE(fs::exists(PicturePath() + ".tmp"));
    // One refresh for the import, so that the views show the new picture.
    EXPECT_EQ(mBrowser.mCalls, (std::vector<std::string>{"refresh"}));

    // "Delete image" is offered while the picture exists, and removes it.
    mItem.SetText("Mine");
    RightClick();
    ASSERT_EQ(Items(mMenu.Last()).size(), 5u);
    ASSERT_TRUE(mMenu.Choose(SmartFilledBankList::kDeleteImage));
    EXPECT_FALSE(fs::exists(PicturePath()));

    // A file that is no picture writes nothing.
    const juce::File text(mDir.Path().string() + "/notes.png");
    // The name ends in .png but the content is text, so the decision has to come from the content.
    ASSERT_TRUE(text.replaceWithText("not a picture"));
    mColumn.ImportImage("Mine", text);
    EXPECT_FALSE(fs::exists(PicturePath()));
    // Nor does a picture cut in half, or a FIFO where the picture should be (at once).
    const juce::File cut(mDir.Path().string() + "/cut.png");
    {
        juce::MemoryOutputStream bytes;
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(Bands(300, 200), bytes));
        // Half of the bytes leave a valid header with the full size but incomplete pixel data.
        // Checking the size alone would let this picture through.
        ASSERT_TRUE(cut.replaceWithData(bytes.getData(), bytes.getDataSize() / 2));
    }
    mColumn.ImportImage("Mine", cut);
    EXPECT_FALSE(fs::exists(PicturePath()));
    const std::string fifo = mDir.Path().string() + "/fifo.png";
    // Opening a FIFO for reading normally blocks until something opens it for writing. The import
    // has to recognise that it is no regular file before opening it, or the test would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    mColumn.ImportImage("Mine", juce::File(fifo));
    EXPECT_FALSE(fs::exists(PicturePath()));
}

// Makes the last step, the rename onto the target, fail. The call must report it, leave what was
// there untouched and remove its temporary file.
TEST_F(BankColumnTest, AFailedWriteKeepsTheOldPicture)
{
    // The target is a folder (not empty) that the rename cannot replace.
    fs::create_directories(PicturePath());
    // With a file inside it the folder cannot simply be removed or replaced as an empty one could.
    ASSERT_TRUE(juce::File(PicturePath() + "/keep").replaceWithText("kept"));
    EXPECT_FALSE(mColumn.SetBankImage("Mine", PicturePath(), Bands(30, 20)));
    EXPECT_TRUE(fs::is_directory(PicturePath()));
    // The temporary file has to be cleaned up on the failing path as well, otherwise every failed
    // attempt would leave one behind in the picture folder.
    EXPECT_FALSE(fs::exists(PicturePath() + ".tmp"));
    // A bank name that is no file name gives no path and writes nothing.
    EXPECT_FALSE(mColumn.SetBankImage("../x", SmartFilledBankList::BankImagePath(mDir.Path().string(), "../x"),
                                      Bands(30, 20)));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
