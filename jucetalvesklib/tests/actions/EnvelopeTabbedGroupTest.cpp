/*
 * Checks that a tabbed group shows one of its panels at a time, following the item of a parameter.
 * In the synced form, which is the default, a second parameter decides whether item 2 opens panel
 * 2 or panel 3. The unsynced form has one parameter and three panels. Tests build the group from
 * XML, move parameters and compare the flags of p0, p1, p2 and pre0.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/EnvelopeTabbedGroup.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::ErrorOf;

// Five names are more than either form takes: the synced one uses the first four, the unsynced one
// the first three.
const char* const kPanels = "<envelope component='p0'/><envelope component='p1'/><envelope component='p2'/>"
                            "<envelope component='pre0'/><envelope component='group'/>";

class EnvelopeTabbedGroupTest : public ::testing::Test
{
protected:
    EnvelopeTabbedGroupTest()
    {
        mContext.mShared.mRootComponent = &mTree.mRoot;
        mContext.mGenerator.mItems[1] = {"a", "b", "c", "d"};
    }
    // inMore lands in the opening tag as attributes, inParams between the tags as child nodes.
    std::unique_ptr<EnvelopeTabbedGroup> Build(const std::string& inParams, const std::string& inMore = {})
    {
        return EnvelopeTabbedGroup::Create(
            mContext.Node("<env_tabbed_group title='e' " + inMore + ">" + inParams + kPanels + "</env_tabbed_group>"),
            "e", mContext.mShared);
    }
    void Set(EnvelopeTabbedGroup& ioGroup, int32_t inId, float inValue)
    {
        mContext.mGenerator.Latest(inId).mValue = inValue;
        ioGroup.UpdateViewFromModel(inId);
    }
    ActionTest::PanelTree mTree;
    ActionTest::Context mContext;
};

TEST_F(EnvelopeTabbedGroupTest, TheSyncParameterPicksTheVersionOfTheThirdPanel)
{
    auto group = Build("<multiple_params param='P1'/><multiple_params param='P2'/>");
    mContext.mGenerator.Latest(2).mValue = 1.0f;
    mContext.mGenerator.Latest(1).mValue = 0.6f; // item 2
    // Loading applies the values set above: item 2 with sync on gives panel 3.
    group->onAllGUILoaded();
    EXPECT_EQ(mTree.Visible(), "0001");
    EXPECT_EQ(group->GetCurrentPanel(), 3);
    // 0.2 counts as off, so item 2 now means p2.
    Set(*group, 2, 0.2f);
    EXPECT_EQ(mTree.Visible(), "0010");
    Set(*group, 1, 0.1f);
    EXPECT_EQ(mTree.Visible(), "1000");
    // Shown panel 0: the sync state is only stored.
    Set(*group, 2, 0.5f);
    EXPECT_EQ(mTree.Visible(), "1000");
    // The stored 0.5 counts as on, so item 2 opens panel 3 instead of panel 2.
    Set(*group, 1, 0.6f);
    EXPECT_EQ(mTree.Visible(), "0001");
    // Item 3 is no panel of the synced form.
    Set(*group, 1, 0.9f);
    EXPECT_EQ(mTree.Visible(), "0001");
    // The fifth panel ("group") was ignored: it is still visible.
    EXPECT_TRUE(mTree.mRoot.GetChild("group", true)->GetRequestedVisible());
}

TEST_F(EnvelopeTabbedGroupTest, UnsyncedShowsOneOfThreePanels)
{
    auto group = Build("", "param='P1' synced-param='false'");
    Set(*group, 1, 0.3f); // item 1
    // p1 is the one shown of the first three; pre0 is not managed here and keeps its state.
    EXPECT_EQ(mTree.Visible(), "0101");
}

TEST_F(EnvelopeTabbedGroupTest, CreationErrors)
{
    EXPECT_EQ(ErrorOf([&] { Build("", "param='P1'"); }),
              "[Envelope tabbed group] Wrong number of parameters, expected : 2, actual : 1");
    EXPECT_EQ(ErrorOf([&] { Build("<multiple_params param='P1'/><multiple_params param='P2'/>", "synced-param='0'"); }),
              "[Envelope tabbed group] Wrong number of parameters, expected : 1, actual : 2");
    // Create is called directly because Build would append the valid names of kPanels.
    EXPECT_EQ(ErrorOf([&] { EnvelopeTabbedGroup::Create(
                                mContext.Node("<env_tabbed_group param='P1' synced-param='0'><envelope component='zz'/>"
                                              "</env_tabbed_group>"),
                                "e", mContext.mShared); }),
              "[EnvTabbedGroup] Component zz does not exist.");
    EXPECT_EQ(ErrorOf([&] { EnvelopeTabbedGroup::Create(
                                mContext.Node("<env_tabbed_group param='P1' synced-param='0'><envelope/>"
                                              "</env_tabbed_group>"),
                                "e", mContext.mShared); }),
              "Attribute (component) required not defined");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
