#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/modulation/ModulationDragDest.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationDragSource.h"
#include "jucetalvesklib/src/widgets/modulation/SidechainDropZone.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/DesktopWindows.h"
#include "testsupport/widgets/FakeRoutingParameters.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
namespace T = ::Talvesk::Test;
using ActionTest::ErrorOf;

TEST(SourceEditorLayoutTest, GridsOfOneToNineCellsFourPerRow)
{
    const struct
    {
        int32_t mCells, mSpace;
        juce::Rectangle<int> mPopup;
        std::vector<juce::Point<int>> mCellsAt;
    } cases[] = {
        {1, 0, {65, 104, 110, 110}, {{10, 10}}},
        {3, 0, {5, 104, 230, 110}, {{10, 10}, {70, 10}, {130, 10}}},
        {4, 0, {0, 104, 290, 110}, {{10, 10}, {70, 10}, {130, 10}, {190, 10}}},
        // The fifth cell centred in the second row, 1.5 pitches from the first column.
        {5, 0, {0, 104, 290, 170}, {{10, 10}, {70, 10}, {130, 10}, {190, 10}, {100, 70}}},
        {9, 0, {0, 104, 290, 230},
         {{10, 10}, {70, 10}, {130, 10}, {190, 10}, {10, 70}, {70, 70}, {130, 70}, {190, 70}, {100, 130}}},
        // Spaces between the cells and the margin: pitch 65, half a pitch 32.
        {5, 5, {0, 104, 315, 185}, {{15, 15}, {80, 15}, {145, 15}, {210, 15}, {113, 80}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCells);
        SourceEditorLayout::Input input;
        input.mCells = c.mCells;
        input.mPerRow = 4;
        input.mKnob = 60;
        input.mSpace = c.mSpace;
        input.mMargin = 10;
        input.mBgMargin = 15;
        input.mOwner = {100, 100, 40, 20};
        input.mParentWidth = 600;
        input.mParentHeight = 400;
        const SourceEditorLayout layout = SourceEditorLayout::Compute(input);
        EXPECT_EQ(layout.mPopup, c.mPopup);
        EXPECT_EQ(layout.mBackground, juce::Rectangle<int>(15, 15, c.mPopup.getWidth() - 30, c.mPopup.getHeight() - 30));
        EXPECT_EQ(layout.mCells, c.mCellsAt);
    }
}

TEST(SourceEditorLayoutTest, ThePopupStaysInsideItsParentAndFlipsAboveTheOwner)
{
    SourceEditorLayout::Input input;
    input.mCells = 9;
    input.mOwner = {580, 300, 40, 20};
    input.mParentWidth = 600;
    input.mParentHeight = 400;
    // 320 - 15 + 200 + 30 passes 400: above the owner, overlapping its top edge by one pixel.
    EXPECT_EQ(SourceEditorLayout::Compute(input).mPopup, juce::Rectangle<int>(310, 71, 290, 230));
    input.mParentHeight = 535;
    EXPECT_EQ(SourceEditorLayout::Compute(input).mPopup.getY(), 304);
    // A row holding a side-chain gets a strip of the side-chain knob's height under it.
    input.mCells = 5;
    input.mRowHasSidechain = {true, false};
    const SourceEditorLayout strips = SourceEditorLayout::Compute(input);
    EXPECT_EQ(strips.mBackground.getHeight(), 2 * 60 + 30 + 20);
    EXPECT_EQ(strips.mCells[4].y, 10 + 60 + 30);
}

// An amount knob: a component bound to one parameter.
class Knob : public UI::SmartComponent, public UI::IViewControlled
{
public:
    Knob(const std::string& inName, UI::IParameterControllerGenerator* inGenerator)
        : SmartComponent(inName), IViewControlled(inGenerator, std::vector<int32_t>{999}, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// A modulation source being dragged; the test says whether the pointer is over the popup.
class DraggedSource : public UI::SmartComponent, public IDragSource
{
public:
    explicit DraggedSource(uint8_t inIndex) : SmartComponent("drag"), mIndex(inIndex) {}
    void EndDrag() override {}
    uint8_t GetSourceIndex() const override { return mIndex; }
    bool IsDragPositionIn(const juce::Component& inComponent) const override
    {
        return mOverPopup || &inComponent == mOver;
    }
    uint8_t mIndex;
    bool mOverPopup = false;
    // The one component the pointer is over, when mOverPopup is not set.
    const juce::Component* mOver = nullptr;
};

// A hovered owner at a fixed place.
class SourceOwnerAt : public IModulationEditor::OwnerComp
{
public:
    SourceOwnerAt(juce::Rectangle<int> inBounds, int32_t inIndex) : mBounds(inBounds), mIndex(inIndex) {}
    bool IsHovered() const override { return true; }
    int32_t GetIndex() const override { return mIndex; }
    juce::Rectangle<int> GetBounds() const override { return mBounds; }
    juce::Component& GetComponent() override { return mComponent; }
    juce::Rectangle<int> mBounds;
    int32_t mIndex;
    UI::SmartComponent mComponent{"owner"};
};

// Four sources, two destinations; amounts from 100 (cell 100 + source + 4 x destination), on/off
// from 200. The popup's parent is 600 x 400 and holds destination 1 at (100, 100, 40, 20).
class SourceEditorTest : public ::testing::Test
{
protected:
    SourceEditorTest()
    {
        mContext.mShared.mControllerGenerator = &mParams;
        mParent.setBounds(0, 0, 600, 400);
    }
    ~SourceEditorTest() override { mParent.removeAllChildren(); }

    static std::string Counts() { return "nb-src='4' nb-dest='2' src-colors='FFFF0000,FF00FF00,FF0000FF,FFFFFF00'"; }
    template <class T> std::unique_ptr<T> Build(std::unique_ptr<T> ioEditor, int32_t inKnobs = 4, bool inSidechains = false)
    {
        const std::string name = ioEditor->getName().toStdString();
        // The popup owns its recorded children.
        auto* background = new UI::SmartComponent(name + " Background");
        ioEditor->addAndMakeVisible(background);
        ioEditor->AddChild(background);
        for (int32_t j = 1; j <= inKnobs; ++j)
        {
            auto* knob = new Knob(name + " Amount " + std::to_string(j), &mParams);
            background->addChildComponent(knob);
            background->AddChild(knob);
            if (!inSidechains)
                continue;
            auto* sidechain = new Knob(name + " Sidechain " + std::to_string(j), &mParams);
            background->addChildComponent(sidechain);
            background->AddChild(sidechain);
        }
        ioEditor->UpdateAfterChildrenLoading();
        mParent.addChildComponent(*ioEditor);
        mDest = std::make_unique<ModulationDragDestComponent>("dest", name, 1);
        mParent.addAndMakeVisible(*mDest);
        mDest->setBounds(100, 100, 40, 20);
        mContext.mShared.mComponents[name] = ioEditor.get();
        mDest->InitSourceEditorRef(mContext.mShared);
        return ioEditor;
    }
    std::unique_ptr<SourceEditorWithMatrix> Matrix(const std::string& inMore = "")
    {
        return Build(SourceEditorWithMatrix::Create(
            mContext.Node("<source-editor-with-matrix " + Counts() + " " + inMore +
                          "><multiple_params title='first-amount' param='P100'/>"
                          "<multiple_params title='first-activated' param='P200'/></source-editor-with-matrix>"),
            "popup", mContext.mShared, mClock));
    }
    // Side-chain source choices from 500 (five values: none and the four sources), their amounts
    // from 600, their on/off from 700; a side-chain knob under every amount knob.
    std::unique_ptr<SourceEditorWithMatrix> MatrixWithSidechains(const std::string& inMore = "")
    {
        for (int32_t id = 500; id < 508; ++id)
            mParams.MakeDiscrete(id, 5);
        return Build(SourceEditorWithMatrix::Create(
                         mContext.Node("<source-editor-with-matrix " + Counts() + " " + inMore +
                                       "><multiple_params title='first-amount' param='P100'/>"
                                       "<multiple_params title='first-sidechain' param='P500'/>"
                                       "<multiple_params title='first-sidechain-amount' param='P600'/>"
                                       "<multiple_params title='first-sidechain-activated' param='P700'/>"
                                       "</source-editor-with-matrix>"),
                         "popup", mContext.mShared, mClock),
                     4, true);
    }
    // Source 1 routed to destination 1 with source 3 as its side-chain (choice 4 of 5).
    void RouteWithSidechain()
    {
        mParams.mValues[105] = 0.8f;
        mParams.mValues[505] = 0.8f;
        mParams.mValues[605] = 0.7f;
    }
    // Shows the popup over destination 1 as a hover does.
    void HoverDestination()
    {
        mDest->OnGroupMouseEnter(Event());
        mClock.Step(50.0);
    }
    std::unique_ptr<SourceEditorWithSlots> Slots()
    {
        // Two slots per destination: slot 0 declared (amount 300 + 10 j, source 400 + 10 j).
        for (int32_t id : {400, 401, 410, 411})
            mParams.MakeDiscrete(id, 5);
        return Build(SourceEditorWithSlots::Create(
            mContext.Node("<source-editor-with-slots " + Counts() + " src-limit='2'>"
                          "<multiple_params title='dest0-amount-first' param='P300'/>"
                          "<multiple_params title='dest0-src-first' param='P400'/>"
                          "<multiple_params title='dest1-amount-first' param='P310'/>"
                          "<multiple_params title='dest1-src-first' param='P410'/></source-editor-with-slots>"),
            "slots", mContext.mShared, mClock), 2);
    }
    juce::DragAndDropTarget::SourceDetails Drag(DraggedSource& ioSource)
    {
        return {juce::var(), &ioSource, {5, 5}};
    }
    juce::MouseEvent Event() { return T::MouseSynth(*mDest).Make({1.0f, 1.0f}, 0); }

    juce::ScopedJuceInitialiser_GUI mGui;
    T::ManualClock mClock;
    T::FakeRoutingParameters mParams;
    ActionTest::Context mContext;
    UI::SmartComponent mParent{"parent"};
    std::unique_ptr<ModulationDragDestComponent> mDest;
};

TEST_F(SourceEditorTest, CreationErrorsNameTheRule)
{
    const std::string amount = "<multiple_params title='first-amount' param='P100'/>";
    const struct
    {
        std::string mAttributes;
        std::string mError;
    } cases[] = {
        {"nb-dest='2' src-colors='FFFF0000'", "Attribute (nb-src) required not defined"},
        {"nb-src='1' src-colors='FFFF0000'", "Attribute (nb-dest) required not defined"},
        {"nb-src='2' nb-dest='2' src-colors='FFFF0000'",
         "[SourceEditorBase] must define a color for each source through the attribute src-colors"},
        {"nb-src='1' nb-dest='2' src-colors='FFFF0000' src-tooltips='a,b'",
         "[SourceEditorBase] if defined, src-tooltips must declare a tooltip text for each source"},
        {"nb-src='1' nb-dest='2' src-colors='FFFF0000' src-bipolar='1'", "[SourceEditorBase] source index 1 out of range"},
        {"nb-src='1' nb-dest='2' src-colors='FFFF0000' max-knob-per-row='256'",
         "attribute max-knob-per-row too big: 256 (max 255)"},
        {"nb-src='1' nb-dest='2' src-colors='FFFF0000' max-knob-per-row='0'",
         "[SourceEditorBase] max-knob-per-row must be at least 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        EXPECT_EQ(ErrorOf([&] {
                      SourceEditorWithMatrix::Create(
                          mContext.Node("<source-editor-with-matrix " + c.mAttributes + ">" + amount +
                                        "</source-editor-with-matrix>"),
                          "popup", mContext.mShared, mClock);
                  }),
                  c.mError);
    }
    EXPECT_NE(ErrorOf([&] {
                  SourceEditorWithMatrix::Create(
                      mContext.Node("<source-editor-with-matrix " + Counts() +
                                    "><multiple_params title='first-activated' param='P200'/></source-editor-with-matrix>"),
                      "popup", mContext.mShared, mClock);
              }).find("Missing required parameter"),
              std::string::npos);
    // Without "src-limit" the limit is the number of sources.
    auto editor = Matrix();
    EXPECT_EQ(editor->mSrcLimit, 4u);
}

TEST_F(SourceEditorTest, HoverShowsAfterFiftyMillisecondsAndHidesAfterLeaving)
{
    auto editor = Matrix();
    mParams.mValues[100 + 1 + 4] = 0.8f;
    mDest->OnGroupMouseEnter(Event());
    mClock.Step(49.0);
    EXPECT_FALSE(editor->isVisible());
    mClock.Step(1.0);
    ASSERT_TRUE(editor->isVisible());
    // One route: one cell, centred under the owner (60 + 2 x 10 + 2 x 15 wide).
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(65, 104, 110, 110));
    EXPECT_EQ(editor->GetAmountKnobs()[0]->getBounds(), juce::Rectangle<int>(10, 10, 60, 60));
    EXPECT_EQ(dynamic_cast<UI::IViewControlled&>(*editor->GetAmountKnobs()[0]).GetParamIdFromIdx(static_cast<size_t>(0)),
              105);
    EXPECT_FALSE(editor->GetAmountKnobs()[1]->isVisible());
    EXPECT_EQ(editor->GetAmountKnobs()[0]->GetForeground().GetColour().getARGB(), 0xFF00FF00u);

    mDest->OnGroupMouseExit(Event());
    mClock.Step(49.0);
    EXPECT_TRUE(editor->isVisible());
    mClock.Step(1.0);
    EXPECT_FALSE(editor->isVisible());

    // Hovering under 50 ms shows nothing.
    mDest->OnGroupMouseEnter(Event());
    mClock.Step(30.0);
    mDest->OnGroupMouseExit(Event());
    mClock.Step(200.0);
    EXPECT_FALSE(editor->isVisible());

    // Without any route the popup stays hidden.
    mParams.mValues[105] = 0.5f;
    mDest->OnGroupMouseEnter(Event());
    mClock.Step(50.0);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(SourceEditorTest, DraggingASourceOntoTheMatrixPreviewsARoute)
{
    auto editor = Matrix();
    DraggedSource source(2);
    const int32_t cell = 100 + 2 + 4 * 1;
    ASSERT_TRUE(mDest->isInterestedInDragSource(Drag(source)));
    UI::SmartComponent plain("plain");
    EXPECT_FALSE(mDest->isInterestedInDragSource({juce::var(), &plain, {0, 0}}));

    mDest->itemDragEnter(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.625f);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->mEditedAmountId, cell);
    // Into the popup: the preview goes (with no side-chain zones to offer, the popup too).
    source.mOverPopup = true;
    mDest->itemDragExit(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.5f);
    EXPECT_FALSE(editor->mEditedAmountId.has_value());
    // Back onto the destination: created again; dropped: kept.
    source.mOverPopup = false;
    mDest->itemDragEnter(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.625f);
    mDest->itemDropped(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.625f);
    EXPECT_FALSE(editor->mDragInProgress);
    EXPECT_FALSE(editor->mEditedAmountId.has_value());
    EXPECT_TRUE(editor->isVisible());

    // A source already routed gets no second route; leaving keeps the existing one.
    mParams.TakeWrites();
    mDest->itemDragEnter(Drag(source));
    EXPECT_TRUE(mParams.TakeWrites().empty());
    mDest->itemDragExit(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.625f);
    EXPECT_FALSE(editor->isVisible());

    // A new source dragged in and out again: created, then removed and hidden.
    DraggedSource other(0);
    mDest->itemDragEnter(Drag(other));
    EXPECT_FLOAT_EQ(mParams.Value(104), 0.625f);
    mDest->itemDragExit(Drag(other));
    EXPECT_FLOAT_EQ(mParams.Value(104), 0.5f);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(SourceEditorTest, SlotLayoutTakesTheFirstFreeSlot)
{
    auto editor = Slots();
    DraggedSource source(2);
    // Slot 0 of destination 1 holds source 1 at a real amount; slot 1 is free.
    mParams.mValues[410] = 2.0f / 4.0f;
    mParams.mValues[310] = 0.3f;
    mDest->itemDragEnter(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(411), 3.0f / 4.0f);
    EXPECT_FLOAT_EQ(mParams.Value(311), 0.625f);
    ASSERT_EQ(editor->GetDisplayedRoutes().size(), 2u);
    EXPECT_EQ(editor->GetDisplayedRoutes()[1].mRoute.mSource, 2);
    // Out again: the slot's amount and source choice are cleared.
    mDest->itemDragExit(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(311), 0.5f);
    EXPECT_FLOAT_EQ(mParams.Value(411), 0.0f);

    // A slot whose source is set but whose amount is neutral counts as free.
    mParams.mValues[311] = 0.5f;
    mParams.mValues[411] = 1.0f;
    mDest->itemDragEnter(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(411), 0.75f);
    mDest->itemDropped(Drag(source));
    // Both slots taken: nothing can be created, the popup stays as it was.
    DraggedSource third(3);
    mParams.TakeWrites();
    editor->Hide();
    mDest->itemDragEnter(Drag(third));
    EXPECT_TRUE(mParams.TakeWrites().empty());
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(SourceEditorTest, APictureOfThePopupWithFiveRoutes)
{
    auto editor = Matrix("space-between-knobs='4'");
    editor->GetChild("popup Background", false)->SetBackgroundColour(juce::Colour(0xFF202020u));
    for (int32_t source = 0; source < 4; ++source)
        mParams.mValues[100 + source + 4] = 0.3f;
    // Source 3's route is switched off: drawn dimmed.
    mParams.mValues[200 + 3 + 4] = 0.0f;
    mParent.SetBackgroundColour(juce::Colour(0xFF000000u));
    mDest->OnGroupMouseEnter(Event());
    mClock.Step(50.0);
    ASSERT_TRUE(editor->isVisible());
    const juce::Image picture = mParent.createComponentSnapshot(mParent.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "modulation-popup.png"));
    const juce::Rectangle<int> popup = editor->getBounds();
    // Four cells in one row: 4 x 60 + 5 x 4 + 2 x 10 wide, inside the 15-pixel background margin.
    EXPECT_EQ(popup.getWidth(), 280 + 30);
    const juce::Point<int> inside = popup.getPosition() + juce::Point<int>(15, 15);
    EXPECT_EQ(picture.getPixelAt(inside.x + 2, inside.y + 2).getARGB(), 0xFF202020u);
    for (int32_t cell = 0; cell < 4; ++cell)
    {
        const UI::SmartComponent& knob = *editor->GetAmountKnobs()[static_cast<size_t>(cell)];
        EXPECT_EQ(knob.getX(), 14 + 64 * cell);
        const juce::uint8 alpha = knob.GetForeground().GetColour().getAlpha();
        EXPECT_EQ(alpha, cell == 3 ? 51 : 255) << cell;
    }
    // Knob centres in the sources' colours; the switched-off route dimmed over the background.
    const auto centre = [&](int32_t inCell) {
        return picture.getPixelAt(inside.x + 14 + 64 * inCell + 30, inside.y + 14 + 30);
    };
    EXPECT_EQ(centre(0).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(centre(1).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(centre(2).getARGB(), 0xFF0000FFu);
    EXPECT_LT(centre(3).getRed(), 0x80);
    EXPECT_GT(centre(3).getRed(), 0x20);
}

TEST_F(SourceEditorTest, SlotsReplaceColoursAndTooltipsOfSourcesInRange)
{
    auto editor = Matrix();
    ActionTest::Call<void(const std::string&, int)>(*editor, "SetSrcColor", "FF123456", 1);
    ActionTest::Call<void(const std::string&, int)>(*editor, "SetSrcColor", "FF654321", 4);
    EXPECT_EQ(editor->mSrcColors[1].getARGB(), 0xFF123456u);
    EXPECT_EQ(editor->mSrcColors.size(), 4u);
    // Without declared tooltips the tooltip slot changes nothing.
    ActionTest::Call<void(const std::string&, int)>(*editor, "SetSrcTooltip", "LFO", 0);
    EXPECT_TRUE(editor->mSrcTooltips.empty());
    ActionTest::Call<void(int, int)>(*editor, "SetSrcIsBipolar", 2, 1);
    ActionTest::Call<void(int, int)>(*editor, "SetSrcIsBipolar", 9, 1);
    EXPECT_EQ(editor->mSrcBipolar, (std::vector<bool>{false, false, true, false}));
}

TEST_F(SourceEditorTest, CellsOutsideTheMatrixAreSkipped)
{
    T::LogCapture log("param error\n");
    auto editor = Matrix("src-displayed='0,7,1'");
    mParams.mValues[100] = 0.9f;
    mParams.mValues[101] = 0.2f;
    const std::vector<SourceRoute> routes = editor->GetRoutes(0);
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].mAmountId, 100);
    EXPECT_EQ(routes[1].mAmountId, 101);
    EXPECT_EQ(log.Matching("SourceEditorWithMatrix: out of range src index.").size(), 1u);
    EXPECT_TRUE(editor->GetRoutes(5).empty());
    EXPECT_EQ(log.Matching("SourceEditorWithMatrix: out of range src index.").size(), 2u);
    EXPECT_EQ(log.Matching("SourceEditorWithMatrix: out of range dest index.").size(), 2u);
    mParams.TakeWrites();
    EXPECT_FALSE(editor->CreateRoute(1, 9).has_value());
    EXPECT_TRUE(mParams.TakeWrites().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;

TEST_F(SourceEditorTest, ASidechainKnobSitsUnderItsRouteAndGrowsTheRow)
{
    auto editor = MatrixWithSidechains();
    ASSERT_TRUE(editor->IsSidechainSetComplete());
    ASSERT_EQ(editor->GetDropZones().size(), 4u);
    // The zones are named after the popup without a space, and cover a knob and its strip.
    SidechainDropZone& zone = *editor->GetDropZones()[2];
    EXPECT_EQ(zone.getName(), "popupDrop Amount 3");
    EXPECT_EQ(zone.GetInnerZone().getName(), "popupDrop Amount 3 Zone");
    EXPECT_EQ(zone.getParentComponent(), editor->GetChild("popup Background", false));
    EXPECT_EQ(zone.getBounds().getWidth(), 60);
    EXPECT_EQ(zone.getBounds().getHeight(), 90);

    // Source 2 routed without a side-chain beside it.
    RouteWithSidechain();
    mParams.mValues[106] = 0.3f;
    HoverDestination();
    ASSERT_TRUE(editor->isVisible());
    ASSERT_EQ(editor->GetDisplayedRoutes().size(), 2u);
    EXPECT_EQ(editor->GetDisplayedRoutes()[0].mRoute.mSidechain->mSource, 3);
    // One row with a strip: 60 + 30 + 2 x 10 high, two cells wide, inside the margins of 15.
    EXPECT_EQ(editor->getBounds().getHeight(), 110 + 30);
    EXPECT_EQ(editor->getBounds().getWidth(), 140 + 30);
    UI::SmartComponent& sidechain = *editor->GetSidechainKnobs()[0];
    EXPECT_TRUE(sidechain.isVisible());
    EXPECT_EQ(sidechain.getBounds(), juce::Rectangle<int>(10 + 15, 10 + 60, 30, 30));
    EXPECT_EQ(dynamic_cast<UI::IViewControlled&>(sidechain).GetParamIdFromIdx(static_cast<size_t>(0)), 605);
    EXPECT_EQ(sidechain.GetForeground().GetColour().getARGB(), 0xFFFFFF00u);
    EXPECT_FALSE(editor->GetSidechainKnobs()[1]->isVisible());
    // No drag: no drop zone.
    for (SidechainDropZone* each : editor->GetDropZones())
        EXPECT_FALSE(each->isVisible());
}

TEST_F(SourceEditorTest, TheBackgroundKeepsItsBorderAndCornersThroughEachLayout)
{
    const struct
    {
        bool mBorderOn;
        float mThickness, mShown;
    } cases[] = {{true, 0.05f, 0.1f}, {true, 2.0f, 2.0f}, {false, 2.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mThickness);
        auto editor = SourceEditorWithMatrix::Create(
            mContext.Node("<source-editor-with-matrix " + Counts() +
                          "><multiple_params title='first-amount' param='P100'/></source-editor-with-matrix>"),
            "popup", mContext.mShared, mClock);
        auto* background = new UI::SmartComponent("popup Background");
        background->SetBorderOn(c.mBorderOn);
        background->GetBorder().SetThickness(c.mThickness);
        background->SetCornerSize(6.0f);
        editor->addAndMakeVisible(background);
        editor->AddChild(background);
        auto* knob = new Knob("popup Amount 1", &mParams);
        background->addChildComponent(knob);
        background->AddChild(knob);
        editor->UpdateAfterChildrenLoading();
        mParent.addChildComponent(*editor);
        mParams.mValues[105] = 0.8f;
        SourceOwnerAt owner({100, 100, 40, 20}, 1);
        editor->SetOwner(owner);
        mClock.Step(50.0);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_FLOAT_EQ(background->GetBorder().GetThickness(), c.mShown);
        EXPECT_FLOAT_EQ(background->GetCornerSize(), 6.0f);
        mParent.removeChildComponent(editor.get());
    }
}

TEST_F(SourceEditorTest, HoveringASidechainKnobHighlightsBothSources)
{
    auto editor = MatrixWithSidechains("src-tooltips='Lfo 1,Lfo 2,Env 1,Env 2'");
    RouteWithSidechain();
    // Source 3's side-chain is switched off: its knob is dimmed.
    mParams.mValues[705] = 0.0f;
    HoverDestination();
    ASSERT_TRUE(editor->isVisible());
    UI::SmartComponent& amount = *editor->GetAmountKnobs()[0];
    UI::SmartComponent& sidechain = *editor->GetSidechainKnobs()[0];
    EXPECT_EQ(amount.getHelpText(), "Lfo 2: @");
    EXPECT_EQ(sidechain.getHelpText(), "Env 2 SC: @");
    EXPECT_EQ(amount.GetForeground().GetColour().getAlpha(), 255);
    EXPECT_EQ(sidechain.GetForeground().GetColour().getAlpha(), 51);

    T::SignalProbe probe;
    for (const char* name : {"SrcAssignedToCurrentDst", "EditedModAmountId", "EditedModAmountDestId"})
        ASSERT_TRUE(probe.Watch<void(int, int)>(*editor, name));
    ASSERT_TRUE(probe.Watch<void(int)>(*editor, "OneAmountIsHovered"));
    ASSERT_TRUE(probe.Watch<void(int)>(*editor, "EditedModAmountSrc"));
    const juce::MouseEvent event = T::MouseSynth(sidechain).Make({1.0f, 1.0f}, 0);
    editor->OnMouseEnter(sidechain, event);
    editor->OnMouseExit(sidechain, event);
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"SrcAssignedToCurrentDst(0,0)", "SrcAssignedToCurrentDst(1,1)",
                                        "SrcAssignedToCurrentDst(0,2)", "SrcAssignedToCurrentDst(1,3)",
                                        "OneAmountIsHovered(1)", "EditedModAmountId(105,1)",
                                        "EditedModAmountDestId(1,1)", "EditedModAmountSrc(1)",
                                        "EditedModAmountDestId(0,1)"}));
}

