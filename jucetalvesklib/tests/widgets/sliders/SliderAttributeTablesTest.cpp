// The entries of the "slider", "softbar" and "softknob" tables: names, kinds and defaults from
// a table written out by hand, then what their writers store, refuse and repaint.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/SliderShadowAttributes.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/RepaintCounter.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using UI::AttributeType;
using UI::AttributeValue;

// One expected table entry. The rows are written by hand rather than read from the tables, so a
// changed name, kind or default shows up as a difference.
struct Row
{
    std::string mName;
    AttributeType mKind;
    AttributeValue mDefault;
};

Row B(const std::string& inName, bool inDefault = false)
{
    return {inName, AttributeType::Bool, AttributeValue(inDefault)};
}
Row I(const std::string& inName, int32_t inDefault = 0)
{
    return {inName, AttributeType::Int, AttributeValue(inDefault)};
}
// The default is taken as a float and then widened, so 0.1f becomes the double nearest to that
// float and not the double 0.1. A table default has to come from the same float to compare equal.
Row D(const std::string& inName, float inDefault = 0.0f)
{
    return {inName, AttributeType::Double, AttributeValue(static_cast<double>(inDefault))};
}
// The default is white with alpha 0, which the knob test below uses as the unset colour.
Row C(const std::string& inName, juce::uint32 inDefault = 0x00FFFFFFu)
{
    return {inName, AttributeType::Colour, AttributeValue(juce::Colour(inDefault))};
}
Row S(const std::string& inName, const std::string& inDefault = {})
{
    return {inName, AttributeType::String, AttributeValue(inDefault)};
}

// Only what the slider adds to its base component belongs here; ExpectRows fails on a row that the
// base table already has.
std::vector<Row> SliderRows()
{
    return {I("horizontal"),
            B("reverse"),
            I("mapping-precision-finetune", -1),
            B("fine-tune", true),
            S("show-standard-tooltip"),
            B("follow-mouse"),
            B("unbounded-drag", true),
            I("drag-release-pos"),
            B("value-wrap"),
            I("discrete-value-offset"),
            B("use-wheel"),
            I("wheel-nb-items-offset", 1),
            B("discrete-wheel"),
            D("discrete-wheel-step-mapped", 0.1f),
            B("slider-tooltip", true)};
}

// The prefix carries its own trailing dash: "bar-drop-" gives "bar-drop-shadow",
// "bar-drop-shadow-color" and so on. The shadow colour defaults to opaque black, unlike the other
// colours of the bar.
std::vector<Row> ShadowRows(const std::string& inPrefix)
{
    return {B(inPrefix + "shadow"), C(inPrefix + "shadow-color", 0xFF000000u),
            D(inPrefix + "shadow-radius"), S(inPrefix + "shadow-offset")};
}

// Lists what the bar adds to the slider: 15 rows of its own plus four shadow rows for each of two
// prefixes, 23 in all.
std::vector<Row> BarRows()
{
    std::vector<Row> rows{D("inner-width", 1.0f),
                          D("inner-height", 1.0f),
                          B("bipolar"),
                          B("bipolar-equal-thickness"),
                          C("bar-hover-color"),
                          C("center-color"),
                          B("inner-center"),
                          D("center-thickness", 1.0f),
                          B("full-position", true),
                          D("span-thickness", 1.0f),
                          C("border-hover-color"),
                          I("hover-behavior"),
                          B("reverse-bar-drawing"),
                          I("bar-inner-shadow-position"),
                          I("bar-drop-shadow-position")};
    for (const char* prefix : {"bar-drop-", "bar-inner-"})
        for (Row& row : ShadowRows(prefix))
            rows.push_back(row);
    return rows;
}

