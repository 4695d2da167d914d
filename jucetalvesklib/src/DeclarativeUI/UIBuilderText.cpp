/*
 * Clones an XML subtree into another memory pool by recursion, optionally rewriting attribute
 * values on the way. The text is copied as well as the nodes, so the result does not depend on the
 * source document's buffer.
 */
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderText.h"

#include <cstring>

#include "basictools/exception/CException.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
rapidxml::xml_node<char>* CopyNode(rapidxml::memory_pool<char>& ioPool,
                                   const rapidxml::xml_node<char>& inSource,
                                   const std::function<std::string(const std::string&)>& inValue)
{
    const auto keep = [&ioPool](const char* inText, size_t inSize) -> char*
    {
        // With a null source, allocate_string only reserves the space. The extra byte is for the
        // terminator, which the caller writes after keep returns.
        char* text = ioPool.allocate_string(nullptr, inSize + 1);
        std::memcpy(text, inText, inSize);
        return text;
    };
    auto* copy = ioPool.allocate_node(inSource.type());
    if (inSource.name_size() > 0)
    {
        char* name = keep(inSource.name(), inSource.name_size());
        name[inSource.name_size()] = '\0';
        copy->name(name, inSource.name_size());
    }
    if (inSource.value_size() > 0)
    {
        char* value = keep(inSource.value(), inSource.value_size());
        value[inSource.value_size()] = '\0';
        copy->value(value, inSource.value_size());
    }
    for (const auto* attribute = inSource.first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        std::string value(attribute->value(), attribute->value_size());
        if (inValue)
            value = inValue(value);
        char* name = keep(attribute->name(), attribute->name_size());
        name[attribute->name_size()] = '\0';
        // The value may have changed length in inValue and sits in a local string, so its new size
        // is used and its text is moved into the pool before the string dies.
        char* text = keep(value.c_str(), value.size());
        text[value.size()] = '\0';
        copy->append_attribute(
            ioPool.allocate_attribute(name, text, attribute->name_size(), value.size()));
    }
    // Children are appended in source order with the same inValue. Node text is copied unchanged,
    // since inValue sees attribute values only. The returned top node has no parent until the
    // caller attaches it.
    for (const auto* child = inSource.first_node(); child != nullptr; child = child->next_sibling())
        copy->append_node(CopyNode(ioPool, *child, inValue));
    return copy;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