TEST_F(SourceEditorTest, EnteringThePopupHighlightsTheLastHoveredSourceAHundredMillisecondsLater)
{
    auto editor = Matrix();
    mParams.mValues[100 + 1 + 4] = 0.8f;
    HoverDestination();
    ASSERT_TRUE(editor->isVisible());
    T::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int, int)>(*editor, "SrcAssignedToCurrentDst"));
    ASSERT_TRUE(probe.Watch<void(int)>(*editor, "OneAmountIsHovered"));
    const std::vector<std::string> sourceZero{"SrcAssignedToCurrentDst(1,0)", "SrcAssignedToCurrentDst(0,1)",
                                              "SrcAssignedToCurrentDst(0,2)", "SrcAssignedToCurrentDst(0,3)",
                                              "OneAmountIsHovered(1)"};
    const std::vector<std::string> sourceOne{"SrcAssignedToCurrentDst(0,0)", "SrcAssignedToCurrentDst(1,1)",
                                             "SrcAssignedToCurrentDst(0,2)", "SrcAssignedToCurrentDst(0,3)",
                                             "OneAmountIsHovered(1)"};
    // No knob hovered yet: source 0.
    editor->OnGroupMouseEnter(Event());
    mClock.Step(99.0);
    EXPECT_TRUE(probe.Events().empty());
    mClock.Step(1.0);
    EXPECT_EQ(probe.Events(), sourceZero);
    // The knob of source 1 hovered and left, the popup left and entered again: source 1.
    UI::SmartComponent& knob = *editor->GetAmountKnobs()[0];
    const juce::MouseEvent event = T::MouseSynth(knob).Make({1.0f, 1.0f}, 0);
    editor->OnMouseEnter(knob, event);
    editor->OnMouseExit(knob, event);
    editor->OnGroupMouseExit(T::MouseSynth(*editor).Make({5.0f, 5.0f}, 0));
    editor->OnGroupMouseEnter(Event());
    probe.Clear();
    mClock.Step(100.0);
    // The exit's own report comes first, then the highlights of the entry.
    std::vector<std::string> expected{"OneAmountIsHovered(0)"};
    expected.insert(expected.end(), sourceOne.begin(), sourceOne.end());
    EXPECT_EQ(probe.Events(), expected);
}

