// The sample browser built from a description over a temporary samples root: its parameter
// roles, the current sample shown in its lists, choices written into the current slot's
// parameter, the path limit, the text loads and the construction errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/samples/NewSampleBrowser.h"
#include "jucetalvesklib/tests/widgets/samples/SampleBrowserFixture.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/FakeSamplesManager.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;
namespace TS = ::Talvesk::Test;
using DeclarativeUI::UIBuilderRig;

// Drives a sample browser, built from description text over a temporary samples root, and checks
// what it shows, writes and reports. A test declares the generator's parameters, builds the
// browser, then plays both user and host: clicks, keys and slot calls go in, and parameter blocks
// come out in the rig's mGuiData. Writing a block is only half of a change; the browser learns of
// it when the block is stored and UpdateViewFromModel is called with its id. Tests that depend on
// the new state therefore commit the block before they look at the lists or the model.
juce::MouseEvent BrowserClick(juce::Component& inComponent)
{
    const juce::Time now;
    const juce::Point<float> at(2.0f, 2.0f);
    // The component is both the target and the originator of the event, which carries no modifier
    // keys and counts as one click without a drag.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &inComponent, &inComponent, now, at, now, 1, false);
}

// Wraps one list element in a zoomable component whose attached_comp repeats the list's title,
// because a column is refused under another kind of parent. The list starts at 0,0 inside its
// wrapper, so inX moves the wrapper alone. The attributes in inAttributes are appended last, just
// before the element closes.
std::string BrowserColumn(const std::string& inElement, const std::string& inName, int inX,
                          const std::string& inAttributes = "")
{
    const std::string bounds = "x='" + std::to_string(inX) + "' y='0' w='150' h='200'";
    return "<zoomablecomponent title='Z" + inName + "' " + bounds + " attached_comp='" + inName + "'><" + inElement +
           " title='" + inName + "' x='0' y='0' w='150' h='200' item-height='24' bg-color-selected='ff3050a0' "
           "text-color='ffd0d0d0' text-color-selected='ffffffff' font='DejaVu Sans' fontsize='13' text-x='6' " +
           inAttributes + "/>"
           "</zoomablecomponent>";
}

