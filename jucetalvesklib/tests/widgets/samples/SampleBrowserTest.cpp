// The older sample browser built from a description: its parameters by position with the
// additional parameters, the all-or-none rule of its user children, the current sample shown,
// stepping across banks, and the additional parameter's slots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/samples/SampleBrowser.h"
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
namespace TS = ::Talvesk::Test;
using DeclarativeUI::UIBuilderRig;

// The parameters by position, as multiple_params entries.
std::string PositionalParams(const std::vector<std::string>& inNames)
{
    // Each entry's title is only "p" and its index, so the order of the names alone decides their
    // roles: {"SLOT", "PA"} gives p0 for SLOT and p1 for PA.
    std::string text;
    for (size_t i = 0; i < inNames.size(); ++i)
        text += "<multiple_params title='p" + std::to_string(i) + "' param='" + inNames[i] + "'/>";
    return text;
}

// Wraps a list element in a zoomable component that names it in attached_comp, so both places must
// use the same inName. For "samplelist" and "OB_SampleList" the outer title is ZOB_SampleList and
// the inner one OB_SampleList.
std::string OlderColumn(const std::string& inElement, const std::string& inName)
{
    return "<zoomablecomponent title='Z" + inName + "' x='0' y='0' w='150' h='200' attached_comp='" + inName + "'><" +
           inElement + " title='" + inName + "' x='0' y='0' w='150' h='200'/></zoomablecomponent>";
}

// A test calls Build first, and Browser() or Commit() only once that has succeeded, because both
// look up the built widget "OB".
class SampleBrowserTest : public SampleBrowserFixture
{
protected:
    // The tests count on this tree: Bass holds two samples, Empty holds only a text file and so no
    // sample, Keys holds one sample, and Mine is the only user bank on disk at the start.
    SampleBrowserTest()
        : SampleBrowserFixture("kv-oldsamplebrowser",
                               {"Factory/Bass/Kick.wav", "Factory/Bass/snare.wav", "Factory/Empty/notes.txt",
                                "Factory/Keys/Rhodes.wav", "User/Mine/take.wav"})
    {
        // SLOT's current item chooses the active slot. PA and PB carry the 256-byte path blocks
        // that StoreBlock also writes. XA and XB start at 1.0, so a later write of 0.0 shows as a
        // change.
        mRig.mGenerator.mParams[1] = {"SLOT", {"1", "2"}, 0, 0.0f, {}};
        mRig.mGenerator.mParams[2] = {"PA", {}, 0, 0.0f, std::vector<uint8_t>(256, 0)};
        mRig.mGenerator.mParams[3] = {"PB", {}, 0, 0.0f, std::vector<uint8_t>(256, 0)};
        mRig.mGenerator.mParams[4] = {"XA", {}, 0, 1.0f, {}};
        mRig.mGenerator.mParams[5] = {"XB", {}, 0, 1.0f, {}};
    }
    // Returns false when the description is refused; the builder's last error then holds the
    // reason. The default user bank "My Samples" is not among the fixture's files.
    bool Build(const std::string& inChildren)
    {
        return mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<samplebrowser title='OB' x='0' y='0' w='300' h='220' additional-parameters='1' default-bank='Bass' "
            "default-user-bank='My Samples'>" + PositionalParams({"SLOT", "PA", "PB", "XA", "XB"}) + inChildren +
            "</samplebrowser>")));
    }
    // The names carry the prefix "OB_" because the browser's title in Build is "OB". The user bank
    // list and the two import buttons have separate flags so that a test can build an incomplete
    // set.
    static std::string Children(bool inUser, bool inImports)
    {
        std::string children = OlderColumn("samplebanklist", "OB_FactoryBankList") + OlderColumn("samplelist", "OB_SampleList") +
                               "<smartcomponent title='OB_Close' x='0' y='200' w='20' h='20'/>";
        if (inUser)
            children += OlderColumn("samplebanklist", "OB_UserBankList");
        if (inImports)
            children += "<smartcomponent title='OB_ImportFolder' x='20' y='200' w='20' h='20'/>"
                        "<smartcomponent title='OB_ImportSample' x='40' y='200' w='20' h='20'/>";
        return children;
    }
    SampleBrowser& Browser() { return dynamic_cast<SampleBrowser&>(*mRig.Find("OB")); }
    // The block must be stored before the view is told, because StoreBlock changes only the host's
    // side.
    void Commit(int32_t inId, const std::string& inText)
    {
        StoreBlock(inId, inText);
        Browser().UpdateViewFromModel(inId);
    }
    // Keeps only the file name, so expectations don't depend on where the temporary directory
    // lies.
    std::string LastWritten() const { return LastWrittenBlock(true); }
};

