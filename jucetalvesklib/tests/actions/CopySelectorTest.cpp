#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/CopySelector.h"
#include "jucetalvesklib/src/actions/GroupDispatcher.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/src/widgets/CopyIcon.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::MouseSynth;

// Four icons c1..c4; P10 is the selected icon (five items), P11..P14 the per-icon flags and
// P15..P18 the status parameters.
class CopySelectorTest : public ::testing::Test
{
protected:
    CopySelectorTest()
    {
        mContext.mGenerator.mItems[10] = {"0", "1", "2", "3", "4"};
        for (int32_t i = 1; i <= 4; ++i)
        {
            mIcons.push_back(std::make_unique<CopyIcon>("c" + std::to_string(i), i, false, false));
            mIcons.back()->setSize(10, 10);
            mContext.mShared.mComponents["c" + std::to_string(i)] = mIcons.back().get();
        }
        mContext.mShared.mComponents["plain"] = &mPlain;
    }
    static std::string Xml(const std::string& inAttributes, int32_t inParams = 5,
                           const std::string& inChildren = "<component name='c1'/><component name='c2'/>"
                                                           "<component name='c3'/><component name='c4'/>")
    {
        std::string list;
        for (int32_t i = 0; i < inParams; ++i)
            list += "<multiple_params param='P" + std::to_string(10 + i) + "'/>";
        return "<copyselector title='sel' nb-components='4' " + inAttributes + ">" + list + inChildren +
               "</copyselector>";
    }
    std::unique_ptr<CopySelector> Make(const std::string& inAttributes, int32_t inParams = 5)
    {
        auto selector = CopySelector::Create(mContext.Node(Xml(inAttributes, inParams)), "sel", mContext.mShared,
                                             &mPresets);
        mCopies = &mContext.AddReceiver("copies");
        mPastes = &mContext.AddReceiver("pastes");
        EXPECT_TRUE(DeclarativeUI::SignalConnector(*selector, *mCopies).Connect("TrigCopy", "Void"));
        EXPECT_TRUE(DeclarativeUI::SignalConnector(*selector, *mPastes).Connect("TrigPaste", "Void"));
        return selector;
    }
    void Click(int32_t inIcon)
    {
        MouseSynth mouse(*mIcons[static_cast<size_t>(inIcon - 1)]);
        mouse.Click(mouse.Centre());
    }
    std::vector<std::string> TakeWrites()
    {
        auto writes = mContext.mGenerator.Writes();
        mContext.mGenerator.mCalls.clear();
        return writes;
    }

    ActionTest::Context mContext;
    ActionTest::PresetManager mPresets;
    std::vector<std::unique_ptr<CopyIcon>> mIcons;
    DeclarativeUI::SmartComponent mPlain{"plain"};
    ActionTest::Receiver* mCopies = nullptr;
    ActionTest::Receiver* mPastes = nullptr;
};

TEST_F(CopySelectorTest, TheFirstClickPicksTheSourceAndTheSecondTheDestination)
{
    auto selector = Make("");
    Click(2);
    EXPECT_EQ(TakeWrites(), (std::vector<std::string>{"10=0.5", "11=0", "12=1", "13=0", "14=0"}));
    EXPECT_EQ(mCopies->Take().size(), 1u);
    EXPECT_TRUE(mPastes->Take().empty());
    EXPECT_EQ(selector->GetState(), 1);
    EXPECT_TRUE(mIcons[1]->IsFlashing());
    EXPECT_TRUE(mIcons[3]->IsCopyMode());

    Click(4);
    EXPECT_EQ(TakeWrites(), (std::vector<std::string>{"10=1", "11=0", "12=0", "13=0", "14=1"}));
    EXPECT_TRUE(mCopies->Take().empty());
    EXPECT_EQ(mPastes->Take().size(), 1u);
    EXPECT_EQ(selector->GetState(), 1);

    ActionTest::Call<void()>(*selector, "PasteDone");
    EXPECT_EQ(selector->GetState(), 0);
    // Back to the first index.
    EXPECT_EQ(TakeWrites(), (std::vector<std::string>{"10=0", "11=0", "12=0", "13=0", "14=0"}));
    EXPECT_FALSE(mIcons[3]->IsCopyMode());
    EXPECT_TRUE(mIcons[3]->IsFlashing());
}