// The base fixture receives the files to create: Bass holds two samples, Keys one, and the user
// bank Mine one. The indices in the tests (Kick 0, snare 1, Rhodes 0) follow from this list, so
// adding a file here shifts them.
class NewSampleBrowserTest : public SampleBrowserFixture
{
protected:
    NewSampleBrowserTest()
        : SampleBrowserFixture("kv-samplebrowser", {"Factory/Bass/Kick.wav", "Factory/Bass/snare.wav",
                                                    "Factory/Keys/Rhodes.wav", "User/Mine/take.wav"})
    {
    }
    // Has to run before Build, since the browser compares the discrete values of SLOT with the
    // number of path parameters while it is constructed. inCurrentItems holds one text per slot,
    // so {"1", "2"} fits the two path parameters 7 and 12.
    void DeclareParams(std::vector<std::string> inCurrentItems)
    {
        // A path parameter is a block of 256 bytes, the same figure as the longest path the
        // browser accepts.
        mRig.mGenerator.mParams[7] = {"PA", {}, 0, 0.0f, std::vector<uint8_t>(256, 0)};
        mRig.mGenerator.mParams[12] = {"PB", {}, 0, 0.0f, std::vector<uint8_t>(256, 0)};
        mRig.mGenerator.mParams[3] = {"SLOT", std::move(inCurrentItems), 0, 0.0f, {}};
    }
    // The default parameters name path b before path a on purpose: PB has id 12 and PA id 7, so a
    // browser that kept the order of the description would give {12, 7} instead of {7, 12}. A
    // refused description makes this return false, with the reason in the builder's GetLastError.
    bool Build(const std::string& inAttributes = "default-bank='Bass' default-user-bank='My Samples'",
               const std::string& inParams = "<multiple_params title='sample-path-b' param='PB'/>"
                                             "<multiple_params title='sample-path-a' param='PA'/>"
                                             "<multiple_params title='current-sample' param='SLOT'/>",
               const std::string& inSampleListAttributes = "")
    {
        // Both bank lists lie at x 0, one over the other, and the sample list starts at x 150. A
        // sample row's position in a picture of the whole browser therefore needs 150 added to its
        // own x.
        const std::string children = BrowserColumn("newsamplebanklist", "SB_FactoryBankList", 0) +
                                     BrowserColumn("newsamplebanklist", "SB_UserBankList", 0) +
                                     BrowserColumn("newsamplelist", "SB_SampleList", 150, inSampleListAttributes) +
                                     "<smartcomponent title='SB_Close' x='0' y='200' w='20' h='20'/>"
                                     "<smartcomponent title='SB_ImportFolder' x='20' y='200' w='20' h='20'/>"
                                     "<smartcomponent title='SB_ImportSample' x='40' y='200' w='20' h='20'/>";
        return mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<newsamplebrowser title='SB' x='0' y='0' w='300' h='220' " + inAttributes + ">" + inParams + children +
            "</newsamplebrowser>")));
    }
    // Two slots and a cue parameter (id 20).
    bool BuildWithCue()
    {
        // Declares the parameters itself, so a test that uses this builder does not call
        // DeclareParams as well.
        DeclareParams({"1", "2"});
        mRig.mGenerator.mParams[20] = {"CUE", {}, 0, 0.0f, std::vector<uint8_t>(256, 0)};
        return Build("default-bank='Bass' default-user-bank='My Samples'",
                     "<multiple_params title='sample-path-a' param='PA'/><multiple_params title='sample-path-b' "
                     "param='PB'/><multiple_params title='current-sample' param='SLOT'/>"
                     "<multiple_params title='cue-sample-path' param='CUE'/>");
    }
    // Usable after a successful Build, which is why the tests assert the build first. The
    // reference cast throws std::bad_cast if the component titled SB is of another type.
    NewSampleBrowser& Browser() { return dynamic_cast<NewSampleBrowser&>(*mRig.Find("SB")); }
    // The host takes the written block and tells the view.
    void Commit(int32_t inId, const std::string& inText)
    {
        // The notification carries just the id, so the block has to be in place before the browser
        // is told to look at it.
        StoreBlock(inId, inText);
        Browser().UpdateViewFromModel(inId);
    }
    // Gives the id and the text of the last block as one string, for example "12 Name".
    std::string LastWritten() const { return LastWrittenBlock(false); }
    template <typename Signature> DeclarativeUI::SlotFunction<Signature> Slot(const std::string& inName)
    {
        // Fetches a slot by its name, as a connection in a description would. The template
        // argument has to be the slot's exact signature, since boost::any_cast throws on a
        // different type.
        DeclarativeUI::SignalSlotEntry entry;
        EXPECT_TRUE(Browser().GetSlot(inName, entry)) << inName;
        return boost::any_cast<DeclarativeUI::SlotFunction<Signature>>(entry.mValue);
    }
    // The block last written, handed back to the browser as the host would.
    std::string CommitLastWritten()
    {
        // Needs at least one earlier write, as back() on an empty list is undefined.
        const auto& [id, data] = mRig.mGenerator.mGuiData.back();
        // The text ends at the first zero byte. In a block without one, std::find returns the end
        // and the whole block is taken. The text is a copy of its own, so it does not depend on
        // the recorded block during the commit.
        const std::string written(data.begin(), std::find(data.begin(), data.end(), uint8_t{0}));
        Commit(id, written);
        return written;
    }
};

