#pragma once
// A widget's attributes declared once, as an ordered list of rows: name, member, default and
// whether the run-time table holds it. The same list gives a new object its defaults
// (ResetRows), reads the element when the widget is built (ApplyRows) and declares the table
// entries (AddRows). Rows are read in list order, so a row may default to an earlier one.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;

// The unsigned kinds' numbers: a 32-bit value keeps the low 32 bits of the number truncated to
// 64 bits (-1 is the largest; past 64 bits, 0); a 64-bit value drops the fraction, none below 0
// and none past the largest.
inline uint32_t UInt32Of(double inValue)
{
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!(inValue >= -kTwoTo63 && inValue < kTwoTo63))
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(inValue));
}

inline uint64_t UInt64Of(double inValue)
{
    constexpr double kTwoTo64 = 18446744073709551616.0;
    if (!(inValue > 0.0))
        return 0;
    if (inValue >= kTwoTo64)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(inValue);
}

// A table value as a row's member: the unsigned kinds by the rules above, the others as the
// value converts.
template <class V> V RowValueOf(const AttributeValue& inValue)
{
    if constexpr (std::is_enum_v<V>)
        return static_cast<V>(inValue.AsInt());
    else if constexpr (std::is_same_v<V, uint32_t>)
        return UInt32Of(inValue.AsDouble());
    else if constexpr (std::is_same_v<V, uint64_t>)
        return UInt64Of(inValue.AsDouble());
    else
        return inValue.template As<V>();
}

// The element a widget is built from, with its predefined style and the build's constants:
// the shared attribute reader bound to it, plus what the rows need of the build.
class RowSource : public DrawableXml::Reader
{
public:
    using Node = DrawableXml::Node;

    // inComponent: the name of the component being built, for messages.
    RowSource(const Node* inNode, SShared& ioShared, std::string inComponent = {});

    template <class V> std::optional<V> Get(std::string_view inName) const
    {
        if constexpr (std::is_same_v<V, float>)
            return Float(inName);
        else if constexpr (std::is_same_v<V, int32_t>)
            return Int(inName);
        else if constexpr (std::is_same_v<V, bool>)
            return Bool(inName);
        else if constexpr (std::is_same_v<V, juce::Colour>)
            return Colour(inName);
        else if constexpr (std::is_same_v<V, uint32_t>)
        {
            // A time or a count: given but not a number, 0.
            if (!Has(inName))
                return std::nullopt;
            return UInt32Of(Float(inName).value_or(0.0f));
        }
        else if constexpr (std::is_same_v<V, uint64_t>)
        {
            const std::optional<float> value = Float(inName);
            return value ? std::optional<uint64_t>(UInt64Of(*value)) : std::nullopt;
        }
        else if constexpr (std::is_same_v<V, double>)
        {
            // Read as a float expression, as the other numbers are.
            const std::optional<float> value = Float(inName);
            return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
        }
        else
        {
            static_assert(std::is_same_v<V, std::string>, "unsupported row value type");
            return Text(inName);
        }
    }

    const Node* GetStyle() const { return GetStyleNode(); }
    SShared& GetShared() const { return mShared; }
    // The element's name, for messages.
    const std::string& GetElement() const { return mElement; }
    // The component's name, for messages; empty when not told.
    const std::string& GetComponent() const { return mComponent; }

private:
    SShared& mShared;
    std::string mElement;
    std::string mComponent;
};

// How the table reaches a record that a widget holds as a part of itself, for rows over the
// record: the part from the widget, and what the widget does after a table write.
template <class R> struct PartAccess
{
    std::function<const R&(const AttributesHolder&)> mGet;
    std::function<R&(AttributesHolder&)> mEdit;
    std::function<void(AttributesHolder&)> mChanged;
};

// The words an enumeration's values are written as, each with its value.
template <class V> using RowWords = std::vector<std::pair<std::string, V>>;

// One row, type-erased. A row with no table part is read from XML only. mAddPart declares the
// row's entry on a widget that holds T as a part (AddPartRows).
template <class T> struct AttributeRow
{
    std::string mName;
    std::function<void(T&)> mReset;
    std::function<void(T&, const RowSource&)> mRead;
    std::function<void(AttributesTable&)> mAdd;
    std::function<void(AttributesTable&, const PartAccess<T>&)> mAddPart;
};

