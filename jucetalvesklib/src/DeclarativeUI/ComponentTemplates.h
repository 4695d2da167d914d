#pragma once
// Component templates: a fragment of description XML defined once in a "templates" section,
// with typed parameters, and instantiated wherever children are walked by an element named
// "template:" followed by the template's id. For one instantiation every parameter is a
// constant of the build; an instantiation inside a template's content may shadow an outer
// constant, which is back once the inner one ends.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
using TemplateNode = rapidxml::xml_node<char>;

enum class TemplateAttributeType : int
{
    Double = 0, // "double"
    String = 1, // "string"
    Colour = 2, // "color"
    Index = 3,  // "index": an integer, as a number and as its decimal text
};

struct ComponentTemplateAttribute
{
    std::string mName;
    std::string mDefault;
    TemplateAttributeType mType = TemplateAttributeType::String;
};

class ComponentTemplateDefinition
{
public:
    // From a "template" element: its "attribute" children declare the parameters, the other
    // children are the content.
    ComponentTemplateDefinition(const TemplateNode& inTemplate, const BasicShared& inShared,
                                const TemplateNode* inSection);
    // A template over inBase: the base's content and parameters, with defaults replaced by the
    // element's (and its style's) attributes. Content of its own is refused.
    ComponentTemplateDefinition(const ComponentTemplateDefinition& inBase,
                                const TemplateNode& inTemplate, const BasicShared& inShared,
                                const TemplateNode* inSection);

    const TemplateNode* mNode = nullptr;
    std::vector<ComponentTemplateAttribute> mAttributes;
    const TemplateNode* mSectionNode = nullptr;
};

// One instantiation in progress: the values given, what it defined and what it shadowed.
struct TemplateInstantiation
{
    enum class Kind
    {
        Number,
        Text,
        Colour,
    };
    struct Constant
    {
        Kind mKind = Kind::Text;
        std::string mKey;
        double mNumber = 0.0;
        std::string mText;
        juce::Colour mColour;
    };

    std::unordered_map<std::string, std::string_view> mValues;
    std::vector<Constant> mDefined;
    std::vector<Constant> mSaved;
};

// The templates of one build by id, and whether a template's content is being walked.
class ComponentTemplates
{
public:
    const ComponentTemplateDefinition* Find(std::string_view inId) const;
    // False (and the definition dropped) when the id is already there.
    bool Add(const std::string& inId, ComponentTemplateDefinition inDefinition);
    void Clear();
    std::size_t Size() const { return mTemplates.size(); }
    // The ids, in no particular order.
    std::vector<std::string> Ids() const;
    void Remove(const std::string& inId) { mTemplates.erase(inId); }

    bool IsInTemplate() const { return mInTemplate; }
    void SetInTemplate(bool inInTemplate) { mInTemplate = inInTemplate; }

private:
    std::unordered_map<std::string, ComponentTemplateDefinition> mTemplates;
    bool mInTemplate = false;
};

// The "templates" node of the description file named by a "template-xml-file" element; null
// when the file has none. The builder loads the file and keeps it for the rest of the build.
using TemplateFileLoader = std::function<const TemplateNode*(const std::string& inFileName)>;

// Reads a "templates" section into ioTemplates.
void BuildComponentTemplatesNode(const TemplateNode& inTemplates, BasicShared& ioShared,
                                 ComponentTemplates& ioTemplates,
                                 const TemplateFileLoader& inLoadFile);

// Adds the node's attributes ("id" and "predefined-style" aside) to the values; a later one of
// the same name wins. An empty value throws.
void CollectTemplateInstanceValues(TemplateInstantiation& ioInstantiation,
                                   const TemplateNode& inNode);
// Defines the parameters as constants. Outside a template's content an existing constant of
// the same key throws; inside, it is saved for RestoreTemplateConstants.
void DefineTemplateConstants(TemplateInstantiation& ioInstantiation, BasicShared& ioShared,
                             const std::vector<ComponentTemplateAttribute>& inAttributes,
                             bool inInTemplate);
// Removes what the instantiation defined and writes back what it shadowed.
void RestoreTemplateConstants(TemplateInstantiation& ioInstantiation, BasicShared& ioShared);
// The key of a text parameter: the bare name with ${NAME} references, else the reference
// itself, so that whole-name substitution replaces the written reference.
std::string TemplateStringConstantKey(const std::string& inName, const BasicShared& inShared);
void RemoveTemplateStringConstant(const std::string& inName, BasicShared& ioShared);

// The whole instantiation of inInstance: values from its style then from itself, the
// constants, inBuildContent over the template's node with the in-template flag set, and the
// constants removed and restored again, also when inBuildContent throws.
void InstantiateTemplate(const ComponentTemplateDefinition& inDefinition,
                         const TemplateNode& inInstance, BasicShared& ioShared,
                         ComponentTemplates& ioTemplates,
                         const std::function<void(const TemplateNode& inContent)>& inBuildContent);
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
