/*
 * Tests the popup that lists where a modulation source goes. Fake routing parameters hold the
 * amounts, SetOwner names the source through a fake owner, and a hand-driven clock runs out the
 * delay before the popup shows itself. The fixture supplies the row components, but a test must
 * call UpdateAfterChildrenLoading before showing the popup, and InitAfterAllGUILoaded too when a
 * source editor is linked. Shown routes are then followed to the rows, to the group and
 * destination signals and to the linked source editor. The last test covers the second layout,
 * where each destination chooses its sources in slots.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/src/widgets/modulation/DestinationEditor.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationDragDest.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeRoutingParameters.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
namespace T = ::Talvesk::Test;
using ActionTest::ErrorOf;

// A control bound to a single parameter id. As a row's amount it starts with 999, which the editor
// replaces by the id of the route's amount when it fills the row.
class Bar : public UI::SmartComponent, public UI::IViewControlled
{
public:
    Bar(const std::string& inName, UI::IParameterControllerGenerator* inGenerator, int32_t inId = 999)
        : SmartComponent(inName), IViewControlled(inGenerator, std::vector<int32_t>{inId}, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// The source button that opens the popup.
class SourceOwner : public IModulationEditor::OwnerComp
{
public:
    bool IsHovered() const override { return true; }
    int32_t GetIndex() const override { return mIndex; }
    // The popup's place is worked out from these numbers: 500 plus the offset 10 across, and 50 +
    // 20 = 70 down, directly below the owner.
    juce::Rectangle<int> GetBounds() const override { return {500, 50, 40, 20}; }
    juce::Component& GetComponent() override { return mComponent; }
    int32_t mIndex = 1;
    UI::SmartComponent mComponent{"source"};
};

// A destination that records what the linked source editor asks it to show.
class RecordingDest : public UI::SmartComponent, public ModulationDragDest
{
public:
    RecordingDest() : SmartComponent("rec"), ModulationDragDest(this, "se", 2) {}
    // A missing second id is recorded as -1, so that the text tells it apart from a real one.
    void ShowModulation(int32_t inAmount, std::optional<int32_t> inSecond, juce::Colour inColour, bool inBipolar) override
    {
        mCalls.push_back("show " + std::to_string(inAmount) + " " + std::to_string(inSecond.value_or(-1)) + " " +
                         inColour.toDisplayString(true).toStdString() + (inBipolar ? " bipolar" : ""));
    }
    void ClearModulation() override { mCalls.push_back("clear"); }
    std::vector<std::string> mCalls;
};

// Three sources, four destinations; amounts from 100 (cell 100 + source + 3 x destination).
class DestinationEditorTest : public ::testing::Test
{
protected:
    // The context has to know the parameters before a test creates an editor, since Create gets
    // its controllers through mShared. The parent's width of 600 is the space the popup is later
    // kept inside.
    DestinationEditorTest()
    {
        mContext.mShared.mControllerGenerator = &mParams;
        mParent.setBounds(0, 0, 600, 400);
    }
    // Detaches what is still in the parent; removeAllChildren does not delete the components.
    ~DestinationEditorTest() override { mParent.removeAllChildren(); }

    // Creates the editor named dp and gives it inRows rows. The component names matter: the editor
    // finds a row's container, text and amount by names that begin with its own. Without
    // inWithAmount the rows lack their amount, for the error case. The editor is left hidden in
    // mParent, so that a later isVisible() can be put down to the popup itself.
    std::unique_ptr<DestinationEditorWithMatrix> Make(const std::string& inAttributes, int inRows = 2,
                                                     bool inWithAmount = true)
    {
        auto editor = DestinationEditorWithMatrix::Create(
            mContext.Node("<destination-editor-with-matrix nb-src='3' nb-dest='4' " + inAttributes +
                          "><multiple_params title='first-amount' param='P100'/>"
                          "<content><dest-group name='Filter' dests='0,1'/>"
                          "<dest-group name='Mix' dest-from='2' dest-to='3' parent='0'/></content>"
                          "</destination-editor-with-matrix>"),
            "dp", mContext.mShared, mClock);
        for (int a = 1; a <= inRows; ++a)
        {
            const std::string prefix = "dp Dest " + std::to_string(a) + " ";
            auto* container = new UI::SmartComponent(prefix + "Container");
            editor->addChildComponent(container);
            editor->AddChild(container);
            auto* text = new UI::SmartComponent(prefix + "Text");
            container->addAndMakeVisible(text);
            container->AddChild(text);
            if (inWithAmount)
            {
                auto* bar = new Bar(prefix + "Amount", &mParams);
                container->addAndMakeVisible(bar);
                container->AddChild(bar);
            }
        }
        // The width of 150 decides how far right the popup can stand: 600 - 150 = 450.
        editor->setSize(150, 100);
        mParent.addChildComponent(*editor);
        return editor;
    }
    static std::string Names() { return "dest-names='Cutoff,Reso,Pan,Level' offset-x-from-source='10'"; }

    // Declared first, so JUCE outlives the components and parameters below.
    juce::ScopedJuceInitialiser_GUI mGui;
    T::ManualClock mClock;
    T::FakeRoutingParameters mParams;
    ActionTest::Context mContext;
    UI::SmartComponent mParent{"parent"};
    SourceOwner mOwner;
};

TEST_F(DestinationEditorTest, CreationAndLoadingErrors)
{
    // A list of the wrong length is refused at creation. A missing list passes creation and fails
    // when the children have been loaded, with 0 names against 4.
    EXPECT_EQ(ErrorOf([&] { Make("dest-names='a,b'"); }),
              "[DestinationEditorBase] dest-names: Must declare 4 destination names. Only 2 destination names are "
              "declared");
    EXPECT_EQ(ErrorOf([&] { Make("")->UpdateAfterChildrenLoading(); }),
              "[DestinationEditorBase] wrong number of destination names defined 0 (param) vs 4 (gui attribute)");
    EXPECT_EQ(ErrorOf([&] { Make(Names(), 1, false)->UpdateAfterChildrenLoading(); }),
              "[DestinationEditorBase] must define a Text component and an Amount Slider");
    EXPECT_EQ(ErrorOf([&] {
                  DestinationEditorWithMatrix::Create(mContext.Node("<destination-editor-with-matrix nb-dest='4'>"
                                                                    "<multiple_params title='first-amount' param='P100'/>"
                                                                    "</destination-editor-with-matrix>"),
                                                      "dp", mContext.mShared, mClock);
              }),
              "Attribute (nb-src) required not defined");
}

TEST_F(DestinationEditorTest, RowsShowTheFirstRoutesUnderTheSource)
{
    auto editor = Make(Names());
    editor->UpdateAfterChildrenLoading();
    ActionTest::Receiver& groups = mContext.AddReceiver("groups");
    ActionTest::Receiver& dests = mContext.AddReceiver("dests");
    // Connected before SetOwner, so that the signals sent on showing are caught.
    ASSERT_TRUE(UI::SignalConnector(*editor, groups).Connect("GrouptIsEdited", "IntInt"));
    ASSERT_TRUE(UI::SignalConnector(*editor, dests).Connect("DestIsEdited", "IntInt"));
    // Source 1 goes to destinations 0, 2 and 3; two rows show the first two.
    for (int32_t dest : {0, 2, 3})
        mParams.mValues[100 + 1 + 3 * dest] = 0.9f;
    editor->SetOwner(mOwner);
    // The popup appears 50 ms after SetOwner: still hidden at 49, shown at 50.
    mClock.Step(49.0);
    EXPECT_FALSE(editor->isVisible());
    mClock.Step(1.0);
    ASSERT_TRUE(editor->isVisible());
    ASSERT_EQ(editor->GetDisplayedRoutes().size(), 2u);
    EXPECT_EQ(editor->GetRows()[0].mText->GetText(), "Cutoff");
    EXPECT_EQ(editor->GetRows()[1].mText->GetText(), "Pan");
    // The second row's amount is now bound to cell 100 + 1 + 3 * 2 = 107.
    EXPECT_EQ(dynamic_cast<UI::IViewControlled&>(*editor->GetRows()[1].mAmount).GetParamIdFromIdx(static_cast<size_t>(0)),
              107);
    // Under the owner, kept inside the parent on the right (510 would pass 600 - 150).
    EXPECT_EQ(editor->getPosition(), juce::Point<int>(450, 70));
    // The first number is 1 for on and 0 for off, the second is the destination. Destination 3 has
    // a route but no row, and so it is not announced.
    EXPECT_EQ(dests.Take(), (std::vector<std::string>{"IntInt(1,0)", "IntInt(1,2)"}));
    // Destination 2 is in "Mix" (1) and, through its parent, in "Filter" (0).
    EXPECT_EQ(groups.Take(), (std::vector<std::string>{"IntInt(1,0)", "IntInt(1,0)", "IntInt(1,1)"}));

    // Hovering a row's amount clears every group, then marks that destination's groups.
    editor->OnMouseEnter(*editor->GetRows()[1].mAmount, juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &mParent, &mParent,
        juce::Time(), {}, juce::Time(), 1, false));
    // The row is found from the component handed over with the event, as the event itself names
    // mParent.
    EXPECT_EQ(groups.Take(), (std::vector<std::string>{"IntInt(0,0)", "IntInt(0,1)", "IntInt(1,0)", "IntInt(1,1)"}));

    editor->Hide();
    // Hiding switches off all four destinations, including 1 and 3, which had not been switched
    // on.
    EXPECT_EQ(dests.Take(), (std::vector<std::string>{"IntInt(0,0)", "IntInt(0,1)", "IntInt(0,2)", "IntInt(0,3)"}));

    // A source without routes hides the popup.
    mOwner.mIndex = 0;
    editor->SetOwner(mOwner);
    mClock.Step(50.0);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(DestinationEditorTest, ASourceOutsideTheMatrixReadsNoCell)
{
    T::LogCapture log("param error\n");
    auto editor = Make(Names());
    editor->UpdateAfterChildrenLoading();
    mParams.TakeWrites();
    // There are just three sources. The cell of source 5 for destination 0 would be 105, which is
    // really source 2's amount for destination 1, so the index has to be checked before it is
    // turned into a cell. Each of the four destinations logs one error.
    EXPECT_TRUE(editor->GetRoutes(5).empty());
    EXPECT_EQ(log.Matching("ModulationMatrixParamController: out of range src index.").size(), 4u);
}

TEST_F(DestinationEditorTest, ShownRoutesAppearOnTheDestinationsOfTheLinkedSourceEditor)
{
    auto sources = SourceEditorWithMatrix::Create(
        mContext.Node("<source-editor-with-matrix nb-src='3' nb-dest='4' src-colors='FFFF0000,FF00FF00,FF0000FF' "
                      "src-bipolar='1'><multiple_params title='first-amount' param='P100'/></source-editor-with-matrix>"),
        "se", mContext.mShared, mClock);
    RecordingDest recording;
    // Just destination 2 is registered, so the route to destination 0 leaves no entry in mCalls.
    sources->RegisterDestination(2, recording);
    // The entry has to be in place before InitAfterAllGUILoaded gets mShared, as the popup looks
    // its source editor up by name. It is a bare pointer, so sources must live as long as the
    // popup uses it.
    mContext.mShared.mComponents["se"] = sources.get();
    auto editor = Make(Names() + " source-editor-name='se'");
    editor->UpdateAfterChildrenLoading();
    editor->InitAfterAllGUILoaded(mContext.mShared);
    for (int32_t dest : {0, 2})
        mParams.mValues[100 + 1 + 3 * dest] = 0.9f;
    editor->SetOwner(mOwner);
    mClock.Step(50.0);
    ASSERT_TRUE(editor->isVisible());
    // Source 1's route to destination 2, in source 1's colour, bipolar.
    EXPECT_EQ(recording.mCalls, (std::vector<std::string>{"show 107 107 FF00FF00 bipolar"}));
    editor->Hide();
    EXPECT_EQ(recording.mCalls.back(), "clear");
}

// A scrolled area inside the popup, counting its layouts.
class CountingZoomable : public Widgets::ZoomableComponent
{
public:
    using ZoomableComponent::ZoomableComponent;
    void LayoutChildren() override
    {
        ++mLayouts;
        ZoomableComponent::LayoutChildren();
    }
    int mLayouts = 0;
};

TEST_F(DestinationEditorTest, ARowsSidechainAmountShowsWhileASourceIsChosenInThatSourcesColour)
{
    auto sources = SourceEditorWithMatrix::Create(
        mContext.Node("<source-editor-with-matrix nb-src='3' nb-dest='4' src-colors='FFFF0000,FF00FF00,FF0000FF'>"
                      "<multiple_params title='first-amount' param='P100'/></source-editor-with-matrix>"),
        "se", mContext.mShared, mClock);
    mContext.mShared.mComponents["se"] = sources.get();
    auto editor = Make(Names() + " source-editor-name='se'", 1);
    UI::SmartComponent* container = editor->GetChild("dp Dest 1 Container", true);
    ASSERT_NE(container, nullptr);
    // The sidechain source chooses none or one of the three sources.
    mParams.MakeDiscrete(950, 4);
    // These parts are added after Make but before UpdateAfterChildrenLoading, which looks for a
    // row's parts by name and keeps pointers to them.
    UI::SmartComponent* parts[] = {new Bar("dp Dest 1 Sidechain Source", &mParams, 950),
                                   new Bar("dp Dest 1 Sidechain Amount", &mParams, 951),
                                   new UI::SmartComponent("dp Dest 1 Sidechain Amount Border")};
    for (UI::SmartComponent* part : parts)
    {
        container->addAndMakeVisible(part);
        container->AddChild(part);
    }
    auto* zoomable = new CountingZoomable("dp Scroll");
    editor->addAndMakeVisible(zoomable);
    editor->AddChild(zoomable);
    editor->UpdateAfterChildrenLoading();
    editor->InitAfterAllGUILoaded(mContext.mShared);
    const DestinationEditorBase::Row& row = editor->GetRows().at(0);
    ASSERT_EQ(row.mSidechainSource, parts[0]);
    ASSERT_EQ(row.mSidechainAmount, parts[1]);
    ASSERT_EQ(row.mSidechainBorder, parts[2]);
    // Source 1 needs at least one route, here to destination 0, as the popup does not show without
    // one.
    mParams.mValues[100 + 1] = 0.9f;
    struct Case
    {
        float mChoice;
        bool mShown;
        juce::uint32 mColour;
    };
    // Choice k of 4 is source k - 1; nothing chosen hides the amount and leaves the colour.
    const Case cases[] = {{0.5f, true, 0xFF00FF00u}, {0.0f, false, 0xFF00FF00u}, {1.0f, true, 0xFF0000FFu}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mChoice);
        // With four choices 0.5 is choice 2, source 1, and 1.0 is choice 3, source 2. The popup's
        // own source is 1 throughout, so the blue of the last case can come only from the
        // sidechain choice.
        mParams.mValues[950] = c.mChoice;
        const int layouts = zoomable->mLayouts;
        editor->SetOwner(mOwner);
        mClock.Step(50.0);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(parts[1]->isVisible(), c.mShown);
        EXPECT_EQ(parts[2]->isVisible(), c.mShown);
        // std::as_const picks the const getter, which reads the colour without asking for a
        // changeable object.
        EXPECT_EQ(std::as_const(*parts[1]).GetForeground().GetColour().getARGB(), c.mColour);
        EXPECT_EQ(std::as_const(*parts[2]).GetBorder().GetColour().getARGB(), c.mColour);
        EXPECT_GT(zoomable->mLayouts, layouts) << "the scrolled area is laid out again when shown";
        editor->Hide();
    }
    // A drag on the sidechain source shows the new choice at once.
    editor->SetOwner(mOwner);
    mClock.Step(50.0);
    // The clock is not stepped after this, so the red of choice 1, source 0, must come from the
    // drag itself.
    mParams.mValues[950] = 0.25f;
    editor->OnMouseDrag(*parts[0], T::MouseSynth(*parts[0]).Make({1.0f, 1.0f}, 0));
    EXPECT_EQ(std::as_const(*parts[1]).GetForeground().GetColour().getARGB(), 0xFFFF0000u);
}

TEST_F(DestinationEditorTest, AHiddenDestinationGetsNoRow)
{
    auto editor = Make(Names() + " allow-hiding-dests='1'");
    editor->UpdateAfterChildrenLoading();
    for (int32_t dest : {0, 2})
        mParams.mValues[100 + 1 + 3 * dest] = 0.9f;
    // The arguments are the destination and whether to hide it. 4 is one past the last
    // destination, and hiding it must change nothing.
    ActionTest::Call<void(int, int)>(*editor, "HideDest", 0, 1);
    ActionTest::Call<void(int, int)>(*editor, "HideDest", 4, 1);
    std::vector<DestRoute> routes = editor->GetRoutes(1);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].mName, "Pan");
    // Only the low byte counts: 256 shows it again.
    ActionTest::Call<void(int, int)>(*editor, "HideDest", 0, 256);
    EXPECT_EQ(editor->GetRoutes(1).size(), 2u);
    // Without the attribute there is no such slot.
    auto plain = Make(Names());
    EXPECT_FALSE(ActionTest::HasSlot(*plain, "HideDest"));
}

TEST_F(DestinationEditorTest, SlotLayoutListsTheAssignedSlotsOfTheSource)
{
    // A slot's source has four values: 0 for none and 1 to 3 for sources 0 to 2.
    for (int32_t id : {400, 401, 410, 411})
        mParams.MakeDiscrete(id, 4);
    // Each destination has two slots, numbered on from its first ids: slot 1 of destination 0 has
    // its source in 401 and its amount in 301.
    auto editor = DestinationEditorWithSlots::Create(
        mContext.Node("<destination-editor-with-slots nb-src='3' nb-dest='2' src-limit='2' dest-names='A,B'>"
                      "<multiple_params title='dest0-amount-first' param='P300'/>"
                      "<multiple_params title='dest0-src-first' param='P400'/>"
                      "<multiple_params title='dest1-amount-first' param='P310'/>"
                      "<multiple_params title='dest1-src-first' param='P410'/></destination-editor-with-slots>"),
        "ds", mContext.mShared, mClock);
    // Source 2 (value 3 of 4) in slot 1 of destination 0 and slot 0 of destination 1.
    mParams.mValues[401] = 1.0f;
    mParams.mValues[301] = 0.2f;
    mParams.mValues[410] = 1.0f;
    mParams.mValues[310] = 0.7f;
    // Source 0 in slot 1 of destination 1 with a neutral amount: not assigned.
    mParams.mValues[411] = 1.0f / 3.0f;
    const std::vector<DestRoute> routes = editor->GetRoutes(2);
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].mAmountId, 301);
    EXPECT_EQ(routes[0].mName, "A");
    EXPECT_EQ(routes[1].mAmountId, 310);
    EXPECT_EQ(routes[1].mDest, 1);
    // The element names no activation parameter, so the id is -1.
    EXPECT_EQ(routes[1].mActivationId, -1);
    EXPECT_TRUE(editor->GetRoutes(0).empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
