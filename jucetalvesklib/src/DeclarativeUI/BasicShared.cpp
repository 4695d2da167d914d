#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

#include <cstring>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/VariableReference.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderNames.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
std::string AttributeText(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}
} // namespace

void CheckConstantValueSize(const std::string& inName, const std::string& inValue)
{
    if (inValue.size() > kMaxConstantValueSize)
        THROW_EXCEPTION("String constant " << inName << " is too long (" << inValue.size()
                                           << " bytes, max " << kMaxConstantValueSize << ")");
}

std::string ExpandVariables(std::string_view inText, const ConstantTable& inConstants)
{
    std::string text(inText);
    std::size_t position = text.find("${");
    if (position == std::string::npos)
        return text;
    const std::string input(inText);
    while (position != std::string::npos)
    {
        const std::size_t brace = position + 1;
        position = DeclarativeUI::ExpandVariableReference(
            text, brace, DeclarativeUI::NextVariableReferenceStop(text, brace + 1), input,
            inConstants);
        position = text.find("${", position);
    }
    return text;
}

DeclarativeUI::Signals* BasicShared::GetSignalSource(const std::string&)
{
    return nullptr;
}

DeclarativeUI::Slots* BasicShared::GetSlotTarget(const std::string&)
{
    return nullptr;
}

std::string BasicShared::ResolveConstants(std::string_view inText) const
{
    return ExpandConstants(std::string(inText));
}

void BasicShared::SetSyntaxVersion(int32_t inVersion)
{
    mSyntaxVersion = inVersion;
    mConstantSubstitution = inVersion > 1;
}

void BasicShared::AddStringConstant(const std::string& inName, const std::string& inValue,
                                    bool inIgnoreIfExists)
{
    if (!mConstantSubstitution)
    {
        // The whole-text lookup would replace the shorter name inside the longer one.
        for (const auto& [existing, value] : mStringConstants)
        {
            if (existing.find(inName) == std::string::npos &&
                inName.find(existing) == std::string::npos)
                continue;
            if (existing != inName)
                THROW_EXCEPTION("Conflict in constant names (one is a substring of the other): "
                                << inName << " vs " << existing << " ");
            if (!inIgnoreIfExists)
                THROW_EXCEPTION("String constant " << inName << " already exists !");
            break;
        }
    }
    if (mStringConstants.count(inName) != 0)
    {
        if (inIgnoreIfExists)
            return;
        THROW_EXCEPTION("String constant " << inName << " already exists !");
    }
    CheckConstantValueSize(inName, inValue);
    mStringConstants.emplace(inName, inValue);
}

void BasicShared::AddDoubleConstant(const std::string& inName, double inValue,
                                    bool inIgnoreIfExists)
{
    if (mDoubleConstants.count(inName) != 0)
    {
        if (inIgnoreIfExists)
            return;
        // No blank before "already": the action files' readers report exactly this text.
        THROW_EXCEPTION("Double constant " << inName << "already exists !");
    }
    mDoubleConstants.emplace(inName, inValue);
}

void BasicShared::RemoveDoubleConstant(const std::string& inName)
{
    if (LayoutVariable* variable = mLayout.Find(inName))
        variable->Erase(mDoubleConstants);
    else
        mDoubleConstants.erase(inName);
}

void LayoutVariable::Set(ExpressionVariableHashMap& ioMap, double inValue)
{
    if (mValue == nullptr)
    {
        if (mSpare.empty())
            mValue = &ioMap[mName];
        else
        {
            auto inserted = ioMap.insert(std::move(mSpare));
            mValue = &inserted.position->second;
            // Set elsewhere meanwhile: that entry is the one, the node stays spare.
            if (!inserted.inserted)
                mSpare = std::move(inserted.node);
        }
    }
    *mValue = inValue;
}

double LayoutVariable::Get(ExpressionVariableHashMap& ioMap)
{
    if (mValue == nullptr)
    {
        const auto found = ioMap.find(mName);
        if (found == ioMap.end())
            return 0.0;
        mValue = &found->second;
    }
    return *mValue;
}

void LayoutVariable::Erase(ExpressionVariableHashMap& ioMap)
{
    mValue = nullptr;
    ExpressionVariableHashMap::node_type node = ioMap.extract(mName);
    if (!node.empty() && mSpare.empty())
        mSpare = std::move(node);
}

LayoutVariable* LayoutVariables::Find(std::string_view inName)
{
    for (LayoutVariable* variable :
         {&mPW, &mPH, &mPXB, &mPXE, &mPXC, &mPYB, &mPYE, &mPYC, &mFill, &mThisW, &mThisH})
        if (variable->Name() == inName)
            return variable;
    return nullptr;
}

void BasicShared::AddColourConstant(const std::string& inName, juce::Colour inColour,
                                    bool inIgnoreIfExists)
{
    if (mColourConstants.count(inName) != 0)
    {
        if (inIgnoreIfExists)
            return;
        THROW_EXCEPTION("Color constant " << inName << " already exists !");
    }
    mColourConstants.emplace(inName, inColour);
}

