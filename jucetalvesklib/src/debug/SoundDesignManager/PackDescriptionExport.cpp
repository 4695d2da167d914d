// The YAML description of the current source of presets, in the field names of the sound
// store's pack records.
#include <algorithm>
#include <fstream>
#include <locale>
#include <map>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
// What the description needs of a catalogue row. An id without a row gives the empty slug and
// generation 0, so it still gets its lines in the file.
struct CatalogueEntry
{
    std::string mSlug;
    int32_t mGeneration = 0;
};

CatalogueEntry Catalogue(uint32_t inId)
{
    const InstrumentCatalogueRow* row = inId < static_cast<uint32_t>(kInstrumentCount)
                                            ? GetCatalogueRow(static_cast<int32_t>(inId))
                                            : nullptr;
    if (row == nullptr)
        return {};
    // A row may lack its family key, and a string can't be built from a null pointer, hence the
    // empty text.
    return {row->mFamilyKey != nullptr ? row->mFamilyKey : "", row->mGeneration};
}

// True for an empty list too, as all_of finds nothing that differs.
bool AllOf(const std::vector<PresetDataId>& inPresets, uint32_t inId)
{
    return std::all_of(inPresets.begin(), inPresets.end(),
                       [&](const PresetDataId& inPreset)
                       { return inPreset.mInstrumentId == inId; });
}
} // namespace

// Returns the text ready to stand after "key: ". Empty text comes back empty, which leaves the key
// without a value.
std::string YamlScalar(const std::string& inText)
{
    // Plain where a reader takes the text as it stands, else double-quoted.
    static const std::string kIndicators = "-?:,[]{}#&*!|>'\"%@`";
    // Catches what would change the meaning of a plain value: a leading indicator or blank, ": "
    // which would start a mapping, " #" which would start a comment, and a colon at the end. "Bass
    // #2" is quoted, while "C#4" stays plain.
    bool plain = !inText.empty() && kIndicators.find(inText.front()) == std::string::npos &&
                 inText.front() != ' ' && inText.find(": ") == std::string::npos &&
                 inText.find(" #") == std::string::npos && inText.back() != ':';
    for (const char c : inText)
        plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    if (plain || inText.empty())
        return inText;
    std::string quoted = "\"";
    for (const char c : inText)
    {
        // As unsigned, the bytes of multi-byte characters lie above 0x7f and are copied unchanged;
        // as signed char they could be negative and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (c == '\n')
            quoted += "\\n";
        else if (c == '\t')
            quoted += "\\t";
        else if (byte < 0x20 || byte == 0x7f)
        {
            static const char* const kHex = "0123456789abcdef";
            // Two hex digits, high half first: byte 0x1b gives 1 and 11, written as \x1b.
            quoted += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        }
        else
            quoted += c;
    }
    return quoted + "\"";
}

