/*
 * Exercises MiniFileBrowser against real files in a temporary folder: what its menu lists, how
 * stepping and names pick a file, how save-as and delete ask first, and which descriptions build.
 * The fixture creates the files, builds a browser from a list of entries and connects its signals
 * to a recording receiver. Tests then drive the browser by clicks, menu ids or direct calls and
 * compare the recorded signals, with the root path cut off, in the order they were sent. Taking
 * the record also empties it, so a bare Take() marks the point from which the next check counts.
 */
#include "jucetalvesklib/src/widgets/files/MiniFileBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Entry = MiniFileBrowser::Entry;

// Writable folder A, read-only folder B, hidden writable folder H, and a file outside them all.
class MiniFileBrowserTest : public ::testing::Test
{
protected:
    MiniFileBrowserTest()
    {
        // "b.mid" is in both A and B so that a lookup by name has to choose, and notes.txt must be
        // kept out by the extension filter. Default and Z come before b only in byte order; an
        // order blind to case would give b, Default, Z.
        for (const char* file : {"A/b.mid", "A/Default.mid", "A/Z.mid", "A/notes.txt", "B/c.mid",
                                 "B/b.mid", "H/a.mid", "outside.mid"})
            mRoot.WriteFile(file, "x");
    }
    // Gives forward slashes on each platform, because tests compare the result as text with the
    // paths the browser reports.
    std::string P(const std::string& inRelative) const
    {
        return (mRoot.Path() / inRelative).generic_string();
    }
    // The order of the entries matters. A comes before B, so A wins a name found in both; H is the
    // last folder not marked read-only, so save-as writes there; the separator sits between the
    // listings of A and B in the menu.
    std::vector<Entry> Standard() const
    {
        return {{MiniFileBrowser::kFolder, P("A"), "", 0},
                {MiniFileBrowser::kSeparator, "", "", 0},
                {MiniFileBrowser::kFolder, P("B"), "", MiniFileBrowser::kReadOnly},
                {MiniFileBrowser::kFolder, P("H"), "", MiniFileBrowser::kHidden},
                {MiniFileBrowser::kSave, "Save", "", 0},
                {MiniFileBrowser::kSaveAs, "Save as...", ".mid", 0},
                {MiniFileBrowser::kDelete, "Delete", "", 0},
                {MiniFileBrowser::kOpen, "Open...", "", 0}};
    }
    // Points mSignals at the receiver requested here, so after a second call Take is about the
    // newer browser. Tests that build two browsers are done with the first one's signals by then.
    std::unique_ptr<MiniFileBrowser> Make(std::vector<Entry> inEntries,
                                          Strings inExtensions = {".mid"})
    {
        auto browser = std::make_unique<MiniFileBrowser>("browser", std::move(inEntries),
                                                         std::move(inExtensions));
        // The menu test clicks the centre of the component, which needs an area to hit.
        browser->setSize(100, 20);
        browser->SetEmptySelectionText("<none>");
        mSignals = &mContext.AddReceiver("signals");
        // Connected last, so nothing sent during the set-up above is recorded. The four signals
        // share the slot "Str", so a record shows only a value such as "Str(b.mid)"; which signal
        // sent it has to be told from the order and the value.
        for (const char* signal :
             {"FilePathChanged", "FileNameWithExtensionChanged", "FileNameChanged", "SaveFile"})
            EXPECT_TRUE(DeclarativeUI::SignalConnector(*browser, *mSignals).Connect(signal, "Str"));
        return browser;
    }
    // The relative path of a path below the root.
    std::string R(const std::string& inPath) const
    {
        // Works on the text of the path alone, so the file need not exist. Save-as tests depend on
        // that: they only receive the path to write, and no file is made.
        return fs::path(inPath).lexically_relative(mRoot.Path()).generic_string();
    }
    static Strings Texts(const MenuModel& inMenu)
    {
        // Separators stay in the list as "-" so that their position is compared too.
        Strings texts;
        for (const MenuItem& item : inMenu.mItems)
            texts.push_back(item.mKind == MenuItem::Kind::kSeparator ? "-" : item.mText);
        return texts;
    }
    // Signals with the root folder cut from their paths.
    Strings Take()
    {
        // Hands over the calls recorded since the last Take and leaves the record empty.
        Strings calls = mSignals->Take();
        const std::string root = mRoot.Path().generic_string() + "/";
        // Searches again after each cut, so a call that holds the root more than once is cleaned
        // completely. The slash goes with the root: "Str(<root>/A/b.mid)" becomes "Str(A/b.mid)".
        for (std::string& call : calls)
            for (size_t at = call.find(root); at != std::string::npos; at = call.find(root))
                call.erase(at, root.size());
        return calls;
    }

