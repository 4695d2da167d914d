/*
 * Reads "templates" sections into stored definitions and later runs an instantiation by writing
 * its parameters into the constant maps of the build. BuildComponentTemplatesNode fills the store,
 * following inheritance and included files; InstantiateTemplate gathers the values, defines the
 * constants and hands the template's node to a callback that builds the content. The constant maps
 * and the in-template flag are shared with the rest of the build, so an InstantiationScope puts
 * both back, on return and on exception alike. Definitions and gathered values point into the
 * parsed XML, which must therefore outlive them.
 */
#include "jucetalvesklib/src/DeclarativeUI/ComponentTemplates.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Built from pointer and size, since rapidxml can be told to leave its strings unterminated. The
// view is valid as long as the document's text.
std::string_view NameOf(const TemplateNode& inNode)
{
    return {inNode.name(), inNode.name_size()};
}

std::string_view NameOf(const rapidxml::xml_attribute<char>& inAttribute)
{
    return {inAttribute.name(), inAttribute.name_size()};
}

std::string_view ValueOf(const rapidxml::xml_attribute<char>& inAttribute)
{
    return {inAttribute.value(), inAttribute.value_size()};
}

// The match is exact, so "Double" or "colour" stops the build instead of falling back to some
// type.
TemplateAttributeType ParseType(const std::string& inType)
{
    if (inType == "double")
        return TemplateAttributeType::Double;
    if (inType == "string")
        return TemplateAttributeType::String;
    if (inType == "color")
        return TemplateAttributeType::Colour;
    if (inType == "index")
        return TemplateAttributeType::Index;
    THROW_EXCEPTION("<attribute>: type " << inType
                                         << " is not supported. Supported types: 'double', "
                                            "'string', 'color'");
}

// Replaces defaults of parameters already declared and adds none. It is called with the style
// first and the element second, so the element's value stands where both give one. An attribute
// that matches no parameter is logged and the build goes on.
void OverrideDefaults(std::vector<ComponentTemplateAttribute>& ioAttributes,
                      const TemplateNode& inNode)
{
    for (const auto* attribute = inNode.first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string_view name = NameOf(*attribute);
        // These describe the element itself, so a base parameter called "title" keeps the base's
        // default.
        if (name == "id" || name == "predefined-style" || name == "title")
            continue;
        bool matched = false;
        for (auto& declared : ioAttributes)
        {
            if (declared.mName == name)
            {
                // Kept as written, whereas a "default" in a base template was expanded when that
                // template was read.
                declared.mDefault = std::string(ValueOf(*attribute));
                matched = true;
            }
        }
        if (!matched)
            TLOG("gui", eLogWarning,
                 "Inherited template defines an attribute \""
                     << name << "\" but this attribute is not defined in the base template.");
    }
}

std::string ResolveText(const std::string& inText, const BasicShared& inShared)
{
    return inShared.ExpandConstantsTolerant(inText);
}

// The variables are built anew on each call, so an expression sees the number constants defined up
// to that moment, earlier parameters of the same template included.
double EvaluateNumber(const std::string& inText, const BasicShared& inShared)
{
    return ArithmeticExpression::Evaluate(inText, ExpressionVariables(inShared.mDoubleConstants));
}

// The kinds live in separate maps, so one key can be a number and a text at once. An index
// parameter relies on this.
bool Exists(const BasicShared& inShared, TemplateInstantiation::Kind inKind,
            const std::string& inKey)
{
    switch (inKind)
    {
    case TemplateInstantiation::Kind::Number:
        return inShared.mDoubleConstants.count(inKey) != 0;
    case TemplateInstantiation::Kind::Text:
        return inShared.mStringConstants.count(inKey) != 0;
    case TemplateInstantiation::Kind::Colour:
        return inShared.mColourConstants.count(inKey) != 0;
    }
    return false;
}

