/*
 * Checks how two panel managers show one panel out of a group, driven by parameter values. A
 * selector parameter names the envelope, and the mode parameter of that envelope picks the panel.
 * The tests build a manager from an XML snippet over a shared component tree, change a parameter,
 * notify the manager and compare a string of visibility flags. The digits of that string stand for
 * p0, p1, p2 and pre0, in this order. Bad snippets are checked by the text of the error they
 * raise.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/EnvelopePanelManager.h"
#include "jucetalvesklib/src/actions/MsegPanelManager.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::ErrorOf;
using DeclarativeUI::SmartComponent;

// Order matters: the first id becomes the selector, the next ones the modes of envelope 0,
// envelope 1 and so on.
std::string Params(std::initializer_list<int> inIds)
{
    std::string text;
    for (int id : inIds)
        text += "<multiple_params param='P" + std::to_string(id) + "'/>";
    return text;
}

class PanelManagerTest : public ::testing::Test
{
protected:
    PanelManagerTest() { mContext.mShared.mRootComponent = &mTree.mRoot; }
    std::string Visible() { return mTree.Visible(); }
    void Set(PanelManagerBase& ioManager, int32_t inId, float inValue)
    {
        // The value goes in first, because the notification carries just the id and the manager
        // has to read the value itself.
        mContext.mGenerator.Latest(inId).mValue = inValue;
        ioManager.UpdateViewFromModel(inId);
    }
    // Declared before mContext and so destroyed after it: the shared data points to the root of
    // this tree.
    ActionTest::PanelTree mTree;
    ActionTest::Context mContext;
};

TEST_F(PanelManagerTest, ThreePanelsFollowTheSelectedEnvelopesMode)
{
    mContext.mGenerator.mItems[1] = {"none", "env 1", "env 2"};
    mContext.mGenerator.mItems[2] = {"a", "b", "c"};
    mContext.mGenerator.mItems[3] = {"a", "b", "c"};
    // 0.9 of three items is item 2. For the selector that means envelope 1, as item 0 is "none";
    // for P3, the mode of envelope 1, it means panel p2.
    mContext.mGenerator.mValues = {{1, 0.9f}, {3, 0.9f}};
    auto manager = EnvelopePanelManager::Create(
        mContext.Node("<envelopepanelmanager title='e' nb-env='2'>" + Params({1, 2, 3}) +
                      "<panel name='p0'/><panel name='p1'/><panel name='p2'/><other/></envelopepanelmanager>"),
        "e", mContext.mShared);
    // Create leaves the visibility alone, and the unknown child "other" raises no error.
    EXPECT_EQ(Visible(), "1111");
    manager->onAllGUILoaded();
    EXPECT_EQ(manager->GetSelectedEnvelope(), 1);
    EXPECT_EQ(Visible(), "0011");
    Set(*manager, 2, 0.5f); // env 1 is not selected
    EXPECT_EQ(Visible(), "0011");
    // 0.5 of three items is item 1, so p1 replaces p2.
    Set(*manager, 3, 0.5f);
    EXPECT_EQ(Visible(), "0101");
    // No envelope selected: the selector's own index decides.
    Set(*manager, 1, 0.0f);
    // Item 0 gives envelope 0 - 1 = -1, and index 0 then shows p0.
    EXPECT_EQ(manager->GetSelectedEnvelope(), -1);
    EXPECT_EQ(Visible(), "1001");
}

TEST_F(PanelManagerTest, TwoPanelsAndPresetsFollowWhetherTheModeIsOn)
{
    mContext.mGenerator.mItems[1] = {"none", "env 1"};
    mContext.mGenerator.mValues = {{1, 0.9f}};
    auto manager = MsegPanelManager::Create(
        mContext.Node("<msegpanelmanager title='m' nb-envs='1'>" + Params({1, 2}) +
                      "<panel name='p0'/><panel name='p1'/><presets name='pre0'/></msegpanelmanager>"),
        "m", mContext.mShared);
    // P1 picks envelope 0. P2 has no value yet and counts as off, so p0 and the presets show, and
    // p2 is not listed and keeps its state.
    manager->onAllGUILoaded();
    EXPECT_EQ(Visible(), "1011");
    // 0.3 is enough to count as on.
    Set(*manager, 2, 0.3f);
    EXPECT_EQ(Visible(), "0110");
    // A selector index past the envelopes is ignored.
    mContext.mGenerator.mItems[1] = {"none", "env 1", "env 2"};
    auto wide = MsegPanelManager::Create(
        mContext.Node("<msegpanelmanager title='m' nb-envs='1'>" + Params({1, 2}) +
                      "<panel name='p0'/><panel name='p1'/></msegpanelmanager>"),
        "m", mContext.mShared);
    // Item 2 would be envelope 1, but nb-envs='1' leaves just envelope 0.
    Set(*wide, 1, 0.9f);
    EXPECT_EQ(wide->GetSelectedEnvelope(), 0);
    EXPECT_EQ(Visible(), "0110");
    // A manager with one panel never changes a visibility.
    auto one = MsegPanelManager::Create(
        mContext.Node("<msegpanelmanager title='m' nb-envs='1'>" + Params({1, 2}) + "<panel name='p2'/></msegpanelmanager>"),
        "m", mContext.mShared);
    Set(*one, 1, 0.0f);
    EXPECT_EQ(Visible(), "0110");
}

TEST_F(PanelManagerTest, CreationErrors)
{
    const auto envelope = [&](const std::string& inXml)
    { return ErrorOf([&] { EnvelopePanelManager::Create(mContext.Node(inXml), "e", mContext.mShared); }); };
    const auto mseg = [&](const std::string& inXml)
    { return ErrorOf([&] { MsegPanelManager::Create(mContext.Node(inXml), "m", mContext.mShared); }); };
    // The expected count is the number of envelopes plus the selector: without nb-envs that is 0 +
    // 1 = 1.
    EXPECT_EQ(mseg("<msegpanelmanager>" + Params({1, 2, 3}) + "</msegpanelmanager>"),
              "[Envelope Panel Manager] Wrong number of parameters, expected : 1, actual : 3");
    EXPECT_EQ(mseg("<msegpanelmanager param='P1'/>"), "no error");
    // An unreadable nb-env also counts as 0 envelopes, so the one parameter passes and the panel
    // name fails.
    EXPECT_EQ(envelope("<envelopepanelmanager nb-env='x' param='P1'><panel name='zz'/></envelopepanelmanager>"),
              "[Env Panel Manager] Component zz does not exist.");
    EXPECT_EQ(mseg("<msegpanelmanager param='P1'><panel name='zz'/></msegpanelmanager>"),
              "[Mseg Panel Manager] Component zz does not exist.");
    EXPECT_EQ(mseg("<msegpanelmanager param='P1'><panel name='p0'/><panel name='p1'/><panel name='p2'/>"
                   "</msegpanelmanager>"),
              "[Envelope Panel Manager] Trying to have more than 2 panels.");
    EXPECT_EQ(mseg("<msegpanelmanager param='P1'><presets name='p0'/><presets name='p1'/><presets name='p2'/>"
                   "</msegpanelmanager>"),
              "[Envelope Panel Manager] Trying to have more than 2 presets.");
    EXPECT_EQ(envelope("<envelopepanelmanager param='P1'><panel name='p0'/><panel name='p1'/><panel name='p2'/>"
                       "<panel name='pre0'/></envelopepanelmanager>"),
              "[Envelope Panel Manager] Trying to have more than 3 panels.");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