std::string BasicShared::ExpandConstants(const std::string& inText) const
{
    return mConstantSubstitution ? ReplaceConstantsInString(inText, mStringConstants)
                                 : GetConstantValue(inText, mStringConstants);
}

std::string BasicShared::ExpandConstantsTolerant(const std::string& inText) const
{
    return mConstantSubstitution ? ExpandVariables(inText, mStringConstants)
                                 : GetConstantValue(inText, mStringConstants);
}

std::string BasicShared::GetRequiredAttribute(std::string_view inName, const Node* inNode,
                                              const Node* inStyleNode,
                                              std::string_view inContext) const
{
    return XMLUtils::GetRequiredAttributeWithConstants(inName, inNode, inStyleNode, inContext,
                                                       mStringConstants, mConstantSubstitution);
}

std::string BasicShared::GetRequiredAttributeTolerant(std::string_view inName, const Node* inNode,
                                                      std::string_view inContext) const
{
    const auto* attribute = XMLUtils::FindAttribute(inName, inNode, nullptr);
    if (attribute == nullptr)
    {
        if (inContext.empty())
            THROW_EXCEPTION("Attribute (" << inName << ") required not defined");
        THROW_EXCEPTION(inContext << ": Attribute (" << inName << ") required not defined");
    }
    return ExpandConstantsTolerant(std::string(attribute->value(), attribute->value_size()));
}

const BasicShared::Node* BasicShared::GetPredefinedStyleOf(const Node* inNode) const
{
    if (inNode == nullptr)
        return nullptr;
    // Asked for by every element's attributes, many times each: the name's size is compared
    // first, which rules out nearly every attribute without reading its name.
    static constexpr std::string_view kStyleAttribute = "predefined-style";
    const rapidxml::xml_attribute<char>* attribute = inNode->first_attribute();
    while (attribute != nullptr &&
           (attribute->name_size() != kStyleAttribute.size() ||
            std::memcmp(attribute->name(), kStyleAttribute.data(), kStyleAttribute.size()) != 0))
        attribute = attribute->next_attribute();
    if (attribute == nullptr)
        return nullptr;
    const std::string_view raw(attribute->value(), attribute->value_size());
    // Most names hold no reference: substitution would hand back the text itself.
    if (mConstantSubstitution && raw.find("${") == std::string_view::npos)
    {
        if (const Node* style = FindStyleNode(raw))
            return style;
        THROW_EXCEPTION("Style " << raw << " not existing");
    }
    const std::string name = ExpandConstants(std::string(raw));
    const Node* style = FindStyleNode(name);
    if (style == nullptr)
        THROW_EXCEPTION("Style " << name << " not existing");
    return style;
}

DeclarativeUI::Signals* BasicShared::ReadSignalConnection(const Node& inNode,
                                                          std::string& outSignal,
                                                          std::string& outSource)
{
    outSignal = ExpandConstants(AttributeText(inNode, "signal"));
    outSource = ExpandConstants(AttributeText(inNode, "src"));
    if (!outSignal.empty() && outSource.empty())
        THROW_EXCEPTION(XmlElementName(inNode) << ": can't have attribute signal without attribute src.");
    if (outSignal.empty() && outSource.empty())
        return nullptr;
    if (outSignal.empty())
        THROW_EXCEPTION(XmlElementName(inNode) << ": can't have attribute src without attribute signal.");
    DeclarativeUI::Signals* source = GetSignalSource(outSource);
    if (source == nullptr)
        THROW_EXCEPTION(XmlElementName(inNode) << ": Connector src (" << outSource
                                         << ") not found on component or listener");
    return source;
}

DeclarativeUI::Slots* BasicShared::ReadSlotConnection(const Node& inNode, std::string& outSlot,
                                                      std::string& outDestination)
{
    outDestination = ExpandConstants(AttributeText(inNode, "dest"));
    outSlot = ExpandConstants(AttributeText(inNode, "slot"));
    if (outDestination.empty() && outSlot.empty())
        return nullptr;
    if (outDestination.empty())
        THROW_EXCEPTION(XmlElementName(inNode) << ": can't have attribute slot without attribute dest.");
    if (outSlot.empty())
        THROW_EXCEPTION(XmlElementName(inNode) << ": can't have attribute dest without attribute slot.");
    DeclarativeUI::Slots* target = GetSlotTarget(outDestination);
    if (target == nullptr)
        THROW_EXCEPTION(XmlElementName(inNode) << ": Connector dest (" << outDestination
                                         << ") not found on component or listener");
    return target;
}

bool BasicShared::IsUsingPlaylists() const
{
    const auto found = mDoubleConstants.find("IS_USING_PLAYLISTS");
    return found == mDoubleConstants.end() || found->second == 1.0;
}

std::string GetConstStringAlias(const BasicShared& inShared, const std::string& inName)
{
    const auto found = inShared.mStringConstants.find(inName);
    if (found == inShared.mStringConstants.end())
        THROW_EXCEPTION("String constant is missing : " << inName);
    return found->second;
}
} // namespace Talvesk::JuceTalveskLib