TEST_F(NewSampleBrowserTest, TheCurrentSampleIsShownAndAChoiceIsWrittenToTheCurrentSlot)
{
    DeclareParams({"1", "2"});
    ASSERT_TRUE(Build()) << mRig.mBuilder->GetLastError();
    NewSampleBrowser& browser = Browser();
    EXPECT_EQ(browser.GetParams().mSamplePaths, (std::vector<int32_t>{7, 12})) << "slots follow the ids";
    // The probe has to watch before the commit below, or the FileNameChanged signal would be
    // missed.
    TS::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(browser, "FileNameChanged"));

    const std::string root = mDir.Path().generic_string();
    // The host hands over the path spelt with backslashes throughout, root included. The model
    // must still find the bank Bass and give the path back with forward slashes.
    std::string windows = root + "/Factory/Bass/snare.wav";
    std::replace(windows.begin(), windows.end(), '/', '\\');
    Commit(7, windows);
    // The signal carries the stem, without folder or extension.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"FileNameChanged(snare)"}));
    EXPECT_EQ(browser.GetModel().GetCurrentBank(), "Bass");
    EXPECT_EQ(browser.GetModel().GetCurrentSamplePath(), root + "/Factory/Bass/snare.wav");

    browser.Show();
    NewSampleList& samples = *browser.GetSampleList();
    ASSERT_EQ(samples.GetItems().size(), 2u);
    EXPECT_EQ(samples.GetSelectedIndex(true), 1) << "snare marked";
    EXPECT_EQ(browser.GetShownBankList()->GetSelectedName(), "Bass");
    {
        juce::Image picture = browser.createComponentSnapshot(browser.getLocalBounds());
        EXPECT_TRUE(TS::WritePicture(picture, "sample_browser_selection.png"));
        // The selected bank and the selected sample are filled with the selected colour.
        const auto bankRow = browser.GetShownBankList()->GetItems()[0]->getBounds();
        // The pixel lies 4 from the row's right end, away from the text that starts at the left,
        // so it shows the fill and not a letter. The bank column starts at x 0 and needs no
        // offset.
        EXPECT_EQ(picture.getPixelAt(bankRow.getRight() - 4, bankRow.getCentreY()).getARGB(), 0xff3050a0u);
        const auto sampleRow = samples.GetItems()[1]->getBounds();
        EXPECT_EQ(picture.getPixelAt(150 + sampleRow.getRight() - 4, sampleRow.getCentreY()).getARGB(), 0xff3050a0u);
        // One row height above snare's centre is Kick's centre: with rows of 24, 36 - 24 = 12.
        // Kick is not selected, so the selected colour there would mean that the fill covers more
        // than its own row.
        EXPECT_NE(picture.getPixelAt(150 + sampleRow.getRight() - 4, sampleRow.getCentreY() - sampleRow.getHeight())
                      .getARGB(),
                  0xff3050a0u);
    }


    // A click on Kick writes its path into slot 0's parameter; slot 1 writes the other one.
    auto& kick = *samples.GetItems()[0];
    // The list's click handler is called directly, so no window or real mouse is needed.
    samples.onSmartComponentClicked(kick, BrowserClick(kick));
    EXPECT_EQ(LastWritten(), "7 " + root + "/Factory/Bass/Kick.wav");
    // Index 1 is the second discrete value of SLOT and stands for the second path parameter, id
    // 12. The change reaches the browser through the update for id 3 on the next line; without it
    // the click would still go to id 7.
    mRig.mGenerator.mParams[3].mCurrentItem = 1;
    browser.UpdateViewFromModel(3);
    samples.onSmartComponentClicked(kick, BrowserClick(kick));
    EXPECT_EQ(LastWritten(), "12 " + root + "/Factory/Bass/Kick.wav");

    // "Bass/Name" loads the factory bank's text; one or three pieces do nothing.
    const size_t writes = mRig.mGenerator.mGuiData.size();
    browser.LoadInSampleRoot("Bass/x/y");
    browser.LoadInSampleRoot("Bass");
    EXPECT_EQ(mRig.mGenerator.mGuiData.size(), writes);
    browser.LoadInSampleRoot("Keys/Name");
    // Slot 1 is still current, so the text goes to id 12, and just the part behind the slash is
    // written. The part before it picks the bank on show.
    EXPECT_EQ(LastWritten(), "12 Name");
    EXPECT_EQ(browser.GetModel().GetShownBank(), "Keys");
}

