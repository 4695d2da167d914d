#pragma once
// Named, typed attributes of a class. Each class owns one static AttributesTable, built on the
// first call of its GetAttributes override from a copy of its base class's table plus its own
// declarations, and read-only afterwards. Descriptors capture only member pointers, names and
// plain values, never a holder, so one table serves every object of its class.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeValue.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class AttributesHolder;
class AttributesTable;

// Descriptor flag bits.
inline constexpr int32_t kAttributeReadOnly = 1; // no setting slot
inline constexpr int32_t kAttributeNotCopied = 2; // skipped by CopyAttributesFrom
inline constexpr int32_t kAttributeImage = 4; // an image role

struct AttributeDescriptor
{
    using Getter = std::function<AttributeValue(const AttributesHolder&)>;
    using Setter = std::function<void(AttributesHolder&, const AttributeValue&)>;
    // Attribute text and the holder's name (for messages) to a value.
    using Parser = std::function<AttributeValue(const std::string&, const std::string&)>;

    AttributeType type = AttributeType::Bool;
    AttributeValue defaultValue;
    Getter getter;
    Setter setter;
    Parser parser;
    int32_t flags = 0;
};

// Everything whose attributes can be read and written by name.
class AttributesHolder
{
public:
    virtual ~AttributesHolder() = default;
    // The one table of the most derived class.
    virtual const AttributesTable& GetAttributes() const = 0;

    // Copies the other holder's attributes onto this one through both tables, skipping
    // not-copied ones; setters run only for values that differ.
    void CopyAttributesFrom(const AttributesHolder& inOther);
};

class AttributesTable
{
public:
    using Map = std::unordered_map<std::string, AttributeDescriptor>;

    explicit AttributesTable(std::string inClassName) : mClassName(std::move(inClassName)) {}
    // A table of class inClassName starting with every descriptor of inBase.
    AttributesTable(std::string inClassName, const AttributesTable& inBase)
        : mClassName(std::move(inClassName)), mAttributes(inBase.mAttributes)
    {
    }

    const std::string& GetClassName() const { return mClassName; }
    // Throws std::out_of_range "attribute <name> not found.".
    const AttributeDescriptor& GetAttribute(std::string_view inName) const;
    // Null when absent.
    const AttributeDescriptor* FindAttribute(std::string_view inName) const;
    const Map& GetAll() const { return mAttributes; }
    size_t Size() const { return mAttributes.size(); }

    // Declaring a name again replaces its whole descriptor.
    AttributesTable& AddAttribute(const std::string& inName, AttributeDescriptor inDescriptor);
    AttributesTable& AddAttribute(const std::string& inName, AttributeType inType,
                                  AttributeValue inDefault, AttributeDescriptor::Getter inGetter,
                                  AttributeDescriptor::Setter inSetter,
                                  AttributeDescriptor::Parser inParser = {});
    // Copies every descriptor of inSource (the base class's table).
    AttributesTable& AddAttributesFrom(const AttributesTable& inSource);
    // Read-only (flags 3): the getter returns inValue, the setter ignores what it gets.
    AttributesTable& AddFixedAttribute(const std::string& inName, AttributeValue inValue);

    // Member attributes: getter reads the member; the setter converts, stores and repaints
    // the holder's component only when the value changes.
    template <class T>
    AttributesTable& AddMemberAttribute(const std::string& inName, bool T::*inMember,
                                        bool inDefault);
    template <class T>
    AttributesTable& AddMemberAttribute(const std::string& inName, int32_t T::*inMember,
                                        int32_t inDefault);
    template <class T>
    AttributesTable& AddMemberAttribute(const std::string& inName, float T::*inMember,
                                        float inDefault);
    template <class T>
    AttributesTable& AddMemberAttribute(const std::string& inName, juce::Colour T::*inMember,
                                        juce::Colour inDefault);
    // Hands out a reference to the member, no copy.
    template <class T>
    AttributesTable& AddMemberAttribute(const std::string& inName, std::string T::*inMember);

    // Accessor attributes: the getter calls inGet; the setter converts and calls inSet.
    // Supported value types: bool, int32_t, juce::Colour, const std::string& (referenced).
    template <class T, class R, class A>
    AttributesTable& AddAccessorAttribute(const std::string& inName, R (T::*inGet)() const,
                                          void (T::*inSet)(A), std::decay_t<R> inDefault);
    // Default: transparent white for colours, "" for texts, false/0 otherwise.
    template <class T, class R, class A>
    AttributesTable& AddAccessorAttribute(const std::string& inName, R (T::*inGet)() const,
                                          void (T::*inSet)(A));
    // Text attribute: referenced getter, a setter taking a view.
    template <class T>
    AttributesTable& AddTextAttribute(const std::string& inName,
                                      const std::string& (T::*inGet)() const,
                                      void (T::*inSet)(std::string_view));
    // A bool flag of the holder's juce::Component side.
    AttributesTable& AddComponentFlagAttribute(const std::string& inName,
                                               bool (juce::Component::*inGet)() const,
                                               void (juce::Component::*inSet)(bool),
                                               bool inDefault);