TEST_F(SourceEditorTest, ADroppedSourceBecomesTheSidechainOfTheRouteUnderIt)
{
    auto editor = MatrixWithSidechains();
    RouteWithSidechain();
    mParams.mValues[106] = 0.3f;
    DraggedSource source(0);
    mDest->itemDragEnter(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(104), 0.625f);
    ASSERT_EQ(editor->GetDisplayedRoutes().size(), 3u);
    const auto& zones = editor->GetDropZones();
    const auto& knobs = editor->GetAmountKnobs();
    // The new route has no zone, the route with a side-chain neither; the third offers one over
    // its cell, and every row its strip.
    EXPECT_FALSE(zones[0]->isVisible());
    EXPECT_FALSE(zones[1]->isVisible());
    ASSERT_TRUE(zones[2]->isVisible());
    EXPECT_EQ(zones[2]->getBounds(), juce::Rectangle<int>(130, 10, 60, 90));
    EXPECT_EQ(zones[2]->GetInnerZone().getBounds(), juce::Rectangle<int>(15, 60, 30, 30));
    EXPECT_EQ(editor->getBounds().getHeight(), 140);
    // Routes other than the one being made are dimmed.
    EXPECT_EQ(knobs[0]->GetForeground().GetColour().getAlpha(), 255);
    EXPECT_EQ(knobs[2]->GetForeground().GetColour().getAlpha(), 51);

    // Into the popup: the preview goes, the other routes keep their cells under the pointer.
    source.mOverPopup = true;
    mDest->itemDragExit(Drag(source));
    EXPECT_FLOAT_EQ(mParams.Value(104), 0.5f);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->mDragInsidePopup);
    EXPECT_EQ(knobs[0]->getPosition(), juce::Point<int>(70, 10));
    EXPECT_EQ(dynamic_cast<UI::IViewControlled&>(*knobs[1]).GetParamIdFromIdx(static_cast<size_t>(0)), 106);
    EXPECT_EQ(knobs[1]->getPosition(), juce::Point<int>(130, 10));
    EXPECT_FALSE(knobs[2]->isVisible());
    ASSERT_TRUE(zones[2]->isVisible());
    EXPECT_EQ(zones[2]->getPosition(), juce::Point<int>(130, 10));

    // Over the zone of source 2's route: its side-chain is source 0, in that source's colour.
    const auto drag = Drag(source);
    ASSERT_TRUE(zones[2]->isInterestedInDragSource(drag));
    zones[2]->itemDragEnter(drag);
    EXPECT_FLOAT_EQ(mParams.Value(606), 0.75f);
    EXPECT_FLOAT_EQ(mParams.Value(506), 1.0f / 4.0f);
    EXPECT_FLOAT_EQ(mParams.Value(706), 1.0f);
    EXPECT_EQ(editor->mCreatedSidechainId, 506);
    EXPECT_EQ(zones[2]->GetInnerZone().GetBackground().GetColour().getARGB(), 0x80FF0000u);
    // Off the zone: removed again.
    zones[2]->itemDragExit(drag);
    EXPECT_FLOAT_EQ(mParams.Value(506), 0.0f);
    EXPECT_FALSE(editor->mCreatedSidechainId.has_value());
    EXPECT_EQ(zones[2]->GetInnerZone().GetBackground().GetColour().getARGB(), 0xFF2B2B2Bu);
    // Dropped: kept, the drag is over and the knobs are whole again.
    zones[2]->itemDragEnter(drag);
    zones[2]->itemDropped(drag);
    EXPECT_FLOAT_EQ(mParams.Value(506), 1.0f / 4.0f);
    EXPECT_FALSE(editor->mCreatedSidechainId.has_value());
    EXPECT_FALSE(editor->mDragInProgress);
    EXPECT_FALSE(editor->mDragInsidePopup);
    for (SidechainDropZone* each : zones)
        EXPECT_FALSE(each->isVisible());
    EXPECT_EQ(knobs[1]->GetForeground().GetColour().getAlpha(), 255);

    // A side-chain whose amount went back to neutral is removed when the popup hides.
    mParams.mValues[606] = 0.5f;
    editor->Hide();
    EXPECT_FLOAT_EQ(mParams.Value(506), 0.0f);
}