// Copies the constant before it is overwritten. The key must exist, which Define has checked,
// because at() throws on a missing one.
TemplateInstantiation::Constant
Current(const BasicShared& inShared, TemplateInstantiation::Kind inKind, const std::string& inKey)
{
    TemplateInstantiation::Constant constant;
    constant.mKind = inKind;
    constant.mKey = inKey;
    switch (inKind)
    {
    case TemplateInstantiation::Kind::Number:
        constant.mNumber = inShared.mDoubleConstants.at(inKey);
        break;
    case TemplateInstantiation::Kind::Text:
        constant.mText = inShared.mStringConstants.at(inKey);
        break;
    case TemplateInstantiation::Kind::Colour:
        constant.mColour = inShared.mColourConstants.at(inKey);
        break;
    }
    return constant;
}

// Inserts or overwrites, so it serves a new definition as well as the return of a saved value.
void Write(BasicShared& ioShared, const TemplateInstantiation::Constant& inConstant)
{
    switch (inConstant.mKind)
    {
    case TemplateInstantiation::Kind::Number:
        ioShared.mDoubleConstants[inConstant.mKey] = inConstant.mNumber;
        break;
    case TemplateInstantiation::Kind::Text:
        ioShared.mStringConstants[inConstant.mKey] = inConstant.mText;
        break;
    case TemplateInstantiation::Kind::Colour:
        ioShared.mColourConstants[inConstant.mKey] = inConstant.mColour;
        break;
    }
}

void Erase(BasicShared& ioShared, const TemplateInstantiation::Constant& inConstant)
{
    switch (inConstant.mKind)
    {
    case TemplateInstantiation::Kind::Number:
        ioShared.RemoveDoubleConstant(inConstant.mKey);
        break;
    case TemplateInstantiation::Kind::Text:
        ioShared.RemoveStringConstant(inConstant.mKey);
        break;
    case TemplateInstantiation::Kind::Colour:
        ioShared.RemoveColourConstant(inConstant.mKey);
        break;
    }
}

// Saves or refuses what the constant would replace, then sets it.
void Define(TemplateInstantiation& ioInstantiation, BasicShared& ioShared,
            TemplateInstantiation::Constant inConstant, const std::string& inName,
            bool inInTemplate)
{
    // Say an outer template has set w to 10 and an inner one defines w as 15: 10 goes to mSaved,
    // 15 into the map, and the restore brings 10 back. Outside template content the clash throws
    // and the existing constant stays as it was.
    if (Exists(ioShared, inConstant.mKind, inConstant.mKey))
    {
        if (!inInTemplate)
            THROW_EXCEPTION("template"
                            << ": attribute " << inName
                            << " is already defined in the map, probably declared twice in the "
                               "definition node");
        // A parameter declared twice replaces its own first value, which is not restored.
        const bool own = std::any_of(
            ioInstantiation.mDefined.begin(), ioInstantiation.mDefined.end(),
            [&](const TemplateInstantiation::Constant& inDefined)
            { return inDefined.mKind == inConstant.mKind && inDefined.mKey == inConstant.mKey; });
        // If the own first value were saved, the restore would write it back after the erase and
        // leave it in the maps for the rest of the build.
        if (!own)
            ioInstantiation.mSaved.push_back(Current(ioShared, inConstant.mKind, inConstant.mKey));
    }
    Write(ioShared, inConstant);
    // Recorded after the check above, so a refused constant is not listed and the restore does not
    // erase the value it clashed with.
    ioInstantiation.mDefined.push_back(std::move(inConstant));
}

// Restores the constants and the in-template flag however the content walk ends.
class InstantiationScope
{
public:
    // Must exist before the first constant is defined: DefineTemplateConstants can throw halfway,
    // and the destructor then removes what was already written.
    InstantiationScope(TemplateInstantiation& ioInstantiation, BasicShared& ioShared,
                       ComponentTemplates& ioTemplates)
        : mInstantiation(ioInstantiation), mShared(ioShared), mTemplates(ioTemplates),
          mWasInTemplate(ioTemplates.IsInTemplate())
    {
    }
    ~InstantiationScope()
    {
        // Back to the value found at construction, not to false: when an inner instantiation ends,
        // the outer template's content is still being walked.
        mTemplates.SetInTemplate(mWasInTemplate);
        RestoreTemplateConstants(mInstantiation, mShared);
    }
    InstantiationScope(const InstantiationScope&) = delete;
    InstantiationScope& operator=(const InstantiationScope&) = delete;

private:
    TemplateInstantiation& mInstantiation;
    BasicShared& mShared;
    ComponentTemplates& mTemplates;
    bool mWasInTemplate;
};
} // namespace