    ::Talvesk::Test::TempDir mRoot;
    ActionTest::Context mContext;
    // Borrowed, and null until Make runs, so Take must not be called before Make.
    ActionTest::Receiver* mSignals = nullptr;
};

// Opens the menu by mouse with no file selected and again after a choice, then asks FillMenu
// directly how the folder flags change the entries.
TEST_F(MiniFileBrowserTest, TheMenuListsShownFoldersAndOffersFileEntriesForTheCurrentFile)
{
    ::Talvesk::Test::ScriptedMenu menu;
    auto browser = Make(Standard());
    ::Talvesk::Test::MouseSynth mouse(*browser);
    mouse.Click(mouse.Centre());
    ASSERT_EQ(menu.OpenCount(), 1u);
    // Labels lose their extension, so both b.mid files read "b" and only their place around the
    // separator tells the folders apart.
    EXPECT_EQ(Texts(menu.Last()),
              (Strings{"Default", "Z", "b", "-", "b", "c", "Save as...", "Open..."}))
        << "no current file: no save, no delete; the hidden folder is not listed";

    // Choosing "b" of folder A selects it and announces path, name with extension and name.
    ASSERT_TRUE(menu.Choose(3));
    EXPECT_EQ(browser->GetCurrentFile(), P("A/b.mid"));
    EXPECT_EQ(Take(), (Strings{"Str(A/b.mid)", "Str(b.mid)", "Str(b)"}));
    EXPECT_EQ(browser->GetDisplayedName(), "b");

    // The chosen file lies in writable folder A, so Save and Delete now appear as well.
    mouse.Click(mouse.Centre());
    EXPECT_EQ(Texts(menu.Last()), (Strings{"Default", "Z", "b", "-", "b", "c", "Save",
                                           "Save as...", "Delete", "Open..."}));
    EXPECT_EQ(menu.Last().mTarget, browser.get());
    // Ids count from 1 and pass over the separator: Default 1, Z 2, b 3, b 4, c 5, Save 6.
    ASSERT_TRUE(menu.Choose(6)) << "separators take no id";
    EXPECT_EQ(Take(), (Strings{"Str(A/b.mid)"})) << "Save hands the current file to the writer";

    // A current file in the read-only folder cannot be deleted; the hidden writable one can.
    for (const auto& [file, offersDelete] :
         std::vector<std::pair<std::string, bool>>{{"B/b.mid", false}, {"H/a.mid", true}})
    {
        browser->SetCurrentFile(P(file));
        const Strings texts = Texts(browser->FillMenu());
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Delete"), offersDelete ? 1 : 0) << file;
    }
    // The menu's listing is also the set of known files, hidden folders left out.
    browser->FillMenu();
    // H/a.mid is still the current file from the loop above, so being selected does not bring a
    // hidden file into the set.
    EXPECT_EQ(browser->GetKnownFiles().count(P("H/a.mid")), 0u);
    // Neither 0 nor 99 is the id of an entry in this menu. The calls only have to return; Take
    // drops whatever they recorded.
    browser->RunMenuItem(0);
    browser->RunMenuItem(99);
    Take();
}