TEST_F(SourceEditorTest, ADragLeavingThePopupReturnsToTheOwnerOrHidesIt)
{
    auto editor = MatrixWithSidechains();
    mParams.mValues[106] = 0.3f;
    DraggedSource source(0);
    const auto drag = Drag(source);
    UI::SmartComponent plain("plain");
    EXPECT_FALSE(editor->isInterestedInDragSource({juce::var(), &plain, {0, 0}}));
    EXPECT_TRUE(editor->isInterestedInDragSource(drag));
    mDest->itemDragEnter(drag);
    source.mOver = editor.get();
    mDest->itemDragExit(drag);
    ASSERT_TRUE(editor->mDragInsidePopup);
    // Still over the popup (from one of its zones onto its background): nothing changes.
    editor->itemDragExit(drag);
    EXPECT_TRUE(editor->mDragInsidePopup);
    EXPECT_TRUE(editor->isVisible());
    // Back onto the destination: the normal layout again.
    source.mOver = mDest.get();
    editor->itemDragExit(drag);
    EXPECT_FALSE(editor->mDragInsidePopup);
    EXPECT_TRUE(editor->isVisible());
    // Anywhere else: hidden.
    source.mOver = nullptr;
    editor->itemDragExit(drag);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->mDragInProgress);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;

