// The sample browsers' columns on a temporary samples root: what they list and show, how they
// mark, step, cue, confirm removals and report to their owner, the folder explorer's tree, and
// the elements built through the UI builder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/samples/SampleColumns.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;
namespace TS = ::Talvesk::Test;
using DeclarativeUI::UIBuilderRig;

// Exercises the sample browsers' columns one at a time on a small folder tree, with a recording
// owner in place of a browser. A list is filled by SetPath, then driven by clicks, keys and direct
// calls; what it reports arrives as short lines in one log, so a comparison checks the order of
// the calls as well as their content. The owner records and does nothing else, so a mark that
// moves was moved by the list or by the test itself. Removals pass through the fake popup first.
// Most lists are created directly from an element, and the last test goes through the UI builder.
struct RecordingOwner : NewSampleBankList::Owner, NewSampleList::Owner, SampleBankList::Owner, SampleList::Owner
{
    void BankSelected(const std::string& inName, bool inIsFactory) override
    {
        // The flag becomes a word at the end of the line, so a bank reported with the wrong kind
        // fails the comparison.
        mLog.push_back("bank " + inName + (inIsFactory ? " factory" : " user"));
    }
    void RemoveBank(const std::string& inName) override { mLog.push_back("remove bank " + inName); }
    void FocusSampleList() override { mLog.push_back("focus samples"); }
    void FocusBankList() override { mLog.push_back("focus banks"); }
    void SampleSelected(const std::string& inPath, bool inIsDefault, int64_t inDepth) override
    {
        mLog.push_back("select " + Short(inPath) + (inIsDefault ? " default" : "") + " " + std::to_string(inDepth));
    }
    // This overload has no depth and its line no number at the end, so the log also shows which of
    // the two was called.
    void SampleSelected(const std::string& inPath, bool inIsDefault) override
    {
        mLog.push_back("select " + Short(inPath) + (inIsDefault ? " default" : ""));
    }
    void SampleCued(const std::string& inPath, int64_t inDepth) override
    {
        mLog.push_back("cue " + Short(inPath) + " " + std::to_string(inDepth));
    }
    void RemoveSample(const std::string& inPath) override { mLog.push_back("remove " + Short(inPath)); }
    void SampleDoubleClicked(const std::string& inPath) override { mLog.push_back("double " + Short(inPath)); }
    // The file name, or the whole text for a name that is no path.
    static std::string Short(const std::string& inPath) { return fs::u8path(inPath).filename().string(); }

    // Lines in order of arrival. Tests clear it when earlier steps should not count.
    std::vector<std::string> mLog;
};

// Builds a single click without modifiers or drag, for handlers that are called directly.
juce::MouseEvent Click(juce::Component& inComponent)
{
    const juce::Time now;
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &inComponent, &inComponent, now, at, now, 1, false);
}

