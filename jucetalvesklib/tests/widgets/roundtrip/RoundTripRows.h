#pragma once
// One attribute of a widget family's round trip through the real builder: written on one
// element, read back through the run-time table's getter, and its value on an element that
// leaves it out.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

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
} // namespace Talvesk::JuceTalveskLib::RoundTrip
