// Rows over unsigned members and over a feature class that a widget derives from: a 32-bit
// value keeps the low 32 bits of the number truncated to 64 (-1 the largest), a 64-bit one drops
// the fraction and goes no lower than 0, on reading and on a table write alike; a feature's
// entries reach it through a cross-cast, a table default differs from the new object's, and an
// entry can be declared by the row's own function. A row written as a text converts it the same
// way in the element and in the table, naming the component in its messages.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"
#include "testsupport/widgets/RepaintCounter.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Mixed into a widget, not a holder itself.
struct FadeSettings
{
    virtual ~FadeSettings() = default;
    uint32_t mTime{};
    uint32_t mHold{};
    uint64_t mSpan{};
    float mArrows{};
    int32_t mMask{};
    int32_t mSide{};
};

// "l" 1, "r" 2; any other text is refused, naming the component.
int32_t SideLetter(const std::string& inText, const std::string& inComponent)
{
    if (inText == "l")
        return 1;
    if (inText == "r")
        return 2;
    throw std::invalid_argument(inComponent + ": no side " + inText);
}

void AddDoubledMask(AttributesTable& ioTable, const std::string& inName,
                    int32_t FadeSettings::*inMember, const int32_t& inDefault)
{
    ioTable.AddAttribute(
        inName, AttributeType::Int, inDefault + 40,
        [inMember](const AttributesHolder& inHolder)
        { return AttributeValue(dynamic_cast<const FadeSettings&>(inHolder).*inMember); },
        [inMember](AttributesHolder& ioHolder, const AttributeValue& inValue)
        { dynamic_cast<FadeSettings&>(ioHolder).*inMember = inValue.AsInt() * 2; });
}

const AttributeRows<FadeSettings>& KindRows()
{
    static const AttributeRows<FadeSettings> sRows = {
        Row("time", &FadeSettings::mTime, 100u),
        Row("hold", &FadeSettings::mHold, 100u).From(&FadeSettings::mTime).StoreOnly(),
        Row("span", &FadeSettings::mSpan, uint64_t{500}).StoreOnly(),
        Row("arrows", &FadeSettings::mArrows, 15.0f).TableDefault(-1.0f),
        Row("mask", &FadeSettings::mMask, 1).EntryBy(AddDoubledMask),
        Row("side", &FadeSettings::mSide, 2).ByText(SideLetter),
    };
    return sRows;
}

class FadedDial : public juce::Component, public AttributesHolder, public FadeSettings
{
public:
    FadedDial() { ResetRows<FadeSettings>(KindRows(), *this); }
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("faded");
            AddRows(KindRows(), table);
            return table;
        }();
        return sTable;
    }
};

struct BuiltFade
{
    explicit BuiltFade(const std::string& inElement) : mDoc("<root>" + inElement + "</root>")
    {
        mShared.AddDoubleConstant("W", 3.0, false);
        ApplyRows<FadeSettings>(KindRows(), RowSource(&mDoc.First("faded"), mShared, "cutoff"),
                                mFaded);
    }
    JuceTalveskLib::Test::XmlDoc mDoc;
    SShared mShared;
    FadedDial mFaded;
};

constexpr uint64_t kLargest64 = std::numeric_limits<uint64_t>::max();

TEST(AttributeRowsKindsTest, UnsignedNumbersAreReadByTheirKindsRules)
{
    struct Case
    {
        const char* mElement;
        uint32_t mTime;
        uint32_t mHold;
        uint64_t mSpan;
    };
    const Case cases[] = {
        {"<faded/>", 100u, 100u, 500u},
        {R"(<faded time="W * 100" span="W * 2"/>)", 300u, 300u, 6u},
        {R"(<faded time="2.9" hold="0" span="250.7"/>)", 2u, 0u, 250u},
        {R"(<faded time="-1" span="-3"/>)", 4294967295u, 4294967295u, 0u},
        {R"(<faded time="-2.5" span="-0.5"/>)", 4294967294u, 4294967294u, 0u},
        // 2^32 wraps to 0; 2^32 + 2^31 keeps its low bits.
        {R"(<faded time="4294967296" span="4294967296"/>)", 0u, 0u, 4294967296u},
        {R"(<faded time="6442450944"/>)", 2147483648u, 2147483648u, 500u},
        // Past 64 bits: 0 for the 32-bit kind, the largest for the 64-bit one.
        {R"(<faded time="1000000000000000000000000000000" span="1000000000000000000000000000000"/>)",
         0u, 0u, kLargest64},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.mElement);
        const BuiltFade built(entry.mElement);
        EXPECT_EQ(built.mFaded.mTime, entry.mTime);
        EXPECT_EQ(built.mFaded.mHold, entry.mHold);
        EXPECT_EQ(built.mFaded.mSpan, entry.mSpan);
    }
}