void SoundDesignerModeController::ExportPackDescription()
{
    SetStatus(kStatusNotice, "Exporting to .Yaml");
    const std::vector<PresetDataId> presets = GetTargetPresets();
    // A quarter of the progress for one pass over the presets. Four parts use it: the designers,
    // the names, the types and the instruments. With 10 presets the step is 0.025, and the four
    // parts add up to 1.
    const double step = presets.empty() ? 0.0 : 0.25 / static_cast<double>(presets.size());
    const std::string path = RefreshExportFolder() + "/" + mPackLabel + "_info.yml";

    // A designer whose text is already in the list is not added again. The separator follows each
    // entry, the last one too.
    std::string designers;
    for (const PresetDataId& preset : presets)
    {
        if (designers.find(preset.mSoundDesigner) == std::string::npos)
            designers += preset.mSoundDesigner + " , ";
        AddProgress(step);
    }

    std::ofstream file(path, std::ios::trunc);
    if (!file)
    {
        TLOG_AT("preset", eLogError, "Could not create " << path);
        SetStatus(kStatusFailure, "Error when trying to open file");
        return;
    }
    // Indents by two blanks, so the nested list lines carry just their own extra indent in the
    // text.
    const auto line = [&](const std::string& inText) { file << "  " << inText << '\n'; };
    file << "---\n";
    // The TBD values here, the price and the colours are fixed text; the name, the designers and
    // the count come from the pack.
    line("product_id: TBD");
    line("slug: TBD");
    line("is_inapp: true");
    line("name: " + YamlScalar(mPackLabel));
    line("baseline: TBD");
    line("intro_phrase: TBD");
    line("sound_designer: " + YamlScalar(designers));
    line("preset_count: " + std::to_string(presets.size()));
    line("price: 500");
    line("title_color: 0xFFFF0000");
    line("bg_color: 0xFFFF0000");
    line("description: TBD");
    file << '\n';
    line("previewable: ");
    for (int i = 0; i < 5; ++i)
        line("  - ");
    file << '\n';
    line("subgenres: ");
    line("  - genre: TBD");
    line("    subgenre: TBD");
    file << '\n';
    line("all_presets: ");
    for (const PresetDataId& preset : presets)
    {
        line("  - " + YamlScalar(preset.mName));
        AddProgress(step);
    }
    file << '\n';

    // The maps give their keys in sorted order, so the same presets yield the same file whatever
    // order they are listed in. A new key starts counting at 0.
    std::map<std::string, size_t> types;
    std::map<uint32_t, size_t> instruments;
    for (const PresetDataId& preset : presets)
    {
        ++types[preset.mType];
        ++instruments[preset.mInstrumentId];
    }
    line("sounds_distribution: ");
    for (const auto& [type, count] : types)
    {
        std::string lower = type;
        for (char& c : lower)
            c = std::tolower(c, std::locale::classic());
        line("  - type: " + YamlScalar(lower));
        line("    nb: " + std::to_string(count));
    }
    // The loop above runs over types and not presets, so its quarter is added at once.
    AddProgress(step * static_cast<double>(presets.size()));
    file << '\n';
    line("plugins_distribution: ");
    for (const auto& [id, count] : instruments)
    {
        const CatalogueEntry entry = Catalogue(id);
        line("  - slug: " + YamlScalar(entry.mSlug));
        line("    version: " + std::to_string(entry.mGeneration));
        line("    nb: " + std::to_string(count));
    }
    AddProgress(step * static_cast<double>(presets.size()));
    file << '\n';

    line("hosts: ");
    const CatalogueEntry host = Catalogue(kHostInstrumentId);
    const auto hostLines = [&](const std::string& inSlug, int32_t inGeneration)
    {
        line("  - slug: " + YamlScalar(inSlug));
        line("    version: " + std::to_string(inGeneration));
    };
    hostLines(host.mSlug, host.mGeneration);
    // One of these instruments is added as a host if the whole selection belongs to it; a single
    // other preset leaves it out.
    for (const uint32_t id : {22u, 66u, 48u})
        if (AllOf(presets, id))
        {
            const CatalogueEntry entry = Catalogue(id);
            hostLines(entry.mSlug, entry.mGeneration);
        }
    // These two entries have fixed slugs and take the generation of the host instrument.
    hostLines("solvarra-intro", host.mGeneration);
    hostLines("solvarra-play", host.mGeneration);
    const bool noKeyboardHost = std::any_of(
        presets.begin(), presets.end(),
        [](const PresetDataId& inPreset)
        {
            // One preset of a listed instrument is enough to leave out the entry below. The list
            // is static and built once.
            static const std::vector<uint32_t> kIds = {4, 6, 7, 16, 17, 18, 28, 35, 92};
            return std::find(kIds.begin(), kIds.end(), inPreset.mInstrumentId) != kIds.end();
        });
    if (!noKeyboardHost)
        hostLines("drovane-61", host.mGeneration);
    file << '\n';
    line("demo_songs: ");
    line("  - title:");
    line("    file:");
    // Closing flushes the buffer, so a write that fails late shows up in the test below. Testing
    // before the close could report success for a cut file.
    file.close();
    mProgress.store(1.0);
    if (!file)
    {
        SetStatus(kStatusFailure, "Error when trying to open file");
        return;
    }
    SetStatus(kStatusDone, "Successfully exported " + mPackLabel + " to .YAML");
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
