// Rows whose table writes apply only a changed value: the value already held does nothing at
// all (no store, no side effect, no repaint), a changed one is stored, applied to the widget,
// then painted or told, for a widget's own rows, a record it derives from and a record it holds
// as a part; and a row may declare a table default other than its default.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"
#include "testsupport/widgets/RepaintCounter.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// What a widget was asked to apply, in order.
struct Applied
{
    std::vector<std::string> mCalls;
};

// A plain record, held by Meter as a part and inherited by Gauge.
struct Needle
{
    Needle() { ResetRows(Rows(), *this); }
    static const AttributeRows<Needle>& Rows();

    float mSwing;
    int32_t mTicks;
    bool mLive;
    juce::Colour mTint;
    std::string mCaption;
};

class Meter : public juce::Component, public AttributesHolder
{
public:
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("meter");
            AddPartRows<Meter>(Needle::Rows(), table, &Meter::mNeedle,
                               [](Meter& ioMeter)
                               {
                                   ioMeter.mApplied.mCalls.push_back("told");
                                   ioMeter.repaint();
                               });
            return table;
        }();
        return sTable;
    }
    Needle mNeedle;
    Applied mApplied;
};

class Gauge : public juce::Component, public AttributesHolder, public Needle
{
public:
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("gauge");
            AddRows(Needle::Rows(), table);
            return table;
        }();
        return sTable;
    }
    Applied mApplied;
};

// The widget a record row is applied to: the part's holder or the deriving widget.
Applied& AppliedOf(juce::Component& ioWidget)
{
    if (auto* meter = dynamic_cast<Meter*>(&ioWidget))
        return meter->mApplied;
    return dynamic_cast<Gauge&>(ioWidget).mApplied;
}

const AttributeRows<Needle>& Needle::Rows()
{
    const auto note = [](const char* inWhat)
    {
        return [inWhat](juce::Component& ioWidget, const auto& inValue)
        {
            std::string call = inWhat;
            if constexpr (std::is_same_v<std::decay_t<decltype(inValue)>, float>)
                call += "=" + std::to_string(inValue);
            AppliedOf(ioWidget).mCalls.push_back(call);
        };
    };
    static const AttributeRows<Needle> sRows = {
        Row("swing", &Needle::mSwing, 0.25f).OnlyWhenChanged<juce::Component>(note("swing")),
        Row("ticks", &Needle::mTicks, int32_t{10}).OnlyWhenChanged<juce::Component>(note("ticks")),
        // Stores only a change, with nothing to apply.
        Row("live", &Needle::mLive, true).TableDefault(false).OnlyWhenChanged(),
        Row("tint", &Needle::mTint, juce::Colour(0x00FFFFFFu))
            .OnlyWhenChanged<juce::Component>(note("tint")),
        Row("caption", &Needle::mCaption, std::string("dB"))
            .OnlyWhenChanged<juce::Component>(note("caption")),
        // Without the option: every write stores and tells.
        Row("plain", &Needle::mTicks, int32_t{10}),
    };
    return sRows;
}

// A widget with rows over itself.
class Lamp : public juce::Component, public AttributesHolder
{
public:
    Lamp() { ResetRows(Rows(), *this); }
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("lamp");
            AddRows(Rows(), table);
            return table;
        }();
        return sTable;
    }
    void Flash() { mCalls.push_back("flash"); }

    static const AttributeRows<Lamp>& Rows()
    {
        static const AttributeRows<Lamp> sRows = {
            Row("glow", &Lamp::mGlow, 1.0f)
                .OnlyWhenChanged([](Lamp& ioLamp, const float&) { ioLamp.mCalls.push_back("glow"); }),
            // The hook replaces the repaint, after the apply.
            Row("colour", &Lamp::mColour, juce::Colour(0xFF000000u))
                .OnSet(&Lamp::Flash)
                .OnlyWhenChanged([](Lamp& ioLamp, const juce::Colour&)
                                 { ioLamp.mCalls.push_back("colour"); }),
            Row("label", &Lamp::mLabel, std::string("On")).TableDefault("Off").OnlyWhenChanged(),
        };
        return sRows;
    }

    float mGlow;
    juce::Colour mColour;
    std::string mLabel;
    std::vector<std::string> mCalls;
};

template <class W> struct Shown
{
    Shown()
    {
        mWidget.setBounds(0, 0, 10, 10);
        mWidget.setVisible(true);
        mCounter = &Talvesk::Test::RepaintCounter::AttachTo(mWidget);
    }
    void Write(const char* inName, const AttributeValue& inValue)
    {
        mCounter->Reset();
        mWidget.GetAttributes().GetAttribute(inName).setter(mWidget, inValue);
    }
    int Repaints() const { return mCounter->GetRepaints(); }
    W mWidget;
    Talvesk::Test::RepaintCounter* mCounter = nullptr;
};

