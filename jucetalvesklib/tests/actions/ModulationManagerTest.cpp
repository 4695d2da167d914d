/*
 * Drives a ModulationManager, built from small XML texts, through its public calls, against fake
 * parameters and a hand-stepped clock, and checks what comes out. The fixture creates and
 * registers the named components first, since the manager looks them up by name while it is
 * created. A test then changes a parameter value, sends a mouse event or calls a slot, and reads
 * the effects in three places: the writes recorded by the parameters, the calls recorded by a
 * receiver, and the parameter ids the controls are now bound to. Reading either record empties it,
 * so the order of the reads matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/ModulationManager.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeModulationDestination.h"
#include "testsupport/widgets/FakeRoutingParameters.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
using ActionTest::ErrorOf;
using ::Talvesk::Test::FakeModulationDestination;

// Routing of three sources onto two destinations. Cell blocks: amounts from 100, on/off from 200,
// assigned state from 300, side-chain choice from 400, its amount from 500 and on/off from 600.
constexpr int32_t kAmounts = 100;
// Within a block a cell lies at start + 3 * destination + source, both counted from 0. On/off of
// source 2 on destination 1 is therefore 200 + 3 + 2 = 205, the last cell of its block.
constexpr int32_t kOnOff = 200;
constexpr int32_t kSideChain = 400;
constexpr int32_t kSideChainAmount = 500;
constexpr int32_t kSideChainOnOff = 600;

// A per-source control bound to one parameter; its value signal comes from the binding.
class AmountKnob : public UI::SmartComponent, public UI::IViewControlled
{
public:
    // 999 lies outside the cell blocks, so a knob still showing it has not yet been bound to a
    // destination's cell by the manager.
    AmountKnob(const std::string& inName, UI::IParameterControllerGenerator* inGenerator)
        : SmartComponent(inName), IViewControlled(inGenerator, std::vector<int32_t>{999}, this)
    {
    }
    void UpdateViewFromModel(int32_t inId) override { mShown.push_back(inId); }
    std::vector<int32_t> mShown;
};

// A component without a parameter. It serves as a harmless group member (m0) and as the wrong kind
// of component in the creation errors.
class Plain : public UI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
};

// P1 and P2 hold the current source and destination; the other ids are the first cell of a block.
// The assigned-state block at P300 differs from the rest in having one cell per destination, not
// one per source and destination.
std::string AllParams()
{
    return "<multiple_params title='first-amount' param='P100'/>"
           "<multiple_params title='current-mod-src' param='P1'/>"
           "<multiple_params title='current-mod-dest' param='P2'/>"
           "<multiple_params title='first-activated' param='P200'/>"
           "<multiple_params title='first-dest-assigned' param='P300'/>"
           "<multiple_params title='first-sidechain' param='P400'/>"
           "<multiple_params title='first-sidechain-amount' param='P500'/>"
           "<multiple_params title='first-sidechain-activated' param='P600'/>";
}

// Sources s0..s2 (title buttons, amount knobs a0..a2), destinations d0 and d1 with selects
// sel0 and sel1, and a misc component.
std::string Children()
{
    // The groups are chosen so that source 2, limited to group 2, may go to destination 1 but not
    // to destination 0. Group 5 joins destination 1 with m0, which lets one declared slot or
    // signal reach two components of different kinds.
    return "<src title='s0' amount='a0' group='1'/>"
           "<src title='s1' amount='a1' group='2'/>"
           "<src title='s2' amount='a2' only-assign-to-groups='2'/>"
           "<dest title='d0' select='sel0' group='1'/>"
           "<dest title='d1' select='sel1' group='2,5'/>"
           "<misc title='m0' group='5'/>";
}

// Members are destroyed in reverse order of declaration, so the components go first, while the
// clock, the parameters and the context they were built with still exist. A manager is a local of
// its test and goes before all of them. Keep mComponents last when adding members.
class ModulationManagerTest : public ::testing::Test
{
protected:
    ModulationManagerTest()
    {
        // Must be set before a manager is made from this shared state, as must the component table
        // filled below.
        mContext.mShared.mControllerGenerator = &mParams;
        // Four values stand for "no source" plus three sources, and creation fails if the count
        // does not match the src nodes. The normalised value of source i is (i + 1) / 3, so source
        // 1 is selected at 2/3.
        mParams.MakeDiscrete(1, 4, "src ");
        // These texts reappear in the removal menu: source 0 takes the entry after "none" and is
        // listed as "Remove LFO 1".
        mParams.mItems[1] = {"none", "LFO 1", "LFO 2", "Env 3"};
        // No destination plus two of them: 0 is none, 0.5 is destination 0 and 1 is destination 1.
        // Tests that declare a single destination along with its parameter cut this to two values
        // first.
        mParams.MakeDiscrete(2, 3);
        // Six cells, 3 sources times 2 destinations, each choosing among none and the three
        // sources.
        for (int32_t cell = kSideChain; cell < kSideChain + 6; ++cell)
            mParams.MakeDiscrete(cell, 4);
        for (int i = 0; i < 3; ++i)
        {
            // Title buttons must be bound to the current-source parameter, here 1; creation
            // refuses a button bound to another one.
            Own(std::make_unique<ButtonControlled>("s" + std::to_string(i), true, &mParams, 1, mClock));
            Own(std::make_unique<AmountKnob>("a" + std::to_string(i), &mParams));
        }
        for (int i = 0; i < 2; ++i)
        {
            // The ids from 900 and 910 stay clear of the cell blocks, so a destination showing a
            // cell id must have been bound to it by the manager.
            Own(std::make_unique<FakeModulationDestination>("d" + std::to_string(i), &mParams, 900 + 10 * i));
            Own(std::make_unique<ButtonControlled>("sel" + std::to_string(i), true, &mParams, 2, mClock));
        }
        Own(std::make_unique<Plain>("m0"));
        Own(std::make_unique<Plain>("plain"));
        // A button of the right type on the wrong parameter, 7, needed to reach the two errors
        // about buttons not connected to the current source or destination.
        Own(std::make_unique<ButtonControlled>("other", true, &mParams, 7, mClock));
    }
    // The shared table gets a raw pointer while mComponents keeps ownership, so a registered
    // component lives as long as the fixture. The reference is taken before the move, because
    // inComponent is empty afterwards; it stays valid since moving a unique_ptr does not move the
    // object.
    template <class T> T& Own(std::unique_ptr<T> inComponent)
    {
        T& component = *inComponent;
        mContext.mShared.mComponents[component.getName().toStdString()] = &component;
        mComponents.push_back(std::move(inComponent));
        return component;
    }
    // Throws if the name is unknown (at) or the component has another type (a dynamic_cast to a
    // reference), so a wrong name ends the test instead of yielding null.
    template <class T = UI::SmartComponent> T& Get(const std::string& inName)
    {
        return dynamic_cast<T&>(*mContext.mShared.mComponents.at(inName));
    }
    FakeModulationDestination& Dest(int inIndex) { return Get<FakeModulationDestination>("d" + std::to_string(inIndex)); }

    // Puts the attributes and child nodes into an element titled 'mm' and creates the manager from
    // it. No receiver is connected and nothing is cleared, so writes made during creation would
    // still be in the record; MakeFull takes care of both.
    std::unique_ptr<ModulationManager> Make(const std::string& inAttributes, const std::string& inBody)
    {
        return ModulationManager::Create(
            mContext.Node("<modulationmanager title='mm' " + inAttributes + ">" + inBody + "</modulationmanager>"), "mm",
            mContext.mShared, mClock);
    }
    // The full routing: 3 sources, 2 destinations, every block. The three signals that carry one
    // int share the receiver's "Int" slot, so an "Int(n)" entry does not say which signal sent it;
    // the test has to know that from what it just did.
    std::unique_ptr<ModulationManager> MakeFull(const std::string& inAttributes = "hover-on-src='1' allow-rm-popup='1'")
    {
        auto manager = Make(inAttributes, AllParams() + Children());
        ActionTest::Receiver& receiver = Receiver();
        UI::SignalConnector connector(*manager, receiver);
        EXPECT_TRUE(connector.Connect("FocusedSrc", "Int"));
        EXPECT_TRUE(connector.Connect("HoveredDest", "Int"));
        // Looks in the attribute text because the two assignment signals are expected just from
        // managers declared with this attribute.
        if (inAttributes.find("signal-assigned-to-dst") != std::string::npos)
        {
            EXPECT_TRUE(connector.Connect("SrcAssignedToCurrentDst", "IntInt"));
            EXPECT_TRUE(connector.Connect("AtLeastOneSrcAssignedToCurrentDst", "Int"));
        }
        // Drops whatever connecting and creation recorded, so that a test's first Take shows the
        // effects of its own actions alone.
        receiver.Take();
        mParams.TakeWrites();
        return manager;
    }
    // Created at first use and then shared, so MakeFull and the test body read the same record.
    // The fixture keeps a plain pointer and does not delete it.
    ActionTest::Receiver& Receiver()
    {
        if (mReceiver == nullptr)
            mReceiver = &mContext.AddReceiver("receiver");
        return *mReceiver;
    }
    // Stores the value directly and then reports the change, as if the host or a button had moved
    // the parameter. The direct store is not recorded as a write, so TakeWrites afterwards shows
    // just what the manager wrote in response. inValue is normalised: 0.5 on parameter 2 selects
    // destination 0.
    void Select(ModulationManager& ioManager, int32_t inId, float inValue)
    {
        mParams.mValues[inId] = inValue;
        ioManager.UpdateViewFromModel(inId);
    }
    juce::MouseEvent Event(UI::SmartComponent& inComponent, int inModifiers = 0)
    {
        return ::Talvesk::Test::MouseSynth(inComponent).Make({1.0f, 1.0f}, inModifiers);
    }
    // Calls the manager's handler directly; the hover takes effect after the test has stepped
    // mClock far enough.
    void Enter(ModulationManager& ioManager, const std::string& inName)
    {
        ioManager.OnMouseEnter(Get(inName), Event(Get(inName)));
    }
    void Exit(ModulationManager& ioManager, const std::string& inName)
    {
        ioManager.OnMouseExit(Get(inName), Event(Get(inName)));
    }
    // The amount cell each destination shows, "-" for an unbound slot.
    std::string DestAmounts()
    {
        std::string text;
        for (int i = 0; i < 2; ++i)
            text += (i ? " " : "") + std::to_string(Dest(i).GetParamIdFromIdx(static_cast<size_t>(0)));
        return text;
    }
    // The counterpart for the sources: knob i shows the amount of source i on one common
    // destination, so "103 104 105" means destination 1.
    std::string KnobAmounts()
    {
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += (i ? " " : "") +
                    std::to_string(Get<AmountKnob>("a" + std::to_string(i)).GetParamIdFromIdx(static_cast<size_t>(0)));
        return text;
    }

    ::Talvesk::Test::ManualClock mClock;
    ::Talvesk::Test::FakeRoutingParameters mParams;
    ActionTest::Context mContext;
    ActionTest::Receiver* mReceiver = nullptr;
    std::vector<std::unique_ptr<UI::SmartComponent>> mComponents;
};

// Each row breaks one rule and expects the full message, so a reworded message has to be changed
// here too. Rows about something else still declare three sources, which match the four values of
// parameter 1 and keep the source count error out of the way.
TEST_F(ModulationManagerTest, EveryCreationErrorNamesItsRule)
{
    mParams.MakeDiscrete(3, 3);
    // The two parameters every manager needs. Rows about the number of destinations, or about the
    // parameter behind a 'select', add current-mod-dest through withDest.
    const std::string two = "<multiple_params title='first-amount' param='P100'/>"
                            "<multiple_params title='current-mod-src' param='P1'/>";
    const std::string withDest = two + "<multiple_params title='current-mod-dest' param='P2'/>";
    const std::string threeSources = "<src title='s0'/><src title='s1'/><src title='s2'/>";
    // A style may supply the sources or the destinations, but not together with nodes of the same
    // kind in the element, since a node's position decides its index.
    mContext.mShared.mPredefinedStyles["srcstyle"] = &mContext.Node("<style><src title='s2'/></style>");
    mContext.mShared.mPredefinedStyles["deststyle"] = &mContext.Node("<style><dest title='d1'/></style>");
    // In the count errors the expected number is the nodes plus one for "none": two sources need 3
    // values but parameter 1 has 4, and one destination needs 2 but parameter 2 has 3.
    const struct
    {
        std::string mAttributes;
        std::string mBody;
        std::string mError;
    } cases[] = {
        {"src-color-assigned='0x00FFFFFF'", two + threeSources,
         "Cannot use transparentwhite colour for attribute src-color-assigned on component modulationmanageras it is "
         "the default value"},
        {"src-color-default='0x00FFFFFF'", two + threeSources,
         "Cannot use transparentwhite colour for attribute src-color-default on component modulationmanageras it is "
         "the default value"},
        {"", "<multiple_params title='first-amount' param='P100'/>" + threeSources,
         "mm: ModulationManager requires at least 2 parameters: first mod amount and current mod src"},
        {"predefined-style='deststyle'", two + threeSources + "<dest title='d0'/>",
         "mm: can't have dest nodes in the predefined-style if there are dests in the modulationmanager node. (the "
         "order would be ambiguous)"},
        {"predefined-style='srcstyle'", two + "<src title='s0'/><src title='s1'/>",
         "mm: can't have src nodes in the predefined-style if there are srcs in the modulationmanager node. (the order "
         "would be ambiguous)"},
        {"", two + threeSources + "<dest title='d0'><dest title='d1'/></dest>",
         "[ModulationManager]mm: <dest/> nodes should either have attibutes or child nodes, but not both."},
        {"", two + threeSources + "<dest title='d0'/><dest title='d0'/>",
         "mm: title Component d0 already used in another select or in another title"},
        {"", two + threeSources + "<dest select='sel0'/><dest select='sel0'/>",
         "mm: Component sel0 already used in another select or in a title"},
        {"", two + threeSources + "<dest title='plain'/>", "mm: Component plain doesn't control a parameter."},
        {"", two + threeSources + "<dest title='a0'/>",
         "mm: Component a0 doesn't have a parameter for modulation amount."},
        {"", two + threeSources + "<dest title='d0' group='1,2,3,4'/>",
         "mm: dests are currently limited to 3 groups maximum."},
        {"", two + "<src title='s0' amount='plain'/><src title='s1'/><src title='s2'/>",
         "mm: Amount Component plain doesn't control a parameter."},
        {"", two + "<src title='plain'/><src title='s1'/><src title='s2'/>",
         "[mm] Mandatory component plain has wrong type. Must be a ButtonControlled."},
        {"", two + "<src title='s0' activated='plain'/><src title='s1'/><src title='s2'/>",
         "[mm] Mandatory component plain has wrong type. Must be a IViewControlled."},
        {"", two + "<src title='nowhere'/><src title='s1'/><src title='s2'/>",
         "[mm] Mandatory component nowhere not found. Must be a ButtonControlled."},
        {"", two + threeSources + "<misc group='1'/>", "Attribute (title) required not defined"},
        {"", two + threeSources + "<misc title='m0'/>", "Attribute (group) required not defined"},
        {"", "<multiple_params title='current-mod-src' param='P1'/><multiple_params title='current-mod-dest' "
             "param='P2'/>" + threeSources,
         "mm: Missing required parameter ."},
        {"", two + "<src title='s0'/><src title='s1'/>",
         "mm: modulationmanager has 2 sources, but the param for current mod source has 4 discrete values. It should "
         "have 3 values. (counting the value 0 for no src)"},
        {"", withDest + threeSources + "<dest title='d0'/><dest title='d1'/><dest title='plain2'/>",
         "[mm] Mandatory component plain2 not found."},
        {"", withDest + threeSources + "<dest title='d0'/>",
         "mm: modulationmanager has 1 destinations, but the param for current mod dest has 3 discrete values. It "
         "should have 2 values. (counting the value 0 for no dest)"},
        {"", two + "<src title='s0'/><src title='other'/><src title='s2'/>",
         "mm: src 1: component other should be a buttoncontrolled connected to the current-mod-src param."},
        {"", withDest + threeSources + "<dest title='d0'/><dest title='d1' select='other'/>",
         "mm: dest 1: 'select' component other should be a buttoncontrolled connected to the current-mod-dest "
         "param."},
        {"", two + "<src title='s0' amount='m0'/><src title='s1'/><src title='s2'/>",
         "mm: Amount Component m0 doesn't control a parameter."},
        {"", two + threeSources + "<slot slot='Show' type='void' transfer-to-group='1'/>",
         "mm: Attribute (title) required not defined"},
        {"", two + threeSources + "<slot title='T' slot='Show' type='void'/>",
         "mm: Attribute (transfer-to-group) required not defined"},
        {"", two + threeSources + "<slot title='T' slot='Show' type='float' transfer-to-group='1'/>",
         "mm: slot \"type\" must be \"string\", \"int\" or \"void\"."},
        {"", two + threeSources + "<signal title='T' signal='S' type='int' combine='Or'/>",
         "mm: Attribute (from-group) required not defined"},
        {"", two + threeSources + "<signal title='T' signal='S' type='void' combine='Or' from-group='1'/>",
         "mm: signal \"type\" only supports \"int\"."},
        {"", two + threeSources + "<signal title='T' signal='S' type='int' combine='Xor' from-group='1'/>",
         "mm: signal \"combine\" method must be \"Or\" or \"And\"."},
    };
    for (const auto& c : cases)
    {
        // Names the failing row by its body. EXPECT_EQ lets the loop go on, so one run reports
        // every row that differs; rows sharing a body are told apart by their expected message.
        SCOPED_TRACE(c.mBody);
        EXPECT_EQ(ErrorOf([&] { Make(c.mAttributes, c.mBody); }), c.mError);
    }
}

// With no src in the element itself, the style's nodes are used and counted like any others:
// three, which again fits the four values of parameter 1.
TEST_F(ModulationManagerTest, SourcesOnlyInTheStyleAreAccepted)
{
    mContext.mShared.mPredefinedStyles["srcs"] =
        &mContext.Node("<style><src title='s0'/><src title='s1'/><src title='s2'/></style>");
    auto manager = Make("predefined-style='srcs'", "<multiple_params title='first-amount' param='P100'/>"
                                                   "<multiple_params title='current-mod-src' param='P1'/>");
    EXPECT_EQ(manager->GetAttributes().mNbSrc, 3u);
}

// A dest node with children is one destination with several titles. Here d0, d1 and "b,c" share
// index 0, so parameter 2 needs two values, not four, and must be set so before creation checks
// it.
TEST_F(ModulationManagerTest, DeclarationReadsTitlesGroupsAndNestedDestinations)
{
    mParams.MakeDiscrete(2, 2);
    // The comma in this name shows that a title list is split at semicolons only: 'd1;b,c' gives
    // two titles, whereas commas separate group numbers.
    Own(std::make_unique<FakeModulationDestination>("b,c", &mParams, 950));
    auto manager = Make("", "<multiple_params title='first-amount' param='P100'/>"
                            "<multiple_params title='current-mod-src' param='P1'/>"
                            "<multiple_params title='current-mod-dest' param='P2'/>"
                            "<src title='s0'/><src title='s1' only-assign-to-groups=''/><src title='s2'/>"
                            "<dest><dest title='d0' group='5'/><dest title='d1;b,c'/></dest>");
    const auto& attributes = manager->GetAttributes();
    EXPECT_EQ(attributes.mNbDest, 1u);
    ASSERT_EQ(attributes.mDestTitles.size(), 3u);
    for (const auto& title : attributes.mDestTitles)
        EXPECT_EQ(title.mDestIndex, 0u);
    // A title has room for three groups and unused places hold 0.
    EXPECT_EQ(attributes.mDestTitles[0].mGroups, (std::array<int32_t, 3>{5, 0, 0}));
    EXPECT_EQ(attributes.mDestTitles[2].mComponent->getName(), "b,c");
    EXPECT_EQ(Dest(1).mDestIndex, 0);
    // An empty group list restricts nothing.
    EXPECT_TRUE(attributes.mSrcGroupRestrictions.empty());
    EXPECT_FALSE(manager->AreRestrictionsActive());
    // Title buttons on a four-valued source parameter.
    EXPECT_FLOAT_EQ(Get<ButtonControlled>("s0").GetOnValue(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Get<ButtonControlled>("s1").GetOnValue(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(Get<ButtonControlled>("s2").GetOnValue(), 1.0f);
}

// The arguments are block start, source, destination: source 2 on destination 1 gives 100 + 3 + 2
// = 105. An index out of range gives -1 and one log line.
TEST_F(ModulationManagerTest, CellIdsAndTheirRangeLogs)
{
    auto manager = MakeFull();
    ::Talvesk::Test::LogCapture log("param error\n");
    EXPECT_EQ(manager->GetCellParamId(kAmounts, 2, 1), 105);
    EXPECT_EQ(manager->GetCellParamId(kAmounts, 0, 0), 100);
    // A start of -1 is passed on as -1 without a log line, which the check for an empty log below
    // confirms.
    EXPECT_EQ(manager->GetCellParamId(-1, 0, 0), -1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(manager->GetCellParamId(kAmounts, 3, 0), -1);
    EXPECT_EQ(log.Matching("ModulationManager: out of range src index.").size(), 1u);
    EXPECT_EQ(manager->GetCellParamId(kAmounts, 0, 2), -1);
    EXPECT_EQ(log.Matching("ModulationManager: out of range dest index.").size(), 1u);
    // Each destination's assigned-state slot follows its own parameter.
    EXPECT_EQ(Dest(0).GetParamIdFromIdx(static_cast<size_t>(2)), 300);
    EXPECT_EQ(Dest(1).GetParamIdFromIdx(static_cast<size_t>(2)), 301);
    // Destination i is selected at (i + 1) / 2, since parameter 2 has three values spread over 0
    // to 1.
    EXPECT_FLOAT_EQ(Get<ButtonControlled>("sel0").GetOnValue(), 0.5f);
    EXPECT_FLOAT_EQ(Get<ButtonControlled>("sel1").GetOnValue(), 1.0f);
}

// Source and destination exclude each other: selecting one makes the manager write 0 to the
// other's parameter. What is selected decides which controls are rebound: a destination moves the
// source knobs to its cells, a source moves the destinations to its own.
TEST_F(ModulationManagerTest, SelectingASourceDeselectsTheDestinationAndTheReverse)
{
    auto manager = MakeFull();
    Select(*manager, 2, 1.0f);
    EXPECT_EQ(manager->GetCurrentDest(), 1);
    // Reported sources count from 1, so 0 means none and source 2 appears as 3 further down, while
    // GetCurrentSrc and GetCurrentDest count from 0 and give -1 for none.
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(0)"}));
    // The source controls show destination 1's cells.
    EXPECT_EQ(KnobAmounts(), "103 104 105");

    Select(*manager, 1, 1.0f);
    EXPECT_EQ(manager->GetCurrentSrc(), 2);
    EXPECT_EQ(mParams.TakeWrites(), (std::vector<std::string>{"2=0 notify"}));
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(3)"}));
    EXPECT_EQ(DestAmounts(), "102 105");
    EXPECT_EQ(Dest(0).GetParamIdFromIdx(static_cast<size_t>(1)), kOnOff + 2);
    // Source 2 may only go to group 2: destination 1, not destination 0.
    EXPECT_EQ(Dest(0).mEnabled.back(), false);
    EXPECT_EQ(Dest(1).mEnabled.back(), true);

    Select(*manager, 2, 0.5f);
    EXPECT_EQ(manager->GetCurrentDest(), 0);
    EXPECT_EQ(mParams.TakeWrites(), (std::vector<std::string>{"1=0 notify"}));
    Select(*manager, 1, 0.0f);
    EXPECT_EQ(manager->GetCurrentSrc(), -1);
    // With no source selected there is nothing to assign, so even the destination that accepted
    // source 2 is disabled.
    EXPECT_EQ(Dest(1).mEnabled.back(), false);
}

// Both entering and leaving take effect after 50 ms. Stepping 49 and then 1 pins the limit from
// both sides: nothing may change at 49, and the preview must be there at 50.
TEST_F(ModulationManagerTest, HoverPreviewsWaitFiftyMilliseconds)
{
    auto manager = MakeFull();
    Select(*manager, 1, 1.0f / 3.0f);
    Receiver().Take();
    ASSERT_EQ(DestAmounts(), "100 103");

    Enter(*manager, "s1");
    mClock.Step(49.0);
    EXPECT_TRUE(Receiver().Take().empty());
    EXPECT_EQ(DestAmounts(), "100 103");
    mClock.Step(1.0);
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(2)"}));
    // Hovering s1 moves both destinations to source 1 (101 and 104) while source 0 stays the
    // selected one; leaving brings back 100 and 103.
    EXPECT_EQ(DestAmounts(), "101 104");

    Exit(*manager, "s1");
    mClock.Step(49.0);
    EXPECT_EQ(DestAmounts(), "101 104");
    mClock.Step(1.0);
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(1)", "Int(1)"}));
    EXPECT_EQ(DestAmounts(), "100 103");

    // A source reported by another component waits the same delay.
    ActionTest::Call<void(int)>(*manager, "SetCurrentSrcHovered", 2);
    mClock.Step(49.0);
    EXPECT_TRUE(Receiver().Take().empty());
    mClock.Step(1.0);
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(3)"}));
    EXPECT_EQ(DestAmounts(), "102 105");
}

// A selected destination outranks a hovered one. With none selected, hovering sel1 binds the knobs
// to destination 1 and reports 2, its index plus one.
TEST_F(ModulationManagerTest, HoveringADestinationPreviewsItOnlyWhileNoneIsSelected)
{
    auto manager = MakeFull();
    Enter(*manager, "sel1");
    mClock.Step(49.0);
    EXPECT_EQ(KnobAmounts(), "999 999 999");
    mClock.Step(1.0);
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(2)"}));
    EXPECT_EQ(KnobAmounts(), "103 104 105");
    Exit(*manager, "sel1");
    mClock.Step(50.0);
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(0)"}));

    Select(*manager, 2, 0.5f);
    Receiver().Take();
    EXPECT_EQ(KnobAmounts(), "100 101 102");
    Enter(*manager, "d1");
    // Twice the delay, so the missing report cannot be put down to a preview still waiting.
    mClock.Step(100.0);
    EXPECT_TRUE(Receiver().Take().empty());
    EXPECT_EQ(KnobAmounts(), "100 101 102");

    // Hovering an amount control while a destination is selected shows its source there.
    Enter(*manager, "a2");
    mClock.Step(50.0);
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(3)"}));
    EXPECT_EQ(Dest(0).GetParamIdFromIdx(static_cast<size_t>(0)), 102);
    // Hovering an amount knob leaves the hovered destination at the selected one, 0; the pointer
    // changes the source alone.
    EXPECT_EQ(manager->GetHoveredDest(), 0);
}

// A source may go to a destination if it is unlocked and its group limit allows it, or if it is
// already assigned there. The last rule keeps an existing assignment editable. Amounts are
// normalised with 0.5 as the neutral middle, so 0.7 or 0.2 counts as assigned and 0.5 does not.
TEST_F(ModulationManagerTest, GroupsAndLocksDecideWhichSourcesMayBeAssigned)
{
    auto manager = MakeFull();
    ASSERT_TRUE(manager->AreRestrictionsActive());
    // Source 2 is restricted to group 2: destination 1 has it, destination 0 does not.
    EXPECT_TRUE(manager->CanAssignSource(0, 0));
    EXPECT_FALSE(manager->CanAssignSource(2, 0));
    EXPECT_TRUE(manager->CanAssignSource(2, 1));
    // ... unless already assigned there.
    mParams.mValues[kAmounts + 2] = 0.7f;
    EXPECT_TRUE(manager->CanAssignSource(2, 0));

    // Locks source 1 for both destinations; a second argument of 0 unlocks it. Cell 104, source 1
    // on destination 1, then gets an amount and becomes allowed again in spite of the lock.
    ActionTest::Call<void(int, int)>(*manager, "LockSrc", 1, 1);
    EXPECT_FALSE(manager->CanAssignSource(1, 0));
    EXPECT_FALSE(manager->CanAssignSource(1, 1));
    mParams.mValues[kAmounts + 1 + 3] = 0.2f;
    EXPECT_TRUE(manager->CanAssignSource(1, 1));
    ActionTest::Call<void(int, int)>(*manager, "LockSrc", 1, 0);
    EXPECT_TRUE(manager->CanAssignSource(1, 0));
    // Outside the sources: ignored.
    ActionTest::Call<void(int, int)>(*manager, "LockSrc", 7, 1);

    // Selecting destination 0 disables the amount control of the source it may not take.
    mParams.mValues[kAmounts + 2] = 0.5f;
    Select(*manager, 2, 0.5f);
    EXPECT_TRUE(Get("a0").isEnabled());
    EXPECT_FALSE(Get("a2").isEnabled());

    // The first lock makes restrictions active for good.
    mParams.MakeDiscrete(2, 2);
    auto free = Make("", "<multiple_params title='first-amount' param='P100'/>"
                         "<multiple_params title='current-mod-src' param='P1'/>"
                         "<src title='s0'/><src title='s1'/><src title='s2'/><dest title='d0'/>");
    EXPECT_FALSE(free->AreRestrictionsActive());
    ActionTest::Call<void(int, int)>(*free, "LockSrc", 0, 1);
    EXPECT_TRUE(free->AreRestrictionsActive());
    EXPECT_FALSE(free->CanAssignSource(0, 0));
    ActionTest::Call<void(int, int)>(*free, "LockSrc", 0, 0);
    EXPECT_TRUE(free->AreRestrictionsActive());
}

// The entries depend on the amounts of the clicked destination, here 1, whose cells start at
// offset 3. Ids run on from the removals: with n sources assigned, 1 to n remove one, n + 1 mutes,
// n + 2 unmutes and n + 3 removes all, the last being offered with three assigned but not with
// one.
TEST_F(ModulationManagerTest, TheRemovalMenuListsTheAssignedSources)
{
    ::Talvesk::Test::ScriptedMenu menus;
    auto manager = MakeFull();
    UI::SmartComponent& select = Get("sel1");
    const auto rightClick = [&] { manager->onSmartComponentClicked(select, Event(select, ::Talvesk::Test::MouseSynth::kRight)); };

    rightClick();
    // An assertion, since Last and the item reads below need a menu to have been shown.
    ASSERT_EQ(menus.Shown().size(), 1u);
    ASSERT_EQ(menus.Last().mItems.size(), 1u);
    EXPECT_EQ(menus.Last().mItems[0].mText, "No modulation assigned");
    EXPECT_EQ(menus.Last().mItems[0].mId, 1);
    EXPECT_FALSE(menus.Last().mItems[0].mEnabled);
    // The placeholder entry has id 1, the same id as a first removal, so choosing it must still
    // write nothing.
    menus.Choose(1);
    EXPECT_TRUE(mParams.TakeWrites().empty());

    // A left click opens nothing.
    manager->onSmartComponentClicked(select, Event(select, ::Talvesk::Test::MouseSynth::kLeft));
    EXPECT_EQ(menus.Shown().size(), 1u);

    // Separators are written without an id; the header carries 0, which stands for no choice.
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const MenuItem& item : menus.Last().mItems)
            out.push_back(item.mKind == MenuItem::Kind::kSeparator ? "---" : std::to_string(item.mId) + " " + item.mText);
        return out;
    };
    mParams.mValues[kAmounts + 3] = 0.8f;
    rightClick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"0 Modulators", "1 Remove LFO 1", "---", "2 Mute All", "3 Unmute All"}));
    menus.Choose(1);
    // Removing a source resets its cell in five blocks: amount to 0.5, on/off to on, side-chain
    // choice to none, side-chain amount to 0.5 and side-chain on/off to on. The order of the
    // writes is checked as well.
    EXPECT_EQ(mParams.TakeWrites(), (std::vector<std::string>{"103=0.5", "203=1", "403=0", "503=0.5", "603=1"}));

    // Cell 103 went back to 0.5 with the removal above, so all three sources need an amount again.
    // 0.25 lies below the middle and counts as assigned just like 0.8.
    for (int32_t source : {0, 1, 2})
        mParams.mValues[kAmounts + 3 + source] = 0.25f;
    rightClick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"0 Modulators", "1 Remove LFO 1", "2 Remove LFO 2",
                                                 "3 Remove Env 3", "---", "4 Mute All", "5 Unmute All",
                                                 "6 Remove All"}));
    menus.Choose(4);
    // Muting writes the on/off cells and leaves the amounts alone, so the next right click still
    // lists three sources.
    EXPECT_EQ(mParams.TakeWrites(), (std::vector<std::string>{"203=0", "204=0", "205=0"}));
    rightClick();
    menus.Choose(5);
    EXPECT_EQ(mParams.TakeWrites(), (std::vector<std::string>{"203=1", "204=1", "205=1"}));
    rightClick();
    menus.Dismiss();
    EXPECT_TRUE(mParams.TakeWrites().empty());
    rightClick();
    menus.Choose(6);
    const std::vector<std::string> all = mParams.TakeWrites();
    // Three sources times the five writes of a single removal.
    EXPECT_EQ(all.size(), 15u);
    for (int32_t source : {0, 1, 2})
        EXPECT_FLOAT_EQ(mParams.Value(kAmounts + 3 + source), 0.5f);
}

// A button's inactive colour tells whether its source is assigned to the selected destination.
// Source 1 has 0.9 on destination 0 and gets the assigned colour; source 0 has no amount and gets
// the default one.
TEST_F(ModulationManagerTest, SourceColoursFollowTheAssignmentToTheSelectedDestination)
{
    auto manager = MakeFull("src-color-assigned='FF00FF00' src-color-default='FF404040'");
    mParams.mValues[kAmounts + 1] = 0.9f;
    Select(*manager, 2, 0.5f);
    EXPECT_EQ(Get<ButtonControlled>("s0").GetInactiveColour().getARGB(), 0xFF404040u);
    EXPECT_EQ(Get<ButtonControlled>("s1").GetInactiveColour().getARGB(), 0xFF00FF00u);
    // An amount change of source 0 on destination 0.
    ActionTest::Call<void(int, float)>(*manager, "SrcAmountChanged", kAmounts, 0.1f);
    EXPECT_EQ(Get<ButtonControlled>("s0").GetInactiveColour().getARGB(), 0xFF00FF00u);
    // Outside the block: ignored.
    ActionTest::Call<void(int, float)>(*manager, "SrcAmountChanged", kAmounts + 6, 0.5f);
    EXPECT_EQ(Get<ButtonControlled>("s0").GetInactiveColour().getARGB(), 0xFF00FF00u);
}

// A source counts as assigned through its side-chain as well as through an amount of its own.
// Choice cell 401 at 1.0 picks the third source, so source 2 is reported as IntInt(1,2), while
// source 1, whose side-chain it is, has no amount and reports 0.
TEST_F(ModulationManagerTest, AssignedSourcesCountSideChainsWithARealAmount)
{
    auto manager = MakeFull("signal-assigned-to-dst='1'");
    mParams.mMappings[kSideChainAmount + 1] = MappingTools::ValueMapping();
    // Source 1 on destination 0 has a side-chain by source 3 (value 4 of 4 -> k = 3) with an amount.
    mParams.mValues[kSideChain + 1] = 1.0f;
    mParams.mValues[kSideChainAmount + 1] = 0.75f;
    Select(*manager, 2, 0.5f);
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(0)", "Int(1)", "IntInt(0,0)", "IntInt(0,1)",
                                                            "IntInt(1,2)"}));
    // Without a destination every source reports 0.
    Select(*manager, 2, 0.0f);
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"Int(0)", "IntInt(0,0)", "IntInt(0,1)", "IntInt(0,2)"}));
    (void)kSideChainOnOff;
}

// Clicking such a title while source 1 is selected writes the neutral 0.5 to the cells of sources
// 0 and 2. Cell 101 is not written, so the selected source keeps its amount.
TEST_F(ModulationManagerTest, OnlyOneSourceTitlesClearTheOtherSources)
{
    mParams.MakeDiscrete(2, 2);
    auto manager = Make("", "<multiple_params title='first-amount' param='P100'/>"
                            "<multiple_params title='current-mod-src' param='P1'/>"
                            "<multiple_params title='current-mod-dest' param='P2'/>"
                            "<src title='s0'/><src title='s1'/><src title='s2'/><dest title='d0' only-one-src='1'/>");
    Select(*manager, 1, 2.0f / 3.0f);
    // Clears what creation and the selection wrote, leaving the click alone to account for the
    // writes checked below.
    mParams.TakeWrites();
    manager->onSmartComponentClicked(Dest(0), Event(Dest(0)));
    EXPECT_EQ(mParams.TakeWrites(), (std::vector<std::string>{"100=0.5", "102=0.5"}));
}

// A declared slot passes its call on to every member of the group, and a declared signal merges
// the members' signals into one.
TEST_F(ModulationManagerTest, DeclaredSlotsAndSignalsReachTheirGroups)
{
    // Members of group 5: destination 1 (groups 2, 5) and the misc component.
    int received = 0;
    // The factors tell the members apart: a call with 2 adds 2 from m0 and 20 from d1. The sum of
    // 22 thus shows that each was called exactly once.
    Get("m0").RegisterSlot<void(int)>("Flash", [&](int inValue) { received += inValue; });
    Get("d1").RegisterSlot<void(int)>("Flash", [&](int inValue) { received += 10 * inValue; });
    // Declared before the manager, which is therefore destroyed while both signals still exist.
    UI::Signal<void(int)> d1Hover, m0Hover;
    Get("d1").RegisterSignal<void(int)>("Hover", &d1Hover);
    Get("m0").RegisterSignal<void(int)>("Hover", &m0Hover);
    auto manager = Make("", AllParams() + Children() +
                                "<slot title='FlashGroup' slot='Flash' type='int' transfer-to-group='5'/>"
                                "<signal title='AnyHover' signal='Hover' type='int' combine='Or' from-group='5'/>");
    ActionTest::Call<void(int)>(*manager, "FlashGroup", 2);
    EXPECT_EQ(received, 22);

    ActionTest::Receiver& receiver = Receiver();
    ASSERT_TRUE(UI::SignalConnector(*manager, receiver).Connect("AnyHover", "Int"));
    // After d1 turns the result on, the 0 from m0 leaves d1 still on, so nothing is reported until
    // d1 itself goes to 0.
    d1Hover(1);
    m0Hover(0);
    d1Hover(0);
    // The combination is reported when it changes: on with the first member, off with the last.
    EXPECT_EQ(receiver.Take(), (std::vector<std::string>{"Int(1)", "Int(0)"}));
}

// The name comes from the title handed to Create, which also prefixes the creation errors.
TEST_F(ModulationManagerTest, TheBuilderMakesTheManagerFromItsElement)
{
    auto manager = MakeFull();
    EXPECT_EQ(manager->GetListenerName(), "mm");
    // Destroying a destination leaves the manager working.
    auto& title = Dest(1);
    // Sends just the notice; mComponents still owns the component. Afterwards, selecting source 2
    // must still bind destination 0 to its cell, 102.
    manager->OnDeleted(title);
    Select(*manager, 1, 1.0f);
    EXPECT_EQ(Dest(0).GetParamIdFromIdx(static_cast<size_t>(0)), 102);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