// Keeps the parameters in document order, the order in which DefineTemplateConstants defines them.
// The node is held by pointer, so the "attribute" elements stay among the children that the
// content callback receives.
ComponentTemplateDefinition::ComponentTemplateDefinition(const TemplateNode& inTemplate,
                                                         const BasicShared& inShared,
                                                         const TemplateNode* inSection)
    : mNode(&inTemplate), mSectionNode(inSection)
{
    for (const TemplateNode* child = inTemplate.first_node("attribute"); child != nullptr;
         child = child->next_sibling("attribute"))
    {
        ComponentTemplateAttribute attribute;
        attribute.mType = ParseType(inShared.GetRequiredAttribute("type", child, nullptr, ""));
        attribute.mName = inShared.GetRequiredAttributeTolerant("name", child, "");
        // On an instance this attribute names a style and is skipped as a value, so a parameter of
        // that name could not be set there.
        if (attribute.mName == "predefined-style")
            THROW_EXCEPTION("Template: attribute name '" << attribute.mName << "' is not allowed.");
        // Expanded while the section is read, so the default takes the constants in force then.
        if (const auto* value = child->first_attribute("default"))
            attribute.mDefault = ResolveText(std::string(ValueOf(*value)), inShared);
        mAttributes.push_back(std::move(attribute));
    }
}

// The content node is the base's own, while the parameter list is a copy, so new defaults here
// leave the base unchanged.
ComponentTemplateDefinition::ComponentTemplateDefinition(const ComponentTemplateDefinition& inBase,
                                                         const TemplateNode& inTemplate,
                                                         const BasicShared& inShared,
                                                         const TemplateNode* inSection)
    : mNode(inBase.mNode), mAttributes(inBase.mAttributes), mSectionNode(inSection)
{
    if (const TemplateNode* style = inShared.GetPredefinedStyleOf(&inTemplate))
        OverrideDefaults(mAttributes, *style);
    OverrideDefaults(mAttributes, inTemplate);
    // Without a name first_node() finds a child of any kind, so an heir cannot declare further
    // "attribute" elements either.
    if (inTemplate.first_node() != nullptr)
        THROW_EXCEPTION("Template: defining extra XML nodes is not supported when inheriting "
                        "from a base template.");
}

// The pointer holds until its entry is removed or the store cleared. Adding other templates does
// not move it, as unordered_map keeps its elements in place.
const ComponentTemplateDefinition* ComponentTemplates::Find(std::string_view inId) const
{
    const auto found = mTemplates.find(std::string(inId));
    return found == mTemplates.end() ? nullptr : &found->second;
}

bool ComponentTemplates::Add(const std::string& inId, ComponentTemplateDefinition inDefinition)
{
    return mTemplates.emplace(inId, std::move(inDefinition)).second;
}

std::vector<std::string> ComponentTemplates::Ids() const
{
    std::vector<std::string> ids;
    ids.reserve(mTemplates.size());
    for (const auto& [id, definition] : mTemplates)
        ids.push_back(id);
    return ids;
}

void ComponentTemplates::Clear()
{
    mTemplates.clear();
    mInTemplate = false;
}