// Lists what the knob adds to the slider: 59 rows written out, then ten for each of three
// outlines, which makes the 89 that the test expects.
std::vector<Row> KnobRows()
{
    float angle = 0.0f;
    // Giving the default as a bit pattern fixes the float to its last bit, with no rounding from a
    // decimal literal. memcpy moves the bits across without breaking the aliasing rules.
    const uint32_t angleBits = 0x402AE714u;
    std::memcpy(&angle, &angleBits, sizeof angle);
    std::vector<Row> rows{
        D("angle", angle), D("radius", 1.0f), D("ring-thickness", 0.4f),
        D("ring-discrete-values-radius", 10.0f), D("ring-outline-thickness"),
        D("inner-ring-thickness", 0.133f), D("span-glow"), D("span-hover-glow"),
        D("value-marker-width", 0.03f), D("center-size"), D("center-value-thickness", 0.2f),
        D("center-value-width", 0.6f), D("center-value-start"),
        D("center-value-icon-position", 1.0f), D("center-text-size", 20.0f),
        D("bipolar-side-opacity", 1.0f), D("shadow-offset-x-factor", 4.0f),
        D("shadow-offset-y-factor", 4.0f),

        B("ring-rounded-corners"), B("ring-discrete"), B("ring-outline-3D"),
        B("show-span-outline"), B("value-marker-rounded"), B("bipolar"), B("center-gradient"),
        B("center-value-display-as-icon"), B("center-text-display"),
        B("center-text-display-value"), B("center-text-value-unit-display"),
        B("center-text-value-display-mapping", true), B("center-text-auto-rotate"),
        B("rounded-center-value"), B("center-shadow"), B("center-hover-shadow"),
        B("hover-color-on-ring", true),

        C("ring-outline-color", 0xFF808080u), C("center-value-min-color"),
        C("center-value-max-color"), C("center-value-icon-color"),
        C("center-text-color", 0xFFFFFFFFu), C("border-hover-color"), C("max-angle-color"),
        C("shadow-color", 0x90000000u), C("shadow-hover-color", 0x90000000u),

        I("ring-discrete-nb-values"), I("center-shadow-position"), I("center-position", 2),
        I("ring-inner-shadow-position"), I("ring-drop-shadow-position"),

        S("center-value-icon-text"), S("center-text"),
        C("center-color"), C("center-hover-color"), C("center-value-color"),

        D("ring-gradient-size", 1.0f), I("ring-gradient-type"), B("ring-mirror-gradient"),
        S("ring-gradient-color"), S("ring-gradient-direction", "down")};
    // The three outlines share one set of suffixes, so an entry added to one outline must be added
    // to the others or be listed outside this loop.
    for (const std::string outline : {"center-outline", "center-outer-outline",
                                      "center-extra-outline"})
    {
        rows.push_back(D(outline));
        rows.push_back(C(outline + "-color"));
        rows.push_back(C(outline + "-hover-color"));
        rows.push_back(D(outline + "-contrast", 0.1f));
        // The one default that differs between the outlines: the gradient is on for
        // "center-outline" and off for the other two.
        rows.push_back(B(outline + "-gradient", outline == "center-outline"));
        rows.push_back(B(outline + "-gradient-follow-value"));
        rows.push_back(D(outline + "-gradient-size", 1.0f));
        rows.push_back(D(outline + "-gradient-angle"));
        rows.push_back(C(outline + "-gradient-start-color"));
        rows.push_back(C(outline + "-gradient-end-color"));
    }
    return rows;
}

// Compares a table with its base table and the rows expected on top of it. Each row is looked up
// by name, so order does not matter, and the size check at the end catches entries that no row
// lists.
void ExpectRows(const UI::AttributesTable& inTable, const UI::AttributesTable& inBase,
                const std::vector<Row>& inRows)
{
    std::set<std::string> own;
    for (const Row& row : inRows)
    {
        SCOPED_TRACE(row.mName);
        EXPECT_TRUE(own.insert(row.mName).second) << "listed twice";
        // A name found in the base as well would be counted twice in the size sum below.
        EXPECT_EQ(inBase.FindAttribute(row.mName), nullptr);
        const UI::AttributeDescriptor* entry = inTable.FindAttribute(row.mName);
        // A missing entry leaves this function at once, because the next lines dereference the
        // pointer. The later rows and the size check are then skipped, but the caller carries on
        // with its next table.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->type, row.mKind);
        EXPECT_EQ(entry->flags, 0);
        EXPECT_TRUE(entry->defaultValue == row.mDefault);
    }
    // Uses the set's size rather than the row count, so a row listed twice does not also upset
    // this sum.
    EXPECT_EQ(inTable.Size(), inBase.Size() + own.size());
}