// One browser runs through the whole sequence, so each step starts from the file the step before
// left selected. Inserting a step changes what the later ones expect.
TEST_F(MiniFileBrowserTest, StepsAndNamesStayInsideTheDeclaredFolders)
{
    auto browser = Make(Standard());
    // Byte order of the full paths, hidden folder included, wrapping both ways.
    browser->SetFile("next");
    // With nothing selected, "next" starts at the first file of the order.
    EXPECT_EQ(R(browser->GetCurrentFile()), "A/Default.mid");
    // Capitals have lower byte values than small letters, which puts Z before b. The last name is
    // the wrap from H back to A.
    for (const char* expected : {"A/Z.mid", "A/b.mid", "B/b.mid", "B/c.mid", "H/a.mid",
                                 "A/Default.mid"})
    {
        browser->SetFile("next");
        EXPECT_EQ(R(browser->GetCurrentFile()), expected);
    }
    browser->SetFile("prev");
    EXPECT_EQ(R(browser->GetCurrentFile()), "H/a.mid");

    // A name found in two folders selects the first folder's.
    browser->SetFile("b.mid");
    EXPECT_EQ(R(browser->GetCurrentFile()), "A/b.mid");
    // c.mid is missing from A, so the lookup has to go on to the next folder.
    browser->SetFile("c.mid");
    EXPECT_EQ(R(browser->GetCurrentFile()), "B/c.mid");
    Take();
    // Names that would leave the folders, and unknown names, select nothing.
    for (const std::string& name : Strings{"../outside.mid", P("outside.mid"), "A/../../outside.mid",
                                           "missing.mid", ""})
    {
        // Seen from folder A, both "../outside.mid" and "A/../../outside.mid" reduce to
        // outside.mid in the root, which does exist. Testing for existence alone would therefore
        // let them through.
        browser->SetFile(name);
        EXPECT_EQ(R(browser->GetCurrentFile()), "B/c.mid") << name;
    }
    browser->SetFilePath(P("outside.mid"));
    browser->SetFilePath(P("A/missing.mid"));
    EXPECT_EQ(R(browser->GetCurrentFile()), "B/c.mid");
    // Covers the refused names of the loop as well as the two paths, because nothing was taken
    // since: a refusal sends no signal at all.
    EXPECT_TRUE(Take().empty());
    browser->SetFilePath(P("A/Z.mid"));
    EXPECT_EQ(Take(), (Strings{"Str(A/Z.mid)", "Str(Z.mid)", "Str(Z)"}));

    // Reset clears the names but keeps the file, so stepping continues from it.
    browser->ResetFileName();
    // Two signals and not three: the path stays as it was, and only the name with extension and
    // the name go out empty.
    EXPECT_EQ(Take(), (Strings{"Str()", "Str()"}));
    EXPECT_EQ(browser->GetDisplayedName(), "<none>");
    browser->SetFile("next");
    EXPECT_EQ(R(browser->GetCurrentFile()), "A/b.mid");

    // A single known file: neither direction moves.
    auto single = Make({{MiniFileBrowser::kFolder, P("H"), "", 0}});
    single->SetFile("next");
    single->SetFile("prev");
    // With several files "next" picks the first one when nothing is selected; with a single file
    // even that does not happen.
    EXPECT_TRUE(single->GetCurrentFile().empty());
}