enum class RowUse
{
    TableAndBuild,
    BuildOnly,
    // In the table only: the widget reads it on its own, and its constructor gives its value.
    TableOnly,
};

// A row over a plain member of T. Absent from the element, the member keeps its value: the
// default on a new object, or the value of the From member when one is given.
template <class T, class V> class MemberRow
{
public:
    MemberRow(std::string_view inName, V T::*inMember, V inDefault, RowUse inUse)
        : mName(inName), mMember(inMember), mDefault(std::move(inDefault)), mUse(inUse)
    {
    }

    // Left out, the row takes inOther's value (an earlier row's member).
    MemberRow&& From(V T::*inOther) &&
    {
        mFrom = inOther;
        return std::move(*this);
    }
    // The element is read for this row only when inCondition holds for what is read so far.
    MemberRow&& When(std::function<bool(const T&, const RowSource&)> inCondition) &&
    {
        mCondition = std::move(inCondition);
        return std::move(*this);
    }
    // A table write stores the value, changed or not, and calls inHook instead of repainting.
    MemberRow&& OnSet(void (T::*inHook)()) &&
    {
        mHook = inHook;
        return std::move(*this);
    }
    // Left out, the row takes what inDefault makes of the earlier rows' members.
    MemberRow&& FromEarlier(std::function<V(const T&)> inDefault) &&
    {
        mFromEarlier = std::move(inDefault);
        return std::move(*this);
    }
    // What inRead makes of the element (nothing: left out) given the object as read so far and
    // the row's name, instead of the reader's own conversion of the kind.
    using Reading = std::function<std::optional<V>(const T&, const RowSource&, const std::string&)>;
    MemberRow&& ReadBy(Reading inRead) &&
    {
        mReadBy = std::move(inRead);
        return std::move(*this);
    }
    // A table write goes through the widget's own setter, which decides what changes.
    template <class A> MemberRow&& SetBy(void (T::*inSetter)(A)) &&
    {
        mSet = [inSetter](T& ioObject, const V& inValue) { (ioObject.*inSetter)(inValue); };
        return std::move(*this);
    }
    // A table write only stores the value: no repaint, no new layout.
    MemberRow&& StoreOnly() &&
    {
        mSet = [member = mMember](T& ioObject, const V& inValue) { ioObject.*member = inValue; };
        return std::move(*this);
    }
    // A table write of the value already held does nothing (a NaN is never a change), since
    // what follows a change has side effects; a changed value is stored, then inApply runs on
    // the widget W that holds the row's object, then the repaint, the OnSet hook or the part's
    // change hook. A SetBy setter still decides on its own.
    template <class W = T>
    MemberRow&& OnlyWhenChanged(
        std::type_identity_t<std::function<void(W&, const V&)>> inApply = {}) &&
    {
        mOnlyWhenChanged = true;
        if (inApply)
            mApply = [apply = std::move(inApply)](AttributesHolder& ioHolder, const V& inValue)
            { apply(dynamic_cast<W&>(ioHolder), inValue); };
        return std::move(*this);
    }
    // A table write, once it stored the value, runs inAfter on the widget W that holds the row's
    // object and on the object, instead of the repaint, the OnSet hook or the part's change hook:
    // what this row's write redoes. For a widget's own rows and a part's rows.
    template <class W>
    MemberRow&& AfterWrite(std::type_identity_t<std::function<void(W&, T&)>> inAfter) &&
    {
        mAfter = [after = std::move(inAfter)](AttributesHolder& ioHolder, T& ioObject)
        { after(dynamic_cast<W&>(ioHolder), ioObject); };
        return std::move(*this);
    }
    // The table declares inDefault as the entry's default instead of the row's default, which
    // stays what a new object and a left-out attribute get.
    MemberRow&& TableDefault(V inDefault) &&
    {
        mTableDefault = std::move(inDefault);
        return std::move(*this);
    }

    // The value is written as a text, in the element (constants applied; an empty text is left
    // out) and in the table's text form: inConvert makes the value of a text, given the name of
    // the component for its messages.
    using Conversion = std::function<V(const std::string&, const std::string&)>;
    MemberRow&& ByText(Conversion inConvert) &&
    {
        mByText = std::move(inConvert);
        return std::move(*this);
    }
    // The value is written as one of inWords, matched as written (case included), in the element
    // (constants applied) and in the table's text form; the table holds the value's number, a
    // write kept between the words' lowest and highest. Any other text, the empty one too, makes
    // what inUnknown makes of it given the component's name: a value, or a throw.
    using Words = RowWords<V>;
    using Unknown = std::function<V(const std::string&, const std::string&)>;
    MemberRow&& ByWords(Words inWords, Unknown inUnknown) &&
    {
        static_assert(std::is_enum_v<V>, "words name the values of an enumeration");
        int32_t lowest = std::numeric_limits<int32_t>::max();
        int32_t highest = std::numeric_limits<int32_t>::min();
        for (const auto& [word, value] : inWords)
        {
            lowest = std::min(lowest, static_cast<int32_t>(value));
            highest = std::max(highest, static_cast<int32_t>(value));
        }
        mWordBounds = std::make_pair(lowest, highest);
        mByText = [words = std::move(inWords), unknown = std::move(inUnknown)](
                      const std::string& inText, const std::string& inComponent) -> V
        {
            for (const auto& [word, value] : words)
                if (word == inText)
                    return value;
            return unknown(inText, inComponent);
        };
        return std::move(*this);
    }
    // The table entry is declared by inEntry, given the row's name, member and table default.
    using Entry = std::function<void(AttributesTable&, const std::string&, V T::*, const V&)>;
    MemberRow&& EntryBy(Entry inEntry) &&
    {
        mEntry = std::move(inEntry);
        return std::move(*this);
    }

    operator AttributeRow<T>() &&
    {
        AttributeRow<T> row;
        row.mName = mName;
        if (mUse != RowUse::TableOnly)
        {
            row.mReset = [member = mMember, value = mDefault](T& ioObject)
            { ioObject.*member = value; };
            row.mRead = [name = mName, member = mMember, from = mFrom, fromEarlier = mFromEarlier,
                         readBy = mReadBy, byText = mByText,
                         condition = mCondition](T& ioObject, const RowSource& inSource)
            {
                if (condition && !condition(ioObject, inSource))
                    return;
                std::optional<V> value;
                if (readBy)
                    value = readBy(ioObject, inSource, name);
                else if (byText)
                {
                    const std::optional<std::string> text = inSource.Text(name);
                    // An enumeration's empty text is a word like any other.
                    if (text && (std::is_enum_v<V> || !text->empty()))
                        value = byText(*text, inSource.GetComponent());
                }
                else if constexpr (std::is_enum_v<V>)
                    jassertfalse; // an enumeration is read by its words
                else
                    value = inSource.Get<V>(name);
                if (value)
                    ioObject.*member = std::move(*value);
                else if (from != nullptr)
                    ioObject.*member = ioObject.*from;
                else if (fromEarlier)
                    ioObject.*member = fromEarlier(ioObject);
            };
        }
        // The table has no kind for a double: such a row is read from the element only.
        if constexpr (std::is_same_v<V, double>)
        {
            jassert(mUse == RowUse::BuildOnly);
        }
        else if (mUse != RowUse::BuildOnly)
        {
            const V tableDefault = mTableDefault.value_or(mDefault);
            jassert(!mAfter || (!mSet && mHook == nullptr && !mEntry));
            const ChangeOnly change{mOnlyWhenChanged, mApply, mAfter};
            // A widget's own rows, and those of a feature class the widget derives from (reached
            // by a cross-cast); a plain settings record (no virtual functions) that a widget
            // derives from is written quietly; a record the widget holds as a part has its
            // entries on the widget (AddPartRows).
            if (mEntry)
                row.mAdd = [name = mName, member = mMember, value = tableDefault,
                            entry = mEntry](AttributesTable& ioTable)
                { entry(ioTable, name, member, value); };
            else if constexpr (std::is_base_of_v<AttributesHolder, T> || std::is_polymorphic_v<T>)
                row.mAdd = [name = mName, member = mMember, value = tableDefault, hook = mHook,
                            set = mSet, change](AttributesTable& ioTable)
                { AddTo(ioTable, name, member, value, hook, set, change); };
            else if constexpr (!std::is_polymorphic_v<T>)
                row.mAdd = [name = mName, member = mMember, value = tableDefault,
                            apply = mApply](AttributesTable& ioTable)
                { AddQuietTo(ioTable, name, member, value, apply); };
            row.mAddPart = [name = mName, member = mMember, value = tableDefault, change](
                               AttributesTable& ioTable, const PartAccess<T>& inPart)
            { AddPartTo(ioTable, name, member, value, inPart, change); };
            // A text's own default is declared too when given.
            if (mTableDefault && row.mAdd && !mEntry)
                row.mAdd = [add = std::move(row.mAdd), name = mName,
                            value = *mTableDefault](AttributesTable& ioTable)
                {
                    add(ioTable);
                    AttributeDescriptor descriptor = ioTable.GetAttribute(name);
                    descriptor.defaultValue = ValueOf(value);
                    ioTable.AddAttribute(name, std::move(descriptor));
                };
            if (mByText)
            {
                row.mAdd = WithParser(std::move(row.mAdd), mName, mByText);
                row.mAddPart = WithParser(std::move(row.mAddPart), mName, mByText);
            }
            if (mWordBounds)
            {
                row.mAdd = WithinWords(std::move(row.mAdd), mName, *mWordBounds);
                row.mAddPart = WithinWords(std::move(row.mAddPart), mName, *mWordBounds);
            }
        }
        return row;
    }

private:
    using Setter = std::function<void(T&, const V&)>;

    // inAdd, then the entry takes inConvert as its parser of texts.
    template <class Add>
    static Add WithParser(Add inAdd, const std::string& inName, const Conversion& inConvert)
    {
        if (!inAdd)
            return inAdd;
        return [add = std::move(inAdd), inName, inConvert](AttributesTable& ioTable, auto&&... inRest)
        {
            add(ioTable, inRest...);
            AttributeDescriptor descriptor = ioTable.GetAttribute(inName);
            descriptor.parser = [inConvert](const std::string& inText, const std::string& inHolder)
            { return ValueOf(inConvert(inText, inHolder)); };
            ioTable.AddAttribute(inName, std::move(descriptor));
        };
    }
    // inAdd, then a write of the entry is kept between inBounds before the entry's setter.
    template <class Add>
    static Add WithinWords(Add inAdd, const std::string& inName,
                           std::pair<int32_t, int32_t> inBounds)
    {
        if (!inAdd)
            return inAdd;
        return [add = std::move(inAdd), inName, inBounds](AttributesTable& ioTable, auto&&... inRest)
        {
            add(ioTable, inRest...);
            AttributeDescriptor descriptor = ioTable.GetAttribute(inName);
            descriptor.setter = [set = std::move(descriptor.setter), inBounds](
                                    AttributesHolder& ioHolder, const AttributeValue& inValue)
            {
                set(ioHolder,
                    AttributeValue(std::clamp(inValue.AsInt(), inBounds.first, inBounds.second)));
            };
            ioTable.AddAttribute(inName, std::move(descriptor));
        };
    }
    using Apply = std::function<void(AttributesHolder&, const V&)>;
    // What a stored value redoes on the widget and on the row's object.
    using After = std::function<void(AttributesHolder&, T&)>;
    // OnlyWhenChanged: whether an equal value is dropped, and what a changed one does; AfterWrite:
    // what any stored one redoes.
    struct ChangeOnly
    {
        bool mOn = false;
        Apply mApply;
        After mAfter;
    };

    static bool Differs(const V& inValue, const V& inHeld)
    {
        if constexpr (std::is_same_v<V, float>)
            return inValue < inHeld || inValue > inHeld;
        else
            return inValue != inHeld;
    }

    static AttributeValue ValueOf(const V& inValue)
    {
        if constexpr (std::is_enum_v<V>)
            return AttributeValue(static_cast<int32_t>(inValue));
        else if constexpr (std::is_same_v<V, float>)
            return AttributeValue(static_cast<double>(inValue));
        else
            return AttributeValue(inValue);
    }
    // A write stores the value, changed or not, then tells the widget; with OnlyWhenChanged an
    // equal value does nothing and a changed one is stored, applied, then told.
    static void AddPartTo(AttributesTable& ioTable, const std::string& inName, V T::*inMember,
                          const V& inDefault, const PartAccess<T>& inPart,
                          const ChangeOnly& inChange)
    {
        ioTable.AddAttribute(
            inName, AttributesTable::TypeOf<V>(), ValueOf(inDefault),
            [get = inPart.mGet, inMember](const AttributesHolder& inHolder)
            { return ValueOf(get(inHolder).*inMember); },
            [edit = inPart.mEdit, changed = inPart.mChanged, inMember,
             inChange](AttributesHolder& ioHolder, const AttributeValue& inValue)
            {
                V value = RowValueOf<V>(inValue);
                V& held = edit(ioHolder).*inMember;
                if (inChange.mOn && !Differs(value, held))
                    return;
                held = value;
                if (inChange.mApply)
                    inChange.mApply(ioHolder, value);
                if (inChange.mAfter)
                    inChange.mAfter(ioHolder, edit(ioHolder));
                else if (changed)
                    changed(ioHolder);
            });
    }

    // A table write stores a changed value (a NaN never) and does nothing else but apply it
    // when the row says how (OnlyWhenChanged).
    static void AddQuietTo(AttributesTable& ioTable, const std::string& inName, V T::*inMember,
                           const V& inDefault, const Apply& inApply)
    {
        AttributeDescriptor descriptor;
        descriptor.type = AttributesTable::TypeOf<V>();
        // The table's default of a text is the empty text, whatever the row's.
        if constexpr (std::is_same_v<V, std::string>)
            descriptor.defaultValue = std::string();
        else
            descriptor.defaultValue = ValueOf(inDefault);
        descriptor.getter = [inMember](const AttributesHolder& inHolder)
        {
            const V& value = dynamic_cast<const T&>(inHolder).*inMember;
            if constexpr (std::is_same_v<V, std::string>)
                return AttributeValue::Reference(value);
            else
                return ValueOf(value);
        };
        descriptor.setter =
            [inMember, inApply](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            T& object = dynamic_cast<T&>(ioHolder);
            V value = RowValueOf<V>(inValue);
            if (!Differs(value, object.*inMember))
                return;
            object.*inMember = value;
            if (inApply)
                inApply(ioHolder, value);
        };
        ioTable.AddAttribute(inName, std::move(descriptor));
    }

    static void AddTo(AttributesTable& ioTable, const std::string& inName, V T::*inMember,
                      const V& inDefault, void (T::*inHook)(), const Setter& inSet,
                      const ChangeOnly& inChange)
    {
        // The table's default of a text is the empty text, whatever the row's.
        if constexpr (std::is_same_v<V, std::string>)
            ioTable.AddMemberAttribute<T>(inName, inMember);
        else if constexpr ((std::is_unsigned_v<V> && !std::is_same_v<V, bool>) ||
                           std::is_enum_v<V>)
            ioTable.AddAttribute(
                inName, AttributesTable::TypeOf<V>(), ValueOf(inDefault),
                [inMember](const AttributesHolder& inHolder)
                { return ValueOf(dynamic_cast<const T&>(inHolder).*inMember); },
                [inMember](AttributesHolder& ioHolder, const AttributeValue& inValue)
                {
                    T& object = dynamic_cast<T&>(ioHolder);
                    const V value = RowValueOf<V>(inValue);
                    if (object.*inMember == value)
                        return;
                    object.*inMember = value;
                    if (auto* component = dynamic_cast<juce::Component*>(&object))
                        component->repaint();
                });
        else
            ioTable.AddMemberAttribute<T>(inName, inMember, inDefault);
        if (inHook == nullptr && !inSet && !inChange.mOn && !inChange.mAfter)
            return;
        AttributeDescriptor descriptor = ioTable.GetAttribute(inName);
        if (inSet)
            descriptor.setter = [inSet](AttributesHolder& ioHolder, const AttributeValue& inValue)
            { inSet(dynamic_cast<T&>(ioHolder), RowValueOf<V>(inValue)); };
        else if (inChange.mOn)
            descriptor.setter = [inMember, inHook, inChange](AttributesHolder& ioHolder,
                                                             const AttributeValue& inValue)
            {
                T& object = dynamic_cast<T&>(ioHolder);
                V value = RowValueOf<V>(inValue);
                if (!Differs(value, object.*inMember))
                    return;
                object.*inMember = value;
                if (inChange.mApply)
                    inChange.mApply(ioHolder, value);
                if (inChange.mAfter)
                    inChange.mAfter(ioHolder, object);
                else if (inHook != nullptr)
                    (object.*inHook)();
                else if constexpr (std::is_base_of_v<juce::Component, T>)
                    static_cast<juce::Component&>(object).repaint();
                else if (auto* component = dynamic_cast<juce::Component*>(&object))
                    component->repaint();
            };
        else if (inChange.mAfter)
            descriptor.setter =
                [inMember, after = inChange.mAfter](AttributesHolder& ioHolder,
                                                    const AttributeValue& inValue)
            {
                T& object = dynamic_cast<T&>(ioHolder);
                object.*inMember = RowValueOf<V>(inValue);
                after(ioHolder, object);
            };
        else
            descriptor.setter =
                [inMember, inHook](AttributesHolder& ioHolder, const AttributeValue& inValue)
            {
                T& object = dynamic_cast<T&>(ioHolder);
                object.*inMember = RowValueOf<V>(inValue);
                (object.*inHook)();
            };
        ioTable.AddAttribute(inName, std::move(descriptor));
    }

    std::string mName;
    V T::*mMember;
    V mDefault;
    RowUse mUse;
    V T::*mFrom = nullptr;
    std::function<V(const T&)> mFromEarlier;
    Reading mReadBy;
    void (T::*mHook)() = nullptr;
    Setter mSet;
    bool mOnlyWhenChanged = false;
    Apply mApply;
    After mAfter;
    std::optional<V> mTableDefault;
    Entry mEntry;
    Conversion mByText;
    std::optional<std::pair<int32_t, int32_t>> mWordBounds;
    std::function<bool(const T&, const RowSource&)> mCondition;
};

