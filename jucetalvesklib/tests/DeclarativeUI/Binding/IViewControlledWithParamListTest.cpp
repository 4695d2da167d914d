/*
 * Checks how a widget with three named roles turns the titles and ids of a description into one id
 * list in role order. The constructor consumes the description; the test then reads the slots,
 * asks for a required parameter and rebinds a slot through the slot function the widget publishes
 * by name. The ordering step is also called directly, without a widget, for its special cases and
 * error texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "testsupport/src/ThrownError.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::FakeControllerGenerator;

using ::Talvesk::Test::ErrorOf;

const std::vector<std::string> kRoles{"note", "velocity", "gate"};

// A keyboard selector with three roles.
class Selector : public SmartComponent, public IViewControlledWithParamList
{
public:
    // SmartComponent is the first base, so it is already built when the binding receives this.
    Selector(IParameterControllerGenerator* inGenerator, ParamRoleDescription&& inDescription)
        : SmartComponent("selector"),
          IViewControlledWithParamList(inGenerator, this, std::move(inDescription))
    {
    }
    void UpdateViewFromModel(int32_t inParamId) override { mUpdates.push_back(inParamId); }
    std::vector<int32_t> mUpdates;
};

class IViewControlledWithParamListTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
};

TEST_F(IViewControlledWithParamListTest, RolesOrderTheParameters)
{
    // Titles pair with ids by position: gate is 30, note is 10, and 77 has no title and is
    // dropped. In role order that gives 10 for note, -1 for velocity and 30 for gate.
    ParamRoleDescription description{kRoles, {"gate", "note"}, {30, 10, 77}, &mGenerator};
    Selector selector(&mGenerator, std::move(description));
    EXPECT_EQ(selector.ParamList::mIds, (std::vector<int32_t>{10, -1, 30}));
    EXPECT_TRUE(description.mIds.empty());
    EXPECT_TRUE(description.mTitles.empty());
    const auto& slots = selector.GetParamSlots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[1].mController, nullptr);
    EXPECT_TRUE(slots[0].mNotify);
    EXPECT_FALSE(slots[1].mNotify);
    EXPECT_FALSE(slots[2].mNotify);

    EXPECT_NO_THROW(selector.RequireParam(0));
    EXPECT_EQ(ErrorOf([&] { selector.RequireParam(1); }),
              "selector: Missing required parameter .");

    // any_cast throws unless the stored type matches exactly, so this also pins the signature:
    // role index first, then parameter id.
    SignalSlotEntry entry;
    ASSERT_TRUE(selector.GetSlot("SetParamIdForIndex", entry));
    const auto rebind = boost::any_cast<SlotFunction<void(int, int)>>(entry.mValue);
    rebind(2, 31);
    EXPECT_EQ(selector.ParamList::mIds, (std::vector<int32_t>{10, -1, 31}));
    EXPECT_EQ(selector.GetParamIdFromIdx(2), 31);
    // Index 7 is past the three roles: the ids stay as they were, yet the view is still told about
    // 32.
    rebind(7, 32);
    EXPECT_EQ(selector.ParamList::mIds, (std::vector<int32_t>{10, -1, 31}));
    EXPECT_EQ(selector.mUpdates, (std::vector<int32_t>{31, 32}));
}

TEST_F(IViewControlledWithParamListTest, OrderingCasesAndErrors)
{
    struct Case
    {
        std::vector<std::string> mTitles;
        std::vector<int32_t> mIds;
        std::vector<int32_t> mOrdered;
    };
    const Case cases[] = {
        {{}, {5, 6}, {-1, -1, -1}},
        {{"velocity"}, {5, 6}, {-1, 5, -1}},
        // A later title for the same role wins.
        {{"note", "note"}, {5, 6}, {6, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IViewControlledWithParamList::OrderParamIdsByName(nullptr, 3, kRoles, c.mIds,
                                                                    c.mTitles),
                  c.mOrdered);

    SmartComponent owner("keys");
    // Titles are compared with case, so Note does not match the role note. The owner's name opens
    // the message; with a null owner, as in the last check, the class name takes its place.
    EXPECT_EQ(ErrorOf([&]
                      {
                          IViewControlledWithParamList::OrderParamIdsByName(&owner, 3, kRoles,
                                                                            {1}, {"Note"});
                      }),
              "keys : unsupported parameter Note");
    // The count must equal the number of role names, three here, even when there are no ids to
    // place.
    EXPECT_EQ(ErrorOf([&]
                      { IViewControlledWithParamList::OrderParamIdsByName(&owner, 2, kRoles, {}, {}); }),
              "keys : param count and param name incompatible");
    EXPECT_EQ(ErrorOf([&]
                      {
                          IViewControlledWithParamList::OrderParamIdsByName(nullptr, 4, kRoles, {},
                                                                            {});
                      }),
              "IViewControlledWithParamList : param count and param name incompatible");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