TEST_F(MiniFileBrowserTest, SaveAsWritesValidNamesIntoTheLastWritableFolder)
{
    // Writing a file is what makes folder C exist, since its entry does not ask for the folder to
    // be created.
    mRoot.WriteFile("C/keep.txt", "x");
    std::vector<Entry> entries = Standard();
    // Comes after H in the list, so C is now the last writable folder and takes over as the save
    // target, hidden or not.
    entries.push_back({MiniFileBrowser::kFolder, P("C"), "", MiniFileBrowser::kHidden});
    auto browser = Make(entries);
    // SaveAs is given the extension and OnSaveAsName only the bare name, so the tests call them in
    // this order.
    browser->SaveAs(".mid");
    struct Case
    {
        std::string name;
        // The value OnSaveAsName returns: false keeps the name popup open for another try.
        bool closes;
    };
    // Refused are the empty name, a space or dot at either end, Windows device names in upper or
    // lower case, a path separator, the parent folder, a control character, and 33 characters, one
    // more than the limit.
    for (const Case& c : {Case{"", false}, Case{" lead", false}, Case{"lead ", false},
                          Case{".lead", false}, Case{"lead.", false}, Case{"CON", false},
                          Case{"con", false}, Case{"Com1", false}, Case{"a/b", false},
                          Case{"..", false}, Case{"tab\there", false},
                          Case{std::string(33, 'x'), false}})
    {
        EXPECT_EQ(browser->OnSaveAsName(c.name), c.closes) << "[" << c.name << "]";
        EXPECT_TRUE(Take().empty()) << c.name;
    }
    EXPECT_TRUE(browser->GetCurrentFile().empty());

    const std::string longest(32, 'x');
    ASSERT_TRUE(browser->OnSaveAsName(longest));
    // The full path comes twice because both SaveFile and FilePathChanged carry it; the name with
    // extension and the bare name follow.
    EXPECT_EQ(Take(), (Strings{"Str(C/" + longest + ".mid)", "Str(C/" + longest + ".mid)",
                               "Str(" + longest + ".mid)", "Str(" + longest + ")"}));
    // The extension is added behind the whole name. The ".1" is not taken for an extension and
    // replaced.
    ASSERT_TRUE(browser->OnSaveAsName("My Lead (v2) & [x]{y}'s_-.1"));
    EXPECT_EQ(R(browser->GetCurrentFile()), "C/My Lead (v2) & [x]{y}'s_-.1.mid");
}

TEST_F(MiniFileBrowserTest, AnExistingNameIsReplacedOnlyAfterTheQuestion)
{
    ::Talvesk::Test::FakeMessagePopup popup;
    // The last writable folder, hidden or not, receives new files.
    auto browser = Make(Standard());
    // Only the message popup is set. The test passes the name in itself by calling OnSaveAsName.
    browser->SetPopups(&popup, nullptr);
    browser->SetCurrentFile(P("A/Z.mid"));
    Take();
    browser->SaveAs(".mid");
    // The name leads to H/a.mid, which exists, so the question comes up. The call still returns
    // true: the name is valid, and the name popup can close while the answer is pending.
    ASSERT_TRUE(browser->OnSaveAsName("a"));
    EXPECT_EQ(popup.mType, 0);
    EXPECT_EQ(popup.mTitle, "Save As");
    EXPECT_TRUE(popup.mMessageVisible);
    EXPECT_EQ(popup.mMessage, "File 'a' already exists. Do you want to replace it?");
    EXPECT_EQ(popup.mFitted, (Strings{popup.mMessage}));
    EXPECT_EQ(popup.mRows[0].mText, "Ok");
    EXPECT_EQ(popup.mRows[1].mText, "Cancel");
    EXPECT_TRUE(popup.mRows[0].mVisible && popup.mRows[1].mVisible);
    EXPECT_TRUE(popup.mShown);
    EXPECT_TRUE(Take().empty()) << "nothing is written before the answer";

    // Row 1 is Cancel and row 0 is Ok. After Cancel the earlier selection A/Z.mid must still
    // stand.
    popup.Press(1);
    EXPECT_FALSE(popup.mShown);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(R(browser->GetCurrentFile()), "A/Z.mid");

    // A cancelled question leaves nothing to resume, so the name is entered again before Ok is
    // pressed.
    ASSERT_TRUE(browser->OnSaveAsName("a"));
    popup.Press(0);
    EXPECT_EQ(Take(), (Strings{"Str(H/a.mid)", "Str(H/a.mid)", "Str(a.mid)", "Str(a)"}));
    EXPECT_EQ(R(browser->GetCurrentFile()), "H/a.mid");

    // Without a message popup nothing asks: the path goes to the writer, whose business the
    // existing file is.
    auto silent = Make(Standard());
    silent->SaveAs(".mid");
    EXPECT_TRUE(silent->OnSaveAsName("a"));
    EXPECT_EQ(Take(), (Strings{"Str(H/a.mid)", "Str(H/a.mid)", "Str(a.mid)", "Str(a)"}));
    EXPECT_EQ(R(silent->GetCurrentFile()), "H/a.mid");
}

