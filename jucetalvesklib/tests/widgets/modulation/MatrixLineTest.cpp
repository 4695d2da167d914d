// The matrix line's columns, geometry, clicks and pixels, and the highlight's grid. The picture
// ("pictures/matrixline.png" under the build folder) is for a developer to look at; the test
// probes its pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/widgets/modulation/MatrixLine.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeRoutingParameters.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::ErrorOf;
namespace T = ::Talvesk::Test;

// Both colours are opaque and differ in value, so an exact ARGB compare at a cell's centre tells
// which image was painted there, and alpha 0 can only mean that nothing was drawn.
constexpr juce::uint32 kOn = 0xFF20C040u;
constexpr juce::uint32 kOff = 0xFF303030u;

class MatrixLineTest : public ::testing::Test
{
protected:
    // The cell images go into a temporary directory, and they have to be written before a line
    // names them, because creating a line with an image that can't be found fails.
    MatrixLineTest() : mImages("kv-matrixline")
    {
        mContext.mShared.mControllerGenerator = &mParams;
        // Bits live in the plain value: a linear 0..255 parameter.
        mParams.mMappings[5] = MappingTools::ValueMapping(0.0f, 255.0f, 1, 0.0f);
        for (const auto& [name, colour] : {std::pair{"cellOn.png", kOn}, std::pair{"cellOff.png", kOff}})
        {
            juce::Image image(juce::Image::ARGB, 8, 8, true);
            image.clear(image.getBounds(), juce::Colour(colour));
            EXPECT_TRUE(T::WritePng(image, mImages.Path() / name));
        }
    }
    // This is a path without its ending: "cell" plus "On.png" or "Off.png" gives the two files
    // written by the constructor.
    std::string Prefix() const { return (mImages.Path() / "cell").string(); }
    std::unique_ptr<MatrixLine> Make(const std::string& inAttributes)
    {
        return MatrixLine::Create(mContext.Node("<matrixline param='P5' " + inAttributes + "/>"), "line",
                                  mContext.mShared);
    }
    // The fake stores normalised values, so 5 is stored as 5 / 255 and the linear mapping turns it
    // back into 5. Setting the value directly adds no entry to mWrites, which leaves that list to
    // the clicks alone.
    void SetBits(uint32_t inBits) { mParams.mValues[5] = static_cast<float>(inBits) / 255.0f; }

    // Declaration order matters here: JUCE is started before the other members and shut down after
    // them, and mContext, which points at mParams, is destroyed before it.
    juce::ScopedJuceInitialiser_GUI mGui;
    T::TempDir mImages;
    T::FakeRoutingParameters mParams;
    ActionTest::Context mContext;
};

