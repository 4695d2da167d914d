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

// A row over a feature's member: read from the element like any row; its table entry reaches
// the feature through a cross-cast from the slider holding it and stores only a changed value
// and repaints the slider.
template <class F, class V> class FeatureRow
{
public:
    // Given the row's name, member and default.
    using Entry = std::function<void(UI::AttributesTable&, const std::string&, V F::*, const V&)>;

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
    FeatureRow&& From(V F::*inOther) &&
    {
        std::move(mRow).From(inOther);
        return std::move(*this);
    }
    FeatureRow&& FromEarlier(std::function<V(const F&)> inDefault) &&
    {
        std::move(mRow).FromEarlier(std::move(inDefault));
        return std::move(*this);
    }
    FeatureRow&& When(std::function<bool(const F&, const UI::RowSource&)> inCondition) &&
    {
        std::move(mRow).When(std::move(inCondition));
        return std::move(*this);
    }
    // The table reports inDefault as the default, which a new feature does not take.
    FeatureRow&& TableDefault(V inDefault) &&
    {
        mTableDefault = std::move(inDefault);
        return std::move(*this);
    }
    // The table entry is declared by inEntry instead.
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
            row.mAdd = [name = mName, member = mMember, value = mTableDefault.value_or(mDefault),
                        entry = mEntry](UI::AttributesTable& ioTable)
            { entry(ioTable, name, member, value); };
        else
            row.mAdd = [name = mName, member = mMember,
                        value = mTableDefault.value_or(mDefault)](UI::AttributesTable& ioTable)
            {
                if constexpr (std::is_same_v<V, std::string>)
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
    std::optional<V> mTableDefault;
    Entry mEntry;
};

template <class F, class V>
FeatureRow<F, V> Row(std::string_view inName, V F::*inMember, std::type_identity_t<V> inDefault,
                     UI::RowUse inUse = UI::RowUse::TableAndBuild)
{
    return FeatureRow<F, V>(inName, inMember, std::move(inDefault), inUse);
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

// A row over an unsigned member, a kind the reader and the table's member entries lack:
// inRead gives the element's value (nothing: left out, the member keeps its value or takes the
// From member's); the table entry is declared as inType (an Int reads the member as int32_t)
// and a write stores what inStore makes of the value when it differs, without repainting.
template <class F, class U> class UnsignedRow
{
public:
    using Reading = std::optional<U> (*)(const UI::RowSource&, const std::string&);
    using Storing = U (*)(const UI::AttributeValue&);

    UnsignedRow(std::string_view inName, U F::*inMember, U inDefault, UI::AttributeType inType,
                Reading inRead, Storing inStore)
        : mName(inName), mMember(inMember), mDefault(inDefault), mType(inType), mRead(inRead),
          mStore(inStore)
    {
    }

    UnsignedRow&& From(U F::*inOther) &&
    {
        mFrom = inOther;
        return std::move(*this);
    }

    operator UI::AttributeRow<F>() &&
    {
        UI::AttributeRow<F> row;
        row.mName = mName;
        row.mReset = [member = mMember, value = mDefault](F& ioFeature)
        { ioFeature.*member = value; };
        row.mRead = [name = mName, member = mMember, from = mFrom,
                     read = mRead](F& ioFeature, const UI::RowSource& inSource)
        {
            if (const std::optional<U> value = read(inSource, name))
                ioFeature.*member = *value;
            else if (from != nullptr)
                ioFeature.*member = ioFeature.*from;
        };
        row.mAdd = [name = mName, member = mMember, value = mDefault, type = mType,
                    store = mStore](UI::AttributesTable& ioTable)
        {
            const auto asValue = [type](U inValue)
            {
                return type == UI::AttributeType::Int
                           ? UI::AttributeValue(static_cast<int32_t>(inValue))
                           : UI::AttributeValue(inValue);
            };
            ioTable.AddAttribute(
                name, type, asValue(value),
                [member, asValue](const UI::AttributesHolder& inHolder)
                { return asValue(dynamic_cast<const F&>(inHolder).*member); },
                [member, store](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
                {
                    F& feature = dynamic_cast<F&>(ioHolder);
                    const U stored = store(inValue);
                    if (feature.*member != stored)
                        feature.*member = stored;
                });
        };
        return row;
    }

private:
    std::string mName;
    U F::*mMember;
    U mDefault;
    UI::AttributeType mType;
    Reading mRead;
    Storing mStore;
    U F::*mFrom = nullptr;
};

// The index of the parameter titled inTitle; -1 when there is none.
int32_t IndexOfTitle(const UI::ParametersAttributes& inParams, const char* inTitle);

// Hexadecimal AARRGGBB text, with or without "0x"/"#"; nothing when it is not one.
std::optional<juce::Colour> ParseHexColour(const std::string& inText);
} // namespace Talvesk::JuceTalveskLib::SliderFeatureDetail