// The folders and files are chosen for what the lists must sort, skip or accept, and the expected
// names and indices in the tests depend on them.
class SampleBrowserColumnsTest : public ::testing::Test
{
protected:
    SampleBrowserColumnsTest()
    {
        // Both " Skip", with a leading space, and "Skip" exist, so that a test can tell whether
        // ignored names are trimmed.
        for (const char* bank : {"Factory/Pads", "Factory/Bass", "Factory/ Skip", "Factory/Skip", "User/Mine"})
            fs::create_directories(Root() / bank);
        // Covers an extension in capitals, a second audio format, a file that is no sample, and a
        // sample in a sub-folder that must not show up among the bank's own.
        for (const char* file : {"Factory/Bass/Kick.WAV", "Factory/Bass/snare.wav", "Factory/Bass/loop.aiff",
                                 "Factory/Bass/notes.txt", "Factory/Bass/Sub/deep.wav"})
            mDir.WriteFile(file, "x");
    }
    fs::path Root() const { return mDir.Path(); }
    std::string Bass() const { return (Root() / "Factory/Bass").generic_string(); }
    // Creates a list from its element alone, without the zoomable parent that the builder insists
    // on, and connects it to the fake popup and the recording owner. T is the concrete list type
    // and needs a static Create.
    template <typename T> std::unique_ptr<T> Make(const std::string& inElement)
    {
        TS::XmlSnippet node(inElement);
        bool children = true;
        const std::string name(node.Root()->name());
        // Without a title attribute the element's name serves as the title.
        const auto* titleAttribute = node.Root()->first_attribute("title");
        const std::string title = titleAttribute != nullptr ? titleAttribute->value() : name;
        DeclarativeUI::WidgetRequest request{*mRig.mBuilder, *node.Root(), name, title, children};
        // Create hands over a pointer to a base type. It is released and taken over again as T, so
        // the caller owns the concrete list.
        std::unique_ptr<T> list(dynamic_cast<T*>(T::Create(request).release()));
        // The width of 200 is what the expected entry bounds are worked out from: 3.1 % of it is
        // 6.2, which leaves about 194.
        list->setBounds(0, 0, 200, 100);
        list->SetMessagePopup(&mPopup);
        // Popup and owner are members of the fixture, so they outlive a list that is local to a
        // test.
        list->SetOwner(&mOwner);
        return list;
    }
    // Collects the shown texts in list order, which lets a test compare content and order at once.
    template <typename L> std::vector<std::string> Texts(const L& inList) const
    {
        std::vector<std::string> texts;
        for (const auto& entry : inList.GetItems())
            texts.push_back(entry->GetText());
        return texts;
    }

    // Declared first, so JUCE is started before the other members are built and shut down after
    // they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TS::TempDir mDir{"kv-samplecolumns"};
    UIBuilderRig mRig;
    TS::FakeMessagePopup mPopup;
    RecordingOwner mOwner;
};

TEST_F(SampleBrowserColumnsTest, TheSampleListShowsAcceptedFilesByStemAfterItsDefaultEntry)
{
    // Each piece loses its star and is lower-cased, and the empty piece between the two semicolons
    // is dropped. Accepting Kick.WAV later relies on this lower-casing.
    EXPECT_EQ(ExtensionsFromWildcard("*.WAV;;*.aif;*.Aiff"), (std::vector<std::string>{".wav", ".aif", ".aiff"}));
    auto list = Make<NewSampleList>("<newsamplelist wildcard='*.WAV;;*.aif;*.Aiff'/>");
    // The name of the default entry is set before SetPath, which builds the entries.
    list->SetDefaultEntryName("Init");
    list->LayoutItems();
    list->SetPath(Bass(), false, true, true);
    // Stems are shown, without extension. notes.txt is not accepted, and the folder Sub with its
    // deep.wav is left out.
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Init", "Kick", "loop", "snare"}));
    // An entry's name stays the full path with the extension as it is on disk, while its text is
    // the stem.
    EXPECT_EQ(list->GetItems()[1]->getName().toStdString(), Bass() + "/Kick.WAV");
    // Item height 0 becomes 30; no padding: no gap, 3.1 % of the width kept on the right.
    EXPECT_EQ(list->GetItems()[2]->getBounds(), juce::Rectangle<int>(0, 60, 194, 30));
    // Four entries and one more row height: 5 x 30 = 150. The list thus outgrows the 100 it was
    // given in Make.
    EXPECT_EQ(list->getHeight(), 30 * 5);
    EXPECT_EQ(list->GetItems()[0]->GetRemoveButton(), nullptr) << "the default entry cannot be removed";
    EXPECT_EQ(list->GetItems()[1]->GetRemoveButton(), nullptr) << "factory samples outside authoring mode";

    // Calls in these tests that repeat the list's present path pass true as the first argument,
    // and the fill then happens again. With the last two flags off, the default entry is gone and
    // the entries get a remove button.
    list->SetPath(Bass(), true, false, false);
    ASSERT_EQ(list->GetItems().size(), 3u);
    EXPECT_NE(list->GetItems()[0]->GetRemoveButton(), nullptr);

    // A path spelt with "\" marks the entry spelt with "/".
    std::string backslashed = Bass() + "/snare.wav";
    // The slashes are replaced in the whole path, root included, so the match cannot rest on a
    // common beginning.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    list->SelectItem(backslashed, false);
    EXPECT_EQ(list->GetSelectedIndex(true), 2);
    list->SelectItem("", true);
    EXPECT_EQ(list->GetSelectedIndex(true), -1) << "an empty name clears the selection whatever secondary says";

    list->SetPath((Root() / "gone").generic_string(), false, false, false);
    // A missing folder empties this list, whereas the older bank list keeps its entries.
    EXPECT_TRUE(list->GetItems().empty());
}

