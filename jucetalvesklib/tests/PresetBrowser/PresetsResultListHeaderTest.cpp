/*
 * Builds the header of the preset result list from a GUI description and checks its columns, the
 * position of its icon buttons, the events it sends and its count texts. The fixture supplies a
 * fixed style, and each test adds the attributes it is about. A recorder turns listener callbacks
 * into short strings, so a test compares whole sequences of events in order. Taking the events
 * also empties the recorder, so each comparison covers only what happened since the last one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetsResultListHeader.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::PresetsHeaderCases
{
namespace
{
using namespace DeclarativeUI;
using JuceTalveskLib::Button;
using Widgets::PresetsResultListHeader;
using Events = std::vector<std::string>;

// Shared by all builds. padding-x is a fraction of the width: 0.05 of 400 gives the 20 pixels that
// the icon test counts with.
const std::string kStyle =
    "title-color='FF000001' header-color='FF000002' bar-color='FF000003' font='Inter' "
    "fontsize-title='14' fontsize='12' scrollbar-width='6' row-height='20' padding-x='0.05' "
    "bg-hover-color='FF000004' bg-active-color='FF000005' text-hover-color='FF000006' "
    "text-active-color='FF000007' text-color-grey='FF000008'";

// Writes each callback as one string and adds " user" where the header says that the user caused
// it, so a reset by code and a click can be told apart.
class Recorder : public PresetsResultListHeader::IListener
{
public:
    void OnColumnSelected(int32_t inColumn, int32_t inOption, bool inByUser) override
    {
        mEvents.push_back("selected " + std::to_string(inColumn) + " " + std::to_string(inOption) +
                          (inByUser ? " user" : ""));
    }
    // Only the column is recorded; the other two arguments are dropped and cannot be checked
    // through this class.
    void OnSortOrderChanged(int32_t inColumn, int32_t, bool) override
    {
        mEvents.push_back("sort " + std::to_string(inColumn));
    }
    void OnFavoritesToggled(bool inOn, bool inByUser) override
    {
        mEvents.push_back(std::string("favourites ") + (inOn ? "on" : "off") + (inByUser ? " user" : ""));
    }
    void OnFeaturedToggled(bool inOn, bool inByUser) override
    {
        mEvents.push_back(std::string("featured ") + (inOn ? "on" : "off") + (inByUser ? " user" : ""));
    }
    // Swapping with an empty vector hands over the events and clears the store in one step.
    Events Take()
    {
        Events events;
        events.swap(mEvents);
        return events;
    }
    Events mEvents;
};

class PresetsResultListHeaderTest : public ::testing::Test
{
protected:
    PresetsResultListHeaderTest() { RegisterWidgets(); }
    // inButtons leaves out both toggle buttons at once, while the sort button is described in
    // either case. The earlier rig is replaced, so a header from a former call is gone.
    PresetsResultListHeader* Build(const std::string& inMore, bool inButtons = true)
    {
        const std::string buttons =
            inButtons ? "<button title='PRL Header Favorites Button' x='0' y='2' w='20' h='16'/>"
                        "<button title='PRL Header Featured Button' x='0' y='2' w='20' h='16'/>"
                      : "";
        const std::string header = "<presetbrowserresultlistheader title='PRL Header' x='0' y='0' w='400' h='40' " +
                                   kStyle + " " + inMore + ">" + buttons +
                                   "<button title='PRL Header Sort Button 1' x='0' y='0' w='10' h='10'/>"
                                   "</presetbrowserresultlistheader>";
        mRig = std::make_unique<UIBuilderRig>();
        mBuilt = mRig->BuildText(Description(Components(header)));
        return dynamic_cast<PresetsResultListHeader*>(mRig->Find("PRL Header"));
    }

    // Declared before the rig, so JUCE is initialised before any widget exists and shut down after
    // the last one is destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    std::unique_ptr<UIBuilderRig> mRig;
    bool mBuilt = false;
    // Destroyed before the rig, so a test that adds it as a listener removes it again while both
    // are alive.
    Recorder mRecorder;
};

TEST_F(PresetsResultListHeaderTest, TheColumnModeComesFromTheElement)
{
    struct Case
    {
        const char* mAttributes;
        std::vector<std::string> mTitles;
        int32_t mLastJustification;
    };
    // A missing attribute and '0' mean the same, three columns. '1' drops DESIGNER and makes TYPE
    // the last column, whose justification changes with it.
    const Case cases[] = {
        {"", {"NAME", "TYPE", "DESIGNER"}, 33},
        {"display-only-two-columns='0'", {"NAME", "TYPE", "DESIGNER"}, 33},
        {"display-only-two-columns='1'", {"NAME", "TYPE"}, 34},
    };
    for (const Case& c : cases)
    {
        PresetsResultListHeader* header = Build(c.mAttributes);
        ASSERT_NE(header, nullptr) << mRig->mBuilder->GetLastError();
        std::vector<std::string> titles;
        for (const auto& column : header->GetColumns())
            titles.push_back(column.mTitle);
        EXPECT_EQ(titles, c.mTitles) << c.mAttributes;
        EXPECT_EQ(header->GetColumns().back().mJustification, c.mLastJustification) << c.mAttributes;
        // Sort buttons are numbered from 1 and columns from 0, so button 1 belongs to column 0.
        EXPECT_EQ(header->GetColumns()[0].mSortButton, mRig->Find("PRL Header Sort Button 1"));
    }
}

TEST_F(PresetsResultListHeaderTest, IconButtonsSitOverTheRowsIconColumns)
{
    PresetsResultListHeader* header = Build("featured-icon-middle-offset-x='30'");
    ASSERT_NE(header, nullptr) << mRig->mBuilder->GetLastError();
    EXPECT_EQ(header->GetFeaturedOffset(), 30);
    header->setSize(400, 40);
    // Called directly because the header is already described as 400 by 40, and JUCE calls no
    // resized() when setSize changes nothing.
    header->LayoutChildren();
    // Padding 20, usable 360: column 0 is 129 wide, its text 24 px in.
    const auto& first = header->GetColumns()[0];
    ASSERT_EQ(first.mWidth, 129);
    ASSERT_EQ(first.mInnerX - first.mX, 24);
    // The column ends at 20 + 129 = 149. The icon's middle lies 30 to the left of that, at 119,
    // and half the button's width of 20 comes off, which gives 109.
    EXPECT_EQ(header->GetFeaturedButton()->getX(), 20 + 129 - 10 - 30);
    // The favourites button is centred in the 24 pixels before the text: its middle is at 20 + 12
    // = 32 and its left edge at 22. Its y stays as described.
    EXPECT_EQ(header->GetFavoritesButton()->getX(), 20 + 12 - 10);
    EXPECT_EQ(header->GetFavoritesButton()->getY(), 2);
}

TEST_F(PresetsResultListHeaderTest, MissingToggleButtonsStopTheBuild)
{
    // Both toggle buttons are missing, and the error names the favourites button.
    Build("", false);
    EXPECT_NE(mRig->mBuilder->GetLastError().find("PRL component is missing : PRL Header Favorites Button"),
              std::string::npos)
        << mRig->mBuilder->GetLastError();
}

TEST_F(PresetsResultListHeaderTest, TogglesCountsAndResets)
{
    PresetsResultListHeader* header = Build("");
    ASSERT_NE(header, nullptr) << mRig->mBuilder->GetLastError();
    header->AddListener(&mRecorder);
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(*header, "NumSelectedText"));
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(*header, "NumSelectedShowResultsText"));

    Button* favourites = header->GetFavoritesButton();
    // Setting the state by code sends no event: the list taken below holds only the two clicks.
    // The click handler reports the state it finds, so the untouched featured button gives "off".
    favourites->SetToggleState(true);
    header->onSmartComponentClicked(*favourites, ::Talvesk::Test::MouseSynth(*favourites).Make({1.0f, 1.0f}, 0));
    header->onSmartComponentClicked(*header->GetFeaturedButton(),
                                    ::Talvesk::Test::MouseSynth(*favourites).Make({1.0f, 1.0f}, 0));
    EXPECT_EQ(mRecorder.Take(), Events({"favourites on user", "featured off user"}));
    EXPECT_EQ(header->GetSelectedColumn(), 0);

    struct Count
    {
        int32_t mSelected, mResults;
        const char* mText;
    };
    // The text follows the second number only, and the plural starts above one: 0 and 1 both read
    // "preset".
    for (const Count& c : {Count{0, 1, "1 preset"}, Count{0, 0, "0 preset"}, Count{5, 120, "120 presets"}})
    {
        header->SetPresetCount(c.mSelected, c.mResults);
        EXPECT_EQ(header->GetSecondText(), c.mText);
    }
    // Each SetPresetCount sends both watched signals, so three calls make six events. The last one
    // is the results text for 120.
    ASSERT_EQ(probe.Events().size(), 6u);
    EXPECT_NE(probe.Events()[5].find("Show results (120)"), std::string::npos) << probe.Events()[5];

    // -1 resets silently; 1 also gives the third column BANK and says so, not by the user.
    struct Reset
    {
        int32_t mOption;
        const char* mThirdTitle;
        Events mEvents;
    };
    const Reset resets[] = {
        {-1, "DESIGNER", {}},
        {1, "BANK", {"selected 2 1"}},
        {7, "DESIGNER", {"selected 2 7"}}, // beyond the options: back to the first
    };
    for (const Reset& r : resets)
    {
        // Moves the selection away from column 0 so that the reset has something to undo. It
        // reports nothing itself, as the empty list of the -1 case shows.
        header->SelectColumn(2);
        // The event carries the option as it was passed: 7 falls back to DESIGNER in the title but
        // is still reported as "selected 2 7".
        header->ResetColumns(r.mOption);
        EXPECT_EQ(header->GetColumns()[2].mTitle, r.mThirdTitle) << r.mOption;
        EXPECT_EQ(header->GetSelectedColumn(), 0) << r.mOption;
        EXPECT_EQ(mRecorder.Take(), r.mEvents) << r.mOption;
    }
    header->RemoveListener(&mRecorder);
}

TEST_F(PresetsResultListHeaderTest, ResettingTwoColumnsLeavesTheMissingThirdAlone)
{
    PresetsResultListHeader* header = Build("display-only-two-columns='1'");
    ASSERT_NE(header, nullptr) << mRig->mBuilder->GetLastError();
    header->AddListener(&mRecorder);
    // Option 1 would rename the third column and report it. With two columns there is nothing to
    // rename, so no event is sent and no column is added.
    header->ResetColumns(1);
    EXPECT_EQ(mRecorder.Take(), Events{});
    EXPECT_EQ(header->GetColumns().size(), 2u);
    header->RemoveListener(&mRecorder);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::PresetsHeaderCases
