#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/modulation/ModulationDragDest.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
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
    bool IsDragPositionIn(const juce::Component&) const override { return mOverPopup; }
    uint8_t mIndex;
    bool mOverPopup = false;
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
    template <class T> std::unique_ptr<T> Build(std::unique_ptr<T> ioEditor, int32_t inKnobs = 4)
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