TEST_F(MatrixLineTest, TheMaskKeepsOnlyTheColumnsThatExist)
{
    T::LogCapture log("description warning\n");
    // The mask is parsed with its C prefix and then cut to the column count: 0xFFF with 8 columns
    // leaves 0xFF, "010" is octal and gives 8, "12" is decimal and gives 0xC. Without nb-column
    // there are 24 columns. A count of 30 is kept but empties the mask, and a count that is no
    // number gives 0 columns and an empty mask.
    const struct
    {
        std::string mAttributes;
        uint32_t mMask;
        int32_t mColumns;
    } cases[] = {
        {"mask='0xFFF' nb-column='8'", 0xFFu, 8},
        {"mask='0xFFFFFFFF'", 0xFFFFFFu, 24},
        {"mask='010' nb-column='4'", 0x8u, 4},
        {"mask='12' nb-column='4'", 0xCu, 4},
        {"mask='0xFF' nb-column='30'", 0u, 30},
        {"mask='0xFF' nb-column='x'", 0u, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        auto line = Make(c.mAttributes);
        EXPECT_EQ(line->GetMask(), c.mMask);
        EXPECT_EQ(line->GetColumnCount(), c.mColumns);
    }
    // A mask that ends up as 0 because of its column count isn't reported; only text that can't be
    // read as a number is logged, and the line is still created.
    EXPECT_TRUE(log.Matching("unknown mask").empty());
    auto none = Make("mask='zero'");
    EXPECT_EQ(none->GetMask(), 0u);
    EXPECT_EQ(log.Matching("unknown mask :zero").size(), 1u);
}

TEST_F(MatrixLineTest, OneColumnIsRefusedAndImagesMustResolve)
{
    EXPECT_EQ(ErrorOf([&] { Make("mask='1' nb-column='1'"); }), "matrixline line: nb-column must be 0 or at least 2, not 1");
    // The image is looked up while the line is being created, so a wrong path shows up as a
    // creation error and not at the first paint.
    EXPECT_EQ(ErrorOf([&] { Make("mask='3' img-on='" + Prefix() + "Gone.png'"); }),
              "Can't find image " + Prefix() + "Gone.png for matrixline line");
    auto line = Make("mask='3' img-path='" + Prefix() + "'");
    EXPECT_EQ(line->GetImagePath("img-on"), Prefix() + "On.png");
    EXPECT_EQ(line->GetImagePath("img-off"), Prefix() + "Off.png");
    // An explicit image wins over the prefix.
    auto swapped = Make("mask='3' img-path='" + Prefix() + "' img-on='" + Prefix() + "Off.png'");
    EXPECT_EQ(swapped->GetImagePath("img-on"), Prefix() + "Off.png");
}

TEST_F(MatrixLineTest, GeometryAndTheColumnUnderAClick)
{
    auto line = Make("mask='0xFFF' nb-column='12'");
    line->setSize(240, 20);
    // The sizes checked below are read after this call, so a test that sets new bounds has to lay
    // the line out again first. 240 pixels over 12 columns give a step of 20.
    line->LayoutChildren();
    EXPECT_FLOAT_EQ(line->GetColumnStep(), 20.0f);
    EXPECT_EQ(line->GetCellSize(), 20);
    EXPECT_EQ(line->GetHalfCell(), 10);
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(line->CellX(i), 20 * i);
    // column = (cell size / 4 + x) / step.
    const struct
    {
        int32_t mX, mColumn;
    } clicks[] = {{0, 0}, {14, 0}, {15, 1}, {34, 1}, {35, 2}, {214, 10}, {234, 11}, {235, -1}, {-6, -1}};
    // With a cell of 20 the click is shifted by 5: x = 14 gives 19 / 20, column 0, and x = 15
    // gives 20 / 20, column 1. At 235 the result is 12, one past the last column. At -6 it is -1 /
    // 20, which plain truncation would turn into column 0, so negative positions have to be turned
    // away separately.
    for (const auto& c : clicks)
        EXPECT_EQ(line->ColumnAt(c.mX), c.mColumn) << c.mX;
    // A column outside the mask takes no click.
    auto holes = Make("mask='0xFFD' nb-column='12'");
    holes->setSize(240, 20);
    holes->LayoutChildren();
    // Mask 0xFFD lacks bit 1. x = 20 falls on column 1 (25 / 20) and is refused, while x = 40
    // falls on column 2 and is accepted, so a hole doesn't renumber the columns after it.
    EXPECT_EQ(holes->ColumnAt(20), -1);
    EXPECT_EQ(holes->ColumnAt(40), 2);
}

TEST_F(MatrixLineTest, AClickFlipsOneBitOfThePlainValue)
{
    auto line = Make("mask='0xFF' nb-column='8'");
    line->setSize(160, 20);
    line->LayoutChildren();
    SetBits(5);
    EXPECT_EQ(line->GetBits(), 5u);
    T::MouseSynth mouse(*line);
    // x = 25 is column 1 (30 / 20), so bit 1 flips: 5 xor 2 = 7. The click at x = 5 then flips bit
    // 0: 7 xor 1 = 6.
    mouse.Down({25.0f, 10.0f});
    EXPECT_EQ(line->GetBits(), 7u);
    ASSERT_EQ(mParams.mWrites.size(), 1u);
    EXPECT_NEAR(mParams.Value(5) * 255.0f, 7.0f, 1e-3f);
    mouse.Down({5.0f, 10.0f});
    EXPECT_EQ(line->GetBits(), 6u);

    // Outside the mask, and while disabled: nothing is written.
    auto holes = Make("mask='0xFD' nb-column='8'");
    holes->setSize(160, 20);
    holes->LayoutChildren();
    // Drops the writes of the two clicks above, so that the emptiness check below sees just the
    // refused ones.
    mParams.TakeWrites();
    T::MouseSynth(*holes).Down({25.0f, 10.0f});
    line->setEnabled(false);
    mouse.Down({45.0f, 10.0f});
    EXPECT_TRUE(mParams.TakeWrites().empty());
    line->SetReactToMouseWhenDisabled(true);
    // The same click on column 2 now counts although the line is still disabled: 6 xor 4 = 2.
    mouse.Down({45.0f, 10.0f});
    EXPECT_EQ(line->GetBits(), 2u);
}

TEST_F(MatrixLineTest, SetBitsPaintTheOnImage)
{
    auto line = Make("mask='0xFFF' nb-column='12' img-path='" + Prefix() + "'");
    line->setBounds(0, 0, 240, 20);
    line->LayoutChildren();
    SetBits(5);
    const juce::Image picture = line->createComponentSnapshot(line->getLocalBounds(), true, 1.0f);
    // 20 * i + 10 is the centre of cell i. Bits 5 is binary 101, so columns 0 and 2 show the on
    // image.
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(picture.getPixelAt(20 * i + 10, 10).getARGB(), i == 0 || i == 2 ? kOn : kOff) << i;
    EXPECT_TRUE(T::WritePicture(picture, "matrixline.png"));

    // Columns outside the mask are not drawn.
    auto holes = Make("mask='0xFFD' nb-column='12' img-path='" + Prefix() + "'");
    holes->setBounds(0, 0, 240, 20);
    holes->LayoutChildren();
    const juce::Image gap = holes->createComponentSnapshot(holes->getLocalBounds(), true, 1.0f);
    // x = 30 is the centre of the missing column 1 and stays transparent; x = 50 is column 2,
    // whose bit is still set from the value 5 above.
    EXPECT_EQ(gap.getPixelAt(30, 10).getAlpha(), 0);
    EXPECT_EQ(gap.getPixelAt(50, 10).getARGB(), kOn);
}

TEST_F(MatrixLineTest, TheHighlightFollowsThePointerOverItsRows)
{
    MatrixHighlight highlight("grid", 12, juce::Colour(0xFF808080u), juce::Colour(0xFFFFFFFFu));
    highlight.setBounds(0, 0, 240, 60);
    std::vector<std::unique_ptr<MatrixLine>> lines;
    for (int row = 0; row < 3; ++row)
    {
        lines.push_back(Make("mask='0xFFF' nb-column='12'"));
        lines.back()->setBounds(0, 20 * row, 240, 20);
        highlight.AddChild(lines.back().get());
    }
    // The row tops and column centres are worked out from the lines, so these need their bounds
    // and must have been added before this call.
    highlight.UpdateAfterChildrenLoading();
    EXPECT_EQ(highlight.GetRowTops(), (std::vector<int32_t>{0, 20, 40}));
    ASSERT_EQ(highlight.GetColumnCentres().size(), 12u);
    EXPECT_EQ(highlight.GetColumnCentres()[0], 10);
    EXPECT_EQ(highlight.GetColumnCentres()[11], 230);

    // The pointer rule differs from the one for clicks: a boundary belongs to the column on its
    // left. x = 20 is still column 0, 21 is column 1, and the right edge 240 is still column 11,
    // while 241 below highlights none.
    const struct
    {
        int mRow;
        float mX;
        int32_t mColumn;
    } moves[] = {{0, 10.0f, 0}, {1, 20.0f, 0}, {1, 21.0f, 1}, {2, 235.0f, 11}, {2, 240.0f, 11}};
    for (const auto& m : moves)
    {
        MatrixLine& line = *lines[static_cast<size_t>(m.mRow)];
        // y is 5 in each move, relative to the line, so the highlighted row comes from the line
        // that is passed in and not from the pointer's height.
        highlight.OnMouseMove(line, T::MouseSynth(line).Make({m.mX, 5.0f}, 0));
        EXPECT_EQ(highlight.GetHighlightedColumn(), m.mColumn) << m.mX;
        EXPECT_EQ(highlight.GetHighlightedRowTop(), 20 * m.mRow);
    }
    MatrixLine& last = *lines.back();
    highlight.OnMouseMove(last, T::MouseSynth(last).Make({241.0f, 5.0f}, 0));
    EXPECT_EQ(highlight.GetHighlightedColumn(), -1);

    highlight.OnMouseEnter(last, T::MouseSynth(last).Make({1.0f, 1.0f}, 0));
    EXPECT_TRUE(highlight.IsHighlightHovered());
    // Grid lines through the row centres 10, 30, 50; the hovered cross is white.
    highlight.OnMouseMove(last, T::MouseSynth(last).Make({130.0f, 5.0f}, 0));
    // x = 100 is the border between columns 4 and 5, away from the vertical lines, so these probes
    // see horizontal lines alone. x = 130 lies in column 6, whose centre is also 130; x = 110 is
    // the centre of its plain neighbour.
    const juce::Image picture = highlight.createComponentSnapshot(highlight.getLocalBounds(), false, 1.0f);
    EXPECT_GT(picture.getPixelAt(100, 10).getAlpha(), 0);
    EXPECT_GT(picture.getPixelAt(100, 30).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(100, 20).getAlpha(), 0);
    // The highlighted column's line is twice as thick and white over the grey grid line.
    EXPECT_EQ(picture.getPixelAt(120, 20).getAlpha(), 0);
    EXPECT_GT(picture.getPixelAt(130, 20).getAlpha(), picture.getPixelAt(110, 20).getAlpha());
    EXPECT_GT(picture.getPixelAt(130, 20).getBrightness(), picture.getPixelAt(110, 20).getBrightness());
    // The vector owns the lines and is destroyed before the highlight, so they are taken out while
    // both still exist.
    for (auto& line : lines)
        highlight.RemoveChild(line.get());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
