// Rows over a plain settings record that a component inherits: a left-out row may take what a
// function makes of the earlier rows, a row may read the element its own way, and the table
// writes such a record quietly: a changed value is stored and nothing repaints.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"
#include "testsupport/widgets/RepaintCounter.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// No virtual functions: no component of its own.
struct PointerSettings
{
    PointerSettings() { ResetRows(Rows(), *this); }

    // The raw text's length, whatever it says.
    static std::optional<int32_t> LengthOf(const PointerSettings&, const RowSource& inSource,
                                           const std::string& inName)
    {
        const std::optional<std::string> text = inSource.Raw(inName);
        if (!text)
            return std::nullopt;
        return static_cast<int32_t>(text->size());
    }

    static const AttributeRows<PointerSettings>& Rows()
    {
        static const AttributeRows<PointerSettings> sRows = {
            Row("speed", &PointerSettings::mSpeed, 0.5f),
            // Left out, a quarter of the speed.
            BuildRow("fine-speed", &PointerSettings::mFineSpeed, 0.125f)
                .FromEarlier([](const PointerSettings& inSettings)
                             { return inSettings.mSpeed * 0.25f; }),
            Row("width", &PointerSettings::mWidth, int32_t{2}).ReadBy(LengthOf),
            Row("tip", &PointerSettings::mTip, std::string("tip")),
        };
        return sRows;
    }

    float mSpeed;
    float mFineSpeed;
    int32_t mWidth;
    std::string mTip;
};

class PointerPanel : public juce::Component, public AttributesHolder, public PointerSettings
{
public:
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("panel");
            AddRows(PointerSettings::Rows(), table);
            return table;
        }();
        return sTable;
    }
};

PointerSettings ReadPointerSettings(const std::string& inElement)
{
    JuceTalveskLib::Test::XmlDoc doc("<root>" + inElement + "</root>");
    SShared shared;
    shared.AddDoubleConstant("W", 4.0, false);
    PointerSettings settings;
    ApplyRows(PointerSettings::Rows(), RowSource(&doc.First("panel"), shared), settings);
    return settings;
}

TEST(AttributeRowsRecordTest, LeftOutRowsTakeWhatTheEarlierRowsGiveAndARowMayReadItsOwnWay)
{
    const PointerSettings fresh;
    EXPECT_FLOAT_EQ(fresh.mSpeed, 0.5f);
    EXPECT_FLOAT_EQ(fresh.mFineSpeed, 0.125f);
    EXPECT_EQ(fresh.mWidth, 2);
    EXPECT_EQ(fresh.mTip, "tip");

    const PointerSettings given = ReadPointerSettings(R"(<panel speed="W" width="W + 1"/>)");
    EXPECT_FLOAT_EQ(given.mSpeed, 4.0f);
    EXPECT_FLOAT_EQ(given.mFineSpeed, 1.0f);
    // Its own reading: the text "W + 1" is five characters, not an expression.
    EXPECT_EQ(given.mWidth, 5);

    const PointerSettings both = ReadPointerSettings(R"(<panel speed="2" fine-speed="0.75"/>)");
    EXPECT_FLOAT_EQ(both.mFineSpeed, 0.75f);
    const PointerSettings none = ReadPointerSettings("<panel/>");
    EXPECT_FLOAT_EQ(none.mFineSpeed, 0.125f);
    EXPECT_EQ(none.mWidth, 2);
}

TEST(AttributeRowsRecordTest, TheTableWritesARecordQuietly)
{
    PointerPanel panel;
    panel.setBounds(0, 0, 10, 10);
    panel.setVisible(true);
    Talvesk::Test::RepaintCounter& counter = Talvesk::Test::RepaintCounter::AttachTo(panel);
    counter.Reset();
    const AttributesTable& table = panel.GetAttributes();
    EXPECT_EQ(table.FindAttribute("fine-speed"), nullptr);

    const AttributeDescriptor& speed = table.GetAttribute("speed");
    EXPECT_EQ(speed.type, AttributeType::Double);
    EXPECT_TRUE(speed.defaultValue == AttributeValue(0.5));
    speed.setter(panel, AttributeValue(3.0));
    EXPECT_FLOAT_EQ(panel.mSpeed, 3.0f);
    EXPECT_DOUBLE_EQ(speed.getter(panel).AsDouble(), 3.0);

    const AttributeDescriptor& width = table.GetAttribute("width");
    EXPECT_EQ(width.type, AttributeType::Int);
    width.setter(panel, AttributeValue(int32_t{7}));
    EXPECT_EQ(panel.mWidth, 7);

    // A text's table default is the empty text; its getter refers to the record's own.
    const AttributeDescriptor& tip = table.GetAttribute("tip");
    EXPECT_TRUE(tip.defaultValue == AttributeValue(std::string()));
    tip.setter(panel, AttributeValue(std::string("Gain")));
    EXPECT_EQ(panel.mTip, "Gain");
    EXPECT_EQ(&tip.getter(panel).AsString(), &panel.mTip);

    EXPECT_EQ(counter.GetRepaints(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