// Checks where a step lands in a list of three. From no mark, -1, a step of 1 gives 0 and a step
// of 3 gives 2, while a step back gives 0. From inside, 0 + 3 would be 3 and stops at the last
// index, 2. One step on from the last entry wraps to 0, and one step back from the first does
// nothing.
TEST_F(SampleBrowserColumnsTest, MovingTheMarkFollowsItsIndexRules)
{
    auto list = Make<NewSampleList>("<newsamplelist wildcard='*.wav;*.aiff'/>");
    list->SetPath(Bass(), false, false, false); // Kick, loop, snare
    const struct
    {
        int64_t mFrom;
        int64_t mStep;
        // Here -1 means that the move is refused: the mark stays at mFrom and the owner hears
        // nothing.
        int64_t mTo;
    } cases[] = {{-1, 1, 0}, {-1, 3, 2}, {-1, -1, 0}, {0, -1, -1}, {0, 3, 2}, {0, 1, 1}, {2, 1, 0}, {1, -1, 0}};
    for (const auto& c : cases)
    {
        list->SetSelectedIndex(c.mFrom, true);
        // Cleared after the start index is set, so that just the report of MoveSelection is
        // counted.
        mOwner.mLog.clear();
        list->MoveSelection(c.mStep, true, true);
        EXPECT_EQ(list->GetSelectedIndex(true), c.mTo == -1 ? c.mFrom : c.mTo) << c.mFrom << " " << c.mStep;
        // A move that happens is reported exactly once.
        EXPECT_EQ(mOwner.mLog.size(), c.mTo == -1 ? 0u : 1u) << c.mFrom << " " << c.mStep;
    }
}

TEST_F(SampleBrowserColumnsTest, CueModeCuesOnClicksAndKeysAndLoadsOnReturnAndDoubleClick)
{
    // The accepted files are Kick at 0, loop at 1 and snare at 2.
    auto cue = Make<NewSampleList>("<newsamplelist use-cue-item='1' wildcard='*.wav;*.aiff'/>");
    cue->SetPath(Bass(), false, false, false);
    auto& loop = *cue->GetItems()[1];
    cue->onSmartComponentClicked(loop, Click(loop));
    // With true as the second argument the cue mark is set, with false the selection. The
    // recording owner marks nothing, so the test sets the mark itself, as a browser does when the
    // cue is committed.
    cue->SelectItem(loop.getName().toStdString(), true);
    EXPECT_EQ(cue->GetCueIndex(), 1);
    // Steps from the cue at index 1 to snare and reports a cue, not a selection.
    EXPECT_TRUE(cue->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    // The key counts as handled although the log gains no line.
    EXPECT_TRUE(cue->keyPressed(juce::KeyPress(juce::KeyPress::returnKey))) << "nothing selected: handled anyway";
    cue->SelectItem(loop.getName().toStdString(), false);
    EXPECT_TRUE(cue->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // A double click in cue mode adds two lines, the selection first and then the double click.
    cue->OnDoubleClick(loop, Click(loop));
    // A key that the list does not use returns false, so JUCE can offer it to another component.
    EXPECT_FALSE(cue->keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(cue->keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"cue loop.aiff 0", "cue snare.wav 0", "select loop.aiff 0",
                                                     "select loop.aiff 0", "double loop.aiff", "focus banks"}));

    // Outside cue mode the arrows load, and double clicks report only when asked to.
    mOwner.mLog.clear();
    auto plain = Make<NewSampleList>("<newsamplelist wildcard='*.wav'/>");
    plain->SetPath(Bass(), false, false, false);
    plain->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    // The second press reaches snare although the owner never answered the first, so outside cue
    // mode the list moves its own mark.
    plain->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    // Adds no line to the log, since this list was not asked to report double clicks.
    plain->OnDoubleClick(*plain->GetItems()[0], Click(*plain->GetItems()[0]));
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"select Kick.WAV 0", "select snare.wav 0"}));
}