TEST_F(SampleBrowserTest, FiveParametersGiveTwoSlotsAndTheUserChildrenComeAllOrNone)
{
    ASSERT_TRUE(Build(Children(true, true))) << mRig.mBuilder->GetLastError();
    SampleBrowser& browser = Browser();
    // With additional parameters, one slot parameter is followed by n paths and n additional ones:
    // 1 + 2n = 5 gives n = 2, so the paths have ids 2 and 3 and the additional parameters 4 and 5.
    EXPECT_EQ(browser.GetSampleCount(), 2);
    EXPECT_EQ(browser.GetSamplePathParamId(0), 2);
    EXPECT_EQ(browser.GetSamplePathParamId(1), 3);
    EXPECT_EQ(browser.GetAdditionalParamId(), 4);
    // No view update follows, so this also checks that the id is worked out from SLOT's current
    // item at the time of the call.
    mRig.mGenerator.mParams[1].mCurrentItem = 1;
    EXPECT_EQ(browser.GetAdditionalParamId(), 5);

    // The two incomplete sets: the bank list without the import buttons, then the buttons without
    // the bank list.
    for (const auto& [user, imports] : {std::pair{true, false}, std::pair{false, true}})
    {
        // A new rig for each case, so the error read below belongs to this build and not to an
        // earlier one.
        UIBuilderRig rig;
        rig.mBuilder->SetSamplesManager(&mSamples);
        rig.mBuilder->GetShared().mComponents["MessagePopup"] = &mPopup;
        rig.mGenerator.mParams = mRig.mGenerator.mParams;
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<samplebrowser title='OB' x='0' y='0' w='300' h='220' additional-parameters='1'>" +
            PositionalParams({"SLOT", "PA", "PB", "XA", "XB"}) + Children(user, imports) + "</samplebrowser>"))));
        // Looks for the message as a part of the last error, so the builder may put more text
        // around it.
        EXPECT_NE(rig.mBuilder->GetLastError().find("SampleBrowser : To support user sample, define all children "
                                                    "OB_UserBankList, OB_ImportFolder, OB_ImportSample. Define none of "
                                                    "them to support only Factory samples"),
                  std::string::npos)
            << rig.mBuilder->GetLastError();
    }
    // Four parameters with additional parameters lack the last slot's additional parameter.
    UIBuilderRig four;
    four.mBuilder->SetSamplesManager(&mSamples);
    four.mGenerator.mParams = mRig.mGenerator.mParams;
    // Children(false, false) is a complete set without user samples and builds in the tests below,
    // so the child rule is not what this case is about.
    EXPECT_FALSE(four.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<samplebrowser title='OB' x='0' y='0' w='300' h='220' additional-parameters='1'>" +
        PositionalParams({"SLOT", "PA", "PB", "XA"}) + Children(false, false) + "</samplebrowser>"))));
}

