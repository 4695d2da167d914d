/*
 * Turns a list of preset parameters into XML text and back, and converts raw bytes to and from
 * Base64 text. The writer stores the number of parameters in a size node ahead of the param nodes,
 * and the reader refuses text where that number and the nodes present disagree. Reading runs in
 * stages: parse, root, protection flag, size check, then entries. The first failure returns at
 * once with an error code, a message and no entries. Both directions work on strings in memory, so
 * opening and saving files is left to the caller.
 */
#include "jucetalvesklib/src/actions/LocalPresetFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <memory>

#include <juce_core/juce_core.h>

#include "basictools/xml/XMLDocument.h"
#include "basictools/xml/xml_tools.h"
#include "constants/LocalPresetVocabulary.h"

namespace Talvesk::JuceTalveskLib::LocalPresetFile
{
namespace V = LocalPresetVocabulary;
using Node = rapidxml::xml_node<char>;

namespace FileText
{
std::string Escaped(const std::string& inText)
{
    return xml_tools::EscapeXmlText(inText);
}

// Starts with a space so that calls can be chained straight after an element name. Only the value
// is escaped; the name goes in as it stands.
void Attribute(std::string& ioText, std::string_view inName, const std::string& inValue)
{
    ioText += ' ';
    ioText += inName;
    ioText += "=\"";
    ioText += Escaped(inValue);
    ioText += '"';
}

// The size is passed along because a string_view need not end in a NUL.
const Node* Child(const Node& inParent, std::string_view inName)
{
    return inParent.first_node(inName.data(), inName.size());
}

const rapidxml::xml_attribute<char>* Find(const Node& inNode, std::string_view inName)
{
    return inNode.first_attribute(inName.data(), inName.size());
}

// Built from pointer and size, so a NUL inside the value survives the copy and the check in Read
// can see it.
std::string ValueOf(const rapidxml::xml_attribute<char>& inAttribute)
{
    return {inAttribute.value(), inAttribute.value_size()};
}

// atoi's reading (leading blanks, sign, digits, the rest ignored), clamped to long's range.
long LeadingInteger(const std::string& inText)
{
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise pass for
    // a new one. Read tests errno right after its call for an id.
    errno = 0;
    return std::strtol(inText.c_str(), nullptr, 10);
}
} // namespace FileText
using namespace FileText;

// The text is always flagged as a user preset. Names and mapped values appear only in verbose
// output, and Read looks at neither: it needs just the id and the value.
std::string Write(const std::vector<WrittenParam>& inParams, bool inVerbose)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n";
    text += "\t<";
    text += V::kProtectionName;
    Attribute(text, V::kFlagAttributeName, std::string(V::kUserName));
    text += "/>\n\t<";
    text += V::kSizeName;
    Attribute(text, V::kNbParamsAttributeName, std::to_string(inParams.size()));
    text += "/>\n";
    for (const WrittenParam& param : inParams)
    {
        text += "\t<";
        text += V::kParamName;
        if (inVerbose)
        {
            Attribute(text, V::kParamNameAttributeName, param.mName);
            if (param.mHasMappedValue)
                Attribute(text, V::kMappedValueAttributeName, param.mMappedValue);
        }
        Attribute(text, "id", std::to_string(param.mId));
        Attribute(text, "value", param.mValue);
        text += "/>\n";
    }
    text += "</rootnode>\n";
    return text;
}

