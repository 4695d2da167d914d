/*
 * Reads the instrument description into a ParameterTable, then parses preset texts against that
 * table and the preset vocabulary. The table has to be built first, since it decides which names a
 * value line may set and which keys name a macro. The parser goes line by line: value lines pass
 * through ParseUnitValue, macro keys through MacroOfKey and ParseMacroLine, and checks that need
 * the whole text wait until the loop ends. The first mistake found ends the parse through Fail, so
 * a caller gets either a fully checked PresetSource or an exception.
 */
#include "tools/kv-presetc/src/PresetSource.h"

#include "basictools/xml/XMLReader.h"
#include "constants/PresetVocabulary.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

namespace Talvesk::PresetCompiler
{
namespace
{
// Strips '\r' as well as blanks, because sources are read in binary mode and a CRLF file leaves
// one at the end of each line. Newlines need no handling: getline has already removed them.
std::string Trim(const std::string& inText)
{
    const auto first = inText.find_first_not_of(" \t\r");
    // Text made only of blanks has to leave here: substr with npos as its start would throw
    // std::out_of_range.
    if (first == std::string::npos)
        return {};
    const auto last = inText.find_last_not_of(" \t\r");
    return inText.substr(first, last - first + 1);
}

// Being noreturn, a call works as a guard: the code after it may rely on the tested condition, as
// the use of the type iterator in ParsePresetSource does.
[[noreturn]] void Fail(const std::string& inFile, size_t inLine, const std::string& inWhat)
{
    throw SourceError(inFile + ":" + std::to_string(inLine) + ": " + inWhat);
}

// A plain decimal number in 0..1: digits with a decimal point, no exponent, no sign but none.
bool ParseUnitValue(const std::string& inText, float& outValue)
{
    // The character filter runs before the stream sees the text, so "-0.1", "nan" and "1e-1" are
    // refused here. Comparing the first and last '.' refuses "0.1.2" but lets "1" through, where
    // both searches give npos.
    if (inText.empty() || inText.find_first_not_of("0123456789.") != std::string::npos ||
        inText.find('.') != inText.rfind('.'))
        return false;
    std::istringstream stream(inText);
    // A new stream takes the global locale, which may use a decimal comma; the classic locale
    // keeps '.' as the decimal point on every machine.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    if (!stream || !stream.eof() || !std::isfinite(value))
        return false;
    // The range is tested on the double, not on the rounded float: 1.00000001 would become exactly
    // 1.f but is still refused. outValue is written even when the range test fails, so callers
    // must look at the result first.
    outValue = static_cast<float>(value);
    return value >= 0.0 && value <= 1.0;
}

// Empty items vanish, so "Analog,, Warm," gives two words and an empty text gives an empty list.
// Callers that need at least one item check for that themselves. Repeated words are kept.
std::vector<std::string> SplitList(const std::string& inText)
{
    std::vector<std::string> words;
    std::istringstream stream(inText);
    for (std::string word; std::getline(stream, word, ',');)
        if (const std::string trimmed = Trim(word); !trimmed.empty())
            words.push_back(trimmed);
    return words;
}

// The macro a key names, by the macro's name in lower case.
std::optional<size_t> MacroOfKey(const std::string& inKey, const ParameterTable& inTable)
{
    // The key is compared as written, so "brightness" matches a macro named Brightness while
    // "Brightness" does not. The index returned is the one used for mMacros in both the table and
    // the source.
    for (size_t k = 0; k < inTable.mMacros.size(); ++k)
        if (MacroKey(inTable.mMacros[k]) == inKey)
            return k;
    return std::nullopt;
}

// "Param +0.25, Other -0.1": host parameters with a signed, non-zero depth of at most 1.
MacroLine ParseMacroLine(const std::string& inText, const std::string& inKey, size_t inMacro,
                         const ParameterTable& inTable, const std::string& inFile, size_t inLine)
{
    MacroLine line;
    line.mLine = inLine;
    std::set<std::string> seen;
    for (const std::string& item : SplitList(inText))
    {
        // Splits "A +0.25" into "A" and "+0.25". Without a blank the whole item is the parameter
        // and the depth stays empty, which ParseUnitValue refuses below.
        const auto space = item.find_first_of(" \t");
        const std::string param = item.substr(0, space);
        std::string depthText =
            space == std::string::npos ? std::string() : Trim(item.substr(space + 1));
        float sign = 1.f;
        // The sign comes off first because ParseUnitValue accepts none. Only one is removed, so
        // "+-0.5" still fails, while the second Trim allows "- 0.5".
        if (!depthText.empty() && (depthText.front() == '+' || depthText.front() == '-'))
        {
            sign = depthText.front() == '-' ? -1.f : 1.f;
            depthText = Trim(depthText.substr(1));
        }
        float depth = 0.f;
        // Both lookups are needed: mHostIds also holds host parameters that presets do not save,
        // and mDefaults also holds internal parameters, which have no host id.
        if (inTable.mHostIds.count(param) == 0 || inTable.mDefaults.count(param) == 0)
            Fail(inFile, inLine,
                 inKey + ": \"" + param + "\" is not a host parameter a preset sets");
        if (!ParseUnitValue(depthText, depth) || depth == 0.f)
            Fail(inFile, inLine,
                 inKey + ": the depth of " + param +
                     " is not a signed number in -1..1 other than 0");
        // Sees repeats within this one line only; the same parameter under two different macros
        // passes the parser.
        if (!seen.insert(param).second)
            Fail(inFile, inLine, inKey + ": " + param + " given twice");
        line.mDestinations.push_back({param, sign * depth});
    }
    if (line.mDestinations.empty())
        Fail(inFile, inLine, inKey + ": a macro line needs a destination");
    // inMacro must be a valid index into mMacros, as MacroOfKey returns it. A macro whose count
    // was read as 0 refuses any destination here.
    if (line.mDestinations.size() > inTable.mMacros[inMacro].mDestinations)
        Fail(inFile, inLine,
             inKey + ": more than " + std::to_string(inTable.mMacros[inMacro].mDestinations) +
                 " destinations");
    return line;
}
} // namespace

// Changes only ASCII letters, so the result does not depend on the locale and bytes of other
// characters stay as they are. Blanks inside a name stay too and belong to the key.
std::string MacroKey(const MacroSlot& inMacro)
{
    std::string key = inMacro.mName;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// One pass over both sections fills the defaults, host ids and macro slots. Macro names are
// gathered on the side and applied at the end, because a name parameter may stand in the
// "internal" section, after its macro has been stored.
ParameterTable ReadParameterTable(const std::string& inDescriptionPath)
{
    XMLReader reader(inDescriptionPath);
    if (!reader.IsLoaded())
        throw std::runtime_error("cannot read the description " + inDescriptionPath);
    ParameterTable table;
    // The attribute is optional: without it the version stays empty and reading goes on.
    if (const auto* version = reader.GetRootNode()->first_attribute("instrument_version_generated"))
        table.mInstrumentVersion = version->value();
    std::map<std::string, std::string> macroNames;
    for (const char* section : {"vst", "internal"})
        for (auto* group = reader.GetRootNode()->first_node(section); group != nullptr;
             group = group->next_sibling(section))
        {
            const bool host = std::string(section) == "vst";
            if (host)
                for (const char* other : {"block", "xmlfile_parameters", "if"})
                    if (group->first_node(other) != nullptr)
                        throw std::runtime_error(std::string("the <vst> section of ") +
                                                 inDescriptionPath + " holds <" + other +
                                                 ">: its host parameters cannot be numbered");
            for (auto* param = group->first_node("param"); param != nullptr;
                 param = param->next_sibling("param"))
            {
                const auto* name = param->first_attribute("name");
                // The id is the number of host names stored so far, so it must be taken before the
                // skip below. A parameter left out of presets still uses up a number: if B is
                // unsaved in A, B, C, then C is 2.
                if (name != nullptr && host)
                    table.mHostIds.emplace(name->value(),
                                           static_cast<int32_t>(table.mHostIds.size()));
                // Also has to come before the skip, since a macro's name parameter is a text and
                // would be passed over as data.
                if (name != nullptr)
                    if (const auto* initial = param->first_attribute("datainitval");
                        initial != nullptr && param->first_attribute("is_macro_name_param"))
                        macroNames[name->value()] = initial->value();
                // Accepts only the next macro in sequence: with one stored, the name must be
                // "__Macro2". This keeps index k tied to "__Macro" followed by k + 1.
                if (name != nullptr && host && param->first_attribute("nb_mapping") != nullptr &&
                    std::string(name->value()) ==
                        "__Macro" + std::to_string(table.mMacros.size() + 1))
                    table.mMacros.push_back(
                        {name->value(),
                         std::strtoul(param->first_attribute("nb_mapping")->value(), nullptr, 10)});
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
                // A parameter without a default still enters the table, at 0, so presets can set
                // it.
                if (const auto* def = param->first_attribute("defaultvalnorm"))
                    value = std::strtof(def->value(), nullptr);
                table.mDefaults[name->value()] = value;
            }
        }
    if (table.mDefaults.empty())
        throw std::runtime_error("no parameters in the description " + inDescriptionPath);
    // A macro is named by its name parameter ("__Macro1_Name"), else by its own name.
    for (MacroSlot& macro : table.mMacros)
    {
        const auto named = macroNames.find(macro.mName + "_Name");
        if (named != macroNames.end() && !named->second.empty())
            macro.mName = named->second;
    }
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
        // Counted before blank and comment lines are skipped, so reported numbers match what an
        // editor shows.
        ++lineNumber;
        const std::string text = Trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        const auto equals = text.find('=');
        const auto colon = text.find(':');
        // Whichever separator comes first decides the kind of line, so "comment: a=b" is metadata
        // and not a value for a parameter called "comment: a".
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
        // A repeated key is refused even when both lines agree. This also guards the macro
        // assignment below, which would otherwise replace the earlier line.
        if (!seenKeys.insert(key).second)
            Fail(inFile, lineNumber, "key \"" + key + "\" given twice");
        // Remembered for the vocabulary checks after the loop, which can then point at the line of
        // the key and not at the end of the file.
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
        else if (const auto macro = MacroOfKey(key, inTable))
            source.mMacros[*macro] =
                ParseMacroLine(value, key, *macro, inTable, inFile, lineNumber);
        else
            Fail(inFile, lineNumber, "unknown key \"" + key + "\"");
    }
    // Keys may come in any order, so absence is known only here. There is no line to blame, so the
    // last one read is named, or 0 for an empty text.
    if (source.mName.empty() || source.mBank.empty())
        Fail(inFile, lineNumber, "a preset needs a name and a bank");

    const auto& types = PresetVocabulary::GetInstrumentTypeSubtypes();
    const auto type = types.find(source.mType);
    if (type == types.end())
        Fail(inFile, keyLines.count("type") ? keyLines["type"] : lineNumber,
             "type \"" + source.mType + "\" is not in the vocabulary");
    // The subtype is optional, but a given one must belong to this very type: "Solo Lead" is
    // refused under Bass. A non-empty subtype implies its key was seen, so keyLines has its line.
    if (!source.mSubtype.empty() &&
        std::find(type->second.begin(), type->second.end(), source.mSubtype) == type->second.end())
        Fail(inFile, keyLines["subtype"],
             "subtype \"" + source.mSubtype + "\" is not one of type " + source.mType);
    for (const std::string& word : source.mCharacteristics)
    {
        // A word may belong to any kind of characteristic; the source lists them all on one line
        // without naming the kind.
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
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return ParsePresetSource(text, inPath, inTable);
}
} // namespace Talvesk::PresetCompiler