// The limit includes its end: 256 bytes are written and raise no popup, 257 are refused, leave the
// parameter alone and show the error.
TEST_F(NewSampleBrowserTest, APathOverTwoHundredFiftySixBytesIsRefusedWithThePopup)
{
    DeclareParams({"1", "2"});
    ASSERT_TRUE(Build()) << mRig.mBuilder->GetLastError();
    NewSampleBrowser& browser = Browser();
    browser.SampleSelected(std::string(256, 'a'), false, 0);
    EXPECT_EQ(LastWritten(), "7 " + std::string(256, 'a'));
    EXPECT_FALSE(mPopup.mShown);
    // After the refusal the last block would still be the 256 letters written before, so the
    // number of writes is compared.
    const size_t writes = mRig.mGenerator.mGuiData.size();
    browser.SampleSelected(std::string(257, 'a'), false, 0);
    EXPECT_EQ(mRig.mGenerator.mGuiData.size(), writes);
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, IMessagePopup::kError);
    EXPECT_EQ(mPopup.mTitle, "Loading failed");
    EXPECT_EQ(mPopup.mMessage, "Failed to load sample: Sample path is too long.");
}

// Steps the cue with the down key while the loaded sample stays where it is. Cues go to their own
// parameter, id 20, and leave the path parameters alone.
TEST_F(NewSampleBrowserTest, TheCueStepsThroughTheBankAndOnIntoTheNextOne)
{
    ASSERT_TRUE(BuildWithCue()) << mRig.mBuilder->GetLastError();
    NewSampleBrowser& browser = Browser();
    browser.GetSampleList()->SetUseCueItem(true);
    const std::string bass = mDir.Path().generic_string() + "/Factory/Bass/";
    Commit(7, bass + "snare.wav");
    browser.Show();
    // One step presses the key and then commits the written cue, so that the browser knows the
    // marked entry before the next step starts from it. The result is the bare file name.
    const auto cueNext = [&] {
        EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
        return std::filesystem::path(CommitLastWritten()).filename().string();
    };
    // Although snare is loaded, the first step cues Kick and stays in the bank. The step out of
    // Bass comes later, when the cue itself stands on snare, the last entry.
    EXPECT_EQ(cueNext(), "Kick.wav");
    EXPECT_EQ(browser.GetSampleList()->GetCueIndex(), 0);
    EXPECT_EQ(cueNext(), "snare.wav");
    EXPECT_EQ(cueNext(), "Rhodes.wav") << "past the bank's end the next bank's first sample is cued";
    EXPECT_EQ(mRig.mGenerator.mGuiData.back().first, 20);
    // The bank on show moves along with the cue, while the loaded sample remains snare in Bass.
    EXPECT_EQ(browser.GetModel().GetShownBank(), "Keys");
    EXPECT_EQ(browser.GetModel().GetCurrentSamplePath(), bass + "snare.wav") << "cueing loads nothing";
}