// mJuce is declared first, so it is built before the generator and destroyed after it. Sliders are
// locals of the tests and hold a pointer to mGenerator, so they are gone before either member.
class SliderAttributeTablesTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    SliderGenerator mGenerator;
};

TEST_F(SliderAttributeTablesTest, EntriesAndDefaultsOfTheThreeTables)
{
    ISlider slider("S", {}, &mGenerator, {5});
    SoftBar bar("B", {}, &mGenerator, {5});
    SoftKnob knob("K", {}, &mGenerator, {5});
    // Pins the length of the hand-written lists themselves, so that a row lost from both a list
    // and its table is still noticed.
    EXPECT_EQ(SliderRows().size(), 15u);
    EXPECT_EQ(KnobRows().size(), 89u);
    // The qualified call picks the base component's table instead of the slider's own, which gives
    // the starting point to subtract. The bar and the knob are then measured against the slider's
    // table.
    ExpectRows(slider.GetAttributes(), slider.UI::SmartComponent::GetAttributes(), SliderRows());
    ExpectRows(bar.GetAttributes(), slider.GetAttributes(), BarRows());
    ExpectRows(knob.GetAttributes(), slider.GetAttributes(), KnobRows());
    EXPECT_EQ(bar.GetAttributes().GetClassName(), "softbar");
    EXPECT_EQ(knob.GetAttributes().GetClassName(), "softknob");
}

// Goes through the table's setters and getters instead of the slider's methods, and checks after a
// refused write that the old value is still there.
TEST_F(SliderAttributeTablesTest, WritersConvertCompareAndStore)
{
    ISlider slider("S", {}, &mGenerator, {5});
    const UI::AttributesTable& table = slider.GetAttributes();
    const auto write = [&](const char* inName, const AttributeValue& inValue)
    { table.GetAttribute(inName).setter(slider, inValue); };

    // An integer is accepted for a bool entry, and any non-zero number counts as true, so 2 sets
    // it and 0 clears it.
    write("reverse", AttributeValue(int64_t{2}));
    EXPECT_TRUE(slider.mReverse);
    write("reverse", AttributeValue(int64_t{0}));
    EXPECT_FALSE(slider.mReverse);
    // Text is not converted, even when it reads "1".
    EXPECT_THROW(write("reverse", AttributeValue(std::string("1"))), std::invalid_argument);
    EXPECT_FALSE(slider.mReverse);

    // A NaN is refused (the conversion throws) or compares equal: either way nothing changes.
    try
    {
        write("discrete-wheel-step-mapped", AttributeValue(std::nan("")));
    }
    catch (const std::out_of_range&)
    {
    }
    EXPECT_FLOAT_EQ(slider.mDiscreteWheelStep, 0.1f);
    // 3000000000 lies above the int32_t maximum of 2147483647, so it must be refused rather than
    // wrapped. The offset keeps its default of 1.
    EXPECT_THROW(write("wheel-nb-items-offset", AttributeValue(int64_t{3000000000})),
                 std::out_of_range);
    EXPECT_EQ(slider.mWheelItemsOffset, 1);

    // The record entries work on any slider and refuse what is none.
    UI::SmartComponent other("O");
    EXPECT_THROW(table.GetAttribute("reverse").setter(other, AttributeValue(true)),
                 std::bad_cast);
    EXPECT_THROW(table.GetAttribute("reverse").getter(other), std::bad_cast);

    // The tooltip slot and the entry share one text.
    UI::SignalSlotEntry entry;
    // Must hold before the cast below, which needs a filled entry. The cast also has to name the
    // exact function type, since boost::any_cast does not convert between signatures.
    ASSERT_TRUE(slider.GetSlot("SetSliderTooltip", entry));
    boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue)("Cutoff @");
    EXPECT_EQ(table.GetAttribute("show-standard-tooltip").getter(slider).AsString(), "Cutoff @");

    ASSERT_TRUE(slider.GetSlot("DisableWheel", entry));
    const auto disable = boost::any_cast<UI::SlotFunction<void(int)>>(entry.mValue);
    // Only a positive argument disables the wheel. The -3 case separates this from a plain
    // conversion to bool, which would treat it as true and switch the wheel off. Starting with 0
    // makes the first call a real change, as "use-wheel" is off by default.
    for (const auto& [argument, on] : std::vector<std::pair<int, bool>>{{0, true}, {1, false},
                                                                         {5, false}, {-3, true}})
    {
        disable(argument);
        EXPECT_EQ(table.GetAttribute("use-wheel").getter(slider).AsBool(), on) << argument;
    }
}

