// One list of rows gives a new object its defaults, reads an element (numbers as expressions
// over the build's constants, bounded; left-out rows keep their value or follow an earlier row;
// a conditional row is read only when its condition holds) and declares the table: its kinds
// and defaults, build-only rows left out, and a hook that replaces the repaint.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"
#include "testsupport/widgets/RepaintCounter.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Test widget whose one row list serves three jobs: the constructor's reset, the element read in
// Built, and the table behind GetAttributes. The members start at zero or empty, so any default a
// test sees has come from a row.
class Dial : public juce::Component, public AttributesHolder
{
public:
    // Runs after the member initialisers, so row defaults overwrite the zeros. mRecounts has no
    // row and keeps its own 0.
    Dial() { ResetRows(Rows(), *this); }
    const AttributesTable& GetAttributes() const override
    {
        // Built on the first call and shared by all dials. That works because getters and setters
        // are handed the dial as an argument instead of being bound to one.
        static const AttributesTable sTable = []
        {
            AttributesTable table("dial");
            AddRows(Rows(), table);
            return table;
        }();
        return sTable;
    }
    // Hook of the "fill" row. It only counts and asks for no repaint, which lets a test tell the
    // hook from the default repaint.
    void Recount() { ++mRecounts; }

    static const AttributeRows<Dial>& Rows()
    {
        // Order matters. "left-sweep" and "hover-fill" take the value of an earlier row when left
        // out, and the condition on "unit" looks at mBipolar, so "bipolar" has to be read before
        // it. With "unit" first, the condition would still see the default true.
        static const AttributeRows<Dial> sRows = {
            Row("sweep", &Dial::mSweep, 2.5f),
            BuildRow("left-sweep", &Dial::mLeftSweep, 2.5f).From(&Dial::mSweep),
            Row("steps", &Dial::mSteps, int32_t{4}),
            Row("bipolar", &Dial::mBipolar, true),
            Row("fill", &Dial::mFill, juce::Colour(0xFF808080u)).OnSet(&Dial::Recount),
            Row("hover-fill", &Dial::mHoverFill, juce::Colour(0xFF808080u)).From(&Dial::mFill),
            Row("label", &Dial::mLabel, std::string("Cut")),
            // Read only while the dial is bipolar.
            Row("unit", &Dial::mUnit, std::string())
                .When([](const Dial& inDial, const RowSource&) { return inDial.mBipolar; }),
        };
        return sRows;
    }

    float mSweep{};
    float mLeftSweep{};
    int32_t mSteps{};
    bool mBipolar{};
    juce::Colour mFill{};
    juce::Colour mHoverFill{};
    std::string mLabel;
    std::string mUnit;
    int32_t mRecounts = 0;
};

struct Built
{
    // The dial has been reset by its own constructor before this body runs, so ApplyRows works on
    // top of the defaults. W has to be added before ApplyRows, because the expressions look it up
    // while being read.
    explicit Built(const std::string& inElement) : mDoc("<root>" + inElement + "</root>")
    {
        mShared.AddDoubleConstant("W", 3.0, false);
        ApplyRows(Dial::Rows(), RowSource(&mDoc.First("dial"), mShared), mDial);
    }
    JuceTalveskLib::Test::XmlDoc mDoc;
    SShared mShared;
    Dial mDial;
};

TEST(AttributeRowsTest, ANewObjectHasTheRowDefaults)
{
    // No element is involved here: the values can only come from ResetRows. The two following rows
    // also carry defaults of their own, equal to those of the rows they follow.
    const Dial dial;
    EXPECT_FLOAT_EQ(dial.mSweep, 2.5f);
    EXPECT_FLOAT_EQ(dial.mLeftSweep, 2.5f);
    EXPECT_EQ(dial.mSteps, 4);
    EXPECT_TRUE(dial.mBipolar);
    EXPECT_EQ(dial.mFill, juce::Colour(0xFF808080u));
    EXPECT_EQ(dial.mHoverFill, juce::Colour(0xFF808080u));
    EXPECT_EQ(dial.mLabel, "Cut");
}

TEST(AttributeRowsTest, TheElementIsReadAndLeftOutRowsKeepOrFollow)
{
    // With W at 3, sweep is 3 * 0.5 = 1.5, and steps is 3 + 2.9 = 5.9, which the whole-number row
    // cuts to 5 without rounding.
    const Built given(R"(<dial sweep="W * 0.5" steps="W + 2.9" bipolar="0" fill="FF102030")"
                      R"( label="Res"/>)");
    EXPECT_FLOAT_EQ(given.mDial.mSweep, 1.5f);
    // Left out, it follows the row it names.
    EXPECT_FLOAT_EQ(given.mDial.mLeftSweep, 1.5f);
    EXPECT_EQ(given.mDial.mSteps, 5);
    EXPECT_FALSE(given.mDial.mBipolar);
    EXPECT_EQ(given.mDial.mFill, juce::Colour(0xFF102030u));
    EXPECT_EQ(given.mDial.mHoverFill, juce::Colour(0xFF102030u));
    EXPECT_EQ(given.mDial.mLabel, "Res");

    // A following row that is present in the element keeps its own value: 0.25 stays although
    // sweep is 1.
    const Built both(
        R"(<dial sweep="1" left-sweep="0.25" fill="FF102030" hover-fill="FF405060"/>)");
    EXPECT_FLOAT_EQ(both.mDial.mLeftSweep, 0.25f);
    EXPECT_EQ(both.mDial.mHoverFill, juce::Colour(0xFF405060u));

    // Bipolar is left out here and keeps its default true, so unit is read. In the next element
    // bipolar becomes 0 first, and the unit text is skipped though it is present.
    EXPECT_EQ(Built(R"(<dial unit="Hz"/>)").mDial.mUnit, "Hz");
    EXPECT_EQ(Built(R"(<dial bipolar="0" unit="Hz"/>)").mDial.mUnit, "");

    const Built none("<dial/>");
    EXPECT_FLOAT_EQ(none.mDial.mSweep, 2.5f);
    EXPECT_EQ(none.mDial.mSteps, 4);
    EXPECT_TRUE(none.mDial.mBipolar);
    EXPECT_EQ(none.mDial.mLabel, "Cut");
}