// A click cues a sample of a bank other than the loaded sample's: the cue is marked there, so
// Return loads it; the loaded sample stays marked in its own bank.
TEST_F(NewSampleBrowserTest, ACueInAnotherBankIsMarkedAndReturnLoadsIt)
{
    ASSERT_TRUE(BuildWithCue()) << mRig.mBuilder->GetLastError();
    NewSampleBrowser& browser = Browser();
    NewSampleList& samples = *browser.GetSampleList();
    samples.SetUseCueItem(true);
    const std::string root = mDir.Path().generic_string();
    Commit(7, root + "/Factory/Keys/Rhodes.wav");
    browser.Show();
    // Shows Bass while the loaded Rhodes belongs to Keys, so the bank on show and the current bank
    // differ from here on.
    browser.BankSelected("Bass", true);
    ASSERT_EQ(samples.GetItems().size(), 2u);
    auto& snare = *samples.GetItems()[1];
    samples.onSmartComponentClicked(snare, BrowserClick(snare));
    EXPECT_EQ(CommitLastWritten(), root + "/Factory/Bass/snare.wav");
    EXPECT_EQ(samples.GetCueIndex(), 1) << "the cue is marked in the bank on show";
    EXPECT_EQ(browser.GetModel().GetCurrentBank(), "Keys") << "cueing loads nothing";

    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // Return writes to id 7, the path parameter of the current slot, and not to the cue parameter,
    // id 20.
    EXPECT_EQ(LastWritten(), "7 " + root + "/Factory/Bass/snare.wav");

    // The loaded sample is still marked in its own bank after a cue elsewhere.
    Commit(7, root + "/Factory/Keys/Rhodes.wav");
    browser.BankSelected("Bass", true);
    samples.onSmartComponentClicked(*samples.GetItems()[0], BrowserClick(*samples.GetItems()[0]));
    EXPECT_EQ(CommitLastWritten(), root + "/Factory/Bass/Kick.wav");
    browser.BankSelected("Keys", true);
    // Rhodes is the one file in Keys, so its index is 0. The cue committed in Bass must not have
    // replaced the remembered loaded sample.
    EXPECT_EQ(samples.GetSelectedIndex(true), 0) << "Rhodes";
}

// Clearing has to reach the model as well as the list. If just the mark were removed, the next
// fill of the bank would set it again from the remembered path.
TEST_F(NewSampleBrowserTest, ClearSelectionForgetsTheCurrentSample)
{
    DeclareParams({"1", "2"});
    ASSERT_TRUE(Build()) << mRig.mBuilder->GetLastError();
    NewSampleBrowser& browser = Browser();
    Commit(7, mDir.Path().generic_string() + "/Factory/Bass/snare.wav");
    browser.Show();
    NewSampleList& samples = *browser.GetSampleList();
    EXPECT_EQ(samples.GetSelectedIndex(true), 1);
    Slot<void()>("ClearSelection")();
    EXPECT_EQ(samples.GetSelectedIndex(true), -1);
    EXPECT_EQ(browser.GetModel().GetCurrentSamplePath(), "");
    // Coming back to the bank marks nothing.
    browser.BankSelected("Keys", true);
    // Going to Keys and back fills the list with Bass again; a path still remembered would mark
    // snare at index 1.
    browser.BankSelected("Bass", true);
    EXPECT_EQ(samples.GetSelectedIndex(true), -1);
}

// In user-folder mode a folder is registered where it is and its samples are shown at once; a
// sample chosen in a sub-folder (explorer depth 1) belongs to the registered folder.
TEST_F(NewSampleBrowserTest, AnAddedUserFolderShowsItsSamples)
{
    // A folder of the user's own, outside the samples root.
    TS::TempDir mine{"kv-user-sample-folder"};
    // Deep/c.wav lies one folder further down, so it must not appear among the samples of Loops,
    // where two entries are expected.
    for (const char* file : {"Loops/a.wav", "Loops/b.wav", "Loops/Deep/c.wav"})
        mine.WriteFile(file, "x");
    DeclareParams({"1", "2"});
    ASSERT_TRUE(Build()) << mRig.mBuilder->GetLastError();
    NewSampleBrowser& browser = Browser();
    browser.Show();
    // The argument 0 leaves the factory list for the user's own folders.
    Slot<void(int)>("ViewFactoryBankList")(0);
    const std::string loops = mine.Path().generic_string() + "/Loops";
    Slot<void(const std::string&)>("AddFolder")(loops);
    NewSampleList& samples = *browser.GetSampleList();
    EXPECT_EQ(samples.GetPath(), loops);
    ASSERT_EQ(samples.GetItems().size(), 2u);
    EXPECT_EQ(samples.GetItems()[1]->getName().toStdString(), loops + "/b.wav");
    // A registered folder goes by its full path, where a bank under the samples root goes by its
    // folder name.
    EXPECT_EQ(browser.GetShownBankList()->GetSelectedName(), loops);

    // Depth 1 says that the sample lies one folder below the registered one. Its parent is
    // Loops/Deep, and one level further up gives Loops, the bank expected below.
    browser.SampleSelected(loops + "/Deep/c.wav", false, 1);
    CommitLastWritten();
    EXPECT_EQ(browser.GetModel().GetCurrentBank(), loops);
}