// The owner hears of a removal after the popup is confirmed, not when the button is clicked. Row 0
// of the popup confirms and row 1 cancels.
TEST_F(SampleBrowserColumnsTest, ARemovalAsksFirstAndOnlyOkReachesTheOwner)
{
    // The sample-type word replaces the noun in the question, hence "delete loop Kick".
    auto list = Make<NewSampleList>("<newsamplelist sample-type='loop'/>");
    list->SetPath(Bass(), false, false, false);
    NewSampleBrowserItem& kick = *list->GetItems()[0];
    Button* remove = kick.GetRemoveButton();
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isVisible());
    // The remove button exists from the start but stays hidden until the mouse is over the entry.
    kick.Hover(true);
    EXPECT_TRUE(remove->isVisible());
    kick.onSmartComponentClicked(*remove, Click(*remove));
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, IMessagePopup::kDelete);
    EXPECT_EQ(mPopup.mMessage, "Are you sure you want to delete loop Kick? This will affect all presets using this "
                               "loop.\nIf this loop was used in the current preset, it will be removed as well.");
    EXPECT_EQ(mPopup.mRows[1].mText, "Cancel");
    mPopup.Press(1);
    EXPECT_TRUE(mOwner.mLog.empty());
    // A cancelled question leaves the entry usable: the second click asks again, and confirming
    // gives exactly one removal.
    kick.onSmartComponentClicked(*remove, Click(*remove));
    mPopup.Press(0);
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"remove Kick.WAV"}));
}

// Checks the alphas of the remove button's inactive colour and how the text's place depends on the
// logo. Entries are built on their own here, without a list.
TEST_F(SampleBrowserColumnsTest, EntryColoursKeepTheirInactiveAlphas)
{
    EntryStyle style;
    style.mTextColour = 0xFF112233u;
    style.mTextInset = 5;
    NewSampleBrowserItem entry("/a/b.wav", false, false, style, false, false, false);
    // The width of 100 and height of 20 feed the expected positions: the logo takes 0.4 x 20 = 8,
    // so the text starts at 5 + 8 = 13.
    entry.setBounds(0, 0, 100, 20);
    entry.ApplyStyle(style);
    // 26 is a tenth of 255, rounded. After SetColours below the value is 179, seven tenths of 255,
    // so the two calls do not lead to the same inactive colour.
    EXPECT_EQ(entry.GetRemoveButton()->GetInactiveTextColour().getAlpha(), 26);
    // A sample's logo takes 0.4 x H before the text.
    EXPECT_EQ(entry.GetTextDrawable().GetBounds().getX(), 5.0f + 8.0f);
    entry.SetColours(0xFF445566u, 0xFF000000u, 0xFF000000u, kEntryColourNotSet);
    EXPECT_EQ(entry.GetRemoveButton()->GetInactiveTextColour().getAlpha(), 179);
    // The marker kEntryColourNotSet leaves the background without a colour, which differs from
    // setting a transparent one.
    EXPECT_FALSE(entry.GetBackgroundColour().has_value());

    style.mDisplayIcon = false;
    NewSampleBrowserItem plain("/a/b.wav", false, false, style, false, false, false);
    plain.setBounds(0, 0, 100, 20);
    plain.ApplyStyle(style);
    // Without the icon there is no logo at all, and the text moves back to the inset of 5.
    EXPECT_EQ(plain.GetLogo(), nullptr);
    EXPECT_EQ(plain.GetTextDrawable().GetBounds().getX(), 5.0f);
    // 100 - 5 - 20 = 75: besides the inset, a strip as wide as the entry is high stays free.
    EXPECT_EQ(plain.GetTextDrawable().GetBounds().getWidth(), 100.0f - 5.0f - 20.0f);

    NewSampleBrowserItem explorer("/a/Sub", true, false, style, false, true, true);
    EXPECT_EQ(explorer.GetRemoveButton(), nullptr) << "explorer entries never get one";
}