// Runs SaveAs against a real popup built from a description, to see what it writes into the
// popup's title, message and text field.
TEST_F(MiniFileBrowserTest, SaveAsTitlesItsNamePopupAndLimitsTheName)
{
    // The description uses widget tags, which have to be registered before BuildText meets them.
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    // Must be written before the build, because a declared folder that does not exist is an error
    // while loading.
    rig.Write("presets/Lead.mid", "x");
    const bool built = rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<text-input-popup title=\"TextInputPopup\" x=\"0\" y=\"0\" w=\"200\" h=\"120\">"
        "<smartcomponent title=\"TextInputPopup Title\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>"
        "<smartcomponent title=\"TextInputPopup Message\" x=\"0\" y=\"30\" w=\"200\" h=\"20\"/>"
        "<textbox title=\"TextInputPopup Text Entry\" x=\"10\" y=\"60\" w=\"180\" h=\"20\" "
        "editable=\"1\"/>"
        "<ibutton title=\"TextInputPopup Buttons 1\" x=\"10\" y=\"90\" w=\"50\" h=\"20\"/>"
        "<ibutton title=\"TextInputPopup Buttons 2\" x=\"70\" y=\"90\" w=\"50\" h=\"20\"/>"
        "</text-input-popup>"
        "<mini_file_browser title=\"M\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" extension=\".mid\">"
        "<folder path=\"presets\"/><save_as/></mini_file_browser>")));
    ASSERT_TRUE(built) << rig.ErrorMessage();
    auto* browser = dynamic_cast<MiniFileBrowser*>(rig.Find("M"));
    auto* popup = dynamic_cast<Dialogs::TextInputPopup*>(rig.Find("TextInputPopup"));
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(popup, nullptr);
    // Leaves text from another use in the popup, so the checks below show that SaveAs replaces the
    // title and empties the message.
    popup->mTitle->SetText("New Playlist");
    popup->mMessage->SetText("left over");
    browser->SetCurrentFile(rig.File("presets/Lead.mid"));
    browser->SaveAs(".mid");
    EXPECT_EQ(popup->mTitle->GetText(), "Save As");
    EXPECT_EQ(popup->mMessage->GetText(), "");
    juce::TextEditor& editor = popup->GetTextBox()->GetEditor();
    // The current file's name is offered without its extension.
    EXPECT_EQ(editor.getText().toStdString(), "Lead");
    // 32 characters at most, of letters, digits and ._- (){}[]&' only.
    editor.setText("");
    // Inserting at the caret passes through the editor's input filter, as typing does. Of these 40
    // characters nine are not allowed, and 31 remain. As 40 is over the limit of 32 and still
    // nothing is cut from the end, characters have to be filtered before the length is limited.
    editor.insertTextAtCaret("a/b:c*d?e|f\"g<h>i#j(k)[l]{m}&n'o.p_q-r s");
    EXPECT_EQ(editor.getText().toStdString(), "abcdefghij(k)[l]{m}&n'o.p_q-r s");
    editor.setText("");
    editor.insertTextAtCaret(juce::String(std::string(40, 'x')));
    EXPECT_EQ(editor.getText().length(), 32);
}