// Stepping and imports take the files the sample list accepts, not only ".wav" ones.
TEST_F(NewSampleBrowserTest, TheStepsWalkThroughWhatTheSampleListAccepts)
{
    // The extension is in capitals while the wildcard says *.aif, so the match must ignore case.
    // The file has to exist before Show fills the list.
    mDir.WriteFile("Factory/Bass/Pad.AIF", "x");
    DeclareParams({"1", "2"});
    ASSERT_TRUE(Build("default-bank='Bass' default-user-bank='My Samples'",
                      "<multiple_params title='sample-path-a' param='PA'/><multiple_params title='sample-path-b' "
                      "param='PB'/><multiple_params title='current-sample' param='SLOT'/>",
                      "wildcard='*.wav;*.aif'"))
        << mRig.mBuilder->GetLastError();
    NewSampleBrowser& browser = Browser();
    const std::string bass = mDir.Path().generic_string() + "/Factory/Bass/";
    Commit(7, bass + "Kick.wav");
    browser.Show();
    ASSERT_EQ(browser.GetSampleList()->GetItems().size(), 3u);
    // From Kick the next accepted file is Pad.AIF; a step that knew .wav files alone would jump
    // straight to snare.
    Slot<void()>("LoadNext")();
    // The commit makes Pad the current sample, and the second LoadNext starts from there.
    EXPECT_EQ(CommitLastWritten(), bass + "Pad.AIF");
    Slot<void()>("LoadNext")();
    EXPECT_EQ(CommitLastWritten(), bass + "snare.wav");
}

// Each case breaks one condition: three slot values against two path parameters, no path parameter
// at all, and no samples root. An empty mParams stands for Build's default parameters, and an
// empty mRoot for a missing root.
TEST_F(NewSampleBrowserTest, ConstructionRefusesDescriptionsItCannotServe)
{
    const struct
    {
        std::vector<std::string> mCurrentItems;
        std::string mParams;
        std::string mRoot;
        std::string mError;
    } cases[] = {
        {{"1", "2", "3"}, "", "root", "Invalid correspondance between current slot discrete values and nb of samples."},
        {{"1", "2"}, "<multiple_params title='current-sample' param='SLOT'/>", "root", "no sample path parameter"},
        {{"1", "2"}, "", "", "sample root folder not defined."},
    };
    for (const auto& c : cases)
    {
        DeclareParams(c.mCurrentItems);
        // A filled mRoot is just a marker; the real temporary path takes its place. Parameters and
        // root are set anew in each round because the rig and the samples manager are shared by
        // the cases.
        mSamples.mRoot = c.mRoot.empty() ? std::string() : mDir.Path().generic_string();
        const bool built = c.mParams.empty() ? Build() : Build("default-bank='Bass'", c.mParams);
        EXPECT_FALSE(built) << c.mError;
        // The expected text is searched for within the error, so the builder may put more around
        // it.
        EXPECT_NE(mRig.mBuilder->GetLastError().find(c.mError), std::string::npos) << mRig.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