ReadResult Read(std::string inText)
{
    ReadResult result;
    std::unique_ptr<XMLDocument> document;
    try
    {
        // The nodes used below belong to the document, so it is declared outside the try block and
        // lives until Read returns.
        document = std::make_unique<XMLDocument>(std::move(inText), false, "local preset");
    }
    catch (const std::exception& error)
    {
        result.mError = kCorrupted;
        result.mMessage = std::string(" Error while parsing preset: ") + error.what();
        return result;
    }
    const Node* root = document->first_node("rootnode");
    if (root == nullptr)
    {
        result.mError = kCannotOpen;
        result.mMessage = " Error on opening XML file: no rootnode";
        return result;
    }
    // A missing node or attribute leaves both flags at their defaults, and an unrecognised value
    // is reported without stopping the read.
    if (const Node* protection = Child(*root, V::kProtectionName))
        if (const auto* flag = Find(*protection, V::kFlagAttributeName))
        {
            const std::string value = ValueOf(*flag);
            result.mFactory = value == V::kFactoryName;
            result.mUnknownFlag = !result.mFactory && value != V::kUserName;
        }
    const Node* size = Child(*root, V::kSizeName);
    if (size == nullptr)
    {
        result.mError = kCorrupted;
        result.mMessage = " Invalid preset : no size node found.";
        return result;
    }
    const auto* count = Find(*size, V::kNbParamsAttributeName);
    if (count == nullptr)
    {
        result.mError = kCorrupted;
        result.mMessage = " Invalid preset : invalid size node format.";
        return result;
    }
    // Text without leading digits counts as 0, so it passes only when there are no param nodes;
    // "3x" counts as 3.
    const long declared = LeadingInteger(ValueOf(*count));
    long found = 0;
    for (const Node* param = Child(*root, V::kParamName); param != nullptr;
         param = param->next_sibling(V::kParamName.data(), V::kParamName.size()))
        ++found;
    if (declared != found)
    {
        result.mError = kCorrupted;
        result.mMessage =
            " Invalid preset : inconsistent nb of param between size node and param nodes.";
        return result;
    }
    size_t running = 0;
    for (const Node* param = Child(*root, V::kParamName); param != nullptr;
         param = param->next_sibling(V::kParamName.data(), V::kParamName.size()), ++running)
    {
        const auto* value = Find(*param, "value");
        if (value == nullptr)
        {
            result.mError = kCannotRead;
            result.mMessage = " Error while reading preset: a param has no value";
            result.mEntries.clear();
            return result;
        }
        // Without an id, the node's position is its index. Skipped nodes still advance the
        // position: with no id, id -1 and no id, the entries get indexes 0 and 2. Explicit ids do
        // not shift it, and duplicates are all kept in file order.
        size_t index = running;
        if (const auto* id = Find(*param, "id"))
        {
            const long number = LeadingInteger(ValueOf(*id));
            if (number < 0 || errno == ERANGE)
                continue;
            index = static_cast<size_t>(number);
        }
        std::string text = ValueOf(*value);
        // A character reference can put a NUL in the text, which a written file cannot hold.
        if (text.find('\0') != std::string::npos)
        {
            result.mError = kCannotRead;
            result.mMessage = " Error while reading preset: a param value holds a NUL character";
            result.mEntries.clear();
            return result;
        }
        result.mEntries.push_back({index, std::move(text)});
    }
    return result;
}

std::string EncodeBase64(const uint8_t* inBytes, size_t inSize)
{
    if (inSize == 0)
        return {};
    return juce::Base64::toBase64(inBytes, inSize).toStdString();
}

bool DecodeBase64(const std::string& inText, std::vector<uint8_t>& outBytes)
{
    // Cleared first, so text rejected by the scan below leaves no old bytes behind. A NUL would
    // cut the text short at c_str(), and bytes from 0x80 up are not plain ASCII; the cast matters
    // where char is signed.
    outBytes.clear();
    for (const char c : inText)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80)
            return false;
    juce::MemoryOutputStream stream;
    const bool ok = juce::Base64::convertFromBase64(stream, juce::StringRef(inText.c_str()));
    const auto* data = static_cast<const uint8_t*>(stream.getData());
    // Copied even when the conversion fails, so the output means something only if the result is
    // true.
    outBytes.assign(data, data + stream.getDataSize());
    return ok;
}
} // namespace Talvesk::JuceTalveskLib::LocalPresetFile
