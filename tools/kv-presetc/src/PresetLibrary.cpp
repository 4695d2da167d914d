/*
 * Compiles a folder of text preset sources into preset files and a list of featured presets.
 * CompileLibrary reads the parameter table, then reads and checks the sources, and only then
 * builds and writes the records one by one. The init preset runs through all of it: ListSources
 * puts it first, and BuildRecord lays each preset over its values and borrows its macro lines
 * where a preset has none. Presets left without a source are removed before the list is written.
 */
#include "tools/kv-presetc/src/PresetLibrary.h"

#include "basictools/catalogue/InstrumentCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace Talvesk::PresetCompiler
{
namespace fs = std::filesystem;
using JuceTalveskLib::PresetData;

namespace
{
// Escapes what would break a double-quoted attribute; an apostrophe is harmless there and passes
// through. Working on single characters keeps the ampersand of an inserted entity from being
// escaped again.
std::string XmlEscaped(const std::string& inText)
{
    std::string out;
    for (const char c : inText)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Writes beside the target and then renames, so a failed write leaves the earlier file in place.
void WriteTextFile(const fs::path& inPath, const std::string& inText)
{
    const fs::path temporary = inPath.string() + ".tmp";
    {
        // The inner scope closes the file before the rename, and the flush brings a failed
        // buffered write to light before the check.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << inText;
        file.flush();
        if (!file)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, inPath);
}

// The four raw bytes in the machine's own order: 258 becomes 2, 1, 0, 0 on a little-endian
// machine. The string may contain zero bytes, so its length has to be carried along.
std::string Int32Bytes(int32_t inValue)
{
    std::string bytes(sizeof(inValue), '\0');
    std::memcpy(bytes.data(), &inValue, sizeof(inValue));
    return bytes;
}

// Looks the name up rather than using operator[], which would quietly add a parameter that the
// description lacks. The reference stays valid while other entries are added to the map.
float& Companion(PresetData& ioRecord, const std::string& inName)
{
    const auto found = ioRecord.mParamValues.find(inName);
    if (found == ioRecord.mParamValues.end())
        throw std::runtime_error("the description has no macro parameter " + inName);
    return found->second;
}

// Each macro drives the destinations of the preset's own line, else of the init preset's: the
// target's host id, and companions for a macro at 0 over a straight curve, so that the preset
// sounds as its values say and the macro's full turn adds the depth (fitted to 0..1). A
// destination already at the end its depth points to is left out.
void WriteMacros(PresetData& ioRecord, const PresetSource& inSource, const PresetSource& inInit,
                 const ParameterTable& inTable)
{
    // Maps each driven parameter to the macro that drives it, across all macros of the preset. A
    // preset's own line can therefore clash with a line that another macro takes from the init
    // preset.
    std::map<std::string, std::string> claimed;
    for (size_t k = 0; k < inTable.mMacros.size(); ++k)
    {
        const std::string macro = "Macro" + std::to_string(k + 1);
        const std::string key = MacroKey(inTable.mMacros[k]);
        ioRecord.mTextValues["__" + macro + "_Name"] = inTable.mMacros[k].mName;
        const auto own = inSource.mMacros.find(k);
        const PresetSource& from = own != inSource.mMacros.end() ? inSource : inInit;
        const auto line = from.mMacros.find(k);
        // With no line in either source the macro gets its name only, and its companions keep the
        // values already in the record.
        if (line == from.mMacros.end())
            continue;
        const std::string where = from.mFile + ":" + std::to_string(line->second.mLine) + ": ";
        size_t index = 0;
        for (const MacroDestination& destination : line->second.mDestinations)
        {
            if (const auto other = claimed.emplace(destination.mParam, key); !other.second)
                throw SourceError(where + destination.mParam + " is driven by " +
                                  other.first->second + " already (in " + inSource.mFile + ")");
            // The base is the preset's final value, so the same line can give different depths: a
            // depth of 0.5 on a base of 0.8 is cut to 0.2, and on a base of 1 to 0, which is
            // skipped.
            const float base = ioRecord.mParamValues.at(destination.mParam);
            const float depth = std::clamp(base + destination.mDepth, 0.f, 1.f) - base;
            if (std::abs(depth) < 1e-4f)
                continue;
            // Counts only the destinations that are kept, so the numbering starts at 1 and has no
            // gaps.
            const std::string i = std::to_string(++index);
            ioRecord.mTextValues[macro + "_Mapped" + i] =
                Int32Bytes(inTable.mHostIds.at(destination.mParam));
            // Maps a depth of -1..1 onto 0..1 with 0.5 as no change. Base 0.8 and depth 0.2 give
            // amount 0.6, minimum 0.8 and maximum 1; base 0.5 and depth -0.3 give amount 0.35 and
            // a maximum of 0.2, below the minimum.
            Companion(ioRecord, macro + "_Amount" + i) = (1.f + depth) / 2.f;
            Companion(ioRecord, macro + "_BaseValue" + i) = base;
            Companion(ioRecord, macro + "_MinValue" + i) = base;
            Companion(ioRecord, macro + "_MaxValue" + i) = base + depth;
            Companion(ioRecord, macro + "_TotalValue" + i) = base;
        }
        if (index == 0)
            throw SourceError(where + key + " moves nothing in " + inSource.mFile +
                              ": every destination is at the end its depth points to");
    }
}
} // namespace

// The order matters: CompileLibrary lists the featured presets of these banks first, in this
// sequence.
const std::vector<std::string>& DefaultBanks()
{
    static const std::vector<std::string> sBanks = {"Stereo", "Mono", "MonoToStereo"};
    return sBanks;
}

// Looks exactly one folder deep: files directly in the root or in deeper folders are ignored, as
// are those without the extension .txt.
std::vector<std::string> ListSources(const std::string& inSourceRoot)
{
    std::vector<std::string> sources;
    for (const auto& bank : fs::directory_iterator(inSourceRoot))
    {
        if (!bank.is_directory())
            continue;
        for (const auto& file : fs::directory_iterator(bank.path()))
            if (file.is_regular_file() && file.path().extension() == ".txt")
                sources.push_back(bank.path().filename().string() + "/" +
                                  file.path().filename().string());
    }
    std::sort(sources.begin(), sources.end());
    const auto init = std::find(sources.begin(), sources.end(), kInitPresetSource);
    if (init == sources.end())
        throw std::runtime_error("the init preset " + std::string(kInitPresetSource) +
                                 " is missing below " + inSourceRoot);
    // Moves the init preset to the front and keeps the order of the rest: a, b, init, c becomes
    // init, a, b, c. CompileLibrary relies on this when it takes the first source as the init
    // preset.
    std::rotate(sources.begin(), init, init + 1);
    return sources;
}

// Values are laid down in three layers, each overriding the one before: the defaults of the
// description, the init preset, then the preset itself. The product's instrument id has to be set
// beforehand, as main does.
PresetData BuildRecord(const PresetSource& inSource, const PresetSource& inInit,
                       const ParameterTable& inTable)
{
    PresetData record;
    for (const auto& [name, value] : inTable.mDefaults)
        record.mParamValues[name] = value;
    for (const auto& [name, value] : inInit.mValues)
        record.mParamValues[name] = value;
    for (const auto& [name, value] : inSource.mValues)
        record.mParamValues[name] = value;

    auto& id = record.mId;
    id.mName = inSource.mName;
    id.mPack = inSource.mBank;
    id.mInstrumentId = static_cast<uint32_t>(GetProductInstrumentId());
    id.mSoundDesigner = inSource.mAuthor.empty() ? kFactoryAuthor : inSource.mAuthor;
    id.mType = inSource.mType;
    id.mSubtype = inSource.mSubtype;
    id.mComment = inSource.mComment;
    id.mIsFactory = true;
    id.mInstrumentVersion = inTable.mInstrumentVersion;
    // Compares addresses, not contents, so the init preset is recognised only when the same object
    // is passed for both parameters; a copy would be marked -1.
    id.mIsInitPreset = (&inSource == &inInit) ? 1 : -1;
    // Has to follow the three layers, because it reads the final values as bases and overwrites
    // the macro companions.
    WriteMacros(record, inSource, inInit, inTable);
    // A word is filed under the first kind that lists it, and the break stops it from being added
    // to a second one.
    for (const std::string& word : inSource.mCharacteristics)
        for (const auto& [kind, words] : PresetVocabulary::GetInstrumentCharacteristics())
            if (std::find(words.begin(), words.end(), word) != words.end())
            {
                id.mCharacteristics[kind].push_back(word);
                break;
            }
    return record;
}

std::vector<std::string> CompileLibrary(const std::string& inSourceRoot,
                                        const std::string& inDescriptionPath,
                                        const std::string& inOutputRoot)
{
    const ParameterTable table = ReadParameterTable(inDescriptionPath);
    const std::vector<std::string> names = ListSources(inSourceRoot);

    // Everything is read and checked here before the first file is written, so a source rejected
    // in this loop leaves the output as it was.
    std::vector<PresetSource> sources;
    std::set<std::pair<std::string, std::string>> seen;
    for (const std::string& relative : names)
    {
        const fs::path path = fs::path(inSourceRoot) / relative;
        PresetSource source = ReadPresetSource(path.string(), table);
        // The output path is built from the bank and name inside the source, so both have to agree
        // with where the source lies.
        if (source.mBank != path.parent_path().filename().string())
            throw SourceError(path.string() + ":0: bank \"" + source.mBank +
                              "\" differs from its folder");
        if (source.mName != path.stem().string())
            throw SourceError(path.string() + ":0: name \"" + source.mName +
                              "\" differs from its file name");
        // The name becomes a file name as it stands, so it must not contain anything that would
        // lead to another folder.
        if (!JuceTalveskLib::IsSingleFileNameComponent(source.mName) ||
            JuceTalveskLib::ValidateName(source.mName) != 0)
            throw SourceError(path.string() + ":0: \"" + source.mName +
                              "\" cannot be a preset name");
        if (!seen.emplace(source.mBank, source.mName).second)
            throw SourceError(path.string() + ":0: preset given twice");
        sources.push_back(std::move(source));
    }

    const std::string product = GetInstrumentFullName(GetProductInstrumentId(), true);
    const fs::path productRoot = fs::path(inOutputRoot) / product;
    const fs::path factoryRoot = productRoot / "Factory";
    std::vector<std::string> written;
    std::set<fs::path> expected;
    std::map<std::string, std::string> firstOfBank;
    // Iterates by reference because BuildRecord compares addresses; a copy here would keep the
    // init preset from being recognised.
    for (const PresetSource& source : sources)
    {
        // Macro errors only show here, when the presets before this one are already written; the
        // exception then skips both the clean-up and the featured list.
        PresetData record = BuildRecord(source, sources.front(), table);
        const fs::path target = factoryRoot / source.mBank / source.mName;
        fs::create_directories(target.parent_path());
        if (!PresetData::WritePresetFile(target.string(), record))
            throw std::runtime_error("cannot write the preset " + target.string());
        written.push_back(target.string());
        // The clean-up walks from the same factoryRoot, so its paths have the same form as these
        // and can be compared directly.
        expected.insert(target);
        const std::string relative = product + "/Factory/" + source.mBank + "/" + source.mName;
        // The init preset leads its bank; the others come in name order.
        if (firstOfBank.count(source.mBank) == 0)
            firstOfBank[source.mBank] = relative;
    }

    // A preset whose source went away must not linger in the library.
    for (auto it = fs::recursive_directory_iterator(factoryRoot);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && expected.count(it->path()) == 0)
            fs::remove(it->path());

    // The start-up lookup takes the first item of the product when no default name is given,
    // so the stereo init preset leads; then each default bank's preset, then one per bank.
    std::string featured = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n";
    std::set<std::string> listed;
    // Adds the first preset of a bank at most once. A bank without presets is skipped and not
    // marked as listed.
    auto item = [&](const std::string& inBank)
    {
        const auto found = firstOfBank.find(inBank);
        if (found == firstOfBank.end() || !listed.insert(inBank).second)
            return;
        featured += "\t<item path=\"" + XmlEscaped(found->second) + "\"/>\n";
    };
    for (const std::string& bank : DefaultBanks())
        item(bank);
    // The map yields the remaining banks in name order: with Bass, Mono and Stereo present, the
    // list reads Stereo, Mono, Bass.
    for (const auto& [bank, path] : firstOfBank)
        item(bank);
    featured += "</rootnode>\n";
    // Written last, so that the presets it names already exist.
    WriteTextFile(productRoot / kFeaturedFileName, featured);
    return written;
}
} // namespace Talvesk::PresetCompiler