// Covers the order of the banks, the ignored names, the keys, the removal question and the list of
// registered folders.
TEST_F(SampleBrowserColumnsTest, TheBankListListsFactoryThenDefaultUserBanksAndStepsThroughThem)
{
    auto list = Make<NewSampleBankList>("<newsamplebanklist ignore-banks='Pads, Skip' sample-type='loop'/>");
    // The attribute is split at the comma and not trimmed, so the second name keeps its leading
    // space. Pads is hidden, while the folder Skip stays in the list.
    EXPECT_EQ(list->GetIgnoredBanks(), (std::vector<std::string>{"Pads", " Skip"}));
    // Has to come before SetPath, because the fill creates this folder and places it ahead of the
    // other user banks: My Samples stands before Mine although it sorts after it.
    list->SetDefaultUserBank("My Samples");
    list->SetPath(Root().generic_string(), false, true, false);
    EXPECT_TRUE(fs::is_directory(Root() / "User/My Samples")) << "the fill makes the default user bank";
    // " Skip" hides only the folder with the leading space.
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Bass", "Skip", "My Samples", "Mine"}));
    EXPECT_TRUE(list->GetItems()[2]->IsHighlighted());
    EXPECT_EQ(list->GetItems()[0]->GetRemoveButton(), nullptr);

    // With nothing marked, down reaches the first bank. Up from there reports Bass again, where
    // the sample list would stay silent at its first entry.
    list->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    list->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    // Index 3 is Mine, the last of the four, so the next down wraps round to Bass. Setting the
    // index reports nothing itself: the log holds three bank lines for three key presses.
    list->SetSelectedIndex(3, true);
    list->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    list->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"bank Bass factory", "bank Bass factory", "bank Bass factory",
                                                     "focus samples"}));
    list->SelectItem("Mine", false);
    // The current bank item is a plain pointer to an entry that the list owns.
    ASSERT_EQ(list->GetCurrentBankItem(), list->GetItems()[3].get());
    // The path is unchanged and true makes the list fill again, which replaces the entries. The
    // pointer has to be reset with them.
    list->SetPath(Root().generic_string(), true, true, false);
    EXPECT_EQ(list->GetCurrentBankItem(), nullptr) << "a refill never leaves the current bank dangling";

    // The entry recognises its button by the first argument; the component inside the event plays
    // no part in this.
    list->GetItems()[3]->onSmartComponentClicked(*list->GetItems()[3]->GetRemoveButton(), Click(*list));
    EXPECT_EQ(mPopup.mMessage, "Are you sure you want to delete bank Mine? All presets using loops coming from this "
                               "bank will be affected.\nIf any loops of this bank were used in the current preset, "
                               "they will be removed from their slots.");
    mPopup.Press(0);
    // Earlier lines are still in the log, so just the last one is compared.
    EXPECT_EQ(mOwner.mLog.back(), "remove bank Mine");

    // User-folder mode lists the registered folders by their full paths.
    mDir.WriteFile("folder_explorer_path.xml",
                   "<rootnode><other path='/skipped'/><folderpath path='/data/a'/><x path='/data/b'/></rootnode>");
    auto folders = Make<NewSampleBankList>("<newsamplebanklist/>");
    // Switches to the registered folders before SetPath, which then reads them from the XML file
    // under the root.
    folders->SetFactoryList(false);
    folders->SetPath(Root().generic_string(), false, false, false);
    // Reading starts at the first folderpath element and goes on through its siblings whatever
    // they are called: the element before it is skipped, while x still counts.
    ASSERT_EQ(folders->GetItems().size(), 2u);
    EXPECT_EQ(folders->GetItems()[1]->getName().toStdString(), "/data/b");
}

