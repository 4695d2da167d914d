#pragma once
// A drawable's attributes declared once, as an ordered list of rows: the name (read behind the
// element's prefix), the accessors and default the table declares, and how the element is read.
// The same list reads the element when the drawable is built (ApplyDrawableRows) and declares
// the table entries (AddDrawableRows). A drawable's properties are optional values inherited up
// its parent chain, so a row's element reading either sets the property or, left out, keeps or
// unsets it.
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// A drawable's element: its node, predefined style and the build's constants and expressions,
// with the prefix its attribute names are read behind (a state prefix, a part prefix) and the
// drawable's name for messages. Lives no longer than the node and the context.
class DrawableRowSource
{
public:
    using Node = DrawableXml::Node;

    DrawableRowSource(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared,
                      std::string inPrefix, std::string inDrawable = {})
        : mNode(inNode), mStyle(inStyleNode), mShared(inShared), mPrefix(std::move(inPrefix)),
          mDrawable(std::move(inDrawable))
    {
    }

    std::string Name(std::string_view inName) const { return mPrefix + std::string(inName); }
    // Whether any attribute starts with the prefix and inStart.
    bool HasPrefix(std::string_view inStart) const
    {
        return DrawableXml::HasPrefix(Prefixed(inStart), mNode, mStyle);
    }
    // Constants applied.
    std::optional<std::string> Text(std::string_view inName) const
    {
        return DrawableXml::ExpandedText(Prefixed(inName), mNode, mStyle, mShared);
    }
    template <class V> std::optional<V> Get(std::string_view inName) const
    {
        if constexpr (std::is_same_v<V, float>)
            return DrawableXml::Float(Prefixed(inName), mNode, mStyle, mShared);
        else if constexpr (std::is_same_v<V, int32_t>)
            return DrawableXml::Int(Prefixed(inName), mNode, mStyle, mShared);
        else if constexpr (std::is_same_v<V, bool>)
            return DrawableXml::Bool(Prefixed(inName), mNode, mStyle, mShared);
        else if constexpr (std::is_same_v<V, juce::Colour>)
            return DrawableXml::Colour(Prefixed(inName), mNode, mStyle, mShared);
        else
        {
            static_assert(std::is_same_v<V, std::string>, "unsupported drawable row type");
            return Text(inName);
        }
    }

    const Node* GetNode() const { return mNode; }
    const Node* GetStyleNode() const { return mStyle; }
    const BasicShared& GetShared() const { return mShared; }
    const std::string& GetPrefix() const { return mPrefix; }
    const std::string& GetDrawable() const { return mDrawable; }

private:
    const Node* mNode;
    const Node* mStyle;
    const BasicShared& mShared;
    std::string mPrefix;
    std::string mDrawable;
    // The prefixed name of the lookup under way: every row of every drawable asks for one, and
    // a name built afresh each time was a string (often a heap block) per row and component.
    mutable std::string mName;

    // Valid until the next lookup; the readers only compare it.
    const std::string& Prefixed(std::string_view inName) const
    {
        mName.assign(mPrefix).append(inName);
        return mName;
    }
};

// One row, type-erased. No mRead: in the table only; no mAdd: read from the element only.
template <class T> struct DrawableRow
{
    std::string mName;
    std::function<void(T&, const DrawableRowSource&)> mRead;
    std::function<void(AttributesTable&)> mAdd;
};

template <class T> using DrawableRows = std::vector<DrawableRow<T>>;

