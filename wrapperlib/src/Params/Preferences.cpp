/*
 * Keeps a slot's settings in four collections in memory and moves them to and from one XML file.
 * SetFolder derives the path that Load and Save need; without one, both log an error and return
 * false. Load empties the collections and refills them from the elements below the root. Save
 * builds a document from the same collections and writes it when its text differs from the file. A
 * failed parse sets mFileUnreadable, which makes the next Save rename the old file before it
 * writes.
 */
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/files/WriteTarget.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/xml/ReadFile.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ParameterSelectorKeys.h"

#include <juce_core/juce_core.h>
#include <rapidxml/rapidxml_print.hpp>

#include <charconv>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace Talvesk::WrapperLib
{
namespace
{
namespace PrefKeys = ParameterSelectorKeys::Preferences;
constexpr const char* kCategory = "gui";
constexpr const char* kDataCategory = "Preferences ";
constexpr const char* kUnreadableSuffix = ".bad";
constexpr const char* kMakerFolder = "Talvesk";

// "%f" without the locale: six decimals, "." as the decimal point.
std::string FormatFloat(float inValue)
{
    // The longest finite float has 39 digits before the point, so with sign, point and six
    // decimals it takes 47 characters and the conversion cannot run out of room. 0.5 becomes
    // 0.500000.
    char text[512];
    const auto result = std::to_chars(text, text + sizeof(text), static_cast<double>(inValue),
                                      std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// A decimal number read from the start of the text, without the locale; 0 when there is none.
float ParseFloat(std::string_view inText)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are taken off first.
    while (!inText.empty() && (inText.front() == ' ' || inText.front() == '\t'))
        inText.remove_prefix(1);
    if (!inText.empty() && inText.front() == '+')
        inText.remove_prefix(1);
    float value = 0.0f;
    const auto result = std::from_chars(inText.data(), inText.data() + inText.size(), value);
    // Text after the number is ignored, so 0.5x gives 0.5. A number outside the range of float
    // gives 0.
    return result.ec == std::errc() ? value : 0.0f;
}

std::string_view ValueOf(const xml_tools::Attribute* inAttribute)
{
    // RapidXML strings carry a length and need not end with a null. The view is valid as long as
    // the document and its text.
    return {inAttribute->value(), inAttribute->value_size()};
}

std::string_view NameOf(const xml_tools::Node* inNode)
{
    return {inNode->name(), inNode->name_size()};
}

// Standard Base64 with "=" padding. outBytes receives the groups decoded before the first
// invalid character; false when there was one.
bool DecodeBase64(std::string_view inText, std::vector<uint8_t>& outBytes)
{
    size_t asciiLength = 0;
    while (asciiLength < inText.size() && static_cast<unsigned char>(inText[asciiLength]) < 0x80 &&
           inText[asciiLength] != '\0')
        ++asciiLength;
    // Only ASCII reaches the decoder: anything else is invalid there anyway.
    const std::string ascii(inText.substr(0, asciiLength));
    juce::MemoryOutputStream stream;
    // The length check catches text that was cut above: QUJD followed by a non-ASCII character
    // still decodes to the three bytes of ABC, but the result is false.
    const bool valid = juce::Base64::convertFromBase64(stream, juce::StringRef(ascii.c_str())) &&
                       asciiLength == inText.size();
    const auto* begin = static_cast<const uint8_t*>(stream.getData());
    outBytes.assign(begin, begin + stream.getDataSize());
    return valid;
}

// The maker's data root: a link at the preferences' path is followed only to a file below it.
std::filesystem::path DataRoot()
{
    const std::string common = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    if (common.empty())
        return {};
    return std::filesystem::path(common) / kMakerFolder;
}

void AppendEntry(xml_tools::Document& inDocument, xml_tools::Node* inRoot,
                 std::string_view inElement, const std::string& inName,
                 std::string_view inAttribute, const std::string& inValue)
{
    xml_tools::Node* node = xml_tools::AppendNode(inDocument, inElement, inRoot);
    xml_tools::AppendAttribute(inDocument, node, PrefKeys::kNameAttribute, inName);
    xml_tools::AppendAttribute(inDocument, node, inAttribute, inValue);
}
} // namespace

void Preferences::SetFolder(const std::string& inPath)
{
    // For /banks/slot1 the scan stops after the second slash and the loop below strips it, leaving
    // /banks. A path without a separator ends at 0 and gives an empty folder.
    size_t separator = inPath.size();
    while (separator > 0 && !IsPathSeparator(inPath[separator - 1]))
        --separator;
    std::string folder = ToNativeSeparators(std::string_view(inPath).substr(0, separator));
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    mFilePath = folder.empty() ? std::string() : folder + std::string(ParameterSelectorKeys::kPreferencesFileSuffix);
    // The flag describes the file at the old path. If it were kept, Save would rename a file at
    // the new path that Load has not tried.
    mFileUnreadable = false;
}

void Preferences::SetParamFloat(const std::string& inName, float inValue)
{
    for (auto& [name, value] : mFloatParams)
    {
        if (name == inName)
        {
            value = inValue;
            return;
        }
    }
    mFloatParams.emplace_back(inName, inValue);
}

void Preferences::SetParamData(const std::string& inName, const void* inData, size_t inLength)
{
    const auto* bytes = static_cast<const uint8_t*>(inData);
    // The bytes are copied before the search, so inData may point into the entry that is replaced.
    // A null inData stores an empty block whatever inLength says.
    std::vector<uint8_t> data(bytes, bytes + (bytes ? inLength : 0));
    for (auto& [name, value] : mDataParams)
    {
        if (name == inName)
        {
            value = std::move(data);
            return;
        }
    }
    mDataParams.emplace_back(inName, std::move(data));
}

bool Preferences::Load()
{
    mFloatParams.clear();
    mDataParams.clear();
    mGuiValues.clear();
    mGuiStrings.clear();
    mFileUnreadable = false;
    if (mFilePath.empty())
    {
        TLOG(kCategory, eLogError, " No preferences file: the slot folder has no parent folder");
        return false;
    }
    std::error_code error;
    // The overload with an error code does not throw. A directory, or a path that cannot be
    // examined, counts as not found too.
    if (!std::filesystem::is_regular_file(mFilePath, error))
    {
        TLOG(kCategory, eLogNotice, " xml pref file not found : " << mFilePath);
        return false;
    }
    try
    {
        xml_tools::Document document;
        // RapidXML parses in place and its nodes point into the buffer, so text must stay alive
        // until the loop over the nodes is done.
        std::string text;
        const xml_tools::Node* root = nullptr;
        if (xml_tools::LoadXMLFile(mFilePath, document, text))
            root = document.first_node(xml_tools::kRootNodeName);
        if (!root)
        {
            mFileUnreadable = true;
            TLOG(kCategory, eLogError, " Error on opening preferences XML file : " << mFilePath);
            return false;
        }
        for (const xml_tools::Node* child = root->first_node(); child;
             child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string name = xml_tools::GetRequiredAttribute(child, PrefKeys::kNameAttribute);
            // Save uses one element name for float and data parameters, so the data attribute
            // tells them apart. It is looked for first because such an element has no value
            // attribute, which is required further down.
            if (const xml_tools::Attribute* data = child->first_attribute(PrefKeys::kDataAttribute.data(),
                                                                      PrefKeys::kDataAttribute.size()))
            {
                std::vector<uint8_t> bytes;
                // Bad Base64 does not stop the load: the entry is kept with the bytes decoded up
                // to the error.
                if (!DecodeBase64(ValueOf(data), bytes))
                    TLOG(kDataCategory, eLogError,
                         " Error while reading preference (bad data for data pref " << name << ")");
                mDataParams.emplace_back(name, std::move(bytes));
                continue;
            }
            const std::string value = xml_tools::GetRequiredAttribute(child, PrefKeys::kValueAttribute);
            const std::string_view element = NameOf(child);
            // An element with another name is skipped. For repeated names the two maps keep the
            // last value.
            if (element == PrefKeys::kGuiStringNode)
                mGuiStrings[name] = value;
            else if (element == PrefKeys::kParamNode)
                mFloatParams.emplace_back(name, ParseFloat(value));
            else if (element == PrefKeys::kGuiNode)
                mGuiValues[name] = ParseFloat(value);
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        // Nothing is rolled back: the entries read so far stay, and the next Save moves the file
        // aside instead of overwriting it.
        mFileUnreadable = true;
        TLOG(kCategory, eLogError,
             "[XML] Error on parse preferences file " << mFilePath << " : " << exception.what());
    }
    catch (...)
    {
        mFileUnreadable = true;
        TLOG(kCategory, eLogError, "[XML] Error on parse preferences file " << mFilePath);
    }
    return false;
}

bool Preferences::KeepUnreadableFile()
{
    if (!mFileUnreadable)
        return true;
    std::error_code error;
    // std::filesystem::rename replaces an existing target, so an earlier file with this suffix
    // gives way to the latest one.
    std::filesystem::rename(mFilePath, mFilePath + kUnreadableSuffix, error);
    // An error with the file gone means there is nothing left to keep, and the save may go on.
    if (error && std::filesystem::exists(mFilePath))
    {
        TLOG(kCategory, eLogError,
             " Failed to keep the unreadable preferences file " << mFilePath << " : "
                                                                << error.message());
        return false;
    }
    if (!error)
        TLOG(kCategory, eLogWarning,
             " Unreadable preferences file kept as " << mFilePath << kUnreadableSuffix);
    // Cleared so that a later Save does not rename the good file written in the meantime.
    mFileUnreadable = false;
    return true;
}

namespace
{
bool FileHolds(const std::string& inPath, const xml_tools::Document& inDocument)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(inPath, error))
        return false;
    std::string text;
    rapidxml::print(std::back_inserter(text), inDocument, 0);
    return ReadFileToString(inPath) == text;
}
} // namespace

bool Preferences::Save()
{
    if (mFilePath.empty())
    {
        TLOG(kCategory, eLogError, " No preferences file: the slot folder has no parent folder");
        return false;
    }
    try
    {
        xml_tools::Document document;
        xml_tools::Node* root = xml_tools::CreateDocumentWithRootNode(&document);
        if (!root)
        {
            TLOG(kCategory, eLogError, " Error on opening XML document.");
            return false;
        }
        // The order of the four loops is part of the output. The vectors keep insertion order and
        // the maps sort by name, so equal settings added in the same order print the same text,
        // which FileHolds relies on.
        for (const auto& [name, value] : mFloatParams)
            AppendEntry(document, root, PrefKeys::kParamNode, name, PrefKeys::kValueAttribute,
                        FormatFloat(value));
        for (const auto& [name, value] : mGuiValues)
            AppendEntry(document, root, PrefKeys::kGuiNode, name, PrefKeys::kValueAttribute,
                        FormatFloat(value));
        for (const auto& [name, value] : mGuiStrings)
            AppendEntry(document, root, PrefKeys::kGuiStringNode, name, PrefKeys::kValueAttribute,
                        value);
        for (const auto& [name, bytes] : mDataParams)
            AppendEntry(document, root, PrefKeys::kParamNode, name, PrefKeys::kDataAttribute,
                        juce::Base64::toBase64(bytes.data(), bytes.size()).toStdString());

        // The rename comes after the document is complete, so an error while building it leaves
        // the old file in place. When the rename fails, Save stops before it can replace the file.
        if (!KeepUnreadableFile())
            return false;
        std::string reason;
        // The resolved path can differ from mFilePath when that is a link, so the comparison and
        // the write below both use target.
        const auto target = Files::ResolveWriteTarget(mFilePath, DataRoot(), reason);
        if (!target)
        {
            TLOG(kCategory, eLogWarning,
                 " Preferences not saved, the user's " << mFilePath << " is kept: " << reason);
            return false;
        }
        // A file that already holds these bytes stays as it is: an instance that closes with
        // the preferences it opened with writes and syncs nothing.
        if (!mFileUnreadable && FileHolds(target->string(), document))
            return true;
        if (!xml_tools::SaveXMLFile(target->string(), &document))
        {
            TLOG(kCategory, eLogError, " Failed to save preferences on file " << mFilePath);
            return false;
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        TLOG(kCategory, eLogError,
             "[XML] Error on write preferences file " << mFilePath << " : " << exception.what());
    }
    catch (...)
    {
        TLOG(kCategory, eLogError, "[XML] Error on write preferences file " << mFilePath);
    }
    return false;
}
} // namespace Talvesk::WrapperLib