TEST(AttributeRowsChangeTest, AnEqualValueDoesNothingAndAChangedOneIsStoredAppliedAndTold)
{
    Shown<Meter> shown;
    Meter& meter = shown.mWidget;
    std::vector<std::string>& calls = meter.mApplied.mCalls;
    struct Case
    {
        const char* mName;
        AttributeValue mHeld;
        AttributeValue mChanged;
        // What applying the changed value records before the part is told, if anything.
        const char* mApplied;
    };
    const Case cases[] = {
        {"swing", AttributeValue(0.25), AttributeValue(0.5), "swing=0.500000"},
        {"ticks", AttributeValue(int32_t{10}), AttributeValue(int32_t{11}), "ticks"},
        {"live", AttributeValue(true), AttributeValue(false), nullptr},
        {"tint", AttributeValue(juce::Colour(0x00FFFFFFu)), AttributeValue(juce::Colour(0x00FFFFFEu)),
         "tint"},
        {"caption", AttributeValue(std::string("dB")), AttributeValue(std::string("dB ")), "caption"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const AttributeDescriptor& entry = meter.GetAttributes().GetAttribute(c.mName);
        calls.clear();
        shown.Write(c.mName, c.mHeld);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(shown.Repaints(), 0);
        EXPECT_TRUE(entry.getter(meter) == c.mHeld);

        shown.Write(c.mName, c.mChanged);
        EXPECT_TRUE(entry.getter(meter) == c.mChanged);
        std::vector<std::string> expected;
        if (c.mApplied != nullptr)
            expected.push_back(c.mApplied);
        expected.push_back("told");
        EXPECT_EQ(calls, expected);
        EXPECT_GT(shown.Repaints(), 0);

        // The new value again: nothing.
        calls.clear();
        shown.Write(c.mName, c.mChanged);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(shown.Repaints(), 0);
    }

    // A row without the option stores and tells on every write, equal or not.
    calls.clear();
    shown.Write("plain", AttributeValue(int32_t{11}));
    EXPECT_EQ(calls, std::vector<std::string>{"told"});
    EXPECT_GT(shown.Repaints(), 0);
}

TEST(AttributeRowsChangeTest, AFloatIsComparedAtItsOwnPrecision)
{
    Shown<Meter> shown;
    Meter& meter = shown.mWidget;
    // A double that rounds to the float held is no change.
    meter.mApplied.mCalls.clear();
    shown.Write("swing", AttributeValue(0.25 + 1e-12));
    EXPECT_TRUE(meter.mApplied.mCalls.empty());
    EXPECT_EQ(shown.Repaints(), 0);

    // The next float up is one.
    const float above = std::nextafter(0.25f, 1.0f);
    shown.Write("swing", AttributeValue(static_cast<double>(above)));
    EXPECT_EQ(meter.mNeedle.mSwing, above);
    EXPECT_EQ(meter.mApplied.mCalls.size(), 2u);
    EXPECT_GT(shown.Repaints(), 0);
}

TEST(AttributeRowsChangeTest, ARecordAWidgetDerivesFromIsAppliedOnAChangeWithoutARepaint)
{
    Shown<Gauge> shown;
    Gauge& gauge = shown.mWidget;
    shown.Write("ticks", AttributeValue(int32_t{10}));
    EXPECT_TRUE(gauge.mApplied.mCalls.empty());
    shown.Write("ticks", AttributeValue(int32_t{3}));
    EXPECT_EQ(gauge.mTicks, 3);
    EXPECT_EQ(gauge.mApplied.mCalls, std::vector<std::string>{"ticks"});
    EXPECT_EQ(shown.Repaints(), 0);
}

TEST(AttributeRowsChangeTest, AWidgetsOwnRowsApplyAChangeThenRepaintOrRunTheHook)
{
    Shown<Lamp> shown;
    Lamp& lamp = shown.mWidget;
    shown.Write("glow", AttributeValue(1.0));
    shown.Write("colour", AttributeValue(juce::Colour(0xFF000000u)));
    shown.Write("label", AttributeValue(std::string("On")));
    EXPECT_TRUE(lamp.mCalls.empty());
    EXPECT_EQ(shown.Repaints(), 0);

    shown.Write("glow", AttributeValue(2.0));
    EXPECT_FLOAT_EQ(lamp.mGlow, 2.0f);
    EXPECT_EQ(lamp.mCalls, std::vector<std::string>{"glow"});
    EXPECT_GT(shown.Repaints(), 0);

    lamp.mCalls.clear();
    shown.Write("colour", AttributeValue(juce::Colour(0xFF00FF00u)));
    EXPECT_EQ(lamp.mColour, juce::Colour(0xFF00FF00u));
    EXPECT_EQ(lamp.mCalls, (std::vector<std::string>{"colour", "flash"}));
    EXPECT_EQ(shown.Repaints(), 0);

    shown.Write("label", AttributeValue(std::string("Lit")));
    EXPECT_EQ(lamp.mLabel, "Lit");
    EXPECT_GT(shown.Repaints(), 0);
}

TEST(AttributeRowsChangeTest, ATableDefaultIsDeclaredWhileObjectsAndLeftOutAttributesKeepTheRowDefault)
{
    const Meter meter;
    EXPECT_TRUE(meter.GetAttributes().GetAttribute("live").defaultValue == AttributeValue(false));
    EXPECT_TRUE(meter.mNeedle.mLive);
    EXPECT_TRUE(meter.GetAttributes().GetAttribute("ticks").defaultValue ==
                AttributeValue(int32_t{10}));

    JuceTalveskLib::Test::XmlDoc doc(R"(<root><needle ticks="4"/></root>)");
    SShared shared;
    Needle read;
    read.mLive = false;
    ApplyRows(Needle::Rows(), RowSource(&doc.First("needle"), shared), read);
    EXPECT_FALSE(read.mLive);
    EXPECT_EQ(read.mTicks, 4);
    EXPECT_TRUE(Needle().mLive);

    // A widget's own text row: the table's default is the declared one, not the empty text.
    const Lamp lamp;
    EXPECT_EQ(lamp.mLabel, "On");
    const AttributeDescriptor& label = lamp.GetAttributes().GetAttribute("label");
    EXPECT_EQ(label.type, AttributeType::String);
    EXPECT_TRUE(label.defaultValue == AttributeValue(std::string("Off")));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