// One bar is used for the whole list, so each case starts from the value the previous ones left
// and the order of the cases matters.
TEST_F(SliderAttributeTablesTest, ViewWritersRepaintOnlyOnAChange)
{
    SoftBar bar("B", {}, &mGenerator, {5});
    // JUCE drops repaint requests for a component that is hidden or has no area, so without a size
    // and visibility the counter would stay at 0.
    bar.setSize(20, 100);
    bar.setVisible(true);
    ::Talvesk::Test::RepaintCounter& counter = ::Talvesk::Test::RepaintCounter::AttachTo(bar);
    const UI::AttributesTable& table = bar.GetAttributes();
    struct Case
    {
        const char* mName;
        AttributeValue mValue;
        int64_t mRepaints;
    };
    // 1.0 is already the default of "inner-width", so writing it repaints nothing, while 2.0 does.
    // The second identical green is also silent. The two "bar-drop-shadow" rows do change their
    // defaults, 0 and off, yet expect no repaint.
    const std::vector<Case> cases{
        {"inner-width", AttributeValue(1.0), 0},
        {"inner-width", AttributeValue(2.0), 1},
        {"inner-width", AttributeValue(std::nan("")), 0},
        {"center-color", AttributeValue(juce::Colour(0xFF00FF00u)), 1},
        {"center-color", AttributeValue(juce::Colour(0xFF00FF00u)), 0},
        {"bar-drop-shadow-radius", AttributeValue(5.0), 0},
        {"bar-drop-shadow", AttributeValue(true), 0},
        {"hover-behavior", AttributeValue(int64_t{1}), 1},
    };
    for (const Case& c : cases)
    {
        // Cleared before each write, so the expected numbers are per case and not running totals.
        counter.Reset();
        try
        {
            table.GetAttribute(c.mName).setter(bar, c.mValue);
        }
        catch (const std::out_of_range&)
        {
            // A NaN refused by the conversion.
        }
        EXPECT_EQ(counter.GetRepaints(), c.mRepaints) << c.mName;
    }
    // The NaN written after 2.0 must have left no trace.
    EXPECT_FLOAT_EQ(bar.mInnerWidth, 2.0f);
    EXPECT_THROW(table.GetAttribute("hover-behavior").setter(bar, AttributeValue(int64_t{3000000000})),
                 std::out_of_range);
    EXPECT_EQ(bar.mHoverBehavior, 1);
}

