// A row that says what its own table write redoes: once the value is stored, its function runs
// on the widget and the row's object, instead of the part's change hook or the repaint, on every
// write (with only-when-changed, on a change only); rows of the same list without one keep the
// list's hook.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "testsupport/widgets/RepaintCounter.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
struct AfterDial
{
    float mAngle{};
    int32_t mTicks{};
    float mSweep{};
};

class AfterKnob : public juce::Component, public AttributesHolder
{
public:
    AfterKnob()
    {
        ResetRows(DialRows(), mDial);
        ResetRows(OwnRows(), *this);
    }
    static const AttributeRows<AfterDial>& DialRows()
    {
        static const AttributeRows<AfterDial> sRows = {
            Row("angle", &AfterDial::mAngle, 1.0f)
                .AfterWrite<AfterKnob>(
                    [](AfterKnob& ioKnob, AfterDial& ioDial)
                    { ioKnob.mCalls.push_back("angle " + std::to_string(ioDial.mAngle)); }),
            Row("ticks", &AfterDial::mTicks, 4),
            Row("sweep", &AfterDial::mSweep, 2.0f)
                .OnlyWhenChanged()
                .AfterWrite<AfterKnob>(
                    [](AfterKnob& ioKnob, AfterDial& ioDial)
                    { ioKnob.mCalls.push_back("sweep " + std::to_string(ioDial.mSweep)); }),
        };
        return sRows;
    }
    static const AttributeRows<AfterKnob>& OwnRows()
    {
        static const AttributeRows<AfterKnob> sRows = {
            Row("glow", &AfterKnob::mGlow, false)
                .AfterWrite<AfterKnob>(
                    [](AfterKnob& ioKnob, AfterKnob& ioSelf)
                    { ioKnob.mCalls.push_back(ioSelf.mGlow ? "glow on" : "glow off"); }),
        };
        return sRows;
    }
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("knob");
            AddRows(OwnRows(), table);
            AddPartRows<AfterKnob>(DialRows(), table, &AfterKnob::mDial,
                                   [](AfterKnob& ioKnob) { ioKnob.mCalls.push_back("dial"); });
            return table;
        }();
        return sTable;
    }

    AfterDial mDial;
    bool mGlow;
    std::vector<std::string> mCalls;
};

TEST(AttributeRowsAfterWriteTest, ARowsOwnFunctionRunsAfterTheStoreInsteadOfTheListsHook)
{
    AfterKnob knob;
    knob.setBounds(0, 0, 10, 10);
    knob.setVisible(true);
    Talvesk::Test::RepaintCounter& counter = Talvesk::Test::RepaintCounter::AttachTo(knob);
    counter.Reset();
    const AttributesTable& table = knob.GetAttributes();
    const auto write = [&](const char* inName, const AttributeValue& inValue)
    {
        knob.mCalls.clear();
        table.GetAttribute(inName).setter(knob, inValue);
        return knob.mCalls;
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(write("angle", AttributeValue(3.0)), Calls{"angle 3.000000"});
    EXPECT_FLOAT_EQ(knob.mDial.mAngle, 3.0f);
    // Every write, the value already held too.
    EXPECT_EQ(write("angle", AttributeValue(3.0)), Calls{"angle 3.000000"});
    EXPECT_EQ(write("ticks", AttributeValue(int32_t{8})), Calls{"dial"});
    EXPECT_EQ(knob.mDial.mTicks, 8);
    // Only when changed: an equal value runs nothing.
    EXPECT_EQ(write("sweep", AttributeValue(2.0)), Calls{});
    EXPECT_EQ(write("sweep", AttributeValue(2.5)), Calls{"sweep 2.500000"});

    // A widget's own row: no repaint of its own, whatever the value.
    EXPECT_EQ(write("glow", AttributeValue(true)), Calls{"glow on"});
    EXPECT_TRUE(knob.mGlow);
    EXPECT_EQ(write("glow", AttributeValue(true)), Calls{"glow on"});
    EXPECT_EQ(write("glow", AttributeValue(false)), Calls{"glow off"});
    EXPECT_EQ(counter.GetRepaints(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
