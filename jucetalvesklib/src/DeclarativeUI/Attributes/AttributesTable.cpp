/*
 * Fills and queries the name-to-descriptor map through which attributes are read and written.
 * Every way of declaring an attribute here ends in an insert-or-assign on that map, so the latest
 * declaration of a name wins. Descriptors hold callables that receive the holder at call time,
 * which lets CopyAttributesFrom walk one table and move values between two objects. Prefixed
 * descriptors add a hop: they find a sub-object first and then use that object's own table.
 */
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"

#include <stdexcept>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
const AttributeDescriptor& AttributesTable::GetAttribute(std::string_view inName) const
{
    if (const AttributeDescriptor* found = FindAttribute(inName))
        return *found;
    throw std::out_of_range("attribute " + std::string(inName) + " not found.");
}

const AttributeDescriptor* AttributesTable::FindAttribute(std::string_view inName) const
{
    // The map is keyed by std::string without a transparent hash, so the view has to become a
    // string for each lookup.
    const auto it = mAttributes.find(std::string(inName));
    return it == mAttributes.end() ? nullptr : &it->second;
}

AttributesTable& AttributesTable::AddAttribute(const std::string& inName,
                                               AttributeDescriptor inDescriptor)
{
    mAttributes.insert_or_assign(inName, std::move(inDescriptor));
    return *this;
}

AttributesTable& AttributesTable::AddAttribute(const std::string& inName, AttributeType inType,
                                               AttributeValue inDefault,
                                               AttributeDescriptor::Getter inGetter,
                                               AttributeDescriptor::Setter inSetter,
                                               AttributeDescriptor::Parser inParser)
{
    AttributeDescriptor descriptor;
    descriptor.type = inType;
    descriptor.defaultValue = std::move(inDefault);
    descriptor.getter = std::move(inGetter);
    descriptor.setter = std::move(inSetter);
    descriptor.parser = std::move(inParser);
    return AddAttribute(inName, std::move(descriptor));
}

AttributesTable& AttributesTable::AddAttributesFrom(const AttributesTable& inSource)
{
    // Entries of inSource overwrite those of the same name already here, so a class's own
    // declarations must come after this call to take effect. The class name stays as it was.
    for (const auto& [name, descriptor] : inSource.mAttributes)
        mAttributes.insert_or_assign(name, descriptor);
    return *this;
}

AttributesTable& AttributesTable::AddFixedAttribute(const std::string& inName,
                                                    AttributeValue inValue)
{
    AttributeDescriptor descriptor;
    descriptor.type = inValue.Type();
    descriptor.defaultValue = inValue;
    // The closure keeps its own copy of inValue. If that value refers to a string instead of
    // owning it, the string must outlive the table.
    descriptor.getter = [inValue](const AttributesHolder&) { return inValue; };
    descriptor.setter = [](AttributesHolder&, const AttributeValue&) {};
    descriptor.flags = kAttributeReadOnly | kAttributeNotCopied;
    return AddAttribute(inName, std::move(descriptor));
}

AttributesTable& AttributesTable::AddComponentFlagAttribute(
    const std::string& inName, bool (juce::Component::*inGet)() const,
    void (juce::Component::*inSet)(bool), bool inDefault)
{
    // The cast goes sideways from the holder to its component base at run time, and throws
    // std::bad_cast for a holder that is no component.
    return AddAttribute(
        inName, AttributeType::Bool, inDefault,
        [inGet](const AttributesHolder& inHolder)
        { return AttributeValue((Cast<juce::Component>(inHolder).*inGet)()); },
        [inSet](AttributesHolder& inHolder, const AttributeValue& inValue)
        { (Cast<juce::Component>(inHolder).*inSet)(inValue.AsBool()); });
}

AttributesTable& AttributesTable::AddPrefixedAttributes(const std::string& inPrefix,
                                                        ConstPlace inConstPlace, Place inPlace,
                                                        const AttributesTable& inSource)
{
    // inSource must be a different table, because inserting can rehash the map being walked. It
    // settles which names exist and their types, defaults, parsers and flags. With prefix "a_",
    // source name "x" is stored as "a_x", while the closures still look up plain "x".
    for (const auto& [name, source] : inSource.mAttributes)
    {
        AttributeDescriptor descriptor;
        descriptor.type = source.type;
        descriptor.defaultValue = source.defaultValue;
        // The sub-object's own table is asked at every call: its dynamic class decides.
        descriptor.getter = [inConstPlace, name = name](const AttributesHolder& inHolder)
        {
            const AttributesHolder& sub = inConstPlace(inHolder);
            // Throws std::out_of_range if the sub-object's actual class lacks the name.
            return sub.GetAttributes().GetAttribute(name).getter(sub);
        };
        descriptor.setter = [inPlace, name = name](AttributesHolder& inHolder,
                                                   const AttributeValue& inValue)
        {
            AttributesHolder& sub = inPlace(inHolder);
            sub.GetAttributes().GetAttribute(name).setter(sub, inValue);
        };
        descriptor.parser = source.parser;
        descriptor.flags = source.flags;
        mAttributes.insert_or_assign(inPrefix + name, std::move(descriptor));
    }
    return *this;
}

// The map is unordered, so setters run in no fixed order and must not depend on one another. An
// exception from a getter or setter leaves the attributes copied so far in place.
void AttributesHolder::CopyAttributesFrom(const AttributesHolder& inOther)
{
    const AttributesTable& own = GetAttributes();
    const AttributesTable& other = inOther.GetAttributes();
    const bool sameTable = &own == &other;
    for (const auto& [name, descriptor] : own.GetAll())
    {
        if ((descriptor.flags & kAttributeNotCopied) != 0)
            continue;
        const AttributeDescriptor* source = &descriptor;
        if (!sameTable)
        {
            // With different classes, only names that both tables declare with the same type are
            // copied.
            source = other.FindAttribute(name);
            if (!source || source->type != descriptor.type)
                continue;
        }
        const AttributeValue value = source->getter(inOther);
        const AttributeValue current = descriptor.getter(*this);
        // Kinds are compared first because == converts and may throw. An Int 5 against a Double
        // 5.0 therefore counts as different, and the setter does the conversion.
        if (value.Type() == current.Type() && current == value)
            continue;
        descriptor.setter(*this, value);
    }
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