// A row of value type V whose table entry goes through the drawable's accessors.
template <class T, class V> class DrawableRowBuilder
{
public:
    using Getter = std::function<V(const T&)>;
    using Setter = std::function<void(T&, const V&)>;
    // The value of an element's text, given the drawable's name for messages.
    using Conversion = std::function<V(const std::string&, const std::string&)>;
    using Reading = std::function<std::optional<V>(const DrawableRowSource&, const std::string&)>;
    using Entry = std::function<void(AttributesTable&, const std::string&, const V&)>;

    DrawableRowBuilder(std::string_view inName, V inDefault, Getter inGet, Setter inSet)
        : mName(inName), mDefault(std::move(inDefault)), mGet(std::move(inGet)),
          mSet(std::move(inSet))
    {
    }

    // Given: the table's setter; left out: the property keeps its value.
    DrawableRowBuilder&& Kept() &&
    {
        mStore = mSet;
        return std::move(*this);
    }
    // Given: inStore; left out: the property keeps its value.
    DrawableRowBuilder&& KeptBy(Setter inStore) &&
    {
        mStore = std::move(inStore);
        return std::move(*this);
    }
    // Given: the table's setter (which repaints on a change); left out: the property is unset.
    template <class M> DrawableRowBuilder&& Stored(std::optional<M> T::*inMember) &&
    {
        mStore = mSet;
        mUnset = [inMember](T& ioObject) { (ioObject.*inMember).reset(); };
        return std::move(*this);
    }
    // The property is what the element gives, as written (sizes unzoomed, no repaint), and
    // unset when left out.
    template <class M> DrawableRowBuilder&& Own(std::optional<M> T::*inMember) &&
    {
        mOwn = [name = mName, inMember](T& ioObject, const DrawableRowSource& inSource)
        { ioObject.*inMember = inSource.Get<M>(name); };
        return std::move(*this);
    }
    // The element's value is read from its text (constants applied; an empty text is left
    // out), and the table's entry parses texts the same way.
    DrawableRowBuilder&& ByText(Conversion inConvert) &&
    {
        mByText = std::move(inConvert);
        return std::move(*this);
    }
    // The element's value is what inRead makes of the source and the row's name.
    DrawableRowBuilder&& ReadBy(Reading inRead) &&
    {
        mReadBy = std::move(inRead);
        return std::move(*this);
    }
    // The element is read by inRead, for a property that several attributes make together.
    DrawableRowBuilder&& ReadWith(std::function<void(T&, const DrawableRowSource&)> inRead) &&
    {
        mOwn = std::move(inRead);
        return std::move(*this);
    }
    // The element is read for this row only when inCondition holds for the drawable.
    DrawableRowBuilder&& When(std::function<bool(const T&)> inCondition) &&
    {
        mCondition = std::move(inCondition);
        return std::move(*this);
    }
    // Read from the element only.
    DrawableRowBuilder&& BuildOnly() &&
    {
        mInTable = false;
        return std::move(*this);
    }
    // The table entry is declared by inEntry, given the row's name and default.
    DrawableRowBuilder&& EntryBy(Entry inEntry) &&
    {
        mEntry = std::move(inEntry);
        return std::move(*this);
    }

    operator DrawableRow<T>() &&
    {
        DrawableRow<T> row;
        row.mName = mName;
        if (mOwn)
            row.mRead = mOwn;
        else if (mStore)
            row.mRead = [name = mName, store = mStore, unset = mUnset, byText = mByText,
                         readBy = mReadBy](T& ioObject, const DrawableRowSource& inSource)
            {
                std::optional<V> value;
                if (readBy)
                    value = readBy(inSource, name);
                else if (byText)
                {
                    const std::optional<std::string> text = inSource.Text(name);
                    if (text && !text->empty())
                        value = byText(*text, inSource.GetDrawable());
                }
                else
                    value = inSource.Get<V>(name);
                if (value)
                    store(ioObject, *value);
                else if (unset)
                    unset(ioObject);
            };
        if (row.mRead && mCondition)
            row.mRead = [read = std::move(row.mRead),
                         condition = mCondition](T& ioObject, const DrawableRowSource& inSource)
            {
                if (condition(ioObject))
                    read(ioObject, inSource);
            };
        if (!mInTable)
            return row;
        if (mEntry)
            row.mAdd = [name = mName, value = mDefault, entry = mEntry](AttributesTable& ioTable)
            { entry(ioTable, name, value); };
        else
            row.mAdd =
                [name = mName, value = mDefault, get = mGet, set = mSet](AttributesTable& ioTable)
            {
                ioTable.AddAttribute(
                    name, AttributesTable::TypeOf<V>(), AttributeValue(value),
                    [get](const AttributesHolder& inHolder)
                    { return AttributeValue(get(dynamic_cast<const T&>(inHolder))); },
                    [set](AttributesHolder& ioHolder, const AttributeValue& inValue)
                    { set(dynamic_cast<T&>(ioHolder), inValue.template As<V>()); });
            };
        if (mByText)
            row.mAdd = [add = std::move(row.mAdd), name = mName,
                        convert = mByText](AttributesTable& ioTable)
            {
                add(ioTable);
                AttributeDescriptor descriptor = ioTable.GetAttribute(name);
                descriptor.parser =
                    [convert](const std::string& inText, const std::string& inHolder)
                { return AttributeValue(convert(inText, inHolder)); };
                ioTable.AddAttribute(name, std::move(descriptor));
            };
        return row;
    }

private:
    std::string mName;
    V mDefault;
    Getter mGet;
    Setter mSet;
    Setter mStore;
    std::function<void(T&)> mUnset;
    std::function<void(T&, const DrawableRowSource&)> mOwn;
    Conversion mByText;
    Reading mReadBy;
    std::function<bool(const T&)> mCondition;
    Entry mEntry;
    bool mInTable = true;
};