TEST(AttributeRowsKindsTest, TheTableDeclaresUnsignedKindsAndTheFeaturesEntries)
{
    const FadedDial faded;
    EXPECT_FLOAT_EQ(faded.mArrows, 15.0f);
    EXPECT_EQ(faded.mMask, 1);
    const AttributesTable& table = faded.GetAttributes();
    EXPECT_EQ(table.Size(), 6u);
    struct Case
    {
        const char* mName;
        AttributeType mType;
        AttributeValue mDefault;
    };
    const Case cases[] = {
        {"time", AttributeType::UInt, AttributeValue(uint32_t{100})},
        {"hold", AttributeType::UInt, AttributeValue(uint32_t{100})},
        {"span", AttributeType::UInt, AttributeValue(uint64_t{500})},
        // The table's default, not the new object's.
        {"arrows", AttributeType::Double, AttributeValue(-1.0)},
        // Declared by the row's own entry.
        {"mask", AttributeType::Int, AttributeValue(int32_t{41})},
        {"side", AttributeType::Int, AttributeValue(int32_t{2})},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.mName);
        const AttributeDescriptor& descriptor = table.GetAttribute(entry.mName);
        EXPECT_EQ(descriptor.type, entry.mType);
        EXPECT_TRUE(descriptor.defaultValue == entry.mDefault);
    }
    EXPECT_EQ(AttributesTable::TypeOf<uint32_t>(), AttributeType::UInt);
    EXPECT_EQ(AttributesTable::TypeOf<uint64_t>(), AttributeType::UInt);
}

TEST(AttributeRowsKindsTest, TableWritesConvertByTheKindAndRepaintOnlyAChange)
{
    FadedDial faded;
    faded.setBounds(0, 0, 10, 10);
    faded.setVisible(true);
    Talvesk::Test::RepaintCounter& counter = Talvesk::Test::RepaintCounter::AttachTo(faded);
    counter.Reset();
    const AttributesTable& table = faded.GetAttributes();
    const AttributeDescriptor& time = table.GetAttribute("time");

    time.setter(faded, AttributeValue(uint32_t{100}));
    EXPECT_EQ(counter.GetRepaints(), 0);
    struct Case
    {
        AttributeValue mWritten;
        uint32_t mTime;
    };
    const Case cases[] = {
        {AttributeValue(int32_t{-1}), 4294967295u},
        {AttributeValue(2.7), 2u},
        {AttributeValue(4294967296.0), 0u},
        {AttributeValue(uint64_t{4294967297u}), 1u},
        {AttributeValue(1e30), 0u},
    };
    int32_t repaints = 0;
    for (const Case& entry : cases)
    {
        time.setter(faded, entry.mWritten);
        EXPECT_EQ(faded.mTime, entry.mTime);
        EXPECT_TRUE(time.getter(faded) == AttributeValue(entry.mTime));
        EXPECT_EQ(counter.GetRepaints(), ++repaints);
    }

    // A store-only row writes without a repaint.
    const AttributeDescriptor& span = table.GetAttribute("span");
    span.setter(faded, AttributeValue(int32_t{-3}));
    EXPECT_EQ(faded.mSpan, 0u);
    span.setter(faded, AttributeValue(250.7));
    EXPECT_EQ(faded.mSpan, 250u);
    span.setter(faded, AttributeValue(1e30));
    EXPECT_EQ(faded.mSpan, kLargest64);
    EXPECT_TRUE(span.getter(faded) == AttributeValue(kLargest64));
    EXPECT_EQ(counter.GetRepaints(), repaints);

    table.GetAttribute("arrows").setter(faded, AttributeValue(20.0));
    EXPECT_FLOAT_EQ(faded.mArrows, 20.0f);
    EXPECT_EQ(counter.GetRepaints(), repaints + 1);
    table.GetAttribute("mask").setter(faded, AttributeValue(int32_t{3}));
    EXPECT_EQ(faded.mMask, 6);
}
TEST(AttributeRowsKindsTest, ARowWrittenAsATextConvertsItInTheElementAndTheTable)
{
    EXPECT_EQ(BuiltFade("<faded/>").mFaded.mSide, 2);
    EXPECT_EQ(BuiltFade(R"(<faded side=""/>)").mFaded.mSide, 2);
    EXPECT_EQ(BuiltFade(R"(<faded side="l"/>)").mFaded.mSide, 1);
    std::string refused;
    try
    {
        BuiltFade(R"(<faded side="x"/>)");
    }
    catch (const std::invalid_argument& inError)
    {
        refused = inError.what();
    }
    EXPECT_EQ(refused, "cutoff: no side x");

    const FadedDial faded;
    const AttributeDescriptor& side = faded.GetAttributes().GetAttribute("side");
    ASSERT_TRUE(side.parser);
    EXPECT_TRUE(side.parser("l", "faded") == AttributeValue(int32_t{1}));
    EXPECT_THROW(side.parser("x", "faded"), std::invalid_argument);
    // Rows read by their kind have no parser of their own.
    EXPECT_FALSE(faded.GetAttributes().GetAttribute("time").parser);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