// The popup, its destination and two source buttons in a drag container on a window of the
// program's virtual X server; the pointer is driven through the window as the server would.
class RealModulationDragTest : private T::DesktopWindowsAllowed, public SourceEditorTest
{
protected:
    void SetUp() override
    {
        if (!T::DesktopWindowsAllowed::HasDisplay())
            GTEST_SKIP() << "no display";
        mContainer.setBounds(0, 0, 600, 400);
        mContainer.addAndMakeVisible(mParent);
        for (ModulationDragSource* source : {&mLfo, &mEnv})
            mContainer.addAndMakeVisible(source);
        mLfo.setBounds(20, 20, 40, 20);
        mEnv.setBounds(80, 20, 40, 20);
        // Buttons without a picture take the pointer where their background is painted.
        mLfo.SetBackgroundColour(juce::Colour(0xFFFF0000u));
        mEnv.SetBackgroundColour(juce::Colour(0xFF0000FFu));
        mContainer.UpdateAfterChildrenLoading();
        mContainer.addToDesktop(0);
        mContainer.setVisible(true);
        mPeer = mContainer.getPeer();
        ASSERT_NE(mPeer, nullptr);
    }
    void TearDown() override
    {
        // The test's popup is gone: the destination must not reach it from late mouse events.
        if (mDest != nullptr)
            mDest->LinkSourceEditor(nullptr);
        if (mPeer != nullptr)
            Pointer({590, 390}, false);
        T::PumpUntil([&] { return !mContainer.isDragAndDropActive(); });
        mContainer.removeFromDesktop();
        mContainer.removeAllChildren();
    }
    static ModulationDragSource::Attributes Index(uint8_t inIndex)
    {
        ModulationDragSource::Attributes attributes;
        attributes.mSourceIndex = inIndex;
        return attributes;
    }
    // The pointer at a point of the window, with the left button down or up.
    void Pointer(juce::Point<int> inAt, bool inDown)
    {
        mPeer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inAt.toFloat(),
                                inDown ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }
    // Presses a source button and holds the drag until the toolkit's drag runs.
    void StartDrag(ModulationDragSource& ioSource)
    {
        const juce::Point<int> at = ioSource.getBounds().getCentre();
        Pointer(at, false);
        Pointer(at, true);
        Pointer(at + juce::Point<int>(3, 0), true);
        mClock.Step(150.0);
        ASSERT_TRUE(ioSource.IsDragging());
        ASSERT_TRUE(mContainer.isDragAndDropActive());
    }