// Document order matters: a base is looked up at once, so it has to come before its heirs, in this
// section or in a file included earlier.
void BuildComponentTemplatesNode(const TemplateNode& inTemplates, BasicShared& ioShared,
                                 ComponentTemplates& ioTemplates,
                                 const TemplateFileLoader& inLoadFile)
{
    for (const TemplateNode* child = inTemplates.first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view name = NameOf(*child);
        if (name == "template")
        {
            const std::string id = ioShared.GetRequiredAttribute("id", child, nullptr, "");
            // "small:button" defines "small" on the base "button". The split is at the first
            // colon, so "a:b:c" asks for a base named "b:c".
            const std::size_t colon = id.find(':');
            if (colon == std::string::npos)
            {
                // Add keeps an existing entry, so the earlier of two templates with the same id
                // stays in force.
                ioTemplates.Add(id, ComponentTemplateDefinition(*child, ioShared, &inTemplates));
                continue;
            }
            const std::string base = id.substr(colon + 1);
            const ComponentTemplateDefinition* baseDefinition = ioTemplates.Find(base);
            if (baseDefinition == nullptr)
                THROW_EXCEPTION("template"
                                << ": trying to inherit from undefined template \"" << base
                                << "\"");
            ioTemplates.Add(
                id.substr(0, colon),
                ComponentTemplateDefinition(*baseDefinition, *child, ioShared, &inTemplates));
        }
        else if (name == "template-xml-file")
        {
            const std::string file =
                ioShared.GetRequiredAttribute("filename", child, nullptr, "template-xml-file");
            // An empty std::function would throw std::bad_function_call when called, without
            // naming the file.
            if (!inLoadFile)
                THROW_EXCEPTION("template-xml-file: " << file
                                                      << " can't be loaded in this context");
            // The file's section is read on the spot into the same store, so templates after this
            // element can inherit from it.
            if (const TemplateNode* section = inLoadFile(file))
                BuildComponentTemplatesNode(*section, ioShared, ioTemplates, inLoadFile);
        }
        else
            THROW_EXCEPTION("templates"
                            << " can only have "
                            << "template"
                            << " children");
    }
}

void CollectTemplateInstanceValues(TemplateInstantiation& ioInstantiation,
                                   const TemplateNode& inNode)
{
    for (const auto* attribute = inNode.first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        // Tested before the skip below, so an empty "id" or "predefined-style" is refused too.
        if (attribute->value_size() == 0)
            THROW_EXCEPTION("template"
                            << ": attribute has no value");
        const std::string_view name = NameOf(*attribute);
        if (name == "id" || name == "predefined-style")
            continue;
        // Stores a view and no copy, so the node must live until the constants are defined.
        ioInstantiation.mValues[std::string(name)] = ValueOf(*attribute);
    }
}

std::string TemplateStringConstantKey(const std::string& inName, const BasicShared& inShared)
{
    return inShared.IsConstantSubstitution() ? inName : "${" + inName + "}";
}

// Builds the key again from the current substitution mode, so the mode must be the one in which
// the constant was defined. RestoreTemplateConstants uses the recorded keys and does not depend on
// it.
void RemoveTemplateStringConstant(const std::string& inName, BasicShared& ioShared)
{
    ioShared.RemoveStringConstant(TemplateStringConstantKey(inName, ioShared));
}