// The older lists work with shown names where the newer ones use paths, and can carry an extra
// entry at the top.
TEST_F(SampleBrowserColumnsTest, TheOlderListsMarkByShownNameAndReportTheAdditionalEntry)
{
    auto banks = Make<SampleBankList>("<samplebanklist additional-element-name='All' ignore-banks='Pads, Skip'/>");
    TS::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(*banks, "IsAdditionalElementClick"));
    banks->SetDefaultUserBank("My Samples");
    banks->SetPath(Root().generic_string(), false, true, false);
    // The additional entry comes first and shifts the banks by one, so the default user bank
    // stands at index 3 and Mine at 4.
    EXPECT_EQ(Texts(*banks), (std::vector<std::string>{"All", "Bass", "Skip", "My Samples", "Mine"}));
    EXPECT_EQ(banks->GetItems()[3]->GetRemoveButton(), nullptr) << "the default user bank is protected";
    banks->onSmartComponentClicked(*banks->GetItems()[0], Click(*banks));
    banks->onSmartComponentClicked(*banks->GetItems()[4], Click(*banks));
    // The signal fires on both clicks and says whether the additional entry was hit: 1 for All, 0
    // for Mine.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"IsAdditionalElementClick(1)", "IsAdditionalElementClick(0)"}));
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"bank All factory", "bank Mine user"}));
    // The list marks the clicked entry itself; the owner did nothing but record the call.
    EXPECT_EQ(banks->GetSelectedIndex(), 4);

    // A missing folder keeps the entries; the sample list marks by the name it shows.
    banks->SetPath((Root() / "gone").generic_string(), false, true, false);
    EXPECT_EQ(banks->GetItems().size(), 5u);
    auto samples = Make<SampleList>("<samplelist item-height='20'/>");
    samples->LayoutItems();
    samples->SetPath(Bass(), false, false, false);
    // Takes the stem as shown. A full path is what the newer list expects here.
    samples->SelectItem("snare");
    EXPECT_EQ(samples->GetSelectedIndex(), 1);
    EXPECT_EQ(samples->GetItems()[1]->getHeight(), 20);
    mOwner.mLog.clear();
    samples->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // Return acts as a double click and passes on the shown name: "snare" and not "snare.wav".
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"double snare"}));
}

// Opening a folder inserts its content right below it, so later rows move down and the indices in
// this test change with each step.
TEST_F(SampleBrowserColumnsTest, TheExplorerOpensFoldersInPlaceAndKeepsTheChainAcrossRefills)
{
    for (const char* folder : {"Tree/Zeta/Inner", "Tree/alpha", "Tree/q"})
        fs::create_directories(Root() / folder);
    mDir.WriteFile("Tree/beta.wav", "x");
    mDir.WriteFile("Tree/Zeta/z.wav", "x");
    auto explorer = Make<SampleFolderExplorer>("<samplefolderexplorer folder-item-offsetx='10' item-height='0'/>");
    explorer->SetPath((Root() / "Tree").generic_string(), false, false, false);
    // Folders come before files. Among the folders capitals sort first, which puts Zeta ahead of
    // alpha.
    EXPECT_EQ(Texts(*explorer), (std::vector<std::string>{"Zeta", "alpha", "q", "beta"}));
    EXPECT_FALSE(explorer->keyPressed(juce::KeyPress(juce::KeyPress::downKey))) << "no row chosen yet";

    // Zeta holds the folder Inner and the file z.wav, which appear at rows 1 and 2, again with the
    // folder first.
    explorer->OnItemChosen(explorer->GetItems()[0].get(), false);
    EXPECT_EQ(Texts(*explorer), (std::vector<std::string>{"Zeta", "Inner", "z", "alpha", "q", "beta"}));
    // One level down means one folder-item-offsetx of 10 to the right.
    EXPECT_EQ(explorer->GetItems()[1]->getX(), 10);
    // The item height of 0 in the element becomes 30, as in the sample list.
    EXPECT_EQ(explorer->GetItems()[1]->getHeight(), 30);
    // Fills the same path again. The entries are rebuilt, and the remembered chain is what opens
    // Zeta once more.
    explorer->SetPath(explorer->GetPath(), true, false, false);
    EXPECT_EQ(explorer->GetItems().size(), 6u) << "the open folder comes back open";

    // A one-character folder opens but is not remembered: the chain is its own, so a refill
    // shows every folder closed.
    EXPECT_EQ(explorer->GetOpenChain(), (std::vector<std::string>{"Zeta"}));
    // Row 4 is the folder q while Zeta is open: Zeta, Inner, z, alpha, q, beta.
    explorer->OnItemChosen(explorer->GetItems()[4].get(), false);
    EXPECT_TRUE(explorer->GetItems()[4]->mExpanded);
    explorer->SetPath(explorer->GetPath(), true, false, false);
    EXPECT_TRUE(explorer->GetOpenChain().empty());
    // Zeta is closed as well, since the chain it stood in was given up when q was opened. The
    // assertion guards the row index used below: beta.wav is at 3 just because everything is
    // closed.
    ASSERT_EQ(Texts(*explorer), (std::vector<std::string>{"Zeta", "alpha", "q", "beta"}));

    mOwner.mLog.clear();
    explorer->OnItemChosen(explorer->GetItems()[3].get(), false); // beta.wav at the top level
    explorer->keyPressed(juce::KeyPress(juce::KeyPress::leftKey));
    // The row above beta.wav is the folder q, and the step up adds no line to the log.
    explorer->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"select beta.wav 0", "focus banks"}));
}

