#include "tools/kv-presetc/src/PresetSource.h"

#include "basictools/xml/XMLReader.h"
#include "constants/PresetVocabulary.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace Talvesk::PresetCompiler
{
namespace
{
std::string Trim(const std::string& inText)
{
    const auto first = inText.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = inText.find_last_not_of(" \t\r");
    return inText.substr(first, last - first + 1);
}

[[noreturn]] void Fail(const std::string& inFile, size_t inLine, const std::string& inWhat)
{
    throw SourceError(inFile + ":" + std::to_string(inLine) + ": " + inWhat);
}

// A plain decimal number in 0..1: digits with a decimal point, no exponent, no sign but none.
bool ParseUnitValue(const std::string& inText, float& outValue)
{
    if (inText.empty() || inText.find_first_not_of("0123456789.") != std::string::npos ||
        inText.find('.') != inText.rfind('.'))
        return false;
    std::istringstream stream(inText);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    if (!stream || !stream.eof() || !std::isfinite(value))
        return false;
    outValue = static_cast<float>(value);
    return value >= 0.0 && value <= 1.0;
}

std::vector<std::string> SplitList(const std::string& inText)
{
    std::vector<std::string> words;
    std::istringstream stream(inText);
    for (std::string word; std::getline(stream, word, ',');)
        if (const std::string trimmed = Trim(word); !trimmed.empty())
            words.push_back(trimmed);
    return words;
}
} // namespace

ParameterTable ReadParameterTable(const std::string& inDescriptionPath)
{
    XMLReader reader(inDescriptionPath);
    if (!reader.IsLoaded())
        throw std::runtime_error("cannot read the description " + inDescriptionPath);
    ParameterTable table;
    if (const auto* version = reader.GetRootNode()->first_attribute("instrument_version_generated"))
        table.mInstrumentVersion = version->value();
    for (const char* section : {"vst", "internal"})
        for (auto* group = reader.GetRootNode()->first_node(section); group != nullptr;
             group = group->next_sibling(section))
            for (auto* param = group->first_node("param"); param != nullptr;
                 param = param->next_sibling("param"))
            {
                const auto* name = param->first_attribute("name");
                const auto* saved = param->first_attribute("savedinpreset");
                const auto* type = param->first_attribute("datainittype");
                const auto* mapping = param->first_attribute("is_mapping_param");
                // Data values (blocks, texts, mapping targets) are not preset floats.
                const bool data = param->first_attribute("datasize") != nullptr ||
                                  (type != nullptr && std::string(type->value()) == "string") ||
                                  (mapping != nullptr && (std::string(mapping->value()) == "1" ||
                                                          std::string(mapping->value()) == "true"));
                if (name == nullptr || data ||
                    (saved != nullptr && std::string(saved->value()) == "false"))
                    continue;
                float value = 0.f;
                if (const auto* def = param->first_attribute("defaultvalnorm"))
                    value = std::strtof(def->value(), nullptr);
                table.mDefaults[name->value()] = value;
            }
    if (table.mDefaults.empty())
        throw std::runtime_error("no parameters in the description " + inDescriptionPath);
    return table;
}

PresetSource ParsePresetSource(const std::string& inText, const std::string& inFile,
                               const ParameterTable& inTable)
{
    PresetSource source;
    source.mFile = inFile;
    std::set<std::string> seenKeys;
    std::set<std::string> seenParams;
    std::map<std::string, size_t> keyLines;
    std::istringstream stream(inText);
    size_t lineNumber = 0;
    for (std::string line; std::getline(stream, line);)
    {
        ++lineNumber;
        const std::string text = Trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        const auto equals = text.find('=');
        const auto colon = text.find(':');
        if (equals != std::string::npos && (colon == std::string::npos || equals < colon))
        {
            const std::string name = Trim(text.substr(0, equals));
            const std::string valueText = Trim(text.substr(equals + 1));
            if (inTable.mDefaults.count(name) == 0)
                Fail(inFile, lineNumber, "unknown parameter \"" + name + "\"");
            float value = 0.f;
            if (!ParseUnitValue(valueText, value))
                Fail(inFile, lineNumber,
                     "value \"" + valueText + "\" of " + name + " is not a number in 0..1");
            if (!seenParams.insert(name).second)
                Fail(inFile, lineNumber, "parameter " + name + " set twice");
            source.mValues.emplace_back(name, value);
            continue;
        }
        if (colon == std::string::npos)
            Fail(inFile, lineNumber, "neither \"key: value\" nor \"Parameter=value\"");
        const std::string key = Trim(text.substr(0, colon));
        const std::string value = Trim(text.substr(colon + 1));
        if (!seenKeys.insert(key).second)
            Fail(inFile, lineNumber, "key \"" + key + "\" given twice");
        keyLines[key] = lineNumber;
        if (key == "name")
            source.mName = value;
        else if (key == "bank")
            source.mBank = value;
        else if (key == "type")
            source.mType = value;
        else if (key == "subtype")
            source.mSubtype = value;
        else if (key == "characteristics")
            source.mCharacteristics = SplitList(value);
        else if (key == "author")
            source.mAuthor = value;
        else if (key == "comment")
            source.mComment = value;
        else
            Fail(inFile, lineNumber, "unknown key \"" + key + "\"");
    }
    if (source.mName.empty() || source.mBank.empty())
        Fail(inFile, lineNumber, "a preset needs a name and a bank");

    const auto& types = PresetVocabulary::GetInstrumentTypeSubtypes();
    const auto type = types.find(source.mType);
    if (type == types.end())
        Fail(inFile, keyLines.count("type") ? keyLines["type"] : lineNumber,
             "type \"" + source.mType + "\" is not in the vocabulary");
    if (!source.mSubtype.empty() &&
        std::find(type->second.begin(), type->second.end(), source.mSubtype) == type->second.end())
        Fail(inFile, keyLines["subtype"],
             "subtype \"" + source.mSubtype + "\" is not one of type " + source.mType);
    for (const std::string& word : source.mCharacteristics)
    {
        bool known = false;
        for (const auto& [kind, words] : PresetVocabulary::GetInstrumentCharacteristics())
            known = known || std::find(words.begin(), words.end(), word) != words.end();
        if (!known)
            Fail(inFile, keyLines["characteristics"],
                 "characteristic \"" + word + "\" is not in the vocabulary");
    }
    return source;
}

PresetSource ReadPresetSource(const std::string& inPath, const ParameterTable& inTable)
{
    std::ifstream file(inPath, std::ios::binary);
    if (!file)
        throw SourceError(inPath + ":0: cannot open");
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return ParsePresetSource(text, inPath, inTable);
}
} // namespace Talvesk::PresetCompiler
