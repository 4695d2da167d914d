// The manager's SysEx browser: built from the controller's description, events dispatched into
// it, and the road of one browse turn from the manager to "Hardware Display".
#include <gtest/gtest.h>

#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Midi/Controllers/MidiControllerBrowser.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexTabGroup.h"
#include "wrapperlib/tests/Midi/Controllers/SysexTestRig.h"

namespace Talvesk::WrapperLib
{
namespace
{


const char* const kRelative = "controllers/browser/Meltrix mk3-generated.xml";

const char* const kDescription =
    "<rootnode><syxcomponents><zq3_browser title='browser'>"
    "<zq3_browse_presets title='presets'/>"
    "<zq3_button title='liked' index='0' text='LIKE'/>"
    "</zq3_browser></syxcomponents></rootnode>";

struct BuildRig : SysexTest::SysexRig
{
    BuildRig() : mDir("kv-sysexbrowser") {}
    void Describe(const std::string& inText)
    {
        mWorld.mResourceFiles[kRelative] = mDir.WriteFile("description.xml", inText).string();
    }
    ::Talvesk::Test::TempDir mDir;
};

TEST(SysexBrowserBuild, TheRoadOfOneBrowseTurn)
{
    BuildRig rig;
    rig.Describe(kDescription);
    ASSERT_TRUE(rig.mManager->BuildSysexBrowser("Meltrix mk3", false));
    ASSERT_NE(rig.mManager->GetControllerBrowser(), nullptr);

    JuceTalveskLib::PresetData browsed;
    browsed.mId.mName = "Glass";
    browsed.mId.mType = "Keys";
    rig.mWorld.mBrowsed = browsed;
    rig.ClearSent();
    EXPECT_TRUE(rig.mManager->OnBrowseTurn(1, 0.f));
    // The preset page's two lines: the browsed name and its type, no icons.
    const std::vector<uint8_t> screen{12, 0, 'G', 'l', 'a', 's', 's', 0, 1, 0, 0, 3, 'K', 'e', 'y', 's', 0, 4, 0, 0};
    const auto sent = rig.mWorld.Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), screen), sent.end());
    EXPECT_EQ(rig.mWorld.mRequests.front(), "BrowsePresetAt 1");

    // The release loads 300 ms later, once.
    rig.mWorld.mRequests.clear();
    EXPECT_TRUE(rig.mManager->OnBrowseClick(true));
    EXPECT_TRUE(rig.mManager->OnBrowseClick(false));
    rig.mManager->timerCallback(OutputHWManager::kTimerLoadBrowsed);
    EXPECT_EQ(std::count(rig.mWorld.mRequests.begin(), rig.mWorld.mRequests.end(),
                         "LoadBrowsedPreset"),
              1);

    // A screen button reaches its button.
    rig.mManager->OnScreenButton(0, true);
    rig.mManager->OnScreenButton(0, false);
    auto* liked = rig.mManager->GetSysexShared()->FindComponent("liked");
    ASSERT_NE(liked, nullptr);
}

TEST(SysexBrowserBuild, BuildOutcomes)
{
    {
        BuildRig rig; // no description: nothing to build, and no browser
        EXPECT_TRUE(rig.mManager->BuildSysexBrowser("Meltrix mk3", false));
        EXPECT_EQ(rig.mManager->GetBrowserHolder(), nullptr);
        EXPECT_FALSE(rig.mManager->OnBrowseTurn(1, 0.f));
    }
    {
        BuildRig rig;
        rig.Describe(kDescription);
        ASSERT_TRUE(rig.mManager->BuildSysexBrowser("Meltrix mk3", false));
        SysexComponent* holder = rig.mManager->GetBrowserHolder();
        EXPECT_TRUE(rig.mManager->BuildSysexBrowser("Meltrix mk3", false)); // kept
        EXPECT_EQ(rig.mManager->GetBrowserHolder(), holder);
        EXPECT_TRUE(rig.mManager->BuildSysexBrowser("", true)); // rebuilt for the same name
        EXPECT_EQ(rig.mManager->GetBrowserHolder()->GetName(), "Meltrix mk3");
        EXPECT_NE(rig.mManager->GetControllerBrowser(), nullptr);
    }
    {
        BuildRig rig;
        const ::Talvesk::Test::LogCapture log("controllers error\n");
        rig.Describe("<rootnode><syxcomponents><syxcomponent title='x'/></syxcomponents></rootnode>");
        EXPECT_FALSE(rig.mManager->BuildSysexBrowser("Meltrix mk3", false));
        EXPECT_EQ(log.Matching(": Midi Controller Browser not created").size(), 1u);
        EXPECT_EQ(rig.mManager->GetBrowserHolder(), nullptr);
        EXPECT_EQ(rig.mManager->GetSysexShared(), nullptr);
    }
    {
        // A failed build leaves no browser behind, even one it had created.
        BuildRig rig;
        rig.Describe("<rootnode><syxcomponents><zq3_browser title='b'/><nothing title='n'/>"
                     "</syxcomponents></rootnode>");
        EXPECT_FALSE(rig.mManager->BuildSysexBrowser("Meltrix mk3", false));
        EXPECT_EQ(rig.mManager->GetControllerBrowser(), nullptr);
        EXPECT_EQ(rig.mManager->GetBrowserHolder(), nullptr);
    }
}

