#pragma once
// Table entries the slider features share; they read their elements through UI::RowSource. An
// entry reaches its feature through a cross-cast from the slider holding it and stores only a
// changed value.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct ParametersAttributes;
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

namespace Talvesk::JuceTalveskLib::SliderFeatureDetail
{
namespace UI = DeclarativeUI;
using Node = rapidxml::xml_node<char>;

template <class F>
void AddColourEntry(UI::AttributesTable& ioTable, const std::string& inName,
                    juce::Colour F::*inMember, juce::Colour inDefault)
{
    ioTable.AddAttribute(
        inName, UI::AttributeType::Colour, inDefault,
        [inMember](const UI::AttributesHolder& inHolder)
        { return UI::AttributeValue(dynamic_cast<const F&>(inHolder).*inMember); },
        [inMember](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            F& feature = dynamic_cast<F&>(ioHolder);
            const juce::Colour colour = inValue.AsColour();
            if (feature.*inMember != colour)
                feature.*inMember = colour;
        });
}

// The index of the parameter titled inTitle; -1 when there is none.
int32_t IndexOfTitle(const UI::ParametersAttributes& inParams, const char* inTitle);

// Hexadecimal AARRGGBB text, with or without "0x"/"#"; nothing when it is not one.
std::optional<juce::Colour> ParseHexColour(const std::string& inText);
} // namespace Talvesk::JuceTalveskLib::SliderFeatureDetail