// Writes offsets as text and reads them back in normal form: two whole numbers joined by a comma.
TEST_F(SliderAttributeTablesTest, ShadowOffsetTexts)
{
    SoftBar bar("B", {}, &mGenerator, {5});
    const UI::AttributeDescriptor& offset =
        bar.GetAttributes().GetAttribute("bar-drop-shadow-offset");
    struct Case
    {
        std::string mText;
        bool mAccepted;
        std::string mReadBack; // when accepted
    };
    // Empty text means no offset. Each half may be an expression, so "2*3,1+1" gives 6 and 2.
    // Fractions are cut towards zero: -2.9 becomes -2, where rounding down would give -3. A single
    // number, an empty half or a stray character is refused.
    const std::vector<Case> cases{
        {"4,6", true, "4,6"},   {"", true, "0,0"},      {"2*3,1+1", true, "6,2"},
        {"3,-4", true, "3,-4"}, {"7.9,-2.9", true, "7,-2"}, {"4,x", false, ""},
        {"4$,6", false, ""},    {"5", false, ""},       {",,", false, ""},
    };
    for (const Case& c : cases)
    {
        // Starts each case from a known offset that no accepted text produces, so a write that did
        // nothing cannot pass, and a refused one can be seen to leave "1,1" in place.
        offset.setter(bar, AttributeValue(std::string("1,1")));
        SCOPED_TRACE(c.mText);
        if (c.mAccepted)
        {
            offset.setter(bar, AttributeValue(c.mText));
            EXPECT_EQ(offset.getter(bar).AsString(), c.mReadBack);
        }
        else
        {
            EXPECT_THROW(offset.setter(bar, AttributeValue(c.mText)), CException);
            EXPECT_EQ(offset.getter(bar).AsString(), "1,1");
        }
    }
}

// Covers two groups of knob entries: the three colours that decide whether the knob has a centre,
// and the ring gradient with its text forms.
TEST_F(SliderAttributeTablesTest, KnobCentreColoursAndRingGradient)
{
    SoftKnob knob("K", {}, &mGenerator, {5});
    knob.setSize(60, 60);
    knob.setVisible(true);
    ::Talvesk::Test::RepaintCounter& counter = ::Talvesk::Test::RepaintCounter::AttachTo(knob);
    const UI::AttributesTable& table = knob.GetAttributes();
    const auto write = [&](const char* inName, const AttributeValue& inValue)
    { table.GetAttribute(inName).setter(knob, inValue); };
    // The same value as the default in the rows above: white with alpha 0.
    const AttributeValue unset(juce::Colour(0x00FFFFFFu));

    struct Case
    {
        const char* mName;
        AttributeValue mValue;
        bool mHasCentre;
    };
    // Any one of the three colours is enough to give the knob a centre, and each is unset again
    // before the next is tried. Alpha decides, not the colour itself: 0x01FFFFFF differs from the
    // unset value only in its alpha of 1 and still counts.
    const std::vector<Case> cases{
        {"center-color", unset, false},
        {"center-hover-color", AttributeValue(juce::Colour(0xFF102030u)), true},
        {"center-hover-color", unset, false},
        {"center-value-color", AttributeValue(juce::Colour(0x01FFFFFFu)), true},
        {"center-value-color", unset, false},
        {"center-color", AttributeValue(juce::Colour(0xFFFFFFFFu)), true},
    };
    for (const Case& c : cases)
    {
        counter.Reset();
        write(c.mName, c.mValue);
        EXPECT_EQ(knob.HasCenter(), c.mHasCentre) << c.mName;
        // These writes change HasCenter but are expected to request no repaint.
        EXPECT_EQ(counter.GetRepaints(), 0) << c.mName;
    }

    // 1.0 is the default size, so this write changes nothing and still repaints, unlike
    // "inner-width" on the bar.
    counter.Reset();
    write("ring-gradient-size", AttributeValue(1.0));
    EXPECT_EQ(counter.GetRepaints(), 1);
    counter.Reset();
    // Both refused texts must throw before any repaint is requested, which the count of 0 below
    // confirms.
    EXPECT_THROW(write("ring-gradient-color", AttributeValue(std::string("0.0,ffff0000"))),
                 CException);
    EXPECT_THROW(write("ring-gradient-direction", AttributeValue(std::string("sideways"))),
                 CException);
    EXPECT_EQ(counter.GetRepaints(), 0);
    // The getter returns four numbers with six decimals, not the word that was written. This is
    // the default "down", still in place after "sideways" was refused.
    EXPECT_EQ(table.GetAttribute("ring-gradient-direction").getter(knob).AsString(),
              "0.000000,0.000000,0.000000,1.000000");

    // A direction other than the default is needed here, because a new knob would read back "down"
    // even if the copy skipped this entry.
    write("ring-gradient-direction", AttributeValue(std::string("0,0.5,1,0.5")));
    SoftKnob copy("K2", {}, &mGenerator, {5});
    copy.CopyAttributesFrom(knob);
    EXPECT_EQ(table.GetAttribute("ring-gradient-direction").getter(copy).AsString(),
              "0.000000,0.500000,1.000000,0.500000");
}

