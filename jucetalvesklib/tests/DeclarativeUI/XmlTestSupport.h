#pragma once
// A parsed description text for the XML preprocessing tests, and the message of the
// CException a call throws (without its source location).
#include <map>
#include <string>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/DeclarativeUI/ComponentTemplates.h"

namespace Talvesk::JuceTalveskLib::Test
{
class XmlDoc
{
public:
    explicit XmlDoc(std::string inText) : mText(std::move(inText))
    {
        mDocument.parse<0>(mText.data());
    }
    rapidxml::xml_node<char>& Root() { return *mDocument.first_node(); }
    rapidxml::xml_node<char>& First(const char* inName) { return *Root().first_node(inName); }

private:
    std::string mText;
    rapidxml::xml_document<char> mDocument;
};

// A build context with templates and predefined styles, as the GUI build context has them.
class TemplatesShared : public BasicShared
{
public:
    explicit TemplatesShared(int32_t inSyntaxVersion = 2) { SetSyntaxVersion(inSyntaxVersion); }
    DeclarativeUI::ComponentTemplates* GetComponentTemplates() override { return &mTemplates; }
    const Node* FindStyleNode(std::string_view inName) const override
    {
        const auto found = mStyles.find(std::string(inName));
        return found == mStyles.end() ? nullptr : found->second;
    }

    DeclarativeUI::ComponentTemplates mTemplates;
    std::map<std::string, const Node*> mStyles;
};

// "" when inCall does not throw.
template <typename Call> std::string ErrorOf(Call&& inCall)
{
    try
    {
        inCall();
    }
    catch (const CException& inError)
    {
        const std::string what = inError.what();
        return what.substr(0, what.rfind('('));
    }
    return {};
}
} // namespace Talvesk::JuceTalveskLib::Test
