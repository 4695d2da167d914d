/*
 * Builds small GUI descriptions whose actions section is the subject and checks the wiring that
 * results, or the exact error text. The fixture registers fake creators, each test passes an
 * actions string to Build, and the rig's builder calls those creators while it reads the string.
 * Results are observed by driving a component or signal and reading what arrives at the other end,
 * by asking the connector for the same pair again, or through what the fakes have recorded. Two
 * statics carry state between the tests and the fakes, and a global counts live recorders, so rigs
 * must be dropped before that count is reset.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Raised by the constructor of RecordingAction and lowered by its destructor, so it shows whether
// a failed build left recorders behind. It spans rigs: resetting it while an old rig still holds a
// recorder would make it go to -1 when that rig dies.
int gLiveActions = 0;

// An action with a slot "Record" (registered up front) and a signal "Fired".
class RecordingAction : public ISmartComponentListener, public Signals, public Slots
{
public:
    // The slot's lambda captures this and the signal is registered by address, so both stay valid
    // only while the object remains where it was constructed. mFired already exists here, since
    // members are initialised before the constructor body runs.
    explicit RecordingAction(const std::string& inTitle) : ISmartComponentListener(inTitle)
    {
        ++gLiveActions;
        RegisterSlot<void(const std::string&)>(
            "Record", [this](const std::string& inText) { mReceived.push_back(inText); });
        RegisterSignal("Fired", &mFired);
    }
    ~RecordingAction() override { --gLiveActions; }
    std::vector<std::string> mReceived;
    Signal<void(const std::string&)> mFired;
};

std::unique_ptr<ISmartComponentListener> MakeRecorder(ActionRequest& ioRequest)
{
    return std::make_unique<RecordingAction>(ioRequest.mTitle);
}

// Records what the tab setup does.
class FakeTabs : public ISmartComponentListener, public ITabbedGroup
{
public:
    using ISmartComponentListener::ISmartComponentListener;
    // Control and components are appended together, so index i of mControls and of mPages means
    // the same page; a page without a control stores nullptr to keep them in step. The
    // off-component is replaced only by a non-null one, so a later page without it leaves the
    // earlier one in place.
    void AddPage(SmartComponent* inControl, const std::vector<SmartComponent*>& inComponents,
                 SmartComponent* inOff) override
    {
        mControls.push_back(inControl);
        mPages.push_back(inComponents);
        if (inOff != nullptr)
            mOff = inOff;
    }
    size_t GetPageCount() const override { return mPages.size(); }
    // An index past the last page throws std::out_of_range. The reference points into mPages and
    // may dangle after a further AddPage, because the vector can reallocate.
    const std::vector<SmartComponent*>& GetPageComponents(size_t inPage) const override
    {
        return mPages.at(inPage);
    }
    SmartComponent* GetOffComponent() const override { return mOff; }
    void SwitchSinglePage(bool inOn) override { mSingle.push_back(inOn); }
    // Selecting the default while building must not notify. A call that does is reported as a
    // failure, but its index is still recorded, so the later comparison of mSelected stays
    // meaningful.
    void SelectPage(int32_t inIndex, bool inNotify) override
    {
        EXPECT_FALSE(inNotify);
        mSelected.push_back(inIndex);
    }
    bool IsSetActiveOnShow() const override { return sActiveOnShow; }
    void UpdateFromParam() override { ++mParamUpdates; }

    // Static because the group is created inside the build, which leaves a test no object to
    // configure beforehand. The value stays set for later builds, so a test sets it before the
    // build that depends on it.
    static inline bool sActiveOnShow = true;
    // Non-owning pointer to the group made last. The unique_ptr that MakeTabs returns carries the
    // ownership, so this one dangles once that group is destroyed, for example when the fixture's
    // rig is replaced.
    static inline FakeTabs* sLast = nullptr;
    std::vector<SmartComponent*> mControls;
    std::vector<std::vector<SmartComponent*>> mPages;
    SmartComponent* mOff = nullptr;
    std::vector<bool> mSingle;
    std::vector<int32_t> mSelected;
    int mParamUpdates = 0;
};

std::unique_ptr<ISmartComponentListener> MakeTabs(ActionRequest& ioRequest)
{
    auto tabs = std::make_unique<FakeTabs>(ioRequest.mTitle);
    FakeTabs::sLast = tabs.get();
    return tabs;
}

// Forwards the index it receives to its output as the text "step <n>".
class FakeConverter : public ISmartComponentListener, public IDiscreteConverter, public Slots
{
public:
    explicit FakeConverter(const std::string& inTitle) : ISmartComponentListener(inTitle)
    {
        // An index of 33 leaves as the text "step 33". The differing argument types, int in and
        // string out, are what the connection failures further down rely on.
        RegisterSlot<void(int)>("In", [this](int inIndex) { mOut("step " + std::to_string(inIndex)); });
    }
    // The converter itself is the destination here. The result of Connect is passed on, so an
    // input signal that does not suit an int slot is reported to the builder as false.
    bool ConnectInput(Signals& ioSource, const std::string& inSignal) override
    {
        return SignalConnector(ioSource, *this).Connect(inSignal, "In");
    }
    // The source is mOutput, not this: the converter derives from Slots only, so its outgoing
    // signal is registered in a separate Signals object.
    bool ConnectOutput(Slots& ioDestination, const std::string& inSlot) override
    {
        return SignalConnector(mOutput, ioDestination).Connect("Out", inSlot);
    }

private:
    struct Output : Signals
    {
        explicit Output(Signal<void(const std::string&)>& inSignal) { RegisterSignal("Out", &inSignal); }
    };
    // Declared before mOutput, which registers its address: it is constructed first and destroyed
    // last, so the registered pointer never outlives the signal.
    Signal<void(const std::string&)> mOut;
    Output mOutput{mOut};
};

std::unique_ptr<ISmartComponentListener> MakeConverter(ActionRequest& ioRequest)
{
    return std::make_unique<FakeConverter>(ioRequest.mTitle);
}

class ActionsTest : public ::testing::Test
{
protected:
    // The mTables member is constructed with the fixture, before SetUp runs, so these
    // registrations go into the tables it has prepared. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override
    {
        ASSERT_TRUE(RegisterActionCreator("data_dispatcher", &MakeRecorder));
        ASSERT_TRUE(RegisterActionCreator("tabbed_group", &MakeTabs));
        // This name shares its rule with discrete_signal_converter, so the one registration also
        // serves the elements of that name used below.
        ASSERT_TRUE(RegisterActionCreator("discrete_constant_converter", &MakeConverter));
        gLiveActions = 0;
    }
    // Builds the components a, b, c, Knob1, MyKnobA, knob and the given actions.
    bool Build(const std::string& inActions, int32_t inSlot = 0)
    {
        // The new rig is constructed before the assignment destroys the old one, and the old one
        // is gone before BuildText makes any action. Component and action pointers taken from an
        // earlier build are invalid from here on.
        mRig = std::make_unique<UIBuilderRig>(inSlot);
        std::string boxes;
        // The last three names serve the broadcast test: "Knob1" and "MyKnobA" contain "Knob",
        // while "knob" differs in case.
        for (const char* name : {"a", "b", "c", "Knob1", "MyKnobA", "knob"})
            boxes += Box(name);
        return mRig->BuildText(Description(Components(boxes) + "<actions>" + inActions + "</actions>"));
    }
    // Dereferences the result of Find unchecked, so it may be used only for names that the current
    // build has made.
    SmartComponent& C(const std::string& inName) { return *mRig->Find(inName); }
    // The fakes above stand in for the actions of their names; what the builder's own tables
    // hold is checked as a process has them before any subsystem registers.
    const ScopedCreatorTables mTables{ScopedCreatorTables::kBuiltInOnly};
    // Whether the signal of inFrom already reaches the slot of inTo (the connector refuses a
    // second connection of the same pair).
    bool Connected(const std::string& inFrom, const std::string& inTo)
    {
        // The check has a side effect: when the pair was not connected, this call connects it. A
        // false answer therefore turns into true if the same pair is asked again in the same
        // build, so ask once per pair and read texts before asking.
        return !SignalConnector(C(inFrom), C(inTo)).Connect("TextChanged", "SetText");
    }
    // Declared after mTables and therefore destroyed before it, so the tables are still there
    // while the rig's components and actions go away.
    std::unique_ptr<UIBuilderRig> mRig;
};

TEST_F(ActionsTest, ConnectReachesComponentsAndTheActionsDeclaredBefore)
{
    const std::string toAction =
        "<connect signal=\"TextChanged\" src=\"a\" slot=\"Record\" dest=\"Rec\"/>";
    ASSERT_TRUE(Build("<data_dispatcher title=\"Rec\"/>"
                      "<connect signal=\"TextChanged\" src=\"a\" slot=\"SetText\" dest=\"b\"/>" +
                      toAction))
        << mRig->mBuilder->GetLastError();
    // Setting the text of a emits TextChanged, which must reach both b and the recorder; c has no
    // connection and stays empty.
    C("a").SetText("x");
    EXPECT_EQ(C("b").GetText(), "x");
    EXPECT_EQ(C("c").GetText(), "");
    auto* recorder = dynamic_cast<RecordingAction*>(mRig->mBuilder->FindActionByName("Rec"));
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->mReceived, std::vector<std::string>{"x"});
    // The same two elements in reverse order. Names are resolved when the connect is read, so an
    // action declared after it does not exist yet and the build fails.
    EXPECT_FALSE(Build(toAction + "<data_dispatcher title=\"Rec\"/>"));
    EXPECT_EQ(mRig->ErrorMessage(),
              "[XML] Error on parse file test_gui.xml : 'Rec' not found in components and actions.");
}

TEST_F(ActionsTest, BroadcastsFollowDocumentOrderAndNameTheFailingComponent)
{
    // Components whose names contain the text are reached, and so are the actions whose titles
    // contain it and that have the slot already.
    ASSERT_TRUE(Build("<data_dispatcher title=\"SinkKnob\"/>"
                      "<data_dispatcher title=\"Other\"/>"
                      "<connect signal=\"TextChanged\" src=\"a\" slot=\"SetText\" dest=\"Knob\" "
                      "subname=\"1\"/>"
                      "<connect signal=\"Fired\" src=\"Other\" slot=\"Record\" dest=\"Sink\" "
                      "subname=\"1\"/>"))
        << mRig->mBuilder->GetLastError();
    // The text "Knob" selects by containment and with case: Knob1 and MyKnobA match, knob does
    // not. SinkKnob matches as well but has no SetText slot, and that must not fail the build.
    EXPECT_TRUE(Connected("a", "Knob1"));
    EXPECT_TRUE(Connected("a", "MyKnobA"));
    EXPECT_FALSE(Connected("a", "knob"));
    auto* other = dynamic_cast<RecordingAction*>(mRig->mBuilder->FindActionByName("Other"));
    auto* sink = dynamic_cast<RecordingAction*>(mRig->mBuilder->FindActionByName("SinkKnob"));
    ASSERT_NE(other, nullptr);
    // Fires the member signal directly. Only SinkKnob has "Sink" in its title, so Other, although
    // it has a Record slot too, receives nothing.
    other->mFired("hi");
    EXPECT_EQ(sink->mReceived, std::vector<std::string>{"hi"});
    EXPECT_TRUE(other->mReceived.empty());

    // "*" to a slot that components do not have fails on the first in document order.
    EXPECT_FALSE(Build("<connect signal=\"TextChanged\" src=\"a\" slot=\"NoSuchSlot\" dest=\"*\"/>"));
    // The message names "View Component" and not a, which pins down the component that is tried
    // first.
    EXPECT_EQ(mRig->ErrorMessage(),
              "[XML] Error on parse file test_gui.xml : Cannot connect signal TextChanged from "
              "component  (a) to slot NoSuchSlot for component (View Component)");
}

TEST_F(ActionsTest, MultiConnectPairsAndErrors)
{
    // Two sources and two destinations give four pairs; self_connection="false" drops a to a,
    // which leaves a to c, b to a and b to c.
    ASSERT_TRUE(Build("<multi_connect signal=\"TextChanged\" slot=\"SetText\" "
                      "self_connection=\"false\"><src name=\"a\"/><src name=\"b\"/>"
                      "<dest name=\"a\"/><dest name=\"c\"/></multi_connect>"))
        << mRig->mBuilder->GetLastError();
    EXPECT_TRUE(Connected("a", "c"));
    EXPECT_TRUE(Connected("b", "a"));
    EXPECT_TRUE(Connected("b", "c"));
    EXPECT_FALSE(Connected("a", "a"));
    // Without the self_connection attribute a component that is both source and destination is
    // connected to itself.
    ASSERT_TRUE(Build("<multi_connect signal=\"TextChanged\" slot=\"SetText\">"
                      "<src name=\"a\"/><dest name=\"a\"/></multi_connect>"));
    EXPECT_TRUE(Connected("a", "a"));

    // mError is only the tail of the message; the loop puts the common parse prefix in front. The
    // cases cover bad child nodes, an empty side, unknown names, half-given attribute pairs and a
    // slot that does not exist.
    const struct
    {
        std::string mActions, mError;
    } failures[] = {
        {"<multi_connect signal=\"TextChanged\" slot=\"SetText\"><src name=\"a\"/><dest/>"
         "</multi_connect>",
         "[multi_connect] Unknown node dest, or missing name attribute"},
        {"<multi_connect signal=\"TextChanged\" slot=\"SetText\"><src name=\"a\"/><to name=\"b\"/>"
         "</multi_connect>",
         "[multi_connect] Unknown node to, or missing name attribute"},
        {"<multi_connect signal=\"TextChanged\" slot=\"SetText\"><src name=\"a\"/></multi_connect>",
         "[multi_connect] Missing sources or destinations"},
        {"<multi_connect signal=\"TextChanged\" slot=\"SetText\"><src name=\"zz\"/>"
         "<dest name=\"a\"/></multi_connect>",
         "[multi_connect] Connector src (zz) not found on component or listener"},
        {"<connect signal=\"TextChanged\" slot=\"SetText\" dest=\"a\"/>",
         "connect: can't have attribute signal without attribute src."},
        {"<connect src=\"a\" slot=\"SetText\" dest=\"b\"/>",
         "connect: can't have attribute src without attribute signal."},
        {"<connect signal=\"TextChanged\" src=\"zz\" slot=\"SetText\" dest=\"b\"/>",
         "'zz' not found in components and actions."},
        {"<connect signal=\"TextChanged\" src=\"a\" slot=\"SetText\" dest=\"zz\"/>",
         "'zz' not found in components and actions."},
        {"<connect signal=\"TextChanged\" src=\"a\" slot=\"NoSuchSlot\" dest=\"b\"/>",
         "Cannot connect signal TextChanged from component  (a) to slot NoSuchSlot for component "
         "(b)"},
    };
    for (const auto& f : failures)
    {
        EXPECT_FALSE(Build(f.mActions)) << f.mActions;
        EXPECT_EQ(mRig->ErrorMessage(), "[XML] Error on parse file test_gui.xml : " + f.mError);
    }
}

TEST_F(ActionsTest, DiscreteConvertersAreWiredToTheirSourceAndDestination)
{
    ASSERT_TRUE(Build("<discrete_signal_converter title=\"Conv\" signal=\"WidthChanged\" src=\"a\" "
                      "slot=\"SetText\" dest=\"b\"/>"))
        << mRig->mBuilder->GetLastError();
    // A width of 33 travels from a through WidthChanged into the converter's In slot and comes out
    // as text in the SetText slot of b, so both connections are proven by one value.
    C("a").setSize(33, 10);
    EXPECT_EQ(C("b").GetText(), "step 33");
    EXPECT_NE(mRig->mBuilder->FindActionByName("Conv"), nullptr);

    // The first case offers a text signal to the int input, the second sends the text output to
    // SetWidth. A half-given dest or slot is refused by attribute name, and the last element has
    // no creator registered by the fixture.
    const struct
    {
        std::string mActions, mError;
    } failures[] = {
        {"<discrete_signal_converter title=\"Conv\" signal=\"TextChanged\" src=\"a\"/>",
         "Cannot connect signal TextChanged from component (a) to discrete converter (Conv)"},
        {"<discrete_signal_converter title=\"Conv\" slot=\"SetWidth\" dest=\"b\"/>",
         "Cannot connect discrete converter (Conv) to slot SetWidth for component (b)"},
        {"<discrete_signal_converter title=\"Conv\" dest=\"b\"/>",
         "discrete_signal_converter: can't have attribute dest without attribute slot."},
        {"<discrete_signal_converter title=\"Conv\" slot=\"SetText\"/>",
         "discrete_signal_converter: can't have attribute slot without attribute dest."},
        {"<discrete_param_converter title=\"Conv\"/>",
         "Actions - Node not existing discrete_param_converter title = Conv"},
    };
    for (const auto& f : failures)
    {
        EXPECT_FALSE(Build(f.mActions)) << f.mActions;
        EXPECT_EQ(mRig->ErrorMessage(), "[XML] Error on parse file test_gui.xml : " + f.mError);
    }
}

TEST_F(ActionsTest, SecondaryEditorsSkipPlaceholderSources)
{
    // Slot 2: a connect from "Tutorial" does nothing; the placeholder source of a
    // multi_connect is passed over and the other sources connect.
    ASSERT_TRUE(Build("<connect signal=\"TextChanged\" src=\"Tutorial\" slot=\"SetText\" "
                      "dest=\"a\"/><multi_connect signal=\"TextChanged\" slot=\"SetText\">"
                      "<src name=\"ProjectSavePopup\"/><src name=\"b\"/><dest name=\"c\"/>"
                      "</multi_connect>",
                      2))
        << mRig->mBuilder->GetLastError();
    // The placeholder source comes first in the multi_connect, so this shows that passing it over
    // does not end the processing of the sources after it.
    EXPECT_TRUE(Connected("b", "c"));
    // In slot 0 the same connect fails, so the leniency belongs to the secondary slots and a
    // missing source is still an error in the first one.
    EXPECT_FALSE(Build("<connect signal=\"TextChanged\" src=\"Tutorial\" slot=\"SetText\" "
                       "dest=\"a\"/>",
                       0));
}

TEST_F(ActionsTest, ActionTitlesAreUniqueAndRefusedActionsAreDestroyed)
{
    ASSERT_TRUE(Build("<data_dispatcher title=\"D\"/><tuto_action title=\"T\"/>"))
        << mRig->mBuilder->GetLastError();
    // The fixture registers no creator for tuto_action, yet the description is accepted. The count
    // covers the recorder D alone.
    EXPECT_EQ(gLiveActions, 1);
    const struct
    {
        std::string mActions, mError;
        // Recorders still alive after the failed build, while the rig exists. For the duplicate
        // title it is 1: the first D stays with the builder and the second is not kept.
        int mLive;
    } failures[] = {
        {"<data_dispatcher title=\"D\"/><data_dispatcher title=\"D\"/>",
         "ComponentListener D already found.", 1},
        {"<data_dispatcher title=\"a\"/>", "Name already used for component a.", 0},
        {"<signal_dispatcher title=\"S\"/>", "Actions - Node not existing signal_dispatcher title = S",
         0},
        {"<nosuchaction title=\"N\"/>", "Actions - Node not existing nosuchaction title = N", 0},
        {"<data_dispatcher/>", "Attribute (title) required not defined", 0},
    };
    for (const auto& f : failures)
    {
        // Drop the old rig before zeroing the counter; its recorders lower the count as they are
        // destroyed, and in the other order it would start below zero.
        mRig.reset();
        gLiveActions = 0;
        EXPECT_FALSE(Build(f.mActions)) << f.mActions;
        EXPECT_EQ(mRig->ErrorMessage(), "[XML] Error on parse file test_gui.xml : " + f.mError);
        EXPECT_EQ(gLiveActions, f.mLive) << f.mActions;
    }
    // Destroying the rig must also release the actions it had accepted.
    mRig.reset();
    EXPECT_EQ(gLiveActions, 0);
}

TEST_F(ActionsTest, TabSetupAddsPagesAndSelectsTheDefault)
{
    // Sets the static before the build that reads it, and clears sLast so that a build which makes
    // no group returns nullptr instead of a pointer to a destroyed one. The returned group lives
    // until the next build. EXPECT is used since ASSERT macros cannot return from a function with
    // a result.
    const auto tabs = [&](const std::string& inChildren, bool inActiveOnShow)
    {
        FakeTabs::sActiveOnShow = inActiveOnShow;
        FakeTabs::sLast = nullptr;
        EXPECT_TRUE(Build("<tabbed_group title=\"Tabs\">" + inChildren + "</tabbed_group>"))
            << mRig->mBuilder->GetLastError();
        return FakeTabs::sLast;
    };
    FakeTabs* group = tabs("<controller component=\"a,b\" component=\"c\"/>"
                           "<controller component=\"Knob1\" component_off=\"knob\"/>",
                           true);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->mPages.size(), 2u);
    // Both component attributes of the first controller count, and the comma list is split: "a,b"
    // and then "c" make one page of three in that order.
    EXPECT_EQ(group->mPages[0], (std::vector<SmartComponent*>{&C("a"), &C("b"), &C("c")}));
    EXPECT_EQ(group->mOff, &C("knob"));
    EXPECT_EQ(group->mControls, (std::vector<SmartComponent*>{nullptr, nullptr}));
    // Without a default element no page is selected by the setup.
    EXPECT_TRUE(group->mSelected.empty());

    // mSelected holds the indexes passed to SelectPage in call order, so {0, 2} means that page 0
    // was selected and then page 2. When mActiveOnShow is false the default selects nothing, and
    // an empty default element asks for index -1. With a single page SelectPage is not called;
    // SwitchSinglePage takes its place and is recorded in mSingle.
    const struct
    {
        std::string mChildren;
        bool mActiveOnShow;
        std::vector<int32_t> mSelected;
        std::vector<bool> mSingle;
    } cases[] = {
        // The last page holding the default widget stays selected.
        {"<controller component=\"a\"/><controller component=\"b\"/><controller component=\"c,a\"/>"
         "<default component=\"a\"/>",
         true, {0, 2}, {}},
        {"<controller component=\"a\"/><controller component=\"b\"/><default component=\"a\"/>",
         false, {}, {}},
        // "component" wins over "idx".
        {"<controller component=\"a\"/><controller component=\"b\"/>"
         "<default component=\"b\" idx=\"0\"/>",
         true, {1}, {}},
        {"<controller component=\"a\"/><controller component=\"b\"/><default idx=\"1\"/>", true,
         {1}, {}},
        {"<controller component=\"a\"/><controller component=\"b\"/><default idx=\"1\"/>", false,
         {}, {}},
        {"<controller component=\"a\"/><controller component=\"b\"/><default/>", true, {-1}, {}},
        // One page: on, unless the default is the off-component.
        {"<controller component=\"a\" component_off=\"b\"/><default component=\"b\"/>", true, {},
         {false}},
        {"<controller component=\"a\" component_off=\"b\"/><default component=\"a\"/>", true, {},
         {true}},
    };
    for (const auto& c : cases)
    {
        FakeTabs* g = tabs(c.mChildren, c.mActiveOnShow);
        ASSERT_NE(g, nullptr) << c.mChildren;
        EXPECT_EQ(g->mSelected, c.mSelected) << c.mChildren;
        EXPECT_EQ(g->mSingle, c.mSingle) << c.mChildren;
    }

    // Strict builds bring groups up to date with their parameter.
    EXPECT_EQ(FakeTabs::sLast->mParamUpdates, 0);
    // Done without Build, because the flag has to be set between the construction of the rig and
    // the reading of the text.
    mRig = std::make_unique<UIBuilderRig>();
    mRig->mBuilder->SetFlags(UIBuilder::kFlagStrictParams);
    ASSERT_TRUE(mRig->BuildText(Description(Components(Box("a")) +
                                            "<actions><tabbed_group title=\"Tabs\"><controller "
                                            "component=\"a\"/></tabbed_group></actions>")));
    EXPECT_EQ(FakeTabs::sLast->mParamUpdates, 1);

    // A control that cannot switch pages, and an unknown page component.
    FakeTabs::sActiveOnShow = true;
    // Component a exists but is a plain box, so this fails on its type and not on its name.
    EXPECT_FALSE(Build("<tabbed_group title=\"Tabs\"><controller control=\"a\" component=\"b\"/>"
                       "</tabbed_group>"));
    EXPECT_EQ(mRig->ErrorMessage(),
              "[XML] Error on parse file test_gui.xml : Controller (a) on group Tabs should be a "
              "ButtonBase object (button, ibutton)");
    // One unknown name in a comma list fails the whole build, even though a, listed before it,
    // exists.
    EXPECT_FALSE(Build("<tabbed_group title=\"Tabs\"><controller component=\"a,zz\"/>"
                       "</tabbed_group>"));
    EXPECT_EQ(mRig->ErrorMessage(),
              "[XML] Error on parse file test_gui.xml : Mandatory component zz not found.");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