// A row through the drawable's getter and setter (a text getter hands out its reference).
template <class T, class R, class A>
DrawableRowBuilder<T, std::decay_t<R>> DrawableRowOf(std::string_view inName, R (T::*inGet)() const,
                                                     void (T::*inSet)(A), std::decay_t<R> inDefault)
{
    using V = std::decay_t<R>;
    DrawableRowBuilder<T, V> row(
        inName, std::move(inDefault),
        [inGet](const T& inObject) -> V { return (inObject.*inGet)(); },
        [inSet](T& ioObject, const V& inValue) { (ioObject.*inSet)(inValue); });
    if constexpr (std::is_same_v<V, std::string> && std::is_same_v<A, std::string_view>)
        return std::move(row).EntryBy(
            [inGet, inSet](AttributesTable& ioTable, const std::string& inRow, const V&)
            { ioTable.AddTextAttribute(inRow, inGet, inSet); });
    else
        return std::move(row).EntryBy(
            [inGet, inSet](AttributesTable& ioTable, const std::string& inRow, const V& inValue)
            { ioTable.AddAccessorAttribute(inRow, inGet, inSet, inValue); });
}

// A row through any getter and setter, as lambdas over the drawable.
template <class T, class V>
DrawableRowBuilder<T, V> DrawableRowBy(std::string_view inName, std::type_identity_t<V> inDefault,
                                       typename DrawableRowBuilder<T, V>::Getter inGet,
                                       typename DrawableRowBuilder<T, V>::Setter inSet)
{
    return DrawableRowBuilder<T, V>(inName, std::move(inDefault), std::move(inGet),
                                    std::move(inSet));
}

// The text, constants applied; an empty text is left out.
inline std::optional<std::string> NonEmptyText(const DrawableRowSource& inSource,
                                               const std::string& inName)
{
    std::optional<std::string> text = inSource.Text(inName);
    if (text && text->empty())
        return std::nullopt;
    return text;
}

template <class T>
void ApplyDrawableRows(const DrawableRows<T>& inRows, const DrawableRowSource& inSource,
                       T& ioObject)
{
    for (const DrawableRow<T>& row : inRows)
        if (row.mRead)
            row.mRead(ioObject, inSource);
}

template <class T> void AddDrawableRows(const DrawableRows<T>& inRows, AttributesTable& ioTable)
{
    for (const DrawableRow<T>& row : inRows)
        if (row.mAdd)
            row.mAdd(ioTable);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
