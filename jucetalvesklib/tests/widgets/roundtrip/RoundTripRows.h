#pragma once
// One attribute of a widget family's round trip through the real builder: written on one
// element, read back through the run-time table's getter, and its value on an element that
// leaves it out.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::RoundTrip
{
// The colour a widget treats as "not given".
inline const juce::Colour kUnset(0x00FFFFFFu);

struct Row
{
    const char* mName;
    // The attribute as written, and any other attribute its reading depends on.
    std::string mWritten;
    DeclarativeUI::AttributeValue mRead;
    // None where the left-out value is not the widget's own constant.
    std::optional<DeclarativeUI::AttributeValue> mLeftOut;
};

inline std::string Text(const DeclarativeUI::AttributeValue& inValue)
{
    switch (inValue.Type())
    {
    case DeclarativeUI::AttributeType::Bool:
        return inValue.AsBool() ? "true" : "false";
    case DeclarativeUI::AttributeType::Int:
        return std::to_string(inValue.AsInt());
    case DeclarativeUI::AttributeType::UInt:
        return std::to_string(inValue.AsUInt64());
    case DeclarativeUI::AttributeType::Double:
        return std::to_string(inValue.AsDouble());
    case DeclarativeUI::AttributeType::Colour:
        return inValue.AsColour().toString().toStdString();
    default:
        return inValue.AsString();
    }
}

// inWidget's value of inRow's attribute against the written or the left-out value.
inline void ExpectRead(const DeclarativeUI::AttributesHolder& inWidget, const Row& inRow,
                       bool inWritten)
{
    const DeclarativeUI::AttributeDescriptor* descriptor =
        inWidget.GetAttributes().FindAttribute(inRow.mName);
    ASSERT_NE(descriptor, nullptr) << inRow.mName;
    if (!inWritten && !inRow.mLeftOut)
        return;
    const DeclarativeUI::AttributeValue& expected = inWritten ? inRow.mRead : *inRow.mLeftOut;
    const DeclarativeUI::AttributeValue read = descriptor->getter(inWidget);
    // The declared kind is what a running GUI parses texts by.
    EXPECT_EQ(descriptor->type, read.Type()) << inRow.mName << " declared";
    EXPECT_EQ(read.Type(), expected.Type()) << (inWritten ? "written" : "left out");
    EXPECT_EQ(Text(read), Text(expected)) << (inWritten ? "written" : "left out");
}

// inRow's written value set through the table's setter on ioWidget reads back through its getter.
inline void ExpectSetterStores(DeclarativeUI::AttributesHolder& ioWidget, const Row& inRow)
{
    const DeclarativeUI::AttributeDescriptor* descriptor =
        ioWidget.GetAttributes().FindAttribute(inRow.mName);
    ASSERT_NE(descriptor, nullptr) << inRow.mName;
    descriptor->setter(ioWidget, inRow.mRead);
    EXPECT_EQ(Text(descriptor->getter(ioWidget)), Text(inRow.mRead)) << inRow.mName << " set";
}

// Builds a written element "W" beside a plain "L" of one family, inWritten on "W" only.
using BuildPair = std::function<bool(DeclarativeUI::UIBuilderRig&, const std::string& inWritten)>;

// Each row, on a fresh build, read on "W" as written and on "L" as left out. Both must be built as
// Widget, and of inClassName where one is given; inCheck then sees each with its row and whether
// it is the written one.
template <class Widget = DeclarativeUI::SmartComponent>
void ExpectRowsRead(
    std::span<const Row> inRows, const BuildPair& inBuild, const std::string& inClassName = {},
    const std::type_identity_t<std::function<void(Widget&, const Row&, bool inWritten)>>& inCheck =
        {})
{
    for (const Row& row : inRows)
    {
        SCOPED_TRACE(row.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        ASSERT_TRUE(inBuild(rig, row.mWritten)) << rig.mBuilder->GetLastError();
        for (const char* title : {"W", "L"})
        {
            Widget* widget = dynamic_cast<Widget*>(rig.Find(title));
            ASSERT_NE(widget, nullptr) << title;
            if (!inClassName.empty())
            {
                EXPECT_EQ(widget->GetAttributes().GetClassName(), inClassName) << title;
            }
            const bool written = std::string(title) == "W";
            ExpectRead(*widget, row, written);
            if (inCheck)
                inCheck(*widget, row, written);
        }
    }
}

// Each row's written value set through the table on the "L" of one build reads back.
inline void ExpectSetterStores(std::span<const Row> inRows, const BuildPair& inBuild,
                               const std::string& inWritten = {})
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(inBuild(rig, inWritten)) << rig.mBuilder->GetLastError();
    DeclarativeUI::SmartComponent* widget = rig.Find("L");
    ASSERT_NE(widget, nullptr);
    for (const Row& row : inRows)
        ExpectSetterStores(*widget, row);
}
} // namespace Talvesk::JuceTalveskLib::RoundTrip