// Checks the way through the UI builder: the element names must be registered, the popup must be
// known, and the parent must be a zoomable component.
TEST_F(SampleBrowserColumnsTest, EveryColumnIsBuiltFromItsElementInsideAZoomableComponent)
{
    RegisterWidgets();
    const std::string columns = "<newsamplebanklist title='NB' x='0' y='0' w='100' h='40'/>"
                                "<samplebanklist title='OB' x='0' y='0' w='100' h='40'/>"
                                "<newsamplelist title='NS' x='0' y='0' w='100' h='40'/>"
                                "<samplelist title='OS' x='0' y='0' w='100' h='40'/>"
                                "<samplefolderexplorer title='FE' x='0' y='0' w='100' h='40'/>";
    std::string zoomables;
    size_t at = 0;
    for (const char* name : {"NB", "OB", "NS", "OS", "FE"})
    {
        // Cuts one element out of the text per round; the + 2 takes the closing "/>" along. The
        // names in the loop must stand in the same order as the elements above, or a wrapper would
        // be attached to the wrong title.
        const size_t end = columns.find("/>", at) + 2;
        zoomables += std::string("<zoomablecomponent title='Z") + name + "' x='0' y='0' w='100' h='40' attached_comp='" +
                     name + "'>" + columns.substr(at, end - at) + "</zoomablecomponent>";
        at = end;
    }
    // Entered among the shared components before the build, under the name MessagePopup, so the
    // popup is there while the columns are created.
    mRig.mBuilder->GetShared().mComponents["MessagePopup"] = &mPopup;
    ASSERT_TRUE(mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(zoomables))))
        << mRig.mBuilder->GetLastError();
    EXPECT_NE(dynamic_cast<NewSampleBankList*>(mRig.Find("NB")), nullptr);
    EXPECT_NE(dynamic_cast<SampleBankList*>(mRig.Find("OB")), nullptr);
    auto* list = dynamic_cast<NewSampleList*>(mRig.Find("NS"));
    ASSERT_NE(list, nullptr);
    // A list built this way knows the zoomable component around it.
    EXPECT_NE(list->GetZoomable(), nullptr);
    EXPECT_NE(dynamic_cast<SampleList*>(mRig.Find("OS")), nullptr);
    EXPECT_NE(dynamic_cast<SampleFolderExplorer*>(mRig.Find("FE")), nullptr);

    // A fresh rig has its own shared components, so the popup is entered again. The wrong parent
    // is then what makes the build fail.
    UIBuilderRig bare;
    bare.mBuilder->GetShared().mComponents["MessagePopup"] = &mPopup;
    EXPECT_FALSE(bare.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<smartcomponent title='P' x='0' y='0' w='100' h='40'><newsamplelist title='NS' x='0' y='0' w='100' "
        "h='40'/></smartcomponent>"))));
    // The message names the list by its title, which shows that the refusal comes from the parent
    // check and not from another error.
    EXPECT_NE(bare.mBuilder->GetLastError().find("Parent of SampleBrowserList \"NS\" should be a zoomablecomponent"),
              std::string::npos)
        << bare.mBuilder->GetLastError();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