// Writes a parameter before it evaluates the next, so later ones can use earlier ones: with
// columns given as 3, a following "columns * 2" gives 6. When one throws, those already defined
// are listed in mDefined for the restore.
void DefineTemplateConstants(TemplateInstantiation& ioInstantiation, BasicShared& ioShared,
                             const std::vector<ComponentTemplateAttribute>& inAttributes,
                             bool inInTemplate)
{
    using Kind = TemplateInstantiation::Kind;
    for (const auto& attribute : inAttributes)
    {
        std::string text;
        // The instance's value comes before the default. A text parameter may end up empty; the
        // other types need some text to evaluate and throw without it.
        if (const auto found = ioInstantiation.mValues.find(attribute.mName);
            found != ioInstantiation.mValues.end())
            text = std::string(found->second);
        else if (attribute.mType == TemplateAttributeType::String || !attribute.mDefault.empty())
            text = attribute.mDefault;
        else
            THROW_EXCEPTION("template"
                            << ": attribute " << attribute.mName
                            << " must be defined or have a default value");

        TemplateInstantiation::Constant constant;
        switch (attribute.mType)
        {
        case TemplateAttributeType::Double:
            constant.mKind = Kind::Number;
            constant.mKey = attribute.mName;
            // Evaluated before Define replaces the key, so an inner w given as "w + 5" under an
            // outer w of 10 becomes 15.
            constant.mNumber = EvaluateNumber(ResolveText(text, ioShared), ioShared);
            Define(ioInstantiation, ioShared, std::move(constant), attribute.mName, inInTemplate);
            break;
        case TemplateAttributeType::String:
            constant.mKind = Kind::Text;
            constant.mKey = TemplateStringConstantKey(attribute.mName, ioShared);
            constant.mText = ResolveText(text, ioShared);
            CheckConstantValueSize(constant.mKey, constant.mText);
            Define(ioInstantiation, ioShared, std::move(constant), attribute.mName, inInTemplate);
            break;
        case TemplateAttributeType::Colour:
            constant.mKind = Kind::Colour;
            constant.mKey = attribute.mName;
            constant.mColour = AColour::EvaluateColour(text, ioShared);
            Define(ioInstantiation, ioShared, std::move(constant), attribute.mName, inInTemplate);
            break;
        case TemplateAttributeType::Index:
        {
            // Cuts towards zero: 3.9 gives 3 and -2.7 gives -2.
            const double value = std::trunc(EvaluateNumber(text, ioShared));
            // The negated form also refuses NaN, for which the comparison is false. The limit
            // keeps the cast below in range.
            if (!(std::fabs(value) <= 2147483647.0))
                THROW_EXCEPTION("template"
                                << ": attribute " << attribute.mName
                                << " is not an index: " << text);
            const auto index = static_cast<int64_t>(value);
            constant.mKind = Kind::Number;
            constant.mKey = attribute.mName;
            constant.mNumber = static_cast<double>(index);
            // Expressions use the number, string references the text. Formatting the integer gives
            // "3", where the double would give "3.000000".
            TemplateInstantiation::Constant textConstant;
            textConstant.mKind = Kind::Text;
            textConstant.mKey = TemplateStringConstantKey(attribute.mName, ioShared);
            textConstant.mText = std::to_string(index);
            Define(ioInstantiation, ioShared, std::move(constant), attribute.mName, inInTemplate);
            Define(ioInstantiation, ioShared, std::move(textConstant), attribute.mName,
                   inInTemplate);
            break;
        }
        }
    }
}

void RestoreTemplateConstants(TemplateInstantiation& ioInstantiation, BasicShared& ioShared)
{
    // Erasing comes first because saved and defined constants share keys: the other way round, the
    // erase would remove the values just restored. With both lists emptied, a second call does
    // nothing.
    for (const auto& constant : ioInstantiation.mDefined)
        Erase(ioShared, constant);
    for (const auto& saved : ioInstantiation.mSaved)
        Write(ioShared, saved);
    ioInstantiation.mDefined.clear();
    ioInstantiation.mSaved.clear();
}

void InstantiateTemplate(const ComponentTemplateDefinition& inDefinition,
                         const TemplateNode& inInstance, BasicShared& ioShared,
                         ComponentTemplates& ioTemplates,
                         const std::function<void(const TemplateNode& inContent)>& inBuildContent)
{
    // Declared before the scope, so it is destroyed after it and the scope's destructor still
    // finds the lists.
    TemplateInstantiation instantiation;
    if (const TemplateNode* style = ioShared.GetPredefinedStyleOf(&inInstance))
        CollectTemplateInstanceValues(instantiation, *style);
    CollectTemplateInstanceValues(instantiation, inInstance);
    InstantiationScope scope(instantiation, ioShared, ioTemplates);
    // The flag is still that of the surroundings. Set to true before this call, it would let an
    // outermost instantiation shadow an existing constant instead of being refused.
    DefineTemplateConstants(instantiation, ioShared, inDefinition.mAttributes,
                            ioTemplates.IsInTemplate());
    ioTemplates.SetInTemplate(true);
    inBuildContent(*inDefinition.mNode);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