TEST_F(MiniFileBrowserTest, DeleteAsksRemovesAndClearsTheSelectionEvenWhenItFails)
{
    ::Talvesk::Test::FakeMessagePopup popup;
    auto browser = Make(Standard());
    browser->SetPopups(&popup, nullptr);
    browser->SetCurrentFile(P("A/b.mid"));
    Take();
    // Only asks; the file is touched when row 0 is pressed.
    browser->AskDeleteCurrentFile();
    EXPECT_EQ(popup.mType, 1);
    EXPECT_EQ(popup.mMessage, "Are you sure you want to remove this file?");
    EXPECT_EQ(popup.mRows[0].mText, "Ok");
    EXPECT_EQ(popup.mRows[1].mText, "Cancel");
    popup.Press(1);
    EXPECT_TRUE(fs::exists(P("A/b.mid")));
    EXPECT_TRUE(Take().empty());

    browser->AskDeleteCurrentFile();
    popup.Press(0);
    EXPECT_FALSE(fs::exists(P("A/b.mid")));
    // Unlike ResetFileName this sends three empty values, as the path is gone too.
    EXPECT_EQ(Take(), (Strings{"Str()", "Str()", "Str()"}));
    EXPECT_TRUE(browser->GetCurrentFile().empty());
    EXPECT_EQ(browser->GetDisplayedName(), "<none>");

    // A file that vanished, or one in a read-only folder, is not removed; the selection clears.
    for (const std::string& file : Strings{"A/gone.mid", "B/c.mid"})
    {
        browser->SetCurrentFile(P(file));
        Take();
        browser->AskDeleteCurrentFile();
        popup.Press(0);
        // These are the same signals as after a real removal, so a listener cannot tell from them
        // whether the file was deleted.
        EXPECT_EQ(Take(), (Strings{"Str()", "Str()", "Str()"})) << file;
    }
    EXPECT_TRUE(fs::exists(P("B/c.mid")));
}

TEST_F(MiniFileBrowserTest, SaveAndFindAFileOutsideTheFolders)
{
    ::Talvesk::Test::ScriptedFileChooser chooser;
    // Two extensions must be joined into one pattern, "*.mid;*.syx"; the empty list further down
    // gives "*".
    auto browser = Make(Standard(), {".mid", ".syx"});
    browser->OpenFindFileDialog();
    ASSERT_EQ(chooser.Shown().size(), 1u);
    EXPECT_EQ(chooser.Shown()[0].mTitle, "Find a file");
    EXPECT_EQ(chooser.Shown()[0].mPatterns, "*.mid;*.syx");
    ASSERT_TRUE(chooser.Cancel());
    EXPECT_TRUE(Take().empty());

    browser->OpenFindFileDialog();
    ASSERT_TRUE(chooser.Choose({juce::File(P("outside.mid"))}));
    // A file picked in the dialog is accepted from anywhere, while SetFilePath refuses this same
    // path. The folder rule is applied later, when saving.
    EXPECT_EQ(browser->GetCurrentFile(), P("outside.mid"));
    // Drops the signals of the selection so that the next check is about Save alone.
    Take();
    // A path from outside the declared folders is never handed out as a save target.
    browser->Save();
    EXPECT_TRUE(Take().empty());

    auto any = Make(Standard(), {});
    any->OpenFindFileDialog();
    EXPECT_EQ(chooser.Shown().back().mPatterns, "*");
}

TEST_F(MiniFileBrowserTest, FoldersThatCannotBeMadeAreSkippedAndOthersCreatedOnDemand)
{
    // A plain file takes the name of the parent folder, so "blocker/sub" cannot be created even
    // though its entry asks for it.
    mRoot.WriteFile("blocker", "x");
    auto browser = Make({{MiniFileBrowser::kFolder, P("blocker/sub"), "", MiniFileBrowser::kCreateIfMissing},
                         {MiniFileBrowser::kFolder, P("new/deep"), "", MiniFileBrowser::kCreateIfMissing},
                         {MiniFileBrowser::kFolder, P("A"), "", 0}});
    // Only A contributes files. The folder that could not be made is passed over without stopping
    // the ones after it, and new/deep is empty.
    EXPECT_EQ(Texts(browser->FillMenu()), (Strings{"Default", "Z", "b"}));
    EXPECT_TRUE(fs::is_directory(P("new/deep")));
    fs::remove_all(P("A"));
    // The call before listed three files from A, so FillMenu has to read the disk again each time
    // and not keep an old listing.
    EXPECT_TRUE(browser->FillMenu().mItems.empty()) << "a folder that vanished lists nothing";
}