    DraggableModulationContainer mContainer{"sources"};
    ModulationDragSource mLfo{"lfo", Index(0), mClock};
    ModulationDragSource mEnv{"env", Index(2), mClock};
    juce::ComponentPeer* mPeer = nullptr;
};

TEST_F(RealModulationDragTest, ARouteIsPreviewedOnTheDestinationAndKeptByTheDrop)
{
    auto editor = MatrixWithSidechains();
    editor->GetChild("popup Background", false)->SetBackgroundColour(juce::Colour(0xFF202020u));
    mParent.SetBackgroundColour(juce::Colour(0xFF000000u));
    // Source 1 is routed to destination 1 already: the popup has a cell to keep.
    mParams.mValues[105] = 0.3f;
    const int32_t cell = 100 + 0 + 4 * 1;
    // On the destination (100, 100, 40, 20) above the popup, which overlaps its lower edge.
    const juce::Point<int> onDest(120, 101);

    StartDrag(mLfo);
    Pointer(onDest, true);
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.625f);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->mDragInProgress);

    // Into the popup, over its background: the preview goes, the popup stays.
    const juce::Point<int> inPopup = editor->getBounds().getTopLeft() + juce::Point<int>(17, 17);
    Pointer(inPopup, true);
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.5f);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->mDragInsidePopup);

    // Back onto the destination: made again.
    Pointer(onDest, true);
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.625f);
    EXPECT_FALSE(editor->mDragInsidePopup);

    // The popup during the drag: the new route in full colour, the other dimmed with a drop zone
    // under it for a side-chain.
    const juce::Image picture = mContainer.createComponentSnapshot(mContainer.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(T::WritePicture(picture, "modulation-popup-drag.png"));
    const juce::Point<int> background = editor->getBounds().getTopLeft() + juce::Point<int>(15, 15);
    const auto at = [&](int inX, int inY) { return picture.getPixelAt(background.x + inX, background.y + inY); };
    EXPECT_EQ(at(2, 2).getARGB(), 0xFF202020u);
    // Cell 0 (source 0, red) and cell 1 (source 1, green at alpha 51 over the background).
    EXPECT_EQ(at(10 + 30, 10 + 30).getARGB(), 0xFFFF0000u);
    // 0x20 + (0xFF - 0x20) x 51 / 255 = 0x4C green, 0x20 x 204 / 255 = 0x19 red and blue.
    const juce::Colour dimmed = at(70 + 30, 10 + 30);
    EXPECT_NEAR(dimmed.getGreen(), 0x4C, 2);
    EXPECT_NEAR(dimmed.getRed(), 0x19, 2);
    // The zone's circle in the strip under cell 1; none under the new route.
    ASSERT_TRUE(editor->GetDropZones()[1]->isVisible());
    EXPECT_EQ(at(70 + 30, 10 + 60 + 15).getARGB(), 0xFF2B2B2Bu);
    EXPECT_EQ(at(10 + 30, 10 + 60 + 15).getARGB(), 0xFF202020u);
    EXPECT_EQ(picture.getWidth(), 600);

    // Released over the destination: kept, and the drag is over.
    Pointer(onDest, false);
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.625f);
    EXPECT_FALSE(editor->mDragInProgress);
    EXPECT_TRUE(T::PumpUntil([&] { return !mContainer.isDragAndDropActive(); }));
    EXPECT_FALSE(mLfo.IsDragging());

    // Another source dragged onto the destination and away: made, then removed and hidden.
    StartDrag(mEnv);
    Pointer(onDest, true);
    EXPECT_FLOAT_EQ(mParams.Value(106), 0.625f);
    Pointer({500, 300}, true);
    EXPECT_FLOAT_EQ(mParams.Value(106), 0.5f);
    EXPECT_FALSE(editor->isVisible());
    Pointer({500, 300}, false);
    EXPECT_FLOAT_EQ(mParams.Value(cell), 0.625f);
}

