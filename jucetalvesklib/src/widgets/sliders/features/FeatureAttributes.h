#pragma once
// Table entries the slider features share; they read their elements through UI::RowSource. An
// entry reaches its feature through a cross-cast from the slider holding it and stores only a
// changed value.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct ParametersAttributes;
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

namespace Talvesk::JuceTalveskLib::SliderFeatureDetail
{
namespace UI = DeclarativeUI;
using Node = rapidxml::xml_node<char>;

// A row over a feature's member: its table entry reaches the feature through a cross-cast from
// the slider holding it, stores only a changed value and repaints the slider.
template <class F, class V>
UI::MemberRow<F, V> Row(std::string_view inName, V F::*inMember, std::type_identity_t<V> inDefault,
                        UI::RowUse inUse = UI::RowUse::TableAndBuild)
{
    static_assert(std::is_polymorphic_v<F>, "a feature is reached through a cross-cast");
    return UI::MemberRow<F, V>(inName, inMember, std::move(inDefault), inUse);
}

// Reads a mouse-modifier mask ("right+shift", constants applied); left out, the member's value.
template <class F>
typename UI::MemberRow<F, int32_t>::Reading ModifiersReading(int32_t F::*inMember)
{
    return [inMember](const F& inFeature, const UI::RowSource& inSource,
                      const std::string& inName) -> std::optional<int32_t>
    {
        return GetMouseModifiersAttribute(inName, inSource.GetNode(), inSource.GetStyle(),
                                          inFeature.*inMember, inSource.GetShared());
    };
}

// The index of the parameter titled inTitle; -1 when there is none.
int32_t IndexOfTitle(const UI::ParametersAttributes& inParams, const char* inTitle);

// Hexadecimal AARRGGBB text, with or without "0x"/"#"; nothing when it is not one.
std::optional<juce::Colour> ParseHexColour(const std::string& inText);
} // namespace Talvesk::JuceTalveskLib::SliderFeatureDetail