// Checks each word parser against its full word list, then checks that near misses are refused
// with the expected message.
TEST_F(SliderAttributeTablesTest, WordParsersAndTheirMessages)
{
    struct Case
    {
        int32_t (*mParse)(const std::string&, const std::string&);
        std::vector<std::pair<std::string, int32_t>> mWords;
        std::string mRefused;
    };
    // Wraps a parser whose result needs a cast to int32_t. The lambda captures nothing, so it
    // converts to the plain function pointer that the case holds.
    const auto release = [](const std::string& inText, const std::string& inContext)
    { return static_cast<int32_t>(ParseDragReleasePosition(inText, inContext)); };
    const std::vector<Case> cases{
        {release,
         {{"click", 0}, {"middle", 1}, {"value", 2}, {"clip-to-bounds", 3}},
         "ctx: unknown drag-release-pos : '"},
        {ParseBarShadowPosition,
         {{"all", 0}, {"foreground", 1}, {"background", 2}},
         "ctx: unknown shadow position : '"},
        {ParseCenterShadowPosition,
         {{"under-everything", 0}, {"over-outlines", 1}, {"over-outlines-ring", 2}},
         "ctx: unknown center-shadow-position : '"},
        {ParseRingShadowPosition,
         {{"all", 0}, {"foreground", 1}, {"background", 2}},
         "ctx: unknown ring shadow position : '"},
    };
    for (const Case& c : cases)
    {
        for (const auto& [word, number] : c.mWords)
        {
            EXPECT_EQ(c.mParse(word, "ctx"), number) << word;
            // Words must match exactly: "click" is accepted, while " click", "click " and "CLICK"
            // are each refused, so nothing is trimmed or folded to one case.
            for (const std::string& wrong :
                 {" " + word, word + " ", juce::String(word).toUpperCase().toStdString()})
            {
                try
                {
                    c.mParse(wrong, "ctx");
                    // Reached only when the parser did not throw. It records the failure and lets
                    // the remaining variants run.
                    ADD_FAILURE() << "accepted '" << wrong << "'";
                }
                catch (const CException& inError)
                {
                    // The message, then where it was raised.
                    const std::string message = inError.what();
                    // Cuts the text at the first quote followed by a bracket, where the location
                    // begins, and puts the quote back. For " click" this leaves "ctx: unknown
                    // drag-release-pos : ' click'". Without a location the extra quote makes the
                    // comparison fail.
                    EXPECT_EQ(message.substr(0, message.find("'(")) + "'",
                              c.mRefused + wrong + "'");
                }
            }
        }
    }
    SoftKnob knob("K", {}, &mGenerator, {5});
    const UI::AttributeDescriptor& centre = knob.GetAttributes().GetAttribute("center-position");
    // The parser has to be present before it is called. The two calls after it show that the table
    // entry accepts the centre shadow words, with "over-outlines" giving 1 as in the list above.
    ASSERT_TRUE(centre.parser);
    EXPECT_EQ(centre.parser("over-outlines", "knob").AsInt(), 1);
    EXPECT_THROW(centre.parser("above", "knob"), CException);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