TEST(AttributeRowsTest, NumbersAboveTheirBoundAreRefused)
{
    using JuceTalveskLib::Test::ErrorOf;
    // 1 followed by 39 zeros is 1e39, above the largest float of about 3.4028e38. The next text,
    // 34 and 37 zeros, is 3.4e38 and still fits.
    const std::string overFloat = "1" + std::string(39, '0');
    const std::string belowFloat = "34" + std::string(37, '0');
    EXPECT_NE(ErrorOf([&] { Built("<dial sweep=\"" + overFloat + "\"/>"); }).find("too big"),
              std::string::npos);
    // 2147483648 is 2^31, one more than an int32_t can hold. The check below takes 2147483647, so
    // the bound itself is accepted.
    EXPECT_NE(ErrorOf([] { Built(R"(<dial steps="2147483648"/>)"); }).find("too big"),
              std::string::npos);
    EXPECT_EQ(ErrorOf([&] { Built("<dial sweep=\"" + belowFloat + "\" steps=\"2147483647\"/>"); }),
              "");
}

TEST(AttributeRowsTest, TheTableHoldsTheTableRowsWithTheirKindsAndDefaults)
{
    const Dial dial;
    const AttributesTable& table = dial.GetAttributes();
    // Eight rows less the build-only "left-sweep" leave seven entries.
    EXPECT_EQ(table.Size(), 7u);
    EXPECT_EQ(table.FindAttribute("left-sweep"), nullptr);
    struct Case
    {
        const char* mName;
        AttributeType mType;
        AttributeValue mDefault;
    };
    const Case cases[] = {
        {"sweep", AttributeType::Double, AttributeValue(2.5)},
        {"steps", AttributeType::Int, AttributeValue(int32_t{4})},
        {"bipolar", AttributeType::Bool, AttributeValue(true)},
        {"fill", AttributeType::Colour, AttributeValue(juce::Colour(0xFF808080u))},
        {"hover-fill", AttributeType::Colour, AttributeValue(juce::Colour(0xFF808080u))},
        // A text's table default is the empty text.
        {"label", AttributeType::String, AttributeValue(std::string())},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.mName);
        const AttributeDescriptor& descriptor = table.GetAttribute(entry.mName);
        // Checked apart from the default because AttributeValue equality converts the right side
        // to the left side's kind: an Int 4 would also equal a Double 4.9.
        EXPECT_EQ(descriptor.type, entry.mType);
        EXPECT_TRUE(descriptor.defaultValue == entry.mDefault);
    }
}

TEST(AttributeRowsTest, WritersRepaintOnAChangeAndAHookReplacesTheRepaint)
{
    Dial dial;
    // JUCE drops a repaint of a component that is hidden or has no area, so both calls are needed
    // for the counter to see anything. Reset comes after them to discard whatever the setup
    // caused.
    dial.setBounds(0, 0, 10, 10);
    dial.setVisible(true);
    Talvesk::Test::RepaintCounter& counter = Talvesk::Test::RepaintCounter::AttachTo(dial);
    counter.Reset();
    const AttributesTable& table = dial.GetAttributes();

    // 4 is already the default, so this write changes nothing and must not repaint. The write of 9
    // below is the first real change.
    table.GetAttribute("steps").setter(dial, AttributeValue(int32_t{4}));
    EXPECT_EQ(counter.GetRepaints(), 0);
    table.GetAttribute("steps").setter(dial, AttributeValue(int32_t{9}));
    EXPECT_EQ(dial.mSteps, 9);
    EXPECT_EQ(counter.GetRepaints(), 1);

    // The hooked writer stores even an equal value and calls the hook each time.
    table.GetAttribute("fill").setter(dial, AttributeValue(juce::Colour(0xFF808080u)));
    table.GetAttribute("fill").setter(dial, AttributeValue(juce::Colour(0xFF010203u)));
    EXPECT_EQ(dial.mFill, juce::Colour(0xFF010203u));
    // Two writes, one equal and one different, give two hook calls. The repaint count stays at the
    // 1 left by the "steps" write.
    EXPECT_EQ(dial.mRecounts, 2);
    EXPECT_EQ(counter.GetRepaints(), 1);
    EXPECT_EQ(table.GetAttribute("fill").getter(dial).AsColour(), juce::Colour(0xFF010203u));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