TEST_F(CopySelectorTest, EveryTransactionItBeginsEnds)
{
    struct Case
    {
        const char* mName;
        std::vector<int32_t> mClicks;
        bool mAlreadyOpen;
        bool mDestroyBeforeDone;
        std::vector<std::string> mEvents;
    };
    const Case cases[] = {
        {"transaction_name='Paste @ and @'", {1, 3}, false, false, {"begin Paste 3 and @", "end"}},
        {"", {2, 4}, false, false, {"begin sel", "end"}},
        // The undo system's own transaction is left to its owner.
        {"", {2, 4}, true, false, {}},
        // A second paste before the first is done closes the first one.
        {"transaction_name='P@'", {1, 2, 3}, false, false, {"begin P2", "end", "begin P3", "end"}},
        {"", {1, 2}, false, true, {"begin sel", "end"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mPresets.mUndo.mEvents.clear();
        mPresets.mUndo.mOpen = c.mAlreadyOpen;
        auto selector = Make(c.mName);
        for (int32_t icon : c.mClicks)
            Click(icon);
        if (c.mDestroyBeforeDone)
            selector.reset();
        else
            ActionTest::Call<void()>(*selector, "PasteDone");
        EXPECT_EQ(mPresets.mUndo.mEvents, c.mEvents);
        if (selector)
        {
            EXPECT_FALSE(selector->HoldsTransaction());
        }
    }
}

TEST_F(CopySelectorTest, WithoutResetTheSelectedIconStays)
{
    auto selector = Make("reset-to-first-index='false'");
    Click(1);
    Click(3);
    TakeWrites();
    ActionTest::Call<void()>(*selector, "PasteDone");
    EXPECT_TRUE(TakeWrites().empty());
    EXPECT_EQ(selector->GetCurrentIndex(), 3);
}

TEST_F(CopySelectorTest, StatusParametersChooseTheBlocksOfAPaste)
{
    auto selector = Make("", 9);
    mContext.mGenerator.Latest(16).mValue = 1.0f;
    mContext.mGenerator.Latest(18).mValue = 0.3f;
    for (int32_t id : {15, 16, 17, 18})
        selector->UpdateViewFromModel(id);
    EXPECT_EQ(selector->GetStatusBits(), (std::vector<bool>{false, true, false, true}));
    Click(1);
    TakeWrites();
    // Icon 2 has its status bit: the paste goes to every block with one.
    Click(2);
    EXPECT_EQ(TakeWrites(), (std::vector<std::string>{"10=0.5", "11=0", "12=1", "13=0", "14=1"}));
    ActionTest::Call<void()>(*selector, "PasteDone");
    EXPECT_FALSE(mIcons[2]->IsFlashing());
    EXPECT_TRUE(mIcons[1]->IsFlashing());
    EXPECT_TRUE(mIcons[3]->IsFlashing());
}

TEST_F(CopySelectorTest, BuildErrors)
{
    struct Case
    {
        std::string mXml;
        const char* mError;
    };
    const Case cases[] = {
        {Xml("", 5, "<component name='ghost'/>"), "[Copy Selector] Component ghost does not exist."},
        {Xml("", 5, "<component name='plain'/>"), "[Copy Selector] Component plain is not an CopyIcon."},
        {Xml("", 5, "<component/>"), "Attribute (name) required not defined"},
        {Xml("", 5, "<component name='c2'/>"), "[Copy Selector] sel: component c2 has index 2 instead of 1"},
        {Xml("", 4), "[Copy Selector] sel: 4 parameters for 4 icons and nb-components 4"},
        {Xml("", 10), "[Copy Selector] sel: 10 parameters for 4 icons and nb-components 4"},
        {"<copyselector title='sel' nb-components='x' param='P10'/>",
         "[Copy Selector] sel: nb-components must be at least 1, not 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mError);
        EXPECT_EQ(ActionTest::ErrorOf([&] { CopySelector::Create(mContext.Node(c.mXml), "sel", mContext.mShared, &mPresets); }),
                  c.mError);
    }
    // The limits themselves are accepted: one more parameter than icons, and 2N + 1.
    EXPECT_EQ(ActionTest::ErrorOf([&] { Make("", 5); }), "no error");
    EXPECT_EQ(ActionTest::ErrorOf([&] { Make("", 9); }), "no error");
}

TEST_F(CopySelectorTest, ADeletedIconEndsTheWatchOfAllIcons)
{
    auto selector = Make("");
    mIcons[0].reset();
    Click(2);
    EXPECT_TRUE(TakeWrites().empty());
    EXPECT_EQ(selector->GetState(), 0);
}
TEST(CopySelectorBuildTest, IconsSelectorAndGroupDispatcherComeFromTheDescription)
{
    RegisterUiActions();
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[10] = {"sel", {"0", "1", "2"}, 0, 0.0f};
    rig.mGenerator.mParams[11] = {"f1", {}, 0, 0.0f};
    rig.mGenerator.mParams[12] = {"f2", {}, 0, 0.0f};
    rig.mGenerator.mParams[13] = {"grp", {"0", "1", "2", "3", "4"}, 0, 0.0f};
    using DeclarativeUI::Box;
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(
        DeclarativeUI::Components(Box("i1", "index='1'", "copyicon") + Box("i2", "index='1+1'", "copyicon")) +
        "<actions><copyselector title='cs' nb-components='2'><multiple_params param='sel'/>"
        "<multiple_params param='f1'/><multiple_params param='f2'/>"
        "<component name='i1'/><component name='i2'/></copyselector>"
        "<group_dispatcher title='gd'><node param='grp'><component name='i1'/></node></group_dispatcher>"
        "</actions>")))
        << rig.mBuilder->GetLastError();
    auto* second = dynamic_cast<CopyIcon*>(rig.Find("i2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetIndex(), 2);
    ASSERT_NE(dynamic_cast<CopySelector*>(rig.mBuilder->FindActionByName("cs")), nullptr);
    ASSERT_NE(dynamic_cast<GroupDispatcher*>(rig.mBuilder->FindActionByName("gd")), nullptr);
    MouseSynth mouse(*second);
    mouse.Click(mouse.Centre());
    EXPECT_EQ(rig.mGenerator.mGuiChanges,
              (std::vector<std::pair<int32_t, float>>{{10, 1.0f}, {11, 0.0f}, {12, 1.0f}}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
