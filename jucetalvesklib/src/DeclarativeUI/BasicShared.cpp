#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"

namespace Talvesk::JuceTalveskLib
{
void BasicShared::SetSyntaxVersion(int32_t inVersion)
{
    mSyntaxVersion = inVersion;
    mConstantSubstitution = inVersion > 1;
}

void BasicShared::AddStringConstant(const std::string& inName, const std::string& inValue,
                                    bool inIgnoreIfExists)
{
    if (mStringConstants.count(inName) != 0)
    {
        if (inIgnoreIfExists)
            return;
        THROW_EXCEPTION("String constant " << inName << " already exists !");
    }
    if (!mConstantSubstitution)
    {
        for (const auto& [existing, value] : mStringConstants)
        {
            if (existing.find(inName) != std::string::npos ||
                inName.find(existing) != std::string::npos)
                THROW_EXCEPTION("Conflict in constant names (one is a substring of the other): "
                                << inName << " vs " << existing << " ");
        }
    }
    mStringConstants.emplace(inName, inValue);
}

void BasicShared::AddDoubleConstant(const std::string& inName, double inValue,
                                    bool inIgnoreIfExists)
{
    if (mDoubleConstants.count(inName) != 0)
    {
        if (inIgnoreIfExists)
            return;
        THROW_EXCEPTION("Double constant " << inName << "already exists !");
    }
    mDoubleConstants.emplace(inName, inValue);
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

std::string BasicShared::GetRequiredAttribute(std::string_view inName, const Node* inNode,
                                              const Node* inStyleNode,
                                              std::string_view inContext) const
{
    return XMLUtils::GetRequiredAttributeWithConstants(inName, inNode, inStyleNode, inContext,
                                                       mStringConstants, mConstantSubstitution);
}
} // namespace Talvesk::JuceTalveskLib
