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

// A row over a feature's member: read from the element like any row; its table entry reaches
// the feature through a cross-cast from the slider holding it and stores only a changed value
// (a changed number or flag repaints the slider, a colour does not).
template <class F, class V> class FeatureRow
{
public:
    using Entry = std::function<void(UI::AttributesTable&, const std::string&)>;

    FeatureRow(std::string_view inName, V F::*inMember, V inDefault,
               UI::RowUse inUse = UI::RowUse::TableAndBuild)
        : mRow(inName, inMember, inDefault, UI::RowUse::BuildOnly), mName(inName),
          mMember(inMember), mDefault(std::move(inDefault)), mUse(inUse)
    {
    }

    FeatureRow&& ReadBy(typename UI::MemberRow<F, V>::Reading inRead) &&
    {
        std::move(mRow).ReadBy(std::move(inRead));
        return std::move(*this);
    }
    // The table entry is declared by inEntry (given the row's name) instead.
    FeatureRow&& EntryBy(Entry inEntry) &&
    {
        mEntry = std::move(inEntry);
        return std::move(*this);
    }

    operator UI::AttributeRow<F>() &&
    {
        UI::AttributeRow<F> row = std::move(mRow);
        if (mUse == UI::RowUse::BuildOnly)
            return row;
        if (mEntry)
            row.mAdd = [name = mName, entry = mEntry](UI::AttributesTable& ioTable)
            { entry(ioTable, name); };
        else
            row.mAdd = [name = mName, member = mMember, value = mDefault](UI::AttributesTable& ioTable)
            {
                if constexpr (std::is_same_v<V, juce::Colour>)
                    AddColourEntry<F>(ioTable, name, member, value);
                else if constexpr (std::is_same_v<V, std::string>)
                    ioTable.AddMemberAttribute<F>(name, member);
                else
                    ioTable.AddMemberAttribute<F>(name, member, value);
            };
        return row;
    }

private:
    UI::MemberRow<F, V> mRow;
    std::string mName;
    V F::*mMember;
    V mDefault;
    UI::RowUse mUse;
    Entry mEntry;
};

template <class F, class V>
FeatureRow<F, V> Row(std::string_view inName, V F::*inMember, std::type_identity_t<V> inDefault,
                     UI::RowUse inUse = UI::RowUse::TableAndBuild)
{
    return FeatureRow<F, V>(inName, inMember, std::move(inDefault), inUse);
}

// The index of the parameter titled inTitle; -1 when there is none.
int32_t IndexOfTitle(const UI::ParametersAttributes& inParams, const char* inTitle);

// Hexadecimal AARRGGBB text, with or without "0x"/"#"; nothing when it is not one.
std::optional<juce::Colour> ParseHexColour(const std::string& inText);
} // namespace Talvesk::JuceTalveskLib::SliderFeatureDetail