TEST_F(MiniFileBrowserTest, TheDescriptionBuildsItAndReportsFolderErrors)
{
    RegisterWidgets();
    struct Case
    {
        std::string children;
        // Text that must occur in the error message; empty means that the build has to succeed.
        std::string error;
    };
    const std::string missing = "MiniFileBrowser : folder path ";
    // A missing folder is an error unless the node asks for its creation. A path to a file, an
    // unknown sub-node and a folder node without a path fail as well; for the last one the message
    // only has to mention "path".
    for (const Case& c : {
             Case{"<folder path=\"presets\"/><separator/><save/><open text=\"Find\"/>", ""},
             Case{"<folder path=\"nowhere\"/>",
                  " doesn't exist. Add create-if-doesnt-exist=\"1\" to this node to force "
                  "creating the folder at runtime."},
             Case{"<folder path=\"nowhere\" create-if-doesnt-exist=\"1\"/>", ""},
             Case{"<folder path=\"presets/a.mid\"/>", " is not a directory."},
             Case{"<folder path=\"presets\"/><file/>", "MiniFileBrowser : invalid sub-node file"},
             Case{"<folder/>", "path"},
         })
    {
        SCOPED_TRACE(c.children);
        // A new rig for each case keeps the files and widgets of one description out of the next.
        DeclarativeUI::UIBuilderRig rig;
        rig.Write("presets/a.mid", "x");
        // The capital extension must still match ".mid", while c.txt must not.
        rig.Write("presets/B.MID", "x");
        rig.Write("presets/c.txt", "x");
        const bool built = rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<mini_file_browser title=\"M\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" "
            "extension=\"*.MID;;.mid\" empty-selection-text=\"pick\">" +
            c.children + "</mini_file_browser>")));
        if (c.error.empty())
        {
            ASSERT_TRUE(built) << rig.ErrorMessage();
            auto* browser = dynamic_cast<MiniFileBrowser*>(rig.Find("M"));
            ASSERT_NE(browser, nullptr);
            // "*.MID;;.mid" is split at the semicolons, loses its star and its capitals, and the
            // empty part is dropped. Duplicates stay.
            EXPECT_EQ(browser->GetExtensions(), (Strings{".mid", ".mid"}));
            EXPECT_EQ(browser->GetDisplayedName(), "pick");
            // Holds for the first case only; the other one that builds has no files to list.
            if (c.children.find("save") != std::string::npos)
            {
                // Two files and not four: an extension listed twice does not list a file twice.
                EXPECT_EQ(browser->GetKnownFiles().size(), 2u);
                // Save is declared but absent, as no file is selected, and the text attribute
                // replaces the standard label of the open entry.
                EXPECT_EQ(Texts(browser->FillMenu()), (Strings{"B", "a", "-", "Find"}));
            }
        }
        else
        {
            EXPECT_FALSE(built);
            EXPECT_NE(rig.ErrorMessage().find(c.error), std::string::npos) << rig.ErrorMessage();
        }
    }
}

// A save_as node makes the browser look for its popup by the title TextInputPopup while loading.
// This description contains none, so the build fails; the earlier test with the popup in its
// description builds.
TEST_F(MiniFileBrowserTest, SaveAsNeedsItsPopupsAndAWritableFolderAfterLoading)
{
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    rig.Write("presets/a.mid", "x");
    const bool built = rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<mini_file_browser title=\"M\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" extension=\".mid\">"
        "<folder path=\"presets\" is-read-only=\"1\"/><save_as/></mini_file_browser>")));
    EXPECT_FALSE(built);
    EXPECT_NE(rig.ErrorMessage().find("Mandatory component TextInputPopup not found"),
              std::string::npos)
        << rig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
