// A colour member declared in a table: its kind and default, the getter reading the member, and
// a setter that stores and repaints only on a change, on a component and on a plain holder.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "testsupport/widgets/RepaintCounter.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
class Swatch : public juce::Component, public AttributesHolder
{
public:
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("swatch");
            table.AddMemberAttribute("fill", &Swatch::mFill, juce::Colour(0x00FFFFFFu))
                .AddMemberAttribute("edge", &Swatch::mEdge, juce::Colour(0xFF808080u));
            return table;
        }();
        return sTable;
    }
    juce::Colour mFill{0x00FFFFFFu};
    juce::Colour mEdge{0xFF808080u};
};

// Not a component: nothing to repaint.
class Tint : public AttributesHolder
{
public:
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("tint");
            table.AddMemberAttribute("tint", &Tint::mTint, juce::Colour(0xFF000000u));
            return table;
        }();
        return sTable;
    }
    juce::Colour mTint{0xFF000000u};
};

TEST(ColourMemberAttributeTest, KindDefaultGetterAndASetterThatRepaintsOnAChange)
{
    Swatch swatch;
    const AttributesTable& table = swatch.GetAttributes();
    const struct
    {
        const char* mName;
        juce::uint32 mDefault;
    } rows[] = {{"fill", 0x00FFFFFFu}, {"edge", 0xFF808080u}};
    for (const auto& row : rows)
    {
        const AttributeDescriptor& descriptor = table.GetAttribute(row.mName);
        EXPECT_EQ(descriptor.type, AttributeType::Colour) << row.mName;
        EXPECT_EQ(descriptor.defaultValue.AsColour(), juce::Colour(row.mDefault)) << row.mName;
        EXPECT_EQ(descriptor.flags, 0) << row.mName;
    }

    swatch.setVisible(true);
    ::Talvesk::Test::RepaintCounter& counter = ::Talvesk::Test::RepaintCounter::AttachTo(swatch);
    // Attaching repaints once.
    counter.Reset();
    const AttributeDescriptor& fill = table.GetAttribute("fill");
    fill.setter(swatch, AttributeValue(juce::Colour(0xFF102030u)));
    EXPECT_EQ(swatch.mFill, juce::Colour(0xFF102030u));
    EXPECT_EQ(fill.getter(swatch).AsColour(), juce::Colour(0xFF102030u));
    EXPECT_EQ(counter.GetRepaints(), 1);
    // The same colour again stores nothing new and asks for no repaint.
    fill.setter(swatch, AttributeValue(juce::Colour(0xFF102030u)));
    EXPECT_EQ(counter.GetRepaints(), 1);
    // Transparent colours differ by their other channels too.
    fill.setter(swatch, AttributeValue(juce::Colour(0x00102030u)));
    EXPECT_EQ(swatch.mFill, juce::Colour(0x00102030u));
    EXPECT_EQ(counter.GetRepaints(), 2);
    // The other row is untouched.
    EXPECT_EQ(swatch.mEdge, juce::Colour(0xFF808080u));

    Tint tint;
    const AttributeDescriptor& row = tint.GetAttributes().GetAttribute("tint");
    row.setter(tint, AttributeValue(juce::Colour(0x80FF0000u)));
    EXPECT_EQ(tint.mTint, juce::Colour(0x80FF0000u));
    EXPECT_EQ(row.getter(tint).AsColour(), juce::Colour(0x80FF0000u));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