template <class T, class V>
MemberRow<T, V> Row(std::string_view inName, V T::*inMember, std::type_identity_t<V> inDefault,
                    RowUse inUse = RowUse::TableAndBuild)
{
    return MemberRow<T, V>(inName, inMember, std::move(inDefault), inUse);
}

// Read from the element only; the table does not hold it.
template <class T, class V>
MemberRow<T, V> BuildRow(std::string_view inName, V T::*inMember, std::type_identity_t<V> inDefault)
{
    return MemberRow<T, V>(inName, inMember, std::move(inDefault), RowUse::BuildOnly);
}

// In the table only, read by the widget on its own.
template <class T, class V>
MemberRow<T, V> TableRow(std::string_view inName, V T::*inMember, std::type_identity_t<V> inDefault)
{
    return MemberRow<T, V>(inName, inMember, std::move(inDefault), RowUse::TableOnly);
}

template <class T> using AttributeRows = std::vector<AttributeRow<T>>;

template <class T> void ResetRows(const AttributeRows<T>& inRows, T& ioObject)
{
    for (const AttributeRow<T>& row : inRows)
        if (row.mReset)
            row.mReset(ioObject);
}

template <class T>
void ApplyRows(const AttributeRows<T>& inRows, const RowSource& inSource, T& ioObject)
{
    for (const AttributeRow<T>& row : inRows)
        if (row.mRead)
            row.mRead(ioObject, inSource);
}

template <class T> void AddRows(const AttributeRows<T>& inRows, AttributesTable& ioTable)
{
    for (const AttributeRow<T>& row : inRows)
        if (row.mAdd)
            row.mAdd(ioTable);
}

// The table entries of rows over a record R that widgets W hold as inPart; after each write the
// widget's inChanged runs.
template <class W, class R>
void AddPartRows(const AttributeRows<R>& inRows, AttributesTable& ioTable, R W::*inPart,
                 std::function<void(W&)> inChanged)
{
    PartAccess<R> access;
    access.mGet = [inPart](const AttributesHolder& inHolder) -> const R&
    { return dynamic_cast<const W&>(inHolder).*inPart; };
    access.mEdit = [inPart](AttributesHolder& ioHolder) -> R&
    { return dynamic_cast<W&>(ioHolder).*inPart; };
    if (inChanged)
        access.mChanged = [inChanged](AttributesHolder& ioHolder)
        { inChanged(dynamic_cast<W&>(ioHolder)); };
    for (const AttributeRow<R>& row : inRows)
        if (row.mAddPart)
            row.mAddPart(ioTable, access);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