TEST(SysexBrowserBuild, AMovedParameterReachesThePopup)
{
    BuildRig rig;
    ParameterDescriptor cutoff;
    cutoff.mName = "Cutoff";
    cutoff.mDisplayName = "Cutoff";
    cutoff.mMapping.SetPrecision(0);
    rig.mWorld.mParams.AddParam(300, cutoff);
    rig.mWorld.mIds["Cutoff"] = 300;
    rig.Describe("<rootnode><syxcomponents><zq3_browser title='browser'>"
                 "<zq3_popup title='popup' event-type='param-value'/>"
                 "</zq3_browser></syxcomponents></rootnode>");
    ASSERT_TRUE(rig.mManager->BuildSysexBrowser("Meltrix mk3", false));
    rig.ClearSent();
    rig.mManager->ShowParamChange(300, 1.f, 7, false, true);
    const auto sent = rig.mWorld.Sent();
    ASSERT_FALSE(sent.empty());
    // Absolute (not a knob), the name, the value 127 and the neutral value colour.
    const std::vector<uint8_t> popup{29, 0, '1', 0, 1, 'C', 'u', 't', 'o', 'f', 'f', 0, 2, 127,
                                     0, 3, 1, 0, 4, 1, 93, 124, 0};
    EXPECT_EQ(sent.back(), popup);
}

// Tab groups live in the registry and hold the tree's buttons: every path that ends a browser
// (a rebuild, a failed build, the manager going) takes the tree first.
TEST(SysexBrowserBuild, TabGroupsOutliveTheTreeOnEveryPath)
{
    const std::string tabs =
        "<rootnode><syxcomponents><zq3_browser title='browser'>"
        "<zq3_button title='first' index='0'/><zq3_button title='second' index='1'/>"
        "<syxcomponent title='page0'/><syxcomponent title='page1'/>"
        "</zq3_browser></syxcomponents><actions><tab_group title='tabs'><default index='0'/>"
        "<controller control='first'><component name='page0'/></controller>"
        "<controller control='second'><component name='page1'/></controller>"
        "</tab_group></actions></rootnode>";
    const auto pressSecond = [](BuildRig& ioRig)
    {
        ioRig.mManager->OnScreenButton(1, true);
        ioRig.mManager->OnScreenButton(1, false);
        const auto& groups = ioRig.mManager->GetSysexShared()->GetTabGroups();
        return groups.size() == 1 ? groups.front()->GetCurrent() : -1;
    };
    auto rig = std::make_unique<BuildRig>();
    rig->Describe(tabs);
    ASSERT_TRUE(rig->mManager->BuildSysexBrowser("Meltrix mk3", false));
    EXPECT_EQ(pressSecond(*rig), 1);

    // A rebuild: the old tree and its tab group go, the new ones answer.
    ASSERT_TRUE(rig->mManager->BuildSysexBrowser("", true));
    EXPECT_EQ(rig->mManager->GetSysexShared()->GetTabGroups().front()->GetCurrent(), 0);
    EXPECT_EQ(pressSecond(*rig), 1);

    // A failed rebuild leaves nothing behind, then a good one builds again.
    rig->Describe("<rootnode><syxcomponents><zq3_browser title='b'/><nothing title='n'/>"
                  "</syxcomponents></rootnode>");
    EXPECT_FALSE(rig->mManager->BuildSysexBrowser("", true));
    EXPECT_EQ(rig->mManager->GetSysexShared(), nullptr);
    rig->Describe(tabs);
    ASSERT_TRUE(rig->mManager->BuildSysexBrowser("Meltrix mk3", false));
    EXPECT_EQ(pressSecond(*rig), 1);

    // The manager goes with a browser built.
    EXPECT_NO_THROW(rig.reset());
}

TEST(SysexBrowserBuild, AThrowingHandlerIsLoggedOnceAndTheEventEnds)
{
    BuildRig rig;
    rig.Describe(kDescription);
    ASSERT_TRUE(rig.mManager->BuildSysexBrowser("Meltrix mk3", false));
    rig.mWorld.mNoBrowserController = true;
    const ::Talvesk::Test::LogCapture log("controllers error\n");
    bool handled = true;
    EXPECT_NO_THROW(handled = rig.mManager->OnBrowseTurn(1, 0.f));
    EXPECT_FALSE(handled);
    EXPECT_EQ(log.Matching("The preset Browser Controller hasn't been created yet").size(), 1u);
    // The browser is whole: the next turn goes through.
    rig.mWorld.mNoBrowserController = false;
    EXPECT_TRUE(rig.mManager->OnBrowseTurn(1, 0.f));
}
} // namespace
} // namespace Talvesk::WrapperLib