TEST_F(RealModulationDragTest, InSlotsTheFirstFreeSlotTakesTheDraggedSource)
{
    auto editor = Slots();
    // Slot 0 of destination 1 holds source 1; slot 1 is free.
    mParams.mValues[410] = 2.0f / 4.0f;
    mParams.mValues[310] = 0.3f;
    const juce::Point<int> onDest(120, 101);
    StartDrag(mEnv);
    Pointer(onDest, true);
    EXPECT_FLOAT_EQ(mParams.Value(411), 3.0f / 4.0f);
    EXPECT_FLOAT_EQ(mParams.Value(311), 0.625f);
    ASSERT_TRUE(editor->isVisible());
    // Without side-chain zones the popup offers nothing to drop on: into it, the preview and
    // the popup go.
    Pointer(editor->getBounds().getTopLeft() + juce::Point<int>(17, 17), true);
    EXPECT_FLOAT_EQ(mParams.Value(311), 0.5f);
    EXPECT_FLOAT_EQ(mParams.Value(411), 0.0f);
    EXPECT_FALSE(editor->isVisible());
    // Back and released: made again and kept.
    Pointer(onDest, true);
    EXPECT_FLOAT_EQ(mParams.Value(411), 3.0f / 4.0f);
    EXPECT_TRUE(editor->isVisible());
    Pointer(onDest, false);
    EXPECT_FLOAT_EQ(mParams.Value(311), 0.625f);
    EXPECT_FALSE(editor->mDragInProgress);
    EXPECT_TRUE(T::PumpUntil([&] { return !mContainer.isDragAndDropActive(); }));
    EXPECT_FALSE(mEnv.IsDragging());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