TEST_F(SampleBrowserTest, TheCurrentSampleIsShownAndStepsCrossIntoTheNextBankWithSamples)
{
    ASSERT_TRUE(Build(Children(false, false))) << mRig.mBuilder->GetLastError();
    SampleBrowser& browser = Browser();
    TS::SignalProbe probe;
    // The probe has to be attached before the first Commit, or the events expected below would not
    // be recorded.
    ASSERT_TRUE(probe.Watch<void(const std::string&, int)>(browser, "FileNameChangedOnIdx"));
    // The same spelling as the fixture gives the samples manager as its root, so the committed
    // path can be recognised as lying under it.
    const std::string root = mDir.Path().generic_string();
    Commit(2, root + "/Factory/Bass/snare.wav");
    Commit(3, "/elsewhere/Loop.wav");
    // The signal carries the name without folder and extension, and the slot's index rather than
    // the parameter's id: id 2 is slot 0 and id 3 is slot 1.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"FileNameChangedOnIdx(snare,0)", "FileNameChangedOnIdx(Loop,1)"}));
    // Slot 1 was updated last, but SLOT's current item is still 0, so the bank and the name come
    // from slot 0.
    EXPECT_EQ(browser.GetCurrentBank(), "Bass");
    EXPECT_EQ(browser.GetCurrentSampleName(), "snare");

    browser.Show();
    ASSERT_EQ(browser.GetSampleList()->GetItems().size(), 2u);
    // Kick is at index 0 and snare at index 1, so the list opens on the current sample and the
    // next step down leaves the bank.
    EXPECT_EQ(browser.GetSampleList()->GetSelectedIndex(), 1);
    // Past snare: "Empty" has no sample, so Keys' first sample loads.
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(LastWritten(), "2 Rhodes.wav");
    EXPECT_EQ(browser.GetShownBank(), "Keys");
    // False tells JUCE that the key was not used, so it can be offered to the parent component.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));

    // A path outside the root shows the default factory bank.
    Commit(2, "/elsewhere/Other.wav");
    // "Bass" is the default-bank given in Build; the sample's name still comes from the path
    // itself.
    EXPECT_EQ(browser.GetCurrentBank(), "Bass");
    EXPECT_EQ(browser.GetCurrentSampleName(), "Other");

    // "FactoryButtonClicked" with the default bank selected turns the slot to its default.
    browser.GetFactoryBankList()->SelectItem("Bass");
    DeclarativeUI::SignalSlotEntry entry;
    // GetSlot fills the entry, and any_cast must then name the slot's exact signature, since boost
    // throws on any other type.
    ASSERT_TRUE(browser.GetSlot("FactoryButtonClicked", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    // Stops the test here if nothing was written, as back() on an empty container is undefined.
    ASSERT_FALSE(mRig.mGenerator.mGuiChanges.empty());
    // Id 4 is XA, the additional parameter of the active slot 0, and it goes from 1.0 to 0.0.
    EXPECT_EQ(mRig.mGenerator.mGuiChanges.back(), (std::pair<int32_t, float>{4, 0.0f}));
    EXPECT_FALSE(mRig.mGenerator.mGuiChangeNotified.back()) << "written without notifying back";
}

// An imported sample goes into the user bank this browser shows, not into the one its model
// last heard of; removing the shown bank shows the default user bank.
TEST_F(SampleBrowserTest, ImportsGoIntoTheUserBankOnShow)
{
    ASSERT_TRUE(Build(Children(true, true))) << mRig.mBuilder->GetLastError();
    SampleBrowser& browser = Browser();
    // The source file lies outside the samples root, so it can only appear in a bank if the import
    // puts it there.
    TS::TempDir outside{"kv-oldsamplebrowser-import"};
    const std::string snare = outside.WriteFile("Snare.wav", "x").generic_string();
    browser.Show();
    // The view moves to the user banks first and then to Mine; this leaves a shown bank that
    // differs from the default "My Samples".
    browser.SwitchBankList(false);
    browser.BankSelected("Mine", false);
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(browser.GetSlot("AddSample", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)(snare);
    EXPECT_TRUE(std::filesystem::exists(mDir.Path() / "User" / "Mine" / "Snare.wav"));
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "User" / "My Samples" / "Snare.wav"));
    EXPECT_EQ(browser.GetShownBank(), "Mine");
    // The import also writes to id 2, the path parameter of the active slot.
    EXPECT_EQ(LastWritten(), "2 Snare.wav") << "the imported sample is loaded";

    // Removing a bank deletes its folder on disk, with the fixture's take.wav and the new
    // Snare.wav in it.
    browser.RemoveBank("Mine");
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "User" / "Mine"));
    EXPECT_EQ(browser.GetShownBank(), "My Samples");
    // The browser falls back within the user side and does not switch to the factory banks.
    EXPECT_EQ(browser.GetShownBankList(), browser.GetUserBankList());
}

// The slots a description connects by name, all eleven of them, and two that carry their own
// behaviour: the loading-failed popup and a "bank/sample" text.
TEST_F(SampleBrowserTest, EveryNamedSlotIsThereAndLoadsInTheSampleRoot)
{
    // Built without the user children, so the import slots below must exist even in a factory-only
    // browser.
    ASSERT_TRUE(Build(Children(false, false))) << mRig.mBuilder->GetLastError();
    SampleBrowser& browser = Browser();
    DeclarativeUI::SignalSlotEntry entry;
    // EXPECT rather than ASSERT lets the loop go on and report every missing name in one run.
    for (const char* name :
         {"AddFolder", "AddSample", "AddSamples", "AddMultipleSamples", "LoadPrevious", "LoadNext",
          "LoadingFailed", "LoadInSampleRoot", "ViewFactoryBankList", "AdditionalParamTrigger",
          "FactoryButtonClicked"})
        EXPECT_TRUE(browser.GetSlot(name, entry)) << name;
    EXPECT_FALSE(browser.GetSlot("addsamples", entry)) << "names are case-sensitive";

    ASSERT_TRUE(browser.GetSlot("LoadingFailed", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    // The popup shown is the fixture's fake, which the builder's shared components hold under
    // "MessagePopup".
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Loading failed");
    EXPECT_EQ(mPopup.mMessage, "Failed to load sample.");
    EXPECT_EQ(mPopup.mRows[0].mText, "Ok");
    mPopup.Press(0);
    EXPECT_FALSE(mPopup.mShown);

    ASSERT_TRUE(browser.GetSlot("LoadInSampleRoot", entry));
    const auto load =
        boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue);
    // Taken before the refused texts, so that any write they cause changes the count.
    const size_t written = mRig.mGenerator.mGuiData.size();
    // These split into one piece, three pieces, and twice none.
    for (const char* text : {"Keys", "Keys/Rhodes.wav/x", "", "/"})
        load(text);
    EXPECT_EQ(mRig.mGenerator.mGuiData.size(), written) << "not two pieces: nothing";
    // Empty pieces between slashes don't count, so this text still gives the two pieces Keys and
    // Rhodes.wav.
    load("/Keys//Rhodes.wav");
    EXPECT_EQ(browser.GetShownBank(), "Keys");
    // False keeps the whole text, so this checks that the block holds the file name with no folder
    // before it.
    EXPECT_EQ(LastWrittenBlock(false), "2 Rhodes.wav");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