    // inPrefix + every name of inSource, routed at call time to a sub-object's own table.
    using ConstPlace = std::function<const AttributesHolder&(const AttributesHolder&)>;
    using Place = std::function<AttributesHolder&(AttributesHolder&)>;
    AttributesTable& AddPrefixedAttributes(const std::string& inPrefix, ConstPlace inConstPlace,
                                           Place inPlace, const AttributesTable& inSource);
    template <class T, class Sub>
    AttributesTable& AddPrefixedAttributes(const std::string& inPrefix, Sub T::*inMember,
                                           const AttributesTable& inSource);

    // An image role (flags 4): T offers GetImagePath(role) and SetImage(role, path).
    template <class T>
    AttributesTable& AddImageAttribute(const std::string& inRole);

    // The kind a member of type V is declared with (bool, int32_t or an enumeration's number,
    // unsigned, float, colour, else text).
    template <class V> static AttributeType TypeOf();

private:
    template <class T>
    static const T& Cast(const AttributesHolder& inHolder)
    {
        return dynamic_cast<const T&>(inHolder);
    }
    template <class T>
    static T& Cast(AttributesHolder& inHolder)
    {
        return dynamic_cast<T&>(inHolder);
    }
    template <class T>
    static void Repaint(T& inObject)
    {
        if constexpr (std::is_base_of_v<juce::Component, T>)
            static_cast<juce::Component&>(inObject).repaint();
        else if (auto* component = dynamic_cast<juce::Component*>(&inObject))
            component->repaint();
    }
    std::string mClassName;
    Map mAttributes;
};

template <class V>
AttributeType AttributesTable::TypeOf()
{
    if constexpr (std::is_same_v<V, bool>)
        return AttributeType::Bool;
    else if constexpr (std::is_same_v<V, int32_t> || std::is_enum_v<V>)
        return AttributeType::Int;
    else if constexpr (std::is_same_v<V, uint32_t> || std::is_same_v<V, uint64_t>)
        return AttributeType::UInt;
    else if constexpr (std::is_same_v<V, float>)
        return AttributeType::Double;
    else if constexpr (std::is_same_v<V, juce::Colour>)
        return AttributeType::Colour;
    else
        return AttributeType::String;
}

template <class T>
AttributesTable& AttributesTable::AddMemberAttribute(const std::string& inName, bool T::*inMember,
                                                     bool inDefault)
{
    return AddAttribute(
        inName, AttributeType::Bool, inDefault,
        [inMember](const AttributesHolder& inHolder)
        { return AttributeValue(Cast<T>(inHolder).*inMember); },
        [inMember](AttributesHolder& inHolder, const AttributeValue& inValue)
        {
            const bool value = inValue.AsBool();
            T& object = Cast<T>(inHolder);
            if (object.*inMember != value)
            {
                object.*inMember = value;
                Repaint(object);
            }
        });
}

template <class T>
AttributesTable& AttributesTable::AddMemberAttribute(const std::string& inName,
                                                     int32_t T::*inMember, int32_t inDefault)
{
    return AddAttribute(
        inName, AttributeType::Int, inDefault,
        [inMember](const AttributesHolder& inHolder)
        { return AttributeValue(Cast<T>(inHolder).*inMember); },
        [inMember](AttributesHolder& inHolder, const AttributeValue& inValue)
        {
            const int32_t value = inValue.AsInt();
            T& object = Cast<T>(inHolder);
            if (object.*inMember != value)
            {
                object.*inMember = value;
                Repaint(object);
            }
        });
}

template <class T>
AttributesTable& AttributesTable::AddMemberAttribute(const std::string& inName, float T::*inMember,
                                                     float inDefault)
{
    return AddAttribute(
        inName, AttributeType::Double, static_cast<double>(inDefault),
        [inMember](const AttributesHolder& inHolder)
        { return AttributeValue(static_cast<double>(Cast<T>(inHolder).*inMember)); },
        [inMember](AttributesHolder& inHolder, const AttributeValue& inValue)
        {
            const float value = inValue.AsFloat();
            T& object = Cast<T>(inHolder);
            // Only a real change counts: an equal value, and a NaN, store nothing.
            if (value < object.*inMember || value > object.*inMember)
            {
                object.*inMember = value;
                Repaint(object);
            }
        });
}

template <class T>
AttributesTable& AttributesTable::AddMemberAttribute(const std::string& inName,
                                                     juce::Colour T::*inMember,
                                                     juce::Colour inDefault)
{
    return AddAttribute(
        inName, AttributeType::Colour, inDefault,
        [inMember](const AttributesHolder& inHolder)
        { return AttributeValue(Cast<T>(inHolder).*inMember); },
        [inMember](AttributesHolder& inHolder, const AttributeValue& inValue)
        {
            const juce::Colour value = inValue.AsColour();
            T& object = Cast<T>(inHolder);
            if (object.*inMember != value)
            {
                object.*inMember = value;
                Repaint(object);
            }
        });
}

template <class T>
AttributesTable& AttributesTable::AddMemberAttribute(const std::string& inName,
                                                     std::string T::*inMember)
{
    return AddAttribute(
        inName, AttributeType::String, std::string(),
        [inMember](const AttributesHolder& inHolder)
        { return AttributeValue::Reference(Cast<T>(inHolder).*inMember); },
        [inMember](AttributesHolder& inHolder, const AttributeValue& inValue)
        {
            const std::string& value = inValue.AsString();
            T& object = Cast<T>(inHolder);
            if (object.*inMember != value)
            {
                object.*inMember = value;
                Repaint(object);
            }
        });
}

template <class T, class R, class A>
AttributesTable& AttributesTable::AddAccessorAttribute(const std::string& inName,
                                                       R (T::*inGet)() const, void (T::*inSet)(A),
                                                       std::decay_t<R> inDefault)
{
    using V = std::decay_t<R>;
    AttributeValue defaultValue(inDefault);
    AttributeDescriptor::Getter getter;
    if constexpr (std::is_same_v<V, std::string>)
    {
        static_assert(std::is_reference_v<R>, "text getters return a reference");
        getter = [inGet](const AttributesHolder& inHolder)
        { return AttributeValue::Reference((Cast<T>(inHolder).*inGet)()); };
    }
    else
    {
        getter = [inGet](const AttributesHolder& inHolder)
        { return AttributeValue((Cast<T>(inHolder).*inGet)()); };
    }
    return AddAttribute(inName, TypeOf<V>(), std::move(defaultValue), std::move(getter),
                        [inSet](AttributesHolder& inHolder, const AttributeValue& inValue)
                        { (Cast<T>(inHolder).*inSet)(inValue.template As<V>()); });
}

template <class T, class R, class A>
AttributesTable& AttributesTable::AddAccessorAttribute(const std::string& inName,
                                                       R (T::*inGet)() const, void (T::*inSet)(A))
{
    using V = std::decay_t<R>;
    if constexpr (std::is_same_v<V, juce::Colour>)
        return AddAccessorAttribute(inName, inGet, inSet, juce::Colour(0x00FFFFFFu));
    else
        return AddAccessorAttribute(inName, inGet, inSet, V{});
}

template <class T>
AttributesTable& AttributesTable::AddTextAttribute(const std::string& inName,
                                                   const std::string& (T::*inGet)() const,
                                                   void (T::*inSet)(std::string_view))
{
    return AddAttribute(
        inName, AttributeType::String, std::string(),
        [inGet](const AttributesHolder& inHolder)
        { return AttributeValue::Reference((Cast<T>(inHolder).*inGet)()); },
        [inSet](AttributesHolder& inHolder, const AttributeValue& inValue)
        { (Cast<T>(inHolder).*inSet)(inValue.AsStringView()); });
}

template <class T, class Sub>
AttributesTable& AttributesTable::AddPrefixedAttributes(const std::string& inPrefix,
                                                        Sub T::*inMember,
                                                        const AttributesTable& inSource)
{
    static_assert(std::is_base_of_v<AttributesHolder, Sub>);
    return AddPrefixedAttributes(
        inPrefix,
        [inMember](const AttributesHolder& inHolder) -> const AttributesHolder&
        { return Cast<T>(inHolder).*inMember; },
        [inMember](AttributesHolder& inHolder) -> AttributesHolder&
        { return Cast<T>(inHolder).*inMember; },
        inSource);
}

template <class T>
AttributesTable& AttributesTable::AddImageAttribute(const std::string& inRole)
{
    AttributeDescriptor descriptor;
    descriptor.type = AttributeType::String;
    descriptor.defaultValue = std::string();
    descriptor.getter = [inRole](const AttributesHolder& inHolder)
    { return AttributeValue(std::string(Cast<T>(inHolder).GetImagePath(inRole))); };
    descriptor.setter = [inRole](AttributesHolder& inHolder, const AttributeValue& inValue)
    { Cast<T>(inHolder).SetImage(inRole, inValue.AsString()); };
    descriptor.flags = kAttributeImage;
    return AddAttribute(inRole, std::move(descriptor));
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
